#pragma once

// The record readers by logbook kind: the dBase table (kind 1), the delimited and fixed-width
// text files (kinds 2 and 3) and the record files of other logging programs (kind 4). Each
// opens its source into memory (LogbuchDatei), learns what it needs of the layout, and copies
// the records, unchanged but for a few text clean-ups, into the import file KEVALB, from which
// the logbook layer later cuts the QSO fields with the help of the label's description.
//
// The import record: offset 8 the Longint length of the data, offset 23 the data. A text line
// is stored as a short string (length field = line length + 1); a dBase or binary record as
// its raw bytes (length field = record size).

#include "import/buildlogbuchdef.h"
#include "import/importquelle.h"
#include "logbook/logbuchdef.h"
#include "logbook/records.h"
#include "text/codepages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::import {

// The first 12 bytes of a dBase header: record count at 4, header size at 8, record size at 10.
using DbfKopf = std::array<uint8_t, 12>;

int32_t DbfSatzAnzahl(const DbfKopf &kopf);
uint16_t DbfKopfGroesse(const DbfKopf &kopf);
uint16_t DbfSatzGroesse(const DbfKopf &kopf);
// The number of field descriptors of a dBase header, counted to the 0x0D that ends its field
// list: where the header size puts it, at the header's last byte or 263 bytes before it where a
// writer added its tail after the list (Visual FoxPro's backlink), which the header size counts
// too; else at the first descriptor place before the header's last byte that holds it, the
// header size counting padding after the list (`aufgefuellt` is then set: such a header is sound
// only where its sizes fit the file, see DbfKopfSchaden). `anfang` holds the file's first bytes,
// as many as were read. None when no 0x0D comes before the header size (the header disagrees
// with itself, or its size lies inside the field list).
std::optional<std::size_t> DbfFelderBisEnde(std::string_view anfang, std::size_t kopfGroesse,
                                            bool *aufgefuellt = nullptr);
// The number of fields of a dBase table for those that look at its header before it is read
// (the import assistant's column warning, the program search's field lengths): as
// DbfFelderBisEnde counts them, or, for a header whose field list ends nowhere before its size,
// the descriptors its header size has room for, (size - 32) / 32; the reader refuses such a header.
std::size_t DbfFeldAnzahl(std::string_view anfang, std::size_t kopfGroesse);
// Whether a file's first bytes (up to 32 of them) are those of a dBase table: a version byte of
// the dBase family (dBase, FoxBASE, FoxPro, Visual FoxPro, Clipper, Visual Objects), a header
// date whose month and day can be a date's, and a NUL byte after them (a header's numbers and
// reserved bytes hold some). No text file begins so.
bool IstDbfAnfang(std::string_view anfang);
// Why the header of a dBase table cannot describe its records, as the message names it; empty
// when it can. `anfang` holds the file's first bytes, at least up to its header size where the
// file is that long; `dateiGroesse` is the file's length. A header describes its records when
// the file holds it whole (12 bytes at least, and as many as its size says), its record count is
// not negative, its size is at least 32, its field list ends with 0x0D before its size
// (DbfFelderBisEnde) and names at least one field, no field has the width 0, the widths with the
// deletion mark make up the record size, a table whose data hold records counts some, and, for a
// list followed by padding, the records it counts fill the rest of the file (an end-of-file mark
// after them) and each begins with its deletion mark: read otherwise, every record would be cut
// into values of garbage, or its columns into empty ones, or read from the wrong place.
std::string DbfKopfSchaden(std::string_view anfang, uint64_t dateiGroesse);
// Refuses a dBase table whose header is damaged, with one message naming the file and the damage.
void MeldeDbfKopfSchaden(const std::string &fileName, const std::string &schaden);
// The language-driver byte of the loaded table's header (byte 29), which names the code page of
// its texts; 0 (names none) for a file too short to hold it.
uint8_t DbfSprache(const LogbuchDatei &f);
// The language byte by which the loaded table's texts are read: the header's; for a table that
// names none (0), the one its character columns (those of the description's column table, in the
// records a read takes) say (text::DbfOhneCodepage): one decision for the whole table. A table
// of a program the catalogue of logging programs names (the description's Programm) is read as
// that program writes it, as ever (0). `lesart` receives what its texts said.
uint8_t DbfLeseSprache(const LogbuchDatei &f, const logbook::TLogbuchDefRec &def,
                       text::DbfOhneCodepage *lesart = nullptr);

// The largest record the import file holds from offset 23.
inline constexpr int kMaxImportSatz = 8000;

