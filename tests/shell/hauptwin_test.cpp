// The main window's start-up and shutdown on a fresh home: the first data directory made from
// the seed, the settings record of the first start, the order of the steps, and the failure
// paths.

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/menustyle.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/registry.h"
#include "controls/smallcontrols.h"
#include "hauptwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "ordnerwahl.h"
#include "output/auswahllabel.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/druckvorschau.h"
#include "output/getlabel.h"
#include "output/labelvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "recordstore/strings.h"
#include "shapes/printoffset.h"
#include "shell/autobackup.h"
#include "shell/backupwindows.h"
#include "shell/befehl.h"
#include "shell/druckliste.h"
#include "shell/ersteinrichtung.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/startfenster.h"
#include "shell_fixture.h"
#include "support/captions.h"
#include "text/texthelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

// The start-up's and the shutdown's steps in the order they report themselves.
const std::vector<std::string> kCreateSteps = {"create: help",
                                               "create: field descriptions",
                                               "create: lists closed",
                                               "create: start window",
                                               "create: program folder",
                                               "create: data directory",
                                               "create: record store",
                                               "create: settings record",
                                               "create: own call",
                                               "create: start window time",
                                               "create: before the label file",
                                               "create: label file",
                                               "create: data files",
                                               "create: settings",
                                               "create: panel colours",
                                               "create: initialising",
                                               "create: print fields",
                                               "create: loading the label",
                                               "create: title",
                                               "create: lists opened",
                                               "create: colour",
                                               "create: menu and label list"};
const std::vector<std::string> kCloseSteps = {"close: lists closed",     "close: overview shown",
                                              "close: before the files", "close: lists and journal",
                                              "close: settings saved",   "close: data files",
                                              "close: after the backup"};

TEST_F(HauptWinTest, FirstStartMakesTheDataDirectoryFromTheSeed) {
  std::string setupWhenMade;
  int32_t recordsWhenMade = 0;
  onStep = [&](const std::string &s) {
    if (s == "create: settings record")
      setupWhenMade = storedSetup(&recordsWhenMade);
  };
  start();
  ASSERT_TRUE(exitCodes.empty());
  EXPECT_FALSE(window->Closed());
  // No label is current yet: its preview is empty, not a damaged design. The one message is
  // the request to enter the personal details.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("pers\xF6nlichen Angaben"), std::string::npos) << texts[0];
  EXPECT_EQ(rs::DatenPfad, dataDir());
  EXPECT_EQ(rs::ProgrammPfad, home + "/.local/share/quivel/");
  EXPECT_TRUE(fs::is_directory(rs::ProgrammPfad));
  // The import file and the selection copies in the program's own folder are its own files.
  EXPECT_TRUE(rs::ifdHooks().isOwnFile(rs::ProgrammPfad + "KEVALB"));
  EXPECT_TRUE(rs::ifdHooks().isOwnFile(dataDir() + "QVLABELS"));
  EXPECT_FALSE(rs::ifdHooks().isOwnFile(rs::ProgrammPfad + "sub/KEVALB"));
  EXPECT_FALSE(rs::ifdHooks().isOwnFile(home + "/KQSO2000"));
  EXPECT_TRUE(fs::exists(dataDir() + "KEVA1001.DAT"));
  EXPECT_TRUE(fs::exists(dataDir() + "help/300060001.html"));
  std::string registered;
  EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, registered));
  EXPECT_EQ(registered + "/", dataDir());

  EXPECT_EQ(recordsWhenMade, 1);
  ASSERT_EQ(setupWhenMade.size(), 2296u);
  int32_t nummer = 0;
  std::memcpy(&nummer, setupWhenMade.data() + 4, 4);
  EXPECT_EQ(nummer, 1) << "the catalogue numbers the settings record automatically";
  for (std::size_t i = 0; i < setupWhenMade.size(); ++i) {
    if (i >= 4 && i < 8)
      continue;
    const unsigned char expected = (i == 306 || i == 307) ? 0xFF : 0;
    ASSERT_EQ(static_cast<unsigned char>(setupWhenMade[i]), expected) << "byte " << i;
  }
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Quivel  4 Rel.5.5"));
  EXPECT_TRUE(window->DruckAlle);
  EXPECT_EQ(window->eAnzahl->text(), QStringLiteral("1"));
  window.reset();

  // The second start copies nothing: a page removed from the data directory stays away.
  fs::remove(dataDir() + "help/300060001.html");
  EXPECT_EQ(RichteErstesDatenverzeichnisEin(EigenesProgrammVerzeichnis(), SeedVerzeichnis),
            Ersteinrichtung::Keine);
  start();
  EXPECT_FALSE(window->Closed());
  EXPECT_FALSE(fs::exists(dataDir() + "help/300060001.html"));
}

// A data directory the settings name is the user's. Where it does not hold the data at a start
// (the folder moved, a disk not mounted yet) the start says so, naming it, and lets the user
// choose; nothing is copied in its place, and the line stays as the user wrote it until the user
// chooses. A line in double quotes, or with a note after the value, reads as earlier versions
// read it.
TEST_F(HauptWinTest, ADataDirectoryTheSettingsNameIsNeverReplaced) {
  // The first start makes the data directory; the user keeps the data in a folder of their own.
  start();
  ASSERT_FALSE(window->Closed());
  window.reset();
  const std::string eigene = home + "/Meine QSL";
  const std::string weg = home + "/anderswo";
  fs::rename(home + "/Documents/Quivel 4", weg);
  const std::string kopie = home + "/Documents/Quivel 4/help/300060001.html";
  // The system's folder dialog runs its own loop, which no one drives offscreen: the user's
  // answer comes from here (cancel, until the user chooses below).
  std::string gewaehlt;
  int gefragt = 0;
  controls::dialogHooks().chooseFolder = [&](QWidget *, const controls::FolderRequest &,
                                             std::string &ordner) {
    ++gefragt;
    ordner = gewaehlt;
    return !gewaehlt.empty();
  };

  struct Fall {
    const char *was;
    std::string zeile; // the line's value as the user wrote it
    bool da;           // the folder holds the data at the start
    bool leer = false; // a folder without the data is there (a disk's mount point)
  };
  const Fall faelle[] = {
      {"moved away", eigene, false},
      {"not mounted", eigene, false, true},
      {"in quotes", "\"" + eigene + "/\"", true},
      {"with a note", eigene + "/ ; alte Platte", true},
      {"in quotes with a note", "\"" + eigene + "/\";USB-Platte", true},
      {"in quotes, moved away", "\"" + eigene + "/\"", false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const std::string ini = "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + f.zeile + "\n";
    ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), ini));
    if (f.da)
      fs::rename(weg, eigene);
    else if (f.leer)
      fs::create_directories(eigene);
    texts.clear();
    gefragt = 0;
    // Cancelled: no new data folder either.
    answers = {false};
    start();
    answers.clear();
    EXPECT_EQ(gefragt, f.da ? 0 : 1);
    EXPECT_EQ(window->Closed(), !f.da);
    if (f.da) {
      EXPECT_EQ(rs::DatenPfad.rfind(eigene + "/", 0), 0u) << rs::DatenPfad;
      EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
      EXPECT_FALSE(window->Closed());
    } else {
      ASSERT_FALSE(texts.empty());
      EXPECT_NE(texts[0].find("nicht im Ordner \"" + eigene), std::string::npos) << texts[0];
      EXPECT_NE(texts[0].find("Geben Sie im folgenden Dialog an"), std::string::npos) << texts[0];
    }
    window.reset();
    EXPECT_FALSE(fs::exists(kopie)) << "the seed copied in its place";
    EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), ini);
    if (f.da)
      fs::rename(eigene, weg);
    fs::remove_all(eigene);
    fs::remove_all(home + "/Documents/Quivel 4");
  }

  // The user chooses the folder that holds the data: the line names it from now on.
  const std::string ini = "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + eigene + "\n";
  ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), ini));
  gewaehlt = weg;
  texts.clear();
  start();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(rs::DatenPfad, weg + "/");
  EXPECT_FALSE(window->Closed());
  window.reset();
  std::string genannt;
  EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, genannt));
  EXPECT_EQ(genannt, weg + "/");
  EXPECT_FALSE(fs::exists(kopie));
}

// The names and contents of every file and folder below dir, the settings file aside (the test
// compares it itself).
std::map<std::string, std::string> baumVon(const std::string &dir) {
  std::map<std::string, std::string> baum;
  if (!fs::exists(fs::symlink_status(dir)))
    return baum;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    if (e.path().string() != controls::UserRegistryFile())
      baum[e.path().string()] = e.is_regular_file() ? test::readFileBytes(e.path().string()) : "/";
  return baum;
}

