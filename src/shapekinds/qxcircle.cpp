/*
 * Draws, edits, saves and mirrors an element that is a full ellipse, an open arc or a pie,
 * depending on two angles and one flag. Drawing reads these fields directly, while the property
 * bar shows the angles in degrees and turns entries back into radians. A grip drag enters through
 * the circle's drag-over handler, which hands the pointer to the grip; the grip writes its angle
 * into the circle and repaints it. While Loading is set the property bar methods return at once,
 * so an element can be filled from a record or a copy first.
 */
#include "shapekinds/qxcircle.h"

#include "controls/lookhelpers.h"
#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/kinddraw.h"
#include "shapekinds/qxrect.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::shapekinds {

namespace {

constexpr double pi = std::numbers::pi;

// One step back into [0, 2 pi].
double intoCircle(double a) {
  // Only one turn is added or removed, which is enough for inputs from -2 pi to 4 pi.
  if (a > 2 * pi)
    return a - 2 * pi;
  if (a < 0)
    return a + 2 * pi;
  return a;
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

TqxCircle::TqxCircle(QWidget *owner, int32_t x, int32_t y) : TQxBoxShape(owner) {
  // Unlike the other box kinds the circle starts with the least extent, not with none.
  HeightMM = WidthMM = MinKantenLaenge;
  // Loading stays on during PlaceAt. When both coordinates are NoPosition it is left on, and it
  // has to be cleared once the element is filled, as CreateCopy does.
  Loading = true;
  setShape(platform::stRectangle);
  OnDragOver = [this](QObject *sender, QObject *source, int px, int py, platform::TDragState state,
                      bool &accept) { CircleDragOver(sender, source, px, py, state, accept); };
  if (x == shapes::NoPosition && y == shapes::NoPosition)
    return;
  PlaceAt(x, y, 0, 0);
  Loading = false;
}

// Fills an empty circle that is still Loading, then clears Loading and places it. The circle's own
// fields are copied one by one, so a new field needs its own line here or copies lose it.
shapes::TQxShape *TqxCircle::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TqxCircle(CopyOwner(*this, owner), shapes::NoPosition, shapes::NoPosition);
  copy->CopyFrom(*this);
  copy->CopyBoxFrom(*this);
  copy->Bogenwinkel1 = Bogenwinkel1;
  copy->Bogenwinkel2 = Bogenwinkel2;
  copy->Kreisbogen = Kreisbogen;
  copy->Kreis = Kreis;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// ---- Geometry -----------------------------------------------------------------------------------

void TqxCircle::ResizeTo(int32_t x, int32_t y) {
  shapes::TQxBlatt *blatt = Blatt();
  if (!Kreis || blatt == nullptr) {
    TQxShape::ResizeTo(x, y);
    return;
  }
  // The pointer comes relative to Untergrund while Anker includes its offset, so the offset is
  // added for the comparison and taken off again for the base call.
  const int32_t bx = blatt->Untergrund ? blatt->Untergrund->x() : 0;
  const int32_t by = blatt->Untergrund ? blatt->Untergrund->y() : 0;
  const int64_t e = std::max<int64_t>(int64_t{x} + bx, Anker.x());
  const int64_t g = std::max<int64_t>(int64_t{y} + by, Anker.y());
  // With Anker (100, 50), no offset and the pointer at (160, 80) the distances are 60 and 30, so
  // the base gets (130, 80). A pointer left of or above the anchor gives 0. The 64-bit sums cannot
  // overflow.
  const int64_t d = std::min(e - Anker.x(), g - Anker.y());
  TQxShape::ResizeTo(static_cast<int32_t>(Anker.x() + d - bx),
                     static_cast<int32_t>(Anker.y() + d - by));
}

void TqxCircle::Mirror(bool horizontal) {
  SetSelected(false);
  // A full ellipse is skipped because 0 would become pi or 2 pi; the angles would no longer add up
  // to 0 and the ellipse would turn into an arc or pie.
  if (!Vollellipse()) {
    // Every angle of a partial arc follows the same rule, 0 and negative ones too.
    const auto mirror = [&](double a) { return intoCircle(horizontal ? pi - a : 2 * pi - a); };
    // Mirroring reverses the sense in which the arc runs, so start and end are exchanged.
    // Horizontally, 0 and pi/2 become pi and pi/2, stored as Bogenwinkel1 = pi/2 and Bogenwinkel2
    // = pi.
    const double a1 = mirror(Bogenwinkel1), a2 = mirror(Bogenwinkel2);
    Bogenwinkel1 = a2;
    Bogenwinkel2 = a1;
  }
  ShowEigenschaften();
  Invalidate();
  SetSelected(true);
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TqxCircle::DrawKind(const shapes::TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y, ox = frame.OriginX, oy = frame.OriginY;
  const bool fp = frame.ForPaint;
  // DrawArc takes its box from the fields, so the gradient passes change them. The saved values
  // must be back before the outline is drawn and before the method returns.
  const double sTop = TopMM, sLeft = LeftMM, sWidth = WidthMM, sHeight = HeightMM;

  const bool verlauf = Farbverlauf && Brush.Style() != platform::bsClear;
  int steps = 1;
  double d = 0;
  if (verlauf) {
    // The gradient covers a share of the shorter half side. A 40 x 20 mm box at 50 percent gives m
    // = 5 mm and d = 0.05 mm for 100 steps; the last pass is then shifted by 4.95 mm and measures
    // 30.1 x 10.1 mm.
    const double m = std::min(sWidth / 2, sHeight / 2) * FarbverlaufProzent / 100;
    steps = 100;
    d = m / 100;
    // Every pass moves the outline by at least one target pixel.
    while (steps > 1 && DrawPix(false, fp, true, d) < 1) {
      // Fewer steps make each one wider. The loop stops at one step, also when the percentage is 0
      // and d never reaches a pixel.
      --steps;
      d = m / steps;
    }
  }

  SetCanvasPen(frame, platform::psClear);

  // The largest shape is filled first and each later one covers its inner part, which leaves rings
  // of changing colour. The clear pen keeps the passes from leaving outlines between the rings.
  for (int j = 1; j <= steps; ++j) {
    if (verlauf) {
      const double shift = (j - 1) * d;
      TopMM = sTop + shift;
      LeftMM = sLeft + shift;
      WidthMM = sWidth - 2 * shift;
      HeightMM = sHeight - 2 * shift;
      canvas.Brush.setColor(
          controls::BlendColor(Brush.Color(), FarbverlaufFarbe2, j * 100.0 / steps));
    }
    DrawArc(canvas, mode, x, y, ox, oy);
  }
  TopMM = sTop;
  LeftMM = sLeft;
  WidthMM = sWidth;
  HeightMM = sHeight;

  // The outline comes last, over the filling, and the clear brush keeps it from painting the
  // filling over.
  canvas.Pen.setStyle(Pen.Style());
  canvas.Brush.setStyle(platform::bsClear);
  DrawArc(canvas, mode, x, y, ox, oy);
  return true;
}

void TqxCircle::ArcPoints(int mode, int32_t ox, int32_t oy, QPoint &s, QPoint &e) {
  const bool fp = mode != shapes::DrawPrint;
  const auto point = [&](double a) {
    int32_t px = DrawPix(true, fp, false, LeftMM + WidthMM / 2 + WidthMM / 2 * std::cos(a)) - ox;
    int32_t py = DrawPix(false, fp, false, TopMM + HeightMM / 2 + HeightMM / 2 * std::sin(a)) - oy;
    px = std::max(px, 0);
    py = std::max(py, 0);
    if (mode == shapes::DrawScreen) {
      px = std::min(px, Width() - 1);
      py = std::min(py, Height() - 1);
    }
    return QPoint(px, py);
  };
  s = point(Bogenwinkel1);
  e = point(Bogenwinkel2);
}

void TqxCircle::DrawArc(platform::TCanvas &canvas, int mode, int32_t x, int32_t y, int32_t ox,
                        int32_t oy) {
  const bool fp = mode != shapes::DrawPrint;
  const int32_t p = canvas.Pen.Width() / 2;
  const int32_t px = DrawPix(true, fp, false, LeftMM), py = DrawPix(false, fp, false, TopMM);
  const int32_t pw = DrawPix(true, fp, true, WidthMM), ph = DrawPix(false, fp, true, HeightMM);
  // On its own control the box is pulled in by half the pen, so the outline stays inside.
  int32_t x1 = px - x, y1 = py - y, x2 = px + pw - x, y2 = py + ph - y;
  if (mode == shapes::DrawScreen) {
    x1 = px - ox + p - x;
    y1 = py - oy + p - y;
    x2 = px + pw - ox - p - x;
    y2 = py + ph - oy - p - y;
  }
  // Decided before the arc points are computed: with both angles 0 the start and end points
  // coincide and could not tell a full ellipse from an empty arc.
  if (Vollellipse()) {
    canvas.Ellipse(x1, y1, x2, y2);
    return;
  }
  QPoint s, e;
  // The origin is passed for the screen only, and x and y are subtracted in each mode, so the
  // points end up in the same coordinates as the box.
  ArcPoints(mode, mode == shapes::DrawScreen ? ox : 0, mode == shapes::DrawScreen ? oy : 0, s, e);
  // An open arc fills nothing: its fill pass has a clear pen and draws nothing.
  if (Kreisbogen)
    canvas.Arc(x1, y1, x2, y2, s.x() - x, s.y() - y, e.x() - x, e.y() - y);
  else
    canvas.Pie(x1, y1, x2, y2, s.x() - x, s.y() - y, e.x() - x, e.y() - y);
}

// ---- Record -------------------------------------------------------------------------------------

void TqxCircle::WriteCircleFields(shapes::ShapeWriter &w) {
  // The letter comes from a virtual method, so a derived kind can write its own letter in front of
  // the same fields.
  w.WriteChar(GetTypeLetter());
  w.WriteBool(Kreisbogen);
  w.WriteMM(Bogenwinkel1);
  w.WriteMM(Bogenwinkel2);
  // ReadRecord expects Kreis only after a version above 8, so this number and the field behind it
  // belong together.
  w.WriteInt(15);
  w.WriteBool(Kreis);
  TQxShape::WriteFields(w);
}

void TqxCircle::WriteFields(shapes::ShapeWriter &w) {
  WriteCircleFields(w);
}

// Starts behind the type letter, which has to be consumed before the call. The first field that
// fails returns false, and fields read until then stay changed.
bool TqxCircle::ReadRecord(shapes::ShapeReader &r) {
  int32_t version = 0;
  if (!r.ReadBool(Kreisbogen) || !r.ReadMM(Bogenwinkel1) || !r.ReadMM(Bogenwinkel2) ||
      !r.ReadInt(version))
    return false;
  Kreis = false;
  if (version > 8 && !r.ReadBool(Kreis))
    return false;
  return TQxShape::ReadRecord(r);
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxCircle::SetupEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel, static_cast<QWidget *>(ed->eSchriftbox),
        static_cast<QWidget *>(ed->eSchrifttyp), static_cast<QWidget *>(ed->eSGroesse),
        static_cast<QWidget *>(ed->lSGroesse)})
    if (w)
      w->setEnabled(false);
  const auto check = [&](QCheckBox *c, const char *text) {
    if (c == nullptr)
      return;
    c->setText(QString::fromUtf8(text));
    platform::setHelpContext(c, 100010019);
    c->setEnabled(!Locked);
    c->setVisible(!Locked);
  };
  check(ed->checkSpezial, "Kreisbogen");
  check(ed->CheckSpezial2, "Kreis (Höhe=Breite)");
  if (ed->CheckSpezial2)
    ed->CheckSpezial2->setEnabled(true);
  for (controls::TqxEdit *e : {ed->eSpezial1, ed->eSpezial2}) {
    if (e == nullptr)
      continue;
    e->setEnabled(!Locked);
    e->setVisible(!Locked);
    platform::setHelpContext(e, 100010020);
  }
  if (ed->lSpezial1)
    ed->lSpezial1->setCaption(QStringLiteral("Bogenwinkel 1"));
  if (ed->lSpezial2)
    ed->lSpezial2->setCaption(QStringLiteral("Bogenwinkel 2"));
  for (QAction *a : {ed->mmDrehen, ed->mmText, ed->mmTextformatieren})
    if (a)
      a->setEnabled(false);
}

void TqxCircle::ShowEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // Setting the controls may report changes; while this flag is up ApplyEigenschaften returns at
  // once and cannot store a half-filled bar.
  ed->EigenschaftenFuellen = true;
  if (ed->CheckSpezial2)
    ed->CheckSpezial2->setChecked(Kreis);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(Kreisbogen);
  shapes::SetEditValue(ed->eSpezial1, Bogenwinkel1 * 360 / (2 * pi));
  shapes::SetEditValue(ed->eSpezial2, Bogenwinkel2 * 360 / (2 * pi));
  ed->EigenschaftenFuellen = false;
}

