#pragma once

// A window placed from stored values (its last size and place) fits the screen it opens on:
// a size stored under another screen or another scaling must not put its buttons off-screen.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace quivel::platform {

// The window's client rectangle `client`, with its frame `frame` around it, made to lie inside
// `area`: no larger than the area less the frame (but not below `smallest`), and moved in where
// it reaches beyond it; a window larger than the area keeps its top left corner in it.
QRect FitIntoArea(const QRect &client, const QMargins &frame, const QRect &area,
                  const QSize &smallest = QSize(1, 1));

// Fits the window (not maximised) into the available area of the screen its centre lies on
// (the primary screen when none; the screen of the metrics hook when one is installed, at the
// origin), with the frame it has or, before it is first shown, the room of a title bar and
// border.
void FitWindowOnScreen(QWidget *window);

} // namespace quivel::platform
