/*
 * Implements an element whose geometry is just a list of vertices in millimetres, and the small
 * circular grips that drag single vertices. Pointer input arrives in pixels, goes through Pix2mm
 * into Points, and CalcPixels then derives the pixel box from the extent of the vertices, moves
 * the control and refreshes the property bar and, while selected, the grips. Edge shifts, turns
 * and mirroring rewrite the vertices instead of keeping a transform. Loading holds back the
 * property bar methods, and Moving holds back the control's bounds while PixelBox is still kept
 * current.
 */
#include "shapekinds/qxpolylinie.h"

#include "controls/lookhelpers.h"
#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quivel::shapekinds {

using namespace shapes;

// ---- Vertex grip --------------------------------------------------------------------------------

TqxPLEcke::TqxPLEcke(TQxPolyLinie *owner, int pointNo) : TQxGrip(owner) {
  // Tag has to be set before Place runs at the end of the constructor, because Place looks the
  // vertex up by it and gives up on a number outside 1 to PointCount.
  setTag(pointNo);
  setShape(platform::stCircle);
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(platform::clBlack);
  Pen.setStyle(platform::psSolid);
  Pen.setWidth(1);
  SetBounds(0, 0, 5, 5);
  setCursor(static_cast<platform::TCursor>(11));     // "KREUZ"
  setDragCursor(static_cast<platform::TCursor>(12)); // "KREUZ2"
  Place();
}

// Looked up through the owner at every use; the result is null when the owner is no polyline, so
// callers test it.
TQxPolyLinie *TqxPLEcke::linie() const {
  return dynamic_cast<TQxPolyLinie *>(platform::Owner(this));
}

// A disabled grip is left where it is, which is why ShowGrips enables a grip before placing it.
void TqxPLEcke::Place() {
  TQxPolyLinie *l = linie();
  if (l == nullptr || !isEnabled() || Tag() < 1 || Tag() > l->PointCount())
    return;
  const TPolyPoint &p = l->Points[static_cast<std::size_t>(Tag() - 1)];
  // Two pixels back centres the 5 pixel grip: a vertex at pixel 100 gives left 98, and the grip
  // covers 98 to 102.
  const int32_t left = l->mm2Pix(true, true, false, p.X) - 2;
  const int32_t top = l->mm2Pix(false, true, false, p.Y) - 2;
  if (Left() != left)
    setLeft(left);
  if (Top() != top)
    setTop(top);
}

// Appends X and Y of each vertex in order to the base state, so two states differ as soon as one
// vertex has moved, even with the same box.
std::vector<double> TqxPLEcke::OwnerState() const {
  std::vector<double> state = TQxGrip::OwnerState();
  if (const TQxPolyLinie *l = linie())
    for (const TPolyPoint &p : l->Points) {
      state.push_back(p.X);
      state.push_back(p.Y);
    }
  return state;
}

void TqxPLEcke::DragTo(int x, int y) {
  TQxPolyLinie *l = linie();
  if (l == nullptr || Tag() < 1 || Tag() > l->PointCount())
    return;
  TPolyPoint &p = l->Points[static_cast<std::size_t>(Tag() - 1)];
  // The pointer position itself becomes the vertex; no offset from where the grip was caught is
  // kept.
  p.X = l->Pix2mm(x, true, true, false);
  p.Y = l->Pix2mm(y, false, true, false);
  l->CalcPixels();
  l->Repaint();
  // CalcPixels has already placed the grips if the element is selected and not Moving; this call
  // covers the other states, except while CrossMoving is set.
  if (!l->CrossMoving)
    l->PlaceGrips();
}

// ---- Construction -------------------------------------------------------------------------------

TQxPolyLinie::TQxPolyLinie(QWidget *owner, int32_t x, int32_t y) : TQxShape(owner) {
  // AddPoint below reaches ShowEigenschaften through CalcPixels; with Loading set that call
  // returns at once, so a half-built element does not touch the property bar.
  Loading = true;
  // A dragged vertex grip follows through the common drag-over handler.
  if (x == NoPosition && y == NoPosition)
    return; // the loader reads the vertices and clears Loading
  // Both vertices coincide at first, so DrawKind draws nothing until ResizeTo pulls the second one
  // away.
  AddPoint(x, y, false);
  AddPoint(x, y, false);
  Loading = false;
}

