// Reading a logbook: the choice modes, the windows on the road (answered headless through the
// modal hook, and saved as pictures), the import assistant's fake, and the field assignment.

#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "editor/befehl.h"
#include "import/feldzuordnung.h"
#include "import/logbuchsuche.h"
#include "import/readlogbuch.h"
#include "import_fixture.h"
#include "logbook/setupvalues.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;

// Runs ReadLogbuch in its different modes and checks the label record behind def(), the returned
// success and the separate `chosen` flag, which tells whether a logbook was picked even if reading
// it failed. No window waits for a person: file and folder choosers answer from fixture members,
// and a ScopedModalHook receives each dialog, inspects or operates it and returns its modal
// result. Members and hooks must therefore be set before the call that needs them. Some hooks also
// save the dialog as a PNG in the test output directory, through the helper here.
void bild(QWidget &w, const std::string &name) {
  w.grab().save(QString::fromStdString(quivel::test::testOutputDir() + "/" + name + ".png"));
}

// Builds a complete dBase table with text fields and records. Each record string must begin with
// the deletion mark, a blank for a live record, followed by the fields at full width without
// separators. With fields of 6, 4 and 3, " QQ1AA 1234599" splits into the mark, "QQ1AA ", "1234"
// and "599".
std::string dbfDatei(const std::vector<std::pair<std::string, int>> &felder,
                     const std::vector<std::string> &saetze) {
  // The count starts at 1 for the deletion mark: fields of 6, 4 and 3 give records of 14 bytes.
  uint16_t satz = 1;
  for (const auto &f : felder)
    satz = static_cast<uint16_t>(satz + f.second);
  const auto kopf = static_cast<uint16_t>(32 + 32 * felder.size() + 1);
  std::string b(32, '\0');
  const int32_t n = static_cast<int32_t>(saetze.size());
  // The header holds the number of records at byte 4, the header size at 8 and the record size at
  // 10. All three must agree with what is appended below, or a reader would look for the records
  // in the wrong place.
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  for (const auto &f : felder) {
    std::string d(32, '\0');
    // The name has to be shorter than 12 bytes, since byte 11 takes the type afterwards; nothing
    // here checks the length.
    std::memcpy(d.data(), f.first.data(), f.first.size());
    d[11] = 'C';
    d[16] = static_cast<char>(f.second);
    b += d;
  }
  b += '\x0D';
  for (std::string s : saetze) {
    // Short records are filled with blanks and long ones cut, so that each has exactly the size
    // the header states.
    s.resize(satz, ' ');
    b += s;
  }
  return b + '\x1A';
}

class ReadLogbuchTest : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The hooks read `datei` and `verzeichnis` when they are called, not when they are installed,
    // so a test can change the answer between two calls of ReadLogbuch. An empty value acts as a
    // cancelled chooser.
    controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &,
                                                std::string &chosen) {
      if (datei.empty())
        return false;
      chosen = datei;
      return true;
    };
    controls::dialogHooks().chooseFolder = [this](QWidget *, const controls::FolderRequest &,
                                                  std::string &chosen) {
      chosen = verzeichnis;
      return !verzeichnis.empty();
    };
    // Commands are only recorded, so a test can check what was dispatched without the editor
    // carrying it out.
    editor::befehlHooks().executeBefehl = [this](editor::TBefehl b) { befehle.push_back(b); };
  }

  std::string datei, verzeichnis;
  std::vector<editor::TBefehl> befehle;
  std::vector<std::string> fenster; // the windows shown, by object name
};

