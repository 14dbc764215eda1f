// The label outline TQxEtik: switches, position helpers and painting.

#include "controls/edition.h"
#include "logbook/catalogue.h"
#include "platform/gui/canvas.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/cdform.h"
#include "shapes/labelformat.h"
#include "shapes/printoffset.h"
#include "shapes/qxblatt.h"
#include "shapes/shapeshooks.h"

#include <algorithm>

namespace quivel::shapes {

namespace {

// Without a current label the kind is 0, the one value for which SetDruckrand accepts a change.
uint8_t aktEMailArt() {
  return logbook::AktLabel != nullptr ? logbook::AktLabel->EMailArt : 0;
}

// Without a current label no alignment bit is set, and paintDruckrand then starts the paper at the
// outline's top left corner.
uint8_t aktAusrichtung() {
  return logbook::AktLabel != nullptr ? logbook::AktLabel->Ausrichtung : 0;
}

constexpr platform::TColor DruckrandFarbe = 0x00FFD5D5;
constexpr platform::TColor FeinGitterFarbe = 0x02E5E5E5;
constexpr platform::TColor GitterFarbe = 0x02C0C0C0;
constexpr platform::TColor KreuzungsFarbe = 0x00FF0000;

} // namespace

TQxEtik::TQxEtik(QWidget *parent) : platform::TShape(parent) {}

void TQxEtik::SetBlattformat(const logbook::TEtikettenformatRec &format) {
  // The record's lengths become millimetres by the factor ten, as paintDruckrand expects them: 2.1
  // turns into 21 mm.
  LinkerRand = format.LinkerRand * 10;
  ObererRand = format.ObererRand * 10;
  HorizAbstand = format.HorizAbstand * 10;
  VertAbstand = format.VertAbstand * 10;
  Spalten = format.AnzZeile;
  Zeilen = format.AnzSpalte;
  PapierArt = format.BlattFormat;
  Invalidate();
}

void TQxEtik::SetGitter(bool value) {
  if (value == Gitter)
    return;
  Gitter = value;
  Invalidate();
}

void TQxEtik::SetFadenkreuz(bool value) {
  if (value == Fadenkreuz)
    return;
  Fadenkreuz = value;
  Invalidate();
}

// For an e-mail label the switch is ignored in both directions. The printer's metrics are read
// just when the switch goes on, so a change of printer shows after switching off and on again.
void TQxEtik::SetDruckrand(bool value) {
  if (value == Druckrand || aktEMailArt() != 0)
    return;
  Druckrand = value;
  if (value) {
    const DruckerMetrik m = AktuelleDruckerMetrik();
    DruckerDpiX = m.LogPixelsX;
    DruckerDpiY = m.LogPixelsY;
    Papier = DruckerPapierInMM(m);
  }
  Invalidate();
}

// ---- Positions ----------------------------------------------------------------------------------

void TQxEtik::CalcTopMM() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  // A zoom of 0 would divide by zero below; the old millimetre value then stays.
  if (blatt == nullptr || blatt->Zoom == 0)
    return;
  const int backdrop = blatt->Untergrund ? blatt->Untergrund->y() : 0;
  // The position counts from the backdrop, not from the sheet's corner. At 96 dpi and zoom 50, an
  // outline 96 pixels below the backdrop's top lies at 96 * 2540 / (96 * 50) = 50.8 mm.
  TopMM = (Top() - backdrop) * 25.4 * 100 / (blatt->WirksameDpiY() * blatt->Zoom);
}

void TQxEtik::CalcLeftMM() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  if (blatt == nullptr || blatt->Zoom == 0)
    return;
  const int backdrop = blatt->Untergrund ? blatt->Untergrund->x() : 0;
  LeftMM = (Left() - backdrop) * 25.4 * 100 / (blatt->WirksameDpiX() * blatt->Zoom);
}

