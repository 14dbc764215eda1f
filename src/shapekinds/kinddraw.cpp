/*
 * Draws the dots that mark an element's state and converts millimetres to pixels within a fixed
 * range. Both functions work on the shape passed in and keep no state between calls.
 */
#include "shapekinds/kinddraw.h"

#include "platform/gui/canvas.h"
#include "shapes/qxshape.h"

#include <algorithm>

namespace quivel::shapekinds {

void DrawMarkDots(shapes::TQxShape &shape, platform::TCanvas &canvas, int mode) {
  if (mode != shapes::DrawScreen || shape.AufVorschau())
    return;
  const auto dot = [&](platform::TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen.setStyle(platform::psSolid);
    canvas.Pen.setColor(color);
    canvas.Brush.setStyle(platform::bsSolid);
    canvas.Brush.setColor(color);
    canvas.Ellipse(x1, y1, x2, y2);
  };
  if (shape.HasBedingungen())
    dot(platform::clFuchsia, 0, 0, 4, 4);
  // Measured from the bottom: at height 40 the dot spans 35 to 39.
  if (shape.VerknuepftMit)
    dot(platform::clRed, 0, shape.Height() - 5, 4, shape.Height() - 1);
}

} // namespace quivel::shapekinds

namespace quivel::shapekinds {

int32_t DrawPix(shapes::TQxShape &shape, bool horiz, bool forPaint, bool absolut, double mm) {
  // Results beyond DrawPixelLimit in either direction are cut to it.
  return std::clamp(shape.mm2Pix(horiz, forPaint, absolut, mm), -DrawPixelLimit, DrawPixelLimit);
}

} // namespace quivel::shapekinds
