/*
 * Checks that locators of two to six characters become the longitude and latitude of a centre
 * point, that malformed ones are refused, and that two locators give a great-circle distance in
 * kilometres. Results come back through reference arguments and the return value tells success, so
 * the tests preset those arguments to see them overwritten.
 */
#include "logbook/locator.h"

#include <gtest/gtest.h>

namespace {

using namespace quivel::logbook;

struct PositionCase {
  const char *locator;
  double longitude;
  double latitude;
};

TEST(LocatorToPosition, CentresOfFullAndShortLocators) {
  // A short locator is completed before conversion: JO gives the position of JO44XX, JO6 that of
  // JO64MX. For JO62QM the longitude is -180 + 9*20 + 6*2 + 16*5/60 + 2.5/60 = 13.375. IO91 lies
  // at -0.958333 and comes back as 359.041667.
  const PositionCase cases[] = {
      {"JO62QM", 13.375, 52.520833},     {"jo62qm", 13.375, 52.520833},
      {"Jo62Qm", 13.375, 52.520833},     {"JO", 9.958333, 54.979167},
      {"JO44XX", 9.958333, 54.979167},   {"JO6", 13.041667, 54.979167},
      {"JO64MX", 13.041667, 54.979167},  {"JO62", 13.041667, 52.520833},
      {"JO62Q", 13.375, 52.520833},      {"IO91", 359.041667, 51.520833},
      {"JO01", 1.041667, 51.520833},     {"AA00AA", 180.041667, -89.979167},
      {"RR99XX", 179.958333, 89.979167},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.locator);
    double lon = -1, lat = -1;
    ASSERT_TRUE(LocatorToPosition(c.locator, lon, lat));
    EXPECT_NEAR(lon, c.longitude, 1e-6);
    EXPECT_NEAR(lat, c.latitude, 1e-6);
  }
}

TEST(LocatorToPosition, RefusedLocatorsGiveZero) {
  // Refused are lengths outside two to six, first-pair letters past R, third-pair letters past X,
  // and characters of the wrong sort for their position.
  const char *refused[] = {"",       "J",      "JO62QMX", "SO62QM", "JOA2QM",   "JO6AQM",
                           "JO62YM", "JO62QY", "JS",      "J062",   "JO62\xe4", "JO 2QM"};
  for (const char *locator : refused) {
    SCOPED_TRACE(locator);
    double lon = 7, lat = 7;
    EXPECT_FALSE(LocatorToPosition(locator, lon, lat));
    EXPECT_EQ(lon, 0.0);
    EXPECT_EQ(lat, 0.0);
  }
}

TEST(ValidLocator, TestsOnlyThePositionsPresent) {
  // An empty text passes here although LocatorToPosition refuses it; lowercase fails here although
  // the conversion accepts it.
  EXPECT_TRUE(ValidLocator(""));
  EXPECT_TRUE(ValidLocator("R"));
  EXPECT_TRUE(ValidLocator("RR9"));
  EXPECT_TRUE(ValidLocator("AA00XX"));
  EXPECT_FALSE(ValidLocator("S"));
  EXPECT_FALSE(ValidLocator("jo62qm"));
  EXPECT_FALSE(ValidLocator("AA0A"));
  EXPECT_FALSE(ValidLocator("AA00AY"));
}

TEST(LocatorDistance, GreatCircleInKilometres) {
  double km = -1;
  ASSERT_TRUE(LocatorDistance("JO62QM", "JO62QM", km));
  EXPECT_NEAR(km, 0.0, 1e-3);

  // Across the zero meridian the short way: 2 degrees of longitude at 51.5 degrees north.
  ASSERT_TRUE(LocatorDistance("IO91", "JO01", km));
  EXPECT_NEAR(km, 138.28, 0.01);

  // One degree of latitude along a meridian is 111.12 km.
  ASSERT_TRUE(LocatorDistance("JO62", "JO63", km));
  EXPECT_NEAR(km, 111.12, 1e-6);

  // Antipodes: half a great circle.
  ASSERT_TRUE(LocatorDistance("AA00AA", "RR99XX", km));
  EXPECT_GT(km, 19900.0);
  EXPECT_LE(km, 180 * 111.12 + 1e-6);
}

TEST(LocatorDistance, EitherLocatorRefusedGivesZero) {
  double km = 5;
  EXPECT_FALSE(LocatorDistance("JO62QM", "JO62QY", km));
  EXPECT_EQ(km, 0.0);
  km = 5;
  EXPECT_FALSE(LocatorDistance("J", "JO62QM", km));
  EXPECT_EQ(km, 0.0);
}

} // namespace
