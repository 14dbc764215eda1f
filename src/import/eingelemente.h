#pragma once

// The pieces of an input form: the sheet TqxEingBlatt on which the designer places them, the
// free text TqxEingText, the input field TQxEingFeld, and the eight handles TQxEEcke by which a
// selected element is resized.
//
// Both element kinds share TEingElement: the selection flag Markiert, the grab point (where the
// mouse took hold of the element), the anchor point used by AufspannenBis, and the six
// operations on bounds and handles. Everything but Verschieben does nothing unless the element
// lies on a sheet: on the entry form the same classes are plain text and edit controls.
//
// A handle is owned by its element and lies on the element's parent (the sheet), so that it can
// stand outside the element. Its Tag (1 to 8) is its position: corners clockwise from the top
// left, then the middles of the top, right, bottom and left edges.

#include "controls/qxedit.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/vclwidgets.h"

#include <QPoint>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace quivel::import {

class TqxEingBlatt;
class TQxEEcke;

// What the two element kinds share.
class TEingElement {
public:
  virtual ~TEingElement();

  virtual QWidget *elementWidget() = 0;
  virtual const QWidget *elementWidget() const = 0;
  // The caption of a text, the content of an input field.
  virtual QString ElementText() const = 0;
  virtual void setElementText(const QString &text) = 0;
  // Sets the bounds in parent pixels (negative sizes count as 0).
  virtual void setElementBounds(int left, int top, int width, int height);
  bool istText() const;

  bool Markiert() const { return markiert_; }
  // Selects or deselects the element (see the designer): selecting clears the window's focused
  // control, deselects every other element of the sheet and shows the handles; deselecting
  // frees them.
  virtual void setMarkiert(bool v);
  // Creates the eight handles, places and shows them.
  virtual void ZeigeEcken();
  // Moves the element by dx, dy.
  virtual void Verschieben(int dx, int dy);
  // Places every handle beside the element.
  virtual void PlatziereEcken();
  // Enables and shows (then places) or disables and hides the handles.
  virtual void EckenSichtbar(bool an);
  // Spans the element between the anchor point and (x, y).
  virtual void AufspannenBis(int x, int y);
  // Frees all handles.
  void EntferneEcken();
  // The handles (nil where there is none).
  const std::array<QPointer<TQxEEcke>, 8> &Ecken() const { return ecken_; }

  // The sheet the element lies on, nil when its parent is no sheet.
  TqxEingBlatt *Blatt() const;

  QPoint Griff;       // where the mouse took hold of the element
  QPoint Anker;       // the fixed corner of AufspannenBis
  int32_t FeldNr = 0; // input fields: the field number on the entry form

private:
  bool markiert_ = false;
  std::array<QPointer<TQxEEcke>, 8> ecken_{};
};

// The designer's sheet: owns the elements and keeps them in the order they were created
// (the component order in which the form is stored).
class TqxEingBlatt : public platform::TPanel, public platform::TControl {
  Q_OBJECT
public:
  explicit TqxEingBlatt(QWidget *parent = nullptr);
  ~TqxEingBlatt() override;
  QWidget *controlWidget() override { return this; }

  // The selected element: the last in component order whose Markiert is true; nil when none.
  TEingElement *Markiertes() const;
  // The elements in component order.
  std::vector<TEingElement *> Elemente() const;
  // Takes an element into the component order (its creation does it).
  void nimmAuf(TEingElement *element);
  void entferne(TEingElement *element);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  std::vector<QPointer<QWidget>> elemente_;
};

// A free text of a form: its caption drawn in the parent's font, the size following the text.
class TqxEingText : public platform::TGraphicControl, public TEingElement {
  Q_OBJECT
public:
  // Created on parent; on a sheet it enters the sheet's component order.
  explicit TqxEingText(QWidget *parent);
  ~TqxEingText() override;
  QWidget *elementWidget() override { return this; }
  const QWidget *elementWidget() const override { return this; }
  QString ElementText() const override { return caption_; }
  void setElementText(const QString &text) override;
  void setElementBounds(int left, int top, int width, int height) override;

  const QString &Caption() const { return caption_; }
  void setCaption(const QString &caption) { setElementText(caption); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString caption_;
};

// An input field of a form. On a sheet it takes neither focus nor typing (the designer edits
// its text); on the entry form it is an ordinary edit field.
class TQxEingFeld : public controls::TqxEdit, public platform::TControl, public TEingElement {
  Q_OBJECT
public:
  explicit TQxEingFeld(QWidget *parent);
  ~TQxEingFeld() override;
  QWidget *controlWidget() override { return this; }
  QWidget *elementWidget() override { return this; }
  const QWidget *elementWidget() const override { return this; }
  QString ElementText() const override { return text(); }
  void setElementText(const QString &text) override { setText(text); }

  // The entry form's handlers: a change of the text, a key typed (before the field takes it)
  // and the field getting the focus.
  std::function<void(TQxEingFeld *)> OnFeldChange;
  std::function<void(TQxEingFeld *, int key)> OnFeldKeyPress;
  std::function<void(TQxEingFeld *)> OnFeldEnter;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
};

// One handle of a selected element: a black filled square of 7 x 7 pixels.
class TQxEEcke : public platform::TShape {
  Q_OBJECT
public:
  TQxEEcke(TEingElement *element, int tag);
  TEingElement *Element() const { return element_; }

  // Moves the handle to its place for the element's bounds (see the table in the .cpp).
  void Platzieren();
  // Resizes or moves the element for the handle's top-left corner dropped at (X, Y), sheet
  // pixels.
  void ZiehenAuf(int X, int Y);

  // The position of handle `tag` for an element at l, t of size w x h.
  static QPoint Position(int tag, int l, int t, int w, int h);
  // The element's new bounds for handle `tag` dropped at (X, Y), keeping the proportions on the
  // corner handles: the smaller of the two movements decides (the vertical one when equal).
  static QRect NeueGrenzen(int tag, const QRect &alt, int X, int Y);

  // The handle's mouse handlers: a left press hides the element's handles and drags this one;
  // the drop resizes and shows the handles again.
  void EckeMouseDown(platform::TMouseButton button);
  void EckeEndDrag(QObject *target, int x, int y);

private:
  TEingElement *element_;
};

// Sheet coordinates of a point given in the coordinates of `where` (the sheet, or an element
// on it, or nil for screen coordinates).
QPoint ZuBlattKoordinaten(const TqxEingBlatt *blatt, const QObject *where, int x, int y);

} // namespace quivel::import
