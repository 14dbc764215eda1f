/*
 * Builds the print preview window and runs its zooming, paging and mouse clicks. The constructor
 * lays out the tool bar and the scroll box Blatt, then FormCreate opens the data files and copies
 * the sheet geometry of the current label into the form and Blatt; FormDestroy frees the pages
 * before closing the files. The zoom tools only arm Zoommodus: the next click passes through
 * klickAuf to zoomSchritt and SetZoom, which lays out the pages and their elements again from
 * their own measures. With no tool armed, a click on a page raises it. The shape classes reach the
 * form and the printer canvas through hooks.
 */
#include "output/druckvorschau.h"

#include "controls/edition.h"
#include "controls/mainwindowparts.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "output/journallauf.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"
#include "shapes/shapeshooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quivel::output {

namespace lb = quivel::logbook;

namespace {

// Cursor slots of the zoom tools, filled at program start.
constexpr platform::TCursor kZoomPlusCursor = static_cast<platform::TCursor>(8);
constexpr platform::TCursor kZoomMinusCursor = static_cast<platform::TCursor>(7);

// Borrowed pointer: nothing here deletes the canvas, so whoever sets it must set it back to null
// before the canvas goes.
platform::TCanvas *druckerCanvas = nullptr;

// The pictures of the tool bar's buttons, drawn on 20 x 20 pixels.
enum class VorschauBild { ZoomPlus, ZoomMinus, Zoom100, Einpassen, VorigeSeite, NaechsteSeite };

// Paints onto a transparent pixmap, so the button's own background shows around the picture.
// Coordinates are pixels in the 20 x 20 square.
QIcon vorschauSymbol(VorschauBild bild) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor dunkel(0x20, 0x30, 0x70);
  // Draws the magnifier shared by both zoom pictures. The handle comes first so that the filled
  // lens covers its rounded inner end, and the lambda leaves a 2-pixel dark pen set, which the
  // plus and minus strokes then use.
  const auto lupe = [&] {
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(17.5, 17.5));
    p.setPen(QPen(dunkel, 1.5));
    p.setBrush(QColor(0xDD, 0xEE, 0xFF));
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.setPen(QPen(dunkel, 2));
  };
  switch (bild) {
  case VorschauBild::ZoomPlus:
    lupe();
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
    break;
  case VorschauBild::ZoomMinus:
    lupe();
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    break;
  case VorschauBild::Zoom100:
  case VorschauBild::Einpassen: {
    // A sheet; for 1:1 with "1:1" on it, for the fit with arrows to both sides.
    p.setPen(QPen(dunkel, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 13, 17));
    if (bild == VorschauBild::Zoom100) {
      QFont f = p.font();
      f.setPixelSize(8);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(3, 5, 14, 10), Qt::AlignCenter, QStringLiteral("1:1"));
    } else {
      p.setPen(QPen(dunkel, 1.5));
      p.drawLine(QPointF(1, 10), QPointF(19, 10));
      p.setBrush(dunkel);
      p.drawPolygon(QPolygonF({QPointF(0.5, 10), QPointF(4.5, 7), QPointF(4.5, 13)}));
      p.drawPolygon(QPolygonF({QPointF(19.5, 10), QPointF(15.5, 7), QPointF(15.5, 13)}));
    }
    break;
  }
  case VorschauBild::VorigeSeite:
  case VorschauBild::NaechsteSeite: {
    const bool vor = bild == VorschauBild::NaechsteSeite;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x70, 0x30));
    // The two arrows mirror each other about x = 10: forward has its tip at 16 and its base at 6,
    // backward its tip at 4 and its base at 14.
    const double spitze = vor ? 16 : 4, fuss = vor ? 6 : 14;
    p.drawPolygon(QPolygonF({QPointF(spitze, 10), QPointF(fuss, 3), QPointF(fuss, 17)}));
    break;
  }
  }
  return QIcon(pm);
}

