#pragma once

// The test environment of the controls' fixtures: the record store's (record_store_env.h), and
// on destruction the controls' program-wide state as well (controls/programstate.h): the browse
// grid's message hooks and direct-editing notice, the dialog and GUI hooks, the main window's
// lent controls, the look values and hooks, the window generation switch and the bitmap
// scaling's hooks.

#include "controls/programstate.h"
#include "platform/gui/stretchbitmap.h"
#include "support/record_store_env.h"

namespace quivel::test {

class ControlsEnv : public RecordStoreEnv {
public:
  ControlsEnv() = default;
  ~ControlsEnv() {
    controls::ResetControlsState();
    platform::stretchHooks().reset();
  }
};

} // namespace quivel::test
