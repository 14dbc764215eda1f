// The CD edition as its main() starts it: the shared services and the CD panel's own are all
// installed by its start-up.

#include "../shell/desktop_opener.h"
#include "../shell/einstellungszeile.h"
#include "../shell/kind_prozess.h"
#include "../shell/neuer_datenordner.h"
#include "../shell/ordnerwahl.h"
#include "../shell/platzhalterlabel.h"
#include "../shell/started_program.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/dialoghelpers.h"
#include "controls/edition.h"
#include "controls/registry.h"
#include "import/readlogbuch.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/logbook_fixture.h"
#include "logbook/logbuchumbau.h"
#include "output/frageww.h"
#include "output/journallauf.h"
#include "output/labelbaum.h"
#include "platform/gui/printer.h"
#include "platform/gui/screen.h"
#include "recordstore/dates.h"
#include "recordstore/strings.h"
#include "shell/hilfe.h"
#include "shell/setup.h"
#include "support/captions.h"
#include "support/cd_env.h"
#include "support/own_writes.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <type_traits>
#include <utility>

namespace quivel::cdedition::testing {
namespace {

namespace lb = quivel::logbook;

// A click with the mouse in the middle of the widget.
void klicke(QWidget *w) {
  const QPoint p(w->width() / 2, w->height() / 2);
  for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
}

// The edition switch is on before anything else, as the edition's main() sets it.
class StartedQuivelCD : public shell::testing::StartedProgramFixture<test::CdEnv> {
protected:
  void prepareStart() override { PrepareStartCD(programDir); }
  shell::THauptWin *newWindow() override { return new THauptWinCD(); }
};

TEST_F(StartedQuivelCD, EveryRequiredServiceIsInstalledByTheStartUp) {
  // Named by main() after the preparation, before the window is made.
  prepare();
  EXPECT_EQ(shell::testing::MissingServices(), std::vector<std::string>{});
  open();
  ASSERT_FALSE(window->Closed());
  // The shared structs and the CD panel's own, all in the one list.
  EXPECT_EQ(shell::testing::MissingServices(), std::vector<std::string>{});
  EXPECT_TRUE(std::ranges::any_of(platform::HookStructs(),
                                  [](const auto &s) { return s.name == "CDPanelHooks"; }));
  // The edition's own services of the shared editor.
  EXPECT_TRUE(editor::editorHooks().CDUmriss);
  EXPECT_TRUE(editor::editorHooks().CDFensterAufbau);
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// The settings name a data folder that is not there (a disk not mounted yet): a cancel ends the
// CD edition's start too, saying where the data was looked for, and nothing is made or changed,
// the line included, also at the next start; a folder picked without the data is told and left as
// it was; the folder picked with the data is taken and named, and the start after it is silent.
TEST_F(StartedQuivelCD, WithoutItsDataTheStartEndsOrRunsOnlyWhereTheUserChose) {
  namespace fs = std::filesystem;
  start();
  ASSERT_FALSE(window->Closed());
  quit();
  const std::string daten = home + "/Daten";
  fs::rename(home + "/Documents/Quivel 4", daten);
  const std::string fotos = home + "/Fotos";
  fs::create_directories(fotos);
  ASSERT_TRUE(test::writeFileBytes(fotos + "/urlaub.jpg", "jpg"));
  const std::string ini =
      "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + home + "/platte/QSL\n";
  ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), ini));
  std::deque<std::string> picks;
  shell::testing::WaehleOrdnerAus(picks);
  const auto baum = [this] {
    std::map<std::string, std::string> b;
    for (const auto &e : fs::recursive_directory_iterator(home))
      b[e.path().string()] = e.is_regular_file() ? test::readFileBytes(e.path().string()) : "/";
    return b;
  };
  // Each start is a process of its own: the search's cache starts empty.
  const auto neuerStart = [this] {
    lb::ResetDatenverzeichnisCaches();
    start();
  };
  const auto vorher = baum();
  for (int i = 0; i < 2; ++i) {
    texts.clear();
    picks = {fotos};
    answers = {false};
    neuerStart();
    EXPECT_TRUE(window->Closed());
    ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[1].find("ihm fehlt die Datei KEVA1001.DAT"), std::string::npos) << texts[1];
    EXPECT_EQ(
        texts[3].rfind("Daten nicht gefunden! Das Programm wird beendet. Gesucht wurde in \"" +
                           home + "/platte/QSL\".",
                       0),
        0u)
        << texts[3];
    quit();
    EXPECT_EQ(baum(), vorher);
  }
  EXPECT_TRUE(exitCodes.empty());

  texts.clear();
  picks = {daten};
  neuerStart();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(recordstore::DatenPfad, daten + "/");
  quit();
  std::string genannt;
  ASSERT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, genannt));
  EXPECT_EQ(genannt, daten + "/");
  texts.clear();
  neuerStart();
  EXPECT_FALSE(window->Closed());
  EXPECT_EQ(texts, std::vector<std::string>{});
}

