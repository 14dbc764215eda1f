#pragma once

// The screen values the windows place and scale themselves by (the system metrics and the
// screen's width and resolution), behind a hook so that tests fix them.

#include <functional>

namespace quivel::platform {

struct ScreenMetrics {
  int PixelsPerInch = 96;
  int Width = 1920; // the screen's width in pixels
  int Height = 1080;
  int CaptionHeight = 23; // SM_CYCAPTION
  int FrameHeight = 4;    // SM_CYFRAME
  int MenuHeight = 20;    // SM_CYMENU
};

// The system metrics indexes the program asks for.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYMENU = 15;

// The metrics of the primary screen, or what the installed hook gives.
ScreenMetrics screenMetrics();
// One value by its system metrics index; 0 for others.
int GetSystemMetrics(int index);

// Replaces the screen's values (tests); an empty function goes back to the screen.
void setScreenMetricsHook(std::function<ScreenMetrics()> hook);
// True while a test's screen stands in for the real one.
bool isScreenMetricsHookSet();

} // namespace quivel::platform
