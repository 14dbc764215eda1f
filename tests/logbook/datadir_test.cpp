// Finding the data directories, and the index-rebuild progress in the main window's status
// panel.

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/registry.h"
#include "logbook/datadir.h"
#include "recordstore/ifd_file.h"
#include "support/logbook_env.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <vector>

namespace quivel::logbook {
namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;

class DataDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (tmp_.path() + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (tmp_.path() + "/machine").c_str(), 1);
    ResetDatenverzeichnisCaches();
    docs_ = tmp_.path() + "/Dokumente";
    fs::create_directories(docs_);
    controls::dialogHooks().documentsFolder = [this] { return docs_; };
    controls::dialogHooks().chooseFolder = [this](QWidget *, const controls::FolderRequest &r,
                                                  std::string &chosen) {
      pickerStart_.push_back(r.path);
      // The folders chosen one after another, then a cancel.
      if (!picks_.empty()) {
        chosen = picks_.front();
        picks_.pop_front();
        return !chosen.empty();
      }
      if (answer_.empty())
        return false;
      chosen = answer_;
      return true;
    };
    // The search's own rules, below the shell whose start-up installs these services (the
    // started program's tests in tests/shell/hauptwin_test.cpp go through that start-up).
    dataDirHooks().showHinweis = [this](const std::string &caption, const std::string &headline,
                                        const std::string &text) {
      hints_.push_back(caption + "|" + headline + "|" + text);
    };
    dataDirHooks().askJaNein = [this](const std::string &, const std::string &,
                                      const std::string &text) {
      questions_.push_back(text);
      const bool ja = !jaNein_.empty() && jaNein_.front();
      if (!jaNein_.empty())
        jaNein_.pop_front();
      return ja;
    };
    // The seed stands in as one marker file.
    dataDirHooks().neuerDatenordner = [this](const std::string &folder, std::string &) {
      made_.push_back(folder);
      fs::create_directories(folder);
      return test::writeFileBytes(folder + QuivelMarkerFile, "seed");
    };
    // Without a seed to compare with, a folder is new ground only where it is missing or empty
    // (the seed's own rules are the started program's,
    // tests/shell/neuerdatenordner_program_test.cpp).
    dataDirHooks().ordnerinhalt = [](const std::string &folder) {
      std::error_code ec;
      if (fs::symlink_status(folder, ec).type() == fs::file_type::not_found)
        return Ordnerinhalt::Nichts;
      return fs::is_directory(folder, ec) && fs::is_empty(folder, ec) ? Ordnerinhalt::Nichts
                                                                      : Ordnerinhalt::Fremd;
    };
    dataDirHooks().showHinweisWeiter =
        [this](const std::string &caption, const std::string &headline, const std::string &text) {
          hints_.push_back(caption + "|" + headline + "|" + text);
        };
    dataDirHooks().showFehler = [this](const std::string &text) { errors_.push_back(text); };
    // No copy of the seed fails here for a lasting cause, and every folder with the marker is
    // whole (the shell measures it against the seed).
    dataDirHooks().bleibenderFehler = [](const std::string &) { return std::string(); };
    dataDirHooks().luecken = [](const std::string &) { return Datenordnerluecken(); };
    dataDirHooks().ergaenzeDatenordner = [](const std::string &, std::string &) { return true; };
  }

  // A directory holding the given marker file.
  std::string dirWith(const std::string &name, const char *marker) {
    const std::string dir = tmp_.path() + "/" + name;
    fs::create_directories(dir);
    test::writeFileBytes(dir + "/" + marker, "");
    return dir;
  }

  // Takes the dialog and data-directory hooks and the directories found back after each test.
  test::LogbookEnv env_;
  test::TempDir tmp_;
  std::string docs_;
  std::string answer_;
  std::deque<std::string> picks_; // "" cancels
  std::deque<bool> jaNein_;       // no when empty
  std::vector<std::string> pickerStart_, hints_, errors_, questions_, made_;
};

// The names and contents of every file and folder below dir.
std::map<std::string, std::string> treeOf(const std::string &dir) {
  std::map<std::string, std::string> tree;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    tree[e.path().string()] = e.is_regular_file() ? test::readFileBytes(e.path().string()) : "/";
  return tree;
}

