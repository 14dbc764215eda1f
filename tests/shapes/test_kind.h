#pragma once

// A small element kind for the tests of the element base: a box in mm, drawn as a rectangle
// with the element's pen and brush, with one own byte and the usual version before the base
// record. It logs the order of its edge setters and its rotations.

#include "shapes/elementkinds.h"
#include "shapes/qxshape.h"

#include <string>

namespace quivel::shapes::test {

inline constexpr char TestKindLetter = 'X';

class TTestShape : public TQxShape {
  Q_OBJECT
public:
  explicit TTestShape(QWidget *owner, int32_t x = NoPosition, int32_t y = NoPosition);

  double L = 0, T = 0, R = 0, B = 0;
  uint8_t Eigen = 7; // the kind's own field
  std::string Log;   // "L", "T", "R", "B" per edge set; "W" per rotation
  int DrawCount = 0;

  double GetLeftMM() override { return L; }
  double GetTopMM() override { return T; }
  double GetRightMM() override { return R; }
  double GetBottomMM() override { return B; }
  void SetLeftMM(double v) override;
  void SetTopMM(double v) override;
  void SetRightMM(double v) override;
  void SetBottomMM(double v) override;
  void RotateBy(double angle) override;
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  bool ReadRecord(ShapeReader &r) override;

protected:
  bool DrawKind(const TDrawFrame &frame) override;
  void WriteFields(ShapeWriter &w) override;
};

// Registers the kind under its letter.
void RegisterTestKind();

} // namespace quivel::shapes::test