TQxShape *TQxPolyLinie::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  // NoPosition yields a copy without vertices that stays in Loading until the members below are
  // filled in.
  auto *copy = new TQxPolyLinie(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->Points = Points;
  copy->Polygon = Polygon;
  copy->Loading = false;
  // A source without vertices gives a copy with two at pixel (0, 0), the least that WriteFields
  // stores.
  if (copy->Points.empty()) {
    copy->AddPoint(0, 0, false);
    copy->AddPoint(0, 0, false);
  }
  copy->CalcPixels();
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

void TQxPolyLinie::AddPoint(int32_t x, int32_t y, bool createGrip) {
  AddPointMM(createGrip, Pix2mm(x, true, true, false), Pix2mm(y, false, true, false));
}

void TQxPolyLinie::AddPointMM(bool createGrip, double x, double y) {
  // At the limit the call does nothing and reports nothing; a caller can only tell by PointCount
  // staying the same.
  if (PointCount() >= MaxPolyPoints)
    return;
  Points.push_back({x, y});
  if (createGrip && Blatt() != nullptr) {
    // The vertex is already appended, so PointCount is its own number: the third vertex gets Tag 3
    // and is read from Points[2].
    auto *grip = new TqxPLEcke(this, PointCount());
    // ShowGrips skips a grip whose enabled state already equals the wanted one, so a new grip must
    // start disabled for ShowGrips(true) to show and place it.
    grip->setEnabled(false);
    grip->setVisible(false);
  }
  CalcPixels();
  Repaint();
}

// Grips are matched by Tag because the components may include grips of other kinds. The remaining
// grips are not renumbered, so this suits only the last vertex.
void TQxPolyLinie::freeVertexGrip(int pointNo) {
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TqxPLEcke *>(c); g != nullptr && g->Tag() == pointNo)
      delete g;
}

void TQxPolyLinie::RemoveLastPoint() {
  if (Points.empty())
    return;
  if (Points.size() == 1) {
    Points.clear();
    return;
  }
  // The grip goes before the vertex, while PointCount still names it: with five vertices this
  // frees grip 5, whereas after pop_back the same call would free grip 4.
  freeVertexGrip(PointCount());
  Points.pop_back();
  CalcPixels();
  Repaint();
}

// ---- Grips --------------------------------------------------------------------------------------

void TQxPolyLinie::CreateGrips() {
  // Vertex grips need the option, a sheet and an unlocked element; the base grips are requested in
  // any case. The new grips are not stored here: they belong to this element and are found again
  // through Components.
  if (Linienbegrenzer && Blatt() != nullptr && !Locked)
    for (int n = 1; n <= PointCount(); ++n)
      new TqxPLEcke(this, n);
  TQxShape::CreateGrips();
}

void TQxPolyLinie::PlaceGrips() {
  TQxShape::PlaceGrips();
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TqxPLEcke *>(c))
      g->Place();
}

void TQxPolyLinie::ShowGrips(bool value) {
  TQxShape::ShowGrips(value);
  for (QObject *c : platform::Components(this)) {
    auto *g = qobject_cast<TqxPLEcke *>(c);
    if (g == nullptr || g->isEnabled() == value)
      continue;
    // Enabling comes first, as Place ignores a disabled grip.
    g->setEnabled(value);
    g->setVisible(value);
    if (value)
      g->Place();
  }
}

// ---- Box ----------------------------------------------------------------------------------------

double TQxPolyLinie::GetLeftMM() {
  // The first vertex seeds the result, so the starting 0 counts only for an empty list: vertices
  // at X 30 and 50 give 30, not 0. The other three edges work alike. Each call scans all vertices,
  // so code that changes them in a loop reads the edges beforehand.
  double v = 0;
  for (std::size_t i = 0; i < Points.size(); ++i)
    v = i == 0 ? Points[i].X : std::min(v, Points[i].X);
  return v;
}

double TQxPolyLinie::GetRightMM() {
  double v = 0;
  for (std::size_t i = 0; i < Points.size(); ++i)
    v = i == 0 ? Points[i].X : std::max(v, Points[i].X);
  return v;
}

double TQxPolyLinie::GetTopMM() {
  double v = 0;
  for (std::size_t i = 0; i < Points.size(); ++i)
    v = i == 0 ? Points[i].Y : std::min(v, Points[i].Y);
  return v;
}

