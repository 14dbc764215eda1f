#include "output/druckeinrichtungqv4.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/emailqsl.h"
#include "output/printsettings.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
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

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;
using controls::TqxEdit;

namespace {

QString t(const char *utf8) {
  return QString::fromUtf8(utf8);
}

platform::TLabel *label(QWidget *parent, const QString &caption, int x, int y, bool bold = false,
                        int width = 0) {
  auto *l = new platform::TLabel(parent);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->setCaption(caption);
  if (width > 0) {
    l->setAutoSize(false);
    l->setWordWrap(true);
    const QRect r =
        l->fontMetrics().boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, caption);
    l->setGeometry(x, y, width, r.height() + 2);
  } else {
    l->move(x, y);
  }
  return l;
}

TqxBitBtn *button(QWidget *parent, const char *name, const QString &caption, QRect bounds) {
  auto *b = new TqxBitBtn(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setCaption(caption);
  b->setGeometry(bounds);
  return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int x, int y,
                 int width = 540) {
  auto *c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(x, y, width, 22);
  return c;
}

TqxEdit *zahlFeld(QWidget *parent, const char *name, controls::qxeditdatatype type,
                  const char *mask, QRect bounds) {
  auto *e = new TqxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(type);
  e->SetPictureMask(mask);
  e->setGeometry(bounds);
  return e;
}

QGroupBox *radioGruppe(QWidget *parent, const char *name, const QString &caption,
                       const std::vector<QString> &items, QButtonGroup *&group, QRect bounds) {
  auto *box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(bounds);
  group = new QButtonGroup(box);
  int y = 22;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto *r = new QRadioButton(items[i], box);
    r->setGeometry(8, y, bounds.width() - 12, 22);
    group->addButton(r, static_cast<int>(i));
    y += 24;
  }
  return box;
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

void faerben(QWidget *w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base,
               platform::toQColor(w->isEnabled() ? platform::clWindow : platform::clBtnFace));
  w->setPalette(pal);
}

void waehlen(QButtonGroup *group, int index) {
  if (QAbstractButton *b = group->button(std::clamp(index, 0, int(group->buttons().size()) - 1)))
    b->setChecked(true);
}

uint8_t gewaehlt(const QButtonGroup *group) {
  return static_cast<uint8_t>(std::max(group->checkedId(), 0));
}

// The settings record (its own call and the mask editor's colour); false when it cannot be read.
bool liesSetup(lb::TSetupRec &setup) {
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
  maskeneditorFarbe = [](platform::TColor) {};
}

Druckeinrichtungqv4Hooks &druckeinrichtungqv4Hooks() {
  static Druckeinrichtungqv4Hooks h = [] {
    Druckeinrichtungqv4Hooks x;
    x.reset();
    return x;
  }();
  return h;
}

std::vector<EMailFeldEintrag> EMailFelder() {
  std::vector<EMailFeldEintrag> felder;
  const lb::TLogbuchDefRec *logbuch = lb::AktLogbuch();
  const bool art9 = logbuch != nullptr && logbuch->Art == lb::laZentrellaLogbuch;
  const int letztes = art9 ? 100 : 52;
  for (int n = 1; n <= letztes; ++n) {
    if (art9 && n != 29 && n != 38 && (n < 51 || n > 56))
      continue;
    const std::string name = rs::TrimStr(lb::GetFeldName(0, n, false, false, false, false, false));
    if (name.empty())
      continue;
    felder.push_back({n, lb::GetFeldName(0, n, true, false, false, false, false), name});
  }
  return felder;
}

QString PlatzhalterEinfuegen(const QString &text, int &cursor, int tag, const QString &caption) {
  cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
  QString eingefuegt;
  if (tag == TagTabelleStart || tag == TagTabelleEnde) {
    eingefuegt = (tag == TagTabelleStart ? QStringLiteral("<TABELLE_START>")
                                         : QStringLiteral("<TABELLE_ENDE>")) +
                 QLatin1Char('\n');
  } else {
    eingefuegt = QStringLiteral(" <\"") + caption + QLatin1Char('(') + QString::number(tag) +
                 QStringLiteral(")\"> ");
  }
  const QString ergebnis = text.left(cursor) + eingefuegt + text.mid(cursor);
  cursor += static_cast<int>(eingefuegt.size());
  return ergebnis;
}

// ---- the form ----

