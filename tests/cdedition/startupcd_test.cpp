// The CD edition as its main() starts it: the shared services and the CD panel's own are all
// installed by its start-up.

#include "../shell/started_program.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "support/cd_env.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(shell::testing::MissingSharedServices(), std::vector<std::string>{});
  EXPECT_EQ(test::MissingServices(cdPanelHooks()), std::vector<std::string>{});
  // The edition's own services of the shared editor.
  EXPECT_TRUE(editor::editorHooks().CDUmriss);
  EXPECT_TRUE(editor::editorHooks().CDFensterAufbau);
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

} // namespace
} // namespace quivel::cdedition::testing
