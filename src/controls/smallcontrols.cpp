/*
 * Stores the look of the small controls and turns it into pixels on demand. The setters of the bar
 * and the button only record a value and request a repaint; the next paint event opens a painter
 * and passes it to a const Paint, which works from the stored fields and the current size. The
 * connector line instead settles its colour and geometry in Update, which its owner setters call;
 * it does not watch the owners, so Update must be called again after they move or resize. The
 * label panel draws nothing here and offers its scale through two callbacks.
 */
#include "controls/smallcontrols.h"

#include "controls/lookhelpers.h"
#include "platform/runtime.h"

#include <QGroupBox>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace quivel::controls {

using namespace quivel::platform;

namespace {

// GDI's Rectangle and RoundRect: the outline covers left .. right - 1 and top .. bottom - 1;
// corners are ellipses of cw x ch.
void gdiRectangle(QPainter &p, int left, int top, int right, int bottom) {
  // A one-pixel pen makes drawRect cover one pixel more than the QRect's size, hence the - 1: left
  // 0 and right 64 give a width of 63 and an outline on columns 0 to 63.
  p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}
void gdiRoundRect(QPainter &p, int left, int top, int right, int bottom, int cw, int ch) {
  // Qt takes corner radii where the caller passes ellipse diameters, so both are halved.
  p.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), cw / 2.0, ch / 2.0);
}

} // namespace

// ---- TQxHauptRec -----------------------------------------------------------------------

TQxHauptRec::TQxHauptRec(QWidget *parent) : QWidget(parent) {
  resize(65, 65);
}

void TQxHauptRec::setcaption(const QString &caption) {
  caption_ = caption;
  update();
}
void TQxHauptRec::setcoloroben(TColor colour) {
  coloroben_ = colour;
  update();
}
void TQxHauptRec::setcolorobenvoll(TColor colour) {
  colorobenvoll_ = colour;
  update();
}
void TQxHauptRec::setcolorcaption(TColor colour) {
  colorcaption_ = colour;
  update();
}
void TQxHauptRec::setcolorunten(TColor colour) {
  colorunten_ = colour;
  update();
}
void TQxHauptRec::setcolorrahmen(TColor colour) {
  colorrahmen_ = colour;
  update();
}
void TQxHauptRec::setcaptionheight(int height) {
  captionheight_ = height;
  update();
}
void TQxHauptRec::setShadow(bool on) {
  shadow_ = on;
  update();
}

// Calls must alternate with Unhighlight: there is one saved colour, and a second Highlight in a
// row would save the body colour over the original.
void TQxHauptRec::Highlight() {
  savedoben_ = coloroben_;
  coloroben_ = colorunten_;
  update();
}

// Puts back the colour saved by Highlight, so a setcoloroben made in between is lost.
void TQxHauptRec::Unhighlight() {
  coloroben_ = savedoben_;
  update();
}

void TQxHauptRec::Paint(QPainter &p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = width();
  const int h = height();
  const int c = captionheight_;
  const int s = shadow_ ? 5 : 0;
  const int corner = c / 2;
  if (!caption_.isEmpty()) {
    const QColor shade = toQColor(ChangeColorPercent(colorobenvoll_, -7));
    p.setPen(shade);
    p.setBrush(shade);
    if (shadow_) {
      // The shadow goes down first; strip and body then cover all but 5 pixels at the right and
      // bottom. At 65 x 65 with caption height 25 this block spans 5 to 63 across and 12 to 63
      // down.
      gdiRectangle(p, s, c - 1 - c / 2, w - 1, h - 1);
      gdiRoundRect(p, 0, s, w - 1, 2 * c - 1, corner, corner);
    }
    p.setPen(toQColor(coloroben_));
    p.setBrush(toQColor(coloroben_));
    // The strip is drawn almost twice the caption height so that the body, painted later, hides
    // its lower rounded corners. This needs h - s to be at least 2 * c; at the default size that
    // is 60 against 50.
    gdiRoundRect(p, 0, 0, w - 1 - s, 2 * c - 1, corner, corner);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    p.setFont(font);
    const QFontMetrics metrics(font);
    p.setPen(toQColor(colorcaption_));
    // Centred over the full width, shadow included, not over the strip alone.
    const int x = (w - metrics.horizontalAdvance(caption_)) / 2;
    const int y = (c - metrics.height()) / 2;
    p.drawText(QRect(x, y, metrics.horizontalAdvance(caption_) + 1, metrics.height()),
               Qt::AlignLeft | Qt::AlignTop, caption_);
    p.setPen(toQColor(colorrahmen_));
    p.setBrush(toQColor(colorunten_));
    // Starts on the caption's last row, so the frame's top line separates strip and body.
    gdiRectangle(p, 0, c - 1, w - s - 1, h - s - 1);
  } else {
    // Without a caption the shadow flag has no effect, but the caption height still sets the
    // corner size.
    p.setPen(toQColor(clGray));
    p.setBrush(toQColor(colorobenvoll_));
    gdiRoundRect(p, 0, 0, w - 1, h - 1, corner, corner);
  }
  p.restore();
}

void TQxHauptRec::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  Paint(painter);
}

// ---- TVokBtn ---------------------------------------------------------------------------

TVokBtn::TVokBtn(QWidget *parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover, true);
  resize(75, 25);
  // OnClick is looked up at the moment of the click, so it may be assigned, replaced or left empty
  // after construction.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick)
      OnClick();
  });
}

