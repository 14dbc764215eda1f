/*
 * Turns locator text into coordinates and two coordinates into a distance. LocatorToPosition
 * upper-cases and completes the text to six characters, has ValidLocator check it, then adds up
 * field, square and subsquare. LocatorDistance runs both locators through it and applies the
 * spherical law of cosines.
 */
#include "logbook/locator.h"

#include "recordstore/strings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::logbook {

namespace {

bool inRange(char c, char low, char high) {
  return c >= low && c <= high;
}

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

} // namespace

bool ValidLocator(std::string_view locator) {
  static constexpr char kLow[6] = {'A', 'A', '0', '0', 'A', 'A'};
  static constexpr char kHigh[6] = {'R', 'R', '9', '9', 'X', 'X'};
  for (size_t i = 0; i < locator.size() && i < 6; ++i) {
    if (!inRange(locator[i], kLow[i], kHigh[i]))
      return false;
  }
  return true;
}

bool LocatorToPosition(std::string_view locator, double &longitude, double &latitude) {
  longitude = 0.0;
  latitude = 0.0;
  if (locator.size() < 2 || locator.size() > 6)
    return false;

  // A short locator names a larger area; it is completed to the subsquare nearest its centre.
  static constexpr const char *kCompletion[7] = {"", "", "44XX", "4MX", "MM", "M", ""};
  std::string full = recordstore::UpperStr(std::string(locator));
  full += kCompletion[locator.size()];
  // ValidLocator accepts short text, so completion must come first; the indexing below needs six
  // characters.
  if (!ValidLocator(full))
    return false;

  const int c1 = full[0] - 'A';
  const int c2 = full[1] - 'A';
  const int c3 = full[2] - '0';
  const int c4 = full[3] - '0';
  const int c5 = full[4] - 'A';
  const int c6 = full[5] - 'A';

  // 'A' gives 180; 'J' gives 9 * 20 + 180 = 360, wrapped to 0.
  int fieldLongitude = c1 * 20 + 180;
  if (fieldLongitude >= 360)
    fieldLongitude -= 360;
  // "JN58" becomes "JN58MM": 0 + 10 + 62.5 / 60, about 11.04 east.
  longitude = fieldLongitude + c3 * 2 + (c5 * 5 + 2.5) / 60.0;
  latitude = c2 * 10 - 90 + c4 + (c6 * 2.5 + 1.25) / 60.0;
  return true;
}

bool LocatorDistance(std::string_view first, std::string_view second, double &km) {
  km = 0.0;
  double l1 = 0, f1 = 0, l2 = 0, f2 = 0;
  if (!LocatorToPosition(first, l1, f1) || !LocatorToPosition(second, l2, f2))
    return false;
  const double lat1 = radians(f1), lat2 = radians(f2);
  double c = std::sin(lat1) * std::sin(lat2) +
             std::cos(lat1) * std::cos(lat2) * std::cos(radians(l2) - radians(l1));
  // Rounding can push c just past 1 for equal places, and acos would then return NaN.
  c = std::clamp(c, -1.0, 1.0);
  km = std::acos(c) * 180.0 / std::numbers::pi * 111.12;
  return true;
}

} // namespace quivel::logbook