// The reverse of CalcTopMM: 50.8 mm at 96 dpi and zoom 50 gives 96 pixels, plus the backdrop's
// offset. Rounding to whole pixels means that a trip through pixels and back can shift the
// millimetre value slightly.
int32_t TQxEtik::GetTopPixel() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return 0;
  return RoundToInt(blatt->WirksameDpiY() * TopMM * blatt->Zoom / 2540) +
         (blatt->Untergrund ? blatt->Untergrund->y() : 0);
}

int32_t TQxEtik::GetLeftPixel() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return 0;
  return RoundToInt(blatt->WirksameDpiX() * LeftMM * blatt->Zoom / 2540) +
         (blatt->Untergrund ? blatt->Untergrund->x() : 0);
}

// A length, unlike a position, takes no backdrop offset.
int32_t TQxEtik::GetHeightPixel() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return 0;
  return RoundToInt(blatt->WirksameDpiY() * HeightMM * blatt->Zoom / 2540);
}

int32_t TQxEtik::GetWidthPixel() {
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return 0;
  return RoundToInt(blatt->WirksameDpiX() * WidthMM * blatt->Zoom / 2540);
}

// ---- Painting -----------------------------------------------------------------------------------

void TQxEtik::Paint() {
  if (CDArt == 0)
    platform::TShape::Paint();
  else
    PaintCD();
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  // The resolution of the window the outline is shown in.
  const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
  double zoom = 0, sx = 0, sy = 0;
  if (blatt != nullptr) {
    zoom = blatt->Zoom;
    // The outline is already painted here; what follows depends on the zoom and is left out.
    if (zoom == 0)
      return;
    // Pixels between two main grid lines. At zoom 100, 96 dpi and a Gitterabstand of 10 this is
    // 9600 * 1 / 254, about 37.8 pixels. Without a sheet both spacings stay 0.
    sx = zoom * dpiX * (Gitterabstand / 10) / 254;
    sy = zoom * dpiY * (Gitterabstand / 10) / 254;
  }
  platform::TCanvas &canvas = Canvas();
  const uint8_t art = aktEMailArt();
  if (Druckrand && art == logbook::emKeine)
    paintDruckrand(zoom, dpiX, dpiY, blatt != nullptr);

  if (art == logbook::emZweiBilder) {
    // The divider between the two pictures, in the sheet's colour.
    platform::TColor farbe = platform::clBtnFace;
    if (const auto *holder = dynamic_cast<const platform::ColorHolder *>(parentWidget()))
      farbe = holder->Color();
    canvas.Pen.setColor(farbe);
    canvas.Pen.setStyle(platform::psSolid);
    canvas.Pen.setWidth(6);
    const int x = RoundToInt(Width() / 2.0) - 1;
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, Height());
    canvas.Pen.Assign(Pen);
  }

  if (art == logbook::emNurText) {
    // Font and brush are copied so that the grid and later painting find the canvas as it was.
    const platform::TFont saved = canvas.Font;
    const platform::TBrush savedBrush = canvas.Brush;
    canvas.Font.setName(QStringLiteral("Arial"));
    // The resolution comes before the size, since it turns points into pixels: 9 points at 96 dpi
    // are 12 pixels.
    canvas.Font.setPixelsPerInch(dpiY);
    canvas.Font.setSize(9);
    canvas.Font.setColor(platform::clBlue);
    canvas.Brush.setStyle(platform::bsClear);
    const int h = canvas.TextHeight(QStringLiteral("X"));
    int y = 0;
    for (const char *zeile :
         {"Bei einer Text-EMail spielt die Plazierung der Texte und Platzhalter auf dem Blatt "
          "keine Rolle,",
          "sondern nur die Reihenfolge, in der diese auf das Blatt gezogen werden.",
          "Platzhalter brauchen keine Beschriftung (wird automatisch eingesetzt)."}) {
      canvas.TextOut(0, y, QString::fromLatin1(zeile));
      y += h;
    }
    canvas.Font.Assign(saved);
    canvas.Brush.Assign(savedBrush);
  }

  // Besides hiding a grid too dense to read, this keeps a spacing of 0 away from paintGitter,
  // whose loops advance by the spacing and would not end.
  if (Gitter && sx > 1 && sy > 1)
    paintGitter(sx, sy);
}

