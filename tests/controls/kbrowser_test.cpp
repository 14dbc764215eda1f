/*
 * Drives TKBrowser, which shows a window of index entries as screen rows, against a real list
 * file: paging, line moves, key ranges, filtering, refresh, jumps and resizing. The tests fill the
 * file through the fixture, build an engine from file, row capacity, key number and key range,
 * choose the visible rows with SetCount, and compare Screen, Count and Current after the moves.
 * The host passed to the moves decides which keys count and builds the row texts from the file's
 * record buffer. An answer of 0 means rows were found, 1 that there was nothing to show. Steps
 * within a test continue from the screen the previous step left, so their order matters.
 */
#include "brow_fixture.h"
#include "controls/kbrowser.h"
#include "recordstore/engine.h"

#include <gtest/gtest.h>

namespace quivel::controls::testing {
namespace {

using KBrowserTest = ListFileTest;

TEST_F(KBrowserTest, EmptyIndexGivesOneForEveryMoveAndEmptyRows) {
  TKBrowser b(file, 10, 1, "", "", false);
  bool changed = false;
  EXPECT_EQ(b.FirstPage(host, changed), 1);
  EXPECT_EQ(b.LastPage(host, changed), 1);
  // Starts at a value no move here could give, so the 0 below proves that the engine writes it
  // even when it fails.
  uint16_t moved = 9;
  int res = 0;
  b.LineForward(host, 3, moved, true, 1, changed, res);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(moved, 0);
  b.LineBackward(host, 3, moved, true, 1, changed, res);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(b.Refresh(host, changed), 1);
  EXPECT_FALSE(b.Ok);
  EXPECT_EQ(b.CurrentRef(), 0);
  // Filled beforehand to show that CurrentKey empties the key when there is no current row, rather
  // than leaving it alone.
  IFDKeyStr key = "x";
  b.CurrentKey(key);
  EXPECT_EQ(key, "");
  // Runs to Capacity, not Count, so rows outside the visible part are checked as well.
  for (uint16_t i = 1; i <= b.Capacity; ++i) {
    EXPECT_EQ(b.Screen[i].Ref, 0);
    EXPECT_EQ(b.Screen[i].Text, "");
  }
}

TEST_F(KBrowserTest, ConstructorRefusesAnObjectThatCannotBeOpened) {
  EXPECT_THROW(TKBrowser(nullptr, 10, 1, "", "", false), EConstructorInvalid);
  // Done leaves the object allocated but invalid, so the constructor has to refuse a pointer that
  // is not null.
  file->Done(); // an invalidated object fails its check
  try {
    TKBrowser b(file, 10, 1, "", "", false);
    FAIL() << "no exception";
  } catch (const EConstructorInvalid &e) {
    // The literal is split because f is a hexadecimal digit: in one piece, the escape would
    // swallow the letters after it. The umlaut is a single byte here, not UTF-8.
    EXPECT_EQ(std::string(e.what()), "Datenbank kann nicht ge\xF6"
                                     "ffnet werden!");
  }
  // Otherwise TearDown, which expects no recorded exit, would fail this test.
  exits.clear(); // the failed check of a destroyed object ends the program
}

TEST_F(KBrowserTest, FirstAndLastPageAndTheirTexts) {
  addNumbered(25);
  TKBrowser b(file, 100, 1, "", "", false);
  // The capacity stays 100 while only 10 rows are shown; the two are separate limits.
  b.SetCount(10);
  bool changed = false;
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 1, 10));
  EXPECT_EQ(b.Current, 1);
  EXPECT_EQ(b.Screen[1].Text, "C001;MGR;");
  EXPECT_EQ(b.Screen[10].Text, "C010;MGR;");
  // The row just past Count carries no text although the capacity would allow one.
  EXPECT_EQ(b.Screen[11].Text, "");

  ASSERT_EQ(b.LastPage(host, changed), 0);
  // 25 keys on 10 rows: the last page begins at 25 - 10 + 1 = 16, and the cursor stands on the
  // bottom row, not the top one.
  EXPECT_EQ(ScreenKeys(b), Calls("C", 16, 25));
  EXPECT_EQ(b.Current, 10);
  EXPECT_EQ(b.Screen[10].Text, "C025;MGR;");
  IFDKeyStr key;
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C025", 12));
}

