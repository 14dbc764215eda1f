/*
 * Paints a grid of text cells with a heading row and fixed columns on the left, and uses a line
 * editor for input into the current cell. It scrolls sideways only: shownColumns lists the fixed
 * columns, then those from leftCol_ on, and painting, cell rectangles and mouse hits all follow
 * that order. Keys, mouse and wheel go to the owner's callbacks, which move row and column through
 * the setters. Edited text goes to the owner too; the editor does not write the cells itself.
 */
#include "controls/browgrid.h"

#include "platform/gui/qtext.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace quivel::controls {

namespace {
const std::string kEmpty;
constexpr int kDefaultColWidth = 64;
} // namespace

TBrowGrid::TBrowGrid(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // With this attribute Qt no longer clears the background, so PaintCells must fill the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  colWidths_.assign(colCount_, kDefaultColWidth);
  cells_.assign(rowCount_, std::vector<std::string>(colCount_));
}

void TBrowGrid::setColCount(int n) {
  n = std::max(n, 1);
  colCount_ = n;
  colWidths_.resize(n, kDefaultColWidth);
  for (auto &r : cells_)
    r.resize(n);
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, n - 1));
  col_ = std::min(col_, n - 1);
  update();
}

void TBrowGrid::setRowCount(int n) {
  // Two rows at least, the heading and one data row: row_ is kept in 1 .. n - 1, which would be
  // empty with a single row.
  n = std::max(n, 2);
  rowCount_ = n;
  cells_.resize(n, std::vector<std::string>(colCount_));
  row_ = std::clamp(row_, 1, n - 1);
  update();
}

void TBrowGrid::setFixedCols(int n) {
  // Leaves at least one column unfixed. leftCol_ is raised with it, or shownColumns would list a
  // fixed column twice.
  fixedCols_ = std::clamp(n, 0, colCount_ - 1);
  leftCol_ = std::max(leftCol_, fixedCols_);
  update();
}

int TBrowGrid::ColWidth(int col) const {
  if (col < 0 || col >= colCount_)
    return 0;
  return colWidths_[col];
}

void TBrowGrid::setColWidth(int col, int width) {
  if (col < 0 || col >= colCount_)
    return;
  colWidths_[col] = std::max(width, 0);
  update();
}

void TBrowGrid::setDefaultRowHeight(int h) {
  defaultRowHeight_ = std::max(h, 1);
  update();
}

void TBrowGrid::setSingleBorder(bool on) {
  border_ = on;
  update();
}

int TBrowGrid::ClientWidth() const {
  return std::max(0, width() - 2 * borderWidth());
}

int TBrowGrid::ClientHeight() const {
  return std::max(0, height() - 2 * borderWidth());
}

const std::string &TBrowGrid::Cell(int col, int row) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_)
    return kEmpty;
  return cells_[row][col];
}

void TBrowGrid::setCell(int col, int row, const std::string &text) {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_)
    return;
  if (cells_[row][col] == text)
    return;
  cells_[row][col] = text;
  update(CellRect(col, row));
}

void TBrowGrid::setLeftCol(int col) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  // OnTopLeftChanged runs only on a real change, so a handler that sets the same column again does
  // not recurse.
  if (col == leftCol_)
    return;
  leftCol_ = col;
  update();
  placeEditor();
  if (OnTopLeftChanged)
    OnTopLeftChanged();
}

void TBrowGrid::setRow(int row) {
  row = std::clamp(row, 1, rowCount_ - 1);
  if (row == row_)
    return;
  // Stored before row_ moves, so OnSetEditText still finds the old row as the current one.
  if (EditorVisible())
    CommitEditor();
  row_ = row;
  update();
}

void TBrowGrid::setCol(int col) {
  col_ = std::clamp(col, 0, colCount_ - 1);
  update();
}

