/*
 * Checks the element that draws concentric rings in three stages: the inset sequence from
 * ForEachRing, the figures and pixels drawn from it, and the record and editor field that carry
 * the ring count. The pixel tests place an element with welleOn, change its public fields and then
 * inspect recorded figures or a rendered image. The record tests write through bytesOf, read into
 * a fresh element and write again to compare bytes. Counts that are zero, negative or huge run
 * through all three stages, since the count is stored and typed without being clamped.
 */
#include "kinds_fixture.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"
#include "shapes/elementkinds.h"
#include "support/kinds_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using test::Figure;
using test::SheetKindsTest;
using test::TestBox;

// TColor holds blue in its high byte and red in its low one, so 0x00FFFF is red plus green.
constexpr platform::TColor blue = 0xFF0000;
constexpr platform::TColor yellow = 0x00FFFF;

// Sets only the four edges in mm. Count, angles, pen and brush stay as the constructor left them,
// which the test of a new element depends on.
TqxWelle *welleOn(QWidget *owner, double l, double t, double r, double b) {
  auto *e = new TqxWelle(owner, 0, 0);
  e->SetRightMM(r);
  e->SetBottomMM(b);
  e->SetLeftMM(l);
  e->SetTopMM(t);
  return e;
}

// The buffer starts at the largest stream size and is cut to the used length, so tests can find
// the trailing fields by counting back from the end. The write is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> bytesOf(shapes::TQxElement &e) {
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e.WriteRecord(w));
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

// Collects the insets in the order ForEachRing reports them, outermost ring first.
std::vector<std::pair<int32_t, int32_t>> rings(int32_t n, int32_t w, int32_t h) {
  std::vector<std::pair<int32_t, int32_t>> out;
  ForEachRing(n, w, h, [&](int32_t kx, int32_t ky) { out.emplace_back(kx, ky); });
  return out;
}

