/*
 * Implements a push button that paints itself and whose predefined kinds take caption, glyph strip
 * and modal result from one table. Setters store state and ask for a repaint; Paint derives the
 * look from that state and leaves the content width behind for setqxautoWidth. Qt's clicked signal
 * and a press on the menu area both end in Click, which shows help, closes the window, opens the
 * menu or runs OnClick with the modal result. A kind lasts while its default and cancel flags,
 * modal result and glyph stay untouched; otherwise qxKind, which Click asks first, turns it into
 * bkCustom.
 */
#include "controls/qxbuttons.h"

#include "controls/glyphs.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/vclwidgets.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace quivel::controls {

using namespace quivel::platform;

namespace {

// Captions are resource strings of the program (UTF-8 here), one per kind.
constexpr std::array<TqxBitBtnKindInfo, kBitBtnKindCount> kKinds = {{
    {"bkCustom", nullptr, nullptr, 0},
    {"bkOK", "OK", "QXBBOK", 1},
    {"bkCancel", "Abbrechen", "QXBBCANCEL", 2},
    {"bkHelp", "&Hilfe", "QXBBHELP", 0},
    {"bkYes", "&Ja", "QXBBYES", 6},
    {"bkNo", "&Nein", "QXBBNO", 7},
    {"bkClose", "&Schlie\u00DFen", "QXBBCLOSE", 0},
    {"bkAbort", "Abbruch", "QXBBABORT", 3},
    {"bkRetry", "&Wiederholen", "QXBBRETRY", 4},
    {"bkIgnore", "&Ignorieren", "QXBBIGNORE", 5},
    {"bkAll", "&Alles", "QXBBALL", 8},
    {"bkWeiter", "&Weiter", "QXBBWEITER", mrWeiter},
    {"bkZurueck", "&Zur\u00FCck", "QXBBZURUECK", mrZurueck},
    {"bkEdit", "&Eigenschaften", "QXBBEDIT", mrEdit},
    {"bkUebernahme", "&\u00DCbernehmen", "QXBBUEBERNAHME", mrUebernahme},
    {"bkDruck", "&Drucken", "QXBBDRUCK", 0},
    {"bkNeu", "&Neu", "QXBBNEU", 0},
    {"bkAendern", "&\u00C4ndern", "QXBBAENDERN", 0},
    {"bkLoeschen", "&L\u00F6schen", "QXBBLOESCHEN", 0},
    {"bkZusatz", "&Zusatz-|funktionen", "QXBBZUSATZ", 0},
    {"bkSuche", "&erweiterte|Suche", "QXBBSUCHE", 0},
    {"bkStat", "&Statistik", "QXBBSTAT", 0},
    {"bkGHelp", "&Hilfe", "QXBBGHELP", 0},
    {"bkGClose", "&Schlie\u00DFen", "QXBBGCLOSE", 0},
    {"bkGDruck", "&Drucken", "QXBBGDRUCK", 0},
    {"bkGNeu", "&Neu", "QXBBGNEU", 0},
    {"bkGAendern", "&\u00C4ndern", "QXBBGAENDERN", 0},
    {"bkGLoeschen", "&L\u00F6schen", "QXBBGLOESCHEN", 0},
    {"bkGSuche", "&erweiterte Suche", "QXBBGSUCHE", 0},
    {"bkGEinlesen", "&Einlesen", "QXBBGEINLESEN", 0},
    {"bkOption", "&Optionen", "QXBBOPTION", 0},
    {"bkGOption", "&Optionen", "QXBBGOPTION", 0},
    {"bkGHistory", "&History", "QXBBGHISTORY", 0},
    {"bkGAuswahlblau", "&Auswahl", "QXBBGAUSWAHLBLAU", 0},
    {"bkGZF", "&ZF", "QXBBGZF", 0},
    {"bkGExport", "&Export", "QXBBGEXPORT", 0},
    {"bkExport", "&Export", "QXBBEXPORT", 0},
    {"bkGMoveLR", "&Verschieben", "QXBBGMOVELR", 0},
    {"bkGCopyLR", "&Kopieren", "QXBBGCOPYLR", 0},
    {"bkGKopie", "&Kopie", "QXBBGKOPIE", 0},
    {"bkGAmpelgelb", "Warte", "QXBBGAMPELGELB", 0},
    {"bkGAmpelrot", "Stop", "QXBBGAMPELROT", 0},
    {"bkGAmpelgruen", "&QSO auflisten", "QXBBGAMPELGRUEN", 0},
    {"bkGListe", "&Liste", "QXBBGLISTE", 0},
    {"bkGTabelle", "&Tabelle", "QXBBGTABELLE", 0},
    {"bkGStatistik", "&Statistik", "QXBBGSTATISTIK", 0},
    {"bkGMatrix", "&Matrix", "QXBBGMATRIX", 0},
    {"bkGStart", "&Start", "QXBBGSTART", 0},
    {"bkGDiagramm", "&Diagramm", "QXBBGDIAGRAMM", 0},
    {"bkGHTML", "&HTML", "QXBBGHTML", 0},
    {"bkHTML", "&HTML", "QXBBHTML", 0},
    {"bkGKarte", "&Karte", "QXBBGKARTE", 0},
    {"bkGLabel", "&QSL-Label", "QXBBGLABEL", 0},
}};

// setqxKind assigns the flags from these two functions and qxKind compares against them, so a
// change here affects both sides at once.
bool kindIsDefault(TqxBitBtnKind kind) {
  return kind == bkOK || kind == bkYes;
}
bool kindIsCancel(TqxBitBtnKind kind) {
  return kind == bkCancel || kind == bkNo;
}

// The width of the arrow part of a split button, and of the arrow margin without OnClick.
constexpr int kSplitWidth = 17;
constexpr int kMenuArrowWidth = 12;

// One image of a strip with its transparent colour (the lower left pixel) made transparent.
QImage transparentImage(const QImage &strip, int index, int count) {
  // Without this guard a count of 0 would divide by zero below.
  if (strip.isNull() || count < 1)
    return {};
  // Integer division: a strip 32 wide with 2 images gives 16, and index 1 copies columns 16 to 31.
  // A remainder at the right edge is ignored.
  const int w = strip.width() / count;
  // The loop below writes QRgb values straight into the scan lines, which needs the 32-bit ARGB
  // format.
  QImage image = strip.copy(index * w, 0, w, strip.height()).convertToFormat(QImage::Format_ARGB32);
  // The key comes from the whole strip, so the first image's corner decides for the others too.
  // Alpha is forced to opaque here and in the comparison, so that just the colour counts.
  const QRgb key = strip.pixel(0, strip.height() - 1) | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key)
        line[x] = 0;
  }
  return image;
}

