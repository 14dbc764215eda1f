// The before-image journal: its format as the journal mode writes it, and the rollback of a
// journal left behind when the data file is next opened.

#include "maintenance_keys.h"
#include "recordstore/journal.h"

#include <gtest/gtest.h>

namespace quivel::recordstore {
namespace {

using maintenance_test::crashAfter;
using maintenance_test::dataHeader;
using maintenance_test::EngineTest;
using maintenance_test::indexEntries;
using maintenance_test::liveRecord;
using maintenance_test::must;
using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

constexpr int32_t kJournalL = 32;
constexpr int32_t kK = 10;
constexpr int64_t kPage = 62 * kK + 564; // page size of the one key = slot size

class JournalTest : public EngineTest {
protected:
  static std::string key(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%03d", i);
    return buf;
  }

  // A file with one key (K = 10) whose root leaf holds `entries` entries K001.. for the
  // references 1.., and as many records; closed properly.
  void makeIndexed(const std::string &path, int entries) {
    TKeyDescriptors d{};
    d[0] = {uint8_t(kK), 0};
    EngineCreateFileBlock(path, kJournalL, 1, d);
    ASSERT_TRUE(EngineOk);
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    ASSERT_TRUE(EngineOk);
    for (int i = 1; i <= entries; ++i) {
      int32_t ref = 0;
      EngineAddRecord(block, ref, liveRecord(kJournalL, key(i)).data());
      EngineAddKey(block, 1, ref, key(i));
      ASSERT_TRUE(EngineOk) << EngineError;
    }
    EngineCloseFileBlock(block);
    ASSERT_TRUE(EngineOk);
  }

