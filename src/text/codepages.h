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

// A table whose header names no code page (0) was written under DOS or under Windows, or the
// old way: its German letters in the DOS bytes of the DOS map, every other letter in Windows
// bytes. Read as ever (language byte 0), a table written the old way prints as meant. Its bytes
// may change that reading for the whole table, but only where they decide beyond doubt: a byte
// speaks for DOS when code page 850 has a letter there and Windows-1252 has no character at all (ü,
// ì, Å, É, Ø at 0x81, 0x8D, 0x8F, 0x90, 0x9D); one speaks for Windows when Windows-1252 has a
// letter there and code page 850 a frame or block graphic (À, Á, Ä, È, É, Ú, ß, ... at 0xC0..0xDF).
// A letter of one page where the other has punctuation or a sign (’ – … € £ § in Windows-1252, ° ±
// ² in code page 850), or a letter in both, speaks for neither: such bytes are what a text of
// either kind holds. Even where the bytes decide, the reading as ever is kept when the decision
// would change a byte that reading takes as a letter (a German DOS letter under Windows, a Windows
// letter under DOS): no letter changes its reading on the word of other bytes.
class DbfOhneCodepage {
public:
  void pruefe(std::string_view text);
  // kDbfDosSprache or kDbfWindowsSprache where the bytes decide and the decision changes no letter
  // the reading as ever takes; 0 (read as ever: the DOS map of the German letters, every other
  // byte as Windows-1252 has it) otherwise.
  uint8_t sprache() const;
  // Read as ever although bytes that decide were met: bytes of both kinds, or a decision that
  // would have changed letters of that reading. Some letters may read other than they were written.
  bool gemischt() const;
  // Read as ever without a byte that decides, and a letter was met that reads differently under
  // DOS, under Windows or as ever (Ä, Ü, ß, é, ’ among them): it may read other than it was
  // written.
  bool unentschieden() const;
  // The user is to be told how the table is read: gemischt or unentschieden.
  bool hinweis() const { return gemischt() || unentschieden(); }

private:
  int64_t dos_ = 0;
  int64_t windows_ = 0;
  bool strittig_ = false;     // a letter that reads differently in one of the three readings
  bool gegenDos_ = false;     // a letter of the reading as ever that code page 850 reads otherwise
  bool gegenWindows_ = false; // one that Windows-1252 reads otherwise (a German DOS letter)
};

} // namespace quivel::text
