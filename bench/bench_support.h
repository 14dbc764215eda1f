#pragma once

// The pieces the print benchmarks share: the QSO lines of their print lists, the selection copy
// of a logbook filled with them, the delimited logbook of a label, the label's design of
// placeholders and one text, and the program started as main() starts it on a home of the
// benchmark's own. Header-only: each benchmark is a program of one source file.

#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/gui/dialoghooks.h"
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
#include <QListWidget>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace quivel::bench {

inline constexpr const char *kModes[] = {"CW", "SSB", "FT8", "RTTY"};
inline constexpr const char *kFreqs[] = {"14,074", "7,030", "3,573", "21,074"};

// QSO i of a print list: date, call, time, frequency, mode and RST, separated by semicolons.
inline std::string qsoZeile(int i) {
  char line[96];
  std::snprintf(line, sizeof line, "%02d.%02d.2024;QQ%dX%d;%02d:%02d;%s;%s;599", i % 28 + 1,
                i % 12 + 1, i % 10, 1000 + i, i % 24, i % 60, kFreqs[i % 4], kModes[i % 4]);
  return line;
}

// Lines von .. bis-1 of `zeile` appended to the open selection copy `f` of a delimited logbook,
// each as the program keeps a line: its length byte, then its text.
template <typename Zeile>
void SchreibeAuswahlZeilen(quivel::recordstore::TIFDFile *f, int von, int bis, Zeile &&zeile) {
  for (int i = von; i < bis; ++i) {
    const std::string text = zeile(i);
    const std::string data = std::string(1, static_cast<char>(text.size())) + text;
    f->ClearRecord();
    std::memcpy(f->Buffer + 23, data.data(), data.size());
    f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
    f->AddRecord();
  }
}

// The selection copy of the logbook `def` names emptied and filled with n lines of `zeile`.
template <typename Zeile>
void FuelleAuswahl(const quivel::logbook::TLogbuchDefRec &def, int n, Zeile &&zeile) {
  namespace lb = quivel::logbook;
  lb::SetZeilenHerkunft(lb::LogbuchHerkunft(def));
  if (!lb::OpenLogbuch(2, lb::lsAuswahl))
    std::abort();
  lb::EmptyLogbuch(2, lb::lsAuswahl);
  SchreibeAuswahlZeilen(lb::GetLogbuchFile(2, lb::lsAuswahl), 0, n, zeile);
  lb::CloseLogbuch(2, lb::lsAuswahl);
}

// A column of a delimited logbook: its name and width.
struct SpaltenDef {
  const char *name;
  uint8_t breite;
};

// The columns of qsoZeile().
inline constexpr SpaltenDef kQsoSpalten[] = {{"QSO_DATE", 10}, {"CALL", 12}, {"TIME_ON", 5},
                                             {"FREQ", 8},      {"MODE", 5},  {"RST_SENT", 3}};

// `def` a logbook of semicolon-separated text in file `datei` with the columns `spalten`.
inline void SetzeTextLogbuch(quivel::logbook::TLogbuchDefRec &def, const std::string &datei,
                             std::span<const SpaltenDef> spalten) {
  def.Art = quivel::logbook::laTextGetrennt;
  def.Trennzeichen = ';';
  def.Datei = datei;
  for (std::size_t c = 0; c < spalten.size(); ++c) {
    def.Spalten[c].Name = spalten[c].name;
    def.Spalten[c].Breite = spalten[c].breite;
  }
}

// The fields of kQsoSpalten: the call in column 2, the date in 1, the time in 3, the frequency
// in 4, mode and RST found by their names.
inline void SetzeQsoFelder(quivel::logbook::TLogbuchDefRec &def) {
  def.FeldKarte2[5] = 1;
  def.FeldKarte1[0] = 2;
  def.FeldKarte1[1] = 5;
  def.FeldKarte1[2] = 4;
}

