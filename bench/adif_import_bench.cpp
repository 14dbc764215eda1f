// Importing an ADIF 3 logbook: 100,000 generated QSOs with the usual fields (call, date, times,
// band, frequency, mode, reports, name, QTH, locator, QSL marks, comment) read by the ADIF
// reader into the import file KEVALB of a label, in a fresh data directory. Reported in QSOs
// per second; the aim is at least 50,000 on one core. Also reported: the write calls the
// process made per QSO (from /proc/self/io), which a record of several sections keeps at
// about one, as its sections go out together.

#include "benchdaten.h"
#include "import/adif.h"
#include "import/buildlogbuchdef.h"
#include "import/importquelle.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbookkeys.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
using namespace quivel::bench;
namespace im = quivel::import;

constexpr int kQsos = 100000;

std::string tag(const char *name, const std::string &value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

std::string adifFile() {
  std::mt19937 rng(7);
  const char *modes[] = {"CW", "SSB", "FT8", "RTTY", "FM"};
  const char *bands[] = {"160m", "80m", "40m", "20m", "15m", "10m", "2m"};
  const char *freqs[] = {"1.830", "3.560", "7.030", "14.074", "21.250", "28.500", "145.500"};
  std::string out = "Generated for the import benchmark\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>BENCH "
                    "<CREATED_TIMESTAMP:15>20240101 120000 <EOH>\n";
  out.reserve(static_cast<std::size_t>(kQsos) * 330);
  char buf[64];
  for (int i = 0; i < kQsos; ++i) {
    const std::size_t b = rng() % 7;
    std::snprintf(buf, sizeof buf, "QQ%dX%c%c%c", i % 10, 'A' + i % 26, 'A' + i / 26 % 26,
                  'A' + i / 676 % 26);
    out += tag("CALL", buf);
    std::snprintf(buf, sizeof buf, "20%02d%02d%02d", 10 + i % 14, 1 + i % 12, 1 + i % 28);
    out += tag("QSO_DATE", buf);
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", i % 24, i % 60, i * 7 % 60);
    out += tag("TIME_ON", buf);
    out += tag("TIME_OFF", buf);
    out += tag("BAND", bands[b]);
    out += tag("FREQ", freqs[b]);
    out += tag("MODE", modes[rng() % 5]);
    out += tag("RST_SENT", "599");
    out += tag("RST_RCVD", std::to_string(51 + rng() % 9) + "9");
    out += tag("NAME", "Operator " + std::to_string(i % 977));
    out += tag("QTH", "Ortschaft " + std::to_string(i % 1511));
    out += tag("GRIDSQUARE", "JO" + std::to_string(10 + i % 90) + "AB");
    out += tag("QSL_SENT", i % 3 == 0 ? "Y" : "N");
    out += tag("QSL_RCVD", i % 5 == 0 ? "Y" : "N");
    out += tag("COMMENT", "tnx fer QSO " + std::to_string(i));
    out += "<EOR>\n";
  }
  return out;
}

// A data directory with the label file and one label, as the program has it after start.
struct Umgebung {
  fs::path dir;
  std::string adif;

  Umgebung() {
    dir = StarteDatenverwaltung("adif");
    const std::string d = dir.string() + "/";
    NeuesBenchLabel("ADIF");
    lb::Dateien.QVLABELS.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    lb::Dateien.QVLABELS.F->AddRecord();
    adif = adifFile();
    std::ofstream(dir / "log.adi", std::ios::binary) << adif;
    im::importHooks().processMessages = [] {};
  }
  ~Umgebung() {
    lb::CloseQVLABELS();
    rs::ifdGlobals().reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The write system calls of the process so far ("syscw" of /proc/self/io); -1 when unknown.
double WriteCalls() {
  std::ifstream in("/proc/self/io");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("syscw:", 0) == 0)
      return std::atof(line.c_str() + 6);
  }
  return -1;
}

void BM_AdifImport(benchmark::State &state) {
  static Umgebung env;
  const std::string path = (env.dir / "log.adi").string();
  int32_t stored = 0;
  double writes = 0;
  for (auto _ : state) {
    const double writesBefore = WriteCalls();
    im::Spaltentabelle spalten{};
    lb::FieldMapValues feldwerte{};
    im::BuildLogbuchDef(lb::AktLabel->Logbuch, lb::laAdif, {path, "ADIF", false}, feldwerte,
                        spalten, 0, 0, 1, false, ';');
    im::LogbuchDatei f;
    f.daten = env.adif; // the source as it is read into memory
    f.offen = true;
    if (!im::ReadADIF(false, lb::AktLabel->Logbuch, f, false))
      state.SkipWithError("the import file could not be opened");
    stored = lb::AktLabel->Logbuch.LogbuchAnzahl;
    writes += WriteCalls() - writesBefore;
  }
  if (stored != kQsos)
    state.SkipWithError("not every QSO was stored");
  state.counters["QSOs/s"] =
      benchmark::Counter(static_cast<double>(kQsos) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["writes/QSO"] =
      writes / (static_cast<double>(kQsos) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AdifImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
