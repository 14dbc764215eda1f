/*
 * Draws on small Qt pictures through TCanvas and reads single pixels back as TColor, so that
 * edges, fills, pen modes and text are held to exact GDI positions instead of to stored pictures.
 * The first test runs a table of probes, a drawing step and a checking step apiece; the other
 * canvas tests draw and check inline. The font tests measure text, turn it by its escapement and
 * follow font handles from creation to deletion. Two tests also write a PNG into the test output
 * directory for viewing, and no check depends on it.
 */
#include "platform/gui/canvas.h"
#include "platform/gui/fonts.h"
#include "support/temp_dir.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quivel::platform {
namespace {

QImage whiteImage(int w = 200, int h = 100) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// QImage::pixel gives a QRgb, and going through QColor lets the result be compared with the cl
// constants directly. The point must lie inside the picture.
TColor at(const QImage &image, int x, int y) {
  return fromQColor(QColor(image.pixel(x, y)));
}

// Whatever is not pure white counts as ink, shades and other colours included, so this works on a
// white background alone.
bool isInk(const QImage &image, int x, int y) {
  return at(image, x, y) != clWhite;
}

// The set of colours inside a rectangle.
QSet<TColor> coloursIn(const QImage &image, const QRect &r) {
  QSet<TColor> colours;
  // QRect::right() and bottom() name the last column and row inside the rectangle, hence the <= in
  // both loops: a rectangle 98 wide from 0 covers 0 to 97.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      colours.insert(at(image, x, y));
  return colours;
}

// One entry of the table: draw paints through the canvas, check looks at the finished picture once
// that canvas has been destroyed. The name shows up in failure messages.
struct Probe {
  const char *name;
  std::function<void(TCanvas &)> draw;
  std::function<void(const QImage &)> check;
};

// Every probe draws on its own 200 × 100 white picture; the pictures are also written side by
// side into one PNG for a person to look at.
TEST(Canvas, ProbesFollowTheGdiRules) {
  const std::vector<Probe> probes = {
      {"LineTo leaves out the end pixel",
       [](TCanvas &c) {
         c.MoveTo(10, 10);
         c.LineTo(50, 10);
       },
       [](const QImage &img) {
         EXPECT_TRUE(isInk(img, 10, 10));
         EXPECT_TRUE(isInk(img, 49, 10));
         EXPECT_FALSE(isInk(img, 50, 10));
       }},
      {"Ellipse leaves out the right column and bottom row",
       [](TCanvas &c) {
         c.Brush.setStyle(bsClear);
         c.Ellipse(10, 10, 20, 20);
       },
       [](const QImage &img) {
         // Column 20 and row 20 are the first ones outside the box and must stay white along their
         // first 30 pixels.
         for (int i = 0; i < 30; ++i) {
           EXPECT_FALSE(isInk(img, 20, i)) << "row " << i;
           EXPECT_FALSE(isInk(img, i, 20)) << "column " << i;
         }
         // The box covers pixels 10 to 19, so its middle falls between 14 and 15; either pixel may
         // carry the outermost point of the curve.
         EXPECT_TRUE(isInk(img, 19, 14) || isInk(img, 19, 15));
         EXPECT_TRUE(isInk(img, 14, 19) || isInk(img, 15, 19));
         EXPECT_TRUE(isInk(img, 10, 14) || isInk(img, 10, 15));
       }},
      {"Rectangle outline and clear-pen fill",
       [](TCanvas &c) {
         c.Brush.setStyle(bsClear);
         c.Rectangle(10, 10, 20, 20);
         // Without a pen the fill is one column and one row smaller than the outlined shape:
         // (30,10)-(40,20) colours 30 to 38 across and 10 to 18 down, leaving column 39 and row 19
         // white.
         c.Pen.setStyle(psClear);
         c.Brush.setStyle(bsSolid);
         c.Brush.setColor(clRed);
         c.Rectangle(30, 10, 40, 20);
       },
       [](const QImage &img) {
         EXPECT_TRUE(isInk(img, 19, 15));
         EXPECT_TRUE(isInk(img, 15, 19));
         EXPECT_FALSE(isInk(img, 20, 15));
         EXPECT_FALSE(isInk(img, 15, 20));
         EXPECT_EQ(at(img, 30, 10), clRed);
         EXPECT_EQ(at(img, 38, 18), clRed);
         EXPECT_EQ(at(img, 39, 15), clWhite);
         EXPECT_EQ(at(img, 35, 19), clWhite);
       }},
      {"Arc from (100,50) to (50,0) is the upper right quarter",
       [](TCanvas &c) { c.Arc(0, 0, 100, 100, 100, 50, 50, 0); },
       [](const QImage &img) {
         int inked = 0;
         for (int y = 0; y < 100; ++y)
           for (int x = 0; x < 100; ++x)
             if (isInk(img, x, y)) {
               ++inked;
               // The centre is (50,50) and the arc runs counter-clockwise from the right to the
               // top. The limits 49 and 50 leave a pixel of room for rounding at the axes.
               EXPECT_GE(x, 49) << x << "," << y;
               EXPECT_LE(y, 50) << x << "," << y;
             }
         // A quarter circle of radius 50 steps through roughly 70 pixels, so a count above 60
         // rules out an arc that is broken or stops early.
         EXPECT_GT(inked, 60);
         EXPECT_TRUE(isInk(img, 99, 49) || isInk(img, 99, 50) || isInk(img, 99, 48));
         EXPECT_TRUE(isInk(img, 49, 0) || isInk(img, 50, 0) || isInk(img, 48, 0));
       }},
      {"Pie fills the same quarter",
       [](TCanvas &c) {
         c.Brush.setColor(clRed);
         c.Pie(0, 0, 100, 100, 100, 50, 50, 0);
       },
       [](const QImage &img) {
         // The four points are mirror images about the centre (50,50), one per quarter; just the
         // upper right one may be red.
         EXPECT_EQ(at(img, 70, 30), clRed);
         EXPECT_EQ(at(img, 30, 30), clWhite);
         EXPECT_EQ(at(img, 70, 70), clWhite);
         EXPECT_EQ(at(img, 30, 70), clWhite);
       }},
      {"One ray twice is the whole ellipse",
       [](TCanvas &c) { c.Arc(0, 0, 100, 100, 100, 50, 100, 50); },
       [](const QImage &img) {
         // Top, bottom, left and right are looked at in turn. Equal start and end rays could also
         // be taken for an empty arc, which would leave these places white.
         EXPECT_TRUE(isInk(img, 49, 0) || isInk(img, 50, 0));
         EXPECT_TRUE(isInk(img, 49, 99) || isInk(img, 50, 99));
         EXPECT_TRUE(isInk(img, 0, 49) || isInk(img, 0, 50));
         EXPECT_TRUE(isInk(img, 99, 49) || isInk(img, 99, 50));
       }},
      {"On a 200 x 100 box the arc ends on its end ray",
       [](TCanvas &c) { c.Arc(0, 0, 200, 100, 200, 50, 200, 0); },
       [](const QImage &img) {
         // The end of the arc: its inked pixel furthest to the left.
         int endX = 1000, endY = 0;
         for (int y = 0; y < 50; ++y)
           for (int x = 100; x < 200; ++x)
             if (isInk(img, x, y) && x < endX) {
               endX = x;
               endY = y;
             }
         // endX starts at 1000, beyond the picture, and keeps that value if the upper right
         // quarter holds no ink. The ASSERT then leaves this lambda, not the whole test.
         ASSERT_LT(endX, 200);
         // The end ray runs from (100, 50) through (200, 0): y = 50 - (x - 100) / 2.
         const double rayY = 50 - (endX - 100) / 2.0;
         EXPECT_NEAR(endY, rayY, 2.0) << endX;
         // The ray meets the ellipse where x = 100 + 100 / sqrt(2), about 170.7, and y is about
         // 14.6. Using the ray's 26.6 degrees directly as the ellipse's parameter would end the
         // arc near (189, 28), so this box tells the two apart where a square one could not.
         EXPECT_NEAR(endX, 170, 3);
       }},
      {"A five-point star has an empty centre",
       [](TCanvas &c) {
         c.Brush.setColor(clBlack);
         std::vector<QPoint> star;
         for (int i = 0; i < 5; ++i) {
           // Starts at the top, as y grows downwards, and moves on by 144 degrees a step. This
           // joins each corner to the next but one, so the edges cross and enclose the middle
           // twice.
           const double a = -M_PI / 2 + i * 4 * M_PI / 5;
           star.emplace_back(100 + static_cast<int>(std::lround(45 * std::cos(a))),
                             50 + static_cast<int>(std::lround(45 * std::sin(a))));
         }
         c.Polygon(star);
       },
       [](const QImage &img) {
         // The middle is wound round twice: the alternate fill rule leaves it empty, the winding
         // rule would blacken it. (100,10) lies in the top point of the star and (75,40) in the
         // left one.
         EXPECT_FALSE(isInk(img, 100, 52));
         EXPECT_TRUE(isInk(img, 100, 10));
         EXPECT_TRUE(isInk(img, 75, 40));
       }},
      {"pmMergePenNot gives S or not D",
       [](TCanvas &c) {
         c.Brush.setColor(RGB(0x12, 0x34, 0x56));
         c.Pen.setStyle(psClear);
         c.FillRect(Rect(0, 0, 100, 100));
         c.Brush.setColor(clBlack);
         // The picture now has three bands for the line to cross: 0x12,0x34,0x56 up to x = 99,
         // black from 100 to 149 and untouched white from 150.
         c.FillRect(Rect(100, 0, 150, 100));
         c.Pen.setStyle(psSolid);
         c.Pen.setColor(clRed);
         c.Pen.setMode(pmMergePenNot);
         c.MoveTo(0, 50);
         c.LineTo(200, 50);
       },
       [](const QImage &img) {
         // Worked per channel with S = FF,00,00 and D = 12,34,56: not D is ED,CB,A9, and or-ing in
         // S gives FF,CB,A9. Over black, not D is all ones, hence white; over white it is zero,
         // and the pen's red remains. Row 49 shows that the line is one pixel thick upwards.
         EXPECT_EQ(at(img, 50, 50), RGB(0xFF, 0xCB, 0xA9));
         EXPECT_EQ(at(img, 120, 50), clWhite);
         EXPECT_EQ(at(img, 170, 50), clRed);
         EXPECT_EQ(at(img, 50, 49), RGB(0x12, 0x34, 0x56));
       }},
      {"A 3-pixel dashed line is unbroken, a 1-pixel one dashed",
       [](TCanvas &c) {
         c.Brush.setStyle(bsClear);
         c.Pen.setStyle(psDash);
         c.Pen.setWidth(3);
         c.MoveTo(10, 30);
         c.LineTo(190, 30);
         c.Pen.setWidth(1);
         c.MoveTo(10, 70);
         c.LineTo(190, 70);
       },
       [](const QImage &img) {
         // The two outermost pixels at either end are left out, so the check does not depend on
         // how a thick pen shapes its ends.
         for (int x = 12; x <= 188; ++x)
           EXPECT_TRUE(isInk(img, x, 30)) << x;
         // The thin pen draws 18 pixels and skips 6: ink from 10 to 27, a gap from 28 to 33, the
         // next dash at 34.
         for (int x = 10; x < 28; ++x)
           EXPECT_TRUE(isInk(img, x, 70)) << x;
         for (int x = 28; x < 34; ++x)
           EXPECT_FALSE(isInk(img, x, 70)) << x;
         EXPECT_TRUE(isInk(img, 34, 70));
       }},
      {"TextOut fills its cell under a solid brush, not under bsClear",
       [](TCanvas &c) {
         c.Font.setName(QStringLiteral("Arial"));
         c.Font.setHeight(30);
         c.Font.setColor(clBlack);
         c.Brush.setColor(clYellow);
         c.TextOut(10, 10, QStringLiteral("Hg"));
         c.Brush.setStyle(bsClear);
         c.TextOut(110, 10, QStringLiteral("Hg"));
       },
       [](const QImage &img) {
         // The canvas that drew the text is gone by now, so a second one measures it. Its font
         // name and height must match those in the drawing step, or the cell below has the wrong
         // size.
         TCanvas measure(&img);
         measure.Font.setName(QStringLiteral("Arial"));
         measure.Font.setHeight(30);
         const QSize cell = measure.TextExtent(QStringLiteral("Hg"));
         // Text ink has two colours: the font's and the cell's, no shades between.
         EXPECT_EQ(coloursIn(img, QRect(QPoint(10, 10), cell)), (QSet<TColor>{clYellow, clBlack}));
         EXPECT_EQ(coloursIn(img, QRect(QPoint(110, 10), cell)), (QSet<TColor>{clWhite, clBlack}));
         // The cell begins at 10, so 10 + width and 10 + height are the first column and row
         // outside it; the yellow must not reach them.
         EXPECT_EQ(at(img, 10 + cell.width(), 15), clWhite);
         EXPECT_EQ(at(img, 15, 10 + cell.height()), clWhite);
       }},
  };

  // Three pictures to a row with gaps of 10; adding 2 before dividing rounds the rows up, so 11
  // probes need 4 rows.
  QImage sheet(200 * 3 + 20, static_cast<int>((probes.size() + 2) / 3) * 110, QImage::Format_RGB32);
  sheet.fill(Qt::lightGray);
  QPainter sheetPainter(&sheet);
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(probes[i].name);
    QImage image = whiteImage();
    {
      // The inner block ends the canvas's life before check reads the picture.
      TCanvas canvas(&image);
      probes[i].draw(canvas);
    }
    probes[i].check(image);
    sheetPainter.drawImage(static_cast<int>(i % 3) * 210, static_cast<int>(i / 3) * 110, image);
  }
  sheetPainter.end();
  sheet.save(QString::fromStdString(test::testOutputDir() + "/canvas_probes.png"));
}

