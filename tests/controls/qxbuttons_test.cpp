// The bitmap button: its kinds, properties, clicks with a menu, and its painting.
#include "controls/glyphs.h"
#include "controls/qxbuttons.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/vclwidgets.h"
#include "support/controls_env.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

// One row of expected button state after setqxKind(). The caption is compared raw, so its & and |
// characters must match as stored, before any painting interprets them.
struct KindCase {
  TqxBitBtnKind kind;
  const char *caption; // UTF-8
  bool isDefault;
  bool isCancel;
  // 0 means that a click hands the form no modal result, as with bkHelp and bkClose. bkYes carries
  // 6, which ShowModal() returns as mrYes in the click test below.
  int modalResult;
};

// Every kind with what it must set on the button.
const KindCase kKindCases[] = {
    {bkOK, "OK", true, false, 1},
    {bkCancel, "Abbrechen", false, true, 2},
    {bkHelp, "&Hilfe", false, false, 0},
    {bkYes, "&Ja", true, false, 6},
    {bkNo, "&Nein", false, true, 7},
    {bkClose, "&Schlie\u00DFen", false, false, 0},
    {bkAbort, "Abbruch", false, false, 3},
    {bkRetry, "&Wiederholen", false, false, 4},
    {bkIgnore, "&Ignorieren", false, false, 5},
    {bkAll, "&Alles", false, false, 8},
    {bkWeiter, "&Weiter", false, false, 11},
    {bkZurueck, "&Zur\u00FCck", false, false, 12},
    {bkEdit, "&Eigenschaften", false, false, 13},
    {bkUebernahme, "&\u00DCbernehmen", false, false, 14},
    {bkDruck, "&Drucken", false, false, 0},
    {bkNeu, "&Neu", false, false, 0},
    {bkAendern, "&\u00C4ndern", false, false, 0},
    {bkLoeschen, "&L\u00F6schen", false, false, 0},
    {bkZusatz, "&Zusatz-|funktionen", false, false, 0},
    {bkSuche, "&erweiterte|Suche", false, false, 0},
    {bkStat, "&Statistik", false, false, 0},
    {bkGHelp, "&Hilfe", false, false, 0},
    {bkGClose, "&Schlie\u00DFen", false, false, 0},
    {bkGDruck, "&Drucken", false, false, 0},
    {bkGNeu, "&Neu", false, false, 0},
    {bkGAendern, "&\u00C4ndern", false, false, 0},
    {bkGLoeschen, "&L\u00F6schen", false, false, 0},
    {bkGSuche, "&erweiterte Suche", false, false, 0},
    {bkGEinlesen, "&Einlesen", false, false, 0},
    {bkOption, "&Optionen", false, false, 0},
    {bkGOption, "&Optionen", false, false, 0},
    {bkGHistory, "&History", false, false, 0},
    {bkGAuswahlblau, "&Auswahl", false, false, 0},
    {bkGZF, "&ZF", false, false, 0},
    {bkGExport, "&Export", false, false, 0},
    {bkExport, "&Export", false, false, 0},
    {bkGMoveLR, "&Verschieben", false, false, 0},
    {bkGCopyLR, "&Kopieren", false, false, 0},
    {bkGKopie, "&Kopie", false, false, 0},
    {bkGAmpelgelb, "Warte", false, false, 0},
    {bkGAmpelrot, "Stop", false, false, 0},
    {bkGAmpelgruen, "&QSO auflisten", false, false, 0},
    {bkGListe, "&Liste", false, false, 0},
    {bkGTabelle, "&Tabelle", false, false, 0},
    {bkGStatistik, "&Statistik", false, false, 0},
    {bkGMatrix, "&Matrix", false, false, 0},
    {bkGStart, "&Start", false, false, 0},
    {bkGDiagramm, "&Diagramm", false, false, 0},
    {bkGHTML, "&HTML", false, false, 0},
    {bkHTML, "&HTML", false, false, 0},
    {bkGKarte, "&Karte", false, false, 0},
    {bkGLabel, "&QSL-Label", false, false, 0},
};
// One kind, bkCustom, has no row because it stands for a button whose settings match no preset.
// Adding a kind without a row stops the build here, but a repeated row in place of a missing one
// would still pass.
static_assert(std::size(kKindCases) == kBitBtnKindCount - 1);

