/*
 * Converts doubles to and from two little-endian byte layouts by splitting them into sign,
 * exponent and integer significand. The decoders assemble the bytes and scale with ldexp; the
 * encoders take the value apart with frexp and write the bytes back. Narrowing to double goes
 * through shiftRoundEven, whereas encodeReal48 rounds with nearbyint and so depends on the current
 * rounding mode being the default, to nearest even.
 */
#include "platform/realcodec.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace quivel::platform {

namespace {

constexpr int kReal48Bias = 129;
constexpr int kReal48MantissaBits = 39;
constexpr uint64_t kReal48MantissaMask = (uint64_t{1} << kReal48MantissaBits) - 1;

constexpr int kExtendedBias = 16383;

// Rounds `value` >> `drop` to the nearest integer, halves to even. drop is 1 to 64.
uint64_t shiftRoundEven(uint64_t value, int drop) {
  // The value is below 2^64, less than half of 2^65, so it rounds to 0; the shifts below would
  // also be undefined for such a drop.
  if (drop >= 65)
    return 0;
  // Shifting a 64-bit value by 64 is undefined, so that case is spelled out: nothing is kept and
  // the whole value is the remainder.
  const uint64_t keep = drop == 64 ? 0 : value >> drop;
  const uint64_t rest = drop == 64 ? value : value & ((uint64_t{1} << drop) - 1);
  const uint64_t half = uint64_t{1} << (drop - 1);
  // A tie rounds up only when keep is odd. With drop 2, 6 gives keep 1 and rest 2, a tie that
  // becomes 2; 10 gives keep 2 and the same tie, and stays 2.
  if (rest > half || (rest == half && (keep & 1) != 0))
    return keep + 1;
  return keep;
}

} // namespace

double decodeReal48(const uint8_t *b) {
  const int exponent = b[0];
  if (exponent == 0)
    return 0.0;
  uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i)
    mantissa = (mantissa << 8) | b[i];
  const bool negative = (mantissa >> kReal48MantissaBits) & 1;
  mantissa &= kReal48MantissaMask;
  // 40 significant bits: exact in a double.
  const double value =
      std::ldexp(static_cast<double>((uint64_t{1} << kReal48MantissaBits) | mantissa),
                 exponent - kReal48Bias - kReal48MantissaBits);
  return negative ? -value : value;
}

bool encodeReal48(double value, uint8_t *b) {
  // Clearing first lets the NaN, zero and underflow returns leave a complete stored 0.
  std::memset(b, 0, 6);
  if (std::isnan(value))
    return false;
  const bool negative = std::signbit(value);
  const double a = std::fabs(value);
  if (a == 0.0)
    return true;

  int exponent = 0;
  uint64_t mantissa = kReal48MantissaMask; // the largest magnitude unless computed below
  bool inRange = false;
  if (!std::isinf(a)) {
    int e2 = 0;
    const double f = std::frexp(a, &e2); // a = f * 2^e2, f in [0.5, 1)
    // 2f in [1, 2) holds the implied 1 and the mantissa; scale it to 40 bits and round.
    double scaled = std::nearbyint(std::ldexp(f, kReal48MantissaBits + 1));
    exponent = e2 - 1 + kReal48Bias;
    // A fraction just under 1 can round up to 2^40, one bit too many. Halving it to 2^39 and
    // raising the exponent keeps the value.
    if (scaled >= std::ldexp(1.0, kReal48MantissaBits + 1)) {
      scaled = std::ldexp(1.0, kReal48MantissaBits);
      ++exponent;
    }
    // Tested after the carry, because a value just under 2^-128 starts with exponent 0 and may
    // round up into exponent 1. The sign is dropped here too.
    if (exponent < 1)
      return true; // below the smallest magnitude: stored as 0
    if (exponent <= 255) {
      mantissa = static_cast<uint64_t>(scaled) & kReal48MantissaMask;
      inRange = true;
    }
  }
  if (!inRange)
    exponent = 255;
  b[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) {
    b[i] = static_cast<uint8_t>(mantissa & 0xFF);
    mantissa >>= 8;
  }
  // The mantissa has 39 bits, so the top bit of the fifth mantissa byte is still free for the
  // sign.
  if (negative)
    b[5] |= 0x80;
  return inRange;
}

