// The readers of the record layouts of other programs, on records built byte by byte.

#include "logbook/fields.h"
#include "logbook/foreignreaders.h"
#include "logbook/formatting.h"
#include "logbook/packed_decoders.h"
#include "logbook/platzhalter.h"
#include "logbook/qslmanager.h"
#include "logbook/rowfields.h"
#include "logbook_fixture.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::logbook {
namespace {

using testing::putLong;
using testing::putReal48;
using testing::putStr;
using testing::putWord;

struct Row {
  std::unique_ptr<TLogbuchRec> rec = std::make_unique<TLogbuchRec>();
  TLogbuchDefRec def{};
  explicit Row(const char *program) {
    std::memset(static_cast<void *>(rec.get()), 0, sizeof(TLogbuchRec));
    def.Art = laBinaer;
    def.Programm = program;
  }
  uint8_t *raw() { return rec->Daten; }
  std::string read(int32_t n, const std::string &mask = "") {
    bool isDate = false;
    int32_t day = -7;
    std::string text = "unset";
    ReadFremdFeld(def, rec.get(), n, mask, isDate, day, text);
    lastIsDate = isDate;
    lastDay = day;
    return text;
  }
  bool lastIsDate = false;
  int32_t lastDay = 0;
};

TEST(ReadFremdFeldTest, QwColumnsAtTheirOffsets) {
  Row r("QW");
  putLong(r.raw(), 0, 4711);
  r.raw()[4] = 7;
  putLong(r.raw(), 5, 20240315);
  putWord(r.raw(), 9, 1234);
  putStr(r.raw(), 13, "QQ1XYZ");
  putWord(r.raw(), 26, 599);
  putReal48(r.raw(), 31, 14.205);
  r.raw()[37] = 2;
  putLong(r.raw(), 42, -12);

  EXPECT_EQ(r.read(1), "  4711");
  EXPECT_EQ(r.read(2), "  7");
  EXPECT_EQ(r.read(3), "15.03.2024");
  EXPECT_TRUE(r.lastIsDate);
  EXPECT_EQ(r.lastDay, recordstore::DMYToDate(15, 3, 2024));
  EXPECT_EQ(r.read(4), "12:34");
  EXPECT_FALSE(r.lastIsDate);
  EXPECT_EQ(r.read(6), "QQ1XYZ");
  EXPECT_EQ(r.read(7), "       599");
  // The frequency right-aligned in twelve places with three decimals.
  EXPECT_EQ(r.read(10), "      14.205");
  EXPECT_EQ(r.read(11), "  2");
  EXPECT_EQ(r.read(13), "   -12");
  EXPECT_EQ(r.read(14), "");
  EXPECT_EQ(r.read(0), "");
}

TEST(ReadFremdFeldTest, SwisslogWinlogAndDxlogEdgeCases) {
  Row s("SWISSLOG (DOS)");
  putStr(s.raw(), 0, "QQ2AB");
  std::memcpy(s.raw() + 85, "QSL ", 4);
  s.raw()[76] = 'Y';
  putStr(s.raw(), 89, "nice qso");
  EXPECT_EQ(s.read(1), "QQ2AB");
  EXPECT_EQ(s.read(14), "QSL "); // four characters as one text, the blank kept
  EXPECT_EQ(s.read(11), "Y");
  EXPECT_EQ(s.read(12), "");
  EXPECT_EQ(s.read(15), "nice qso");

  Row w("WINLOG 2");
  putLong(w.raw(), 0, 0x12345678);
  putStr(w.raw(), 4, "QQ3CD");
  w.raw()[18] = 14;
  EXPECT_EQ(w.read(1), ""); // always empty
  EXPECT_EQ(w.read(2), "QQ3CD");
  EXPECT_EQ(w.read(4), " 14");
  EXPECT_FALSE(w.lastIsDate);

  Row d("DXLOG 6.8");
  std::memcpy(d.raw() + 7, "QQ4EF\0\0\0\0\0\0\0\0", 13);
  d.raw()[23] = 0x25; // mode code 5, QSL letter of the high four bits
  EXPECT_EQ(d.read(4), "QQ4EF");
  EXPECT_EQ(d.read(6), FormatTextBasic(DecodeDxlogMode(0x25), ""));
  EXPECT_EQ(d.read(7), "S");
  EXPECT_EQ(d.read(12), "");

  Row u("UNKNOWN");
  EXPECT_EQ(u.read(1), "");
}

TEST(ReadFremdFeldTest, OemUmlautsAreConvertedAndDamagedLengthsStayInside) {
  Row r("QW");
  putStr(r.raw(), 13, std::string("M\x81LLER", 6)); // OEM u-umlaut
  EXPECT_EQ(r.read(6), std::string("M\xFCLLER"));
  // A length byte that claims more than the 58 bytes of the layout reads what is there.
  r.raw()[13] = 255;
  EXPECT_LE(r.read(6).size(), 44u);
  // A record that is not there reads as empty.
  bool isDate = false;
  int32_t day = 0;
  std::string text = "x";
  ReadFremdFeld(r.def, nullptr, 6, "", isDate, day, text);
  EXPECT_EQ(text, "");
}

TEST(ReadVorexFeldTest, SiblingColumnsOfTheOlderRecords) {
  std::vector<uint8_t> v98(721), v99(293);
  putStr(v98.data(), 8, "QQ5GH");
  putLong(v98.data(), 51, recordstore::DMYToDate(1, 2, 1999));
  putLong(v98.data(), 55, 3723);
  v98[217] = 'J';
  putStr(v98.data(), 255, "DL");
  putStr(v99.data(), 4, "QQ6IJ");
  putReal48(v99.data(), 52, 14.074);
  putStr(v99.data(), 196, " 230 ");

  struct Case {
    bool vorex98;
    int n;
    std::string expected;
    bool isDate;
  };
  const Case cases[] = {
      {true, 1, "QQ5GH", false},      {true, 2, "01.02.1999", true}, {true, 3, "01:02", false},
      {true, 4, "          ", false}, // a frequency of 0 gives ten blanks
      {true, 22, "J", false},         {true, 23, "", false},         {true, 24, "DL", false},
      {true, 25, "", false},          {false, 1, "QQ6IJ", false},    {false, 4, "   14,074", false},
      {false, 24, " 230 ", false}, // as stored, no mask
      {false, 0, "", false},
  };
  for (const Case &c : cases) {
    bool isDate = false;
    int32_t day = -5;
    std::string text;
    if (c.vorex98)
      ReadVorex98Feld(v98.data(), c.n, "", isDate, day, text);
    else
      ReadVorex99Feld(v99.data(), c.n, "", isDate, day, 1, text);
    EXPECT_EQ(text, c.expected) << (c.vorex98 ? "VOREX98 " : "VOREX99 ") << c.n;
    EXPECT_EQ(isDate, c.isDate) << c.n;
    if (c.isDate)
      EXPECT_EQ(day, recordstore::DMYToDate(1, 2, 1999));
    else
      EXPECT_EQ(day, -5);
  }
}

TEST(ExtractQSLViaTest, TheWordAfterVia) {
  const std::pair<const char *, const char *> cases[] = {
      {"via QQ9AB direct", "QQ9AB "}, // cut after the first blank, which stays
      {"VIA QQ9AB", "QQ9AB"},
      {"  via   QQ9AB  ", "QQ9AB"},
      {"QQ1AA VIA QQ2BB via QQ3CC", "QQ3CC"}, // the small form is searched first
      {"Via QQ9AB", ""},                      // a capital V with small letters is not found
      {"direct only", ""},
      {"", ""},
      {"obviate", "te"}, // also inside another word
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(ExtractQSLViaText(text), expected) << text;
}

TEST(RowFieldsTest, SeparatedFieldsAndInputFormFieldsStayInside) {
  EXPECT_EQ(SeparatedField("A;B;", ';', 1).value_or("?"), "A");
  EXPECT_EQ(SeparatedField("A;B;", ';', 2).value_or("?"), "B");
  EXPECT_EQ(SeparatedField("A;B;", ';', 3).value_or("?"), "");
  EXPECT_FALSE(SeparatedField("A;B;", ';', 4).has_value());
  EXPECT_EQ(SeparatedField("ABC", ';', 1).value_or("?"), "ABC");

  auto rec = std::make_unique<TLogbuchRec>();
  std::memset(static_cast<void *>(rec.get()), 0xFF, sizeof(TLogbuchRec));
  const RowBytes row = RowRecord(rec.get());
  // Fields of 255 characters: field 31 ends at data byte 7936, field 32 would run past 8000.
  EXPECT_EQ(EingabeSpalte(row, 31).value_or("?").size(), 255u);
  EXPECT_FALSE(EingabeSpalte(row, 32).has_value());
  EXPECT_FALSE(EingabeSpalte(row, 52).has_value());
  EXPECT_FALSE(EingabeSpalte(RowBytes(), 1).has_value());
}

} // namespace
} // namespace quivel::logbook

