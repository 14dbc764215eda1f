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

#include <cstdint>
#include <optional>
#include <string>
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

// One label cell.
struct PlanZelle {
  uint8_t Zeile = 0, Spalte = 0;
  int32_t Kopie = 0;                // the copy number (copy c from 1 gives c - 1)
  std::string Key;                  // the QSO of the cell ("" in one-pass mode)
  std::vector<std::string> Tabelle; // further QSOs on the label: DS numbers 2, 3, ...
};

// A QSO to journal once its page went out: with NurWennNeu only when the journal does not
// know it yet (by copies), else always (one after another).
struct PlanJournal {
  std::string Key;
  bool NurWennNeu = true;
};

struct PlanSeite {
  std::vector<PlanZelle> Zellen;
  std::string EMailKey; // e-mail labels: the key of the QSO of the page's last label
  std::vector<PlanJournal> Journal;
};

struct Seitenplan {
  std::vector<PlanSeite> Seiten;
  bool EinDurchgang = false; // one-pass mode: no QSOs, labels with empty fields
  // Server mode: the cell after the last one placed (row, column).
  std::optional<std::pair<uint8_t, uint8_t>> NaechsteZelle;
};

// Whether a QSO with the same call as the label's last one may join it as a table line, by
// the logbook program and the sort flags.
bool TabelleErlaubt(const std::string &programm, uint32_t sortSchluessel);

// Plans the run. An empty plan when the sheet has no columns or rows.
Seitenplan PlaneDruck(const PlanEingabe &eingabe, PlanQuelle &quelle);

} // namespace quivel::output
