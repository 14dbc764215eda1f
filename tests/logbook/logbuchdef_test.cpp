// The field-map slots of the logbook description and its stored column orders.

#include "logbook/fields.h"
#include "logbook/logbuchdef.h"
#include "logbook/logfeld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace quivel::logbook {
namespace {

// A value for slot i that no other slot shares and whose bytes all differ from 0.
int32_t distinctValue(std::size_t i, uint8_t width) {
  // With i from 0, a byte slot gets 101 upward and still fits its byte for up to 155 slots; slot
  // 53, for example, gets 154. In a four-byte value only the lowest byte varies, so slot 3 gets
  // 0x01020304.
  const auto n = static_cast<int32_t>(i + 1);
  return width == 4 ? 0x01020300 + n : 100 + n;
}

const uint8_t *bytesOf(const void *p) {
  return static_cast<const uint8_t *>(p);
}

TEST(FieldMap, DistinctValuesLandAtTheirOffsetsInTheirWidthsAndReadBack) {
  TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  for (std::size_t i = 0; i < kFieldMap.size(); ++i)
    WriteFieldMap(def, kFieldMap[i], distinctValue(i, kFieldMap[i].width));

  // Only the slots' bytes were written, each slot in its own width, little-endian.
  std::set<std::size_t> written;
  // This pass starts only after all slots are written, so a write that ran into another slot's
  // bytes shows up here as a wrong value.
  for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
    const FieldMapSlot &s = kFieldMap[i];
    SCOPED_TRACE(s.offset);
    const int32_t v = distinctValue(i, s.width);
    for (std::size_t b = 0; b < s.width; ++b) {
      // Slot 0 of width 4 holds 0x01020301, so its bytes must be 01, 03, 02, 01 from the lowest
      // offset upward.
      EXPECT_EQ(bytesOf(&def)[s.offset + b], static_cast<uint8_t>(v >> (8 * b)));
      EXPECT_TRUE(written.insert(s.offset + b).second) << "two slots share a byte";
    }
    EXPECT_EQ(ReadFieldMap(def, s), v);
    // ReadFieldMap takes the slot itself, FeldKarteSpalte a field number; s.feld ties the two ways
    // of reading together.
    EXPECT_EQ(FeldKarteSpalte(def, s.feld), v);
  }
  // This relies on the memset above: a byte that no slot claims must still be 0, and since no
  // written byte is 0, a stray write cannot hide.
  for (std::size_t at = 0; at < sizeof def; ++at) {
    if (written.count(at) == 0) {
      ASSERT_EQ(bytesOf(&def)[at], 0) << "byte " << at << " outside the field map";
    }
  }
  // Eleven slots of four bytes and 47 of one byte make 91 distinct offsets.
  EXPECT_EQ(written.size(), 11u * 4 + 47u);

  // The record layout's own names agree with the table.
  EXPECT_EQ(FeldKarteSpalte(def, lfCall), int32_t{def.FeldKarte1[0]});
  // The braces make an int32_t copy, so the macro's reference parameters bind to a temporary and
  // not to a member of the record.
  EXPECT_EQ(FeldKarteSpalte(def, lfQsoDate), int32_t{def.FeldKarte2[5]});
  EXPECT_EQ(FeldKarteSpalte(def, lfCqz), int32_t{def.FeldKarte3[0]});
  EXPECT_EQ(FeldKarteSpalte(def, lfQth), int32_t{def.FeldKarte4[2]});
  EXPECT_EQ(FeldKarteSpalte(def, lfRstSent), int32_t{def.FeldKarte5[0]});
  EXPECT_EQ(FeldKarteSpalte(def, lfCallComment), int32_t{def.FeldKarte5[33]});
  EXPECT_EQ(FeldKarteSpalte(def, 74), int32_t{def.FeldKarte6[3]});

  // The shared slots.
  EXPECT_EQ(FeldKarteSpalte(def, lfModeAlt), FeldKarteSpalte(def, lfMode));
  EXPECT_EQ(FeldKarteSpalte(def, lfBandAlt), FeldKarteSpalte(def, lfBand));
  EXPECT_EQ(FeldKarteSpalte(def, lfTimeOn), FeldKarteSpalte(def, lfTimeOnAlt));
  // Comparing the pointers shows that both field numbers lead to the same table entry, not merely
  // to equal values.
  EXPECT_EQ(FieldMapSlotOf(lfModeAlt), FieldMapSlotOf(lfMode));
  EXPECT_NE(FieldMapSlotOf(lfMode), FieldMapSlotOf(lfBand));

  // Fields without a slot.
  for (int f : {0, 22, 39, 43, 46, 47, 49, 50, 58, 67, 68, 70, 71, 72, 75, 100}) {
    // A field without a slot reads as 0, which no slot holds here, because distinctValue never
    // returns 0.
    EXPECT_EQ(FieldMapSlotOf(f), nullptr) << f;
    EXPECT_EQ(FeldKarteSpalte(def, f), 0) << f;
  }
}

