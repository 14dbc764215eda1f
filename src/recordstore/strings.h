#pragma once

// The short-string toolbox: numeric pictures, fill strings, trimming, the German
// upper/lower-casing, padding with a chosen character, and taking paths apart.
//
// Texts are std::string of Windows-1252 bytes. Every routine returns a short string: a
// result longer than 255 characters is cut to 255 (AddBackslash excepted, which works on
// long strings).

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::recordstore {

// --- Numeric pictures ----------------------------------------------------------------------
//
// Mask characters: '#' a digit place, '@' a digit place filled with '0', '*' a digit place
// filled with '*', '$' a digit place that asks for a currency sign before the number, '+'
// a sign place ('+' or '-'), '-' a sign place (blank or '-'), ',' and '.' separators: the
// last one of the numeric field is the decimal point, earlier ones group separators that
// turn into fill left of the first significant digit. The numeric field starts at the
// first mask character and ends before the first character after it that is not one;
// text before and after it is copied. A number that does not fit turns every digit place
// into '*'. A negative number in a '*' or '@' field without a sign place shows no sign.

// The mask with its numeric field replaced by the value. The empty mask and a mask without
// a mask character come back unchanged.
//   FormatReal("###.##", 3.14159) == "  3.14"     FormatReal("@@@@", 42) == "0042"
//   FormatReal("$#,###.##", 12.5) == "   $12.50"  FormatReal("##", 123) == "**"
std::string FormatReal(std::string_view mask, double value);

// The same for an integer: every ',' and '.' of a numeric field that reaches the end of the
// mask is a group separator and no decimals appear.
//   FormatLong("#,###", 1234) == "1,234"   FormatLong("#,###", 1234567) == "*,***"
std::string FormatLong(std::string_view mask, int32_t value);

// --- Fill, trim, case, padding ----------------------------------------------------------------

// `count` copies of the character.
std::string FillStr(char ch, uint8_t count);

// Trailing blanks and tabs removed, then leading blanks and tabs.
std::string TrimStr(std::string_view s);

// Trailing blanks removed, then leading blanks and NUL characters.
std::string TrimBlanks(std::string_view s);

// a-z upper-cased and ä ö ü (228 246 252) turned into Ä Ö Ü (196 214 220); every other
// character (ß among them) unchanged. For the full upper-casing of the character set see
// platform::upperCp1252.
std::string UpperStr(std::string_view s);

// A-Z lower-cased and Ä Ö Ü turned into ä ö ü; every other character unchanged.
std::string LowerStr(std::string_view s);

// The string followed by copies of `ch` up to `length`; a string of that length or longer
// comes back unchanged.
std::string PadRightCh(std::string_view s, char ch, uint8_t length);

// The same with the copies in front.
std::string PadLeftCh(std::string_view s, char ch, uint8_t length);

// PadLeftCh with a blank.
std::string PadLeft(std::string_view s, uint8_t length);

// --- Paths ----------------------------------------------------------------------------------

// The path with a directory separator at its end: the empty path stays empty; a path that
// already ends in '/', '\', ':' or NUL stays unchanged; any other path gets '/' (the
// platform separator) appended. Long strings; never cut.
std::string AddBackslash(std::string path);

// True when the file name has an extension: `pos` receives the 1-based position of the
// last '.' (0 when there is none), and the result is true when there is one and no '/' or
// '\' stands among the (up to 64) characters after it.
bool HasFileExtension(std::string_view name, uint16_t &pos);

// Up to three characters after the last '.' when HasFileExtension is true, else "".
//   FileExtension("LABEL.DATA") == "DAT"
std::string FileExtension(std::string_view name);

} // namespace quivel::recordstore
