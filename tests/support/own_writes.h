#pragma once

// What this process itself writes below some folders. The test programs define the C library's
// calls that create, open for writing, rename, link or remove a file by its name (open, fopen,
// rename, mkdir, unlink and their relatives); the dynamic linker finds a program's own
// definitions before the library's, so every such call of the tests, of Qt and of the C++
// library passes through here before it goes on to the library. Files that other processes
// write in the same folders are never seen: the user's program open beside a test run saves its
// settings without a test being blamed.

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

} // namespace quivel::test
