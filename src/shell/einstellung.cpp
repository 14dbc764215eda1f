/*
 * Builds the options window with its three pages, fills it from the setup record and the program's
 * running values, and writes the choices back on OK. The constructor makes every widget before it
 * calls FormCreate, because loading writes straight into them. From then until OK the widgets
 * themselves hold the pending values: a swatch's colour is the chosen colour, a switch's state the
 * chosen state. The Zentrella path is different, as it is taken over the moment a file is chosen.
 * The personal texts run through one list of bindings, walked once to show them and once to store
 * them.
 */
#include "shell/einstellung.h"

#include "controls/dialoghelpers.h"
#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/records.h"
#include "logbook/setupvalues.h"
#include "output/printsettings.h"
#include "platform/dienst.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "shapes/printoffset.h"
#include "shell/hilfe.h"
#include "shell/setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// The panel's colour is the only place a chosen colour is kept until OK: btnFarbeClick reads and
// sets it, btnstandardClick sets it, and btnendejq3Click copies it to the record.
platform::TPanel *sample(QWidget *parent, QRect bounds) {
  auto *p = new platform::TPanel(parent);
  p->setBevelOuter(platform::TPanel::bvLowered);
  p->setGeometry(bounds);
  return p;
}

// The caption and its field, which stands 90 pixels right of the caption's start (further where
// a larger face widens a caption, see feldSpaltenEinpassen).
struct FeldZeile {
  QWidget *caption;
  QLineEdit *edit;
};
// Scratch list shared by field, which adds to it, and feldSpaltenEinpassen, which uses it up. It
// holds plain pointers to widgets owned by their page, so it must be emptied before that page goes
// away; the constructor also empties it before it starts a new set.
std::vector<FeldZeile> &feldZeilen() {
  static std::vector<FeldZeile> zeilen;
  return zeilen;
}

// Places the pair at its starting position and notes it in feldZeilen. The final position comes
// only with feldSpaltenEinpassen, so fields of one column must be given the same x: that value is
// what groups them.
QLineEdit *field(QWidget *parent, const QString &caption, int x, int y, int width) {
  QWidget *c = controls::MakeLabel(parent, caption, {x, y + 3});
  auto *e = new QLineEdit(parent);
  e->setGeometry(x + 90, y, width, 22);
  feldZeilen().push_back({c, e});
  return e;
}

// The fields of one column start where its widest caption ends (90 pixels at the least); a
// column further right moves along as far as the one left of it now reaches, and a field at the
// page's right edge gives up width rather than run out of the page.
void feldSpaltenEinpassen(int seitenBreite) {
  // The map is sorted by x, so the columns are handled from left to right. The loop below depends
  // on that, since each column's shift needs the right edge of the one before.
  std::map<int, int> breiteste; // caption x -> widest caption in that column
  for (const FeldZeile &z : feldZeilen())
    breiteste[z.caption->x()] = std::max(breiteste[z.caption->x()], z.caption->width());
  // The shift only grows from column to column. With columns at 8 and 300, narrow captions and a
  // page width of 524: the first column gives 0 + 12 - 8 = 4, so its captions move to 12 and its
  // fields to 102; a field 190 wide ends at 292. The second gives 292 + 12 - 300 = 4, so its
  // fields start at 394, and a width of 130 is cut to 524 - 4 - 394 = 126.
  int verschiebung = 0;
  int rechts = 0;
  for (const auto &[x, breite] : breiteste) {
    verschiebung = std::max(verschiebung, rechts + 12 - x);
    // Six pixels stay free between the widest caption and the fields: a caption 80 wide keeps the
    // distance of 90, one 100 wide makes it 106.
    const int abstand = std::max(90, breite + 6);
    for (const FeldZeile &z : feldZeilen()) {
      // A column is recognised by the caption's present x, which the move below changes. A shifted
      // column must therefore not land on the starting x of a later one.
      if (z.caption->x() != x)
        continue;
      z.caption->move(x + verschiebung, z.caption->y());
      const int links = x + verschiebung + abstand;
      z.edit->setGeometry(links, z.edit->y(),
                          std::max(24, std::min(z.edit->width(), seitenBreite - 4 - links)),
                          z.edit->height());
      // QRect::right() is the last pixel inside the rectangle, so one is added to get the first
      // free pixel. The widest field of the column decides how far the next one has to move.
      rechts = std::max(rechts, z.edit->geometry().right() + 1);
    }
  }
  feldZeilen().clear();
}

