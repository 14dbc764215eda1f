// The sibling program's logbook list: its directories file, the link of a label to one of its
// logbooks, and the choice window.

#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "import/siblinglist.h"
#include "import_fixture.h"
#include "logbook/datadir.h"
#include "logbook/keys.h"
#include "logbook/setupvalues.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"

#include <QDialog>
#include <QListWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// Checks how a label is linked to a logbook of the sibling program. ReadJQVerzeichnisse turns that
// program's directories file into a settings and a logbook directory, the list in the settings
// directory supplies the entries, and LabelAssi3Jq4Click takes the only entry or asks through a
// window before it fills and saves the label. The fixture imitates an installation in the
// temporary directory, and the global ZentrellaVerzeichnis points to it. A test has to write the
// directories file and the list before the click.
class SiblingListTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // These paths are globals that outlive a test, so values left by an earlier one could
    // otherwise steer this one.
    lb::ZentrellaDatenPfad.clear();
    lb::ZentrellaEinstellungenPfad.clear();
    exe = dir.path() + "/zentrella";
    ASSERT_EQ(::mkdir(exe.c_str(), 0755), 0);
    schreibe("zentrella/ZENTRELLA4.EXE", "MZ");
    lb::ZentrellaVerzeichnis = exe;
  }

  // The logbook list in the settings directory, one record per (name, file).
  void liste(const std::string &einst, const std::vector<std::pair<std::string, std::string>> &l) {
    ::mkdir(einst.c_str(), 0755);
    // The table gets its sizes and its key builder from the logbook library's own definitions, so
    // the code under test can open it like a list of the sibling program.
    auto f = rs::TIFDFile::Create(
        "JQ4PRO", einst + "/JQ4PRO", false, false, true, true,
        static_cast<uint16_t>(lb::JQ4ProFixedSize), 4, nullptr,
        static_cast<uint16_t>(lb::JQ4ProRecSize),
        [](const void *rec, uint16_t k) {
          std::string key;
          lb::KeyBuilderJQ4PRO(rec, k, key);
          return key;
        },
        1);
    ASSERT_TRUE(f);
    f->DefineKey(1, 5, false);
    f->DefineKey(2, 20, true);
    f->DefineKey(3, 8, true);
    f->DefineKey(4, 20, true);
    // The number is filled in at byte 4 of the record as it is added, so the entries are numbered
    // in the order of the vector.
    f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 4));
    // The sibling's list is made here as the sibling program would make it.
    f->SetQuestion(1, [](const std::string &, uint8_t) { return true; });
    for (const auto &[name, datei] : l) {
      f->ClearRecord();
      auto *r = reinterpret_cast<lb::TJQ4ProRec *>(f->Buffer);
      r->Name = name;
      r->LogbuchDatei = datei;
      f->SetVarRecLength(static_cast<uint16_t>(lb::JQ4ProFixedSize));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << rs::ErrorCollector().DumpLines(false);
    }
    // Closes the table before the code under test opens the same file.
    f.reset();
  }

  std::string exe;
};

TEST_F(SiblingListTest, TheDirectoriesFile) {
  JQVerzeichnisse d;
  EXPECT_FALSE(ReadJQVerzeichnisse(exe, d));
  // The file exists but holds neither key, so the call succeeds and both directories take their
  // default names below the program directory.
  schreibe("zentrella/JQVerzeichnisse.DAT", "Version 4\r\n");
  ASSERT_TRUE(ReadJQVerzeichnisse(exe, d));
  EXPECT_EQ(d.einstellungen, exe + "/Einstellungen/");
  EXPECT_EQ(d.logbuch, exe + "/Logbuch/");
  // Backslashes become slashes and a relative path is put below the program directory:
  // "Neu\Einst\" ends as exe + "/Neu/Einst/". The first value of each key is there only to be
  // replaced by the later one.
  schreibe("zentrella/JQVerzeichnisse.DAT",
           "DirEinstellungen:Alt\\\r\nDirLogbuch:Logs\\2023\r\nDirEinstellungen:Neu\\Einst\\\r\n"
           "DirLogbuch:D:\\Funk\\Logs\\\r\n");
  // A trailing slash on the program directory must not change the result or double the separator.
  ASSERT_TRUE(ReadJQVerzeichnisse(exe + "/", d));
  EXPECT_EQ(d.einstellungen, exe + "/Neu/Einst/") << "the last line of a key wins";
  EXPECT_EQ(d.logbuch, "D:/Funk/Logs/") << "a drive letter is taken as written";
  EXPECT_TRUE(HatLaufwerksbuchstaben(d.logbuch));
}