double TQxPolyLinie::GetBottomMM() {
  double v = 0;
  for (std::size_t i = 0; i < Points.size(); ++i)
    v = i == 0 ? Points[i].Y : std::max(v, Points[i].Y);
  return v;
}

void TQxPolyLinie::shiftEdge(bool horiz, bool nearEdge, double d) {
  if (Points.empty() || d == 0)
    return;
  // The extent is taken before the loop; read inside it, it would change with each vertex already
  // moved.
  const double lo = horiz ? GetLeftMM() : GetTopMM();
  const double hi = horiz ? GetRightMM() : GetBottomMM();
  const double w = hi - lo;
  // The moved edge never reaches or crosses the opposite one.
  if (nearEdge && d > 0 && d >= w && w > 0)
    d = w - MinKantenLaenge;
  // Pulling the far edge inwards is a negative d: on a box from 10 to 30, d = -25 is held to -(20
  // - MinKantenLaenge), and the edge stops just right of 10.
  if (!nearEdge && d < 0 && -d >= w && w > 0)
    d = -(w - MinKantenLaenge);
  for (TPolyPoint &p : Points) {
    double &v = horiz ? p.X : p.Y;
    // Each vertex moves by its share of the distance from the fixed edge. With a box from 10 to 30
    // and the near edge shifted by 4, a vertex at 10 goes to 14, one at 20 moves by 4 * 10 / 20 to
    // 22, and one at 30 stays.
    if (w > 0)
      v += nearEdge ? d * (hi - v) / w : d * (v - lo) / w;
    else
      v += d; // no extent to scale: the vertices go with the edge
  }
}

void TQxPolyLinie::ShiftLeftEdge(double d) {
  shiftEdge(true, true, d);
}
void TQxPolyLinie::ShiftTopEdge(double d) {
  shiftEdge(false, true, d);
}
void TQxPolyLinie::ShiftRightEdge(double d) {
  shiftEdge(true, false, d);
}
void TQxPolyLinie::ShiftBottomEdge(double d) {
  shiftEdge(false, false, d);
}

// The four setters turn an absolute position into a shift of one edge and then recalculate only
// their own axis. The opposite edge stays, so this resizes: left 14 on a box from 10 to 30 gives
// 14 to 30.
void TQxPolyLinie::SetLeftMM(double v) {
  ShiftLeftEdge(v - GetLeftMM());
  CalcHorzPixels();
}
void TQxPolyLinie::SetTopMM(double v) {
  ShiftTopEdge(v - GetTopMM());
  CalcVertPixels();
}
void TQxPolyLinie::SetRightMM(double v) {
  ShiftRightEdge(v - GetRightMM());
  CalcHorzPixels();
}
void TQxPolyLinie::SetBottomMM(double v) {
  ShiftBottomEdge(v - GetBottomMM());
  CalcVertPixels();
}

void TQxPolyLinie::SetBoundsMM(double, double, double, double) {
  CalcPixels();
}

// Winkel only carries the angle into RotatePoints, which works it into the vertices.
void TQxPolyLinie::RotateBy(double angle) {
  Winkel = angle;
  RotatePoints();
}

void TQxPolyLinie::RotatePoints() {
  const double a = Winkel;
  if (a == 0 || Points.empty())
    return;
  // The centre is fixed from the box before the turn; the box of the turned vertices can differ in
  // size.
  const double left = GetLeftMM(), right = GetRightMM();
  const double top = GetTopMM(), bottom = GetBottomMM();
  const double cx = left + (right - left) / 2;
  const double cy = top + (bottom - top) / 2;
  for (TPolyPoint &p : Points) {
    const double r = std::hypot(p.X - cx, p.Y - cy);
    if (r == 0)
      continue; // the centre itself has no direction and stays
    // Rounding can push the quotient slightly past 1, for which acos has no result, hence the
    // clamp.
    double phi = std::acos(std::clamp((p.X - cx) / r, -1.0, 1.0));
    // acos covers only 0 to pi, the half with Y at or below the centre on the sheet. A vertex
    // straight above the centre gives pi / 2 and becomes 3 * pi / 2, whose sine of -1 leads back
    // above it.
    if (p.Y < cy)
      phi = 2 * std::numbers::pi - phi;
    // With Y growing downwards a positive angle turns clockwise: at pi / 2 a vertex right of the
    // centre ends up below it.
    p.X = cx + r * std::cos(a + phi);
    p.Y = cy + r * std::sin(a + phi);
  }
  // Reset before CalcPixels, so the property bar shows the resting angle and a second call, as
  // from ApplyEigenschaften, does not turn the vertices again.
  Winkel = 0;
  CalcPixels();
}

