#pragma once

// Field readers of the record layouts that the placeholder values hand on: the fixed-size
// record files of four other logging programs (logbook kind 4: "QW", "SWISSLOG (DOS)",
// "WINLOG 2", "DXLOG 6.8") and the QSO records of the sibling product's two older generations
// ("VOREX98", 721 bytes; "VOREX99", 293 bytes). Each reader takes a column number, finds and
// decodes the field, formats it with the placeholder's mask and, for the date column, reports
// the date. Column numbers a layout does not have, and unknown program names, give the empty
// text. Records are read only within their size.

#include "logbook/records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

// Kind 4: column n of the other program's record, which the row record (8023 bytes) holds from
// offset 23. The program name of the description chooses the layout. The text is converted from
// the OEM umlauts at the end.
void ReadFremdFeld(const TLogbuchDefRec &def, const void *rowRecord, int32_t n,
                   std::string_view mask, bool &isDate, int32_t &dayNumber, std::string &text);

// Sibling column n (1..24) of a VOREX98 record (721 bytes).
void ReadVorex98Feld(const void *record, int32_t n, std::string_view mask, bool &isDate,
                     int32_t &dayNumber, std::string &text);

// Sibling column n (1..24) of a VOREX99 record (293 bytes); column 9 is the QSL-via text of the
// call in the callbook VRXCBUCH (opened and closed around the lookup).
void ReadVorex99Feld(const void *record, int32_t n, std::string_view mask, bool &isDate,
                     int32_t &dayNumber, uint16_t viewFlags, std::string &text);

} // namespace quivel::logbook
