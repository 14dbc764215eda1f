#pragma once

// The ten pictures of the main menu's items (our own, drawn in code): 0 overview, 1 contents,
// 2 options, 3 QSO entry, 4 log check, 5 exit, 6 satellite list, 7 world map, 8 input window,
// 9 monitor. A disabled picture is the grey form of the enabled one.

#include <QImage>

namespace quivel::shell {

inline constexpr int HauptmenueBildAnzahl = 10;

// The picture of the index (16 x 16); an empty image for an index outside 0..9.
QImage HauptmenueBild(int index, bool enabled);

} // namespace quivel::shell
