// The CD edition as its main() starts it: the shared services and the CD panel's own are all
// installed by its start-up.

#include "../shell/started_program.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "controls/registry.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "recordstore/strings.h"
#include "shell/hilfe.h"
#include "shell/setup.h"
#include "support/cd_env.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace quivel::cdedition::testing {
namespace {

// The edition switch is on before anything else, as the edition's main() sets it.
class StartedQuivelCD : public shell::testing::StartedProgramFixture<test::CdEnv> {
protected:
  void prepareStart() override { PrepareStartCD(programDir); }
  shell::THauptWin *newWindow() override { return new THauptWinCD(); }
};

TEST_F(StartedQuivelCD, EveryRequiredServiceIsInstalledByTheStartUp) {
  start();
  ASSERT_FALSE(window->Closed());
  // The shared structs and the CD panel's own, all in the one list.
  EXPECT_EQ(shell::testing::MissingServices(), std::vector<std::string>{});
  EXPECT_TRUE(std::ranges::any_of(platform::HookStructs(),
                                  [](const auto &s) { return s.name == "CDPanelHooks"; }));
  // The edition's own services of the shared editor.
  EXPECT_TRUE(editor::editorHooks().CDUmriss);
  EXPECT_TRUE(editor::editorHooks().CDFensterAufbau);
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// F1 in the CD main window asks for the form's own topic, as in quivel (the same form).
TEST_F(StartedQuivelCD, F1OpensTheMainWindowsPage) {
  start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &press);
  const std::string page =
      programDir + "/seed/help/" + std::to_string(shell::HilfeHauptfenster) + ".html";
  EXPECT_EQ(opened, std::vector<std::string>{page});
}

} // namespace
} // namespace quivel::cdedition::testing
