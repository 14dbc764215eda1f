// The look helpers: colour arithmetic, form styling, side-menu panels and pages, menu
// painters and the button-panel switches.
#include "controls/edition.h"
#include "controls/lookhelpers.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "platform/gui/keys.h"
#include "platform/gui/vclwidgets.h"

#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

class LookTest : public ::testing::Test {
protected:
  // The look colours are shared variables, and one test overwrites PanelFarbe; without the reset
  // its dark value would carry over into the tests that follow.
  void TearDown() override { ResetLookValues(); }
};

// Lightening moves each channel by the given share of its distance to 255: 191 at 60 percent is
// 191 + 38.4, cut to 229. Darkening scales the channel down and then again by its own value over
// 255: 100 at -50 becomes 50, then 50 * 100 / 255 = 19. Zero percent must return each channel
// exactly.
TEST_F(LookTest, ChangeColorPercentLightensTowardWhiteAndDarkensFasterForDarkChannels) {
  struct Case {
    TColor colour;
    double percent;
    TColor expected;
  };
  const Case cases[] = {
      {RGB(100, 100, 100), 50, RGB(177, 177, 177)},
      {RGB(100, 100, 100), -50, RGB(19, 19, 19)},
      {RGB(100, 100, 100), 0, RGB(100, 100, 100)},
      {RGB(12, 200, 99), 0, RGB(12, 200, 99)},
      {RGB(12, 200, 99), 100, RGB(255, 255, 255)},
      {RGB(12, 200, 99), -100, RGB(0, 0, 0)},
      {RGB(255, 191, 85), 60, RGB(255, 229, 187)},
      {0x02F7D2C0, 0, RGB(192, 210, 247)}, // the palette flag is dropped
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChangeColorPercent(c.colour, c.percent), c.expected)
        << std::hex << c.colour << " " << c.percent;
  // A system colour is turned into its RGB value first.
  EXPECT_EQ(ChangeColorPercent(clBtnFace, 0), ColorToRGB(clBtnFace));
}

TEST_F(LookTest, BlendColorMovesTowardTheTargetAndContrastSwitchesAt383) {
  // Halfway from black, each channel is half of the target's: 200, 100 and 50 become 100, 50 and
  // 25.
  EXPECT_EQ(BlendColor(RGB(0, 0, 0), RGB(200, 100, 50), 50), RGB(100, 50, 25));
  EXPECT_EQ(BlendColor(RGB(200, 100, 50), RGB(0, 0, 0), 0), RGB(200, 100, 50));
  // Darkening toward a target scales by the channel too: 200 -> 100 -> 100 * 200 / 255.
  EXPECT_EQ(GetRValue(BlendColor(RGB(200, 0, 0), RGB(0, 0, 0), -50)), 78);

  // The three channels are added up: 127 + 128 + 127 = 382 still gets white text, while one more,
  // 383, gets black.
  EXPECT_EQ(ContrastTextColor(RGB(127, 128, 127)), clWhite);
  EXPECT_EQ(ContrastTextColor(RGB(128, 128, 127)), clBlack);
  EXPECT_EQ(ContrastTextColor(clBlack), clWhite);
  EXPECT_EQ(ContrastTextColor(FensterFarbe), clBlack);
}

// A form with the panels the styling routines look for.
struct StyledForm {
  // Declared first because the initialisers below create their widgets as children of this form,
  // and members are initialised in declaration order. The form also owns those widgets and deletes
  // them.
  Form form;
  TPanel *allgemein = named<TPanel>("panelAllgemein");
  TPanel *caption2 = named<TPanel>("panelCaption2");
  TPanel *captions = named<TPanel>("panelCaptions");
  TPanel *caption1 = named<TPanel>("panelCaption1");
  TPanel *jq3 = named<TPanel>("PanelButtonsJQ3");
  TPanel *jq4 = named<TPanel>("panelButtonsjq4");
  // Differs from panelAllgemein only in its first letter and must be left unstyled.
  TPanel *wrongCase = named<TPanel>("PanelAllgemein");
  TLabel *lCaption1 = named<TLabel>("lCaption1");
  TVokBtn *vok = new TVokBtn(allgemein);

