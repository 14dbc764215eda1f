#pragma once

// TQxPolyLinie, an open polyline or a closed polygon of up to 3000 vertices (type letter 'P').
// The element keeps its geometry only as its vertices in millimetres: the box is always the
// vertices' extent, and resizing, moving, turning and mirroring work on the vertices. A turn
// is applied to the vertices at once, so the angle is 0 at rest. While it is drawn, the last
// vertex follows the pointer (the rubber-band vertex) until RemoveLastPoint ends the drawing.
// A polyline of fewer than two vertices is neither drawn nor written.
//
// Record: 'P', Polygon (0x00 open, 0xFF closed), Int32 N, N vertices (X then Y, doubles, mm),
// Int32 15, then TQxShapeRec with the derived box and angle 0.

#include "shapes/qxgrips.h"
#include "shapes/qxshape.h"

#include <cstdint>
#include <vector>

namespace quivel::shapekinds {

inline constexpr int32_t MaxPolyPoints = 3000;

struct TPolyPoint {
  double X = 0, Y = 0; // mm on the label
  bool operator==(const TPolyPoint &) const = default;
};

class TQxPolyLinie;

// The grip of one vertex (Tag: the vertex number from 1): a 5 x 5 circle centred on its vertex
// that moves that vertex alone.
class TqxPLEcke : public shapes::TQxGrip {
  Q_OBJECT
public:
  TqxPLEcke(TQxPolyLinie *owner, int pointNo);
  Art GripArt() const override { return Art::Eckpunkt; }
  void Place() override;
  void DragTo(int x, int y) override;

protected:
  // A drag that moved an inner vertex changed the element though its box stayed.
  std::vector<double> OwnerState() const override;

private:
  TQxPolyLinie *linie() const;
};

class TQxPolyLinie : public shapes::TQxShape {
  Q_OBJECT
public:
  // CreateAt: X = Y = NoPosition leaves an empty element in the loading state for ReadRecord;
  // otherwise two vertices on the pixel point (X, Y): the first and the rubber-band vertex.
  TQxPolyLinie(QWidget *owner, int32_t x, int32_t y);

  std::vector<TPolyPoint> Points; // vertex n is Points[n - 1]
  bool Polygon = false;
  // Vertex grips while selected; an editor setting of this element only (neither stored nor
  // copied).
  bool Linienbegrenzer = false;

  int32_t PointCount() const { return static_cast<int32_t>(Points.size()); }

  // Appends the vertex at the sheet pixel (X, Y).
  void AddPoint(int32_t x, int32_t y, bool createGrip);
  // Appends the vertex (nothing at 3000 vertices); with createGrip its grip, hidden.
  void AddPointMM(bool createGrip, double x, double y);
  // Drops the last vertex and its grip.
  void RemoveLastPoint();

  void CreateGrips() override;
  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  void SetLeftMM(double v) override;
  void SetTopMM(double v) override;
  void SetRightMM(double v) override;
  void SetBottomMM(double v) override;
  void RotateBy(double angle) override;
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void PlaceGrips() override;
  void ShowGrips(bool value) override;
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  void CalcHorzPixels() override;
  void CalcVertPixels() override;
  void CalcPixels() override;
  // The box follows the vertices: the values are ignored.
  void SetBoundsMM(double left, double top, double right, double bottom) override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  void Mirror(bool horizontal) override;

  // Moves one edge by d, the vertices following in proportion about the opposite edge; the
  // moved edge stops 0.000001 mm before the opposite one. Vertices that span no width (or
  // height) move with the edge.
  void ShiftLeftEdge(double d);
  void ShiftTopEdge(double d);
  void ShiftRightEdge(double d);
  void ShiftBottomEdge(double d);
  // Turns the vertices by Winkel about the box centre, then sets the angle back to 0.
  void RotatePoints();

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;

private:
  void shiftEdge(bool horiz, bool nearEdge, double d);
  void pixelSpan(bool horiz, int32_t &pos, int32_t &len);
  void drawPoints(platform::TCanvas &canvas, int mode, int32_t x, int32_t y);
  void freeVertexGrip(int pointNo);
};

// Registers 'P'.
void RegisterPolyLinieKind();

} // namespace quivel::shapekinds
