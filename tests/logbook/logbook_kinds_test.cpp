// One small logbook per kind, built through the catalogue and the record store and wired into
// the current label: keys as long as their definitions, navigation in key order, and the text of
// every mapped field.

#include "logbook/activelogbook.h"
#include "logbook/logfeld.h"
#include "logbook_fixture.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::logbook::testing {
namespace {

using Strings = std::vector<std::string>;

constexpr uint32_t kRecordOrder = 1u << 0;
constexpr uint32_t kCallOrder = 1u << 2;

class DelimitedLogbookTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
    column(4, "Comment", 30);
    column(5, "FREQ", 8);
    column(6, "BAND", 5);
    column(7, "TIME_ON_H", 2);
    column(8, "TIME_ON_M", 2);
    column(9, "DXCC", 3);
    column(10, "CALLPREFIX", 4);
    column(11, "SUFFIX", 4);
    def().FeldKarte2[5] = 1; // field 1
    def().FeldKarte1[0] = 2; // field 2
    def().FeldKarte1[1] = 3; // fields 14 and 16
    def().FeldKarte1[2] = 5; // field 18
    def().FeldKarte1[3] = 6; // fields 15 and 17
    def().FeldKarte2[1] = 9; // field 3
  }

  // Opens the logbook with the key columns of the description and adds three QSOs.
  void openAndFill() {
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    addRow(lsLogbuch, line("15.03.2024;QQ3AA;CW;tnx qsl via qq1xyz, 73;14,205;;9;5;230;;"));
    addRow(lsLogbuch, line("01.01.2024;QQ1BB;SSB;Q: QQ1XY;7,050;40 m;12;30;DL;;"));
    addRow(lsLogbuch, line("31.12.2023;QQ1XYZ;FM;EU-005 nice;;;;;;F;P"));
  }
};

TEST_F(DelimitedLogbookTest, CallOrderAddsTheKeyColumnOnceAndWalksInCallOrder) {
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  EmptyLogbuch(2, lsLogbuch); // the file is made anew with the keys of the reopen
  EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 2);
  EXPECT_EQ(def().SchluesselLogbuch[0] + 0, 2);
  EXPECT_EQ(def().LogbuchSchluesselAnzahl + 0, 2);
  rs::TIFDFile *reopened = GetLogbuchFile(2, lsLogbuch);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->NumKeys, 2);

  // The label record on disk carries the new key column.
  Dateien.QVLABELS.F->FirstRecord(1);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(AktLabel->Logbuch.SchluesselLogbuch[0] + 0, 2);

  // Asked again: the same key, without opening the file again.
  EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 2);
  EXPECT_EQ(GetLogbuchFile(2, lsLogbuch), reopened);

  addRow(lsLogbuch, line("15.03.2024;QQ3AA;CW;;14,205;;9;5;230;;"));
  addRow(lsLogbuch, line("01.01.2024;QQ1BB;SSB;;7,050;40 m;12;30;DL;;"));
  addRow(lsLogbuch, line("31.12.2023;QQ1XYZ;FM;;;;;;;F;P"));
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1BB", "F/QQ1XYZ/P", "QQ3AA"}));
  EXPECT_EQ(walk(lsLogbuch, 1, lfCall), (Strings{"QQ3AA", "QQ1BB", "F/QQ1XYZ/P"}));
  for (bool ok = FirstLogbuchQSOByKey(2, 2, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 2, lsLogbuch))
    expectKeyLengths(lsLogbuch);

  FirstLogbuchQSO(2, kCallOrder, lsLogbuch);
  EXPECT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(feld(lfCall), "QQ1BB");
  NextLogbuchQSO(2, kCallOrder, lsLogbuch);
  EXPECT_EQ(feld(lfCall), "F/QQ1XYZ/P");
  LastLogbuchQSO(2, kCallOrder, lsLogbuch);
  EXPECT_EQ(feld(lfCall), "QQ3AA");
}

// A logbook that holds QSOs already gets its new key when it is opened again: the index is
// built anew from the records.
TEST_F(DelimitedLogbookTest, ANewKeyColumnOfAFilledLogbook) {
  openAndFill();
  EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 2);
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1BB", "F/QQ1XYZ/P", "QQ3AA"}));
  EXPECT_EQ(CountLogbuchQSOs(2, lsLogbuch), 3);
}

