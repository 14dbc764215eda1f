// Reorganisation: restructure with the live records, then an index rebuild that deletes and
// dumps refused records.

#include "maintenance_keys.h"
#include "recordstore/reorganize.h"

#include <gtest/gtest.h>

namespace quivel::recordstore {
namespace {

using maintenance_test::EngineTest;
using maintenance_test::fieldKey;
using maintenance_test::indexEntries;
using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// Reorganises small files of 48-byte records and checks what is left after reopening them.
// ReorganizeFixed first restructures the file with its live records, numbered from 1 without gaps,
// and then rebuilds the indexes, which may delete duplicates and so open new gaps.
// KeepLiveRecords, which tells live records from others, is also called directly on raw buffers.
constexpr int32_t kReorgL = 48;

// Assumes records of kReorgL bytes, so it fits only files built with that length.
TRebuildKeyBuilder builder() {
  return [](const void *record, int32_t keyNr, std::string &key) {
    key = fieldKey(record, kReorgL, keyNr);
  };
}

// Key 1 is unique and 10 long; key 2 allows duplicates and is 8 long, enough for a date such as
// 20240101.
TKeyDescriptors twoKeys() {
  TKeyDescriptors d{};
  d[0] = {10, 0};
  d[1] = {8, 1};
  return d;
}

class ReorganizeTest : public EngineTest {};

// Records 2 and 4 are deleted, so the live records 1, 3 and 5 become 1, 2 and 3. The in-use byte
// is set and the index is gone, and a plain open has to refuse the file before the reorganisation.
TEST_F(ReorganizeTest, AFileLeftInUseOpensAgainWithEveryLiveRecordAndKey) {
  const std::string path = name("INUSE");
  maintenance_test::buildFile(
      path, kReorgL, {{10, 0}, {8, 1}},
      {"DL1A|20240101", "DL2B|20240102", "DL3C|20240101", "DL4D|20240103", "DL5E|20240102"},
      {2, 4});
  std::string bytes = readFileBytes(path + ".DAT");
  bytes[20] = 1; // killed between a change and the next flush
  ASSERT_TRUE(writeFileBytes(path + ".DAT", bytes));
  std::remove((path + ".IX").c_str());

  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_EQ(EngineError, kErrNeedsRebuild);

  TRebuildReport report;
  ReorganizeFixed(path, kReorgL, 2, twoKeys(), builder(), &report);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_FALSE(report.dumpWritten);
  EXPECT_FALSE(fileExists(path + ".SAV"));

  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedRecords(block), 3);
  // The file length counts the header slot too: 4 - 1 = 3 used records means no deleted slot is
  // left.
  EXPECT_EQ(EngineUsedRecords(block), EngineFileLength(block) - 1);
  EXPECT_EQ(indexEntries(block, 1), (Entries{{"DL1A", 1}, {"DL3C", 2}, {"DL5E", 3}}));
  EXPECT_EQ(indexEntries(block, 2), (Entries{{"20240101", 1}, {"20240101", 2}, {"20240102", 3}}));
  EngineCloseFileBlock(block);
}

// Record 1 is deleted, so old records 2, 3 and 4 become 1, 2 and 3. New record 2 repeats DL1A and
// is deleted by the rebuild, after the renumbering, so DL2B stays at 3.
TEST_F(ReorganizeTest, TheSecondOfTwoEqualUniqueKeysGoesToTheDump) {
  const std::string path = name("TWINS");
  maintenance_test::buildFile(path, kReorgL, {{10, 0}, {8, 1}},
                              {"OLD|1", "DL1A|20240101", "DL1A|20240202", "DL2B|20240101"}, {1});
  // The twin is still record 3 in the old file, at byte 3 * 48 = 144.
  const std::string twin = readFileBytes(path + ".DAT").substr(3 * kReorgL, kReorgL);
  TRebuildReport report;
  ReorganizeFixed(path, kReorgL, 2, twoKeys(), builder(), &report);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_TRUE(report.dumpWritten);
  EXPECT_EQ(report.refused, 1);
  EXPECT_EQ(report.deleted, 1);
  // Renumbered from 1 first: the twin is record 2 of the new file.
  EXPECT_EQ(readFileBytes(path + ".MSG"), "Key:<DL1A> KeyNr: 1 Ref: 2 not added\r\n"
                                          "Data record deleted - Dump follows\r\n" +
                                              twin + "\r\n\r\n");

  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedRecords(block), 2);
  EXPECT_EQ(indexEntries(block, 1), (Entries{{"DL1A", 1}, {"DL2B", 3}}));
  EXPECT_EQ(indexEntries(block, 2), (Entries{{"20240101", 1}, {"20240101", 3}}));
  EngineCloseFileBlock(block);
}

TEST_F(ReorganizeTest, AFileWithoutKeysIsOnlyRestructured) {
  const std::string path = name("PLAIN");
  maintenance_test::buildFile(path, kReorgL, {}, {"A", "B", "C"}, {1});
  // With no keys there is no key to build, so a null builder is accepted. The header and two live
  // records remain, 3 * 48 = 144 bytes.
  ReorganizeFixed(path, kReorgL, 0, TKeyDescriptors{}, nullptr);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_FALSE(fileExists(path + ".IX"));
  EXPECT_FALSE(fileExists(path + ".MSG"));
  EXPECT_EQ(readFileBytes(path + ".DAT").size(), 3u * kReorgL);
}

// The first four bytes are the link: 0 in a live record, not 0 in a deleted one.
TEST_F(ReorganizeTest, KeepLiveRecordsCopiesOnlyLiveRecords) {
  uint8_t live[8] = {0, 0, 0, 0, 'a', 'b', 'c', 'd'};
  uint8_t dead[8] = {0xFF, 0xFF, 0xFF, 0xFF, 'x', 'y', 'z', 'w'};
  uint8_t out[8] = {};
  int32_t length = 8;
  EXPECT_TRUE(KeepLiveRecords(live, out, length));
  EXPECT_EQ(std::memcmp(out, live, 8), 0);
  EXPECT_FALSE(KeepLiveRecords(dead, out, length));
  // A record of zero bytes throughout is dropped as well, although its link reads as live.
  uint8_t wiped[8] = {};
  EXPECT_FALSE(KeepLiveRecords(wiped, out, length));
}

} // namespace
} // namespace quivel::recordstore
