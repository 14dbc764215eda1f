/*
 * Checks how a list of conditions is decided for one QSO, without a real logbook behind it. A
 * FakeQso holds field values by field number and hands them out through callbacks, cond() builds a
 * condition, and check() evaluates the list against that QSO. The fixture clears the shared
 * conditions before a test and catches the hints meant for the user, so the file tests can count
 * them. The last test calls the number helpers directly and needs no fixture.
 */
#include "logbook/conditions.h"
#include "recordstore/dates.h"
#include "support/logbook_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace quivel::logbook;
using quivel::recordstore::DMYToDate;

// One QSO as the evaluator sees it: field texts, and the date fields with their day numbers.
struct FakeQso {
  // Decides where texts come from: with the default they are taken from text, while the kind-nine
  // test switches to readText.
  uint8_t kind = laDBase;
  std::map<int, std::string> text;     // FormatPlatzhalter's text
  std::map<int, std::string> readText; // ReadLogFeld's text (kind 9)
  // A field listed here is reported as a date even if text has an entry for it too.
  std::map<int, int32_t> dates;
  std::vector<int> captioned; // fields with a caption, for the kind-9 translation

  // The callbacks capture this, so the FakeQso must outlive the source it returns.
  BedingungQuelle quelle() const {
    BedingungQuelle q;
    q.kind = kind;
    q.formatPlatzhalter = [this](uint8_t, int f, uint16_t, bool &isDate, int32_t &day,
                                 std::string &out) {
      // Both outputs are reset first, so a field in neither map reads as an empty text that is no
      // date. The day is left untouched in that case.
      isDate = false;
      out.clear();
      if (auto it = dates.find(f); it != dates.end()) {
        isDate = true;
        day = it->second;
        out = "date";
      } else if (auto t = text.find(f); t != text.end()) {
        out = t->second;
      }
    };
    q.readLogFeld = [this](uint8_t, int f, uint16_t) {
      auto it = readText.find(f);
      return it == readText.end() ? std::string() : it->second;
    };
    // Captioned fields share one text, so a translation can only depend on whether a caption is
    // present.
    q.feldName = [this](int f) {
      for (int c : captioned)
        if (c == f)
          return std::string("Caption");
      return std::string();
    };
    return q;
  }
};

// Field numbers count from 1 in the tests but are stored from 0, so field 18 goes in as 17. The
// stored index is a single byte, which limits field to 1 to 256.
TBedingungRec cond(uint8_t op, int field, const std::string &value) {
  TBedingungRec b{};
  b.Op = op;
  b.Wert = value;
  b.Feld = static_cast<uint8_t>(field - 1);
  return b;
}

// The list is taken by value, so a test can write it in braces and each run works on its own copy.
bool check(const FakeQso &qso, std::vector<TBedingungRec> list, bool translate = false) {
  return CheckBedingungenMit(qso.quelle(), 2, list, 2, translate);
}

class Conditions : public ::testing::Test {
protected:
  void SetUp() override {
    Bedingungen.reset();
    // The hook points into this fixture, so it must not stay installed after the test; env takes
    // it back.
    bedingungenHooks().showHinweis = [this](const std::string &t) { told.push_back(t); };
  }
  // Takes the conditions and their hooks back after each test.
  quivel::test::LogbookEnv env;
  // Hints in the order they came; their number shows whether a repeated problem is told again.
  std::vector<std::string> told;
  quivel::test::TempDir dir;
};

struct ConditionCase {
  const char *what;
  uint8_t op;
  int field;
  // The value as a user types it, with ',' or a line end between entries where the field allows
  // lists.
  std::string value;
  std::string qsoText;
  bool holds;
};

