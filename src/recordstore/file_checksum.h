#pragma once

// A 64-bit checksum of a file's whole content (XXH64 with seed 0), fed in pieces of any size.
// The restructure's run marker names its saved copy by it, so that no other file of the same
// size and header can pass for the copy.

#include <cstddef>
#include <cstdint>

namespace quivel::recordstore {

class TContentHash {
public:
  // Feeds the next n bytes.
  void Add(const void *bytes, size_t n);
  // The checksum of everything fed so far.
  uint64_t Value() const;

private:
  void Stripe(const uint8_t *p);

  uint64_t acc_[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                      0 - 0x9E3779B185EBCA87ull};
  uint8_t pending_[32] = {};
  size_t pendingCount_ = 0;
  uint64_t total_ = 0;
};

} // namespace quivel::recordstore
