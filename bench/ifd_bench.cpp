// The data-file object against SQLite on the same QSO-like workload: 300-byte records with three
// keys (call + date, date + time, auto-number). Each benchmark runs one phase on both stores and
// reports both times and their ratio (data-file object time / SQLite time; below 1 is faster):
//   add       100,000 records
//   read      100,000 exact reads by call + date, in random order
//   scan1..3  a full ordered scan by each key
//   put       10,000 changes of the time (key 2) of records found by their number
//   delete    10,000 deletes of records found by their number
// SQLite gets the same three indexes (the number is the INTEGER PRIMARY KEY), one transaction
// and prepared statements. The phases build on each other and run in this order.
//
// IFD_BENCH_RECORDS=1000000 runs every phase at another size (reads as many as records, puts
// and deletes a tenth each), to see that the ratios hold as the files grow.

#include "recordstore/engine.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/page_pool.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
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
using Clock = std::chrono::steady_clock;

int RecordsWanted() {
  // An unset variable and text that atoi can't read both give 0, and any value under 1000 falls
  // back to 100,000. The floor also keeps the tenth used for puts and deletes at 100 records or
  // more.
  const char *v = std::getenv("IFD_BENCH_RECORDS");
  const int n = v != nullptr ? std::atoi(v) : 0;
  return n >= 1000 ? n : 100000;
}
// Set at run time, before the counts below that are computed from it, so this must stay the first
// of them.
const int kRecords = RecordsWanted();
const int kReads = kRecords;
const int kPuts = kRecords / 10;
const int kDeletes = kRecords / 10;
constexpr uint16_t kRecLen = 300;

// Record layout: 0 link, 4 number (auto), 8 call String[12] (length byte + 12), 21 date,
// 25 time, 29.. remarks.
constexpr size_t kNumber = 4, kCall = 8, kDate = 21, kTime = 25, kRest = 29;

int32_t Get32(const uint8_t *rec, size_t at) {
  // The date at offset 21 and the time at 25 are not aligned to 4 bytes, so the value is copied
  // with memcpy instead of read through an int32_t pointer.
  int32_t v;
  std::memcpy(&v, rec + at, 4);
  return v;
}
void Put32(uint8_t *rec, size_t at, int32_t v) {
  std::memcpy(rec + at, &v, 4);
}

std::string CallOf(const uint8_t *rec) {
  // The length byte is capped at 12, so a larger value can't pull the date, which starts right
  // behind the call at 8 + 1 + 12 = 21, into the string.
  const size_t n = rec[kCall] > 12 ? 12 : rec[kCall];
  return std::string(reinterpret_cast<const char *>(rec + kCall + 1), n);
}

// Builds the key of a record from its bytes alone. The lengths must agree with the DefineKey calls
// in Stores: 12 + 5 = 17 for key 1, 5 + 5 = 10 for key 2 and 5 for key 3.
IFDKeyStr QsoKeys(const void *record, uint16_t keyNr) {
  const auto *rec = static_cast<const uint8_t *>(record);
  switch (keyNr) {
  case 1: {
    std::string k = CallOf(rec);
    // Padding to a fixed width keeps the date at the same place in every key. BM_Read pads its
    // search key the same way; if only one of the two changed, no call would be found.
    k.resize(12, ' ');
    return k + LongToKey(Get32(rec, kDate));
  }
  case 2:
    return LongToKey(Get32(rec, kDate)) + LongToKey(Get32(rec, kTime));
  default:
    return LongToKey(Get32(rec, kNumber));
  }
}

// The i-th QSO: a unique call + date, dates over ten years, times over the day.
struct Qso {
  std::string call;
  int32_t date;
  int32_t time;
};
// Computes the QSO from i alone, so BM_Add and BM_Read get identical data for both stores without
// keeping a list. QsoNr(0) is DA0AAA0, date 155000, time 0; QsoNr(1) is DD1LPL1, date 161461, time
// 28470.
Qso QsoNr(int i) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The multiplication is unsigned so that it wraps modulo 2^32; in int it would overflow, which
  // is undefined.
  const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
  std::string call = "D";
  call += letters[h % 26];
  call += std::to_string(h % 10);
  call += letters[(h >> 8) % 26];
  call += letters[(h >> 13) % 26];
  call += letters[(h >> 18) % 26];
  // The call ends up 7 or 8 characters long, which fits the 12 bytes of the field.
  call += std::to_string(i % 100);
  // The remainder of i by 7 picks one of seven date bands that start 4000 apart: 155000 to 158649
  // for 0, up to 179000 to 182649 for 6.
  return {call, 155000 + static_cast<int32_t>(h % 3650) + (i % 7) * 4000,
          static_cast<int32_t>((h >> 3) % 86400)};
}

