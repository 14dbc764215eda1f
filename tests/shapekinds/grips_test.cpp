// The grips of the editing sheet, driven as the user drives them: a press on the grip, moves
// of the pointer over elements, the free sheet and empty space, and the release, all through
// the drag manager.

#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxpheck.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxtextfeld.h"
#include "shapekinds/registerkinds.h"
#include "shapes/editing_sheet.h"
#include "shapes/qxblatt.h"
#include "shapes/qxgrips.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/selectionframe.h"
#include "shapes/shapeshooks.h"
#include "support/kinds_env.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using shapes::TQxBlatt;
using shapes::TQxEcke;
using shapes::TQxGrip;
using shapes::TQxKreuz;
using shapes::TQxShape;

constexpr double pi = std::numbers::pi;

// The editor window shown, its sheet at 10 pixels per mm and zoom 100; the outline lies at
// (50, 50), so that sheet pixel 50 + 10 * mm is the position mm.
class GripTest : public shapes::test::SheetFixture<quivel::test::KindsEnv> {
protected:
  void SetUp() override {
    makeSheet({.editor = {1100, 800},
               .sheet = {0, 0, 900, 700},
               .dpi = 254,
               .backdrop = {0, 0, 890, 690},
               .outline = {50, 50, 600, 400},
               .outlineWidthMM = 0,
               .outlineHeightMM = 0});
    // As the editor does: backdrop and outline take the sheet's drag-over handler.
    blatt_->Untergrund->OnDragOver = blatt_->OnDragOver;
    blatt_->Umriss->OnDragOver = blatt_->OnDragOver;
    editor_->show();
  }

  static int px(double mm) { return 50 + static_cast<int>(std::lround(mm * 10)); }

  TqxRect *rect(double l, double t, double r, double b) {
    auto *e = new TqxRect(blatt_, 0, 0);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->SetLeftMM(l);
    e->SetTopMM(t);
    return e;
  }

  template <class G = TQxEcke> G *grip(QObject *owner, int nr = 0) {
    for (QObject *c : platform::Components(owner))
      if (auto *g = qobject_cast<G *>(c); g != nullptr && (nr == 0 || g->Tag() == nr))
        return g;
    return nullptr;
  }

  // Pointer events as the window system delivers them.
  void mouse(QEvent::Type type, QPoint windowPos) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const QPointF global = editor_->mapToGlobal(QPointF(windowPos));
    QMouseEvent event(type, QPointF(windowPos), QPointF(windowPos), global, Qt::LeftButton, held,
                      Qt::NoModifier);
    QGuiApplication::sendEvent(editor_->windowHandle(), &event);
  }
  void press(QWidget *g) {
    // At the grip's top-left corner: the point its own DragTo leaves the owner unchanged at.
    mouse(QEvent::MouseButtonPress, g->mapTo(editor_, QPoint(0, 0)));
  }
  void moveTo(QPoint sheet) { mouse(QEvent::MouseMove, blatt_->mapTo(editor_, sheet)); }
  void release(QPoint sheet) { mouse(QEvent::MouseButtonRelease, blatt_->mapTo(editor_, sheet)); }
  // A point of the window outside the sheet, where nothing takes a drop.
  void moveToEmptySpace() { mouse(QEvent::MouseMove, QPoint(1000, 750)); }
  void releaseInEmptySpace() { mouse(QEvent::MouseButtonRelease, QPoint(1000, 750)); }

  int undoSteps() const {
    return static_cast<int>(
        std::count(editor_->calls.begin(), editor_->calls.end(), "SaveUndoStep"));
  }
  bool allGripsShown(QObject *owner) {
    for (QObject *c : platform::Components(owner))
      if (auto *g = qobject_cast<TQxGrip *>(c); g != nullptr && (!g->Visible() || !g->Enabled()))
        return false;
    return true;
  }
};

