// The page buffer pool: page numbers and slots, the compact file layout against the
// memory layout of the key's stride, the free-page chain, eviction, and the checks on pages read.

#include "engine_fixture.h"
#include "recordstore/ifd_flush.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <map>
#include <random>
#include <vector>

namespace quivel::recordstore::testing {
namespace {

// Key 1: K = 30, P = 2424. Key 2: K = 10, P = 1184. S = 3608.
constexpr int64_t kP1 = 2424;
constexpr int64_t kS = 2424 + 1184;

void fill(TPageBufferNode &node, std::initializer_list<std::pair<int32_t, std::string>> entries,
          int32_t child0 = 0) {
  MemPage p = node.page();
  p.setCount(static_cast<uint16_t>(entries.size()));
  p.setChild0(child0);
  int i = 1;
  for (const auto &[ref, key] : entries) {
    p.setReference(i, ref);
    p.setChild(i, 0);
    p.setKey(i, key);
    ++i;
  }
  PageChanged(node);
}

class PagePoolTest : public EngineTest {
protected:
  TFileBlockRec *openTwoKeys() { return createAndOpen("PG", 40, {{30, 0}, {10, 1}}); }
  void reopen(TFileBlockRec *&b) {
    EngineCloseFileBlock(b);
    ASSERT_TRUE(EngineOk) << EngineError;
    EngineOpenFileBlock(b, pair("PG"), false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
  }
};

TEST_F(PagePoolTest, NewPagesTakeNumbersPerKeyAndGrowTheFileBySlots) {
  TFileBlockRec *b = openTwoKeys();
  EXPECT_EQ(b->slotSize, kS);
  EXPECT_EQ(KeyState(*b, 2).offset, kP1);
  TPageBufferNode *n = NewPage(*b, 2);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->pageNumber, 1);
  EXPECT_EQ(n->page().count(), 0);
  EXPECT_FALSE(n->dirty);
  EXPECT_EQ(bytesOf("PG.IX").size(), 2u * kS);
  fill(*n, {{7, "AB"}, {9, "XYZ"}});
  EXPECT_TRUE(n->dirty);

  TPageBufferNode *k1 = NewPage(*b, 1);
  ASSERT_NE(k1, nullptr);
  EXPECT_EQ(k1->pageNumber, 1); // every key numbers its own pages
  EXPECT_EQ(bytesOf("PG.IX").size(), 2u * kS);
  TPageBufferNode *n2 = NewPage(*b, 2);
  ASSERT_NE(n2, nullptr);
  EXPECT_EQ(n2->pageNumber, 2);
  EXPECT_EQ(bytesOf("PG.IX").size(), 3u * kS);
  EXPECT_EQ(b->slotCount, 2);