// Ring i is inset by i times half the side divided by the count, for each axis on its own.
TEST(WelleRings, InsetsFallInEqualStepsRoundedHalfToEven) {
  using R = std::vector<std::pair<int32_t, int32_t>>;
  // Half of 100 over 5 rings is a step of 10.
  EXPECT_EQ(rings(5, 100, 100), (R{{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}}));
  // The fourth ring rounds both ways: 37.5 goes up to 38, 22.5 down to 22.
  EXPECT_EQ(rings(4, 100, 60), (R{{0, 0}, {12, 8}, {25, 15}, {38, 22}})); // 12.5 -> 12, 7.5 -> 8
  EXPECT_EQ(rings(1, 100, 100), (R{{0, 0}}));
  EXPECT_TRUE(rings(0, 100, 100).empty());
  EXPECT_TRUE(rings(-3, 100, 100).empty());
  // Rings that coincide in pixels are drawn once: 1000 rings in a 4 x 2 box are four.
  EXPECT_EQ(rings(1000, 4, 2), (R{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
}

// Half the box is 500 by 350. Insets only grow, and a new ring must raise at least one of them by
// a pixel, so there are at most 500 + 350 rings after the first, however large the count.
TEST(WelleRings, AHugeCountStaysBoundedByTheBox) {
  const int32_t n = std::numeric_limits<int32_t>::max();
  const auto r = rings(n, 1000, 700);
  EXPECT_LE(r.size(), 500u + 350u + 1u);
  EXPECT_EQ(r.front(), std::make_pair(0, 0));
  EXPECT_EQ(r.back(), std::make_pair(500, 350));
  // Comparing neighbours is enough, because insets that never shrink cannot return to an earlier
  // pair.
  for (std::size_t i = 1; i < r.size(); ++i)
    EXPECT_NE(r[i], r[i - 1]);
}

// env_ is declared before box_, so it is built first and destroyed last.
class WellePixels : public ::testing::Test {
protected:
  quivel::test::KindsEnv env_;
  TestBox box_{96, 300};
};

// The two default angles differ, in radians, so each ring is an arc with an outline and no fill.
TEST_F(WellePixels, ANewElementIsFiveOpenArcs) {
  auto *e = welleOn(&box_, 10, 10, 50, 50);
  EXPECT_FALSE(e->Loading);
  EXPECT_EQ(e->Kreisanzahl, 5);
  EXPECT_EQ(e->Bogenwinkel1, 0.63);
  EXPECT_EQ(e->Bogenwinkel2, 5.495);
  EXPECT_TRUE(e->Kreisbogen);
  EXPECT_FALSE(e->Kreis);
  const std::vector<Figure> figs = test::record(*e, shapes::DrawPrint);
  ASSERT_EQ(figs.size(), 5u);
  for (const Figure &f : figs)
    EXPECT_TRUE(f.outlined && !f.filled);
  auto *empty = new TqxWelle(&box_, shapes::NoPosition, shapes::NoPosition);
  EXPECT_FALSE(empty->Loading);
}

// Equal angles mean the whole circle. Fills and outlines are summed over the list, so it does not
// matter whether a ring is recorded as one figure or two.
TEST_F(WellePixels, FullRingsAreFilledEllipses) {
  auto *e = welleOn(&box_, 10, 10, 50, 50);
  e->Bogenwinkel1 = e->Bogenwinkel2 = 0;
  const std::vector<Figure> figs = test::record(*e, shapes::DrawPrint);
  int fills = 0, outlines = 0;
  for (const Figure &f : figs) {
    fills += f.filled ? 1 : 0;
    outlines += f.outlined ? 1 : 0;
  }
  EXPECT_EQ(fills, 5);
  EXPECT_EQ(outlines, 5);
}

TEST_F(WellePixels, WithoutKreisbogenOneSectorAndNoRadiusLines) {
  auto *e = welleOn(&box_, 10, 10, 50, 50);
  e->Bogenwinkel1 = std::numbers::pi / 2; // the lower-right quarter
  e->Bogenwinkel2 = 0;
  e->Kreisbogen = false;
  e->Brush.setColor(yellow);
  e->Pen.setColor(blue);
  e->PenWidthMM = 0.5;
  const std::vector<Figure> figs = test::record(*e, shapes::DrawPrint);
  // One filled sector comes first, then the five arcs, which therefore lie on top of the fill.
  ASSERT_EQ(figs.size(), 6u);
  EXPECT_TRUE(figs[0].filled && !figs[0].outlined);
  for (std::size_t i = 1; i < figs.size(); ++i)
    EXPECT_TRUE(figs[i].outlined && !figs[i].filled);

  const QImage img = test::render(*e, shapes::DrawPrint, 700, 700);
  // The centre is at 30 mm, pixel 354, and the left edge at 10 mm, pixel 118, which gives an outer
  // radius of 236.
  const int c = shapes::RoundToInt(30 * 300 / 25.4), r = c - shapes::RoundToInt(10 * 300 / 25.4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // For i = 0 this is 236 - 0 - 23 = 213, between the rings of radius 236 and about 189.
    const int between = r - r * i / 5 - r / 10; // halfway between two rings
    // These points lie one pixel inside the sector's straight edges. The pen is about 6 pixels
    // wide, so a radius line there would turn them blue.
    EXPECT_EQ(test::pixel(img, c + between, c + 1), yellow);
    EXPECT_EQ(test::pixel(img, c + 1, c + between), yellow);
    EXPECT_EQ(test::pixel(img, c - between, c - 1), platform::clWhite);
  }
}

TEST_F(WellePixels, AHugeCountDrawsNoMoreRingsThanTheBoxHolds) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full);
    auto *e = welleOn(&box_, 10, 10, 50, 40);
    e->Kreisanzahl = std::numeric_limits<int32_t>::max();
    // Without a brush a ring leaves only its outline, so the number of figures can be held against
    // the number of rings.
    e->Brush.setStyle(platform::bsClear);
    if (full)
      e->Bogenwinkel1 = e->Bogenwinkel2 = 0;
    // 472 by 354 pixels, so the figures must number between 236 and 236 + 177 + 1 = 414.
    const int pw = shapes::RoundToInt(40 * 300 / 25.4), ph = shapes::RoundToInt(30 * 300 / 25.4);
    const std::size_t figures = test::record(*e, shapes::DrawPrint).size();
    EXPECT_LE(figures, static_cast<std::size_t>(pw / 2 + ph / 2 + 1));
    EXPECT_GE(figures, static_cast<std::size_t>(pw / 2));
    delete e;
  }
}

// The angles ask for full rings, so the empty result comes from the count alone.
TEST_F(WellePixels, ANegativeCountDrawsNoRing) {
  auto *e = welleOn(&box_, 10, 10, 50, 40);
  e->Kreisanzahl = -4;
  e->Bogenwinkel1 = e->Bogenwinkel2 = 0;
  EXPECT_TRUE(test::record(*e, shapes::DrawPrint).empty());
}

using WelleRecord = SheetKindsTest;