  StyledForm() {
    form.resize(400, 300);
    jq4->setGeometry(0, 0, 100, 40);
    // Hidden beforehand so that the test can tell that StyleForm shows it again.
    jq4->hide();
  }
  template <class T> T *named(const char *name) {
    auto *w = new T(&form);
    w->setObjectName(name);
    return w;
  }
};

TEST_F(LookTest, StyleFormColoursPanelsByName) {
  StyledForm f;
  StyleForm(&f.form);
  EXPECT_EQ(f.form.Color(), FensterFarbe);
  EXPECT_EQ(f.form.FontColor(), ContrastTextColor(FensterFarbe));
  EXPECT_EQ(f.allgemein->Color(), PanelFarbe);
  EXPECT_EQ(f.allgemein->FontColor(), PanelSchriftFarbe);
  EXPECT_EQ(f.caption2->Color(), ChangeColorPercent(PanelFarbe, -10));
  EXPECT_EQ(f.caption2->FontColor(), clBlack);
  EXPECT_EQ(f.captions->Color(), PanelFarbe);
  EXPECT_EQ(f.caption1->Color(), AkzentFarbe);
  // isHidden tells whether a widget was hidden explicitly, so it works here although the form
  // itself is never shown; isVisible would be false for both panels.
  EXPECT_TRUE(f.jq3->isHidden());
  EXPECT_FALSE(f.jq4->isHidden());
  // The panel goes to the bottom edge at full width and keeps its height: 300 - 40 = 260.
  EXPECT_EQ(f.jq4->geometry(), QRect(0, 260, 400, 40));
  EXPECT_EQ(f.wrongCase->Color(), clBtnFace); // names compare with case
  EXPECT_EQ(f.lCaption1->FontColor(), ContrastTextColor(AkzentFarbe));
  EXPECT_EQ(f.vok->Color(), KnopfFarbe);
}

TEST_F(LookTest, StyleFormByTagsColoursPanelsAndLabelsByTag) {
  PanelFarbe = RGB(40, 40, 40); // dark, so the contrast colours differ from the defaults
  Form form;
  const auto panel = [&](int tag) {
    auto *p = new TPanel(&form);
    setTag(p, tag);
    return p;
  };
  // Five tags with a meaning and one, 5, without, whose panel must keep its default colour.
  TPanel *p1 = panel(10001), *p2 = panel(10002), *p4 = panel(10004), *p6 = panel(10006),
         *p7 = panel(10007), *other = panel(5);
  auto *accentLabel = new TLabel(&form);
  setTag(accentLabel, 10003);
  // The labels carry no tag of their own; their colour follows from the panel they stand on.
  auto *onDark = new TLabel(p7);
  auto *onPlain = new TLabel(p2);
  StyleFormByTags(&form);
  const TColor darker = ChangeColorPercent(PanelFarbe, -10);
  EXPECT_EQ(form.Color(), FensterFarbe);
  EXPECT_EQ(p1->Color(), AkzentFarbe);
  EXPECT_EQ(p2->Color(), PanelFarbe);
  EXPECT_EQ(p2->FontColor(), PanelSchriftFarbe);
  EXPECT_EQ(p4->Color(), darker);
  // The channels of PanelFarbe add up to 120, far below the 383 where the text turns black, and
  // the darker shade lies lower still.
  EXPECT_EQ(p4->FontColor(), clWhite);
  EXPECT_EQ(p6->Color(), PanelFarbe);
  EXPECT_EQ(p6->FontColor(), clWhite);
  EXPECT_EQ(p7->Color(), darker);
  EXPECT_EQ(other->Color(), clBtnFace);
  EXPECT_EQ(accentLabel->FontColor(), ContrastTextColor(AkzentFarbe));
  EXPECT_EQ(onDark->FontColor(), clWhite);
  // On a 10002 panel the label goes on inheriting its font, whereas the one on the 10007 panel was
  // given a colour of its own.
  EXPECT_TRUE(onPlain->ParentFont());
}

