#pragma once

// The backup windows: the chooser "Datensicherung" (backup, restore or autorestore) and the
// wizard TFormBackup that prepares a backup or restore, keeps the per-kind settings in the
// settings record and hands the run to the backup engine.

#include "platform/gui/vclwidgets.h"
#include "shell/backupengine.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quivel::shell {

// The end of a run that saved or read in no file (none chosen, none of the chosen there, or
// each one declined).
inline constexpr const char *BackupNichtsGesichert =
    "Sichern der Dateien beendet: es wurde keine Datei gesichert.";
inline constexpr const char *BackupNichtsEingelesen =
    "Einlesen der Dateien beendet: es wurde keine Datei eingelesen.";

// The chooser.
class Tbackrestauswahl : public platform::Form {
  Q_OBJECT
public:
  explicit Tbackrestauswahl(QWidget *hauptWin);

  QLabel *lBackup = nullptr;
  QLabel *lRestore = nullptr;
  QLabel *lAutorestore = nullptr;
  QPushButton *btnBackup = nullptr;
  QPushButton *btnRestore = nullptr;
  QPushButton *btnAutorestore = nullptr;
  QPushButton *btnSchliessen = nullptr;

  // Shows the entry's label bold and underlined, the others plain (nil: all plain).
  void HighlightEntry(QLabel *entry);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  void run(int which);
  QWidget *hauptWin_;
};

// The wizard's pages, in the order of the page control.
enum class BackupSeite {
  Anfang,
  Auswahl,
  Verzeichnis,
  Einzelsicherung,
  Zusammenfassung,
  BearbeitenAllg,
  BearbeitenAutobackup,
  Ausgabe,
};

class TFormBackup : public platform::Form {
  Q_OBJECT
public:
  // mode 1: backup, 0: restore.
  static TFormBackup *CreateMode(int mode, bool autostart);

  // ---- Pages and controls ----
  QStackedWidget *pages = nullptr;
  QWidget *tabanfang = nullptr;
  QWidget *tabauswahl = nullptr;
  QWidget *tabverzeichnis = nullptr;
  QWidget *tabeinzelsicherungneu = nullptr;
  QWidget *tabzf = nullptr;
  QWidget *tabbearbeitenallg = nullptr;
  QWidget *tabbearbeitenautobackup = nullptr;
  QWidget *tabbrausgabe = nullptr;

  QLabel *lUeberschrift = nullptr; // the page headline
  QLabel *lAnfangText = nullptr;
  QLabel *lAuswahlText = nullptr;
  QLabel *lAuswahlText2 = nullptr;
  QLabel *lErklaerung = nullptr;
  QLabel *lLetzteSicherung = nullptr;
  QListWidget *ListViewBackup = nullptr;
  QLineEdit *everzeichnis = nullptr;
  QPushButton *btnverzeichnisaendern = nullptr;
  QCheckBox *cDatensicherung_packen = nullptr;
  QCheckBox *cUnterverzeichnis = nullptr;
  QCheckBox *cVerzeichnisseloeschen = nullptr;
  QLabel *lverzeichnisfehler = nullptr;
  QLabel *lEinzelText1 = nullptr;
  QLabel *lEinzelText2 = nullptr;
  QTreeWidget *TreeViewbackup = nullptr;
  QPushButton *btnAlleAuswaehlen = nullptr;
  QLabel *lzfUeberschrift = nullptr;
  QTextEdit *memozf = nullptr;
  // Settings of kinds 1 to 3.
  QLabel *lBearbeitenArt = nullptr;
  QLabel *lBearbeitenErklaerung = nullptr;
  QLineEdit *eBearbeitenVerzeichnis = nullptr;
  QPushButton *btnDurchsuchen = nullptr;
  QCheckBox *cBearbeitenPacken = nullptr;
  QCheckBox *cBearbeitenUnterverzeichnis = nullptr;
  QCheckBox *cBearbeitenLoeschen = nullptr;
  QRadioButton *rZeit[5] = {};
  // Settings of the automatic label backup.
  QLineEdit *eautoname = nullptr;
  QPushButton *btnAutoDurchsuchen = nullptr;
  QCheckBox *eautobackup = nullptr;
  QCheckBox *eAutoabfrage = nullptr;
  QCheckBox *checkpacken2 = nullptr;
  // Run page.
  QLabel *lbrausgabe1 = nullptr;
  QLabel *lbrausgabe2 = nullptr;
  QLabel *lGesamt = nullptr;
  QProgressBar *ProgressBar1 = nullptr;
  QProgressBar *ProgressBar2 = nullptr;
  QLabel *lAnimation = nullptr;

