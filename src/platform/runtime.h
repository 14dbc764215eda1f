#pragma once

// The number rules of the original run time, rebuilt exactly and independent of the locale:
// fixed-point and integer output as Str(x:w:d) and Str(n:w) wrote them, decimal reading as
// Val did it, and the rounding functions Round and Trunc.

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::platform {

// Str(x:width:decimals): x in fixed-point notation with `decimals` digits after a '.'
// (none and no point for 0), rounded half away from zero on the exact binary value
// (2.5 -> "3", -0.125 with 2 decimals -> "-0.13"), a '-' before negative results, and
// right-aligned with blanks to `width` characters; a longer text is never cut. A result
// that rounds to zero carries no sign. Decimals are limited to 0..64; infinities and NaN
// give "INF", "-INF" and "NAN".
std::string StrFixed(double x, int width, int decimals);

// Str(n:width): the decimal integer right-aligned with blanks to `width` characters.
std::string StrInt(int64_t n, int width = 0);

// Val for reals: leading blanks are skipped, then an optional sign, digits with an optional
// '.', and an optional exponent ('E' or 'e', optional sign, digits) must follow up to the
// end of the text; at least one mantissa digit is required. On success `code` is 0 and the
// value is returned. Otherwise `code` is the 1-based position of the first character that
// does not fit (the length + 1 when the text ends too early, so "" gives 1 and "1e" gives
// 3; a trailing blank is refused like any other character) and the result is 0. A number
// too large for a double gives `code` = the length of the text and 0.
double ValReal(std::string_view text, int &code);

// Val for integers: leading blanks skipped, optional sign, decimal digits up to the end.
// Error positions as ValReal; a value outside the 32-bit signed range is refused at the
// digit that makes it overflow.
int32_t ValInt(std::string_view text, int &code);

// Round: to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). NaN gives 0; values beyond the int64 range give its limits.
int64_t Round(double x);

// Trunc: toward zero. NaN gives 0; values beyond the int64 range give its limits.
int64_t Trunc(double x);

} // namespace quivel::platform
