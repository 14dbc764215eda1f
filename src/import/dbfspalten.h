#pragma once

// A dBase table read again meets the columns its label's description stored at an earlier read.
// Placeholders, print conditions, the field map and the key columns name those columns by their
// numbers, and the logbook layer cuts a column out of a row by the widths of the columns before
// it. A table written anew since (a program that widened a field, added, removed or swapped
// fields) holds its fields elsewhere: read by the stored widths, every value after the first
// change would be cut at a stale offset.
//
// So every read takes the fields from the header's field list (name, type, width and, by the
// widths before it, offset) and lets the stored columns follow them by name: a stored column keeps
// its number and gets its field's bytes wherever the field now lies, of the type and with the
// decimals the file now declares, as wide as the field now is (never narrower than it was, so that
// a copy in the print list keeps its value whole; the label's placeholders that printed the column
// whole keep doing so, editor::WeiteFeldmaskenAus); a field
// the description does not know yet becomes a new column after the stored ones (up to 52); a
// stored column whose field is gone keeps its place and reads blank. The rows of the import file
// are then built in the description's layout. A table whose fields are the stored columns in
// their order and widths is read exactly as before: its records are stored unchanged.

#include "import/buildlogbuchdef.h"
#include "import/importquelle.h"
#include "logbook/records.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::import {

// One field of a dBase header: its name (up to the first NUL, at most 11 characters), type
// letter, width, decimals and its first byte in a record (the deletion mark is byte 0).
struct DbfFeld {
  std::string name;
  char typ = 0;
  uint8_t breite = 0;
  uint8_t dezimalen = 0;
  std::size_t start = 0;
};

// The fields of the loaded table's header, to the end of its field list (DbfFelderBisEnde); none
// for a header that is no sound one.
std::vector<DbfFeld> DbfFelder(const LogbuchDatei &f);

// Whether a stored column's name names the header's field: the field's own name, or the one
// column-name recognition gave it when the table was first read ("RUFZEICHEN" stored as
// "CALL"). Names compare without regard to case, as dBase treats them.
bool DbfNameGleich(std::string_view gespeichert, std::string_view feld);

// How the stored columns meet the header's fields.
struct DbfSpaltenAbgleich {
  // The rows are built anew (the layout changed); false: records are stored as they are.
  bool umbauen = false;
  // The description's columns after the read.
  Spaltentabelle spalten{};
  // The record size of a row built anew (the deletion mark and the columns' widths).
  std::size_t satz = 0;
  // Per column (0-based): the field it reads, as an index into the header's fields; -1 for a
  // stored column whose field is gone.
  std::array<int, 52> feld{};
  // The stored columns (1-based) whose field is gone, and those whose field has another kind of
  // type now (their values are read as the file now holds them).
  std::vector<int> fehlend;
  std::vector<int> typGeaendert;
  // A stored column (1-based) whose field could not be told from another one: the fields its
  // name may mean, and the one it reads (the first of them in the file, as before).
  struct Zweifel {
    int spalte = 0;
    std::vector<std::string> felder;
    std::string genommen;
  };
  std::vector<Zweifel> unentschieden;
  // A stored column (1-based) whose own field is gone and that reads another field of its
  // recognition row now: the gone field's own name (empty where the column's mark names none of
  // the row's names) and the field it reads.
  struct Ersetzt {
    int spalte = 0;
    std::string eigen;
    std::string genommen;
  };
  std::vector<Ersetzt> ersetzt;
  // The header's fields as the description's columns would be if read in the file's order: the
  // type of a field that follows a stored column is the stored column's (a time or date the
  // program recognised in a text field), so the file's records are looked at as before.
  Spaltentabelle dateiSpalten{};
};

// Matches the description's stored columns (those before the first of width 0) with the loaded
// table's fields: a table whose fields are the stored columns, in their places and widths and
// each by the name it was read from, keeps them so; otherwise a column that keeps its field's own
// name (OwnNameMark) takes the field of that name; in a label that did not record where its
// columns came from, a column that may come from several fields takes the one whose values equal,
// record by record, what the import file holds in it (the field it was last read from), where
// that is one field; then one takes the field of its stored name; then the first field not yet
// taken of its recognition row (DbfNameGleich). Where that leaves a choice (two fields of the row,
// two columns of one name, a choice such a column narrowed, a field of the stored name beside
// another of the row in a label that did not record where its columns came from, and the values
// did not decide) it is noted (unentschieden) and the column keeps a mark that its field was
// guessed, so that the next read does not take the guess for known (the import file then holds
// the guessed field's values) and tells it again; a column whose own field is gone and that reads
// another of its row is noted too (ersetzt). A column decided otherwise learns its field's own
// name. Types: a stored date, time or text type the program gave a field ('d', 't',
// 'T') follows any field but a dBase date ('D'); any other stored type follows a field of the
// same letter; otherwise the type changed.
DbfSpaltenAbgleich GleicheDbfSpaltenAb(const LogbuchDatei &f, const logbook::TLogbuchDefRec &def);

// Whether `alt`, a label's description before a read from scratch, stored columns of the table
// `neu` (built from scratch by the header) describes: both a dBase table, the same file and the
// same program, and `alt` holds columns. Another file or program is another logbook, whose
// placeholders are assigned anew.
bool DieselbeDbfTabelle(const logbook::TLogbuchDefRec &alt, const logbook::TLogbuchDefRec &neu);

// A read from scratch builds the description by the header's fields in the file's order and
// numbers the columns and the field map by it. For the table the label stored its columns of
// (DieselbeDbfTabelle) whose layout changed since, the placeholders and print conditions still
// name the stored numbers: so each column built from scratch takes the number of the stored
// column that follows its field (GleicheDbfSpaltenAb), a field the description did not know yet
// takes the number after the stored ones, and a stored column whose field is gone keeps its place
// as it was stored (the read leaves it blank and tells it where the label uses it). The field
// map follows its columns. A table whose fields are the stored columns in their order and widths
// leaves `neu` as it was built.
void BehalteDbfSpaltennummern(const LogbuchDatei &f, const logbook::TLogbuchDefRec &alt,
                              logbook::TLogbuchDefRec &neu);

// A record of the table built in the description's layout: the deletion mark, then each column's
// field bytes, blank-padded to the column's width (blanks for a column whose field is gone).
std::string BaueDbfZeile(const DbfSpaltenAbgleich &a, const std::vector<DbfFeld> &felder,
                         std::string_view rec);

// The message on stored columns the label uses (`genutzt`: its placeholders, conditions and
// field map name them) whose field is gone (and the field read in its place) or changed its type,
// or could not be told from another field, naming the file and each field; empty when there is
// none.
std::string DbfSpaltenText(const std::string &fileName, const logbook::TLogbuchDefRec &alt,
                           const DbfSpaltenAbgleich &a, const std::set<int32_t> &genutzt);

} // namespace quivel::import
