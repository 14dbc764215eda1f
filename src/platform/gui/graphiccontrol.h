#pragma once

// The class library's graphic controls on QWidget: a control with bounds in parent pixels, its
// own Visible flag, Enabled, Tag, Cursor, an Owner apart from its parent, z-order commands and
// a canvas that its Paint draws on. The control paints nothing of its own background (it is
// transparent), follows the pointer also without a pressed button, and reports mouse, double
// click and drag events to per-instance handlers (TControl).
//
// Qt differences it hides:
// - Visible is the control's own flag: Qt's isVisible() is false under a hidden window.
// - Putting a control onto another parent puts it on top there and keeps it shown (Qt hides
//   it when the parent changes).
// - A disabled control lets the pointer through to the controls below it.
//
// TShape draws a rectangle, square, rounded rectangle or square, ellipse or circle with its
// pen and brush; TImage shows a picture.

#include "platform/gui/canvas.h"
#include "platform/gui/control.h"
#include "platform/gui/pictureloader.h"

#include <QImage>
#include <QWidget>

namespace quivel::platform {

class TGraphicControl : public QWidget, public TControl {
  Q_OBJECT
public:
  explicit TGraphicControl(QWidget *parent = nullptr);
  ~TGraphicControl() override;

  QWidget *controlWidget() override { return this; }

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void setLeft(int left) { SetBounds(left, y(), width(), height()); }
  void setTop(int top) { SetBounds(x(), top, width(), height()); }
  void setWidth(int width) { SetBounds(x(), y(), width, height()); }
  void setHeight(int height) { SetBounds(x(), y(), width(), height); }
  // Negative sizes count as 0.
  virtual void SetBounds(int left, int top, int width, int height);

  // The own visibility flag (true from creation).
  bool Visible() const { return visible_; }
  void setVisible(bool visible) override;
  // The own enabled flag (a disabled parent does not clear it).
  bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

  // Puts the control onto another parent, on top of its controls, keeping it shown or hidden
  // as it was. (Qt's own setParent, called through a QWidget pointer, hides it.)
  void setParent(QWidget *parent);

  int Tag() const;
  void setTag(int tag);

  TCursor Cursor() const { return cursor_; }
  void setCursor(TCursor cursor);
  using QWidget::setCursor;

  QObject *Owner() const;
  void setOwner(QObject *owner);

  // Z-order within the parent.
  void BringToFront() { raise(); }
  void SendToBack() { lower(); }

  // The control's canvas: bound to the widget while Paint runs; outside it measures only.
  TCanvas &Canvas() { return canvas_; }

  // Repaints later / now.
  void Invalidate() { update(); }
  void Repaint() { repaint(); }

protected:
  // Draws the control on Canvas(); the base draws nothing.
  virtual void Paint() {}

  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  TCanvas canvas_;
  bool visible_ = true;
  bool reparenting_ = false;
  TCursor cursor_ = crDefault;
};

enum TShapeType : uint8_t {
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle
};

class TShape : public TGraphicControl {
  Q_OBJECT
public:
  explicit TShape(QWidget *parent = nullptr);

  // Changes repaint the shape.
  TPen Pen;
  TBrush Brush;

  TShapeType Shape() const { return shape_; }
  void setShape(TShapeType shape);

protected:
  // The figure inset by half the pen width; squares and circles centred on the shorter side.
  void Paint() override;

private:
  TShapeType shape_ = stRectangle;
};

// The class library's image: a picture (a bitmap or a metafile) at the top left or, with
// Stretch, stretched over the control; with AutoSize the control takes the picture's size.
// With Transparent a bitmap leaves out the pixels of its bottom-left pixel's colour (the class
// library's automatic transparent colour); a metafile is always drawn without background.
class TImage : public TGraphicControl {
  Q_OBJECT
public:
  explicit TImage(QWidget *parent = nullptr);
  // The bitmap of the picture (null for a metafile).
  const QImage &Picture() const { return graphic_.Bitmap(); }
  void setPicture(const QImage &picture);
  const TGraphic &Graphic() const { return graphic_; }
  void setGraphic(const TGraphic &graphic);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool Stretch() const { return stretch_; }
  void setStretch(bool on);
  bool Transparent() const { return transparent_; }
  void setTransparent(bool on);

protected:
  void Paint() override;

private:
  TGraphic graphic_;
  bool autoSize_ = true;
  bool stretch_ = false;
  bool transparent_ = false;
};

// A copy of a bitmap whose pixels of the bottom-left pixel's colour are fully transparent.
QImage WithTransparentColor(const QImage &bitmap);
// A copy of a bitmap whose pixels of the given colour are fully transparent.
QImage WithTransparentColor(const QImage &bitmap, TColor key);

} // namespace quivel::platform
