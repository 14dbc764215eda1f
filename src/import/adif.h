#pragma once

// The ADIF reader (logbook kind 7). Every ADIF record becomes one line of values, each
// followed by ";", in a column order learnt from the tags of the file itself; the lines go into
// the import file, and the label's description receives the columns (one per tag name), their
// widths, date and time formats, the separator ";" and the field-map slots of the tags it
// knows. The logbook layer then reads an ADIF logbook like a delimited text.
//
// The file is read as a stream of tags, not of lines: a tag is "<NAME:length:type>" and its
// value the next `length` bytes. Every <EOR> (in any case) ends a record, wherever it stands;
// the tags before an <EOH> that comes before the first <EOR> are the header. A value is cut by
// its declared length from the raw bytes; only then does it lose its ";" characters and its
// surrounding blanks and line breaks, and a line break inside it becomes CR LF. Values of a
// UTF-8 file are converted to Windows-1252 after that cut. A length that is negative or no
// number counts as missing (the value then runs to the next "<"); a length that runs past the
// file's end or over an <EOR> stops there. Such damage, cut values and a last record without
// <EOR> (which is kept), the tags left out (beyond the 52nd column, or agreeing with another
// tag in the 11 characters of a column name) and the characters Windows-1252 cannot hold end
// the import with one message.

#include "import/importquelle.h"
#include "logbook/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::import {

// Reads the ADIF file held by `f` into the import file. Tags never become columns when they
// are header tags ("ADIF_VER", "PROGRAMID", "PROGRAMVERSION") or among the ignored ones ("SWL",
// "DISTANCE", "FORCE-INIT", "A-INDEX", "K-INDEX", "PFX", "QSO-RANDOM", "EQSL-STATUS", "MY_CITY",
// "MY_COUNTRY", "MY_CQ_ZONE", "MY_ITU_ZONE", "MY_LAT", "MY_LON", "MY_NAME", "MY_STREET"); at
// most 52 columns of names of at most 11 characters. On an update the description's columns
// are kept and only new tags are added. A read from scratch given `bisher` (the label's
// description of the same file before it) keeps each of its columns on its tag, at its number,
// whatever order the tags come in; a column whose tag the file no longer holds stays empty at
// its place, and where the label uses it the closing message names the tag. `bisher` may be
// another label's layout of the rows (so that the QSOs chosen under it stay as they are): then
// `eigene` is the label's own description before, whose numbers its design uses, and a tag the
// label prints is found among `bisher`'s by its name. LogbuchAnzahl := records stored (records
// without any value are not stored); Trennzeichen := ';'; on every read the widths are raised to
// the longest value (at most 255, as a text's: a value is never printed cut for a width the
// reader set); unless updating, column-name recognition runs. False only when the import file
// cannot be opened.
bool ReadADIF(bool update, logbook::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant,
              const logbook::TLogbuchDefRec *bisher = nullptr,
              const logbook::TLogbuchDefRec *eigene = nullptr);

// The characters of a UTF-8 file that Windows-1252 cannot hold: how many there were and which,
// named once after the read.
struct FehlendeZeichen {
  int64_t anzahl = 0;
  std::vector<char32_t> zeichen; // each different one once, in the order met
  void add(char32_t c);
  // The closing message, which names the characters themselves (a Unicode text); empty when
  // every character could be held.
  std::u32string text() const;
  // The characters met themselves ("ň, ř").
  std::u32string buchstaben() const;
  // The text of the question the entry form asks before it stores such characters; it names the
  // letters themselves, so it is a Unicode text.
  std::u32string eingabeFrage() const;
  // Every character of the text that Windows-1252 cannot hold.
  void pruefe(const std::u32string &text);
};

// A value of a UTF-8 file in Windows-1252: characters the code page lacks become '?' (and are
// counted in `fehlend` when given). The encoding is decided character by character, since files
// mix them: a byte that begins no complete UTF-8 character is taken as Windows-1252 as it
// stands (a Latin-1 value among UTF-8 ones, or behind a byte-order mark).
std::string Utf8ToCp1252(std::string_view s, FehlendeZeichen *fehlend = nullptr);

// True when the bytes begin with the UTF-8 byte-order mark or hold at least one UTF-8 character
// beyond ASCII (other values may be Windows-1252).
bool IstUtf8(std::string_view s);

} // namespace quivel::import
