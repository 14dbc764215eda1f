#pragma once

// QSO field numbers and field descriptions. Every part of the program names a field of a QSO
// by its TLogFeld number, whatever logbook the QSO comes from; this unit gives the captions of
// fields and columns for each logbook kind, the table that describes the fields of the sibling
// product's newer logbooks (kind 9), and the field shown at each list position.

#include "logbook/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The field numbers 1 to 74 and the copy number 100. 39 and 43 are unused; 73 and 74 exist only
// in the field map of the logbook description.
enum TLogFeld : uint8_t {
  lfQsoDate = 1,        // QSO date
  lfCall = 2,           // callsign of the other station
  lfDxccPfx = 3,        // DXCC prefix of the other station
  lfCqz = 4,            // CQ zone
  lfCont = 5,           // continent
  lfGridsquare = 6,     // locator of the other station
  lfDok = 7,            // DOK / area 1
  lfState = 8,          // US state
  lfCnty = 9,           // US county
  lfIota = 10,          // IOTA number
  lfWae = 11,           // WAE
  lfQslRcvd = 12,       // QSL received
  lfQslSent = 13,       // QSL sent
  lfModeAlt = 14,       // mode code letter (derived from the mode)
  lfBandAlt = 15,       // band code letter (derived from the band)
  lfMode = 16,          // mode
  lfBand = 17,          // band
  lfFreq = 18,          // frequency
  lfName = 19,          // name of the other operator
  lfQth = 20,           // QTH of the other station
  lfItuz = 21,          // ITU zone
  lfFestDxcc = 22,      // fixed DXCC mark (internal)
  lfExCall = 23,        // former call
  lfDig = 24,           // DIG
  lfAgcw = 25,          // AGCW
  lfMf = 26,            // MF
  lfCallComment = 27,   // call remark
  lfTimeOnAlt = 28,     // start time hh:mm
  lfComment = 29,       // remark
  lfRstSent = 30,       // RST sent
  lfRstRcvd = 31,       // RST received
  lfTxPwr = 32,         // own power
  lfOwnAnt = 33,        // own antenna
  lfOwnTrx = 34,        // own station
  lfSatName = 35,       // satellite
  lfQslVia = 36,        // QSL via
  lfTimeOff = 37,       // end time
  lfSpecial = 38,       // special
  lfBandRx = 40,        // receive band
  lfFreqRx = 41,        // receive frequency
  lfOwnGridsquare = 42, // own locator
  lfTimeOn = 44,        // start time hh:mm:ss (UTC)
  lfWkd = 45,           // call of the second QSO partner (SWL)
  lfLogCheck = 46,      // log check mark (internal)
  lfSelektiert = 47,    // selection mark (internal)
  lfRstWkd = 48,        // RST of the second QSO partner (SWL)
  lfLocPref = 49,       // locator prefix (internal)
  lfCnty2 = 50,         // county, second field
  lfM1 = 51,            // M1
  lfM2 = 52,            // M2
  lfM3 = 53,            // M3
  lfM4 = 54,            // M4
  lfM5 = 55,            // M5
  lfM6 = 56,            // M6
  lfCallNotiz = 57,     // call note
  lfCN = 58,            // call-note marker
  lfNummer = 59,        // QSO number
  lfL1 = 60,            // L1
  lfL2 = 61,            // L2
  lfL3 = 62,            // L3
  lfL4 = 63,            // L4
  lfL5 = 64,            // L5
  lfL6 = 65,            // L6
  lfLogNotiz = 66,      // log note
  lfLN = 67,            // log-note marker
  lfKm = 68,            // distance in km
  lfLdkGebiet2 = 69,    // LDK / area 2
  lfEingereicht = 70,   // endorsed
  lfBestaetigt = 71,    // confirmed
  lfGesperrt = 72,      // not confirmed (locked)
  lfKopie = 100,        // copy number of the label (pseudo-field)
};

#pragma pack(push, 1)

// One field of the kind-9 logbook (120 bytes).
struct TFeldDefRec {
  uint8_t InUse;               // 0: 1 = entry in use, 0 = reserved
  uint8_t KeyLen;              // 1: key length in that logbook's index; 0 = no key
  uint8_t DisplayWidth;        // 2
  ShortString<15> ShortName;   // 3: column title
  ShortString<42> LongCaption; // 19: description shown to the user
  uint8_t LogFeld;             // 62: the field's TLogFeld (0 for reserved entries)
  uint8_t Flag1;               // 63
  uint8_t ValueLen;            // 64: longest value (255 = free text)
  uint8_t Flag2;               // 65
  uint8_t InternalUse;         // 66: 1 = kept by the program for itself; no caption
  uint8_t Rest[53];            // 67: zero
};