TEST_F(ReadLogbuchTest, ModeZeroWithoutLogbookOffersOnlyCancel) {
  // Starts as true so that the check below proves ReadLogbuch clears it and does not merely leave
  // it alone.
  bool chosen = true;
  platform::ScopedModalHook hook([this](QDialog &w) {
    fenster.push_back(w.objectName().toStdString());
    // The cast to a reference throws if another kind of window opens, so a wrong window fails the
    // test instead of being answered by mistake.
    auto &o = dynamic_cast<TOeffneLogbuch &>(w);
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Logbuch öffnen"));
    EXPECT_FALSE(o.btnUpdate->isEnabled());
    EXPECT_FALSE(o.btnAuswahl->isEnabled());
    EXPECT_TRUE(o.btnabbruchjq4->isEnabled());
    EXPECT_TRUE(o.btnabbruchjq3->isHidden());
    bild(w, "import_oeffnelogbuch");
    return platform::mrCancel;
  });
  EXPECT_FALSE(ReadLogbuch(0, false, chosen));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(fenster, (std::vector<std::string>{"OeffneLogbuch"}));
}

TEST_F(ReadLogbuchTest, ModeZeroChoosesQsosThroughTheDispatcher) {
  const std::string path = schreibe("log.adi", "<CALL:5>QQ1AA<EOR>");
  // Describes a current logbook in the label, which is what enables the buttons that stay disabled
  // in the test before.
  beschreibe(laAdif, "ADIF", path);
  bool chosen = false;
  platform::ScopedModalHook hook([](QDialog &w) {
    auto &o = dynamic_cast<TOeffneLogbuch &>(w);
    EXPECT_TRUE(o.btnAuswahl->isEnabled());
    // Click sets the dialog's result as a real press would, and the hook passes that on as the
    // answer of the modal loop.
    o.btnAuswahl->Click();
    return o.result();
  });
  // Choosing QSOs is not reading a logbook: the call reports false twice, and its only effect is
  // the command handed to the dispatcher.
  EXPECT_FALSE(ReadLogbuch(0, false, chosen));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(befehle, (std::vector<editor::TBefehl>{editor::bfQSOAuswahl}));
}

TEST_F(ReadLogbuchTest, ModeZeroUpdateReadsTheCurrentLogbookAgain) {
  const std::string path = schreibe("log.adi", "<CALL:5>QQ1AA<EOR><CALL:5>QQ2BB<EOR>");
  datei = path;
  bool chosen = false;
  // This first read makes the file the current logbook, which the update below needs.
  EXPECT_TRUE(ReadLogbuch(11, false, chosen));
  EXPECT_TRUE(chosen);
  // Adding 0 yields a plain temporary value, so the macro, which takes its arguments by reference,
  // is not bound to the record's own field.
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);
  // The file grows from two records to three under the same name, so the new count can only come
  // from reading it again.
  quivel::test::writeFileBytes(path, "<CALL:5>QQ1AA<EOR><CALL:5>QQ2BB<EOR><CALL:5>QQ3CC<EOR>");
  platform::ScopedModalHook hook([](QDialog &w) {
    auto &o = dynamic_cast<TOeffneLogbuch &>(w);
    o.btnUpdate->Click();
    return o.result();
  });
  EXPECT_TRUE(ReadLogbuch(0, false, chosen));
  EXPECT_EQ(def().LogbuchAnzahl + 0, 3);
}

TEST_F(ReadLogbuchTest, UpdateOfADeletedFileFailsButWasChosen) {
  const std::string path = schreibe("log.adi", "<CALL:5>QQ1AA<EOR>");
  datei = path;
  bool chosen = false;
  ASSERT_TRUE(ReadLogbuch(11, false, chosen));
  // The label still names the file when it disappears. The update then fails, but `chosen` becomes
  // true, and the old count and path stay in the label.
  std::remove(path.c_str());
  EXPECT_FALSE(ReadLogbuch(14, false, chosen));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 1) << "nothing was read";
  EXPECT_EQ(std::string(def().Datei), path);
}

TEST_F(ReadLogbuchTest, AnAdifFileIsRecognisedAndReadWithTheLabelSaved) {
  datei = schreibe("Mein Log.ADI", "<CALL:5>QQ1AA<QSO_DATE:8>20240101<EOR>");
  bool chosen = false;
  EXPECT_TRUE(ReadLogbuch(11, false, chosen));
  EXPECT_EQ(def().Art, laAdif);
  EXPECT_EQ(std::string(def().Programm), "ADIF");
  // The label record on disk holds the description and the count.
  std::memset(static_cast<void *>(&def()), 0, sizeof(TLogbuchDefRec));
  Dateien.QVLABELS.F->FirstRecord(1);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 1);
  EXPECT_EQ(std::string(def().Spalten[0].Name), "CALL");
}

