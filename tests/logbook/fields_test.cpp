/*
 * Checks the logbook's field table and the functions that derive captions, key numbers and list
 * positions from it. The tests in the unnamed namespace pass a logbook definition straight to the
 * routines ending in Of. They share the globals FeldDefTable, DokCaption, LdkCaption and
 * HauptWinModus, which the fixture sets before each test. The tests in catalogue_backed call the
 * wrappers that take the definition from AktLabel, so they start the record store first and close
 * its files before stopping it. Expected captions are bytes of the program's character set, for
 * example FC for ü.
 */
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/logbook_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace quivel::logbook;

// Gives each test a freshly filled table and known captions, because the routines read these
// globals directly and a test may change them.
class FieldsTest : public testing::Test {
protected:
  void SetUp() override {
    FeldDefTable = {};
    // Argument 0 fills the whole table; a number from 1 upwards fills just that entry, as
    // FillingOneEntryLeavesTheRest shows.
    FillFeldDefTable(0);
    DokCaption = "DOK";
    LdkCaption = "LDK/Gebiet2";
    HauptWinModus = 0;
  }
  // DokCaption and LdkCaption are not reset here. Within this fixture SetUp sets them again, but a
  // test of another fixture may still find a caption left by a test that ran before.
  void TearDown() override {
    FeldDefTable = {};
    HauptWinModus = 0;
  }
};

// Entries are numbered from 1 as in the table description, so entry 1 is index 0. The raw 120
// bytes are compared, which catches a shifted member as well as a wrong value.
std::string entryBytes(size_t entry) {
  return std::string(reinterpret_cast<const char *>(&FeldDefTable[entry - 1]), 120);
}

// Builds a length byte, the text and zeros up to the capacity, so the result has capacity + 1
// bytes. The text must not be longer than the capacity: the unsigned subtraction would wrap round
// and the append would throw.
std::string shortString(const std::string &s, size_t capacity) {
  std::string bytes(1, static_cast<char>(s.size()));
  bytes += s;
  bytes.append(capacity - s.size(), '\0');
  return bytes;
}

// Lays out one entry in storage order: 3 leading bytes, 16 for the name, 43 for the caption, 5
// more single bytes and 53 zeros, together 120. A member added or widened in the record has to be
// matched here.
std::string expectedEntry(uint8_t inUse, uint8_t keyLen, uint8_t width, const std::string &name,
                          const std::string &caption, uint8_t logFeld, uint8_t flag1,
                          uint8_t valueLen, uint8_t flag2, uint8_t internal) {
  // The braces build the string from a list of characters, so zero bytes count like any others. A
  // C string would end at the first zero, for instance at the key length 0 of entry 45.
  std::string bytes{static_cast<char>(inUse), static_cast<char>(keyLen), static_cast<char>(width)};
  bytes += shortString(name, 15) + shortString(caption, 42);
  bytes += {static_cast<char>(logFeld), static_cast<char>(flag1), static_cast<char>(valueLen),
            static_cast<char>(flag2), static_cast<char>(internal)};
  bytes.append(53, '\0');
  return bytes;
}