TEST_F(GripTest, PlacementAroundTheBox) {
  TqxRect *r = rect(10, 10, 50, 30);
  r->SetSelected(true);
  const int a = px(10), b = px(50), c = px(10), e = px(30);
  const int hx = (b - a + 1) / 2, hy = (e - c + 1) / 2;
  struct Place {
    int nr, left, top, width, height;
  };
  const Place places[] = {
      {1, a - 10, c - 10, 7, 7},        {2, b + 3, c - 10, 7, 7},
      {3, b + 3, e + 3, 7, 7},          {4, a - 10, e + 3, 7, 7},
      {5, a + hx - 3, c - 10, 7, 7},    {6, b + 3, c + hy - 3, 7, 7},
      {7, a + hx - 3, e + 3, 7, 7},     {8, a - 10, c + hy - 3, 7, 7},
      {11, a - 3, c - 7, b - a + 6, 1}, {12, b + 6, c - 3, 1, e - c + 7},
      {13, a - 3, e + 6, b - a + 6, 1}, {14, a - 7, c - 3, 1, e - c + 7},
  };
  for (const Place &p : places) {
    TQxEcke *g = grip(r, p.nr);
    ASSERT_NE(g, nullptr) << p.nr;
    EXPECT_EQ(g->geometry(), QRect(p.left, p.top, p.width, p.height)) << p.nr;
    EXPECT_TRUE(g->Visible());
    EXPECT_EQ(g->parentWidget(), blatt_);
  }
  EXPECT_EQ(grip(r, 1)->Cursor(), platform::crSizeNWSE);
  EXPECT_EQ(grip(r, 6)->Cursor(), platform::crSizeWE);
  TQxKreuz *kreuz = grip<TQxKreuz>(r);
  EXPECT_EQ(kreuz->geometry(), QRect(a + hx - 4, c + hy - 4, 9, 9));
  EXPECT_EQ(kreuz->DragCursor(), 12);
  // The cross draws itself: two diagonals three pixels thick, in the editor's grip colour.
  const QImage x = kreuz->grab().toImage();
  const QRgb blau = platform::toQColor(0x02FF6600).rgb();
  for (const QPoint &on : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(4, 4), QPoint(8, 8),
                           QPoint(8, 0), QPoint(0, 8), QPoint(7, 0)})
    EXPECT_EQ(x.pixel(on), blau) << on.x() << "," << on.y();
  for (const QPoint &off : {QPoint(4, 0), QPoint(0, 4), QPoint(2, 0)})
    EXPECT_NE(x.pixel(off), blau) << off.x() << "," << off.y();

  // The ends of a line: grip 9 on the first end, 10 on the second, for both diagonals.
  auto *l = new TQxLinie(blatt_, px(10), px(10));
  l->SetRightMM(30);
  l->SetBottomMM(20);
  l->SetSelected(true);
  EXPECT_EQ(grip(l, 9)->geometry().topLeft(), QPoint(px(10) - 3, px(10) - 3));
  EXPECT_EQ(grip(l, 10)->geometry().topLeft(), QPoint(px(30) - 3, px(20) - 3));
  EXPECT_EQ(grip(l, 1), nullptr);
  l->Diagonale = 1;
  l->PlaceGrips();
  EXPECT_EQ(grip(l, 9)->geometry().topLeft(), QPoint(px(10) - 3, px(20) - 3));
  EXPECT_EQ(grip(l, 10)->geometry().topLeft(), QPoint(px(30) - 3, px(10) - 3));

  // An owner whose pixel edges are all 0 shows no grips.
  TqxRect *nichts = rect(-5, -5, -5, -5);
  nichts->SetSelected(true);
  EXPECT_FALSE(grip(nichts, 3)->Visible());
  EXPECT_FALSE(grip<TQxKreuz>(nichts)->Visible());
}

