// The journal of printed QSOs: key fields read from each kind of logbook, the journal test and
// the entries it adds, and the texts of its letters and grid rows.

#include "logbook/logbook_fixture.h"
#include "output/gedruckt.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using lb::testing::putLong;
using lb::testing::putReal48;
using lb::testing::putStr;

// Every journal entry in the order of key 1.
std::vector<lb::TGedrucktRec> JournalEntries() {
  // The records are copied out, so the result stays usable after the journal is closed. A journal
  // that cannot be opened gives the same empty vector as one without entries.
  std::vector<lb::TGedrucktRec> out;
  if (!lb::OpenPRINTED())
    return out;
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  // Both steps report through IfdErrorClass, so an empty journal ends the loop at its first check.
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    out.push_back(*lb::Dateien.PRINTED.rec<lb::TGedrucktRec>());
  lb::ClosePRINTED();
  return out;
}

// Sets up logbook 2 as delimited text. Tests call delimited() first, change the field map if they
// need to, and then add rows with qso() or addRow().
class JournalTest : public lb::testing::LogbookTest {
protected:
  // A delimited-text logbook: date, call, mode, frequency, band; the field map names them all
  // unless a test clears a slot.
  void delimited() {
    def().Art = lb::laTextGetrennt;
    // A semicolon as separator leaves the comma free for frequencies such as 14,074.
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 6);
    column(4, "FREQ", 10);
    column(5, "BAND", 6);
    // The map holds column numbers counted from 1; a slot set to 0 means the logbook lacks that
    // field.
    def().FeldKarte2[5] = 1; // QSO date
    def().FeldKarte1[0] = 2; // call
    def().FeldKarte1[1] = 3; // mode
    def().FeldKarte1[2] = 4; // frequency
    def().FeldKarte1[3] = 5; // band
  }
  // Opens the logbook and appends one row, which the journal functions then take as the current
  // QSO.
  void qso(const std::string &row) {
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    addRow(lb::lsLogbuch, line(row));
  }
};

// The journal does not refuse duplicates: printing the same QSO twice leaves two entries with
// equal keys. CW is stored as 'a' and 14,074 as 'e', the letter of the 20 m band.
TEST_F(JournalTest, KeyIsCallModeAndBandAndEveryPrintAddsAnEntry) {
  delimited();
  qso("15.03.2024;QQ1XYZ;CW;14,074;20 m");
  EXPECT_FALSE(IsQSOGedruckt(false));
  AddGedruckt(false);
  EXPECT_TRUE(IsQSOGedruckt(false));
  AddGedruckt(false);
  const auto entries = JournalEntries();
  ASSERT_EQ(entries.size(), 2u);
  for (const lb::TGedrucktRec &e : entries) {
    EXPECT_EQ(e.Call.str(), "QQ1XYZ");
    EXPECT_EQ(e.Mode, 'a');
    EXPECT_EQ(e.Band, 'e');
    EXPECT_EQ(int32_t{e.QSODatum}, rs::DMYToDate(15, 3, 2024));
    EXPECT_EQ(int32_t{e.Gedruckt}, rs::Today());
  }
  // Key 1 as the journal stores it: the call padded to 20, then the two letters.
  ASSERT_TRUE(lb::OpenPRINTED());
  // QQ1XYZ has six characters, so 14 blanks follow before "ae" and the whole key is 22 characters
  // long.
  std::string key;
  lb::Dateien.PRINTED.F->FirstRecord(1);
  lb::Dateien.PRINTED.F->GetKey(1, key);
  EXPECT_EQ(key, "QQ1XYZ              ae");
  lb::ClosePRINTED();

  // The same call on another band or in another mode was not printed.
  addRow(lb::lsLogbuch, line("16.03.2024;QQ1XYZ;CW;18,100;"));
  // Each added row differs from the printed QSO in one part of the key: 18,100 in the band, SSB in
  // the mode, QQ1XY in the call. The later date plays no part, since the key holds none.
  addRow(lb::lsLogbuch, line("16.03.2024;QQ1XYZ;SSB;14,200;"));
  // QQ1XY is the beginning of the printed call, so a comparison that ignored the padding could
  // take it for printed.
  addRow(lb::lsLogbuch, line("16.03.2024;QQ1XY;CW;14,010;"));
  std::vector<bool> printed;
  // IsQSOGedruckt asks about the QSO the logbook stands on, so the walk moves the logbook and asks
  // once at each stop.
  for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
       ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch))
    printed.push_back(IsQSOGedruckt(false));
  EXPECT_EQ(printed, (std::vector<bool>{true, false, false, false}));
}

