// Building a label's logbook description: the bytes of a built description, the overrides of
// the known-program list KEVAIH, kinds from program names, the sibling databases' field maps,
// and reading the date of a recognised column back through the logbook layer.

#include "import/buildlogbuchdef.h"
#include "import/spaltenname.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "recordstore/ifd_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quivel::import {
namespace {

using namespace quivel::logbook;
using logbook::testing::LogbookTest;

// Builds logbook descriptions from small column tables and slot values, then checks them as raw
// bytes, through the field map and by reading a stored record. The helpers at the top supply
// zeroed inputs, into which each test puts the few columns, slots or overrides it needs.
// BuildLogbuchDef takes the given slots, applies the overrides of a known program from KEVAIH and
// then lets column recognition have the last word. KEVAIH is reached through the shared entry in
// Dateien, so its open or closed state matters before and after a call. The remaining tests cover
// the kind chosen from a program name and the fixed maps of the database programs.
TSpaltenDefRec spalte(const std::string &name, uint8_t width, char typ = 0,
                      const std::string &format = "") {
  TSpaltenDefRec s{};
  // Clears the whole record, padding included, since a description built from it is compared byte
  // by byte.
  std::memset(static_cast<void *>(&s), 0, sizeof s);
  s.Name = name;
  s.Breite = width;
  s.Typ = typ;
  s.Format = format;
  return s;
}

Spaltentabelle noColumns() {
  Spaltentabelle t{};
  // An all-zero column has an empty name and counts as unused.
  std::memset(static_cast<void *>(t.data()), 0, sizeof(TSpaltenDefRec) * t.size());
  return t;
}

FieldMapValues noSlots() {
  FieldMapValues v{};
  // A slot value of 0 means that the field has no column.
  v.fill(0);
  return v;
}

void setSlot(FieldMapValues &v, int feld, int32_t value) {
  // The values lie in the same order as kFieldMap, so the distance of the slot from the table's
  // start is the index. The field must be in the table, or the subtraction has no meaning.
  v[static_cast<std::size_t>(FieldMapSlotOf(feld) - kFieldMap.data())] = value;
}

// Little-endian bytes at a literal offset of the expected image.
void put32(uint8_t *image, std::size_t at, int32_t v) {
  // Writes the lowest byte first: 0x00AD46CC becomes CC 46 AD 00. Going byte by byte also allows
  // offsets that are not multiples of 4.
  for (int b = 0; b < 4; ++b)
    image[at + static_cast<std::size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
}
void putShort(uint8_t *image, std::size_t at, const std::string &s) {
  // A short string is one length byte followed by its characters, without a terminator: "CALL" is
  // 4, C, A, L, L.
  image[at] = static_cast<uint8_t>(s.size());
  std::memcpy(image + at + 1, s.data(), s.size());
}

class BuildLogbuchDefTest : public LogbookTest {};

TEST_F(BuildLogbuchDefTest, ADelimitedDescriptionByteForByte) {
  TLogbuchDefRec def;
  std::memset(static_cast<void *>(&def), 0xAA, sizeof def); // every byte is rewritten

  Spaltentabelle columns = noColumns();
  // The columns go in without type or format, so the 'd', 't' and masks expected below have to
  // come from recognition.
  columns[0] = spalte("Datum", 8);
  columns[1] = spalte("Rufzeichen", 10);
  columns[2] = spalte("Band", 5);
  columns[3] = spalte("Zeit", 5);
  FieldMapValues slotMap = noSlots();
  setSlot(slotMap, lfBand, 3);
  setSlot(slotMap, lfRstSent, 7);
  // With true as the last value the description is marked as belonging to no logbook program,
  // which appears as FF at byte 2373.
  const LogbookChoice choice{"/home/op/logs/qso.txt", "", true};

  EXPECT_TRUE(BuildLogbuchDef(def, laTextGetrennt, choice, slotMap, columns, 0, '"', 2, true, ';'));

  // What is not set below is expected to be zero, so a stray byte in unused columns or slots fails
  // too. The 52 columns of 33 bytes end at 268 + 1716 = 1984, where the kind follows.
  uint8_t golden[3073] = {};
  putShort(golden, 0, "/home/op/logs/qso.txt");
  // Column n at 268 + 33 (n - 1): name, type at 12, width at 17, format at 19.
  putShort(golden, 268, "QSO_DATE");
  golden[268 + 12] = 'd';
  golden[268 + 17] = 8;
  putShort(golden, 268 + 19, "dd.mm.yy");
  putShort(golden, 301, "CALL");
  golden[301 + 17] = 10;
  // This column keeps the name it was given, so no hash is expected at its offset 13.
  putShort(golden, 334, "Band");
  golden[334 + 17] = 5;
  putShort(golden, 367, "TIME_ON");
  golden[367 + 12] = 't';
  golden[367 + 17] = 5;
  putShort(golden, 367 + 19, "hh:mm");
  // A renamed column keeps its own name at 13: FNV-1a of the upper-cased name.
  put32(golden, 268 + 13, 0x00AD46CC); // "DATUM"
  put32(golden, 301 + 13, 0x34FDC10E); // "RUFZEICHEN"
  put32(golden, 367 + 13, 0x3B640AF5); // "ZEIT"
  golden[1984] = 2;                    // kind
  put32(golden, 2089, 1);              // key counts
  put32(golden, 2093, 1);
  golden[2097] = ';';     // separator
  golden[2098] = 0xFF;    // collapse
  put32(golden, 2099, 2); // first line
  golden[2103] = '"';     // qualifier
  put32(golden, 2357, 2); // call: column 2
  put32(golden, 2369, 3); // band: as given
  golden[2373] = 0xFF;    // "kein Logbuchprogramm"
  put32(golden, 2502, 1); // date: column 1
  put32(golden, 2506, 4); // start time: column 4
  // This slot is one byte wide, unlike the 4-byte slots for call, band, date and start time.
  golden[2941] = 7;       // RST sent: as given

  const auto *built = reinterpret_cast<const uint8_t *>(&def);
  for (std::size_t i = 0; i < sizeof golden; ++i)
    ASSERT_EQ(built[i], golden[i]) << "byte " << i;
}

// A KEVAIH record of the program with overrides of the given slots.
void addKnownProgram(const std::string &name, const std::function<void(TImportDefRec &)> &fill) {
  // A failed ASSERT leaves this helper but not the test that called it, which then carries on
  // without the record.
  ASSERT_TRUE(OpenKEVAIH());
  DateiEintrag &e = Dateien.KEVAIH;
  e.F->ClearRecord();
  TImportDefRec rec{};
  std::memset(static_cast<void *>(&rec), 0, sizeof rec);
  rec.Programm = name;
  fill(rec);
  // The record is handed to the file through the entry's buffer, so it has to be complete before
  // AddRecord.
  std::memcpy(e.Buf, &rec, sizeof rec);
  e.F->AddRecord();
  ASSERT_EQ(recordstore::IfdErrorClass, 0);
  CloseKEVAIH();
}

void putOverride(TImportDefRec &rec, int feld, int32_t v) {
  const FieldMapSlot &s = *FieldMapSlotOf(feld);
  // Overrides are stored at their own offset and width, separate from the slots of a description.
  auto *bytes = reinterpret_cast<uint8_t *>(&rec) + s.overrideOffset;
  if (s.overrideWidth == 4)
    std::memcpy(bytes, &v, 4);
  else
    bytes[0] = static_cast<uint8_t>(v);
}

TEST_F(BuildLogbuchDefTest, OverridesOfTheKnownProgramBeforeRecognition) {
  addKnownProgram("MEINLOG", [](TImportDefRec &r) {
    putOverride(r, lfBand, 7);     // applies
    putOverride(r, lfMode, 0);     // never clears
    putOverride(r, lfFreq, -5);    // a negative Longint is ignored
    putOverride(r, lfQsoDate, 0);  // a byte of 0 is ignored
    putOverride(r, lfDok, 9);      // applies
    putOverride(r, lfCall, 12);    // applies, then recognition takes the "CALL" column
    putOverride(r, lfRstSent, 11); // applies
    putOverride(r, 74, 13);        // the last override
  });
  Spaltentabelle columns = noColumns();
  // The name stands in column 2 while column 1 is empty, so recognition must not stop at the first
  // gap.
  columns[1] = spalte("CALL", 10);
  FieldMapValues slotMap = noSlots();
  // These three slots get an override of 0 or a negative value above; finding 3, 4 and 5 again
  // shows that such an override leaves the given value in place.
  setSlot(slotMap, lfMode, 3);
  setSlot(slotMap, lfFreq, 4);
  setSlot(slotMap, lfQsoDate, 5);
  TLogbuchDefRec def{};
  BuildLogbuchDef(def, laTextGetrennt, {"x.txt", "MEINLOG", false}, slotMap, columns, 0, 0, 1,
                  false, ';');
  EXPECT_EQ(FeldKarteSpalte(def, lfBand), 7);
  EXPECT_EQ(FeldKarteSpalte(def, lfMode), 3);
  EXPECT_EQ(FeldKarteSpalte(def, lfFreq), 4);
  EXPECT_EQ(FeldKarteSpalte(def, lfQsoDate), 5);
  EXPECT_EQ(FeldKarteSpalte(def, lfDok), 9);
  // The override set 12, then recognition found "CALL" in column 2 and replaced it.
  EXPECT_EQ(FeldKarteSpalte(def, lfCall), 2);
  EXPECT_EQ(FeldKarteSpalte(def, lfRstSent), 11);
  EXPECT_EQ(FeldKarteSpalte(def, 74), 13);
  EXPECT_EQ(def.KeinLogprogramm, 0);
  EXPECT_FALSE(Dateien.KEVAIH.isOpen()) << "KEVAIH is closed again";

  // Another program's description takes none of them.
  TLogbuchDefRec other{};
  // The name differs by a trailing digit, so a search that accepted the nearest or a longer key
  // would show up here.
  BuildLogbuchDef(other, laTextGetrennt, {"x.txt", "MEINLOG2", false}, slotMap, columns, 0, 0, 1,
                  false, ';');
  EXPECT_EQ(FeldKarteSpalte(other, lfBand), 0);
  EXPECT_EQ(FeldKarteSpalte(other, lfDok), 0);
  EXPECT_EQ(recordstore::IfdErrorClass, 0) << "a program KEVAIH does not know is no error";

  // A KEVAIH that cannot be opened is skipped, and what holds its entry is left alone: here
  // the entry holds another file, which the catalogue refuses to replace.
  KeySchema schema;
  schema.keys = {KeyDef{5, false, true}};
  // The builder ignores the record and returns five blanks, because the key's content plays no
  // part in this test.
  schema.builder = [](const void *, uint16_t) { return std::string(5, ' '); };
  recordstore::TIFDFile *foreign = createFile(dir.path() + "/OTHER", 141, schema);
  ASSERT_NE(foreign, nullptr);
  // Puts the other file into the entry by hand, so that opening KEVAIH meets an occupied place.
  Dateien.KEVAIH.F = foreign;
  TLogbuchDefRec refused{};
  BuildLogbuchDef(refused, laTextGetrennt, {"x.txt", "MEINLOG", false}, slotMap, columns, 0, 0, 1,
                  false, ';');
  EXPECT_EQ(Dateien.KEVAIH.F, foreign);
  EXPECT_TRUE(recordstore::IsValidIFDFile(foreign));
  // Empties the entry again, so that nothing later takes the other file for KEVAIH.
  Dateien.KEVAIH.F = nullptr;
  EXPECT_EQ(FeldKarteSpalte(refused, lfBand), 0);
  EXPECT_EQ(FeldKarteSpalte(refused, lfDok), 0);
  // Without the overrides the given slot and the recognised column still arrive, so a refused
  // KEVAIH does not end the build.
  EXPECT_EQ(FeldKarteSpalte(refused, lfMode), 3);
  EXPECT_EQ(FeldKarteSpalte(refused, lfCall), 2);
}

TEST_F(BuildLogbuchDefTest, AnOpenKnownProgramListStaysOpen) {
  addKnownProgram("MEINLOG", [](TImportDefRec &r) { putOverride(r, lfBand, 7); });
  ASSERT_TRUE(OpenKEVAIH());
  TLogbuchDefRec def{};
  // The list is already open, so the call must use it as it is and must not close it at the end.
  BuildLogbuchDef(def, laDBase, {"x.dbf", "MEINLOG", false}, noSlots(), noColumns(), 0, 0, 1, false,
                  0);
  EXPECT_EQ(FeldKarteSpalte(def, lfBand), 7);
  EXPECT_TRUE(Dateien.KEVAIH.isOpen());
  // An unsuccessful search must neither leave an error behind nor affect the open list.
  BuildLogbuchDef(def, laDBase, {"x.dbf", "UNBEKANNT", false}, noSlots(), noColumns(), 0, 0, 1,
                  false, 0);
  EXPECT_EQ(recordstore::IfdErrorClass, 0) << "a program KEVAIH does not know is no error";
  CloseKEVAIH();
}

TEST_F(BuildLogbuchDefTest, ALongProgramNameIsCutTo20AndMatchesNoKind) {
  TLogbuchDefRec def{};
  // The name has 21 characters and loses its last one. The 20 that remain begin with "SWISSLOG2
  // (DOS)", which has a kind of its own, so the name is compared as a whole and not by its
  // beginning.
  BuildLogbuchDef(def, laDBase, {"x.dbf", "SWISSLOG2 (DOS) 20231", false}, noSlots(), noColumns(),
                  0, 0, 1, false, 0);
  EXPECT_EQ(def.Programm.str(), "SWISSLOG2 (DOS) 2023");
  uint8_t art = laDBase;
  EXPECT_FALSE(LogbuchArtVonProgramm(art, def.Programm.view()));
  EXPECT_EQ(art, laDBase);
}

TEST(LogbuchArtVonProgramm, RulesInOrder) {
  struct Case {
    const char *program;
    uint8_t before;
    uint8_t after;
    bool result;
  };
  // The order shows where the kind before the call matters: VOREX2000 turns laEingabeDatei into
  // laDatenbank, while ADIF leaves it alone and still returns true. True therefore means that a
  // rule applied, not that the kind changed. Names are case-sensitive, and with false the kind
  // keeps its old value.
  const Case cases[] = {
      {"VOREX98", laDBase, laDatenbank, true},
      {"VOREX2000", laEingabeDatei, laDatenbank, true},
      {"ZENTRELLA", 0, laDatenbank, true},
      {"ZENTRELLA3", 0, laZentrellaLogbuch, true},
      {"ZENTRELLA4", laAdif, laZentrellaLogbuch, true},
      {"ZENTRELLA2", 0, 0, false},
      {"QW", 0, laBinaer, true},
      {"SWISSLOG (DOS)", 0, laBinaer, true},
      {"WINLOG 2", 0, laBinaer, true},
      {"DXLOG 6.8", 0, laBinaer, true},
      {"SWISSLOG2 (DOS)", 0, laBinaer, true},
      {"ADIF", laEingabeDatei, laEingabeDatei, true},
      {"MEINE FORM", laEingabeDatei, laEingabeDatei, true},
      {"ADIF", laTextGetrennt, laAdif, true},
      {"adif", laTextGetrennt, laTextGetrennt, false},
      {"vorex98", 0, 0, false},
      {"UNBEKANNT", laDBase, laDBase, false},
      {"", laTextFest, laTextFest, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    uint8_t art = c.before;
    EXPECT_EQ(LogbuchArtVonProgramm(art, c.program), c.result);
    EXPECT_EQ(art, c.after);
  }
}

TLogbuchDefRec withProgram(const char *program) {
  TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  def.Programm = program;
  // Marks in every slot that the maps must leave or replace.
  for (const FieldMapSlot &s : kFieldMap)
    WriteFieldMap(def, s, 99);
  return def;
}

TEST(SetDatenbankFeldmap, KeyCountsAndMapsByProgram) {
  TLogbuchDefRec v98 = withProgram("VOREX98");
  SetDatenbankFeldmap(v98);
  // The braces copy the count into a temporary, since gtest takes references and the packed field
  // cannot be bound to one.
  EXPECT_EQ(int32_t{v98.AuswahlSchluesselAnzahl}, 12);
  EXPECT_EQ(int32_t{v98.LogbuchSchluesselAnzahl}, 12);
  EXPECT_EQ(FeldKarteSpalte(v98, lfCall), 1);
  // The mark of 99 has become 0: the map clears this field and does not skip it.
  EXPECT_EQ(FeldKarteSpalte(v98, lfBand), 0);
  EXPECT_EQ(FeldKarteSpalte(v98, lfIota), 29);
  EXPECT_EQ(FeldKarteSpalte(v98, lfQslVia), 9);
  EXPECT_EQ(FeldKarteSpalte(v98, lfComment), 99) << "slots outside the map stay";

  TLogbuchDefRec v99 = withProgram("VOREX99");
  SetDatenbankFeldmap(v99);
  EXPECT_EQ(int32_t{v99.LogbuchSchluesselAnzahl}, 14);

  TLogbuchDefRec v2000 = withProgram("VOREX2000");
  TLogbuchDefRec zentrella = withProgram("ZENTRELLA");
  SetDatenbankFeldmap(v2000);
  SetDatenbankFeldmap(zentrella);
  EXPECT_EQ(int32_t{v2000.AuswahlSchluesselAnzahl}, 16);
  EXPECT_EQ(int32_t{zentrella.LogbuchSchluesselAnzahl}, 16);
  int differing = 0;
  for (const FieldMapSlot &s : kFieldMap) {
    // Both programs share one map, so each slot is compared, and the second check counts where it
    // departs from that of VOREX98.
    EXPECT_EQ(ReadFieldMap(v2000, s), ReadFieldMap(zentrella, s)) << s.offset;
    if (ReadFieldMap(v2000, s) != ReadFieldMap(v98, s))
      ++differing;
  }
  EXPECT_EQ(differing, 5) << "VOREX98's own IOTA, CQ zone, continent, WAE and ITU zone";
  EXPECT_EQ(FeldKarteSpalte(v2000, lfIota), 27);
  EXPECT_EQ(FeldKarteSpalte(v2000, lfItuz), 30);

  for (const char *name : {"ZENTRELLA3", "ZENTRELLA4"}) {
    TLogbuchDefRec z = withProgram(name);
    SetDatenbankFeldmap(z);
    EXPECT_EQ(int32_t{z.AuswahlSchluesselAnzahl}, 30);
    EXPECT_EQ(int32_t{z.LogbuchSchluesselAnzahl}, 30);
    // For these two programs the column number equals the field number, so field 28 is read from
    // column 28; fields 73 and 74 lie outside the map and keep their mark.
    for (const FieldMapSlot &s : kFieldMap)
      EXPECT_EQ(ReadFieldMap(z, s), s.feld == 73 || s.feld == 74 ? 99 : s.feld) << s.offset;
  }

  TLogbuchDefRec adif = withProgram("ADIF");
  SetDatenbankFeldmap(adif);
  // A name without a map of its own still gets the key count of 16, but its slots stay as they
  // were.
  EXPECT_EQ(int32_t{adif.AuswahlSchluesselAnzahl}, 16);
  for (const FieldMapSlot &s : kFieldMap)
    EXPECT_EQ(ReadFieldMap(adif, s), 99);
}

// ---- The date of a recognised column, read back ------------------------------------------------

class RecognisedDateTest : public LogbookTest {};

TEST_F(RecognisedDateTest, ADelimitedDatumAndAnAdifQsoDateReadAsTheSameDay) {
  Spaltentabelle columns = noColumns();
  // Eight characters fit dd.mm.yy, so the two-digit year in the row below has to come back as
  // 2023.
  columns[0] = spalte("Datum", 8);
  columns[1] = spalte("Call", 10);
  BuildLogbuchDef(def(), laTextGetrennt, {dir.path() + "/log.txt", "", false}, noSlots(), columns,
                  0, 0, 1, false, ';');
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, line("15.04.23;QQ1AA"));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfQsoDate), "15.04.2023");
  EXPECT_EQ(feld(lfCall), "QQ1AA");
  // The second half opens the same logbook number again; a row left over from here could be found
  // first by its key walk.
  EmptyLogbuch(2, lsLogbuch);
  CloseLogbuch(2, lsLogbuch);

  // The ADIF reader's columns: its date type and format, then recognition.
  std::memset(static_cast<void *>(&def()), 0, sizeof(TLogbuchDefRec));
  def().Art = laAdif;
  def().Programm = "ADIF";
  def().Trennzeichen = ';';
  // Call and date stand in the opposite order from the first half, so correct values have to come
  // through the field map and not from fixed positions.
  column(1, "CALL", 10);
  column(2, "QSO_DATE", 8, 'D', "yyyymmdd");
  // Recognition needs the columns in place and has to run before the fields are read, because it
  // fills the slots by which feld() finds them.
  MatchSpaltenname(def());
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, "QQ2BB;20230415;", true);
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfQsoDate), "15.04.2023");
  EXPECT_EQ(feld(lfCall), "QQ2BB");
}

} // namespace
} // namespace quivel::import
