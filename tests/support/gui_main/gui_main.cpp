// main() for test programs that need widgets: one QApplication for all test cases, in a
// temporary home (support/test_home.h) set before Qt reads any of its folders.
// CTest sets QT_QPA_PLATFORM=offscreen; it is set here too for runs by hand.
#include "support/cost_shards.h"
#include "support/test_home.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// fontconfig keeps a few blocks of its configuration to the end of the process when its cache
// folder's path is long (a test home under a long TMPDIR); they are the library's, not ours.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  quivel::test::UseTemporaryHome();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (const int end = quivel::test::UseCostShards(); end >= 0)
    return end;
  return RUN_ALL_TESTS();
}
