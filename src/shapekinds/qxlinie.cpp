/*
 * Draws a straight line between two opposite corners of a box, with one byte choosing the
 * diagonal. A mouse drag goes through ResizeTo, which sorts anchor and pointer into box edges and
 * sets the diagonal to match, while Mirror only flips the byte. CalcHorzPixels and CalcVertPixels
 * turn the millimetre box into control pixels, one axis each, and then refresh the property bar
 * and, for a selected line, the grips.
 */
#include "shapekinds/qxlinie.h"

#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxgrips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

// Null is accepted, so callers need not test each control. QAction is no QWidget and therefore has
// its own overload.
void disableLinieAction(QWidget *w) {
  if (w != nullptr)
    w->setEnabled(false);
}
void disableLinieAction(QAction *a) {
  if (a != nullptr)
    a->setEnabled(false);
}

} // namespace

TQxLinie::TQxLinie(QWidget *owner, int32_t x, int32_t y) : TQxBoxShape(owner) {
  // Loading is on while PlaceAt runs, so the property bar methods do not act on a line that is
  // only half set up.
  Loading = true;
  if (x == NoPosition && y == NoPosition)
    return;
  PlaceAt(x, y, 0, 0);
  Loading = false;
}

TQxShape *TQxLinie::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TQxLinie(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->CopyBoxFrom(*this);
  copy->Diagonale = Diagonale;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// The base method is not called: a line gets just the grips 9 and 10 and a TQxKreuz. They must
// exist before PlaceGrips and ShowGrips can act on them.
void TQxLinie::CreateGrips() {
  if (Locked || Blatt() == nullptr)
    return;
  new TQxEcke(this, 9);
  new TQxEcke(this, 10);
  new TQxKreuz(this);
  PlaceGrips();
  ShowGrips(true);
}

// ---- Box ----------------------------------------------------------------------------------------

// A nearly vertical line's control is widened by the pen across the line, so that a thick pen
// stays visible; the line itself starts at the control's own left pixel.
void TQxLinie::CalcHorzPixels() {
  const int32_t pen = mm2Pix(true, true, true, PenWidthMM);
  // This test and the one in CalcVertPixels exclude each other, so at most one axis is widened.
  const bool margin = HeightMM > WidthMM;
  int64_t left = mm2Pix(true, true, false, GetLeftMM());
  int64_t width = mm2Pix(true, true, true, GetRightMM() - GetLeftMM());
  if (margin) {
    // With a pen of 4 pixels, left 100 and width 0 become 98 and 5, which leaves two pixels on
    // either side of the line.
    left -= pen / 2;
    width += int64_t{pen} + 1;
  }
  PixelBox.Left = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  // At least 1, so that a line without extent still has a control.
  PixelBox.Width = static_cast<int32_t>(std::clamp<int64_t>(width, 1, INT32_MAX));
  // During a move only PixelBox is brought up to date; the control's bounds, the property bar and
  // the grips are left alone.
  if (Moving)
    return;
  SetPixelBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

// The same for the vertical axis, where a flat line is widened: with a 4 pixel pen, top 50 and
// height 0 become 48 and 5.
void TQxLinie::CalcVertPixels() {
  const int32_t pen = mm2Pix(false, true, true, PenWidthMM);
  const bool margin = HeightMM < WidthMM;
  int64_t top = mm2Pix(false, true, false, GetTopMM());
  int64_t height = mm2Pix(false, true, true, GetBottomMM() - GetTopMM());
  if (margin) {
    top -= pen / 2;
    height += int64_t{pen} + 1;
  }
  PixelBox.Top = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
  PixelBox.Height = static_cast<int32_t>(std::clamp<int64_t>(height, 1, INT32_MAX));
  if (Moving)
    return;
  SetPixelBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxLinie::ResizeTo(int32_t x, int32_t y) {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  const int32_t xs = x + (blatt->Untergrund ? blatt->Untergrund->x() : 0);
  const int32_t ys = y + (blatt->Untergrund ? blatt->Untergrund->y() : 0);
  // The smaller coordinate has to become the left edge, so the roles of anchor and pointer change
  // when the drag goes to the left.
  if (xs >= Anker.x()) {
    SetLeftMM(Pix2mm(Anker.x(), true, true, false));
    SetRightMM(Pix2mm(xs, true, true, false));
  } else {
    SetLeftMM(Pix2mm(xs, true, true, false));
    SetRightMM(Pix2mm(Anker.x(), true, true, false));
  }
  if (ys >= Anker.y()) {
    SetTopMM(Pix2mm(Anker.y(), false, true, false));
    SetBottomMM(Pix2mm(ys, false, true, false));
  } else {
    SetTopMM(Pix2mm(ys, false, true, false));
    SetBottomMM(Pix2mm(Anker.y(), false, true, false));
  }
  // The line falls when the pointer lies on the same side of the anchor on both axes. With the
  // anchor at (100, 100) and the pointer at (60, 140) it does not, so Diagonale is 1 and the line
  // joins (60, 140) and (100, 100).
  const bool fallend = (xs >= Anker.x() && ys >= Anker.y()) || (xs < Anker.x() && ys < Anker.y());
  Diagonale = fallend ? 0 : 1;
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TQxLinie::DrawKind(const TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int32_t x = frame.X, y = frame.Y;
  SetCanvasPen(frame, Pen.Style());
  const auto [x0, y0, x1, y1] = BoxEcken(frame);
  const auto c = ZuPixel;
  // Only 0 means the falling diagonal; ReadRecord accepts any byte, and the others draw the rising
  // one.
  if (Diagonale == 0) {
    canvas.MoveTo(c(x0 - x), c(y0 - y));
    canvas.LineTo(c(x1 - x), c(y1 - y));
  } else {
    canvas.MoveTo(c(x0 - x), c(y1 - y));
    canvas.LineTo(c(x1 - x), c(y0 - y));
  }
  return true;
}

void TQxLinie::Mirror(bool horizontal) {
  (void)horizontal;
  // Remembered because the selection is taken off for the flip and must return only if there was
  // one.
  const bool wasSelected = Selected;
  SetSelected(false);
  Diagonale = Diagonale == 0 ? 1 : 0;
  ShowEigenschaften();
  Repaint();
  if (wasSelected)
    SetSelected(true);
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxLinie::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {ed->btnFarbeVoll, static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse),
        static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel})
    disableLinieAction(w);
  disableLinieAction(ed->mmText);
  disableLinieAction(ed->mmTextformatieren);
}

void TQxLinie::ApplyEigenschaften() {
  if (Loading || Blatt() == nullptr || MaskenEditorqv4 == nullptr)
    return;
  TQxShape::ApplyEigenschaften();
  // Shows the values as they are after the base has applied the entries; the grips then follow the
  // possibly changed box.
  ShowEigenschaften();
  PlaceGrips();
}

// ---- Record -------------------------------------------------------------------------------------

void TQxLinie::WriteFields(ShapeWriter &w) {
  w.WriteChar('L');
  w.WriteByte(Diagonale);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TQxLinie::ReadRecord(ShapeReader &r) {
  int32_t version = 0;
  // The version is read to stay in step with WriteFields, but not evaluated.
  if (!r.ReadByte(Diagonale) || !r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterLineKind() {
  RegisterElementKind('L', [](QWidget *container) -> TQxElement * {
    return new TQxLinie(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