// The button is a child of the bar, which deletes it; the returned pointer is for wiring only. The
// name must be Latin-1, and the hint goes through the platform's own text conversion because the
// literals carry umlauts as single bytes.
QToolButton *werkzeug(QToolBar *bar, const char *name, VorschauBild bild, const char *hint) {
  auto *b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(vorschauSymbol(bild));
  b->setIconSize(QSize(20, 20));
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  b->setToolTip(platform::toQString(hint));
  b->setFixedSize(29, 28);
  bar->addWidget(b);
  return b;
}

// The page number an element or page keeps; 0 for anything else.
int32_t SeitenNummer(QObject *o) {
  if (auto *d = qobject_cast<shapes::TQxDEtik *>(o))
    return d->Seite;
  if (auto *s = qobject_cast<shapes::TQxShape *>(o))
    return s->VorschauOffset[0];
  if (auto *i = qobject_cast<shapes::TQxImage *>(o))
    return i->VorschauOffset[0];
  return 0;
}

// A placeholder is recognised by its type letter 'H'. SetZoom relies on a true result to cast the
// widget to TQxLabel without a further check, so the class test here must stay.
bool IstPlatzhalter(QWidget *w) {
  auto *t = qobject_cast<shapes::TQxLabel *>(w);
  return t != nullptr && t->GetTypeLetter() == 'H';
}

// True for an empty string as well, since all_of holds on an empty range. Only the space character
// counts as blank; a tab or line break makes the text non-empty.
bool Leer(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

} // namespace

// One shared set, created at the first call. It is handed out by reference, so a service assigned
// through it is what later callers get.
DruckvorschauHooks &druckvorschauHooks() {
  static DruckvorschauHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", DruckvorschauHooks, druckvorschauHooks, NachDruckCheckliste,
                   NaechsteZelle, JournalEintrag);

platform::TCanvas *AktuellerDruckerCanvas() {
  return druckerCanvas;
}

void SetzeDruckerCanvas(platform::TCanvas *canvas) {
  druckerCanvas = canvas;
}

void InstallDruckvorschauHooks() {
  // The handlers look up the global form and canvas when they are called, not when they are
  // installed. They can therefore be installed before a preview exists, and a click arriving after
  // the form is gone does nothing.
  shapes::ShapesHooks &h = shapes::shapesHooks();
  h.IstDruckVorschau = [](const QObject *owner) {
    return owner != nullptr && qobject_cast<const TDruckvorschau *>(owner) != nullptr;
  };
  h.LabelBlattMouseDown = [](QObject *sender, platform::TMouseButton button,
                             platform::TShiftState shift, int x, int y) {
    if (Druckvorschau != nullptr)
      Druckvorschau->LabelBlattMouseDown(sender, button, shift, x, y);
  };
  h.DruckerCanvas = [] { return AktuellerDruckerCanvas(); };
  // A killed run's part file stays for the start that reads its mark, whoever sweeps its folder.
  platform::setPdfPartPending(TeildateiEinesOffenenLaufs);
}

// ---- Creation -------------------------------------------------------------------------------

