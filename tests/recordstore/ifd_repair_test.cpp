// The repairs of the open: a missing or damaged index of a program file is rebuilt without a
// question; records that an index without duplicates refuses are dropped with a notice.

#include "ifd_fixture.h"

#include <filesystem>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

class RepairTest : public IfdTest {};

TEST_F(RepairTest, MissingIndexIsRebuiltWithoutAQuestion) {
  TIFDFile *f = open("KEVAREP", 3);
  for (int32_t n : {3, 1, 2})
    ASSERT_EQ(add(f, "N" + std::to_string(n), n), 0);
  files.clear();
  ASSERT_TRUE(std::filesystem::remove(dir.file("KEVAREP.IX")));
  f = open("KEVAREP", 3);
  f->FirstRecord(2);
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::number(f->Buffer), 1);
  EXPECT_EQ(f->KeyCount(1), 3);
  EXPECT_EQ(f->KeyCount(3), 3);
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(exits.empty());
}

TEST_F(RepairTest, RecordsRefusedByTheRebuildAreReported) {
  // Two records with the same number, stored while key 2 allowed duplicates.
  auto g = TIFDFile::Create({.name = "KEVADUP",
                             .fileName = "KEVADUP",
                             .recordLength = kTestRecLen,
                             .numKeys = 3,
                             .keyBuilder = TestKeys});
  g->DefineKey(1, 20, false);
  g->DefineKey(2, 5, true);
  g->DefineKey(3, 15, true);
  TestRecord::fill(g->Buffer, "FIRST", 7, 0);
  g->AddRecord();
  TestRecord::fill(g->Buffer, "SECOND", 7, 0);
  g->AddRecord();
  ASSERT_EQ(IfdErrorClass, 0);
  g.reset();
  // Now key 2 is unique: the index no longer matches and is rebuilt, dropping the second.
  TIFDFile *f = open("KEVADUP", 3);
  EXPECT_EQ(f->RecordCount(), 1);
  EXPECT_EQ(IfdErrorClass, 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("KEVADUP"), std::string::npos);
  EXPECT_NE(notices[0].find(" 1 "), std::string::npos);
  EXPECT_NE(notices[0].find(".MSG"), std::string::npos);
  EXPECT_TRUE(exits.empty());
}

// A record of nothing but zero bytes that AddRecord took cannot be told on the disk from one a
// crash wiped, and the rebuild does not bring it back: it is described in the dump and named in
// the notice, as the records a unique index refused are, in one dump with them.
TEST_F(RepairTest, RecordsOfZeroBytesDroppedByTheRebuildAreReported) {
  struct Case {
    const char *name;
    bool variable;
    bool twin; // also two records with the same number, stored while key 2 allowed duplicates
  } cases[] = {{"KEVAZFIX", false, false}, {"KEVAZVAR", true, false}, {"KEVAZTWN", false, true}};
  constexpr uint16_t kVarLength = 64;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    notices.clear();
    auto create = [&](bool duplicates) {
      auto g = TIFDFile::Create({.name = c.name,
                                 .fileName = c.name,
                                 .varLength = c.variable,
                                 .recordLength = c.variable ? uint16_t(30) : kTestRecLen,
                                 .numKeys = 3,
                                 .bufferSize = c.variable ? uint16_t(200) : kTestRecLen,
                                 .keyBuilder = TestKeys});
      g->DefineKey(1, 20, false);
      g->DefineKey(2, 5, duplicates);
      g->DefineKey(3, 15, true);
      return g;
    };
    auto g = create(c.twin);
    auto store = [&] {
      if (c.variable)
        g->SetVarRecLength(kVarLength);
      g->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    };
    std::string twinBytes;
    for (const char *name : {"FIRST", "SECOND"}) {
      g->ClearRecord();
      TestRecord::fill(g->Buffer, name, c.twin ? 7 : int32_t(std::strlen(name)), 0);
      store();
      twinBytes.assign(reinterpret_cast<const char *>(g->Buffer), kTestRecLen);
    }
    g->ClearRecord();
    store(); // nothing but zero bytes
    EXPECT_EQ(g->KeyCount(1), 3);
    g.reset();
    ASSERT_TRUE(std::filesystem::remove(dir.file(std::string(c.name) + ".IX")));

    auto f = create(false);
    EXPECT_EQ(f->KeyCount(1), c.twin ? 1 : 2);
    EXPECT_EQ(IfdErrorClass, 0);
    EXPECT_TRUE(exits.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(c.name), std::string::npos) << notices[0];
    // In either language.
    auto mentions = [&](const char *english, const char *german) {
      return notices[0].find(english) != std::string::npos ||
             notices[0].find(german) != std::string::npos;
    };
    EXPECT_TRUE(mentions(" 1 empty records", " 1 leere Datens")) << notices[0];
    EXPECT_EQ(mentions("duplicates", "doppelt"), c.twin) << notices[0];
    EXPECT_NE(notices[0].find(std::string(c.name) + ".MSG"), std::string::npos) << notices[0];
    const std::string dump = readFileBytes(dir.file(std::string(c.name) + ".MSG"));
    const std::string empty = "Empty record not kept\r\nData record deleted - Dump follows\r\n" +
                              std::string(c.variable ? kVarLength : kTestRecLen, '\0') + "\r\n\r\n";
    if (c.twin) {
      EXPECT_EQ(dump, "Key:<" + LongToKey(7) + "> KeyNr: 2 Ref: 2 not added\r\n" +
                          "Data record deleted - Dump follows\r\n" + twinBytes + "\r\n\r\n" +
                          empty);
    } else {
      EXPECT_EQ(dump, empty);
    }
    // The file is used on as before, and the next open finds nothing to repair.
    f->ClearRecord();
    TestRecord::fill(f->Buffer, "THIRD", 3, 0);
    if (c.variable)
      f->SetVarRecLength(kVarLength);
    f->AddRecord();
    EXPECT_EQ(IfdErrorClass, 0);
    f.reset();
    f = create(false);
    EXPECT_EQ(f->KeyCount(1), c.twin ? 2 : 3);
    EXPECT_EQ(notices.size(), 1u);
  }
}

TEST_F(RepairTest, RebuildProgressRunsFromStartToEnd) {
  TIFDFile *f = open("KEVAPRG", 1);
  ASSERT_EQ(add(f, "A", 1), 0);
  ASSERT_EQ(add(f, "B", 2), 0);
  files.clear();
  std::filesystem::remove(dir.file("KEVAPRG.IX"));
  f = open("KEVAPRG", 1);
  std::vector<int> phases;
  f->SetRebuildProgress([&](const std::string &name, uint8_t phase, int32_t, int32_t, int32_t,
                            int32_t, const void *) {
    EXPECT_EQ(name, "KEVAPRG");
    if (phases.empty() || phases.back() != phase)
      phases.push_back(phase);
  });
  f->FirstRecord(1);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace quivel::recordstore::testing