// The settings name a folder without the data: the default removed, a path that never existed, a
// disk mounted later, settings from another machine. A cancel ends the start saying where the data
// was looked for and how to name its folder, and changes nothing; a folder picked without the
// data (the user's photos, a data folder whose sync has not brought KEVA1001.DAT yet) is told what
// it lacks and left byte for byte; the right pick is taken and named; a new data folder is made
// from the seed only where the user asks for it. Each is followed by two more starts.
TEST_F(HauptWinTest, WithoutItsDataTheStartEndsOrRunsOnlyWhereTheUserChose) {
  start();
  ASSERT_FALSE(window->Closed());
  window.reset();
  const std::string daten = home + "/Daten";
  fs::rename(home + "/Documents/Quivel 4", daten);
  const std::string fotos = home + "/Fotos";
  fs::create_directories(fotos);
  ASSERT_TRUE(test::writeFileBytes(fotos + "/urlaub.jpg", "jpg"));
  const std::string sync = home + "/Sync";
  fs::copy(daten, sync, fs::copy_options::recursive);
  fs::remove(sync + "/KEVA1001.DAT");
  std::deque<std::string> picks;
  WaehleOrdnerAus(picks);

  struct Fall {
    const char *was;
    std::string zeile;              // the settings line's value
    std::vector<std::string> picks; // then a cancel
    std::deque<bool> ja;            // the answers to "Neuer Datenordner"
    std::string laeuftIn;           // the data folder the start runs on; "": the start ends
  };
  const std::string standard = home + "/Documents/Quivel 4";
  const std::string platte = home + "/platte/QSL";
  const Fall faelle[] = {
      {"the default removed", standard, {}, {false}, ""},
      {"a path that never existed", home + "/gibt/es/nicht", {}, {false}, ""},
      {"a disk not mounted yet", platte, {}, {false}, ""},
      {"a folder with the user's files picked", platte, {fotos}, {false}, ""},
      {"a data folder lacking KEVA1001.DAT picked", platte, {sync}, {false}, ""},
      {"the right pick", platte, {fotos, daten}, {}, daten + "/"},
      {"a new data folder asked for", platte, {fotos}, {true}, standard + "/"},
  };
  fs::create_directories(home + "/platte");
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const std::string ini = "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + f.zeile + "\n";
    ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), ini));
    const auto vorher = baumVon(home);
    texts.clear();
    windows.clear();
    picks.assign(f.picks.begin(), f.picks.end());
    answers = f.ja;
    start();
    answers.clear();
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(exitCodes.empty());
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].find("nicht im Ordner \"" + f.zeile + "\" gefunden"), std::string::npos)
        << texts[0];
    for (const std::string &p : f.picks)
      if (p != daten) {
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            "Der Ordner \"" + p +
                                "/\" enth\xE4lt die Daten des Programms nicht: ihm fehlt die "
                                "Datei KEVA1001.DAT. W\xE4hlen Sie den Ordner, in dem die Daten "
                                "liegen, oder einen leeren Ordner f\xFCr einen neuen Datenordner."),
                  texts.end())
            << ::testing::PrintToString(texts);
      }
    if (f.laeuftIn.empty()) {
      // The start ended: nothing made or changed anywhere, the line as written.
      EXPECT_TRUE(window->Closed());
      EXPECT_EQ(texts.back().rfind("Daten nicht gefunden! Das Programm wird beendet. Gesucht "
                                   "wurde in \"" +
                                       f.zeile + "\".",
                                   0),
                0u)
          << texts.back();
      EXPECT_NE(texts.back().find("Velmora\\Quivel\\4\\Datenverzeichnis="), std::string::npos);
      window.reset();
      EXPECT_EQ(baumVon(home), vorher);
      EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), ini);
      // Two more starts: the same, and still nothing made.
      for (int i = 0; i < 2; ++i) {
        texts.clear();
        answers = {false};
        start();
        EXPECT_TRUE(window->Closed());
        EXPECT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
        window.reset();
      }
      EXPECT_EQ(baumVon(home), vorher);
      EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), ini);
      continue;
    }
    // Taken where the user chose: the line names it from now on.
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(rs::DatenPfad, f.laeuftIn);
    window.reset();
    std::string genannt;
    EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, genannt));
    EXPECT_EQ(genannt, f.laeuftIn);
    if (f.laeuftIn != daten + "/") {
      // Made from the seed as a first start makes it (the start may have written to its files).
      for (const auto &e : fs::recursive_directory_iterator(SeedVerzeichnis)) {
        const std::string datei = fs::relative(e.path(), SeedVerzeichnis).string();
        ASSERT_TRUE(fs::exists(f.laeuftIn + datei)) << datei;
        if (e.is_regular_file()) {
          EXPECT_GE(fs::file_size(f.laeuftIn + datei), fs::file_size(e.path())) << datei;
        }
      }
      EXPECT_EQ(test::readFileBytes(f.laeuftIn + "help/300060001.html"),
                test::readFileBytes(SeedVerzeichnis + "help/300060001.html"));
    }
    // The folders picked without the data, byte for byte.
    for (const std::string &ordner : {fotos, sync}) {
      std::map<std::string, std::string> war;
      for (const auto &[pfad, inhalt] : vorher)
        if (pfad.rfind(ordner + "/", 0) == 0)
          war[pfad] = inhalt;
      EXPECT_EQ(baumVon(ordner), war) << ordner;
    }
    for (int i = 0; i < 2; ++i) {
      texts.clear();
      start();
      EXPECT_FALSE(window->Closed());
      // The line names the folder with its separator; the search adds one.
      EXPECT_EQ(fs::path(rs::DatenPfad).lexically_normal(), fs::path(f.laeuftIn));
      EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
      window.reset();
    }
  }
}

// The documents folder a dangling link (its data disk not mounted) at a first start: the data
// folder cannot be made; a cancel, with or without the new data folder asked for, ends the start
// once, told, and nothing is made.
TEST_F(HauptWinTest, ADanglingDocumentsFolderEndsTheStartOnce) {
  fs::remove_all(home + "/Documents");
  fs::create_directory_symlink(home + "/platte/Dokumente", home + "/Documents");
  // The system's folder dialog runs its own loop, which no one drives offscreen: cancelled.
  controls::dialogHooks().chooseFolder = [](QWidget *, const controls::FolderRequest &,
                                            std::string &) { return false; };
  for (const bool ja : {true, false}) {
    SCOPED_TRACE(ja);
    texts.clear();
    answers = {ja};
    start();
    EXPECT_TRUE(window->Closed());
    ASSERT_EQ(texts.size(), ja ? 4u : 3u) << ::testing::PrintToString(texts);
    if (ja) {
      EXPECT_EQ(texts[2].rfind("Der neue Datenordner \"" + home +
                                   "/Documents/Quivel 4/\" konnte "
                                   "nicht angelegt werden: ",
                               0),
                0u)
          << texts[2];
    }
    EXPECT_EQ(texts.back().rfind("Daten nicht gefunden! Das Programm wird beendet.", 0), 0u);
    window.reset();
    EXPECT_FALSE(fs::exists(home + "/platte"));
    EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));
  }
}

TEST_F(HauptWinTest, StepsRunInOrderAndTheBackupOnlyWhenOn) {
  autobackupEinstellungen().aktiv = false;
  start();
  window->close();
  std::vector<std::string> expected = kCreateSteps;
  expected.insert(expected.end(), kCloseSteps.begin(), kCloseSteps.end());
  EXPECT_EQ(steps, expected);
  EXPECT_GE(clockMs, 3000) << "the start window stays three seconds";
  window.reset();
  EXPECT_EQ(steps.back(), "destroy");
  EXPECT_EQ(lb::Dateien.QVLABELS.F, nullptr);

  autobackupEinstellungen().aktiv = true;
  start();
  window->close();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[steps.size() - 3], "close: data files");
  EXPECT_EQ(steps[steps.size() - 2], "RunAutobackup");
  EXPECT_EQ(steps.back(), "close: after the backup");
}

TEST_F(HauptWinTest, SettingsOfTheLastRunComeBack) {
  // The offscreen screen (800 x 600) is smaller than the window may be: a desktop's instead.
  platform::setScreenMetricsHook([] { return platform::ScreenMetrics{}; });
  start();
  window->setGeometry(30, 40, 950, 650);
  window->close();
  window.reset();
  start();
  EXPECT_EQ(window->geometry(), QRect(30, 40, 950, 650));
  platform::setScreenMetricsHook(nullptr);
}

// A window stored under another scaling or on a larger screen comes back on this one, its
// print buttons on the screen, and goes on from there at the next start.
TEST_F(HauptWinTest, TheStoredWindowFitsTheScreenItOpensOn) {
  // The screen of 1600 x 1000 that the offscreen platform does not have.
  platform::setScreenMetricsHook([] {
    platform::ScreenMetrics m;
    m.Width = 1600;
    m.Height = 1000;
    return m;
  });
  const QRect screen(0, 0, 1600, 1000);
  for (const QRect stored : {QRect(200, 100, 1500, 1063), QRect(0, 0, 1200, 850)}) {
    SCOPED_TRACE(stored.width());
    start();
    window->setGeometry(stored);
    window->close();
    window.reset();
    start();
    const QRect r = window->geometry();
    EXPECT_TRUE(screen.contains(r))
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_LE(r.height(), 1000 - 27);
    const QRect druck(window->PanelDruck->mapTo(window.get(), QPoint(0, 0)),
                      window->PanelDruck->size());
    EXPECT_TRUE(window->rect().contains(druck));
    if (stored.height() < 900) {
      EXPECT_EQ(r.size(), stored.size());
    }
    window->close();
    window.reset();
  }
  platform::setScreenMetricsHook(nullptr);
}

