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
// other byte as Windows-1252 has it) unless its bytes decide: a DOS letter where Windows-1252
// has no character (ü É Ø) says DOS (code page 850), a Windows letter where code page 850 has a
// frame graphic (È É ß) says Windows, and so does a letter of one page in a word where the other
// has a mark or sign (é ñ ø of DOS for ‚ ¤ ›, ñ ø of Windows for ± °). Typographic marks (’ – …)
// and letters of both pages (é, á for ß) decide nothing; under DOS they leave the reading as ever
// unless a DOS letter beyond the German ones said DOS. A table read as ever although bytes of both
// kinds decided, or whose letters would read otherwise in another reading, is flagged for the
// user with the reason that holds.
TEST(DbfCodepages, ATableThatNamesNoneIsReadAsItsTextsSay) {
  struct Fall {
    const char *wie;
    std::vector<std::string> texte, gelesen;
    uint8_t sprache;
    bool gemischt, unentschieden;
    std::string zweifel = {}; // letters the decided page may read wrong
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
      // ñ and ø in words are ± and ° in code page 850; é (Ú) decides nothing. ñ, ø and Ø are
      // ń, ř and Ř in Windows-1250.
      {"Windows letters, ñ and ø in words",
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted",
        "Ren\xe9"
        "e In\xe9s"},
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted",
        "Ren\xe9"
        "e In\xe9s"},
       kDbfWindowsSprache,
       false,
       false,
       "\xd8\xf1\xf8"},
      {"Windows letters of both pages",
       {"Ren\xe9"
        "e In\xe9s"},
       {"Ren\xe9"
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
       false,
       "\xc8"},
      // Windows' ß decides, and á (the DOS ß as ever) follows it: after a consonant it is no ß.
      {"Windows \xdf with \xe1",
       {"Stra\xdf"
        "e M\xe1laga"},
       {"Stra\xdf"
        "e M\xe1laga"},
       kDbfWindowsSprache,
       false,
       false},
      // Windows' ß speaks, but „ is the DOS ä as ever: only Windows spoke.
      {"Windows \xdf with quotes",
       {"\x84QSO\x93 Stra\xdf"
        "e"},
       {"\xe4QSO\x93 Stra\xdf"
        "e"},
       0,
       false,
       true},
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
      // German letters in DOS bytes, every other in Windows bytes: the DOS ö and ü speak for DOS,
      // but é would read as Ú, and nothing beyond the German letters said DOS.
      {"the old way",
       {"J\x94rg M\x81ller", "Jos\xe9"},
       {"J\xf6rg M\xfcller", "Jos\xe9"},
       0,
       false,
       true},
      // A mark another page has between or after words decides by where it stands: Windows'
      // no-break space is code page 850's á inside a word ("Málaga", "Sebastián": the word runs on
      // in lower case), none between words ("Bad\xA0Ems", "am\xA0Main"), where a table of the old
      // way keeps the reading as ever. A word-final é (Windows' low quote) never undoes DOS that
      // another byte decided (ü of 0x81); ³ after a word is a sign as ² is ("Málaga m³"). A bullet
      // or a dagger between two words ("Köln•Süd", "x•y", "x†y") or a bullet after a word
      // ("Anna•") speaks for no page. Windows-1250's signs in words (¹ ³ of ą ł) show a third page,
      // no letters of DOS and of Windows although its Ł in a word reads as a DOS letter.
      {"cp850 M\xc3\xa1laga", {"M\xa0laga"}, {"M\xe1laga"}, kDbfDosSprache, false, false},
      {"cp850 Sebasti\xc3\xa1n M\xc3\xbcller",
       {"Sebasti\xa0n M\x81ller"},
       {"Sebasti\xe1n M\xfcller"},
       kDbfDosSprache,
       false,
       false},
      // Nothing beyond its German letters says DOS, which the old way writes as DOS does: its é
      // may be the old way's low quote ("Bonn‚"), and is named.
      {"cp850 Caf\xc3\xa9 M\xc3\xbcller",
       {"Caf\x82 M\x81ller"},
       {"Caf\xe9 M\xfcller"},
       kDbfDosSprache,
       false,
       false,
       "\xe9"},
      {"cp850 M\xc3\xa1laga m\xc2\xb3",
       {"M\xa0laga m\xfc"},
       {"M\xe1laga m\xb3"},
       kDbfDosSprache,
       false,
       false},
      {"cp850 H\xc3\xa5kon", {"H\x86kon"}, {"H\xe5kon"}, kDbfDosSprache, false, false},
      {"Windows bullets beside ASCII",
       {"Anna\x95", "x\x95y", "Bert"},
       {"Anna\x95", "x\x95y", "Bert"},
       0,
       false,
       true},
      {"Windows no-break spaces between words",
       {"Frankfurt\xa0"
        "am\xa0Main"},
       {"Frankfurt\xa0"
        "am\xa0Main"},
       0,
       false,
       true},
      {"old way, bullet and dagger",
       {"K\x94ln\x95S\x81"
        "d",
        "x\x86y"},
       {"K\xf6ln\x95S\xfc"
        "d",
        "x\x86y"},
       0,
       false,
       true},
      {"old way, no-break space",
       {"J\x81rgen", "Bad\xa0"
                     "Ems"},
       {"J\xfcrgen", "Bad\xa0"
                     "Ems"},
       0,
       false,
       true},
      {"cp1250 Polish with \xc5\x81 in a word and \xc3\xb3",
       {"\xa3ukasz W\xb9sik", "Jan PAW\xa3OWSKI", "Pawe\xb3 W\xf3jcik"},
       {"\xa3ukasz W\xb9sik", "Jan PAW\xa3OWSKI", "Pawe\xb3 W\xf3jcik"},
       0,
       false,
       true},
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
    EXPECT_EQ(lesart.zweifelhafteZeichen(), f.zweifel);
    EXPECT_EQ(lesart.hinweis(), f.gemischt || f.unentschieden || !f.zweifel.empty());
    for (std::size_t i = 0; i < f.texte.size(); ++i)
      EXPECT_EQ(DbfTextToCp1252(lesart.sprache(), f.texte[i]), f.gelesen[i]);
  }
}

