/*
 * Shows the backup chooser and the wizard that collects what a backup or restore needs and hands
 * it to RunBackup. One form serves both directions: the mode set at construction picks texts, page
 * order and visible controls. A page change through showPage ends in pagesChange, which fills the
 * page and sets the buttons again, so code that wants other button states has to act after it.
 * Kind, dated folder and tree states gather in members and controls, which the summary and the run
 * read. Defaults come from the settings record, opened only for the moment of reading or writing.
 */
#include "shell/backupwindows.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shell/autobackup.h"
#include "shell/backuptable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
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

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using platform::fromQString;
using platform::toQString;

namespace {

constexpr int kHelpContext = 210040005;

// Texts of the table and literals with hex escapes are Windows-1252 and go through here; literals
// with typed umlauts go through QString::fromUtf8. Swapping the two would garble the umlauts.
QString backupText(const std::string &cp1252) {
  return toQString(cp1252);
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int w, int h, bool wrap = false) {
  auto *l = new QLabel(text, parent);
  l->setGeometry(x, y, w, h);
  l->setWordWrap(wrap);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QPushButton *button(QWidget *parent, const QString &text, int x, int y, int w, int h) {
  auto *b = new QPushButton(text, parent);
  b->setGeometry(x, y, w, h);
  return b;
}

QCheckBox *checkBox(QWidget *parent, const QString &text, int x, int y, int w) {
  auto *c = new QCheckBox(text, parent);
  c->setGeometry(x, y, w, 20);
  return c;
}

// The settings record: read, changed by f and put back.
template <typename F> void changeSetup(F &&f) {
  // Without the settings file f does not run and nothing is changed; the caller is not told.
  if (!lb::OpenKEVASETP())
    return;
  rs::TIFDFile *file = lb::Dateien.KEVASETP.F;
  file->FirstRecord(1);
  // f works directly on the file's record buffer, which PutRecord then writes. After a failed read
  // nothing is put, so a record that was not read cannot replace the stored one.
  if (rs::IfdErrorClass == 0) {
    f(*lb::Dateien.KEVASETP.rec<lb::TSetupRec>());
    file->PutRecord();
  }
  lb::CloseKEVASETP();
}

// Returns a copy, so the file is closed again before the values are used. When it cannot be opened
// or read the copy is all zero, which the wizard takes as: do not pack, make a new dated folder,
// delete older backups, no suggestion and no last date. Two of these come out as yes because their
// flags are stored inverted.
lb::TSetupRec readSetup() {
  lb::TSetupRec s{};
  if (!lb::OpenKEVASETP())
    return s;
  lb::Dateien.KEVASETP.F->FirstRecord(1);
  if (rs::IfdErrorClass == 0)
    s = *lb::Dateien.KEVASETP.rec<lb::TSetupRec>();
  lb::CloseKEVASETP();
  return s;
}

// The settings store the position plus 1, so 1 is keine and 5 the quarterly one; the code that
// reads the value treats anything outside 2 to 5 as keine.
const char *const kZeitsteuerung[5] = {
    "keine",
    "jeden Tag beim Programmaufruf vorschlagen",
    "immer beim ersten Programmaufruf der Woche vorschlagen",
    "immer beim ersten Programmaufruf im Monat vorschlagen",
    "viertelj\xE4hrlich vorschlagen",
};

// The index is the step pagesChange computes; the last entry belongs to the two settings pages.
// The split literals end the hex escape early: the letters b and e that follow in the word would
// otherwise count as further hex digits.
const char *const kPfadSichern[] = {" Start ",
                                    " Auswahl ",
                                    " Verzeichnis ",
                                    " \xDC"
                                    "bersicht ",
                                    " Sichern ",
                                    " Einstellung "};
const char *const kPfadRestore[] = {" Start ", " Verzeichnis ", " Auswahl ",
                                    " \xDC"
                                    "bersicht ",
                                    " Zur\xFC"
                                    "cksichern "};

std::string trimRight(std::string s, const char *chars) {
  while (!s.empty() && std::string(chars).find(s.back()) != std::string::npos)
    s.pop_back();
  return s;
}

} // namespace

// ---- The chooser -------------------------------------------------------------------------------

Tbackrestauswahl::Tbackrestauswahl(QWidget *hauptWin) : hauptWin_(hauptWin) {
  setWindowTitle(QStringLiteral("Datensicherung"));
  platform::setHelpContext(this, kHelpContext);
  setClientSize(680, 300);
  // Without tracking the form gets moves only while a mouse button is pressed, and mouseMoveEvent
  // could not take the highlight away.
  setMouseTracking(true);
  auto *headline = label(this, QStringLiteral("Datensicherung"), 16, 12, 480, 24);
  QFont big = headline->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  headline->setFont(big);
  label(this, QString::fromUtf8("Wählen Sie die Art der Datensicherung"), 16, 40, 480, 20);

  struct Entry {
    QLabel **l;
    QPushButton **b;
    const char *text;
  };
  const Entry entries[] = {
      {&lBackup, &btnBackup, "Daten auf Diskette oder USB-Stick oder CD sichern (Backup)"},
      {&lRestore, &btnRestore,
       "Daten von Diskette oder USB-Stick oder CD in das Programm einlesen (Restore)"},
      {&lAutorestore, &btnAutorestore, "Autobackup-Dateien in das Programm einlesen (Autorestore)"},
  };
  int top = 80;
  int which = 0;
  for (const Entry &e : entries) {
    *e.b = button(this, QString(), 16, top, 40, 40);
    (*e.b)->setText(QString::number(which + 1));
    *e.l = label(this, QString::fromUtf8(e.text), 70, top + 11, 600, 20);
    (*e.l)->setMouseTracking(true);
    (*e.l)->installEventFilter(this);
    (*e.b)->installEventFilter(this);
    // The counter is captured by value: each button keeps its own 0, 1 or 2 while the loop goes
    // on.
    connect(*e.b, &QPushButton::clicked, this, [this, which] { run(which); });
    top += 56;
    ++which;
  }
  // A larger desktop font widens the entries (bold under the mouse): the window grows to the
  // right by as much, its closing button following the edge.
  int breite = 600;
  for (QLabel *l : {lBackup, lRestore, lAutorestore}) {
    QFont fett = l->font();
    fett.setBold(true);
    breite = std::max(breite, QFontMetrics(fett).horizontalAdvance(l->text()) + 4);
  }
  for (QLabel *l : {lBackup, lRestore, lAutorestore})
    l->resize(breite, l->height());
  // The texts begin at x = 70 and 10 pixels stay free on the right. With breite 600 that is the
  // usual 680; a text of 700 gives 780. The closing button is made after this, because its place
  // is taken from width().
  setClientSize(std::max(680, 70 + breite + 10), 300);
  btnSchliessen = button(this, QString::fromUtf8("&Schließen"), width() - 110, 262, 96, 26);
  connect(btnSchliessen, &QPushButton::clicked, this, [this] { done(2); });
  controls::StyleForm(this);
}

// Makes one entry bold and underlined and sets the others back; a null pointer matches none and
// clears all.
void Tbackrestauswahl::HighlightEntry(QLabel *entry) {
  for (QLabel *l : {lBackup, lRestore, lAutorestore}) {
    QFont f = l->font();
    f.setBold(l == entry);
    f.setUnderline(l == entry);
    l->setFont(f);
  }
}

// Number button and text are one entry, so the mouse over either marks the text. The event goes on
// to the base class in any case, which leaves clicks on the buttons working.
bool Tbackrestauswahl::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
    if (watched == lBackup || watched == btnBackup)
      HighlightEntry(lBackup);
    else if (watched == lRestore || watched == btnRestore)
      HighlightEntry(lRestore);
    else if (watched == lAutorestore || watched == btnAutorestore)
      HighlightEntry(lAutorestore);
  }
  return platform::Form::eventFilter(watched, event);
}

void Tbackrestauswahl::mouseMoveEvent(QMouseEvent *event) {
  HighlightEntry(nullptr);
  platform::Form::mouseMoveEvent(event);
}

