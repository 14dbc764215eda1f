/*
 * Feeds files of known bytes to the text file preview and checks what its grid holds. A test
 * writes the bytes into a temporary directory, sets the viewer's public fields, loads the file
 * with setfilename and then, for the delimited or the character view, calls the method that lays
 * the lines out. Results are read through Cell, column first and row second, both counted from 0.
 * Ansicht picks the view: 1 for aligned columns, 2 for the character grid, and untouched for the
 * plain lines. One test calls ReadTextLines directly, to check its limits and its success flag.
 */
#include "import/textfileviewer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivel::import {
namespace {

using test::TempDir;
using test::writeFileBytes;

struct ViewerCase {
  std::string name;
  std::string file;
  char separator;
  bool merge;
  char qualifier;
  std::vector<std::string> rows; // column 0 of the first rows after the delimited processing
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ViewerCase. A failing case is then printed by its name instead of its raw bytes.
void PrintTo(const ViewerCase &c, std::ostream *os) {
  *os << c.name;
}

class ViewerDelimited : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerDelimited, AlignsColumnsWithMarks) {
  const ViewerCase &c = GetParam();
  TempDir dir;
  const std::string path = dir.file("f.txt");
  ASSERT_TRUE(writeFileBytes(path, c.file));
  TQxTextFileViewer viewer;
  viewer.separator = c.separator;
  viewer.mergeSeparators = c.merge;
  viewer.qualifier = c.qualifier;
  // AufbereitenGetrennt rewrites the lines only in this view; with Ansicht left alone it changes
  // nothing, as PlainViewLeavesLinesAlone checks.
  viewer.Ansicht = 1;
  viewer.setfilename(path);
  ASSERT_TRUE(viewer.IsOpen());
  viewer.AufbereitenGetrennt();
  for (std::size_t r = 0; r < c.rows.size(); ++r)
    EXPECT_EQ(viewer.Cell(0, static_cast<int>(r)), c.rows[r]) << "row " << r;
  // The row after the last expected one must read empty, so a final line break adds no text of its
  // own.
  EXPECT_EQ(viewer.Cell(0, static_cast<int>(c.rows.size())), "");
}

// Fields are padded to the widest one of their column: beside aa, the a of a;b;c becomes "a "
// before its mark. The literals with \xff are split because a hex escape takes in every hex digit
// that follows, and the b would become part of it. The lambda's names become test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerDelimited,
    ::testing::Values(
        ViewerCase{"Semicolon", "a;b;c\r\naa;b\r\n", ';', false, 0, {"a |b|c", "aa|b"}},
        ViewerCase{"BlankMerged", "A  B\r\nCC D\r\n", ' ', true, 0, {"A |B", "CC|D"}},
        ViewerCase{"BlankUnmerged", "A  B\r\n", ' ', false, 0, {"A||B"}},
        ViewerCase{"QualifierRemoved", "\"DL1ABC\";599\n", ';', false, '"', {"DL1ABC|599"}},
        ViewerCase{"LfAndLoneCr", "a;b\rc;d\ne;f", ';', false, 0, {"a|b", "c|d", "e|f"}},
        // With the mark itself or the filler as separator the alignment still ends.
        ViewerCase{"MarkAsSeparator", "a|b|c\r\n", '|', false, 0, {"a|b|c"}},
        ViewerCase{"FillerAsSeparator",
                   "a\xff"
                   "b\r\nxx\xff"
                   "y\r\n",
                   '\xff',
                   false,
                   0,
                   {"a||b", "xx|y"}}),
    [](const auto &p) { return p.param.name; });

TEST(ViewerTest, PlainViewLeavesLinesAlone) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  ASSERT_TRUE(writeFileBytes(path, "a;b;c\r\n\"x\";;y\r\n"));
  TQxTextFileViewer viewer;
  viewer.qualifier = '"';
  viewer.mergeSeparators = true;
  viewer.setfilename(path);
  viewer.AufbereitenGetrennt();
  EXPECT_EQ(viewer.Cell(0, 0), "a;b;c");
  EXPECT_EQ(viewer.Cell(0, 1), "\"x\";;y");
  EXPECT_TRUE(viewer.HatTrennzeichen());
  // Closing must also drop the content: the cells read empty and no separator is reported any
  // more.
  viewer.setIsOpen(false);
  EXPECT_FALSE(viewer.IsOpen());
  EXPECT_EQ(viewer.Cell(0, 0), "");
  EXPECT_FALSE(viewer.HatTrennzeichen());
}

