/*
 * Runs the print options dialog: it fills the controls from the run's values, the current label,
 * the settings record and the printer, and writes them back on OK. The constructor builds the
 * pages and then calls FormCreate, which loads the values; whether AktLabel is an e-mail label
 * decides which controls show. A printer picked in the printer dialog takes effect at once, waits
 * in geraet_ for OK to reach the label, and is taken back through vorher_ when the dialog ends
 * otherwise. The code also supplies the e-mail placeholders and sets the printer up for a label.
 */
#include "output/druckeinrichtungqv4.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/emailqsl.h"
#include "output/printsettings.h"
#include "platform/dienst.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "shapes/printoffset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidgetAction>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;
using controls::TqxEdit;

namespace {

// The property of a placeholder menu item that says what it inserts (PlatzhalterArt).
constexpr const char *PlatzhalterArtEigenschaft = "platzhalterArt";

QString t(const char *utf8) {
  return QString::fromUtf8(utf8);
}

int32_t wert(TqxEdit *e) {
  int32_t v = 0;
  e->GetValue(v);
  return v;
}

double mmWert(TqxEdit *e) {
  double v = 0;
  e->GetValue(v);
  return v;
}

// Picks the colour from the enabled state, so it has to be called after setEnabled.
void faerben(QWidget *w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base,
               platform::toQColor(w->isEnabled() ? platform::clWindow : platform::clBtnFace));
  w->setPalette(pal);
}

// Expects button ids that run from 0 without gaps. A stored 7 in a group of three checks button 2.
void waehlen(QButtonGroup *group, int index) {
  if (QAbstractButton *b = group->button(std::clamp(index, 0, int(group->buttons().size()) - 1)))
    b->setChecked(true);
}

// checkedId is -1 when no button is checked; that is stored as 0.
uint8_t gewaehlt(const QButtonGroup *group) {
  return static_cast<uint8_t>(std::max(group->checkedId(), 0));
}

// The settings record (its own call and the mask editor's colour); false when it cannot be read.
bool liesSetup(lb::TSetupRec &setup) {
  // The record is copied out before the file closes. When it returns false, `setup` is as the
  // caller left it, so callers must look at the result before using a field.
  if (!lb::OpenKEVASETP())
    return false;
  lb::DateiEintrag &e = lb::Dateien.KEVASETP;
  e.F->FirstRecord(1);
  const bool ok = rs::IfdErrorClass == 0;
  if (ok)
    std::memcpy(static_cast<void *>(&setup), e.Buf, sizeof setup);
  lb::CloseKEVASETP();
  return ok;
}

// Reads the record before changing its one field, so that the other settings go back as they were
// stored. Nothing is written when the record cannot be read.
void speichereMeHGFarbe(platform::TColor colour) {
  if (!lb::OpenKEVASETP())
    return;
  lb::DateiEintrag &e = lb::Dateien.KEVASETP;
  e.F->FirstRecord(1);
  if (rs::IfdErrorClass == 0) {
    e.rec<lb::TSetupRec>()->MeHGFarbe = static_cast<int32_t>(colour);
    e.F->PutRecord();
  }
  lb::CloseKEVASETP();
}

} // namespace

void Druckeinrichtungqv4Hooks::reset() {
  standardText = GetEMailStandardText;
  tabellenText = GetEMailTabellenText;
  // The address file is made when missing and opened in the desktop's editor.
  adressDateiEditieren = [] {
    const std::string datei = EMailAdressDatei();
    CreateEMailAdressDatei(datei);
    OpenInternetAdresse(datei);
  };
  // Does nothing until an editor installs its own function, so OK can call it in any case.
  maskeneditorFarbe = [](platform::TColor) {};
}

// Built on the first call with reset already run, so no caller meets the hooks without their
// defaults.
Druckeinrichtungqv4Hooks &druckeinrichtungqv4Hooks() {
  static Druckeinrichtungqv4Hooks h = [] {
    Druckeinrichtungqv4Hooks x;
    x.reset();
    return x;
  }();
  return h;
}

QUIVEL_HOOK_STRUCT("output", Druckeinrichtungqv4Hooks, druckeinrichtungqv4Hooks, standardText,
                   tabellenText, adressDateiEditieren, maskeneditorFarbe);

