// The mask editor's tool palette: the tool buttons and their flyouts, the command handler of
// every button, flyout row and menu item that carries a command (ToolBClick), the sheet's
// cursor per command, and the popup menus of the elements.

#include "controls/menustyle.h"
#include "editor/befehl.h"
#include "editor/befehlsschicht.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/qxpolylinie.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include <cmath>
#include <vector>

namespace quivel::editor {

using platform::TPanel;

namespace {

// The menu captions below carry umlauts as single bytes ("L\xF6schen"), so they are passed as
// plain char strings and converted here in one place.
QString werkzeugText(const char *cp1252) {
  return platform::toQString(cp1252);
}

// The group buttons whose flyouts hold their commands.
constexpr int kFlyoutKennung = 222;

// A flyout's Tag packs two numbers: the mark 222 in the thousands and the command below it. With
// Tag 222610, 222610 / 1000 gives 222, and ShowWerkzeugPanel reads 610 from the remainder. A null
// or non-panel object is no flyout.
bool istFlyout(const QObject *o) {
  return qobject_cast<const TPanel *>(o) != nullptr && platform::Tag(o) / 1000 == kFlyoutKennung;
}

// findChildren searches the whole widget tree of the editor, so a flyout is found whatever its
// parent is. isVisible is also false while an ancestor is hidden.
bool flyoutOffen(const QWidget *ed) {
  for (const TPanel *p : ed->findChildren<TPanel *>())
    if (istFlyout(p) && p->isVisible())
      return true;
  return false;
}

// The hint shown now goes at once: a tip that fades out later would lie over the rows of the
// flyout just opened.
void tippWeg() {
  QToolTip::hideText();
  // The tip window's class is private to Qt, hence the test by class name among the top-level
  // windows.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel"))
      w->hide();
}

// The two buttons without a command get their pictures under numbers of their own.
constexpr int kBildSpeichern = -1;
// Both numbers are cases beside the commands in werkzeugBild's switch, so neither may equal a
// command number used there.
constexpr int kBildSchliessen = -2;

// Our artwork for the palette: a small drawing of what a command makes, in one colour on a
// transparent ground.
QImage werkzeugBild(int befehl, QSize size, QColor farbe) {
  QImage img(size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; without the fill the drawing would lie on random colours.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = size.width(), h = size.height();
  const double s = std::min(w, h);
  // The drawing area is 1.2 times as wide as the shorter side, centred, with a small margin. For
  // the 50 x 40 tool button picture s is 40, so the box starts at (2, 2) and is 46 wide and 36
  // high. Nearly all shapes below are fractions of this box, so the same code also serves the 22 x
  // 19 flyout icons.
  const QRectF box((w - s * 1.2) / 2 + 1, 2, s * 1.2 - 2, h - 4);
  // The line width follows the size, about 3.3 at 40 pixels and 1.6 at 19, and never falls below
  // 1.
  QPen pen(farbe, std::max(1.0, s / 12));
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(static_cast<int>(s * 0.75));
  font.setBold(true);
  // The font is captured by reference and set on the painter at each call, so a case that wants
  // smaller letters changes the pixel size before it calls text().
  const auto text = [&](const QString &t, const QRectF &r) {
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, t);
  };
  // Draws a magnifier with a minus sign, and with the second stroke a plus sign. The handle starts
  // 15 percent inside the corner of the lens's bounding square, because a circle meets the
  // diagonal at about 0.146 of its diameter from the corner.
  const auto lupe = [&](bool plus) {
    const QRectF glas(box.left() + 1, box.top(), box.height() * 0.7, box.height() * 0.7);
    p.drawEllipse(glas);
    p.drawLine(glas.bottomRight() - QPointF(glas.width() * 0.15, glas.height() * 0.15),
               QPointF(box.left() + box.height(), box.bottom()));
    const QPointF m = glas.center();
    const double a = glas.width() * 0.25;
    p.drawLine(m - QPointF(a, 0), m + QPointF(a, 0));
    if (plus)
      p.drawLine(m - QPointF(0, a), m + QPointF(0, a));
  };
  switch (befehl) {
  case bfWaehlen: {
    QPainterPath pfeil;
    const double x = box.left() + box.width() * 0.3, y = box.top();
    pfeil.moveTo(x, y);
    pfeil.lineTo(x, y + box.height() * 0.8);
    pfeil.lineTo(x + box.height() * 0.22, y + box.height() * 0.6);
    pfeil.lineTo(x + box.height() * 0.5, y + box.height() * 0.62);
    pfeil.closeSubpath();
    p.setBrush(farbe);
    p.drawPath(pfeil);
    break;
  }
  case 610:
  case bfText:
    text(QStringLiteral("A"), box);
    break;
  case bfEingabeText:
    text(QStringLiteral("A|"), box);
    break;
  case bfKreisText: {
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: the arc runs
    // from 20 to 160 degrees. The rectangle reaches below the box, but just its upper curve is
    // drawn.
    p.drawArc(box.adjusted(0, box.height() * 0.3, 0, box.height() * 0.6), 20 * 16, 140 * 16);
    font.setPixelSize(static_cast<int>(s * 0.45));
    text(QStringLiteral("abc"), box.adjusted(0, 0, 0, -box.height() * 0.2));
    break;
  }
  case bfTextfeld:
    for (int i = 0; i < 4; ++i) {
      // The four lines lie at 0.15, 0.38, 0.61 and 0.84 of the height; the last one stops at half
      // width, like the end of a paragraph.
      const double y = box.top() + box.height() * (0.15 + 0.23 * i);
      p.drawLine(QPointF(box.left() + 2, y),
                 QPointF(box.right() - (i == 3 ? box.width() / 2 : 2), y));
    }
    break;
  case bfLinie:
    p.drawLine(box.bottomLeft() + QPointF(2, -1), box.topRight() + QPointF(-2, 1));
    break;
  case bfPolylinie: {
    const QPointF pts[] = {{box.left() + 1, box.bottom() - 1},
                           {box.left() + box.width() * 0.35, box.top() + 2},
                           {box.left() + box.width() * 0.65, box.bottom() - box.height() * 0.3},
                           {box.right() - 1, box.top() + box.height() * 0.2}};
    p.drawPolyline(pts, 4);
    break;
  }
  case 620:
  case bfRechteck:
    p.drawRect(box.adjusted(2, 2, -2, -2));
    break;
  case bfRundRechteck:
    p.drawRoundedRect(box.adjusted(2, 2, -2, -2), s / 4, s / 4);
    break;
  case bfKreis: {
    const double d = box.height() - 2;
    p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
    break;
  }
  case bfEllipse:
    p.drawEllipse(box.adjusted(1, box.height() * 0.15, -1, -box.height() * 0.15));
    break;
  case bfPolygon: {
    QPolygonF eck;
    for (int i = 0; i < 5; ++i) {
      // Starting at -90 degrees puts the first corner at the top, since y grows downwards; the
      // others follow every 72 degrees.
      const double a = -M_PI / 2 + i * 2 * M_PI / 5;
      eck << box.center() +
                 QPointF(std::cos(a) * box.height() * 0.48, std::sin(a) * box.height() * 0.48);
    }
    p.drawPolygon(eck);
    break;
  }
  case bfWelle:
    for (int i = 0; i < 3; ++i) {
      // Three circles round one centre, with diameters of 1.0, 0.7 and 0.4 of the full one.
      const double d = (box.height() - 2) * (1.0 - i * 0.3);
      p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
    }
    break;
  case bfSpule: {
    // Four overlapping circles share the width: dividing the remaining space by 3 puts the last
    // one's right edge one pixel inside the box. In the 50 x 40 picture the radius is 9 and the
    // step about 8.7.
    const double r = box.height() * 0.25;
    for (int i = 0; i < 4; ++i)
      p.drawEllipse(QRectF(box.left() + 1 + i * (box.width() - 2 * r - 2) / 3, box.center().y() - r,
                           2 * r, 2 * r));
    break;
  }
  case bfSymbol: {
    QPolygonF stern;
    for (int i = 0; i < 10; ++i) {
      // Ten points, 36 degrees apart, alternate between the outer radius 0.5 and the inner radius
      // 0.22 of the box height, which gives a star with five tips.
      const double a = -M_PI / 2 + i * M_PI / 5;
      const double r = (i % 2 == 0 ? 0.5 : 0.22) * box.height();
      stern << box.center() + QPointF(std::cos(a) * r, std::sin(a) * r);
    }
    p.setBrush(farbe);
    p.drawPolygon(stern);
    break;
  }
  case bfBild: {
    const QRectF r = box.adjusted(1, 2, -1, -2);
    p.drawRect(r);
    QPolygonF berg;
    berg << r.bottomLeft() << QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.4)
         << QPointF(r.left() + r.width() * 0.6, r.bottom() - r.height() * 0.25)
         << QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55) << r.bottomRight();
    p.setBrush(farbe);
    p.drawPolygon(berg);
    break;
  }
  case bfPlatzhalter:
    font.setPixelSize(static_cast<int>(s * 0.5));
    p.drawRect(box.adjusted(1, box.height() * 0.2, -1, -box.height() * 0.2));
    text(QStringLiteral("[..]"), box);
    break;
  case 670:
  case bfZoomPlus:
    lupe(true);
    break;
  case bfZoomMinus:
    lupe(false);
    break;
  case bfZoomSeite:
    p.drawRect(box.adjusted(box.width() * 0.2, 1, -box.width() * 0.2, -1));
    p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
    break;
  case bfZoom100:
    font.setPixelSize(static_cast<int>(s * 0.55));
    text(QStringLiteral("1:1"), box);
    break;
  case bfTestdruck: {
    const QRectF r = box.adjusted(1, box.height() * 0.35, -1, -box.height() * 0.1);
    p.drawRect(r);
    // The sheet of paper ends exactly on the top edge of the printer's body, whatever the size.
    p.drawRect(QRectF(r.left() + r.width() * 0.2, box.top() + 1, r.width() * 0.6,
                      r.top() - box.top() - 1));
    break;
  }
  case kBildSpeichern: {
    const QRectF r = box.adjusted(box.width() * 0.15, 1, -box.width() * 0.15, -1);
    p.drawRect(r);
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.5, r.height() * 0.3));
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55, r.width() * 0.7,
                      r.height() * 0.45));
    break;
  }
  case kBildSchliessen: {
    const double d = box.height() * 0.35;
    p.drawLine(box.center() + QPointF(-d, -d), box.center() + QPointF(d, d));
    p.drawLine(box.center() + QPointF(-d, d), box.center() + QPointF(d, -d));
    break;
  }
  // A number without a drawing yields a fully transparent picture of the requested size, not a
  // null image.
  default:
    break;
  }
  return img;
}

