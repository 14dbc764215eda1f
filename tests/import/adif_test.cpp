// The ADIF reader: thousands of QSOs in three shapes of file read back field by field, the
// tag table cases, damaged input, and UTF-8 values.

#include "import/adif.h"
#include "import_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace quivel::import {
namespace {

using namespace quivel::import::testing;

// Writes ADIF text to a file, reads it as a logbook and compares the result with what the text
// should yield. lies() carries each case: it stores the bytes, loads them, describes them as a new
// ADIF logbook, runs ReadADIF and returns the stored lines. The reader fills the description in
// def() with its columns as it goes, so spalte() and slot() are meaningful after lies() has run.
// Damage messages gather in schaden across calls, and a test that counts them per case has to
// clear it first.
class AdifTest : public ImportTest {
protected:
  // Reads the ADIF text as a new logbook; the stored lines.
  std::vector<std::string> lies(const std::string &bytes, bool update = false) {
    const std::string path = schreibe("log.adi", bytes);
    LogbuchDatei f;
    // The checks here are EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning lines cannot do.
    EXPECT_TRUE(f.laden(path));
    if (!update)
      beschreibe(laAdif, "ADIF", path);
    EXPECT_TRUE(ReadADIF(update, def(), f, false));
    return zeilen();
  }