std::vector<EMailFeldEintrag> EMailFelder() {
  std::vector<EMailFeldEintrag> felder;
  const lb::TLogbuchDefRec *logbuch = lb::AktLogbuch();
  const bool art9 = logbuch != nullptr && logbuch->Art == lb::laZentrellaLogbuch;
  // For a laZentrellaLogbuch logbook only fields 29, 38 and 51 to 56 pass, at most eight entries;
  // otherwise the fields 1 to 52 do.
  const int letztes = art9 ? 100 : 52;
  for (int n = 1; n <= letztes; ++n) {
    if (art9 && n != 29 && n != 38 && (n < 51 || n > 56))
      continue;
    const std::string name = rs::TrimStr(lb::GetFeldName(0, n, false, false, false, false, false));
    if (name.empty())
      continue;
    // The last value marks the field as a table column, which fillEMail turns into
    // PlatzhalterArt::Spalte.
    felder.push_back({n, name, !art9});
  }
  return felder;
}

QString PlatzhalterEinfuegen(const QString &text, int &cursor, int tag, const QString &caption,
                             PlatzhalterArt art) {
  // A cursor outside the text is pulled to its nearest end: 9 in "Hallo" becomes 5.
  cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
  QString eingefuegt;
  if (art == PlatzhalterArt::Marke) {
    eingefuegt = (tag == TagTabelleStart ? QStringLiteral("<TABELLE_START>")
                                         : QStringLiteral("<TABELLE_ENDE>")) +
                 QLatin1Char('\n');
  } else {
    // A caption with a parenthesis or a quote would end the placeholder before its number.
    const QString beschriftung =
        platform::toQString(EMailBeschriftung(platform::fromQString(caption)));
    // A plain field with caption "Ort" and tag 3 becomes <"Ort(3)"> with a space on either side. A
    // column has EMailSpaltenZeichen before the number, which tells the two kinds apart in the
    // text.
    const QString nummer =
        (art == PlatzhalterArt::Spalte ? QString::fromLatin1(EMailSpaltenZeichen) : QString()) +
        QString::number(tag);
    eingefuegt =
        QStringLiteral(" <\"") + beschriftung + QLatin1Char('(') + nummer + QStringLiteral(")\"> ");
  }
  const QString ergebnis = text.left(cursor) + eingefuegt + text.mid(cursor);
  // The cursor ends behind the insertion, so a second one follows the first. The start marker has
  // 15 characters and a line break, so cursor 5 moves to 21.
  cursor += static_cast<int>(eingefuegt.size());
  return ergebnis;
}

// ---- the form ----

TDruckeinrichtungqv4::TDruckeinrichtungqv4(QWidget *parent) : TSeitenMenueForm(parent) {
  setObjectName(QStringLiteral("Druckeinrichtungqv4"));
  setWindowTitle(t("Label-Druckoptionen"));
  setClientSize(770, 560);
  platform::setHelpContext(this, HilfeDruckeinrichtungqv4);

  // The side menu: one panel per page, tagged like its page; the test and the alignment
  // choice are reached from the calibration only.
  panelmenue = MakeSeitenMenue(
      "panelmenue", 560,
      {{panelmenueallgemein, "panelmenueallgemein", "    allgemein", 1001},
       {panelmenuenotizen, "panelmenuenotizen", "    Notizen & Farbe", 1002},
       {panelmenuekalibrierung, "panelmenuekalibrierung", "    Kalibrierung", 1003}},
      true, lEinstellungen);
  pages = MakeSeiten("pages", QRect(180, 8, 582, 500));
  taballgemein = AddSeite("taballgemein", t("allgemein"), 1001);
  tabnotizen = AddSeite("tabnotizen", t("Farben, politisch"), 1002);
  tabkalibrierung = AddSeite("tabkalibrierung", t("Farben, DL"), 1003);
  tabtest = AddSeite("tabtest", t("test"), 0);
  tabausrichtung = AddSeite("tabausrichtung", t("Ausrichtung"), 0);
  connect(pages, &QTabWidget::currentChanged, this,
          [this] { controls::StyleTabSheet(this, pages->currentWidget()); });

  buildSeiteAllgemein();
  buildSeiteNotizen();
  buildSeiteKalibrierung();
  buildSeiteTest();
  buildSeiteAusrichtung();
  MakeFensterKnoepfe(QPoint(474, 520), t("Beenden"), false);
  NachInhaltAusdehnen();

  // Has to come last, since it fills controls that the page builders above create.
  FormCreate();
}

