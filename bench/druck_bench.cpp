// A print run of 1,000 QSOs on a 3 x 8 sheet straight into a PDF file: each label shows call,
// date, time, band, mode and RST through placeholders and one fixed text. Beside it, as the
// floor, a plain QPainter draws the same 1,000 labels' seven texts into a PDF in the same
// program. Both are reported in labels per second (the median of three runs each, in this
// process) by processor time and by the wall clock, with their ratios; the aim is the run within
// 5x of the floor.
//
// The two other waits of a user: the print preview of the same 1,000 labels opened and shown,
// and the main window's label list of 200 labels with thumbnails made by the program's own
// renderer (RenderLabelBild behind labelDaumen(), as InstallVorschauHooks sets it up): all
// rendered anew, all from the cache, and after one label changed.
//
// The memory of a direct run: the peak resident size while 1,000, 10,000 and 40,000 distinct
// QSOs go straight into the PDF file, and its growth over the resident size just before the
// run (the print list filled, the run's form not yet made). A direct run holds a page or two at
// a time, a plan of a few dozen bytes per QSO and, until its file is whole, the numbers of the
// pages that went out; the record store's caches grow by a bounded amount while it reads its
// print list and writes its journal. So the larger runs' peaks stay within a few MB of the
// smallest one's. Each of these runs is measured in a process of its own that the benchmark
// starts, so that its figures are the same whatever ran before it.

#include "bench_support.h"
#include "benchdaten.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "output/druckvorschau.h"
#include "output/labelvorschau.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/printer.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/read_cache.h"
#include "shapekinds/registerkinds.h"
#include "shapes/elementkinds.h"
#include "shapes/shapeshooks.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using namespace quivel::bench;
namespace out = quivel::output;
namespace shapes = quivel::shapes;

constexpr int kQsos = 1000;
const char *const kBands[] = {"20 m", "40 m", "80 m", "15 m"};

struct Umgebung {
  fs::path dir;
  std::string pdf;
  QApplication *app = nullptr;

  Umgebung() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "druck_bench";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);

    dir = StarteDatenverwaltung("druck");
    pdf = (dir / "lauf.pdf").string();
    const std::string d = dir.string() + "/";
    shapes::ClearElementKinds();
    quivel::shapekinds::RegisterAllKinds();
    quivel::editor::InstallLabelStoreHooks();
    out::InstallDruckvorschauHooks();
    out::InstallVorschauHooks();
    quivel::platform::guiHooks().modal = [](QDialog &) { return 1; };
    shapes::shapesHooks().DruckerMetrikHook = [] {
      const quivel::platform::PrinterMetrics m = quivel::platform::pdfPrinterMetrics();
      shapes::DruckerMetrik r;
      r.LogPixelsX = m.LogPixelsX;
      r.LogPixelsY = m.LogPixelsY;
      r.PhysicalWidth = r.PrintableWidth = m.PhysicalWidth;
      r.PhysicalHeight = r.PrintableHeight = m.PhysicalHeight;
      return r;
    };
    // The program's PDF printer, writing the file named in its set-up.
    quivel::platform::Printer().setPrinterByName(quivel::platform::Printers::PdfPrinterName());
    quivel::platform::Printer().setPdfOutputFile(QString::fromStdString(pdf));

    // The sheet: 3 x 8 labels of 70 x 36 mm on A4.
    if (!lb::OpenKEVA1001())
      std::abort();
    lb::TEtikettenformatRec f{};
    f.Marke = "Bench";
    f.Name = "3x8";
    f.Breite = 7;
    f.Hoehe = 3.6;
    f.AnzSpalte = 8;
    f.AnzZeile = 3;
    f.LinkerRand = 0.5;
    f.ObererRand = 0.45;
    f.HorizAbstand = 7;
    f.VertAbstand = 3.6;
    f.BlattFormat = 2;
    lb::Dateien.KEVA1001.F->ClearRecord();
    std::memcpy(lb::Dateien.KEVA1001.Buf, &f, sizeof f);
    lb::Dateien.KEVA1001.F->AddRecord();
    lb::CloseKEVA1001();

    // The label and its logbook.
    NeuesBenchLabel("Druck");
    lb::AktLabel->Etikettenformat = quivel::text::PadStr("Bench", 10) + "3x8";
    lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    SetzeTextLogbuch(def, d + "log.txt", kQsoSpalten);
    SetzeQsoFelder(def);
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    lb::StoreAktLabel();
    SpeichereQsoDesign();

    if (!lb::OpenLogbuch(2, lb::lsAuswahl))
      std::abort();
    SchreibeAuswahlZeilen(lb::GetLogbuchFile(2, lb::lsAuswahl), 0, kQsos, qsoZeile);
    def.AuswahlAnzahl = kQsos;
    lb::StoreAktLabel();
  }

  ~Umgebung() {
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, e->F->BufSize);
    rs::ifdGlobals().reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Umgebung &umgebung() {
  static Umgebung env;
  return env;
}