TDruckeinrichtungqv4::TDruckeinrichtungqv4(QWidget *parent) : platform::Form(parent) {
  setObjectName(QStringLiteral("Druckeinrichtungqv4"));
  setWindowTitle(t("Label-Druckoptionen"));
  setClientSize(770, 560);
  platform::setHelpContext(this, HilfeDruckeinrichtungqv4);

  // The side menu: one panel per page, tagged like its page.
  panelmenue = new platform::TPanel(this);
  panelmenue->setObjectName(QStringLiteral("panelmenue"));
  panelmenue->setGeometry(0, 0, 170, 560);
  panelmenue->setColor(controls::MenueFarbe);
  platform::setTag(panelmenue, 10006);
  lEinstellungen = label(panelmenue, t("Einstellungen"), 12, 14, true);
  struct MenuEntry {
    platform::TPanel *&panel;
    const char *name;
    const char *caption;
    int tag;
  };
  const MenuEntry entries[] = {
      {panelmenueallgemein, "panelmenueallgemein", "    allgemein", 1001},
      {panelmenuenotizen, "panelmenuenotizen", "    Notizen & Farbe", 1002},
      {panelmenuekalibrierung, "panelmenuekalibrierung", "    Kalibrierung", 1003},
  };
  int y = 44;
  for (const MenuEntry &m : entries) {
    m.panel = new platform::TPanel(panelmenue);
    m.panel->setObjectName(QString::fromLatin1(m.name));
    m.panel->setParentColor(true);
    m.panel->setGeometry(0, y, 170, 26);
    m.panel->setFocusPolicy(Qt::TabFocus);
    m.panel->setMouseTracking(true);
    auto *text = label(m.panel, t(m.caption), 0, 5);
    text->setObjectName(QStringLiteral("caption"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::setTag(m.panel, m.tag);
    m.panel->installEventFilter(this);
    y += 28;
  }

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  pages->tabBar()->hide();
  pages->setDocumentMode(true);
  pages->setGeometry(180, 8, 582, 500);
  const auto page = [this](QWidget *&widget, const char *name, const char *title, int tag) {
    widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    platform::setTag(widget, tag);
    pages->addTab(widget, t(title));
  };
  page(taballgemein, "taballgemein", "allgemein", 1001);
  page(tabnotizen, "tabnotizen", "Farben, politisch", 1002);
  page(tabkalibrierung, "tabkalibrierung", "Farben, DL", 1003);
  page(tabtest, "tabtest", "test", 0);
  page(tabausrichtung, "tabausrichtung", "Ausrichtung", 0);

  // ---- allgemein ----
  QWidget *a = taballgemein;
  label(a, t("Ausdruck von"), 8, 11);
  eVon = zahlFeld(a, "eVon", controls::dtLongint, "#####", QRect(96, 8, 70, 22));
  label(a, t("bis"), 176, 11);
  eBis = zahlFeld(a, "eBis", controls::dtLongint, "#####", QRect(200, 8, 70, 22));
  eAlle = check(a, "eAlle", t("Ausdruck aller ausgewählten Datensätze"), 8, 36);
  eEinzel = check(a, "eEinzel", t("Einzelbestätigung nach jedem Ausdruck"), 8, 60);
  eeinzel1 =
      check(a, "eeinzel1", t("nach erstem Ausdruck Bestätigung für restliche Ausdrucke"), 8, 84);
  ceinedruckdatei =
      check(a, "ceinedruckdatei",
            t("alle Drucke in einem Druckauftrag (bei Druckern mit viel Speicher)"), 8, 108);

  paneldrucker = new platform::TPanel(a);
  paneldrucker->setObjectName(QStringLiteral("paneldrucker"));
  paneldrucker->setParentColor(true);
  paneldrucker->setGeometry(0, 136, 582, 360);
  QWidget *d = paneldrucker;
  lDrucker = label(d, QString(), 8, 8, true);
  lDrucker->setObjectName(QStringLiteral("lDrucker"));
  lOrient = label(d, QString(), 8, 28);
  lOrient->setObjectName(QStringLiteral("lOrient"));
  label(d, t("Kopien:"), 8, 53);
  eKopien = zahlFeld(d, "eKopien", controls::dtLongint, "###", QRect(70, 50, 50, 22));
  BitBtn1 = button(d, "BitBtn1", t("Druckereinstellungen"), QRect(330, 8, 200, 28));
  gruppeausrichtung = new QGroupBox(t("Blattausrichtung beim Kartendruck"), d);
  gruppeausrichtung->setObjectName(QStringLiteral("gruppeausrichtung"));
  gruppeausrichtung->setGeometry(8, 82, 540, 76);
  const auto radio = [this](QRadioButton *&r, const char *name, const char *caption, int x,
                            int ry) {
    r = new QRadioButton(t(caption), gruppeausrichtung);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(x, ry, 170, 22);
  };
  radio(eAusrLinks, "eAusrLinks", "linksbündig", 8, 22);
  radio(eAusrHZentriert, "eAusrHZentriert", "horizontal zentriert", 180, 22);
  radio(eAusrRechts, "eAusrRechts", "rechtsbündig", 360, 22);
  radio(eAusrOben, "eAusrOben", "oben", 8, 46);
  radio(eAusrVZentriert, "eAusrVZentriert", "vertikal zentriert", 180, 46);
  radio(eAusrUnten, "eAusrUnten", "unten", 360, 46);
  horizontal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrLinks, eAusrHZentriert, eAusrRechts})
    horizontal_->addButton(r);
  vertikal_ = new QButtonGroup(this);
  for (QRadioButton *r : {eAusrOben, eAusrVZentriert, eAusrUnten})
    vertikal_->addButton(r);
  e90grad = check(d, "e90grad", t("Druck um 90 Grad drehen"), 8, 166);
  ebenutzerformat = check(d, "ebenutzerformat", t("benutzerdefiniertes Papierformat"), 8, 194);
  label(d, t("Blattbreite (mm)"), 28, 223);
  evbreite = zahlFeld(d, "evbreite", controls::dtDouble, "#####.#", QRect(140, 220, 70, 22));
  label(d, t("Blatthöhe (mm)"), 228, 223);
  evhoehe = zahlFeld(d, "evhoehe", controls::dtDouble, "#####.#", QRect(330, 220, 70, 22));
  label(d, t("(falls in Druckereinstellungen zugelassen)"), 28, 248);
  qxBitBtn2 = button(d, "qxBitBtn2", t("Testen"), QRect(8, 276, 120, 28));
  eqv3kompatibel = check(d, "eqv3kompatibel",
                         t("Blattausrichtung kompatibel mit Quivel 3 (nicht empfohlen)"), 8, 318);

  panelemail = new platform::TPanel(a);
  panelemail->setObjectName(QStringLiteral("panelemail"));
  panelemail->setParentColor(true);
  panelemail->setGeometry(0, 136, 582, 360);
  QWidget *m = panelemail;
  label(m, t("EMail-Betreff-Zeile:"), 8, 11);
  eemailbetreff = new QLineEdit(m);
  eemailbetreff->setObjectName(QStringLiteral("eemailbetreff"));
  eemailbetreff->setMaxLength(30);
  eemailbetreff->setGeometry(140, 8, 300, 22);
  cemailtextdatei = check(m, "cemailtextdatei", t("Adressen aus Textdatei?"), 8, 40, 260);
  btnemailtextdatei =
      button(m, "btnemailtextdatei", t("Adressdatei editieren"), QRect(280, 37, 200, 28));
  ldatenfeld =
      label(m, t("oder: In welchem Logbuch- Datenfeld befindet sich die EMail-Adresse?"), 8, 74);
  ldatenfeld->setObjectName(QStringLiteral("ldatenfeld"));
  comboEMail = new QComboBox(m);
  comboEMail->setObjectName(QStringLiteral("comboEMail"));
  comboEMail->setGeometry(8, 94, 300, 24);
  cemailabfrage = check(m, "cemailabfrage",
                        t("Abfrage der EMail-Adresse, wenn im QSO nicht vorhanden"), 8, 128);
  cemaildialog = check(m, "cemaildialog", t("EMail vor Versand öffnen"), 8, 152);
  cemailspeichern =
      check(m, "cemailspeichern", t("Bilddatei im Verzeichnis /EMailQSL speichern"), 8, 176);
  remailbildgroesse = radioGruppe(
      m, "remailbildgroesse", t("Bildgrösse"),
      {t("für Bildschirm 72 dpi"), t("für Drucker, Entwurf 150 dpi"), t("für Drucker 300 dpi")},
      bildgroesse_, QRect(8, 210, 230, 100));
  remailbildtyp = radioGruppe(m, "remailbildtyp", t("Bilddatei-Typ"), {t("JPG"), t("BMP")},
                              bildtyp_, QRect(246, 210, 130, 100));
  remailbildqualitaet =
      radioGruppe(m, "remailbildqualitaet", t("JPG-Qualität"),
                  {t("hoch"), t("mittel"), t("gering")}, bildqualitaet_, QRect(384, 210, 150, 100));

  // ---- Notizen & Farbe ----
  QWidget *n = tabnotizen;
  lnotizen = label(n, t("Notizen zum aktuell ausgewählten Label:"), 8, 8, true);
  lnotizen->setObjectName(QStringLiteral("lnotizen"));
  Memo = new QPlainTextEdit(n);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(8, 30, 560, 330);
  btnemailplatzhalter =
      button(n, "btnemailplatzhalter", t("Platzhalter hinzufügen"), QRect(8, 368, 150, 28));
  btnemailloeschen = button(n, "btnemailloeschen", t("Text löschen"), QRect(162, 368, 100, 28));
  btnemaileinfach =
      button(n, "btnemaileinfach", t("Standard-Text einfach"), QRect(266, 368, 150, 28));
  btnemailTabelle =
      button(n, "btnemailTabelle", t("Standard-Text Tabelle"), QRect(420, 368, 150, 28));
  PmeHGFarbe = new platform::TPanel(n);
  PmeHGFarbe->setObjectName(QStringLiteral("PmeHGFarbe"));
  PmeHGFarbe->setBevelOuter(platform::TPanel::bvLowered);
  PmeHGFarbe->setGeometry(8, 418, 40, 26);
  btnmeHGFarbe = button(n, "btnmeHGFarbe", t("Hintergrundfarbe im Maskeneditor ändern"),
                        QRect(56, 418, 300, 26));
  mehgStandard = label(n, t("Standard"), 366, 423);
  mehgStandard->setObjectName(QStringLiteral("mehgStandard"));
  mehgStandard->setFontColor(platform::clBlue);
  {
    QFont f = mehgStandard->font();
    f.setUnderline(true);
    mehgStandard->setFont(f);
  }
  mehgStandard->setCursor(Qt::PointingHandCursor);
  mehgStandard->installEventFilter(this);
  menueemailplatzhalter = new QMenu(this);
  menueemailplatzhalter->setObjectName(QStringLiteral("menueemailplatzhalter"));

  // ---- Kalibrierung ----
  QWidget *k = tabkalibrierung;
  label(k, t("Kalibrierung"), 8, 8, true);
  label(k,
        t("Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein, so können Sie "
          "hier einen Versatz angeben, der die Verschiebung beseitigt und den Ausdruck "
          "punktgenau plaziert. "),
        8, 34, false, 540);
  label(k,
        t("Nutzen Sie bitte nie den Entwurfsmodus des Druckers, da dann die Etikettenblätter "
          "nicht 100% sorgfältig und paßgenau eingeführt werden."),
        8, 82, false, 540);
  label(k, t("Tragen Sie hier den Wert der Verschiebung ein."), 8, 128);
  eVersatzh = zahlFeld(k, "eVersatzh", controls::dtLongint, "#####", QRect(8, 152, 70, 22));
  label(k, t("Versatz waagerecht (mm) [negativ=nach links]"), 86, 155);
  eVersatzv = zahlFeld(k, "eVersatzv", controls::dtLongint, "#####", QRect(8, 180, 70, 22));
  label(k, t("Versatz senkrecht (mm) [negativ=nach oben]"), 86, 183);
  label(k, t("Hinweis:"), 8, 222, true);
  label(k,
        t("Sollte der Ausdruck oben und unten  korrekt sein, aber an den beiden anderen Seiten "
          "zu gross, dann sollte im Maskeneditor alles markiert und etwas verkleinert werden."),
        8, 242, false, 540);

  // ---- test ----
  QWidget *s = tabtest;
  label(s, t("Drucktest"), 8, 6, true);
  label(s,
        t("Wenn der Drucker das gewünschte Kartenformat nicht unterstützt, ist es oft schwierig, "
          "die richtige Positionierung zu ermitteln. Die folgenden Schritte sollen dabei helfen:"),
        8, 28, false, 560);
  label(s,
        t("1. Legen Sie die Karte in den Drucker so ein, dass sie gut  mit den Rollen "
          "transportiert werden kann."),
        8, 66, false, 560);
  label(s,
        t("2. Wählen Sie über den folgenden Schalter ein der Kartengröße nahe kommendes "
          "Kartenformat."),
        8, 102, false, 380);
  qxBitBtn3 = button(s, "qxBitBtn3", t("Kartenformat wählen"), QRect(400, 100, 168, 28));
  label(s, t("3. Führen Sie einen Testdruck durch."), 8, 142);
  qxBitBtn4 = button(s, "qxBitBtn4", t("1.Testdruck"), QRect(400, 136, 168, 28));
  label(s,
        t("4. Sollten die Linien nicht so verlaufen wie die Schriftrichtung auf der Karte, dann "
          "betätigen Sie den folgenden Schalter."),
        8, 176, false, 380);
  qxBitBtn5 = button(s, "qxBitBtn5", t("Orientierung|umdrehen"), QRect(400, 172, 168, 40));
  label(s, t("Test der Druckausrichtung"), 8, 228, true);
  label(s, t("5. Führen Sie wieder einen Testdruck durch."), 8, 256);
  qxBitBtn6 = button(s, "qxBitBtn6", t("2.Testdruck"), QRect(400, 250, 168, 28));
  cschwarzweiss = check(s, "cschwarzweiss", t("kein Farbdrucker"), 400, 282, 168);
  label(s,
        t("6. Auf dem Testdruck befinden sich in verschiedenen Farben die Zahlen 1-9. Stellen "
          "Sie über den folgenden Schalter die Ausrichtung ein, bei der alle Zahlen zu sehen "
          "sind."),
        8, 314, false, 380);
  qxBitBtn7 = button(s, "qxBitBtn7", t("Ausrichtung|feststellen"), QRect(400, 314, 168, 40));
  label(s,
        t("Sind die Zahlen in keiner Einstellung richtig zu sehen,  müssen die Schritte 2 bis 6 "
          "mit einem anderen Kartenformat wiederholt werden."),
        8, 380, false, 560);

  // ---- alignment choice ----
  QWidget *r = tabausrichtung;
  label(r, t("Die Nummern und Farben bedeuten:"), 8, 8, true);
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
    const int nummerName = i < 4 ? 29 + i : i == 4 ? 46 : 28 + i;
    lNummer[i] = label(r, t(nummern[i]), 16, 40 + i * 28, true);
    lNummer[i]->setObjectName(QStringLiteral("Label%1").arg(nummerName));
    lNummer[i]->setFontColor(TestdruckFarbe(i + 1));
    lAusrichtung[i] = label(r, t(texte[i]), 130, 40 + i * 28);
    lAusrichtung[i]->setObjectName(QStringLiteral("Label%1").arg(37 + i));
    lAusrichtung[i]->setCursor(Qt::PointingHandCursor);
    lAusrichtung[i]->installEventFilter(this);
    if (i != 4) {
      lNummer[i]->setCursor(Qt::PointingHandCursor);
      lNummer[i]->installEventFilter(this);
    }
  }
  using T = TDruckeinrichtungqv4;
  labelKlicks_ = {{lNummer[0], &T::Label29Click},      {lNummer[1], &T::Label30Click},
                  {lNummer[2], &T::Label31Click},      {lNummer[3], &T::Label32Click},
                  {lNummer[5], &T::Label33Click},      {lNummer[6], &T::Label34Click},
                  {lNummer[7], &T::Label35Click},      {lNummer[8], &T::Label36Click},
                  {lAusrichtung[0], &T::Label37Click}, {lAusrichtung[1], &T::Label38Click},
                  {lAusrichtung[2], &T::Label39Click}, {lAusrichtung[3], &T::Label40Click},
                  {lAusrichtung[4], &T::Label41Click}, {lAusrichtung[5], &T::Label42Click},
                  {lAusrichtung[6], &T::Label43Click}, {lAusrichtung[7], &T::Label44Click},
                  {lAusrichtung[8], &T::Label45Click}};

  // ---- buttons of both looks; the newer ones are shown ----
  btnendejq4 = button(this, "btnendejq4", t("&OK"), QRect(474, 520, 90, 30));
  btnabbruchjq4 = button(this, "btnabbruchjq4", t("&Abbrechen"), QRect(570, 520, 90, 30));
  btnhilfejq4 = button(this, "btnhilfejq4", t("Hilfe"), QRect(666, 520, 90, 30));
  btnendejq3 = button(this, "btnendejq3", t("Beenden"), QRect(474, 520, 90, 30));
  btnhilfejq3 = button(this, "btnhilfejq3", t("Hilfe"), QRect(666, 520, 90, 30));
  for (TqxBitBtn *b : {btnendejq4, btnendejq3})
    b->OnClick = [this] { btnendejq3Click(); };
  btnendejq4->setDefault(true);
  btnabbruchjq4->setModalResult(platform::mrCancel);
  btnabbruchjq4->setCancel(true);
  for (TqxBitBtn *b : {btnhilfejq4, btnhilfejq3}) {
    b->setqxKind(controls::bkHelp);
    b->setCaption(t("Hilfe"));
  }

  // ---- events ----
  connect(eAlle, &QCheckBox::toggled, this, [this] { eAlleClick(); });
  connect(e90grad, &QCheckBox::clicked, this, [this] { e90gradClick(); });
  for (TqxEdit *e : {evbreite, evhoehe})
    connect(e, &QLineEdit::textEdited, this, [this] { evbreiteChange(); });
  connect(cemailtextdatei, &QCheckBox::toggled, this, [this] { cemailtextdateiClick(); });
  btnemailtextdatei->OnClick = [this] { btnemailtextdateiClick(); };
  btnemaileinfach->OnClick = [this] { btnemaileinfachClick(); };
  btnemailTabelle->OnClick = [this] { btnemailTabelleClick(); };
  btnemailloeschen->OnClick = [this] { btnemailloeschenClick(); };
  btnemailplatzhalter->OnClick = [this] { btnemailplatzhalterClick(); };
  btnmeHGFarbe->OnClick = [this] { btnmeHGFarbeClick(); };
  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  qxBitBtn3->OnClick = [this] { BitBtn1Click(); };
  qxBitBtn2->OnClick = [this] { qxBitBtn2Click(); };
  qxBitBtn4->OnClick = [this] { qxBitBtn4Click(); };
  qxBitBtn5->OnClick = [this] { qxBitBtn5Click(); };
  qxBitBtn6->OnClick = [this] { qxBitBtn6Click(); };
  qxBitBtn7->OnClick = [this] { qxBitBtn7Click(); };
  connect(pages, &QTabWidget::currentChanged, this,
          [this] { controls::StyleTabSheet(this, pages->currentWidget()); });
  // The memo holds at most what a notes record holds.
  BegrenzeNotizMemo(Memo);

  FormCreate();
}