// True implies that AktLabel is set. False can also mean that there is no label, which is why
// callers that read the label test the pointer themselves.
bool TDruckeinrichtungqv4::email() const {
  return lb::AktLabel != nullptr && lb::AktLabel->EMailArt != lb::emKeine;
}

// Turns the current printer as well as the caption, so both agree. FormCreate uses it too: merely
// opening the dialog for a print label sets the printer to that label's orientation.
void TDruckeinrichtungqv4::zeigeOrientierung(platform::TPrinterOrientation o) {
  platform::Printer().setOrientation(o);
  lOrient->setCaption(t(o == platform::poLandscape ? "Querformat" : "Hochformat"));
}

// Values other than 1 and 2 mean left or top, as in AusrichtungZerlegen. It also works while the
// buttons are disabled, which e90gradClick relies on.
void TDruckeinrichtungqv4::ausrichtungSetzen(int horizontal, int vertikal) {
  (horizontal == 1   ? eAusrHZentriert
   : horizontal == 2 ? eAusrRechts
                     : eAusrLinks)
      ->setChecked(true);
  (vertikal == 1 ? eAusrVZentriert : vertikal == 2 ? eAusrUnten : eAusrOben)->setChecked(true);
}

void TDruckeinrichtungqv4::FormCreate() {
  // The look: the window colour, the panels by their tags, the newer look's buttons.
  ZeigeNeueKnoepfe();
  controls::StyleFormByTags(this);

  // The run's range; the alignment is for cards only.
  const DruckLaufWerte w = druckeinrichtungHooks().lesen();
  eVon->SetValue(w.von);
  eBis->SetValue(w.bis);
  eAlle->setChecked(w.alle);
  eKopien->SetValue(w.kopien);
  // Called by hand, because setChecked emits no clicked signal and the range fields must match the
  // box from the start.
  eAlleClick();
  // The alignment starts locked at left and top; it is freed further down only for a print label
  // that has a card format.
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->setEnabled(false);
  eAusrLinks->setChecked(true);
  eAusrOben->setChecked(true);

  lb::TSetupRec setup{};
  const bool setupOk = liesSetup(setup);
  lb::TLabelRec *label = lb::AktLabel;

  if (label != nullptr) {
    // The label's own print switches.
    ebenutzerformat->setChecked(label->BenutzerFormat != 0);
    ceinedruckdatei->setChecked(label->EineDruckdatei != 0);
    eEinzel->setChecked(label->Einzel != 0);
    eeinzel1->setChecked(label->Einzel1 != 0);
  }

  if (label != nullptr && !email()) {
    // Custom paper of 0 shows the label's format size (stored only by OK).
    double breite = label->PapierBreite, hoehe = label->PapierHoehe;
    if (breite == 0 || hoehe == 0)
      TestdruckKartenMM(*label, breite, hoehe);
    // Compatibility, paper size and the card's alignment.
    eqv3kompatibel->setChecked(label->NichtKompatibel == 0);
    evbreite->SetValue(breite);
    evhoehe->SetValue(hoehe);
    if (!label->Kartenformat.empty())
      for (QRadioButton *r :
           {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
        r->setEnabled(true);
    int h = 0, v = 0;
    AusrichtungZerlegen(label->Ausrichtung, h, v);
    // Comes after the paper size was filled in, as evbreiteChange sets an alignment of its own
    // while the custom format is ticked.
    ausrichtungSetzen(h, v);
    // The printer and the orientation the label prints in.
    lDrucker->setCaption(platform::Printer().PrinterName());
    zeigeOrientierung(label->Querformat != 0 ? platform::poLandscape : platform::poPortrait);
    panelemail->hide();
  } else if (label != nullptr) {
    // E-mail labels.
    ceinedruckdatei->hide();
    panelmenuekalibrierung->hide();
    if (auto *c = panelmenuenotizen->findChild<platform::TLabel *>(QStringLiteral("caption")))
      c->setCaption(t("    EMail-Text"));
    pages->setTabText(pages->indexOf(tabnotizen), t("EMail-Text"));
    lnotizen->setCaption(t("Text im Textteil der EMail"));
    paneldrucker->hide();
    panelemail->show();
    fillEMail();
    // An empty subject is shown as "QSL-Karte von " and the call from the settings, or without a
    // call when the settings could not be read. OK stores what the field then holds.
    std::string betreff = label->EMailBetreff.str();
    if (betreff.empty())
      betreff = "QSL-Karte von " + (setupOk ? setup.Rufzeichen.str() : std::string());
    eemailbetreff->setText(platform::toQString(betreff));
  }
  if (!email())
    for (TqxBitBtn *b : {btnemailplatzhalter, btnemailloeschen, btnemaileinfach, btnemailTabelle})
      b->hide();
  // The colour's row 22 pixels under the e-mail text's buttons where they show (in one row or
  // two), else under the place of their first row.
  const int farbzeile =
      (email() ? btnemailTabelle : btnemailplatzhalter)->geometry().bottom() + 23 - PmeHGFarbe->y();
  // One shift, worked out before the loop, moves all three, so their places relative to each other
  // stay. QRect's bottom() is the last row inside the button: at y 100 and height 25 it is 124,
  // and adding 23 gives 147, 22 free pixels below.
  for (QWidget *teil : std::initializer_list<QWidget *>{PmeHGFarbe, btnmeHGFarbe, mehgStandard})
    teil->move(teil->x(), teil->y() + farbzeile);

  // The notes, or the e-mail text.
  Memo->setPlainText(NotizAlsMemoText(LiesLabelNotiz()));

  // Print offsets and the 90 degree turn; the general page first.
  eVersatzh->SetValue(static_cast<int32_t>(shapes::DruckVersatzH));
  eVersatzv->SetValue(static_cast<int32_t>(shapes::DruckVersatzV));
  e90grad->setChecked(Druck90Grad);
  // Called only when ticked: unticked it would put the alignment just loaded back to left and top.
  // Ticked, it replaces the label's alignment by right and top, and OK stores that.
  if (e90grad->isChecked())
    e90gradClick();
  pages->setCurrentWidget(taballgemein);
  // Styled by hand, since currentChanged does not fire when the page was already the current one.
  controls::StyleTabSheet(this, taballgemein);
  PmeHGFarbe->setColor(setupOk ? static_cast<platform::TColor>(setup.MeHGFarbe)
                               : MeHGStandardFarbe);
}

// Needs a current label; FormCreate calls it only in its e-mail branch.
void TDruckeinrichtungqv4::fillEMail() {
  const lb::TLabelRec &label = *lb::AktLabel;
  // The groups are only hidden. Their values are still loaded below, so that OK writes sensible
  // values back for a text-only label.
  if (label.EMailArt == lb::emNurText)
    for (QGroupBox *g : {remailbildgroesse, remailbildtyp, remailbildqualitaet})
      g->hide();
  waehlen(bildgroesse_, label.EMailBildGroesse);
  waehlen(bildtyp_, label.EMailBildTyp);
  waehlen(bildqualitaet_, label.EMailBildQualitaet);
  // The label keeps these three switches negated: 0 is a ticked box, so a zeroed record has them
  // all on.
  cemailspeichern->setChecked(label.EMailNichtSpeichern == 0);
  cemailabfrage->setChecked(label.EMailNichtAbfragen == 0);
  cemaildialog->setChecked(label.EMailOhneDialog == 0);

  // The entries keep their field numbers: a field without a caption leaves no entry, so the
  // list position alone would name another field.
  const std::vector<EMailFeldEintrag> felder = EMailFelder();
  // comboFelder_ gets one entry for each row of the combo box, in the same order; OK looks the
  // field number up there by row.
  comboFelder_.clear();
  comboEMail->clear();
  for (const EMailFeldEintrag &f : felder) {
    comboEMail->addItem(platform::toQString(f.name), f.feld);
    comboFelder_.push_back(f.feld);
  }
  // findData gives -1 for a field that is not in the list, for instance 0. The selection is then
  // empty and the text file is ticked instead.
  comboEMail->setCurrentIndex(comboEMail->findData(static_cast<int>(label.EMailFeld)));
  if (comboEMail->currentIndex() < 0)
    cemailtextdatei->setChecked(true);
  cemailtextdateiClick();

  // The placeholder menu: the fields, then the two table markers, ten to a column.
  menueemailplatzhalter->clear();
  platzhalterItems.clear();
  auto *spalten = new QWidget;
  spalten->setStyleSheet(QStringLiteral(
      "QPushButton { text-align: left; padding: 3px 12px; border: none; }"
      "QPushButton:hover { background: palette(highlight); color: palette(highlighted-text); }"));
  auto *grid = new QGridLayout(spalten);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);
  // Each entry is an action that carries tag and kind, with a button in the grid that triggers it.
  // The grid stands in for the menu's own single column.
  const auto add = [&](const QString &caption, int tag, PlatzhalterArt art) {
    auto *item = new QAction(caption, menueemailplatzhalter);
    item->setData(tag);
    // The tag alone cannot tell a marker from the sibling logbook's fields 53 and 54.
    item->setProperty(PlatzhalterArtEigenschaft, static_cast<int>(art));
    // Taken before the action joins the list, so it counts from 0. With ten to a column, entry 23
    // lands in row 3 of column 2, both counted from 0.
    const int index = static_cast<int>(platzhalterItems.size());
    auto *b = new QPushButton(caption, spalten);
    b->setFlat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QPushButton::clicked, item, &QAction::trigger);
    grid->addWidget(b, index % PlatzhalterProSpalte, index / PlatzhalterProSpalte);
    // A click on a button inside a widget action does not close the menu, so it is closed here
    // before the text is inserted.
    connect(item, &QAction::triggered, this, [this, item] {
      menueemailplatzhalter->close();
      InsertPlatzhalter(item);
    });
    platzhalterItems.push_back(item);
  };
  for (const EMailFeldEintrag &f : felder)
    add(platform::toQString(f.name), f.feld,
        f.spalte ? PlatzhalterArt::Spalte : PlatzhalterArt::Feld);
  add(QStringLiteral("<TABELLE_START>"), TagTabelleStart, PlatzhalterArt::Marke);
  add(QStringLiteral("<TABELLE_ENDE>"), TagTabelleEnde, PlatzhalterArt::Marke);
  // The action takes ownership of the widget set as its default, and with it of the grid and the
  // buttons, which is why `spalten` was made without a parent.
  auto *action = new QWidgetAction(menueemailplatzhalter);
  action->setDefaultWidget(spalten);
  menueemailplatzhalter->addAction(action);
}

