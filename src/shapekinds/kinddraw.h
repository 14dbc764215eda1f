#pragma once

// Drawing helpers the kinds of this folder share.

#include <cstdint>

namespace quivel::platform {
class TCanvas;
}
namespace quivel::shapes {
class TQxShape;
}

namespace quivel::shapekinds {

// The two marks every element kind draws on its own control in the editor: a fuchsia dot at
// the top left when the element has print conditions, a red one at the bottom left when it
// follows another element. Only in mode 0, and not on a print preview's label area nor on the
// editor's preview.
void DrawMarkDots(shapes::TQxShape &shape, platform::TCanvas &canvas, int mode);

// The largest pixel value the kinds draw with (over a metre at 4800 dpi). Damaged records can
// hold huge or endless sizes; with every converted value held to this bound, the sums of a few
// of them that the drawing makes stay inside 32 bits, and the painter never rasterises figures
// millions of pixels wide.
inline constexpr int32_t DrawPixelLimit = 1 << 18;

// The characters after which a text element's line may break: blank, comma, hyphen, full stop
// and semicolon.
inline bool IstUmbruchZeichen(char c) {
  return c == ' ' || c == ',' || c == '-' || c == '.' || c == ';';
}

// The edges of a box kept as start and extent in mm (line, circle, cross, coil, text on a
// circle): the start edge moves with the far edge kept, the far edge with the start kept; an
// extent that would not be positive becomes 0.000001 mm.
inline constexpr double MinKantenLaenge = 0.000001;
inline void SetzeAnfangsKante(double &start, double &extent, double v) {
  extent = start + extent - v;
  start = v;
  if (!(extent > 0))
    extent = MinKantenLaenge;
}
inline void SetzeEndKante(double start, double &extent, double v) {
  extent = v - start;
  if (!(extent > 0))
    extent = MinKantenLaenge;
}

// mm2Pix of the shape, held to +-DrawPixelLimit.
int32_t DrawPix(shapes::TQxShape &shape, bool horiz, bool forPaint, bool absolut, double mm);

} // namespace quivel::shapekinds
