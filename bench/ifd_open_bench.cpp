// Opens of the program's own data files as the number of deleted records grows. Files of
// 300,000 fixed-length records with none, 2,000, 3,000, 20,000 and 200,000 of them deleted (in
// random order, so that the chain of deleted records runs all over the file), and two files of
// variable-length records: 100,000 with half of them deleted, and 200,000 with 2,000 deleted:
//   FirstOpen  a new data-file object opens the file and is destroyed again (the open checks
//              the pair in full once, following the chain of deleted records by a read per
//              record or by one scan of the whole data file, whichever costs less)
//   Reopen     one object whose files the open-file ring closed is used again, as the ring
//              does all the time while a program works with more files than it keeps open
// An open should cost about the same whatever the number of deleted records, and a first open
// never more than one that scans the data file (3,000, 20,000 and 200,000 deleted records take
// the scan; 2,000 follow the chain record by record).
//
// IFD_OPEN_BENCH_RECORDS sets the records of the fixed-length files (default 300,000; the
// deleted ones and the variable-length files scale with it).

#include "recordstore/engine.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quivel::recordstore;
namespace fs = std::filesystem;

constexpr uint16_t kRecLen = 120;
constexpr uint16_t kVarBuffer = 400;

int RecordsWanted() {
  const char *v = std::getenv("IFD_OPEN_BENCH_RECORDS");
  const int n = v != nullptr ? std::atoi(v) : 0;
  return n >= 1000 ? n : 300000;
}

// Record: 0 link, 4 number, 8 station (16 bytes), 24.. notes.
int32_t NumberOf(const void *rec) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t *>(rec) + 4, 4);
  return v;
}

IFDKeyStr Keys(const void *record, uint16_t keyNr) {
  const auto *rec = static_cast<const uint8_t *>(record);
  if (keyNr == 1)
    return LongToKey(NumberOf(rec));
  return std::string(reinterpret_cast<const char *>(rec + 8), 16) + LongToKey(NumberOf(rec));
}

void Check() {
  if (IfdErrorClass != 0) {
    std::fprintf(stderr, "class %d code %d\n", IfdErrorClass, ErrorCollector().GetEntry(1).Code);
    std::abort();
  }
}

std::unique_ptr<TIFDFile> OpenFile(const std::string &dir, const std::string &name, bool variable) {
  auto f = TIFDFile::Create({.name = name,
                             .fileName = dir + "/" + name,
                             .varLength = variable,
                             .recordLength = variable ? uint16_t(60) : kRecLen,
                             .numKeys = 2,
                             .bufferSize = variable ? kVarBuffer : kRecLen,
                             .keyBuilder = Keys});
  f->DefineKey(1, 5, false);
  f->DefineKey(2, 21, false);
  return f;
}

// Deletes `deleted` of records 1..records in random order.
void Delete(TIFDFile &f, int records, int deleted) {
  std::vector<int32_t> numbers(static_cast<size_t>(records));
  for (int i = 0; i < records; ++i)
    numbers[static_cast<size_t>(i)] = i + 1;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(4711));
  for (int i = 0; i < deleted; ++i) {
    f.SearchRecord(1, LongToKey(numbers[static_cast<size_t>(i)]));
    Check();
    f.DeleteRecord(0);
    Check();
  }
}

// Adds `records` records and deletes `deleted` of them in random order.
void Build(const std::string &dir, const std::string &name, bool variable, int records,
           int deleted) {
  std::unique_ptr<TIFDFile> f = OpenFile(dir, name, variable);
  for (int i = 1; i <= records; ++i) {
    uint8_t *rec = f->Buffer;
    std::memset(rec, 0, f->BufSize);
    std::memcpy(rec + 4, &i, 4);
    const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    std::snprintf(reinterpret_cast<char *>(rec + 8), 16, "ST%08X", h);
    std::memset(rec + 24, 'n', (variable ? 80 + h % 200 : kRecLen) - 24);
    if (variable)
      f->SetVarRecLength(uint16_t(80 + h % 200));
    f->AddRecord();
    Check();
  }
  Delete(*f, records, deleted);
}