// One text field of "persönliche Daten" and its short string in the settings record. The one
// list of them serves both ways: loading shows each string in its field, OK stores each
// field's text (Windows-1252, cut to the string's length) in its string.
struct DatenFeld {
  QLineEdit *edit;
  std::function<void(const lb::TSetupRec &, QLineEdit *)> zeigen;
  std::function<void(lb::TSetupRec &, const QLineEdit *)> speichern;
};

// The field of a record's short string; the own call is stored upper-case.
template <std::size_t N>
DatenFeld datenFeld(QLineEdit *edit, lb::ShortString<N> lb::TSetupRec::*feld, bool gross = false) {
  // The closures keep the pointer to the member, not a record, so the same binding can read from
  // one copy of the record and write to another.
  return {edit,
          [feld](const lb::TSetupRec &s, QLineEdit *e) {
            e->setText(platform::toQString((s.*feld).str()));
          },
          [feld, gross](lb::TSetupRec &s, const QLineEdit *e) {
            // Upper-casing is repeated here because the handler on the call field reacts to typing
            // only; a call loaded in lower case and left untouched is converted at this point.
            s.*feld = platform::fromQString(gross ? e->text().toUpper() : e->text());
          }};
}

// The field of the i-th short string of a list in the record.
template <std::size_t N, std::size_t K>
DatenFeld datenFeld(QLineEdit *edit, lb::ShortString<N> (lb::TSetupRec::*liste)[K], int i) {
  // The index is captured by value and not checked against K, so the caller has to stay within the
  // list's length.
  return {edit,
          [liste, i](const lb::TSetupRec &s, QLineEdit *e) {
            e->setText(platform::toQString((s.*liste)[i].str()));
          },
          [liste, i](lb::TSetupRec &s, const QLineEdit *e) {
            (s.*liste)[i] = platform::fromQString(e->text());
          }};
}

// Makes the bindings afresh from the window's present pointers, so it may be called only once the
// constructor has created all the fields. A new personal text needs its field in the constructor
// and one entry here; loading and storing then both include it.
std::vector<DatenFeld> datenFelder(const TFormEinstellung &f) {
  using S = lb::TSetupRec;
  std::vector<DatenFeld> felder = {
      datenFeld(f.erufzeichen, &S::Rufzeichen, true),
      datenFeld(f.eName, &S::Name),
      datenFeld(f.eStrasse, &S::Strasse),
      datenFeld(f.eOrt, &S::Ort),
      datenFeld(f.eLand, &S::Land),
      datenFeld(f.eDOK, &S::DOK),
      datenFeld(f.eLocator, &S::Locator),
      datenFeld(f.eWAZ, &S::WAZ),
      datenFeld(f.eITU, &S::ITU),
      datenFeld(f.eEMail, &S::EMail),
      datenFeld(f.eInternet, &S::Internet),
      datenFeld(f.eQSLManager, &S::QSLManager),
  };
  for (int i = 0; i < 4; ++i)
    felder.push_back(datenFeld(f.eExCall[i], &S::ExCall, i));
  for (int i = 0; i < 5; ++i)
    felder.push_back(datenFeld(f.eMitglied[i], &S::Mitglied, i));
  for (int i = 0; i < 3; ++i)
    felder.push_back(datenFeld(f.eStation[i], &S::Station, i));
  return felder;
}

} // namespace

