/*
 * Checks TqxRect in three stages: its corners in millimetres, its stored record and the pixels it
 * draws. The geometry tests place a rectangle through rectOn, then move edges, turn, mirror or
 * copy it and read the corners and the radius back. The record tests write a rectangle to bytes
 * and read them into an empty one, with stream positions counted from 1. The pixel tests render to
 * an image or record the figures drawn. A turn is held in the corners themselves, so Winkel is 0
 * again after it, also in the record.
 */
#include "kinds_fixture.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/qxrect.h"
#include "shapes/elementkinds.h"
#include "shapes/shaperec.h"
#include "support/kinds_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using shapes::TQxPunkt;
using test::SheetKindsTest;
using test::TestBox;

constexpr double kRectPi = std::numbers::pi;

// For 10, 10, 30, 20 the right edge goes to 30 before the left goes to 10. In the other order the
// left edge would meet a right edge still only MinKante from the origin and stop short of it.
TqxRect *rectOn(QWidget *owner, double l, double t, double r, double b) {
  // A new rectangle sits at the origin: its far edges move first, so that no edge is set
  // past its opposite.
  auto *e = new TqxRect(owner, 0, 0);
  e->SetRightMM(r);
  e->SetBottomMM(b);
  e->SetLeftMM(l);
  e->SetTopMM(t);
  return e;
}

// Compares corner by corner in index order, so the right outline with its corners numbered
// differently fails. The trace shows 1 to 4, matching P1 to P4. A tolerance of 0 demands exact
// equality.
void expectCorners(const TqxRect &e, std::array<TQxPunkt, 4> want, double tol) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(e.Ecken[i].x, want[i].x, tol);
    EXPECT_NEAR(e.Ecken[i].y, want[i].y, tol);
  }
}

using RectGeometry = SheetKindsTest;

TEST_F(RectGeometry, CreateAtGivesAClockwiseBoxOfTheLeastExtent) {
  auto *e = new TqxRect(blatt_, 120, 50); // 12 mm, 5 mm at 10 pixels per mm
  // A real position finishes the element at once. With NoPosition, as further down, Loading stays
  // set until a record or the caller supplies the corners.
  EXPECT_FALSE(e->Loading);
  EXPECT_NEAR(e->GetLeftMM(), 12, 1e-9);
  EXPECT_NEAR(e->GetTopMM(), 5, 1e-9);
  EXPECT_NEAR(e->GetRightMM() - e->GetLeftMM(), MinKante, 1e-9);
  EXPECT_NEAR(e->GetBottomMM() - e->GetTopMM(), MinKante, 1e-9);
  EXPECT_GT(e->GetRightMM(), e->GetLeftMM());
  // P1 top-left, P2 top-right, P3 bottom-right, P4 bottom-left.
  EXPECT_LT(e->Ecken[0].x, e->Ecken[1].x);
  // Compared exactly, not within a tolerance: both right-hand corners must hold the same x, and
  // likewise both left-hand ones below.
  EXPECT_EQ(e->Ecken[1].x, e->Ecken[2].x);
  EXPECT_LT(e->Ecken[1].y, e->Ecken[2].y);
  EXPECT_EQ(e->Ecken[3].x, e->Ecken[0].x);
  EXPECT_EQ(e->Anker, QPoint(e->Left(), e->Top()));
  EXPECT_FALSE(e->RundRechteck);

  auto *empty = new TqxRect(blatt_, shapes::NoPosition, shapes::NoPosition);
  EXPECT_TRUE(empty->Loading);
  expectCorners(*empty, {}, 0);
}

TEST_F(RectGeometry, AnEdgeSetPastTheOppositeStopsShort) {
  auto *e = rectOn(blatt_, 10, 10, 30, 20);
  // Asks for 40 with the right edge at 30: the left edge ends at 30 - MinKante and the right edge
  // stays. The bottom edge asked to 0 below ends in the same way at 10 + MinKante.
  e->SetLeftMM(40);
  EXPECT_NEAR(e->GetRightMM(), 30, 1e-9);
  EXPECT_NEAR(e->GetRightMM() - e->GetLeftMM(), MinKante, 1e-9);
  EXPECT_LT(e->Ecken[0].x, e->Ecken[1].x); // never swapped
  e->SetBottomMM(0);
  EXPECT_NEAR(e->GetTopMM(), 10, 1e-9);
  EXPECT_NEAR(e->GetBottomMM() - e->GetTopMM(), MinKante, 1e-9);
}

