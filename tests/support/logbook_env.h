#pragma once

// The test environment of the data layer's fixtures: the controls' (controls_env.h), and on
// destruction the data layer's program-wide state as well: every object the catalogue
// constructed is destroyed (its entries closed, AktLabel nil), the catalogue's, the condition
// evaluator's and the data-directory search's hooks are back to their defaults, and the
// program-wide values (the sibling product's folder and directories, the field table and captions,
// the copy number, the QSL marks, the frequency decimals and the alternative QSO buffer) are as
// they were before the environment.

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/datadir.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/qslflags.h"
#include "logbook/setupvalues.h"
#include "platform/hookregistry.h"
#include "support/controls_env.h"

namespace quivel::test {

class LogbookEnv : public ControlsEnv {
public:
  LogbookEnv() = default;
  // The catalogue's objects go while the record store still runs (the base class stops it).
  ~LogbookEnv() {
    logbook::catalogueState().reset();
    platform::ResetHookStructs("logbook");
    logbook::Bedingungen.reset();
  }

private:
  SavedValue<std::string> zentrellaVerzeichnis_{logbook::ZentrellaVerzeichnis};
  SavedValue<std::string> zentrellaDatenPfad_{logbook::ZentrellaDatenPfad};
  SavedValue<std::string> zentrellaEinstellungenPfad_{logbook::ZentrellaEinstellungenPfad};
  SavedValue<logbook::TFeldDefTable> feldDefTable_{logbook::FeldDefTable};
  SavedValue<std::string> dokCaption_{logbook::DokCaption};
  SavedValue<std::string> ldkCaption_{logbook::LdkCaption};
  SavedValue<uint8_t> hauptWinModus_{logbook::HauptWinModus};
  SavedValue<std::string> qslReceivedChars_{logbook::QslReceivedChars};
  SavedValue<std::string> qslSentMarks_{logbook::QslSentMarks};
  SavedValue<int32_t> kopieNummer_{logbook::KopieNummer};
  SavedValue<uint8_t> frequenzDezimalen_{logbook::FrequenzDezimalen};
  SavedValue<std::array<uint8_t, 293>> kqso2000Alternative_{logbook::KQSO2000Alternative};
};

} // namespace quivel::test