TEST_F(FieldsTest, FeldDefTableBytes) {
  EXPECT_EQ(entryBytes(1),
            expectedEntry(1, 14, 14, "Call", "Rufzeichen Gegenstation", 2, 1, 14, 0, 0));
  EXPECT_EQ(entryBytes(2), expectedEntry(1, 8, 8, "Datum", "Datum des QSO", 1, 1, 10, 0, 0));
  EXPECT_EQ(entryBytes(8),
            expectedEntry(1, 6, 6, "Locator", "Locator der Gegenstation", 6, 1, 6, 1, 0));
  EXPECT_EQ(entryBytes(22),
            expectedEntry(1, 10, 10, "US-County", "US-County QSO-Partner", 9, 0, 27, 1, 0));
  EXPECT_EQ(entryBytes(35),
            expectedEntry(1, 6, 8, "Special", "keine Inhaltsvorgabe", 38, 0, 255, 1, 0));
  EXPECT_EQ(entryBytes(36),
            expectedEntry(1, 6, 10, "L 1", "keine Inhaltsvorgabe", 60, 0, 255, 0, 0));
  // The captions of 44 and 45 end with a full stop, those of 46 and 47 do not.
  EXPECT_EQ(entryBytes(44),
            expectedEntry(1, 6, 6, "LCZus", "Feld wird intern genutzt.", 46, 1, 6, 0, 1));
  EXPECT_EQ(entryBytes(45),
            expectedEntry(1, 0, 0, "LocPref", "Feld wird intern genutzt.", 49, 1, 6, 0, 1));
  EXPECT_EQ(entryBytes(46),
            expectedEntry(1, 1, 1, "Selektiert", "Feld wird intern genutzt", 47, 1, 1, 0, 1));
  EXPECT_EQ(entryBytes(47),
            expectedEntry(1, 0, 1, "FESTDXCC", "Feld wird intern genutzt", 22, 1, 1, 0, 1));
  // Reserved entries are not blank: they carry a name and a caption and have two flags set, while
  // InUse and LogFeld stay 0.
  for (size_t reserved : {48, 49, 50})
    EXPECT_EQ(entryBytes(reserved), expectedEntry(0, 0, 0, "res", "reserviert", 0, 1, 0, 0, 1));

  // Short names and field numbers of every entry, in table order.
  const char *names[50] = {
      "Call",    "Datum",   "UTC",     "End",       "Mode",     "Freq1",      "Freq2",    "Locator",
      "RSTs",    "RSTr",    "Name",    "QTH",       "QSLs",     "QSLr",       "DXCC",     "DOK",
      "IOTA",    "WAZ",     "ITU",     "Kontinent", "US-State", "US-County",  "WAE",      "SAT",
      "QSLvia",  "Nummer",  "Remarks", "Lognotiz",  "RST WKD",  "WKD",        "Eig.Loc",  "Eig.PWR",
      "Eig.Ant", "Eig.TRX", "Special", "L 1",       "L 2",      "L 3",        "L 4",      "L 5",
      "L 6",     "LDK",     "KM",      "LCZus",     "LocPref",  "Selektiert", "FESTDXCC", "res",
      "res",     "res"};
  // A field number is not the position in the table: entry 1 has field 2 and entry 2 has field 1.
  // The captions and list orders tested below work with the field number.
  const int fields[50] = {2,  1,  44, 37, 16, 18, 41, 6,  30, 31, 19, 20, 13, 12, 3,  7,  10,
                          4,  21, 5,  8,  9,  11, 35, 36, 59, 29, 66, 48, 45, 42, 32, 33, 34,
                          38, 60, 61, 62, 63, 64, 65, 69, 68, 46, 49, 47, 22, 0,  0,  0};
  for (size_t i = 0; i < 50; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(FeldDefTable[i].ShortName.str(), names[i]);
    EXPECT_EQ(FeldDefTable[i].LogFeld, fields[i]);
  }
}

TEST_F(FieldsTest, FillingOneEntryLeavesTheRest) {
  // Undoes the complete fill of SetUp, so that an InUse of 0 in a neighbouring entry proves that
  // it was not written.
  FeldDefTable = {};
  TFeldDefRec entry = FeldDefTable[4];
  // The pattern marks the tail of entry 5. Rest[52] is its last byte, at offset 119 of the entry,
  // so a fill that cleared the whole record would show there.
  std::memset(entry.Rest, 0xAA, sizeof entry.Rest);
  FeldDefTable[4] = entry;
  FillFeldDefTable(5);
  EXPECT_EQ(FeldDefTable[4].ShortName.str(), "Mode");
  EXPECT_EQ(FeldDefTable[4].Rest[52], 0xAA); // bytes the description does not name are kept
  EXPECT_EQ(FeldDefTable[3].InUse, 0);
  EXPECT_EQ(FeldDefTable[5].InUse, 0);
  FillFeldDefTable(1);
  EXPECT_EQ(FeldDefTable[0].ShortName.str(), "Call");
  EXPECT_EQ(FeldDefTable[1].InUse, 0);
}

