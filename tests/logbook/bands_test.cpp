/*
 * Checks the lookups that turn a frequency into a band, a band into its name and code, typed band
 * and mode texts into frequencies and codes, and the comparison of reals by their rounded texts.
 * Nearly every test runs a table of cases through one or more functions, with a trace naming the
 * failing row, and no state passes between tests. Several functions answer the same question from
 * separate lists that differ on purpose in the expected values, so a row often holds one result
 * per function.
 */
#include "logbook/bands.h"
#include "platform/realcodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::logbook;

// Frequencies are in MHz and bands in metres, so 14.0 gives 20.0. No band is 0.0 with an empty
// name and a blank code. A blank code alone does not mean that: 70.2 is in the 4 m band and still
// has none.
struct FreqCase {
  double frequency;
  double band;
  const char *name;
  char code;
};

// Each band's limits: the lower bound excluded, the upper one included.
TEST(FreqToBand, BandPlanLimitsNamesAndCodes) {
  // Values close to a limit pin it from both sides: 1.809 is outside and 1.8091 inside, 14.35
  // inside and 14.3501 outside. The 0.6cm band is the single value 47088.0, with neighbours on
  // both sides giving no band.
  const FreqCase cases[] = {
      {14.0, 20.0, "20 m", 'e'},      {13.99, 0.0, "", ' '},          {13.9999, 0.0, "", ' '},
      {14.35, 20.0, "20 m", 'e'},     {14.3501, 0.0, "", ' '},        {0.137, 2190.0, "2190m", ' '},
      {0.1378, 2190.0, "2190m", ' '}, {0.1356999, 0.0, "", ' '},      {1.809, 0.0, "", ' '},
      {1.8091, 160.0, "160 m", 'a'},  {2.0, 160.0, "160 m", 'a'},     {3.5, 80.0, "80 m", 'b'},
      {7.3, 40.0, "40 m", 'c'},       {10.1, 30.0, "30 m", 'd'},      {18.1, 17.0, "17 m", 'f'},
      {21.0, 15.0, "15 m", 'g'},      {24.9, 12.0, "12 m", 'h'},      {28.5, 10.0, "10 m", 'i'},
      {50.1, 6.0, "6 m", 'j'},        {70.2, 4.0, "4 m", ' '},        {144.3, 2.0, "2 m", 'k'},
      {432.2, 0.7, "70 cm", 'l'},     {1296.0, 0.23, "23 cm", 'm'},   {2400.0, 0.13, "13 cm", 'n'},
      {3400.1, 0.09, "9 cm", 'o'},    {5760.0, 0.06, "6 cm", 'p'},    {10368.0, 0.03, "3 cm", 'q'},
      {24048.0, 0.012, "1.2cm", 's'}, {47088.0, 0.006, "0.6cm", ' '}, {47088.1, 0.0, "", ' '},
      {47087.9999, 0.0, "", ' '},     {100.0, 0.0, "", ' '},          {0.0, 0.0, "", ' '},
      {-14.2, 0.0, "", ' '},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<double>(c.frequency));
    // The doubles are compared exactly, so the function has to return the very value written in
    // the table, not one computed near it.
    EXPECT_EQ(FreqToBand(c.frequency), c.band);
    EXPECT_EQ(FormatBand(FreqToBand(c.frequency)), c.name);
    EXPECT_EQ(GetBandCode(c.frequency), c.code);
  }
}

