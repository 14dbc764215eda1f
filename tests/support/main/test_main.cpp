// main() for the test programs without widgets: the tests run in a temporary home
// (support/test_home.h).
#include "support/cost_shards.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  quivel::test::UseTemporaryHome();
  ::testing::InitGoogleTest(&argc, argv);
  if (const int end = quivel::test::UseCostShards(); end >= 0)
    return end;
  return RUN_ALL_TESTS();
}
