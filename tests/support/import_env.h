#pragma once

// The test environment of the import's fixtures: the mask editor's (editor_env.h), and on
// construction and destruction the import's program-wide state as well: the hooks of reading a
// logbook, of the import, of the own data and input forms and of the logbook search back to
// their defaults, and the label assistant's parts unset.

#include "import/eform.h"
#include "import/importquelle.h"
#include "import/logbuchsuche.h"
#include "import/qvdats.h"
#include "import/readlogbuch.h"
#include "platform/hookregistry.h"
#include "support/editor_env.h"

namespace quivel::test {

class ImportEnv : public EditorEnv {
public:
  ImportEnv() { resetImport(); }
  ~ImportEnv() { resetImport(); }

private:
  static void resetImport() {
    platform::ResetHookStructs("import");
    import::labelAssiParts().reset();
  }
};

} // namespace quivel::test
