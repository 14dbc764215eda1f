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

TQxBoxShape::TBoxEcken TQxBoxShape::BoxEcken(const shapes::TDrawFrame &frame) {
  const bool forPaint = frame.ForPaint;
  const int32_t pw = mm2Pix(true, forPaint, true, WidthMM);
  const int32_t ph = mm2Pix(false, forPaint, true, HeightMM);
  if (frame.OwnControl)
    return {0, 0, std::min<int64_t>(pw, Width() - 1), std::min<int64_t>(ph, Height() - 1)};
  const int32_t px = mm2Pix(true, forPaint, false, LeftMM);
  const int32_t py = mm2Pix(false, forPaint, false, TopMM);
  return {px, py, int64_t{px} + pw, int64_t{py} + ph};
}

void TQxBoxShape::CopyBoxFrom(const TQxBoxShape &source) {
  TopMM = source.TopMM;
  HeightMM = source.HeightMM;
  LeftMM = source.LeftMM;
  WidthMM = source.WidthMM;
}

} // namespace quivel::shapekinds
