/*
 * Runs the print set-up dialog: it edits print range, copies, sheet alignment, notes and page
 * offsets, and opens the system printer dialog. The constructor builds and fits the widgets, wires
 * the signals and then has FormCreate load the values. OK writes the offsets to the shared shapes
 * settings, the run values through the hooks, and the alignment and note to the active label.
 * Printer choices take effect at once on the global printer object, so a snapshot is taken before
 * the first change and the destructor restores it unless the dialog ended with OK. Range, copies
 * and offsets work without an active label; the label's own settings are touched only when one is
 * loaded.
 */
#include "output/druckeinrichtungwin.h"

#include "controls/formbuilders.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtung.h"
#include "output/druckerwahl.h"
#include "output/formatwin.h"
#include "platform/dienst.h"
#include "platform/gui/colors.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "shapes/printoffset.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace quivel::output {

namespace lb = quivel::logbook;
using controls::TqxEdit;

namespace {

// Holds one set of run values for the life of the process. The default hooks read and write it, so
// a range or copy count confirmed once is offered again the next time the dialog opens.
DruckLaufWerte &eigeneWerte() {
  static DruckLaufWerte w;
  return w;
}

// Fills a QPrinter from the current printer state, lets the user change it, then carries the
// result back to the platform printer. The reference arguments are written only after acceptance,
// so on cancel the caller keeps its own values.
bool qtDruckerDialog(QWidget *owner, QString &printer, platform::TPrinterOrientation &o,
                     int &copies) {
  QPrinter p;
  p.setPrinterName(platform::Printer().PrinterName());
  DevModeAufQPrinter(AktuellerDevMode(), p);
  // Set after the device values have been applied, so that the orientation handed in by the caller
  // wins over the one they contain.
  p.setPageOrientation(o == platform::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dialog(&p, owner);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  printer = p.printerName();
  // "Print to File (PDF)": the PDF printer, writing the file the user named for this label.
  const bool datei = p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty();
  if (datei)
    printer = platform::Printers::PdfPrinterName();
  // An empty name is passed on purpose when no PDF is wanted: it clears the file left over from an
  // earlier choice, both on the printer and, in the next step, on the active label.
  platform::Printer().setPdfOutputFile(datei ? p.outputFileName() : QString());
  if (lb::AktLabel != nullptr)
    SetzePdfDatei(*lb::AktLabel, platform::Printer().PdfOutputFile());
  // Read back from the page layout because the user may have switched the orientation inside the
  // dialog.
  o = p.pageLayout().orientation() == QPageLayout::Landscape ? platform::poLandscape
                                                             : platform::poPortrait;
  copies = p.copyCount();
  // The set-up's paper, source and resolution become the chosen printer's device values.
  if (platform::Printer().setPrinterByName(printer))
    SetzeDevMode(DevModeVonQPrinter(p));
  return true;
}

// Gives an enabled field the window colour and a disabled one the button-face colour. It looks at
// the current enabled state, so call it after setEnabled, not before.
void winFaerben(QWidget *w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base,
               platform::toQColor(w->isEnabled() ? platform::clWindow : platform::clBtnFace));
  w->setPalette(pal);
}

TqxEdit *zahlFeld(QWidget *owner, const char *name, const char *mask, QRect r) {
  auto *e = new TqxEdit(owner);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(controls::dtLongint);
  e->SetPictureMask(mask);
  e->setGeometry(r);
  return e;
}

// A caption sized to its text in the dialog's font; a wrapped one as high as its lines need.
platform::TLabel *text(QWidget *owner, const char *caption, QRect r, bool wrap = false) {
  controls::LabelArt art;
  art.wrapWidth = wrap ? r.width() : 0;
  return controls::MakeLabel(owner, FormatText(caption), r.topLeft(), art);
}

// A switch or button at least as wide as its caption needs.
template <class W> W *breit(W *w) {
  w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
  return w;
}

// Starts from 0, so a field for which GetValue delivers nothing counts as 0.
int32_t winWert(TqxEdit *e) {
  int32_t v = 0;
  e->GetValue(v);
  return v;
}

} // namespace

