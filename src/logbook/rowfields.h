#pragma once

// The columns of a row record: the generic 8023-byte record of KEVALB, KEVAQSO and the
// input-form data files, which holds from offset 23 the source record of a logbook of kind 1
// to 4, 6, 7 or 9 (at most 8000 bytes of data). These walkers are the one place that finds a
// column in that data; each stays inside the data area (and, for kinds 7 and 9, inside the
// stored length), and a column that does not lie wholly inside reads as absent.

#include "logbook/records.h"
#include "logbook/rowbytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::logbook {

inline constexpr std::size_t kRowDataOffset = LogbuchRecFixedSize;                // 23
inline constexpr std::size_t kRowDataSize = LogbuchRecSize - LogbuchRecFixedSize; // 8000

// The row record seen through bounded reads (nil pointer: an empty view).
inline RowBytes RowRecord(const void *record) {
  return RowBytes(record, LogbuchRecSize);
}

// A row record handed to a key builder or a reader as the record it is: the fixed part and the
// data its stored length at offset 8 counts (at most 8000). An index rebuild hands the record
// in a buffer only that long; every import record keeps its data length there. A stored length
// of 0 (a row written without one) reads the whole row buffer, as the open file's buffer is.
RowBytes RowRecordAsStored(const void *record);

// The width byte of column c (1..52) of the column table; 0 for any other c.
uint8_t SpaltenBreite(const TLogbuchDefRec &def, int c);
// The name of column c (1..52) as stored; empty for any other c.
std::string SpaltenName(const TLogbuchDefRec &def, int c);

// Kind 1: the `width` bytes of dBase column c, which starts at record offset 24 + the widths
// of columns 1 to c - 1 (offset 23 is the deletion mark). Absent when c lies outside 1..52 or
// the bytes do not lie inside the data area.
std::optional<std::string> DbfSpalte(const TLogbuchDefRec &def, const RowBytes &row, int c,
                                     std::size_t width);

// Kind 3: the characters of column c (1..52) of a fixed-width line, from the sum of the widths
// before it and as wide as its width. The last column has no break after it (its width stays
// 0): it runs to the line's end, and a column after it has nothing. Absent when c lies outside
// 1..52 or the line ends before the column.
std::optional<std::string> FesteSpalte(const TLogbuchDefRec &def, std::string_view line, int c);

// Kinds 2 and 3: the line stored as a short string at offset 23.
std::string RowLine(const RowBytes &row);

// Kind 7: the stored text, as many bytes from offset 23 as the Longint at 8 says (negative
// counts as 0, more than the data area as the data area).
std::string RowAdifText(const RowBytes &row);

// Kind 9: the stored length at offset 8, bounded to 0..8000.
std::size_t RowStoredLength(const RowBytes &row);

// Field c (1-based) of a separated text: the text after separator c - 1 up to the next
// separator or the end. Absent when c < 1 or the text has fewer than c - 1 separators.
std::optional<std::string> SeparatedField(std::string_view text, char separator, int c);
// The same with a text qualifier (0 = none): a field that begins with the qualifier runs to the
// next single qualifier, separators inside it included, and a doubled qualifier inside it is one
// qualifier, as spreadsheet programs write quoted values; a qualifier in an unquoted value is
// dropped.
std::optional<std::string> SeparatedField(std::string_view text, char separator, int c,
                                          char qualifier);

// All fields of a delimited line, read as the qualified SeparatedField reads them; with `merge`
// a run of separators counts as one.
std::vector<std::string> SplitFelder(std::string_view line, char separator, char qualifier,
                                     bool merge = false);
// The fields joined by the separator; a field that holds the separator or the qualifier is
// written between qualifiers (its qualifiers doubled), so that SplitFelder gives it back whole.
std::string JoinFelder(const std::vector<std::string> &felder, char separator, char qualifier);

// Kind 6: field c (1-based) of an input-form data record, the fields being short strings one
// after another from offset 23. Absent when c < 1 or when a length byte walked over, or the
// field itself, reaches beyond the data area.
std::optional<std::string> EingabeSpalte(const RowBytes &row, int c);

} // namespace quivel::logbook
