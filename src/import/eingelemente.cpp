/*
 * Keeps the selection, bounds and handles of form elements in step. Marking an element unmarks the
 * others on its sheet and creates its handles; a dragged handle turns the mouse position into new
 * bounds, sets them on its element and has all the handles placed again. Elements enter their
 * sheet's list in their constructors, and the list's guarded pointers let a deleted element drop
 * out by itself. For an input field, Blatt decides whether mouse and keys serve the designer or
 * the ordinary edit control.
 */
#include "import/eingelemente.h"

#include "platform/gui/components.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quivel::import {

namespace {

// Whole pixels, halves to the even neighbour.
int runde(double v) {
  return static_cast<int>(std::nearbyint(v));
}

} // namespace

// ---- TEingElement -------------------------------------------------------------------------------

TEingElement::~TEingElement() {
  // elementWidget is pure virtual again at this point, so only the array is used. Handles already
  // freed by the derived destructors read as null.
  for (QPointer<TQxEEcke> &e : ecken_)
    delete e.data();
}

bool TEingElement::istText() const {
  return dynamic_cast<const TqxEingText *>(this) != nullptr;
}

TqxEingBlatt *TEingElement::Blatt() const {
  return qobject_cast<TqxEingBlatt *>(elementWidget()->parentWidget());
}

