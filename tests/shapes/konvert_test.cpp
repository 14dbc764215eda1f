/*
 * Checks the arithmetic that turns millimetres into pixels and back, for an editing sheet and for
 * a label area, on screen and on the printer. The helpers sheet() and preview() build parameter
 * sets by value, so a test can change fields without touching another test. Printer millimetres
 * are derived from the printer metrics by DruckerPapierInMM, so a test that replaces Drucker may
 * have to derive Papier again. The last two flags of a call pick screen or printer, and a bare
 * length or a position with its offsets.
 */
#include "shapes/konvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quivel::shapes {
namespace {

constexpr bool H = true, V = false;          // axis
constexpr bool Screen = true, Out = false;   // forpaint
constexpr bool Length = true, Place = false; // absolut

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. NaN becomes 0, and values
// beyond the int32_t range stop at its limits instead of overflowing. TruncToInt cuts towards
// zero, so -2.9 gives -2.
TEST(Konvert, RoundingGuards) {
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(3.5), 4);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(TruncToInt(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int32_t>::max());
}

TEST(Konvert, PrinterMetricsInMM) {
  // The right margin is what remains of the physical width after the printable width and the left
  // offset: 2480 - 2400 - 40 = 40 pixels, about 3.39 mm at 300 dpi.
  DruckerMetrik m{300, 300, 2480, 3508, 2400, 3400, 40, 54, false};
  const DruckerPapierMM p = DruckerPapierInMM(m);
  EXPECT_NEAR(p.DruckerPapierBreite, 209.97, 0.01);
  EXPECT_NEAR(p.RandLinks, 40 * 25.4 / 300, 1e-9);
  EXPECT_NEAR(p.RandRechts, (2480 - 2400 - 40) * 25.4 / 300, 1e-9);
  EXPECT_NEAR(p.RandUnten, (3508 - 3400 - 54) * 25.4 / 300, 1e-9);
  // Metrics without a resolution must give a width of 0, not a division by zero.
  EXPECT_EQ(DruckerPapierInMM(DruckerMetrik{}).DruckerPapierBreite, 0);
}

// The outline's corner at 50/30 differs from the printer offsets 100/120, and the two axes differ
// too, so a mixed-up offset or axis shows in the result.
BlattKonvParams sheet() {
  BlattKonvParams p;
  p.UmrissLeft = 50;
  p.UmrissTop = 30;
  p.dpiX = p.dpiY = 96;
  p.Zoom = 100;
  p.Drucker = DruckerMetrik{600, 600, 4960, 7016, 4800, 6800, 100, 120, false};
  p.Papier = DruckerPapierInMM(p.Drucker);
  p.FormatPapierBreite = 140;
  p.FormatPapierHoehe = 90;
  return p;
}

TEST(Konvert, EditingSheet) {
  BlattKonvParams p = sheet();
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Screen, Place), 50 + 96);
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, V, Screen, Place), 30 + 96);
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Screen, Length), 96);
  EXPECT_DOUBLE_EQ(BlattKonvPix2mm(p, 146, H, Screen, Place), 25.4);
  EXPECT_DOUBLE_EQ(BlattKonvPix2mm(p, 96, H, Screen, Length), 25.4);
  // Zoom is a percentage: an inch at 96 dpi and zoom 200 takes 192 pixels. It stays at 200 for the
  // next check, where 240 pixels at 120 dpi are therefore one inch and not two.
  p.Zoom = 200;
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Screen, Length), 192);
  // A sheet without resolution measures pixels by the screen's.
  p.dpiX = 0;
  p.BildschirmDpiX = 120;
  EXPECT_DOUBLE_EQ(BlattKonvPix2mm(p, 240, H, Screen, Length), 25.4);
  // Zoom 0: nothing is divided by it.
  p.Zoom = 0;
  EXPECT_EQ(BlattKonvPix2mm(p, 240, H, Screen, Length), 0);
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Screen, Length), 0);
}

TEST(Konvert, EditingSheetTestPrint) {
  BlattKonvParams p = sheet();
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Out, Length), 600);
  EXPECT_DOUBLE_EQ(BlattKonvPix2mm(p, 600, V, Out, Length), 25.4);
  // Left aligned: the position minus the printer's offset.
  EXPECT_EQ(BlattKonvmm2Pix(p, 25.4, H, Out, Place), 600 - 100);
  // Centred and right aligned on the paper; offsets in whole millimetres added.
  const double paperW = 4960 * 25.4 / 600;
  p.HorizZentriert = true;
  p.DruckVersatzH = 2;
  // Free width is 209.97 - 140 = 69.97 mm; half of it plus the 2 mm offset is 36.99 mm, or 873.7
  // pixels, and less the printer's 100 that rounds to 774.
  EXPECT_EQ(BlattKonvmm2Pix(p, 0, H, Out, Place),
            RoundToInt(((paperW - 140) / 2 + 2) * 600 / 25.4 - 100));
  // Centring is cleared before right alignment is set, so the expected value rests on one
  // alignment alone. The whole free width now counts, not half of it.
  p.HorizZentriert = false;
  p.Rechtsbuendig = true;
  EXPECT_EQ(BlattKonvmm2Pix(p, 0, H, Out, Place),
            RoundToInt((paperW - 140 + 2) * 600 / 25.4 - 100));
  p.Unten = true;
  p.DruckVersatzV = -1;
  const double paperH = 7016 * 25.4 / 600;
  // Rechtsbuendig is still set here, yet the vertical result follows only Unten and DruckVersatzV.
  EXPECT_EQ(BlattKonvmm2Pix(p, 10, V, Out, Place),
            RoundToInt((10 - 1 + paperH - 90) * 600 / 25.4 - 120));
}