// ---- controls ----

void TDruckeinrichtungqv4::eAlleClick() {
  for (TqxEdit *e : {eVon, eBis}) {
    e->setEnabled(!eAlle->isChecked());
    faerben(e);
  }
}

// Overwrites the alignment either way: ticking sets right and top and locks the choice, unticking
// sets left and top and frees it. An alignment chosen before does not come back.
void TDruckeinrichtungqv4::e90gradClick() {
  const bool gedreht = e90grad->isChecked();
  ausrichtungSetzen(gedreht ? 2 : 0, 0);
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->setEnabled(!gedreht);
}

void TDruckeinrichtungqv4::evbreiteChange() {
  if (!ebenutzerformat->isChecked())
    return;
  // Always left: 140 by 90 goes to the top, 90 by 140 to the bottom. Equal sides count as not
  // wider and go to the bottom too.
  ausrichtungSetzen(0, mmWert(evbreite) > mmWert(evhoehe) ? 0 : 2);
}

// Ticking the text file also drops the chosen field, which makes OK store field number 0.
// Unticking leaves the list without a selection.
void TDruckeinrichtungqv4::cemailtextdateiClick() {
  const bool datei = cemailtextdatei->isChecked();
  ldatenfeld->setEnabled(!datei);
  comboEMail->setEnabled(!datei);
  if (datei)
    comboEMail->setCurrentIndex(-1);
}

