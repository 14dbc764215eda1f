/*
 * Checks the index keys built from QSO and callbook records of several related layouts, byte for
 * byte. Each test starts from a record whose values are placed at absolute offsets, changes single
 * fields where a case needs it, and compares the key built from the raw bytes with the expected
 * text. The key builders are also held against their length functions, because both must agree on
 * the padding of every part. The band and mode classifications that supply single characters of
 * the keys are tested on their own as well.
 */
#include "logbook/siblingkeys.h"
#include "platform/realcodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace quivel::logbook;

// A zero-filled record that the setters overwrite in place. Each setter returns the builder
// itself, so calls chain, and a later call for the same offset wins; the cases use this to vary a
// base record.
struct RecordBuilder {
  std::string bytes;
  explicit RecordBuilder(size_t size) : bytes(size, '\0') {}
  // Bytes behind a shorter new text stay: "CW" over "SSB" leaves the old B after it, so a reader
  // must go by the length byte. The text has to fit before the end of the record, or the string
  // would grow.
  RecordBuilder &str(size_t offset, const std::string &s) {
    bytes[offset] = static_cast<char>(s.size());
    bytes.replace(offset + 1, s.size(), s);
    return *this;
  }
  RecordBuilder &ch(size_t offset, char c) {
    bytes[offset] = c;
    return *this;
  }
  // Stores the low byte first. The cast to unsigned keeps the shifts well defined for negative
  // values too.
  RecordBuilder &i32(size_t offset, int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  RecordBuilder &real48(size_t offset, double v) {
    const auto r = quivel::platform::real48Bytes(v);
    std::memcpy(&bytes[offset], r.data(), 6);
    return *this;
  }
};

// 15 March 2005 is day 147996 (00 02 42 1C); 12:34:56 is second 45296 (00 00 B0 F0).
const std::string kDate("\x00\x02\x42\x1C", 4);
// Keys hold numbers with the high byte first, the reverse of what i32 writes into the record, so
// that comparing bytes orders by time. The explicit lengths are needed because the literals begin
// with a zero byte, where a plain C string would end.
const std::string kDateTime("\x00\x02\x42\x1C\x00\x00\xB0\xF0", 8);

// Similar fields get different values so that a key shows which one it read: "B01" at 19 against
// "B01X" at 281.
RecordBuilder siblingQso() {
  RecordBuilder r(kSiblingQsoRecordSize);
  r.str(4, "qq2ab/p")
      .str(19, "B01")
      .str(26, "JO62QM")
      .i32(40, 147996)
      .i32(44, 45296)
      .real48(52, 14.2)
      .str(64, "K1")
      .str(71, "SSB")
      .ch(169, 'Y')
      .str(196, "DL")
      .str(203, "14")
      .str(209, "28")
      .str(255, "NY")
      .str(258, "ABC")
      .str(265, "EU-001")
      .ch(272, 'X')
      .str(281, "B01X");
  return r;
}

TEST(SiblingQsoKeys, Kqso2000ByteForByte) {
  const std::string rec = siblingQso().bytes;
  // Texts are padded with blanks to a fixed width. In "be", b is the letter of SSB and e that of
  // the band of 14.2. Key 2 takes the call in upper case without "/p", key 14 as stored. Keys 12
  // and 13 differ in the order of band and class: "Je1" against "J1e".
  const std::string expected[16] = {
      kDateTime,
      "QQ2AB         " + kDateTime,
      "B01X    be" + kDateTime,
      "DL    be" + kDateTime,
      "X",
      "EU-001be" + kDateTime,
      "NYbe",
      "JO62QMbe",
      "ABC   be",
      "14be",
      "28be",
      "DL    Je1" + kDate,
      "DL    J1e" + kDate,
      "qq2ab/p       " + kDate,
      "B01X    Je1" + kDate,
      "K1    be",
  };
  for (int key = 1; key <= kKqso2000KeyCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Kqso2000Key(rec, key), expected[key - 1]);
    EXPECT_EQ(static_cast<int>(expected[key - 1].size()), Kqso2000KeyLength(key));
  }
  // Keys count from 1; a number outside the range gives an empty key.
  EXPECT_EQ(Kqso2000Key(rec, 0), "");
  EXPECT_EQ(Kqso2000Key(rec, 17), "");
}