// The preview shows a UTF-8 file as the import reads it, in the program's code page; a
// Windows-1252 line beside it stays as it is.
TEST(ViewerTest, Utf8LinesAreShownDecoded) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  // The byte order mark disappears, C3 BC becomes FC and C5 A1 becomes 9A. In the second line FC
  // is followed by a plain letter, which is not valid UTF-8, so that line keeps its bytes.
  ASSERT_TRUE(
      writeFileBytes(path, "\xEF\xBB\xBFJ\xC3\xBCrgen;Tom\xC3\xA1\xC5\xA1\r\nM\xFCller;B\r\n"));
  TQxTextFileViewer viewer;
  viewer.setfilename(path);
  EXPECT_EQ(viewer.Cell(0, 0), "J\xFCrgen;Tom\xE1\x9A");
  EXPECT_EQ(viewer.Cell(0, 1), "M\xFCller;B");
}

TEST(ViewerTest, ShowsOnlyTheFirstHundredLines) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  std::string text;
  for (int i = 1; i <= 150; ++i)
    text += "line" + std::to_string(i) + "\r\n";
  ASSERT_TRUE(writeFileBytes(path, text));
  TQxTextFileViewer viewer;
  viewer.setfilename(path);
  EXPECT_EQ(viewer.RowCount(), 100);
  EXPECT_EQ(viewer.model()->rowCount(), 100);
  EXPECT_EQ(viewer.Cell(0, 0), "line1");
  EXPECT_EQ(viewer.Cell(0, 99), "line100");
  EXPECT_EQ(viewer.Cell(0, 100), "");
}

TEST(ViewerTest, LargeBinaryFileIsReadOnlyAsFarAsShown) {
  TempDir dir;
  const std::string path = dir.file("big.bin");
  std::string bytes(4 << 20, '\x01'); // 4 MB without a line break
  // A zero byte inside the line must neither end nor shorten it.
  bytes[5] = '\0';
  ASSERT_TRUE(writeFileBytes(path, bytes));
  bool ok = false;
  const std::vector<std::string> lines = ReadTextLines(path, 100, TQxTextFileViewer::kMaxLineLength,
                                                       TQxTextFileViewer::kMaxScanBytes, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), TQxTextFileViewer::kMaxLineLength);
  EXPECT_EQ(lines[0][5], '\0');

  // ok is still true from the read above, so the call itself has to set it to false.
  ReadTextLines(dir.file("missing.txt"), 100, 10, 100, &ok);
  EXPECT_FALSE(ok);
}

TEST(ViewerTest, CharacterGridMarksBreaks) {
  TempDir dir;
  const std::string path = dir.file("f.txt");
  ASSERT_TRUE(writeFileBytes(path, "DL1ABC     15.04.23\r\nQQ1XYZ     16.04.23 599\r\n"));
  TQxTextFileViewer viewer;
  viewer.Ansicht = 2;
  viewer.setfilename(path);
  // The break sits in entry 3 with the earlier ones untouched, so entries need not be filled from
  // the front. Column 0 holds the whole line and column n its nth character; DL1ABC and five
  // blanks fill 1 to 11, which puts the first digit of the date in column 12.
  viewer.Umbrueche[3] = 12;
  viewer.ZeigeZeichenraster();
  EXPECT_EQ(viewer.ColCount(), 24); // the longest line has 23 characters
  EXPECT_EQ(viewer.Cell(1, 0), "D");
  EXPECT_EQ(viewer.Cell(11, 0), " ");
  EXPECT_EQ(viewer.Cell(12, 0), "|1");
  EXPECT_EQ(viewer.Cell(12, 1), "|1");
  EXPECT_EQ(viewer.Cell(12, 2), "|"); // rows beyond the file get the mark alone
  EXPECT_EQ(viewer.Cell(21, 0), "");
  EXPECT_EQ(viewer.Cell(0, 0), "DL1ABC     15.04.23");
  // Only the column with the break is widened, as its cells hold the mark and a character.
  EXPECT_GT(viewer.ColWidth(12), viewer.ColWidth(11));
  EXPECT_EQ(viewer.ColWidth(11), viewer.ColWidth(13));
  EXPECT_EQ(viewer.ColWidth(0), TQxTextFileViewer::kLineColumnWidth);
  viewer.setLeftCol(1);
  EXPECT_EQ(viewer.LeftCol(), 1);

  // Drawn anew from column 0: a removed break leaves no mark behind.
  viewer.Umbrueche[3] = 0;
  viewer.ZeigeZeichenraster();
  EXPECT_EQ(viewer.Cell(12, 0), "1");
  EXPECT_EQ(viewer.ColWidth(12), viewer.ColWidth(11));
}

} // namespace
} // namespace quivel::import
