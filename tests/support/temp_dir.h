#pragma once

#include <string>

namespace quivel::test {

// A fresh directory under the system's temporary folder, removed with everything in it when
// the object goes. Tests run in parallel, so each one works in a directory of its own.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // The directory, without a trailing separator.
  const std::string &path() const { return path_; }
  // path() + "/" + name.
  std::string file(const std::string &name) const;

private:
  std::string path_;
};

// Reads a whole file; an empty string when it cannot be read.
std::string readFileBytes(const std::string &path);
// Writes a whole file, replacing it; false on failure.
bool writeFileBytes(const std::string &path, const std::string &bytes);
bool fileExists(const std::string &path);

// Where tests put pictures and other output for a person to look at (created on demand).
std::string testOutputDir();

} // namespace quivel::test
