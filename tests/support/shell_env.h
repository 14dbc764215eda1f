#pragma once

// The test environment of the shell's fixtures: the output's (output_env.h), and on
// construction and destruction the shell's program-wide state as well: the hooks of its
// commands, windows, help, backups, server mode, settings and printer choice back to their
// defaults. A test that starts the program (shell/started_program.h) gets the hooks the
// start-up installs from the start-up itself.

#include "shell/auswahlqsolauf.h"
#include "shell/auswoptionen.h"
#include "shell/backupengine.h"
#include "shell/befehl.h"
#include "shell/einstellung.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"
#include "shell/servermode.h"
#include "shell/setup.h"
#include "support/output_env.h"

namespace quivel::test {

class ShellEnv : public OutputEnv {
public:
  ShellEnv() { resetShell(); }
  ~ShellEnv() { resetShell(); }

private:
  static void resetShell() {
    shell::qsoAuswahlHooks().reset();
    shell::logbuchEinlesenHooks().reset();
    shell::hauptWinBefehlHooks().reset();
    shell::auswOptionenHooks().reset();
    shell::printerHooks().reset();
    shell::hilfeHooks().reset();
    shell::backupHooks().reset();
    shell::serverHooks().reset();
    shell::einstellungHooks().reset();
    shell::auswahlQsoHooks().reset();
    shell::hauptWinHooks().reset();
  }
};

} // namespace quivel::test
