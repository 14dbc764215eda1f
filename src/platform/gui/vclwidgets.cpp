/*
 * Implements a modal form, a panel, a label, a paint box, a line bevel and 3D edge drawing on
 * plain Qt widgets. Setters store a value and schedule a repaint; the paint handlers then work out
 * the colours, so a widget that follows its parent picks up the parent's colour at drawing time.
 * That lookup climbs the parent chain through ColorHolder, which the form and the panel implement.
 * Tags, help contexts and the form's button roles are held as dynamic Qt properties rather than
 * members.
 */
#include "platform/gui/vclwidgets.h"

#include "platform/gui/dialoghooks.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace quivel::platform {

namespace {

constexpr const char *kTagProperty = "Tag";
constexpr const char *kHelpContextProperty = "HelpContext";

// The visible, enabled button of the form that carries the given role property.
QAbstractButton *buttonWithRole(QWidget *form, const char *role) {
  // findChildren also descends into child windows, so the window() test keeps a nested dialog's
  // buttons from answering for this form. The first match wins.
  for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
    if (button->window() == form && button->property(role).toBool() && button->isVisible() &&
        button->isEnabled())
      return button;
  }
  return nullptr;
}

// Line breaks as the platform's text drawing takes them: CR LF, a lone CR or a lone LF.
QString normalizedLines(const QString &text) {
  QString result = text;
  // CR LF must go first; replacing lone CRs before it would turn each pair into two line breaks.
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QChar('\r'), QChar('\n'));
  return result;
}

} // namespace

int Tag(const QObject *component) {
  // An unset property yields an invalid QVariant, which toInt reads as 0, the same as for a null
  // component. setTag has no such null check.
  return component ? component->property(kTagProperty).toInt() : 0;
}
void setTag(QObject *component, int tag) {
  component->setProperty(kTagProperty, tag);
}

int HelpContext(const QObject *component) {
  return component ? component->property(kHelpContextProperty).toInt() : 0;
}
void setHelpContext(QObject *component, int context) {
  component->setProperty(kHelpContextProperty, context);
}

TColor colorOf(const QWidget *widget) {
  // The walk starts at the widget itself and ends at its window, so a dialog doesn't take colours
  // from the window that owns it.
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    if (const auto *holder = dynamic_cast<const ColorHolder *>(w))
      return holder->Color();
    if (w->isWindow())
      break;
  }
  return clBtnFace;
}

TColor fontColorOf(const QWidget *widget) {
  for (const QWidget *w = widget; w; w = w->parentWidget()) {
    // TLabel is no ColorHolder, so a walk starting at a label goes on to its parent.
    if (const auto *holder = dynamic_cast<const ColorHolder *>(w))
      return holder->FontColor();
    if (w->isWindow())
      break;
  }
  return clWindowText;
}

// ---- Form ----------------------------------------------------------------------------

Form::Form(QWidget *parent) : QDialog(parent) {}

void Form::setColor(TColor color) {
  color_ = color;
  update();
}

void Form::setFontColor(TColor color) {
  fontColor_ = color;
  update();
}

void Form::setClientSize(int width, int height) {
  setFixedSize(width, height);
}

int Form::ShowModal() {
  // Clears the result left by an earlier run before the window opens again.
  modalResult_ = 0;
  return execModal(*this);
}

void Form::done(int result) {
  // Recorded before QDialog::done hides the window and emits its signals, so handlers run from
  // there already see the final result.
  modalResult_ = result;
  QDialog::done(result);
}

void Form::reject() {
  // QDialog's own reject would end with 0, which here stands for no result yet.
  done(2);
}

