/*
 * Scrolls a group of child controls by moving the widgets themselves and keeps two QScrollBars in
 * step with them. Bar drags, the wheel and ScrollInView end in scrollTo, which clamps the
 * position, shifts the controls and sets the bar. Changes to the controls arrive through event and
 * eventFilter, which recompute the range and then lay out the bars in updateBars. Both paths set
 * updating_ while they work, so that the moves and value changes they cause don't start them
 * again.
 */
#include "platform/gui/scrollbox.h"

#include "platform/gui/components.h"

#include <QApplication>
#include <QChildEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace quivel::platform {

// ---- TControlScrollBar -----------------------------------------------------------------

void TControlScrollBar::setPosition(int position) {
  box_->scrollTo(*this, position);
}

void TControlScrollBar::setRange(int range) {
  range_ = std::max(0, range);
  box_->updateBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  return shown_;
}

// ---- TScrollBox ------------------------------------------------------------------------

TScrollBox::TScrollBox(QWidget *parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is down.
  setMouseTracking(true);
  for (TControlScrollBar *bar : {&horz_, &vert_}) {
    bar->bar_ = new QScrollBar(bar->orientation_, this);
    markInternalPart(bar->bar_);
    bar->bar_->hide();
    connect(bar->bar_, &QScrollBar::valueChanged, this, [this, bar](int value) {
      if (!updating_)
        scrollTo(*bar, value);
    });
  }
}

TScrollBox::~TScrollBox() {
  // The children go with the widget; they must not report to a half-destroyed box.
  for (QWidget *control : Controls(this))
    control->removeEventFilter(this);
}

void TScrollBox::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(0, width), std::max(0, height));
}