// The buttons are locked while the chosen function runs, so that no second one starts from here.
// Its result is not looked at: the chooser then closes with 1, while its own closing button gives
// 2.
void Tbackrestauswahl::run(int which) {
  for (QPushButton *b : {btnBackup, btnRestore, btnAutorestore, btnSchliessen})
    b->setEnabled(false);
  if (which == 0)
    ShowBackup(hauptWin_, 1, false, 0);
  else if (which == 1)
    ShowBackup(hauptWin_, 0, false, 0);
  else
    RunAutorestore();
  for (QPushButton *b : {btnBackup, btnRestore, btnAutorestore, btnSchliessen})
    b->setEnabled(true);
  done(1);
}

int ShowBackupAuswahl(QWidget *hauptWin) {
  Tbackrestauswahl chooser(hauptWin);
  return platform::execModal(chooser);
}

// ---- The wizard ---------------------------------------------------------------------------------

TFormBackup *TFormBackup::CreateMode(int mode, bool autostart) {
  return new TFormBackup(mode, autostart);
}

// Builds the controls for both directions and leaves the differences in text and visibility to
// FormCreate. The signals are connected before FormCreate runs, so the changes it makes already
// reach the handlers.
TFormBackup::TFormBackup(int mode, bool autostart)
    : platform::Form(nullptr), sichern_(mode == 1), autostart_(autostart) {
  setWindowTitle(QStringLiteral("Datensicherung"));
  platform::setHelpContext(this, kHelpContext);
  setClientSize(640, 470);

  // Path bar.
  int x = 16;
  const int n = sichern_ ? 6 : 5;
  for (int i = 0; i < n; ++i) {
    const char *t = sichern_ ? kPfadSichern[i] : kPfadRestore[i];
    auto *l = label(this, backupText(t), x, 10, 10, 20);
    l->setAutoFillBackground(true);
    l->adjustSize();
    x += l->width() + 4;
    if (i + 1 < n) {
      auto *arrow = label(this, QStringLiteral(">"), x, 10, 10, 20);
      x += arrow->width();
    }
    pfadLabels.push_back(l);
  }
  lUeberschrift = label(this, QString(), 16, 40, 600, 24);
  QFont big = lUeberschrift->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  lUeberschrift->setFont(big);

  pages = new QStackedWidget(this);
  pages->setGeometry(16, 70, 608, 340);
  auto page = [this] {
    auto *w = new QWidget(pages);
    pages->addWidget(w);
    return w;
  };
  // Seite and showPage cast between the stack index and BackupSeite, so the pages have to be
  // created in the order of that enum.
  tabanfang = page();
  tabauswahl = page();
  tabverzeichnis = page();
  tabeinzelsicherungneu = page();
  tabzf = page();
  tabbearbeitenallg = page();
  tabbearbeitenautobackup = page();
  tabbrausgabe = page();

  lAnfangText = label(tabanfang, QString(), 0, 10, 600, 120, true);

  lAuswahlText = label(tabauswahl, QString(), 0, 0, 600, 20, true);
  lAuswahlText2 = label(tabauswahl, QString(), 0, 20, 600, 20, true);
  ListViewBackup = new QListWidget(tabauswahl);
  ListViewBackup->setGeometry(0, 46, 600, 190);
  lErklaerung = label(tabauswahl, QString(), 0, 244, 600, 60, true);
  lLetzteSicherung = label(tabauswahl, QString(), 0, 308, 600, 20);

  everzeichnis = new QLineEdit(tabverzeichnis);
  everzeichnis->setGeometry(0, 30, 430, 24);
  btnverzeichnisaendern = button(tabverzeichnis, QString(), 440, 22, 160, 40);
  lverzeichnisfehler = label(tabverzeichnis, QString(), 0, 60, 480, 20);
  QPalette red = lverzeichnisfehler->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lverzeichnisfehler->setPalette(red);
  cDatensicherung_packen =
      checkBox(tabverzeichnis, QStringLiteral("Datensicherung packen"), 0, 100, 600);
  cUnterverzeichnis =
      checkBox(tabverzeichnis, QStringLiteral("neues Unterverzeichnis anlegen"), 0, 126, 600);
  cVerzeichnisseloeschen = checkBox(
      tabverzeichnis,
      QString::fromUtf8("bis auf letzte 3 Sicherungen alle älteren Datensicherungen löschen"), 0,
      152, 600);

  lEinzelText1 = label(tabeinzelsicherungneu, QString(), 0, 0, 600, 20, true);
  lEinzelText2 = label(tabeinzelsicherungneu, QString(), 0, 20, 600, 40, true);
  TreeViewbackup = new QTreeWidget(tabeinzelsicherungneu);
  TreeViewbackup->setGeometry(0, 64, 600, 236);
  TreeViewbackup->setHeaderHidden(true);
  btnAlleAuswaehlen =
      button(tabeinzelsicherungneu, QString::fromUtf8("alle auswählen"), 0, 306, 140, 26);

  lzfUeberschrift = label(tabzf, QString(), 0, 0, 600, 20);
  memozf = new QTextEdit(tabzf);
  memozf->setGeometry(0, 24, 600, 300);
  memozf->setReadOnly(true);

  lBearbeitenArt = label(tabbearbeitenallg, QString(), 0, 0, 600, 20);
  lBearbeitenErklaerung = label(tabbearbeitenallg, QString(), 0, 20, 600, 40, true);
  eBearbeitenVerzeichnis = new QLineEdit(tabbearbeitenallg);
  eBearbeitenVerzeichnis->setGeometry(0, 66, 480, 24);
  btnDurchsuchen = button(tabbearbeitenallg, QStringLiteral("Durchsuchen..."), 490, 64, 110, 28);
  cBearbeitenPacken =
      checkBox(tabbearbeitenallg, QStringLiteral("Datensicherung packen"), 0, 100, 600);
  cBearbeitenUnterverzeichnis =
      checkBox(tabbearbeitenallg, QStringLiteral("neues Unterverzeichnis anlegen"), 0, 124, 600);
  cBearbeitenLoeschen = checkBox(
      tabbearbeitenallg,
      QString::fromUtf8("bis auf letzte 3 Sicherungen alle älteren Datensicherungen löschen"), 0,
      148, 600);
  auto *zeitGroup = new QButtonGroup(tabbearbeitenallg);
  for (int i = 0; i < 5; ++i) {
    rZeit[i] = new QRadioButton(backupText(kZeitsteuerung[i]), tabbearbeitenallg);
    rZeit[i]->setGeometry(0, 180 + 24 * i, 600, 20);
    zeitGroup->addButton(rZeit[i], i + 1);
  }

  label(tabbearbeitenautobackup, QStringLiteral("Autobackup-Verzeichnis"), 0, 0, 600, 20);
  eautoname = new QLineEdit(tabbearbeitenautobackup);
  eautoname->setGeometry(0, 24, 480, 24);
  btnAutoDurchsuchen =
      button(tabbearbeitenautobackup, QStringLiteral("Durchsuchen..."), 490, 22, 110, 28);
  eautobackup = checkBox(tabbearbeitenautobackup, QStringLiteral("Autobackup-Funktion aktivieren"),
                         0, 64, 600);
  eAutoabfrage =
      checkBox(tabbearbeitenautobackup, QStringLiteral("Abfrage beim Programmende"), 0, 88, 600);
  checkpacken2 =
      checkBox(tabbearbeitenautobackup, QStringLiteral("Datensicherung packen"), 0, 112, 600);

  lbrausgabe1 = label(tabbrausgabe, QString(), 0, 20, 600, 20);
  lbrausgabe2 = label(tabbrausgabe, QString(), 0, 44, 600, 20);
  ProgressBar1 = new QProgressBar(tabbrausgabe);
  ProgressBar1->setGeometry(0, 70, 600, 18);
  ProgressBar1->setRange(0, 27);
  ProgressBar1->setValue(0);
  lGesamt = label(tabbrausgabe, QStringLiteral("Gesamt"), 0, 100, 600, 20);
  ProgressBar2 = new QProgressBar(tabbrausgabe);
  ProgressBar2->setGeometry(0, 124, 600, 18);
  ProgressBar2->setValue(0);
  lAnimation = label(tabbrausgabe, QString(), 0, 160, 600, 20);

  const int by = 430;
  btnHilfe = button(this, QStringLiteral("&Hilfe"), 16, by, 90, 28);
  btnbearbeiten = button(this, QStringLiteral("&Eigenschaften"), 116, by, 110, 28);
  btnzurueck = button(this, QStringLiteral("&Zurück"), 534 - 300, by, 90, 28);
  btnweiter = button(this, QStringLiteral("&Weiter"), 534 - 200, by, 90, 28);
  // Beenden takes the same place as Weiter; the two are swapped by showing one and hiding the
  // other.
  btnBeenden = button(this, QStringLiteral("Beenden"), 534 - 200, by, 90, 28);
  btnabbruch = button(this, QStringLiteral("Abbrechen"), 534, by, 90, 28);
  btnweiter->setDefault(true);
  btnBeenden->hide();
  btnbearbeiten->hide();

  connect(btnweiter, &QPushButton::clicked, this, [this] { btnweiterClick(); });
  connect(btnzurueck, &QPushButton::clicked, this, [this] { btnzurueckClick(); });
  connect(btnabbruch, &QPushButton::clicked, this, [this] { btnabbruchClick(); });
  connect(btnbearbeiten, &QPushButton::clicked, this, [this] { btnbearbeitenClick(); });
  // Beenden closes with 1 after a run as well as for the automatic backup. On that backup's
  // settings page it also takes over the entries, since Weiter, which saves the general settings
  // page, is hidden when that kind is chosen.
  connect(btnBeenden, &QPushButton::clicked, this, [this] {
    if (Seite() == BackupSeite::BearbeitenAutobackup)
      btnbearbeitenallg_speichernClick();
    done(1);
  });
  connect(btnHilfe, &QPushButton::clicked, this, [] {
    platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", kHelpContext);
  });
  connect(ListViewBackup, &QListWidget::currentRowChanged, this,
          [this](int row) { ListViewBackupSelectItem(row); });
  connect(everzeichnis, &QLineEdit::textChanged, this, [this] { everzeichnisChange(); });
  connect(TreeViewbackup, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem *item) { TreeViewbackupClick(item); });
  connect(btnAlleAuswaehlen, &QPushButton::clicked, this, [this] { AlleAuswaehlenClick(); });
  connect(btnverzeichnisaendern, &QPushButton::clicked, this,
          [this] { btnverzeichnisaendernClick(); });
  connect(btnDurchsuchen, &QPushButton::clicked, this, [this] { btnverzeichnisaendernClick(); });
  connect(btnAutoDurchsuchen, &QPushButton::clicked, this,
          [this] { btnverzeichnisaendernClick(); });
  connect(pages, &QStackedWidget::currentChanged, this, [this] { pagesChange(); });

  FormCreate();
}

