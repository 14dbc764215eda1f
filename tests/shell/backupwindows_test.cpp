/*
 * Drives the backup and restore wizard and its chooser window by calling their click handlers,
 * then checks pages, texts, stored settings and the files on disk. A fixture on top of BackupTest
 * fixes the clock, fills the data files and builds a wizard for backup (mode 1) or restore (mode
 * 0). Reaching a page takes the right number of forward steps, which depends on the mode and the
 * chosen kind, so the tests count their btnweiterClick calls. Questions a run asks are answered
 * from the shared answers list, which has to be set before the click that asks. Failures and file
 * replacement are observed through the process-wide backup hooks.
 */
#include "backup_fixture.h"
#include "platform/hooks.h"
#include "recordstore/dates.h"
#include "shell/backupwindows.h"
#include "support/captions.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <unistd.h>

#include <functional>
#include <set>

namespace quivel::shell::testing {
namespace {

// Leaves the widget shown, and later checks lean on that: isVisible() is true only once the window
// itself is shown, while isVisibleTo() also works on a window never shown.
void savePng(QWidget &w, const std::string &name) {
  w.show();
  // Pending show and layout events have to run first, or the caption check and the picture would
  // see a window not yet laid out.
  QApplication::processEvents();
  EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{}) << name;
  w.grab().save(QString::fromStdString(test::testOutputDir() + "/" + name + ".png"));
}

// Returns the memo's text as one-byte stored strings, which is why expected texts here write
// umlauts as single escapes such as \xE4.
std::vector<std::string> lines(const QTextEdit *memo) {
  std::vector<std::string> out;
  for (const QString &l : memo->toPlainText().split(QLatin1Char('\n')))
    out.push_back(platform::fromQString(l).c_str()); // stored text without NBSP changes
  // The cast matters where plain char is signed: byte 0xA0 would then be negative and never
  // compare equal, and non-breaking spaces would stay in the text.
  for (std::string &s : out)
    for (char &c : s)
      if (static_cast<unsigned char>(c) == 0xA0)
        c = ' ';
  // Blank lines at the end are dropped so that expected lists need not name them; blank lines
  // further up stay and count in the indexes the tests use.
  while (!out.empty() && out.back().empty())
    out.pop_back();
  return out;
}

// Kinds are numbered from 1 in the wizard, but the setup arrays and the list rows count from 0, so
// kind 2 is row 1 and BackupTag[1].
class BackupWindows : public BackupTest {
protected:
  void SetUp() override {
    BackupTest::SetUp();
    // The fixed time makes folder names and stored days predictable: 5 March 2024, 14:07 gives
    // "20240305_1407_1" for kind 1.
    platform::hooks().now = [] {
      platform::LocalDateTime t;
      t.year = 2024;
      t.month = 3;
      t.day = 5;
      t.hour = 14;
      t.minute = 7;
      return t;
    };
    fill();
  }
  // The caller owns the window. Resetting the pointer destroys it, which the longer tests do
  // before they open the next wizard or look at the files.
  std::unique_ptr<TFormBackup> wizard(int mode) {
    return std::unique_ptr<TFormBackup>(TFormBackup::CreateMode(mode, false));
  }
  // Returns a copy of the first setup record, so the result stays usable after the file is closed.
  // The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  lb::TSetupRec setup() {
    EXPECT_TRUE(lb::OpenKEVASETP());
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    lb::TSetupRec s = *lb::Dateien.KEVASETP.rec<lb::TSetupRec>();
    lb::CloseKEVASETP();
    return s;
  }
  // Lets f edit the record in the file's own buffer; PutRecord then writes that buffer back. A
  // failed ASSERT leaves only this helper, not the calling test.
  void changeSetup(const std::function<void(lb::TSetupRec &)> &f) {
    ASSERT_TRUE(lb::OpenKEVASETP());
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    f(*lb::Dateien.KEVASETP.rec<lb::TSetupRec>());
    lb::Dateien.KEVASETP.F->PutRecord();
    lb::CloseKEVASETP();
  }
  // Gives kind 1 values that its summary must show: 0xFF reads as packed "ja", 4 as the monthly
  // reminder, and the day as 02.01.2024.
  void changeSetupForTest() {
    changeSetup([](lb::TSetupRec &s) {
      s.BackupPacken[0] = 0xFF;
      s.BackupVorschlag[0] = 4;
      s.BackupTag[0] = rs::DMYToDate(2, 1, 2024);
    });
  }
  // Sets the last-backup day of kinds 1 and 2 together, because a full backup stores its day for
  // both.
  void changeSetupDay(int32_t day) {
    changeSetup([day](lb::TSetupRec &s) {
      s.BackupTag[0] = day;
      s.BackupTag[1] = day;
    });
  }
  QTreeWidgetItem *group(TFormBackup &w, int i) { return w.TreeViewbackup->topLevelItem(i); }
  // A node's state is kept as a number in the user role of column 0, with separate on and off
  // values for groups and files.
  int state(QTreeWidgetItem *item) { return item->data(0, Qt::UserRole).toInt(); }
};