TEST_F(DataDirTest, StartDirectoryWithTheMarkerIsFoundAndKept) {
  const std::string prog = dirWith("prog", QuivelMarkerFile);
  std::string dir;
  FindDatenverzeichnis(prog, dir);
  EXPECT_EQ(dir, prog + "/");
  EXPECT_EQ(rs::GefundenerDatenPfad, prog + "/");

  // Later calls answer from the cache, whatever they are given.
  const std::string other = dirWith("other", QuivelMarkerFile);
  FindDatenverzeichnis(other + "/", dir);
  EXPECT_EQ(dir, prog + "/");
  EXPECT_TRUE(hints_.empty());
  EXPECT_TRUE(pickerStart_.empty());
}

TEST_F(DataDirTest, MarkerIsFoundWhateverTheCaseOfItsName) {
  const std::string prog = dirWith("prog", "keva1001.dat");
  std::string dir;
  FindDatenverzeichnis(prog, dir);
  EXPECT_EQ(dir, prog + "/");
}

TEST_F(DataDirTest, RegistryValueWithAndWithoutTrailingSeparator) {
  const std::string data = dirWith("daten", QuivelMarkerFile);
  const std::string sibling = dirWith("zentrella", ZentrellaMarkerFile);
  struct Case {
    std::string own, sib, ownDir, sibDir;
  } cases[] = {
      {data, sibling, data + "/", sibling + "/"},
      {data + "/", sibling + "/", data + "//", sibling + "/"},
  };
  for (const auto &c : cases) {
    ResetDatenverzeichnisCaches();
    ASSERT_TRUE(controls::WriteRegString(QuivelRegKey, DatenverzeichnisValue, c.own));
    ASSERT_TRUE(controls::WriteRegString(ZentrellaRegKey, DatenverzeichnisValue, c.sib));
    std::string dir;
    FindDatenverzeichnis(tmp_.path() + "/leer", dir);
    EXPECT_EQ(dir, c.ownDir);
    FindZentrellaDatenverzeichnis(tmp_.path() + "/leer", dir);
    EXPECT_EQ(dir, c.sibDir);
    EXPECT_EQ(ZentrellaDatenPfad, c.sibDir);
  }
  EXPECT_TRUE(hints_.empty());
}

TEST_F(DataDirTest, ProgramFolderInTheDocumentsFolder) {
  fs::create_directories(docs_ + "/Quivel 4");
  test::writeFileBytes(docs_ + "/Quivel 4/KEVA1001.DAT", "");
  fs::create_directories(docs_ + "/Zentrella 4");
  test::writeFileBytes(docs_ + "/Zentrella 4/JQVerzeichnisse.DAT", "");
  std::string dir;
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, docs_ + "/Quivel 4/");
  FindZentrellaDatenverzeichnis(tmp_.path(), dir);
  EXPECT_EQ(dir, docs_ + "/Zentrella 4/");
}

TEST_F(DataDirTest, ChosenFolderWithTheMarkerIsStoredInTheRegistry) {
  answer_ = dirWith("gewaehlt", QuivelMarkerFile);
  std::string dir;
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  ASSERT_EQ(hints_.size(), 1u);
  // Both folders the search looked in are named.
  EXPECT_EQ(hints_[0], "Quivel|Datenbank nicht gefunden|Beim Start des Programms wurde die "
                       "Datenbank nicht im Ordner \"" +
                           tmp_.path() + "/prog/\" und nicht im Ordner \"" + docs_ +
                           "/Quivel 4/\" gefunden. Geben Sie im folgenden Dialog an, wo sich die "
                           "Daten des Programms befinden.");
  ASSERT_EQ(pickerStart_.size(), 1u);
  EXPECT_EQ(pickerStart_[0], docs_);
  EXPECT_EQ(dir, answer_ + "/");
  EXPECT_TRUE(errors_.empty());
  std::string stored;
  EXPECT_TRUE(controls::ReadRegString(QuivelRegKey, DatenverzeichnisValue, stored));
  EXPECT_EQ(stored, answer_ + "/");
}

