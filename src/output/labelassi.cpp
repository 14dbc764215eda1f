/*
 * Leads the user through making a label in four modal pages, each opened by the page before it.
 * Page 1 adds the label record to QVLABELS, page 2 stores the sheet, card or e-mail kind in it,
 * page 3 the logbook, and page 4 offers the editor. The pages work on one record buffer, seen
 * through lb::AktLabel, so a clear or a read on one page changes what the others see. A result of
 * OK or cancel is handed down through FolgeSeite and closes the pages below; with another result
 * the page below stays open. Page 1 opens and closes the files and remembers what the run created,
 * so that a cancel can delete it again.
 */
#include "output/labelassi.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "import/importquelle.h"
#include "import/readlogbuch.h"
#include "import/siblinglist.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "logbook/logbuchumbau.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungqv4.h"
#include "output/etikettenwin.h"
#include "output/kartenwin.h"
#include "output/labelbaum.h"
#include "output/labelsaetze.h"
#include "output/labelvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <exception>
#include <optional>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The client size shared by the four pages. The button bar takes the lowest 32 pixels, which
// leaves 382 for the content.
constexpr int kAssiClientWidth = 566;
constexpr int kAssiClientHeight = 414;

// Reads the main record of (group, name) by the exact key; false (buffer cleared) when missing.
bool liesLabel(const std::string &gruppe, const std::string &name) {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr)
    return false;
  e.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
  if (rs::IfdErrorClass == 0)
    return true;
  e.F->ClearRecord();
  return false;
}

// One text line of fixed height 16. Because automatic sizing is off, a caller with a longer text
// must resize the label itself. A null name is allowed and gives an empty object name, which page
// 3 uses and then sets its own.
platform::TLabel *textZeile(QWidget *owner, const char *name, const char *caption, int left,
                            int top, int width) {
  auto *l = new platform::TLabel(owner);
  l->setObjectName(QString::fromLatin1(name));
  l->setCaption(FormatText(caption));
  l->setAutoSize(false);
  l->setWordWrap(true);
  l->setGeometry(left, top, width, 16);
  return l;
}

} // namespace

// ---- the pages' common frame ------------------------------------------------------------------

