#include "editing_sheet.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/qxblatt.h"
#include "shapes/qxgrips.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxmark.h"
#include "shapes/shapeshooks.h"
#include "test_kind.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace quivel::shapes {
namespace {

using test::SheetFixture;
using test::TTestShape;

// The editor with its sheet at 96 dpi and zoom 100, backdrop at the origin, outline at (20, 30).
// The sheet without a size of the outline in mm.
class MarkTest : public SheetFixture<> {
protected:
  void SetUp() override { makeSheet({.outlineWidthMM = 0, .outlineHeightMM = 0}); }

  TTestShape *shape(double l, double t, double r, double b) {
    auto *s = new TTestShape(blatt_);
    s->SetBoundsMM(l, t, r, b);
    s->Log.clear();
    return s;
  }
  // A rubber band around the whole sheet, released.
  TqxMark *band() {
    auto *m = new TqxMark(blatt_, 0, 0);
    m->CreateGrips();
    m->SetBounds(0, 0, 10000, 10000);
    return m;
  }
  // A frame holding the given members.
  TqxMark *frameOf(std::initializer_list<TTestShape *> members) {
    TqxMark *m = band();
    EXPECT_EQ(m->SelectInside(), 1);
    EXPECT_EQ(m->Members().size(), members.size());
    for (TTestShape *s : members)
      s->Log.clear();
    return m;
  }
  double pix2mm(int px, bool horiz) { return blatt_->KonvPix2mm(px, horiz, true, true); }
};

TEST_F(MarkTest, RubberBandFollowsThePointerFromItsAnchor) {
  blatt_->Untergrund->SetBounds(-5, -7, 690, 490);
  TqxMark m(blatt_, 100, 80);
  EXPECT_EQ(m.Pen.Style(), platform::psDash);
  EXPECT_EQ(m.Pen.Color(), platform::clBlue);
  EXPECT_EQ(m.Brush.Style(), platform::bsClear);
  EXPECT_EQ(m.geometry(), QRect(100, 80, 0, 0));
  struct Case {
    int x, y;
    QRect expected; // the backdrop's offset is added to the pointer
  };
  const Case cases[] = {
      {155, 127, QRect(100, 80, 50, 40)},
      {45, 27, QRect(40, 20, 60, 60)},
      {105, 87, QRect(40, 20, 60, 60)}, // equal to the anchor: unchanged
  };
  for (const Case &c : cases) {
    m.ResizeTo(c.x, c.y);
    EXPECT_EQ(m.geometry(), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(MarkTest, SelectInsideTakesUsableElementsInsideTheBand) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 10, 40, 20);
  TTestShape *gesperrt = shape(12, 12, 14, 14);
  gesperrt->Locked = true; // a symbol member, like a guide line, is never taken
  TTestShape *aus = shape(12, 12, 15, 15);
  aus->setEnabled(false); // a hidden clipboard copy
  b->SetSelected(true);

  // A band around one element selects it alone and keeps nothing.
  auto *m = new TqxMark(blatt_, a->x() - 2, a->y() - 2);
  m->SetBounds(a->x() - 2, a->y() - 2, a->width() + 4, a->height() + 4);
  EXPECT_EQ(m->SelectInside(), 0);
  EXPECT_TRUE(m->Members().empty());
  EXPECT_TRUE(a->Selected);
  EXPECT_FALSE(b->Selected);
  EXPECT_EQ(m->geometry(), a->geometry());
  delete m;

  // Around two: a multiple selection with the members' pixel box, nothing selected singly.
  m = band();
  EXPECT_EQ(m->SelectInside(), 1);
  EXPECT_EQ(m->Members(), (std::vector<TQxElement *>{a, b}));
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(m->Pen.Style(), platform::psClear);
  EXPECT_EQ(m->geometry(), a->geometry().united(b->geometry()));
  EXPECT_EQ(editor_->EigenschaftsElement, m);
  EXPECT_TRUE(editor_->eausrichtung->isVisibleTo(editor_));
  // A frame with members answers 2 and changes nothing.
  EXPECT_EQ(m->SelectInside(), 2);
  EXPECT_EQ(m->Members().size(), 2u);
  delete m;

  // Nothing inside: 0, the band keeps its bounds.
  m = new TqxMark(blatt_, 600, 400);
  m->SetBounds(600, 400, 20, 20);
  EXPECT_EQ(m->SelectInside(), 0);
  EXPECT_EQ(m->geometry(), QRect(600, 400, 20, 20));
  delete m;
}

TEST_F(MarkTest, AddSelectedHoldsAnElementOnce) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 10, 40, 20);
  auto m = std::make_unique<TqxMark>(blatt_, 0, 0);
  EXPECT_FALSE(m->AddSelected()); // nothing selected
  a->SetSelected(true);
  EXPECT_TRUE(m->AddSelected());
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(m->geometry(), a->geometry());
  b->SetSelected(true);
  EXPECT_TRUE(m->AddSelected());
  a->Selected = true; // selected again while a member
  EXPECT_TRUE(m->AddSelected());
  EXPECT_EQ(m->Members(), (std::vector<TQxElement *>{a, b}));
  EXPECT_EQ(m->geometry(), a->geometry().united(b->geometry()));
  b->Locked = true;
  b->Selected = true;
  m->Elemente.removeLast();
  EXPECT_FALSE(m->AddSelected()); // not usable
}

