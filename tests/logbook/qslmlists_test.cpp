/*
 * Tests how two QSL manager lists are filled from files and then shown. A dBase image built in
 * memory or a plain text is written to the temporary directory, imported into an open record store
 * file and read back through that file's Buffer, a key browser or a complete grid. Messages,
 * questions and the file choice pass through program-wide hooks, which the fixture turns into
 * vectors and a preset path that the tests can check. Record store calls report through the global
 * IfdErrorClass, so it has to be looked at before the next call.
 */
#include "controls/browlook.h"
#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbrow.h"
#include "logbook/catalogue.h"
#include "logbook/qslmanager.h"
#include "logbook/qslmlists.h"
#include "recordstore/engine.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "support/logbook_env.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::logbook {
namespace {

using namespace quivel::recordstore;
using controls::TKBrowser;
using text::PadStr;

// Reads a length-prefixed text: rec[offset] holds the length and the characters start one byte
// later. The length is capped at the field size, so a wrong length byte cannot pull in the next
// field. The offsets used below lie end to end: 4 + 1 + 12 = 17 and 17 + 1 + 10 = 28.
std::string ShortAt(const uint8_t *rec, int offset, int cap) {
  return std::string(reinterpret_cast<const char *>(rec) + offset + 1,
                     std::min<int>(rec[offset], cap));
}

// One dBase row before padding. A flag of '*' makes it a deleted row, a blank makes it a live one.
struct DbfRecord {
  char flag;
  std::string call, manager, note;
};

// An "MGR.DBF" image: 193-byte header (header length 193, record length 47 and the record
// count in the dBase places), 47-byte records, the end-of-file mark.
std::string MgrDbf(const std::vector<DbfRecord> &records, uint16_t headerLen = 193,
                   uint16_t recLen = 47, int announced = -1) {
  std::string b(193, '\0');
  b[0] = 0x03;
  // A negative count means the true number of records. A test passes its own number to make the
  // header disagree with the data.
  const uint32_t n = announced < 0 ? static_cast<uint32_t>(records.size()) : announced;
  std::memcpy(&b[4], &n, 4);
  // headerLen and recLen change only what the header claims. The image still has 193 header bytes
  // and 47-byte rows, which is how the damaged variants are made.
  std::memcpy(&b[8], &headerLen, 2);
  std::memcpy(&b[10], &recLen, 2);
  std::memcpy(&b[32], "CALL", 4); // a field descriptor, not read by the import
  b[192] = 0x0D;
  for (const DbfRecord &r : records) {
    // The flag is byte 0 and byte 1 stays blank. The fields then fill 2 to 13, 14 to 23 and 24 to
    // 38, and the blanks up to byte 46 bring the row to 47.
    std::string rec(47, ' ');
    rec[0] = r.flag;
    rec.replace(2, 12, PadStr(r.call, 12));
    rec.replace(14, 10, PadStr(r.manager, 10));
    rec.replace(24, 15, PadStr(r.note, 15));
    b += rec;
  }
  b += '\x1A';
  return b;
}

// Gives each test both lists open and empty, with the user's side of the program replaced by
// members: what would be shown is collected, questions are answered yes, and the file choice
// returns chosenFile. Grids made by a test belong to the fixture, because they must be gone before
// the lists are closed.
class QslmListsTest : public ::testing::Test {
protected:
  // The environment has to start before the lists are opened, and the pointers are taken from
  // Dateien only after that. The hooks capture this, so they must not be called once the fixture
  // is gone.
  void SetUp() override {
    ASSERT_TRUE(env.start());
    ASSERT_TRUE(OpenKEVAQSLM());
    ASSERT_TRUE(OpenKEVAQSLO());
    qslm = Dateien.KEVAQSLM.F;
    qslo = Dateien.KEVAQSLO.F;
    controls::browMessageHooks().showFehler = [this](const std::string &t) { errors.push_back(t); };
    controls::browMessageHooks().showHinweis = [this](const std::string &, const std::string &h,
                                                      const std::string &t) {
      notices.push_back(h + "|" + t);
    };
    controls::browMessageHooks().askJaNein = [this](const std::string &, const std::string &,
                                                    const std::string &t) {
      questions.push_back(t);
      return true;
    };
    controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &,
                                                std::string &chosen) {
      // An empty chosenFile acts like a user who cancels the file dialog.
      if (chosenFile.empty())
        return false;
      chosen = chosenFile;
      return true;
    };
    label = std::make_unique<QLabel>();
    controls::mainWindowParts().eFortschrittlabel = label.get();
  }