TLabelAssiSeite::TLabelAssiSeite(QWidget *parent, int clientWidth, int clientHeight)
    : TFormatWin(parent), clientWidth_(clientWidth), clientHeight_(clientHeight) {
  setWindowTitle(FormatText("Label - Assistent"));
  setClientSize(clientWidth, clientHeight);
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  // The small dialog face the texts were laid out for.
  QFont klein = font();
  klein.setPixelSize(11);
  setFont(klein);

  // The buttons exist twice at the same places: the jq4 set on a panel and the jq3 set directly on
  // the page. With a width of 566 they start at 133, 241, 349 and 457, and the last ends 8 pixels
  // before the edge.
  const int y = clientHeight - 32;
  panelbuttonsjq4 = new platform::TPanel(this);
  panelbuttonsjq4->setObjectName(QStringLiteral("panelbuttonsjq4"));
  panelbuttonsjq4->setGeometry(0, y, clientWidth, 32);
  panelbuttonsjq4->setParentColor(true);
  buttonPanel_ = panelbuttonsjq4;
  btnzurueckjq4 = MakeBitBtn(panelbuttonsjq4, "btnzurueckjq4", controls::bkCustom, "&Zurück",
                             QRect(clientWidth - 433, 3, 100, 25));
  btnweiterjq4 = MakeBitBtn(panelbuttonsjq4, "btnweiterjq4", controls::bkCustom, "&Weiter",
                            QRect(clientWidth - 325, 3, 100, 25));
  btnweiterjq4->setDefault(true);
  btnendejq4 = MakeBitBtn(panelbuttonsjq4, "btnendejq4", controls::bkOK, "&Ende",
                          QRect(clientWidth - 217, 3, 100, 25));
  btnabbruchjq4 = MakeBitBtn(panelbuttonsjq4, "btnabbruchjq4", controls::bkCancel, "&Abbrechen",
                             QRect(clientWidth - 109, 3, 101, 25));
  btnabbruchjq4->setCancel(true);
  btnzurueckjq3 = MakeSpeedBtn("btnzurueckjq3", "Zurück", QRect(clientWidth - 433, y + 3, 100, 25));
  btnweiterjq3 = MakeSpeedBtn("btnweiterjq3", "Weiter", QRect(clientWidth - 325, y + 3, 100, 25));
  btnendejq3 = MakeSpeedBtn("btnendejq3", "Ende", QRect(clientWidth - 217, y + 3, 100, 25));
  btnabbruchjq3 =
      MakeSpeedBtn("btnabbruchjq3", "Abbrechen", QRect(clientWidth - 109, y + 3, 101, 25));

  // Both sets call the same handlers, so a page overrides one method per action, whichever set is
  // showing.
  connect(btnzurueckjq3, &QPushButton::clicked, this, [this] { btnzurueckjq3Click(); });
  btnzurueckjq4->OnClick = [this] { btnzurueckjq3Click(); };
  connect(btnweiterjq3, &QPushButton::clicked, this, [this] { btnweiterjq3Click(); });
  btnweiterjq4->OnClick = [this] { btnweiterjq3Click(); };
  connect(btnendejq3, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  connect(btnabbruchjq3, &QPushButton::clicked, this, [this] { btnabbruchjq3Click(); });
  btnabbruchjq4->OnClick = [this] { btnabbruchjq3Click(); };
}

// The four pairs let a page enable or disable both forms of a button in one call, so the two sets
// cannot drift apart.
ButtonTwin TLabelAssiSeite::Zurueck() const {
  return {btnzurueckjq3, btnzurueckjq4};
}
ButtonTwin TLabelAssiSeite::Weiter() const {
  return {btnweiterjq3, btnweiterjq4};
}
ButtonTwin TLabelAssiSeite::Ende() const {
  return {btnendejq3, btnendejq4};
}
ButtonTwin TLabelAssiSeite::Abbruch() const {
  return {btnabbruchjq3, btnabbruchjq4};
}

// The pages call this first in FormCreate. It hides the jq3 buttons made by the constructor and
// leaves the panel with the jq4 ones.
void TLabelAssiSeite::SeiteEinrichten() {
  // The main window shows its title "Label-Assistent" above the pages: they always stand below
  // that label, whether it is shown or not.
  controls::PlaceOverMainWindow(this, true);
  setColor(controls::FensterFarbeNeu);
  setWindowTitle(QString());
  for (QWidget *b : {static_cast<QWidget *>(btnzurueckjq3), static_cast<QWidget *>(btnweiterjq3),
                     static_cast<QWidget *>(btnendejq3), static_cast<QWidget *>(btnabbruchjq3)})
    b->hide();
  panelbuttonsjq4->show();
}

// Passes the end of a later page on to this one. If page 3 returns mrCancel, page 2 closes with
// mrCancel, page 1 receives that from ShowModal and closes likewise, and its done then deletes the
// label. With other values, such as the 0 after an exception, nothing happens and this page can be
// used again.
bool TLabelAssiSeite::FolgeSeite(int result) {
  if (result != platform::mrOk && result != platform::mrCancel)
    return false;
  done(result);
  return true;
}

// ---- page 1 -----------------------------------------------------------------------------------

TLabelAssi1::TLabelAssi1(QWidget *parent, uint8_t modus)
    : TLabelAssiSeite(parent, kAssiClientWidth, kAssiClientHeight), modus_(modus) {
  setObjectName(QStringLiteral("LabelAssi1"));

  Labels = MakeLabelBaum(QRect(8, 8, 240, kAssiClientHeight - 48));

  const int x = 258, w = kAssiClientWidth - x - 4;
  Label1 = textZeile(this, "Label1",
                     "1. Um mehr Übersicht über die erstellten Label zu erhalten, können diese in "
                     "Gruppen eingeteilt werden. Geben Sie eine neue Gruppe ein oder wählen Sie "
                     "eine vorhandene aus der Liste.",
                     x, 8, w);
  Label1->resize(w, 80);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MakeLabel("lGruppe", "Gruppe:", x, 96);
  eGruppe = new controls::TqxEdit(this);
  eGruppe->setObjectName(QStringLiteral("eGruppe"));
  eGruppe->setGeometry(x + 60, 92, 100, 21);
  // Ten characters for the group and twenty for the name are the lengths to which
  // btnweiterjq3Click cuts them for the record and its key.
  eGruppe->setMaxLength(10);

  Label7 = textZeile(this, "Label7", "2. Geben Sie jetzt dem Label einen eindeutigen Namen. ", x,
                     140, w);
  Label7->resize(w, 30);
  Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label8 =
      textZeile(this, "Label8", "Innerhalb einer Gruppe darf ein Name nicht mehrfach", x, 170, w);
  Label9 = textZeile(this, "Label9", "vorkommen.", x, 185, w);
  Label8->setWordWrap(false);
  MakeLabel("lName", "Name:", x, 214);
  eName = new controls::TqxEdit(this);
  eName->setObjectName(QStringLiteral("eName"));
  eName->setGeometry(x + 60, 210, 180, 21);
  eName->setMaxLength(20);

  Labels->OnChange = [this](QTreeWidgetItem *node) { LabelsChange(node); };
  // textEdited comes only from typing, not from texts set by code. The methods that fill or clear
  // these fields therefore set the state of "Weiter" themselves.
  for (controls::TqxEdit *e : {eGruppe, eName})
    connect(e, &QLineEdit::textEdited, this, [this] { eGruppeKeyPress(); });
}

TLabelAssi1::~TLabelAssi1() {
  Unhook({eGruppe, eName});
  FormDestroy();
}

// If the files can't be opened, the page comes up with an empty tree, and dateienOffen_ stays
// false so that nothing is closed later.
void TLabelAssi1::FormCreate() {
  SeiteEinrichten();
  Zurueck().setEnabled(false);
  Ende().setEnabled(false);
  if (!lb::OpenAllDateien(false))
    return;
  dateienOffen_ = true;
  // The logbook of the label current at the start is copied now, because btnweiterjq3Click clears
  // the buffer it stands in.
  if (lb::AktLabel != nullptr)
    logbuch_ = lb::AktLabel->Logbuch;
  FillLabelBaum(Labels, bereit_, false);
  gruppe_.clear();
  name_.clear();
  btnNeuClick();
}

// Closes the files only if this page opened them, and only once: the flag is dropped first, so a
// second call does nothing.
void TLabelAssi1::FormDestroy() {
  if (!dateienOffen_)
    return;
  dateienOffen_ = false;
  lb::CloseAllDateien();
}

void TLabelAssi1::btnNeuClick() {
  eGruppe->clear();
  eName->clear();
  Weiter().setEnabled(false);
  eGruppe->setFocus();
}

// A click on a label or on its group takes over the group alone. The name is emptied, since the
// new label needs one of its own, and "Weiter" stays off until it is typed. Changes reported
// before the tree is ready are ignored.
void TLabelAssi1::LabelsChange(QTreeWidgetItem *node) {
  if (!bereit_ || node == nullptr)
    return;
  Weiter().setEnabled(false);
  const QTreeWidgetItem *gruppe = IstGruppenKnoten(node) ? node : node->parent();
  eGruppe->SetTextValue(LabelBaumText(gruppe));
  eName->clear();
}

void TLabelAssi1::eGruppeKeyPress() {
  Weiter().setEnabled(!eGruppe->text().isEmpty() && !eName->text().isEmpty());
}

// Adds the label record and then opens page 2, except when the editor's design is saved under a
// new name, which ends here. It can run more than once in a run, when the user comes back from
// page 2.
void TLabelAssi1::btnweiterjq3Click() {
  const std::string gruppe = eGruppe->TextValue(), name = eName->TextValue();
  if (gruppe.empty() || name.empty())
    return;
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (e.F == nullptr || lb::AktLabel == nullptr)
    return;
  lb::TLabelRec &r = *lb::AktLabel;
  // Saving the editor's design keeps its outputs.
  std::string karte, blatt;
  uint8_t email = 0;
  // The outputs are copied into locals because r is the file's buffer itself: the ClearRecord
  // calls below would wipe them.
  if (modus_ == assiSpeichernUnter) {
    karte = r.Kartenformat.str();
    blatt = r.Etikettenformat.str();
    email = r.EMailArt;
  }
  // A second pass after "Zurück" replaces the label the earlier pass added: only the newest is
  // the run's, and a cancel could not take the older one away.
  if (!gruppe_.empty() || !name_.empty())
    LabelDesLaufsLoeschen();
  // A new label record of group and name, with the newer alignment method.
  e.F->ClearRecord();
  r.Gruppe = gruppe.substr(0, 10);
  r.Name = name.substr(0, 20);
  r.NichtKompatibel = 255; // the newer alignment method
  if (modus_ == assiSpeichernUnter) {
    r.Kartenformat = karte;
    r.Etikettenformat = blatt;
    r.EMailArt = email;
  }
  // The new record is stored with its fixed part only.
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  e.F->AddRecord();
  // A label of that name, or a failed store, is said; the name can be changed.
  if (rs::IfdErrorClass != 0) {
    // Reading the key again tells the two causes of a failed add apart: if a label is found, the
    // name was taken, else the store failed. The texts must be cut exactly as for the record, or a
    // group typed with 12 characters would not be found under its 10.
    if (liesLabel(gruppe.substr(0, 10), name.substr(0, 20)))
      controls::ShowFehler("Label bereits vorhanden!");
    else
      controls::ShowFehler("Fehler beim Speichern des Labels!");
    eName->setFocus();
    return;
  }
  // Saving the editor's design ends here; a new label goes on to the formats.
  if (modus_ == assiSpeichernUnter) {
    done(platform::mrOk);
    return;
  }
  // Noted only after the record was added, so LabelDesLaufsLoeschen can't delete a label that
  // existed before under the same name. The values come from the record, in the form in which they
  // were stored.
  gruppe_ = r.Gruppe.str();
  name_ = r.Name.str();
  FillLabelBaum(Labels, bereit_, false);
  SelectLabelNode(TrimBlanks(gruppe_), TrimBlanks(name_), Labels);
  int result = 0;
  try {
    // Page 2 lives only as long as this call. It gets a reference to this page to ask for the
    // label's key and to report e-mail texts, so this page must outlive it.
    TLabelAssi2 seite2(nullptr, *this, modus_ == assiNeuAusEditor);
    seite2.FormCreate();
    result = seite2.ShowModal();
  } catch (const std::exception &) {
    result = 0;
  }
  FolgeSeite(result);
}

// Deletes what this run has created: the label's records and its e-mail texts. Empty names mean
// that nothing is noted, and since they are emptied at the end, calling it again is harmless.
void TLabelAssi1::LabelDesLaufsLoeschen() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if ((gruppe_.empty() && name_.empty()) || e.F == nullptr)
    return;
  // The editor of page 4 may have written continuation records after the main record.
  DeleteLabelSaetze(e, gruppe_, name_);
  e.F->ClearRecord();
  // The run's e-mail texts go with it, unless another label names one meanwhile.
  for (const int32_t nummer : texte_)
    LoescheLabelNotiz(nummer);
  // Emptied with the names, so that a second pass does not try to delete the same texts again.
  texte_.clear();
  gruppe_.clear();
  name_.clear();
}