// The band column says 20 m in every row, yet 3,5 must give 'b' and 144.300 'k': the letter comes
// from the frequency alone.
TEST_F(JournalTest, FrequencyReadWithCommaOrPointElseBandZero) {
  delimited();
  // Two results without a band are kept apart. Text that is empty or no number, such as "14 MHz",
  // gives the zero byte, while 0,0 is a number that lies in no band and gives a blank.
  const std::pair<const char *, char> cases[] = {
      {"14,074", 'e'}, {"14.074", 'e'}, {"3,5", 'b'}, {"144.300", 'k'},
      {"", 0},         {"14 MHz", 0},   {"0,0", ' '},
  };
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
  for (const auto &[freq, band] : cases) {
    SCOPED_TRACE(freq);
    addRow(lb::lsLogbuch, line(std::string("01.02.2024;QQ2AB;SSB;") + freq + ";20 m"));
    // Rows of earlier cases stay in the logbook, so each round moves to the last row before it
    // reads.
    lb::LastLogbuchQSO(2, 1u << 0, lb::lsLogbuch);
    GedrucktFelder f;
    ASSERT_TRUE(ReadGedrucktFelder(false, false, f));
    EXPECT_EQ(f.Band, band);
    EXPECT_EQ(f.Mode, 'b');
  }
}

TEST_F(JournalTest, WithoutFrequencyFieldBandZeroShownEmpty) {
  delimited();
  def().FeldKarte1[2] = 0; // no frequency field: the band field alone gives no band letter
  // The band column holds 2 m, but the entry still gets a zero byte because nothing is converted
  // from that text.
  qso("01.02.2024;QQ3CD;FM;;2 m");
  AddGedruckt(false);
  auto entries = JournalEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Band, 0);
  EXPECT_EQ(GedrucktBandText(entries[0].Band), "");
  // The zero byte counts as a key part like any letter, so the QSO is found again.
  EXPECT_TRUE(IsQSOGedruckt(false));
}

// Clears one requirement at a time, tries to journal, and puts the setting back, so that each
// refusal has a single cause.
TEST_F(JournalTest, MissingFieldsOrPlainDataFilesJournalNothing) {
  delimited();
  qso("01.02.2024;QQ3CD;FM;145,500;2 m");
  struct Case {
    const char *what;
    int slot;
  };
  for (const Case c : {Case{"no call", 0}, Case{"no mode", 1}}) {
    SCOPED_TRACE(c.what);
    const int32_t kept = def().FeldKarte1[c.slot];
    def().FeldKarte1[c.slot] = 0;
    AddGedruckt(false);
    EXPECT_FALSE(IsQSOGedruckt(false));
    def().FeldKarte1[c.slot] = kept;
  }
  const int32_t freq = def().FeldKarte1[2], band = def().FeldKarte1[3];
  // Frequency and band must both be missing for a refusal; with only the frequency unmapped the
  // QSO is still journalled, as the test before shows.
  def().FeldKarte1[2] = def().FeldKarte1[3] = 0;
  AddGedruckt(false);
  def().FeldKarte1[2] = freq;
  def().FeldKarte1[3] = band;
  def().KeinLogprogramm = 0xFF;
  AddGedruckt(false);
  // One check covers the four attempts so far: no call, no mode, neither frequency nor band, and
  // KeinLogprogramm set.
  EXPECT_TRUE(JournalEntries().empty());
  def().KeinLogprogramm = 0;
  // The same QSO goes in once everything is restored, which proves that the cleared settings
  // caused the refusals.
  AddGedruckt(false);
  EXPECT_EQ(JournalEntries().size(), 1u);
}