// quivelcd makes its data folder as quivel does: a first start killed in the middle of the copy
// leaves no data folder, and the next start finishes it from the seed and says so. Its
// data-folder messages and questions carry its own caption, and its seed folder picked at the
// search is refused. A "Quivel 4" holding only the help pages of a used data folder (without the
// mark of a copy of the program) is not said to be one a start began: it is asked about, and
// "Nein" leaves it as it was.
TEST_F(StartedQuivelCD, ACutCopyIsFinishedAndTheDataFolderQuestionsCarryItsCaption) {
  namespace fs = std::filesystem;
  const auto seed = shell::testing::DateienUnter(programDir + "/seed");
  ASSERT_GT(seed.size(), 3u);
  prepare();
  std::map<std::string, std::string> beimLauf;
  // The start-up's step trace is the only moment the folder can be seen as the run takes it.
  shell::hauptWinHooks().step = [&beimLauf](const std::string &s) {
    if (s == "create: data directory")
      beimLauf = shell::testing::DateienUnter(recordstore::DatenPfad);
  };
  // The caption of every message window but the error box's own and the own-station hint, which
  // every start shows until the user's call is set.
  std::vector<std::string> titel;
  onModal = [&titel](QDialog &d) {
    auto *m = dynamic_cast<controls::TMessageWindow *>(&d);
    if (m != nullptr && dynamic_cast<controls::Tfehler *>(&d) == nullptr &&
        platform::fromQString(m->Label2->Caption()) != shell::EigeneDatenHinweis)
      titel.push_back(d.windowTitle().toStdString());
    return -1;
  };
  const auto meldungen = [this] {
    std::vector<std::string> m;
    for (const std::string &t : texts)
      if (t != shell::EigeneDatenHinweis)
        m.push_back(t);
    return m;
  };
  const auto neuerStart = [this, &beimLauf, &titel] {
    lb::ResetDatenverzeichnisCaches();
    texts.clear();
    titel.clear();
    beimLauf.clear();
    open();
  };

  shell::testing::KopieKill::setze(home + "/Documents/Quivel 4", "fsync",
                                   static_cast<int>(seed.size() / 2));
  ASSERT_NO_FATAL_FAILURE(shell::testing::ImKind([&] {
    // The observer of the file calls is the only way to stop the process inside the copy.
    test::filecalls::ObserveFileCalls(shell::testing::KopieKill::beobachte);
    neuerStart();
  }));
  EXPECT_FALSE(fs::exists(dataDir() + "KEVA1001.DAT"));
  neuerStart();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(recordstore::DatenPfad, dataDir());
  EXPECT_TRUE(beimLauf == seed);
  ASSERT_EQ(meldungen().size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_EQ(meldungen()[0].rfind("Der Datenordner \"" + dataDir() +
                                     "\" wurde bei einem fr\xFC"
                                     "heren Start nicht fertig angelegt.",
                                 0),
            0u)
      << meldungen()[0];
  EXPECT_EQ(titel, std::vector<std::string>{"Quivel CD"});
  quit();

  // The settings name a disk not mounted: the hint, the refusal of the seed picked and the offer
  // of a new data folder are quivelcd's.
  fs::rename(dataDir(), home + "/Daten");
  ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(),
                                   "[Software]\nVelmora\\Quivel\\4\\Datenverzeichnis=" + home +
                                       "/platte/QSL\n"));
  std::deque<std::string> picks = {programDir + "/seed"};
  shell::testing::WaehleOrdnerAus(picks);
  answers = {false};
  neuerStart();
  EXPECT_TRUE(window->Closed());
  ASSERT_EQ(meldungen().size(), 4u) << ::testing::PrintToString(texts);
  EXPECT_NE(meldungen()[1].find("geh\xF6rt zum Programm selbst"), std::string::npos)
      << meldungen()[1];
  EXPECT_EQ(titel, std::vector<std::string>(3, "Quivel CD"));
  quit();
  EXPECT_TRUE(shell::testing::DateienUnter(programDir + "/seed") == seed);

  fs::remove(controls::UserRegistryFile());
  for (const auto &[name, inhalt] : seed)
    if (name.rfind("help/", 0) == 0) {
      fs::create_directories(fs::path(dataDir() + name).parent_path());
      ASSERT_TRUE(test::writeFileBytes(dataDir() + name, inhalt));
    }
  const auto hilfe = shell::testing::DateienUnter(dataDir());
  answers = {false};
  neuerStart();
  EXPECT_TRUE(window->Closed());
  ASSERT_EQ(meldungen().size(), 3u) << ::testing::PrintToString(texts);
  EXPECT_EQ(meldungen()[1].rfind("Der Ordner \"" + dataDir() +
                                     "\" enth\xE4lt einen Teil der mitgelieferten Daten",
                                 0),
            0u)
      << meldungen()[1];
  for (const std::string &m : meldungen())
    EXPECT_EQ(m.find("fr\xFC"
                     "heren Start"),
              std::string::npos)
        << m;
  EXPECT_EQ(titel, std::vector<std::string>(2, "Quivel CD"));
  quit();
  EXPECT_TRUE(shell::testing::DateienUnter(dataDir()) == hilfe);
  EXPECT_FALSE(fs::exists(controls::UserRegistryFile()));
}

