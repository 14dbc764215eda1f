/*
 * Checks ellipses, arcs and pies from their box in millimetres to the pixels they leave. Shapes
 * come from circleOn(), are changed through edges, rubber band, mirroring or the property bar, and
 * are then compared as values, as record bytes or as a rendered image. The element holds its
 * angles in radians, while the property bar and the pixel cases use degrees, with deg() between
 * them. The sheet tests work at 10 pixels per mm unless they set another resolution; CirclePixels
 * draws at 300 dpi in print, where a shape lies at its absolute place.
 */
#include "kinds_fixture.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxrect.h"
#include "shapes/shaperec.h"
#include "support/kinds_env.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace quivel::shapekinds {
namespace {

using test::SheetKindsTest;
using test::TestBox;

constexpr double kCirclePi = std::numbers::pi;
// TColor has red in the lowest byte: 0xFF0000 is pure blue, and 0x00FFFF is red plus green.
constexpr platform::TColor blue = 0xFF0000;
constexpr platform::TColor yellow = 0x00FFFF;

// Right and bottom are set first, while the new circle still sits at 0, 0 with its least size;
// left and top then move in and leave the far edges where they are.
TqxCircle *circleOn(QWidget *owner, double l, double t, double r, double b) {
  auto *e = new TqxCircle(owner, 0, 0);
  e->SetRightMM(r);
  e->SetBottomMM(b);
  e->SetLeftMM(l);
  e->SetTopMM(t);
  return e;
}

// Does not wrap: deg(400) is about 6.98, more than a full turn, and deg(-30) stays negative. The
// property bar test relies on both.
double deg(double d) {
  return d * 2 * kCirclePi / 360;
}

// Writes into a buffer of the greatest record size and cuts it to the used length, so two records
// can be compared as whole vectors. Positions in the writer and reader count from 1.
std::vector<uint8_t> circleBytesOf(shapes::TQxElement &e) {
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e.WriteRecord(w));
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

using CircleGeometry = SheetKindsTest;

TEST_F(CircleGeometry, ANewCircleAndTheKreisRubberBand) {
  auto *e = new TqxCircle(blatt_, 100, 100);
  EXPECT_NEAR(e->WidthMM, MinKante, 0);
  EXPECT_NEAR(e->HeightMM, MinKante, 0);
  EXPECT_NEAR(e->LeftMM, 10, 1e-9);
  e->Kreis = true;
  // With Kreis set the shorter distance wins, so 30 by 20 mm becomes 20 by 20.
  e->ResizeTo(100 + 300, 100 + 200); // 30 mm right, 20 mm down
  EXPECT_NEAR(e->LeftMM, 10, 1e-9);
  EXPECT_NEAR(e->WidthMM, 20, 1e-9);
  EXPECT_NEAR(e->HeightMM, 20, 1e-9);

  // Each point lies left of or above the start at (100, 100). The circle does not flip to that
  // side: its corner stays and both sides fall to the least size.
  for (QPoint p : {QPoint(50, 300), QPoint(300, 50), QPoint(40, 40)}) {
    auto *z = new TqxCircle(blatt_, 100, 100);
    z->Kreis = true;
    z->ResizeTo(p.x(), p.y());
    EXPECT_NEAR(z->LeftMM, 10, 1e-9);
    EXPECT_NEAR(z->TopMM, 10, 1e-9);
    EXPECT_NEAR(z->WidthMM, MinKante, 0);
    EXPECT_NEAR(z->HeightMM, MinKante, 0);
  }

  // An edge set past the opposite one leaves the least size at the new edge.
  auto *c = circleOn(blatt_, 10, 10, 30, 20);
  c->SetLeftMM(40);
  EXPECT_EQ(c->LeftMM, 40);
  EXPECT_EQ(c->WidthMM, MinKante);
}

// Mirroring reverses the sense of the arc, so the two angles must change places as well.
// Horizontally, 0.3 and 5.0 become 4.425 and 2.842; a second pass gives 0.3 and 5.0 again.
TEST_F(CircleGeometry, MirroringTwiceRestoresTheAngles) {
  auto *e = circleOn(blatt_, 10, 10, 50, 30);
  for (bool horizontal : {true, false}) {
    e->Bogenwinkel1 = 0.3;
    e->Bogenwinkel2 = 5.0;
    e->Mirror(horizontal);
    if (horizontal) { // kCirclePi - a, into [0, 2 kCirclePi], then swapped
      EXPECT_NEAR(e->Bogenwinkel1, kCirclePi - 5.0 + 2 * kCirclePi, 1e-12);
      EXPECT_NEAR(e->Bogenwinkel2, kCirclePi - 0.3, 1e-12);
    }
    e->Mirror(horizontal);
    EXPECT_NEAR(e->Bogenwinkel1, 0.3, 1e-12);
    EXPECT_NEAR(e->Bogenwinkel2, 5.0, 1e-12);
  }
  // A full ellipse stays full; a partial arc mirrors its 0 angle by the same rule.
  e->Bogenwinkel1 = deg(30);
  // The plain rule would make 210 and 150 degrees of these, whose sum is 360 and no longer 0, yet
  // Vollellipse() has to hold after the mirror too.
  e->Bogenwinkel2 = deg(-30);
  e->Mirror(true);
  EXPECT_TRUE(e->Vollellipse());
  // The lower-right quarter, 90 to 0, becomes the lower-left one, 180 to 90.
  e->Bogenwinkel1 = deg(90);
  e->Bogenwinkel2 = 0;
  e->Mirror(true);
  EXPECT_NEAR(e->Bogenwinkel1, kCirclePi, 1e-12);
  EXPECT_NEAR(e->Bogenwinkel2, kCirclePi / 2, 1e-12);
}

TEST_F(CircleGeometry, ThePropertyBarTakesDegreesAsTyped) {
  auto *e = circleOn(blatt_, 10, 10, 40, 30);
  // Selecting the element is enough to set up the bar; the captions and disabled fields below
  // depend on it.
  e->SetSelected(true);
  EXPECT_EQ(editor_->lSpezial1->Caption(), QStringLiteral("Bogenwinkel 1"));
  EXPECT_EQ(editor_->lSpezial2->Caption(), QStringLiteral("Bogenwinkel 2"));
  EXPECT_EQ(editor_->checkSpezial->text(), QStringLiteral("Kreisbogen"));
  EXPECT_EQ(editor_->CheckSpezial2->text(), QString::fromUtf8("Kreis (Höhe=Breite)"));
  EXPECT_EQ(platform::HelpContext(editor_->checkSpezial), 100010019);
  EXPECT_EQ(platform::HelpContext(editor_->eSpezial2), 100010020);
  EXPECT_FALSE(editor_->mmDrehen->isEnabled());
  EXPECT_FALSE(editor_->ewinkel->isEnabled());

  editor_->eSpezial1->setText(QStringLiteral("400"));
  editor_->eSpezial2->setText(QStringLiteral("-30"));
  editor_->checkSpezial->setChecked(true);
  editor_->CheckSpezial2->setChecked(true);
  e->ApplyEigenschaften();
  EXPECT_NEAR(e->Bogenwinkel1, deg(400), 1e-12); // not normalised
  EXPECT_NEAR(e->Bogenwinkel2, deg(-30), 1e-12);
  EXPECT_TRUE(e->Kreisbogen);
  EXPECT_TRUE(e->Kreis);
  // The box stays 30 by 20 mm although Kreis is now set; the flag takes effect in ResizeTo().
  EXPECT_NEAR(e->WidthMM, 30, 1e-9); // ticking Kreis does not reshape here

  e->Bogenwinkel1 = deg(45);
  e->Kreisbogen = false;
  // The way back from element to fields. The second angle was not touched since the apply, so -30
  // must return unwrapped.
  e->ShowEigenschaften();
  EXPECT_NEAR(shapes::GetEditValue(editor_->eSpezial1), 45, 1e-9);
  EXPECT_NEAR(shapes::GetEditValue(editor_->eSpezial2), -30, 1e-9);
  EXPECT_FALSE(editor_->checkSpezial->isChecked());
}

using CircleRecord = SheetKindsTest;

// Bytes from 0: letter, Kreisbogen as 0xFF, two doubles at 2 and 10, the version at 18, Kreis at
// 22, and the base record from 23, with its left edge 26 bytes in.
TEST_F(CircleRecord, LayoutRoundTripAndVersionEight) {
  auto *e = circleOn(blatt_, 10, 12, 40, 30);
  e->Kreisbogen = true;
  e->Kreis = true;
  e->Bogenwinkel1 = 1.25;
  e->Bogenwinkel2 = -0.5;
  const std::vector<uint8_t> bytes = circleBytesOf(*e);
  EXPECT_EQ(bytes.at(0), 'C');
  EXPECT_EQ(bytes.at(1), 0xFF);
  double a1 = 0;
  std::memcpy(&a1, &bytes[2], 8);
  EXPECT_EQ(a1, 1.25);
  EXPECT_EQ(bytes.at(18), 15);
  EXPECT_EQ(bytes.at(22), 0xFF);
  double left = 0;
  std::memcpy(&left, &bytes[23 + 26], 8);
  EXPECT_EQ(left, 10);

  auto *back = new TqxCircle(blatt_, shapes::NoPosition, shapes::NoPosition);
  // Starts at position 2, behind the letter, which ReadRecord() does not read itself.
  shapes::ShapeReader r(bytes, 2, static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(back->ReadRecord(r));
  EXPECT_NEAR(back->WidthMM, 30, 1e-12);
  EXPECT_EQ(circleBytesOf(*back), bytes);

  // Version 8: no Kreis byte.
  std::vector<uint8_t> old(1000);
  shapes::ShapeWriter w(old, 1, false);
  w.WriteChar('C');
  w.WriteBool(false);
  w.WriteReal(0.5);
  w.WriteReal(1.0);
  w.WriteInt(8);
  shapes::ShapeRecValues v;
  v.LeftMM = 1, v.TopMM = 2, v.RightMM = 11, v.BottomMM = 7;
  shapes::WriteShapeRec(w, v);
  old.resize(static_cast<std::size_t>(w.usedLength()));
  auto *eight = new TqxCircle(blatt_, shapes::NoPosition, shapes::NoPosition);
  // Set beforehand so that the read has to clear it. A reader that took a Kreis byte here would
  // shift the base record by one, which atEnd() and the height of 7 - 2 = 5 mm would show.
  eight->Kreis = true;
  shapes::ShapeReader r8(old, 2, static_cast<int32_t>(old.size()));
  ASSERT_TRUE(eight->ReadRecord(r8));
  EXPECT_TRUE(r8.atEnd());
  EXPECT_FALSE(eight->Kreis);
  EXPECT_NEAR(eight->HeightMM, 5, 1e-12);
}

// ---- Pixels: arcs and pies through the canvas's direction rule ----------------------------------

class CirclePixels : public ::testing::Test {
protected:
  quivel::test::KindsEnv env_;

  // A 40 mm circle at 300 dpi; fill yellow, pen blue.
  TqxCircle *circle(double a1, double a2, bool bogen) {
    auto *e = circleOn(&box_, 10, 10, 50, 50);
    e->Brush.setColor(yellow);
    e->Pen.setColor(blue);
    e->PenWidthMM = 0.01;
    e->Bogenwinkel1 = deg(a1);
    e->Bogenwinkel2 = deg(a2);
    e->Kreisbogen = bogen;
    return e;
  }
  // Filled at half the radius on the diagonals: lower-right, upper-right, lower-left,
  // upper-left.
  std::array<bool, 4> quarters(const QImage &img) {
    // The centre at 30 mm is pixel 354. Half the radius is 10 mm, so each probe lies 84 pixels
    // across and 84 up or down from it, well away from the outline.
    const int c = shapes::RoundToInt(30 * 300 / 25.4);
    const int h = shapes::RoundToInt(10 * 300 / 25.4 / std::sqrt(2.0));
    return {test::pixel(img, c + h, c + h) == yellow, test::pixel(img, c + h, c - h) == yellow,
            test::pixel(img, c - h, c + h) == yellow, test::pixel(img, c - h, c - h) == yellow};
  }
  // Declared after env_, so it is built later and destroyed earlier, while the environment still
  // stands.
  TestBox box_{96, 300};
};

TEST_F(CirclePixels, PiesFollowTheDirectionRule) {
  struct Case {
    double a1, a2;
    std::array<bool, 4> filled; // lower-right, upper-right, lower-left, upper-left
  };
  // Angles count clockwise from the right: 90 is down, 180 left, 270 up. The pie, however, is
  // filled counterclockwise from a1 to a2, so 90 to 180 covers three quarters and not one.
  const Case cases[] = {
      {90, 0, {true, false, false, false}},
      {0, 270, {false, true, false, false}},
      {90, 180, {true, true, false, true}},
      {30, -30, {true, true, true, true}}, // the sum 0 is the full ellipse
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.a1) + "/" + std::to_string(c.a2));
    auto *e = circle(c.a1, c.a2, false);
    EXPECT_EQ(quarters(test::render(*e, shapes::DrawPrint, 700, 700)), c.filled);
    delete e;
  }
}

