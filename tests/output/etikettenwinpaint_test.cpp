// The previews of the sheet-format window on grabbed images, and both format windows rendered
// into PNG files for a person to look at.

#include "formatwin_fixture.h"
#include "platform/gui/colors.h"
#include "support/captions.h"

#include <QComboBox>
#include <QImage>

#include <cmath>

namespace quivel::output::testing {
namespace {

// The 4-connected areas of pure white in the image, larger than a few stray corner pixels.
int whiteAreas(const QImage &image) {
  const int w = image.width();
  const int h = image.height();
  std::vector<uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  const auto white = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
  int areas = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (seen[y * w + x] || !white(x, y))
        continue;
      int size = 0;
      stack.push_back({x, y});
      seen[y * w + x] = 1;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        ++size;
        const int nx[] = {cx - 1, cx + 1, cx, cx};
        const int ny[] = {cy, cy, cy - 1, cy + 1};
        for (int i = 0; i < 4; ++i) {
          if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h)
            continue;
          if (!seen[ny[i] * w + nx[i]] && white(nx[i], ny[i])) {
            seen[ny[i] * w + nx[i]] = 1;
            stack.push_back({nx[i], ny[i]});
          }
        }
      }
      if (size > 4)
        ++areas;
    }
  }
  return areas;
}

QRgb rgbOf(platform::TColor c) {
  return platform::toQColor(c).rgb();
}

bool allOf(const QImage &image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != colour)
        return false;
  return true;
}

// Shows the window, renders it into a PNG and gives the picture.
QImage render(QWidget &window, const std::string &name) {
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(quivel::test::CaptionFaults(&window), std::vector<std::string>{}) << name;
  const QImage image = window.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(test::testOutputDir() + "/" + name + ".png")));
  window.hide();
  return image;
}

class SheetPaintTest : public FormatTest {
protected:
  // An own format shown in a manage-mode window.
  std::unique_ptr<TEtikettenWin> show(const Blatt &b) {
    storeSheets({}, {b});
    auto w = std::make_unique<TEtikettenWin>();
    w->FormCreate();
    w->PrepareForMode(true);
    clickNode(*w->eMarken, "Eigene", b.name);
    return w;
  }
  static Blatt a4_3x8() {
    Blatt b{"", "3x8 A4", 7.0, 3.7};
    b.zeilen = 8;
    b.spalten = 3;
    b.links = 0;
    b.oben = 0.05;
    b.horiz = 7.0;
    b.vert = 3.7;
    return b;
  }
};