bool TDruckeinrichtungqv4::email() const {
  return lb::AktLabel != nullptr && lb::AktLabel->EMailArt != lb::emKeine;
}

void TDruckeinrichtungqv4::zeigeOrientierung(platform::TPrinterOrientation o) {
  platform::Printer().setOrientation(o);
  lOrient->setCaption(t(o == platform::poLandscape ? "Querformat" : "Hochformat"));
}

void TDruckeinrichtungqv4::ausrichtungSetzen(int horizontal, int vertikal) {
  (horizontal == 1   ? eAusrHZentriert
   : horizontal == 2 ? eAusrRechts
                     : eAusrLinks)
      ->setChecked(true);
  (vertikal == 1 ? eAusrVZentriert : vertikal == 2 ? eAusrUnten : eAusrOben)->setChecked(true);
}

void TDruckeinrichtungqv4::FormCreate() {
  // The look.
  setColor(controls::FensterFarbe);
  controls::StyleFormByTags(this);
  for (TqxBitBtn *b : {btnendejq4, btnabbruchjq4, btnhilfejq4})
    b->show();
  for (TqxBitBtn *b : {btnendejq3, btnhilfejq3})
    b->hide();

  // The run's range; the alignment is for cards only.
  const DruckLaufWerte w = druckeinrichtungHooks().lesen();
  eVon->SetValue(w.von);
  eBis->SetValue(w.bis);
  eAlle->setChecked(w.alle);
  eKopien->SetValue(w.kopien);
  eAlleClick();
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
    std::string betreff = label->EMailBetreff.str();
    if (betreff.empty())
      betreff = "QSL-Karte von " + (setupOk ? setup.Rufzeichen.str() : std::string());
    eemailbetreff->setText(platform::toQString(betreff));
  }
  if (!email())
    for (TqxBitBtn *b : {btnemailplatzhalter, btnemailloeschen, btnemaileinfach, btnemailTabelle})
      b->hide();

  // The notes, or the e-mail text.
  Memo->setPlainText(NotizAlsMemoText(LiesLabelNotiz()));

  // Print offsets and the 90 degree turn; the general page first.
  eVersatzh->SetValue(static_cast<int32_t>(shapes::DruckVersatzH));
  eVersatzv->SetValue(static_cast<int32_t>(shapes::DruckVersatzV));
  e90grad->setChecked(Druck90Grad);
  if (e90grad->isChecked())
    e90gradClick();
  pages->setCurrentWidget(taballgemein);
  controls::StyleTabSheet(this, taballgemein);
  PmeHGFarbe->setColor(setupOk ? static_cast<platform::TColor>(setup.MeHGFarbe)
                               : MeHGStandardFarbe);
}