// done leads to FormClose, which calls the deletion once more; it then finds no names and returns.
void TLabelAssi1::btnabbruchjq3Click() {
  LabelDesLaufsLoeschen();
  done(platform::mrCancel);
}

// Covers a cancel that comes from a later page through FolgeSeite and not from this page's own
// button. Other results keep the label.
void TLabelAssi1::FormClose(int result) {
  if (result != platform::mrCancel)
    return;
  LabelDesLaufsLoeschen();
  if (lb::Dateien.QVLABELS.F != nullptr)
    lb::Dateien.QVLABELS.F->ClearRecord();
}

// The tidying comes before the base class ends the dialog, while the files are still open; they
// are closed only in the destructor.
void TLabelAssi1::done(int result) {
  FormClose(result);
  TLabelAssiSeite::done(result);
}

// ---- page 2 -----------------------------------------------------------------------------------

TLabelAssi2::TLabelAssi2(QWidget *parent, TLabelAssi1 &seite1, bool ausEditor)
    : TLabelAssiSeite(parent, kAssiClientWidth, kAssiClientHeight), seite1_(seite1),
      ausEditor_(ausEditor) {
  setObjectName(QStringLiteral("LabelAssi2"));
  const int w = kAssiClientWidth - 16;
  textZeile(this, "Label1", "3. Wie soll das Label ausgegeben werden?", 8, 8, w);
  btnRadioEtikette = new QRadioButton(FormatText("Etikettenblatt"), this);
  btnRadioEtikette->setObjectName(QStringLiteral("btnRadioEtikette"));
  btnRadioEtikette->setGeometry(24, 32, 140, 20);
  btnRadioKarte = new QRadioButton(FormatText("Karte"), this);
  btnRadioKarte->setObjectName(QStringLiteral("btnRadioKarte"));
  btnRadioKarte->setGeometry(24, 54, 140, 20);
  btnRadioEMail = new QRadioButton(FormatText("EMail"), this);
  btnRadioEMail->setObjectName(QStringLiteral("btnRadioEMail"));
  btnRadioEMail->setGeometry(24, 76, 140, 20);

  lwahletikkarte =
      textZeile(this, "lwahletikkarte",
                "4. Ordnen Sie dem Label jetzt das Etikettenblatt oder die Karte zu.", 8, 108, w);
  lwahlemail = textZeile(this, "lwahlemail", "4. Was soll die EMail enthalten?", 8, 108, w);
  btnZuordnen = new QPushButton(FormatText("Etikette/Karte zuordnen ..."), this);
  btnZuordnen->setObjectName(QStringLiteral("btnZuordnen"));
  btnZuordnen->setGeometry(24, 132, 200, 25);
  // The two captions lie on the same spot, so only one of them may be visible at a time. They are
  // also the store for the choice: btnweiterjq3Click writes their text into the record.
  lEtikette = textZeile(this, "lEtikette", "", 24, 166, 260);
  lKarte = textZeile(this, "lKarte", "", 24, 166, 260);

  // The picture of the sheet is asked for through the callback, so BlattBoxBild is called for it
  // with the format chosen at that time.
  const FormatSchemata schemata = MakeFormatSchemata(
      QRect(300, 132, 130, 180), QRect(10, 9, 110, 156), [this] { return BlattBoxBild(); });
  BlattUntergrund = schemata.BlattUntergrund;
  Blatt = schemata.Blatt;
  BlattBox = schemata.BlattBox;
  Karteuntergrund = schemata.Karteuntergrund;
  Karte = schemata.Karte;

  panelemail = new platform::TPanel(this);
  panelemail->setObjectName(QStringLiteral("panelemail"));
  panelemail->setParentColor(true);
  panelemail->setGeometry(8, 132, kAssiClientWidth - 12, 90);
  // These three have the panel as parent and so form a group of their own in Qt: choosing one does
  // not clear the output kind chosen above.
  remailtext = new QRadioButton(FormatText("nur Text "), panelemail);
  remailtext->setObjectName(QStringLiteral("remailtext"));
  remailtext->setGeometry(8, 4, 300, 20);
  remaileinbild = new QRadioButton(FormatText("ein Bild"), panelemail);
  remaileinbild->setObjectName(QStringLiteral("remaileinbild"));
  remaileinbild->setGeometry(8, 26, 300, 20);
  remaileinbild->setChecked(true);
  remailzweibilder = new QRadioButton(
      FormatText("zwei Bilder (für getrennte Darstellung von Vor- und Rückseite entsprechend "
                 "einer QSL-Karte)"),
      panelemail);
  remailzweibilder->setObjectName(QStringLiteral("remailzweibilder"));
  remailzweibilder->setGeometry(8, 48, kAssiClientWidth - 20, 20);

  connect(btnRadioEtikette, &QRadioButton::clicked, this, [this] { btnRadioEtiketteClick(); });
  connect(btnRadioKarte, &QRadioButton::clicked, this, [this] { btnRadioKarteClick(); });
  connect(btnRadioEMail, &QRadioButton::clicked, this, [this] { btnRadioEMailClick(); });
  connect(btnZuordnen, &QPushButton::clicked, this, [this] { btnZuordnenClick(); });
}

