/*
 * Holds one program-wide switch, off at the start, which also selects the title text.
 */
#include "controls/edition.h"

namespace quivel::controls {

namespace {
bool cdEdition = false;
} // namespace

bool IsCDEdition() {
  return cdEdition;
}

void SetCDEdition(bool on) {
  cdEdition = on;
}

const char *ProgrammTitel() {
  return cdEdition ? "Quivel CD" : "Quivel";
}

} // namespace quivel::controls
