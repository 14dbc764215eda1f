// A 300-dpi label page with lines, crosses, pictures (unturned, turned, transparent) and
// placeholders (aligned, turned, wrapped, slashed zero), written to the test output for a person
// to look at, with a few probes of what must be there.

#include "platform/gui/canvas.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/konvert.h"
#include "shapes/qximage.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using namespace shapes;

constexpr double kDpi300 = 300 / 25.4;

int px(double mm) {
  return shapes::RoundToInt(mm * kDpi300);
}

QImage logo() {
  QImage image(120, 80, QImage::Format_RGB888);
  image.fill(QColor(20, 90, 170));
  QPainter p(&image);
  p.fillRect(0, 0, 60, 80, QColor(240, 190, 20));
  p.setPen(QPen(Qt::black, 6));
  p.drawLine(10, 70, 110, 10);
  return image;
}

TEST(LabelPage, AllKindsAt300Dpi) {
  controls::TGetLabelPanel panel;
  panel.Factor = kDpi300;
  panel.resize(px(100), px(100));
  QImage page(px(100), px(100), QImage::Format_RGB32);
  page.fill(Qt::white);

  auto line = [&](double l, double t, double r, double b, uint8_t diagonale, double pen) {
    auto *e = new TQxLinie(&panel, NoPosition, NoPosition);
    e->PenWidthMM = pen;
    e->SetLeftMM(l);
    e->SetTopMM(t);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->Diagonale = diagonale;
    e->Loading = false;
    return e;
  };
  auto cross = [&](double l, double t, double r, double b) {
    auto *e = new TqxKKreuz(&panel, NoPosition, NoPosition);
    e->PenWidthMM = 0.3;
    e->SetLeftMM(l);
    e->SetTopMM(t);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->Pen.setColor(platform::clNavy);
    e->Loading = false;
    return e;
  };
  auto picture = [&](double l, double t, double r, double b, double turn) {
    auto *e = new TQxImage(&panel);
    e->SetBild(platform::TGraphic(logo()));
    e->SetLeftMM(l);
    e->SetTopMM(t);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    if (turn != 0)
      e->RotateBy(turn);
    return e;
  };

  auto placeholder = [&](const std::string &caption, double l, double t, double r, double b,
                         int32_t ausrichtung) {
    auto *e = new TQxPlatzhalter(&panel, NoPosition, NoPosition);
    e->FontName = "Arial";
    e->FontSizeMM = 4;
    e->FontColor = platform::clMaroon;
    e->Brush.setStyle(platform::bsClear);
    e->SetText(caption);
    e->SetBoundsMM(l, t, r, b);
    e->Ausrichtung = ausrichtung;
    e->Loading = false;
    return e;
  };
  auto *slashed = placeholder("10 m 2024", 5, 88, 40, 96, 0x00);
  slashed->SlashedZero = true;
  auto *quarter = placeholder("QSL via", 76, 82, 98, 88, 0);
  quarter->RotateBy(std::numbers::pi / 2);
  auto *oblique = placeholder("TNX QSO", 45, 86, 70, 92, 0);
  oblique->RotateBy(-std::numbers::pi / 9);

  std::vector<TQxElement *> elements = {
      line(5, 5, 95, 5.000001, 0, 0.8),   // a thick horizontal rule
      line(5, 10, 30, 30, 0, 0.3),        // falling
      line(35, 10, 60, 30, 1, 0.3),       // rising
      line(5, 65, 95, 65.000001, 0, 0.2), // a thin rule
      cross(65, 10, 75, 16),              // 10 x 6 mm
      cross(80, 10, 92, 30),
      picture(5, 35, 35, 55, 0),
      picture(45, 35, 75, 55, std::numbers::pi / 6),
      picture(78, 38, 93, 48, std::numbers::pi / 2),
      // Placeholders: boxes framed by thin lines to show where the text sits in them.
      line(5, 69, 40, 69.000001, 0, 0.1),
      line(5, 79, 40, 79.000001, 0, 0.1),
      line(4.9, 69, 5, 79, 0, 0.1),
      line(40, 69, 40.000001, 79, 0, 0.1),
      placeholder("DL1ABC", 5, 70, 40, 78, 0x00),                            // left, top
      placeholder("DL1ABC", 5, 70, 40, 78, 0x11),                            // centred
      placeholder("DL1ABC", 5, 70, 40, 78, 0x22),                            // right, bottom
      placeholder("Alpha Beta, Gamma-Delta; Epsilon", 45, 70, 70, 84, 0x00), // wraps
      slashed,
      quarter,
      oblique,
  };
  {
    platform::TCanvas canvas(&page);
    for (TQxElement *e : elements)
      e->Draw(canvas, DrawPrint, 0, 0);
  }
  ASSERT_TRUE(
      page.save(QString::fromStdString(quivel::test::testOutputDir() + "/kinds_page_300dpi.png")));

  auto ink = [&](double xmm, double ymm) {
    return (page.pixel(px(xmm), px(ymm)) & 0xFFFFFF) != 0xFFFFFF;
  };
  EXPECT_TRUE(ink(50, 5));                          // the thick rule
  EXPECT_TRUE(ink(17.5, 20));                       // middle of the falling line
  EXPECT_TRUE(ink(47.5, 20));                       // middle of the rising line
  EXPECT_TRUE(ink(70, 13));                         // the cross's centre
  EXPECT_FALSE(ink(66, 11));                        // beside its arms
  EXPECT_TRUE(ink(10, 45));                         // the unturned picture
  EXPECT_TRUE(ink(60, 45));                         // the turned one's centre
  EXPECT_FALSE(ink(44.5, 34.5) && ink(75.5, 34.5)); // its corners stay paper
  EXPECT_TRUE(ink(85.5, 43));                       // the quarter-turned one
  // A quarter turn leaves no background: the picture's own bottom-left colour stays.
  EXPECT_TRUE(ink(88, 49));
  // The placeholders: right-aligned text ends at its box's right side; the turned one runs
  // down its box.
  bool rightEnd = false;
  for (double y = 74; y < 78; y += 0.1)
    rightEnd = rightEnd || ink(39.6, y);
  EXPECT_TRUE(rightEnd);
  int inkInQuarter = 0;
  for (double y = quarter->GetTopMM(); y < quarter->GetBottomMM(); y += 0.2)
    for (double x = quarter->GetLeftMM(); x < quarter->GetRightMM(); x += 0.2)
      inkInQuarter += ink(x, y) ? 1 : 0;
  EXPECT_GT(inkInQuarter, 20);
}

} // namespace
} // namespace quivel::shapekinds