// Starts with the sheet as output. setChecked does not emit clicked, so btnRadioEtiketteClick does
// not run and the visible parts are set here one by one.
void TLabelAssi2::FormCreate() {
  SeiteEinrichten();
  Ende().setEnabled(false);
  btnZuordnen->setEnabled(true);
  btnRadioEtikette->setChecked(true);
  etikettenformat_.clear();
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  lKarte->hide();
  Blatt->hide();
  Karte->hide();
  lEtikette->show();
  Karteuntergrund->hide();
  lwahletikkarte->show();
  btnZuordnen->show();
  BlattUntergrund->show();
  lwahlemail->hide();
  panelemail->hide();
  btnRadioEMail->setEnabled(true);
  // Stays off until a sheet or card is assigned or the e-mail is chosen.
  Weiter().setEnabled(false);
}

// Switches between the sheet parts and the card parts, which share their place on the page.
// Emptying the captions drops the earlier choice, so a sheet and a card are never stored together.
void TLabelAssi2::FormatTeileZeigen(bool etikette) {
  etikettenformat_.clear();
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  lEtikette->setVisible(etikette);
  Blatt->setVisible(etikette);
  BlattUntergrund->setVisible(etikette);
  lKarte->setVisible(!etikette);
  Karte->setVisible(!etikette);
  Karteuntergrund->setVisible(!etikette);
  lwahletikkarte->show();
  btnZuordnen->show();
  lwahlemail->hide();
  panelemail->hide();
}