// Cancelled: the search ends without a folder, nothing is made, the line stays, and the error
// names where the data was looked for and how to name its folder; only a "Ja" to the new data
// folder makes "Quivel 4" from the seed and names it in the settings.
TEST_F(DataDirTest, ACancelMakesNothingUnlessANewDataFolderIsAskedFor) {
  const auto before = treeOf(tmp_.path());
  std::string dir = "x";
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(rs::GefundenerDatenPfad, "");
  EXPECT_EQ(treeOf(tmp_.path()), before);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_NE(questions_[0].find("\"" + docs_ + "/Quivel 4/\""), std::string::npos) << questions_[0];
  EXPECT_TRUE(made_.empty());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(
      errors_[0].rfind("Daten nicht gefunden! Das Programm wird beendet. Gesucht wurde in \"" +
                           tmp_.path() + "/prog/\" und \"" + docs_ + "/Quivel 4/\".",
                       0),
      0u)
      << errors_[0];
  EXPECT_NE(errors_[0].find("\"" + controls::UserRegistryFile() +
                            "\" in die Zeile \"Velmora\\Quivel\\4\\Datenverzeichnis=\""),
            std::string::npos)
      << errors_[0];
  std::string stored;
  EXPECT_FALSE(controls::ReadRegString(QuivelRegKey, DatenverzeichnisValue, stored));

  // Asked for: the new data folder is made and named.
  ResetDatenverzeichnisCaches();
  jaNein_ = {true};
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, docs_ + "/Quivel 4/");
  EXPECT_EQ(made_, std::vector<std::string>{docs_ + "/Quivel 4/"});
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(controls::ReadRegString(QuivelRegKey, DatenverzeichnisValue, stored));
  EXPECT_EQ(stored, docs_ + "/Quivel 4/");
}

// The folder the settings name does not hold the data (a disk not mounted): the hint names it and
// the user chooses, even where "Quivel 4" of the documents folder holds data of its own; the line
// changes only by a choice that holds the data.
TEST_F(DataDirTest, ANamedFolderWithoutTheDataIsNamedAndNeverSwappedUnasked) {
  dirWith("Dokumente/Quivel 4", QuivelMarkerFile);
  const std::string genannt = tmp_.path() + "/platte/QSL";
  ASSERT_TRUE(controls::WriteRegString(QuivelRegKey, DatenverzeichnisValue, genannt));
  const std::string ini = test::readFileBytes(controls::UserRegistryFile());
  std::string dir = "x";
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, "");
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_NE(hints_[0].find("Datenbank nicht gefunden|Beim Start des Programms wurde die "
                           "Datenbank nicht im Ordner \"" +
                           genannt + "\" gefunden."),
            std::string::npos)
      << hints_[0];
  EXPECT_EQ(pickerStart_.size(), 1u);
  EXPECT_EQ(test::readFileBytes(controls::UserRegistryFile()), ini);

  // Chosen: the folder the data is in now.
  ResetDatenverzeichnisCaches();
  answer_ = dirWith("neu", QuivelMarkerFile);
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, answer_ + "/");
  std::string stored;
  EXPECT_TRUE(controls::ReadRegString(QuivelRegKey, DatenverzeichnisValue, stored));
  EXPECT_EQ(stored, answer_ + "/");
}

// A chosen folder without the marker is told what it lacks and the user chooses again; it is
// left as it was, also an empty one the user does not make a data folder; an empty folder the
// user asks for becomes the new data folder. "Quivel 4" of the documents folder with files of its
// own is not offered after a cancel.
TEST_F(DataDirTest, AChosenFolderWithoutTheDataIsToldAndLeftAsItWas) {
  const std::string fotos = tmp_.path() + "/Fotos";
  fs::create_directories(fotos);
  test::writeFileBytes(fotos + "/urlaub.jpg", "jpg");
  const std::string halb = tmp_.path() + "/halb";
  fs::create_directories(halb);
  test::writeFileBytes(halb + "/KEVA1001.IX", "ix");
  const std::string leer = tmp_.path() + "/leer";
  fs::create_directories(leer);
  fs::create_directories(docs_ + "/Quivel 4");
  test::writeFileBytes(docs_ + "/Quivel 4/QVLABELS.DAT", "fremd");
  const auto before = treeOf(tmp_.path());

  picks_ = {fotos, halb, leer, ""};
  std::string dir = "x";
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(pickerStart_.size(), 4u);
  ASSERT_EQ(hints_.size(), 3u) << ::testing::PrintToString(hints_);
  for (const std::string &f : {fotos, halb})
    EXPECT_NE(std::find(hints_.begin(), hints_.end(),
                        "Quivel|Keine Daten in diesem Ordner|Der Ordner \"" + f +
                            "/\" enth\xE4lt die Daten des Programms nicht: ihm fehlt die Datei "
                            "KEVA1001.DAT. W\xE4hlen Sie den Ordner, in dem die Daten liegen, "
                            "oder einen leeren Ordner f\xFCr einen neuen Datenordner."),
              hints_.end())
        << f;
  ASSERT_EQ(questions_.size(), 1u) << "only the empty folder is offered";
  EXPECT_NE(questions_[0].find("\"" + leer + "/\" ist leer"), std::string::npos) << questions_[0];
  EXPECT_TRUE(made_.empty());
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(treeOf(tmp_.path()), before);

  ResetDatenverzeichnisCaches();
  picks_ = {fotos, leer};
  jaNein_ = {true};
  FindDatenverzeichnis(tmp_.path() + "/prog", dir);
  EXPECT_EQ(dir, leer + "/");
  EXPECT_EQ(made_, std::vector<std::string>{leer + "/"});
  std::string stored;
  EXPECT_TRUE(controls::ReadRegString(QuivelRegKey, DatenverzeichnisValue, stored));
  EXPECT_EQ(stored, leer + "/");
}