void TDruckeinrichtungqv4::btnemailtextdateiClick() {
  platform::Dienst(druckeinrichtungqv4Hooks().adressDateiEditieren,
                   "Druckeinrichtungqv4Hooks.adressDateiEditieren");
}

// Replaces the whole text, including what was typed, by the one for the label's e-mail kind.
void TDruckeinrichtungqv4::btnemaileinfachClick() {
  if (lb::AktLabel != nullptr)
    Memo->setPlainText(NotizAlsMemoText(platform::Dienst(druckeinrichtungqv4Hooks().standardText,
                                                         "Druckeinrichtungqv4Hooks.standardText",
                                                         lb::AktLabel->EMailArt)));
}

void TDruckeinrichtungqv4::btnemailTabelleClick() {
  if (lb::AktLabel != nullptr)
    Memo->setPlainText(NotizAlsMemoText(platform::Dienst(druckeinrichtungqv4Hooks().tabellenText,
                                                         "Druckeinrichtungqv4Hooks.tabellenText",
                                                         lb::AktLabel->EMailArt)));
}

void TDruckeinrichtungqv4::btnemailloeschenClick() {
  Memo->clear();
}

void TDruckeinrichtungqv4::btnemailplatzhalterClick() {
  menueemailplatzhalter->popup(
      btnemailplatzhalter->mapToGlobal(QPoint(0, btnemailplatzhalter->height())));
}