TEST_F(KBrowserTest, LinesAndPagesMoveTheScreenAndStopAtTheEnds) {
  addNumbered(25);
  TKBrowser b(file, 100, 1, "", "", false);
  b.SetCount(10);
  bool changed = false;
  uint16_t moved = 0;
  int res = -1;
  // The first move of a fresh engine loads the first page before it moves.
  EXPECT_TRUE(b.LineForward(host, 1, moved, true, 0, changed, res));
  EXPECT_EQ(res, 0);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 2, 11));

  // A page forward with the cursor mode of the page commands.
  EXPECT_FALSE(b.LineForward(host, 10, moved, true, 1, changed, res));
  EXPECT_EQ(moved, 10);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 12, 21));
  EXPECT_EQ(b.Screen[1].Text, "C012;MGR;");

  // The screen ends at C021, so only four of the ten requested lines are left; moved reports the
  // lines really gone, and the page stays full.
  b.LineForward(host, 10, moved, true, 1, changed, res);
  EXPECT_EQ(moved, 4);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 16, 25));

  // At the end: nothing moves, the cursor goes to the last filled row.
  b.SetCurrent(3);
  // The cursor still leaves row 3 for the last filled row, although no line moves and the result
  // is 0.
  b.LineForward(host, 1, moved, true, 1, changed, res);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 16, 25));
  EXPECT_EQ(b.Current, 10);

  // Backward, one line with the cursor mode 2 (cursor onto the new rows), then past the start.
  b.LineBackward(host, 1, moved, true, 2, changed, res);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(b.Current, 1);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 15, 24));
  EXPECT_EQ(b.Screen[1].Text, "C015;MGR;");
  b.LineBackward(host, 10, moved, true, 1, changed, res);
  EXPECT_EQ(moved, 10);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 5, 14));
  // From C005 at the top only four entries remain above, so moved is 4 and not 10.
  b.LineBackward(host, 10, moved, true, 1, changed, res);
  EXPECT_EQ(moved, 4);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 1, 10));
  b.SetCurrent(5);
  b.LineBackward(host, 1, moved, true, 1, changed, res);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(b.Current, 1);
}

// The same prefix as lower and upper bound selects every key that begins with it: a padded "DL007"
// counts as inside although it sorts after the bare "DL". The DA and OE groups stand on both sides
// to show that moves stop at the bounds and not at the ends of the index.
TEST_F(KBrowserTest, KeyRangeGivenAsPrefix) {
  addNumbered(5, "DA");
  addNumbered(7, "DL");
  addNumbered(5, "OE");
  TKBrowser b(file, 100, 1, "DL", "DL", false);
  b.SetCount(5);
  bool changed = false;
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("DL", 1, 5));
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("DL", 3, 7));
  uint16_t moved = 0;
  int res = 0;
  // The OE keys follow in the index, but the range ends at DL007, so nothing moves.
  b.LineForward(host, 5, moved, true, 1, changed, res);
  EXPECT_EQ(moved, 0);
  // DL999 is not in the file; InRange compares with the bounds and does not look the key up.
  EXPECT_TRUE(b.InRange(PadStr("DL999", 12)));
  EXPECT_FALSE(b.InRange(PadStr("DM", 12)));
  EXPECT_FALSE(b.InRange(PadStr("DA001", 12)));

  // Fewer keys than rows: both pages show the same rows from row 1.
  b.SetCount(20);
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("DL", 1, 7));
  EXPECT_EQ(b.Current, 1);
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("DL", 1, 7));
  EXPECT_EQ(b.Screen[1].Text, "DL001;MGR;");
  // The cursor goes to the last filled row, 7, and not to row 20.
  EXPECT_EQ(b.Current, 7);

  // A range that holds no key.
  TKBrowser none(file, 100, 1, "DX", "DX", false);
  EXPECT_EQ(none.FirstPage(host, changed), 1);
  EXPECT_EQ(none.LastPage(host, changed), 1);
}

// With one row the top and the bottom of the screen are the same row, so a move has to replace its
// key and its text together.
TEST_F(KBrowserTest, OneRowScreen) {
  addNumbered(6);
  TKBrowser b(file, 100, 1, "", "", false);
  b.SetCount(1);
  bool changed = false;
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 6, 6));
  uint16_t moved = 0;
  int res = 0;
  b.LineBackward(host, 1, moved, true, 0, changed, res);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 5, 5));
  EXPECT_EQ(b.Screen[1].Text, "C005;MGR;");
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 1, 1));
}

