#pragma once

// The own names of a logbook's columns. Column-name recognition gives a column it knows the
// canonical name of its row ("RUFZEICHEN" and "QSL_CALL" both become "CALL") and keeps the
// field's own name beside it as a mark (TSpaltenDefRec::OwnNameMark, a fingerprint of the name).
// Where two fields of a table get one name, the one whose own name it is (or else the first)
// bears it: the program's lookups by that name find it, and the lists that show the columns name
// the fields of another own name by it beside the recognised one, so the user can tell them
// apart.

#include "logbook/records.h"
#include "platform/hookregistry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The mark of a field's own name, as a column keeps it: a 32-bit FNV-1a of the name upper-cased
// by UpperStr (field names compare without regard to case, as dBase treats them), never 0.
uint32_t OwnNameMarkOf(std::string_view ownName);
// Keeps `ownName` as the column's field's own name.
void KeepOwnName(TSpaltenDefRec &column, std::string_view ownName);
// The mark the column keeps; 0 when it keeps none (its name is its field's own, or it was
// stored before columns kept one).
uint32_t OwnNameMark(const TSpaltenDefRec &column);

// Whether the column's name is its field's own: it keeps no mark, or the mark of its own name
// (a field "Call" that recognition named "CALL").
bool TraegtEigenenNamen(const TSpaltenDefRec &column);

// Whether the column reads a field whose own name marks it as the QSL's (the QSL manager's call
// "QSL_CALL", the QSL's date "QSLDATUM", "QSL_DATUM") under the name recognition gave it, that of
// the QSO's field ("CALL", "QSO_DATE").
bool NenntQslFeld(const TSpaltenDefRec &column);

// Of the columns 1..52 whose name `passt`, the one that bears the name: the one whose name is its
// field's own; where none is, the first, a QSL's field (NenntQslFeld) last, so that a QSLDATUM
// before DATUM does not give the QSO its date. Where several are (a description stored before
// columns kept their own names, a name a file holds twice), the first, or with `letzte` the last,
// as the lookups that took the last did before; 0 when none passes.
int NamensSpalte(const TLogbuchDefRec &def, const std::function<bool(std::string_view)> &passt,
                 bool letzte = false);

// Whether column c (1..52) shares its name (compared upper-cased) with another column.
bool TeiltNamen(const TLogbuchDefRec &def, int c);
// Of the columns that share column c's name (compared upper-cased), the one that bears it
// (NamensSpalte); c itself where no other column has its name.
int NamensTraeger(const TLogbuchDefRec &def, int c);

struct EigennamenHooks {
  // The own name of the field a column reads, upper case, known by its mark through the names
  // of column-name recognition; empty where it is not known. The program installs the import's
  // (EigenerName). Empty (the tests of the parts below the import): no own name is shown.
  platform::OptionalHook<std::string(const TSpaltenDefRec &column)> eigenerName;
  void reset() { *this = EigennamenHooks(); }
};
EigennamenHooks &eigennamenHooks();

} // namespace quivel::logbook
