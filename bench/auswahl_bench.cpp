// The QSO selection over a delimited logbook of 5,000 generated QSOs: the condition run (only-if
// "MODE gleich CW", not-if "CALL beginnt mit QQ1") and the copy of every marked QSO into the
// print list ("alle auswählen", then "Selektierte Datensätze übernehmen? Ja"); the print list
// is emptied before each run. Reported in QSOs per second; the aim is at least 10,000 on one
// core for each.

#include "benchdaten.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shell/auswahlqsolauf.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using namespace quivel::bench;
namespace sh = quivel::shell;

// Builds one logbook on disk and times two ways of taking QSOs from it. umgebung() makes the data
// directory on its first call, before any timed loop, and both benchmarks share it. Each pass
// empties the print list and prepares a new AuswahlQsoLauf with the timer stopped, then times a
// single call on it. The hooks set in Umgebung answer in place of a user during both.
constexpr int kQsos = 5000;

struct Umgebung {
  fs::path dir;

  Umgebung() {
    dir = StarteDatenverwaltung("auswahl");
    const std::string d = dir.string() + "/";
    NeuesBenchLabel("Auswahl");
    lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    def.Art = lb::laTextGetrennt;
    def.Trennzeichen = ';';
    // Spalte() and the field maps below count columns from 1, the conditions in BM_Bedingungslauf
    // from 0: MODE is 3 here and 2 there.
    Spalte(1, "QSO_DATE", 10);
    Spalte(2, "CALL", 12);
    Spalte(3, "MODE", 4);
    def.FeldKarte2[5] = 1;
    def.FeldKarte1[0] = 2;
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    if (!lb::OpenLogbuch(2, lb::lsLogbuch) || !lb::OpenLogbuch(2, lb::lsAuswahl))
      std::abort();
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    static const char *modes[] = {"CW", "SSB", "FM", "cw"};
    for (int i = 0; i < kQsos; ++i) {
      // Of every twelve QSOs, i = 0, 4 and 8 have mode CW, but 0 has a QQ1 call, so 4 and 8 meet
      // both conditions.
      std::string text = "01.02.2024;" + std::string(i % 3 == 0 ? "QQ1" : "QQ2") + "X" +
                         std::to_string(10000 + i) + ";" + modes[i % 4];
      // The single length byte limits a line to 255 characters. The first line,
      // 01.02.2024;QQ1X10000;CW, has 23, so 24 bytes go in at offset 23 and the record length is
      // 47.
      const std::string data = std::string(1, static_cast<char>(text.size())) + text;
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, data.data(), data.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      f->AddRecord();
    }
    // The records went straight into the logbook file, so their number is entered in the label by
    // hand and the label stored again.
    def.LogbuchAnzahl = kQsos;
    lb::StoreAktLabel();
    sh::auswahlQsoHooks().reset();
    sh::auswahlQsoHooks().processEvents = [] {};
    sh::auswahlQsoHooks().isQSOGedruckt = [] { return false; };
    sh::auswahlQsoHooks().askJaNein = [](const std::string &, const std::string &, bool) {
      return true;
    };
  }
  ~Umgebung() {
    // Repeats the close until F is null, so that no file is still open when the store is reset and
    // its folder removed.
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, e->F->BufSize);
    rs::ifdGlobals().reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

lb::TBedingungRec row(uint8_t feld, uint8_t op, const char *wert) {
  lb::TBedingungRec r{};
  r.Feld = feld;
  r.Op = op;
  r.Wert = wert;
  return r;
}

Umgebung &umgebung() {
  static Umgebung env;
  return env;
}

// BM_MarkierteKopieren expects exactly kQsos entries after its copy, so those of the pass before
// must be gone.
void emptyPrintList() {
  lb::EmptyLogbuch(2, lb::lsAuswahl);
  lb::OpenLogbuch(2, lb::lsAuswahl);
}

void BM_Bedingungslauf(benchmark::State &state) {
  umgebung();
  int32_t passed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    emptyPrintList();
    sh::AuswahlQsoLauf lauf;
    lauf.nurListe = {row(2, lb::boGleich, "CW"), row(255, 255, ""), row(255, 255, ""),
                     row(255, 255, "")};
    lauf.nichtListe = {row(1, lb::boBeginntMit, "QQ1"), row(255, 255, ""), row(255, 255, ""),
                       row(255, 255, "")};
    state.ResumeTiming();
    passed = lauf.RunBedingungen();
  }
  // Guards against a rate measured on a run that selected nothing; passed holds the last pass's
  // result.
  if (passed == 0)
    state.SkipWithError("no QSO passed the conditions");
  state.counters["QSOs/s"] =
      benchmark::Counter(static_cast<double>(kQsos) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Bedingungslauf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_MarkierteKopieren(benchmark::State &state) {
  umgebung();
  for (auto _ : state) {
    state.PauseTiming();
    emptyPrintList();
    sh::AuswahlQsoLauf lauf;
    lauf.MarkAll();
    state.ResumeTiming();
    lauf.KopiereQSO();
    state.PauseTiming();
    if (lb::CountLogbuchQSOs(2, lb::lsAuswahl) != kQsos)
      state.SkipWithError("not every marked QSO reached the print list");
    // The timer has to run again here because the next pass begins with PauseTiming().
    state.ResumeTiming();
  }
  state.counters["QSOs/s"] =
      benchmark::Counter(static_cast<double>(kQsos) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// With UseRealTime the QSOs/s rate is taken over wall-clock time, waits for the disk included.
BENCHMARK(BM_MarkierteKopieren)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