void Form::keyPressEvent(QKeyEvent *event) {
  // Keypad Enter carries KeypadModifier, so that one is masked out; keys with Shift, Ctrl or Alt
  // go to QDialog.
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    QAbstractButton *button = qobject_cast<QAbstractButton *>(focusWidget());
    // Focus on something other than a button, or on a disabled button, falls back to the default
    // button.
    if (!button || button->window() != this || !button->isEnabled())
      button = buttonWithRole(this, "Default");
    if (button)
      button->click();
    // Accepted even when no button was found, so QDialog's own Enter handling doesn't step in.
    event->accept();
    return;
  }
  case Qt::Key_Escape:
    if (QAbstractButton *button = buttonWithRole(this, "Cancel"))
      button->click();
    // Without a cancel button the key ends here; passed on, QDialog would close the window.
    event->accept();
    return;
  default:
    QDialog::keyPressEvent(event);
  }
}

void Form::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(color_));
}

// ---- TPanel --------------------------------------------------------------------------

TPanel::TPanel(QWidget *parent) : QWidget(parent) {}

TColor TPanel::Color() const {
  // The parent may follow its own parent in turn, so the colour can come from several levels up.
  if (parentColor_)
    return parentWidget() ? colorOf(parentWidget()) : clBtnFace;
  return color_;
}

void TPanel::setColor(TColor color) {
  color_ = color;
  // An own colour has to end the following, otherwise Color() would go on returning the parent's.
  parentColor_ = false;
  update();
}

void TPanel::setParentColor(bool on) {
  parentColor_ = on;
  update();
}

TColor TPanel::FontColor() const {
  if (parentFont_)
    return parentWidget() ? fontColorOf(parentWidget()) : clWindowText;
  return fontColor_;
}

void TPanel::setFontColor(TColor color) {
  fontColor_ = color;
  parentFont_ = false;
  update();
}

void TPanel::setParentFont(bool on) {
  parentFont_ = on;
  if (on)
    setFont(QFont()); // back to the inherited font
  update();
}

void TPanel::setCaption(const QString &caption) {
  caption_ = caption;
  update();
}

void TPanel::setBevelOuter(Bevel bevel) {
  bevelOuter_ = bevel;
  update();
}

void TPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(Color()));
  if (bevelOuter_ != bvNone)
    DrawEdge(painter, rect(), bevelOuter_ == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER);
  if (!caption_.isEmpty()) {
    painter.setPen(toQColor(FontColor()));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
  }
}

void TPanel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (OnResize)
    OnResize();
}

// ---- TLabel --------------------------------------------------------------------------

TLabel::TLabel(QWidget *parent) : QWidget(parent) {
  // An empty caption still counts as one line, so a new label is 0 wide and one text line high.
  adjustToText();
}

void TLabel::setCaption(const QString &caption) {
  caption_ = caption;
  adjustToText();
  update();
}