TEST_F(BackupWindows, TheChooserHighlightsTheEntryUnderTheMouseAndRunsTheAutorestore) {
  Tbackrestauswahl chooser(nullptr);
  EXPECT_EQ(chooser.windowTitle(), "Datensicherung");
  EXPECT_EQ(platform::HelpContext(&chooser), 210040005);
  savePng(chooser, "backup_chooser");

  // The event is sent straight to the button, so the test does not depend on where the real mouse
  // pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(chooser.btnRestore, &enter);
  EXPECT_TRUE(chooser.lRestore->font().bold());
  EXPECT_TRUE(chooser.lRestore->font().underline());
  EXPECT_FALSE(chooser.lBackup->font().bold());
  savePng(chooser, "backup_chooser_hover");
  // The highlight is taken back by a mouse move over the chooser's own area, not by a leave event
  // of the button.
  QMouseEvent move(QEvent::MouseMove, QPointF(300, 260), QPointF(300, 260), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&chooser, &move);
  EXPECT_FALSE(chooser.lRestore->font().bold());

  // The click below asks its question at once, so the answer has to be queued before it.
  answers = {false};
  chooser.btnAutorestore->click();
  EXPECT_EQ(chooser.ModalResult(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Autorestore durchf\xFChren?");
  // click() does nothing on a disabled button, so the button is enabled first to reach its
  // handler.
  chooser.btnSchliessen->setEnabled(true);
  chooser.btnSchliessen->click();
  EXPECT_EQ(chooser.ModalResult(), 2);
}

// Forward order in backup mode is start, kind, tree (kind 3 only), directory, summary. Back from
// the directory page goes to the kind page even for kind 3, so the tree is skipped on the way
// back.
TEST_F(BackupWindows, BackupPageOrderForwardAndBack) {
  auto w = wizard(1);
  EXPECT_EQ(w->windowTitle(), "Datensicherung bereitstellen (Backup)");
  savePng(*w, "backup_wizard_start");
  EXPECT_FALSE(w->btnzurueck->isEnabled());
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Auswahl);
  EXPECT_FALSE(w->btnweiter->isEnabled()); // no kind chosen
  // isVisible() can be asked here because savePng has already shown the window.
  EXPECT_TRUE(w->btnbearbeiten->isVisible());
  EXPECT_EQ(w->ListViewBackup->count(), 4);
  // Row 2 is kind 3, the choice of single files, which puts the tree page between the kind and the
  // directory.
  w->ListViewBackup->setCurrentRow(2);
  EXPECT_EQ(w->Art(), 3);
  EXPECT_TRUE(w->btnweiter->isEnabled());
  savePng(*w, "backup_wizard_kinds");
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Einzelsicherung);
  savePng(*w, "backup_wizard_tree");
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Verzeichnis);
  EXPECT_EQ(w->everzeichnis->text().toStdString(), data + "Backup/");
  savePng(*w, "backup_wizard_directory");
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Zusammenfassung);
  EXPECT_EQ(w->btnweiter->text(), "Fertigstellen");
  w->btnzurueckClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Verzeichnis);
  w->btnzurueckClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Auswahl);
  w->ListViewBackup->setCurrentRow(0);
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Verzeichnis); // kind 1 has no tree
  w->btnzurueckClick();
  w->btnzurueckClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Anfang);

  // Kind 4 only edits the autobackup settings.
  w->btnweiterClick();
  // Row 3 is kind 4. It offers no forward button, only the end button, and its settings have a
  // page of their own.
  w->ListViewBackup->setCurrentRow(3);
  EXPECT_FALSE(w->btnweiter->isVisibleTo(w.get()));
  EXPECT_TRUE(w->btnBeenden->isVisibleTo(w.get()));
  EXPECT_FALSE(w->btnabbruch->isEnabled());
  w->btnbearbeitenClick();
  EXPECT_EQ(w->Seite(), BackupSeite::BearbeitenAutobackup);
  w->eAutoabfrage->setChecked(true);
  w->eautoname->setText(QString::fromStdString(dir.path()));
  savePng(*w, "backup_wizard_autobackup_settings");
  // The edited values are looked up in the shared autobackup settings after this click, not in the
  // setup record.
  w->btnBeenden->click();
  EXPECT_TRUE(autobackupEinstellungen().abfrage);
  EXPECT_EQ(autobackupEinstellungen().verzeichnis, dir.path());
}

