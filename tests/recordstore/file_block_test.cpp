// Starting and stopping the engine, the checks before every operation, and opening,
// closing and deleting file pairs.

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::fileExists;
using quivel::test::TempDir;

// Eight pages are the least the engine starts with: 7 answers 0 and leaves it stopped, 8 answers
// 8. A second start is refused with 0 and does not disturb the running engine, which the clean
// exit afterwards confirms.
TEST(EngineStart, InitAndExitRules) {
  ResetEngineStatus();
  EngineExit();
  EXPECT_EQ(EngineError, kErrNotStarted);
  EXPECT_EQ(EngineInit(7), 0);
  EXPECT_EQ(EngineError, kErrTooFewPagesRequested);
  EXPECT_FALSE(EngineStarted());
  // Starts at 5 so that the zero expected after a successful start must have been written by the
  // call.
  int32_t flag = 5;
  EXPECT_EQ(EngineInit(flag, 8), 8);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(EngineInit(8), 0);
  EXPECT_EQ(EngineError, kErrAlreadyStarted);
  EngineExit();
  EXPECT_TRUE(EngineOk);
  EXPECT_FALSE(EngineStarted());
}

TEST(EngineStart, EveryOperationNeedsAStartedEngine) {
  TempDir dir;
  ResetEngineStatus();
  TFileBlockRec *block = nullptr;
  int32_t ref = 0;
  char buffer[32] = {};
  // The block stays null throughout, which on a started engine would give kErrFileBlockInvalid.
  // Getting kErrNotStarted shows that the check for a running engine comes first.
  const std::function<void()> ops[] = {
      [&] { EngineCreateFileBlock(dir.file("A"), 30, 0, TKeyDescriptors{}); },
      [&] { EngineOpenFileBlock(block, dir.file("A"), false, false, false, false); },
      [&] { EngineDeleteFileBlock(dir.file("A")); },
      [&] { EngineCloseFileBlock(block); },
      [&] { EngineAddRecord(block, ref, buffer); },
      [&] { EngineReadRecord(block, 1, buffer); },
      [&] { EngineLockFileBlock(block); },
      [&] { EngineFlushFileBlock(block); },
  };
  for (const auto &op : ops) {
    // Set by hand before each call, so that a false left by the previous operation can't pass for
    // this one's failure.
    EngineOk = true;
    op();
    EXPECT_FALSE(EngineOk);
    EXPECT_EQ(EngineError, kErrNotStarted);
  }
  EXPECT_FALSE(fileExists(dir.file("A.DAT")));
}

using FileBlockTest = EngineTest;

TEST_F(FileBlockTest, ChecksBeforeEveryOperationInTheirOrder) {
  TFileBlockRec *none = nullptr;
  int32_t ref = 0;
  char buffer[40] = {};
  EngineAddRecord(none, ref, buffer);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);
  EngineUsedRecords(none);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);
  EngineCloseFileBlock(none);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);
  // Memory that merely looks like a block is not one.
  TFileBlockRec fake;
  // The right mark alone is not enough: a block counts only if the engine itself has it open.
  // Closing such a block reports kErrNotOpen, while other operations report it as invalid.
  fake.mark = kFileBlockMark;
  TFileBlockRec *fakePtr = &fake;
  EngineReadRecord(fakePtr, 1, buffer);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);
  EngineCloseFileBlock(fakePtr);
  EXPECT_EQ(EngineError, kErrNotOpen);

  TFileBlockRec *b = createAndOpen("CHK", 40, {{10, 0}, {20, 1}});
  EngineCloseFileBlock(b);
  TFileBlockRec *ro = nullptr;
  EngineOpenFileBlock(ro, pair("CHK"), true, false, true, false);
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(ro->readOnly);
  // The block is read-only, and no journal is kept for it.
  EXPECT_FALSE(ro->journal);
  // The pair has two keys, so key numbers run from 1 to 2 and both 0 and 3 are refused. Plain
  // reads and writes ignore the number, hence Read passes with key 0.
  const struct {
    EngineOpKind kind;
    int32_t key;
    int32_t error;
  } cases[] = {
      {EngineOpKind::Write, 0, kErrReadOnly},
      {EngineOpKind::KeyWrite, 0, kErrReadOnly}, // read-only comes before the key number
      {EngineOpKind::KeyRead, 0, kErrKeyNumber},
      {EngineOpKind::KeyRead, 3, kErrKeyNumber},
      {EngineOpKind::KeyRead, 2, 0},
      {EngineOpKind::Read, 0, 0},
  };
  for (const auto &c : cases) {
    // An operation that may begin also clears the status, so the passing rows expect code 0 even
    // after a failing row.
    EXPECT_EQ(BeginEngineOperation(ro, c.kind, c.key), c.error == 0);
    EXPECT_EQ(EngineError, c.error) << static_cast<int>(c.kind) << " " << c.key;
  }
  EngineAddRecord(ro, ref, buffer);
  EXPECT_EQ(EngineError, kErrReadOnly);
  EngineDeleteRecord(ro, 1);
  EXPECT_EQ(EngineError, kErrReadOnly);
  // A denied access on a read-only block is reported as such.
  SetEngineError(kErrAccessDenied);
  // The end of an operation rewrites the code according to the block: plain access denied becomes
  // the read-only variant.
  EndEngineOperation(ro);
  EXPECT_EQ(EngineError, kErrReadOnlyAccessDenied);
  EngineCloseFileBlock(ro);
  EXPECT_TRUE(EngineOk);
}