// The disabled image from a strip's second image: white becomes the highlight colour and
// grey the shadow colour.
QImage recolouredDisabled(QImage image) {
  // Expects the ARGB32 image that transparentImage delivers, since the scan lines are read as
  // QRgb.
  const QRgb highlight = toQColor(clBtnHighlight).rgb();
  const QRgb shadow = toQColor(clBtnShadow).rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // A fully transparent pixel may still carry white or grey in its colour bits; recolouring it
      // would make it opaque.
      if (qAlpha(line[x]) == 0)
        continue;
      const QRgb c = line[x] & 0xFFFFFFu;
      if (c == 0xFFFFFFu)
        line[x] = highlight;
      else if (c == 0x808080u)
        line[x] = shadow;
    }
  }
  return image;
}

// The disabled image of a single-image strip: the dark parts of the up image embossed in the
// highlight colour (one pixel right and down) and the shadow colour.
QImage embossedDisabled(const QImage &up) {
  QImage result(up.size(), QImage::Format_ARGB32);
  result.fill(Qt::transparent);
  const QRgb highlight = toQColor(clBtnHighlight).rgb();
  const QRgb shadow = toQColor(clBtnShadow).rgb();
  // Ink is anything not transparent and darker than grey level 192: 0x808080 (128) counts,
  // 0xC0C0C0 (192) does not.
  const auto isInk = [&](int x, int y) {
    const QRgb c = up.pixel(x, y);
    return qAlpha(c) != 0 && qGray(c) < 192;
  };
  // Ink in the last column or row casts no highlight, because the shifted pixel would lie outside
  // the image.
  for (int y = 0; y < up.height(); ++y)
    for (int x = 0; x < up.width(); ++x)
      if (isInk(x, y) && x + 1 < up.width() && y + 1 < up.height())
        result.setPixel(x + 1, y + 1, highlight);
  // Drawn after the highlight, so the shadow colour wins where both fall on the same pixel.
  for (int y = 0; y < up.height(); ++y)
    for (int x = 0; x < up.width(); ++x)
      if (isInk(x, y))
        result.setPixel(x, y, shadow);
  return result;
}

