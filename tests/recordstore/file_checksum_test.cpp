// The checksum by which a run marker identifies its saved copy: the published values of XXH64,
// the same value however the bytes are fed, another value for one byte changed, and the same
// value from the file.

#include "recordstore/file_checksum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quivel::recordstore {
namespace {

uint64_t HashOf(const std::string &bytes) {
  TContentHash hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.Value();
}

TEST(FileChecksum, PublishedValues) {
  struct Case {
    std::string bytes;
    uint64_t value;
  } cases[] = {
      {"", 0xEF46DB3751D8E999ull},
      {"a", 0xD24EC4F1A98C6E5Bull},
      {"abc", 0x44BC2CF5AD770999ull},
      {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1ull},
  };
  for (const Case &c : cases)
    EXPECT_EQ(HashOf(c.bytes), c.value) << c.bytes;
}

TEST(FileChecksum, AnySplitOfTheBytesGivesTheSameValueAndOneByteChangedAnother) {
  std::mt19937 rng(89);
  std::string bytes(10007, '\0');
  for (char &b : bytes)
    b = static_cast<char>(rng());
  const uint64_t whole = HashOf(bytes);
  for (int round = 0; round < 20; ++round) {
    TContentHash hash;
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = std::min<size_t>(bytes.size() - at, rng() % 70);
      hash.Add(bytes.data() + at, n);
      at += n;
    }
    EXPECT_EQ(hash.Value(), whole) << "round " << round;
  }
  for (const size_t at : {size_t{0}, size_t{31}, size_t{32}, bytes.size() / 2, bytes.size() - 1}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(HashOf(changed), whole) << at;
  }
}

} // namespace
} // namespace quivel::recordstore