TEST_F(FieldsTest, KeyNumbersOfTheKindNineLogbook) {
  // Pairs of field number and expected key. Keys rise from 5 in table order, but entries without a
  // key are passed over: Call is entry 1 with key 5, Datum entry 2 with key 6, and Locator, though
  // entry 8, follows with key 7. Fields 16, 44 and 22 are in the table without a key, 100 is not
  // in it, and 0 must not match the reserved entries, whose LogFeld is 0. These give 0.
  const std::pair<int, int> keys[] = {
      {2, 5},   {1, 6},   {6, 7},   {3, 8},   {7, 9},   {10, 10}, {4, 11},  {21, 12},
      {5, 13},  {8, 14},  {9, 15},  {11, 16}, {35, 17}, {36, 18}, {59, 19}, {45, 20},
      {38, 21}, {60, 22}, {61, 23}, {62, 24}, {63, 25}, {64, 26}, {65, 27}, {69, 28},
      {68, 29}, {46, 30}, {47, 31}, {16, 0},  {44, 0},  {22, 0},  {100, 0}, {0, 0}};
  for (const auto &[field, key] : keys) {
    SCOPED_TRACE(field);
    EXPECT_EQ(FindFeldDefKey(field, FeldDefTable), key);
  }
}

TLogbuchDefRec logbook(uint8_t kind, const char *program = "") {
  TLogbuchDefRec def{};
  def.Art = kind;
  def.Programm = program;
  return def;
}

// Columns count from 1. The column is copied, changed and written back, so its other members keep
// their values.
void setColumn(TLogbuchDefRec &def, int n, const std::string &name, uint8_t width) {
  TSpaltenDefRec column = def.Spalten[n - 1];
  column.Name = name;
  column.Breite = width;
  def.Spalten[n - 1] = column;
}

// Passes no form lookup, so this helper suits the kinds whose captions come from the field table,
// a program's column list or the column definitions.
std::string name(const TLogbuchDefRec &def, int n, FeldNameOptions options = {}) {
  return GetFeldNameOf(def, n, options, nullptr);
}

