#pragma once

// The test environment of the shell's fixtures: the output's (output_env.h), and on
// construction and destruction the shell's program-wide state as well: the hooks of its
// commands, windows, help, backups, server mode, settings and printer choice back to their
// defaults, the settings' values and the automatic backup's settings as at the program's start,
// and the backup groups built in.
//
// A fixture that starts the program as main() does (shell/started_program.h) first calls
// asBeforeMain(): the start-up then installs what the program needs itself.

#include "logbook/datadir.h"
#include "platform/hookregistry.h"
#include "shapes/elementkinds.h"
#include "shell/auswahlqsolauf.h"
#include "shell/auswoptionen.h"
#include "shell/autobackup.h"
#include "shell/backupengine.h"
#include "shell/backuptable.h"
#include "shell/befehl.h"
#include "shell/einstellung.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/servermode.h"
#include "shell/setup.h"
#include "support/output_env.h"

#include <string>

namespace quivel::test {

class ShellEnv : public OutputEnv {
public:
  ShellEnv() { resetShell(); }
  ~ShellEnv() { resetShell(); }

  // The process as main() finds it: the record store reset with its own hooks and none of its
  // paths set, the platform's real clock, sleep and random numbers, no data directory found
  // yet and no element kind registered. What the environment installed for the fixtures below
  // the shell would otherwise stand in for what the start-up must install.
  void asBeforeMain() {
    recordstore::ifdGlobals().reset();
    platform::hooks().reset();
    for (std::string *pfad :
         {&recordstore::ProgrammPfad, &recordstore::DatenPfad, &recordstore::TempPfad})
      pfad->clear();
    logbook::ResetDatenverzeichnisCaches();
    shapes::ClearElementKinds();
  }

private:
  static void resetShell() {
    platform::ResetHookStructs("shell");
    shell::ResetSetupValues();
    shell::autobackupEinstellungen().reset();
    shell::ResetSicherungsGruppen();
  }
};

} // namespace quivel::test