// The downward menu arrow: lines of 9, 7, 5, 3 and 1 pixels from (x, y).
void drawMenuArrow(QPainter &painter, int x, int y, const QColor &colour) {
  painter.setPen(colour);
  for (int i = 0; i < 5; ++i)
    painter.drawLine(x + i, y + i, x + 8 - i, y + i);
}

// A '|' in a caption marks a line break: "&erweiterte|Suche" is shown on two lines. The '&' stays
// in for the mnemonic.
QString displayCaption(const QString &caption) {
  QString shown = caption;
  shown.replace(QChar('|'), QChar('\n'));
  return shown;
}

} // namespace

// The enum value is the index into kKinds, so the table must keep the order of the enum. Values
// out of range are clamped to the first or last entry.
const TqxBitBtnKindInfo &BitBtnKindInfo(TqxBitBtnKind kind) {
  return kKinds[std::clamp(static_cast<int>(kind), 0, kBitBtnKindCount - 1)];
}

// The caption keeps its '&' and '|' marks. A kind without one, such as bkCustom, gives an empty
// string.
QString BitBtnKindCaption(TqxBitBtnKind kind) {
  const char *caption = BitBtnKindInfo(kind).caption;
  return caption ? QString::fromUtf8(caption) : QString();
}

// Loads a kind's strip on first request and hands out a reference into a static cache, which stays
// valid while the program runs.
const QImage &BitBtnKindGlyph(TqxBitBtnKind kind) {
  static std::array<QImage, kBitBtnKindCount> glyphs;
  static std::array<bool, kBitBtnKindCount> loaded{};
  const int index = std::clamp(static_cast<int>(kind), 0, kBitBtnKindCount - 1);
  if (!loaded[index]) {
    if (const char *name = kKinds[index].glyphName)
      glyphs[index] = LoadBitmapResource(QString::fromLatin1(name));
    // Set even when there is no name or the load gave nothing, so a kind without a picture is not
    // looked up again on each call.
    loaded[index] = true;
  }
  return glyphs[index];
}

// ---- TqxBitBtn -----------------------------------------------------------------------