// The overview's panels never lie on one another: not at the smallest size the window
// accepts, and not when the shared settings record holds 800 x 600 (as the CD edition leaves
// it), which the window takes as its smallest size.
TEST_F(HauptWinTest, PanelsDoNotOverlapAtAnySizeTheWindowAccepts) {
  start();
  window->setGeometry(30, 40, 800, 600);
  window->close();
  window.reset();
  start();
  window->show();
  const auto pruefe = [this](const char *wann) {
    SCOPED_TRACE(wann);
    QApplication::processEvents();
    THauptWin &w = *window;
    const std::vector<QWidget *> teile = {w.hrLabelvorschau, w.hrDruckvorschau, w.hrDatenauswahl,
                                          w.hroptionen, w.panellinks};
    for (std::size_t i = 0; i < teile.size(); ++i)
      for (std::size_t j = i + 1; j < teile.size(); ++j)
        EXPECT_FALSE(teile[i]->geometry().intersects(teile[j]->geometry()))
            << teile[i]->objectName().toStdString() << " / "
            << teile[j]->objectName().toStdString();
    const QRect druck(w.PanelDruck->mapTo(w.panelUebersicht, QPoint(0, 0)), w.PanelDruck->size());
    for (QWidget *v : {w.hrLabelvorschau, w.hrDruckvorschau, w.hrDatenauswahl})
      EXPECT_FALSE(druck.intersects(v->geometry())) << v->objectName().toStdString();
    EXPECT_EQ(quivel::test::CaptionFaults(window.get()), std::vector<std::string>{});
  };
  EXPECT_EQ(window->size(), window->minimumSize());
  pruefe("from the settings");
  window->resize(window->minimumSize());
  pruefe("smallest");
  window->resize(1000, 700);
  pruefe("first start");
  EXPECT_TRUE(window->grab().save(
      QString::fromStdString(test::testOutputDir() + "/hauptwin_kleinste.png")));
}

// The logbook file dialog of the importers (the main window's) starts in the documents folder,
// never in the program's own, shows every file (an ADIF file too) with its filters kept, and
// starts again where the user last chose.
TEST_F(HauptWinTest, TheLogbookFileDialogStartsInTheDocumentsAndShowsEveryFile) {
  start();
  std::vector<controls::FileRequest> fragen;
  controls::dialogHooks().chooseFile = [&](QWidget *, const controls::FileRequest &r,
                                           std::string &chosen) {
    fragen.push_back(r);
    chosen = home + "/Funk/mein.adi";
    return true;
  };
  controls::FileDialogComponent *d = controls::GetOpenFileDialog();
  ASSERT_TRUE(controls::ExecOpenDialog(nullptr, *d, "", ""));
  ASSERT_TRUE(controls::ExecOpenDialog(nullptr, *d, "", ""));
  ASSERT_EQ(fragen.size(), 2u);
  EXPECT_EQ(fragen[0].initialDir, home + "/Documents");
  EXPECT_NE(fragen[0].initialDir + "/", rs::ProgrammPfad);
  EXPECT_EQ(fragen[0].filter, controls::HauptWinOpenFilter);
  const QStringList filter = QString::fromStdString(controls::QtFilterFromPairs(fragen[0].filter))
                                 .split(QLatin1Char('\n'));
  ASSERT_GE(fragen[0].filterIndex, 1);
  ASSERT_LE(fragen[0].filterIndex, filter.size());
  const QString gezeigt = filter.at(fragen[0].filterIndex - 1);
  EXPECT_TRUE(gezeigt.contains(QStringLiteral("*.*")) || gezeigt.contains(QStringLiteral("*.adi")))
      << gezeigt.toStdString();
  EXPECT_EQ(fragen[1].initialDir, home + "/Funk");
}

// Qt's own dialogs speak German once the program's start-up ran: the real file dialog's
// buttons and captions.
TEST_F(HauptWinTest, QtsFileDialogSpeaksGerman) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
    GTEST_SKIP() << "Qt's German translation is not installed";
  QStringList texte;
  QTimer::singleShot(0, [&] {
    QWidget *dialog = QApplication::activeModalWidget();
    if (dialog == nullptr)
      return;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
      texte << b->text().remove(QLatin1Char('&'));
    for (QLabel *l : dialog->findChildren<QLabel *>())
      texte << l->text().remove(QLatin1Char('&')); // mnemonics: "Datei&name:"
    static_cast<QDialog *>(dialog)->reject();
  });
  std::string datei;
  EXPECT_FALSE(controls::RunFileDialog(nullptr, "", controls::HauptWinOpenFilter,
                                       home + "/Documents", "Logbuch", datei, true));
  EXPECT_TRUE(texte.contains(QStringLiteral("Abbrechen"))) << texte.join('|').toStdString();
  EXPECT_TRUE(texte.filter(QStringLiteral("Dateiname")).size() > 0 ||
              texte.filter(QStringLiteral("Dateien des Typs")).size() > 0)
      << texte.join('|').toStdString();
}

TEST_F(HauptWinTest, RecordStoreThatCannotStartEndsTheProgramWithOne) {
  // A record store already running refuses a second start.
  rs::GefundenerDatenPfad = tmp.path() + "/";
  ASSERT_TRUE(rs::StartDateiverwaltung());
  start();
  EXPECT_EQ(exitCodes, std::vector<int>{1});
  EXPECT_EQ(steps.back(), "create: record store failed");
}

TEST_F(HauptWinTest, LabelFileThatCannotBeOpenedClosesTheWindow) {
  // The label file is missing and may not be created: its open fails with a message.
  const auto ownFile = rs::ifdHooks().isOwnFile;
  rs::ifdHooks().isOwnFile = [ownFile](const std::string &fullName) {
    return fullName.find("QVLABELS") == std::string::npos && ownFile(fullName);
  };
  start();
  EXPECT_TRUE(window->Closed());
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_FALSE(messages.empty());
  EXPECT_EQ(std::find(steps.begin(), steps.end(), "create: label file"), steps.end());
  const auto beforeLabelFile =
      std::find(steps.begin(), steps.end(), "create: before the label file");
  ASSERT_NE(beforeLabelFile, steps.end());
  std::vector<std::string> closing = kCloseSteps;
  // The automatic backup is on unless switched off; it finds no label file to copy.
  closing.insert(closing.end() - 1, "RunAutobackup");
  EXPECT_EQ(std::vector<std::string>(beforeLabelFile + 1, steps.end()), closing);
  EXPECT_EQ(lb::Dateien.KEVA1001.F, nullptr);
}

TEST_F(HauptWinTest, TheListStyleStaysAndAFailedStartLeavesTheSettingsFileAsItWas) {
  start();
  window->rlabellisteicons->click();
  shapes::DruckVersatzH = 7;
  shapes::DruckVersatzV = -3;
  window->close();
  window.reset();
  ResetSetupValues();
  start();
  EXPECT_TRUE(window->rlabellisteicons->isChecked()) << "\"Icons\" survives a restart";
  EXPECT_EQ(shapes::DruckVersatzH, 7);
  window->close();
  window.reset();
  ResetSetupValues();

  // The label file is gone and may not be created: the start closes the window before the
  // settings are loaded, and that close must not write the start values over them.
  const std::string before = test::readFileBytes(dataDir() + "KEVASETP.DAT");
  ASSERT_FALSE(before.empty());
  fs::rename(dataDir() + "QVLABELS.DAT", dataDir() + "QVLABELS.OLD");
  const auto ownFile = rs::ifdHooks().isOwnFile;
  rs::ifdHooks().isOwnFile = [ownFile](const std::string &fullName) {
    return fullName.find("QVLABELS") == std::string::npos && ownFile(fullName);
  };
  start();
  EXPECT_TRUE(window->Closed());
  window.reset();
  EXPECT_EQ(test::readFileBytes(dataDir() + "KEVASETP.DAT"), before);
}

