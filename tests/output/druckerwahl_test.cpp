/*
 * Checks how a label's printer settings become a device mode, how that mode maps to Qt's paper,
 * source and resolution, and where a card lands on the sheet. The first tests compare values only;
 * the later ones print test pages into a recorded image or a PDF and look for coloured pixels at
 * positions computed with CalcKartenPos. Printers come from a fake backend whose metrics make the
 * expected pixels easy to work out by hand. The selected printer, the device modes and the
 * calibration offsets are shared state, so tests set them before they measure.
 */
#include "output/druckerwahl.h"
#include "platform/gui/colors.h"
#include "platform/gui/printer.h"
#include "shapes/printoffset.h"
#include "support/output_env.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quivel::output {
namespace {

using platform::PrinterMetrics;

// 254 dpi: one millimetre is ten pixels. A4 paper with 5 mm left and 6 mm top unprintable,
// printable 200 x 280 mm.
PrinterMetrics testMetrics() {
  PrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = 254;
  m.PhysicalWidth = 2100;
  m.PhysicalHeight = 2970;
  m.PrintableWidth = 2000;
  m.PrintableHeight = 2800;
  // The other two margins follow from these numbers: right 2100 - 2000 - 50 = 50 pixels, bottom
  // 2970 - 2800 - 60 = 110 pixels, that is 5 and 11 mm.
  m.PhysicalOffsetX = 50;
  m.PhysicalOffsetY = 60;
  return m;
}

class DruckerwahlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The second printer differs in resolution only, so a PrintQuality of 254 or 300 tells whose
    // defaults were read.
    PrinterMetrics selphy = testMetrics();
    selphy.LogPixelsX = selphy.LogPixelsY = 300;
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{{"HP LaserJet 4", testMetrics()},
                                                           {"Canon Selphy CP1300", selphy}},
        QStringLiteral("HP LaserJet 4")));
  }
  // Being a member, it is built before SetUp runs and lasts until the test is over.
  quivel::test::OutputEnv env_;
};