  // Grids go first because they browse the files closed below. The final check fails a test in
  // which the program asked to exit.
  void TearDown() override {
    grids.clear();
    controls::mainWindowParts().reset(); // before the label goes
    CloseKEVAQSLM();
    CloseKEVAQSLO();
    EXPECT_TRUE(exits.empty());
  }

  std::string write(const std::string &name, const std::string &bytes) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(quivel::test::writeFileBytes(path, bytes));
    return path;
  }

  // The calls of KEVAQSLM in key order.
  std::vector<std::string> listCalls(TIFDFile *f) {
    std::vector<std::string> calls;
    f->FirstRecord(1);
    while (IfdErrorClass == 0) {
      calls.push_back(ShortAt(f->Buffer, 4, 12));
      f->NextRecord(1);
    }
    return calls;
  }

  // The reference stays valid when further grids are added, since the vector moves only the
  // pointers and not the grids. The adapters installed here decide which of the two lists the grid
  // can browse.
  controls::TqxBrow &grid(bool qq, int w = 520, int h = 260) {
    grids.push_back(std::make_unique<controls::TqxBrow>());
    controls::TqxBrow &g = *grids.back();
    g.resize(w, h);
    if (qq)
      InstallQSLMQQAdapters(g);
    else
      InstallQSLMAdapters(g);
    return g;
  }

  // First: everything below goes before the environment resets the program-wide state.
  quivel::test::LogbookEnv env;
  // The temporary data directory (path() and file(name)).
  const quivel::test::LogbookEnv &dir = env;
  std::vector<int> &exits = env.exits;
  // The record store's error messages.
  std::vector<std::string> &storeMessages = env.messages;
  std::vector<std::unique_ptr<controls::TqxBrow>> grids;
  // Taken from Dateien once in SetUp, so a test that closes and reopens a list must fetch the
  // pointer again before using it.
  TIFDFile *qslm = nullptr;
  TIFDFile *qslo = nullptr;
  std::unique_ptr<QLabel> label;
  std::string chosenFile;
  // The browse grid's messages and questions.
  std::vector<std::string> errors, notices, questions;
};

// Six rows of which five are live. They are deliberately out of key order, so a listing in key
// order shows that the index was used and not the order in the file.
const std::vector<DbfRecord> kManagers = {
    {' ', "DL1ABC", "DJ9ZZ", "seit 2001"}, {' ', "EA8XY", "EA8AA", ""},
    {'*', "F5GONE", "F6OLD", "geloescht"}, {' ', "OE3QQ", "OE1MGR", "nur direkt"},
    {' ', "DL2XYZ", "DK7AB", ""},          {' ', "G4ABC", "M0XYZ", "bureau"},
};