void TQxPolyLinie::ResizeTo(int32_t x, int32_t y) {
  if (Points.empty())
    return;
  TQxBlatt *blatt = Blatt();
  // The position of Untergrund is added before the conversion: at -40 an incoming x of 100 is
  // converted as 60. Without a sheet or Untergrund the offset is 0.
  const int32_t dx = blatt != nullptr && blatt->Untergrund != nullptr ? blatt->Untergrund->x() : 0;
  const int32_t dy = blatt != nullptr && blatt->Untergrund != nullptr ? blatt->Untergrund->y() : 0;
  Points.back() = {Pix2mm(x + dx, true, true, false), Pix2mm(y + dy, false, true, false)};
  CalcPixels();
  Repaint();
}

void TQxPolyLinie::Mirror(bool horizontal) {
  if (Points.empty())
    return;
  const bool wasSelected = Selected;
  // The selection is dropped while the vertices change and restored at the end only if it was
  // there.
  SetSelected(false);
  const double cx = GetLeftMM() + (GetRightMM() - GetLeftMM()) / 2;
  const double cy = GetTopMM() + (GetBottomMM() - GetTopMM()) / 2;
  // Reflection about the box centre swaps the extremes: in a box from 10 to 30 a vertex at 12 goes
  // to 28 and 10 becomes 30. The box stays the same, so no pixel recalculation is needed.
  for (TPolyPoint &p : Points) {
    if (horizontal)
      p.X = 2 * cx - p.X;
    else
      p.Y = 2 * cy - p.Y;
  }
  ShowEigenschaften();
  Repaint();
  if (wasSelected)
    SetSelected(true);
}

// ---- Pixels -------------------------------------------------------------------------------------

// The points' box on one axis widened by the pen, in 64 bits and held to what a pixel box can
// hold: a point far out at a high zoom does not overflow.
void TQxPolyLinie::pixelSpan(bool horiz, int32_t &pos, int32_t &len) {
  const auto held = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const double lo = horiz ? GetLeftMM() : GetTopMM();
  const double hi = horiz ? GetRightMM() : GetBottomMM();
  const int64_t pen = mm2Pix(horiz, true, true, PenWidthMM);
  // Half the pen lies outside the vertices on each side. With a 3 pixel pen, a position of 100 and
  // an extent of 50, the span starts at 99 and is 53 long.
  pos = held(int64_t{mm2Pix(horiz, true, false, lo)} - pen / 2);
  len = held(int64_t{mm2Pix(horiz, true, true, hi - lo)} + pen);
}

