#pragma once

// Date and time formats that the program chooses itself, fitted to the values of the column.
//
// Column-name recognition gives a date column it recognises a default format ("dd.mm.yy"), a
// dBase character column that the field map names as the date or a time has none, and so has a
// text column the assistant left on "Standard" for the date, or a time column named TIME_ON.
// Such a default would print "09.06.2019" or "2019/06/09" blank. Once the records are in the
// import file, every non-empty value of the column says which format reads it: the formats that
// read the most values in their own shape ("dd.mm.yyyy", "dd.mm.yy", "yyyy-mm-dd", "yyyy/mm/dd",
// "yyyymmdd", "yymmdd", "dd/mm/yyyy", "mm/dd/yyyy", "dd/mm/yy", "mm/dd/yy", "ddmmyyyy",
// "mmddyyyy", "ddmmyy", "mmddyy"; day and month also without their leading zeros). Where more
// than one of them reads the values, each in its own way ("140612": 14.06.2012 or 12.06.2014),
// the program does not guess: the format the column's name gives holds when it is one of them,
// else the operator is asked with a value that tells them apart. A time column gets "hhmm",
// "hhmmss", "hh:mm", "hh:mm:ss" or "1:23" (hours with and without their leading zero), the one
// that reads the most of its values, as the ADIF reader gives its times. A format the operator
// chose (in the import assistant) is never changed. Told once after the read, column by column with
// their count: date values that no format (or not the chosen one) reads, those read by a format
// whose shape they do not have, and time values that a label cannot read as times (neither by the
// column's time format nor by a time's own shape, ZeitDesWerts), which print blank.

#include "logbook/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::import {

// The first of the date formats above that reads every value; empty when none does (or no
// value is given).
std::string PassendesDatumsformat(const std::vector<std::string> &werte);
// The time format that reads the most values in its own shape (the first in order where several
// read as many); empty when none reads any. Digits of four and six places may mix (each value is
// read by its own length), the first such value's length names the format.
std::string PassendesZeitformat(const std::vector<std::string> &werte);

// Column c of a dBase table whose field holds whole numbers of up to four digits (type N or F
// without decimals) and that the program reads as a time of hours and minutes reads each number
// as one (logbook::kZahlZeitFormat), whatever the field held when the column was stored: "5" is
// 00:05, "713" 07:13, as the text "0005" and "0713" are. So it is for a column read as a time by
// the fit of a text field's times ("hhmm"), by the format recognition gives a name ("hh:mm"), or
// by the assistant's time examples, and for a time column (by the field map or its name TIME_ON
// or TIME_OFF) of such a field that nothing reads as a time yet. A value that is no time (2400,
// 1260) reads as none, as in a text field. Other columns stay as they are.
void LiesZahlenAlsZeit(logbook::TLogbuchDefRec &def, int c, char feldTyp, uint8_t breite,
                       uint8_t dezimalen);

// Fits the formats of the description's program-chosen date and time columns of a dBase table
// or text file to the records of the import file KEVALB (which the read has just filled), and
// tells the date values that read no date and the time values that read no time. An ADIF file's
// formats are its own: only its time values that read no time are told. A read again (`wieder`)
// checks the stored formats in the same way, as a read from scratch would, so that a table
// written anew in another date format (a year widened to four digits) is fitted again or told;
// only a text file read again keeps the formats it has (the QSOs of the print list were read by
// them), and its values that do not read are told.
void FitSpaltenformate(logbook::TLogbuchDefRec &def, bool wieder = false);

// A value a copy of the print list holds in a column, as the column reads it after a read again
// changed the column's type or format (`alt` the column as the copy was read, `neu` as it is now):
// a date the old column reads (a dBase date by its width, a date by its format) is written as the
// new column reads dates, whatever the change (a dBase date, text of any width in any date
// format); a time the old column reads is written in the new column's time format (a number of
// hours and minutes for a field of numbers). Nothing where the new column reads the value as the
// old one did, where the old one reads no date or time from it, or where the new column holds text
// that is no date or time. `verloren` where the new column cannot hold the value (its format has
// no room for it or reads no such value): the copy keeps its value as it stands.
struct KopienWert {
  std::optional<std::string> wert;
  bool verloren = false;
};
KopienWert WertImNeuenFormat(std::string_view wert, const logbook::TSpaltenDefRec &alt,
                             const logbook::TSpaltenDefRec &neu);

} // namespace quivel::import
