// Drawing the kinds that cost most at print resolution: a coil at 600 dpi (100 samples per
// pixel row, so twice the height should cost about twice as much) and a closed polygon of
// 3000 vertices with a gradient fill (up to 100 passes over every vertex).

#include "platform/gui/canvas.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxspule.h"
#include "shapes/konvert.h"
#include "shapes/qxshape.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace quivel;

QApplication &app() {
  static int argc = 1;
  static char name[] = "kinds_bench";
  static char *argv[] = {name, nullptr};
  static QApplication *a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *a;
}

// A container converting at 600 dpi for print and 96 dpi on screen.
class Box : public QWidget, public shapes::TElementBox {
public:
  Box() {
    OnKonvPix2mm = [](int32_t i, bool, bool forPaint, bool) {
      return i * 25.4 / (forPaint ? 96 : 600);
    };
    OnKonvmm2Pix = [](double e, bool, bool forPaint, bool) {
      return shapes::RoundToInt(e * (forPaint ? 96 : 600) / 25.4);
    };
  }
};

void BM_CoilAt600Dpi(benchmark::State &state) {
  app();
  Box box;
  auto *coil = new shapekinds::TQxSpule(&box, shapes::NoPosition, shapes::NoPosition);
  coil->Loading = false;
  coil->SetRightMM(30);
  coil->SetBottomMM(static_cast<double>(state.range(0)));
  coil->Windungen = 8;
  coil->PenWidthMM = 0.3;
  QImage page(800, 2500, QImage::Format_RGB888);
  for (auto _ : state) {
    page.fill(Qt::white);
    platform::TCanvas canvas(&page);
    coil->Draw(canvas, shapes::DrawPrint, 0, 0);
  }
  state.SetLabel(std::to_string(state.range(0)) + " mm high");
}
BENCHMARK(BM_CoilAt600Dpi)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GradientPolygon3000(benchmark::State &state) {
  app();
  Box box;
  auto *poly = new shapekinds::TQxPolyLinie(&box, shapes::NoPosition, shapes::NoPosition);
  for (int i = 0; i < shapekinds::MaxPolyPoints; ++i) {
    const double a = 2 * std::numbers::pi * i / shapekinds::MaxPolyPoints;
    const double r = 40 + 8 * std::sin(12 * a);
    poly->AddPointMM(false, 50 + r * std::cos(a), 50 + r * std::sin(a));
  }
  poly->Loading = false;
  poly->Polygon = true;
  poly->Brush.setStyle(platform::bsSolid);
  poly->Brush.setColor(0x0000C0);
  poly->Farbverlauf = true;
  poly->FarbverlaufFarbe2 = 0x80FFFF;
  poly->FarbverlaufProzent = 100;
  QImage page(2400, 2400, QImage::Format_RGB888);
  for (auto _ : state) {
    page.fill(Qt::white);
    platform::TCanvas canvas(&page);
    poly->Draw(canvas, shapes::DrawPrint, 0, 0);
  }
}
BENCHMARK(BM_GradientPolygon3000)->Unit(benchmark::kMillisecond);

} // namespace
