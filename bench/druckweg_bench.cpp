// The print button as a user presses it in the started program: the program started as main()
// starts it (no metric hook: each page's label area asks the program's printer for its metrics,
// as in the program), a sheet label of 3 x 8 labels on a delimited logbook whose print list
// holds 24, 240 or 2,400 QSOs (1, 10 and 100 pages), printed on the PDF printer into a file the
// label's set-up names. Reported: milliseconds per run and labels per second (the median of
// three runs), and the questions the run put to the print system (its printer list, default
// printer and a printer's properties, each a round trip to the scheduler), which stay the
// same for 1, 10 and 100 pages.
//
// The same print button for a label on a CUPS queue of the benchmark's own (a raw queue that
// throws its jobs away, so that only the program's own work is measured; left out, saying so,
// where no cupsd runs or no queue can be added): the job's pages go into a PDF as on the PDF
// printer, and are then handed to the scheduler. Both report the process's CPU time per label,
// which for the queue is to stay within 10 % of the PDF printer's.
//
// Choosing a label as the user does in the label list, two designed labels on a CUPS printer
// (the queue "quivel-pdf" where scripts/cups-pdf-queue set it up, else the PDF printer; the
// benchmark's label names it) whose print list holds 10,000 QSOs, the window laid out and
// painted: milliseconds per choice (the median of five runs of ten; the aim is under 50 ms) and
// the questions to the print system per choice.

#include "bench_support.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/druckerwahl.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "shell/hauptwin.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
namespace sh = quivel::shell;
namespace platform = quivel::platform;
namespace bench = quivel::bench;

