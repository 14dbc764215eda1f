#pragma once

// The data directory a benchmark works in, as the program has it after its start: the record
// store started in a folder of the benchmark's own, the logbook keys and field table set, and the
// label being worked on emptied in the open label file.

#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace quivel::bench {

// A new folder "quivel-bench-<name>-<pid>" in the temporary folder, made the program's, data
// and temporary directory of a started record store. The process ends where the store cannot
// start: a benchmark without its files measures nothing.
inline std::filesystem::path StarteDatenverwaltung(const std::string &name) {
  namespace rs = quivel::recordstore;
  namespace lb = quivel::logbook;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quivel-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string d = dir.string() + "/";
  rs::ifdGlobals().reset();
  rs::ProgrammPfad = d;
  rs::DatenPfad = d;
  rs::GefundenerDatenPfad = d;
  rs::TempPfad = d + "temp/";
  if (!rs::StartDateiverwaltung())
    std::abort();
  lb::catalogueHooks().reset();
  lb::InstallLogbuchKeys();
  lb::FillFeldDefTable(0);
  return dir;
}

// The label file opened and the current label emptied as label `name` of group "BENCH"; the
// caller fills it in and stores it.
inline void NeuesBenchLabel(const char *name) {
  namespace lb = quivel::logbook;
  if (!lb::OpenQVLABELS())
    std::abort();
  std::memset(static_cast<void *>(lb::AktLabel), 0, sizeof(lb::TLabelRec));
  lb::AktLabel->Gruppe = "BENCH";
  lb::AktLabel->Name = name;
}

// Column c (1-based) of the current label's logbook: its name and width.
inline void Spalte(int c, const char *name, uint8_t width) {
  quivel::logbook::TSpaltenDefRec &s = quivel::logbook::AktLabel->Logbuch.Spalten[c - 1];
  s.Name = name;
  s.Breite = width;
}

} // namespace quivel::bench
