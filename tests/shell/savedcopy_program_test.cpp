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

#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

class SavedCopyProgram : public StartedProgram {
protected:
  std::vector<std::string> labelNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      names.push_back(window->ListViewLabel->item(i)->text().toStdString());
    return names;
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

} // namespace
} // namespace quivel::shell::testing