// One print run of the 1,000 QSOs into the PDF file.
bool druckLauf() {
  out::TDruckvorschau form(nullptr);
  out::Druckvorschau = &form;
  form.QSOAnzahl = kQsos;
  form.RunDruck(true);
  out::Druckvorschau = nullptr;
  return form.Seiten.size() == 42;
}

// The floor: the same texts at the same places with a plain QPainter into a PDF.
void boden(const std::string &pdf) {
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  QFont font(QStringLiteral("Arial"));
  const auto mm = [](double v) { return static_cast<int>(v * 300 / 25.4); };
  for (int i = 0; i < kQsos; ++i) {
    if (i > 0 && i % 24 == 0)
      writer.newPage();
    const int zelle = i % 24;
    const double x = 5 + (zelle % 3) * 70, y = 4.5 + (zelle / 3) * 36;
    const std::string z = qsoZeile(i);
    std::vector<std::string> teile;
    std::size_t a = 0;
    for (std::size_t b; (b = z.find(';', a)) != std::string::npos; a = b + 1)
      teile.push_back(z.substr(a, b - a));
    teile.push_back(z.substr(a));
    font.setPixelSize(mm(4));
    p.setFont(font);
    p.drawText(mm(x + 3), mm(y + 10), QString::fromStdString(teile[1]));
    p.drawText(mm(x + 3), mm(y + 18), QString::fromStdString(teile[0]));
    p.drawText(mm(x + 32), mm(y + 18), QString::fromStdString(teile[2]));
    p.drawText(mm(x + 47), mm(y + 18), QString::fromLatin1(kBands[i % 4]));
    p.drawText(mm(x + 3), mm(y + 26), QString::fromStdString(teile[4]));
    p.drawText(mm(x + 22), mm(y + 26), QString::fromStdString(teile[5]));
    font.setPixelSize(mm(5));
    p.setFont(font);
    p.drawText(mm(x + 3), mm(y + 34), QStringLiteral("Tnx QSO 73"));
  }
}

// The processor time and the wall-clock time that f takes: on a shared machine the wall clock
// mostly measures the other processes.
struct Zeiten {
  double cpu = 0, wand = 0;
};

