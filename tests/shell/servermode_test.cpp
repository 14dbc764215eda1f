// Server mode and the embedded lists of the main window: the request file read with care (only
// a complete regular file of at most 1 MiB, taken under a private name), requests served one
// after another with ticks injected and a recording print run, the phase icons, the entry form
// of the server mode, and the four list panels with their delete paths.

#include "controls/browgrid.h"
#include "controls/dialoghelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "import/eform.h"
#include "import/eingedit.h"
#include "import/qvdats.h"
#include "logbook/activelogbook.h"
#include "logbook/eingabedaten.h"
#include "output/druckvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxplatzhalter.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/servermode.h"
#include "shell/startfenster.h"
#include "shell_fixture.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

// ---- The request file ---------------------------------------------------------------------------

TEST(ServerAuftragTest, PairsOfLinesBecomeEntries) {
  // Each row holds the bytes of a request and the entries expected from it. Two lines make one
  // entry, joined by ';', and a last line without a partner gets an empty second half. In the
  // first row two empty lines form an empty pair after the third entry, which ends the reading, so
  // QQ9ZZ is dropped. One empty line in front of a filled one does not end it: "\r\nzweite" gives
  // ";zweite". A line of 300 characters is cut to 255.
  struct Fall {
    std::string datei;
    std::vector<std::string> eintraege;
  } faelle[] = {
      {"QQ1XY\r\n12.05.2024\r\nQQ2AB\r\n13.05.2024\r\nQQ3CD\r\n14.05."
       "2024\r\n\r\n\r\nQQ9ZZ\r\nx\r\n",
       {"QQ1XY;12.05.2024", "QQ2AB;13.05.2024", "QQ3CD;14.05.2024"}},
      {"nur eine\r\n", {"nur eine;"}},
      {"nur eine", {"nur eine;"}},
      {"a\nb\nc\n", {"a;b", "c;"}},
      {"\r\nzweite\r\n", {";zweite"}},
      {"", {}},
      {std::string(300, 'x') + "\r\n" + std::string(10, 'y') + "\r\n",
       {std::string(255, 'x') + ";" + std::string(10, 'y')}},
  };
  // The failure text is cut to 40 characters so that the row of 300 x stays readable.
  for (const Fall &f : faelle)
    EXPECT_EQ(ParseServerAuftrag(f.datei), f.eintraege) << f.datei.substr(0, 40);
}

// Every test works in a temporary folder of its own, where the reader and the test's own writes
// meet through the fixed request name.
class ServerLeserTest : public ::testing::Test {
protected:
  std::string datei() const { return dir.path() + "/kevaserv.000"; }
  // Names with a leading dot are listed too, so a private copy left behind would show up here as
  // well as the request.
  std::vector<std::string> restDateien() const {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir.path()))
      out.push_back(e.path().filename().string());
    return out;
  }
  test::TempDir dir;
  std::vector<std::string> gemeldet;
};

TEST_F(ServerLeserTest, ACompleteRequestIsTakenOnceAndDeleted) {
  ServerAuftragsleser leser(dir.path());
  std::string bytes;
  EXPECT_FALSE(leser.Vorhanden());
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Keine);
  // One short line without a date is enough: the reader judges whether the file is finished, not
  // whether its content makes sense.
  ASSERT_TRUE(test::writeFileBytes(datei(), "QQ1XY\r\n"));
  EXPECT_TRUE(leser.Vorhanden());
  // The first look at a file only notes it. It is taken at the next look if it has not changed in
  // between, so a served request costs at least two calls.
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Wartet);
  // While the reader waits, the caller's buffer must not already show part of the request.
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Gelesen);
  EXPECT_EQ(bytes, "QQ1XY\r\n");
  EXPECT_TRUE(restDateien().empty()) << "neither the request nor its private copy is left";
  // After the take the reader is back in its initial state and does not hand out the same request
  // twice.
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Keine);
}

TEST_F(ServerLeserTest, AGrowingRequestWaitsUntilItStops) {
  ServerAuftragsleser leser(dir.path());
  std::string bytes;
  ASSERT_TRUE(test::writeFileBytes(datei(), "QQ1XY\r\n"));
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Wartet);
  // The file grows from 7 to 19 and then to 26 bytes, with one look after each write. Every change
  // starts the wait again, so only the fourth look, the second one at 26 bytes, may take it.
  ASSERT_TRUE(test::writeFileBytes(datei(), "QQ1XY\r\n12.05.2024\r\n"));
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Wartet);
  ASSERT_TRUE(test::writeFileBytes(datei(), "QQ1XY\r\n12.05.2024\r\nQQ2AB\r\n"));
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Wartet);
  // Waiting must leave the request under its public name, because the program that writes it may
  // still be adding lines.
  EXPECT_TRUE(fs::exists(datei()));
  EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Gelesen);
  EXPECT_EQ(bytes, "QQ1XY\r\n12.05.2024\r\nQQ2AB\r\n");
}

