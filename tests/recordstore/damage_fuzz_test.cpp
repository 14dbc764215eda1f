// Seeded damage of own pairs: bit flips, cuts, huge counts and cycles. Every use ends, the
// sanitizers find nothing, and every pair is usable again by the second start at the latest.
//
// The record length in the data header is left alone: a pair with another record length cannot
// be told from a file of another layout, and is refused rather than rebuilt (class 2).

#include "heal_support.h"

#include <filesystem>
#include <random>

namespace quivel::recordstore::testing {
namespace {

constexpr int kCases = 300;
constexpr size_t kDataRecordLength = 12; // bytes 12..15 of the data header

class DamageFuzzTest : public HealTest {
protected:
  void removePair() {
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
      if (e.path().filename().string().rfind("KEVAFUZZ", 0) == 0)
        std::filesystem::remove(e.path());
    }
  }

  static void flipBits(std::string &b, std::mt19937 &rng, bool data) {
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < flips && !b.empty(); ++i) {
      const size_t at = rng() % b.size();
      if (data && at >= kDataRecordLength && at < kDataRecordLength + 4)
        continue;
      b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
    }
  }

  static void damage(PairBytes &p, std::mt19937 &rng) {
    const int32_t bigs[] = {INT32_MAX, INT32_MIN, -1, 0, 1 << 20, 63, 62};
    const int32_t big = bigs[rng() % 7];
    const int k = 1 + static_cast<int>(rng() % 3);
    const int32_t allocated = Get32(p.ix, KeyField(k, kKeyAllocated));
    switch (rng() % 6) {
    case 0:
      flipBits(p.ix, rng, false);
      break;
    case 1:
      flipBits(p.dat, rng, true);
      break;
    case 2: // a cut
      if (rng() % 2)
        p.ix.resize(rng() % p.ix.size());
      else
        p.dat.resize(rng() % p.dat.size());
      break;
    case 3: { // a huge or odd count in a header
      const size_t keyFields[] = {kKeyFirstFree, kKeyFreePages, kKeyAllocated, kKeyRoot,
                                  kKeyEntryCount};
      if (rng() % 4 == 0)
        Put32(p.dat, 4 * (rng() % 3), big);
      else
        Put32(p.ix, KeyField(k, keyFields[rng() % 5]), big);
      break;
    }
    case 4: { // a child that points back up, or sideways
      if (allocated < 1)
        break;
      const int32_t page = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(allocated));
      const int32_t target = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(allocated));
      const int i = static_cast<int>(rng() % 4);
      Put32(p.ix, i == 0 ? PageAt(k, page) + 2 : EntryAt(k, page, i) + 4, target);
      break;
    }
    default: // a page count above what a page holds, or a free chain into any page
      if (allocated < 1)
        break;
      if (rng() % 2)
        Put16(p.ix, PageAt(k, 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(allocated))),
              static_cast<uint16_t>(63 + rng() % 200));
      else
        Put32(p.ix, KeyField(k, kKeyFirstFree),
              1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(allocated)));
      break;
    }
  }
};

TEST_F(DamageFuzzTest, EveryDamagedOwnPairIsUsableByTheSecondStart) {
  buildPair("KEVAFUZZ");
  const PairBytes sound = readPair(dir.file("KEVAFUZZ"));
  std::mt19937 rng(20240615);
  int healedAtOnce = 0;
  int healedAtSecondStart = 0;
  for (int c = 0; c < kCases; ++c) {
    nextRun();
    removePair();
    PairBytes p = sound;
    damage(p, rng);
    writePair(dir.file("KEVAFUZZ"), p);
    if (use("KEVAFUZZ", "", nullptr)) {
      ++healedAtOnce;
      continue;
    }
    ASSERT_FALSE(exits.empty()) << "case " << c << ": a failure that did not end the program";
    nextRun();
    ASSERT_TRUE(use("KEVAFUZZ", "", nullptr)) << "case " << c << ": not usable at the second start";
    ++healedAtSecondStart;
  }
  EXPECT_EQ(healedAtOnce + healedAtSecondStart, kCases);
  EXPECT_GT(healedAtSecondStart, 0) << "no case reached the ending path";
}

} // namespace
} // namespace quivel::recordstore::testing
