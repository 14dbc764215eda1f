#pragma once

// Every test program runs in a home of its own: HOME and the XDG folders (settings, data,
// cache, state and the machine-wide settings) point into a fresh temporary folder before
// anything reads them, and back there at the start of every test, whatever the test before set.
// What the test process itself writes into quivel's files of the real folders is noted
// (own_writes.h): a test that writes into the settings or data of whoever runs it fails the
// program, while other programs of the same user (the program itself, open beside the run) may
// write there as they like.

#include "own_writes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quivel::test {

// What a folder holds of quivel: every file or folder whose name at the top of one of the
// folders contains "quivel" (in any case), and everything below it, with its size and time of
// last change. Folders that do not exist hold nothing.
using QuivelFiles = std::map<std::string, std::pair<uintmax_t, int64_t>>;
QuivelFiles QuivelFilesIn(const std::vector<std::string> &folders);

// The folders of the current environment where the program keeps its settings and data: the
// XDG settings, data, cache and state folders (with their defaults below HOME), HOME's
// Documents folder and the first machine-wide settings folder.
std::vector<std::string> SettingsFolders();

// Points HOME and the XDG folders at a temporary home and registers the check of the real ones
// with GoogleTest. Called by the test programs' main() first, before QApplication.
void UseTemporaryHome();

// The check of the real folders that UseTemporaryHome registers: at the start of every test the
// temporary home's variables are set again; at its end the quivel files that this process wrote
// below `real` since (outside `temporary`, the temporary home) name the test.
class RealHomeWatch : public ::testing::EmptyTestEventListener {
public:
  RealHomeWatch(std::vector<std::string> real, std::string temporary);

  void OnTestStart(const ::testing::TestInfo &) override;
  void OnTestEnd(const ::testing::TestInfo &info) override;

  // Before the first test (of every repetition): the temporary home with its documents folder.
  void begin();
  // After the last test: a failure for every test that wrote, then the temporary home goes.
  void finish();

  // The tests that wrote since the last finish(), each as "Suite.Test: path ...".
  const std::vector<std::string> &writers() const { return writers_; }

private:
  std::string temporary_;
  OwnWrites writes_;
  std::vector<std::string> writers_;
};

} // namespace quivel::test