TqxBitBtn::TqxBitBtn(QWidget *parent) : QPushButton(parent) {
  // Enter and Escape are the form's business (default and cancel button), not Qt's.
  setAutoDefault(false);
  setAttribute(Qt::WA_Hover, true);
  resize(75, 35);
  // Clicks reported by Qt, by mouse or keyboard, enter here. The menu press in mousePressEvent
  // calls Click directly instead.
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

TqxBitBtn::~TqxBitBtn() = default;

// Keeps the button's own flag and leaves Qt's default state alone. The flag makes the caption
// bold, insets the content by a pixel and takes part in the check in qxKind.
void TqxBitBtn::setDefault(bool on) {
  default_ = on;
  update();
}

void TqxBitBtn::setCaption(const QString &caption) {
  setText(caption);
  update();
}

// Any assignment counts as a modification, even of the same image, so a predefined kind becomes
// bkCustom at the next qxKind.
void TqxBitBtn::setGlyph(const QImage &glyph) {
  glyph_ = glyph;
  glyphModified_ = true;
  update();
}

void TqxBitBtn::setNumGlyphs(int count) {
  numGlyphs_ = std::clamp(count, 1, 4);
  update();
}

void TqxBitBtn::setLayout(TButtonLayout layout) {
  layout_ = layout;
  update();
}

// A margin of -1 lets Paint work out the position; smaller values are ignored and the old margin
// stays.
void TqxBitBtn::setMargin(int margin) {
  if (margin < -1)
    return;
  margin_ = margin;
  update();
}

// A spacing of -1 lets Paint share out the free room between glyph and caption.
void TqxBitBtn::setSpacing(int spacing) {
  spacing_ = spacing;
  update();
}

// Reading the kind can change it: once a property has drifted from the kind, bkCustom is stored
// and stays until setqxKind is called. A bkOK button whose modal result was set to 5 therefore
// reports bkCustom, even if the result is set back to 1 afterwards. The caption is not compared,
// so it may be changed freely.
TqxBitBtnKind TqxBitBtn::qxKind() {
  if (kind_ != bkCustom && (default_ != kindIsDefault(kind_) || cancel_ != kindIsCancel(kind_) ||
                            modalResult_ != BitBtnKindInfo(kind_).modalResult || glyphModified_))
    kind_ = bkCustom;
  return kind_;
}

void TqxBitBtn::setqxKind(TqxBitBtnKind kind) {
  if (kind == kind_)
    return;
  // Switching to bkCustom keeps the present caption, glyph and flags as a starting point.
  if (kind != bkCustom) {
    default_ = kindIsDefault(kind);
    cancel_ = kindIsCancel(kind);
    // While loading_ is set, a caption that is already there wins over the kind's standard one.
    if (!loading_ || text().isEmpty())
      setText(BitBtnKindCaption(kind));
    modalResult_ = BitBtnKindInfo(kind).modalResult;
    glyph_ = BitBtnKindGlyph(kind);
    numGlyphs_ = 2;
    // The glyph was just replaced by the kind's own, so qxKind must not take it for a custom one.
    glyphModified_ = false;
  }
  kind_ = kind;
  update();
}

// With OnClick set, the menu makes this a split button; without OnClick the whole button opens the
// menu. No parent is set here, so the menu's lifetime stays with the caller.
void TqxBitBtn::setqxMenue(QMenu *menu) {
  menu_ = menu;
  update();
}

void TqxBitBtn::setqxDeaktiviert(bool on) {
  deaktiviert_ = on;
  update();
}

void TqxBitBtn::setqxnichtTransparent(bool on) {
  nichtTransparent_ = on;
  update();
}

void TqxBitBtn::setqxFlatround(bool on) {
  flatround_ = on;
  update();
}

// Sets the width once, to n plus the content width that the last Paint measured: n = 20 and a
// content of 60 give 80. Later changes of the caption do not resize the button by themselves. With
// n of 0 or less the number is stored and the width stays.
void TqxBitBtn::setqxautoWidth(int n) {
  autoWidth_ = n;
  if (n > 0) {
    if (contentWidth_ > 1) {
      resize(n + contentWidth_, height());
    } else {
      // Before the first paint: the caption measured in the owning form's font.
      const QFontMetrics metrics(window()->font());
      resize(n + metrics.horizontalAdvance(displayCaption(text())), height());
    }
  }
  update();
}

// Works from the checked kind, so a bkHelp or bkClose button with altered properties acts as an
// ordinary one. Help without a context and bkClose on a button that is its own window also fall
// through to the ordinary click.
void TqxBitBtn::Click() {
  const TqxBitBtnKind kind = qxKind();
  if (kind == bkHelp) {
    // The nearest help context wins: first the button's own, then that of each parent outwards.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
      if (const int context = HelpContext(w)) {
        platform::Dienst(guiHooks().showHelp, "GuiHooks.showHelp", context);
        return;
      }
    }
  } else if (kind == bkClose) {
    if (QWidget *form = window(); form != this) {
      form->close();
      return;
    }
  } else if (menuClick_ || (menu_ && !OnClick)) {
    // Reset before the menu opens, so that a later click on the main part of a split button is not
    // taken for a menu click.
    menuClick_ = false;
    popupMenu();
    return;
  }
  runOrdinaryClick();
}

// The form gets the button's modal result before OnClick runs, so the handler can replace it, or
// set it to 0 to keep the form open. A plain QDialog has no such field and is closed with the
// button's own result afterwards.
void TqxBitBtn::runOrdinaryClick() {
  // OnClick may delete the button, for instance along with its form; the guarded pointer shows
  // this before a member is touched again.
  QPointer<TqxBitBtn> self(this);
  QWidget *top = window();
  auto *form = top != this ? dynamic_cast<Form *>(top) : nullptr;
  if (form)
    form->setModalResult(modalResult_);
  if (OnClick)
    OnClick();
  if (!self)
    return;
  // Read again from the form rather than from modalResult_, because OnClick may have changed it.
  if (form) {
    if (form->ModalResult() != 0)
      form->done(form->ModalResult());
  } else if (modalResult_ != 0) {
    if (auto *dialog = qobject_cast<QDialog *>(top); dialog && top != this)
      dialog->done(modalResult_);
  }
}

