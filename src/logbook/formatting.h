#pragma once

// Output masks of label placeholders, and the reading of dates and times from the columns of
// imported logbooks.
//
// A mask is a short text that says how a field's value prints:
//   ""            the value, trimmed
//   "BAND"        the value read as a frequency in MHz, printed as its band name ("20 m")
//   "99999,999"   a number mask: '9' a digit, the last ',' or '.' the decimal mark
//   "QRBJO62QM"   the distance in km from the locator after "QRB" to the value's locator
//   "-3"          the value from its third character on
//   "x-3"         its first three characters
//   "-3-"         its third character alone
//   "XX XXX"      the value spread over the pattern: a blank per blank, else the next character
//   "hhmm"        a time with its first ':' removed
//   anything else the value cut to the mask's length ("cccc" prints four characters)
// A mask changed within a call (an empty one replaced by a default) stays changed only for
// that call.

#include "logbook/records.h"
#include "recordstore/dates.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The value of a field formatted by the mask (rules above).
std::string FormatText(std::string_view text, std::string_view mask);

// FormatText for the binary logbooks: trims control characters as well as blanks and knows
// neither number masks nor "hhmm".
std::string FormatTextBasic(std::string_view text, std::string_view mask);

// A number by the mask, or by the default picture when the mask is empty (then not trimmed;
// without ',' or '.' in the picture the value is rounded half to even and printed as an
// integer). "BAND" prints the band of the value as a frequency. A mask's '9's are digit places;
// the result of a mask is trimmed and not cut to the mask's length.
std::string FormatZahl(std::string_view defaultPicture, double value, std::string_view mask);

// The mask as a date or time picture: cut to 40 characters, or "dd.mm.yyyy" / "hh:mm" when
// empty.
std::string DatumPicture(std::string_view mask);
std::string ZeitPicture(std::string_view mask);

// Picture of a date column's example format and how its texts are widened before reading.
struct DatumsBeispiel {
  std::string_view example;
  std::string_view picture;
};

// The date picture that an example format stands for ("1.2.99" -> "dd.mm.yy"); any other
// example is its own picture. Without the day-first rows ("310199", "31011999") in the
// variant for the binary logbooks.
std::string DatumsBeispielPicture(std::string_view example, bool withDayFirstRows = true);

// The date text with the blanks inserted that give day and month two places each, for the
// example formats with one-digit days and months ("3.4.05" -> " 3. 4.05" for "1.2.99").
std::string DatumsBeispielText(std::string_view example, std::string_view text);

// A date text whose day and month lack their leading zeros, filled to the places the picture
// gives them ("9.6.2019" -> "09.06.2019" for "dd.mm.yyyy"): only when the text has exactly the
// picture's separators, each part is digits no longer than its place and the year has all its
// places. Any other text is unchanged.
std::string DatumMitNullen(std::string_view picture, std::string_view text);

// The day number of a date text read by a date format: an example format of the import
// assistant ("1.2.1999", "19990201", ...) by its picture, any other format as a picture;
// missing leading zeros are filled first. kNoDate when it reads no date.
recordstore::DayNumber DatumNachFormat(std::string_view format, std::string_view text,
                                       bool withDayFirstRows = true);

// The reading format of a column that holds its times as numbers of hours and minutes (a dBase
// field of type N: 1426 for 14:26, 713 for 07:13, 5 for 00:05, 0 for 00:00), as the example "123"
// for 1:23. Only the program gives it, to a time in a field of numbers.
inline constexpr std::string_view kZahlZeitFormat = "123";

// The time of a value (trimmed: the open last column of a fixed-width line and a column whose
// break lies before a blank are read alike) by a column's reading format F alone, when it has the
// shape of the picture F reads it by; kNoTime otherwise. A picture with hours reads itself,
// "hhmm" and "hhmmss" each value by its length ("hhmm" for four digits, "hhmmss" for six); the
// examples "01:23" read "hh:mm", "1:23" "H:mm" for four characters, else "HH:mm" (always "HH:mm"
// in the variant for the binary logbooks), "0123" "hhmm", kZahlZeitFormat a number of up to four
// digits, whose last two are the minutes. The import fits a column's time format by it. kNoTime
// when F reads no time (a date format, or none).
recordstore::TimeOfDay ZeitNachFormat(std::string_view format, std::string_view value,
                                      bool basic = false);

// The time of a value in a column read as a time, as a label prints it and the import checks it
// after the read: by F when the value has its shape (ZeitNachFormat), else by its own shape when
// that is a time's beyond doubt ("9:12", "09:12", "9:12:07", "09:12:07", "912", "0912",
// "091207"); kNoTime for any other value, which prints as a blank time and is counted after the
// read. So a value never prints as a time it does not write.
recordstore::TimeOfDay ZeitDesWerts(std::string_view format, std::string_view value,
                                    bool basic = false);

// Date reading of a column: set to true and to the day number read when the column holds a
// date (the day number is left unchanged when a dBase date has no date's length).
struct SpaltenDatum {
  bool isDate = false;
  recordstore::DayNumber day = recordstore::kNoDate;
};

// The raw text of column n (for kind 9 a TLogFeld number) of the logbook, printed by the mask
// according to the column's type and example format: dBase dates, dates by example, times
// (ZeitDesWerts) in a column read as a time (its type or its format says time), and plain text
// through FormatText, also where it looks like a time ("Li:Po", "DL:1A").
std::string FormatSpalte(std::string_view text, int n, uint8_t kind, std::string_view mask,
                         SpaltenDatum &date, const TLogbuchDefRec &logbook);

// Whether column n of a logbook of a kind other than 5 and 9 is read as a date with its time of
// day (the format kDatumZeitFormat, "2019-06-09T05:32:31Z"): FormatSpalte prints its time under
// a time mask ("hh:mm"), its date under any other.
bool SpalteMitUhrzeit(const TLogbuchDefRec &logbook, int n);

// Whether FormatSpalte without a mask gives column n of a logbook of a kind other than 9 only
// trimmed: the column has no date or time type and no reading format.
bool SpalteNurGetrimmt(const TLogbuchDefRec &logbook, int n);

// FormatSpalte for the binary logbooks: no kind-9 rules, FormatTextBasic, no day-first example
// rows, and "HH:mm" for the example "1:23" whatever the text's length.
std::string FormatSpalteBasic(std::string_view text, int n, uint8_t kind, std::string_view mask,
                              SpaltenDatum &date, const TLogbuchDefRec &logbook);

// The mask that the label editor proposes for a new placeholder of field or column n of the
// logbook (the mode byte has no effect).
std::string GetDefaultFeldFormat(uint8_t mode, int n, const TLogbuchDefRec &logbook);

// The string in lower case (LowerStr) with its first character and every character after ' ',
// '-', '.' or '_' upper-cased (a-z only).
std::string ProperCase(std::string_view s);

// The caption padded on the right with '.' to the width when dot padding is asked; else
// ProperCase of it when proper case is asked; else unchanged.
std::string FormatCaption(std::string_view caption, uint8_t width, bool dotPadding,
                          bool properCase);

} // namespace quivel::logbook
