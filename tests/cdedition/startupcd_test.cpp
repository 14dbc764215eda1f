// The CD edition as its main() starts it: the shared services and the CD panel's own are all
// installed by its start-up.

#include "../shell/started_program.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "support/cd_env.h"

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

} // namespace
} // namespace quivel::cdedition::testing
