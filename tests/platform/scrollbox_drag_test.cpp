/*
 * Runs widgets through two behaviours: a box that scrolls its children and keeps its range in step
 * with them, and a mouse drag from a source control to a target. The scroll tests set bounds and
 * positions and read coordinates back. The drag tests send press, move and release events to a
 * window, and the handlers of DragScene append to a log whose order is compared. The drag state is
 * reached through the shared currentDrag(), and each drag is ended by a release or Escape before
 * the next press.
 */
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/scrollbox.h"
#include "platform_gui_fixture.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivel::platform {
namespace {

using test::sendMouse;

// ---- Scroll box ------------------------------------------------------------------------

TEST(ScrollBox, ScrollingMovesEveryControlAndTheRangeFollowsThem) {
  QWidget window;
  window.resize(300, 300);
  auto *box = new TScrollBox(&window);
  box->SetBounds(0, 0, 200, 150);
  auto *a = new TShape(box);
  a->SetBounds(10, 20, 50, 50);
  auto *b = new TShape(box);
  b->SetBounds(100, 60, 300, 40);
  window.show();
  // The range is the farthest right edge of a child: b ends at 100 + 300 = 400, wider than the
  // box, so the bar shows. The lowest edge is 60 + 40 = 100, which fits into the height.
  EXPECT_EQ(box->HorzScrollBar().Range(), 400);
  EXPECT_TRUE(box->HorzScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(box->VertScrollBar().IsScrollBarVisible());

  // Scrolling subtracts the position from each child's Left: 10 - 30 = -20 and 100 - 30 = 70. A
  // child's coordinates are thus relative to the visible area, not to the content.
  box->HorzScrollBar().setPosition(30);
  EXPECT_EQ(box->HorzScrollBar().Position(), 30);
  EXPECT_EQ(a->Left(), -20);
  EXPECT_EQ(b->Left(), 70);
  EXPECT_EQ(a->Top(), 20);
  // The range counts from the unscrolled origin.
  EXPECT_EQ(box->HorzScrollBar().Range(), 400);

  // A control moved past the bottom edge: the range follows, but not while suspended.
  box->DisableAutoRange();
  // Suspensions nest, so two calls need two matching EnableAutoRange calls; after the first the
  // range is still the old 100.
  box->DisableAutoRange();
  // Left() is already shifted by the scrolling, so passing it back keeps the horizontal place. A
  // literal 10 would move the control 30 pixels to the right within the content.
  a->SetBounds(a->Left(), 300, 50, 50);
  EXPECT_EQ(box->VertScrollBar().Range(), 100);
  box->EnableAutoRange();
  EXPECT_EQ(box->VertScrollBar().Range(), 100);
  box->EnableAutoRange();
  // The last enabling call recomputes at once: 300 + 50 = 350.
  EXPECT_EQ(box->VertScrollBar().Range(), 350);
  EXPECT_TRUE(box->VertScrollBar().IsScrollBarVisible());

  // Scrolling further than the range allows stops at its end.
  box->HorzScrollBar().setPosition(10000);
  // At the last position the content's right end meets the right edge of the client area.
  // ClientWidth() is read only now, as the vertical bar that has just appeared may take some of
  // the width.
  EXPECT_EQ(box->HorzScrollBar().Position(), 400 - box->ClientWidth());
  // The scroll bars are no controls of the box.
  EXPECT_EQ(Controls(box), (QList<QWidget *>{a, b}));
}

TEST(ScrollBox, ScrollInViewAndTheWheel) {
  QWidget window;
  window.resize(300, 300);
  auto *box = new TScrollBox(&window);
  box->SetBounds(0, 0, 200, 150);
  auto *far = new TShape(box);
  far->SetBounds(250, 400, 30, 30);
  auto *near = new TShape(box);
  near->SetBounds(0, 0, 10, 10);
  window.show();
  // Scrolls just far enough: a control beyond the right and bottom edges ends up flush with them,
  // and one above and to the left ends up at 0,0.
  box->ScrollInView(far);
  EXPECT_EQ(far->Left() + far->Width(), box->ClientWidth());
  EXPECT_EQ(far->Top() + far->Height(), box->ClientHeight());
  box->ScrollInView(near);
  EXPECT_EQ(near->Left(), 0);
  EXPECT_EQ(near->Top(), 0);

  // An angle delta of -120 is one wheel notch downward. The vertical position starts from 0,
  // because near was just brought back to the top, so the expected value is the notch alone.
  QWheelEvent down(QPointF(50, 50), box->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &down);
  EXPECT_EQ(box->VertScrollBar().Position(),
            QApplication::wheelScrollLines() * box->VertScrollBar().Increment());
  EXPECT_EQ(box->HorzScrollBar().Position(), 0);
}

// ---- Drag manager ----------------------------------------------------------------------

// A window with a source grip and two overlapping targets; every drag event is logged.
struct DragScene {
  QWidget window;
  TShape *source;
  TShape *bottom;
  TShape *top;
  TShape *refuser;
  std::vector<std::string> log;

  // The handlers capture this, so a scene must not be copied or moved once it is built.
  DragScene() {
    window.resize(400, 300);
    window.move(100, 50);
    source = new TShape(&window);
    source->SetBounds(10, 10, 20, 20);
    // Shown while a target accepts the drag; otherwise the tests expect crNoDrop.
    source->setDragCursor(TCursor(12));
    bottom = new TShape(&window);
    bottom->SetBounds(100, 100, 100, 100);
    // Created after bottom and therefore stacked above it where they overlap, from 150,150 to
    // 200,200.
    top = new TShape(&window);
    top->SetBounds(150, 150, 100, 100);
    refuser = new TShape(&window);
    refuser->SetBounds(300, 10, 50, 50);
    for (auto [shape, name] : {std::pair{bottom, "bottom"}, {top, "top"}}) {
      shape->OnDragOver = [this, shape, name = std::string(name)](QObject *sender, QObject *src,
                                                                  int x, int y, TDragState state,
                                                                  bool &accept) {
        EXPECT_EQ(sender, shape);
        // The flag arrives as true, so a handler that leaves it alone accepts; refusing means
        // setting it to false.
        EXPECT_TRUE(accept);
        // The handler is also called with other states, such as dsDragLeave, and logging those
        // would add entries to the expected order.
        if (state == dsDragMove)
          log.push_back("over " + name + " " + std::to_string(x) + "," + std::to_string(y) +
                        (src == source ? "" : " ?"));
      };
      shape->OnDragDrop = [this, name = std::string(name)](QObject *, QObject *, int x, int y) {
        log.push_back("drop " + name + " " + std::to_string(x) + "," + std::to_string(y));
      };
    }
    // The target is null when the drag was cancelled or refused, and x and y are then screen
    // coordinates. With a target they are relative to it.
    source->OnEndDrag = [this](QObject *sender, QObject *target, int x, int y) {
      EXPECT_EQ(sender, source);
      const std::string t = target == top      ? "top"
                            : target == bottom ? "bottom"
                            : target           ? "other"
                                               : "nil";
      log.push_back("end " + t + " " + std::to_string(x) + "," + std::to_string(y));
    };
    window.show();
  }

  void press(QPoint p) { sendMouse(&window, QEvent::MouseButtonPress, p, Qt::LeftButton); }
  void move(QPoint p) { sendMouse(&window, QEvent::MouseMove, p, Qt::LeftButton); }
  void release(QPoint p) { sendMouse(&window, QEvent::MouseButtonRelease, p, Qt::LeftButton); }
  QPoint global(QPoint p) { return window.mapToGlobal(p); }
};

TEST(DragManager, TheEnabledTopControlGetsTheDragAndTheDropThenTheSourceItsEnd) {
  DragScene scene;
  // The grip protocol: the press hides the grip, which stays the drag source.
  scene.source->OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int, int) {
    scene.source->setVisible(false);
    scene.source->BeginDrag(true, -1);
  };
  scene.press(QPoint(15, 15));
  EXPECT_TRUE(scene.source->Dragging());
  // The drag is under way before the first move, and with no target yet the cursor refuses.
  EXPECT_EQ(currentDrag().cursor, crNoDrop);
  scene.move(QPoint(160, 160)); // over both: the top one
  EXPECT_EQ(currentDrag().target, scene.top);
  EXPECT_EQ(currentDrag().cursor, TCursor(12));
  scene.top->setEnabled(false);
  scene.move(QPoint(161, 161)); // the disabled top one lets it through
  scene.top->setEnabled(true);
  scene.top->setVisible(false);
  scene.move(QPoint(162, 162)); // so does a hidden one
  scene.top->setVisible(true);
  scene.move(QPoint(170, 180));
  scene.release(QPoint(170, 180));
  EXPECT_FALSE(scene.source->Dragging());
  // Positions are relative to the receiving shape: 160 - 150 = 10 for top, 161 - 100 = 61 for
  // bottom. The release adds no further "over" entry; the target gets its drop first, then the
  // source its end.
  EXPECT_EQ(scene.log,
            (std::vector<std::string>{"over top 10,10", "over bottom 61,61", "over bottom 62,62",
                                      "over top 20,30", "drop top 20,30", "end top 20,30"}));
}

TEST(DragManager, WithoutAnAcceptorTheEndHasNoTargetAndScreenCoordinates) {
  DragScene scene;
  // In this mode the control starts the drag itself, so no OnMouseDown handler has to call
  // BeginDrag.
  scene.source->setDragMode(dmAutomatic);
  scene.press(QPoint(15, 15));
  scene.move(QPoint(320, 20)); // a control without a drag-over handler refuses
  // A refusing control is still recorded as the target. Only accepted and the cursor show the
  // refusal, so code must not take a non-null target as consent.
  EXPECT_EQ(currentDrag().target, scene.refuser);
  EXPECT_FALSE(currentDrag().accepted);
  EXPECT_EQ(currentDrag().cursor, crNoDrop);
  scene.move(QPoint(330, 30));
  scene.release(QPoint(330, 30));
  const QPoint g = scene.global(QPoint(330, 30));
  EXPECT_EQ(scene.log, (std::vector<std::string>{"end nil " + std::to_string(g.x()) + "," +
                                                 std::to_string(g.y())}));
}

TEST(DragManager, AReleaseBeforeTheThresholdEndsWithoutTarget) {
  DragScene scene;
  scene.source->OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int, int) {
    // With false the drag waits until the mouse has moved past the threshold, here 50 pixels.
    scene.source->BeginDrag(false, 50);
  };
  scene.press(QPoint(15, 15));
  scene.move(QPoint(40, 40)); // 25 pixels: not yet a drag
  EXPECT_FALSE(currentDrag().started);
  // The source gets its end event even though the drag never started, but no target hears of it.
  scene.release(QPoint(40, 40));
  const QPoint g = scene.global(QPoint(40, 40));
  EXPECT_EQ(scene.log, (std::vector<std::string>{"end nil " + std::to_string(g.x()) + "," +
                                                 std::to_string(g.y())}));

