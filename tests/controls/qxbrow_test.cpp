/*
 * Drives a real grid over small record files and checks what its calls, keys and clicks do to the
 * cells, the current key, the scroll bar, the sort controls and the drawn pixels. The fixture
 * builds the grid and wires callbacks that read the fixture's file, titles and sort entries when
 * they run, so a test changes those before it calls Open. Questions, errors and notices go through
 * program-wide hooks into vectors, and answer decides what a question returns. The key mapping and
 * the character width are tested as plain functions. The last group covers the CD edition's
 * variants, partly through a program-wide switch and partly by calling the CD methods directly.
 */
#include "brow_fixture.h"
#include "controls/browlook.h"
#include "controls/edition.h"
#include "controls/lookhelpers.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "platform/gui/keys.h"
#include "text/zellen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quivel::controls::testing {
namespace {

// Keys come back padded with blanks to their field width, so they are cut before comparing. Only
// trailing blanks go; a string of nothing but blanks finds no last character and gives an empty
// string.
std::string Trimmed(const std::string &s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

class QxBrowTest : public ListFileTest {
protected:
  void SetUp() override {
    ListFileTest::SetUp();
    // The notice flag belongs to the class, not to a grid, so an earlier test may have used it up;
    // each test starts with the notice still due.
    TqxBrow::DirektNoticePending() = true;
    browMessageHooks().askJaNein = [this](const std::string &, const std::string &headline,
                                          const std::string &text) {
      // The title is dropped, and headline and text are joined with '|' so that one comparison
      // covers both.
      asked.push_back(headline + "|" + text);
      return answer;
    };
    browMessageHooks().showFehler = [this](const std::string &t) { errors.push_back(t); };
    browMessageHooks().showHinweis = [this](const std::string &, const std::string &h,
                                            const std::string &t) {
      notices.push_back(h + "|" + t);
    };
  }
  void TearDown() override {
    // The grid was opened on the fixture's file, so it has to go before the base class tears down.
    brow.reset();
    ListFileTest::TearDown();
  }

  // A grid as a window would set it up: rows "call;manager;", titles, two sort entries.
  TqxBrow &makeGrid(int width = 500, int height = 300) {
    // Replaces and destroys the previous grid, so a reference from an earlier call must not be
    // used after this.
    brow = std::make_unique<TqxBrow>();
    brow->resize(width, height);
    brow->show();
    brow->activateWindow();
    // Qt gives a widget the keyboard focus only in the active window, and several tests call
    // setFocus() on the inner grid.
    QApplication::setActiveWindow(brow.get());
    brow->OnBuildRow = [this](RowRec &rr) {
      // Each value ends with a ';', the last one too, which matches the form of the titles.
      rr.Text = ShortAt(file->Buffer, 4, 12) + ";" + ShortAt(file->Buffer, 17, 10) + ";";
    };
    brow->OnSetHeaderFooter = [this] {
      // The braces zero the array, so columns without an entry have no sort key. Column 0 sorts by
      // key 1 and column 1 by key 2.
      BrowColumnBytes keys{};
      keys[0] = 1;
      keys[1] = 2;
      brow->SetColumns(titles, " Call", keys, BrowColumnBytes{});
    };
    brow->OnInitSortList = [this] {
      // Emptying the list first keeps a repeated call from doubling the entries.
      brow->ClearSortList();
      for (const auto &e : sortEntries)
        brow->AddSortEntry(e);
    };
    // Entries count from 0 and keys from 1: entry 1, "Manager", selects key 2.
    brow->OnSortList2Key = [](int i, IFDKeyStr &, IFDKeyStr &) { return i + 1; };
    return *brow;
  }

  // Row 0 holds the titles, so the first record is in row 1.
  std::string cell(int col, int row) const { return brow->grid->Cell(col, row); }

  std::unique_ptr<TqxBrow> brow;
  std::string titles = "Call         ;Manager    ;";
  std::vector<std::string> sortEntries = {"Call", "Manager"};
  std::vector<std::string> asked, errors, notices;
  // The reply to a question; a test sets it to false to play a user who declines.
  bool answer = true;
};

TEST_F(QxBrowTest, GridThatWasNeverOpenedDoesNothing) {
  addNumbered(3);
  TqxBrow &b = makeGrid();
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(b.GetKeyNr(), 0);
  EXPECT_EQ(b.GetCurrentRef(), 0);
  EXPECT_EQ(b.ReadRowRecord(), 5);
  EXPECT_FALSE(b.ReadCurrentRecord());
  b.FirstPage();
  b.NextPage();
  b.DoLineDown();
  b.LastPage();
  b.Refresh();
  uint16_t key = platform::VK_DOWN;
  b.KeyDown(key, Qt::NoModifier);
  // An unhandled key keeps its value; a grid that had taken it would have set it to 0.
  EXPECT_EQ(key, platform::VK_DOWN);
  EXPECT_EQ(b.GetLastCommand(), 0);
  // A non-empty start value shows that the call really clears the key.
  IFDKeyStr k = "x";
  b.GetCurrentKey(k);
  EXPECT_EQ(k, "");
  EXPECT_TRUE(errors.empty());
}

TEST_F(QxBrowTest, GridDoesNothingWhileTheRecordStoreIsBusy) {
  addNumbered(30);
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  // The flag is program-wide and is read on each call, so it also stops a grid that was opened
  // before. It has to be cleared again or the grid stays inactive.
  ifdGlobals().busy = true;
  EXPECT_FALSE(b.IsActive());
  b.LastPage();
  b.DoLineDown();
  EXPECT_EQ(b.GetCurrentRef(), 0);
  EXPECT_EQ(b.ReadRowRecord(), 5);
  ifdGlobals().busy = false;
  IFDKeyStr k;
  b.GetCurrentKey(k);
  // Still the first record: the moves made while busy were dropped, not queued.
  EXPECT_EQ(Trimmed(k), "C001");
}

TEST_F(QxBrowTest, OpenFailuresNameTheirStep) {
  struct Case {
    const char *what;
    bool initOk;
    bool withFile;
    bool brokenFile;
    const char *message;
  };
  // The number at the end of the message tells the failing step, and the init callback is asked
  // first: its refusal gives 1 although a file is present.
  const Case cases[] = {
      {"refused init", false, true, false, "Fehler beim Erstellen der Liste! (FNr 1)"},
      {"no data file", true, false, false, "Fehler beim Erstellen der Liste! (FNr 3)"},
      {"engine refuses", true, true, true, "Fehler beim Erstellen der Liste! (FNr 4)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TqxBrow &b = makeGrid();
    int released = 0;
    b.OnInit_brDats = [&] { return c.initOk; };
    b.OnEntf_brDats = [&] { ++released; };
    TIFDFile *f = c.withFile ? file : nullptr;
    std::unique_ptr<TIFDFile> broken;
    if (c.brokenFile) {
      f = openList("KAPUTT");
      // Done() before Open leaves a file object that exists but that the engine refuses, which
      // separates step 4 from the missing file of step 3.
      f->Done();
    }
    try {
      b.Open(f, 1, 0, 0, "", "");
      ADD_FAILURE() << "no exception";
    } catch (const EConstructorInvalid &e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The release callback runs exactly once on a failed Open, even when the init callback itself
    // refused.
    EXPECT_EQ(released, 1);
    // The callbacks capture released and c by reference, so the grid must be gone before this pass
    // of the loop ends.
    brow.reset();
  }
  exits.clear();
}

TEST_F(QxBrowTest, OpenLoadsTheFirstPageAndTitles) {
  addNumbered(30);
  TqxBrow &b = makeGrid(500, 300);
  ASSERT_TRUE(b.Open(file, 1, 77, 0, "", ""));
  EXPECT_TRUE(b.IsActive());
  EXPECT_EQ(b.GetKeyNr(), 1);
  EXPECT_EQ(b.OpenTag(), 77);
  ASSERT_GT(b.VisibleRows(), 3);
  // One row more than the visible records, for the titles.
  EXPECT_EQ(b.grid->RowCount(), b.VisibleRows() + 1);
  // Two titles from a text with a trailing ';'; the last column takes the rest of the width.
  ASSERT_EQ(b.grid->ColCount(), 2);
  EXPECT_EQ(cell(0, 0), "Call         ");
  EXPECT_EQ(cell(1, 0), "Manager    ");
  // The title is 13 characters long with its padding and gets 14 character widths. The blanks in a
  // title therefore set the column's width.
  EXPECT_EQ(b.grid->ColWidth(0), 14 * b.CharWidth());
  // The last column takes what is left, so the parts add up to the client width exactly and no
  // horizontal scroll bar is needed.
  EXPECT_EQ(5 + b.grid->ColWidth(0) + 1 + b.grid->ColWidth(1) + 1, b.grid->ClientWidth());
  EXPECT_TRUE(b.hScroll->isHidden());
  EXPECT_EQ(b.SearchColumn(), " Call");
  // Rows in the cells.
  EXPECT_EQ(cell(0, 1), "C001");
  EXPECT_EQ(cell(1, 1), "MGR");
  // Builds the key of the last visible record: with 12 visible rows it is "C012", with 9 it is
  // "C009".
  EXPECT_EQ(cell(0, b.VisibleRows()),
            "C" + std::string(b.VisibleRows() < 10 ? "00" : "0") + std::to_string(b.VisibleRows()));
  EXPECT_EQ(b.GetCurrentRef(), b.Engine()->Screen[1].Ref);
  // Two sort entries: enabled, nothing chosen.
  EXPECT_EQ(b.SortEntryCount(), 2);
  EXPECT_TRUE(b.cbSort->isEnabled());
  // With more than one entry nothing is preselected, hence -1.
  EXPECT_EQ(b.SortlistItemIndex(), -1);
}

TEST_F(QxBrowTest, RowTextsIntoCells) {
  addNumbered(3);
  // Set before Open, which fetches the titles through the callback and derives the number of
  // columns from them.
  titles = "A;B;C;";
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  ASSERT_EQ(b.grid->ColCount(), 3);
  struct Case {
    std::string text;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"x;y;z;w;v;", {"x", "y", "z"}}, // parts beyond the last column are dropped
      {"p;;q", {"p", "", "q"}},        // two ';' give an empty cell
      {"only;", {"only", "", ""}},     // the last column is cleared first
      {"", {"", "", ""}},              // an empty text clears the row
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    b.SetRowCells(c.text, 2);
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(cell(col, 2), c.cells[col]) << col;
  }
  // Row 0 and rows beyond the grid are left alone.
  b.SetRowCells("bad;", 0);
  EXPECT_EQ(cell(0, 0), "A");
  // There is nothing to compare here; the call only has to return without touching a row that does
  // not exist.
  b.SetRowCells("bad;", 500);
}

// A row built the producers' way keeps a ';' typed into a value inside its cell: the cell
// shows the ';' and every later value stays in its own column.
TEST_F(QxBrowTest, SemicolonInsideAValueStaysInItsCell) {
  addNumbered(3);
  titles = "A;B;C;D;";
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  ASSERT_EQ(b.grid->ColCount(), 4);
  struct Case {
    std::vector<std::string> values;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {{"DL1ABC", "M\xFCller; Hans", "59", "x"}, {"DL1ABC", "M\xFCller; Hans", "59", "x"}},
      {{"a;b;c", "", "d"}, {"a;b;c", "", "d", ""}},   // an empty value keeps its column
      {{"", ";", "", "end;"}, {"", ";", "", "end;"}}, // a value of only ';', one ending in ';'
      {{";lead", "mid"}, {";lead", "mid", "", ""}},   // a value starting with ';'
  };
  for (const Case &c : cases) {
    std::string row;
    // The row is written by the same function the producers use and read back by SetRowCells, so
    // the test ties the two together and does not depend on how a ';' is marked. Three values in
    // four columns leave the last cell empty.
    for (const std::string &v : c.values)
      text::AppendZelle(row, v);
    SCOPED_TRACE(row);
    b.SetRowCells(row, 2);
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(cell(col, 2), c.cells[static_cast<size_t>(col)]) << col;
  }
}

// Below 3000 records the maximum is the count minus one, and never below 0 for an empty file. From
// 3000 on a coarser range applies, so the bar's value is no longer a record number; the ends of
// the list must still land on 0 and the maximum.
TEST_F(QxBrowTest, VerticalScrollMaximumByRecordCount) {
  struct Case {
    int records;
    int max;
  };
  for (const Case &c : {Case{0, 0}, Case{1, 0}, Case{2999, 2998}, Case{3000, 247}}) {
    SCOPED_TRACE(c.records);
    // The cases share one file, so it is emptied before the next count is filled in.
    file->DeleteFileBlock();
    for (int i = 0; i < c.records; ++i) {
      char buf[16];
      // Zero padding makes the text order of the keys equal to the numeric order.
      std::snprintf(buf, sizeof buf, "K%05d", i);
      file->ClearRecord();
      PutShort(file->Buffer, 4, 12, buf);
      file->AddRecord();
    }
    TqxBrow &b = makeGrid();
    ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
    b.UpdateScrollBar();
    EXPECT_EQ(b.ScrollMax(), c.max);
    EXPECT_EQ(b.vScroll->maximum(), c.max);
    if (c.records > 0) {
      b.LastPage();
      EXPECT_EQ(b.vScroll->value(), c.max);
      b.FirstPage();
      EXPECT_EQ(b.vScroll->value(), 0);
    } else {
      // An empty list has no current record, which is an ordinary answer and not an error to
      // report.
      EXPECT_FALSE(b.ReadCurrentRecord());
      EXPECT_TRUE(errors.empty());
    }
    brow.reset();
  }
}

TEST_F(QxBrowTest, MapBrowKeyTable) {
  struct Case {
    BrowShift shift;
    uint16_t key;
    uint16_t code;
  };
  const Case cases[] = {
      {BrowShift::None, 9, 179},    {BrowShift::None, 13, 3},     {BrowShift::None, 27, 4},
      {BrowShift::None, 33, 14},    {BrowShift::None, 34, 15},    {BrowShift::None, 38, 12},
      {BrowShift::None, 40, 13},    {BrowShift::None, 45, 187},   {BrowShift::None, 46, 188},
      {BrowShift::None, 'A', 1001}, {BrowShift::None, 'B', 1002}, {BrowShift::None, 'D', 1003},
      {BrowShift::None, 'I', 1008}, {BrowShift::None, 'K', 1010}, {BrowShift::None, 'W', 1022},
      {BrowShift::None, 'Z', 1025}, {BrowShift::None, 'C', 0},    {BrowShift::None, 'J', 0},
      {BrowShift::None, 'X', 0},    {BrowShift::None, 'Y', 0},    {BrowShift::None, 107, 197},
      {BrowShift::None, 109, 198},  {BrowShift::None, 112, 0},    {BrowShift::None, 113, 150},
      {BrowShift::None, 121, 158},  {BrowShift::None, 122, 0},    {BrowShift::None, 123, 0},
      {BrowShift::None, 36, 0},     {BrowShift::None, 35, 0},     {BrowShift::None, 37, 0},
      {BrowShift::None, 39, 0},     {BrowShift::Shift, 112, 141}, {BrowShift::Shift, 115, 140},
      {BrowShift::Shift, 'A', 0},   {BrowShift::Shift, 13, 0},    {BrowShift::Ctrl, 'A', 183},
      {BrowShift::Ctrl, 'B', 182},  {BrowShift::Ctrl, 'D', 184},  {BrowShift::Ctrl, 'E', 149},
      {BrowShift::Ctrl, 'F', 189},  {BrowShift::Ctrl, 'G', 145},  {BrowShift::Ctrl, 'H', 143},
      {BrowShift::Ctrl, 'I', 180},  {BrowShift::Ctrl, 'K', 193},  {BrowShift::Ctrl, 'L', 181},
      {BrowShift::Ctrl, 'M', 191},  {BrowShift::Ctrl, 'N', 146},  {BrowShift::Ctrl, 'O', 147},
      {BrowShift::Ctrl, 'P', 194},  {BrowShift::Ctrl, 'Q', 199},  {BrowShift::Ctrl, 'R', 190},
      {BrowShift::Ctrl, 'S', 195},  {BrowShift::Ctrl, 'T', 148},  {BrowShift::Ctrl, 'U', 196},
      {BrowShift::Ctrl, 'V', 142},  {BrowShift::Ctrl, 'W', 192},  {BrowShift::Ctrl, 'Z', 185},
      {BrowShift::Ctrl, 'C', 0},    {BrowShift::Ctrl, 'J', 0},    {BrowShift::Ctrl, 'X', 0},
      {BrowShift::Ctrl, 'Y', 0},    {BrowShift::Ctrl, 112, 169},  {BrowShift::Ctrl, 121, 178},
      {BrowShift::Ctrl, 13, 0},     {BrowShift::Alt, 'A', 0},     {BrowShift::Alt, 113, 0},
      {BrowShift::Other, 'A', 0},
  };
  for (const Case &c : cases) {
    // A value outside the table shows that the function writes 0 for an unmapped key and does not
    // just leave the variable alone.
    uint16_t code = 12345;
    MapBrowKey(code, c.shift, c.key);
    EXPECT_EQ(code, c.code) << "key " << c.key << " shift " << static_cast<int>(c.shift);
  }
  // Two modifiers together count as Other, for which no code exists, while the keypad flag is
  // ignored so that keypad keys work like plain ones.
  EXPECT_EQ(BrowShiftOf(Qt::ShiftModifier | Qt::ControlModifier), BrowShift::Other);
  EXPECT_EQ(BrowShiftOf(Qt::KeypadModifier), BrowShift::None);
}

TEST_F(QxBrowTest, KeysMoveTheListAndSetTheLastCommand) {
  addNumbered(40);
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.grid->setFocus();
  const uint16_t rows = b.VisibleRows();
  uint16_t key = platform::VK_DOWN;
  b.KeyDown(key, Qt::NoModifier);
  // A key the grid has used comes back as 0, so the caller does not process it a second time.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(b.GetLastCommand(), 13);
  IFDKeyStr k;
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C002");
  key = platform::VK_NEXT;
  b.KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(b.GetLastCommand(), 15);
  // Paging keeps the list gapless: with 12 visible rows the first page ends at C012 and the next
  // one starts at C013.
  EXPECT_EQ(cell(0, 1), Calls("C", rows + 1, rows + 1)[0]);
  key = platform::VK_END;
  b.KeyDown(key, Qt::ControlModifier);
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C040");
  key = platform::VK_HOME;
  b.KeyDown(key, Qt::ControlModifier);
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C001");
  // Up on the first record, then an unhandled key goes to the owner.
  int posted = 0;
  // Receives commands the grid does not carry out itself. Returning true for 187, the code of
  // Insert, consumes the key; for any other code the key is handed back.
  b.OnProcessPostCommand = [&] {
    ++posted;
    return b.GetLastCommand() == 187;
  };
  key = platform::VK_INSERT;
  b.KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(posted, 1);
  key = 'Q';
  b.KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 'Q');
  // The command is recorded even though nobody took the key.
  EXPECT_EQ(b.GetLastCommand(), 1016);
  // The tool buttons and the wheel.
  int scrolled = 0;
  b.OnBrowScroll = [&] { ++scrolled; };
  b.toolButtons[2]->click(); // "naechster Datensatz" (image 3)
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C002");
  EXPECT_TRUE(b.PanelWheel(120));
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C001");
  // One call for the button and one for the wheel step; the keys before ran without this callback
  // being set.
  EXPECT_EQ(scrolled, 2);
}

TEST_F(QxBrowTest, EscAsksToCloseOnlyOnce) {
  addNumbered(3);
  TqxBrow &b = makeGrid();
  b.setCaption("QSL-Manager");
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.grid->setFocus();
  bool ok = false;
  answer = false;
  // Without a preceding Esc the grid closes unasked, even though the reply is set to no.
  b.CanClose(ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(asked.empty());
  uint16_t key = platform::VK_ESCAPE;
  b.KeyDown(key, Qt::NoModifier);
  EXPECT_TRUE(b.EscFlag());
  b.CanClose(ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Modul \"QSL-Manager\" beenden"), std::string::npos);
  // The question used up the Esc flag, so the next attempt closes without asking, although the
  // reply is still no.
  b.CanClose(ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(QxBrowTest, QuickSearchPositionsOnThePrefixOrTheKeyBeforeIt) {
  // The search depends on key order; none of these calls starts with E, which the third case
  // needs.
  for (const char *call : {"DA1AA", "DL1AB", "DL2CD", "F5XY", "G3ABC", "OE1X"})
    add(call);
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  struct Case {
    const char *typed;
    const char *current;
  };
  // The cases run on one grid, so their order matters: "ZZ" leaves the list where the case before
  // it stopped, on G3ABC. "E" would sort between DL2CD and F5XY and so stops on DL2CD.
  const Case cases[] = {
      {"dl2", "DL2CD"},                    // a matching key; typed text is upper-cased
      {"DL", "DL1AB"},                     // the first of several
      {"E", "DL2CD"},                      // no key begins with it: the last key before it
      {"G3ABC", "G3ABC"}, {"ZZ", "G3ABC"}, // beyond the last key: the list does not move
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Setting the text is enough to start the search; no key press or Enter is needed.
    b.eSuche->setText(QString::fromLatin1(c.typed));
    IFDKeyStr k;
    b.GetCurrentKey(k);
    EXPECT_EQ(Trimmed(k), c.current);
  }
  // The owner may make the key itself.
  b.OnSuchFeld2KeyStr = [] { return std::string("OE"); };
  b.eSuche->setText("x");
  IFDKeyStr k;
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "OE1X");
}

TEST_F(QxBrowTest, DeleteAfterConfirmation) {
  addNumbered(5);
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.grid->setFocus();
  b.DoLineDown(); // C002
  answer = false;
  uint16_t key = platform::VK_DELETE;
  b.KeyDown(key, Qt::NoModifier);
  ASSERT_EQ(asked.size(), 1u);
  // Without OnLoesch_Feld the question names the record by a general word; with it, the owner's
  // text appears between the quotes.
  EXPECT_EQ(asked[0], "Sicherheitsabfrage| L\xF6schen \"Datensatz\"");
  EXPECT_EQ(file->RecordCount(), 5);

  answer = true;
  b.OnLoesch_Feld = [] { return std::string("Call"); };
  b.DeleteCurrent();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Sicherheitsabfrage| L\xF6schen \"Call\"");
  EXPECT_EQ(file->RecordCount(), 4);
  IFDKeyStr k;
  b.GetCurrentKey(k);
  // The record after the deleted one becomes current and moves up into the same screen row.
  EXPECT_EQ(Trimmed(k), "C003");
  EXPECT_EQ(cell(0, 2), "C003");

  // The owner's refusal before the question, and the owner's own delete.
  b.OnBefore_Loesch = [] { return false; };
  b.DeleteCurrent();
  // The count of questions is unchanged: the owner's refusal comes before the user is asked.
  EXPECT_EQ(asked.size(), 2u);
  b.OnBefore_Loesch = nullptr;
  int ownDeletes = 0;
  b.OnDatensatz_Loeschen = [&] {
    ++ownDeletes;
    // The owner's callback takes the place of the grid's own delete, so the file still holds four
    // records.
    return false;
  };
  b.DeleteCurrent();
  EXPECT_EQ(ownDeletes, 1);
  EXPECT_EQ(file->RecordCount(), 4);

  // The last record of the key order: the new last record is shown.
  b.OnDatensatz_Loeschen = nullptr;
  // C001, C003, C004 and C005 are left, so deleting the last one has to step back to C004.
  b.LastPage();
  b.DeleteCurrent();
  b.GetCurrentKey(k);
  EXPECT_EQ(Trimmed(k), "C004");
  EXPECT_TRUE(errors.empty());
}

TEST_F(QxBrowTest, SortEntriesSwitchTheKeyAndKeepTheRecord) {
  add("AA1", "ZMGR");
  add("BB2", "AMGR");
  add("CC3", "MMGR");
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.DoLineDown(); // BB2
  b.setSortlistItemIndex(1);
  b.SelectSortItem();
  EXPECT_EQ(b.GetKeyNr(), 2);
  IFDKeyStr k;
  b.GetCurrentKey(k);
  // Key 2 is the manager padded to 10 characters followed by the call, which is why records with
  // the same manager still sort by call.
  EXPECT_EQ(k, PadStr("AMGR", 10) + "BB2");
  EXPECT_EQ(cell(0, 1), "BB2"); // AMGR sorts first
  // The record stays current while its place changes: BB2 was in row 2 under key 1 and is in row 1
  // under key 2.
  EXPECT_EQ(b.Engine()->Current, 1);

  // Fewer than two entries: disabled; one entry stays preselected.
  sortEntries = {"Call"};
  // This destroys the grid behind b; from here on only c may be used.
  TqxBrow &c = makeGrid();
  ASSERT_TRUE(c.Open(file, 1, 0, 0, "", ""));
  EXPECT_FALSE(c.cbSort->isEnabled());
  EXPECT_EQ(c.SortlistItemIndex(), 0);
}

// Choosing the sort entry of the current key again does nothing, except for key 9 of the
// sibling product's "JQCI" file, which is applied again.
TEST_F(QxBrowTest, JqciKeyNineIsAppliedAgain) {
  // Both files are built alike and differ only in name, so a different outcome can only come from
  // the name.
  for (const std::string name : {"JQCI", "JQCX"}) {
    SCOPED_TRACE(name);
    auto f = TIFDFile::Create({.name = name,
                               .fileName = DatenPfad + name,
                               .recordLength = kListRecLen,
                               .numKeys = 9,
                               .keyBuilder = ListKeys});
    ASSERT_NE(f, nullptr);
    f->DefineKey(1, 12, true);
    for (uint16_t k = 2; k <= 9; ++k)
      f->DefineKey(k, 16, true);
    file = f.get();
    // The fixture's list takes ownership; file is a plain pointer and needs the object to outlive
    // this pass, since the grid is still open on it.
    files.push_back(std::move(f));
    add("AA1", "ZMGR");
    add("BB2", "AMGR");

    TqxBrow &b = makeGrid();
    // Any entry leads to key 9, which is the key the grid is opened with, so the choice below
    // repeats the current key.
    b.OnSortList2Key = [](int, IFDKeyStr &, IFDKeyStr &) { return 9; };
    ASSERT_TRUE(b.Open(file, 9, 0, 0, "", ""));
    int applied = 0;
    // Copied before the callback is replaced, so the wrapper can still set the columns. Wrapping
    // it after Open leaves the call made while opening out of the count.
    const TBrowSimpleProc setColumns = b.OnSetHeaderFooter;
    b.OnSetHeaderFooter = [&] {
      ++applied;
      setColumns();
    };
    b.setSortlistItemIndex(0);
    b.SelectSortItem();
    EXPECT_EQ(applied, name == "JQCI" ? 1 : 0);
    EXPECT_EQ(b.GetKeyNr(), 9);
    EXPECT_EQ(cell(0, 1), "BB2"); // AMGR sorts first under key 9
  }
}

TEST(BrowCharWidth, OnePixelLessOnA640PixelScreen) {
  EXPECT_EQ(BrowCharWidth(8, 640), 7);
  EXPECT_EQ(BrowCharWidth(8, 800), 8);
  EXPECT_EQ(BrowCharWidth(8, 0), 8); // no screen
}

TEST_F(QxBrowTest, ColumnsBeyondTheFiftySlotsHaveNoSortKey) {
  addNumbered(3);
  std::string many;
  // Ten more titles than the column arrays have slots.
  for (int i = 0; i < 60; ++i)
    many += "T" + std::to_string(i) + ";";
  titles = many;
  // A narrow grid, so that 60 columns cannot fit and the horizontal scroll bar has to appear.
  TqxBrow &b = makeGrid(300, 200);
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  ASSERT_EQ(b.grid->ColCount(), 60);
  EXPECT_FALSE(b.hScroll->isHidden());
  StyleBrowNew(b);
  b.LastColumn();
  // Columns count from 0, so 59 is the last one; scrolling to it brings a column without a slot
  // into view for drawing and clicking.
  EXPECT_EQ(b.grid->LeftCol(), 59);
  // Drawing and clicking titles of columns 50..59 must not read past the column arrays.
  QImage img = b.Render();
  EXPECT_FALSE(img.isNull());
  const QRect title = b.grid->CellRect(59, 0);
  ASSERT_FALSE(title.isEmpty());
  QMouseEvent press(QEvent::MouseButtonPress, title.center(), b.grid->mapToGlobal(title.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b.grid, &press);
  // A click on a title normally selects its sort key; this column has none, so the key stays as
  // opened.
  EXPECT_EQ(b.GetKeyNr(), 1);
}

TEST_F(QxBrowTest, StyleBrowTwiceCreatesOneMenuAndOneButton) {
  addNumbered(4);
  TqxBrow &b = makeGrid();
  // Opened on key 2, so that the entry chosen by the styling differs from the first one.
  ASSERT_TRUE(b.Open(file, 2, 0, 0, "", ""));
  StyleBrowNew(b);
  StyleBrowOld(b);
  // The second call styles the same grid again and has to reuse the menu and the button, not add
  // another pair.
  EXPECT_EQ(b.findChildren<QMenu *>().size(), 1);
  EXPECT_EQ(b.findChildren<TqxBitBtn *>().size(), 1);
  ASSERT_NE(b.sortMenu, nullptr);
  EXPECT_EQ(SortMenuItems(b.sortMenu).size(), 2);
  EXPECT_EQ(b.lSort->Caption(), "S&ortierung:");
  // The '&' marks the shortcut letter; it is not drawn.
  EXPECT_TRUE(b.lSort->ShowAccelChar());
  // The label is as wide as the text without its '&', since the mark takes no room on screen.
  EXPECT_EQ(b.lSort->width(),
            QFontMetrics(b.lSort->font()).horizontalAdvance(QStringLiteral("Sortierung:")));
  EXPECT_EQ(b.HeaderHeight(), 38);
  // The button with its menu replaces the sort box on screen; the box's selected index is still
  // kept in step with it.
  EXPECT_TRUE(b.cbSort->isHidden());
  EXPECT_FALSE(b.btnSort->isHidden());
  // StyleBrowNew chose the entry of key 2.
  EXPECT_EQ(b.SortlistItemIndex(), 1);
  EXPECT_EQ(b.btnSort->Caption(), "Manager");
  // Choosing from the menu switches the key.
  SortMenuItems(b.sortMenu)[0]->trigger();
  EXPECT_EQ(b.GetKeyNr(), 1);
  EXPECT_EQ(b.SortlistItemIndex(), 0);
  EXPECT_EQ(b.btnSort->Caption(), "Call");
}

TEST_F(QxBrowTest, NewerLookDrawsRowsAndCurrentRowInTheLookColours) {
  addNumbered(10);
  TqxBrow &b = makeGrid(400, 300);
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  StyleBrowNew(b);
  b.DoLineDown();
  b.DoLineDown(); // current row 3
  QImage img = b.Render();
  // The picture shows the whole grid window, so cell positions have to be moved by the inner
  // grid's place in it.
  const QPoint gridAt = b.grid->mapTo(&b, QPoint(0, 0));
  auto pixel = [&](int col, int row) {
    const QRect r = b.grid->CellRect(col, row);
    // A point inside the cell right of its text.
    return QColor(img.pixel(gridAt + QPoint(r.right() - 4, r.center().y())));
  };
  // Column 1 is sampled because its short text leaves the right end of the cell free.
  EXPECT_EQ(pixel(1, 3), platform::toQColor(BrowCurrentRowColor));
  EXPECT_EQ(pixel(1, 1), platform::toQColor(BrowOddRowColor));
  EXPECT_EQ(pixel(1, 2), platform::toQColor(BrowRowColor));
  // The title of the sorted column is lighter than the others.
  EXPECT_EQ(pixel(0, 0), platform::toQColor(ChangeColorPercent(BrowTitleColor, 50)));
  EXPECT_EQ(pixel(1, 0), platform::toQColor(BrowTitleColor));
  // White text on the current row: some pixels of its first cell are white.
  const QRect r = b.grid->CellRect(0, 3);
  int white = 0;
  for (int x = r.left() + 5; x < r.left() + 40; ++x)
    for (int y = r.top(); y <= r.bottom(); ++y)
      if (QColor(img.pixel(gridAt + QPoint(x, y))).lightness() > 200)
        ++white;
  EXPECT_GT(white, 5);
}

TEST_F(QxBrowTest, DirectEditingNoticeOnceAndEditedCellGoesToTheOwner) {
  addNumbered(3);
  TqxBrow &b = makeGrid();
  std::vector<std::string> stored;
  // Called when an edited value leaves its cell; the column, title and value are joined into one
  // string for the comparison below.
  b.OnBrowTextausZelle = [&](int col, int, const std::string &v, const std::string &h) {
    stored.push_back(std::to_string(col) + ":" + h + "=" + v);
  };
  b.OnBrowTextinZelle = [](int, int, const std::string &h) { return "<" + h + ">"; };
  // Only the manager column may be edited, which is why switching the mode on moves the cursor to
  // column 1.
  b.OnBrowTextSelectCell = [](int, int, const std::string &h) { return h == "Manager"; };
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.LayoutHeader();
  EXPECT_FALSE(b.btnEdit->isHidden());
  b.SetDirekteingabe(true);
  EXPECT_TRUE(b.Direkteingabe());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].substr(0, 14), "Direkteingabe|");
  EXPECT_EQ(b.grid->Col(), 1);
  ASSERT_TRUE(b.grid->ShowEditor());
  // The editor shows the owner's text and not the cell's, and the callbacks get the title without
  // its padding.
  EXPECT_EQ(b.grid->Editor()->text(), "<Manager>");
  b.grid->Editor()->setText("NEU");
  b.grid->CommitEditor();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], "1:Manager=NEU");
  b.SetDirekteingabe(false);
  b.SetDirekteingabe(true);
  // Switching off and on again brings no second notice, because the flag set in SetUp is used up
  // by the first.
  EXPECT_EQ(notices.size(), 1u);
}