TEST_F(ServerLeserTest, LinksFifosAndLargeFilesAreNotRead) {
  // The target of the symbolic link. Its text must neither reach the caller nor be changed by the
  // refusal.
  const std::string ziel = dir.path() + "/geheim.txt";
  ASSERT_TRUE(test::writeFileBytes(ziel, "streng geheim\r\n"));
  // Each row puts something at the request path that must be refused. The last one is a regular
  // file of 2 << 20 = 2097152 bytes, twice the limit of 1 MiB, and therefore has a message of its
  // own.
  struct Fall {
    const char *name;
    // Returns void because the ASSERT macros leave the enclosing function with a plain return. A
    // failure inside ends only this callback, not the test.
    std::function<void()> lege;
    const char *meldung;
  } faelle[] = {
      {"symlink", [&] { ASSERT_EQ(::symlink(ziel.c_str(), datei().c_str()), 0); },
       ServerAuftragKeineDatei},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(datei().c_str(), 0600), 0); }, ServerAuftragKeineDatei},
      {"directory", [&] { fs::create_directory(datei()); }, ServerAuftragKeineDatei},
      {"2 MiB", [&] { ASSERT_TRUE(test::writeFileBytes(datei(), std::string(2 << 20, 'x'))); },
       ServerAuftragZuGross},
  };
  for (const Fall &f : faelle) {
    // A new reader for each row, since a reader remembers what it has already told; with a shared
    // one the second row with the same message could stay silent.
    ServerAuftragsleser leser(dir.path());
    std::vector<std::string> gesagt;
    leser.melde = [&](const std::string &t) { gesagt.push_back(t); };
    f.lege();
    std::string bytes;
    // Three looks separate the two rules: the refusal is returned each time, but the message is
    // given only the first time.
    for (int tick = 0; tick < 3; ++tick)
      EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Abgelehnt) << f.name;
    EXPECT_TRUE(bytes.empty()) << f.name;
    EXPECT_EQ(gesagt, std::vector<std::string>{f.meldung}) << f.name << ": told once";
    // symlink_status looks at the entry itself, so for the link row this checks the link and not
    // its target.
    EXPECT_TRUE(fs::exists(fs::symlink_status(datei()))) << f.name << ": left alone";
    // Frees the request path for the next row. remove_all deletes a symbolic link without
    // following it, so the target is still there for the check after the loop.
    fs::remove_all(datei());
  }
  EXPECT_EQ(test::readFileBytes(ziel), "streng geheim\r\n");
}

TEST_F(ServerLeserTest, AnEmptyRequestOrOneThatCannotBeTakenIsToldOnceAndLeftAlone) {
  // The name under which the reader takes a request contains the process number. The test can
  // predict it because the reader runs in the same process.
  const std::string privat =
      dir.path() + "/.kevaserv.000." + std::to_string(static_cast<long>(::getpid())) + ".quivel";
  struct Fall {
    const char *name;
    std::string inhalt;
    bool blockiert; // the private name is a directory that is not empty
    const char *meldung;
  } faelle[] = {
      {"empty", "", false, ServerAuftragLeer},
      {"private name taken", "QQ1XY\r\n", true, ServerAuftragNichtUebernommen},
  };
  for (const Fall &f : faelle) {
    ServerAuftragsleser leser(dir.path());
    std::vector<std::string> gesagt;
    leser.melde = [&](const std::string &t) { gesagt.push_back(t); };
    ASSERT_TRUE(test::writeFileBytes(datei(), f.inhalt));
    if (f.blockiert) {
      // A directory with something in it occupies the private name, so the request cannot be moved
      // there and has to stay where it is.
      fs::create_directory(privat);
      ASSERT_TRUE(test::writeFileBytes(privat + "/x", "x"));
    }
    std::string bytes;
    // Six looks leave room for waiting and for repeated failed attempts. Only Gelesen is ruled
    // out, because the answers in between may differ.
    for (int tick = 0; tick < 6; ++tick)
      EXPECT_NE(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Gelesen) << f.name;
    EXPECT_EQ(gesagt, std::vector<std::string>{f.meldung}) << f.name << ": told once";
    // The request must survive the failed attempts byte for byte, or it would be lost before
    // anything was printed.
    EXPECT_EQ(test::readFileBytes(datei()), f.inhalt) << f.name << ": left alone";
    if (f.blockiert) {
      // Once the name is free the request is served.
      fs::remove_all(privat);
      // This answer is not checked, as the reader may have to wait once more. The next call must
      // deliver, and it is the same reader that failed before, so an earlier failure does not
      // block the request for good.
      leser.Lies(bytes);
      EXPECT_EQ(leser.Lies(bytes), ServerAuftragsleser::Ergebnis::Gelesen);
      EXPECT_EQ(bytes, f.inhalt);
    }
    fs::remove_all(datei());
  }
}

