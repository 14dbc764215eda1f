#pragma once

// The print run's side of the active logbook: the sort order of the print list (sort flags and
// index number, one helper for the print run, the QSO selection and the main window's sort),
// the walk over the print list (set 2) that the page plan takes its QSOs from, the sorted list
// of the DXCC order, and the journaling of the QSOs that went out.

#include "output/seitenplan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::output {

// The sort order of a sort choice of the main window.
struct Sortierung {
  uint32_t SortSchluessel = 1; // sort flags for logbook kinds 5 and 9
  int32_t SortIndex = 1;       // key number of the print list for the other kinds
};

// The message shown when the print list has no room for the index of another sort order.
inline constexpr const char *SortIndexVoll =
    "F\xFCr diese Sortierung ist kein weiterer Index m\xF6glich (alle 52 Indizes sind belegt). "
    "Die QSOs werden in der Reihenfolge der Auswahl gedruckt.";

// The sort order of the sort choice item `sortierung` (0 when none is chosen) for the current
// label. For logbooks of other kinds than 5 and 9 that have a file name, the item number is
// looked up in the print list's table of key columns; a new entry there rewrites the label
// record and opens the print list again, which builds the new index. When the table is full,
// the message above is shown and the index is 1 (record order).
Sortierung SelectSortierung(int32_t sortierung);

// The QSOs of the print list (set 2) in the run's order: the sorted DXCC list for logbook
// kind 9 with sort flags 16, the sort flags for kinds 5 and 9, the index number otherwise.
class LogbuchPlanQuelle : public PlanQuelle {
public:
  // byCopies: the layout by copies (the DXCC sort strings differ between the layouts).
  LogbuchPlanQuelle(const Sortierung &sort, bool byCopies);
  bool First() override;
  bool Next() override;
  std::string Call() override;
  std::string Key() override;

  // The DXCC list (empty unless the walk uses it), sorted.
  const std::vector<std::string> &DxccListe() const { return dxcc_; }

private:
  bool atDxcc();
  uint8_t indexNr() const;
  Sortierung sort_;
  bool byCopies_;
  bool useDxcc_ = false;
  bool dxccBuilt_ = false;
  std::vector<std::string> dxcc_;
  std::size_t pos_ = 0;
};

// The fields of a QSO that its DXCC sort string is made of.
struct DxccFelder {
  std::string Call, Prefix, Via, Datum, Zeit, Key;
};

// Finds the DXCC prefix of a call; false when the call has none.
using PrefixSuche = std::function<bool(const std::string &call, std::string &prefix)>;

// The sort string of a QSO in the DXCC order: prefix (6) + via or call (8) + call + date
// (yyyymmdd) + time + ";" + the QSO's key.
std::string DxccSortString(const DxccFelder &felder, bool byCopies, const PrefixSuche &suche);

// Journals the QSOs of a run's output that was handed over whole, in output order, with one
// write to the disk: each is made current in the print list by its key; entries by copies only
// when the journal does not know the QSO yet. True when the entries reached the disk (nothing
// to journal counts as such); false when the journal could not be opened or written.
bool JournalEintragen(const AusgegebeneQsos &journal);

} // namespace quivel::output
