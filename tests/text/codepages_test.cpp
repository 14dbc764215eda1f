#include "text/codepages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quivel::text;

// Each language byte names its code page; the text converts into Windows-1252 with every letter
// that set lacks as "?", and those letters are handed back in order.
TEST(DbfCodepages, TextsConvertFromTheCodePageTheLanguageByteNames) {
  struct Fall {
    uint8_t sprache;
    int nummer;
    std::string gespeichert, gelesen;
    std::u32string fehlend;
  };
  const Fall faelle[] = {
      {0x01, 437, "M\x94ller \xa0\x82\xa4\xe1\xe0", "M\xf6ller \xe1\xe9\xf1\xdf?", U"\u03b1"},
      {0x1B, 437, "\x8e\x99\x9a", "\xc4\xd6\xdc", U""},
      {0x02, 850, "\xa0\x82\x9b\xa2\xc7\xe0", "\xe1\xe9\xf8\xf3\xc3\xd3", U""},
      {0x26, 866, "\x88\xa2\xa0\xad", "????", U"\u0418\u0432\u0430\u043d"},
      {0x65, 866, "\x88", "?", U"\u0418"},
      {0x64, 852, "\xe6\x86\xa6\xa7\x9d", "\x8a?\x8e\x9e?", U"\u0107\u0141"},
      {0x6B, 857, "\x98stanbul \x9f", "?stanbul ?", U"\u0130\u015f"},
      {0x6A, 737, "\x84\xa2", "??", U"\u0395\u03bb"},
      {0x03, 1252, "\x80\x81\x84\x9a\xff", "\x80\x81\x84\x9a\xff", U""},
      {0x57, 1252, "\x8e\x9e", "\x8e\x9e", U""},
      {0xC8, 1250,
       "L\xf5rinc \xa3\xf3"
       "d\x9f \x8a\x9a",
       "L?rinc ?\xf3"
       "d? \x8a\x9a",
       U"\u0151\u0141\u017a"},
      {0xC9, 1251, "\xc8\xe2\xe0\xed \xab\xb9", "???? \xab?", U"\u0418\u0432\u0430\u043d\u2116"},
      {0xCA, 1254, "\xddstanbul \xfe\xe7", "?stanbul ?\xe7", U"\u0130\u015f"},
      {0xCB, 1253, "\xc5\xeb", "??", U"\u0395\u03bb"},
      {0xCC, 1257, "\xc0\xfeuolas", "?\x9euolas", U"\u0104"},
      {0x04, 10000, "Jos\x8e Mu\x96oz \xa7 \xde", "Jos\xe9 Mu\xf1oz \xdf ?", U"\ufb01"},
      {0x96, 10007, "\x88\xe2", "??", U"\u0418\u0432"},
      {0x97, 10029,
       "\xfc\x97"
       "d\x90",
       "?\xf3"
       "d?",
       U"\u0141\u017a"},
      // Double-byte: 日本 and a half-width katakana; ASCII between them stays.
      {0x7B, 932,
       "\x93\xfa"
       "A\x96{\xb1",
       "?A??", U"\u65e5\u672c\uff71"},
      {0x13, 932, "\x93\xfa", "?", U"\u65e5"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(int{f.sprache});
    const Codepage *c = DbfCodepage(f.sprache);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CodepageNummer(*c), f.nummer);
    std::u32string fehlend;
    EXPECT_EQ(DbfTextToCp1252(f.sprache, f.gespeichert, &fehlend), f.gelesen);
    EXPECT_EQ(fehlend, f.fehlend);
    EXPECT_EQ(DbfTextToCp1252(f.sprache, f.gespeichert), f.gelesen);
  }
}

// A table that names no code page (0), one whose code page is not converted (Kamenicky, Mazovia)
// and an unknown byte are of the DOS era: the German letters are mapped, nothing else changes and
// nothing counts as missing.
TEST(DbfCodepages, TablesThatNameNoneKeepTheDosMap) {
  for (const uint8_t sprache : {0x00, 0x68, 0x69, 0xFF}) {
    SCOPED_TRACE(int{sprache});
    EXPECT_EQ(DbfCodepage(sprache), nullptr);
    std::u32string fehlend;
    EXPECT_EQ(DbfTextToCp1252(sprache,
                              "M\x94ller Stra\xe1"
                              "e \xa0\x82",
                              &fehlend),
              "M\xf6ller Stra\xdf"
              "e \xa0\x82");
    EXPECT_TRUE(fehlend.empty());
  }
}