TEST_F(FieldsTest, KindNineCaptions) {
  const TLogbuchDefRec def = logbook(laZentrellaLogbuch, "ZENTRELLA4");
  const FeldNameOptions dots{.dotPadding = true};
  const FeldNameOptions adif{.adifTags = true};
  struct Case {
    int n;
    FeldNameOptions options;
    const char *caption;
  };
  // Being in the table is not enough for a caption: 22, 46 and 49 are there as internal entries
  // and give an empty text, and 46 appears only with withLogCheck. Other numbers, such as 17 and
  // 28, have a fixed caption without an entry. The table name need not be used as it stands
  // either: field 60 is "L 1" there and "L1" here. With dots, field 1 is filled to its value
  // length of 10, not to its column width of 8.
  const Case cases[] = {
      {100, {}, "QV_Kopie"},
      {1, {}, "Datum"},
      {28, {}, "UTC"},
      {44, {}, "UTC"},
      {17, {}, "Band"},
      {22, {}, ""},
      {49, {}, ""},
      {46, {}, ""},
      {46, {.withLogCheck = true}, "LogCheck"},
      {58, {}, ""},
      {58, {.withMarkers = true}, "CN"},
      {67, {.withMarkers = true}, "LN"},
      {7, {}, "DOK"},
      {69, {}, "LDK/Gebiet2"},
      {60, {}, "L1"},
      {27, {}, "Call-Bem"},
      {71, {}, "Best\xe4tigt"},
      {39, {}, ""},
      {73, {}, ""},
      // Dot padding to the value length (at most 50) or the fixed caption's width.
      {1, dots, "Datum....."},
      {2, dots, "Call.........."},
      {5, dots, "Kontinent"},
      {24, dots, "DIG..."},
      {69, dots, "LDK/Gebiet2"},
      {36, {.properCase = true}, "Qslvia"},
      // ADIF tags where the field has one, padded by the tag's width.
      {1, adif, "QSO_DATE"},
      {59, adif, "Nummer"},
      {60, adif, "L1"},
      {7, adif, "DOK"},
      {50, adif, "CNTY"},
      {28, adif, "TIME_ON"},
      {2, {.dotPadding = true, .adifTags = true}, "CALL............"},
      {46, {.adifTags = true, .withLogCheck = true}, "LogCheck"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(name(def, c.n, c.options), c.caption);
  }
  // Captions of the field table pad to at most 50; the fixed caption of 27 to its 120.
  EXPECT_EQ(name(def, 29, dots), "Remarks" + std::string(43, '.'));
  EXPECT_EQ(name(def, 27, dots), "Call-Bem" + std::string(112, '.'));
  // The caption is read at each call, so a change takes effect without filling the table again.
  // Asking for ADIF tags does not replace it.
  DokCaption = "Gebiet";
  EXPECT_EQ(name(def, 7), "Gebiet");
  EXPECT_EQ(name(def, 7, adif), "Gebiet");
}

// For laDatenbank the program name chooses the column list, and the same number can mean different
// columns. VOREX2000 ends at column 24, and an unknown program name gives empty captions. Field
// 100 has its caption whatever the program.
TEST_F(FieldsTest, SiblingAndColumnTableCaptions) {
  const FeldNameOptions dots{.dotPadding = true};
  EXPECT_EQ(name(logbook(laDatenbank, "VOREX98"), 18, dots), "DOK...");
  EXPECT_EQ(name(logbook(laDatenbank, "VOREX99"), 18, dots), "DOK...");
  EXPECT_EQ(name(logbook(laDatenbank, "ZENTRELLA"), 18, dots), "DOK.....");
  EXPECT_EQ(name(logbook(laDatenbank, "VOREX2000"), 1, dots), "CALL..........");
  EXPECT_EQ(name(logbook(laDatenbank, "VOREX2000"), 24), "DXCC");
  EXPECT_EQ(name(logbook(laDatenbank, "VOREX2000"), 25), "");
  EXPECT_EQ(name(logbook(laDatenbank, "QW"), 1), "");
  EXPECT_EQ(name(logbook(laDatenbank, "ZENTRELLA"), 100), "QV_Kopie");

  TLogbuchDefRec text = logbook(laTextGetrennt);
  setColumn(text, 1, "Call", 10);
  setColumn(text, 2, "FREQUENCY", 5);
  setColumn(text, 3, "M\xe1laga", 8); // a text file's names are in the program's character set
  EXPECT_EQ(name(text, 1, dots), "Call......");
  EXPECT_EQ(name(text, 1, {.properCase = true}), "Call");
  // Padding only ever lengthens: the name has nine characters, the column a width of 5, and
  // nothing is cut off.
  EXPECT_EQ(name(text, 2, dots), "FREQUENCY");
  EXPECT_EQ(name(text, 2, {.dotPadding = true, .properCase = true}), "Frequency");
  EXPECT_EQ(name(text, 3), "M\xe1laga");
  EXPECT_EQ(name(text, 53), "");
  EXPECT_EQ(name(text, 0), "");
  // Number 100 keeps its fixed caption although 53 is already outside the columns, so it has to be
  // recognised before the column range is applied.
  EXPECT_EQ(name(text, 100), "QV_Kopie");

  // A dBase header names its columns in the code page its language byte names (one of the DOS
  // era that names none: the DOS map), a letter the program's character set lacks as "?".
  struct Sprache {
    uint8_t byte;
    const char *name, *caption;
  };
  // The same stored bytes read differently by language byte: 81 E1 becomes FC DF under 0x01, but
  // stays 81 E1 under 0x03.
  const Sprache sprachen[] = {
      {0x00, "M\x81\xe1ig", "M\xfc\xdfig"}, {0x01, "M\x81\xe1ig", "M\xfc\xdfig"},
      {0x02, "M\x81\xe1ig", "M\xfc\xdfig"}, {0x64, "M\x81\xe1ig", "M\xfc\xdfig"},
      {0x03, "M\x81\xe1ig", "M\x81\xe1ig"}, {0x57, "M\xe1laga", "M\xe1laga"},
      {0xC8, "\x8aT\xd8", "\x8aT?"},        {0xC9, "\xc8\xcc\xdf", "???"},
      {0x04, "M\x9f\xa7ig", "M\xfc\xdfig"},
  };
  for (const Sprache &s : sprachen) {
    SCOPED_TRACE(int{s.byte});
    TLogbuchDefRec dbf = logbook(laDBase);
    dbf.DbfSprache = s.byte;
    setColumn(dbf, 1, s.name, 8);
    EXPECT_EQ(name(dbf, 1), s.caption);
  }
}

TEST_F(FieldsTest, InputFormCaptions) {
  TLogbuchDefRec form = logbook(laEingabeDatei, "Diplome");
  std::string askedForm;
  int askedElement = 0;
  // Records what the routine asks for and knows element 3 alone. The form name arrives as a view,
  // so it is copied into askedForm to be compared after the call.
  const InputFormCaptionFunc lookup = [&](std::string_view formName, int element) {
    askedForm = formName;
    askedElement = element;
    return element == 3 ? std::string("Diplomnummer") : std::string();
  };
  EXPECT_EQ(GetFeldNameOf(form, 3, {}, lookup), "Diplomnummer");
  // The lookup receives the name filled with blanks to 30 characters, here 7 + 23. A lookup that
  // compares names has to allow for the blanks.
  EXPECT_EQ(askedForm, "Diplome" + std::string(23, ' '));
  EXPECT_EQ(askedElement, 3);
  EXPECT_EQ(GetFeldNameOf(form, 4, {}, lookup), "");
  EXPECT_EQ(GetFeldNameOf(form, 3, {.properCase = true}, lookup), "Diplomnummer");
  EXPECT_EQ(GetZusatzFeldNameOf(form, 3, lookup), "Diplomnummer");
  // Without a lookup the caption is empty; the missing function must not be called, since an empty
  // std::function throws.
  EXPECT_EQ(GetFeldNameOf(form, 3, {}, nullptr), "");
}

// Extra columns have a numbering of their own: DOK of VOREX98 is 4 here but 18 for GetFeldNameOf,
// and DXCC of VOREX2000 is 4 here but 24 there. For a kind with column definitions the number is
// simply the column.
TEST_F(FieldsTest, ExtraColumnCaptions) {
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX98"), 7, nullptr), "Cont");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX98"), 4, nullptr), "DOK");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX98"), 8, nullptr), "");
  DokCaption = "Gebiet";
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laZentrellaLogbuch, "ZENTRELLA4"), 3, nullptr), "Gebiet");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX2000"), 4, nullptr), "DXCC");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX2000"), 5, nullptr), "");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "QW"), 1, nullptr), "");
  TLogbuchDefRec text = logbook(laAdif);
  setColumn(text, 2, "CALL", 6);
  EXPECT_EQ(GetZusatzFeldNameOf(text, 2, nullptr), "CALL");
  // Any caption found before is now suppressed, for column definitions and program lists alike.
  HauptWinModus = 1;
  EXPECT_EQ(GetZusatzFeldNameOf(text, 2, nullptr), "");
  EXPECT_EQ(GetZusatzFeldNameOf(logbook(laDatenbank, "VOREX98"), 1, nullptr), "");
}

