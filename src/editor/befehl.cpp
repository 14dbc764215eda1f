#include "editor/befehl.h"

#include "platform/dienst.h"
#include "platform/hookregistry.h"

namespace quivel::editor {

void BefehlHooks::reset() {
  *this = BefehlHooks{};
}

BefehlHooks &befehlHooks() {
  static BefehlHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("editor", BefehlHooks, befehlHooks, executeBefehl, editorBefehl);

void ExecuteBefehlHook(TBefehl befehl) {
  // A copy: the command may replace the hooks (a window that closes, a test that resets).
  const auto dispatch = befehlHooks().executeBefehl;
  platform::Dienst(dispatch, "BefehlHooks.executeBefehl", befehl);
}

} // namespace quivel::editor