// Moving the right or bottom edge cuts the radius to half the shorter side: a width of 20 beside a
// height of 30 gives 10. Moving the left edge to 30 leaves a width of 10, yet the radius stays 12,
// and the same holds for the top edge.
TEST_F(RectGeometry, ShrinkingFromRightOrBottomLimitsTheRadius) {
  struct Case {
    const char *name;
    // A pointer to the setter lets one loop drive all four edges.
    void (TqxRect::*set)(double);
    double value, radius;
  };
  const Case cases[] = {
      {"right", &TqxRect::SetRightMM, 20, 10},  // sides 20 and 30
      {"bottom", &TqxRect::SetBottomMM, 16, 8}, // sides 40 and 16
      {"left", &TqxRect::SetLeftMM, 30, 12},
      {"top", &TqxRect::SetTopMM, 25, 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *e = rectOn(blatt_, 0, 0, 40, 30);
    // 12 is within half the short side of the 40 x 30 box, which is 15, so a smaller value
    // afterwards can come only from the setter.
    e->Rundungsradius = 12;
    (e->*c.set)(c.value);
    EXPECT_NEAR(e->Rundungsradius, c.radius, 1e-9);
  }
}

TEST_F(RectGeometry, ATurnOf90DegreesSwapsTheBox) {
  auto *e = rectOn(blatt_, 10, 10, 50, 30);
  e->Rundungsradius = 5;
  // The box is 40 x 20 about (30, 20), and the turn keeps that centre, giving 20 x 40: x from 20
  // to 40, y from 0 to 40. P1 lies at (-20, -10) from the centre and moves to (10, -20), which is
  // (40, 0) on the sheet.
  e->RotateBy(kRectPi / 2);
  EXPECT_TRUE(e->Gedreht);
  // The angle has gone into the corners and is cleared; left standing, it would be applied again
  // by the next call.
  EXPECT_EQ(e->Winkel, 0);
  EXPECT_NEAR(e->Rundungsradius, 5, 0);
  EXPECT_NEAR(e->GetLeftMM(), 20, 1e-9);
  EXPECT_NEAR(e->GetRightMM(), 40, 1e-9);
  EXPECT_NEAR(e->GetTopMM(), 0, 1e-9);
  EXPECT_NEAR(e->GetBottomMM(), 40, 1e-9);
  // Clockwise: the top-left corner goes to the top right.
  EXPECT_NEAR(e->Ecken[0].x, 40, 1e-9);
  EXPECT_NEAR(e->Ecken[0].y, 0, 1e-9);
  EXPECT_EQ(e->Width(), 200);
  EXPECT_EQ(e->Height(), 400);
  // A second call with 0 turns nothing.
  e->RotateBy(0);
  EXPECT_NEAR(e->Ecken[0].x, 40, 1e-9);
}

TEST_F(RectGeometry, TwoTurnsOf45DegreesAreUpright) {
  auto *e = rectOn(blatt_, 10, 10, 30, 30);
  // The centre is (20, 20) and P1 is 14.14 mm away from it, so an eighth of a turn puts it
  // straight above the centre at x = 20. The second eighth takes it to (30, 10), the old place of
  // P2.
  e->RotateBy(kRectPi / 4); // both diagonals now upright and level
  EXPECT_NEAR(e->Ecken[0].x, 20, 1e-9);
  e->RotateBy(kRectPi / 4);
  expectCorners(*e, {TQxPunkt{30, 10}, {30, 30}, {10, 30}, {10, 10}}, 1e-9);
}

TEST_F(RectGeometry, TheRoundedRubberBandTakesAFifthOfTheWidth) {
  struct Case {
    int32_t x, y;
    double radius, applied;
  };
  // 1000 pixels are 100 mm, a fifth of which is 20. With a height of 10 mm, less than those 20,
  // the radius expected is 2, a fifth of the height. Applying cuts 20 to 15, half of the 30 mm
  // height, while 2 is under its limit of 5 and stays.
  const Case cases[] = {{1000, 300, 20, 15}, {1000, 100, 2, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.y);
    auto *e = new TqxRect(blatt_, 0, 0);
    e->RundRechteck = true;
    e->ResizeTo(c.x, c.y);
    EXPECT_NEAR(e->GetRightMM(), 100, 1e-9);
    EXPECT_NEAR(e->Rundungsradius, c.radius, 1e-9);
    // Applying the property bar, even untouched, holds the radius to half the short side.
    e->SetSelected(true);
    e->ApplyEigenschaften();
    EXPECT_NEAR(e->Rundungsradius, c.applied, 1e-9);
    delete e;
  }
  // Without RundRechteck the same drag leaves the corners sharp.
  auto *plain = new TqxRect(blatt_, 0, 0);
  plain->ResizeTo(1000, 300);
  EXPECT_EQ(plain->Rundungsradius, 0);
}

TEST_F(RectGeometry, TheRadiusIsTakenAsTypedAndShownAgain) {
  auto *e = rectOn(blatt_, 0, 0, 40, 20);
  e->SetSelected(true);
  EXPECT_EQ(editor_->lSpezial1->Caption(), QString::fromUtf8("Rundungsradius (mm):"));
  EXPECT_TRUE(editor_->eSpezial1->isEnabled());
  EXPECT_EQ(platform::HelpContext(editor_->eSpezial1), 100010023);
  EXPECT_FALSE(editor_->mmText->isEnabled());
  editor_->eSpezial1->setText(QStringLiteral("30")); // above half the short side
  // The qualified call runs just the TQxShape version, so the 30 typed above is still in eSpezial1
  // when the apply reads it.
  e->TQxShape::ShowEigenschaften();                  // the box fields as they stand
  e->ApplyEigenschaften();
  // The apply holds the radius to half the short side, though no edge was changed.
  EXPECT_NEAR(e->Rundungsradius, 10, 1e-9);
  // The limit works upwards only: a negative radius is stored as typed and shown again. Drawing
  // treats it as 0, see DegenerateCornersDrawWithoutFailing.
  editor_->eSpezial1->setText(QStringLiteral("-2.5"));
  e->ApplyEigenschaften();
  EXPECT_NEAR(e->Rundungsradius, -2.5, 1e-9);
  EXPECT_NEAR(shapes::GetEditValue(editor_->eSpezial1), -2.5, 1e-9);
}

TEST_F(RectGeometry, TwoMirrorsRestore) {
  auto *e = rectOn(blatt_, 10, 10, 50, 30);
  // Turned first, because an upright box looks the same after one mirror. The slanted corners show
  // whether each one comes back to its own place.
  e->RotateBy(0.3);
  // One snapshot serves both axes, so an error left by the first pair of mirrors also shows in the
  // second.
  const shapes::TQxEcken before = e->Ecken;
  for (bool horizontal : {true, false}) {
    e->Mirror(horizontal);
    e->Mirror(horizontal);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(e->Ecken[i].x, before[i].x, 1e-9);
      EXPECT_NEAR(e->Ecken[i].y, before[i].y, 1e-9);
    }
  }
}

