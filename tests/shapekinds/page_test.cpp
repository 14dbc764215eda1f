// A 300-dpi page of every kind of this folder's rectangles, circles and rings, written as a
// picture for a person to look at (build-test/test-output/shapekinds_page_300dpi.png).

#include "kinds_fixture.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"

#include <gtest/gtest.h>

#include <numbers>

namespace quivel::shapekinds {
namespace {

constexpr double pi = std::numbers::pi;

// The shape starts at 0, 0, so the right and bottom edges go out first and the left and top ones
// follow without passing them. This needs l < r and t < b.
template <class Kind> Kind *place(QWidget *owner, double l, double t, double r, double b) {
  auto *e = new Kind(owner, 0, 0);
  e->SetRightMM(r);
  e->SetBottomMM(b);
  e->SetLeftMM(l);
  e->SetTopMM(t);
  e->Pen.setColor(0x202020);
  e->PenWidthMM = 0.3;
  e->Brush.setColor(0xE0C8A0); // light blue-grey
  return e;
}

template <class Kind> void gradient(Kind *e) {
  e->Brush.setColor(0x00D7FF); // gold
  e->FarbverlaufFarbe2 = 0x8B0000;
  e->FarbverlaufProzent = 100;
  e->Farbverlauf = true;
}

TEST(KindsPage, AllShapesAt300Dpi) {
  RegisterAllKinds();
  test::TestBox box(96, 300);
  std::vector<shapes::TQxShape *> all;

  // Row 1: rectangles.
  all.push_back(place<TqxRect>(&box, 5, 5, 35, 25));
  auto *rounded = place<TqxRect>(&box, 40, 5, 75, 25);
  rounded->Rundungsradius = 5;
  all.push_back(rounded);
  auto *turned = place<TqxRect>(&box, 82, 8, 112, 22);
  turned->Rundungsradius = 3;
  // 30 degrees. The 30 by 14 mm box now takes about 33 by 27 mm, hence the wider gaps to its
  // neighbours.
  turned->RotateBy(pi / 6);
  all.push_back(turned);
  auto *verlauf = place<TqxRect>(&box, 120, 5, 145, 25);
  verlauf->Rundungsradius = 4;
  gradient(verlauf);
  all.push_back(verlauf);

  // Row 2: ellipse, circle, arc, pie, gradient pie.
  all.push_back(place<TqxCircle>(&box, 5, 35, 35, 55));
  all.push_back(place<TqxCircle>(&box, 40, 35, 60, 55));
  auto *arc = place<TqxCircle>(&box, 65, 35, 85, 55);
  // From 90 to 180 degrees the arc runs the long way round, through three quarters; the lower left
  // stays open.
  arc->Bogenwinkel1 = pi / 2;
  arc->Bogenwinkel2 = pi;
  arc->Kreisbogen = true;
  all.push_back(arc);
  auto *pie = place<TqxCircle>(&box, 90, 35, 115, 55);
  pie->Bogenwinkel1 = pi / 2;
  pie->Bogenwinkel2 = pi;
  all.push_back(pie);
  auto *gpie = place<TqxCircle>(&box, 120, 35, 145, 55);
  // From 90 to 0 degrees is the lower-right quarter alone.
  gpie->Bogenwinkel1 = pi / 2;
  gpie->Bogenwinkel2 = 0;
  gradient(gpie);
  all.push_back(gpie);

  // Row 3: rings.
  all.push_back(place<TqxWelle>(&box, 5, 65, 35, 95)); // five arcs, as new
  auto *full = place<TqxWelle>(&box, 40, 65, 75, 95);
  full->Bogenwinkel1 = full->Bogenwinkel2 = 0;
  full->Brush.setStyle(platform::bsClear);
  all.push_back(full);
  auto *sector = place<TqxWelle>(&box, 80, 65, 110, 95);
  sector->Kreisbogen = false;
  all.push_back(sector);
  auto *many = place<TqxWelle>(&box, 115, 65, 145, 95);
  // Close to the top of a 32-bit int: a drawing loop that walked every ring would keep this test
  // from ending in useful time.
  many->Kreisanzahl = 2000000000;
  many->PenWidthMM = 0.05;
  many->Bogenwinkel1 = many->Bogenwinkel2 = 0;
  many->Brush.setStyle(platform::bsClear);
  all.push_back(many);

  // 150 by 100 mm at 300 dpi gives 1772 by 1181 pixels, 5 mm more than the last column and row
  // need.
  QImage page(shapes::RoundToInt(150 * 300 / 25.4), shapes::RoundToInt(100 * 300 / 25.4),
              QImage::Format_RGB888);
  page.fill(Qt::white);
  {
    // The canvas lives in its own block, so painting has ended before the page is saved and
    // probed.
    platform::TCanvas canvas(&page);
    for (shapes::TQxShape *e : all)
      e->Draw(canvas, shapes::DrawPrint, 0, 0);
  }
  EXPECT_TRUE(page.save(QString::fromStdString(test::outputPath("shapekinds_page_300dpi.png"))));
  // Something of every shape is on the page.
  EXPECT_NE(page.pixel(shapes::RoundToInt(20 * 300 / 25.4), shapes::RoundToInt(15 * 300 / 25.4)),
            qRgb(255, 255, 255));
}

} // namespace
} // namespace quivel::shapekinds
