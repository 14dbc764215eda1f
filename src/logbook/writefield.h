#pragma once

// Writing a field of a QSO in the storage form of its logbook: the row records of dBase
// tables, input-form data files and the sibling product's newer logbooks (tagged items), and
// the fixed layouts of the sibling products' QSO files with their callbook columns.
//
// The routines here change the record buffer they are given and nothing else; storing the
// record is the caller's task. A write that cannot be made as asked (a date or time that does
// not parse, an item list that would outgrow its record, a damaged item list) changes no byte
// and reports false: writing the failure value -1 into another program's QSO would corrupt it
// and move it in every date key.

#include "logbook/records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The value in the storage form of a dBase or input-form column, by the column's type and
// example format: type 'D' the date read with "dd.mm.yyyy" and written "yymmdd" (a column 6
// wide) or "yyyymmdd", zero-filled; an empty format: unchanged; type 'T' or 't' with an 'h' or 'H'
// in the format: the time read with "hh:mm" and written with the format, else unchanged; any other
// type with a format: the date read with "dd.mm.yyyy" and written with the format. The empty
// value stays empty (the column is cleared). Nothing (nullopt) when a date or time does not
// parse.
std::optional<std::string> ConvertForColumnDef(std::string_view value,
                                               const TSpaltenDefRec &column);

// Kind 1: the value, converted for the column and cut or blank-padded to its width, put into
// dBase column c (1..52) of the row record (8023 bytes). False, with nothing changed, for a
// column outside 1..52 or outside the data area, or a value that does not convert.
bool StoreDbfSpalte(const TLogbuchDefRec &def, uint8_t *row, int column, std::string_view value);

// Kind 6: the value, converted for the column, as the short string of column c of an
// input-form data record; the strings after it move and the stored length at 8 changes by the
// difference. False, with nothing changed, for a column below 1, a value that does not
// convert, or data that would not fit the 8000 bytes (or whose strings reach beyond them).
bool StoreEingabeSpalte(const TLogbuchDefRec &def, uint8_t *row, int column,
                        std::string_view value);

// How a kind-9 item list was changed.
enum class ItemSchreiben {
  Geschrieben,  // the item was replaced, removed or appended
  Unveraendert, // nothing to do (an empty value for a field without item)
  ZuLang,       // the list would outgrow the 8000 bytes: unchanged
  Beschaedigt,  // an item reaches beyond the 8000 bytes: unchanged
};

// Kind 9: the item of the field in the row record's item list (1 byte length n = value length
// + 2, 1 byte field, the value) replaced by the value, removed for an empty value, or appended
// when the field has none. A value longer than 253 characters is cut to 253 (the most an item
// holds). An item of length 0 or one reaching beyond the stored length ends the search as if
// the field had no item. The stored length at 8 follows; the data bytes after the list are
// cleared.
ItemSchreiben StoreKind9Item(uint8_t *row, uint8_t field, std::string_view value);

// The kind-9 item value of the field; empty when the field has no item.
std::string Kind9ItemValue(const uint8_t *row, uint8_t field);

// ---- The sibling products' QSO records -------------------------------------------------

enum class SiblingTyp : uint8_t { Text, Datum, Zeit, Frequenz, Zeichen };

// Where column n of a sibling layout is stored.
struct SiblingSpalte {
  bool vorhanden = false; // the layout has the column
  bool callbuch = false;  // the column lives in the callbook record (333 bytes)
  uint16_t offset = 0;
  SiblingTyp typ = SiblingTyp::Text;
  uint8_t laenge = 0;    // characters of a text column
  bool oem = false;      // the text is stored in the OEM code page
  uint8_t abZeichen = 1; // the value is stored from this character on (1-based)
};

// The column for the program name "VOREX98" (721-byte records), "VOREX99", "VOREX2000" or
// "ZENTRELLA" (293 bytes); not present for any other program or column.
SiblingSpalte SiblingSpalteOf(std::string_view program, int column);

// Stores the value into the record bytes (the QSO record, or the callbook record for a
// callbook column) as the column says: texts cut to their width (OEM-converted where the
// layout says so), dates read with "dd.mm.yyyy", times with "hh:mm", frequencies as decimal
// numbers with ',' or '.' stored as 6-byte reals, QSL marks as the first character (0 for an
// empty value). False, with nothing changed, for a date or time that does not parse or a
// column outside the record.
bool StoreSiblingSpalte(const SiblingSpalte &spalte, uint8_t *record, std::size_t recordSize,
                        std::string_view value);

// ---- The active logbook ----------------------------------------------------------------

// ConvertForColumnDef for column c (1..52) of the active logbook; the value unchanged for any
// other column or while no label is loaded.
std::optional<std::string> ConvertForColumn(std::string_view value, int column);

// Stores the value (every ';' turned into ',') into column `column` of the current QSO's
// record buffer in the storage form of the active logbook's kind: dBase columns, input-form
// strings, kind-9 items (for fields that FeldDefTable describes), the sibling layouts' columns
// (a callbook column goes into the callbook record of the QSO's call, which is stored at once;
// the callbook file is closed again). The view flags choose the set (bit 1, 3 or 7: lsAuswahl).
// True when the column holds the value; false when nothing was written: a logbook of kind 2,
// 3, 4 or 7, a column the logbook does not have, a call without callbook record, or a write
// refused (a date or time that does not parse, an item list that would outgrow its record).
bool StoreLogFeld(uint8_t mode, int column, uint16_t viewFlags, std::string_view value);

// Writes field `field` (TLogFeld) of the current QSO: 44 with a 5-character value as 28 and
// 28 with an 8-character value as 44; kind 9 writes 28 as 44 (":00" added to a 5-character
// value) and a band as the frequency of the band; the column comes from the field map (and for
// "ZENTRELLA" and "VOREX2000" from the default columns). Nothing is written when the column
// already shows the value (except "QSL via" of "ZENTRELLA"). In kind 9 a written locator (6,
// 49, 42) brings the distance (68) up to date. The record buffer is changed, not stored. True
// when the field holds the value afterwards; false when the write did not happen.
bool WriteLogFeld(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string_view value);

} // namespace quivel::logbook