// Restore mode asks for the directory before the kind, because the list on the second page is made
// from the backups found in that directory.
TEST_F(BackupWindows, RestorePageOrderAndTheDatedFolderAsTyped) {
  // Prepares two backups in one folder: a full one in a dated subfolder and a copy of the
  // automatic label backup beside it. The restore list must then offer both.
  BackupAuftrag b;
  b.art = 1;
  b.verzeichnis = "Backup\\";
  b.unterverzeichnis = "20240101_1200_1";
  b.knoten = BackupKnotenDerTabelle();
  ASSERT_EQ(RunBackup(b, {}).fehler, 0);
  ASSERT_TRUE(RunAutobackup(true, false));
  fs::copy_file(data + "QVLABELS.BUP", data + "Backup/QVLABELS.BUP");

  auto w = wizard(0);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Datensicherung zurücksichern (Restore)"));
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Verzeichnis);
  // A dated folder typed itself stays as typed: it is the backup the restore reads.
  w->everzeichnis->setText(QString::fromStdString(data + "Backup/20240101_1200_1"));
  EXPECT_EQ(w->everzeichnis->text().toStdString(), data + "Backup/20240101_1200_1");
  EXPECT_TRUE(w->lverzeichnisfehler->text().isEmpty());
  // A directory that does not exist sets the error text and blocks the forward button; the valid
  // paths before and after it leave the text empty.
  w->everzeichnis->setText(QString::fromStdString(data + "nowhere"));
  EXPECT_EQ(w->lverzeichnisfehler->text(), QString::fromUtf8("Verzeichnisname ungültig"));
  EXPECT_FALSE(w->btnweiter->isEnabled());
  // A restore may read the automatic label backup in the data directory.
  w->everzeichnis->setText(QString::fromStdString(data));
  EXPECT_TRUE(w->lverzeichnisfehler->text().isEmpty());
  // A relative name with a backslash is accepted and taken from the data directory, as the
  // summary's path further down shows.
  w->everzeichnis->setText(QStringLiteral("Backup\\"));
  EXPECT_TRUE(w->btnweiter->isEnabled());

  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Auswahl);
  ASSERT_EQ(w->ListViewBackup->count(), 2);
  // Date and time come from the folder's name: 20240101_1200_1 gives 01.01.2024 12:00 although the
  // clock stands at 5 March.
  EXPECT_EQ(w->ListViewBackup->item(0)->text(), "Vollsicherung (alle Dateien) 01.01.2024 12:00");
  EXPECT_EQ(w->ListViewBackup->item(1)->text(), "Autobackup gestaltete Label [QVLABELS.BUP]");
  EXPECT_FALSE(w->btnweiter->isEnabled());
  savePng(*w, "restore_wizard_list");

  // An automatic backup is a single file, so this entry leads straight to the summary with no
  // tree. Its name is reported without the extension.
  w->ListViewBackup->setCurrentRow(1);
  EXPECT_EQ(w->Art(), 4);
  EXPECT_EQ(w->AutorestoreName(), "QVLABELS");
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Zusammenfassung);
  EXPECT_EQ(lines(w->memozf)[2], "Autobackup gestaltete Label [QVLABELS.BUP]");
  w->btnzurueckClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Auswahl);

  w->ListViewBackup->setCurrentRow(0);
  EXPECT_EQ(w->Art(), 1);
  EXPECT_EQ(w->Unterverzeichnis(), "20240101_1200_1");
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Einzelsicherung);
  // The tree is built from what the backup holds; a full backup holds as many files as the data
  // directory's snapshot.
  EXPECT_EQ(w->Knoten().size(), snapshot().size());
  EXPECT_EQ(w->TreeViewbackup->topLevelItem(0)->child(0)->text(0), "Setup [KEVASETP.DAT]");
  w->TreeViewbackupClick(w->TreeViewbackup->topLevelItem(0));
  savePng(*w, "restore_wizard_tree");
  w->btnweiterClick();
  // Only the group that was clicked is listed. The literal with \xFC is split in two because the
  // following "c" is a hex digit and would be read as part of the escape.
  EXPECT_EQ(lines(w->memozf),
            (std::vector<std::string>{
                "Sicherungsverzeichnis: " + data + "Backup/20240101_1200_1",
                "Es werden folgende Dateien zur\xFC"
                "ckgesichert:",
                "Gruppe \"Programmeinstellungen\" mit:", "          Setup [KEVASETP.DAT]"}));
  savePng(*w, "restore_wizard_summary");
  // Back from the summary keeps the tree as it was.
  w->btnzurueckClick();
  EXPECT_EQ(state(w->TreeViewbackup->topLevelItem(0)), KnotenGruppeAn);

  // The run asks first; yes stops it.
  w->btnweiterClick();
  answers = {true};
  // Forward on the summary starts the run. The answer true ends the window with result 2, while
  // the tests that restore queue false.
  w->btnweiterClick();
  EXPECT_EQ(w->ModalResult(), 2);
  EXPECT_EQ(messages.back().headline, "Sicherheitsabfrage");
}

