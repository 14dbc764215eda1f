/*
 * Builds the program's modal question, notice, warning and error windows from one base layout and
 * wraps each in a function that shows it and waits. The base class creates icon, labels and button
 * panel; each derived window adds its buttons and places them in Panel2Resize. A wrapper creates
 * its window on the stack, lets prepare set the texts and fit the size, and then runs ShowModal.
 * InstallControlsHooks hands the same wrappers to the record store and the browse grid.
 */
#include "controls/messagewindows.h"

#include "controls/glyphs.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_frame.h"

#include <algorithm>
#include <cmath>

namespace quivel::controls {

using namespace quivel::platform;

namespace {

// R(x): to the nearest whole number.
int R(double x) {
  // std::lround rounds halves away from zero, so 2.5 becomes 3.
  return static_cast<int>(std::lround(x));
}

constexpr int kDesignWidth = 446;
constexpr int kDesignHeight = 198;
constexpr int kButtonPanelHeight = 66;
constexpr int kButtonTop = 25;
constexpr int kButtonHeight = 35;

// The button starts at x = 0; its place across the panel comes from the window's Panel2Resize,
// which has to run once the button exists. With top 25 and height 35 it ends at 60, inside the 66
// pixel panel and below the bevel line at 20. The parent owns it.
TqxBitBtn *makeButton(QWidget *parent, int width) {
  auto *button = new TqxBitBtn(parent);
  button->setGeometry(0, kButtonTop, width, kButtonHeight);
  return button;
}

} // namespace

// ---- TMessageWindow --------------------------------------------------------------------

TMessageWindow::TMessageWindow(const QString &caption, const QString &headline,
                               const QImage &icon) {
  setWindowTitle(caption);
  QFont windowFont(QStringLiteral("Arial"));
  windowFont.setPixelSize(12);
  setFont(windowFont);
  // A starting size only: the wrappers replace it through SizeToText once the text is known.
  setClientSize(kDesignWidth, kDesignHeight);

  Panel1 = new TPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setParentColor(true);
  Panel1->setGeometry(0, 0, kDesignWidth, 200);

  Image1 = new TImage(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->move(24, 16);
  Image1->setPicture(icon);

  Label1 = new TLabel(Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont headlineFont(QStringLiteral("Arial"));
  headlineFont.setPixelSize(13);
  headlineFont.setBold(true);
  Label1->setFont(headlineFont);
  Label1->move(128, 16);
  Label1->setCaption(headline);

  Label2 = new TLabel(Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(128, 48);

  // Panel2 is a child of Panel1, so its top is counted from Panel1's upper edge: 200 - 66 = 134 at
  // first.
  Panel2 = new TPanel(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setParentColor(true);
  Panel2->setGeometry(0, Panel1->height() - kButtonPanelHeight, Panel1->width(),
                      kButtonPanelHeight);
  Bevel1 = new TBevel(Panel2);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setGeometry(0, 20, Panel2->width(), 2);

  // Panel2 is aligned to the bottom of Panel1; its resize event places the buttons. A hidden
  // widget gets its resize events only when shown, so SizeToText also calls alignPanels.
  Panel1->OnResize = [this] { alignPanels(); };
}

// Does by hand what a bottom alignment would: puts Panel2 along Panel1's lower edge, stretches the
// bevel to the new width and lets the window place its buttons. The order matters, as bevel and
// buttons both read Panel2's width. Repeated calls with the same size give the same layout, so it
// does no harm that a resize event and SizeToText may both lead here.
void TMessageWindow::alignPanels() {
  const QRect bounds(0, Panel1->height() - kButtonPanelHeight, Panel1->width(), kButtonPanelHeight);
  if (Panel2->geometry() != bounds)
    Panel2->setGeometry(bounds);
  Bevel1->resize(Panel2->width(), Bevel1->height());
  Panel2Resize();
}

// The ratio of the window's font to 9 points, by which SizeToText multiplies its pixel measures.
// Qt reports a point size of -1 for a font set in pixels, as the constructor does, so the size is
// then worked out from the screen's resolution: 12 pixels at 96 dpi are 12 * 72 / 96 = 9 points, a
// scale of 1.
double TMessageWindow::Scale() const {
  const QFont f = font();
  double points = f.pointSizeF();
  if (points <= 0)
    points = f.pixelSize() * 72.0 / logicalDpiY();
  return points / 9.0;
}

// Fits the window to the caption of Label2, which must be set before the call. The text is first
// measured unwrapped; only if the window would then be wider than 600 scaled pixels is it wrapped
// in a label of fixed width. The button panel's height is part of the total, and the panels are
// laid out again at the end.
void TMessageWindow::SizeToText() {
  const double s = Scale();
  Label2->setWordWrap(false);
  Label2->setAutoSize(true);
  // Left edge of the text, its width and a margin of 20. At scale 1 a text 100 wide gives 128 +
  // 100 + 20 = 248, which the lower limit raises to 320.
  int width = Label2->x() + Label2->width() + R(20 * s);
  if (width < 320 * s)
    width = R(320 * s);
  if (width > 600 * s) {
    // Has to be read before the label gets its fixed width below, since the line estimate needs
    // the unwrapped width.
    const int oneLine = Label2->width();
    Label2->setAutoSize(false);
    Label2->setWordWrap(true);
    // Integer division plus one: at scale 1 a text 1000 wide gives 1000 / 580 + 1 = 2 lines, so 30
    // pixels. Each carriage return in the caption adds another 15.
    int height = R(15 * s) * (oneLine / R(580 * s) + 1);
    height += R(15 * s) * static_cast<int>(Label2->Caption().count(QChar('\r')));
    // The estimate counts the text's width in whole lines; wrapped at its words the text may
    // need more of them, and its last lines must not fall below the label.
    height = std::max(height, Label2->wrappedHeight(R(580 * s)));
    Label2->resize(R(580 * s), height);
    // The limit of 600 decides about wrapping but does not cap the window: at scale 1 a wrapped
    // text makes it 128 + 580 + 20 = 728 wide.
    width = Label2->x() + Label2->width() + R(20 * s);
  }
  int height = Label2->y() + Label2->height() + Panel2->height();
  // A short text must not pull the button panel up over the icon, so the taller of the two columns
  // decides the height.
  const int iconHeight = Image1->y() + Image1->height() + Panel2->height();
  if (height < iconHeight)
    height = iconHeight;
  Panel1->resize(width, height);
  setClientSize(width, height);
  alignPanels();
}

// ---- the four windows ------------------------------------------------------------------

Tjaneinfrage::Tjaneinfrage()
    : TMessageWindow(QStringLiteral("Abfrage"), QStringLiteral("Abfrage:"),
                     MessageIconImage(MessageIcon::Question)) {
  qxBitBtn1 = makeButton(Panel2, 81);
  qxBitBtn1->setObjectName(QStringLiteral("qxBitBtn1"));
  qxBitBtn1->setqxKind(bkYes);
  qxBitBtn2 = makeButton(Panel2, 81);
  qxBitBtn2->setObjectName(QStringLiteral("qxBitBtn2"));
  qxBitBtn2->setqxKind(bkNo);
  // Places the buttons for the first time; the base constructor ran before they existed and could
  // not do it.
  Panel2Resize();
}

// Puts the two buttons side by side around the middle with a gap of one pixel. In a panel 446 wide
// the centre is 223, so the 81 wide yes button starts at 142 and the no button at 224.
void Tjaneinfrage::Panel2Resize() {
  if (!qxBitBtn1 || !qxBitBtn2)
    return;
  const int centre = Panel2->width() / 2;
  qxBitBtn1->move(centre - qxBitBtn1->width(), kButtonTop);
  qxBitBtn2->move(centre + 1, kButtonTop);
}

namespace {

// Centres by halves rounded down: a 105 wide button in a 446 wide panel starts at 223 - 52 = 171.
// Without a button it does nothing.
void centreSingleButton(TPanel *panel, TqxBitBtn *button) {
  if (button)
    button->move(panel->width() / 2 - button->width() / 2, kButtonTop);
}

} // namespace

Thinweis::Thinweis()
    : TMessageWindow(QStringLiteral("Hinweis"), QStringLiteral("Hinweis:"),
                     MessageIconImage(MessageIcon::Information)) {
  qxBitBtn1 = makeButton(Panel2, 105);
  qxBitBtn1->setObjectName(QStringLiteral("qxBitBtn1"));
  qxBitBtn1->setCaption(QString::fromUtf8("&Schlie\u00DFen"));
  qxBitBtn1->setGlyph(BitBtnKindGlyph(bkClose));
  qxBitBtn1->setNumGlyphs(2);
  qxBitBtn1->setModalResult(mrOk);
  // The window's only button takes both roles, default and cancel.
  qxBitBtn1->setDefault(true);
  qxBitBtn1->setCancel(true);
  Panel2Resize();
}

void Thinweis::Panel2Resize() {
  centreSingleButton(Panel2, qxBitBtn1);
}

Tachtung::Tachtung()
    : TMessageWindow(QStringLiteral("Achtung"), QStringLiteral("Achtung:"),
                     MessageIconImage(MessageIcon::Warning)) {
  qxBitBtn1 = makeButton(Panel2, 105);
  qxBitBtn1->setObjectName(QStringLiteral("qxBitBtn1"));
  qxBitBtn1->setqxKind(bkWeiter);
  Panel2Resize();
}

void Tachtung::Panel2Resize() {
  centreSingleButton(Panel2, qxBitBtn1);
}

Tfehler::Tfehler()
    : TMessageWindow(QStringLiteral("Fehler"), QStringLiteral("Fehlermeldung:"),
                     MessageIconImage(MessageIcon::Error)) {
  qxBitBtn1 = makeButton(Panel2, 113);
  qxBitBtn1->setObjectName(QStringLiteral("qxBitBtn1"));
  qxBitBtn1->setCaption(QStringLiteral("&Abbrechen"));
  qxBitBtn1->setGlyph(BitBtnKindGlyph(bkCancel));
  qxBitBtn1->setNumGlyphs(2);
  // Ends the window with mrCancel where the notice window gives mrOk; ShowFehler does not look at
  // the result.
  qxBitBtn1->setModalResult(mrCancel);
  qxBitBtn1->setDefault(true);
  qxBitBtn1->setCancel(true);
  Panel2Resize();
}

void Tfehler::Panel2Resize() {
  centreSingleButton(Panel2, qxBitBtn1);
}

// ---- the wrappers ----------------------------------------------------------------------

namespace {

// Sets the texts (empty caption or headline: the designed one) and sizes the window.
void prepare(TMessageWindow &window, const std::string *caption, const std::string *headline,
             const QString &text) {
  if (caption && !caption->empty())
    window.setWindowTitle(toQString(*caption));
  if (headline && !headline->empty())
    window.Label1->setCaption(toQString(*headline));
  // The text goes in before SizeToText, which measures it. A window whose text changes later needs
  // another SizeToText call.
  window.Label2->setCaption(text);
  window.SizeToText();
}

void prepare(TMessageWindow &window, const std::string *caption, const std::string *headline,
             const std::string &text) {
  prepare(window, caption, headline, toQString(text));
}

} // namespace

bool AskJaNein(const std::string &caption, const std::string &headline, const std::string &text,
               bool yesIsDefault) {
  return AskJaNeinUnicode(caption, headline, toQString(text), yesIsDefault);
}

// Shows the question and returns true only when the window ends with mrYes; any other result
// counts as no. The std::string variant converts its text and comes through here too.
bool AskJaNeinUnicode(const std::string &caption, const std::string &headline, const QString &text,
                      bool yesIsDefault) {
  Tjaneinfrage window;
  prepare(window, &caption, &headline, text);
  // Exactly one of the two buttons is the default, and the same one gets the focus, so the
  // keyboard starts on the answer the caller chose.
  window.qxBitBtn1->setDefault(yesIsDefault);
  window.qxBitBtn2->setDefault(!yesIsDefault);
  if (yesIsDefault)
    window.qxBitBtn1->setFocus();
  else
    window.qxBitBtn2->setFocus();
  return window.ShowModal() == mrYes;
}

void ShowHinweis(const std::string &caption, const std::string &headline, const std::string &text) {
  Thinweis window;
  prepare(window, &caption, &headline, text);
  window.ShowModal();
}

void ShowHinweisWeiter(const std::string &caption, const std::string &headline,
                       const std::string &text) {
  Thinweis window;
  // Replaces the button set up by the constructor with the bkWeiter kind, the one the warning
  // window uses; the rest of the notice window stays as it is.
  window.qxBitBtn1->setqxKind(bkWeiter);
  prepare(window, &caption, &headline, text);
  window.ShowModal();
}

void ShowHinweisText(const std::string &headline, const std::string &text) {
  Thinweis window;
  // The null caption leaves the window title from the constructor, "Hinweis", in place.
  prepare(window, nullptr, &headline, text);
  window.ShowModal();
}

void ShowAchtung(const std::string &headline, const std::string &text) {
  ShowAchtungUnicode(headline, toQString(text));
}

void ShowAchtungUnicode(const std::string &headline, const QString &text) {
  Tachtung window;
  prepare(window, nullptr, &headline, text);
  window.ShowModal();
}

void ShowFehler(const std::string &text) {
  Tfehler window;
  prepare(window, nullptr, nullptr, text);
  window.ShowModal();
}

// Assigns the message callbacks of the record store and the browse grid, replacing what they held
// before. The lambdas capture nothing and build a new window on each call, so they stay valid for
// the whole run. Questions asked through either set of hooks have yes as the default answer.
void InstallControlsHooks() {
  auto &hooks = recordstore::ifdHooks();
  hooks.showFehler = [](const std::string &text) { ShowFehler(text); };
  hooks.showHinweis = [](const std::string &text) { ShowHinweis("", "", text); };
  hooks.askJaNein = [](const std::string &text) { return AskJaNein("", "", text, true); };

  // The browse grid asks and reports through the same windows.
  auto &grid = browMessageHooks();
  grid.askJaNein = [](const std::string &caption, const std::string &headline,
                      const std::string &text) { return AskJaNein(caption, headline, text, true); };
  grid.showHinweis = [](const std::string &caption, const std::string &headline,
                        const std::string &text) { ShowHinweis(caption, headline, text); };
  grid.showFehler = [](const std::string &text) { ShowFehler(text); };
}

} // namespace quivel::controls
