#pragma once

// Keys of the sibling products' QSO and callbook files. The system adds and changes records of
// those files in place, and the record store then rebuilds every key of the record through
// these builders, so each key must be byte for byte the one the sibling programs build
// themselves: a different byte corrupts their index.
//
// Every builder takes the whole record as stored (bytes from the record's start, the record
// store's header included) and a key number, and returns the key string cut to the key's
// defined length. Fields are read with bounded accessors: a short or damaged record gives
// blanks and zeros, never a read outside it. Key numbers outside a file's range give "".

#include "logbook/callkeys.h"
#include "platform/realcodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

// Record sizes of the files.
inline constexpr size_t kSiblingQsoRecordSize = 293;      // KQSO2000, KEVAQSO9
inline constexpr size_t kVorex98QsoRecordSize = 721;      // KEVAQSO8
inline constexpr size_t kSiblingCallbookRecordSize = 333; // VRXCBUCH, JQCBUCH

// Key counts and lengths of the files, for their key definitions.
inline constexpr int kKqso2000KeyCount = 16;
inline constexpr int kKevaqso9KeyCount = 14;
inline constexpr int kKevaqso8KeyCount = 12;
inline constexpr int kSiblingCallbookKeyCount = 13;
// Length of key n (1-based); 0 for a number outside the file's keys.
int Kqso2000KeyLength(int key);
int Kevaqso9KeyLength(int key);
int Kevaqso8KeyLength(int key);
int SiblingCallbookKeyLength(int key, bool jqcbuch);
// True when key n of the file is unique (key 2 of the QSO files, key 1 of the callbooks).
bool SiblingKeyUnique(int key, bool callbook);

// The keys of KQSO2000 (VOREX2000 and ZENTRELLA), KEVAQSO9 (VOREX99) and KEVAQSO8 (VOREX98).
std::string Kqso2000Key(std::string_view record, int key);
std::string Kevaqso9Key(std::string_view record, int key);
std::string Kevaqso8Key(std::string_view record, int key);

// The keys of the callbook files VRXCBUCH (jqcbuch false) and JQCBUCH (jqcbuch true).
std::string SiblingCallbookKey(std::string_view record, int key, bool jqcbuch);

// The class digit of a mode in the older keys: '2' CW; '1' SSB and AM, and FM with the
// satellite flag; '3' RTTY, AMTOR, PACTOR, SSTV and PSK; '4' FM without the flag and SAT with
// it; '9' SAT without the flag, FAX, ATV and every other mode.
char ModeClassChar(std::string_view modeText, bool satellite);

// The band plan of the VOREX98 files (narrower than the current one: 160 m starts above
// 1.814 MHz, 80 m ends at 3.8, 40 m at 7.1, no 2190 m, 4 m, 1.2 cm or 6 mm); 0 outside.
// The overloads for a stored 6-byte real take the limits at that format's precision, so a
// stored 1.814 is no band and a stored 1.815 is 160 m.
double VorexBand(double frequencyMHz);
double VorexBand(const platform::Real48 &frequencyMHz);
// 'a' 160 m ... 'q' 3 cm by VorexBand; a blank when there is no band.
char VorexBandCode(double frequencyMHz);
char VorexBandCode(const platform::Real48 &frequencyMHz);

} // namespace quivel::logbook
