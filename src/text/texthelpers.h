#pragma once

// Small text, language, code-page and file helpers that the data-handling modules share:
// fixed character fields of records <-> short strings, exact-width padding, the German or
// English wording of a message, the OEM <-> ANSI German letters, decimal numbers typed with
// ',' or '.', and binary files that never raise errors.
//
// Texts are std::string of Windows-1252 bytes; results are short strings (cut to 255).
// Qt-free: the record store links this library.

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::text {

// The program-wide language switch: 1 selects the German texts, any other value English.
// It starts at 1; the settings load sets any value above 1 back to 1.
inline uint8_t LanguageSwitch = 1;

// --- Fixed fields and exact widths ---------------------------------------------------------

// The n bytes of a fixed character field with every NUL turned into a blank, then leading
// and trailing blanks and control characters (bytes up to 0x20) removed.
std::string CopyFixedToStr(const void *field, uint8_t n);

// Exactly the n bytes, unchanged (NULs included).
std::string CopyBytesToStr(const void *bytes, uint8_t n);

// Writes n bytes: the string's characters, then blanks up to n; a longer string is cut.
void CopyStrToFixed(void *field, uint8_t n, std::string_view s);

// The string cut to n characters or blank-padded on the right to n.
std::string PadStr(std::string_view s, uint8_t n);

// --- Language ---------------------------------------------------------------------------------

// The German text when LanguageSwitch is 1, else the English text.
std::string SelectLangText(std::string_view german, std::string_view english);

// --- OEM German letters -----------------------------------------------------------------------

// OEM umlauts turned into ANSI: 132 -> ä, 142 -> Ä, 148 -> ö, 153 -> Ö, 154 -> Ü,
// 129 -> ü, 225 -> ß, 251 -> 'Y'; every other character unchanged.
std::string OemToAnsiUmlaut(std::string_view s);

// ANSI umlauts turned into OEM: Ä -> 142, Ö -> 153, Ü -> 154, ä -> 132, ö -> 148,
// ü -> 129, ß -> 225; every other character unchanged.
std::string AnsiToOemUmlaut(std::string_view s);

// --- Decimal numbers with ',' or '.' ------------------------------------------------------------

// Reads a decimal number typed with ',' or '.' as the decimal mark. The text is trimmed of
// blanks and control characters; a text with any character other than digits, ',' and '.'
// gives 0 and leaves `errorPos` untouched (no sign is accepted). The first ',' (or, without
// one, the first '.') is the decimal mark; when ',' is the mark, '.' characters before it
// are group separators ("1.234,5" -> 1234.5). "3,5" and "3.5" give 3.5, "12," gives 12,
// ",25" gives 0.25. `errorPos` receives the error position of the run time's conversion of
// the last part converted (0 when it succeeded; 1 for an empty part).
void StrToRealParts(std::string_view s, double &value, int &errorPos);

// The value of StrToRealParts, the error position ignored.
double StrToRealDe(std::string_view s);

// --- Characters ---------------------------------------------------------------------------------

// A one-character string; "" for character 0.
std::string CharToStr(char c);

// The first character; character 0 for "".
char StrToChar(std::string_view s);

// A copy with every `oldChar` replaced by `newChar` (long strings; never cut).
std::string ReplaceChar(std::string s, char oldChar, char newChar);

// --- Trimming and stored paths ----------------------------------------------------------------

// Blanks and control characters (every byte up to 0x20, NUL included) removed at both ends, as
// the run time's Trim does; long strings are never cut. Unlike recordstore::TrimStr (blanks and
// tabs) and recordstore::TrimBlanks (trailing blanks only, then leading blanks and NULs).
std::string TrimControls(std::string_view s);

// True when the path starts with a drive letter and a colon ("C:..."): such a path, written on
// Windows, cannot be resolved here and is reported rather than guessed.
bool HasDriveLetter(std::string_view path);

// A path stored by Windows with every '\\' turned into '/' (long strings; never cut).
std::string ForwardSlashes(std::string path);

// A path kept in a record or a setting, as this system uses it (long strings; never cut): one
// that Windows wrote holds no '/' and has every '\\' turned into '/'. One that holds both was
// written here, or by hand with a Windows separator: it stands as it is (a '\\' in it being a
// character of a folder's or file's name) where something lies there, as it stands or with
// ".DAT" (data files are kept without their extension), and is read with '/' for every '\\'
// only where nothing does and something lies there so.
std::string StoredPath(std::string path);

// --- Binary files that never raise errors
// ----------------------------------------------------------

// A binary file with a record size of one byte. The name stays bound after closing, so a
// later OpenFileRead with an empty name reopens the same file.
class BinaryFile {
public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile &) = delete;
  BinaryFile &operator=(const BinaryFile &) = delete;

  const std::string &name() const { return name_; }
  bool isOpen() const { return fd_ >= 0; }

  // Moves the read position to the byte offset; true on success.
  bool seek(uint64_t offset);
  // The file's size in bytes; 0 when it is not open.
  uint64_t size() const;

private:
  friend bool OpenFileRead(BinaryFile &file, const std::string &name);
  friend bool ReadBlocks(BinaryFile &file, void *buffer, uint16_t count);
  friend void CloseFileQuiet(BinaryFile &file);

  std::string name_;
  int fd_ = -1;
};

// Closes the file; any error is discarded. Harmless on a file that is not open.
void CloseFileQuiet(BinaryFile &file);

// Binds the name to the file when it is not empty and opens the existing regular file
// (never created; its last component matched case-insensitively when the exact name is not
// there) for reading and writing, or for reading only when writing is not permitted. A file
// that is open is closed first. True when it opened.
bool OpenFileRead(BinaryFile &file, const std::string &name);

// Reads count bytes at the current position; true only when all count bytes arrived.
bool ReadBlocks(BinaryFile &file, void *buffer, uint16_t count);

// The size in bytes of the first regular file (in name order) that matches the name, whose
// last component may hold the wildcards '*' and '?' ("*.*" is every name); 0 when none is
// found. The last component matches case-insensitively when no exact match is there.
uint64_t FileSizeByName(const std::string &name);

// Deletes the file (its last component matched case-insensitively when the exact name is
// not there); true when it was deleted.
bool EraseFileByName(const std::string &name);

} // namespace quivel::text