TEST(Canvas, HatchGapsAreTransparentAndFloodFillStopsAtItsColour) {
  QImage image = whiteImage();
  {
    TCanvas c(&image);
    c.Brush.setColor(clBlue);
    c.Brush.setStyle(bsCross);
    c.Pen.setStyle(psClear);
    // With a clear pen the hatched area covers 0 to 98 both ways; the rectangle read back below
    // stays inside it.
    c.Rectangle(0, 0, 100, 100);
    c.Brush.setStyle(bsSolid);
    c.Pen.setStyle(psSolid);
    c.Brush.setStyle(bsClear);
    c.Rectangle(120, 20, 180, 80);
    c.Brush.setStyle(bsSolid);
    c.Brush.setColor(clLime);
    // fsBorder spreads from the seed until it meets the given colour, here the black frame just
    // drawn around (150,50).
    c.FloodFill(150, 50, clBlack, fsBorder);
    c.Brush.setColor(clRed);
    // fsSurface works the other way round: it spreads over connected pixels that have the given
    // colour, here the white outside the frame.
    c.FloodFill(110, 10, clWhite, fsSurface);
  }
  const QSet<TColor> hatch = coloursIn(image, QRect(0, 0, 98, 98));
  EXPECT_TRUE(hatch.contains(clBlue));
  // White must survive between the hatch lines even after the red fill: cells closed off by blue
  // are out of its reach.
  EXPECT_TRUE(hatch.contains(clWhite));
  EXPECT_EQ(at(image, 150, 50), clLime);
  EXPECT_EQ(at(image, 120, 50), clBlack);
  EXPECT_EQ(at(image, 110, 10), clRed);
  EXPECT_EQ(at(image, 199, 99), clRed);
  // The surface fill does not leak through the black frame.
  EXPECT_EQ(at(image, 121, 21), clLime);
}