TEST_F(ReadLogbuchTest, ADirectoryWithOneLogbookTakesItWithoutTheList) {
  verzeichnis = dir.path() + "/logs";
  ASSERT_EQ(::mkdir(verzeichnis.c_str(), 0755), 0);
  schreibe("logs/qsos.adi", "<CALL:5>QQ1AA<EOR>");
  schreibe("logs/notizen.txt", "nichts");
  bool chosen = false;
  // No window is expected here. If one opened, its name would be recorded and it would be
  // cancelled, so both the read and the check for an empty list would fail.
  platform::ScopedModalHook hook([this](QDialog &w) {
    fenster.push_back(w.objectName().toStdString());
    return platform::mrCancel;
  });
  EXPECT_TRUE(ReadLogbuch(12, false, chosen));
  EXPECT_TRUE(fenster.empty());
  EXPECT_EQ(std::string(def().Datei), verzeichnis + "/qsos.adi");
  EXPECT_EQ(def().LogbuchAnzahl + 0, 1);
}

TEST_F(ReadLogbuchTest, ADirectoryWithSeveralLogbooksAsksWhichOne) {
  verzeichnis = dir.path() + "/logs";
  ASSERT_EQ(::mkdir(verzeichnis.c_str(), 0755), 0);
  schreibe("logs/a.adi", "<CALL:5>QQ1AA<EOR>");
  schreibe("logs/b.adi", "<CALL:5>QQ2BB<EOR><CALL:5>QQ3CC<EOR>");
  bool chosen = false;
  platform::ScopedModalHook hook([](QDialog &w) {
    auto &a = dynamic_cast<TLogbuchauswahl &>(w);
    EXPECT_EQ(a.Liste->count(), 2);
    bild(w, "import_logbuchauswahl");
    // Row 1 is the file with two records and row 0 the one with a single record, so the final
    // count of 2 shows that the selected entry was read.
    a.Liste->setCurrentRow(1);
    return platform::mrOk;
  });
  EXPECT_TRUE(ReadLogbuch(12, false, chosen));
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);

  // Nothing found: the error, no choice.
  verzeichnis = dir.path() + "/leer";
  ASSERT_EQ(::mkdir(verzeichnis.c_str(), 0755), 0);
  schreibe("leer/notizen.txt", "nichts");
  EXPECT_FALSE(ReadLogbuch(12, false, chosen));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(fehler, (std::vector<std::string>{
                        "im angegebenen Verzeichnis wurde keine Logbuchdatei gefunden!"}));
}