void TqxCircle::ApplyEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // Degrees as typed, not normalised; an angle left as shown keeps its stored radians (the way
  // through degrees and back is not exact).
  if (shapes::EditGeaendert(ed->eSpezial1))
    Bogenwinkel1 = shapes::GetEditValue(ed->eSpezial1) * 2 * pi / 360;
  if (shapes::EditGeaendert(ed->eSpezial2))
    Bogenwinkel2 = shapes::GetEditValue(ed->eSpezial2) * 2 * pi / 360;
  if (ed->checkSpezial)
    Kreisbogen = ed->checkSpezial->isChecked();
  if (ed->CheckSpezial2)
    Kreis = ed->CheckSpezial2->isChecked();
  // The circle's own entries must be in the fields by now, because ShowEigenschaften rewrites the
  // controls from them. PlaceGrips then moves the arc grips to the new angles.
  TQxShape::ApplyEigenschaften();
  ShowEigenschaften();
  PlaceGrips();
  Invalidate();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterCircleKind() {
  shapes::RegisterElementKind('C', [](QWidget *container) -> shapes::TQxElement * {
    return new TqxCircle(container, shapes::NoPosition, shapes::NoPosition);
  });
}

// ---- Arc grips ----------------------------------------------------------------------------------

void TqxCircle::CreateGrips() {
  if (Blatt() == nullptr || Locked)
    return;
  // The pointers are not kept: each grip gets the circle as owner, and PlaceGrips and ShowGrips
  // find it again among the circle's components.
  new TQxArcEck(this, 1);
  new TQxArcEck(this, 2);
  TQxShape::CreateGrips();
}