TEST(EigeneDatenHilfeTest, TheWindowsOfTheOwnDataFilesHaveTheirPages) {
  // A help page is found by its number: the context value is the file name in front of ".html".
  for (int32_t context :
       {import::HilfeQVDateien, import::HilfeEingform, import::HilfeEingabeEditor})
    EXPECT_TRUE(fs::is_regular_file(SourceDataDir() + "/help/" + std::to_string(context) + ".html"))
        << context;
}

// ---- The main window ----------------------------------------------------------------------------

class ServerModeTest : public ProgramHomeTest {
protected:
  // Replaces the questions, the dialogs and the print run by recorders before the window is built,
  // so that nothing waits for a user and each test can read afterwards what was asked, told or
  // printed.
  void SetUp() override {
    ProgramHomeTest::SetUp();
    serverHooks().meldung = [this](const std::string &t) { gemeldet.push_back(t); };
    // Each question is answered with yes, so a delete goes through and the length of fragen tells
    // how often the user would have been asked.
    controls::browMessageHooks().askJaNein = [this](const std::string &, const std::string &,
                                                    const std::string &t) {
      fragen.push_back(t);
      return true;
    };
    // Message windows are answered with 6 at once and leave only their text. Other dialogs are
    // noted by class name in modalWindows and then handed to onModal, which plays the user while
    // the dialog counts as open; without onModal they end with 2.
    platform::guiHooks().modal = [this](QDialog &w) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&w)) {
        meldungen.push_back(platform::fromQString(m->Label2->Caption()));
        return 6;
      }
      modalWindows.push_back(w.metaObject()->className());
      return onModal ? onModal(w) : 2;
    };
    // Records the settings of the run and a copy of the list texts at that moment, since the
    // window may change its list afterwards. waehrendDruck comes last, so a run that throws there
    // has already been counted.
    hauptWinHooks().runDruck = [this](const DruckLaufEinstellungen &run) {
      laeufe.push_back(run);
      std::vector<std::string> liste;
      for (int i = 0; i < window->qsoliste->count(); ++i)
        liste.push_back(platform::fromQString(window->qsoliste->item(i)->text()));
      listen.push_back(liste);
      if (waehrendDruck)
        waehrendDruck(run);
    };
    // Directories remembered from an earlier test's home must be forgotten before the window opens
    // its files.
    lb::ResetDatenverzeichnisCaches();
    window = std::make_unique<THauptWin>();
    ASSERT_FALSE(window->Closed());
  }

  void TearDown() override {
    // The window goes first, while the home folder and the files it works with are still there.
    window.reset();
    ProgramHomeTest::TearDown();
  }

  // A form "Adressen" with the fields Call and Datum, designed through the designer.
  void formular() {
    import::TEingabeEditor ed;
    // Neu has to be set before LadeFormular, which then starts an empty form instead of loading a
    // stored one.
    ed.Neu = true;
    ed.LadeFormular();
    ed.eName->setText(QStringLiteral("Adressen"));
    int y = 10;
    // Each pass places two elements side by side: with tool 1 the caption "Call:" at x = 10, with
    // tool 2 the entry field at x = 80 named by the same text without its colon. The rows lie at y
    // = 10 and y = 40, and their order fixes Felder()[0] as Call and Felder()[1] as Datum.
    for (const char *t : {"Call:", "Datum:"}) {
      ed.Werkzeug = 1;
      ed.blattMouseDown(platform::mbLeft, 10, y + 3);
      // The element just placed is the marked one, so the text must be set before the next one is
      // placed.
      ed.blatt->Markiertes()->setElementText(QString::fromLatin1(t));
      ed.Werkzeug = 2;
      ed.blattMouseDown(platform::mbLeft, 80, y);
      ed.blatt->Markiertes()->setElementText(QString::fromLatin1(t).chopped(1));
      y += 30;
    }
    ed.btnOKClick();
    ASSERT_EQ(ed.result(), 1);
  }

  // A red picture of the user's own as server1.ico in the program folder: the next tick shows
  // it as the window's icon.
  void eigenesIconGezeigt() {
    QImage eigenes(32, 32, QImage::Format_RGB888);
    eigenes.fill(QColor(255, 0, 0));
    // The format is named because the suffix ".ico" would otherwise decide it; the file holds PNG
    // data under an icon's name.
    ASSERT_TRUE(eigenes.save(QString::fromStdString(rs::ProgrammPfad + "server1.ico"), "PNG"));
    // The caller must have the icon phase at false and no request lying there, otherwise this tick
    // selects another picture than server1.ico.
    ticks(1);
    EXPECT_EQ(window->AktServerIcon, "server1.ico");
    // The check goes through the application's window icon, so it proves that the picture was
    // loaded and set, not just that its name was chosen.
    const QImage gezeigt = QApplication::windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(gezeigt.pixelColor(16, 16), QColor(255, 0, 0));
  }

  // Makes a label of the kind current (an own data file's: the form "Adressen").
  void label(uint8_t art) {
    // Call formular() first for an own data file: Programm names the form that it stores.
    // ClearRecord comes before the fields are filled, because it would wipe them, and the record
    // length must be set before AddRecord writes the record.
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = "TEST";
    lb::AktLabel->Name = "Server";
    lb::AktLabel->Logbuch.Art = art;
    lb::AktLabel->Logbuch.Programm = "Adressen";
    lb::AktLabel->Logbuch.Datei = "QV000001";
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  std::string auftrag() const { return rs::ProgrammPfad + "kevaserv.000"; }
  // Ticks until the request was served or n ticks passed.
  void ticks(int n) {
    // Calls the timer's handler directly, so the tests neither wait for the interval nor depend on
    // an event loop.
    for (int i = 0; i < n; ++i)
      window->IconTimerTimer();
  }

  std::unique_ptr<THauptWin> window;
  // Runs in the order they started; listen holds the list texts of the same run at the same index.
  std::vector<DruckLaufEinstellungen> laeufe;
  std::vector<std::vector<std::string>> listen;
  // Called inside the recorded print run. It may write requests, tick or throw, and has to be
  // cleared before a run that should pass quietly.
  std::function<void(const DruckLaufEinstellungen &)> waehrendDruck;
  std::function<int(QDialog &)> onModal;
  std::vector<std::string> gemeldet;
  std::vector<std::string> meldungen;
  std::vector<std::string> fragen;
};

