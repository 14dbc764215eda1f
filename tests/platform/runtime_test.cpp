/*
 * Checks number formatting, number parsing and rounding to 64-bit integers against tables of
 * expected results. The two parsing functions return the value and set a code: 0 for success,
 * otherwise a 1-based position in the text, with the value then 0. No test depends on another.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace quivel::platform;

TEST(StrFixed, RoundsHalfAwayFromZeroAndRightAligns) {
  struct Case {
    double x;
    int width;
    int decimals;
    const char *out;
  };
  // A half counts only if the double holds it exactly: 0.125 becomes 0.13, but 1.005 is stored
  // slightly below and gives 1.00. The width is a minimum, so 12.0 in width 1 keeps both digits. A
  // negative number that rounds to zero loses its minus sign.
  const Case cases[] = {
      {3.14159, 6, 2, "  3.14"},
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {3.5, 0, 0, "4"},
      {0.5, 0, 0, "1"},
      {0.125, 0, 2, "0.13"},
      {-0.125, 0, 2, "-0.13"},
      {0.375, 0, 2, "0.38"},
      {1234.5, 8, 2, " 1234.50"},
      {99.5, 5, 0, "  100"},
      {9.995, 0, 2, "9.99"}, // 9.995 is stored just below
      {1.005, 0, 2, "1.00"},
      {0.0, 3, 0, "  0"},
      {-0.001, 0, 2, "0.00"},
      {12.0, 1, 0, "12"},
      {1e20, 0, 0, "100000000000000000000"},
      {0.5, 0, 3, "0.500"},
      {42.0, 6, 1, "  42.0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrFixed(c.x, c.width, c.decimals), c.out)
        << c.x << ":" << c.width << ":" << c.decimals;
  EXPECT_EQ(StrFixed(INFINITY, 0, 2), "INF");
  EXPECT_EQ(StrFixed(std::nan(""), 0, 2), "NAN");
}

TEST(StrInt, RightAlignsWithoutCutting) {
  EXPECT_EQ(StrInt(-42, 5), "  -42");
  EXPECT_EQ(StrInt(123456, 3), "123456");
  EXPECT_EQ(StrInt(0), "0");
}

TEST(ValReal, ReadsTheRunTimesSyntaxAndReportsErrorPositions) {
  struct Case {
    const char *text;
    double value;
    int code;
  };
  // The code points at the first character that cannot continue the number, or one past the end if
  // the text stops too early: "12x4" and "1e" both give 3. Leading blanks are skipped but counted;
  // a trailing blank is an error. Overflow reports the last character, while underflow gives 0
  // without an error.
  const Case cases[] = {
      {"3.5", 3.5, 0},  {"  3.5", 3.5, 0}, {"3.5 ", 0, 4}, {"-2", -2, 0}, {"+2", 2, 0},
      {"1e3", 1000, 0}, {"1E-2", 0.01, 0}, {".5", 0.5, 0}, {"5.", 5, 0},  {"007", 7, 0},
      {"", 0, 1},       {"   ", 0, 4},     {"abc", 0, 1},  {"1e", 0, 3},  {"12x4", 0, 3},
      {".", 0, 2},      {"-", 0, 2},       {"1,5", 0, 2},  {" -x", 0, 3}, {"1e999", 0, 5},
      {"1e-999", 0, 0}, {"1.2.3", 0, 4},
  };
  for (const Case &c : cases) {
    // No expected code is -99, so a call that left the argument untouched would fail.
    int code = -99;
    const double v = ValReal(c.text, code);
    EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
  }
}

TEST(ValInt, ReadsDecimalIntegersWithin32Bits) {
  struct Case {
    const char *text;
    int32_t value;
    int code;
  };
  // Overflow is reported at the digit that leaves the range: 99999999999 has eleven digits, but
  // its first ten are already too large, so the code is 10.
  const Case cases[] = {
      {"42", 42, 0},
      {" -7", -7, 0},
      {"+5", 5, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483648", std::numeric_limits<int32_t>::min(), 0},
      {"2147483648", 0, 10},
      {"99999999999", 0, 10},
      {"4x", 0, 2},
      {"", 0, 1},
      {"1.5", 0, 2},
      {"05 ", 0, 3},
      {"$10", 0, 1},
  };
  for (const Case &c : cases) {
    int code = -99;
    EXPECT_EQ(ValInt(c.text, code), c.value) << '"' << c.text << '"';
    EXPECT_EQ(code, c.code) << '"' << c.text << '"';
  }
}

TEST(RoundAndTrunc, RoundHalvesToEvenAndTruncTowardZero) {
  struct Case {
    double x;
    int64_t round;
    int64_t trunc;
  };
  // 2.5 rounds to 2 and 3.5 to 4, the even neighbours, whereas StrFixed above turns 2.5 into 3.
  const Case cases[] = {
      {2.5, 2, 2}, {3.5, 4, 3},    {-2.5, -2, -2}, {-3.5, -4, -3}, {0.5, 0, 0},
      {1.5, 2, 1}, {2.4999, 2, 2}, {-2.7, -3, -2}, {2.7, 3, 2},    {0.0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
  // Results beyond 64 bits stop at the nearer limit, and NaN gives 0.
  EXPECT_EQ(Round(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Round(std::nan("")), 0);
}

} // namespace
