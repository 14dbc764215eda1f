/*
 * Checks calendar and clock arithmetic on plain numbers: dates as days counted from 1 January
 * 1600, times as seconds since midnight, with -1 for a value that is not valid. Most tests are
 * tables of inputs and expected results, run through one loop that prints the failing row. They
 * cover conversion to and from day, month and year, picture-driven formatting and parsing,
 * sortable keys and floating-point date values. Tests that depend on the present moment replace
 * the platform's clock hook through a fixture whose environment member puts it back.
 */
#include "platform/hooks.h"
#include "recordstore/dates.h"
#include "support/record_store_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quivel::recordstore;
using quivel::platform::hooks;
using quivel::platform::LocalDateTime;

// 1 January 2026 is 146097 + 26 × 365 + 7 leap days = 155594, and 31 + 28 + 4 days more give
// 155657.
constexpr DayNumber k5March2026 = 155657;

TEST(DayNumbers, FromDayMonthYear) {
  struct Case {
    int d, m, y;
    DayNumber n;
  };
  // 1 January 2000 is 146097 because 400 Gregorian years hold 400 × 365 + 97 days. The year 1900
  // has no 29 February and 2000 has one. Two-digit years turn at 40: 40 is read as 1940 and 39 as
  // 2039.
  const Case cases[] = {
      {1, 1, 1600, 0},        {29, 2, 1600, 59},  {1, 3, 1600, 60},      {1, 1, 2000, 146097},
      {31, 12, 3999, 876581}, {29, 2, 1900, -1},  {29, 2, 2000, 146156}, {1, 1, 40, 124182},
      {1, 1, 39, 160342}, // two-digit years
      {5, 3, 2026, 155657},   {5, 3, 26, 155657}, {29, 2, 24, 154922},   {29, 2, 26, -1},
      {31, 12, 1599, -1},     {1, 1, 4000, -1},   {0, 1, 2000, -1},      {32, 1, 2000, -1},
      {1, 13, 2000, -1},      {1, 0, 2000, -1},   {31, 4, 2026, -1},     {1, 1, -5, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DMYToDate(c.d, c.m, c.y), c.n) << c.d << "." << c.m << "." << c.y;
}

TEST(DayNumbers, EveryDayOfTheRangeRoundTripsInCalendarOrder) {
  // Starting on the day before the range lets day 0 pass the same successor check as the others,
  // as a step from 31 December to 1 January.
  int pd = 31, pm = 12, py = 1599;
  for (DayNumber n = 0; n <= kLastDate; ++n) {
    int d = 0, m = 0, y = 0;
    DateToDMY(n, d, m, y);
    const bool nextDay = d == pd + 1 && m == pm && y == py;
    const bool nextMonth = d == 1 && pd == DaysInMonth(pm, py) &&
                           ((m == pm + 1 && y == py) || (m == 1 && pm == 12 && y == py + 1));
    ASSERT_TRUE(nextDay || nextMonth) << n << ": " << d << "." << m << "." << y;
    ASSERT_EQ(DMYToDate(d, m, y), n);
    pd = d, pm = m, py = y;
  }
  EXPECT_EQ(py, 3999);
  for (DayNumber bad : {-1, -2, kLastDate + 1}) {
    // The nines show that a bad number overwrites all three results with 0 and does not leave them
    // as they were.
    int d = 9, m = 9, y = 9;
    DateToDMY(bad, d, m, y);
    EXPECT_EQ(d + m + y, 0) << bad;
  }
}

TEST(DayNumbers, CalendarRulesAndWeekdays) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_TRUE(IsLeapYear(0)); // 2000
  EXPECT_EQ(DaysInMonth(2, 2024), 29);
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(4, 2026), 30);
  EXPECT_EQ(DaysInMonth(0, 2026), 0);
  EXPECT_EQ(DaysInMonth(13, 2026), 0);
  EXPECT_EQ(WindowYear(40), 1940);
  EXPECT_EQ(WindowYear(39), 2039);
  EXPECT_EQ(WindowYear(99), 1999);
  EXPECT_EQ(WindowYear(100), 100);

  // Thursday is 4 and Saturday 6, while 7 stands for a date that is not valid. 146097 is 7 ×
  // 20871, so days 0 and 146097 fall on the same weekday.
  EXPECT_EQ(WeekdayOfDate(0), 6); // Saturday
  EXPECT_EQ(WeekdayOfDate(146097), 6);
  EXPECT_EQ(WeekdayOfDate(k5March2026), 4); // Thursday
  EXPECT_EQ(WeekdayOfDate(-1), 7);
  EXPECT_EQ(WeekdayOfDMY(5, 3, 26), 4);
  EXPECT_EQ(WeekdayOfDMY(30, 2, 2026), 7);
}

