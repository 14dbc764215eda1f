#pragma once

// The code pages of the stored text. Below the GUI every text is a std::string of
// Windows-1252 bytes; the sibling products' older files hold the German letters in the OEM
// (DOS) code page. The GUI edge converts through cp1252ToUnicode / unicodeToCp1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::platform {

// --- Windows-1252 <-> Unicode --------------------------------------------------------------

// The Unicode code point of a Windows-1252 byte. The five bytes that Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control with the same number, so
// every byte survives a round trip.
char32_t cp1252ToUnicode(uint8_t byte);

// The Windows-1252 byte of a code point, or -1 when the character set has none.
int unicodeToCp1252(char32_t codePoint);

// --- Upper-casing --------------------------------------------------------------------------

// The full upper-casing of the Windows-1252 character set: a-z, the accented small letters
// 0xE0..0xFE (not the division sign 0xF7), š œ ž (0x9A 0x9C 0x9E) and ÿ (0xFF) become their
// capitals; ß (0xDF), µ (0xB5) and every other byte stay. Distinct from UpperStr, which only
// knows a-z and ä ö ü.
uint8_t upperCp1252(uint8_t byte);
// The reverse table: A-Z, 0xC0..0xDE (not 0xD7), Š Œ Ž and Ÿ become small letters.
uint8_t lowerCp1252(uint8_t byte);

std::string upperCp1252(std::string_view s);
std::string lowerCp1252(std::string_view s);

// --- OEM (DOS) German letters ---------------------------------------------------------------

// The ANSI byte of an OEM byte: 132 -> ä (228), 142 -> Ä (196), 148 -> ö (246),
// 153 -> Ö (214), 154 -> Ü (220), 129 -> ü (252), 225 -> ß (223), 251 -> 'Y'; every other
// byte unchanged.
uint8_t oemUmlautToAnsi(uint8_t byte);

// The OEM byte of an ANSI byte: Ä -> 142, Ö -> 153, Ü -> 154, ä -> 132, ö -> 148,
// ü -> 129, ß -> 225; every other byte unchanged.
uint8_t ansiUmlautToOem(uint8_t byte);

} // namespace quivel::platform
