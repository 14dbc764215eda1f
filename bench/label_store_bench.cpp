// Loading a label of 60 texts onto a label area (LoadLabel from a real QVLABELS) against
// drawing the same 60 texts at printer resolution (mode 1, 300 dpi) into a page picture. Both
// are reported per text element ("cell"), so that the two figures compare directly: loading a
// label for a print should not cost more than printing it.

#include "editor/labelstore.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "platform/gui/canvas.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shapes/elementkinds.h"
#include "shapes/qxdetik.h"
#include "shapes/qxlabel.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
namespace sh = quivel::shapes;

constexpr int kTexts = 60;
constexpr double kDpi300 = 300 / 25.4;

QApplication &app() {
  static int argc = 1;
  static char name[] = "label_store_bench";
  static char *argv[] = {name, nullptr};
  static QApplication *a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *a;
}

// A data directory with one label of 60 texts in QVLABELS, made once.
class Daten {
public:
  Daten() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quivel-labelbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      std::abort();
    dir_ = pattern;
    std::filesystem::create_directories(dir_ + "/daten/temp");
    rs::ProgrammPfad = dir_ + "/";
    rs::GefundenerDatenPfad = rs::DatenPfad = dir_ + "/daten/";
    rs::TempPfad = dir_ + "/daten/temp/";
    rs::ifdHooks().isOwnFile = [this](const std::string &f) { return f.rfind(dir_, 0) == 0; };
    rs::ifdHooks().showFehler = [](const std::string &) {};
    rs::ifdHooks().showHinweis = [](const std::string &) {};
    if (!rs::StartDateiverwaltung() || !lb::OpenQVLABELS())
      std::abort();
    sh::RegisterShapeKinds();
    quivel::editor::InstallLabelStoreHooks();

    lb::Dateien.QVLABELS.F->ClearRecord();
    lb::AktLabel->Gruppe = "QSL";
    lb::AktLabel->Name = "Bench";
    lb::Dateien.QVLABELS.F->SetVarRecLength(3317);
    lb::Dateien.QVLABELS.F->AddRecord();
    quivel::controls::TGetLabelPanel panel;
    panel.Factor = 4;
    fill(&panel);
    select();
    if (!quivel::editor::SaveLabel(&panel))
      std::abort();
  }
  ~Daten() {
    lb::CloseQVLABELS();
    rs::StopDateiverwaltung();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // 60 texts in a grid of 6 columns, as on a label with many fields.
  static void fill(QWidget *on) {
    for (int i = 0; i < kTexts; ++i) {
      auto *t = new sh::TQxLabel(on, sh::NoPosition, sh::NoPosition);
      t->FontName = "Arial";
      t->FontSizeMM = 3 + i % 4;
      t->SetText("DL" + std::to_string(i) + "ABC 14.074 MHz");
      const double x = 5 + (i % 6) * 45, y = 5 + (i / 6) * 9;
      t->SetBoundsMM(x, y, x + 40, y + 6);
      if (i % 7 == 0)
        t->RotateBy(-0.3);
      t->Loading = false;
    }
  }
  static void select() {
    lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey("QSL", "Bench", 0));
  }

private:
  std::string dir_;
};

Daten &daten() {
  app();
  static Daten d;
  return d;
}

void BM_LoadLabelOntoArea(benchmark::State &state) {
  daten();
  for (auto _ : state) {
    sh::TQxDEtik area;
    area.Massstab = kDpi300;
    Daten::select();
    benchmark::DoNotOptimize(quivel::editor::LoadLabel(&area));
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["per_cell_us"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kTexts),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LoadLabelOntoArea)->Unit(benchmark::kMillisecond);

void BM_DrawTextsAt300Dpi(benchmark::State &state) {
  daten();
  quivel::controls::TGetLabelPanel panel;
  panel.Factor = kDpi300;
  Daten::fill(&panel);
  QImage page(3508, 2480, QImage::Format_RGB888); // an A4 page across at 300 dpi
  for (auto _ : state) {
    page.fill(Qt::white);
    quivel::platform::TCanvas canvas(&page);
    for (QObject *c : panel.children())
      if (auto *t = qobject_cast<sh::TQxLabel *>(c))
        t->Draw(canvas, sh::DrawPrint, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
  state.counters["per_cell_us"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kTexts),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_DrawTextsAt300Dpi)->Unit(benchmark::kMillisecond);

} // namespace
