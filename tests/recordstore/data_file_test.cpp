// The data file byte for byte and the record operations on it.

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::fileExists;

// Each pair of hex digits becomes one byte and the spaces between pairs are skipped, so "67 00"
// gives the bytes 103 and 0. Digits must come in whole pairs, because the pointer moves on by two
// after each.
std::string fromHex(const char *hex) {
  std::string out;
  for (const char *p = hex; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    p += 2;
  }
  return out;
}

using DataFileTest = EngineTest;

TEST_F(DataFileTest, NewCardFormatFileHasItsExactBytes) {
  EngineCreateFileBlock(pair("KEVA1002"), 103, 1, keyDescriptors({{30, 0}}));
  ASSERT_TRUE(EngineOk) << EngineError;

  // The header is a row of little-endian longints: first free -1, free count 0, allocated 0,
  // record length 67 hex = 103, key count 1. The in-use mark follows at byte 20, and zeros fill
  // the rest, since the header takes up a whole record slot.
  std::string dat = fromHex("FF FF FF FF 00 00 00 00 00 00 00 00 67 00 00 00 01 00 00 00 00");
  dat.resize(103, '\0');
  EXPECT_EQ(hexBytes(bytesOf("KEVA1002.DAT")), hexBytes(dat));

  // The longint at offset 12 reads 0x0978 = 2424, which is 62 × 30 + 564 for the key of 30 bytes.
  // The factor 62 itself stands at offset 26 as 3E.
  std::string ix = fromHex("FF FF FF FF 00 00 00 00 00 00 00 00 78 09 00 00 00 00 00 00 00 00 "
                           "00 00 00 00 3E 00");
  ix.resize(2424, '\0');
  EXPECT_EQ(bytesOf("KEVA1002.IX"), ix);
  EXPECT_FALSE(fileExists(pair("KEVA1002.DIA")));
}

TEST_F(DataFileTest, KeyHeadersFollowEachOtherInSlotZero) {
  EngineCreateFileBlock(pair("TWO"), 50, 2, keyDescriptors({{10, 1}, {50, 0}}));
  ASSERT_TRUE(EngineOk);
  const std::string ix = bytesOf("TWO.IX");
  // P(1) = 62 × 10 + 564 = 1184, P(2) = 62 × 50 + 564 = 3664.
  ASSERT_EQ(ix.size(), 1184u + 3664u);
  EXPECT_EQ(int32At(ix, 12), 1184);
  EXPECT_EQ(ix[20], 1); // duplicates
  // The second key's header starts where the first key's 1184 bytes end, and it carries its own
  // length 3664 and its own duplicates flag.
  EXPECT_EQ(int32At(ix, 1184 + 0), -1);
  EXPECT_EQ(int32At(ix, 1184 + 12), 3664);
  EXPECT_EQ(ix[1184 + 20], 0);
  EXPECT_EQ(ix[1184 + 26], 62);
  // A file without keys has no index file.
  EngineCreateFileBlock(pair("NOKEYS"), 21, 0, TKeyDescriptors{});
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(bytesOf("NOKEYS.DAT").size(), 21u);
  EXPECT_FALSE(fileExists(pair("NOKEYS.IX")));
}

TEST_F(DataFileTest, ChainOfDeletedRecordsIsReused) {
  TFileBlockRec *b = createAndOpen("CHAIN", 32, {{10, 0}});
  int32_t r1 = 0, r2 = 0, r3 = 0;
  EngineAddRecord(b, r1, record(32, 'a').data());
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(r1, 1);
  EXPECT_EQ(bytesOf("CHAIN.DAT").size(), 64u);
  EngineAddRecord(b, r2, record(32, 'b').data());
  EXPECT_EQ(r2, 2);
  EngineDeleteRecord(b, 1);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(EngineUsedRecords(b), 1);
  // The length is counted in slots, with the header and the deleted record included: 1 + 2 = 3.
  // Used records are the allocated ones less the free ones, 2 - 1 = 1.
  EXPECT_EQ(EngineFileLength(b), 3);

  // A deleted record still reads, with the chain link in its first four bytes.
  std::string back(32, '\0');
  EngineReadRecord(b, 1, back.data());
  ASSERT_TRUE(EngineOk);
  // Record 1 is the whole chain, so it holds the end mark -1. Record 2 is in use and holds 0 in
  // the same place.
  EXPECT_EQ(int32At(back, 0), -1);
  EXPECT_EQ(back.substr(4), std::string(28, 'a'));
  int32_t link = 0;
  EngineReadRecordLink(b, 2, link);
  EXPECT_EQ(link, 0);

  // An add takes the head of the chain before it grows the file, so the new record gets reference
  // 1 and not 3. Taking the last link sets the head back to -1.
  EngineAddRecord(b, r3, record(32, 'c').data());
  EXPECT_EQ(r3, 1);
  EngineReadRecord(b, 1, back.data());
  EXPECT_EQ(back, record(32, 'c'));
  EXPECT_EQ(b->data().freeCount, 0);
  EXPECT_EQ(b->data().firstFree, -1);
  EXPECT_EQ(EngineUsedRecords(b), 2);
  EXPECT_EQ(EngineRecordLength(b), 32);
  EngineCloseFileBlock(b);
  EXPECT_EQ(b, nullptr);
}

