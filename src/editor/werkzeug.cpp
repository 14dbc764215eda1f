#include "editor/werkzeug.h"

#include <map>

namespace quivel::editor {

namespace {

std::map<TWerkzeug, WerkzeugFactory> &werkzeugKinds() {
  static std::map<TWerkzeug, WerkzeugFactory> kinds;
  return kinds;
}

} // namespace

bool IstErstellWerkzeug(TWerkzeug w) {
  return (w >= 11 && w <= 14) || (w >= 21 && w <= 28) || w == 30 || w == 31;
}

void RegisterWerkzeugKind(TWerkzeug werkzeug, WerkzeugFactory factory) {
  werkzeugKinds()[werkzeug] = std::move(factory);
}

WerkzeugFactory FindWerkzeugKind(TWerkzeug werkzeug) {
  const auto it = werkzeugKinds().find(werkzeug);
  return it == werkzeugKinds().end() ? WerkzeugFactory() : it->second;
}

void UnregisterWerkzeugKind(TWerkzeug werkzeug) {
  werkzeugKinds().erase(werkzeug);
}

void EditorErweiterungen::reset() {
  *this = EditorErweiterungen{};
}

EditorErweiterungen &editorErweiterungen() {
  static EditorErweiterungen ext;
  return ext;
}

} // namespace quivel::editor
