/*
 * Reads and writes single values inside the raw bytes of a logbook description, at offsets taken
 * from the tables kFieldMap and kColumnOrders. A compile-time check ties the field map to the
 * record layouts, so the accessors trust a slot's offset and width without testing them. Callers
 * first look up a slot by field or offset, where nil is a possible answer, and then pass it to the
 * read or write functions. Column orders are addressed by position instead, and there each access
 * is bounds-checked.
 */
#include "logbook/logbuchdef.h"

#include <cstring>

namespace quivel::logbook {

namespace {

// The six runs of the field map as the record layout names them.
struct Run {
  std::size_t offset;
  std::size_t bytes;
  uint8_t width;
};

constexpr Run kRuns[] = {
    {offsetof(TLogbuchDefRec, FeldKarte1), sizeof(TLogbuchDefRec::FeldKarte1), 4},
    {offsetof(TLogbuchDefRec, FeldKarte2), sizeof(TLogbuchDefRec::FeldKarte2), 4},
    {offsetof(TLogbuchDefRec, FeldKarte3), sizeof(TLogbuchDefRec::FeldKarte3), 1},
    {offsetof(TLogbuchDefRec, FeldKarte4), sizeof(TLogbuchDefRec::FeldKarte4), 1},
    {offsetof(TLogbuchDefRec, FeldKarte5), sizeof(TLogbuchDefRec::FeldKarte5), 1},
    {offsetof(TLogbuchDefRec, FeldKarte6), sizeof(TLogbuchDefRec::FeldKarte6), 1},
};

// The table covers the six runs exactly, slot after slot, in the runs' widths; its overrides
// cover the KEVAIH record's override area exactly; no field has two slots.
constexpr bool tableMatchesLayout() {
  std::size_t slot = 0;
  for (const Run &run : kRuns)
    for (std::size_t at = run.offset; at < run.offset + run.bytes; at += run.width) {
      if (slot >= kFieldMap.size())
        return false;
      const FieldMapSlot &s = kFieldMap[slot++];
      if (s.offset != at || s.width != run.width)
        return false;
    }
  if (slot != kFieldMap.size())
    return false;
  // Overrides lie without gaps: from 41, four Longints reach 57 and 54 single bytes reach 111,
  // where Reserve2 must begin.
  std::size_t overrideAt = offsetof(TImportDefRec, FeldKarte1);
  for (const FieldMapSlot &s : kFieldMap) {
    if (s.overrideOffset != overrideAt)
      return false;
    overrideAt += s.overrideWidth;
  }
  if (overrideAt != offsetof(TImportDefRec, Reserve2))
    return false;
  // FieldMapSlotOf returns the first match, so a second slot for the same field could never be
  // reached through it.
  for (std::size_t i = 0; i < kFieldMap.size(); ++i)
    for (std::size_t j = i + 1; j < kFieldMap.size(); ++j)
      if (kFieldMap[i].feld == kFieldMap[j].feld)
        return false;
  return true;
}

static_assert(tableMatchesLayout(), "the field-map table must match the record layouts");
static_assert(kColumnOrders[2].continuation + 20 == offsetof(TLogbuchDefRec, FeldKarte6));

int32_t readAt(const void *base, std::size_t offset, uint8_t width) {
  const auto *bytes = static_cast<const uint8_t *>(base) + offset;
  if (width == 1)
    return bytes[0];
  // Copied bytewise because slots may be unaligned, such as the Longint at 2357.
  int32_t v = 0;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

} // namespace

const FieldMapSlot *FieldMapSlotOf(int feld) {
  // The shared slots of the derived letters and of the two start times.
  switch (feld) {
  // The table lists only 16, 17 and 28 of these pairs; without the mapping, 14, 15 and 44 would
  // find no slot.
  case 14:
    feld = 16;
    break;
  case 15:
    feld = 17;
    break;
  case 44:
    feld = 28;
    break;
  default:
    break;
  }
  for (const FieldMapSlot &s : kFieldMap)
    if (s.feld == feld)
      return &s;
  return nullptr;
}

const FieldMapSlot *FieldMapSlotAt(std::size_t offset) {
  for (const FieldMapSlot &s : kFieldMap)
    if (s.offset == offset)
      return &s;
  return nullptr;
}

int32_t ReadFieldMap(const TLogbuchDefRec &def, const FieldMapSlot &slot) {
  return readAt(&def, slot.offset, slot.width);
}

void WriteFieldMap(TLogbuchDefRec &def, const FieldMapSlot &slot, int32_t value) {
  auto *bytes = reinterpret_cast<uint8_t *>(&def) + slot.offset;
  // A byte slot must not get the four-byte copy, which would overwrite the three bytes after it;
  // 300 is stored as 44.
  if (slot.width == 1)
    bytes[0] = static_cast<uint8_t>(value);
  else
    std::memcpy(bytes, &value, sizeof value);
}

int32_t ReadFieldMapOverride(const TImportDefRec &known, const FieldMapSlot &slot) {
  return readAt(&known, slot.overrideOffset, slot.overrideWidth);
}

int ColumnOrderLength(const ColumnOrder &order) {
  return order.continuation != 0 ? 72 : 52;
}

bool HasColumnOrderPosition(const ColumnOrder &order, int pos) {
  return pos >= 1 && pos <= ColumnOrderLength(order);
}

namespace {

std::size_t positionOffset(const ColumnOrder &order, int pos) {
  // Position 52 is byte 2561 and position 53 jumps to 2975 in the continued order. The caller must
  // have checked the range.
  return pos <= 52 ? order.offset + static_cast<std::size_t>(pos - 1)
                   : order.continuation + static_cast<std::size_t>(pos - 53);
}

} // namespace

uint8_t ReadColumnOrder(const TLogbuchDefRec &def, const ColumnOrder &order, int pos) {
  if (!HasColumnOrderPosition(order, pos))
    return 0;
  return reinterpret_cast<const uint8_t *>(&def)[positionOffset(order, pos)];
}

void WriteColumnOrder(TLogbuchDefRec &def, const ColumnOrder &order, int pos, uint8_t feld) {
  // Without this check, position 53 of an order lacking a continuation would be written at the
  // start of the description.
  if (HasColumnOrderPosition(order, pos))
    reinterpret_cast<uint8_t *>(&def)[positionOffset(order, pos)] = feld;
}

} // namespace quivel::logbook
