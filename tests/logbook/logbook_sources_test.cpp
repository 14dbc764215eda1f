// The logbooks of other programs and of the sibling products, the placeholder tokens and the
// QSL-manager lookup, each on a small logbook built through the catalogue and the record store.

#include "logbook/activelogbook.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/qslmanager.h"
#include "logbook_fixture.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::logbook::testing {
namespace {

using Strings = std::vector<std::string>;

// Sort orders are bits, not key numbers. SelectLogbuchKey turns bit 2, the call order, into the
// key number of the layout at hand: 2 for VOREX99, but a number looked up in FeldDefTable for
// ZENTRELLA4.
constexpr uint32_t kSourcesCallOrder = 1u << 2;

// ---- Kind 4 ------------------------------------------------------------------------------------

struct FremdCase {
  const char *program;
  // Record length in bytes; it goes into SatzGroesse and is also the size of the raw row the test
  // builds.
  uint16_t size;
  // Codes run from 1 to this number, and each becomes a key of its own in the test.
  uint8_t codes;    // field codes of the layout
  uint8_t callCode; // the code (and column) of the call
  // Writes the call where this layout keeps it; the rest of the zero-filled record stays
  // untouched.
  void (*putCall)(uint8_t *raw, const std::string &call);
};

// The offset is that of the length byte, so with offset 13 the characters of the call begin at
// byte 14.
void callAsString(uint8_t *raw, std::size_t offset, const std::string &call) {
  putStr(raw, offset, call);
}

const FremdCase kFremdCases[] = {
    {"QW", 58, 13, 6, [](uint8_t *r, const std::string &c) { callAsString(r, 13, c); }},
    {"SWISSLOG (DOS)", 128, 15, 1, [](uint8_t *r, const std::string &c) { callAsString(r, 0, c); }},
    {"WINLOG 2", 28, 7, 2, [](uint8_t *r, const std::string &c) { callAsString(r, 4, c); }},
    {"DXLOG 6.8", 49, 11, 4,
     [](uint8_t *r, const std::string &c) {
       // This layout has no length byte: the call stands as plain characters in the 13 bytes from
       // offset 7, with zeros filling what a shorter call leaves over.
       std::memset(r + 7, 0, 13);
       std::memcpy(r + 7, c.data(), c.size());
     }},
};

// Each layout is opened with one key per field code, filled with three calls and walked in call
// order. Key 1 is the record number, so the key for a field code is always the code plus one.
TEST_F(LogbookTest, RecordFilesOfOtherProgramsKeyedByEveryFieldCode) {
  for (const FremdCase &c : kFremdCases) {
    SCOPED_TRACE(c.program);
    // The whole description is cleared because the layouts differ in their number of codes:
    // without this, key columns 8 to 15 of the SWISSLOG case would still stand in the description
    // during the WINLOG 2 case, which has only 7.
    std::memset(static_cast<void *>(&def()), 0, sizeof(TLogbuchDefRec));
    def().Art = laBinaer;
    def().Programm = c.program;
    def().SatzGroesse = static_cast<int16_t>(c.size);
    def().FeldKarte1[0] = c.callCode;
    for (uint8_t code = 1; code <= c.codes; ++code)
      def().SchluesselLogbuch[code - 1] = code;
    // The count includes key 1, the record number: the 13 codes of QW make 14 keys.
    def().LogbuchSchluesselAnzahl = c.codes + 1;
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
    for (uint8_t code = 1; code <= c.codes; ++code)
      EXPECT_EQ(f->KeyDef(code + 1)->KeyLength, FremdKeyLength(c.program, code)) << int(code);
    // The calls are added out of alphabetical order, so the sorted walk below can only come from
    // the call key and not from the order of adding.
    for (const char *call : {"QQ2BB", "QQ1AA", "QQ3CC"}) {
      std::string raw(c.size, '\0');
      c.putCall(reinterpret_cast<uint8_t *>(raw.data()), call);
      addRow(lsLogbuch, raw);
    }
    // Apart from the call these records hold only zeros, so this also shows that keys built from
    // empty fields are padded to their defined length.
    for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
         ok = NextLogbuchQSOByKey(2, 1, lsLogbuch))
      expectKeyLengths(lsLogbuch);
    // For QW the call has code 6, so the walk uses key 7.
    EXPECT_EQ(walk(lsLogbuch, c.callCode + 1, lfCall), (Strings{"QQ1AA", "QQ2BB", "QQ3CC"}));
    // Emptied before it is closed, so that no rows of this layout are left over for the next one,
    // whose record size and keys are different.
    EmptyLogbuch(2, lsLogbuch);
    CloseLogbuch(2, lsLogbuch);
  }
  // A length of 0 means there is no such field: 14 is one past the last code of QW, and the second
  // program name is unknown.
  EXPECT_EQ(FremdKeyLength("QW", 14), 0);
  EXPECT_EQ(FremdKeyLength("OTHER", 1), 0);
}

