/*
 * Sends modal windows through one process-wide hook record, so that an installed hook answers in
 * place of QDialog::exec().
 */
#include "platform/gui/dialoghooks.h"

#include "platform/hookregistry.h"

#include <QDialog>

#include <utility>

namespace quivel::platform {

void GuiHooks::reset() {
  modal = nullptr;
  showHelp = nullptr;
}

GuiHooks &guiHooks() {
  static GuiHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("platform/gui", GuiHooks, guiHooks, modal, showHelp);

int execModal(QDialog &window) {
  if (guiHooks().modal) {
    // Copy first: the hook may replace itself while it runs.
    const auto hook = guiHooks().modal;
    return hook(window);
  }
  return window.exec();
}

ScopedModalHook::ScopedModalHook(std::function<int(QDialog &)> hook)
    : previous_(std::exchange(guiHooks().modal, std::move(hook))) {}

// Puts back the hook that stood before, so nested objects must end in the reverse order of their
// creation.
ScopedModalHook::~ScopedModalHook() {
  guiHooks().modal = std::move(previous_);
}

} // namespace quivel::platform
