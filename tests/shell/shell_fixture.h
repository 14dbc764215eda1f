#pragma once

// The shell's test environment (support/shell_env.h) with a record store a test starts in a
// directory of its choice, a fake printer list and a modal hook that answers every window with
// its first result and counts them; and the program on a fresh home (ProgramHomeTest).

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/records.h"
#include "platform/gui/dialoghooks.h"
#include "platform/hooks.h"
#include "program_home.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/setup.h"
#include "shell/startfenster.h"
#include "support/shell_env.h"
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

// Adds a label of that group and name to the open label file.
inline void addLabel(const std::string &gruppe, const std::string &name) {
  ASSERT_TRUE(lb::Dateien.QVLABELS.isOpen());
  lb::Dateien.QVLABELS.F->ClearRecord();
  lb::AktLabel->Gruppe = gruppe;
  lb::AktLabel->Name = name;
  lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  lb::Dateien.QVLABELS.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
}

// Replaces the one settings record (adding it when missing) by rec, keeping its number.
inline void storeSetup(const lb::TSetupRec &rec) {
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
inline std::string storedSetup(int32_t *count = nullptr) {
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

// Env is the test environment of the test's folder (shell_env.h and those above it).
template <class Env = test::ShellEnv> class ShellFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The shell's parts run on the process as main() finds it; each test starts what it needs.
    env.asBeforeMain();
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

  // The files close and the record store stops while the catalogue's objects still live; the
  // environment resets the rest.
  void TearDown() override {
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, 0);
    if (started)
      rs::StopDateiverwaltung();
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

  // First: everything below goes before the environment resets the program-wide state.
  Env env;
  // The environment's temporary directory (path() and file(name)).
  const Env &tmp = env;
  bool started = false;
  FakePrinters printers;
  std::vector<int> exitCodes;
  std::vector<std::string> messages;
  std::vector<std::string> modalWindows;
};

using ShellTest = ShellFixture<>;

// The program on a fresh home, as the main window starts it: HOME and the XDG folders in the
// temporary directory, the documents folder there and no other folder chosen, the seed of the
// data directory written into "seed/", the program's hooks installed and the record store's
// end of the program and its errors recorded. With testClock (the default) the clock moves
// only when the program sleeps, so that waits like the start window's take no time. A derived
// fixture closes its main window before TearDown.
template <class Env = test::ShellEnv> class ProgramHomeFixture : public ShellFixture<Env> {
protected:
  using ShellFixture<Env>::env;
  using ShellFixture<Env>::tmp;

  void SetUp() override {
    ShellFixture<Env>::SetUp();
    home = MakeHome(homeParent.empty() ? tmp.path() : homeParent);
    // The temporary home's documents folder, not the desktop's; no one answers a folder dialog.
    controls::dialogHooks().documentsFolder = [this] { return home + "/Documents"; };
    controls::dialogHooks().chooseFolder = [](QWidget *, const controls::FolderRequest &,
                                              std::string &) { return false; };
    std::string fehler;
    ASSERT_TRUE(SchreibeSeedKopie(tmp.path() + "/seed", fehler)) << fehler;
    // The seed's writer ran the record store: the program starts on a process without it.
    env.asBeforeMain();
    SeedVerzeichnis = tmp.path() + "/seed/";
    if (testClock) {
      platform::hooks().now = [this] {
        platform::LocalDateTime t{2024, 5, 1, 12, 0, 0, 0};
        t.second = static_cast<int>(clockMs / 1000);
        t.millisecond = static_cast<int>(clockMs % 1000);
        return t;
      };
      platform::hooks().sleepMs = [this](uint32_t ms) { clockMs += ms; };
    }
    InstallProgrammHooks();
    rs::ifdHooks().exitProgram = [this](int code) { this->exitCodes.push_back(code); };
    rs::ifdHooks().showFehler = [this](const std::string &t) { this->messages.push_back(t); };
  }

  void TearDown() override {
    delete StartFensterqv4;
    StartFensterqv4 = nullptr;
    ShellFixture<Env>::TearDown();
  }

  std::string dataDir() const { return home + "/Documents/Quivel 4/"; }

  // The folder the home is made in, set by a fixture's constructor; empty: tmp itself.
  std::string homeParent;
  std::string home;
  bool testClock = true;
  int64_t clockMs = 0;
};

using ProgramHomeTest = ProgramHomeFixture<>;

} // namespace quivel::shell::testing