TEST_F(DruckerwahlTest, SelectLabelDruckerChoosesAndSetsTheDeviceMode) {
  // The driver's defaults of the fake printers: their resolution, A4, automatic feed.
  const TDevMode standard = AktuellerDevMode();
  EXPECT_EQ(standard.PrintQuality, 254);
  EXPECT_EQ(standard.PaperSize, DMPAPER_A4);
  EXPECT_EQ(standard.DefaultSource, DMBIN_AUTO);

  struct Case {
    const char *what;
    int16_t quality, y, paper, source;
    std::string name;
    bool custom;
    double w, h;
    QString printer;
    TDevMode expected;
  };
  // The last member of TDevMode is a mask of the fields that were set. Custom paper adds width and
  // length to it and keeps DM_PAPERSIZE, although the paper number itself becomes 0.
  const uint32_t base = DM_PRINTQUALITY | DM_YRESOLUTION | DM_PAPERSIZE | DM_DEFAULTSOURCE;
  // With Y 0 a positive quality is used for both axes, while a negative code such as -4 is no
  // resolution, so Y stays at the driver's 254. Custom sizes arrive in millimetres and are kept in
  // tenths: 100 x 150 becomes 1000 x 1500.
  const Case cases[] = {
      {"prefix chooses, 300 with Y 0 gives Y 300",
       300,
       0,
       11,
       4,
       "Canon Selphy CP1",
       false,
       0,
       0,
       "Canon Selphy CP1300",
       {300, 300, 11, 4, 0, 0, base}},
      {"unmatched prefix keeps the printer and applies",
       600,
       0,
       1,
       2,
       "Epson",
       false,
       0,
       0,
       "HP LaserJet 4",
       {600, 600, 1, 2, 0, 0, base}},
      {"draft code keeps the driver's Y",
       -4,
       0,
       9,
       7,
       "",
       false,
       0,
       0,
       "HP LaserJet 4",
       {-4, 254, 9, 7, 0, 0, base}},
      {"a given Y wins",
       300,
       150,
       9,
       7,
       "",
       false,
       0,
       0,
       "HP LaserJet 4",
       {300, 150, 9, 7, 0, 0, base}},
      {"custom paper in tenths",
       300,
       300,
       9,
       7,
       "",
       true,
       100,
       150,
       "HP LaserJet 4",
       {300, 300, 0, 7, 1000, 1500, base | DM_PAPERWIDTH | DM_PAPERLENGTH}},
      {"custom without width keeps the number",
       300,
       300,
       9,
       7,
       "",
       true,
       0,
       0,
       "HP LaserJet 4",
       {300, 300, 9, 7, 0, 0, base}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the modes and the selection left by the previous case; otherwise the unmatched prefix
    // and the driver's Y would be tested against old values.
    ResetDevModes();
    platform::Printer().setPrinterByName(QStringLiteral("HP LaserJet 4"));
    SelectLabelDrucker(c.quality, c.y, c.paper, c.source, c.name, c.custom, c.w, c.h);
    EXPECT_EQ(platform::Printer().PrinterName(), c.printer);
    const TDevMode d = AktuellerDevMode();
    EXPECT_EQ(d, c.expected) << d.PrintQuality << " " << d.YResolution << " " << d.PaperSize << " "
                             << d.DefaultSource << " " << d.PaperWidth << " " << d.PaperLength;
    int16_t q = 0, y = 0, paper = 0, source = 0;
    std::string name;
    GetPrinterDevMode(q, y, paper, source, name);
    EXPECT_EQ(name, c.printer.toStdString());
    EXPECT_EQ(q, c.expected.PrintQuality);
    EXPECT_EQ(y, c.expected.YResolution);
    EXPECT_EQ(paper, c.expected.PaperSize);
    EXPECT_EQ(source, c.expected.DefaultSource);
  }

  // Quality 0 only selects: the device mode set before stays.
  SelectLabelDrucker(600, 0, 1, 2, "", false, 0, 0);
  SelectLabelDrucker(0, 0, 11, 4, "Canon", false, 0, 0);
  EXPECT_EQ(platform::Printer().PrinterName(), QStringLiteral("Canon Selphy CP1300"));
  EXPECT_EQ(AktuellerDevMode().PrintQuality, 300); // the Canon's driver defaults
  // Modes are held per printer: back on the LaserJet, paper 1 from the call with quality 600 is
  // still there.
  platform::Printer().setPrinterByName(QStringLiteral("HP LaserJet 4"));
  EXPECT_EQ(AktuellerDevMode().PaperSize, 1);
}

TEST_F(DruckerwahlTest, TheTableMapsDeviceValuesToQtAndBack) {
  struct Paper {
    int16_t nummer;
    std::optional<QPageSize::PageSizeId> id;
  };
  const Paper papers[] = {{9, QPageSize::A4},  {1, QPageSize::Letter}, {11, QPageSize::A5},
                          {8, QPageSize::A3},  {5, QPageSize::Legal},  {27, QPageSize::EnvelopeDL},
                          {70, QPageSize::A6}, {999, std::nullopt},    {-3, std::nullopt}};
  for (const Paper &p : papers) {
    SCOPED_TRACE(p.nummer);
    TDevMode d;
    d.PaperSize = p.nummer;
    const auto size = PapierGroesse(d);
    // Fatal, so that inside the if below both optionals are known to hold a value.
    ASSERT_EQ(size.has_value(), p.id.has_value());
    if (size) {
      EXPECT_EQ(size->id(), *p.id);
      EXPECT_EQ(PapierNummer(*size), p.nummer);
    }
  }
  TDevMode custom;
  custom.PaperWidth = 1000;
  custom.PaperLength = 1500;
  ASSERT_TRUE(PapierGroesse(custom).has_value());
  EXPECT_EQ(PapierGroesse(custom)->size(QPageSize::Millimeter), QSizeF(100, 150));
  // A width of 0 is enough to leave the size undefined, even though the length is still 1500.
  custom.PaperWidth = 0;
  EXPECT_FALSE(PapierGroesse(custom).has_value());

  EXPECT_EQ(PapierQuelle(7), QPrinter::Auto);
  EXPECT_EQ(PapierQuelle(4), QPrinter::Manual);
  EXPECT_EQ(PapierQuelle(2), QPrinter::Lower);
  EXPECT_FALSE(PapierQuelle(99).has_value());
  // A positive quality is the resolution itself; a negative code falls back to Y, and with Y 0 as
  // well there is no answer.
  EXPECT_EQ(DruckAufloesung(300, 0), 300);
  EXPECT_EQ(DruckAufloesung(-4, 600), 600);
  EXPECT_FALSE(DruckAufloesung(-4, 0).has_value());

  // A job takes the mapped values; unknown ones leave the job's own.
  platform::PrintJobOptions o;
  DevModeAufAuftrag(TDevMode{600, 600, 11, 7, 0, 0, 0}, o);
  EXPECT_EQ(o.pageSize->id(), QPageSize::A5);
  EXPECT_EQ(o.resolution, 600);
  // Nothing here can be mapped: -2 with Y 0 gives no resolution and 999 no paper. The A5 and 600
  // from the call before must therefore survive.
  DevModeAufAuftrag(TDevMode{-2, 0, 999, 7, 0, 0, 0}, o);
  EXPECT_EQ(o.pageSize->id(), QPageSize::A5);
  EXPECT_EQ(o.resolution, 600);

  // A QPrinter set up with custom paper maps back to paper 0 in tenths of a millimetre.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  DevModeAufQPrinter(TDevMode{300, 300, 0, 7, 1000, 1500, 0}, printer);
  const TDevMode back = DevModeVonQPrinter(printer);
  EXPECT_EQ(back.PaperSize, 0);
  EXPECT_EQ(back.PaperWidth, 1000);
  EXPECT_EQ(back.PaperLength, 1500);
  EXPECT_EQ(back.PrintQuality, 300);
  // The same QPrinter again, to show that a numbered paper replaces the custom size set before.
  DevModeAufQPrinter(TDevMode{300, 300, 11, 7, 0, 0, 0}, printer);
  EXPECT_EQ(DevModeVonQPrinter(printer).PaperSize, 11);
}

TEST_F(DruckerwahlTest, CalcKartenPosOverTheNineAlignments) {
  // A card of 140 x 90 mm on the A4 printer above; position 10 mm on each axis.
  struct Case {
    int h, v;
    int x, y;               // without calibration offsets
    int xVersatz, yVersatz; // with DruckVersatzH 2, DruckVersatzV -3
  };
  // The position is the card's place on the physical sheet plus the 100 pixels asked for, less the
  // unprintable offset. Centred across: (2100 - 1400) / 2 + 100 - 50 = 400. At the bottom: 2970 -
  // 900 + 100 - 60 = 2110. The calibration then adds 2 mm = 20 pixels to x and -30 to y.
  const Case cases[] = {
      {0, 0, 50, 40, 70, 10},     {1, 0, 400, 40, 420, 10},     {2, 0, 750, 40, 770, 10},
      {0, 1, 50, 1075, 70, 1045}, {1, 1, 400, 1075, 420, 1045}, {2, 1, 750, 1075, 770, 1045},
      {0, 2, 50, 2110, 70, 2080}, {1, 2, 400, 2110, 420, 2080}, {2, 2, 750, 2110, 770, 2080},
  };
  const PrinterMetrics m = testMetrics();
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << "/" << c.v);
    // The second half of each pass leaves 2 and -3 in these globals, so they are cleared before
    // the plain positions are checked.
    shapes::DruckVersatzH = shapes::DruckVersatzV = 0;
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, true, false, 140, 90, m), c.x);
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, false, false, 140, 90, m), c.y);
    shapes::DruckVersatzH = 2;
    shapes::DruckVersatzV = -3;
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, true, false, 140, 90, m), c.xVersatz);
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, false, false, 140, 90, m), c.yVersatz);
    // Without offsets only the millimetres are converted.
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, true, true, 140, 90, m), 100);
    EXPECT_EQ(CalcKartenPos(c.h, c.v, 10, false, true, 140, 90, m), 100);
  }
}

