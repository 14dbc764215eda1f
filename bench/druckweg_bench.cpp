// The print button as a user presses it in the started program: the program started as main()
// starts it (no metric hook: each page's label area asks the program's printer for its metrics,
// as in the program), a sheet label of 3 x 8 labels on a delimited logbook whose print list
// holds 24, 240 or 2,400 QSOs (1, 10 and 100 pages), printed on the PDF printer into a file the
// label's set-up names. Reported: milliseconds per run and labels per second (the median of
// three runs), and the questions the run put to the print system (its printer list, default
// printer and a printer's properties, each a round trip to the scheduler), which stay the
// same for 1, 10 and 100 pages.
//
// Choosing a label as the user does in the label list, two designed labels on a CUPS printer
// (the queue "quivel-pdf" where scripts/cups-pdf-queue set it up, else the PDF printer; the
// benchmark's label names it) whose print list holds 10,000 QSOs, the window laid out and
// painted: milliseconds per choice (the median of five runs of ten; the aim is under 50 ms) and
// the questions to the print system per choice.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/druckerwahl.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/qxlabel.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"
#include "shell/seed.h"
#include "shell/startfenster.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPrinterInfo>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
namespace sh = quivel::shell;
namespace platform = quivel::platform;

const char *const kModes[] = {"CW", "SSB", "FT8", "RTTY"};
const char *const kFreqs[] = {"14,074", "7,030", "3,573", "21,074"};

std::string qsoZeile(int i) {
  char line[96];
  std::snprintf(line, sizeof line, "%02d.%02d.2024;QQ%dX%d;%02d:%02d;%s;%s;599", i % 28 + 1,
                i % 12 + 1, i % 10, 1000 + i, i % 24, i % 60, kFreqs[i % 4], kModes[i % 4]);
  return line;
}

// The started program on a home of the benchmark's own, with the label "Druck".
struct Programm {
  fs::path dir;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<sh::THauptWin> window;
  QString pdf;
  std::string logbuch;
  QString wahlDrucker; // the printer of the labels the choice benchmark chooses