TEST(SiblingQsoKeys, Kevaqso9SharesAllButKeyThree) {
  const std::string rec = siblingQso().bytes;
  // Key 3 comes from the six-character field at 19 here, plus mode and band: 6 + 2 = 8 bytes.
  // Kqso2000 takes the eight characters at 281 and adds date and time, 18 bytes.
  EXPECT_EQ(Kevaqso9Key(rec, 3), "B01   be");
  EXPECT_EQ(Kevaqso9KeyLength(3), 8);
  for (int key = 1; key <= kKevaqso9KeyCount; ++key) {
    SCOPED_TRACE(key);
    if (key != 3) {
      EXPECT_EQ(Kevaqso9Key(rec, key), Kqso2000Key(rec, key));
    }
    EXPECT_EQ(static_cast<int>(Kevaqso9Key(rec, key).size()), Kevaqso9KeyLength(key));
  }
  EXPECT_EQ(Kevaqso9Key(rec, 15), "");
  EXPECT_TRUE(SiblingKeyUnique(2, false));
  EXPECT_FALSE(SiblingKeyUnique(1, false));
}

// 'Y' (yes) and 'J' (ja) are the same QSL mark in the keys.
TEST(SiblingQsoKeys, QslYesAndJaGiveTheSameKeys) {
  // ch returns a reference into a temporary; auto makes a copy of it, whereas a stored reference
  // would dangle.
  auto yes = siblingQso();
  auto ja = siblingQso().ch(169, 'J');
  auto no = siblingQso().ch(169, 'N');
  // These are the keys that contain the QSL mark. The comparison with 'N' shows that the mark is
  // not simply ignored.
  for (int key : {12, 13, 15}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Kqso2000Key(yes.bytes, key), Kqso2000Key(ja.bytes, key));
    EXPECT_NE(Kqso2000Key(yes.bytes, key), Kqso2000Key(no.bytes, key));
  }
}