  // Pages are written only when flushed, closed or evicted, and only their used part.
  EXPECT_EQ(bytesOf("PG.IX").substr(kS + kP1, 44), std::string(44, '\0'));
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk) << EngineError;
  const std::string ix = bytesOf("PG.IX");
  const std::string expected("\x02\x00"
                             "\x00\x00\x00\x00"
                             "\x07\x00\x00\x00"
                             "\x00\x00\x00\x00"
                             "\x02"
                             "AB\0\0\0\0\0\0\0\0"
                             "\x09\x00\x00\x00"
                             "\x00\x00\x00\x00"
                             "\x03"
                             "XYZ\0\0\0\0\0\0\0",
                             44);
  EXPECT_EQ(hexBytes(ix.substr(kS + kP1, 44)), hexBytes(expected));
  // The key headers went out with the flush.
  EXPECT_EQ(int32At(ix, kP1 + 8), 2);  // allocated pages of key 2
  EXPECT_EQ(int32At(ix, 8), 1);        // allocated pages of key 1
  EXPECT_EQ(int32At(ix, kP1 + 0), -1); // no free pages
  EngineCloseFileBlock(b);
}

TEST_F(PagePoolTest, CompactPagesExpandToTheFixedStride) {
  TFileBlockRec *b = openTwoKeys();
  TPageBufferNode *n = NewPage(*b, 1);
  TPageBufferNode *n2 = NewPage(*b, 1);
  ASSERT_NE(n2, nullptr);
  const std::string longKey(30, 'k');
  fill(*n, {{11, "A"}, {12, longKey}, {13, ""}}, 2);
  MemPage p = n->page();
  p.setChild(2, 2);
  EngineFlushFileBlock(b);
  reopen(b);

  TPageBufferNode *back = GetPage(*b, 1, 1);
  ASSERT_NE(back, nullptr) << EngineError;
  EXPECT_FALSE(back->dirty);
  MemPage q = back->page();
  EXPECT_EQ(q.count(), 3);
  EXPECT_EQ(q.child0(), 2);
  EXPECT_EQ(q.reference(1), 11);
  EXPECT_EQ(q.key(1), "A");
  EXPECT_EQ(q.reference(2), 12);
  EXPECT_EQ(q.child(2), 2);
  EXPECT_EQ(q.key(2), longKey);
  EXPECT_EQ(q.reference(3), 13);
  EXPECT_EQ(q.key(3), "");
  // In memory the entries lie K + 9 bytes apart, as in the file (K is 30 here).
  int32_t ref3 = 0;
  std::memcpy(&ref3, back->buffer.get() + 6 + 2 * 39, 4);
  EXPECT_EQ(ref3, 13);
  // A second get is served from the pool.
  EXPECT_EQ(GetPage(*b, 1, 1), back);

  // Shrinking a page writes only its used part; the older bytes stay in the file.
  q.setCount(1);
  PageChanged(*back);
  EngineFlushFileBlock(b);
  const std::string ix = bytesOf("PG.IX");
  EXPECT_EQ(ix[kS], 1);
  EXPECT_EQ(int32At(ix, kS + 6 + 39), 12); // old entry 2 (stride K + 9 = 39)
  EngineCloseFileBlock(b);
  for (const auto &node : EngineState().nodes)
    EXPECT_EQ(node->owner, nullptr);
}

TEST_F(PagePoolTest, FreedPagesAreReusedFromTheChain) {
  TFileBlockRec *b = openTwoKeys();
  TPageBufferNode *p1 = NewPage(*b, 2);
  TPageBufferNode *p2 = NewPage(*b, 2);
  fill(*p1, {{1, "a"}});
  fill(*p2, {{2, "b"}});
  ASSERT_TRUE(FreePage(*b, *p2));
  ASSERT_TRUE(FreePage(*b, *p1));
  EXPECT_EQ(p1->owner, nullptr);
  EXPECT_FALSE(p1->dirty);
  EngineFlushFileBlock(b);
  std::string ix = bytesOf("PG.IX");
  EXPECT_EQ(int32At(ix, kP1 + 0), 1);       // first free page
  EXPECT_EQ(int32At(ix, kP1 + 4), 2);       // free pages
  EXPECT_EQ(int32At(ix, kS + kP1), 2);      // page 1 links to page 2
  EXPECT_EQ(int32At(ix, 2 * kS + kP1), -1); // page 2 ends the chain
  reopen(b);

  TPageBufferNode *again = NewPage(*b, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pageNumber, 1);
  EXPECT_TRUE(KeyState(*b, 2).fromChain);
  EXPECT_EQ(NewPage(*b, 2)->pageNumber, 2);
  EXPECT_EQ(KeyState(*b, 2).firstFree, -1);
  EXPECT_EQ(KeyState(*b, 2).freeCount, 0);
  TPageBufferNode *third = NewPage(*b, 2);
  EXPECT_EQ(third->pageNumber, 3);
  EXPECT_FALSE(KeyState(*b, 2).fromChain);
  EngineCloseFileBlock(b);
}

TEST_F(PagePoolTest, DamagedFreePageChainIsRefused) {
  const struct {
    const char *what;
    int64_t offset;
    int32_t value;
  } cases[] = {
      {"head beyond allocated pages", kP1 + 0, 3},
      {"head below 1", kP1 + 0, -4},
      {"link of 0", kS + kP1, 0},
      {"link beyond allocated pages", kS + kP1, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TFileBlockRec *b = openTwoKeys();
    TPageBufferNode *p1 = NewPage(*b, 2);
    NewPage(*b, 2);
    ASSERT_TRUE(FreePage(*b, *p1));
    EngineCloseFileBlock(b);
    patch("PG.IX", static_cast<size_t>(c.offset), c.value);
    EngineOpenFileBlock(b, pair("PG"), false, false, false, false);
    ASSERT_TRUE(EngineOk);
    const TKeyState before = KeyState(*b, 2);
    EXPECT_EQ(NewPage(*b, 2), nullptr);
    EXPECT_EQ(EngineError, kErrChainDamaged);
    EXPECT_EQ(KeyState(*b, 2).firstFree, before.firstFree);
    EXPECT_EQ(KeyState(*b, 2).allocated, before.allocated);
    EngineCloseFileBlock(b);
  }
}

TEST_F(PagePoolTest, PagesReadAreCheckedBeforeUse) {
  // Page 1 of key 2 (K = 10) holds two entries; the key has two pages.
  const int64_t page = kS + kP1;
  const struct {
    const char *what;
    int64_t offset;
    int32_t value;
    int width;
  } cases[] = {
      {"count above entries per page", page + 0, 63, 2},
      {"key length above K", page + 6 + 8, 11, 1},
      {"key length 255", page + 6 + 19 + 8, 255, 1},
      {"child 0 beyond allocated pages", page + 2, 3, 4},
      {"negative child 0", page + 2, -1, 4},
      {"entry child beyond allocated pages", page + 6 + 19 + 4, 3, 4},
      {"negative entry child", page + 6 + 4, -2, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TFileBlockRec *b = openTwoKeys();
    fill(*NewPage(*b, 2), {{1, "a"}, {2, "b"}}, 2);
    NewPage(*b, 2);
    EngineCloseFileBlock(b);
    std::string ix = bytesOf("PG.IX");
    if (c.width == 1)
      ix[static_cast<size_t>(c.offset)] = static_cast<char>(c.value);
    else if (c.width == 2)
      putUint16(ix, static_cast<size_t>(c.offset), static_cast<uint16_t>(c.value));
    else
      putInt32(ix, static_cast<size_t>(c.offset), c.value);
    ASSERT_TRUE(quivel::test::writeFileBytes(pair("PG.IX"), ix));
    EngineOpenFileBlock(b, pair("PG"), false, false, false, false);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(GetPage(*b, 2, 1), nullptr);
    EXPECT_EQ(EngineError, kErrChainDamaged);
    // The undamaged page still reads.
    ResetEngineStatus();
    EXPECT_NE(GetPage(*b, 2, 2), nullptr);
    EngineCloseFileBlock(b);
  }
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, pair("PG"), false, false, false, false);
  for (int32_t n : {0, 3, -1}) {
    ResetEngineStatus();
    EXPECT_EQ(GetPage(*b, 2, n), nullptr) << n;
    EXPECT_EQ(EngineError, kErrChainDamaged) << n;
  }
  EngineCloseFileBlock(b);
}

// A key made shorter in memory leaves its former bytes behind it there; in the file the bytes
// beyond a key's length are zeros, a full key (K bytes) and an empty one go out as they are.
TEST_F(PagePoolTest, KeyBytesBeyondTheLengthGoOutAsZeros) {
  TFileBlockRec *b = openTwoKeys();
  TPageBufferNode *n = NewPage(*b, 1);
  ASSERT_NE(n, nullptr);
  const std::string full(30, 'f');
  fill(*n, {{11, "ABCDEFGH"}, {12, full}, {13, ""}});
  n->page().setKey(1, "AB");
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk) << EngineError;
  const std::string ix = bytesOf("PG.IX");
  const std::string first = ix.substr(kS + 6, 39);
  EXPECT_EQ(first.substr(8), std::string("\x02"
                                         "AB") +
                                 std::string(28, '\0'));
  EXPECT_EQ(ix.substr(kS + 6 + 39 + 8, 31), std::string("\x1e") + full);
  EXPECT_EQ(ix.substr(kS + 6 + 78 + 8, 31), std::string(31, '\0'));
  EngineCloseFileBlock(b);
}

TEST(PageLayout, ExpandRefusesBytesThatDoNotHoldThePage) {
  std::array<uint8_t, kMemPageSize> memory{};
  MemPage out(memory.data(), memory.size());
  // Two entries of K = 5 need 6 + 2 × 14 = 34 bytes.
  std::array<uint8_t, 34> page{};
  page[0] = 2;
  ResetEngineStatus();
  EXPECT_TRUE(ExpandPage(page.data(), 34, 5, 62, 0, out));
  EXPECT_FALSE(ExpandPage(page.data(), 33, 5, 62, 0, out));
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EXPECT_FALSE(ExpandPage(page.data(), 5, 5, 62, 0, out));
  // A count the smaller entries-per-page of an old file does not allow.
  EXPECT_FALSE(ExpandPage(page.data(), 34, 5, 1, 0, out));
  // A buffer too small for the count is never overrun.
  std::array<uint8_t, 6 + 59> small{};
  MemPage one(small.data(), small.size());
  EXPECT_FALSE(ExpandPage(page.data(), 34, 5, 62, 0, one));
  // The compact form needs room for every entry.
  out.setCount(2);
  std::array<uint8_t, 33> tooSmall{};
  EXPECT_EQ(CompactPage(out, 5, 62, tooSmall.data(), tooSmall.size()), 0u);
  EXPECT_EQ(CompactPage(out, 5, 62, page.data(), page.size()), 34u);
}

class SmallPoolTest : public PagePoolTest {
protected:
  int32_t pages() const override { return 8; }
};

TEST_F(SmallPoolTest, EvictionWritesTheLeastRecentlyUsedDirtyPage) {
  TFileBlockRec *b = openTwoKeys();
  for (int i = 1; i <= 8; ++i) {
    TPageBufferNode *n = NewPage(*b, 2);
    ASSERT_NE(n, nullptr);
    fill(*n, {{100 + i, std::string(1, static_cast<char>('a' + i))}});
  }
  // Page 1 was used again, so page 2 is now the least recently used.
  ASSERT_NE(GetPage(*b, 2, 1), nullptr);
  auto pageRef = [&](int32_t n) { return int32At(bytesOf("PG.IX"), kS * n + kP1 + 6); };
  EXPECT_EQ(pageRef(1), 0);
  EXPECT_EQ(pageRef(2), 0);
  TPageBufferNode *ninth = NewPage(*b, 2);
  ASSERT_NE(ninth, nullptr);
  EXPECT_EQ(ninth->pageNumber, 9);
  EXPECT_EQ(pageRef(2), 102); // written as it was evicted
  EXPECT_EQ(pageRef(1), 0);   // still only in memory
  // The evicted page comes back from the file as it was.
  TPageBufferNode *two = GetPage(*b, 2, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->page().reference(1), 102);
  EXPECT_EQ(two->page().key(1), "c");
  EXPECT_EQ(pageRef(3), 103); // page 3 made room for it

  // A freed page's node is reused before any page is evicted.
  TPageBufferNode *four = GetPage(*b, 2, 4);
  ASSERT_TRUE(FreePage(*b, *four));
  EXPECT_EQ(EngineState().head, four);
  TPageBufferNode *reused = NewPage(*b, 2);
  EXPECT_EQ(reused, four);
  EXPECT_EQ(reused->pageNumber, 4);
  EXPECT_EQ(pageRef(5), 0); // nothing else was written
  EngineCloseFileBlock(b);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(pageRef(1), 101);
  EXPECT_EQ(pageRef(8), 108);
}

// A pool allowed to grow takes a new node for a page it does not hold until it reaches its
// limit, writing nothing back on the way; from then on it evicts as a pool of that size. A
// flush writes the changed pages, which stay in the pool.
TEST_F(SmallPoolTest, PoolGrowsUpToItsLimitBeforeItEvicts) {
  TFileBlockRec *b = openTwoKeys();
  EngineSetPageLimit(12);
  auto pageRef = [&](int32_t n) { return int32At(bytesOf("PG.IX"), kS * n + kP1 + 6); };
  for (int i = 1; i <= 12; ++i) {
    TPageBufferNode *n = NewPage(*b, 2);
    ASSERT_NE(n, nullptr);
    fill(*n, {{100 + i, std::string(1, static_cast<char>('a' + i))}});
  }
  EXPECT_EQ(EnginePageCount(), 12);
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(pageRef(i), 0) << "page " << i << " written before the pool was full";
  TPageBufferNode *thirteenth = NewPage(*b, 2);
  ASSERT_NE(thirteenth, nullptr);
  EXPECT_EQ(EnginePageCount(), 12);
  EXPECT_EQ(pageRef(1), 101); // the least recently used, written as it was evicted
  EXPECT_EQ(pageRef(2), 0);
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk) << EngineError;
  for (int i = 2; i <= 12; ++i)
    EXPECT_EQ(pageRef(i), 100 + i);
  TPageBufferNode *twelve = GetPage(*b, 2, 12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_FALSE(twelve->dirty) << "kept in the pool, written";
  EngineCloseFileBlock(b);
  EXPECT_TRUE(EngineOk);
  // With the last file closed the pool gives back what it grew by, and grows again later.
  EXPECT_EQ(EnginePageCount(), 8);
  b = createAndOpen("PG2", 40, {{30, 0}, {10, 1}});
  for (int i = 1; i <= 10; ++i)
    ASSERT_NE(NewPage(*b, 1), nullptr);
  EXPECT_EQ(EnginePageCount(), 10);
  EngineCloseFileBlock(b);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(EnginePageCount(), 8);
}

// With a byte limit the pool holds as many pages as fit in that memory at their own key's width
// (more than its page limit for a short key), writing nothing back on the way. Pages of a longer
// key that come later take the memory of the least recently used pages, written first: the pool
// stays within its limit and every page reads back as it was written.
TEST_F(SmallPoolTest, AByteLimitHoldsMorePagesOfAShortKeyAndStaysWithinIt) {
  TFileBlockRec *b = openTwoKeys();
  const auto limit = 8 * static_cast<int64_t>(PoolNodeBytes(kMemEntrySize));
  EngineSetPoolByteLimit(limit);
  auto pageRef = [&](int k, int32_t n) {
    return int32At(bytesOf("PG.IX"), kS * n + (k == 2 ? kP1 : 0) + 6);
  };
  const auto shortPages = static_cast<int32_t>(limit / static_cast<int64_t>(PoolNodeBytes(19)));
  ASSERT_GT(shortPages, 2 * 8);
  for (int32_t i = 1; i <= shortPages; ++i) {
    TPageBufferNode *n = NewPage(*b, 2);
    ASSERT_NE(n, nullptr) << EngineError;
    fill(*n, {{100 + i, "s"}});
  }
  EXPECT_EQ(EnginePageCount(), shortPages);
  EXPECT_LE(EnginePoolBytes(), limit);
  for (int32_t i = 1; i <= shortPages; ++i)
    EXPECT_EQ(pageRef(2, i), 0) << "page " << i << " written before the pool was full";
  for (int32_t i = 1; i <= 8; ++i) {
    TPageBufferNode *n = NewPage(*b, 1);
    ASSERT_NE(n, nullptr) << EngineError;
    fill(*n, {{500 + i, std::string(30, 'l')}});
    EXPECT_LE(EnginePoolBytes(), limit);
  }
  EXPECT_EQ(pageRef(2, 1), 101); // given up for a longer page, written first
  for (int32_t i = 1; i <= shortPages; ++i) {
    TPageBufferNode *n = GetPage(*b, 2, i);
    ASSERT_NE(n, nullptr) << EngineError;
    EXPECT_EQ(n->page().reference(1), 100 + i);
    EXPECT_EQ(n->page().key(1), "s");
    EXPECT_LE(EnginePoolBytes(), limit);
  }
  for (int32_t i = 1; i <= 8; ++i) {
    TPageBufferNode *n = GetPage(*b, 1, i);
    ASSERT_NE(n, nullptr) << EngineError;
    EXPECT_EQ(n->page().reference(1), 500 + i);
    EXPECT_EQ(n->page().key(1), std::string(30, 'l'));
  }
  EngineCloseFileBlock(b);
  EXPECT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EnginePageCount(), 8);
}