void EinstellungHooks::reset() {
  // The default chooser is Qt's own colour dialog. Cancelling it gives an invalid colour; the
  // function then returns false and leaves the caller's colour as it was.
  chooseColor = [](QWidget *owner, platform::TColor &colour) {
    const QColor chosen = QColorDialog::getColor(platform::toQColor(colour), owner);
    if (!chosen.isValid())
      return false;
    colour = platform::fromQColor(chosen);
    return true;
  };
}

EinstellungHooks &einstellungHooks() {
  // Made on the first call and already filled by reset, so the default chooser is in place before
  // anyone can replace it. The one instance serves every window, and a replaced chooser stays
  // until reset is called or another is set.
  static EinstellungHooks hooks = [] {
    EinstellungHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", EinstellungHooks, einstellungHooks, chooseColor);

TFormEinstellung::TFormEinstellung(QWidget *parent) : TSeitenMenueForm(parent) {
  setObjectName(QStringLiteral("FormEinstellung"));
  setWindowTitle(QStringLiteral("Optionen"));
  setClientSize(720, 540);
  platform::setHelpContext(this, HilfeInhalt);

  // The side menu: one panel per page, tagged like its page.
  panelMenue = MakeSeitenMenue(
      "panelMenue", 540,
      {{panelMenueAllgemein, "panelMenueAllgemein", "    allgemein", 1001},
       {panelMenuePolitisch, "panelMenuePolitisch", "    Druckeinstellungen", 1002},
       {panelMenuePhysisch, "panelMenuePhysisch", "    pers\xC3\xB6nliche Daten", 1003}},
      false, lEinstellungen);
  PageControl1 = MakeSeiten("PageControl1", QRect(180, 8, 532, 470));
  // The titles of the second and third page do not describe their content: the second holds the
  // print settings, the third the personal data. The number ties each page to its menu entry.
  taballgemein = AddSeite("allgemein", QStringLiteral("allgemein"), 1001);
  tabdruck = AddSeite("Farben, politisch", QStringLiteral("Farben, politisch"), 1002);
  tabdaten = AddSeite("Farben, DL", QStringLiteral("Farben, DL"), 1003);

  // allgemein
  controls::MakeLabel(taballgemein, QStringLiteral("allgemeine Einstellungen"), {8, 8},
                      {.bold = true});
  controls::MakeLabel(taballgemein, QStringLiteral("Farbeinstellungen"), {8, 36}, {.bold = true});
  const auto colourRow = [this](controls::TqxBitBtn *&btn, platform::TPanel *&panel,
                                const QString &caption, int row) {
    // Row 0 stands at y 62 and each further row 32 lower, so row 3 is at 158 and the reset button
    // at 194 follows below it. Both pointers are references to the window's members, which are set
    // here.
    panel = sample(taballgemein, QRect(8, 62 + row * 32, 40, 24));
    btn = controls::MakeButton(taballgemein, caption, QRect(56, 62 + row * 32, 300, 24));
    // Capturing the reference parameter by value copies the pointer it holds now, so the panel has
    // to be created before this handler is set.
    btn->OnClick = [this, panel] { btnFarbeClick(panel); };
  };
  colourRow(btnFHG, FHGPanel, QStringLiteral("Hintergrundfarbe von Eingabefenstern"), 0);
  colourRow(btnFListen, FListenPanel, QStringLiteral("Hintergrundfarbe in Listen"), 1);
  colourRow(btnFSListen, FSListenPanel, QStringLiteral("Schrift in Listen"), 2);
  colourRow(btnmeHGFarbe, PmeHGFarbe, QStringLiteral("Hintergrund Maskeneditor"), 3);
  btnstandard = controls::MakeButton(taballgemein, QStringLiteral("auf Standard zur\u00FCcksetzen"),
                                     QRect(56, 194, 300, 24));
  btnstandard->OnClick = [this] { btnstandardClick(); };
  // The colour buttons show their captions on one line, in a larger desktop font too, all
  // as wide as the widest.
  const std::initializer_list<controls::TqxBitBtn *> farbKnoepfe = {btnFHG, btnFListen, btnFSListen,
                                                                    btnmeHGFarbe, btnstandard};
  int farbBreite = 300;
  for (controls::TqxBitBtn *b : farbKnoepfe)
    farbBreite = std::max(farbBreite, b->fontMetrics().horizontalAdvance(b->text()) + 16);
  for (controls::TqxBitBtn *b : farbKnoepfe)
    b->resize(farbBreite, b->height());
  checkundo =
      new QCheckBox(QStringLiteral("Undofunktion im Maskeneditor aktivieren"), taballgemein);
  checkundo->setGeometry(8, 240, 500, 22);
  controls::MakeLabel(
      taballgemein,
      QStringLiteral("Zwischenspeicherung nach jedem Bearbeitungsschritt, um  "
                     "Bearbeitungsschritte r\u00FCckg\u00E4ngig machen zu k\u00F6nnen"),
      {28, 264}, {.wrapWidth = 480});
  lZentrellaTitel =
      controls::MakeLabel(taballgemein, QStringLiteral("Pfad zentrella4.exe :"), {8, 318});
  lZentrella = controls::MakeLabel(taballgemein, QString::fromUtf8(KeineAngabe), {140, 318});
  controls::Auseinander({lZentrellaTitel, lZentrella});
  btnZentrella =
      controls::MakeButton(taballgemein, QStringLiteral("Durchsuchen ..."), QRect(8, 344, 140, 24));
  btnZentrella->OnClick = [this] { btnZentrellaClick(); };
  controls::Nachruecken(taballgemein);

  // Druckeinstellungen
  controls::MakeLabel(tabdruck, QStringLiteral("Druckeinstellungen"), {8, 8}, {.bold = true});
  controls::MakeLabel(tabdruck, QStringLiteral("Kalibrierung"), {8, 36}, {.bold = true});
  controls::MakeLabel(
      tabdruck,
      QStringLiteral("Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein, so "
                     "k\u00F6nnen Sie hier einen Versatz angeben, der die Verschiebung "
                     "beseitigt und den Ausdruck punktgenau plaziert. "),
      {8, 58}, {.wrapWidth = 510});
  controls::MakeLabel(
      tabdruck,
      QStringLiteral("Nutzen Sie bitte nie den Entwurfsmodus des Druckers, da dann die "
                     "Etikettenbl\u00E4tter nicht 100% sorgf\u00E4ltig und pa\u00DFgenau "
                     "eingef\u00FChrt werden."),
      {8, 104}, {.wrapWidth = 510});
  controls::MakeLabel(tabdruck, QStringLiteral("Tragen Sie hier den Wert der Verschiebung ein."),
                      {8, 150});
  const auto offsetField = [this](controls::TqxEdit *&edit, const QString &caption, int fy) {
    edit = new controls::TqxEdit(tabdruck);
    edit->setDataType(controls::dtInteger);
    edit->SetPictureMask("#####");
    edit->setGeometry(8, fy, 70, 22);
    controls::MakeLabel(tabdruck, caption, {86, fy + 3});
  };
  offsetField(eVersatzh, QStringLiteral("Versatz waagerecht (mm) [negativ=nach links]"), 176);
  offsetField(eVersatzv, QStringLiteral("Versatz senkrecht (mm) [negativ=nach oben]"), 204);
  controls::MakeLabel(tabdruck, QStringLiteral("Blattausrichtung beim Kartendruck"), {8, 248},
                      {.bold = true});
  const auto radio = [this](QRadioButton *&r, const QString &caption, int x, int ry) {
    r = new QRadioButton(caption, tabdruck);
    r->setGeometry(x, ry, 180, 22);
  };
  radio(eAusrLinks, QStringLiteral("linksb\u00FCndig"), 8, 274);
  radio(eAusrHZentriert, QStringLiteral("horizontal zentriert"), 8, 298);
  radio(eAusrRechts, QStringLiteral("rechtsb\u00FCndig"), 8, 322);
  radio(eAusrOben, QStringLiteral("oben"), 200, 274);
  radio(eAusrVZentriert, QStringLiteral("vertikal zentriert"), 200, 298);
  radio(eAusrUnten, QStringLiteral("unten"), 200, 322);
  // All six radio buttons have the same parent, and Qt would let only one of them be on at a time.
  // The two groups split them, so that one horizontal and one vertical choice stand side by side.
  horizontal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrLinks, eAusrHZentriert, eAusrRechts})
    horizontal_->addButton(r);
  vertical_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrOben, eAusrVZentriert, eAusrUnten})
    vertical_->addButton(r);
  e90grad = new QCheckBox(QStringLiteral("Druck um 90 Grad drehen"), tabdruck);
  e90grad->setGeometry(8, 358, std::max(300, e90grad->sizeHint().width()), 22);
  // Each switch as wide as its caption, the second column right of the first.
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->resize(std::max(r->width(), r->sizeHint().width()), r->height());
  controls::Spalten(
      {{eAusrLinks, eAusrHZentriert, eAusrRechts}, {eAusrOben, eAusrVZentriert, eAusrUnten}}, 12);
  // The signal clicked comes from the user's click but not from setChecked, which is why
  // FormCreate calls e90gradClick itself after loading the switch.
  connect(e90grad, &QCheckBox::clicked, this, [this] { e90gradClick(); });
  controls::Nachruecken(tabdruck);

  // persönliche Daten
  controls::MakeLabel(tabdaten, QStringLiteral("pers\u00F6nliche Daten"), {8, 8}, {.bold = true});
  controls::MakeLabel(tabdaten, QStringLiteral("Vorgabewerte f\u00FCr Platzhalter"), {8, 30},
                      {.bold = true});
  controls::MakeLabel(
      tabdaten,
      QStringLiteral("Vorgefertigte Vorlagen enthalten Platzhalter f\u00FCr die folgenden "
                     "Angaben. Beim Ausdruck werden statt der Platzhalter diese Angaben "
                     "gedruckt. "),
      {8, 50}, {.wrapWidth = 510});
  int fy = 92;
  feldZeilen().clear();
  erufzeichen = field(tabdaten, QStringLiteral("Rufzeichen*"), 8, fy, 150);
  // textEdited is not emitted by setText, so replacing the text here does not call the handler
  // again. setText puts the cursor at the end; its position is kept and restored so that typing in
  // the middle of the call goes on where it was.
  connect(erufzeichen, &QLineEdit::textEdited, this, [this](const QString &text) {
    const int cursor = erufzeichen->cursorPosition();
    erufzeichen->setText(text.toUpper());
    erufzeichen->setCursorPosition(cursor);
  });
  eName = field(tabdaten, QStringLiteral("Name*"), 8, fy += 26, 190);
  eStrasse = field(tabdaten, QStringLiteral("Stra\u00DFe"), 8, fy += 26, 190);
  eOrt = field(tabdaten, QStringLiteral("Ort"), 8, fy += 26, 190);
  eLand = field(tabdaten, QStringLiteral("Land"), 8, fy += 26, 190);
  eDOK = field(tabdaten, QStringLiteral("DOK"), 8, fy += 26, 90);
  eLocator = field(tabdaten, QStringLiteral("Locator"), 8, fy += 26, 90);
  eWAZ = field(tabdaten, QStringLiteral("WAZ Zone"), 8, fy += 26, 40);
  eITU = field(tabdaten, QStringLiteral("ITU Zone"), 8, fy += 26, 40);
  eEMail = field(tabdaten, QStringLiteral("E-Mail"), 8, fy += 26, 190);
  eInternet = field(tabdaten, QStringLiteral("Internet"), 8, fy += 26, 190);
  eQSLManager = field(tabdaten, QStringLiteral("QSL-Manager"), 8, fy += 26, 150);
  // The right column has 4 + 5 + 3 = 12 rows, as many as the left. Both start at 92 with steps of
  // 26 and end at 92 + 11 * 26 = 378, so the note below, placed from fy, clears both. A row added
  // on the right alone would run towards it.
  int ry = 92;
  for (int i = 0; i < 4; ++i)
    eExCall[i] = field(tabdaten, QStringLiteral("ExCall %1").arg(i + 1), 300, ry + 26 * i, 130);
  ry += 4 * 26;
  for (int i = 0; i < 5; ++i)
    eMitglied[i] = field(tabdaten, QStringLiteral("Mitglied %1").arg(i + 1), 300, ry + 26 * i, 130);
  ry += 5 * 26;
  for (int i = 0; i < 3; ++i)
    eStation[i] = field(tabdaten, QStringLiteral("Station %1").arg(i + 1), 300, ry + 26 * i, 130);
  controls::MakeLabel(tabdaten,
                      QStringLiteral("* Rufzeichen und Name sollten mindestens eingetragen sein."),
                      {8, fy + 34});
  // Has to come after the last call of field, since only the pairs noted by then are aligned and
  // the list is emptied afterwards.
  feldSpaltenEinpassen(PageControl1->width() - 8);
  controls::Nachruecken(tabdaten);

  // Buttons of both looks; the newer ones are shown.
  MakeFensterKnoepfe(QPoint(430, 494), QStringLiteral("&OK"), true);
  // Needs the menu, the pages and the window's buttons to exist. FormCreate follows last, when
  // every widget it fills has been made.
  FensterEinpassen();

  FormCreate();
}