void TLabelAssi2::btnRadioEtiketteClick() {
  FormatTeileZeigen(true);
}

void TLabelAssi2::btnRadioKarteClick() {
  FormatTeileZeigen(false);
}

void TLabelAssi2::btnRadioEMailClick() {
  // An e-mail goes out one QSO at a time: a sheet or card chosen before is not stored beside the
  // e-mail kind ("Weiter" takes the format texts). Back on a format kind it can be chosen again.
  etikettenformat_.clear();
  lEtikette->setCaption(QString());
  lKarte->setCaption(QString());
  btnZuordnen->setEnabled(true);
  for (QWidget *w :
       {static_cast<QWidget *>(lEtikette), static_cast<QWidget *>(lKarte),
        static_cast<QWidget *>(BlattUntergrund), static_cast<QWidget *>(Karteuntergrund),
        static_cast<QWidget *>(btnZuordnen), static_cast<QWidget *>(lwahletikkarte)})
    w->hide();
  lwahlemail->show();
  panelemail->show();
  // An e-mail needs no format, and one of its three kinds is already checked by the constructor,
  // so the page is complete at once.
  Weiter().setEnabled(true);
}

// The buttons are disabled while the choosing window is open, on the page and on its button panel
// separately. If nothing is taken there, the captions and the preview keep their state.
void TLabelAssi2::btnZuordnenClick() {
  controls::DisableButtons(this);
  controls::DisableButtons(panelbuttonsjq4);
  std::string name;
  if (btnRadioEtikette->isChecked()) {
    if (ChooseEtikettenformat(false, name, 255)) {
      etikettenformat_ = name;
      lEtikette->setCaption(platform::toQString(name));
      lEtikette->show();
      Blatt->show();
      // The sizes are fitted before the repaint, because BlattBoxBild draws for the size the box
      // has at that time.
      SizeEtikettenblattBox(etikettenformat_, BlattBox, Blatt, BlattUntergrund);
      BlattBox->update();
      Weiter().setEnabled(true);
      btnZuordnen->setEnabled(false);
    }
  } else if (btnRadioKarte->isChecked()) {
    if (ChooseKartenformat(false, name, 255)) {
      lKarte->setCaption(platform::toQString(name));
      lKarte->show();
      Karte->show();
      SizeKartenBox(name, Karte, Karteuntergrund);
      Weiter().setEnabled(true);
      btnZuordnen->setEnabled(false);
    }
  }
  controls::EnableButtons(this);
  controls::EnableButtons(panelbuttonsjq4);
}

