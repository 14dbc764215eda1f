#include "platform/gui/stretchbitmap.h"
#include "support/platform_gui_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivel::platform {
namespace {

// Records the messages and beeps of the mapping.
class StretchBitmapTest : public ::testing::Test {
protected:
  void SetUp() override {
    stretchHooks().message = [this](const std::string &t) { messages.push_back(t); };
    stretchHooks().beep = [this] { ++beeps; };
  }
  // Takes the scaling's hooks back after each test.
  test::PlatformGuiEnv env;
  std::vector<std::string> messages;
  int beeps = 0;
};

// A 24-bit picture whose pixel (x, y) has red x, green y and blue 7.
QImage gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  return image;
}

TEST_F(StretchBitmapTest, FailedChecksShowTheirMessageAndLeaveTheTarget) {
  QImage source = gradient(10, 5);
  QImage target(3, 3, QImage::Format_RGB888);
  target.fill(Qt::red);
  QImage eightBit(10, 5, QImage::Format_Indexed8);
  eightBit.setColorCount(2);

  struct Case {
    const char *name;
    QImage *quelle;
    QImage *ziel;
    TStretchPlane plane;
    const char *message;
  };
  const TStretchPlane good{0, 0, 0, 9, 0, 0, 4};
  const std::vector<Case> cases = {
      {"no source", nullptr, &target, good, StretchNoSource},
      {"no target", &source, nullptr, good, StretchNoTarget},
      {"same bitmap", &source, &source, good, StretchSameBitmap},
      {"8-bit source", &eightBit, &target, good, StretchNot24Bit},
      {"skew plane", &source, &target, {0, 0, 0, 9, 1, 0, 4}, StretchNotOrthogonal},
      {"outside", &source, &target, {0, 0, 0, 10, 0, 0, 4}, StretchSourceOutside},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TStretchBitmap sb;
    sb.Quelle = c.quelle;
    sb.Ziel = c.ziel;
    sb.QuellEbene = c.plane;
    sb.ZielEbene = TStretchPlane{1, 0, 0, 9, 0, 0, 4};
    EXPECT_FALSE(sb.Execute());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(target.size(), QSize(3, 3));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
  }
}

TEST_F(StretchBitmapTest, RotateByZeroCopiesTheSource) {
  QImage source = gradient(37, 23);
  QImage target(1, 1, QImage::Format_RGB888);
  TStretchBitmap sb;
  sb.Quelle = &source;
  sb.Ziel = &target;
  sb.Rotate(0);
  EXPECT_EQ(int32_t(sb.ZielEbene.P1x), 36);
  EXPECT_EQ(int32_t(sb.ZielEbene.P1y), 0);
  EXPECT_EQ(int32_t(sb.ZielEbene.P2x), 0);
  EXPECT_EQ(int32_t(sb.ZielEbene.P2y), 22);
  EXPECT_EQ(target, source);
  EXPECT_TRUE(messages.empty());
}

TEST_F(StretchBitmapTest, RotateBy90TurnsCounterClockwiseAndLosesOnePixelEachWay) {
  QImage source = gradient(100, 50);
  QImage target(1, 1, QImage::Format_RGB888);
  TStretchBitmap sb;
  sb.Quelle = &source;
  sb.Ziel = &target;
  sb.Hintergrund = RGB(0, 0, 255);
  sb.Rotate(90);
  EXPECT_EQ(target.size(), QSize(49, 99));
  // The source's top-left pixel lands at the bottom-left, its top row runs upward.
  EXPECT_EQ(target.pixel(0, 98), qRgb(0, 0, 7));
  EXPECT_EQ(qRed(target.pixel(0, 0)), 99);
  EXPECT_EQ(qGreen(target.pixel(48, 98)), 49);
  // Every pixel is mapped: no background remains inside the full quarter turn.
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x)
      ASSERT_EQ(qBlue(target.pixel(x, y)), 7) << x << "," << y;
}

TEST_F(StretchBitmapTest, TurnedPictureKeepsItsCornersInTheBackground) {
  QImage source(40, 40, QImage::Format_RGB888);
  source.fill(Qt::black);
  QImage target(1, 1, QImage::Format_RGB888);
  TStretchBitmap sb;
  sb.Quelle = &source;
  sb.Ziel = &target;
  sb.Hintergrund = RGB(0xFD, 0xFE, 0xFF);
  sb.Rotate(45);
  ASSERT_GT(target.width(), 50);
  EXPECT_EQ(target.pixel(0, 0), qRgb(0xFD, 0xFE, 0xFF));
  EXPECT_EQ(target.pixel(target.width() / 2, target.height() / 2), qRgb(0, 0, 0));
  // The diagonal fill leaves no hole along the turned rows.
  int holes = 0;
  for (int x = 15; x < target.width() - 15; ++x)
    holes += target.pixel(x, target.height() / 2) != qRgb(0, 0, 0);
  EXPECT_EQ(holes, 0);
}