// The edge setters on a frame of A (10..20) and B (20..30), 20 mm wide and high.
TEST_F(MarkTest, EdgeSettersScaleAboutTheOppositeEdge) {
  struct Case {
    const char *name;
    void (TqxMark::*set)(double);
    double value;
    double a1, a2, b1, b2; // the members' two edges on that axis afterwards
    const char *logA;
  };
  const Case cases[] = {
      // 30 mm right on a 20 mm frame stops 0.1 mm before the right edge.
      {"left +30", &TqxMark::SetLeftMM, 40, 29.9, 29.95, 29.95, 30, "RL"},
      {"left -10", &TqxMark::SetLeftMM, 0, 0, 15, 15, 30, "LR"},
      {"right +10 (x 1.5)", &TqxMark::SetRightMM, 40, 10, 25, 25, 40, "RL"},
      {"right -30 stops", &TqxMark::SetRightMM, 0, 10, 10.05, 10.05, 10.1, "LR"},
      {"top +5", &TqxMark::SetTopMM, 15, 15, 22.5, 22.5, 30, "BT"},
      {"bottom -10", &TqxMark::SetBottomMM, 20, 10, 15, 15, 20, "TB"},
      {"left unchanged", &TqxMark::SetLeftMM, 10, 10, 20, 20, 30, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TTestShape *a = shape(10, 10, 20, 20);
    TTestShape *b = shape(20, 20, 30, 30);
    TqxMark *m = frameOf({a, b});
    (m->*c.set)(c.value);
    const bool horiz = c.set == &TqxMark::SetLeftMM || c.set == &TqxMark::SetRightMM;
    EXPECT_NEAR(horiz ? a->L : a->T, c.a1, 1e-9);
    EXPECT_NEAR(horiz ? a->R : a->B, c.a2, 1e-9);
    EXPECT_NEAR(horiz ? b->L : b->T, c.b1, 1e-9);
    EXPECT_NEAR(horiz ? b->R : b->B, c.b2, 1e-9);
    EXPECT_EQ(a->Log, c.logA);
    // The frame's pixel box follows on that axis.
    if (horiz) {
      EXPECT_EQ(m->x(), blatt_->Konvmm2Pix(m->GetLeftMM(), true, true, false));
      EXPECT_EQ(m->width(), blatt_->Konvmm2Pix(m->GetRightMM() - m->GetLeftMM(), true, true, true));
    }
    delete m;
    delete a;
    delete b;
  }
}

// Members on one vertical line: a frame 0 mm (or under 0.1 mm) wide.
TEST_F(MarkTest, AFrameWithoutWidthMovesAndResizesWithoutDividingByZero) {
  for (double breite : {0.0, 0.05}) {
    SCOPED_TRACE(breite);
    TTestShape *a = shape(15, 10, 15 + breite, 20);
    TTestShape *b = shape(15, 30, 15 + breite, 40);
    TqxMark *m = frameOf({a, b});
    // A step that would turn the narrow frame around changes nothing.
    m->SetLeftMM(m->GetLeftMM() + 3);
    m->SetRightMM(m->GetRightMM() - 3);
    EXPECT_EQ(a->Log, "");
    EXPECT_DOUBLE_EQ(a->L, 15);
    // Moving moves both, keeping their width.
    m->MoveBy(8, 0);
    const double d = pix2mm(8, true);
    for (TTestShape *s : {a, b}) {
      EXPECT_TRUE(std::isfinite(s->L) && std::isfinite(s->R));
      EXPECT_NEAR(s->L, 15 + d, 1e-9);
      EXPECT_NEAR(s->R - s->L, breite, 1e-9);
    }
    m->MoveBy(-8, 0);
    EXPECT_NEAR(a->L, 15, 1e-9);
    // The property bar's width, applied to the line, gives it a width.
    m->SetRightMM(m->GetLeftMM() + 5);
    EXPECT_NEAR(b->R - a->L, 5, 1e-9);
    EXPECT_NEAR(a->L, 15, 1e-9);
    EXPECT_TRUE(std::isfinite(m->GetRightMM()));
    delete m;
    delete a;
    delete b;
  }
}

TEST_F(MarkTest, MoveByMovesEveryMemberByWholePixels) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(25, 12, 40, 30);
  TqxMark *m = frameOf({a, b});
  const QRect frameVorher = m->geometry(), aVorher = a->geometry();
  m->MoveBy(0, 0);
  EXPECT_EQ(a->Log, "");
  m->MoveBy(5, 0);
  const double d = pix2mm(5, true);
  EXPECT_NEAR(a->L, 10 + d, 1e-9);
  EXPECT_NEAR(a->R, 20 + d, 1e-9);
  EXPECT_NEAR(b->L, 25 + d, 1e-9);
  EXPECT_NEAR(b->R - b->L, 15, 1e-9);
  EXPECT_DOUBLE_EQ(a->T, 10);
  EXPECT_EQ(a->geometry(), aVorher.translated(5, 0));
  EXPECT_EQ(m->geometry().topLeft(), frameVorher.topLeft() + QPoint(5, 0));
  m->MoveBy(-3, 4);
  EXPECT_NEAR(a->T, 10 + pix2mm(4, false), 1e-9);
  EXPECT_EQ(a->geometry(), aVorher.translated(2, 4));
  delete m;
}