TEST_F(FieldsTest, ListPositions) {
  const TLogbuchDefRec nine = logbook(laZentrellaLogbuch, "ZENTRELLA4");
  // The field shown at each of the 24 default positions when order 1 is chosen; position 3, for
  // example, shows field 44. A position after the last one is returned unchanged.
  const int nineDefault[24] = {2,  1,  44, 18, 16, 31, 19, 7, 12, 13, 3,  38,
                               36, 30, 29, 37, 41, 35, 32, 6, 33, 34, 42, 20};
  for (int pos = 1; pos <= 24; ++pos)
    EXPECT_EQ(GetSpaltenFeldOf(nine, pos, 1), nineDefault[pos - 1]) << pos;
  EXPECT_EQ(GetSpaltenFeldOf(nine, 25, 1), 25);
  EXPECT_EQ(GetSpaltenFeldOf(nine, 3, 0), 3);       // no view flag, no order
  EXPECT_EQ(GetSpaltenFeldOf(nine, 3, 0x0100), 3);  // orders 5 to 7 have no default
  EXPECT_EQ(GetSpaltenFeldOf(nine, 3, 0x0010), 44); // bit 4 chooses order 1 too

  const TLogbuchDefRec sibling = logbook(laDatenbank, "VOREX2000");
  EXPECT_EQ(GetSpaltenFeldOf(sibling, 6, 2), 7);
  EXPECT_EQ(GetSpaltenFeldOf(sibling, 24, 4), 21);

  // Stored orders win over the defaults; a later order overrides an earlier one.
  TLogbuchDefRec stored = nine;
  stored.SpaltenFolge1[0] = 5;
  stored.SpaltenFolge1[1] = 0;
  stored.SpaltenFolge100[0] = 9;
  EXPECT_EQ(GetSpaltenFeldOf(stored, 1, 1), 5);
  // The 0 is handed on as it is. Falling back to the default would give field 1 and lengthen a
  // list that was stored shorter.
  EXPECT_EQ(GetSpaltenFeldOf(stored, 2, 1), 0); // the end of the stored list
  // Both flags are set and both orders are stored: order 1 would give 5, but the order of flag
  // 0x0100 gives 9.
  EXPECT_EQ(GetSpaltenFeldOf(stored, 1, 1 | 0x0100), 9);
  EXPECT_EQ(GetSpaltenFeldOf(stored, 2, 1 | 0x0100), 0);
  EXPECT_EQ(GetSpaltenFeldOf(stored, 2, 0x0002), 1); // order 2 not stored: default

  // Order 3 reaches beyond 52 positions.
  TLogbuchDefRec wide = logbook(laTextGetrennt);
  wide.SpaltenFolge4[0] = 7;
  wide.SpaltenFolge4[51] = 52;
  // Position 53 is index 0 of the continuation and position 72 its index 19, because the first
  // array holds 52 positions.
  wide.SpaltenFolge4Fortsetzung[0] = 53;
  wide.SpaltenFolge4Fortsetzung[19] = 60;
  wide.FeldKarte6[0] = 9; // the byte after the continuation is the field map, not position 73
  EXPECT_EQ(GetSpaltenFeldOf(wide, 1, 4), 7);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 52, 4), 52);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 53, 4), 53);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 72, 4), 60);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 53, 1), 53);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 73, 4), 73); // beyond the 72 positions: unchanged
  EXPECT_EQ(GetSpaltenFeldOf(wide, 5000, 4), 5000);
  EXPECT_EQ(GetSpaltenFeldOf(wide, 3, 1), 3); // no default for the other kinds
}

} // namespace

