#include "logbook/formatting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace quivel::logbook;
using quivel::recordstore::DMYToDate;

struct MaskCase {
  const char *text;
  const char *mask;
  const char *result;
};

TEST(FormatText, MaskLanguage) {
  const MaskCase cases[] = {
      {"QQ1XYZ/P", "", "QQ1XYZ/P"},
      {"  QQ1XYZ/P\t", "", "QQ1XYZ/P"},
      {"QQ1XYZ/P", "-3", "1XYZ/P"},
      {"QQ1XYZ/P", "x-3", "QQ1"},
      {"QQ1XYZ/P", "-3-", "1"},
      {"QQ1XYZ/P", "-30-", ""},
      {"QQ1XYZ/P", "cccc", "QQ1X"},
      {"QQ1XYZ/P", "XX XXX", "QQ 1XY"},
      {"QQ1", "XX XXX", "QQ 1"},
      {"QQ1XYZ/P", "cccccccccc", "QQ1XYZ/P"},
      // A number outside 1..255 makes the mask a plain length.
      {"QQ1XYZ/P", "-0", "QQ"},
      {"QQ1XYZ/P", "x-999", "QQ1XY"},
      {"14.074", "99999,999", "14,074"},
      {"14,074", "99999.999", "14,074"},
      {"1.234,5", "9.999,99", "1,234,50"},
      {"14.074", "999", "14"},
      {"12:34", "hhmm", "1234"},
      {"12:34", "hh:mm", "12:34"},
      {"7,05", "BAND", "40 m"},
      {"14.2", "BAND", "20 m"},
      {"abc", "BAND", ""},
      {"JO62", "QRBJO62QM", ""},
      {"JO62QM", "QRBJO62QM", "     0"},
      {"jo63qm", "QRBJO62QM", "   111"},
      {"JO63QM", "QRBJO62", ""},
      {"JO63QY", "QRBJO62QM", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " / " << c.mask);
    EXPECT_EQ(FormatText(c.text, c.mask), c.result);
  }
}

TEST(FormatTextBasic, ReducedRules) {
  const MaskCase cases[] = {
      {"\tQQ1\x01", "", "QQ1"},          {"12:34", "hhmm", "12:3"},
      {"14.074", "99999,999", "14.074"}, {"QQ1XYZ/P", "-3", "1XYZ/P"},
      {"QQ1XYZ/P", "XX XXX", "QQ 1XY"},  {"7.05", "BAND", "40 m"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " / " << c.mask);
    EXPECT_EQ(FormatTextBasic(c.text, c.mask), c.result);
  }
}

TEST(FormatZahl, PictureMaskAndBand) {
  EXPECT_EQ(FormatZahl("#####,###", 14.074, ""), "   14,074");
  EXPECT_EQ(FormatZahl("####", 14.5, ""), "  14"); // halves to even
  EXPECT_EQ(FormatZahl("####", 15.5, ""), "  16");
  EXPECT_EQ(FormatZahl("####", 7.05, "BAND"), "40 m");
  EXPECT_EQ(FormatZahl("####", 0.0, "BAND"), "");
  EXPECT_EQ(FormatZahl("####", 14.074, "999,9"), "14,1");
  EXPECT_EQ(FormatZahl("####", 14.5, "9999"), "14");
  EXPECT_EQ(FormatZahl("####", 1234567.0, "99"), "**");
  EXPECT_EQ(FormatZahl("####", 14.074, "99999,999 MHz"), "14,074 MHz");
}

TEST(FormatText, DatumAndZeitPictures) {
  EXPECT_EQ(DatumPicture(""), "dd.mm.yyyy");
  EXPECT_EQ(ZeitPicture(""), "hh:mm");
  EXPECT_EQ(DatumPicture("yyyy-mm-dd"), "yyyy-mm-dd");
  EXPECT_EQ(ZeitPicture(std::string(50, 'h')), std::string(40, 'h'));
}

