#pragma once

// Qt stand-ins for the class library's basic window pieces that the program's own controls
// and windows are built from: the form (a modal window with modal results, default and
// cancel buttons), the panel, the label, the paint box and the free `Tag` of every control.
// They keep the class library's semantics that the program relies on: bounds in parent
// pixels, background and font colours as TColor values that a child may take over from its
// parent, Enter clicking the default button and Escape the cancel button.

#include "platform/gui/colors.h"
#include "platform/gui/graphiccontrol.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

namespace quivel::platform {

// The free integer `Tag` that every component carries (0 when never set).
int Tag(const QObject *component);
void setTag(QObject *component, int tag);

// The help context of a control (0 when never set); help buttons look it up on the control
// and then on its parents.
int HelpContext(const QObject *component);
void setHelpContext(QObject *component, int context);

// A widget that has a background colour and a font colour of its own.
class ColorHolder {
public:
  virtual ~ColorHolder() = default;
  // The background colour as drawn (the parent's when the holder follows its parent).
  virtual TColor Color() const = 0;
  // The font colour as drawn.
  virtual TColor FontColor() const = 0;
};

// The background colour a widget shows: a ColorHolder's own, otherwise its parent's, and the
// button face colour at the top.
TColor colorOf(const QWidget *widget);
// The font colour a widget's text takes, found the same way (window text at the top).
TColor fontColorOf(const QWidget *widget);

// A window of the program (the class library's form). Forms are built in code with their
// controls at fixed bounds; buttons close them with a modal result.
class Form : public QDialog, public ColorHolder {
  Q_OBJECT
public:
  explicit Form(QWidget *parent = nullptr);

  TColor Color() const override { return color_; }
  void setColor(TColor color);
  TColor FontColor() const override { return fontColor_; }
  void setFontColor(TColor color);

  // Sets the size of the client area (the whole widget: Qt draws the frame outside it).
  void setClientSize(int width, int height);
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }

  // The modal result that a button sets before its click handler runs; a handler may set
  // it back to 0 to keep the window open. done() records the final one.
  int ModalResult() const { return modalResult_; }
  void setModalResult(int result) { modalResult_ = result; }

  // Runs the window modally through the modal hook and gives its modal result.
  int ShowModal();

  void done(int result) override;
  // Closing by the frame gives the modal result 2 (cancel).
  void reject() override;

protected:
  // Enter clicks the focused button, else the default button; Escape clicks the cancel
  // button and does nothing without one.
  void keyPressEvent(QKeyEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  TColor color_ = clBtnFace;
  TColor fontColor_ = clWindowText;
  int modalResult_ = 0;
};

// The class library's panel: a rectangle in its colour, an optional centred caption and an
// optional raised or lowered bevel.
class TPanel : public QWidget, public ColorHolder {
  Q_OBJECT
public:
  enum Bevel { bvNone, bvLowered, bvRaised };
  explicit TPanel(QWidget *parent = nullptr);

  TColor Color() const override;
  // Sets an own colour (ParentColor becomes false).
  void setColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void setParentColor(bool on);

  TColor FontColor() const override;
  void setFontColor(TColor color);
  bool ParentFont() const { return parentFont_; }
  // Takes the parent's font and font colour again.
  void setParentFont(bool on);

  const QString &Caption() const { return caption_; }
  void setCaption(const QString &caption);
  Bevel BevelOuter() const { return bevelOuter_; }
  void setBevelOuter(Bevel bevel);

  // Runs after every change of size.
  std::function<void()> OnResize;
  // A click with the left button on the panel itself (a disabled panel gets none).
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TColor fontColor_ = clWindowText;
  bool parentFont_ = true;
  QString caption_;
  Bevel bevelOuter_ = bvNone;
};

// The class library's label: text drawn on the parent's background. With AutoSize it sizes
// itself to its text (one line per line break, unless WordWrap is on); with WordWrap the
// text is broken at word boundaries inside the label's width.
class TLabel : public QWidget {
  Q_OBJECT
public:
  explicit TLabel(QWidget *parent = nullptr);

  const QString &Caption() const { return caption_; }
  void setCaption(const QString &caption);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  bool WordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  // With ShowAccelChar a '&' underlines the next character and "&&" shows one '&', as a
  // control's shortcut caption reads; off (the default), the caption shows as it stands.
  bool ShowAccelChar() const { return showAccelChar_; }
  void setShowAccelChar(bool on);
  Qt::Alignment Alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment);

  TColor FontColor() const;
  void setFontColor(TColor color);
  bool ParentFont() const { return parentFont_; }
  void setParentFont(bool on);

  // The size of the text: the widest line and the height of all lines (no wrapping).
  QSize textExtent() const;
  // The height of the text wrapped at its words to the width, as the label paints it.
  int wrappedHeight(int width) const;

  // A click with the left button (a disabled label gets none).
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void adjustToText();

  QString caption_;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool showAccelChar_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
  TColor fontColor_ = clWindowText;
  bool parentFont_ = true;
};

// The class library's paint box: a rectangle that its owner paints.
class TPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TPaintBox(QWidget *parent = nullptr);
  std::function<void(QPainter &)> OnPaint;

protected:
  void paintEvent(QPaintEvent *event) override;
};

// The class library's bevel in its bottom-line shape: a lowered line along its bottom edge.
class TBevel : public QWidget {
  Q_OBJECT
public:
  explicit TBevel(QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;
};

// Windows edge drawing: the two-pixel 3D borders of buttons and panels.
enum EdgeFlags {
  BDR_RAISEDOUTER = 0x1,
  BDR_SUNKENOUTER = 0x2,
  BDR_RAISEDINNER = 0x4,
  BDR_SUNKENINNER = 0x8,
};
// Draws the given edges along the border of rect (its last pixel row and column included),
// the outer edge on the border and the inner one a pixel inside when both are given.
void DrawEdge(QPainter &painter, const QRect &rect, int edges);

} // namespace quivel::platform
