#pragma once

// The program started as main() starts it (started_program.h), on a fresh home: the seed of
// the data directory, the real preparation of the start with its installers, a clock that moves
// only when the program sleeps, the steps of the start-up and shutdown recorded; and, for the
// label list, the main window started with the seed's labels removed and questions answered from
// a queue.

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/labelvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "platzhalterlabel.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/startfenster.h"
#include "shell_fixture.h"
#include "started_program.h"

#include <QListWidget>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quivel::shell::testing {

class HauptWinTest : public StartedProgram {
protected:
  void SetUp() override {
    StartedProgram::SetUp();
    // The start-up's preparation runs once, as in main(); each start() makes a main window.
    prepare();
    // The record store's errors, which the program writes to the error output.
    rs::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    hauptWinHooks().step = [this](const std::string &s) {
      steps.push_back(s);
      if (onStep)
        onStep(s);
    };
  }

  void start() {
    lb::ResetDatenverzeichnisCaches();
    steps.clear();
    open();
  }

  std::vector<std::string> messages;
  std::vector<std::string> steps;
  std::function<void(const std::string &)> onStep;
};

// ---- label list and print panel ----

class LabelListeTest : public HauptWinTest {
protected:
  void SetUp() override {
    HauptWinTest::SetUp();
    // The list's labels have no design: no thumbnails are drawn (a test sets its own renderer).
    output::vorschauHooks().RenderLabelBitmap = nullptr;
    start();
    ASSERT_FALSE(window->Closed());
    // Questions are answered from a queue (yes when it is empty) and recorded.
    platform::guiHooks().modal = [this](QDialog &dialog) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        questions.push_back(platform::fromQString(m->Label2->Caption()));
        shown.push_back(dialog.metaObject()->className());
        bool yes = true;
        if (!answers.empty()) {
          yes = answers.front();
          answers.pop_front();
        }
        return yes ? 6 : 7;
      }
      return 1;
    };
    // Remove what the seed brought, so that each test sees its own labels.
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->FirstRecord(1))
      e.F->DeleteRecord(0);
  }

  struct Label {
    std::string gruppe = {}, name = {};
    int32_t folge = 0;
    uint8_t versteckt = 0;
    std::string datei = {};
    uint8_t email = 0;
    std::string programm = {};
    int32_t maxDS = 0;
    std::string drucker = {};
  };
  void addLabel(const Label &l) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = l.gruppe;
    r->Name = l.name;
    r->Folge = l.folge;
    r->NichtAnzeigen = l.versteckt;
    r->Logbuch.Datei = l.datei;
    r->Logbuch.Programm = l.programm;
    r->EMailArt = l.email;
    r->MaxDSNummer = l.maxDS;
    r->Druckername = l.drucker;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << l.name;
  }
  // A sheet format in KEVA1001 (open): labels of breite x hoehe cm, spalten x zeilen of them
  // from 0.5 cm left and 0.45 cm top, on the paper kind papier.
  static void addBlattformat(const char *name, double breite, double hoehe, uint8_t spalten,
                             uint8_t zeilen, uint8_t papier) {
    lb::TEtikettenformatRec f{};
    f.Marke = "Test";
    f.Name = name;
    f.Breite = breite;
    f.Hoehe = hoehe;
    f.AnzSpalte = zeilen; // the stored record names rows and columns the other way round
    f.AnzZeile = spalten;
    f.LinkerRand = 0.5;
    f.ObererRand = 0.45;
    f.HorizAbstand = breite;
    f.VertAbstand = hoehe;
    f.BlattFormat = papier;
    lb::Dateien.KEVA1001.F->ClearRecord();
    std::memcpy(lb::Dateien.KEVA1001.Buf, &f, sizeof f);
    lb::Dateien.KEVA1001.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  // The card format "Test" / "Karte" of 14 x 9 cm in KEVA1002: one QSO to a page.
  static void addTestkarte() { test::SpeichereTestkarte(); }
  // A delimited (';') logbook file of the columns given (name, width), whose field map names the
  // columns of the date, call, mode and frequency.
  static void getrenntesLogbuch(lb::TLogbuchDefRec &def, const std::string &datei,
                                const std::vector<std::pair<const char *, uint8_t>> &spalten,
                                int datum, int call, int mode, int frequenz) {
    def.Art = lb::laTextGetrennt;
    def.Trennzeichen = ';';
    def.Datei = datei;
    for (std::size_t c = 0; c < spalten.size(); ++c) {
      def.Spalten[c].Name = spalten[c].first;
      def.Spalten[c].Breite = spalten[c].second;
    }
    def.FeldKarte2[5] = static_cast<int32_t>(datum);
    def.FeldKarte1[0] = static_cast<int32_t>(call);
    def.FeldKarte1[1] = static_cast<int32_t>(mode);
    def.FeldKarte1[2] = static_cast<int32_t>(frequenz);
  }
  // The lines as the QSOs of the selection copy of the current label's logbook.
  static void auswahlZeilen(int anzahl, const std::function<std::string(int i)> &zeile) {
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    rs::TIFDFile *q = lb::GetLogbuchFile(2, lb::lsAuswahl);
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < anzahl; ++i) {
      const std::string z = zeile(i);
      const std::string data = std::string(1, static_cast<char>(z.size())) + z;
      q->ClearRecord();
      std::memcpy(q->Buffer + 23, data.data(), data.size());
      q->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      q->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    lb::CloseLogbuch(2, lb::lsAuswahl);
  }
  QStringList items() const {
    QStringList out;
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      out << window->ListViewLabel->item(i)->text();
    return out;
  }
  QListWidgetItem *itemMit(const QString &text) const {
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text() == text)
        return window->ListViewLabel->item(i);
    return nullptr;
  }

  std::vector<std::string> questions;
  std::vector<std::string> shown; // the class of every message window
};

} // namespace quivel::shell::testing