TDruckvorschau::TDruckvorschau(QWidget *owner, const HauptfensterWerte &werte)
    : platform::Form(owner), Werte(werte) {
  setObjectName(QStringLiteral("Druckvorschau"));
  setWindowTitle(QStringLiteral("Druckvorschau"));
  if (owner != nullptr)
    platform::setOwner(this, owner);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 = new platform::TPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(34);
  auto *panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  ToolBar1 = new QToolBar(Panel1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  panelLayout->addWidget(ToolBar1);
  // The literals are split after the hex escapes because the next letter, 'e' here and 'c' in the
  // next-page hint, is itself a hex digit and would be read as part of the escape.
  ToolButton1 = werkzeug(ToolBar1, "ToolButton1", VorschauBild::ZoomPlus,
                         "Ansicht vergr\xF6\xDF"
                         "ern - klicken Sie auf den zu vergr\xF6\xDF"
                         "ernden Bereich");
  ToolButton2 = werkzeug(ToolBar1, "ToolButton2", VorschauBild::ZoomMinus,
                         "Ansicht verkleinern - klicken Sie auf den zu verkleinernden Bereich");
  ToolButton3 = werkzeug(ToolBar1, "ToolButton3", VorschauBild::Zoom100,
                         "Ansicht so gro\xDF wie der Ausdruck");
  ToolButton4 =
      werkzeug(ToolBar1, "ToolButton4", VorschauBild::Einpassen, "auf Fensterbreite einpassen");
  ToolBar1->addSeparator(); // ToolButton5
  btnVSeite =
      werkzeug(ToolBar1, "btnVSeite", VorschauBild::VorigeSeite, "Ansicht der vorigen Seite");
  btnNSeite = werkzeug(ToolBar1, "btnNSeite", VorschauBild::NaechsteSeite,
                       "Ansicht der n\xE4"
                       "chsten Seite");
  // No page exists yet. ShowSeite sets the state of both page buttons from the page count, and the
  // click handlers check the range themselves as well.
  btnNSeite->setEnabled(false);
  layout->addWidget(Panel1);

  Blatt = new shapes::TqxDruckVorschau(this);
  Blatt->setObjectName(QStringLiteral("Blatt"));
  Blatt->setColor(platform::clWhite);
  layout->addWidget(Blatt, 1);
  // Invisible, with neither fill nor outline, but it still takes clicks and its position marks
  // where the pages start.
  Blattuntergrund = new shapes::TQxPuli(Blatt);
  Blattuntergrund->setObjectName(QStringLiteral("Blattuntergrund"));
  Blattuntergrund->Brush.setStyle(platform::bsClear);
  Blattuntergrund->Pen.setStyle(platform::psClear);

  connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
  connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
  connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
  connect(btnVSeite, &QToolButton::clicked, this, [this] { btnVSeiteClick(); });
  connect(btnNSeite, &QToolButton::clicked, this, [this] { btnNSeiteClick(); });
  // The box and its background share one handler, so a zoom click works beside the pages too.
  const auto blattKlick = [this](QObject *s, platform::TMouseButton b, platform::TShiftState sh,
                                 int x, int y) { BlattMouseDown(s, b, sh, x, y); };
  Blatt->OnMouseDown = blattKlick;
  Blattuntergrund->OnMouseDown = blattKlick;
  // The background fills the client area it started in.
  Blatt->OnResize = [this] {
    // Only the size follows the window. The position is kept because it is the origin that click
    // coordinates are measured from.
    Blattuntergrund->SetBounds(Blattuntergrund->x(), Blattuntergrund->y(), Blatt->ClientWidth(),
                               Blatt->ClientHeight());
  };

  // Must come last: FormCreate writes to Blatt and Blattuntergrund. A constructor cannot return a
  // failure, so the result is kept for Bereit().
  bereit_ = FormCreate();
}

// FormDestroy runs while the child widgets still exist. The global pointer is cleared only if it
// names this form, so destroying another instance leaves it intact.
TDruckvorschau::~TDruckvorschau() {
  FormDestroy();
  if (Druckvorschau == this)
    Druckvorschau = nullptr;
}

// Stops at the first failure without undoing earlier steps. Each successful opening sets its flag,
// and FormDestroy closes just what the flags report as open.
bool TDruckvorschau::FormCreate() {
  // The auxiliary files and the print list.
  if (!lb::OpenAllDateien(false))
    return false;
  dateienOffen_ = true;
  QSOAnzahl = 0;
  // The CD edition prints copies of a design without QSOs: it has no selection to open.
  if (!controls::IsCDEdition()) {
    if (!lb::OpenLogbuch(2, lb::lsAuswahl))
      return false;
    auswahlOffen_ = true;
    QSOAnzahl = lb::CountLogbuchQSOs(2, lb::lsAuswahl);
  }

  // The screen resolution.
  Blatt->dpiX = logicalDpiX();
  Blatt->dpiY = logicalDpiY();

  // Over the main window, right of its label column.
  const controls::MainWindowParts &parts = controls::mainWindowParts();
  if (parts.hasGeometry) {
    const controls::MainWindowGeometry &m = parts.geometry;
    const int t = m.labelBottom + m.captionHeight + m.frameHeight;
    // For a main window with a client area of 1000 x 700 and t = 65 this gives 810 x 615. The
    // lower limits of 200 and 150 keep the preview usable over a very small main window.
    resize(std::max(m.clientWidth - 190, 200), std::max(m.clientHeight - t - 20, 150));
  } else {
    resize(800, 600);
  }
  controls::PlaceOverMainWindow(this);

  // The background is the origin of the pages.
  Blatt->Untergrund = Blattuntergrund;
  Blatt->Zoom = 100;
  // At least one pixel each way, in case the box has no client area yet.
  Blattuntergrund->SetBounds(0, 0, std::max(Blatt->ClientWidth(), 1),
                             std::max(Blatt->ClientHeight(), 1));

  // The geometry of the label's paper.
  if (lb::AktLabel == nullptr)
    return false;
  // Filled completely before any field is copied, so a label whose geometry cannot be worked out
  // leaves the form's fields at their defaults.
  DruckGeometrie g;
  if (!GeometrieVonLabel(*lb::AktLabel, g))
    return false;
  Spalten = g.Spalten;
  Zeilen = g.Zeilen;
  EtikBreite = g.EtikBreite;
  EtikHoehe = g.EtikHoehe;
  CDInnen = g.CDInnen;
  AbstandV = g.AbstandV;
  AbstandH = g.AbstandH;
  RandOben = g.RandOben;
  RandLinks = g.RandLinks;
  SeitenBreite = g.SeitenBreite;
  SeitenHoehe = g.SeitenHoehe;
  Papierformat = g.Papierformat;

  // The cells place themselves by the sheet geometry.
  Blatt->LinkerRand = RandLinks;
  Blatt->HorizAbstand = AbstandH;
  Blatt->ObererRand = RandOben;
  Blatt->VertAbstand = AbstandV;
  return true;
}

void TDruckvorschau::FormDestroy() {
  // The pages and their elements go before the files they were filled from. Every widget posts
  // itself a polish request when it is made, and the elements of a direct run, never shown,
  // still hold theirs: each widget going would search the whole queue for its own. The requests
  // go in one pass first (a widget that is shown later polishes itself then).
  if (!Seiten.empty())
    QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
  // Seite is a QPointer: a page that was already freed elsewhere reads as null, and deleting null
  // does nothing.
  for (SeitenEintrag &s : Seiten)
    delete s.Seite.data();
  Seiten.clear();
  // The selection closes before the auxiliary files, the reverse of the opening order. Clearing
  // the flags makes a second call harmless.
  if (auswahlOffen_)
    lb::CloseLogbuch(2, lb::lsAuswahl);
  auswahlOffen_ = false;
  if (dateienOffen_)
    lb::CloseAllDateien();
  dateienOffen_ = false;
}

// ---- Pages ----------------------------------------------------------------------------------

shapes::TQxDEtik *TDruckvorschau::seite(int nummer) const {
  // Page numbers start at 1 and the list at 0. The test for numbers below 1 must come before the
  // cast, which would turn a negative number into a huge index. The result can also be null for a
  // valid number if that page has been freed.
  if (nummer < 1 || static_cast<std::size_t>(nummer) > Seiten.size())
    return nullptr;
  return Seiten[static_cast<std::size_t>(nummer - 1)].Seite.data();
}

double TDruckvorschau::Zoom() const {
  return Blatt->Zoom;
}

void TDruckvorschau::ShowSeite(int N) {
  // Pages of that number go on top of the others (moved out of the box and back in).
  for (SeitenEintrag &s : Seiten)
    if (s.Seite != nullptr && s.Seite->Seite == N)
      s.Seite->raise();
  // With three pages, page 1 enables only the next button, page 2 both and page 3 only the
  // previous one.
  AktSeite = N;
  const int anzahl = static_cast<int>(Seiten.size());
  btnNSeite->setEnabled(N < anzahl);
  btnVSeite->setEnabled(N > 1);
}

void TDruckvorschau::btnVSeiteClick() {
  if (AktSeite > 1)
    ShowSeite(AktSeite - 1);
}

void TDruckvorschau::btnNSeiteClick() {
  if (AktSeite < static_cast<int>(Seiten.size()))
    ShowSeite(AktSeite + 1);
}

// ---- Tools and clicks -------------------------------------------------------------------------

void TDruckvorschau::ToolButton1Click() {
  // Arms the tool and changes nothing else; the zoom happens at the next click, which also disarms
  // it. BlattCursor records the slot, since the widget itself holds only the converted cursor.
  Blatt->QWidget::setCursor(platform::toQCursor(kZoomPlusCursor));
  BlattCursor = kZoomPlusCursor;
  Zoommodus = 3;
}

void TDruckvorschau::ToolButton2Click() {
  Blatt->QWidget::setCursor(platform::toQCursor(kZoomMinusCursor));
  BlattCursor = kZoomMinusCursor;
  Zoommodus = 4;
}

void TDruckvorschau::ToolButton3Click() {
  // The point does not matter here, because SetZoom returns before its scrolling step when the new
  // zoom is 100.
  SetZoom(0, 0, 100);
}

void TDruckvorschau::ToolButton4Click() {
  // A zoom of 0 is not a percentage but SetZoom's request to fit the newest page.
  SetZoom(0, 0, 0);
}

void TDruckvorschau::BlattMouseDown(QObject *Sender, platform::TMouseButton, platform::TShiftState,
                                    int X, int Y) {
  klickAuf(Sender, X, Y);
}

void TDruckvorschau::LabelBlattMouseDown(QObject *Sender, platform::TMouseButton,
                                         platform::TShiftState, int X, int Y) {
  // Into scroll-box coordinates: the sender's own position added, the background's taken off.
  QPoint p(X, Y);
  // mapTo needs Blatt to be an ancestor of the widget, hence the test. A click at (10, 20) on a
  // page lying at (50, 50) becomes (60, 70); with the background scrolled to x = -30, the x passed
  // on is 90.
  if (auto *w = qobject_cast<QWidget *>(Sender); w != nullptr && Blatt->isAncestorOf(w))
    p = w->mapTo(Blatt, p);
  klickAuf(Sender, p.x() - Blattuntergrund->x(), p.y() - Blattuntergrund->y());
}

// An armed zoom tool takes the click before any page selection. Otherwise the sender's page number
// decides, and the background, which has none, yields 0 and changes nothing.
void TDruckvorschau::klickAuf(QObject *sender, int x, int y) {
  if (Zoommodus != 0) {
    zoomSchritt(x, y);
    return;
  }
  const int32_t n = SeitenNummer(sender);
  if (n > 0)
    ShowSeite(n);
}

// Zooming in goes 100, 150, 200, 400; zooming out goes 400, 200, 150, 100, 50, 40 and on down to
// 10, where it stops. Each subtraction is guarded by a larger current value, so the result never
// reaches 0, which SetZoom would take as a request to fit.
void TDruckvorschau::zoomSchritt(int x, int y) {
  const double alt = Blatt->Zoom;
  double neu = alt;
  if (Zoommodus == 3) {
    neu = alt < 200 ? alt + 50 : alt * 2;
  } else if (Zoommodus == 4) {
    if (alt > 200)
      neu = alt / 2;
    else if (alt > 50)
      neu = alt - 50;
    else if (alt > 10)
      neu = alt - 10;
  }
  if (neu != alt)
    SetZoom(x, y, neu);
  // The tool serves one click, even when the zoom was already at its lower limit and nothing
  // changed.
  Zoommodus = 0;
  Blatt->QWidget::setCursor(platform::toQCursor(platform::crDefault));
  BlattCursor = platform::crDefault;
}

// Turns a press on a page into the same call the elements make through their hook. Returning true
// ends the event here, so the page does not handle it again. Buttons other than right and middle
// count as left.
bool TDruckvorschau::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto *d = qobject_cast<shapes::TQxDEtik *>(watched);
    if (d != nullptr) {
      const auto *me = static_cast<QMouseEvent *>(event);
      const platform::TMouseButton b = me->button() == Qt::RightButton    ? platform::mbRight
                                       : me->button() == Qt::MiddleButton ? platform::mbMiddle
                                                                          : platform::mbLeft;
      const QPoint p = me->position().toPoint();
      LabelBlattMouseDown(d, b, platform::shiftStateOf(*me), p.x(), p.y());
      return true;
    }
  }
  return platform::Form::eventFilter(watched, event);
}