#pragma pack(pop)

static_assert(sizeof(TFeldDefRec) == 120);
static_assert(offsetof(TFeldDefRec, ShortName) == 3);
static_assert(offsetof(TFeldDefRec, LongCaption) == 19);
static_assert(offsetof(TFeldDefRec, LogFeld) == 62);
static_assert(offsetof(TFeldDefRec, ValueLen) == 64);
static_assert(offsetof(TFeldDefRec, InternalUse) == 66);

inline constexpr size_t kFeldDefCount = 50;
using TFeldDefTable = std::array<TFeldDefRec, kFeldDefCount>;
static_assert(sizeof(TFeldDefTable) == 6000);

// The field descriptions of the kind-9 logbook; filled once at start by FillFeldDefTable and
// only read afterwards (zero until then).
inline TFeldDefTable FeldDefTable{};

// Fills FeldDefTable: n = 0 all 50 entries, n = 1 .. 50 entry n alone. Bytes of an entry that
// the description does not name keep what they hold.
void FillFeldDefTable(uint8_t n);

// The key number of the field in the kind-9 logbook: keys 1 to 4 are fixed, then each entry
// with a key length owns the next key in table order. 0 when no keyed entry holds the field.
uint8_t FindFeldDefKey(int field, const TFeldDefTable &table);

// The two configurable area captions: of field 7 (DOK, area 1) and field 69 (area 2).
inline std::string DokCaption = "DOK";
inline std::string LdkCaption = "LDK/Gebiet2";

// The main window's mode (0 normal, 1 a mode without extra-column captions, 2 server mode);
// the main window keeps it current.
inline uint8_t HauptWinModus = 0;

// Options of GetFeldName.
struct FeldNameOptions {
  bool dotPadding = false;   // pad a shorter caption with '.' to the field's width
  bool properCase = false;   // else turn the caption into proper case
  bool adifTags = false;     // kind 9: the ADIF tags
  bool withLogCheck = false; // field 46 has a caption
  bool withMarkers = false;  // fields 58 and 67 have captions
};

// The caption of an input form's element: the form named by the logbook's program name, the
// element of number n. Empty when the form or the element does not exist.
using InputFormCaptionFunc = std::function<std::string(std::string_view formName, int element)>;

// The caption of field or column n of a logbook (kind and program name from the description);
// the result passes last through the OEM-to-ANSI umlaut conversion. n = 100 gives "QV_Kopie".
std::string GetFeldNameOf(const TLogbuchDefRec &logbook, int n, const FeldNameOptions &options,
                          const InputFormCaptionFunc &inputFormCaption);

// The caption of extra list column n of a logbook; empty while HauptWinModus is 1.
std::string GetZusatzFeldNameOf(const TLogbuchDefRec &logbook, int n,
                                const InputFormCaptionFunc &inputFormCaption);

// The name a list shows for column n (1..52) of a logbook of columns: the column's name (a dBase
// header's in the code page the header names), and where recognition gave it a name another
// column has too (TeiltNamen, eigennamen.h), its field's own name beside it where that is
// another ("CALL (QSL_CALL)" beside "CALL"), so the two can be told apart.
std::string SpaltenAnzeigeName(const TLogbuchDefRec &logbook, int n);

// The field or column shown at list position pos under the view flags: the stored column
// orders of the logbook description, else the default orders of kinds 5 and 9; pos itself when
// neither gives one. 0 ends a list.
int GetSpaltenFeldOf(const TLogbuchDefRec &logbook, int pos, uint16_t viewFlags);

// ---- The current label's logbook -------------------------------------------------------------
// The routines below read the logbook description of the current label (AktLabel) at every
// call; the mode byte has no effect. While no label is loaded they answer as for an empty
// description (GetFeldName still gives "QV_Kopie" for 100; GetSpaltenFeld gives pos).

// The caption of element n of the input form whose name, padded to 30, is formName30: the form
// found in QVINPUT by key 2, the element in QVINPUTS by key 2 (form number and n). Empty when
// either file is closed or nothing is found.
std::string InputFormElementCaption(std::string_view formName30, int element);

std::string GetFeldName(uint8_t mode, int n, bool dotPadding, bool properCase, bool adifTags,
                        bool withLogCheck, bool withMarkers);
std::string GetZusatzFeldName(uint8_t mode, int n);
int GetSpaltenFeld(uint8_t mode, int pos, uint16_t viewFlags);

} // namespace quivel::logbook
