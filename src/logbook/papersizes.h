#pragma once

// The paper a label-sheet format is made for: the paper-kind byte of TEtikettenformatRec
// (BlattFormat) and its size in centimetres. One table for every part of the program that
// places labels on paper (the label area, the editor's outline, the print run).

#include <cstdint>
#include <optional>

namespace quivel::logbook {

// The paper kinds of a sheet format.
enum TPapierArt : uint8_t {
  paLetter = 0,
  paLetterQuer = 1,
  paA4 = 2,
  paA4Quer = 3,
  paA5 = 4,
  paA5Quer = 5,
  paB5 = 6,
  paB5Quer = 7,
  paMini = 8,
  paEndlos = 9,         // continuous paper: as wide as the label area, 29.7 cm high
  paEtikettDrucker = 10 // label printer: the label area's own size
};

struct PapierGroesse {
  double BreiteCm = 0;
  double HoeheCm = 0;
};

// The paper size of kind `art`. Kinds 9 and 10 take the label area's own width (and, for kind
// 10, height) in centimetres. No value for a kind outside the table.
std::optional<PapierGroesse> PapierFormatGroesse(uint8_t art, double areaBreiteCm,
                                                 double areaHoeheCm);

} // namespace quivel::logbook
