#pragma once

// The paper a label is designed for, from its sheet format (KEVA1001, own formats KEVA1EE1)
// or its card format (KEVA1002, own formats KEVA1EE2), as the label area takes it at
// creation.

#include "logbook/records.h"

#include <cstdint>

namespace quivel::shapes {

struct FormatPapier {
  double BreiteMM = 0, HoeheMM = 0; // 0 when the format is not found
  bool Blattformat = false;         // found as a sheet format
  uint8_t PapierArt = 0;            // the sheet format's paper kind
};

// The sheet format named by the label (a name beginning with "Eigene" in the own formats),
// else its card format likewise, else the default card of 140 x 90 mm (280 x 90 mm for a
// two-picture e-mail, EMailArt 3). A named format that is not found gives 0 x 0. Paper kinds
// 9 and 10 take the area's size (areaBreiteMM, areaHoeheMM; 0 while it is not set yet).
FormatPapier FormatPapierVonLabel(const logbook::TLabelRec &label, double areaBreiteMM,
                                  double areaHoeheMM);

// The paper of a sheet format's paper kind in mm; 0 x 0 for a kind outside the table.
void PapierArtMM(uint8_t art, double areaBreiteMM, double areaHoeheMM, double &breiteMM,
                 double &hoeheMM);

} // namespace quivel::shapes
