// Record operations of the engine's data file: appending, reading at random and rewriting
// records, and getting index pages through the page buffer pool.

#include "recordstore/engine.h"
#include "recordstore/engine_internal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace quivel::recordstore;

// A temporary directory that is removed with its contents at the end of the scope. The benchmarks
// declare it first, so it is destroyed last, after the file block has been closed.
class BenchDir {
public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quivel-bench-XXXXXX").string();
    // mkdtemp writes the generated name over the XXXXXX in place, which is why the pattern is a
    // modifiable string.
    if (mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ~BenchDir() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const char *name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Creates the file with one key descriptor and opens it. The caller closes the block before
// EngineExit.
TFileBlockRec *freshFile(const BenchDir &dir, int32_t length) {
  TKeyDescriptors keys{};
  keys[0] = {30, 0};
  EngineCreateFileBlock(dir.file("BENCH"), length, 1, keys);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, dir.file("BENCH"), false, false, false, false);
  return block;
}

void BM_AddRecord(benchmark::State &state) {
  BenchDir dir;
  EngineInit(160);
  TFileBlockRec *block = freshFile(dir, static_cast<int32_t>(state.range(0)));
  std::string record(static_cast<size_t>(state.range(0)), 'x');
  // Replaces four characters by four zero bytes, so the record keeps its full length.
  record.replace(0, 4, 4, '\0');
  int32_t ref = 0;
  for (auto _ : state) {
    EngineAddRecord(block, ref, record.data());
    benchmark::DoNotOptimize(ref);
  }
  state.SetItemsProcessed(state.iterations());
  EngineCloseFileBlock(block);
  EngineExit();
}
BENCHMARK(BM_AddRecord)->Arg(103)->Arg(2296);

void BM_ReadRecordAtRandom(benchmark::State &state) {
  BenchDir dir;
  EngineInit(160);
  TFileBlockRec *block = freshFile(dir, 217);
  std::string record(217, 'x');
  record.replace(0, 4, 4, '\0');
  int32_t ref = 0;
  // The file is filled before the timed loop, so that the appending does not count.
  for (int i = 0; i < 10000; ++i)
    EngineAddRecord(block, ref, record.data());
  uint32_t seed = 1;
  for (auto _ : state) {
    // A linear congruential step from a fixed seed gives the same sequence in every run; the
    // unsigned product may wrap. The first seed is 1103527590, which reads record 7590 + 1 = 7591.
    seed = seed * 1103515245u + 12345u;
    // The remainder runs from 0 to 9999, and adding 1 turns it into a record number from 1 to
    // 10000.
    EngineReadRecord(block, static_cast<int32_t>(seed % 10000) + 1, record.data());
    benchmark::DoNotOptimize(record.data());
  }
  state.SetItemsProcessed(state.iterations());
  EngineCloseFileBlock(block);
  EngineExit();
}
BENCHMARK(BM_ReadRecordAtRandom);

// Pages cycle through a pool smaller than the working set, so every get reads a page and
// writes back the dirty page it evicts.
void BM_GetPageWithEviction(benchmark::State &state) {
  BenchDir dir;
  // The pool gets 8 pages against the 32 pages built below.
  EngineInit(8);
  TFileBlockRec *block = freshFile(dir, 40);
  const int32_t pages = 32;
  for (int32_t i = 0; i < pages; ++i) {
    TPageBufferNode *node = NewPage(*block, 1);
    MemPage page = node->page();
    page.setCount(40);
    // Entries on a page count from 1, so the loop runs from 1 to 40 inclusive.
    for (int e = 1; e <= 40; ++e) {
      page.setReference(e, e);
      page.setKey(e, "KEY-" + std::to_string(e));
    }
    PageChanged(*node);
  }
  int32_t n = 0;
  for (auto _ : state) {
    // Page numbers run 1 to 32 and start over: n = 31 gives page 32 and n = 32 gives page 1. A
    // page thus comes round again only after 31 others.
    TPageBufferNode *node = GetPage(*block, 1, n % pages + 1);
    // Marks the page as changed again, so that its later eviction includes a write.
    PageChanged(*node);
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  EngineCloseFileBlock(block);
  EngineExit();
}
BENCHMARK(BM_GetPageWithEviction);

} // namespace
