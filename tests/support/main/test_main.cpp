// main() for the test programs without widgets: the tests run in a temporary home
// (support/test_home.h).
#include "support/test_home.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  quivel::test::UseTemporaryHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
