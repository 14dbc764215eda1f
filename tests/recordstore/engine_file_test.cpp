/*
 * Exercises the engine's file layer: opening, reading, writing, renaming, copying and locking
 * through TEngineFile, and deriving a pair's data, index and journal paths from a name. Calls
 * answer false on failure and leave the details in shared globals, so tests reset the status
 * before a step whose record matters and check it straight after. The engine's own code follows
 * the latest failure, while the system operation and its Windows-style number stay with the first
 * one until a reset. Several tests name one file in differing case on purpose, because lookups
 * must ignore case.
 */
#include "engine_fixture.h"
#include "recordstore/engine_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quivel::recordstore {
namespace {

using quivel::test::readFileBytes;
using quivel::test::TempDir;
using quivel::test::writeFileBytes;

TEST(EngineStatus, FirstSystemFailureIsKeptUntilReset) {
  TempDir dir;
  ResetEngineStatus();
  TEngineFile missing;
  EngineFileSetName(missing, dir.file("NOPE.DAT"));
  EXPECT_FALSE(EngineFileOpen(missing, false, false));
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(EngineError, kErrFileNotFound);
  EXPECT_EQ(EngineOsOperation, OsOp::kOpen);
  EXPECT_EQ(EngineOsError, 2);

  // A later failure changes the code but not the first failing system call.
  ASSERT_TRUE(writeFileBytes(dir.file("TEN.DAT"), std::string(10, 'x')));
  TEngineFile ten;
  EngineFileSetName(ten, dir.file("TEN.DAT"));
  ASSERT_TRUE(EngineFileOpen(ten, false, false));
  char buffer[21];
  // The file holds 10 bytes and 21 are asked for, so the read comes up short. EngineError moves on
  // to that, while operation and number still describe the failed open of NOPE.DAT.
  EXPECT_FALSE(EngineFileRead(ten, 0, buffer, sizeof buffer));
  EXPECT_EQ(EngineError, kErrShortRead);
  EXPECT_EQ(EngineOsOperation, OsOp::kOpen);
  EXPECT_EQ(EngineOsError, 2);

  // A missing directory is "path not found".
  ResetEngineStatus();
  TEngineFile noDir;
  EngineFileSetName(noDir, dir.file("nodir/X.DAT"));
  EXPECT_FALSE(EngineFileOpen(noDir, false, false));
  EXPECT_EQ(EngineError, kErrPathNotFound);
  EXPECT_EQ(EngineOsError, 3);
  EXPECT_FALSE(EngineFileCreate(noDir));
  EXPECT_EQ(EngineError, kErrPathNotFound);

  // The saved copy has to carry the system operation as well as the code: the reset clears both,
  // and only the restore can bring kOpen back.
  const TEngineStatus saved = SaveEngineStatus();
  ResetEngineStatus();
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(EngineOsOperation, 0);
  RestoreEngineStatus(saved);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(EngineError, kErrPathNotFound);
  EXPECT_EQ(EngineOsOperation, OsOp::kOpen);
  EngineFileClose(ten);
}

TEST(EngineStatus, ExistenceTestRecordsFirstFailureWithoutFailing) {
  TempDir dir;
  ResetEngineStatus();
  EXPECT_FALSE(EngineFileExists(dir.file("NONE.DAT")));
  // Absence is an answer here, not an error, so EngineOk stays true although the failed attribute
  // query is recorded.
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(EngineOsOperation, OsOp::kAttributes);
  EXPECT_EQ(EngineOsError, 2);
  ASSERT_TRUE(writeFileBytes(dir.file("SOME.DAT"), "x"));
  EXPECT_TRUE(EngineFileExists(dir.file("some.dat")));
}

TEST(EngineStatus, ErrorClasses) {
  // Neighbouring codes can fall into different classes, so the table sits on the edges: 10299 is
  // class 1 but 10300 is class 4, and 10410 is class 1 but 10411 is class 4.
  const struct {
    int32_t code;
    int cls;
  } cases[] = {
      {0, 0},     {9903, 1},  {10200, 1}, {10250, 1}, {10299, 1}, {10410, 1},
      {9900, 2},  {10065, 2}, {10110, 2}, {10306, 2}, {10330, 2}, {10332, 2},
      {10335, 2}, {10355, 2}, {10360, 2}, {10390, 2}, {10397, 2}, {10399, 2},
      {10001, 3}, {10002, 3}, {10009, 3}, {10070, 4}, {10010, 4}, {10140, 4},
      {9901, 4},  {10000, 4}, {10300, 4}, {9500, 4},  {10411, 4}, {10475, 4},
  };
  for (const auto &c : cases)
    EXPECT_EQ(EngineErrorClass(c.code), c.cls) << c.code;
  // Without an argument the class is taken from the current EngineError.
  SetEngineError(10002);
  EXPECT_EQ(EngineErrorClass(), 3);
}

TEST(EngineFileOps, ZeroLengthWriteTruncatesAndZerosAreWritten) {
  TempDir dir;
  ResetEngineStatus();
  TEngineFile f;
  EngineFileSetName(f, dir.file("T.DAT"));
  ASSERT_TRUE(EngineFileCreate(f));
  ASSERT_TRUE(EngineFileWrite(f, 0, std::string(300, 'a').data(), 300));
  // Length zero cuts the file at the offset: 300 bytes become 100. No data is read, so a null
  // buffer is allowed.
  EXPECT_TRUE(EngineFileWrite(f, 100, nullptr, 0));
  EXPECT_EQ(EngineFileSize(f), 100);
  // Above 1024 bytes in one piece, below in pieces: the same zeros either way.
  ASSERT_TRUE(EngineFileWriteZeros(f, 100, 3000));
  ASSERT_TRUE(EngineFileWriteZeros(f, 3100, 10));
  EXPECT_EQ(EngineFileSize(f), 3110);
  // Continues at the position the last write left, 3110, and the size query in between must not
  // move it. The file ends at 3112 bytes.
  ASSERT_TRUE(EngineFileWriteCurrent(f, "bc", 2));
  char back[3] = {};
  // Moving the field is all it takes to seek. Offset 99 is the last 'a', so three bytes from there
  // straddle the border to the zeros.
  f.position = 99;
  ASSERT_TRUE(EngineFileReadCurrent(f, back, 3));
  EXPECT_EQ(std::string(back, 3), std::string("a\0\0", 3));
  ASSERT_TRUE(EngineFileFlush(f));
  ASSERT_TRUE(EngineFileClose(f));
  // A handle of -1 marks the file as closed, which is how the read and the second close below are
  // turned away.
  EXPECT_EQ(f.handle, -1);
  const std::string bytes = readFileBytes(dir.file("T.DAT"));
  ASSERT_EQ(bytes.size(), 3112u);
  EXPECT_EQ(bytes.substr(0, 100), std::string(100, 'a'));
  EXPECT_EQ(bytes.substr(100, 3010), std::string(3010, '\0'));
  EXPECT_EQ(bytes.substr(3110), "bc");
  EXPECT_TRUE(EngineOk);

  // Operations on a closed file: invalid handle.
  EXPECT_FALSE(EngineFileRead(f, 0, back, 1));
  EXPECT_EQ(EngineError, kErrInvalidHandle);
  EXPECT_FALSE(EngineFileClose(f));
  EXPECT_EQ(EngineError, kErrInvalidHandle);
}

TEST(EngineFileOps, FullDiskIsAShortWrite) {
  // /dev/full answers every write with ENOSPC.
  struct stat st {};
  if (::stat("/dev/full", &st) != 0)
    GTEST_SKIP() << "no /dev/full";
  ResetEngineStatus();
  TEngineFile full;
  EngineFileSetName(full, "/dev/full");
  ASSERT_TRUE(EngineFileOpen(full, false, true)) << EngineError;
  EXPECT_FALSE(EngineFileWrite(full, 0, "abcd", 4));
  EXPECT_EQ(EngineError, kErrShortWrite);
  EXPECT_EQ(EngineOsOperation, OsOp::kWrite);
  // The number is not ENOSPC's own errno value: system errors are translated before they are
  // recorded.
  EXPECT_EQ(EngineOsError, 112);
  EngineFileClose(full);
}

TEST(EngineFileOps, RenameAndCopyRefuseAnExistingTarget) {
  TempDir dir;
  ResetEngineStatus();
  ASSERT_TRUE(writeFileBytes(dir.file("A.DAT"), "aaa"));
  ASSERT_TRUE(writeFileBytes(dir.file("b.dat"), "bbb"));
  TEngineFile a;
  EngineFileSetName(a, dir.file("A.DAT"));
  // B.DAT collides with b.dat although the spelling differs. A plain case-sensitive rename would
  // succeed and leave two files that differ only in case.
  EXPECT_FALSE(EngineFileRename(a, dir.file("B.DAT")));
  EXPECT_EQ(EngineError, kErrAccessDenied);
  EXPECT_EQ(EngineOsOperation, OsOp::kRename);
  EXPECT_EQ(readFileBytes(dir.file("b.dat")), "bbb");

  ResetEngineStatus();
  EXPECT_FALSE(EngineFileCopy(dir.file("A.DAT"), dir.file("B.DAT"), false));
  // A refused copy reports a short write, unlike the refused rename above, which reports access
  // denied.
  EXPECT_EQ(EngineError, kErrShortWrite);
  EXPECT_EQ(readFileBytes(dir.file("b.dat")), "bbb");

  ResetEngineStatus();
  // With the last argument true the source is removed after the copy, so this acts as a move.
  EXPECT_TRUE(EngineFileCopy(dir.file("a.dat"), dir.file("C.DAT"), true));
  EXPECT_EQ(readFileBytes(dir.file("C.DAT")), "aaa");
  EXPECT_FALSE(quivel::test::fileExists(dir.file("A.DAT")));

  EngineFileSetName(a, dir.file("C.DAT"));
  EXPECT_TRUE(EngineFileRename(a, dir.file("D.DAT")));
  // A successful rename also updates the name in the structure, so later calls through it reach
  // the new file.
  EXPECT_EQ(a.name, dir.file("D.DAT"));
  EXPECT_EQ(readFileBytes(dir.file("D.DAT")), "aaa");

  EXPECT_TRUE(EngineFileDelete(dir.file("d.DAT")));
  EXPECT_FALSE(EngineFileDelete(dir.file("D.DAT")));
  EXPECT_EQ(EngineError, kErrFileNotFound);
  EXPECT_TRUE(EngineOk == false);
}

TEST(EngineFileOps, ExclusiveOpenRefusesASecondOpen) {
  TempDir dir;
  ResetEngineStatus();
  ASSERT_TRUE(writeFileBytes(dir.file("X.DAT"), "xyz"));
  TEngineFile first, second;
  EngineFileSetName(first, dir.file("X.DAT"));
  // The other spelling shows that exclusivity belongs to the file found on disk, not to the text
  // of the name.
  EngineFileSetName(second, dir.file("x.dat"));
  ASSERT_TRUE(EngineFileOpen(first, true, false));
  EXPECT_FALSE(EngineFileOpen(second, true, false));
  EXPECT_EQ(EngineError, kErrAccessDenied);
  EXPECT_EQ(EngineOsError, 32);
  // Windows does not delete a file that is open without sharing; neither do we.
  ResetEngineStatus();
  EXPECT_FALSE(EngineFileDelete(dir.file("X.DAT")));
  EXPECT_EQ(EngineError, kErrAccessDenied);
  EXPECT_TRUE(EngineFileClose(first));
  ResetEngineStatus();
  EXPECT_TRUE(EngineFileOpen(second, false, true));
  EngineFileClose(second);
}

TEST(EngineFileOps, OverlongNameNeverOpens) {
  ResetEngineStatus();
  TEngineFile f;
  // A made-up handle, to show that setting a name resets it to -1.
  f.handle = 5;
  EngineFileSetName(f, std::string(2100, 'a'));
  EXPECT_EQ(f.handle, -1);
  // The 2100 characters are cut to the limit, and the name is then refused by open and create, so
  // a cut name can't reach some other file.
  EXPECT_EQ(f.name.size(), kEngineFileNameMax);
  EXPECT_FALSE(EngineFileOpen(f, true, false));
  EXPECT_EQ(EngineError, kErrAccessDenied);
  EXPECT_FALSE(EngineFileCreate(f));
}

TEST(EngineAllocation, NothingForSizesZeroOrBelow) {
  EXPECT_EQ(EngineAllocate(0), nullptr);
  EXPECT_EQ(EngineAllocate(-5), nullptr);
  auto p = EngineAllocate(16);
  ASSERT_NE(p, nullptr);
  // The block comes zero-filled; index 15 is the last of the 16 bytes.
  EXPECT_EQ(p[15], 0);
}

TEST(FileNames, ListsAndExtensions) {
  const struct {
    const char *list, *data, *index, *journal, *third;
  } cases[] = {
      {"KEVA1002", "KEVA1002.DAT", "KEVA1002.IX", "KEVA1002.DIA", ""},
      {"/data/KEVA1002", "/data/KEVA1002.DAT", "/data/KEVA1002.IX", "/data/KEVA1002.DIA", ""},
      {"LOG.OLD;IDX", "LOG.DAT", "IDX.IX", "LOG.DIA", ""},
      {"a.b/LOG;IDX.X;NEW", "a.b/LOG.DAT", "IDX.IX", "a.b/LOG.DIA", "NEW"},
      {"LOG;", "LOG.DAT", "LOG.IX", "LOG.DIA", ""},
  };
  for (const auto &c : cases) {
    // The NameList wrapper selects splitting at ";". The first entry gives the data and journal
    // names, the second the index name, and an empty or absent second entry falls back to the
    // first, as "LOG;" shows. The third is passed on without an extension.
    const TFileBlockNames n = FileBlockNames(NameList(c.list));
    EXPECT_EQ(n.data, c.data) << c.list;
    EXPECT_EQ(n.index, c.index) << c.list;
    EXPECT_EQ(n.journal, c.journal) << c.list;
    EXPECT_EQ(n.third, c.third) << c.list;
  }
  std::string first, rest;
  // Without a separator both halves receive the whole name; with several, only the first ";"
  // splits.
  SplitNameList("ONE", first, rest);
  EXPECT_EQ(first, "ONE");
  EXPECT_EQ(rest, "ONE");
  SplitNameList("ONE;TWO;THREE", first, rest);
  EXPECT_EQ(first, "ONE");
  EXPECT_EQ(rest, "TWO;THREE");
  EXPECT_TRUE(HasExtension("x/a.b"));
  // A dot in a folder name is no extension, so ForceExtension appends to "x.y/a" instead of
  // cutting it at the folder.
  EXPECT_FALSE(HasExtension("x.y/a"));
  EXPECT_EQ(ForceExtension("x.y/a", "IX"), "x.y/a.IX");
  EXPECT_EQ(ForceExtension("a.b.c", "SAV"), "a.b.SAV");
}

// A path names its pair as it stands: a ";" or a "\\" in a folder's or file's name, blanks and
// quotes are characters of the name, not a name list nor a separator.
TEST(FileNames, APathStandsAsItIsWhateverItHolds) {
  const struct {
    const char *path, *data, *index, *journal;
  } cases[] = {
      {"/t/a;b/home/Quivel 4/KEVASETP", "/t/a;b/home/Quivel 4/KEVASETP.DAT",
       "/t/a;b/home/Quivel 4/KEVASETP.IX", "/t/a;b/home/Quivel 4/KEVASETP.DIA"},
      {"/t/c\\d/KEVASETP", "/t/c\\d/KEVASETP.DAT", "/t/c\\d/KEVASETP.IX", "/t/c\\d/KEVASETP.DIA"},
      {"/t/\"q\" ';x\\y/LB;1.DAT", "/t/\"q\" ';x\\y/LB;1.DAT", "/t/\"q\" ';x\\y/LB;1.IX",
       "/t/\"q\" ';x\\y/LB;1.DIA"},
      {"LOG;", "LOG;.DAT", "LOG;.IX", "LOG;.DIA"},
  };
  for (const auto &c : cases) {
    // A plain string selects the path form, where "LOG;" yields "LOG;.DAT" and not "LOG.DAT". Only
    // a real extension is replaced: "LB;1.DAT" gives "LB;1.IX".
    const TFileBlockNames n = FileBlockNames(std::string(c.path));
    EXPECT_EQ(n.data, c.data) << c.path;
    EXPECT_EQ(n.index, c.index) << c.path;
    EXPECT_EQ(n.journal, c.journal) << c.path;
    EXPECT_EQ(n.third, "") << c.path;
  }
}

} // namespace
} // namespace quivel::recordstore