void TFormEinstellung::FensterEinpassen() {
  // A larger desktop font widens the side menu's captions: the menu grows, the pages move
  // along and the window grows by as much.
  int menue = panelMenue->width();
  menue = std::max(menue, lEinstellungen->x() + lEinstellungen->width() + 8);
  const std::initializer_list<platform::TPanel *> eintraege = {
      panelMenueAllgemein, panelMenuePolitisch, panelMenuePhysisch};
  for (platform::TPanel *p : eintraege)
    if (const auto *c = p->findChild<platform::TLabel *>(QStringLiteral("caption")))
      menue = std::max(menue, c->x() + c->width() + 8);
  // The menu is only ever widened: menue starts from its present width, so mehr is 0 when all
  // captions fit and the window then keeps its size.
  const int mehr = menue - panelMenue->width();
  if (mehr > 0) {
    panelMenue->resize(menue, panelMenue->height());
    for (platform::TPanel *p : eintraege)
      p->resize(menue, p->height());
    PageControl1->move(PageControl1->x() + mehr, PageControl1->y());
    setClientSize(width() + mehr, height());
  }
  // The window's buttons as wide as their captions, side by side at its right edge.
  for (const auto &reihe :
       {std::array<controls::TqxBitBtn *, 3>{btnendejq4, btnabbruchjq4, btnhilfejq4},
        std::array<controls::TqxBitBtn *, 3>{btnendejq3, btnabbruchjq3, btnhilfejq3}}) {
    // Read after the window may have grown, so the buttons follow the new right edge. Each row is
    // listed from left to right and placed backwards: at a width of 720 with buttons 90 wide they
    // start at 622, 526 and 430. Both looks get the same places.
    int rechts = width() - 8;
    for (auto it = reihe.rbegin(); it != reihe.rend(); ++it) {
      controls::TqxBitBtn *b = *it;
      // A button that does not exist takes no room; the next one to the left moves into its place.
      if (b == nullptr)
        continue;
      const int breite = std::max(90, b->NeededWidth());
      b->setGeometry(rechts - breite, b->y(), breite, b->height());
      rechts -= breite + 6;
    }
  }
}

