#pragma once

// Where a started program lives in the tests: the data/ folder of the source tree its seed is
// written from, and a fresh home that HOME and the XDG folders point at.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quivel::shell::testing {

// The data/ folder of the source tree.
inline std::string SourceDataDir() {
  std::string root = QUIVEL_FIXTURES; // <source>/tests/fixtures, which need not exist
  root = root.substr(0, root.rfind("/tests/fixtures"));
  return root + "/data";
}

// Makes "<root>/home" with its Documents folder and points HOME and the XDG folders at it;
// returns it.
inline std::string MakeHome(const std::string &root) {
  const std::string home = root + "/home";
  std::filesystem::create_directories(home + "/Documents");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  return home;
}

} // namespace quivel::shell::testing
