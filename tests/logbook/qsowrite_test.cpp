// Writing QSO fields, marking QSOs as QSL sent and the QSO line, on logbooks built through the
// catalogue and the record store.

#include "logbook/activelogbook.h"
#include "logbook/conditions.h"
#include "logbook/logfeld.h"
#include "logbook/qslflags.h"
#include "logbook/writefield.h"
#include "logbook_fixture.h"
#include "recordstore/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace quivel::logbook::testing {
namespace {

// Returns a copy of the first size bytes of the current record in logbook 2. Being a copy, it
// keeps the old state while a write changes the buffer, which the before and after comparisons
// rely on.
std::vector<uint8_t> bufferOf(uint16_t set, std::size_t size) {
  rs::TIFDFile *f = GetLogbuchFile(2, set);
  const auto *p = static_cast<const uint8_t *>(f->RecordBuffer());
  return std::vector<uint8_t>(p, p + size);
}

// Works on a logbook of fixed 293-byte records and a separate callbook, each holding one record
// for the same call. The logbook is open and that QSO is current when a test begins.
class SiblingWriteTest : public LogbookTest {
protected:
  // Both files are created and filled directly through the record store, then opened the way the
  // program does it, from the definition. ownFiles is emptied before OpenLogbuch opens the same
  // file by its path.
  void SetUp() override {
    LogbookTest::SetUp();
    rs::TIFDFile *f =
        createFile(dir.file("LOG2000.DAT"), 293,
                   siblingSchema(kKqso2000KeyCount, Kqso2000KeyLength, Kqso2000Key, 293));
    ASSERT_NE(f, nullptr);
    f->ClearRecord();
    putStr(f->Buffer, 4, "QQ1AA");
    putLong(f->Buffer, 40, recordstore::DMYToDate(1, 3, 2024));
    // Times are stored as seconds since midnight, so 9 * 3600 is 09:00.
    putLong(f->Buffer, 44, 9 * 3600);
    putStr(f->Buffer, 71, "SSB");
    putStr(f->Buffer, 196, "DL");
    putStr(f->Buffer, 255, "AB");
    f->Buffer[168] = 'N';
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    rs::TIFDFile *cb = createFile(dir.file("JQCBUCH.DAT"), 333, callbookSchema());
    ASSERT_NE(cb, nullptr);
    cb->ClearRecord();
    putStr(cb->Buffer, 4, "QQ1AA");
    putStr(cb->Buffer, 85, "QQ9MGR");
    cb->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    ownFiles.clear();
    def().Art = laDatenbank;
    def().Programm = "ZENTRELLA";
    def().Datei = dir.file("LOG2000.DAT");
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  }