TEST_F(MarkTest, AlignElements) {
  struct Case {
    int kind;
    // the frame is 0..40 x 0..40; member X is 0..2 x 0..4, member Y 30..40 x 20..40
    double xl, xt, yl, yt;
    const char *logX, *logY;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 20, "LR", "LR"},
      // The centre 19 lies beyond X's right edge: X's right edge goes first.
      {2, 19, 0, 15, 20, "RL", "LR"},
      {3, 38, 0, 30, 20, "RL", "RL"},
      {4, 0, 0, 30, 0, "TB", "TB"},
      {5, 0, 18, 30, 10, "BT", "TB"},
      {6, 0, 36, 30, 20, "BT", "BT"},
      {7, 0, 0, 30, 20, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    TTestShape *x = shape(0, 0, 2, 4);
    TTestShape *y = shape(30, 20, 40, 40);
    TqxMark *m = frameOf({x, y});
    m->SetSelected(true);
    m->AlignElements(c.kind);
    EXPECT_NEAR(x->L, c.xl, 1e-9);
    EXPECT_NEAR(x->T, c.xt, 1e-9);
    EXPECT_NEAR(x->R - x->L, 2, 1e-9);
    EXPECT_NEAR(x->B - x->T, 4, 1e-9);
    EXPECT_NEAR(y->L, c.yl, 1e-9);
    EXPECT_NEAR(y->T, c.yt, 1e-9);
    EXPECT_EQ(x->Log, c.logX);
    EXPECT_EQ(y->Log, c.logY);
    EXPECT_TRUE(m->Selected);
    delete m;
    delete x;
    delete y;
  }
}

