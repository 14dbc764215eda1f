#pragma once

// Building the logbook description of a label (TLogbuchDefRec) when a logbook is read, the
// logbook kind that a program name implies, and the fixed field maps of the sibling products'
// databases.

#include "logbook/logbuchdef.h"
#include "logbook/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::import {

// What the description takes of the operator's logbook choice.
struct LogbookChoice {
  std::string Datei;            // full path of the logbook file
  std::string Programm;         // the program that wrote it (up to 30 characters); empty: unknown
  bool KeinLogprogramm = false; // the operator said it is no logging program's logbook
};

using Spaltentabelle = std::array<logbook::TSpaltenDefRec, 52>;

// Fills the description from scratch, in this order:
//   - all 3073 bytes 0;
//   - kind, the choice's file name, key counts 1 for both sets, separator, collapse flag
//      (0xFF / 0), first data line, qualifier, record size, the 52 columns as given, the program
//      name cut to 20 characters, every field-map slot from `slots` (in the order of
//      logbook::kFieldMap) and the "kein Logbuchprogramm" flag (0xFF / 0);
//   - the overrides of the known program: KEVAIH is searched by key 2 for the choice's program
//      name padded to 30; a Longint override above 0 and a byte override other than 0 replace
//      their slot. Nothing happens when KEVAIH cannot be opened or holds no such program; a
//      KEVAIH that was open before stays open;
//   - column-name recognition (MatchSpaltenname), whose result is returned.
bool BuildLogbuchDef(logbook::TLogbuchDefRec &def, uint8_t art, const LogbookChoice &choice,
                     const logbook::FieldMapValues &slots, const Spaltentabelle &spalten,
                     int16_t satzGroesse, char textzeichen, int32_t ersteZeile,
                     bool trennzeichenZusammen, char trennzeichen);

// Sets the kind that a program name implies, by these rules in order (exact, case-sensitive):
// a name beginning "VOREX" or equal to "ZENTRELLA" gives 5; "ZENTRELLA3" and "ZENTRELLA4" give
// 9; the foreign record formats ("QW", "SWISSLOG (DOS)", "WINLOG 2", "DXLOG 6.8",
// "SWISSLOG2 (DOS)") give 4; a kind of 6 (an own data file) stays; "ADIF" gives 7. True when
// one of these rules applied; for any other name the kind is left and the result is false.
bool LogbuchArtVonProgramm(uint8_t &art, std::string_view programm);

// The key counts and field map of the sibling products' databases, by the description's
// program name: key counts 12 ("VOREX98"), 14 ("VOREX99"), 30 ("ZENTRELLA3", "ZENTRELLA4"),
// else 16, for both sets; the fixed maps of the older databases ("VOREX98", and "VOREX99",
// "VOREX2000", "ZENTRELLA" alike); for "ZENTRELLA3"/"ZENTRELLA4" every slot holds its own
// field number but those of fields 73 and 74, which stay. Other slots stay as they are.
void SetDatenbankFeldmap(logbook::TLogbuchDefRec &def);

} // namespace quivel::import