TEST(DatumsBeispiel, PicturesAndWidenedTexts) {
  EXPECT_EQ(DatumsBeispielPicture("1.2.99"), "dd.mm.yy");
  EXPECT_EQ(DatumsBeispielPicture("1999/02/"), "yyyy/MM/DD");
  EXPECT_EQ(DatumsBeispielPicture("310199"), "DDMMyy");
  EXPECT_EQ(DatumsBeispielPicture("310199", false), "310199");
  EXPECT_EQ(DatumsBeispielPicture("yyyy-mm-dd"), "yyyy-mm-dd");

  const MaskCase cases[] = {
      {"3.4.05", "1.2.99", " 3. 4.05"},        {"13.4.05", "1.2.99", "13. 4.05"},
      {"3.12.05", "1.2.99", " 3.12.05"},       {"3.4.5", "1.2.99", "3.4.5"},
      {"3/4/2005", "1/2/1999", " 3/ 4/2005"},  {"3/4/05", "1/2/1999", "3/4/05"},
      {"05/3/4", "99/2/1", "05/ 3/ 4"},        {"05/12/4", "99/2/1", "05/12/ 4"},
      {"05/3/14", "99/2/1", "05/ 3/14"},       {"2005/3/4", "1999/2/1", "2005/ 3/ 4"},
      {"2005/12/4", "1999/2/1", "2005/12/ 4"}, {"3.4.05", "01.02.99", "3.4.05"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " / " << c.mask);
    EXPECT_EQ(DatumsBeispielText(c.mask, c.text), c.result);
  }
}

TLogbuchDefRec logbookWithColumn(uint8_t kind, int n, char type, uint8_t width, const char *example,
                                 const char *program = "") {
  TLogbuchDefRec def{};
  def.Art = kind;
  def.Programm = program;
  TSpaltenDefRec column = def.Spalten[n - 1];
  column.Typ = type;
  column.Breite = width;
  column.Format = example;
  def.Spalten[n - 1] = column;
  return def;
}

struct SpalteCase {
  char type;
  uint8_t width;
  const char *example;
  const char *text;
  const char *mask;
  const char *result;
  int day; // 0 when no date is read
};