// Watches the palette's plain widgets (tool buttons, flyout rows and their labels), which have
// no mouse handlers of their own.
class PaletteFilter : public QObject {
public:
  // The editor is the filter's parent and deletes it, so nobody else has to free it.
  explicit PaletteFilter(TMaskenEditorqv4 *ed) : QObject(ed), ed_(ed) {}

  std::vector<QPointer<QObject>> toolButtons;

protected:
  // Mouse movement is passed on after the flyouts have been updated, so the watched widget still
  // gets it. Returning true swallows an event; that happens for a hint over an open flyout and for
  // a click that has run its command.
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type t = event->type();
    const bool istTool = qobject_cast<QToolButton *>(watched) != nullptr;
    // While a flyout is open its rows say what the tools do; no hint is put over them.
    if (t == QEvent::ToolTip && flyoutOffen(ed_)) {
      tippWeg();
      return true;
    }
    if (t == QEvent::Enter || t == QEvent::MouseMove || t == QEvent::HoverMove) {
      if (istTool)
        ed_->ToolBMouseMove(watched);
      else
        ed_->Image6MouseMove(watched);
    } else if (t == QEvent::MouseButtonRelease && !istTool) {
      // Qt sends the release to the widget that was pressed, even when the pointer has left it, so
      // a release outside counts as a cancelled click. Tool buttons are left out because their
      // clicked signal already runs ToolBClick.
      auto *me = static_cast<QMouseEvent *>(event);
      auto *w = qobject_cast<QWidget *>(watched);
      if (me->button() == Qt::LeftButton && w != nullptr &&
          w->rect().contains(me->position().toPoint())) {
        ed_->ToolBClick(watched);
        // Passed on, a release on a label could travel to its row, which has the same filter, and
        // run the command a second time.
        return true;
      }
    }
    return false;
  }