// Follows one import from the file to the stored record. Five of the six rows arrive, sorted by
// call, and the bar and the label are hidden again at the end.
TEST_F(QslmListsTest, DbaseImportTakesLiveRecordsAsStored) {
  const std::string path = write("MGR.DBF", MgrDbf(kManagers));
  QProgressBar bar;
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, path, &bar), QSLMImportResult::Imported);
  EXPECT_EQ(qslm->RecordCount(), 5);
  EXPECT_EQ(listCalls(qslm), (std::vector<std::string>{PadStr("DL1ABC", 12), PadStr("DL2XYZ", 12),
                                                       PadStr("EA8XY", 12), PadStr("G4ABC", 12),
                                                       PadStr("OE3QQ", 12)}));
  qslm->SearchRecord(1, PadStr("OE3QQ", 12));
  ASSERT_EQ(IfdErrorClass, 0);
  // Fields as the dBase file stores them, trailing blanks included.
  EXPECT_EQ(ShortAt(qslm->Buffer, 17, 10), "OE1MGR    ");
  EXPECT_EQ(ShortAt(qslm->Buffer, 28, 15), PadStr("nur direkt", 15));
  // Each field keeps its full width and gets a semicolon: 12 + 1 + 10 + 1 + 15 + 1 = 40.
  EXPECT_EQ(QSLMRowText(qslm->Buffer).size(), 40u);
  EXPECT_EQ(QSLMRowText(qslm->Buffer), "OE3QQ       ;OE1MGR    ;nur direkt     ;");
  // The deleted record was counted but not added; the progress display is put away.
  EXPECT_EQ(bar.value(), 6);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_TRUE(label->isHidden());
  EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(errors.empty());
}

// The first 12 columns are the call, stored without its surrounding blanks, and the rest of the
// line is the manager text, cut at 80 characters. Both line endings are accepted, and so is a last
// line without one. Lines that are short or empty still make a record, which is why six lines give
// six records.
TEST_F(QslmListsTest, TextListImportByFixedColumns) {
  const std::string text = "DL1ABC      via QQ9AB direct only\r\n"
                           "  EA8X      QSL via EA8AA\r\n"
                           "SHORT\r\n"
                           "\r\n"
                           "OE3QQ       " +
                           std::string(300, 'x') +
                           "\n"
                           "G4ABC       VIA M0XYZ";
  const std::string path = write("qq3zb.txt", text);
  ASSERT_EQ(ImportQSLMQQTextFile(*qslo, path, nullptr), QSLMImportResult::Imported);
  EXPECT_EQ(qslo->RecordCount(), 6);
  struct Case {
    const char *call;
    std::string managerText;
  };
  const Case cases[] = {
      {"DL1ABC", "via QQ9AB direct only"}, {"EA8X", "QSL via EA8AA"}, {"SHORT", ""},
      {"OE3QQ", std::string(80, 'x')},     {"G4ABC", "VIA M0XYZ"},    {"", ""}, // the empty line
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    // The key is padded to 12 although the record holds the bare call, so a search needs PadStr
    // while the stored text is compared without it.
    qslo->SearchRecord(1, PadStr(c.call, 12));
    ASSERT_EQ(IfdErrorClass, 0);
    EXPECT_EQ(ShortAt(qslo->Buffer, 4, 12), c.call);
    EXPECT_EQ(ShortAt(qslo->Buffer, 17, 80), c.managerText);
  }
  // The manager lookup finds the call after "via" in an imported line.
  qslo->SearchRecord(1, PadStr("DL1ABC", 12));
  std::string via;
  // No record is passed in, so the search just above decides which line is examined. The result
  // keeps one trailing blank.
  ExtractQSLVia(via);
  EXPECT_EQ(via, "QQ9AB ");
  qslo->SearchRecord(1, PadStr("OE3QQ", 12));
  // Unlike the dBase list, this row text is not padded: the call and the text each end directly at
  // their semicolon.
  EXPECT_EQ(QSLMQQRowText(qslo->Buffer), "OE3QQ;" + std::string(80, 'x') + ";");
}

// The bar starts again at 0 after 9999, so it shows the record count modulo 10000. For 25000
// records that means two full runs and a last value of 25000 - 2 * 10000 = 5000.
TEST_F(QslmListsTest, ProgressRunsTwiceToTheMaximumFor25000Records) {
  std::vector<DbfRecord> many;
  many.reserve(25000);
  for (int i = 0; i < 25000; ++i) {
    char call[16];
    // Zero padding keeps the calls the same length and distinct, from K00000 to K24999.
    std::snprintf(call, sizeof call, "K%05d", i);
    // Mostly deleted records: they count for the progress bar but cost no record store work.
    many.push_back({i % 50 == 0 ? ' ' : '*', call, "MGR", ""});
  }
  const std::string path = write("MGR.DBF", MgrDbf(many));
  QProgressBar bar;
  std::vector<int> values;
  QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, path, &bar), QSLMImportResult::Imported);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 10000);
  EXPECT_EQ(bar.value(), 5000);
  int wraps = 0, atMax = 0;
  for (size_t i = 1; i < values.size(); ++i) {
    // A restart counts only if 0 directly follows 9999, so a bar that skipped values near the end
    // of a run would fail here.
    if (values[i] == 0 && values[i - 1] == 9999)
      ++wraps;
    if (values[i] == 9999)
      ++atMax;
  }
  EXPECT_EQ(wraps, 2);
  EXPECT_EQ(atMax, 2);
  // Every fiftieth row is live: 25000 / 50 = 500.
  EXPECT_EQ(qslm->RecordCount(), 500);
}