DEtikKonvParams preview() {
  DEtikKonvParams p;
  p.AufVorschau = true;
  p.VorschauDpiX = p.VorschauDpiY = 96;
  p.Zoom = 100;
  p.Drucker = DruckerMetrik{300, 300, 2480, 3508, 2400, 3400, 60, 60, false};
  p.Papier = DruckerPapierInMM(p.Drucker);
  return p;
}

TEST(Konvert, LabelAreaScreenAndEMail) {
  DEtikKonvParams p = preview();
  // Pixel positions never convert back; lengths do.
  EXPECT_EQ(DEtikKonvPix2mm(p, 96, H, Screen, Place), 0);
  EXPECT_DOUBLE_EQ(DEtikKonvPix2mm(p, 96, H, Screen, Length), 25.4);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 25.4, H, Screen, Place), 96);
  EXPECT_DOUBLE_EQ(DEtikKonvPix2mm(p, 300, H, Out, Length), 25.4);

  // An e-mail picture "für Drucker, Entwurf 150 dpi": no printer offsets, no print offsets.
  p.EMailArt = 2;
  p.EMailBildGroesse = 1;
  // An offset of 5 mm would add about 30 pixels at 150 dpi, and centring would shift the position
  // as well, so the plain 150 below proves that both are ignored.
  p.DruckVersatzH = 5;
  p.Ausrichtung = eAusrHZentriert;
  EXPECT_EQ(DEtikKonvmm2Pix(p, 25.4, H, Out, Place), 150);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 25.4, H, Out, Length), 150);
  EXPECT_DOUBLE_EQ(DEtikKonvPix2mm(p, 150, V, Out, Length), 25.4);
  // Size 0 gives 72 pixels per inch and size 7 gives 300, here for another e-mail kind than above.
  p.EMailArt = 3;
  p.EMailBildGroesse = 0;
  EXPECT_EQ(DEtikKonvmm2Pix(p, 25.4, H, Out, Place), 72);
  p.EMailBildGroesse = 7;
  EXPECT_EQ(DEtikKonvmm2Pix(p, 25.4, V, Out, Place), 300);

  // Off a preview: Massstab pixels per mm, whatever the flags.
  DEtikKonvParams own;
  own.Massstab = 4;
  EXPECT_EQ(DEtikKonvmm2Pix(own, 10, V, Out, Place), 40);
  EXPECT_DOUBLE_EQ(DEtikKonvPix2mm(own, 40, H, Screen, Length), 10);
}

// A zero resolution, zoom or Massstab gives 0 in both directions, and so does a NaN Massstab in
// the conversion to pixels.
TEST(Konvert, LabelAreaZeroScaleGivesZero) {
  DEtikKonvParams own;
  EXPECT_EQ(DEtikKonvPix2mm(own, 40, H, Screen, Length), 0);
  EXPECT_EQ(DEtikKonvmm2Pix(own, 10, H, Screen, Length), 0);
  DEtikKonvParams p = preview();
  p.Zoom = 0;
  EXPECT_EQ(DEtikKonvPix2mm(p, 40, H, Screen, Length), 0);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Screen, Place), 0);
  p = preview();
  p.Drucker = DruckerMetrik{};
  EXPECT_EQ(DEtikKonvPix2mm(p, 40, H, Out, Length), 0);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Out, Place), 0);
  p.Massstab = std::nan("");
  // Massstab counts only off a preview, so the flag must be cleared for the NaN to be used.
  p.AufVorschau = false;
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Out, Place), 0);
}

