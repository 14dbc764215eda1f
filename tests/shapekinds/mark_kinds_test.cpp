// The selection frame with real kinds: lines on one vertical line (a frame without width), a
// placeholder that fills its box, and a picture among the members.

#include "kinds_fixture.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxmark.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quivel::shapekinds {
namespace {

using test::SheetKindsTest;

class MarkKindsTest : public SheetKindsTest {
protected:
  TQxLinie *linie(double x, double t, double b) {
    auto *l = new TQxLinie(blatt_, 0, 0);
    l->SetBoundsMM(x, t, x, b);
    l->Loading = false;
    return l;
  }
  shapes::TqxMark *alle() {
    auto *m = new shapes::TqxMark(blatt_, 0, 0);
    m->CreateGrips();
    m->SetBounds(0, 0, 10000, 10000);
    EXPECT_EQ(m->SelectInside(), 1);
    return m;
  }
};

TEST_F(MarkKindsTest, VerticalLinesAlignedMoveAndResizeWithoutNaN) {
  TQxLinie *a = linie(20, 10, 30);
  TQxLinie *b = linie(40, 50, 70);
  shapes::TqxMark *m = alle();
  m->AlignElements(1); // both on x = 20: the frame has (next to) no width
  EXPECT_DOUBLE_EQ(b->GetLeftMM(), 20);
  EXPECT_NEAR(b->GetRightMM(), 20, 1e-5);
  ASSERT_NEAR(m->GetRightMM() - m->GetLeftMM(), 0, 1e-5);
  m->MoveBy(30, -20); // 3 mm right, 2 mm up at 10 pixels per mm
  for (TQxLinie *l : {a, b}) {
    EXPECT_TRUE(std::isfinite(l->GetLeftMM()) && std::isfinite(l->GetTopMM()));
    EXPECT_NEAR(l->GetLeftMM(), 23, 1e-5);
    EXPECT_NEAR(l->GetRightMM(), 23, 1e-5);
  }
  EXPECT_NEAR(a->GetTopMM(), 8, 1e-9);
  EXPECT_NEAR(b->GetBottomMM(), 68, 1e-9);
  EXPECT_EQ(a->x(), b->x());
  // The frame's pixel box follows, without width.
  EXPECT_EQ(m->x(), blatt_->Konvmm2Pix(23, true, true, false));
  // Given a width, the lines lean to it; given a height, they are scaled.
  m->SetRightMM(33);
  EXPECT_NEAR(a->GetRightMM() - a->GetLeftMM(), 10, 1e-5);
  m->SetBottomMM(m->GetBottomMM() + 60);
  EXPECT_NEAR(b->GetBottomMM(), 128, 1e-9);
  EXPECT_TRUE(std::isfinite(a->GetBottomMM()));
  delete m;
}

} // namespace
} // namespace quivel::shapekinds