TEST_F(FileBlockTest, CreateRefusalsLeaveNoFiles) {
  // Each row breaks one limit. Record lengths of 20 and 65536 share one code although the second
  // is too large, 111 keys are one above the limit, and key lengths must lie between 1 and 50.
  const struct {
    int32_t recordLength;
    int32_t keyCount;
    uint8_t keyLength;
    int32_t error;
  } cases[] = {
      {20, 0, 0, kErrRecordLengthTooSmall}, {65536, 0, 0, kErrRecordLengthTooSmall},
      {100, 111, 10, kErrTooManyKeys},      {100, 2, 0, kErrBadKeyLength},
      {100, 2, 51, kErrBadKeyLength},
  };
  for (const auto &c : cases) {
    TKeyDescriptors keys{};
    for (auto &k : keys)
      k.keyLength = 10;
    // Only the second descriptor is spoiled, so the check has to look beyond the first. Rows with
    // no keys ignore it.
    keys[1].keyLength = c.keyLength;
    EngineCreateFileBlock(pair("BAD"), c.recordLength, c.keyCount, keys);
    EXPECT_EQ(EngineError, c.error) << c.recordLength << " " << c.keyCount;
    EXPECT_FALSE(fileExists(pair("BAD.DAT")));
    EXPECT_FALSE(fileExists(pair("BAD.IX")));
  }
  // A refused create leaves an existing pair alone.
  TFileBlockRec *b = createAndOpen("KEEP", 30, {{5, 0}});
  EngineCloseFileBlock(b);
  const std::string before = bytesOf("KEEP.DAT");
  // The zero key length must be caught before the old pair is removed; checking later would cost
  // the user the existing data.
  EngineCreateFileBlock(pair("KEEP"), 30, 1, keyDescriptors({{0, 0}}));
  EXPECT_EQ(EngineError, kErrBadKeyLength);
  EXPECT_EQ(bytesOf("KEEP.DAT"), before);
  EXPECT_TRUE(fileExists(pair("KEEP.IX")));
  // Creating in a missing directory fails and leaves nothing.
  EngineCreateFileBlock(pair("nodir/X"), 30, 1, keyDescriptors({{5, 0}}));
  EXPECT_EQ(EngineError, kErrPathNotFound);
}