void TDruckeinrichtungqv4::fillEMail() {
  const lb::TLabelRec &label = *lb::AktLabel;
  if (label.EMailArt == lb::emNurText)
    for (QGroupBox *g : {remailbildgroesse, remailbildtyp, remailbildqualitaet})
      g->hide();
  waehlen(bildgroesse_, label.EMailBildGroesse);
  waehlen(bildtyp_, label.EMailBildTyp);
  waehlen(bildqualitaet_, label.EMailBildQualitaet);
  cemailspeichern->setChecked(label.EMailNichtSpeichern == 0);
  cemailabfrage->setChecked(label.EMailNichtAbfragen == 0);
  cemaildialog->setChecked(label.EMailOhneDialog == 0);

  // The entries keep their field numbers: a field without a caption leaves no entry, so the
  // list position alone would name another field.
  const std::vector<EMailFeldEintrag> felder = EMailFelder();
  comboFelder_.clear();
  comboEMail->clear();
  for (const EMailFeldEintrag &f : felder) {
    comboEMail->addItem(platform::toQString(f.caption), f.feld);
    comboFelder_.push_back(f.feld);
  }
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
  const auto add = [&](const QString &caption, int tag) {
    auto *item = new QAction(caption, menueemailplatzhalter);
    item->setData(tag);
    const int index = static_cast<int>(platzhalterItems.size());
    auto *b = new QPushButton(caption, spalten);
    b->setFlat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QPushButton::clicked, item, &QAction::trigger);
    grid->addWidget(b, index % PlatzhalterProSpalte, index / PlatzhalterProSpalte);
    connect(item, &QAction::triggered, this, [this, item] {
      menueemailplatzhalter->close();
      InsertPlatzhalter(item);
    });
    platzhalterItems.push_back(item);
  };
  for (const EMailFeldEintrag &f : felder)
    add(platform::toQString(f.name), f.feld);
  add(QStringLiteral("<TABELLE_START>"), TagTabelleStart);
  add(QStringLiteral("<TABELLE_ENDE>"), TagTabelleEnde);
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
  ausrichtungSetzen(0, mmWert(evbreite) > mmWert(evhoehe) ? 0 : 2);
}

