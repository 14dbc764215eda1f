// Rollback of a before-image journal of record operations, and the open's handling of an
// empty journal.

#include "maintenance_support.h"
#include "recordstore/journal.h"

#include <gtest/gtest.h>

namespace quivel::recordstore {
namespace {

using maintenance_test::crashAfter;
using maintenance_test::EngineTest;
using maintenance_test::liveRecord;
using maintenance_test::must;
using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

constexpr int32_t kL = 32;

class JournalRecordTest : public EngineTest {};

TEST_F(JournalRecordTest, AnEmptyJournalIsDeletedByAnOpenWithoutJournalMode) {
  struct Case {
    const char *what;
    bool readOnly;
    bool journalMode;
    bool journalKept;
  };
  const Case cases[] = {{"read and write", false, false, false},
                        {"read only", true, false, true},
                        {"journal mode", false, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = name("EMPTY");
    maintenance_test::buildFile(path, kL, {}, {"A"}, {});
    ASSERT_TRUE(writeFileBytes(path + ".DIA", std::string(1, '\0')));
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, c.readOnly, false, c.journalMode, false);
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_EQ(fileExists(path + ".DIA"), c.journalKept);
    EngineCloseFileBlock(block);
    std::remove((path + ".DIA").c_str());
  }
}

TEST_F(JournalRecordTest, InterruptedRecordOperationsAreRolledBack) {
  struct Case {
    const char *what;
    bool deleteFirst;  // a deleted record heads the chain, so the add takes it
    bool deleteRecord; // the interrupted operation is a delete
  };
  const Case cases[] = {{"add at the end of the file", false, false},
                        {"add that takes a deleted record", true, false},
                        {"delete", false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = name("REC");
    maintenance_test::buildFile(path, kL, {}, {"A", "B", "C"},
                                c.deleteFirst ? std::vector<int32_t>{2} : std::vector<int32_t>{});
    const std::string before = readFileBytes(path + ".DAT");
    crashAfter([&] {
      TFileBlockRec *block = nullptr;
      EngineOpenFileBlock(block, path, false, false, true, false);
      must(block != nullptr);
      JournalBeginOperation(*block);
      int32_t ref = 0;
      if (c.deleteRecord)
        EngineDeleteRecord(block, 3);
      else
        EngineAddRecord(block, ref, liveRecord(kL, "NEW").data());
      must(true);
      must(JournalWriteImages(*block));
      must(JournalWriteChanges(*block));
    });
    EXPECT_NE(readFileBytes(path + ".DAT"), before);
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
    EngineCloseFileBlock(block);
    // The header and the file's length are as before; a record taken from the chain has its
    // chain link back. (Record contents are not journaled: the delete's link stays in the
    // record, which the rolled-back header no longer counts as deleted.)
    const std::string now = readFileBytes(path + ".DAT");
    EXPECT_EQ(now.substr(0, 21), before.substr(0, 21));
    EXPECT_EQ(now.size(), before.size());
    if (c.deleteFirst) {
      EXPECT_EQ(now.substr(2 * kL, 4), before.substr(2 * kL, 4));
    }
    if (!c.deleteFirst && !c.deleteRecord) {
      EXPECT_EQ(now, before);
    }
    for (const char *ext : {".DAT", ".IX", ".DIA"})
      std::remove((path + ext).c_str());
  }
}

} // namespace
} // namespace quivel::recordstore