// Opens a dBase table and learns its columns: the n descriptors before the field list's end,
// of which the first 52 become columns (name up to the first NUL, at most 11 characters; type
// letter; width; decimals). A record size above 8000 is refused with a message (such a record
// cannot be stored whole), a damaged header as PruefeDbfKopf says. The file stays loaded for
// ReadDbfDaten.
bool ReadDbfKopf(LogbuchDatei &f, const std::string &fileName, DbfKopf &kopf,
                 Spaltentabelle &spalten);

// Whether the header of the loaded table describes its records (DbfKopfSchaden). A header that
// does not is reported as damaged, naming the file (false). ReadDbfKopf checks the same; a table
// read again is checked by this before its records are.
bool PruefeDbfKopf(const LogbuchDatei &f, const std::string &fileName);

// Loads a text file. Its line ends (CR LF, LF or a lone CR) are evened in memory by the line
// reader; the file itself is never written.
bool PrepareTextDatei(LogbuchDatei &f, const std::string &fileName);

// Opens the record file of a known format: fails when the program is no known format;
// "SWISSLOG2 (DOS)", whose record size is not known, is refused with a message. Positions the
// source after the format's header, hands back its 52 columns and its slot values (in the order
// of logbook::kFieldMap, 0 for slotWerte the format does not name).
bool OpenFremdformat(LogbuchDatei &f, const std::string &fileName, const std::string &programm,
                     logbook::FieldMapValues &slotWerte, Spaltentabelle &spalten);

// Copies the records of a dBase table into the import file: from the header size on, record
// by record, up to the header's record count, its end-of-file mark (0x1A where a record would
// begin) or the end of the file. Records marked deleted ('*') are skipped; a cut last record is
// not stored and is reported. The description's stored columns follow the header's fields by
// name (dbfspalten.h): where the layout changed since they were stored, the rows are built in
// the description's layout, and a field the label uses that is gone or changed its type is told,
// naming the file and the field (compared with `bisher` where given: the label's description of
// the same table before a read from scratch renumbered `def`'s columns as it stored them). Where
// the header's count and the whole records the file holds disagree, the closing message names the
// file and both numbers (too small a count leaves the records after it unread; of those, the ones
// in use are counted as missing). A data start beyond the file's end or a record size above 8000
// is refused with a message (false). LogbuchAnzahl := records stored; DbfSprache :=
// DbfLeseSprache. The closing message also names the letters the program's character set lacks,
// and a table that names no code page whose texts do not say clearly how it was written, read as
// ever. False when the import file cannot be opened.
bool ReadDbfDaten(bool update, logbook::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant,
                  const DbfKopf &kopf, const logbook::TLogbuchDefRec *bisher = nullptr);

// Copies the lines of a text file from line ErsteZeile on. Empty lines are skipped; a line over
// 255 characters is cut (and reported). For kind 2: runs of the separator collapse to one when
// TrennzeichenZusammen is set (a stored separator 8, the import assistant's "Tab", is read as
// the tab character 9), every qualifier character is removed, and the column widths are
// measured and the description's widths raised to them (on an update, of the columns it has).
// LogbuchAnzahl := lines stored.
bool ReadTextDaten(bool update, logbook::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant);

// The state of the first line of a delimited text whose data begin below it, the line its
// columns' names are taken from (TLogbuchDefRec::KopfzeileStand); 0 for other files. The source's
// position stays.
uint32_t KopfzeilenStand(LogbuchDatei &f, const logbook::TLogbuchDefRec &def);
// The cells of the first line of such a file as they stand: split as the description splits its
// lines, read in the program's code page, at most 52; none for other files.
std::vector<std::string> KopfzeilenZellen(LogbuchDatei &f, const logbook::TLogbuchDefRec &def);
// The columns' names the first line of such a file gives them, as the import assistant takes
// them: its cells (KopfzeilenZellen) without surrounding blanks, each cut to a column name's
// length, an empty one "FeldNN"; none for other files.
std::vector<std::string> KopfzeilenNamen(LogbuchDatei &f, const logbook::TLogbuchDefRec &def);

// Copies the fixed-size records of a known format (record size by Programm) from the current
// position on; a cut last record is not stored and is reported. Unless updating, SatzGroesse :=
// the record size. LogbuchAnzahl := records stored.
bool ReadFremdDaten(bool update, logbook::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant);

// The number of occurrences of c in a line (the import assistant proposes the separator by it).
int ZaehleTrennzeichen(std::string_view zeile, char c);

// The separator a stored description means: 8 (the assistant's "Tab") is the tab character.
char EffektivesTrennzeichen(char stored);

// Reads the next line from the source's position: the line ends at CR LF, LF or a lone CR,
// which is not part of the line. False at the end of the source.
bool NaechsteZeile(LogbuchDatei &f, std::string_view &line);

} // namespace quivel::import