TEST_F(StretchBitmapTest, OnePixelTargetEdgeWithLongerSourceTakesTheFirstSourcePixel) {
  // A 2 x 40 source turned by 90 degrees: the first edge (one source row of 2 pixels) becomes
  // a target edge of one pixel.
  QImage source = gradient(2, 40);
  QImage target(1, 1, QImage::Format_RGB888);
  TStretchBitmap sb;
  sb.Quelle = &source;
  sb.Ziel = &target;
  sb.Rotate(90);
  EXPECT_EQ(target.size(), QSize(39, 1));
  EXPECT_EQ(qRed(target.pixel(0, 0)), 0);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(messages.empty());

  // The same through Execute with a single-pixel edge for a long row.
  QImage wide = gradient(50, 3);
  TStretchBitmap sb2;
  sb2.Quelle = &wide;
  sb2.Ziel = &target;
  sb2.QuellEbene = TStretchPlane{0, 0, 0, 49, 0, 0, 2};
  sb2.ZielEbene = TStretchPlane{1, 0, 0, 0, 0, 0, 2};
  EXPECT_TRUE(sb2.Execute());
  EXPECT_EQ(target.size(), QSize(1, 3));
  EXPECT_EQ(target.pixel(0, 2), qRgb(0, 2, 7));
}

TEST_F(StretchBitmapTest, ASubRectangleIsStretchedOntoALargerPlane) {
  QImage source = gradient(20, 10);
  QImage target(1, 1, QImage::Format_RGB888);
  TStretchBitmap sb;
  sb.Quelle = &source;
  sb.Ziel = &target;
  sb.QuellEbene = TStretchPlane{0, 5, 2, 9, 2, 5, 5};
  sb.ZielEbene = TStretchPlane{1, 0, 0, 19, 0, 0, 7};
  ASSERT_TRUE(sb.Execute());
  EXPECT_EQ(target.size(), QSize(20, 8));
  EXPECT_EQ(target.pixel(0, 0), qRgb(5, 2, 7));
  EXPECT_EQ(target.pixel(19, 7), qRgb(9, 5, 7));
  EXPECT_EQ(sb.FehlerSpalte, 0);
}

// The unchecked loops (quarter turns in tiles, other planes row by row) give the same pixels as
// the pixel-by-pixel checked mapping, which runs when the target is smaller than the plane's
// box: a target one column short shows the same picture without its last column.
TEST_F(StretchBitmapTest, UncheckedLoopsMatchTheCheckedMapping) {
  QImage source = gradient(150, 97); // more than two tiles each way
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      source.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) % 256));
  auto compare = [&](const TStretchPlane &from, const TStretchPlane &to, const char *what) {
    SCOPED_TRACE(what);
    QImage full(1, 1, QImage::Format_RGB888);
    TStretchBitmap a;
    a.Quelle = &source;
    a.Ziel = &full;
    a.QuellEbene = from;
    a.ZielEbene = to;
    ASSERT_TRUE(a.Execute());
    ASSERT_GT(full.width(), 1);
    QImage cut(full.width() - 1, full.height(), QImage::Format_RGB888);
    TStretchBitmap b;
    b.Quelle = &source;
    b.Ziel = &cut;
    b.ZielAnpassen = false;
    b.QuellEbene = from;
    b.ZielEbene = to;
    ASSERT_TRUE(b.Execute());
    EXPECT_EQ(cut, full.copy(0, 0, full.width() - 1, full.height()));
  };
  const int32_t w = source.width() - 1, h = source.height() - 1;
  const TStretchPlane whole{0, 0, 0, w, 0, 0, h};
  for (float angle : {0.f, 90.f, 180.f, 270.f, -90.f, 30.f, 45.f, 137.f, 200.f, 333.f}) {
    TStretchBitmap turn;
    QImage scratch(1, 1, QImage::Format_RGB888);
    turn.Quelle = &source;
    turn.Ziel = &scratch;
    turn.Rotate(angle);
    compare(turn.QuellEbene, turn.ZielEbene, std::to_string(angle).c_str());
  }
  compare(whole, TStretchPlane{1, w, 0, 0, 0, w, h}, "mirrored");
  compare(whole, TStretchPlane{1, 0, 0, 0, 3 * w, 2 * h, 0}, "stretched quarter turn");
  compare(whole, TStretchPlane{1, 0, 0, w / 3, 0, 0, h / 2}, "shrunk");
  compare(TStretchPlane{0, 10, 5, 60, 5, 10, 70}, TStretchPlane{1, 5, 0, 200, 40, 0, 90},
          "sheared part");
}

} // namespace
} // namespace quivel::platform
