#pragma once

// A stand-in for the desktop's opener, xdg-open, first on PATH while it lives: with a browser
// it writes each address it is given as a line into its log and succeeds; without one it ends
// as xdg-open does where no browser is installed ("no method available", exit code 3). The
// program's own opener runs it, so the whole road from a click to the desktop is tested.

#include "platform/gui/desktopopen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quivel::shell::testing {

class StandInOpener {
public:
  // The opener and its log live in dir, which is made.
  explicit StandInOpener(const std::string &dir) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::string script = dir_ + "/xdg-open";
    EXPECT_TRUE(test::writeFileBytes(script, "#!/bin/sh\n"
                                             "if [ -e \"" +
                                                 dir_ +
                                                 "/no-browser\" ]; then\n"
                                                 "  echo 'xdg-open: no method available' >&2\n"
                                                 "  exit 3\n"
                                                 "fi\n"
                                                 "printf '%s\\n' \"$1\" >> \"" +
                                                 dir_ + "/opened\"\n"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char *path = std::getenv("PATH");
    path_ = path != nullptr ? path : "";
    setenv("PATH", (dir_ + ":" + path_).c_str(), 1);
  }
  ~StandInOpener() {
    platform::WaitForDesktopOpeners();
    setenv("PATH", path_.c_str(), 1);
  }
  StandInOpener(const StandInOpener &) = delete;
  StandInOpener &operator=(const StandInOpener &) = delete;

  void setBrowser(bool browser) {
    if (browser)
      std::filesystem::remove(dir_ + "/no-browser");
    else
      EXPECT_TRUE(test::writeFileBytes(dir_ + "/no-browser", ""));
  }

  // Waits until every opener the program started has ended and its failure was told; then the
  // addresses handed over since the last call, in order.
  std::vector<std::string> opened() {
    platform::WaitForDesktopOpeners();
    std::vector<std::string> lines;
    std::istringstream in(test::readFileBytes(dir_ + "/opened"));
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    std::filesystem::remove(dir_ + "/opened");
    return lines;
  }

private:
  std::string dir_;
  std::string path_;
};

} // namespace quivel::shell::testing