void TFormBackup::FormCreate() {
  // The table outlives the wizard, so values left in these fields would otherwise carry over into
  // this run.
  for (TSaveArray &row : SicherungsGruppen)
    row.DatenUnterverzeichnis.clear();
  // The proposed backup directory lies in the data directory; it is there from the start.
  if (sichern_ && !rs::DatenPfad.empty()) {
    std::error_code ec;
    // A failure is not reported here: on the directory page everzeichnisChange finds the folder
    // missing and shows the path as invalid.
    fs::create_directories(VorgeschlagenesBackupVerzeichnis(), ec);
  }
  if (sichern_) {
    // Kind k ends up in row k - 1; ListViewBackupSelectItem and AutoAdvance count on that.
    for (int art = 1; art <= 4; ++art)
      ListViewBackup->addItem(backupText(BackupArtCaption(art)));
    fillBackupTree();
    setWindowTitle(QStringLiteral("Datensicherung bereitstellen (Backup)"));
    lAnfangText->setText(QStringLiteral("Bereitstellen einer Datensicherung"));
    btnverzeichnisaendern->setText(QString::fromUtf8("Ausgabeverzeichnis\nändern"));
    lAuswahlText->setText(QStringLiteral("Wahl der Datensicherungsart"));
    lEinzelText1->setText(QStringLiteral("Wählen Sie die Dateien, die gesichert werden sollen."));
    lEinzelText2->setText(QString::fromUtf8(
        "Durch Mausklick auf eine Gruppe wird die gesamte Gruppe in die Sicherung aufgenommen "
        "oder aus ihr herausgenommen. Einzelne Dateien werden ebenfalls mit Mausklick "
        "ausgewählt."));
    lAnimation->setText(QString::fromUtf8("Datensicherung wird ausgeführt ..."));
  } else {
    setWindowTitle(QString::fromUtf8("Datensicherung zurücksichern (Restore)"));
    lAnfangText->setText(
        QString::fromUtf8("Dieser Assistent hilft Ihnen beim Zurücksichern einer Datensicherung."));
    btnverzeichnisaendern->setText(QString::fromUtf8("Sicherungsverzeichnis\nändern"));
    lAnimation->setText(QString::fromUtf8("Daten werden zurückgelesen ..."));
    lAuswahlText->setText(
        QStringLiteral("Folgende Datensicherungen befinden sich im angegebenen Verzeichnis."));
    lAuswahlText2->setText(
        QString::fromUtf8("Wählen Sie die entsprechende Datensicherung aus und betätigen dann den "
                          "<Weiter>-Schalter."));
    cDatensicherung_packen->hide();
    cUnterverzeichnis->hide();
    cVerzeichnisseloeschen->hide();
    lEinzelText1->setText(
        QString::fromUtf8("Wählen Sie die Dateien, die zurückgelesen werden sollen."));
    lEinzelText2->setText(QString::fromUtf8(
        "Durch Mausklick auf eine Gruppe wird die gesamte Gruppe zurückgelesen oder gesperrt. "
        "Einzelne Dateien werden ebenfalls mit Mausklick ausgewählt."));
    // Set while the first page is showing, so everzeichnisChange returns at once; the path is
    // checked when the directory page opens.
    everzeichnis->setText(vorschlag());
  }
  if (controls::NeueOberflaeche)
    controls::StyleForm(this);
  showPage(BackupSeite::Anfang);
  pagesChange();
}

BackupSeite TFormBackup::Seite() const {
  return static_cast<BackupSeite>(pages->currentIndex());
}

// The stack reports a change only when the index really changes. Showing the page that is already
// current therefore calls pagesChange directly, so contents and buttons are brought up to date in
// both cases, and once in each.
void TFormBackup::showPage(BackupSeite page) {
  const int before = pages->currentIndex();
  pages->setCurrentIndex(static_cast<int>(page));
  if (before == static_cast<int>(page))
    pagesChange();
}

std::string TFormBackup::verzeichnisText() const {
  return fromQString(everzeichnis->text());
}

// The entry in UTF-8 for file-system calls; verzeichnisText gives it in Windows-1252 for messages.
// Passing the wrong one breaks paths with umlauts.
std::string TFormBackup::verzeichnisPfad() const {
  return everzeichnis->text().toStdString();
}

// Asks BackupOrdner for the folder, so the summary shows the path by the same rule the run uses.
// The trailing slash is dropped for reading, but the root directory keeps its only character.
std::string TFormBackup::ordnerText(bool mitUnterverzeichnis) const {
  BackupAuftrag where;
  where.verzeichnis = verzeichnisPfad();
  if (mitUnterverzeichnis)
    where.unterverzeichnis = unterverzeichnis_;
  std::string folder = BackupOrdner(where);
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return PfadText(folder);
}

// ---- Trees ------------------------------------------------------------------------------------