void TqxBitBtn::popupMenu() {
  if (menu_)
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

// With OnClick set, just the right edge opens the menu: on a button 100 wide these are x = 88 to
// 99.
bool TqxBitBtn::menuOpensOnMouse(int x) const {
  if (!menu_)
    return false;
  if (!OnClick)
    return true;
  return width() - 13 < x && x < width();
}

// The menu opens on the press, not on the release. The base class runs first and puts the button
// down, so it is raised again before Click.
void TqxBitBtn::mousePressEvent(QMouseEvent *event) {
  menuClick_ = event->button() == Qt::LeftButton &&
               menuOpensOnMouse(static_cast<int>(event->position().x()));
  QPushButton::mousePressEvent(event);
  if (menuClick_) {
    swallowRelease_ = true;
    setDown(false);
    Click();
  }
}

// Drops the release that belongs to a menu press, so that it cannot produce a second click through
// Qt.
void TqxBitBtn::mouseReleaseEvent(QMouseEvent *event) {
  if (swallowRelease_) {
    swallowRelease_ = false;
    setDown(false);
    event->accept();
    return;
  }
  QPushButton::mouseReleaseEvent(event);
}

// Qt reports the second press of a quick pair as a double click; taken as a press, it reaches the
// menu as well.
void TqxBitBtn::mouseDoubleClickEvent(QMouseEvent *event) {
  mousePressEvent(event);
}

void TqxBitBtn::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QPushButton::enterEvent(event);
}

void TqxBitBtn::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QPushButton::leaveEvent(event);
}

void TqxBitBtn::changeEvent(QEvent *event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
    update();
}

void TqxBitBtn::focusInEvent(QFocusEvent *event) {
  QPushButton::focusInEvent(event);
  update();
}

void TqxBitBtn::focusOutEvent(QFocusEvent *event) {
  QPushButton::focusOutEvent(event);
  update();
}