TEST(BitBtnKinds, EachKindSetsCaptionRolesModalResultAndATwoImageGlyph) {
  for (const KindCase &c : kKindCases) {
    TqxBitBtn button;
    // A new button for each row keeps a role or caption of the previous kind from hiding a setting
    // that the current kind fails to make.
    button.setqxKind(c.kind);
    const QString name = QString::fromLatin1(BitBtnKindInfo(c.kind).name);
    EXPECT_EQ(button.Caption(), QString::fromUtf8(c.caption)) << name.toStdString();
    EXPECT_EQ(button.Default(), c.isDefault) << name.toStdString();
    EXPECT_EQ(button.Cancel(), c.isCancel) << name.toStdString();
    EXPECT_EQ(button.ModalResult(), c.modalResult) << name.toStdString();
    EXPECT_EQ(button.NumGlyphs(), 2);
    // Reading the kind back compares the button's present settings with the preset, so this also
    // shows that the settings just made agree with each other.
    EXPECT_EQ(button.qxKind(), c.kind) << name.toStdString();
    // Two square images side by side: 32 pixels for the bkG kinds, 24 for the others.
    const int size = name.startsWith("bkG") ? 32 : 24;
    // For example, a bkG kind must give 64 x 32 pixels and the others 48 x 24, since both images
    // sit in one bitmap.
    EXPECT_EQ(button.Glyph().size(), QSize(2 * size, size)) << name.toStdString();
    // The bottom left pixel of the first image must be background: (0, 31) for a bkG kind, (0, 23)
    // for the others.
    EXPECT_EQ(button.Glyph().pixel(0, size - 1), kGlyphBackground);
  }
  // Every kind has a glyph of its own resource name.
  EXPECT_EQ(QString(BitBtnKindInfo(bkGAmpelrot).glyphName), "QXBBGAMPELROT");
  // An unknown resource name yields a null image, so callers can test for a missing glyph with
  // isNull().
  EXPECT_TRUE(LoadBitmapResource("QXBBNOSUCHGLYPH").isNull());
}

TEST(BitBtnKinds, KindReadsCustomOnceItsSettingsNoLongerMatch) {
  // bkYes means default, not cancel, modal result 6 and its own glyph. Each change departs from
  // exactly one of these, which proves that a single mismatch is enough to lose the kind.
  const auto changes = std::vector<std::function<void(TqxBitBtn &)>>{
      [](TqxBitBtn &b) { b.setModalResult(mrOk); },
      [](TqxBitBtn &b) { b.setDefault(false); },
      [](TqxBitBtn &b) { b.setCancel(true); },
      [](TqxBitBtn &b) { b.setGlyph(BitBtnKindGlyph(bkNo)); },
  };
  for (const auto &change : changes) {
    TqxBitBtn button;
    button.setqxKind(bkYes);
    // Stops here if the kind was never taken, as bkCustom below would otherwise prove nothing
    // about the change.
    ASSERT_EQ(button.qxKind(), bkYes);
    change(button);
    EXPECT_EQ(button.qxKind(), bkCustom);
  }
  // A caption change alone keeps the kind.
  TqxBitBtn button;
  button.setqxKind(bkYes);
  button.setCaption("Jawohl");
  EXPECT_EQ(button.qxKind(), bkYes);
}

TEST(BitBtnKinds, WhileLoadingAStoredCaptionIsKept) {
  TqxBitBtn stored;
  // The loading state has to be set before the kind, because it decides whether setqxKind() may
  // replace a caption that is already there.
  stored.setLoading(true);
  stored.setCaption("Fertig");
  stored.setqxKind(bkOK);
  EXPECT_EQ(stored.Caption(), "Fertig");
  // Loading protects the caption alone; the roles of the kind are still applied.
  EXPECT_TRUE(stored.Default());

  TqxBitBtn empty;
  empty.setLoading(true);
  // With no stored caption there is nothing to protect, so the kind fills in its own text even
  // while loading.
  empty.setqxKind(bkOK);
  EXPECT_EQ(empty.Caption(), "OK");
}

