/*
 * Checks how a single value is written back into a stored record in four forms: a list of numbered
 * items, fixed-width columns, consecutive length-prefixed strings, and fields at fixed offsets of
 * the sibling layouts. The tests prepare raw bytes, store a value and compare the result byte for
 * byte. In the logbook rows the data begins at byte 23, and the forms of varying length keep their
 * data length at byte 8, which must follow each change. A refused value must leave the record as
 * it was, so those tests compare it with a copy taken before.
 */
#include "logbook/writefield.h"
#include "platform/realcodec.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quivel::logbook;

// Zero-filled, so a comparison reaching past the data also shows whether freed bytes were cleared.
std::vector<uint8_t> emptyRow() {
  return std::vector<uint8_t>(LogbuchRecSize, 0);
}

// The length counts the data from byte 23 on, without the 23 bytes before it.
int32_t storedLength(const std::vector<uint8_t> &row) {
  int32_t n = 0;
  std::memcpy(&n, row.data() + 8, 4);
  return n;
}

// Changes the number alone and moves no data, so a test can set a length that disagrees with the
// items.
void setStoredLength(std::vector<uint8_t> &row, int32_t n) {
  std::memcpy(row.data() + 8, &n, 4);
}

// The item list of a kind-9 row from (field, value) pairs.
std::vector<uint8_t> kind9Row(std::initializer_list<std::pair<uint8_t, std::string>> items) {
  std::vector<uint8_t> row = emptyRow();
  std::size_t pos = 23;
  for (const auto &[field, value] : items) {
    // An item's length byte counts itself and the field number: "QQ1AA" gives 7. A value may
    // therefore have at most 253 characters, or the byte would wrap.
    row[pos] = static_cast<uint8_t>(value.size() + 2);
    row[pos + 1] = field;
    std::memcpy(row.data() + pos + 2, value.data(), value.size());
    pos += value.size() + 2;
  }
  setStoredLength(row, static_cast<int32_t>(pos - 23));
  return row;
}

std::string bytesAt(const std::vector<uint8_t> &row, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(row.data() + at), n);
}

TEST(StoreKind9Item, ReplacesRemovesAndAppendsItems) {
  auto row = kind9Row({{2, "QQ1AA"}, {13, "J"}, {16, "CW"}});
  ASSERT_EQ(storedLength(row), 7 + 3 + 4);

  // Replaced in place, the items after it moved.
  EXPECT_EQ(StoreKind9Item(row.data(), 13, "NS"), ItemSchreiben::Geschrieben);
  // "NS" is one character longer than "J", so the length goes from 14 to 15 and the CW item moves
  // up by one byte.
  EXPECT_EQ(storedLength(row), 15);
  EXPECT_EQ(bytesAt(row, 23, 15), std::string("\x07\x02QQ1AA\x04\x0DNS\x04\x10"
                                              "CW",
                                              15));

  // Removed: the stored length shrinks by the item's length and the freed bytes are cleared.
  EXPECT_EQ(StoreKind9Item(row.data(), 2, ""), ItemSchreiben::Geschrieben);
  // The item of field 2 took 7 bytes: 15 - 7 = 8.
  EXPECT_EQ(storedLength(row), 8);
  EXPECT_EQ(bytesAt(row, 23, 15), std::string("\x04\x0DNS\x04\x10"
                                              "CW\0\0\0\0\0\0\0",
                                              15));

  // Appended at the end.
  EXPECT_EQ(StoreKind9Item(row.data(), 68, "123"), ItemSchreiben::Geschrieben);
  EXPECT_EQ(storedLength(row), 13);
  // The new item begins at 23 + 8 = 31, directly behind the old data; 0x44 is field 68.
  EXPECT_EQ(bytesAt(row, 31, 5), "\x05\x44"
                                 "123");
  EXPECT_EQ(Kind9ItemValue(row.data(), 68), "123");
  EXPECT_EQ(Kind9ItemValue(row.data(), 13), "NS");

  // An empty value for a field without item changes nothing.
  const auto before = row;
  EXPECT_EQ(StoreKind9Item(row.data(), 6, ""), ItemSchreiben::Unveraendert);
  EXPECT_EQ(row, before);
}