// quivelcd never runs on a data folder still arriving either: with shipped databases missing
// and a sync tool's temporary file beside them, its question (under its own caption) names the
// folder and the files; "Nein" twice ends it with nothing written, "Ja" completes the folder from
// the seed, the user's files kept byte for byte, and it runs there.
TEST_F(StartedQuivelCD, ADataFolderStillArrivingIsAskedAboutAndCompletedOnlyAtTheUsersWord) {
  namespace fs = std::filesystem;
  const auto seed = shell::testing::DateienUnter(programDir + "/seed");
  start();
  ASSERT_FALSE(window->Closed());
  quit();
  const std::string q4 = dataDir();
  fs::remove(q4 + "QVLABELV.DAT");
  fs::remove(q4 + "QVPREFIX.DAT");
  ASSERT_TRUE(
      test::writeFileBytes(q4 + ".QVPREFIX.DAT.x8Gh2a", seed.at("QVPREFIX.DAT").substr(0, 99)));
  fs::remove(controls::UserRegistryFile());
  const auto vorher = shell::testing::DateienUnter(q4);
  std::map<std::string, std::string> beimLauf;
  // The start-up's step trace is the only moment the folder can be seen as the run takes it.
  shell::hauptWinHooks().step = [&beimLauf](const std::string &s) {
    if (s == "create: data directory")
      beimLauf = shell::testing::DateienUnter(recordstore::DatenPfad);
  };
  std::vector<std::string> titel;
  onModal = [&titel](QDialog &d) {
    auto *m = dynamic_cast<controls::TMessageWindow *>(&d);
    if (m != nullptr && platform::fromQString(m->Label2->Caption()) != shell::EigeneDatenHinweis)
      titel.push_back(d.windowTitle().toStdString());
    return -1;
  };
  const auto neuerStart = [this, &titel](const std::deque<bool> &ja) {
    lb::ResetDatenverzeichnisCaches();
    texts.clear();
    titel.clear();
    answers = ja;
    open();
  };
  const std::string frage = "Der Datenordner \"" + q4 +
                            "\" ist nicht vollst\xE4ndig. Es fehlen Dateien, die ein "
                            "vollst\xE4ndiger Datenordner enth\xE4lt: QVLABELV.DAT, QVPREFIX.DAT. "
                            "Davon werden gerade \xFC"
                            "bertragen (eine Datei eines \xDC"
                            "bertragungsprogramms liegt daneben): QVPREFIX.DAT.";
  {
    test::OwnWrites schreiben({home + "/Documents"}, "");
    neuerStart({false, false});
    EXPECT_EQ(schreiben.take(), std::vector<std::string>{});
  }
  EXPECT_TRUE(window->Closed());
  ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind(frage, 0), 0u) << texts[0];
  EXPECT_EQ(titel, std::vector<std::string>(2, "Quivel CD"));
  quit();
  EXPECT_TRUE(shell::testing::DateienUnter(q4) == vorher);

  neuerStart({true});
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(recordstore::DatenPfad, q4);
  auto erwartet = vorher;
  for (const char *name : {"QVLABELV.DAT", "QVPREFIX.DAT"})
    erwartet[name] = seed.at(name);
  EXPECT_TRUE(beimLauf == erwartet);
  quit();
}

// F1 in the CD window opens the CD edition's own page, one the seed ships; the panel's "Hilfe"
// its print topic.
TEST_F(StartedQuivelCD, F1OpensTheCDWindowsOwnPage) {
  start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &press);
  const std::string page = programDir + "/seed/help/" + std::to_string(CDHilfeFenster) + ".html";
  EXPECT_EQ(opened, std::vector<std::string>{page});
  EXPECT_NE(test::readFileBytes(page).find("Quivel CD"), std::string::npos);
  auto &cd = dynamic_cast<THauptWinCD &>(*window);
  cd.qxBitBtn4->click();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], programDir + "/seed/help/" + std::to_string(CDHilfeThema) + ".html");
}

