#pragma once

// The test environment of the mask editor's fixtures: the element kinds' (kinds_env.h), and on
// construction and destruction the editor's program-wide state as well: the label store's,
// the editor's, its extensions', the undo layer's, the commands' and the templates' hooks
// back to their defaults. What the editor's start-up installs (InstallMaskenEditor and the
// like) a fixture installs itself, after the environment.

#include "editor/befehl.h"
#include "editor/editorhooks.h"
#include "editor/labelstore.h"
#include "editor/undo.h"
#include "editor/vorlagen.h"
#include "editor/werkzeug.h"
#include "platform/hookregistry.h"
#include "support/kinds_env.h"

namespace quivel::test {

class EditorEnv : public KindsEnv {
public:
  EditorEnv() { resetEditor(); }
  ~EditorEnv() { resetEditor(); }

private:
  static void resetEditor() { platform::ResetHookStructs("editor"); }
};

} // namespace quivel::test