TEST(StoreKind9Item, DamagedAndFullListsStayUnchanged) {
  // An item reaching beyond the 8000 bytes: nothing changes.
  auto row = emptyRow();
  setStoredLength(row, 8000);
  // Fills the area with 3999 items of two bytes, each without a value, so that the search has to
  // walk up to the last two bytes.
  for (std::size_t pos = 0; pos < 7998; pos += 2) {
    row[23 + pos] = 2;
    row[24 + pos] = 1;
  }
  // The item claims 9 bytes where 2 are left. It carries the very field number being stored, and
  // must be reported as damaged rather than replaced.
  row[23 + 7998] = 9; // reaches beyond the data area
  row[23 + 7999] = 5;
  auto before = row;
  EXPECT_EQ(StoreKind9Item(row.data(), 5, "X"), ItemSchreiben::Beschaedigt);
  EXPECT_EQ(row, before);

  // A list that would outgrow 8000 bytes: refused, unchanged.
  row = emptyRow();
  for (std::size_t pos = 0; pos < 7998; pos += 2) {
    row[23 + pos] = 2;
    row[24 + pos] = 1;
  }
  setStoredLength(row, 7998);
  before = row;
  // The item for "S" needs 3 bytes: 7998 + 3 = 8001, one more than fits.
  EXPECT_EQ(StoreKind9Item(row.data(), 13, "S"), ItemSchreiben::ZuLang);
  EXPECT_EQ(row, before);
  // Removing a field that is absent needs no room, so a full list does not turn this into an
  // error.
  EXPECT_EQ(StoreKind9Item(row.data(), 13, ""), ItemSchreiben::Unveraendert);

  // An item of length 0 ends the search: the field counts as absent and a value is appended
  // after the stored length.
  row = kind9Row({{2, "QQ1AA"}});
  row[23 + 7] = 0;
  setStoredLength(row, 9);
  EXPECT_EQ(StoreKind9Item(row.data(), 13, "S"), ItemSchreiben::Geschrieben);
  EXPECT_EQ(storedLength(row), 12);
  // Appending goes by the stored length 9, not by the place of the zero at 7, so the new item
  // starts at 23 + 9.
  EXPECT_EQ(bytesAt(row, 23 + 9, 3), "\x03\x0DS");
}

TEST(StoreDbfSpalte, CutOrPaddedAtTheColumnsPlace) {
  TLogbuchDefRec def{};
  def.Spalten[0].Breite = 10; // CALL
  def.Spalten[1].Breite = 8;  // QSO_DATE, dBase date
  def.Spalten[1].Typ = 'D';
  def.Spalten[2].Breite = 3; // QSL_SENT
  auto row = emptyRow();
  // 22 bytes are one leading byte plus the widths 10 + 8 + 3. The leading byte is the deletion
  // mark that opens a dBase record, so column 1 starts at byte 24.
  std::memset(row.data() + 23, ' ', 22);
  EXPECT_TRUE(StoreDbfSpalte(def, row.data(), 3, "SJX;"));
  // Column 3 begins after 1 + 10 + 8 = 19 bytes, and its width of 3 cuts off the ';'.
  EXPECT_EQ(bytesAt(row, 23, 22), std::string(19, ' ') + "SJX");
  EXPECT_TRUE(StoreDbfSpalte(def, row.data(), 1, "QQ1AA"));
  EXPECT_TRUE(StoreDbfSpalte(def, row.data(), 2, "05.03.2026"));
  EXPECT_EQ(bytesAt(row, 23, 22), " QQ1AA     20260305SJX");
  // A date that does not parse leaves every byte as it was.
  const auto before = row;
  // Refused in turn: day and month without leading zeros, a day that does not exist, and a column
  // number past the last one, 52.
  EXPECT_FALSE(StoreDbfSpalte(def, row.data(), 2, "5.3.2026"));
  EXPECT_FALSE(StoreDbfSpalte(def, row.data(), 2, "31.02.2026"));
  EXPECT_FALSE(StoreDbfSpalte(def, row.data(), 53, "x"));
  EXPECT_EQ(row, before);
  // A column that would reach beyond the data area.
  def.Spalten[0].Breite = 255;
  for (int c = 1; c <= 31; ++c)
    def.Spalten[c].Breite = 255;
  // The 31 columns before it and the leading byte take 31 * 255 + 1 = 7906 bytes; another 255
  // would end at 8161, beyond the 8000 of the data area.
  EXPECT_FALSE(StoreDbfSpalte(def, row.data(), 32, "x"));
}

