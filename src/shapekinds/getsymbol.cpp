/*
 * Lets the user pick a symbol from the KEVA1004 library in a modal window and places the picked
 * one on a sheet. One pass over the records fills both the tree and the preview tiles. Tree and
 * tiles then drive each other: selecting a symbol node frames its tile, and clicking a tile
 * selects its node or confirms at once. The choice is handed over through KEVA1004's record
 * buffer, so a search must load the wanted record before PlaceSymbolFromLibrary reads it. One
 * shared window instance is kept between calls.
 */
#include "shapekinds/getsymbol.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/gui/components.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "platform/runtime.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxsymbol.h"
#include "shapes/konvert.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace quivel::shapekinds {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The QPointer turns null when the window is destroyed, also by its parent, so GetSymbolFenster
// then makes a new one instead of returning a dangling pointer.
QPointer<TGetSymbol> &instanz() {
  static QPointer<TGetSymbol> fenster;
  return fenster;
}

// The rotation mark of turnable symbols: a small circular arrow, drawn once.
QImage drehungBild() {
  QImage bild(10, 10, QImage::Format_ARGB32);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0, 0, 160), 1.4);
  p.setPen(pen);
  // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and sweeps 270
  // counter-clockwise, leaving a gap for the arrowhead.
  p.drawArc(QRectF(1.5, 1.5, 7, 7), 30 * 16, 270 * 16);
  QPainterPath spitze;
  spitze.moveTo(8.8, 0.5);
  spitze.lineTo(9.5, 4.5);
  spitze.lineTo(5.8, 3.2);
  spitze.closeSubpath();
  p.fillPath(spitze, QColor(0, 0, 160));
  return bild;
}

// The stream length of KEVA1004's current record, bounded by what the record holds.
int32_t streamLaenge(const lb::TSymbolRec &rec) {
  const rs::TIFDFile *f = lb::Dateien.KEVA1004.F;
  const int32_t held = f != nullptr ? static_cast<int32_t>(f->BufferLength()) -
                                          static_cast<int32_t>(lb::SymbolRecFixedSize)
                                    : 0;
  // The smaller of the stated and the held length wins: 500 stated with 300 held gives 300. A
  // buffer shorter than the fixed part makes held negative, which becomes 0.
  return std::clamp(std::min(rec.StreamLaenge, held), 0, static_cast<int32_t>(lb::MaxShapeStream));
}

// Reads the members of the current library record into the symbol.
void leseMitglieder(TQxSymbol &s, const lb::TSymbolRec &rec) {
  s.SymbolName = rec.Name.str();
  s.SymbolGruppe = rec.Gruppe.str();
  const int32_t n = streamLaenge(rec);
  shapes::ShapeReader r(std::span<const uint8_t>(rec.Stream, static_cast<std::size_t>(n)), 1, n);
  s.ReadMembers(100000, r);
}

int dpiOf(bool horiz, bool forPaint) {
  if (forPaint)
    return platform::screenMetrics().PixelsPerInch;
  return platform::Printer().GetDeviceCaps(horiz ? platform::LOGPIXELSX : platform::LOGPIXELSY);
}

} // namespace

// The padding keeps the two parts apart: without it group "A" with name "BC" and group "AB" with
// name "C" would give the same key.
std::string SymbolSchluessel(const std::string &gruppe, const std::string &name) {
  return text::PadStr(gruppe, 10) + text::PadStr(name, 20);
}

// ---- Preview box --------------------------------------------------------------------------------

TGetSymbolBox::TGetSymbolBox(QWidget *owner) : platform::TScrollBox(owner) {
  platform::setOwner(this, owner);
  OnKonvPix2mm = &TGetSymbolBox::KonvPix2mm;
  OnKonvmm2Pix = &TGetSymbolBox::Konvmm2Pix;
  setColor(platform::clWhite);
}