TEST(BitBtnProperties, DefaultsAndRefusedValues) {
  TqxBitBtn button;
  EXPECT_EQ(button.height(), 35);
  EXPECT_EQ(button.Spacing(), 4);
  EXPECT_EQ(button.Margin(), -1);
  EXPECT_EQ(button.Layout(), blGlyphLeft);
  EXPECT_EQ(button.qxKind(), bkCustom);

  // The count is clamped to 1 to 4 rather than refused: 7 becomes 4 and 0 becomes 1.
  button.setNumGlyphs(7);
  EXPECT_EQ(button.NumGlyphs(), 4);
  button.setNumGlyphs(0);
  EXPECT_EQ(button.NumGlyphs(), 1);

  // Starting from 3 tells a refused value from a reset: -2 must leave 3 in place and not fall back
  // to the default -1, which remains a valid setting.
  button.setMargin(3);
  button.setMargin(-2);
  EXPECT_EQ(button.Margin(), 3);
  button.setMargin(-1);
  EXPECT_EQ(button.Margin(), -1);
}

// Each call paints the button once, synchronously and without a visible window. Some tests depend
// on the number of paints, so calls can't be merged or added freely.
QImage render(TqxBitBtn &button) {
  return button.grab().toImage();
}

// Delivers the enter event directly, so no real pointer is needed. The button stays hovered until
// a test sends it a Leave event.
void hover(TqxBitBtn &button) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
}

TEST(BitBtnProperties, AutoWidthAddsToTheContentWidthOfTheLastPaint) {
  Form form;
  auto *button = new TqxBitBtn(&form);
  button->setqxKind(bkOK);
  button->resize(200, 35);
  // Needed for its side effect: the paint measures the content, and ContentWidth() is read from
  // that. The image itself is not used.
  render(*button);
  const int content = button->ContentWidth();
  // The 24-pixel glyph, the spacing of 4 and the caption.
  EXPECT_GT(content, 24 + 4);
  // The width changes at once, without another paint. With a content width of 50, for instance,
  // the button would become 70 wide.
  button->setqxautoWidth(20);
  EXPECT_EQ(button->width(), content + 20);
  EXPECT_EQ(button->qxautoWidth(), 20);

  // Before the first paint the caption's text width in the form's font counts.
  auto *fresh = new TqxBitBtn(&form);
  fresh->setCaption("Breite");
  fresh->setqxautoWidth(10);
  EXPECT_EQ(fresh->width(), 10 + QFontMetrics(form.font()).horizontalAdvance("Breite"));
}

// Sends a full left click at widget coordinates. The release reports NoButton as held because Qt
// leaves the released button out of that state. Both events are handled before the function
// returns, so callers can check the outcome immediately.
void mouseClick(QWidget &widget, int x, int y) {
  const QPointF at(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &release);
}

TEST(BitBtnClicks, ASplitButtonOpensItsMenuOnlyFromTheRightmostTwelvePixels) {
  struct Case {
    int x;
    bool withOnClick;
    bool menuOpens;
  };
  const Case cases[] = {
      {10, true, false}, {87, true, false}, // x = Width - 13 is still the button
      {88, true, true},  {99, true, true},  // Width - 13 < x < Width
      {10, false, true}, {99, false, true}, // without OnClick every click opens the menu
  };
  // Everything is rebuilt for each case, so an open menu or a pressed state can't carry over to
  // the next position.
  for (const Case &c : cases) {
    QWidget parent;
    QMenu menu;
    menu.addAction("Eintrag");
    auto *button = new TqxBitBtn(&parent);
    button->resize(100, 35);
    button->setqxMenue(&menu);
    int clicks = 0;
    if (c.withOnClick)
      button->OnClick = [&] { ++clicks; };
    mouseClick(*button, c.x, 10);
    // The menu is checked after the click has returned, so the button must open it without waiting
    // for a choice; a blocking menu would hang the test here.
    EXPECT_EQ(menu.isVisible(), c.menuOpens) << c.x << " " << c.withOnClick;
    // Menu and handler exclude each other: x = 99 with OnClick opens the menu and counts 0 clicks,
    // while x = 10 counts 1 and opens nothing.
    EXPECT_EQ(clicks, c.withOnClick && !c.menuOpens ? 1 : 0) << c.x;
    // The button must come up again on both paths, including the one where the menu has opened.
    EXPECT_FALSE(button->isDown());
    menu.hide();
  }
}