// ---- The CD edition's variants --------------------------------------------------------------

// Switches the program-wide edition for one test.
struct CDEditionScope {
  explicit CDEditionScope(bool on) { SetCDEdition(on); }
  ~CDEditionScope() { SetCDEdition(false); }
};

TEST_F(QxBrowTest, CDEditionLetsTheOwnerDropRows) {
  addNumbered(4);
  for (const bool cd : {false, true}) {
    SCOPED_TRACE(cd);
    CDEditionScope edition(cd);
    TqxBrow &b = makeGrid();
    std::vector<std::string> offered;
    b.OnPerformFilter = [&](RowRec &row, bool &useIt) {
      offered.push_back(Trimmed(row.Key));
      EXPECT_TRUE(useIt); // every row is offered as used
      // Clearing useIt drops the row, and the later ones move up: C003 lands in row 2 and row 4
      // stays empty.
      if (Trimmed(row.Key) == "C002")
        useIt = false;
      return true;
    };
    ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
    std::vector<std::string> shown;
    for (int r = 1; r <= 4; ++r)
      shown.push_back(cell(0, r));
    if (cd)
      EXPECT_EQ(shown, (std::vector<std::string>{"C001", "C003", "C004", ""}));
    else
      EXPECT_EQ(shown, (std::vector<std::string>{"C001", "C002", "C003", "C004"}));
    EXPECT_EQ(offered.empty(), !cd); // quivel never asks the event
    // The filter refers to the local offered, so the grid is destroyed before that vector and
    // before the edition is switched back.
    brow.reset();
  }
}