void TEingElement::setElementBounds(int left, int top, int width, int height) {
  elementWidget()->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TEingElement::setMarkiert(bool v) {
  QWidget *w = elementWidget();
  if (v) {
    // Typed keys go to the designer, not to the control that had the focus.
    QWidget *fenster = w->window();
    QWidget *fokus = QApplication::focusWidget();
    if (fokus != nullptr && fokus->window() == fenster)
      fokus->clearFocus();
    if (fenster != nullptr)
      fenster->setFocus();
  }
  TqxEingBlatt *blatt = Blatt();
  // The focus handling above comes before this test, so that pressing an element that is already
  // marked still takes the keys back from a focused edit.
  if (v == markiert_ || !w->isEnabled() || blatt == nullptr)
    return;
  if (v) {
    // The nested calls pass false and so go no deeper.
    for (TEingElement *e : blatt->Elemente())
      if (e != this)
        e->setMarkiert(false);
    markiert_ = true;
    ZeigeEcken();
  } else {
    markiert_ = false;
    EntferneEcken();
  }
}

void TEingElement::ZeigeEcken() {
  if (Blatt() == nullptr)
    return;
  for (int i = 0; i < 8; ++i) {
    // Slot i holds the handle with tag i + 1. Existing handles are reused, so a repeated call only
    // places and shows them.
    if (!ecken_[static_cast<std::size_t>(i)])
      ecken_[static_cast<std::size_t>(i)] = new TQxEEcke(this, i + 1);
    TQxEEcke *e = ecken_[static_cast<std::size_t>(i)];
    e->Platzieren();
    e->setEnabled(true);
    e->setVisible(true);
    e->raise();
  }
}

void TEingElement::Verschieben(int dx, int dy) {
  QWidget *w = elementWidget();
  setElementBounds(w->x() + dx, w->y() + dy, w->width(), w->height());
}

void TEingElement::PlatziereEcken() {
  if (Blatt() == nullptr)
    return;
  for (QPointer<TQxEEcke> &e : ecken_)
    if (e)
      e->Platzieren();
}

void TEingElement::EckenSichtbar(bool an) {
  if (Blatt() == nullptr)
    return;
  for (QPointer<TQxEEcke> &e : ecken_) {
    if (!e)
      continue;
    e->setEnabled(an);
    e->setVisible(an);
    if (an)
      e->Platzieren();
  }
}

void TEingElement::AufspannenBis(int x, int y) {
  if (Blatt() == nullptr)
    return;
  QWidget *w = elementWidget();
  int l = w->x(), t = w->y(), wi = w->width(), h = w->height();
  if (x != Anker.x()) {
    l = std::min(x, Anker.x());
    wi = std::max(x, Anker.x()) - l;
  }
  if (y != Anker.y()) {
    t = std::min(y, Anker.y());
    h = std::max(y, Anker.y()) - t;
  }
  setElementBounds(l, t, wi, h);
  PlatziereEcken();
}

void TEingElement::EntferneEcken() {
  for (QPointer<TQxEEcke> &e : ecken_) {
    delete e.data();
    e = nullptr;
  }
}

// ---- TqxEingBlatt -------------------------------------------------------------------------------

TqxEingBlatt::TqxEingBlatt(QWidget *parent) : platform::TPanel(parent) {
  setColor(platform::clWhite);
}

TqxEingBlatt::~TqxEingBlatt() = default;

TEingElement *TqxEingBlatt::Markiertes() const {
  TEingElement *found = nullptr;
  for (TEingElement *e : Elemente())
    if (e->Markiert())
      found = e;
  return found;
}

std::vector<TEingElement *> TqxEingBlatt::Elemente() const {
  std::vector<TEingElement *> out;
  // Deleted elements leave null pointers behind, which are skipped. The caller gets a list of its
  // own, whose plain pointers hold only until an element is deleted.
  for (const QPointer<QWidget> &w : elemente_)
    if (auto *e = dynamic_cast<TEingElement *>(w.data()))
      out.push_back(e);
  return out;
}

void TqxEingBlatt::nimmAuf(TEingElement *element) {
  elemente_.emplace_back(element->elementWidget());
}

void TqxEingBlatt::entferne(TEingElement *element) {
  QWidget *w = element->elementWidget();
  elemente_.erase(std::remove_if(elemente_.begin(), elemente_.end(),
                                 [w](const QPointer<QWidget> &p) { return p.data() == w; }),
                  elemente_.end());
}

void TqxEingBlatt::mousePressEvent(QMouseEvent *event) {
  controlMousePress(event);
}
void TqxEingBlatt::mouseMoveEvent(QMouseEvent *event) {
  controlMouseMove(event);
}
void TqxEingBlatt::mouseReleaseEvent(QMouseEvent *event) {
  controlMouseRelease(event);
}

// ---- TqxEingText --------------------------------------------------------------------------------

TqxEingText::TqxEingText(QWidget *parent) : platform::TGraphicControl(parent) {
  platform::setOwner(this, parent);
  // nimmAuf calls the virtual elementWidget, which in this constructor's body already resolves to
  // the override of TqxEingText.
  if (auto *blatt = qobject_cast<TqxEingBlatt *>(parent))
    blatt->nimmAuf(this);
  setElementText(QString());
}

TqxEingText::~TqxEingText() {
  EntferneEcken();
}

void TqxEingText::setElementText(const QString &text) {
  caption_ = text;
  // The size follows the text, as the class library's label does.
  const QFontMetrics fm(font());
  // An empty text still gets a width of 1 pixel. The position stays, but a size set earlier
  // through setElementBounds is replaced.
  SetBounds(x(), y(), std::max(1, fm.horizontalAdvance(caption_)), fm.height());
  update();
}

void TqxEingText::setElementBounds(int left, int top, int width, int height) {
  SetBounds(left, top, width, height);
}

void TqxEingText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(Qt::black);
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, caption_);
}

// ---- TQxEingFeld --------------------------------------------------------------------------------

TQxEingFeld::TQxEingFeld(QWidget *parent) : controls::TqxEdit(parent) {
  platform::setOwner(this, parent);
  if (auto *blatt = qobject_cast<TqxEingBlatt *>(parent)) {
    blatt->nimmAuf(this);
    // The designer edits the text itself; the field only shows it.
    setFocusPolicy(Qt::NoFocus);
    setReadOnly(true);
  }
  // textChanged also fires for setText, so OnFeldChange reports changes made by the program as
  // well as typed ones.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnFeldChange)
      OnFeldChange(this);
  });
}