void TDruckeinrichtungqv4::cemailtextdateiClick() {
  const bool datei = cemailtextdatei->isChecked();
  ldatenfeld->setEnabled(!datei);
  comboEMail->setEnabled(!datei);
  if (datei)
    comboEMail->setCurrentIndex(-1);
}

void TDruckeinrichtungqv4::btnemailtextdateiClick() {
  if (druckeinrichtungqv4Hooks().adressDateiEditieren)
    druckeinrichtungqv4Hooks().adressDateiEditieren();
}

void TDruckeinrichtungqv4::btnemaileinfachClick() {
  if (lb::AktLabel != nullptr && druckeinrichtungqv4Hooks().standardText)
    Memo->setPlainText(
        NotizAlsMemoText(druckeinrichtungqv4Hooks().standardText(lb::AktLabel->EMailArt)));
}

void TDruckeinrichtungqv4::btnemailTabelleClick() {
  if (lb::AktLabel != nullptr && druckeinrichtungqv4Hooks().tabellenText)
    Memo->setPlainText(
        NotizAlsMemoText(druckeinrichtungqv4Hooks().tabellenText(lb::AktLabel->EMailArt)));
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
  int cursor = Memo->textCursor().position();
  const QString text =
      PlatzhalterEinfuegen(Memo->toPlainText(), cursor, item->data().toInt(), item->text());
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
  DruckLaufWerte w;
  w.von = wert(eVon);
  w.bis = wert(eBis);
  w.alle = eAlle->isChecked();
  w.kopien = wert(eKopien);
  druckeinrichtungHooks().schreiben(w);

  if (lb::AktLabel != nullptr) {
    lb::TLabelRec &label = *lb::AktLabel;
    const auto b = [](bool on) -> uint8_t { return on ? 0xFF : 0; };
    // The label's paper, alignment and print switches.
    label.PapierHoehe = mmWert(evhoehe);
    label.PapierBreite = mmWert(evbreite);
    label.BenutzerFormat = b(ebenutzerformat->isChecked());
    label.NichtKompatibel = b(!eqv3kompatibel->isChecked());
    label.EineDruckdatei = b(ceinedruckdatei->isChecked());
    const int h = eAusrHZentriert->isChecked() ? 1 : eAusrRechts->isChecked() ? 2 : 0;
    const int v = eAusrVZentriert->isChecked() ? 1 : eAusrUnten->isChecked() ? 2 : 0;
    label.Ausrichtung = AusrichtungAus(h, v);
    label.Einzel = b(eEinzel->isChecked());
    label.Einzel1 = b(eeinzel1->isChecked());
    // The printer set-up's values reach the label here.
    if (const std::optional<Geraet> &g = geraet_) {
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
      label.EMailBetreff = platform::fromQString(eemailbetreff->text()).substr(0, 30);
      const auto flag = [](const QCheckBox *c) -> uint8_t { return c->isChecked() ? 0 : 1; };
      label.EMailNichtSpeichern = flag(cemailspeichern);
      label.EMailNichtAbfragen = flag(cemailabfrage);
      label.EMailOhneDialog = flag(cemaildialog);
      const int i = comboEMail->currentIndex();
      label.EMailFeld = static_cast<uint8_t>(
          i >= 0 && i < static_cast<int>(comboFelder_.size()) ? comboFelder_[i] : 0);
    }
    // The label and its notes stored.
    lb::StoreAktLabel();
    SpeichereLabelNotiz(MemoAlsNotiz(Memo));
  }
  // The editor's background colour.
  const platform::TColor farbe = PmeHGFarbe->Color();
  speichereMeHGFarbe(farbe);
  if (farbe != 0 && druckeinrichtungqv4Hooks().maskeneditorFarbe)
    druckeinrichtungqv4Hooks().maskeneditorFarbe(farbe);
  done(platform::mrOk);
}

