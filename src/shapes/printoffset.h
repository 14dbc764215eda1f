// Calibration offsets of the printer, in whole millimetres, that every printed position is moved
// by. The shell sets them from the settings and the options dialog; the label area and the
// editing sheet's margin strips read them.

#pragma once

#include <cstdint>

namespace quivel::shapes {

inline int32_t DruckVersatzH = 0; // horizontal, positive to the right
inline int32_t DruckVersatzV = 0; // vertical, positive downwards

} // namespace quivel::shapes