TEST_F(ReadLogbuchTest, AnUnknownDbaseGoesThroughTheAssistantToTheFieldAssignment) {
  datei = schreibe("fremd.dbf", dbfDatei({{"RUFZ", 6}, {"ZEIT", 4}, {"", 3}},
                                         {" QQ1AA 1234599", " QQ2BB 2359579"}));
  int assistent = 0;
  // Stands in for the assistant and sets nothing but the kind of file; the columns still have to
  // come from the table's own header.
  readLogbuchHooks().runImportAssistent = [&](const std::string &file, ImportAssiErgebnis &e,
                                              DateiKopf &) {
    ++assistent;
    EXPECT_EQ(file, datei);
    e.Art = laDBase;
  };
  bool chosen = false;
  platform::ScopedModalHook hook([this](QDialog &w) {
    fenster.push_back(w.objectName().toStdString());
    // Two different windows pass through this one hook, so the first is tried with a pointer cast,
    // which gives null for the other. Their order is checked afterwards through `fenster`.
    if (auto *frage = dynamic_cast<TLogbuchFrage *>(&w)) {
      EXPECT_TRUE(frage->eanderes->isChecked());
      // Ticking the box must disable the group of programs. It is unticked again before the
      // answer, because otherwise the file would be declared no logbook.
      frage->eKeinLogbuch->setChecked(true);
      EXPECT_FALSE(frage->Gruppe->isEnabled());
      frage->eKeinLogbuch->setChecked(false);
      bild(w, "import_logbuchfrage");
      return platform::mrOk;
    }
    auto &z = dynamic_cast<Tfeldzuordnung &>(w);
    EXPECT_EQ(z.windowTitle(), QStringLiteral("Importassistent"));
    EXPECT_EQ(z.eRufzeichen->count(), 2); // the unnamed third column is not offered
    EXPECT_EQ(z.eRufzeichen->itemText(0), QStringLiteral("RUFZ"));
    z.eRufzeichen->setCurrentIndex(0);
    z.eUTC->setCurrentIndex(1);
    bild(w, "import_feldzuordnung");
    z.btnOK->Click();
    return z.result();
  });
  EXPECT_TRUE(ReadLogbuch(11, false, chosen));
  EXPECT_EQ(assistent, 1);
  EXPECT_EQ(fenster, (std::vector<std::string>{"LogbuchFrage", "feldzuordnung"}));
  // The map stores column numbers from 1, while the lists count from 0: index 0 for the call
  // becomes 1, and index 1 for the time becomes 2.
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfCall)), 1);
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(28)), 2);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 2);
  // The line is kept as the raw record, with the deletion mark still in front.
  EXPECT_EQ(zeilen().front(), " QQ1AA 1234599");
}

// A table whose header names its code page (cp852) is offered with its column names in the
// program's character set: "ŠKOLA" as it is, "ČÍSLO" with "?" for the letter the set lacks.
TEST_F(ReadLogbuchTest, TheFieldAssignmentNamesTheColumnsInTheTablesCodePage) {
  std::string bytes = dbfDatei({{"\xe6KOLA", 6}, {"\xac\xd6SLO", 4}}, {" QQ1AA 1234"});
  // Byte 29 of a dBase header names the code page, and 0x64 stands for cp852. Without it the bytes
  // above 0x7F in the column names could not be told apart from other character sets.
  bytes[29] = '\x64';
  datei = schreibe("fremd.dbf", bytes);
  // A test seam: the assistant's pages are driven elsewhere; here it only says "dBase".
  readLogbuchHooks().runImportAssistent = [](const std::string &, ImportAssiErgebnis &e,
                                             DateiKopf &) { e.Art = laDBase; };
  QStringList angeboten;
  platform::ScopedModalHook hook([&](QDialog &w) {
    auto *z = dynamic_cast<Tfeldzuordnung *>(&w);
    // Windows that come before the field assignment are simply confirmed, since this test is
    // concerned only with the names offered in the last one.
    if (z == nullptr)
      return platform::mrOk;
    for (int i = 0; i < z->eRufzeichen->count(); ++i)
      angeboten << z->eRufzeichen->itemText(i);
    z->btnOK->Click();
    return z->result();
  });
  bool chosen = false;
  EXPECT_TRUE(ReadLogbuch(11, false, chosen));
  EXPECT_EQ(angeboten, (QStringList{QStringLiteral("\u0160KOLA"), QStringLiteral("?\u00cdSLO")}));
}

TEST_F(ReadLogbuchTest, CancelledFieldAssignmentStillReadsTheData) {
  datei = schreibe("fremd.dbf", dbfDatei({{"RUFZ", 6}}, {" QQ1AA"}));
  readLogbuchHooks().runImportAssistent = [](const std::string &, ImportAssiErgebnis &e,
                                             DateiKopf &) { e.Art = laDBase; };
  bool chosen = false;
  platform::ScopedModalHook hook([](QDialog &w) {
    // Only the field assignment is cancelled and anything before it is confirmed. The call then
    // returns false, yet the logbook counts as chosen and its one record has been read.
    return dynamic_cast<Tfeldzuordnung *>(&w) != nullptr ? platform::mrCancel : platform::mrOk;
  });
  EXPECT_FALSE(ReadLogbuch(11, false, chosen));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(def().LogbuchAnzahl + 0, 1);
}