TEST_F(CirclePixels, AnOpenArcPutsPenPixelsOnlyOnItsQuarter) {
  auto *e = circle(90, 0, true);
  const QImage img = test::render(*e, shapes::DrawPrint, 700, 700);
  const int c = shapes::RoundToInt(30 * 300 / 25.4);
  int pen = 0, stray = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const platform::TColor p = test::pixel(img, x, y);
      EXPECT_NE(p, yellow);
      if (p == blue) {
        ++pen;
        // One pixel of tolerance for rounding at the centre lines. A quarter of radius 236 in a
        // thin pen has about 334 pixels, hence the bound of 300.
        stray += (x < c - 1 || y < c - 1) ? 1 : 0;
      }
    }
  EXPECT_GT(pen, 300);
  EXPECT_EQ(stray, 0);
}

TEST_F(SheetKindsTest, AWidePenStaysInsideTheControl) {
  // The second angle is 0 as new, so 0 gives the full ellipse and 90 the lower-right pie.
  for (double a : {0.0, 90.0}) {
    auto *e = circleOn(blatt_, 10, 10, 30, 25);
    e->PenWidthMM = 0.5; // 5 pixels
    e->Pen.setColor(blue);
    e->Bogenwinkel1 = deg(a);
    const int w = e->Width(), h = e->Height();
    ASSERT_EQ(w, 200);
    // The 20 spare pixels right and below make ink beyond the control visible to the count.
    const QImage img = test::render(*e, shapes::DrawScreen, w + 20, h + 20);
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (test::pixel(img, x, y) == blue)
          ++(x < w && y < h ? inside : outside);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    delete e;
  }
}

