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
// The position of "alle Dateien (*.*)" in that filter, counted from 1.
inline constexpr int HauptWinOpenFilterAlle = 6;

// Where the main window stands, lent so that dialogs can place themselves over it. `labelBottom`
// is the bottom edge of the main window's title label `LabelAssiTitel` (of `lCall` while that one
// is hidden), in client coordinates; `captionHeight` and `frameHeight` are the system's caption
// and frame heights.
struct MainWindowGeometry {
  int left = 0;
  int top = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  int labelBottom = 0;
  int captionHeight = 0;
  int frameHeight = 0;
};

struct MainWindowParts {
  QProgressBar *eFortschritt = nullptr;
  QLabel *eFortschrittlabel = nullptr;
  QLabel *noticeLabel = nullptr; // the status panel's notice label
  FileDialogComponent *OpenFileDialog = nullptr;
  // Set while a main window lends its geometry.
  bool hasGeometry = false;
  MainWindowGeometry geometry;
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

// Places a dialog over the main window, as the label, format, import, preview, selection and
// data-file windows do in their creation: with g = the label's bottom edge plus caption and frame
// heights, top = main top + g + (client height - height - g) div 2 and left = main left + 170 +
// (client width - width - 170) div 2. The lent geometry is taken
// first, else the lent main window and its labels. Without either the dialog stays where it is.
// With titleAlways the title label's edge counts even while it is hidden (the label assistant's
// pages, which stand below that title).
void PlaceOverMainWindow(QWidget *window, bool titleAlways = false);

} // namespace quivel::controls
