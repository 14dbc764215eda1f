/*
 * Drives the import assistant from end to end without a person. A test writes a small file into a
 * temporary folder, gives an AssiDriver one handler per step window, installs it and calls run(),
 * which hands back the result and the file's first bytes. Each handler works the controls of its
 * step and presses a navigation button, so the next step opens while that press is still running.
 * Other tests build a step directly and prepare it by hand to check names, formats and the date
 * check. The last ones check window placement, which depends on shared look settings, and the
 * slots of the field map.
 */
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

namespace quivel::import {
namespace {

using namespace quivel::import::assitest;
using test::TempDir;
using test::writeFileBytes;

// Three semicolons in each line make four columns, so the run proposes ';' by itself and step 3
// names the columns Feld01 to Feld04. Many tests below rely on that proposal; changing the number
// of semicolons in one of the first two lines would send them down the fixed-width path.
constexpr const char *kSemikolonDatei = "CALL;DATUM;NAME;QTH\r\n"
                                        "DL1ABC;15.04.23;Hans;Berlin\r\n"
                                        "QQ1XY;16.04.23;Eva;Wien\r\n";

// A dBase table: version 3 with its header date, `fields` one-byte character fields, the field
// list's end (0x0D) and `nachListe` bytes after it that the header size counts (the 263 bytes
// of the backlink some writers add, or padding), `count` in the header and two records held.
std::string dbfTabelle(int fields, int32_t count = 2, std::size_t nachListe = 0) {
  // The zero bytes matter: whatever is not set below stays NUL, and a NUL among the first bytes is
  // what separates a table from a text file that happens to begin with similar bytes.
  std::string h(32, '\0');
  h[0] = 3;
  h[1] = 123;
  h[2] = 6;
  h[3] = 15;
  // The count is copied as it stands, even a negative one, and has no influence on the two records
  // written below. That is how a header is made that contradicts its file. The numbers are copied
  // in the machine's byte order, which has to be little-endian for a dBase header.
  std::memcpy(&h[4], &count, 4);
  // Example: 3 fields give 32 + 3 * 32 + 1 = 129 bytes, the length that the refusal of the cut
  // files quotes. The bytes after the field list are included, because the records begin only
  // behind them.
  const auto headerLength = static_cast<uint16_t>(32 + 32 * fields + 1 + nachListe);
  std::memcpy(&h[8], &headerLength, 2);
  // One byte per field plus the deletion mark that precedes each dBase record, written below as a
  // blank.
  const auto recordLength = static_cast<uint16_t>(1 + fields);
  std::memcpy(&h[10], &recordLength, 2);
  for (int i = 0; i < fields; ++i) {
    std::string d(32, '\0');
    // At most three characters for the field counts used here, well within the 11 bytes a field
    // descriptor has for its name; the rest stays NUL and ends it.
    const std::string name = "F" + std::to_string(i + 1);
    std::memcpy(d.data(), name.data(), name.size());
    d[11] = 'C';
    d[16] = 1;
    h += d;
  }
  // The field list ends here, not at the header's end. With nachListe above 0 the two differ, and
  // a reader that counted fields from the header length would find too many.
  h += '\x0D';
  h += std::string(nachListe, '\0');
  for (int r = 0; r < 2; ++r)
    h += ' ' + std::string(static_cast<std::size_t>(fields), 'x');
  return h + '\x1A';
}

// What one run of the assistant hands back. The header starts as zeros, so bytes found in it
// afterwards were put there by the run.
struct AssiRun {
  ImportAssiErgebnis result;
  DateiKopf header{};
};

// Starts from a fresh result, so the values found after a cancelled run are the run's own defaults
// and not leftovers of an earlier one. The driver's hook has to be installed before the call and
// kept alive until it returns, since the steps are worked during the call.
AssiRun run(const std::string &path) {
  AssiRun r;
  RunImportAssistent(path, r.result, r.header);
  return r;
}

// ---- the dBase test --------------------------------------------------------------------------

// A file is a dBase table by its name (".DBF") or by its first bytes (version byte and header
// date): read as one where its header describes its records, else refused as a damaged one,
// naming the file; never offered to the text pages. A header of more than 52 fields (counted to
// the end of its field list) is warned about.
TEST(ImportAssiRun, DbaseTestDecidesByHeaderAndName) {
  TempDir dir;
  const std::string bytes = dbfTabelle(3);
  // Month 0 is no date, so under a name other than .DBF these bytes no longer count as a dBase
  // header and the file goes to the text pages.
  std::string ohneDatum = bytes;
  ohneDatum[2] = 0;
  // ASSERT_TRUE leaves only this lambda, not the test: after a failed write the remaining files
  // are still written and the cases still run.
  const auto schreibe = [&dir](const char *name, const std::string &b) {
    ASSERT_TRUE(writeFileBytes(dir.file(name), b));
  };
  schreibe("X.DBF", bytes);
  schreibe("x.dbf", bytes);
  schreibe("X.TXT", bytes);
  schreibe("NODATE.TXT", ohneDatum);
  // A version byte ('1') and a date's bytes (tabs) begin this text file, but it holds no NUL.
  schreibe("TAB.TXT", "1\t\t\tQQ1AAA\tAnna\r\n2\t\t\tQQ2BBB\tBert\r\n");
  schreibe("WIDE.DBF", dbfTabelle(60));
  // One byte short of the 12 that the run hands back as the file's header, so not even the
  // header's first numbers can be read in full.
  schreibe("SHORT.DBF", bytes.substr(0, 11));
  // Long enough to read the stated header length of 129, but the file ends before it. The same
  // bytes are written once more under a .TXT name, to show that the first bytes alone are enough
  // for the refusal.
  schreibe("CUT.DBF", bytes.substr(0, 40));
  schreibe("CUT.TXT", bytes.substr(0, 40));
  schreibe("NEG.DBF", dbfTabelle(3, -1));
  // 46 fields with 263 bytes after the list give a header of 32 + 1472 + 1 + 263 = 1768 bytes.
  // Counting by that length would give (1768 - 33) / 32 = 54 fields and a false warning; counting
  // to the list's end gives 46 and none.
  schreibe("TAIL46.DBF", dbfTabelle(46, 2, 263));
  schreibe("TAIL52.DBF", dbfTabelle(52, 2, 263));
  schreibe("TAIL53.DBF", dbfTabelle(53, 2, 263));
  schreibe("END52.DBF", dbfTabelle(52));
  schreibe("END53.DBF", dbfTabelle(53));
  schreibe("PAD.DBF", dbfTabelle(3, 2, 1));

  // The expected outcome for one file: the kind (1 for a dBase table, 0 for none), the class names
  // of the windows in the order they opened, and the messages. Where schaden is set, messages is
  // left empty and not compared.
  struct Case {
    const char *file;
    uint8_t art;
    std::vector<std::string> windows;
    std::vector<std::string> messages;
    const char *schaden = nullptr; // the damage the refusal names
  };
  const std::string warning =
      "Logbuchimport: / " +
      std::string("In der Datei dürfen max. 52 Spalten enthalten sein. Die letzten Felder "
                  "werden abgeschnitten.");
  const std::vector<std::string> fehler = {"quivel::controls::Tfehler"};
  const Case cases[] = {
      {"X.DBF", 1, {}, {}},
      {"x.dbf", 1, {}, {}},
      {"X.TXT", 1, {}, {}},
      {"NODATE.TXT", 0, {"quivel::import::TImportAssi1"}, {}},
      {"TAB.TXT", 0, {"quivel::import::TImportAssi1"}, {}},
      {"WIDE.DBF", 1, {"quivel::controls::Tachtung"}, {warning}},
      {"MISSING.DBF", 0, {}, {}},
      {"SHORT.DBF", 0, fehler, {}, "sie ist nur 11 Bytes lang und endet mitten in ihrem Dateikopf"},
      {"CUT.DBF",
       0,
       fehler,
       {},
       "ihr Dateikopf ist laut seiner Angabe 129 Bytes lang, die Datei "
       "aber nur 40 Bytes"},
      {"CUT.TXT",
       0,
       fehler,
       {},
       "ihr Dateikopf ist laut seiner Angabe 129 Bytes lang, die Datei "
       "aber nur 40 Bytes"},
      {"NEG.DBF", 0, fehler, {}, "ihr Dateikopf zählt -1 Datensätze"},
      // The fields are counted to the end of the field list: the 263 bytes after it are none.
      {"TAIL46.DBF", 1, {}, {}},
      {"TAIL52.DBF", 1, {}, {}},
      {"TAIL53.DBF", 1, {"quivel::controls::Tachtung"}, {warning}},
      {"END52.DBF", 1, {}, {}},
      {"END53.DBF", 1, {"quivel::controls::Tachtung"}, {warning}},
      {"PAD.DBF", 1, {}, {}},
  };
  // A new driver for each case keeps the recorded windows and messages apart. Step 1 is cancelled,
  // so a file that reaches the text pages ends with kind 0 and just that one window seen.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    AssiDriver driver;
    driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Abbrechen); };
    const auto hook = driver.install();
    const AssiRun r = run(dir.file(c.file));
    EXPECT_EQ(r.result.Art, c.art);
    EXPECT_EQ(driver.seen.windows, c.windows);
    // The expected texts are UTF-8 literals, so the recorded messages are brought to UTF-8 before
    // they are compared; the umlauts would not match otherwise.
    std::vector<std::string> utf8;
    for (const std::string &m : driver.seen.messages)
      utf8.push_back(platform::toQString(m).toStdString());
    if (c.schaden == nullptr) {
      EXPECT_EQ(utf8, c.messages);
      continue;
    }
    // The refusal is searched for its sentence rather than compared whole. The count is asserted
    // first, because the next check reads the first message.
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_NE(utf8[0].find("Die dBase-Datei \"" + dir.file(c.file) +
                           "\" ist beschädigt: " + c.schaden + ". Sie wird nicht eingelesen."),
              std::string::npos)
        << utf8[0];
  }
}