private:
  TMaskenEditorqv4 *ed_;
};

QMenu *popupMenu(QWidget *parent, const char *name) {
  auto *m = new QMenu(parent);
  m->setObjectName(QString::fromLatin1(name));
  auto *style = new controls::TqxMenuStyle(controls::TqxMenuStyle::Popup);
  // QWidget::setStyle does not take ownership, so the menu is made the style's parent and frees
  // it.
  style->setParent(m);
  m->setStyle(style);
  return m;
}

} // namespace

// ---- The cursor per command ---------------------------------------------------------------------

int BlattCursorFuerBefehl(int befehl) {
  // The numbers are the program's own cursors, which connectWerkzeuge registers. The default
  // result also matters to ToolBClick: it then clears the sheet's cursor and lets the guide lines
  // show theirs.
  switch (befehl) {
  case bfText:
  case bfEingabeText:
  case bfTextfeld:
    return 9; // "NEUTEXT"
  case bfKreisText:
    return 15; // "NEUTEXTRUND"
  case bfLinie:
    return 10; // "NEULINIE"
  case bfRechteck:
    return 1; // "NEURECT"
  case bfPolylinie:
  case bfPolygon:
    return 14; // "NEUPOLYLINIE"
  case bfKreis:
  case bfWelle:
    return 2; // "NEUKREIS"
  case bfRundRechteck:
    return 4; // "NEUROUND"
  case bfEllipse:
    return 3; // "NEUELLIPSE"
  case bfSpule:
    return 6; // "NEUSPULE"
  case bfZoomPlus:
    return 8; // "ZOOMPLUS"
  case bfZoomMinus:
    return 7; // "ZOOMMINUS"
  default:
    return platform::crDefault;
  }
}