// A group counts as on as soon as one of its files is on, and as off only when none is. Clicking a
// group sets all its files one way.
TEST_F(BackupWindows, TheTreesFourStatesAndSelectAll) {
  auto w = wizard(1);
  w->btnweiterClick();
  w->ListViewBackup->setCurrentRow(2);
  w->btnweiterClick();
  ASSERT_EQ(w->TreeViewbackup->topLevelItemCount(), 2);
  QTreeWidgetItem *labeldruck = group(*w, 1);
  EXPECT_EQ(labeldruck->text(0), "Labeldruck");
  ASSERT_EQ(labeldruck->childCount(), 9);
  EXPECT_EQ(state(labeldruck), KnotenGruppeAus);
  // Each file named as what it holds: the journal, then the input forms and their elements.
  EXPECT_EQ(labeldruck->child(4)->text(0), QString::fromUtf8("gedruckte Datensätze"));
  EXPECT_EQ(labeldruck->child(5)->text(0), "Eingabeformulare");
  EXPECT_EQ(labeldruck->child(6)->text(0), "Elemente der Eingabeformulare");

  w->TreeViewbackupClick(labeldruck);
  EXPECT_EQ(state(labeldruck), KnotenGruppeAn);
  for (int i = 0; i < labeldruck->childCount(); ++i)
    EXPECT_EQ(state(labeldruck->child(i)), KnotenDateiAn);
  w->TreeViewbackupClick(labeldruck);
  EXPECT_EQ(state(labeldruck->child(3)), KnotenDateiAus);

  // One file of nine is enough to switch the group on; taking that same file away again switches
  // it off.
  w->TreeViewbackupClick(labeldruck->child(2));
  EXPECT_EQ(state(labeldruck->child(2)), KnotenDateiAn);
  EXPECT_EQ(state(labeldruck), KnotenGruppeAn);
  w->TreeViewbackupClick(labeldruck->child(2));
  EXPECT_EQ(state(labeldruck), KnotenGruppeAus);

  // The button changes its caption with each click, and the next click does the opposite for the
  // files of both groups.
  w->btnAlleAuswaehlen->click();
  EXPECT_EQ(w->btnAlleAuswaehlen->text(), "Auswahl entfernen");
  for (const BackupKnoten &k : w->Knoten())
    EXPECT_EQ(k.status, KnotenDateiAn);
  EXPECT_EQ(state(group(*w, 0)), KnotenGruppeAn);
  w->btnAlleAuswaehlen->click();
  EXPECT_EQ(w->btnAlleAuswaehlen->text(), QString::fromUtf8("alle auswählen"));
  for (const BackupKnoten &k : w->Knoten())
    EXPECT_EQ(k.status, KnotenDateiAus);
}

TEST_F(BackupWindows, SummariesOfTheFourKinds) {
  // Has to come before the wizard is opened: the summary must say "Dateien packen: ja" although
  // the test never ticks the pack box.
  changeSetupForTest();
  auto w = wizard(1);
  w->btnweiterClick();
  w->ListViewBackup->setCurrentRow(0);
  w->cUnterverzeichnis->setChecked(true);
  w->cVerzeichnisseloeschen->setChecked(true);
  w->btnweiterClick();
  w->btnweiterClick();
  // The folder name is built from the clock and the kind and ends in a backslash, while the
  // summary shows the path with slashes and no separator at the end.
  EXPECT_EQ(w->Unterverzeichnis(), "20240305_1407_1\\");
  EXPECT_EQ(lines(w->memozf),
            (std::vector<std::string>{
                "Vollsicherung (alle Dateien)",
                "Sicherungsverzeichnis: " + data + "Backup/20240305_1407_1", "Dateien packen: ja",
                "bis auf letzte 3 Sicherungen alle \xE4lteren Datensicherungen l\xF6schen: ja",
                "Es werden s\xE4mtliche Daten- und Einstellungsdateien gesichert, nicht jedoch das "
                "komplette Programm.",
                "Zeitsteuerung: immer beim ersten Programmaufruf im Monat vorschlagen",
                "Datum der letzten Datensicherung: 02.01.2024"}));
  savePng(*w, "backup_wizard_summary_kind1");

  w->btnzurueckClick();
  w->btnzurueckClick();
  // Kind 2 was not touched by changeSetupForTest, so its time control is still 0 and reads as
  // "keine".
  w->ListViewBackup->setCurrentRow(1);
  w->cUnterverzeichnis->setChecked(false);
  w->cDatensicherung_packen->setChecked(false);
  w->cVerzeichnisseloeschen->setChecked(false);
  w->btnweiterClick();
  w->btnweiterClick();
  EXPECT_EQ(w->Unterverzeichnis(), "");
  EXPECT_EQ(lines(w->memozf)[1], "Sicherungsverzeichnis: " + data + "Backup");
  EXPECT_EQ(lines(w->memozf)[2], "Dateien packen: nein");
  EXPECT_EQ(lines(w->memozf)[3],
            "bis auf letzte 3 Sicherungen alle \xE4lteren Datensicherungen l\xF6schen: nein");
  EXPECT_EQ(lines(w->memozf)[5], "Zeitsteuerung: keine");

  w->btnzurueckClick();
  w->btnzurueckClick();
  w->ListViewBackup->setCurrentRow(2);
  w->btnweiterClick();
  // Clicks the whole first group but a single file of the second, so the summary has to list a
  // group complete and a group in part.
  w->TreeViewbackupClick(group(*w, 0));
  w->TreeViewbackupClick(group(*w, 1)->child(2));
  w->btnweiterClick();
  w->btnweiterClick();
  // The summary of single files has no lines on deleting older backups, time control or the last
  // backup's day, unlike that of kind 1.
  EXPECT_EQ(lines(w->memozf),
            (std::vector<std::string>{
                "einzelne Dateien (nicht Diskette)", "Sicherungsverzeichnis: " + data + "Backup",
                "Dateien packen: nein", "Es werden folgende Dateien gesichert:",
                "Gruppe \"Programmeinstellungen\" mit:", "          Setup",
                "Gruppe \"Labeldruck\" mit:", "          gestaltete Label"}));
  savePng(*w, "backup_wizard_summary_kind3");

  w->btnzurueckClick();
  w->btnzurueckClick();
  autobackupEinstellungen().verzeichnis = "Auto\\";
  w->ListViewBackup->setCurrentRow(3);
  EXPECT_EQ(w->Art(), 4);
  // The summary can be shown, not run.
  w->btnweiterClick();
  w->btnweiterClick();
  EXPECT_EQ(lines(w->memozf),
            (std::vector<std::string>{"Autobackup", "Sicherungsverzeichnis: " + data + "Auto",
                                      "Dateien packen: nein",
                                      "Es wird das Autobackup f\xFCr die Labeldatei "
                                      "durchgef\xFChrt."}));
}

