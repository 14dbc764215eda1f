// The Qt stand-ins: colours, virtual keys, the modal hook and the form's keyboard rules.
#include "platform/gui/colors.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/keys.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/updown.h"
#include "platform/gui/vclwidgets.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace quivel::platform;

// Red sits in the low byte: RGB(10, 20, 30) equals 0x001E140A, where 0x0A is 10, 0x14 is 20 and
// 0x1E is 30. In 0x02F7D2C0 the top byte is a flag that leaves the colour alone, so C0, D2, F7
// give 192, 210, 247.
TEST(Colors, PlainAndPaletteRelativeValuesAreBgrWithRedInTheLowByte) {
  struct Case {
    TColor colour;
    QColor expected;
  };
  const Case cases[] = {
      {0x00000000, QColor(0, 0, 0)},         {0x00FFFFFF, QColor(255, 255, 255)},
      {RGB(10, 20, 30), QColor(10, 20, 30)}, {0x001E140A, QColor(10, 20, 30)},
      {0x02F7D2C0, QColor(192, 210, 247)}, // the palette flag draws the same RGB
      {0x0100000C, QColor(0, 0, 255)},     // palette index 12 of the 16 system colours
  };
  for (const Case &c : cases)
    EXPECT_EQ(toQColor(c.colour), c.expected) << std::hex << c.colour;
}

TEST(Colors, SystemColoursFollowTheApplicationPalette) {
  const QPalette palette = QGuiApplication::palette();
  // QColor's equality also compares how a colour is specified, so the palette entry is rebuilt
  // from its plain RGB value before it is compared.
  const auto role = [&](QPalette::ColorRole r) { return QColor(palette.color(r).rgb()); };
  EXPECT_EQ(toQColor(clBtnFace), role(QPalette::Button));
  EXPECT_EQ(toQColor(clWindow), role(QPalette::Base));
  EXPECT_EQ(toQColor(clHighlight), role(QPalette::Highlight));
  EXPECT_EQ(toQColor(clBtnShadow), role(QPalette::Dark));
  EXPECT_EQ(ColorToRGB(clBtnFace), fromQColor(palette.color(QPalette::Active, QPalette::Button)));
  // Only system colours are resolved; the palette flag stays.
  EXPECT_EQ(ColorToRGB(0x02F7D2C0), 0x02F7D2C0u);
  EXPECT_EQ(GetRValue(0x02F7D2C0), 192);
  EXPECT_EQ(GetBValue(0x02F7D2C0), 247);
  EXPECT_EQ(fromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(Keys, QtKeysMapToTheVirtualKeyCodes) {
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int vk;
  };
  // Keypad keys share their Qt key with the main block and differ only by the modifier: 5 gives
  // '5' there but 101 on the keypad. Plus without the keypad modifier has no code and gives 0. Qt
  // reports Shift+Tab as Key_Backtab, which must still give 9.
  const Case cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, 27},      {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},   {Qt::Key_Up, Qt::NoModifier, 38},
      {Qt::Key_Down, Qt::NoModifier, 40},        {Qt::Key_Left, Qt::NoModifier, 37},
      {Qt::Key_PageDown, Qt::NoModifier, 34},    {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_Tab, Qt::NoModifier, 9},          {Qt::Key_Backtab, Qt::ShiftModifier, 9},
      {Qt::Key_F1, Qt::NoModifier, 112},         {Qt::Key_F12, Qt::NoModifier, 123},
      {Qt::Key_A, Qt::NoModifier, 'A'},          {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_5, Qt::NoModifier, '5'},          {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},   {Qt::Key_Plus, Qt::NoModifier, 0},
      {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_Space, Qt::NoModifier, 32},
  };
  for (const Case &c : cases)
    EXPECT_EQ(virtualKeyFromQt(c.qtKey, c.modifiers), c.vk) << c.qtKey;

  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(virtualKeyOf(down), VK_DOWN);
  // These codes survive the trip to a Qt key and back without modifiers.
  for (int vk : {VK_ESCAPE, VK_RETURN, VK_UP, VK_DELETE, VK_F1 + 4, int('Q'), int('7')})
    EXPECT_EQ(virtualKeyFromQt(qtKeyFromVirtualKey(vk)), vk) << vk;
  // A Qt key alone cannot say that a digit came from the keypad, so keypad 3 becomes plain Key_3
  // and does not round-trip like the codes above.
  EXPECT_EQ(qtKeyFromVirtualKey(VK_NUMPAD0 + 3), Qt::Key_3);
}

TEST(ModalHook, AnswersInPlaceOfTheModalLoopAndIsRemovedAfterwards) {
  QDialog dialog;
  {
    // The hook's return value becomes the result of execModal, so no modal loop blocks the test.
    // The inner block ends the hook's life before the check that none is left installed.
    ScopedModalHook hook([](QDialog &d) {
      d.setWindowTitle("seen");
      return 42;
    });
    EXPECT_EQ(execModal(dialog), 42);
  }
  EXPECT_EQ(dialog.windowTitle(), "seen");
  EXPECT_FALSE(guiHooks().modal);
}

