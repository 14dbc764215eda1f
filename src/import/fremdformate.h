#pragma once

// The table of the binary record formats of other logging programs that the program can read
// (logbook kind 4): per program the bytes of the file header to skip, the columns of its
// record and the columns of the fields the field map needs. The table is filled once at start
// and never changes; its bytes are those of the 1853-byte entries the program has always kept.

#include "logbook/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quivel::import {

#pragma pack(push, 1)

// One known binary format (1853 bytes).
struct TFremdformatRec {
  logbook::ShortString<80> Programm;   // 0: program name, as in TLogbuchDefRec::Programm
  int32_t Kopf;                        // 81: bytes of the file header before the first record
  logbook::TSpaltenDefRec Spalten[52]; // 85: the record's columns
  // 1801: column numbers of call, mode, frequency, band, QSL received, DXCC prefix, DOK, IOTA,
  // date, start time, locator, QSL sent and name (0: none)
  int32_t Felder[13];
};

#pragma pack(pop)

static_assert(sizeof(TFremdformatRec) == 1853);
static_assert(offsetof(TFremdformatRec, Kopf) == 81);
static_assert(offsetof(TFremdformatRec, Spalten) == 85);
static_assert(offsetof(TFremdformatRec, Felder) == 1801);

inline constexpr std::size_t kFremdformatAnzahl = 5;

// The TLogFeld served by each of the 13 column numbers of an entry, in their order.
inline constexpr std::array<uint8_t, 13> kFremdformatFelder = {2,  16, 18, 17, 12, 3, 7,
                                                               10, 1,  28, 6,  13, 19};

// The five entries (9265 bytes): "QW", "SWISSLOG (DOS)", "WINLOG 2", "DXLOG 6.8",
// "SWISSLOG2 (DOS)". Filled by InitFremdformate.
extern std::array<TFremdformatRec, kFremdformatAnzahl> Fremdformate;

// Fills the table (again); the program runs it once at start, and the table also fills itself
// on first use through FindFremdformat.
void InitFremdformate();

// The number 1..5 of the entry whose name equals the given one exactly; 0 when none.
int FindFremdformat(std::string_view programm);

// The record size the reader uses for a program: "QW" 58, "SWISSLOG (DOS)" 128, "WINLOG 2" 28,
// "DXLOG 6.8" 49; 0 for every other name. "SWISSLOG2 (DOS)" has no known record size: its
// files are refused.
int FremdSatzGroesse(std::string_view programm);

} // namespace quivel::import