TEST_F(FileBlockTest, OpenRefusesDamagedOrUnfinishedPairs) {
  // Key 1's page comes first in the index file and takes 62 entries of 10 bytes plus 564, so the
  // header for key 2 starts at 1184.
  const size_t h2 = 62 * 10 + 564; // H of key 2
  // The key length is not stored by itself but follows from the page size, 62 * length + 564. A
  // size of 1867 gives no whole length, 3726 gives 51 and 564 gives 0, and all three are refused.
  const struct {
    const char *what;
    const char *file;
    size_t offset;
    int32_t value;
    int32_t error;
  } cases[] = {
      {"in-use byte set", "P.DAT", 20, 1, kErrNeedsRebuild},
      {"key count above 110", "P.DAT", 16, 111, kErrTooManyKeysInHeader},
      {"record length below 21", "P.DAT", 12, 20, kErrChainDamaged},
      {"entries per page above 62", "P.IX", h2 + 26, 63, kErrKeyHeaderEntries},
      {"page size not whole", "P.IX", h2 + 12, 62 * 21 + 564 + 1, kErrKeyHeaderPageSize},
      {"key length 51", "P.IX", h2 + 12, 62 * 51 + 564, kErrKeyHeaderKeyLength},
      {"key length 0", "P.IX", h2 + 12, 62 * 0 + 564, kErrKeyHeaderKeyLength},
      {"negative allocated pages", "P.IX", h2 + 8, -3, kErrChainDamaged},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh pair for every row, so that damage from one case can't decide the next.
    EngineCreateFileBlock(pair("P"), 40, 2, keyDescriptors({{10, 0}, {20, 0}}));
    ASSERT_TRUE(EngineOk);
    // The entry count takes two bytes and the in-use mark one. The general patch writes four and
    // would overwrite the neighbouring fields, so these two rows are edited separately.
    if (std::string(c.what) == "entries per page above 62") {
      std::string ix = bytesOf(c.file);
      putUint16(ix, c.offset, 63);
      ASSERT_TRUE(quivel::test::writeFileBytes(pair(c.file), ix));
    } else if (std::string(c.what) == "in-use byte set") {
      std::string dat = bytesOf(c.file);
      dat[20] = 1;
      ASSERT_TRUE(quivel::test::writeFileBytes(pair(c.file), dat));
    } else {
      patch(c.file, c.offset, c.value);
    }
    TFileBlockRec *b = nullptr;
    EngineOpenFileBlock(b, pair("P"), false, false, false, false);
    EXPECT_FALSE(EngineOk);
    EXPECT_EQ(EngineError, c.error);
    // A failed open must hand back no block, or the caller could go on with one that is half set
    // up.
    EXPECT_EQ(b, nullptr);
    // Nothing stays open: the pair can be created again at once.
    EngineCreateFileBlock(pair("P"), 40, 0, TKeyDescriptors{});
    EXPECT_TRUE(EngineOk) << EngineError;
  }
}

TEST_F(FileBlockTest, EntriesPerPageZeroIsTakenAs62) {
  EngineCreateFileBlock(pair("Z"), 40, 1, keyDescriptors({{10, 0}}));
  std::string ix = bytesOf("Z.IX");
  // Key 1's header starts at offset 0 of the index file, so its entry count is at 26.
  putUint16(ix, 26, 0);
  ASSERT_TRUE(quivel::test::writeFileBytes(pair("Z.IX"), ix));
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, pair("Z"), false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(KeyState(*b, 1).entriesPerPage, 62);
  // The key length still comes out right: (1184 - 564) / 62 = 10.
  EXPECT_EQ(KeyState(*b, 1).keyLength, 10);
  EngineCloseFileBlock(b);
}

TEST_F(FileBlockTest, MissingFilesOnOpen) {
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, pair("NONE"), false, false, false, false);
  EXPECT_EQ(EngineError, kErrFileNotFound);
  EXPECT_EQ(EngineOsOperation, OsOp::kOpen);
  EXPECT_EQ(EngineOsError, 2);

  EngineCreateFileBlock(pair("NOIX"), 40, 1, keyDescriptors({{10, 0}}));
  ASSERT_EQ(std::remove(pair("NOIX.IX").c_str()), 0);
  EngineOpenFileBlock(b, pair("NOIX"), false, false, false, false);
  // A missing index file is not reported as a missing file: the data is still there and the index
  // can be rebuilt from it.
  EXPECT_EQ(EngineError, kErrNeedsRebuild);
  EXPECT_EQ(b, nullptr);
}

TEST_F(FileBlockTest, NameListNamesTheDataAndIndexFiles) {
  // The ".OLD" in the first entry is replaced, not kept: data goes to LOG.DAT and the index to
  // IDX.IX. Open and delete must be given the same list to reach the same two files.
  EngineCreateFileBlock(NameList(pair("LOG.OLD") + ";" + pair("IDX")), 30, 1,
                        keyDescriptors({{8, 0}}));
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(fileExists(pair("LOG.DAT")));
  EXPECT_TRUE(fileExists(pair("IDX.IX")));
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, NameList(pair("LOG.OLD") + ";" + pair("IDX")), false, false, false, false);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(b->dataFile.name, pair("LOG.DAT"));
  EXPECT_EQ(b->indexFile.name, pair("IDX.IX"));
  EngineCloseFileBlock(b);
  EngineDeleteFileBlock(NameList(pair("LOG.OLD") + ";" + pair("IDX")));
  EXPECT_TRUE(EngineOk);
  EXPECT_FALSE(fileExists(pair("LOG.DAT")));
  EXPECT_FALSE(fileExists(pair("IDX.IX")));
  EngineDeleteFileBlock(pair("LOG"));
  EXPECT_EQ(EngineError, kErrFileNotFound);
}

