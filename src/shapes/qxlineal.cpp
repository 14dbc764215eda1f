#include "shapes/qxlineal.h"

#include "platform/gui/canvas.h"
#include "recordstore/strings.h"
#include "shapes/konvert.h"
#include "shapes/qxblatt.h"

#include <QPainter>

#include <cmath>
#include <string_view>

namespace quivel::shapes {

TQxLineal::TQxLineal(QWidget *parent) : platform::TPanel(parent) {}

double TQxLineal::SchrittSuche(int32_t dpi, double zoom) {
  if (dpi <= 0)
    dpi = BildschirmDpi(true);
  double step = 0.001;
  if (!(zoom > 0) || dpi <= 0)
    return 0.01;
  // A step of a kilometre is more than any label needs: the search always ends.
  do
    step *= 10;
  while (dpi * step * zoom / 2540 < 3 && step < 1e6);
  return step;
}

std::string TQxLineal::Beschriftung(double mm) {
  // The tick values are multiples of a power of ten: compare them without the binary noise.
  const double v = std::round(mm * 1e6) / 1e6;
  const char *mask = "######,######";
  if (v >= 1 && v <= 9)
    mask = "#";
  else if (v >= 10 && v <= 19)
    mask = "##";
  else if (v == 0 || (v >= 0.1 && v <= 0.9))
    mask = "#,#";
  std::string text = recordstore::FormatReal(mask, v);
  std::erase(text, ' ');
  // The wide mask would write six decimals ("20,000000"), wider than the distance of two
  // numbers: the zeros at the end of the decimals are left out.
  if (std::string_view(mask).size() > 3 && text.find(',') != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == ',')
      text.pop_back();
  }
  return text;
}

void TQxLineal::ShowMarker(int x, int y) {
  if (!marker_) {
    marker_ = new platform::TShape(this);
    marker_->Brush.setColor(platform::clRed);
    marker_->Pen.setColor(platform::clRed);
    if (Vertikal())
      marker_->SetBounds(5, 0, width() - 5, 2);
    else
      marker_->SetBounds(0, 5, 2, height() - 5);
  }
  if (Vertikal())
    marker_->setTop(y);
  else
    marker_->setLeft(x);
}

void TQxLineal::paintEvent(QPaintEvent *event) {
  platform::TPanel::paintEvent(event);
  if (!Blatt || Blatt->Umriss == nullptr)
    return;
  QPainter painter(this);
  platform::TCanvas canvas(&painter);
  paintSkala(canvas);
}

void TQxLineal::paintSkala(platform::TCanvas &canvas) {
  TQxBlatt *blatt = Blatt.data();
  const double zoom = blatt->Zoom;
  if (zoom == 0)
    return;
  if (zoom != LetzterZoom) {
    LetzterZoom = zoom;
    const int32_t dpiX = blatt->WirksameDpiX(), dpiY = blatt->WirksameDpiY();
    SchrittX = SchrittSuche(dpiX, zoom);
    SchrittY = SchrittSuche(dpiY, zoom);
    SchrittPixelX = dpiX * SchrittX * zoom / 2540;
    SchrittPixelY = dpiY * SchrittY * zoom / 2540;
  }
  canvas.Pen.setColor(platform::clBlack);
  canvas.Pen.setStyle(platform::psSolid);
  canvas.Pen.setWidth(1);
  canvas.Brush.setStyle(platform::bsClear);
  canvas.Font.Assign(Font);
  const TQxEtik *umriss = blatt->Umriss;
  const bool vertikal = Vertikal();
  const int origin = vertikal ? umriss->Top() : umriss->Left();
  const double step = vertikal ? SchrittY : SchrittX;
  const double stepPixel = vertikal ? SchrittPixelY : SchrittPixelX;
  const double extentMM = vertikal ? umriss->HeightMM : umriss->WidthMM;
  const int length = vertikal ? height() : width();
  const int edge = vertikal ? width() : height();
  // A tick of n pixels up to the edge beside the sheet (the end point is not drawn).
  const auto tick = [&](int pos, int n) {
    if (vertikal) {
      canvas.MoveTo(edge - n, pos);
      canvas.LineTo(edge, pos);
    } else {
      canvas.MoveTo(pos, edge - n);
      canvas.LineTo(pos, edge);
    }
  };
  tick(origin, 18);
  if (!(step > 0) || !(stepPixel > 0))
    return;
  for (int64_t n = 1;; ++n) {
    const double value = n * step;
    if (value > extentMM + step * 1e-6)
      break;
    const double pos = origin + std::nearbyint(n * stepPixel);
    if (pos >= length)
      break;
    if (pos < 0)
      continue;
    const int p = static_cast<int>(pos);
    tick(p, n % 10 == 0 ? 8 : n % 5 == 0 ? 7 : 5);
    if (n % 10 != 0)
      continue;
    const QString text = QString::fromStdString(Beschriftung(value));
    const int tw = canvas.TextWidth(text);
    if (vertikal)
      canvas.TextOut(0, p + tw / 2, text);
    else
      canvas.TextOut(p - tw / 2, 0, text);
  }
}

} // namespace quivel::shapes
