#pragma once

// Seeded mutations of shape-stream records for the fuzz tests: random bytes, bit flips, every
// cut, wrong counts and lengths, NaN and huge doubles. Each case is handed to a reader that
// must end without a sanitizer finding; the seed is part of every failure message.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quivel::shapes::fuzz {

using Bytes = std::vector<uint8_t>;

// The seed: QUIVEL_FUZZ_SEED when set, otherwise a fixed one.
inline uint32_t seed() {
  if (const char *s = std::getenv("QUIVEL_FUZZ_SEED"))
    return static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  return 20240517u;
}

// Calls read(bytes, size) for each mutated case of a valid record. The bytes are always the
// full buffer length the readers expect (a 60000-byte stream); size is the used length.
inline void mutations(const Bytes &valid, uint32_t seedValue, int randomCases,
                      const std::function<void(const Bytes &, int32_t)> &read) {
  std::mt19937 rng(seedValue);
  auto stream = [](const Bytes &rec) {
    Bytes b(60000, 0);
    std::memcpy(b.data(), rec.data(), std::min(rec.size(), b.size()));
    return b;
  };
  const auto size = static_cast<int32_t>(valid.size());
  const Bytes base = stream(valid);
  // Each case is made in one working copy and put back after its read, instead of copying the
  // whole buffer per case: the reader sees the same bytes, at a fraction of the cost.
  Bytes work = base;
  const auto at = [](Bytes &b, int32_t i) -> uint8_t & { return b[static_cast<std::size_t>(i)]; };

  // Every cut.
  for (int32_t cut = 0; cut <= size; ++cut)
    read(base, cut);
  // Size claims more than was written (the rest is zeros), and the whole buffer.
  read(base, size + 1);
  read(base, 60000);

  // Single bit flips at every byte (one bit chosen at random per byte).
  for (int32_t i = 0; i < size; ++i) {
    at(work, i) ^= static_cast<uint8_t>(1u << (rng() % 8));
    read(work, size);
    at(work, i) = base[static_cast<std::size_t>(i)];
  }
  // Wrong counts and lengths: every byte set to 0xFF, 0x7F and 0x80 in turn; and NaN and huge
  // doubles at every offset.
  for (int32_t i = 0; i < size; ++i) {
    for (uint8_t v : {uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x80}}) {
      at(work, i) = v;
      read(work, size);
    }
    at(work, i) = base[static_cast<std::size_t>(i)];
  }
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -1e300, 1e300, 4.9e-324};
  for (int32_t i = 0; i + 8 <= size; ++i) {
    std::memcpy(&at(work, i), &specials[static_cast<std::size_t>(i) % 5], 8);
    read(work, size);
    std::memcpy(&at(work, i), &base[static_cast<std::size_t>(i)], 8);
  }
  // Counts of 0x7FFFFFFF and -1 at every offset.
  for (int32_t i = 0; i + 4 <= size; ++i) {
    for (int32_t v : {std::numeric_limits<int32_t>::max(), -1}) {
      std::memcpy(&at(work, i), &v, 4);
      read(work, size);
    }
    std::memcpy(&at(work, i), &base[static_cast<std::size_t>(i)], 4);
  }
  // Random bytes of random length, and random multi-byte damage of the valid record. The random
  // buffer is zero past its length, as a fresh one is: what the previous case wrote beyond it is
  // cleared.
  Bytes random(60000, 0);
  int32_t written = 0;
  for (int n = 0; n < randomCases; ++n) {
    const int32_t len = static_cast<int32_t>(rng() % 2000);
    for (int32_t i = 0; i < len; ++i)
      at(random, i) = static_cast<uint8_t>(rng());
    if (written > len)
      std::memset(&at(random, len), 0, static_cast<std::size_t>(written - len));
    written = len;
    read(random, len);
    uint32_t touched[8];
    int count = 0;
    for (; count < 8 && size > 0; ++count) {
      // The value is drawn before the place, as in an assignment of one to the other.
      const auto value = static_cast<uint8_t>(rng());
      touched[count] = rng() % static_cast<uint32_t>(size);
      work[touched[count]] = value;
    }
    read(work, size);
    for (int k = 0; k < count; ++k)
      work[touched[k]] = base[touched[k]];
  }
}

} // namespace quivel::shapes::fuzz