// ---- Kind 5 ------------------------------------------------------------------------------------

class SiblingLogbookTest : public LogbookTest {
protected:
  // Builds the key definitions for a 333-byte callbook record. The flag picks one of two variants
  // and must reach both the key lengths and the key builder, or the built keys would not fit their
  // definitions. SiblingKeyUnique is negated because KeyDef records whether duplicates are
  // allowed.
  KeySchema callbookSchema(bool jqcbuch) {
    KeySchema s;
    for (int k = 1; k <= kSiblingCallbookKeyCount; ++k)
      s.keys.push_back(KeyDef{static_cast<uint8_t>(SiblingCallbookKeyLength(k, jqcbuch)),
                              !SiblingKeyUnique(k, true), true});
    // The flag is captured by value because the builder is stored in the schema and called long
    // after this method has returned. The view covers the record in place, so the buffer passed in
    // must hold at least 333 bytes.
    s.builder = [jqcbuch](const void *rec, uint16_t k) {
      return SiblingCallbookKey(std::string_view(static_cast<const char *>(rec), 333), k, jqcbuch);
    };
    return s;
  }

  // Creates a callbook with two entries, the call at offset 4 and the manager at offset 85. The
  // managers stand nowhere in the QSO files, so a test that reads one knows that it came through
  // the callbook.
  void makeCallbook(const std::string &name, bool jqcbuch) {
    rs::TIFDFile *cb = createFile(dir.file(name), 333, callbookSchema(jqcbuch));
    ASSERT_NE(cb, nullptr);
    for (const auto &[call, via] : {std::pair{"QQ1AA", "QQ9MGR"}, std::pair{"QQ2BB", "QQ8MGR"}}) {
      cb->ClearRecord();
      putStr(cb->Buffer, 4, call);
      putStr(cb->Buffer, 85, via);
      cb->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    // Destroys the file object that created the callbook, so that the logbook code opens the file
    // by its name through an object of its own.
    ownFiles.clear();
  }

  // A QSO file of the 293-byte layout with two QSOs.
  void make293(const std::string &name, const KeySchema &schema) {
    rs::TIFDFile *f = createFile(dir.file(name), 293, schema);
    ASSERT_NE(f, nullptr);
    struct Q {
      const char *call;
      int day, hour;
      double freq;
    };
    // QQ2BB is added first, so record order and call order differ. The frequency 0.0 of QQ1AA
    // stands for a QSO without one.
    for (const Q &q : {Q{"QQ2BB", 15, 12, 14.074}, Q{"QQ1AA", 1, 9, 0.0}}) {
      f->ClearRecord();
      putStr(f->Buffer, 4, q.call);
      putLong(f->Buffer, 40, recordstore::DMYToDate(q.day, 3, 2024));
      // The time is stored as seconds since midnight: 12*3600 + 34*60 + 56 = 45296 reads back as
      // 12:34:56.
      putLong(f->Buffer, 44, q.hour * 3600 + 34 * 60 + 56);
      // The frequency is a six-byte real and fills offsets 52 to 57.
      putReal48(f->Buffer, 52, q.freq);
      putStr(f->Buffer, 71, "SSB");
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
  }
};

TEST_F(SiblingLogbookTest, Vorex99WithItsCallbook) {
  // The file gets the same key functions that the fixture installs in the catalogue hooks for this
  // layout, so the later open finds the keys it expects.
  make293("LOG99.DAT", siblingSchema(kKevaqso9KeyCount, Kevaqso9KeyLength, Kevaqso9Key, 293));
  makeCallbook("VRXCBUCH.DAT", false);
  def().Art = laDatenbank;
  def().Programm = "VOREX99";
  def().Datei = dir.file("LOG99.DAT");
  def().FeldKarte1[0] = 1; // field 2
  def().FeldKarte2[5] = 2; // field 1
  def().FeldKarte5[3] = 9; // field 36
  def().FeldKarte1[1] = 5; // field 16
  // Opens the callbook along with the logbook; the QSL manager texts checked below depend on it.
  ASSERT_TRUE(OpenLogbuchWithCallbuch(2, lsLogbuch));
  EXPECT_EQ(SelectLogbuchKey(2, kSourcesCallOrder, lsLogbuch), 2);
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1AA", "QQ2BB"}));
  EXPECT_EQ(walk(lsLogbuch, 2, lfQslVia), (Strings{"QQ9MGR", "QQ8MGR"}));
  EXPECT_EQ(walk(lsLogbuch, 2, lfTimeOn), (Strings{"09:34:56", "12:34:56"}));
  EXPECT_EQ(walk(lsLogbuch, 2, lfQsoDate), (Strings{"01.03.2024", "15.03.2024"}));
  // The file was filled directly and not through addRow, so this count of 2 does not come from the
  // counter in the description, which is still 0 at the end.
  EXPECT_EQ(CountLogbuchQSOs(2, lsLogbuch), 2);

  // FirstLogbuchQSO takes sort flags, whereas FirstLogbuchQSOByKey takes a key number. The key of
  // QQ1AA is saved here, the position moves on to QQ2BB, and FindQSOByKey must then lead back.
  FirstLogbuchQSO(2, kSourcesCallOrder, lsLogbuch);
  std::string key;
  GetQSOKey(2, lsLogbuch, key);
  EXPECT_EQ(key.size(), 22u);
  NextLogbuchQSO(2, kSourcesCallOrder, lsLogbuch);
  EXPECT_EQ(feld(lfCall), "QQ2BB");
  EXPECT_TRUE(FindQSOByKey(2, lsLogbuch, key));
  EXPECT_EQ(feld(lfCall), "QQ1AA");
  DeleteLogbuchQSO(2, lsLogbuch, false);
  // The + 0 hands EXPECT_EQ a plain value instead of a reference into the record.
  EXPECT_EQ(def().LogbuchAnzahl + 0, 0); // the counts of the description are the row files'
  CloseLogbuchWithCallbuch(2, lsLogbuch);
}

TEST_F(SiblingLogbookTest, ZentrellaDefaultsViewFlagsAndTheAlternativeBuffer) {
  make293("LOG2000.DAT", siblingSchema(kKqso2000KeyCount, Kqso2000KeyLength, Kqso2000Key, 293));
  makeCallbook("JQCBUCH.DAT", true);
  def().Art = laDatenbank;
  def().Programm = "ZENTRELLA";
  def().Datei = dir.file("LOG2000.DAT");
  // No field map is set in this test, so the call and the manager are found through the default
  // columns of the layout.
  ASSERT_TRUE(OpenLogbuchWithCallbuch(2, lsLogbuch));
  ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1AA", "QQ2BB"})); // default columns
  EXPECT_EQ(walk(lsLogbuch, 2, lfQslVia), (Strings{"QQ9MGR", "QQ8MGR"}));

  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 2, lsLogbuch));
  // Sets up three sources with three different calls: the selection receives QQ1AA, the logbook
  // then moves on to QQ2BB, and the alternative buffer holds QQ7ALT. Each result below thus shows
  // which source was read.
  EXPECT_TRUE(CopyQSOToAuswahl(2, true));
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 2, lsLogbuch));
  KQSO2000Alternative.fill(0);
  putStr(KQSO2000Alternative.data(), 4, "QQ7ALT");
  // The flags choose the source: 1 is the current logbook QSO, 2 the selection, and 17, which is
  // 16 + 1, the alternative buffer.
  EXPECT_EQ(platz(1, 1), "QQ2BB");
  EXPECT_EQ(platz(1, 2), "QQ1AA");
  EXPECT_EQ(platz(1, 17), "QQ7ALT");
  EXPECT_EQ(platz(4, 1), "   14,074");
  // The selected QSO is QQ1AA with frequency 0.0, which gives ten blanks and not a printed zero.
  EXPECT_EQ(platz(4, 2), std::string(10, ' '));
  EXPECT_EQ(platz(2, 1, "dd.mm.yy"), "15.03.24");
  EXPECT_EQ(platz(9, 1), "QQ8MGR");
  EXPECT_EQ(platz(25, 1), "");
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 1);
  // The buffer is shared by the whole program, so it is cleared again before other tests run.
  KQSO2000Alternative.fill(0);
}