void TQxEtik::PaintCD() {
  platform::TCanvas &canvas = Canvas();
  const platform::TColor stift = Pen.Color();
  const platform::TColor pinsel = Brush.Color();
  // Kinds above 4 get no body here, just the hole.
  if (CDArt <= 3) {
    // Circle or rounded rectangle, as the editor shaped the outline.
    platform::TShape::Paint();
  } else if (CDArt == 4) {
    canvas.Pen = Pen;
    canvas.Brush = Brush;
    DrawCDKarteRund(canvas, 0, 0, Width(), Height());
  }
  // The hole shows the sheet through the label.
  platform::TColor farbe = platform::clBtnFace;
  if (const auto *holder = dynamic_cast<const platform::ColorHolder *>(parentWidget()))
    farbe = holder->Color();
  // Pen and brush share the colour, so the hole has no visible rim. The colours saved at the top
  // are put back at the end.
  canvas.Brush.setColor(farbe);
  canvas.Pen.setColor(farbe);
  const auto *blatt = qobject_cast<const TQxBlatt *>(parentWidget());
  const double dpi = blatt != nullptr ? blatt->WirksameDpiX() : logicalDpiX();
  const double zoom = blatt != nullptr ? blatt->Zoom : 100;
  // At 96 dpi and zoom 100 a hole of 15 mm gives 56.7, so d is 57. In an outline 401 wide it runs
  // from 200.5 - 28.5 = 172 to 229. A diameter that rounds to 0 draws nothing.
  const int d = RoundToInt(dpi * CDInnendurchmesser * zoom / 2540);
  if (d > 0) {
    // The far edge is counted from the near one: rounding both edges on their own would make
    // a hole of odd diameter one pixel wider whenever both fall on a half.
    const int x = RoundToInt(Width() / 2.0 - d / 2.0);
    const int y = RoundToInt(Height() / 2.0 - d / 2.0);
    canvas.Ellipse(x, y, x + d, y + d);
  }
  canvas.Pen.setColor(stift);
  canvas.Brush.setColor(pinsel);
}

void TQxEtik::paintDruckrand(double zoom, int dpiX, int dpiY, bool aufBlatt) {
  // Without a sheet the zoom passed in is 0 and would make each length 0, so that case converts at
  // the plain window resolution.
  const auto px = [&](double mm, bool horiz) {
    const int dpi = horiz ? dpiX : dpiY;
    return aufBlatt ? RoundToInt(mm * dpi * zoom / 2540) : RoundToInt(mm * dpi / 25.4);
  };
  int ml = 0, mr = 0, mt = 0, mb = 0;
  if (Spalten > 0 && Zeilen > 0) {
    if (controls::IsCDEdition()) {
      // CD kinds stand where the paper format would: CD sheets are always A4.
      FormatPapierBreite = 210;
      FormatPapierHoehe = 297;
    } else {
      PapierArtMM(PapierArt, WidthMM, HeightMM, FormatPapierBreite, FormatPapierHoehe);
    }
    // What remains of the paper beyond the last column and row. For 210 mm of paper, a left margin
    // of 5 and three columns 65 apart, 10 mm remain on the right.
    RestRechts = FormatPapierBreite - LinkerRand - Spalten * HorizAbstand;
    RestUnten = FormatPapierHoehe - ObererRand - Zeilen * VertAbstand;
    ml = px(LinkerRand, true);
    mr = px(RestRechts, true);
    mt = px(ObererRand, false);
    mb = px(RestUnten, false);
  }
  // The label sheet's own margin already absorbs part of the printer's margin; just the excess
  // reaches into the label. A printer margin of 5 mm against a sheet margin of 8 mm gives a
  // negative value, and strip() then usually has nothing to draw.
  const int l = px(Papier.RandLinks, true) - ml;
  const int r = px(Papier.RandRechts, true) - mr;
  const int t = px(Papier.RandOben, false) - mt;
  const int b = px(Papier.RandUnten, false) - mb;
  const int w = px(Papier.DruckerPapierBreite, true);
  const int h = px(Papier.DruckerPapierHoehe, false);

  // The paper lies against the outline as the label lies on the paper when printed.
  const uint8_t ausr = aktAusrichtung();
  // With paper 800 wide and an outline of 300, centring gives -250 and right alignment -500. If
  // both bits are set, centring wins.
  int paperLeft = 0, paperTop = 0;
  if (ausr & eAusrHZentriert)
    paperLeft = -((w - Width()) / 2);
  else if (ausr & eAusrRechts)
    paperLeft = Width() - w;
  if (ausr & eAusrVZentriert)
    paperTop = -((h - Height()) / 2);
  else if (ausr & eAusrUnten)
    paperTop = Height() - h;
  paperLeft += px(DruckVersatzH, true);
  paperTop += px(DruckVersatzV, false);

  platform::TCanvas &canvas = Canvas();
  const platform::TPen savedPen = canvas.Pen;
  const platform::TBrush savedBrush = canvas.Brush;
  canvas.Brush.setStyle(platform::bsSolid);
  canvas.Brush.setColor(DruckrandFarbe);
  canvas.Pen.setStyle(platform::psSolid);
  canvas.Pen.setWidth(1);
  canvas.Pen.setColor(DruckrandFarbe);
  const auto strip = [&](int x1, int y1, int x2, int y2) {
    if (x2 > x1 && y2 > y1)
      canvas.Rectangle(x1, y1, x2, y2);
  };
  // Each strip starts at the paper's or the outline's edge, whichever lies further out, so label
  // area beside the paper is coloured too. With paperLeft = 20 and l = 10 the left strip covers 0
  // to 30.
  strip(std::min(paperLeft, 0), 0, paperLeft + l, Height());
  strip(0, std::min(paperTop, 0), Width(), paperTop + t);
  strip(paperLeft + w - r, 0, std::max(paperLeft + w, Width()), Height());
  strip(0, paperTop + h - b, Width(), std::max(paperTop + h, Height()));
  canvas.Pen.Assign(savedPen);
  canvas.Brush.Assign(savedBrush);
}

