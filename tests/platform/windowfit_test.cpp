// A window placed from stored values fits the screen it opens on.

#include "platform/gui/windowfit.h"

#include <gtest/gtest.h>

namespace quivel::platform {
namespace {

TEST(FitIntoArea, KeepsWhatFitsAndBringsTheRestOnScreen) {
  const QRect screen(0, 0, 1600, 1000);
  const QMargins frame(4, 27, 4, 4);
  struct Fall {
    const char *what;
    QRect stored;
    QSize smallest;
    QRect fitted;
  } faelle[] = {
      {"fits", {30, 40, 950, 650}, {1, 1}, {30, 40, 950, 650}},
      // 1200 x 850 stored at 125 % scaling on a screen of 1600 x 1000 at 100 %, and back.
      {"too low at its place", {100, 300, 1200, 850}, {1, 1}, {100, 146, 1200, 850}},
      {"larger than the screen", {0, 0, 2000, 1250}, {1, 1}, {4, 27, 1592, 969}},
      {"beyond the right edge", {1500, 300, 800, 600}, {1, 1}, {796, 300, 800, 600}},
      {"left of the screen", {-500, -50, 800, 600}, {1, 1}, {4, 27, 800, 600}},
      {"smaller than the window may be", {0, 0, 2000, 1250}, {1700, 600}, {4, 27, 1700, 969}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.what);
    const QRect r = FitIntoArea(f.stored, frame, screen, f.smallest);
    EXPECT_EQ(r, f.fitted);
    if (r.width() <= 1592) {
      EXPECT_TRUE(screen.contains(r.marginsAdded(frame)));
    }
  }
  // A second screen to the right: the window stays on it.
  EXPECT_EQ(FitIntoArea({1700, 50, 1200, 850}, frame, {1600, 0, 1920, 1080}),
            QRect(1700, 50, 1200, 850));
}

} // namespace
} // namespace quivel::platform
