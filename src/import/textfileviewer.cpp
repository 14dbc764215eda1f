#include "import/textfileviewer.h"

#include "import/adif.h"
#include "logbook/rowfields.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace quivel::import {

namespace {

// The alignment of the delimited view ends after this many passes: a description holds at
// most 52 columns, and with the mark '|' or the filler as separator the separators would
// never run out.
constexpr int kMaxAlignPasses = 52;

} // namespace

// The cells of the grid, computed from the stored lines when they are drawn.
class TextFileViewerModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Column 0 of rows 0 to 99.
  std::vector<std::string> lines = std::vector<std::string>(TQxTextFileViewer::kRows);
  // The character grid as ZeigeZeichenraster built it: the lines it was built from and, per
  // column, whether a break mark stands in front of its character.
  std::vector<std::string> rasterLines;
  std::vector<char> rasterBreak;
  int columns = 1;

  int rowCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : TQxTextFileViewer::kRows;
  }
  int columnCount(const QModelIndex &parent) const override {
    return parent.isValid() ? 0 : columns;
  }
  QVariant data(const QModelIndex &index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid())
      return {};
    return platform::toQString(cell(index.column(), index.row()));
  }

  std::string cell(int column, int row) const {
    if (row < 0 || row >= TQxTextFileViewer::kRows || column < 0 || column >= columns)
      return {};
    if (column == 0)
      return lines[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(row) >= rasterLines.size())
      return {};
    const std::string &line = rasterLines[static_cast<std::size_t>(row)];
    const std::size_t k = static_cast<std::size_t>(column);
    std::string text = k <= line.size() ? std::string(1, line[k - 1]) : std::string();
    if (k < rasterBreak.size() && rasterBreak[k] != 0)
      text.insert(text.begin(), TQxTextFileViewer::kMark);
    return text;
  }

  // Column 0 changed: every row is drawn anew.
  void linesChanged() { emit dataChanged(index(0, 0), index(TQxTextFileViewer::kRows - 1, 0)); }
  void rebuild(int columnCount) {
    beginResetModel();
    columns = columnCount;
    endResetModel();
  }
};

namespace {

// Draws a cell as the grid does: its text from the left edge on the window colour, cut at
// the cell's border rather than elided.
class CellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, Qt::white);
    painter->setFont(option.font);
    painter->setPen(Qt::black);
    painter->drawText(option.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

} // namespace

std::vector<std::string> ReadTextLines(const std::string &path, std::size_t maxLines,
                                       std::size_t maxLength, std::size_t maxBytes, bool *ok) {
  std::vector<std::string> lines;
  if (ok != nullptr)
    *ok = false;
  int fd = -1;
  if (path.empty() || platform::openExisting(path, true, platform::Sharing::Shared, &fd) != 0)
    return lines;
  if (ok != nullptr)
    *ok = true;

  std::string current;
  bool lineStarted = false; // a line holds characters that were cut, or any at all
  bool afterCR = false;
  int64_t pos = 0;
  char buffer[65536];
  bool done = lines.size() >= maxLines;
  while (!done && static_cast<std::size_t>(pos) < maxBytes) {
    const std::size_t want =
        std::min<std::size_t>(sizeof buffer, maxBytes - static_cast<std::size_t>(pos));
    std::size_t got = 0;
    if (platform::readAt(fd, pos, buffer, want, &got) != 0) {
      if (ok != nullptr && pos == 0)
        *ok = false;
      break;
    }
    if (got == 0)
      break;
    // A UTF-8 byte-order mark is no part of the first line (the reader drops it too).
    const std::size_t from =
        pos == 0 && got >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    pos += static_cast<int64_t>(got);
    for (std::size_t i = from; i < got && !done; ++i) {
      const char c = buffer[i];
      if (afterCR && c == '\n') {
        afterCR = false;
        continue;
      }
      afterCR = false;
      if (c == '\r' || c == '\n') {
        lines.push_back(std::move(current));
        current.clear();
        lineStarted = false;
        afterCR = c == '\r';
        done = lines.size() >= maxLines;
        continue;
      }
      lineStarted = true;
      if (current.size() < maxLength)
        current.push_back(c);
    }
  }
  if (!done && lineStarted)
    lines.push_back(std::move(current));
  platform::closeFile(fd);
  return lines;
}