  // Key numbers start at 1. The length, the uniqueness and the key text are all asked for with the
  // same last argument true and must stay in step. The builder reads 333 bytes, which has to match
  // the record size given to createFile.
  KeySchema callbookSchema() {
    KeySchema s;
    for (int k = 1; k <= kSiblingCallbookKeyCount; ++k)
      s.keys.push_back(KeyDef{static_cast<uint8_t>(SiblingCallbookKeyLength(k, true)),
                              !SiblingKeyUnique(k, true), true});
    s.builder = [](const void *rec, uint16_t k) {
      return SiblingCallbookKey(std::string_view(static_cast<const char *>(rec), 333), k, true);
    };
    return s;
  }
};

// Compares all 293 bytes, so a write that touched a neighbouring field would be noticed. Writing
// the same value again still returns true.
TEST_F(SiblingWriteTest, QslSentByteAndASecondWriteThatChangesNothing) {
  const auto before = bufferOf(lsLogbuch, 293);
  EXPECT_TRUE(WriteLogFeld(2, lfQslSent, lsLogbuch, "S"));
  auto once = bufferOf(lsLogbuch, 293);
  EXPECT_EQ(once[168], 'S');
  auto expected = before;
  expected[168] = 'S';
  EXPECT_EQ(once, expected); // no other byte moved
  EXPECT_TRUE(WriteLogFeld(2, lfQslSent, lsLogbuch, "S"));
  EXPECT_EQ(bufferOf(lsLogbuch, 293), once);
  EXPECT_EQ(GetQSLSentStatus(), "S");
}

// Closing and reopening the logbook shows that the mark reached the file and not just the buffer.
// The field is a single byte here, so S replaces N, whereas the item list further down keeps both
// as NS.
TEST_F(SiblingWriteTest, MarkQSLSentStoresTheRecord) {
  EXPECT_EQ(GetQSLSentStatus(), "N");
  EXPECT_TRUE(MarkQSLSent());
  CloseLogbuch(2, lsLogbuch);
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  EXPECT_EQ(bufferOf(lsLogbuch, 293)[168], 'S');
  EXPECT_EQ(GetQSLSentStatus(), "S");
}

// Day and month need two digits: 1.3.2024 is refused while 02.03.2024 is taken. A refused value
// must return false without having changed any of the 293 bytes.
TEST_F(SiblingWriteTest, UnparsableDateOrTimeLeavesTheRecordUnchanged) {
  const auto before = bufferOf(lsLogbuch, 293);
  EXPECT_FALSE(WriteLogFeld(2, lfQsoDate, lsLogbuch, "1.3.2024"));
  EXPECT_FALSE(WriteLogFeld(2, lfTimeOff, lsLogbuch, "9h15"));
  EXPECT_EQ(bufferOf(lsLogbuch, 293), before);
  EXPECT_TRUE(WriteLogFeld(2, lfQsoDate, lsLogbuch, "02.03.2024"));
  int32_t day = 0;
  // The date is a four-byte number at offset 40. The temporary copy lives until the end of this
  // statement, long enough for the memcpy.
  std::memcpy(&day, bufferOf(lsLogbuch, 293).data() + 40, 4);
  EXPECT_EQ(day, recordstore::DMYToDate(2, 3, 2024));
}

// Both start time fields end up in the same four bytes at offset 44. 12:34:56 is stored as 45296
// seconds and 09:15, which has no seconds, as 33300.
TEST_F(SiblingWriteTest, StartTimeFieldsByLength) {
  auto startTime = [] {
    int32_t t = 0;
    std::memcpy(&t, bufferOf(lsLogbuch, 293).data() + 44, 4);
    return t;
  };
  EXPECT_TRUE(WriteLogFeld(2, lfTimeOnAlt, lsLogbuch, "12:34:56")); // written as 44
  EXPECT_EQ(startTime(), 12 * 3600 + 34 * 60 + 56);
  EXPECT_TRUE(WriteLogFeld(2, lfTimeOn, lsLogbuch, "09:15")); // written as 28
  EXPECT_EQ(startTime(), 9 * 3600 + 15 * 60);
}

// The manager belongs to the callbook and not to the QSO record, so this write has to open the
// callbook, find the record by the QSO's call, store the value and close the file again.
TEST_F(SiblingWriteTest, CallbookColumns) {
  EXPECT_TRUE(WriteLogFeld(2, lfQslVia, lsLogbuch, "QQ7NEW"));
  EXPECT_EQ(Dateien.VRXCBUCHZentrella.F, nullptr); // closed again
  // The write left the callbook closed, so it is opened here by hand for reading the value back.
  ASSERT_TRUE(OpenVRXCBUCHZentrella());
  EXPECT_EQ(feld(lfQslVia), "QQ7NEW");
  CloseVRXCBUCHZentrella();

  // A call without callbook record: nothing changes, and the callbook is closed again.
  const std::string before = quivel::test::readFileBytes(dir.file("JQCBUCH.DAT"));
  auto *rec = static_cast<uint8_t *>(GetLogbuchFile(2, lsLogbuch)->RecordBuffer());
  // Changes the call only in the record buffer, without storing it. That is enough to make the
  // callbook search look for a call that has no record.
  putStr(rec, 4, "QQ3CC");
  EXPECT_FALSE(WriteLogFeld(2, lfQslVia, lsLogbuch, "QQ6XYZ"));
  EXPECT_EQ(Dateien.VRXCBUCHZentrella.F, nullptr);
  // The failed search must not leave its error class set, since later code would take it for an
  // error of its own.
  EXPECT_EQ(rs::IfdErrorClass, 0);
  EXPECT_EQ(quivel::test::readFileBytes(dir.file("JQCBUCH.DAT")), before);
}

// The line is built from the selection, so the QSO is first copied there from the logbook. Columns
// 25 to 52 are 28 entries; with the 24 default ones that makes 52, and 51 without the log check.
TEST_F(SiblingWriteTest, QsoLineListsTheDefaultColumnsThenTheRest) {
  ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  ASSERT_TRUE(CopyQSOToAuswahl(2, true));
  std::string line;
  FormatQSOLine(2, lsAuswahl, true, line, "");
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Each pass moves start behind the semicolon just found. After the last one it equals the line
  // length only if nothing follows that semicolon.
  for (std::size_t p; (p = line.find(';', start)) != std::string::npos; start = p + 1)
    entries.push_back(line.substr(start, p - start));
  EXPECT_EQ(start, line.size()); // every entry is followed by ';'
  // The 24 default columns 1, 2, 3, 4, 5, 7, 8, 18, 22, 23, 24, ... then 25 to 52; entry 46
  // (the log check) is left out without a log-check text.
  ASSERT_EQ(entries.size(), 51u);
  EXPECT_EQ(entries[0], "QQ1AA");
  EXPECT_EQ(entries[4], "SSB");
  EXPECT_EQ(entries[9], "N");
  EXPECT_EQ(entries[10], "DL");
}

// The QSO line of the print list in the three binary layouts of the sibling program: a call
// longer than the call's column of 8 stays whole, a shorter one fills it; the end time shows as
// a placeholder prints it: the time the QSO holds, "00:00" for 0 (midnight, or no end time as
// that program leaves it: the record cannot tell the two apart) and a blank time for -1.
TEST_F(LogbookTest, TheSiblingsQsoLineShowsWholeCallsAndTheEndTimeAsTheLabelPrintsIt) {
  // The record size and the byte offsets of the call, the start time and the end time. VOREX98 has
  // a layout of its own, while the other two share their offsets and differ in the name and the
  // keys.
  struct Layout {
    const char *programm;
    std::size_t groesse, call, zeit, ende;
    KeySchema schema;
  } const layouts[] = {
      {"VOREX98", 721, 8, 55, 59,
       siblingSchema(kKevaqso8KeyCount, Kevaqso8KeyLength, Kevaqso8Key, 721)},
      {"VOREX99", 293, 4, 44, 48,
       siblingSchema(kKevaqso9KeyCount, Kevaqso9KeyLength, Kevaqso9Key, 293)},
      {"ZENTRELLA", 293, 4, 44, 48,
       siblingSchema(kKqso2000KeyCount, Kqso2000KeyLength, Kqso2000Key, 293)},
  };
  // A nine-character call exceeds the column of eight and a four-character one leaves it partly
  // empty. The end times cover zero, 10:30 as 37800 seconds, and -1.
  struct Qso {
    const char *call;
    int32_t ende;
    const char *zeigt; // the end time the line shows
  } const qsos[] = {{"QQ0AA0000", 0, "00:00"},
                    {"OE/DL1ABC", 10 * 3600 + 30 * 60, "10:30"},
                    {"OE/DL1ABD", -1, "  :  "},
                    {"QQ1A", 0, "00:00"}};
  int nr = 0;
  for (const Layout &l : layouts) {
    SCOPED_TRACE(l.programm);
    // Each layout gets a file of its own, LOG1.DAT to LOG3.DAT.
    const std::string name = "LOG" + std::to_string(++nr) + ".DAT";
    rs::TIFDFile *f = createFile(dir.file(name), static_cast<uint16_t>(l.groesse), l.schema);
    ASSERT_NE(f, nullptr);
    for (const Qso &q : qsos) {
      f->ClearRecord();
      putStr(f->Buffer, l.call, q.call);
      putLong(f->Buffer, l.zeit, 9 * 3600);
      putLong(f->Buffer, l.ende, q.ende);
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    def().Art = laDatenbank;
    def().Programm = l.programm;
    def().Datei = dir.file(name);
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    ASSERT_TRUE(OpenLogbuch(2, lsAuswahl));
    // The size check below expects exactly the four QSOs of this layout, so the selection has to
    // be empty before the copying starts.
    EmptyLogbuch(2, lsAuswahl);
    for (bool ok = FirstLogbuchQSOByKey(2, 1, lsLogbuch); ok;
         ok = NextLogbuchQSOByKey(2, 1, lsLogbuch))
      ASSERT_TRUE(CopyQSOToAuswahl(2, true));
    // Filled in the same loop, so equal positions in the two lists belong to the same QSO. The
    // last check for each QSO depends on this.
    std::vector<std::string> zeilen, gedruckt;
    for (bool ok = FirstLogbuchQSOByKey(2, 1, lsAuswahl); ok;
         ok = NextLogbuchQSOByKey(2, 1, lsAuswahl)) {
      std::string zeile;
      FormatQSOLines(2, lsAuswahl, &zeile, nullptr, "");
      zeilen.push_back(zeile);
      // What a placeholder of the end time prints under its default mask.
      bool isDate = false;
      int32_t tag = rs::kNoDate;
      std::string ende;
      FormatPlatzhalter(2, 11, "hh:mm", lsAuswahl, isDate, tag, nullptr, ende);
      gedruckt.push_back(ende);
    }
    ASSERT_EQ(zeilen.size(), std::size(qsos));
    for (const Qso &q : qsos) {
      SCOPED_TRACE(q.call);
      std::string call = q.call;
      if (call.size() < 8)
        call.resize(8, ' ');
      // The rows come in key order and not in the order of qsos, so each one is looked up by its
      // call. The blank after the call requires the next column to begin right behind it: QQ1A is
      // searched with four blanks of padding and one separator.
      const auto zeile = std::find_if(zeilen.begin(), zeilen.end(), [&](const std::string &z) {
        return z.starts_with(call + ' ');
      });
      ASSERT_NE(zeile, zeilen.end());
      // The start time and the end time, each a column of its own.
      EXPECT_NE(zeile->find(" 09:00 "), std::string::npos) << *zeile;
      // One colon for each of the two times. The blank end time keeps its colon, so the count is 2
      // in that case too.
      EXPECT_EQ(std::count(zeile->begin(), zeile->end(), ':'), 2) << *zeile;
      EXPECT_NE(zeile->find(std::string(" ") + q.zeigt + " "), std::string::npos) << *zeile;
      EXPECT_EQ(gedruckt[static_cast<std::size_t>(zeile - zeilen.begin())], q.zeigt);
    }
    // Both sets are closed before the next layout points the definition to another file.
    CloseLogbuch(2, lsAuswahl);
    CloseLogbuch(2, lsLogbuch);
  }
}

// A logbook read from delimited text refuses the write and keeps its record as it was. Its sent
// status is NOVAL, although the row carries a J.
TEST_F(LogbookTest, DelimitedLogbookIsNotWritten) {
  def().Art = laTextGetrennt;
  def().Trennzeichen = ';';
  column(1, "CALL", 10);
  def().FeldKarte1[0] = 1;
  ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
  addRow(lsLogbuch, line("QQ1AA;J"));
  ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  const auto before = bufferOf(lsLogbuch, LogbuchRecSize);
  EXPECT_FALSE(WriteLogFeld(2, lfCall, lsLogbuch, "QQ2BB"));
  EXPECT_EQ(bufferOf(lsLogbuch, LogbuchRecSize), before);
  EXPECT_EQ(GetQSLSentStatus(), "NOVAL");
}

// Works on records of variable length: a fixed part of 23 bytes, with the length of the item list
// as a four-byte number at offset 8, followed by the items themselves. An item takes two bytes
// more than its text.
class KindNineWriteTest : public LogbookTest {
protected:
  // Creates the file with the key set that belongs to the definition, stores one record per string
  // in rows and makes the first one current. The 30 in the definition and the 30 passed to
  // LogbuchKeysOf have to agree.
  void open(const std::vector<std::string> &rows, const std::string &name = "LB400001.DAT") {
    def().Art = laZentrellaLogbuch;
    def().Programm = "ZENTRELLA4";
    def().Datei = dir.file(name);
    def().LogbuchSchluesselAnzahl = 30;
    const KeySchema schema = LogbuchKeysOf(def(), LogbuchSet::Logbuch, 30, nullptr, FeldDefTable);
    rs::TIFDFile *f = createFile(dir.file(name), 23, schema, true);
    ASSERT_NE(f, nullptr);
    for (const std::string &r : rows) {
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, r.data(), r.size());
      // The list length and the record length must both follow the data: the first counts the
      // items alone, the second adds the 23 bytes in front of them.
      putLong(f->Buffer, 8, static_cast<int32_t>(r.size()));
      f->SetVarRecLength(static_cast<uint16_t>(23 + r.size()));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
  }
  // Cuts the item list out of the current record. It trusts the stored length, so a write that
  // changed the items without updating offset 8 would show up here.
  std::string items() {
    const auto rec = bufferOf(lsLogbuch, LogbuchRecSize);
    int32_t n = 0;
    std::memcpy(&n, rec.data() + 8, 4);
    return std::string(reinterpret_cast<const char *>(rec.data() + 23), static_cast<size_t>(n));
  }
};

// One record goes through a series of writes, each building on the one before. Both locators and a
// distance are there from the start, so the later steps can watch the distance being emptied and
// worked out again.
TEST_F(KindNineWriteTest, ItemsLocatorsAndDistance) {
  open({item(1, "15.03.2024") + item(2, "QQ1AA") + item(6, "JO62QM") + item(42, "JN58TD") +
        item(68, "500") + item(13, "J")});
  // A semicolon in the value is stored as a comma.
  EXPECT_TRUE(WriteLogFeld(2, lfComment, lsLogbuch, "a;b"));
  EXPECT_EQ(Kind9ItemValue(bufferOf(lsLogbuch, LogbuchRecSize).data(), lfComment), "a,b");
  // The time: 28 goes to 44 with ":00".
  EXPECT_TRUE(WriteLogFeld(2, lfTimeOn, lsLogbuch, "12:34"));
  EXPECT_EQ(Kind9ItemValue(bufferOf(lsLogbuch, LogbuchRecSize).data(), lfTimeOn), "12:34:00");
  // Removing an item shortens the list by its length.
  const std::size_t before = items().size();
  EXPECT_TRUE(WriteLogFeld(2, lfComment, lsLogbuch, ""));
  // The comment had become a,b, three characters plus two bytes for the item itself, which makes
  // 5.
  EXPECT_EQ(items().size(), before - 5);
  // The partner's locator "JO51" empties the distance; a real one brings it back.
  EXPECT_TRUE(WriteLogFeld(2, lfGridsquare, lsLogbuch, "JO51"));
  EXPECT_EQ(Kind9ItemValue(bufferOf(lsLogbuch, LogbuchRecSize).data(), lfKm), "");
  EXPECT_TRUE(WriteLogFeld(2, lfGridsquare, lsLogbuch, "JO62QM"));
  const std::string km = Kind9ItemValue(bufferOf(lsLogbuch, LogbuchRecSize).data(), lfKm);
  EXPECT_EQ(km.size(), 6u);
  // The two locators lie roughly 500 km apart. The wide bounds check that a plausible distance was
  // computed without tying the test to one formula.
  EXPECT_GT(std::stoi(km), 300);
  EXPECT_LT(std::stoi(km), 700);
  // An empty own locator empties the distance.
  EXPECT_TRUE(WriteLogFeld(2, lfOwnGridsquare, lsLogbuch, ""));
  EXPECT_EQ(Kind9ItemValue(bufferOf(lsLogbuch, LogbuchRecSize).data(), lfKm), "");
}

// J is replaced by S, while N or unknown characters stay and S is put behind them. XY has no
// status, being neither a known letter nor a single character, yet it is still marked as XYS.
TEST_F(KindNineWriteTest, MarkQSLSentAndTheSentState) {
  struct Case {
    const char *sent;
    const char *status;
    const char *marked;
  };
  const Case cases[] = {{"J", "J", "S"},   {"N", "N", "NS"}, {"S", "S", "S"},
                        {"NS", "N", "NS"}, {"X", "X", "XS"}, {"XY", "", "XYS"}};
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sent);
    // Every case writes a new file, numbered by n, and closes its logbook at the end, so no case
    // sees the record of another.
    open({item(1, "15.03.2024") + item(2, "QQ1AA") + item(13, c.sent)},
         "LB40000" + std::to_string(++n) + ".DAT");
    EXPECT_EQ(GetQSLSentStatus(), c.status);
    EXPECT_TRUE(MarkQSLSent());
    CloseLogbuch(2, lsLogbuch);
    ASSERT_TRUE(OpenLogbuch(2, lsLogbuch));
    ASSERT_TRUE(FirstLogbuchQSOByKey(2, 1, lsLogbuch));
    EXPECT_EQ(feld(lfQslSent), c.marked);
    CloseLogbuch(2, lsLogbuch);
  }
}