TEST_F(QxBrowTest, CDEditionKeepsTheLargeScrollStepOfAGridWithoutRoom) {
  addNumbered(40);
  TqxBrow &b = makeGrid(500, 400);
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  // The step of a grid with enough room serves as the value the CD rule has to keep.
  const int roomy = b.vScroll->pageStep();
  ASSERT_GT(roomy, 1);
  // Too low for a row beyond the fixed row and one more.
  b.resize(500, 10);
  b.grid->setRowCount(2);
  // The CD rule is checked first, because the ordinary one below overwrites the step with 1.
  b.UpdateScrollBarCD();
  EXPECT_EQ(b.vScroll->pageStep(), roomy);
  EXPECT_EQ(b.vScroll->singleStep(), 1);
  {
    CDEditionScope edition(true);
    b.UpdateScrollBar(); // the CD program's grid takes the CD rule everywhere
    EXPECT_EQ(b.vScroll->pageStep(), roomy);
  }
  b.UpdateScrollBar();
  EXPECT_EQ(b.vScroll->pageStep(), 1);
  // With room again the CD rule sets the step as quivel does.
  b.grid->setRowCount(6);
  b.UpdateScrollBarCD();
  // The step is the row count less the title row and one more: 6 - 2 = 4. With 2 rows that would
  // be 0, the case in which the two rules differ.
  EXPECT_EQ(b.vScroll->pageStep(), 4);
}