// The footer on a fresh home says what is not set and where to set it, and so do the web link
// and "> Webshop" when pressed; set, the lines show and both open their address through the
// desktop; without a browser that is told.
TEST_F(StartedQuivelCD, TheFooterShowsWhatIsSetAndItsLinksOpenOrSaySo) {
  shell::testing::StandInOpener opener(tmp.path() + "/opener");
  start();
  // Each of the two pressed, with the messages given once the opener ended.
  const auto druecke = [&](auto *w) {
    texts.clear();
    if constexpr (std::is_same_v<decltype(w), platform::TLabel *>)
      klicke(w);
    else
      w->click();
    return std::make_pair(opener.opened(), texts);
  };
  {
    auto &cd = dynamic_cast<THauptWinCD &>(*window);
    EXPECT_EQ(cd.lKontakt->Caption(),
              QStringLiteral("Keine Kontaktzeilen eingestellt (CDKontaktZeilen)"));
    EXPECT_EQ(cd.lWeblink->Caption(), QStringLiteral("Keine Web-Adresse eingestellt"));
    EXPECT_NE(cd.btnwebshop->toolTip().indexOf(QStringLiteral("CDWebshopAdresse")), -1);
    for (const auto &[gedrueckt, value] : {std::pair{druecke(cd.lWeblink), CDWeblinkValue},
                                           std::pair{druecke(cd.btnwebshop), CDWebshopValue}}) {
      EXPECT_TRUE(gedrueckt.first.empty());
      ASSERT_EQ(gedrueckt.second.size(), 1u);
      for (const std::string &teil : {std::string("keine Web-Adresse eingestellt"),
                                      controls::UserRegistryFile(), std::string(value) + "=..."})
        EXPECT_NE(gedrueckt.second[0].find(teil), std::string::npos)
            << teil << " in " << gedrueckt.second[0];
    }
  }
  quit();

  // Set as the user sets them (UTF-8 in the settings file, as it holds the file system's text).
  shell::testing::SchreibeEinstellungsZeile(CDKontaktValue, "Velmora Software|Stra\xC3\x9F"
                                                            "e 5, 12345 K\xC3\xB6ln");
  shell::testing::SchreibeEinstellungsZeile(CDWeblinkValue, " www.example.org/cd ");
  shell::testing::SchreibeEinstellungsZeile(CDWebshopValue, "https://shop.example/cd?seite=1&x=2");
  open();
  auto &cd = dynamic_cast<THauptWinCD &>(*window);
  EXPECT_EQ(cd.lKontakt->Caption(),
            QStringLiteral("Velmora Software\nStra\u00DFe 5, 12345 K\u00F6ln"));
  EXPECT_EQ(cd.lWeblink->Caption(), QStringLiteral("www.example.org/cd"));
  EXPECT_EQ(druecke(cd.lWeblink),
            std::make_pair(std::vector<std::string>{"http://www.example.org/cd"},
                           std::vector<std::string>{}));
  EXPECT_EQ(druecke(cd.btnwebshop),
            std::make_pair(std::vector<std::string>{"https://shop.example/cd?seite=1&x=2"},
                           std::vector<std::string>{}));

  // No browser: the address that could not be opened is named.
  opener.setBrowser(false);
  for (const auto &[gedrueckt, address] :
       {std::pair{druecke(cd.lWeblink), "http://www.example.org/cd"},
        std::pair{druecke(cd.btnwebshop), "https://shop.example/cd?seite=1&x=2"}}) {
    EXPECT_TRUE(gedrueckt.first.empty());
    ASSERT_EQ(gedrueckt.second.size(), 1u);
    EXPECT_NE(gedrueckt.second[0].find("konnte nicht ge\xF6"
                                       "ffnet werden"),
              std::string::npos);
    EXPECT_NE(gedrueckt.second[0].find(address), std::string::npos) << gedrueckt.second[0];
  }
}

// quivelcd's end lets the openers of its pages go as quivel's does: an opener that fails after
// the close tells nothing.
TEST_F(StartedQuivelCD, TheEndLetsThePagesOpenersGo) {
  shell::testing::StandInOpener opener(tmp.path() + "/opener");
  opener.setBrowser(false);
  shell::testing::SchreibeEinstellungsZeile(CDWebshopValue, "https://shop.example/cd");
  start();
  texts.clear();
  dynamic_cast<THauptWinCD &>(*window).btnwebshop->click();
  quit();
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(texts, std::vector<std::string>{});
}

// The CD window lays its panel out when the user makes it larger: the tree takes the room, the
// buttons keep to the bottom and right edges, nothing runs out of the window; back at its
// smallest size the panel is as built.
TEST_F(StartedQuivelCD, TheWindowLaysOutItsPanelWhenResized) {
  start();
  auto &cd = dynamic_cast<THauptWinCD &>(*window);
  QApplication::processEvents();
  const QSize kleinste = cd.minimumSize();
  EXPECT_EQ(cd.size(), kleinste);
  const QRect baum = cd.Labels2->geometry();
  const QRect beenden = cd.qxBitBtn1->geometry();
  const QRect drucken = cd.btndruckcd->geometry();
  cd.resize(kleinste + QSize(300, 200));
  QApplication::processEvents();
  EXPECT_EQ(cd.panellabelliste->geometry(), cd.rect());
  EXPECT_EQ(cd.Labels2->size(), baum.size() + QSize(300, 200));
  EXPECT_EQ(cd.qxBitBtn1->geometry(), beenden.translated(300, 200));
  EXPECT_EQ(cd.btndruckcd->geometry(), drucken.translated(0, 200));
  EXPECT_EQ(cd.panelfuss->width(), cd.width());
  for (QWidget *w :
       cd.panellabelliste->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(&cd)) {
      EXPECT_TRUE(cd.panellabelliste->rect().contains(w->geometry()))
          << w->objectName().toStdString();
    }
  EXPECT_FALSE(cd.Labels2->geometry().intersects(cd.Labeluntergrund2->geometry()));
  EXPECT_EQ(quivel::test::CaptionFaults(&cd), std::vector<std::string>{});
  cd.grab().save(QString::fromStdString(test::testOutputDir() + "/cd_fenster_gross.png"));
  cd.resize(kleinste);
  QApplication::processEvents();
  EXPECT_EQ(cd.Labels2->geometry(), baum);
  EXPECT_EQ(cd.qxBitBtn1->geometry(), beenden);
}