// The first 12 bytes come back both for a table that is read and for a text file whose assistant
// is cancelled, so the header is filled independently of the outcome. One driver serves both runs,
// as the table opens no step.
TEST(ImportAssiRun, HeaderBytesReachTheCaller) {
  TempDir dir;
  const std::string bytes = dbfTabelle(3);
  ASSERT_TRUE(writeFileBytes(dir.file("X.DBF"), bytes));
  ASSERT_TRUE(writeFileBytes(dir.file("L.TXT"), "0123456789AB;rest\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Abbrechen); };
  const auto hook = driver.install();
  AssiRun r = run(dir.file("X.DBF"));
  EXPECT_EQ(std::memcmp(r.header.data(), bytes.data(), 12), 0);
  r = run(dir.file("L.TXT"));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.header.data()), 12), "0123456789AB");
  // Cancelled: the kind stays 0, separator and first line keep the run's defaults.
  EXPECT_EQ(r.result.Art, 0);
  // This file has one semicolon in a single line, which does not qualify as a separator; the ';'
  // here is therefore the default and not something detected.
  EXPECT_EQ(r.result.Trennzeichen, ';');
  EXPECT_EQ(r.result.ErsteZeile, 1);
}

// ---- separator detection -----------------------------------------------------------------------

TEST(ImportAssiRun, SeparatorDetection) {
  struct Case {
    const char *name;
    std::string text;
    char separator; // 0: fixed width
  };
  // The rows mark the limits of the detection: a separator needs at least two occurrences, the
  // same number in the first two lines, and a second line that is not too short. In "a,b;c,d;e"
  // both characters occur twice, and the semicolon wins because it is tried before the comma. The
  // last row has 53 and 60 semicolons and gives 0.
  const Case cases[] = {
      {"two semicolons", "a;b;c\r\nd;e;f\r\n", ';'},
      {"one per line", "aa;bb\r\ncc;dd\r\n", 0},
      {"second line too short", "a;b;c;d\r\n;;;\r\n", 0},
      {"counts differ", "a;b;c\r\nd;e;f;g\r\n", 0},
      {"one line", "a;b;c;d;eeee\r\n", 0},
      {"empty file", "", 0},
      {"semicolon before comma", "a,b;c,d;e\r\nf,g;h,i;j\r\n", ';'},
      {"comma", "a,b,c\nd,e,f\n", ','},
      {"tab", "a\tb\tc\r\nd\te\tf\r\n", '\t'},
      {"blank", "QQ1XY 599 OrtA\r\nQ2XY 579 OrtB\r\n", ' '},
      {"backspace is no tab", "a\bb\bc\r\nd\be\bf\r\n", 0},
      {"53 separators", std::string(53, ';') + "\r\n" + std::string(60, ';') + "\r\n", 0},
  };
  TempDir dir;
  for (const Case &c : cases) {
    const std::string path = dir.file("f.txt");
    ASSERT_TRUE(writeFileBytes(path, c.text));
    // Starts as false, so the check below shows that the function itself reports the file as
    // readable, the empty one included.
    bool readable = false;
    EXPECT_EQ(ErkenneTrennzeichen(path, readable), c.separator) << c.name;
    EXPECT_TRUE(readable) << c.name;

    // The run preselects "feste Breite" exactly when no separator qualifies (a file of fewer
    // than 12 bytes opens no assistant).
    if (c.text.size() < 12)
      continue;
    AssiDriver driver;
    bool fest = false;
    driver.step1 = [&fest](TImportAssi1 &s) {
      fest = s.eFest->isChecked();
      EXPECT_NE(s.eGetrennt->isChecked(), fest);
      return press(s, Nav::Abbrechen);
    };
    const auto hook = driver.install();
    const AssiRun r = run(path);
    EXPECT_EQ(fest, c.separator == 0) << c.name;
    // With fixed width proposed no separator was found, and the result keeps the default ';'
    // instead of the 0 that the detection returned.
    EXPECT_EQ(r.result.Trennzeichen, c.separator != 0 ? c.separator : ';') << c.name;
  }
}

