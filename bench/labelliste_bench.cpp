// The label list's thumbnails for 200 labels: cold (every thumbnail rendered anew), warm (all
// from the cache) and after one label changed (one rendering more than warm). The rendering
// stands in for the label store's: a label-sized picture with a frame, lines and its name.

#include "output/labelvorschau.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace lb = quivel::logbook;
namespace out = quivel::output;

// With this many labels a cold fill asks for 200 renderings, while a fill after one changed label
// needs one.
constexpr int kLabels = 200;
// The thumbnail size that every fill asks the cache for; the render hook below draws at three
// times this size, 480 x 390 pixels.
const QSize kBild(160, 130);

void ensureApp() {
  // Kept to the end of the process: its fonts outlive the benchmarks' static pictures.
  static QApplication *app = nullptr;
  // Each benchmark calls this first, but Qt allows one application object per process, so later
  // calls end here.
  if (app != nullptr)
    return;
  // The last argument 0 keeps a platform that the environment already names.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps a reference to argc and the argv pointers, so all three must live as long
  // as it does.
  static int argc = 1;
  static char name[] = "labelliste_bench";
  static char *argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
  out::vorschauHooks().RenderLabelBitmap = [](const lb::TLabelRec &l, QSize size) {
    QImage i(size * 3, QImage::Format_RGB888);
    i.fill(Qt::white);
    QPainter p(&i);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    p.setFont(f);
    for (int y = 20; y < i.height(); y += 18)
      p.drawLine(10, y, i.width() - 10, y);
    p.drawRect(4, 4, i.width() - 9, i.height() - 9);
    p.drawText(i.rect(), Qt::AlignCenter, QString::fromStdString(l.Name.str()));
    return i;
  };
}

// Builds the records on the first call and hands out the same list afterwards, so a byte changed
// by one benchmark stays changed for the next.
std::vector<std::unique_ptr<lb::TLabelRec>> &labels() {
  static std::vector<std::unique_ptr<lb::TLabelRec>> list;
  if (list.empty()) {
    for (int i = 0; i < kLabels; ++i) {
      auto r = std::make_unique<lb::TLabelRec>();
      // Zeroes the whole record first, so that bytes not assigned below are equal from run to run.
      std::memset(static_cast<void *>(r.get()), 0, sizeof(lb::TLabelRec));
      r->Gruppe = "Gruppe" + std::to_string(i % 7);
      r->Name = "Label " + std::to_string(i);
      r->StreamLaenge = 2000;
      // The index i shifts the pattern, so labels differ in content too: byte 10 is 310 & 0xFF =
      // 54 in label 0 and 57 in label 3.
      for (int b = 0; b < 2000; ++b)
        r->Stream[b] = static_cast<uint8_t>((b * 31 + i) & 0xFF);
      list.push_back(std::move(r));
    }
  }
  return list;
}

void fill() {
  for (const auto &l : labels())
    benchmark::DoNotOptimize(out::labelDaumen().Daumen(*l, kBild, false, 0xFFFFFF));
}

void BM_FillLabelListeCold(benchmark::State &state) {
  ensureApp();
  for (auto _ : state) {
    // The clearing lies inside the timed loop, so its cost counts towards the cold figure.
    out::labelDaumen().clear();
    fill();
  }
  state.counters["renders"] = out::labelDaumen().Renderings();
}

void BM_FillLabelListeWarm(benchmark::State &state) {
  ensureApp();
  out::labelDaumen().clear();
  fill();
  // Read after the untimed first fill, so that the difference below holds only what the timed
  // fills rendered.
  const int vorher = out::labelDaumen().Renderings();
  for (auto _ : state)
    fill();
  state.counters["renders"] = out::labelDaumen().Renderings() - vorher;
}

void BM_FillLabelListeOneChanged(benchmark::State &state) {
  ensureApp();
  out::labelDaumen().clear();
  fill();
  const int vorher = out::labelDaumen().Renderings();
  int64_t runden = 0;
  for (auto _ : state) {
    // The byte wraps from 255 to 0, so it differs from the previous round's value each time; in a
    // fresh list it starts at (5 * 31 + 17) & 0xFF = 172.
    labels()[17]->Stream[5] = static_cast<uint8_t>(labels()[17]->Stream[5] + 1);
    fill();
    ++runden;
  }
  state.counters["renders_per_fill"] =
      static_cast<double>(out::labelDaumen().Renderings() - vorher) / static_cast<double>(runden);
}

BENCHMARK(BM_FillLabelListeCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLabelListeWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLabelListeOneChanged)->Unit(benchmark::kMillisecond);

} // namespace
