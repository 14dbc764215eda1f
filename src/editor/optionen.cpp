/*
 * Builds the dialog that edits an element's print conditions: when to print it, when not to, and
 * for a label four optional texts, each with its own conditions. A condition is a field index, an
 * operator code and a value, shown as one fixed-width text line and also kept as a record beside
 * that line. Loading fills the pages from the element; the row handlers then change only list
 * lines and records. The element is written to in one go when the changes are taken over, so
 * cancelling leaves it as it was. The text helpers at the top also work without the dialog, for
 * example to describe an element's conditions in words.
 */
#include "editor/optionen.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/fields.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/strings.h"
#include "shapes/element.h"
#include "shapes/qxlabel.h"
#include "text/texthelpers.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>

namespace quivel::editor {

namespace {

using logbook::TBedingungRec;

// Zero-based index stored for the copy-number field, so it corresponds to field number 100 in the
// one-based GetFeldName numbering.
constexpr uint8_t kKopieIndex = 99;
constexpr const char *kKopie = "QV_Kopie";
// Where the value begins in a line (0-based) and how long it may be.
constexpr std::size_t kWertSpalte = 35;
// Same limit as the setMaxLength of the value and text inputs. cut applies it again when a record
// is built or a text is stored.
constexpr std::size_t kWertLaenge = 255;

QString optionenText(const std::string &cp1252) {
  return platform::toQString(cp1252);
}

// Without a current label the kind is 0, which selects the numbered-field behaviour rather than
// the caption-based one.
uint8_t aktKind() {
  return logbook::AktLabel != nullptr ? logbook::AktLabel->Logbuch.Art : 0;
}

bool istKind9(uint8_t kind) {
  return kind == logbook::laZentrellaLogbuch;
}

// GetFeldName counts fields from 1 while conditions store them from 0, so callers holding a stored
// index pass index + 1.
std::string plainCaption(int n) {
  return logbook::GetFeldName(2, n, false, false, false, false, false);
}

std::string cut(const std::string &s, std::size_t n) {
  return s.size() > n ? s.substr(0, n) : s;
}

// Records made from dialog input and from parsed lines both pass through here, so the length limit
// holds for either source.
TBedingungRec bedingung(uint8_t feld, uint8_t op, const std::string &wert) {
  TBedingungRec r{};
  r.Op = op;
  r.Wert = cut(wert, kWertLaenge);
  r.Feld = feld;
  return r;
}

// Val: a number of decimal digits after optional blanks; anything else gives 0.
int zahl(const std::string &s) {
  const std::string t = recordstore::TrimStr(s);
  // The digit check has to come before std::stoi, which throws on text without a number. The only
  // caller passes two characters, so the result cannot overflow.
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(t);
}

// The describing text of one list of conditions appended to text.
void beschreibe(std::string &text, const std::vector<TBedingungRec> &liste, uint8_t kind,
                const std::string *optText) {
  // Lists are joined across calls because the text so far is passed in: " und" is added whenever
  // something is already there. Two conditions in a plain list give " Feld 3 = DL und Feld 5 >
  // 10", with a leading blank.
  bool erste = true;
  for (const TBedingungRec &b : liste) {
    if (!text.empty())
      text += " und";
    // The quoted optional text is written once, before the first condition of its list. A list
    // without conditions adds nothing, so its text is not mentioned either.
    if (optText != nullptr && erste)
      text += "\"" + *optText + "\" wenn";
    erste = false;
    // For other kinds the number shown is the stored zero-based index, not a caption.
    const std::string feld =
        istKind9(kind) ? plainCaption(b.Feld + 1) : "Feld " + std::to_string(b.Feld);
    text += " " + feld + " " + recordstore::TrimStr(BedingungOpText(b.Op)) + " " + b.Wert.str();
  }
}

} // namespace

// ---- Lines
// ----------------------------------------------------------------------------------------

std::string BedingungOpText(uint8_t op) {
  // The blanks are part of the line format. Operators that take a value fill exactly 15
  // characters, so after the 20-character field part the value starts at column 35. "leer" and
  // "nicht leer" are shorter because no value is expected after them. Changing a width here breaks
  // ZeileZuBedingung.
  switch (op) {
  case 0:
    return "       =       ";
  case 1:
    return "      <>       ";
  case 2:
    return "       <       ";
  case 3:
    return "       >       ";
  case 4:
    return "     leer";
  case 5:
    return "  nicht leer";
  case 6:
    return "    enth\xE4lt    ";
  case 7:
    return " enth\xE4lt nicht ";
  default:
    return std::string();
  }
}

// The result fills the field combos, and its last entry is relied on to be the copy number, both
// when a name is looked up and when a line is loaded for editing.
std::vector<std::string> FeldListe(uint8_t kind) {
  std::vector<std::string> liste;
  if (istKind9(kind)) {
    // Empty captions are skipped, so a position in this list need not match the field index. If
    // field 3 has no caption, field 4 lands at position 2 although its index is 3. For this kind
    // the dialog therefore finds fields by caption.
    for (int n = 1; n <= 100; ++n) {
      std::string c = plainCaption(n);
      if (!c.empty())
        liste.push_back(std::move(c));
    }
  } else {
    // The first empty caption ends the list, so no gap can shift the entries. Field n sits at
    // position n - 1, and the combo position can be stored directly as the index.
    for (int n = 1; n <= 52; ++n) {
      std::string c = plainCaption(n);
      if (c.empty())
        break;
      liste.push_back(std::move(c));
    }
  }
  // Exactly one copy-number entry, last (for kind 9 field 100's own caption).
  liste.erase(std::remove(liste.begin(), liste.end(), std::string(kKopie)), liste.end());
  liste.emplace_back(kKopie);
  return liste;
}

// An index past the end of the list gives an empty name instead of reading out of range. The copy
// index needs its own case because its entry sits at the end of the list, not at position 99.
std::string FeldNameFuerIndex(uint8_t kind, const std::vector<std::string> &feldListe,
                              uint8_t index) {
  if (istKind9(kind))
    return plainCaption(index + 1);
  if (index == kKopieIndex)
    return feldListe.empty() ? std::string(kKopie) : feldListe.back();
  return index < feldListe.size() ? feldListe[index] : std::string();
}

// The index in brackets at the end of the field part is what ZeileZuBedingung reads back; the name
// itself is not used for that.
std::string BedingungZeile(const std::string &feldName, uint8_t feldIndex, uint8_t op,
                           const std::string &wert) {
  const std::string feld =
      text::PadStr(feldName + " (" + recordstore::FormatLong("##", feldIndex) + ")", 20);
  return feld + BedingungOpText(op) + wert;
}

// Cuts the line at columns 20 and 35. With a field part "Land (12)", the operator text of code 0
// and then "DL", the trimmed field part has 9 characters, the two at position 6 are "12", and the
// result is index 12, operator 0, value "DL". A field part that holds no number there gives index
// 0.
TBedingungRec ZeileZuBedingung(const std::string &zeile) {
  const std::string feld =
      recordstore::TrimStr(zeile.substr(0, std::min<std::size_t>(zeile.size(), 20)));
  int index = 0;
  if (feld.size() >= 3)
    index = zahl(feld.substr(feld.size() - 3, 2));
  const std::string opTeil = zeile.size() > 20 ? zeile.substr(20, 15) : std::string();
  // An operator text that matches none of the eight leaves code 0, which is "=". The short texts
  // of codes 4 and 5 match only when the line ends right after them.
  uint8_t op = 0;
  for (uint8_t o = 0; o <= 7; ++o)
    if (BedingungOpText(o) == opTeil) {
      op = o;
      break;
    }
  const std::string wert =
      zeile.size() > kWertSpalte ? zeile.substr(kWertSpalte, kWertLaenge) : std::string();
  return bedingung(static_cast<uint8_t>(std::clamp(index, 0, 255)), op, wert);
}

// Returns an empty string for a null element, an unknown art, or art 3 on an element that is not a
// label. The four optional lists share one text, so " und" also links one list to the next.
std::string DescribeBedingungen(shapes::TQxElement *element, uint8_t art) {
  std::string text;
  if (element == nullptr)
    return text;
  const uint8_t kind = aktKind();
  switch (art) {
  case 1:
    beschreibe(text, element->NurDruckenWenn, kind, nullptr);
    break;
  case 2:
    beschreibe(text, element->NichtDruckenWenn, kind, nullptr);
    break;
  case 3:
    if (auto *t = dynamic_cast<shapes::TQxLabel *>(element))
      for (std::size_t k = 0; k < 4; ++k)
        beschreibe(text, t->OptConditions[k], kind, &t->OptTexts[k]);
    break;
  default:
    break;
  }
  return text;
}

// ---- The dialog ---------------------------------------------------------------------------------

TOptionen::TOptionen(QWidget *owner, shapes::TQxElement *element)
    : platform::Form(owner), element_(element) {
  setObjectName(QStringLiteral("Optionen"));
  setWindowTitle(QStringLiteral("erweiterte Optionen"));
  platform::setHelpContext(this, HilfeOptionen);
  setClientSize(740, 330);
  // Has to be set before FormCreate runs, since the field list and the loaded lines depend on it.
  kind_ = aktKind();

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  pages->setGeometry(8, 8, 724, 270);
  pages->setElideMode(Qt::ElideNone);
  pages->setUsesScrollButtons(false);
  // The pages are added in this order, and each is reached later through its own index in Seiten.
  buildSeite(SeiteNur, "Nur", "nur drucken,wenn...", false);
  buildSeite(SeiteNicht, "Nicht", "nicht drucken, wenn...", false);
  buildSeite(Seite1, "1", "1.optionaler Text", true);
  buildSeite(Seite2, "2", "2.opt.Text", true);
  buildSeite(Seite3, "3", "3.opt.Text", true);
  buildSeite(Seite4, "4", "4.opt.Text", true);

  const auto knopf = [this](const char *name, const char *caption, int x, int result) {
    auto *b = new controls::TqxBitBtn(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(optionenText(caption));
    b->setGeometry(x, 290, 110, 30);
    b->setModalResult(result);
    return b;
  };
  btnendejq3 = knopf("btnendejq3", "OK", 260, platform::mrOk);
  // The literal is split because "b" and "e" are hex digits and would otherwise be read as part of
  // the \xDC escape.
  btnUebernahmejq3 = knopf("btnUebernahmejq3",
                           "\xDC"
                           "bernehmen",
                           380, platform::mrNone);
  btnabbruchjq3 = knopf("btnabbruchjq3", "Abbruch", 500, platform::mrCancel);
  btnhilfejq3 = knopf("btnhilfejq3", "Hilfe", 620, platform::mrNone);
  // Shares its position with btnUebernahmejq3, as the buttons at 500 and 620 do with their
  // counterparts. Only one of the two sets can be visible at a time; FormCreate picks this one.
  btnendejq4 = knopf("btnendejq4", "&OK", 380, platform::mrOk);
  btnendejq4->setDefault(true);
  btnabbruchjq4 = knopf("btnabbruchjq4", "&Abbrechen", 500, platform::mrCancel);
  btnabbruchjq4->setCancel(true);
  btnhilfejq4 = knopf("btnhilfejq4", "&Hilfe", 620, platform::mrNone);
  btnendejq3->OnClick = [this] { btnendejq3Click(); };
  btnendejq4->OnClick = [this] { btnendejq3Click(); };
  btnUebernahmejq3->OnClick = [this] { btnUebernahmejq3Click(); };
  btnhilfejq3->OnClick = [this] { btnhilfejq3Click(); };
  btnhilfejq4->OnClick = [this] { btnhilfejq3Click(); };
  // "&OK" waits for the first change of a list.
  btnUebernahmejq3->setEnabled(false);
  btnendejq4->setEnabled(false);

  // Runs last because it fills combos, hides buttons and switches tabs that must all exist by
  // then.
  FormCreate();
}

// Creates one page and wires its controls to the row handlers through the page index s. Only
// optional pages get a text input, so p.Text has to be tested for null on the others, and their
// list starts lower to make room.
void TOptionen::buildSeite(int s, const char *suffix, const char *caption, bool optional) {
  Seite &p = Seiten[std::size_t(s)];
  const auto name = [suffix](const char *base) {
    return QString::fromLatin1(base) + QString::fromLatin1(suffix);
  };
  p.Tab = new QWidget;
  p.Tab->setObjectName(name("Tab"));
  platform::setHelpContext(p.Tab, s == SeiteNur     ? HilfeOptionenNur
                                  : s == SeiteNicht ? HilfeOptionenNicht
                                                    : HilfeOptionenOptional);
  int y = 8;
  if (optional) {
    auto *l = new platform::TLabel(p.Tab);
    l->setCaption(QStringLiteral("Text:"));
    l->move(8, 12);
    p.Text = new controls::TqxEdit(p.Tab);
    p.Text->setObjectName(name("Text"));
    p.Text->setMaxLength(255);
    p.Text->setGeometry(50, 8, 656, 22);
    platform::setHelpContext(p.Text, 100160012);
    y = 38;
  }
  p.Liste = new QListWidget(p.Tab);
  p.Liste->setObjectName(name("Liste"));
  p.Liste->setFont(QFont(platform::substituteFace(QStringLiteral("Courier New")), 9));
  p.Liste->setGeometry(8, y, 698, 156 - y);

  p.Feld = new QComboBox(p.Tab);
  p.Feld->setObjectName(name("Feld"));
  p.Feld->setGeometry(8, 182, 240, 22);
  platform::setHelpContext(p.Feld, 100160001);
  p.Op = new QComboBox(p.Tab);
  p.Op->setObjectName(name("Op"));
  p.Op->setGeometry(254, 182, 160, 22);
  platform::setHelpContext(p.Op, 100160002);
  // Items are added in code order, so a combo position is also the operator code. The captions
  // differ between page types, but the order does not.
  for (uint8_t op = 0; op <= 7; ++op)
    p.Op->addItem(optionenText(optional ? logbook::BedingungOpCaption(op)
                                        : recordstore::TrimStr(BedingungOpText(op))));
  auto *hinweis = new platform::TLabel(p.Tab);
  hinweis->setObjectName(name("lKommaHinweis"));
  hinweis->setCaption(optionenText(logbook::MehrereWerteHinweis));
  hinweis->move(420, 164);
  p.Wert = new controls::TqxEdit(p.Tab);
  p.Wert->setObjectName(name("Wert"));
  p.Wert->setMaxLength(255);
  p.Wert->setGeometry(420, 182, 286, 22);
  platform::setHelpContext(p.Wert, 100160003);
  // These resets come before the connections below, so building the page triggers no input check.
  p.Feld->setCurrentIndex(-1);
  p.Op->setCurrentIndex(-1);
  p.Feld->setEnabled(false);
  p.Op->setEnabled(false);
  p.Wert->setEnabled(false);

  const auto knopf = [&](const char *base, const char *cap, int x, int help) {
    auto *b = new controls::TqxBitBtn(p.Tab);
    b->setObjectName(name(base));
    b->setCaption(optionenText(cap));
    b->setGeometry(x, 212, 130, 26);
    platform::setHelpContext(b, help);
    return b;
  };
  p.btnNeu = knopf("btnNeu", "Neu", 8, 100160004);
  p.btnAendern = knopf("btnAendern",
                       "\xC4"
                       "ndern",
                       150, 100160005);
  p.btnLoeschen = knopf("btnLoeschen", "L\xF6schen", 292, 100160006);
  p.btnUebernahme = knopf("btnUebernahme",
                          "\xDC"
                          "bernehmen",
                          434, 100160007);
  p.btnAbbruch = knopf("btnAbbruch", "Abbruch", 576, 100160008);
  p.btnAendern->setEnabled(false);
  p.btnLoeschen->setEnabled(false);
  p.btnUebernahme->setEnabled(false);

  p.btnNeu->OnClick = [this, s] { NeueZeile(s); };
  p.btnAendern->OnClick = [this, s] { LadeZeile(s); };
  p.btnLoeschen->OnClick = [this, s] { LoescheZeile(s); };
  p.btnUebernahme->OnClick = [this, s] { UebernehmeZeile(s); };
  p.btnAbbruch->OnClick = [this, s] { ResetEingabe(s); };
  // Qt emits itemClicked for mouse clicks on an item, not when the current row is changed from
  // code, so the handlers can move the row without ending up in ListeClick.
  connect(p.Liste, &QListWidget::itemClicked, this, [this, s] { ListeClick(s); });
  // A choice in a combo counts when the user makes it; the value reacts to every change.
  connect(p.Feld, &QComboBox::activated, this, [this, s] { PruefeEingabe(s); });
  connect(p.Op, &QComboBox::activated, this, [this, s] { PruefeEingabe(s); });
  connect(p.Wert, &QLineEdit::textChanged, this, [this, s] { PruefeEingabe(s); });
  // The optional text's wording is a change of its own, confirmed by "&OK" like a list's.
  if (p.Text != nullptr)
    connect(p.Text, &QLineEdit::textEdited, this, [this] { setGeaendert(true); });
  pages->addTab(p.Tab, optionenText(caption));
}

// True only for a label whose AskAtPrint is off. It decides both whether the optional pages are
// shown and whether they are loaded.
bool TOptionen::optionaleTexte() const {
  const auto *t = dynamic_cast<const shapes::TQxLabel *>(element_);
  return t != nullptr && !t->AskAtPrint;
}

void TOptionen::FormCreate() {
  // Must precede LoadBedingungen, which looks up field names in this list to build its lines.
  feldListe_ = FeldListe(kind_);
  const auto fuellen = [this](Seite &p) {
    p.Feld->clear();
    for (const std::string &f : feldListe_)
      p.Feld->addItem(optionenText(f));
    p.Feld->setCurrentIndex(-1);
  };
  fuellen(Seiten[SeiteNur]);
  fuellen(Seiten[SeiteNicht]);
  const bool optional = optionaleTexte();
  for (int s = Seite1; s <= Seite4; ++s) {
    Seite &p = Seiten[std::size_t(s)];
    if (optional) {
      fuellen(p);
    } else {
      // Disabling the page as well as hiding its tab matters: ZeigeSeite tests the enabled state
      // to refuse a page that is not offered.
      p.Tab->setEnabled(false);
      pages->setTabVisible(pages->indexOf(p.Tab), false);
    }
  }
  LoadBedingungen();
  pages->setCurrentIndex(SeiteNur);
  btnendejq3->hide();
  btnUebernahmejq3->hide();
  btnabbruchjq3->hide();
  btnhilfejq3->hide();
  btnendejq4->show();
  btnabbruchjq4->show();
  btnhilfejq4->show();
}

void TOptionen::FormShow() {
  Seiten[SeiteNur].Liste->viewport()->update();
}

void TOptionen::showEvent(QShowEvent *event) {
  platform::Form::showEvent(event);
  FormShow();
}

// A page number out of range or a disabled page is ignored, and the current page stays.
void TOptionen::ZeigeSeite(int seite) {
  if (seite >= 0 && seite < SeitenAnzahl && Seiten[std::size_t(seite)].Tab->isEnabled())
    pages->setCurrentWidget(Seiten[std::size_t(seite)].Tab);
}

// The enabled state of this button is the dialog's only record of unsaved changes. It works
// although the button is hidden, so the button must stay even if it is never shown.
bool TOptionen::Geaendert() const {
  return btnUebernahmejq3->isEnabled();
}

// Clearing the mark leaves "&OK" enabled; once a change has been made, that button stays usable.
void TOptionen::setGeaendert(bool on) {
  btnUebernahmejq3->setEnabled(on);
  if (on)
    btnendejq4->setEnabled(true);
}

// Each condition adds one list line and one record, so row r and Saetze[r] belong together. The
// other handlers depend on this pairing.
void TOptionen::LoadBedingungen() {
  if (element_ == nullptr)
    return;
  const auto laden = [this](int s, const std::vector<TBedingungRec> &liste) {
    Seite &p = Seiten[std::size_t(s)];
    for (const TBedingungRec &b : liste) {
      const std::string zeile =
          BedingungZeile(FeldNameFuerIndex(kind_, feldListe_, b.Feld), b.Feld, b.Op, b.Wert.str());
      p.Liste->addItem(optionenText(zeile));
      p.Saetze.emplace_back(b);
    }
  };
  laden(SeiteNur, element_->NurDruckenWenn);
  laden(SeiteNicht, element_->NichtDruckenWenn);
  if (optionaleTexte()) {
    // The cast needs no null test, because optionaleTexte has just established that the element is
    // a label.
    auto *t = dynamic_cast<shapes::TQxLabel *>(element_);
    for (std::size_t k = 0; k < 4; ++k) {
      laden(Seite1 + int(k), t->OptConditions[k]);
      // The change mark is tied to textEdited, which Qt emits for user input only, so filling the
      // text from code does not count as a change.
      Seiten[Seite1 + k].Text->SetTextValue(t->OptTexts[k]);
    }
  }
}

// Decides whether the entry can be taken over. A field, an operator and a value are needed, except
// that the two "leer" operators take no value: there the input is cleared and locked. On optional
// pages an empty text blocks the entry in either case.
void TOptionen::PruefeEingabe(int s) {
  Seite &p = Seiten[std::size_t(s)];
  const int op = p.Op->currentIndex();
  if (p.Feld->currentIndex() >= 0 && (op == logbook::boLeer || op == logbook::boNichtLeer)) {
    p.Wert->setEnabled(false);
    // Clearing emits textChanged and calls this method once more. The text is empty by then, so
    // the nested call does not clear again.
    if (!p.Wert->text().isEmpty())
      p.Wert->clear();
    p.btnUebernahme->setEnabled(true);
  } else {
    p.Wert->setEnabled(true);
    p.btnUebernahme->setEnabled(!p.Wert->text().isEmpty() && p.Feld->currentIndex() >= 0 &&
                                op >= 0);
  }
  if (p.Text != nullptr && p.Text->text().isEmpty())
    p.btnUebernahme->setEnabled(false);
}

void TOptionen::ResetEingabe(int s) {
  Seite &p = Seiten[std::size_t(s)];
  // The combos are reset before the value, so the check triggered by clearing the value already
  // sees no selection. Setting an index from code does not emit activated.
  p.Feld->setCurrentIndex(-1);
  p.Op->setCurrentIndex(-1);
  p.Wert->clear();
  p.Wert->setEnabled(true);
  p.btnUebernahme->setEnabled(false);
  // Mode 0 means no entry is in progress, 1 a new line, 2 a change to the selected line. Callers
  // that start an entry must set the mode after this reset.
  p.Bearbeitungsmodus = 0;
}

void TOptionen::ListeClick(int s) {
  Seite &p = Seiten[std::size_t(s)];
  if (p.Liste->currentRow() < 0)
    return;
  ResetEingabe(s);
  p.btnLoeschen->setEnabled(true);
  p.btnAendern->setEnabled(true);
}

// The selected row stays selected. Mode 1, not the selection, is what makes UebernehmeZeile append
// instead of overwrite.
void TOptionen::NeueZeile(int s) {
  Seite &p = Seiten[std::size_t(s)];
  ResetEingabe(s);
  p.Bearbeitungsmodus = 1;
  p.Feld->setEnabled(true);
  p.Op->setEnabled(true);
  p.Wert->setEnabled(true);
  p.Feld->setFocus();
}

void TOptionen::LadeZeile(int s) {
  Seite &p = Seiten[std::size_t(s)];
  ResetEingabe(s);
  const int row = p.Liste->currentRow();
  if (row >= 0) {
    const std::string zeile = platform::fromQString(p.Liste->item(row)->text());
    // The stored record is preferred; the visible line is parsed only if the row has none.
    const TBedingungRec b = row < int(p.Saetze.size()) && p.Saetze[std::size_t(row)]
                                ? *p.Saetze[std::size_t(row)]
                                : ZeileZuBedingung(zeile);
    // Stays -1 if the field is not in the combo, which leaves the choice empty and keeps the entry
    // from being taken over until the user picks one.
    int feld = -1;
    if (b.Feld == kKopieIndex)
      feld = p.Feld->count() - 1;
    else if (istKind9(kind_))
      feld = p.Feld->findText(optionenText(plainCaption(b.Feld + 1)), Qt::MatchExactly);
    else if (b.Feld < p.Feld->count())
      feld = b.Feld;
    p.Feld->setCurrentIndex(feld);
    p.Op->setCurrentIndex(b.Op <= 7 ? int(b.Op) : -1);
    if (b.Op != logbook::boLeer && b.Op != logbook::boNichtLeer)
      p.Wert->SetTextValue(b.Wert.str());
  }
  p.Bearbeitungsmodus = 2;
  p.Feld->setEnabled(true);
  p.Op->setEnabled(true);
  p.Wert->setEnabled(true);
  // Needed because setting the combos from code does not trigger the check. It also locks the
  // value input again for the "leer" operators, after the line above has enabled it.
  PruefeEingabe(s);
}

void TOptionen::LoescheZeile(int s) {
  Seite &p = Seiten[std::size_t(s)];
  const int row = p.Liste->currentRow();
  if (row >= 0) {
    // takeItem hands the item over to the caller, so it has to be deleted here. The record at the
    // same row is erased with it to keep both sequences aligned.
    delete p.Liste->takeItem(row);
    if (row < int(p.Saetze.size()))
      p.Saetze.erase(p.Saetze.begin() + row);
    // After a removal Qt may make a neighbouring row current. Dropping the selection keeps a
    // change still in progress from overwriting that neighbour.
    p.Liste->setCurrentRow(-1);
  }
  p.btnLoeschen->setEnabled(false);
  p.btnAendern->setEnabled(false);
  setGeaendert(true);
  p.Feld->setCurrentIndex(-1);
  p.Op->setCurrentIndex(-1);
  p.Wert->clear();
}

// Writes the entry to the list and its record, not to the element. Without an active mode, a field
// or an operator, no line is written and only the inputs are reset.
void TOptionen::UebernehmeZeile(int s) {
  Seite &p = Seiten[std::size_t(s)];
  const int feld = p.Feld->currentIndex();
  const int op = p.Op->currentIndex();
  if (p.Bearbeitungsmodus != 0 && feld >= 0 && op >= 0) {
    const std::string eintrag = platform::fromQString(p.Feld->itemText(feld));
    uint8_t index = 0;
    if (eintrag == kKopie) {
      index = kKopieIndex;
    } else if (istKind9(kind_)) {
      // Turns the chosen caption back into the stored index, since combo positions have gaps for
      // this kind. The caption of field 4 gives index 3. If two fields share a caption, the last
      // one wins.
      for (int n = 1; n <= 100; ++n)
        if (plainCaption(n) == eintrag)
          index = static_cast<uint8_t>(n - 1);
    } else {
      index = static_cast<uint8_t>(feld);
    }
    const std::string wert = cut(p.Wert->TextValue(), kWertLaenge);
    const TBedingungRec b = bedingung(index, static_cast<uint8_t>(op), wert);
    const QString zeile = optionenText(BedingungZeile(eintrag, index, b.Op, wert));
    const int row = p.Liste->currentRow();
    if (p.Bearbeitungsmodus == 2 && row >= 0) {
      p.Liste->item(row)->setText(zeile);
      if (row < int(p.Saetze.size()))
        p.Saetze[std::size_t(row)] = b;
    } else {
      // A new line, or a change whose line was deleted meanwhile: it joins the list.
      p.Liste->addItem(zeile);
      // The new line is already counted, so resizing to count - 1 brings the records level with
      // the older rows; with three lines it is 2, and the new record becomes the third. Rows that
      // lacked a record get an empty one and are read from their text later.
      p.Saetze.resize(std::size_t(p.Liste->count() - 1));
      p.Saetze.emplace_back(b);
    }
  }
  ResetEingabe(s);
  setGeaendert(true);
}

// Builds the list in row order. A row without a record is converted from its visible text, so no
// line is dropped.
std::vector<TBedingungRec> TOptionen::ListeToBedingungen(int s) const {
  const Seite &p = Seiten[std::size_t(s)];
  std::vector<TBedingungRec> liste;
  for (int row = 0; row < p.Liste->count(); ++row) {
    if (row < int(p.Saetze.size()) && p.Saetze[std::size_t(row)])
      liste.push_back(*p.Saetze[std::size_t(row)]);
    else
      liste.push_back(ZeileZuBedingung(platform::fromQString(p.Liste->item(row)->text())));
  }
  return liste;
}

// Replaces the element's lists completely with the contents of the pages, then clears the change
// mark so that a following OK does not write them again.
void TOptionen::UebernehmeOptionen() {
  if (element_ == nullptr)
    return;
  element_->NurDruckenWenn = ListeToBedingungen(SeiteNur);
  element_->NichtDruckenWenn = ListeToBedingungen(SeiteNicht);
  if (auto *t = dynamic_cast<shapes::TQxLabel *>(element_)) {
    for (std::size_t k = 0; k < 4; ++k) {
      t->OptConditions[k] = ListeToBedingungen(Seite1 + int(k));
      t->OptTexts[k] = cut(Seiten[Seite1 + k].Text->TextValue(), kWertLaenge);
    }
  }
  setGeaendert(false);
}

// Serves both OK buttons. Without a recorded change the element is not touched, but the dialog
// still ends with mrOk, so the caller cannot tell from that result whether anything changed.
void TOptionen::btnendejq3Click() {
  if (Geaendert())
    UebernehmeOptionen();
  setModalResult(platform::mrOk);
}

void TOptionen::btnUebernahmejq3Click() {
  UebernehmeOptionen();
}

void TOptionen::btnhilfejq3Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", platform::HelpContext(this));
}

} // namespace quivel::editor
