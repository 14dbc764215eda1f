#pragma once

// TqxKKreuz, the upright cross of a mask (type letter 'Z'): one horizontal and one vertical
// line through the middle of its box. It stores two numbers typed as "Horiz.Winkel:" and
// "Vert.Winkel:" that the drawing does not use. Unlike the other kinds it draws no marker dots
// for print conditions or links.
//
// Record: 'Z', HorizWinkel real, VertWinkel real, Int32 15, then TQxShapeRec.

#include "shapekinds/qxboxshape.h"

#include <cstdint>

namespace quivel::shapekinds {

class TqxKKreuz : public TQxBoxShape {
  Q_OBJECT
public:
  // CreateAt: X = Y = NoPosition leaves an empty cross for ReadRecord; otherwise a cross of
  // 20 x 20 pixels with its top-left corner at the pixel point (X, Y).
  TqxKKreuz(QWidget *owner, int32_t x, int32_t y);

  double HorizWinkel = 0, VertWinkel = 0;

  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  // Unlike the other kinds the cross shows no marker dots.
  bool ShowsMarkerDots() const override { return false; }
  void WriteFields(shapes::ShapeWriter &w) override;
};

// Registers 'Z'.
void RegisterCrossKind();

} // namespace quivel::shapekinds
