#pragma once

// The test environment of the CD edition's fixtures: the shell's (shell_env.h) with the
// edition switch on for the whole test, as the edition's main() sets it before anything else,
// and on construction and destruction the CD panel's hooks back to their defaults.

#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "platform/hookregistry.h"
#include "support/shell_env.h"

namespace quivel::test {

class CdEnv : public ShellEnv {
public:
  CdEnv() {
    platform::ResetHookStructs("cdedition");
    controls::SetCDEdition(true);
  }
  ~CdEnv() {
    platform::ResetHookStructs("cdedition");
    controls::SetCDEdition(false);
  }
};

} // namespace quivel::test
