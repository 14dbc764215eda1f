#pragma once

// The gradient panel: a horizontal colour gradient from a start colour at the left to an end
// colour at the right over the panel's width (the property bar's fill sample and the gradient
// dialog's preview).

#include "platform/gui/colors.h"

#include <QWidget>

class QPainter;

namespace quivel::platform {

// Fills the rectangle column by column: column 0 in `from`, the last column in `to`, the
// channels interpolated linearly between them.
void paintHorizontalGradient(QPainter &painter, const QRect &rect, TColor from, TColor to);

class TSRGradient : public QWidget {
  Q_OBJECT
public:
  explicit TSRGradient(QWidget *parent = nullptr);

  TColor StartColor() const { return startColor_; }
  void setStartColor(TColor color);
  TColor EndColor() const { return endColor_; }
  void setEndColor(TColor color);
  int Width() const { return width(); }
  void setWidth(int width) { resize(std::max(0, width), height()); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  TColor startColor_ = clWhite;
  TColor endColor_ = clBlack;
};

} // namespace quivel::platform
