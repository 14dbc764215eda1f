#pragma once

// TqxRect, the rectangle of a mask (type letter 'R'), sharp or with one rounding radius for
// all four corners. Its geometry is four free corner points in label millimetres, so that a
// turn is carried out on the points themselves: after a turn it is a turned rectangle whose
// box (left, top, right, bottom) is derived from the points, and its angle Winkel is back
// at 0. The points run clockwise on the sheet (y down): P1 top-left, P2 top-right, P3
// bottom-right, P4 bottom-left for a new rectangle. Edge moves scale the points along one
// axis about the opposite edge and never let an edge reach the opposite one (the least
// extent is 0.000001 mm); only Mirror reverses the order.
//
// Record (stream primitives of shapestream.h):
//   'R', Gedreht bool, OhneRundung bool, P1.x P1.y .. P4.x P4.y reals, Rundungsradius real,
//   version Int32 (15), RundRechteck bool (version > 8), then TQxShapeRec with the derived box.

#include "shapekinds/kinddraw.h"
#include "shapes/corners.h"
#include "shapes/qxgrips.h"
#include "shapes/qxshape.h"

namespace quivel::shapekinds {

// The least extent an edge move leaves.
inline constexpr double MinKante = MinKantenLaenge;

class TqxRect : public shapes::TQxShape {
  Q_OBJECT
public:
  // CreateAt: a rectangle of MinKante on the pixel point (X, Y) of the owner. With X = Y =
  // NoPosition every point stays at (0, 0) and the element stays Loading for ReadRecord.
  TqxRect(QWidget *owner, int32_t x, int32_t y);

  // ---- Fields ------------------------------------------------------------------------------
  bool Gedreht = false;     // a turn other than 0 was applied to the corners
  bool OhneRundung = false; // the rounding grips are never shown (arrives through records)
  shapes::TQxEcken Ecken{}; // P1..P4 at [0]..[3], mm
  double Rundungsradius = 0;
  bool RundRechteck = false; // drawn with the rounded-rectangle tool: the radius follows ResizeTo

  // ---- TQxShape operations ------------------------------------------------------------------
  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  void SetLeftMM(double value) override;
  void SetTopMM(double value) override;
  void SetRightMM(double value) override;
  void SetBottomMM(double value) override;
  // Turns the corners by angle (clockwise on the screen for a positive one) and leaves
  // Winkel at 0; then the pixel box from the new corners.
  void RotateBy(double angle) override;
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  // The rubber band; a RundRechteck takes a fifth of its width as radius (a fifth of its
  // height when the fifth of the width exceeds the whole height).
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  // Reflects the points about the box centre; they keep their numbers.
  void Mirror(bool horizontal) override;
  // The eight rounding grips, then the common ones.
  void CreateGrips() override;
  void PlaceGrips() override;
  // The rounding grips are never shown with OhneRundung.
  void ShowGrips(bool value) override;

  // ---- Own operations ----------------------------------------------------------------------
  // Edge moves by d mm. Left and top scale about the opposite edge and stop MinKante short
  // of it; right and bottom do the same and then limit the radius to half the shortest side.
  void ShiftLeftEdge(double d);
  void ShiftTopEdge(double d);
  void ShiftRightEdge(double d);
  void ShiftBottomEdge(double d);
  // Turns the corners by Winkel about the crossing of the diagonals (shared with the text
  // element: DreheEcken) and sets Gedreht; nothing for angle 0.
  void RotateCorners();
  // The element's drag-over handler: the common one, then a dragged rounding grip of this
  // rectangle follows the pointer (only while it is over its rectangle).
  void RectDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                    bool &Accept);
  // The radius at most half of every side.
  void LimitRadius() { limitRadius(); }

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;

private:
  // Turns the current points into canvas calls: the fill (fill true) or the outline.
  void DrawRounded(platform::TCanvas &canvas, int mode, int32_t x, int32_t y, int32_t ox,
                   int32_t oy, bool fill);
  void limitRadius();
};

// A rounding grip (numbers 1 to 8): a small circle on a side of the rectangle at the
// rounding radius from its corner; dragged, it sets the radius.
//   Nr  corner  side towards      Nr  corner  side towards
//   1   P1      P4                5   P3      P2
//   2   P1      P2                6   P3      P4
//   3   P2      P1                7   P4      P3
//   4   P2      P3                8   P4      P1
class TQxRundung : public shapes::TQxGrip {
  Q_OBJECT
public:
  TQxRundung(TqxRect *owner, int nr);
  Art GripArt() const override { return Art::Rundung; }
  void Place() override;
  // The radius from the pointer projected onto the corner's diagonal; nothing while a
  // diagonal is vertical or horizontal.
  void DragTo(int x, int y) override;

protected:
  std::vector<double> OwnerState() const override;

private:
  TqxRect *rect() const;
};

// Registers 'R'.
void RegisterRectKind();

} // namespace quivel::shapekinds
