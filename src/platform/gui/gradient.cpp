/*
 * Paints a left-to-right blend one pixel column at a time; the widget repaints with its stored
 * colour pair whenever a setter changes one.
 */
#include "platform/gui/gradient.h"

#include <QPainter>

namespace quivel::platform {

void paintHorizontalGradient(QPainter &painter, const QRect &rect, TColor from, TColor to) {
  const QColor a = toQColor(from), b = toQColor(to);
  const int n = rect.width();
  for (int i = 0; i < n; ++i) {
    // Half the divisor, signed like the difference, rounds to nearest: 0 to 255 over 5 columns
    // gives 257 / 4 = 64 in column 1. A single column avoids the division by zero.
    auto mix = [&](int ca, int cb) {
      return n > 1 ? ca + ((cb - ca) * i + (n - 1) / 2 * (cb >= ca ? 1 : -1)) / (n - 1) : ca;
    };
    painter.fillRect(
        QRect(rect.left() + i, rect.top(), 1, rect.height()),
        QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue())));
  }
}

TSRGradient::TSRGradient(QWidget *parent) : QWidget(parent) {}

void TSRGradient::setStartColor(TColor color) {
  startColor_ = color;
  update();
}

void TSRGradient::setEndColor(TColor color) {
  endColor_ = color;
  update();
}

void TSRGradient::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paintHorizontalGradient(painter, rect(), startColor_, endColor_);
}

} // namespace quivel::platform