// A copy of the pair `from` (closed) under `name`, with `deleted` records deleted as Build
// deletes them: the same file as one built anew, in a fraction of the time.
void CopyAndDelete(const std::string &dir, const std::string &from, const std::string &name,
                   int records, int deleted) {
  for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
    if (e.path().stem() == from)
      fs::copy_file(e.path(), fs::path(dir) / (name + e.path().extension().string()));
  }
  std::unique_ptr<TIFDFile> f = OpenFile(dir, name, false);
  Delete(*f, records, deleted);
}

// The deleted records of the fixed-length files at 300,000 records.
constexpr int kDeletedOf300000[] = {0, 2000, 3000, 20000, 200000};

struct Files {
  std::string dir;
  int records = RecordsWanted();

  Files() {
    dir = (fs::temp_directory_path() / "quivel-openbench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr)
      std::abort();
    ifdHooks().exitProgram = [](int) { std::abort(); };
    ifdHooks().isOwnFile = [](const std::string &fullName) {
      return IsInProgramDirectories(fullName);
    };
    DatenPfad = dir + "/";
    GefundenerDatenPfad = dir + "/";
    if (!StartDateiverwaltung())
      std::abort();
    Build(dir, FixedName(0), false, records, 0);
    for (int deleted : kDeletedOf300000) {
      if (deleted > 0)
        CopyAndDelete(dir, FixedName(0), FixedName(Scaled(deleted)), records, Scaled(deleted));
    }
    Build(dir, "VAR", true, records / 3, records / 6);
    Build(dir, "VARFEW", true, records / 3 * 2, records / 150);
  }
  ~Files() {
    StopDateiverwaltung();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static std::string FixedName(int deleted) { return "DEL" + std::to_string(deleted); }
  int Scaled(int deletedOf300000) const {
    return static_cast<int>(int64_t{deletedOf300000} * records / 300000);
  }
};

Files &TheFiles() {
  static Files files;
  return files;
}

// Range 0: the deleted records of the fixed-length file at 300,000 records (kDeletedOf300000);
// -1 the variable-length file with half of its records deleted, -2 the one with few deleted.
std::string NameFor(const benchmark::State &state, bool &variable) {
  Files &files = TheFiles();
  variable = state.range(0) < 0;
  if (variable)
    return state.range(0) == -1 ? "VAR" : "VARFEW";
  return Files::FixedName(files.Scaled(static_cast<int>(state.range(0))));
}

void DeletedArgs(benchmark::internal::Benchmark *b) {
  for (int deleted : kDeletedOf300000)
    b->Arg(deleted);
  b->Arg(-1);
  b->Arg(-2);
}

void Label(benchmark::State &state, TIFDFile &f, bool variable) {
  const int32_t used = f.RecordCount(); // of a variable-length file: sections
  const int32_t length = EngineFileLength(f.FileBlock());
  char text[96];
  std::snprintf(text, sizeof text, "%s: %d records in use, %d %s deleted",
                variable ? "variable" : "fixed", f.KeyCount(1), length - 1 - used,
                variable ? "sections" : "records");
  state.SetLabel(text);
}

void BM_FirstOpen(benchmark::State &state) {
  bool variable = false;
  const std::string name = NameFor(state, variable);
  for (auto _ : state) {
    std::unique_ptr<TIFDFile> f = OpenFile(TheFiles().dir, name, variable);
    f->CheckOpen();
    Check();
    state.PauseTiming();
    Label(state, *f, variable);
    f.reset();
    state.ResumeTiming();
  }
}

void BM_Reopen(benchmark::State &state) {
  bool variable = false;
  const std::string name = NameFor(state, variable);
  std::unique_ptr<TIFDFile> f = OpenFile(TheFiles().dir, name, variable);
  f->CheckOpen();
  Check();
  Label(state, *f, variable);
  for (auto _ : state) {
    state.PauseTiming();
    CloseAllFileBlocks();
    state.ResumeTiming();
    f->CheckOpen();
    Check();
  }
}

BENCHMARK(BM_FirstOpen)->Apply(DeletedArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reopen)->Apply(DeletedArgs)->Unit(benchmark::kMillisecond);

} // namespace
