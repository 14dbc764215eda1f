#include "controls/mainwindowparts.h"

#include <QWidget>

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

void PlaceOverMainWindow(QWidget *window) {
  const MainWindowParts &parts = mainWindowParts();
  if (window == nullptr || !parts.hasGeometry)
    return;
  const MainWindowGeometry &m = parts.geometry;
  const int g = m.labelBottom + m.captionHeight + m.frameHeight;
  // Integer division truncates toward zero, as the placement rule's div does.
  const int top = m.top + g + (m.clientHeight - window->height() - g) / 2;
  const int left = m.left + 170 + (m.clientWidth - window->width() - 170) / 2;
  window->move(left, top);
}

} // namespace quivel::controls
