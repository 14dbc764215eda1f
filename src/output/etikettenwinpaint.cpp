// The two previews of the sheet-format window: the sheet to scale with all its labels, and the
// first label magnified in the corner of its sheet with the measures of width, height and both
// margins. Both are drawn from the fields as they stand, so they follow every edit.

#include "controls/qxedit.h"
#include "output/etikettenformat.h"
#include "output/etikettenwin.h"
#include "platform/gui/canvas.h"
#include "platform/gui/qtext.h"
#include "shapes/cdform.h"
#include "text/texthelpers.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace quivel::output {

namespace {

using platform::TCanvas;

// Screen coordinates round to the nearest integer, halves to the even neighbour.
int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

constexpr platform::TColor kGrau = 0x808080;

} // namespace

// ---- sizing the sheet preview ----------------------------------------------------------------

void TEtikettenWin::eFormatBlattChange() {
  const Felder f = LeseFelder();
  double pw = 0;
  double ph = 0;
  if (f.item == BlattFormatEndlos && !IsCDEdition()) {
    ph = 29.7;
    if (continuousWidth_ == 0) {
      continuousWidth_ = f.breite;
      if (f.breite == 0)
        return;
      if (f.spalten == 0) {
        const bool guard = fieldGuard_;
        fieldGuard_ = true;
        eAnzZeile->SetValue(uint8_t{1});
        fieldGuard_ = guard;
      } else if (f.spalten == 1) {
        continuousWidth_ = f.breite + 2 * f.links;
      } else {
        // The same width as the field check and the print run give the paper.
        continuousWidth_ = f.breite + (f.spalten - 1) * f.horizAbstand + 2 * f.links;
      }
    }
    pw = continuousWidth_;
  } else if (IsCDEdition()) {
    // The item is the CD kind, not the paper: CD sheets are A4.
    pw = 21.0;
    ph = 29.7;
  } else if (!BlattPapierGroesse(f.item, continuousWidth_, f.breite, f.hoehe, pw, ph)) {
    // No paper item: the sheet preview keeps its last size.
    EtikBox->update();
    return;
  }
  if (pw <= 0 || ph <= 0) {
    EtikBox->update();
    return;
  }
  const double s = std::min(BlattUntergrund->height() * 90 / (ph * 100),
                            BlattUntergrund->width() * 90 / (pw * 100));
  const int bw = Round(s * pw);
  const int bh = Round(s * ph);
  BlattBox->resize(bw, bh);
  Blatt->resize(bw + 2, bh + 2);
  Blatt->move(BlattUntergrund->width() / 2 - Blatt->width() / 2,
              Round(BlattUntergrund->height() * 0.05));
  BlattBox->update();
  EtikBox->update();
}

// ---- the sheet preview
// ---------------------------------------------------------------------------

QImage TEtikettenWin::BlattBoxBild() {
  QImage image(std::max(1, BlattBox->width()), std::max(1, BlattBox->height()),
               QImage::Format_RGB32);
  image.fill(platform::toQColor(Blatt->Color()));
  TCanvas canvas(&image);
  BlattBoxPaint(canvas);
  canvas.Release();
  return image;
}

