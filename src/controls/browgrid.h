#pragma once

// TBrowGrid, the string grid inside a browse grid: columns of cells with their own widths, one
// fixed title row, an optional fixed column, a selected row, a left column for horizontal
// scrolling and a cell editor for direct editing. It keeps the class library's string-grid
// rules the browse grid relies on: the cell texts are Windows-1252 strings, the rows fill the
// client height from the top at DefaultRowHeight + GridLineWidth each, a cell is drawn either
// by the grid's default drawing or, when DefaultDrawing is off, by OnDrawCell.
//
// The grid has no scroll bars of its own; the browse grid moves it.

#include "platform/gui/colors.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;

namespace quivel::controls {

class TBrowGrid : public QWidget {
  Q_OBJECT
public:
  explicit TBrowGrid(QWidget *parent = nullptr);

  // ---- Size and structure ----
  int ColCount() const { return colCount_; }
  void setColCount(int n);
  int RowCount() const { return rowCount_; }
  void setRowCount(int n);
  int FixedRows() const { return 1; }
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int n);
  int ColWidth(int col) const;
  void setColWidth(int col, int width);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void setDefaultRowHeight(int h);
  int GridLineWidth() const { return 1; }
  bool SingleBorder() const { return border_; }
  void setSingleBorder(bool on);
  // The area inside the border.
  int ClientWidth() const;
  int ClientHeight() const;

  // ---- Cells ----
  const std::string &Cell(int col, int row) const;
  void setCell(int col, int row, const std::string &text);

  // ---- Position ----
  int LeftCol() const { return leftCol_; }
  void setLeftCol(int col);
  // The selected row and column (the row select option keeps whole rows selected).
  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  // The number of non-fixed columns that fit completely from LeftCol on (at least 1).
  int VisibleColCount() const;
  // The column and row under a point of the widget; -1 when none.
  void MouseToCell(const QPoint &p, int &col, int &row) const;
  // The rectangle of a cell in widget pixels (empty when it is not shown).
  QRect CellRect(int col, int row) const;

  // ---- Look ----
  platform::TColor Color() const { return color_; }
  void setColor(platform::TColor c);
  platform::TColor FixedColor() const { return fixedColor_; }
  void setFixedColor(platform::TColor c) { fixedColor_ = c; }
  platform::TColor FontColor() const { return fontColor_; }
  void setFontColor(platform::TColor c);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void setDefaultDrawing(bool on);

  // ---- Editing ----
  // Direct editing: the editor shows over the current cell whenever the grid is focused;
  // otherwise whole rows are selected.
  bool AlwaysShowEditor() const { return alwaysShowEditor_; }
  void setAlwaysShowEditor(bool on);
  // Opens the editor over the current cell with the text OnGetEditText gives (and the mask of
  // OnGetEditMask); false when the cell may not be edited.
  bool ShowEditor();
  // Hands the editor's text to OnSetEditText and closes the editor.
  void CommitEditor();
  QLineEdit *Editor() const { return editor_; }
  bool EditorVisible() const;

  // Draws every cell of the grid (as the paint handler does) onto a painter.
  void PaintCells(QPainter &painter);

  // ---- Events ----
  // Owner drawing of a cell while DefaultDrawing is off.
  std::function<void(QPainter &, int col, int row, const QRect &rect)> OnDrawCell;
  std::function<void()> OnTopLeftChanged;
  std::function<std::string(int col, int row)> OnGetEditText;
  std::function<std::string(int col, int row)> OnGetEditMask;
  std::function<void(int col, int row, const std::string &value)> OnSetEditText;
  std::function<bool(int col, int row)> OnSelectCell;
  std::function<void(QMouseEvent *)> OnMouseDown;
  std::function<void(QMouseEvent *)> OnMouseMove;
  std::function<void()> OnDblClick;
  std::function<void(QKeyEvent *)> OnKeyDown;
  // Wheel: true when handled.
  std::function<bool(int delta)> OnMouseWheel;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void drawDefaultCell(QPainter &p, int col, int row, const QRect &rect);
  // The columns in drawing order: the fixed ones, then LeftCol onwards.
  std::vector<int> shownColumns() const;
  int borderWidth() const { return border_ ? 1 : 0; }
  void placeEditor();

  int colCount_ = 10;
  int rowCount_ = 20;
  int fixedCols_ = 0;
  std::vector<int> colWidths_;
  std::vector<std::vector<std::string>> cells_; // [row][col]
  int defaultRowHeight_ = 18;
  bool border_ = true;
  int leftCol_ = 0;
  int row_ = 1;
  int col_ = 0;
  platform::TColor color_ = platform::clWhite;
  platform::TColor fixedColor_ = platform::clBtnFace;
  platform::TColor fontColor_ = platform::clWindowText;
  bool defaultDrawing_ = true;
  bool alwaysShowEditor_ = false;
  QLineEdit *editor_ = nullptr;
  int editCol_ = -1;
  int editRow_ = -1;
};

} // namespace quivel::controls
