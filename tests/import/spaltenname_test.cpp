// Column-name recognition over a description's columns.

#include "import/spaltenformat.h"
#include "import/spaltenname.h"
#include "logbook/eigennamen.h"
#include "logbook/fields.h"
#include "logbook/logbuchdef.h"
#include "logbook/logfeld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::import {
namespace {

using namespace quivel::logbook;

TLogbuchDefRec describe(const std::vector<std::string> &names, char typ = 0,
                        const std::string &format = "") {
  TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  for (std::size_t i = 0; i < names.size(); ++i) {
    def.Spalten[i].Name = names[i];
    def.Spalten[i].Typ = typ;
    def.Spalten[i].Format = format;
  }
  return def;
}

struct Case {
  const char *name;      // the column's name (column 1)
  const char *canonical; // its name afterwards
  char typ;              // its type afterwards
  const char *format;    // its format afterwards
  int feld;              // the field whose slot holds column 1; 0: no slot set
};

TEST(MatchSpaltenname, TableOfNames) {
  const Case cases[] = {
      {"Rufzeichen", "CALL", 0, "", lfCall},
      {"CALL ", "CALL ", 0, "", 0}, // a trailing blank is part of the name
      {"rufzeichen", "CALL", 0, "", lfCall},
      {"QSO_DATE", "QSO_DATE", 'd', "dd.mm.yy", lfQsoDate},
      {"Datum", "QSO_DATE", 'd', "dd.mm.yy", lfQsoDate},
      {"Zeit", "TIME_ON", 't', "hh:mm", lfTimeOnAlt},
      {"TIME_ON", "TIME_ON", 0, "", lfTimeOn},
      {"H", "TIME_ON_H", 0, "", 0},
      {"min", "TIME_ON_M", 0, "", 0},
      {"SPEZIAL", "SPECIAL", 0, "", 0},
      {"REMARKS", "COMMENT", 0, "", 0},
      {"COMMENT", "COMMENT", 0, "", lfComment},
      {"FREQ2", "FREQ_RX", 0, "", 0},
      {"Freq 2", "FREQ_RX", 0, "", lfFreqRx},
      {"qrg (mhz)", "FREQ", 0, "", lfFreq},
      {"QRG (MHz)", "FREQ", 0, "", lfFreq},
      {"ERST", "RST_RCVD", 0, "", lfRstRcvd},
      {"Ende", "Ende", 0, "", 0}, // "ENDE" is no name of the table; "ZENDE" is
      {"zende", "TIME_OFF", 't', "hh:mm", lfTimeOff},
      {"Ort", "QTH", 0, "", lfQth},
      {"County", "CNTY", 0, "", lfCnty},
      {"Eigloc", "Eigloc", 0, "", lfOwnGridsquare},
      {"Area", "Area", 0, "", lfLdkGebiet2},
      {"EXCALL", "EXCALL", 0, "", lfExCall},
      {"CallNotiz", "CallNotiz", 0, "", lfCallNotiz},
      {"QSO NUMMER", "NUMBER", 0, "", lfNummer},
      {"Notiz", "LOGNOTE", 0, "", 0},
      {"Frequenz", "FREQ", 0, "", lfFreq},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TLogbuchDefRec def = describe({c.name});
    const bool recognised = MatchSpaltenname(def);
    EXPECT_EQ(recognised, std::string(c.canonical) != c.name || c.feld != 0);
    EXPECT_EQ(def.Spalten[0].Name.str(), c.canonical);
    EXPECT_EQ(def.Spalten[0].Typ, c.typ);
    EXPECT_EQ(def.Spalten[0].Format.str(), c.format);
    // Exactly the slot of the row holds column 1; every other slot stays 0.
    for (const FieldMapSlot &s : kFieldMap)
      EXPECT_EQ(ReadFieldMap(def, s), c.feld != 0 && &s == FieldMapSlotOf(c.feld) ? 1 : 0)
          << "slot " << s.offset;
  }
}

TEST(MatchSpaltenname, EmptyAndOverlongNamesNeverMatch) {
  // Names of the table longer than a column name can hold are kept but cannot match a stored
  // name, whatever prefix of them the column holds.
  TLogbuchDefRec def = describe({"", "DATE DD.MM.", "UTC HH:MM:S", "END HH:MM:S", "CALLS"});
  EXPECT_FALSE(MatchSpaltenname(def));
  EXPECT_EQ(def.Spalten[1].Name.str(), "DATE DD.MM.");
  for (const FieldMapSlot &s : kFieldMap)
    EXPECT_EQ(ReadFieldMap(def, s), 0);

  bool overlong = false;
  for (const SpaltennameRow &row : SpaltennameTabelle())
    for (std::string_view n : row.names)
      overlong = overlong || n.size() > 11;
  EXPECT_TRUE(overlong) << "the table keeps its long names";
  EXPECT_EQ(SpaltennameTabelle().size(), 60u);
}

TEST(MatchSpaltenname, TheLastColumnOfASlotWinsAndRecognitionReplacesEarlierValues) {
  TLogbuchDefRec def = describe({"QSLR", "Call", "QSL_RHO", "SPEZIAL"});
  WriteFieldMap(def, *FieldMapSlotOf(lfCall), 40);   // an override, say
  WriteFieldMap(def, *FieldMapSlotOf(lfSpecial), 9); // never set by recognition
  WriteFieldMap(def, *FieldMapSlotOf(lfFreqRx), 12); // "FREQ2" leaves it
  def.Spalten[4].Name = "FREQ2";
  EXPECT_TRUE(MatchSpaltenname(def));
  EXPECT_EQ(FeldKarteSpalte(def, lfQslRcvd), 3);
  EXPECT_EQ(def.Spalten[0].Name.str(), "QSL_RCVD");
  EXPECT_EQ(def.Spalten[2].Name.str(), "QSL_RHO");
  EXPECT_EQ(FeldKarteSpalte(def, lfCall), 2);
  EXPECT_EQ(FeldKarteSpalte(def, lfSpecial), 9);
  EXPECT_EQ(FeldKarteSpalte(def, lfFreqRx), 12);
  EXPECT_EQ(def.Spalten[4].Name.str(), "FREQ_RX");
}

// Two fields of one recognition row get one name: the one whose own name it is keeps the slot,
// else the first, a field the QSL's own name marks (QSL_CALL, QSLDATUM, QSL_DATUM) last; each
// keeps its own name, which the recognition's names give back. The lookups by the name take the
// same field.
TEST(MatchSpaltenname, TheFieldOfTheNameOrElseTheFirstKeepsTheSlotOfTwo) {
  TLogbuchDefRec def =
      describe({"QSL_CALL", "Call", "QSLDATUM", "DATUM", "ZEIT", "UTC", "QSLR", "QSL_RHO"});
  EXPECT_TRUE(MatchSpaltenname(def));
  EXPECT_EQ(FeldKarteSpalte(def, lfCall), 2);
  EXPECT_EQ(FeldKarteSpalte(def, lfQsoDate), 4);
  EXPECT_EQ(FeldKarteSpalte(def, lfTimeOnAlt), 5);
  // Two rows of one slot and two names: the later column, as ever.
  EXPECT_EQ(FeldKarteSpalte(def, lfQslRcvd), 8);
  const std::vector<std::string> eigene = {"QSL_CALL", "CALL", "QSLDATUM", "DATUM",
                                           "ZEIT",     "UTC",  "QSLR",     "QSL_RHO"};
  for (std::size_t c = 0; c < eigene.size(); ++c)
    EXPECT_EQ(EigenerName(def.Spalten[c]), eigene[c]) << c;

  TLogbuchDefRec danach = describe({"CALL", "QSL_CALL", "OP_NAME", "NAME"});
  MatchSpaltenname(danach);
  EXPECT_EQ(FeldKarteSpalte(danach, lfCall), 1);
  EXPECT_EQ(FeldKarteSpalte(danach, lfName), 4);

  struct Fall {
    std::vector<std::string> namen;
    int call, datum; // the columns of the call and the date
  } const faelle[] = {
      {{"QSL_CALL", "RUFZEICHEN", "QSLDATUM", "DATE"}, 2, 4},
      {{"RUFZEICHEN", "QSL_CALL", "DATUM", "QSLDATUM"}, 1, 3},
      {{"QSL_DATUM", "QSLDATUM", "DATE", "CALLSIGN"}, 4, 3},
      // The QSL's fields alone: they are what the table has.
      {{"QSL_CALL", "QSLDATUM"}, 1, 2},
      // One that bears its own name, a QSL's or not, keeps it.
      {{"QSO_DATE", "QSLDATUM"}, 0, 1},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(::testing::PrintToString(f.namen));
    TLogbuchDefRec d = describe(f.namen);
    MatchSpaltenname(d);
    EXPECT_EQ(FeldKarteSpalte(d, lfCall), f.call);
    EXPECT_EQ(FeldKarteSpalte(d, lfQsoDate), f.datum);
    EXPECT_EQ(NamensSpalte(d, [](std::string_view n) { return n == "QSO_DATE"; }), f.datum);
    EXPECT_EQ(NamensSpalte(
                  d, [](std::string_view n) { return n == "QSO_DATE"; }, true),
              f.datum);
  }
}

// The lookups know a field as the QSL's by the recognition's names that give a QSL's field the
// name of the QSO's (QSL_CALL for CALL, QSLDATUM and QSL_DATUM for QSO_DATE), and by no other.
TEST(MatchSpaltenname, TheLookupsKnowEveryQslsOwnNameThatNamesAQsoField) {
  for (const SpaltennameRow &row : SpaltennameTabelle())
    for (std::string_view n : row.names) {
      if (row.canonical.empty() || n == row.canonical)
        continue;
      TSpaltenDefRec s{};
      s.Name = row.canonical;
      KeepOwnName(s, n);
      EXPECT_EQ(NenntQslFeld(s), n.starts_with("QSL") && !row.canonical.starts_with("QSL")) << n;
    }
}

TEST(MatchSpaltenname, DateColumnsKeepTheDBaseTypeAndAFormatTheyHave) {
  // The ADIF reader's date column: YYYYMMDD texts under the dBase date type.
  TLogbuchDefRec adif = describe({"QSO_DATE"}, 'D', "yyyymmdd");
  MatchSpaltenname(adif);
  EXPECT_EQ(adif.Spalten[0].Typ, 'D');
  EXPECT_EQ(adif.Spalten[0].Format.str(), "yyyymmdd");

  // The operator's format from the import assistant holds; a column without one takes the
  // row's.
  TLogbuchDefRec gewaehlt = describe({"Datum", "DATE"}, 'd', "");
  gewaehlt.Spalten[0].Format = "01.02.19";
  MatchSpaltenname(gewaehlt);
  EXPECT_EQ(gewaehlt.Spalten[0].Format.str(), "01.02.19");
  EXPECT_EQ(gewaehlt.Spalten[1].Format.str(), "dd.mm.yy");

  // A time column of a dBase table takes the row's type.
  TLogbuchDefRec dbf = describe({"ZEIT"}, 'C', "");
  MatchSpaltenname(dbf);
  EXPECT_EQ(dbf.Spalten[0].Typ, 't');

  // Any other date column reads its text by the format mask.
  TLogbuchDefRec text = describe({"datum"}, 'C', "");
  MatchSpaltenname(text);
  EXPECT_EQ(text.Spalten[0].Typ, 'd');
}

// Dates: the first format that reads every value. Times: the format that reads the most values
// in its own shape, so that one value of another shape (a header cell, a typing error) does not
// cost the others theirs; the after-read check counts that one.
TEST(SpaltenFormat, DatesByTheFirstFormatReadingAllTimesByTheOneReadingMost) {
  struct Fall {
    std::vector<std::string> werte;
    std::string datum, zeit;
  };
  const Fall faelle[] = {
      {{"09.06.2019", "31.12.2020"}, "dd.mm.yyyy", ""},
      {{"09.06.19", "31.12.20"}, "dd.mm.yy", ""},
      {{"2019-06-09"}, "yyyy-mm-dd", ""},
      {{"2019/06/09"}, "yyyy/mm/dd", ""},
      {{"20190609"}, "yyyymmdd", ""},
      {{"09/06/2019", "12/05/2020"}, "dd/mm/yyyy", ""},
      {{"09/06/2019", "06/25/2019"}, "mm/dd/yyyy", ""}, // the day first cannot fit the second
      {{"09.06.2019", "2019-06-10"}, "", ""},
      {{"31.02.2019"}, "", ""},
      {{"0532", "2359"}, "", "hhmm"},
      {{"053231", "2359"}, "", "hhmmss"},
      {{"05:32", "23:59"}, "", "hh:mm"},
      {{"05:32:31"}, "", "hh:mm:ss"},
      {{"2460", "0532"}, "", "hhmm"}, // 2460 reads under none
      {{"UTC", "9:12", "0:05", "23:59"}, "", "1:23"},
      {{"UTC", "09:12", "23:59", "9:12"}, "", "1:23"},
      {{"UTC", "09:12", "23:59"}, "", "hh:mm"},
      {{"Zeit", "053231", "0532", "2359"}, "", "hhmmss"}, // digits of both lengths mix
      {{"2460", "25:99"}, "", ""},
      {{"9:12", "10:15", "0:05"}, "", "1:23"},    // hours without their leading zero
      {{"140612", "250312"}, "yymmdd", "hhmmss"}, // the first of several readings; 14:06:12
      {{"061412", "032512"}, "mmddyy", "hhmmss"}, // the month first alone; as times too
      {{"14062012", "08112001"}, "ddmmyyyy", ""}, // no other reads them
      {{"2019-06-09T05:32:31Z", "2019-06-09 05:32"}, "1999-02-", ""}, // with the time
      {{}, "", ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.werte.empty() ? "" : f.werte.front());
    EXPECT_EQ(PassendesDatumsformat(f.werte), f.datum);
    EXPECT_EQ(PassendesZeitformat(f.werte), f.zeit);
  }
}

} // namespace
} // namespace quivel::import
