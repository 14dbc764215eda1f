#pragma once

// Small rules the kinds of this folder share.

namespace quivel::shapekinds {

// The characters after which a text element's line may break: blank, comma, hyphen, full stop
// and semicolon.
inline bool IstUmbruchZeichen(char c) {
  return c == ' ' || c == ',' || c == '-' || c == '.' || c == ';';
}

// The least extent of a box in mm: an edge set past the opposite one leaves this much.
inline constexpr double MinKantenLaenge = 0.000001;

} // namespace quivel::shapekinds