// Checks the record by byte offset, so a shifted or resized field shows up even if the code that
// reads and writes it agrees with itself.
TEST_F(BackupWindows, TheSettingsPageWritesItsBytesIntoTheSettingsRecord) {
  auto w = wizard(1);
  w->btnweiterClick();
  w->ListViewBackup->setCurrentRow(1);
  w->btnbearbeitenClick();
  EXPECT_EQ(w->Seite(), BackupSeite::BearbeitenAllg);
  EXPECT_EQ(w->lBearbeitenArt->text(), "Datensicherungsart: alle Label- Dateien");
  EXPECT_TRUE(w->rZeit[0]->isChecked()); // 0 reads as "keine"
  w->cBearbeitenPacken->setChecked(true);
  w->cBearbeitenUnterverzeichnis->setChecked(false);
  w->cBearbeitenLoeschen->setChecked(true);
  w->rZeit[2]->setChecked(true);
  savePng(*w, "backup_wizard_settings");
  // Forward from the settings page stores the values and goes straight to the summary; the pack
  // box used for the run follows the edited setting.
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Zusammenfassung);
  EXPECT_TRUE(w->cDatensicherung_packen->isChecked());

  const lb::TSetupRec s = setup();
  const auto *bytes = reinterpret_cast<const uint8_t *>(&s);
  // The offsets are one element before each array, so the kind's number indexes them directly:
  // kind 2 has its time control at 1694, its pack flag at 1698 and its day at 1706 to 1709.
  const int k = 2;
  // The stored value is the radio button's index plus one: rZeit[2] gives 3.
  EXPECT_EQ(bytes[1692 + k], 3);    // time control
  EXPECT_EQ(bytes[1696 + k], 0xFF); // pack
  int32_t day = 0;
  // Copied byte by byte because offset 1706 is not a multiple of four and must not be read through
  // an int32_t pointer.
  std::memcpy(&day, bytes + 1698 + 4 * k, 4);
  EXPECT_EQ(day, rs::DMYToDate(5, 3, 2024)); // a reminder starts counting today
  // This flag and the next are stored inverted, 0xFF for an unticked box and 0 for a ticked one,
  // whereas the pack flag uses 0xFF for ticked.
  EXPECT_EQ(bytes[1717 + k], 0xFF);          // no new subdirectory
  EXPECT_EQ(bytes[1721 + k], 0);             // delete older backups
  // Nothing of the other kinds.
  EXPECT_EQ(bytes[1692 + 1], 0);
  EXPECT_EQ(bytes[1696 + 3], 0);
}