namespace catalogue_backed {

using namespace quivel::logbook;

namespace rs = quivel::recordstore;

// The caption routines on the current label (AktLabel) and the input-form files of the
// catalogue, in a temporary data directory.
class CurrentLabelFieldsTest : public testing::Test {
protected:
  // The hook is set before the start and accepts any file as the program's own. If the start
  // fails, the ASSERT ends SetUp and the test body is not run.
  void SetUp() override {
    rs::ifdHooks().isOwnFile = [](const std::string &) { return true; };
    ASSERT_TRUE(env.start());
    FeldDefTable = {};
    FillFeldDefTable(0);
    HauptWinModus = 0;
  }
  void TearDown() override {
    // CloseDatei is repeated for a file until its F is null, and this has to happen while the
    // record store is still running.
    for (DateiEintrag *e : Dateien.all())
      while (e->F != nullptr)
        CloseDatei(e->F, e->Buf, 0);
    rs::StopDateiverwaltung();
    EXPECT_TRUE(exits.empty()) << "the record store ended the program";
  }

  // Needs QVINPUT open, since the record goes through the shared buffer of that file.
  int32_t addForm(const std::string &name) {
    TEingabeRec form{};
    form.Name = name;
    std::memcpy(Dateien.QVINPUT.Buf, &form, sizeof form);
    Dateien.QVINPUT.F->AddRecord();
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(rs::IfdErrorClass, 0);
    TEingabeRec stored{};
    // The form's number is taken from the file buffer after AddRecord; the local form is not
    // changed by the call. Elements need this number as their FormNr.
    std::memcpy(&stored, Dateien.QVINPUT.Buf, sizeof stored);
    return stored.Nummer;
  }
  void addElement(int32_t form, int32_t field, const std::string &caption) {
    TEingabeElementRec element{};
    element.FormNr = form;
    element.FeldNr = field;
    element.Text = caption;
    std::memcpy(Dateien.QVINPUTS.Buf, &element, sizeof element);
    Dateien.QVINPUTS.F->AddRecord();
    EXPECT_EQ(rs::IfdErrorClass, 0);
  }