// As a new user meets it: "Datenauswahl" ("Nein" to reading the logbook anew), OK, then the
// chooser's "Autorestore" with no automatic backup there yet, then "Beenden".
TEST_F(HauptWinTest, AFailedAutorestoreLeavesTheFilesAndTheProgramEndsCleanly) {
  start();
  ASSERT_FALSE(window->Closed());
  std::vector<std::string> meldungen;
  platform::guiHooks().modal = [&](QDialog &dialog) {
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
      const std::string t = platform::fromQString(m->Label2->Caption());
      meldungen.push_back(t);
      return t == "Logbuchdaten aktualisieren?" ? 7 : 6;
    }
    if (auto *chooser = dynamic_cast<Tbackrestauswahl *>(&dialog)) {
      chooser->btnAutorestore->click();
      return chooser->ModalResult();
    }
    return 1;
  };
  window->MenueDatenauswahlClick();
  const std::string labels = test::readFileBytes(dataDir() + "QVLABELS.DAT");
  window->MenueLabelExtrasDatensicherungClick();
  EXPECT_NE(std::find(meldungen.begin(), meldungen.end(), "Autorestore durchf\xFChren?"),
            meldungen.end());
  EXPECT_NE(std::find(meldungen.begin(), meldungen.end(), "Autorestore nicht erfolgreich!"),
            meldungen.end());
  EXPECT_TRUE(lb::Dateien.QVLABELS.isOpen());
  window->MenueBeendenClick();
  window.reset();
  EXPECT_TRUE(exitCodes.empty()) << "the program ends without an error";
  meldungen.insert(meldungen.end(), messages.begin(), messages.end());
  for (const std::string &t : meldungen)
    EXPECT_EQ(t.find("Fehlercode"), std::string::npos) << t;
  EXPECT_EQ(test::readFileBytes(dataDir() + "QVLABELS.DAT"), labels);
}

TEST_F(HauptWinTest, StoredColoursReachTheMainWindowsLabelsAndPanels) {
  onStep = [this](const std::string &s) {
    if (s != "create: label file")
      return;
    addLabel("QSL", "Standard");
    lb::TSetupRec rec;
    std::memset(static_cast<void *>(&rec), 0, sizeof rec);
    rec.LetztesLabel = "QSL       Standard";
    rec.Rufzeichen = "DL0QV";
    rec.FarbeHG = 0x00C0FFEE;
    storeSetup(rec);
  };
  start();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(window->lCall->FontColor(), 0u) << "Tag 99 takes the highlight colour, stored as 0";
  EXPECT_EQ(window->lQuivel->FontColor(), 0u);
  EXPECT_EQ(window->panelUebersicht->Color(), 0x00C0FFEEu);
  EXPECT_NE(window->StatusPanel->Color(), 0x00C0FFEEu);
}

TEST_F(HauptWinTest, WindowsArePlacedOverTheWorkArea) {
  start();
  window->setGeometry(100, 50, 1000, 700);
  QWidget dialog;
  dialog.resize(300, 200);
  controls::PlaceOverMainWindow(&dialog);
  const int caption = window->geometry().top() - window->frameGeometry().top();
  const int g = window->lCall->geometry().bottom() + 1 + caption;
  EXPECT_EQ(dialog.pos(), QPoint(window->frameGeometry().left() + 170 + (1000 - 300 - 170) / 2,
                                 window->frameGeometry().top() + g + (700 - 200 - g) / 2));
  window.reset();
  const QPoint before = dialog.pos();
  controls::PlaceOverMainWindow(&dialog);
  EXPECT_EQ(dialog.pos(), before) << "no main window: the window stays";
}

// Under a display (xvfb-run -a) or offscreen: the shown main window, for a person to look at.
TEST_F(HauptWinTest, ShownMainWindowPicture) {
  onStep = [this](const std::string &s) {
    if (s != "create: label file")
      return;
    // A returning user's: the label of the last run current, the own call and name stored.
    addLabel("QSL", "Standard");
    lb::TSetupRec rec;
    std::memset(static_cast<void *>(&rec), 0, sizeof rec);
    rec.LetztesLabel = "QSL       Standard";
    rec.Rufzeichen = "DL0QV";
    rec.Name = "Clubstation Quivel";
    storeSetup(rec);
  };
  start();
  EXPECT_EQ(window->lCall->Caption(), QStringLiteral("DL0QV"));
  EXPECT_EQ(window->lName->Caption(), QStringLiteral("Clubstation Quivel"));
  EXPECT_TRUE(windows.empty()) << "no own-station hint with a call and a name";
  ASSERT_FALSE(window->Closed());
  window->show();
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  const QImage picture = window->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QString::fromStdString(test::testOutputDir() + "/hauptwin.png")));
  // "Quivel für", the call and the name stand whole at the right edge, after the menu.
  EXPECT_EQ(quivel::test::CaptionFaults(window.get()), std::vector<std::string>{});
  EXPECT_LE(window->lName->geometry().right(), window->width() - 1);
  EXPECT_LE(window->lCall->geometry().right(), window->width() - 1);
  EXPECT_LT(window->lQuivel->geometry().right(), window->lCall->x());
  for (QAction *a : window->Hauptmenue->actions()) {
    if (a->menu() != nullptr) {
      EXPECT_EQ(quivel::test::MenuFaults(a->menu()), std::vector<std::string>{});
    }
  }
  QAction *letzter = window->Hauptmenue->actions().last();
  EXPECT_LT(window->Hauptmenue->actionGeometry(letzter).right(), window->lQuivel->x());
  // The overview's caption bars are drawn.
  const QPoint bar = window->hrDatenauswahl->mapTo(window.get(), QPoint(40, 10));
  EXPECT_NE(picture.pixelColor(bar), picture.pixelColor(5, window->height() / 2));
}

// ---- main menu and layout ----

QStringList captions(const QList<QAction *> &actions) {
  QStringList out;
  for (const QAction *a : actions)
    out << a->text();
  return out;
}

QAction *findAction(QWidget *w, const QString &name) {
  return w->findChild<QAction *>(name);
}

TEST_F(HauptWinTest, MainMenuIsBuiltFromItsTableBySortRule) {
  start();
  ASSERT_NE(window->Hauptmenue, nullptr);
  EXPECT_NE(qobject_cast<controls::TqxMenuStyle *>(window->Hauptmenue->style()), nullptr);
  const QList<QAction *> heads = window->Hauptmenue->actions();
  EXPECT_EQ(captions(heads),
            (QStringList{QStringLiteral("    Label"), QStringLiteral("    Datenauswahl"),
                         QStringLiteral("    Daten"), QStringLiteral("    Extras"),
                         QStringLiteral("    Hilfe")}));
  ASSERT_EQ(heads.size(), 5);
  EXPECT_EQ(heads[1]->menu(), nullptr) << "Datenauswahl is a bar entry with its own click";
  ASSERT_NE(heads[0]->menu(), nullptr);
  EXPECT_EQ(
      captions(heads[0]->menu()->actions()),
      (QStringList{QStringLiteral("Neu (Assistent)"), QStringLiteral("Bearbeiten (Maskeneditor)"),
                   QStringLiteral("Zum Druck ausw\u00E4hlen"), QStringLiteral("Label-Liste"),
                   QStringLiteral("Beenden")}));
  EXPECT_EQ(
      captions(heads[2]->menu()->actions()),
      (QStringList{QStringLiteral("Vorlagen"), QStringLiteral("Etikettenformate"),
                   QStringLiteral("Kartenformate"), QStringLiteral("QQ7XA-QSL-Manager"),
                   QStringLiteral("QQ3ZB-QSL-Manager"), QStringLiteral("Eigene Daten-Dateien"),
                   QStringLiteral("Gedruckte Datens\u00E4tze"),
                   QStringLiteral("Symbolbibliotheken")}));
  EXPECT_EQ(
      captions(heads[3]->menu()->actions()),
      (QStringList{QStringLiteral("Servermode"), QStringLiteral("Einstellungen"),
                   QStringLiteral("Datensicherung"), QStringLiteral("Updateverwaltung"),
                   QStringLiteral("Import aus Quivel 3"), QStringLiteral("Installationshinweis"),
                   QStringLiteral("Etiketten bestellen")}));
  const QStringList hilfe = captions(heads[4]->menu()->actions());
  EXPECT_EQ(hilfe.size(), 6);
  EXPECT_EQ(hilfe.back(), QStringLiteral("Neuerungen Quivel 4"));
  EXPECT_FALSE(hilfe.contains(QString()));
  EXPECT_EQ(qobject_cast<controls::TqxMenuStyle *>(heads[4]->menu()->style())->Kind(),
            controls::TqxMenuStyle::Popup);

  // Items run their handlers: a window of another part is recorded by name.
  std::vector<std::string> gestartet;
  // Recorded instead of run: the other parts' windows would wait for someone to close them.
  hauptWinHooks().runWindow = [&](const std::string &w) { gestartet.push_back(w); };
  heads[1]->trigger();
  findAction(window->Hauptmenue, QStringLiteral("MenueLabelDatenVorlagen"))->trigger();
  findAction(window->Hauptmenue, QStringLiteral("Label1"))->trigger();
  EXPECT_EQ(gestartet, (std::vector<std::string>{"Datenauswahl", "ShowVorlagen", "Label1Click"}));
}