TEST_F(BackupWindows, ARunReportsItsEndAndStoresTheDayOnlyWithoutFailures) {
  auto w = wizard(1);
  w->btnweiterClick();
  w->ListViewBackup->setCurrentRow(0);
  w->cUnterverzeichnis->setChecked(false);
  w->cDatensicherung_packen->setChecked(false);
  // Three steps for kind 1: to the directory, to the summary, and the third runs the backup before
  // it returns.
  w->btnweiterClick();
  w->btnweiterClick();
  w->btnweiterClick();
  EXPECT_EQ(w->Seite(), BackupSeite::Ausgabe);
  EXPECT_EQ(w->lbrausgabe2->text(), "Sichern der Dateien beendet");
  EXPECT_TRUE(w->btnBeenden->isVisibleTo(w.get()));
  EXPECT_FALSE(w->btnabbruch->isEnabled());
  EXPECT_EQ(w->ProgressBar2->value(), w->ProgressBar2->maximum());
  savePng(*w, "backup_wizard_run");
  const lb::TSetupRec s = setup();
  // A full backup also covers the label files, so it stores its day for kind 1 and for kind 2. The
  // values are copied to locals because EXPECT_EQ binds references and these fields are not
  // aligned.
  const int32_t day1 = s.BackupTag[0], day2 = s.BackupTag[1];
  EXPECT_EQ(day1, rs::DMYToDate(5, 3, 2024));
  EXPECT_EQ(day2, rs::DMYToDate(5, 3, 2024));

  // A run in which files fail.
  changeSetupDay(0);
  int writes = 0;
  // With no block copy set, the data goes through writeBlock, where the failures are made.
  backupHooks().copyBlock = nullptr;
  // Every second call reports nothing written and a non-zero code; the others really write. Some
  // files therefore fail while the run still reaches its end.
  backupHooks().writeBlock = [&](int fd, int64_t pos, const void *buf, std::size_t n,
                                 std::size_t *written) -> int32_t {
    if (++writes % 2 == 0) {
      *written = 0;
      return 112;
    }
    *written = static_cast<std::size_t>(::pwrite(fd, buf, n, pos));
    return 0;
  };
  auto w2 = wizard(1);
  w2->btnweiterClick();
  w2->ListViewBackup->setCurrentRow(0);
  w2->cUnterverzeichnis->setChecked(true);
  w2->btnweiterClick();
  w2->btnweiterClick();
  w2->btnweiterClick();
  ASSERT_GT(w2->Ergebnis().fehler, 0);
  EXPECT_EQ(w2->lbrausgabe2->text().toStdString(), "Sichern der Dateien beendet, " +
                                                       std::to_string(w2->Ergebnis().fehler) +
                                                       " Dateien fehlerhaft");
  const int32_t after = setup().BackupTag[0];
  EXPECT_EQ(after, 0);
}