// ---- the delimited path ------------------------------------------------------------------------

struct DelimitedCase {
  // Index into the list eTextZeichen; the qualifier below is the character expected in the result
  // for it, with 0 standing for none.
  int qualifierEntry;
  char qualifier;
  bool merge;
};

// GoogleTest finds this function through the parameter's namespace and uses it to describe a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const DelimitedCase &c, std::ostream *os) {
  *os << "qualifier entry " << c.qualifierEntry << (c.merge ? ", merged" : "");
}

class ImportAssiDelimited : public ::testing::TestWithParam<DelimitedCase> {};

// Follows one description through the three steps: the first line set in step 1, separator,
// qualifier and merging from step 2, and the names, format and field map from step 3. Nothing
// chosen in an earlier step may be lost when a later one closes the run.
TEST_P(ImportAssiDelimited, EndHandsBackTheDescription) {
  const DelimitedCase &c = GetParam();
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, kSemikolonDatei));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    // The first step has nothing to go back to, and "Ende" stays locked until the third step,
    // where "Weiter" is locked in turn.
    EXPECT_FALSE(s.navEnabled(Nav::Zurueck));
    EXPECT_FALSE(s.navEnabled(Nav::Ende));
    EXPECT_FALSE(s.btnendejq3->isEnabled());
    EXPECT_TRUE(s.eGetrennt->isChecked());
    s.eErsteZeile->setText("2");
    return press(s, Nav::Weiter);
  };
  driver.step2a = [&c](TImportAssi2a &s) {
    EXPECT_TRUE(s.eSemikolon->isChecked());
    EXPECT_EQ(s.eTextZeichen->currentIndex(), 4); // the blank of the run shows as "[Kein]"
    EXPECT_FALSE(s.navEnabled(Nav::Ende));
    s.eTextZeichen->setCurrentIndex(c.qualifierEntry);
    s.eZusammen->setChecked(c.merge);
    return press(s, Nav::Weiter);
  };
  driver.step3a = [](TImportAssi3a &s) {
    EXPECT_FALSE(s.navEnabled(Nav::Weiter));
    EXPECT_TRUE(s.Button1->isHidden());
    EXPECT_EQ(s.eNummer->count(), 4);
    s.eRufzeichen->setCurrentIndex(0);
    s.eDatum->setCurrentIndex(1);
    // The format belongs to the column chosen at that moment, so the column has to be chosen
    // first. It is also needed for the end: "Datum" is assigned to this column, and step 3 does
    // not close while a date column has no format.
    chooseColumn(s, 1);
    chooseFormat(s, 3); // "01.02.99"
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(r.result.Art, logbook::laTextGetrennt);
  EXPECT_EQ(r.result.Trennzeichen, ';');
  EXPECT_EQ(r.result.Texterkennung, c.qualifier);
  EXPECT_EQ(r.result.Zusammenfassen, c.merge);
  EXPECT_EQ(r.result.ErsteZeile, 2);
  EXPECT_FALSE(r.result.KeinLogbuch);
  EXPECT_EQ(r.result.Spalten[0].Name.str(), "Feld01");
  EXPECT_EQ(r.result.Spalten[3].Name.str(), "Feld04");
  // The file has four columns, so the fifth entry must stay without a name; default names are
  // given only to columns that exist.
  EXPECT_EQ(r.result.Spalten[4].Name.str(), "");
  EXPECT_EQ(r.result.Spalten[1].Format.str(), "01.02.99");
  EXPECT_EQ(r.result.Spalten[1].Typ, 'd');
  // The map is indexed by field and holds column numbers counted from 1, with 0 for a field that
  // has none. The list entry 0 chosen for the call therefore arrives as 1, and entry 1 chosen for
  // the date as 2.
  FeldSpaltenKarte expected{};
  expected[0] = 1; // Call
  expected[2] = 2; // Datum
  EXPECT_EQ(r.result.FeldSpalten, expected);
}

// The cast for 180 is needed because braces refuse a constant that does not fit the type, and char
// is signed on common platforms.
INSTANTIATE_TEST_SUITE_P(Qualifiers, ImportAssiDelimited,
                         ::testing::Values(DelimitedCase{0, '"', false},
                                           DelimitedCase{1, '\'', true},
                                           DelimitedCase{2, static_cast<char>(180), false},
                                           DelimitedCase{3, '`', false},
                                           DelimitedCase{4, 0, true}));

// Uses the semicolon file for each choice, so the chosen character must be handed back whether or
// not it occurs in the file; '#' does not. The buttons are found by object name, which ties the
// table to the names set in the step.
TEST(ImportAssiRun, SeparatorChoicesOfStep2a) {
  struct Case {
    const char *radio;
    const char *other;
    char separator;
  };
  const Case cases[] = {{"eSemikolon", "", ';'},
                        {"eKomma", "", ','},
                        {"eTab", "", '\t'},
                        {"eLeerzeichen", "", ' '},
                        {"eAnderes", "#", '#'}};
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, kSemikolonDatei));
  for (const Case &c : cases) {
    AssiDriver driver;
    driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Weiter); };
    driver.step2a = [&c](TImportAssi2a &s) {
      s.findChild<QRadioButton *>(c.radio)->setChecked(true);
      // The field for a character of one's own is open only while "eAnderes" is chosen, so the
      // button has to be set before the text is entered.
      EXPECT_EQ(s.eAnderesZeichen->isEnabled(), std::string(c.radio) == "eAnderes");
      if (*c.other != 0)
        s.eAnderesZeichen->setText(c.other);
      EXPECT_EQ(s.eDatei->separator, c.separator); // the preview follows at once
      return press(s, Nav::Weiter);
    };
    driver.step3a = [](TImportAssi3a &s) { return press(s, Nav::Ende); };
    const auto hook = driver.install();
    const AssiRun r = run(path);
    EXPECT_EQ(r.result.Art, logbook::laTextGetrennt) << c.radio;
    EXPECT_EQ(r.result.Trennzeichen, c.separator) << c.radio;
  }
}