// The label being worked on in the started program's open label file added as label `name` of
// group "BENCH" on the seed's 3 x 8 sheet and the delimited logbook `logbuch` with `spalten`;
// `dazu` sets the rest (its fields, its printer) before it is stored.
template <typename Dazu>
void NeuerLabelSatz(const char *name, const std::string &logbuch,
                    std::span<const SpaltenDef> spalten, Dazu &&dazu) {
  namespace lb = quivel::logbook;
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  e.F->ClearRecord();
  lb::TLabelRec &r = *lb::AktLabel;
  r.Gruppe = "BENCH";
  r.Name = name;
  // A sheet of the seed's: choosing the label previews its first page of QSOs.
  r.Etikettenformat =
      quivel::text::PadStr("Standard", 10) + quivel::text::PadStr("3x8 70 x 37 mm", 20);
  SetzeTextLogbuch(r.Logbuch, logbuch, spalten);
  dazu(r);
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
  e.F->AddRecord();
  if (quivel::recordstore::IfdErrorClass != 0)
    std::abort();
}

// The current label's design saved: call, date, time, band (from the frequency column), mode and
// RST through placeholders, and the text "Tnx QSO 73"; with `durchsichtig` the texts have no
// background, as the editor makes them by default.
inline void SpeichereQsoDesign(bool durchsichtig = false) {
  namespace shapes = quivel::shapes;
  quivel::controls::TGetLabelPanel panel;
  panel.Factor = 4;
  const auto platz = [&panel, durchsichtig](int feld, double l, double t, double r, double b) {
    auto *p =
        new quivel::shapekinds::TQxPlatzhalter(&panel, shapes::NoPosition, shapes::NoPosition);
    p->FeldIndex = feld;
    p->FontName = "Arial";
    p->FontSizeMM = 4;
    p->SetText("x");
    p->SetBoundsMM(l, t, r, b);
    if (durchsichtig)
      p->Brush.setStyle(quivel::platform::bsClear);
    p->Loading = false;
  };
  platz(2, 3, 3, 40, 10);
  platz(1, 3, 12, 30, 18);
  platz(3, 32, 12, 45, 18);
  platz(4, 47, 12, 65, 18);
  platz(5, 3, 20, 20, 26);
  platz(6, 22, 20, 32, 26);
  auto *t = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
  t->FontName = "Arial";
  t->FontSizeMM = 5;
  t->SetText("Tnx QSO 73");
  t->SetBoundsMM(3, 28, 60, 34);
  if (durchsichtig)
    t->Brush.setStyle(quivel::platform::bsClear);
  t->Loading = false;
  if (!quivel::editor::SaveLabel(&panel))
    std::abort();
}

// The program started as main() starts it, offscreen, on the home of folder
// "quivel-bench-<name>-<pid>" in the temporary folder, with the seed written from the source
// tree; no one sits at the screen: the start window's pause passes at once and each modal
// dialog is answered by `modal`. The process ends where the program does not start.
struct GestartetesProgramm {
  std::filesystem::path dir;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<quivel::shell::THauptWin> window;
  std::string logbuch; // "log.txt" in the home

  GestartetesProgramm(const std::string &name, std::function<int(QDialog &)> modal) {
    namespace fs = std::filesystem;
    namespace sh = quivel::shell;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dir = fs::temp_directory_path() / ("quivel-bench-" + name + "-" + std::to_string(::getpid()));
    const std::string home = (dir / "home").string();
    fs::create_directories(home + "/Documents");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // The application keeps argc and argv for its life.
    static int argc = 1;
    static std::string programmName;
    static char *argv[] = {nullptr, nullptr};
    programmName = name + "_bench";
    argv[0] = programmName.data();
    app = std::make_unique<QApplication>(argc, argv);
    const std::string programDir = (dir / "bin").string();
    std::string fehler;
    if (!sh::SchreibeSeed(QUIVEL_SOURCE_DIR "/data", programDir + "/seed", fehler))
      std::abort();
    sh::PrepareStart(programDir);
    quivel::platform::hooks().sleepMs = [](uint32_t) {};
    quivel::platform::guiHooks().modal = std::move(modal);
    window = std::make_unique<sh::THauptWin>();
    delete sh::StartFensterqv4;
    sh::StartFensterqv4 = nullptr;
    if (window->Closed())
      std::abort();
    window->show();
    logbuch = home + "/log.txt";
  }

  // The window deleted while the application still stands, then the application and the
  // folder.
  void beende() {
    window.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The label's item in the main window's label list (nullptr where it is not listed).
  QListWidgetItem *item(const char *name) const {
    const QList<QListWidgetItem *> found =
        window->ListViewLabel->findItems(QString::fromLatin1(name), Qt::MatchStartsWith);
    return found.isEmpty() ? nullptr : found.front();
  }
};

} // namespace quivel::bench
