// The print options' controls, page by page; each control is connected to its handler where
// it is made.

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace quivel::output {

using controls::TqxBitBtn;
using controls::TqxEdit;

namespace {

// Builds the controls of the dialog's five pages at fixed pixel positions and then lets them grow
// where a larger font needs more room. Small helpers make, name and place a control; the page
// builders keep the controls in the dialog's members, tie them to its handlers and then widen and
// push apart what has become too wide. The tab widget, its pages and the side menu must exist and
// have their size beforehand, since the builders parent to them and one of them compares with the
// tab widget's width. The step that enlarges pages and window measures finished pages, so it has
// to run after all five builders.
QString aufbauText(const char *utf8) {
  return QString::fromUtf8(utf8);
}

// The width is a minimum: a caption that needs more gets its size hint. A caller with something to
// the right of the box must pass a smaller width than 540, as the e-mail page does with 260 for a
// box whose button stands at x 280.
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int x, int y,
                 int width = 540) {
  auto *c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(x, y, std::max(width, c->sizeHint().width()), 22);
  return c;
}

// Gives an edit its data type and picture mask but connects nothing; a caller that wants to hear
// of changes connects the returned field itself.
TqxEdit *zahlFeld(QWidget *parent, const char *name, controls::qxeditdatatype type,
                  const char *mask, QRect bounds) {
  auto *e = new TqxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(type);
  e->SetPictureMask(mask);
  e->setGeometry(bounds);
  return e;
}

// Stacks one radio button per item, 24 pixels apart from y 22, and hands the button group back
// through the reference. Only the width follows the captions; the height stays as given, so three
// items (the last ending at 92) fit a box of 100, and a fourth would need a higher one.
QGroupBox *radioGruppe(QWidget *parent, const char *name, const QString &caption,
                       const std::vector<QString> &items, QButtonGroup *&group, QRect bounds) {
  auto *box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(bounds);
  // The box owns the group, so the member that receives it must not be used after the box is gone.
  group = new QButtonGroup(box);
  int y = 22;
  int breite = bounds.width() - 12;
  // The temporary buttons serve only to measure. The widest caption is found before the real ones
  // are made, so that all of them get the same width: a box of 230 starts with 218, and an item
  // that needs 240 makes the box 252 wide.
  for (const QString &item : items)
    breite = std::max(breite, QRadioButton(item).sizeHint().width());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto *r = new QRadioButton(items[i], box);
    r->setGeometry(8, y, breite, 22);
    // The id is the item's place in the list, counted from 0, so the group's checked id is the
    // index of the choice. Reordering the items changes what a stored index means.
    group->addButton(r, static_cast<int>(i));
    y += 24;
  }
  box->resize(breite + 12, bounds.height());
  return box;
}

// A button as large as its caption needs in the window's face; it keeps its place.
void breiter(TqxBitBtn *b) {
  // Width and height are each the larger of the present and the needed value, so a button never
  // shrinks below the size it was built with.
  b->resize(b->size().expandedTo(controls::KnopfBedarf(b)));
}

// The buttons of a panel (not of its panels) as large as their captions need.
void KnoepfeNachBedarf(QWidget *panel) {
  for (TqxBitBtn *b : panel->findChildren<TqxBitBtn *>(Qt::FindDirectChildrenOnly))
    breiter(b);
}

} // namespace