// Turns the stored CR LF line ends into the single LF the memo works with; MemoAlsNotiz does the
// reverse. A note of "a", CR, LF, "b" has four characters in the record and three in the memo.
QString NotizAlsMemoText(const std::string &notiz) {
  QString s = platform::toQString(notiz);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// toPlainText separates lines with a bare LF, so each one becomes exactly one CR LF pair in the
// stored note.
std::string MemoAlsNotiz(const QPlainTextEdit *memo) {
  QString s = memo->toPlainText();
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return platform::fromQString(s);
}

// Cuts the memo back whenever its text grows past MaxNotizZeichen, whether by typing, pasting or
// loading. The memo is also the connection's context object, so the handler ends with it.
void BegrenzeNotizMemo(QPlainTextEdit *memo) {
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
    const auto grenze = static_cast<int>(MaxNotizZeichen);
    // A QTextDocument counts its closing paragraph separator as a character, hence the minus one:
    // an empty memo reports 1 and holds 0.
    if (memo->document()->characterCount() - 1 <= grenze)
      return;
    // Setting the text fires textChanged again, but the nested call finds the length within the
    // limit and returns. It also puts the cursor at the start, so it is moved to the end for
    // typing to go on there.
    memo->setPlainText(memo->toPlainText().left(grenze));
    memo->moveCursor(QTextCursor::End);
  });
}

// Installs the default behaviour: run values from process memory, the Qt printer dialog, and a
// print target from the platform printer. The reading hook returns a copy, so changing the result
// does not alter the stored values.
void DruckeinrichtungHooks::reset() {
  lesen = [] { return eigeneWerte(); };
  schreiben = [](const DruckLaufWerte &w) { eigeneWerte() = w; };
  druckerDialog = qtDruckerDialog;
  druckziel = [] {
    return std::shared_ptr<platform::PrintTarget>(platform::Printer().CreateTarget());
  };
}

// The single hook set, filled by reset on first use, so callers find the defaults in place unless
// something has replaced them.
DruckeinrichtungHooks &druckeinrichtungHooks() {
  static DruckeinrichtungHooks h = [] {
    DruckeinrichtungHooks x;
    x.reset();
    return x;
  }();
  return h;
}

QUIVEL_HOOK_STRUCT("output", DruckeinrichtungHooks, druckeinrichtungHooks, lesen, schreiben,
                   druckerDialog, druckziel);

