// The B-tree's edge cases, checked against the bytes of the index file: the first split,
// redistribution into either neighbour, duplicates, byte order, the codes of an empty index,
// freeing and reusing the last page, stepping past either end, stale positions, and the
// integer arithmetic of the position estimates.

#include "btree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {
namespace {

// Copies the value in the machine's own byte order, so the expected strings built from it read low
// byte first on a little-endian host.
std::string le32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// Takes the keys in page order, so a test can compare how entries lie in the file with what a scan
// through the engine returns.
std::vector<std::string> keysOf(const IxPage &p) {
  std::vector<std::string> out;
  for (const auto &e : p.entries)
    out.push_back(e.key);
  return out;
}

// Fills the fixture's index so that a key's number is also its reference, which lets the tests
// derive both from one integer. The builders go through add, which asserts EngineOk after each
// insertion.
class BTreeEdgeTest : public BTreeTest {
protected:
  // K = 20, no duplicates; entry i is (numbered(i), i).
  void addNumbered(std::initializer_list<int> numbers) {
    for (int i : numbers)
      add(i, numbered(i));
  }
  void addRange(int from, int to, int step = 1) {
    for (int i = from; i <= to; i += step)
      add(i, numbered(i));
  }
  // The tree of 63 entries K001..K063 after its first split: root 3 with K032, leaves 1, 2.
  void buildSplitTree(int step = 1) {
    // 63 entries are one more than a page of 62 holds, so the last add causes the one split. A
    // larger step leaves gaps for later adds. The keys must stay at three digits to sort by
    // number: step 15 ends at K945, but step 16 would reach K1008, which sorts before K101.
    openIndex(20, false);
    addRange(step, 63 * step, step);
  }
};

TEST_F(BTreeEdgeTest, The63rdAddSplitsAOnePageTreeIntoARootAndTwoLeavesOf31) {
  openIndex(20, false);
  addRange(1, 62);
  IxHeader h = header();
  EXPECT_EQ(h.root, 1);
  EXPECT_EQ(h.allocatedPages, 1);
  // 62 entries fill the page exactly, so the next add has to split it.
  EXPECT_EQ(page(1).count, 62);

  add(63, numbered(63));
  h = header();
  EXPECT_EQ(h.allocatedPages, 3); // the new leaf 2 first, then the root 3
  EXPECT_EQ(h.root, 3);
  EXPECT_EQ(h.entryCount, 63);

  // Root page in the compact layout: count 1, child 0 = page 1, entry (32, child 2, "K032").
  const std::string ixBytes = ix();
  // A page is a 6 byte head and 62 entries of 29 bytes: reference 4, child 4, length 1, key 20.
  // That makes 1804 bytes, and with one key in the file page 3 starts at 3 × 1804 = 5412.
  const int64_t s = 6 + 62 * 29;
  const std::string root = ixBytes.substr(static_cast<size_t>(3 * s), 6 + 29);
  // The strings holding zero bytes are given explicit lengths, since a plain literal would end at
  // the first zero. After the length byte 4 and the key K032, 16 zero bytes fill the key field up
  // to K = 20.
  const std::string expected = std::string("\x01\x00", 2) + le32(1) + le32(32) + le32(2) +
                               std::string("\x04K032", 5) + std::string(16, '\0');
  EXPECT_EQ(hexBytes(root), hexBytes(expected));

  const IxPage left = page(1);
  const IxPage right = page(2);
  // 31 + 31 in the leaves and K032 in the root make up the 63; the separator is not repeated in a
  // leaf.
  EXPECT_EQ(left.count, 31);
  EXPECT_EQ(right.count, 31);
  EXPECT_EQ(left.entries.front().key, "K001");
  EXPECT_EQ(left.entries.back().key, "K031");
  EXPECT_EQ(right.entries.front().key, "K033");
  EXPECT_EQ(right.entries.back().key, "K063");
  EXPECT_EQ(check().depth, 2);
}

// A full leaf passes entries to a neighbour with room instead of splitting. With T entries in
// play (both pages, the new entry and the separator), the overflowing page keeps T div 2 on
// its own side, the neighbour (T + 1) div 2 - 1, and the entry between them goes up.
struct RedistributionCase {
  const char *name;
  std::vector<int> extraLeft; // added before the overflow, keys 10 * i + 1
  std::vector<int> extraRight;
  int overflowing; // the key added last
  // Entry counts of pages 1 and 2 after the last add. The separator in the root belongs to
  // neither, so the total is the sum of both plus one.
  int expectLeft;
  int expectRight;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const RedistributionCase &c, std::ostream *os) {
  *os << c.name;
}

class BTreeRedistributionTest : public BTreeEdgeTest,
                                public ::testing::WithParamInterface<RedistributionCase> {};

// Fills one leaf to 62 without a split, overflows it with one more key, and then compares both
// leaves, the separator and the full order with a sorted list of the keys added.
TEST_P(BTreeRedistributionTest, KeepsOrderAndTheParentsCount) {
  const RedistributionCase &c = GetParam();
  buildSplitTree(10); // keys K010..K630, leaves K010..K310 and K330..K630, separator K320
  std::vector<int> all;
  for (int i = 10; i <= 630; i += 10)
    all.push_back(i);
  for (int i : c.extraLeft)
    all.push_back(i), add(i, numbered(i));
  for (int i : c.extraRight)
    all.push_back(i), add(i, numbered(i));
  // The extra keys must not have split anything yet, otherwise the final add would not meet a full
  // leaf beside one with room.
  ASSERT_EQ(header().allocatedPages, 3);
  add(c.overflowing, numbered(c.overflowing));
  all.push_back(c.overflowing);
  // Sorted, the list gives the expected separator by index: expectLeft keys come before it. In
  // RightNeighbour the 47 keys K010 to K231 stay on the left, so all[47] = 240 must be the root's
  // key.
  std::sort(all.begin(), all.end());

  const IxHeader h = header();
  // A split would have taken page 4.
  EXPECT_EQ(h.allocatedPages, 3) << "no page was split";
  EXPECT_EQ(h.root, 3);
  const IxPage root = page(3);
  ASSERT_EQ(root.count, 1) << "the parent keeps its count";
  const IxPage left = page(1);
  const IxPage right = page(2);
  EXPECT_EQ(left.count, c.expectLeft);
  EXPECT_EQ(right.count, c.expectRight);
  ASSERT_EQ(static_cast<int>(all.size()), c.expectLeft + 1 + c.expectRight);
  EXPECT_EQ(root.entries[0].key, numbered(all[static_cast<size_t>(c.expectLeft)]));
  EXPECT_EQ(root.entries[0].reference, all[static_cast<size_t>(c.expectLeft)]);
  // The root keeps its two children; the separator between them is what changes.
  EXPECT_EQ(root.child0, 1);
  EXPECT_EQ(root.children[0], 2);
  const IxCheck ch = check();
  std::vector<IxEntry> expected;
  for (int i : all)
    expected.push_back({numbered(i), i});
  // The same list is checked twice, once from the file's bytes and once by stepping through the
  // engine.
  EXPECT_EQ(ch.entries, expected);
  EXPECT_EQ(scan(), expected);
}

// 10 * i + 1 falls directly behind the existing key 10 * i. The range 1 to 31 therefore adds K011
// to K311, all below the separator K320, and 33 to 63 adds K331 to K631, all above it.
std::vector<int> plusOne(std::vector<int> v, int from, int to) {
  for (int i = from; i <= to; ++i)
    v.push_back(10 * i + 1);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BTreeRedistributionTest,
    ::testing::Values(
        // Left leaf full (62) + new = 63, right 31: T = 95, 47 / 47.
        RedistributionCase{"RightNeighbour", plusOne({}, 1, 31), {}, 12, 47, 47},
        // Right neighbour with 32: T = 96, the overflowing left page keeps 48.
        RedistributionCase{"RightNeighbourEven", plusOne({}, 1, 31), {335}, 12, 48, 47},
        // The last child overflows into its left neighbour: T = 95, 47 / 47.
        RedistributionCase{"LeftNeighbour", {}, plusOne({}, 33, 63), 342, 47, 47},
        // Left neighbour with 32: T = 96, the overflowing right page keeps 48.
        RedistributionCase{"LeftNeighbourEven", {15}, plusOne({}, 33, 63), 342, 47, 48}),
    [](const ::testing::TestParamInfo<RedistributionCase> &param) { return param.param.name; });

// Adds the references of one key out of order, so the ascending order on the page must come from
// the index and not from the order of the adds.
TEST_F(BTreeEdgeTest, DuplicatesAreOrderedByReferenceAndThePairIsUnique) {
  openIndex(20, true);
  add(7, "AB");
  add(3, "AB");
  add(5, "AB");
  add(4, "AA");
  add(1, "ABC");
  const IxPage p = page(1);
  ASSERT_EQ(p.count, 5);
  std::vector<IxEntry> expected{{"AA", 4}, {"AB", 3}, {"AB", 5}, {"AB", 7}, {"ABC", 1}};
  EXPECT_EQ(p.entries, expected);

  int32_t ref = -1;
  EngineFindKey(block_, 1, ref, "AB");
  EXPECT_TRUE(EngineOk);
  // Of several equal keys the find returns the one with the lowest reference.
  EXPECT_EQ(ref, 3);
  EngineAddKey(block_, 1, 5, "AB");
  EXPECT_EQ(EngineError, kErrEntryExists);
  // Reference 0 asks for the key under any reference, another value for that exact pair. "A" is
  // merely the beginning of stored keys and does not count as present.
  EXPECT_TRUE(EngineKeyExists(block_, 1, 0, "AB"));
  EXPECT_TRUE(EngineKeyExists(block_, 1, 5, "AB"));
  EXPECT_FALSE(EngineKeyExists(block_, 1, 6, "AB"));
  EXPECT_FALSE(EngineKeyExists(block_, 1, 0, "A"));

  // With duplicates the reference picks the entry to delete.
  EngineDeleteKey(block_, 1, 6, "AB");
  EXPECT_EQ(EngineError, kErrDeleteEntryNotFound);
  EngineDeleteKey(block_, 1, 5, "AB");
  EXPECT_TRUE(EngineOk);
  // Index 2 is the pair AB with reference 5; its two neighbours with the same key must survive.
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(scan(), expected);
  EXPECT_EQ(check().entries, expected);
}

TEST_F(BTreeEdgeTest, WithoutDuplicatesTheKeyAloneDecides) {
  openIndex(20, false);
  add(7, "AB");
  EngineAddKey(block_, 1, 9, "AB");
  EXPECT_EQ(EngineError, kErrEntryExists);
  int32_t ref = 0;
  EngineFindKey(block_, 1, ref, "AB");
  EXPECT_EQ(ref, 7);
  // The stored reference is 7, yet 12345 is accepted too: without duplicates the reference takes
  // no part in the comparison.
  EXPECT_TRUE(EngineKeyExists(block_, 1, 12345, "AB"));
  EngineDeleteKey(block_, 1, 99, "AB"); // any reference removes the entry of the key
  EXPECT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedKeys(block_, 1), 0);
  EXPECT_EQ(header().root, 0);
}

