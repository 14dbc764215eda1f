#pragma once

// A started record store in a temporary data directory, a fake printer list, a modal hook that
// answers every window with its first result and counts them, and the shell's program-wide
// values back at their start values.

#include "controls/lookhelpers.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/records.h"
#include "platform/gui/dialoghooks.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shell/setup.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quivel::shell::testing {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// The data/ folder of the source tree.
inline std::string SourceDataDir() {
  std::string root = QUIVEL_FIXTURES; // <source>/tests/fixtures, which need not exist
  root = root.substr(0, root.rfind("/tests/fixtures"));
  return root + "/data";
}

// The fake printers: a list and a selected index.
struct FakePrinters {
  std::vector<std::string> names;
  int selected = -1;

  void install() {
    printerHooks().names = [this] { return names; };
    printerHooks().index = [this] { return selected; };
    printerHooks().setIndex = [this](int i) { selected = i; };
  }
};

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    rs::ifdGlobals().reset();
    lb::ResetDatenverzeichnisCaches();
    ResetSetupValues();
    text::LanguageSwitch = 1;
    rs::ifdHooks().exitProgram = [this](int code) { exitCodes.push_back(code); };
    rs::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    rs::ifdHooks().showHinweis = [this](const std::string &t) { messages.push_back(t); };
    rs::ifdHooks().isOwnFile = [this](const std::string &fullName) {
      return fullName.rfind(tmp.path(), 0) == 0;
    };
    platform::guiHooks().modal = [this](QDialog &window) {
      modalWindows.push_back(window.metaObject()->className());
      return 1;
    };
    printers.install();
  }

  void TearDown() override {
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, 0);
    if (started)
      rs::StopDateiverwaltung();
    rs::ifdGlobals().reset();
    lb::catalogueHooks().reset();
    platform::guiHooks().reset();
    platform::hooks().reset();
    printerHooks().reset();
    controls::FensterFarbe = 0x02F7D2C0;
  }

  // Starts the record store on dir (created).
  void startIn(const std::string &dir) {
    std::string d = dir;
    if (d.back() != '/')
      d += '/';
    std::filesystem::create_directories(d);
    rs::ProgrammPfad = d;
    rs::GefundenerDatenPfad = d;
    rs::DatenPfad = d;
    rs::TempPfad = d + "temp/";
    ASSERT_TRUE(rs::StartDateiverwaltung());
    started = true;
  }

  // Adds a label of that group and name to the open label file.
  void addLabel(const std::string &gruppe, const std::string &name) {
    ASSERT_TRUE(lb::Dateien.QVLABELS.isOpen());
    lb::Dateien.QVLABELS.F->ClearRecord();
    lb::AktLabel->Gruppe = gruppe;
    lb::AktLabel->Name = name;
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // Replaces the one settings record (adding it when missing) by rec, keeping its number.
  void storeSetup(const lb::TSetupRec &rec) {
    ASSERT_TRUE(lb::OpenKEVASETP());
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass != 0) {
      e.F->ClearRecord();
      e.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    std::memcpy(e.Buf + 8, reinterpret_cast<const uint8_t *>(&rec) + 8, sizeof rec - 8);
    e.F->PutRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::CloseKEVASETP();
  }

  // The stored settings record as bytes, and how many records the file holds.
  std::string storedSetup(int32_t *count = nullptr) {
    if (!lb::OpenKEVASETP())
      return {};
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    if (count != nullptr)
      *count = e.F->RecordCount();
    e.F->FirstRecord(1);
    std::string bytes = rs::IfdErrorClass == 0
                            ? std::string(reinterpret_cast<const char *>(e.Buf), 2296)
                            : std::string();
    lb::CloseKEVASETP();
    return bytes;
  }

  test::TempDir tmp;
  bool started = false;
  FakePrinters printers;
  std::vector<int> exitCodes;
  std::vector<std::string> messages;
  std::vector<std::string> modalWindows;
};

} // namespace quivel::shell::testing
