#pragma once

// The DXCC entity numbers and the prefix of each entity: the number a logbook stores for an
// entity turned back into its prefix, and the list of entity prefixes that tells a callsign's
// portable prefix apart from the call itself.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quivel::logbook {

inline constexpr size_t kDxccNumberCount = 520;

// Entry n - 1 is the prefix of entity n, blank-padded to exactly five characters (five blanks
// for a number without an entity).
const std::array<std::string_view, kDxccNumberCount> &DxccNumberTable();

// True when the text equals an entry of the table with its trailing blanks removed (so the
// empty text matches the numbers without an entity).
bool IsDxccNumberTableEntry(std::string_view text);

// The table's entry for a number written as decimal text ("230" gives "DL   "), trailing
// blanks kept; empty when the text is no number or the number lies outside 1 to 520.
std::string DxccPrefixByNumber(std::string_view numberText);

} // namespace quivel::logbook
