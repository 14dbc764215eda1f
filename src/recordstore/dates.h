#pragma once

// Dates as day numbers and times as seconds since midnight, as the records store them.
//
// Day number: 0 is 1 January 1600, 876581 is 31 December 3999; -1 means no date, and every
// routine that returns a day number returns -1 for an invalid date.
// Time: seconds since midnight, 0 to 86399; -1 means no time.
// Two-digit years: every routine that takes a year reads a year 0..99 as 1900 + year when
// that is 1940 or later, else as 2000 + year (40..99 -> 1940..1999, 0..39 -> 2000..2039).
//
// Pictures: letters of either case name a field, every other character is copied.
//   d day, m month number (date) or minutes (time), y year, n month name, w weekday name,
//   h hours, s seconds; in time pictures lower-case t is the am/pm place (and switches to
//   the 12-hour clock) and lower-case e the place of the 'm' after it.
// A number fills its letter run from the right; a blank on a lower-case place becomes '0',
// on an upper-case place it stays blank, and digits that do not fit are dropped on the
// left ("yy" shows the last two digits). A name is cut or blank-padded to its run; places
// holding upper-case 'N' or 'W' receive upper-case letters. Only one run of a letter is
// filled: the one holding its first lower-case place (from the run's start, so "Nnn" gives
// "Mar"), or without lower-case places the first upper-case run. Pictures and results are cut to 40
// characters. Month and weekday names are English ("January", "Sunday"); weekday 0 is Sunday.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::recordstore {

using DayNumber = int32_t; // day number, -1 none
using TimeOfDay = int32_t; // seconds since midnight, -1 none

inline constexpr DayNumber kNoDate = -1;
inline constexpr TimeOfDay kNoTime = -1;
inline constexpr DayNumber kLastDate = 876581; // 31 December 3999

inline constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> WeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The hour offset of TodayAtOffset: the first two hours after midnight still belong to the
// day before.
inline constexpr int TodayHourOffset = -2;

// --- Calendar ------------------------------------------------------------------------------

// The two-digit-year window: 40..99 -> 1940..1999, 0..39 -> 2000..2039, others unchanged.
int WindowYear(int year);

// True when the (windowed) year divides by 4 and not by 4000, and either not by 100 or by 400.
bool IsLeapYear(int year);

// Days of the month in the (windowed) year: 31, 30, 28 or 29; 0 for a month outside 1..12.
int DaysInMonth(int month, int year);

// True for a real date from 1 January 1600 to 31 December 3999 (year windowed).
bool IsValidDate(int day, int month, int year);

// The day number of the date, or -1 when it is not valid.
DayNumber DMYToDate(int day, int month, int year);

// The calendar date of a day number; 0, 0, 0 for -1 and every other day number outside
// 0..876581.
void DateToDMY(DayNumber date, int &day, int &month, int &year);

// (date + 6) mod 7, 0 = Sunday; 7 for -1 and every other invalid day number.
int WeekdayOfDate(DayNumber date);
int WeekdayOfDMY(int day, int month, int year);

// The date moved by years, months and days: the day of month is held at 28 while months
// and years move, and the excess is added back with the days, so 31 January + 1 month is
// 3 March (2 March in a leap year). -1 when the date passed in or the result is not a valid
// day number.
DayNumber IncDate(DayNumber date, int days, int months, int years);

// Today's day number from the clock (platform::now()).
DayNumber Today();

// Today's day number with the current hour shifted by TodayHourOffset: at 00:00 to 01:59
// this is yesterday.
DayNumber TodayAtOffset();

// --- Date pictures ---------------------------------------------------------------------------

// The picture with the date merged in (month number, day, year, month name, weekday).
//   FormatDMY("dd.mm.yyyy", 5, 3, 2026) == "05.03.2026"
//   FormatDMY("DD.MM.YY", 5, 3, 2026) == " 5. 3.26"
std::string FormatDMY(std::string_view picture, int day, int month, int year);

// FormatDMY of the day number; for -1 every m, n, d, y and w (either case) becomes a blank.
std::string FormatDate(std::string_view picture, DayNumber date);

// FormatDate of Today().
std::string FormatToday(std::string_view picture);

// The day number read from the text through the picture, or -1. The text must have the
// picture's length; blanks inside a field are ignored; month names are compared in English
// only; a picture without day letters reads day 1, without year letters year 0 (2000).
DayNumber StringToDate(std::string_view picture, std::string_view text);

// The fields read from the text (year as read, not windowed); true when they form a valid
// date.
bool DateStringToDMY(std::string_view picture, std::string_view text, int &day, int &month,
                     int &year);

// --- Times ------------------------------------------------------------------------------------

// (hours mod 24 * 3600 + minutes * 60 + seconds) mod 86400.
TimeOfDay HMSToTime(uint8_t hours, uint8_t minutes, uint8_t seconds);

// The hours, minutes and seconds of a time; 0, 0, 0 for -1 (and every negative time); a
// time of 86400 or more is taken modulo 86400.
void TimeToHMS(TimeOfDay time, uint8_t &hours, uint8_t &minutes, uint8_t &seconds);

// True for hours 0..23, minutes 0..60 and seconds 0..60.
bool IsValidTime(int hours, int minutes, int seconds);

// Seconds since midnight now (platform::now()).
TimeOfDay CurrentTime();

// The picture with the time merged in; for -1 every h, m and s (either case) becomes a
// blank. With a lower-case 't' the hours use the 12-hour clock, 't' shows 'a' or 'p' and
// a lower-case 'e' shows 'm'.
//   FormatTime("hh:mm:ss", 3723) == "01:02:03"   FormatTime("hh:mm te", 47100) == "01:05 pm"
std::string FormatTime(std::string_view picture, TimeOfDay time);

// FormatTime of CurrentTime().
std::string FormatNow(std::string_view picture);

// The time read from the text through the picture, or -1. A text of another length than
// the picture reads as 00:00:00 (and fails with an am/pm place, where hour 0 is invalid).
TimeOfDay StringToTime(std::string_view picture, std::string_view text);

// The fields read from the text; true when they form a valid time. With a 't' place the
// text's letter there ('A' or blank, 'P', either case) converts the hours to 0..23.
bool TimeStringToHMS(std::string_view picture, std::string_view text, int &hours, int &minutes,
                     int &seconds);

// --- Keys and the class library's date value --------------------------------------------------

// The four bytes of the value, most significant first: non-negative values sort in numeric
// order, -1 after all of them. DateToKey(146097) == "\x00\x02\x3A\xB1".
std::string DateToKey(DayNumber date);
std::string TimeToKey(TimeOfDay time);

// The class library's date value (days since 30 December 1899) of a day number; callers
// pass valid dates.
double DateToDateTime(DayNumber date);

// The day number of the calendar date of a class library date value (its whole days); -1
// when it lies outside 1600..3999 or is not a number.
DayNumber DateTimeToDate(double dateTime);

} // namespace quivel::recordstore
