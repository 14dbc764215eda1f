#pragma once

// TQxBoxShape, the base of the kinds kept in an upright box as start and extent in label
// millimetres (circle, cross, coil, line and text on a circle): the four measurements, the
// edges as the element interface reads and sets them (an edge set past the opposite one leaves
// the least extent, MinKantenLaenge, at the new edge), a new element's box at a pixel point,
// and the box's part of a copy. The kinds add what they draw and store.

#include "shapes/qxshape.h"

#include <cstdint>

namespace quivel::shapekinds {

class TQxBoxShape : public shapes::TQxShape {
  Q_OBJECT
public:
  double TopMM = 0, HeightMM = 0, LeftMM = 0, WidthMM = 0;

  double GetLeftMM() override { return LeftMM; }
  double GetTopMM() override { return TopMM; }
  double GetRightMM() override { return LeftMM + WidthMM; }
  double GetBottomMM() override { return TopMM + HeightMM; }
  // The left (top) edge moves with the right (bottom) one kept; the right (bottom) edge with
  // the left (top) one kept.
  void SetLeftMM(double v) override;
  void SetTopMM(double v) override;
  void SetRightMM(double v) override;
  void SetBottomMM(double v) override;

protected:
  explicit TQxBoxShape(QWidget *owner) : TQxShape(owner) {}
  // A new element's box: its top-left corner at the owner's pixel point (x, y), width x height
  // pixels large (0: the least extent), anchored there for the rubber band.
  void PlaceAt(int32_t x, int32_t y, int32_t width, int32_t height);
  // The box of the source; CopyFrom takes the rest of the base.
  void CopyBoxFrom(const TQxBoxShape &source);
};

} // namespace quivel::shapekinds
