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

} // namespace quivel::controls
