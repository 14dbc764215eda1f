#pragma once

// The test environment of the output's fixtures: the import's (import_env.h), and on
// construction and destruction the output's program-wide state as well: its hooks back to their
// defaults, no print preview open, pages printed upright, the program's printer the platform's
// own with no device settings kept, no list thumbnails kept, and neither a sheet-format chooser of
// another edition nor a page opener of its own in place.

#include "output/auswahllabel.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/druckvorschau.h"
#include "output/emailqsl.h"
#include "output/etikettenwin.h"
#include "output/labelvorschau.h"
#include "output/printsettings.h"
#include "platform/gui/printer.h"
#include "platform/hookregistry.h"
#include "support/import_env.h"

namespace quivel::test {

class OutputEnv : public ImportEnv {
public:
  OutputEnv() { resetOutput(); }
  ~OutputEnv() { resetOutput(); }

private:
  static void resetOutput() {
    platform::ResetHookStructs("output");
    output::Druckvorschau = nullptr;
    output::Druck90Grad = false;
    platform::Printer().reset();
    output::ResetDevModes();
    output::labelDaumen().clear();
  }
};

} // namespace quivel::test