void TDruckeinrichtungqv4::InsertPlatzhalter(QAction *item) {
  if (item == nullptr)
    return;
  // Read before the text is replaced, because setPlainText puts the cursor back at the start. The
  // new position is limited to the memo's length, as setPosition must not point past the end.
  int cursor = Memo->textCursor().position();
  const QString text = PlatzhalterEinfuegen(
      Memo->toPlainText(), cursor, item->data().toInt(), item->text(),
      static_cast<PlatzhalterArt>(item->property(PlatzhalterArtEigenschaft).toInt()));
  Memo->setPlainText(text);
  QTextCursor c = Memo->textCursor();
  c.setPosition(std::min(cursor, static_cast<int>(Memo->toPlainText().size())));
  Memo->setTextCursor(c);
}

void TDruckeinrichtungqv4::btnmeHGFarbeClick() {
  platform::TColor colour = PmeHGFarbe->Color();
  if (controls::ChooseColor(this, colour))
    PmeHGFarbe->setColor(colour);
}

void TDruckeinrichtungqv4::mehgStandardClick() {
  PmeHGFarbe->setColor(MeHGStandardFarbe);
}

// ---- OK ----

void TDruckeinrichtungqv4::btnendejq3Click() {
  // Program-wide values and the main window's run.
  shapes::DruckVersatzH = wert(eVersatzh);
  shapes::DruckVersatzV = wert(eVersatzv);
  Druck90Grad = e90grad->isChecked();
  // Goes back through the hook whose `lesen` filled the fields in FormCreate.
  DruckLaufWerte w;
  w.von = wert(eVon);
  w.bis = wert(eBis);
  w.alle = eAlle->isChecked();
  w.kopien = wert(eKopien);
  druckeinrichtungHooks().schreiben(w);

  if (lb::AktLabel != nullptr) {
    lb::TLabelRec &label = *lb::AktLabel;
    // Switches are stored as 0xFF or 0; FormCreate reads anything but 0 as on.
    const auto b = [](bool on) -> uint8_t { return on ? 0xFF : 0; };
    // The label's paper, alignment and print switches.
    label.PapierHoehe = mmWert(evhoehe);
    label.PapierBreite = mmWert(evbreite);
    label.BenutzerFormat = b(ebenutzerformat->isChecked());
    // Stored negated: a ticked compatibility box gives 0.
    label.NichtKompatibel = b(!eqv3kompatibel->isChecked());
    label.EineDruckdatei = b(ceinedruckdatei->isChecked());
    const int h = eAusrHZentriert->isChecked() ? 1 : eAusrRechts->isChecked() ? 2 : 0;
    const int v = eAusrVZentriert->isChecked() ? 1 : eAusrUnten->isChecked() ? 2 : 0;
    label.Ausrichtung = AusrichtungAus(h, v);
    label.Einzel = b(eEinzel->isChecked());
    label.Einzel1 = b(eeinzel1->isChecked());
    // The printer set-up's values reach the label here.
    if (const std::optional<Geraet> &g = geraet_) {
      // geraet_ is set only after a confirmed printer dialog. Without one, the label keeps its
      // stored printer, paper and orientation, even if the orientation was switched on the
      // calibration page.
      label.Querformat = g->querformat;
      label.DruckQualitaet = g->qualitaet;
      label.YAufloesung = g->yAufloesung;
      label.PapierFormat = g->papier;
      label.PapierSchacht = g->schacht;
      label.Druckername = g->name.substr(0, 15);
    }
    // The e-mail settings of an e-mail label.
    if (email()) {
      label.EMailBildGroesse = gewaehlt(bildgroesse_);
      label.EMailBildTyp = gewaehlt(bildtyp_);
      label.EMailBildQualitaet = gewaehlt(bildqualitaet_);
      // Cut to 30 bytes; the default beginning "QSL-Karte von " takes 14 of them.
      label.EMailBetreff = platform::fromQString(eemailbetreff->text()).substr(0, 30);
      // The reverse of the loading in fillEMail: ticked is 0, not ticked is 1.
      const auto flag = [](const QCheckBox *c) -> uint8_t { return c->isChecked() ? 0 : 1; };
      label.EMailNichtSpeichern = flag(cemailspeichern);
      label.EMailNichtAbfragen = flag(cemailabfrage);
      label.EMailOhneDialog = flag(cemaildialog);
      // No selection is row -1 and gives field number 0, which the next opening shows as the text
      // file.
      const int i = comboEMail->currentIndex();
      label.EMailFeld = static_cast<uint8_t>(
          i >= 0 && i < static_cast<int>(comboFelder_.size()) ? comboFelder_[i] : 0);
    }
    // The label and its notes stored.
    lb::StoreAktLabel();
    // Stores the label a second time only when the text went into a new record, whose number the
    // label must then carry.
    SpeichereLabelNotiz(MemoAlsNotiz(Memo));
  }
  // The editor's background colour.
  const platform::TColor farbe = PmeHGFarbe->Color();
  speichereMeHGFarbe(farbe);
  // A colour value of 0 is saved in the settings but not passed on to the editor.
  if (farbe != 0)
    platform::Dienst(druckeinrichtungqv4Hooks().maskeneditorFarbe,
                     "Druckeinrichtungqv4Hooks.maskeneditorFarbe", farbe);
  // The result mrOk also tells the destructor to keep the newly chosen printer.
  done(platform::mrOk);
}

