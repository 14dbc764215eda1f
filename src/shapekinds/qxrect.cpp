/*
 * Implements a rectangle held as four corner points in millimetres plus a rounding radius, and the
 * eight grips that change that radius by dragging. The box is the minimum and maximum of the
 * corners; edge shifts, turns and mirroring rewrite the corners, so they can stand tilted or run
 * in either direction. DrawKind changes the corners and the radius for the gradient passes, hands
 * each pass to DrawRounded and restores both before the outline. A grip drag comes in through
 * RectDragOver, sets the radius in DragTo and has the grips placed anew.
 */
#include "shapekinds/qxrect.h"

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
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::shapekinds {

using shapes::TQxEcken;
using shapes::TQxPunkt;

namespace {

constexpr double pi = std::numbers::pi;

double dist(const TQxPunkt &a, const TQxPunkt &b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Twice the signed area; positive when the points run clockwise on the sheet (y down).
double orientation(const TQxEcken &p) {
  // Shoelace sum over the four sides: (0,0), (2,0), (2,1), (0,1) gives 0 + 2 + 2 + 0 = 4, twice
  // the area of 2.
  double s = 0;
  for (int i = 0; i < 4; ++i) {
    const TQxPunkt &a = p[i], &b = p[(i + 1) % 4];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

TqxRect::TqxRect(QWidget *owner, int32_t x, int32_t y) : TQxShape(owner) {
  Loading = true;
  setShape(platform::stRectangle);
  // Drags over the rectangle go to RectDragOver, which is how a rounding grip reaches DragTo.
  OnDragOver = [this](QObject *sender, QObject *source, int px, int py, platform::TDragState state,
                      bool &accept) { RectDragOver(sender, source, px, py, state, accept); };
  if (x == shapes::NoPosition && y == shapes::NoPosition)
    return; // the points stay at (0, 0) and Loading stays set for ReadRecord
  // All corners start at 0, so the left shift opens a width of MinKante: at 25 mm the sides stand
  // at 25 and 25 + MinKante. Setting the right edge to the left one then asks for no width, and
  // the clamp in ShiftRightEdge holds it at MinKante. Top and bottom work alike.
  SetLeftMM(Pix2mm(x, true, true, false));
  SetTopMM(Pix2mm(y, false, true, false));
  SetRightMM(GetLeftMM());
  SetBottomMM(GetTopMM());
  Anker = QPoint(Left(), Top());
  Loading = false;
}

shapes::TQxShape *TqxRect::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TqxRect(CopyOwner(*this, owner), shapes::NoPosition, shapes::NoPosition);
  copy->CopyFrom(*this);
  // These five members are the ones WriteFields stores ahead of the base fields; a further stored
  // member needs a line here, in WriteFields and in ReadRecord.
  copy->Gedreht = Gedreht;
  copy->OhneRundung = OhneRundung;
  copy->Ecken = Ecken;
  copy->Rundungsradius = Rundungsradius;
  copy->RundRechteck = RundRechteck;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// ---- Geometry -----------------------------------------------------------------------------------

double TqxRect::GetLeftMM() {
  // All four corners are compared because after a turn or a mirroring any of them can be the
  // leftmost.
  return std::min({Ecken[0].x, Ecken[1].x, Ecken[2].x, Ecken[3].x});
}
double TqxRect::GetTopMM() {
  return std::min({Ecken[0].y, Ecken[1].y, Ecken[2].y, Ecken[3].y});
}
double TqxRect::GetRightMM() {
  return std::max({Ecken[0].x, Ecken[1].x, Ecken[2].x, Ecken[3].x});
}
double TqxRect::GetBottomMM() {
  return std::max({Ecken[0].y, Ecken[1].y, Ecken[2].y, Ecken[3].y});
}

// The setters pass on the difference to the present edge and refresh their own axis only; the
// opposite edge stays, so the rectangle is resized, not moved.
void TqxRect::SetLeftMM(double value) {
  ShiftLeftEdge(value - GetLeftMM());
  CalcHorzPixels();
}
void TqxRect::SetTopMM(double value) {
  ShiftTopEdge(value - GetTopMM());
  CalcVertPixels();
}
void TqxRect::SetRightMM(double value) {
  ShiftRightEdge(value - GetRightMM());
  CalcHorzPixels();
}
void TqxRect::SetBottomMM(double value) {
  ShiftBottomEdge(value - GetBottomMM());
  CalcVertPixels();
}

void TqxRect::ShiftLeftEdge(double d) {
  const double right = GetRightMM();
  const double w = right - GetLeftMM();
  if (d > 0 && d >= w && w > 0)
    d = w - MinKante; // the left edge stops just short of the right one
  // Corners move by their share of the distance from the right edge, which also keeps a tilted
  // shape in proportion. With x from 10 to 30 and d = 5, a corner at 10 goes to 15, one at 20 to
  // 22.5, and one at 30 stays.
  if (w > 0) {
    for (TQxPunkt &p : Ecken)
      p.x += (right - p.x) * d / w;
  } else if (Ecken[0].x == 0) {
    // No width at position 0 is the state of a new element: d is then the wanted position, and the
    // right side is put MinKante beyond it.
    Ecken[0].x = Ecken[3].x = d;
    Ecken[1].x = Ecken[2].x = d + MinKante;
  } else {
    // Without width elsewhere, corners 0 and 3 take the shift and corners 1 and 2 stay, which
    // opens a width.
    Ecken[0].x = Ecken[3].x = Ecken[0].x + d;
  }
}

void TqxRect::ShiftTopEdge(double d) {
  const double bottom = GetBottomMM();
  const double h = bottom - GetTopMM();
  if (d > 0 && d >= h && h > 0)
    d = h - MinKante;
  // As for the left edge, but measured from the bottom; in the branches without height, corners 0
  // and 1 are the top and 2 and 3 the bottom.
  if (h > 0) {
    for (TQxPunkt &p : Ecken)
      p.y += (bottom - p.y) * d / h;
  } else if (Ecken[0].y == 0) {
    Ecken[0].y = Ecken[1].y = d;
    Ecken[2].y = Ecken[3].y = d + MinKante;
  } else {
    Ecken[0].y = Ecken[1].y = Ecken[0].y + d;
  }
}

void TqxRect::ShiftRightEdge(double d) {
  const double left = GetLeftMM();
  const double w = GetRightMM() - left;
  // An inward pull of the whole width or more is cut: with a width of 20, d = -25 becomes -(20 -
  // MinKante), and the sides do not cross.
  if (d < 0 && -d >= w && w > 0)
    d = -(w - MinKante);
  if (w > 0) {
    for (TQxPunkt &p : Ecken)
      p.x += (p.x - left) * d / w;
  } else if (Ecken[0].x == 0) {
    // Here d is the wanted right edge, so the left side goes MinKante before it.
    Ecken[0].x = Ecken[3].x = d - MinKante;
    Ecken[1].x = Ecken[2].x = d;
  } else {
    // Corners 1 and 2 are set from their partners on the left side, giving the rectangle the width
    // d.
    Ecken[1].x = Ecken[0].x + d;
    Ecken[2].x = Ecken[3].x + d;
  }
  // A shorter side can no longer hold the old radius: when a side shrinks from 20 to 6 mm, a
  // radius of 5 drops to 3.
  limitRadius();
}

void TqxRect::ShiftBottomEdge(double d) {
  const double top = GetTopMM();
  const double h = GetBottomMM() - top;
  if (d < 0 && -d >= h && h > 0)
    d = -(h - MinKante);
  if (h > 0) {
    for (TQxPunkt &p : Ecken)
      p.y += (p.y - top) * d / h;
  } else if (Ecken[0].y == 0) {
    Ecken[0].y = Ecken[1].y = d - MinKante;
    Ecken[2].y = Ecken[3].y = d;
  } else {
    // All four heights are equal in this branch, so it makes no difference which upper corner each
    // lower one is set from.
    Ecken[2].y = Ecken[0].y + d;
    Ecken[3].y = Ecken[1].y + d;
  }
  limitRadius();
}

// Takes the minimum with half of each side in turn, so the radius can only shrink: sides of 40 and
// 10 turn 8 into 5. A side of no length brings a positive radius to 0.
void TqxRect::limitRadius() {
  for (int i = 0; i < 4; ++i)
    Rundungsradius = std::min(Rundungsradius, dist(Ecken[i], Ecken[(i + 1) % 4]) / 2);
}

void TqxRect::RotateCorners() {
  if (Winkel == 0)
    return;
  // Gedreht stays set after Winkel has gone back to 0 and is stored with the record, as the angle
  // itself no longer tells of the turn.
  Gedreht = true;
  shapes::DreheEcken(Ecken, Winkel);
}

void TqxRect::RotateBy(double angle) {
  Winkel = angle;
  RotateCorners();
  Winkel = 0; // the turn lives in the points
  const double l = GetLeftMM(), t = GetTopMM();
  // RotateCorners changes only the points, so the pixel box is worked out again here, at least one
  // pixel wide and high.
  PixelBox.Left = DrawPix(true, true, false, l);
  PixelBox.Top = DrawPix(false, true, false, t);
  PixelBox.Width = std::max(1, DrawPix(true, true, true, GetRightMM() - l));
  PixelBox.Height = std::max(1, DrawPix(false, true, true, GetBottomMM() - t));
  // During Moving only PixelBox is brought up to date; the control and its grips stay where they
  // are.
  if (!Moving) {
    SetPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
    if (Selected)
      PlaceGrips();
  }
}

void TqxRect::ResizeTo(int32_t x, int32_t y) {
  TQxShape::ResizeTo(x, y);
  if (!RundRechteck)
    return;
  // The radius follows the size as it is pulled out, at a fifth of the width. If that exceeds the
  // whole height, a fifth of the height is taken: 60 by 10 mm gives 12 first and then 2.
  Rundungsradius = 0.2 * std::fabs(Ecken[1].x - Ecken[0].x);
  if (Rundungsradius > std::fabs(Ecken[3].y - Ecken[0].y))
    Rundungsradius = 0.2 * std::fabs(Ecken[3].y - Ecken[0].y);
  Invalidate();
}

void TqxRect::Mirror(bool horizontal) {
  SetSelected(false);
  const double l = GetLeftMM(), r = GetRightMM(), t = GetTopMM(), b = GetBottomMM();
  // The centre is read before the loop, since the getters would follow corners already mirrored.
  const double cx = l + (r - l) / 2, cy = t + (b - t) / 2;
  // Mirroring about the centre keeps the box but reverses the direction in which the corners run,
  // which DrawRounded detects by the sign of orientation.
  for (TQxPunkt &p : Ecken) {
    if (horizontal)
      p.x = 2 * cx - p.x;
    else
      p.y = 2 * cy - p.y;
  }
  ShowEigenschaften();
  Invalidate();
  SetSelected(true);
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TqxRect::DrawKind(const shapes::TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y, ox = frame.OriginX, oy = frame.OriginY;
  const bool fp = frame.ForPaint;
  // DrawRounded reads the members, so the gradient has to write its shrunken shapes into them; the
  // copies serve as the starting point of each pass and for restoring.
  const TQxEcken saved = Ecken;
  const double savedRadius = Rundungsradius;
  const double left = GetLeftMM(), right = GetRightMM(), top = GetTopMM(), bottom = GetBottomMM();

  const bool verlauf = Farbverlauf && Brush.Style() != platform::bsClear;
  int steps = 1;
  double d = 0, rd = 0;
  std::array<TQxPunkt, 4> towardsCentre{};
  if (verlauf) {
    // The whole shift is a percentage of half the shorter side of the box, first divided into 100
    // steps.
    const double m = std::min((right - left) / 2, (bottom - top) / 2) * FarbverlaufProzent / 100;
    steps = 100;
    d = m / 100;
    // Every pass moves the outline by at least one target pixel.
    while (steps > 1 && DrawPix(false, fp, true, d) < 1) {
      --steps;
      d = m / steps;
    }
    // The radius shrinks by the same percentage, spread over the passes: 8 mm at 50 percent in 100
    // steps loses 0.04 per pass and stands at 4.04 in the last one.
    rd = Rundungsradius * FarbverlaufProzent / 100 / steps;
    const double cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    for (int i = 0; i < 4; ++i) {
      const double dx = cx - Ecken[i].x, dy = cy - Ecken[i].y;
      const double len = std::hypot(dx, dy);
      // A corner on the centre has no direction: it stays.
      if (len > 0 && std::isfinite(len))
        towardsCentre[i] = TQxPunkt{dx / len, dy / len};
    }
  }

  // The fill is put together from overlapping pieces, so it is drawn with a clear pen; an outline
  // around each piece would show inside the shape.
  SetCanvasPen(frame, platform::psClear);

  for (int j = 1; j <= steps; ++j) {
    if (verlauf) {
      // The first pass has no shift and covers the full shape; later ones lie inside it and paint
      // over it.
      const double shift = (j - 1) * d;
      for (int i = 0; i < 4; ++i)
        Ecken[i] = TQxPunkt{saved[i].x + shift * towardsCentre[i].x,
                            saved[i].y + shift * towardsCentre[i].y};
      Rundungsradius = savedRadius - (j - 1) * rd;
      canvas.Brush.setColor(
          controls::BlendColor(Brush.Color(), FarbverlaufFarbe2, j * 100.0 / steps));
    }
    DrawRounded(canvas, mode, x, y, ox, oy, true);
  }
  // Restored before the outline, which must follow the true corners and radius, and so that
  // drawing leaves the element as it was.
  Ecken = saved;
  Rundungsradius = savedRadius;

  canvas.Pen.setStyle(Pen.Style());
  canvas.Brush.setStyle(platform::bsClear);
  DrawRounded(canvas, mode, x, y, ox, oy, false);
  return true;
}

void TqxRect::DrawRounded(platform::TCanvas &canvas, int mode, int32_t x, int32_t y, int32_t ox,
                          int32_t oy, bool fill) {
  const bool fp = mode != shapes::DrawPrint;
  const bool own = mode == shapes::DrawScreen;
  const int32_t maxX = Width() - 1, maxY = Height() - 1;
  const auto toPix = [&](const TQxPunkt &p) {
    return QPoint(DrawPix(true, fp, false, p.x) - ox, DrawPix(false, fp, false, p.y) - oy);
  };
  // Only in DrawScreen are points beyond the right or bottom edge brought back to the last pixel
  // of the control; the other modes keep them.
  const auto limit = [&](QPoint p) {
    if (own)
      p = QPoint(std::min(p.x(), maxX), std::min(p.y(), maxY));
    return p;
  };
  const QPoint off(x, y);

  // A negative radius (typed so) draws as 0.
  const int32_t R = DrawPix(false, fp, true, Rundungsradius);
  // A small positive radius can convert to 0 pixels and is then drawn as a plain polygon too. The
  // fill flag plays no part here: DrawKind has set a clear pen for the fill and a clear brush for
  // the outline.
  if (R <= 0 || Rundungsradius <= 0) {
    std::vector<QPoint> poly;
    for (const TQxPunkt &p : Ecken)
      poly.push_back(limit(toPix(p)) - off);
    canvas.Polygon(poly);
    return;
  }

  // The construction expects the corners clockwise; a mirrored rectangle runs the other way
  // and is walked backwards, so it looks like the unmirrored one.
  TQxEcken q = Ecken;
  // Corner 0 stays first and the others follow in reverse, which makes the order clockwise without
  // touching Ecken.
  if (orientation(Ecken) < 0)
    q = TQxEcken{Ecken[0], Ecken[3], Ecken[2], Ecken[1]};

  const double r = Rundungsradius;
  std::array<QPoint, 4> C, A, B;
  for (int i = 0; i < 4; ++i) {
    const TQxPunkt &p = q[i], &n = q[(i + 1) % 4];
    // The direction of the side towards the next corner; a corner on its neighbour has
    // none and takes 0.
    const double theta = std::atan2(n.y - p.y, n.x - p.x);
    // The arc's centre lies on the line at 45 degrees to the side, r times the root of 2 from the
    // corner: for a corner at (0, 0), a side running right and r = 5 it is (5, 5).
    const TQxPunkt c{p.x + r * std::sqrt(2.0) * std::cos(theta + pi / 4),
                     p.y + r * std::sqrt(2.0) * std::sin(theta + pi / 4)};
    // Tangent points: on the side coming into the corner, and on the side leaving it.
    const TQxPunkt a{c.x + r * std::cos(theta + pi), c.y + r * std::sin(theta + pi)};
    // In the same example a is (0, 5) on the incoming left side and b is (5, 0) on the outgoing
    // top side.
    const TQxPunkt b{c.x + r * std::cos(theta - pi / 2), c.y + r * std::sin(theta - pi / 2)};
    C[i] = toPix(c);
    A[i] = toPix(a);
    B[i] = toPix(b);
  }

  if (fill) {
    // The fill consists of the area between the four centres, a full circle at each centre and a
    // strip along each side; they overlap, so no gap is left at the joins.
    canvas.Polygon({C[0] - off, C[1] - off, C[2] - off, C[3] - off});
    for (const QPoint &c : C)
      canvas.Ellipse(c.x() - R - x, c.y() - R - y, c.x() + R - x, c.y() + R - y);
    for (int i = 0; i < 4; ++i) {
      const int n = (i + 1) % 4;
      // The strip for side i runs from the tangent points on the side in to the two centres.
      canvas.Polygon({B[i] - off, A[n] - off, C[n] - off, C[i] - off});
    }
    return;
  }

  // Each arc gets its ends as B, then A. Thanks to the clockwise order set up above this pairing
  // is the same for mirrored and unmirrored rectangles.
  for (int i = 0; i < 4; ++i)
    canvas.Arc(C[i].x() - R - x, C[i].y() - R - y, C[i].x() + R - x, C[i].y() + R - y, B[i].x() - x,
               B[i].y() - y, A[i].x() - x, A[i].y() - y);
  // The limit is applied after the arcs, which keep their unshifted tangent points; only the
  // straight sides are held inside the control.
  for (int i = 0; i < 4; ++i) {
    A[i] = limit(A[i]);
    B[i] = limit(B[i]);
  }
  for (int i = 0; i < 4; ++i) {
    const int n = (i + 1) % 4;
    // A side starts where the curve of the next corner begins and ends where that of its own
    // corner leaves off, so lines and arcs meet.
    canvas.MoveTo(A[n].x() - x, A[n].y() - y);
    canvas.LineTo(B[i].x() - x, B[i].y() - y);
  }
}

// ---- Record -------------------------------------------------------------------------------------

void TqxRect::WriteFields(shapes::ShapeWriter &w) {
  w.WriteChar('R');
  w.WriteBool(Gedreht);
  w.WriteBool(OhneRundung);
  for (const TQxPunkt &p : Ecken) {
    w.WriteMM(p.x);
    w.WriteMM(p.y);
  }
  w.WriteMM(Rundungsradius);
  // ReadRecord takes this number as the version and reads the flag below only above 8, so the two
  // belong together.
  w.WriteInt(15);
  w.WriteBool(RundRechteck);
  TQxShape::WriteFields(w);
}

bool TqxRect::ReadRecord(shapes::ShapeReader &r) {
  // Fields are read straight into the members; on a failure those already read keep their new
  // values, and the caller learns of it only by the false.
  if (!r.ReadBool(Gedreht) || !r.ReadBool(OhneRundung))
    return false;
  for (TQxPunkt &p : Ecken)
    if (!r.ReadMM(p.x) || !r.ReadMM(p.y))
      return false;
  int32_t version = 0;
  if (!r.ReadMM(Rundungsradius) || !r.ReadInt(version))
    return false;
  // Records of version 8 or less do not carry the flag, so it gets a defined value before the
  // version is tested.
  RundRechteck = false;
  if (version > 8 && !r.ReadBool(RundRechteck))
    return false;
  return TQxShape::ReadRecord(r);
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxRect::SetupEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    if (w)
      w->setEnabled(false);
  // The edit field is shared by the element kinds, so setup shows it, labels it and links the help
  // for the radius; on a locked element it is hidden.
  if (ed->eSpezial1) {
    ed->eSpezial1->setEnabled(!Locked);
    ed->eSpezial1->setVisible(!Locked);
    platform::setHelpContext(ed->eSpezial1, 100010023);
  }
  if (ed->lSpezial1)
    ed->lSpezial1->setCaption(QString::fromUtf8("Rundungsradius (mm):"));
  for (QAction *a : {ed->mmText, ed->mmTextformatieren})
    if (a)
      a->setEnabled(false);
}

void TqxRect::ShowEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // Raised while the field is filled, so that a change signal from it makes ApplyEigenschaften
  // return instead of reading the value back.
  ed->EigenschaftenFuellen = true;
  shapes::SetEditValue(ed->eSpezial1, Rundungsradius);
  ed->EigenschaftenFuellen = false;
}

void TqxRect::ApplyEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // Taken as typed, then held to half the shortest side: the apply leaves edges the user did
  // not change as they are, so no edge setter limits it, and a larger radius draws crossed
  // arcs.
  Rundungsradius = shapes::GetEditValue(ed->eSpezial1);
  TQxShape::ApplyEigenschaften();
  limitRadius();
  // Puts the limited value back in the field: 50 typed for a rectangle whose shortest side is 20
  // mm comes back as 10.
  ShowEigenschaften();
  Invalidate();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterRectKind() {
  shapes::RegisterElementKind('R', [](QWidget *container) -> shapes::TQxElement * {
    return new TqxRect(container, shapes::NoPosition, shapes::NoPosition);
  });
}

// ---- Rounding grips -----------------------------------------------------------------------------

void TqxRect::CreateGrips() {
  // Without a sheet or when locked, the element gets no grips at all, not even those of the base
  // class.
  if (Blatt() == nullptr || Locked)
    return;
  // Two grips per corner; the number is the place in rundungSeiten plus one. They belong to the
  // rectangle and are found again through Components.
  for (int nr = 1; nr <= 8; ++nr)
    new TQxRundung(this, nr);
  TQxShape::CreateGrips();
}

void TqxRect::PlaceGrips() {
  TQxShape::PlaceGrips();
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxRundung *>(c))
      g->Place();
}

void TqxRect::ShowGrips(bool value) {
  TQxShape::ShowGrips(value);
  if (Blatt() == nullptr || Locked)
    return;
  // OhneRundung suppresses only the rounding grips; the base grips have already followed value.
  const bool show = value && !OhneRundung;
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxRundung *>(c)) {
      g->setEnabled(show);
      g->setVisible(show);
      if (show)
        g->Place();
    }
}

void TqxRect::RectDragOver(QObject *Sender, QObject *Source, int X, int Y,
                           platform::TDragState State, bool &Accept) {
  ShapeDragOver(Sender, Source, X, Y, State, Accept);
  if (Blatt() == nullptr)
    return;
  // Other sources, including a rounding grip of another rectangle, are left to the common handler
  // called above.
  auto *grip = qobject_cast<TQxRundung *>(Source);
  if (grip == nullptr || platform::Owner(grip) != this)
    return;
  // X and Y count from this control while DragTo expects sheet pixels: with Left at 200, an X of
  // 15 is passed on as 215.
  grip->DragTo(X + Left(), Y + Top());
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxRundung *>(c))
      g->Place();
}

namespace {

// The corner of a rounding grip and the corner its side runs to (indices of Ecken).
struct RundungSeite {
  int k, q;
};
// Grips 1 and 2 sit at corner 0, 3 and 4 at corner 1, and so on, one on each side meeting there.
// DragTo picks its slope by these number pairs, so the order must not change.
constexpr RundungSeite rundungSeiten[8] = {{0, 3}, {0, 1}, {1, 0}, {1, 2},
                                           {2, 1}, {2, 3}, {3, 2}, {3, 0}};

} // namespace

TQxRundung::TQxRundung(TqxRect *owner, int nr) : TQxGrip(owner) {
  setTag(nr);
  setShape(platform::stCircle);
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(0x02FF6600);
  SetBounds(0, 0, 5, 5);
  const platform::TCursor cursor = nr == 1 || nr == 3 ? platform::crSizeNWSE : platform::crSizeNESW;
  setCursor(cursor);
  setDragCursor(cursor);
}

TqxRect *TQxRundung::rect() const {
  return qobject_cast<TqxRect *>(OwnerControl());
}

// Dragging a rounding grip leaves the corners and the box as they are, so the radius itself must
// be part of the state for the change to be noticed.
std::vector<double> TQxRundung::OwnerState() const {
  std::vector<double> state = TQxGrip::OwnerState();
  if (TqxRect *r = rect())
    state.push_back(r->Rundungsradius);
  return state;
}

void TQxRundung::Place() {
  TqxRect *r = rect();
  const int nr = Tag();
  if (r == nullptr || nr < 1 || nr > 8)
    return;
  const TQxPunkt k = r->Ecken[rundungSeiten[nr - 1].k];
  const TQxPunkt q = r->Ecken[rundungSeiten[nr - 1].q];
  const double s = std::hypot(k.x - q.x, k.y - q.y);
  // A side of no length gives no direction to place the grip along; it stays where it was and a
  // division by zero is avoided.
  if (s == 0)
    return;
  const double radius = r->Rundungsradius;
  // The grip sits on the side at the radius from the corner: corner (0, 0), neighbour (40, 0) and
  // radius 5 give x = 5. The 2 pixels centre the 5 pixel circle.
  SetBounds(r->mm2Pix(true, true, false, k.x - (k.x - q.x) * radius / s) - 2,
            r->mm2Pix(false, true, false, k.y - (k.y - q.y) * radius / s) - 2, Width(), Height());
}

void TQxRundung::DragTo(int x, int y) {
  TqxRect *r = rect();
  const int nr = Tag();
  if (r == nullptr || nr < 1 || nr > 8)
    return;
  const TQxEcken &p = r->Ecken;
  // The corner is dragged along its diagonal: nothing while a diagonal is axis-parallel.
  if (p[0].x == p[2].x || p[3].x == p[1].x)
    return;
  const double s1 = (p[0].y - p[2].y) / (p[0].x - p[2].x);
  const double s2 = (p[1].y - p[3].y) / (p[1].x - p[3].x);
  // Both slopes serve as divisors below, so a flat diagonal ends the drag step without a change.
  if (s1 == 0 || s2 == 0)
    return;
  double mx = r->Pix2mm(x, true, true, false);
  double my = r->Pix2mm(y, false, true, false);
  const TQxPunkt k = p[rundungSeiten[nr - 1].k];
  const double s = nr <= 2 ? s1 : nr <= 4 ? s2 : nr <= 6 ? -s1 : -s2;
  // The axis on which the pointer is further from the corner leads, and the other coordinate is
  // computed from it. On a square s is 1: a pointer 3 mm right and 1 mm below corner 0 is taken as
  // 3 and 3, a radius of about 4.24 before LimitRadius.
  if (std::abs(mx - k.x) > std::abs(my - k.y))
    my = (mx - k.x) / s + k.y;
  else
    mx = (my - k.y) / s + k.x;
  r->Rundungsradius = std::hypot(k.x - mx, k.y - my);
  r->LimitRadius();
  r->Invalidate();
  // While the rectangle is in a drag the grips are not placed from here; RectDragOver places the
  // rounding grips itself after each step.
  if (!r->Dragging())
    r->PlaceGrips();
}

} // namespace quivel::shapekinds
