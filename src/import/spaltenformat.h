#pragma once

// Date and time formats that the program chooses itself, fitted to the values of the column.
//
// Column-name recognition gives a date column it recognises a default format ("dd.mm.yy"), a
// dBase character column that the field map names as the date or a time has none, and so has a
// text column the assistant left on "Standard" for the date, or a time column named TIME_ON.
// Such a default would print "09.06.2019" or "2019/06/09" blank. Once the records are in the
// import file, every non-empty value of the column says which format reads it: the first of
// "dd.mm.yyyy", "dd.mm.yy", "yyyy-mm-dd", "yyyy/mm/dd", "yyyymmdd", "yymmdd", "dd/mm/yyyy" and
// "mm/dd/yyyy" (the month first only where the day first cannot fit) that reads every one of
// them, day and month also without their leading zeros; where none reads them all, the one that
// reads the most. A time column gets "hhmm", "hhmmss", "hh:mm" or "hh:mm:ss" when one reads
// every value, as the ADIF reader gives its times. A format the operator chose (in the import
// assistant) is never changed. Date values that no format (or not the chosen one) reads are told
// once after the read, column by column with their count.

#include "logbook/records.h"

#include <string>
#include <string_view>
#include <vector>

namespace quivel::import {

// The first of the date formats above that reads every value; empty when none does (or no
// value is given).
std::string PassendesDatumsformat(const std::vector<std::string> &werte);
// The same for the time formats; digits of four and six places may mix (each value is read by
// its own length), the first value's length names the format.
std::string PassendesZeitformat(const std::vector<std::string> &werte);

// Fits the formats of the description's program-chosen date and time columns of a dBase table
// or text file to the records of the import file KEVALB (which the read has just filled), and
// tells the date values that read no date.
void FitSpaltenformate(logbook::TLogbuchDefRec &def);

} // namespace quivel::import