TEST_F(HauptWinTest, DialogsLockTheWindowWhileTheyRun) {
  start();
  bool highlighted = false;
  bool buttonsOff = false;
  // Stands in for a running dialog, so that the window is looked at while it runs.
  hauptWinHooks().runWindow = [&](const std::string &) {
    highlighted = window->hrLabelvorschau->coloroben() == window->hrLabelvorschau->colorunten() &&
                  window->hrDatlist->coloroben() == window->hrDatlist->colorunten() &&
                  window->hrlinks->coloroben() == window->hrlinks->colorunten();
    buttonsOff = window->btnDruck->qxDeaktiviert() && window->btnDruckEndejq4->qxDeaktiviert();
  };
  const platform::TColor oben = window->hrLabelvorschau->coloroben();
  window->MenueLabelDatenKartenClick();
  EXPECT_TRUE(highlighted);
  EXPECT_TRUE(buttonsOff);
  EXPECT_EQ(window->hrLabelvorschau->coloroben(), oben);
  EXPECT_FALSE(window->btnDruck->qxDeaktiviert());
  // The about window does not lock.
  window->MenueHilfeInfoClick();
  EXPECT_FALSE(highlighted);
}

TEST_F(HauptWinTest, WebAddressesAreOwnSettingsAndEmptyOpensNothingButSaysSo) {
  start();
  std::vector<std::string> adressen;
  // Recorded instead of handed to the desktop's browser.
  hauptWinHooks().openInternetAdresse = [&](const std::string &a) { adressen.push_back(a); };
  QAction *bestellen =
      findAction(window->Hauptmenue, QStringLiteral("MenueLabelExtrasEtikettenBestellen"));
  ASSERT_NE(bestellen, nullptr);
  texts.clear();
  bestellen->trigger();
  window->MenueLabelExtrasUpdateverwaltungClick();
  EXPECT_TRUE(adressen.empty());
  // Each says that no address is set and names its setting.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find(EtikettenBestellenValue), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find(UpdateverwaltungValue), std::string::npos) << texts[1];
  ASSERT_TRUE(controls::WriteRegString(lb::QuivelRegKey, EtikettenBestellenValue,
                                       "https://labels.example/order"));
  bestellen->trigger();
  findAction(window->Hauptmenue, QStringLiteral("MenueLabelExtrasInstallationshinweis"))->trigger();
  EXPECT_EQ(adressen, (std::vector<std::string>{"https://labels.example/order",
                                                SeedVerzeichnis + "etc/jq4v.htm"}));
}

// The options button runs the print options on the main window's next print run, and a label
// that becomes current selects its printer.
TEST_F(HauptWinTest, PrintOptionsEditTheRunAndLabelsSelectTheirPrinter) {
  start();
  window->DruckVon = 3;
  window->DruckBis = 9;
  window->DruckAlle = false;
  window->Kopien = 1;
  QString gezeigt;
  platform::guiHooks().modal = [&](QDialog &dialog) {
    auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&dialog);
    if (w == nullptr)
      return 1;
    gezeigt = w->eVon->text().trimmed() + "-" + w->eBis->text().trimmed();
    w->eKopien->SetValue(int32_t{4});
    w->eAlle->setChecked(true);
    w->btnendejq4->click();
    return w->ModalResult();
  };
  window->btnEinrichtungClick();
  EXPECT_EQ(gezeigt, QStringLiteral("3-9"));
  EXPECT_TRUE(window->DruckAlle);
  EXPECT_EQ(window->Kopien, 4);

  // The current label's printer and paper become current with it.
  ASSERT_NE(lb::AktLabel, nullptr);
  lb::AktLabel->DruckQualitaet = 300;
  lb::AktLabel->PapierFormat = output::DMPAPER_A5;
  window->ApplyLabelDrucker();
  EXPECT_EQ(output::AktuellerDevMode().PaperSize, output::DMPAPER_A5);

  for (int context : {output::HilfeDruckeinrichtung, output::HilfeDruckeinrichtungqv4})
    EXPECT_TRUE(fs::is_regular_file(SourceDataDir() + "/help/" + std::to_string(context) + ".html"))
        << context;
}

TEST_F(HauptWinTest, OverviewLayoutHoldsItsTable) {
  start();
  EXPECT_EQ(window->minimumSize().height(), 600);
  window->show();
  window->resize(1024, 768);
  QApplication::processEvents();
  THauptWin &w = *window;
  // The overview's boxes stand in two columns on its background, beside the left panel: each
  // column's edges aligned, nothing overlapping, the same margin on both sides.
  const int W0 = w.panellinks->width();
  const QRect grund = w.hrUntergrund->geometry();
  const QRect label = w.hrLabelvorschau->geometry();
  const QRect druck = w.hrDruckvorschau->geometry();
  const QRect opt = w.hroptionen->geometry();
  const QRect da = w.hrDatenauswahl->geometry();
  EXPECT_EQ(w.ScaleUebersichtX(100), w.panelUebersicht->width() - W0);
  EXPECT_GT(grund.left(), W0);
  EXPECT_TRUE(w.panelUebersicht->rect().contains(grund));
  for (const QRect &box : {label, druck, opt, da})
    EXPECT_TRUE(grund.contains(box)) << box.x() << "," << box.y();
  EXPECT_EQ(label.left(), druck.left());
  EXPECT_EQ(label.width(), druck.width());
  EXPECT_LT(label.bottom(), druck.top());
  EXPECT_EQ(da.right(), opt.right());
  EXPECT_LT(da.bottom(), opt.top());
  EXPECT_LT(label.right(), da.left());
  EXPECT_LE(std::abs((label.left() - grund.left()) - (grund.right() - opt.right())), 1)
      << "the margins at the background's left and right edge";
  EXPECT_EQ(w.LabelUntergrund->geometry(), w.VorschauRect);
  EXPECT_LT(w.lAktLabel->geometry().bottom(), w.VorschauRect.top());
  // The print buttons inside the options' box, the record list inside the selection's box
  // below its caption.
  const QRect druckPanel = w.PanelDruck->geometry();
  EXPECT_TRUE(opt.contains(druckPanel));
  EXPECT_GT(druckPanel.left(), opt.left());
  EXPECT_GT(druckPanel.top(), opt.top());
  const QRect daten = w.PanelDatensaetze->geometry();
  EXPECT_TRUE(da.contains(daten));
  EXPECT_GE(daten.top(), da.top() + w.hrDatenauswahl->captionheight());
  EXPECT_LE(std::abs((daten.left() - da.left()) - (da.right() - daten.right())), 1)
      << "centred across the box";
  // The foot of the label list ends its links level with the overview's background.
  const QRect neu(w.llabellisteneu->mapTo(w.panelUebersicht, QPoint(0, 0)),
                  w.llabellisteneu->size());
  EXPECT_EQ(neu.bottom(), grund.bottom());
  // The caller's name and call stand inside the window at its right side.
  EXPECT_LE(w.lCall->x() + w.lCall->width(), w.width());
  EXPECT_GT(w.lCall->x(), w.width() / 2);

  // A list panel (Tag 6) is hidden by CloseListen and sized by FormResize.
  auto *liste = new platform::TPanel(&w);
  platform::setTag(liste, 6);
  liste->show();
  w.FormResize();
  // Centred in the window with room around it.
  const QRect l = liste->geometry();
  EXPECT_GT(l.left(), 0);
  EXPECT_GT(l.top(), 0);
  EXPECT_EQ(l.left(), w.width() - 1 - l.right());
  EXPECT_EQ(l.top(), w.height() - 1 - l.bottom());
  w.CloseListen();
  EXPECT_TRUE(liste->isHidden());
  EXPECT_FALSE(w.StatusPanel->isHidden()) << "Tag 98 is a fixed part";
}

TEST_F(LabelListeTest, ListShowsMainRecordsOnlyWithShortenedFileNames) {
  const std::string lang = "/home/op/logs/" + std::string(26, 'x'); // 40 characters
  addLabel({"Gruppe1", "Karte", 0, 0, "log.adi"});
  addLabel({"Gruppe1", "Karte", 1, 0, "log.adi"}); // continuation of a long design
  addLabel({"Gruppe1", "Versteckt", 0, 1, "log.adi"});
  addLabel({"Gruppe2", "Lang", 0, 0, lang});
  window->FillLabelListe(true);
  EXPECT_EQ(items(), (QStringList{QStringLiteral("Karte [Gruppe1] (log.adi)"),
                                  QString::fromStdString("Lang [Gruppe2] (..." +
                                                         lang.substr(lang.size() - 31) + ")")}));
  for (int i = 0; i < window->ListViewLabel->count(); ++i)
    EXPECT_EQ(window->ListViewLabel->item(i)->icon().actualSize(QSize(200, 200)), QSize(160, 130));
  window->rlabellisteicons->click();
  EXPECT_FALSE(window->panelkopflabelliste->isHidden());
  EXPECT_EQ(window->ListViewLabel->item(0)->icon().actualSize(QSize(200, 200)), QSize(85, 65));

  // A record with an empty group sorts first: it shows and hides none of the labels after it.
  addLabel({"", "Ohne Gruppe"});
  window->FillLabelListe(true);
  EXPECT_EQ(items().size(), 3);
  EXPECT_EQ(items().front(), QStringLiteral("Ohne Gruppe [] ()"));
}