TEST_F(DelimitedLogbookTest, FieldsOfEveryMappedColumnAndTheDerivedValues) {
  openAndFill();
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfQsoDate), "15.03.2024");
  EXPECT_EQ(feld(lfCall), "QQ3AA");
  EXPECT_EQ(feld(lfMode), "CW");
  EXPECT_EQ(feld(lfModeAlt), "a");
  EXPECT_EQ(feld(lfFreq), "14,205");
  EXPECT_EQ(feld(lfBand), "20 m"); // the band column is empty: the band of 14.205 MHz
  EXPECT_EQ(feld(lfBandAlt), "e");
  EXPECT_EQ(feld(lfDxccPfx), "DL"); // entity 230
  EXPECT_EQ(feld(lfTimeOnAlt), "09:05");
  EXPECT_EQ(feld(lfTimeOn), "09:05:00");
  EXPECT_EQ(feld(lfTimeOff), "00:00");
  EXPECT_EQ(feld(lfQslVia), "qq1xyz"); // "QSL VIA" is found before "VIA"
  EXPECT_EQ(feld(lfComment), "tnx qsl via qq1xyz, 73");

  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfBand), "40 m");
  EXPECT_EQ(feld(lfFreq), "7,050");
  EXPECT_EQ(feld(lfDxccPfx), "DL"); // not a number: stays
  EXPECT_EQ(feld(lfTimeOn), "12:30:00");
  EXPECT_EQ(feld(lfQslVia), "QQ1XY");

  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfCall), "F/QQ1XYZ/P");
  EXPECT_EQ(feld(lfIota), "EU-005");
  EXPECT_EQ(feld(lfTimeOnAlt), ""); // no time column holds a value
  EXPECT_EQ(feld(lfTimeOff), "00:00");
  EXPECT_EQ(feld(lfBand), "");
  EXPECT_EQ(feld(lfQslVia), "");
}

TEST_F(DelimitedLogbookTest, WithoutACallColumnTheCallOrderHasNoKey) {
  openAndFill();
  column(2, "RUF", 10);
  EXPECT_EQ(SelectLogbuchKey(2, kCallOrder, lsLogbuch), 0);
  FirstLogbuchQSO(2, kCallOrder, lsLogbuch);
  EXPECT_EQ(rs::IfdErrorClass, 1);
  FirstLogbuchQSO(2, kRecordOrder, lsLogbuch);
  EXPECT_EQ(rs::IfdErrorClass, 0);
}

TEST_F(DelimitedLogbookTest, CountsOfBothSetsAndTheCopyIntoTheSelection) {
  openAndFill();
  ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
  EXPECT_EQ(CountLogbuchQSOs(2, lsLogbuch), 3);
  EXPECT_EQ(CountLogbuchQSOs(2, 16), 3);                          // bit 4 alone counts the logbook
  EXPECT_EQ(GetLogbuchFile(2, 16), GetLogbuchFile(2, lsAuswahl)); // but is the copy file
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 0);

  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_TRUE(CopyQSOToAuswahl(2, true));
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_TRUE(CopyQSOToAuswahl(2, true));
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 2);
  EXPECT_TRUE(CopyQSOToAuswahl(2, false)); // written over the current one: no new QSO
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 2);

  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsAuswahl));
  EXPECT_EQ(feld(lfCall, lsAuswahl), "QQ3AA");
  EXPECT_EQ(feld(lfTimeOn, lsAuswahl), "09:05:00");
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsAuswahl));
  EXPECT_EQ(feld(lfCall, lsAuswahl), "QQ1BB");

  DeleteLogbuchQSO(2, lsAuswahl, false);
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 1);
  EmptyLogbuch(2, lsAuswahl);
  EXPECT_EQ(CountLogbuchQSOs(2, lsAuswahl), 0);
  EXPECT_EQ(CountLogbuchQSOs(2, lsLogbuch), 3);
}

TEST_F(DelimitedLogbookTest, QSOKeysFindTheirQSOAndAKeyBetweenTwoFindsNothing) {
  openAndFill();
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  std::string second;
  GetQSOKey(2, lsLogbuch, second);
  EXPECT_EQ(second, rs::LongToKey(2));
  DeleteLogbuchQSO(2, lsLogbuch, true);
  EXPECT_EQ(CountLogbuchQSOs(2, lsLogbuch), 2);
  EXPECT_EQ(feld(lfCall), "F/QQ1XYZ/P");

  EXPECT_FALSE(FindQSOByKey(2, lsLogbuch, second)); // between QSO 1 and QSO 3
  EXPECT_EQ(feld(lfCall), "F/QQ1XYZ/P");            // the current QSO stays
  EXPECT_TRUE(FindQSOByKey(2, lsLogbuch, rs::LongToKey(1)));
  EXPECT_EQ(feld(lfCall), "QQ3AA");
}