// Other dBase writers end the header with one byte more after the terminator and say so in the
// header's length field: the records start there, and import exactly as from the 193-byte form.
TEST_F(QslmListsTest, DbaseHeaderOf194BytesImportsLikeTheUsualOne) {
  // Collects the complete row texts in key order, so that the two imports are compared in every
  // field and not just by their calls.
  auto rows = [&] {
    std::vector<std::string> out;
    qslm->FirstRecord(1);
    while (IfdErrorClass == 0) {
      out.push_back(QSLMRowText(qslm->Buffer));
      qslm->NextRecord(1);
    }
    return out;
  };
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR.DBF", MgrDbf(kManagers)), nullptr),
            QSLMImportResult::Imported);
  const std::vector<std::string> usual = rows();
  ASSERT_EQ(usual.size(), 5u);

  // The claimed header length and the extra byte belong together: with 194 in the header, the
  // first record has to begin at byte 194. The second import replaces the first, so five rows are
  // expected again and not ten.
  std::string resaved = MgrDbf(kManagers, 194);
  resaved.insert(193, 1, '\0');
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR2.DBF", resaved), nullptr),
            QSLMImportResult::Imported);
  EXPECT_EQ(rows(), usual);
  EXPECT_TRUE(errors.empty());
}

// Each damaged file must give exactly one message and leave the five imported records alone. That
// requires the layout to be checked before the old list is touched.
TEST_F(QslmListsTest, DamagedDbaseFileIsRefusedAndTheOldListStays) {
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR.DBF", MgrDbf(kManagers)), nullptr),
            QSLMImportResult::Imported);
  ASSERT_EQ(qslm->RecordCount(), 5);
  struct Case {
    const char *what;
    std::string bytes;
  };
  const std::string full = MgrDbf(kManagers);
  // The first three cases lie about a length. The cut file holds 193 + 2 * 47 = 287 bytes, two
  // records where six are announced; the next ends inside the header at byte 100; the last
  // announces 40 records and holds six.
  const Case cases[] = {
      {"record length 48", MgrDbf(kManagers, 193, 48)},
      {"header length 20", MgrDbf(kManagers, 20, 47)},
      {"header length 5000", MgrDbf(kManagers, 5000, 47)},
      {"fewer records than announced", full.substr(0, 193 + 2 * 47)},
      {"shorter than its header", full.substr(0, 100)},
      {"more announced than held", MgrDbf(kManagers, 193, 47, 40)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    EXPECT_EQ(ImportQSLMDbfFile(*qslm, write("bad.dbf", c.bytes), nullptr),
              QSLMImportResult::WrongLayout);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QSLMDbfWrongLayout);
    EXPECT_EQ(qslm->RecordCount(), 5);
  }
  errors.clear();
  EXPECT_EQ(ImportQSLMDbfFile(*qslm, dir.file("missing.dbf"), nullptr),
            QSLMImportResult::CannotOpen);
  ASSERT_EQ(errors.size(), 1u);
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the two letters f would become part of the character code.
  EXPECT_EQ(errors[0], "Kann Datei MGR.DBF nicht \xF6"
                       "ffnen!");
  EXPECT_EQ(ImportQSLMQQTextFile(*qslo, dir.file("missing.txt"), nullptr),
            QSLMImportResult::CannotOpen);
  EXPECT_EQ(errors.back(), "Kann Datei nicht \xF6"
                           "ffnen!");
  EXPECT_EQ(listCalls(qslm).size(), 5u);
  // The refused and failed imports must not leave a list file behind in the temporary path.
  EXPECT_FALSE(quivel::test::fileExists(TempPfad + "KEVAQSLM.DAT"));
}