// ok false means that no value comes back at all, which differs from ok true with an empty stored
// text.
struct ConvertCase {
  char typ;
  uint8_t width;
  const char *format;
  const char *value;
  bool ok;
  const char *stored;
};

TEST(ConvertForColumn, ByTypeAndFormat) {
  // A 'D' column of width 6 drops the century. HH writes a blank for the hour's leading zero,
  // hh:mm drops the seconds. Input dates need a four-digit year even where the format stores two
  // digits. An empty date is accepted and stays empty.
  const ConvertCase cases[] = {
      {'D', 8, "", "05.03.2026", true, "20260305"},
      {'D', 6, "", "05.03.2026", true, "260305"},
      {'D', 8, "", "2026-03-05", false, ""},
      {'D', 8, "", "", true, ""},
      {'C', 10, "", "anything", true, "anything"},
      {'t', 4, "hhmm", "12:34", true, "1234"},
      {'T', 5, "HH:mm", "09:05", true, " 9:05"},
      {'T', 5, "hh:mm", "12:34:56", true, "12:34"},
      {'T', 5, "hh:mm", "1234", false, ""},
      {'T', 5, "hh:mm", "25:00", false, ""},
      {'T', 5, "mmss", "12:34", true, "12:34"}, // no hours in the format: unchanged
      {'d', 8, "dd/mm/yy", "05.03.2026", true, "05/03/26"},
      {'d', 8, "dd/mm/yy", "05.03.26", false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(1, c.typ) + " " + c.format + " " + c.value);
    TSpaltenDefRec col{};
    col.Typ = c.typ;
    col.Breite = c.width;
    col.Format = c.format;
    const auto r = ConvertForColumnDef(c.value, col);
    // ASSERT leaves the test on a mismatch, so the dereference below is not reached with an empty
    // result.
    ASSERT_EQ(r.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*r, c.stored);
    }
  }
}

TEST(StoreEingabeSpalte, StringsMoveAndTheLengthFollows) {
  TLogbuchDefRec def{};
  auto row = emptyRow();
  // Three strings of 6, 3 and 2 bytes, 11 in all. They carry no column numbers: a column is found
  // by counting strings from the start.
  const std::string data("\x05QQ1AA\x02"
                         "CW\x01J",
                         11);
  std::memcpy(row.data() + 23, data.data(), data.size());
  setStoredLength(row, 11);
  EXPECT_TRUE(StoreEingabeSpalte(def, row.data(), 2, "SSB"));
  EXPECT_EQ(storedLength(row), 12);
  EXPECT_EQ(bytesAt(row, 23, 13), std::string("\x05QQ1AA\x03SSB\x01J\0", 13));
  EXPECT_TRUE(StoreEingabeSpalte(def, row.data(), 1, ""));
  // An emptied column keeps its zero length byte, otherwise the later columns would move up by one
  // number. Five characters go: 12 - 5 = 7.
  EXPECT_EQ(storedLength(row), 7);
  EXPECT_EQ(bytesAt(row, 23, 13), std::string("\x00\x03SSB\x01J\0\0\0\0\0\0", 13));
  // A column after the stored strings: empty strings in between.
  EXPECT_TRUE(StoreEingabeSpalte(def, row.data(), 5, "X"));
  // Column 4 is added as a single zero byte and column 5 as two bytes: 7 + 1 + 2 = 10.
  EXPECT_EQ(storedLength(row), 10);
  EXPECT_EQ(bytesAt(row, 23, 10), std::string("\x00\x03SSB\x01J\x00\x01X", 10));
}