namespace quivel::logbook {
namespace {

// The item walk of a kind-9 record, given as a record override: it stops at an item of length
// 0 or 1 and at an item that reaches past the stored length or the data area.
TEST(ItemWalkTest, ItemsOfTheNewerSiblingLogbook) {
  FillFeldDefTable(0);
  TLogbuchDefRec def{};
  def.Art = laZentrellaLogbuch;
  def.Programm = "ZENTRELLA4";
  auto rec = std::make_unique<TLogbuchRec>();
  auto read = [&](const std::string &items, int32_t stored, int32_t n) {
    std::memset(static_cast<void *>(rec.get()), 0, sizeof(TLogbuchRec));
    std::memcpy(rec->Daten, items.data(), std::min(items.size(), sizeof(rec->Daten)));
    rec->TextLaenge = stored;
    bool isDate = false;
    int32_t day = -1;
    return FormatPlatzhalterOf(def, n, "", 1, isDate, day, rec.get());
  };
  const std::string two = testing::item(2, "QQ1AA") + testing::item(19, "Hans");
  const int32_t len = static_cast<int32_t>(two.size());
  EXPECT_EQ(read(two, len, 2), "QQ1AA");
  EXPECT_EQ(read(two, len, 19), "Hans");
  EXPECT_EQ(read(two, len, 20), "");        // no item carries it
  EXPECT_EQ(read(two, len - 1, 19), "");    // the item reaches past the stored length
  EXPECT_EQ(read(two, 0, 2), "");           // a stored length of 0
  EXPECT_EQ(read(two, 100000, 19), "Hans"); // a stored length beyond the data area
  EXPECT_EQ(read(std::string("\x01\x02", 2) + two, len + 2, 2), ""); // a length of 1 ends the walk
  EXPECT_EQ(read(std::string("\x00", 1) + two, len + 1, 2), "");     // so does 0
  // Items up to the end of the data area: the last one ends at position 8000, which no item may.
  std::string full;
  for (int i = 0; i < 31; ++i)
    full += testing::item(29, std::string(253, 'r'));
  full += testing::item(2, std::string(45, 'c')) + testing::item(19, std::string(46, 'n'));
  ASSERT_EQ(full.size(), 8000u);
  EXPECT_EQ(read(full, 8000, 2).size(), 45u);
  EXPECT_EQ(read(full, 8000, 19), "");
}

} // namespace
} // namespace quivel::logbook

