/*
 * Keeps one program-wide record of controls the main window lends, hands them to callers, and
 * centres dialogs over that window. The accessors and the placement read the same record, so what
 * they give depends on what is lent at the time of the call. Nothing here owns or deletes a lent
 * control.
 */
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
  // Built on the first call that finds no lent dialog, then shared: later callers get the same
  // object, with whatever an earlier one changed in it.
  static FileDialogComponent fallback{"", "", "", HauptWinOpenFilter, "", HauptWinOpenFilterAlle};
  return &fallback;
}

void PlaceOverMainWindow(QWidget *window, bool titleAlways) {
  const MainWindowParts &parts = mainWindowParts();
  if (window == nullptr)
    return;
  if (parts.hasGeometry) {
    const MainWindowGeometry &m = parts.geometry;
    const int g = m.labelBottom + m.captionHeight + m.frameHeight;
    // Integer division truncates toward zero, as the placement rule's div does.
    const int top = m.top + g + (m.clientHeight - window->height() - g) / 2;
    // Keeps the left 170 pixels out of the centring: left 100, client width 1000 and a 430 wide
    // window give 100 + 170 + 400 / 2 = 470.
    const int left = m.left + 170 + (m.clientWidth - window->width() - 170) / 2;
    window->move(left, top);
    return;
  }
  if (parts.mainWindow == nullptr)
    return;
  const QWidget *main = parts.mainWindow;
  const QWidget *mark = parts.titleLabel;
  if (mark == nullptr || (mark->isHidden() && !titleAlways))
    mark = parts.callLabel;
  const QRect frame = main->frameGeometry();
  const int captionAndFrame = main->geometry().top() - frame.top();
  // QRect's bottom() is top + height - 1, hence the + 1.
  const int g = (mark != nullptr ? mark->geometry().bottom() + 1 : 0) + captionAndFrame;
  const int height = window->frameGeometry().height();
  const int width = window->frameGeometry().width();
  const int top = frame.top() + g + (main->height() - height - g) / 2;
  const int left = frame.left() + 170 + (main->width() - width - 170) / 2;
  window->move(left, top);
}

} // namespace quivel::controls