TEST_F(WelleRecord, TheCircleRecordThenCountAndVersion) {
  auto *e = welleOn(blatt_, 10, 10, 50, 40);
  e->Kreisanzahl = -7;
  const std::vector<uint8_t> bytes = bytesOf(*e);
  EXPECT_EQ(bytes.at(0), 'W');
  // The record ends in two four-byte integers, the count and then the version.
  int32_t count = 0, version = 0;
  std::memcpy(&count, &bytes[bytes.size() - 8], 4);
  std::memcpy(&version, &bytes[bytes.size() - 4], 4);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(version, 15);

  auto *back = new TqxWelle(blatt_, shapes::NoPosition, shapes::NoPosition);
  // Stream positions start at 1. ReadRecord expects the kind letter to be consumed already, so
  // reading begins at 2.
  shapes::ShapeReader r(bytes, 2, static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(back->ReadRecord(r));
  EXPECT_EQ(back->Kreisanzahl, -7);
  EXPECT_EQ(bytesOf(*back), bytes);

  // Without the version the read fails.
  shapes::ShapeReader cut(bytes, 2, static_cast<int32_t>(bytes.size()) - 4);
  EXPECT_FALSE((new TqxWelle(blatt_, shapes::NoPosition, shapes::NoPosition))->ReadRecord(cut));
}

// With a count of zero WriteRecord still reports success but leaves the position at 1, not even
// writing the letter. A writer without a buffer has to agree.
TEST_F(WelleRecord, ACountOfZeroIsNotSavedAndTheReloadedMaskLacksIt) {
  auto *rect = new TqxRect(blatt_, 0, 0);
  rect->SetRightMM(20);
  rect->SetBottomMM(10);
  auto *welle = welleOn(blatt_, 10, 10, 50, 40);
  welle->Kreisanzahl = 0;
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  ASSERT_TRUE(welle->WriteRecord(w));
  EXPECT_EQ(w.Pos, 1);
  shapes::ShapeWriter count({}, 1, true);
  welle->WriteRecord(count);
  EXPECT_EQ(count.Pos, 1);
  for (shapes::TQxElement *e :
       {static_cast<shapes::TQxElement *>(welle), static_cast<shapes::TQxElement *>(rect)})
    ASSERT_TRUE(e->WriteRecord(w));

  // Reloaded letter by letter through the registry, as the label store does.
  std::vector<char> letters;
  // Starts at 1 here, because the loop reads each letter itself to choose the factory.
  shapes::ShapeReader r(buf, 1, w.usedLength());
  while (!r.atEnd()) {
    char letter = 0;
    ASSERT_TRUE(r.ReadChar(letter));
    shapes::ElementFactory make = shapes::FindElementKind(letter);
    ASSERT_TRUE(make);
    ASSERT_TRUE(make(blatt_)->ReadRecord(r));
    letters.push_back(letter);
  }
  EXPECT_EQ(letters, std::vector<char>{'R'});
}

// The count is a whole number in its field ("5", not "5.0"), taken as typed.
TEST_F(WelleRecord, TheCountIsTypedAsAWholeNumber) {
  auto *e = welleOn(blatt_, 10, 10, 50, 40);
  e->SetSelected(true);
  EXPECT_EQ(editor_->lSpezial3->Caption(), QStringLiteral("Kreisanzahl"));
  EXPECT_TRUE(editor_->eSpezial3->isEnabled());
  EXPECT_EQ(platform::HelpContext(editor_->eSpezial3), 100010020);
  EXPECT_NEAR(shapes::GetEditValue(editor_->eSpezial3), 5, 0);
  EXPECT_EQ(editor_->eSpezial3->text().trimmed(), QStringLiteral("5"));
  struct Case {
    double typed;
    int32_t count;
  };
  // A negative entry is taken over unchanged, just as the record keeps one.
  for (const Case &c : {Case{4, 4}, Case{6, 6}, Case{-2, -2}, Case{12, 12}}) {
    shapes::SetEditValue(editor_->eSpezial3, c.typed);
    e->ApplyEigenschaften();
    EXPECT_EQ(e->Kreisanzahl, c.count) << c.typed;
    EXPECT_NEAR(shapes::GetEditValue(editor_->eSpezial3), c.count, 0);
  }
  // The circle's values come along.
  EXPECT_NEAR(e->Bogenwinkel1, 0.63, 1e-3);
  // The count is 12 from the last case above. The copy sits 1 mm further right although both
  // offsets passed are 0.
  auto *copy = static_cast<TqxWelle *>(e->CreateCopy(false, 0, 0, nullptr));
  EXPECT_EQ(copy->Kreisanzahl, 12);
  EXPECT_EQ(copy->Bogenwinkel2, e->Bogenwinkel2);
  EXPECT_NEAR(copy->LeftMM, e->LeftMM + 1, 1e-9);
}

} // namespace
} // namespace quivel::shapekinds