// A growth limit lets the pool grow by its bytes only: the pages made beyond them take the
// memory of the least recently used ones, which are written first and read back as written.
// When it ends, the limit before holds again and the pool grows on; without a byte limit it
// changes nothing.
TEST_F(SmallPoolTest, AGrowthLimitBoundsThePoolWhileItLasts) {
  TFileBlockRec *b = openTwoKeys();
  const auto node = static_cast<int64_t>(PoolNodeBytes(19));
  {
    const PoolWachstumsGrenze ohneByteGrenze(node);
    EXPECT_EQ(EnginePoolByteLimit(), 0);
  }
  const int64_t limit = 100 * node;
  EngineSetPoolByteLimit(limit);
  for (int32_t i = 1; i <= 8; ++i) {
    TPageBufferNode *n = NewPage(*b, 2);
    ASSERT_NE(n, nullptr) << EngineError;
    fill(*n, {{100 + i, "s"}});
  }
  const int64_t vorher = EnginePoolBytes();
  {
    const PoolWachstumsGrenze grenze(4 * node);
    EXPECT_EQ(EnginePoolByteLimit(), vorher + 4 * node);
    for (int32_t i = 9; i <= 40; ++i) {
      TPageBufferNode *n = NewPage(*b, 2);
      ASSERT_NE(n, nullptr) << EngineError;
      fill(*n, {{100 + i, "s"}});
      EXPECT_LE(EnginePoolBytes(), vorher + 4 * node);
    }
  }
  EXPECT_EQ(EnginePoolByteLimit(), limit);
  const int32_t gewachsen = EnginePageCount();
  for (int32_t i = 1; i <= 40; ++i) {
    TPageBufferNode *n = GetPage(*b, 2, i);
    ASSERT_NE(n, nullptr) << EngineError;
    EXPECT_EQ(n->page().reference(1), 100 + i) << "page " << i;
  }
  EXPECT_GT(EnginePageCount(), gewachsen) << "the pool grows on after the limit ended";
  EngineCloseFileBlock(b);
  EXPECT_TRUE(EngineOk) << EngineError;
}