void TDruckeinrichtungqv4::FormKeyDown(int key) {
  if (key == platform::VK_ESCAPE) {
    if (controls::AskJaNein("", "", "Setup speichern?", false)) {
      btnendejq3Click();
    } else {
      done(platform::mrCancel);
    }
    return;
  }
  if (Memo->hasFocus())
    return;
  controls::StepTabSheet(this, pages, key);
  controls::StyleTabSheet(this, pages->currentWidget());
}

void TDruckeinrichtungqv4::MenuePanelClick(platform::TPanel *panel) {
  controls::SelectTabOfPanel(this, pages, panel);
  controls::StyleTabSheet(this, pages->currentWidget());
}

void TDruckeinrichtungqv4::keyPressEvent(QKeyEvent *event) {
  const int key = platform::virtualKeyFromQt(event->key(), event->modifiers());
  if (key == platform::VK_ESCAPE || key == platform::VK_UP || key == platform::VK_DOWN) {
    FormKeyDown(key);
    event->accept();
    return;
  }
  Form::keyPressEvent(event);
}

bool TDruckeinrichtungqv4::eventFilter(QObject *watched, QEvent *event) {
  const bool klick = event->type() == QEvent::MouseButtonPress;
  if (auto *panel = qobject_cast<platform::TPanel *>(watched)) {
    if (klick || event->type() == QEvent::FocusIn) {
      MenuePanelClick(panel);
      return klick;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
      controls::HighlightMenuPanel(this, panel);
  } else if (klick && watched == mehgStandard) {
    mehgStandardClick();
    return true;
  } else if (klick) {
    for (const auto &[label, handler] : labelKlicks_)
      if (watched == label) {
        (this->*handler)();
        return true;
      }
  }
  return Form::eventFilter(watched, event);
}

// ---- printer selection and calibration ----

void TDruckeinrichtungqv4::BitBtn1Click() {
  controls::DisableButtons(this);
  QString name = platform::Printer().PrinterName();
  platform::TPrinterOrientation o = platform::Printer().Orientation();
  int copies = wert(eKopien);
  const bool ok = druckeinrichtungHooks().druckerDialog &&
                  druckeinrichtungHooks().druckerDialog(this, name, o, copies);
  if (ok) {
    platform::Printer().setPrinterByName(name);
    lDrucker->setCaption(platform::Printer().PrinterName());
    if (lb::AktLabel != nullptr) {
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
  if (auto target = druckeinrichtungHooks().druckziel())
    Testdruck1(*target);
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
  double breite = 0, hoehe = 0;
  TestdruckKartenMM(*lb::AktLabel, breite, hoehe);
  if (auto target = druckeinrichtungHooks().druckziel())
    Testdruck2(*target, breite, hoehe, cschwarzweiss->isChecked());
}

void TDruckeinrichtungqv4::qxBitBtn7Click() {
  pages->setCurrentWidget(tabausrichtung);
}

void TDruckeinrichtungqv4::ausrichtungWaehlen(int k) {
  ausrichtungSetzen(TestdruckHAlign(k), TestdruckVAlign(k));
  pages->setCurrentWidget(taballgemein);
}

void TDruckeinrichtungqv4::Label29Click() {
  ausrichtungWaehlen(1);
}
void TDruckeinrichtungqv4::Label30Click() {
  ausrichtungWaehlen(2);
}
void TDruckeinrichtungqv4::Label31Click() {
  ausrichtungWaehlen(3);
}
void TDruckeinrichtungqv4::Label32Click() {
  ausrichtungWaehlen(4);
}
void TDruckeinrichtungqv4::Label33Click() {
  ausrichtungWaehlen(6);
}
void TDruckeinrichtungqv4::Label34Click() {
  ausrichtungWaehlen(7);
}
void TDruckeinrichtungqv4::Label35Click() {
  ausrichtungWaehlen(8);
}
void TDruckeinrichtungqv4::Label36Click() {
  ausrichtungWaehlen(9);
}
void TDruckeinrichtungqv4::Label37Click() {
  ausrichtungWaehlen(1);
}
void TDruckeinrichtungqv4::Label38Click() {
  ausrichtungWaehlen(2);
}
void TDruckeinrichtungqv4::Label39Click() {
  ausrichtungWaehlen(3);
}
void TDruckeinrichtungqv4::Label40Click() {
  ausrichtungWaehlen(4);
}
void TDruckeinrichtungqv4::Label41Click() {
  ausrichtungWaehlen(5);
}
void TDruckeinrichtungqv4::Label42Click() {
  ausrichtungWaehlen(6);
}
void TDruckeinrichtungqv4::Label43Click() {
  ausrichtungWaehlen(7);
}
void TDruckeinrichtungqv4::Label44Click() {
  ausrichtungWaehlen(8);
}
void TDruckeinrichtungqv4::Label45Click() {
  ausrichtungWaehlen(9);
}

// ---- entry points ----

int ShowDruckeinrichtung(QWidget *owner) {
  TDruckeinrichtungqv4 window(owner);
  return window.ShowModal();
}

void SelectLabelDruckerFuer(const lb::TLabelRec &label) {
  SelectLabelDrucker(label.DruckQualitaet, label.YAufloesung, label.PapierFormat,
                     label.PapierSchacht, label.Druckername.str(), label.BenutzerFormat != 0,
                     label.PapierBreite, label.PapierHoehe);
}

} // namespace quivel::output
