// Damaged pairs: an own file heals (rebuilt at its open, or after the program ended on the
// damage, at the next start) and keeps every live record; another program's file is refused
// with a message and keeps its bytes.

#include "heal_support.h"
#include "recordstore/btree.h"
#include "recordstore/engine.h"

#include <filesystem>
#include <functional>

namespace quivel::recordstore::testing {
namespace {

struct Damage {
  const char *name;
  std::function<void(PairBytes &)> apply;
};

void PrintTo(const Damage &d, std::ostream *os) {
  *os << d.name;
}

int32_t RootOf(const PairBytes &p, int k) {
  return Get32(p.ix, KeyField(k, kKeyRoot));
}

const Damage kDamages[] = {
    {"RootBeyondAllocated",
     [](PairBytes &p) {
       Put32(p.ix, KeyField(1, kKeyRoot), Get32(p.ix, KeyField(1, kKeyAllocated)) + 5);
     }},
    {"CyclicChild",
     [](PairBytes &p) { Put32(p.ix, EntryAt(1, RootOf(p, 1), 1) + 4, RootOf(p, 1)); }},
    {"LeafCountAbove62",
     [](PairBytes &p) {
       const int32_t leaf = Get32(p.ix, PageAt(1, RootOf(p, 1)) + 2);
       Put16(p.ix, PageAt(1, leaf), 63);
     }},
    {"RootCountAbove62", [](PairBytes &p) { Put16(p.ix, PageAt(2, RootOf(p, 2)), 63); }},
    {"KeyLengthZeroInHeader",
     [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyPageSize), 6 + 62 * 9); }},
    {"EntriesPerPage63InHeader",
     [](PairBytes &p) { Put16(p.ix, KeyField(3, kKeyEntriesPerPage), 63); }},
    {"KeyCount200InDataHeader",
     [](PairBytes &p) { p.dat[kDataKeyCount] = static_cast<char>(200); }},
    {"FreeChainIntoTheTree",
     [](PairBytes &p) { Put32(p.ix, KeyField(1, kKeyFirstFree), RootOf(p, 1)); }},
    {"FreeChainIntoALeaf",
     [](PairBytes &p) {
       Put32(p.ix, KeyField(1, kKeyFirstFree), Get32(p.ix, PageAt(1, RootOf(p, 1)) + 2));
     }},
    {"DataFreeCountMax", [](PairBytes &p) { Put32(p.dat, kDataFreeCount, INT32_MAX); }},
    {"DataFreeCountMin", [](PairBytes &p) { Put32(p.dat, kDataFreeCount, INT32_MIN); }},
    {"EntryCountMax", [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyEntryCount), INT32_MAX); }},
    {"EntryCountMin", [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyEntryCount), INT32_MIN); }},
    {"FreePagesMax", [](PairBytes &p) { Put32(p.ix, KeyField(3, kKeyFreePages), INT32_MAX); }},
    {"FreePagesMin", [](PairBytes &p) { Put32(p.ix, KeyField(3, kKeyFreePages), INT32_MIN); }},
    {"AllocatedPagesMax", [](PairBytes &p) { Put32(p.ix, KeyField(1, kKeyAllocated), INT32_MAX); }},
};

class DamagedPairTest : public HealTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPairTest, OwnFileHealsWithAtMostOneRepairAndKeepsEveryLiveRecord) {
  const std::set<std::string> live = buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  const PairBytes sound = p;
  GetParam().apply(p);
  ASSERT_NE(p.dat + p.ix, sound.dat + sound.ix) << "the damage changed nothing";
  writePair(stem, p);

  std::set<std::string> seen;
  if (!use("KEVAHEAL", "", &seen)) {
    // The damage was found in use: the program ended, and the next start repairs.
    ASSERT_FALSE(exits.empty()) << "a failure that did not end the program";
    nextRun();
    seen.clear();
    ASSERT_TRUE(use("KEVAHEAL", "", &seen)) << "not healed at the second start";
  }
  EXPECT_LE(rebuilds, 1);
  EXPECT_EQ(seen, live);
  // A second open needs no repair.
  const int before = rebuilds;
  seen.clear();
  ASSERT_TRUE(use("KEVAHEAL", "", &seen));
  EXPECT_EQ(rebuilds, before);
  EXPECT_EQ(seen, live);
}

TEST_P(DamagedPairTest, SiblingProductsFileIsRefusedWithAMessageAndKeepsItsBytes) {
  buildPair("KEVAHEAL");
  std::filesystem::create_directories(dir.file("other"));
  const std::string stem = dir.file("other/LB4HEAL");
  PairBytes p = readPair(dir.file("KEVAHEAL"));
  GetParam().apply(p);
  writePair(stem, p);

  EXPECT_FALSE(use("LB4HEAL", stem, nullptr));
  EXPECT_FALSE(messages.empty());
  EXPECT_EQ(rebuilds, 0);
  files.clear();
  const PairBytes after = readPair(stem);
  EXPECT_TRUE(after.dat == p.dat) << "data file changed";
  EXPECT_TRUE(after.ix == p.ix) << "index file changed";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPairTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &param) {
                           return param.param.name;
                         });

// The counters are guarded where they are counted, for a pair opened past the shell's check.
TEST_F(HealTest, CountersAtTheirLimitsAreDamageWhereTheyAreCounted) {
  buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  Put32(p.dat, kDataFreeCount, Get32(p.dat, 8)); // as many free as allocated
  Put32(p.ix, KeyField(1, kKeyEntryCount), INT32_MAX);
  writePair(stem, p);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, stem, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EngineDeleteRecord(block, 2);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineAddKey(block, 1, 7, "NEW");
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineCloseFileBlock(block);
  EXPECT_TRUE(EngineOk);
}

} // namespace
} // namespace quivel::recordstore::testing