// Drives the key browser without a grid: on an empty list, on a single entry, page by page, within
// a key range and on a screen of one row. It then deletes records behind the browser's back and
// refreshes.
TEST_F(QslmListsTest, KeyBrowserOverTheImportedList) {
  TKBrowser empty(qslm, 100, 1, "", "", false);
  // Supplies the row texts for the browser. BuildRow reads the file's Buffer, so it relies on the
  // row's record being loaded when it is called; a nonzero Mark says that it could not be, and the
  // row then gets a fixed text and the result 1.
  struct Host : controls::TBrowRowHost {
    TIFDFile *f;
    int BuildRow(RowRec &row) override {
      if (row.Mark != 0) {
        row.Text = controls::RowUnreadableText;
        return 1;
      }
      row.Text = QSLMRowText(f->Buffer);
      return 0;
    }
  } host;
  host.f = qslm;
  bool changed = false;
  // With no entries both page calls return 1 instead of 0, and there is no current reference.
  EXPECT_EQ(empty.FirstPage(host, changed), 1);
  EXPECT_EQ(empty.LastPage(host, changed), 1);
  EXPECT_EQ(empty.CurrentRef(), 0);

  // One entry: its scroll estimate is 0.
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("one.dbf", MgrDbf({{' ', "SOLO", "M", ""}})), nullptr),
            QSLMImportResult::Imported);
  TKBrowser one(qslm, 100, 1, "", "", false);
  // Starts at 7 so that the 0 expected below must have been written by the call.
  uint16_t pos = 7;
  qslm->SearchRecord(1, PadStr("SOLO", 12));
  one.EstimateScrollPos(pos, 247, qslm->CurrentRef(), PadStr("SOLO", 12));
  EXPECT_EQ(pos, 0);

  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR.DBF", MgrDbf(kManagers)), nullptr),
            QSLMImportResult::Imported);
  TKBrowser b(qslm, 100, 1, "", "", false);
  // Three rows over five entries make the two pages overlap: the first ends with EA8XY and the
  // last begins with it.
  b.SetCount(3);
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  EXPECT_EQ(b.Screen[1].Text, "DL1ABC      ;DJ9ZZ     ;seit 2001      ;");
  EXPECT_EQ(b.Screen[3].Key, PadStr("EA8XY", 12));
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(b.Screen[1].Key, PadStr("EA8XY", 12));
  EXPECT_EQ(b.Screen[3].Key, PadStr("OE3QQ", 12));
  // The screen already shows the last page, so the step forward succeeds but moves by 0 lines. The
  // 9 only proves that moved was set.
  uint16_t moved = 9;
  int res = 0;
  b.LineForward(host, 1, moved, true, 1, changed, res);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(moved, 0);

  // A key range given as a prefix.
  TKBrowser dl(qslm, 100, 1, "DL", "DL", false);
  // The same prefix as lower and upper bound takes in every call that begins with it, here DL1ABC
  // and DL2XYZ.
  ASSERT_EQ(dl.FirstPage(host, changed), 0);
  EXPECT_EQ(dl.LastFilled(), 2);
  EXPECT_EQ(dl.Screen[2].Key, PadStr("DL2XYZ", 12));

  // A one-row screen shows the last entry on the last page.
  TKBrowser single(qslm, 100, 1, "", "", false);
  single.SetCount(1);
  ASSERT_EQ(single.LastPage(host, changed), 0);
  EXPECT_EQ(single.Screen[1].Key, PadStr("OE3QQ", 12));

  // The entries at scroll positions 0 and the maximum.
  int32_t ref = 0;
  IFDKeyStr key;
  b.KeyAtScrollPos(host, 0, ref, key, 4);
  EXPECT_EQ(key, PadStr("DL1ABC", 12));
  b.KeyAtScrollPos(host, 4, ref, key, 4);
  EXPECT_EQ(key, PadStr("OE3QQ", 12));

  // Refresh after deleting the current record.
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  // Row 2 is DL2XYZ, the record about to be deleted. After the refresh the next entry, EA8XY,
  // moves up into row 2 and the current row number stays 2.
  b.SetCurrent(2);
  qslm->SearchRecord(1, PadStr("DL2XYZ", 12));
  qslm->DeleteRecord(0);
  ASSERT_EQ(b.Refresh(host, changed), 0);
  EXPECT_EQ(b.Screen[2].Key, PadStr("EA8XY", 12));
  EXPECT_EQ(b.Current, 2);

  // An unreadable row: the record goes, its index entry stays.
  const int32_t ref3 = b.Screen[3].Ref;
  EngineDeleteRecord(qslm->FileBlock(), ref3);
  ASSERT_EQ(b.Refresh(host, changed), 0);
  EXPECT_EQ(b.Screen[3].Text, controls::RowUnreadableText);
  EXPECT_EQ(b.Screen[3].Ref, ref3);
  storeMessages.clear();
}