void TqxCircle::PlaceGrips() {
  TQxShape::PlaceGrips();
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxArcEck *>(c))
      g->Place();
}

void TqxCircle::ShowGrips(bool value) {
  TQxShape::ShowGrips(value);
  if (Blatt() == nullptr || Locked)
    return;
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxArcEck *>(c)) {
      // Enabled first, because Place does not move a disabled grip.
      g->setEnabled(value);
      g->setVisible(value);
      if (value)
        g->Place();
    }
}

void TqxCircle::CircleDragOver(QObject *Sender, QObject *Source, int X, int Y,
                               platform::TDragState State, bool &Accept) {
  ShapeDragOver(Sender, Source, X, Y, State, Accept);
  if (Blatt() == nullptr)
    return;
  // X and Y are relative to the circle; adding Left and Top gives the coordinates in which Place
  // puts the grips.
  if (auto *grip = qobject_cast<TQxArcEck *>(Source))
    grip->DragTo(X + Left(), Y + Top());
}

TQxArcEck::TQxArcEck(TqxCircle *owner, int nr) : TQxGrip(owner) {
  setTag(nr);
  setShape(platform::stCircle);
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(0x02FF6600);
  SetBounds(0, 0, 5, 5);
  setCursor(static_cast<platform::TCursor>(11));
  setDragCursor(static_cast<platform::TCursor>(12));
}