// While the memo has the focus, the keys belong to the text being typed and not to the pages.
bool TDruckeinrichtungqv4::SeitenTasten() const {
  return !Memo->hasFocus();
}

bool TDruckeinrichtungqv4::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == mehgStandard) {
      mehgStandardClick();
      return true;
    }
    // Positions count from 0 here and from 1 in AusrichtungKlick, so the last field, 8, becomes 9.
    // The middle one, 4, reacts on its lAusrichtung field only. A press that is handled goes no
    // further.
    for (int i = 0; i < 9; ++i)
      if (watched == lAusrichtung[i] || (i != 4 && watched == lNummer[i])) {
        AusrichtungKlick(i + 1);
        return true;
      }
  }
  return TSeitenMenueForm::eventFilter(watched, event);
}

// ---- printer selection and calibration ----

TDruckeinrichtungqv4::~TDruckeinrichtungqv4() {
  // vorher_ is empty as long as the printer dialog was never opened; there is nothing to put back
  // then.
  if (vorher_ && ModalResult() != platform::mrOk)
    StelleDruckerStandWieder(*vorher_);
}

void TDruckeinrichtungqv4::BitBtn1Click() {
  controls::DisableButtons(this);
  // Saved only the first time, so that after several visits to the printer dialog Cancel still
  // leads back to the state before the first.
  if (!vorher_)
    vorher_ = SichereDruckerStand();
  QString name = platform::Printer().PrinterName();
  platform::TPrinterOrientation o = platform::Printer().Orientation();
  int copies = wert(eKopien);
  const bool ok = platform::Dienst(druckeinrichtungHooks().druckerDialog,
                                   "DruckeinrichtungHooks.druckerDialog", this, name, o, copies);
  if (ok) {
    // The printer is switched first, because the orientation set below and the values
    // GetPrinterDevMode reads are meant to be those of the new one.
    platform::Printer().setPrinterByName(name);
    lDrucker->setCaption(platform::Printer().PrinterName());
    if (lb::AktLabel != nullptr) {
      // Starts from fresh values, so nothing of an earlier choice in the same dialog stays behind.
      // The label itself is not touched before OK.
      Geraet &g = geraet_.emplace();
      g.querformat = o == platform::poLandscape ? 255 : 0;
      zeigeOrientierung(o);
      GetPrinterDevMode(g.qualitaet, g.yAufloesung, g.papier, g.schacht, g.name);
      g.name = g.name.substr(0, 15);
      eKopien->SetValue(static_cast<int32_t>(copies));
    }
  }
  controls::EnableButtons(this);
}