TEST(SiblingSpalten, LayoutsOffsetsAndStorageForms) {
  std::vector<uint8_t> rec(293, 0);
  const auto qslSent = SiblingSpalteOf("ZENTRELLA", 23);
  ASSERT_TRUE(qslSent.vorhanden);
  EXPECT_EQ(qslSent.offset, 168);
  EXPECT_TRUE(StoreSiblingSpalte(qslSent, rec.data(), rec.size(), "S"));
  // A one-character field has no length byte: the character sits at the offset itself, and an
  // empty value writes 0.
  EXPECT_EQ(rec[168], 'S');
  EXPECT_TRUE(StoreSiblingSpalte(qslSent, rec.data(), rec.size(), ""));
  EXPECT_EQ(rec[168], 0);

  // Texts: cut to the width; OEM in the older layouts, the call never.
  EXPECT_TRUE(StoreSiblingSpalte(SiblingSpalteOf("VOREX99", 8), rec.data(), rec.size(),
                                 "J\xFCrgen Maximilian Mustermann"));
  // The length byte 0x14 is the width of 20 characters. The umlaut changes from FC to its OEM code
  // 81, while ZENTRELLA below keeps FC for the same column.
  EXPECT_EQ(bytesAt(rec, 100, 21), "\x14J\x81rgen Maximilian Mu");
  EXPECT_TRUE(
      StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 8), rec.data(), rec.size(), "J\xFCrgen"));
  EXPECT_EQ(bytesAt(rec, 100, 8), std::string("\x06J\xFCrgen\0", 8));

  // Dates, times and frequencies.
  EXPECT_TRUE(
      StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 2), rec.data(), rec.size(), "05.03.2026"));
  int32_t day = 0;
  std::memcpy(&day, rec.data() + 40, 4);
  EXPECT_EQ(day, quivel::recordstore::DMYToDate(5, 3, 2026));
  EXPECT_TRUE(StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 3), rec.data(), rec.size(), "12:34"));
  int32_t secs = 0;
  std::memcpy(&secs, rec.data() + 44, 4);
  // Times are seconds since midnight: 43200 + 2040 = 45240.
  EXPECT_EQ(secs, 12 * 3600 + 34 * 60);
  EXPECT_TRUE(
      StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 4), rec.data(), rec.size(), "14,074"));
  // The input has a decimal comma. The expected value also passes through the six-byte real,
  // because 14.074 is rounded there and would not match the plain double.
  EXPECT_DOUBLE_EQ(quivel::platform::decodeReal48(rec.data() + 52),
                   quivel::platform::Real48::fromDouble(14.074).toDouble());

  // A date or time that does not parse changes no byte.
  const auto before = rec;
  EXPECT_FALSE(
      StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 2), rec.data(), rec.size(), "5.3.2026"));
  // An empty date is refused here, although ConvertForColumnDef accepts one for a 'D' column.
  EXPECT_FALSE(StoreSiblingSpalte(SiblingSpalteOf("ZENTRELLA", 2), rec.data(), rec.size(), ""));
  EXPECT_FALSE(StoreSiblingSpalte(SiblingSpalteOf("VOREX99", 11), rec.data(), rec.size(), "12h34"));
  EXPECT_EQ(rec, before);

  // Layout differences.
  EXPECT_EQ(SiblingSpalteOf("VOREX98", 23).offset, 216);
  // Column 18 depends on the layout: eight characters at 281 here, but offset 19 in VOREX99.
  EXPECT_EQ(SiblingSpalteOf("VOREX2000", 18).offset, 281);
  EXPECT_EQ(SiblingSpalteOf("VOREX2000", 18).laenge, 8);
  EXPECT_EQ(SiblingSpalteOf("VOREX99", 18).offset, 19);
  EXPECT_TRUE(SiblingSpalteOf("ZENTRELLA", 9).callbuch);
  EXPECT_FALSE(SiblingSpalteOf("ZENTRELLA", 9).oem);
  EXPECT_TRUE(SiblingSpalteOf("ZENTRELLA", 37).oem);
  EXPECT_FALSE(SiblingSpalteOf("VOREX98", 9).callbuch);
  EXPECT_FALSE(SiblingSpalteOf("VOREX99", 24).oem);
  EXPECT_TRUE(SiblingSpalteOf("VOREX98", 24).oem);
  // A column counts as absent when its layout lacks it, and also when the layout name is unknown,
  // as with "ZENTRELLA3".
  EXPECT_FALSE(SiblingSpalteOf("VOREX98", 37).vorhanden);
  EXPECT_FALSE(SiblingSpalteOf("VOREX99", 50).vorhanden);
  EXPECT_FALSE(SiblingSpalteOf("ZENTRELLA3", 1).vorhanden);

  // Column 25 of the oldest layout keeps the value from its third character on.
  std::vector<uint8_t> old(721, 0);
  // Offset 660 lies beyond the 293 bytes used above, hence a record of its own. The length byte
  // counts the shortened value: 3 for "1AA".
  EXPECT_TRUE(StoreSiblingSpalte(SiblingSpalteOf("VOREX98", 25), old.data(), old.size(), "QQ1AA"));
  EXPECT_EQ(bytesAt(old, 660, 4), "\x03"
                                  "1AA");
}

} // namespace