TEST(DayNumbers, IncDateHoldsTheDayAt28WhileMonthsMove) {
  struct Case {
    DayNumber from;
    int days, months, years;
    DayNumber to;
  };
  // Days past 28 are set aside while the month changes and added again afterwards: 31 January
  // becomes 28 January + 3, moves to 28 February, and 3 days later is 3 March 2026, or 2 March in
  // leap year 2024. Results outside 1600 to 3999 give -1.
  const Case cases[] = {
      {155624, 0, 1, 0, 155655},                 // 31 Jan 2026 + 1 month = 3 March 2026
      {155683, 0, -1, 0, 155655},                // 31 Mar 2026 - 1 month = 3 March 2026
      {DMYToDate(31, 1, 2024), 0, 1, 0, 154924}, // leap year: 2 March
      {k5March2026, 10, 0, 0, 155667},
      {k5March2026, 0, 12, 0, 156022},
      {k5March2026, 0, -15, 0, 155202}, // 5 Dec 2024
      {k5March2026, 0, 0, -1, 155292},
      {k5March2026, 0, -3, 0, DMYToDate(5, 12, 2025)},
      {k5March2026, 0, 10, 0, DMYToDate(5, 1, 2027)},
      {-1, 1, 0, 0, -1},
      {kLastDate, 1, 0, 0, -1}, // beyond 3999
      {0, 0, -1, 0, -1},        // before 1600
      {0, -1, 0, 0, -1},
      {k5March2026, 0, 0, 2000, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IncDate(c.from, c.days, c.months, c.years), c.to)
        << c.from << " " << c.days << " " << c.months << " " << c.years;
}

struct PictureCase {
  const char *picture;
  DayNumber date;
  const char *out;
};

TEST(DatePictures, FormatDate) {
  // The case of the letters matters: dd pads with a zero and DD with a space, while names follow
  // the case of the picture, as in Mar and MAR. The run's length is the width, so names are cut or
  // padded to it. For a date that is not valid the letters turn to blanks and the plain text
  // stays.
  const PictureCase cases[] = {
      {"dd.mm.yyyy", k5March2026, "05.03.2026"},
      {"DD.MM.YY", k5March2026, " 5. 3.26"},
      {"www dd.mm.yyyy", k5March2026, "Thu 05.03.2026"},
      {"nnn d, yyyy", k5March2026, "Mar 5, 2026"},
      {"NNNNNNNNN", k5March2026, "MARCH    "},
      {"NNN", k5March2026, "MAR"},
      {"Nnn", k5March2026, "Mar"},
      {"WWW", k5March2026, "THU"},
      {"wwwwwwwwwwww", k5March2026, "Thursday    "},
      {"yyyymmdd", k5March2026, "20260305"},
      {"yy", 124182, "40"},
      {"d/m", DMYToDate(15, 12, 2026), "5/2"}, // digits that do not fit are dropped on the left
      {"dd.mm.yyyy dd", k5March2026, "05.03.2026 dd"}, // only the first run is filled
      {"dd.mm.yyyy", -1, "  .  .    "},
      {"www, NNN d", -1, "   ,      "},
      {"dd.mm.yyyy", 900000, "  .  .    "},
  };
  for (const PictureCase &c : cases)
    EXPECT_EQ(FormatDate(c.picture, c.date), c.out) << c.picture << " " << c.date;
  EXPECT_EQ(FormatDMY("dd.mm.yyyy", 5, 3, 26), "05.03.2026");
  EXPECT_EQ(FormatDMY("nnn", 13, 13, 2026), "   "); // no month of that number
  // Pictures are cut to 40 characters.
  EXPECT_EQ(FormatDate(std::string(38, '-') + "yyyy", k5March2026), std::string(38, '-') + "26");
}

TEST(DatePictures, StringToDate) {
  struct Case {
    const char *picture;
    const char *text;
    DayNumber date;
  };
  // Text is matched to the picture by position, so both must have the same length. Blanks may
  // stand for leading zeros, month names are read in either case, and a missing day or year has a
  // default while a missing month is refused.
  const Case cases[] = {
      {"dd.mm.yyyy", "05.03.2026", k5March2026},
      {"dd.mm.yyyy", " 5. 3.2026", k5March2026},
      {"dd.mm.yyyy", "5.3.2026", -1}, // another length than the picture
      {"dd.mm.yyyy", "05.03.2026 ", -1},
      {"nnn yyyy", "Mar 2026", 155653}, // no day letters: day 1
      {"nnn yyyy", "M\xE4r 2026", -1},  // English month names only
      {"NNN yyyy", "mar 2026", 155653},
      {"nnnnnnnnn yyyy", "March     2026", 155653},
      {"dd.mm.yy", "05.03.26", k5March2026},
      {"dd.mm.yy", "01.01.40", 124182},
      {"dd.mm.yy", "01.01.39", 160342},
      {"dd.mm", "05.03", DMYToDate(5, 3, 2000)}, // no year letters: year 0, read as 2000
      {"dd.yyyy", "05.2026", -1},                // no month letters
      {"dd.mm.yyyy", "31.02.2026", -1},
      {"dd.mm.yyyy", "  .  .    ", -1},
      {"dd.mm.yyyy", "ab.03.2026", -1},
      {"dd.mm.yyyy", "05.03.1599", -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StringToDate(c.picture, c.text), c.date) << c.picture << " '" << c.text << "'";

  int d = 0, m = 0, y = 0;
  // The year stays 26 here; the step to 2026 belongs to the conversion into a day number.
  EXPECT_TRUE(DateStringToDMY("dd.mm.yy", "05.03.26", d, m, y));
  EXPECT_EQ(d, 5);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 26);
}

TEST(Times, ArithmeticAndValidity) {
  // 60 is accepted for minutes and seconds. 23:60:60 adds up to 86460 seconds, which wraps at
  // 86400 to 60.
  EXPECT_TRUE(IsValidTime(23, 60, 60));
  EXPECT_EQ(HMSToTime(23, 60, 60), 60);
  EXPECT_FALSE(IsValidTime(24, 0, 0));
  EXPECT_FALSE(IsValidTime(0, 61, 0));
  EXPECT_FALSE(IsValidTime(0, 0, -1));
  EXPECT_EQ(HMSToTime(1, 2, 3), 3723);
  EXPECT_EQ(HMSToTime(25, 0, 0), 3600);
  uint8_t h = 9, m = 9, s = 9;
  TimeToHMS(3723, h, m, s);
  // Packs the three parts into one number to compare them at once: 01:02:03 gives 10203.
  EXPECT_EQ(h * 10000 + m * 100 + s, 10203);
  TimeToHMS(-1, h, m, s);
  EXPECT_EQ(h + m + s, 0);
  TimeToHMS(86400 + 61, h, m, s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 101);
}

TEST(TimePictures, FormatTime) {
  struct Case {
    const char *picture;
    TimeOfDay time;
    const char *out;
  };
  // A lower-case t switches to the 12-hour clock, where hours 0 and 12 both show as 12: 47100
  // seconds is 13:05, shown as 01:05 pm.
  const Case cases[] = {
      {"hh:mm:ss", 3723, "01:02:03"},  {"hh:mm te", 47100, "01:05 pm"}, {"hh:mm te", 0, "12:00 am"},
      {"hh:mm te", 43200, "12:00 pm"}, {"hh:mm te", 86399, "11:59 pm"}, {"HH:MM", 3723, " 1: 2"},
      {"hh:mm Te", 47100, "13:05 Te"}, // no lower-case t: 24 hours, 'e' is plain text
      {"hh:mm:ss", -1, "  :  :  "},    {"hh:mm te", -1, "  :   am"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormatTime(c.picture, c.time), c.out) << c.picture << " " << c.time;
}

TEST(TimePictures, StringToTime) {
  struct Case {
    const char *picture;
    const char *text;
    TimeOfDay time;
  };
  // With am/pm the hour must lie between 1 and 12, and 12 am is hour 0, so 12:30 am is 1800.
  // Without it, 23:60 adds up to 86400 and wraps to 0.
  const Case cases[] = {
      {"hh:mm", "12:30", 45000},       {"hh:mm te", "12:30 am", 1800},
      {"hh:mm te", "12:30 pm", 45000}, {"hh:mm te", "01:05 PM", 47100},
      {"hh:mm te", "01:05   ", 3900}, // a blank am/pm place reads as am
      {"hh:mm te", "13:00 pm", -1},    {"hh:mm te", "00:10 am", -1},
      {"hh:mm te", "12:30 xm", -1},    {"hh:mm te", "12:30 ax", -1},
      {"hh:mm te", "1:05", -1}, // another length: hour 0, which am/pm refuses
      {"hh:mm:ss", "12:30", 0}, // another length: 00:00:00
      {"hh:mm", "24:00", -1},          {"hh:mm", "23:60", 0},
      {"hh:mm", "  :30", -1},          {"hh:mm:ss", "01:02:03", 3723},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StringToTime(c.picture, c.text), c.time) << c.picture << " '" << c.text << "'";
}

TEST(Keys, FourBytesMostSignificantFirstSortNumerically) {
  // The length of 4 is needed because the key begins with a zero byte, where a plain C string
  // would end.
  EXPECT_EQ(DateToKey(146097), std::string("\x00\x02\x3A\xB1", 4));
  EXPECT_EQ(TimeToKey(3723), std::string("\x00\x00\x0E\x8B", 4));
  EXPECT_EQ(DateToKey(-1), std::string("\xFF\xFF\xFF\xFF", 4));
  // The pairs 255, 256 and 65536 carry into higher bytes, which a least-significant-first key
  // would sort wrongly. Strings compare as unsigned bytes, so the key of -1, all FF, comes after
  // every valid date.
  const DayNumber ordered[] = {0, 1, 255, 256, 65536, 146097, kLastDate, -1};
  for (std::size_t i = 1; i < std::size(ordered); ++i)
    EXPECT_LT(DateToKey(ordered[i - 1]), DateToKey(ordered[i])) << ordered[i];
}

TEST(ClassLibraryDates, CountFrom30December1899) {
  EXPECT_EQ(DateToDateTime(146097), 36526.0);
  EXPECT_EQ(DateToDateTime(109571), 0.0);
  EXPECT_EQ(DateTimeToDate(36526.75), 146097);
  // The whole part is cut towards zero, so -1.5 is day -1 at noon: 109571 - 1 = 109570. Rounding
  // down would give 109569.
  EXPECT_EQ(DateTimeToDate(-1.5), 109570); // 29 December 1899, 12:00
  EXPECT_EQ(DateTimeToDate(NAN), -1);
  EXPECT_EQ(DateTimeToDate(1e9), -1);
  EXPECT_EQ(DateTimeToDate(-200000), -1);
}

// The clock is replaced for these tests and restored afterwards.
class ClockTest : public ::testing::Test {
protected:
  // The values are captured by copy because the hook is called after this method has returned. The
  // clock stands still until the next call.
  void setClock(int y, int mo, int d, int h, int mi, int s) {
    hooks().now = [=] {
      LocalDateTime t;
      t.year = y;
      t.month = mo;
      t.day = d;
      t.hour = h;
      t.minute = mi;
      t.second = s;
      return t;
    };
  }
  // Takes the clock back after each test.
  quivel::test::RecordStoreEnv env;
};

TEST_F(ClockTest, TodayAndTheTimeComeFromTheClock) {
  setClock(2026, 3, 5, 1, 30, 15);
  EXPECT_EQ(Today(), k5March2026);
  EXPECT_EQ(CurrentTime(), 5415);
  EXPECT_EQ(FormatToday("dd.mm.yyyy"), "05.03.2026");
  EXPECT_EQ(FormatNow("hh:mm:ss"), "01:30:15");
}

TEST_F(ClockTest, TodayAtOffsetCountsTheFirstTwoHoursToTheDayBefore) {
  struct Case {
    int y, mo, d, h, mi;
    DayNumber expected;
  };
  // 02:00 is the first minute that belongs to its own date. The last row steps back over a month's
  // end in a leap year.
  const Case cases[] = {
      {2026, 3, 5, 1, 30, k5March2026 - 1}, {2026, 3, 5, 0, 0, k5March2026 - 1},
      {2026, 3, 5, 2, 0, k5March2026},      {2026, 3, 5, 23, 59, k5March2026},
      {2024, 3, 1, 0, 30, 154922}, // 29 February 2024
  };
  for (const Case &c : cases) {
    setClock(c.y, c.mo, c.d, c.h, c.mi, 0);
    EXPECT_EQ(TodayAtOffset(), c.expected) << c.d << "." << c.mo << "." << c.y << " " << c.h;
  }
}

} // namespace
