// Index rebuild: the consistency check, one pass per key, the dump of refused entries and the
// deletion of refused records.

#include "maintenance_keys.h"
#include "recordstore/rebuild.h"
#include "recordstore/varrec.h"

#include <gtest/gtest.h>

namespace quivel::recordstore {
namespace {

using maintenance_test::dataHeader;
using maintenance_test::EngineTest;
using maintenance_test::fieldKey;
using maintenance_test::indexEntries;
using maintenance_test::liveRecord;
using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// Runs RebuildIndexes over small data files made for each test and compares the index entries,
// header fields, dump text and error codes with exact expected values. The fixture turns a list of
// keys into a rebuild call, and tests that look into the result reopen the file by its path and
// must close it again. Errors and the progress routine are global to the engine, so a test that
// installs a routine clears it before it reopens the file.
constexpr int32_t kL = 40;

class RebuildTest : public EngineTest {
protected:
  // Slots past the given keys stay value-initialised. Nothing checks the bounds here, so a caller
  // must not pass more keys than TKeyDescriptors holds.
  static TKeyDescriptors descriptors(const std::vector<TKeyDescriptor> &keys) {
    TKeyDescriptors d{};
    for (size_t i = 0; i < keys.size(); ++i)
      d[i] = keys[i];
    return d;
  }

  // Rebuilds `path` with the field keys of maintenance_support.
  void rebuild(const std::string &path, const std::vector<TKeyDescriptor> &keys, bool deleteRefused,
               bool &dumpWritten, TRebuildReport *report = nullptr, int32_t L = kL,
               bool variable = false) {
    // The key count and the descriptors come from the same list, so they cannot disagree.
    RebuildIndexes(
        path, int32_t(keys.size()), descriptors(keys), 0, nullptr, dumpWritten, deleteRefused,
        [L](const void *record, int32_t keyNr, std::string &key) {
          // The record length is needed to find the fields, so a test with another length has to
          // pass its own L, as the one with variable records does.
          key = fieldKey(record, L, keyNr);
        },
        variable, report);
  }