  quivel::test::LogbookEnv env;
  // Refers to the list inside env, so env must stay declared before it: members are initialised in
  // the order of declaration.
  std::vector<int> &exits = env.exits;
};

TEST_F(CurrentLabelFieldsTest, CaptionsOfTheCurrentLabelsLogbook) {
  ASSERT_TRUE(OpenQVLABELS());
  ASSERT_NE(AktLabel, nullptr);
  AktLabel->Logbuch.Art = laZentrellaLogbuch;
  AktLabel->Logbuch.Programm = "ZENTRELLA4";
  // The first flag stands for dot padding, the third for ADIF tags and the fourth for LogCheck, as
  // the following calls show.
  EXPECT_EQ(GetFeldName(0, 28, false, false, false, false, false), "UTC");
  EXPECT_EQ(GetFeldName(0, 1, true, false, false, false, false), "Datum.....");
  EXPECT_EQ(GetFeldName(0, 1, false, false, true, false, false), "QSO_DATE");
  EXPECT_EQ(GetFeldName(0, 46, false, false, false, true, false), "LogCheck");
  EXPECT_EQ(GetFeldName(7, 100, false, false, false, false, false), "QV_Kopie");
  // Compared with the variable and not with "DOK", because this fixture does not set the caption.
  EXPECT_EQ(GetZusatzFeldName(0, 3), DokCaption);
  EXPECT_EQ(GetSpaltenFeld(0, 1, 1), 2);
  EXPECT_EQ(GetSpaltenFeld(0, 25, 1), 25);
}

TEST_F(CurrentLabelFieldsTest, InputFormCaptionsFromTheFormFiles) {
  ASSERT_TRUE(OpenQVLABELS());
  ASSERT_TRUE(OpenQVINPUT());
  ASSERT_TRUE(OpenQVINPUTS());
  const int32_t other = addForm("Andere");
  const int32_t form = addForm("Diplome");
  ASSERT_NE(form, other);
  // Both forms have an element 3. A search by field number alone, without the form's number, could
  // return this caption.
  addElement(other, 3, "Falsch");
  addElement(form, 3, "Diplomnummer");
  addElement(form, 4, "Datum");

  AktLabel->Logbuch.Art = laEingabeDatei;
  AktLabel->Logbuch.Programm = "Diplome";
  EXPECT_EQ(GetFeldName(0, 3, false, false, false, false, false), "Diplomnummer");
  EXPECT_EQ(GetFeldName(0, 4, false, false, false, false, false), "Datum");
  EXPECT_EQ(GetFeldName(0, 5, false, false, false, false, false), "");
  EXPECT_EQ(GetZusatzFeldName(0, 3), "Diplomnummer");
  AktLabel->Logbuch.Programm = "Fehlt";
  EXPECT_EQ(GetFeldName(0, 3, false, false, false, false, false), "");
}

// Without a label there is no logbook definition: field 100 keeps its fixed caption, other
// captions are empty, and a list position comes back unchanged.
TEST_F(CurrentLabelFieldsTest, NoLabelLoaded) {
  ASSERT_EQ(AktLabel, nullptr);
  EXPECT_EQ(GetFeldName(0, 100, false, false, false, false, false), "QV_Kopie");
  EXPECT_EQ(GetFeldName(0, 2, false, false, false, false, false), "");
  EXPECT_EQ(GetZusatzFeldName(0, 2), "");
  EXPECT_EQ(GetSpaltenFeld(0, 4, 1), 4);
  EXPECT_EQ(InputFormElementCaption("Diplome", 3), ""); // the form files are closed
}

} // namespace catalogue_backed