QImage TLabelAssi2::BlattBoxBild() const {
  return PaintEtikettenblattBox(etikettenformat_, BlattBox->size(), BlattRahmenFarbe);
}

// Completes the record page 1 added. It is read again by its key, since the buffer may have been
// changed in between; if it is missing, the page stays open with a message.
void TLabelAssi2::btnweiterjq3Click() {
  // The label of this run, read again.
  if (!liesLabel(seite1_.RunGruppe(), seite1_.RunName())) {
    controls::ShowFehler("Fehler beim Laden des Labels!");
    return;
  }
  lb::TLabelRec &r = *lb::AktLabel;
  // The formats and the e-mail kind chosen on this page.
  r.Etikettenformat = platform::fromQString(lEtikette->Caption()).substr(0, 30);
  r.Kartenformat = platform::fromQString(lKarte->Caption()).substr(0, 30);
  // Set first, so that a label changed from e-mail to sheet or card on a later pass loses its
  // e-mail kind.
  r.EMailArt = lb::emKeine;
  if (btnRadioEMail->isChecked())
    r.EMailArt = remailtext->isChecked()      ? lb::emNurText
                 : remaileinbild->isChecked() ? lb::emEinBild
                                              : lb::emZweiBilder;
  // Stored before the text is made, so that a failure here leaves no text record behind from this
  // pass.
  if (!lb::StoreAktLabel()) {
    controls::ShowFehler("Fehler beim Speichern des Labels!");
    return;
  }
  // Every pass makes a text record of its own; the label points to the newest.
  if (r.EMailArt != lb::emKeine) {
    // A number above 0 means that the text was made. It is reported to page 1 before the label is
    // stored again, so a cancel finds it even if that second store fails. Without a number the
    // label goes on without a new text.
    if (const int32_t nummer = CreateEMailText(r.EMailArt); nummer > 0) {
      seite1_.TextAngelegt(nummer);
      r.TextNr = nummer;
      lb::StoreAktLabel();
    }
  }
  // Called from the editor, the assistant ends here; else the logbook page follows.
  if (ausEditor_) {
    // Page 1 receives the mrOk and closes with it too, so the whole assistant ends.
    done(platform::mrOk);
    return;
  }
  FolgeSeite(ShowLabelAssi3(nullptr, true, seite1_.VorherigesLogbuch()));
}

// ---- page 3 -----------------------------------------------------------------------------------

TLabelAssi3::TLabelAssi3(QWidget *parent, bool imAblauf, const lb::TLogbuchDefRec &def)
    : TLabelAssiSeite(parent, kAssiClientWidth, kAssiClientHeight), logbuch_(def),
      standalone_(!imAblauf) {
  setObjectName(QStringLiteral("LabelAssi3"));
  const int w = kAssiClientWidth - 16;
  textZeile(this, "Label1",
            "5. Ordnen Sie dem Label jetzt das Logbuch zu, aus dem die QSOs gedruckt werden "
            "sollen. Sie können diesen Schritt auch überspringen.",
            8, 8, w)
      ->resize(w, 34);
  lAktiv1 = textZeile(this, "lAktiv1", "Das aktive Logbuch ist:", 24, 50, 200);
  lAktiv2 = textZeile(this, "lAktiv2", "", 24, 68, w - 130);
  lAktiv3 = textZeile(this, "lAktiv3", "Soll dieses Logbuch zugeordnet werden?", 24, 86, 300);
  btnAktiv = new QPushButton(FormatText("übernehmen"), this);
  btnAktiv->setObjectName(QStringLiteral("btnAktiv"));
  btnAktiv->setGeometry(kAssiClientWidth - 108, 64, 100, 25);

  // One row for each button with two lines of text. The pointer to the member lets the loop below
  // create the button and store it in its own field.
  struct Knopf {
    QPushButton **button;
    const char *name, *glyph, *zeile1, *zeile2;
  };
  const Knopf knoepfe[] = {
      {&SpeedButton1, "SpeedButton1", "QXBBGEINLESEN", "Name und Verzeichnis der ",
       "Logbuchdatei sind bekannt"},
      {&SpeedButton2, "SpeedButton2", "QXBBGSUCHE", "Name der Logbuchdatei ist nicht",
       "bekannt, aber das Verzeichnis"},
      {&SpeedButton3, "SpeedButton3", "QXBBGSUCHE", "Name des Logbuchprogrammes",
       "ist bekannt, aber nicht der Ort"},
      {&btnQVDats, "btnQVDats", "QXBBGNEU", "Quivel- Datendatei", "erstellen oder auswählen"},
  };
  // The rows are 48 pixels apart, at 116, 164, 212 and 260. After the loop y is 308, the place of
  // btnjq4.
  int y = 116;
  for (const Knopf &k : knoepfe) {
    QPushButton *b = MakeBildKnopf(this, k.name, k.glyph, QRect(24, y, 41, 41));
    *k.button = b;
    for (auto [text, dy] : {std::pair{k.zeile1, 4}, std::pair{k.zeile2, 20}}) {
      platform::TLabel *l = textZeile(this, nullptr, text, 74, y + dy, 260);
      l->setObjectName(QString::fromLatin1(k.name) + QStringLiteral("Text"));
      // A click on the text works like one on the button. The button pointer is captured by value,
      // as b changes with each turn of the loop.
      l->OnClick = [b] { b->click(); };
    }
    y += 48;
  }
  btnjq4 = MakeBildKnopf(this, "btnjq4", "QXBBGAUSWAHLBLAU", QRect(24, y, 41, 41));
  // The button and its text start hidden; FormCreate shows them.
  btnjq4->hide();
  ljq4 = textZeile(this, "ljq4", "Zentrella 4 - Logbuch auswählen", 74, y + 12, 260);
  ljq4->hide();
  ljq4->OnClick = [this] { btnjq4->click(); };

  LAssi3FortschrittLabel = new QLabel(this);
  LAssi3FortschrittLabel->setObjectName(QStringLiteral("LAssi3FortschrittLabel"));
  LAssi3FortschrittLabel->setGeometry(340, 300, w - 332, 16);
  Lassi3Fortschritt = new QProgressBar(this);
  Lassi3Fortschritt->setObjectName(QStringLiteral("Lassi3Fortschritt"));
  Lassi3Fortschritt->setRange(0, 100);
  Lassi3Fortschritt->setValue(0);
  Lassi3Fortschritt->setTextVisible(false);
  Lassi3Fortschritt->setGeometry(340, 320, w - 332, 16);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(btnQVDats, &QPushButton::clicked, this, [this] { btnQVDatsClick(); });
  connect(btnAktiv, &QPushButton::clicked, this, [this] { btnAktivClick(); });
  connect(btnjq4, &QPushButton::clicked, this, [this] { btnjq4Click(); });
}