TEST_F(DataDirTest, SiblingSearchNamesTheExecutableDirectory) {
  std::string dir = "x";
  FindZentrellaDatenverzeichnis(tmp_.path() + "/bin", dir);
  EXPECT_EQ(dir, "");
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_EQ(hints_[0].substr(0, 34), "Zentrella|Datenbank nicht gefunden");
  EXPECT_NE(hints_[0].find("\"" + tmp_.path() + "/bin/\""), std::string::npos);
  EXPECT_EQ(ZentrellaDatenPfad, docs_ + "/");
  EXPECT_EQ(rs::GefundenerDatenPfad, "");
}

class ShowIndexaufbauTest : public ::testing::Test {
protected:
  void SetUp() override {
    controls::mainWindowParts().eFortschritt = &bar_;
    controls::mainWindowParts().eFortschrittlabel = &label_;
    controls::mainWindowParts().noticeLabel = &notice_;
    notice_.show();
  }
  void TearDown() override { controls::mainWindowParts().reset(); }
  QProgressBar bar_;
  QLabel label_;
  QLabel notice_;
};

TEST_F(ShowIndexaufbauTest, PhasesShowMoveAndHideTheProgress) {
  ShowIndexaufbau("KEVA1001", 0, 0, 0);
  EXPECT_EQ(label_.text(), " Indexaufbau Datei: KEVA1001 ");
  EXPECT_FALSE(label_.isHidden());
  EXPECT_FALSE(bar_.isHidden());
  EXPECT_EQ(bar_.minimum(), 0);
  EXPECT_EQ(bar_.maximum(), 1000);
  EXPECT_TRUE(notice_.isHidden());

  const struct {
    int32_t third, count, position;
  } steps[] = {{0, 1, 1}, {0, 150, 1}, {0, 200, 200}, {0, 1500, 500}, {2, 1234, 234}};
  for (const auto &s : steps) {
    ShowIndexaufbau("KEVA1001", 1, s.third, s.count);
    EXPECT_EQ(bar_.value(), s.position) << s.count;
  }

  ShowIndexaufbau("KEVA1001", 2, 0, 0);
  EXPECT_TRUE(label_.isHidden());
  EXPECT_TRUE(label_.text().isEmpty());
  EXPECT_TRUE(bar_.isHidden());
  EXPECT_FALSE(notice_.isHidden());
}

TEST_F(ShowIndexaufbauTest, LongNamesAreCutAndNothingHappensWithoutMainWindow) {
  ShowIndexaufbau(std::string(40, 'N'), 0, 0, 0);
  EXPECT_EQ(label_.text().size(), 61);
  EXPECT_TRUE(label_.text().endsWith(QStringLiteral("NNN ")));

  controls::mainWindowParts().reset();
  ShowIndexaufbau("KEVA1001", 0, 0, 0); // no bar: nothing to do, nothing touched
  ShowIndexaufbau("KEVA1001", 1, 0, 200);
  EXPECT_NE(label_.text(), QStringLiteral(" Indexaufbau Datei: KEVA1001 "));
}

} // namespace
} // namespace quivel::logbook