TEST_F(SiblingLogbookTest, Vorex98Records) {
  rs::TIFDFile *f =
      createFile(dir.file("LOG98.DAT"), 721,
                 siblingSchema(kKevaqso8KeyCount, Kevaqso8KeyLength, Kevaqso8Key, 721));
  ASSERT_NE(f, nullptr);
  f->ClearRecord();
  // This layout has its own offsets: the call at 8, the date at 51 and the time at 55, against 4,
  // 40 and 44 in the 293-byte layout.
  putStr(f->Buffer, 8, "QQ5GH");
  putLong(f->Buffer, 51, recordstore::DMYToDate(1, 2, 1999));
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
  putLong(f->Buffer, 55, 3723);
  f->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ownFiles.clear();
  def().Art = laDatenbank;
  def().Programm = "VOREX98";
  def().Datei = dir.file("LOG98.DAT");
  def().FeldKarte1[0] = 1;
  def().FeldKarte2[5] = 2;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch)); // reads the first QSO
  EXPECT_EQ(feld(lfCall), "QQ5GH");
  EXPECT_EQ(feld(lfQsoDate), "01.02.1999");
  EXPECT_EQ(feld(lfTimeOn), "01:02:03");
  EXPECT_EQ(feld(lfTimeOff), "00:00");
  std::string key;
  GetQSOKey(2, lsLogbuch, key);
  // The QSO key begins with the call padded to 14 characters, here five letters and nine blanks.
  EXPECT_EQ(key.substr(0, 14), "QQ5GH         ");
}

