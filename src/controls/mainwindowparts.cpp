#include "controls/mainwindowparts.h"

namespace quivel::controls {

void MainWindowParts::reset() {
  *this = MainWindowParts{};
}

MainWindowParts &mainWindowParts() {
  static MainWindowParts parts;
  return parts;
}

QProgressBar *GetFortschrittBar() {
  return mainWindowParts().eFortschritt;
}

QLabel *GetFortschrittLabel() {
  return mainWindowParts().eFortschrittlabel;
}

FileDialogComponent *GetOpenFileDialog() {
  if (mainWindowParts().OpenFileDialog != nullptr)
    return mainWindowParts().OpenFileDialog;
  static FileDialogComponent fallback{"", "", "", HauptWinOpenFilter, ""};
  return &fallback;
}

} // namespace quivel::controls