namespace quivel::logbook {
namespace {

// The DOS letter map belongs to the sources of the DOS era: a dBase table whose header names no
// code page, and the sibling logbook. A dBase table that names one is read in it; every other
// kind is in the program's character set already, and a letter such as "á" (225, the DOS "ß")
// stays what it is.
TEST(PlatzhalterLettersTest, OnlyDosSourcesAreMapped) {
  FillFeldDefTable(0);
  const std::string ansi = "Tom\xe1\x9a M\xe1laga \x84Q\x93 \xf8\xdf\xe9\xf1\x9e";
  const std::string oem = "M\x94ller"; // DOS "Möller"
  auto rec = std::make_unique<TLogbuchRec>();
  auto read = [&](const TLogbuchDefRec &def, const std::string &data, int n) {
    std::memset(static_cast<void *>(rec.get()), 0, sizeof(TLogbuchRec));
    std::memcpy(rec->Daten, data.data(), data.size());
    rec->TextLaenge = static_cast<int32_t>(data.size());
    bool isDate = false;
    int32_t day = -1;
    return FormatPlatzhalterOf(def, n, "", 1, isDate, day, rec.get());
  };
  auto shortStr = [](const std::string &s) { return std::string(1, char(s.size())) + s; };

  // dBase: the language byte of the header names the code page the letters are converted from,
  // a letter the program's character set lacks as "?"; a table that names none (0), or a code
  // page that is not converted (Kamenicky, 0x68), is read through the DOS map.
  struct Sprache {
    uint8_t byte;
    std::string gespeichert, gelesen;
  };
  const Sprache sprachen[] = {
      {0x00, oem, "M\xf6ller"},
      {0x68, oem, "M\xf6ller"},
      {0x01, oem + " \xa0\x82\xa4\xe0", "M\xf6ller \xe1\xe9\xf1?"},    // cp437: á é ñ α
      {0x02, oem + " \xa0\x82\x9b\xa2", "M\xf6ller \xe1\xe9\xf8\xf3"}, // cp850: á é ø ó
      {0x64, "\xe6imi\x86 \xa6\xa7", "\x8aimi? \x8e\x9e"},             // cp852: Š ć Ž ž
      {0x03, ansi, ansi},
      {0x57, ansi, ansi},
      {0x58, ansi, ansi},
      {0xC8,
       "L\xf5rinc \xa3\xf3"
       "d\x9f \x8a\x9a",
       "L?rinc ?\xf3"
       "d? \x8a\x9a"},                                       // cp1250
      {0xC9, "\xc8\xe2\xe0\xed \xab", "???? \xab"},          // cp1251
      {0x04, "Jos\x8e Mu\x96oz \xde", "Jos\xe9 Mu\xf1oz ?"}, // Macintosh Roman
  };
  for (const Sprache &s : sprachen) {
    SCOPED_TRACE(int{s.byte});
    TLogbuchDefRec dbf{};
    dbf.Art = laDBase;
    dbf.DbfSprache = s.byte;
    TSpaltenDefRec c = dbf.Spalten[0];
    c.Typ = 'C';
    c.Breite = 30;
    dbf.Spalten[0] = c;
    auto column = [](const std::string &v) { return " " + v + std::string(30 - v.size(), ' '); };
    EXPECT_EQ(read(dbf, column(s.gespeichert), 1), s.gelesen);
  }

  // Text files, ADIF and own data files keep their letters.
  TLogbuchDefRec text{};
  text.Art = laTextGetrennt;
  text.Trennzeichen = ';';
  EXPECT_EQ(read(text, shortStr("QQ1A;" + ansi), 2), ansi);
  TLogbuchDefRec adif{};
  adif.Art = laAdif;
  adif.Trennzeichen = '\x01';
  EXPECT_EQ(read(adif, "QQ1A\x01" + ansi, 2), ansi);
  TLogbuchDefRec eigene{};
  eigene.Art = laEingabeDatei;
  EXPECT_EQ(read(eigene, shortStr("QQ1A") + shortStr(ansi), 2), ansi);

  // The sibling logbook is of the DOS era.
  TLogbuchDefRec neun{};
  neun.Art = laZentrellaLogbuch;
  neun.Programm = "ZENTRELLA4";
  const std::string item = testing::item(19, oem);
  EXPECT_EQ(read(neun, item, 19), "M\xf6ller");
}

} // namespace
} // namespace quivel::logbook