void TQxPolyLinie::CalcHorzPixels() {
  pixelSpan(true, PixelBox.Left, PixelBox.Width);
  // PixelBox is current even during Moving; only the control, the property bar and the grips wait.
  if (Moving)
    return;
  // The other axis is passed through with the control's present values, so only the horizontal
  // part changes.
  SetPixelBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxPolyLinie::CalcVertPixels() {
  pixelSpan(false, PixelBox.Top, PixelBox.Height);
  if (Moving)
    return;
  SetPixelBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxPolyLinie::CalcPixels() {
  pixelSpan(true, PixelBox.Left, PixelBox.Width);
  pixelSpan(false, PixelBox.Top, PixelBox.Height);
  if (Moving)
    return;
  // Both axes go out in one call, so the control does not pass through a state with only one of
  // them updated.
  SetPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

// ---- Drawing ------------------------------------------------------------------------------------

void TQxPolyLinie::drawPoints(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) {
  const bool forPaint = mode != DrawPrint;
  const int penWidth = std::max(1, canvas.Pen.Width());
  std::vector<QPoint> pts;
  pts.reserve(Points.size());
  const int32_t left = DrawPix(true, true, false, GetLeftMM());
  const int32_t top = DrawPix(false, true, false, GetTopMM());
  for (const TPolyPoint &p : Points) {
    int32_t px = 0, py = 0;
    if (mode == DrawScreen) {
      // On the screen, coordinates are relative to the control. Half the pen is added to match the
      // margin from pixelSpan: with a 3 pixel pen the leftmost vertex lands on 1 and the stroke
      // covers 0 to 2.
      px = DrawPix(true, true, false, p.X) - left + canvas.Pen.Width() / 2;
      py = DrawPix(false, true, false, p.Y) - top + canvas.Pen.Width() / 2;
      // Held to the last pixel inside the control, since the separately rounded position and
      // extent can differ by a pixel.
      px = std::min(px, Width() - 1) - x;
      py = std::min(py, Height() - 1) - y;
    } else {
      // The other modes use the converted position as it is, without the box origin or x and y.
      px = DrawPix(true, forPaint, false, p.X);
      py = DrawPix(false, forPaint, false, p.Y);
    }
    pts.emplace_back(px, py);
  }
  canvas.Pen.setWidth(penWidth);
  if (Polygon)
    canvas.Polygon(pts);
  else if (pts.size() == 2) {
    canvas.MoveTo(pts[0].x(), pts[0].y());
    canvas.LineTo(pts[1].x(), pts[1].y());
  } else {
    canvas.Polyline(pts);
  }
}

bool TQxPolyLinie::DrawKind(const TDrawFrame &frame) {
  const double left = GetLeftMM(), right = GetRightMM();
  const double top = GetTopMM(), bottom = GetBottomMM();
  // Both extents must be zero to count as empty; a level or upright line has only one zero extent
  // and is drawn.
  if (PointCount() < 2 || (left == right && top == bottom))
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;
  // drawPoints reads the member, so the gradient passes overwrite Points and need this copy to
  // start from and to restore.
  const std::vector<TPolyPoint> saved = Points;

  SetCanvasPen(frame, platform::psClear);

  // Fill passes: the gradient pulls every vertex towards the centre in equal steps of at least
  // one pixel, blending the colour; without it one pass in the brush colour.
  if (Farbverlauf && Brush.Style() != platform::bsClear && Polygon) {
    // The total pull is a percentage of half the shorter side: a 40 by 20 mm box at 50 percent
    // gives 5 mm, or 0.05 mm for each of 100 steps.
    const double m = std::min((right - left) / 2, (bottom - top) / 2) * FarbverlaufProzent / 100;
    int steps = 100;
    double d = m / 100;
    // Fewer steps make each one longer: if one pixel needs 0.1 mm, those 5 mm end at 50 steps. The
    // limit of 1 ends the loop when even the whole pull is less than a pixel.
    while (steps > 1 && DrawPix(false, forPaint, true, d) < 1) {
      --steps;
      d = m / steps;
    }
    const double cx = left + (right - left) / 2;
    const double cy = top + (bottom - top) / 2;
    // Unit vectors towards the centre, so each vertex is pulled by the same distance whatever its
    // own distance is. A vertex on the centre gets a zero vector instead of a division by zero.
    std::vector<TPolyPoint> dir;
    dir.reserve(saved.size());
    for (const TPolyPoint &p : saved) {
      const double r = std::hypot(cx - p.X, cy - p.Y);
      dir.push_back(r == 0 ? TPolyPoint{} : TPolyPoint{(cx - p.X) / r, (cy - p.Y) / r});
    }
    // Passes run from the outside in, each painting over the inner part of the last. The first has
    // no shift and fills the full shape; the final one has blended fully to FarbverlaufFarbe2.
    for (int j = 1; j <= steps; ++j) {
      for (std::size_t i = 0; i < saved.size(); ++i)
        Points[i] = {saved[i].X + (j - 1) * d * dir[i].X, saved[i].Y + (j - 1) * d * dir[i].Y};
      canvas.Brush.setColor(
          controls::BlendColor(Brush.Color(), FarbverlaufFarbe2, j * 100.0 / steps));
      drawPoints(canvas, mode, x, y);
    }
  } else {
    drawPoints(canvas, mode, x, y);
  }

  // The outline; a pattern pen is one pixel wide.
  canvas.Brush.setStyle(platform::bsClear);
  canvas.Pen.setStyle(Pen.Style());
  if (Pen.Style() != platform::psSolid)
    canvas.Pen.setWidth(1);
  // The original vertices return before the outline is drawn, so it follows the true shape and the
  // element is left unchanged.
  Points = saved;
  drawPoints(canvas, mode, x, y);
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxPolyLinie::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, false);
  const bool on = !Locked;
  // The two check boxes are general-purpose controls of the editor, so each setup gives them this
  // element's caption and help context.
  if (ed->checkSpezial != nullptr) {
    ed->checkSpezial->setText(QStringLiteral("Polygon"));
    platform::setHelpContext(ed->checkSpezial, 100010021);
    ed->checkSpezial->setVisible(on);
    ed->checkSpezial->setEnabled(on);
  }
  if (ed->CheckSpezial2 != nullptr) {
    ed->CheckSpezial2->setText(QStringLiteral("Linienbegrenzer"));
    platform::setHelpContext(ed->CheckSpezial2, 100010019);
    ed->CheckSpezial2->setVisible(on);
    ed->CheckSpezial2->setEnabled(on);
  }
  EnableControl(ed->mmText, false);
  EnableControl(ed->mmTextformatieren, false);
}

void TQxPolyLinie::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // setChecked can signal a change; while the flag is up ApplyEigenschaften returns at once, so
  // filling the bar is not taken for user input.
  ed->EigenschaftenFuellen = true;
  if (ed->CheckSpezial2 != nullptr)
    ed->CheckSpezial2->setChecked(Linienbegrenzer);
  if (ed->checkSpezial != nullptr)
    ed->checkSpezial->setChecked(Polygon);
  ed->EigenschaftenFuellen = false;
}

void TQxPolyLinie::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  ed->EigenschaftenFuellen = true;
  if (ed->checkSpezial != nullptr)
    Polygon = ed->checkSpezial->isChecked();
  ed->EigenschaftenFuellen = false;
  if (ed->CheckSpezial2 != nullptr && ed->CheckSpezial2->isChecked() != Linienbegrenzer) {
    // The grips are rebuilt with the new setting.
    Linienbegrenzer = ed->CheckSpezial2->isChecked();
    // CreateGrips reads Linienbegrenzer, so the new value is stored before the selection is
    // toggled.
    SetSelected(false);
    SetSelected(true);
  }
  TQxShape::ApplyEigenschaften();
  // An angle left in Winkel by the base apply is worked into the vertices here, before the bar is
  // filled again and shows 0.
  RotatePoints();
  ShowEigenschaften();
  PlaceGrips();
  Invalidate();
}