// Builds step 2 without a run, so the test does by hand what is needed before the step shows:
// file, view, settings, then activation. The older code must select the tab button and leave the
// step as a real '\t', so it does not travel on into the result.
TEST(ImportAssiRun, OlderTabCodeShowsAsTab) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, "a\tb\r\n"));
  TImportAssi1 owner;
  TImportAssi2a step(&owner);
  step.eDatei->setfilename(path);
  step.eDatei->Ansicht = 1;
  step.ZeigeEinstellungen(kAlterTab, false, 0);
  step.FormActivate();
  EXPECT_TRUE(step.eTab->isChecked());
  EXPECT_EQ(step.GewaehltesTrennzeichen(), '\t');
  // The preview shows the separator as "|", so this text proves that the file was split at its
  // tab.
  EXPECT_EQ(step.eDatei->Cell(0, 0), "a|b");
  // '!' matches none of the fixed buttons and therefore lands in the free field. The qualifier
  // '\'' selects entry 1, the same pairing that the delimited cases above expect in the other
  // direction.
  step.ZeigeEinstellungen('!', true, '\'');
  EXPECT_TRUE(step.eAnderes->isChecked());
  EXPECT_TRUE(step.eAnderesZeichen->isEnabled());
  EXPECT_EQ(step.eAnderesZeichen->text(), "!");
  EXPECT_TRUE(step.eZusammen->isChecked());
  EXPECT_EQ(step.eTextZeichen->currentIndex(), 1);
}

// ---- cancel and back ---------------------------------------------------------------------------

TEST(ImportAssiRun, CancelOnAnyStepGivesKindZero) {
  TempDir dir;
  const std::string delimited = dir.file("log.txt");
  const std::string fixed = dir.file("fest.txt");
  ASSERT_TRUE(writeFileBytes(delimited, kSemikolonDatei));
  ASSERT_TRUE(writeFileBytes(fixed, "DL1ABC  15.04.23\r\n"));
  for (int cancelAt = 1; cancelAt <= 5; ++cancelAt) {
    const bool fest = cancelAt >= 4;
    AssiDriver driver;
    // Takes the common base of the steps, so one lambda can serve all five handlers.
    const auto next = [cancelAt](TImportAssiSchritt &s, int step) {
      return press(s, step == cancelAt ? Nav::Abbrechen : Nav::Weiter);
    };
    driver.step1 = [&](TImportAssi1 &s) {
      s.eFest->setChecked(fest);
      return next(s, fest && cancelAt == 4 ? 0 : 1);
    };
    driver.step2a = [&](TImportAssi2a &s) { return next(s, 2); };
    driver.step3a = [&](TImportAssi3a &s) { return next(s, 3); };
    driver.step2b = [&](TImportAssi2b &s) { return next(s, 4); };
    driver.step3b = [&](TImportAssi3b &s) { return next(s, 5); };
    const auto hook = driver.install();
    const AssiRun r = run(fest ? fixed : delimited);
    EXPECT_EQ(r.result.Art, 0) << "cancel at " << cancelAt;
    // Shows that cancelling ends the whole run and opens nothing more. Steps 4 and 5 are the
    // second and third windows of their path, hence the minus 2: a cancel at 5 has seen three
    // windows.
    EXPECT_EQ(driver.seen.windows.size(),
              static_cast<std::size_t>(cancelAt <= 3 ? cancelAt : cancelAt - 2))
        << "cancel at " << cancelAt;
  }
}

// Step 3 works on its own copy of names and map, which reaches the run only when it is closed with
// "Ende". Going back throws the copy away, and the second visit starts again with default names
// and empty lists.
TEST(ImportAssiRun, BackFromStep3DropsWhatItSet) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, kSemikolonDatei));
  AssiDriver driver;
  int visits = 0;
  driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Weiter); };
  driver.step2a = [&](TImportAssi2a &s) {
    // This press returns only after step 3 has closed again. The handler of step 3 has then run
    // once and gone back, so the second press below opens it anew.
    press(s, Nav::Weiter);
    EXPECT_EQ(s.ModalResult(), 0); // back from the field step: the separator step stays open
    return press(s, Nav::Weiter);
  };
  driver.step3a = [&](TImportAssi3a &s) {
    ++visits;
    EXPECT_EQ(s.Spalten[0].Name.str(), "Feld01");
    EXPECT_EQ(s.Spalten[2].Name.str(), "Feld03");
    // -1 means that no column is assigned. A list entry is the column number set to two places,
    // followed by the name once one is given: " 1" here, " 1  CALL" after naming.
    for (QComboBox *list : s.FeldListen) {
      EXPECT_EQ(list->currentIndex(), -1);
      EXPECT_EQ(list->itemText(0), " 1");
    }
    if (visits == 1) {
      chooseColumn(s, 0);
      typeName(s, "CALL");
      EXPECT_EQ(s.eRufzeichen->currentIndex(), 0);
      s.eQName->setCurrentIndex(2);
      return press(s, Nav::Zurueck);
    }
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(visits, 2);
  EXPECT_EQ(r.result.Art, logbook::laTextGetrennt);
  EXPECT_EQ(r.result.Spalten[0].Name.str(), "Feld01");
  EXPECT_EQ(r.result.FeldSpalten, FeldSpaltenKarte{});
}

// The first visit to step 2 chooses the comma and goes back; the second goes on without touching
// anything. The result must hold the ';' of the run, because a choice is taken over only when
// going forward.
TEST(ImportAssiRun, BackFromStep2KeepsStep1Open) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, kSemikolonDatei));
  AssiDriver driver;
  int step2Visits = 0;
  driver.step1 = [](TImportAssi1 &s) {
    press(s, Nav::Weiter);
    EXPECT_EQ(s.ModalResult(), 0);
    return press(s, Nav::Weiter);
  };
  driver.step2a = [&](TImportAssi2a &s) {
    ++step2Visits;
    // What the first visit chose is gone on the second.
    EXPECT_TRUE(s.eSemikolon->isChecked());
    if (step2Visits == 1) {
      s.eKomma->setChecked(true);
      return press(s, Nav::Zurueck);
    }
    return press(s, Nav::Weiter);
  };
  driver.step3a = [](TImportAssi3a &s) { return press(s, Nav::Ende); };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(step2Visits, 2);
  EXPECT_EQ(r.result.Trennzeichen, ';');
}

