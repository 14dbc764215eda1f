#pragma once

// Conditions on the fields of a QSO: the call begins with a prefix, the band is one of 20m and
// 40m, the date lies before 01.01.2003, the call is listed in a text file. A list of conditions
// selects the QSOs to print and decides whether an element of a label prints; it holds when
// every condition holds, and an empty list never holds.
//
// The QSO value is the field's trimmed text upper-cased by UpperStr (a-z and the German
// umlauts only); the condition value is upper-cased by UpperStr or by the full upper-casing of
// the character set, depending on the operator (see CheckBedingungenMit). Order comparisons are
// byte-wise. A value may list several entries separated by ','.

#include "logbook/records.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The operator of a condition, byte 0 of TBedingungRec.
enum TBedingungOp : uint8_t {
  boGleich = 0,           // equals (for the QSL fields 12 and 13: contains)
  boUngleich = 1,         // differs
  boKleiner = 2,          // sorts before
  boGroesser = 3,         // sorts after
  boLeer = 4,             // is empty
  boNichtLeer = 5,        // is not empty
  boEnthaelt = 6,         // contains
  boEnthaeltNicht = 7,    // does not contain
  boBeginntMit = 8,       // begins with
  boEndetMit = 9,         // ends with
  boAehnlich = 10,        // is similar (FuzzyMatch)
  boInDatei = 11,         // equals an entry of the text file named by the value
  boBeginntNichtMit = 12, // does not begin with
  boEndetNichtMit = 13,   // does not end with
  boNichtInDatei = 14,    // equals no entry of the text file
};

// The captions of the operators as the condition dialogs show them (Windows-1252).
std::string BedingungOpCaption(uint8_t op);

// What the condition dialogs say where a value is entered: that a value may list several
// entries.
inline constexpr const char *MehrereWerteHinweis = "(mehere Werte mit Komma trennen)";

// True for the operators that hold only when they hold for every entry of a list (1, 7, 12,
// 13, 14).
bool IsNegativeBedingungOp(uint8_t op);

// A text of only digits, ',' and '.' (at least one digit, at most one decimal mark, either
// character) as the sortable text "dddddddddd.dddddddddd" (FormatReal with
// "@@@@@@@@@@.@@@@@@@@@@"); every other text unchanged.
std::string NumberCompareText(std::string_view text);

// True for the empty text and a text of only '0', ',' and '.'.
bool IsZeroText(std::string_view text);

// The largest text file that an "in Datei" condition reads.
inline constexpr std::size_t MaxBedingungDateiBytes = 1024 * 1024;

// The entries of the text file of an "in Datei" condition joined into one value: each line,
// followed by ',' when it holds none; a trailing ',' removed. Empty when the file does not
// exist or holds nothing. A file that is not a regular file, is larger than
// MaxBedingungDateiBytes, cannot be read, or is named with a drive letter is not read (empty
// result), and the user is told why, once per file and reason. A '\' in the name is a
// directory separator.
std::string ReadBedingungDatei(const std::string &name);

// What the evaluator reads of the current QSO. The defaults of CheckBedingungen read the active
// logbook; tests give their own.
struct BedingungQuelle {
  // The kind of the active logbook (TLogbuchArt).
  uint8_t kind = 0;
  // The field's text as a placeholder with an empty mask shows it; isDate and day tell whether
  // it is a date and which.
  std::function<void(uint8_t mode, int field, uint16_t viewFlags, bool &isDate, int32_t &day,
                     std::string &text)>
      formatPlatzhalter;
  // The field's value as ReadLogFeld reads it (used for kind 9).
  std::function<std::string(uint8_t mode, int field, uint16_t viewFlags)> readLogFeld;
  // The caption of field n in proper case; empty for a field without caption (used for the
  // translation of kind-9 field indexes).
  std::function<std::string(int field)> feldName;
};

// Evaluates the list against the QSO that the source reads; the conditions are taken in list
// order and the first that does not hold ends with false. An empty list is false. With
// `translate` and a logbook of kind 9 a field index names the (index + 1)-th field that has a
// caption. The mode byte and the view flags go to the source's readers.
bool CheckBedingungenMit(const BedingungQuelle &quelle, uint8_t mode,
                         std::span<const TBedingungRec> list, uint16_t viewFlags, bool translate);

// The source that reads the current QSO of the active logbook: FormatPlatzhalter with an empty
// mask, ReadLogFeld, and the captions of GetFeldName in proper case.
BedingungQuelle AktiveBedingungQuelle();

// CheckBedingungenMit the active logbook's current QSO. The shapes of a label pass mode 2,
// view flags 2 and no translation; the QSO selection mode 2, view flags 1 and translation.
bool CheckBedingungen(uint8_t mode, std::span<const TBedingungRec> list, uint16_t viewFlags,
                      bool translate);

// ---- Program-wide state -------------------------------------------------------------------

struct BedingungenHooks {
  // Tells the user something (the message window's ShowHinweis). By default the record
  // store's notice hook.
  std::function<void(const std::string &text)> showHinweis;

  void reset();
};

BedingungenHooks &bedingungenHooks();

struct BedingungenState {
  // The files (with the reason) that the user has been told about, so a selection run over
  // many QSOs tells once.
  std::set<std::string> gemeldeteDateien;

  void reset() { gemeldeteDateien.clear(); }
};

inline BedingungenState Bedingungen;

} // namespace quivel::logbook