// A gradient pie is drawn as concentric pies: along the quarter's diagonal the colour runs
// from the fill colour outside to the second colour inside, and the other quarters stay empty.
void expectInnerPies(const QImage &img, int cx, int cy, int r) {
  std::set<platform::TColor> seen;
  // 7/10 is just under 1/sqrt(2), so the walk along the diagonal ends inside the outline.
  for (int k = 2; k < r * 7 / 10; ++k)
    seen.insert(test::pixel(img, cx + k, cy + k));
  EXPECT_GT(seen.size(), 10u);
  const QRgb inner = img.pixel(cx + 3, cy + 3), outer = img.pixel(cx + r * 6 / 10, cy + r * 6 / 10);
  EXPECT_GT(qBlue(inner), qBlue(outer));
  EXPECT_LT(qGreen(inner), qGreen(outer));
  EXPECT_EQ(test::pixel(img, cx - r / 2, cy - r / 2), platform::clWhite);
  EXPECT_EQ(test::pixel(img, cx + r / 2, cy - r / 2), platform::clWhite);
}

TEST_F(SheetKindsTest, AGradientPieShowsInnerPiesOnScreenAndAt300Dpi) {
  const auto pie = [](QWidget *owner) {
    auto *e = circleOn(owner, 10, 10, 50, 50);
    e->Brush.setStyle(platform::bsSolid); // the sheet's default is clear
    e->Brush.setColor(yellow);
    e->FarbverlaufFarbe2 = blue;
    e->FarbverlaufProzent = 100;
    e->Farbverlauf = true;
    e->Bogenwinkel1 = deg(90);
    return e;
  };
  setDpi(96);
  auto *screen = pie(blatt_);
  // On screen the shape is drawn from its own corner: 40 mm at 96 dpi are 151 pixels, so centre
  // and radius are both about 76.
  expectInnerPies(test::render(*screen, shapes::DrawScreen, 200, 200), 76, 76, 76);
  TestBox box(96, 300);
  auto *printed = pie(&box);
  const int c = shapes::RoundToInt(30 * 300 / 25.4);
  // In print the left edge at 10 mm is pixel 118, which leaves a radius of 354 - 118 = 236.
  expectInnerPies(test::render(*printed, shapes::DrawPrint, 700, 700), c, c, c - 118);
}

} // namespace
} // namespace quivel::shapekinds