// quivel and quivelcd run one after the other in one home, each ended as its own quit ends it.
class BeideProgramme : public shell::testing::StartedProgramFixture<test::CdEnv> {
protected:
  void prepareStart() override {
    if (cd_)
      PrepareStartCD(programDir);
    else
      shell::PrepareStart(programDir);
  }
  shell::THauptWin *newWindow() override {
    return cd_ ? new THauptWinCD() : new shell::THauptWin();
  }

  // Starts quivel or quivelcd; the edition switch and the CD panel's services are as that
  // program's main() finds them.
  void starte(bool cd) {
    cd_ = cd;
    controls::SetCDEdition(cd);
    platform::ResetHookStructs("cdedition");
    start();
    ASSERT_FALSE(window->Closed());
  }

  static void label(const std::string &gruppe, const std::string &name) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = gruppe;
    lb::AktLabel->Name = name;
    lb::AktLabel->Etikettenformat =
        text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(recordstore::IfdErrorClass, 0);
  }

  static std::string aktuell() {
    return recordstore::TrimStr(lb::AktLabel->Gruppe.view()) + "/" +
           recordstore::TrimStr(lb::AktLabel->Name.view());
  }

  // quivelcd's window: the user clicks the label "Scheibe" in its label tree.
  THauptWinCD *waehleScheibe() {
    auto *cd = static_cast<THauptWinCD *>(window.get());
    for (QTreeWidgetItemIterator it(cd->Labels2); *it != nullptr; ++it)
      if (!output::IstGruppenKnoten(*it) && (*it)->text(0).contains(QStringLiteral("Scheibe")))
        cd->Labels2->setCurrentItem(*it);
    return cd;
  }

  bool cd_ = false;
};

// quivel chooses its label and placement and ends; quivelcd chooses its CD label, is moved and
// ends; each program started again finds its own label and its own placement.
TEST_F(BeideProgramme, EachProgramKeepsItsOwnLabelAndPlacement) {
  // The offscreen screen is smaller than quivel's window may be: a desktop's instead.
  platform::setScreenMetricsHook([] { return platform::ScreenMetrics{}; });
  starte(false);
  label("QSL", "Karte");
  label("CD", "Scheibe");
  window->FillLabelListe(false);
  QListWidget *liste = window->ListViewLabel;
  for (int i = 0; i < liste->count(); ++i)
    if (liste->item(i)->text().startsWith(QStringLiteral("Karte [")))
      liste->setCurrentRow(i);
  ASSERT_EQ(aktuell(), "QSL/Karte");
  window->setGeometry(QRect(31, 42, 1000, 720));
  // As the window took it (it keeps its minimum size).
  const QRect quivelPlatz = window->geometry();
  quit();

  starte(true);
  const QRect cdPlatz = window->geometry();
  ASSERT_NE(cdPlatz.size(), quivelPlatz.size());
  waehleScheibe();
  ASSERT_EQ(aktuell(), "CD/Scheibe");
  window->setGeometry(QRect(cdPlatz.topLeft() + QPoint(55, 66), cdPlatz.size() + QSize(20, 10)));
  quit();

  starte(false);
  EXPECT_EQ(aktuell(), "QSL/Karte");
  EXPECT_EQ(window->geometry(), quivelPlatz);
  quit();

  starte(true);
  EXPECT_EQ(aktuell(), "CD/Scheibe");
  EXPECT_EQ(window->geometry(), cdPlatz) << "the CD window stands centred at its panel's size";
  platform::setScreenMetricsHook(nullptr);
}

