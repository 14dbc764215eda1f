#pragma once

// The test environment of the controls' fixtures: the record store's (record_store_env.h), and
// on destruction the controls' program-wide state as well: the browse grid's message hooks and
// direct-editing notice, the dialog and GUI hooks, the main window's lent controls, the look
// values and hooks and the window generation switch.

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbrow.h"
#include "platform/gui/dialoghooks.h"
#include "support/record_store_env.h"

namespace quivel::test {

class ControlsEnv : public RecordStoreEnv {
public:
  ControlsEnv() = default;
  ~ControlsEnv() {
    controls::browMessageHooks().reset();
    controls::dialogHooks().reset();
    controls::mainWindowParts().reset();
    platform::guiHooks().reset();
    controls::ResetLookValues();
  }

private:
  SavedValue<bool> direktNoticePending_{controls::TqxBrow::DirektNoticePending()};
  SavedValue<bool> neueOberflaeche_{controls::NeueOberflaeche};
};

} // namespace quivel::test
