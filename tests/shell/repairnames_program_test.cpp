// Files of the user's whose names are those under which a repair of a data file keeps its note
// (NAME.RPT) or its marker (NAME.RST), in any case, beside the program's own files and beside a
// logbook of the sibling program that a label reads in place, with and without the data file:
// the started program, its starts and the QSO selection of that label, leaves each of them byte
// for byte and tells none of them as a repair's note. Beside a label file that needs a repair,
// such a file stops the repair: the user is told once which file stands in the way, and after
// moving it away the next start repairs the file with every label.

#include "labelwege_fixture.h"
#include "shell/auswahlqso.h"

#include <QListWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class RepairNamesProgram : public LabelWegeProgramm {
protected:
  // A label "Log" on a logbook of the sibling program in a folder of its own.
  void labelOnSiblingLogbook() {
    logbook = tmp.path() + "/log/LB990001.DAT";
    ASSERT_NO_FATAL_FAILURE(
        geschwisterLogbuch(logbook, {{"QA01", 1, 9, 5, "Anna"}, {"QA02", 2, 10, 15, "Bert"}}));
    labelMitDesign(
        "Log",
        [this](lb::TLogbuchDefRec &d) {
          d.Art = lb::laDatenbank;
          d.Programm = "ZENTRELLA";
          d.Datei = logbook;
          import::SetDatenbankFeldmap(d);
        },
        1);
  }

  // The QSO selection of the label "Log", which reads its logbook in place.
  void selectQsos() {
    waehle("Log");
    onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
    menu("MenueDatenauswahl");
    onModal = nullptr;
  }

  std::string logbook;
};

TEST_F(RepairNamesProgram, FilesOfTheUsersNamedAsARepairsNoteOrMarkerStayByteForByte) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  ASSERT_NO_FATAL_FAILURE(labelOnSiblingLogbook());
  quit();
  const std::string own = dataDir();
  const std::string log = tmp.path() + "/log/";
  const std::string report = "Bericht vom 1.5.2024\r\nQSOs: 100%\r\n";
  const struct Row {
    const char *what;
    std::string file;     // the user's file
    std::string contents; // its contents
    std::string dataFile; // taken away for the row when not empty
  } rows[] = {
      {"QVLABELS.RPT", own + "QVLABELS.RPT", report, ""},
      {"qvlabels.rpt", own + "qvlabels.rpt", report, ""},
      {"QVLABELS.RST", own + "QVLABELS.RST", report, ""},
      {"KEVASETP.RPT", own + "KEVASETP.RPT", report, ""},
      {"an empty QVLABELS.RPT", own + "QVLABELS.RPT", "", ""},
      {"QVLABELS.RPT without the label file", own + "QVLABELS.RPT", report, own + "QVLABELS"},
      {"QVLABELS.RST without the label file", own + "QVLABELS.RST", report, own + "QVLABELS"},
      {"LB990001.RPT beside the logbook", log + "LB990001.RPT", report, ""},
      {"lb990001.rpt beside the logbook", log + "lb990001.rpt", report, ""},
      {"LB990001.RST beside the logbook", log + "LB990001.RST", report, ""},
      {"LB990001.RPT without the logbook", log + "LB990001.RPT", report, log + "LB990001"},
      {"LB990001.RST without the logbook", log + "LB990001.RST", report, log + "LB990001"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(test::writeFileBytes(row.file, row.contents));
    for (const char *ext : {".DAT", ".IX"})
      if (!row.dataFile.empty())
        fs::rename(row.dataFile + ext, row.dataFile + ext + ".beiseite");
    for (int run = 0; run < 2; ++run) {
      texts.clear();
      start();
      EXPECT_TRUE(exitCodes.empty());
      if (row.dataFile != own + "QVLABELS") {
        ASSERT_NO_FATAL_FAILURE(selectQsos());
      }
      for (const std::string &t : texts)
        EXPECT_EQ(t.find("Bericht"), std::string::npos) << t;
      quit();
      EXPECT_EQ(test::readFileBytes(row.file), row.contents) << "start " << run + 1;
    }
    fs::remove(row.file);
    for (const char *ext : {".DAT", ".IX"}) {
      if (row.dataFile.empty())
        continue;
      fs::remove(row.dataFile + ext);
      fs::rename(row.dataFile + ext + ".beiseite", row.dataFile + ext);
    }
  }
}

// A label file whose header counts a deleted record too many needs a repair at the start, and a
// text of the user's lies under the repair note's name beside it: the start leaves the text and
// the label file as they are and says which file stands in the way, once; the user moves it away,
// and the next start repairs the label file without a word, with every label.
TEST_F(RepairNamesProgram, ARepairThatWouldNeedTheNameOfAUsersFileIsNotMade) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  ASSERT_NO_FATAL_FAILURE(labelOnSiblingLogbook());
  const std::vector<std::string> labels = labelNames();
  ASSERT_FALSE(labels.empty());
  quit();
  const std::string stem = dataDir() + "QVLABELS";
  std::string dat = test::readFileBytes(stem + ".DAT");
  int32_t count = 0;
  std::memcpy(&count, dat.data() + 4, sizeof count);
  ++count;
  std::memcpy(dat.data() + 4, &count, sizeof count);
  ASSERT_TRUE(test::writeFileBytes(stem + ".DAT", dat));
  const std::string report = "Meine Notizen\r\n";
  ASSERT_TRUE(test::writeFileBytes(dataDir() + "qvlabels.rpt", report));

  texts.clear();
  onModal = [](QDialog &d) {
    if (dynamic_cast<controls::TMessageWindow *>(&d) != nullptr)
      d.grab().save(QString::fromStdString(test::testOutputDir() + "/repairnames_meldung.png"));
    return -1;
  };
  start();
  onModal = nullptr;
  const std::string told =
      "Die Datei QVLABELS (" + stem + ".DAT) muss repariert werden. Daneben liegt die Datei " +
      dataDir() +
      "qvlabels.rpt, die nicht vom Programm stammt; unter ihrem Namen legt das Programm bei einer "
      "Reparatur eine eigene Datei ab. Damit sie erhalten bleibt, repariert das Programm die "
      "Datei nicht und verwendet sie nicht. Benennen Sie die Datei bei beendetem Programm um oder "
      "verschieben Sie sie in einen anderen Ordner; beim n\xE4"
      "chsten Start wird die Datei repariert.";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), told), 1) << ::testing::PrintToString(texts);
  quit();
  EXPECT_EQ(test::readFileBytes(dataDir() + "qvlabels.rpt"), report);
  EXPECT_EQ(test::readFileBytes(stem + ".DAT"), dat);
  EXPECT_FALSE(fs::exists(stem + ".SAV"));
  EXPECT_FALSE(fs::exists(stem + ".RST"));

  fs::create_directory(dataDir() + "beiseite");
  fs::rename(dataDir() + "qvlabels.rpt", dataDir() + "beiseite/qvlabels.rpt");
  texts.clear();
  start();
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(labelNames(), labels);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), told), 0) << ::testing::PrintToString(texts);
  quit();
  EXPECT_NE(test::readFileBytes(stem + ".DAT"), dat) << "the label file was not repaired";
  EXPECT_EQ(test::readFileBytes(dataDir() + "beiseite/qvlabels.rpt"), report);
}

} // namespace
} // namespace quivel::shell::testing
