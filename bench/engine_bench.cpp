// The engine's B-tree: 100,000 adds of 20-byte keys into one index, 100,000 exact finds,
// and a full forward scan, with a fixed pool of 160 page buffers (the size the program's pool
// starts with before it grows).

#include "recordstore/btree.h"
#include "recordstore/engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quivel::recordstore;

constexpr int kEntries = 100000;

// A directory of its own for each benchmark's index file, removed with its contents when the
// object goes. The index must be closed before that, so each benchmark closes its block while the
// directory is still in scope.
class BenchDir {
public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quivel-btree-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the pattern itself becomes the
    // path.
    if (mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  ~BenchDir() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const char *name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// 20-byte keys in a scattered order: a hashed prefix, then the number itself.
std::vector<std::string> scatteredKeys() {
  std::vector<std::string> keys;
  keys.reserve(kEntries);
  char buf[32];
  for (uint32_t i = 1; i <= kEntries; ++i) {
    // The product wraps at 32 bits and the remainder keeps it within nine digits. For i = 1 it is
    // 654435761, which gives the key "65443576100000000001". The number at the end keeps keys
    // distinct even where two prefixes are equal.
    const uint32_t h = (i * 2654435761u) % 1000000000u;
    std::snprintf(buf, sizeof buf, "%09u%011u", h, i);
    keys.emplace_back(buf, 20);
  }
  return keys;
}

TFileBlockRec *freshIndex(const BenchDir &dir) {
  TKeyDescriptors keys{};
  // The calls below count indexes from 1: this descriptor, keys[0], is their index 1.
  keys[0] = {20, 0};
  EngineCreateFileBlock(dir.file("BTREE"), 40, 1, keys);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, dir.file("BTREE"), false, false, false, false);
  return block;
}

// Stores keys[i] under the reference i + 1, the rule by which BM_FindKeys checks its answers.
TFileBlockRec *filledIndex(const BenchDir &dir, const std::vector<std::string> &keys) {
  TFileBlockRec *block = freshIndex(dir);
  for (int i = 0; i < kEntries; ++i)
    EngineAddKey(block, 1, i + 1, keys[static_cast<size_t>(i)]);
  EngineFlushFileBlock(block);
  return block;
}

void BM_AddKeys(benchmark::State &state) {
  const std::vector<std::string> keys = scatteredKeys();
  EngineInit(160);
  for (auto _ : state) {
    state.PauseTiming();
    BenchDir dir;
    TFileBlockRec *block = freshIndex(dir);
    state.ResumeTiming();
    for (int i = 0; i < kEntries; ++i)
      EngineAddKey(block, 1, i + 1, keys[static_cast<size_t>(i)]);
    state.PauseTiming();
    // The count also shows an add that failed before the last one.
    if (!EngineOk || EngineUsedKeys(block, 1) != kEntries)
      state.SkipWithError("adds failed");
    EngineCloseFileBlock(block);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  EngineExit();
}
BENCHMARK(BM_AddKeys)->Unit(benchmark::kMillisecond);

void BM_FindKeys(benchmark::State &state) {
  const std::vector<std::string> keys = scatteredKeys();
  EngineInit(160);
  BenchDir dir;
  TFileBlockRec *block = filledIndex(dir, keys);
  // Finds in another scattered order than the adds.
  std::vector<int> order(kEntries);
  // 7919 shares no factor with 100,000, so each position comes up exactly once: i = 13 gives
  // 102947 % 100000 = 2947.
  for (int i = 0; i < kEntries; ++i)
    order[static_cast<size_t>(i)] = static_cast<int>((static_cast<uint64_t>(i) * 7919u) % kEntries);
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i : order) {
      // References start at 1, so a 0 left by a failed find never counts as a hit.
      int32_t ref = 0;
      EngineFindKey(block, 1, ref, keys[static_cast<size_t>(i)]);
      sum += ref == i + 1 ? 1 : 0;
    }
    if (sum != kEntries)
      state.SkipWithError("a find failed");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  EngineCloseFileBlock(block);
  EngineExit();
}
BENCHMARK(BM_FindKeys)->Unit(benchmark::kMillisecond);

void BM_ScanForward(benchmark::State &state) {
  const std::vector<std::string> keys = scatteredKeys();
  EngineInit(160);
  BenchDir dir;
  TFileBlockRec *block = filledIndex(dir, keys);
  for (auto _ : state) {
    // Each pass has to start before the first key again, as the pass before it ran off the end.
    EngineClearKey(block, 1);
    int32_t ref = 0;
    std::string key;
    int count = 0;
    for (;;) {
      EngineNextKey(block, 1, ref, key);
      if (!EngineOk)
        break;
      ++count;
    }
    // The loop above ends on whatever clears EngineOk, so only the count tells a full scan from
    // one that broke off early.
    if (count != kEntries)
      state.SkipWithError("the scan missed entries");
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  EngineCloseFileBlock(block);
  EngineExit();
}
BENCHMARK(BM_ScanForward)->Unit(benchmark::kMillisecond);

} // namespace
