// Damaged index files: whatever a page holds, every key operation either works on what is
// sound or reports damage (10170), never reads or writes outside a buffer (the sanitizers
// watch) and never loops on cyclic children or an endless descent.

#include "btree_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {
namespace {

// K = 20: P = S = 6 + 62 × 29 bytes; page n at n × S.
constexpr size_t kS = 6 + 62 * 29;
constexpr size_t kEntry = 29;

size_t pageAt(int n) {
  return static_cast<size_t>(n) * kS;
}
size_t entryAt(int n, int i) {
  return pageAt(n) + 6 + static_cast<size_t>(i - 1) * kEntry;
}

struct Damage {
  const char *name;
  size_t offset;
  int width; // 1, 2 or 4 bytes
  int32_t value;
};

void PrintTo(const Damage &d, std::ostream *os) {
  *os << d.name;
}

class BTreeDamageTest : public BTreeTest, public ::testing::WithParamInterface<Damage> {
protected:
  // Root 3 with K032; leaf 1 K001..K031, leaf 2 K033..K063.
  void buildAndDamage(const Damage &d) {
    openIndex(20, false);
    for (int i = 1; i <= 63; ++i)
      add(i, numbered(i));
    EngineCloseFileBlock(block_);
    ASSERT_TRUE(EngineOk);
    std::string b = bytesOf("IDX.IX");
    ASSERT_EQ(b.size(), 4 * kS);
    ASSERT_LE(d.offset + static_cast<size_t>(d.width), b.size());
    std::memcpy(b.data() + d.offset, &d.value, static_cast<size_t>(d.width));
    ASSERT_TRUE(quivel::test::writeFileBytes(dir_.file("IDX.IX"), b));
    EngineOpenFileBlock(block_, pair("IDX"), false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
  }

  // Runs every key operation; each must succeed, report a "not found" of its own, or report
  // damage. True when at least one reported damage.
  bool exercise() {
    bool damage = false;
    auto seen = [&](const char *what) {
      if (EngineOk)
        return;
      if (EngineError == kErrChainDamaged)
        damage = true;
      else
        EXPECT_EQ(EngineErrorClass(), 1) << what << " gave " << EngineError;
    };
    int32_t ref = 0;
    std::string key;
    EngineClearKey(block_, 1);
    for (int i = 0; i < 80; ++i) {
      EngineNextKey(block_, 1, ref, key);
      seen("next");
      if (!EngineOk)
        break;
    }
    EngineClearKey(block_, 1);
    for (int i = 0; i < 80; ++i) {
      EnginePrevKey(block_, 1, ref, key);
      seen("prev");
      if (!EngineOk)
        break;
    }
    for (int i : {1, 20, 32, 40, 63, 70}) {
      EngineFindKey(block_, 1, ref, numbered(i));
      seen("find");
      key = numbered(i);
      EngineSearchKey(block_, 1, ref, key);
      seen("search");
      key = numbered(i);
      ref = i;
      EngineFindKeyAndRef(block_, 1, ref, key, -1);
      seen("find and ref");
      key = numbered(i);
      EngineFindNearestKey(block_, 1, ref, key);
      seen("nearest");
      EngineKeyExists(block_, 1, 0, numbered(i));
      seen("exists");
      uint16_t pos = 0;
      EngineKeyPosition(block_, 1, pos, i, numbered(i), 100);
      seen("position");
      EngineKeyAtPosition(block_, 1, static_cast<uint16_t>(i), ref, key, 100);
      seen("at position");
    }
    for (int i = 0; i < 40; ++i) {
      EngineAddKey(block_, 1, 100 + i, numbered(100 + i));
      seen("add");
      EngineAddKey(block_, 1, 200 + i, numbered(i) + "x");
      seen("add");
    }
    for (int i = 1; i <= 63; i += 2) {
      EngineDeleteKey(block_, 1, i, numbered(i));
      seen("delete");
    }
    return damage;
  }
};

TEST_P(BTreeDamageTest, IsReportedAsDamage) {
  buildAndDamage(GetParam());
  int32_t ref = 0;
  std::string key;
  // A full scan reads every page of the tree and meets the damage.
  EngineClearKey(block_, 1);
  int steps = 0;
  do {
    EngineNextKey(block_, 1, ref, key);
  } while (EngineOk && ++steps < 200);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EXPECT_TRUE(exercise());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BTreeDamageTest,
    ::testing::Values(Damage{"RootCount200", pageAt(3), 2, 200},
                      Damage{"LeafCount200", pageAt(2), 2, 200},
                      Damage{"LeafCount0", pageAt(2), 2, 0},
                      Damage{"ChildZeroBeyondAllocated", pageAt(3) + 2, 4, 99},
                      Damage{"EntryChildBeyondAllocated", entryAt(3, 1) + 4, 4, 99},
                      Damage{"NegativeChild", entryAt(3, 1) + 4, 4, -7},
                      Damage{"LengthByteAboveK", entryAt(2, 5) + 8, 1, 21},
                      Damage{"LengthByte255", entryAt(1, 31) + 8, 1, 255},
                      Damage{"RootIsItsOwnChild", pageAt(3) + 2, 4, 3},
                      Damage{"LeafPointsBackToTheRoot", pageAt(1) + 2, 4, 3},
                      Damage{"InnerEntryWithoutChild", entryAt(3, 1) + 4, 4, 0},
                      Damage{"RootBeyondAllocated", 16, 4, 50}),
    [](const ::testing::TestParamInfo<Damage> &param) { return param.param.name; });

// Nine levels of one entry each: deeper than any position can hold.
TEST_F(BTreeTest, ATreeDeeperThanEightLevelsIsDamage) {
  openIndex(20, false);
  add(1, "A");
  EngineCloseFileBlock(block_);
  ASSERT_TRUE(EngineOk);
  std::string b = bytesOf("IDX.IX");
  b.resize(10 * kS, '\0');
  putInt32(b, 8, 9);  // allocated pages
  putInt32(b, 16, 1); // root
  putInt32(b, 22, 9); // entries
  for (int n = 1; n <= 9; ++n) {
    const int32_t child = n < 9 ? n + 1 : 0;
    putUint16(b, pageAt(n), 1);
    putInt32(b, pageAt(n) + 2, child);
    putInt32(b, entryAt(n, 1), n);
    putInt32(b, entryAt(n, 1) + 4, child);
    b[entryAt(n, 1) + 8] = 1;
    b[entryAt(n, 1) + 9] = static_cast<char>('A' + n);
  }
  ASSERT_TRUE(quivel::test::writeFileBytes(dir_.file("IDX.IX"), b));
  EngineOpenFileBlock(block_, pair("IDX"), false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;

  int32_t ref = 0;
  std::string key;
  EngineNextKey(block_, 1, ref, key);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EnginePrevKey(block_, 1, ref, key);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineFindKey(block_, 1, ref, "@");
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineAddKey(block_, 1, 50, "@");
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineDeleteKey(block_, 1, 9, "J");
  EXPECT_EQ(EngineError, kErrChainDamaged);
  // The top levels alone are sound: the estimates read only two of them.
  uint16_t pos = 0;
  EngineKeyPosition(block_, 1, pos, 0, "B", 100);
  EXPECT_TRUE(EngineOk) << EngineError;
}

} // namespace
} // namespace quivel::recordstore::testing