TEST_F(ServerModeTest, AnotherLogbookKindNeverEntersServerMode) {
  formular();
  label(lb::laTextGetrennt);
  window->MenueLabelExtrasServerClick();
  // The double click is sent as the signal itself, so the connection made by the window is tested
  // and not only a handler.
  emit window->ListViewLabel->itemDoubleClicked(nullptr);
  window->ListViewLabelClick();
  // Three ways into the server mode were tried. No dialog, no timer and no open print list may
  // result from any of them.
  EXPECT_TRUE(modalWindows.empty());
  EXPECT_EQ(window->Modus, 0);
  EXPECT_FALSE(window->IconTimer->isActive());
  EXPECT_FALSE(window->btnservermode->isEnabled());
  EXPECT_FALSE(lb::Dateien.KEVAQSO.isOpen());

  // Only the kind of the current label changes, and the next click enables the button, so it is
  // the kind that had blocked it.
  lb::AktLabel->Logbuch.Art = lb::laEingabeDatei;
  window->ListViewLabelClick();
  EXPECT_TRUE(window->btnservermode->isEnabled());
}

TEST_F(ServerModeTest, RequestsAreServedOneAfterAnother) {
  formular();
  label(lb::laEingabeDatei);
  int imLauf = 0;
  // This body runs while the entry form counts as open, which is when the window is in server
  // mode. The checks of the left state therefore follow after the menu call returns.
  onModal = [&](QDialog &d) {
    // The cast to a reference throws if another dialog was opened, so the checks below cannot run
    // on the wrong form.
    auto &form = dynamic_cast<import::TEingform &>(d);
    EXPECT_EQ(window->Modus, 2);
    EXPECT_TRUE(window->IconTimer->isActive());
    EXPECT_EQ(window->IconTimer->interval(), 500);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Servermode-Eingabe Server"));
    EXPECT_EQ(form.PanelUnten->height(), 140);
    EXPECT_TRUE(window->eHintereinander->isChecked());
    EXPECT_EQ(window->Eingform, &form);
    // A record in the print list: a request while it is empty is told and not served.
    form.Felder()[0]->setText(QStringLiteral("QQ1XY"));
    form.btnOKClick();

    // A request of three pairs and two empty lines.
    EXPECT_TRUE(test::writeFileBytes(
        auftrag(), "QQ1XY\r\n12.05.2024\r\nQQ2AB\r\n13.05.2024\r\nQQ3CD\r\n1\r\n\r\n\r\nQQ9\r\n"));
    ticks(1);
    EXPECT_TRUE(laeufe.empty()) << "the first sight of the file only waits";
    ticks(1);
    EXPECT_EQ(laeufe.size(), 1u);
    EXPECT_FALSE(fs::exists(auftrag()));
    // The two empty lines end the request, so QQ9 behind them is not counted: three pairs, three
    // entries.
    EXPECT_EQ(laeufe.back().QSOAnzahl, 3);
    EXPECT_EQ(listen.back(),
              (std::vector<std::string>{"QQ1XY;12.05.2024", "QQ2AB;13.05.2024", "QQ3CD;1"}));
    EXPECT_EQ(window->ServerDruckAktiv, 0) << "the preview closed unprinted ends the run too";

    // A request arriving during the run waits; ticks then start nothing. Nobody watches the
    // run: a call field with two callsigns takes the default answer instead of asking.
    waehrendDruck = [&](const DruckLaufEinstellungen &) {
      ++imLauf;
      const auto &frage = shapekinds::platzhalterHooks().FrageJaNein;
      EXPECT_TRUE(frage && frage("Das Rufzeichenfeld QQ1AAA/QQ2BBB enth\xE4lt 2 Rufzeichen."));
      EXPECT_TRUE(test::writeFileBytes(auftrag(), "QQ7ZZ\r\n"));
      // Two ticks are enough to serve a waiting request, so three inside the run would start a
      // second one if the running print did not hold them back.
      ticks(3);

      // Either busy picture is right, since the phase changes with the ticks and only the pair is
      // fixed while a run is active.
      EXPECT_TRUE(window->AktServerIcon == "server3.ico" || window->AktServerIcon == "server4.ico");
    };
    EXPECT_TRUE(test::writeFileBytes(auftrag(), "QQ5AA\r\n"));
    ticks(2);
    EXPECT_EQ(laeufe.size(), 2u);
    EXPECT_EQ(imLauf, 1) << "no second run started inside the first";
    EXPECT_TRUE(fs::exists(auftrag()));
    // Must be cleared before the next ticks, or the run for QQ7ZZ would write yet another request.
    waehrendDruck = nullptr;
    EXPECT_FALSE(shapekinds::platzhalterHooks().FrageJaNein) << "asked again after the run";
    // The request that arrived during the run was kept and is served now without being written
    // again. Its single line gives "QQ7ZZ;".
    ticks(2);
    EXPECT_EQ(laeufe.size(), 3u);
    EXPECT_EQ(listen.back(), std::vector<std::string>{"QQ7ZZ;"});

    // A failed run ends as well.
    waehrendDruck = [](const DruckLaufEinstellungen &) {
      throw std::runtime_error("kein Drucker");
    };
    EXPECT_TRUE(test::writeFileBytes(auftrag(), "QQ8\r\nx\r\n"));
    ticks(2);
    // The failed run counts as the fourth because the recorder notes a run before it calls this
    // hook.
    EXPECT_EQ(laeufe.size(), 4u);
    EXPECT_EQ(window->ServerDruckAktiv, 0);
    waehrendDruck = nullptr;
    // A further request proves that serving goes on after the failure.
    EXPECT_TRUE(test::writeFileBytes(auftrag(), "QQ9\r\ny\r\n"));
    ticks(2);
    EXPECT_EQ(laeufe.size(), 5u);
    return 2;
  };
  window->MenueLabelExtrasServerClick();
  EXPECT_EQ(modalWindows, std::vector<std::string>{"quivel::import::TEingform"});
  EXPECT_EQ(window->Modus, 0);
  EXPECT_FALSE(window->IconTimer->isActive());
  // The pointer to the form must be cleared when the form closes, since the window uses it only
  // while the form lives.
  EXPECT_EQ(window->Eingform, nullptr);
  EXPECT_FALSE(lb::Dateien.KEVAQSO.isOpen());
  // No message was told in the whole session; even the failed run did not reach this channel.
  EXPECT_TRUE(gemeldet.empty());
}