  // A failed open is only a non-fatal failure here, so callers check the pointer themselves before
  // they use it. The caller closes the block.
  TFileBlockRec *open(const std::string &path) {
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    EXPECT_TRUE(EngineOk) << EngineError;
    return block;
  }
};

TEST_F(RebuildTest, RefusesAnInconsistentDataFileAndCreatesNoIndex) {
  struct Case {
    const char *what;
    void (*damage)(std::string &bytes);
  };
  // The undamaged file has a header slot and three records of 40 bytes, 160 in all. Adding 3 bytes
  // gives 163, no multiple of 40; adding 40 gives 5 slots where 3 allocated + 1 is 4. The header
  // fields touched are the first free record at byte 0, the count of deleted ones at 4 and the
  // record length at 12. The live-record case also sets the count to 1, so that the count agrees
  // with a chain of one and only the state of record 2 betrays it.
  const Case cases[] = {
      {"size not a multiple of L", [](std::string &b) { b += "abc"; }},
      {"size div L is not allocated + 1", [](std::string &b) { b += std::string(kL, '\0'); }},
      {"first free 0", [](std::string &b) { std::memset(b.data(), 0, 4); }},
      {"first free -5",
       [](std::string &b) {
         const int32_t v = -5;
         std::memcpy(b.data(), &v, 4);
       }},
      {"first free is a live record",
       [](std::string &b) {
         const int32_t head = 2, count = 1;
         std::memcpy(b.data(), &head, 4);
         std::memcpy(b.data() + 4, &count, 4);
       }},
      {"record length 0", [](std::string &b) { std::memset(b.data() + 12, 0, 4); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = name("BAD");
    maintenance_test::buildFile(path, kL, {{10, 0}}, {"A", "B", "C"}, {});
    // Removed first, so that an index found after the refused rebuild could only be one the
    // rebuild made.
    std::remove((path + ".IX").c_str());
    std::string bytes = readFileBytes(path + ".DAT");
    c.damage(bytes);
    ASSERT_TRUE(writeFileBytes(path + ".DAT", bytes));
    // Starts as true, so that the false expected below proves the rebuild sets the flag even when
    // it refuses the file.
    bool dump = true;
    rebuild(path, {{10, 0}}, true, dump);
    EXPECT_EQ(EngineError, kErrDataInconsistent);
    EXPECT_FALSE(dump);
    EXPECT_FALSE(fileExists(path + ".IX"));
    // Although deletion of refused records was asked for, the data file must stay byte for byte as
    // damaged.
    EXPECT_EQ(readFileBytes(path + ".DAT"), bytes);
  }
}

// Records 3 and 7 share the key QQ1XYZ. The rebuild reads in record order, so 3 takes the key and
// 7 is refused, which leaves 6 of 7 records.
TEST_F(RebuildTest, DuplicateUniqueKeyIsDumpedAndItsRecordDeleted) {
  const std::string path = name("CALLS");
  maintenance_test::buildFile(
      path, kL, {{10, 0}}, {"DL1AAA", "DL2BBB", "QQ1XYZ", "DL3CCC", "DL4DDD", "DL5EEE", "QQ1XYZ"},
      {});
  // Read before the rebuild, because deleting the record changes its link. Slot 0 is the header,
  // so record 7 starts at byte 7 * 40 = 280.
  const std::string record7 = readFileBytes(path + ".DAT").substr(7 * kL, kL);
  bool dump = false;
  TRebuildReport report;
  rebuild(path, {{10, 0}}, true, dump, &report);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_TRUE(dump);
  EXPECT_TRUE(report.dumpWritten);
  EXPECT_EQ(report.refused, 1);
  EXPECT_EQ(report.deleted, 1);
  EXPECT_EQ(report.dumpName, path + ".MSG");
  EXPECT_EQ(readFileBytes(path + ".MSG"), "Key:<QQ1XYZ> KeyNr: 1 Ref: 7 not added\r\n"
                                          "Data record deleted - Dump follows\r\n" +
                                              record7 + "\r\n\r\n");

  TFileBlockRec *block = open(path);
  ASSERT_NE(block, nullptr);
  int32_t ref = 0;
  EngineFindKey(block, 1, ref, "QQ1XYZ");
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(EngineUsedKeys(block, 1), 6);
  EXPECT_EQ(EngineUsedRecords(block), 6);
  int32_t link = 0;
  EngineReadRecordLink(block, 7, link);
  // A live record has link 0; any other value marks it as deleted.
  EXPECT_NE(link, 0);
  EngineCloseFileBlock(block);
}

// Record 3 enters index 1 in the first pass and is refused in the second, as record 1 already
// holds X. With deletion its entry C must be taken out of index 1 again and the third pass reads 2
// records; without it, record 3 is absent from index 2 only and the third pass reads all 3.
TEST_F(RebuildTest, ARecordRefusedByKeyTwoLeavesEveryIndex) {
  struct Case {
    bool deleteRefused;
    Entries key1, key3;
    int32_t readInPassThree;
    std::string dump;
  };
  const Case cases[] = {
      {true,
       {{"A", 1}, {"B", 2}},
       {{"1", 1}, {"2", 2}},
       2,
       "Key:<X> KeyNr: 2 Ref: 3 not added\r\nData record deleted - Dump follows\r\n"},
      {false,
       {{"A", 1}, {"B", 2}, {"C", 3}},
       {{"1", 1}, {"2", 2}, {"3", 3}},
       3,
       "Key:<X> KeyNr: 2 Ref: 3 not added\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.deleteRefused ? "refused records deleted" : "refused records kept");
    const std::string path = name(c.deleteRefused ? "DEL" : "KEEP");
    maintenance_test::buildFile(path, kL, {{5, 0}, {5, 0}, {5, 0}}, {"A|X|1", "B|Y|2", "C|X|3"},
                                {});
    const std::string record3 = readFileBytes(path + ".DAT").substr(3 * kL, kL);
    int32_t readInPassThree = 0;
    // Keeps the last count reported for key 3, which is the number of records that pass read. The
    // routine refers to a local variable, so it must be cleared before the round ends.
    EngineProgressRoutine = [&](int32_t key, int32_t read, int32_t, int32_t, const void *) {
      if (key == 3)
        readInPassThree = read;
    };
    bool dump = false;
    rebuild(path, {{5, 0}, {5, 0}, {5, 0}}, c.deleteRefused, dump);
    EngineProgressRoutine = nullptr;
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_EQ(readInPassThree, c.readInPassThree);
    EXPECT_EQ(readFileBytes(path + ".MSG"),
              c.dump + (c.deleteRefused ? record3 + "\r\n\r\n" : std::string()));

    TFileBlockRec *block = open(path);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(indexEntries(block, 1), c.key1);
    EXPECT_EQ(indexEntries(block, 2), (Entries{{"X", 1}, {"Y", 2}}));
    EXPECT_EQ(indexEntries(block, 3), c.key3);
    EngineCloseFileBlock(block);
  }
}

TEST_F(RebuildTest, WithoutRefusalsThereIsNoDumpAndTheHeaderIsSet) {
  const std::string path = name("CLEAN");
  // Made without keys, so the key count of 2 checked later has to come from the rebuild. Record 2
  // is deleted, and the others keep their numbers 1, 3 and 4 in the new indexes, since a rebuild
  // does not renumber.
  maintenance_test::buildFile(path, kL, {}, {"A|1", "B|1", "C|2", "D|3"}, {2});
  // A file closed in the middle of its work: the in-use byte is still set.
  std::string bytes = readFileBytes(path + ".DAT");
  bytes[20] = 1;
  ASSERT_TRUE(writeFileBytes(path + ".DAT", bytes));
  // A journal of the old index would damage the new one if it were rolled back.
  ASSERT_TRUE(writeFileBytes(path + ".DIA", std::string(1, '\0') + "\x01\x00\x01\x00junk"));

  bool dump = true;
  TRebuildReport report;
  rebuild(path, {{5, 0}, {5, 1}}, true, dump, &report);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_FALSE(dump);
  EXPECT_FALSE(report.dumpWritten);
  EXPECT_EQ(report.refused, 0);
  EXPECT_FALSE(fileExists(path + ".MSG"));
  EXPECT_FALSE(fileExists(path + ".DIA"));
  const TDataHeader h = dataHeader(readFileBytes(path + ".DAT"));
  EXPECT_EQ(h.keyCount, 2);
  EXPECT_EQ(h.inUse, 0);

  TFileBlockRec *block = open(path);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(indexEntries(block, 1), (Entries{{"A", 1}, {"C", 3}, {"D", 4}}));
  EXPECT_EQ(indexEntries(block, 2), (Entries{{"1", 1}, {"2", 3}, {"3", 4}}));
  EngineCloseFileBlock(block);
}

// Refused records are kept, so the same duplicate is refused in every run. Run 2 moves the first
// dump to -001 and run 3 the second to -002, while .MSG holds the newest.
TEST_F(RebuildTest, EarlierDumpsAreKeptNumbered) {
  const std::string path = name("TWICE");
  maintenance_test::buildFile(path, kL, {}, {"SAME", "SAME"}, {});
  std::vector<std::string> dumps;
  for (int run = 1; run <= 3; ++run) {
    bool dump = false;
    TRebuildReport report;
    rebuild(path, {{5, 0}}, false, dump, &report);
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_TRUE(dump);
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.keptDumpName,
              run == 1 ? std::string() : path + "-00" + std::to_string(run - 1) + ".MSG");
    // Mark each run's dump so that the kept copies can be told apart.
    const std::string marked = readFileBytes(path + ".MSG") + "run " + std::to_string(run);
    ASSERT_TRUE(writeFileBytes(path + ".MSG", marked));
    dumps.push_back(marked);
  }
  EXPECT_EQ(readFileBytes(path + "-001.MSG"), dumps[0]);
  EXPECT_EQ(readFileBytes(path + "-002.MSG"), dumps[1]);
  EXPECT_EQ(readFileBytes(path + ".MSG"), dumps[2]);
}

// Both cases raise the same engine error 1 at the second record; the rebuild reports a different
// code depending on which callback raised it.
TEST_F(RebuildTest, KeyBuilderFailureAndProgressStop) {
  struct Case {
    const char *what;
    bool failBuilder;
    int32_t expected;
  };
  const Case cases[] = {{"key builder fails", true, kErrKeyBuilderFailed},
                        {"progress routine stops", false, kErrStoppedByProgress}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = name("STOP");
    maintenance_test::buildFile(path, kL, {}, {"A", "B", "C"}, {});
    // Installed only after the file is built, so that it acts on the rebuild alone.
    if (!c.failBuilder)
      EngineProgressRoutine = [](int32_t, int32_t read, int32_t, int32_t, const void *) {
        if (read == 2)
          SetEngineError(1);
      };
    bool dump = false;
    // Called directly, because the builder in the fixture's helper has no way to fail.
    RebuildIndexes(
        path, 1, descriptors({{5, 0}}), 0, nullptr, dump, true,
        [&](const void *record, int32_t keyNr, std::string &key) {
          key = fieldKey(record, kL, keyNr);
          if (c.failBuilder && key == "B")
            SetEngineError(1);
        },
        false);
    EngineProgressRoutine = nullptr;
    EXPECT_EQ(EngineError, c.expected);
    // The data file is closed again and opens.
    TFileBlockRec *block = open(path);
    ASSERT_NE(block, nullptr);
    EngineCloseFileBlock(block);
  }
}

TEST_F(RebuildTest, VariableRecordsAreKeyedWholeAndDumpedWhole) {
  const std::string path = name("VAR");
  const int32_t L = 103;
  TKeyDescriptors none{};
  // Created without keys, so that both K1 records can be added and the duplicate first shows in
  // the rebuild.
  EngineCreateFileBlock(path, L, 0, none);
  TFileBlockRec *block = open(path);
  ASSERT_NE(block, nullptr);
  std::vector<std::string> records;
  // Each record has 4 + 2 + 1 + 250 + 1 = 258 bytes and needs three sections of 103. The first and
  // third differ only in their last byte, a against c, so the dump comparison shows that the right
  // record was written down to its end.
  for (const char *head : {"K1", "K2", "K1"}) {
    std::string r(4, '\0');
    r += head;
    r += '|';
    r += std::string(250, head[1]);
    r += char('a' + records.size());
    records.push_back(r);
    int32_t ref = 0;
    EngineAddVarRecord(block, ref, r.data(), uint16_t(r.size()));
    ASSERT_TRUE(EngineOk) << EngineError;
  }
  EngineCloseFileBlock(block);

  bool dump = false;
  rebuild(path, {{5, 0}}, true, dump, nullptr, L, true);
  ASSERT_TRUE(EngineOk) << EngineError;
  ASSERT_TRUE(dump);
  const std::string text = readFileBytes(path + ".MSG");
  const std::string head = "Data record deleted - Dump follows\r\n";
  // The key line before this text is skipped, so the test does not depend on the number of the
  // refused record's first section.
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at + head.size()), records[2] + "\r\n\r\n");

  block = open(path);
  ASSERT_NE(block, nullptr);
  const Entries entries = indexEntries(block, 1);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, "K1");
  EXPECT_EQ(entries[1].first, "K2");
  // The refused record's sections are all deleted: two records of 3 sections remain.
  EXPECT_EQ(EngineUsedRecords(block), 6);
  EngineCloseFileBlock(block);
}

} // namespace
} // namespace quivel::recordstore
