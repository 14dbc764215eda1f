/*
 * Checks the text and file helpers with small inputs and exact expected bytes. The text tests are
 * mostly plain calls or case tables, with high bytes and NULs written as escapes so the result
 * does not depend on the source encoding. Tests that need real files build them in a TempDir of
 * their own. Two pieces of state outlast a call: the global LanguageSwitch, which its test must
 * put back, and the name a BinaryFile keeps after closing.
 */
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

namespace {

using namespace quivel::text;
using quivel::test::TempDir;
using quivel::test::writeFileBytes;

TEST(FixedFields, CopyFixedToStrTurnsNulsIntoBlanksAndTrims) {
  struct Case {
    std::string field;
    std::string out;
  };
  // Lengths are given explicitly because a NUL would otherwise end the literal. In the third case
  // the inner NUL turns into the blank of "A B", while the trailing blank and 0x01 are trimmed.
  // The last case keeps 0xE4 and 0x7F, so trimming must compare bytes as unsigned.
  const Case cases[] = {
      {std::string("\0 \0  \0", 6), ""},
      {std::string("AB\0\0\0\0", 6), "AB"},
      {std::string(" A\0B \x01", 6), "A B"},
      {std::string("\t\xE4x\x7F ", 5), "\xE4x\x7F"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CopyFixedToStr(c.field.data(), static_cast<uint8_t>(c.field.size())), c.out);
  // Unlike the fixed-field copy, the raw copy keeps both the NUL and the trailing blank.
  EXPECT_EQ(CopyBytesToStr("A\0B ", 4), std::string("A\0B ", 4));
}

TEST(FixedFields, CopyStrToFixedPadsAndCutsToTheWidth) {
  char field[8];
  // The buffer is two bytes wider than the field, so the trailing "xx" shows that nothing is
  // written past the width, not even a terminating NUL.
  std::memset(field, 'x', sizeof field);
  CopyStrToFixed(field, 6, "");
  EXPECT_EQ(std::string(field, 8), "      xx");
  CopyStrToFixed(field, 6, "DL1");
  EXPECT_EQ(std::string(field, 8), "DL1   xx");
  CopyStrToFixed(field, 6, "DL1ABCDEF");
  EXPECT_EQ(std::string(field, 8), "DL1ABCxx");
}

TEST(FixedFields, PadStrGivesExactlyTheWidth) {
  EXPECT_EQ(PadStr("ABCDEF", 3), "ABC");
  EXPECT_EQ(PadStr("AB", 5), "AB   ");
  EXPECT_EQ(PadStr("ABC", 3), "ABC");
  EXPECT_EQ(PadStr("ABC", 0), "");
  EXPECT_EQ(PadStr("", 255), std::string(255, ' '));
}

TEST(Language, SelectLangTextFollowsTheSwitch) {
  // The expectations below start from the German setting, so a different initial value ends the
  // test here.
  ASSERT_EQ(LanguageSwitch, 1);
  EXPECT_EQ(SelectLangText("Datenbankzugriff verweigert!", "No data access!"),
            "Datenbankzugriff verweigert!");
  LanguageSwitch = 2;
  EXPECT_EQ(SelectLangText("Ja", "Yes"), "Yes");
  // Only 1 selects the first text here; 0 gives the second one just as 2 does.
  LanguageSwitch = 0;
  EXPECT_EQ(SelectLangText("Ja", "Yes"), "Yes");
  // The switch is global, so later tests in the same process would otherwise see 0.
  LanguageSwitch = 1;
}

TEST(OemLetters, UmlautsRoundTripAndOtherBytesStay) {
  // The two strings pair up by position: 0x84 maps to 0xE4, 0x8E to 0xC4, and so on.
  const std::string oem("\x84\x8E\x94\x99\x9A\x81\xE1");
  const std::string ansi("\xE4\xC4\xF6\xD6\xDC\xFC\xDF");
  EXPECT_EQ(OemToAnsiUmlaut(oem), ansi);
  EXPECT_EQ(AnsiToOemUmlaut(ansi), oem);
  EXPECT_EQ(AnsiToOemUmlaut(OemToAnsiUmlaut(oem)), oem);
  // 251 becomes 'Y' and does not come back.
  EXPECT_EQ(OemToAnsiUmlaut("\xFB"), "Y");
  EXPECT_EQ(AnsiToOemUmlaut("Y"), "Y");
  EXPECT_EQ(OemToAnsiUmlaut("K\x94ln DL1ABC"), "K\xF6ln DL1ABC");
  // The literals are split because "e" is a hex digit and would be taken into the escape before
  // it. 0xE9 is not among the mapped letters and passes through.
  EXPECT_EQ(AnsiToOemUmlaut("Stra\xDF"
                            "e \xE9"),
            "Stra\xE1"
            "e \xE9");
}

TEST(DecimalText, StrToRealPartsReadsCommaOrPoint) {
  struct Case {
    const char *text;
    double value;
    int errorPos; // -1: left untouched
  };
  const Case cases[] = {
      {"3,5", 3.5, 0},
      {"3.5", 3.5, 0},
      {"12,", 12, 0},
      {",25", 0.25, 0},
      {"1.234,5", 1234.5, 0}, // points before a decimal comma group the thousands
      {"1.234.567,25", 1234567.25, 0},
      {"1.234,", 1234, 0},
      {"  14,074 ", 14.074, 0},
      {"0,012", 0.012, 0},
      {"42", 42, 0},
      {"", 0, 1},
      {"-5", 0, -1}, // no sign accepted
      {"1e3", 0, -1},
      {"3,5x", 0, -1},
      {"1,2,3", 1, 2}, // the part after the first comma does not convert
  };
  for (const Case &c : cases) {
    // Both start values are ones no case produces by parsing, which separates written from
    // untouched. For "-5" the value becomes 0 while errorPos stays -1, so a caller has to preset
    // errorPos to notice such a rejection.
    double value = -7;
    int errorPos = -1;
    StrToRealParts(c.text, value, errorPos);
    EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(errorPos, c.errorPos) << '"' << c.text << '"';
    // This variant returns the value alone, so rejected text such as "1e3" looks the same as a
    // real zero.
    EXPECT_DOUBLE_EQ(StrToRealDe(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(Characters, CharStringAndReplace) {
  EXPECT_EQ(CharToStr('A'), "A");
  // NUL and the empty string stand for each other in both directions.
  EXPECT_EQ(CharToStr('\0'), "");
  EXPECT_EQ(StrToChar("XYZ"), 'X');
  EXPECT_EQ(StrToChar(""), '\0');
  EXPECT_EQ(ReplaceChar("a|b||c", '|', '\0'), std::string("a\0b\0\0c", 6));
}

TEST(Trimming, TrimControlsRemovesEveryByteUpToBlankAtBothEndsAndNeverCuts) {
  struct Case {
    std::string in;
    std::string out;
  };
  // 0xA0 would be negative as a signed char and count as below blank, so the comparison has to be
  // unsigned. The 300-character case goes beyond what a one-byte length could hold.
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {std::string("\0 DL1ABC\x1F\0", 10), "DL1ABC"},
      {" a b ", "a b"},
      {"\xA0x\xA0", "\xA0x\xA0"}, // a no-break space is no control character
      {" " + std::string(300, 'x') + " ", std::string(300, 'x')},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TrimControls(c.in), c.out);
}

TEST(StoredPaths, DriveLettersAndBackslashes) {
  EXPECT_TRUE(HasDriveLetter("C:\\LOG\\QSO.DAT"));
  EXPECT_TRUE(HasDriveLetter("d:"));
  // The letter and colon count only at the very start of the path.
  EXPECT_FALSE(HasDriveLetter("/home/log/C:"));
  EXPECT_FALSE(HasDriveLetter("1:\\LOG"));
  EXPECT_FALSE(HasDriveLetter("C"));
  EXPECT_FALSE(HasDriveLetter(""));
  EXPECT_EQ(ForwardSlashes("LOG\\2024\\QSO.DAT"), "LOG/2024/QSO.DAT");
  EXPECT_EQ(ForwardSlashes("/already/fine/"), "/already/fine/");
}

// A stored path: Windows's turned, one written here as it stands, a "\\" in a name kept where
// the file lies so, and read as a separator only where it lies so instead.
TEST(StoredPaths, StandAsTheyAreWhereTheyLie) {
  TempDir dir;
  // A backslash is an ordinary character in a POSIX file name, so this creates one file directly
  // in the directory. The stored names below leave off ".DAT": "c\LOG" is turned although only
  // "c/LOG.DAT" exists, while "d\LOG" matches nothing and stays.
  ASSERT_TRUE(writeFileBytes(dir.file("a\\b") + ".DAT", "x"));
  ASSERT_EQ(::mkdir(dir.file("c").c_str(), 0700), 0);
  ASSERT_TRUE(writeFileBytes(dir.file("c/LOG.DAT"), "x"));
  const struct {
    std::string stored, used;
  } cases[] = {
      {"LOG\\2024\\QSO.DAT", "LOG/2024/QSO.DAT"}, {dir.file("a;b/LOG"), dir.file("a;b/LOG")},
      {dir.file("a\\b"), dir.file("a\\b")},       {dir.file("c\\LOG"), dir.file("c/LOG")},
      {dir.file("d\\LOG"), dir.file("d\\LOG")},   {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StoredPath(c.stored), c.used) << c.stored;
}

TEST(BinaryFiles, OpenReadAndReopenByTheBoundName) {
  TempDir dir;
  const std::string path = dir.file("MGR.DBF");
  ASSERT_TRUE(writeFileBytes(path, "0123456789"));
  BinaryFile f;
  ASSERT_TRUE(OpenFileRead(f, path));
  char buf[8] = {};
  // Reading 4 bytes from offset 2 leaves the position at 6, which is why the next request for 8
  // bytes falls short. The size stays 10 wherever the position is.
  ASSERT_TRUE(f.seek(2));
  EXPECT_TRUE(ReadBlocks(f, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "2345");
  EXPECT_FALSE(ReadBlocks(f, buf, 8)); // only 4 bytes left: a short read fails
  EXPECT_EQ(f.size(), 10u);
  CloseFileQuiet(f);
  CloseFileQuiet(f); // harmless twice
  EXPECT_FALSE(ReadBlocks(f, buf, 1));

  // An empty name reopens the file bound before.
  ASSERT_TRUE(OpenFileRead(f, ""));
  // Reopening starts again at offset 0, not where the earlier reads stopped.
  EXPECT_TRUE(ReadBlocks(f, buf, 3));
  EXPECT_EQ(std::string(buf, 3), "012");
}

TEST(BinaryFiles, OpeningNeverCreatesAndRefusesDirectories) {
  TempDir dir;
  BinaryFile f;
  EXPECT_FALSE(OpenFileRead(f, dir.file("missing.dbf")));
  EXPECT_FALSE(quivel::test::fileExists(dir.file("missing.dbf")));
  // POSIX lets a directory be opened for reading, so success of the system call alone is not
  // enough.
  EXPECT_FALSE(OpenFileRead(f, dir.path()));
  BinaryFile unbound;
  EXPECT_FALSE(OpenFileRead(unbound, ""));

  // A read-only file still opens for reading; a name of another case finds it.
  const std::string path = dir.file("ReadOnly.dat");
  ASSERT_TRUE(writeFileBytes(path, "abc"));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_TRUE(OpenFileRead(f, dir.file("READONLY.DAT")));
  char buf[3];
  EXPECT_TRUE(ReadBlocks(f, buf, 3));
}

TEST(BinaryFiles, SizeByNameWithWildcardsAndErase) {
  TempDir dir;
  // The sizes 5, 3 and 1 identify which file was picked. B.DAT is created before A.DAT, so a
  // result of 3 for "*.DAT" follows the names and not the order of creation.
  ASSERT_TRUE(writeFileBytes(dir.file("B.DAT"), "12345"));
  ASSERT_TRUE(writeFileBytes(dir.file("A.DAT"), "123"));
  ASSERT_TRUE(writeFileBytes(dir.file("C.IX"), "1"));
  EXPECT_EQ(FileSizeByName(dir.file("B.DAT")), 5u);
  EXPECT_EQ(FileSizeByName(dir.file("b.dat")), 5u); // other case
  EXPECT_EQ(FileSizeByName(dir.file("*.DAT")), 3u); // first in name order
  EXPECT_EQ(FileSizeByName(dir.file("?.IX")), 1u);
  EXPECT_EQ(FileSizeByName(dir.file("*.*")), 3u);
  // Zero also means that no regular file was found, so a caller cannot tell that from an empty
  // file.
  EXPECT_EQ(FileSizeByName(dir.file("missing.dat")), 0u);
  EXPECT_EQ(FileSizeByName(dir.file("*.XYZ")), 0u);
  EXPECT_EQ(FileSizeByName(dir.path()), 0u);
  EXPECT_EQ(FileSizeByName(""), 0u);

  EXPECT_TRUE(EraseFileByName(dir.file("B.DAT")));
  EXPECT_FALSE(quivel::test::fileExists(dir.file("B.DAT")));
  // Erasing a file that is already gone reports failure.
  EXPECT_FALSE(EraseFileByName(dir.file("B.DAT")));
  EXPECT_EQ(FileSizeByName(dir.file("B.DAT")), 0u);
}

} // namespace
