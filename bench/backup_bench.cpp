// A plain backup of a 100 MB data file beside std::filesystem::copy_file, and a packed one.

#include "shell/backupengine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace quivel::shell;

// Times three ways of writing the same source file into a backup folder, with the plain library
// copy as the yardstick. The first call of files() generates the source before the timed loop
// starts, and later benchmarks reuse it. Each benchmark has a target name of its own and writes it
// anew on each pass.
constexpr std::size_t kSize = 100u * 1024u * 1024u;

// A directory with a 100 MB file of varied bytes (packing has something to do), made once.
struct Files {
  fs::path dir;
  std::string source;
  Files() {
    dir = fs::temp_directory_path() / ("quivel_backup_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "backup");
    source = (dir / "QVLABELS.DAT").string();
    std::ofstream out(source, std::ios::binary);
    std::string block(1 << 20, '\0');
    uint32_t x = 12345;
    // kSize is a whole multiple of the 1 MiB block, so 100 passes give exactly that size. x runs
    // on from block to block, so the blocks are not copies of one another.
    for (std::size_t done = 0; done < kSize; done += block.size()) {
      for (std::size_t i = 0; i < block.size(); ++i) {
        // Unsigned arithmetic wraps at 32 bits. The first step gives 3554416254, whose upper half
        // 54236 leaves 28 modulo 32, so the first byte is 65 + 28 = 93.
        x = x * 1103515245u + 12345u;
        block[i] = static_cast<char>((x >> 16) % 32 + 'A'); // compressible, not trivially so
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files &files() {
  static Files f;
  return f;
}

void BM_CopyFile(benchmark::State &state) {
  const std::string target = (files().dir / "backup" / "copy.DAT").string();
  // From the second pass on the target exists, and without overwrite_existing copy_file would
  // throw.
  for (auto _ : state)
    fs::copy_file(files().source, target, fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_PlainBackup(benchmark::State &state) {
  // Set in both backup benchmarks, as a filter may run either one alone.
  backupHooks().processMessages = [] {};
  const std::string target = (files().dir / "backup" / "QVLABELS.DAT").string();
  for (auto _ : state) {
    BackupZaehler z;
    z.gesamtMax = static_cast<int64_t>(kSize);
    if (KopiereDatei(files().source, target, "QVLABELS.DAT", false, false, z, {}) !=
        DateiErgebnis::Ok)
      state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_PackedBackup(benchmark::State &state) {
  backupHooks().processMessages = [] {};
  const std::string target = (files().dir / "backup" / "QVLABELS.DAT.zip").string();
  for (auto _ : state) {
    BackupZaehler z;
    z.gesamtMax = static_cast<int64_t>(kSize);
    if (PackeDatei(files().source, target, "QVLABELS.DAT", z, {}) != DateiErgebnis::Ok)
      state.SkipWithError("packing failed");
  }
  // Counts the bytes read from the source, not the size of the packed file, so the rate compares
  // directly with the other two.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainBackup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PackedBackup)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