// A long run of new, got and freed pages of two keys through the smallest pool, against a
// model of the ring (least recently used first, free nodes as key 0) and of every page's
// content: each step must find the page the ring holds, read back evicted pages as written,
// and leave the ring in the model's order.
TEST_F(SmallPoolTest, ManyEvictionsAndFreesKeepTheRingAndThePagesRight) {
  TFileBlockRec *b = openTwoKeys();
  using Id = std::pair<int, int32_t>;
  std::deque<Id> ring(8, Id{0, 0});
  std::map<Id, int32_t> content;             // live page -> its reference
  std::map<int, std::vector<int32_t>> freed; // freed page numbers per key, last freed last
  std::map<int, int32_t> allocated;
  auto ringNow = [] {
    std::deque<Id> now;
    TPageBufferNode *n = EngineState().head;
    for (int32_t i = 0; i < EngineState().pageCount; ++i, n = n->next)
      now.push_back(n->owner == nullptr ? Id{0, 0} : Id{n->keyNumber, n->pageNumber});
    return now;
  };
  auto use = [&](const Id &id) {
    auto at = std::find(ring.begin(), ring.end(), id);
    if (at != ring.end())
      ring.erase(at);
    else
      ring.pop_front();
    ring.push_back(id);
  };
  std::mt19937 random(20261214);
  int32_t nextRef = 1;
  for (int step = 0; step < 4000; ++step) {
    const int k = 1 + static_cast<int>(random() % 2);
    std::vector<Id> live;
    for (const auto &[id, ref] : content)
      if (id.first == k)
        live.push_back(id);
    const unsigned op = random() % 10;
    if (live.size() < 3 || op < 3) {
      int32_t expected = 0;
      if (!freed[k].empty()) {
        expected = freed[k].back();
        freed[k].pop_back();
      } else {
        expected = ++allocated[k];
      }
      TPageBufferNode *n = NewPage(*b, k);
      ASSERT_NE(n, nullptr) << step;
      ASSERT_EQ(n->pageNumber, expected) << step;
      fill(*n, {{nextRef, "k" + std::to_string(nextRef)}});
      content[{k, expected}] = nextRef++;
      use({k, expected});
    } else {
      const Id id = live[random() % live.size()];
      TPageBufferNode *n = GetPage(*b, k, id.second);
      ASSERT_NE(n, nullptr) << step;
      ASSERT_EQ(n->keyNumber, k) << step;
      ASSERT_EQ(n->pageNumber, id.second) << step;
      ASSERT_EQ(n->page().count(), 1) << step;
      ASSERT_EQ(n->page().reference(1), content[id]) << step;
      use(id);
      if (op < 5) {
        ASSERT_TRUE(FreePage(*b, *n)) << step;
        content.erase(id);
        freed[k].push_back(id.second);
        ring.erase(std::find(ring.begin(), ring.end(), id));
        ring.push_front(Id{0, 0});
      } else if (op < 8) {
        const int32_t ref = nextRef++;
        n->page().setReference(1, ref);
        PageChanged(*n);
        content[id] = ref;
      }
    }
    ASSERT_EQ(ringNow(), ring) << step;
  }
  reopen(b);
  for (const auto &[id, ref] : content) {
    TPageBufferNode *n = GetPage(*b, id.first, id.second);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->page().reference(1), ref);
  }
  EngineCloseFileBlock(b);
}