// Adds up the distances of the three channels, which leaves room for smoothed edges. Being off by
// 20 in each gives 60 and no longer counts as near.
bool nahe(QRgb p, platform::TColor c) {
  const QColor q = platform::toQColor(c);
  return std::abs(qRed(p) - q.red()) + std::abs(qGreen(p) - q.green()) +
             std::abs(qBlue(p) - q.blue()) <
         60;
}

// Whether the box holds a pixel of the colour.
bool hatFarbe(const QImage &img, QRect box, platform::TColor c) {
  // Clipping keeps pixel() inside the image. A box wholly outside becomes empty, the loops do not
  // run and the answer is false.
  box = box.intersected(img.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (nahe(img.pixel(x, y), c))
        return true;
  return false;
}

// In a grey pixel all three channels are equal, so a gap above 40 between neighbouring channels
// means colour. Red 80, green 40, blue 0 just still passes as grey.
bool irgendwoFarbig(const QImage &img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - qGreen(p)) > 40 || std::abs(qGreen(p) - qBlue(p)) > 40)
        return true;
    }
  return false;
}

TEST_F(DruckerwahlTest, TheFirstTestPrintHasNineLines) {
  platform::RecordingTarget target(testMetrics());
  ASSERT_TRUE(Testdruck1(target));
  ASSERT_EQ(target.Pages().size(), 1u);
  const QImage &page = target.Pages()[0];
  EXPECT_EQ(target.Options().title, QStringLiteral("1.Testdruck"));
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    // The lines divide the printable height of 2800 into tenths, from y = 280 to y = 2520. Dark
    // pixels near both edges show that a line spans the width, and the light one 20 pixels lower
    // that it is thin.
    const int y = i * 2800 / 10;
    EXPECT_LT(qGray(page.pixel(5, y)), 64);
    EXPECT_LT(qGray(page.pixel(1995, y)), 64);
    EXPECT_GT(qGray(page.pixel(1000, y + 20)), 200);
  }
  page.save(QString::fromStdString(test::testOutputDir() + "/testdruck1.png"));
}