void TFormBackup::setKnotenStatus(QTreeWidgetItem *item, int status) {
  // The state is kept twice: as a number in UserRole, which the code reads, and as a tick for the
  // user. Both are set together here to keep them in step. UserRole + 1 holds the table row.
  item->setData(0, Qt::UserRole, status);
  const bool on = status == KnotenGruppeAn || status == KnotenDateiAn;
  item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TFormBackup::fillBackupTree() {
  TreeViewbackup->clear();
  QTreeWidgetItem *group = nullptr;
  std::string current;
  for (int i = 0; i < SicherungsGruppenAnzahl; ++i) {
    const TSaveArray &row = SicherungsGruppen[static_cast<std::size_t>(i)];
    // Neighbouring rows with the same Gruppe share a node, and a change of Gruppe opens the next.
    // The ten built-in rows give Programmeinstellungen with one file and Labeldruck with nine.
    if (group == nullptr || row.Gruppe != current) {
      group = new QTreeWidgetItem(TreeViewbackup, QStringList(backupText(row.Gruppe)));
      group->setData(0, Qt::UserRole + 1, i);
      setKnotenStatus(group, KnotenGruppeAus);
      current = row.Gruppe;
    }
    auto *file = new QTreeWidgetItem(group, QStringList(backupText(row.Eintrag)));
    file->setData(0, Qt::UserRole + 1, i);
    setKnotenStatus(file, KnotenDateiAus);
  }
  TreeViewbackup->expandAll();
}

// Fills the tree from the files really in the chosen backup. ListViewBackupSelectItem must have
// set unterverzeichnis_ before; it is empty for files lying in the directory itself.
void TFormBackup::fillRestoreTree() {
  TreeViewbackup->clear();
  BackupAuftrag where;
  where.verzeichnis = verzeichnisPfad();
  where.unterverzeichnis = unterverzeichnis_;
  const std::vector<BackupKnoten> nodes = RestoreKnotenDesOrdners(BackupOrdner(where));
  std::vector<QTreeWidgetItem *> groups;
  for (const BackupKnoten &k : nodes) {
    const TSaveArray &row = SicherungsGruppen[static_cast<std::size_t>(k.zeile)];
    QTreeWidgetItem *group = nullptr;
    for (QTreeWidgetItem *g : groups)
      if (fromQString(g->text(0)) == row.Gruppe)
        group = g;
    if (group == nullptr) {
      group = new QTreeWidgetItem(TreeViewbackup, QStringList(backupText(row.Gruppe)));
      group->setData(0, Qt::UserRole + 1, k.zeile);
      setKnotenStatus(group, KnotenGruppeAus);
      groups.push_back(group);
    }
    auto *file = new QTreeWidgetItem(group, QStringList(backupText(k.text)));
    file->setData(0, Qt::UserRole + 1, k.zeile);
    setKnotenStatus(file, KnotenDateiAus);
  }
  TreeViewbackup->expandAll();
}

// Turns the tree back into the list RunBackup takes, group by group. The groups' own states are
// left out; each file node carries its own.
std::vector<BackupKnoten> TFormBackup::Knoten() const {
  std::vector<BackupKnoten> out;
  for (int g = 0; g < TreeViewbackup->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = TreeViewbackup->topLevelItem(g);
    for (int f = 0; f < group->childCount(); ++f) {
      QTreeWidgetItem *file = group->child(f);
      out.push_back({file->data(0, Qt::UserRole + 1).toInt(), file->data(0, Qt::UserRole).toInt(),
                     fromQString(file->text(0))});
    }
  }
  return out;
}

void TFormBackup::TreeViewbackupClick(QTreeWidgetItem *item) {
  if (item == nullptr)
    return;
  // The old state comes from UserRole, not from the tick, because Qt has already turned the tick
  // itself when the click landed on the box; reading the tick would then undo the click.
  const int status = item->data(0, Qt::UserRole).toInt();
  if (item->parent() == nullptr) {
    // A click on a group switches all its files with it, whatever mix they were in.
    const bool on = status != KnotenGruppeAn;
    setKnotenStatus(item, on ? KnotenGruppeAn : KnotenGruppeAus);
    for (int i = 0; i < item->childCount(); ++i)
      setKnotenStatus(item->child(i), on ? KnotenDateiAn : KnotenDateiAus);
    return;
  }
  setKnotenStatus(item, status == KnotenDateiAn ? KnotenDateiAus : KnotenDateiAn);
  QTreeWidgetItem *group = item->parent();
  // A group counts as on while at least one of its files is on. With two files on, turning off the
  // first leaves the group on, and turning off the second turns it off; fillSummary leaves out
  // groups that are off.
  bool any = false;
  for (int i = 0; i < group->childCount(); ++i)
    any = any || group->child(i)->data(0, Qt::UserRole).toInt() == KnotenDateiAn;
  setKnotenStatus(group, any ? KnotenGruppeAn : KnotenGruppeAus);
}

void TFormBackup::AlleAuswaehlenClick() {
  // The caption is the only memory of which way the next click goes, so this text must stay the
  // same as in the constructor and in the last statement below.
  const bool on = btnAlleAuswaehlen->text() == QString::fromUtf8("alle auswählen");
  for (int g = 0; g < TreeViewbackup->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = TreeViewbackup->topLevelItem(g);
    setKnotenStatus(group, on ? KnotenGruppeAn : KnotenGruppeAus);
    for (int i = 0; i < group->childCount(); ++i)
      setKnotenStatus(group->child(i), on ? KnotenDateiAn : KnotenDateiAus);
  }
  btnAlleAuswaehlen->setText(on ? QStringLiteral("Auswahl entfernen")
                                : QString::fromUtf8("alle auswählen"));
}

// ---- Restore list ------------------------------------------------------------------------------

QString TFormBackup::vorschlag() {
  return QString::fromStdString(VorgeschlagenesBackupVerzeichnis());
}

namespace {

// "dd.mm.yyyy hh:mm" of a file's last change, in local time.
std::string geaendertAm(const std::string &path) {
  // When stat fails the text is empty, and the caption built from it shows the kind alone.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::string();
  const time_t t = st.st_mtime;
  struct tm local {};
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return buf;
}

} // namespace

// Lists the backups found in the typed directory: dated folders, single .001 and .BUP files, and
// one joint entry for loose data files. restoreEintraege_ and the list widget are filled in step,
// so a row number is an index into both.
void TFormBackup::fillRestoreList() {
  // Signals stay blocked while the list is rebuilt, or a change of the current row could call
  // ListViewBackupSelectItem with the entries half built. The row and art_ are reset at the end,
  // so the user has to choose again before Weiter works.
  ListViewBackup->blockSignals(true);
  ListViewBackup->clear();
  restoreEintraege_.clear();
  const std::string dir = BackupVerzeichnisPfad(verzeichnisPfad());
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  // "yyyymmdd_hhmm_k": the kind's caption with the date and time of the name.
  const auto datiert = [](const std::string &name) {
    RestoreEintrag e;
    e.art = name.back() - '0';
    e.ordner = name;
    // Cut by position: year at 0, month at 4, day at 6, hour at 9, minute at 11. The kind's
    // caption has to come first, as BackupArtOfCaption finds the kind again from it.
    e.caption = BackupArtCaption(e.art) + " " + name.substr(6, 2) + "." + name.substr(4, 2) + "." +
                name.substr(0, 4) + " " + name.substr(9, 2) + ":" + name.substr(11, 2);
    return e;
  };
  // The directory is a dated backup folder itself: that one backup, read where it lies.
  const std::string ohneStrich = trimRight(dir, "/");
  const std::string selbst = ohneStrich.substr(ohneStrich.find_last_of('/') + 1);
  if (IstDatierterOrdner(selbst) && !BackupArtCaption(selbst.back() - '0').empty()) {
    RestoreEintrag e = datiert(selbst);
    // The typed directory is already the whole path, so no folder is added to it. Clearing names
    // below keeps its files from being listed a second time.
    e.ordner.clear();
    restoreEintraege_.push_back(e);
    ListViewBackup->addItem(backupText(e.caption));
    names.clear();
  }
  // Data files lying in the directory itself (a backup without a dated folder, or of single
  // files): one entry of them all, dated by the newest. Not in the data directory, whose own
  // files are no backup.
  std::string neueste;
  int64_t neuesteZeit = -1;
  const bool datenverzeichnis = SameDirectory(dir, rs::DatenPfad);
  for (const std::string &name : names) {
    std::error_code dec;
    const bool isDir = fs::is_directory(dir + name, dec);
    const bool einzelDatei = name.find(".001") != std::string::npos;
    const bool autoDatei = UpperAscii(name).find(".BUP") != std::string::npos;
    RestoreEintrag e;
    if (isDir && name.size() == 15 && name.back() >= '0' && name.back() <= '9') {
      e = datiert(name);
    } else if (!isDir && (einzelDatei || autoDatei)) {
      e.art = einzelDatei ? BackupArtEinzeln : BackupArtAuto;
      e.datei = name;
      // The row is found by the name up to the first dot with .DAT put on: QVLABELS.BUP is looked
      // up as QVLABELS.DAT and gets the caption gestaltete Label.
      const auto dot = name.find('.');
      const int row = FindSicherungsZeile(name.substr(0, dot) + ".DAT");
      const std::string entry =
          row >= 0 ? SicherungsGruppen[static_cast<std::size_t>(row)].Eintrag : std::string();
      e.caption = BackupArtCaption(e.art) + " " + entry + " [" + PfadText(name) + "]";
    } else {
      if (!isDir && !datenverzeichnis && fs::is_regular_file(dir + name, dec)) {
        // A packed file counts as the data file it holds: QVLABELS.DAT.ZIP is looked up as
        // QVLABELS.DAT. Files that no row takes in are ignored.
        std::string bare = name;
        if (EndsWithIgnoreCase(bare, ".ZIP"))
          bare.resize(bare.size() - 4);
        struct stat st {};
        if (FindSicherungsZeile(bare) >= 0 && ::stat((dir + name).c_str(), &st) == 0 &&
            static_cast<int64_t>(st.st_mtime) > neuesteZeit) {
          neuesteZeit = st.st_mtime;
          neueste = name;
        }
      }
      continue;
    }
    // A folder whose last digit is not a kind from 1 to 4 has no caption and is left out.
    if (BackupArtCaption(e.art).empty())
      continue;
    restoreEintraege_.push_back(e);
    ListViewBackup->addItem(backupText(e.caption));
  }
  if (!neueste.empty()) {
    // The files may come from any kind that writes no dated folder; the restore offers them
    // one by one in the file tree, as for single files.
    RestoreEintrag e;
    e.art = BackupArtEinzeln;
    e.caption = BackupArtCaption(e.art) + " " + geaendertAm(dir + neueste);
    restoreEintraege_.push_back(e);
    ListViewBackup->addItem(backupText(e.caption));
  }
  ListViewBackup->setCurrentRow(-1);
  ListViewBackup->blockSignals(false);
  art_ = 0;
}

void TFormBackup::ListViewBackupSelectItem(int index) {
  if (index < 0)
    return;
  if (sichern_) {
    art_ = index + 1;
    btnbearbeiten->setEnabled(true);
    // The automatic backup ends here with Beenden instead of Weiter, and Abbrechen is off.
    // Choosing any other kind sets the three buttons back, so moving between the rows leaves
    // nothing behind.
    const bool auto4 = art_ == BackupArtAuto;
    btnweiter->setVisible(!auto4);
    btnBeenden->setVisible(auto4);
    btnabbruch->setEnabled(!auto4);
    const lb::TSetupRec s = readSetup();
    if (!auto4) {
      const std::size_t k = static_cast<std::size_t>(art_ - 1);
      everzeichnis->setText(vorschlag());
      cDatensicherung_packen->setChecked(s.BackupPacken[k] != 0);
      // This flag and the next are stored the other way round, as no subfolder and keep the old
      // ones, hence the comparison with 0.
      cUnterverzeichnis->setChecked(s.BackupOhneUnterverzeichnis[k] == 0);
      cVerzeichnisseloeschen->setChecked(s.BackupAlteBehalten[k] == 0);
      // Only full and label backups get dated folders, so only for them are there older ones to
      // delete.
      cVerzeichnisseloeschen->setEnabled(art_ <= 2);
      letzteSicherung_ = s.BackupTag[k];
    } else {
      everzeichnis->setText(QString::fromStdString(autobackupEinstellungen().verzeichnis));
      cDatensicherung_packen->setChecked(autobackupEinstellungen().packen);
      letzteSicherung_ = s.BackupTag[3];
    }
    lErklaerung->setText(backupText(BackupArtErklaerung(art_)));
  } else {
    if (index >= static_cast<int>(restoreEintraege_.size()))
      return;
    const RestoreEintrag &e = restoreEintraege_[static_cast<std::size_t>(index)];
    art_ = BackupArtOfCaption(e.caption);
    unterverzeichnis_ = e.ordner;
    autorestoreCaption_ = e.caption;
    autorestoreName_.clear();
    // Cuts the four characters of the extension: QVLABELS.BUP gives QVLABELS. For other kinds the
    // name stays empty.
    if (art_ == BackupArtAuto && e.datei.size() > 4)
      autorestoreName_ = e.datei.substr(0, e.datei.size() - 4);
    // The clamp keeps the index between 0 and 3 even if the caption gave no kind.
    letzteSicherung_ = readSetup().BackupTag[std::clamp(art_, 1, 4) - 1];
    btnweiter->setEnabled(art_ != 0);
  }
  lLetzteSicherung->setText(letzteSicherung_ > 0
                                ? backupText("Datum der letzten Datensicherung: " +
                                             rs::FormatDate("dd.mm.yyyy", letzteSicherung_))
                                : QString());
  // pagesChange turned Weiter off when the page opened without a kind; the choice turns it on.
  if (Seite() == BackupSeite::Auswahl && sichern_)
    btnweiter->setEnabled(art_ != 0);
}

// ---- Directory ---------------------------------------------------------------------------------

void TFormBackup::everzeichnisChange() {
  // The field is also set while other pages show, where this check would switch Weiter for the
  // wrong reason. pagesChange calls it when the directory page opens, so nothing is missed.
  if (Seite() != BackupSeite::Verzeichnis)
    return;
  const std::string text = verzeichnisPfad();
  // A backup goes beside the dated folders, never into one. A restore takes the text as the
  // user types it: a dated backup folder typed itself is that backup (the restore list offers
  // it), and a text changed under the user's hands would take the keys typed after it elsewhere.
  const std::string bare = trimRight(text, "/\\");
  if (sichern_ && bare.size() > 14 && IstDatierterOrdner(bare.substr(bare.size() - 15))) {
    const std::string parent = bare.substr(0, bare.size() - 15);
    everzeichnis->setText(QString::fromStdString(parent)); // runs this check again
    return;
  }
  const std::string dir = BackupVerzeichnisPfad(text);
  std::error_code ec;
  const bool exists = !dir.empty() && fs::is_directory(dir, ec);
  QString fehler;
  // An empty field is not called invalid; it only leaves Weiter off for the kinds that need an
  // existing directory.
  if (!exists && !trimRight(text, " ").empty())
    fehler = QString::fromUtf8("Verzeichnisname ungültig");
  // A backup never goes into the program's or the data directory; a restore may read the
  // automatic label backup there (its list offers nothing else from there).
  if (sichern_ && exists &&
      (SameDirectory(dir, ProgrammVerzeichnis()) || SameDirectory(dir, rs::DatenPfad)))
    fehler = QString::fromUtf8("Verzeichnisname ungültig");
  lverzeichnisfehler->setText(fehler);
  // Weiter can be on without an existing directory for single files and the automatic backup; run
  // looks again and stops with a message when the named directory is missing.
  btnweiter->setEnabled(exists || art_ == BackupArtEinzeln || art_ == BackupArtAuto);
}

void TFormBackup::btnverzeichnisaendernClick() {
  // Three buttons share this handler; the page tells whose field gets the result. The wizard's
  // main field is set as well, so the choice also counts for this run.
  QLineEdit *field = Seite() == BackupSeite::BearbeitenAllg         ? eBearbeitenVerzeichnis
                     : Seite() == BackupSeite::BearbeitenAutobackup ? eautoname
                                                                    : everzeichnis;
  std::string start = autostart_ ? AutobackupVerzeichnisPfad(autobackupEinstellungen().verzeichnis)
                                 : VorgeschlagenesBackupVerzeichnis();
  std::string chosen = start;
  if (!controls::BrowseForFolder(fromQString(btnverzeichnisaendern->text()), std::string(), chosen,
                                 true, false, true))
    return;
  field->setText(QString::fromStdString(chosen));
  everzeichnis->setText(QString::fromStdString(chosen));
}

// ---- Settings pages ----------------------------------------------------------------------------

void TFormBackup::btnbearbeitenClick() {
  if (art_ >= 1 && art_ <= 3) {
    const lb::TSetupRec s = readSetup();
    const std::size_t k = static_cast<std::size_t>(art_ - 1);
    lBearbeitenArt->setText(backupText("Datensicherungsart: " + BackupArtCaption(art_)));
    lBearbeitenErklaerung->setText(backupText(BackupArtErklaerung(art_)));
    eBearbeitenVerzeichnis->setText(vorschlag());
    cBearbeitenPacken->setChecked(s.BackupPacken[k] != 0);
    cBearbeitenUnterverzeichnis->setChecked(s.BackupOhneUnterverzeichnis[k] == 0);
    cBearbeitenLoeschen->setChecked(s.BackupAlteBehalten[k] == 0);
    cBearbeitenLoeschen->setEnabled(art_ <= 2);
    const int zeit = s.BackupVorschlag[k];
    // A stored 3 selects rZeit[2]; 0 and other values outside 2 to 5 select keine.
    rZeit[(zeit >= 2 && zeit <= 5) ? zeit - 1 : 0]->setChecked(true);
    showPage(BackupSeite::BearbeitenAllg);
  } else if (art_ == BackupArtAuto) {
    const AutobackupEinstellungen &a = autobackupEinstellungen();
    eautoname->setText(QString::fromStdString(a.verzeichnis));
    eautobackup->setChecked(a.aktiv);
    eAutoabfrage->setChecked(a.abfrage);
    checkpacken2->setChecked(a.packen);
    showPage(BackupSeite::BearbeitenAutobackup);
  }
}

// Takes over the settings page of the current kind: kinds 1 to 3 go into the setup record, the
// automatic backup into the object autobackupEinstellungen returns. Button i stands for the stored
// value i + 1.
void TFormBackup::btnbearbeitenallg_speichernClick() {
  if (art_ >= 1 && art_ <= 3) {
    const std::size_t k = static_cast<std::size_t>(art_ - 1);
    int zeit = 1;
    for (int i = 0; i < 5; ++i)
      if (rZeit[i]->isChecked())
        zeit = i + 1;
    changeSetup([&](lb::TSetupRec &s) {
      s.BackupPacken[k] = cBearbeitenPacken->isChecked() ? 0xFF : 0;
      s.BackupOhneUnterverzeichnis[k] = cBearbeitenUnterverzeichnis->isChecked() ? 0 : 0xFF;
      s.BackupAlteBehalten[k] = cBearbeitenLoeschen->isChecked() ? 0 : 0xFF;
      s.BackupVorschlag[k] = static_cast<uint8_t>(zeit);
      // A kind that gets a suggestion does not keep an empty date: without an earlier backup
      // today's is entered.
      if (zeit != 1 && s.BackupTag[k] == 0)
        s.BackupTag[k] = rs::Today();
    });
  } else if (art_ == BackupArtAuto) {
    AutobackupEinstellungen &a = autobackupEinstellungen();
    a.verzeichnis = eautoname->text().toStdString();
    a.aktiv = eautobackup->isChecked();
    a.abfrage = eAutoabfrage->isChecked();
    a.packen = checkpacken2->isChecked();
  }
}

// ---- Page order --------------------------------------------------------------------------------

void TFormBackup::btnweiterClick() {
  // A backup goes from the kind to the file tree, for single files only, then to directory,
  // summary and run. A restore asks for the directory before the selection, because the list on
  // the selection page is read from that directory. On the summary page the same button starts the
  // run.
  const BackupSeite page = Seite();
  if (sichern_) {
    switch (page) {
    case BackupSeite::Anfang:
      showPage(BackupSeite::Auswahl);
      break;
    case BackupSeite::Auswahl:
      showPage(art_ == BackupArtEinzeln ? BackupSeite::Einzelsicherung : BackupSeite::Verzeichnis);
      break;
    case BackupSeite::Einzelsicherung:
      showPage(BackupSeite::Verzeichnis);
      break;
    case BackupSeite::Verzeichnis:
      showPage(BackupSeite::Zusammenfassung);
      break;
    case BackupSeite::BearbeitenAllg:
      // The settings page leads straight to the summary, passing by the directory page, so its
      // entries are copied into the controls that the summary and the run read.
      btnbearbeitenallg_speichernClick();
      everzeichnis->setText(eBearbeitenVerzeichnis->text());
      cDatensicherung_packen->setChecked(cBearbeitenPacken->isChecked());
      cUnterverzeichnis->setChecked(cBearbeitenUnterverzeichnis->isChecked());
      cVerzeichnisseloeschen->setChecked(cBearbeitenLoeschen->isChecked());
      showPage(BackupSeite::Zusammenfassung);
      break;
    case BackupSeite::Zusammenfassung:
      run();
      break;
    default:
      break;
    }
    return;
  }
  switch (page) {
  case BackupSeite::Anfang:
    // With autostart_ the restore begins in the directory of the automatic backup instead of the
    // proposed one.
    if (autostart_)
      everzeichnis->setText(
          QString::fromStdString(AutobackupVerzeichnisPfad(autobackupEinstellungen().verzeichnis)));
    showPage(BackupSeite::Verzeichnis);
    break;
  case BackupSeite::Verzeichnis:
    showPage(BackupSeite::Auswahl);
    break;
  case BackupSeite::Auswahl:
    // Going forward from the list may mean another backup, so the tree has to be read anew; the
    // flag set on the way back from the summary would keep the old one.
    zurueckVomZf_ = false;
    showPage(art_ == BackupArtAuto ? BackupSeite::Zusammenfassung : BackupSeite::Einzelsicherung);
    break;
  case BackupSeite::Einzelsicherung:
    showPage(BackupSeite::Zusammenfassung);
    break;
  case BackupSeite::Zusammenfassung:
    run();
    break;
  default:
    break;
  }
}

void TFormBackup::btnzurueckClick() {
  const BackupSeite page = Seite();
  if (sichern_) {
    switch (page) {
    // These pages go back to the list of kinds, the directory page too when it was reached through
    // the file tree. The tree keeps its ticks, as in a backup only FormCreate fills it.
    case BackupSeite::Einzelsicherung:
    case BackupSeite::Verzeichnis:
    case BackupSeite::BearbeitenAllg:
    case BackupSeite::BearbeitenAutobackup:
      showPage(BackupSeite::Auswahl);
      break;
    case BackupSeite::Auswahl:
      // The automatic backup may have swapped Weiter for Beenden and switched Abbrechen off; the
      // first page needs them as they were.
      btnweiter->show();
      btnBeenden->hide();
      btnabbruch->setEnabled(true);
      showPage(BackupSeite::Anfang);
      break;
    case BackupSeite::Zusammenfassung:
      showPage(BackupSeite::Verzeichnis);
      break;
    default:
      break;
    }
    return;
  }
  switch (page) {
  case BackupSeite::Verzeichnis:
    showPage(BackupSeite::Anfang);
    break;
  case BackupSeite::Auswahl:
    showPage(BackupSeite::Verzeichnis);
    break;
  case BackupSeite::Einzelsicherung:
    showPage(BackupSeite::Auswahl);
    break;
  case BackupSeite::Zusammenfassung:
    // Tells pagesChange to leave the file tree alone, so the files chosen before are still ticked.
    zurueckVomZf_ = true;
    showPage(art_ == BackupArtAuto ? BackupSeite::Auswahl : BackupSeite::Einzelsicherung);
    break;
  default:
    break;
  }
}

void TFormBackup::btnabbruchClick() {
  // During a run the wizard must stay alive, since RunBackup works with its members through a
  // pointer and callbacks. The click therefore only sets the flag, which stops the run between
  // files; on other pages the dialog closes with 2.
  if (Seite() == BackupSeite::Ausgabe)
    abbruch_ = true;
  else
    done(2);
}

// Brings buttons, path bar, headline and contents into line with the page now shown. The general
// button states are set first and the page's own case may then overrule them, as where Weiter
// waits for a kind or a directory, so the order matters.
void TFormBackup::pagesChange() {
  const BackupSeite page = Seite();
  btnzurueck->setEnabled(page != BackupSeite::Anfang);
  btnweiter->setEnabled(true);
  btnweiter->setText(page == BackupSeite::Zusammenfassung ? QStringLiteral("Fertigstellen")
                                                          : QStringLiteral("&Weiter"));
  btnbearbeiten->setVisible(sichern_ && page == BackupSeite::Auswahl);
  if (page == BackupSeite::Ausgabe)
    btnweiter->setEnabled(false);

  // Path bar: the current step in the highlight colour.
  int step = 0;
  if (sichern_) {
    switch (page) {
    case BackupSeite::Anfang:
      step = 0;
      break;
    case BackupSeite::Auswahl:
    case BackupSeite::Einzelsicherung:
      step = 1;
      break;
    case BackupSeite::Verzeichnis:
      step = 2;
      break;
    case BackupSeite::Zusammenfassung:
      step = 3;
      break;
    case BackupSeite::Ausgabe:
      step = 4;
      break;
    default:
      step = 5;
      break;
    }
  } else {
    switch (page) {
    case BackupSeite::Anfang:
      step = 0;
      break;
    case BackupSeite::Verzeichnis:
      step = 1;
      break;
    case BackupSeite::Auswahl:
    case BackupSeite::Einzelsicherung:
      step = 2;
      break;
    case BackupSeite::Zusammenfassung:
      step = 3;
      break;
    default:
      step = 4;
      break;
    }
  }
  for (std::size_t i = 0; i < pfadLabels.size(); ++i) {
    QPalette p = pfadLabels[i]->palette();
    const bool current = static_cast<int>(i) == step;
    p.setColor(QPalette::Window, current ? p.color(QPalette::Highlight) : Qt::transparent);
    p.setColor(QPalette::WindowText, current ? p.color(QPalette::HighlightedText) : Qt::black);
    pfadLabels[i]->setPalette(p);
  }

  switch (page) {
  case BackupSeite::Anfang:
    lUeberschrift->setText(sichern_ ? QStringLiteral("Bereitstellen einer Datensicherung")
                                    : QString::fromUtf8("Zurücksichern einer Datensicherung"));
    break;
  case BackupSeite::Auswahl:
    lUeberschrift->setText(sichern_ ? QStringLiteral("Wahl der Datensicherungsart")
                                    : QStringLiteral("Wahl der Datensicherung"));
    // Read again on each visit, as the directory may have changed. It sets art_ to 0, so the next
    // statement leaves Weiter off until a row is chosen.
    if (!sichern_)
      fillRestoreList();
    btnweiter->setEnabled(art_ != 0);
    break;
  case BackupSeite::Verzeichnis:
    lUeberschrift->setText(sichern_ ? QStringLiteral("Wahl des Ausgabeverzeichnisses")
                                    : QStringLiteral("Wahl des Sicherungsverzeichnisses"));
    everzeichnisChange();
    break;
  case BackupSeite::Einzelsicherung:
    lUeberschrift->setText(sichern_ ? QStringLiteral("Wahl der zu sichernden Dateien")
                                    : QString::fromUtf8("Wahl der zurückzulesenden Dateien"));
    if (!sichern_ && !zurueckVomZf_)
      fillRestoreTree();
    break;
  case BackupSeite::Zusammenfassung:
    lUeberschrift->setText(QString::fromUtf8("Übersicht"));
    fillSummary();
    break;
  case BackupSeite::BearbeitenAllg:
  case BackupSeite::BearbeitenAutobackup:
    lUeberschrift->setText(QStringLiteral("Einstellungen"));
    break;
  case BackupSeite::Ausgabe:
    lUeberschrift->setText(lAnimation->text());
    break;
  }
}

// ---- Summary -----------------------------------------------------------------------------------

void TFormBackup::fillSummary() {
  std::vector<std::pair<std::string, bool>> lines; // text, bold
  auto add = [&](const std::string &t, bool bold = false) { lines.emplace_back(t, bold); };
  const std::string packen =
      cDatensicherung_packen->isChecked() ? "Dateien packen: ja" : "Dateien packen: nein";
  auto groupsAndFiles = [&] {
    for (int g = 0; g < TreeViewbackup->topLevelItemCount(); ++g) {
      QTreeWidgetItem *group = TreeViewbackup->topLevelItem(g);
      if (group->data(0, Qt::UserRole).toInt() != KnotenGruppeAn)
        continue;
      add("Gruppe \"" + fromQString(group->text(0)) + "\" mit:");
      for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->data(0, Qt::UserRole).toInt() == KnotenDateiAn)
          add(std::string(10, ' ') + fromQString(group->child(i)->text(0)));
    }
  };
  if (sichern_) {
    lzfUeberschrift->setText(QStringLiteral("Folgende Datensicherung wird bereitgestellt:"));
    // The dated folder gets its name here and not in run, so the path shown is the one written to.
    // Coming back to the summary later takes the new time. Kinds 3 and 4 get no folder.
    unterverzeichnis_.clear();
    if ((art_ == 1 || art_ == 2) && cUnterverzeichnis->isChecked())
      unterverzeichnis_ = DatierterOrdnerName(art_) + "\\";
    add(BackupArtCaption(art_), true);
    if (art_ == 1 || art_ == 2) {
      add("Sicherungsverzeichnis: " + ordnerText(true));
      add(packen);
      add(std::string(
              "bis auf letzte 3 Sicherungen alle \xE4lteren Datensicherungen l\xF6schen: ") +
          (cVerzeichnisseloeschen->isChecked() ? "ja" : "nein"));
      add(BackupArtErklaerung(art_));
      const int zeit = readSetup().BackupVorschlag[static_cast<std::size_t>(art_ - 1)];
      add(std::string("Zeitsteuerung: ") + kZeitsteuerung[(zeit >= 2 && zeit <= 5) ? zeit - 1 : 0]);
    } else if (art_ == 3) {
      add("Sicherungsverzeichnis: " + ordnerText(false));
      add(packen);
      add("Es werden folgende Dateien gesichert:");
      groupsAndFiles();
    } else if (art_ == 4) {
      add("Sicherungsverzeichnis: " +
          PfadText(trimRight(AutobackupVerzeichnisPfad(verzeichnisPfad()), "/")));
      add(packen);
      add("Es wird das Autobackup f\xFCr die Labeldatei durchgef\xFChrt.");
    }
    if (letzteSicherung_ > 0)
      add("Datum der letzten Datensicherung: " + rs::FormatDate("dd.mm.yyyy", letzteSicherung_));
  } else {
    lzfUeberschrift->setText(QString());
    if (art_ == BackupArtAuto) {
      add("Sicherungsverzeichnis: " + ordnerText(false));
      add("Es werden folgende Dateien zur\xFC"
          "ckgesichert:");
      add(autorestoreCaption_);
    } else {
      add("Sicherungsverzeichnis: " + ordnerText(true));
      add("Es werden folgende Dateien zur\xFC"
          "ckgesichert:");
      groupsAndFiles();
    }
  }
  QString html;
  for (const auto &[t, bold] : lines) {
    // Escaping comes before the spaces are replaced, otherwise the ampersands of the hard spaces
    // would be escaped too. HTML shows a run of spaces as one; the 10 in front of a file name
    // become 5 pairs, so 10 hard spaces.
    const QString escaped =
        backupText(t).toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    html += bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b><br>")
                 : escaped + QStringLiteral("<br>");
  }
  memozf->setHtml(html);
}