  Programm() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dir = fs::temp_directory_path() / ("quivel-bench-druckweg-" + std::to_string(::getpid()));
    const std::string home = (dir / "home").string();
    fs::create_directories(home + "/Documents");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    static int argc = 1;
    static char name[] = "druckweg_bench";
    static char *argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    const std::string programDir = (dir / "bin").string();
    std::string fehler;
    if (!sh::SchreibeSeed(QUIVEL_SOURCE_DIR "/data", programDir + "/seed", fehler))
      std::abort();
    sh::PrepareStart(programDir);
    // No one sits at the screen: the start window's pause passes at once; the check list
    // after the run is cancelled (no marks, the print list stays for the next run), a question
    // answered "Nein", which keeps the print list.
    platform::hooks().sleepMs = [](uint32_t) {};
    platform::guiHooks().modal = [](QDialog &d) {
      return QByteArray(d.metaObject()->className()).endsWith("listegedrucktform") ? 2 : 7;
    };
    window = std::make_unique<sh::THauptWin>();
    delete sh::StartFensterqv4;
    sh::StartFensterqv4 = nullptr;
    if (window->Closed())
      std::abort();
    window->show();
    pdf = QString::fromStdString((dir / "druck.pdf").string());
    logbuch = home + "/log.txt";
    neuesLabel("Druck", platform::Printers::PdfPrinterName());
    quivel::output::SetzePdfDatei(*lb::AktLabel, pdf);
    const QString queue = QStringLiteral("quivel-pdf");
    wahlDrucker = QPrinterInfo::availablePrinterNames().contains(queue)
                      ? queue
                      : platform::Printers::PdfPrinterName();
    neuesLabel("Wahl A", wahlDrucker);
    neuesLabel("Wahl B", wahlDrucker);
    window->FillLabelListe(true);
  }

  // The window closed (the program's close steps) before the application goes.
  void schliesse() {
    window.reset();
    app.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Call, date, time, band (from the frequency column), mode and RST, and a fixed text, on the
  // seed's 3 x 8 sheet and the logbook, printed on `drucker`.
  void neuesLabel(const char *name, const QString &drucker) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec &r = *lb::AktLabel;
    r.Gruppe = "BENCH";
    r.Name = name;
    r.Etikettenformat =
        quivel::text::PadStr("Standard", 10) + quivel::text::PadStr("3x8 70 x 37 mm", 20);
    r.Druckername = platform::fromQString(drucker);
    lb::TLogbuchDefRec &def = r.Logbuch;
    def.Art = lb::laTextGetrennt;
    def.Trennzeichen = ';';
    def.Datei = logbuch;
    const char *spalten[] = {"QSO_DATE", "CALL", "TIME_ON", "FREQ", "MODE", "RST_SENT"};
    const uint8_t breiten[] = {10, 12, 5, 8, 5, 3};
    for (int c = 0; c < 6; ++c) {
      def.Spalten[c].Name = spalten[c];
      def.Spalten[c].Breite = breiten[c];
    }
    def.FeldKarte2[5] = 1;
    def.FeldKarte1[0] = 2;
    def.FeldKarte1[1] = 5;
    def.FeldKarte1[2] = 4;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    if (rs::IfdErrorClass != 0)
      std::abort();
    quivel::controls::TGetLabelPanel panel;
    panel.Factor = 4;
    const auto platz = [&panel](int feld, double l, double t, double rechts, double b) {
      auto *p = new quivel::shapekinds::TQxPlatzhalter(&panel, quivel::shapes::NoPosition,
                                                       quivel::shapes::NoPosition);
      p->FeldIndex = feld;
      p->FontName = "Arial";
      p->FontSizeMM = 4;
      p->SetText("x");
      p->SetBoundsMM(l, t, rechts, b);
      p->Loading = false;
    };
    platz(2, 3, 3, 40, 10);
    platz(1, 3, 12, 30, 18);
    platz(3, 32, 12, 45, 18);
    platz(4, 47, 12, 65, 18);
    platz(5, 3, 20, 20, 26);
    platz(6, 22, 20, 32, 26);
    auto *t = new quivel::shapes::TQxLabel(&panel, quivel::shapes::NoPosition,
                                           quivel::shapes::NoPosition);
    t->FontName = "Arial";
    t->FontSizeMM = 5;
    t->SetText("Tnx QSO 73");
    t->SetBoundsMM(3, 28, 60, 34);
    t->Loading = false;
    if (!quivel::editor::SaveLabel(&panel))
      std::abort();
  }

  // The label's item in the main window's label list.
  QListWidgetItem *item(const char *name) const {
    const QList<QListWidgetItem *> found =
        window->ListViewLabel->findItems(QString::fromLatin1(name), Qt::MatchStartsWith);
    if (found.isEmpty())
      std::abort();
    return found.front();
  }

  // The label chosen in the list with n QSOs in its print list (shared by the labels of the
  // logbook).
  void waehle(const char *name, int n) {
    window->ListViewLabel->setCurrentItem(nullptr);
    window->ListViewLabel->setCurrentItem(item(name));
    lb::SetZeilenHerkunft(lb::LogbuchHerkunft(lb::AktLabel->Logbuch));
    if (!lb::OpenLogbuch(2, lb::lsAuswahl))
      std::abort();
    lb::EmptyLogbuch(2, lb::lsAuswahl);
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
    for (int i = 0; i < n; ++i) {
      const std::string text = qsoZeile(i);
      const std::string data = std::string(1, static_cast<char>(text.size())) + text;
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, data.data(), data.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      f->AddRecord();
    }
    lb::CloseLogbuch(2, lb::lsAuswahl);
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

void BM_DruckKnopf(benchmark::State &state) {
  Programm &p = *programm;
  const int n = static_cast<int>(state.range(0));
  p.waehle("Druck", n);
  sh::THauptWin &w = *p.window;
  // Only the label on the PDF printer is printed: the CUPS queue is shared.
  if (w.QSOAnzahl != n || lb::AktLabel->Name.str() != "Druck" ||
      platform::Printer().PrinterName() != platform::Printers::PdfPrinterName()) {
    state.SkipWithError(("the print list holds " + std::to_string(w.QSOAnzahl) + " QSOs, label " +
                         lb::AktLabel->Name.str())
                            .c_str());
    return;
  }
  p.raeumeAuf();
  int64_t fragen = 0;
  int dateien = 0;
  for (auto _ : state) {
    w.eSpalte->SetValue(static_cast<uint8_t>(1));
    w.eZeile->SetValue(static_cast<uint8_t>(1));
    w.eAnzahl->SetValue(static_cast<int32_t>(1));
    const int64_t vorher = platform::PrintSystemQueries();
    w.btnDruck->click();
    fragen += platform::PrintSystemQueries() - vorher;
    state.PauseTiming();
    dateien += p.raeumeAuf();
    state.ResumeTiming();
  }
  if (dateien != int(state.iterations()))
    state.SkipWithError("a run wrote no PDF file");
  state.counters["Labels/s"] =
      benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["Druckerfragen"] = double(fragen) / double(state.iterations());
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
  programm->schliesse();
  delete programm;
  return 0;
}
