#pragma once

// The program started as main() does: offscreen, a temporary home (HOME and the XDG folders),
// the seed written from data/ into "seed/" beside a stand-in program folder, the real
// PrepareStart with all its installers, then the main window. Two seams are filled, because no
// one sits at the screen: every modal window is answered (Yes, or OK, unless a test queues
// answers) and recorded, and the pages the program hands to the desktop are recorded instead of
// opened. The record store's end of the program is recorded instead of exiting the test.

#include "controls/dialoghelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "editor/befehl.h"
#include "editor/editorhooks.h"
#include "editor/labelstore.h"
#include "editor/undo.h"
#include "editor/vorlagen.h"
#include "editor/werkzeug.h"
#include "import/eform.h"
#include "import/feldzuordnung.h"
#include "import/importquelle.h"
#include "import/logbuchsuche.h"
#include "import/logbuchwahl.h"
#include "import/qvdats.h"
#include "import/readlogbuch.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/datadir.h"
#include "logbook/keys.h"
#include "output/auswahllabel.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/druckvorschau.h"
#include "output/labelvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/qtext.h"
#include "platform/gui/stretchbitmap.h"
#include "platform/hookregistry.h"
#include "platform/hooks.h"
#include "program_home.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/labelhooks.h"
#include "shapes/qximage.h"
#include "shapes/shapeshooks.h"
#include "shell/auswahlqso.h"
#include "shell/auswahlqsolauf.h"
#include "shell/auswoptionen.h"
#include "shell/backupengine.h"
#include "shell/befehl.h"
#include "shell/einstellung.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/seed.h"
#include "shell/servermode.h"
#include "shell/setup.h"
#include "shell/startfenster.h"
#include "support/shell_env.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quivel::shell::testing {

// Every required service of the registered hook structs that is still empty, as
// "<struct>.<slot>": the structs of the edition that was linked, all walked through the one list.
inline std::vector<std::string> MissingServices() {
  return platform::EmptyServices();
}