// The position is kept by key and not by row number. The new file adds AA1AA and DL0NEW, which
// both sort before EA8XY, so the entry moves from third to fifth place and must still be the
// current one.
TEST_F(QslmListsTest, ReimportKeepsTheGridPosition) {
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR.DBF", MgrDbf(kManagers)), nullptr),
            QSLMImportResult::Imported);
  controls::TqxBrow &g = grid(false);
  ASSERT_TRUE(BrowseQSLM(g));
  // Two steps down from the first entry DL1ABC lead over DL2XYZ to EA8XY.
  g.DoLineDown();
  g.DoLineDown();
  IFDKeyStr key;
  g.GetCurrentKey(key);
  ASSERT_EQ(key, PadStr("EA8XY", 12));

  std::vector<DbfRecord> more = kManagers;
  more.push_back({' ', "AA1AA", "W1XX", ""});
  more.push_back({' ', "DL0NEW", "DL1MGR", ""});
  chosenFile = write("MGR2.DBF", MgrDbf(more));
  ReimportQSLM(g, nullptr);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Daten neu einlesen?");
  ASSERT_EQ(notices.size(), 1u); // the import's own hint
  EXPECT_EQ(notices[0], std::string("Datenimport|") + QSLMDbfHint);
  EXPECT_EQ(qslm->RecordCount(), 7);
  g.GetCurrentKey(key);
  EXPECT_EQ(key, PadStr("EA8XY", 12));
  EXPECT_EQ(g.grid->Cell(0, g.Engine()->Current), "EA8XY       ");

  // A damaged file on re-import: refused, the list and the position stay.
  chosenFile = write("BAD.DBF", MgrDbf(kManagers, 193, 32));
  ReimportQSLM(g, nullptr);
  EXPECT_EQ(qslm->RecordCount(), 7);
  g.GetCurrentKey(key);
  EXPECT_EQ(key, PadStr("EA8XY", 12));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), QSLMDbfWrongLayout);

  // The QQ3ZB list: hint, question, import.
  chosenFile = write("qq.txt", "DL1ABC      via QQ9AB\nZZ9ZZ       via AA0AA\n");
  controls::TqxBrow &q = grid(true);
  ASSERT_TRUE(BrowseQSLMQQ(q));
  ReimportQSLMQQ(q, nullptr);
  EXPECT_EQ(notices.back(), std::string("Datenimport|") + QSLMQQHint);
  EXPECT_EQ(qslo->RecordCount(), 2);
}

