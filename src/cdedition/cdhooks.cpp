#include "cdedition/cdhooks.h"

#include "cdedition/cdeditor.h"
#include "cdedition/etikettenwincd.h"
#include "cdedition/labelvorschaucd.h"
#include "editor/editorhooks.h"
#include "output/etikettenwin.h"
#include "shapes/labelhooks.h"

namespace quivel::cdedition {

void InstallCDHooks() {
  output::ChooseEtikettenformatErsatz = ChooseEtikettenformatCD;
  shapes::labelHooks().BuildLabelVorschau = BuildLabelVorschauCD;
  editor::editorHooks().CDUmriss = CDUmrissVonFormat;
  editor::editorHooks().CDFensterAufbau = CDEditorAufbau;
}

} // namespace quivel::cdedition