TEST_F(FileBlockTest, FilesCopiedFromWindowsOpenWhateverTheirCase) {
  EngineCreateFileBlock(pair("KEVA1002"), 103, 1, keyDescriptors({{30, 0}}));
  ASSERT_EQ(std::rename(pair("KEVA1002.DAT").c_str(), pair("keva1002.dat").c_str()), 0);
  ASSERT_EQ(std::rename(pair("KEVA1002.IX").c_str(), pair("Keva1002.Ix").c_str()), 0);
  TFileBlockRec *b = nullptr;
  EngineOpenFileBlock(b, pair("KEVA1002"), false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  int32_t r = 0;
  EngineAddRecord(b, r, record(103, 'w').data());
  EngineCloseFileBlock(b);
  // The header fills one slot of record length, so a new file has 103 bytes and one added record
  // makes 206. The size also proves that the record went into the renamed file.
  EXPECT_EQ(bytesOf("keva1002.dat").size(), 206u);
  EXPECT_FALSE(fileExists(pair("KEVA1002.DAT")));
  // Creating again replaces the pair: the old files go, the new ones get the given spelling,
  // and no two files differ only in case.
  EngineCreateFileBlock(pair("KEVA1002"), 103, 1, keyDescriptors({{30, 0}}));
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(bytesOf("KEVA1002.DAT").size(), 103u);
  EXPECT_FALSE(fileExists(pair("keva1002.dat")));
  EXPECT_FALSE(fileExists(pair("Keva1002.Ix")));
  EXPECT_TRUE(fileExists(pair("KEVA1002.IX")));
}

TEST_F(FileBlockTest, APairOpenAlreadyIsRefused) {
  TFileBlockRec *b = createAndOpen("TWICE", 30, {{5, 0}});
  TFileBlockRec *second = nullptr;
  EngineOpenFileBlock(second, pair("TWICE"), true, true, false, false);
  EXPECT_EQ(EngineError, kErrAccessDenied);
  // The refusal carries the same system number as a second exclusive open of a single file.
  EXPECT_EQ(EngineOsError, 32);
  EXPECT_EQ(second, nullptr);
  // Nor can it be replaced or deleted underneath.
  EngineCreateFileBlock(pair("TWICE"), 30, 0, TKeyDescriptors{});
  EXPECT_EQ(EngineError, kErrAccessDenied);
  EngineDeleteFileBlock(pair("TWICE"));
  EXPECT_EQ(EngineError, kErrAccessDenied);

  // Another program is refused as well.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child holds the parent's descriptors (and so its locks): close them first.
    ::close(b->dataFile.handle);
    ::close(b->indexFile.handle);
    // The closed descriptor numbers may be reused by the open below, so the child's copy of the
    // block must no longer refer to them. The parent's descriptors, and with them its locks, stay
    // in force.
    b->dataFile.handle = b->indexFile.handle = -1;
    TFileBlockRec *other = nullptr;
    EngineOpenFileBlock(other, pair("TWICE"), false, false, false, false);
    // Leaves at once with _exit: returning would run the rest of the test and the fixture's
    // TearDown a second time in the child, on files the parent still uses.
    _exit(EngineError == kErrAccessDenied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EngineCloseFileBlock(b);
  // Once the first block is closed the same pair opens normally, so the refusals came from the
  // open block and left nothing behind.
  EngineOpenFileBlock(second, pair("TWICE"), false, false, false, false);
  EXPECT_TRUE(EngineOk);
  EngineCloseFileBlock(second);
}

TEST_F(FileBlockTest, ExitClosesOpenBlocksAndWritesTheirHeaders) {
  TFileBlockRec *a = createAndOpen("EA", 30, {{5, 0}});
  TFileBlockRec *b = createAndOpen("EB", 25);
  int32_t r = 0;
  EngineAddRecord(a, r, record(30, 'a').data());
  EngineAddRecord(b, r, record(25, 'b').data());
  EngineAddRecord(b, r, record(25, 'c').data());
  // Byte 20 of the data file is set once the block has been changed and cleared only by an orderly
  // close. An open that finds it set demands a rebuild.
  EXPECT_EQ(bytesOf("EB.DAT")[20], 1);
  EngineExit();
  EXPECT_TRUE(EngineOk);
  EXPECT_FALSE(EngineStarted());
  const std::string ea = bytesOf("EA.DAT"), eb = bytesOf("EB.DAT");
  EXPECT_EQ(ea[20], 0);
  // The value at offset 8 follows the adds, one for EA and two for EB. It reaches the file
  // although neither block was closed by hand.
  EXPECT_EQ(int32At(ea, 8), 1);
  EXPECT_EQ(eb[20], 0);
  EXPECT_EQ(int32At(eb, 8), 2);
}

TEST_F(FileBlockTest, ReadOnlyBlocksWriteNothing) {
  TFileBlockRec *b = createAndOpen("RO", 30);
  EngineCloseFileBlock(b);
  EngineOpenFileBlock(b, pair("RO"), false, false, false, true);
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(b->readOnly);
  // Changed behind the block's back: a header written by flush or close would undo this.
  patch("RO.DAT", 8, 7);
  // Taken after the patch, so the comparison at the end fails if either flush or close puts back
  // the 0 the block read when it was opened.
  const std::string before = bytesOf("RO.DAT");
  EngineFlushFileBlock(b);
  EXPECT_TRUE(EngineOk);
  EngineCloseFileBlock(b);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(bytesOf("RO.DAT"), before);
}

TEST_F(FileBlockTest, LockOperationsAnswerAtOnce) {
  TFileBlockRec *b = createAndOpen("LCK", 30);
  // The engine runs for a single user: lock and unlock calls succeed without waiting, and the
  // queries answer that nothing is locked. A null block is still refused.
  EXPECT_TRUE(EngineIsSingleUser(b));
  EXPECT_FALSE(EngineFileBlockLocked(b));
  EXPECT_FALSE(EngineFileBlockReadLocked(b));
  EXPECT_FALSE(EngineRecordLocked(b, 1));
  EXPECT_FALSE(EngineAnyRecordLocked(b));
  EngineLockFileBlock(b);
  EngineReadLockFileBlock(b);
  EngineLockRecord(b, 1);
  EngineUnlockRecord(b, 1);
  EngineUnlockFileBlock(b);
  EXPECT_TRUE(EngineOk);
  EngineLockFileBlock(nullptr);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);

  // A status-keeping test between an operation and its check keeps the operation's error.
  char buffer[30];
  const std::function<bool()> keeping[] = {
      [&] { return EngineIsSingleUserKeepStatus(b); },
      [&] { return EngineFileBlockLockedKeepStatus(b); },
      [&] { return EngineFileBlockReadLockedKeepStatus(b); },
      [&] { return EngineRecordLockedKeepStatus(b, 1); },
      [&] { return EngineAnyRecordLockedKeepStatus(b); },
  };
  for (const auto &test : keeping) {
    // The file holds no records, so reading number 5 runs past its end. Repeating the read for
    // each query gives every one a fresh error to preserve.
    EngineReadRecord(b, 5, buffer);
    ASSERT_EQ(EngineError, kErrShortRead);
    test();
    EXPECT_EQ(EngineError, kErrShortRead);
  }
  EngineReadRecord(b, 5, buffer);
  // The plain query begins a new operation and clears the read error, which is the difference from
  // the variants above.
  EXPECT_FALSE(EngineFileBlockLocked(b));
  EXPECT_TRUE(EngineOk);
  // A failing test reports its own error.
  EngineReadRecord(b, 5, buffer);
  EngineFileBlockLockedKeepStatus(nullptr);
  EXPECT_EQ(EngineError, kErrFileBlockInvalid);
  EngineCloseFileBlock(b);
}

TEST_F(FileBlockTest, ExitThatCannotWriteBackKeepsTheEngineStarted) {
  TFileBlockRec *a = createAndOpen("XA", 30);
  TFileBlockRec *b = createAndOpen("XB", 30);
  int32_t r = 0;
  EngineAddRecord(a, r, record(30, 'a').data());
  EngineAddRecord(b, r, record(30, 'b').data());
  // The size limit is set in a child because it applies to the whole process and would otherwise
  // stop the test program's own writes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No byte can be written: both headers fail to go out.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit drops to 0. Keeping the hard limit lets the child raise it again for the
    // second attempt. With SIGXFSZ ignored, a write over the limit fails with an error instead of
    // ending the process.
    rlimit none{0, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
    EngineExit();
    // Both blocks must still be open after the failed exit, or the unwritten headers could not be
    // tried again. Code 1 stands for a fault in this first attempt, code 2 for one in the retry.
    if (EngineError != kErrShortWrite || !EngineStarted() || !IsOpenFileBlock(a) ||
        !IsOpenFileBlock(b))
      _exit(1);
    setrlimit(RLIMIT_FSIZE, &old);
    EngineExit();
    _exit(EngineOk && !EngineStarted() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent has not closed its own blocks yet, so the count of 1 and the cleared in-use byte
  // were written by the child's second exit.
  EXPECT_EQ(int32At(bytesOf("XA.DAT"), 8), 1);
  EXPECT_EQ(bytesOf("XA.DAT")[20], 0);
}

} // namespace
} // namespace quivel::recordstore::testing