TEST_F(ServerModeTest, IconsFollowThePhaseTable) {
  formular();
  label(lb::laEingabeDatei);
  onModal = [&](QDialog &) {
    std::vector<std::string> icons;
    // Two ticks without a request show both idle pictures, one for each phase.
    for (int i = 0; i < 2; ++i) {
      ticks(1);
      icons.push_back(window->AktServerIcon);
    }
    // A request present (still being written) shows the busy pictures.
    EXPECT_TRUE(test::writeFileBytes(auftrag(), "QQ1\r\n"));
    // Only one tick while the file is there: it is seen but not yet taken, so the busy picture
    // comes from its presence and not from a run.
    ticks(1);
    icons.push_back(window->AktServerIcon);
    ::unlink(auftrag().c_str());
    // The phase went on through the busy tick. The four ticks see false, true, false, true, which
    // gives pictures 1, 2, 3 and again 2.
    ticks(1);
    icons.push_back(window->AktServerIcon);
    // The phases: idle false/true -> 1/2, busy -> 3/4.
    EXPECT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[0], "server1.ico");
    EXPECT_EQ(icons[1], "server2.ico");
    EXPECT_EQ(icons[2], "server3.ico");
    EXPECT_EQ(icons[3], "server2.ico");
    // A file of that name in the program directory wins.
    eigenesIconGezeigt();
    return 2;
  };
  // Fixes the starting phase; otherwise the sequence of pictures could begin with the second one.
  window->IconPhase = false;
  window->MenueLabelExtrasServerClick();
  EXPECT_EQ(modalWindows.size(), 1u);
  // The four built-in pictures differ from each other.
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b)
      EXPECT_NE(ServerIconBild(a), ServerIconBild(b)) << a << " " << b;
}

