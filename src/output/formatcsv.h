#pragma once

// One line of the sheet-format list "Etiketten_neu.csv": 15 fields separated by ";", in the
// order of the record (brand, name, width, height, rows, columns, left and top margin,
// horizontal and vertical pitch, paper format, continuous-paper width, a reserve length, inner
// diameter, a reserve length), no header line and no quoting. Both the format import of the
// sheet-format window and the seed of a new data directory read the list through this reader.

#include "logbook/records.h"

#include <string_view>

namespace quivel::output {

enum class FormatZeile {
  Gelesen,       // the record holds the line's format
  Uebersprungen, // the line's brand is empty: nothing to store
  Fehler,        // a number field holds other text: the import stops here
};

// Reads the line into rec, which is cleared first. Each field is the text up to the next ";"
// (the last one up to the end of the line); a field the line does not hold reads as empty.
// The brand is cut to 10 characters, the name to 55. Decimal numbers take "," or "." as the
// decimal mark whatever the locale and may carry a leading "-"; integers are decimal and only
// their lowest 8 bits are stored; an empty field reads 0. On Fehler, fehlerFeld (when given)
// is the number (1..15) of the first field that does not read.
FormatZeile LeseEtikettenformatZeile(std::string_view line, logbook::TEtikettenformatRec &rec,
                                     int *fehlerFeld = nullptr);

// A decimal number as the list writes it ("6,35", "6.35", "-1", ""); false for other text.
bool LeseDezimalzahl(std::string_view text, double &value);

} // namespace quivel::output