// Settings lines written by hand as the README and the hint say, holding ',' ';' '"' '\' and
// letters beyond Windows-1252: each program reads them whole (each address goes to the opener as
// it was set, the footer shows every contact line, a fourth too), and what each program writes
// into the file itself (quivel the data directory at its first start, quivelcd its label at its
// end) leaves them byte for byte.
TEST_F(BeideProgramme, HandWrittenSettingsAreReadWholeAndKeptByteForByte) {
  platform::setScreenMetricsHook([] { return platform::ScreenMetrics{}; });
  shell::testing::StandInOpener opener(tmp.path() + "/opener");
  const std::string lodz = "\xC5\x82\xC3\xB3"
                           "d\xC5\xBA";
  struct Zeile {
    const char *name;
    std::string wert;
    std::string geoeffnet; // what the opener is handed
  };
  const Zeile zeilen[] = {
      {shell::UpdateverwaltungValue, "https://a.example/" + lodz + "?a=\"b\",c;d\\e",
       "https://a.example/" + lodz + "?a=\"b\",c;d\\e"},
      {shell::EtikettenBestellenValue, "https://labels.example/bestellen;jsessionid=1,2",
       "https://labels.example/bestellen;jsessionid=1,2"},
      {CDWebshopValue, "https://shop.example/cd;jsessionid=1",
       "https://shop.example/cd;jsessionid=1"},
      {CDWeblinkValue, "www.example.org/" + lodz + ",a;b\"c\\d",
       "http://www.example.org/" + lodz + ",a;b\"c\\d"},
      {CDKontaktValue,
       "Velmora Software, Musterweg 5|12345 K\xC3\xB6ln; \"Funk\\Amateur\"|Tel. 0221 123456|" +
           lodz + "@example.org",
       ""},
  };
  std::string vonHand = "; von Hand geschrieben\n[Software]\n";
  for (const Zeile &z : zeilen)
    vonHand += std::string("Velmora\\Quivel\\4\\") + z.name + "=" + z.wert + "\n";
  std::filesystem::create_directories(
      std::filesystem::path(controls::UserRegistryFile()).parent_path());
  ASSERT_TRUE(test::writeFileBytes(controls::UserRegistryFile(), vonHand));
  // The file without the lines the programs wrote themselves.
  const auto ohneEigene = [] {
    std::istringstream ini(test::readFileBytes(controls::UserRegistryFile()));
    std::string rest;
    for (std::string line; std::getline(ini, line);)
      if (!line.starts_with("Velmora\\Quivel\\4\\Datenverzeichnis=") &&
          !line.starts_with("Velmora\\Quivel\\4\\CDLetztesLabel="))
        rest += line + "\n";
    return rest;
  };

  starte(false);
  label("CD", "Scheibe");
  for (const auto &[item, zeile] : {std::pair{"MenueLabelExtrasUpdateverwaltung", &zeilen[0]},
                                    std::pair{"MenueLabelExtrasEtikettenBestellen", &zeilen[1]}}) {
    SCOPED_TRACE(item);
    texts.clear();
    menu(item);
    EXPECT_EQ(opener.opened(), std::vector<std::string>{zeile->geoeffnet});
    EXPECT_EQ(texts, std::vector<std::string>{});
  }
  quit();
  std::string datenverzeichnis;
  ASSERT_TRUE(
      controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, datenverzeichnis));
  EXPECT_EQ(datenverzeichnis + "/", dataDir());
  EXPECT_EQ(ohneEigene(), vonHand);

  starte(true);
  auto *cd = waehleScheibe();
  ASSERT_EQ(aktuell(), "CD/Scheibe");
  QApplication::processEvents();
  EXPECT_EQ(cd->lKontakt->Caption(),
            QString::fromStdString("Velmora Software, Musterweg 5\n12345 K\xC3\xB6ln; "
                                   "\"Funk\\Amateur\"\nTel. 0221 123456\n" +
                                   lodz + "@example.org"));
  // The footer is as high as its lines, and the window shows it whole.
  EXPECT_TRUE(cd->panelfuss->rect().contains(cd->lKontakt->geometry()))
      << cd->lKontakt->geometry().bottom() << " " << cd->panelfuss->height();
  EXPECT_TRUE(
      cd->rect().contains(QRect(cd->panelfuss->mapTo(cd, QPoint(0, 0)), cd->panelfuss->size())));
  EXPECT_EQ(quivel::test::CaptionFaults(cd), std::vector<std::string>{});
  // Drawn whole: the ink of the lines in the window, from the footer down, is as high as the
  // same lines drawn with room to spare.
  const QImage bild = cd->grab().toImage();
  bild.save(QString::fromStdString(test::testOutputDir() + "/cd_fuss_vier_zeilen.png"));
  const auto tintenHoehe = [](const QImage &img, const QRect &bereich) {
    int oben = -1;
    int unten = -1;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y)
      for (int x = bereich.left(); x <= bereich.right(); ++x)
        if (qGray(img.pixel(x, y)) < 128) {
          oben = oben < 0 ? y : oben;
          unten = y;
        }
    return oben < 0 ? 0 : unten - oben + 1;
  };
  QImage frei(400, 200, QImage::Format_RGB32);
  frei.fill(Qt::white);
  {
    QPainter maler(&frei);
    maler.setFont(cd->lKontakt->font());
    maler.drawText(frei.rect(), 0, cd->lKontakt->Caption());
  }
  const QPoint kontaktOben = cd->lKontakt->mapTo(cd, QPoint(0, 0));
  const int tinte = tintenHoehe(
      bild,
      QRect(kontaktOben, QPoint(kontaktOben.x() + cd->lKontakt->width() - 1, bild.height() - 1)));
  EXPECT_EQ(tinte, tintenHoehe(frei, frei.rect()));
  EXPECT_GT(tinte, 3 * cd->lKontakt->fontMetrics().height());
  EXPECT_EQ(cd->lWeblink->Caption(), QString::fromStdString(zeilen[3].wert));
  texts.clear();
  klicke(cd->lWeblink);
  EXPECT_EQ(opener.opened(), std::vector<std::string>{zeilen[3].geoeffnet});
  cd->btnwebshop->click();
  EXPECT_EQ(opener.opened(), std::vector<std::string>{zeilen[2].geoeffnet});
  EXPECT_EQ(texts, std::vector<std::string>{});
  quit();
  std::string letztes;
  ASSERT_TRUE(controls::ReadRegString(lb::QuivelRegKey, shell::CDLetztesLabelValue, letztes));
  EXPECT_EQ(letztes, text::PadStr("CD", 10) + text::PadStr("Scheibe", 20));
  EXPECT_EQ(ohneEigene(), vonHand);
  platform::setScreenMetricsHook(nullptr);
}