TEST_F(BTreeEdgeTest, AnEmptyIndexAnswersEachOperationWithItsCode) {
  openIndex(20, true);
  // These values are set beforehand so that a call which fails but still writes to its outputs
  // shows up in the loop below.
  int32_t ref = 5;
  std::string key = "X";
  uint16_t pos = 7;
  struct Row {
    const char *what;
    // The call is stored and run later, directly before its checks, because EngineOk and
    // EngineError hold the result of the latest operation.
    std::function<void()> call;
    int32_t code;
  };
  const std::vector<Row> rows{
      {"next", [&] { EngineNextKey(block_, 1, ref, key); }, kErrNoNextEntry},
      {"prev", [&] { EnginePrevKey(block_, 1, ref, key); }, kErrNoPrevEntry},
      {"search", [&] { EngineSearchKey(block_, 1, ref, key); }, kErrNoEntryAtOrAfter},
      {"find", [&] { EngineFindKey(block_, 1, ref, "X"); }, kErrKeyNotFound},
      {"find and ref 0", [&] { EngineFindKeyAndRef(block_, 1, ref, key, 0); },
       kErrEntryNotFoundNoDirection},
      {"find and ref +1", [&] { EngineFindKeyAndRef(block_, 1, ref, key, 1); }, kErrNoNextEntry},
      {"find and ref -1", [&] { EngineFindKeyAndRef(block_, 1, ref, key, -1); }, kErrNoPrevEntry},
      {"nearest", [&] { EngineFindNearestKey(block_, 1, ref, key); }, kErrNoPrevEntry},
      {"delete", [&] { EngineDeleteKey(block_, 1, 5, "X"); }, kErrDeleteEntryNotFound},
      {"position", [&] { EngineKeyPosition(block_, 1, pos, 5, "X", 100); }, kErrPositionEmpty},
      {"position n 0", [&] { EngineKeyPosition(block_, 1, pos, 5, "X", 0); }, kErrKeyPositionScale},
      {"at position", [&] { EngineKeyAtPosition(block_, 1, 50, ref, key, 100); },
       kErrKeyAtPositionEmpty},
      {"at position beyond n", [&] { EngineKeyAtPosition(block_, 1, 101, ref, key, 100); },
       kErrKeyAtPositionScale},
      {"at position n 0", [&] { EngineKeyAtPosition(block_, 1, 0, ref, key, 0); },
       kErrKeyAtPositionScale},
      {"key number 0", [&] { EngineClearKey(block_, 0); }, kErrKeyNumber},
      {"key number 2", [&] { EngineNextKey(block_, 2, ref, key); }, kErrKeyNumber},
  };
  for (const Row &row : rows) {
    row.call();
    EXPECT_FALSE(EngineOk) << row.what;
    EXPECT_EQ(EngineError, row.code) << row.what;
    EXPECT_EQ(ref, 5) << row.what << " leaves the reference";
    EXPECT_EQ(key, "X") << row.what << " leaves the key";
    EXPECT_EQ(pos, 7) << row.what << " leaves the position";
  }
  // A missing key is a valid answer here and not an error: the function returns false and leaves
  // EngineOk true.
  EXPECT_FALSE(EngineKeyExists(block_, 1, 0, "X"));
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(EngineUsedKeys(block_, 1), 0);
}

