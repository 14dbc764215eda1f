/*
 * Exercises child controls on plain Qt widgets: stacking order, ownership, visibility, mouse
 * delivery and painting. Each test builds a small widget tree around a window on the stack, whose
 * destructor frees the children that are left. Mouse events are addressed to the window in its own
 * coordinates, and the controls' handlers log what reaches them for comparison at the end.
 * Painting is checked by rendering the window's children into a white image and reading single
 * pixels.
 */
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/vclwidgets.h"
#include "platform_gui_fixture.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace quivel::platform {
namespace {

using test::sendMouse;

TEST(GraphicControls, ControlOrderIsZOrder) {
  QWidget parent;
  auto *a = new TShape(&parent);
  auto *b = new TShape(&parent);
  auto *c = new TShape(&parent);
  // The list runs from bottom to top, so the control created last is last in it and lies over the
  // others.
  EXPECT_EQ(Controls(&parent), (QList<QWidget *>{a, b, c}));
  EXPECT_EQ(ControlIndex(b), 1);
  // From a, b, c, bringing a to the front moves it to the end, giving b, c, a. Sending c to the
  // back then moves it to index 0, giving c, b, a.
  a->BringToFront();
  EXPECT_EQ(Controls(&parent), (QList<QWidget *>{b, c, a}));
  c->SendToBack();
  EXPECT_EQ(Controls(&parent), (QList<QWidget *>{c, b, a}));
  EXPECT_EQ(ControlIndex(a), 2);
  EXPECT_EQ(ControlCount(&parent), 3);
}

TEST(GraphicControls, ReparentingPutsOnTopAndKeepsShown) {
  QWidget window;
  window.resize(300, 200);
  auto *first = new TPanel(&window);
  auto *second = new TPanel(&window);
  auto *below = new TShape(second);
  auto *moving = new TShape(first);
  moving->SetBounds(5, 6, 20, 30);
  auto *hidden = new TShape(first);
  hidden->setVisible(false);
  window.show();
  ASSERT_TRUE(moving->isVisible());

  // Qt hides a widget when its parent changes, so a shown control has to be shown again after the
  // move, while one hidden on purpose must stay hidden. Both join the new parent's list above the
  // control already there, in the order they were moved.
  moving->setParent(second);
  hidden->setParent(second);
  EXPECT_EQ(Controls(second), (QList<QWidget *>{below, moving, hidden}));
  EXPECT_TRUE(moving->isVisible());
  EXPECT_TRUE(moving->Visible());
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(hidden->Visible());
  // Bounds are relative to the parent and carry over number for number.
  EXPECT_EQ(moving->Left(), 5);
  EXPECT_EQ(moving->Height(), 30);
  EXPECT_TRUE(Controls(first).isEmpty());
}

TEST(GraphicControls, OwnerFreesWhatItOwnsWherever) {
  QWidget sheet;
  // A QPointer turns null when its object is destroyed, so the end of the test can ask about grip
  // without touching freed memory.
  QPointer<TShape> grip;
  {
    auto *element = new TShape(&sheet);
    grip = new TShape(&sheet);
    // Ownership is separate from parentage: all three shapes are children of sheet, yet element
    // must also delete its siblings that name it as owner.
    grip->setOwner(element);
    auto *early = new TShape(&sheet);
    early->setOwner(element);
    EXPECT_EQ(grip->Owner(), element);
    EXPECT_EQ(Components(element), (QList<QObject *>{grip.data(), early}));
    delete early; // an owned control freed first leaves the list
    EXPECT_EQ(Components(element), (QList<QObject *>{grip.data()}));
    // A leftover entry for early in the owner's list would be deleted a second time here.
    delete element;
  }
  EXPECT_TRUE(grip.isNull());
  EXPECT_EQ(ControlCount(&sheet), 0);
}

TEST(GraphicControls, VisibleIsTheOwnFlagUnderAHiddenWindow) {
  QWidget window; // never shown
  auto *shape = new TShape(&window);
  // Visible() gives the control's own flag, whereas isVisible() also needs the ancestors to be
  // shown.
  EXPECT_TRUE(shape->Visible());
  EXPECT_FALSE(shape->isVisible());
  shape->setVisible(false);
  EXPECT_FALSE(shape->Visible());
  shape->setVisible(true);
  EXPECT_TRUE(shape->Visible());
  // Without a parent it does not turn into a window of its own.
  TShape orphan;
  orphan.setVisible(true);
  EXPECT_TRUE(orphan.Visible());
  EXPECT_FALSE(orphan.isVisible());
}

TEST(GraphicControls, PressesReachTheTopmostEnabledControl) {
  QWidget window;
  window.resize(200, 200);
  auto *bottom = new TShape(&window);
  auto *top = new TShape(&window);
  // The boxes overlap from 50,50 to 109,109, so a press at 60,60 lies in both and only stacking
  // and the enabled state decide who gets it.
  bottom->SetBounds(10, 10, 100, 100);
  top->SetBounds(50, 50, 100, 100);
  std::vector<std::string> log;
  bottom->OnMouseDown = [&](QObject *sender, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, bottom);
    log.push_back("bottom " + std::to_string(button) + " " + std::to_string(shift) + " " +
                  std::to_string(x) + "," + std::to_string(y));
  };
  top->OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int x, int y) {
    log.push_back("top " + std::to_string(x) + "," + std::to_string(y));
  };
  window.show();

  sendMouse(&window, QEvent::MouseButtonPress, QPoint(60, 60), Qt::LeftButton);
  sendMouse(&window, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::LeftButton);
  top->setEnabled(false);
  sendMouse(&window, QEvent::MouseButtonPress, QPoint(60, 60), Qt::RightButton, Qt::ShiftModifier);
  sendMouse(&window, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::RightButton);
  // Coordinates are relative to the receiver: 60 - 50 = 10 for top, 60 - 10 = 50 for bottom. The
  // right button with Shift held arrives as button 1 and shift state 17.
  EXPECT_EQ(log, (std::vector<std::string>{"top 10,10", "bottom 1 17 50,50"}));
}