// ---- Zoom -------------------------------------------------------------------------------------

namespace {

// An element's pixel bounds from its millimetre edges at the preview's zoom: at least one
// pixel each way, and shapes cut at the page's right edge.
void ElementNeuLegen(QWidget *control, shapes::TQxElement *e, int seitenBreite) {
  if (auto *s = qobject_cast<shapes::TQxShape *>(control)) {
    s->CalcPixels();
    int w = std::max(s->Width(), 1);
    // On a page 400 pixels wide, a shape at 380 with width 50 is cut to 20. One that starts beyond
    // the edge keeps a single pixel.
    if (s->Left() + w > seitenBreite)
      w = std::max(seitenBreite - s->Left(), 1);
    s->SetBounds(s->Left(), s->Top(), w, std::max(s->Height(), 1));
    return;
  }
  if (auto *i = qobject_cast<shapes::TQxImage *>(control)) {
    const double l = e->GetLeftMM(), t = e->GetTopMM();
    const int32_t left = i->mm2Pix(true, true, false, l);
    const int32_t top = i->mm2Pix(false, true, false, t);
    const int32_t w = i->mm2Pix(true, true, true, e->GetRightMM() - l);
    const int32_t h = i->mm2Pix(false, true, true, e->GetBottomMM() - t);
    // PixelBox takes the height before the width, whereas SetBounds takes the width first.
    i->PixelBox = {left, top, std::max(h, 1), std::max(w, 1)};
    i->SetBounds(left, top, std::max(w, 1), std::max(h, 1));
  }
}

} // namespace

