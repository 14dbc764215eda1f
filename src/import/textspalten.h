#pragma once

// Where a label's columns of a delimited text are found when the file is read again after it was
// written anew (its line of names rewritten by another version or another tool of the logging
// program) or chosen again in the import assistant. A column is the field the file names by it,
// and that field is found by what identifies it alone:
//
// 1. a line that names the columns the label reads as its description does, in the same order
//    (each by the name the file gives it or by the field recognition makes of it), moves nothing;
// 2. the name the file gave it (its cell of the first line, kept beside the column as the mark of
//    its own name, eigennamen.h), compared without surrounding blanks and case;
// 3. the field recognition makes of its name ("Op_Name" and "NAME" read the name, "Rufzeichen"
//    the call), the QSL's own fields (QSL_CALL, QSLDATUM, QSL_DATUM, EQSL) each a field of its
//    own, never the QSO's call, date or QSL received;
// 4. where neither decides, its place as before: between the same columns that were found, where
//    as many columns stand there as before, unless both names are recognised as other fields (a
//    cell MODE where NAME stood is no name) or the cell is empty.
//
// A name or field two columns of the label read, or two cells of the line hold, decides nothing.
// What none of them decides is not guessed: the column reads nothing, and the user is told,
// rather than another column's values being printed under its name. A column that an earlier
// read found no more (it stands, reading nothing, behind the columns of the file's line as it was
// then) finds its field again where the file holds it, also where another column of the label
// reads that field now (the column an earlier read added under the name the file gives it).

#include "import/importquelle.h"
#include "logbook/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quivel::import {

struct Textspaltenfolge {
  // Per column of the description before (1-based): its number now, 0 where none.
  std::array<uint8_t, 53> nummer{};
  bool umnummeriert = false; // a column found has another number now
  // The columns before that read the file and were not found, and among them those the line may
  // still hold but does not name alone (a cell of their name or recognised field not found, or
  // two columns of the label of one field): they are told as not named clearly, not as lost.
  std::vector<int> fehlend;
  std::vector<int> unklar;
  // The columns before that read nothing already (an earlier read found them no more) and whose
  // field the file still lacks: they were told then.
  std::vector<int> weiterhinFehlend;
  // The columns before that read nothing and found their field again, and among them those that
  // found it in a column another column before reads as well (they share its number).
  std::vector<int> wiedergefunden;
  std::vector<int> geteilt;
  // Whether the columns now name the columns before: one found by the name the file gave it, or
  // two by the fields recognition makes of their names. A first line of data, which a file
  // without names may have its import skip, names none.
  bool benannt = false;
};

// How the columns of `vorher` meet those of `jetzt` (a description, or a line's names as
// KopfzeilenSpalten gives them). The first `lesend` columns of `vorher` read the file; those
// behind them read nothing (an earlier read found them no more).
Textspaltenfolge OrdneTextspalten(const logbook::TLogbuchDefRec &vorher, std::size_t lesend,
                                  const logbook::TLogbuchDefRec &jetzt);

// The columns the first line of the delimited text `def` describes gives its columns: each named
// as the import assistant names them (KopfzeilenNamen) and keeping its cell as the name the file
// gives it. Empty (Art 0, no names) where the file has no such line.
logbook::TLogbuchDefRec KopfzeilenSpalten(LogbuchDatei &f, const logbook::TLogbuchDefRec &def);

// Whether the columns of `def` were named by the first line of `f` (at least one of them, other
// than a name the assistant gives a column by its number, carries its cell's name, blanks and
// case aside); if so, each of them keeps its cell as the name the file gives it, also where the
// user gave the column another name in the import assistant, so that a later read finds it by
// that cell. Nothing for other files.
void MerkeKopfzeilenNamen(LogbuchDatei &f, logbook::TLogbuchDefRec &def);

// The name the file gives column `k` (1..52) now as its column of `def` keeps it where its first
// line names it (blanks around it taken off, cut to a column name's length), for
// logbook::KeepOwnName; empty where the line gives none.
std::string EigennameDerZelle(const std::vector<std::string> &zellen, std::size_t k);

// Whether a column's name is one the import assistant gives a column by its number ("Feld07"):
// it says nothing of the field.
bool IstVorgabename(const logbook::TSpaltenDefRec &s);

// After the same text was chosen again and read from scratch (`def`, its names as the import
// assistant gave them now): the columns found by `folge` of the description before (`vorher`)
// keep the names the user gave them there where the assistant only proposed a name now (its
// name by number, or the one the file's line gives), together with the format a date or time
// was read by where none is chosen now; field-map slots the description now leaves empty point
// at the columns they pointed at before.
void BehalteGegebeneNamen(LogbuchDatei &f, const logbook::TLogbuchDefRec &vorher,
                          const Textspaltenfolge &folge, logbook::TLogbuchDefRec &def);

} // namespace quivel::import