// The label preview shows a label's paper and nothing else: without a label, or for a label
// whose paper gives no size, no empty white panel stays in it (of its first size or of the
// label shown before).
TEST_F(LabelListeTest, ThePreviewShowsNoEmptyPanelWithoutAPaper) {
  const auto leer = [this] {
    return !window->LabelBlatt->isVisible() || window->LabelBlatt->size().isEmpty();
  };
  window->FillLabelListe(true);
  window->ShowLabelInfo(false);
  EXPECT_TRUE(leer()) << "no label at all";

  addLabel({"G", "Mail", 0, 0, "", lb::emEinBild});
  addLabel({"G", "Ohne", 0, 0, ""});
  window->FillLabelListe(true);
  for (const auto &[label, papier] :
       {std::pair{"Mail [G] ()", true}, std::pair{"Ohne [G] ()", false},
        std::pair{"Mail [G] ()", true}}) {
    window->ListViewLabel->setCurrentItem(itemMit(QString::fromUtf8(label)));
    EXPECT_EQ(leer(), !papier) << label;
    EXPECT_EQ(window->labelimage->geometry(), window->LabelBlatt->geometry()) << label;
  }
}

TEST_F(LabelListeTest, ChoosingForPrintRunsTheLabelChooser) {
  addLabel({"G", "Eins", 0, 0, "eins.adi"});
  addLabel({"G", "Zwei", 0, 0, "zwei.adi"});
  window->FillLabelListe(true);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Eins [G] (eins.adi)")));
  ASSERT_EQ(lb::AktLabel->Name.str(), "Eins");
  int gewaehlt = 0;
  platform::guiHooks().modal = [&](QDialog &dialog) {
    auto *w = dynamic_cast<output::TGetLabel *>(&dialog);
    if (w == nullptr)
      return 1;
    ++gewaehlt;
    QTreeWidgetItem *gruppe = w->Labels->RootNode("G");
    EXPECT_NE(gruppe, nullptr);
    w->Labels->Select(gruppe->child(1));
    w->btnendejq4->Click();
    return w->ModalResult();
  };
  window->MenueLabelLabelAuswahlClick();
  EXPECT_EQ(gewaehlt, 1);
  EXPECT_EQ(lb::AktLabel->Name.str(), "Zwei");
  EXPECT_EQ(window->lAktLabel->Caption(), QStringLiteral("G  Zwei"));
}

TEST_F(LabelListeTest, TheLabelListMenuRunsTheListManager) {
  addLabel({"G", "Eins", 0, 0, "eins.adi"});
  addLabel({"G", "Zwei", 0, 0, "zwei.adi"});
  window->FillLabelListe(true);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Eins [G] (eins.adi)")));
  int geoeffnet = 0;
  platform::guiHooks().modal = [&](QDialog &dialog) {
    auto *w = dynamic_cast<output::TAuswahlLabel *>(&dialog);
    if (w == nullptr)
      return 1;
    ++geoeffnet;
    EXPECT_EQ(w->eName->TextValue(), "Eins") << "it opens on the current label";
    w->btnLoeschen->click();
    w->btnendejq4->Click();
    return w->ModalResult();
  };
  window->MenueLabelLabelListeClick();
  EXPECT_EQ(geoeffnet, 1);
  EXPECT_EQ(items(), QStringList{QStringLiteral("Zwei [G] (zwei.adi)")})
      << "the main window's list shows what the manager left";
}

TEST_F(LabelListeTest, SelectionReadsTheLabelsExactKeyAndAsksOnlyForAnotherLogbook) {
  addLabel({"G", "Name [x]", 0, 0, "eins.adi"});
  addLabel({"G", "Name", 0, 0, "eins.adi"});
  addLabel({"x", "Name", 0, 0, "zwei.adi"});
  addLabel({"G", "Post", 0, 0, "", 1, "", 0, "MeinDrucker"});
  window->FillLabelListe(true);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Name [x] [G] (eins.adi)")));
  EXPECT_EQ(lb::AktLabel->Name.str(), "Name [x]") << "a bracket in the name still finds it";
  EXPECT_EQ(lb::AktLabel->Gruppe.str(), "G");
  EXPECT_EQ(window->lAktLabel->Caption(), QStringLiteral("G  Name [x]"));

  // Same logbook: no question. Another one: asked only while QSOs are listed, and only where the
  // print list holds a QSO to keep or delete: these labels' print list holds one.
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
  rs::TIFDFile *auswahl = lb::GetLogbuchFile(2, lb::lsAuswahl);
  auswahl->ClearRecord();
  auswahl->SetVarRecLength(static_cast<uint16_t>(lb::LogbuchRecFixedSize));
  auswahl->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  lb::CloseLogbuch(2, lb::lsAuswahl);
  window->qsoliste->addItem(QStringLiteral("1)DL1ABC[00001]"));
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Name [G] (eins.adi)")));
  EXPECT_TRUE(questions.empty());
  window->qsoliste->addItem(QStringLiteral("1)DL1ABC[00001]"));
  answers.push_back(false);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Name [x] (zwei.adi)")));
  EXPECT_EQ(questions, std::vector<std::string>{"Datenauswahl l\xF6schen?"});
  window->qsoliste->clear();
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Name [G] (eins.adi)")));
  EXPECT_EQ(questions.size(), 1u);

  // An e-mail label shows "EMail" and no printer.
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Post [G] ()")));
  EXPECT_TRUE(window->btnDruck->isHidden());
  EXPECT_FALSE(window->btnemail->isHidden());
  EXPECT_EQ(window->btnemail->Caption(), QStringLiteral("EMail"));
  EXPECT_TRUE(window->lDruckername_->isHidden());
  EXPECT_TRUE(window->btnemail->isEnabled());
}

// The print panel names the printer the label made current: its own printer, and for a label
// without one the printer the program prints on, never simply the system's default.
TEST_F(LabelListeTest, ThePrintPanelNamesThePrinterTheLabelSelects) {
  platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
      std::vector<platform::FakePrinterBackend::Printer>{{QStringLiteral("Buero"), {}},
                                                         {QStringLiteral("Kartendrucker"), {}}},
      QStringLiteral("Buero")));
  addLabel({"G", "Karte", 0, 0, "", 0, "", 0, "Karten"});
  addLabel({"G", "Ohne", 0, 0, ""});
  addLabel({"G", "Weg", 0, 0, "", 0, "", 0, "Nirgendwo"});
  window->FillLabelListe(true);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Karte [G] ()")));
  EXPECT_EQ(window->lDruckername_->Caption(), QStringLiteral("Drucker: Kartendrucker"));
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Ohne [G] ()")));
  EXPECT_EQ(window->lDruckername_->Caption(), QStringLiteral("Drucker: Kartendrucker"))
      << "the label keeps the current printer";
  // A label's printer that is not installed is named missing, with where its jobs go.
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Weg [G] ()")));
  EXPECT_EQ(window->lDruckername_->Caption(),
            QStringLiteral("Drucker \"Nirgendwo\" fehlt, Druck auf: Kartendrucker"));
  platform::Printer().reset();
  output::ResetDevModes();
}

TEST_F(LabelListeTest, PrintButtonHandsItsSettingsToTheRun) {
  addLabel({"G", "Tabelle", 0, 0, "", 0, "ZENTRELLA3", 4});
  window->FillLabelListe(true);
  ASSERT_EQ(lb::AktLabel->Name.str(), "Tabelle");

  window->eAnzahl->SetValue(static_cast<int32_t>(1));
  EXPECT_FALSE(window->eHintereinander->isEnabled()) << "one print: nothing to put in a row";
  window->eAnzahl->SetValue(static_cast<int32_t>(3));
  EXPECT_TRUE(window->eHintereinander->isEnabled());

  std::vector<DruckLaufEinstellungen> runs;
  hauptWinHooks().runDruck = [&](const DruckLaufEinstellungen &r) { runs.push_back(r); };
  window->eSpalte->SetValue(static_cast<uint8_t>(2));
  window->eZeile->SetValue(static_cast<uint8_t>(4));
  window->eHintereinander->setChecked(false);
  window->eSortierung->clear();
  window->eSortierung->addItems(
      {QStringLiteral("Call"), QStringLiteral("Datum"), QStringLiteral("DXCC")});
  window->eSortierung->setCurrentIndex(2);
  window->QSOAnzahl = 25;
  window->btnDruck->click();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].StartSpalte, 2);
  EXPECT_EQ(runs[0].StartZeile, 4);
  EXPECT_EQ(runs[0].Anzahl, 3);
  EXPECT_EQ(runs[0].Sortierung, 2);
  EXPECT_EQ(runs[0].QSOAnzahl, 25);
  EXPECT_FALSE(runs[0].Hintereinander);
  EXPECT_TRUE(runs[0].direkt);
  EXPECT_TRUE(questions.empty()) << "DXCC is a table order";

  // Sorted by item 2 a table label asks first; yes stops the print.
  // (The run refilled the QSO list and the sort captions of this logbook-less label.)
  window->eSortierung->setEnabled(true);
  window->eSortierung->clear();
  window->eSortierung->addItems(
      {QStringLiteral("Call"), QStringLiteral("Datum"), QStringLiteral("DXCC")});
  window->eSortierung->setCurrentIndex(1);
  window->lDruckvorschauClick();
  EXPECT_EQ(questions, std::vector<std::string>{"F\xFCr Tabellendruck Sortierung nach Call oder "
                                                "DXCC notwendig! Abbruch?"});
  EXPECT_EQ(runs.size(), 1u);
  answers.push_back(false);
  window->eSortierung->setEnabled(true);
  window->eSortierung->clear();
  window->eSortierung->addItems(
      {QStringLiteral("Call"), QStringLiteral("Datum"), QStringLiteral("DXCC")});
  window->eSortierung->setCurrentIndex(1);
  window->lDruckvorschauClick();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FALSE(runs[1].direkt) << "the preview";

  // A failing run is reported, not swallowed.
  hauptWinHooks().runDruck = [](const DruckLaufEinstellungen &) {
    throw std::runtime_error("Drucker weg");
  };
  window->eSortierung->setEnabled(true);
  window->eSortierung->clear();
  window->eSortierung->addItems({QStringLiteral("Call")});
  window->eSortierung->setCurrentIndex(0);
  const std::size_t vorher = questions.size();
  window->btnDruck->click();
  ASSERT_EQ(questions.size(), vorher + 1);
  EXPECT_NE(shown.back().find("Tfehler"), std::string::npos) << shown.back();
}

