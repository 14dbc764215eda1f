#pragma once

// TqxBitBtn, the push button of the program's windows: a glyph and a caption drawn flat by
// the button itself, with a frame only while the mouse is over it or it is pressed; 53
// predefined kinds with German captions, the program's glyphs and modal results; an attached
// popup menu (also as a split button), a deactivated look that still clicks, a rounded look,
// and a width that can follow its content.
//
// TqxSpinner, the up-down control with the extra field Delta.

#include "platform/gui/colors.h"
#include "platform/gui/updown.h"

#include <QImage>
#include <QPushButton>

#include <array>
#include <functional>

class QMenu;

namespace quivel::controls {

enum TqxBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll,
  bkWeiter,
  bkZurueck,
  bkEdit,
  bkUebernahme,
  bkDruck,
  bkNeu,
  bkAendern,
  bkLoeschen,
  bkZusatz,
  bkSuche,
  bkStat,
  bkGHelp,
  bkGClose,
  bkGDruck,
  bkGNeu,
  bkGAendern,
  bkGLoeschen,
  bkGSuche,
  bkGEinlesen,
  bkOption,
  bkGOption,
  bkGHistory,
  bkGAuswahlblau,
  bkGZF,
  bkGExport,
  bkExport,
  bkGMoveLR,
  bkGCopyLR,
  bkGKopie,
  bkGAmpelgelb,
  bkGAmpelrot,
  bkGAmpelgruen,
  bkGListe,
  bkGTabelle,
  bkGStatistik,
  bkGMatrix,
  bkGStart,
  bkGDiagramm,
  bkGHTML,
  bkHTML,
  bkGKarte,
  bkGLabel,
};
inline constexpr int kBitBtnKindCount = 53;

// The modal results of the kinds beyond the class library's range.
inline constexpr int mrWeiter = 11;
inline constexpr int mrZurueck = 12;
inline constexpr int mrEdit = 13;
inline constexpr int mrUebernahme = 14;

// What a kind sets on its button.
struct TqxBitBtnKindInfo {
  const char *name;      // "bkOK"
  const char *caption;   // UTF-8; a vertical bar is a line break; nullptr for bkCustom
  const char *glyphName; // bitmap resource, nullptr for bkCustom
  int modalResult;
};
const TqxBitBtnKindInfo &BitBtnKindInfo(TqxBitBtnKind kind);
// The caption of a kind as shown ("&Ja").
QString BitBtnKindCaption(TqxBitBtnKind kind);
// The glyph strip of a kind (two images), loaded once and kept for the program run.
const QImage &BitBtnKindGlyph(TqxBitBtnKind kind);

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TqxBitBtn : public QPushButton {
  Q_OBJECT
  // The form finds its default and cancel buttons through these.
  Q_PROPERTY(bool Default READ Default WRITE setDefault)
  Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
public:
  explicit TqxBitBtn(QWidget *parent = nullptr);
  ~TqxBitBtn() override;

  // ---- properties of the class library's button ----
  bool Default() const { return default_; }
  void setDefault(bool on);
  bool Cancel() const { return cancel_; }
  void setCancel(bool on) { cancel_ = on; }
  int ModalResult() const { return modalResult_; }
  void setModalResult(int result) { modalResult_ = result; }
  QString Caption() const { return text(); }
  void setCaption(const QString &caption);

  // ---- glyph and layout ----
  const QImage &Glyph() const { return glyph_; }
  // Sets the picture strip and marks the glyph as modified.
  void setGlyph(const QImage &glyph);
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4; values above 4 become 4, values below 1 become 1.
  void setNumGlyphs(int count);
  TButtonLayout Layout() const { return layout_; }
  void setLayout(TButtonLayout layout);
  int Margin() const { return margin_; }
  // -1 centres the content; values below -1 are refused (the margin stays).
  void setMargin(int margin);
  int Spacing() const { return spacing_; }
  void setSpacing(int spacing);
  TButtonStyle Style() const { return style_; }
  void setStyle(TButtonStyle style) { style_ = style; }

  // ---- the program's own properties ----
  // The kind; reads bkCustom once Default, Cancel, ModalResult or the glyph no longer
  // match the kind that was set.
  TqxBitBtnKind qxKind();
  void setqxKind(TqxBitBtnKind kind);
  QMenu *qxMenue() const { return menu_; }
  void setqxMenue(QMenu *menu);
  bool qxDeaktiviert() const { return deaktiviert_; }
  void setqxDeaktiviert(bool on);
  bool qxnichtTransparent() const { return nichtTransparent_; }
  void setqxnichtTransparent(bool on);
  bool qxFlatround() const { return flatround_; }
  void setqxFlatround(bool on);
  int qxautoWidth() const { return autoWidth_; }
  // n > 0: the width becomes n plus the content width of the last paint (or, before any
  // paint, n plus the caption's text width).
  void setqxautoWidth(int n);

  // While a window is being built from its stored description: a kind then sets its
  // caption only when the caption is still empty.
  void setLoading(bool on) { loading_ = on; }

  // The click handler; whether one is set changes how a button with a menu behaves.
  std::function<void()> OnClick;

  // The click: help for bkHelp, closing for bkClose, the menu, else OnClick and the modal
  // result (which closes the window unless OnClick set it back to 0).
  void Click();

  // The width of the glyph, spacing and caption at the last paint (0 before any paint).
  int ContentWidth() const { return contentWidth_; }
  // The width the button needs in its present face to show its glyph and every word of its
  // caption whole (bold on the default button), beside the menu arrow and within its frame:
  // a window lays its buttons out by it where a larger desktop font widens the captions.
  int NeededWidth() const;
  bool IsHovered() const { return hover_; }

  // The fill colour of the rounded look.
  static constexpr platform::TColor kFlatroundColor = platform::RGB(255, 223, 170);
  // The colour of the menu arrow while the frame shows.
  static constexpr platform::TColor kArrowBlue = platform::RGB(49, 106, 197);

  // Draws the button as it looks now (the paint handler).
  void Paint(QPainter &painter);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  enum DrawState { dsUp, dsDisabled, dsDown };
  QImage glyphImage(DrawState state, bool deaktiviert) const;
  bool menuOpensOnMouse(int x) const;
  void popupMenu();
  void runOrdinaryClick();

  TqxBitBtnKind kind_ = bkCustom;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
  QImage glyph_;
  bool glyphModified_ = false;
  int numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  TButtonStyle style_ = bsAutoDetect;
  QMenu *menu_ = nullptr;
  bool deaktiviert_ = false;
  bool nichtTransparent_ = false;
  bool flatround_ = false;
  int autoWidth_ = 0;
  bool loading_ = false;
  bool hover_ = false;
  bool menuClick_ = false;
  bool swallowRelease_ = false;
  bool edgeOnceMore_ = false;
  int contentWidth_ = 0;
};

// The up-down control of the grid options with its step Delta.
class TqxSpinner : public platform::TUpDown {
  Q_OBJECT
public:
  explicit TqxSpinner(QWidget *parent = nullptr) : platform::TUpDown(parent) {}
  long double Delta = 0;
};

} // namespace quivel::controls