std::array<uint8_t, 6> real48Bytes(double value) {
  std::array<uint8_t, 6> out{};
  encodeReal48(value, out.data());
  return out;
}

double decodeExtended(const uint8_t *b) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i)
    significand = (significand << 8) | b[i];
  const unsigned signExp = static_cast<unsigned>(b[8]) | (static_cast<unsigned>(b[9]) << 8);
  const bool negative = (signExp & 0x8000) != 0;
  const int biased = static_cast<int>(signExp & 0x7FFF);
  const double sign = negative ? -1.0 : 1.0;

  if (biased == 0x7FFF) {
    // The explicit integer bit is masked out, so infinity is recognised whether or not it is set.
    if ((significand & 0x7FFFFFFFFFFFFFFFull) == 0)
      return sign * INFINITY;
    return std::copysign(NAN, sign);
  }
  if (significand == 0)
    return sign * 0.0;

  // value = significand * 2^e, where a zero exponent field means 2^(1 - bias - 63).
  int e = (biased == 0 ? 1 : biased) - kExtendedBias - 63;
  // Normalise so that bit 63 is set.
  const int shift = std::countl_zero(significand);
  // Shifting left while lowering e by the same count leaves significand * 2^e unchanged.
  significand <<= shift;
  e -= shift;
  // Now the value lies in [2^(e + 63), 2^(e + 64)).
  const int topExponent = e + 63;
  if (topExponent > 1023)
    return sign * INFINITY;
  if (topExponent >= -1022) {
    uint64_t kept = shiftRoundEven(significand, 11); // 53 bits
    int keptExponent = e + 11;
    if (kept == (uint64_t{1} << 53)) {
      kept >>= 1;
      ++keptExponent;
    }
    return sign * std::ldexp(static_cast<double>(kept), keptExponent); // inf on overflow
  }
  // A subnormal double: quantum 2^-1074.
  const int drop = -1074 - e;
  // The drop grows as the value shrinks: topExponent -1023 gives e -1086 and drop 12, leaving 52
  // bits. At topExponent -1075 the drop is 64, so exactly 2^-1075 ties to 0 and anything larger
  // becomes 2^-1074.
  const uint64_t kept = shiftRoundEven(significand, drop);
  return sign * std::ldexp(static_cast<double>(kept), -1074);
}

void encodeExtended(double value, uint8_t *b) {
  uint64_t significand = 0;
  unsigned signExp = std::signbit(value) ? 0x8000u : 0u;
  if (std::isnan(value)) {
    significand = 0xC000000000000000ull;
    signExp |= 0x7FFF;
  } else if (std::isinf(value)) {
    significand = 0x8000000000000000ull;
    signExp |= 0x7FFF;
  } else if (value != 0.0) {
    int e2 = 0;
    const double f = std::frexp(std::fabs(value), &e2); // f in [0.5, 1), at most 53 bits
    // f * 2^64 lies in [2^63, 2^64), so it fits and always has the integer bit set. For 1.0, f is
    // 0.5 and e2 is 1, giving 2^63 and exponent field 16383.
    significand = static_cast<uint64_t>(std::ldexp(f, 64));
    signExp |= static_cast<unsigned>(e2 - 1 + kExtendedBias);
  }
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<uint8_t>(significand & 0xFF);
    significand >>= 8;
  }
  b[8] = static_cast<uint8_t>(signExp & 0xFF);
  b[9] = static_cast<uint8_t>(signExp >> 8);
}

std::array<uint8_t, 10> extendedBytes(double value) {
  std::array<uint8_t, 10> out{};
  encodeExtended(value, out.data());
  return out;
}

} // namespace quivel::platform