// ---- Run ---------------------------------------------------------------------------------------

void TFormBackup::storeLetzteSicherung() {
  const int32_t today = rs::Today();
  const int art = art_;
  changeSetup([&](lb::TSetupRec &s) {
    if (art >= 1 && art <= 4)
      s.BackupTag[art - 1] = today;
    // A full backup holds the label files too, so the date of kind 2 moves with it.
    if (art == 1)
      s.BackupTag[1] = today;
  });
}

// Turns the wizard's state into a BackupAuftrag, carries it out while the output page shows the
// progress, and words the result. RunBackup returns only when the run is over; until then clicks
// reach the form through the engine's message handling.
void TFormBackup::run() {
  // The question asks whether to cancel, so yes leaves the wizard with 2 and only no goes on. A
  // backup starts without it.
  if (!sichern_ &&
      controls::AskJaNein(std::string(), "Sicherheitsabfrage",
                          "Achtung: Mit dieser Funktion werden alle ausgew\xE4hlten Daten dieses "
                          "Programms durch die Daten aus einem anderen Verzeichnis "
                          "\xFC"
                          "berschrieben!\r\n\r\nDiese Funktion abbrechen?",
                          true)) {
    done(2);
    return;
  }
  const std::string dir = BackupVerzeichnisPfad(verzeichnisPfad());
  std::error_code ec;
  // An empty directory passes this test and is left to RunBackup, which refuses it with its own
  // message.
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    controls::ShowFehler("Backupverzeichnis " + verzeichnisText() + " nicht gefunden");
    return;
  }
  showPage(BackupSeite::Ausgabe);
  lAnimation->show();
  // This has to follow showPage, as pagesChange has just turned the button on, as it does for
  // every page but the first.
  btnzurueck->setEnabled(false);
  abbruch_ = false;

  BackupAuftrag a;
  a.sichern = sichern_;
  a.art = art_;
  a.verzeichnis = verzeichnisPfad();
  a.unterverzeichnis = unterverzeichnis_;
  a.autostart = autostart_;
  a.packen = cDatensicherung_packen->isChecked();
  // The box can stay ticked while greyed out for single files; only an enabled tick deletes old
  // backups.
  a.alteLoeschen = cVerzeichnisseloeschen->isChecked() && cVerzeichnisseloeschen->isEnabled();
  a.autorestoreName = autorestoreName_;
  // The kinds with a fixed set of files get one node per table row, and ticks in the tree do not
  // count for them. Single files and a restore hand over what was ticked.
  a.knoten = sichern_ && art_ != BackupArtEinzeln ? BackupKnotenDerTabelle() : Knoten();
  // A pointer, not a copy, so that Abbrechen pressed during the run is seen by the engine.
  a.abbruch = &abbruch_;
  BackupAnzeige anzeige;
  anzeige.labels = [this](const std::string &l1, const std::string &l2) {
    lbrausgabe1->setText(backupText(l1));
    lbrausgabe2->setText(backupText(l2));
  };
  anzeige.bar1 = [this](int pos, int max) {
    ProgressBar1->setRange(0, max);
    ProgressBar1->setValue(pos);
  };
  // The total in kilobytes keeps large runs inside the bar's range.
  anzeige.bar2 = [this](int64_t pos, int64_t max) {
    // The maximum is at least 1, because a range of 0 to 0 makes the bar show an endless busy
    // state. A run of 10 MB gives a maximum of 10240.
    ProgressBar2->setRange(0, static_cast<int>(std::max<int64_t>(max / 1024, 1)));
    ProgressBar2->setValue(static_cast<int>(pos / 1024));
  };
  ergebnis_ = RunBackup(a, anzeige);

  // From here only Beenden is left, also after a refusal, so the same wizard does not run twice.
  btnweiter->hide();
  btnBeenden->show();
  btnabbruch->setEnabled(false);
  lAnimation->hide();
  if (!ergebnis_.gelaufen)
    return;
  const std::string was = sichern_ ? "Sichern der Dateien" : "Einlesen der Dateien";
  // Cancelled outranks failed, and failed outranks nothing done. Only the last branch, with at
  // least one file done and none failed, stores the date, so a broken-off or incomplete run leaves
  // the old one.
  if (ergebnis_.abgebrochen) {
    lbrausgabe2->setText(backupText(was + " abgebrochen"));
  } else if (ergebnis_.fehler > 0) {
    std::string text =
        was + " beendet, " + std::to_string(ergebnis_.fehler) + " Dateien fehlerhaft";
    if (!ergebnis_.uebersprungen.empty()) {
      text += " (leer: ";
      for (std::size_t i = 0; i < ergebnis_.uebersprungen.size(); ++i)
        text += (i > 0 ? ", " : "") + ergebnis_.uebersprungen[i];
      text += ")";
    }
    lbrausgabe2->setText(backupText(text));
  } else if (ergebnis_.dateien == 0) {
    // Nothing chosen, none of the chosen files there or each one declined: no backup was
    // made, so the bars stay where they are and the date of the last one stays.
    lbrausgabe1->setText(QString());
    lbrausgabe2->setText(backupText(sichern_ ? BackupNichtsGesichert : BackupNichtsEingelesen));
  } else {
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar2->setValue(ProgressBar2->maximum());
    lbrausgabe2->setText(backupText(was + " beendet"));
    storeLetzteSicherung();
  }
}