// ---- Kind 9 ------------------------------------------------------------------------------------

TEST_F(LogbookTest, ZentrellaLogbookOpenedInPlace) {
  def().Art = laZentrellaLogbuch;
  def().Programm = "ZENTRELLA4";
  def().Datei = dir.file("LB400001.DAT");
  def().LogbuchSchluesselAnzahl = 30;
  // The keys are derived from the description by the catalogue's own function, so the file made
  // here has the same 30 keys that OpenLogbuch will use for it.
  const KeySchema schema = LogbuchKeysOf(def(), LogbuchSet::Logbuch, 30, nullptr, FeldDefTable);
  ASSERT_EQ(schema.keys.size(), 30u);
  rs::TIFDFile *f = createFile(dir.file("LB400001.DAT"), 23, schema, true);
  ASSERT_NE(f, nullptr);
  // The rows are chains of items in no fixed order, and a field is found by its number. For
  // example, item(2, "QQ2BB") is a byte 7, a byte 2 and the five letters.
  const std::string rows[] = {
      item(1, "15.03.2024") + item(2, "QQ2BB") + item(44, "12:34:56") + item(16, "SSB") +
          item(18, "14.205") + item(12, "Y") + item(3, "DL") + item(7, "B01") + item(68, "0") +
          item(22, " x ") + item(39, "zz"),
      item(1, "01.01.2024") + item(2, "QQ1AA") + item(44, "9:05:00") + item(16, "CW") +
          item(68, "123") + item(13, "NS"),
  };
  for (const std::string &r : rows) {
    f->ClearRecord();
    std::memcpy(f->Buffer + 23, r.data(), r.size());
    // The length is recorded twice: offset 8 holds that of the data alone, while the variable
    // record length also counts the 23 fixed bytes in front.
    putLong(f->Buffer, 8, static_cast<int32_t>(r.size()));
    f->SetVarRecLength(static_cast<uint16_t>(23 + r.size()));
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  ownFiles.clear();

  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  // The key number for the call is looked up in the field table, so it is compared with
  // FindFeldDefKey and not with a constant.
  const uint8_t callKey = SelectLogbuchKey(2, kSourcesCallOrder, lsLogbuch);
  EXPECT_EQ(callKey, FindFeldDefKey(lfCall, FeldDefTable));
  EXPECT_EQ(walk(lsLogbuch, callKey, lfCall), (Strings{"QQ1AA", "QQ2BB"}));
  for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 1, lsLogbuch))
    expectKeyLengths(lsLogbuch);

  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfTimeOnAlt), "12:34");
  EXPECT_EQ(feld(lfTimeOn), "12:34:56");
  EXPECT_EQ(feld(lfKm), "      "); // "0" is no distance
  // No item carries this number: it is the record number that the store assigned when the row was
  // added, right-aligned to six characters.
  EXPECT_EQ(feld(lfNummer), "     1");
  EXPECT_EQ(feld(lfFestDxcc), platz(lfFestDxcc)); // not trimmed by the reader
  // The row has no band item, so the band is derived from its frequency, 14.205.
  EXPECT_EQ(feld(lfBand), "20 m");
  EXPECT_EQ(feld(lfBandAlt), "e");
  EXPECT_EQ(feld(lfDxccPfx), "DL");
  EXPECT_EQ(HasQSLFlag(2, lfQslRcvd, lsLogbuch, 0), 'J');
  EXPECT_EQ(HasQSLFlag(2, lfQslSent, lsLogbuch, 0), '\0');
  EXPECT_EQ(platz(39), ""); // no field description carries 39
  EXPECT_EQ(platz(45), ""); // no item carries 45
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfTimeOnAlt), "09:05");
  EXPECT_EQ(feld(lfKm), "   123");
  EXPECT_EQ(feld(lfNummer), "     2");
  // The sent text is "NS". With 0 the S alone is enough for 'J'; with a character given, that
  // character comes back if the text contains it, as for 'N', and '\0' if not, as for 'E'.
  EXPECT_EQ(HasQSLFlag(2, lfQslSent, lsLogbuch, 0), 'J');
  EXPECT_EQ(HasQSLFlag(2, lfQslSent, lsLogbuch, 'N'), 'N');
  EXPECT_EQ(HasQSLFlag(2, lfQslSent, lsLogbuch, 'E'), '\0');

  // The copy file of kind 9 has its 30 keys too, and keeps the record number of the QSO.
  ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
  EXPECT_EQ(def().AuswahlSchluesselAnzahl + 0, 30);
  EXPECT_TRUE(CopyQSOToAuswahl(2, true));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsAuswahl));
  EXPECT_EQ(feld(lfNummer, lsAuswahl), "     2");
  EXPECT_EQ(feld(lfCall, lsAuswahl), "QQ1AA");
  expectKeyLengths(lsAuswahl);
}