// Counts only the unfixed columns that fit whole, but gives at least 1. With no fixed column,
// 64-pixel columns and 1-pixel lines, 200 client pixels give 3, since the columns end at 65, 130,
// 195 and 260.
int TBrowGrid::VisibleColCount() const {
  int x = 0;
  for (int c = 0; c < fixedCols_; ++c)
    x += colWidths_[c] + GridLineWidth();
  int n = 0;
  for (int c = leftCol_; c < colCount_; ++c) {
    x += colWidths_[c] + GridLineWidth();
    if (x > ClientWidth())
      break;
    ++n;
  }
  return std::max(n, 1);
}

std::vector<int> TBrowGrid::shownColumns() const {
  std::vector<int> cols;
  for (int c = 0; c < fixedCols_; ++c)
    cols.push_back(c);
  for (int c = leftCol_; c < colCount_; ++c)
    cols.push_back(c);
  return cols;
}

// Empty for a cell out of range or a column scrolled out between the fixed ones and leftCol_. With
// a 1-pixel border, 20-pixel rows and 1-pixel lines, row 2 starts at y = 1 + 2 * 21 = 43.
QRect TBrowGrid::CellRect(int col, int row) const {
  if (row < 0 || row >= rowCount_ || col < 0 || col >= colCount_)
    return QRect();
  const int b = borderWidth();
  int x = b;
  bool found = false;
  for (int c : shownColumns()) {
    if (c == col) {
      found = true;
      break;
    }
    x += colWidths_[c] + GridLineWidth();
  }
  if (!found)
    return QRect();
  const int y = b + row * (defaultRowHeight_ + GridLineWidth());
  return QRect(x, y, colWidths_[col], defaultRowHeight_);
}

void TBrowGrid::MouseToCell(const QPoint &p, int &col, int &row) const {
  col = -1;
  row = -1;
  const int b = borderWidth();
  const int y = p.y() - b;
  // Must come before the division, which rounds towards zero: y = -5 would otherwise count as row
  // 0.
  if (y < 0)
    return;
  const int r = y / (defaultRowHeight_ + GridLineWidth());
  if (r >= rowCount_)
    return;
  int x = b;
  for (int c : shownColumns()) {
    const int w = colWidths_[c] + GridLineWidth();
    if (p.x() >= x && p.x() < x + w) {
      col = c;
      row = r;
      return;
    }
    x += w;
  }
}

void TBrowGrid::setColor(platform::TColor c) {
  color_ = c;
  update();
}

void TBrowGrid::setFontColor(platform::TColor c) {
  fontColor_ = c;
  update();
}

void TBrowGrid::setDefaultDrawing(bool on) {
  defaultDrawing_ = on;
  update();
}

void TBrowGrid::drawDefaultCell(QPainter &p, int col, int row, const QRect &rect) {
  const bool fixed = row < FixedRows() || col < fixedCols_;
  QColor bg = platform::toQColor(fixed ? fixedColor_ : color_);
  QColor fg = platform::toQColor(fontColor_);
  if (!fixed && row == row_) {
    bg = palette().color(QPalette::Highlight);
    fg = palette().color(QPalette::HighlightedText);
  }
  p.fillRect(rect, bg);
  p.setPen(fg);
  p.setFont(font());
  const QRect text = rect.adjusted(2, 2, -2, 0);
  p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
             platform::toQString(Cell(col, row)));
}

void TBrowGrid::PaintCells(QPainter &p) {
  const int b = borderWidth();
  p.fillRect(QRect(0, 0, width(), height()), platform::toQColor(color_));
  const std::vector<int> cols = shownColumns();
  const QColor line = platform::toQColor(platform::clSilver);
  for (int r = 0; r < rowCount_; ++r) {
    const int y = b + r * (defaultRowHeight_ + GridLineWidth());
    if (y >= height())
      break;
    int x = b;
    for (int c : cols) {
      if (x >= width())
        break;
      const QRect rect(x, y, colWidths_[c], defaultRowHeight_);
      // Clip and saved state keep an OnDrawCell handler from drawing over neighbouring cells or
      // leaving its pen and font to the next one.
      p.save();
      p.setClipRect(rect);
      if (defaultDrawing_ || !OnDrawCell)
        drawDefaultCell(p, c, r, rect);
      else
        OnDrawCell(p, c, r, rect);
      p.restore();
      // The grid lines right of and below the cell.
      p.fillRect(QRect(x + colWidths_[c], y, GridLineWidth(), defaultRowHeight_ + 1), line);
      p.fillRect(QRect(x, y + defaultRowHeight_, colWidths_[c] + 1, GridLineWidth()), line);
      x += colWidths_[c] + GridLineWidth();
    }
  }
  if (border_) {
    p.setPen(QColor(Qt::black));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
}

void TBrowGrid::paintEvent(QPaintEvent *) {
  QPainter p(this);
  PaintCells(p);
}

void TBrowGrid::mousePressEvent(QMouseEvent *event) {
  setFocus(Qt::MouseFocusReason);
  if (OnMouseDown)
    OnMouseDown(event);
}

void TBrowGrid::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove)
    OnMouseMove(event);
}

