#pragma once

// The journal of printed QSOs in the main window: the adapters of its browse grid (rows,
// titles, sort entries, editing and deleting an entry) and the dialog TPrintedForm in which an
// entry is added or changed. The grid shows PRINTED in the order of the printed date.

#include "controls/kbrowser.h"
#include "platform/gui/vclwidgets.h"

#include <cstdint>

class QComboBox;
class QTabWidget;

namespace quivel::controls {
class TqxBrow;
class TqxBitBtn;
class TqxDatum;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::output {

// Help contexts of the dialog's fields.
inline constexpr int HilfeGedrucktDatum = 100170001;
inline constexpr int HilfeGedrucktQSLManager = 100170002;
inline constexpr int HilfeGedrucktQSODatum = 100170003;
inline constexpr int HilfeGedrucktMode = 100170004;
inline constexpr int HilfeGedrucktBand = 100170005;
inline constexpr int HilfeGedrucktBemerkung = 100170006;

// The message of a date that cannot be read.
inline constexpr const char *GedrucktDatumHeadline = "Ung\xFCltige Daten!";
inline constexpr const char *GedrucktDatumFalsch = "Falsche Datumsangabe! (richtig: 12.34.5678)";

class TPrintedForm : public platform::Form {
  Q_OBJECT
public:
  explicit TPrintedForm(QWidget *owner = nullptr);

  QTabWidget *Seiten = nullptr;
  controls::TqxDatum *eGDatum = nullptr;
  controls::TqxEdit *eCall = nullptr;
  controls::TqxEdit *eQSLManager = nullptr;
  controls::TqxDatum *eQSODatum = nullptr;
  QComboBox *eMode = nullptr;
  QComboBox *eBand = nullptr;
  controls::TqxEdit *eBemerkung = nullptr;
  controls::TqxBitBtn *btnOK = nullptr;
  controls::TqxBitBtn *btnUebernahme = nullptr;
  controls::TqxBitBtn *btnCancel = nullptr;

  // The entry is new (added), else it replaces the current record of PRINTED.
  bool Neu = false;
  // The grid that shows the journal; placed on the stored entry.
  controls::TqxBrow *Grid = nullptr;

  // Enables the buttons after a change of the printed date, the call or the QSO date.
  void UpdateButtons();
  // Stores the entry; false (and the entry not stored) when a date cannot be read.
  bool btnUebernahmeClick();
  void btnOKClick();
};

// ---- The grid adapters -------------------------------------------------------------------------

// Binds the grid to PRINTED in the order of key 3 (printed date and call), without bounds.
bool OpenGedrucktBrow(controls::TqxBrow &grid);
void BuildGedrucktRow(controls::RowRec &row);
// The grid's titles and search column; nothing while PRINTED has no record buffer.
void SetGedrucktHeaderFooter(controls::TqxBrow &grid);
// The sort entries of keys 1 to 5.
void InitGedrucktSortList(controls::TqxBrow &grid);
// Shows the dialog for a new entry, or for the grid's current entry (nothing when there is
// none).
void EditGedruckt(controls::TqxBrow &grid, bool isNew);
// Deletes the grid's current entry without asking (the grid asked) and refreshes the grid.
void DeleteGedruckt(controls::TqxBrow &grid);

// Connects a grid's events to the adapters above.
void InstallGedrucktAdapters(controls::TqxBrow &grid);

} // namespace quivel::output
