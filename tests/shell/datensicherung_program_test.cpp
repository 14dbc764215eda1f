// The backup wizard in the started program: a run tells what it saved, and only a run that
// saved something becomes "Datum der letzten Datensicherung".

#include "shell/backupwindows.h"
#include "started_program.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;

class DatensicherungProgramm : public StartedProgram {
protected:
  struct Lauf {
    std::string letzte; // "Datum der letzten Datensicherung" as the kind's page shows it
    std::string ende;   // the run page's last line
    bool voll = false;  // the total bar at its end
    std::vector<std::string> gesichert; // the files in the backup folder after the run
  };

  // Datensicherung > Backup > "einzelne Dateien (nicht Diskette)" with the files of the tree
  // ticked whose names are given, into `ziel`, no dated folder, not packed.
  Lauf einzeln(const std::vector<std::string> &ankreuzen, const std::string &ziel) {
    Lauf lauf;
    onModal = [&](QDialog &d) {
      if (auto *chooser = qobject_cast<Tbackrestauswahl *>(&d)) {
        chooser->btnBackup->click();
        return 1;
      }
      auto *w = qobject_cast<TFormBackup *>(&d);
      if (w == nullptr)
        return -1;
      w->btnweiterClick();
      w->ListViewBackup->setCurrentRow(BackupArtEinzeln - 1);
      lauf.letzte = w->lLetzteSicherung->text().toStdString();
      w->btnweiterClick();
      EXPECT_EQ(w->Seite(), BackupSeite::Einzelsicherung);
      for (int g = 0; g < w->TreeViewbackup->topLevelItemCount(); ++g)
        for (int f = 0; f < w->TreeViewbackup->topLevelItem(g)->childCount(); ++f) {
          QTreeWidgetItem *datei = w->TreeViewbackup->topLevelItem(g)->child(f);
          const std::string name = datei->text(0).toStdString();
          if (std::find(ankreuzen.begin(), ankreuzen.end(), name) != ankreuzen.end())
            w->TreeViewbackupClick(datei);
        }
      w->btnweiterClick();
      w->everzeichnis->setText(QString::fromStdString(ziel));
      w->cDatensicherung_packen->setChecked(false);
      w->cUnterverzeichnis->setChecked(false);
      w->cVerzeichnisseloeschen->setChecked(false);
      w->btnweiterClick();
      w->btnweiterClick(); // "Fertigstellen"
      EXPECT_EQ(w->Seite(), BackupSeite::Ausgabe);
      lauf.ende = w->lbrausgabe2->text().toStdString();
      lauf.voll =
          w->ProgressBar2->value() == w->ProgressBar2->maximum() && w->ProgressBar2->maximum() > 0;
      return 1;
    };
    QAction *a = window->findChild<QAction *>(QStringLiteral("MenueLabelExtrasDatensicherung"));
    EXPECT_NE(a, nullptr);
    if (a != nullptr)
      a->trigger();
    onModal = nullptr;
    for (const auto &e : fs::directory_iterator(ziel))
      lauf.gesichert.push_back(e.path().filename().string());
    std::sort(lauf.gesichert.begin(), lauf.gesichert.end());
    return lauf;
  }
};

// Nothing ticked, then one file, then nothing again: the empty runs say that nothing was saved,
// leave the folder as it was and keep the date of the run that saved.
TEST_F(DatensicherungProgramm, ABackupThatSavedNothingSaysSoAndSetsNoDate) {
  start();
  const std::string ziel = tmp.path() + "/Sicherung";
  fs::create_directories(ziel);
  const std::string heute = "Datum der letzten Datensicherung: 01.05.2024";
  struct Fall {
    const char *was;
    std::vector<std::string> ankreuzen;
    std::string letzteVorher;
    std::string ende;
    bool voll;
    std::vector<std::string> gesichert;
  } const faelle[] = {
      {"nothing ticked", {}, "", BackupNichtsGesichert, false, {}},
      {"the label file",
       {"gestaltete Label"},
       "",
       "Sichern der Dateien beendet",
       true,
       {"QVLABELS.DAT"}},
      {"nothing ticked again", {}, heute, BackupNichtsGesichert, false, {"QVLABELS.DAT"}},
      {"the label file again",
       {"gestaltete Label"},
       heute,
       "Sichern der Dateien beendet",
       true,
       {"QVLABELS.DAT"}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const Lauf lauf = einzeln(f.ankreuzen, ziel);
    EXPECT_EQ(lauf.letzte, f.letzteVorher);
    EXPECT_EQ(lauf.ende, f.ende);
    EXPECT_EQ(lauf.voll, f.voll);
    EXPECT_EQ(lauf.gesichert, f.gesichert);
  }
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

} // namespace
} // namespace quivel::shell::testing