// quivel prints a logbook label's three QSOs to the PDF printer (a file named after the job in the
// documents folder), a question after every page, and is killed at the question: its file never
// took its name, its part file is left. quivelcd then prints a CD label to the PDF printer, into
// the same folder. quivel's next start tells that the run delivered nothing, and no part file is
// left after it; the start after it says nothing.
TEST_F(BeideProgramme, ACdPrintBeforeTheNextStartLeavesAKilledPdfRunToldAsDeliveringNothing) {
  namespace lt = quivel::logbook::testing;
  const QString pdfDrucker = platform::Printers::PdfPrinterName();
  starte(false);
  // The sibling program's logbook of three QSOs in the data folder.
  const std::string logbuch = dataDir() + "LOG2000.DAT";
  {
    const auto schema =
        lt::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength, lb::Kqso2000Key, 293);
    auto log = recordstore::TIFDFile::Create({.name = logbuch,
                                              .fileName = logbuch,
                                              .recordLength = 293,
                                              .numKeys = uint16_t(lb::kKqso2000KeyCount),
                                              .bufferSize = 293,
                                              .keyBuilder = schema.builder,
                                              .retries = 1});
    ASSERT_TRUE(log);
    for (std::size_t k = 0; k < schema.keys.size(); ++k)
      if (schema.keys[k].defined)
        log->DefineKey(uint16_t(k + 1), schema.keys[k].length, schema.keys[k].duplicates);
    int stunde = 9;
    for (const char *call : {"QQ1AA", "QQ2BB", "QQ3CC"}) {
      log->ClearRecord();
      lt::putStr(log->Buffer, 4, call);
      lt::putLong(log->Buffer, 40, recordstore::DMYToDate(1, 3, 2024));
      lt::putLong(log->Buffer, 44, stunde++ * 3600);
      lt::putStr(log->Buffer, 71, "SSB");
      log->AddRecord();
      ASSERT_EQ(recordstore::IfdErrorClass, 0);
    }
  }
  // quivel's label on it, on the PDF printer with a question after every page; the CD label on
  // the PDF printer too.
  label("CD", "Scheibe");
  lb::AktLabel->Druckername = platform::fromQString(pdfDrucker);
  lb::StoreAktLabel();
  lb::Dateien.QVLABELS.F->ClearRecord();
  lb::AktLabel->Gruppe = "G";
  lb::AktLabel->Name = "Pdf";
  lb::AktLabel->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
  lb::AktLabel->Druckername = platform::fromQString(pdfDrucker);
  lb::AktLabel->Einzel = 1;
  lb::AktLabel->Logbuch.Art = lb::laDatenbank;
  lb::AktLabel->Logbuch.Programm = "ZENTRELLA";
  lb::AktLabel->Logbuch.Datei = logbuch;
  ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({{1, 3, 3, 60, 12}}));
  window->FillLabelListe(false);
  waehle("Pdf");
  ersteInDruckliste(3);
  ASSERT_EQ(window->qsoliste->count(), 3);
  quit();

  const QDir dokumente(QString::fromStdString(home + "/Documents"));
  const auto teildateien = [&dokumente] {
    QStringList out;
    for (const QString &name : dokumente.entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (platform::isPdfPartFileName(name))
        out << name;
    return out;
  };
  // The child starts quivel from the files as they are on the disk.
  const auto kind = [&] {
    starte(false);
    waehle("Pdf");
    onModal = [](QDialog &d) {
      if (dynamic_cast<output::TFragewiederholung *>(&d) != nullptr)
        ::kill(::getpid(), SIGKILL);
      return -1;
    };
    window->eAnzahl->SetValue(int32_t{1});
    window->btnDruck->click();
  };
  ASSERT_NO_FATAL_FAILURE(shell::testing::ImKind(kind));
  ASSERT_EQ(teildateien().size(), 1);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
  ASSERT_EQ(dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{});

  // quivelcd prints its CD label to the PDF printer.
  starte(true);
  auto *cd = waehleScheibe();
  ASSERT_EQ(aktuell(), "CD/Scheibe");
  ASSERT_EQ(platform::Printer().PrinterName(), pdfDrucker);
  cd->eanzahl2->SetValue(int32_t{1});
  cd->btndruckcd->click();
  EXPECT_EQ(dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1)
      << "the CD label's file";
  quit();

  for (const bool zuerst : {true, false}) {
    SCOPED_TRACE(zuerst ? "quivel's next start" : "the start after it");
    texts.clear();
    starte(false);
    if (zuerst) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0].find("Der letzte Druck des Labels \"Pdf\" wurde beendet, bevor die Datei"),
                std::string::npos)
          << texts[0];
      EXPECT_NE(texts[0].find("es wurde nichts ausgegeben, und die Datei wurde nicht angelegt."),
                std::string::npos)
          << texts[0];
      EXPECT_EQ(texts[0].find("Bitte"), std::string::npos) << texts[0];
    } else {
      EXPECT_EQ(texts, std::vector<std::string>{});
    }
    EXPECT_EQ(teildateien(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
    quit();
  }
}