// The operator reads with the QSO text on its left: "greater" with the value 99 holds for QSO
// number 100. In a list, a positive operator needs one matching entry, while a negated one must
// hold against every entry.
TEST_F(Conditions, OperatorsListsNumbersAndCasings) {
  // Field 18 takes "14,074" as one number, not as the entries 14 and 074, so it equals "14.0740".
  // Field 59 needs padding to ten digits because "100" sorts before "99" as plain text. For bands,
  // "160 m" would likewise sort before "20m" as text, yet it is the greater wavelength.
  const ConditionCase cases[] = {
      {"begins with one of a list", boBeginntMit, 2, "QQ1,QQ2", "QQ1AA", true},
      {"begins with the second entry", boBeginntMit, 2, "QQ1,QQ2", "QQ2AA", true},
      {"begins with none", boBeginntMit, 2, "QQ1,QQ2", "QX1AA", false},
      {"differs from a listed value", boUngleich, 2, "QQ1AA,QQ2BB", "QQ2BB", false},
      {"differs from every entry", boUngleich, 2, "QQ1AA,QQ2BB", "QX1AA", true},
      {"frequency: ',' is a decimal mark", boGleich, 18, "14,074", "14.074", true},
      {"frequency compared as a number", boGleich, 18, "14,074", "14.0740", true},
      {"frequency differs", boGleich, 18, "14,074", "14.075", false},
      {"zero frequency counts as empty", boLeer, 18, "", "0,000", true},
      {"zero frequency is not 'not empty'", boNichtLeer, 18, "", "0,000", false},
      {"a frequency is not empty", boLeer, 18, "", "14.074", false},
      {"QSO numbers as ten digits", boGroesser, 59, "99", "100", true},
      {"QSO numbers as ten digits, smaller", boKleiner, 59, "99", "100", false},
      {"trailing ',' makes a single entry", boGleich, 2, "DL,", "DL", true},
      {"QSL field: equals means contains", boGleich, 12, "j", "NJ", true},
      {"other field: equals is equality", boGleich, 2, "J", "NJ", false},
      {"QSL field in a list", boGleich, 13, "x,s", "NS", true},
      {"line ends separate entries", boGleich, 2, "QQ1AA\r\nQQ2BB", "QQ2BB", true},
      {"slashed zero is a zero", boGleich, 2,
       "QQ\xD8"
       "AA",
       "QQ0AA", true},
      {"contains, UpperStr keeps accents", boEnthaelt, 20, "\xE9", "caf\xE9", true},
      {"begins with, full casing of accents", boBeginntMit, 20, "\xE9", "\xE9t\xE9", false},
      {"begins with, umlaut in both casings", boBeginntMit, 20, "\xFC",
       "\xFC"
       "ber",
       true},
      {"ends with", boEndetMit, 2, "/p", "QQ1AA/P", true},
      {"ends with a text longer than the value", boEndetMit, 2, "XQQ1AA", "QQ1AA", false},
      {"does not end with a longer text", boEndetNichtMit, 2, "XQQ1AA", "QQ1AA", true},
      {"empty value ends every text", boEndetMit, 2, "", "QQ1AA", true},
      {"empty value: not 'does not end'", boEndetNichtMit, 2, "", "QQ1AA", false},
      {"empty value never occurs", boEnthaelt, 2, "", "QQ1AA", false},
      {"empty value: 'does not contain'", boEnthaeltNicht, 2, "", "QQ1AA", true},
      {"empty value never begins", boBeginntMit, 2, "", "QQ1AA", false},
      {"empty value: 'does not begin'", boBeginntNichtMit, 2, "", "QQ1AA", true},
      {"does not begin with any", boBeginntNichtMit, 2, "QQ1,QQ2", "QX1AA", true},
      {"does not begin: one entry begins", boBeginntNichtMit, 2, "QQ1,QQ2", "QQ2AA", false},
      {"similar", boAehnlich, 19, "m\xFCller", "M\xDCLLER", true},
      {"not similar", boAehnlich, 19, "meier", "M\xDCLLER", false},
      {"byte order", boKleiner, 2, "qq2", "QQ1AA", true},
      {"empty", boLeer, 29, "", "", true},
      {"not empty", boNichtLeer, 29, "", "x", true},
      // Bands: the last entry of a list is compared by wavelength, a shorter one first.
      {"160 m sorts after 20 m by wavelength", boGroesser, 17, "xx,20m", "160 m", true},
      {"10 m sorts before 20 m", boGroesser, 17, "xx,20m", "10 m", false},
      {"empty last entry lets the condition hold", boGleich, 2, "QQ9ZZ, ", "QQ1AA", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    FakeQso qso;
    // Only the field under test is filled, and the list has one condition, so the result depends
    // on that pair alone.
    qso.text[c.field] = c.qsoText;
    EXPECT_EQ(check(qso, {cond(c.op, c.field, c.value)}), c.holds);
  }
}

TEST_F(Conditions, EmptyListIsFalseAndEveryConditionMustHold) {
  FakeQso qso;
  qso.text[2] = "QQ1AA";
  qso.text[17] = "40 m";
  // No conditions means no match, not "everything matches"; a caller that wants all QSOs has to
  // treat the empty list itself.
  EXPECT_FALSE(check(qso, {}));
  EXPECT_TRUE(check(qso, {cond(boBeginntMit, 2, "QQ"), cond(boGleich, 17, "40 M")}));
  // The first condition holds, but "40 m" is not "20m", and one failure is enough to reject the
  // QSO.
  EXPECT_FALSE(check(qso, {cond(boBeginntMit, 2, "QQ"), cond(boGleich, 17, "20m")}));
}

TEST_F(Conditions, Dates) {
  struct DateCase {
    uint8_t op;
    std::string value;
    int32_t qsoDay;
    bool holds;
  };
  // Two neighbouring days across a year end. As text, "31.12.2002" sorts after "01.01.2003"; as
  // day numbers it comes first, so the first case tells the two comparisons apart.
  const int32_t d2002 = DMYToDate(31, 12, 2002);
  const int32_t d2003 = DMYToDate(1, 1, 2003);
  // "1.1.2003" counts as -1: no real day is below it, each real day differs from it, and a QSO day
  // of -1 equals it. For the empty test, day numbers -1 and 0 both mean that there is no date.
  const DateCase cases[] = {
      {boKleiner, "01.01.2003", d2002, true},
      {boKleiner, "01.01.2003", d2003, false},
      {boGleich, "01.01.2003", d2003, true},
      {boGroesser, "01.01.2003", d2003 + 1, true},
      // Not in the picture's form: no date (-1).
      {boKleiner, "1.1.2003", d2002, false},
      {boUngleich, "1.1.2003", d2002, true},
      {boUngleich, "1.1.2003", -1, false},
      {boLeer, "", -1, true},
      {boLeer, "", 0, true},
      {boNichtLeer, "", d2002, true},
      // The text operators hold for every date.
      {boEnthaelt, "xyz", d2002, true},
      {boInDatei, "no such file", d2002, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value + " op " + std::to_string(c.op));
    FakeQso qso;
    qso.dates[1] = c.qsoDay;
    EXPECT_EQ(check(qso, {cond(c.op, 1, c.value)}), c.holds);
  }
}

TEST_F(Conditions, InDatei) {
  const std::string calls = dir.file("calls.txt");
  // Must succeed before going on, because a missing file is no error to the evaluator: it would
  // compare the file name instead.
  ASSERT_TRUE(quivel::test::writeFileBytes(calls, "QQ1AA\r\nqq2bb\n\nQQ3CC,QQ4DD\r"));
  // "\r\n" gives one comma, "\n\n" leaves an empty entry, and the final "\r" adds none. The casing
  // stays as in the file; "QQ2BB" still finds "qq2bb" below because the comparison ignores case.
  EXPECT_EQ(ReadBedingungDatei(calls), "QQ1AA,qq2bb,,QQ3CC,QQ4DD");
  struct FileCase {
    uint8_t op;
    const char *call;
    bool holds;
  };
  const FileCase cases[] = {
      {boInDatei, "QQ2BB", true},      {boInDatei, "QQ4DD", true},
      {boInDatei, "QQ5EE", false},     {boNichtInDatei, "QQ2BB", false},
      {boNichtInDatei, "QQ5EE", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    FakeQso qso;
    qso.text[2] = c.call;
    EXPECT_EQ(check(qso, {cond(c.op, 2, calls)}), c.holds);
  }
  // A listed call worked on 40 m fails a list that also asks for 20 m.
  FakeQso qso;
  qso.text[2] = "QQ1AA";
  qso.text[17] = "40 m";
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, calls), cond(boGleich, 17, "20m")}));
  qso.text[17] = "20m";
  EXPECT_TRUE(check(qso, {cond(boInDatei, 2, calls), cond(boGleich, 17, "20m")}));

  // A missing file: the QSO value is compared with the file name.
  const std::string missing = dir.file("MISSING.TXT");
  qso.text[2] = missing;
  EXPECT_TRUE(check(qso, {cond(boInDatei, 2, missing)}));
  // Unlike a file that is too big, a missing one gives no hint.
  EXPECT_TRUE(told.empty());
}

