#pragma once

// The values of an input form's data record (TEingabeDatenRec): one short string per input
// field in field-number order from offset 23, an empty value stored as a single blank, a 0 byte
// after the last value. Reading is bounded by the record buffer; writing refuses values that
// do not fit into the 8000-byte values area instead of writing past it.

#include "logbook/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quivel::logbook {

// The text shown when a record's values do not fit into its values area.
inline constexpr const char *EingabeWerteZuLang =
    "Die Eingaben sind zu lang f\xFCr einen Datensatz (h\xF6\x63hstens 8000 Zeichen). Der "
    "Datensatz wurde nicht gespeichert.";

// Writes the values into rec's values area (each cut to 255 characters, an empty one as one
// blank, then the closing 0) and gives the record length to store: 23 + the values' bytes + 1.
// False, and rec unchanged, when they do not fit.
bool SchreibeEingabeWerte(TEingabeDatenRec &rec, const std::vector<std::string> &werte,
                          uint16_t &laenge);

// The first `anzahl` values of a data record of `size` bytes, as stored (a value the record
// does not hold is ""): the length byte of each value is followed by its characters; a 0 byte
// ends the values.
std::vector<std::string> LeseEingabeWerte(const uint8_t *record, std::size_t size,
                                          std::size_t anzahl);

// How many values the record holds (up to the closing 0 byte or the end of the buffer).
std::size_t ZaehleEingabeWerte(const uint8_t *record, std::size_t size);

// The bytes of the values area up to and including the closing 0 (at most the values area).
std::size_t EingabeWerteLaenge(const uint8_t *record, std::size_t size);

} // namespace quivel::logbook
