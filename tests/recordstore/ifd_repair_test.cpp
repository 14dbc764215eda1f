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