  // Past the threshold the drag starts and reaches a target.
  scene.log.clear();
  scene.press(QPoint(15, 15));
  // 105 pixels each way is past the threshold. This single move both starts the drag and reaches
  // bottom, at 120 - 100 = 20.
  scene.move(QPoint(120, 120));
  EXPECT_TRUE(currentDrag().started);
  scene.release(QPoint(120, 120));
  EXPECT_EQ(scene.log, (std::vector<std::string>{"over bottom 20,20", "drop bottom 20,20",
                                                 "end bottom 20,20"}));
}

TEST(DragManager, EscapeCancelsAndTheTargetMayRefuseTheDrop) {
  DragScene scene;
  bool refuse = false;
  // Replaces the scene's logging handler, so moves over bottom leave no entry and the log can hold
  // only drops and ends.
  scene.bottom->OnDragOver = [&](QObject *, QObject *, int, int, TDragState state, bool &accept) {
    // The dsDragLeave call at the release has the last word: a false here turns the drop into an
    // end without target, although the moves before it were accepted.
    if (state == dsDragLeave)
      accept = !refuse;
  };
  scene.source->OnMouseDown = [&](QObject *, TMouseButton, TShiftState, int, int) {
    scene.source->BeginDrag(true);
  };
  scene.press(QPoint(15, 15));
  scene.move(QPoint(110, 110));
  EXPECT_TRUE(currentDrag().accepted);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&scene.window, &escape);
  EXPECT_FALSE(currentDrag().active);
  // An assertion that stops the test, since log[0] on an empty log would read out of bounds.
  ASSERT_EQ(scene.log.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the coordinates out of the comparison.
  EXPECT_EQ(scene.log[0].rfind("end nil", 0), 0u);

  scene.log.clear();
  refuse = true;
  scene.press(QPoint(15, 15));
  scene.move(QPoint(110, 110));
  scene.release(QPoint(110, 110));
  ASSERT_EQ(scene.log.size(), 1u);
  EXPECT_EQ(scene.log[0].rfind("end nil", 0), 0u);
}

} // namespace
} // namespace quivel::platform
