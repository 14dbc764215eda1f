#pragma once

// The four corners of a turnable box in label millimetres (x to the right, y downward) and the
// geometry that the text and the picture element share: the text angle derived from the top
// edge and the turn of the box about the crossing point of its diagonals.
//
// Corner convention: P1 the start of the top edge in text direction, P2 its end, P3 the end of
// the bottom edge, P4 its start. An unrotated box has P1 = (left, top), P2 = (right, top),
// P3 = (right, bottom), P4 = (left, bottom).

#include <array>
#include <cstdint>

namespace quivel::shapes {

struct TQxPunkt {
  double x = 0, y = 0;
};

using TQxEcken = std::array<TQxPunkt, 4>; // P1..P4 at [0]..[3]

// The drawing angle of a text (radians, counter-clockwise on the screen) and its escapement in
// tenths of a degree, from P1 and P2. An escapement that rounds to 3600 is 0 with angle 0. A top
// edge pointing exactly left (P2 left of P1 at the same height) gives pi: the text is upside
// down, not unturned.
struct TextWinkel {
  double Theta = 0;
  int32_t Escapement = 0;
};
TextWinkel TextWinkelAus(const TQxPunkt &p1, const TQxPunkt &p2);

// True unless the angle of the top edge (derived as above, with a level edge taken below
// 0.0001 mm of height difference) lies within 0.01 of 0, pi or 2 pi: an upside-down text counts
// as not rotated.
bool IstGedreht(const TQxPunkt &p1, const TQxPunkt &p2);

// Turns the corners by phi (radians; positive turns clockwise on the screen, since y points
// down) about the crossing point of the diagonals P1-P3 and P2-P4. The crossing is found from
// the two lines themselves, so a vertical diagonal turns like any other. Nothing happens when
// phi is 0, when the diagonals are parallel or degenerate, when a corner lies on the crossing,
// or when a value is not finite.
void DreheEcken(TQxEcken &p, double phi);

} // namespace quivel::shapes