TEST(QSLFlagTest, ReceivedAndSentCharacters) {
  struct Case {
    uint8_t field;
    const char *text;
    // With 0 the usual marks of the field are looked for and reported as 'J'; with another
    // character only that one counts, and it is returned itself.
    char c;
    char expected;
  };
  // The marks depend on the field: "y" counts for field 12 but not for field 13, where E and S do.
  // Field 30 is neither of the two and gives '\0' even for "J".
  const Case cases[] = {{12, "y", 0, 'J'},     {12, "N", 0, '\0'}, {12, "", 0, '\0'},
                        {13, "xE", 0, 'J'},    {13, "y", 0, '\0'}, {13, "NS", 'N', 'N'},
                        {13, "NS", 'J', '\0'}, {30, "J", 0, '\0'}};
  for (const Case &c : cases)
    EXPECT_EQ(QSLFlagOf(c.field, c.text, c.c), c.expected) << c.text;
}

// ---- Placeholder tokens
// --------------------------------------------------------------------------

TEST_F(LogbookTest, CopyNumberAndOwnStationTokens) {
  ASSERT_TRUE(OpenKEVASETP());
  Dateien.KEVASETP.F->ClearRecord();
  auto *setup = Dateien.KEVASETP.rec<TSetupRec>();
  setup->Rufzeichen = "QQ0OWN";
  setup->Station[1] = "Station line two";
  Dateien.KEVASETP.F->AddRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  // Closed before the tokens are read, because the lookup has to open the setup file itself; the
  // last check of the test shows that it also closes it again.
  CloseKEVASETP();

  KopieNummer = 7;
  // Column 100 stands for the copy number in three digits. The mask has no effect on it, and
  // neither does the kind of logbook or the set, as the second check shows.
  EXPECT_EQ(platz(100, 1, "whatever"), "007");
  def().Art = laTextGetrennt;
  EXPECT_EQ(platz(100, 2), "007");

  // No logbook file is open.
  EXPECT_EQ(platz(5, 1, "__EigCALL__"), "QQ0OWN");
  EXPECT_EQ(platz(5, 1, "__eigcall__"), ""); // no token: the column is read, and nothing is open
  std::string value;
  // The number in the token counts from 1 and so reads Station[1]. The last argument limits the
  // length: "Station line two" is cut to its first 7 characters.
  EXPECT_TRUE(GetEigPlatzhalter("__EigStation2__", value, 7));
  EXPECT_EQ(value, "Station");
  // The result tells whether the token is known, not whether it has a value: the name was left
  // empty, yet this is true. Upper and lower case matter, so "__EigCall__" is no token while
  // "__EigCALL__" is.
  EXPECT_TRUE(GetEigPlatzhalter("__EigName__", value, 255));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(GetEigPlatzhalter("__EigCall__", value, 255));
  EXPECT_FALSE(Dateien.KEVASETP.isOpen());
}