int TScrollBox::ClientWidth() const {
  // Goes by shown_, not by the bar widget's visibility, which stays false until the box itself is
  // on screen.
  return width() - (vert_.shown_ ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

int TScrollBox::ClientHeight() const {
  return height() - (horz_.shown_ ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

void TScrollBox::setColor(TColor color) {
  color_ = color;
  update();
}

void TScrollBox::setAutoScroll(bool on) {
  autoScroll_ = on;
  CalcAutoRange();
}

void TScrollBox::DisableAutoRange() {
  ++autoRangeSuspended_;
}

void TScrollBox::EnableAutoRange() {
  // A surplus call finds the count at 0 and does nothing, so the count can't go negative.
  if (autoRangeSuspended_ > 0 && --autoRangeSuspended_ == 0)
    CalcAutoRange();
}

void TScrollBox::ScrollInView(QWidget *control) {
  if (!control || control->parentWidget() != this)
    return;
  const QRect r = control->geometry();
  // A control larger than the client area ends with its left or top edge at 0: for 50 to 350 in a
  // client of 200, the far edge would need 150 pixels, but min(150, 50) stops at 50.
  auto bring = [this](TControlScrollBar &bar, int low, int high, int client) {
    if (low < 0)
      scrollTo(bar, bar.position_ + low);
    else if (high > client)
      scrollTo(bar, bar.position_ + std::min(high - client, low));
  };
  bring(horz_, r.left(), r.left() + r.width(), ClientWidth());
  bring(vert_, r.top(), r.top() + r.height(), ClientHeight());
}

void TScrollBox::ScrollBy(int dx, int dy) {
  const bool wasUpdating = updating_;
  // Each move sends a Move event to eventFilter; the flag keeps the range from being computed
  // while only some of the controls have moved.
  updating_ = true;
  for (QWidget *control : Controls(this))
    control->move(control->x() + dx, control->y() + dy);
  updating_ = wasUpdating;
}

void TScrollBox::CalcAutoRange() {
  if (!autoScroll_ || autoRangeSuspended_ > 0 || updating_)
    return;
  int right = 0, bottom = 0;
  for (QWidget *control : Controls(this)) {
    // isHidden is true only for controls hidden themselves; isVisible would also drop every
    // control while the box isn't shown yet.
    if (control->isHidden())
      continue;
    // Adding the position undoes the scroll: after scrolling by 30, a control placed at 100 has x
    // 70, and 30 + 70 gives 100 again.
    right = std::max(right, horz_.position_ + control->x() + control->width());
    bottom = std::max(bottom, vert_.position_ + control->y() + control->height());
  }
  horz_.range_ = right;
  vert_.range_ = bottom;
  updateBars();
}

int TScrollBox::maxPosition(const TControlScrollBar &bar) const {
  const int client = bar.orientation_ == Qt::Horizontal ? ClientWidth() : ClientHeight();
  // A range of 500 in a client of 200 gives 300; a range that fits gives 0.
  return std::max(0, bar.range_ - client);
}

void TScrollBox::scrollTo(TControlScrollBar &bar, int position) {
  position = std::clamp(position, 0, maxPosition(bar));
  const int delta = position - bar.position_;
  if (delta == 0)
    return;
  bar.position_ = position;
  if (bar.orientation_ == Qt::Horizontal)
    ScrollBy(-delta, 0);
  else
    ScrollBy(0, -delta);
  const bool wasUpdating = updating_;
  updating_ = true;
  bar.bar_->setValue(position);
  updating_ = wasUpdating;
}

void TScrollBox::updateBars() {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Each bar takes room from the other, so the horizontal one is decided twice. With a 100 x 100
  // box, 16 pixel bars and ranges 90 and 120, h is false at first, v is true, and then 90 > 84
  // makes h true as well.
  bool h = horz_.range_ > width();
  const bool v = vert_.range_ > height() - (h ? extent : 0);
  h = horz_.range_ > width() - (v ? extent : 0);
  // Set before the loop, because ClientWidth, ClientHeight and maxPosition read them.
  horz_.shown_ = h;
  vert_.shown_ = v;
  const bool wasUpdating = updating_;
  updating_ = true;
  for (TControlScrollBar *bar : {&horz_, &vert_}) {
    const bool horizontal = bar->orientation_ == Qt::Horizontal;
    const int client = horizontal ? ClientWidth() : ClientHeight();
    bar->bar_->setRange(0, maxPosition(*bar));
    bar->bar_->setPageStep(std::max(1, client));
    bar->bar_->setSingleStep(std::max(1, bar->increment_));
    bar->bar_->setValue(bar->position_);
    if (horizontal)
      bar->bar_->setGeometry(0, height() - extent, ClientWidth(), extent);
    else
      bar->bar_->setGeometry(width() - extent, 0, extent, ClientHeight());
    bar->bar_->setVisible(bar->shown_);
    bar->bar_->raise();
  }
  updating_ = wasUpdating;
  // A shrunk range takes the position back with it.
  for (TControlScrollBar *bar : {&horz_, &vert_})
    if (bar->position_ > maxPosition(*bar))
      scrollTo(*bar, maxPosition(*bar));
}

bool TScrollBox::event(QEvent *event) {
  // The scroll bars themselves arrive while the box is being built.
  if (!horz_.bar_ || !vert_.bar_)
    return QWidget::event(event);
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
    auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
    const bool isBar = child == horz_.bar_ || child == vert_.bar_;
    if (child && !isBar) {
      if (event->type() == QEvent::ChildAdded) {
        child->installEventFilter(this);
        // A new child is stacked above its siblings and would cover the bars.
        for (TControlScrollBar *bar : {&horz_, &vert_})
          bar->bar_->raise();
      } else {
        child->removeEventFilter(this);
      }
      CalcAutoRange();
    }
  }
  return QWidget::event(event);
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
    if (watched->parent() == this)
      CalcAutoRange();
    break;
  default:
    break;
  }
  // The filter only watches; false lets the control handle the event itself.
  return false;
}

void TScrollBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(color_));
}

void TScrollBox::resizeEvent(QResizeEvent *) {
  // The range doesn't depend on the box's size, so only the bars need work. They are settled
  // before OnResize, whose handler can then read the new client size.
  updateBars();
  if (OnResize)
    OnResize();
}

void TScrollBox::showEvent(QShowEvent *) {
  CalcAutoRange();
}

void TScrollBox::wheelEvent(QWheelEvent *event) {
  const QPoint delta = event->angleDelta();
  const bool sideways = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
  // A notch is 120 units. With Shift, some platforms report the turn in x and others in y, so x is
  // taken if it isn't 0. One notch down at 3 lines and an increment of 8 adds 24 to the position.
  const int notches = (sideways ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.y()) / 120;
  TControlScrollBar &bar = sideways ? horz_ : vert_;
  scrollTo(bar, bar.position_ - notches * QApplication::wheelScrollLines() * bar.increment_);
  // Accepted even at the end of the range, so that the wheel doesn't go on to scroll a parent.
  event->accept();
}

void TScrollBox::mousePressEvent(QMouseEvent *event) {
  controlMousePress(event);
}

void TScrollBox::mouseMoveEvent(QMouseEvent *event) {
  controlMouseMove(event);
}

void TScrollBox::mouseReleaseEvent(QMouseEvent *event) {
  controlMouseRelease(event);
}

void TScrollBox::mouseDoubleClickEvent(QMouseEvent *event) {
  controlDoubleClick(event);
}

} // namespace quivel::platform
