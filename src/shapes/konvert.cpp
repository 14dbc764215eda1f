/*
 * Converts between millimetres and pixels for the editing sheet and the label area, working only
 * on the parameter structs it is given. The arithmetic runs in double at 25.4 mm per inch and is
 * narrowed to int32_t at the end by the rounding and clamping helpers. On the screen the
 * resolution is scaled by the zoom in percent. Printed positions also take the alignment, the
 * printer's margin and the print offset, and on a label area the origin of the cell; lengths take
 * none of these.
 */
#include "shapes/konvert.h"

#include "platform/runtime.h"

#include <cmath>
#include <limits>

namespace quivel::shapes {

int32_t ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

namespace {

// a / b, 0 when b is 0 or the result is not a number.
double safeDiv(double a, double b) {
  if (b == 0)
    return 0;
  const double r = a / b;
  return std::isnan(r) ? 0 : r;
}

} // namespace

int32_t RoundToInt(double x) {
  return ClampToInt(platform::Round(x));
}

int32_t TruncToInt(double x) {
  return ClampToInt(platform::Trunc(x));
}

DruckerPapierMM DruckerPapierInMM(const DruckerMetrik &m) {
  DruckerPapierMM p;
  if (m.LogPixelsX == 0 || m.LogPixelsY == 0)
    return p;
  // Millimetres per device pixel: at 600 dpi this is 0.04233, so a physical width of 4960 pixels
  // becomes 209.97 mm.
  const double fx = 25.4 / m.LogPixelsX;
  const double fy = 25.4 / m.LogPixelsY;
  p.DruckerPapierBreite = m.PhysicalWidth * fx;
  p.DruckerPapierHoehe = m.PhysicalHeight * fy;
  p.DruckbereichBreite = m.PrintableWidth * fx;
  p.DruckbereichHoehe = m.PrintableHeight * fy;
  p.RandLinks = m.PhysicalOffsetX * fx;
  p.RandOben = m.PhysicalOffsetY * fy;
  p.RandRechts = p.DruckerPapierBreite - p.DruckbereichBreite - p.RandLinks;
  p.RandUnten = p.DruckerPapierHoehe - p.DruckbereichHoehe - p.RandOben;
  return p;
}

// ---- The editing sheet ----------------------------------------------------------------------

double BlattKonvPix2mm(const BlattKonvParams &p, int32_t i, bool horiz, bool forpaint,
                       bool absolut) {
  // Off the screen only the printer's resolution counts. The absolut flag is not looked at here,
  // so a position is measured from pixel 0 without alignment or margin.
  if (!forpaint)
    return safeDiv(i * 25.4, horiz ? p.Drucker.LogPixelsX : p.Drucker.LogPixelsY);
  double o = 0;
  // The outline's corner is the origin of the millimetres. With the outline at 50, pixel 146 at 96
  // dpi and zoom 100 gives (146 - 50) * 25.4 / 96 = 25.4 mm.
  if (!absolut)
    o = -(horiz ? p.UmrissLeft : p.UmrissTop);
  int32_t dpi = horiz ? p.dpiX : p.dpiY;
  if (dpi == 0)
    dpi = horiz ? p.BildschirmDpiX : p.BildschirmDpiY;
  const double d = dpi * p.Zoom / 100;
  return safeDiv((i + o) * 25.4, d);
}

int32_t BlattKonvmm2Pix(const BlattKonvParams &p, double e, bool horiz, bool forpaint,
                        bool absolut) {
  if (forpaint) {
    const double d = (horiz ? p.dpiX : p.dpiY) * p.Zoom / 100;
    // The distance from the outline is rounded by itself, before the outline's position is added.
    // With halves going to even, rounding the sum would depend on that position: 2.5 gives 2, plus
    // 1 is 3, but 2.5 + 1 = 3.5 would give 4.
    const int32_t px = RoundToInt(e * d / 25.4);
    if (absolut)
      return px;
    // Added in 64 bits, because px may already be clamped to the int limit.
    return ClampToInt(static_cast<int64_t>(px) + (horiz ? p.UmrissLeft : p.UmrissTop));
  }
  // The editor's test print.
  const int32_t dpi = horiz ? p.Drucker.LogPixelsX : p.Drucker.LogPixelsY;
  if (absolut)
    return RoundToInt(e * dpi / 25.4);
  double a = 0;
  // Centring wins when both flags are set. On 210 mm paper a format 148 mm wide moves by 31 mm
  // when centred and by 62 mm when right-aligned; without a flag it stays at the left edge.
  if (horiz) {
    if (p.HorizZentriert)
      a = (p.Papier.DruckerPapierBreite - p.FormatPapierBreite) / 2;
    else if (p.Rechtsbuendig)
      a = p.Papier.DruckerPapierBreite - p.FormatPapierBreite;
  } else {
    if (p.VertZentriert)
      a = (p.Papier.DruckerPapierHoehe - p.FormatPapierHoehe) / 2;
    else if (p.Unten)
      a = p.Papier.DruckerPapierHoehe - p.FormatPapierHoehe;
  }
  e += horiz ? p.DruckVersatzH : p.DruckVersatzV;
  const double offset = horiz ? p.Papier.RandLinks : p.Papier.RandOben;
  // Printer pixel 0 is the corner of the printable area, not of the paper, so the margin comes
  // off. With e = 10, a = 31, a margin of 4 and 600 dpi the result is 37 * 600 / 25.4, rounded to
  // 874.
  return RoundToInt((e + a - offset) * dpi / 25.4);
}

// ---- The label area -------------------------------------------------------------------------

bool IstEMailBild(uint8_t emailArt) {
  return emailArt == 2 || emailArt == 3;
}

int32_t EMailBildDpi(uint8_t emailBildGroesse) {
  switch (emailBildGroesse) {
  case 0:
    return 72;
  case 1:
    return 150;
  default:
    return 300;
  }
}

double DEtikKonvPix2mm(const DEtikKonvParams &p, int32_t i, bool horiz, bool forpaint,
                       bool absolut) {
  // Positions are never converted back on a label area.
  if (!absolut)
    return 0;
  if (forpaint) {
    if (!p.AufVorschau)
      return safeDiv(i, p.Massstab);
    return safeDiv(i * 25.4, (horiz ? p.VorschauDpiX : p.VorschauDpiY) * p.Zoom / 100);
  }
  // An e-mail picture has one resolution for both axes and does not depend on the printer.
  const int32_t dpi = IstEMailBild(p.EMailArt)
                          ? EMailBildDpi(p.EMailBildGroesse)
                          : (horiz ? p.Drucker.LogPixelsX : p.Drucker.LogPixelsY);
  return safeDiv(i * 25.4, dpi);
}

namespace {

// The version-3 alignment of one axis: the shift A in mm and the printer offset Q in device
// pixels that the result subtracts.
void AusrichtungV3(const DEtikKonvParams &p, bool horiz, double &a, int32_t &q) {
  const DruckerMetrik &m = p.Drucker;
  // Without a centre or end bit, q leaves unchanged and a stays as the caller set it, so the label
  // starts at the paper's edge.
  q = horiz ? m.PhysicalOffsetX : m.PhysicalOffsetY;
  const int32_t dpi = horiz ? m.LogPixelsX : m.LogPixelsY;
  // The page along this axis (printable size in device pixels) and the label along it.
  const double seite = horiz ? m.PrintableWidth : m.PrintableHeight;
  const double seiteMM = safeDiv(seite * 25.4, dpi);
  // In portrait the X axis takes the horizontal alignment, in landscape the vertical one.
  const bool horizontaleAusrichtung = horiz != m.Querformat;
  const bool zentriert = horizontaleAusrichtung ? (p.Ausrichtung & eAusrHZentriert) != 0
                                                : (p.Ausrichtung & eAusrVZentriert) != 0;
  const bool ende = horizontaleAusrichtung ? (p.Ausrichtung & eAusrRechts) != 0
                                           : (p.Ausrichtung & eAusrUnten) != 0;
  // The first area's extent along this axis, in mm at the preview's resolution of the
  // alignment's direction, without zoom.
  const int32_t labelPx = horiz ? p.ErsteBreitePixel : p.ErsteHoehePixel;
  const double labelMM =
      safeDiv(labelPx * 25.4, horizontaleAusrichtung ? p.VorschauDpiX : p.VorschauDpiY);
  if (zentriert) {
    // Centring takes the unprintable offset as equal on both sides. With 4760 printable pixels, q
    // = 100 and 600 dpi the page is 209.97 mm; a 148 mm label gives 30.99, cut to a = 30 whole
    // millimetres, and q becomes 50.
    const double seiteMitRand = safeDiv((seite + 2.0 * q) * 25.4, dpi);
    a = TruncToInt((seiteMitRand - labelMM) / 2);
    q = q / 2;
  } else if (ende) {
    // Measured against the printable size alone. The negated q turns the caller's subtraction into
    // an addition.
    a = TruncToInt(seiteMM - labelMM);
    q = -q;
  }
}

} // namespace

int32_t DEtikKonvmm2Pix(const DEtikKonvParams &p, double e, bool horiz, bool forpaint,
                        bool absolut) {
  // Without a preview there is neither paper nor cell, so the flags have no effect and the scale
  // alone decides.
  if (!p.AufVorschau)
    return RoundToInt(e * p.Massstab);

  const bool email = IstEMailBild(p.EMailArt);
  double r = 0;
  if (forpaint)
    r = (horiz ? p.VorschauDpiX : p.VorschauDpiY) * p.Zoom / 100;
  else if (email)
    r = EMailBildDpi(p.EMailBildGroesse);
  else
    r = horiz ? p.Drucker.LogPixelsX : p.Drucker.LogPixelsY;
  // No resolution or a zoom of 0 leaves no scale, so even a position gives 0, without its cell or
  // alignment.
  if (r == 0)
    return 0;

  double a = 0, rand = 0;
  int32_t q = 0;
  // Alignment, margin and print offset concern real paper only. Screen drawing and e-mail pictures
  // skip them but still get the cell's origin below.
  if (!forpaint && !email && !absolut) {
    if (p.NeueAusrichtung) {
      if (horiz) {
        if (p.Ausrichtung & eAusrHZentriert)
          a = (p.Papier.DruckerPapierBreite - p.FormatPapierBreite) / 2;
        else if (p.Ausrichtung & eAusrRechts)
          a = p.Papier.DruckerPapierBreite - p.FormatPapierBreite;
        rand = p.Papier.RandLinks;
      } else {
        if (p.Ausrichtung & eAusrVZentriert)
          a = (p.Papier.DruckerPapierHoehe - p.FormatPapierHoehe) / 2;
        else if (p.Ausrichtung & eAusrUnten)
          a = p.Papier.DruckerPapierHoehe - p.FormatPapierHoehe;
        rand = p.Papier.RandOben;
      }
    } else {
      AusrichtungV3(p, horiz, a, q);
    }
    e += horiz ? p.DruckVersatzH : p.DruckVersatzV;
  }

  // Cells count from 1 and the sheet geometry is in centimetres. Spalte 3 with HorizAbstand 7 and
  // LinkerRand 0.5 starts at (2 * 7 + 0.5) * 10 = 145 mm.
  double c = 0;
  if (!absolut)
    c = horiz ? ((p.Spalte - 1.0) * p.HorizAbstand + p.LinkerRand) * 10
              : ((p.Zeile - 1.0) * p.VertAbstand + p.ObererRand) * 10;

  // The margin rand is in millimetres and comes off before scaling, while q is in device pixels
  // and comes off after rounding. Off the paper both are 0, so the two returns agree.
  if (p.NeueAusrichtung)
    return RoundToInt((e + c + a - rand) * r / 25.4);
  return ClampToInt(static_cast<int64_t>(RoundToInt((e + c + a) * r / 25.4)) - q);
}

} // namespace quivel::shapes