// Readers never touch the record buffer of a file that is not open.
TEST_F(LogbookTest, ReadersOfClosedFilesGiveEmptyTexts) {
  const struct {
    uint8_t kind;
    const char *program;
  } cases[] = {{laDBase, ""},
               {laTextGetrennt, ""},
               {laTextFest, ""},
               {laBinaer, "QW"},
               {laDatenbank, "VOREX98"},
               {laDatenbank, "VOREX99"},
               {laDatenbank, "ZENTRELLA"},
               {laEingabeDatei, "Form"},
               {laAdif, "ADIF"},
               {laZentrellaLogbuch, "ZENTRELLA4"}};
  for (const auto &c : cases) {
    def().Art = c.kind;
    def().Programm = c.program;
    column(1, "CALL", 10);
    def().FeldKarte1[0] = 1;
    // The three values name the logbook, the selection and the alternative buffer, so every source
    // is read while its file is closed.
    for (uint16_t flags : {1, 2, 17}) {
      EXPECT_EQ(feld(lfCall, flags), "") << int(c.kind) << " " << c.program;
      EXPECT_EQ(platz(1, flags), "") << int(c.kind) << " " << c.program;
      // Starts with a text so that a reader which merely left the argument alone would be noticed.
      std::string key = "x";
      GetQSOKey(2, flags, key);
      EXPECT_EQ(key, "");
    }
    EXPECT_EQ(GetLogbuchFile(2, lsLogbuch), nullptr);
    EXPECT_EQ(QSLManagerCall(false), "");
    // Moving in a closed file is reported through error class 1, not by ending the program, which
    // TearDown would report as a failure.
    FirstLogbuchQSOByKey(2, 1, lsLogbuch);
    EXPECT_EQ(rs::IfdErrorClass, 1);
  }
}

// ---- QSL managers
// --------------------------------------------------------------------------------

class QSLManagerTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    ASSERT_TRUE(OpenKEVAQSLM());
    ASSERT_TRUE(OpenKEVAQSLO());
    // Entries of this list are free text, in which the manager has to be found behind "via"; the
    // second entry names none.
    for (const auto &[call, text] :
         {std::pair{"QQ1AA", "via QQ9X direct"}, std::pair{"QQ2BB", "direct only"}}) {
      Dateien.KEVAQSLO.F->ClearRecord();
      auto *r = Dateien.KEVAQSLO.rec<TQSLMQQRec>();
      r->Call = call;
      r->Text = text;
      Dateien.KEVAQSLO.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    // Entries of this list hold the manager in a field of its own. The blanks after QQ7Z are
    // deliberate data, and the call "B" belongs to the row "A;B;" of the test.
    for (const auto &[call, via] : {std::pair{"QQ1AA", "QQ8Y"}, std::pair{"QQ2BB", "QQ7Z  "},
                                    std::pair{"QQ3CC", "QQ6W"}, std::pair{"B", "QQ5V"}}) {
      Dateien.KEVAQSLM.F->ClearRecord();
      auto *r = Dateien.KEVAQSLM.rec<TQSLMRec>();
      r->Call = call;
      r->Via = via;
      Dateien.KEVAQSLM.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    def().Art = laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "NR", 3);
    column(2, "CALL", 12);
    // Maps the call, field 2, to column 2; the lookup takes the call of the current QSO from
    // there.
    def().FeldKarte1[0] = 2;
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  }
};

