/*
 * Checks the width and height in centimetres that each paper kind yields, and that unknown kinds
 * yield no size.
 */
#include "logbook/papersizes.h"

#include <gtest/gtest.h>

namespace quivel::logbook {
namespace {

TEST(PapierFormat, SizesByKind) {
  struct Case {
    uint8_t art;
    double w, h;
  };
  const Case cases[] = {{0, 21.59, 27.94}, {1, 27.94, 21.59}, {2, 21, 29.7},   {3, 29.7, 21},
                        {4, 14.8, 21},     {5, 21, 14.8},     {6, 18.2, 25.7}, {7, 25.7, 18.2},
                        {8, 10.795, 12.7}, {9, 8.5, 29.7},    {10, 8.5, 5.4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.art));
    // The passed 8.5 and 5.4 matter only to the last two kinds: 9 takes just the width and keeps
    // 29.7 as height, 10 takes both.
    const auto g = PapierFormatGroesse(c.art, 8.5, 5.4);
    ASSERT_TRUE(g.has_value());
    EXPECT_DOUBLE_EQ(g->BreiteCm, c.w);
    EXPECT_DOUBLE_EQ(g->HoeheCm, c.h);
  }
  EXPECT_FALSE(PapierFormatGroesse(11, 8.5, 5.4).has_value());
  EXPECT_FALSE(PapierFormatGroesse(255, 8.5, 5.4).has_value());
}

} // namespace
} // namespace quivel::logbook
