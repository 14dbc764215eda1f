// The program quivelcd, the CD-label edition: the edition switch first, then the CD main block.
#include "cdedition/hauptprogrammcd.h"
#include "controls/edition.h"

int main() {
  quivel::controls::SetCDEdition(true);
  return quivel::cdedition::RunHauptprogramm();
}
