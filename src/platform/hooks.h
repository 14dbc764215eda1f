#pragma once

// Program-wide services that tests must be able to replace: the wall clock, sleeping and
// random numbers. The program uses the real ones; a test installs its own and calls reset()
// afterwards. Subsystems that need further hooks (messages, questions, progress, the fatal
// end) declare them in their own headers, next to the code that calls them.

#include <cstdint>
#include <functional>

namespace quivel::platform {

// A local date and time as the clock reports it.
struct LocalDateTime {
  int year = 1600;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

struct Hooks {
  // The local wall clock.
  std::function<LocalDateTime()> now;
  // Waits the given number of milliseconds.
  std::function<void(uint32_t ms)> sleepMs;
  // A pseudo-random number in 0 .. range - 1 (0 when range is 0).
  std::function<uint32_t(uint32_t range)> random;

  // Back to the real clock, sleep and random numbers.
  void reset();
};

// The one set of hooks of the process.
Hooks &hooks();

// Shorthands for the current hooks.
inline LocalDateTime now() {
  return hooks().now();
}
inline void sleepMs(uint32_t ms) {
  hooks().sleepMs(ms);
}
inline uint32_t randomBelow(uint32_t range) {
  return hooks().random(range);
}

} // namespace quivel::platform