TEST(BitBtnClicks, ADeactivatedButtonStillClicksAndClosesItsFormWithTheModalResult) {
  Form form;
  auto *button = new TqxBitBtn(&form);
  button->setqxKind(bkYes);
  button->setqxDeaktiviert(true);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  // The hook takes the place of the modal loop: it shows the dialog, clicks and returns, so the
  // test never waits for a user. ShowModal() gives back what the hook returns.
  ScopedModalHook hook([&](QDialog &d) {
    d.show();
    mouseClick(*button, 10, 10);
    return d.result();
  });
  EXPECT_EQ(form.ShowModal(), mrYes);
  EXPECT_EQ(clicks, 1);

  // A handler that sets the form's modal result back to 0 keeps the window open.
  button->OnClick = [&] { form.setModalResult(0); };
  ScopedModalHook keep([&](QDialog &d) {
    d.show();
    mouseClick(*button, 10, 10);
    // -1 marks a window that is still open, so it can't be confused with the 6 that the button
    // would have delivered.
    return d.isVisible() ? -1 : d.result();
  });
  EXPECT_EQ(form.ShowModal(), -1);
}

TEST(BitBtnClicks, HelpAndCloseKinds) {
  // Takes the help hook back at the end.
  quivel::test::ControlsEnv env;
  std::vector<int> shown;
  guiHooks().showHelp = [&](int context) { shown.push_back(context); };
  QWidget top;
  // The context sits two levels above the button, on neither the button nor its direct parent, so
  // the lookup has to climb the whole parent chain.
  setHelpContext(&top, 77);
  auto *middle = new QWidget(&top);
  auto *help = new TqxBitBtn(middle);
  help->setqxKind(bkHelp);
  int ordinary = 0;
  help->OnClick = [&] { ++ordinary; };
  help->click();
  EXPECT_EQ(shown, std::vector<int>{77});
  // When help is shown, the ordinary handler is skipped.
  EXPECT_EQ(ordinary, 0);
  setHelpContext(&top, 0);
  help->click(); // no help context anywhere: the ordinary click
  EXPECT_EQ(ordinary, 1);

  QWidget window;
  auto *close = new TqxBitBtn(&window);
  // bkClose has modal result 0 and the window is a plain QWidget, so the closing must come from
  // the kind itself and not from a form's modal result.
  close->setqxKind(bkClose);
  window.show();
  close->click();
  EXPECT_FALSE(window.isVisible());
}

// Building the colour from the pixel value drops alpha, so it compares equal to opaque colours.
// The coordinates are image pixels and match widget coordinates at a device pixel ratio of 1.
QColor at(const QImage &image, int x, int y) {
  return QColor(image.pixel(x, y));
}

// The margin of 40 rejects faint tints: (0, 128, 0) passes, (100, 130, 100) does not.
bool isGreenish(const QColor &c) {
  return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}
// Allows small differences between neighbouring channels, so (100, 111, 122) still counts as grey.
// White and black count as well.
bool isGrey(const QColor &c) {
  return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
}

// The most saturated pixel of the glyph area: the motif's colour, wherever its lines fall.
QColor glyphInk(const QImage &image, const QRect &area) {
  QColor best(Qt::white);
  // Starting below 0 lets the first pixel replace the white even if its saturation is 0. A wholly
  // grey area therefore returns one of its own pixels.
  int bestSaturation = -1;
  // QRect's bottom() and right() are the last pixels inside, hence <=. An area of (38, 5, 24, 24)
  // covers x 38 to 61 and y 5 to 28.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = at(image, x, y);
      if (c.hsvSaturation() > bestSaturation) {
        best = c;
        bestSaturation = c.hsvSaturation();
      }
    }
  return best;
}