// A side menu: its background panel (10006) with the panels of three pages, and the
// selected-colour panel (10001).
struct SideMenu {
  Form form;
  TPanel *background = new TPanel(&form);
  TPanel *selectedColour = new TPanel(&form);
  TPanel *entries[3];
  TPaintBox *box;
  // Entries carry the tags 1001 to 1003, the same numbers the pages use, which is how an entry and
  // its page find each other. They take their colour from the background panel until one is lit.
  // The paint box sits on the third entry to stand for a mouse position over a child.
  SideMenu() {
    setTag(background, 10006);
    background->setColor(clWhite);
    setTag(selectedColour, 10001);
    selectedColour->setColor(RGB(255, 191, 85));
    for (int i = 0; i < 3; ++i) {
      entries[i] = new TPanel(background);
      setTag(entries[i], 1001 + i);
      entries[i]->setParentColor(true);
    }
    box = new TPaintBox(entries[2]);
  }
};

TEST_F(LookTest, HighlightMenuPanelLightsTheHoveredEntryAndResetsTheOthers) {
  SideMenu m;
  // The colour SideMenu gives its 10001 panel, lightened by 60 percent: (255, 191, 85) becomes
  // (255, 229, 187).
  const TColor lit = ChangeColorPercent(RGB(255, 191, 85), 60);
  HighlightMenuPanel(&m.form, m.entries[0]);
  EXPECT_EQ(m.entries[0]->Color(), lit);
  HighlightMenuPanel(&m.form, m.entries[1]);
  EXPECT_EQ(m.entries[0]->Color(), clWhite);
  // The entry is reset by inheriting again, not by being painted white, so it would follow a later
  // change of the background.
  EXPECT_TRUE(m.entries[0]->ParentColor());
  EXPECT_EQ(m.entries[1]->Color(), lit);
  // Over a paint box on an entry, the entry lights up.
  HighlightMenuPanel(&m.form, m.box);
  EXPECT_EQ(m.entries[1]->Color(), clWhite);
  EXPECT_EQ(m.entries[2]->Color(), lit);
  // The entry of the active page keeps the selected colour.
  StyleTabSheet(&m.form, [] {
    // Static because its address leaves the lambda. The tag 1001 makes the first entry the active
    // one.
    static QWidget sheet;
    setTag(&sheet, 1001);
    return &sheet;
  }());
  EXPECT_EQ(m.entries[0]->Color(), AkzentFarbe);
  EXPECT_EQ(m.entries[0]->FontColor(), ContrastTextColor(AkzentFarbe));
  // Choosing a page also puts out the entry that was lit by hovering.
  EXPECT_TRUE(m.entries[2]->ParentColor());
  HighlightMenuPanel(&m.form, m.entries[1]);
  // Hovering over another entry resets the rest but passes over the active one.
  EXPECT_EQ(m.entries[0]->Color(), AkzentFarbe);
  EXPECT_EQ(m.entries[1]->Color(), lit);
}

