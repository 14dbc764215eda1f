/*
 * Builds a data entry window from stored form and element records, fills it from the current
 * record of the data file and writes the typed values back. The constructor creates the fixed
 * controls and then calls FormCreate, which opens the stores, creates the texts and fields and
 * sets the flag that Ausfuehren needs before it shows the window. The store entries in
 * lb::Dateien, with their single record buffers, and the global IfdErrorClass are shared state, so
 * methods that look up records save or reset them. In server mode speichern also appends to the
 * print list, and the print buttons pass through speichern before they start the run.
 */
#include "import/eform.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "import/adif.h"
#include "import/logbuchwahl.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/eingabedaten.h"
#include "platform/dienst.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_flush.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QCheckBox>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace quivel::import {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// The single set of hooks, created on the first call, so the shell can install its functions
// whatever the order of static initialisation.
EingformHooks &eingformHooks() {
  static EingformHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("import", EingformHooks, eingformHooks, modus, qsoAnzahl, setQsoAnzahl,
                   minimiereHauptfenster, sortierung, hintereinander, runDruck,
                   ausDrucklisteGenommen);

namespace {

controls::TqxEdit *zahlFeld(QWidget *parent, controls::qxeditdatatype typ, const char *maske,
                            int width) {
  auto *e = new controls::TqxEdit(parent);
  e->setDataType(typ);
  e->SetPictureMask(maske);
  e->resize(width, 20);
  return e;
}

uint8_t modus() {
  return platform::Dienst(eingformHooks().modus, "EingformHooks.modus");
}

std::string trimmed(const std::string &s) {
  return rs::TrimStr(s);
}

} // namespace

// Most controls start at x = 0 because FormResize works out their horizontal places; the y values
// given here are the ones that stay. FormCreate has to run last, since it measures and fills the
// panel's controls.
TEingform::TEingform(QWidget *owner, bool neu) : Form(owner), NeuerDatensatz(neu) {
  setObjectName(QStringLiteral("Eingform"));
  setWindowTitle(QStringLiteral("Eingabe"));
  setClientSize(536, 367);
  platform::setHelpContext(this, HilfeEingform);

  PanelUnten = new platform::TPanel(this);
  PanelUnten->setObjectName(QStringLiteral("PanelUnten"));
  QFont klein(QStringLiteral("Arial"));
  klein.setPixelSize(11);
  PanelUnten->setFont(klein);
  Label1 = controls::MakeLabel(PanelUnten, QStringLiteral("Bisher gespeichert:"), {0, 55});
  lgespeichert = controls::MakeLabel(PanelUnten, QString(), {0, 55});
  lgespeichert->setObjectName(QStringLiteral("lgespeichert"));
  btnOK = controls::MakeButton(PanelUnten, QStringLiteral("&Speichern"), QRect(0, 6, 90, 24),
                               {.flatRound = true});
  btnOK->setDefault(true);
  // The button carries no modal result, unlike the cancel button: storing can fail, so btnOKClick
  // closes the form itself once the record is written.
  btnOK->OnClick = [this] { btnOKClick(); };
  btnAbbruch = controls::MakeButton(PanelUnten, QStringLiteral("Abbruch"), QRect(0, 6, 90, 24),
                                    {.flatRound = true});
  btnAbbruch->setCancel(true);
  btnAbbruch->setModalResult(platform::mrCancel);
  btnHilfe = controls::MakeButton(PanelUnten, QStringLiteral("&Hilfe"), QRect(0, 6, 90, 24),
                                  {.flatRound = true});
  btnHilfe->OnClick = [this] { btnHilfeClick(); };
  eautocheck = new QCheckBox(QStringLiteral("&Eingaben automatisch vervollständigen"), PanelUnten);
  eautocheck->setGeometry(0, 36, 300, 18);
  connect(eautocheck, &QCheckBox::clicked, this, [this] { eautocheckClick(); });
  lDruck = controls::MakeLabel(PanelUnten, QStringLiteral("Druck ab Spalte/Zeile:"), {0, 75});
  eSpalte = zahlFeld(PanelUnten, controls::dtByte, "##", 28);
  eSpalte->setObjectName(QStringLiteral("eSpalte"));
  eSpalte->setToolTip(QStringLiteral("erste Spalte des Ausdruckes bei Etikettenblättern"));
  lstrich = controls::MakeLabel(PanelUnten, QStringLiteral("/"), {0, 75});
  eZeile = zahlFeld(PanelUnten, controls::dtByte, "##", 28);
  eZeile->setObjectName(QStringLiteral("eZeile"));
  eZeile->setToolTip(QStringLiteral("erste Zeile des Ausdruckes bei Etikettenblättern"));
  lAnzahl = controls::MakeLabel(PanelUnten, QStringLiteral("Anzahl der Ausdrucke:"), {0, 96});
  eAnzahl = zahlFeld(PanelUnten, controls::dtInteger, "####", 44);
  eAnzahl->setObjectName(QStringLiteral("eAnzahl"));
  btnDruckV = controls::MakeButton(PanelUnten, QStringLiteral("Druck&vorschau"),
                                   QRect(0, 113, 110, 24), {.flatRound = true});
  btnDruckV->OnClick = [this] { btnDruckVClick(btnDruckV); };
  btnDruck = controls::MakeButton(PanelUnten, QStringLiteral("&drucken"), QRect(0, 113, 110, 24),
                                  {.flatRound = true});
  btnDruck->OnClick = [this] { btnDruckVClick(btnDruck); };
  btnDOKSuche = controls::MakeButton(PanelUnten, QStringLiteral("DOKSuche"), QRect(0, 10, 80, 24),
                                     {.flatRound = true});
  btnDOKSuche->OnClick = [this] { btnDOKSucheClick(); };
  btnDOKSuche->hide();
  eSpalte->SetValue(static_cast<uint8_t>(1));
  eZeile->SetValue(static_cast<uint8_t>(1));
  eAnzahl->SetValue(static_cast<int32_t>(1));

  FormCreate();
}

// Each flag is set right after its own open succeeded, so a creation that broke off halfway closes
// just what it had opened.
TEingform::~TEingform() {
  // FormDestroy.
  if (qvinputsOffen_)
    lb::CloseQVINPUTS();
  // dateiOffen_ is set in server mode only. Otherwise the data file was opened by the creator and
  // stays open here.
  if (dateiOffen_)
    lb::CloseEingabeDatei();
  if (qvinputOffen_)
    lb::CloseQVINPUT();
}

int TEingform::Ausfuehren() {
  if (!offen_)
    return platform::mrCancel;
  return ShowModal();
}

// Every early return leaves offen_ false, and Ausfuehren then answers mrCancel without showing the
// window. The flag is set near the end, when fields, sizes and the switch are complete.
void TEingform::FormCreate() {
  // The elements of the form.
  if (!lb::OpenQVINPUTS())
    return;
  qvinputsOffen_ = true;
  if (!lb::OpenQVINPUT())
    return;
  qvinputOffen_ = true;

  // In server mode the form of the current label's logbook program.
  Servermodus = modus() == 2;
  lb::DateiEintrag &form = lb::Dateien.QVINPUT;
  if (Servermodus) {
    if (lb::AktLabel == nullptr)
      return;
    // Key 2 is searched with the program name padded to 30 characters; the record found becomes
    // the form whose number selects the elements below. Outside server mode there is no search, so
    // the creator must have made the wanted form record current beforehand.
    form.F->SearchRecord(2, text::PadStr(lb::AktLabel->Logbuch.Programm.str(), 30));
    if (rs::IfdErrorClass != 0)
      return;
    if (!lb::OpenEingabeDatei())
      return;
    dateiOffen_ = true;
    platform::Dienst(eingformHooks().minimiereHauptfenster, "EingformHooks.minimiereHauptfenster");
    // The prefix takes 19 characters, so the cut at 39 leaves 20 for the label's name.
    const std::string titel = "Servermode-Eingabe " + lb::AktLabel->Name.str();
    setWindowTitle(platform::toQString(titel.substr(0, 39)));
  }
  // Only the server branch opens the data file. In the other mode it must already be open, with
  // the record to show in its buffer.
  lb::DateiEintrag &daten = lb::Dateien.EingabeDatei;
  if (!daten.isOpen())
    return;

  // The texts and fields at their places; each field shows its value of the record.
  const int32_t nummer = form.rec<lb::TEingabeRec>()->Nummer;
  const std::size_t anzahl = lb::ZaehleEingabeWerte(daten.Buf, daten.F->BufSize);
  const std::vector<std::string> werte = lb::LeseEingabeWerte(daten.Buf, daten.F->BufSize, anzahl);
  int rechts = 0, unten = 0;
  lb::DateiEintrag &s = lb::Dateien.QVINPUTS;
  // The search starts with the form number alone and then walks along key 2. The first element
  // with another FormNr ends the loop, as does the error class at the end of the keys.
  for (s.F->FindRecord(2, rs::LongToKey(nummer)); rs::IfdErrorClass == 0; s.F->NextRecord(2)) {
    const lb::TEingabeElementRec r = *s.rec<lb::TEingabeElementRec>();
    if (r.FormNr != nummer)
      break;
    TEingElement *e = nullptr;
    if (r.Art == 'T') {
      auto *t = new TqxEingText(this);
      t->setCaption(platform::toQString(r.Text.str()));
      texte_.push_back(t);
      e = t;
    } else {
      auto *f = new TQxEingFeld(this);
      f->FeldNr = r.FeldNr;
      f->OnFeldChange = [this](TQxEingFeld *x) { FeldChange(x); };
      f->OnFeldKeyPress = [this](TQxEingFeld *x, int key) { FeldKeyPress(x, key); };
      f->OnFeldEnter = [this](TQxEingFeld *x) { FeldEnter(x); };
      // Field numbers count from 1: field 3 shows werte[2]. A number below 1 or beyond the values
      // read leaves the field empty.
      if (r.FeldNr >= 1 && static_cast<std::size_t>(r.FeldNr) <= werte.size()) {
        // The guard keeps FeldChange from taking a loaded value for typed text.
        autoGuard_ = true;
        f->setText(platform::toQString(trimmed(werte[static_cast<std::size_t>(r.FeldNr - 1)])));
        autoGuard_ = false;
      }
      felder_.push_back(f);
      e = f;
    }
    e->setElementBounds(r.Left, r.Top, r.Width, r.Height);
    e->elementWidget()->show();
    // The farthest right and bottom edges decide the window's size: an element at Left 100 with
    // Width 200 gives 300, and so a client width of at least 320.
    rechts = std::max(rechts, r.Left + r.Width);
    unten = std::max(unten, r.Top + r.Height);
  }
  // Running off the end of the keys is a normal end of the loop, so its error must not reach later
  // checks.
  rs::IfdErrorClass = 0;
  // The fields in field-number order (the element key orders them so already).
  std::stable_sort(felder_.begin(), felder_.end(), [](const TQxEingFeld *a, const TQxEingFeld *b) {
    // speichern writes the values in the order of felder_, so this order decides which place in
    // the record each value gets.
    return a->FeldNr < b->FeldNr;
  });

  // The bottom panel and the size.
  // Tall enough for the buttons, the check box and the "Bisher gespeichert:" line under them.
  const int panelHoehe = std::max(Servermodus ? 140 : 50, Label1->y() + Label1->height() + 6);
  if (!Servermodus)
    for (QWidget *w : std::initializer_list<QWidget *>{btnDruck, btnDruckV, lDruck, lstrich,
                                                       eSpalte, eZeile, lAnzahl, eAnzahl})
      w->hide();
  // FormResize reads the height back from the panel, so it is set before the window's size. With a
  // label 14 high the sum is 55 + 14 + 6 = 75, which beats 50 but not the server mode's 140.
  PanelUnten->resize(PanelUnten->width(), panelHoehe);
  setClientSize(rechts + 20, unten + panelHoehe + 20);

  // The autocomplete switch.
  autoGuard_ = true;
  // Showing the stored switch must not write it back; eautocheckClick returns while the guard is
  // set.
  eautocheck->setChecked(form.rec<lb::TEingabeRec>()->AutoErgaenzen != 0);
  autoGuard_ = false;
  offen_ = true;
  FormResize();
}

void TEingform::resizeEvent(QResizeEvent *event) {
  Form::resizeEvent(event);
  FormResize();
}

// Lays the buttons out from right to left and hangs the other controls on the left edge of btnOK.
// With buttons 90 wide the minimum width is 320. At a width of 400 btnHilfe lies at 300,
// btnAbbruch at 190 and btnOK at 90. Widening the window here may call the method again through
// resizeEvent, which ends because the width then suffices.
void TEingform::FormResize() {
  const int panelHoehe = PanelUnten->height();
  const int mindest = btnHilfe->width() + btnAbbruch->width() + btnOK->width() + 50;
  if (width() < mindest)
    setClientSize(mindest, height());
  PanelUnten->setGeometry(0, height() - panelHoehe, width(), panelHoehe);
  btnHilfe->move(PanelUnten->width() - 10 - btnHilfe->width(), btnHilfe->y());
  btnAbbruch->move(btnHilfe->x() - 20 - btnAbbruch->width(), btnAbbruch->y());
  btnOK->move(btnAbbruch->x() - 10 - btnOK->width(), btnOK->y());
  const int x0 = btnOK->x();
  for (QWidget *w :
       std::initializer_list<QWidget *>{btnDruckV, lDruck, lAnzahl, eautocheck, Label1})
    w->move(x0, w->y());
  // The check box as wide as its caption, kept off the window's right edge.
  eautocheck->resize(eautocheck->sizeHint().width(), eautocheck->height());
  // With x0 = 90, a panel 400 wide and a check box 320 wide, the smaller value is 70, so the box
  // moves left of the buttons instead of being cut off.
  eautocheck->move(std::min(x0, PanelUnten->width() - 10 - eautocheck->width()), eautocheck->y());
  btnDruck->move(PanelUnten->width() - 10 - btnDruck->width(), btnDruck->y());
  // The offsets form one row after the caption: eSpalte is 28 wide and ends at 156, the stroke
  // follows at 160 and eZeile at 176.
  eSpalte->move(lDruck->x() + 128, lDruck->y() - 3);
  lstrich->move(lDruck->x() + 160, lDruck->y());
  eZeile->move(lDruck->x() + 176, lDruck->y() - 3);
  eAnzahl->move(eSpalte->x(), lAnzahl->y() - 3);
  lgespeichert->move(Label1->x() + Label1->width() + 10, Label1->y());
}

void TEingform::btnHilfeClick() {
  ZeigeHilfe(HilfeEingform);
}

// ---- Autocomplete -------------------------------------------------------------------------------

void TEingform::FeldKeyPress(TQxEingFeld *, int key) {
  // Without this flag the completion would put back the characters just deleted. It stays set
  // until a field is entered, so typing on after a backspace completes nothing.
  if (key == Qt::Key_Backspace)
    backspace_ = true;
}

void TEingform::FeldEnter(TQxEingFeld *) {
  backspace_ = false;
}

// Completes the typed text from the first stored value that begins with it. autoGuard_ is held
// throughout because the setText below would otherwise call this handler again.
void TEingform::FeldChange(TQxEingFeld *feld) {
  if (!eautocheck->isChecked() || autoGuard_ || backspace_ || Laden)
    return;
  lb::DateiEintrag &daten = lb::Dateien.EingabeDatei;
  if (!daten.isOpen())
    return;
  autoGuard_ = true;
  const std::string v = platform::fromQString(feld->text());
  // Field n is looked up by key n + 1, so with NumKeys = 4 field 3 is the last one that can be
  // completed.
  if (!v.empty() && feld->FeldNr >= 1 && feld->FeldNr + 1 <= daten.F->NumKeys) {
    // The record being entered stays what it is: its buffer and the store's current record
    // come back after the look-up.
    const std::size_t size = daten.F->BufSize;
    std::unique_ptr<uint8_t[]> gemerkt(new uint8_t[size]);
    std::memcpy(gemerkt.get(), daten.Buf, size);
    const int32_t ref = daten.F->CurrentRef();
    // The keys hold upper-cased values: the typed text is looked up upper-cased as well.
    daten.F->FindRecord(static_cast<uint16_t>(feld->FeldNr + 1), rs::UpperStr(v));
    if (rs::IfdErrorClass == 0) {
      // Reading exactly FeldNr values makes the last of them this field's value.
      const std::vector<std::string> w =
          lb::LeseEingabeWerte(daten.Buf, size, static_cast<std::size_t>(feld->FeldNr));
      const std::string wert = w.back();
      // The key found may merely follow the typed text, so the beginning is compared. Typed "dl1"
      // with "DL1ABC" stored shows the stored spelling and selects the three characters from
      // position 3; the next key typed replaces them.
      if (wert.size() >= v.size() && rs::UpperStr(wert.substr(0, v.size())) == rs::UpperStr(v)) {
        feld->setText(platform::toQString(wert));
        feld->setSelection(static_cast<int>(v.size()), static_cast<int>(wert.size() - v.size()));
      }
    }
    if (ref > 0)
      daten.F->ReadRecord(ref);
    // This comes after ReadRecord, which fills the same buffer with the stored state and would
    // wipe out what is being entered.
    std::memcpy(daten.Buf, gemerkt.get(), size);
    rs::IfdErrorClass = 0;
  }
  autoGuard_ = false;
}

void TEingform::eautocheckClick() {
  if (autoGuard_)
    return;
  lb::DateiEintrag &form = lb::Dateien.QVINPUT;
  if (!form.isOpen())
    return;
  const int32_t nummer = form.rec<lb::TEingabeRec>()->Nummer;
  // The form record is read again before the change, so that PutRecord writes to this form's
  // record. The switch therefore belongs to the form, not to the data record shown.
  form.F->SearchRecord(1, rs::LongToKey(nummer));
  if (rs::IfdErrorClass != 0)
    return;
  form.rec<lb::TEingabeRec>()->AutoErgaenzen = eautocheck->isChecked() ? 0xFF : 0;
  form.F->PutRecord();
}

// ---- Storing ------------------------------------------------------------------------------------

bool TEingform::speichern() {
  // On false the fields keep their text, so the user can correct it and store again.
  lb::DateiEintrag &daten = lb::Dateien.EingabeDatei;
  if (!daten.isOpen())
    return false;
  // Letters the program's character set cannot hold are stored as "?": the user is told before,
  // as the import tells, and may go back to the form.
  FehlendeZeichen fehlend;
  for (TQxEingFeld *f : felder_)
    fehlend.pruefe(f->text().toStdU32String());
  if (fehlend.anzahl > 0 &&
      !controls::AskJaNeinUnicode("Eingabe", "Sicherheitsabfrage",
                                  QString::fromStdU32String(fehlend.eingabeFrage()), false))
    return false;
  std::vector<std::string> werte;
  for (TQxEingFeld *f : felder_)
    werte.push_back(platform::fromQString(f->text()));
  // The record is built apart from the file's buffer, so a refusal for length leaves the current
  // record untouched.
  auto neu = std::make_unique<lb::TEingabeDatenRec>();
  std::memset(static_cast<void *>(neu.get()), 0, sizeof(lb::TEingabeDatenRec));
  uint16_t laenge = 0;
  // Values beyond the values area are refused, never written past it.
  if (!lb::SchreibeEingabeWerte(*neu, werte, laenge)) {
    controls::ShowFehler(lb::EingabeWerteZuLang);
    return false;
  }
  auto *rec = reinterpret_cast<lb::TEingabeDatenRec *>(daten.Buf);
  // Taken before ClearRecord empties the buffer. An existing record gets its number back; a new
  // one goes to AddRecord with the zero from memset.
  const int32_t nummer = rec->Nummer;
  daten.F->ClearRecord();
  if (!NeuerDatensatz)
    neu->Nummer = nummer;
  std::memcpy(daten.Buf, neu.get(), laenge);
  daten.F->SetVarRecLength(laenge);
  if (NeuerDatensatz)
    daten.F->AddRecord();
  else
    daten.F->PutRecord();
  if (rs::IfdErrorClass != 0)
    return false;
  if (!Servermodus)
    return true;

  // Server mode: the record also goes into the print list.
  lb::DateiEintrag &liste = lb::Dateien.KEVAQSO;
  if (liste.isOpen()) {
    liste.F->ClearRecord();
    // Only the values area is taken over, n bytes behind the fixed part; the fixed part of the
    // list record stays as ClearRecord left it.
    const std::size_t n = lb::EingabeWerteLaenge(daten.Buf, daten.F->BufSize);
    std::memcpy(liste.Buf + lb::LogbuchRecFixedSize, daten.Buf + lb::LogbuchRecFixedSize, n);
    liste.F->SetVarRecLength(static_cast<uint16_t>(lb::LogbuchRecFixedSize + n));
    liste.F->AddRecord();
    const int32_t anzahl = std::max<int32_t>(0, liste.F->KeyCount(1));
    if (lb::AktLabel != nullptr)
      lb::AktLabel->Logbuch.AuswahlAnzahl = anzahl;
    platform::Dienst(eingformHooks().setQsoAnzahl, "EingformHooks.setQsoAnzahl", anzahl);
    lgespeichert->setCaption(platform::toQString(rs::FormatLong("#####", anzahl)));
  }
  // The emptied fields are ready for the next record. FeldChange makes no look-up for an empty
  // text.
  for (TQxEingFeld *f : felder_)
    f->clear();
  return true;
}

void TEingform::btnOKClick() {
  if (!speichern())
    return;
  if (!Servermodus)
    done(platform::mrOk);
}

void TEingform::btnDruckVClick(QObject *sender) {
  if (!Servermodus || lb::AktLabel == nullptr || rs::TrimStr(lb::AktLabel->Name.view()).empty())
    return;
  // What is typed is stored first.
  const bool etwas = std::any_of(felder_.begin(), felder_.end(),
                                 [](TQxEingFeld *f) { return !f->text().trimmed().isEmpty(); });
  // Fields that are all blank store nothing. As speichern empties them, a second press on a print
  // button prints again without storing the record twice.
  if (etwas && !speichern())
    return;
  // The print run with the form's settings.
  EingformDruck d;
  uint8_t b = 1;
  eSpalte->GetValue(b);
  d.StartSpalte = b;
  b = 1;
  eZeile->GetValue(b);
  d.StartZeile = b;
  int32_t n = 1;
  eAnzahl->GetValue(n);
  d.Anzahl = n;
  // A negative sort index, such as -1 for no choice, becomes 0.
  d.Sortierung =
      std::max(0, platform::Dienst(eingformHooks().sortierung, "EingformHooks.sortierung"));
  d.QSOAnzahl = platform::Dienst(eingformHooks().qsoAnzahl, "EingformHooks.qsoAnzahl");
  d.Hintereinander =
      platform::Dienst(eingformHooks().hintereinander, "EingformHooks.hintereinander");
  d.direkt = sender == btnDruck;
  std::vector<std::string> ausgegeben;
  try {
    ausgegeben = platform::Dienst(eingformHooks().runDruck, "EingformHooks.runDruck", d);
  } catch (const std::exception &) {
    // A failed run counts as one that put nothing out, so the call below is skipped and the list
    // keeps its records.
    ausgegeben.clear();
  }
  // The print list keeps what did not go out: each QSO that went out leaves it once (the run
  // took them out already as their output was handed over).
  if (d.direkt && !ausgegeben.empty())
    NimmAusDruckliste(ausgegeben);
}

void TEingform::NimmAusDruckliste(const std::vector<std::string> &keys) {
  lb::DateiEintrag &liste = lb::Dateien.KEVAQSO;
  if (!Servermodus || keys.empty() || !liste.isOpen())
    return;
  std::size_t geloescht = 0;
  // A key given twice removes two records, since each pass searches anew after the deletion before
  // it.
  for (const std::string &key : keys)
    if (lb::FindQSOByKey(2, lb::lsAuswahl, key)) {
      // The 0 names no record; the deletion relies on FindQSOByKey having just made the right one
      // current.
      liste.F->DeleteRecord(0);
      ++geloescht;
      // This hook may be empty and is tested first, unlike the ones called through Dienst.
      if (eingformHooks().ausDrucklisteGenommen)
        eingformHooks().ausDrucklisteGenommen(geloescht);
    }
  // A run killed from here on has its list as it went out.
  if (geloescht > 0)
    rs::FlushIFDFile(*liste.F);
  rs::IfdErrorClass = 0;
  // Counted anew from the list instead of subtracting geloescht, so the number is also right when
  // the run had already taken the records out.
  const int32_t anzahl = std::max<int32_t>(0, liste.F->KeyCount(1));
  if (lb::AktLabel != nullptr)
    lb::AktLabel->Logbuch.AuswahlAnzahl = anzahl;
  platform::Dienst(eingformHooks().setQsoAnzahl, "EingformHooks.setQsoAnzahl", anzahl);
  lgespeichert->setCaption(platform::toQString(rs::FormatLong("#####", anzahl)));
}

} // namespace quivel::import
