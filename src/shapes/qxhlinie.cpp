/*
 * Keeps a guide line's position in millimetres and turns it into the bounds of a thin control on
 * the sheet. Every edge setter stores millimetres, then calls CalcHorzPixels or CalcVertPixels,
 * which fill PixelBox, move the control and refresh the property bar. Richtung decides which axis
 * is converted and which is taken from the backdrop, so it has to be known before edges are set,
 * both in the constructor and in ReadRecord. Loading and the editor's EigenschaftenFuellen flag
 * keep construction and field filling from feeding back into the line.
 */
#include "shapes/qxhlinie.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/gradient.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cstdint>

namespace quivel::shapes {

namespace {

// The control starts 6 pixels before the converted position, so that the line drawn 5 pixels
// into it lies one pixel before it. Damaged geometry converts to extreme pixels: no overflow.
int32_t controlStart(int32_t pixel) {
  // Pixel 100 starts the control at 94, and the line, 5 pixels in, falls on 99. Only the lower
  // bound needs a clamp, because subtracting cannot pass the upper one.
  return static_cast<int32_t>(std::max<int64_t>(int64_t{pixel} - 6, INT32_MIN));
}

double floorKante(double v) {
  // ResizeTo arrives here with exactly 0 when it sets the bottom to the top, or the right to the
  // left.
  return v <= 0 ? HilfsLinieMinKante : v;
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

TQxHilfsLinie::TQxHilfsLinie(QWidget *owner, int32_t x, int32_t y, uint8_t richtung)
    : TQxShape(owner) {
  // The edge setters below reach ShowEigenschaften, which returns while Loading is set, so the bar
  // is not filled from a half-built line.
  Loading = true;
  Richtung = richtung;
  setShape(platform::stRectangle);
  Pen.setStyle(platform::psSolid);
  Pen.setColor(platform::clBlue);
  TQxBlatt *blatt = Blatt();
  // Only both coordinates together count as no position; the menu functions pass 0 for the
  // coordinate their direction does not use.
  if ((x == NoPosition && y == NoPosition) || blatt == nullptr)
    return; // Loading stays set for ReadRecord
  // Without an outline the extent is 0, which the right or bottom setter raises to the minimum.
  const double outlineWidth = blatt->Umriss ? blatt->Umriss->WidthMM : 0;
  const double outlineHeight = blatt->Umriss ? blatt->Umriss->HeightMM : 0;
  // The left edge comes before the right and the top before the bottom, since the later setter
  // measures its extent from the earlier edge.
  if (Richtung == HilfsLinieHorizontal) {
    SetLeftMM(0);
    SetRightMM(outlineWidth);
    SetTopMM(Pix2mm(y, false, true, false));
    SetBottomMM(GetTopMM() + Pix2mm(10, false, true, false));
  } else if (Richtung == HilfsLinieVertikal) {
    SetTopMM(0);
    SetBottomMM(outlineHeight);
    SetLeftMM(Pix2mm(x, true, true, false));
    SetRightMM(GetLeftMM() + Pix2mm(10, true, true, false));
  } else {
    // Loading stays set on this path too.
    return; // the loaders' element: geometry and direction come from the record
  }
  setCursorByRichtung();
  Loading = false;
}

void TQxHilfsLinie::setCursorByRichtung() {
  // Every value other than horizontal gets the west-east cursor, so the method is called only once
  // Richtung holds its real value.
  setCursor(Richtung == HilfsLinieHorizontal ? platform::crSizeNS : platform::crSizeWE);
}

// ---- Selection ----------------------------------------------------------------------------------

void TQxHilfsLinie::SetSelected(bool value) {
  TQxShape::SetSelected(value);
  // DrawKind picks the colour from Selected at paint time, so the new state shows only after a
  // repaint.
  Invalidate();
}

// ---- Geometry -----------------------------------------------------------------------------------

void TQxHilfsLinie::SetLeftMM(double value) {
  // The extent is computed before LeftMM is overwritten, because it needs the old right edge. With
  // left 10 and width 30, a new left of 15 leaves width 25 and right 40; a new left of 50 would
  // give -10, so the width becomes the minimum and the right edge lands just past 50.
  WidthMM = floorKante(LeftMM + WidthMM - value);
  LeftMM = value;
  CalcHorzPixels();
}

void TQxHilfsLinie::SetTopMM(double value) {
  HeightMM = floorKante(TopMM + HeightMM - value);
  TopMM = value;
  CalcVertPixels();
}

void TQxHilfsLinie::SetRightMM(double value) {
  // Width is measured from the current left edge, so a caller that moves both edges sets the left
  // one first.
  WidthMM = floorKante(value - GetLeftMM());
  CalcHorzPixels();
}

void TQxHilfsLinie::SetBottomMM(double value) {
  HeightMM = floorKante(value - GetTopMM());
  CalcVertPixels();
}

void TQxHilfsLinie::ResizeTo(int32_t x, int32_t y) {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr || blatt->Umriss == nullptr)
    return;
  // The backdrop's origin is added back because Pix2mm is given sheet pixels here, as in the
  // constructor. With the backdrop at x 40, a pointer at 10 means sheet column 50.
  const int32_t sx = x + (blatt->Untergrund ? blatt->Untergrund->x() : 0);
  const int32_t sy = y + (blatt->Untergrund ? blatt->Untergrund->y() : 0);
  const TQxEtik &umriss = *blatt->Umriss;
  if (Richtung == HilfsLinieHorizontal) {
    SetLeftMM(umriss.LeftMM);
    SetRightMM(umriss.LeftMM + umriss.WidthMM);
    SetTopMM(Pix2mm(sy, false, true, false));
    // The millimetre height shrinks to the minimum, but the control keeps its 10 pixels, since
    // CalcVertPixels does not convert the height of a horizontal line.
    SetBottomMM(GetTopMM());
  } else if (Richtung == HilfsLinieVertikal) {
    SetTopMM(umriss.TopMM);
    SetBottomMM(umriss.TopMM + umriss.HeightMM);
    SetLeftMM(Pix2mm(sx, true, true, false));
    SetRightMM(GetLeftMM());
  }
}

void TQxHilfsLinie::CalcHorzPixels() {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  // The extent along the line always comes from the backdrop or is the control's 10 pixels;
  // only the position across it is converted.
  int32_t left = 0, width = 0;
  // The other branch also takes a line whose Richtung is still undetermined. CalcVertPixels does
  // likewise with its own test, so such a line gets a box of 10 by 10 pixels.
  if (Richtung == HilfsLinieHorizontal) {
    left = blatt->Untergrund ? blatt->Untergrund->x() : 0;
    width = blatt->Untergrund ? blatt->Untergrund->width() : 0;
  } else {
    left = controlStart(mm2Pix(true, true, false, GetLeftMM()));
    width = 10;
  }
  // PixelBox is updated even while Moving is set; the control, the bar and the grips are left
  // alone until then.
  PixelBox.Left = left;
  PixelBox.Width = width;
  if (!Moving) {
    SetPixelBounds(left, Top(), width, Height());
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

void TQxHilfsLinie::CalcVertPixels() {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  int32_t top = 0, height = 0;
  // The test mirrors the one in CalcHorzPixels: a vertical line takes top and height from the
  // backdrop, and both are 0 when there is none.
  if (Richtung == HilfsLinieVertikal) {
    top = blatt->Untergrund ? blatt->Untergrund->y() : 0;
    height = blatt->Untergrund ? blatt->Untergrund->height() : 0;
  } else {
    top = controlStart(mm2Pix(false, true, false, GetTopMM()));
    height = 10;
  }
  PixelBox.Top = top;
  PixelBox.Height = height;
  if (!Moving) {
    // Left and width are passed on as they are, so each axis can be recalculated without
    // disturbing the other.
    SetPixelBounds(Left(), top, Width(), height);
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TQxHilfsLinie::DrawKind(const TDrawFrame &frame) {
  // Print, preview and exported pictures never show guide lines.
  if (!frame.OwnControl)
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  // The frame's offset is subtracted from control coordinates: with Y = 2 a horizontal line, at
  // row 5 of the control, is drawn at canvas row 3.
  const int32_t x = frame.X, y = frame.Y;
  canvas.Pen.setWidth(1);
  canvas.Pen.setStyle(Pen.Style());
  canvas.Pen.setMode(platform::pmCopy);
  canvas.Pen.setColor(Selected ? platform::clRed : Pen.Color());
  if (Richtung == HilfsLinieHorizontal) {
    canvas.MoveTo(-x, 5 - y);
    canvas.LineTo(Width() - x, 5 - y);
  } else if (Richtung == HilfsLinieVertikal) {
    canvas.MoveTo(5 - x, -y);
    canvas.LineTo(5 - x, Height() - y);
  }
  return true;
}

// ---- Record -------------------------------------------------------------------------------------

void TQxHilfsLinie::WriteFields(ShapeWriter &w) {
  // The letter comes first because it selects the registered kind; ReadRecord therefore starts at
  // the Richtung byte and must keep the same order from there.
  w.WriteChar('E');
  w.WriteByte(Richtung);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TQxHilfsLinie::ReadRecord(ShapeReader &r) {
  int32_t version = 0;
  if (!r.ReadByte(Richtung) || !r.ReadInt(version))
    return false;
  // The cursor is set as soon as the direction is read, and the base then reads the edges, whose
  // pixel calculation depends on that direction.
  setCursorByRichtung();
  return TQxShape::ReadRecord(r);
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxHilfsLinie::SetupEigenschaften() {
  // The bar is touched only for a line that lies on a sheet.
  TMaskenEditorHost *ed = Blatt() ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr ||
      (Richtung != HilfsLinieVertikal && Richtung != HilfsLinieHorizontal))
    return;
  // Only the position across the line can be typed.
  EnableControl(ed->eLinks, Richtung == HilfsLinieVertikal);
  EnableControl(ed->eOben, Richtung == HilfsLinieHorizontal);
  for (QWidget *w :
       {static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eMPx), static_cast<QWidget *>(ed->eMPy),
        static_cast<QWidget *>(ed->eLinie), static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel})
    EnableControl(w, false);
  EnableControl(ed->btnFarbeUmriss, true);
  EnableControl(ed->eStyle, true);
  for (QWidget *w :
       {ed->btnFarbeVoll, static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, false);
  VerbirgTextSteuerung(*ed, {.spezialCaptionsVerbergen = true, .feldindexVerbergen = true});
  ed->GeaendertKarteKennz = ed->GeaendertFuellfarbe = ed->GeaendertStiftfarbe = false;
  ed->GeaendertTransparent = ed->GeaendertSchriftart = ed->GeaendertSchrifttyp = false;
  ed->GeaendertStiftstaerke = ed->GeaendertSchriftgroesse = false;
  // ShowEigenschaften fills the bar only for the element entered here, so this has to run before
  // it.
  ed->EigenschaftsElement = this;
  // A guide line is never copied, turned or resized, and has no options.
  for (QAction *a :
       {ed->mmAusschneiden, ed->mmKopieren, ed->mmEinfgen, ed->mmDuplizieren, ed->mmDrehen,
        ed->mmGroesse, ed->mmText, ed->mmTextformatieren, ed->mmOptionen, ed->mmSymbolAufloesen})
    EnableControl(a, false);
  for (QAction *a : {ed->mmLschen, ed->mmPosition, ed->mmNachvorne, ed->mmNachhinten,
                     ed->mmEinsnachvorne, ed->mmEinsnachhinten})
    EnableControl(a, true);
  for (controls::TqxBitBtn *b : {ed->btnoptionennur, ed->btnoptionennicht, ed->btnoptionenoptional})
    EnableControl(static_cast<QWidget *>(b), false);
  for (platform::TLabel *l : {ed->loptionennur, ed->loptionennicht, ed->loptionenoptional})
    ShowControl(l, false);
}

void TQxHilfsLinie::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen ||
      (Richtung != HilfsLinieVertikal && Richtung != HilfsLinieHorizontal))
    return;
  // While this flag is set, ApplyEigenschaften returns at once, so filling a field cannot write a
  // half-filled bar back into the line.
  ed->EigenschaftenFuellen = true;
  // The coordinate along the line is shown as 0, whatever the stored edge is.
  SetEditValue(ed->eLinks, Richtung == HilfsLinieVertikal ? GetLeftMM() : 0.0);
  SetEditValue(ed->eOben, Richtung == HilfsLinieHorizontal ? GetTopMM() : 0.0);
  for (controls::TqxEdit *e : {ed->ebreite, ed->eHoehe, ed->eMPx, ed->eMPy, ed->eBreiteProz,
                               ed->eHoeheProz, ed->ewinkel, ed->eLinie})
    SetEditValue(e, 0.0);
  ed->BasisBreite = 0;
  ed->BasisHoehe = 0;
  ZeigeKeineFuellung(*ed);
  if (ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(Pen.Color());
  if (ed->checkTransparent)
    ed->checkTransparent->setChecked(true);
  // A pen style without a row gives a negative index and leaves the chosen row as it was.
  const int style = styleIndexOf(Pen.Style());
  if (ed->eStyle && style >= 0)
    ed->eStyle->setCurrentIndex(style);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(false);
  for (platform::TLabel *l : {ed->loptionennur, ed->loptionennicht, ed->loptionenoptional})
    if (l)
      l->setCaption(QString());
  ed->EigenschaftenFuellen = false;
}

void TQxHilfsLinie::ApplyEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  if (ed->panelFarbeUmriss)
    Pen.setColor(ed->panelFarbeUmriss->Color());
  // No row chosen keeps the style.
  if (ed->eStyle && ed->eStyle->currentIndex() >= 0)
    Pen.setStyle(penStyleOfIndex(ed->eStyle->currentIndex()));
  // Both fields are read before the first edge moves: moving an edge shows the line's values
  // in the bar again, which would overwrite the typed top with the old one.
  const double left = GetEditValue(ed->eLinks);
  const double top = GetEditValue(ed->eOben);
  SetLeftMM(left);
  SetTopMM(top);
  // The setters have refreshed the bar already if it belongs to this line; this last call shows
  // the final values of both edges and the pen.
  ShowEigenschaften();
  PlaceGrips();
  Invalidate();
}

// ---- Registration and the menu ------------------------------------------------------------------

void RegisterGuideLineKind() {
  // The position 0, 0 is not NoPosition, but the undetermined direction sends the constructor to
  // its early return, so the line has no geometry and Loading stays set.
  RegisterElementKind('E', [](QWidget *container) -> TQxElement * {
    return new TQxHilfsLinie(container, 0, 0, HilfsLinieUnbestimmt);
  });
}

void mmHilfsLinienAnzeigenClick(TQxBlatt &blatt) {
  blatt.ToggleHilfsLinien();
}

namespace {

TQxHilfsLinie *neueHilfsLinie(TQxBlatt &blatt, int32_t x, int32_t y, uint8_t richtung) {
  // The call is a toggle, so it runs only while the lines are hidden; otherwise it would hide
  // them.
  if (!blatt.HilfsLinienSichtbar)
    blatt.ToggleHilfsLinien();
  auto *line = new TQxHilfsLinie(&blatt, x, y, richtung);
  line->show();
  return line;
}

} // namespace

TQxHilfsLinie *mmHilfslinienHorizontalClick(TQxBlatt &blatt) {
  // The 20 is a sheet pixel row, which the constructor converts to millimetres; the x of 0 is not
  // used for a horizontal line.
  return neueHilfsLinie(blatt, 0, 20, HilfsLinieHorizontal);
}

TQxHilfsLinie *mmHilfslinienVertikalClick(TQxBlatt &blatt) {
  return neueHilfsLinie(blatt, 20, 0, HilfsLinieVertikal);
}

} // namespace quivel::shapes
