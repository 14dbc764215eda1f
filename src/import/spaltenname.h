#pragma once

// Column-name recognition.
//
// Logbooks of other programs name their columns in many ways ("RUFZEICHEN", "QSL_CALL",
// "ERST", "QRG (MHz)" ...). MatchSpaltenname gives every column whose name it knows the
// canonical name, the type and format mask of a date or time column, and points the field-map
// slot of the field at the column.

#include "logbook/eigennamen.h"
#include "logbook/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quivel::import {

// One row of the recognition table.
struct SpaltennameRow {
  std::span<const std::string_view> names; // upper case, compared exactly
  char typ;                                // 0: type and format stay
  std::string_view format;
  uint16_t slot;              // offset of the field-map slot; 0: no slot
  std::string_view canonical; // empty: the name stays
};

// The rows in the order they are tried.
std::span<const SpaltennameRow> SpaltennameTabelle();

// Walks columns 1 to 52 of the description. A column's name, upper-cased by UpperStr (a-z and
// the umlauts, nothing trimmed), is looked up row by row; the first row that holds it sets the
// column's type and, when the column has no format yet, the row's format (a format the
// operator chose in the import assistant, or a reader gave, holds), points its slot at the column
// (a later column of the same slot wins, and any earlier value, from an override or a reader, is
// replaced) and gives the column its canonical name. Where two columns get one name, the one whose
// own name it is, or else the first, a field the QSL's own name marks (QSL_CALL, QSLDATUM) last,
// keeps the slot their rows give (logbook::NamensSpalte).
// Empty names and names that no row holds change nothing.
//
// A date row's type: a column that already has the dBase date type 'D' (a dBase table, the
// ADIF reader's dates, which hold YYYYMMDD) keeps it; any other recognised date column gets 'd',
// a date read by its format mask, because 'D' would read only YYYYMMDD or YYMMDD texts and a
// text file's "15.04.23" would print blank.
//
// A column whose name it changes keeps its field's own name beside it (KeepOwnName).
//
// True when at least one column was recognised.
bool MatchSpaltenname(logbook::TLogbuchDefRec &def);

// The field recognition gives a column of that name, as the name of a column of it: the row's
// canonical name, for a row without one the canonical name of a row of its slot ("EIGLOC" reads
// the own locator as "OGRIDSQUARE" does); a name no row holds is its own field. Compared without
// surrounding blanks and case, so that one field of a file whose line of names is written in
// another spelling is told as one ("Rufzeichen", " CALL" and "Call" read the call). `erkannt`
// receives whether a row holds the name.
std::string FeldDesNamens(std::string_view name, bool *erkannt = nullptr);

// The marks of the fields' own names live with the description (eigennamen.h).
using logbook::KeepOwnName;
using logbook::OwnNameMark;
using logbook::OwnNameMarkOf;

// The own name of the field column `column` reads, upper case: its name where it keeps its own
// (logbook::TraegtEigenenNamen), else the name of a recognition row that the mark names, the rows
// that give the column's name (the only names a column is given, at its first read or when a read
// again learns the field it reads); empty where none does.
std::string EigenerName(const logbook::TSpaltenDefRec &column);

} // namespace quivel::import
