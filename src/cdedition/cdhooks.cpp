#include "cdedition/cdhooks.h"

#include "cdedition/cdeditor.h"
#include "cdedition/etikettenwincd.h"
#include "cdedition/labelvorschaucd.h"
#include "editor/editorhooks.h"
#include "output/druckvorschau.h"
#include "output/etikettenwin.h"
#include "shapes/labelhooks.h"
#include "shell/hauptwin.h"

#include <algorithm>
#include <memory>

namespace quivel::cdedition {

void InstallCDAusgabeHooks() {
  output::ChooseEtikettenformatErsatz = ChooseEtikettenformatCD;
  shapes::labelHooks().BuildLabelVorschau = BuildLabelVorschauCD;
  editor::editorHooks().CDUmriss = CDUmrissVonFormat;
  editor::editorHooks().CDFensterAufbau = CDEditorAufbau;
}

void RunDruckvorschauCD(const shell::DruckLaufEinstellungen &run) {
  output::HauptfensterWerte werte;
  if (shell::HauptWin != nullptr) {
    werte.Modus = shell::HauptWin->Modus;
    werte.DruckVon = shell::HauptWin->DruckVon;
    werte.DruckBis = shell::HauptWin->DruckBis;
    werte.DruckAlle = shell::HauptWin->DruckAlle;
    werte.Kopien = shell::HauptWin->Kopien;
  }
  std::unique_ptr<output::TDruckvorschau> form =
      std::make_unique<output::TDruckvorschau>(shell::HauptWin, werte);
  output::Druckvorschau = form.get();
  form->StartSpalte = static_cast<uint8_t>(std::clamp(run.StartSpalte, 0, 255));
  form->StartZeile = static_cast<uint8_t>(std::clamp(run.StartZeile, 0, 255));
  form->Anzahl = run.Anzahl;
  form->Sortierung = std::max(run.Sortierung, 0);
  form->QSOAnzahl = run.QSOAnzahl;
  form->Hintereinander = run.Hintereinander;
  form->RunDruckCD(run.direkt);
  if (!run.direkt && form->Bereit())
    form->ShowModal();
}

} // namespace quivel::cdedition