TEST(FieldMap, ByteSlotsKeepTheLowByteAndOverridesFollowTheSlotOrder) {
  TLogbuchDefRec def{};
  // 0x1FF needs nine bits. The byte slot keeps 0xFF, and the lost ninth bit must not turn up in
  // FeldKarte5[1].
  WriteFieldMap(def, *FieldMapSlotOf(lfRstSent), 0x1FF);
  // The byte comes back as 255, not as -1, so byte slots are read unsigned, while the four-byte
  // slot below keeps its sign.
  EXPECT_EQ(FeldKarteSpalte(def, lfRstSent), 0xFF);
  EXPECT_EQ(def.FeldKarte5[1], 0) << "the next slot is untouched";
  WriteFieldMap(def, *FieldMapSlotOf(lfCall), -5);
  EXPECT_EQ(FeldKarteSpalte(def, lfCall), -5);

  TImportDefRec known{};
  std::memset(static_cast<void *>(&known), 0, sizeof known);
  for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
    const FieldMapSlot &s = kFieldMap[i];
    // The value follows overrideWidth, not width, because a slot's place and size in TImportDefRec
    // are described separately from those in TLogbuchDefRec.
    const int32_t v = distinctValue(i, s.overrideWidth);
    if (s.overrideWidth == 4)
      std::memcpy(reinterpret_cast<uint8_t *>(&known) + s.overrideOffset, &v, 4);
    else
      reinterpret_cast<uint8_t *>(&known)[s.overrideOffset] = static_cast<uint8_t>(v);
  }
  // The named runs of the KEVAIH record: Longints of the first four slots, then bytes.
  EXPECT_EQ(int32_t{known.FeldKarte1[3]}, distinctValue(3, 4));
  EXPECT_EQ(known.FeldKarte2[0], distinctValue(4, 1));
  EXPECT_EQ(known.FeldKarte5Letztes, distinctValue(53, 1));
  EXPECT_EQ(known.FeldKarte6[3], distinctValue(57, 1));
  // lfQsoDate is slot 9 of the table, so its byte in this record holds 110.
  EXPECT_EQ(ReadFieldMapOverride(known, *FieldMapSlotOf(lfQsoDate)), distinctValue(9, 1));
  EXPECT_EQ(ReadFieldMapOverride(known, *FieldMapSlotOf(lfBand)), distinctValue(3, 4));
}

// Each position of an order stores its own number. Positions count from 1 and array indexes from
// 0, so index 51 must hold 52, and a shifted or overlapping order shows up as a wrong number.
TEST(ColumnOrders, EachOrderHasItsNamedPlaceAndTheThirdRunsOnAt2975) {
  TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  for (const ColumnOrder &order : kColumnOrders)
    for (int pos = 1; pos <= ColumnOrderLength(order); ++pos)
      WriteColumnOrder(def, order, pos, static_cast<uint8_t>(pos));
  EXPECT_EQ(def.SpaltenFolge1[51], 52);
  EXPECT_EQ(def.SpaltenFolge2[0], 1);
  EXPECT_EQ(def.SpaltenFolge4[51], 52);
  // The third order has 72 positions: the first 52 fill SpaltenFolge4, and 53 to 72 continue at
  // indexes 0 to 19 here.
  EXPECT_EQ(def.SpaltenFolge4Fortsetzung[0], 53);
  EXPECT_EQ(def.SpaltenFolge4Fortsetzung[19], 72);
  EXPECT_EQ(def.SpaltenFolge20[10], 11);
  EXPECT_EQ(def.SpaltenFolge100[1], 2);
  EXPECT_EQ(def.SpaltenFolge200[2], 3);
  EXPECT_EQ(def.SpaltenFolge400[3], 4);
  // Nothing spilled into the neighbours.
  EXPECT_EQ(def.SuchFeld, 0);
  EXPECT_EQ(int32_t{def.FeldKarte2[0]}, 0);
  EXPECT_EQ(def.FeldKarte3[0], 0);
  EXPECT_EQ(def.FeldKarte5[0], 0);
  EXPECT_EQ(def.FeldKarte6[0], 0);

  const ColumnOrder &third = kColumnOrders[2];
  EXPECT_EQ(ReadColumnOrder(def, third, 72), 72);
  // Position 73 is one past the end; reading outside an order gives 0, as does position 0 below.
  EXPECT_EQ(ReadColumnOrder(def, third, 73), 0);
  EXPECT_EQ(ReadColumnOrder(def, kColumnOrders[0], 53), 0);
  EXPECT_EQ(ReadColumnOrder(def, kColumnOrders[0], 0), 0);
  WriteColumnOrder(def, kColumnOrders[0], 53, 9); // outside: nothing
  // This is still the 1 stored by the loop, not the 9 of the rejected write.
  EXPECT_EQ(def.SpaltenFolge2[0], 1);
}

} // namespace
} // namespace quivel::logbook