TQxTextFileViewer::TQxTextFileViewer(QWidget *parent) : QTableView(parent) {
  model_ = new TextFileViewerModel(this);
  setModel(model_);
  setItemDelegate(new CellDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  // The stand-in for "Courier New" at 12 pixels: every character has the same width.
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  setFont(mono);
  applyColumnWidths();
}

TQxTextFileViewer::~TQxTextFileViewer() = default;

void TQxTextFileViewer::setfilename(const std::string &name) {
  if (name == filename_ || name.empty())
    return;
  filename_ = name;
  setIsOpen(true);
}

void TQxTextFileViewer::setIsOpen(bool open) {
  if (open)
    loadLines();
  else
    clearLines();
  isOpen_ = open;
}

void TQxTextFileViewer::loadLines() {
  std::vector<std::string> read =
      ReadTextLines(filename_, kRows, kMaxLineLength, kMaxScanBytes, nullptr);
  // The preview shows what the import will read: a file with UTF-8 characters is decoded as the
  // reader decodes it.
  if (std::any_of(read.begin(), read.end(), [](const std::string &l) { return IstUtf8(l); }))
    for (std::string &line : read)
      line = Utf8ToCp1252(line);
  read.resize(kRows);
  model_->lines = std::move(read);
  model_->linesChanged();
}

void TQxTextFileViewer::clearLines() {
  for (std::string &line : model_->lines)
    line.clear();
  model_->linesChanged();
}

bool TQxTextFileViewer::HatTrennzeichen() const {
  return std::any_of(model_->lines.begin(), model_->lines.end(), [this](const std::string &line) {
    return line.find(separator) != std::string::npos;
  });
}

namespace {

// Quoted values may hold the separator: the lines are cut into their values as the reader cuts
// them, and each column is padded to its widest value before the mark.
void ausrichtenMitQualifier(std::vector<std::string> &lines, char separator, char qualifier,
                            bool merge, int maxMarks) {
  std::vector<std::vector<std::string>> felder;
  std::vector<std::size_t> breiten;
  for (const std::string &line : lines) {
    felder.push_back(logbook::SplitFelder(line, separator, qualifier, merge));
    const std::vector<std::string> &f = felder.back();
    // Only a value followed by a mark widens its column.
    for (std::size_t k = 0; k + 1 < f.size() && k < static_cast<std::size_t>(maxMarks); ++k) {
      breiten.resize(std::max(breiten.size(), k + 1));
      breiten[k] = std::max(breiten[k], f[k].size());
    }
  }
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string out;
    const std::vector<std::string> &f = felder[r];
    for (std::size_t k = 0; k < f.size(); ++k) {
      out += f[k];
      if (k + 1 == f.size())
        break;
      if (k < static_cast<std::size_t>(maxMarks)) {
        out.append(breiten[k] - f[k].size(), ' ');
        out += TQxTextFileViewer::kMark;
      } else {
        out += separator;
      }
    }
    lines[r] = std::move(out);
  }
}

} // namespace

void TQxTextFileViewer::AufbereitenGetrennt() {
  std::vector<std::string> &lines = model_->lines;
  if (Ansicht == 1 && qualifier != 0 && qualifier != ' ' && qualifier != separator) {
    ausrichtenMitQualifier(lines, separator, qualifier, mergeSeparators, kMaxAlignPasses);
  } else if (Ansicht == 1) {
    for (std::string &line : lines) {
      if (mergeSeparators) {
        const char pair[2] = {separator, separator};
        for (std::size_t p = line.find(std::string_view(pair, 2)); p != std::string::npos;
             p = line.find(std::string_view(pair, 2), p))
          line.erase(p, 1);
      }
      if (qualifier != 0)
        std::erase(line, qualifier);
    }
    // One separator at a time: every row's first separator becomes the mark, moved by filler
    // characters to the rightmost position that any row has it at.
    for (int pass = 0; pass < kMaxAlignPasses && HatTrennzeichen(); ++pass) {
      std::size_t m = 0;
      for (const std::string &line : lines) {
        const std::size_t p = line.find(separator);
        if (p != std::string::npos)
          m = std::max(m, p);
      }
      for (std::string &line : lines) {
        const std::size_t p = line.find(separator);
        if (p == std::string::npos)
          continue;
        line[p] = kMark;
        line.insert(p, m - p, kFiller);
      }
    }
    for (std::string &line : lines)
      std::replace(line.begin(), line.end(), kFiller, ' ');
  }
  model_->linesChanged();
  viewport()->update();
}

void TQxTextFileViewer::ZeigeZeichenraster() {
  std::size_t longest = 0;
  for (const std::string &line : model_->lines)
    longest = std::max(longest, line.size());
  const int columns = static_cast<int>(longest) + 1;
  model_->rasterLines = model_->lines;
  model_->rasterBreak.assign(static_cast<std::size_t>(columns), 0);

  const QFontMetrics metrics(font());
  const int w = metrics.horizontalAdvance(QLatin1Char('W')) + 1;
  const int b = metrics.horizontalAdvance(QLatin1Char('|'));
  rasterWidths_.assign(static_cast<std::size_t>(columns), w);
  for (int i = 1; i <= 52; ++i) {
    const int32_t c = Umbrueche[static_cast<std::size_t>(i)];
    if (c > 0 && c < columns) {
      rasterWidths_[static_cast<std::size_t>(c)] = w + b;
      model_->rasterBreak[static_cast<std::size_t>(c)] = 1;
    }
  }
  model_->rebuild(columns);
  applyColumnWidths();
  viewport()->update();
}

void TQxTextFileViewer::applyColumnWidths() {
  setColumnWidth(0, kLineColumnWidth);
  for (int c = 1; c < model_->columns; ++c)
    setColumnWidth(c, static_cast<std::size_t>(c) < rasterWidths_.size()
                          ? rasterWidths_[static_cast<std::size_t>(c)]
                          : horizontalHeader()->defaultSectionSize());
  for (int r = 0; r < kRows; ++r)
    setRowHeight(r, kRowHeight);
}

int TQxTextFileViewer::ColCount() const {
  return model_->columns;
}

std::string TQxTextFileViewer::Cell(int column, int row) const {
  return model_->cell(column, row);
}

int TQxTextFileViewer::ColWidth(int column) const {
  return columnWidth(column);
}

int TQxTextFileViewer::LeftCol() const {
  return std::max(0, columnAt(0));
}

void TQxTextFileViewer::setLeftCol(int column) {
  // Column 0 holds the whole line and is wider than any view: from column 1 on it is out of
  // view, so it is hidden rather than scrolled past (which needs a laid-out viewport).
  setColumnHidden(0, column >= 1);
  horizontalScrollBar()->setValue(0);
  if (column > 1)
    scrollTo(model_->index(0, column), QAbstractItemView::PositionAtTop);
}

bool TQxTextFileViewer::MouseToCell(const QPoint &viewportPos, int &column, int &row) const {
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid())
    return false;
  column = index.column();
  row = index.row();
  return true;
}

void TQxTextFileViewer::mousePressEvent(QMouseEvent *event) {
  if (OnMouseDown)
    OnMouseDown(event->button(), event->position().toPoint());
  event->accept();
}

} // namespace quivel::import
