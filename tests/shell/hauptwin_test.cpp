// The main window's start-up and shutdown on a fresh home: the first data directory made from
// the seed, the settings record of the first start, the order of the steps, and the failure
// paths.

#include "controls/dialoghelpers.h"
#include "controls/qxedit.h"
#include "controls/registry.h"
#include "controls/smallcontrols.h"
#include "shell/ersteinrichtung.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/startfenster.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class HauptWinTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    home = tmp.path() + "/home";
    fs::create_directories(home + "/Documents");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    controls::dialogHooks().documentsFolder = [this] { return home + "/Documents"; };
    controls::dialogHooks().chooseFolder = [](QWidget *, const controls::FolderRequest &,
                                              std::string &) { return false; };

    std::string fehler;
    ASSERT_TRUE(SchreibeSeed(SourceDataDir(), tmp.path() + "/seed", fehler)) << fehler;
    rs::ifdGlobals().reset();
    SeedVerzeichnis = tmp.path() + "/seed/";

    // A clock that moves only when the program sleeps.
    platform::hooks().now = [this] {
      platform::LocalDateTime t{2024, 5, 1, 12, 0, 0, 0};
      t.second = static_cast<int>(clockMs / 1000);
      t.millisecond = static_cast<int>(clockMs % 1000);
      return t;
    };
    platform::hooks().sleepMs = [this](uint32_t ms) { clockMs += ms; };

    InstallProgrammHooks();
    rs::ifdHooks().exitProgram = [this](int code) { exitCodes.push_back(code); };
    rs::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    hauptWinHooks().step = [this](const std::string &s) {
      steps.push_back(s);
      if (onStep)
        onStep(s);
    };
  }

  void TearDown() override {
    window.reset();
    delete StartFensterqv4;
    StartFensterqv4 = nullptr;
    hauptWinHooks().reset();
    controls::dialogHooks().reset();
    lb::ResetDatenverzeichnisCaches();
    ShellTest::TearDown();
  }

  std::string dataDir() const { return home + "/Documents/Quivel 4/"; }

  void start() {
    lb::ResetDatenverzeichnisCaches();
    steps.clear();
    window = std::make_unique<THauptWin>();
  }

  std::string home;
  int64_t clockMs = 0;
  std::unique_ptr<THauptWin> window;
  std::vector<std::string> steps;
  std::function<void(const std::string &)> onStep;
};

TEST_F(HauptWinTest, FirstStartMakesTheDataDirectoryFromTheSeed) {
  std::string setupAfterStep8;
  int32_t recordsAfterStep8 = 0;
  onStep = [&](const std::string &s) {
    if (s == "create 8")
      setupAfterStep8 = storedSetup(&recordsAfterStep8);
  };
  start();
  ASSERT_TRUE(exitCodes.empty());
  EXPECT_FALSE(window->Closed());
  EXPECT_EQ(rs::DatenPfad, dataDir());
  EXPECT_EQ(rs::ProgrammPfad, home + "/.local/share/quivel/");
  EXPECT_TRUE(fs::is_directory(rs::ProgrammPfad));
  EXPECT_TRUE(fs::exists(dataDir() + "KEVA1001.DAT"));
  EXPECT_TRUE(fs::exists(dataDir() + "help/300060001.html"));
  std::string registered;
  EXPECT_TRUE(controls::ReadRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, registered));
  EXPECT_EQ(registered + "/", dataDir());

  EXPECT_EQ(recordsAfterStep8, 1);
  ASSERT_EQ(setupAfterStep8.size(), 2296u);
  for (std::size_t i = 0; i < setupAfterStep8.size(); ++i) {
    if (i >= 4 && i < 8)
      continue; // the record store's record number
    const unsigned char expected = (i == 306 || i == 307) ? 0xFF : 0;
    ASSERT_EQ(static_cast<unsigned char>(setupAfterStep8[i]), expected) << "byte " << i;
  }
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Quivel  4 Rel.5.5"));
  EXPECT_TRUE(window->DruckAlle);
  EXPECT_EQ(window->eAnzahl->text(), QStringLiteral("1"));
  window.reset();

  // The second start copies nothing: a page removed from the data directory stays away.
  fs::remove(dataDir() + "help/300060001.html");
  EXPECT_FALSE(RichteErstesDatenverzeichnisEin(EigenesProgrammVerzeichnis(), SeedVerzeichnis));
  start();
  EXPECT_FALSE(window->Closed());
  EXPECT_FALSE(fs::exists(dataDir() + "help/300060001.html"));
}

