#pragma once

// Server mode: after each label cell it places, the print run hands on the cell that follows
// (column + 1, wrapping to the next row past the sheet's columns, back to row 1, column 1 past
// its rows), so that the entry form of the server mode starts the next request there. The shell
// installs the receiver while server mode runs; unset, the position goes nowhere.

#include <cstdint>
#include <functional>

namespace quivel::output {

struct ServerZelleHooks {
  std::function<void(uint8_t zeile, uint8_t spalte)> naechsteZelle;
  void reset() { *this = ServerZelleHooks(); }
};

ServerZelleHooks &serverZelleHooks();

} // namespace quivel::output
