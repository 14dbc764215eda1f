#include "platform/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quivel::platform {
namespace {

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::TempDir;
using quivel::test::writeFileBytes;

TEST(PlatformFiles, ErrnoMapsToWindowsSystemErrors) {
  TempDir dir;
  const struct {
    int err;
    int32_t win;
  } cases[] = {
      {0, 0},           {ENOTDIR, 3},  {EMFILE, 4},       {ENFILE, 4},
      {EACCES, 5},      {EPERM, 5},    {EROFS, 5},        {EBADF, 6},
      {ENOMEM, 8},      {EINVAL, 12},  {EWOULDBLOCK, 32}, {EEXIST, 80},
      {ENOSPC, 112},    {EDQUOT, 112}, {EFBIG, 112},      {ENAMETOOLONG, 206},
      {ECONNRESET, 31},
  };
  for (const auto &c : cases)
    EXPECT_EQ(winErrorFromErrno(c.err), c.win) << c.err;
  // A missing file in an existing directory, and a missing directory.
  EXPECT_EQ(winErrorFromErrno(ENOENT, dir.file("X.DAT")), 2);
  EXPECT_EQ(winErrorFromErrno(ENOENT, dir.file("sub/X.DAT")), 3);
}

TEST(PlatformFiles, ExistingNamesAreFoundWhateverTheirCase) {
  TempDir dir;
  ASSERT_TRUE(writeFileBytes(dir.file("Keva1004.Dat"), "a"));
  EXPECT_EQ(findExistingName(dir.file("KEVA1004.DAT")), dir.file("Keva1004.Dat"));
  EXPECT_EQ(findExistingName(dir.file("Keva1004.Dat")), dir.file("Keva1004.Dat"));
  EXPECT_EQ(findExistingName(dir.file("KEVA1005.DAT")), dir.file("KEVA1005.DAT"));
  // Only ASCII letters fold: "Ä" and "ä" are different names.
  ASSERT_TRUE(writeFileBytes(dir.file("\xC4.DAT"), "b"));
  EXPECT_EQ(findExistingName(dir.file("\xE4.DAT")), dir.file("\xE4.DAT"));
  // With several candidates the first in byte order wins, every time.
  ASSERT_TRUE(writeFileBytes(dir.file("log.dat"), "1"));
  ASSERT_TRUE(writeFileBytes(dir.file("LOG.dat"), "2"));
  EXPECT_EQ(findExistingName(dir.file("Log.DAT")), dir.file("LOG.dat"));
  EXPECT_EQ(::quivel::platform::fileExists(dir.file("kEvA1004.dAt")), 0);
  EXPECT_EQ(::quivel::platform::fileExists(dir.file("nothing")), 2);
}

TEST(PlatformFiles, LocksAreExclusiveWithinTheProcess) {
  TempDir dir;
  ASSERT_TRUE(writeFileBytes(dir.file("A.DAT"), "content"));
  int first = -1, second = -1;
  ASSERT_EQ(openExisting(dir.file("A.DAT"), false, Sharing::Exclusive, &first), 0);
  EXPECT_EQ(openExisting(dir.file("a.dat"), true, Sharing::Exclusive, &second), 32);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(openExisting(dir.file("A.DAT"), true, Sharing::Shared, &second), 32);
  // A create does not empty a file that is open elsewhere, nor does a delete remove it.
  EXPECT_EQ(createAlways(dir.file("A.DAT"), &second), 32);
  EXPECT_EQ(deleteFile(dir.file("A.DAT")), 32);
  EXPECT_EQ(renameNoReplace(dir.file("A.DAT"), dir.file("B.DAT")), 32);
  EXPECT_EQ(readFileBytes(dir.file("A.DAT")), "content");
  EXPECT_EQ(closeFile(first), 0);

  int s1 = -1, s2 = -1;
  ASSERT_EQ(openExisting(dir.file("A.DAT"), true, Sharing::Shared, &s1), 0);
  EXPECT_EQ(openExisting(dir.file("A.DAT"), true, Sharing::Shared, &s2), 0);
  EXPECT_EQ(openExisting(dir.file("A.DAT"), true, Sharing::Exclusive, &first), 32);
  closeFile(s1);
  closeFile(s2);
  EXPECT_EQ(closeFile(-1), 6);
  int fd = -1;
  EXPECT_EQ(openExisting(dir.path(), true, Sharing::Exclusive, &fd), 5);
}

TEST(PlatformFiles, RenameAndCopyNeverReplace) {
  TempDir dir;
  ASSERT_TRUE(writeFileBytes(dir.file("A.DAT"), "aaa"));
  ASSERT_TRUE(writeFileBytes(dir.file("b.dat"), "bbb"));
  EXPECT_EQ(renameNoReplace(dir.file("A.DAT"), dir.file("b.dat")), 80);
  EXPECT_EQ(renameNoReplace(dir.file("A.DAT"), dir.file("B.DAT")), 80);
  EXPECT_EQ(copyNoReplace(dir.file("A.DAT"), dir.file("B.DAT")), 80);
  EXPECT_EQ(readFileBytes(dir.file("b.dat")), "bbb");
  EXPECT_EQ(copyNoReplace(dir.file("none"), dir.file("C.DAT")), 2);
  EXPECT_FALSE(fileExists(dir.file("C.DAT")));
  EXPECT_EQ(copyNoReplace(dir.file("a.dat"), dir.file("nodir/C.DAT")), 3);

  // A file may be renamed to another case of its own name.
  EXPECT_EQ(renameNoReplace(dir.file("a.dat"), dir.file("a.dat")), 0);
  EXPECT_EQ(readFileBytes(dir.file("a.dat")), "aaa");
  EXPECT_EQ(renameNoReplace(dir.file("a.dat"), dir.file("C.DAT")), 0);
  EXPECT_EQ(readFileBytes(dir.file("C.DAT")), "aaa");
  EXPECT_EQ(renameNoReplace(dir.file("A.DAT"), dir.file("D.DAT")), 2);
  EXPECT_EQ(copyNoReplace(dir.file("c.dat"), dir.file("D.DAT")), 0);
  EXPECT_EQ(readFileBytes(dir.file("D.DAT")), "aaa");
  EXPECT_EQ(deleteFile(dir.file("d.dat")), 0);
  EXPECT_EQ(deleteFile(dir.file("d.dat")), 2);
  EXPECT_EQ(deleteFile(dir.file("nodir/d.dat")), 3);
  EXPECT_EQ(deleteFile(dir.path()), 5);
}

TEST(PlatformFiles, ReadsAndWritesAtPositions) {
  TempDir dir;
  int fd = -1;
  ASSERT_EQ(createAlways(dir.file("N.DAT"), &fd), 0);
  size_t done = 0;
  EXPECT_EQ(writeAt(fd, 4, "abc", 3, &done), 0);
  EXPECT_EQ(done, 3u);
  int64_t size = 0;
  EXPECT_EQ(fileSize(fd, &size), 0);
  EXPECT_EQ(size, 7);
  char buffer[10] = {};
  EXPECT_EQ(readAt(fd, 2, buffer, 10, &done), 0);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(std::string(buffer, 5), std::string("\0\0abc", 5));
  EXPECT_EQ(readAt(fd, -1, buffer, 1, &done), 12);
  EXPECT_EQ(truncateAt(fd, 5), 0);
  EXPECT_EQ(flushFile(fd), 0);
  EXPECT_EQ(closeFile(fd), 0);
  EXPECT_EQ(readFileBytes(dir.file("N.DAT")), std::string("\0\0\0\0a", 5));
  EXPECT_EQ(readAt(fd, 0, buffer, 1, &done), 6);
  EXPECT_EQ(writeAt(-1, 0, buffer, 1, &done), 6);
}

// Whole files: written and read back byte for byte (past the 64 KiB a read takes at once), also
// while another open holds the file locked; a write that cannot be made leaves nothing, and a
// FIFO under a file's name does not block the read.
TEST(PlatformFiles, WholeFilesAreWrittenAndReadBackAsTheyStand) {
  TempDir dir;
  std::string bytes(70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  EXPECT_EQ(writeWholeFile(dir.file("W.DAT"), bytes, true), 0);
  int fd = -1;
  ASSERT_EQ(openExisting(dir.file("W.DAT"), false, Sharing::Exclusive, &fd), 0);
  EXPECT_EQ(readWholeFile(dir.file("W.DAT")), bytes);
  EXPECT_EQ(closeFile(fd), 0);
  EXPECT_EQ(writeWholeFile(dir.file("W.DAT"), "kurz", false), 0);
  EXPECT_EQ(readWholeFile(dir.file("W.DAT")), "kurz");
  EXPECT_EQ(writeWholeFile(dir.file("W.DAT"), "", true), 0);
  EXPECT_EQ(readWholeFile(dir.file("W.DAT")), "");

  EXPECT_EQ(writeWholeFile(dir.file("nodir/W.DAT"), "x", true), 3);
  EXPECT_EQ(readWholeFile(dir.file("fehlt.dat")), std::nullopt);
  ASSERT_EQ(::mkfifo(dir.file("F.DAT").c_str(), 0600), 0);
  EXPECT_EQ(readWholeFile(dir.file("F.DAT")), std::nullopt);
}

} // namespace
// A new file is made only under a name no entry of its folder takes in any case, whatever the
// entry is (a file, an empty one, a folder, a link to a file, a link to nothing): each stays as it
// was and nothing is written through a link. Under a free name the file holds the bytes whole.
TEST(PlatformFiles, NewFilesAreMadeOnlyUnderFreeNames) {
  TempDir dir;
  ASSERT_TRUE(writeFileBytes(dir.file("ziel.txt"), "Notiz"));
  ASSERT_TRUE(writeFileBytes(dir.file("DATEI.ALT"), "eigen"));
  ASSERT_TRUE(writeFileBytes(dir.file("leer.alt"), ""));
  ASSERT_EQ(::mkdir(dir.file("ORDNER.ALT").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.file("ziel.txt").c_str(), dir.file("LINK.ALT").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("nichtda.txt").c_str(), dir.file("LEERE.ALT").c_str()), 0);
  for (const char *name : {"DATEI.ALT", "datei.alt", "LEER.ALT", "ordner.alt", "LINK.ALT",
                           "link.alt", "LEERE.ALT", "leere.alt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(nameTaken(dir.file(name)));
    EXPECT_EQ(createNewFile(dir.file(name), "neu"), 80);
  }
  EXPECT_EQ(readFileBytes(dir.file("DATEI.ALT")), "eigen");
  EXPECT_EQ(readFileBytes(dir.file("leer.alt")), "");
  EXPECT_EQ(readFileBytes(dir.file("ziel.txt")), "Notiz");
  EXPECT_FALSE(quivel::test::fileExists(dir.file("nichtda.txt")));
  EXPECT_FALSE(isPlainFile(dir.file("LINK.ALT")));
  EXPECT_FALSE(isPlainFile(dir.file("ORDNER.ALT")));
  EXPECT_TRUE(isPlainFile(dir.file("DATEI.ALT")));

  std::string bytes(70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 3);
  EXPECT_FALSE(nameTaken(dir.file("FREI.ALT")));
  EXPECT_EQ(createNewFile(dir.file("FREI.ALT"), bytes), 0);
  EXPECT_EQ(readFileBytes(dir.file("FREI.ALT")), bytes);
  EXPECT_EQ(syncFile(dir.file("FREI.ALT")), 0);
  EXPECT_EQ(createNewFile(dir.file("nodir/FREI.ALT"), bytes), 3);
}

} // namespace quivel::platform