void TDruckvorschau::SetZoom(int X, int Y, double Zoom) {
  const double alt = Blatt->Zoom;
  // The old zoom is a divisor throughout this method.
  if (alt <= 0)
    return;
  // Moves the clicked point to the new scale: x = 200 at 100 % becomes 300 at 150 %.
  X = static_cast<int>(std::nearbyint(X * Zoom / alt));
  Y = static_cast<int>(std::nearbyint(Y * Zoom / alt));
  // Remembered now because Zoom is overwritten below with the computed percentage.
  const bool einpassen = Zoom == 0;
  shapes::TQxDEtik *letzte = Seiten.empty() ? nullptr : Seiten.back().Seite.data();
  if (einpassen) {
    // Fit: nothing to fit without a page.
    if (letzte == nullptr || letzte->width() <= 0 || letzte->height() <= 0)
      return;
    // The smaller of the two ratios wins, so the whole page fits. A 400 x 560 page at 100 % in an
    // 800 x 600 client area would allow 200 % by width but 107.14 % by height, so 107.14 is used.
    Zoom = Blatt->ClientWidth() * alt / letzte->width();
    const double hoch = Blatt->ClientHeight() * alt / letzte->height();
    if (hoch < Zoom)
      Zoom = hoch;
    // A client area without width or height gives 0. Stored in Blatt->Zoom, it would make every
    // later call return at the check above.
    if (!(Zoom > 0))
      return;
  }
  // Taken before the new layout, since the background may lie elsewhere once the scroll ranges are
  // worked out again.
  const int altLeft = Blattuntergrund->x(), altTop = Blattuntergrund->y();
  Blatt->Zoom = Zoom;

  // Holds back the scroll range while the pages move; EnableAutoRange below must be reached, so
  // the code between them has no early return.
  Blatt->DisableAutoRange();
  for (SeitenEintrag &s : Seiten)
    if (s.Seite != nullptr)
      s.Seite->hide();
  for (SeitenEintrag &s : Seiten) {
    shapes::TQxDEtik *d = s.Seite.data();
    if (d == nullptr)
      continue;
    const QList<QWidget *> elemente = platform::Controls(d);
    std::vector<bool> warVersteckt;
    warVersteckt.reserve(static_cast<std::size_t>(elemente.size()));
    for (QWidget *c : elemente) {
      // isHidden reports the element's own state. isVisible would be false for every element here,
      // because the page around them is already hidden.
      warVersteckt.push_back(c->isHidden());
      c->hide();
    }
    // The page gets its size before its elements, because shapes are cut at d->width().
    d->setGeometry(d->GetLeftPixel(), d->GetTopPixel(), std::max(d->GetWidthPixel(), 1),
                   std::max(d->GetHeightPixel(), 1));
    d->show();
    for (int k = 0; k < elemente.size(); ++k) {
      QWidget *c = elemente[k];
      shapes::TQxElement *e = shapes::AsElement(c);
      if (e == nullptr)
        continue;
      ElementNeuLegen(c, e, d->width());
      // Elements keep the visibility they had, but placeholders are decided afresh by their text:
      // blank ones are hidden, the others shown. Their box is fitted to the text after the general
      // placement, which would otherwise overwrite it.
      bool zeigen = !warVersteckt[static_cast<std::size_t>(k)];
      if (IstPlatzhalter(c)) {
        auto *p = static_cast<shapes::TQxLabel *>(c);
        zeigen = !Leer(p->GetText());
        if (zeigen)
          p->FitBoxToText();
      }
      c->setVisible(zeigen);
      if (zeigen)
        c->update();
    }
  }
  Blatt->EnableAutoRange();

  if (einpassen) {
    if (letzte != nullptr)
      Blatt->ScrollInView(letzte);
    return;
  }
  if (Zoom == 100)
    return;
  // A transparent rectangle of the client's size brought into view keeps the clicked point
  // near its place.
  int left = 0, top = 0;
  // Zooming out from 400 to 200 with a click at x = 300: X is now 150, and with the background
  // formerly at -100 and now at 0 the frame's left edge is (150 + 100) * 200 / 400 + 0 - 150 =
  // -25.
  if (alt >= Zoom) {
    left = static_cast<int>(std::nearbyint((X - altLeft) * Zoom / alt)) + Blattuntergrund->x() - X;
    top = static_cast<int>(std::nearbyint((Y - altTop) * Zoom / alt)) + Blattuntergrund->y() - Y;
  } else {
    // Zooming in from 100 to 150 with a click at x = 200: X is now 300, so the frame starts at 50
    // * 300 / 100 = 150.
    left = static_cast<int>(std::nearbyint((Zoom - alt) * X / 100));
    top = static_cast<int>(std::nearbyint((Zoom - alt) * Y / 100));
  }
  auto *rahmen = new platform::TShape(Blatt);
  rahmen->Brush.setStyle(platform::bsClear);
  rahmen->Pen.setStyle(platform::psClear);
  rahmen->SetBounds(left, top, Blatt->ClientWidth(), Blatt->ClientHeight());
  Blatt->ScrollInView(rahmen);
  // The frame serves only as a scroll target and must not stay in the box as an extra control.
  delete rahmen;
}

} // namespace quivel::output