// "allgemein": the run's range and confirmations, then on one place either the printer panel
// (printer, copies, card alignment, turn, custom paper) or, for an e-mail label, the e-mail
// panel (subject, address source, picture options).
void TDruckeinrichtungqv4::buildSeiteAllgemein() {
  QWidget *a = taballgemein;
  auto *von = controls::MakeLabel(a, aufbauText("Ausdruck von"), {8, 11});
  eVon = zahlFeld(a, "eVon", controls::dtLongint, "#####", QRect(96, 8, 70, 22));
  auto *bis = controls::MakeLabel(a, aufbauText("bis"), {176, 11});
  eBis = zahlFeld(a, "eBis", controls::dtLongint, "#####", QRect(200, 8, 70, 22));
  controls::Auseinander({von, eVon, bis, eBis});
  eAlle = check(a, "eAlle", aufbauText("Ausdruck aller ausgewählten Datensätze"), 8, 36);
  // toggled also fires when code changes the check mark, so the handler runs while the dialog is
  // being filled as well as on a click.
  connect(eAlle, &QCheckBox::toggled, this, [this] { eAlleClick(); });
  eEinzel = check(a, "eEinzel", aufbauText("Einzelbestätigung nach jedem Ausdruck"), 8, 60);
  eeinzel1 = check(a, "eeinzel1",
                   aufbauText("nach erstem Ausdruck Bestätigung für restliche Ausdrucke"), 8, 84);
  ceinedruckdatei = check(
      a, "ceinedruckdatei",
      aufbauText("alle Drucke in einem Druckauftrag (bei Druckern mit viel Speicher)"), 8, 108);

  paneldrucker = new platform::TPanel(a);
  paneldrucker->setObjectName(QStringLiteral("paneldrucker"));
  paneldrucker->setParentColor(true);
  // The same rectangle as panelemail's. Nothing here hides either panel, so whoever shows the page
  // must leave just one of them visible. The controls on it are placed relative to the panel: y 8
  // there is y 144 on the page.
  paneldrucker->setGeometry(0, 136, 582, 360);
  QWidget *d = paneldrucker;
  lDrucker = controls::MakeLabel(d, QString(), {8, 8}, {.name = "lDrucker", .bold = true});
  lOrient = controls::MakeLabel(d, QString(), {8, 28}, {.name = "lOrient"});
  auto *kopien = controls::MakeLabel(d, aufbauText("Kopien:"), {8, 53});
  eKopien = zahlFeld(d, "eKopien", controls::dtLongint, "###", QRect(70, 50, 50, 22));
  controls::Auseinander({kopien, eKopien});
  BitBtn1 = controls::MakeButton(d, aufbauText("Druckereinstellungen"), QRect(330, 8, 200, 28),
                                 {.name = "BitBtn1"});
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  gruppeausrichtung = new QGroupBox(aufbauText("Blattausrichtung beim Kartendruck"), d);
  gruppeausrichtung->setObjectName(QStringLiteral("gruppeausrichtung"));
  gruppeausrichtung->setGeometry(8, 82, 540, 76);
  // Sets the member through the reference and parents the button to gruppeausrichtung, which
  // therefore has to exist before the first call.
  const auto radio = [this](QRadioButton *&r, const char *name, const char *caption, int x,
                            int ry) {
    r = new QRadioButton(aufbauText(caption), gruppeausrichtung);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(x, ry, 170, 22);
  };
  radio(eAusrLinks, "eAusrLinks", "linksbündig", 8, 22);
  radio(eAusrHZentriert, "eAusrHZentriert", "horizontal zentriert", 180, 22);
  radio(eAusrRechts, "eAusrRechts", "rechtsbündig", 360, 22);
  radio(eAusrOben, "eAusrOben", "oben", 8, 46);
  radio(eAusrVZentriert, "eAusrVZentriert", "vertikal zentriert", 180, 46);
  radio(eAusrUnten, "eAusrUnten", "unten", 360, 46);
  // The three columns as far apart as their widest caption needs.
  {
    // Each pair holds the upper and the lower button of one column. They are measured and moved
    // together, so that both rows stay aligned.
    const std::array<std::array<QRadioButton *, 2>, 3> spalten{
        {{eAusrLinks, eAusrOben}, {eAusrHZentriert, eAusrVZentriert}, {eAusrRechts, eAusrUnten}}};
    int x = 8;
    for (std::size_t i = 0; i < spalten.size(); ++i) {
      const int bedarf =
          std::max(spalten[i][0]->sizeHint().width(), spalten[i][1]->sizeHint().width());
      x = std::max(x, spalten[i][0]->x());
      // The next column keeps its built place unless this one needs the room, with a gap of 10.
      // With a need of 200 the first column (x 8) pushes the second from 180 to 218 and is 200
      // wide; with a need of 120 the second stays at 180 and the first becomes 162 wide. The last
      // column has no neighbour, so its 0 is not used for placing anything.
      const int naechste =
          i + 1 < spalten.size() ? std::max(spalten[i + 1][0]->x(), x + bedarf + 10) : 0;
      const int breite = i + 1 < spalten.size() ? naechste - x - 10 : std::max(170, bedarf);
      for (QRadioButton *r : spalten[i])
        r->setGeometry(x, r->y(), breite, r->height());
      x = naechste;
    }
    // right() is the last pixel inside the button, so adding 9 leaves 8 pixels free beside it. At
    // the built sizes that gives 538, and the box keeps its 540.
    gruppeausrichtung->resize(
        std::max(gruppeausrichtung->width(), eAusrRechts->geometry().right() + 9),
        gruppeausrichtung->height());
  }
  // All six buttons share one parent and would otherwise exclude each other: choosing "oben" would
  // uncheck "linksbündig". The two groups make the horizontal and the vertical choice independent.
  // No ids are given here, so the checked button has to be found by asking the radio buttons, not
  // by an index from 0 to 2.
  horizontal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrLinks, eAusrHZentriert, eAusrRechts})
    horizontal_->addButton(r);
  vertikal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrOben, eAusrVZentriert, eAusrUnten})
    vertikal_->addButton(r);
  e90grad = check(d, "e90grad", aufbauText("Druck um 90 Grad drehen"), 8, 166);
  // clicked, unlike toggled, comes only from the user's action; setting the check mark from code
  // does not run e90gradClick.
  connect(e90grad, &QCheckBox::clicked, this, [this] { e90gradClick(); });
  ebenutzerformat =
      check(d, "ebenutzerformat", aufbauText("benutzerdefiniertes Papierformat"), 8, 194);
  auto *breite = controls::MakeLabel(d, aufbauText("Blattbreite (mm)"), {28, 223});
  evbreite = zahlFeld(d, "evbreite", controls::dtDouble, "#####.#", QRect(140, 220, 70, 22));
  auto *hoehe = controls::MakeLabel(d, aufbauText("Blatthöhe (mm)"), {228, 223});
  evhoehe = zahlFeld(d, "evhoehe", controls::dtDouble, "#####.#", QRect(330, 220, 70, 22));
  controls::Auseinander({breite, evbreite, hoehe, evhoehe});
  // textEdited reports typing only, so filling the two fields with setText does not count as a
  // change by the user.
  for (TqxEdit *e : {evbreite, evhoehe})
    connect(e, &QLineEdit::textEdited, this, [this] { evbreiteChange(); });
  controls::MakeLabel(d, aufbauText("(falls in Druckereinstellungen zugelassen)"), {28, 248});
  qxBitBtn2 =
      controls::MakeButton(d, aufbauText("Testen"), QRect(8, 276, 120, 28), {.name = "qxBitBtn2"});
  qxBitBtn2->OnClick = [this] { qxBitBtn2Click(); };
  eqv3kompatibel =
      check(d, "eqv3kompatibel",
            aufbauText("Blattausrichtung kompatibel mit Quivel 3 (nicht empfohlen)"), 8, 318);
  // Comes after the panel's last button, because it only reaches buttons that already exist.
  KnoepfeNachBedarf(d);

  panelemail = new platform::TPanel(a);
  panelemail->setObjectName(QStringLiteral("panelemail"));
  panelemail->setParentColor(true);
  panelemail->setGeometry(0, 136, 582, 360);
  QWidget *m = panelemail;
  auto *betreff = controls::MakeLabel(m, aufbauText("EMail-Betreff-Zeile:"), {8, 11});
  eemailbetreff = new QLineEdit(m);
  eemailbetreff->setObjectName(QStringLiteral("eemailbetreff"));
  // The edit itself cuts longer text to 30 characters, whether it is typed, pasted or set from
  // code.
  eemailbetreff->setMaxLength(30);
  eemailbetreff->setGeometry(140, 8, 300, 22);
  controls::Auseinander({betreff, eemailbetreff});
  cemailtextdatei = check(m, "cemailtextdatei", aufbauText("Adressen aus Textdatei?"), 8, 40, 260);
  connect(cemailtextdatei, &QCheckBox::toggled, this, [this] { cemailtextdateiClick(); });
  btnemailtextdatei = controls::MakeButton(m, aufbauText("Adressdatei editieren"),
                                           QRect(280, 37, 200, 28), {.name = "btnemailtextdatei"});
  btnemailtextdatei->OnClick = [this] { btnemailtextdateiClick(); };
  // The button gets its final width first, so that the spacing in the next line works with it.
  breiter(btnemailtextdatei);
  controls::Auseinander({cemailtextdatei, btnemailtextdatei}, 12);
  ldatenfeld = controls::MakeLabel(
      m, aufbauText("oder: In welchem Logbuch- Datenfeld befindet sich die EMail-Adresse?"),
      {8, 74}, {.name = "ldatenfeld"});
  // Created empty. Entry i of the list belongs to comboFelder_[i], so whoever fills or reorders
  // one must do the same with the other.
  comboEMail = new QComboBox(m);
  comboEMail->setObjectName(QStringLiteral("comboEMail"));
  comboEMail->setGeometry(8, 94, 300, 24);
  cemailabfrage =
      check(m, "cemailabfrage",
            aufbauText("Abfrage der EMail-Adresse, wenn im QSO nicht vorhanden"), 8, 128);
  cemaildialog = check(m, "cemaildialog", aufbauText("EMail vor Versand öffnen"), 8, 152);
  cemailspeichern = check(m, "cemailspeichern",
                          aufbauText("Bilddatei im Verzeichnis /EMailQSL speichern"), 8, 176);
  // The ids follow the order of the captions: 0, 1 and 2 are 72, 150 and 300 dpi here, 0 and 1 are
  // JPG and BMP in the next box, and 0 to 2 are high, medium and low quality in the last.
  remailbildgroesse =
      radioGruppe(m, "remailbildgroesse", aufbauText("Bildgrösse"),
                  {aufbauText("für Bildschirm 72 dpi"), aufbauText("für Drucker, Entwurf 150 dpi"),
                   aufbauText("für Drucker 300 dpi")},
                  bildgroesse_, QRect(8, 210, 230, 100));
  remailbildtyp =
      radioGruppe(m, "remailbildtyp", aufbauText("Bilddatei-Typ"),
                  {aufbauText("JPG"), aufbauText("BMP")}, bildtyp_, QRect(246, 210, 130, 100));
  remailbildqualitaet =
      radioGruppe(m, "remailbildqualitaet", aufbauText("JPG-Qualität"),
                  {aufbauText("hoch"), aufbauText("mittel"), aufbauText("gering")}, bildqualitaet_,
                  QRect(384, 210, 150, 100));
  // At the built widths the boxes already stand 8 pixels apart (8 to 238, 246 to 376, 384 to 534);
  // the call matters once a caption has widened one of them.
  controls::Auseinander({remailbildgroesse, remailbildtyp, remailbildqualitaet}, 8);
}

