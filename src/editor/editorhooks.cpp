/*
 * Keeps the one set of editor hooks that all callers share, built on first use, names its entries
 * for the hook registry, and empties them together on reset.
 */
#include "editor/editorhooks.h"

#include "platform/hookregistry.h"

namespace quivel::editor {

void EditorHooks::reset() {
  *this = EditorHooks{};
}

EditorHooks &editorHooks() {
  static EditorHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("editor", EditorHooks, editorHooks, LabelAssistent, ChooseLabel,
                   ShowDruckeinrichtung, SelectLabelDrucker, QsoZeilen, Druckvorschau, Fortschritt,
                   ShowInfo, CDUmriss, CDFensterAufbau, ShowLabelAssi3, DatensatzModus,
                   TestdruckZiel);

} // namespace quivel::editor
