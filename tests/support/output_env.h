#pragma once

// The test environment of the import's and the output's fixtures: the mask editor's
// (editor_env.h), and on construction and destruction the program-wide state of import and
// output as well: their hooks back to their defaults, no print preview open, pages printed
// upright, the program's printer the platform's own with no device settings kept.

#include "import/eform.h"
#include "import/importquelle.h"
#include "import/logbuchsuche.h"
#include "import/qvdats.h"
#include "import/readlogbuch.h"
#include "output/auswahllabel.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/druckvorschau.h"
#include "output/labelvorschau.h"
#include "output/printsettings.h"
#include "platform/gui/printer.h"
#include "support/editor_env.h"

namespace quivel::test {

class OutputEnv : public EditorEnv {
public:
  OutputEnv() { resetOutput(); }
  ~OutputEnv() { resetOutput(); }

private:
  static void resetOutput() {
    import::readLogbuchHooks().reset();
    import::importHooks().reset();
    import::eigeneDatenHooks().reset();
    import::suchHooks().reset();
    import::eingformHooks().reset();
    output::auswahlLabelHooks().reset();
    output::druckvorschauHooks().reset();
    output::vorschauHooks().reset();
    output::druckeinrichtungHooks().reset();
    output::druckeinrichtungqv4Hooks().reset();
    output::druckausgabeHooks().reset();
    output::druckerwahlHooks().reset();
    output::Druckvorschau = nullptr;
    output::Druck90Grad = false;
    platform::Printer().reset();
    output::ResetDevModes();
  }
};

} // namespace quivel::test
