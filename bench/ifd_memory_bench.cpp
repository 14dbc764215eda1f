// The memory the record store holds while a program reads many data files, and after it has
// closed them: 20 files of 100,000 records (three keys each) are walked one after another by
// every key, through data-file objects that stay constructed (so the open-file ring closes the
// least recently used ones), and then destroyed. Prints the process's peak resident memory
// during the walks, the resident memory after the files are closed, and what the page pool and
// the read caches held. The read caches of all files share one budget, and the pool gives back
// what it grew by when the last file closes, so neither figure grows with the number of files.
//
// IFD_MEMORY_BENCH_RECORDS sets the records per file (default 100,000).

#include "recordstore/engine.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/page_pool.h"
#include "recordstore/read_cache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quivel::recordstore;
namespace fs = std::filesystem;

constexpr int kFiles = 20;
constexpr uint16_t kRecLen = 120;

int RecordsPerFile() {
  const char *v = std::getenv("IFD_MEMORY_BENCH_RECORDS");
  const int n = v != nullptr ? std::atoi(v) : 0;
  return n >= 100 ? n : 100000;
}

// Record: 0 link, 4 number, 8 station (16 bytes), 24 date, 28.. notes.
int32_t At(const void *rec, size_t at) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t *>(rec) + at, 4);
  return v;
}

IFDKeyStr Keys(const void *record, uint16_t keyNr) {
  const auto *rec = static_cast<const uint8_t *>(record);
  switch (keyNr) {
  case 1:
    return LongToKey(At(rec, 4));
  case 2:
    return std::string(reinterpret_cast<const char *>(rec + 8), 16) + LongToKey(At(rec, 4));
  default:
    return LongToKey(At(rec, 24));
  }
}

std::unique_ptr<TIFDFile> OpenFile(const std::string &dir, int i) {
  const std::string name = "MEM" + std::to_string(i);
  auto f = TIFDFile::Create({.name = name,
                             .fileName = dir + "/" + name,
                             .recordLength = kRecLen,
                             .numKeys = 3,
                             .keyBuilder = Keys});
  f->DefineKey(1, 5, false);
  f->DefineKey(2, 21, false);
  f->DefineKey(3, 5, true);
  return f;
}

void Check() {
  if (IfdErrorClass != 0) {
    std::fprintf(stderr, "class %d code %d\n", IfdErrorClass, ErrorCollector().GetEntry(1).Code);
    std::abort();
  }
}

// Resident memory from /proc/self/status ("VmHWM" the peak, "VmRSS" now), in MB.
double StatusMb(const char *field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::atof(line.c_str() + n + 1) / 1024.0;
  }
  return -1;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_WalkTwentyFiles(benchmark::State &state) {
  std::string dir = (fs::temp_directory_path() / "quivel-memorybench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr)
    std::abort();
  ifdHooks().exitProgram = [](int) { std::abort(); };
  DatenPfad = dir + "/";
  GefundenerDatenPfad = dir + "/";
  if (!StartDateiverwaltung())
    std::abort();
  const int records = RecordsPerFile();
  {
    std::unique_ptr<TIFDFile> f = OpenFile(dir, 0);
    for (int i = 1; i <= records; ++i) {
      uint8_t *rec = f->Buffer;
      std::memset(rec, 0, kRecLen);
      std::memcpy(rec + 4, &i, 4);
      const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
      std::snprintf(reinterpret_cast<char *>(rec + 8), 16, "ST%08X", h);
      const int32_t date = 150000 + static_cast<int32_t>(h % 5000);
      std::memcpy(rec + 24, &date, 4);
      std::memset(rec + 28, 'n', kRecLen - 28);
      f->AddRecord();
      Check();
    }
  }
  for (int i = 1; i < kFiles; ++i) {
    for (const char *ext : {".DAT", ".IX"})
      fs::copy_file(dir + "/MEM0" + ext, dir + "/MEM" + std::to_string(i) + ext);
  }
  const double afterBuild = StatusMb("VmRSS");
  ResetPeak();

  for (auto _ : state) {
    std::vector<std::unique_ptr<TIFDFile>> files;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFiles; ++i) {
      files.push_back(OpenFile(dir, i));
      TIFDFile *f = files.back().get();
      for (uint16_t k = 1; k <= 3; ++k) {
        int n = 0;
        f->FirstRecord(k);
        while (IfdErrorClass == 0) {
          ++n;
          f->NextRecord(k);
        }
        if (n != records)
          std::abort();
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peak = StatusMb("VmHWM");
    const int32_t poolPages = EnginePageCount();
    const int64_t poolBytes = EnginePoolBytes();
    const double cacheMb =
        double(TReadCache::BlocksInUse()) * TReadCache::kBlockSize / (1024.0 * 1024.0);
    files.clear();
    const double afterClose = StatusMb("VmRSS");
    state.SetIterationTime(seconds);
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_after_close_mb"] = afterClose;
    std::printf("\n%d files of %d records, each walked by its 3 keys in %.2f s\n", kFiles, records,
                seconds);
    std::printf("  resident before the walks     %7.1f MB\n", afterBuild);
    std::printf("  peak resident during walks    %7.1f MB\n", peak);
    std::printf("  page pool at the end          %7.1f MB (%d pages)\n",
                double(poolBytes) / (1024.0 * 1024.0), poolPages);
    std::printf("  read caches at the end        %7.1f MB (budget %.1f MB for all files)\n",
                cacheMb,
                double(TReadCache::kBudgetBlocks) * TReadCache::kBlockSize / (1024.0 * 1024.0));
    std::printf("  resident after closing all    %7.1f MB (pool %d pages, caches %zu blocks)\n",
                afterClose, EnginePageCount(), TReadCache::BlocksInUse());
  }
  StopDateiverwaltung();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_WalkTwentyFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
