#pragma once

// The class library's scroll box: its controls are its own children, and scrolling moves them
// (a scroll by 30 pixels changes every control's Left by −30), so control positions are always
// relative to the visible client area. The scroll range follows the controls: it reaches the
// right (bottom) edge of the furthest visible control, counted from the unscrolled origin,
// while the automatic range is on; DisableAutoRange/EnableAutoRange suspend it (nested) while
// something is dragged across the edge. A bar shows only when its range exceeds the client
// size; the wheel scrolls vertically (with Shift horizontally).

#include "platform/gui/control.h"
#include "platform/gui/vclwidgets.h"

#include <QWidget>

class QScrollBar;

namespace quivel::platform {

class TScrollBox;

class TControlScrollBar {
public:
  // Scrolled pixels, 0 to Range − client size.
  int Position() const { return position_; }
  void setPosition(int position);
  // The scrollable extent in pixels (the controls' extent while the automatic range is on).
  int Range() const { return range_; }
  void setRange(int range);
  // Pixels per line step (arrow click, one wheel line).
  int Increment() const { return increment_; }
  void setIncrement(int increment) { increment_ = increment; }
  bool IsScrollBarVisible() const;

private:
  friend class TScrollBox;
  TControlScrollBar(TScrollBox *box, Qt::Orientation orientation)
      : box_(box), orientation_(orientation) {}

  TScrollBox *box_;
  Qt::Orientation orientation_;
  QScrollBar *bar_ = nullptr;
  int position_ = 0;
  int range_ = 0;
  int increment_ = 8;
  bool shown_ = false;
};

class TScrollBox : public QWidget, public TControl, public ColorHolder {
  Q_OBJECT
public:
  explicit TScrollBox(QWidget *parent = nullptr);
  ~TScrollBox() override;

  QWidget *controlWidget() override { return this; }

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetBounds(int left, int top, int width, int height);
  // The visible area without the scroll bars.
  int ClientWidth() const;
  int ClientHeight() const;

  TColor Color() const override { return color_; }
  void setColor(TColor color);
  TColor FontColor() const override { return clWindowText; }

  TControlScrollBar &HorzScrollBar() { return horz_; }
  TControlScrollBar &VertScrollBar() { return vert_; }
  const TControlScrollBar &HorzScrollBar() const { return horz_; }
  const TControlScrollBar &VertScrollBar() const { return vert_; }

  // The automatic range (on by default).
  bool AutoScroll() const { return autoScroll_; }
  void setAutoScroll(bool on);
  // Suspends the automatic range; nested calls need as many EnableAutoRange.
  void DisableAutoRange();
  // Ends one suspension; the last one recomputes the range.
  void EnableAutoRange();
  bool AutoRangeSuspended() const { return autoRangeSuspended_ > 0; }

  // Scrolls the least that brings the control's bounds into the client area.
  void ScrollInView(QWidget *control);

  // Moves every control by (dx, dy) without touching the positions (the class library's
  // ScrollBy).
  void ScrollBy(int dx, int dy);

  // Recomputes the range from the controls now (when the automatic range is on and not
  // suspended).
  void CalcAutoRange();

  // Runs after every change of size.
  std::function<void()> OnResize;

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  friend class TControlScrollBar;
  void scrollTo(TControlScrollBar &bar, int position);
  void updateBars();
  int maxPosition(const TControlScrollBar &bar) const;

  TControlScrollBar horz_{this, Qt::Horizontal};
  TControlScrollBar vert_{this, Qt::Vertical};
  TColor color_ = clBtnFace;
  bool autoScroll_ = true;
  int autoRangeSuspended_ = 0;
  bool updating_ = false;
};

} // namespace quivel::platform
