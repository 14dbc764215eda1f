#pragma once

// The program-wide state of the controls as one unit, for tests that run many cases in one
// process. Qt-free on purpose: a test's header can name it without pulling in Qt's keywords.

namespace quivel::controls {

// Back to the state at program start: the browse grid's message hooks and its pending
// direct-editing notice, the dialog and GUI hooks, no controls lent by a main window, the look
// values and hooks, and the newer generation of windows.
void ResetControlsState();

} // namespace quivel::controls