// The import code reaches the progress widgets through shared pointers to them, which must not
// outlive the page. They are reset only if they still point to this page's bar, so that a
// registration made by another page is kept.
TLabelAssi3::~TLabelAssi3() {
  import::LabelAssiParts &parts = import::labelAssiParts();
  if (parts.Lassi3Fortschritt == Lassi3Fortschritt)
    parts.reset();
}

// Without a logbook file in the definition handed over there is nothing to offer, so the block on
// the active logbook goes, and its button is disabled as well as hidden.
void TLabelAssi3::FormCreate() {
  SeiteEinrichten();
  Ende().setEnabled(false);
  btnjq4->show();
  ljq4->show();
  if (!logbuch_.Datei.str().empty()) {
    lAktiv2->setCaption(platform::toQString(logbuch_.Datei.str()));
  } else {
    lAktiv1->hide();
    lAktiv2->hide();
    lAktiv3->hide();
    btnAktiv->hide();
    btnAktiv->setEnabled(false);
  }
  // The progress shows on this page only while it runs alone; in the sequence the main window
  // shows it.
  LAssi3FortschrittLabel->setVisible(standalone_);
  Lassi3Fortschritt->setVisible(standalone_);
  if (standalone_) {
    // The older look's "Zurück" and "Weiter" go; the newer look's "Zurück" stays and ends the
    // page as not finished.
    btnzurueckjq3->setEnabled(false);
    btnweiterjq3->setEnabled(false);
    import::LabelAssiParts &parts = import::labelAssiParts();
    // Registers this page's bar and label as the place for the progress; the destructor takes them
    // back.
    parts.Lassi3Fortschritt = Lassi3Fortschritt;
    parts.LAssi3FortschrittLabel = LAssi3FortschrittLabel;
  }
}

// The page goes on only when the read reports success; otherwise it stays open for another choice.
// The page makes no use of gewaehlt.
void TLabelAssi3::LogbuchLesen(int mode) {
  bool gewaehlt = false;
  if (import::ReadLogbuch(mode, standalone_, gewaehlt))
    btnweiterjq3Click();
}

void TLabelAssi3::btnAktivClick() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (lb::AktLabel == nullptr || e.F == nullptr)
    return;
  // Written into the shared buffer first; StoreAktLabel then puts it into the file.
  lb::AktLabel->Logbuch = logbuch_;
  // Stored over the label's own record only: a label that cannot be stored takes nothing over.
  if (!lb::StoreAktLabel())
    return;
  // Rows of its table another label on it read since, or was numbered after, whose fields are
  // this label's columns (widened, numbered otherwise, with fields appended): the label is
  // brought to them, its masks following, and keeps them and its chosen QSOs without a read, as
  // at a choice in the label list.
  BringeLabelZuDenZeilen();
  // Taken without a reading: when the shared files hold another logbook's QSOs they go, and a
  // logbook read into rows is read into them anew; its read replaces them under its guard and
  // says what it dropped once it stands, so that a read that fails or cannot start (a full disk)
  // leaves them as they were. Other logbooks empty them under the same guard.
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  // Both conditions are needed: the logbook must be of the kind read into rows, and its file name
  // must not be blank. Otherwise there is nothing to read anew and the other branch takes the rows
  // over.
  if (lb::LiestInZeilen(def) && !rs::TrimStr(def.Datei.view()).empty()) {
    // Rows that already belong to this logbook are left alone, which spares a read. The result of
    // the read is not asked for: the logbook is already stored with the label, so the page goes on
    // either way.
    if (lb::FremdeZeilen(true).fremd) {
      bool gewaehlt = false;
      import::ReadLogbuch(14, standalone_, gewaehlt);
    }
  } else {
    lb::UebernimmZeilenGeschuetzt();
  }
  btnweiterjq3Click();
}