TqxCircle *TQxArcEck::circle() const {
  return qobject_cast<TqxCircle *>(OwnerControl());
}

std::vector<double> TQxArcEck::OwnerState() const {
  std::vector<double> state = TQxGrip::OwnerState();
  if (TqxCircle *c = circle()) {
    // Both angles are needed whichever grip is dragged, since DragTo can reset the two together.
    state.push_back(c->Bogenwinkel1);
    state.push_back(c->Bogenwinkel2);
  }
  return state;
}

void TQxArcEck::Place() {
  TqxCircle *c = circle();
  if (c == nullptr || !Enabled())
    return;
  const double rx = c->WidthMM / 2, ry = c->HeightMM / 2;
  if (rx == 0 || ry == 0)
    return;
  const double a = Tag() == 1 ? c->Bogenwinkel1 : c->Bogenwinkel2;
  // Subtracting 2 centres the 5 pixel grip on the ellipse point.
  SetBounds(c->mm2Pix(true, true, false, c->LeftMM + rx + rx * std::cos(a)) - 2,
            c->mm2Pix(false, true, false, c->TopMM + ry + ry * std::sin(a)) - 2, Width(), Height());
  // The dragged grip stays hidden: shown, it would catch the pointer itself.
  if (!Dragging())
    setVisible(true);
}

void TQxArcEck::DragTo(int x, int y) {
  TqxCircle *c = circle();
  if (c == nullptr)
    return;
  const double cx = c->LeftMM + c->WidthMM / 2, cy = c->TopMM + c->HeightMM / 2;
  const double mx = c->Pix2mm(x, true, true, false), my = c->Pix2mm(y, false, true, false);
  const double r = std::hypot(mx - cx, my - cy);
  // The centre itself gives no direction.
  if (!(r > 0))
    return;
  // acos covers only 0 to pi, the lower half on the screen, so a pointer above the centre gets 2
  // pi - a: straight up gives 3 pi/2. The clamp catches rounding that would push the quotient past
  // 1 and make acos return NaN.
  double a = std::acos(std::clamp((mx - cx) / r, -1.0, 1.0));
  if (my < cy)
    a = 2 * std::numbers::pi - a;
  if (Tag() == 1)
    c->Bogenwinkel1 = a;
  else
    c->Bogenwinkel2 = a;
  // Only a sum of 0 counts as the full ellipse, so two equal angles have to be replaced by zeros.
  if (c->Bogenwinkel1 == c->Bogenwinkel2)
    c->Bogenwinkel1 = c->Bogenwinkel2 = 0;
  c->Invalidate();
  if (!c->Dragging())
    c->PlaceGrips();
}

} // namespace quivel::shapekinds
