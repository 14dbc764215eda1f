#pragma once

// TqxCircle, the ellipse of a mask in an upright box (type letter 'C'): a full ellipse or
// circle, an open elliptic arc or a filled pie. The box is kept as left/top and width/height
// in label millimetres, the sizes never below MinKante.
//
// Angles (radians): an angle a stands for the ellipse point (cx + W/2 cos a, cy + H/2 sin a),
// so with y pointing down angles grow clockwise on the screen: 0 is the rightmost point,
// pi/2 the lowest. The arc runs from the point of Bogenwinkel1 counter-clockwise on the screen
// to the point of Bogenwinkel2 (the canvas's Arc and Pie direction). When the two angles add
// up to 0 the element is the full ellipse. The element cannot be turned.
//
// Record: 'C' (GetTypeLetter), Kreisbogen bool, Bogenwinkel1 real, Bogenwinkel2 real,
// version Int32 (15), Kreis bool (version > 8), then TQxShapeRec carrying the box.

#include "shapekinds/qxboxshape.h"
#include "shapes/qxgrips.h"

namespace quivel::shapekinds {

class TqxCircle : public TQxBoxShape {
  Q_OBJECT
public:
  // CreateAt: a box of MinKante on the pixel point (X, Y) of the owner. With X = Y =
  // NoPosition the element stays Loading for ReadRecord.
  TqxCircle(QWidget *owner, int32_t x, int32_t y);

  // ---- Fields ------------------------------------------------------------------------------
  double Bogenwinkel1 = 0;
  double Bogenwinkel2 = 0;
  bool Kreisbogen = false; // an open arc; a pie when false
  bool Kreis = false;      // the rubber band keeps height equal to width

  // True when the angles make the full ellipse.
  bool Vollellipse() const { return Bogenwinkel1 + Bogenwinkel2 == 0; }

  // ---- TQxShape operations ------------------------------------------------------------------
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  // The rubber band; with Kreis the pointer is held right of and below the anchor and the
  // smaller distance is taken for both axes.
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  // Mirrors the angles (the box stays); the two change places so that the arc keeps its
  // drawing direction. A full ellipse stays full.
  void Mirror(bool horizontal) override;

  bool IsKreis() const override { return Kreis; }
  // The two arc grips, then the common ones; the arc grips are shown for full ellipses too.
  void CreateGrips() override;
  void PlaceGrips() override;
  void ShowGrips(bool value) override;

  // ---- Own operations ----------------------------------------------------------------------
  virtual char GetTypeLetter() const { return 'C'; }
  // The element's drag-over handler: the common one, then a dragged arc grip follows.
  void CircleDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                      bool &Accept);

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
  // The circle's part of the record and the base record.
  void WriteCircleFields(shapes::ShapeWriter &w);
  // The start and end points of the arc on the outer box, in target pixels: relative to
  // (ox, oy), negative values 0, and in mode 0 inside the control.
  void ArcPoints(int mode, int32_t ox, int32_t oy, QPoint &s, QPoint &e);

private:
  // One canvas call for the current box: the full ellipse, the arc or the pie.
  void DrawArc(platform::TCanvas &canvas, int mode, int32_t x, int32_t y, int32_t ox, int32_t oy);
};

// An arc grip: 1 sets Bogenwinkel1, 2 Bogenwinkel2; it sits on the ellipse point of its angle.
class TQxArcEck : public shapes::TQxGrip {
  Q_OBJECT
public:
  TQxArcEck(TqxCircle *owner, int nr);
  Art GripArt() const override { return Art::Bogen; }
  void Place() override;
  // The angle of the pointer seen from the centre; a pointer on the centre changes nothing.
  // The same angle for both grips makes the full ellipse.
  void DragTo(int x, int y) override;

protected:
  std::vector<double> OwnerState() const override;

private:
  TqxCircle *circle() const;
};

// Registers 'C'.
void RegisterCircleKind();

} // namespace quivel::shapekinds