void TLabelAssi3::btnjq4Click() {
  if (import::LabelAssi3Jq4Click())
    btnweiterjq3Click();
}

// Also called by the handlers above once a logbook is taken, so the user need not press "Weiter"
// as well. Alone the page ends with mrOk, in the assistant page 4 follows.
void TLabelAssi3::btnweiterjq3Click() {
  if (standalone_) {
    done(platform::mrOk);
    return;
  }
  int result = 0;
  try {
    TLabelAssi4 seite4(nullptr);
    seite4.FormCreate();
    result = seite4.ShowModal();
  } catch (const std::exception &) {
    // A page that could not be created or run counts as 0, which FolgeSeite ignores, so page 3
    // stays open.
    result = 0;
  }
  FolgeSeite(result);
}

// Builds the page, runs it and destroys it within the call. The caller gets only the result code,
// as the chosen logbook is already in the label record; 0 also stands for an exception.
int ShowLabelAssi3(QWidget *owner, bool imAblauf, const lb::TLogbuchDefRec &def) {
  try {
    TLabelAssi3 seite3(owner, imAblauf, def);
    seite3.FormCreate();
    return seite3.ShowModal();
  } catch (const std::exception &) {
    return 0;
  }
}

// ---- page 4 -----------------------------------------------------------------------------------

TLabelAssi4::TLabelAssi4(QWidget *parent)
    : TLabelAssiSeite(parent, kAssiClientWidth, kAssiClientHeight) {
  setObjectName(QStringLiteral("LabelAssi4"));
  const int w = kAssiClientWidth - 16;
  Label1 = textZeile(this, "Label1", "Das Label ist jetzt erstellt. ", 8, 8, w);
  Label2 = textZeile(this, "Label2",
                     "Sie können es jetzt im Maskeneditor gestalten oder den Assistenten mit "
                     "\"Ende\" beenden",
                     8, 28, w);
  Label3 =
      textZeile(this, "Label3", "und das Label später über die Label-Liste bearbeiten.", 8, 44, w);
  Panel1 = new platform::TPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setParentColor(true);
  Panel1->setGeometry(24, 80, 300, 49);
  SpeedButton1 = MakeBildKnopf(Panel1, "SpeedButton1", "QXBBGAENDERN", QRect(4, 4, 41, 41));
  Label4 = textZeile(Panel1, "Label4", "ein vorhandenes Etikett/Karte", 54, 8, 240);
  Label5 = textZeile(Panel1, "Label5", "bearbeiten", 54, 24, 240);
  // The panel and both texts call the same handler as the button, so the whole area can be
  // clicked.
  Panel1->OnClick = [this] { SpeedButton1Click(); };
  Label4->OnClick = [this] { SpeedButton1Click(); };
  Label5->OnClick = [this] { SpeedButton1Click(); };
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

// This is the last page, so "Weiter" is off. "Ende", which the other three pages disable, stays
// available.
void TLabelAssi4::FormCreate() {
  SeiteEinrichten();
  Weiter().setEnabled(false);
}

void TLabelAssi4::SpeedButton1Click() {
  // A label sent as text only has no picture to design, so the print setup opens in place of the
  // mask editor.
  if (lb::AktLabel != nullptr && lb::AktLabel->EMailArt == lb::emNurText) {
    ShowDruckeinrichtung(controls::mainWindowParts().mainWindow);
    return;
  }
  // The main window is the owner here, not this page, which is why the page has to bring itself to
  // the front again afterwards.
  editor::RunMaskenEditor(controls::mainWindowParts().mainWindow,
                          editor::EditorAufruf::LabelAssistent);
  // The editor belongs to the main window: when it closes, the window system brings back
  // whichever window it likes (the assistant's first page). This page is the active one.
  raise();
  activateWindow();
}

// ---- the run ----------------------------------------------------------------------------------

int RunLabelAssistent(QWidget *owner, uint8_t modus) {
  try {
    TLabelAssi1 seite1(owner, modus);
    seite1.FormCreate();
    return seite1.ShowModal();
  } catch (const std::exception &) {
    return 0;
  }
}

} // namespace quivel::output
