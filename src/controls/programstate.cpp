/*
 * Restores the shared hook registries, look values and switches of the controls one after another,
 * so settings made by one test case do not reach the next.
 */
#include "controls/programstate.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbrow.h"
#include "platform/gui/dialoghooks.h"

namespace quivel::controls {

void ResetControlsState() {
  browMessageHooks().reset();
  TqxBrow::DirektNoticePending() = true;
  dialogHooks().reset();
  mainWindowParts().reset();
  platform::guiHooks().reset();
  ResetLookValues();
  NeueOberflaeche = true;
}

} // namespace quivel::controls