void TVokBtn::setColor(TColor colour) {
  color_ = colour;
  update();
}
void TVokBtn::setFlat(bool on) {
  flat_ = on;
  update();
}
void TVokBtn::setTransparent(bool on) {
  transparent_ = on;
  update();
}

void TVokBtn::enterEvent(QEnterEvent *event) {
  hot_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TVokBtn::leaveEvent(QEvent *event) {
  hot_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TVokBtn::Paint(QPainter &p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const int w = width();
  const int h = height();
  // A checked button keeps the pressed look after the mouse is released.
  const bool down = isDown() || (isCheckable() && isChecked());
  if (!flat_) {
    // The standard speed button: a raised (or, while down, sunken) face with the caption.
    p.fillRect(rect(), toQColor(clBtnFace));
    DrawEdge(p, rect(),
             down ? (BDR_SUNKENOUTER | BDR_SUNKENINNER) : (BDR_RAISEDOUTER | BDR_RAISEDINNER));
    p.setPen(toQColor(isEnabled() ? clBtnText : clGrayText));
    p.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, text());
    p.restore();
    return;
  }
  // The edge and the background fill exclude each other: a hovered or pressed button gets the edge
  // even when it is not transparent, and a disabled one never gets it.
  if (isEnabled() && (down || hot_))
    DrawEdge(p, rect(), down ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
  else if (!transparent_)
    p.fillRect(rect(), toQColor(color_));
  const QColor outline = isEnabled() ? QColor(Qt::black) : toQColor(clSilver);
  // This pen also draws the caption further down, so outline and text share one colour.
  p.setPen(outline);
  p.setBrush(toQColor(color_));
  // Leaves a one-pixel rim for the edge: at 75 x 25 the shape covers columns 1 to 73 and rows 1 to
  // 23.
  gdiRoundRect(p, 1, 1, w - 1, h - 1, 10, 10);
  const QFontMetrics metrics(font());
  const int tw = metrics.horizontalAdvance(text());
  const int th = metrics.height();
  p.drawText(QRect((w - tw) / 2, (h - th) / 2, tw + 1, th), Qt::AlignLeft | Qt::AlignTop, text());
  p.restore();
}

void TVokBtn::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  Paint(painter);
}

// ---- TVokLinie -------------------------------------------------------------------------

TVokLinie::TVokLinie(QWidget *parent) : QWidget(parent) {
  resize(65, 1);
  // The line lies over the bottom row of the input field, so clicks on it must reach the control
  // beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TVokLinie::setOwnerLeft(QWidget *control) {
  ownerLeft_ = control;
  Update();
}

void TVokLinie::setOwnerRight(QWidget *control) {
  ownerRight_ = control;
  Update();
}

void TVokLinie::Update() {
  penColor_ = 0x02EFEFEF;
  QWidget *parent = parentWidget();
  // Without a parent both casts give null and colorOf is not called.
  const bool whitePanel = (qobject_cast<TPanel *>(parent) || qobject_cast<QGroupBox *>(parent)) &&
                          ColorToRGB(colorOf(parent)) == clWhite;
  if (whitePanel)
    penColor_ = clSilver;

  // The owners are held in QPointers: a destroyed one reads as null, and the next Update takes the
  // branch for the owner that is left. Positions are used unmapped, so the owners must share the
  // line's parent.
  QWidget *left = ownerLeft_;
  QWidget *right = ownerRight_;
  if (left && right) {
    // Centres the caption on the field: a field at y 100 with height 21 and a caption of height 13
    // give 100 + 8 / 2 = 104, and the line lies on row 120.
    const int top = right->y() + (right->height() - left->height()) / 2;
    if (left->y() != top)
      left->move(left->x(), top);
    const QRect bounds(left->x(), right->y() + right->height() - 1,
                       right->x() + right->width() - left->x(), 1);
    if (geometry() != bounds)
      setGeometry(bounds);
  } else if (left) {
    // With no field to take a bottom edge from, the line keeps its own y.
    setGeometry(left->x(), y(), left->width() + 10, 1);
  } else if (right) {
    // Starts 10 pixels before the field and still ends at its right edge: x 100 and width 50 give
    // columns 90 to 149.
    setGeometry(right->x() - 10, right->y() + right->height() - 1, right->width() + 10, 1);
  } else {
    resize(width(), 1);
  }
  update();
}

void TVokLinie::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(toQColor(penColor_));
  painter.drawLine(0, 0, width() - 1, 0);
}

// ---- TGetLabelPanel --------------------------------------------------------------------

TGetLabelPanel::TGetLabelPanel(QWidget *parent) : TPanel(parent) {
  // Both callbacks read Factor when called, so a later change of scale takes effect at once. They
  // capture this, so a copy of them must not be called after the panel is gone.
  OnKonvPix2mm = [this](int i, bool horiz, bool forpaint, bool absolut) {
    return Pix2mm(i, horiz, forpaint, absolut);
  };
  OnKonvmm2Pix = [this](double e, bool horiz, bool forpaint, bool absolut) {
    return mm2Pix(e, horiz, forpaint, absolut);
  };
}

double TGetLabelPanel::Pix2mm(int i, bool, bool, bool) const {
  // With Factor 4, 10 pixels are 2.5 mm, and mm2Pix turns 2.5 mm back into 10. The test avoids
  // dividing by zero while no scale is set.
  return Factor > 0 ? i / Factor : 0.0;
}

int TGetLabelPanel::mm2Pix(double e, bool, bool, bool) const {
  // Huge values clamp to the int range instead of wrapping.
  const int64_t v = platform::Round(e * Factor);
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace quivel::controls
