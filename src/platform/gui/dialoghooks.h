#pragma once

// Every window that blocks for an answer (the message windows, question windows and the
// program's modal dialogs) runs through execModal(). In the program the window runs its own
// modal loop; a headless test installs a hook that answers instead: it receives the fully
// built window, may read or drive its controls (press a button, send a key) and returns the
// modal result that the caller then sees.

#include "platform/optionalhook.h"

#include <functional>

class QDialog;

namespace quivel::platform {

struct GuiHooks {
  // Answers a modal window in place of its modal loop; empty: QDialog::exec().
  OptionalHook<int(QDialog &window)> modal;
  // Shows the help topic of a context number.
  std::function<void(int helpContext)> showHelp;

  // Back to the real modal loop and no help.
  void reset();
};

// The one set of GUI hooks of the process.
GuiHooks &guiHooks();

// Runs a window modally (through the hook when one is installed) and gives its result.
int execModal(QDialog &window);

// Installs a modal hook for the lifetime of the object and removes it afterwards.
class ScopedModalHook {
public:
  explicit ScopedModalHook(std::function<int(QDialog &)> hook);
  ~ScopedModalHook();
  ScopedModalHook(const ScopedModalHook &) = delete;
  ScopedModalHook &operator=(const ScopedModalHook &) = delete;

private:
  OptionalHook<int(QDialog &window)> previous_;
};

} // namespace quivel::platform
