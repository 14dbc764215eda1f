/*
 * Stops three commands without any effect and passes all others to shell::ExecuteBefehl, once
 * InstallBefehlHookCD has put this dispatcher into the editor's hook.
 */
#include "cdedition/befehlcd.h"

#include "editor/befehl.h"
#include "shell/befehl.h"

namespace quivel::cdedition {

void ExecuteBefehlCD(editor::TBefehl befehl) {
  switch (befehl) {
  case editor::bfQSOAuswahl:
  case editor::bfLogbuchEinlesen:
  case editor::bfPlatzhalter:
    return;
  default:
    shell::ExecuteBefehl(befehl);
  }
}

void InstallBefehlHookCD() {
  editor::befehlHooks().executeBefehl = ExecuteBefehlCD;
}

} // namespace quivel::cdedition
