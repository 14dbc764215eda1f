#pragma once

// The lists build each row as one text of cells, each followed by ';', and split it on ';'.
// A ';' inside a value travels as kZellenSemikolon instead, so that it cannot split its cell;
// the splitters turn it back into ';' for display. The rows are shown only, never stored.

#include <algorithm>
#include <string>
#include <string_view>

namespace quivel::text {

inline constexpr char kZellenSemikolon = '\x1F';

// Appends the value and its closing ';' to the row, every ';' of the value as kZellenSemikolon.
inline void AppendZelle(std::string &zeile, std::string_view wert) {
  const std::size_t start = zeile.size();
  zeile.append(wert);
  std::replace(zeile.begin() + static_cast<std::ptrdiff_t>(start), zeile.end(), ';',
               kZellenSemikolon);
  zeile += ';';
}

// The value with every ';' as kZellenSemikolon (same length), for a row built by hand.
inline std::string ZellenText(std::string_view wert) {
  std::string out(wert);
  std::replace(out.begin(), out.end(), ';', kZellenSemikolon);
  return out;
}

// A cell split from such a row as it is shown: every kZellenSemikolon back into ';'.
inline std::string ZelleAnzeige(std::string_view zelle) {
  std::string out(zelle);
  std::replace(out.begin(), out.end(), kZellenSemikolon, ';');
  return out;
}

} // namespace quivel::text