// Works in stages whose order matters: widgets at their design positions, then widening and
// shifting to suit the font, then growth of pages and dialog, then the signals, and FormCreate
// last.
Tdruckeinrichtung::Tdruckeinrichtung(QWidget *parent) : platform::Form(parent) {
  setObjectName(QStringLiteral("druckeinrichtung"));
  setWindowTitle(FormatText("Druck Label"));
  setClientSize(337, 318);
  platform::setHelpContext(this, HilfeDruckeinrichtung);
  // The dialog is laid out for the small dialog font.
  QFont klein = font();
  // Set before the child widgets are made, because captions take their size from this font as they
  // are created.
  klein.setPointSize(8);
  setFont(klein);

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  pages->setGeometry(4, 4, 329, 276);
  pages->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
  // The pages are created without a parent; addTab hands them over to the tab widget, which then
  // owns them.
  TabSheet1 = new QWidget;
  pagenotiz = new QWidget;
  TabSheet2 = new QWidget;
  pages->addTab(TabSheet1, FormatText("Erweiterte Druckoptionen"));
  pages->addTab(pagenotiz, FormatText("Notizen"));
  pages->addTab(TabSheet2, FormatText("Kalibrierung"));

  auto *gruppe = new QGroupBox(FormatText("Blattausrichtung beim Karten-Druck"), TabSheet1);
  gruppe->setGeometry(3, 4, 318, 66);
  // Two rows, each its own exclusive choice.
  auto *zeile1 = new QWidget(gruppe);
  zeile1->setGeometry(2, 18, 314, 22);
  auto *zeile2 = new QWidget(gruppe);
  zeile2->setGeometry(2, 40, 314, 22);
  // The owner decides the grouping: Qt makes radio buttons exclusive among those with the same
  // parent, so horizontal and vertical choices need separate row widgets.
  const auto radio = [](QWidget *owner, const char *name, const char *caption, int left,
                        int width) {
    auto *r = new QRadioButton(FormatText(caption), owner);
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(left, 0, width, 20);
    return r;
  };
  eAusrLinks = radio(zeile1, "eAusrLinks", "linksbündig", 0, 96);
  eAusrHZentriert = radio(zeile1, "eAusrHZentriert", "horiz.zentriert", 96, 112);
  eAusrRechts = radio(zeile1, "eAusrRechts", "rechtsbündig", 208, 106);
  eAusrOben = radio(zeile2, "eAusrOben", "oben", 0, 96);
  eAusrVZentriert = radio(zeile2, "eAusrVZentriert", "vert.zentriert", 96, 112);
  eAusrUnten = radio(zeile2, "eAusrUnten", "unten", 208, 106);
  // Left and top are the starting choice and remain so when no label is active.
  eAusrLinks->setChecked(true);
  eAusrOben->setChecked(true);

  eEinzel = new QCheckBox(FormatText("Einzelbestätigung nach jedem Ausdruck"), TabSheet1);
  eEinzel->setObjectName(QStringLiteral("eEinzel"));
  eEinzel->setGeometry(8, 76, 286, 20);
  eAlle = new QCheckBox(FormatText("Ausdruck aller ausgewählten Datensätze"), TabSheet1);
  eAlle->setObjectName(QStringLiteral("eAlle"));
  eAlle->setGeometry(8, 100, 286, 20);
  auto *von = text(TabSheet1, "Ausdruck von", QRect(8, 130, 86, 20));
  eVon = zahlFeld(TabSheet1, "eVon", "#####", QRect(96, 126, 60, 21));
  auto *bis = text(TabSheet1, "bis", QRect(160, 130, 20, 20));
  eBis = zahlFeld(TabSheet1, "eBis", "#####", QRect(184, 126, 60, 21));
  BitBtn1 = new QPushButton(FormatText("Druckereinstellungen"), TabSheet1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(8, 158, 150, 25);
  auto *kopien = text(TabSheet1, "Kopien:", QRect(170, 164, 50, 20));
  eKopien = zahlFeld(TabSheet1, "eKopien", "###", QRect(222, 160, 40, 21));
  lDrucker = new platform::TLabel(TabSheet1);
  lDrucker->setObjectName(QStringLiteral("lDrucker"));
  lDrucker->setGeometry(8, 192, 286, 18);
  lOrient = new platform::TLabel(TabSheet1);
  lOrient->setObjectName(QStringLiteral("lOrient"));
  lOrient->setGeometry(8, 212, 286, 18);

  text(pagenotiz, "Notizen zum aktuell ausgewählten Label:", QRect(8, 6, 286, 18));
  Memo = new QPlainTextEdit(pagenotiz);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(8, 26, 286, 216);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Connected before FormCreate loads the note, so an overlong stored note is cut as well.
  BegrenzeNotizMemo(Memo);

  text(TabSheet2,
       "Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein, so können Sie hier "
       "einen Versatz angeben, der die Verschiebung beseitigt und den Ausdruck punktgenau "
       "plaziert.",
       QRect(8, 4, 286, 58), true);
  text(TabSheet2,
       "Nutzen Sie bitte nie den Entwurfsmodus des Druckers, da dann die Etikettenblätter nicht "
       "100% sorgfältig und paßgenau eingeführt werden.",
       QRect(8, 66, 286, 46), true);
  text(TabSheet2,
       "Tragen Sie hier den Abstand zwischen Seitenrand und linker bzw. oberer Nullmarke ein.",
       QRect(8, 116, 286, 34), true);
  auto *waagerecht = text(TabSheet2, "Versatz waagerecht", QRect(8, 160, 120, 20));
  eVersatzh = zahlFeld(TabSheet2, "eVersatzh", "#####", QRect(132, 156, 50, 21));
  auto *mmH = text(TabSheet2, "mm", QRect(188, 160, 30, 20));
  auto *senkrecht = text(TabSheet2, "Versatz senkrecht", QRect(8, 186, 120, 20));
  eVersatzv = zahlFeld(TabSheet2, "eVersatzv", "#####", QRect(132, 182, 50, 21));
  auto *mmV = text(TabSheet2, "mm", QRect(188, 186, 30, 20));
  Button1 = new QPushButton(FormatText("Testseite drucken"), TabSheet2);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(8, 214, 150, 25);

  // At a larger desktop font: switches and buttons widen to their captions, fields move right
  // of theirs, wrapped hints push what stands below them down, and the pages and the dialog
  // grow by what their contents then need.
  for (QRadioButton *r :
       {eAusrLinks, eAusrHZentriert, eAusrRechts, eAusrOben, eAusrVZentriert, eAusrUnten})
    breit(r);
  // The two rows keep their three columns.
  int rechts = 0;
  // Each column starts at its design position or where the previous column ends, whichever is
  // further right. If the first column widens to 120, the second moves from 96 to 120 and, at
  // width 112, ends at 232; the third moves from 208 to 232 and ends at 338. The rows are 314
  // wide, so they and the group box grow by 24.
  for (auto [oben, unten] :
       {std::pair{eAusrLinks, eAusrOben}, std::pair{eAusrHZentriert, eAusrVZentriert},
        std::pair{eAusrRechts, eAusrUnten}}) {
    const int x = std::max(oben->x(), rechts);
    oben->move(x, 0);
    unten->move(x, 0);
    rechts = x + std::max(oben->width(), unten->width());
  }
  if (rechts > zeile1->width()) {
    const int dx = rechts - zeile1->width();
    zeile1->resize(rechts, zeile1->height());
    zeile2->resize(rechts, zeile2->height());
    gruppe->resize(gruppe->width() + dx, gruppe->height());
  }
  gruppe->resize(std::max(gruppe->width(), gruppe->sizeHint().width()), gruppe->height());
  for (QCheckBox *c : {eEinzel, eAlle})
    breit(c);
  breit(BitBtn1);
  breit(Button1);
  controls::Auseinander({von, eVon, bis, eBis});
  controls::Auseinander({BitBtn1, kopien, eKopien});
  // One left edge for both offset fields, 6 pixels past the longer caption, so they stay aligned.
  // Captions ending at 150 and 140 put both fields at 156; below 132 the design position holds.
  const int feldX =
      std::max(waagerecht->x() + waagerecht->width(), senkrecht->x() + senkrecht->width()) + 6;
  for (auto [feld, mm] : {std::pair{eVersatzh, mmH}, std::pair{eVersatzv, mmV}}) {
    feld->move(std::max(feld->x(), feldX), feld->y());
    controls::Auseinander({feld, mm});
  }
  controls::Nachruecken(TabSheet2);

  const auto knopf = [this](const char *name, const char *caption, int left) {
    auto *b = new QPushButton(FormatText(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 286, 90, 25);
    return b;
  };
  // Two pairs of buttons share the same places. FormCreate hides the first pair and shows the
  // second; both pairs lead to the same actions.
  btnendejq3 = knopf("btnendejq3", "OK", 144);
  btnabbruchjq3 = knopf("btnabbruchjq3", "Abbrechen", 240);
  btnendejq4 = knopf("btnendejq4", "&OK", 144);
  btnabbruchjq4 = knopf("btnabbruchjq4", "&Abbrechen", 240);
  btnendejq4->setDefault(true);

  // The pages' room: what the tab widget leaves below its tabs.
  const QSize raum(pages->width() - 4, pages->height() - pages->tabBar()->sizeHint().height() - 4);
  // Collects the furthest right and bottom edge of the widgets on the three pages, plus a margin
  // of 4. At design size the group box needs 3 + 318 + 4 = 325, exactly the 329 - 4 available, so
  // the width does not grow.
  QSize braucht(0, 0);
  for (QWidget *seite : {TabSheet1, pagenotiz, TabSheet2})
    for (QObject *o : seite->children())
      if (auto *w = qobject_cast<QWidget *>(o))
        braucht = braucht.expandedTo(QSize(w->x() + w->width() + 4, w->y() + w->height() + 4));
  // The width must satisfy both the page contents and the row of tabs; the 0 keeps the dialog from
  // shrinking below its design size.
  const int dx = std::max({0, braucht.width() - raum.width(),
                           pages->tabBar()->sizeHint().width() + 4 - pages->width()});
  const int dy = std::max(0, braucht.height() - raum.height());
  // Pages, buttons and dialog take the same dx and dy, which keeps the gaps between them and the
  // margins around them unchanged.
  if (dx > 0 || dy > 0) {
    pages->resize(pages->width() + dx, pages->height() + dy);
    for (QPushButton *b : {btnendejq3, btnabbruchjq3, btnendejq4, btnabbruchjq4})
      b->move(b->x() + dx, b->y() + dy);
    setClientSize(width() + dx, height() + dy);
  }

  connect(eAlle, &QCheckBox::toggled, this, [this] { eAlleClick(); });
  connect(btnendejq3, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  connect(btnendejq4, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  // Cancel ends with 2. The destructor accepts only 1 as confirmation, so any other result undoes
  // the printer changes.
  for (QPushButton *b : {btnabbruchjq3, btnabbruchjq4})
    connect(b, &QPushButton::clicked, this, [this] { done(2); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // Must stay last: it fills widgets created above, and ticking eAlle relies on the connection
  // already made.
  FormCreate();
}

// Changes the global printer as well as the caption, so the two cannot drift apart.
void Tdruckeinrichtung::zeigeOrientierung(platform::TPrinterOrientation o) {
  platform::Printer().setOrientation(o);
  lOrient->setCaption(FormatText(o == platform::poLandscape ? "Querformat" : "Hochformat"));
}

void Tdruckeinrichtung::FormCreate() {
  const DruckLaufWerte w = druckeinrichtungHooks().lesen();
  eVon->SetValue(w.von);
  eBis->SetValue(w.bis);
  eAlle->setChecked(w.alle);
  eKopien->SetValue(w.kopien);
  // Called directly because toggled is not emitted when the box already has the loaded value. With
  // alle false there would be no signal, and the range fields would not get their colour.
  eAlleClick();

  QRadioButton *const alle6[] = {eAusrLinks, eAusrHZentriert, eAusrRechts,
                                 eAusrOben,  eAusrVZentriert, eAusrUnten};
  // Alignment can be changed only for a label with a card format; without a label the buttons are
  // disabled too.
  const bool karte = lb::AktLabel != nullptr && !lb::AktLabel->Kartenformat.empty();
  for (QRadioButton *r : alle6)
    r->setEnabled(karte);

  if (lb::AktLabel != nullptr) {
    int h = 0, v = 0;
    // Splits the stored alignment into two numbers: 0 for left or top, 1 for centred, 2 for right
    // or bottom. Any other number falls back to left or top.
    AusrichtungZerlegen(lb::AktLabel->Ausrichtung, h, v);
    (h == 1 ? eAusrHZentriert : h == 2 ? eAusrRechts : eAusrLinks)->setChecked(true);
    (v == 1 ? eAusrVZentriert : v == 2 ? eAusrUnten : eAusrOben)->setChecked(true);
    eEinzel->setChecked(lb::AktLabel->Einzel != 0);
    lDrucker->setCaption(platform::Printer().PrinterName());
    zeigeOrientierung(lb::AktLabel->Querformat != 0 ? platform::poLandscape : platform::poPortrait);
    Memo->setPlainText(NotizAlsMemoText(LiesLabelNotiz()));
  }
  // The offsets are shared settings, not part of a label, so they are shown even when none is
  // active.
  eVersatzh->SetValue(static_cast<int32_t>(shapes::DruckVersatzH));
  eVersatzv->SetValue(static_cast<int32_t>(shapes::DruckVersatzV));
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnendejq4->show();
  btnabbruchjq4->show();
}

// Printing all selected records makes the range meaningless, so both range fields are locked while
// the box is ticked. Their numbers stay and are still read on OK.
void Tdruckeinrichtung::eAlleClick() {
  for (TqxEdit *e : {eVon, eBis}) {
    e->setEnabled(!eAlle->isChecked());
    winFaerben(e);
  }
}

// Shared values are saved first, since they need no label; the label's settings and note follow
// only if one is active.
void Tdruckeinrichtung::btnendejq3Click() {
  shapes::DruckVersatzH = winWert(eVersatzh);
  shapes::DruckVersatzV = winWert(eVersatzv);
  DruckLaufWerte w;
  w.von = winWert(eVon);
  w.bis = winWert(eBis);
  w.alle = eAlle->isChecked();
  w.kopien = winWert(eKopien);
  druckeinrichtungHooks().schreiben(w);

  if (lb::AktLabel != nullptr) {
    // Builds the same 0, 1, 2 numbers that FormCreate takes apart; right and vertically centred
    // gives h = 2 and v = 1. Disabled buttons keep their checked state, so a label without a card
    // format keeps the alignment that was loaded.
    const int h = eAusrHZentriert->isChecked() ? 1 : eAusrRechts->isChecked() ? 2 : 0;
    const int v = eAusrVZentriert->isChecked() ? 1 : eAusrUnten->isChecked() ? 2 : 0;
    lb::AktLabel->Ausrichtung = AusrichtungAus(h, v);
    lb::AktLabel->Einzel = eEinzel->isChecked() ? 255 : 0;
    // The alignment and confirmation flag have to be in the label before this call, which stores
    // it.
    lb::StoreAktLabel();
    // The memo is cut to what a notes record holds.
    SpeichereLabelNotiz(MemoAlsNotiz(Memo));
  }
  done(1);
}

Tdruckeinrichtung::~Tdruckeinrichtung() {
  // Nothing to undo if the printer dialog was never opened, since only BitBtn1Click takes the
  // snapshot, or if OK confirmed the changes.
  if (!vorher_ || ModalResult() == 1)
    return;
  // Puts back the printer state and the label's orientation flag together. This counts on the same
  // label being active as when the snapshot was taken.
  StelleDruckerStandWieder(*vorher_);
  if (lb::AktLabel != nullptr)
    lb::AktLabel->Querformat = querformatVorher_;
}

void Tdruckeinrichtung::BitBtn1Click() {
  // Blocks further input to this dialog while the printer dialog is open; it is released at the
  // end, accepted or not.
  setEnabled(false);
  // Snapshot only on the first opening, and before the printer dialog, which changes the printer
  // itself. Going from printer A to B and, on a second opening, to C still returns to A on cancel.
  if (!vorher_) {
    vorher_ = SichereDruckerStand();
    querformatVorher_ = lb::AktLabel != nullptr ? +lb::AktLabel->Querformat : uint8_t{0};
  }
  // These three values go in as the current state and come back as the user's choice; they are
  // used only if the dialog was accepted.
  QString name = platform::Printer().PrinterName();
  platform::TPrinterOrientation o = platform::Printer().Orientation();
  int copies = winWert(eKopien);
  const bool ok = platform::Dienst(druckeinrichtungHooks().druckerDialog,
                                   "DruckeinrichtungHooks.druckerDialog", this, name, o, copies);
  if (ok) {
    platform::Printer().setPrinterByName(name);
    // Read back from the printer object rather than taken from name, so the caption shows the
    // printer that is really selected.
    lDrucker->setCaption(platform::Printer().PrinterName());
    if (lb::AktLabel != nullptr) {
      lb::AktLabel->Querformat = o == platform::poLandscape ? 255 : 0;
      zeigeOrientierung(o);
      eKopien->SetValue(static_cast<int32_t>(copies));
    }
  }
  setEnabled(true);
}

void Tdruckeinrichtung::Button1Click() {
  // Uses the offsets as typed, without saving them, so a correction can be tried on paper before
  // OK. The lambda captures copies and does not depend on the fields afterwards.
  const int h = winWert(eVersatzh), v = winWert(eVersatzv);
  EinzeldruckAusgeben(druckeinrichtungHooks().druckziel(), [h, v](platform::PrintTarget &ziel) {
    return DruckeLinealseite(ziel, h, v);
  });
}

} // namespace quivel::output