// Every kind the wizard writes, plain and packed, with and without a new folder: backed up,
// the data files it holds damaged, and restored from the restore list's entry.
TEST_F(BackupWindows, EveryBackupTheWizardWritesIsRestoredFromTheRestoreList) {
  // One round trip through backup and restore. ordnerGetippt only makes sense together with
  // ordner, since it types the dated folder that ordner creates.
  struct Fall {
    int art;
    bool packen;
    bool ordner;
    bool ordnerGetippt = false; // the restore is given the dated folder itself, key by key
  };
  // Single files first: a restore of loose files counts as one of single files, and stores
  // that kind's day, which the snapshots then already hold.
  const Fall faelle[] = {{3, false, false}, {1, false, true}, {1, true, false},     {2, true, true},
                         {2, false, false}, {3, true, false}, {1, true, true, true}};
  // Numbers the target folders so that each case has its own; a shared one would put several
  // backups into the restore list, where exactly one entry is expected.
  int n = 0;
  for (const Fall &f : faelle) {
    SCOPED_TRACE("kind " + std::to_string(f.art) + (f.packen ? " packed" : " plain") +
                 (f.ordner ? " in a new folder" : "") + (f.ordnerGetippt ? " typed" : ""));
    // A folder whose name ends in a letter beyond ASCII, as "Sicherung für".
    const std::string ziel = dir.path() + "/sicherung" + std::to_string(++n) + " f\xC3\xBC";
    fs::create_directories(ziel);

    auto b = wizard(1);
    b->btnweiterClick();
    b->ListViewBackup->setCurrentRow(f.art - 1);
    b->cDatensicherung_packen->setChecked(f.packen);
    b->cUnterverzeichnis->setChecked(f.ordner);
    b->cVerzeichnisseloeschen->setChecked(false);
    b->btnweiterClick();
    // Kind 3 stops at the tree first, so it needs a selection and one more step to reach the
    // directory page like the other kinds.
    if (f.art == 3) {
      b->btnAlleAuswaehlen->click();
      b->btnweiterClick();
    }
    ASSERT_EQ(b->Seite(), BackupSeite::Verzeichnis);
    b->everzeichnis->setText(QString::fromStdString(ziel));
    b->btnweiterClick();
    ASSERT_EQ(b->Seite(), BackupSeite::Zusammenfassung);
    // The summary names the folder the files go to (in the window's text).
    const std::string folder = ziel + (f.ordner ? "/20240305_1407_" + std::to_string(f.art) : "");
    // The path is UTF-8 but the summary is compared as stored text, so the "ü" in the folder's
    // name has to be converted the same way.
    const std::string ordnerZeile =
        "Sicherungsverzeichnis: " + platform::fromQString(QString::fromStdString(folder));
    EXPECT_EQ(lines(b->memozf)[1], ordnerZeile);
    b->btnweiterClick();
    ASSERT_EQ(platform::fromQString(b->lbrausgabe2->text()), "Sichern der Dateien beendet");
    b.reset();

    // What the backup holds, then those files damaged: the label file cut short, the others gone.
    std::set<std::string> gesichert;
    for (const auto &e : fs::recursive_directory_iterator(ziel))
      if (e.is_regular_file()) {
        std::string name = e.path().filename().string();
        // A packed file carries its full name plus ".zip"; cutting four characters turns
        // QVLABELS.DAT.zip back into QVLABELS.DAT.
        if (EndsWithIgnoreCase(name, ".zip"))
          name.resize(name.size() - 4);
        gesichert.insert(name);
      }
    // Taken after the backup, so the settings file in it already holds the day that run stored.
    const auto before = snapshot();
    if (f.art == 1) {
      for (const auto &[name, bytes] : before)
        EXPECT_TRUE(gesichert.count(name)) << name << " is in a full backup";
    }
    // The data files have to be closed before they are cut or removed. The returned value
    // remembers what OpenDatenDateien must open again after the restore.
    const GeschlosseneDateien closed = CloseDatenDateien(true);
    for (const std::string &name : gesichert) {
      if (name == "QVLABELS.DAT")
        fs::resize_file(data + name, 100);
      else
        fs::remove(data + name);
      // QVLABELS.DAT becomes QVLABELS.IX. Removing a file that does not exist is no error, so data
      // files without an index need no special case.
      fs::remove(data + name.substr(0, name.size() - 4) + ".IX");
    }

    // The bytes each restored file has when it takes its place: the record store rebuilds a
    // missing index at the next open, which rewrites the header of a file of long records.
    std::map<std::string, std::string> restored;
    // Does the real replacement and records the bytes right after it. The lambda holds a reference
    // to this case's map, so it must be taken out before the case ends.
    backupHooks().replaceFile = [&](const std::string &from, const std::string &to) {
      const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
      restored[fs::path(to).filename().string()] = test::readFileBytes(to);
      return ok;
    };
    auto r = wizard(0);
    r->btnweiterClick();
    if (f.ordnerGetippt) {
      // Typed as a user types it, a separator after the folder's name included.
      r->everzeichnis->clear();
      // Inserting one character at a time makes the page deal with each partial path, where
      // setText would give it only the finished one.
      for (const QChar c : QString::fromStdString(folder + "/"))
        r->everzeichnis->insert(QString(c));
      EXPECT_EQ(r->everzeichnis->text().toStdString(), folder + "/");
    } else {
      r->everzeichnis->setText(QString::fromStdString(ziel));
    }
    r->btnweiterClick();
    ASSERT_EQ(r->Seite(), BackupSeite::Auswahl);
    ASSERT_EQ(r->ListViewBackup->count(), 1) << "one entry for the backup";
    const std::string caption = platform::fromQString(r->ListViewBackup->item(0)->text());
    // rfind with position 0 tests for a prefix. Loose files are captioned as kind 3 whatever kind
    // wrote them; only a dated folder's name keeps the kind.
    EXPECT_EQ(caption.rfind(f.ordner ? BackupArtCaption(f.art) : BackupArtCaption(3), 0), 0u)
        << caption;
    r->ListViewBackup->setCurrentRow(0);
    r->btnweiterClick();
    ASSERT_EQ(r->Seite(), BackupSeite::Einzelsicherung);
    EXPECT_EQ(r->Knoten().size(), gesichert.size());
    r->btnAlleAuswaehlen->click();
    r->btnweiterClick();
    // A restore summary starts with the directory, while a backup summary has it in its second
    // line.
    EXPECT_EQ(lines(r->memozf)[0], ordnerZeile);
    answers = {false};
    r->btnweiterClick();
    EXPECT_EQ(platform::fromQString(r->lbrausgabe2->text()), "Einlesen der Dateien beendet");
    r.reset();
    OpenDatenDateien(closed, false);

    // The replacement above refers to this case's map: the real one for the next case.
    backupHooks().reset();
    // reset() clears the whole set of hooks, so the empty message handler is put back for the next
    // case.
    backupHooks().processMessages = [] {};
    const auto after = snapshot();
    // The settings come back as they were backed up and then take the day of this restore,
    // as the backup stored its day after copying them: the same day here, so the same bytes.
    for (const std::string &name : gesichert) {
      // The settings file is compared as it is after the restore, the others as they were when
      // moved into place. count() comes first because at() throws for a missing name.
      const auto &got = name == "KEVASETP.DAT" ? after : restored;
      EXPECT_TRUE(got.count(name) && got.at(name) == before.at(name))
          << name << " restored byte for byte";
    }
    EXPECT_EQ(after.size(), before.size());
    for (const auto &[name, bytes] : before)
      EXPECT_TRUE(after.count(name)) << name;
    expectFilledFiles();
  }
}