TEST(Canvas, PixelsAndPicturesAreDrawnUnsmoothed) {
  QImage image = whiteImage();
  QImage picture(2, 1, QImage::Format_RGB888);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 0, 255));
  {
    TCanvas c(&image);
    c.setPixel(5, 5, clGreen);
    EXPECT_EQ(c.Pixel(5, 5), clGreen);
    // A point outside the picture is answered with 0xFFFFFFFF, which is no RGB colour.
    EXPECT_EQ(c.Pixel(500, 5), 0xFFFFFFFFu);
    c.Draw(10, 10, picture);
    // Two source pixels spread over 20 columns give 10 columns apiece: red from 20 to 29, blue
    // from 30 to 39. Smoothing would mix the colours at 29 and 30, which the checks below rule
    // out.
    c.StretchDraw(Rect(20, 20, 40, 30), picture);
  }
  EXPECT_EQ(at(image, 10, 10), clRed);
  EXPECT_EQ(at(image, 11, 10), clBlue);
  EXPECT_EQ(at(image, 29, 25), clRed);
  EXPECT_EQ(at(image, 30, 25), clBlue);
  EXPECT_EQ(at(image, 39, 29), clBlue);
  EXPECT_EQ(at(image, 40, 29), clWhite);
  EXPECT_EQ(at(image, 30, 30), clWhite);
}