TEST(SiblingQsoKeys, ModeAndBandLettersAndClasses) {
  struct Case {
    const char *mode;
    double freq;
    const char *key8;  // locator + mode + band
    const char *key15; // DOK + QSL + band + class (no satellite) + date
    const char *key12; // DXCC + QSL + band + class (satellite) + date
  };
  // FM on 145.5 gives mode d and band k, with class 4 in key 15 but 1 in key 12, which counts
  // satellites. 70.2 has no band letter and leaves a blank. Modes are matched by case: "ssb" gets
  // a blank and class 9.
  const Case cases[] = {
      {"CW", 7.01, "JO62QMac", "B01X    Jc2", "DL    Jc2"},
      {"FM", 145.5, "JO62QMdk", "B01X    Jk4", "DL    Jk1"},
      {"SAT", 435.0, "JO62QMkl", "B01X    Jl9", "DL    Jl4"},
      {"PSK31", 14.07, "JO62QMle", "B01X    Je3", "DL    Je3"},
      {"FAX", 70.2, "JO62QMh ", "B01X    J 9", "DL    J 9"},
      {"ssb", 1.9, "JO62QM a", "B01X    Ja9", "DL    Ja9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string rec = siblingQso().str(71, c.mode).real48(52, c.freq).bytes;
    EXPECT_EQ(Kqso2000Key(rec, 8), c.key8);
    EXPECT_EQ(Kqso2000Key(rec, 15), std::string(c.key15) + kDate);
    EXPECT_EQ(Kqso2000Key(rec, 12), std::string(c.key12) + kDate);
  }
}

TEST(SiblingQsoKeys, DamagedAndShortRecordsStayInside) {
  // A length byte beyond the field's room reads no more than the field holds.
  auto r = siblingQso();
  r.bytes[196] = static_cast<char>(200);
  // The country part stays six wide: 6 + 2 + 8 = 16 bytes.
  EXPECT_EQ(Kqso2000Key(r.bytes, 4).size(), 16u);
  // A record cut short reads blanks and zeros where it ends.
  const std::string cut = siblingQso().bytes.substr(0, 30);
  EXPECT_EQ(Kqso2000Key(cut, 1), std::string(8, '\0'));
  // The cut leaves the locator's length byte at 26 and three characters, 27 to 29; the other
  // three, the mode and the band become blanks.
  EXPECT_EQ(Kqso2000Key(cut, 8), "JO6     ");
  EXPECT_EQ(Kqso2000Key("", 3), std::string("        ") + "  " + std::string(8, '\0'));
}

// The older layout has its own offsets, for example the date at 51 instead of 40. The value at 703
// is the number 1, not the digit.
RecordBuilder vorex98Qso() {
  RecordBuilder r(kVorex98QsoRecordSize);
  r.str(8, "sv1ab/a")
      .str(23, "KM18")
      .str(37, "Z12")
      .i32(51, 147996)
      .i32(55, 45296)
      .real48(63, 3.75)
      .str(82, "RTTY")
      .ch(216, 'S')
      .str(255, "SV")
      .str(262, "20")
      .str(330, "28")
      .str(686, "AB")
      .str(689, "XY")
      .str(696, "EU-049")
      .ch(703, 1);
  return r;
}

TEST(SiblingQsoKeys, Kevaqso8ByteForByte) {
  const std::string rec = vorex98Qso().bytes;
  // Unlike Kqso2000, key 2 keeps the suffix of the call and changes just its case. The letters
  // "eb" stand for RTTY and the band of 3.75.
  const std::string expected[12] = {
      kDateTime,
      "SV1AB/A       " + kDateTime,
      "KM18  eb",
      "Z12   eb",
      "SV    eb" + kDateTime,
      "20eb",
      "28eb",
      "1",
      "S",
      "EU-049eb" + kDateTime,
      "ABeb",
      "XY    eb",
  };
  for (int key = 1; key <= kKevaqso8KeyCount; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Kevaqso8Key(rec, key), expected[key - 1]);
    EXPECT_EQ(static_cast<int>(expected[key - 1].size()), Kevaqso8KeyLength(key));
  }
  // Key 8 turns the number 1 into the character '1'; 2 gives a blank, so being nonzero is not
  // enough.
  EXPECT_EQ(Kevaqso8Key(vorex98Qso().ch(703, 2).bytes, 8), " ");
  // Only the short mode list: PSK31 has no letter here.
  EXPECT_EQ(Kevaqso8Key(vorex98Qso().str(82, "PSK31").bytes, 3), "KM18   b");
}

TEST(VorexBand, NarrowerBandPlan) {
  struct Case {
    double freq;
    double band;
    char code;
  };
  // Band limits belong to the band: 1.815 and 2.0 count as 160, while 1.814 gives 0 and a blank.
  const Case cases[] = {{1.814, 0, ' '},   {1.815, 160, 'a'}, {2.0, 160, 'a'},    {3.8, 80, 'b'},
                        {3.81, 0, ' '},    {7.1, 40, 'c'},    {7.15, 0, ' '},     {14.2, 20, 'e'},
                        {28.5, 10, 'i'},   {50.1, 6, 'j'},    {70.2, 0, ' '},     {145.0, 2, 'k'},
                        {432.0, 0.7, 'l'}, {1296, 0.23, 'm'}, {10368, 0.03, 'q'}, {24048, 0, ' '},
                        {0.137, 0, ' '}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.freq);
    EXPECT_EQ(VorexBand(c.freq), c.band);
    EXPECT_EQ(VorexBandCode(c.freq), c.code);
  }
  // The band limit is also seen through a stored frequency.
  EXPECT_EQ(Kevaqso8Key(vorex98Qso().real48(63, 1.814).bytes, 3), "KM18  e ");
  // 1.815 has no exact binary form and the six-byte real rounds it more coarsely than a double,
  // yet it must still count as inside the band.
  EXPECT_EQ(Kevaqso8Key(vorex98Qso().real48(63, 1.815).bytes, 3), "KM18  ea");
}