// Fills the widgets from two sources. The personal texts, the offsets and the mask editor's colour
// come from the record; the other colours, the undo switch, the alignment and the rotation come
// from the variables the program is running with. If the record cannot be opened or read, the
// widgets stay as the constructor left them.
void TFormEinstellung::FormCreate() {
  ZeigeNeueKnoepfe();

  if (lb::OpenKEVASETP()) {
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0) {
      const lb::TSetupRec s = *e.rec<lb::TSetupRec>();
      FHGPanel->setColor(controls::FensterFarbe);
      FListenPanel->setColor(FarbeListenHG);
      FSListenPanel->setColor(FarbeListenSchrift);
      // The own call is the record's, and it can be edited here: nothing else sets it.
      for (const DatenFeld &feld : datenFelder(*this))
        feld.zeigen(s, feld.edit);
      eVersatzh->SetValue(static_cast<int32_t>(s.VersatzH));
      eVersatzv->SetValue(static_cast<int32_t>(s.VersatzV));
      // The record only decides whether a path is shown; the text itself is the running value.
      // Otherwise the label keeps KeineAngabe, which the OK handler recognises as no path.
      if (!s.ZentrellaVerzeichnis.empty())
        lZentrella->setCaption(QString::fromStdString(lb::ZentrellaVerzeichnis));
      checkundo->setChecked(UndoAktiv);
      // Left and top are set first and stay for any value not handled below. The low four bits
      // hold the horizontal choice, the high four the vertical one: 0x21 means horizontally
      // centred and at the bottom.
      eAusrLinks->setChecked(true);
      eAusrOben->setChecked(true);
      if ((Ausrichtung & 0x0F) == 1)
        eAusrHZentriert->setChecked(true);
      else if ((Ausrichtung & 0x0F) == 2)
        eAusrRechts->setChecked(true);
      if ((Ausrichtung >> 4) == 1)
        eAusrVZentriert->setChecked(true);
      else if ((Ausrichtung >> 4) == 2)
        eAusrUnten->setChecked(true);
      e90grad->setChecked(output::Druck90Grad);
      // Called only when the switch is on. With the switch off, e90gradClick would set left and
      // top and so undo the alignment just loaded.
      if (e90grad->isChecked())
        e90gradClick();
      // 0 stands for the sheet's own colour, which the swatch shows.
      PmeHGFarbe->setColor(s.MeHGFarbe == 0 ? StandardFarbeMaskeneditor
                                            : static_cast<platform::TColor>(s.MeHGFarbe));
    }
    lb::CloseKEVASETP();
  }
  PageControl1->setCurrentWidget(taballgemein);
  controls::StyleTabSheet(this, taballgemein);
}

