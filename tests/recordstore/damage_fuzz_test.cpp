// Seeded damage of own pairs: bit flips, cuts, huge counts and cycles. Every use ends, the
// sanitizers find nothing, and every pair is usable again by the second start at the latest.
//
// The record length in the data header is left alone: a pair with another record length cannot
// be told from a file of another layout, and is refused rather than rebuilt (class 2).

#include "btree_ix_check.h"
#include "heal_support.h"

#include <array>
#include <filesystem>
#include <functional>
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

// ---- Damage that an open does not see -------------------------------------------------------

constexpr int kQuietCases = 2000;
constexpr size_t kHealPageSize[4] = {0, 1804, 874, 1494};

// Damage inside the pages and headers that leaves the pair openable as often as not: zeroed
// pages, byte flips in a page (in its used part), in a header or anywhere, and bad references
// and child pointers.
void DamageQuietly(PairBytes &p, std::mt19937 &rng) {
  const int k = 1 + static_cast<int>(rng() % 3);
  const int32_t pages = Get32(p.ix, KeyField(k, kKeyAllocated));
  const int32_t records = Get32(p.dat, 8);
  const int32_t page = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(std::max(pages, 1)));
  const int count = static_cast<uint8_t>(p.ix[PageAt(k, page)]);
  const int i = 1 + static_cast<int>(rng() % static_cast<uint32_t>(std::max(count, 1)));
  auto flip = [&](std::string &b, size_t from, size_t n) {
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips && n > 0; ++f) {
      const size_t at = from + rng() % n;
      if (at < b.size() && !(&b == &p.dat && at >= kDataRecordLength && at < kDataRecordLength + 4))
        b[at] = static_cast<char>(b[at] ^ (1 << (rng() % 8)));
    }
  };
  switch (rng() % 5) {
  case 0: // a zeroed page, or a zeroed data record
    if (rng() % 4 == 0) {
      const size_t at = (1 + rng() % static_cast<uint32_t>(std::max(records, 1))) * kTestRecLen;
      if (at + kTestRecLen <= p.dat.size())
        std::fill_n(p.dat.begin() + static_cast<std::ptrdiff_t>(at), kTestRecLen, '\0');
    } else if (PageAt(k, page) + kHealPageSize[k] <= p.ix.size()) {
      std::fill_n(p.ix.begin() + static_cast<std::ptrdiff_t>(PageAt(k, page)), kHealPageSize[k],
                  '\0');
    }
    break;
  case 1: // flips in the used part of a page
    flip(p.ix, PageAt(k, page), 6 + static_cast<size_t>(std::min(count, 62)) * kHealEntry[k]);
    break;
  case 2: // flips in a key header or the data header
    if (rng() % 3 == 0)
      flip(p.dat, 0, 21);
    else
      flip(p.ix, KeyField(k, 0), 28);
    break;
  case 3: // flips anywhere
    if (rng() % 2)
      flip(p.ix, 0, p.ix.size());
    else
      flip(p.dat, 0, p.dat.size());
    break;
  default: { // a reference or a child pointer that points elsewhere
    const int32_t targets[] = {0,
                               -1,
                               records + 1,
                               records + 100,
                               INT32_MAX,
                               1 + static_cast<int32_t>(rng() % 3) * 3, // mostly deleted ones
                               1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(records)),
                               1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(pages))};
    const int32_t target = targets[rng() % 8];
    if (rng() % 3)
      Put32(p.ix, EntryAt(k, page, i), target); // the reference
    else
      Put32(p.ix, EntryAt(k, page, i) + 4, target); // the child
    break;
  }
  }
}

// What the files of a pair say, read from their bytes alone.
struct PairFacts {
  int32_t inUse = 0;                      // records in use by the data header
  std::vector<int32_t> notInUse;          // references of key entries to no record in use
  std::array<int32_t, 4> treeEntries{};   // entries reached from each key's root
  std::array<int32_t, 4> headerEntries{}; // each key header's entry count
};

PairFacts ReadFacts(const PairBytes &p) {
  PairFacts facts;
  const int32_t allocated = Get32(p.dat, 8);
  facts.inUse = allocated - Get32(p.dat, kDataFreeCount);
  auto live = [&](int32_t ref) {
    return ref >= 1 && ref <= allocated &&
           static_cast<size_t>(ref + 1) * kTestRecLen <= p.dat.size() &&
           Get32(p.dat, static_cast<size_t>(ref) * kTestRecLen) == 0;
  };
  for (int k = 1; k <= 3 && !p.ix.empty(); ++k) {
    const IxHeader h = IxKeyHeader(p.ix, 3, k);
    facts.headerEntries[k] = h.entryCount;
    std::set<int32_t> seen;
    std::function<void(int32_t, int)> visit = [&](int32_t page, int depth) {
      if (page < 1 || page > h.allocatedPages || depth > 8 || !seen.insert(page).second)
        return;
      const IxPage pg = IxReadPage(p.ix, 3, k, page);
      visit(pg.child0, depth + 1);
      for (size_t e = 0; e < pg.entries.size(); ++e) {
        ++facts.treeEntries[k];
        if (!live(pg.entries[e].reference))
          facts.notInUse.push_back(pg.entries[e].reference);
        visit(pg.children[e], depth + 1);
      }
    };
    visit(h.root, 1);
  }
  return facts;
}

// Damage that passes the open-time check is met where the program meets it: an index whose
// entry count differs from the records in use at the open, an entry to a record not in use or
// a page that lost entries while walking. After the open, a walk by every key and the close
// (and, where the program ended on the damage, the next start), no index points at a record
// that is not in use, and no key holds another number of entries than the records in use.
TEST_F(DamageFuzzTest, DamageThatOpensUnnoticedIsFoundByTheWalk) {
  buildPair("KEVAFUZZ");
  const PairBytes sound = readPair(dir.file("KEVAFUZZ"));
  std::mt19937 rng(53);
  int unchanged = 0;
  int foundAtOpen = 0;
  int foundInUse = 0;
  for (int c = 0; c < kQuietCases; ++c) {
    nextRun();
    removePair();
    PairBytes p = sound;
    DamageQuietly(p, rng);
    writePair(dir.file("KEVAFUZZ"), p);
    const int before = rebuilds;
    if (use("KEVAFUZZ", "", nullptr, true)) {
      (rebuilds == before ? unchanged : foundAtOpen) += 1;
    } else {
      ASSERT_FALSE(exits.empty()) << "case " << c << ": a failure that did not end the program";
      ++foundInUse;
      nextRun();
      ASSERT_TRUE(use("KEVAFUZZ", "", nullptr, true)) << "case " << c << ": not healed";
    }
    const PairFacts facts = ReadFacts(readPair(dir.file("KEVAFUZZ")));
    ASSERT_TRUE(facts.notInUse.empty())
        << "case " << c << ": an entry points at record " << facts.notInUse.front();
    for (int k = 1; k <= 3; ++k) {
      ASSERT_EQ(facts.treeEntries[k], facts.inUse) << "case " << c << ", key " << k;
      ASSERT_EQ(facts.headerEntries[k], facts.inUse) << "case " << c << ", key " << k;
    }
  }
  EXPECT_GT(foundAtOpen, 0);
  EXPECT_GT(foundInUse, 0);
  EXPECT_GT(unchanged, 0) << "no damage was harmless to the walk";
}

} // namespace
} // namespace quivel::recordstore::testing