TEST_F(GripTest, CornerGripKeepsTheProportionsThroughTheDragManager) {
  TqxRect *r = rect(10, 10, 50, 30); // 40 x 20 mm
  r->PenWidthMM = 1;
  r->SetSelected(true);
  TQxEcke *g1 = grip(r, 1);
  editor_->calls.clear();
  press(g1);
  EXPECT_TRUE(r->GripDrag);
  EXPECT_FALSE(grip(r, 3)->Visible());
  EXPECT_TRUE(blatt_->AutoRangeSuspended());
  EXPECT_TRUE(platform::currentDrag().active);
  // Over the element: both edges inward, the box shrinks in proportion.
  moveTo(QPoint(px(16) - 10, px(16) - 10));
  EXPECT_NEAR(r->GetLeftMM(), 22, 1e-9);
  EXPECT_NEAR(r->GetTopMM(), 16, 1e-9);
  // Over the free sheet: 10 mm left of and 2 mm above the corner; the smaller movement
  // decides, so the left edge moves 4 mm.
  moveTo(QPoint(px(0) - 10, px(8) - 10));
  EXPECT_NEAR(r->GetLeftMM(), 6, 1e-9);
  EXPECT_NEAR(r->GetTopMM(), 8, 1e-9);
  release(QPoint(px(0) - 10, px(8) - 10));
  EXPECT_FALSE(platform::currentDrag().active);
  EXPECT_NEAR(r->GetLeftMM(), 6, 1e-9);
  EXPECT_NEAR(r->GetTopMM(), 8, 1e-9);
  EXPECT_NEAR(r->GetRightMM(), 50, 1e-9);
  EXPECT_NEAR(r->GetBottomMM(), 30, 1e-9);
  EXPECT_NEAR(r->PenWidthMM, 44.0 / 40, 1e-9);
  EXPECT_FALSE(r->GripDrag);
  EXPECT_TRUE(allGripsShown(r));
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(undoSteps(), 1);
  EXPECT_EQ(editor_->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  EXPECT_EQ(g1->geometry().topLeft(), QPoint(px(6) - 10, px(8) - 10));
}

TEST_F(GripTest, CornerRuleCases) {
  struct Case {
    const char *name;
    int nr;
    double x, y;                  // pointer at the box corner, mm
    double l, t, r, b, penFactor; // the box afterwards
  };
  // A 40 x 20 mm box at (10, 10).
  const Case cases[] = {
      {"1: 10 left, 2 up", 1, 0, 8, 6, 8, 50, 30, 44.0 / 40},
      {"1: right and up", 1, 20, 5, 10, 10, 50, 30, 1},
      {"1: left and down", 1, 5, 15, 10, 10, 50, 30, 1},
      {"2: 4 right, 4 up", 2, 54, 6, 10, 6, 58, 30, 48.0 / 40},
      {"3: 2 right, 10 down", 3, 52, 40, 10, 10, 52, 31, 21.0 / 20},
      {"4: 8 left, 1 down", 4, 2, 31, 8, 10, 50, 31, 21.0 / 20},
      {"4: left and up", 4, 2, 25, 10, 10, 50, 30, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TqxRect *r = rect(10, 10, 50, 30);
    r->PenWidthMM = 1;
    r->SetSelected(true);
    const bool left = c.nr == 1 || c.nr == 4, top = c.nr == 1 || c.nr == 2;
    grip(r, c.nr)->DragTo(px(c.x) - (left ? 10 : -3), px(c.y) - (top ? 10 : -3));
    EXPECT_NEAR(r->GetLeftMM(), c.l, 1e-9);
    EXPECT_NEAR(r->GetTopMM(), c.t, 1e-9);
    EXPECT_NEAR(r->GetRightMM(), c.r, 1e-9);
    EXPECT_NEAR(r->GetBottomMM(), c.b, 1e-9);
    EXPECT_NEAR(r->PenWidthMM, c.penFactor, 1e-9);
    EXPECT_FALSE(r->Moving);
    delete r;
  }
}

TEST_F(GripTest, EdgeGrips) {
  // A circle kept round: grip 5 moves the left edge with the top.
  auto *k = new TqxCircle(blatt_, 0, 0);
  k->SetRightMM(50);
  k->SetBottomMM(50);
  k->SetLeftMM(10);
  k->SetTopMM(10);
  k->Kreis = true;
  k->SetSelected(true);
  grip(k, 5)->DragTo(px(30), px(20) - 10);
  EXPECT_NEAR(k->GetTopMM(), 20, 1e-9);
  EXPECT_NEAR(k->GetLeftMM(), 20, 1e-9);
  EXPECT_NEAR(k->GetRightMM(), 50, 1e-9);
  grip(k, 6)->DragTo(px(40) + 3, px(30));
  EXPECT_NEAR(k->GetRightMM(), 40, 1e-9);
  EXPECT_NEAR(k->GetTopMM(), 30, 1e-9);
  // Without Kreis, and on a rectangle, only the one edge moves.
  TqxRect *r = rect(10, 10, 50, 30);
  r->SetSelected(true);
  grip(r, 5)->DragTo(px(30), px(5) - 10);
  EXPECT_NEAR(r->GetTopMM(), 5, 1e-9);
  EXPECT_NEAR(r->GetLeftMM(), 10, 1e-9);
  grip(r, 8)->DragTo(px(4) - 10, px(20));
  EXPECT_NEAR(r->GetLeftMM(), 4, 1e-9);
  EXPECT_NEAR(r->GetTopMM(), 5, 1e-9);
  // A box of no height: the proportional rule does not divide by it.
  auto *flach = new TqxCircle(blatt_, 0, 0);
  flach->SetRightMM(40);
  flach->SetLeftMM(20);
  flach->Kreis = true;
  flach->SetSelected(true);
  const double h = flach->GetBottomMM() - flach->GetTopMM();
  ASSERT_LT(h, 1e-3);
  grip(flach, 6)->DragTo(px(45) + 3, px(0));
  EXPECT_TRUE(std::isfinite(flach->GetTopMM()));
  EXPECT_NEAR(flach->GetRightMM(), 45, 1e-9);
}

TEST_F(GripTest, LineEndsCrossAndRenumber) {
  auto *l = new TQxLinie(blatt_, px(10), px(10));
  l->SetRightMM(30);
  l->SetBottomMM(20);
  l->SetSelected(true);
  TQxEcke *end1 = grip(l, 9);
  TQxEcke *end2 = grip(l, 10);
  // Grip 9 dragged to x = 40 mm: the ends cross.
  press(end1);
  moveTo(QPoint(px(35), px(10))); // over the free sheet
  moveTo(QPoint(px(40), px(10)));
  release(QPoint(px(40), px(10)));
  EXPECT_NEAR(l->GetLeftMM(), 30, 1e-5);
  EXPECT_NEAR(l->GetRightMM(), 40, 1e-5);
  EXPECT_NEAR(l->GetTopMM(), 10, 1e-5);
  EXPECT_NEAR(l->GetBottomMM(), 20, 1e-5);
  EXPECT_EQ(l->Diagonale, 1); // from (30, 20) to (40, 10)
  EXPECT_EQ(end1->Nr(), 10);
  EXPECT_EQ(end2->Nr(), 9);
  EXPECT_EQ(end1->geometry().topLeft(), QPoint(px(40) - 3, px(10) - 3));
  EXPECT_EQ(undoSteps(), 1);

  // Crossing in both directions at once inverts the diagonal twice.
  end1->DragTo(px(20), px(30)); // grip 10 of diagonal 1 sits at (40, 10)
  EXPECT_EQ(l->Diagonale, 1);
  EXPECT_NEAR(l->GetLeftMM(), 20, 1e-5);
  EXPECT_NEAR(l->GetRightMM(), 30, 1e-5);
  EXPECT_NEAR(l->GetTopMM(), 20, 1e-5);
  EXPECT_NEAR(l->GetBottomMM(), 30, 1e-5);
}

TEST_F(GripTest, MoveCrossMovesTheCentre) {
  TqxRect *r = rect(10, 10, 50, 30);
  r->SetSelected(true);
  TqxRect *andere = rect(70, 10, 80, 20);
  TQxKreuz *k = grip<TQxKreuz>(r);
  press(k);
  EXPECT_FALSE(k->Visible());
  // Over the other element the centre follows the pointer.
  moveTo(QPoint(px(75), px(15)));
  EXPECT_TRUE(r->CrossMoving);
  EXPECT_NEAR(r->GetLeftMM() + 20, 75, 0.05);
  EXPECT_NEAR(r->GetTopMM() + 10, 15, 0.05);
  // The free sheet does not move it (a cross waits there until the drop).
  const QRect box = r->geometry();
  bool accept = false;
  blatt_->OnDragOver(blatt_, k, px(5), px(5), platform::dsDragMove, accept);
  EXPECT_EQ(r->geometry(), box);
  release(QPoint(px(76), px(16)));
  EXPECT_NEAR(r->GetLeftMM() + 20, 76, 0.05);
  EXPECT_NEAR(r->GetTopMM() + 10, 16, 0.05);
  EXPECT_FALSE(r->CrossMoving);
  EXPECT_TRUE(allGripsShown(r));
  (void)andere;
}

TEST_F(GripTest, DropWhereNothingAcceptsLeavesNothingHalfDone) {
  TqxRect *r = rect(10, 10, 50, 30);
  r->SetSelected(true);
  editor_->calls.clear();
  // Changed on the way, dropped outside the sheet: grips back, flags cleared, one step.
  press(grip(r, 5));
  moveTo(QPoint(px(30), px(5) - 10));
  EXPECT_NEAR(r->GetTopMM(), 5, 1e-9);
  moveTo(QPoint(px(30), px(8) - 10));
  moveToEmptySpace(); // the sheet hears the pointer leave and moves the edge once more
  const double top = r->GetTopMM();
  releaseInEmptySpace();
  EXPECT_EQ(r->GetTopMM(), top); // no last step
  EXPECT_FALSE(r->GripDrag);
  EXPECT_TRUE(allGripsShown(r));
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(undoSteps(), 1);
  // Unchanged (a drag given up with Escape where it began): no step.
  const QRect box = r->geometry();
  press(grip(r, 2));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QGuiApplication::sendEvent(editor_->windowHandle(), &escape);
  EXPECT_FALSE(platform::currentDrag().active);
  EXPECT_EQ(r->geometry(), box);
  EXPECT_FALSE(r->GripDrag);
  EXPECT_TRUE(allGripsShown(r));
  EXPECT_EQ(undoSteps(), 1);
  // A frame line only hides the grips while it is held.
  press(grip(r, 11));
  EXPECT_FALSE(grip(r, 1)->Visible());
  moveTo(QPoint(px(0), px(0)));
  release(QPoint(px(0), px(0)));
  EXPECT_TRUE(allGripsShown(r));
  EXPECT_EQ(r->geometry(), box);
  EXPECT_EQ(undoSteps(), 1);
}

TEST_F(GripTest, TextFollowsItsBox) {
  auto *t = new shapes::TQxLabel(blatt_, px(10), px(10));
  t->SetText("QSL");
  t->FitBoxToText();
  t->SetSelected(true);
  const double size = t->FontSizeMM;
  ASSERT_GT(size, 0);
  grip(t, 7)->DragTo(px(15), px(t->GetBottomMM() + 5) + 3);
  EXPECT_GT(t->FontSizeMM, size);
  EXPECT_FALSE(t->IsSlantedText());
  // A text block never: its lines wrap in the new box.
  auto *block = new TqxTextfeld(blatt_, px(10), px(40));
  block->FontName = "Arial";
  block->FontSizeMM = 4;
  block->SetText("Vy 73 es gd DX");
  block->SetRightMM(40);
  block->SetBottomMM(50);
  block->SetSelected(true);
  grip(block, 7)->DragTo(px(20), px(60) + 3);
  EXPECT_NEAR(block->GetBottomMM(), 60, 1e-6);
  EXPECT_EQ(block->FontSizeMM, 4);
}

TEST_F(GripTest, PictureOwner) {
  auto *bild = new shapes::TQxImage(blatt_);
  QImage pixels(20, 10, QImage::Format_RGB888);
  pixels.fill(Qt::darkCyan);
  bild->SetBild(platform::TGraphic(pixels));
  bild->SetLeftMM(10);
  bild->SetTopMM(10);
  bild->SetRightMM(50);
  bild->SetBottomMM(30);
  bild->setAutoSize(true);
  bild->setStretch(false);
  bild->SetSelected(true);
  TQxEcke *g3 = grip(bild, 3);
  ASSERT_NE(g3, nullptr);
  EXPECT_EQ(grip<TQxKreuz>(bild), nullptr);
  EXPECT_EQ(grip(bild, 11), nullptr);
  editor_->calls.clear();
  // Over the picture itself its own handler moves the grip; the bitmap follows the box.
  press(g3);
  moveTo(QPoint(px(40) + 3, px(25) + 3));
  EXPECT_FALSE(bild->AutoSize());
  EXPECT_TRUE(bild->Stretch());
  EXPECT_FALSE(g3->Visible());
  release(QPoint(px(40) + 3, px(25) + 3));
  // The horizontal movement (10 mm in) is the larger: the vertical one decides, 5 mm.
  EXPECT_NEAR(bild->GetRightMM(), 40, 1e-9);
  EXPECT_NEAR(bild->GetBottomMM(), 25, 1e-9);
  EXPECT_EQ(bild->geometry(), QRect(px(10), px(10), px(40) - px(10), px(25) - px(10)));
  EXPECT_TRUE(bild->Selected);
  EXPECT_TRUE(allGripsShown(bild));
  EXPECT_EQ(undoSteps(), 1);
  // Grip 8 moves the left edge alone.
  grip(bild, 8)->DragTo(px(12) - 10, px(20));
  EXPECT_NEAR(bild->GetLeftMM(), 12, 1e-9);
  EXPECT_NEAR(bild->GetTopMM(), 10, 1e-9);
}

// A selection frame of two rectangles for the frame owner's branches.
class TestFrame : public platform::TShape, public shapes::SelectionFrame {
public:
  TestFrame(QWidget *parent, std::vector<TQxShape *> members)
      : platform::TShape(parent), members_(std::move(members)) {}
  QWidget *FrameControl() override { return this; }
  double GetLeftMM() override { return edge(&TQxShape::GetLeftMM, true); }
  double GetTopMM() override { return edge(&TQxShape::GetTopMM, true); }
  double GetRightMM() override { return edge(&TQxShape::GetRightMM, false); }
  double GetBottomMM() override { return edge(&TQxShape::GetBottomMM, false); }
  void SetLeftMM(double v) override { log += 'L', left = v; }
  void SetTopMM(double v) override { log += 'T', top = v; }
  void SetRightMM(double v) override { log += 'R', right = v; }
  void SetBottomMM(double v) override { log += 'B', bottom = v; }
  void MoveBy(int32_t dx, int32_t dy) override {
    for (TQxShape *m : members_)
      m->MoveBy(dx, dy, false);
  }
  void ShowGrips(bool value) override {
    for (QObject *c : platform::Components(this))
      if (auto *g = qobject_cast<TQxGrip *>(c)) {
        g->setEnabled(value);
        g->setVisible(value);
        if (value)
          g->Place();
      }
  }
  void PlaceGrips() override {}
  void ApplyPixelBounds() override { ++applied; }
  void SetMoving(bool value) override { moving = value; }
  void MoveToParent(QWidget *p) override { setParent(p); }
  std::vector<shapes::TQxElement *> Members() override {
    return {members_.begin(), members_.end()};
  }

  std::string log;
  double left = 0, top = 0, right = 0, bottom = 0;
  int applied = 0;
  bool moving = false;

private:
  double edge(double (TQxShape::*get)(), bool least) {
    double v = least ? 1e9 : -1e9;
    for (TQxShape *m : members_)
      v = least ? std::min(v, (m->*get)()) : std::max(v, (m->*get)());
    return v;
  }
  std::vector<TQxShape *> members_;
};

TEST_F(GripTest, FrameOwner) {
  TqxRect *a = rect(10, 10, 30, 20);
  TqxRect *b = rect(40, 20, 50, 30);
  a->PenWidthMM = b->PenWidthMM = 1;
  auto *frame = new TestFrame(blatt_, {a, b});
  auto *g3 = new TQxEcke(frame, 3);
  auto *kreuz = new TQxKreuz(frame);
  frame->ShowGrips(true);
  EXPECT_EQ(g3->geometry().topLeft(), QPoint(px(50) + 3, px(30) + 3));
  // Grip 3 of the 40 x 20 frame 10 mm right and 10 mm down: the vertical movement decides;
  // the members' pens scale with the frame.
  g3->DragTo(px(60) + 3, px(40) + 3);
  EXPECT_EQ(frame->log, "BR");
  EXPECT_NEAR(frame->right, 70, 1e-9);
  EXPECT_NEAR(frame->bottom, 40, 1e-9);
  EXPECT_NEAR(a->PenWidthMM, 30.0 / 20, 1e-9);
  EXPECT_NEAR(b->PenWidthMM, 30.0 / 20, 1e-9);
  EXPECT_EQ(frame->applied, 1);
  EXPECT_FALSE(frame->moving);
  // The cross marks every member while it is held and moves them with the frame.
  press(kreuz);
  EXPECT_TRUE(a->CrossMoving);
  EXPECT_TRUE(b->CrossMoving);
  EXPECT_FALSE(g3->Visible());
  // Over the free sheet the frame waits; the drop puts its centre (30, 20) at (39, 20).
  moveTo(QPoint(px(39), px(20)));
  release(QPoint(px(39), px(20)));
  EXPECT_NEAR(a->GetLeftMM(), 19, 0.05);
  EXPECT_NEAR(b->GetLeftMM(), 49, 0.05);
  EXPECT_FALSE(a->CrossMoving);
  EXPECT_FALSE(b->CrossMoving);
  EXPECT_TRUE(g3->Visible());
}

// ---- The kinds' own grips -------------------------------------------------------------------

TEST_F(GripTest, RoundingGrip) {
  struct Case {
    double w, h, radius;
  };
  for (const Case &c : {Case{40, 40, std::sqrt(50.0)}, Case{40, 20, 10}}) {
    TqxRect *r = rect(10, 10, 10 + c.w, 10 + c.h);
    r->SetSelected(true);
    auto *g2 = grip<TQxRundung>(r, 2);
    ASSERT_NE(g2, nullptr);
    EXPECT_TRUE(g2->Visible());
    // 5 mm right of P1, through the rectangle's own drag-over handler.
    bool accept = false;
    r->OnDragOver(r, g2, px(15) - r->Left(), px(10) - r->Top(), platform::dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_NEAR(r->Rundungsradius, c.radius, 1e-6) << c.w << " x " << c.h;
    // The grip sits on its side at the radius from the corner.
    EXPECT_EQ(g2->geometry().topLeft(), QPoint(px(10 + c.radius) - 2, px(10) - 2));
    delete r;
  }
  // The free sheet does not move a rounding grip.
  TqxRect *r = rect(10, 10, 50, 50);
  r->SetSelected(true);
  auto *g1 = grip<TQxRundung>(r, 1);
  bool accept = false;
  blatt_->OnDragOver(blatt_, g1, px(10), px(20), platform::dsDragMove, accept);
  EXPECT_EQ(r->Rundungsradius, 0);
  // Turned by 45 degrees a diagonal is axis-parallel: the grip does nothing.
  r->RotateBy(pi / 4);
  g1->DragTo(px(20), px(20));
  EXPECT_EQ(r->Rundungsradius, 0);
  // OhneRundung hides them.
  r->OhneRundung = true;
  r->ShowGrips(true);
  EXPECT_FALSE(g1->Visible());
}

TEST_F(GripTest, ArcGrips) {
  auto *k = new TqxCircle(blatt_, 0, 0);
  k->SetRightMM(50);
  k->SetBottomMM(30);
  k->SetLeftMM(10);
  k->SetTopMM(10); // centre (30, 20)
  k->SetSelected(true);
  auto *g1 = grip<TQxArcEck>(k, 1);
  auto *g2 = grip<TQxArcEck>(k, 2);
  ASSERT_NE(g1, nullptr);
  // Both on the rightmost point of a full ellipse.
  EXPECT_EQ(g1->geometry().topLeft(), QPoint(px(50) - 2, px(20) - 2));
  // Grip 2 (on top) dragged below the centre, grip 1 above, through the drag manager.
  press(g2);
  moveTo(QPoint(px(30), px(28)));
  release(QPoint(px(30), px(28)));
  EXPECT_NEAR(k->Bogenwinkel2, pi / 2, 1e-12);
  press(g1);
  moveTo(QPoint(px(30), px(5)));
  release(QPoint(px(30), px(5)));
  EXPECT_NEAR(k->Bogenwinkel1, 3 * pi / 2, 1e-12);
  EXPECT_EQ(g1->geometry().topLeft(), QPoint(px(30) - 2, px(10) - 2));
  EXPECT_TRUE(allGripsShown(k));
  // The centre itself gives no angle.
  g1->DragTo(px(30), px(20));
  EXPECT_NEAR(k->Bogenwinkel1, 3 * pi / 2, 1e-12);
  // Onto the other grip's angle: the full ellipse again.
  g1->DragTo(px(30), px(28));
  EXPECT_EQ(k->Bogenwinkel1, 0);
  EXPECT_EQ(k->Bogenwinkel2, 0);
}

TEST_F(GripTest, PlaceholderGrips) {
  auto *p = new TQxPlatzhalter(blatt_, px(10), px(10));
  p->FontName = "Arial";
  p->FontSizeMM = 4;
  p->SetText("Call");
  p->SetBoundsMM(10, 10, 50, 20);
  p->Ausrichtung = AusrichtungLinks | (AusrichtungOben << 4);
  p->MitTextAusfuellen = true;
  p->SetSelected(true);
  auto *g1 = grip<TQxPHEcke>(p, 1);
  auto *g2 = grip<TQxPHEcke>(p, 2);
  ASSERT_NE(g2, nullptr);
  int32_t tw = 0, th = 0;
  p->GetTextExtent(tw, th);
  // At the corners of the text's rectangle in the top-left of the box.
  EXPECT_EQ(g1->geometry(), QRect(px(10), px(10), 5, 5));
  EXPECT_EQ(g2->geometry().topLeft(), QPoint(px(10) + tw - 5, px(10)));
  EXPECT_EQ(g2->Cursor(), platform::crSizeNESW);

  // Grip 2 of a left-aligned text sets the character width from the left side; as a top grip
  // under top alignment it leaves the size.
  const double size = p->FontSizeMM;
  g2->DragTo(px(30) + 2, px(10));
  EXPECT_NEAR(p->CharWidthMM, 20.0 / 4, 1e-9);
  EXPECT_EQ(p->FontSizeMM, size);
  EXPECT_FALSE(p->MitTextAusfuellen);
  // Grip 1 (left and top, both fixed by the alignment) leaves width and size.
  g1->DragTo(px(20), px(15));
  EXPECT_NEAR(p->CharWidthMM, 5, 1e-9);
  EXPECT_EQ(p->FontSizeMM, size);
  // Grip 3, bottom right: the size from the top side; beyond the box it stops at the edge.
  grip<TQxPHEcke>(p, 3)->DragTo(px(70) + 2, px(16) + 2);
  EXPECT_NEAR(p->FontSizeMM, 6, 1e-9);
  EXPECT_NEAR(p->CharWidthMM, 40.0 / 4, 1e-9);
  // Centred: grip 8 works from the middle.
  p->Ausrichtung = AusrichtungZentriert;
  grip<TQxPHEcke>(p, 8)->DragTo(px(22), px(15));
  EXPECT_NEAR(p->CharWidthMM, (30.0 - 22) * 2 / 4, 1e-9);
  // An empty caption keeps its character width.
  p->SetText("");
  grip<TQxPHEcke>(p, 8)->DragTo(px(12), px(15));
  EXPECT_NEAR(p->CharWidthMM, 4, 1e-9);
  p->SetText("Call");

  // Through the drag manager over the placeholder (its own handler PlatzDragOver): one undo
  // step, GripDrag only while held.
  editor_->calls.clear();
  p->Ausrichtung = AusrichtungLinks;
  p->PlaceGrips();
  press(g2);
  EXPECT_TRUE(p->GripDrag);
  moveTo(QPoint(px(40) + 2, px(15)));
  release(QPoint(px(40) + 2, px(15)));
  EXPECT_NEAR(p->CharWidthMM, 30.0 / 4, 1e-9);
  EXPECT_FALSE(p->GripDrag);
  EXPECT_EQ(undoSteps(), 1);
  EXPECT_TRUE(g2->Visible());

  // A turned placeholder hides them.
  p->RotateBy(pi / 6);
  p->ShowGrips(true);
  EXPECT_FALSE(g1->Visible());
  EXPECT_FALSE(g2->Visible());
}

TEST_F(GripTest, PlaceholderTextFollowsTheBoxOnlyWhenItFillsIt) {
  auto *p = new TQxPlatzhalter(blatt_, px(10), px(10));
  p->FontName = "Arial";
  p->FontSizeMM = 4;
  p->SetText("Call");
  p->SetBoundsMM(10, 10, 30, 15);
  p->SetSelected(true);
  p->MitTextAusfuellen = false;
  grip(p, 7)->DragTo(px(20), px(25) + 3);
  EXPECT_EQ(p->FontSizeMM, 4);
  p->MitTextAusfuellen = true;
  grip(p, 7)->DragTo(px(20), px(30) + 3);
  EXPECT_GT(p->FontSizeMM, 4);
}

} // namespace
} // namespace quivel::shapekinds