template <typename F> Zeiten sekunden(F &&f) {
  const auto jetzt = [](clockid_t uhr) {
    timespec t{};
    clock_gettime(uhr, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double cpu = jetzt(CLOCK_PROCESS_CPUTIME_ID), wand = jetzt(CLOCK_MONOTONIC);
  f();
  return {jetzt(CLOCK_PROCESS_CPUTIME_ID) - cpu, jetzt(CLOCK_MONOTONIC) - wand};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The run and its floor, three times each, alternating; reported as the median labels per
// second of each and the run's distance from the floor, by processor time and wall clock.
void laufGegenBoden(benchmark::State &state, const char *was) {
  Umgebung &env = umgebung();
  const std::string pdf = (env.dir / "boden.pdf").string();
  std::vector<double> lauf, floor, laufWand, floorWand;
  for (auto _ : state) {
    bool ok = true;
    const Zeiten t = sekunden([&ok] { ok = druckLauf(); });
    state.SetIterationTime(t.cpu);
    if (!ok)
      state.SkipWithError("not 42 pages");
    lauf.push_back(t.cpu);
    laufWand.push_back(t.wand);
    const Zeiten b = sekunden([&pdf] { boden(pdf); });
    floor.push_back(b.cpu);
    floorWand.push_back(b.wand);
  }
  const double laufRate = kQsos / median(lauf), bodenRate = kQsos / median(floor);
  const double laufWandRate = kQsos / median(laufWand), bodenWandRate = kQsos / median(floorWand);
  state.SetItemsProcessed(state.iterations() * kQsos);
  state.counters["labels/s"] = laufRate;
  state.counters["floor labels/s"] = bodenRate;
  state.counters["x floor"] = bodenRate / laufRate;
  state.counters["x floor wall"] = bodenWandRate / laufWandRate;
  std::printf("%s: %.0f labels/s, floor %.0f labels/s, the run takes %.2fx the floor's "
              "processor time\n",
              was, laufRate, bodenRate, bodenRate / laufRate);
  std::printf("%s by the wall clock: %.0f labels/s, floor %.0f labels/s, %.2fx the floor's "
              "time\n",
              was, laufWandRate, bodenWandRate, bodenWandRate / laufWandRate);
}

void BM_DruckLaufPdf(benchmark::State &state) {
  laufGegenBoden(state, "print run");
}
BENCHMARK(BM_DruckLaufPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same run with the texts on no background of their own; the design is put back after.
void BM_DruckLaufPdfDurchsichtig(benchmark::State &state) {
  umgebung();
  SpeichereQsoDesign(true);
  laufGegenBoden(state, "print run, transparent texts");
  SpeichereQsoDesign();
}
BENCHMARK(BM_DruckLaufPdfDurchsichtig)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// A size line of the process's status ("VmHWM", "VmRSS") in MB (0 when the system does not tell).
double statusMB(const char *feld) {
  FILE *f = std::fopen("/proc/self/status", "r");
  if (f == nullptr)
    return 0;
  const std::string muster = std::string(feld) + ": %ld kB";
  char zeile[256];
  long kb = 0;
  while (std::fgets(zeile, sizeof zeile, f) != nullptr)
    if (std::sscanf(zeile, muster.c_str(), &kb) == 1)
      break;
  std::fclose(f);
  return static_cast<double>(kb) / 1024;
}

// The peak resident size of the process since the mark was last reset, in MB.
double spitzeMB() {
  return statusMB("VmHWM");
}

// The present resident size of the process in MB.
double residentMB() {
  return statusMB("VmRSS");
}

// Sets the peak mark back to the present resident size.
void spitzeZuruecksetzen() {
  if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The print preview of the 1,000 QSOs: the pages built, the window shown and painted once.
void BM_Vorschau1000(benchmark::State &state) {
  umgebung();
  for (auto _ : state) {
    out::TDruckvorschau form(nullptr);
    out::Druckvorschau = &form;
    form.QSOAnzahl = kQsos;
    form.RunDruck(false);
    form.resize(1200, 900);
    form.show();
    QApplication::processEvents();
    form.repaint();
    form.hide();
    out::Druckvorschau = nullptr;
    if (form.Seiten.size() != 42)
      state.SkipWithError("not 42 pages");
  }
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kQsos),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Vorschau1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The label list's 200 labels of the same design, each under a name of its own.
std::vector<std::unique_ptr<lb::TLabelRec>> &listenLabels() {
  static std::vector<std::unique_ptr<lb::TLabelRec>> labels;
  if (labels.empty()) {
    umgebung();
    for (int i = 0; i < 200; ++i) {
      auto r = std::make_unique<lb::TLabelRec>(*lb::AktLabel);
      r->Name = "Druck" + std::to_string(i);
      labels.push_back(std::move(r));
    }
  }
  return labels;
}

// The thumbnails of the whole list as the main window asks for them; the current label is what
// it was before.
void listeFuellen() {
  const auto aktuell = std::make_unique<lb::TLabelRec>(*lb::AktLabel);
  for (const auto &l : listenLabels())
    benchmark::DoNotOptimize(out::labelDaumen().Daumen(*l, QSize(160, 130), false, 0xFFFFFF));
  *lb::AktLabel = *aktuell;
}

// Every thumbnail rendered anew.
void BM_LabelDaumenKalt(benchmark::State &state) {
  const std::size_t n = listenLabels().size();
  double zeit = 0;
  for (auto _ : state) {
    out::labelDaumen().clear();
    zeit += sekunden(listeFuellen).cpu;
  }
  if (out::labelDaumen().Renderings() != static_cast<int>(n))
    state.SkipWithError("not every thumbnail rendered");
  state.counters["ms/thumbnail"] =
      zeit * 1000 / static_cast<double>(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_LabelDaumenKalt)->Unit(benchmark::kMillisecond);

// All thumbnails from the cache.
void BM_LabelDaumenWarm(benchmark::State &state) {
  out::labelDaumen().clear();
  listeFuellen();
  const int vorher = out::labelDaumen().Renderings();
  for (auto _ : state)
    listeFuellen();
  if (out::labelDaumen().Renderings() != vorher)
    state.SkipWithError("a thumbnail was rendered again");
}
BENCHMARK(BM_LabelDaumenWarm)->Unit(benchmark::kMillisecond);

// One label changed between two fillings: its thumbnail alone is rendered again.
void BM_LabelDaumenEinerGeaendert(benchmark::State &state) {
  out::labelDaumen().clear();
  listeFuellen();
  const int vorher = out::labelDaumen().Renderings();
  lb::TLabelRec &geaendert = *listenLabels()[17];
  for (auto _ : state) {
    geaendert.Logbuch.AuswahlAnzahl = geaendert.Logbuch.AuswahlAnzahl + 1;
    listeFuellen();
  }
  state.counters["renders per fill"] =
      static_cast<double>(out::labelDaumen().Renderings() - vorher) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_LabelDaumenEinerGeaendert)->Unit(benchmark::kMillisecond);

// The print list grown to `anzahl` distinct QSOs (it only grows: the runs before keep theirs).
void auswahlAuf(int anzahl) {
  rs::TIFDFile *q = lb::GetLogbuchFile(2, lb::lsAuswahl);
  int da = static_cast<int>(lb::AktLabel->Logbuch.AuswahlAnzahl);
  SchreibeAuswahlZeilen(q, da, anzahl, qsoZeile);
  lb::AktLabel->Logbuch.AuswahlAnzahl = std::max(da, anzahl);
  lb::StoreAktLabel();
}

// The process as a run finds it: the record store's read caches empty and the heap's free pages
// given back to the system, so that the run's growth counts what it takes itself.
void speicherRuhe() {
  rs::TReadCache::SetBudgetBlocks(rs::TReadCache::SetBudgetBlocks(1));
  rs::ReturnFreedMemoryToSystem();
}

// What a direct run of some QSOs took: its time, the peak resident size and the resident size
// just before it, in MB.
struct Speicher {
  double sekunden = 0, spitze = 0, vorher = 0;
};

constexpr const char *kSpeicherZeile =
    "direct run of %d distinct QSOs: %lf s, peak RSS %lf MB, %lf MB resident before the run";

// Set in the process that the benchmark below starts to measure one run.
constexpr const char *kEigenerProzess = "QUIVEL_DRUCK_BENCH_EIN_LAUF";

// The run of `anzahl` QSOs in this process, after one of 1,000 (the fonts, the printer and the
// caches as a run leaves them).
bool speicherHier(int anzahl, Speicher &m) {
  umgebung();
  druckLauf();
  auswahlAuf(anzahl);
  speicherRuhe();
  spitzeZuruecksetzen();
  m.vorher = residentMB();
  bool alle = false;
  m.sekunden = sekunden([&] {
                 out::TDruckvorschau form(nullptr);
                 out::Druckvorschau = &form;
                 form.QSOAnzahl = anzahl;
                 form.RunDruck(true);
                 out::Druckvorschau = nullptr;
                 alle = form.AusgegebeneQsos().size() == static_cast<std::size_t>(anzahl);
               }).wand;
  m.spitze = spitzeMB();
  return alle;
}

// The same run in a process of its own that does nothing else: the memory that the benchmarks
// before it took and freed in this process, which a run takes again before it grows, and the
// blocks of its print list already cached do not make its figure depend on what ran before.
bool speicherAllein(int anzahl, Speicher &m, std::string &fehler) {
  QProcess kind;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kEigenerProzess), QStringLiteral("1"));
  kind.setProcessEnvironment(env);
  kind.start(QStringLiteral("/proc/self/exe"),
             {QStringLiteral("--benchmark_filter=^BM_DruckLaufSpeicher/%1/").arg(anzahl)});
  if (!kind.waitForFinished(-1) || kind.exitStatus() != QProcess::NormalExit ||
      kind.exitCode() != 0) {
    fehler = "the process of the run failed: " + kind.readAllStandardError().toStdString();
    return false;
  }
  for (const QByteArray &zeile : kind.readAllStandardOutput().split('\n')) {
    int n = 0;
    if (std::sscanf(zeile.constData(), kSpeicherZeile, &n, &m.sekunden, &m.spitze, &m.vorher) ==
            4 &&
        n == anzahl)
      return true;
  }
  fehler = "the process of the run reported no figures";
  return false;
}

// The peak resident size of a direct run of `anzahl` distinct QSOs (one label each) into the
// PDF file; the run's own growth is the peak less the resident size just before it (the print
// list set up for the run is not the run's memory). Each figure is measured in a process of its
// own, whatever the benchmarks run before it. A run keeps no more than a page or two, a compact
// plan and the numbers of the pages that went out until the file is whole, so the larger runs'
// peaks stay within a few MB of the smallest one's. Registered last: the print list keeps the
// QSOs added here.
void BM_DruckLaufSpeicher(benchmark::State &state) {
  const int anzahl = static_cast<int>(state.range(0));
  const bool hier = std::getenv(kEigenerProzess) != nullptr;
  Speicher m;
  for (auto _ : state) {
    std::string fehler = "not every QSO went out";
    if (!(hier ? speicherHier(anzahl, m) : speicherAllein(anzahl, m, fehler)))
      state.SkipWithError(fehler.c_str());
    state.SetIterationTime(m.sekunden);
  }
  state.counters["peak RSS MB"] = m.spitze;
  state.counters["run growth MB"] = m.spitze - m.vorher;
  if (hier) {
    std::printf(kSpeicherZeile, anzahl, m.sekunden, m.spitze, m.vorher);
    std::printf("\n");
  } else {
    std::printf("direct run of %d distinct QSOs: peak RSS %.1f MB, %.1f MB resident before the "
                "run, %.1f MB grown\n",
                anzahl, m.spitze, m.vorher, m.spitze - m.vorher);
  }
}
BENCHMARK(BM_DruckLaufSpeicher)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