TEST(GraphicControls, MovesWithoutAButtonAndDoubleClicksAreReported) {
  QWidget window;
  window.resize(200, 200);
  auto *shape = new TShape(&window);
  shape->SetBounds(20, 20, 50, 50);
  std::vector<std::string> log;
  shape->OnMouseMove = [&](QObject *, TShiftState shift, int x, int y) {
    log.push_back("move " + std::to_string(shift) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  };
  shape->OnDblClick = [&](QObject *) { log.push_back("dblclick"); };
  shape->OnMouseDown = [&](QObject *, TMouseButton, TShiftState shift, int, int) {
    log.push_back("down " + std::to_string(shift));
  };
  window.show();
  sendMouse(&window, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton);
  sendMouse(&window, QEvent::MouseButtonDblClick, QPoint(30, 40), Qt::LeftButton);
  sendMouse(&window, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::LeftButton);
  // Asserted first because the index log.size() - 2 below would be out of range on an empty log.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "move 0 10,20");
  EXPECT_EQ(log[log.size() - 2], "dblclick");
  // The double click is followed by an ordinary press that carries ssDouble, so a handler for
  // presses alone can still tell the two apart.
  EXPECT_EQ(log.back(), "down " + std::to_string(ssLeft | ssDouble));
}

// Paints a control into a picture the way the screen shows it.
QImage grabbed(QWidget &widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // DrawChildren without DrawWindowBackground leaves the white fill wherever no control paints.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(GraphicControls, ShapesDrawTheirFigureInsetByHalfThePen) {
  QWidget window;
  window.resize(100, 60);
  auto *rect = new TShape(&window);
  rect->SetBounds(0, 0, 40, 20);
  rect->Brush.setColor(clRed);
  auto *circle = new TShape(&window);
  circle->SetBounds(50, 0, 40, 20);
  circle->setShape(stCircle);
  circle->Pen.setWidth(3);
  circle->Brush.setStyle(bsClear);
  const QImage image = grabbed(window);
  // Opposite corners of the 40 x 20 box are both outline, so the pen stays inside the bounds;
  // 20,10 lies within and shows the brush.
  EXPECT_EQ(fromQColor(image.pixel(0, 0)), clBlack);
  EXPECT_EQ(fromQColor(image.pixel(39, 19)), clBlack);
  EXPECT_EQ(fromQColor(image.pixel(20, 10)), clRed);
  // The circle is centred on the shorter side: nothing at the box's left and right ends.
  EXPECT_EQ(fromQColor(image.pixel(51, 10)), clWhite);
  // The box starts at x = 50, so a circle 20 across is centred on x = 70 and spans about 60 to 80.
  // Its middle stays white because the clear brush fills nothing.
  EXPECT_EQ(fromQColor(image.pixel(70, 10)), clWhite);
  EXPECT_EQ(fromQColor(image.pixel(70, 1)), clBlack);
}

TEST(GraphicControls, ImagesKeepTheirPictureAndStretch) {
  QWidget window;
  window.resize(100, 100);
  auto *image = new TImage(&window);
  QImage picture(4, 2, QImage::Format_RGB888);
  picture.fill(Qt::blue);
  image->setPicture(picture);
  // Without any call to setAutoSize the control takes the picture's size, so it is switched off
  // before the larger bounds are set.
  EXPECT_EQ(image->size(), QSize(4, 2));
  image->setAutoSize(false);
  image->SetBounds(10, 10, 40, 20);
  image->setStretch(true);
  const QImage shown = grabbed(window);
  // The stretched picture reaches the last pixel of its box, 10 + 40 - 1 = 49 and 10 + 20 - 1 =
  // 29; x = 50 is the first column outside.
  EXPECT_EQ(fromQColor(shown.pixel(49, 29)), clBlue);
  EXPECT_EQ(fromQColor(shown.pixel(50, 29)), clWhite);
}

} // namespace
} // namespace quivel::platform
