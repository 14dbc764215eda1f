#pragma once

// The test environment of the controls' fixtures: the record store's (record_store_env.h), and
// on destruction the controls' program-wide state as well (controls/programstate.h): the browse
// grid's message hooks and direct-editing notice, the dialog and GUI hooks, the main window's
// lent controls, the look values and hooks and the window generation switch.

#include "controls/programstate.h"
#include "support/record_store_env.h"

namespace quivel::test {

class ControlsEnv : public RecordStoreEnv {
public:
  ControlsEnv() = default;
  ~ControlsEnv() { controls::ResetControlsState(); }
};

} // namespace quivel::test