  QPushButton *btnzurueck = nullptr;
  QPushButton *btnabbruch = nullptr;
  QPushButton *btnweiter = nullptr;
  QPushButton *btnBeenden = nullptr;
  QPushButton *btnbearbeiten = nullptr;
  QPushButton *btnHilfe = nullptr;
  std::vector<QLabel *> pfadLabels; // the path bar

  // ---- Handlers ----
  void btnweiterClick();
  void btnzurueckClick();
  void btnabbruchClick();
  void btnbearbeitenClick();
  void btnbearbeitenallg_speichernClick();
  void pagesChange();
  void ListViewBackupSelectItem(int index);
  void everzeichnisChange();
  void TreeViewbackupClick(QTreeWidgetItem *item);
  void AlleAuswaehlenClick();
  void btnverzeichnisaendernClick();
  // Selects a kind and advances to the summary, as a preselected kind does.
  void AutoAdvance(int art);

  // ---- State ----
  bool Sichern() const { return sichern_; }
  bool Autostart() const { return autostart_; }
  int Art() const { return art_; }
  BackupSeite Seite() const;
  const std::string &Unterverzeichnis() const { return unterverzeichnis_; }
  const std::string &AutorestoreName() const { return autorestoreName_; }
  const BackupErgebnis &Ergebnis() const { return ergebnis_; }
  // The tree's file nodes with their rows and states.
  std::vector<BackupKnoten> Knoten() const;

private:
  TFormBackup(int mode, bool autostart);
  void FormCreate();
  void showPage(BackupSeite page);
  void fillBackupTree();
  void fillRestoreList();
  void fillRestoreTree();
  void fillSummary();
  void run();
  void setKnotenStatus(QTreeWidgetItem *item, int status);
  void storeLetzteSicherung();
  // The backup directory as typed: Windows-1252 for messages, the file-system path for use.
  std::string verzeichnisText() const;
  std::string verzeichnisPfad() const;
  // The folder the run reads or writes (with the run's dated folder when asked), as shown.
  std::string ordnerText(bool mitUnterverzeichnis) const;
  // The proposed backup directory for the directory fields.
  static QString vorschlag();

  bool sichern_ = true;
  bool autostart_ = false;
  int art_ = 0;
  bool zurueckVomZf_ = false;
  bool abbruch_ = false;
  std::string unterverzeichnis_;
  std::string autorestoreName_;
  std::string autorestoreCaption_;
  int32_t letzteSicherung_ = 0;
  BackupErgebnis ergebnis_;
  // Restore list: per item its kind and its dated folder or file.
  struct RestoreEintrag {
    int art = 0;
    std::string caption;
    std::string ordner; // dated folder name ("" for files)
    std::string datei;  // ".001" or ".BUP" file name ("" for a folder or loose data files)
  };
  std::vector<RestoreEintrag> restoreEintraege_;
};

// Minimises the main window, runs the wizard modally (advancing to the summary when a kind
// 1..4 is preselected) and gives the main window back its state. mode 1: backup, 0: restore.
// The wizard's modal result.
int ShowBackup(QWidget *hauptWin, int mode, bool autostart, int art);

// Runs the chooser modally; its modal result.
int ShowBackupAuswahl(QWidget *hauptWin);

} // namespace quivel::shell
