// A required service called through Dienst: an installed one answers, an empty one is named on
// standard error (the test build is a debug build) and gives the default value.

#include "platform/dienst.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quivel::platform {
namespace {

TEST(DienstTest, AnEmptyServiceIsNamedAndGivesTheDefault) {
  std::function<int(const std::string &text)> slot;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Dienst(slot, "BeispielHooks.laenge", "abc"), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("BeispielHooks.laenge"),
            std::string::npos);

  slot = [](const std::string &text) { return static_cast<int>(text.size()); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Dienst(slot, "BeispielHooks.laenge", "abc"), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace quivel::platform
