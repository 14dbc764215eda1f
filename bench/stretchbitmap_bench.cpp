// Turning a 6-megapixel picture (3000 x 2000, 24 bit) by 30 degrees: TStretchBitmap's integer
// stepping against Qt's own QImage::transformed without smoothing.

#include "platform/gui/stretchbitmap.h"

#include <QImage>
#include <QTransform>

#include <benchmark/benchmark.h>

namespace {

// Fills the picture with a pattern in which neighbouring pixels differ. The casts keep the low
// byte, so column 300 stores 44 in the first channel.
QImage sixMegapixels() {
  QImage image(3000, 2000, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    uchar *line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      line[3 * x] = static_cast<uchar>(x);
      line[3 * x + 1] = static_cast<uchar>(y);
      line[3 * x + 2] = static_cast<uchar>(x ^ y);
    }
  }
  return image;
}

void BM_StretchBitmapRotate(benchmark::State &state) {
  QImage source = sixMegapixels();
  // The target starts at one pixel and is handed to each Rotate again, so it is not created anew
  // per round.
  QImage target(1, 1, QImage::Format_RGB888);
  for (auto _ : state) {
    quivel::platform::TStretchBitmap sb;
    sb.Quelle = &source;
    sb.Ziel = &target;
    sb.Rotate(static_cast<float>(state.range(0)));
    benchmark::DoNotOptimize(target.constBits());
  }
  // Counts source pixels, 6,000,000 per round, so that both benchmarks' rates compare whatever
  // size the turned picture has.
  state.SetItemsProcessed(state.iterations() * int64_t{source.width()} * source.height());
}
BENCHMARK(BM_StretchBitmapRotate)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_QImageTransformed(benchmark::State &state) {
  const QImage source = sixMegapixels();
  QTransform turn;
  // In Qt's coordinates, with y pointing down, a positive angle turns clockwise; the minus sign
  // makes 30 a counter-clockwise turn.
  turn.rotate(-static_cast<double>(state.range(0)));
  for (auto _ : state) {
    // Each round yields a new picture, so its allocation is part of the time.
    QImage target = source.transformed(turn, Qt::FastTransformation);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{source.width()} * source.height());
}
BENCHMARK(BM_QImageTransformed)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

} // namespace
