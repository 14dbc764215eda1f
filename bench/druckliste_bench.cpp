// The main window's print list at length: a label whose print list holds 10,000 QSOs of a
// delimited logbook is listed as choosing it does (FillQSOListe: the print list walked, the
// print run's entries and the grid's model filled, the columns sized) and the grid's visible
// part painted. Reported in milliseconds per listing and the memory the listing keeps; the aim
// is under 50 ms and a few MB.

#include "benchdaten.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shell/druckliste.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QPixmap>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using namespace quivel::bench;
namespace sh = quivel::shell;

constexpr int kQsos = 10000;

struct Umgebung {
  fs::path dir;
  std::unique_ptr<QApplication> app;

  Umgebung() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "druckliste_bench";
    static char *argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    dir = StarteDatenverwaltung("druckliste");
    const std::string d = dir.string() + "/";
    // The settings (which logbook the print list holds) go to the bench's own folder.
    setenv("XDG_CONFIG_HOME", d.c_str(), 1);
    NeuesBenchLabel("Druckliste");
    lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    def.Art = lb::laTextGetrennt;
    def.Trennzeichen = ';';
    def.Datei = d + "log.txt";
    Spalte(1, "QSO_DATE", 10);
    Spalte(2, "TIME_ON", 4);
    Spalte(3, "CALL", 12);
    Spalte(4, "MODE", 4);
    Spalte(5, "FREQ", 8);
    Spalte(6, "NAME", 12);
    def.FeldKarte2[5] = 1;
    def.FeldKarte2[6] = 2;
    def.FeldKarte1[0] = 3;
    def.FeldKarte1[1] = 4;
    def.FeldKarte1[2] = 5;
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    // The print list itself, as the selection leaves it.
    lb::SetZeilenHerkunft(lb::LogbuchHerkunft(def));
    if (!lb::OpenLogbuch(2, lb::lsAuswahl))
      std::abort();
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
    static const char *modes[] = {"CW", "SSB", "FT8", "RTTY"};
    for (int i = 0; i < kQsos; ++i) {
      const std::string text = "01.02.2024;" + std::to_string(1000 + i % 1200) + ";QQ" +
                               std::to_string(10000 + i) + ";" + modes[i % 4] + ";14.0" +
                               std::to_string(10 + i % 80) + ";Name" + std::to_string(i % 97);
      const std::string data = std::string(1, static_cast<char>(text.size())) + text;
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, data.data(), data.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      f->AddRecord();
    }
    def.AuswahlAnzahl = kQsos;
    lb::StoreAktLabel();
    lb::CloseLogbuch(2, lb::lsAuswahl);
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

// The main window's list as FillQSOListe fills it: the entries the print run reads, the grid's
// model and its columns' widths.
void fuelle(QListWidget &liste, QTableView &grid, sh::QsoListenModell &modell) {
  liste.clear();
  sh::Druckliste d = sh::LiesDruckliste(true);
  QStringList eintraege;
  eintraege.reserve(static_cast<qsizetype>(d.eintraege.size()));
  for (const std::string &e : d.eintraege)
    eintraege.push_back(QString::fromLatin1(e.data(), static_cast<qsizetype>(e.size())));
  liste.addItems(eintraege);
  modell.setZeilen(std::move(d.zeilen));
  const QFontMetrics fm(grid.font());
  grid.setColumnWidth(0, 20);
  for (int c = 1; c < modell.columnCount(); ++c)
    grid.setColumnWidth(c, fm.horizontalAdvance(modell.laengsterText(c)) + 20);
}

void BM_DrucklisteZeigen(benchmark::State &state) {
  umgebung();
  QListWidget liste;
  QTableView grid;
  grid.resize(600, 300);
  grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  auto *modell = new sh::QsoListenModell(&grid);
  grid.setModel(modell);
  std::size_t vorher = 0;
  for (auto _ : state) {
    state.PauseTiming();
    modell->setZeilen({});
    liste.clear();
    vorher = mallinfo2().uordblks;
    state.ResumeTiming();
    fuelle(liste, grid, *modell);
    // What the user sees: the visible rows painted.
    benchmark::DoNotOptimize(grid.grab());
  }
  const std::size_t nachher = mallinfo2().uordblks;
  if (modell->rowCount() != kQsos || liste.count() != kQsos)
    state.SkipWithError("not every QSO was listed");
  // The heap the listing keeps (the sanitizers' own allocator is not counted by mallinfo2: in
  // such a build it reads 0).
  state.counters["MB"] =
      static_cast<double>(nachher > vorher ? nachher - vorher : 0) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DrucklisteZeigen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
