#include "editor/editorhooks.h"

namespace quivel::editor {

void EditorHooks::reset() {
  *this = EditorHooks{};
}

EditorHooks &editorHooks() {
  static EditorHooks hooks;
  return hooks;
}

} // namespace quivel::editor