// A program folder whose path holds letters beyond ASCII, as under a home "/home/möller": the
// icon of the program folder is shown all the same.
class ServerModeOrdnerTest : public ServerModeTest {
protected:
  // "Möller ł; QSL" in UTF-8, as the file system holds it.
  ServerModeOrdnerTest() { homeParent = tmp.path() + "/M\xC3\xB6ller \xC5\x82; QSL"; }
};

TEST_F(ServerModeOrdnerTest, TheProgramFoldersIconIsShown) {
  // A prefix test: the program folder must really lie below the folder with the special letters,
  // or the test would prove nothing.
  ASSERT_EQ(rs::ProgrammPfad.rfind(homeParent, 0), 0u) << rs::ProgrammPfad;
  formular();
  label(lb::laEingabeDatei);
  onModal = [&](QDialog &) {
    eigenesIconGezeigt();
    return 2;
  };
  // The shared icon check expects server1.ico at its first tick, which needs the phase at false.
  window->IconPhase = false;
  window->MenueLabelExtrasServerClick();
  EXPECT_EQ(modalWindows.size(), 1u);
}

TEST_F(ServerModeTest, TheEntryFormFillsThePrintList) {
  formular();
  label(lb::laEingabeDatei);
  onModal = [&](QDialog &d) {
    auto &form = dynamic_cast<import::TEingform &>(d);
    EXPECT_TRUE(form.Servermodus);
    EXPECT_TRUE(form.btnDruck->isVisibleTo(&form));
    // The print run's next cell lands in the form's start fields.
    output::druckvorschauHooks().NaechsteZelle(2, 3);
    // NaechsteZelle takes the row first and the column second: (2, 3) must arrive as row 2 and
    // column 3.
    uint8_t spalte = 0, zeile = 0;
    form.eSpalte->GetValue(spalte);
    form.eZeile->GetValue(zeile);
    EXPECT_EQ(spalte, 3);
    EXPECT_EQ(zeile, 2);
    for (const char *call : {"QQ1XY", "QQ2AB", "QQ3CD"}) {
      form.Felder()[0]->setText(QString::fromLatin1(call));
      form.Felder()[1]->setText(QStringLiteral("12.05.2024"));
      form.btnOKClick();
      EXPECT_TRUE(form.Felder()[0]->text().isEmpty()) << "the fields are emptied";
    }
    // The same count must agree in four places: the form's counter, the window, the keys of the
    // print list and the current label.
    EXPECT_EQ(form.lgespeichert->Caption(), QStringLiteral("    3"));
    EXPECT_EQ(window->QSOAnzahl, 3);
    EXPECT_EQ(lb::Dateien.KEVAQSO.F->KeyCount(1), 3);
    // The plus sign makes a plain value of the record field, as EXPECT_EQ takes its arguments by
    // reference.
    EXPECT_EQ(+lb::AktLabel->Logbuch.AuswahlAnzahl, 3);
    EXPECT_EQ(form.result(), 0) << "the form stays open";

    const QImage bild = form.grab().toImage();
    EXPECT_TRUE(
        bild.save(QString::fromStdString(test::testOutputDir() + "/servermode_eingabe.png")));

    // A failed direct run keeps the print list; one that printed loses what went out, as the
    // run hands it back (this recording run stands in for one that printed the first two).
    waehrendDruck = [](const DruckLaufEinstellungen &) { throw std::runtime_error("Papier"); };
    // One handler serves both buttons and tells them apart by the sender: btnDruck prints
    // directly, btnDruckV opens the preview.
    form.btnDruckVClick(form.btnDruck);
    EXPECT_EQ(lb::Dateien.KEVAQSO.F->KeyCount(1), 3);
    waehrendDruck = nullptr;
    form.btnDruckVClick(form.btnDruckV);
    EXPECT_EQ(lb::Dateien.KEVAQSO.F->KeyCount(1), 3) << "a preview keeps the list";
    // Here the run succeeds but reports no keys. Only reported keys are removed, so a direct run
    // that ends well is not enough to empty the list.
    form.btnDruckVClick(form.btnDruck);
    EXPECT_EQ(lb::Dateien.KEVAQSO.F->KeyCount(1), 3) << "a run that handed nothing over";
    // Reports the keys of the first two records through run.ausgegeben, walking the print list in
    // the order of key 1. The loop stops at two keys or at the end of the file.
    waehrendDruck = [](const DruckLaufEinstellungen &run) {
      ASSERT_NE(run.ausgegeben, nullptr);
      rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
      for (f->FirstRecord(1); rs::IfdErrorClass == 0 && run.ausgegeben->size() < 2;
           f->NextRecord(1)) {
        std::string key;
        lb::GetQSOKey(2, lb::lsAuswahl, key);
        run.ausgegeben->push_back(key);
      }
      // The walk may end with the file's error state set; it is cleared so that the code after the
      // run does not take it for a failure of its own.
      rs::IfdErrorClass = 0;
    };
    form.btnDruckVClick(form.btnDruck);
    // Three records less the two reported ones leave one, and the form and the window must follow
    // the file.
    EXPECT_EQ(lb::Dateien.KEVAQSO.F->KeyCount(1), 1);
    EXPECT_EQ(form.lgespeichert->Caption(), QStringLiteral("    1"));
    EXPECT_EQ(window->QSOAnzahl, 1);
    // The failed run, the preview, the run without reported keys and the one with two keys.
    EXPECT_EQ(laeufe.size(), 4u);
    EXPECT_TRUE(laeufe.back().direkt);
    // The start column set through NaechsteZelle at the beginning still applies to the last run.
    EXPECT_EQ(laeufe.back().StartSpalte, 3);
    EXPECT_TRUE(laeufe.back().Hintereinander);
    return 2;
  };
  window->MenueLabelExtrasServerClick();
  ASSERT_EQ(modalWindows.size(), 1u);
  // The data file holds the three records.
  ASSERT_TRUE(lb::OpenQVINPUT());
  // OpenEingabeDatei works on the form that is current in QVINPUT, so the form with number 1 has
  // to be looked up first.
  lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(1));
  ASSERT_TRUE(lb::OpenEingabeDatei());
  // Printing removed entries from the print list only; the records of the data file stay.
  EXPECT_EQ(lb::Dateien.EingabeDatei.F->KeyCount(1), 3);
  lb::CloseEingabeDatei();
  lb::CloseQVINPUT();
}