// Measures the widest single word, not the whole caption, since Paint wraps between words. A 16
// pixel glyph, spacing 4, a widest word of 40 and a menu give 16 + 4 + 40 + 17 + 10 = 87.
int TqxBitBtn::NeededWidth() const {
  QFont face = font();
  face.setBold(default_);
  const QFontMetrics metrics(face);
  QString caption = text();
  // "&&" stands for a visible ampersand. It is parked as a control character while the mnemonic
  // marks are removed, then put back as a single '&'.
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  int widest = 0;
  static const QRegularExpression gaps(QStringLiteral("[ \n]"));
  for (const QString &word : caption.split(gaps, Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  const int glyph = glyph_.isNull() ? 0 : glyph_.width() / std::clamp(numGlyphs_, 1, 4);
  // A spacing of -1 counts as 0 here, and no gap is needed when glyph or caption is missing.
  const int beside = glyph > 0 && widest > 0 ? std::max(spacing_, 0) : 0;
  return glyph + beside + widest + (menu_ != nullptr ? kSplitWidth : 0) + 10;
}

void TqxBitBtn::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  Paint(painter);
}

QImage TqxBitBtn::glyphImage(DrawState state, bool deaktiviert) const {
  if (glyph_.isNull())
    return {};
  // Limits the count to the strip's width in pixels, so each image is at least one pixel wide.
  const int used = std::clamp(numGlyphs_, 1, std::max(1, glyph_.width()));
  if (isEnabled() && (state == dsDown || hover_)) {
    // Pressed or hovered (which wins over qxDeaktiviert): the down image, or the up image
    // when the strip has none.
    return transparentImage(glyph_, used >= 3 ? 2 : 0, used);
  }
  // The second image of a strip is the disabled one; a strip with a single image gets an embossed
  // version instead.
  if (state == dsDisabled || deaktiviert) {
    if (used >= 2)
      return recolouredDisabled(transparentImage(glyph_, 1, used));
    return embossedDisabled(transparentImage(glyph_, 0, used));
  }
  return transparentImage(glyph_, 0, used);
}

void TqxBitBtn::Paint(QPainter &painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Forgets the hover state, so that the button does not show a hover frame when it is enabled
  // again before the mouse has entered anew.
  if (!isEnabled())
    hover_ = false;
  const bool pressed = isDown();
  // Really disabled comes first, then pressed; a button that is merely deaktiviert_ still works
  // and so still shows the pressed state.
  DrawState state = dsUp;
  if (!isEnabled())
    state = dsDisabled;
  else if (pressed)
    state = dsDown;
  else if (deaktiviert_)
    state = dsDisabled;

  const int w = width();
  const int h = height();
  const QRect client(0, 0, w, h);

  // Background: the parent's colour, or the button face when opaque.
  const TColor background =
      (!nichtTransparent_ && parentWidget()) ? colorOf(parentWidget()) : clBtnFace;
  painter.fillRect(client, toQColor(background));

  // Edges and the menu arrow.
  const bool split = menu_ && OnClick;
  const QRect mainPart(0, 0, w - kSplitWidth, h);
  const QRect arrowPart(w - kSplitWidth, 0, kSplitWidth, h);
  const auto drawArrow = [&](const QColor &colour) {
    if (split)
      drawMenuArrow(painter, w - 12, arrowPart.top() + h / 2 - 2, colour);
    else
      drawMenuArrow(painter, w - 14, 6, colour);
  };
  const auto drawFrame = [&](int edge) {
    if (!menu_) {
      DrawEdge(painter, client, edge);
    } else if (split) {
      DrawEdge(painter, mainPart, edge);
      DrawEdge(painter, arrowPart, edge);
      drawArrow(toQColor(kArrowBlue));
    } else {
      DrawEdge(painter, client, edge);
      drawArrow(toQColor(kArrowBlue));
    }
  };
  // A pressed paint sets edgeOnceMore_, so the first paint after the release draws the raised
  // frame once more even when the mouse has left; the paint after that has no frame.
  if (!pressed && (hover_ || edgeOnceMore_)) {
    edgeOnceMore_ = false;
    drawFrame(BDR_RAISEDINNER);
  } else if (pressed) {
    drawFrame(BDR_SUNKENOUTER);
    edgeOnceMore_ = true;
  } else if (menu_) {
    drawArrow(Qt::black);
  }

  // The rounded look.
  QColor textColour = toQColor(clBtnText);
  if (flatround_) {
    painter.setBrush(toQColor(kFlatroundColor));
    painter.setPen(isEnabled() ? QColor(Qt::black) : toQColor(clSilver));
    if (!isEnabled())
      textColour = toQColor(clSilver);
    // GDI's RoundRect (1, 1)-(W - 1, H - 1): the outline covers pixels 1 .. W - 2.
    painter.drawRoundedRect(QRect(1, 1, w - 3, h - 3), 5, 5);
  }

  // The content area.
  const bool focusedFlag = default_ || hasFocus();
  QRect content = client;
  if (focusedFlag)
    content.adjust(1, 1, -1, -1);
  // Keeps glyph and caption clear of the arrow. A split button 100 wide with the focus has its
  // content from x = 1 to 98 - 17 = 81.
  if (menu_)
    content.setRight(content.right() - (OnClick ? kSplitWidth : kMenuArrowWidth));
  const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);

  QFont captionFont = font();
  if (default_)
    captionFont.setBold(true);
  painter.setFont(captionFont);
  const QFontMetrics metrics(captionFont);
  const QString caption = displayCaption(text());
  const int textFlags =
      Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

  // The class library's glyph and caption layout.
  TButtonLayout layout = layout_;
  if (layoutDirection() == Qt::RightToLeft) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const QImage image = glyphImage(state, deaktiviert_);
  const QSize glyphSize = image.isNull() ? QSize(0, 0) : image.size();
  QSize textSize(0, 0);
  // The rectangle has no height because just its width limits the text; the measured box grows
  // with each wrapped line.
  if (!caption.isEmpty())
    textSize = metrics.boundingRect(QRect(0, 0, content.width(), 0), textFlags, caption).size();
  const QSize clientSize = content.size();
  QPoint glyphPos;
  QPoint textPos;
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  // Centres glyph and caption across the layout direction, rounding up: a 16 pixel glyph in 35
  // pixels of height starts at (35 - 16 + 1) / 2 = 10. The position along the layout direction
  // follows in the switch.
  if (horizontal) {
    glyphPos.setY((clientSize.height() - glyphSize.height() + 1) / 2);
    textPos.setY((clientSize.height() - textSize.height() + 1) / 2);
  } else {
    glyphPos.setX((clientSize.width() - glyphSize.width() + 1) / 2);
    textPos.setX((clientSize.width() - textSize.width() + 1) / 2);
  }
  int spacing = spacing_;
  int margin = margin_;
  // Must come before the margin is worked out: a glyph or caption standing alone is then centred
  // without a gap.
  if (textSize.width() == 0 || glyphSize.width() == 0)
    spacing = 0;
  // Take a width of 75, a glyph of 16 and a caption of 29. With margin and spacing both -1 the
  // free 30 pixels are split in three, giving 10 each. With spacing 4 the block of 49 is centred
  // at (75 - 49 + 1) / 2 = 13. Content larger than the button gives a negative margin and sticks
  // out.
  if (margin == -1) {
    if (spacing == -1) {
      const int total = horizontal ? glyphSize.width() + textSize.width()
                                   : glyphSize.height() + textSize.height();
      margin = ((horizontal ? clientSize.width() : clientSize.height()) - total) / 3;
      spacing = margin;
    } else {
      const int total = horizontal ? glyphSize.width() + spacing + textSize.width()
                                   : glyphSize.height() + spacing + textSize.height();
      margin = ((horizontal ? clientSize.width() : clientSize.height()) - total + 1) / 2;
    }
  } else if (spacing == -1) {
    const int total = horizontal ? clientSize.width() - (margin + glyphSize.width())
                                 : clientSize.height() - (margin + glyphSize.height());
    spacing = (total - (horizontal ? textSize.width() : textSize.height())) / 2;
  }
  // The margin is measured from the glyph's side. With margin 13 and spacing 4, blGlyphRight puts
  // the glyph at 75 - 13 - 16 = 46 and the caption at 46 - 4 - 29 = 13.
  switch (layout) {
  case blGlyphLeft:
    glyphPos.setX(margin);
    textPos.setX(glyphPos.x() + glyphSize.width() + spacing);
    break;
  case blGlyphRight:
    glyphPos.setX(clientSize.width() - margin - glyphSize.width());
    textPos.setX(glyphPos.x() - spacing - textSize.width());
    break;
  case blGlyphTop:
    glyphPos.setY(margin);
    textPos.setY(glyphPos.y() + glyphSize.height() + spacing);
    break;
  case blGlyphBottom:
    glyphPos.setY(clientSize.height() - margin - glyphSize.height());
    textPos.setY(glyphPos.y() - spacing - textSize.height());
    break;
  }
  // Up to here positions are relative to the content area; now its corner and the one pixel shift
  // of a pressed button are added.
  glyphPos += content.topLeft() + offset;
  textPos += content.topLeft() + offset;

  if (!image.isNull())
    painter.drawImage(glyphPos, image);
  if (!caption.isEmpty()) {
    painter.setPen(textColour);
    painter.drawText(QRect(textPos, textSize), textFlags, caption);
  }
  // Stored for setqxautoWidth. Side by side the widths add up, 16 + 4 + 29 = 49; one above the
  // other, the wider part counts.
  contentWidth_ = horizontal ? glyphSize.width() + spacing + textSize.width()
                             : std::max(glyphSize.width(), textSize.width());

  // The focus rectangle.
  if (focusedFlag && hasFocus()) {
    // drawRect's outline reaches one pixel beyond the rectangle's right and bottom, so -5 there
    // leaves the same 4 free pixels as at the left and top.
    QRect focus = client.adjusted(4, 4, -5, -5);
    if (split)
      focus.setRight(focus.right() - kSplitWidth);
    QPen dotted(toQColor(clBtnText));
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    // The rounded look may have left its brush set, which would fill this rectangle over glyph and
    // caption.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(focus);
  }
  painter.restore();
}

} // namespace quivel::controls