// The call is assigned before the box is ticked, so the test shows that an assignment already made
// is not handed back either, rather than merely that no new one can be made.
TEST(ImportAssiRun, NoLogbookFlagLeavesTheMap) {
  TempDir dir;
  const std::string path = dir.file("log.txt");
  ASSERT_TRUE(writeFileBytes(path, kSemikolonDatei));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Weiter); };
  driver.step2a = [](TImportAssi2a &s) { return press(s, Nav::Weiter); };
  driver.step3a = [](TImportAssi3a &s) {
    s.eRufzeichen->setCurrentIndex(0);
    s.LogCheck->setChecked(true);
    EXPECT_FALSE(s.ZuordGroup->isEnabled());
    EXPECT_FALSE(s.eRufzeichen->isEnabled());
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(r.result.Art, logbook::laTextGetrennt);
  EXPECT_TRUE(r.result.KeinLogbuch);
  EXPECT_EQ(r.result.FeldSpalten, FeldSpaltenKarte{});
}

// ---- the fixed-width path ----------------------------------------------------------------------

TEST(ImportAssiRun, BreaksBecomeWidths) {
  TempDir dir;
  const std::string path = dir.file("contest.log");
  ASSERT_TRUE(writeFileBytes(path, "CALL   DATE                NAME\r\n"
                                   "DL1ABC 150423 599 001      Hans\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eFest->isChecked()); // one blank per line does not qualify
    return press(s, Nav::Weiter);
  };
  driver.step2b = [](TImportAssi2b &s) {
    EXPECT_EQ(s.windowTitle(), QString::fromUtf8("Import-Assistent  (Schritt 2 von 3)"));
    EXPECT_EQ(s.eDatei->LeftCol(), 1);
    // The left button sets a break and the right one removes it. The break at 17 is taken away
    // again, so its cell loses the "|" that the preview puts before the first character of a
    // column.
    clickCharacter(s, 8, Qt::LeftButton);
    clickCharacter(s, 17, Qt::LeftButton);
    clickCharacter(s, 28, Qt::LeftButton);
    clickCharacter(s, 17, Qt::RightButton);
    clickCharacter(s, 8, Qt::LeftButton); // set already: stays one break
    EXPECT_EQ(breaksOf(s.Spalten), (std::vector<int>{8, 28}));
    EXPECT_EQ(s.eDatei->Cell(8, 0), "|D");
    EXPECT_EQ(s.eDatei->Cell(17, 0), " ");
    // Clicks beside the character columns change nothing.
    s.eDateiMouseDown(Qt::LeftButton, QPoint(-5, -5));
    EXPECT_EQ(breaksOf(s.Spalten), (std::vector<int>{8, 28}));
    return press(s, Nav::Weiter);
  };
  driver.step3b = [](TImportAssi3b &s) {
    EXPECT_EQ(s.eNummer->count(), 3);
    // The preview's list of breaks is filled from index 1, and a 0 follows the last one.
    EXPECT_EQ(s.eDatei->Umbrueche[1], 8);
    EXPECT_EQ(s.eDatei->Umbrueche[2], 28);
    EXPECT_EQ(s.eDatei->Umbrueche[3], 0);
    EXPECT_EQ(s.eDatei->Cell(28, 1), "|H");
    EXPECT_EQ(s.eDatei->LeftCol(), 1);
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(r.result.Art, logbook::laTextFest);
  EXPECT_EQ(r.result.Spalten[0].Breite, 7);
  EXPECT_EQ(r.result.Spalten[1].Breite, 20);
  EXPECT_EQ(r.result.Spalten[2].Breite, 0);
  EXPECT_EQ(r.result.Spalten[2].Name.str(), "Feld03");
  EXPECT_EQ(r.result.Spalten[3].Name.str(), "");
}

// ---- TImportAssi3: names, formats and field map ------------------------------------------------

struct Step3 {
  // Prepares step 3 on its own, without the steps before it. The tests declare their step after
  // this object, so the step is destroyed before the owner it was built with and before the folder
  // of its file.
  TempDir dir;
  TImportAssi1 owner;
  SpaltenTabelle spalten2{};
  FeldSpaltenKarte karte2{};

  // The file, separator and view are set before Vorbereiten and FormActivate, the order a step
  // needs to find its preview ready. The write is checked with EXPECT_TRUE because ASSERT_TRUE
  // cannot be used in a function that returns a value.
  std::unique_ptr<TImportAssi3a> delimited(const std::string &text, int n) {
    const std::string path = dir.file("s3.txt");
    EXPECT_TRUE(writeFileBytes(path, text));
    auto step = std::make_unique<TImportAssi3a>(&owner);
    step->eDatei->setfilename(path);
    step->eDatei->separator = ';';
    step->eDatei->Ansicht = 1;
    step->Vorbereiten(n, spalten2, karte2);
    step->FormActivate();
    return step;
  }
};

TEST(ImportAssiStep3, NamesAssignColumns) {
  Step3 f;
  auto s = f.delimited("a;b;c;d\r\n", 4);
  // Column indexes count from 0 while the lists show them from 1, so column 2 appears as " 3
  // CALL". The new name is shown in the lists of all fields, but only the list belonging to it is
  // set.
  chooseColumn(*s, 2);
  typeName(*s, "CALL");
  EXPECT_EQ(s->eRufzeichen->currentIndex(), 2);
  EXPECT_EQ(s->eRufzeichen->itemText(2), " 3  CALL");
  EXPECT_EQ(s->eDatum->itemText(2), " 3  CALL");
  EXPECT_EQ(s->Spalten[2].Name.str(), "CALL");

  chooseColumn(*s, 1);
  EXPECT_EQ(s->eName->text(), "Feld02");
  // "BAND" is a name that assigns nothing by itself, so the lists other than that for the call
  // must still be empty.
  typeName(*s, "BAND");
  for (QComboBox *list : s->FeldListen)
    if (list != s->eRufzeichen) {
      EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    }

  // Every auto-assign name assigns its own list, whatever its case ("Call", "call").
  for (std::size_t i = 0; i < FeldListenInfo().size(); ++i) {
    const char *name = FeldListenInfo()[i].autoName;
    if (name == nullptr)
      continue;
    const QString upper = QString::fromLatin1(name);
    for (const QString &n : {upper, upper.left(1) + upper.mid(1).toLower(), upper.toLower()}) {
      // Cleared before each spelling; otherwise the column set by the previous spelling would let
      // the check pass without any new assignment.
      s->FeldListen[i]->setCurrentIndex(-1);
      chooseColumn(*s, 3);
      typeName(*s, n.toStdString());
      EXPECT_EQ(s->FeldListen[i]->currentIndex(), 3) << n.toStdString();
    }
  }

  // Long names are cut to 11 characters.
  chooseColumn(*s, 0);
  typeName(*s, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(s->Spalten[0].Name.str(), "ABCDEFGHIJK");

  // A name picked from the list is put into eName, which is then locked.
  const int qsoDate = s->eNameList->findText("QSO_DATE");
  // Above 0 excludes both a name that was not found (-1) and entry 0, which opens the name field
  // again below.
  ASSERT_GT(qsoDate, 0);
  s->eNameList->setCurrentIndex(qsoDate);
  s->eNameListChange();
  EXPECT_FALSE(s->eName->isEnabled());
  EXPECT_EQ(s->Spalten[0].Name.str(), "QSO_DATE");
  EXPECT_EQ(s->eDatum->currentIndex(), 0);
  s->eNameList->setCurrentIndex(0);
  s->eNameListChange();
  EXPECT_TRUE(s->eName->isEnabled());

  // Choosing a column shows its name in the list.
  chooseColumn(*s, 2);
  EXPECT_EQ(s->eNameList->currentText(), "CALL");
  chooseColumn(*s, 1);
  EXPECT_EQ(s->eNameList->currentText(), "<anderer Name>");
}

// Every field's list drops down at least 110 pixels wide, wider than the list itself.
TEST(ImportAssiStep3, EveryFieldListDropsDownWiderThanItself) {
  Step3 f;
  auto s = f.delimited("a;b;c;d\r\n", 4);
  // The step has to be visible for a list to drop down and for both widths to be real ones.
  s->show();
  for (QComboBox *list : s->FeldListen) {
    SCOPED_TRACE(list->objectName().toStdString());
    list->showPopup();
    ASSERT_TRUE(list->view()->isVisible());
    EXPECT_GE(list->view()->width(), 110);
    EXPECT_GT(list->view()->width(), list->width());
    list->hidePopup();
  }
}

TEST(ImportAssiStep3, FormatsAndDateMark) {
  Step3 f;
  auto s = f.delimited("a;b\r\n", 2);
  // The tests pick formats by number, so the length of the list is checked first: an added or
  // removed entry would quietly shift the numbers used below.
  ASSERT_EQ(s->eFormat->count(), 23);
  ASSERT_EQ(s->eNameList->count(), 35);
  struct Case {
    int entry;
    const char *format;
    char typ;
  };
  // A column keeps just the first eight characters of a format: "01.02.1999" becomes "01.02.19".
  // The order of the rows matters, since the last one checks that "Standard" clears the format but
  // leaves the date mark set by the row before it.
  const Case cases[] = {
      {4, "01.02.19", 'd'},  // "01.02.1999"
      {22, "1999-02-", 'd'}, // "1999-02-01 01:23": the date with its time
      {0, "", 'd'},          // "Standard" keeps the mark
  };
  chooseColumn(*s, 0);
  for (const Case &c : cases) {
    chooseFormat(*s, c.entry);
    EXPECT_EQ(s->Spalten[0].Format.str(), c.format) << c.entry;
    EXPECT_EQ(s->Spalten[0].Typ, c.typ) << c.entry;
  }
  chooseColumn(*s, 1);
  chooseFormat(*s, 17); // "990201"
  EXPECT_EQ(s->Spalten[1].Format.str(), "990201");
  EXPECT_EQ(s->Spalten[1].Typ, '\0');
  chooseFormat(*s, 12); // "1999/02/01"
  EXPECT_EQ(s->Spalten[1].Format.str(), "1999/02/");
  // Choosing the column again shows its format.
  chooseColumn(*s, 0);
  // Only eight characters of the format are stored, "1999/02/" for entry 12, and choosing the
  // column again still has to select the right entry of the list.
  EXPECT_EQ(s->eFormat->currentIndex(), 0);
  chooseColumn(*s, 1);
  EXPECT_EQ(s->eFormat->currentIndex(), 12);
}

// "Ende" is refused only when "Datum" has a column and that column has no format. Without a date
// column there is nothing to check, so the third case closes although no format was chosen.
TEST(ImportAssiStep3, EndChecksTheDateFormat) {
  struct Case {
    int dateColumn;  // -1: "Datum" not assigned
    int formatEntry; // for that column, -1 none
    bool closes;
  };
  const Case cases[] = {{1, -1, false}, {1, 3, true}, {-1, -1, true}, {0, 19, true}};
  for (const Case &c : cases) {
    Step3 f;
    auto s = f.delimited("a;b;c\r\n", 3);
    if (c.dateColumn >= 0) {
      s->eDatum->setCurrentIndex(c.dateColumn);
      if (c.formatEntry >= 0) {
        chooseColumn(*s, c.dateColumn);
        chooseFormat(*s, c.formatEntry);
      }
    }
    // Moves the selection away from the date column, so that finding it selected after the refusal
    // shows that the check itself went back to it.
    chooseColumn(*s, 2);
    AssiDriver driver;
    const auto hook = driver.install();
    press(*s, Nav::Ende);
    // 0 means that the step is still open.
    EXPECT_EQ(s->ModalResult(), c.closes ? platform::mrOk : 0) << c.dateColumn;
    if (c.closes) {
      EXPECT_TRUE(driver.seen.messages.empty());
    } else {
      ASSERT_EQ(driver.seen.messages.size(), 1u);
      EXPECT_EQ(platform::toQString(driver.seen.messages[0]),
                QString::fromUtf8("Eingabedaten unvollständig! / Bestimmen Sie die Schreibweise "
                                  "des Datums im Auswahlfeld \"Format\"!"));
      // The date column is chosen, so the format picked next belongs to it.
      EXPECT_EQ(s->eNummer->currentRow(), c.dateColumn);
      chooseFormat(*s, 3);
      EXPECT_EQ(s->Spalten[static_cast<std::size_t>(c.dateColumn)].Format.str(), "01.02.99");
    }
  }
}

// Ticking the box splits the first line with the preview's current settings. In the merged case
// the two semicolons after "CALL" count as one and the quotes are removed, so "DATE" is the second
// name; without merging, the second field would be empty and keep Feld02.
TEST(ImportAssiStep3, NamesFromTheFirstLine) {
  struct Case {
    const char *name;
    std::string text;
    bool merge;
    char qualifier;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"empty field keeps default",
       "CALL;;NAME\r\nx;y;z\r\n",
       false,
       0,
       {"CALL", "Feld02", "NAME"}},
      {"trailing separator", "CALL;DATE;\r\n", false, 0, {"CALL", "DATE", "Feld03"}},
      {"merged and unquoted", "\"CALL\";;\"DATE\";QTH\r\n", true, '"', {"CALL", "DATE", "QTH"}},
      {"no separator", "QSO-LISTE VON DL1ABC\r\n", false, 0, {"QSO-LISTE V", "Feld02", "Feld03"}},
      {"long names cut", "CALLSIGN_OF_STATION;X;Y\r\n", false, 0, {"CALLSIGN_OF", "X", "Y"}},
      // Blanks after the separators are no part of the names, which recognition then reads.
      {"blanks after separators",
       "CALL; Zeit;  Rufzeichen \r\n",
       false,
       0,
       {"CALL", "Zeit", "Rufzeichen"}},
  };
  for (const Case &c : cases) {
    Step3 f;
    auto s = f.delimited(c.text, 3);
    // Set before the box is ticked, because the names are taken at that moment.
    s->eDatei->mergeSeparators = c.merge;
    s->eDatei->qualifier = c.qualifier;
    // With column 0 chosen, the name field must follow the new names at once, as must the entries
    // of the field lists.
    chooseColumn(*s, 0);
    s->eErste->setChecked(true);
    for (std::size_t k = 0; k < c.names.size(); ++k)
      EXPECT_EQ(s->Spalten[k].Name.str(), c.names[k]) << c.name << " column " << k + 1;
    EXPECT_EQ(platform::fromQString(s->eName->text()), c.names[0]) << c.name;
    EXPECT_EQ(platform::fromQString(s->eQTH->itemText(0)), " 1  " + c.names[0]) << c.name;
    // Unticking changes nothing.
    s->eErste->setChecked(false);
    EXPECT_EQ(s->Spalten[0].Name.str(), c.names[0]) << c.name;
  }
}

// 60 separators would make 61 columns, but the tables hold 52. The names n53 to n61 must be
// dropped without disturbing the earlier ones, which is why both ends, n1 and n52, are checked.
TEST(ImportAssiRun, SixtySeparatorsGive52Columns) {
  TempDir dir;
  const std::string path = dir.file("wide.txt");
  std::string first;
  for (int i = 1; i <= 61; ++i)
    first += (i > 1 ? ";" : "") + ("n" + std::to_string(i));
  ASSERT_TRUE(writeFileBytes(path, first + "\r\n" + first + "\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) {
    EXPECT_TRUE(s.eFest->isChecked()); // more than 52 separators do not qualify
    // Too many separators make the run propose fixed width, so the delimited path has to be chosen
    // by hand.
    s.eGetrennt->setChecked(true);
    return press(s, Nav::Weiter);
  };
  driver.step2a = [](TImportAssi2a &s) { return press(s, Nav::Weiter); };
  driver.step3a = [](TImportAssi3a &s) {
    EXPECT_EQ(s.eNummer->count(), 52);
    EXPECT_EQ(s.eQTH->count(), 52);
    EXPECT_EQ(s.eNummer->item(51)->text(), "52");
    s.eErste->setChecked(true);
    EXPECT_EQ(s.Spalten[51].Name.str(), "n52");
    EXPECT_EQ(s.eQTH->itemText(51), "52  n52");
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(r.result.Spalten[0].Name.str(), "n1");
  EXPECT_EQ(r.result.Spalten[51].Name.str(), "n52");
}

// The breaks at 9 and 18 cut the first line into 8, 9 and the remaining characters. Unlike names
// from a delimited line, these keep their trailing blanks; the 11-character limit applies here too
// and shortens the third name to "NAME_OF_THE".
TEST(ImportAssiRun, FixedWidthNamesAreCutAtTheBreaks) {
  TempDir dir;
  const std::string path = dir.file("contest.log");
  ASSERT_TRUE(writeFileBytes(path, "CALL    DATE     NAME_OF_THE_OP\r\n"
                                   "DL1ABC  15.04.23 Hans\r\n"));
  AssiDriver driver;
  driver.step1 = [](TImportAssi1 &s) { return press(s, Nav::Weiter); };
  driver.step2b = [](TImportAssi2b &s) {
    clickCharacter(s, 9, Qt::LeftButton);
    clickCharacter(s, 18, Qt::LeftButton);
    return press(s, Nav::Weiter);
  };
  driver.step3b = [](TImportAssi3b &s) {
    s.eErste->setChecked(true);
    EXPECT_EQ(s.eDatei->LeftCol(), 1);
    return press(s, Nav::Ende);
  };
  const auto hook = driver.install();
  const AssiRun r = run(path);
  EXPECT_EQ(r.result.Spalten[0].Name.str(), "CALL    ");
  EXPECT_EQ(r.result.Spalten[1].Name.str(), "DATE     ");
  EXPECT_EQ(r.result.Spalten[2].Name.str(), "NAME_OF_THE");
  EXPECT_EQ(r.result.Spalten[0].Breite, 8);
  EXPECT_EQ(r.result.Spalten[1].Breite, 9);
}

// The line the names were taken from is the names' line, never a QSO: "Namen aus erster Zeile
// übernehmen" makes the import begin in line 2 at the earliest, delimited and fixed width alike;
// a later first line and names typed by hand leave the line where it was.
TEST(ImportAssiRun, TheNamesLineIsNoQso) {
  TempDir dir;
  struct Fall {
    bool fest;
    const char *erste; // typed in step 1; nullptr leaves the proposal
    bool namenAusErsterZeile;
    int32_t ergebnis;
  };
  const Fall faelle[] = {
      {false, nullptr, true, 2}, {false, "3", true, 3}, {false, nullptr, false, 1},
      {true, nullptr, true, 2},  {true, "1", true, 2},  {true, "4", false, 4},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.fest ? "fest " : "getrennt ") + (f.erste ? f.erste : "-") +
                 (f.namenAusErsterZeile ? " Namen" : ""));
    const std::string path = dir.file(f.fest ? "fest.txt" : "getrennt.csv");
    ASSERT_TRUE(writeFileBytes(path, f.fest ? "CALL    UTC\r\nQQ1AAA  9:12\r\nQQ2BBB  0:05\r\n"
                                            : "Call;UTC;Name\r\nQQ1AAA;9:12;Anna\r\n"
                                              "QQ2BBB;0:05;Bert\r\n"));
    AssiDriver driver;
    driver.step1 = [&f](TImportAssi1 &s) {
      // Both files lead to the wanted path by their content: the delimited one has two semicolons
      // in each line, while the blanks of the other differ in number between its first two lines.
      EXPECT_EQ(s.eFest->isChecked(), f.fest);
      if (f.erste != nullptr)
        s.eErsteZeile->setText(f.erste);
      return press(s, Nav::Weiter);
    };
    driver.step2a = [](TImportAssi2a &s) { return press(s, Nav::Weiter); };
    driver.step2b = [](TImportAssi2b &s) {
      clickCharacter(s, 9, Qt::LeftButton);
      return press(s, Nav::Weiter);
    };
    // Takes the common base of both field steps, so the same handler can be given to the delimited
    // and the fixed-width path.
    const auto step3 = [&f](TImportAssi3 &s) {
      if (f.namenAusErsterZeile)
        s.eErste->setChecked(true);
      return press(s, Nav::Ende);
    };
    driver.step3a = step3;
    driver.step3b = step3;
    const auto hook = driver.install();
    const AssiRun r = run(path);
    EXPECT_EQ(r.result.Art, f.fest ? logbook::laTextFest : logbook::laTextGetrennt);
    EXPECT_EQ(r.result.ErsteZeile, f.ergebnis);
  }
}

// ---- placement, look and the field-map slots ------------------------------------------------

TEST(ImportAssiLook, StepsPlaceThemselvesOverTheMainWindow) {
  // These settings are shared by the whole program and have to be in place before the steps are
  // built: nothing here shows or activates a step, so position and colour must come from its
  // construction.
  controls::MainWindowParts &parts = controls::mainWindowParts();
  parts.hasGeometry = true;
  parts.geometry = {100, 50, 1000, 700, 40, 23, 4};
  controls::FensterFarbeNeu = 0x00123456;
  TImportAssi1 step1;
  TImportAssi2a step2a(&step1);
  TImportAssi2b step2b(&step1);
  TImportAssi3a step3a(&step2a);
  TImportAssi3b step3b(&step2b);
  const int g = 40 + 23 + 4;
  for (TImportAssiSchritt *s :
       std::initializer_list<TImportAssiSchritt *>{&step1, &step2a, &step2b, &step3a, &step3b}) {
    // The field step is wider: its field lists need the room.
    const bool feldSchritt = s == &step3a || s == &step3b;
    EXPECT_EQ(s->width(), feldSchritt ? 617 + TImportAssi3::kMehrBreite : 617);
    // For step 1, 617 wide and 416 high, this gives x = 100 + 170 + (1000 - 617 - 170) / 2 = 376
    // and y = 50 + 67 + (700 - 416 - 67) / 2 = 225, with the halves rounded down.
    EXPECT_EQ(s->pos(), QPoint(100 + 170 + (1000 - s->width() - 170) / 2,
                               50 + g + (700 - s->height() - g) / 2))
        << s->objectName().toStdString();
    EXPECT_EQ(s->Color(), 0x00123456u);
    // Every navigation button exists twice, and only one of the pair is on view in this look. Both
    // must carry the same state, as checked below, so that it does not matter which one is shown.
    EXPECT_TRUE(s->btnweiterjq3->isHidden());
    EXPECT_FALSE(s->btnweiterjq4->isHidden());
    EXPECT_FALSE(s->btnabbruchjq4->isHidden());
  }
  EXPECT_EQ(step1.height(), 416);
  EXPECT_EQ(step3a.height(), TImportAssi3::kHeight);
  // Twins are enabled and disabled together.
  step2a.setNavEnabled(Nav::Zurueck, false);
  EXPECT_FALSE(step2a.btnzurueckjq3->isEnabled());
  EXPECT_FALSE(step2a.btnzurueckjq4->isEnabled());
  EXPECT_FALSE(step3a.btnweiterjq3->isEnabled());
  // Puts the shared settings back, so that tests run later in the same process do not inherit this
  // window geometry or colour.
  parts.reset();
  controls::ResetLookValues();
}

TEST(ImportAssiLook, FieldMapSlots) {
  // Each of the first 24 fields gets its own number as column, so a value found in the record
  // names the field that was written there, and a mix-up of two slots shows at once.
  logbook::TLogbuchDefRec def{};
  FeldSpaltenKarte karte{};
  for (int k = 1; k <= 58; ++k)
    karte[static_cast<std::size_t>(k - 1)] = k <= 24 ? k : 0;
  SetzeFeldKarte(def, karte);
  // The plus makes a promoted copy of the element, so the check compares and prints a number and
  // takes no reference into the record.
  EXPECT_EQ(+def.FeldKarte1[0], 1);  // Call
  EXPECT_EQ(+def.FeldKarte1[1], 2);  // Mode
  EXPECT_EQ(+def.FeldKarte2[5], 3);  // Datum
  EXPECT_EQ(+def.FeldKarte2[6], 4);  // UTC
  EXPECT_EQ(+def.FeldKarte1[2], 5);  // Freq.
  EXPECT_EQ(+def.FeldKarte1[3], 6);  // Band
  EXPECT_EQ(+def.FeldKarte3[0], 12); // CQ
  EXPECT_EQ(+def.FeldKarte4[0], 18); // ITU
  EXPECT_EQ(+def.FeldKarte5[3], 24); // QSL via
  EXPECT_EQ(+def.FeldKarte5[4], 0);
  // The offsets do not rise with the field number: field 56 lies at 2974, before field 54 at 2997.
  // They have to be looked up and cannot be reckoned on from a neighbour. 59 is past the last
  // field and gives 0.
  EXPECT_EQ(FeldKarteOffset(25), 2945);
  EXPECT_EQ(FeldKarteOffset(54), 2997);
  EXPECT_EQ(FeldKarteOffset(56), 2974);
  EXPECT_EQ(FeldKarteOffset(58), 2995);
  EXPECT_EQ(FeldKarteOffset(59), 0);
}

} // namespace
} // namespace quivel::import