TQxEingFeld::~TQxEingFeld() {
  EntferneEcken();
}

void TQxEingFeld::mousePressEvent(QMouseEvent *event) {
  // On a sheet the edit control never sees the press, so it sets no text cursor and starts no text
  // selection while the designer selects and drags.
  if (Blatt() != nullptr) {
    controlMousePress(event);
    return;
  }
  controls::TqxEdit::mousePressEvent(event);
}

void TQxEingFeld::mouseMoveEvent(QMouseEvent *event) {
  if (Blatt() != nullptr) {
    controlMouseMove(event);
    return;
  }
  controls::TqxEdit::mouseMoveEvent(event);
}

void TQxEingFeld::mouseReleaseEvent(QMouseEvent *event) {
  if (Blatt() != nullptr) {
    controlMouseRelease(event);
    return;
  }
  controls::TqxEdit::mouseReleaseEvent(event);
}

void TQxEingFeld::keyPressEvent(QKeyEvent *event) {
  if (Blatt() != nullptr) {
    // An ignored key event travels on to the parent widget instead of changing the field.
    event->ignore();
    return;
  }
  if (OnFeldKeyPress)
    OnFeldKeyPress(this, event->key());
  controls::TqxEdit::keyPressEvent(event);
}

void TQxEingFeld::focusInEvent(QFocusEvent *event) {
  if (OnFeldEnter)
    OnFeldEnter(this);
  controls::TqxEdit::focusInEvent(event);
}

// ---- TQxEEcke -----------------------------------------------------------------------------------

TQxEEcke::TQxEEcke(TEingElement *element, int tag)
    : platform::TShape(element->elementWidget()->parentWidget()), element_(element) {
  platform::setOwner(this, element->elementWidget());
  setTag(tag);
  Brush.setColor(platform::clBlack);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(platform::clBlack);
  Pen.setStyle(platform::psSolid);
  // Only the size counts here; ZeigeEcken calls Platzieren right after creating a handle.
  SetBounds(0, 0, 7, 7);
  const platform::TCursor cursor = platform::GripCursor(tag, platform::crSizeWE);
  setCursor(cursor);
  setDragCursor(cursor);
  OnMouseDown = [this](QObject *, platform::TMouseButton b, platform::TShiftState, int, int) {
    EckeMouseDown(b);
  };
  OnEndDrag = [this](QObject *, QObject *target, int x, int y) { EckeEndDrag(target, x, y); };
}

QPoint TQxEEcke::Position(int tag, int l, int t, int w, int h) {
  // Adding 1 rounds odd sizes up, and 3 is half the handle's 7 pixels. An element at (100, 50) of
  // 121 x 21 gives mx = 100 + 61 - 3 = 158 and my = 50 + 11 - 3 = 58.
  const int mx = l + (w + 1) / 2 - 3;
  const int my = t + (h + 1) / 2 - 3;
  switch (tag) {
  case 1:
    // Ten pixels are the handle's 7 plus the same gap of 3 that is left after the right and bottom
    // edges.
    return {l - 10, t - 10};
  case 2:
    return {l + w + 3, t - 10};
  case 3:
    return {l + w + 3, t + h + 3};
  case 4:
    return {l - 10, t + h + 3};
  case 5:
    return {mx, t - 10};
  case 6:
    return {l + w + 3, my};
  case 7:
    return {mx, t + h + 3};
  default:
    return {l - 10, my};
  }
}

void TQxEEcke::Platzieren() {
  const QWidget *w = element_->elementWidget();
  const QPoint p = Position(Tag(), w->x(), w->y(), w->width(), w->height());
  SetBounds(p.x(), p.y(), 7, 7);
}

