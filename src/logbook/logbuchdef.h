#pragma once

// The field map and the stored column orders of a logbook description (TLogbuchDefRec).
//
// The field map says, for 58 QSO fields, where the field is found in the logbook: for the
// kinds with columns (1, 2, 3, 4, 7) the column number 1..52, for kind 5 the field number of
// the sibling database's record, for kind 9 the TLogFeld itself; 0 means the logbook has no
// such field. Its slots lie in six runs spread over the block, because the block grew over the
// years: the first eleven slots are Longints (offsets 2357..2372 and 2482..2509), the other 47
// single bytes. The list of known programs (KEVAIH) carries one override per slot in the same
// order, contiguous from offset 41 of its record: Longints for the first four slots, a byte for
// each of the others.
//
// kFieldMap below is the one description of those slots. Reading a field (FeldKarteSpalte),
// writing it, the KEVAIH overrides, column-name recognition and the sibling databases' fixed
// maps all go through it.

#include "logbook/records.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quivel::logbook {

// One slot of the field map.
struct FieldMapSlot {
  uint16_t offset;        // in TLogbuchDefRec
  uint8_t width;          // 4: Longint, 1: byte
  uint8_t feld;           // the TLogFeld whose column the slot holds
  uint8_t overrideOffset; // of its override in the KEVAIH record (TImportDefRec)
  uint8_t overrideWidth;  // 4: Longint, 1: byte
};

inline constexpr std::size_t kFieldMapSlots = 58;

// The slots in the order of their offsets (which is also the order of the KEVAIH overrides).
inline constexpr std::array<FieldMapSlot, kFieldMapSlots> kFieldMap = {{
    {2357, 4, 2, 41, 4},   {2361, 4, 16, 45, 4},  {2365, 4, 18, 49, 4},  {2369, 4, 17, 53, 4},
    {2482, 4, 12, 57, 1},  {2486, 4, 3, 58, 1},   {2490, 4, 7, 59, 1},   {2494, 4, 10, 60, 1},
    {2498, 4, 6, 61, 1},   {2502, 4, 1, 62, 1},   {2506, 4, 28, 63, 1},  {2562, 1, 4, 64, 1},
    {2563, 1, 5, 65, 1},   {2564, 1, 8, 66, 1},   {2565, 1, 9, 67, 1},   {2566, 1, 11, 68, 1},
    {2567, 1, 13, 69, 1},  {2782, 1, 21, 70, 1},  {2783, 1, 19, 71, 1},  {2784, 1, 20, 72, 1},
    {2941, 1, 30, 73, 1},  {2942, 1, 31, 74, 1},  {2943, 1, 35, 75, 1},  {2944, 1, 36, 76, 1},
    {2945, 1, 37, 77, 1},  {2946, 1, 41, 78, 1},  {2947, 1, 40, 79, 1},  {2948, 1, 59, 80, 1},
    {2949, 1, 29, 81, 1},  {2950, 1, 48, 82, 1},  {2951, 1, 45, 83, 1},  {2952, 1, 42, 84, 1},
    {2953, 1, 34, 85, 1},  {2954, 1, 33, 86, 1},  {2955, 1, 32, 87, 1},  {2956, 1, 38, 88, 1},
    {2957, 1, 60, 89, 1},  {2958, 1, 61, 90, 1},  {2959, 1, 62, 91, 1},  {2960, 1, 63, 92, 1},
    {2961, 1, 64, 93, 1},  {2962, 1, 65, 94, 1},  {2963, 1, 69, 95, 1},  {2964, 1, 51, 96, 1},
    {2965, 1, 52, 97, 1},  {2966, 1, 53, 98, 1},  {2967, 1, 54, 99, 1},  {2968, 1, 55, 100, 1},
    {2969, 1, 56, 101, 1}, {2970, 1, 25, 102, 1}, {2971, 1, 24, 103, 1}, {2972, 1, 26, 104, 1},
    {2973, 1, 23, 105, 1}, {2974, 1, 27, 106, 1}, {2995, 1, 66, 107, 1}, {2996, 1, 57, 108, 1},
    {2997, 1, 73, 109, 1}, {2998, 1, 74, 110, 1},
}};

// Values for every slot, in the order of kFieldMap.
using FieldMapValues = std::array<int32_t, kFieldMapSlots>;

// The slot that holds field f. Fields 14 and 16 share one slot (the mode), so do 15 and 17
// (the band) and 28 and 44 (the start time). Nil for a field without a slot.
const FieldMapSlot *FieldMapSlotOf(int feld);
// The slot at an offset of the description; nil when no slot begins there.
const FieldMapSlot *FieldMapSlotAt(std::size_t offset);

// The value of a slot (a byte slot reads 0..255).
int32_t ReadFieldMap(const TLogbuchDefRec &def, const FieldMapSlot &slot);
// Stores a value in a slot; a byte slot keeps the value's low byte.
void WriteFieldMap(TLogbuchDefRec &def, const FieldMapSlot &slot, int32_t value);
// The KEVAIH override of a slot (a byte override reads 0..255).
int32_t ReadFieldMapOverride(const TImportDefRec &known, const FieldMapSlot &slot);

// ---- Column orders -----------------------------------------------------------------------------
// The list windows store, per view flag, the order in which they show fields: a list of field
// numbers, the first byte 0 meaning "the kind's default order". Seven such lists exist; the one
// for view-flag bit 2 holds 72 positions, 52 at 2510 and 20 more at 2975.

struct ColumnOrder {
  uint16_t viewBits;     // the view-flag bits that choose it
  uint16_t offset;       // positions 1..52
  uint16_t continuation; // positions 53..72 (0: none)
};

inline constexpr std::array<ColumnOrder, 7> kColumnOrders = {{
    {0x0011, offsetof(TLogbuchDefRec, SpaltenFolge1), 0},
    {0x0002, offsetof(TLogbuchDefRec, SpaltenFolge2), 0},
    {0x0004, offsetof(TLogbuchDefRec, SpaltenFolge4),
     offsetof(TLogbuchDefRec, SpaltenFolge4Fortsetzung)},
    {0x0020, offsetof(TLogbuchDefRec, SpaltenFolge20), 0},
    {0x0100, offsetof(TLogbuchDefRec, SpaltenFolge100), 0},
    {0x0200, offsetof(TLogbuchDefRec, SpaltenFolge200), 0},
    {0x0400, offsetof(TLogbuchDefRec, SpaltenFolge400), 0},
}};

// The number of positions of an order: 72 for the continued one, else 52.
int ColumnOrderLength(const ColumnOrder &order);
// True when pos is one of the order's positions.
bool HasColumnOrderPosition(const ColumnOrder &order, int pos);
// The field stored at a position (1-based); 0 outside the order.
uint8_t ReadColumnOrder(const TLogbuchDefRec &def, const ColumnOrder &order, int pos);
// Stores the field at a position; nothing outside the order.
void WriteColumnOrder(TLogbuchDefRec &def, const ColumnOrder &order, int pos, uint8_t feld);

} // namespace quivel::logbook
