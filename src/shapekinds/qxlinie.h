#pragma once

// TQxLinie, the straight line of a mask (type letter 'L'). The line joins two opposite corners
// of its upright box; Diagonale says which: 0 from top-left to bottom-right, anything else
// (1 as written here) from bottom-left to top-right. Drawing it with the line tool sets box and
// diagonal from the drag direction, so the line always runs from the anchor to the pointer. A
// horizontal or vertical line is a box of 0.000001 mm height or width; its control is widened
// across the line by the pen so that a thick pen stays visible.
//
// Record: 'L', Diagonale (the raw byte), Int32 15, then TQxShapeRec (whose edges carry the box).

#include "shapekinds/qxboxshape.h"

#include <cstdint>

namespace quivel::shapekinds {

class TQxLinie : public TQxBoxShape {
  Q_OBJECT
public:
  // CreateAt: X = Y = NoPosition leaves an empty line in the loading state for ReadRecord;
  // otherwise a line of no length at the pixel point (X, Y), anchored there.
  TQxLinie(QWidget *owner, int32_t x, int32_t y);

  uint8_t Diagonale = 0;

  void CreateGrips() override;
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void SetupEigenschaften() override;
  void CalcHorzPixels() override;
  void CalcVertPixels() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  // Either direction flips the diagonal; the box stays.
  void Mirror(bool horizontal) override;
  uint8_t GetDiagonale() const override { return Diagonale; }
  void SetDiagonale(uint8_t value) override { Diagonale = value; }

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
};

// Registers 'L'.
void RegisterLineKind();

} // namespace quivel::shapekinds