TEST(BitBtnPainting, FrameOnlyWhileHoveredOrPressedInTheParentsColour) {
  Form form;
  // A strong green that differs from the frame and face colours, so a corner in this colour can
  // only be the parent's.
  form.setColor(RGB(10, 200, 10));
  auto *button = new TqxBitBtn(&form);
  button->resize(80, 35);
  button->setCaption("X");
  QImage idle = render(*button);
  EXPECT_EQ(at(idle, 0, 0), QColor(10, 200, 10));
  EXPECT_EQ(at(idle, 79, 34), QColor(10, 200, 10));

  hover(*button);
  ASSERT_TRUE(button->IsHovered());
  QImage hovered = render(*button);
  // Light at the top left and dark at the bottom right makes the raised edge; pressing turns the
  // top left dark.
  EXPECT_EQ(at(hovered, 0, 0), toQColor(clBtnHighlight));
  EXPECT_EQ(at(hovered, 79, 34), toQColor(clBtnShadow));

  button->setDown(true);
  QImage pressed = render(*button);
  EXPECT_EQ(at(pressed, 0, 0), toQColor(clBtnShadow));
  button->setDown(false);
  // The first paint after the release draws the raised edge once more.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  // The two renders must stay separate: the first uses up the extra raised edge, and the second
  // shows the parent's colour again.
  EXPECT_EQ(at(render(*button), 0, 0), toQColor(clBtnHighlight));
  EXPECT_EQ(at(render(*button), 0, 0), QColor(10, 200, 10));

  button->setqxnichtTransparent(true);
  // (40, 2) lies inside the frame and above the caption, so it shows the background fill.
  EXPECT_EQ(at(render(*button), 40, 2), toQColor(clBtnFace));
}

TEST(BitBtnPainting, RoundedLookMenuArrowAndDeactivatedGlyph) {
  Form form;
  form.setColor(clWhite);
  auto *button = new TqxBitBtn(&form);
  button->resize(100, 35);
  button->setqxFlatround(true);
  QImage rounded = render(*button);
  EXPECT_EQ(at(rounded, 50, 4), QColor(255, 223, 170));
  EXPECT_EQ(at(rounded, 50, 1), QColor(Qt::black)); // the outline
  EXPECT_EQ(at(rounded, 1, 1), QColor(Qt::white));  // outside the rounded corner
  button->setqxFlatround(false);

  // The menu arrow at the top right, black while the frame is not shown: lines of 9, 7,
  // 5, 3 and 1 pixels from x = Width - 14 at y = 6.
  QMenu menu;
  // There is no OnClick yet, so the arrow takes the top right position instead of the split one.
  button->setqxMenue(&menu);
  QImage arrow = render(*button);
  for (int x = 86; x <= 94; ++x)
    EXPECT_EQ(at(arrow, x, 6), QColor(Qt::black)) << x;
  EXPECT_EQ(at(arrow, 85, 6), QColor(Qt::white));
  // Each line is indented one pixel more than the one above, so the fifth, at y = 10, is the
  // single pixel x = 86 + 4 = 90.
  EXPECT_EQ(at(arrow, 90, 10), QColor(Qt::black));
  EXPECT_EQ(at(arrow, 89, 10), QColor(Qt::white));
  // Split position (with OnClick), blue while hovered: centred vertically.
  button->OnClick = [] {};
  hover(*button);
  QImage split = render(*button);
  // Integer division gives 17 - 2 = 15 for the top line, which runs from x = 88 to 96. Five lines
  // from 15 to 19 centre on 17.
  EXPECT_EQ(at(split, 88, 35 / 2 - 2), toQColor(TqxBitBtn::kArrowBlue));
  EXPECT_EQ(at(split, 96, 35 / 2 - 2), toQColor(TqxBitBtn::kArrowBlue));
  button->setqxMenue(nullptr);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);

  // The glyph: green check normally, grey when deactivated, green again while hovered.
  button->setqxKind(bkOK);
  // Without a caption the glyph is centred by itself: (100 - 24) / 2 = 38 and (35 - 24) / 2 = 5,
  // the corner of the area below.
  button->setCaption(QString());
  render(*button); // the edge-once-more paint
  const QRect glyphArea(38, 5, 24, 24);
  EXPECT_TRUE(isGreenish(glyphInk(render(*button), glyphArea)));
  button->setqxDeaktiviert(true);
  // If even the most saturated pixel is grey, no colour of the motif is left in the area.
  EXPECT_TRUE(isGrey(glyphInk(render(*button), glyphArea)));
  hover(*button);
  EXPECT_TRUE(isGreenish(glyphInk(render(*button), glyphArea)));
}

