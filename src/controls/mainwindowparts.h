#pragma once

// The controls of the main window that other parts of the program borrow: the progress bar and
// its label of the status panel, the panel's notice label, and the open-file dialog. The main
// window lends them when it is created and takes them back when it goes; until then the
// accessors answer nil (the open-file dialog excepted, which always exists).

#include "controls/dialoghelpers.h"

class QLabel;
class QProgressBar;

namespace quivel::controls {

// The switch between the older and the newer generation of windows; always set.
inline bool NeueOberflaeche = true;

// The filter of the main window's open-file dialog.
inline constexpr const char *HauptWinOpenFilter =
    "Zentrella (*.dat)|*.dat|dBase (*.dbf)|*.dbf|Textdateien (*.txt)|*.txt|CSV-Dateien "
    "(*.csv)|*.csv|ADIF-Dateien (*.adi)|*.adi|alle Dateien (*.*)|*.*";

struct MainWindowParts {
  QProgressBar *eFortschritt = nullptr;
  QLabel *eFortschrittlabel = nullptr;
  QLabel *noticeLabel = nullptr; // the status panel's notice label
  FileDialogComponent *OpenFileDialog = nullptr;

  // No main window: every control nil.
  void reset();
};

// The controls the main window lends (set by the main window, or by tests).
MainWindowParts &mainWindowParts();

QProgressBar *GetFortschrittBar();
QLabel *GetFortschrittLabel();
// The main window's open-file dialog; while no main window lends one, a dialog of the program
// with the main window's filter.
FileDialogComponent *GetOpenFileDialog();

} // namespace quivel::controls
