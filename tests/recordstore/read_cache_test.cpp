// The read cache of engine files: whatever mix of writes, truncations and reads goes through the
// file record, every read gives exactly the bytes the file holds, and a read beyond the end is
// still a short read.

#include "recordstore/engine_file.h"
#include "recordstore/read_cache.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quivel::recordstore {
namespace {

// A small budget over a small file, so that blocks give way to others as well; and a budget of
// hundreds of blocks over a file larger still, so that the blocks held grow, move and go in
// great numbers.
struct CacheCase {
  size_t budgetBlocks;
  size_t fileBlocks;
  int steps;
};
class ReadCacheModelTest : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ReadCacheModelTest, ReadsFollowEveryWriteAndTruncationThroughTheFile) {
  quivel::test::TempDir dir;
  TEngineFile file;
  EngineFileSetName(file, dir.file("CACHE.DAT"));
  ASSERT_TRUE(EngineFileCreate(file));
  EngineFileKeepReadCache(file);
  ASSERT_TRUE(file.cache);
  const size_t budget = TReadCache::SetBudgetBlocks(GetParam().budgetBlocks);

  std::string model;
  std::mt19937 rng(7);
  auto bytes = [&](size_t n) {
    std::string s(n, '\0');
    for (char &c : s)
      c = static_cast<char>(rng());
    return s;
  };
  for (int step = 0; step < GetParam().steps; ++step) {
    const size_t limit = GetParam().fileBlocks * TReadCache::kBlockSize;
    const auto pos = static_cast<int64_t>(rng() % limit);
    const size_t n = 1 + rng() % 700;
    switch (rng() % (GetParam().fileBlocks > 5 ? 40 : 8)) {
    case 0: { // truncation
      ASSERT_TRUE(EngineFileWrite(file, pos, nullptr, 0));
      model.resize(static_cast<size_t>(pos), '\0');
      break;
    }
    case 1:
    case 2: { // a write, possibly beyond the end (the gap reads as zeros)
      const std::string w = bytes(n);
      ASSERT_TRUE(EngineFileWrite(file, pos, w.data(), w.size()));
      if (model.size() < static_cast<size_t>(pos) + n)
        model.resize(static_cast<size_t>(pos) + n, '\0');
      model.replace(static_cast<size_t>(pos), n, w);
      break;
    }
    default: { // a read, or a walk of reads one after another (every fourth time)
      const int reads = rng() % 4 == 0 ? 40 : 1;
      int64_t at = pos;
      for (int r = 0; r < reads; ++r, at += static_cast<int64_t>(n)) {
        std::string got(n, '\0');
        ResetEngineStatus();
        const bool ok = EngineFileRead(file, at, got.data(), n);
        if (static_cast<size_t>(at) + n <= model.size()) {
          ASSERT_TRUE(ok) << "step " << step << " error " << EngineError;
          ASSERT_EQ(got, model.substr(static_cast<size_t>(at), n)) << "step " << step;
        } else {
          ASSERT_FALSE(ok) << "step " << step;
          EXPECT_EQ(EngineError, kErrShortRead);
        }
      }
      break;
    }
    }
  }
  ASSERT_TRUE(EngineFileClose(file));
  EXPECT_FALSE(file.cache);
  EXPECT_EQ(quivel::test::readFileBytes(dir.file("CACHE.DAT")), model);
  TReadCache::SetBudgetBlocks(budget);
}

INSTANTIATE_TEST_SUITE_P(Budgets, ReadCacheModelTest,
                         ::testing::Values(CacheCase{3, 5, 3000}, CacheCase{200, 300, 20000}));

// The caches of all files share one budget: the least recently used block of any file gives
// way, and a closed file holds none.
TEST(ReadCacheTest, AllFilesShareOneBudgetAndAClosedFileHoldsNothing) {
  quivel::test::TempDir dir;
  const size_t budget = TReadCache::SetBudgetBlocks(4);
  const std::string bytes(8 * TReadCache::kBlockSize, 'x');
  TEngineFile a, b;
  for (TEngineFile *f : {&a, &b}) {
    EngineFileSetName(*f, dir.file(f == &a ? "A.DAT" : "B.DAT"));
    ASSERT_TRUE(EngineFileCreate(*f));
    ASSERT_TRUE(EngineFileWrite(*f, 0, bytes.data(), bytes.size()));
    EngineFileKeepReadCache(*f);
  }
  std::string got(bytes.size(), '\0');
  ASSERT_TRUE(EngineFileRead(a, 0, got.data(), got.size()));
  EXPECT_EQ(TReadCache::BlocksInUse(), 4u);
  ASSERT_TRUE(EngineFileRead(b, 0, got.data(), 2 * TReadCache::kBlockSize));
  EXPECT_EQ(TReadCache::BlocksInUse(), 4u);
  ASSERT_TRUE(EngineFileClose(b));
  EXPECT_EQ(TReadCache::BlocksInUse(), 2u) << "the two blocks of A read last stay";
  ASSERT_TRUE(EngineFileRead(a, 6 * TReadCache::kBlockSize, got.data(), 100));
  EXPECT_EQ(got.substr(0, 100), bytes.substr(0, 100));
  ASSERT_TRUE(EngineFileClose(a));
  EXPECT_EQ(TReadCache::BlocksInUse(), 0u);
  TReadCache::SetBudgetBlocks(budget);
}

} // namespace
// A growth limit lets the caches take only a few more blocks than they hold, the blocks read
// last, and reads stay right; when it ends the budget before holds again.
TEST(ReadCacheTest, AGrowthLimitBoundsTheBlocksWhileItLasts) {
  quivel::test::TempDir dir;
  const size_t budget = TReadCache::SetBudgetBlocks(100);
  std::string bytes(16 * TReadCache::kBlockSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>('a' + i / TReadCache::kBlockSize);
  TEngineFile f;
  EngineFileSetName(f, dir.file("G.DAT"));
  ASSERT_TRUE(EngineFileCreate(f));
  ASSERT_TRUE(EngineFileWrite(f, 0, bytes.data(), bytes.size()));
  EngineFileKeepReadCache(f);
  std::string got(TReadCache::kBlockSize, '\0');
  ASSERT_TRUE(EngineFileRead(f, 0, got.data(), got.size()));
  ASSERT_EQ(TReadCache::BlocksInUse(), 1u);
  {
    const ReadCacheGrowthLimit grenze(3);
    for (size_t k = 0; k < 16; ++k) {
      const int64_t pos = static_cast<int64_t>(k * TReadCache::kBlockSize);
      got.assign(TReadCache::kBlockSize, '\0');
      ASSERT_TRUE(EngineFileRead(f, pos, got.data(), got.size()));
      EXPECT_EQ(got, bytes.substr(k * TReadCache::kBlockSize, TReadCache::kBlockSize));
      EXPECT_LE(TReadCache::BlocksInUse(), 4u);
    }
  }
  EXPECT_EQ(TReadCache::SetBudgetBlocks(100), 100u) << "the budget before holds again";
  ASSERT_TRUE(EngineFileClose(f));
  TReadCache::SetBudgetBlocks(budget);
}

} // namespace quivel::recordstore