TEST_F(DataFileTest, DeletingTwoThenOneLinksThem) {
  TFileBlockRec *b = createAndOpen("DEL", 24);
  int32_t r = 0;
  for (char c : {'a', 'b', 'c'})
    EngineAddRecord(b, r, record(24, c).data());
  // A delete puts its record at the head of the chain. After the first call the head is 2, linked
  // to -1; after the second it is 1, linked to 2.
  EngineDeleteRecord(b, 2);
  EngineDeleteRecord(b, 1);
  ASSERT_TRUE(EngineOk);
  // The header's counters are kept in memory until a flush or close, so the bytes read below would
  // otherwise be out of date.
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk);
  const std::string dat = bytesOf("DEL.DAT");
  ASSERT_EQ(dat.size(), 4u * 24);
  EXPECT_EQ(int32At(dat, 0), 1);  // first free
  EXPECT_EQ(int32At(dat, 4), 2);  // free count
  EXPECT_EQ(int32At(dat, 8), 3);  // allocated
  EXPECT_EQ(int32At(dat, 24), 2); // record 1 links to 2
  EXPECT_EQ(dat.substr(28, 20), std::string(20, 'a'));
  EXPECT_EQ(int32At(dat, 48), -1); // record 2 ends the chain
  EXPECT_EQ(int32At(dat, 72), 0);
  EXPECT_EQ(EngineUsedRecords(b), 1);
  EngineCloseFileBlock(b);
}

