/*
 * Checks the functions that turn packed numbers and bytes from three log formats into display
 * text. Most tests pass literal values and compare the whole string, so padding and blanked
 * pictures count too. The date test builds its words with a helper and feeds the same word to two
 * decoders, once whole and once split into bytes. Values that form no real date or time must give
 * a blank picture of the usual width.
 */
#include "logbook/packed_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace quivel::logbook;

// The day takes bits 0 to 4, the month bits 5 to 8 and the year bits 9 to 15. Nothing is masked,
// so each argument must fit its field. 15, 3 and 5 give 0x0A6F.
uint16_t swissWord(int day, int month, int yearBits) {
  return static_cast<uint16_t>(yearBits << 9 | month << 5 | day);
}

TEST(PackedDates, IntegerWordAndSwappedBytes) {
  EXPECT_EQ(DecodeQwDate(20010315), "15.03.2001");
  EXPECT_EQ(DecodeQwDate(19991231), "31.12.1999");
  EXPECT_EQ(DecodeQwDate(20010231), "  .  .    "); // no such day
  EXPECT_EQ(DecodeQwDate(0), "  .  .    ");

  struct Case {
    int yearBits;
    const char *text;
  };
  // 1900 + y below 1940 belongs to the 21st century.
  const Case cases[] = {{5, "15.03.2005"},  {99, "15.03.1999"}, {39, "15.03.2039"},
                        {40, "15.03.1940"}, {0, "15.03.2000"},  {100, "15.03.2000"},
                        {127, "15.03.2027"}};
  // Year bits 39 mean 1939, which is below 1940 and becomes 2039; 40 stays 1940, and 127 gives
  // 2027.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.yearBits);
    const uint16_t word = swissWord(15, 3, c.yearBits);
    EXPECT_EQ(DecodeSwissDate(word), c.text);
    // The high byte goes first: 0x0A6F is passed as 0x0A and 0x6F.
    EXPECT_EQ(DecodeDxlogDate(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)), c.text);
  }
  // The month's high bit sits in the first byte of the record.
  EXPECT_EQ(DecodeDxlogDate(static_cast<uint8_t>(105 << 1 | 1), static_cast<uint8_t>(4 << 5 | 24)),
            "24.12.2005");
  EXPECT_EQ(DecodeSwissDate(swissWord(30, 2, 101)), "  .  .    ");
}

TEST(PackedTimes, HoursAndMinutes) {
  // The number is decimal hours times 100 plus minutes, so 5 is five minutes past midnight.
  EXPECT_EQ(DecodeQwTime(1234), "12:34");
  EXPECT_EQ(DecodeQwTime(5), "00:05");
  EXPECT_EQ(DecodeQwTime(2359), "23:59");
  // Here the high byte is the hour and the low byte the minute: 0x0C is 12 and 0x22 is 34.
  EXPECT_EQ(DecodeSwissTime(0x0C22), "12:34");
  EXPECT_EQ(DecodeSwissTime(0x0000), "00:00");
  EXPECT_EQ(DecodeDxlogTime(23, 59), "23:59");
  EXPECT_EQ(DecodeDxlogTime(7, 0), "07:00");
}

TEST(PackedTimes, ImpossibleTimesGiveTheBlankedPicture) {
  // 0xFFFF, the mark of a missing time, and hours or minutes out of range; none of them may
  // wrap round into a time of day.
  EXPECT_EQ(DecodeQwTime(0xFFFF), "  :  ");
  // 2400 splits into hour 24 and 1260 into minute 60, each just one past its range.
  EXPECT_EQ(DecodeQwTime(2400), "  :  ");
  EXPECT_EQ(DecodeQwTime(1260), "  :  ");
  EXPECT_EQ(DecodeSwissTime(0xFFFF), "  :  ");
  // 0x18 is hour 24, and 0x3C in the next case is minute 60.
  EXPECT_EQ(DecodeSwissTime(0x1800), "  :  ");
  EXPECT_EQ(DecodeSwissTime(0x0C3C), "  :  ");
  EXPECT_EQ(DecodeDxlogTime(255, 255), "  :  ");
  EXPECT_EQ(DecodeDxlogTime(24, 0), "  :  ");
  EXPECT_EQ(DecodeDxlogTime(0, 60), "  :  ");
}

TEST(PackedModes, ThreeTables) {
  struct Case {
    int code;
    const char *qw;
    const char *winlog;
    const char *dxlog;
  };
  const Case cases[] = {
      {0, "", "", "FM"},        {1, "SSB", "FM", "AM"},     {2, "CW", "SSB", "SSB"},
      {3, "FM", "CW", "RTTY"},  {4, "RTTY", "AM", "ATV"},   {5, "SSTV", "", ""},
      {6, "PR", "RTTY", ""},    {7, "PACTOR", "AMTOR", ""}, {8, "AMTOR", "SSTV", ""},
      {9, "CLOVER", "ATV", ""}, {10, "ATV", "", "SSTV"},    {11, "", "SAT", "CW"},
      {12, "AM", "", ""},       {13, "FAX", "", ""},        {14, "", "", ""},
      {15, "", "", "FAX"},      {16, "", "", "FM"},         {255, "", "", "FAX"},
  };
  // Codes 16 and 255 exercise the masking: their low four bits are 0 and 15, so the last table
  // gives FM and FAX again.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DecodeQwMode(static_cast<uint8_t>(c.code)), c.qw);
    EXPECT_EQ(DecodeWinlogMode(static_cast<uint8_t>(c.code)), c.winlog);
    // Only the low four bits carry the mode; the high ones are the QSL flag.
    EXPECT_EQ(DecodeDxlogMode(static_cast<uint8_t>(c.code)), c.dxlog);
  }
}

TEST(PackedDxlog, FlagRstAndFrequency) {
  struct FlagCase {
    int value;
    const char *text;
  };
  // The high four bits choose the letter, so 0x25 and 0x3F are read as 2 and 3 whatever their low
  // bits hold.
  const FlagCase flags[] = {{0x25, "S"}, {0x55, ""},  {0x10, "R"}, {0x3F, "B"}, {0x42, "N"},
                            {0x60, "-"}, {0xF0, "X"}, {0x00, ""},  {0x70, ""},  {0xE1, ""}};
  for (const auto &c : flags) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeDxlogFlag(static_cast<uint8_t>(c.value)), c.text);
  }

  // The second value is appended as a digit, except that 0 and the two-digit 12 are dropped. 200
  // with 5 would need four digits and gives asterisks.
  EXPECT_EQ(DecodeDxlogRst(59, 9), "599");
  EXPECT_EQ(DecodeDxlogRst(59, 0), "59");
  EXPECT_EQ(DecodeDxlogRst(57, 12), "57");
  EXPECT_EQ(DecodeDxlogRst(5, 1), "51");
  EXPECT_EQ(DecodeDxlogRst(0, 0), "0");
  EXPECT_EQ(DecodeDxlogRst(200, 5), "***"); // more than three digits

  // The three bytes count as base-100 digits: 1, 42 and 5 give 1 * 10000 + 42 * 100 + 5 = 14205.
  // Three times 255 gives 2575755, one digit too many for the six places before the point.
  EXPECT_EQ(DecodeDxlogFreq(1, 42, 5), " 14205.000");
  EXPECT_EQ(DecodeDxlogFreq(0, 3, 50), "   350.000");
  EXPECT_EQ(DecodeDxlogFreq(255, 255, 255), "******.***"); // does not fit
  EXPECT_EQ(DecodeEmpty(), "");
}

} // namespace
