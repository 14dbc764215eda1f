#pragma once

// The journal of printed QSOs, the data file PRINTED. Every QSO that went to the printer or the
// mail client is entered here with its call, mode letter and band letter, so that the QSO
// selection can warn when a QSO of the same call, mode and band was printed before.
//
// The key fields of a QSO are read from the current QSO of the selection (set 2) or of the
// logbook (set 1) of the current label: the sibling products' QSO records straight from their
// record buffers, every other logbook through the field map of the label's logbook description.
// This unit has no widgets; the journal's grid adapters and its dialog are in printedf.h.

#include "logbook/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::output {

// The mode letters 'a' .. 'l' and their texts, in the order of the dialog's choice list.
inline constexpr std::array<const char *, 12> GedrucktModeTexts = {
    "CW", "SSB", "AM", "FM", "RTTY", "AMTOR", "PACTOR", "FAX", "ATV", "SSTV", "SAT", "PSK31"};

// The band letters 'a' .. 'q' and their texts, in the order of the dialog's choice list; the
// letter '0' stands for all bands.
inline constexpr std::array<const char *, 17> GedrucktBandTexts = {
    "160 m", "80 m", "40 m",  "30 m",  "20 m",  "17 m", "15 m", "12 m", "10 m",
    "6 m",   "2 m",  "70 cm", "23 cm", "13 cm", "9 cm", "6 cm", "3 cm"};

// The text of a mode letter; "" for any letter outside 'a' .. 'l'.
std::string GedrucktModeText(char mode);
// The text of a band letter; "all" for '0', "" for any letter outside 'a' .. 'q' (also 0).
std::string GedrucktBandText(char band);

// The journal fields of the current QSO of a set.
struct GedrucktFelder {
  std::string Call;      // at most 20 characters
  char Mode = 0;         // mode letter (GetModeCode)
  char Band = 0;         // band letter (GetBandCode); 0 when no frequency could be read
  int32_t QSODatum = -1; // day number; -1 when the date could not be read
  std::string Manager;   // QSL manager ("VOREX98", "VOREX99"), else ""
};

// Reads the journal fields of the current QSO of the selection (fromSelection) or the logbook.
// False when there is no current label, when a logbook of another program names no call or
// mode field or neither a frequency nor a band field, or when the sibling QSO file is not open.
// withManager: look the manager up (for "VOREX99" in the callbook VRXCBUCH).
bool ReadGedrucktFelder(bool fromSelection, bool withManager, GedrucktFelder &felder);

// Whether AddGedruckt makes entries for the current label's QSOs at all: its source is a logbook
// rather than a plain data file, and the journal's key fields are known (a sibling product's
// record, or a field map naming call, mode and a frequency or a band). An own data file's
// records, for one, journal nothing.
bool GedrucktEintragbar();

// Key 1 of the journal: the call padded to 20, the mode letter and the band letter.
std::string GedrucktKey1(const GedrucktFelder &felder);

// Whether the current QSO of the selection (true) or the logbook (false) already has a journal
// entry with the same call, mode letter and band letter. False when PRINTED cannot be opened
// or the QSO's key fields cannot be read.
bool IsQSOGedruckt(bool fromSelection);

// Adds a journal entry for the current QSO of the selection or the logbook, printed today (or on
// the day `gedruckt` names, where it is above 0). The same QSO printed twice gives two entries.
// Nothing when the label's source is a plain data file (KeinLogprogramm), when PRINTED cannot be
// opened or the key fields cannot be read.
void AddGedruckt(bool fromSelection, int32_t gedruckt = 0);

// The row of the journal's grid for an entry: " " + printed date + ";" + call (20) + ";" + QSO
// date + ";" + mode text + ";" + band text + ";" + manager (20) + ";" + remark; dates as
// "dd.mm.yyyy".
std::string GedrucktRowText(const logbook::TGedrucktRec &rec);
// The column titles of the journal's grid.
std::string GedrucktTitles();

} // namespace quivel::output
