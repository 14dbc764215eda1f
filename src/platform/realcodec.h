#pragma once

// Codecs for the two floating-point formats of the stored records that the host has no
// type for. Arithmetic is done in double; these convert at the record boundary.
//
// Real48, the 6-byte real: byte 0 is the exponent biased by 129 (0 means the value 0);
// bytes 1 to 5 hold a 39-bit mantissa with an implied leading 1, least significant byte
// first; the top bit of byte 5 is the sign. The value is
//   (-1)^sign * 2^(byte0 - 129) * (1 + mantissa / 2^39).
// So 81 00 00 00 00 00 is 1.0 and 81 00 00 00 00 80 is -1.0.
//
// Extended, the 10-byte x87 format: bytes 0 to 7 a 64-bit significand with an explicit
// integer bit (little-endian), bytes 8 and 9 a 15-bit exponent biased by 16383 and the
// sign in the top bit of byte 9.

#include <array>
#include <cstdint>

namespace quivel::platform {

// --- Real48 -------------------------------------------------------------------------------

// The value of six stored bytes. Any byte pattern decodes (exponent byte 0 is 0 whatever
// the other bytes hold).
double decodeReal48(const uint8_t *bytes6);

// The six bytes of a value, the mantissa rounded to 39 bits (half to even). Values below the
// smallest Real48 magnitude (2^-128) store as 0. Values beyond the largest magnitude, and
// infinities, store as the largest magnitude of their sign and return false; NaN stores as
// 0 and returns false. True otherwise.
bool encodeReal48(double value, uint8_t *bytes6);

// Convenience form of encodeReal48 that ignores the range result.
std::array<uint8_t, 6> real48Bytes(double value);

// A Real48 field of a packed record.
struct Real48 {
  uint8_t bytes[6]{};

  double toDouble() const { return decodeReal48(bytes); }
  // Stores the value; false when it was out of range (see encodeReal48).
  bool set(double value) { return encodeReal48(value, bytes); }
  static Real48 fromDouble(double value) {
    Real48 r;
    r.set(value);
    return r;
  }
};
static_assert(sizeof(Real48) == 6 && alignof(Real48) == 1);

// --- Extended ---------------------------------------------------------------------------

// The value of ten stored bytes rounded to double (half to even). Values beyond the double
// range give +-infinity, values below it 0 or a subnormal; NaN stays NaN. Pseudo-denormals
// and unnormal patterns decode by their numeric value.
double decodeExtended(const uint8_t *bytes10);

// The ten bytes of a double; exact (every double is an extended value).
void encodeExtended(double value, uint8_t *bytes10);

std::array<uint8_t, 10> extendedBytes(double value);

// An Extended field of a packed record.
struct Extended80 {
  uint8_t bytes[10]{};

  double toDouble() const { return decodeExtended(bytes); }
  void set(double value) { encodeExtended(value, bytes); }
  static Extended80 fromDouble(double value) {
    Extended80 e;
    e.set(value);
    return e;
  }
};
static_assert(sizeof(Extended80) == 10 && alignof(Extended80) == 1);

} // namespace quivel::platform
