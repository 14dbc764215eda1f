#include "recordstore/dates.h"

#include "platform/hooks.h"
#include "platform/runtime.h"
#include "platform/shortstring.h"
#include "recordstore/strings.h"

#include <cmath>

namespace quivel::recordstore {

namespace {

// Pictures and the texts built from them are at most 40 characters long.
constexpr std::size_t kPictureMax = 40;

// Parsing starts from these when a picture has no month or year letters; nothing changes
// them.
constexpr int kDefaultMonth = 0;
constexpr int kDefaultYear = 0;

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
bool isUpperAscii(char c) {
  return c >= 'A' && c <= 'Z';
}

// Cut or blank-padded to exactly n characters.
std::string padOrCut(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(s.size(), n)));
  out.resize(n, ' ');
  return out;
}

std::string picture40(std::string_view picture) {
  return platform::cutTo(picture, kPictureMax);
}

// The place where a merge of `letter` (lower case) writes: the run (either case) that holds
// the first lower-case place, or when there is none the first upper-case place; npos when
// the picture has neither. The run is taken from its start, so that a capital that opens
// it ("Nnn") is filled too.
std::size_t mergePlace(const std::string &pic, char letter) {
  std::size_t p = pic.find(letter);
  if (p == std::string::npos)
    return pic.find(upperAscii(letter));
  while (p > 0 && lowerAscii(pic[p - 1]) == letter)
    --p;
  return p;
}

// The end (exclusive) of the run of `letter` (either case) that starts at p.
std::size_t runEnd(const std::string &pic, std::size_t p, char letter) {
  std::size_t e = p;
  while (e < pic.size() && lowerAscii(pic[e]) == letter)
    ++e;
  return e;
}

// Writes the number into the first run of the letter, right-aligned: a blank on a
// lower-case place shows '0', on an upper-case place a blank; digits that do not fit are
// dropped on the left.
void mergeNumber(std::string &pic, char letter, long long value) {
  const std::size_t p = mergePlace(pic, letter);
  if (p == std::string::npos)
    return;
  const std::size_t e = runEnd(pic, p, letter);
  const std::string text = platform::StrInt(value, static_cast<int>(kPictureMax));
  std::size_t j = text.size();
  for (std::size_t i = e; i-- > p;) {
    const char t = text[--j];
    if (t == ' ')
      pic[i] = isUpperAscii(pic[i]) ? ' ' : '0';
    else
      pic[i] = t;
  }
}

// Writes the name into the first run of the letter, cut or blank-padded to the run;
// upper-case places receive upper-case letters.
void mergeName(std::string &pic, char letter, std::string_view name) {
  const std::size_t p = mergePlace(pic, letter);
  if (p == std::string::npos)
    return;
  const std::size_t e = runEnd(pic, p, letter);
  const std::string padded = padOrCut(name, e - p);
  for (std::size_t i = p; i < e; ++i) {
    const char t = padded[i - p];
    pic[i] = isUpperAscii(pic[i]) ? UpperStr(std::string(1, t))[0] : t;
  }
}

void blankLetters(std::string &pic, std::string_view letters) {
  for (char &c : pic)
    if (letters.find(lowerAscii(c)) != std::string_view::npos)
      c = ' ';
}

std::string_view monthName(int month) {
  return (month >= 1 && month <= 12) ? MonthNames[static_cast<std::size_t>(month - 1)]
                                     : std::string_view();
}

std::string_view weekdayName(int weekday) {
  return (weekday >= 0 && weekday <= 6) ? WeekdayNames[static_cast<std::size_t>(weekday)]
                                        : std::string_view();
}

// Reads the field of `letter` from the text: `def` when the picture has no such letter or
// the text's length differs from the picture's; -1 when the field holds only blanks or does
// not convert; otherwise its number (for 'n' the number of the month whose English name
// matches, compared upper-cased over the run's width).
int readField(const std::string &pic, std::string_view text, char letter, int def) {
  const std::size_t lowerPos = pic.find(letter);
  const std::size_t upperPos = pic.find(upperAscii(letter));
  const std::size_t p = std::min(lowerPos, upperPos);
  if (p == std::string::npos || text.size() != pic.size())
    return def;
  const std::size_t e = runEnd(pic, p, letter);
  std::string collected;
  for (std::size_t i = p; i < e; ++i)
    if (text[i] != ' ')
      collected.push_back(text[i]);
  if (collected.empty())
    return -1;
  const std::size_t width = e - p;
  if (letter == 'n') {
    const std::string wanted = UpperStr(padOrCut(collected, width));
    for (std::size_t m = 0; m < MonthNames.size(); ++m)
      if (UpperStr(padOrCut(MonthNames[m], width)) == wanted)
        return static_cast<int>(m + 1);
    return -1;
  }
  int code = 0;
  const int32_t value = platform::ValInt(collected, code);
  return code != 0 ? -1 : value;
}

bool validDayNumber(DayNumber date) {
  return date >= 0 && date <= kLastDate;
}

} // namespace