// "Notizen & Farbe": the label's notes (for an e-mail label its text with the placeholder
// buttons) and the mask editor's sheet colour.
void TDruckeinrichtungqv4::buildSeiteNotizen() {
  QWidget *n = tabnotizen;
  lnotizen = controls::MakeLabel(n, aufbauText("Notizen zum aktuell ausgewählten Label:"), {8, 8},
                                 {.name = "lnotizen", .bold = true});
  Memo = new QPlainTextEdit(n);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(8, 30, 560, 330);
  // The memo holds at most what a notes record holds.
  BegrenzeNotizMemo(Memo);
  btnemailplatzhalter =
      controls::MakeButton(n, aufbauText("Platzhalter hinzufügen"), QRect(8, 368, 150, 28),
                           {.name = "btnemailplatzhalter"});
  btnemailplatzhalter->OnClick = [this] { btnemailplatzhalterClick(); };
  btnemailloeschen = controls::MakeButton(n, aufbauText("Text löschen"), QRect(162, 368, 100, 28),
                                          {.name = "btnemailloeschen"});
  btnemailloeschen->OnClick = [this] { btnemailloeschenClick(); };
  btnemaileinfach = controls::MakeButton(n, aufbauText("Standard-Text einfach"),
                                         QRect(266, 368, 150, 28), {.name = "btnemaileinfach"});
  btnemaileinfach->OnClick = [this] { btnemaileinfachClick(); };
  btnemailTabelle = controls::MakeButton(n, aufbauText("Standard-Text Tabelle"),
                                         QRect(420, 368, 150, 28), {.name = "btnemailTabelle"});
  btnemailTabelle->OnClick = [this] { btnemailTabelleClick(); };
  PmeHGFarbe = new platform::TPanel(n);
  PmeHGFarbe->setObjectName(QStringLiteral("PmeHGFarbe"));
  PmeHGFarbe->setBevelOuter(platform::TPanel::bvLowered);
  PmeHGFarbe->setGeometry(8, 418, 40, 26);
  btnmeHGFarbe = controls::MakeButton(n, aufbauText("Hintergrundfarbe im Maskeneditor ändern"),
                                      QRect(56, 418, 300, 26), {.name = "btnmeHGFarbe"});
  btnmeHGFarbe->OnClick = [this] { btnmeHGFarbeClick(); };
  mehgStandard =
      controls::MakeLabel(n, aufbauText("Standard"), {366, 423}, {.name = "mehgStandard"});
  mehgStandard->setFontColor(platform::clBlue);
  {
    QFont f = mehgStandard->font();
    // font() gives read-only access, so the underline is set on a copy that is then given back to
    // the label.
    f.setUnderline(true);
    mehgStandard->setFont(f);
  }
  mehgStandard->setCursor(Qt::PointingHandCursor);
  // The label is made to look like a link but has no click handler connected here; its events
  // reach the dialog through eventFilter, which has to recognise it by its pointer.
  mehgStandard->installEventFilter(this);
  // The e-mail text's buttons in one row under the memo; where they have grown into the
  // page's right margin, in two, and the colour's row as far lower.
  KnoepfeNachBedarf(n);
  // Runs after the buttons have their needed widths and before the check below, which relies on
  // the last button's final right edge.
  controls::Auseinander({btnemailplatzhalter, btnemailloeschen, btnemaileinfach, btnemailTabelle},
                        4);
  // Unchanged, the last button ends at pixel 569, so one row is kept from a tab widget width of
  // 578 on. The width is read from pages, which must have been sized before this builder runs.
  if (btnemailTabelle->geometry().right() + 8 >= pages->width()) {
    // The height of a grown button counts, not the built 28. With 28 the step is 32: the second
    // row stands at y 400 and the colour's row moves from 418 to 450.
    const int zeile = btnemailplatzhalter->height() + 4;
    // Both buttons land on the same spot under the first one; the call after the loop is what sets
    // them side by side again.
    for (TqxBitBtn *b : {btnemaileinfach, btnemailTabelle})
      b->move(btnemailplatzhalter->x(), btnemailplatzhalter->y() + zeile);
    controls::Auseinander({btnemaileinfach, btnemailTabelle}, 4);
    // The element type is written out because a panel, a button and a label have no common pointer
    // type the compiler could deduce from the list.
    for (QWidget *w : std::initializer_list<QWidget *>{PmeHGFarbe, btnmeHGFarbe, mehgStandard})
      w->move(w->x(), w->y() + zeile);
  }
  controls::Auseinander({PmeHGFarbe, btnmeHGFarbe, mehgStandard}, 8);
  // The menu starts without items. Those added later must also go into platzhalterItems in the
  // same order, as an item's position there determines its column.
  menueemailplatzhalter = new QMenu(this);
  menueemailplatzhalter->setObjectName(QStringLiteral("menueemailplatzhalter"));
}