TEST_F(LabelListeTest, PreviewCommandRunsThePrintRunAndShowsItsPages) {
  addLabel({"G", "Mail", 0, 0, "", lb::emEinBild});
  window->FillLabelListe(true);
  ASSERT_EQ(lb::AktLabel->Name.str(), "Mail");
  std::size_t seiten = 0;
  bool vorschau = false;
  platform::guiHooks().modal = [&](QDialog &dialog) {
    if (auto *f = dynamic_cast<output::TDruckvorschau *>(&dialog)) {
      vorschau = true;
      seiten = f->Seiten.size();
      EXPECT_EQ(output::Druckvorschau, f);
    }
    return 1;
  };
  window->eAnzahl->SetValue(static_cast<int32_t>(2));
  window->eHintereinander->setChecked(false);
  window->lDruckvorschauClick();
  EXPECT_TRUE(vorschau) << "the preview window is shown";
  EXPECT_EQ(seiten, 2u) << "no QSOs: one empty e-mail picture per copy";
  EXPECT_EQ(output::Druckvorschau, nullptr) << "freed after the preview";
}

// The QSO list shows the print list of the label's logbook as the selection left it, and a
// sort by a column without a key of its own gives that column a key and reopens the copy.
TEST_F(LabelListeTest, QsoListShowsThePrintListAndASortByANewColumnAddsItsKey) {
  addLabel({"G", "Text", 0, 0, "log.txt"});
  window->FillLabelListe(true);
  ASSERT_EQ(lb::AktLabel->Name.str(), "Text");
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  def.Art = lb::laTextGetrennt;
  def.Trennzeichen = ';';
  // The second column has no caption: CALL is the third column, but the second sort item.
  const char *namen[] = {"QSO_DATE", "", "CALL", "MODE"};
  const uint8_t breiten[] = {10, 1, 12, 4};
  for (int c = 0; c < 4; ++c) {
    def.Spalten[c].Name = namen[c];
    def.Spalten[c].Breite = breiten[c];
  }
  def.FeldKarte2[5] = 1; // date
  def.FeldKarte1[0] = 3; // call
  lb::StoreAktLabel();

  // 25 QSOs in the print list, their calls in falling order.
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
  rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
  ASSERT_NE(f, nullptr);
  for (int i = 1; i <= 25; ++i) {
    const std::string row = "01.02.2024;x;QQ" + std::to_string(100 - i) + "X;CW";
    const std::string data = std::string(1, static_cast<char>(row.size())) + row;
    f->ClearRecord();
    std::memcpy(f->Buffer + 23, data.data(), data.size());
    f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  def.AuswahlAnzahl = 25;
  lb::StoreAktLabel();
  lb::CloseLogbuch(2, lb::lsAuswahl);

  window->FillQSOListe();
  ASSERT_EQ(window->qsoliste->count(), 25);
  const QString erste = window->qsoliste->item(0)->text();
  EXPECT_TRUE(erste.startsWith(QStringLiteral("1)"))) << erste.toStdString();
  EXPECT_TRUE(erste.contains(QStringLiteral("QQ99X"))) << erste.toStdString();
  EXPECT_TRUE(erste.endsWith(QStringLiteral("]"))) << erste.toStdString();
  EXPECT_TRUE(window->qsoliste->item(24)->text().startsWith(QStringLiteral("25)")));
  EXPECT_EQ(window->lanzqsojq4->Caption(), QStringLiteral("Auszudruckende Datens\u00E4tze: 25"));
  ASSERT_EQ(window->eSortierung->count(), 3) << "one entry per column with a caption";

  // Sorting by CALL: no key column names it yet, so it gets the first free one, with CALL's
  // column number.
  const int32_t schluessel = int32_t{def.AuswahlSchluesselAnzahl};
  window->eSortierung->setCurrentIndex(1);
  window->eSortierungChange();
  EXPECT_EQ(lb::AktLabel->Logbuch.SchluesselAuswahl[0], 3);
  EXPECT_EQ(window->eSortierung->currentText(), QStringLiteral("CALL")) << "selected by number";
  EXPECT_EQ(int32_t{lb::AktLabel->Logbuch.AuswahlSchluesselAnzahl}, schluessel + 1);
  EXPECT_EQ(lb::AktLabel->Logbuch.SortRechts, 2);
  ASSERT_EQ(window->qsoliste->count(), 25) << "the copy reopened with its new index";
  EXPECT_TRUE(window->qsoliste->item(0)->text().contains(QStringLiteral("QQ75X")))
      << window->qsoliste->item(0)->text().toStdString();
  EXPECT_TRUE(window->qsoliste->item(24)->text().contains(QStringLiteral("QQ99X")));

  // The next time the same column reuses its key.
  window->eSortierung->setCurrentIndex(0);
  window->eSortierungChange();
  window->eSortierung->setCurrentIndex(1);
  window->eSortierungChange();
  EXPECT_EQ(int32_t{lb::AktLabel->Logbuch.AuswahlSchluesselAnzahl}, schluessel + 2)
      << "one more for the date";
  EXPECT_EQ(lb::AktLabel->Logbuch.SortRechts, 2);

  // The print run sorts by the column the window stores: CALL, so the QSOs come in call
  // order. An e-mail label makes a page per QSO, each holding its QSO's key.
  lb::AktLabel->EMailArt = lb::emEinBild;
  lb::StoreAktLabel();
  ASSERT_EQ(window->eSortierung->currentText(), QStringLiteral("CALL"));
  std::vector<std::string> calls;
  platform::guiHooks().modal = [&calls](QDialog &dialog) {
    if (auto *form = dynamic_cast<output::TDruckvorschau *>(&dialog))
      for (const output::SeitenEintrag &seite : form->Seiten) {
        std::string call;
        if (lb::FindQSOByKey(2, lb::lsAuswahl, seite.Key))
          lb::ReadLogFeld(2, lb::lfCall, lb::lsAuswahl, call);
        calls.push_back(rs::TrimStr(call));
      }
    return 1;
  };
  window->lDruckvorschauClick();
  ASSERT_EQ(calls.size(), 25u);
  EXPECT_EQ(calls.front(), "QQ75X");
  EXPECT_EQ(calls.back(), "QQ99X");
  EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
  EXPECT_EQ(int32_t{lb::AktLabel->Logbuch.AuswahlSchluesselAnzahl}, schluessel + 2)
      << "the run found CALL's key and added none";
}

// Without a recording hook the menu reaches the windows that exist: help pages by their
// context, and the QSO selection after the question whether to read the logbook anew.
TEST_F(LabelListeTest, MenuItemsReachTheirWindows) {
  std::vector<int> seiten;
  platform::guiHooks().showHelp = [&](int context) { seiten.push_back(context); };
  window->MenueHilfeInhaltClick();
  window->MenueHilfeEinfuehrungClick();
  window->Label1Click();
  EXPECT_EQ(seiten, (std::vector<int>{200010001, 300000001, 300000011}));

  addLabel({"G", "Text", 0, 0, "log.txt"});
  window->FillLabelListe(true);
  lb::AktLabel->Logbuch.Art = lb::laTextGetrennt;
  lb::StoreAktLabel();
  std::vector<int> gelesen;
  logbuchEinlesenHooks().readLogbuch = [&](int mode, bool, bool &) {
    gelesen.push_back(mode);
    return true;
  };
  int auswahl = 0;
  qsoAuswahlHooks().createAuswahlqso = [&](WindowOwner) -> std::unique_ptr<AuswahlQsoWindow> {
    ++auswahl;
    return nullptr;
  };
  // The logbook file is missing here: command 300 says so instead of opening the window.
  window->qsoliste->setEnabled(true);
  answers.push_back(true);
  window->MenueDatenauswahlClick();
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Logbuchdaten aktualisieren?", kDatendateiNichtGefunden}));
  EXPECT_EQ(gelesen, std::vector<int>{14});
  EXPECT_EQ(auswahl, 0);

  // Logbooks read in place are not read anew, and no question comes.
  lb::AktLabel->Logbuch.Art = 9;
  window->qsoliste->setEnabled(true);
  window->MenueDatenauswahlClick();
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions.back(), kDatendateiNichtGefunden);
  EXPECT_EQ(gelesen.size(), 1u);
}