// A dBase table (Windows-1252) of one character field of that width, a call in each record.
std::string dbfTabelle(uint8_t breite, const std::vector<std::string> &calls) {
  std::string b(32, '\0');
  b[0] = 3;
  b[29] = 3;
  const auto n = static_cast<int32_t>(calls.size());
  const uint16_t kopf = 32 + 32 + 1;
  const auto satz = static_cast<uint16_t>(1 + breite);
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  std::string feld(32, '\0');
  std::memcpy(feld.data(), "CALL", 4);
  feld[11] = 'C';
  feld[16] = static_cast<char>(breite);
  b += feld;
  b += '\x0D';
  for (std::string call : calls) {
    call.resize(breite, ' ');
    b += ' ' + call;
  }
  b += '\x1A';
  return b;
}

// quivel reads a dBase table for its label "Umbau" and is killed while it reads the table again,
// written since in another layout. quivelcd starts next, its own CD label current: its start puts
// the files and that label's description back, the CD label's description stays as it was, and no
// file of the read's guard is left.
TEST_F(BeideProgramme, AKilledReadOfQuivelIsPutBackByTheCdStartForItsLabelAlone) {
  starte(false);
  label("CD", "Scheibe");
  const lb::TLogbuchDefRec cdVorher = lb::AktLabel->Logbuch;
  label("T", "Umbau");
  const std::string datei = tmp.file("T.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, dbfTabelle(8, {"QQ1AAA", "QQ2BBB"})));
  // The file dialog cannot be answered offscreen: the hook names the table as a user would.
  controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                               std::string &chosen) {
    chosen = datei;
    return true;
  };
  onModal = fremdeTabelle;
  bool gewaehlt = false;
  // The logbook page's "Logbuch-Datei" reads with mode 11; no window of the CD test's own offers
  // it.
  ASSERT_TRUE(import::ReadLogbuch(11, false, gewaehlt));
  const lb::TLogbuchDefRec umbauVorher = lb::AktLabel->Logbuch;
  quit();
  // quivelcd's own label is the CD label.
  starte(true);
  waehleScheibe();
  ASSERT_EQ(aktuell(), "CD/Scheibe");
  quit();
  ASSERT_TRUE(test::writeFileBytes(datei, dbfTabelle(12, {"QQ1AAA", "QQ2BBB", "QQ3CCC"})));
  ASSERT_NO_FATAL_FAILURE(shell::testing::ImKind([&] {
    starte(false);
    int n = 0;
    // The seam is the only way to stop the process between two writes of the read: here after
    // the guard's marker and two copies.
    lb::logbuchUmbauHooks().schritt = [&n] {
      if (++n == 3)
        ::kill(::getpid(), SIGKILL);
    };
    // The main window reads its label's logbook again with mode 14.
    bool again = false;
    import::ReadLogbuch(14, false, again);
    ::kill(::getpid(), SIGKILL);
  }));
  const std::string daten = dataDir();
  ASSERT_TRUE(std::filesystem::exists(daten + "LOGUMBAU.MRK"));

  starte(true);
  EXPECT_EQ(aktuell(), "CD/Scheibe");
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  const auto cd = gespeicherteBeschreibung("CD", "Scheibe");
  const auto umbau = gespeicherteBeschreibung("T", "Umbau");
  ASSERT_TRUE(cd && umbau);
  EXPECT_EQ(std::memcmp(&*cd, &cdVorher, sizeof cdVorher), 0);
  EXPECT_EQ(std::memcmp(&*umbau, &umbauVorher, sizeof umbauVorher), 0);
}

} // namespace
} // namespace quivel::cdedition::testing
