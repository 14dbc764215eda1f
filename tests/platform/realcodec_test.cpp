/*
 * Checks the conversions between double and two byte formats, a 6-byte real and the 10-byte x87
 * extended. Encoding tests turn the bytes into text with hex and compare them with literal strings
 * in memory order; decoding tests start from hand-built bytes or from a round trip. The 6-byte
 * tests allow a tolerance where the mantissa had to round, while the 10-byte tests compare decoded
 * values exactly. The tests share no state.
 */
#include "platform/realcodec.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace quivel::platform;

// Pairs are separated by one space with none at either end, because the result is compared
// literally with the tables. The high nibble comes first, so 0x4C gives "4C".
std::string hex(const uint8_t *b, int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i)
      s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

struct Real48Case {
  double value;
  const char *bytes;
};

TEST(Real48, KnownValuesEncodeAndDecodeBothWays) {
  // The first byte is the exponent plus 129, and the top bit of the last byte is the sign. The
  // other 39 bits are the fraction, lowest byte first, without the leading 1. For -14.25 =
  // -1.78125 * 2^3 the first byte is 132 = 0x84, and 0.78125 * 128 = 100 = 0x64 with the sign bit
  // gives 0xE4.
  const Real48Case cases[] = {
      {1.0, "81 00 00 00 00 00"},
      {-1.0, "81 00 00 00 00 80"},
      {0.5, "80 00 00 00 00 00"},
      {2.0, "82 00 00 00 00 00"},
      {3.0, "82 00 00 00 00 40"},
      {10.0, "84 00 00 00 00 20"},
      {-14.25, "84 00 00 00 00 E4"},
      {0.0, "00 00 00 00 00 00"},
      // 0.1 rounds to the nearest 39-bit mantissa: ...CCCD.
      {0.1, "7D CD CC CC CC 4C"},
  };
  for (const Real48Case &c : cases) {
    const auto b = real48Bytes(c.value);
    EXPECT_EQ(hex(b.data(), 6), c.bytes) << c.value;
  }
  // Decoding: exact for values with up to 40 significant bits.
  for (const Real48Case &c : cases) {
    if (c.value == 0.1)
      continue;
    EXPECT_EQ(Real48::fromDouble(c.value).toDouble(), c.value);
  }
  const uint8_t tenth[6] = {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
  EXPECT_NEAR(decodeReal48(tenth), 0.1, 1e-12);
}

TEST(Real48, ExponentZeroIsZeroWhateverTheMantissa) {
  // Fraction and sign bits are set, so a decoder that did not test the first byte for 0 would
  // return a tiny number instead of 0.
  const uint8_t b[6] = {0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF};
  EXPECT_EQ(decodeReal48(b), 0.0);
}

TEST(Real48, FrequenciesSurviveTheRoundTripToSevenDigits) {
  for (double f : {14.074, 3.573, 0.1375, 1296.2, 10368.1, 47088.0, 144.3}) {
    const double back = Real48::fromDouble(f).toDouble();
    // The tolerance is relative to f. Rounding to 39 fraction bits errs by at most 2^-40 of the
    // value, about 9.1e-13, so 1e-11 leaves a margin of about ten.
    EXPECT_NEAR(back, f, f * 1e-11) << f;
  }
}

TEST(Real48, OutOfRangeValuesAreReported) {
  uint8_t b[6];
  // On overflow the buffer is still filled: the largest magnitude with the sign kept, so the two
  // cases differ only in the last byte.
  EXPECT_FALSE(encodeReal48(1e300, b));
  EXPECT_EQ(hex(b, 6), "FF FF FF FF FF 7F"); // the largest magnitude
  EXPECT_FALSE(encodeReal48(-INFINITY, b));
  EXPECT_EQ(hex(b, 6), "FF FF FF FF FF FF");
  // NaN leaves the same six zero bytes as the underflow below; only the return value tells them
  // apart.
  EXPECT_FALSE(encodeReal48(NAN, b));
  EXPECT_EQ(hex(b, 6), "00 00 00 00 00 00");
  EXPECT_TRUE(encodeReal48(1e-300, b)); // too small: zero
  EXPECT_EQ(hex(b, 6), "00 00 00 00 00 00");
  EXPECT_TRUE(encodeReal48(std::ldexp(1.0, -128), b)); // the smallest magnitude
  EXPECT_EQ(hex(b, 6), "01 00 00 00 00 00");
  // Rounding up into the next exponent.
  EXPECT_TRUE(encodeReal48(2.0 - std::ldexp(1.0, -45), b));
  // 2 - 2^-45 needs 45 fraction bits. Rounded to 39 the fraction overflows to 0 and the exponent
  // byte goes from 0x81 to 0x82, which is 2.0.
  EXPECT_EQ(hex(b, 6), "82 00 00 00 00 00");
}

struct ExtendedCase {
  double value;
  const char *bytes;
};

TEST(Extended, KnownValuesEncode) {
  // Bytes 0 to 7 are the significand with its leading 1 stored; bytes 8 and 9 hold the exponent
  // plus 16383, with the sign on top. The smallest subnormal double is a normal number here: 16383
  // - 1074 = 15309 = 0x3BCD.
  const ExtendedCase cases[] = {
      {1.0, "00 00 00 00 00 00 00 80 FF 3F"},
      {-2.0, "00 00 00 00 00 00 00 80 00 C0"},
      {0.1, "00 D0 CC CC CC CC CC CC FB 3F"},
      {0.0, "00 00 00 00 00 00 00 00 00 00"},
      {-0.0, "00 00 00 00 00 00 00 00 00 80"},
      {INFINITY, "00 00 00 00 00 00 00 80 FF 7F"},
      {std::ldexp(1.0, -1074), "00 00 00 00 00 00 00 80 CD 3B"},
  };
  for (const ExtendedCase &c : cases) {
    const auto b = extendedBytes(c.value);
    EXPECT_EQ(hex(b.data(), 10), c.bytes) << c.value;
  }
}

TEST(Extended, DecodesWithRoundingToNearestEven) {
  struct Case {
    uint64_t significand;
    uint16_t signExp;
    double expected;
  };
  // A double keeps 53 of the 64 significand bits, so the low 11 are dropped and 0x400 is exactly
  // half. With 0xC00 the lowest kept bit, 0x800, is set, so the tie goes up to 0x1000, which is
  // 2^-51 above 1.0.
  const Case cases[] = {
      {0xCCCCCCCCCCCCCCCDull, 0x3FFB, 0.1},                           // x87 0.1
      {0x8000000000000400ull, 0x3FFF, 1.0},                           // tie, even stays
      {0x8000000000000C00ull, 0x3FFF, 1.0 + std::ldexp(1.0, -51)},    // tie, odd goes up
      {0x8000000000000401ull, 0x3FFF, 1.0 + std::ldexp(1.0, -52)},    // above the tie
      {0xFFFFFFFFFFFFFFFFull, 0x3FFF, 2.0},                           // carries into exponent
      {0x8000000000000000ull, 0x3FFF + 2000, INFINITY},               // beyond double
      {0x8000000000000000ull, 0x3FFF - 1074, std::ldexp(1.0, -1074)}, // smallest subnormal
      {0x8000000000000000ull, 0x3FFF - 1075, 0.0},                    // half of it: to even
      {0xC000000000000000ull, 0x3FFF - 1075, std::ldexp(1.0, -1074)}, // above half
      {0x8000000000000000ull, 0x3FFF - 3000, 0.0},
      {0x4000000000000000ull, 0x3FFF, 0.5}, // unnormal: integer bit clear
      {0x0000000000000000ull, 0x0000, 0.0},
      {0x8000000000000000ull, 0x8000 | 0x3FFF, -1.0},
  };
  for (const Case &c : cases) {
    uint8_t b[10];
    for (int i = 0; i < 8; ++i)
      b[i] = static_cast<uint8_t>(c.significand >> (8 * i));
    b[8] = static_cast<uint8_t>(c.signExp & 0xFF);
    b[9] = static_cast<uint8_t>(c.signExp >> 8);
    EXPECT_EQ(decodeExtended(b), c.expected) << std::hex << c.significand << " " << c.signExp;
  }
  // NaN is unequal to itself, so it cannot be a row of the table above.
  uint8_t nan[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
  EXPECT_TRUE(std::isnan(decodeExtended(nan)));
}

TEST(Extended, EveryDoubleSurvivesTheRoundTrip) {
  for (double v : {1.0, -1.5, 0.1, 3.141592653589793, DBL_MAX, -DBL_MIN, std::ldexp(1.0, -1074),
                   5e-320, 123456789.125, 1e300, -0.0}) {
    const double back = Extended80::fromDouble(v).toDouble();
    EXPECT_EQ(back, v);
    // -0.0 == 0.0 is true, so a lost sign would pass the comparison before this one.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
}

// Where the host's long double is the x87 format, its conversion must agree with ours.
TEST(Extended, AgreesWithTheHostsX87Conversion) {
  if (std::numeric_limits<long double>::digits != 64)
    GTEST_SKIP() << "long double is not the x87 format here";
  // The list includes a value in double's subnormal range, values beyond its range at both ends,
  // and two ties: 1 + 2^-53 stays at 1, and 1 + 3 * 2^-53 goes up to 1 + 2^-51.
  for (long double v : {0.1L, 1.0L / 3.0L, 2.0L / 3.0L, 1e-310L, 1e4000L, -1e-4000L, 12345.6789L,
                        1.0L + 0x1p-53L, 1.0L + 0x3p-53L}) {
    uint8_t b[10];
    // The x87 value fills the first 10 bytes of a long double; the rest is padding.
    std::memcpy(b, &v, 10);
    EXPECT_EQ(decodeExtended(b), static_cast<double>(v)) << static_cast<double>(v);
  }
}

} // namespace
