/*
 * Draws a horizontal and a vertical line through the middle of a box and keeps two extra numbers
 * with it. The numbers travel between property bar, record and copies, but the drawing does not
 * read them. A cross is either placed at a point at once or starts empty and Loading, to be filled
 * by ReadRecord or CreateCopy; the registered factory takes the second way.
 */
#include "shapekinds/qxkreuz.h"

#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

void disable(QAction *a) {
  if (a != nullptr)
    a->setEnabled(false);
}

} // namespace

TqxKKreuz::TqxKKreuz(QWidget *owner, int32_t x, int32_t y) : TQxBoxShape(owner) {
  if (x == NoPosition && y == NoPosition) {
    Loading = true;
    return;
  }
  PlaceAt(x, y, 20, 20);
}

TQxShape *TqxKKreuz::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TqxKKreuz(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->CopyBoxFrom(*this);
  copy->HorizWinkel = HorizWinkel;
  copy->VertWinkel = VertWinkel;
  // Cleared only when the fields are filled; until then SetupEigenschaften and ShowEigenschaften
  // return at once.
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

bool TqxKKreuz::DrawKind(const TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int32_t x = frame.X, y = frame.Y;
  SetCanvasPen(frame, Pen.Style());
  const auto [x0, y0, x1, y1] = BoxEcken(frame);
  const auto c = ZuPixel;
  // Integer middle: a box from 10 to 21 gives 10 + 11 / 2 = 15. The value stays in 64 bits and
  // goes through c only after y is taken off.
  const int64_t ym = y0 + (y1 - y0) / 2;
  canvas.MoveTo(c(x0 - x), c(ym - y));
  canvas.LineTo(c(x1 - x), c(ym - y));
  const int64_t xm = x0 + (x1 - x0) / 2;
  canvas.MoveTo(c(xm - x), c(y0 - y));
  canvas.LineTo(c(xm - x), c(y1 - y));
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxKKreuz::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  // The base call comes first so that the settings below have the last word.
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, false);
  // The cross edits its numbers in eSpezial2 and eSpezial3, so these two controls are hidden as
  // well as disabled.
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eSpezial1), static_cast<QWidget *>(ed->checkSpezial)}) {
    EnableControl(w, false);
    if (w != nullptr)
      w->setVisible(false);
  }
  for (controls::TqxEdit *e : {ed->eSpezial2, ed->eSpezial3})
    if (e != nullptr) {
      e->setEnabled(!Locked);
      e->setVisible(!Locked);
    }
  if (ed->lSpezial2)
    ed->lSpezial2->setCaption(QStringLiteral("Horiz.Winkel:"));
  if (ed->lSpezial3)
    ed->lSpezial3->setCaption(QStringLiteral("Vert.Winkel:"));
  disable(ed->mmDrehen);
  disable(ed->mmText);
  disable(ed->mmTextformatieren);
}

void TqxKKreuz::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // A nested ShowEigenschaften returns while this is set, so changing the edits cannot start the
  // filling again.
  ed->EigenschaftenFuellen = true;
  SetEditValue(ed->eSpezial2, HorizWinkel);
  SetEditValue(ed->eSpezial3, VertWinkel);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(false);
  ed->EigenschaftenFuellen = false;
}

void TqxKKreuz::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (ed == nullptr)
    return;
  // Taken as typed: no unit conversion.
  HorizWinkel = GetEditValue(ed->eSpezial2);
  VertWinkel = GetEditValue(ed->eSpezial3);
  // Both numbers must be in the fields by now, because ShowEigenschaften rewrites the edits from
  // them.
  TQxShape::ApplyEigenschaften();
  ShowEigenschaften();
  PlaceGrips();
}

// ---- Record -------------------------------------------------------------------------------------

void TqxKKreuz::WriteFields(ShapeWriter &w) {
  // ReadRecord takes the fields in this order but without the letter, which has to be consumed
  // before it is called.
  w.WriteChar('Z');
  w.WriteMM(HorizWinkel);
  w.WriteMM(VertWinkel);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TqxKKreuz::ReadRecord(ShapeReader &r) {
  int32_t version = 0;
  // The version is read only to reach the base record behind it; its value decides nothing here.
  if (!r.ReadMM(HorizWinkel) || !r.ReadMM(VertWinkel) || !r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterCrossKind() {
  RegisterElementKind('Z', [](QWidget *container) -> TQxElement * {
    return new TqxKKreuz(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
