/*
 * Covers three small parts of the GUI layer: the program's own cursors with their mapping to Qt,
 * the colour gradient, and the replaceable screen metrics. The cursor test registers the cursors
 * first, then compares names, numbers, hot spots and pixels and paints a sheet for viewing. The
 * gradient is rendered into a picture and sampled, and the metrics are read before, during and
 * after a hook is set.
 */
#include "platform/gui/cursors.h"
#include "platform/gui/gradient.h"
#include "platform/gui/screen.h"
#include "support/temp_dir.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace quivel::platform {
namespace {

TEST(Cursors, ProgramCursorsAreRegisteredByNumberInTheirOrder) {
  const char *names[] = {"NEURECT",  "NEUKREIS",  "NEUELLIPSE", "NEUROUND",     "NEUROMBUS",
                         "NEUSPULE", "ZOOMMINUS", "ZOOMPLUS",   "NEUTEXT",      "NEULINIE",
                         "KREUZ",    "KREUZ2",    "NEUBILD",    "NEUPOLYLINIE", "NEUTEXTRUND"};
  RegisterProgramCursors();
  // All fifteen side by side, enlarged, on a grey and a white band for a person to look at.
  QImage sheet(15 * 72, 2 * 72, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.fillRect(0, 0, sheet.width(), 72, QColor(160, 160, 160));
  // Numbers start at 1 and the names at index 0, hence number - 1. The table and the sheet are
  // laid out for 15 cursors, so both must grow along with ProgramCursorCount.
  for (int number = 1; number <= ProgramCursorCount; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(programCursorName(number), QString::fromLatin1(names[number - 1]));
    EXPECT_EQ(programCursorNumber(QString::fromLatin1(names[number - 1])), number);
    const QCursor cursor = toQCursor(TCursor(number));
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    const QPixmap pixmap = cursor.pixmap();
    // An ASSERT because the loops below read a fixed 32 by 32 pixels.
    ASSERT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), programCursorHotSpot(number));
    // Each cursor has black ink with a white edge around it, and every one is its own.
    const QImage image = pixmap.toImage();
    int black = 0, white = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const QRgb p = image.pixel(x, y);
        // Transparent pixels also carry a colour value, so just fully opaque ones are counted.
        if (qAlpha(p) == 255 && qGray(p) == 0)
          ++black;
        if (qAlpha(p) == 255 && qGray(p) == 255)
          ++white;
      }
    EXPECT_GT(black, 10);
    EXPECT_GT(white, black);
    // Comparing with the lower numbers is enough: over the whole loop each pair meets once.
    for (int other = 1; other < number; ++other)
      EXPECT_NE(programCursorPixmap(other).toImage(), image) << other;
    // Drawn at double size, 64 in a cell of 72 with a margin of 4, first on the grey band, where
    // the white edge shows, then on the white one.
    for (int band = 0; band < 2; ++band)
      painter.drawPixmap(QRect((number - 1) * 72 + 4, band * 72 + 4, 64, 64), pixmap);
  }
  painter.end();
  sheet.save(QString::fromStdString(test::testOutputDir() + "/program_cursors.png"));
  // 0 and 16 lie just outside the valid numbers and yield an empty name.
  EXPECT_EQ(programCursorName(0), QString());
  EXPECT_EQ(programCursorName(16), QString());
}

TEST(Cursors, SizeCursorsMapToQtShapes) {
  EXPECT_EQ(toQCursor(crSizeNS).shape(), Qt::SizeVerCursor);
  EXPECT_EQ(toQCursor(crSizeWE).shape(), Qt::SizeHorCursor);
  EXPECT_EQ(toQCursor(crSizeNWSE).shape(), Qt::SizeFDiagCursor);
  EXPECT_EQ(toQCursor(crSizeNESW).shape(), Qt::SizeBDiagCursor);
  EXPECT_EQ(toQCursor(crNoDrop).shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(toQCursor(crDefault).shape(), Qt::ArrowCursor);
  // A number with no cursor behind it falls back to the arrow.
  EXPECT_EQ(toQCursor(TCursor(99)).shape(), Qt::ArrowCursor);
}

TEST(Gradient, RunsFromTheStartColourToTheEndColourOverTheWidth) {
  TSRGradient gradient;
  gradient.resize(10, 8);
  // Changes the width from 10 to 100 and leaves the height at 8, so row 4, sampled below, lies
  // inside the picture.
  gradient.setWidth(100);
  gradient.setStartColor(clRed);
  gradient.setEndColor(clBlue);
  QImage image(gradient.size(), QImage::Format_RGB32);
  gradient.render(&image);
  EXPECT_EQ(fromQColor(image.pixel(0, 4)), clRed);
  EXPECT_EQ(fromQColor(image.pixel(99, 4)), clBlue);
  const QColor middle(image.pixel(50, 4));
  // 100 columns make 99 steps, as both end columns carry the pure colours. At x = 50 red is 255 *
  // 49 / 99, about 126, and blue 255 * 50 / 99, about 129.
  EXPECT_NEAR(middle.red(), 126, 2);
  EXPECT_NEAR(middle.blue(), 129, 2);
  EXPECT_EQ(middle.green(), 0);
}

TEST(Screen, TheHookReplacesTheScreenValues) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  EXPECT_GT(screenWidth, 0);
  EXPECT_GT(screenMetrics().PixelsPerInch, 0);
  setScreenMetricsHook([screenWidth] {
    ScreenMetrics m;
    // Derived from the real width, so the hooked value cannot happen to equal it.
    m.Width = screenWidth + 123;
    m.CaptionHeight = 19;
    m.FrameHeight = 3;
    return m;
  });
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screenWidth + 123);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 3);
  // Removes the hook again; it would otherwise stay in force for later tests in the same process.
  setScreenMetricsHook(nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screenWidth);
}

} // namespace
} // namespace quivel::platform