// A table that names no code page is read as ever (the DOS map of the German letters, every
// other byte as Windows-1252 has it) unless its bytes decide beyond doubt: a DOS letter where
// Windows-1252 has no character (ü É Ø) says DOS (code page 850), a Windows letter where code
// page 850 has a frame graphic (È É ß) says Windows; and even then only where no letter of the
// reading as ever would read otherwise. Typographic marks and signs (’ – … ° ±) and letters of
// both pages (é ñ) decide nothing. A table read as ever although bytes decided (letters of both
// kinds), or whose letters would read otherwise in another reading with nothing that decides, is
// flagged for the user.
TEST(DbfCodepages, ATableThatNamesNoneIsReadAsItsTextsSay) {
  struct Fall {
    const char *wie;
    std::vector<std::string> texte, gelesen;
    uint8_t sprache;
    bool gemischt, unentschieden;
  };
  const Fall faelle[] = {
      {"DOS",
       {"Jos\x82 Mu\xa4oz", "S\x9bren \x9drsted", "J\x94rg M\x81ller \x99l"},
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted", "J\xf6rg M\xfcller \xd6l"},
       kDbfDosSprache,
       false,
       false},
      {"DOS with \xc4, \xdc and \xdf",
       {"\x8erger \x9a"
        "ber Stra\xe1"
        "e",
        "M\x81ller"},
       {"\xc4rger \xdc"
        "ber Stra\xdf"
        "e",
        "M\xfcller"},
       kDbfDosSprache,
       false,
       false},
      // A letter that reads otherwise in code page 850 (é: Ú), nothing that decides.
      {"Windows letters of both pages",
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted",
        "Ren\xe9"
        "e In\xe9s"},
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted",
        "Ren\xe9"
        "e In\xe9s"},
       0,
       false,
       true},
      // ’ and – are code page 850's Æ and û: one of them decided DOS before.
      {"Windows with typographic marks",
       {"O\x92Neill", "Caf\xe9 \x96 Bar \x85"},
       {"O\x92Neill", "Caf\xe9 \x96 Bar \x85"},
       0,
       false,
       true},
      {"Windows letters where code page 850 has frames",
       {"\xc8ve \xc9mile", "Jos\xe9"},
       {"\xc8ve \xc9mile", "Jos\xe9"},
       kDbfWindowsSprache,
       false,
       false},
      // Windows' ß decides, but á is the DOS ß as ever, and „ the DOS ä.
      {"Windows \xdf with \xe1",
       {"Stra\xdf"
        "e M\xe1laga"},
       {"Stra\xdf"
        "e M\xdflaga"},
       0,
       true,
       false},
      {"Windows \xdf with quotes",
       {"\x84QSO\x93 Stra\xdf"
        "e"},
       {"\xe4QSO\x93 Stra\xdf"
        "e"},
       0,
       true,
       false},
      // Ä, Ü and ß alone, and a DOS sign where Windows-1252 has a letter (° for ø): read as ever.
      {"\xc4, \xdc, \xdf and a sign",
       {"\x8erger \x9a"
        "bach",
        "Stra\xe1"
        "e 20\xf8"},
       {"\xc4rger \xdc"
        "bach",
        "Stra\xdf"
        "e 20\xf8"},
       0,
       false,
       true},
      // German letters in DOS bytes, every other in Windows bytes: the DOS ü decides, but é would
      // read as Ú.
      {"the old way",
       {"J\x94rg M\x81ller", "Jos\xe9"},
       {"J\xf6rg M\xfcller", "Jos\xe9"},
       0,
       true,
       false},
      {"both kinds decide", {"\x90mile", "\xc8ve"}, {"\x90mile", "\xc8ve"}, 0, true, false},
      {"ASCII", {"QQ1ABC", "Anna"}, {"QQ1ABC", "Anna"}, 0, false, false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    DbfOhneCodepage lesart;
    for (const std::string &t : f.texte)
      lesart.pruefe(t);
    EXPECT_EQ(int{lesart.sprache()}, int{f.sprache});
    EXPECT_EQ(lesart.gemischt(), f.gemischt);
    EXPECT_EQ(lesart.unentschieden(), f.unentschieden);
    for (std::size_t i = 0; i < f.texte.size(); ++i)
      EXPECT_EQ(DbfTextToCp1252(lesart.sprache(), f.texte[i]), f.gelesen[i]);
  }
}

// The DOS code page a table that names none is read by gives its German letters where the DOS
// map of such tables has them: they read as ever.
TEST(DbfCodepages, TheDosPageOfTablesThatNameNoneKeepsTheirGermanLetters) {
  const std::string deutsch = "\x84\x94\x81\x8e\x99\x9a\xe1";
  EXPECT_EQ(DbfTextToCp1252(kDbfDosSprache, deutsch), DbfTextToCp1252(0, deutsch));
  EXPECT_EQ(DbfTextToCp1252(kDbfDosSprache, deutsch), "\xe4\xf6\xfc\xc4\xd6\xdc\xdf");
}

// Every byte of every single-byte code page gives one byte, so a column keeps its width; an
// undecodable double-byte sequence gives one "?" for its lead byte.
TEST(DbfCodepages, SingleBytePagesKeepTheLengthAndBrokenDoubleBytesAreMarked) {
  std::string alle;
  for (int b = 0; b < 256; ++b)
    alle += static_cast<char>(b);
  for (int sprache = 1; sprache < 256; ++sprache) {
    const Codepage *c = DbfCodepage(static_cast<uint8_t>(sprache));
    if (c == nullptr)
      continue;
    const int n = CodepageNummer(*c);
    if (n == 932 || n == 936 || n == 949 || n == 950)
      continue;
    SCOPED_TRACE(sprache);
    const std::string gelesen = CodepageToCp1252(*c, alle);
    ASSERT_EQ(gelesen.size(), 256u);
    EXPECT_EQ(gelesen.substr(0, 128), alle.substr(0, 128)) << "ASCII stays";
  }
  std::u32string fehlend;
  // A lead byte at the end of the text has no second byte.
  EXPECT_EQ(DbfTextToCp1252(0x7B, "AB\x93", &fehlend), "AB?");
  EXPECT_EQ(fehlend, U"\ufffd");
}

} // namespace