TEST_F(ReadLogbuchTest, ASlotBeyondTheColumnsOpensWithoutSelectionAndWritesZero) {
  for (int c = 1; c <= 12; ++c)
    column(c, "S" + std::to_string(c), 4);
  // 40 lies beyond the twelve columns and cannot be shown, so the box opens at index -1, and OK
  // writes -1 + 1 = 0. The value 12 is the last valid one: it opens at index 11 and comes back as
  // 12.
  WriteFieldMap(def(), *FieldMapSlotOf(lfBand), 40);
  WriteFieldMap(def(), *FieldMapSlotOf(lfMode), 12);
  platform::ScopedModalHook hook([](QDialog &w) {
    auto &z = dynamic_cast<Tfeldzuordnung &>(w);
    EXPECT_EQ(z.eBand->currentIndex(), -1);
    EXPECT_EQ(z.eMode->currentIndex(), 11);
    EXPECT_EQ(z.eMode->count(), 12);
    z.btnOK->Click();
    return z.result();
  });
  EXPECT_TRUE(ShowFeldzuordnung());
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfBand)), 0);
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfMode)), 12);
}

TEST_F(ReadLogbuchTest, LookAlikeDatabasesAskWhichProgram) {
  datei = schreibe("LB990001.DAT", "x");
  platform::ScopedModalHook hook([this](QDialog &w) {
    fenster.push_back(w.objectName().toStdString());
    auto &f2 = dynamic_cast<TLogbuchFrage2 &>(w);
    EXPECT_TRUE(f2.eVOREX2000->isChecked());
    bild(w, "import_logbuchfrage2");
    // Checking this radio button replaces the preset VOREX2000, so the result can only come from
    // the answer given in the window.
    f2.ezentrella3->setChecked(true);
    return platform::mrOk;
  });
  // A single LB99 file is tested against all programs; KEVAIH knows "ZENTRELLA" from its start.
  TLogbuchWahl wahl;
  // Calls the choice step directly, without reading, because the file holds just "x" and only the
  // name of the program matters.
  EXPECT_TRUE(ChooseLogbuchDatei(wahl, false));
  EXPECT_EQ(wahl.Programm, "ZENTRELLA3");
  EXPECT_EQ(fenster, (std::vector<std::string>{"LogbuchFrage2"}));
}

TEST_F(ReadLogbuchTest, ModeFifteenTakesTheDataFileChooser) {
  // The replacement chooser fills in the file, its kind and two column numbers and leaves the
  // other two as they were passed in; ReadLogbuch has to carry the numbers into the field map.
  readLogbuchHooks().chooseDatendatei = [](TLogbuchWahl &wahl, int32_t &call, int32_t &mode,
                                           int32_t &, int32_t &, uint8_t &art) {
    wahl.Datei = "QVD00001";
    wahl.Programm = "Meine Karten";
    wahl.KeinLogprogramm = true;
    call = 3;
    mode = 5;
    art = laEingabeDatei;
    return true;
  };
  bool chosen = false;
  EXPECT_TRUE(ReadLogbuch(15, false, chosen));
  EXPECT_EQ(def().Art, laEingabeDatei);
  EXPECT_EQ(std::string(def().Programm), "Meine Karten");
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfCall)), 3);
  EXPECT_EQ(ReadFieldMap(def(), *FieldMapSlotOf(lfMode)), 5);
  EXPECT_NE(def().KeinLogprogramm, 0);

  // Without a chooser, mode 15 ends as if nothing had been picked, and `chosen` is reset from the
  // earlier success.
  readLogbuchHooks().chooseDatendatei = nullptr;
  EXPECT_FALSE(ReadLogbuch(15, false, chosen));
  EXPECT_FALSE(chosen);
}

} // namespace
} // namespace quivel::import