// ---- Fonts -----------------------------------------------------------------------------

TEST(Fonts, WindowsFacesMeasureAsTheirLiberationStandIns) {
  const struct {
    const char *windows;
    const char *liberation;
  } faces[] = {{"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}};
  for (const auto &face : faces) {
    TCanvas a, b;
    a.Font.setName(QString::fromLatin1(face.windows));
    b.Font.setName(QString::fromLatin1(face.liberation));
    a.Font.setHeight(-20);
    b.Font.setHeight(-20);
    EXPECT_EQ(a.TextWidth(QStringLiteral("Hello, World")),
              b.TextWidth(QStringLiteral("Hello, World")))
        << face.windows;
    LOGFONT lf;
    lf.lfFaceName = face.windows;
    lf.lfHeight = -20;
    // Equal widths alone would not show which face is in use, since the Liberation fonts share the
    // metrics of the Windows ones. QFontInfo names the family that was really chosen.
    EXPECT_EQ(QFontInfo(qFontFromLogFont(lf)).family(), QString::fromLatin1(face.liberation));
  }
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheEm) {
  TCanvas canvas;
  canvas.Font.setName(QStringLiteral("Arial"));
  for (int height : {12, 40, 100}) {
    canvas.Font.setHeight(height);
    // A positive height asks for ascent plus descent; one pixel of tolerance allows for rounding
    // to a whole font size.
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Hg")), height, 1) << height;
  }
  canvas.Font.setHeight(-40);
  // A negative height is the em itself, so its magnitude goes straight into the pixel size.
  EXPECT_EQ(qFontFromLogFont(canvas.Font.logFont()).pixelSize(), 40);
  // Liberation Sans: ascent + descent is about 1.15 em.
  EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Hg")), 46, 2);
}

// "Hg" drawn at the centre with the four quarter escapements: the ink lies in the quarter the
// rotated cell turns into, counter-clockwise about the reference point.
TEST(Fonts, EscapementTurnsTextCounterClockwiseAboutTheReferencePoint) {
  // Escapement counts tenths of a degree. The reference point is the cell's top left corner and y
  // grows downwards: unturned text lies to the right and below (1, 1), while at 900 it runs
  // upwards and lies to the right and above (1, -1).
  const struct {
    int escapement;
    int signX, signY; // where the ink lies relative to the reference point
  } cases[] = {{0, 1, 1}, {900, 1, -1}, {1800, -1, -1}, {2700, -1, 1}};
  QImage sheet(4 * 160, 160, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter sheetPainter(&sheet);
  int column = 0;
  for (const auto &c : cases) {
    QImage image = whiteImage(160, 160);
    {
      TCanvas canvas(&image);
      LOGFONT lf;
      lf.lfHeight = 40;
      lf.lfEscapement = lf.lfOrientation = c.escapement;
      lf.lfWeight = FW_BOLD;
      lf.lfFaceName = "Arial";
      const HFONT handle = CreateFontIndirect(lf);
      // Kept so that the canvas can go back to its former font and let go of the handle before
      // DeleteObject is called on it.
      TFont saved = canvas.Font;
      canvas.Font.setHandle(handle);
      canvas.Font.setColor(clBlack);
      canvas.Brush.setStyle(bsClear);
      canvas.TextOut(80, 80, QStringLiteral("Hg"));
      // Extents of a rotated font are those of the unrotated one.
      EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Hg")), 40, 1);
      canvas.Font = saved;
      EXPECT_TRUE(DeleteObject(handle));
      // A red cross marks the reference point on the sheet. Being red, it stays out of the black
      // pixels summed below.
      canvas.Pen.setColor(clRed);
      canvas.MoveTo(75, 80);
      canvas.LineTo(86, 80);
      canvas.MoveTo(80, 75);
      canvas.LineTo(80, 86);
    }
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 160; ++x)
        if (at(image, x, y) == clBlack) {
          sumX += x - 80;
          sumY += y - 80;
          ++count;
        }
    // Guards the divisions below against a count of zero when no text was drawn.
    ASSERT_GT(count, 50) << c.escapement;
    // The mean offset of the ink from (80,80), multiplied by the expected sign, is positive in the
    // right quarter; more than 5 pixels rules out text merely centred on the point.
    EXPECT_GT(c.signX * sumX / count, 5) << c.escapement;
    EXPECT_GT(c.signY * sumY / count, 5) << c.escapement;
    sheetPainter.drawImage(column++ * 160, 0, image);
  }
  sheetPainter.end();
  sheet.save(QString::fromStdString(test::testOutputDir() + "/rotated_text.png"));
}

TEST(Fonts, HandlesAreTakenOverAndGivenBack) {
  // The baseline for the last check: whatever handles this test creates must be gone again by
  // then.
  const int before = liveFontHandleCount();
  LOGFONT lf;
  lf.lfHeight = -30;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfEscapement = 450;
  lf.lfFaceName = "Times New Roman";
  const HFONT handle = CreateFontIndirect(lf);
  TFont font;
  font.setColor(clRed);
  TFont copy;
  // Taken before setHandle, so copy keeps the default record and can later bring font back to it.
  copy.Assign(font);
  font.setHandle(handle);
  EXPECT_EQ(font.Handle(), handle);
  EXPECT_EQ(font.Name(), QStringLiteral("Times New Roman"));
  EXPECT_EQ(font.Style(), fsBold | fsItalic);
  EXPECT_EQ(font.Escapement(), 450);
  // A LOGFONT carries no colour, so the one set beforehand must outlast the change of handle.
  EXPECT_EQ(font.Color(), clRed);
  // The font keeps the record after the handle is gone.
  EXPECT_TRUE(DeleteObject(handle));
  EXPECT_FALSE(DeleteObject(handle));
  EXPECT_EQ(font.logFont().lfEscapement, 450);
  // The old handle is dead, so the font has to make a new one from its record instead of handing
  // the old one out again.
  EXPECT_NE(font.Handle(), handle);
  font.Assign(copy);
  EXPECT_EQ(font.Escapement(), 0);
  EXPECT_EQ(font.Name(), copy.Name());
  EXPECT_EQ(font.logFont().lfWeight, FW_NORMAL);
  font.setName(QStringLiteral("Arial"));
  // Both fonts are still alive here, so the handle made by Handle() above must have been given up
  // by Assign or by the renaming, not by a destructor.
  EXPECT_EQ(liveFontHandleCount(), before);
}

} // namespace
} // namespace quivel::platform