QRect TQxEEcke::NeueGrenzen(int tag, const QRect &alt, int X, int Y) {
  const int L = alt.x(), T = alt.y(), W = alt.width(), H = alt.height();
  const bool links = tag == 1 || tag == 4 || tag == 8;
  const bool oben = tag == 1 || tag == 2 || tag == 5;
  // The handle sits 10 pixels before the left or top edge and 3 pixels after the right or
  // bottom edge: the edge the handle stands for.
  int cx = links ? X + 10 : X - 3;
  int cy = oben ? Y + 10 : Y - 3;
  // The proportions are divided by W or H, hence the test for 0. From (100, 50) with 120 x 40,
  // handle 3 dropped at (263, 103) gives cx = 260 and cy = 100, so dx = 40 and dy = 10. The
  // vertical movement decides: cx becomes 220 + 30 = 250, and the result is 150 x 50.
  if (tag >= 1 && tag <= 4 && W > 0 && H > 0) {
    const int ox = links ? L : L + W;
    const int oy = oben ? T : T + H;
    const int dx = cx - ox, dy = cy - oy;
    // The direction in which each coordinate enlarges the element.
    const int sx = links ? -1 : 1, sy = oben ? -1 : 1;
    if (std::abs(dx) < std::abs(dy)) {
      const int g = dx * sx;
      cy = oy + sy * runde(static_cast<double>(g) * H / W);
    } else {
      const int g = dy * sy;
      cx = ox + sx * runde(static_cast<double>(g) * W / H);
    }
  }
  int l = L, t = T, w = W, h = H;
  // On the left and top sides only l or t changes while w and h stay, so the element moves; on the
  // right and bottom sides it is resized. Handles 2 and 4 do one of each.
  switch (tag) {
  case 1:
    l = cx;
    t = cy;
    break;
  case 2:
    w = cx - L;
    t = cy;
    break;
  case 3:
    w = cx - L;
    h = cy - T;
    break;
  case 4:
    l = cx;
    h = cy - T;
    break;
  case 5:
    t = cy;
    break;
  case 6:
    w = cx - L;
    break;
  case 7:
    h = cy - T;
    break;
  default:
    l = cx;
    break;
  }
  return {l, t, std::max(0, w), std::max(0, h)};
}

void TQxEEcke::ZiehenAuf(int X, int Y) {
  QWidget *w = element_->elementWidget();
  // Works from the current bounds, not those at the start of the drag, so each step builds on the
  // last.
  const QRect r = NeueGrenzen(Tag(), w->geometry(), X, Y);
  element_->setElementBounds(r.x(), r.y(), r.width(), r.height());
  element_->PlatziereEcken();
}

void TQxEEcke::EckeMouseDown(platform::TMouseButton button) {
  if (button != platform::mbLeft)
    return;
  element_->EckenSichtbar(false);
  // EckenSichtbar(false) has disabled this handle along with the others; it is enabled again
  // because it is the source of the drag.
  setEnabled(true);
  BeginDrag(true);
}

void TQxEEcke::EckeEndDrag(QObject *target, int x, int y) {
  TqxEingBlatt *blatt = element_->Blatt();
  // With a null target, x and y are taken as screen coordinates.
  const QPoint p = ZuBlattKoordinaten(blatt, target, x, y);
  // The handle may be freed by what follows: keep the element.
  TEingElement *element = element_;
  ZiehenAuf(p.x(), p.y());
  element->EckenSichtbar(true);
  if (!element->istText() && !element->Markiert())
    element->setMarkiert(true);
}

QPoint ZuBlattKoordinaten(const TqxEingBlatt *blatt, const QObject *where, int x, int y) {
  // A point (10, 5) in an element at (100, 50) becomes (110, 55) by plain addition. Widgets that
  // aren't direct children of the sheet go by way of the screen, and without a sheet the point
  // comes back unchanged.
  if (where == blatt || blatt == nullptr)
    return {x, y};
  if (const auto *w = qobject_cast<const QWidget *>(where)) {
    if (w->parentWidget() == blatt)
      return {x + w->x(), y + w->y()};
    return blatt->mapFromGlobal(w->mapToGlobal(QPoint(x, y)));
  }
  return blatt->mapFromGlobal(QPoint(x, y));
}

} // namespace quivel::import