TEST_F(BTreeEdgeTest, KeysLongerThanFiftyAreCutAndLongerThanKRefused) {
  const std::string sixty(60, 'Q');
  openIndex(50, false);
  add(1, sixty);
  // With K = 50 the 60 byte key is cut to 50 and then fits.
  EXPECT_EQ(page(1).entries[0].key, sixty.substr(0, 50));
  int32_t ref = 0;
  // The search key is cut in the same way, so the full 60 bytes find the shortened entry.
  EngineFindKey(block_, 1, ref, sixty);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 1);
  // The next openIndex overwrites block_, and TearDown closes just the block held there, so this
  // one has to be closed first.
  EngineCloseFileBlock(block_);

  openIndex(20, false);
  struct Row {
    size_t length;
    int32_t code;
  };
  // Cutting to 50 does not help against K = 20, so 60 and 21 are both refused. The 0 in the last
  // row is the EngineError expected after success.
  for (const Row row : {Row{60, kErrKeyTooLong}, Row{21, kErrKeyTooLong}, Row{20, 0}}) {
    EngineAddKey(block_, 1, 1, std::string(row.length, 'Q'));
    EXPECT_EQ(EngineError, row.code) << row.length;
  }
  EXPECT_EQ(EngineUsedKeys(block_, 1), 1);
  // Searches accept longer keys and find no equal entry.
  EngineFindKey(block_, 1, ref, std::string(21, 'Q'));
  EXPECT_EQ(EngineError, kErrKeyNotFound);
}