TEST_F(KBrowserTest, RefreshAfterDeletingTheCurrentRecord) {
  addNumbered(8);
  TKBrowser b(file, 100, 1, "", "", false);
  b.SetCount(5);
  bool changed = false;
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  b.SetCurrent(3);
  // DeleteRecord removes the record this search has just made current, so the search must succeed
  // first.
  file->SearchRecord(1, PadStr("C003", 12));
  ASSERT_EQ(IfdErrorClass, 0);
  file->DeleteRecord(0);
  ASSERT_EQ(IfdErrorClass, 0);
  ASSERT_EQ(b.Refresh(host, changed), 0);
  // The current C003 is gone, so the entry after it, C004, takes row 3. The rows above keep C001
  // and C002, and C006 moves in at the bottom.
  EXPECT_EQ(ScreenKeys(b), (std::vector<std::string>{"C001", "C002", "C004", "C005", "C006"}));
  EXPECT_EQ(b.Current, 3);
  EXPECT_EQ(b.Screen[3].Text, "C004;MGR;");

  // The last record of the key order: the preceding entry takes the current row.
  ASSERT_EQ(b.LastPage(host, changed), 0);
  ASSERT_EQ(b.Current, 5);
  file->SearchRecord(1, PadStr("C008", 12));
  file->DeleteRecord(0);
  ASSERT_EQ(b.Refresh(host, changed), 0);
  // Nothing follows the deleted C008, so C007 takes row 5 and the screen fills up from above,
  // reaching C002 because C003 was deleted earlier.
  EXPECT_EQ(ScreenKeys(b), (std::vector<std::string>{"C002", "C004", "C005", "C006", "C007"}));
  IFDKeyStr key;
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C007", 12));
}

TEST_F(KBrowserTest, RowFilterSkipsKeys) {
  addNumbered(6);
  // C006 is the last key of the index, so LastPage has to step past a rejected entry before it
  // finds its first row.
  host.rejected = {"C002", "C003", "C006"};
  TKBrowser b(file, 100, 1, "", "", false);
  b.SetCount(5);
  bool changed = false;
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  // Three keys pass the filter for five rows. ScreenKeys leaves out rows without a record, so this
  // checks the order of the keys, not the rows they stand in.
  EXPECT_EQ(ScreenKeys(b), (std::vector<std::string>{"C001", "C004", "C005"}));
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), (std::vector<std::string>{"C001", "C004", "C005"}));
}

TEST_F(KBrowserTest, UnreadableRowIsMarkedAndTheRowsBelowStillGetTheirTexts) {
  addNumbered(6);
  TKBrowser b(file, 100, 1, "", "", false);
  b.SetCount(6);
  bool changed = false;
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  const int32_t ref3 = b.Screen[3].Ref;
  // The record goes while its index entry stays.
  EngineDeleteRecord(file->FileBlock(), ref3);
  ASSERT_TRUE(EngineOk);
  ASSERT_EQ(b.Refresh(host, changed), 0);
  EXPECT_EQ(b.Screen[3].Ref, ref3);
  EXPECT_EQ(b.Screen[3].Key, PadStr("C003", 12));
  // The mark is what makes the host write RowUnreadableText and return 1 instead of reading the
  // buffer, which does not hold this row's record.
  EXPECT_EQ(b.Screen[3].Mark, -1);
  EXPECT_EQ(b.Screen[3].Text, RowUnreadableText);
  EXPECT_EQ(b.Screen[4].Text, "C004;MGR;");
  EXPECT_EQ(b.Screen[6].Text, "C006;MGR;");
  // Reading the marked row answers 1 through the row builder.
  b.SetCurrent(3);
  bool unchanged = false;
  EXPECT_EQ(b.ReadCurrent(host, 3, unchanged), 1);
  // A readable row answers 0 and reports through the last argument that its record is unchanged.
  EXPECT_EQ(b.ReadCurrent(host, 4, unchanged), 0);
  EXPECT_TRUE(unchanged);
  messages.clear();
}