void TEtikettenWin::BlattBoxPaint(TCanvas &canvas) {
  // Nothing before the window is ready or without a sheet kind; then the paper's size.
  if (!bereit_ || eFormatBlatt->currentIndex() < 0)
    return;
  const Felder f = LeseFelder();
  double pw = 0;
  double ph = 0;
  if (IsCDEdition()) {
    pw = 21.0;
    ph = 29.7;
  } else if (!BlattPapierGroesse(f.item, continuousWidth_, f.breite, f.hoehe, pw, ph)) {
    return;
  }
  int rows = f.zeilen;
  if (f.item == BlattFormatEndlos && !IsCDEdition())
    rows = f.vertAbstand > 0 ? static_cast<int>(std::trunc(29.7 / f.vertAbstand + 1.0)) : 1;
  // Nothing to draw without a label or paper size.
  if (f.hoehe == 0 || f.breite == 0 || pw == 0)
    return;
  // The paper fills the box's width; labels white with grey edges.
  const double s = BlattBox->width() / pw;
  canvas.Pen.setColor(kGrau);
  canvas.Brush.setColor(platform::clWhite);
  // Columns outside, rows inside.
  for (int c = 1; c <= f.spalten; ++c) {
    for (int r = 1; r <= rows; ++r) {
      const int x1 = Round(((c - 1) * f.horizAbstand + f.links) * s);
      const int x2 = Round(((c - 1) * f.horizAbstand + f.links + f.breite) * s);
      const int y1 = Round(((r - 1) * f.vertAbstand + f.oben) * s);
      const int y2 = Round(((r - 1) * f.vertAbstand + f.oben + f.hoehe) * s);
      if (IsCDEdition()) {
        DrawCDEtikett(canvas, x1, y1, s, true);
        continue;
      }
      canvas.RoundRect(x1, y1, x2, y2, 3, 3);
      // A cell too small to hold an inner pixel has nothing to fill (the fill would run out
      // over the sheet).
      if (x2 - x1 > 2 && y2 - y1 > 2)
        canvas.FloodFill(x1 + 1, y1 + 1, kGrau, platform::fsBorder);
    }
  }
  // The sprocket holes of continuous paper.
  if (f.item == BlattFormatEndlos && !IsCDEdition()) {
    canvas.Brush.setColor(BlattUntergrund->Color());
    const int d = Round(0.4 * s);
    const int rand = Round(0.5 * s);
    const int schritt = Round(1.25 * s);
    for (int y = Round(0.85 * s); y <= BlattBox->height() && schritt > 0; y += schritt) {
      canvas.Ellipse(rand, y, rand + d, y + d);
      canvas.Ellipse(BlattBox->width() - rand - d, y, BlattBox->width() - rand, y + d);
    }
    canvas.Brush.setColor(platform::clWhite);
  }
}

void TEtikettenWin::DrawCDEtikett(TCanvas &canvas, int x, int y, double s, bool sheetPreview) {
  const Felder f = LeseFelder();
  const double w = f.breite * s;
  const double h = f.hoehe * s;
  const double d = f.idm * s;
  const platform::TColor stift = canvas.Pen.Color();
  canvas.Brush.setColor(platform::clWhite);
  switch (f.item) {
  case 0:
  case 1:
    canvas.Ellipse(x, y, x + Round(w), y + Round(h));
    break;
  case 2: {
    const int x2 = x + Round(w);
    const int y2 = y + Round(h);
    const int ecke = sheetPreview ? 3 : 10;
    canvas.RoundRect(x, y, x2, y2, ecke, ecke);
    // Filled as the ordinary labels of either preview are.
    const int fx = sheetPreview ? x + 1 : x + (x2 - x) / 2;
    const int fy = sheetPreview ? y + 1 : y + (y2 - y) / 2;
    const QSize box = sheetPreview ? BlattBox->size() : EtikBox->size();
    if (x2 - x > 2 && y2 - y > 2 && fx >= 0 && fy >= 0 && fx < box.width() && fy < box.height())
      canvas.FloodFill(fx, fy, stift, platform::fsBorder);
    break;
  }
  case 3:
    shapes::DrawCDKarteRund(canvas, x, y, w, h);
    // The sheet preview's hole has the grey outline again; the label preview's stays white.
    if (sheetPreview)
      canvas.Pen.setColor(kGrau);
    break;
  default:
    break;
  }
  // The hole shows the sheet.
  canvas.Brush.setColor(Blatt->Color());
  if (Round(d) > 0)
    canvas.Ellipse(x + Round((w - d) / 2), y + Round((h - d) / 2), x + Round((w + d) / 2),
                   y + Round((h + d) / 2));
  canvas.Pen.setColor(stift);
  canvas.Brush.setColor(platform::clWhite);
}