  // Leaves the journal of an interrupted add of a 63rd key to a full leaf: its images are on
  // disk and the changed pages and headers are written, but the journal was not emptied.
  void interruptedSplit(const std::string &path) {
    crashAfter([&] {
      TFileBlockRec *block = nullptr;
      EngineOpenFileBlock(block, path, false, false, true, false);
      must(block != nullptr);
      JournalBeginOperation(*block);
      EngineAddKey(block, 1, 63, key(63));
      must(true);
      must(JournalWriteImages(*block));
      must(JournalWriteChanges(*block));
    });
  }
};

TEST_F(JournalTest, JournalModeCreatesTheJournalAndEmptiesItAfterEachOperation) {
  const std::string path = name("MODE");
  makeIndexed(path, 3);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, true, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  ASSERT_EQ(readFileBytes(path + ".DIA"), std::string(1, '\0'));
  // Each operation leaves its changes written and the journal empty.
  const std::string empty(1, '\0');
  int32_t ref = 0;
  EngineAddRecord(block, ref, liveRecord(kJournalL, "NEW").data());
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(readFileBytes(path + ".DIA"), empty);
  EngineAddKey(block, 1, ref, "NEW");
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(readFileBytes(path + ".DIA"), empty);
  EngineDeleteKey(block, 1, 2, key(2));
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(readFileBytes(path + ".DIA"), empty);
  EngineDeleteRecord(block, 2);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(readFileBytes(path + ".DIA"), empty);
  const TDataHeader h = dataHeader(readFileBytes(path + ".DAT"));
  EXPECT_EQ(h.allocated, 4);
  EXPECT_EQ(h.firstFree, 2);
  EXPECT_EQ(h.inUse, 0);
  // A refused key changes nothing and keeps its own code.
  EngineAddKey(block, 1, 9, key(1));
  EXPECT_EQ(EngineError, kErrEntryExists);
  EXPECT_EQ(dataHeader(readFileBytes(path + ".DAT")).inUse, 0);

  // A copy of the files as they are on disk now, before any close, is a complete pair.
  const std::string copy = name("COPY");
  ASSERT_TRUE(writeFileBytes(copy + ".DAT", readFileBytes(path + ".DAT")));
  ASSERT_TRUE(writeFileBytes(copy + ".IX", readFileBytes(path + ".IX")));
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {key(1), 1}, {key(3), 3}, {"NEW", 4}};
  TFileBlockRec *copyBlock = nullptr;
  EngineOpenFileBlock(copyBlock, copy, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(indexEntries(copyBlock, 1), expected);
  EngineCloseFileBlock(copyBlock);

  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(indexEntries(block, 1), expected);
  EngineCloseFileBlock(block);
  EXPECT_FALSE(fileExists(path + ".DIA"));
}

TEST_F(JournalTest, AnOperationThatFailsAfterItsChangesIsUndone) {
  const std::string path = name("UNDO");
  makeIndexed(path, 62);
  const std::string ixBefore = readFileBytes(path + ".IX");
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, true, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  // The split succeeds; a failure in a later step of the same operation undoes it.
  JournalBeginOperation(*block);
  EngineAddKey(block, 1, 63, key(63));
  ASSERT_TRUE(EngineOk) << EngineError;
  SetEngineError(kErrShortWrite);
  JournalEndOperation(*block, kErrRolledBackAddKey);
  EXPECT_EQ(EngineError, kErrRolledBackAddKey);
  EXPECT_EQ(EngineErrorClass(), 3);
  EXPECT_EQ(readFileBytes(path + ".DIA"), std::string(1, '\0'));
  EXPECT_EQ(EngineUsedKeys(block, 1), 62);
  EXPECT_FALSE(EngineKeyExists(block, 1, 63, key(63)));
  EXPECT_EQ(indexEntries(block, 1).size(), 62u);
  // The block goes on working.
  EngineAddKey(block, 1, 64, key(64));
  ASSERT_TRUE(EngineOk) << EngineError;
  EngineCloseFileBlock(block);
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(indexEntries(block, 1).size(), 63u);
  EngineCloseFileBlock(block);
  EXPECT_NE(readFileBytes(path + ".IX"), ixBefore);
}

TEST_F(JournalTest, AnInterruptedKeyAddIsRolledBackAtOpen) {
  const std::string path = name("SPLIT");
  makeIndexed(path, 62);
  const std::string ixBefore = readFileBytes(path + ".IX");
  const std::string datBefore = readFileBytes(path + ".DAT");
  ASSERT_EQ(int64_t(ixBefore.size()), 2 * kPage);

  interruptedSplit(path);
  const std::string journal = readFileBytes(path + ".DIA");
  // A page image of the full leaf (count 62, key 1), then the key header's image.
  ASSERT_GT(journal.size(), 1u);
  EXPECT_EQ(journal[0], '\0');
  EXPECT_EQ(maintenance_test::readLE<uint16_t>(journal, 1), 62);
  EXPECT_EQ(maintenance_test::readLE<uint16_t>(journal, 3), 1);
  const size_t pageRecord = 12 + 62 * (kK + 9) + 2;
  EXPECT_EQ(maintenance_test::readLE<int32_t>(journal, 1 + pageRecord - 8), 1); // page number
  EXPECT_EQ(maintenance_test::readLE<uint16_t>(journal, 1 + pageRecord), kJournalHeaderImage);
  EXPECT_EQ(journal.size(), 1 + pageRecord + 36);
  // The split reached the index file.
  EXPECT_NE(readFileBytes(path + ".IX").substr(0, ixBefore.size()), ixBefore);

  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_FALSE(fileExists(path + ".DIA"));
  EXPECT_EQ(indexEntries(block, 1).size(), 62u);
  EXPECT_FALSE(EngineKeyExists(block, 1, 63, key(63)));
  EngineCloseFileBlock(block);
  // The tree is as before the add: header and leaf byte for byte (the split's new pages lie
  // beyond the restored allocation).
  EXPECT_EQ(readFileBytes(path + ".IX").substr(0, ixBefore.size()), ixBefore);
  EXPECT_EQ(readFileBytes(path + ".DAT"), datBefore);
}

TEST_F(JournalTest, ACutOffJournalRollsBackTheRecordsBeforeTheCut) {
  struct Case {
    const char *what;
    size_t keep;         // journal bytes left
    bool pageRestored;   // the leaf is back as it was
    bool headerRestored; // the key header is back as it was
  };
  const size_t pageRecord = 12 + 62 * (kK + 9) + 2;
  const Case cases[] = {{"cut inside the page image", 1 + pageRecord / 2, false, false},
                        {"cut inside the header image", 1 + pageRecord + 20, true, false},
                        {"whole journal", 1 + pageRecord + 36, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = name("CUT");
    makeIndexed(path, 62);
    const std::string before = readFileBytes(path + ".IX");
    interruptedSplit(path);
    const std::string after = readFileBytes(path + ".IX");
    std::string journal = readFileBytes(path + ".DIA");
    ASSERT_EQ(journal.size(), 1 + pageRecord + 36);
    journal.resize(c.keep);
    ASSERT_TRUE(writeFileBytes(path + ".DIA", journal));

    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_FALSE(fileExists(path + ".DIA"));
    DetachBlockPages(*block);
    const std::string now = readFileBytes(path + ".IX");
    EXPECT_EQ(now.substr(0, 28) == before.substr(0, 28), c.headerRestored);
    EXPECT_EQ(now.substr(size_t(kPage), size_t(kPage)),
              (c.pageRestored ? before : after).substr(size_t(kPage), size_t(kPage)));
    EngineCloseFileBlock(block);
    for (const char *ext : {".DAT", ".IX", ".DIA"})
      std::remove((path + ext).c_str());
  }
}

TEST_F(JournalTest, AReadOnlyOpenBesideAJournalWithRecordsIsRefused) {
  const std::string path = name("RO");
  makeIndexed(path, 62);
  interruptedSplit(path);
  const std::string journal = readFileBytes(path + ".DIA");
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, true, false, false, false);
  EXPECT_EQ(EngineError, kErrJournalReadOnly);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(readFileBytes(path + ".DIA"), journal);
  // Forced read-only as well; an open for writing then rolls it back.
  EngineOpenFileBlock(block, path, false, false, false, true);
  EXPECT_EQ(EngineError, kErrJournalReadOnly);
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EngineCloseFileBlock(block);
}

TEST_F(JournalTest, ADamagedJournalFailsTheOpenAndStays) {
  const std::string path = name("BADJ");
  makeIndexed(path, 3);
  struct Case {
    const char *what;
    std::string journal;
  };
  auto word = [](uint16_t v) { return std::string(reinterpret_cast<const char *>(&v), 2); };
  const Case cases[] = {
      {"unknown record code", std::string(1, '\0') + word(77) + "xxxx"},
      {"page image of key 5", std::string(1, '\0') + word(1) + word(5) + std::string(40, '\0')}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeFileBytes(path + ".DIA", c.journal));
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    EXPECT_EQ(EngineError, kErrRollbackFailed);
    EXPECT_TRUE(fileExists(path + ".DIA"));
  }
}

} // namespace
} // namespace quivel::recordstore