TEST_F(RectGeometry, ACopyCarriesTheCornersAndLandsTenPixelsOff) {
  auto *e = rectOn(blatt_, 10, 10, 50, 30);
  e->Rundungsradius = 4;
  e->RundRechteck = e->OhneRundung = true;
  e->RotateBy(0.2);
  auto *c = static_cast<TqxRect *>(e->CreateCopy(false, 0, 0, nullptr));
  EXPECT_TRUE(c->Gedreht && c->OhneRundung && c->RundRechteck);
  EXPECT_EQ(c->Rundungsradius, 4);
  // Ten pixels are 1 mm at the sheet's 10 pixels per mm, and the turned corners must move by it in
  // both directions.
  EXPECT_NEAR(c->Ecken[0].x, e->Ecken[0].x + 1, 1e-9);
  EXPECT_NEAR(c->Ecken[0].y, e->Ecken[0].y + 1, 1e-9);
  EXPECT_FALSE(c->Loading);
}

// ---- Records ------------------------------------------------------------------------------------

using RectRecord = SheetKindsTest;

// Writes into a buffer of the largest stream size, then cuts it to the length used, so that
// comparing two results compares whole records and nothing after them.
std::vector<uint8_t> rectBytesOf(shapes::TQxElement &e) {
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e.WriteRecord(w));
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