// With three records allocated, a sound link is -1 or a reference from 1 to 3. The low head is -7
// because -1 would just mean an empty chain; a link of 0 is wrong because 0 marks a record in use.
TEST_F(DataFileTest, DamagedChainIsRefusedWithoutTouchingTheFile) {
  // Allocated 3, record 2 deleted: first free 2, record 2 links to -1.
  const struct {
    const char *what;
    size_t offset; // of the longint to damage
    int32_t value;
  } cases[] = {
      {"head beyond allocated", 0, 4},
      {"head below 1", 0, -7},
      {"link of 0", 2 * 40, 0},
      {"link below -1", 2 * 40, -2},
      {"link beyond allocated", 2 * 40, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TFileBlockRec *b = createAndOpen("DMG", 40);
    int32_t r = 0;
    for (char ch : {'a', 'b', 'c'})
      EngineAddRecord(b, r, record(40, ch).data());
    EngineDeleteRecord(b, 2);
    EngineCloseFileBlock(b);
    ASSERT_TRUE(EngineOk);
    patch("DMG.DAT", c.offset, c.value);

    // The open accepts each damaged file. The chain is checked when an add wants to take its head,
    // so the error is expected there.
    EngineOpenFileBlock(b, pair("DMG"), false, false, false, false);
    ASSERT_TRUE(EngineOk);
    const std::string before = bytesOf("DMG.DAT");
    // The build loop left 3 in r. Starting from 0 shows that a refused add hands out no reference.
    r = 0;
    EngineAddRecord(b, r, record(40, 'x').data());
    EXPECT_FALSE(EngineOk);
    EXPECT_EQ(EngineError, kErrChainDamaged);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(bytesOf("DMG.DAT"), before);
    EXPECT_EQ(b->data().allocated, 3);
    EngineCloseFileBlock(b);
  }
}

// One record is allocated, so 0, 2 and -1 are all bad references, but the error depends on the
// operation: a put has a code of its own for 0, a delete calls 0 out of range, and a read outside
// the file comes back as a short read.
TEST_F(DataFileTest, ReferenceBounds) {
  TFileBlockRec *b = createAndOpen("REF", 30);
  int32_t r = 0;
  EngineAddRecord(b, r, record(30, 'a').data());
  const std::string rec = record(30, 'z');
  std::string back(30, '\0');
  const struct {
    const char *what;
    std::function<void()> op;
    int32_t error;
  } cases[] = {
      {"put 0", [&] { EnginePutRecord(b, 0, rec.data()); }, kErrReferenceZero},
      {"put allocated + 1", [&] { EnginePutRecord(b, 2, rec.data()); }, kErrReferenceOutOfRange},
      {"put -1", [&] { EnginePutRecord(b, -1, rec.data()); }, kErrReferenceOutOfRange},
      {"delete 0", [&] { EngineDeleteRecord(b, 0); }, kErrReferenceOutOfRange},
      {"delete allocated + 1", [&] { EngineDeleteRecord(b, 2); }, kErrReferenceOutOfRange},
      {"read allocated + 1", [&] { EngineReadRecord(b, 2, back.data()); }, kErrShortRead},
      {"read -1", [&] { EngineReadRecord(b, -1, back.data()); }, kErrShortRead},
  };
  for (const auto &c : cases) {
    c.op();
    EXPECT_FALSE(EngineOk) << c.what;
    EXPECT_EQ(EngineError, c.error) << c.what;
  }
  // Nothing grew the file past its header.
  EXPECT_EQ(bytesOf("REF.DAT").size(), 60u);
  EnginePutRecord(b, 1, rec.data());
  ASSERT_TRUE(EngineOk);
  EngineReadRecordChecked(b, 1, back.data());
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(back, rec);
  EngineCloseFileBlock(b);
}

TEST_F(DataFileTest, HeaderOnDiskMatchesMemoryAfterFlush) {
  TFileBlockRec *b = createAndOpen("HDR", 64, {{20, 1}});
  int32_t r = 0;
  EXPECT_EQ(bytesOf("HDR.DAT")[20], 0);
  for (int i = 0; i < 5; ++i)
    EngineAddRecord(b, r, record(64, static_cast<char>('a' + i)).data());
  // Marked in use by the first add, not yet written back.
  std::string dat = bytesOf("HDR.DAT");
  EXPECT_EQ(dat[20], 1);
  EXPECT_EQ(int32At(dat, 8), 0);
  EngineDeleteRecord(b, 3);
  EngineFlushFileBlock(b);
  ASSERT_TRUE(EngineOk);
  dat = bytesOf("HDR.DAT");
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(int32At(dat, 0), b->data().firstFree);
  EXPECT_EQ(int32At(dat, 4), b->data().freeCount);
  EXPECT_EQ(int32At(dat, 8), b->data().allocated);
  EXPECT_EQ(int32At(dat, 12), 64);
  EXPECT_EQ(int32At(dat, 16), 1);
  // Five records and the header slot: the delete of record 3 put it on the chain and did not
  // shorten the file.
  EXPECT_EQ(dat.size(), 6u * 64);
  EXPECT_FALSE(b->markedInUse);
  // A put does not mark the file in use.
  EnginePutRecord(b, 1, record(64, 'q').data());
  EXPECT_EQ(bytesOf("HDR.DAT")[20], 0);
  EngineCloseFileBlock(b);
  EXPECT_EQ(bytesOf("HDR.DAT").substr(0, 21), dat.substr(0, 21));
}

TEST_F(DataFileTest, KilledProcessLeavesTheFileMarkedInUse) {
  EngineCreateFileBlock(pair("CRASH"), 40, 1, keyDescriptors({{10, 0}}));
  ASSERT_TRUE(EngineOk);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits the parent's engine state through fork, so it ends that and starts afresh
    // before it opens the file.
    EngineExit();
    EngineInit(16);
    TFileBlockRec *b = nullptr;
    EngineOpenFileBlock(b, pair("CRASH"), false, false, false, false);
    int32_t r = 0;
    for (int i = 0; i < 3 && EngineOk; ++i)
      EngineAddRecord(b, r, record(40, 'k').data());
    if (!EngineOk)
      _exit(2);
    ::kill(::getpid(), SIGKILL);
    // Reached only if the kill had no effect. SIGKILL cannot be caught, so no close or flush runs
    // in the child; the parent tells that death from the exit codes 2 and 3.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  const std::string dat = bytesOf("CRASH.DAT");
  EXPECT_EQ(dat[20], 1);
  EXPECT_EQ(int32At(dat, 8), 0); // the counters were never written back
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, pair("CRASH"), false, false, false, false);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(EngineError, kErrNeedsRebuild);
  EXPECT_EQ(b, nullptr);
}

TEST_F(DataFileTest, FullDiskDuringAddIsAShortWriteAndUndone) {
  TFileBlockRec *b = createAndOpen("FULL", 100);
  int32_t r = 0;
  EngineAddRecord(b, r, record(100, 'a').data());
  ASSERT_TRUE(EngineOk);
  // The child may write no byte beyond the current end of the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ would end the child. With the signal ignored, the write beyond
    // the limit fails instead and the engine can report it. The limit of 200 is the header slot
    // plus record 1, so record 2 would begin exactly at it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    int32_t ref = 0;
    EngineAddRecord(b, ref, record(100, 'b').data());
    const bool shortWrite = !EngineOk && EngineError == kErrShortWrite;
    const bool undone = b->data().allocated == 1 && ref == 0;
    // A test failure noted in the child would not reach the parent, so both results travel in the
    // exit code.
    _exit(shortWrite && undone ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EngineCloseFileBlock(b);
}

} // namespace
} // namespace quivel::recordstore::testing
