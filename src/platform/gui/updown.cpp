/*
 * Keeps an integer within a range and steps it from two stacked arrow halves. A left press picks
 * the half by its height, stores it in pressed_ for painting and goes through Click, which moves
 * the position before OnClick runs, so a handler reads the new value. Releasing clears the sunken
 * look.
 */
#include "platform/gui/updown.h"

#include "platform/gui/colors.h"
#include "platform/gui/vclwidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace quivel::platform {

TUpDown::TUpDown(QWidget *parent) : QWidget(parent) {
  resize(17, 23);
}

void TUpDown::setRange(int min, int max) {
  min_ = min;
  // std::clamp needs an ordered range, so a max below min is raised to min: setRange(5, 3) gives
  // 5..5 and moves the position to 5.
  max_ = std::max(min, max);
  setPosition(position_);
}

void TUpDown::setPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  update();
}

void TUpDown::Click(TUDBtnType button) {
  // At the end of the range the position stays put, yet OnClick still runs.
  setPosition(position_ + (button == btNext ? increment_ : -increment_));
  if (OnClick)
    OnClick(button);
}

void TUpDown::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !isEnabled())
    return;
  const TUDBtnType button = event->position().y() < height() / 2.0 ? btNext : btPrev;
  pressed_ = button;
  update();
  Click(button);
}

void TUpDown::mouseReleaseEvent(QMouseEvent *) {
  pressed_ = -1;
  update();
}

void TUpDown::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const int half = height() / 2;
  const QRect upper(0, 0, width(), half);
  const QRect lower(0, half, width(), height() - half);
  const QColor arrow = toQColor(isEnabled() ? clBtnText : clGrayText);
  // i doubles as the button value (btNext 0, btPrev 1), which is what pressed_ is compared with.
  for (int i = 0; i < 2; ++i) {
    const QRect r = i == 0 ? upper : lower;
    painter.fillRect(r, toQColor(clBtnFace));
    DrawEdge(painter, r, pressed_ == i ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
    const int cx = r.center().x();
    const int cy = r.center().y();
    const int dy = i == 0 ? -1 : 1;
    QPolygon triangle;
    // For the upper half dy is -1: the base lies at cy + 1 and the tip at cy - 2, so the arrow
    // points up.
    triangle << QPoint(cx - 3, cy - dy) << QPoint(cx + 3, cy - dy) << QPoint(cx, cy + 2 * dy);
    painter.setPen(arrow);
    painter.setBrush(arrow);
    painter.drawPolygon(triangle);
  }
}

} // namespace quivel::platform