void TFormEinstellung::btnFarbeClick(platform::TPanel *panel) {
  // Works on a copy, so the swatch changes only when the chooser reports a choice. Its present
  // colour is handed over as the starting value.
  platform::TColor colour = panel->Color();
  if (platform::Dienst(einstellungHooks().chooseColor, "EinstellungHooks.chooseColor", this,
                       colour))
    panel->setColor(colour);
}

// Changes the four swatches alone; the undo switch and the Zentrella path on the same page stay as
// they are. Nothing is stored before OK.
void TFormEinstellung::btnstandardClick() {
  FHGPanel->setColor(StandardFarbeHG);
  FListenPanel->setColor(StandardFarbeListen);
  FSListenPanel->setColor(StandardFarbeSListen);
  PmeHGFarbe->setColor(StandardFarbeMaskeneditor);
}

void TFormEinstellung::btnZentrellaClick() {
  controls::DisableButtons(this);
  controls::FileDialogComponent dialog;
  dialog.Filter = "Programme (*.exe)|*.exe|alle Dateien (*.*)|*.*";
  const bool chosen = controls::ExecOpenDialog(
      this, dialog, "Wo befindet sich die Zentrella 4 - Anwendung ?", "exe");
  // Stands before the early return, so the buttons work again after a cancelled dialog too.
  controls::EnableButtons(this);
  if (!chosen)
    return;
  std::string path = dialog.FileName;
  for (char &c : path)
    if (c == '\\')
      c = '/';
  // With one kind of separator left, a single search splits the path: "C:\Funk\Zentrella4.exe"
  // gives the directory "C:/Funk" and the name "Zentrella4.exe", which is compared without regard
  // to case. A path without a separator gives an empty directory.
  const std::size_t slash = path.find_last_of('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (QString::fromStdString(fileName).toUpper() != QStringLiteral("ZENTRELLA4.EXE")) {
    controls::ShowFehler("Datei ZENTRELLA4.EXE nicht gefunden!");
    return;
  }
  // Reached only with the right file name, so a wrong choice leaves the former path in force. The
  // data path is emptied along with it, so that no value from the former directory remains beside
  // the new one.
  lb::ZentrellaVerzeichnis = directory;
  lb::ZentrellaDatenPfad.clear();
  lZentrella->setCaption(QString::fromStdString(directory));
}