// Mixes keys that a signed or zero-terminated comparison would misplace. The bytes E4 and FF must
// come last although they are negative as signed char, and "A" followed by a zero byte must stay a
// key of two bytes, before "AB".
TEST_F(BTreeEdgeTest, KeysCompareAsUnsignedBytesAndTheShorterFirst) {
  openIndex(10, false);
  const std::vector<std::string> sorted{
      "", std::string("\x01", 1), std::string("A\0", 2), "AB", "ABC", "Z", "a", "\xE4", "\xFF"};
  std::vector<std::string> order = sorted;
  std::reverse(order.begin(), order.end());
  // Reversing and then rotating makes the adds run ABC down to the empty key and then FF down to
  // Z, so they are neither ascending nor descending as a whole.
  std::rotate(order.begin(), order.begin() + 4, order.end());
  int32_t ref = 1;
  for (const auto &k : order)
    add(ref++, k);
  std::vector<std::string> scanned;
  for (const auto &e : scan())
    scanned.push_back(e.key);
  EXPECT_EQ(scanned, sorted);
  EXPECT_EQ(keysOf(page(1)), sorted);
}

TEST_F(BTreeEdgeTest, DeletingTheOnlyEntryFreesThePageAndTheNextAddReusesIt) {
  openIndex(20, false);
  add(1, "ONLY");
  EngineDeleteKey(block_, 1, 1, "ONLY");
  ASSERT_TRUE(EngineOk) << EngineError;
  IxHeader h = header();
  EXPECT_EQ(h.root, 0);
  EXPECT_EQ(h.entryCount, 0);
  EXPECT_EQ(h.firstFreePage, 1);
  EXPECT_EQ(h.freePages, 1);
  // The freed page still counts as allocated; it moves to the free chain and the file does not
  // give it back.
  EXPECT_EQ(h.allocatedPages, 1);
  const int64_t s = 6 + 62 * 29;
  // A free page's first four bytes hold the number of the next free page, and -1 ends the chain.
  EXPECT_EQ(int32At(ix(), static_cast<size_t>(s)), -1) << "the freed page ends the chain";

  add(2, "AGAIN");
  h = header();
  // The add takes page 1 from the chain, so the chain is empty again and no new page is allocated.
  EXPECT_EQ(h.root, 1);
  EXPECT_EQ(h.firstFreePage, -1);
  EXPECT_EQ(h.freePages, 0);
  EXPECT_EQ(h.allocatedPages, 1);
  EXPECT_EQ(check().entries, (std::vector<IxEntry>{{"AGAIN", 2}}));
}