std::string BenchPath() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "quivel-ifdbench-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place and creates the directory, so it needs the
  // string's own writable buffer.
  if (mkdtemp(pattern.data()) == nullptr)
    std::abort();
  return pattern;
}

struct Stores {
  // Declared first because the constructor body builds the paths of both stores from it.
  std::string dir = BenchPath();
  std::unique_ptr<TIFDFile> ifd;
  sqlite3 *db = nullptr;
  std::vector<int> readOrder;
  std::vector<int32_t> changeNumbers;
  std::vector<int32_t> deleteNumbers;

  Stores() {
    // Installed before the startup call, so it is already in place while the record store starts.
    ifdHooks().exitProgram = [](int) {
      std::fprintf(stderr, "record store error %d\n",
                   ErrorCollector().GetEntry(ErrorCollector().WorstEntry()).Code);
      std::abort();
    };
    DatenPfad = dir + "/";
    GefundenerDatenPfad = dir + "/";
    if (!StartDateiverwaltung())
      std::abort();
    ifd = TIFDFile::Create({.name = "QSOBENCH",
                            .fileName = dir + "/QSOBENCH",
                            .recordLength = kRecLen,
                            .numKeys = 3,
                            .keyBuilder = QsoKeys});
    // The last argument is true just for key 2, the one whose SQLite index is not UNIQUE: several
    // QSOs may share a date and time.
    ifd->DefineKey(1, 17, false);
    ifd->DefineKey(2, 10, true);
    ifd->DefineKey(3, 5, false);
    ifd->SetAutoNumber(3, reinterpret_cast<int32_t *>(ifd->Buffer + kNumber));

    sqlite3_open((dir + "/qso.db").c_str(), &db);
    // As INTEGER PRIMARY KEY, nr is SQLite's own row key and needs no further index. Inserts that
    // leave it out number an empty table from 1, which the put and delete phases rely on.
    exec("CREATE TABLE qso(nr INTEGER PRIMARY KEY, call TEXT, date INTEGER, time INTEGER, "
         "rest BLOB)");
    exec("CREATE UNIQUE INDEX qso_call ON qso(call, date)");
    exec("CREATE INDEX qso_date ON qso(date, time)");
    // This transaction stays open until the destructor commits it, so no phase's time includes a
    // commit.
    exec("BEGIN");

    // The fixed seed repeats the same orders in every run of a build. Reads are drawn with
    // repetition, so some records are read several times and others not at all.
    std::mt19937 rng(4711);
    for (int i = 0; i < kReads; ++i)
      readOrder.push_back(static_cast<int>(rng() % kRecords));
    std::vector<int32_t> numbers(kRecords);
    for (int i = 0; i < kRecords; ++i)
      numbers[static_cast<size_t>(i)] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    // Puts and deletes take neighbouring slices of one shuffled list, at 100,000 records the first
    // 10,000 and the next 10,000. No number occurs twice, so no delete looks for a record that is
    // already gone.
    changeNumbers.assign(numbers.begin(), numbers.begin() + kPuts);
    deleteNumbers.assign(numbers.begin() + kPuts, numbers.begin() + kPuts + kDeletes);
  }
  // The order matters: commit before closing the database, destroy the data-file object before the
  // record store stops, and remove the directory last. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~Stores() {
    exec("COMMIT");
    sqlite3_close(db);
    ifd.reset();
    StopDateiverwaltung();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void exec(const char *sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, err);
      std::abort();
    }
  }
  // The caller owns the statement and must finalize it before the database is closed.
  sqlite3_stmt *prepare(const char *sql) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
      std::abort();
    return s;
  }
};

// Built on the first call and shared by all phases. The phases call it ahead of their timed parts,
// so the setup is not measured.
Stores &TheStores() {
  static Stores stores;
  return stores;
}

// IfdErrorClass is global state of the record store, so this belongs right after the call it is
// meant to check.
void Check() {
  if (IfdErrorClass != 0) {
    std::fprintf(stderr, "class %d code %d\n", IfdErrorClass, ErrorCollector().GetEntry(1).Code);
    std::abort();
  }
}