// "Kalibrierung": the print offsets with their explanation.
void TDruckeinrichtungqv4::buildSeiteKalibrierung() {
  QWidget *k = tabkalibrierung;
  controls::MakeLabel(k, aufbauText("Kalibrierung"), {8, 8}, {.bold = true});
  controls::MakeLabel(
      k,
      aufbauText(
          "Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein, so können Sie "
          "hier einen Versatz angeben, der die Verschiebung beseitigt und den Ausdruck "
          "punktgenau plaziert. "),
      {8, 34}, {.wrapWidth = 540});
  controls::MakeLabel(
      k,
      aufbauText(
          "Nutzen Sie bitte nie den Entwurfsmodus des Druckers, da dann die Etikettenblätter "
          "nicht 100% sorgfältig und paßgenau eingeführt werden."),
      {8, 82}, {.wrapWidth = 540});
  controls::MakeLabel(k, aufbauText("Tragen Sie hier den Wert der Verschiebung ein."), {8, 128});
  // Both offsets are whole millimetres, and the sign gives the direction: -2 here means two
  // millimetres to the left, and in the field below two upwards.
  eVersatzh = zahlFeld(k, "eVersatzh", controls::dtLongint, "#####", QRect(8, 152, 70, 22));
  controls::MakeLabel(k, aufbauText("Versatz waagerecht (mm) [negativ=nach links]"), {86, 155});
  eVersatzv = zahlFeld(k, "eVersatzv", controls::dtLongint, "#####", QRect(8, 180, 70, 22));
  controls::MakeLabel(k, aufbauText("Versatz senkrecht (mm) [negativ=nach oben]"), {86, 183});
  controls::MakeLabel(k, aufbauText("Hinweis:"), {8, 222}, {.bold = true});
  controls::MakeLabel(
      k,
      aufbauText(
          "Sollte der Ausdruck oben und unten  korrekt sein, aber an den beiden anderen Seiten "
          "zu gross, dann sollte im Maskeneditor alles markiert und etwas verkleinert werden."),
      {8, 242}, {.wrapWidth = 540});
  // Called when the page is complete, since it is given the page and not a list of controls;
  // anything added to the page belongs above this line.
  controls::Nachruecken(k);
}