// A picture of the main window as a new user meets it: a dozen labels of sheets, cards and
// e-mails, the first one current with 25 QSOs listed. Run under Xvfb with QT_QPA_PLATFORM=xcb
// it shows the real window; headless it shows the same drawing.
TEST_F(LabelListeTest, MainWindowPicture) {
  lb::DateiEintrag &blatt = lb::Dateien.KEVA1001;
  ASSERT_TRUE(blatt.isOpen());
  blatt.F->ClearRecord();
  auto *f = blatt.rec<lb::TEtikettenformatRec>();
  f->Marke = "Test";
  f->Name = "Bogen 3x8";
  f->Breite = 7;
  f->Hoehe = 3.6;
  f->AnzZeile = 3;
  f->AnzSpalte = 8;
  f->LinkerRand = 0;
  f->ObererRand = 0.45;
  f->HorizAbstand = 7;
  f->VertAbstand = 3.6;
  f->BlattFormat = 2;
  blatt.F->AddRecord();
  const std::string bogen = text::PadStr("Test", 10) + "Bogen 3x8";
  // The label store's rendering stands in: a card with the label's name.
  output::vorschauHooks().RenderLabelBitmap = [](const lb::TLabelRec &l, QSize size) {
    QImage i(size, QImage::Format_RGB888);
    i.fill(QColor(255, 253, 240));
    QPainter p(&i);
    p.setPen(QColor(30, 60, 140));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(8, size.height() / 5));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, platform::toQString(l.Name.str()));
    p.drawRect(QRect(2, 2, size.width() - 5, size.height() - 5));
    return i;
  };
  const char *namen[] = {"DL0QV Standard",   "Contest", "Diplom",  "Funkwetter", "Karte Berg",
                         "Karte Meer",       "SWL",     "Tabelle", "Mail Text",  "Mail Bild",
                         "Mail zwei Bilder", "Zusatz"};
  for (int i = 0; i < 12; ++i) {
    Label l{i < 8 ? "Etiketten" : "EMail", namen[i], 0, 0, "log2024.adi"};
    l.email = static_cast<uint8_t>(i < 8 ? 0 : i - 7 > 3 ? 2 : i - 7);
    addLabel(l);
    if (i < 4)
      lb::AktLabel->Etikettenformat = bogen;
    lb::StoreAktLabel();
  }
  lb::Dateien.QVLABELS.F->FirstRecord(1);
  window->show();
  window->resize(1024, 768);
  QApplication::processEvents();
  window->ListViewLabel->setCurrentItem(
      window->ListViewLabel->findItems(QStringLiteral("Contest"), Qt::MatchStartsWith).front());
  // 25 QSOs in the list as the selection leaves them (the layout refills the list from the
  // logbook, which this fixture has not: they are put in after every resize).
  auto qsos = [&] {
    const char *calls[] = {"DL1ABC", "F5XYZ", "G4KLM", "OK2QQ", "SP9AB"};
    std::vector<std::string> zeilen;
    for (int j = 1; j <= 25; ++j) {
      const std::string call = calls[j % 5];
      window->qsoliste->addItem(
          QString::fromStdString(std::to_string(j) + ")" + call + "[" + std::to_string(j) + "]"));
      zeilen.push_back(call + ";12.05.2024;14.074;FT8;");
    }
    window->qsomodell->setZeilen(std::move(zeilen));
    window->qsogrid->resizeColumnsToContents();
    window->lanzqsojq4->setCaption(QStringLiteral("Auszudruckende Datens\u00E4tze: 25"));
    window->eSpalte->SetValue(static_cast<uint8_t>(2));
    window->eZeile->SetValue(static_cast<uint8_t>(3));
    window->BlattBoxPaint();
  };
  window->lCall->setCaption(QStringLiteral("DL0QV"));
  window->lName->setCaption(QStringLiteral("Clubstation Quivel"));
  for (const QSize groesse : {QSize(1024, 768), QSize(1920, 1080)}) {
    window->resize(groesse);
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
    qsos();
    window->FormResize();
    const QImage picture = window->grab().toImage();
    const std::string name = groesse.width() == 1024 ? "/main-window.png" : "/main-window-hd.png";
    EXPECT_TRUE(picture.save(QString::fromStdString(test::testOutputDir() + name)));
  }
  EXPECT_EQ(window->ListViewLabel->count(), 12);
  EXPECT_FALSE(window->Blattbox->pixmap().isNull());
}

// Two labels on two delimited logbooks, one chosen after the other in both orders, with each
// answer to "Datenauswahl l\xF6schen?" and "Logbuchdaten aktualisieren?": the import file and
// the print list never show the other logbook's QSOs, and the window's count agrees.
TEST_F(LabelListeTest, ALabelNeverListsAnotherLogbooksQsos) {
  const auto logbuch = [this](const char *name, const char *calls) {
    std::string zeilen;
    for (const char *c = calls; *c != 0; ++c)
      zeilen += std::string("01.03.2024;QQ") + *c + "AAA;14,074;CW\n";
    EXPECT_TRUE(test::writeFileBytes(tmp.path() + "/" + name, zeilen));
    Label l{"G", name};
    addLabel(l);
    getrenntesLogbuch(lb::AktLabel->Logbuch, tmp.path() + "/" + name,
                      {{"QSO_DATE", 10}, {"CALL", 12}, {"FREQ", 8}, {"MODE", 5}}, 1, 2, 4, 3);
    lb::StoreAktLabel();
  };
  logbuch("viele.txt", "123456");
  logbuch("wenige.txt", "89");
  const auto calls = [](uint16_t set) {
    std::vector<std::string> out;
    if (!lb::OpenLogbuch(2, set))
      return out;
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, set); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, set)) {
      std::string c;
      lb::ReadLogFeld(2, lb::lfCall, set, c);
      out.push_back(rs::TrimStr(c));
    }
    lb::CloseLogbuch(2, set);
    return out;
  };
  const auto waehle = [this](const char *name) {
    window->FillLabelListe(true);
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text().startsWith(QString::fromLatin1(name) + " [G]"))
        window->ListViewLabel->setCurrentItem(window->ListViewLabel->item(i));
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
  };
  struct Fall {
    const char *erstes, *zweites;
    bool mitAuswahl, aktualisieren;
  };
  const Fall faelle[] = {
      {"viele.txt", "wenige.txt", true, false},  {"viele.txt", "wenige.txt", true, true},
      {"wenige.txt", "viele.txt", true, false},  {"wenige.txt", "viele.txt", true, true},
      {"viele.txt", "wenige.txt", false, false}, {"wenige.txt", "viele.txt", false, true}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.erstes) + " then " + f.zweites);
    waehle(f.erstes);
    bool gelesen = false;
    logbuchEinlesenHooks().readLogbuch(14, false, gelesen);
    // The first logbook's first QSO in the print list.
    const std::vector<std::string> erstes = calls(lb::lsLogbuch);
    ASSERT_FALSE(erstes.empty());
    if (f.mitAuswahl)
      auswahlZeilen(1, [&](int) { return "01.03.2024;" + erstes.front() + ";14,074;CW"; });
    window->FillQSOListe();
    ASSERT_EQ(window->qsoliste->count(), f.mitAuswahl ? 1 : 0);

    // Were it asked, "Nein" would keep the other logbook's print list.
    answers = {false, f.aktualisieren};
    questions.clear();
    waehle(f.zweites);
    window->MenueDatenauswahlClick();
    const std::string eigene = std::string(f.zweites) == "viele.txt" ? "123456" : "89";
    std::vector<std::string> erwartet;
    for (char c : eigene)
      erwartet.push_back(std::string("QQ") + c + "AAA");
    EXPECT_EQ(calls(lb::lsLogbuch), erwartet) << "the import file holds the label's own logbook";
    EXPECT_TRUE(calls(lb::lsAuswahl).empty()) << "the other logbook's print list is gone";
    EXPECT_EQ(window->qsoliste->count(), 0);
    EXPECT_EQ(window->lanzqsojq4->Caption(), QStringLiteral("Auszudruckende Datens\u00E4tze: 0"));
    // Told, naming the label and the chosen QSOs, only where QSOs were chosen: the import file's
    // rows alone are the other logbook's as read, and nothing the user chose.
    std::vector<std::string> gefragt;
    if (f.mitAuswahl)
      gefragt.push_back("Die Datenauswahl (1 QSO) geh\xF6rt zu einem anderen Logbuch als dem des "
                        "Labels \"" +
                        std::string(f.zweites) + "\" und wurde geleert.");
    gefragt.push_back("Logbuchdaten aktualisieren?");
    EXPECT_EQ(questions, gefragt);
  }
}

} // namespace
} // namespace quivel::shell::testing
