// The program started with the label file's data file missing and its saved copy (NAME.SAV)
// beside it, as a repair of an earlier version that was killed after its rename left them: the
// program makes no empty label file in its place, tells the user where the copy lies and how to
// take it back, leaves the copy as it is, and after the user renamed it has every label again.

#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "started_program.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

class SavedCopyProgram : public StartedProgram {
protected:
  // Adds labels of the user's own beside the shipped ones.
  void addLabels() {
    for (const char *name : {"Meine erste", "Meine zweite"}) {
      lb::DateiEintrag &e = lb::Dateien.QVLABELS;
      e.F->ClearRecord();
      lb::TLabelRec *r = e.rec<lb::TLabelRec>();
      r->Gruppe = "QSL";
      r->Name = name;
      r->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
      e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
      e.F->AddRecord();
      ASSERT_EQ(recordstore::IfdErrorClass, 0);
    }
    window->FillLabelListe(false);
  }

  // Keeps the next message window as a picture in the test output, to be looked at.
  void keepMessageAs(const std::string &png) {
    onModal = [png](QDialog &d) {
      if (dynamic_cast<controls::TMessageWindow *>(&d) != nullptr)
        d.grab().save(QString::fromStdString(test::testOutputDir() + "/" + png));
      return -1;
    };
  }

  // How many message windows showed a text holding `part`.
  size_t told(const std::string &part) const {
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string &t) {
      return t.find(part) != std::string::npos;
    }));
  }
};

TEST_F(SavedCopyProgram, ALabelFileLeftAsItsSavedCopyIsToldAndNeverReplacedByAnEmptyOne) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  // Labels of the user's own beside the shipped ones.
  for (const char *name : {"Meine erste", "Meine zweite"}) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = e.rec<lb::TLabelRec>();
    r->Gruppe = "QSL";
    r->Name = name;
    r->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(recordstore::IfdErrorClass, 0);
  }
  window->FillLabelListe(false);
  const std::vector<std::string> labels = labelNames();
  ASSERT_GE(labels.size(), 2u);
  quit();

  // What a repair of the earlier version killed right after its rename left.
  const std::string stem = dataDir() + "QVLABELS";
  fs::rename(stem + ".DAT", stem + ".SAV");
  const std::string copy = test::readFileBytes(stem + ".SAV");
  texts.clear();
  windows.clear();
  // The message, kept as a picture in the test output to be looked at.
  onModal = [](QDialog &d) {
    if (dynamic_cast<controls::TMessageWindow *>(&d) != nullptr)
      d.grab().save(QString::fromStdString(test::testOutputDir() + "/savedcopy_meldung.png"));
    return -1;
  };
  start();
  onModal = nullptr;
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_FALSE(fs::exists(stem + ".DAT")) << "an empty label file hides the labels";
  EXPECT_EQ(test::readFileBytes(stem + ".SAV"), copy);
  EXPECT_TRUE(labelNames().empty());
  const std::string told =
      "Die Datei QVLABELS fehlt (" + stem + ".DAT). Daneben liegt die gesicherte Kopie " + stem +
      ".SAV, zum Beispiel von einer unterbrochenen Reparatur; sie enth\xE4lt die Datens\xE4tze der "
      "Datei. Das Programm legt keine leere Datei an und l\xE4sst die Kopie, wie sie ist. Um die "
      "Datens\xE4tze wieder zu verwenden, benennen Sie die Kopie bei beendetem Programm in "
      "QVLABELS.DAT um.";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), told), 1) << ::testing::PrintToString(texts);
  quit();
  EXPECT_FALSE(fs::exists(stem + ".DAT"));
  EXPECT_EQ(test::readFileBytes(stem + ".SAV"), copy);

  // The user renames the copy as told: the next start has every label, and says nothing.
  fs::rename(stem + ".SAV", stem + ".DAT");
  texts.clear();
  start();
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(labelNames(), labels);
  EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
}

// A repair of the label file that was killed after its saved copy went left its note beside the
// file: what it could not decide, as the repair built the notice. The started program tells it
// once, in its message window, and removes it; the next start says nothing.
TEST_F(SavedCopyProgram, TheNoteOfARepairKilledBeforeItToldIsToldOnceAtTheNextStart) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  quit();
  const std::string stem = dataDir() + "QVLABELS";
  const std::string notice =
      "Beim Neuaufbau der Datei QVLABELS wurde 1 Datensatz behalten, bei dem nicht feststeht, ob "
      "er gel\xF6scht war (die Kette der gel\xF6schten Datens\xE4tze war besch\xE4"
      "digt). Bitte pr\xFC"
      "fen Sie ihn.\rIhr Inhalt steht in der Datei " +
      stem + ".MSG.";
  // The note as the repair writes it: what it is, its run, the length of the text, the text.
  ASSERT_TRUE(test::writeFileBytes(stem + ".RPT", "QUIVEL REPAIR NOTE 1\nrun=0123456789abcdef\n"
                                                  "length=" +
                                                      std::to_string(notice.size()) + "\n" +
                                                      notice + "\nend\n"));
  texts.clear();
  keepMessageAs("repairnote_hinweis.png");
  start();
  onModal = nullptr;
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(told("wurde 1 Datensatz behalten, bei dem nicht feststeht"), 1u)
      << ::testing::PrintToString(texts);
  EXPECT_EQ(told("Ihr Inhalt steht in der Datei " + stem + ".MSG."), 1u);
  EXPECT_FALSE(fs::exists(stem + ".RPT"));
  quit();

  texts.clear();
  start();
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
}