// Goes forward by calling the Weiter handler itself, so every page sets up its state as usual. For
// a full backup that is the start page, row 0 of the kinds, the directory page and the summary; it
// stops at the directory page when the directory does not exist, and shows the message.
void TFormBackup::AutoAdvance(int art) {
  btnweiterClick();
  if (sichern_) {
    ListViewBackup->setCurrentRow(art - 1);
  } else {
    for (std::size_t i = 0; i < restoreEintraege_.size(); ++i)
      if (restoreEintraege_[i].art == art) {
        ListViewBackup->setCurrentRow(static_cast<int>(i));
        break;
      }
  }
  btnweiterClick();
  // The handler does not look at the button, so its state is asked here: going on from a directory
  // page with Weiter off would reach the summary with a missing directory.
  if (btnweiter->isEnabled() && !btnweiter->isHidden())
    btnweiterClick();
  if (btnweiter->isEnabled()) {
    btnweiter->setFocus();
    lzfUeberschrift->setText(QStringLiteral("Datensicherung steht bereit"));
  } else {
    controls::ShowFehler("Das Verzeichnis der Datensicherung ist nicht korrekt.");
  }
}

// Minimises the main window, runs the wizard and puts the window back as it was; with a null
// hauptWin that part is skipped. An art from 1 to 4 takes the wizard forward before it is shown,
// anything else starts on the first page. The result is the wizard's: 1 for Beenden, 2 for
// cancelling.
int ShowBackup(QWidget *hauptWin, int mode, bool autostart, int art) {
  Qt::WindowStates state;
  QRect bounds;
  if (hauptWin != nullptr) {
    state = hauptWin->windowState();
    bounds = hauptWin->geometry();
    hauptWin->showMinimized();
  }
  std::unique_ptr<TFormBackup> wizard(TFormBackup::CreateMode(mode, autostart));
  if (art >= 1 && art <= 4)
    wizard->AutoAdvance(art);
  const int result = platform::execModal(*wizard);
  wizard.reset();
  if (hauptWin != nullptr) {
    if (state & Qt::WindowMaximized) {
      hauptWin->move(0, 0);
      hauptWin->setWindowState(Qt::WindowMaximized);
    } else {
      // State before geometry: the window has to leave the minimised state before its old place
      // and size are set.
      hauptWin->setWindowState(state);
      hauptWin->setGeometry(bounds);
    }
    hauptWin->show();
  }
  return result;
}

} // namespace quivel::shell