// A damaged free-page chain can hand out a page a node still holds: the newer node is the
// one found while both hold it, and the older one again once the newer lets it go.
TEST_F(PagePoolTest, APageHeldTwiceIsFoundInTheMostRecentlyUsedNode) {
  TFileBlockRec *b = openTwoKeys();
  for (int i = 1; i <= 3; ++i) {
    TPageBufferNode *n = NewPage(*b, 2);
    ASSERT_NE(n, nullptr);
    fill(*n, {{100 + i, "p"}});
  }
  TPageBufferNode *older = GetPage(*b, 2, 2);
  ASSERT_NE(older, nullptr);
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk) << EngineError;
  // The chain's head names live page 2, whose first longint (count 1, child 0) reads as link 1.
  KeyState(*b, 2).firstFree = 2;
  KeyState(*b, 2).freeCount = 1;
  TPageBufferNode *newer = NewPage(*b, 2);
  ASSERT_NE(newer, nullptr);
  ASSERT_NE(newer, older);
  ASSERT_EQ(newer->pageNumber, 2);
  EXPECT_EQ(GetPage(*b, 2, 2), newer);
  EXPECT_EQ(GetPage(*b, 2, 3)->page().reference(1), 103);
  DetachPage(*newer);
  TPageBufferNode *again = GetPage(*b, 2, 2);
  EXPECT_EQ(again, older);
  EXPECT_EQ(again->page().reference(1), 102);
  EXPECT_EQ(GetPage(*b, 2, 1)->page().reference(1), 101);
  EngineCloseFileBlock(b);
}