// ---- Record -------------------------------------------------------------------------------------

void TQxPolyLinie::WriteFields(ShapeWriter &w) {
  if (PointCount() < 2)
    return; // an unfinished polyline is dropped when the mask is saved
  w.WriteChar('P');
  w.WriteByte(Polygon ? 0xFF : 0x00);
  w.WriteInt(PointCount());
  for (const TPolyPoint &p : Points) {
    w.WriteMM(p.X);
    w.WriteMM(p.Y);
  }
  // ReadRecord expects this number between the vertices and the base fields, so the order of
  // writing must match the order of reading there.
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TQxPolyLinie::ReadRecord(ShapeReader &r) {
  uint8_t closed = 0;
  int32_t n = 0;
  if (!r.ReadByte(closed) || !r.ReadInt(n))
    return false;
  // Any nonzero byte counts as closed, not only the 0xFF that WriteFields puts out.
  Polygon = closed != 0;
  // With Moving set, CalcPixels in placed works out PixelBox but leaves the control alone. Each
  // way out below has to clear it again.
  Moving = true;
  // The vertices are taken in first and the box is worked out once from all of them, as the
  // last append would leave it: working it out at every vertex costs the square of their count.
  const std::size_t before = Points.size();
  const auto placed = [this, before] {
    if (Points.size() == before)
      return;
    CalcPixels();
    Repaint();
  };
  // All n pairs are read even past the limit, to keep the reader aligned: 3005 pairs into an empty
  // list store 3000 and skip 5, and the version follows. A count of zero or less reads none.
  for (int32_t i = 0; i < n; ++i) {
    TPolyPoint p;
    if (!r.ReadMM(p.X) || !r.ReadMM(p.Y)) {
      placed();
      Moving = false;
      return false;
    }
    if (PointCount() < MaxPolyPoints) // pairs beyond the limit are read and dropped
      Points.push_back(p);
  }
  placed();
  Moving = false;
  int32_t version = 0;
  if (!r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterPolyLinieKind() {
  RegisterElementKind('P', [](QWidget *container) -> TQxElement * {
    return new TQxPolyLinie(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