TEST_F(LookTest, PagesAreChosenByPanelAndSteppedByKeyWithWrapAround) {
  SideMenu m;
  // A child of the form, yet a local object: declared after m, it is destroyed first and leaves
  // the form's children, so the form does not delete it a second time.
  QTabWidget pages(&m.form);
  for (int tag : {1001, 1002, 1003}) {
    auto *page = new QWidget;
    setTag(page, tag);
    pages.addTab(page, QString::number(tag));
  }
  const auto activeTag = [&] { return Tag(pages.currentWidget()); };
  // The page is found by the panel's tag, 1003, and not by its position among the tabs.
  SelectTabOfPanel(&m.form, &pages, m.entries[2]);
  EXPECT_EQ(activeTag(), 1003);
  SelectTabOfPanel(&m.form, &pages, m.box); // not a panel: no change
  EXPECT_EQ(activeTag(), 1003);

  struct Step {
    int key;
    int expected;
  };
  // The steps run in sequence, each from the page the one before it reached. Down looks for the
  // next higher tag, and up for the next lower one. Return leaves the page as it is.
  const Step steps[] = {
      {VK_DOWN, 1001}, // 1003 is the last: no 1004 and no 1000, so 1001
      {VK_DOWN, 1002},   {VK_UP, 1001}, {VK_UP, 1003}, // no 1000: the highest tag
      {VK_RETURN, 1003},
  };
  for (const Step &s : steps) {
    StepTabSheet(&m.form, &pages, s.key);
    EXPECT_EQ(activeTag(), s.expected) << s.key;
  }
  // With a page 1000 the step down from the last page goes there.
  auto *zero = new QWidget;
  setTag(zero, 1000);
  pages.addTab(zero, "1000");
  StepTabSheet(&m.form, &pages, VK_DOWN);
  EXPECT_EQ(activeTag(), 1000);
}

// Three buttons at growing depth: directly on the panel, on a panel inside it, and one panel
// deeper. The switches reach the first two only.
TEST_F(LookTest, EnableButtonsReachesOnePanelDeepAndFocusesTheControl) {
  Form form;
  auto *panel = new TPanel(&form);
  auto *direct = new TqxBitBtn(panel);
  auto *inner = new TPanel(panel);
  auto *oneDeep = new TqxBitBtn(inner);
  auto *innermost = new TPanel(inner);
  auto *twoDeep = new TqxBitBtn(innermost);
  int directEditOff = 0;
  DisableButtons(panel, [&] { ++directEditOff; });
  // The callback runs once per call, not once per button.
  EXPECT_EQ(directEditOff, 1);
  EXPECT_TRUE(direct->qxDeaktiviert());
  EXPECT_TRUE(oneDeep->qxDeaktiviert());
  EXPECT_FALSE(twoDeep->qxDeaktiviert());

  // Disabled by hand; a button that had been enabled all along could not show that EnableButtons
  // leaves this depth alone.
  twoDeep->setqxDeaktiviert(true);
  form.show();
  EnableButtons(panel, oneDeep);
  EXPECT_FALSE(direct->qxDeaktiviert());
  EXPECT_FALSE(oneDeep->qxDeaktiviert());
  EXPECT_TRUE(twoDeep->qxDeaktiviert());
  // Asks the form for its own focus widget, which does not require the window to be the active
  // one.
  EXPECT_EQ(form.focusWidget(), oneDeep);

  // A control that is not a panel: only its direct children.
  QWidget plain;
  auto *child = new TqxBitBtn(&plain);
  auto *plainInner = new TPanel(&plain);
  auto *grandChild = new TqxBitBtn(plainInner);
  DisableButtons(&plain);
  EXPECT_TRUE(child->qxDeaktiviert());
  // The same depth as oneDeep above, but the inner panel is entered only when the starting control
  // is itself a panel.
  EXPECT_FALSE(grandChild->qxDeaktiviert());
}

QColor pixel(const QImage &image, int x, int y) {
  return QColor(image.pixel(x, y));
}