TEST(FormatSpalte, DatesAndTimesByColumn) {
  const int april3 = DMYToDate(3, 4, 2005);
  const SpalteCase cases[] = {
      {'d', 8, "1.2.99", "3.4.05", "", "03.04.2005", april3},
      {'d', 8, "1.2.99", " 13.12.05 ", "", "13.12.2005", DMYToDate(13, 12, 2005)},
      {'d', 8, "1.2.99", "3.4.05", "yyyy-mm-dd", "2005-04-03", april3},
      {'d', 8, "1/2/99", "3/4/05", "", "03.04.2005", april3},
      {'d', 8, "99/2/1", "05/4/3", "", "03.04.2005", april3},
      {'d', 10, "1999/2/1", "2005/4/3", "", "03.04.2005", april3},
      {'d', 8, "310199", "030405", "", "03.04.2005", april3},
      {'d', 8, "dd-mm-yyyy", "03-04-2005", "", "03.04.2005", april3},
      {'D', 8, "", "20050403", "", "03.04.2005", april3},
      {'D', 6, "", "050403", "dd/mm/yy", "03/04/05", april3},
      // A 6-character text in a column not 6 wide is read as YYYYMMDD and is no date.
      {'D', 10, "", "050403", "", "  .  .    ", -1},
      {'T', 4, "0123", "0905", "", "09:05", 0},
      {'t', 5, "01:23", " 09:05 ", "", "09:05", 0},
      {'t', 5, "1:23", "9:05", "", "09:05", 0},
      {'t', 5, "1:23", "19:05", "hhmm", "1905", 0},
      {'t', 8, "hh:mm:ss", "12:05:06", "hh.mm", "12.05", 0},
      {'t', 6, "hhmm", "0905", "", "09:05", 0},
      {'t', 6, "hh:mm", "905", "", "09:05", 0},
      {'t', 6, "hh:mm", "1905", "hh.mm", "19.05", 0},
      {'c', 6, "", "12:34", "", "12:34", 0},
      {'c', 6, "", "  text  ", "", "text", 0},
      {'c', 10, "yyyymmdd", "20050403", "", "03.04.2005", april3},
      // Labels made before print formats were proposed carry the column's reading format as
      // their mask; a mask without a picture letter prints the value by the default picture,
      // a picture the user chose prints by that picture.
      {'c', 8, "19990201", "20050403", "19990201", "03.04.2005", april3},
      {'d', 8, "1.2.1999", "3.4.2005", "1.2.1999", "03.04.2005", april3},
      {'d', 8, "1.2.99", "3.4.05", "cccccccc", "03.04.2005", april3},
      {'D', 8, "", "20050403", "cccccccc", "03.04.2005", april3},
      {'c', 8, "19990201", "20050403", "dd.mm.yy", "03.04.05", april3},
      {'c', 8, "19990201", "20050403", "yyyy-mm-dd", "2005-04-03", april3},
      {'c', 4, "0123", "0905", "0123", "09:05", 0},
      {'t', 5, "01:23", "09:05", "01:23", "09:05", 0},
      {'t', 5, "1:23", "9:05", "1:23", "09:05", 0},
      {'c', 4, "0123", "0905", "hh.mm", "09.05", 0},
      {'c', 6, "", "12:34", "ccccc", "12:34", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.example << " / " << c.text << " / " << c.mask);
    const TLogbuchDefRec def = logbookWithColumn(laTextGetrennt, 3, c.type, c.width, c.example);
    SpaltenDatum date;
    date.day = 77;
    EXPECT_EQ(FormatSpalte(c.text, 3, laTextGetrennt, c.mask, date, def), c.result);
    EXPECT_EQ(date.isDate, c.day != 0);
    EXPECT_EQ(date.day, c.day != 0 ? c.day : 77);
  }
}