// ---- The embedded lists -------------------------------------------------------------------------

TEST_F(ServerModeTest, OneListPanelAtATime) {
  THauptWin &w = *window;
  // isHidden() tells whether the panel itself was hidden. isVisible() would also depend on the
  // main window being shown.
  auto sichtbar = [&](QWidget *p) { return !p->isHidden(); };
  w.MenueLabelDatenQSLMClick();
  EXPECT_TRUE(sichtbar(w.PanelQSLM));
  EXPECT_FALSE(sichtbar(w.panelUebersicht));
  EXPECT_TRUE(sichtbar(w.panelbuttonsjq4));
  EXPECT_FALSE(sichtbar(w.panelQSLMunten));
  EXPECT_EQ(w.lQSLMCaption->Caption(), QStringLiteral("QQ7XA-QSL-Manager"));
  w.MenueLabelDatenGedrucktClick();
  EXPECT_FALSE(sichtbar(w.PanelQSLM));
  EXPECT_TRUE(sichtbar(w.PanelGedruckt));
  w.MenueLabelDatenQSLMQQClick();
  int offen = 0;
  // Counts the open panels instead of checking a single one, so a panel left open by an earlier
  // choice is noticed.
  for (QWidget *p : {w.PanelQSLM, w.PanelQSLMQQ, w.PanelGedruckt, w.panelQVDats})
    offen += sichtbar(p) ? 1 : 0;
  EXPECT_EQ(offen, 1);
  // The panel keeps 150 pixels free at the left and right and 50 at the top and bottom, hence the
  // 300 and 100 taken from the window's size.
  EXPECT_EQ(w.PanelQSLMQQ->geometry(), QRect(150, 50, w.width() - 300, w.height() - 100));
  // Closing a list must bring back the overview that opening it had hidden.
  w.btnQSLMQQendejq3Click();
  EXPECT_FALSE(sichtbar(w.PanelQSLMQQ));
  EXPECT_TRUE(sichtbar(w.panelUebersicht));
  EXPECT_TRUE(sichtbar(w.labelimagelistview));
}

