#include "editor/werkzeug.h"

namespace quivel::editor {

bool IstErstellWerkzeug(TWerkzeug w) {
  return (w >= 11 && w <= 14) || (w >= 21 && w <= 28) || w == 30 || w == 31;
}

void EditorErweiterungen::reset() {
  *this = EditorErweiterungen{};
}

EditorErweiterungen &editorErweiterungen() {
  static EditorErweiterungen ext;
  return ext;
}

} // namespace quivel::editor
