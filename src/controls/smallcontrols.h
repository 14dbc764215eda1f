#pragma once

// Four small controls of the program's windows: the caption bar TQxHauptRec that frames the
// main areas of the main window, the flat rounded button TVokBtn, the connector line
// TVokLinie that underlines a caption and its input field, and TGetLabelPanel, a panel that
// converts between pixels and millimetres for the label previews placed on it.

#include "platform/gui/colors.h"
#include "platform/gui/vclwidgets.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quivel::controls {

using platform::TColor;

// The caption bar: a rounded caption strip over a framed body, with a shadow; without a
// caption a plain rounded panel.
class TQxHauptRec : public QWidget {
  Q_OBJECT
public:
  explicit TQxHauptRec(QWidget *parent = nullptr);

  const QString &caption() const { return caption_; }
  void setcaption(const QString &caption);
  TColor coloroben() const { return coloroben_; }
  void setcoloroben(TColor colour);
  TColor colorobenvoll() const { return colorobenvoll_; }
  void setcolorobenvoll(TColor colour);
  TColor colorcaption() const { return colorcaption_; }
  void setcolorcaption(TColor colour);
  TColor colorunten() const { return colorunten_; }
  void setcolorunten(TColor colour);
  TColor colorrahmen() const { return colorrahmen_; }
  void setcolorrahmen(TColor colour);
  int captionheight() const { return captionheight_; }
  void setcaptionheight(int height);
  bool Shadow() const { return shadow_; }
  void setShadow(bool on);

  // Marks the bar inactive: the caption strip takes the body colour until Unhighlight.
  void Highlight();
  void Unhighlight();

  // Draws the bar into the painter (the paint handler).
  void Paint(QPainter &painter) const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString caption_;
  TColor coloroben_ = 0x00A0FF;
  TColor colorobenvoll_ = 0xE0DEDE;
  TColor colorcaption_ = platform::clWhite;
  TColor colorunten_ = 0xD5EFFF;
  TColor colorrahmen_ = platform::clBlack;
  int captionheight_ = 25;
  bool shadow_ = true;
  TColor savedoben_ = 0x00A0FF;
};

// The flat rounded button: a rounded rectangle in its colour with a centred caption.
class TVokBtn : public QAbstractButton {
  Q_OBJECT
public:
  explicit TVokBtn(QWidget *parent = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString &caption) { setText(caption); }
  TColor Color() const { return color_; }
  void setColor(TColor colour);
  bool Flat() const { return flat_; }
  void setFlat(bool on);
  bool Transparent() const { return transparent_; }
  void setTransparent(bool on);

  std::function<void()> OnClick;

  void Paint(QPainter &painter) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  TColor color_ = 0xAADFFF;
  bool flat_ = true;
  bool transparent_ = true;
  bool hot_ = false;
};

// The connector line along the bottom of an input field, from its caption's left edge.
class TVokLinie : public QWidget {
  Q_OBJECT
public:
  explicit TVokLinie(QWidget *parent = nullptr);

  QWidget *OwnerLeft() const { return ownerLeft_; }
  void setOwnerLeft(QWidget *control);
  QWidget *OwnerRight() const { return ownerRight_; }
  void setOwnerRight(QWidget *control);

  // The pen colour as Update chose it.
  TColor PenColor() const { return penColor_; }

  // Places the caption and the line after the owners moved or changed size.
  void Update();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPointer<QWidget> ownerLeft_;
  QPointer<QWidget> ownerRight_;
  TColor penColor_ = 0x02EFEFEF;
};

// The conversions by which shapes measure through their container.
using TqxKonvPix2mmFunc =
    std::function<double(int pixels, bool horiz, bool forpaint, bool absolut)>;
using TqxKonvmm2PixFunc = std::function<int(double mm, bool horiz, bool forpaint, bool absolut)>;

// A panel for label previews: Factor pixels per millimetre, set by its owner.
class TGetLabelPanel : public platform::TPanel {
  Q_OBJECT
public:
  explicit TGetLabelPanel(QWidget *parent = nullptr);

  double Factor = 0;
  TqxKonvPix2mmFunc OnKonvPix2mm;
  TqxKonvmm2PixFunc OnKonvmm2Pix;

  // i / Factor, 0 while Factor is not above 0; the flags are ignored.
  double Pix2mm(int i, bool horiz, bool forpaint, bool absolut) const;
  // Round(e x Factor) (halves to even); the flags are ignored.
  int mm2Pix(double e, bool horiz, bool forpaint, bool absolut) const;
};

} // namespace quivel::controls
