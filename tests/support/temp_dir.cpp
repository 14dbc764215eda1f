/*
 * Backs test fixtures with throwaway directories and whole-file byte helpers. A TempDir owns its
 * directory from constructor to destructor. The helpers report trouble by return value; only
 * creating the directory throws.
 */
#include "temp_dir.h"

#include "support/build_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace quivel::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in this buffer, so afterwards pattern holds the real
  // name.
  std::string pattern = (std::filesystem::temp_directory_path() / "quivel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string &name) const {
  return path_ + "/" + name;
}

std::string readFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  // In blocks: a character-wise read of the large pairs and dumps costs the damage tables more
  // than the program's own work in the debug build.
  std::string bytes;
  char block[1 << 16];
  // A short last block fails the read but still has a gcount: 70000 bytes arrive as 65536, then
  // 4464.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<size_t>(in.gcount()));
  return bytes;
}

bool writeFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool fileExists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string testOutputDir() {
  std::string dir = TestOutputRoot();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

} // namespace quivel::test