TEST_F(DelimitedLogbookTest, KeyWidthsAreCutTo30AndRaisedTo1) {
  column(12, "WIDE", 45);
  column(13, "NONE", 0);
  def().SchluesselLogbuch[0] = 12;
  def().SchluesselLogbuch[1] = 13;
  def().SchluesselLogbuch[2] = 2;
  def().LogbuchSchluesselAnzahl = 4;
  openAndFill();
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  EXPECT_EQ(f->KeyDef(2)->KeyLength, 30);
  EXPECT_EQ(f->KeyDef(3)->KeyLength, 1);
  EXPECT_EQ(f->KeyDef(4)->KeyLength, 10);
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  expectKeyLengths(lsLogbuch);
  std::string key;
  f->GetKey(4, key);
  EXPECT_EQ(key, "QQ3AA     ");
}

// The key builder keeps the description of the open: a key column changed in the label while the
// file is open does not change the keys of that file.
TEST_F(DelimitedLogbookTest, KeysFollowTheDescriptionOfTheOpen) {
  def().SchluesselLogbuch[0] = 2; // CALL
  def().LogbuchSchluesselAnzahl = 2;
  openAndFill();
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  def().SchluesselLogbuch[0] = 3; // MODE, changed behind the open file's back
  std::string key;
  f->GetKey(2, key);
  EXPECT_EQ(key, "QQ3AA     ");
  // A change of the record still moves its call key, and the index stays whole.
  f->PutRecord();
  EXPECT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1BB", "F/QQ1XYZ/P", "QQ3AA"}));
}

TEST_F(LogbookTest, DelimitedKeysOfTheExamplesABCAndABC) {
  def().Art = laTextGetrennt;
  def().Trennzeichen = ';';
  column(1, "ONE", 3);
  column(2, "TWO", 3);
  column(3, "THREE", 3);
  column(4, "FOUR", 3);
  for (int k = 0; k < 4; ++k)
    def().SchluesselLogbuch[k] = static_cast<uint8_t>(k + 1);
  def().LogbuchSchluesselAnzahl = 5;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, line("a;b;c"));
  addRow(lsLogbuch, line("abc"));
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  const Strings expected[] = {{"A  ", "B  ", "C  ", "   "}, {"ABC", "ABC", "ABC", "ABC"}};
  int row = 0;
  for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 1, lsLogbuch), ++row) {
    Strings keys;
    for (uint16_t k = 2; k <= 5; ++k) {
      std::string key;
      f->GetKey(k, key);
      keys.push_back(key);
    }
    EXPECT_EQ(keys, expected[row]) << "row " << row;
  }
  EXPECT_EQ(row, 2);
}

TEST_F(LogbookTest, DBaseRowsAndAHeaderWhoseColumnsRunPastTheRecord) {
  def().Art = laDBase;
  column(1, "CALL", 10);
  column(2, "QSO_DATE", 8, 'D');
  column(3, "MODE", 4);
  column(4, "COMMENT", 20);
  for (int c = 5; c <= 40; ++c)
    column(c, "X" + std::to_string(c), 255);
  column(41, "NAME", 10);
  def().FeldKarte1[0] = 1;
  def().FeldKarte2[5] = 2;
  def().FeldKarte1[1] = 3;
  def().FeldKarte4[1] = 41; // field 19 lies beyond the data area
  def().SchluesselLogbuch[0] = 1;
  def().SchluesselLogbuch[1] = 41;
  def().LogbuchSchluesselAnzahl = 3;
  def().SatzGroesse = 43;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, std::string(" QQ2BB     20240101CW  QSL VIA QQ9AB       "));
  addRow(lsLogbuch, std::string(" QQ1AA     20231224SSB dok: B01            "));
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  EXPECT_EQ(f->KeyDef(2)->KeyLength, 10);
  EXPECT_EQ(f->KeyDef(3)->KeyLength, 10);

  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1AA", "QQ2BB"}));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  expectKeyLengths(lsLogbuch);
  std::string key;
  f->GetKey(3, key);
  EXPECT_EQ(key, std::string(10, ' '));
  EXPECT_EQ(feld(lfQsoDate), "01.01.2024");
  EXPECT_EQ(feld(lfMode), "CW");
  EXPECT_EQ(feld(lfQslVia), "QQ9AB");
  EXPECT_EQ(feld(lfName), "");
  EXPECT_EQ(platz(41), "");
  EXPECT_EQ(platz(40), "");
  ASSERT_TRUE(NextLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(feld(lfDok), "B01");

  // Copied into the selection with the record length of the source.
  ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
  EXPECT_TRUE(CopyQSOToAuswahl(2, true));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsAuswahl));
  EXPECT_EQ(feld(lfCall, lsAuswahl), "QQ1AA");
}