TEST(ModeClassChar, ByModeLetterAndSatelliteFlag) {
  struct Case {
    const char *mode;
    char withSat;
    char withoutSat;
  };
  // The flag matters for FM and SAT alone: FM is 1 with it and 4 without, SAT 4 and 9. Unlisted
  // and empty modes fall into class 9.
  const Case cases[] = {{"CW", '2', '2'},     {"SSB", '1', '1'},  {"AM", '1', '1'},
                        {"FM", '1', '4'},     {"RTTY", '3', '3'}, {"AMTOR", '3', '3'},
                        {"PACTOR", '3', '3'}, {"SSTV", '3', '3'}, {"PSK31", '3', '3'},
                        {"SAT", '4', '9'},    {"FAX", '9', '9'},  {"ATV", '9', '9'},
                        {"PKT", '9', '9'},    {"", '9', '9'}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(ModeClassChar(c.mode, true), c.withSat);
    EXPECT_EQ(ModeClassChar(c.mode, false), c.withoutSat);
  }
}

RecordBuilder callbookRecord() {
  RecordBuilder r(kSiblingCallbookRecordSize);
  r.str(4, "QQ2ABCDEFGH")
      .str(22, "F12")
      .str(29, "JO62QM")
      .str(36, "DL")
      .str(43, "Mustermann")
      .str(96, "Berlin")
      .str(107, "7")
      .str(233, "A1")
      .str(244, "A2")
      .str(255, "A3")
      .str(266, "A4")
      .str(277, "A5")
      .str(288, "A6")
      .str(299, "B01");
  return r;
}

TEST(SiblingCallbookKeys, ByteForByte) {
  const std::string rec = callbookRecord().bytes;
  // The call has eleven characters and is cut to ten. The "7" is right-aligned in four places, so
  // that it sorts before a two-digit number. Key 7 is left empty here because it depends on the
  // flag.
  const std::string common[13] = {
      "QQ2ABCDEFG", "JO62QM", "F12   ", "Berlin    ", "Mustermann          ",
      "   7",       "",       "A1    ", "A2    ",     "A3    ",
      "A4    ",     "A5    ", "A6    "};
  for (int key = 1; key <= kSiblingCallbookKeyCount; ++key) {
    if (key == 7)
      continue;
    SCOPED_TRACE(key);
    EXPECT_EQ(SiblingCallbookKey(rec, key, false), common[key - 1]);
    EXPECT_EQ(SiblingCallbookKey(rec, key, true), common[key - 1]);
    EXPECT_EQ(static_cast<int>(common[key - 1].size()), SiblingCallbookKeyLength(key, false));
  }
  // The flag picks the first part of key 7: six characters from 36, or eight from 299. With the
  // ten of the call that makes 16 or 18 bytes.
  EXPECT_EQ(SiblingCallbookKey(rec, 7, false), "DL    QQ2ABCDEFG");
  EXPECT_EQ(SiblingCallbookKey(rec, 7, true), "B01     QQ2ABCDEFG");
  EXPECT_EQ(SiblingCallbookKeyLength(7, false), 16);
  EXPECT_EQ(SiblingCallbookKeyLength(7, true), 18);
  EXPECT_EQ(SiblingCallbookKey(rec, 14, true), "");
  // With true key 1 is the unique one; the QSO records, asked with false, have key 2 instead.
  EXPECT_TRUE(SiblingKeyUnique(1, true));
  EXPECT_FALSE(SiblingKeyUnique(2, true));
}

} // namespace