// One of CUPS' administration tools with its arguments; true when it ran and succeeded.
bool CupsWerkzeug(const QString &werkzeug, const QStringList &argumente) {
  QProcess p;
  p.start(werkzeug, argumente);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A raw CUPS queue of the benchmark's own whose jobs go to /dev/null; removed at the end. Empty
// where none can be added.
struct Warteschlange {
  QString name = QStringLiteral("qvbench%1").arg(::getpid());
  bool da = CupsWerkzeug(QStringLiteral("lpadmin"),
                         {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("file:///dev/null")});
  ~Warteschlange() {
    if (da)
      CupsWerkzeug(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
  }
};

// The CPU time the process used so far, in seconds.
double ProzessZeit() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The started program on a home of the benchmark's own, with the label "Druck" and, where a
// queue of its own can be added, "DruckCups" on it.
struct Programm : bench::GestartetesProgramm {
  QString pdf;
  QString wahlDrucker;  // the printer of the labels the choice benchmark chooses
  Warteschlange eigene; // the queue of the benchmark's own

  // No one sits at the screen: the check list after the run is cancelled (no marks, the print
  // list stays for the next run), a question answered "Nein", which keeps the print list.
  Programm()
      : GestartetesProgramm("druckweg", [](QDialog &d) {
          return QByteArray(d.metaObject()->className()).endsWith("listegedrucktform") ? 2 : 7;
        }) {
    pdf = QString::fromStdString((dir / "druck.pdf").string());
    neuesLabel("Druck", platform::Printers::PdfPrinterName());
    quivel::output::SetzePdfDatei(*lb::AktLabel, pdf);
    const QString queue = QStringLiteral("quivel-pdf");
    wahlDrucker = QPrinterInfo::availablePrinterNames().contains(queue)
                      ? queue
                      : platform::Printers::PdfPrinterName();
    neuesLabel("Wahl A", wahlDrucker);
    neuesLabel("Wahl B", wahlDrucker);
    if (eigene.da)
      neuesLabel("DruckCups", eigene.name);
    window->FillLabelListe(true);
  }

  // Call, date, time, band (from the frequency column), mode and RST, and a fixed text, on the
  // seed's 3 x 8 sheet and the logbook, printed on `drucker`.
  void neuesLabel(const char *name, const QString &drucker) {
    bench::NeuerLabelSatz(name, logbuch, bench::kQsoSpalten, [&drucker](lb::TLabelRec &r) {
      r.Druckername = platform::fromQString(drucker);
      bench::SetzeQsoFelder(r.Logbuch);
    });
    bench::SpeichereQsoDesign();
  }

  // The label's item in the main window's label list.
  QListWidgetItem *item(const char *name) const {
    QListWidgetItem *found = GestartetesProgramm::item(name);
    if (found == nullptr)
      std::abort();
    return found;
  }

  // The label chosen in the list with n QSOs in its print list (shared by the labels of the
  // logbook).
  void waehle(const char *name, int n) {
    window->ListViewLabel->setCurrentItem(nullptr);
    window->ListViewLabel->setCurrentItem(item(name));
    bench::FuelleAuswahl(lb::AktLabel->Logbuch, n, bench::qsoZeile);
    // The selection keeps its count in each label of the logbook, as "Datenauswahl" leaves it.
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      if (lb::AktLabel->Gruppe.str() == "BENCH") {
        lb::AktLabel->Logbuch.AuswahlAnzahl = n;
        lb::StoreAktLabel();
      }
    // Chosen again: the main window lists the print list and takes its count.
    window->ListViewLabel->setCurrentItem(nullptr);
    window->ListViewLabel->setCurrentItem(item(name));
    if (lb::AktLabel->Name.str() != name)
      std::abort();
  }

  // The PDF files the runs wrote, removed; their number.
  int raeumeAuf() const {
    const QDir ordner(QString::fromStdString(dir.string()));
    const QStringList dateien = ordner.entryList({QStringLiteral("druck*.pdf")}, QDir::Files);
    for (const QString &d : dateien)
      QFile::remove(ordner.filePath(d));
    return int(dateien.size());
  }
};

Programm *programm = nullptr;

// The print button for the label `name` on `drucker`, with n QSOs in its print list.
void DruckKnopf(benchmark::State &state, const char *name, const QString &drucker) {
  Programm &p = *programm;
  const int n = static_cast<int>(state.range(0));
  p.waehle(name, n);
  sh::THauptWin &w = *p.window;
  if (w.QSOAnzahl != n || lb::AktLabel->Name.str() != name ||
      platform::Printer().PrinterName() != drucker) {
    state.SkipWithError(("the print list holds " + std::to_string(w.QSOAnzahl) + " QSOs, label " +
                         lb::AktLabel->Name.str())
                            .c_str());
    return;
  }
  p.raeumeAuf();
  int64_t fragen = 0;
  int dateien = 0;
  double cpu = 0;
  for (auto _ : state) {
    w.eSpalte->SetValue(static_cast<uint8_t>(1));
    w.eZeile->SetValue(static_cast<uint8_t>(1));
    w.eAnzahl->SetValue(static_cast<int32_t>(1));
    const int64_t vorher = platform::PrintSystemQueries();
    const double cpuVorher = ProzessZeit();
    w.btnDruck->click();
    cpu += ProzessZeit() - cpuVorher;
    fragen += platform::PrintSystemQueries() - vorher;
    state.PauseTiming();
    dateien += p.raeumeAuf();
    state.ResumeTiming();
  }
  if (drucker == platform::Printers::PdfPrinterName() && dateien != int(state.iterations()))
    state.SkipWithError("a run wrote no PDF file");
  state.counters["Labels/s"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["CPU_us/Label"] = cpu * 1e6 / (double(n) * double(state.iterations()));
  state.counters["Druckerfragen"] = double(fragen) / double(state.iterations());
}

// The CUPS road first: the process has not printed on the PDF printer before it.
void BM_DruckKnopfCups(benchmark::State &state) {
  if (!programm->eigene.da) {
    state.SkipWithError("no cupsd, or no queue of the benchmark's own can be added here");
    return;
  }
  DruckKnopf(state, "DruckCups", programm->eigene.name);
}
BENCHMARK(BM_DruckKnopfCups)
    ->Arg(24)
    ->Arg(240)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// Only the label on the PDF printer and the one on the benchmark's own queue are printed: the
// shared CUPS queue is not.
void BM_DruckKnopf(benchmark::State &state) {
  DruckKnopf(state, "Druck", platform::Printers::PdfPrinterName());
}
BENCHMARK(BM_DruckKnopf)
    ->Arg(24)
    ->Arg(240)
    ->Arg(2400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void BM_LabelWahl(benchmark::State &state) {
  Programm &p = *programm;
  const int n = static_cast<int>(state.range(0));
  p.waehle("Wahl A", n);
  sh::THauptWin &w = *p.window;
  const char *const labels[] = {"Wahl A", "Wahl B"};
  int64_t fragen = 0;
  int turn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QListWidgetItem *naechstes = p.item(labels[++turn % 2]);
    const int64_t vorher = platform::PrintSystemQueries();
    state.ResumeTiming();
    w.ListViewLabel->setCurrentItem(naechstes);
    // The window laid out and painted as the user sees it next.
    benchmark::DoNotOptimize(w.grab());
    state.PauseTiming();
    fragen += platform::PrintSystemQueries() - vorher;
    state.ResumeTiming();
  }
  if (w.QSOAnzahl != n || lb::AktLabel->Name.str() != labels[turn % 2])
    state.SkipWithError("the label was not chosen with its print list");
  state.SetLabel(p.wahlDrucker.toStdString());
  state.counters["Druckerfragen"] = double(fragen) / double(state.iterations());
}
BENCHMARK(BM_LabelWahl)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

// The program is started before the benchmarks and closed after them, inside main: its close
// steps need the application, which static teardown would already have taken.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  programm = new Programm();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window closed (the program's close steps) before the application goes.
  programm->beende();
  delete programm;
  return 0;
}