TEST_F(HauptWinTest, StepsRunInOrderAndTheBackupOnlyWhenOn) {
  start();
  window->close();
  std::vector<std::string> expected;
  for (int i = 1; i <= 22; ++i)
    expected.push_back("create " + std::to_string(i));
  for (int i = 1; i <= 7; ++i)
    expected.push_back("close " + std::to_string(i));
  EXPECT_EQ(steps, expected);
  EXPECT_GE(clockMs, 3000) << "the start window stays three seconds";
  window.reset();
  EXPECT_EQ(steps.back(), "destroy");
  EXPECT_EQ(lb::Dateien.QVLABELS.F, nullptr);

  start();
  window->AutobackupAktiv = true;
  window->close();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[steps.size() - 3], "close 6");
  EXPECT_EQ(steps[steps.size() - 2], "RunAutobackup");
  EXPECT_EQ(steps.back(), "close 7");
}

TEST_F(HauptWinTest, SettingsOfTheLastRunComeBack) {
  start();
  window->setGeometry(30, 40, 800, 600);
  window->close();
  window.reset();
  start();
  EXPECT_EQ(window->geometry(), QRect(30, 40, 800, 600));
}

TEST_F(HauptWinTest, RecordStoreThatCannotStartEndsTheProgramWithOne) {
  // A record store already running refuses a second start.
  rs::GefundenerDatenPfad = tmp.path() + "/";
  ASSERT_TRUE(rs::StartDateiverwaltung());
  started = true;
  start();
  EXPECT_EQ(exitCodes, std::vector<int>{1});
  EXPECT_EQ(steps.back(), "create 7 failed");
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
  EXPECT_EQ(std::find(steps.begin(), steps.end(), "create 12"), steps.end());
  const auto at11 = std::find(steps.begin(), steps.end(), "create 11");
  ASSERT_NE(at11, steps.end());
  std::vector<std::string> closing;
  for (int i = 1; i <= 7; ++i)
    closing.push_back("close " + std::to_string(i));
  EXPECT_EQ(std::vector<std::string>(at11 + 1, steps.end()), closing);
  EXPECT_EQ(lb::Dateien.KEVA1001.F, nullptr);
}

// Under a display (xvfb-run -a) or offscreen: the shown main window, for a person to look at.
TEST_F(HauptWinTest, ShownMainWindowPicture) {
  onStep = [this](const std::string &s) {
    if (s != "create 12")
      return;
    lb::TSetupRec rec;
    std::memset(static_cast<void *>(&rec), 0, sizeof rec);
    rec.Rufzeichen = "DL0QV";
    rec.Name = "Clubstation Quivel";
    storeSetup(rec);
  };
  start();
  EXPECT_EQ(window->lCall->Caption(), QStringLiteral("DL0QV"));
  EXPECT_EQ(window->lName->Caption(), QStringLiteral("Clubstation Quivel"));
  EXPECT_TRUE(modalWindows.empty()) << "no own-station hint with a call and a name";
  ASSERT_FALSE(window->Closed());
  window->show();
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
  const QImage picture = window->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QString::fromStdString(test::testOutputDir() + "/hauptwin.png")));
  // The overview's caption bars are drawn.
  const QPoint bar = window->hrDatenauswahl->mapTo(window.get(), QPoint(40, 10));
  EXPECT_NE(picture.pixelColor(bar), picture.pixelColor(5, window->height() / 2));
}

} // namespace
} // namespace quivel::shell::testing