TEST_F(MarkTest, OnlyFlaggedPropertiesReachTheMembers) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  for (TTestShape *s : {a, b}) {
    s->Pen.setColor(platform::clBlack);
    s->Brush.setColor(platform::clWhite);
    s->Brush.setStyle(platform::bsSolid);
    s->PenWidthMM = 0.3;
  }
  TqxMark *m = frameOf({a, b});
  m->SetSelected(true);
  EXPECT_EQ(editor_->EigenschaftsElement, m);
  // The bar shows the common box, 100 % and neutral colours.
  EXPECT_NEAR(GetEditValue(editor_->eLinks), 10, 0.05);
  EXPECT_NEAR(GetEditValue(editor_->ebreite), 30, 0.05);
  EXPECT_NEAR(GetEditValue(editor_->eMPx), 25, 0.05);
  EXPECT_EQ(editor_->eStyle->currentIndex(), 4);
  EXPECT_TRUE(editor_->checkTransparent->isChecked());
  EXPECT_FALSE(editor_->ewinkel->isEnabled());
  EXPECT_FALSE(editor_->mmSymbolAufloesen->isEnabled());

  editor_->PanelFarbeVoll->setColor(platform::clRed);
  editor_->panelFarbeUmriss->setColor(platform::clBlue);
  editor_->checkTransparent->setChecked(true);
  editor_->eLinie->setText(QStringLiteral("1"));
  editor_->eStyle->setCurrentIndex(2);
  editor_->eLinks->setText(QStringLiteral("12")); // the geometry always applies
  editor_->GeaendertFuellfarbe = true;
  editor_->GeaendertStiftstil = true;
  m->ApplyEigenschaften();
  for (TTestShape *s : {a, b}) {
    EXPECT_EQ(s->Brush.Color(), platform::clRed);
    EXPECT_EQ(s->Pen.Style(), platform::psDot);
    EXPECT_EQ(s->Pen.Color(), platform::clBlack);
    EXPECT_EQ(s->Brush.Style(), platform::bsSolid);
    EXPECT_DOUBLE_EQ(s->PenWidthMM, 0.3);
  }
  EXPECT_NEAR(a->L, 12, 1e-9);
  EXPECT_NEAR(b->R, 42, 1e-9); // the box keeps its width of 30
  EXPECT_FALSE(editor_->GeaendertFuellfarbe);
  EXPECT_FALSE(m->Applying);
  delete m;
}

TEST_F(MarkTest, CopiesLieTenPixelsOffOrAtThePoint) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  a->Eigen = 3;
  TqxMark *quelle = frameOf({a, b});
  const QRect q = quelle->geometry();

  TqxMark *dup = TqxMark::CreateCopy(blatt_, *quelle, blatt_);
  dup->CopyElements(*quelle, false, 0, 0, blatt_);
  ASSERT_EQ(dup->Members().size(), 2u);
  auto *ca = dynamic_cast<TTestShape *>(dup->Members()[0]);
  ASSERT_NE(ca, nullptr);
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->Eigen, 3);
  EXPECT_EQ(ca->geometry(), a->geometry().translated(10, 10));
  EXPECT_EQ(dup->geometry(), q.translated(10, 10));
  EXPECT_EQ(dup->Pen.Style(), platform::psClear);
  // The sources stay where they were.
  EXPECT_DOUBLE_EQ(a->L, 10);
  EXPECT_EQ(quelle->geometry(), q);

  TqxMark *paste = TqxMark::CreateCopy(blatt_, *quelle, blatt_);
  paste->CopyElements(*quelle, true, 300, 200, blatt_);
  EXPECT_EQ(paste->geometry().topLeft(), QPoint(300, 200));
  EXPECT_EQ(paste->Members()[1]->Control()->geometry().topLeft(),
            QPoint(300, 200) + (b->geometry().topLeft() - q.topLeft()));

  // Hidden copies (the clipboard's) are neither drawn nor usable.
  paste->ShowElements(false);
  EXPECT_FALSE(paste->Members()[0]->Control()->isEnabled());
  paste->FreeElements();
  EXPECT_TRUE(paste->Members().empty());
  delete paste;
  delete dup;
  delete quelle;
}

TEST_F(MarkTest, GripsLiveWithTheFrameAndResizeIt) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  TqxMark *m = frameOf({a, b});
  int grips = 0;
  for (QObject *c : platform::Components(m))
    grips += qobject_cast<TQxGrip *>(c) != nullptr;
  EXPECT_EQ(grips, 13); // frame lines, eight grips and the cross
  m->ShowGrips(true);
  TQxEcke *rechts = nullptr;
  for (QObject *c : platform::Components(m))
    if (auto *e = qobject_cast<TQxEcke *>(c); e && e->Nr() == 6)
      rechts = e;
  ASSERT_NE(rechts, nullptr);
  EXPECT_EQ(rechts->x(), m->x() + m->width() + 3);
  // The right edge grip dragged 10 mm further scales both members about the left edge.
  rechts->DragTo(blatt_->Konvmm2Pix(50, true, true, false) + 3, 0);
  EXPECT_NEAR(a->L, 10, 1e-9);
  EXPECT_NEAR(b->R, 50, 0.2);
  EXPECT_NEAR(a->R, 10 + 10 * (b->R - 10) / 30, 1e-9);
  // The frame frees its grips with itself; the members stay.
  QPointer<QObject> grip(rechts);
  delete m;
  EXPECT_TRUE(grip.isNull());
  EXPECT_EQ(a->parentWidget(), blatt_);
}