TEST_F(ServerModeTest, JournalDeletesOnceByKeyAndByButton) {
  THauptWin &w = *window;
  lb::DateiEintrag &p = lb::Dateien.PRINTED;
  ASSERT_TRUE(p.isOpen());
  for (const char *call : {"QQ1XY", "QQ2AB", "QQ3CD"}) {
    p.F->ClearRecord();
    // The fields are written into the file's record buffer, so ClearRecord has to come before them
    // and AddRecord after.
    p.rec<lb::TGedrucktRec>()->Call = call;
    p.rec<lb::TGedrucktRec>()->Gedruckt = 45000;
    p.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  w.MenueLabelDatenGedrucktClick();
  w.browGedruckt->resize(600, 300);
  // The delete path of the list itself; the button below takes the other one. For each path one
  // more question and one record less show that a delete is not carried out twice.
  w.browGedruckt->DeleteCurrent();
  EXPECT_EQ(fragen.size(), 1u);
  EXPECT_EQ(p.F->KeyCount(1), 2);
  w.btnGedrucktLoeschenjq3Click();
  EXPECT_EQ(fragen.size(), 2u);
  EXPECT_EQ(p.F->KeyCount(1), 1);
}

TEST_F(ServerModeTest, OwnDataListOpensFromTheManagerAndDeletesOnce) {
  formular();
  ASSERT_TRUE(lb::OpenQVINPUT());
  lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(1));
  ASSERT_TRUE(lb::OpenEingabeDatei());
  for (const char *call : {"QQ1XY", "QQ2AB", "QQ3CD"}) {
    lb::DateiEintrag &d = lb::Dateien.EingabeDatei;
    d.F->ClearRecord();
    uint16_t n = 0;
    // The values are given in the order of the form's fields. n receives the length they take up,
    // which the file needs before AddRecord.
    ASSERT_TRUE(lb::SchreibeEingabeWerte(*reinterpret_cast<lb::TEingabeDatenRec *>(d.Buf),
                                         {call, "12.05.2024"}, n));
    d.F->SetVarRecLength(n);
    d.F->AddRecord();
  }
  // Both files are closed again so that the manager and the window have to open them on their own.
  lb::CloseEingabeDatei();
  lb::CloseQVINPUT();

  THauptWin &w = *window;
  w.MenueLabelDatenQSLMClick();
  // Plays the user in the manager: picks the first data file and presses edit. The dialog's own
  // result is passed back, because the window decides by it whether to open the list.
  onModal = [&](QDialog &d) {
    auto &m = dynamic_cast<import::TQVDateien &>(d);
    EXPECT_FALSE(m.btnAuswahlJq4->isEnabled());
    EXPECT_EQ(m.btnAbbruchJq4->Caption(), QStringLiteral("Beenden"));
    m.DatList->setCurrentRow(0);
    m.btnBearbeitenClick();
    return m.ModalResult();
  };
  w.MenueLabelDatenEigeneClick();
  EXPECT_TRUE(w.PanelQSLM->isHidden());
  EXPECT_FALSE(w.panelQVDats->isHidden());
  EXPECT_EQ(w.lQVDatsCaption->Caption(), QStringLiteral("Logbuch Adressen"));
  EXPECT_EQ(w.QVDatsFormNummer(), 1);
  EXPECT_FALSE(w.btnservermode->isEnabled());
  lb::DateiEintrag &d = lb::Dateien.EingabeDatei;
  ASSERT_TRUE(d.isOpen());
  w.browQVDats->resize(600, 300);
  w.browQVDats->Refresh();
  // Every value reads whole in its column ("QQ1XY" under the short title "Call").
  const controls::TBrowGrid &g = *w.browQVDats->grid;
  const QFontMetrics fm(g.font());
  // Checks each cell outside the fixed columns, titles included, by its width in the grid's own
  // font, so it holds for whichever font is installed.
  for (int c = g.FixedCols(); c < g.ColCount(); ++c)
    for (int r = 0; r < g.RowCount(); ++r)
      EXPECT_GE(g.ColWidth(c), fm.horizontalAdvance(platform::toQString(g.Cell(c, r)).trimmed()))
          << g.Cell(c, r);
  // The list's own path first, then the button. Each takes away exactly one record: 3, 2, 1.
  w.browQVDats->DeleteCurrent();
  EXPECT_EQ(d.F->KeyCount(1), 2);
  EXPECT_TRUE(fragen.empty()) << "an own data record is deleted without a question";
  w.btnQVDatsLoeschenjq3Click();
  EXPECT_EQ(d.F->KeyCount(1), 1);

  // Closing gives the column widths back to the form and closes the data file.
  w.btnQVDatsEndejq3Click();
  EXPECT_FALSE(lb::Dateien.EingabeDatei.isOpen());
  EXPECT_EQ(w.QVDatsFormNummer(), 0);
  ASSERT_TRUE(lb::OpenQVINPUT());
  // The file was closed in between, so the width is read from the stored form and not from memory
  // left by the panel.
  lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(1));
  EXPECT_GT(+lb::Dateien.QVINPUT.rec<lb::TEingabeRec>()->Logbuch.BreitenLinks[0], 0);
  lb::CloseQVINPUT();
}

} // namespace
} // namespace quivel::shell::testing
