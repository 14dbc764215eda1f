#pragma once

// The controls of the main window that other parts of the program borrow: the progress bar and
// its label of the status panel, the panel's notice label, and the open-file dialog. The main
// window lends them when it is created and takes them back when it goes; until then the
// accessors answer nil (the open-file dialog excepted, which always exists).

#include "controls/dialoghelpers.h"

class QLabel;
class QProgressBar;
class QWidget;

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
  // The main window and the two labels whose bottom edge marks where the windows placed over
  // it begin: the assistant's title label, or the callsign label while that one is hidden.
  QWidget *mainWindow = nullptr;
  QWidget *titleLabel = nullptr;
  QWidget *callLabel = nullptr;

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

// Places a window over the main window's work area, right of its 170-pixel menu column and
// below its title: with g the bottom edge of the title label (of the callsign label when the
// title is hidden) plus the main window's caption and frame height, top = main top + g +
// (main client height - height - g) div 2 and left = main left + 170 + (main client width -
// width - 170) div 2. Nothing happens while no main window is lent.
void PlaceOverMainWindow(QWidget *window);

} // namespace quivel::controls