int WindowYear(int year) {
  if (year >= 0 && year < 100)
    return year + 1900 >= 1940 ? year + 1900 : year + 2000;
  return year;
}

bool IsLeapYear(int year) {
  year = WindowYear(year);
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
  switch (month) {
  case 1:
  case 3:
  case 5:
  case 7:
  case 8:
  case 10:
  case 12:
    return 31;
  case 4:
  case 6:
  case 9:
  case 11:
    return 30;
  case 2:
    return IsLeapYear(year) ? 29 : 28;
  default:
    return 0;
  }
}

bool IsValidDate(int day, int month, int year) {
  year = WindowYear(year);
  if (year < 1600 || year > 3999 || month < 1 || month > 12)
    return false;
  return day >= 1 && day <= DaysInMonth(month, year);
}

DayNumber DMYToDate(int day, int month, int year) {
  year = WindowYear(year);
  if (!IsValidDate(day, month, year))
    return kNoDate;
  if (year == 1600 && month <= 2)
    return month == 1 ? day - 1 : day + 30;
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    --year;
  }
  const int y = year - 1600;
  return (y / 100) * 146097 / 4 + (y % 100) * 1461 / 4 + (153 * month + 2) / 5 + day + 59;
}

void DateToDMY(DayNumber date, int &day, int &month, int &year) {
  if (!validDayNumber(date)) {
    day = month = year = 0;
    return;
  }
  if (date <= 59) {
    year = 1600;
    if (date <= 30) {
      month = 1;
      day = date + 1;
    } else {
      month = 2;
      day = date - 30;
    }
    return;
  }
  int i = 4 * (date - 59) - 1;
  const int j = 4 * ((i % 146097) / 4) + 3;
  year = 100 * (i / 146097) + j / 1461;
  i = (((j % 1461) + 4) / 4) * 5 - 3;
  month = i / 153;
  day = ((i % 153) + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
  year += 1600;
}

int WeekdayOfDate(DayNumber date) {
  if (!validDayNumber(date))
    return 7;
  return (date + 6) % 7;
}

int WeekdayOfDMY(int day, int month, int year) {
  return WeekdayOfDate(DMYToDate(day, month, year));
}

DayNumber IncDate(DayNumber date, int days, int months, int years) {
  if (!validDayNumber(date))
    return kNoDate;
  int d = 0;
  int m = 0;
  int y = 0;
  DateToDMY(date, d, m, y);
  int excess = 0;
  if (d > 28) {
    excess = d - 28;
    d = 28;
  }
  // Whole years first, then the remaining months; C++ division truncates like the
  // original's div and mod.
  long long year = static_cast<long long>(y) + years + months / 12;
  int month = m + months % 12;
  if (month > 12) {
    month -= 12;
    ++year;
  } else if (month < 1) {
    month += 12;
    --year;
  }
  if (year < 1600 || year > 3999)
    return kNoDate;
  const DayNumber base = DMYToDate(d, month, static_cast<int>(year));
  if (base == kNoDate)
    return kNoDate;
  const long long result = static_cast<long long>(base) + days + excess;
  if (result < 0 || result > kLastDate)
    return kNoDate;
  return static_cast<DayNumber>(result);
}

DayNumber Today() {
  const platform::LocalDateTime now = platform::now();
  return DMYToDate(now.day, now.month, now.year);
}

DayNumber TodayAtOffset() {
  // One reading of the clock for both the hour and the date, so that midnight cannot pass
  // between them.
  const platform::LocalDateTime now = platform::now();
  const DayNumber today = DMYToDate(now.day, now.month, now.year);
  const int h = now.hour;
  int shifted = (h + TodayHourOffset) % 24;
  if (shifted < 0)
    shifted += 24;
  if (today == kNoDate)
    return kNoDate;
  if (TodayHourOffset < 0 && h < shifted)
    return today > 0 ? today - 1 : kNoDate;
  if (TodayHourOffset > 0 && h > shifted)
    return today < kLastDate ? today + 1 : kNoDate;
  return today;
}

std::string FormatDMY(std::string_view picture, int day, int month, int year) {
  std::string pic = picture40(picture);
  year = WindowYear(year);
  const int weekday = WeekdayOfDMY(day, month, year);
  mergeNumber(pic, 'm', month);
  mergeNumber(pic, 'd', day);
  mergeNumber(pic, 'y', year);
  mergeName(pic, 'n', monthName(month));
  mergeName(pic, 'w', weekdayName(weekday));
  return pic;
}

std::string FormatDate(std::string_view picture, DayNumber date) {
  if (!validDayNumber(date)) {
    std::string pic = picture40(picture);
    blankLetters(pic, "mndyw");
    return pic;
  }
  int d = 0;
  int m = 0;
  int y = 0;
  DateToDMY(date, d, m, y);
  return FormatDMY(picture, d, m, y);
}

std::string FormatToday(std::string_view picture) {
  return FormatDate(picture, Today());
}

bool DateStringToDMY(std::string_view picture, std::string_view text, int &day, int &month,
                     int &year) {
  const std::string pic = picture40(picture);
  month = readField(pic, text, 'n', 0);
  if (month == 0)
    month = readField(pic, text, 'm', kDefaultMonth);
  day = readField(pic, text, 'd', 1);
  year = readField(pic, text, 'y', kDefaultYear);
  return IsValidDate(day, month, year);
}

DayNumber StringToDate(std::string_view picture, std::string_view text) {
  int d = 0;
  int m = 0;
  int y = 0;
  if (!DateStringToDMY(picture, text, d, m, y))
    return kNoDate;
  return DMYToDate(d, m, y);
}

TimeOfDay HMSToTime(uint8_t hours, uint8_t minutes, uint8_t seconds) {
  return ((hours % 24) * 3600 + minutes * 60 + seconds) % 86400;
}

void TimeToHMS(TimeOfDay time, uint8_t &hours, uint8_t &minutes, uint8_t &seconds) {
  if (time < 0) {
    hours = minutes = seconds = 0;
    return;
  }
  time %= 86400;
  hours = static_cast<uint8_t>(time / 3600);
  minutes = static_cast<uint8_t>(time % 3600 / 60);
  seconds = static_cast<uint8_t>(time % 60);
}

bool IsValidTime(int hours, int minutes, int seconds) {
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 60 && seconds >= 0 &&
         seconds <= 60;
}

TimeOfDay CurrentTime() {
  const platform::LocalDateTime now = platform::now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

std::string FormatTime(std::string_view picture, TimeOfDay time) {
  std::string pic = picture40(picture);
  uint8_t h = 0;
  uint8_t m = 0;
  uint8_t s = 0;
  TimeToHMS(time, h, m, s);
  std::size_t ePlace = std::string::npos;
  const std::size_t tPlace = pic.find('t');
  if (tPlace != std::string::npos) {
    pic[tPlace] = h < 12 ? 'a' : 'p';
    ePlace = pic.find('e');
    if (h == 0)
      h = 12;
    else if (h > 12)
      h = static_cast<uint8_t>(h - 12);
  }
  if (time < 0) {
    blankLetters(pic, "hms");
  } else {
    mergeNumber(pic, 'h', h);
    mergeNumber(pic, 'm', m);
    mergeNumber(pic, 's', s);
  }
  if (ePlace != std::string::npos)
    pic[ePlace] = 'm';
  return pic;
}

std::string FormatNow(std::string_view picture) {
  return FormatTime(picture, CurrentTime());
}

bool TimeStringToHMS(std::string_view picture, std::string_view text, int &hours, int &minutes,
                     int &seconds) {
  const std::string pic = picture40(picture);
  hours = readField(pic, text, 'h', 0);
  minutes = readField(pic, text, 'm', 0);
  seconds = readField(pic, text, 's', 0);
  if (hours == -1 || minutes == -1 || seconds == -1)
    return false;
  // A place beyond the end of a shorter text reads as a blank.
  auto letterAt = [&text](std::size_t place) {
    return place < text.size() ? upperAscii(text[place]) : ' ';
  };
  const std::size_t tPlace = pic.find('t');
  if (tPlace != std::string::npos) {
    const char marker = letterAt(tPlace);
    if (marker == ' ' || marker == 'A') {
      if (hours == 12)
        hours = 0;
      else if (hours < 1 || hours > 11)
        return false;
    } else if (marker == 'P') {
      if (hours < 12)
        hours += 12;
      else if (hours > 12)
        return false;
    } else {
      return false;
    }
  }
  const std::size_t ePlace = pic.find('e');
  if (ePlace != std::string::npos) {
    const char marker = letterAt(ePlace);
    if (marker != ' ' && marker != 'M')
      return false;
  }
  return IsValidTime(hours, minutes, seconds);
}

TimeOfDay StringToTime(std::string_view picture, std::string_view text) {
  int h = 0;
  int m = 0;
  int s = 0;
  if (!TimeStringToHMS(picture, text, h, m, s))
    return kNoTime;
  return HMSToTime(static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s));
}

namespace {

std::string bigEndianKey(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  std::string key(4, '\0');
  key[0] = static_cast<char>(u >> 24);
  key[1] = static_cast<char>((u >> 16) & 0xFF);
  key[2] = static_cast<char>((u >> 8) & 0xFF);
  key[3] = static_cast<char>(u & 0xFF);
  return key;
}

// The day number of 30 December 1899, day 0 of the class library's date values.
DayNumber dateTimeEpoch() {
  return DMYToDate(30, 12, 1899);
}

} // namespace

std::string DateToKey(DayNumber date) {
  return bigEndianKey(date);
}
std::string TimeToKey(TimeOfDay time) {
  return bigEndianKey(time);
}

double DateToDateTime(DayNumber date) {
  return static_cast<double>(date - dateTimeEpoch());
}

DayNumber DateTimeToDate(double dateTime) {
  if (!std::isfinite(dateTime))
    return kNoDate;
  const double whole = std::trunc(dateTime) + dateTimeEpoch();
  if (whole < 0 || whole > kLastDate)
    return kNoDate;
  return static_cast<DayNumber>(whole);
}

} // namespace quivel::recordstore