// Reads a record into an empty rectangle. Position 1 holds the letter, so reading starts at 2, and
// atEnd shows that the reader took neither too few bytes nor stopped early.
TqxRect *readRect(QWidget *owner, const std::vector<uint8_t> &bytes) {
  auto *e = new TqxRect(owner, shapes::NoPosition, shapes::NoPosition);
  shapes::ShapeReader r(bytes, 2, static_cast<int32_t>(bytes.size())); // after the letter
  EXPECT_EQ(bytes.at(0), 'R');
  EXPECT_TRUE(e->ReadRecord(r));
  EXPECT_TRUE(r.atEnd());
  return e;
}

// Offsets from 0: the letter at 0, two flags at 1 and 2, eight corner doubles from 3 to 66, the
// radius at 67, a four-byte version at 75 and RundRechteck at 79. The common shape record starts
// at 80 and has its angle 17 bytes in.
TEST_F(RectRecord, TheLayoutAndAByteIdenticalRoundTrip) {
  auto *e = rectOn(blatt_, 10, 10, 50, 30);
  e->Rundungsradius = 3;
  e->RotateBy(0.5);
  e->RundRechteck = true;
  const std::vector<uint8_t> bytes = rectBytesOf(*e);
  ASSERT_GT(bytes.size(), 80u);
  EXPECT_EQ(bytes[1], 0xFF); // Gedreht
  EXPECT_EQ(bytes[2], 0x00); // OhneRundung
  double p1x = 0, radius = 0;
  // Copied out with memcpy because a double at offset 3 is not aligned.
  std::memcpy(&p1x, &bytes[3], 8);
  std::memcpy(&radius, &bytes[67], 8);
  EXPECT_EQ(p1x, e->Ecken[0].x);
  EXPECT_EQ(radius, 3);
  EXPECT_EQ(bytes[75], 15);
  EXPECT_EQ(bytes[79], 0xFF); // RundRechteck
  // Starts at 1, so that the 0 must come from the record. It is 0 despite the turn by 0.5, which
  // the corners carry.
  double winkel = 1;
  std::memcpy(&winkel, &bytes[80 + 17], 8);
  EXPECT_EQ(winkel, 0);

  TqxRect *back = readRect(blatt_, bytes);
  EXPECT_EQ(rectBytesOf(*back), bytes);
}

TEST_F(RectRecord, AStoredRadiusAboveHalfTheShortSideIsLimited) {
  auto *e = rectOn(blatt_, 0, 0, 100, 30);
  // Assigning the field skips the limit, so 20 is written as it stands. Reading cuts it to 15,
  // half of the 30 mm side.
  e->Rundungsradius = 20; // as the rubber band leaves it
  TqxRect *back = readRect(blatt_, rectBytesOf(*e));
  EXPECT_NEAR(back->Rundungsradius, 15, 1e-9);
}

TEST_F(RectRecord, VersionEightHasNoRundRechteck) {
  std::vector<uint8_t> buf(1000);
  shapes::ShapeWriter w(buf, 1, false);
  w.WriteChar('R');
  w.WriteBool(false);
  w.WriteBool(true);
  // The four corners as x, y pairs, clockwise from (1, 2) to (1, 7), followed by the radius 0.5.
  for (double v : {1.0, 2.0, 11.0, 2.0, 11.0, 7.0, 1.0, 7.0, 0.5})
    w.WriteReal(v);
  // The version decides whether a RundRechteck byte follows. At 8 the common record comes straight
  // after it; reading a flag here would shift every later field by one byte.
  w.WriteInt(8);
  shapes::ShapeRecValues v;
  v.LeftMM = 1, v.TopMM = 2, v.RightMM = 11, v.BottomMM = 7;
  shapes::WriteShapeRec(w, v);
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  TqxRect *back = readRect(blatt_, buf);
  EXPECT_FALSE(back->RundRechteck);
  EXPECT_TRUE(back->OhneRundung);
  EXPECT_NEAR(back->Rundungsradius, 0.5, 0);
  EXPECT_NEAR(back->GetRightMM(), 11, 1e-12);
}