// The frequency fields of the sibling QSO files are 6-byte reals.
TEST(GetBandCode, FromStoredSixByteReal) {
  EXPECT_EQ(GetBandCode(quivel::platform::Real48::fromDouble(14.2)), 'e');
  EXPECT_EQ(GetBandCode(quivel::platform::Real48::fromDouble(432.1)), 'l');
  EXPECT_EQ(GetBandCode(quivel::platform::Real48::fromDouble(0.0)), ' ');
  // A stored band limit compares as the limit it was typed as, although the 6-byte real of
  // 14.35 lies above the double 14.35.
  using quivel::platform::Real48;
  // Proves the premise first: if the stored value did not lie above the limit, the two checks
  // after it would pass without testing anything. The allowance made for storage must stay below
  // 0.0001, since 14.3501 and 13.9999 are still outside.
  ASSERT_GT(Real48::fromDouble(14.35).toDouble(), 14.35);
  EXPECT_EQ(FreqToBand(Real48::fromDouble(14.35)), 20.0);
  EXPECT_EQ(GetBandCode(Real48::fromDouble(14.35)), 'e');
  EXPECT_EQ(FreqToBand(Real48::fromDouble(14.3501)), 0.0);
  EXPECT_EQ(FreqToBand(Real48::fromDouble(13.9999)), 0.0);
  EXPECT_EQ(FreqToBand(Real48::fromDouble(47088.0)), 0.006);
}

TEST(FormatBand, ComparesToFiveDecimals) {
  EXPECT_EQ(FormatBand(4.0), "4 m");
  // Rounded to five decimals this is 0.70000 and matches; 0.70001 differs in the fifth decimal and
  // matches nothing.
  EXPECT_EQ(FormatBand(0.7000001), "70 cm");
  EXPECT_EQ(FormatBand(0.70001), "");
  EXPECT_EQ(FormatBand(0.0), "");
  EXPECT_EQ(FormatBand(11.0), "");
}

// One column per reader: freqText for BandToFreqText, with a decimal comma and padding, freq for
// BandTextToFreq and code for BandTextToCode. A text that a reader does not know gives an empty
// text, 0.0 or a zero character, not the blank that GetBandCode uses.
struct TextCase {
  const char *text;
  const char *freqText;
  double freq;
  char code;
};

TEST(BandTexts, SpellingsOfTheThreeReaders) {
  // The readers do not agree on every spelling, and the rows keep it so. A bare 6 is 50 MHz and
  // code j for two of them but 5650 for BandTextToFreq, and a bare 5 is known to BandTextToCode
  // alone. For 40 the text says 7,100 and the number 7.0. The codes r, t and u appear only here;
  // GetBandCode gives a blank for those bands.
  const TextCase cases[] = {
      {"6", " 50,00", 5650.0, 'j'},
      {"6 m", " 50,00", 50.0, 'j'},
      {"6M", " 50,00", 50.0, 'j'},
      {"6 cm", " 5650", 5650.0, 'p'},
      {"5", "", 0.0, 'p'},
      {"4 m", " 70,00", 70.0, 'u'},
      {"4 M", " 70,00", 70.0, 'u'},
      {"4", " 70,00", 70.0, 'u'},
      {"20 m", " 14,00", 14.0, 'e'},
      {"  20m\t", " 14,00", 14.0, 'e'},
      {"160", " 1,815", 1.815, 'a'},
      {"2190 m", " 0,137", 0.137, 'r'},
      {"2189m", " 0,137", 0.137, 'r'},
      {"2189", "", 0.137, 'r'},
      {"70cm", " 430,0", 430.0, 'l'},
      {"70 C", "", 430.0, 'l'},
      {"2", " 144,0", 144.0, 'k'},
      {"1,25 cm", "24000", 24000.0, 's'},
      {"1.2cm", "24000", 24000.0, 's'},
      {"1.2", "", 24000.0, 's'},
      {"6mm", "47088", 47088.0, 't'},
      {"0,6 CM", "47088", 47088.0, 't'},
      {"0.6", "", 47088.0, 't'},
      {"3", "10000", 10000.0, 'q'},
      {"12", " 24,89", 24.89, 'h'},
      {"17 m", " 18,10", 18.1, 'f'},
      {"40", " 7,100", 7.0, 'c'},
      {"80M", " 3,500", 3.5, 'b'},
      {"30 m", " 10,10", 10.1, 'd'},
      {"20 meter", "", 0.0, '\0'},
      {"", "", 0.0, '\0'},
      {"11 m", "", 0.0, '\0'},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BandToFreqText(c.text), c.freqText);
    EXPECT_EQ(BandTextToFreq(c.text), c.freq);
    EXPECT_EQ(BandTextToCode(c.text), c.code);
  }
}