TEST_F(SheetPaintTest, ThreeByEightOnA4ShowsTwentyFourWhiteCells) {
  Blatt b = a4_3x8();
  b.links = 0.3; // gaps between the labels, so that each cell stands apart
  b.horiz = 7.1;
  b.oben = 0.4;
  b.vert = 3.6;
  b.hoehe = 3.5;
  auto w = show(b);
  const QImage sheet = w->BlattBoxBild();
  // A4 in 90 % of the backdrop's height.
  EXPECT_EQ(sheet.height(), static_cast<int>(std::nearbyint(w->BlattUntergrund->height() * 0.9)));
  EXPECT_NEAR(double(sheet.width()) / sheet.height(), 21.0 / 29.7, 0.01);
  EXPECT_EQ(whiteAreas(sheet), 24);
  // The sheet shows in its colour between the cells, the cells have grey borders.
  EXPECT_EQ(sheet.pixel(1, 1), rgbOf(BlattFarbe));
  const double s = sheet.width() / 21.0;
  const int x1 = static_cast<int>(std::nearbyint(0.3 * s));
  const int y1 = static_cast<int>(std::nearbyint(0.4 * s));
  EXPECT_EQ(sheet.pixel(x1 + 5, y1) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(sheet.pixel(x1 + 5, y1 + 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SheetPaintTest, ContinuousPaperShowsItsRowsAndSprocketHoles) {
  Blatt b{"", "Rolle", 10.0, 3.0};
  b.zeilen = 2; // with one row the field check would make the pitch the height
  b.spalten = 1;
  b.links = 1.0;
  b.oben = 0.5;
  b.horiz = 10.0;
  b.vert = 4.0;
  b.format = BlattFormatEndlos;
  auto w = show(b);
  // No stored width: one column and both margins.
  EXPECT_DOUBLE_EQ(w->EndlosBreite(), 12.0);
  const QImage sheet = w->BlattBoxBild();
  const double s = sheet.height() / 29.7;
  EXPECT_EQ(sheet.width(), static_cast<int>(std::nearbyint(s * 12.0)));
  // Trunc(29.7 / 4 + 1) = 8 rows, the last one cut by the sheet's end.
  sheet.scaled(sheet.width() * 4, sheet.height() * 4)
      .save(QString::fromStdString(test::testOutputDir() + "/etikettenwin_endlos_blatt.png"));
  EXPECT_EQ(whiteAreas(sheet), 8);
  // Holes along both edges: drawn in grey and the backdrop's colour where the sheet would be.
  const int d = static_cast<int>(std::nearbyint(0.4 * s));
  const int r = static_cast<int>(std::nearbyint(0.5 * s));
  const int y = static_cast<int>(std::nearbyint(0.85 * s));
  const auto holeAt = [&](int left, int top) {
    for (int yy = top; yy <= top + d; ++yy)
      for (int xx = left; xx <= left + d; ++xx)
        if (sheet.pixel(xx, yy) != rgbOf(BlattFarbe) &&
            (sheet.pixel(xx, yy) & 0xFFFFFF) != 0xFFFFFF)
          return true;
    return false;
  };
  EXPECT_TRUE(holeAt(r, y));
  EXPECT_TRUE(holeAt(sheet.width() - r - d, y));
  EXPECT_TRUE(holeAt(r, y + static_cast<int>(std::nearbyint(1.25 * s))));
  EXPECT_FALSE(holeAt(sheet.width() / 2, y));
  // The label preview draws the right page edge of continuous paper too.
  EXPECT_NE(whiteAreas(w->EtikBoxBild()), 0);
}

TEST_F(SheetPaintTest, NoHeightOrWidthDrawsNothing) {
  auto w = show(a4_3x8());
  const QSize before = w->BlattBox->size();
  for (controls::TqxEdit *field : {w->eHoeheADM, w->eBreite}) {
    SCOPED_TRACE(field->objectName().toStdString());
    typeInto(w->eHoeheADM, "3.7");
    typeInto(w->eBreite, "7");
    ASSERT_EQ(whiteAreas(w->BlattBoxBild()), 24);
    typeInto(field, "0");
    w->eFormatBlattChange();
    EXPECT_EQ(w->BlattBox->size(), before);
    EXPECT_TRUE(allOf(w->BlattBoxBild(), rgbOf(BlattFarbe)));
    EXPECT_TRUE(allOf(w->EtikBoxBild(), qRgb(255, 255, 255)));
    EXPECT_EQ(w->BreitenLayout(), 0);
  }
}

TEST_F(SheetPaintTest, TheWidthMeasureFindsItsPlace) {
  struct Case {
    double breite, hoehe, rand;
    int layout;
  };
  Blatt b = a4_3x8();
  auto w = show(b);
  for (const Case &c :
       {Case{10, 5, 0.5, 1}, Case{10, 0.2, 0.5, 2}, Case{0.2, 5, 0.5, 3}, Case{0.2, 0.2, 5, 4}}) {
    SCOPED_TRACE(c.layout);
    typeInto(w->eLinkerRand, "0");
    typeInto(w->eObererRand, "0");
    typeInto(w->eBreite, std::to_string(c.breite));
    typeInto(w->eHoeheADM, std::to_string(c.hoehe));
    typeInto(w->eLinkerRand, std::to_string(c.rand));
    typeInto(w->eObererRand, std::to_string(c.rand));
    const QImage box = w->EtikBoxBild();
    EXPECT_EQ(w->BreitenLayout(), c.layout);
    // Text is drawn: the box holds black pixels besides the label's outline.
    int black = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x)
        black += (box.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(black, 200);
  }
}

TEST_F(SheetPaintTest, MeasureTextsFollowTheLanguage) {
  EXPECT_EQ(TEtikettenWin::MassTexte(),
            (std::vector<std::string>{" Breite ", "H\xF6he ", " Oberer Rand ", " Linker Rand "}));
  auto w = show(a4_3x8());
  const QImage german = w->EtikBoxBild();
  text::LanguageSwitch = 2;
  EXPECT_EQ(TEtikettenWin::MassTexte(),
            (std::vector<std::string>{" width ", "height ", " top margin ", " left margin "}));
  const QImage english = w->EtikBoxBild();
  EXPECT_NE(german, english);
  english.save(QString::fromStdString(test::testOutputDir() + "/etikettenwin_etikbox_en.png"));
}

TEST_F(SheetPaintTest, DimensionLinesHaveTheirArrowTicks) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::TCanvas canvas(&image);
  TEtikettenWin::DrawEtikBoxDimensionH(canvas, 5, 10, 30, true);
  TEtikettenWin::DrawEtikBoxDimensionV(canvas, 2, 35, 18, false);
  canvas.Release();
  const auto dark = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
  // Horizontal line from 5 to 29, 3-pixel tick at 6, 5-pixel tick at 7.
  EXPECT_TRUE(dark(5, 10) && dark(29, 10));
  EXPECT_FALSE(dark(30, 10));
  EXPECT_TRUE(dark(6, 9) && dark(6, 11));
  EXPECT_FALSE(dark(6, 8) || dark(6, 12));
  EXPECT_TRUE(dark(7, 8) && dark(7, 12));
  EXPECT_FALSE(dark(7, 7) || dark(7, 13));
  // Vertical line, head at the end: 3-pixel tick at 16, 5-pixel tick at 15.
  EXPECT_TRUE(dark(34, 16) && dark(36, 16) && !dark(33, 16));
  EXPECT_TRUE(dark(33, 15) && dark(37, 15) && !dark(38, 15));
}

TEST_F(SheetPaintTest, SheetWindowRendered) {
  Blatt b = a4_3x8();
  b.links = 0.3;
  b.horiz = 7.1;
  b.oben = 0.4;
  b.vert = 3.6;
  b.hoehe = 3.5;
  b.breite = 6.8;
  storeSheets({Blatt{"Avery", "L7160"}, Blatt{"Herma", "4360"}}, {});
  auto w = show(b);
  w->eMarken->expandAll();
  const QImage image = render(*w, "etikettenwin_3x8");
  EXPECT_EQ(image.width(), w->width());
  const QImage label = w->EtikBoxBild();
  label.save(QString::fromStdString(test::testOutputDir() + "/etikettenwin_etikbox.png"));
}

} // namespace
} // namespace quivel::output::testing
