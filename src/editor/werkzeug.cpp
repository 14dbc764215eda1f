/*
 * Tells the creation tools from the others and keeps the one shared table of exchangeable editor
 * operations, which starts with the editor's own symbol and guide-line functions.
 */
#include "editor/werkzeug.h"

#include "editor/befehlsschicht.h"
#include "platform/gui/modalresult.h"
#include "platform/hookregistry.h"
#include "shapekinds/getsymbol.h"
#include "shapes/qxhlinie.h"

namespace quivel::editor {

bool IstErstellWerkzeug(TWerkzeug w) {
  return (w >= 11 && w <= 14) || (w >= 21 && w <= 28) || w == 30 || w == 31;
}

// Emptying comes first; after the three assignments it would wipe the defaults again.
void EditorErweiterungen::reset() {
  *this = EditorErweiterungen{};
  ChooseSymbol = [] { return shapekinds::ShowGetSymbol(false) == platform::mrOk; };
  PlaceSymbol = [](int32_t x, int32_t y) { editor::PlaceSymbol(x, y); };
  NeueHilfslinie = [](shapes::TQxBlatt *blatt, bool horizontal) {
    if (horizontal)
      shapes::mmHilfslinienHorizontalClick(*blatt);
    else
      shapes::mmHilfslinienVertikalClick(*blatt);
  };
}

EditorErweiterungen &editorErweiterungen() {
  // reset() runs inside the initialiser, so no caller meets the table without its defaults.
  static EditorErweiterungen ext = [] {
    EditorErweiterungen e;
    e.reset();
    return e;
  }();
  return ext;
}

QUIVEL_HOOK_STRUCT("editor", EditorErweiterungen, editorErweiterungen, NeueMarkierung,
                   TogglePlatzhalterListe, PrintTestdruck, SelectAlleElemente, ShowGitterOptionen,
                   ChooseSymbol, PlaceSymbol, NeueHilfslinie, FreeDrehung);

} // namespace quivel::editor