TEST_F(KBrowserTest, ScrollEstimateAndEntryAtScrollPosition) {
  add("SOLO");
  TKBrowser b(file, 100, 1, "", "", false);
  uint16_t pos = 99;
  // With a single entry there is no distance to measure, and the position is 0 rather than the
  // maximum.
  b.EstimateScrollPos(pos, 63, 1, PadStr("SOLO", 12));
  EXPECT_EQ(pos, 0);

  addNumbered(40);
  TKBrowser c(file, 100, 1, "", "", false);
  int32_t ref = 0;
  IFDKeyStr key;
  // The 41 entries, C001 to C040 and then SOLO, lie on positions 0 to 40, so both ends can be
  // checked exactly.
  c.KeyAtScrollPos(host, 0, ref, key, 40);
  EXPECT_EQ(key, PadStr("C001", 12));
  EXPECT_NE(ref, 0);
  c.KeyAtScrollPos(host, 40, ref, key, 40);
  EXPECT_EQ(key, PadStr("SOLO", 12));
  // A position above the maximum is held at the last entry.
  c.KeyAtScrollPos(host, 500, ref, key, 40);
  EXPECT_EQ(key, PadStr("SOLO", 12));
  // The estimates rise along the key order, from 0 to the maximum.
  uint16_t first = 99, last = 0;
  file->SearchRecord(1, PadStr("C001", 12));
  c.EstimateScrollPos(first, 40, file->CurrentRef(), PadStr("C001", 12));
  file->SearchRecord(1, PadStr("SOLO", 12));
  c.EstimateScrollPos(last, 40, file->CurrentRef(), PadStr("SOLO", 12));
  EXPECT_EQ(first, 0);
  // The estimate is only approximate, so the last entry gets a span of 31 to 40 and the middle
  // below a tolerance of 4.
  EXPECT_GT(last, 30);
  EXPECT_LE(last, 40);
  // A position in the middle finds an entry whose estimate is near it.
  c.KeyAtScrollPos(host, 20, ref, key, 40);
  uint16_t mid = 0;
  c.EstimateScrollPos(mid, 40, ref, key);
  EXPECT_NEAR(mid, 20, 4);
}

TEST_F(KBrowserTest, GotoKeyShowsTheEntryOrItsNeighbourAndClampsIntoTheRange) {
  addNumbered(30);
  TKBrowser b(file, 100, 1, "", "", false);
  bool changed = false;
  b.SetCount(5);
  ASSERT_EQ(b.FirstPage(host, changed), 0);
  // Five rows with the wanted key in row 3: two entries stand above C020 and two below it.
  ASSERT_EQ(b.GotoKey(host, 1, 5, 3, 0, PadStr("C020", 12)), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 18, 22));
  EXPECT_EQ(b.Current, 3);
  // A key that does not exist: the following entry.
  ASSERT_EQ(b.GotoKey(host, 1, 5, 1, 0, "C0155"), 0);
  IFDKeyStr key;
  b.CurrentKey(key);
  // As text "C0155" sorts after the padded C015 and before C016.
  EXPECT_EQ(key, PadStr("C016", 12));
  // Beyond the end: the last entry; a row count above the capacity does nothing.
  ASSERT_EQ(b.GotoKey(host, 1, 5, 5, 0, "ZZZ"), 0);
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C030", 12));
  // The request for 101 rows on a capacity of 100 is refused before anything changes, so the
  // cursor stays on C030.
  EXPECT_EQ(b.GotoKey(host, 1, 101, 1, 0, "C001"), 1);
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C030", 12));
  // Clamped into a range.
  b.LowKey = "C01";
  // The bounds of a living engine may be changed; the next GotoKey already obeys them. The prefix
  // C01 covers C010 to C019, so "A" ends on the first and "Z" on the last of them.
  b.HighKey = "C01";
  ASSERT_EQ(b.GotoKey(host, 1, 5, 1, 0, "A"), 0);
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C010", 12));
  ASSERT_EQ(b.GotoKey(host, 1, 5, 5, 0, "Z"), 0);
  b.CurrentKey(key);
  EXPECT_EQ(key, PadStr("C019", 12));
}

TEST_F(KBrowserTest, GrowAndShrinkRows) {
  addNumbered(12);
  TKBrowser b(file, 100, 1, "", "", false);
  bool changed = false;
  b.SetCount(5);
  ASSERT_EQ(b.LastPage(host, changed), 0);
  EXPECT_EQ(ScreenKeys(b), Calls("C", 8, 12));
  // Three more rows are needed and none follow C012, so C005 to C007 come in above and the cursor
  // moves from row 5 to row 8 with its record.
  ASSERT_EQ(b.GrowRows(host, 8), 0);
  // At the end of the range the new rows come from above; the cursor stays on its record.
  EXPECT_EQ(ScreenKeys(b), Calls("C", 5, 12));
  EXPECT_EQ(b.Current, 8);
  EXPECT_EQ(b.Screen[1].Text, "C005;MGR;");
  ASSERT_EQ(b.ShrinkRows(host, 3), 0);
  EXPECT_EQ(b.Count, 3);
  // Shrinking keeps the cursor's record visible: C012 stays in the last row, and the rows above it
  // go.
  EXPECT_EQ(ScreenKeys(b), Calls("C", 10, 12));
  EXPECT_EQ(b.Current, 3);
  // Rows that drop out of the count lose their texts.
  EXPECT_EQ(b.Screen[4].Text, "");
}

} // namespace
} // namespace quivel::controls::testing
