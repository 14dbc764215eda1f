#pragma once

// The class library's up-down control: two arrow buttons stacked in a narrow column. A press
// on the upper half steps Position up by Increment and reports btNext, a press on the lower
// half steps it down and reports btPrev; Position stays within Min..Max.

#include <QWidget>

#include <functional>

namespace quivel::platform {

class TUpDown : public QWidget {
  Q_OBJECT
public:
  enum TUDBtnType { btNext, btPrev };

  explicit TUpDown(QWidget *parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  void setRange(int min, int max);
  int Position() const { return position_; }
  void setPosition(int position);
  int Increment() const { return increment_; }
  void setIncrement(int increment) { increment_ = increment; }

  // Steps as a press on the given arrow does, then runs OnClick.
  void Click(TUDBtnType button);

  std::function<void(TUDBtnType button)> OnClick;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  int pressed_ = -1; // the arrow held down, -1 none
};

} // namespace quivel::platform