// ---- the label preview -----------------------------------------------------------------------

QImage TEtikettenWin::EtikBoxBild() {
  QImage image(std::max(1, EtikBox->width()), std::max(1, EtikBox->height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  EtikBoxPaint(canvas);
  canvas.Release();
  return image;
}

void TEtikettenWin::DrawEtikBoxLine(TCanvas &canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void TEtikettenWin::DrawEtikBoxDimensionH(TCanvas &canvas, int x1, int y, int x2,
                                          bool headAtStart) {
  DrawEtikBoxLine(canvas, x1, y, x2, y);
  // Two ticks, 3 and 5 pixels high, make the arrow head.
  const int kurz = headAtStart ? x1 + 1 : x2 - 2;
  const int lang = headAtStart ? x1 + 2 : x2 - 3;
  DrawEtikBoxLine(canvas, kurz, y - 1, kurz, y + 2);
  DrawEtikBoxLine(canvas, lang, y - 2, lang, y + 3);
}

void TEtikettenWin::DrawEtikBoxDimensionV(TCanvas &canvas, int y1, int x, int y2,
                                          bool headAtStart) {
  DrawEtikBoxLine(canvas, x, y1, x, y2);
  const int kurz = headAtStart ? y1 + 1 : y2 - 2;
  const int lang = headAtStart ? y1 + 2 : y2 - 3;
  DrawEtikBoxLine(canvas, x - 1, kurz, x + 2, kurz);
  DrawEtikBoxLine(canvas, x - 2, lang, x + 3, lang);
}

std::vector<std::string> TEtikettenWin::MassTexte() {
  return {text::SelectLangText(" Breite ", " width "), text::SelectLangText("H\xF6he ", "height "),
          text::SelectLangText(" Oberer Rand ", " top margin "),
          text::SelectLangText(" Linker Rand ", " left margin ")};
}

void TEtikettenWin::EtikBoxPaint(TCanvas &canvas) {
  // Nothing before the window is ready; then the paper's size.
  breitenLayout_ = 0;
  if (!bereit_)
    return;
  const Felder f = LeseFelder();
  double pw = 0;
  double ph = 0;
  bool papier = false;
  if (IsCDEdition()) {
    pw = 21.0;
    ph = 29.7;
    papier = true;
  } else {
    papier = BlattPapierGroesse(f.item, continuousWidth_, f.breite, f.hoehe, pw, ph);
  }
  if (f.hoehe == 0 || f.breite == 0)
    return;
  const bool endlos = f.item == BlattFormatEndlos && !IsCDEdition();
  const int bw = EtikBox->width();
  const int bh = EtikBox->height();
  // The first label's centre in the box.
  const int cx = bw * 50 / 100;
  const int cy = bh * 60 / 100;
  // The first label with its margins takes at most half the box each way.
  const double s =
      std::min(bh * 50 / ((f.hoehe + f.oben) * 100), bw * 50 / ((f.breite + f.links) * 100));
  // The first label's corners and the page round it.
  const int x1 = cx - Round(s * f.breite / 2);
  const int y1 = cy - Round(s * f.hoehe / 2);
  const int x2 = cx + Round(s * f.breite / 2);
  const int y2 = cy + Round(s * f.hoehe / 2);
  const int pageLeft = x1 - Round(s * f.links);
  const int pageTop = y1 - Round(s * f.oben);
  const int pageRight = pageLeft + Round(s * pw);
  const int pageBottom = pageTop + Round(s * ph);
  // The page, its left and top edges (and the right one of continuous paper).
  canvas.Pen.setColor(platform::clBlack);
  if (papier) {
    canvas.Brush.setColor(Blatt->Color());
    canvas.FillRect(platform::Rect(pageLeft, pageTop, pageRight, pageBottom));
    canvas.MoveTo(pageLeft, pageBottom);
    canvas.LineTo(pageLeft, pageTop);
    canvas.LineTo(pageRight, pageTop);
    if (endlos)
      canvas.LineTo(pageRight, pageBottom);
  }
  // The pitch is never below the label's size; continuous paper shows a hundred rows.
  const int rowStep = f.vertAbstand > f.hoehe ? Round(s * f.vertAbstand) : Round(s * f.hoehe);
  const int colStep = f.horizAbstand > f.breite ? Round(s * f.horizAbstand) : Round(s * f.breite);
  const int rows = endlos ? 100 : f.zeilen;
  canvas.Brush.setColor(platform::clWhite);
  // Columns outside; labels that start beyond the box cannot show.
  const int lw = Round(s * f.breite);
  const int lh = Round(s * f.hoehe);
  for (int i = 0; i < f.spalten; ++i) {
    for (int j = 0; j < rows; ++j) {
      const int x = x1 + i * colStep;
      const int y = y1 + j * rowStep;
      if (x >= bw || y >= bh)
        continue;
      if (IsCDEdition()) {
        DrawCDEtikett(canvas, x, y, s, false);
        continue;
      }
      canvas.RoundRect(x, y, x + lw, y + lh, 10, 10);
      // Filled from the label's own middle: half a pitch away may lie between the labels.
      const int fx = x + lw / 2;
      const int fy = y + lh / 2;
      if (lw > 2 && lh > 2 && fx >= 0 && fy >= 0 && fx < bw && fy < bh)
        canvas.FloodFill(fx, fy, platform::clBlack, platform::fsBorder);
    }
  }
  // The sprocket holes of continuous paper.
  if (endlos) {
    canvas.Brush.setColor(platform::clBtnFace);
    const int d = Round(0.4 * s);
    const int rand = Round(0.5 * s);
    const int schritt = Round(1.25 * s);
    for (int y = Round(0.85 * s); y <= bh && schritt > 0; y += schritt) {
      const int left = pageLeft + rand;
      const int right = pageLeft + Round(s * pw) - rand - d;
      for (int hx : {left, right}) {
        canvas.Ellipse(hx, y1 + y, hx + d, y1 + y + d);
        const int mx = hx + d / 2;
        const int my = y1 + y + d / 2;
        if (d > 2 && mx >= 0 && my >= 0 && mx < bw && my < bh)
          canvas.FloodFill(mx, my, platform::clBlack, platform::fsBorder);
      }
    }
    canvas.Brush.setColor(platform::clWhite);
  }

  // The measures.
  canvas.Font.setName(QStringLiteral("MS Sans Serif"));
  canvas.Font.setHeight(-11);
  canvas.Font.setColor(platform::clBlack);
  const std::vector<std::string> texte = MassTexte();
  const QString tBreite = platform::toQString(texte[0]);
  const QString tHoehe = platform::toQString(texte[1]);
  const QString tOben = platform::toQString(texte[2]);
  const QString tLinks = platform::toQString(texte[3]);
  const int wB = canvas.TextWidth(tBreite);
  const int hB = canvas.TextHeight(tBreite);
  const int wH = canvas.TextWidth(tHoehe);
  const int hH = canvas.TextHeight(tHoehe);
  const int lW = x2 - x1 + 1;
  const int lH = y2 - y1 + 1;
  const int below = y2 + (bh * 5 / 100);

  // Width: inside, below, right, or right and below the label.
  const bool breitePasst = wB + 20 <= lW;
  const bool hoehePasst = hB + 2 <= lH;
  int layout = 0;
  if (breitePasst && hoehePasst) {
    layout = 1;
    canvas.TextOut(cx - wB / 2, cy - hB / 2, tBreite);
    DrawEtikBoxDimensionH(canvas, x1 + 1, cy, cx - wB / 2 - 10, true);
    DrawEtikBoxDimensionH(canvas, cx + wB / 2 + 10, cy, x2 - 1, false);
  } else if (breitePasst) {
    layout = 2;
    canvas.TextOut(cx - wB / 2, below, tBreite);
    const int y = below + hB / 2;
    DrawEtikBoxLine(canvas, x1, cy, x1, y + 5);
    DrawEtikBoxLine(canvas, x2, cy, x2, y + 5);
    DrawEtikBoxDimensionH(canvas, x1 + 1, y, cx - wB / 2 - 10, true);
    DrawEtikBoxDimensionH(canvas, cx + wB / 2 + 10, y, x2 - 1, false);
  } else if (hoehePasst) {
    layout = 3;
    canvas.TextOut(x2, cy, tBreite);
    DrawEtikBoxLine(canvas, x1, cy, x2, cy);
    DrawEtikBoxDimensionH(canvas, x1 + 1, cy, x1 + 3, true);
    DrawEtikBoxDimensionH(canvas, x2 - 4, cy, x2 - 1, false);
  } else {
    layout = 4;
    canvas.TextOut(x2, below, tBreite);
    DrawEtikBoxLine(canvas, x1, cy, x1, below + 5);
    DrawEtikBoxLine(canvas, x2, cy, x2, below + 5);
    DrawEtikBoxLine(canvas, x1, below, x2, below);
    DrawEtikBoxDimensionH(canvas, x1 + 1, below, x1 + 3, true);
    DrawEtikBoxDimensionH(canvas, x2 - 4, below, x2 - 1, false);
  }

  breitenLayout_ = layout;

  // Height.
  const int hx = x2 - 10;
  if (layout == 1 && wH + 1 <= lW && 2 * hH + hB <= lH) {
    canvas.TextOut(x2 - wH - 1, cy + hB / 2, tHoehe);
    DrawEtikBoxDimensionV(canvas, y1 + 1, hx, cy + hB / 2, true);
    DrawEtikBoxDimensionV(canvas, cy + hB / 2 + hH, hx, y2 - 1, false);
  } else if ((layout == 3 || layout == 4) && wH + 20 <= lW && hH + 20 <= lH) {
    canvas.TextOut(x2 - wH - 20, cy + hB / 2, tHoehe);
    DrawEtikBoxDimensionV(canvas, y1, hx, cy + hB / 2 - 10, true);
    DrawEtikBoxDimensionV(canvas, cy + hB / 2 + hH + 10, hx, y2, false);
  } else {
    canvas.TextOut(x2, cy - hH, tHoehe);
    DrawEtikBoxLine(canvas, hx, y1, hx, y2);
    DrawEtikBoxLine(canvas, cx, y1, x2 - 15, y1);
    DrawEtikBoxLine(canvas, cx, y2, x2 - 15, y2);
    DrawEtikBoxDimensionV(canvas, y1, hx, y1 + 3, true);
    DrawEtikBoxDimensionV(canvas, y2 - 3, hx, y2, false);
  }

  // Top margin: extension lines to the left, the text left of them with a leader.
  DrawEtikBoxLine(canvas, x1, pageTop, x1 - 15, pageTop);
  DrawEtikBoxLine(canvas, x1, y1, x1 - 15, y1);
  const int m = pageTop + (y1 - pageTop) / 2;
  canvas.TextOut(x1 - canvas.TextWidth(tOben) - 20, m - canvas.TextHeight(tOben) / 2, tOben);
  DrawEtikBoxDimensionH(canvas, x1 - 20, m, x1 - 10, false);

  // Left margin: extension lines upwards, the text above them with a leader.
  DrawEtikBoxLine(canvas, pageLeft, y1, pageLeft, pageTop - 15);
  DrawEtikBoxLine(canvas, x1, y1, x1, pageTop - 15);
  DrawEtikBoxDimensionV(canvas, pageTop - 20, pageLeft + (x1 - pageLeft) / 2, y1 - 10, false);
  canvas.TextOut(pageLeft, pageTop - 20 - canvas.TextHeight(tLinks), tLinks);
}

} // namespace quivel::output
