#pragma once

// TQxTextFileViewer, the preview of the import assistant: the first 100 lines of a text file
// in a grid, shown as plain lines, split into aligned columns at a separator (delimited
// files), or as a grid of single characters with the column breaks marked (fixed-width
// files).
//
// Column 0 always holds the whole line of each row. In fixed-width mode columns 1 to L hold
// the single characters, column k the k-th character of the line, so a click on a cell gives
// the character position directly.
//
// The grid is a table view over a small model that computes each visible cell from the
// stored lines, so 255 character columns and 100 rows redraw at once. Only what is shown is
// read from the file: 100 lines, each cut at kMaxLineLength characters, and never more than
// kMaxScanBytes bytes, so a large or binary file is never loaded whole. The lines stay
// Windows-1252 bytes; they become QStrings only when a cell is drawn.

#include <QPoint>
#include <QTableView>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::import {

class TextFileViewerModel;

class TQxTextFileViewer : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRows = 100;
  static constexpr std::size_t kMaxLineLength = 1024;
  static constexpr std::size_t kMaxScanBytes = 1 << 20;
  // Column 0 is wide enough for any line, so the character columns start out of view.
  static constexpr int kLineColumnWidth = 10000;
  static constexpr int kRowHeight = 18;
  // The filler that aligns the columns of the delimited view; a character other than the
  // blank, so that a blank separator is not found again in the inserted fill.
  static constexpr char kFiller = static_cast<char>(255);
  // The mark of a separator or a break.
  static constexpr char kMark = '|';

  explicit TQxTextFileViewer(QWidget *parent = nullptr);
  ~TQxTextFileViewer() override;

  // The file shown. Setting a name that differs from the current one and is not empty stores
  // it and opens the file.
  const std::string &filename() const { return filename_; }
  void setfilename(const std::string &name);

  // True while the file's lines are in the grid. true loads the lines into column 0 (as many
  // as the rows reach), false clears column 0; the value is stored either way.
  bool IsOpen() const { return isOpen_; }
  void setIsOpen(bool open);

  // Delimited mode: collapse runs of the separator, the separator, the text qualifier to
  // remove (0 = none).
  bool mergeSeparators = false;
  char separator = ';';
  char qualifier = 0;
  // 0 plain lines, 1 delimited, 2 fixed width.
  uint8_t Ansicht = 0;
  // Column-break positions in slots 1 to 52 (slot 0 unused): the grid column (= character
  // position) before which a break lies; 0 = free slot.
  std::array<int32_t, 53> Umbrueche{};

  // The delimited processing: in delimited mode merges runs of the separator, removes the
  // qualifier and aligns the columns with the mark '|' in every row. Always repaints.
  void AufbereitenGetrennt();
  // Rebuilds the character grid from column 0 with the break marks and the column widths.
  void ZeigeZeichenraster();
  // True when some row's text (column 0) contains the separator.
  bool HatTrennzeichen() const;

  // ---- the grid as its users see it ----
  int ColCount() const;
  int RowCount() const { return kRows; }
  // The text of a cell (Windows-1252); empty outside the grid.
  std::string Cell(int column, int row) const;
  int ColWidth(int column) const;
  // The leftmost visible column; setting it scrolls the grid horizontally (from column 1 on,
  // column 0 is out of view).
  int LeftCol() const;
  void setLeftCol(int column);
  // The cell under a point of the viewport; false when the point hits no cell.
  bool MouseToCell(const QPoint &viewportPos, int &column, int &row) const;

  // Runs on every mouse press on a cell area, with the button and the viewport position.
  std::function<void(Qt::MouseButton button, const QPoint &viewportPos)> OnMouseDown;

protected:
  void mousePressEvent(QMouseEvent *event) override;

private:
  void loadLines();
  void clearLines();
  void applyColumnWidths();

  TextFileViewerModel *model_ = nullptr;
  std::string filename_;
  bool isOpen_ = false;
  // Column widths of the character grid (index = column; column 0 not used).
  std::vector<int> rasterWidths_;
};

// Reads at most maxLines lines of a file as Windows-1252 bytes: a line ends at CR LF, LF or a
// lone CR, is cut at maxLength characters, and no more than maxBytes bytes are looked at. An
// unreadable file gives no lines and sets *ok (when given) to false.
std::vector<std::string> ReadTextLines(const std::string &path, std::size_t maxLines,
                                       std::size_t maxLength, std::size_t maxBytes,
                                       bool *ok = nullptr);

} // namespace quivel::import
