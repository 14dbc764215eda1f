#pragma once

// The current label's print list as the main window lists it and the mask editor offers it: the
// QSOs of the label's selection copy in the label's order, each as the entry the print run reads
// ("n)line[key]") and as the cells of the main window's grid. The grid's model keeps one line
// per QSO and makes a cell's text only when the view asks for it, so a long list costs little.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace quivel::shell {

struct Druckliste {
  bool mitDatei = false;              // the label names a logbook file
  int32_t anzahl = 0;                 // the selection copy's count of QSOs
  std::vector<std::string> eintraege; // the print run's entries, Windows-1252
  std::vector<std::string> zeilen;    // per QSO its cells, each followed by ';' (when asked)
};

// Walks the current label's print list (opened and closed here) in the label's order, the
// grid's lines too when mitZellen. A print list that holds another logbook's QSOs lists
// nothing: they are neither shown nor printed nor offered for this label.
Druckliste LiesDruckliste(bool mitZellen);

// The grid's rows: column 0 the running number, columns 1, 2, ... the cells of the line.
class QsoListenModell : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces the lines, one per QSO, each a list of cells each followed by ';' (Windows-1252;
  // text after the last ';' is no cell).
  void setZeilen(std::vector<std::string> zeilen);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  // The text of a cell (column 0 the number); empty outside the table.
  QString text(int row, int column) const;
  // The longest text of a column by its characters: the column is as wide as it.
  QString laengsterText(int column) const;

private:
  std::string_view zelle(std::size_t row, int column) const;

  std::vector<std::string> zeilen_;
  int spalten_ = 0;
  // Per data column (1, 2, ...) the row of its longest cell.
  std::vector<std::size_t> laengste_;
};

} // namespace quivel::shell
