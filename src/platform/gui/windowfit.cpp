/*
 * Moves and shrinks a window so that its client area and the frame around it lie inside the usable
 * screen area. FitWindowOnScreen collects the rectangle, area and frame margins, and FitIntoArea
 * does the arithmetic without touching the window. The result is applied only when it differs from
 * the current geometry.
 */
#include "platform/gui/windowfit.h"

#include "platform/gui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quivel::platform {

QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area,
                  const QSize &smallest) {
  const QRect room = area.marginsRemoved(frame);
  const int w = std::max({std::min(client.width(), room.width()), smallest.width(), 1});
  const int h = std::max({std::min(client.height(), room.height()), smallest.height(), 1});
  // The inner max keeps the upper bound from falling below room.x(), which std::clamp requires.
  // With room.x() 0 and room width 800, a client at 700 of width 300 moves to 500; at width 900
  // both bounds are 0.
  const int x = std::clamp(client.x(), room.x(), std::max(room.x(), room.x() + room.width() - w));
  const int y = std::clamp(client.y(), room.y(), std::max(room.y(), room.y() + room.height() - h));
  return {x, y, w, h};
}

void FitWindowOnScreen(QWidget *window) {
  if (window == nullptr || window->isMaximized() || window->isFullScreen())
    return;
  const QRect client = window->geometry();
  QRect area;
  if (isScreenMetricsHookSet()) {
    const ScreenMetrics m = screenMetrics();
    area = QRect(0, 0, m.Width, m.Height);
  } else {
    const QScreen *screen = QGuiApplication::screenAt(client.center());
    if (screen == nullptr)
      screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
      return;
    area = screen->availableGeometry();
  }
  QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                 window->geometry().top() - window->frameGeometry().top(),
                 window->frameGeometry().right() - window->geometry().right(),
                 window->frameGeometry().bottom() - window->geometry().bottom());
  // Before the native window exists its two geometries can coincide, so the margins are estimated;
  // a created window with null margins keeps them.
  if (frame.isNull() && !window->testAttribute(Qt::WA_WState_Created)) {
    const ScreenMetrics m = screenMetrics();
    frame = QMargins(m.FrameHeight, m.CaptionHeight + m.FrameHeight, m.FrameHeight, m.FrameHeight);
  }
  const QRect fitted = FitIntoArea(client, frame, area, window->minimumSize());
  if (fitted != client)
    window->setGeometry(fitted);
}

} // namespace quivel::platform