template <class F> double Millis(F &&f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The seven phases with their targets (the data-file object's time at most this many times
// SQLite's), and the ratios measured, printed together at the end.
struct Target {
  const char *what;
  double most;
  // Negative means not measured; the summary leaves such phases out.
  double ratio = -1;
};
Target g_targets[] = {{"add", 1.5},   {"read", 1.0}, {"scan1", 1.0}, {"scan2", 1.0},
                      {"scan3", 1.0}, {"put", 1.2},  {"delete", 1.2}};
// The most page buffers the record store's pool held during the run, and the most memory.
int32_t g_poolPages = 0;
int64_t g_poolBytes = 0;

struct Summary {
  // Runs at normal program exit, after the stores are destroyed, because they are constructed
  // later than this object. It therefore prints values saved by Report instead of asking the
  // engine. An abort skips it.
  ~Summary() {
    std::printf("\nratios (data-file object / SQLite) against their targets:\n");
    for (const Target &t : g_targets) {
      if (t.ratio < 0)
        continue;
      std::printf("  %-8s %5.2f  target <= %.1f  %s\n", t.what, t.ratio, t.most,
                  t.ratio <= t.most ? "met" : "MISSED");
    }
    std::printf("page buffer pool: at most %d pages, %.1f MB\n", g_poolPages,
                double(g_poolBytes) / (1024.0 * 1024.0));
  }
} g_summary;

// The name must match an entry of g_targets, or the summary lacks the phase. With 150 ms against
// 100 ms the ratio is 1.5, which still meets the target for add.
void Report(benchmark::State &state, const char *what, double ifdMs, double sqliteMs) {
  for (Target &t : g_targets) {
    if (std::strcmp(t.what, what) == 0)
      t.ratio = ifdMs / sqliteMs;
  }
  // Sampled once per phase, after its timed parts.
  g_poolPages = std::max(g_poolPages, EnginePageCount());
  g_poolBytes = std::max(g_poolBytes, EnginePoolBytes());
  // The benchmark's own time column shows the data-file object alone, in seconds as the library
  // expects; SQLite's time appears as a counter.
  state.SetIterationTime(ifdMs / 1000.0);
  state.counters["ifd_ms"] = ifdMs;
  state.counters["sqlite_ms"] = sqliteMs;
  state.counters["ratio"] = ifdMs / sqliteMs;
  std::printf("  %-8s ifd %9.1f ms   sqlite %9.1f ms   ratio %.2f\n", what, ifdMs, sqliteMs,
              ifdMs / sqliteMs);
}

void BM_Add(benchmark::State &state) {
  Stores &s = TheStores();
  for (auto _ : state) {
    const double ifdMs = Millis([&] {
      for (int i = 0; i < kRecords; ++i) {
        const Qso q = QsoNr(i);
        uint8_t *rec = s.ifd->Buffer;
        // The buffer is reused, so without clearing it a 7-character call would leave the last
        // letter of an 8-character one behind it.
        std::memset(rec, 0, kRecLen);
        rec[kCall] = static_cast<uint8_t>(q.call.size());
        std::memcpy(rec + kCall + 1, q.call.data(), q.call.size());
        Put32(rec, kDate, q.date);
        Put32(rec, kTime, q.time);
        std::memset(rec + kRest, 'r', kRecLen - kRest);
        s.ifd->AddRecord();
        Check();
      }
    });
    sqlite3_stmt *ins = s.prepare("INSERT INTO qso(call, date, time, rest) VALUES(?,?,?,?)");
    // The same 271 bytes (300 - 29) that the data-file record carries as remarks.
    std::string rest(kRecLen - kRest, 'r');
    const double sqliteMs = Millis([&] {
      for (int i = 0; i < kRecords; ++i) {
        const Qso q = QsoNr(i);
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so q and rest
        // must live until the step is done.
        sqlite3_bind_text(ins, 1, q.call.data(), static_cast<int>(q.call.size()), SQLITE_STATIC);
        sqlite3_bind_int(ins, 2, q.date);
        sqlite3_bind_int(ins, 3, q.time);
        sqlite3_bind_blob(ins, 4, rest.data(), static_cast<int>(rest.size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE)
          std::abort();
        // A statement must be reset before new values can be bound to it.
        sqlite3_reset(ins);
      }
    });
    sqlite3_finalize(ins);
    Report(state, "add", ifdMs, sqliteMs);
  }
}

void BM_Read(benchmark::State &state) {
  Stores &s = TheStores();
  for (auto _ : state) {
    // 64 bits are needed: 100,000 times of up to 86399 can add up to about 8.6 billion.
    int64_t sum = 0;
    const double ifdMs = Millis([&] {
      for (int i : s.readOrder) {
        const Qso q = QsoNr(i);
        std::string key = q.call;
        key.resize(12, ' ');
        s.ifd->SearchRecord(1, key + LongToKey(q.date));
        Check();
        sum += Get32(s.ifd->Buffer, kTime);
      }
    });
    sqlite3_stmt *sel = s.prepare("SELECT nr, call, date, time, rest FROM qso "
                                  "WHERE call = ? AND date = ?");
    int64_t sum2 = 0;
    const double sqliteMs = Millis([&] {
      for (int i : s.readOrder) {
        const Qso q = QsoNr(i);
        sqlite3_bind_text(sel, 1, q.call.data(), static_cast<int>(q.call.size()), SQLITE_STATIC);
        sqlite3_bind_int(sel, 2, q.date);
        if (sqlite3_step(sel) != SQLITE_ROW)
          std::abort();
        sum2 += sqlite3_column_int(sel, 3);
        // Fetching the blob makes SQLite deliver the remarks too, instead of just the columns in
        // the index.
        benchmark::DoNotOptimize(sqlite3_column_blob(sel, 4));
        sqlite3_reset(sel);
      }
    });
    sqlite3_finalize(sel);
    // Equal sums show that both stores returned the same times for the same keys.
    if (sum != sum2)
      std::abort();
    Report(state, "read", ifdMs, sqliteMs);
  }
}

// The SQL must select time as column 3 and rest as column 4, counted from 0. The scan needs the
// full record count, so it has to run after add and before delete.
void Scan(benchmark::State &state, const char *what, uint16_t keyNr, const char *sql) {
  Stores &s = TheStores();
  for (auto _ : state) {
    int n = 0;
    const double ifdMs = Millis([&] {
      s.ifd->FirstRecord(keyNr);
      // The end of the file shows up as a nonzero error class, and so would a real error. The
      // count check below tells them apart, since a scan that stops early misses kRecords.
      while (IfdErrorClass == 0) {
        ++n;
        benchmark::DoNotOptimize(s.ifd->Buffer[kTime]);
        s.ifd->NextRecord(keyNr);
      }
    });
    sqlite3_stmt *sel = s.prepare(sql);
    int m = 0;
    const double sqliteMs = Millis([&] {
      while (sqlite3_step(sel) == SQLITE_ROW) {
        ++m;
        benchmark::DoNotOptimize(sqlite3_column_int(sel, 3));
        benchmark::DoNotOptimize(sqlite3_column_blob(sel, 4));
      }
    });
    sqlite3_finalize(sel);
    if (n != m || n != kRecords)
      std::abort();
    Report(state, what, ifdMs, sqliteMs);
  }
}

void BM_Scan1(benchmark::State &state) {
  Scan(state, "scan1", 1, "SELECT nr, call, date, time, rest FROM qso ORDER BY call, date");
}
void BM_Scan2(benchmark::State &state) {
  Scan(state, "scan2", 2, "SELECT nr, call, date, time, rest FROM qso ORDER BY date, time");
}
void BM_Scan3(benchmark::State &state) {
  Scan(state, "scan3", 3, "SELECT nr, call, date, time, rest FROM qso ORDER BY nr");
}

void BM_Put(benchmark::State &state) {
  Stores &s = TheStores();
  for (auto _ : state) {
    const double ifdMs = Millis([&] {
      for (int32_t nr : s.changeNumbers) {
        s.ifd->SearchRecord(3, LongToKey(nr));
        Check();
        // Changes the record found by the search in its buffer, wrapping 86399 to 0 as the SQL
        // below does. Only key 2 contains the time, so the other keys stay the same.
        Put32(s.ifd->Buffer, kTime, (Get32(s.ifd->Buffer, kTime) + 1) % 86400);
        s.ifd->PutRecord();
        Check();
      }
    });
    sqlite3_stmt *upd = s.prepare("UPDATE qso SET time = (time + 1) % 86400 WHERE nr = ?");
    const double sqliteMs = Millis([&] {
      for (int32_t nr : s.changeNumbers) {
        sqlite3_bind_int(upd, 1, nr);
        if (sqlite3_step(upd) != SQLITE_DONE)
          std::abort();
        sqlite3_reset(upd);
      }
    });
    sqlite3_finalize(upd);
    Report(state, "put", ifdMs, sqliteMs);
  }
}

void BM_Delete(benchmark::State &state) {
  Stores &s = TheStores();
  for (auto _ : state) {
    const double ifdMs = Millis([&] {
      for (int32_t nr : s.deleteNumbers) {
        s.ifd->SearchRecord(3, LongToKey(nr));
        Check();
        s.ifd->DeleteRecord(0);
        Check();
      }
    });
    sqlite3_stmt *del = s.prepare("DELETE FROM qso WHERE nr = ?");
    const double sqliteMs = Millis([&] {
      for (int32_t nr : s.deleteNumbers) {
        sqlite3_bind_int(del, 1, nr);
        if (sqlite3_step(del) != SQLITE_DONE)
          std::abort();
        sqlite3_reset(del);
      }
    });
    sqlite3_finalize(del);
    // At 100,000 records 90,000 must remain.
    if (s.ifd->RecordCount() != kRecords - kDeletes)
      std::abort();
    Report(state, "delete", ifdMs, sqliteMs);
  }
}

// The phases run in the order registered here. One iteration is required: a second add would break
// the unique index on call and date. Filtering out add makes the later phases abort on empty
// stores.
BENCHMARK(BM_Add)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Put)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