TEST_F(BTreeEdgeTest, SteppingPastEitherEndClearsThePosition) {
  openIndex(20, false);
  addNumbered({1, 2, 3});
  int32_t ref = 0;
  std::string key;
  // Places the position on the last entry, so the first step forward already fails.
  EngineFindKey(block_, 1, ref, numbered(3));
  ASSERT_TRUE(EngineOk);
  EngineNextKey(block_, 1, ref, key);
  EXPECT_EQ(EngineError, kErrNoNextEntry);
  // The failed step cleared the position, and from a cleared position next starts at the first
  // entry. Going backward, prev starts at the last one in the same way.
  EngineNextKey(block_, 1, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, numbered(1));
  EnginePrevKey(block_, 1, ref, key);
  EXPECT_EQ(EngineError, kErrNoPrevEntry);
  EnginePrevKey(block_, 1, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, numbered(3));
  EXPECT_EQ(ref, 3);
}

TEST_F(BTreeEdgeTest, AStalePositionIsFoundAgainFromTheCallersEntry) {
  // Step 2 leaves the odd numbers free, so a new key can go directly beside the caller's entry.
  // The rows share this tree and their changes add up.
  buildSplitTree(2); // K002..K126
  int32_t ref = 0;
  std::string key;
  struct Row {
    const char *what;
    int at;                // the caller's entry, found first
    std::vector<int> adds; // then these adds
    std::vector<int> dels; // and deletes
    bool forward;
    int expect; // the entry stepped to, 0 for the end
  };
  const std::vector<Row> rows{
      {"next after an add behind", 40, {41}, {}, true, 41},
      {"next after the entry was deleted", 50, {}, {50}, true, 52},
      {"prev after the entry and its predecessor went", 60, {}, {60, 58}, false, 56},
      {"prev after an add before", 70, {69}, {}, false, 69},
      {"next across the separator after deletes", 62, {}, {64, 62}, true, 66},
      {"prev of the first after it went", 2, {}, {2}, false, 0},
  };
  for (const Row &row : rows) {
    EngineFindKey(block_, 1, ref, numbered(row.at));
    ASSERT_TRUE(EngineOk) << row.what;
    // EngineFindKey fills in the reference but not the key. The step needs both to search for the
    // caller's entry again once the adds and deletes have made the position stale.
    key = numbered(row.at);
    for (int i : row.adds)
      add(i, numbered(i));
    for (int i : row.dels) {
      EngineDeleteKey(block_, 1, i, numbered(i));
      ASSERT_TRUE(EngineOk) << row.what;
    }
    if (row.forward)
      EngineNextKey(block_, 1, ref, key);
    else
      EnginePrevKey(block_, 1, ref, key);
    if (row.expect == 0) {
      EXPECT_FALSE(EngineOk) << row.what;
    } else {
      EXPECT_TRUE(EngineOk) << row.what << " " << EngineError;
      EXPECT_EQ(key, numbered(row.expect)) << row.what;
      EXPECT_EQ(ref, row.expect) << row.what;
    }
  }
  // After all the deletes the tree must still have valid fill, order and counts.
  check();
}

