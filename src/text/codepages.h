#pragma once

// The code pages of foreign logbooks, converted into the program's own (Windows-1252). A dBase
// table names the code page of its texts by the language-driver byte of its header (byte 29);
// this is the one table of those bytes and the one conversion of such texts.
//
// Single-byte code pages are converted through our own tables (the code pages' published
// mappings of the bytes 0x80..0xFF); the double-byte code pages of East Asian tables through the
// C library's iconv. A character that Windows-1252 lacks becomes '?'.
//
// Qt-free: the logbook layer and the import link it.

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::text {

// A code page this program converts from. Opaque: obtained from DbfCodepage.
struct Codepage;

// The code page a dBase table's language-driver byte names: the DOS, Windows and Macintosh code
// pages of the dBase and FoxPro language drivers. nullptr for 0 (a table that names none) and
// for a byte that names a code page this program has no conversion for (Kamenicky, Mazovia) or
// none at all.
const Codepage *DbfCodepage(uint8_t sprache);

// The code page's number as Windows counts them (437, 850, 1250, 10000 for Macintosh Roman, ...).
int CodepageNummer(const Codepage &codepage);

// The text in Windows-1252. Every character that Windows-1252 lacks becomes '?' and is appended
// to `fehlend` when given (a double-byte character that cannot be decoded as U+FFFD). Bytes a
// single-byte code page leaves unassigned keep their number, as Windows-1252 keeps its own.
std::string CodepageToCp1252(const Codepage &codepage, std::string_view bytes,
                             std::u32string *fehlend = nullptr);

// A dBase table's text in the program's code page, by the language byte of its header: converted
// from the code page the byte names (see CodepageToCp1252). A table that names none (0), or one
// this program cannot convert from, is taken as of the DOS era: its German letters are mapped
// (OemToAnsiUmlaut), every other byte is kept.
std::string DbfTextToCp1252(uint8_t sprache, std::string_view bytes,
                            std::u32string *fehlend = nullptr);

} // namespace quivel::text
