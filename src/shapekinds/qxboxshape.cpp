#include "shapekinds/qxboxshape.h"

#include "shapekinds/kinddraw.h"

namespace quivel::shapekinds {

namespace {

// The start edge moves with the far edge kept, the far edge with the start kept; an extent
// that would not be positive becomes the least one.
void SetzeAnfangsKante(double &start, double &extent, double v) {
  extent = start + extent - v;
  start = v;
  if (!(extent > 0))
    extent = MinKantenLaenge;
}

void SetzeEndKante(double start, double &extent, double v) {
  extent = v - start;
  if (!(extent > 0))
    extent = MinKantenLaenge;
}

} // namespace

void TQxBoxShape::SetLeftMM(double v) {
  SetzeAnfangsKante(LeftMM, WidthMM, v);
  CalcHorzPixels();
}

void TQxBoxShape::SetTopMM(double v) {
  SetzeAnfangsKante(TopMM, HeightMM, v);
  CalcVertPixels();
}

void TQxBoxShape::SetRightMM(double v) {
  SetzeEndKante(LeftMM, WidthMM, v);
  CalcHorzPixels();
}

void TQxBoxShape::SetBottomMM(double v) {
  SetzeEndKante(TopMM, HeightMM, v);
  CalcVertPixels();
}

void TQxBoxShape::PlaceAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  SetLeftMM(Pix2mm(x, true, true, false));
  SetTopMM(Pix2mm(y, false, true, false));
  SetRightMM(GetLeftMM() + (width != 0 ? Pix2mm(width, true, true, true) : 0));
  SetBottomMM(GetTopMM() + (height != 0 ? Pix2mm(height, false, true, true) : 0));
  Anker = QPoint(Left(), Top());
}

void TQxBoxShape::CopyBoxFrom(const TQxBoxShape &source) {
  TopMM = source.TopMM;
  HeightMM = source.HeightMM;
  LeftMM = source.LeftMM;
  WidthMM = source.WidthMM;
}

} // namespace quivel::shapekinds