// Tables that name no code page, written in one page or the old way, each its own table. The old
// way's DOS letters speak for DOS, but its Windows marks and signs that code page 850 reads
// otherwise (’ – € ½ ° ± ²) keep the reading as ever, and the user is told. Tables in one DOS
// page of French, Spanish, Italian or Portuguese (ç é ñ ò in words, where Windows has ‡ ‚ ¤ •)
// are read in it, their letters of both pages (è, î, ã) too; Windows tables whose letters in
// words have signs in code page 850 (ó ñ ü ß) are read in Windows, á too (the DOS map's ß).
// Letters the decided page may read wrong are named: those of Windows-1250 (ø for ř, ã for ă),
// á after a vowel under Windows, ß after a consonant under DOS. A sign in a word under both pages
// (³ for ł) keeps the reading as ever. `weichtAb`: the decided page reads a byte the table holds
// otherwise than the reading as ever (what a table of a catalogued program is told).
TEST(DbfCodepages, ATableThatNamesNoneIsReadInThePageItsWordsSpeakFor) {
  struct Fall {
    const char *wie;
    std::vector<std::string> texte, gelesen;
    uint8_t sprache;
    bool gemischt, unentschieden;
    std::string zweifel;
    bool weichtAb;
  };
  const Fall faelle[] = {
      {"old way, \xe2\x80\x99",
       {"J\x81rgen M\x81ller", "O\x92Neill"},
       {"J\xfcrgen M\xfcller", "O\x92Neill"},
       0,
       false,
       true,
       "",
       false},
      {"old way, \xe2\x82\xac",
       {"J\x81rgen M\x81ller", "Preis 5 \x80"},
       {"J\xfcrgen M\xfcller", "Preis 5 \x80"},
       0,
       false,
       true,
       "",
       false},
      {"old way, \xc2\xbd",
       {"J\x81rgen M\x81ller", "\xbd Welle"},
       {"J\xfcrgen M\xfcller", "\xbd Welle"},
       0,
       false,
       true,
       "",
       false},
      {"old way, signs",
       {"J\x81rgen M\x81ller", "20\xb0 \xb1"
                               "5 x\xb2"},
       {"J\xfcrgen M\xfcller", "20\xb0 \xb1"
                               "5 x\xb2"},
       0,
       false,
       true,
       "",
       false},
      {"old way, one record with \xe2\x80\x93",
       {"K\x94ln \x96 S\x81"
        "d"},
       {"K\xf6ln \x96 S\xfc"
        "d"},
       0,
       false,
       true,
       "",
       false},
      {"old way, \xe2\x80\x93 in a word",
       {"M\x81ller\x96L\x81"
        "denscheid"},
       {"M\xfcller\x96L\xfc"
        "denscheid"},
       0,
       false,
       true,
       "",
       false},
      {"old way, German only",
       {"J\x94rg M\x81ller", "\x8erger Stra\xe1"
                             "e"},
       {"J\xf6rg M\xfcller", "\xc4rger Stra\xdf"
                             "e"},
       kDbfDosSprache,
       false,
       false,
       "",
       false},
      {"old way, \xc3\xb1",
       {"J\x94rg M\x81ller", "Mu\xf1oz"},
       {"J\xf6rg M\xfcller", "Mu\xf1oz"},
       0,
       true,
       false,
       "",
       false},
      // ß alone of the German letters, ó speaks for Windows: á after a vowel may be the ß.
      {"old way, \xc3\x9f and \xc3\xb3",
       {"Stra\xe1"
        "e",
        "Ram\xf3n"},
       {"Stra\xdf"
        "e",
        "Ram\xf3n"},
       0,
       false,
       true,
       "",
       false},
      {"old way, \xc3\x84, \xc3\x9c and \xc3\xb3",
       {"\x8erger \x9a"
        "bach",
        "Ram\xf3n"},
       {"\xc4rger \xdc"
        "bach",
        "Ram\xf3n"},
       0,
       false,
       true,
       "",
       false},
      {"DOS, \xc3\x9f after a consonant",
       {"M\x81ller", "Mal\xe1ga"},
       {"M\xfcller", "Mal\xdfga"},
       kDbfDosSprache,
       false,
       false,
       "\xdf",
       false},
      {"cp850 French",
       {"Fran\x87ois Lef\x8avre",
        "Orl\x82"
        "ans",
        "Beno\x8ct"},
       {"Fran\xe7ois Lef\xe8vre",
        "Orl\xe9"
        "ans",
        "Beno\xeet"},
       kDbfDosSprache,
       false,
       false,
       "",
       true},
      {"cp437 Spanish",
       {"Jos\x82 Mu\xa4oz",
        "Garc\xa1"
        "a",
        "Pe\xa4"
        "a"},
       {"Jos\xe9 Mu\xf1oz",
        "Garc\xed"
        "a",
        "Pe\xf1"
        "a"},
       kDbfDosSprache,
       false,
       false,
       "",
       true},
      {"cp850 Italian",
       {"Niccol\x95", "Citt\x85 di Forl\x8d"},
       {"Niccol\xf2", "Citt\xe0 di Forl\xec"},
       kDbfDosSprache,
       false,
       false,
       "",
       true},
      {"cp850 Portuguese",
       {"Jo\xc6o Gon\x87"
        "alves",
        "Concei\x87\xc6o"},
       {"Jo\xe3o Gon\xe7"
        "alves",
        "Concei\xe7\xe3o"},
       kDbfDosSprache,
       false,
       false,
       "",
       true},
      {"cp437 German",
       {"J\x81rgen", "K\x94ln",
        "Stra\xe1"
        "e"},
       {"J\xfcrgen", "K\xf6ln",
        "Stra\xdf"
        "e"},
       kDbfDosSprache,
       false,
       false,
       "",
       false},
      {"Windows Spanish",
       {"Sebasti\xe1n Ram\xf3n", "M\xe1laga"},
       {"Sebasti\xe1n Ram\xf3n", "M\xe1laga"},
       kDbfWindowsSprache,
       false,
       false,
       "",
       true},
      {"Windows Portuguese",
       {"Ant\xf3nio", "Sebasti\xe3o"},
       {"Ant\xf3nio", "Sebasti\xe3o"},
       kDbfWindowsSprache,
       false,
       false,
       "\xe3",
       false},
      {"Windows German",
       {"J\xfcrgen M\xfcller", "K\xf6ln Stra\xdf"
                               "e"},
       {"J\xfcrgen M\xfcller", "K\xf6ln Stra\xdf"
                               "e"},
       kDbfWindowsSprache,
       false,
       false,
       "",
       false},
      // A no-break space, a bullet, a dagger or a low quote standing for a comma, between or
      // before words, is no letter of a word under code page 850 (á ò å é): a table they alone
      // would turn to DOS is read as ever, and the user is told.
      {"Windows French, no-break space",
       {"Ren\xe9 Lef\xe8vre",
        "C\xe9"
        "cile P\xe8re",
        "Fran\xe7ois",
        "Bad\xa0"
        "Ems"},
       {"Ren\xe9 Lef\xe8vre",
        "C\xe9"
        "cile P\xe8re",
        "Fran\xe7ois",
        "Bad\xa0"
        "Ems"},
       0,
       false,
       true,
       "",
       false},
      {"ASCII, no-break space",
       {"Anna\xa0"
        "Berg"},
       {"Anna\xa0"
        "Berg"},
       0,
       false,
       true,
       "",
       false},
      {"ASCII, bullet",
       {"\x95"
        "Anna"},
       {"\x95"
        "Anna"},
       0,
       false,
       true,
       "",
       false},
      {"ASCII, dagger",
       {"\x86"
        "Hans"},
       {"\x86"
        "Hans"},
       0,
       false,
       true,
       "",
       false},
      {"ASCII, low quote", {"Anna\x82 Bert"}, {"Anna\x82 Bert"}, 0, false, true, "", false},
      // Under Windows, code page 850's no-break space (ÿ) in a word decides nothing either.
      {"ASCII, DOS no-break space",
       {"Anna\xff"
        "Berg"},
       {"Anna\xff"
        "Berg"},
       0,
       false,
       true,
       "",
       false},
      // ç, è and é are letters in both pages: nothing speaks.
      {"Windows French",
       {"Fran\xe7ois Lef\xe8vre", "Orl\xe9"
                                  "ans"},
       {"Fran\xe7ois Lef\xe8vre", "Orl\xe9"
                                  "ans"},
       0,
       false,
       true,
       "",
       false},
      {"cp1250 Polish",
       {"Wa\xb3\xea"
        "sa",
        "Micha\xb3"},
       {"Wa\xb3\xea"
        "sa",
        "Micha\xb3"},
       0,
       false,
       true,
       "",
       false},
      // Ł is £ in Windows-1252, which stands before amounts, not a DOS ú.
      {"cp1250 \xc5\x81 at a word's start",
       {"\xa3ukasz"},
       {"\xa3ukasz"},
       0,
       false,
       true,
       "",
       false},
      {"cp1250 Czech",
       {"Dvo\xf8\xe1k"},
       {"Dvo\xf8\xe1k"},
       kDbfWindowsSprache,
       false,
       false,
       "\xf8",
       true},
      {"one DOS \xc3\xbc", {"M\x81ller"}, {"M\xfcller"}, kDbfDosSprache, false, false, "", false},
      {"one Windows \xc3\xbc",
       {"M\xfcller"},
       {"M\xfcller"},
       kDbfWindowsSprache,
       false,
       false,
       "",
       false},
      {"one \xc3\xa9", {"Caf\xe9"}, {"Caf\xe9"}, 0, false, true, "", false},
      {"one \xe2\x82\xac", {"Preis 5 \x80"}, {"Preis 5 \x80"}, 0, false, true, "", false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    DbfOhneCodepage lesart;
    for (const std::string &t : f.texte)
      lesart.pruefe(t);
    EXPECT_EQ(int{lesart.sprache()}, int{f.sprache});
    EXPECT_EQ(lesart.gemischt(), f.gemischt);
    EXPECT_EQ(lesart.unentschieden(), f.unentschieden);
    EXPECT_EQ(lesart.zweifelhafteZeichen(), f.zweifel);
    EXPECT_EQ(lesart.weichtAb(), f.weichtAb);
    for (std::size_t i = 0; i < f.texte.size(); ++i)
      EXPECT_EQ(DbfTextToCp1252(lesart.sprache(), f.texte[i]), f.gelesen[i]);
  }
}

// A no-break space between a word and a lower-case word ("Frankfurt am Main", "Anna von Berg",
// "Jan van der Berg"), Windows-1252's 0xA0 or code page 850's 0xFF, has the shape of a letter
// inside a word in the other page (á, ÿ) and decides nothing: beside letters that decide, the table
// is read in their page without a word; where none decide, as ever, and the user is told. A low
// quote after a word ("Bonn‚", "Anna‚ Bert") in a table that only German letters turned DOS may be
// the old way's: its é is named. A table that only words in capitals decided (Windows-1250's
// "ŁÓDŹ" reads "úËDÅ" in code page 850) is told, naming every letter its page reads otherwise than
// as ever (a word of bytes beyond ASCII alone may be in capitals too); German letters read the same
// in every reading and are not named.
TEST(DbfCodepages, ANoBreakSpaceALowQuoteAndCapitalsAloneDecideNoPageWithoutAWord) {
  struct Fall {
    const char *wie;
    std::vector<std::string> texte, gelesen;
    uint8_t sprache;
    bool gemischt, unentschieden;
    std::string zweifel;
  };
  const std::string frankfurt = "Frankfurt\xa0"
                                "am Main";
  const std::string anna = "Anna\xa0von Berg";
  const std::string jan = "Jan\xa0van der Berg";
  const Fall faelle[] = {
      {"ASCII", {frankfurt, anna, jan}, {frankfurt, anna, jan}, 0, false, true, ""},
      {"Windows German",
       {"J\xfcrgen M\xfcller", frankfurt, anna},
       {"J\xfcrgen M\xfcller", frankfurt, anna},
       kDbfWindowsSprache,
       false,
       false,
       ""},
      {"Windows Spanish",
       {"Ram\xf3n",
        "C\xe1"
        "diz",
        "M\xe1laga",
        "Pedro\xa0"
        "de la Cruz"},
       {"Ram\xf3n",
        "C\xe1"
        "diz",
        "M\xe1laga",
        "Pedro\xa0"
        "de la Cruz"},
       kDbfWindowsSprache,
       false,
       false,
       ""},
      // ë is a letter in both pages.
      {"Windows Dutch", {jan, "Jo\xebl de Vries"}, {jan, "Jo\xebl de Vries"}, 0, false, true, ""},
      {"old way German",
       {"J\x81rgen M\x81ller", frankfurt, anna},
       {"J\xfcrgen M\xfcller", frankfurt, anna},
       0,
       false,
       true,
       ""},
      {"cp850 German, DOS no-break space",
       {"J\x81rgen M\x81ller", "Frankfurt\xff"
                               "am Main"},
       {"J\xfcrgen M\xfcller", frankfurt},
       kDbfDosSprache,
       false,
       false,
       ""},
      {"cp850 Spanish",
       {"Mu\xa4oz",
        "Pedro\xff"
        "de la Cruz",
        "Gonz\xa0lez"},
       {"Mu\xf1oz",
        "Pedro\xa0"
        "de la Cruz",
        "Gonz\xe1lez"},
       kDbfDosSprache,
       false,
       false,
       ""},
      {"cp850 Dutch",
       {"Jan\xff"
        "van der Berg",
        "Ana\x8bs"},
       {jan, "Ana\xefs"},
       kDbfDosSprache,
       false,
       false,
       ""},
      {"ASCII, DOS no-break space",
       {"Frankfurt\xff"
        "am Main"},
       {"Frankfurt\xff"
        "am Main"},
       0,
       false,
       true,
       ""},
      {"cp850 Gonz\xc3\xa1lez alone", {"Gonz\xa0lez"}, {"Gonz\xa0lez"}, 0, false, true, ""},
      {"old way, low quotes",
       {"J\x94rg M\x81ller", "Bonn\x82", "Anna\x82 Bert"},
       {"J\xf6rg M\xfcller", "Bonn\xe9", "Anna\xe9 Bert"},
       kDbfDosSprache,
       false,
       false,
       "\xe9"},
      // ñ in a word is no old way's: José's é is é.
      {"cp850 with \xc3\xb1, word-final \xc3\xa9",
       {"Jos\x82 Mu\xa4oz", "M\x81ller"},
       {"Jos\xe9 Mu\xf1oz", "M\xfcller"},
       kDbfDosSprache,
       false,
       false,
       ""},
      {"cp1250 Polish capitals",
       {"\xa3\xd3"
        "D\x8f",
        "\xa3UKASZ W\xa5SIK",
        "WROC\xa3"
        "AW"},
       {"\xfa\xcb"
        "D\xc5",
        "\xfaUKASZ W\xd1SIK",
        "WROC\xfa"
        "AW"},
       kDbfDosSprache,
       false,
       false,
       "\xc5\xfa\xd1\xcb"},
      // Ę is a frame of code page 850: Windows spoke too.
      {"cp1250 Polish capitals with \xc4\x98",
       {"W\xa5SIK", "G\xca"
                    "BA"},
       {"W\xa5SIK", "G\xca"
                    "BA"},
       0,
       true,
       false,
       ""},
      {"cp850 French capitals",
       {"FRAN\x80OIS LEF\xd4VRE", "ORL\x90"
                                  "ANS"},
       {"FRAN\xc7OIS LEF\xc8VRE", "ORL\xc9"
                                  "ANS"},
       kDbfDosSprache,
       false,
       false,
       "\xc7\xc9\xc8"},
      {"cp850 German capitals",
       {"J\x99RG M\x9a"
        "LLER"},
       {"J\xd6RG M\xdc"
        "LLER"},
       kDbfDosSprache,
       false,
       false,
       ""},
      // A word of other bytes alone may be in capitals too: code page 866's "ИВАН ПЕТРОВ".
      {"cp866 Russian capitals",
       {"\x88\x82\x80\x8d \x8f\x85\x92\x90\x8e\x82"},
       {"\xea\xe9\xc7\xec \xc5\xe0\xc6\xc9\xc4\xe9"},
       kDbfDosSprache,
       false,
       false,
       "\xc7\xe9\xe0\xea\xec\xc5\xc9\xc6"},
      // A word in lower case decides as ever.
      {"cp850 French, one word in lower case",
       {"FRAN\x80OIS LEF\xd4VRE", "Orl\x82"
                                  "ans"},
       {"FRAN\xc7OIS LEF\xc8VRE", "Orl\xe9"
                                  "ans"},
       kDbfDosSprache,
       false,
       false,
       ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.wie);
    DbfOhneCodepage lesart;
    for (const std::string &t : f.texte)
      lesart.pruefe(t);
    EXPECT_EQ(int{lesart.sprache()}, int{f.sprache});
    EXPECT_EQ(lesart.gemischt(), f.gemischt);
    EXPECT_EQ(lesart.unentschieden(), f.unentschieden);
    EXPECT_EQ(lesart.zweifelhafteZeichen(), f.zweifel);
    EXPECT_EQ(lesart.hinweis(), f.gemischt || f.unentschieden || !f.zweifel.empty());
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