TEST_F(Conditions, InDateiReadsOnlySmallRegularFilesAndTellsOnce) {
  const std::string big = dir.file("big.txt");
  // The six bytes left free are for "QQ1AA\n", which brings the file to the limit exactly. The run
  // of x is one long entry that matches no call.
  std::string bytes(MaxBedingungDateiBytes - 6, 'x');
  bytes = "QQ1AA\n" + bytes;
  ASSERT_TRUE(quivel::test::writeFileBytes(big, bytes)); // exactly 1 MiB: read
  FakeQso qso;
  qso.text[2] = "QQ1AA";
  EXPECT_TRUE(check(qso, {cond(boInDatei, 2, big)}));
  EXPECT_TRUE(told.empty());

  ASSERT_TRUE(quivel::test::writeFileBytes(big, bytes + "y")); // one byte more: not read
  EXPECT_EQ(ReadBedingungDatei(big), "");
  // Treated as an empty file: the value itself (the file name) is compared.
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, big)}));
  EXPECT_TRUE(check(qso, {cond(boNichtInDatei, 2, big)}));
  // The big file was asked for three times since it grew, once directly and twice through
  // conditions, but was told once.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(big), std::string::npos);
  EXPECT_NE(told[0].find("1 MB"), std::string::npos);

  // A directory and a FIFO are no regular files.
  const std::string sub = dir.file("sub");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  const std::string fifo = dir.file("fifo");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so the check
  // has to turn it down without blocking.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, sub)}));
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, fifo)}));
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, fifo)}));
  // A drive letter cannot be resolved.
  EXPECT_FALSE(check(qso, {cond(boInDatei, 2, "C:\\LOGS\\CALLS.TXT")}));
  // One hint each for the big file, the directory, the FIFO despite its two checks, and the drive
  // letter.
  EXPECT_EQ(told.size(), 4u);
}

