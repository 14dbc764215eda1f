// The CD label area: disc, rounded card and round-ended card with the centre hole, painted on
// an editing sheet at 96 dpi; an ordinary label (kind 0) paints as it always did.

#include "controls/edition.h"
#include "platform/gui/colors.h"
#include "platform/gui/graphiccontrol.h"
#include "shapes/cdform.h"
#include "shapes/konvert.h"
#include "shapes/qxblatt.h"
#include "shapes/shapeshooks.h"
#include "support/shapes_env.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quivel::shapes {
namespace {

constexpr platform::TColor kBlatt = 0x00C0C0C0; // the sheet's colour: silver

class CDUmrissTest : public ::testing::Test {
protected:
  void SetUp() override {
    blatt_ = std::make_unique<TQxBlatt>();
    blatt_->resize(700, 600);
    blatt_->setColor(kBlatt);
    blatt_->dpiX = blatt_->dpiY = 96;
    blatt_->Zoom = 100;
    umriss_ = new TQxEtik(blatt_.get());
    umriss_->Brush.setColor(platform::clWhite);
    umriss_->Pen.setColor(platform::clBlack);
  }

  // The label area of w x h mm as the CD editor sets it up, painted into a picture whose
  // background is the sheet's colour.
  QImage paint(uint8_t art, double wMM, double hMM, double lochMM) {
    umriss_->CDArt = art;
    umriss_->CDInnendurchmesser = lochMM;
    umriss_->setShape(art == 1 || art == 2 ? platform::stCircle : platform::stRoundRect);
    umriss_->SetBounds(0, 0, px(wMM), px(hMM));
    QImage img(umriss_->size(), QImage::Format_RGB32);
    img.fill(platform::toQColor(kBlatt));
    umriss_->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
  }
  static int px(double mm) { return RoundToInt(mm * 96 * 100 / 2540); }
  static QRgb rgb(platform::TColor c) { return platform::toQColor(c).rgb(); }
  // The longest run of pixels of the colour along row y.
  static int run(const QImage &img, int y, QRgb colour, int *first = nullptr) {
    int best = 0, n = 0;
    for (int x = 0; x < img.width(); ++x) {
      n = img.pixel(x, y) == colour ? n + 1 : 0;
      if (n > best) {
        best = n;
        if (first != nullptr)
          *first = x - n + 1;
      }
    }
    return best;
  }

  quivel::test::ShapesEnv env_;
  std::unique_ptr<TQxBlatt> blatt_;
  TQxEtik *umriss_ = nullptr;
};

TEST_F(CDUmrissTest, MiniCDHoleOfFifteenMillimetresIs57PixelsWide) {
  // 96 x 15 x 100 / 2540 = 56.7.
  const QImage img = paint(2, 80, 80, 15);
  const int mitte = img.height() / 2;
  int first = 0;
  EXPECT_EQ(run(img, mitte, rgb(kBlatt), &first), 57);
  // Centred on the label.
  EXPECT_NEAR(first + 57 / 2.0, img.width() / 2.0, 1.0);
  // The disc round it is white; the label's corners show the sheet.
  EXPECT_EQ(img.pixel(first - 5, mitte), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(3, 3), rgb(kBlatt));
}

TEST_F(CDUmrissTest, KindsDrawTheirShapeAndEveryKindItsHole) {
  struct Fall {
    const char *was;
    uint8_t art;
    double w, h, loch;
    double probeX, probeY; // a point near the box's corner (mm)
    bool probeWeiss;       // inside the label there
    bool lochSichtbar;
  };
  const Fall faelle[] = {
      {"Standard-CD", 1, 120, 120, 17, 6, 6, false, true},
      {"rechteckige Karten-CD", 3, 85, 55, 15, 10, 3, true, true},
      {"halbrunde Karten-CD", 4, 85, 55, 15, 2, 2, false, true},
      {"halbrunde Karten-CD on its flat edge", 4, 85, 55, 15, 42.5, 1, true, true},
      {"no inner diameter", 1, 120, 120, 0, 6, 6, false, false},
      {"unknown kind: hole only", 5, 85, 55, 15, 42.5, 10, false, true},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const QImage img = paint(f.art, f.w, f.h, f.loch);
    const QPoint mitte(img.width() / 2, img.height() / 2);
    EXPECT_EQ(img.pixel(mitte), f.lochSichtbar ? rgb(kBlatt) : rgb(platform::clWhite));
    EXPECT_EQ(img.pixel(px(f.probeX), px(f.probeY)) == rgb(platform::clWhite), f.probeWeiss);
  }
}

TEST_F(CDUmrissTest, RoundEndedCardHasFlatEdgesOf648Millimetres) {
  // 2 x sqrt(4.25² − 2.75²) cm = 6.48 cm, centred on the label.
  const QImage img = paint(4, 85, 55, 15);
  const double kante = 2 * std::sqrt(42.5 * 42.5 - 27.5 * 27.5) * 96 / 25.4;
  for (int y : {0, img.height() - 1}) {
    SCOPED_TRACE(y);
    // Each end of the edge lies within a pixel of where it belongs.
    int first = 0;
    const int n = run(img, y, rgb(platform::clWhite), &first);
    EXPECT_NEAR(first, img.width() / 2.0 - kante / 2, 1.0);
    EXPECT_NEAR(first + n - 1, img.width() / 2.0 + kante / 2, 1.0);
  }
  // The caps reach the box's left and right edges at mid height; above and below them the
  // sheet shows.
  EXPECT_EQ(img.pixel(1, img.height() / 2), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(img.width() - 2, img.height() / 2), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(2, 2), rgb(kBlatt));
  EXPECT_EQ(img.pixel(img.width() - 3, img.height() - 3), rgb(kBlatt));
  // Drawn in white throughout: no seam between the caps and the middle.
  const int kx = RoundToInt(img.width() / 2.0 - kante / 2);
  EXPECT_EQ(img.pixel(kx, img.height() / 4), rgb(platform::clWhite));
  img.save(
      QString::fromStdString(quivel::test::testOutputDir() + "/cd_label_area_round_ended.png"));
}

TEST_F(CDUmrissTest, HighCardIsTheDiscOfItsWidth) {
  const QImage img = paint(4, 50, 80, 10);
  // Top and bottom of the box lie outside the disc of 50 mm centred in it.
  EXPECT_EQ(img.pixel(img.width() / 2, px(10)), rgb(kBlatt));
  EXPECT_EQ(img.pixel(img.width() / 2, px(17)), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(img.width() / 2, img.height() - px(10)), rgb(kBlatt));
  EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), rgb(kBlatt)); // the hole
}

TEST_F(CDUmrissTest, OrdinaryLabelKeepsItsShapeAndHasNoHole) {
  umriss_->setShape(platform::stRoundRect);
  umriss_->CDInnendurchmesser = 15; // not looked at for kind 0
  umriss_->SetBounds(0, 0, px(85), px(55));
  QImage img(umriss_->size(), QImage::Format_RGB32);
  img.fill(platform::toQColor(kBlatt));
  umriss_->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(px(6), px(6)), rgb(platform::clWhite));
  EXPECT_EQ(img.pixel(0, img.height() / 2), rgb(platform::clBlack));
}

TEST(CDKarte, HalfEdgeLength) {
  EXPECT_NEAR(CDKarteHalbeKante(8.5, 5.5), std::sqrt(4.25 * 4.25 - 2.75 * 2.75), 1e-12);
  EXPECT_EQ(CDKarteHalbeKante(5, 5), 0);
  EXPECT_EQ(CDKarteHalbeKante(5, 9), 0);
}

} // namespace
} // namespace quivel::shapes
