// A path is used as it stands, whatever it holds: the data folder (below a home whose folder is
// named with ";", "\", blanks and quotes) and the folder of a logbook that a label reads in
// place, named so too, beside files of the user's under the names a path cut at its ";", or
// read with "\" as "/", would give. Two starts of the program each: it starts without a word,
// its own files and the logbook's index lie where the paths say, the QSO selection reads the
// logbook in place, and every file of the user's stays byte for byte.

#include "labelwege_fixture.h"
#include "shell/auswahlqso.h"

#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class PathCharsProgram : public LabelWegeProgramm {
protected:
  // What the program said, but the hint of a new data folder that asks for the user's own data.
  std::vector<std::string> said() const {
    std::vector<std::string> out;
    for (const std::string &t : texts)
      if (t.find("pers\xF6nlichen Angaben") == std::string::npos)
        out.push_back(t);
    return out;
  }
};

TEST_F(PathCharsProgram, FoldersNamedWithSemicolonsAndBackslashesHoldTheFilesTheirPathsSay) {
  const std::string userText = "Meine Daten\r\n";
  const struct Row {
    const char *folder; // below the temporary folder: the home and the logbook lie in it
    std::vector<const char *> users; // files of the user's, below the temporary folder
  } rows[] = {
      {"a;b", {"a.DAT", "a.IX", "a"}},
      {"c\\d", {"c/d/home/Documents/Quivel 4/KEVASETP.DAT", "c/d/log/LB990001.DAT"}},
      {"e \"f\" ;g\\h", {"e \"f\" .DAT", "e \"f\" .IX", "e \"f\" ;g/h/log/LB990001.DAT"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.folder);
    const std::string root = tmp.path() + "/" + row.folder;
    home = MakeHome(root);
    env.asBeforeMain(); // a new home: the program finds its data folder anew
    for (const char *user : row.users) {
      fs::create_directories(fs::path(tmp.path() + "/" + user).parent_path());
      ASSERT_TRUE(test::writeFileBytes(tmp.path() + "/" + user, userText));
    }
    const std::string logbook = root + "/log/LB990001.DAT";
    fs::create_directories(root + "/log");

    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE("start " + std::to_string(run + 1));
      texts.clear();
      windows.clear();
      start();
      ASSERT_TRUE(exitCodes.empty());
      ASSERT_FALSE(window->Closed());
      EXPECT_EQ(said(), std::vector<std::string>{});
      EXPECT_EQ(rs::DatenPfad, home + "/Documents/Quivel 4/");
      if (run == 0) {
        ASSERT_NO_FATAL_FAILURE(
            geschwisterLogbuch(logbook, {{"QA01", 1, 9, 5, "Anna"}, {"QA02", 2, 10, 15, "Bert"}}));
        labelMitDesign(
            "Log",
            [&](lb::TLogbuchDefRec &d) {
              d.Art = lb::laDatenbank;
              d.Programm = "ZENTRELLA";
              d.Datei = logbook;
              import::SetDatenbankFeldmap(d);
            },
            1);
      }
      // The QSO selection of the label reads the logbook where its path says.
      waehle("Log");
      std::string read;
      onModal = [&read](QDialog &d) {
        auto *w = qobject_cast<Tauswahlqso *>(&d);
        if (w == nullptr)
          return -1;
        if (w->BrowLinks->DataFile() != nullptr)
          read = w->BrowLinks->DataFile()->FullName;
        return 1;
      };
      menu("MenueDatenauswahl");
      onModal = nullptr;
      EXPECT_EQ(read, logbook);
      EXPECT_TRUE(exitCodes.empty());
      EXPECT_EQ(said(), std::vector<std::string>{});
      quit();
      for (const char *own : {"KEVASETP.DAT", "KEVASETP.IX", "QVLABELS.DAT", "QVLABELS.IX"})
        EXPECT_TRUE(fs::exists(dataDir() + own)) << own;
      EXPECT_TRUE(fs::exists(root + "/log/LB990001.IX"));
      for (const char *user : row.users)
        EXPECT_EQ(test::readFileBytes(tmp.path() + "/" + user), userText) << user;
    }
  }
}

} // namespace
} // namespace quivel::shell::testing