// A repair of the label file by the previous version, interrupted, left the saved copy and its
// marker (the copy named by its size and header alone) beside a data file that holds more than
// the copy (here a copy of the whole file, with its keys, whose index is gone): the program does
// not end at every start, takes neither file over the other, tells once where the copy lies and
// how to take it back, and after the user did so has every label.
TEST_F(SavedCopyProgram, AnUndecidedRepairOfThePreviousVersionIsToldOnceAndLeftAlone) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  ASSERT_NO_FATAL_FAILURE(addLabels());
  const std::vector<std::string> labels = labelNames();
  ASSERT_GE(labels.size(), 2u);
  quit();

  const std::string stem = dataDir() + "QVLABELS";
  const std::string dat = test::readFileBytes(stem + ".DAT");
  ASSERT_TRUE(test::writeFileBytes(stem + ".SAV", dat));
  fs::remove(stem + ".IX");
  std::string header;
  for (size_t i = 0; i < 21; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(dat[i]));
    header += hex;
  }
  ASSERT_TRUE(test::writeFileBytes(
      stem + ".RST", "QUIVEL RESTRUCTURE 1\ndata=QVLABELS.DAT\nsave=QVLABELS.SAV\n"
                     "size=" +
                         std::to_string(dat.size()) + "\nheader=" + header + "\nend\n"));
  texts.clear();
  keepMessageAs("repairearlier_meldung.png");
  start();
  onModal = nullptr;
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_TRUE(labelNames().empty());
  const std::string message =
      "Die Reparatur der Datei QVLABELS durch die vorige Version des Programms war unterbrochen "
      "worden. Neben der Datei (" +
      stem + ".DAT) liegt ihre gesicherte Kopie " + stem +
      ".SAV, die die Datens\xE4tze von vor der Reparatur enth\xE4lt. Da nicht feststeht, ob die "
      "Datei nur das unfertige Ergebnis der Reparatur ist, l\xE4sst das Programm beide, wie sie "
      "sind, und verwendet die Datei nicht. Um die Datens\xE4tze der Kopie wieder zu verwenden, "
      "verschieben Sie bei beendetem Programm die Datei QVLABELS.DAT in einen anderen Ordner und "
      "benennen Sie die Kopie in QVLABELS.DAT um.";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), message), 1) << ::testing::PrintToString(texts);
  quit();
  EXPECT_EQ(test::readFileBytes(stem + ".DAT"), dat);
  EXPECT_EQ(test::readFileBytes(stem + ".SAV"), dat);

  // The user does as told: the next start has every label, and says nothing.
  fs::create_directory(dataDir() + "beiseite");
  fs::rename(stem + ".DAT", dataDir() + "beiseite/QVLABELS.DAT");
  fs::rename(stem + ".SAV", stem + ".DAT");
  texts.clear();
  start();
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(labelNames(), labels);
  EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
  EXPECT_FALSE(fs::exists(stem + ".RST"));
}

// A start while another start of the program repairs the label file (it holds the repair's
// marker): the program is told that another start repairs the file, not that access to its data
// was denied, and leaves the other start's marker alone.
TEST_F(SavedCopyProgram, AStartWhileAnotherStartRepairsAFileIsToldSo) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  quit();
  const std::string marker = dataDir() + "QVLABELS.RST";
  const int held = ::open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  texts.clear();
  keepMessageAs("repairrunning_meldung.png");
  start();
  onModal = nullptr;
  ASSERT_FALSE(exitCodes.empty());
  EXPECT_EQ(exitCodes.front(), 1);
  EXPECT_EQ(told("Eine Datei des Programms wird gerade von einem anderen Start des Programms "
                 "repariert."),
            1u)
      << ::testing::PrintToString(texts);
  EXPECT_EQ(told("Datenbankzugriff verweigert"), 0u);
  quit();
  EXPECT_TRUE(fs::exists(marker));
  ::close(held);
}

} // namespace
} // namespace quivel::shell::testing