void TQxEtik::paintGitter(double sx, double sy) {
  platform::TCanvas &canvas = Canvas();
  const platform::TPen saved = canvas.Pen;
  canvas.Pen.setStyle(platform::psSolid);
  canvas.Pen.setMode(platform::pmCopy);
  // Draws one direction of the grid: extent is the length the lines are spread over, across the
  // length of each line.
  const auto lines = [&](double s, bool vertical) {
    const int extent = vertical ? Width() : Height();
    const int across = vertical ? Height() : Width();
    const auto line = [&](int p) {
      if (vertical) {
        canvas.MoveTo(p, 0);
        canvas.LineTo(p, across);
      } else {
        canvas.MoveTo(0, p);
        canvas.LineTo(across, p);
      }
    };
    // Subdivides just where there is room: a spacing of 80 pixels gets 10 parts and one of 40 gets
    // 5, both 8 pixels wide, while 30 or less gets none.
    const int teile = s > 70 ? 10 : s > 30 ? 5 : 0;
    if (teile > 0) {
      canvas.Pen.setWidth(1);
      canvas.Pen.setColor(FeinGitterFarbe);
      // Each position is computed from k, so rounding errors do not add up. Multiples of teile are
      // left to the main lines drawn afterwards.
      for (int k = 1; k * s / teile < extent; ++k)
        if (k % teile != 0)
          line(RoundToInt(k * s / teile));
    }
    canvas.Pen.setWidth(s > 70 ? 3 : s > 30 ? 2 : 1);
    canvas.Pen.setColor(GitterFarbe);
    for (int n = 1; n * s < extent; ++n)
      line(RoundToInt(n * s));
  };
  lines(sx, true);
  lines(sy, false);
  // The crossings come after both directions, or the lines would paint over them.
  for (int n = 1; n * sx < Width(); ++n)
    for (int m = 1; m * sy < Height(); ++m)
      canvas.setPixel(RoundToInt(n * sx), RoundToInt(m * sy), KreuzungsFarbe);
  canvas.Pen.Assign(saved);
}

} // namespace quivel::shapes