// A value shaped like a time ("Li:Po", "ab:cd", "DL:1A", "09:12") in a column read as text prints
// as text under every mask the editor or a template gives; only a column whose type or format
// says time reads it as a time.
TEST(FormatSpalte, TextShapedLikeATimeInATextColumnPrintsAsText) {
  struct Fall {
    uint8_t kind;
    char type;
    const char *format;
    const char *text;
    const char *mask;
    const char *result;
  };
  const Fall faelle[] = {
      {laTextGetrennt, 0, "", "Li:Po", "ccccccccc", "Li:Po"},
      {laTextGetrennt, 0, "", "ab:cd", "cccccccccc", "ab:cd"},
      {laTextGetrennt, 0, "", "DL:1A", ">", "D"},
      {laTextFest, 0, "", "  Li:Po   ", "!", "L"},
      {laTextFest, 0, "", "  DL:1A   ", "ccccccccc", "DL:1A"},
      {laAdif, 0, "", "Li:Po", "cccccccccccccccccccccccccccccccccccccccc", "Li:Po"},
      {laDBase, 'C', "", "ab:cd                         ", "cccccccccccccccccccccccccccccc",
       "ab:cd"},
      {laDBase, 'N', "", "12:34", "cccc", "12:3"},
      // A time's shape in a text column under a time mask is text too: cut to the mask.
      {laTextGetrennt, 0, "", "09:12", "hh:mm:ss", "09:12"},
      {laTextGetrennt, 'C', "", "09:12", "hh.mm", "09:12"},
      // A column read as a time: by its type, by its format.
      {laTextGetrennt, 't', "", "09:12", "hh.mm", "09.12"},
      {laTextGetrennt, 'C', "01:23", "Li:Po", "", ""},
      {laTextGetrennt, 't', "", "Li:Po", "cccc", "Li:P"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(::testing::Message() << int(f.kind) << " " << f.type << " " << f.format << " / "
                                      << f.text << " / " << f.mask);
    const TLogbuchDefRec def = logbookWithColumn(f.kind, 4, f.type, 30, f.format);
    SpaltenDatum date;
    EXPECT_EQ(FormatSpalte(f.text, 4, f.kind, f.mask, date, def), f.result);
    EXPECT_FALSE(date.isDate);
  }
}

// A time of another shape than its column's format prints as the time it writes, read by its own
// shape when that is a time's beyond doubt, or nothing (and counted after the read) where nothing
// reads it, minute or second 60 included, as no time written prints nothing: never a blank
// picture's lone ':', never a third time. The after-read check counts by ZeitDesWerts too.
TEST(ZeitDesWerts, AnotherShapeReadsByItsOwnOrNotAtAll) {
  struct Fall {
    const char *format;
    const char *text;
    const char *printed; // under the default picture; nothing where nothing reads it or
                         // nothing is written
  };
  const Fall faelle[] = {
      {"1:23", "9:12", "09:12"},
      {"1:23", "19:12", "19:12"},
      {"1:23", "0912", "09:12"},
      {"1:23", "912", "09:12"},
      {"1:23", "091207", "09:12"},
      {"1:23", "09:12:07", "09:12"},
      {"01:23", "9:12", "09:12"},
      {"01:23", "0912", "09:12"},
      {"0123", "9:12", "09:12"},
      {"0123", "09:12", "09:12"},
      {"0123", " 0912 ", "09:12"},
      {"hh:mm", "905", "09:05"},
      {"hh:mm", "0905", "09:05"},
      {"hhmm", "091207", "09:12"},
      {"hhmmss", "0912", "09:12"},
      {"hh:mm:ss", "9:12", "09:12"},
      {"1:23", "9", ""},
      {"1:23", "12", ""},
      {"1:23", "9.12", ""},
      {"1:23", "9:75", ""},
      {"0123", "2512", ""},
      {"01:23", "Li:Po", ""},
      {"01:23", "", ""},
      {"1:23", "09h12", ""},
      {"0123", "   ", ""},
      // Minute and second 60 are no clock's.
      {"1:23", "12:60", ""},
      {"0123", "0960", ""},
      {"hhmm", "0960", ""},
      {"hh:mm", "960", ""},
      {"01:23", "09:60", ""},
      {"1:23", "09:12:60", ""},
      {"hhmmss", "091260", ""},
      {"1:23", "23:59", "23:59"},
      {"0123", "0059", "00:59"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(::testing::Message() << f.format << " / " << f.text);
    const TLogbuchDefRec def = logbookWithColumn(laTextGetrennt, 2, 't', 8, f.format);
    SpaltenDatum date;
    EXPECT_EQ(FormatSpalte(f.text, 2, laTextGetrennt, "", date, def), f.printed);
    const bool gelesen = *f.printed != '\0';
    EXPECT_EQ(ZeitDesWerts(f.format, f.text) != quivel::recordstore::kNoTime, gelesen);
  }
  // The seconds of a value print as it writes them.
  const TLogbuchDefRec def = logbookWithColumn(laTextGetrennt, 2, 't', 8, "1:23");
  SpaltenDatum date;
  EXPECT_EQ(FormatSpalte("091207", 2, laTextGetrennt, "hh:mm:ss", date, def), "09:12:07");
  EXPECT_EQ(FormatSpalte("9:12:07", 2, laTextGetrennt, "hh:mm:ss", date, def), "09:12:07");
  // The format alone reads only values of its own shape: by it the import fits a format.
  EXPECT_EQ(ZeitNachFormat("1:23", "9:12"), 9 * 3600 + 12 * 60);
  EXPECT_EQ(ZeitNachFormat("1:23", "0912"), quivel::recordstore::kNoTime);
  EXPECT_EQ(ZeitNachFormat("hhmm", "091207"), 9 * 3600 + 12 * 60 + 7);
  EXPECT_EQ(ZeitNachFormat("01:23", "9:12"), quivel::recordstore::kNoTime);
  EXPECT_EQ(ZeitNachFormat("1.2.99", "09:12"), quivel::recordstore::kNoTime);
}

// A dBase field of numbers read as a time of hours and minutes (kZahlZeitFormat): every number
// whose last two digits are a minute and the others an hour is that time, the numbers that lost
// the leading zeros of 00:00 to 00:59 ("0", "5", "59") and of 01:00 to 09:59 ("713") too, in the
// field's own right-aligned bytes; any other (2400, 1260, five digits, a sign) is no time and
// prints nothing. Text columns read as they did: "5" is no time there. A new placeholder of such
// a column prints the time by "hh:mm".
TEST(ZeitDesWerts, ANumberOfHoursAndMinutesIsItsTimeWithoutItsLeadingZeros) {
  const TLogbuchDefRec zahl = logbookWithColumn(laDBase, 3, 't', 4, "123");
  for (int n = 0; n <= 9999; ++n) {
    const int h = n / 100, m = n % 100;
    const auto zwei = [](int v) {
      return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
    };
    const std::string zeit = h <= 23 && m <= 59 ? zwei(h) + ":" + zwei(m) : "";
    std::string feld = std::to_string(n);
    feld.insert(0, 4 - feld.size(), ' ');
    SpaltenDatum date;
    ASSERT_EQ(FormatSpalte(feld, 3, laDBase, "", date, zahl), zeit) << n;
    ASSERT_EQ(ZeitDesWerts(kZahlZeitFormat, feld) != quivel::recordstore::kNoTime, !zeit.empty())
        << n;
  }
  struct Fall {
    const char *format;
    const char *text;
    const char *printed;
  };
  const Fall faelle[] = {
      {"123", "0005", "00:05"}, {"123", "", ""},          {"123", "12345", ""},
      {"123", "-5", ""},        {"123", "5.0", ""},       {"123", "12:01", "12:01"},
      {"hhmm", "5", ""},        {"hhmm", "12", ""},       {"0123", "5", ""},
      {"hh:mm", "59", ""},      {"hhmm", "713", "07:13"}, {"hhmmss", "5", ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(::testing::Message() << f.format << " / " << f.text);
    const TLogbuchDefRec def = logbookWithColumn(laDBase, 2, 't', 5, f.format);
    SpaltenDatum date;
    EXPECT_EQ(FormatSpalte(f.text, 2, laDBase, "", date, def), f.printed);
  }
  EXPECT_EQ(GetDefaultFeldFormat(0, 3, zahl), "hh:mm");
}

TEST(FormatSpalte, EmptyDBaseDateKeepsTheDayNumber) {
  const TLogbuchDefRec def = logbookWithColumn(laDBase, 1, 'D', 8, "");
  SpaltenDatum date;
  date.day = 1234;
  EXPECT_EQ(FormatSpalte("", 1, laDBase, "", date, def), "");
  EXPECT_TRUE(date.isDate);
  EXPECT_EQ(date.day, 1234);
}

TEST(FormatSpalte, KindNineFields) {
  TLogbuchDefRec def{};
  def.Art = laZentrellaLogbuch;
  SpaltenDatum date;
  EXPECT_EQ(FormatSpalte("03.04.2005", 1, laZentrellaLogbuch, "", date, def), "03.04.2005");
  EXPECT_TRUE(date.isDate);
  EXPECT_EQ(date.day, DMYToDate(3, 4, 2005));
  date = {};
  EXPECT_EQ(FormatSpalte("03.04.2005", 1, laZentrellaLogbuch, "dd.mm.yy", date, def), "03.04.05");
  date = {};
  EXPECT_EQ(FormatSpalte("1234", 44, laZentrellaLogbuch, "", date, def), "12:34");
  EXPECT_EQ(FormatSpalte("12:34:56", 44, laZentrellaLogbuch, "hh:mm", date, def), "12:34");
  EXPECT_EQ(FormatSpalte(" QQ1XYZ ", 2, laZentrellaLogbuch, "", date, def), "QQ1XYZ");
  EXPECT_FALSE(date.isDate);
}

TEST(FormatSpalteBasic, DiffersFromFormatSpalte) {
  SpaltenDatum date;
  const TLogbuchDefRec time = logbookWithColumn(laBinaer, 2, 't', 5, "1:23");
  EXPECT_EQ(FormatSpalte("9:05", 2, laBinaer, "", date, time), "09:05");
  // "HH:mm" does not read "9:05", which reads by its own shape: not the 00:00 a reading place by
  // place would give.
  EXPECT_EQ(FormatSpalteBasic("9:05", 2, laBinaer, "", date, time), "09:05");
  EXPECT_EQ(FormatSpalteBasic("19:05", 2, laBinaer, "", date, time), "19:05");
  // A time the record does not hold (its decoder gives a blank time) prints nothing, neither
  // 00:00 nor a blank picture's lone ':'.
  const TLogbuchDefRec start = logbookWithColumn(laBinaer, 2, 't', 0, "hh:mm");
  EXPECT_EQ(FormatSpalteBasic("  :  ", 2, laBinaer, "hh:mm:ss", date, start), "");
  EXPECT_EQ(FormatSpalteBasic("09:12", 2, laBinaer, "hh:mm:ss", date, start), "09:12:00");

  const TLogbuchDefRec dayFirst = logbookWithColumn(laBinaer, 2, 'd', 6, "310199");
  EXPECT_EQ(FormatSpalteBasic("030405", 2, laBinaer, "", date, dayFirst), "  .  .    ");
  EXPECT_EQ(date.day, -1);

  const TLogbuchDefRec text = logbookWithColumn(laBinaer, 2, 'c', 6, "");
  EXPECT_EQ(FormatSpalteBasic("\x01QQ1\x02", 2, laBinaer, "", date, text), "QQ1");
  // No kind-9 rules: field 44 of a kind-9 logbook is plain text here.
  TLogbuchDefRec nine{};
  EXPECT_EQ(FormatSpalteBasic("1234", 44, laZentrellaLogbuch, "", date, nine), "1234");
}

TEST(GetDefaultFeldFormat, ByKindAndProgram) {
  struct Case {
    uint8_t kind;
    const char *program;
    int n;
    const char *mask;
  };
  const Case cases[] = {
      {laZentrellaLogbuch, "ZENTRELLA4", 18, "9999999.9999"},
      {laZentrellaLogbuch, "ZENTRELLA3", 2, "cccccccccccccccc"},
      {laZentrellaLogbuch, "ZENTRELLA4", 44, "hh:mm"},
      {laZentrellaLogbuch, "ZENTRELLA4", 12, "c"},
      {laZentrellaLogbuch, "ZENTRELLA4", 38, "cccccccccc"},
      {laZentrellaLogbuch, "ZENTRELLA4", 39, ""},
      {laZentrellaLogbuch, "ZENTRELLA4", 100, ""},
      {laDatenbank, "VOREX98", 18, "cccccc"},
      {laDatenbank, "ZENTRELLA", 18, "cccccccc"},
      {laDatenbank, "VOREX2000", 4, "9999999.9999"},
      {laDatenbank, "VOREX99", 10, "ccccccccccccccccccccccccc"},
      {laDatenbank, "VOREX99", 25, ""},
      {laDatenbank, "OTHER", 1, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.program << " " << c.n);
    TLogbuchDefRec def{};
    def.Art = c.kind;
    def.Programm = c.program;
    EXPECT_EQ(GetDefaultFeldFormat(0, c.n, def), c.mask);
  }
  // Field 18 of that logbook prints a frequency with four decimals.
  EXPECT_EQ(FormatText("14.074", "9999999.9999"), "14,0740");

  EXPECT_EQ(GetDefaultFeldFormat(0, 3, logbookWithColumn(laDBase, 3, 'D', 8, "")), "dd.mm.yyyy");
  EXPECT_EQ(GetDefaultFeldFormat(0, 3, logbookWithColumn(laAdif, 3, 'T', 6, "")), "hh:mm:ss");
  EXPECT_EQ(GetDefaultFeldFormat(0, 3, logbookWithColumn(laAdif, 3, 't', 4, "")), "hh:mm");
  // A column of a text file or a dBase table that the import reads as a date or a time prints as
  // one by the default picture, whatever shape the file gives it; the binary logbooks' tables
  // keep their pictures.
  struct Gelesen {
    uint8_t kind;
    char type;
    const char *format;
    const char *mask;
  };
  for (const Gelesen &g : {
           Gelesen{laTextGetrennt, 't', "", "hh:mm"},
           Gelesen{laTextFest, 'd', "1.2.99", "dd.mm.yyyy"},
           Gelesen{laTextGetrennt, 'C', "19990201", "dd.mm.yyyy"},
           Gelesen{laTextGetrennt, 'd', "1.2.1999", "dd.mm.yyyy"},
           Gelesen{laTextFest, 'C', "990201", "dd.mm.yyyy"},
           Gelesen{laTextGetrennt, 'd', "yymmdd", "dd.mm.yyyy"},
           Gelesen{laDBase, 'C', "dd.mm.yy", "dd.mm.yyyy"},
           Gelesen{laTextGetrennt, 'C', "0123", "hh:mm"},
           Gelesen{laTextGetrennt, 'C', "01:23", "hh:mm"},
           Gelesen{laTextFest, 't', "1:23", "hh:mm"},
           Gelesen{laTextGetrennt, 'T', "hhmmss", "hh:mm"},
           Gelesen{laAdif, 'd', "", "dd.mm.yyyy"},
           Gelesen{laDBase, 'T', "", "cccc"},
           Gelesen{laDBase, 'C', "", "cccc"},
           Gelesen{laBinaer, 'C', "dd.mm.yy", "dd.mm.yy"},
           Gelesen{laBinaer, 'C', "hh:mm", "hh:mm"},
       }) {
    SCOPED_TRACE(std::string(1, g.type) + " " + g.format);
    EXPECT_EQ(GetDefaultFeldFormat(0, 3, logbookWithColumn(g.kind, 3, g.type, 4, g.format)),
              g.mask);
  }
  EXPECT_EQ(GetDefaultFeldFormat(0, 3, logbookWithColumn(laEingabeDatei, 3, 'c', 8, "")), "");
  EXPECT_EQ(GetDefaultFeldFormat(0, 100, logbookWithColumn(laDBase, 3, 'c', 8, "")), "");
}

TEST(Captions, ProperCaseAndFormatCaption) {
  EXPECT_EQ(ProperCase("DXCC-PREFIX name_of.x"), "Dxcc-Prefix Name_Of.X");
  EXPECT_EQ(ProperCase("\xc4RGER \xd6L"), "\xe4rger \xf6l"); // umlauts are lowered, never raised
  EXPECT_EQ(ProperCase("1st call"), "1st Call");
  EXPECT_EQ(ProperCase(""), "");
  EXPECT_EQ(FormatCaption("Datum", 10, true, true), "Datum.....");
  EXPECT_EQ(FormatCaption("Rufzeichen", 5, true, false), "Rufzeichen");
  EXPECT_EQ(FormatCaption("QSL VIA", 10, false, true), "Qsl Via");
  EXPECT_EQ(FormatCaption("QSL VIA", 10, false, false), "QSL VIA");
}

} // namespace