TEST_F(RectRecord, TheRegistryCreatesAnEmptyRectangle) {
  shapes::ElementFactory f = shapes::FindElementKind('R');
  ASSERT_TRUE(f);
  auto *e = dynamic_cast<TqxRect *>(f(blatt_));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Loading);
}

// ---- Pixels -------------------------------------------------------------------------------------

constexpr platform::TColor rectBlue = 0xFF0000;
// The top byte is blue and the lowest red, so red and green together give this yellow.
constexpr platform::TColor rectYellow = 0x00FFFF;

class RectPixels : public ::testing::Test {
protected:
  // Declared before box_, so it is set up first and outlives the box.
  quivel::test::KindsEnv env_;
  TestBox box_{96, 300};
};

// Rounds with the shapes' own function: 10 mm are 118.11 pixels and give 118, 30 mm are 354.33 and
// give 354.
int px300(double mm) {
  return shapes::RoundToInt(mm * 300 / 25.4);
}

TEST_F(RectPixels, SharpEdgesLieAtTheRoundedPixels) {
  auto *e = rectOn(&box_, 10, 10, 30, 20);
  e->Brush.setStyle(platform::bsClear);
  e->Pen.setColor(platform::clBlack);
  // 0.01 mm is about an eighth of a pixel at 300 dpi. The pen must still draw exactly one pixel,
  // as the white neighbours on both sides show.
  e->PenWidthMM = 0.01;
  const QImage img = test::render(*e, shapes::DrawPrint, 500, 300);
  const int l = px300(10), r = px300(30), t = px300(10), b = px300(20);
  const int my = (t + b) / 2, mx = (l + r) / 2;
  EXPECT_EQ(test::pixel(img, l, my), platform::clBlack);
  EXPECT_EQ(test::pixel(img, l - 1, my), platform::clWhite);
  EXPECT_EQ(test::pixel(img, l + 1, my), platform::clWhite);
  EXPECT_EQ(test::pixel(img, r, my), platform::clBlack);
  EXPECT_EQ(test::pixel(img, r + 1, my), platform::clWhite);
  EXPECT_EQ(test::pixel(img, mx, t), platform::clBlack);
  EXPECT_EQ(test::pixel(img, mx, t - 1), platform::clWhite);
  EXPECT_EQ(test::pixel(img, mx, b), platform::clBlack);
  EXPECT_EQ(test::pixel(img, mx, b + 1), platform::clWhite);
}

TEST_F(RectPixels, ARoundedCornerMeetsTheSidesAtItsTangentPoints) {
  auto *e = rectOn(&box_, 10, 10, 50, 40);
  e->Rundungsradius = 5;
  e->Brush.setStyle(platform::bsSolid);
  e->Brush.setColor(rectYellow);
  e->Pen.setColor(rectBlue);
  e->PenWidthMM = 0.01;
  const QImage img = test::render(*e, shapes::DrawPrint, 700, 600);
  // p is 118 and ab is 177, so the arc has its centre at (177, 177) and a radius of 59 pixels. The
  // point at p + 5 is 76 pixels from that centre and stays white; the one at p + 20 is 55 away and
  // is filled.
  const int p = px300(10), ab = px300(15); // P1 and the tangent points A1 = (p, ab), B1 = (ab, p)
  EXPECT_EQ(test::pixel(img, p, p), platform::clWhite);
  EXPECT_EQ(test::pixel(img, p + 5, p + 5), platform::clWhite);
  // Allows one pixel either way where the arc and the straight side meet, since both are rounded
  // separately.
  const auto penNear = [&](int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (test::pixel(img, x + dx, y + dy) == rectBlue)
          return true;
    return false;
  };
  EXPECT_TRUE(penNear(p, ab));
  EXPECT_TRUE(penNear(ab, p));
  // The side runs on from the tangent points; inside is filled.
  EXPECT_EQ(test::pixel(img, p, ab + 20), rectBlue);
  EXPECT_EQ(test::pixel(img, ab + 20, p), rectBlue);
  EXPECT_EQ(test::pixel(img, p + 20, p + 20), rectYellow);
  // Above the tangent point the left side is gone.
  EXPECT_EQ(test::pixel(img, p, ab - 20), platform::clWhite);
}

