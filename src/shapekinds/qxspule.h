#pragma once

// TQxSpule, a wire coil (type letter 'S'): a helix seen at an angle, running from the top to
// the bottom of its box with a number of turns. It has no fill and no rotation and is drawn
// sample by sample: 100 samples per pixel row of its height (2 while it is being dragged),
// each setting a short diagonal run of pen-width pixels.
//
// Record: 'S', HorizWinkel, VertWinkel, Windungen (doubles, degrees and turns), Int32 15, then
// TQxShapeRec, which carries the box.

#include "shapekinds/qxboxshape.h"

#include <QPoint>

#include <climits>
#include <cstdint>
#include <vector>

namespace quivel::shapekinds {

class TQxSpule : public TQxBoxShape {
  Q_OBJECT
public:
  // CreateAt: X = Y = NoPosition leaves an empty coil in the loading state for ReadRecord;
  // otherwise a coil of no size at the pixel point (X, Y), anchored there for the rubber band.
  TQxSpule(QWidget *owner, int32_t x, int32_t y);

  double HorizWinkel = 90; // degrees ("Horiz.Winkel:")
  double VertWinkel = 45;  // degrees ("Vert.Winkel:")
  double Windungen = 4;    // turns ("Windungen:")

  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;

  // "andere Richtung": the vertical angle typed in the property bar turned by 180 degrees
  // (the winding runs the other way), as a change of the field; the editor applies the bar
  // afterwards.
  void AndereRichtung();

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
};

// The points a coil of w x h pixels sets, relative to its box's top-left corner, each once,
// for a pen of penWidth pixels and the density z (samples per pixel row). Empty when the
// height leaves no pitch or there are no turns. Only rows up to maxRow are walked: a coil
// stored metres high costs no more than the part of it the target can show.
std::vector<QPoint> SpulenPunkte(int32_t w, int32_t h, int32_t penWidth, double horizWinkel,
                                 double vertWinkel, double windungen, int32_t z,
                                 int64_t maxRow = INT64_MAX);

// Registers 'S'.
void RegisterSpuleKind();

} // namespace quivel::shapekinds
