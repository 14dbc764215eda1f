// Restructure of a data file: the saved copy, the conversion, resuming and restoring.

#include "maintenance_support.h"
#include "marker_versions.h"
#include "recordstore/reorganize.h"
#include "recordstore/restructure.h"
#include "recordstore/seqio.h"
#include "recordstore/varrec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <tuple>

namespace quivel::recordstore {
namespace {

using maintenance_test::dataHeader;
using maintenance_test::EngineTest;
using maintenance_test::recordText;
using quivel::test::fileExists;
using quivel::test::readFileBytes;

constexpr int32_t kSatzL = 40;

class RestructureTest : public EngineTest {
protected:
  // Ten records "R1".."R10" of which 2, 5 and 9 are deleted, with one key (the .IX exists).
  std::string makeTen() {
    const std::string path = name("TEN");
    std::vector<std::string> texts;
    for (int i = 1; i <= 10; ++i)
      texts.push_back("R" + std::to_string(i));
    maintenance_test::buildFile(path, kSatzL, {{10, 0}}, texts, {2, 5, 9});
    return path;
  }

  static std::vector<std::string> texts(const std::string &bytes, int32_t L) {
    std::vector<std::string> out;
    for (size_t at = size_t(L); at + size_t(L) <= bytes.size(); at += size_t(L))
      out.push_back(recordText(bytes.data() + at, L));
    return out;
  }
};

TEST_F(RestructureTest, KeepsTheLiveRecordsRenumberedWithoutIndexOrSavedCopy) {
  const std::string path = makeTen();
  ASSERT_TRUE(fileExists(path + ".IX"));
  RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
  ASSERT_TRUE(EngineOk) << EngineError;

  const std::string bytes = readFileBytes(path + ".DAT");
  ASSERT_EQ(bytes.size(), 8u * kSatzL);
  const TDataHeader h = dataHeader(bytes);
  EXPECT_EQ(h.allocated, 7);
  EXPECT_EQ(h.firstFree, -1);
  EXPECT_EQ(h.freeCount, 0);
  EXPECT_EQ(h.keyCount, 0);
  EXPECT_EQ(h.inUse, 0);
  EXPECT_EQ(texts(bytes, kSatzL),
            (std::vector<std::string>{"R1", "R3", "R4", "R6", "R7", "R8", "R10"}));
  EXPECT_FALSE(fileExists(path + ".IX"));
  EXPECT_FALSE(fileExists(path + ".SAV"));
}

TEST_F(RestructureTest, ConvertsEveryRecordThroughHookAndProgress) {
  const std::string path = makeTen();
  std::vector<std::pair<int, int32_t>> hookCalls; // direction, length
  int lastRead = 0, lastWritten = 0;
  EngineProgressRoutine = [&](int32_t key, int32_t read, int32_t written, int32_t length,
                              const void *) {
    EXPECT_EQ(key, 0);
    EXPECT_EQ(length, kSatzL);
    lastRead = read;
    lastWritten = written;
  };
  // Widens the records to 60 bytes and upper-cases the marker.
  auto widen = [](const uint8_t *oldRec, uint8_t *newRec, int32_t &length) {
    if (oldRec[0] != 0)
      return false;
    std::memcpy(newRec, oldRec, size_t(length));
    newRec[4] = 'W';
    newRec[59] = 0x5A;
    return true;
  };
  RestructureFile(
      path, 60, kSatzL, 77,
      [&](void *, int32_t length, int direction, intptr_t user) {
        EXPECT_EQ(user, 77);
        hookCalls.push_back({direction, length});
      },
      widen, 0, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(lastRead, 10); // every record, live or not, is read
  EXPECT_EQ(lastWritten, 7);
  EXPECT_EQ(std::count(hookCalls.begin(), hookCalls.end(), std::make_pair(1, kSatzL)), 10);
  EXPECT_EQ(std::count(hookCalls.begin(), hookCalls.end(), std::make_pair(0, 60)), 7);
  const std::string bytes = readFileBytes(path + ".DAT");
  ASSERT_EQ(bytes.size(), 8u * 60);
  EXPECT_EQ(dataHeader(bytes).recordLength, 60);
  EXPECT_EQ(recordText(bytes.data() + 60, 60), "W1");
  EXPECT_EQ(uint8_t(bytes[60 + 59]), 0x5A);
}

TEST_F(RestructureTest, FailuresLeaveTheOldFileInPlace) {
  struct Case {
    const char *what;
    int32_t newLength;
    bool variable;
    int failAt;     // the conversion fails at this record (0 = never)
    int stopAt;     // the progress routine stops at this record (0 = never)
    bool savedCopy; // a .SAV lies beside the .DAT
    int32_t expected;
  };
  const Case cases[] = {
      {"conversion fails at the 5th record", kSatzL, false, 5, 0, false, kErrConversionFailed},
      {"progress stops at the 3rd record", kSatzL, false, 0, 3, false, kErrStoppedByProgress},
      {"saved copy beside the data file", kSatzL, false, 0, 0, true, kErrSavedCopyExists},
      {"fixed record length 70000", 70000, false, 0, 0, false, kErrRecordLengthAboveLimit},
      {"variable record length 65521", 65521, true, 0, 0, false, kErrRecordLengthAboveLimit},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = makeTen();
    if (c.savedCopy) {
      ASSERT_TRUE(quivel::test::writeFileBytes(path + ".SAV", "earlier"));
    }
    const std::string before = readFileBytes(path + ".DAT");
    int calls = 0;
    auto convert = [&](const uint8_t *oldRec, uint8_t *newRec, int32_t &length) {
      if (++calls == c.failAt)
        SetEngineError(1);
      return KeepLiveRecords(oldRec, newRec, length);
    };
    int seen = 0;
    EngineProgressRoutine = [&](int32_t, int32_t, int32_t, int32_t, const void *) {
      if (++seen == c.stopAt)
        SetEngineError(1);
    };
    RestructureFile(path, c.newLength, kSatzL, 0, nullptr, convert, 0, c.variable);
    EXPECT_EQ(EngineError, c.expected);
    EXPECT_EQ(readFileBytes(path + ".DAT"), before);
    EXPECT_EQ(fileExists(path + ".SAV"), c.savedCopy);
    EXPECT_FALSE(fileExists(path + ".RST")) << "a run marker outlived the run";
    EngineProgressRoutine = nullptr;
    std::remove((path + ".SAV").c_str());
  }
}

TEST_F(RestructureTest, ResumesFromASavedCopyLeftByAnInterruptedRun) {
  const std::string path = makeTen();
  // A run killed after saving the old file: only the saved copy is left.
  ASSERT_EQ(std::rename((path + ".DAT").c_str(), (path + ".SAV").c_str()), 0);
  RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(texts(readFileBytes(path + ".DAT"), kSatzL),
            (std::vector<std::string>{"R1", "R3", "R4", "R6", "R7", "R8", "R10"}));
  EXPECT_FALSE(fileExists(path + ".SAV"));
}

TEST_F(RestructureTest, AFailedResumedRunKeepsTheSavedCopy) {
  const std::string path = makeTen();
  ASSERT_EQ(std::rename((path + ".DAT").c_str(), (path + ".SAV").c_str()), 0);
  const std::string saved = readFileBytes(path + ".SAV");
  auto failing = [](const uint8_t *, uint8_t *, int32_t &) {
    SetEngineError(1);
    return false;
  };
  RestructureFile(path, kSatzL, kSatzL, 0, nullptr, failing, 0, false);
  EXPECT_EQ(EngineError, kErrConversionFailed);
  EXPECT_EQ(readFileBytes(path + ".SAV"), saved);
  EXPECT_FALSE(fileExists(path + ".DAT"));
  // The next attempt resumes from it.
  RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(dataHeader(readFileBytes(path + ".DAT")).allocated, 7);
}

// The files of a run at one of its steps, taken while it runs: what a crash at that step
// leaves on the disk.
struct RunFiles {
  std::string dat, sav, rst;
  bool hasDat = false, hasSav = false, hasRst = false;
};

RunFiles FilesOf(const std::string &path) {
  RunFiles f;
  f.hasDat = fileExists(path + ".DAT");
  f.hasSav = fileExists(path + ".SAV");
  f.hasRst = fileExists(path + ".RST");
  f.dat = f.hasDat ? readFileBytes(path + ".DAT") : "";
  f.sav = f.hasSav ? readFileBytes(path + ".SAV") : "";
  f.rst = f.hasRst ? readFileBytes(path + ".RST") : "";
  return f;
}

void PutBack(const std::string &path, const RunFiles &f) {
  for (const auto &[ext, has, bytes] :
       {std::tuple{".DAT", f.hasDat, &f.dat}, std::tuple{".SAV", f.hasSav, &f.sav},
        std::tuple{".RST", f.hasRst, &f.rst}}) {
    std::remove((path + ext).c_str());
    if (has) {
      ASSERT_TRUE(quivel::test::writeFileBytes(path + ext, *bytes));
    }
  }
}

// A run that stopped at any step after its marker was written is finished by the next run of
// the same name: an unfinished new data file beside the saved copy is dropped and the copy runs
// again from the whole saved copy; a marker left without a saved copy is removed.
TEST_F(RestructureTest, NextRunFinishesARunInterruptedAtAnyStep) {
  const TRestructureStep steps[] = {TRestructureStep::Marked, TRestructureStep::Saved,
                                    TRestructureStep::Copied, TRestructureStep::SavedCopyDropped};
  for (const TRestructureStep step : steps) {
    SCOPED_TRACE(int(step));
    const std::string path = makeTen();
    const std::string old = readFileBytes(path + ".DAT");
    RunFiles left;
    RestructureStepRoutine = [&](TRestructureStep s) {
      if (s == step)
        left = FilesOf(path);
    };
    RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
    RestructureStepRoutine = nullptr;
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_FALSE(fileExists(path + ".RST"));
    ASSERT_TRUE(left.hasRst) << "no marker on the disk at this step";
    EXPECT_NE(left.rst.find("data=TEN.DAT\nsave=TEN.SAV\nsize=440\n"), std::string::npos)
        << left.rst;
    if (left.hasSav) {
      EXPECT_EQ(left.sav, old);
    }

    ASSERT_NO_FATAL_FAILURE(PutBack(path, left));
    RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_EQ(texts(readFileBytes(path + ".DAT"), kSatzL),
              (std::vector<std::string>{"R1", "R3", "R4", "R6", "R7", "R8", "R10"}));
    EXPECT_FALSE(fileExists(path + ".SAV"));
    EXPECT_FALSE(fileExists(path + ".RST"));
  }
}

// Both files with a marker that does not identify the saved copy (another copy was put there
// since, even one of the same size and header, or the marker belongs to another run), or beside
// a data file that holds other than what the run writes from the copy (a record added or
// changed, whatever id it holds): nothing is touched. The run's own product, which holds nothing
// but what the run writes from the copy, is finished whatever id it holds, and so it is beside
// the markers of the versions before.
TEST_F(RestructureTest, MarkerThatDoesNotDescribeTheSavedCopyLeavesBothFiles) {
  const std::string path = makeTen();
  RunFiles left;
  RestructureStepRoutine = [&](TRestructureStep s) {
    if (s == TRestructureStep::Copied)
      left = FilesOf(path);
  };
  RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
  RestructureStepRoutine = nullptr;
  ASSERT_TRUE(EngineOk) << EngineError;
  struct Case {
    const char *what;
    std::function<void(RunFiles &)> change;
    bool finished = false; // the run is finished from the saved copy
  } cases[] = {
      {"a saved copy of another size", [](RunFiles &f) { f.sav += std::string(kSatzL, '\0'); }},
      {"a saved copy with another header", [](RunFiles &f) { f.sav[8] ^= 1; }},
      {"a saved copy of the same size and header, one record changed by a put",
       [](RunFiles &f) { f.sav[3 * kSatzL + 6] ^= 1; }},
      {"the run's marker beside its unfinished data file, which holds the run's id",
       [](RunFiles &) {}, true},
      {"the run's marker beside its unfinished data file without its id: what it holds tells",
       [](RunFiles &f) { std::fill_n(f.dat.begin() + 21, 8, '\0'); }, true},
      {"the run's marker beside its unfinished data file with another run's id",
       [](RunFiles &f) { f.dat[24] ^= 1; }, true},
      {"the run's marker beside a data file without its id and a record added (used since)",
       [](RunFiles &f) {
         std::fill_n(f.dat.begin() + 21, 8, '\0');
         f.dat += std::string(4, '\0') + "R11" + std::string(kSatzL - 7, '\0');
       }},
      {"the run's marker beside a data file that holds its id, a record changed in place",
       [](RunFiles &f) { f.dat[2 * kSatzL + 6] ^= 1; }},
      {"the marker of the earlier version, which names the copy by its size and header",
       [](RunFiles &f) { f.rst = testing::AsEarlierMarker(f.rst); }, true},
      {"the marker of the earlier version, a record of the data file changed",
       [](RunFiles &f) {
         f.rst = testing::AsEarlierMarker(f.rst);
         f.dat[2 * kSatzL + 6] ^= 1;
       }},
      {"the marker of the previous version, which names no run",
       [](RunFiles &f) { f.rst = testing::AsPreviousMarker(f.rst); }, true},
      {"the marker of the previous version, a record of the data file changed",
       [](RunFiles &f) {
         f.rst = testing::AsPreviousMarker(f.rst);
         f.dat[2 * kSatzL + 6] ^= 1;
       }},
      {"a marker of another data file",
       [](RunFiles &f) { f.rst.replace(f.rst.find("TEN.DAT"), 7, "OTH.DAT"); }},
      {"a marker cut short", [](RunFiles &f) { f.rst.resize(f.rst.size() - 4); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RunFiles changed = left;
    c.change(changed);
    ASSERT_NO_FATAL_FAILURE(PutBack(path, changed));
    RestructureFile(path, kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
    if (c.finished) {
      ASSERT_TRUE(EngineOk) << EngineError;
      EXPECT_EQ(texts(readFileBytes(path + ".DAT"), kSatzL),
                (std::vector<std::string>{"R1", "R3", "R4", "R6", "R7", "R8", "R10"}));
      EXPECT_FALSE(fileExists(path + ".SAV"));
      EXPECT_FALSE(fileExists(path + ".RST"));
      continue;
    }
    EXPECT_EQ(EngineError, kErrSavedCopyExists);
    const RunFiles after = FilesOf(path);
    EXPECT_EQ(after.dat, changed.dat);
    EXPECT_EQ(after.sav, changed.sav);
  }
}

TEST_F(RestructureTest, NoDataFileAndNoSavedCopy) {
  RestructureFile(name("NONE"), kSatzL, kSatzL, 0, nullptr, KeepLiveRecords, 0, false);
  EXPECT_EQ(EngineError, kErrRestructureNoSavedCopy);
}

TEST_F(RestructureTest, VariableRecordsKeepOnlyLiveChains) {
  const std::string path = name("VREC");
  const int32_t L = 103;
  EngineCreateFileBlock(path, L, 0, TKeyDescriptors{});
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk);
  auto record = [](size_t n, char c) {
    std::vector<uint8_t> r(n, uint8_t(c));
    std::memset(r.data(), 0, 4);
    return r;
  };
  const std::vector<std::vector<uint8_t>> records = {record(300, 'a'), record(50, 'b'),
                                                     record(500, 'c'), record(97, 'd')};
  std::vector<int32_t> refs;
  for (const auto &r : records) {
    int32_t ref = 0;
    EngineAddVarRecord(block, ref, r.data(), uint16_t(r.size()));
    ASSERT_TRUE(EngineOk) << EngineError;
    refs.push_back(ref);
  }
  EngineDeleteVarRecord(block, refs[1]);
  ASSERT_TRUE(EngineOk);
  // A section left by an interrupted chain write: it belongs to no record.
  std::vector<uint8_t> stray(L, 'x');
  stray[0] = 1;
  int32_t strayRef = 0;
  EngineAddRecord(block, strayRef, stray.data());
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);

  RestructureFile(path, L, L, 0, nullptr, KeepLiveRecords, 0, true);
  ASSERT_TRUE(EngineOk) << EngineError;

  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk);
  // 300 bytes take 4 sections, 500 take 6, 97 take 1; nothing else is left.
  EXPECT_EQ(EngineUsedRecords(block), 11);
  EXPECT_EQ(EngineFileLength(block), 12);
  const std::vector<std::vector<uint8_t>> kept = {records[0], records[2], records[3]};
  // Written first section first: 4 sections from 1, 6 from 5, 1 at 11.
  const int32_t keptRefs[] = {1, 5, 11};
  for (size_t i = 0; i < kept.size(); ++i) {
    const auto &expected = kept[i];
    int32_t ref = keptRefs[i];
    std::vector<uint8_t> back(1000);
    uint16_t length = 1000;
    EngineReadVarRecord(block, ref, back.data(), length);
    ASSERT_TRUE(EngineOk) << EngineError;
    ASSERT_EQ(length, expected.size());
    back.resize(length);
    EXPECT_EQ(back, expected);
  }
  EngineCloseFileBlock(block);
}

} // namespace
} // namespace quivel::recordstore
