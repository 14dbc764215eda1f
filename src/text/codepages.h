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

#include <bitset>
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
// old way: its German letters in the DOS bytes of the DOS map, every other letter and every mark
// in Windows bytes. Read as ever (language byte 0), a table written the old way prints as meant.
// Its bytes change that reading for the whole table only where they decide:
// - a byte speaks for the page that reads it as a letter where the other reads a mark, a sign or
//   nothing, and only where it stands in a word: between letters (an apostrophe or a dash there,
//   "O’Neill", speaks for neither; a no-break space, a bullet or a dagger only where the word runs
//   on in lower case after it, "Málaga", "Gonçalves", and not between a capital's new word,
//   "Bad\xA0Ems", "Köln•Süd", or two words of one letter, "x•y"; a no-break space of either page
//   between a word and a lower-case word, "Frankfurt\xA0am Main", which has the shape of an á
//   inside a word, "Gonz\xA0lez", decides nothing), or at a word's start or end
//   where the other page's mark is none that texts put there (a quote, a low quote for a comma,
//   "…", "™", "°", "³", a bullet, a dagger or a currency is); a letter where the other page has
//   no character or a frame graphic speaks wherever it stands (ü, É, Ø under DOS; È, ß under
//   Windows). A letter in both pages speaks for neither.
// - the table is read in a page where bytes speak for it and none for the other; under DOS only
//   where every other byte reads as the reading as ever reads it, or as another letter where a
//   byte beyond the German letters spoke for DOS (é, ç, ñ in a word where Windows has ‚ ‡ ¤: the
//   old way writes such letters in Windows), never as another mark or sign (¢ for ½, ░ for °) nor
//   as a letter where the other page has a mark between two words ("BadáEms"). A word-final é
//   (Windows' low quote) never undoes DOS, nor does a sign where the reading as ever has a German
//   letter in its Windows byte ("m³" for "mü"; the old way writes those letters in DOS bytes);
//   under Windows only where no German DOS letter of the reading as ever would read as a Windows
//   mark („ ” ™) or as another letter where a German word may have it (Ä Ü as Ž š, ß as á after
//   a vowel or "ei", while "Sebastián" and "Málaga" read as Windows).
// - a sign in a word under both pages (³ for the ł of Windows-1250) leaves the reading as ever.
// Otherwise the table is read as ever and the user is told. A table read in a page that holds
// letters another page writes in the same bytes for others (ñ for the ń of Windows-1250, ß where
// no German word has it for the old way's á, a word-final é where only German letters said DOS
// for the old way's low quote "Bonn‚") is told too, naming them; so is one that only words in
// capitals decided ("ŁÓDŹ" of Windows-1250 reads "úËDÅ" in code page 850), naming every letter
// the page reads otherwise than as ever.
class DbfOhneCodepage {
public:
  void pruefe(std::string_view text);
  // kDbfDosSprache or kDbfWindowsSprache where the bytes decide; 0 (read as ever: the DOS map of
  // the German letters, every other byte as Windows-1252 has it) otherwise.
  uint8_t sprache() const;
  // Read as ever, and bytes spoke for DOS and bytes for Windows; not where a sign in a word shows
  // a third page, whose letters only seem to be those of DOS or of Windows.
  bool gemischt() const;
  // Read as ever, bytes of one kind or none spoke, and a byte was met that reads otherwise in
  // another reading than as ever (a letter in one of them), or a sign in a word: some letters may
  // read other than they were written.
  bool unentschieden() const;
  // Read in the page the bytes decided, the letters the table holds (in Windows-1252) that
  // another page may have written in their bytes for other letters: under Windows ñ, è, ø (ń, č,
  // ř of Windows-1250); under DOS ß where no German word has it (after a consonant, at a word's
  // start: the Windows á of the old way), and é at a word's end where nothing beyond the German
  // letters spoke for DOS (the old way's low quote, "Bonn‚"); where only words in capitals
  // decided (nurGrossschrift), every letter the page reads otherwise than as ever. Empty
  // otherwise.
  std::string zweifelhafteZeichen() const;
  // Read in the page the bytes decided, and every byte that spoke for it stood in a word that may
  // be written in capitals (no lower-case letter of ASCII in it): another page's capitals may have
  // the same bytes.
  bool nurGrossschrift() const;
  // The user is to be told how the table is read: gemischt, unentschieden, or letters read in the
  // decided page that may be others.
  bool hinweis() const { return gemischt() || unentschieden() || !zweifelhafteZeichen().empty(); }
  // The page the bytes decided reads a byte the table holds otherwise than the reading as ever
  // (a table that is to be read as ever whatever it holds is read wrong there).
  bool weichtAb() const;
  // A byte was met that the reading as ever does not take as a German letter of the DOS map (ß
  // only where German words have it) and that another page reads as another letter (é as Ú, ‚ as
  // é, á as ß). A table written as the reading as ever reads it holds the German letters and the
  // Windows signs no page reads as letters (° ½ as ░ ¢ under DOS) as they were meant.
  bool andererBuchstabeMoeglich() const;

private:
  int64_t dos_ = 0;     // bytes that speak for DOS
  int64_t windows_ = 0; // bytes that speak for Windows
  // A byte that speaks for DOS where the reading as ever has no letter: none of the old way.
  bool dosBelegt_ = false;
  // A byte that does not speak for DOS and that code page 850 reads as another letter than the
  // reading as ever (é as Ú, Š as è, € as Ç).
  bool dosAndererBuchstabe_ = false;
  // One that code page 850 reads as another mark or sign than the reading as ever (½ as ¢).
  bool gegenDos_ = false;
  // A German DOS letter of the reading as ever that Windows-1252 reads as a mark or as nothing.
  bool gegenWindows_ = false;
  // One that it reads as another letter where a German word may have it (Ä Ü as Ž š, ß as á
  // after a vowel).
  bool windowsGegenDeutsch_ = false;
  // A sign in a word under both pages.
  bool fremdesZeichen_ = false;
  // A byte that spoke for DOS, or for Windows, in a word with a lower-case letter of ASCII.
  bool dosKlein_ = false;
  bool windowsKlein_ = false;
  // Code page 850's é at a word's end, where Windows has the low quote.
  bool dosEndeMitTiefemKomma_ = false;
  std::bitset<128> gesehen_;        // the bytes 0x80..0xFF met
  std::bitset<128> windowsZweifel_; // the bytes of letters Windows-1252 may read wrong
  std::bitset<128> dosZweifel_;     // those code page 850 may read wrong
};

} // namespace quivel::text