TEST_F(LookTest, MenuItemPaintersFillStripeAndFrame) {
  QImage image(200, 24, QImage::Format_RGB32);
  const QRect item(0, 0, 200, 24);
  const auto draw = [&](auto painter, MenuItemInfo info, bool selected) {
    // Magenta is none of the expected colours, so a pixel the painter missed shows up as a
    // failure.
    image.fill(Qt::magenta);
    // The painter ends with the lambda, so drawing is finished before the checks read the image.
    QPainter canvas(&image);
    painter(info, canvas, item, selected);
  };

  draw(DrawMenuItem, MenuItemInfo{"Neu"}, false);
  // The point (150, 12) lies to the right of the short captions, so it shows the item's
  // background.
  EXPECT_EQ(pixel(image, 150, 12), QColor(Qt::white));
  draw(DrawMenuItem, MenuItemInfo{"Neu", true, true}, false);
  EXPECT_EQ(pixel(image, 150, 12), toQColor(ChangeColorPercent(AkzentFarbe, 50)));
  draw(DrawMenuItem, MenuItemInfo{"Neu"}, true);
  EXPECT_EQ(pixel(image, 150, 12), toQColor(ChangeColorPercent(AkzentFarbe, 30)));
  EXPECT_EQ(pixel(image, 0, 0), toQColor(ChangeColorPercent(AkzentFarbe, -20)));
  // The last pixel of the 200 by 24 item, opposite the corner checked before it; together they
  // show that the frame closes exactly on the item's edge.
  EXPECT_EQ(pixel(image, 199, 23), toQColor(ChangeColorPercent(AkzentFarbe, -20)));

  std::vector<std::pair<int, bool>> icons;
  // A recorder: the menu images are the shell's, which this folder's tests do not link.
  lookHooks().MainMenuImage = [&](int index, bool enabled) {
    icons.emplace_back(index, enabled);
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    return icon;
  };
  draw(DrawMainMenuItem, MenuItemInfo{" Beenden ", false}, false);
  EXPECT_EQ(pixel(image, 150, 12), toQColor(ChangeColorPercent(MenueFarbe, 90)));
  // Row 20 lies below the 16 pixel icon that starts at row 1, so the stripe is visible there: its
  // edge at column 0, its fill at 10, and the plain background again at 20.
  EXPECT_EQ(pixel(image, 0, 20), toQColor(ChangeColorPercent(MenueStreifenFarbe, 40)));
  EXPECT_EQ(pixel(image, 10, 20), toQColor(ChangeColorPercent(MenueStreifenFarbe, 70)));
  EXPECT_EQ(pixel(image, 20, 20), toQColor(ChangeColorPercent(MenueFarbe, 90)));
  EXPECT_EQ(pixel(image, 5, 5), QColor(Qt::red)); // the icon at (left + 1, top + 1)
  // The caption has blanks around it and still finds image 5, and the disabled state is handed on
  // to the hook.
  EXPECT_EQ(icons, (std::vector<std::pair<int, bool>>{{5, false}}));
  EXPECT_EQ(MainMenuImageIndex("Eintragen"), 3);
  // Index 0 is a real image, so a caption without one has to be recognised by -1.
  EXPECT_EQ(MainMenuImageIndex(QString::fromUtf8("\u00DCbersicht")), 0);
  EXPECT_EQ(MainMenuImageIndex("Datei"), -1);

  draw(DrawEditorMenuItem, MenuItemInfo{"Raster", true, true}, false);
  const QColor stripe = toQColor(ChangeColorPercent(RGB(255, 240, 208), 40));
  EXPECT_EQ(pixel(image, 2, 2), stripe);
  EXPECT_EQ(pixel(image, 8, 2), stripe);
  // The check marker is black from (10, 10) to (13, 13), and at (14, 14) the stripe shows again.
  EXPECT_EQ(pixel(image, 10, 10), QColor(Qt::black));
  EXPECT_EQ(pixel(image, 13, 13), QColor(Qt::black));
  EXPECT_EQ(pixel(image, 14, 14), stripe);

  draw(DrawMenuBarItem, MenuItemInfo{"Datei"}, false);
  EXPECT_EQ(pixel(image, 150, 12), toQColor(clBtnFace));
  draw(DrawMenuBarItem, MenuItemInfo{"Datei"}, true);
  EXPECT_EQ(pixel(image, 150, 12), toQColor(AkzentFarbe));
}