TEST_F(LogbookTest, FixedWidthLinesShorterThanTheirColumns) {
  def().Art = laTextFest;
  column(1, "CALL", 8);
  column(2, "QSO_DATE", 8);
  column(3, "MODE", 4);
  def().FeldKarte1[0] = 1;
  def().FeldKarte1[1] = 3;
  def().SchluesselLogbuch[0] = 3;
  def().LogbuchSchluesselAnzahl = 2;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, line("QQ1XYZ  20240315ssb"));
  addRow(lsLogbuch, line("QQ2A    20240101C"));
  addRow(lsLogbuch, line("QQ3"));
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  Strings keys, modes;
  for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 1, lsLogbuch)) {
    std::string key;
    f->GetKey(2, key);
    keys.push_back(key);
    modes.push_back(feld(lfMode));
  }
  EXPECT_EQ(keys, (Strings{"SSB ", "C   ", "    "}));
  EXPECT_EQ(modes, (Strings{"ssb", "C", ""}));
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ3", "QQ2A", "QQ1XYZ"}));
}

TEST_F(LogbookTest, AdifRowsByTheirStoredLength) {
  def().Art = laAdif;
  def().Trennzeichen = ';';
  def().Programm = "ADIF";
  column(1, "CALL", 12);
  column(2, "QSO_DATE", 8);
  column(3, "MODE", 6);
  column(4, "QSL_VIA", 10);
  def().FeldKarte1[0] = 1;
  def().FeldKarte1[1] = 3;
  def().SchluesselLogbuch[0] = 1;
  def().LogbuchSchluesselAnzahl = 2;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, "QQ2BB;20240101;FT8;QQ9AB;", true);
  addRow(lsLogbuch, "QQ1AA;20231224;SSB;;", true);
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"QQ1AA", "QQ2BB"}));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  expectKeyLengths(lsLogbuch);
  EXPECT_EQ(feld(lfQslVia), "QQ9AB"); // found by its column name
  EXPECT_EQ(platz(3), "FT8");
  EXPECT_EQ(platz(5), "");

  // The line "A;B;" gives A, B and an empty third column.
  GetLogbuchFile(2, lsLogbuch)->ClearRecord();
  uint8_t *buf = GetLogbuchFile(2, lsLogbuch)->Buffer;
  std::memcpy(buf + 23, "A;B;", 4);
  putLong(buf, 8, 4);
  EXPECT_EQ(platz(1), "A");
  EXPECT_EQ(platz(2), "B");
  EXPECT_EQ(platz(3), "");
  // A stored length beyond the data area reads the data area only.
  putLong(buf, 8, 100000);
  EXPECT_EQ(platz(2), "B");
}

TEST_F(LogbookTest, InputFormDataFileAndARecordWhoseLengthBytesRunPastItsEnd) {
  def().Art = laEingabeDatei;
  def().Datei = "MEINFORM.DAT";
  def().Programm = "Meine Form";
  def().FeldKarte1[0] = 1;
  def().FeldKarte4[1] = 2;  // field 19: the name
  def().FeldKarte5[3] = 40; // field 36 beyond every field of a damaged record
  def().LogbuchSchluesselAnzahl = 2;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  auto fields = [](const Strings &values) {
    std::string data;
    for (const std::string &v : values)
      data += std::string(1, static_cast<char>(v.size())) + v;
    return data + std::string(1, '\0');
  };
  addRow(lsLogbuch, fields({"qq2bb", "Hans"}));
  addRow(lsLogbuch, fields({"qq1aa", "Otto"}));
  addRow(lsLogbuch, std::string(7990, '\xFF'));
  rs::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
  EXPECT_EQ(f->KeyDef(2)->KeyLength, 20);
  // Key 2 is the form's first field, upper-cased and padded to 20.
  EXPECT_EQ(walk(lsLogbuch, 2, lfCall), (Strings{"qq1aa", "qq2bb", std::string(255, '\xFF')}));
  EXPECT_EQ(walk(lsLogbuch, 2, lfName), (Strings{"Otto", "Hans", std::string(255, '\xFF')}));
  for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
       ok = NextLogbuchQSOByKey(2, 1, lsLogbuch))
    expectKeyLengths(lsLogbuch);
  LastLogbuchQSO(2, kRecordOrder, lsLogbuch);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(feld(lfQslVia), "");
  EXPECT_EQ(platz(40), "");
  EXPECT_EQ(platz(31).size(), 255u);
}

} // namespace
} // namespace quivel::logbook::testing
