#pragma once

// The page plan of a print run: which QSO and which copy number sits in which cell of which
// page, which QSOs share a label as table lines, the e-mail key of each page, the cell where a
// server-mode run leaves off, and the QSOs each page journals once it went out. The plan knows
// no widgets; the pages are built from it, and tests read it as a table.
//
// Two layouts exist. By copies (Hintereinander false), every copy is one pass over all QSOs
// that starts on a fresh page at the start cell; QSOs of one call that follow each other can
// share a label as its table lines (DS numbers). One after another (Hintereinander true), the
// copies of a QSO fill consecutive cells.
//
// Journaling belongs to the page: a QSO is journaled only once the page that holds it was
// printed or sent, so pages that never went out never count as printed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quivel::output {

// The QSOs a run walks over, in walk order (set 2 of the active logbook in the program).
class PlanQuelle {
public:
  virtual ~PlanQuelle() = default;
  // Goes to the first or the next QSO; false at the end.
  virtual bool First() = 0;
  virtual bool Next() = 0;
  // The call of the current QSO (as read) and its identifying key (GetQSOKey).
  virtual std::string Call() = 0;
  virtual std::string Key() = 0;
};

// What a run is asked to do.
struct PlanEingabe {
  uint8_t Spalten = 1, Zeilen = 1;         // labels across and down a sheet
  uint8_t StartSpalte = 1, StartZeile = 1; // first free cell on the first sheet
  int32_t Anzahl = 1;                      // copies per QSO
  bool Hintereinander = false;             // the copies of a QSO follow each other
  bool Direkt = false;                     // printed or sent, not previewed
  bool Endlos = false;                     // endless paper (paper format index 9)
  bool EMail = false;                      // an e-mail label: each page keeps its QSO key
  bool Server = false;                     // server mode: the next free cell is handed back
  int32_t MaxDSNummer = 0;                 // the label's highest DS number (table lines)
  std::string Programm;                    // logbook program name of the label
  bool OhneLogbuch = false;                // neither a logbook program name nor a file name
  uint32_t SortSchluessel = 1;             // sort flags of the walk (4 call, 16 DXCC)
  bool DruckAlle = true;                   // else only positions DruckVon..DruckBis
  int32_t DruckVon = 0, DruckBis = 0;
};

// A QSO of the plan: its number in the plan's list of keys (Seitenplan::Key).
inline constexpr uint32_t kKeinQso = UINT32_MAX;

// One label cell.
struct PlanZelle {
  uint8_t Zeile = 0, Spalte = 0;
  int32_t Kopie = 0;       // the copy number (copy c from 1 gives c - 1)
  uint32_t Key = kKeinQso; // the QSO of the cell (none in one-pass mode)
  // Further QSOs on the label as table lines (DS numbers 2, 3, ...): the ones after Key.
  uint32_t Tabelle = 0;
};

struct PlanSeite {
  std::vector<PlanZelle> Zellen;
  uint32_t EMailKey = kKeinQso; // e-mail labels: the QSO of the page's last label
  // The QSOs the page journals once it went out: JournalVon up to, not including, JournalBis.
  uint32_t JournalVon = 0, JournalBis = 0;
};

// The plan holds each QSO's key once, all in one string: a long run's plan takes a few dozen
// bytes per QSO, not a string and a list of its own per cell and per journal entry.
class Seitenplan {
public:
  std::vector<PlanSeite> Seiten;
  bool EinDurchgang = false; // one-pass mode: no QSOs, labels with empty fields
  // A QSO is journaled only when the journal does not know it yet (by copies), else always
  // (one after another).
  bool JournalNurWennNeu = true;
  // Server mode: the cell after the last one placed (row, column).
  std::optional<std::pair<uint8_t, uint8_t>> NaechsteZelle;

  // The key of a QSO of the plan ("" for kKeinQso).
  std::string_view Key(uint32_t qso) const;
  // Takes the key of the next QSO of the walk; gives its number.
  uint32_t NeuerQso(std::string_view key);
  // The number of QSOs taken.
  uint32_t QsoAnzahl() const { return static_cast<uint32_t>(enden_.size()); }

private:
  std::string keys_;
  std::vector<uint32_t> enden_; // where each key ends in keys_
};

// The QSOs of the pages of a plan that went out, in the order the pages went out: only the
// pages' numbers are kept, the keys are the plan's.
class AusgegebeneQsos {
public:
  AusgegebeneQsos() = default;
  explicit AusgegebeneQsos(const Seitenplan &plan, std::vector<uint32_t> seiten = {})
      : plan_(&plan), seiten_(std::move(seiten)) {}

  void add(uint32_t seite) { seiten_.push_back(seite); }
  void clear() { seiten_.clear(); }
  // The number of QSOs (a QSO of several pages counts on each).
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Calls f(key, nurWennNeu) for each QSO, in order.
  template <typename F> void fuerJeden(F &&f) const {
    if (plan_ == nullptr)
      return;
    for (const uint32_t k : seiten_) {
      if (k >= plan_->Seiten.size())
        continue;
      const PlanSeite &s = plan_->Seiten[k];
      for (uint32_t q = s.JournalVon; q < s.JournalBis; ++q)
        f(plan_->Key(q), plan_->JournalNurWennNeu);
    }
  }

private:
  const Seitenplan *plan_ = nullptr;
  std::vector<uint32_t> seiten_;
};

// Whether a QSO with the same call as the label's last one may join it as a table line, by
// the logbook program and the sort flags.
bool TabelleErlaubt(const std::string &programm, uint32_t sortSchluessel);

// Plans the run. An empty plan when the sheet has no columns or rows.
Seitenplan PlaneDruck(const PlanEingabe &eingabe, PlanQuelle &quelle);

} // namespace quivel::output