TEST(BitBtnPainting, CaptionBarsBreakLinesAndTheDefaultButtonIsBold) {
  Form form;
  auto *oneLine = new TqxBitBtn(&form);
  oneLine->setCaption("erweiterte Suche");
  auto *twoLines = new TqxBitBtn(&form);
  // This caption holds the same words with a bar between them. The kind also brings a glyph that
  // the other button lacks, so the break has to save more than the glyph and its spacing add.
  twoLines->setqxKind(bkSuche);
  for (TqxBitBtn *b : {oneLine, twoLines}) {
    b->resize(300, 50);
    // ContentWidth() needs a paint first. The width of 300 leaves both captions ample room.
    render(*b);
  }
  // Two lines are narrower than one.
  EXPECT_LT(twoLines->ContentWidth(), oneLine->ContentWidth());

  auto *plain = new TqxBitBtn(&form);
  auto *bold = new TqxBitBtn(&form);
  for (TqxBitBtn *b : {plain, bold}) {
    b->setCaption("Wwwwwwwww");
    b->resize(300, 35);
  }
  // The default role is the sole difference between the two buttons, so any extra width comes from
  // the bold font.
  bold->setDefault(true);
  render(*plain);
  render(*bold);
  EXPECT_GT(bold->ContentWidth(), plain->ContentWidth());
}

// Every kind, plain, hovered and deactivated, and the split button, into one picture under
// the build folder for a person to look at.
TEST(BitBtnPainting, RendersEveryKindIntoAPicture) {
  constexpr int kCellW = 150;
  constexpr int kCellH = 48;
  // Kinds fill rows 0 to kBitBtnKindCount - 2, the split and rounded buttons share the next row,
  // and one row stays free at the bottom.
  QImage sheet(kCellW * 3 + 20, kCellH * (kBitBtnKindCount + 1), QImage::Format_RGB32);
  // The same colour as the forms, so buttons without a background of their own blend into the
  // sheet.
  sheet.fill(QColor(192, 210, 247));
  for (int k = 1; k < kBitBtnKindCount; ++k) {
    for (int column = 0; column < 3; ++column) {
      Form form;
      form.setColor(RGB(192, 210, 247));
      QFont font("Arial");
      font.setPixelSize(12);
      form.setFont(font);
      auto *button = new TqxBitBtn(&form);
      button->setqxKind(static_cast<TqxBitBtnKind>(k));
      button->resize(140, 42);
      if (column == 1)
        hover(*button);
      if (column == 2)
        button->setqxDeaktiviert(true);
      // The painter ends with each pass, so a single painter is active on the sheet at a time, as
      // Qt requires.
      QPainter painter(&sheet);
      // Kind k goes to row k - 1: kind 1 is drawn at y = 3, kind 2 at y = 51.
      painter.drawImage(column * kCellW + 5, (k - 1) * kCellH + 3, render(*button));
    }
  }
  Form form;
  form.setColor(RGB(192, 210, 247));
  QMenu menu;
  auto *split = new TqxBitBtn(&form);
  split->setqxKind(bkGDruck);
  split->setqxMenue(&menu);
  split->OnClick = [] {};
  split->resize(160, 42);
  hover(*split);
  auto *round = new TqxBitBtn(&form);
  round->setqxKind(bkNeu);
  round->setqxFlatround(true);
  round->resize(140, 42);
  {
    // The enclosing braces end this painter before the sheet is saved.
    QPainter painter(&sheet);
    painter.drawImage(5, (kBitBtnKindCount - 1) * kCellH + 3, render(*split));
    // The split button is 160 wide and ends at x = 165, beyond its 150 cell, so this one starts at
    // 175.
    painter.drawImage(kCellW + 25, (kBitBtnKindCount - 1) * kCellH + 3, render(*round));
  }
  const std::string path = quivel::test::testOutputDir() + "/bitbtn_kinds.png";
  // Saving is the one thing checked here; the look of the buttons is left to the viewer.
  ASSERT_TRUE(sheet.save(QString::fromStdString(path)));
}

} // namespace