TEST_F(SiblingListTest, OneLogbookLinksAtOnceAsKindNine) {
  schreibe("zentrella/JQVerzeichnisse.DAT", "DirLogbuch:Logbuecher\\\r\n");
  // The directories file names only the logbook directory, so the list has to lie in the default
  // settings directory.
  liste(exe + "/Einstellungen", {{"Hauptlog", "LB400001.DAT"}});
  std::vector<std::string> windows;
  platform::ScopedModalHook hook([&](QDialog &w) {
    windows.push_back(w.objectName().toStdString());
    return platform::mrCancel;
  });
  // Set beforehand to show that linking changes only its own fields and leaves the count alone.
  def().LogbuchAnzahl = 17;
  ASSERT_TRUE(LabelAssi3Jq4Click()) << (windows.empty() ? "" : windows[0]);
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(def().Art, laZentrellaLogbuch);
  EXPECT_EQ(std::string(def().Datei), exe + "/Logbuecher/LB400001.DAT");
  EXPECT_EQ(std::string(def().Programm), "ZENTRELLA4");
  EXPECT_EQ(def().LogbuchSchluesselAnzahl + 0, 30);
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfCall)), lfCall);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 17) << "the rest of the description stays";
  // Saved with the label.
  std::memset(static_cast<void *>(&def()), 0, sizeof(TLogbuchDefRec));
  Dateien.QVLABELS.F->FirstRecord(1);
  EXPECT_EQ(std::string(def().Programm), "ZENTRELLA4");
}

TEST_F(SiblingListTest, OfTwoOfOneNameTheFirstByNumber) {
  schreibe("zentrella/JQVerzeichnisse.DAT", "");
  // The first and the last entry agree in both name and file, while the third shares only the
  // name. The window must therefore keep all four apart as separate rows.
  liste(exe + "/Einstellungen", {{"Haupt", "LB400001.DAT"},
                                 {"Contest", "LB400002.DAT"},
                                 {"Haupt", "LB400003.DAT"},
                                 {"Haupt", "LB400001.DAT"}});
  platform::ScopedModalHook hook([&](QDialog &w) {
    auto &f = dynamic_cast<TLogbuchwahlqv4 &>(w);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Logbuch wählen"));
    EXPECT_EQ(f.ListBox1->count(), 4);
    EXPECT_EQ(f.ListBox1->currentRow(), -1) << "no entry is selected at first";
    EXPECT_EQ(f.ListBox1->item(0)->text(), QStringLiteral("Haupt  (LB400001.DAT)"));
    f.btnOK->Click(); // nothing selected: the window stays
    EXPECT_EQ(f.result(), 0);
    // Sorting by name moves "Contest" to the top and selects the first row, although nothing was
    // selected before.
    f.btnName->Click();
    EXPECT_EQ(f.ListBox1->item(0)->text(), QStringLiteral("Contest  (LB400002.DAT)"));
    EXPECT_EQ(f.ListBox1->currentRow(), 0);
    f.grab().save(
        QString::fromStdString(quivel::test::testOutputDir() + "/import_logbuchwahlqv4.png"));
    // After the sort, row 0 is "Contest" and rows 1 to 3 are the three "Haupt" entries, so a row
    // no longer equals the record's position in the list.
    f.ListBox1->setCurrentRow(3); // the second "Haupt (LB400001.DAT)", record 4
    f.btnOK->Click();
    return f.result();
  });
  ASSERT_TRUE(LabelAssi3Jq4Click());
  EXPECT_EQ(std::string(def().Datei), exe + "/Logbuch/LB400001.DAT");
}

TEST_F(SiblingListTest, ChoosingTheWrongProgramFileOrADriveLetterStops) {
  // With no known directory the click has to ask for the program file, which brings the chooser
  // below into play.
  lb::ZentrellaVerzeichnis.clear();
  controls::dialogHooks().chooseFile = [&](QWidget *, const controls::FileRequest &r,
                                           std::string &chosen) {
    EXPECT_EQ(r.title, "Wo befindet sich die Zentrella 4 - Anwendung ?");
    // The directory is right but the file name is wrong. The name itself must be checked, since
    // ZENTRELLA4.EXE does exist in that directory.
    chosen = exe + "/zentrella3.exe";
    return true;
  };
  int hints = 0;
  platform::ScopedModalHook hook([&](QDialog &) {
    ++hints;
    return platform::mrOk;
  });
  EXPECT_FALSE(LabelAssi3Jq4Click());
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(fehler, (std::vector<std::string>{"Datei ZENTRELLA4.EXE nicht gefunden!"}));
  EXPECT_EQ(def().Art, 0);

  // The right file: the directory is taken; a settings directory with a drive letter is
  // reported.
  controls::dialogHooks().chooseFile = [&](QWidget *, const controls::FileRequest &,
                                           std::string &chosen) {
    // The name is accepted in mixed case although the file on disk is written in capitals.
    chosen = exe + "/Zentrella4.exe";
    return true;
  };
  schreibe("zentrella/JQVerzeichnisse.DAT", "DirEinstellungen:C:\\Zentrella\\Einst\\\r\n");
  fehler.clear();
  EXPECT_FALSE(LabelAssi3Jq4Click());
  // The directory is kept although the click fails later at the drive letter, while the label's
  // kind stays 0.
  EXPECT_EQ(lb::ZentrellaVerzeichnis, exe);
  ASSERT_EQ(fehler.size(), 1u);
  EXPECT_NE(fehler[0].find("C:/Zentrella/Einst/"), std::string::npos) << fehler[0];
  EXPECT_EQ(def().Art, 0);
}

} // namespace
} // namespace quivel::import
