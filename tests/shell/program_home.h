#pragma once

// Where a started program lives in the tests: the data/ folder of the source tree its seed is
// written from, the seed beside the program, and a fresh home that HOME and the XDG folders point
// at.

#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "shell/seed.h"
#include "support/build_paths.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quivel::shell::testing {

// The data/ folder of the source tree.
inline std::string SourceDataDir() {
  return std::string(quivel::test::SourceRoot()) + "/data";
}

// Writes the seed of a data directory from the source tree's data/ folder into `ziel`, as
// SchreibeSeed does, and leaves the record store's paths as that leaves them. The seed is the same
// for every test, and writing it runs the sanitized record store over every shipped list and
// design: it is written once per test program, into a folder of the process's own, and copied
// from there. False with a reason in fehler when it could not be written or copied.
inline bool SchreibeSeedKopie(const std::string &ziel, std::string &fehler) {
  static const test::TempDir vorrat;
  static const std::string vorratFehler = [] {
    // The folder is the writer's own whichever test writes it first.
    auto &eigene = recordstore::ifdHooks().isOwnFile;
    const auto gemerkt = eigene;
    eigene = recordstore::IsInProgramDirectories;
    std::string f;
    const bool ok = SchreibeSeed(SourceDataDir(), vorrat.file("seed"), f);
    eigene = gemerkt;
    return ok ? std::string() : "seed: " + f;
  }();
  if (!vorratFehler.empty()) {
    fehler = vorratFehler;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(ziel, ec);
  if (!ec)
    std::filesystem::copy(vorrat.file("seed"), ziel, std::filesystem::copy_options::recursive, ec);
  if (ec) {
    fehler = ziel + ": " + ec.message();
    return false;
  }
  std::string out = ziel;
  if (out.back() != '/')
    out += '/';
  recordstore::ProgrammPfad = out;
  recordstore::GefundenerDatenPfad = out;
  recordstore::DatenPfad = out;
  recordstore::TempPfad = out + "temp/";
  return true;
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