double TGetSymbolBox::KonvPix2mm(int32_t i, bool horiz, bool forPaint, bool) {
  // The floor of 1 keeps the division below defined when the device reports 0 dpi. At 96 dpi, 96
  // pixels give 25.4 mm.
  const int dpi = std::max(1, dpiOf(horiz, forPaint));
  return i * 25.4 / dpi;
}

int32_t TGetSymbolBox::Konvmm2Pix(double e, bool horiz, bool forPaint, bool) {
  return shapes::RoundToInt(e * dpiOf(horiz, forPaint) / 25.4);
}

TSymbolKachel::TSymbolKachel(QWidget *parent) : platform::TPanel(parent) {
  setColor(platform::clWhite);
}

void TSymbolKachel::setRahmen(bool on) {
  if (rahmen_ == on)
    return;
  rahmen_ = on;
  update();
}

void TSymbolKachel::paintEvent(QPaintEvent *event) {
  platform::TPanel::paintEvent(event);
  if (!rahmen_)
    return;
  QPainter p(this);
  p.setPen(Qt::black);
  // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom, so the
  // rectangle shrinks by one to keep those two sides inside the tile.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- Load window --------------------------------------------------------------------------------

TLoadfenster::TLoadfenster(QWidget *owner) : platform::Form(owner) {
  setWindowTitle(QStringLiteral("Symbole"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setClientSize(260, 70);
  Zeile1 = new platform::TLabel(this);
  Zeile2 = new platform::TLabel(this);
  for (platform::TLabel *l : {Zeile1, Zeile2}) {
    l->setAlignment(Qt::AlignHCenter);
    l->setAutoSize(false);
  }
  Zeile1->setGeometry(0, 14, 260, 18);
  Zeile2->setGeometry(0, 38, 260, 18);
  // Centred on the screen, whatever window is in front.
  const QScreen *bildschirm = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  // The distance between the two centres is added to the present position: screen centre (960,
  // 540), frame centre (130, 50) and position (0, 0) move the window to (830, 490).
  if (bildschirm != nullptr)
    move(bildschirm->availableGeometry().center() - frameGeometry().center() + pos());
}

// ---- Chooser ------------------------------------------------------------------------------------

TGetSymbol::TGetSymbol(QWidget *owner) : platform::Form(owner) {
  setWindowTitle(QStringLiteral("Auswahl Symbol"));
  setClientSize(560, 420);
  PageControl1 = new QTabWidget(this);
  PageControl1->move(8, 8);
  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("Symbole"));
  auto *layout = new QHBoxLayout(TabSheet1);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  Symbole = new QTreeWidget(TabSheet1);
  Symbole->setHeaderHidden(true);
  Symbole->setFixedWidth(169);
  Symbole->setSortingEnabled(true);
  Symbole->sortByColumn(0, Qt::AscendingOrder);
  Symbole->setEditTriggers(QAbstractItemView::NoEditTriggers);
  platform::setHelpContext(Symbole, 100070001);
  layout->addWidget(Symbole);
  Panel1 = new platform::TPanel(TabSheet1);
  Panel1->setFixedWidth(20);
  Panel1->setParentColor(true);
  layout->addWidget(Panel1);
  Vorschau = new TGetSymbolBox(this);
  Vorschau->setParent(TabSheet1);
  platform::setHelpContext(Vorschau, 100070002);
  layout->addWidget(Vorschau, 1);

  btnendejq4 = new controls::TqxBitBtn(this);
  btnendejq4->setCaption(QStringLiteral("&\u00DCbernehmen"));
  btnendejq4->setDefault(true);
  btnabbruchjq4 = new controls::TqxBitBtn(this);
  btnabbruchjq4->setCaption(QStringLiteral("&Abbrechen"));
  btnabbruchjq4->setCancel(true);
  btnendejq3 = new QPushButton(QStringLiteral("OK"), this);
  btnabbruchjq3 = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnUmbenennen = new QPushButton(QStringLiteral("Umbenennen"), this);
  btnLoeschen = new QPushButton(QStringLiteral("L\u00F6schen"), this);
  btnUmbenennen->hide();
  btnLoeschen->hide();
  for (QPushButton *b : {static_cast<QPushButton *>(btnendejq4), btnendejq3})
    connect(b, &QPushButton::clicked, this, [this] { btnendejq3Click(); });
  for (QPushButton *b : {static_cast<QPushButton *>(btnabbruchjq4), btnabbruchjq3})
    connect(b, &QPushButton::clicked, this, [this] { btnabbruchjq3Click(); });
  connect(Symbole, &QTreeWidget::currentItemChanged, this, [this] { SymboleChange(); });
  connect(Symbole, &QTreeWidget::itemDoubleClicked, this, [this] { btnendejq3Click(); });
  // Runs last because it sizes, fills and shows the controls created above.
  FormCreate();
}

TGetSymbol::~TGetSymbol() {
  // Only a window whose own OpenAllDateien call succeeded closes the files again.
  if (opened_)
    lb::CloseAllDateien();
}

void TGetSymbol::FormCreate() {
  opened_ = lb::OpenAllDateien(false);
  controls::PlaceOverMainWindow(this);
  setColor(controls::FensterFarbe);
  DrehungBitmap = drehungBild();
  // The boxes take their widths before the tiles are sized by them.
  FormResize();
  PageControl1->setCurrentIndex(0);
  // The page has not been shown yet, so its layout is run by hand here. BuildPreview derives its
  // columns from the width Vorschau gets by this.
  TabSheet1->resize(PageControl1->contentsRect().size() - QSize(4, 30));
  TabSheet1->layout()->activate();
  LoadTree();
  lb::DateiEintrag &e = lb::Dateien.KEVA1004;
  setOkEnabled(e.isOpen() && e.F->RecordCount() > 0);
  btnendejq3->hide();
  btnabbruchjq3->hide();
  btnendejq4->show();
  btnabbruchjq4->show();
  // Runs again now that the tiles exist, to flow them into the boxes.
  FormResize();
}

void TGetSymbol::setOkEnabled(bool on) {
  btnendejq4->setEnabled(on);
  btnendejq3->setEnabled(on);
}

void TGetSymbol::LoadTree() {
  TLoadfenster laden(this);
  laden.Zeile1->setCaption(QStringLiteral("Lade Symbole..."));
  laden.Zeile2->setCaption(QString());
  laden.show();
  // Clearing and filling the tree can change its current item; SymboleChange ignores such signals
  // while this is false, so the record loop keeps its position in the file.
  Geladen = false;
  Symbole->clear();
  for (std::size_t i = 1; i < Vorschauseiten.size(); ++i)
    delete Vorschauseiten[i];
  Vorschauseiten.assign(1, Vorschau);
  TGetSymbolBox *seite = Vorschau;
  std::string gruppe;
  bool ersteGruppe = true;
  QTreeWidgetItem *gruppenKnoten = nullptr;

  lb::DateiEintrag &e = lb::Dateien.KEVA1004;
  if (e.isOpen()) {
    // Points into the record buffer, so each FirstRecord or NextRecord changes what it shows.
    // BuildPreview reads the same buffer and must run before the next step.
    const auto *rec = e.rec<lb::TSymbolRec>();
    // Index 1 is the one sucheSymbol searches by group and name. The group change below relies on
    // a group's records arriving together; any non-zero IfdErrorClass ends the loop.
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
      const std::string g = rec->Gruppe.str();
      // A record without a group ends the whole load; it is not merely skipped.
      if (g.empty())
        break;
      const std::string n = rec->Name.str();
      // 31 characters hold a full group of 10, the blank and a full name of 20.
      laden.Zeile2->setCaption(platform::toQString((g + " " + n).substr(0, 31)));
      QApplication::processEvents();
      if (ersteGruppe || g != gruppe) {
        gruppenKnoten = new QTreeWidgetItem(Symbole, {platform::toQString(g)});
        gruppe = g;
        // The first group takes the existing Vorschau; each later one gets a box of its own,
        // hidden until its group is selected.
        if (!ersteGruppe) {
          seite = new TGetSymbolBox(this);
          seite->setParent(TabSheet1);
          TabSheet1->layout()->addWidget(seite);
          seite->hide();
          // A hidden box is not laid out: it takes the first box's place and size, so that
          // its tiles are as large as the first group's.
          seite->setGeometry(Vorschau->geometry());
          Vorschauseiten.push_back(seite);
        }
        ersteGruppe = false;
        seite->Gruppe = g;
        // BuildPreview uses the count as the tile's grid position, so it restarts with each box.
        Kachelzahl = 0;
      }
      new QTreeWidgetItem(gruppenKnoten, {platform::toQString(n)});
      BuildPreview(seite);
    }
  }
  Geladen = true;
}

// Builds one tile from the record now in KEVA1004's buffer: the symbol is read at its stored size,
// scaled to fit the cell, then centred. Kachelzahl must hold the number of tiles already on this
// page.
void TGetSymbol::BuildPreview(TGetSymbolBox *page) {
  const lb::TSymbolRec &rec = *lb::Dateien.KEVA1004.rec<lb::TSymbolRec>();
  auto *kachel = new TSymbolKachel(page);
  // At least one column: a box narrower than half a tile still shows its tiles.
  // The box's outer width, which a scroll bar appearing while the tiles are added does not
  // change.
  const int spalten = std::max<int>(1, static_cast<int>(platform::Round(page->width() / 60.0)));
  // The cell is a whole number of pixels turned into mm: a page 350 wide gives 6 columns of 350 /
  // 6 = 58 pixels, with 2 left over.
  const double zelle = page->KonvPix2mm(page->width() / spalten, true, true, true);
  const int32_t groesse = page->Konvmm2Pix(zelle, true, true, true);
  // The remainder gives the column and the quotient the row: with 6 columns, tile 7 lands in
  // column 1 of row 1, both counted from 0.
  kachel->setGeometry(page->Konvmm2Pix((Kachelzahl % spalten) * zelle, true, true, true),
                      page->Konvmm2Pix((Kachelzahl / spalten) * zelle, false, true, true), groesse,
                      groesse);

  auto *s = new TQxSymbol(page);
  s->setParent(kachel);
  kachel->Symbol = s;
  leseMitglieder(*s, rec);
  // Symbol and members share one handler, since the members are controls of their own and can
  // receive the click in the symbol's place.
  const auto maus = [this](QObject *sender, platform::TMouseButton, platform::TShiftState, int,
                           int) { SymbolMouseDown(sender); };
  s->OnMouseDown = maus;
  s->show();

  double w = s->GetRightMM() - s->GetLeftMM();
  double h = s->GetBottomMM() - s->GetTopMM();
  // Only an extent of zero in both directions needs a substitute: the branches below divide by the
  // larger side, so a plain horizontal or vertical line works.
  if (w == 0 && h == 0)
    w = h = 1;
  // The longer side becomes 80 percent of the cell and the other follows in proportion. In a 15 mm
  // cell a 30 x 10 mm symbol becomes 12 x 4 mm with faktor 0.4; a 5 x 5 mm one grows to 12 x 12
  // with 2.4.
  double zielBreite = 0, zielHoehe = 0, faktor = 1;
  if (w > h) {
    zielBreite = 0.8 * zelle;
    zielHoehe = zielBreite * h / w;
    faktor = zielBreite / w;
  } else {
    zielHoehe = 0.8 * zelle;
    zielBreite = zielHoehe * w / h;
    faktor = zielHoehe / h;
  }
  for (shapes::TQxShape *m : s->GruppenMitglieder()) {
    // The members become siblings of the symbol inside the tile, so OwnerSymbol is the link
    // SymbolMouseDown follows from a clicked member back to its symbol.
    m->setParent(kachel);
    m->OnMouseDown = maus;
    m->OwnerSymbol = s;
    // Text on a circle re-fits its text when first painted: as shrunk or as grown.
    if (auto *rund = dynamic_cast<TQxRotLab *>(m)) {
      rund->PixBreite = rund->PixHoehe = zielHoehe < h ? 1000 : 1;
    }
    m->show();
  }
  s->SetRightMM(s->GetLeftMM() + zielBreite);
  s->SetBottomMM(s->GetTopMM() + zielHoehe);
  s->ScalePenWidth(faktor);
  // Target position less present position gives the shift: a symbol 46 wide at left 3 in a tile 58
  // wide belongs at 6 and moves by 3.
  s->MoveBy((kachel->width() - s->width()) / 2 - s->Left(),
            (kachel->height() - s->height()) / 2 - s->Top(), false);
  // Lifts the symbol above its members. The rotation mark is created afterwards and so lies on top
  // of both.
  s->raise();
  if (s->Rotatable) {
    auto *bild = new platform::TImage(kachel);
    bild->setPicture(DrehungBitmap);
    bild->setGeometry(kachel->width() - 12, 2, DrehungBitmap.width(), DrehungBitmap.height());
    bild->show();
  }
  kachel->show();
  page->update();
  ++Kachelzahl;
}

TGetSymbolBox *TGetSymbol::BoxOf(const std::string &gruppe) const {
  for (TGetSymbolBox *b : Vorschauseiten)
    if (b != nullptr && b->Gruppe == gruppe)
      return b;
  return nullptr;
}

// A group that has no box leaves all boxes hidden.
void TGetSymbol::ZeigeGruppe(const std::string &gruppe) {
  for (TGetSymbolBox *b : Vorschauseiten)
    if (b != nullptr)
      b->setVisible(b->Gruppe == gruppe);
}

// More than a test: a successful search leaves the record in KEVA1004's buffer, where
// PlaceSymbolFromLibrary picks it up.
bool TGetSymbol::sucheSymbol(const std::string &gruppe, const std::string &name) {
  lb::DateiEintrag &e = lb::Dateien.KEVA1004;
  if (!e.isOpen())
    return false;
  e.F->SearchRecord(1, SymbolSchluessel(gruppe, name));
  return rs::IfdErrorClass == 0;
}

void TGetSymbol::SymboleChange() {
  if (!Geladen)
    return;
  QTreeWidgetItem *knoten = Symbole->currentItem();
  if (knoten == nullptr)
    return;
  // A node with a parent is a symbol, one without is a group.
  if (knoten->parent() != nullptr) {
    AktName = platform::fromQString(knoten->text(0)).substr(0, 20);
    AktGruppe = platform::fromQString(knoten->parent()->text(0)).substr(0, 10);
    if (!sucheSymbol(AktGruppe, AktName)) {
      // A symbol no longer found in the file must not stay behind as the current choice.
      AktName.clear();
      AktGruppe.clear();
      setOkEnabled(false);
      return;
    }
    setOkEnabled(true);
    ZeigeGruppe(AktGruppe);
    if (TGetSymbolBox *box = BoxOf(AktGruppe)) {
      for (QObject *c : box->children())
        if (auto *k = qobject_cast<TSymbolKachel *>(c)) {
          const bool gewaehlt = k->Symbol != nullptr && k->Symbol->SymbolName == AktName &&
                                k->Symbol->SymbolGruppe == AktGruppe;
          k->setRahmen(gewaehlt);
          if (gewaehlt)
            box->ScrollInView(k);
        }
    }
  } else {
    AktGruppe = platform::fromQString(knoten->text(0)).substr(0, 10);
    AktName.clear();
    // A group alone cannot be confirmed; OK returns once a symbol node is selected.
    setOkEnabled(false);
    ZeigeGruppe(AktGruppe);
  }
}

void TGetSymbol::SymbolMouseDown(QObject *sender) {
  auto *shape = dynamic_cast<shapes::TQxShape *>(sender);
  if (shape == nullptr)
    return;
  auto *s = dynamic_cast<TQxSymbol *>(shape);
  if (s == nullptr)
    s = dynamic_cast<TQxSymbol *>(shape->OwnerSymbol.data());
  if (s == nullptr)
    return;
  AktName = s->SymbolName;
  AktGruppe = s->SymbolGruppe;
  ZeigeGruppe(AktGruppe);
  if (TGetSymbolBox *box = BoxOf(AktGruppe))
    for (QObject *c : box->children())
      if (auto *k = qobject_cast<TSymbolKachel *>(c))
        k->setRahmen(k->Symbol != nullptr && k->Symbol->SymbolName == AktName &&
                     k->Symbol->SymbolGruppe == AktGruppe);
  // In administration mode a click only selects, and the tree's change signal brings SymboleChange
  // to load the record. Otherwise one click confirms and closes the window.
  if (Verwaltungsmodus)
    SelectSymbol(AktGruppe, AktName);
  else
    btnendejq3Click();
}

void TGetSymbol::SelectSymbol(const std::string &gruppe, const std::string &name) {
  if (gruppe.empty() || name.empty())
    return;
  for (int g = 0; g < Symbole->topLevelItemCount(); ++g) {
    QTreeWidgetItem *gk = Symbole->topLevelItem(g);
    // Top-level nodes are groups, so names are compared only below the matching one; equal names
    // in other groups are not confused.
    if (platform::fromQString(gk->text(0)) != gruppe)
      continue;
    for (int i = 0; i < gk->childCount(); ++i)
      if (platform::fromQString(gk->child(i)->text(0)) == name) {
        Symbole->setCurrentItem(gk->child(i));
        return;
      }
  }
}

void TGetSymbol::btnendejq3Click() {
  // Searches again because the buffer may meanwhile hold another record, such as the one LoadTree
  // stopped at. If the search fails, the window stays open.
  if (sucheSymbol(AktGruppe, AktName))
    done(platform::mrOk);
}

void TGetSymbol::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TGetSymbol::resizeEvent(QResizeEvent *event) {
  platform::Form::resizeEvent(event);
  FormResize();
}

void TGetSymbol::FormResize() {
  // The constructor sets the client size before the buttons exist, and a resize event may arrive
  // that early.
  if (btnendejq4 == nullptr)
    return;
  // At least 110 pixels, wider where a larger desktop font needs it for the caption.
  for (controls::TqxBitBtn *b : {btnendejq4, btnabbruchjq4})
    b->resize(std::max({b->width(), 110, b->NeededWidth()}), b->height());
  for (QPushButton *b : {static_cast<QPushButton *>(btnendejq4), btnendejq3}) {
    b->resize(std::max(b->width(), 110), std::max(b->height(), 27));
    // Half a button height stays free below: with a client height of 420 and a button 27 high, y
    // is 420 - 27 - 13 = 380.
    b->move(b->x(), ClientHeight() - b->height() - b->height() / 2);
  }
  for (QPushButton *b :
       {static_cast<QPushButton *>(btnabbruchjq4), btnabbruchjq3, btnUmbenennen, btnLoeschen}) {
    b->resize(std::max(b->width(), 110), std::max(b->height(), 27));
    b->move(b->x(), btnendejq4->y());
  }
  PageControl1->resize(ClientWidth() - 2 * PageControl1->x(),
                       btnendejq4->y() - PageControl1->y() - 7);
  // Placed from the right edge inwards, so the cancel button must stand before the OK button takes
  // its place from it: at width 560 with buttons 110 wide they land at 446 and 332.
  btnabbruchjq4->move(ClientWidth() - btnabbruchjq4->width() - 4, btnabbruchjq4->y());
  btnendejq4->move(btnabbruchjq4->x() - btnendejq4->width() - 4, btnendejq4->y());
  btnabbruchjq3->move(ClientWidth() - btnabbruchjq3->width() - 10, btnabbruchjq3->y());
  btnendejq3->move(btnabbruchjq3->x() - btnendejq3->width() - 10, btnendejq3->y());

  // The tiles flow into the visible box's width; a tile never wraps at the row's start.
  TabSheet1->layout()->activate();
  // Stands in while no box is visible, as before the window is first shown.
  int breite = Vorschau->ClientWidth();
  for (TGetSymbolBox *b : Vorschauseiten)
    if (b != nullptr && b->isVisible())
      breite = b->ClientWidth();
  for (TGetSymbolBox *b : Vorschauseiten) {
    if (b == nullptr)
      continue;
    int x = 0, y = 0;
    Kachelzahl = 0;
    for (QObject *c : b->children()) {
      auto *k = qobject_cast<TSymbolKachel *>(c);
      if (k == nullptr)
        continue;
      // With breite 200 and tiles 58 wide, three fit up to 174; the fourth would end at 232 and
      // starts a new row. The test x > 0 keeps a tile wider than the box from leaving an empty row
      // above it.
      if (x > 0 && x + k->width() > breite) {
        x = 0;
        y += k->height();
      }
      k->move(x, y);
      x += k->width();
      ++Kachelzahl;
    }
    b->update();
  }
}

// ---- The one instance ---------------------------------------------------------------------------

TGetSymbol *GetSymbolFenster() {
  QPointer<TGetSymbol> &f = instanz();
  if (!f)
    f = new TGetSymbol(controls::mainWindowParts().mainWindow);
  return f;
}

// Deleting null does nothing, so this may also run when the chooser was never made.
void FreeGetSymbolFenster() {
  delete instanz().data();
  instanz() = nullptr;
}

int ShowGetSymbol(bool verwaltung) {
  TGetSymbol *f = GetSymbolFenster();
  f->Verwaltungsmodus = verwaltung;
  const int result = f->ShowModal();
  // The instance outlives the call, so the mode is reset for the next use.
  f->Verwaltungsmodus = false;
  return result;
}

// Takes whatever record the buffer holds at the moment, so no other search or step in KEVA1004 may
// come between the choice and this call. Returns null without a sheet or an open library.
TQxSymbol *PlaceSymbolFromLibrary(QWidget *blatt, int x, int y) {
  lb::DateiEintrag &e = lb::Dateien.KEVA1004;
  if (blatt == nullptr || !e.isOpen())
    return nullptr;
  auto *s = new TQxSymbol(blatt);
  leseMitglieder(*s, *e.rec<lb::TSymbolRec>());
  // The top-left corner to the point, the size kept; the box never turns inside out.
  s->Moving = true;
  const double nx = s->Pix2mm(x, true, true, false);
  const double w = s->GetRightMM() - s->GetLeftMM();
  // The edge in the direction of travel goes first. For a box from 10 to 30 mm, a target of 50
  // sets right to 70, then left to 50; left first would have passed the right edge at 30. A target
  // of 5 sets left to 5, then right to 25.
  if (nx < s->GetLeftMM()) {
    s->SetLeftMM(nx);
    s->SetRightMM(nx + w);
  } else {
    s->SetRightMM(nx + w);
    s->SetLeftMM(nx);
  }
  const double ny = s->Pix2mm(y, false, true, false);
  const double h = s->GetBottomMM() - s->GetTopMM();
  if (ny < s->GetTopMM()) {
    s->SetTopMM(ny);
    s->SetBottomMM(ny + h);
  } else {
    s->SetBottomMM(ny + h);
    s->SetTopMM(ny);
  }
  s->Moving = false;
  s->ApplyPixelBounds();
  s->SetSelected(true);
  return s;
}

} // namespace quivel::shapekinds