// "test": the steps of the card print test, each with its button.
void TDruckeinrichtungqv4::buildSeiteTest() {
  QWidget *s = tabtest;
  controls::MakeLabel(s, aufbauText("Drucktest"), {8, 6}, {.bold = true});
  controls::MakeLabel(
      s,
      aufbauText(
          "Wenn der Drucker das gewünschte Kartenformat nicht unterstützt, ist es oft schwierig, "
          "die richtige Positionierung zu ermitteln. Die folgenden Schritte sollen dabei helfen:"),
      {8, 28}, {.wrapWidth = 560});
  controls::MakeLabel(
      s,
      aufbauText("1. Legen Sie die Karte in den Drucker so ein, dass sie gut  mit den Rollen "
                 "transportiert werden kann."),
      {8, 66}, {.wrapWidth = 560});
  controls::MakeLabel(
      s,
      aufbauText("2. Wählen Sie über den folgenden Schalter ein der Kartengröße nahe kommendes "
                 "Kartenformat."),
      {8, 102}, {.wrapWidth = 380});
  qxBitBtn3 = controls::MakeButton(s, aufbauText("Kartenformat wählen"), QRect(400, 100, 168, 28),
                                   {.name = "qxBitBtn3"});
  // The same handler as the printer settings button on the first page, so a change to BitBtn1Click
  // affects both places.
  qxBitBtn3->OnClick = [this] { BitBtn1Click(); };
  controls::MakeLabel(s, aufbauText("3. Führen Sie einen Testdruck durch."), {8, 142});
  qxBitBtn4 = controls::MakeButton(s, aufbauText("1.Testdruck"), QRect(400, 136, 168, 28),
                                   {.name = "qxBitBtn4"});
  qxBitBtn4->OnClick = [this] { qxBitBtn4Click(); };
  controls::MakeLabel(
      s,
      aufbauText(
          "4. Sollten die Linien nicht so verlaufen wie die Schriftrichtung auf der Karte, dann "
          "betätigen Sie den folgenden Schalter."),
      {8, 176}, {.wrapWidth = 380});
  qxBitBtn5 = controls::MakeButton(s, aufbauText("Orientierung|umdrehen"), QRect(400, 172, 168, 40),
                                   {.name = "qxBitBtn5"});
  qxBitBtn5->OnClick = [this] { qxBitBtn5Click(); };
  controls::MakeLabel(s, aufbauText("Test der Druckausrichtung"), {8, 228}, {.bold = true});
  controls::MakeLabel(s, aufbauText("5. Führen Sie wieder einen Testdruck durch."), {8, 256});
  qxBitBtn6 = controls::MakeButton(s, aufbauText("2.Testdruck"), QRect(400, 250, 168, 28),
                                   {.name = "qxBitBtn6"});
  qxBitBtn6->OnClick = [this] { qxBitBtn6Click(); };
  // The width of 168 is that of the buttons above it; the default of 540 would reach far beyond
  // the page from x 400.
  cschwarzweiss = check(s, "cschwarzweiss", aufbauText("kein Farbdrucker"), 400, 282, 168);
  controls::MakeLabel(
      s,
      aufbauText(
          "6. Auf dem Testdruck befinden sich in verschiedenen Farben die Zahlen 1-9. Stellen "
          "Sie über den folgenden Schalter die Ausrichtung ein, bei der alle Zahlen zu sehen "
          "sind."),
      {8, 314}, {.wrapWidth = 380});
  qxBitBtn7 = controls::MakeButton(s, aufbauText("Ausrichtung|feststellen"),
                                   QRect(400, 314, 168, 40), {.name = "qxBitBtn7"});
  qxBitBtn7->OnClick = [this] { qxBitBtn7Click(); };
  controls::MakeLabel(
      s,
      aufbauText(
          "Sind die Zahlen in keiner Einstellung richtig zu sehen,  müssen die Schritte 2 bis 6 "
          "mit einem anderen Kartenformat wiederholt werden."),
      {8, 380}, {.wrapWidth = 560});
  // The buttons' column as wide as its widest caption needs, its buttons alike.
  KnoepfeNachBedarf(s);
  // The check box takes part in the measuring because it stands in the same column; its 168 or
  // more is the starting value, and the buttons can only raise it.
  int spalte = cschwarzweiss->width();
  for (TqxBitBtn *b : {qxBitBtn3, qxBitBtn4, qxBitBtn5, qxBitBtn6, qxBitBtn7})
    spalte = std::max(spalte, b->width());
  // Only the width is made equal; the heights differ on purpose between 28 and 40. If one caption
  // needs 190, all six controls end at x 590, beyond the built page, and NachInhaltAusdehnen
  // widens the page to 598.
  for (QWidget *w : std::initializer_list<QWidget *>{qxBitBtn3, qxBitBtn4, qxBitBtn5, qxBitBtn6,
                                                     qxBitBtn7, cschwarzweiss})
    w->resize(spalte, w->height());
  controls::Nachruecken(s);
}