// The first argument of ReadGedrucktFelder picks the selection set or the logbook. Both are open
// with different QSOs, so a mix-up would show in the call.
TEST_F(JournalTest, SelectionSetIsReadApart) {
  delimited();
  qso("01.02.2024;QQ4EF;CW;7,020;");
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
  addRow(lb::lsAuswahl, line("02.02.2024;QQ5GH;RTTY;10,140;"));
  GedrucktFelder f;
  ASSERT_TRUE(ReadGedrucktFelder(true, false, f));
  EXPECT_EQ(f.Call, "QQ5GH");
  EXPECT_EQ(f.Mode, 'e');
  EXPECT_EQ(f.Band, 'd');
  // The same f is filled again, so nothing of the selection's QSO may remain in its call.
  ASSERT_TRUE(ReadGedrucktFelder(false, false, f));
  EXPECT_EQ(f.Call, "QQ4EF");
}

// ---- The sibling products' records -------------------------------------------------------------

class SiblingJournalTest : public JournalTest {
protected:
  // Writes a callbook with one record that names QQ9MGR as manager of QQ1AA. The QSO's call is
  // QQ1AA/P, so the manager is found only if the lookup gets from the portable call to the plain
  // one.
  void callbook() {
    lb::KeySchema s;
    for (int k = 1; k <= lb::kSiblingCallbookKeyCount; ++k)
      s.keys.push_back(lb::KeyDef{static_cast<uint8_t>(lb::SiblingCallbookKeyLength(k, false)),
                                  !lb::SiblingKeyUnique(k, true), true});
    // The key builder views the record as 333 bytes, which must agree with the size the file is
    // created with below.
    s.builder = [](const void *rec, uint16_t k) {
      return lb::SiblingCallbookKey(std::string_view(static_cast<const char *>(rec), 333), k,
                                    false);
    };
    rs::TIFDFile *cb = createFile(dir.file("VRXCBUCH.DAT"), 333, s);
    ASSERT_NE(cb, nullptr);
    cb->ClearRecord();
    putStr(cb->Buffer, 4, "QQ1AA");
    putStr(cb->Buffer, 85, "QQ9MGR");
    cb->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    ownFiles.clear();
  }

  // One QSO "QQ1AA/P" on 14.074 MHz, SSB, 15.03.2024 at the layout's offsets.
  void file(const std::string &name, uint16_t size, const lb::KeySchema &schema, std::size_t at,
            std::size_t mode, std::size_t freq, std::size_t date, std::size_t manager) {
    rs::TIFDFile *f = createFile(dir.file(name), size, schema);
    ASSERT_NE(f, nullptr);
    f->ClearRecord();
    putStr(f->Buffer, at, "QQ1AA/P");
    putStr(f->Buffer, mode, "SSB");
    putReal48(f->Buffer, freq, 14.074);
    putLong(f->Buffer, date, rs::DMYToDate(15, 3, 2024));
    // Offset 0 means that the test stores no manager in the QSO record; writing there would hit
    // the start of the record.
    if (manager != 0)
      putStr(f->Buffer, manager, "QQ7MGR");
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    ownFiles.clear();
    // From here the logbook definition points to the new file. Programm, which the caller sets
    // beforehand, decides how its records are read.
    def().Art = lb::laDatenbank;
    def().Datei = dir.file(name);
  }
};

