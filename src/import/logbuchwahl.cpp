/*
 * Builds the small dialogs that settle which logbook is read and which program wrote it, and
 * splits the search entries they work with. The windows share one pattern: the constructor creates
 * the controls at fixed positions, a button's modal result ends the window, and the caller then
 * reads the answer from the window object, which therefore has to outlive the modal run. The two
 * question windows turn the checked radio button into the program name used elsewhere as a key. No
 * window changes a TLogbuchWahl itself; carrying the answer over is the caller's part.
 */
#include "import/logbuchwahl.h"

#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "editor/befehl.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

namespace quivel::import {

namespace {

// The modal result mrNone keeps the window open when help is asked for, so a choice already made
// in it is not lost.
controls::TqxBitBtn *hilfeKnopf(QWidget *parent, QRect bounds) {
  auto *b = controls::MakeButton(parent, QStringLiteral("&Hilfe"), bounds,
                                 {.modalResult = platform::mrNone, .flatRound = true});
  b->setqxKind(controls::bkHelp);
  return b;
}

// Qt makes radio buttons with the same parent exclusive, so the parent passed here decides which
// buttons switch each other off: the group box in TLogbuchFrage, the window itself in
// TLogbuchFrage2.
QRadioButton *radio(QWidget *parent, const QString &caption, int x, int y) {
  auto *r = new QRadioButton(caption, parent);
  r->setGeometry(x, y, 150, 20);
  return r;
}

} // namespace

// The first colon separates, so further colons stay in the path: "QW:/mnt/a:b/LOG.DAT" gives "QW"
// and "/mnt/a:b/LOG.DAT". An entry without a colon becomes the program name as a whole and leaves
// datei empty. The outputs must not be the same string as eintrag, because programm is written
// before the file name is cut out of eintrag.
void TeileEintrag(const std::string &eintrag, std::string &programm, std::string &datei) {
  const std::size_t colon = eintrag.find(':');
  // With no colon the position is npos, and substr(0, npos) takes the whole entry. The second cut
  // keeps the name within the 30 characters of TLogbuchWahl::Programm.
  programm = eintrag.substr(0, colon).substr(0, 30);
  datei = colon == std::string::npos ? std::string() : eintrag.substr(colon + 1);
}

// Goes through the showHelp hook of the GUI, so this code does not depend on a particular help
// viewer.
void ZeigeHilfe(int32_t context) {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", context);
}

// ---- TOeffneLogbuch ----------------------------------------------------------------------------

TOeffneLogbuch::TOeffneLogbuch(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("OeffneLogbuch"));
  setWindowTitle(QStringLiteral("Logbuch öffnen"));
  setClientSize(330, 200);
  platform::setHelpContext(this, HilfeLogbuchOeffnen);
  // The result 14 is how the caller tells "read again" from a cancel; changing it here means
  // changing the code that evaluates the window too.
  btnUpdate = controls::MakeButton(
      this, QStringLiteral("aktuelle Logbuchdatei neu ein-\nlesen und Daten aktualisieren"),
      QRect(20, 20, 290, 50), {.modalResult = 14, .flatRound = true});
  btnUpdate->OnClick = [this] { btnUpdateClick(); };
  btnAuswahl = controls::MakeButton(this, QStringLiteral("auszudruckende Datensätze\nauswählen"),
                                    QRect(20, 80, 290, 50),
                                    {.modalResult = platform::mrNone, .flatRound = true});
  btnAuswahl->OnClick = [this] { btnAuswahlClick(); };
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(20, 150, 140, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  btnhilfejq4 = hilfeKnopf(this, QRect(170, 150, 140, 30));
  // The jq3 pair has the same rectangles as the jq4 pair, so one of the two has to stay hidden or
  // the buttons would cover each other.
  btnabbruchjq3 = controls::MakeButton(this, QStringLiteral("Abbrechen"), QRect(20, 150, 140, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  btnhilfejq3 = hilfeKnopf(this, QRect(170, 150, 140, 30));
  btnabbruchjq3->hide();
  btnhilfejq3->hide();
  controls::PlaceOverMainWindow(this);
}

// Cancel and help stay usable in either state, so the window can still be left when both choices
// are off.
void TOeffneLogbuch::SetAuswahlMoeglich(bool on) {
  btnUpdate->setEnabled(on);
  btnAuswahl->setEnabled(on);
}

// The answer is carried by the button's modal result 14; the handler adds nothing to it.
void TOeffneLogbuch::btnUpdateClick() {}

// Runs the QSO selection command while this window still exists and then ends with mrCancel. To
// the caller that looks like "Abbrechen", so the selection does not also start a new reading of
// the logbook.
void TOeffneLogbuch::btnAuswahlClick() {
  editor::ExecuteBefehlHook(editor::bfQSOAuswahl);
  setModalResult(platform::mrCancel);
}

// ---- TLogbuchFrage -----------------------------------------------------------------------------

TLogbuchFrage::TLogbuchFrage(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("LogbuchFrage"));
  setWindowTitle(QStringLiteral("LogbuchFrage"));
  setClientSize(520, 330);
  controls::MakeLabel(
      this,
      QStringLiteral("Das Programm konnte den Dateityp des Logbuches nicht eindeutig bestimmen."),
      {12, 10});
  controls::MakeLabel(
      this,
      QStringLiteral(
          "Bitte geben Sie hier an, ob es sich um eines der aufgeführten Logbuchprogramme"),
      {12, 28});
  controls::MakeLabel(this, QStringLiteral("oder um ein anderes Programm handelt."), {12, 46});
  Gruppe = new QGroupBox(QStringLiteral(" Logbuchprogramm "), this);
  Gruppe->setGeometry(12, 72, 496, 180);
  eVOREX98 = radio(Gruppe, QStringLiteral("VOREX 98"), 12, 24);
  eVOREX98->setToolTip(QStringLiteral("Nur VOREX 98 / SAT"));
  eVOREX99 = radio(Gruppe, QStringLiteral("VOREX 99"), 12, 50);
  eVOREX2000 = radio(Gruppe, QStringLiteral("VOREX 2000"), 12, 76);
  eZentrella2 = radio(Gruppe, QStringLiteral("Zentrella 2"), 12, 102);
  eZentrella3 = radio(Gruppe, QStringLiteral("Zentrella 3"), 12, 128);
  eZentrella4 = radio(Gruppe, QStringLiteral("Zentrella 4"), 12, 154);
  eSwisslogDos = radio(Gruppe, QStringLiteral("Swisslog (DOS)"), 180, 24);
  eDXLog = radio(Gruppe, QStringLiteral("DXLog 6.8"), 180, 50);
  eWinlog = radio(Gruppe, QStringLiteral("WinLog 2"), 180, 76);
  eQW = radio(Gruppe, QStringLiteral("QW"), 180, 102);
  eADIF = radio(Gruppe, QStringLiteral("ADIF-Datei"), 180, 128);
  eanderes = radio(Gruppe, QStringLiteral("anderes Logbuchprogramm"), 180, 154);
  // The caption is longer than the 150 pixels that radio() gives, so this button gets 220.
  eanderes->setGeometry(180, 154, 220, 20);
  eanderes->setToolTip(QStringLiteral("anderes Logbuchprogramm oder beliebige andere Datei"));
  // Preselected, so that OK without a further choice yields the empty program name and not a
  // wrongly named program.
  eanderes->setChecked(true);
  eKeinLogbuch = new QCheckBox(QStringLiteral("kein Logbuchprogramm"), this);
  eKeinLogbuch->setGeometry(12, 260, 250, 22);
  // Qt emits toggled for a click and for setChecked from code alike, so the group follows the box
  // in both cases.
  QObject::connect(eKeinLogbuch, &QCheckBox::toggled, this, [this] { eKeinLogbuchClick(); });
  btnOKjq4 = controls::MakeButton(this, QStringLiteral("&OK"), QRect(250, 290, 120, 30),
                                  {.modalResult = platform::mrOk, .flatRound = true});
  btnOKjq4->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(388, 290, 120, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  controls::PlaceOverMainWindow(this);
}

// Disabling the group leaves the checked button checked. Programm() looks at the buttons alone and
// still returns a name while the box is ticked, so a caller has to ask eKeinLogbuch as well.
void TLogbuchFrage::eKeinLogbuchClick() {
  Gruppe->setEnabled(!eKeinLogbuch->isChecked());
}

// Looks for the checked button in a table of buttons and names. The names are keys and differ from
// the captions: "Zentrella 2" gives "ZENTRELLA" without a digit, "WinLog 2" gives "WINLOG 2". The
// button eanderes is left out of the table on purpose of the result: with it checked the loop
// finds nothing and the empty string, meaning unknown, is returned.
std::string TLogbuchFrage::Programm() const {
  const std::pair<const QRadioButton *, const char *> names[] = {
      {eVOREX98, "VOREX98"},
      {eVOREX99, "VOREX99"},
      {eVOREX2000, "VOREX2000"},
      {eZentrella2, "ZENTRELLA"},
      {eZentrella3, "ZENTRELLA3"},
      {eZentrella4, "ZENTRELLA4"},
      {eWinlog, "WINLOG 2"},
      {eDXLog, "DXLOG 6.8"},
      {eSwisslogDos, "SWISSLOG (DOS)"},
      {eQW, "QW"},
      {eADIF, "ADIF"},
  };
  for (const auto &[button, name] : names)
    if (button->isChecked())
      return name;
  return {};
}

// ---- TLogbuchFrage2 ----------------------------------------------------------------------------

TLogbuchFrage2::TLogbuchFrage2(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("LogbuchFrage2"));
  setWindowTitle(QStringLiteral("LogbuchFrage2"));
  setClientSize(520, 250);
  controls::MakeLabel(
      this,
      QStringLiteral("Das Programm konnte den Dateityp des Logbuches nicht eindeutig bestimmen."),
      {12, 10});
  controls::MakeLabel(
      this,
      QStringLiteral("Bitte geben Sie hier an, um welches der hier aufgeführten Logbuchprogramme"),
      {12, 28});
  controls::MakeLabel(this, QStringLiteral("es sich handelt."), {12, 46});
  eVOREX99 = radio(this, QStringLiteral("VOREX 99"), 24, 76);
  eVOREX2000 = radio(this, QStringLiteral("VOREX 2000"), 24, 100);
  // One button is checked from the start and exclusive buttons cannot be unchecked by a click, so
  // the question has an answer whenever OK is pressed.
  eVOREX2000->setChecked(true);
  eZentrella2 = radio(this, QStringLiteral("Zentrella 2"), 24, 124);
  ezentrella3 = radio(this, QStringLiteral("Zentrella 3"), 24, 148);
  ezentrella4 = radio(this, QStringLiteral("Zentrella 4"), 24, 172);
  btnOKjq4 = controls::MakeButton(this, QStringLiteral("&OK"), QRect(250, 206, 120, 30),
                                  {.modalResult = platform::mrOk, .flatRound = true});
  btnOKjq4->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(388, 206, 120, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  controls::PlaceOverMainWindow(this);
}

// VOREX2000 is the fall-through and needs no test, as it is also the preselected button. A sibling
// added to the window needs its own test here, or it would be reported as VOREX2000.
std::string TLogbuchFrage2::Programm() const {
  if (eVOREX99->isChecked())
    return "VOREX99";
  if (eZentrella2->isChecked())
    return "ZENTRELLA";
  if (ezentrella3->isChecked())
    return "ZENTRELLA3";
  if (ezentrella4->isChecked())
    return "ZENTRELLA4";
  return "VOREX2000";
}

// ---- TLogbuchauswahl ---------------------------------------------------------------------------

TLogbuchauswahl::TLogbuchauswahl(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("Logbuchauswahl"));
  setWindowTitle(QStringLiteral("Logbuchauswahl"));
  setClientSize(700, 330);
  platform::setHelpContext(this, HilfeLogbuchauswahl);
  controls::MakeLabel(this,
                      QStringLiteral("Im angegebenen Verzeichnis wurden mehrere Logbuchdateien und "
                                     "Datendateien gefunden. "),
                      {12, 10});

  controls::MakeLabel(
      this,
      QStringLiteral("Bitte wählen Sie durch Doppelklick auf den entsprechenden Eintrag das "
                     "Logbuch aus, das eingelesen werden soll."),
      {12, 28});
  // The class neither fills the list nor evaluates it: the caller adds the rows before showing the
  // window and reads the current row afterwards. That row can be missing, since OK does not check
  // for a selection.
  Liste = new QListWidget(this);
  Liste->setGeometry(12, 54, 676, 220);
  Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click ends the window with the same result as OK, so the caller needs no separate
  // case for it.
  QObject::connect(Liste, &QListWidget::itemDoubleClicked, this, [this] { done(platform::mrOk); });
  btnOKjq4 = controls::MakeButton(this, QStringLiteral("&OK"), QRect(300, 286, 120, 30),
                                  {.modalResult = platform::mrOk, .flatRound = true});
  btnOKjq4->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(434, 286, 120, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  btnhilfejq4 = hilfeKnopf(this, QRect(568, 286, 120, 30));
  controls::PlaceOverMainWindow(this);
}

} // namespace quivel::import
