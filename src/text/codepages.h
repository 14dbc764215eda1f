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

// The language bytes by which a table that names none is read once its texts have decided how it
// was written: under DOS, code page 850, whose German letters stand where the DOS map of such
// tables has them (as in code page 437); under Windows, Windows-1252.
inline constexpr uint8_t kDbfDosSprache = 0x02;
inline constexpr uint8_t kDbfWindowsSprache = 0x03;

// A table whose header names no code page (0) was written under DOS or under Windows. Which, is
// decided once for the whole table from the bytes of all its texts: a byte that is a letter in
// code page 850 but not in Windows-1252 (0x80..0x9F hold punctuation there, 0xA0..0xA7 signs)
// speaks for DOS, one that is a letter only in Windows-1252 for Windows; a byte that is a letter
// in both, or in neither, speaks for none. The DOS letters ä, ö, ü and Ö speak for DOS; Ä, Ü and
// ß stand where Windows-1252 has letters too (Ž, š, á).
class DbfOhneCodepage {
public:
  void pruefe(std::string_view text);
  // kDbfDosSprache when more bytes speak for DOS, kDbfWindowsSprache when more speak for
  // Windows; 0 (read as ever: the DOS map of the German letters, every other byte as Windows-1252
  // has it) when as many speak for either.
  uint8_t sprache() const;
  // Bytes of both kinds were met: some letters may read other than they were written.
  bool gemischt() const { return dos_ > 0 && windows_ > 0; }
  // As many bytes speak for either, and a letter was met that reads differently under DOS and
  // under Windows (Ä, Ü or ß among them): it may read other than it was written.
  bool unentschieden() const { return dos_ == windows_ && strittig_; }

private:
  int64_t dos_ = 0;
  int64_t windows_ = 0;
  bool strittig_ = false;
};

} // namespace quivel::text
