// A column of dates with their times ("2019-06-09T05:32:31Z"): split as it is written, and
// printed as its date or its time by the mask that asks.

#include "logbook/datumzeit.h"
#include "logbook/formatting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::logbook;
using quivel::recordstore::DMYToDate;

TEST(DatumZeit, SplitsTheShapesFilesCarry) {
  struct Fall {
    const char *text;
    bool teilbar;
    const char *datum, *zeit;
  };
  const Fall faelle[] = {
      {"2019-06-09T05:32:31Z", true, "2019-06-09", "05:32:31"},
      {"2019-06-09 05:32:31", true, "2019-06-09", "05:32:31"},
      {" 2019-06-09 05:32 ", true, "2019-06-09", "05:32"},
      {"2019-06-09", true, "2019-06-09", ""},
      {"2019-06-09T5:32", false, "", ""},
      {"2019-06-09X05:32", false, "", ""},
      {"09.06.2019 05:32", false, "", ""},
      {"2019-6-9 05:32", false, "", ""},
      {"", false, "", ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.text);
    const auto dz = TeileDatumZeit(f.text);
    ASSERT_EQ(dz.has_value(), f.teilbar);
    if (dz) {
      EXPECT_EQ(dz->datum, f.datum);
      EXPECT_EQ(dz->zeit, f.zeit);
    }
  }
}

// The column read by its format: a time mask prints the time, any other the date (the default
// picture without a mask); a value without a time prints nothing (no blank picture's lone ':'),
// one of another shape no date.
TEST(DatumZeit, TheColumnPrintsItsDateOrItsTimeByTheMask) {
  TLogbuchDefRec def{};
  def.Art = laTextGetrennt;
  TSpaltenDefRec column = def.Spalten[2];
  column.Typ = 'd';
  column.Format = std::string(kDatumZeitFormat);
  def.Spalten[2] = column;
  struct Fall {
    const char *text, *mask, *result;
    bool isDate;
  };
  const Fall faelle[] = {
      {"2019-06-09T05:32:31Z", "", "09.06.2019", true},
      {"2019-06-09T05:32:31Z", "dd.mm.yy", "09.06.19", true},
      {"2019-06-09T05:32:31Z", "hh:mm", "05:32", false},
      {"2019-06-09 05:32:31", "hh:mm:ss", "05:32:31", false},
      {"2019-06-09 05:32", "hh:mm:ss", "05:32:00", false},
      {"2019-06-09", "hh:mm", "", false},
      {"09.06.2019 05:32", "", "  .  .    ", true},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.text) + " / " + f.mask);
    SpaltenDatum date;
    EXPECT_EQ(FormatSpalte(f.text, 3, laTextGetrennt, f.mask, date, def), f.result);
    EXPECT_EQ(date.isDate, f.isDate);
    if (f.isDate && f.result[0] != ' ') {
      EXPECT_EQ(date.day, DMYToDate(9, 6, 2019));
    }
  }
}

} // namespace