  // Columns count from 1, as in the field map, while the array counts from 0; c must be at least
  // 1.
  std::string spalte(int c) { return def().Spalten[c - 1].Name; }
  // The slot pointer is dereferenced unchecked, so feld must be a field that has a slot in the
  // map.
  int slot(int feld) { return ReadFieldMap(def(), *FieldMapSlotOf(feld)); }
};

// ---- Many QSOs in three shapes -------------------------------------------------------------

struct Qso {
  std::string call, date, time, mode, freq, band, rsts, rstr;
};

std::vector<Qso> qsos(int n) {
  // A fixed seed gives the same list on each run, so a failing index can be looked up again.
  std::mt19937 rng(4711);
  const char *modes[] = {"CW", "SSB", "FT8", "RTTY"};
  const char *bands[] = {"80M", "40M", "20M", "15M", "10M"};
  const char *freqs[] = {"3.525", "7.012", "14.074", "21.200", "28.400"};
  std::vector<Qso> out;
  for (int i = 0; i < n; ++i) {
    Qso q;
    char buf[32];
    // The call signs are unique up to 10 * 26 * 26 = 6760 records. Index 4999 gives digit 9,
    // letter 499 % 26 = 5 (F) and letter 19 (T): "QQ9XFT".
    std::snprintf(buf, sizeof buf, "QQ%dX%c%c", i % 10, 'A' + static_cast<char>(i / 10 % 26),
                  'A' + static_cast<char>(i / 260 % 26));
    q.call = buf;
    // Days run from 1 to 28 and so exist in each month; the years run from 2010 to 2023.
    std::snprintf(buf, sizeof buf, "20%02d%02d%02d", 10 + i % 14, 1 + i % 12, 1 + i % 28);
    q.date = buf;
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", i % 24, i % 60, (i * 7) % 60);
    q.time = buf;
    // One index picks both band and frequency, so the two agree within a record.
    const std::size_t b = rng() % 5;
    q.mode = modes[rng() % 4];
    q.band = bands[b];
    q.freq = freqs[b];
    q.rsts = std::to_string(51 + rng() % 9);
    // The received report has two or three digits, which varies the value's length from record to
    // record.
    q.rstr = std::to_string(51 + rng() % 9) + (rng() % 2 ? "9" : "");
    out.push_back(q);
  }
  return out;
}

std::string tag(const std::string &name, const std::string &value) {
  // The length counts bytes, as the reader does, and not characters.
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

std::string fields(const Qso &q, const std::string &sep) {
  return tag("CALL", q.call) + sep + tag("QSO_DATE", q.date) + sep + tag("TIME_ON", q.time) + sep +
         tag("MODE", q.mode) + sep + tag("FREQ", q.freq) + sep + tag("BAND", q.band) + sep +
         tag("RST_SENT", q.rsts) + sep + tag("RST_RCVD", q.rstr) + sep;
}

TEST_F(AdifTest, FiveThousandQsosInThreeShapesReadBackFieldByField) {
  const std::vector<Qso> list = qsos(5000);
  std::string perLine = "Erzeugt zum Test <ADIF_VER:5>3.1.0 <PROGRAMID:4>TEST <EOH>\r\n";
  std::string perField = "Kopf\n<ADIF_VER:5>3.1.0\n<PROGRAMID:4>TEST\n<EOH>\n";
  // This header carries no tags and the first record follows <EOH> directly, without a line end.
  std::string packed = "Kopf <EOH>";
  for (std::size_t i = 0; i < list.size(); ++i) {
    perLine += fields(list[i], " ") + "<EOR>\r\n";
    perField += fields(list[i], "\n") + "<eor>\n\n";
    packed += fields(list[i], "") + "<EoR>";
    // A line end after every third record puts several records on one line, and the total length
    // of the file is not tied to line ends.
    if (i % 3 == 2)
      packed += "\r\n";
  }
  for (const std::string *text : {&perLine, &perField, &packed}) {
    SCOPED_TRACE(text == &perLine    ? "record per line"
                 : text == &perField ? "field per line"
                                     : "packed");
    lies(*text);
    // Each pass must give 5000 and not a growing total, since lies() describes a new logbook each
    // time. The + 0 makes a temporary copy, because gtest takes its arguments by reference and a
    // packed field cannot be bound to one.
    ASSERT_EQ(def().LogbuchAnzahl + 0, 5000);
    EXPECT_TRUE(schaden.empty()) << (schaden.empty() ? "" : schaden[0]);
    EXPECT_EQ(spalte(1), "CALL");
    EXPECT_EQ(std::string(def().Programm), "ADIF");
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    std::size_t i = 0;
    // The walk along key 1 is expected to follow the order of the file, so i indexes the list
    // directly.
    for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
         ok = NextLogbuchQSOByKey(2, 1, lsLogbuch), ++i) {
      // Stops before list[i] would read past the end if the logbook held surplus records.
      ASSERT_LT(i, list.size());
      const Qso &q = list[i];
      // Turns 20100101 into 01.01.2010, the form in which the logbook layer hands out dates.
      const std::string date =
          q.date.substr(6, 2) + "." + q.date.substr(4, 2) + "." + q.date.substr(0, 4);
      ASSERT_EQ(feld(lfCall), q.call) << i;
      ASSERT_EQ(feld(lfQsoDate), date) << i;
      // The seconds are dropped on reading: record 1 has 010107 and gives 01:01.
      ASSERT_EQ(feld(28), q.time.substr(0, 2) + ":" + q.time.substr(2, 2)) << i;
      ASSERT_EQ(feld(lfMode), q.mode) << i;
      ASSERT_EQ(feld(lfFreq), q.freq) << i;
      ASSERT_EQ(feld(lfBand), q.band) << i;
      ASSERT_EQ(feld(lfRstSent), q.rsts) << i;
      ASSERT_EQ(feld(lfRstRcvd), q.rstr) << i;
    }
    // Catches a walk that ends early, which the checks inside the loop cannot notice.
    EXPECT_EQ(i, list.size());
    CloseLogbuch(2, lsLogbuch);
  }
}

// ---- The tag table -----------------------------------------------------------------------------

struct AdifFall {
  const char *name;
  std::string text;
  std::vector<std::string> spalten; // the column names in order
  std::vector<std::string> zeilen;  // the stored lines
};

TEST_F(AdifTest, TagCases) {
  // The first case shows how a missing field is kept: the second record has no QSO_DATE and
  // becomes "QQ2BB;;", with an empty place for the column. In the ';' case the 7 bytes are
  // "Jo;hann", and 6 remain after the removal; removing first would make the length reach into the
  // next tag. The two-line value of 9 bytes is stored as 10, because its LF becomes CR LF.
  const std::vector<AdifFall> faelle = {
      {"no header: the first record begins at the first tag",
       "<CALL:5>QQ1AA<QSO_DATE:8>20230415<EOR>\n<CALL:5>QQ2BB<EOR>",
       {"CALL", "QSO_DATE"},
       {"QQ1AA;20230415;", "QQ2BB;;"}},
      {"<eor> in lower case, several records on one line, data after <EOH> on its line",
       "Kopf\n<EOH><CALL:5>QQ1AA<eor><CALL:5>QQ2BB<Eor><CALL:5>QQ3CC<EOR>",
       {"CALL"},
       {"QQ1AA;", "QQ2BB;", "QQ3CC;"}},
      {"a ';' in a value: cut by the length first, then removed",
       "<NAME:7>Jo;hann<QTH:4>Bonn<EOR>",
       {"NAME", "QTH"},
       {"Johann;Bonn;"}},
      {"a value over two lines keeps CR LF, also from a file with LF line ends",
       "<QTH:9>Ober\ndorf<CALL:5>QQ1AA<EOR>\n<QTH:10>Unter\r\nbau<CALL:5>QQ2BB<EOR>",
       {"QTH", "CALL"},
       {"Ober\r\ndorf;QQ1AA;", "Unter\r\nbau;QQ2BB;"}},
      {"MY_NAME, PFX and the header tags never become columns",
       "<PROGRAMID:3>XYZ<MY_NAME:4>Hans<PFX:3>QQ1<CALL:5>QQ1AA<ADIF_VER:5>3.1.0<EOR>",
       {"CALL"},
       {"QQ1AA;"}},
      {"a record of ignored tags only is not stored",
       "<CALL:5>QQ1AA<EOR><PFX:3>QQ1<EOR><CALL:5>QQ2BB<EOR>",
       {"CALL"},
       {"QQ1AA;", "QQ2BB;"}},
      {"a type indicator after the length is ignored",
       "<NOTES:10:M>zehn Bytes<CALL:5>QQ1AA<EOR>",
       {"NOTES", "CALL"},
       {"zehn Bytes;QQ1AA;"}},
      {"names are cut to 11 characters, upper-cased and trimmed",
       "<app_lotw_rxqsl:1>Y< call :5>QQ1AA<EOR>",
       {"APP_LOTW_RX", "CALL"},
       {"Y;QQ1AA;"}},
  };
  for (const AdifFall &fall : faelle) {
    SCOPED_TRACE(fall.name);
    const auto rows = lies(fall.text);
    std::vector<std::string> namen;
    // Column names are gathered up to the first empty one; testing c before calling spalte() keeps
    // the index inside the 52 columns.
    for (int c = 1; c <= 52 && !spalte(c).empty(); ++c)
      namen.push_back(spalte(c));
    EXPECT_EQ(namen, fall.spalten);
    EXPECT_EQ(rows, fall.zeilen);
    EXPECT_EQ(def().LogbuchAnzahl + 0, static_cast<int32_t>(fall.zeilen.size()));
    EXPECT_EQ(def().Trennzeichen, ';');
    EXPECT_TRUE(schaden.empty()) << (schaden.empty() ? "" : schaden[0]);
  }
}

TEST_F(AdifTest, FiftyThreeTagsKeepFiftyTwoColumns) {
  std::string text;
  // Each value equals its column number, so the end of the stored line shows which columns
  // survived.
  for (int i = 1; i <= 53; ++i)
    text += tag("X" + std::to_string(i), std::to_string(i));
  text += "<EOR>";
  const auto rows = lies(text);
  EXPECT_EQ(spalte(52), "X52");
  ASSERT_EQ(rows.size(), 1u);
  // With the 53rd value dropped, the last 7 characters are those of columns 51 and 52.
  EXPECT_EQ(rows[0].substr(rows[0].size() - 7), ";51;52;");
}

TEST_F(AdifTest, TimesDatesSlotsAndWidths) {
  // The length of a time decides its type: 4 digits give 't' with hhmm, 6 give 'T' with hhmmss.
  // The tags stand in column order, so CALL is column 4, which is Spalten[3].
  lies("<QSO_DATE:8:D>20230415<TIME_ON:4>1234<TIME_OFF:6>123456<CALL:5>QQ1AA<MODE:2>CW"
       "<FREQ:6>14.025<BAND:3>20M<RST_SENT:3>599<RST_RCVD:3>579<NAME:30>"
       "ein sehr langer Name, 30 Bytes<EOR>");
  EXPECT_EQ(def().Spalten[0].Typ, 'D'); // read as YYYYMMDD whatever recognition's mask
  EXPECT_EQ(def().Spalten[1].Typ, 't');
  EXPECT_EQ(std::string(def().Spalten[1].Format), "hhmm");
  EXPECT_EQ(def().Spalten[2].Typ, 'T');
  EXPECT_EQ(std::string(def().Spalten[2].Format), "hhmmss");
  EXPECT_EQ(slot(lfQsoDate), 1);
  EXPECT_EQ(slot(28), 2); // recognition at the end points the start time at TIME_ON again
  EXPECT_EQ(slot(lfCall), 4);
  EXPECT_EQ(slot(lfMode), 5);
  EXPECT_EQ(slot(lfFreq), 6);
  EXPECT_EQ(slot(lfBand), 7);
  EXPECT_EQ(slot(lfRstSent), 8);
  EXPECT_EQ(slot(lfRstRcvd), 9);
  EXPECT_EQ(def().Spalten[3].Breite, 5);  // the value's length
  EXPECT_EQ(def().Spalten[6].Breite, 4);  // the name's length ("BAND") is more
  EXPECT_EQ(def().Spalten[9].Breite, 30); // at most 30
}

// ---- Damaged input ---------------------------------------------------------------------------

struct Kaputt {
  const char *name;
  std::string text;
  std::vector<std::string> zeilen;
  int stellen;
};

TEST_F(AdifTest, DamagedInputEndsWithOneMessageAndKeepsTheRest) {
  // The first case counts 2 places, the length of 99 and the missing <EOR>. 2147483648 is one more
  // than a signed 32-bit number can hold. The binary text needs its explicit size of 12, 8 for the
  // tag and 4 for the bytes, since a plain literal would end at the zero byte; the "A" is appended
  // separately because it would otherwise be read as part of the hex escape.
  const std::vector<Kaputt> faelle = {
      {"a length past the end", "<CALL:5>QQ1AA<EOR><CALL:99>AB", {"QQ1AA;", "AB;"}, 2},
      {"a negative length counts as missing",
       "<CALL:-3>QQ1AA <NAME:3>Udo<EOR><CALL:5>QQ2BB<EOR>",
       {"QQ1AA;Udo;", "QQ2BB;;"},
       1},
      {"a length of 2 GB stops at the <EOR>",
       "<CALL:2147483648>QQ1AA<EOR><CALL:5>QQ2BB<EOR>",
       {"QQ1AA;", "QQ2BB;"},
       1},
      {"a length that is no number", "<CALL:x>QQ1AA<EOR>", {"QQ1AA;"}, 1},
      {"no final <EOR>", "<CALL:5>QQ1AA<EOR><CALL:5>QQ2BB", {"QQ1AA;", "QQ2BB;"}, 1},
      {"a tag without >", "<CALL:5>QQ1AA<EOR><CALL:5", {"QQ1AA;"}, 1},
      {"binary bytes are text",
       std::string("<CALL:5>Q\0\x01\xff", 12) + "A<EOR>",
       {std::string("Q\0\x01\xff", 4) + "A;"},
       0},
  };
  for (const Kaputt &fall : faelle) {
    SCOPED_TRACE(fall.name);
    // Messages pile up over several reads, and the check below expects exactly one from this case.
    schaden.clear();
    EXPECT_EQ(lies(fall.text), fall.zeilen);
    if (fall.stellen == 0) {
      EXPECT_TRUE(schaden.empty());
      continue;
    }
    ASSERT_EQ(schaden.size(), 1u) << "one message at the end";
    // The message has a singular and a plural form, so the text searched for depends on the count.
    EXPECT_NE(
        schaden[0].find(fall.stellen == 1 ? "1 Stelle" : std::to_string(fall.stellen) + " Stellen"),
        std::string::npos)
        << schaden[0];
  }
}

TEST_F(AdifTest, RandomBytesEnd) {
  std::mt19937 rng(99);
  for (int run = 0; run < 20; ++run) {
    std::string bytes(2000, '\0');
    // About a quarter of the bytes are drawn from the characters that build tags, so that the
    // reader meets broken tags often and not just plain noise.
    for (char &c : bytes)
      c = static_cast<char>(rng() % 4 == 0 ? "<>:E"[rng() % 4] : static_cast<char>(rng()));
    lies(bytes);
    // Nothing is cleared between runs, so one message per run allows run + 1 in total.
    EXPECT_LE(schaden.size(), static_cast<std::size_t>(run + 1));
  }
}

// ---- UTF-8 -----------------------------------------------------------------------------------

TEST_F(AdifTest, Utf8ValuesAreCutByBytesThenConverted) {
  // "Müller" is 7 bytes in UTF-8; a length of 2 for "Jü" ends inside the "ü" and reaches to
  // that character's end.
  const auto rows = lies("<NAME:7>Müller<QTH:2>Jü<CALL:5>QQ1AA<EOR>");
  ASSERT_EQ(rows.size(), 1u);
  // Each "ü" is two bytes in the file and the single byte FC in the stored line.
  EXPECT_EQ(rows[0], "M\xFCller;J\xFC;QQ1AA;");
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC 5"), "\x80 5"); // the euro sign
  EXPECT_EQ(Utf8ToCp1252("\xE2\x98\x83"), "?");        // no such character in Windows-1252
  // FC cannot occur in valid UTF-8, so a Windows-1252 text is told apart by it.
  EXPECT_FALSE(IstUtf8("M\xFCller"));
  EXPECT_TRUE(IstUtf8("M\xC3\xBCller"));
}

} // namespace
} // namespace quivel::import
