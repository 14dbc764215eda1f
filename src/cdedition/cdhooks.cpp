/*
 * Fills four hook slots of the output, shapes and editor modules with the CD functions, and starts
 * the shared print preview with RunDruckCD as the step that prints. Each assignment replaces what
 * the slot held, so the last installer wins.
 */
#include "cdedition/cdhooks.h"

#include "cdedition/cdeditor.h"
#include "cdedition/etikettenwincd.h"
#include "cdedition/labelvorschaucd.h"
#include "editor/editorhooks.h"
#include "output/druckvorschau.h"
#include "output/etikettenwin.h"
#include "shapes/labelhooks.h"
#include "shell/hauptprogramm.h"
#include "shell/hauptwin.h"

namespace quivel::cdedition {

void InstallCDAusgabeHooks() {
  output::etikettenformatHooks().ChooseEtikettenformatErsatz = ChooseEtikettenformatCD;
  shapes::labelHooks().BuildLabelVorschau = BuildLabelVorschauCD;
  editor::editorHooks().CDUmriss = CDUmrissVonFormat;
  editor::editorHooks().CDFensterAufbau = CDEditorAufbau;
}

void RunDruckvorschauCD(const shell::DruckLaufEinstellungen &run) {
  shell::RunPrintPreview(run, &output::TDruckvorschau::RunDruckCD);
}

} // namespace quivel::cdedition