// The position estimate reads at most two levels: num from the root's and the child's
// places, position = num × (n + 1) div ((F + 1) × (root count + 1)) with F = 47.
TEST_F(BTreeEdgeTest, KeyPositionOfAOneLeafTreeAndOfATwoLevelTree) {
  // In a single leaf the formula reduces to place × (n + 1) div (count + 1). K005 among 10 entries
  // gives 5 × 101 div 11 = 45. A key before the first has place 0, and one behind the last keeps
  // the last place, 10.
  openIndex(20, false);
  addRange(1, 10);
  struct Row {
    std::string key;
    uint16_t n;
    uint16_t expect;
  };
  uint16_t pos = 0;
  for (const Row &row :
       {Row{numbered(1), 100, 9}, Row{numbered(2), 100, 18}, Row{numbered(5), 100, 45},
        Row{numbered(10), 100, 91}, Row{"A", 100, 0}, Row{"Z", 100, 91}, Row{numbered(10), 1, 1}}) {
    EngineKeyPosition(block_, 1, pos, 0, row.key, row.n);
    EXPECT_TRUE(EngineOk) << row.key;
    EXPECT_EQ(pos, row.expect) << row.key << " n " << row.n;
  }
  for (int i = 11; i <= 63; ++i)
    add(i, numbered(i));
  // Now the root's count is 1 and the divisor 48 × 2 = 96. K032 is the root's own entry: 48 × 101
  // div 96 = 50.
  ASSERT_EQ(header().root, 3);
  for (const Row &row :
       {Row{numbered(1), 100, 1}, Row{numbered(16), 100, 26}, Row{numbered(32), 100, 50},
        Row{numbered(40), 100, 63}, Row{numbered(63), 100, 100}}) {
    EngineKeyPosition(block_, 1, pos, 0, row.key, row.n);
    EXPECT_TRUE(EngineOk) << row.key;
    EXPECT_EQ(pos, row.expect) << row.key;
  }
}

TEST_F(BTreeEdgeTest, KeyAtPositionOfAOneLeafTreeAndOfATwoLevelTree) {
  openIndex(20, false);
  addRange(1, 10);
  struct Row {
    uint16_t position;
    uint16_t n;
    int expect; // entry number, 0 for the place before the first entry
  };
  auto run = [&](const std::vector<Row> &rows) {
    for (const Row &row : rows) {
      // Filled with other values, so that the place before the first entry must be written
      // actively as reference 0 and an empty key, with EngineOk true.
      int32_t ref = -1;
      std::string key = "junk";
      EngineKeyAtPosition(block_, 1, row.position, ref, key, row.n);
      EXPECT_TRUE(EngineOk) << row.position;
      EXPECT_EQ(ref, row.expect) << row.position << " of " << row.n;
      EXPECT_EQ(key, row.expect == 0 ? "" : numbered(row.expect)) << row.position;
    }
  };
  // This is no exact inverse of the position estimate, as both round. K010 has position 91 of 100,
  // but 91 leads back to K009. The scale matters too: 0 of 100 lies before the first entry, while
  // 0 of 5 already gives K001.
  run({{0, 100, 0},
       {9, 100, 0},
       {10, 100, 1},
       {50, 100, 5},
       {91, 100, 9},
       {100, 100, 10},
       {0, 5, 1},
       {3, 5, 6},
       {5, 5, 10}});
  addRange(11, 63);
  run({{0, 100, 0},
       {1, 100, 0},
       {2, 100, 1},
       {3, 100, 2},
       {50, 100, 31},
       {51, 100, 32},
       {75, 100, 47},
       {100, 100, 63}});
}

} // namespace
} // namespace quivel::recordstore::testing
