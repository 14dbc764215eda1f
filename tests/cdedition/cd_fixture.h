#pragma once

// The CD edition's main window on a fresh home: a first start makes the data directory from
// the seed; a test then fills the label file and the own sheet formats and starts the window
// again. The edition switch is on for the whole test. Message windows are answered by a queue
// of answers (yes when empty) and their texts recorded.

#include "../shell/shell_fixture.h"
#include "cdedition/befehlcd.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/dialoghelpers.h"
#include "controls/edition.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/befehl.h"
#include "editor/editorhooks.h"
#include "logbook/keys.h"
#include "output/etikettenwin.h"
#include "platform/gui/qtext.h"
#include "recordstore/strings.h"
#include "shapes/labelhooks.h"
#include "shell/befehl.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/startfenster.h"
#include "support/cd_env.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

namespace quivel::cdedition::testing {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
namespace fs = std::filesystem;

// One stored record of a label, as the tests write and read them.
struct LabelZeile {
  std::string gruppe;
  std::string name;
  int32_t folge = 0;
  std::string etikettenformat;
  bool operator==(const LabelZeile &) const = default;
};

// The sheet key of an own format.
inline std::string EigenesFormat(const std::string &name) {
  return text::PadStr("Eigene", 10) + text::PadStr(name, 20);
}

// The environment keeps the edition switch on for the whole test and takes back what the CD
// edition's start-up installed.
class CDTest : public shell::testing::ProgramHomeFixture<test::CdEnv> {
protected:
  // The CD edition's tests run on the real clock.
  CDTest() { testClock = false; }

  void SetUp() override {
    ProgramHomeFixture::SetUp();
    InstallCDHooks();
    shell::hauptWinHooks().runWindow = [this](const std::string &w) { windows.push_back(w); };
    cdPanelHooks().ChooseEtikettenformatCD = [this](std::string &sheet, int) {
      ++chooserRuns;
      if (chooseSheet.empty())
        return false;
      sheet = chooseSheet;
      return true;
    };
    cdPanelHooks().RunDruckCD = [this](const shell::DruckLaufEinstellungen &run) {
      runs.push_back(run);
    };
    platform::guiHooks().modal = [this](QDialog &dialog) {
      modalWindows.push_back(dialog.metaObject()->className());
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
        texts.push_back(platform::fromQString(m->Label2->Caption()));
      if (dynamic_cast<controls::Tjaneinfrage *>(&dialog) == nullptr)
        return 1;
      bool yes = true;
      if (!answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      return yes ? 6 : 7;
    };
  }

  void TearDown() override {
    window.reset();
    ProgramHomeFixture::TearDown();
  }

  void start() {
    lb::ResetDatenverzeichnisCaches();
    window = std::make_unique<THauptWinCD>();
  }

  // A first start makes the data directory; fill then writes into its files with the record
  // store running, and the window starts again on them.
  void startWith(const std::function<void()> &fill) {
    start();
    window.reset();
    rs::ifdGlobals().reset();
    rs::DatenPfad = dataDir();
    rs::TempPfad = dataDir() + "temp/";
    ASSERT_TRUE(rs::StartDateiverwaltung());
    ASSERT_TRUE(lb::OpenQVLABELS());
    ASSERT_TRUE(lb::OpenKEVA1EE1());
    fill();
    lb::CloseKEVA1EE1();
    lb::CloseQVLABELS();
    rs::StopDateiverwaltung();
    rs::ifdGlobals().reset();
    texts.clear();
    modalWindows.clear();
    start();
  }

  // Adds a label record (a continuation record with folge above 0). A record followed by a
  // continuation needs a stream (one byte, no element): an empty one ends the design.
  static void addLabel(const std::string &gruppe, const std::string &name, int32_t folge = 0,
                       const std::string &format = {}, int32_t stream = 0) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    auto *rec = e.rec<lb::TLabelRec>();
    rec->Gruppe = gruppe;
    rec->Name = name;
    rec->Folge = folge;
    rec->Etikettenformat = format;
    rec->StreamLaenge = stream;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + stream));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << gruppe << "/" << name << "/" << folge;
  }

  // Adds an own sheet format of the CD kind, one label per sheet.
  static void addFormat(const std::string &name, uint8_t kind, double breite, double hoehe,
                        double innen) {
    lb::DateiEintrag &e = lb::Dateien.KEVA1EE1;
    e.F->ClearRecord();
    auto *f = e.rec<lb::TEtikettenformatRec>();
    f->Marke = std::string("Eigene");
    f->Name = name;
    f->Breite = breite;
    f->Hoehe = hoehe;
    f->AnzSpalte = 1;
    f->AnzZeile = 1;
    f->LinkerRand = 1;
    f->ObererRand = 1;
    f->HorizAbstand = breite;
    f->VertAbstand = hoehe;
    f->BlattFormat = kind;
    f->Innendurchmesser = innen;
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << name;
  }

  // Every record of the label file in key order (the buffer is left on the last one).
  static std::vector<LabelZeile> alleSaetze() {
    std::vector<LabelZeile> rows;
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
      const auto *rec = e.rec<lb::TLabelRec>();
      rows.push_back({rec->Gruppe.str(), rec->Name.str(), rec->Folge,
                      rs::TrimStr(rec->Etikettenformat.view())});
    }
    return rows;
  }

  // The tree's label nodes as "group/name".
  std::vector<std::string> baum() const {
    std::vector<std::string> nodes;
    for (int g = 0; g < window->Labels2->topLevelItemCount(); ++g) {
      const QTreeWidgetItem *gruppe = window->Labels2->topLevelItem(g);
      for (int i = 0; i < gruppe->childCount(); ++i)
        nodes.push_back(rs::TrimStr(platform::fromQString(gruppe->text(0))) + "/" +
                        rs::TrimStr(platform::fromQString(gruppe->child(i)->text(0))));
    }
    return nodes;
  }

  // Selects the label's node as a click on it does.
  void klickeLabel(const std::string &gruppe, const std::string &name) {
    for (int g = 0; g < window->Labels2->topLevelItemCount(); ++g) {
      QTreeWidgetItem *node = window->Labels2->topLevelItem(g);
      if (rs::TrimStr(platform::fromQString(node->text(0))) != gruppe)
        continue;
      for (int i = 0; i < node->childCount(); ++i)
        if (rs::TrimStr(platform::fromQString(node->child(i)->text(0))) == name) {
          window->Labels2->setCurrentItem(node->child(i));
          window->Labels2Click();
          return;
        }
    }
    ADD_FAILURE() << "no node " << gruppe << "/" << name;
  }

  std::string selected() const {
    const QTreeWidgetItem *node = window->Labels2->currentItem();
    if (node == nullptr || node->parent() == nullptr)
      return {};
    return rs::TrimStr(platform::fromQString(node->parent()->text(0))) + "/" +
           rs::TrimStr(platform::fromQString(node->text(0)));
  }

  std::unique_ptr<THauptWinCD> window;
  std::vector<std::string> windows;
  std::vector<std::string> texts;
  std::deque<bool> answers;
  std::string chooseSheet;
  int chooserRuns = 0;
  std::vector<shell::DruckLaufEinstellungen> runs;
};

} // namespace quivel::cdedition::testing