void TPanel::mousePressEvent(QMouseEvent *event) {
  // Taking the press makes the release come here.
  if (OnClick && event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  // Without OnClick the base class ignores the press, which lets it travel on to the parent
  // widget.
  QWidget::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event) {
  // Letting go outside the panel cancels the click.
  if (OnClick && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
    event->accept();
    OnClick();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TLabel::mousePressEvent(QMouseEvent *event) {
  // Taking the press makes the release come here.
  if (OnClick && event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event) {
  // As on the panel, the click counts on release and only inside the label's bounds.
  if (OnClick && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
    event->accept();
    OnClick();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TLabel::setAutoSize(bool on) {
  autoSize_ = on;
  adjustToText();
}

void TLabel::setWordWrap(bool on) {
  wordWrap_ = on;
  update();
}

void TLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

TColor TLabel::FontColor() const {
  if (parentFont_)
    return parentWidget() ? fontColorOf(parentWidget()) : clWindowText;
  return fontColor_;
}

void TLabel::setFontColor(TColor color) {
  fontColor_ = color;
  parentFont_ = false;
  update();
}

void TLabel::setParentFont(bool on) {
  parentFont_ = on;
  update();
}

void TLabel::setShowAccelChar(bool on) {
  showAccelChar_ = on;
  // The switch changes the measured width: "&Open" is measured without its ampersand when
  // accelerators are shown and with it otherwise.
  adjustToText();
  update();
}

QSize TLabel::textExtent() const {
  const QFontMetrics metrics(font());
  // split keeps empty parts, so "A\r\n\r\nB" gives three lines and a trailing break adds one more.
  const QStringList lines = normalizedLines(caption_).split(QChar('\n'));
  int width = 0;
  for (const QString &line : lines)
    width = std::max(width, showAccelChar_ ? metrics.size(Qt::TextShowMnemonic, line).width()
                                           : metrics.horizontalAdvance(line));
  return {width, metrics.height() * static_cast<int>(lines.size())};
}

int TLabel::wrappedHeight(int width) const {
  // These flags must match those in paintEvent, or the measured height would differ from the drawn
  // text.
  int flags = static_cast<int>(alignment_) | Qt::TextWordWrap;
  if (showAccelChar_)
    flags |= Qt::TextShowMnemonic;
  // The width is kept at 1 or more, and the huge height leaves the text unbounded downwards; half
  // of the int range leaves room for adding to coordinates.
  return QFontMetrics(font())
      .boundingRect(QRect(0, 0, std::max(1, width), std::numeric_limits<int>::max() / 2), flags,
                    normalizedLines(caption_))
      .height();
}

void TLabel::adjustToText() {
  // A wrapped label keeps the bounds its owner gave it, since its width decides where lines break.
  if (autoSize_ && !wordWrap_)
    resize(textExtent());
}

void TLabel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // Qt also sends FontChange when an inherited font changes, so an auto-sized label follows its
  // parent's font.
  if (event->type() == QEvent::FontChange)
    adjustToText();
}

void TLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(toQColor(FontColor()));
  int flags = static_cast<int>(alignment_);
  if (wordWrap_)
    flags |= Qt::TextWordWrap;
  if (showAccelChar_)
    flags |= Qt::TextShowMnemonic;
  painter.drawText(rect(), flags, normalizedLines(caption_));
}

// ---- TPaintBox -----------------------------------------------------------------------

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent) {}

void TPaintBox::paintEvent(QPaintEvent *) {
  // The painter lives only for this call, so the handler must not keep it.
  if (OnPaint) {
    QPainter painter(this);
    OnPaint(painter);
  }
}

// ---- TBevel -----------------------------------------------------------------

TBevel::TBevel(QWidget *parent) : QWidget(parent) {}

void TBevel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setPen(toQColor(clBtnShadow));
  // Shadow above highlight reads as a groove: at height 20 the rows are 18 and 19.
  painter.drawLine(0, height() - 2, width() - 1, height() - 2);
  painter.setPen(toQColor(clBtnHighlight));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// ---- DrawEdge ------------------------------------------------------------------------

namespace {

void frameLines(QPainter &painter, const QRect &r, const QColor &topLeft,
                const QColor &bottomRight) {
  painter.setPen(topLeft);
  // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners to
  // the bottomRight colour. For columns 0..9 the top line covers 0..8.
  painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  painter.setPen(bottomRight);
  painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

void DrawEdge(QPainter &painter, const QRect &rect, int edges) {
  painter.save();
  // Without antialiasing the one-pixel lines fall on whole pixels; restore() gives the caller back
  // its pen, brush and hints.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  QRect r = rect;
  const bool hasOuter = edges & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  // If both outer flags are given, the raised one wins; the inner pair works the same way.
  if (edges & BDR_RAISEDOUTER)
    frameLines(painter, r, toQColor(cl3DLight), toQColor(cl3DDkShadow));
  else if (edges & BDR_SUNKENOUTER)
    frameLines(painter, r, toQColor(clBtnShadow), toQColor(clBtnHighlight));
  // The inner edge moves in only when an outer one was drawn. In a 17 by 11 rect at 0,0 it then
  // spans columns 1..15 and rows 1..9; alone it lies on the border itself.
  if (hasOuter)
    r.adjust(1, 1, -1, -1);
  if (edges & BDR_RAISEDINNER)
    frameLines(painter, r, toQColor(clBtnHighlight), toQColor(clBtnShadow));
  else if (edges & BDR_SUNKENINNER)
    frameLines(painter, r, toQColor(cl3DDkShadow), toQColor(cl3DLight));
  painter.restore();
}

} // namespace quivel::platform