// The alignment choice: the nine numbers of the test print in their colours, each with the
// alignment it stands for; a click on either chooses that alignment.
void TDruckeinrichtungqv4::buildSeiteAusrichtung() {
  QWidget *r = tabausrichtung;
  controls::MakeLabel(r, aufbauText("Die Nummern und Farben bedeuten:"), {8, 8}, {.bold = true});
  // The numbers run row by row, so with i counted from 0 the horizontal choice is i % 3 and the
  // vertical one i / 3. Number 6 has i = 5, which gives 2 (right) and 1 (centre), as its text
  // says. Both arrays must keep this order, because number, colour and text are matched by index
  // alone.
  static const char *const nummern[9] = {"1 schwarz", "2 blau",  "3 rot",   "4 grün",    "5 lila",
                                         "6 gelb",    "7 braun", "8 olive", "9 blaugrün"};
  static const char *const texte[9] = {"linksbündig und oben",
                                       "horizontal zentriert und oben",
                                       "rechtsbündig und oben",
                                       "linksbündig und vertikal zentriert",
                                       "horizontal und vertikal zentriert",
                                       "rechtsbündig und vertikal zentriert",
                                       "linksbündig und unten",
                                       "horizontal zentriert und unten",
                                       "rechtsbündig und unten"};
  // Numbers 1-4 and 6-9 are Label29..Label36, the texts Label37..Label45; number 5 is Label46.
  for (int i = 0; i < 9; ++i) {
    // Number 5 is outside the sequence, so the names after it lag by one: i = 3 gives Label32, i =
    // 4 gives Label46, i = 5 gives Label33 and i = 8 gives Label36.
    const int nummerName = i < 4 ? 29 + i : i == 4 ? 46 : 28 + i;
    lNummer[i] = controls::MakeLabel(r, aufbauText(nummern[i]), {16, 40 + i * 28}, {.bold = true});
    lNummer[i]->setObjectName(QStringLiteral("Label%1").arg(nummerName));
    // TestdruckFarbe counts from 1 like the printed numbers, hence i + 1. The colour names in the
    // captions are plain text and must be kept in step with it by hand.
    lNummer[i]->setFontColor(TestdruckFarbe(i + 1));
    lAusrichtung[i] = controls::MakeLabel(r, aufbauText(texte[i]), {130, 40 + i * 28});
    lAusrichtung[i]->setObjectName(QStringLiteral("Label%1").arg(37 + i));
    lAusrichtung[i]->setCursor(Qt::PointingHandCursor);
    // All nine texts can be clicked, including the one of number 5, so every alignment can be
    // chosen even though one number is no link.
    lAusrichtung[i]->installEventFilter(this);
    if (i != 4) {
      lNummer[i]->setCursor(Qt::PointingHandCursor);
      lNummer[i]->installEventFilter(this);
    }
  }
}

