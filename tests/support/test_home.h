#pragma once

// Every test program runs in a home of its own: HOME and the XDG folders (settings, data,
// cache, state and the machine-wide settings) point into a fresh temporary folder before
// anything reads them, and back there at the start of every test, whatever the test before set.
// The quivel files of the real folders are compared before and after each test: a test that
// writes into the settings or data of whoever runs it fails the program.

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

} // namespace quivel::test