// The automatic label backup lies in the data directory by default: the wizard's restore list
// offers it there and kind 4 restores it; the data directory's own files are no entry.
TEST_F(BackupWindows, TheAutomaticBackupInTheDataDirectoryIsRestoredThroughTheWizard) {
  ASSERT_TRUE(RunAutobackup(true, false));
  const std::string gesichert = test::readFileBytes(data + "QVLABELS.BUP");
  // Added after the backup, so a successful restore must make this label disappear again.
  addLabel("QSL", "Nachher", 0, 10, 'x');
  const std::string nachher = snapshot().at("QVLABELS.DAT");

  auto r = wizard(0);
  r->btnweiterClick();
  r->everzeichnis->setText(QString::fromStdString(data));
  EXPECT_TRUE(r->lverzeichnisfehler->text().isEmpty());
  r->btnweiterClick();
  // Exactly one entry: the data files lying in the same directory must not be offered as a backup.
  ASSERT_EQ(r->ListViewBackup->count(), 1);
  EXPECT_EQ(r->ListViewBackup->item(0)->text(), "Autobackup gestaltete Label [QVLABELS.BUP]");
  r->ListViewBackup->setCurrentRow(0);
  r->btnweiterClick();
  ASSERT_EQ(r->Seite(), BackupSeite::Zusammenfassung);
  answers = {false};
  r->btnweiterClick();
  EXPECT_EQ(platform::fromQString(r->lbrausgabe2->text()), "Einlesen der Dateien beendet");
  EXPECT_EQ(texts().back(), "Autorestore erfolgreich!");
  r.reset();
  EXPECT_EQ(test::readFileBytes(data + "QVLABELS.BUP"), gesichert) << "the backup read stays";
  EXPECT_NE(snapshot().at("QVLABELS.DAT"), nachher);
  lb::DateiEintrag &l = lb::Dateien.QVLABELS;
  // The key is the blank-padded group and name followed by the number as key bytes; a search that
  // finds nothing leaves a non-zero error class.
  l.F->SearchRecord(1, std::string("QSL       Nachher             ") + rs::LongToKey(0));
  EXPECT_NE(rs::IfdErrorClass, 0) << "the label added after the backup is gone";
}

// The wizard proposes the folder "Backup" of the data directory by its absolute path.
TEST_F(BackupWindows, TheProposedDirectoryIsAnAbsoluteFolder) {
  auto w = wizard(1);
  w->btnweiterClick();
  w->ListViewBackup->setCurrentRow(0);
  EXPECT_EQ(w->everzeichnis->text().toStdString(), data + "Backup/");
  EXPECT_TRUE(fs::is_directory(data + "Backup"));
  auto r = wizard(0);
  // In restore mode the proposal is there as soon as the window is created, without a step or a
  // choice.
  EXPECT_EQ(r->everzeichnis->text().toStdString(), data + "Backup/");
}

TEST_F(BackupWindows, ShowBackupMinimisesTheMainWindowAndAdvancesToThePreselectedKind) {
  QWidget main;
  main.setGeometry(100, 100, 400, 300);
  main.show();
  bool minimised = false;
  QString headline;
  BackupSeite seite = BackupSeite::Anfang;
  // Takes the place of the dialog's modal loop and looks at the windows while the wizard is up.
  // Afterwards it would be too late, since the main window is restored by the time ShowBackup
  // returns.
  platform::ScopedModalHook h([&](QDialog &d) {
    if (auto *w = dynamic_cast<TFormBackup *>(&d)) {
      minimised = main.isMinimized();
      headline = w->lzfUeberschrift->text();
      seite = w->Seite();
      return 2;
    }
    return 1;
  });
  // Preselecting kind 2 makes the wizard open on the summary instead of the start page. The result
  // 2 is the hook's return value passed through.
  EXPECT_EQ(ShowBackup(&main, 1, false, 2), 2);
  EXPECT_TRUE(minimised);
  EXPECT_EQ(seite, BackupSeite::Zusammenfassung);
  EXPECT_EQ(headline, "Datensicherung steht bereit");
  EXPECT_FALSE(main.isMinimized());
  EXPECT_EQ(main.geometry().size(), QSize(400, 300));
}

} // namespace
} // namespace quivel::shell::testing