TEST_F(LookTest, MenuItemsMeasureByTheirCaptionInTheMenuFont) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter canvas(&image);
  QFont font(MenueSchrift);
  font.setPointSize(MenueSchriftGroesse);
  // Measured against the same image the painter draws on, because the size of a font given in
  // points depends on the device's resolution.
  const QFontMetrics metrics(font, &image);
  // Rounded to the nearest whole number rather than cut: a font height of 16 gives 20.8 and so 21.
  const int height = static_cast<int>(std::nearbyint(metrics.height() * 1.3));
  int w = 0, h = 0;
  MeasureMenuItem(MenuItemInfo{"Kopieren"}, canvas, w, h);
  EXPECT_EQ(w, metrics.horizontalAdvance("Kopieren") + 20);
  EXPECT_EQ(h, height);
  MeasureMainMenuItem(MenuItemInfo{"X"}, canvas, w, h);
  // The one-letter caption is far narrower than this, so the width here does not come from the
  // text.
  EXPECT_EQ(w, 120);
  MeasureEditorMenuItem(MenuItemInfo{"Kopieren"}, canvas, w, h);
  // Editor items add 10 to the caption's width where ordinary items add 20.
  EXPECT_EQ(w, metrics.horizontalAdvance("Kopieren") + 10);
}

// The CD edition marks a checked main-menu item with a framed square over the icon; quivel
// draws no marker. The item sits away from the image's origin so that offsets count.
TEST_F(LookTest, CDEditionMarksACheckedMainMenuItem) {
  QImage image(240, 40, QImage::Format_RGB32);
  const QRect item(20, 10, 200, 24);
  // A plain red icon: the shell's menu images are not linked here, and red is easy to find.
  lookHooks().MainMenuImage = [](int, bool) {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    return icon;
  };
  const auto draw = [&](bool cd, bool checked) {
    SetCDEdition(cd);
    image.fill(Qt::magenta);
    QPainter canvas(&image);
    DrawMainMenuItem(MenuItemInfo{" Beenden ", true, checked}, canvas, item, false);
    // The edition is a shared setting, so it is switched back before the pixels are checked, and
    // no other test sees it on.
    SetCDEdition(false);
  };
  const QColor frame = toQColor(ChangeColorPercent(MenueStreifenFarbe, 40));
  const QColor fill = toQColor(ChangeColorPercent(MenueStreifenFarbe, 70));
  const QColor icon(Qt::red);
  const int l = item.left(), t = item.top();

  draw(true, true);
  struct Probe {
    int dx, dy;
    QColor colour;
  };
  // The marker is a 4 by 4 square from (3, 9) to (6, 12) with a frame one pixel wide and a 2 by 2
  // fill. The icon probes lie directly outside it and within the icon, so a marker that is shifted
  // or too large is caught.
  for (const Probe &p :
       {Probe{3, 9, frame}, Probe{6, 9, frame}, Probe{3, 12, frame}, Probe{6, 12, frame},
        Probe{4, 10, fill}, Probe{5, 11, fill}, Probe{2, 9, icon}, Probe{7, 9, icon},
        Probe{3, 8, icon}, Probe{3, 13, icon}, Probe{7, 13, icon}}) {
    SCOPED_TRACE(::testing::Message() << p.dx << "," << p.dy);
    EXPECT_EQ(pixel(image, l + p.dx, t + p.dy), p.colour);
  }
  // Each pair meets just one of the two conditions, edition and check mark, and neither may draw
  // the marker alone.
  for (const auto &[cd, checked] : {std::pair{true, false}, std::pair{false, true}}) {
    SCOPED_TRACE(::testing::Message() << cd << checked);
    draw(cd, checked);
    EXPECT_EQ(pixel(image, l + 3, t + 9), icon);
    EXPECT_EQ(pixel(image, l + 4, t + 10), icon);
  }
  // The hook is shared beyond this test and is taken back here, since the fixture's TearDown only
  // calls ResetLookValues.
  lookHooks().MainMenuImage = nullptr;
}

} // namespace