TEST(BandTexts, EachReaderIgnoresLetterCase) {
  EXPECT_EQ(BandToFreqText("70 CM"), " 430,0");
  EXPECT_EQ(BandTextToFreq("70 cm"), 430.0);
  EXPECT_EQ(BandTextToCode("4 m"), 'u');
  EXPECT_EQ(BandTextToCode("0.6 cm"), 't');
}

// code is expected from both GetModeCode and ModeTextToCode, basic from GetModeCodeBasic with its
// shorter list. A blank means the mode is not known.
struct ModeCase {
  const char *text;
  char code;
  char basic;
};

TEST(ModeCodes, FullAndShortLists) {
  // Blanks, tabs and line ends around a mode are ignored, but letter case counts: ssb finds
  // nothing. The full lists drop a leading 2x or 2X, so 2xSSB gives b, while the short one has no
  // code for it. The long text with commas is an entry in its own right.
  const ModeCase cases[] = {
      {"CW", 'a', 'a'},
      {"  CW  ", 'a', 'a'},
      {"A1A", 'a', 'a'},
      {"2xSSB", 'b', ' '},
      {"2XSSB", 'b', ' '},
      {"ssb", ' ', ' '},
      {"LSB", 'b', 'b'},
      {"A3", 'c', 'c'},
      {"F3E", 'd', 'd'},
      {"RTTY", 'e', 'e'},
      {"MT63", 'e', ' '},
      {"RY", 'e', ' '},
      {"RTTY, HELL, MFSK, FSK, WSJT, FSK441, MT63, RY", 'e', ' '},
      {"TOR", 'g', ' '},
      {"PACTOR", 'g', 'g'},
      {"AMTOR", 'f', 'f'},
      {"FAX", 'h', 'h'},
      {"ATV", 'i', 'i'},
      {"SSTV", 'j', 'j'},
      {"SAT", 'k', 'k'},
      {"PSK-31", 'l', ' '},
      {"PKT", 'm', ' '},
      {"\tFM\r\n", 'd', 'd'},
      {"2x", ' ', ' '},
      {"", ' ', ' '},
      {"OLIVIA", ' ', ' '},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetModeCode(c.text), c.code);
    EXPECT_EQ(ModeTextToCode(c.text), c.code);
    EXPECT_EQ(GetModeCodeBasic(c.text), c.basic);
  }
  // The doubling prefix is only dropped at the very start.
  EXPECT_EQ(GetModeCode(" 2xSSB"), ' ');
}

// digits cannot be the width of the whole text: 0.01200 is seven characters long, yet with 5 and 5
// it is still told apart from 0.00600 instead of overflowing. An op other than the four listed
// gives false.
struct CompareCase {
  int digits;
  int decimals;
  char op;
  double a;
  double b;
  bool result;
};

TEST(CompareReal, ThroughFixedWidthTexts) {
  // Without decimals 14.2 and 14.4 both round to 14 and are equal, while 14.6 becomes 15. The case
  // of 160 above 80 needs order by value, as unpadded texts would sort 160 first.
  const CompareCase cases[] = {
      {5, 5, '=', 0.012, 0.0120000001, true},
      {5, 5, '=', 0.012, 0.006, false},
      {5, 5, '!', 0.012, 0.006, true},
      {5, 5, '!', 2.0, 2.0, false},
      {5, 5, '<', 0.006, 0.012, true},
      {5, 5, '>', 0.006, 0.012, false},
      {5, 5, '>', 160.0, 80.0, true},
      {5, 0, '=', 14.2, 14.4, true},
      {5, 0, '=', 14.2, 14.6, false},
      {2, 0, '=', 123.0, 456.0, true}, // both overflow to "**"
      {5, 5, '?', 1.0, 1.0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.digits << "," << c.decimals << c.op
                                    << static_cast<double>(c.a) << " " << static_cast<double>(c.b));
    EXPECT_EQ(CompareReal(c.digits, c.decimals, c.op, c.a, c.b), c.result);
  }
}

} // namespace