TEST_F(QslmListsTest, HeadersAndSortEntries) {
  // The titles depend on this program-wide switch, so it is set before any title is built.
  text::LanguageSwitch = 1;
  const std::string t = QSLMTitles();
  EXPECT_EQ(t.size(), 255u);
  // The call column takes 14 characters and a semicolon, the manager column 11 and a semicolon, so
  // the third title starts at 15 + 12 = 27.
  EXPECT_EQ(t.substr(0, 28), " Call         ;Manager    ;H");
  EXPECT_EQ(t.substr(27, 51), PadStr("Hinweis", 50) + ";");
  EXPECT_EQ(QSLMQQTitles(), " Call         ;Manager    ");
  controls::TqxBrow &g = grid(false);
  ASSERT_TRUE(BrowseQSLM(g));
  EXPECT_EQ(g.grid->ColCount(), 4);
  EXPECT_EQ(g.SearchColumn(), " Call");
  EXPECT_EQ(g.SortEntryCount(), 1);
  std::string entry;
  g.GetSortEntry(0, entry);
  EXPECT_EQ(entry, "Call");
  controls::TqxBrow &q = grid(true);
  ASSERT_TRUE(BrowseQSLMQQ(q));
  EXPECT_EQ(q.grid->ColCount(), 2);
  // Without a list buffer the headers stay as they are.
  controls::TqxBrow &none = grid(false);
  // The first grid browses the list that is closed next, so it is destroyed beforehand. Its slot
  // in grids stays as a null pointer, and g must not be used from here on.
  grids.front().reset();
  CloseKEVAQSLM();
  SetQSLMHeader(none);
  EXPECT_EQ(none.Titles(), "");
  // Opened again so that TearDown finds the list in the state it expects to close.
  ASSERT_TRUE(OpenKEVAQSLM());
}

// Draws each grid into an image, saves it for viewing and checks one background pixel in the
// current row and one in the row above it.
TEST_F(QslmListsTest, RendersBothGridsForALook) {
  ASSERT_EQ(ImportQSLMDbfFile(*qslm, write("MGR.DBF", MgrDbf(kManagers)), nullptr),
            QSLMImportResult::Imported);
  ASSERT_EQ(ImportQSLMQQTextFile(
                *qslo,
                write("qq.txt", "DL1ABC      via QQ9AB direct only\nEA8XY       QSL via EA8AA\n"
                                "OE3QQ       via OE1MGR (bureau)\nG4ABC       VIA M0XYZ\n"),
                nullptr),
            QSLMImportResult::Imported);
  struct Case {
    bool qq;
    const char *file;
  };
  for (const Case &c : {Case{false, "qslm_grid.png"}, Case{true, "qslmqq_grid.png"}}) {
    SCOPED_TRACE(c.file);
    controls::TqxBrow &g = grid(c.qq);
    g.setCaption(c.qq ? "QSL-Manager QQ3ZB" : "QSL-Manager QQ7XA");
    controls::StyleBrowNew(g);
    ASSERT_TRUE(c.qq ? BrowseQSLMQQ(g) : BrowseQSLM(g));
    g.DoLineDown();
    const QImage img = g.Render();
    const std::string path = quivel::test::testOutputDir() + "/" + c.file;
    ASSERT_TRUE(img.save(QString::fromStdString(path)));
    // The current row (second data row) in the look's dark blue, the first row light.
    const QPoint at = g.grid->mapTo(&g, QPoint(0, 0));
    // Cell rectangles are relative to the inner grid, while the image covers the whole control, so
    // at is added to shift them. The sampled pixel, 3 left of the column's right edge at half
    // height, has to miss the text, because a glyph would not have the background colour.
    const QRect row2 = g.grid->CellRect(1, 2);
    const QRect row1 = g.grid->CellRect(1, 1);
    EXPECT_EQ(QColor(img.pixel(at + QPoint(row2.right() - 3, row2.center().y()))),
              platform::toQColor(controls::BrowCurrentRowColor));
    EXPECT_EQ(QColor(img.pixel(at + QPoint(row1.right() - 3, row1.center().y()))),
              platform::toQColor(controls::BrowOddRowColor));
    // The dBase list shows its calls with the stored blanks, the text list without them.
    EXPECT_EQ(g.grid->Cell(0, 1), c.qq ? "DL1ABC" : "DL1ABC      ");
  }
}

} // namespace
} // namespace quivel::logbook
