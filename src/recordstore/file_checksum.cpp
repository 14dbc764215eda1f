/*
 * Hashes a byte stream in 32-byte stripes: Add mixes each full stripe into four running lanes and
 * keeps the remainder, at most 31 bytes, in a buffer. Value folds lanes, total length and
 * remainder together in local variables only, so it may be called midway and feeding can go on
 * afterwards.
 */
#include "recordstore/file_checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quivel::recordstore {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

uint64_t Read64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint32_t Read32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint64_t Round(uint64_t acc, uint64_t input) {
  acc += input * kPrime2;
  acc = std::rotl(acc, 31);
  return acc * kPrime1;
}

uint64_t Merge(uint64_t acc, uint64_t value) {
  acc ^= Round(0, value);
  return acc * kPrime1 + kPrime4;
}

} // namespace

void TContentHash::Stripe(const uint8_t *p) {
  for (int i = 0; i < 4; ++i)
    acc_[i] = Round(acc_[i], Read64(p + 8 * i));
}

void TContentHash::Add(const void *bytes, size_t n) {
  const auto *p = static_cast<const uint8_t *>(bytes);
  total_ += n;
  // A remainder from the previous call is filled up first, so that piece boundaries do not change
  // the result: 20 bytes followed by 20 more mix one stripe of 20 + 12 and leave 8 pending.
  if (pendingCount_ > 0) {
    const size_t take = std::min(n, sizeof pending_ - pendingCount_);
    std::memcpy(pending_ + pendingCount_, p, take);
    pendingCount_ += take;
    p += take;
    n -= take;
    if (pendingCount_ < sizeof pending_)
      return;
    Stripe(pending_);
    pendingCount_ = 0;
  }
  for (; n >= sizeof pending_; p += sizeof pending_, n -= sizeof pending_)
    Stripe(p);
  std::memcpy(pending_, p, n);
  pendingCount_ = n;
}

uint64_t TContentHash::Value() const {
  uint64_t h;
  // Below 32 bytes in total no stripe has been mixed and the lanes still hold their start values,
  // so they are left out.
  if (total_ >= sizeof pending_) {
    h = std::rotl(acc_[0], 1) + std::rotl(acc_[1], 7) + std::rotl(acc_[2], 12) +
        std::rotl(acc_[3], 18);
    for (const uint64_t acc : acc_)
      h = Merge(h, acc);
  } else {
    h = kPrime5; // the seed is 0
  }
  h += total_;
  const uint8_t *p = pending_;
  size_t n = pendingCount_;
  // The remainder goes in as 8-byte words, then one 4-byte word, then single bytes: 15 bytes take
  // one step of 8, one of 4 and three of 1.
  for (; n >= 8; p += 8, n -= 8) {
    h ^= Round(0, Read64(p));
    h = std::rotl(h, 27) * kPrime1 + kPrime4;
  }
  if (n >= 4) {
    h ^= uint64_t{Read32(p)} * kPrime1;
    h = std::rotl(h, 23) * kPrime2 + kPrime3;
    p += 4;
    n -= 4;
  }
  for (; n > 0; ++p, --n) {
    h ^= *p * kPrime5;
    h = std::rotl(h, 11) * kPrime1;
  }
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

} // namespace quivel::recordstore
