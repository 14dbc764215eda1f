#pragma once

// What this process itself writes below some folders. The test programs define the C library's
// calls that create, open for writing, rename, link or remove a file by its name (open, fopen,
// rename, mkdir, unlink and their relatives); the dynamic linker finds a program's own
// definitions before the library's, so every such call of the tests, of Qt and of the C++
// library passes through here before it goes on to the library. Files that other processes
// write in the same folders are never seen: the user's program open beside a test run saves its
// settings without a test being blamed. A file or folder forced to the disk (fsync, fdatasync)
// is answered as the system answers, without the wait for the disk, which no test can tell from
// the page cache (own_writes.cpp).

#include <string>
#include <vector>

namespace quivel::test {

class OwnWrites {
public:
  // From now on notes every path this process writes whose name at the top of one of `folders`
  // contains "quivel" (in any case), as the real folders hold the program's files, unless it
  // lies below `except` (the temporary home, which may itself lie in such a folder). The folders
  // are taken as given and as the system resolves their links.
  OwnWrites(const std::vector<std::string> &folders, const std::string &except);
  ~OwnWrites();
  OwnWrites(const OwnWrites &) = delete;
  OwnWrites &operator=(const OwnWrites &) = delete;

  // The paths noted since the last call (absolute, in the order written, each once).
  std::vector<std::string> take();

private:
  int slot_;
};

// File calls of this process made to answer as a file system or a file of a kind answers, for
// the tests of the program's roads there. The seam is in the test process, not in the program:
// the program's own calls run unchanged, and only the answer of the system differs.
namespace filecalls {

// While true, an open with O_TMPFILE fails with EOPNOTSUPP, as on NFS and SMB shares and on FAT
// and exFAT file systems.
void RefuseTmpFile(bool refuse);

// While set (not empty), an open of exactly this path fails with EACCES, as for a file this user
// may not read (the tests run as root too, whom the file's mode does not stop).
void DenyOpenOf(const std::string &path);

// Called after each open that may create a file by its name (O_CREAT), each link, rename and
// unlink of a name, and each fsync, with the call ("open", "link", "rename", "unlink", "fsync"),
// the path (a link's or a rename's new name, the file forced to the disk) and the call's result;
// nullptr for none. It runs inside the call: a test
// raises SIGKILL there, or stops, and does nothing that allocates.
using Observer = void (*)(const char *call, const char *path, int result);
void ObserveFileCalls(Observer observer);

} // namespace filecalls

} // namespace quivel::test
