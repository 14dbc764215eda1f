/*
 * Picks a paper size by its kind byte: fixed sheets come from constants, each landscape kind
 * swapping its portrait pair, and the last two kinds use the caller's label area.
 */
#include "logbook/papersizes.h"

namespace quivel::logbook {

std::optional<PapierGroesse> PapierFormatGroesse(uint8_t art, double areaBreiteCm,
                                                 double areaHoeheCm) {
  switch (art) {
  case paLetter:
    return PapierGroesse{21.59, 27.94};
  case paLetterQuer:
    return PapierGroesse{27.94, 21.59};
  case paA4:
    return PapierGroesse{21, 29.7};
  case paA4Quer:
    return PapierGroesse{29.7, 21};
  case paA5:
    return PapierGroesse{14.8, 21};
  case paA5Quer:
    return PapierGroesse{21, 14.8};
  case paB5:
    return PapierGroesse{18.2, 25.7};
  case paB5Quer:
    return PapierGroesse{25.7, 18.2};
  case paMini:
    return PapierGroesse{10.795, 12.7};
  case paEndlos:
    return PapierGroesse{areaBreiteCm, 29.7};
  case paEtikettDrucker:
    return PapierGroesse{areaBreiteCm, areaHoeheCm};
  default:
    // Callers must test for this before using the size.
    return std::nullopt;
  }
}

} // namespace quivel::logbook