TEST_F(QxBrowTest, CDEditionSortEntryOnAnEmptyFileChangesOnlyTheKey) {
  for (const bool cd : {false, true}) {
    SCOPED_TRACE(cd);
    TqxBrow &b = makeGrid();
    ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
    b.OnSetHeaderFooter = [] {}; // the titles stay; only the sort choice may refresh
    // A marker that any refresh would wipe out; it tells whether the list was drawn again.
    b.grid->setCell(0, 1, "stale");
    b.setSortlistItemIndex(1);
    if (cd)
      b.SelectSortItemCD();
    else
      b.SelectSortItem();
    EXPECT_EQ(b.GetKeyNr(), 2);
    EXPECT_EQ(cell(0, 1), cd ? "stale" : ""); // no refresh in the CD edition
    brow.reset();
  }
  // With records the CD choice positions and refreshes as quivel does.
  add("AA1", "ZMGR");
  add("BB2", "AMGR");
  TqxBrow &b = makeGrid();
  ASSERT_TRUE(b.Open(file, 1, 0, 0, "", ""));
  b.setSortlistItemIndex(1);
  b.SelectSortItemCD();
  EXPECT_EQ(b.GetKeyNr(), 2);
  EXPECT_EQ(cell(0, 1), "BB2");
}

} // namespace
} // namespace quivel::controls::testing
