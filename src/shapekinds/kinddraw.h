#pragma once

// Drawing helpers the kinds of this folder share.

#include "shapes/qxshape.h"

#include <cstdint>

namespace quivel::shapekinds {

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

} // namespace quivel::shapekinds