// Runs `body` in a child process whose files may not grow past `limit` bytes (a full disk
// for every write at or beyond it) and returns the child's exit code.
int withFileSizeLimit(int64_t limit, const std::function<int()> &body) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited{static_cast<rlim_t>(limit), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

void liftFileSizeLimit() {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  old.rlim_cur = old.rlim_max;
  setrlimit(RLIMIT_FSIZE, &old);
}

TEST_F(SmallPoolTest, FailedWritesLoseNothing) {
  TFileBlockRec *b = openTwoKeys();
  for (int i = 1; i <= 8; ++i)
    fill(*NewPage(*b, 2), {{100 + i, "p"}});
  const std::string before = bytesOf("PG.IX");
  // Every page lies at or beyond S: no page can be written.
  const int result = withFileSizeLimit(kS, [&] {
    // The least recently used page cannot be written back: the request fails, the page stays.
    if (NewPage(*b, 2) != nullptr || EngineError != kErrShortWrite)
      return 1;
    if (KeyState(*b, 2).allocated != 8)
      return 2;
    TPageBufferNode *one = GetPage(*b, 2, 1);
    if (one == nullptr || !one->dirty || one->page().reference(1) != 101)
      return 3;
    // A close that cannot write back leaves the block open for another try.
    TFileBlockRec *same = b;
    EngineCloseFileBlock(same);
    if (EngineError != kErrShortWrite || same != b || !IsOpenFileBlock(b))
      return 4;
    liftFileSizeLimit();
    EngineCloseFileBlock(same);
    if (!EngineOk || same != nullptr)
      return 5;
    return 0;
  });
  EXPECT_EQ(result, 0);
  // What the child wrote once the disk had room is every page as it was last changed.
  const std::string after = bytesOf("PG.IX");
  EXPECT_NE(after, before);
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(int32At(after, kS * i + kP1 + 6), 100 + i) << i;
  EngineCloseFileBlock(b);
}

TEST_F(PagePoolTest, FailedSlotGrowthUndoesTheAllocation) {
  TFileBlockRec *b = openTwoKeys();
  const int result = withFileSizeLimit(kS, [&] {
    if (NewPage(*b, 1) != nullptr || EngineError != kErrShortWrite)
      return 1;
    const TKeyState &ks = KeyState(*b, 1);
    if (ks.allocated != 0 || ks.headerChanged || b->slotCount != 0)
      return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(bytesOf("PG.IX").size(), static_cast<size_t>(kS));
  EngineCloseFileBlock(b);
}

} // namespace
} // namespace quivel::recordstore::testing
