// The main window's print list at length, as a user meets it: the program started as main()
// starts it, two sheet labels on one delimited logbook whose print list holds 0 or 10,000 QSOs,
// and each turn chooses the other label in the label list and lets the window lay itself out
// and paint. That is everything choosing a label does (the label's preview, the print list
// read, the hidden list of entries and the grid's model filled, the columns sized, the sheet
// preview with its first page of QSOs) and the first paint of the window. Reported in
// milliseconds per choice and the memory the listing keeps, the median of five runs; the aim
// for 10,000 QSOs is under 50 ms and a few MB. The run with an empty print list shows what
// choosing costs without a list. Beside them, the questions a choice puts to the print system
// (its printer list, default printer and a printer's properties, each a round trip to the
// scheduler).

#include "bench_support.h"
#include "logbook/activelogbook.h"
#include "logbook/records.h"
#include "platform/gui/cupsprinter.h"
#include "shell/druckliste.h"
#include "shell/hauptwin.h"

#include <QDialog>
#include <QListWidget>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

namespace {

namespace lb = quivel::logbook;
namespace sh = quivel::shell;
namespace bench = quivel::bench;

constexpr const char *kLabels[] = {"Liste A", "Liste B"};

// Date, time, call, mode, frequency and name.
constexpr bench::SpaltenDef kSpalten[] = {{"QSO_DATE", 10}, {"TIME_ON", 4}, {"CALL", 12},
                                          {"MODE", 4},      {"FREQ", 8},    {"NAME", 12}};

// The started program on a home of the benchmark's own.
struct Programm : bench::GestartetesProgramm {
  // No one sits at the screen: a question is answered "Nein", which keeps the print list.
  Programm() : GestartetesProgramm("druckliste", [](QDialog &) { return 7; }) {
    for (const char *label : kLabels)
      addLabel(label);
    window->FillLabelListe(true);
  }

  // The program ends as its main() ends it: the window closed (its close runs the automatic
  // backup and lets the events run), then deleted while the application still stands.
  ~Programm() {
    window->close();
    beende();
  }

  // A label of the benchmark's group on the delimited logbook, its columns date, time, call,
  // mode, frequency and name.
  void addLabel(const char *name) {
    bench::NeuerLabelSatz(name, logbuch, kSpalten, [](lb::TLabelRec &r) {
      lb::TLogbuchDefRec &def = r.Logbuch;
      def.FeldKarte2[5] = 1;
      def.FeldKarte2[6] = 2;
      def.FeldKarte1[0] = 3;
      def.FeldKarte1[1] = 4;
      def.FeldKarte1[2] = 5;
    });
  }

  // The shared print list holding n QSOs of the logbook, as the selection leaves it.
  void fuelleDruckliste(int n) {
    window->ListViewLabel->setCurrentItem(item(kLabels[0]));
    bench::FuelleAuswahl(lb::AktLabel->Logbuch, n, [](int i) {
      return "01.02.2024;" + std::to_string(1000 + i % 1200) + ";QQ" + std::to_string(10000 + i) +
             ";" + bench::kModes[i % 4] + ";14.0" + std::to_string(10 + i % 80) + ";Name" +
             std::to_string(i % 97);
    });
  }
};

// Made at the first benchmark's start and closed by main() after the last one, never in the
// process's static teardown, where the application and the record store's state are gone.
std::unique_ptr<Programm> &programmSlot() {
  static std::unique_ptr<Programm> p;
  return p;
}

Programm &programm() {
  std::unique_ptr<Programm> &p = programmSlot();
  if (!p)
    p = std::make_unique<Programm>();
  return *p;
}

void BM_LabelWaehlen(benchmark::State &state) {
  Programm &p = programm();
  const int n = static_cast<int>(state.range(0));
  p.fuelleDruckliste(n);
  sh::THauptWin &w = *p.window;
  std::size_t behalten = 0;
  int64_t fragen = 0;
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QListWidgetItem *item = p.item(kLabels[++turn % 2]);
    // What the listing keeps is measured from an empty list.
    w.qsomodell->setZeilen({});
    w.qsoliste->clear();
    const std::size_t vorher = mallinfo2().uordblks;
    const int64_t gefragt = quivel::platform::PrintSystemQueries();
    state.ResumeTiming();
    w.ListViewLabel->setCurrentItem(item);
    // The window laid out and painted as the user sees it next.
    benchmark::DoNotOptimize(w.grab());
    state.PauseTiming();
    fragen += quivel::platform::PrintSystemQueries() - gefragt;
    const std::size_t nachher = mallinfo2().uordblks;
    behalten = nachher > vorher ? nachher - vorher : 0;
    state.ResumeTiming();
  }
  if (w.qsomodell->rowCount() != n || w.qsoliste->count() != n ||
      lb::AktLabel->Name.str() != kLabels[turn % 2])
    state.SkipWithError(("the label was not chosen with its print list: " +
                         std::to_string(w.qsomodell->rowCount()) + " rows, " +
                         std::to_string(w.qsoliste->count()) + " entries, label " +
                         lb::AktLabel->Name.str())
                            .c_str());
  // The heap the listing keeps (the sanitizers' own allocator is not counted by mallinfo2: in
  // such a build it reads 0).
  state.counters["MB"] = static_cast<double>(behalten) / (1024.0 * 1024.0);
  state.counters["Druckerfragen"] = double(fragen) / double(state.iterations());
}
BENCHMARK(BM_LabelWaehlen)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

// The benchmarks, then the program closed inside main.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  programmSlot().reset();
  return 0;
}