TEST_F(SiblingJournalTest, RecordsOfTheSiblingLayouts) {
  using lb::testing::siblingSchema;
  struct Case {
    const char *program;
    const char *manager;
  };
  // The manager has three sources to tell apart: none for the first two programs, the callbook for
  // VOREX99, and the QSO record itself for VOREX98.
  for (const Case c : {Case{"VOREX2000", ""}, Case{"ZENTRELLA", ""}, Case{"VOREX99", "QQ9MGR"},
                       Case{"VOREX98", "QQ7MGR"}}) {
    SCOPED_TRACE(c.program);
    const std::string program = c.program;
    def().Programm = program;
    if (program == "VOREX98")
      file("LOG98.DAT", 721,
           siblingSchema(lb::kKevaqso8KeyCount, lb::Kevaqso8KeyLength, lb::Kevaqso8Key, 721), 8, 82,
           63, 51, 153);
    else if (program == "VOREX99")
      file("LOG99.DAT", 293,
           siblingSchema(lb::kKevaqso9KeyCount, lb::Kevaqso9KeyLength, lb::Kevaqso9Key, 293), 4, 71,
           52, 40, 0);
    else
      file(program + ".DAT", 293,
           siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength, lb::Kqso2000Key, 293), 4, 71,
           52, 40, 0);
    if (program == "VOREX99")
      callbook();
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    // The file holds a single QSO, and AddGedruckt needs the logbook to stand on it.
    ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch));
    AddGedruckt(false);
    EXPECT_TRUE(IsQSOGedruckt(false));
    const auto entries = JournalEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Call.str(), "QQ1AA/P");
    EXPECT_EQ(entries[0].Mode, 'b');
    EXPECT_EQ(entries[0].Band, 'e');
    EXPECT_EQ(int32_t{entries[0].QSODatum}, rs::DMYToDate(15, 3, 2024));
    EXPECT_EQ(entries[0].Manager.str(), c.manager);
    lb::CloseLogbuch(2, lb::lsLogbuch);
    // Empty the journal for the next layout.
    ASSERT_TRUE(lb::OpenPRINTED());
    // A leftover entry has the same call, mode and band as the next round's, so it would make
    // IsQSOGedruckt true without a new entry and raise the count to two.
    lb::Dateien.PRINTED.F->DeleteFileBlock();
    lb::ClosePRINTED();
  }
}

// The definition names a sibling program but no logbook is opened, so there is no current record:
// the read returns false and AddGedruckt adds nothing.
TEST_F(SiblingJournalTest, ClosedSiblingFileIsNoQSO) {
  def().Art = lb::laDatenbank;
  def().Programm = "VOREX2000";
  GedrucktFelder f;
  EXPECT_FALSE(ReadGedrucktFelder(false, false, f));
  AddGedruckt(false);
  EXPECT_TRUE(JournalEntries().empty());
}

// ---- Texts -------------------------------------------------------------------------------------

TEST(JournalTexts, LettersRowsAndTitles) {
  // 'l' is the last letter with a text and 'm' the first without. Capitals, blank and zero give an
  // empty text too.
  const std::pair<char, const char *> modes[] = {
      {'a', "CW"}, {'e', "RTTY"}, {'l', "PSK31"}, {'m', ""}, {' ', ""}, {0, ""}, {'A', ""}};
  // A failure prints the letter's number, since zero and blank would not be visible.
  for (const auto &[c, t] : modes)
    EXPECT_EQ(GedrucktModeText(c), t) << int(c);
  // The digit '0' stands for "all" and must not be confused with the zero byte, which has no text.
  const std::pair<char, const char *> bands[] = {{'a', "160 m"}, {'e', "20 m"}, {'k', "2 m"},
                                                 {'l', "70 cm"}, {'q', "3 cm"}, {'0', "all"},
                                                 {'r', ""},      {0, ""},       {' ', ""}};
  for (const auto &[c, t] : bands)
    EXPECT_EQ(GedrucktBandText(c), t) << int(c);

  lb::TGedrucktRec rec{};
  rec.Call = "QQ1XYZ";
  rec.Mode = 'a';
  rec.Band = 'e';
  rec.QSODatum = rs::DMYToDate(15, 3, 2024);
  rec.Gedruckt = rs::DMYToDate(1, 4, 2024);
  rec.Manager = "QQ9MGR";
  rec.Bemerkung = "tnx";
  // The print date leads the row and the QSO date follows the call. Call and manager are padded to
  // 20 characters; the remark at the end is not padded.
  EXPECT_EQ(GedrucktRowText(rec), " 01.04.2024;QQ1XYZ              ;15.03.2024;CW;20 m;QQ9MGR"
                                  "              ;tnx");
  // The last title is filled up to 60 characters: nine for the word and 51 blanks.
  EXPECT_EQ(GedrucktTitles(), " Gedruckt  ;Call        ;QSO-Datum ;Mode  ;Band  ;QSL-Manager ;"
                              "Bemerkung" +
                                  std::string(51, ' '));
}

} // namespace
} // namespace quivel::output