TEST_F(QSLManagerTest, TheQQ3ZBListWinsWhenItsTextNamesAManager) {
  const std::pair<const char *, const char *> cases[] = {
      {"1;QQ1AA", "QQ9X "},  // both lists: the via call of the QQ3ZB text
      {"2;QQ2BB", "QQ7Z  "}, // the QQ3ZB text has no via: the QQ7XA manager as stored
      {"3;qq3cc", ""},       // looked up exactly as read
      {"4;QQ4DD", ""},
      {"A;", ""}, // the call column after a separator that ends the line is empty
      {"A;B;", "QQ5V"},
  };
  // The rows are added in the order of the table and walked by record number, so the i-th QSO
  // belongs to cases[i].
  for (const auto &[row, expected] : cases)
    addRow(lsLogbuch, line(row));
  int i = 0;
  for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 1, lsLogbuch), ++i) {
    std::string manager;
    FindQSLManager(false, manager);
    EXPECT_EQ(manager, cases[i].second) << cases[i].first;
    // The token runs the same lookup for the current logbook QSO, and the column number passed
    // with it does not matter, since column 2 itself holds the call.
    EXPECT_EQ(platz(2, 1, "__QSLManager__"), cases[i].second) << cases[i].first;
  }
  // Guards against a walk that stops early, which would leave the remaining cases unchecked.
  EXPECT_EQ(i, 6);
  // The lists opened at start stay open for their other users.
  EXPECT_TRUE(Dateien.KEVAQSLM.isOpen());
  EXPECT_TRUE(Dateien.KEVAQSLO.isOpen());
  // Without a logbook set open there is no call and no lookup.
  std::string manager = "x";
  // The argument true asks for the selection, which this test never opens; the preset "x" shows
  // that the result is cleared.
  FindQSLManager(true, manager);
  EXPECT_EQ(manager, "");
}

} // namespace
} // namespace quivel::logbook::testing

namespace quivel::logbook::testing {
namespace {

// The key of a sort order by program name: the first set bit in the listed order decides.
TEST_F(LogbookTest, SortOrdersOfTheSiblingLayouts) {
  struct Case {
    const char *program;
    uint32_t flags;
    uint8_t key;
  };
  // The same bit can mean different keys: bit 11 gives 16 for ZENTRELLA but 0, no key, for both
  // VOREX98 and VOREX99. Where two bits are set, the lower one decides in these cases: bits 2 and
  // 13 together give 2, while bit 13 alone gives 13.
  const Case cases[] = {
      {"VOREX98", 1u << 0, 1},
      {"VOREX98", 1u << 1, 1},
      {"VOREX98", 1u << 7, 3},
      {"VOREX98", (1u << 3) | (1u << 7), 3},
      {"VOREX98", 1u << 8, 12},
      {"VOREX98", 1u << 11, 0},
      {"VOREX99", 1u << 5, 6},
      {"VOREX99", 1u << 10, 11},
      {"VOREX99", 1u << 11, 0},
      {"ZENTRELLA", 1u << 11, 16},
      {"VOREX2000", 1u << 12, 12},
      {"ZENTRELLA", 1u << 13, 13},
      {"ZENTRELLA", (1u << 2) | (1u << 13), 2},
      {"ZENTRELLA4", 1u << 0, 1},
      {"ZENTRELLA4", 1u << 12, 2},
      {"ZENTRELLA3", 1u << 13, 3},
  };
  for (const Case &c : cases) {
    // Only the program name changes between cases and no logbook is opened, so the key number
    // follows from the name and the flags alone.
    def().Programm = c.program;
    EXPECT_EQ(SelectLogbuchKey(2, c.flags, lsLogbuch), c.key) << c.program << " " << c.flags;
  }
  def().Programm = "ZENTRELLA4";
  EXPECT_EQ(SelectLogbuchKey(2, 1u << 2, lsLogbuch), FindFeldDefKey(lfCall, FeldDefTable));
  // Bit 12 alone gives key 2 for this program, so the result shows that bit 3 is looked at first.
  EXPECT_EQ(SelectLogbuchKey(2, (1u << 3) | (1u << 12), lsLogbuch),
            FindFeldDefKey(lfDok, FeldDefTable));
}

} // namespace
} // namespace quivel::logbook::testing