// The pages as large as what stands on them needs, 8 pixels clear of their edges, and the
// window and its side menu as much larger; its buttons keep to its lower right corner. At the
// program's own font everything keeps its size.
void TDruckeinrichtungqv4::NachInhaltAusdehnen() {
  // Finds the size that encloses a panel's direct children plus 8 pixels; right() and bottom() are
  // the last pixels inside, hence the 9. A child at x 400 with width 190 gives 598. Windows such
  // as menus are left out, as their position does not refer to the panel. Visibility is not asked,
  // so hidden controls count too.
  const auto bedarf = [](const QWidget *panel, std::initializer_list<const QWidget *> ohne) {
    QSize s;
    for (const QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow() && std::find(ohne.begin(), ohne.end(), w) == ohne.end())
        s = s.expandedTo(QSize(w->geometry().right() + 9, w->geometry().bottom() + 9));
    return s;
  };
  // Starting from the present size means the pages can grow but never shrink.
  QSize seite = pages->size();
  // The two panels are left out by their frames: 582 wide, each would demand 590 with the margin
  // and could enlarge the page although its contents fit. Their contents are measured in the next
  // loop instead.
  for (QWidget *p : {taballgemein, tabnotizen, tabkalibrierung, tabtest, tabausrichtung})
    seite = seite.expandedTo(bedarf(p, {paneldrucker, panelemail}));
  // The need is measured in the panel's own coordinates, so the panel's position is added:
  // contents 370 high on a panel at y 136 need a page of 506. Both panels count, so the size does
  // not depend on which one is shown.
  for (platform::TPanel *p : {paneldrucker, panelemail})
    seite = seite.expandedTo(bedarf(p, {}) + QSize(p->x(), p->y()));
  const int dx = seite.width() - pages->width();
  const int dy = seite.height() - pages->height();
  // Also makes a second call harmless: once the pages are large enough, nothing is moved again.
  if (dx == 0 && dy == 0)
    return;
  pages->resize(seite);
  // The panels widen by the same amount as the page and reach at least to its lower edge, for a
  // page height of 540 from y 136 thus 404. One that is already higher keeps its height.
  for (platform::TPanel *p : {paneldrucker, panelemail})
    p->resize(p->width() + dx, std::max(p->height(), seite.height() - p->y()));
  // The side menu only becomes higher; its width stays, so the pages beside it need not move.
  panelmenue->resize(panelmenue->width(), panelmenue->height() + dy);
  // The buttons are members of the base form, and not every one has to exist; null pointers are
  // passed over. Moving by dx and dy must happen exactly once per growth, or they would drift from
  // the corner.
  for (controls::TqxBitBtn *b :
       {btnendejq4, btnabbruchjq4, btnhilfejq4, btnendejq3, btnabbruchjq3, btnhilfejq3})
    if (b != nullptr)
      b->move(b->x() + dx, b->y() + dy);
  setClientSize(ClientWidth() + dx, ClientHeight() + dy);
}

} // namespace quivel::output