TEST_F(MarkTest, SelectedFrameOwnsTheBarAndDeselectedHandsItToTheSheet) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  TqxMark *m = frameOf({a, b});
  m->SetSelected(true);
  EXPECT_EQ(editor_->EigenschaftsElement, m);
  m->SetSelected(false);
  EXPECT_EQ(editor_->EigenschaftsElement, blatt_);
  m->setEnabled(false);
  m->SetSelected(true);
  EXPECT_FALSE(m->Selected);
  delete m;
}

TEST_F(MarkTest, DraggingTheFrameMovesItsMembersAndRecordsAStep) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  TqxMark *m = frameOf({a, b});
  m->ShowGrips(true);
  const QPoint pa = a->pos(), pm = m->pos();
  m->MarkMouseDown(m, platform::mbLeft, {}, 15, 12);
  EXPECT_EQ(m->GrabPoint, QPoint(15, 12));
  EXPECT_TRUE(a->CrossMoving);
  // The pointer 20 pixels right and 6 down of the press, over the frame itself.
  bool accept = false;
  m->MarkDragOver(m, m, 35, 18, platform::dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(a->pos(), pa + QPoint(20, 6));
  EXPECT_EQ(m->pos(), pm + QPoint(20, 6));
  m->MarkEndDrag(m, blatt_, 0, 0);
  EXPECT_FALSE(a->CrossMoving);
  EXPECT_EQ(editor_->calls, (std::vector<std::string>{"SaveUndoStep"}));
  // A press without movement ends where it began: no step.
  editor_->calls.clear();
  const QPoint global = m->mapToGlobal(m->GrabPoint);
  m->MarkEndDrag(m, blatt_, global.x(), global.y());
  EXPECT_TRUE(editor_->calls.empty());
  // The copy's press handler is bound again to the copy itself.
  TqxMark *kopie = TqxMark::CreateCopy(blatt_, *m, blatt_);
  kopie->HookMouseDown();
  kopie->OnMouseDown(kopie, platform::mbLeft, {}, 3, 4);
  EXPECT_EQ(kopie->GrabPoint, QPoint(3, 4));
  EXPECT_EQ(m->GrabPoint, QPoint(15, 12));
  delete kopie;
  delete m;
}

TEST_F(MarkTest, MoveToParentTakesMembersAndGripsAlong) {
  TTestShape *a = shape(10, 10, 20, 20);
  TTestShape *b = shape(30, 30, 40, 40);
  TqxMark *m = frameOf({a, b});
  editor_->Markierung = m;
  QWidget temp;
  blatt_->MoveSelectedTo(&temp);
  EXPECT_EQ(a->parentWidget(), &temp);
  EXPECT_EQ(b->parentWidget(), &temp);
  EXPECT_EQ(m->parentWidget(), &temp);
  for (QObject *c : platform::Components(m))
    EXPECT_EQ(qobject_cast<QWidget *>(c)->parentWidget(), &temp);
  blatt_->TakeBackControls(&temp);
  EXPECT_EQ(m->parentWidget(), blatt_);
  editor_->Markierung = nullptr;
  delete m;
}

TEST_F(MarkTest, TextMembersFollowTheirBox) {
  auto *t = new TQxLabel(blatt_, NoPosition, NoPosition);
  t->FontName = "Arial";
  t->FontSizeMM = 4;
  t->SetText("ABC");
  t->SetBoundsMM(10, 10, 30, 16);
  t->Loading = false;
  shape(40, 10, 50, 16);
  TqxMark *m = band();
  ASSERT_EQ(m->SelectInside(), 1);
  ASSERT_EQ(m->Members().size(), 2u);
  const double vorher = t->FontSizeMM;
  m->SetBottomMM(m->GetTopMM() + 12); // twice as high
  EXPECT_GT(t->FontSizeMM, vorher * 1.5);
  delete m;
}

} // namespace
} // namespace quivel::shapes