TEST_F(Conditions, InDateiNameWithBackslashes) {
  ASSERT_TRUE(quivel::test::writeFileBytes(dir.file("calls.txt"), "QQ1AA\n"));
  FakeQso qso;
  qso.text[2] = "QQ1AA";
  // The file on disk is "calls.txt", so the name resolves only if '\' is taken as a separator and
  // the case is ignored. Otherwise the QSO's call would be compared with the name and fail.
  std::string name = dir.path() + "\\CALLS.TXT";
  EXPECT_TRUE(check(qso, {cond(boInDatei, 2, name)}));
}

TEST_F(Conditions, KindNineReadsTheFieldAndTranslatesIndexes) {
  FakeQso qso;
  qso.kind = laZentrellaLogbuch;
  // A decoy: if kind nine took its text from here, the first expectation would fail.
  qso.text[2] = "placeholder";
  // Matches "QQ1AA" only after the blanks are trimmed and the case is ignored.
  qso.readText[2] = " qq1aa ";
  qso.readText[16] = "cw";
  qso.captioned = {1, 2, 3, 16, 17};
  EXPECT_TRUE(check(qso, {cond(boGleich, 2, "QQ1AA")}));
  // With translation, index 3 (field 4) is the fourth captioned field, 16.
  EXPECT_TRUE(check(qso, {cond(boGleich, 4, "CW")}, true));
  // Untranslated, field 4 itself is read; it has no text, so it cannot equal "CW".
  EXPECT_FALSE(check(qso, {cond(boGleich, 4, "CW")}, false));
  // Fewer captioned fields than the index asks for: the index stays.
  qso.readText[40] = "x";
  // Field 40 is index 39, and only five fields have captions, so field 40 itself is read.
  EXPECT_TRUE(check(qso, {cond(boGleich, 40, "X")}, true));
  // Dates come from the placeholder value even in kind 9.
  qso.dates[1] = DMYToDate(1, 1, 2003);
  EXPECT_TRUE(check(qso, {cond(boGleich, 1, "01.01.2003")}));
}

TEST(NumberCompareText, NumbersAndOtherTexts) {
  // Ten digits before the point and ten after make plain text comparison follow numeric order: "7"
  // sorts after "14", but the padded 7 sorts before the padded 14.
  EXPECT_EQ(NumberCompareText("14,074"), "0000000014.0740000000");
  EXPECT_EQ(NumberCompareText("14.074"), "0000000014.0740000000");
  EXPECT_EQ(NumberCompareText("7"), "0000000007.0000000000");
  EXPECT_EQ(NumberCompareText(",5"), "0000000000.5000000000");
  EXPECT_EQ(NumberCompareText("0,000"), "0000000000.0000000000");
  EXPECT_EQ(NumberCompareText(""), "");
  // A text with more than one decimal mark, or with other characters, is no number and comes back
  // unchanged.
  EXPECT_EQ(NumberCompareText("1,2,3"), "1,2,3");
  EXPECT_EQ(NumberCompareText("14 MHz"), "14 MHz");
  EXPECT_TRUE(IsZeroText(""));
  // Only zeros and marks are needed here, not a valid number; "0,01" fails because of its last
  // digit.
  EXPECT_TRUE(IsZeroText("0,0.0"));
  EXPECT_FALSE(IsZeroText("0,01"));
}

} // namespace
