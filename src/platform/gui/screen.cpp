/*
 * Answers what size the screen and the standard window parts have. Each request for metrics builds
 * a fresh ScreenMetrics, from the installed hook if there is one and otherwise from Qt's primary
 * screen and the application style; GetSystemMetrics picks a single field out of it. The hook is
 * one process-wide function, so installing it changes the answers for all callers.
 */
#include "platform/gui/screen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

namespace quivel::platform {

namespace {

// Built on the first call, so code that runs during static initialisation finds it ready too.
std::function<ScreenMetrics()> &hook() {
  static std::function<ScreenMetrics()> installed;
  return installed;
}

ScreenMetrics fromScreen() {
  ScreenMetrics m;
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    // Adding 0.5 rounds to the nearest integer: 95.6 becomes 96, not 95.
    m.PixelsPerInch = static_cast<int>(screen->logicalDotsPerInchY() + 0.5);
    m.Width = screen->geometry().width();
    m.Height = screen->geometry().height();
  }
  if (QStyle *style = QApplication::style()) {
    // The window manager draws the frame; the style's title bar is the closest estimate.
    m.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    m.FrameHeight = std::max(1, style->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2);
    m.MenuHeight = QFontMetrics(QApplication::font()).height() +
                   2 * style->pixelMetric(QStyle::PM_MenuBarVMargin) +
                   2 * style->pixelMetric(QStyle::PM_MenuBarItemSpacing) + 4;
  }
  return m;
}

} // namespace

ScreenMetrics screenMetrics() {
  return hook() ? hook()() : fromScreen();
}

int GetSystemMetrics(int index) {
  const ScreenMetrics m = screenMetrics();
  switch (index) {
  case SM_CXSCREEN:
    return m.Width;
  case SM_CYSCREEN:
    return m.Height;
  case SM_CYCAPTION:
    return m.CaptionHeight;
  case SM_CYFRAME:
    return m.FrameHeight;
  case SM_CYMENU:
    return m.MenuHeight;
  default:
    return 0;
  }
}

void setScreenMetricsHook(std::function<ScreenMetrics()> h) {
  hook() = std::move(h);
}

bool isScreenMetricsHookSet() {
  return static_cast<bool>(hook());
}

} // namespace quivel::platform
