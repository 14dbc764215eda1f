/*
 * Builds drawing controls on QWidget: a paint event opens a painter, lends it to the control's
 * canvas and calls Paint(), which TShape and TImage implement. Mouse events are accepted and then
 * handed to the control's own handlers. The visibility the caller chose is kept apart from Qt's,
 * so that it outlasts a change of parent. Changing a shape or picture stores state and asks for a
 * resize or repaint; the drawing waits for Paint().
 */
#include "platform/gui/graphiccontrol.h"

#include "platform/gui/components.h"
#include "platform/gui/scrollbox.h"
#include "platform/gui/vclwidgets.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quivel::platform {

// ---- TGraphicControl -------------------------------------------------------------------

TGraphicControl::TGraphicControl(QWidget *parent) : QWidget(parent), canvas_(this) {
  // Moves arrive also while no button is held.
  setMouseTracking(true);
  // Qt does not clear the area first, so whatever lies beneath shows where Paint() draws nothing.
  setAttribute(Qt::WA_NoSystemBackground);
  if (parent)
    QWidget::setVisible(true);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(0, width), std::max(0, height));
  // A widget under a hidden window reports no moves: a scroll box hears of it here.
  if (auto *box = qobject_cast<TScrollBox *>(parentWidget()))
    box->CalcAutoRange();
}

void TGraphicControl::setVisible(bool visible) {
  // Qt hides a widget while it changes its parent; that is not the control's own choice.
  if (!reparenting_)
    visible_ = visible;
  // Without a parent a widget would become a window of its own: it waits for one.
  if (!visible || parentWidget())
    QWidget::setVisible(visible);
}

void TGraphicControl::setParent(QWidget *parent) {
  reparenting_ = true;
  QWidget::setParent(parent);
  reparenting_ = false;
  // Qt leaves a widget hidden after a change of parent, so the remembered choice is applied again.
  if (parent && visible_)
    QWidget::setVisible(true);
}

int TGraphicControl::Tag() const {
  return platform::Tag(this);
}

void TGraphicControl::setTag(int tag) {
  platform::setTag(this, tag);
}

void TGraphicControl::setCursor(TCursor cursor) {
  cursor_ = cursor;
  // Unsetting lets the control show its parent's cursor again.
  if (cursor == crDefault)
    unsetCursor();
  else
    QWidget::setCursor(toQCursor(cursor));
}

QObject *TGraphicControl::Owner() const {
  return platform::Owner(this);
}

void TGraphicControl::setOwner(QObject *owner) {
  platform::setOwner(this, owner);
}

bool TGraphicControl::event(QEvent *event) {
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::ParentChange) {
    // The control stays as it was, on top of its new parent.
    if (parentWidget()) {
      raise();
      if (visible_)
        QWidget::setVisible(true);
    }
  }
  return result;
}

void TGraphicControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  canvas_.setPainter(&painter);
  Paint();
  // The painter is local to this call, so the canvas must let go of it before it is destroyed.
  canvas_.setPainter(nullptr);
}

void TGraphicControl::mousePressEvent(QMouseEvent *event) {
  // Accepted before the handler runs, so the press does not go on to the parent unless the handler
  // ignores the event itself.
  event->accept();
  controlMousePress(event);
}

void TGraphicControl::mouseMoveEvent(QMouseEvent *event) {
  event->accept();
  controlMouseMove(event);
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  controlMouseRelease(event);
}

void TGraphicControl::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
  controlDoubleClick(event);
}

void TGraphicControl::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange)
    // A disabled control lets presses through to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
  QWidget::changeEvent(event);
}

// ---- TShape ----------------------------------------------------------------------------

TShape::TShape(QWidget *parent) : TGraphicControl(parent) {
  resize(65, 65);
  Pen.OnChange = [this] { update(); };
  Brush.OnChange = [this] { update(); };
}

void TShape::setShape(TShapeType shape) {
  if (shape_ == shape)
    return;
  shape_ = shape;
  update();
}

void TShape::Paint() {
  TCanvas &canvas = Canvas();
  canvas.Pen = Pen;
  canvas.Brush = Brush;
  // The outline is moved in by half the pen so that a thick line stays inside the control. At 65
  // pixels wide, a pen of 3 gives x = 1 and w = 63; pens of 0 and 1 both give x = 0 and w = 65.
  int x = Pen.Width() / 2;
  int y = x;
  int w = width() - Pen.Width() + 1;
  int h = height() - Pen.Width() + 1;
  if (Pen.Width() == 0) {
    --w;
    --h;
  }
  const int s = std::min(w, h);
  // These shapes use the shorter side and are centred: 100 by 60 with a pen of 1 becomes 60 by 60
  // at x = 20.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  switch (shape_) {
  case stRectangle:
  case stSquare:
    canvas.Rectangle(x, y, x + w, y + h);
    break;
  case stRoundRect:
  case stRoundSquare:
    canvas.RoundRect(x, y, x + w, y + h, s / 4, s / 4);
    break;
  case stEllipse:
  case stCircle:
    canvas.Ellipse(x, y, x + w, y + h);
    break;
  }
}

// ---- TImage ----------------------------------------------------------------------------

TImage::TImage(QWidget *parent) : TGraphicControl(parent) {
  resize(105, 105);
}

void TImage::setPicture(const QImage &picture) {
  setGraphic(TGraphic(picture));
}

void TImage::setGraphic(const TGraphic &graphic) {
  graphic_ = graphic;
  // An empty graphic has no size to take, so the control keeps its present one.
  if (autoSize_ && !graphic_.Empty())
    resize(graphic_.Size());
  // A new picture of the same size causes no resize, so the repaint is asked for here.
  update();
}

void TImage::setAutoSize(bool on) {
  autoSize_ = on;
  if (on && !graphic_.Empty())
    resize(graphic_.Size());
}

void TImage::setStretch(bool on) {
  if (stretch_ == on)
    return;
  stretch_ = on;
  update();
}

void TImage::setTransparent(bool on) {
  if (transparent_ == on)
    return;
  transparent_ = on;
  update();
}

void TImage::Paint() {
  if (graphic_.Empty())
    return;
  const QSize natural = graphic_.Size();
  const TRect r =
      stretch_ ? Rect(0, 0, width(), height()) : Rect(0, 0, natural.width(), natural.height());
  // A metafile is drawn straight through the painter, and the transparent setting does not apply
  // to it.
  if (graphic_.IsMetafile()) {
    if (QPainter *p = Canvas().painter())
      graphic_.Draw(*p, QRectF(r.Left, r.Top, r.Width(), r.Height()));
    return;
  }
  const QImage shown = transparent_ ? WithTransparentColor(graphic_.Bitmap()) : graphic_.Bitmap();
  Canvas().StretchDraw(r, shown);
}

QImage WithTransparentColor(const QImage &bitmap) {
  if (bitmap.isNull())
    return bitmap;
  // The bottom-left pixel names the colour that becomes transparent.
  return WithTransparentColor(bitmap, fromQColor(QColor(bitmap.pixel(0, bitmap.height() - 1))));
}

QImage WithTransparentColor(const QImage &bitmap, TColor color) {
  if (bitmap.isNull())
    return bitmap;
  // Writing through scanLine() detaches the copy, so the caller's bitmap stays unchanged even if
  // it already has this format.
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  // Alpha is forced to full on both sides so that only red, green and blue are compared:
  // 0x80FF0000 matches a red key. Matching pixels become fully transparent.
  const QRgb key = toQColor(color).rgb() | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] | 0xFF000000u) == key)
        line[x] = 0;
  }
  return out;
}

} // namespace quivel::platform
