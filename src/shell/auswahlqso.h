#pragma once

// Tauswahlqso, "Auswahl QSO": the window in which the operator chooses the QSOs to print for
// the current label. The log list (BrowLinks) shows the logbook, the print list (BrowRechts)
// the copy file of the chosen QSOs; the window copies QSOs from left to right one by one, by
// drag and drop, by marks or by a condition run, and removes them again. The work itself is
// AuswahlQsoLauf's.

#include "controls/qxbrow.h"
#include "shell/auswahlqsolauf.h"
#include "shell/befehl.h"

#include <QDialog>

class QLabel;
class QPainter;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::shell {

class Tauswahlqso : public QDialog, public AuswahlQsoWindow {
  Q_OBJECT
public:
  explicit Tauswahlqso(QWidget *parent = nullptr);
  ~Tauswahlqso() override;

  bool Bereit() const override { return bereit_; }
  // Through the program's modal seam, as every modal window of the program.
  int ShowModal() override;

  // The open instance (the conditions dialog and the search window reach it), else nil.
  static Tauswahlqso *Instance();

  controls::TqxBrow *BrowLinks = nullptr;
  controls::TqxBrow *BrowRechts = nullptr;
  QWidget *BrowSplitterLinks = nullptr;
  QWidget *BrowSplitterRechts = nullptr;
  controls::TqxBitBtn *btnLinksRechts = nullptr;
  controls::TqxBitBtn *btnObenUnten = nullptr;
  controls::TqxBitBtn *btnTrashlr = nullptr;
  controls::TqxBitBtn *btnTrashou = nullptr;
  controls::TqxBitBtn *btnDreh = nullptr;
  QWidget *panelbuttonsJq4 = nullptr;
  controls::TqxBitBtn *btnCheckjq4 = nullptr;
  controls::TqxBitBtn *btnSuchejq4 = nullptr;
  controls::TqxBitBtn *btnCheckallejq4links = nullptr;
  controls::TqxBitBtn *btnCheckaufhebenjq4links = nullptr;
  controls::TqxBitBtn *btnSetupjq4 = nullptr;
  controls::TqxBitBtn *btnOKjq4 = nullptr;
  controls::TqxBitBtn *btnZuruecksetzenjq4 = nullptr;
  controls::TqxBitBtn *btnHilfejq4 = nullptr;
  controls::TqxBitBtn *btnaendernjq4 = nullptr;
  QLabel *lLogbucheintraegejq4 = nullptr;
  QLabel *lmarkiertlinks = nullptr;
  QLabel *lauswahleintraegejq4 = nullptr;
  QWidget *panelunten = nullptr;
  controls::TqxBitBtn *btnCheckjq3 = nullptr;
  controls::TqxBitBtn *btnSuchejq3 = nullptr;
  controls::TqxBitBtn *btnZuruecksetzenjq3 = nullptr;
  controls::TqxBitBtn *btnSetupjq3 = nullptr;
  controls::TqxBitBtn *btnOKjq3 = nullptr;
  controls::TqxBitBtn *btnHilfejq3 = nullptr;
  controls::TqxBitBtn *btnaendernjq3 = nullptr;
  QLabel *lLogbucheintraegejq3 = nullptr;
  QLabel *lAuswahleintraegejq3 = nullptr;
  QLabel *lLogcheckjq3 = nullptr;

  // The work of the window: marks, copies and runs.
  AuswahlQsoLauf lauf;

  // ---- Handlers --------------------------------------------------------------------------------
  void btnLinksRechtsClick(QObject *sender);
  void btnTrashouClick();
  void btnDrehClick();
  // Both run buttons: a press during a run requests its stop. `dialog` shows the conditions
  // dialog and answers its modal result (tests answer it).
  void btnCheckjq3Click();
  void btnCheckallejq4linksClick();
  void btnCheckaufhebenjq4linksClick();
  void btnZuruecksetzenjq3Click();
  void btnOKjq3Click() { done(1); }
  void btnHilfejq3Click();
  // Both "Suche": the search over one of the two lists, modally.
  void btnSuchejq3Click();
  void FormResize();

  // The conditions dialog of a run: shows it modally and answers its modal result. By default
  // TAuswOptionen; tests answer it.
  std::function<int(Tauswahlqso &owner)> zeigeBedingungen;

  // The count labels show the set counts.
  void ShowCounts();

  // ---- Grid events ---------------------------------------------------------------------------
  // The print list takes a drag from the log list only.
  bool BrowRechtsDragOver(QObject *source) const;
  // A drop on the print list copies the log list's current QSO.
  void BrowRechtsDragDrop(QObject *source);
  // A list gets the focus: its own button of the current layout is enabled, the other one
  // disabled (copy for the log list, remove for the print list).
  void BrowLinksEnter();
  void BrowRechtsEnter();
  // A splitter moved (side by side only): the other list takes the remaining width.
  void BrowSplitterLinksMoved();
  void BrowSplitterRechtsMoved();
  // Passes a key to the list that holds the focused control; true when it took the key.
  bool FormKeyDown(uint16_t &key, Qt::KeyboardModifiers shift);
  // The log list's cells: marked rows in blue on white, their first cell in light blue.
  void BrowLinksDrawCell(QPainter &painter, int col, int row, const QRect &rect);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FormCreate();
  void FormDestroy();
  void Layout();
  void installEvents();
  void setHeader(controls::TqxBrow &grid, uint16_t viewFlags);
  void initSortList(controls::TqxBrow &grid);
  int sortList2Key(int i, uint16_t set);
  void positionAuswahl();

  // The width of the copy button, which the layouts measure by.
  int buttonWidth() const;
  void placeOverMainWindow();

  bool bereit_ = false;
  int breiteLinks_ = 0; // list widths side by side; 0 until set
  int breiteRechts_ = 0;
  bool dragPressed_ = false; // a left press on the log grid that may become a drag
  bool dragging_ = false;
  QMetaObject::Connection focusConnection_;
  QPoint dragStart_;
  bool destroyed_ = false;
  bool closePending_ = false;
  QLabel *captionLinks_ = nullptr;
  QLabel *captionRechts_ = nullptr;
};

// Makes Tauswahlqso the window that commands 300 and 350 create, and the named selections
// the conditions dialog's load and save.
void InstallAuswahlQso();

} // namespace quivel::shell
