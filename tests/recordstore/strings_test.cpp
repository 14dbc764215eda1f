#include "recordstore/strings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quivel::recordstore;

struct RealCase {
  const char *mask;
  double value;
  const char *out;
};

TEST(FormatReal, NumericPictures) {
  const RealCase cases[] = {
      {"###.##", 3.14159, "  3.14"},
      {"###.##", -3.14159, " -3.14"},
      {"@@@@", 42, "0042"},
      {"@@@", -5, "005"}, // no sign place, zero fill: no sign
      {"$#,###.##", 1234.5, "$1,234.50"},
      {"$#,###.##", 12.5, "   $12.50"}, // the group separator left of the digits is fill
      {"##", 123, "**"},
      {"+##", -123, "-**"},
      {"+###", 5, "+  5"},
      {"+###", -5, "-  5"},
      {"-###", 5, "   5"},
      {"###-", -5, "  5-"},
      {"Preis: ###.## EUR", 9.5, "Preis:   9.50 EUR"},
      {"#,##", 1.5, "1,50"},      // the last separator is the decimal point
      {"$###.##", -5, " -$5.00"}, // the sign goes before the currency sign
      {"***.**", 3.5, "**3.50"},
      {"***.**", -3.5, "**3.50"},  // '*' fill without a sign place: no sign
      {"@@@.@@", 0.125, "000.13"}, // rounds half away from zero
      {"###", 2.5, "  3"},
      {"###", -0.4, " -0"},
      {"#.###,##", 1234567.891, "*.***,**"},
      {"##.#", 99.96, "**.*"}, // rounding makes it too wide; separators stay
      {"abc", 1, "abc"},       // no mask character
      {"", 1, ""},
      {"###", INFINITY, "***"},
      {"+###", -INFINITY, "-***"},
      {"Nr. ##", 7, "Nr. ##"}, // the '.' of "Nr." is the whole field: no digit place
  };
  for (const RealCase &c : cases)
    EXPECT_EQ(FormatReal(c.mask, c.value), c.out) << c.mask << " " << c.value;
}

struct LongCase {
  const char *mask;
  int32_t value;
  const char *out;
};

TEST(FormatLong, IntegersUseEverySeparatorAsAGroupSeparator) {
  const LongCase cases[] = {
      {"#,###", 1234, "1,234"},
      {"#,###", 12, "   12"},
      {"#,###", 1234567, "*,***"},
      {"#.###.###", 1234567, "1.234.567"},
      {"**,***", 12, "****12"},
      {"@@@@", -12, "0012"},
      {"-#,###", -1234, "-1,234"},
      {"########", 0, "       0"},
      {"# Stk", 5, "5 Stk"},
      {"#,## EUR", 5, "5,00 EUR"}, // literal text after the field: ',' is a decimal point
      {"#,## EUR", 1234, "*,** EUR"},
      {"abc", 7, "abc"},
      {"", 7, ""},
  };
  for (const LongCase &c : cases)
    EXPECT_EQ(FormatLong(c.mask, c.value), c.out) << c.mask << " " << c.value;
  // A mask of 255 characters gets no '.' appended: the integer formats as a real.
  const std::string mask255(255, '#');
  EXPECT_EQ(FormatLong(mask255, 42), std::string(253, ' ') + "42");
}

TEST(ShortStrings, FillTrimAndPad) {
  EXPECT_EQ(FillStr('x', 3), "xxx");
  EXPECT_EQ(FillStr('x', 0), "");
  EXPECT_EQ(TrimStr("\t a b \t"), "a b");
  EXPECT_EQ(TrimStr(std::string("\0a\0", 3)), std::string("\0a\0", 3));
  EXPECT_EQ(TrimBlanks(std::string("\0 ab \t ", 7)), "ab \t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(PadRightCh("ab", '.', 5), "ab...");
  EXPECT_EQ(PadRightCh("abcdef", '.', 3), "abcdef");
  EXPECT_EQ(PadLeftCh("7", '0', 3), "007");
  EXPECT_EQ(PadLeftCh("1234", '0', 3), "1234");
  EXPECT_EQ(PadLeft("x", 3), "  x");
  EXPECT_EQ(PadRightCh(std::string(300, 'a'), '.', 10).size(), 255u);
}

TEST(ShortStrings, UpperAndLowerKnowOnlyTheGermanUmlauts) {
  struct Case {
    std::string in;
    std::string upper;
    std::string lower;
  };
  const Case cases[] = {
      {"stra\xDF"
       "e \xF6l",
       "STRA\xDF"
       "E \xD6L",
       "stra\xDF"
       "e \xF6l"},
      {"\xC4RGER", "\xC4RGER", "\xE4rger"},
      {"\xE4\xF6\xFC\xC4\xD6\xDC", "\xC4\xD6\xDC\xC4\xD6\xDC", "\xE4\xF6\xFC\xE4\xF6\xFC"},
      {"\xE9t\xE9", "\xE9T\xE9", "\xE9t\xE9"}, // e acute is not among them
      {"dl1Abc/p", "DL1ABC/P", "dl1abc/p"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(UpperStr(c.in), c.upper) << c.in;
    EXPECT_EQ(LowerStr(c.in), c.lower) << c.in;
  }
}

TEST(Paths, AddBackslashAppendsTheSeparatorOnce) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {{"", ""},
                        {"C:", "C:"},
                        {"C:\\DATA\\", "C:\\DATA\\"},
                        {"/home/qsl/data", "/home/qsl/data/"},
                        {"/home/qsl/data/", "/home/qsl/data/"},
                        {std::string("x\0", 2), std::string("x\0", 2)},
                        {std::string(300, 'd'), std::string(300, 'd') + "/"}};
  for (const Case &c : cases)
    EXPECT_EQ(AddBackslash(c.in), c.out) << c.in;
}

TEST(Paths, FileExtensions) {
  struct Case {
    const char *name;
    bool has;
    uint16_t pos;
    const char *ext;
  };
  const Case cases[] = {
      {"C:\\DIR.X\\FILE", false, 7, ""}, // a separator follows the last '.'
      {"/dir.x/file", false, 5, ""},     {"LABEL.DATA", true, 6, "DAT"},
      {"QX.ERR", true, 3, "ERR"},        {"a.b", true, 2, "b"},
      {"NOEXT", false, 0, ""},           {"TRAIL.", true, 6, ""},
  };
  for (const Case &c : cases) {
    uint16_t pos = 999;
    EXPECT_EQ(HasFileExtension(c.name, pos), c.has) << c.name;
    EXPECT_EQ(pos, c.pos) << c.name;
    EXPECT_EQ(FileExtension(c.name), c.ext) << c.name;
  }
  // Only the 64 characters after the point are looked at.
  const std::string far = "a." + std::string(64, 'x') + "\\y";
  uint16_t pos = 0;
  EXPECT_TRUE(HasFileExtension(far, pos));
}

} // namespace