// An upright box is its own mirror image, so the whole picture must match, whichever way round the
// corners run afterwards.
TEST_F(RectPixels, AMirroredRoundedRectangleLooksLikeTheOriginal) {
  auto *e = rectOn(&box_, 10, 10, 50, 40);
  e->Rundungsradius = 5;
  e->Brush.setColor(rectYellow);
  e->Pen.setColor(rectBlue);
  const QImage before = test::render(*e, shapes::DrawPrint, 700, 600);
  e->Mirror(true);
  EXPECT_EQ(test::render(*e, shapes::DrawPrint, 700, 600), before);
}

TEST_F(RectPixels, DegenerateCornersDrawWithoutFailing) {
  auto *e = new TqxRect(&box_, shapes::NoPosition, shapes::NoPosition);
  // Cleared by hand, because no record is read that would finish this element.
  e->Loading = false;
  e->Rundungsradius = 2;
  e->Farbverlauf = true;
  e->FarbverlaufProzent = 100;
  test::render(*e, shapes::DrawPrint, 50, 50); // all corners on each other and on the centre
  // Two pairs of equal corners: two sides have no length and the box collapses to a diagonal. Like
  // the render before it, this one passes by returning.
  e->Ecken = {TQxPunkt{1, 1}, {1, 1}, {5, 5}, {5, 5}};
  test::render(*e, shapes::DrawPrint, 100, 100);
  e->Rundungsradius = -3; // drawn as 0: sharp corners
  e->Ecken = {TQxPunkt{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  e->Farbverlauf = false;
  e->Brush.setStyle(platform::bsClear);
  const QImage img = test::render(*e, shapes::DrawPrint, 100, 100);
  EXPECT_EQ(test::pixel(img, px300(1), px300(1)), platform::clBlack);
}

TEST_F(RectPixels, AGradientTakesOnePassPerTargetPixel) {
  auto gradient = [&](QWidget *owner, double prozent) {
    auto *e = rectOn(owner, 10, 10, 30, 30);
    e->Brush.setColor(rectYellow);
    e->FarbverlaufFarbe2 = rectBlue;
    e->FarbverlaufProzent = prozent;
    e->Farbverlauf = true;
    e->Rundungsradius = 5;
    return e;
  };
  // 300 dpi: a step of 0.1 mm is more than a pixel.
  auto *e = gradient(&box_, 100);
  // A pixel is about 0.085 mm at 300 dpi. 100 steps of 0.1 mm span 10 mm, the way from an edge to
  // the centre of this box.
  std::vector<test::Figure> figs = test::record(*e, shapes::DrawPrint);
  int passes = 0;
  for (const test::Figure &f : figs)
    passes += f.filled ? 1 : 0;
  // Each rounded fill pass is a polygon, four circles and four strips.
  EXPECT_EQ(passes, 100 * 9);
  // The outline comes last, or the fill passes would paint over it.
  EXPECT_EQ(figs.back().filled, false);
  const QImage img = test::render(*e, shapes::DrawPrint, 400, 400);
  EXPECT_EQ(test::pixel(img, px300(20), px300(20)), rectBlue);

  // At 0 % one pass in the second colour.
  e->FarbverlaufProzent = 0;
  e->Rundungsradius = 0;
  figs = test::record(*e, shapes::DrawPrint);
  // One fill and one outline. The assertion ends the test here if the list is shorter, before its
  // first entry is read.
  ASSERT_EQ(figs.size(), 2u);
  EXPECT_TRUE(figs[0].filled);
  EXPECT_EQ(figs[0].brush, rectBlue);
}

TEST_F(SheetKindsTest, AGradientOnTheSheetAt96DpiTakes75Passes) {
  // 20 mm are 75.6 pixels at 96 dpi, so 75 passes are expected here in place of the 100 at 300
  // dpi.
  setDpi(96);
  auto *e = rectOn(blatt_, 10, 10, 30, 30);
  e->FarbverlaufProzent = 100;
  e->Farbverlauf = true;
  e->Brush.setStyle(platform::bsSolid);
  int passes = 0;
  for (const test::Figure &f : test::record(*e, shapes::DrawScreen))
    passes += f.filled ? 1 : 0;
  EXPECT_EQ(passes, 75);
}

} // namespace
} // namespace quivel::shapekinds