void TDruckeinrichtungqv4::qxBitBtn2Click() {
  pages->setCurrentWidget(tabtest);
}

void TDruckeinrichtungqv4::qxBitBtn4Click() {
  EinzeldruckAusgeben(druckeinrichtungHooks().druckziel(),
                      [](platform::PrintTarget &ziel) { return Testdruck1(ziel); });
}

void TDruckeinrichtungqv4::qxBitBtn5Click() {
  // Only the printer turns; the label keeps its orientation until the printer set-up.
  zeigeOrientierung(platform::Printer().Orientation() == platform::poLandscape
                        ? platform::poPortrait
                        : platform::poLandscape);
  controls::ShowHinweis("", "", "Orientierung wurde gewechselt");
}

void TDruckeinrichtungqv4::qxBitBtn6Click() {
  if (lb::AktLabel == nullptr || email())
    return;
  // The card size comes from the label as it stands, not from the fields on the page: a size just
  // typed counts only after OK.
  double breite = 0, hoehe = 0;
  TestdruckKartenMM(*lb::AktLabel, breite, hoehe);
  const bool schwarzweiss = cschwarzweiss->isChecked();
  EinzeldruckAusgeben(druckeinrichtungHooks().druckziel(), [&](platform::PrintTarget &ziel) {
    return Testdruck2(ziel, breite, hoehe, schwarzweiss);
  });
}

void TDruckeinrichtungqv4::qxBitBtn7Click() {
  pages->setCurrentWidget(tabausrichtung);
}

// Takes 1 to 9 and only sets the buttons on the general page, which it then shows; the label gets
// the alignment with OK.
void TDruckeinrichtungqv4::AusrichtungKlick(int k) {
  ausrichtungSetzen(TestdruckHAlign(k), TestdruckVAlign(k));
  pages->setCurrentWidget(taballgemein);
}

// ---- entry points ----

int ShowDruckeinrichtung(QWidget *owner) {
  TDruckeinrichtungqv4 window(owner);
  // The result is taken before the window is destroyed; by the time the caller has it, the
  // destructor has put the printer back if that was due.
  return window.ShowModal();
}

// Selects the printer first and then sets orientation and PDF file, which therefore apply to the
// printer just selected. Any Querformat other than 0 is landscape, matching the 255 that
// BitBtn1Click stores.
void SelectLabelDruckerFuer(const lb::TLabelRec &label) {
  SelectLabelDrucker(label.DruckQualitaet, label.YAufloesung, label.PapierFormat,
                     label.PapierSchacht, label.Druckername.str(), label.BenutzerFormat != 0,
                     label.PapierBreite, label.PapierHoehe);
  // The label's orientation and PDF file go with it, so that no label keeps those of the label
  // before.
  platform::Printer().setOrientation(label.Querformat != 0 ? platform::poLandscape
                                                           : platform::poPortrait);
  platform::Printer().setPdfOutputFile(PdfDatei(label));
}

} // namespace quivel::output