TEST(Konvert, LabelAreaCellOffsetAndNewAlignment) {
  // 3 columns, left margin 0.5 cm, pitch 7 cm, a printer of 254 dpi (10 pixels per mm)
  // without margins: 10 mm in column 3 print at 155 mm.
  DEtikKonvParams p = preview();
  p.Drucker = DruckerMetrik{254, 254, 2100, 2970, 2100, 2970, 0, 0, false};
  p.Papier = DruckerPapierInMM(p.Drucker);
  p.NeueAusrichtung = true;
  p.LinkerRand = 0.5;
  p.HorizAbstand = 7;
  p.ObererRand = 1;
  p.VertAbstand = 3;
  p.Spalte = 3;
  p.Zeile = 2;
  // Margins and pitches are in centimetres, positions in millimetres: 5 + 2 * 70 + 10 = 155 mm
  // across, and 10 + 1 * 30 + 10 = 50 mm down. Columns and rows count from 1.
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Out, Place), 1550);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, V, Out, Place), 500);
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Out, Length), 100);
  // The cell offset applies on the preview's screen too.
  EXPECT_EQ(DEtikKonvmm2Pix(p, 10, H, Screen, Place), RoundToInt(155 * 96 / 25.4));

  // A card of 140 mm centred on 210 mm paper, printer margin 4 mm, offset 2 mm: position 0
  // lands (210 - 140) / 2 - 4 + 2 mm from the printable area's left edge.
  DEtikKonvParams card = preview();
  card.Drucker = DruckerMetrik{300, 300, 2480, 3508, 2386, 3400, 47, 60, false};
  card.Papier = DruckerPapierInMM(card.Drucker);
  // Set after DruckerPapierInMM, which would otherwise give 209.97 mm and a margin of 3.98 mm.
  card.Papier.DruckerPapierBreite = 210;
  card.Papier.RandLinks = 4;
  card.FormatPapierBreite = 140;
  card.NeueAusrichtung = true;
  card.Ausrichtung = eAusrHZentriert;
  card.DruckVersatzH = 2;
  EXPECT_EQ(DEtikKonvmm2Pix(card, 0, H, Out, Place), RoundToInt((35 - 4 + 2) * 300 / 25.4));
  card.Ausrichtung = eAusrRechts;
  EXPECT_EQ(DEtikKonvmm2Pix(card, 0, H, Out, Place), RoundToInt((70 - 4 + 2) * 300 / 25.4));
  card.Ausrichtung = eAusrVZentriert;
  card.Papier.DruckerPapierHoehe = 297;
  card.Papier.RandOben = 5;
  card.FormatPapierHoehe = 90;
  EXPECT_EQ(DEtikKonvmm2Pix(card, 0, V, Out, Place), RoundToInt((103.5 - 5) * 300 / 25.4));
  // Vertical centring leaves the horizontal axis left aligned, so only margin and offset remain:
  // -2 mm, or -24 pixels.
  EXPECT_EQ(DEtikKonvmm2Pix(card, 0, H, Out, Place), RoundToInt((-4 + 2) * 300 / 25.4));
}

TEST(Konvert, LabelAreaVersion3Alignment) {
  // 300 dpi, printable 2400 x 2400 pixels (203.2 mm), offsets 60 pixels; the first area is
  // 378 preview pixels at 96 dpi = 100 mm both ways.
  DEtikKonvParams p = preview();
  p.Drucker = DruckerMetrik{300, 300, 2480, 2480, 2400, 2400, 60, 60, false};
  p.ErsteBreitePixel = p.ErsteHoehePixel = 378;
  struct Case {
    const char *name;
    bool quer, horiz;
    uint8_t ausrichtung;
    int32_t expected;
  };
  // centred: A = trunc(((2400 + 120) / 300 * 25.4 - 100) / 2) = 56, Q = 30;
  // right/bottom: A = trunc(203.2 - 100) = 103, Q = -60; otherwise A = 0, Q = 60.
  const int32_t centred = RoundToInt(56 * 300 / 25.4) - 30;
  // The millimetres are rounded to pixels before Q is subtracted: 1217 + 60 = 1277.
  const int32_t atEnd = RoundToInt(103 * 300 / 25.4) + 60;
  const Case cases[] = {
      {"portrait left", false, H, 0, -60},
      {"portrait h-centred", false, H, eAusrHZentriert, centred},
      {"portrait right", false, H, eAusrRechts, atEnd},
      {"portrait v-centred on X", false, H, eAusrVZentriert, -60},
      {"portrait v-centred", false, V, eAusrVZentriert, centred},
      {"portrait bottom", false, V, eAusrUnten, atEnd},
      {"landscape h-centred on Y", true, V, eAusrHZentriert, centred},
      {"landscape right on Y", true, V, eAusrRechts, atEnd},
      {"landscape h-centred on X", true, H, eAusrHZentriert, -60},
      {"landscape bottom on X", true, H, eAusrUnten, atEnd},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Landscape swaps the axes on which the alignments act: horizontal centring then moves Y and
    // leaves X at -60. Equal printable sides let both orientations share the expected values.
    p.Drucker.Querformat = c.quer;
    p.Ausrichtung = c.ausrichtung;
    EXPECT_EQ(DEtikKonvmm2Pix(p, 0, c.horiz, Out, Place), c.expected);
  }
  // The print offset moves the position in whole millimetres.
  p.Drucker.Querformat = false;
  p.Ausrichtung = 0;
  p.DruckVersatzH = 3;
  // 3 mm are 35 pixels, less the offset of 60: -25.
  EXPECT_EQ(DEtikKonvmm2Pix(p, 0, H, Out, Place), RoundToInt(3 * 300 / 25.4) - 60);
}

} // namespace
} // namespace quivel::shapes