// Fills the item list so far that the sent item, two bytes plus the S, has no room. The call must
// then fail and leave the whole record as it was.
TEST_F(KindNineWriteTest, MarkQSLSentFailsWhenTheItemDoesNotFit) {
  std::string full = item(1, "15.03.2024") + item(2, "QQ1AA");
  // Each filler adds 253 + 2 = 255 bytes. The first two items take 12 + 7 = 19, so 31 fillers
  // bring the list to 7924, and the last item closes the gap of 74 with 72 characters.
  while (full.size() + 255 <= 7998)
    full += item(57, std::string(253, 'x'));
  full += item(66, std::string(7998 - full.size() - 2, 'y'));
  ASSERT_EQ(full.size(), 7998u);
  open({full});
  const auto before = bufferOf(lsLogbuch, LogbuchRecSize);
  EXPECT_FALSE(MarkQSLSent());
  EXPECT_EQ(bufferOf(lsLogbuch, LogbuchRecSize), before);
}

// Evaluates conditions against the current QSO. The lowercase qq1 matches QQ1AA, so the comparison
// of beginnings ignores case.
TEST_F(KindNineWriteTest, ConditionsOnTheActiveLogbook) {
  open({item(1, "15.03.2024") + item(2, "QQ1AA") + item(16, "CW")});
  TBedingungRec b{};
  b.Op = boBeginntMit;
  b.Wert = "qq1";
  // Feld counts from 0 while the lf numbers count from 1, hence the - 1.
  b.Feld = lfCall - 1;
  EXPECT_TRUE(CheckBedingungen(2, std::span(&b, 1), lsLogbuch, false));
  b.Op = boKleiner;
  // As plain text 15.03.2024 would sort after 01.01.2025, so the expected true shows that the
  // values are compared as dates.
  b.Wert = "01.01.2025";
  b.Feld = lfQsoDate - 1;
  EXPECT_TRUE(CheckBedingungen(2, std::span(&b, 1), lsLogbuch, false));
  b.Wert = "01.01.2024";
  EXPECT_FALSE(CheckBedingungen(2, std::span(&b, 1), lsLogbuch, false));
}

} // namespace
} // namespace quivel::logbook::testing