// ---- Palette ------------------------------------------------------------------------------------

void TMaskenEditorqv4::ShowWerkzeugPanel(int32_t befehl) {
  // The anchor: right of the tool button that carries the command (the last one wins).
  QPoint anker;
  // Button positions are relative to MaskenTools, so the offsets of the surrounding panels are
  // added. When no button carries the command, the anchor stays at (0, 0).
  if (MaskenTools != nullptr)
    for (QToolButton *b : MaskenTools->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
      if (platform::Tag(b) == befehl)
        anker = QPoint(b->x() + b->width() + MaskenTools->x(),
                       b->y() + MaskenTools->y() + (panellinks ? panellinks->y() : 0));
  // One pass over all flyouts shows the matching one and hides the rest, so at most the flyouts of
  // one command are open and a call with 0 closes them all.
  for (TPanel *p : findChildren<TPanel *>()) {
    if (!istFlyout(p))
      continue;
    // The test for 0 keeps a flyout with the Tag 222000 from opening on the call that is meant to
    // close everything.
    const bool zeigen = befehl != 0 && platform::Tag(p) % 1000 == befehl;
    if (zeigen) {
      p->move(anker.x() + 4, anker.y() + 5);
      p->raise();
      tippWeg();
    }
    p->setVisible(zeigen);
  }
}

// A button whose command has no flyout closes the one left open by its neighbour.
void TMaskenEditorqv4::ToolBMouseMove(QObject *Sender) {
  ShowWerkzeugPanel(platform::Tag(Sender));
}

void TMaskenEditorqv4::Image6MouseMove(QObject *Sender) {
  // The sender is either the row itself or a label or icon lying on it; for the latter the parent
  // is the row. Unless the row in turn lies on a panel, nothing is highlighted.
  QWidget *zeile = qobject_cast<TPanel *>(Sender);
  if (zeile == nullptr)
    if (auto *w = qobject_cast<QWidget *>(Sender))
      zeile = w->parentWidget();
  auto *flyout = zeile != nullptr ? qobject_cast<TPanel *>(zeile->parentWidget()) : nullptr;
  if (flyout == nullptr)
    return;
  // All rows are set anew on each move, so the row the mouse came from loses its highlight without
  // a leave event.
  for (QWidget *c : platform::Controls(flyout)) {
    auto *r = qobject_cast<TPanel *>(c);
    if (r == nullptr)
      continue;
    const bool diese = r == zeile;
    if (diese)
      r->setColor(platform::clWhite);
    else
      r->setColor(flyout->Color());
    // Both icons of a row lie at the same spot, so the row under the mouse shows the highlighted
    // one and hides the normal one, and the other rows do the reverse.
    for (QWidget *i : platform::Controls(r)) {
      auto *bild = qobject_cast<platform::TImage *>(i);
      if (bild == nullptr)
        continue;
      // Normal icons carry Tag 0, highlighted ones Tag 1.
      bild->setVisible(diese ? bild->Tag() != 0 : bild->Tag() != 1);
    }
  }
}

void TMaskenEditorqv4::ToolBClick(QObject *Sender) {
  // The command of the sender, of a flyout row for its label or icon.
  int tag = 0;
  if (auto *a = qobject_cast<QAction *>(Sender)) {
    tag = a->data().toInt();
  } else {
    QObject *traeger = Sender;
    // An icon's own Tag is 0 or 1 and tells its highlight state, not a command, so the number must
    // come from the row it lies on.
    if (qobject_cast<platform::TImage *>(Sender) || qobject_cast<platform::TLabel *>(Sender))
      traeger = Sender->parent();
    tag = platform::Tag(traeger);
  }
  // The rotation and the selection frame end.
  platform::Dienst(editorErweiterungen().FreeDrehung, "EditorErweiterungen.FreeDrehung");
  delete Drehung.data();
  Drehung = nullptr;
  if (Markierung != nullptr) {
    delete Markierung;
    Markierung = nullptr;
    // This also keeps the polyline branch below from running, as it reads Werkzeug.
    Werkzeug = wkWaehlen;
  }
  // The element in progress: a polyline loses its rubber-band vertex, a text left empty goes.
  shapes::TQxElement *sel = FindSelectedElement(Blatt);
  // Werkzeug still holds the tool used until now, which is why it is reset further down and not at
  // the start. A finished polyline that is merely selected keeps all its points.
  if (auto *poly = dynamic_cast<shapekinds::TQxPolyLinie *>(sel);
      poly != nullptr && (Werkzeug == wkPolylinie || Werkzeug == wkPolygon)) {
    poly->RemoveLastPoint();
    poly->ShowGrips(true);
  } else if (auto *text = dynamic_cast<shapes::TQxLabel *>(sel)) {
    // A text consisting of just "|" counts as empty too. The label is deleted before the sheet's
    // elements are collected, so the list below cannot contain it, and sel is not used afterwards.
    const std::string t = text->GetText();
    if (t.empty() || t == "|")
      delete text;
  }
  // Every element deselected; the select tool again, with no panel open.
  // Deselecting frees grips, which are controls of the sheet too: the walk goes over guarded
  // pointers to the elements taken beforehand.
  std::vector<QPointer<QWidget>> elemente;
  for (QWidget *c : platform::Controls(Blatt))
    if (shapes::AsElement(c) != nullptr)
      elemente.emplace_back(c);
  for (const QPointer<QWidget> &c : elemente)
    if (shapes::TQxElement *e = c ? shapes::AsElement(c) : nullptr; e != nullptr && e->IsSelected())
      e->SetSelected(false);
  // Tool, panel and cursor are settled before the command runs, so that whatever the command sets
  // itself is not overwritten here.
  Werkzeug = wkWaehlen;
  ShowWerkzeugPanel(0);
  // The sheet's cursor; the guide lines offer their sizing cursors only with the default one.
  const int cursor = BlattCursorFuerBefehl(tag);
  if (cursor == platform::crDefault)
    Blatt->unsetCursor();
  else
    Blatt->setCursor(platform::toQCursor(static_cast<platform::TCursor>(cursor)));
  Blatt->SetHilfsLinienCursor(cursor == platform::crDefault);
  // The command itself.
  ExecuteBefehlHook(BefehlVonTag(tag));
}

// ---- Wiring ------------------------------------------------------------------------------------

void TMaskenEditorqv4::connectWerkzeuge() {
  // The sheet's cursors by number (nothing when the program registered them already).
  platform::RegisterProgramCursors();
  auto *filter = new PaletteFilter(this);

  // Tool buttons: a click runs the command, the mouse over one shows its flyout.
  for (QToolButton *b : {WahlToolb, texttoolb, formtoolb, symboltoolb, bildtoolb, PlatzhToolB,
                         zoomtoolb, tbDruck, TBSpeichern, btnende}) {
    // Without tracking, Qt reports mouse movement just while a button is held down.
    b->setMouseTracking(true);
    b->installEventFilter(filter);
    const int bild = b == TBSpeichern ? kBildSpeichern
                     : b == btnende   ? kBildSchliessen
                                      : platform::Tag(b);
    b->setIcon(
        QIcon(QPixmap::fromImage(werkzeugBild(bild, QSize(50, 40), QColor(0x20, 0x30, 0x60)))));
  }
  // TBSpeichern and btnende get a picture and the filter above, but their clicks are not connected
  // to ToolBClick here.
  for (QToolButton *b :
       {WahlToolb, texttoolb, formtoolb, symboltoolb, bildtoolb, PlatzhToolB, zoomtoolb, tbDruck})
    connect(b, &QToolButton::clicked, this, [this, b] { ToolBClick(b); });
  for (QToolButton *b : {SpeedButton2, SpeedButton3})
    connect(b, &QToolButton::clicked, this, [this, b] { ToolBClick(b); });

  // Flyout rows: icons, highlight under the mouse, a click runs the row's command.
  for (TPanel *flyout : {paneltextmenue, penelsymbolmenue, panelzoommenue}) {
    for (QWidget *c : platform::Controls(flyout)) {
      auto *zeile = qobject_cast<TPanel *>(c);
      if (zeile == nullptr)
        continue;
      const int befehl = platform::Tag(zeile);
      // The first pass makes the normal grey icon, the second the blue highlighted one, hidden at
      // first. The pass number becomes the icon's Tag, by which Image6MouseMove tells them apart.
      // The row must be the parent, because ToolBClick looks there for the command.
      for (int hervor = 0; hervor < 2; ++hervor) {
        auto *bild = new platform::TImage(zeile);
        bild->setObjectName(
            QStringLiteral("Bild%1_%2").arg(QString::number(befehl), QString::number(hervor)));
        bild->setPicture(werkzeugBild(
            befehl, QSize(22, 19), hervor ? QColor(0x00, 0x40, 0xD0) : QColor(0x30, 0x30, 0x30)));
        bild->setTag(hervor);
        bild->move(4, 3);
        bild->setVisible(hervor == 0);
        bild->OnMouseMove = [this](QObject *s, platform::TShiftState, int, int) {
          Image6MouseMove(s);
        };
        // The icons report through their own handlers instead of the filter, so the check for a
        // left release inside the widget is repeated here.
        bild->OnMouseUp = [this](QObject *s, platform::TMouseButton b, platform::TShiftState, int x,
                                 int y) {
          auto *w = qobject_cast<QWidget *>(s);
          if (b == platform::mbLeft && w != nullptr && w->rect().contains(x, y))
            ToolBClick(s);
        };
      }
      zeile->setMouseTracking(true);
      zeile->installEventFilter(filter);
      // Labels cover part of the row and receive the mouse there, so they need tracking and the
      // filter as well.
      for (QWidget *l : platform::Controls(zeile))
        if (qobject_cast<platform::TLabel *>(l) != nullptr) {
          l->setMouseTracking(true);
          l->installEventFilter(filter);
        }
    }
  }

  // The element popups' "Eigenschaften" shows the extended page.
  const auto zeigeErweitert = [this] { EigenschaftenClick(); };

  // The element popups run the commands of the main menu's items.
  const auto popup = [&](const char *name, bool platzhalter) {
    QMenu *m = popupMenu(this, name);
    connect(m->addAction(werkzeugText("Eigenschaften...")), &QAction::triggered, this,
            zeigeErweitert);
    // The action pointer is copied when the menu is built, so the main menu's items must exist
    // before connectWerkzeuge runs; an entry built with a null pointer does nothing. As trigger()
    // has no effect on a disabled action, a popup entry obeys the enabled state of its main menu
    // item.
    const auto wie = [this, m](const char *caption, QAction *ziel) {
      QAction *a = m->addAction(werkzeugText(caption));
      connect(a, &QAction::triggered, this, [ziel] {
        if (ziel != nullptr)
          ziel->trigger();
      });
    };
    wie("Optionen...", mmOptionen);
    m->addSeparator();
    wie("Ausschneiden", mmAusschneiden);
    wie("Kopieren", mmKopieren);
    wie("Einf\xFCgen", mmEinfgen);
    // The two popups differ just in the order of these two entries.
    if (platzhalter) {
      wie("Duplizieren", mmDuplizieren);
      wie("L\xF6schen", mmLschen);
    } else {
      wie("L\xF6schen", mmLschen);
      wie("Duplizieren", mmDuplizieren);
    }
    m->addSeparator();
    wie("Verkn\xFCpfen", mmVerknuepfen);
    m->addSeparator();
    wie("nach hinten", mmNachhinten);
    wie("nach vorne", mmNachvorne);
    wie("eins nach hinten", mmEinsnachhinten);
    wie("eins nach vorne", mmEinsnachvorne);
    return m;
  };
  // Both menus are children of the editor and are deleted with it.
  Objektpopup = popup("Objektpopup", false);
  PlatzhPopup = popup("PlatzhPopup", true);
}

} // namespace quivel::editor