TEST_F(DruckerwahlTest, TheSecondTestPrintShowsEachNumberAtItsCorners) {
  const PrinterMetrics m = testMetrics();
  for (bool schwarzweiss : {false, true}) {
    SCOPED_TRACE(schwarzweiss);
    platform::RecordingTarget target(m);
    ASSERT_TRUE(Testdruck2(target, 140, 90, schwarzweiss));
    ASSERT_EQ(target.Pages().size(), 1u);
    const QImage &page = target.Pages()[0];
    // Margins: left 5, right 5, top 6, bottom 11 mm.
    for (int k = 1; k <= 9; ++k) {
      SCOPED_TRACE(k);
      // Each number k stands for one alignment of the card, so its corners are computed with that
      // alignment.
      const int h = TestdruckHAlign(k), v = TestdruckVAlign(k);
      const int l = CalcKartenPos(h, v, 5, true, false, 140, 90, m);
      // The far corners are card size less margin: 140 - 5 = 135 and 90 - 11 = 79 mm. For a
      // right-aligned card this is 1400 / 2 * 1 + 1350 - 50 = 2000, the edge of the printable
      // area.
      const int r = CalcKartenPos(h, v, 135, true, false, 140, 90, m);
      const int t = CalcKartenPos(h, v, 6, false, false, 140, 90, m);
      const int b = CalcKartenPos(h, v, 79, false, false, 140, 90, m);
      const platform::TColor farbe = schwarzweiss ? platform::clBlack : TestdruckFarbe(k);
      // A box of a digit's size at each corner.
      const int w = 30, hh = 45;
      // The boxes reach inwards from their corners, hence r - w and b - hh. In black and white
      // they show only that something is printed there, not which number.
      EXPECT_TRUE(hatFarbe(page, QRect(l, t, w, hh), farbe));
      EXPECT_TRUE(hatFarbe(page, QRect(r - w, t, w, hh), farbe));
      EXPECT_TRUE(hatFarbe(page, QRect(r - w, b - hh, w, hh), farbe));
      EXPECT_TRUE(hatFarbe(page, QRect(l, b - hh, w, hh), farbe));
    }
    // The metric lines start at (400, 600).
    EXPECT_TRUE(hatFarbe(page, QRect(400, 600, 200, 40), platform::clBlack));
    // Colour must appear in exactly one of the two modes, which the corner boxes cannot prove for
    // black.
    EXPECT_EQ(irgendwoFarbig(page), !schwarzweiss);
    if (!schwarzweiss)
      page.save(QString::fromStdString(test::testOutputDir() + "/testdruck2.png"));
  }
}

// The same print on the PDF printer, read back: every number in its colour.
TEST_F(DruckerwahlTest, TheSecondTestPrintOnThePdfPrinter) {
  const QString path = QString::fromStdString(test::testOutputDir() + "/testdruck2.pdf");
  auto target = platform::QPrinterTarget::forPdfFile(path);
  const PrinterMetrics m = target->Metrics();
  ASSERT_TRUE(Testdruck2(*target, 140, 90, false));
  ASSERT_TRUE(target->Finish()); // the PDF printer closes its file at the end of the run
  // Rendered at the target's own resolution, so that positions from CalcKartenPos are pixels of
  // this image.
  const QImage page = test::renderPdfPage(path, 0, m.LogPixelsX);
  ASSERT_FALSE(page.isNull());
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    const int h = TestdruckHAlign(k), v = TestdruckVAlign(k);
    // Position 0 is the card's own corner, which suits a page without margins; only the top left
    // corner is looked at here.
    const int l = CalcKartenPos(h, v, 0, true, false, 140, 90, m);
    const int t = CalcKartenPos(h, v, 0, false, false, 140, 90, m);
    EXPECT_TRUE(hatFarbe(page, QRect(l, t, 40, 50), TestdruckFarbe(k)));
  }
  // Every margin reads as a number, zero ones too (the PDF page has none).
  const QString text = test::pdfPageText(path, 0);
  // Four numbers separated by #, each with an optional minus sign. Every group needs at least one
  // character, so a margin left blank would not match.
  const QRegularExpression raender(
      QString::fromUtf8("R\u00E4nder:(-?[0-9.]+)#(-?[0-9.]+)#(-?[0-9.]+)#(-?[0-9.]+)"));
  const QRegularExpressionMatch treffer = raender.match(text);
  EXPECT_TRUE(treffer.hasMatch()) << text.toStdString();
  // The expected 0 holds only when the page has no left offset, so the metrics decide whether it
  // is checked.
  if (m.PhysicalOffsetX == 0) {
    EXPECT_EQ(treffer.captured(1), QStringLiteral("0"));
  }
}

} // namespace
} // namespace quivel::output
