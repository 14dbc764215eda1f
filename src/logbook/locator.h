#pragma once

// Maidenhead locators (field of two letters A to R, square of two digits, subsquare of two
// letters A to X) and the great-circle distance between two of them. Short locators are taken
// at (near) the centre of the area they name.

#include <string>
#include <string_view>

namespace quivel::logbook {

// True unless a character present at a position breaks its rule: positions 1 and 2 "A" to "R",
// 3 and 4 "0" to "9", 5 and 6 "A" to "X" (capitals only). Positions beyond the text are not
// tested, so the empty text is valid. Expects a locator already upper-cased and padded.
bool ValidLocator(std::string_view locator);

// The centre of the locator's subsquare: longitude in degrees east (0 to 360, so places west of
// the zero meridian lie between 180 and 360) and latitude in degrees north (negative south).
// A locator of 2 to 5 characters is completed first ("44XX", "4MX", "MM", "M"); lower case is
// accepted. False, with both outputs 0, for fewer than 2 or more than 6 characters or an
// invalid locator.
bool LocatorToPosition(std::string_view locator, double &longitude, double &latitude);

// The great-circle distance in kilometres (111.12 km per degree of arc) between two locators.
// False, with the distance 0, when either locator is refused by LocatorToPosition.
bool LocatorDistance(std::string_view first, std::string_view second, double &km);

} // namespace quivel::logbook