void TBrowGrid::mouseDoubleClickEvent(QMouseEvent *) {
  // With editing on, a double click goes to the editor and OnDblClick is not called, even when
  // OnSelectCell refuses the cell.
  if (alwaysShowEditor_) {
    ShowEditor();
    return;
  }
  if (OnDblClick)
    OnDblClick();
}

void TBrowGrid::keyPressEvent(QKeyEvent *event) {
  if (OnKeyDown)
    OnKeyDown(event);
  // The owner sees the key first and can keep it from opening the editor by ignoring the event,
  // which Qt delivers as accepted. A printable key then replaces the cell's text instead of adding
  // to it.
  if (event->isAccepted() && alwaysShowEditor_ && !event->text().isEmpty() &&
      event->text().at(0).isPrint() && ShowEditor()) {
    editor_->setText(event->text());
    return;
  }
}

void TBrowGrid::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  if (OnMouseWheel && OnMouseWheel(delta))
    event->accept();
  else
    QWidget::wheelEvent(event);
}

void TBrowGrid::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeEditor();
}

// Despite its name it only permits the editor, which ShowEditor opens. Switching it off hides an
// open editor without storing its text.
void TBrowGrid::setAlwaysShowEditor(bool on) {
  alwaysShowEditor_ = on;
  if (!on && editor_)
    editor_->hide();
  update();
}

bool TBrowGrid::EditorVisible() const {
  return editor_ && editor_->isVisible();
}

bool TBrowGrid::ShowEditor() {
  if (!alwaysShowEditor_)
    return false;
  if (OnSelectCell && !OnSelectCell(col_, row_))
    return false;
  if (!editor_) {
    editor_ = new QLineEdit(this);
    editor_->setFrame(false);
    connect(editor_, &QLineEdit::returnPressed, this, [this] { CommitEditor(); });
  }
  // The edited cell is remembered apart from col_ and row_, which may move on while the editor is
  // open.
  editCol_ = col_;
  editRow_ = row_;
  const std::string text = OnGetEditText ? OnGetEditText(col_, row_) : Cell(col_, row_);
  const std::string mask = OnGetEditMask ? OnGetEditMask(col_, row_) : std::string();
  // The mask goes in first, since QLineEdit fits the text to the mask in force.
  editor_->setInputMask(platform::toQString(mask));
  editor_->setText(platform::toQString(text));
  placeEditor();
  editor_->show();
  editor_->setFocus();
  return true;
}

void TBrowGrid::CommitEditor() {
  if (!EditorVisible())
    return;
  const std::string value = platform::fromQString(editor_->text());
  const int c = editCol_;
  const int r = editRow_;
  // Closed before the callback, so that a handler calling setRow or CommitEditor does not store
  // the text a second time.
  editor_->hide();
  editCol_ = editRow_ = -1;
  if (OnSetEditText)
    OnSetEditText(c, r, value);
}

void TBrowGrid::placeEditor() {
  if (!EditorVisible() || editCol_ < 0)
    return;
  // Empty when the edited column has been scrolled out; the editor must not stay over another
  // column.
  const QRect r = CellRect(editCol_, editRow_);
  if (r.isEmpty())
    editor_->hide();
  else
    editor_->setGeometry(r);
}

} // namespace quivel::controls