// A started program; start() runs it, the destructor of the window ends it. Env is the test
// environment of the test's folder (shell_env.h and those above it): it resets the program-wide
// state before and after, and the start-up installs what the program needs itself.
template <class Env = test::ShellEnv> class StartedProgramFixture : public ::testing::Test {
protected:
  void SetUp() override {
    home = MakeHome(homeParent.empty() ? tmp.path() : homeParent);
    programDir = tmp.path() + "/bin";
    std::string fehler;
    ASSERT_TRUE(SchreibeSeedKopie(programDir + "/seed", fehler)) << fehler;
    // The seed is written by its own tool at build time: the program starts with none of the
    // paths and hooks the writer or the environment left behind.
    env.asBeforeMain();
  }

  void TearDown() override { quit(); }

  // The program's own preparation of the start (the CD edition's fixture runs its own).
  virtual void prepareStart() { PrepareStart(programDir); }

  // Prepares the start as main() does, then fills the seams no one at the screen can serve.
  void prepare() {
    prepareStart();
    // A clock that moves only when the program sleeps: the start window's three seconds would
    // hold up every test.
    platform::hooks().now = [this] {
      platform::LocalDateTime t{2024, 5, 1, 12, 0, 0, 0};
      t.second = static_cast<int>(clockMs / 1000 % 60);
      t.minute = static_cast<int>(clockMs / 60000 % 60);
      t.millisecond = static_cast<int>(clockMs % 1000);
      return t;
    };
    platform::hooks().sleepMs = [this](uint32_t ms) { clockMs += ms; };
    // The real end of the program would end the test.
    recordstore::ifdHooks().exitProgram = [this](int code) { exitCodes.push_back(code); };
    // No one answers the modal windows: the queue does, and file dialogs are cancelled.
    platform::guiHooks().modal = [this](QDialog &dialog) { return answer(dialog); };
    // No browser: the pages handed to the desktop are recorded.
    hilfeHooks().openUrl = [this](const QUrl &url) {
      opened.push_back(url.toLocalFile().toStdString());
      return true;
    };
  }

  // The program's main window (the CD edition's fixture makes its own).
  virtual THauptWin *newWindow() { return new THauptWin(); }

  void start() {
    prepare();
    open();
  }

  // The main window made, the start window gone and the window shown, as main() does after the
  // preparation; a fixture that starts the window more than once calls it again.
  void open() {
    window.reset(newWindow());
    delete StartFensterqv4;
    StartFensterqv4 = nullptr;
    // main() shows the window before its message loop.
    if (!window->Closed() && !window->TerminateRequested())
      window->show();
  }

  // The program's end: the main window's close steps and shutdown.
  void quit() {
    window.reset();
    delete StartFensterqv4;
    StartFensterqv4 = nullptr;
  }

  int answer(QDialog &dialog) {
    windows.push_back(dialog.metaObject()->className());
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
      texts.push_back(platform::fromQString(m->Label2->Caption()));
      unicodeTexts.push_back(m->Label2->Caption());
    }
    if (onModal) {
      const int result = onModal(dialog);
      if (result >= 0)
        return result;
    }
    if (qobject_cast<QFileDialog *>(&dialog) != nullptr)
      return QDialog::Rejected;
    if (dynamic_cast<controls::Tjaneinfrage *>(&dialog) == nullptr)
      return 1;
    bool yes = true;
    if (!answers.empty()) {
      yes = answers.front();
      answers.pop_front();
    }
    return yes ? 6 : 7;
  }

  // The label list's lines from the top.
  std::vector<std::string> labelNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      names.push_back(window->ListViewLabel->item(i)->text().toStdString());
    return names;
  }

  // Chooses a label of the label list by its name, as a click on it does.
  void waehle(const std::string &name) {
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text().startsWith(QString::fromStdString(name + " ["))) {
        window->ListViewLabel->setCurrentRow(i);
        ASSERT_EQ(logbook::AktLabel->Name.str(), name);
        return;
      }
    FAIL() << name;
  }

  // The logbook description of the stored label of that group and name; nothing where there is
  // none. The label file's current record and AktLabel stay as they were.
  static std::optional<logbook::TLogbuchDefRec> gespeicherteBeschreibung(const std::string &gruppe,
                                                                         const std::string &name) {
    recordstore::TIFDFile *f = logbook::Dateien.QVLABELS.F;
    recordstore::TIFDPosRec pos;
    f->GetPosition(1, pos);
    const auto gemerkt = std::make_unique<logbook::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), logbook::AktLabel, sizeof(logbook::TLabelRec));
    f->SearchRecord(1, logbook::MakeLabelKey(gruppe, name, 0));
    std::optional<logbook::TLogbuchDefRec> def;
    if (recordstore::IfdErrorClass == 0)
      def = logbook::AktLabel->Logbuch;
    f->GotoPosition(pos, 0);
    std::memcpy(static_cast<void *>(logbook::AktLabel), gemerkt.get(), sizeof(logbook::TLabelRec));
    return def;
  }

  // The questions the read of a table of no known program asks: "anderes Logbuchprogramm", the
  // field assignment as proposed; -1 for any other window.
  static int fremdeTabelle(QDialog &d) {
    if (dynamic_cast<import::TLogbuchFrage *>(&d) != nullptr)
      return platform::mrOk;
    if (auto *z = dynamic_cast<import::Tfeldzuordnung *>(&d)) {
      z->btnOK->Click();
      return z->result();
    }
    return -1;
  }

  // The files of the guard of a logbook's read (its markers and copies, any case) in the data,
  // program and temporary folders, but those named in `ausser`.
  static std::vector<std::string> umbauReste(const std::set<std::string> &ausser = {}) {
    std::vector<std::string> reste;
    for (const std::string &ordner :
         {recordstore::DatenPfad, recordstore::ProgrammPfad, recordstore::TempPfad})
      for (const auto &e : std::filesystem::directory_iterator(ordner)) {
        const QString name = QString::fromStdString(e.path().filename().string()).toUpper();
        if ((name.startsWith(QStringLiteral("LOGUMBAU")) ||
             name.contains(QStringLiteral(".ALT"))) &&
            ausser.count(e.path().string()) == 0)
          reste.push_back(e.path().string());
      }
    return reste;
  }

  // A sheet label "QSL"/"Karte" without design, current in the main window's list, so that the
  // editor and the label windows open on it.
  void sheetLabel() {
    logbook::DateiEintrag &e = logbook::Dateien.QVLABELS;
    e.F->ClearRecord();
    auto *r = e.rec<logbook::TLabelRec>();
    r->Gruppe = "QSL";
    r->Name = "Karte";
    r->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
    e.F->SetVarRecLength(static_cast<uint16_t>(logbook::LabelRecFixedSize));
    e.F->AddRecord();
    window->FillLabelListe(false);
    waehle("Karte");
  }

  // Runs the main menu's item of that name.
  void menu(const char *name) {
    QAction *a = window->findChild<QAction *>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }

  // The rows the selection window's log list shows, each its cells from the first data column.
  static std::vector<std::vector<std::string>> loglisteZeilen(const Tauswahlqso &w) {
    std::vector<std::vector<std::string>> zeilen;
    const controls::TBrowGrid &g = *w.BrowLinks->grid;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
      std::vector<std::string> &zeile = zeilen.emplace_back();
      for (int c = g.FixedCols(); c < g.ColCount(); ++c)
        zeile.push_back(g.Cell(c, r));
    }
    return zeilen;
  }

  // "Datenauswahl": "rechts leeren", then ">" n times from the top of the log list; `logliste`
  // gets the rows the log list shows (loglisteZeilen).
  void ersteInDruckliste(int n, std::vector<std::vector<std::string>> *logliste = nullptr) {
    onModal = [n, logliste](QDialog &d) {
      auto *w = qobject_cast<Tauswahlqso *>(&d);
      if (w == nullptr)
        return -1;
      w->btnZuruecksetzenjq4->click();
      if (logliste != nullptr)
        *logliste = loglisteZeilen(*w);
      for (int i = 0; i < n; ++i)
        w->btnLinksRechts->click();
      return 1;
    };
    menu("MenueDatenauswahl");
    onModal = nullptr;
  }

  std::string dataDir() const { return home + "/Documents/Quivel 4/"; }

  // A prepared data folder: rows of a table that each begin from the same state make it once
  // through the program, keep the home as it then stands (halteStandFest: the program ended, its
  // home copied under that name, an earlier copy of the name replaced) and put it back in place
  // before each row (zurueckZum), rather than making it through the program again for each row.
  std::string halteStandFest(const std::string &name = "stand") {
    quit();
    const std::string stand = tmp.path() + "/" + name;
    std::filesystem::remove_all(stand);
    std::filesystem::copy(home, stand, std::filesystem::copy_options::recursive);
    return stand;
  }
  void zurueckZum(const std::string &stand) {
    std::filesystem::remove_all(home);
    std::filesystem::copy(stand, home, std::filesystem::copy_options::recursive);
  }

  // First: everything below goes before the environment resets the program-wide state.
  Env env;
  // The environment's temporary directory (path() and file(name)).
  const Env &tmp = env;
  // The folder the home is made in, set by a fixture's constructor; empty: tmp itself.
  std::string homeParent;
  std::string home;
  std::string programDir;
  std::unique_ptr<THauptWin> window;
  int64_t clockMs = 0;
  std::vector<int> exitCodes;
  std::vector<std::string> windows;  // the class of every modal window, in order
  std::vector<std::string> texts;    // the text of every message window
  std::vector<QString> unicodeTexts; // the same texts as shown, letters beyond Windows-1252 kept
  std::vector<std::string> opened;   // the pages handed to the desktop
  std::deque<bool> answers;          // answers to yes/no questions (yes when empty)
  // Answers a modal window first when set; a negative result leaves it to the defaults.
  std::function<int(QDialog &)> onModal;
};

using StartedProgram = StartedProgramFixture<>;

} // namespace quivel::shell::testing
