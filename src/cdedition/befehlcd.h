#pragma once

// The CD edition's command dispatcher: quivel's commands, except that the QSO selection (300),
// reading a logbook (350) and the placeholder list (681) do nothing, since CD labels carry no
// QSO data.

#include "editor/befehl.h"

namespace quivel::cdedition {

void ExecuteBefehlCD(editor::TBefehl befehl);

// Makes ExecuteBefehlCD the program's dispatcher (editor::befehlHooks().executeBefehl), through
// which the mask editors' tool buttons and menus and the main window's buttons reach it.
void InstallBefehlHookCD();

} // namespace quivel::cdedition
