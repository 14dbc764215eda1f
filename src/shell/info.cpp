#include "shell/info.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/startfenster.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <iterator>

namespace quivel::shell {

namespace {

// Moves the middle of the widget to the middle of the primary screen's available area, so the size
// must be final before the call. Without a screen the position stays as it is.
void centreOnScreen(QWidget &w) {
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    w.move(screen->availableGeometry().center() - w.rect().center());
}

// A row of buttons keeps its span, the gaps shared evenly, while its captions fit; a larger
// desktop font widens the buttons and, where needed, the row towards the window's edges.
void KnoepfeEinpassen(std::initializer_list<controls::TqxBitBtn *> reihe) {
  // The span as designed, before a button grows: the last one's right edge moves with it.
  int links = (*reihe.begin())->x();
  // QRect::right() is x + width - 1, hence the + 1: rechts is the first pixel past the row. The
  // list must not be empty and must run from left to right, since its first and last buttons
  // define the span.
  int rechts = (*std::prev(reihe.end()))->geometry().right() + 1;
  int summe = 0;
  for (controls::TqxBitBtn *b : reihe) {
    b->resize(std::max(b->width(), b->NeededWidth()), b->height());
    summe += b->width();
  }
  // Three buttons have two gaps. 6 pixels is the smallest gap the fitting reckons with, and 8
  // pixels stay free at each window edge, which gives the 16 below.
  const int luecken = static_cast<int>(reihe.size()) - 1;
  // A row the window cannot hold gives up the width its buttons have beyond their captions.
  int zuviel = summe + luecken * 6 - ((*reihe.begin())->parentWidget()->width() - 16);
  for (controls::TqxBitBtn *b : reihe) {
    // A negative zuviel means the row fits, so nothing is taken. Otherwise the buttons give up
    // spare width from left to right: in a 420 wide window, widths 136, 154 and 110 are 8 too
    // many; if the first two have no spare and the third needs 100, it shrinks to 102.
    const int weg = std::min(zuviel, b->width() - b->NeededWidth());
    if (weg > 0) {
      b->resize(b->width() - weg, b->height());
      summe -= weg;
      zuviel -= weg;
    }
  }
  // The row grows to the right first and moves left only for what is still lacking. With widths
  // 130, 150 and 110 in a 420 wide window and a span of 16 to 404, the row needs 402: rechts stops
  // at 412, links becomes 10, and each gap is 6.
  if (summe + luecken * 6 > rechts - links) {
    const int fenster = (*reihe.begin())->parentWidget()->width();
    rechts = std::min(fenster - 8, links + summe + luecken * 6);
    links = std::max(8, rechts - summe - luecken * 6);
    rechts = links + summe + luecken * 6;
  }
  int x = links;
  for (controls::TqxBitBtn *b : reihe) {
    b->move(x, b->y());
    // With widths 120, 130 and 110 between 16 and 404, 28 pixels are left over, so the gaps are 14
    // and the buttons stay at 16, 150 and 294. The division drops a remainder, which can leave the
    // row a pixel or so short of rechts. std::max avoids dividing by zero for a single button.
    x += b->width() + (rechts - links - summe) / std::max(luecken, 1);
  }
}

// The owner of the windows opened from the about windows: the main window when there is one.
QWidget *dialogOwner(QWidget *fallback) {
  return HauptWin != nullptr ? static_cast<QWidget *>(HauptWin) : fallback;
}

// The window is built anew for each call and destroyed on return, so nothing in it carries over to
// the next opening.
void showCopyright(QWidget *from) {
  TCopyright window(dialogOwner(from));
  window.ShowModal();
}

void showSoftware(QWidget *from) {
  Tsoftware window(dialogOwner(from));
  window.ShowModal();
}

} // namespace

QString CopyrightZeile() {
  return QStringLiteral("Copyright \u00A9 die Entwickler von Quivel");
}

// One entry per row of the list box in TCopyright; the empty strings become blank rows that
// separate the blocks.
QStringList CopyrightHinweise() {
  return {
      QStringLiteral("Quivel 4 - QSL-Karten, -Etiketten und -E-Mails"),
      CopyrightZeile() + QStringLiteral(". Alle Rechte vorbehalten."),
      QString(),
      QStringLiteral("Das Programm verwendet:"),
      QStringLiteral("Qt 6 - GNU LGPL Version 3 (The Qt Company Ltd. und andere)"),
      QStringLiteral("libjpeg-turbo - IJG-Lizenz und modifizierte BSD-Lizenz"),
      QStringLiteral("libzip - BSD-Lizenz (3 Klauseln)"),
      QStringLiteral("GMime 3 - GNU LGPL Version 2.1"),
      QStringLiteral("libemf2svg - GNU GPL Version 2"),
      QStringLiteral("libwmf - GNU LGPL Version 2"),
      QStringLiteral("Schriften Liberation - SIL Open Font License 1.1"),
      QString(),
      QStringLiteral("Alle genannten Marken geh\u00F6ren ihren jeweiligen Inhabern."),
  };
}

// ---- TInfoqv4 ----------------------------------------------------------------------------------

TInfoqv4::TInfoqv4(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("Infoqv4"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setColor(platform::clWhite);
  setClientSize(420, 380);
  Image1 = new platform::TImage(this);
  Image1->setPicture(StartBild(420, 220));
  lVersion = new platform::TLabel(this);
  // With automatic sizing off, the label keeps the full window width, and the centred text sits in
  // the middle whatever its length.
  lVersion->setAutoSize(false);
  lVersion->setGeometry(0, 226, 420, 20);
  lVersion->setAlignment(Qt::AlignCenter);
  lCopyright = new platform::TLabel(this);
  lCopyright->setAutoSize(false);
  lCopyright->setGeometry(0, 256, 420, 18);
  lCopyright->setAlignment(Qt::AlignCenter);
  lCopyright->setCaption(CopyrightZeile());
  lRechte = new platform::TLabel(this);
  lRechte->setAutoSize(false);
  lRechte->setGeometry(0, 276, 420, 18);
  lRechte->setAlignment(Qt::AlignCenter);
  lRechte->setCaption(QStringLiteral("Alle Rechte vorbehalten."));
  qxBitBtn1 = controls::MakeButton(this, QStringLiteral("Copyright..."), QRect(16, 320, 120, 30),
                                   {.flatRound = true});
  qxBitBtn3 = controls::MakeButton(this, QStringLiteral("Software-Service"),
                                   QRect(150, 320, 130, 30), {.flatRound = true});
  qxBitBtn4 = controls::MakeButton(this, QStringLiteral("OK"), QRect(294, 320, 110, 30),
                                   {.flatRound = true});
  qxBitBtn4->setModalResult(platform::mrOk);
  qxBitBtn4->setDefault(true);
  // Needs the client size set above and all three buttons in place, because the fitting reads the
  // parent's width and the buttons' positions.
  KnoepfeEinpassen({qxBitBtn1, qxBitBtn3, qxBitBtn4});
  qxBitBtn1->OnClick = [this] { BitBtn3Click(); };
  qxBitBtn3->OnClick = [this] { BitBtn4Click(); };
  FormCreate();
  centreOnScreen(*this);
}

// Sets the version caption, so the constructor may call it only after lVersion exists.
void TInfoqv4::FormCreate() {
  lVersion->setCaption(VersionText());
}
void TInfoqv4::BitBtn3Click() {
  showCopyright(this);
}
void TInfoqv4::BitBtn4Click() {
  showSoftware(this);
}

// ---- TInfo -------------------------------------------------------------------------------------

TInfo::TInfo(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Info"));
  setColor(platform::RGB(192, 210, 247));
  setClientSize(420, 360);
  Image1 = new platform::TImage(this);
  Image1->setPicture(StartBild(400, 200));
  Image1->move(10, 10);
  lVersion = new platform::TLabel(this);
  lVersion->setAutoSize(false);
  lVersion->setGeometry(10, 216, 400, 20);
  lVersion->setAlignment(Qt::AlignCenter);
  lVorex = new platform::TLabel(this);
  lVorex->setAutoSize(false);
  lVorex->setGeometry(10, 238, 400, 18);
  lCopyright = new platform::TLabel(this);
  lCopyright->setAutoSize(false);
  // 36 pixels high, twice the single-line labels, because the caption holds two lines.
  lCopyright->setGeometry(10, 260, 400, 36);
  lCopyright->setAlignment(Qt::AlignCenter);
  lCopyright->setCaption(CopyrightZeile() + QStringLiteral("\nAlle Rechte vorbehalten."));
  BitBtn1 = controls::MakeButton(this, QStringLiteral("OK"), QRect(10, 316, 120, 30));
  BitBtn1->setModalResult(platform::mrOk);
  BitBtn3 = controls::MakeButton(this, QStringLiteral("Copyright..."), QRect(150, 316, 120, 30));
  BitBtn4 =
      controls::MakeButton(this, QStringLiteral("Software-Service"), QRect(290, 316, 120, 30));
  BitBtn4->setDefault(true);
  KnoepfeEinpassen({BitBtn1, BitBtn3, BitBtn4});
  BitBtn3->OnClick = [this] { BitBtn3Click(); };
  BitBtn4->OnClick = [this] { BitBtn4Click(); };
  FormCreate();
}

void TInfo::FormCreate() {
  lVersion->setCaption(VersionText());
  lVorex->setCaption(QString());
}
void TInfo::BitBtn3Click() {
  showCopyright(this);
}
void TInfo::BitBtn4Click() {
  showSoftware(this);
}

// ---- TCopyright --------------------------------------------------------------------------------

TCopyright::TCopyright(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("Copyright"));
  setWindowTitle(QStringLiteral("Copyright"));
  setClientSize(460, 300);
  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(8, 8, 444, 244);
  ListBox1->addItems(CopyrightHinweise());
  // The rows are there to be read, so clicking one does not mark it.
  ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  BitBtn1 = controls::MakeButton(this, QStringLiteral("OK"), QRect(340, 262, 112, 30));
  BitBtn1->setModalResult(platform::mrOk);
  BitBtn1->setDefault(true);
  FormCreate();
}

void TCopyright::FormCreate() {
  setColor(controls::FensterFarbe);
  controls::StyleForm(this);
}

// ---- Tsoftware ---------------------------------------------------------------------------------

Tsoftware::Tsoftware(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("software"));
  setWindowTitle(QStringLiteral("Info"));
  setClientSize(460, 330);
  Softwareservice = new platform::TPanel(this);
  Softwareservice->setCaption(QString());
  Softwareservice->setBevelOuter(platform::TPanel::bvLowered);
  Softwareservice->setGeometry(8, 8, 444, 270);
  Softwareservice->setColor(platform::clWhite);
  // Picture and text are children of the panel, so their coordinates count from its corner, not
  // from the window's.
  Image1 = new platform::TImage(Softwareservice);
  Image1->setPicture(StartBild(160, 100));
  Image1->move(10, 10);
  lService = new platform::TLabel(Softwareservice);
  lService->setAutoSize(false);
  // Wrapping needs the fixed width of 254; the text then ends at 434, 10 pixels before the panel's
  // right edge.
  lService->setWordWrap(true);
  lService->setGeometry(180, 10, 254, 250);
  lService->setCaption(QStringLiteral(
      "Softwareservice\n\nFragen zum Programm beantworten die Hilfeseiten: "
      "Men\u00FC \"Hilfe\", Taste F1 oder die Schaltfl\u00E4che \"Hilfe\" jedes Fensters.\n\n"
      "Fehler und W\u00FCnsche nimmt das Projekt in seinem \u00F6ffentlichen "
      "Fehlerverzeichnis entgegen; bitte nennen Sie die Version aus dem Info-Fenster."));
  BitBtn1 = controls::MakeButton(this, QStringLiteral("OK"), QRect(340, 290, 112, 30));
  BitBtn1->setModalResult(platform::mrOk);
  BitBtn1->setDefault(true);
  BitBtn2 = controls::MakeButton(this, QStringLiteral("weitere Informationen / Bestellungen"),
                                 QRect(8, 290, 250, 30));
  BitBtn2->OnClick = [this] { BitBtn2Click(); };
}

void Tsoftware::BitBtn2Click() {
  // Once InstallHilfe has set the hook, this reaches ShowHilfe with 300000004 and opens
  // "300000004.html" from the help folder; if that page does not exist, the click has no visible
  // effect.
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeSoftwareService);
}

// Shows the frameless about window, centred on the primary screen, with owner as its parent.
void ShowInfo(QWidget *owner) {
  TInfoqv4 window(owner);
  window.ShowModal();
}

// Shows the about window that has a title bar; unlike the frameless one, it does not centre
// itself.
void ShowEditorInfo(QWidget *owner) {
  TInfo window(owner);
  window.ShowModal();
}

} // namespace quivel::shell