// A turned print has a fixed alignment, right and top, and the six switches are locked while it is
// on. Turning it off sets left and top; the choice made before the turn is not remembered.
void TFormEinstellung::e90gradClick() {
  const bool turned = e90grad->isChecked();
  (turned ? eAusrRechts : eAusrLinks)->setChecked(true);
  eAusrOben->setChecked(true);
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    r->setEnabled(!turned);
}

void TFormEinstellung::btnendejq3Click() {
  if (lb::OpenKEVASETP()) {
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0) {
      // Starts from a copy of the stored record, so that whatever this window does not show is
      // written back unchanged.
      lb::TSetupRec s = *e.rec<lb::TSetupRec>();
      s.FarbeHG = static_cast<int32_t>(FHGPanel->Color());
      s.FarbeListen = static_cast<int32_t>(FListenPanel->Color());
      s.FarbeSListen = static_cast<int32_t>(FSListenPanel->Color());
      for (const DatenFeld &feld : datenFelder(*this))
        feld.speichern(s, feld.edit);
      // An offset field that yields no number leaves its print variable at the old value. The
      // offsets go to these variables and not into the record copy s.
      int32_t offset = 0;
      if (eVersatzh->GetValue(offset))
        shapes::DruckVersatzH = offset;
      if (eVersatzv->GetValue(offset))
        shapes::DruckVersatzV = offset;
      // The text KeineAngabe is a display for a missing path and must not be stored as a
      // directory.
      if (lZentrella->Caption() != QString::fromUtf8(KeineAngabe))
        lb::ZentrellaVerzeichnis = lZentrella->Caption().toStdString();
      UndoAktiv = checkundo->isChecked();
      // The reverse of the decoding in FormCreate: horizontally centred and at the bottom gives 1
      // + 0x20 = 0x21, left and top gives 0. Locked switches still report their state, so a turned
      // print is stored as 2, right and top.
      Ausrichtung = static_cast<uint8_t>((eAusrHZentriert->isChecked() ? 1
                                          : eAusrRechts->isChecked()   ? 2
                                                                       : 0) +
                                         (eAusrVZentriert->isChecked() ? 0x10
                                          : eAusrUnten->isChecked()    ? 0x20
                                                                       : 0));
      output::Druck90Grad = e90grad->isChecked();
      // An untouched default stays 0, so the sheet keeps following its own colour.
      if (s.MeHGFarbe != 0 || PmeHGFarbe->Color() != StandardFarbeMaskeneditor)
        s.MeHGFarbe = static_cast<int32_t>(PmeHGFarbe->Color());
      // PutRecord is given no data of its own: the changed copy has to be back in the file's
      // buffer before the call.
      std::memcpy(e.Buf, &s, sizeof s);
      e.F->PutRecord();
    }
    lb::CloseKEVASETP();
  }
  // Both calls come after the file is closed, and also when it could not be opened. Saving goes
  // first because the path, offsets, undo switch, alignment and rotation taken over above have so
  // far been put only into variables.
  SaveSetup();
  LoadSetup();
  done(platform::mrOk);
}

// The window lives on the stack and is destroyed on return, so ShowModal must not come back before
// it is closed. How it was closed is not passed on to the caller.
void ShowEinstellungen(QWidget *owner) {
  TFormEinstellung window(owner);
  window.ShowModal();
}

} // namespace quivel::shell
