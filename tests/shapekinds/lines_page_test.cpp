// A 300-dpi label page with lines, crosses and pictures (unturned, turned, transparent), written
// to the test output for a person to look at, with a few probes of what must be there.

#include "platform/gui/canvas.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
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
  panel.resize(px(100), px(70));
  QImage page(px(100), px(70), QImage::Format_RGB32);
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
}

} // namespace
} // namespace quivel::shapekinds