// A form with a default and a cancel button, answered by key presses through the hook.
struct KeyForm {
  // Has to stay the first member: members are initialised in declaration order, and the buttons
  // below take &form as their parent. The form also frees them.
  Form form;
  QPushButton *ok = new QPushButton("OK", &form);
  QPushButton *other = new QPushButton("Other", &form);
  QPushButton *cancel = new QPushButton("Cancel", &form);
  KeyForm() {
    // The roles are dynamic properties, so a test can take one away again by setting it to false.
    ok->setProperty("Default", true);
    cancel->setProperty("Cancel", true);
    // Each button ends the form with a result of its own, so the value returned tells which one
    // was clicked.
    QObject::connect(ok, &QPushButton::clicked, &form, [this] { form.done(mrOk); });
    QObject::connect(other, &QPushButton::clicked, &form, [this] { form.done(mrRetry); });
    QObject::connect(cancel, &QPushButton::clicked, &form, [this] { form.done(mrCancel); });
  }
  // Runs ShowModal under a hook that shows the form, moves the focus if asked, sends one key press
  // and returns the form's result, which is 0 when the key clicked nothing. The hook refers to key
  // and focus by reference and is gone before they are.
  int answerWithKey(int key, QWidget *focus = nullptr) {
    ScopedModalHook hook([&](QDialog &d) {
      d.show();
      if (focus)
        focus->setFocus();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      // The press goes to the form, not to the focused button, so a click can only come from the
      // form's own key handling.
      QApplication::sendEvent(&d, &press);
      return d.result();
    });
    return form.ShowModal();
  }
};

TEST(FormKeys, EnterClicksTheFocusedOrDefaultButtonAndEscapeTheCancelButton) {
  {
    KeyForm f;
    EXPECT_EQ(f.answerWithKey(Qt::Key_Return), mrOk);
  }
  {
    KeyForm f;
    // Other is neither the default nor the cancel button, so mrRetry shows that the focused button
    // wins over the default one.
    EXPECT_EQ(f.answerWithKey(Qt::Key_Enter, f.other), mrRetry);
  }
  {
    KeyForm f;
    EXPECT_EQ(f.answerWithKey(Qt::Key_Escape), mrCancel);
  }
  {
    // Without a cancel button Escape does nothing.
    KeyForm f;
    f.cancel->setProperty("Cancel", false);
    EXPECT_EQ(f.answerWithKey(Qt::Key_Escape), 0);
    // A plain QDialog closes itself on Escape, so the form must still be showing.
    EXPECT_TRUE(f.form.isVisible());
  }
  {
    // Closing by the frame is a cancel.
    KeyForm f;
    ScopedModalHook hook([](QDialog &d) {
      d.show();
      d.close();
      return d.result();
    });
    EXPECT_EQ(f.form.ShowModal(), mrCancel);
  }
}

TEST(Panels, ColoursAndFontColoursComeFromTheParentUntilSetAndAreDrawn) {
  Form form;
  form.setColor(RGB(1, 2, 3));
  form.setFontColor(RGB(9, 9, 9));
  auto *outer = new TPanel(&form);
  auto *inner = new TPanel(outer);
  // A panel starts with its own clBtnFace background and takes the parent's only after
  // setParentColor(true).
  EXPECT_EQ(outer->Color(), clBtnFace);
  outer->setParentColor(true);
  inner->setParentColor(true);
  // The lookup passes through two levels here: inner asks outer, which takes the form's colour.
  EXPECT_EQ(inner->Color(), RGB(1, 2, 3));
  // No panel has called setParentFont, so the font colour follows the parent by default, unlike
  // the background.
  EXPECT_EQ(inner->FontColor(), RGB(9, 9, 9));
  outer->setColor(RGB(200, 100, 50));
  // Giving outer a colour ends its own inheritance, and inner follows without any call on it.
  EXPECT_EQ(inner->Color(), RGB(200, 100, 50));
  EXPECT_EQ(colorOf(inner), RGB(200, 100, 50));
  inner->setFontColor(clWhite);
  EXPECT_EQ(inner->FontColor(), clWhite);
  inner->setParentFont(true);
  // Returning to the parent's font drops the white set on inner itself.
  EXPECT_EQ(inner->FontColor(), RGB(9, 9, 9));

  inner->setGeometry(0, 0, 20, 10);
  const QImage image = inner->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(200, 100, 50));
}

TEST(Edges, RaisedAndSunkenEdgesUseHighlightAndShadow) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::green);
  {
    // The painter lives in its own block so that painting has ended before the pixels are read.
    QPainter painter(&image);
    DrawEdge(painter, QRect(0, 0, 10, 10), BDR_RAISEDINNER);
  }
  // A raised edge is light at the top left and dark at the bottom right, and a sunken one the
  // reverse. Only the border is drawn, so the centre keeps its green.
  EXPECT_EQ(QColor(image.pixel(0, 0)), toQColor(clBtnHighlight));
  EXPECT_EQ(QColor(image.pixel(9, 9)), toQColor(clBtnShadow));
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::green));
  {
    QPainter painter(&image);
    DrawEdge(painter, QRect(0, 0, 10, 10), BDR_SUNKENOUTER);
  }
  EXPECT_EQ(QColor(image.pixel(0, 0)), toQColor(clBtnShadow));
  EXPECT_EQ(QColor(image.pixel(9, 5)), toQColor(clBtnHighlight));
}

TEST(UpDown, ArrowsStepWithinTheRangeAndReportTheirButton) {
  TUpDown upDown;
  upDown.setRange(0, 2);
  std::vector<TUpDown::TUDBtnType> clicks;
  upDown.OnClick = [&](TUpDown::TUDBtnType b) { clicks.push_back(b); };
  upDown.resize(14, 20);
  // The control is 20 pixels high, so y = 2 hits the upper arrow and y = 17 the lower one. The
  // press alone makes the step; no release is sent.
  for (int y : {2, 2, 2, 17}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, y), QPointF(5, y), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&upDown, &press);
  }
  EXPECT_EQ(upDown.Position(), 1); // 1, 2, 2 (held at the maximum), 1
  // The third press cannot move past the maximum of 2, yet its click is reported like the others.
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[0], TUpDown::btNext);
  EXPECT_EQ(clicks[3], TUpDown::btPrev);
}

} // namespace
