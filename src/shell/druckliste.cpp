#include "shell/druckliste.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/qslflags.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/zellen.h"

#include <algorithm>
#include <utility>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

Druckliste LiesDruckliste(bool mitZellen) {
  Druckliste d;
  if (lb::AktLabel == nullptr)
    return d;
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  d.mitDatei = !rs::TrimStr(def.Datei.view()).empty();
  if (!d.mitDatei || !lb::DrucklisteGehoert(def))
    return d;
  const uint8_t art = def.Art;
  const int s = def.SortRechts == 0 ? 1 : def.SortRechts;
  const bool sibling = art == 5 || art == 9;
  // The sibling programs' databases walk by view flags; the other kinds by the key the sort
  // stored, reading the line of the walked set itself: the selection copy.
  uint16_t flags = lb::lsAuswahl;
  if (sibling)
    flags = s == 1 ? 2 : s == 2 ? 4 : s == 3 ? (art == 9 ? 8 : 16) : (s == 4 && art == 9) ? 16 : 1;
  if (!lb::OpenLogbuch(2, lb::lsAuswahl))
    return d;
  d.anzahl = lb::CountLogbuchQSOs(2, lb::lsAuswahl);
  const auto weiter = [&](bool erste) {
    if (sibling) {
      if (erste)
        lb::FirstLogbuchQSO(2, flags, lb::lsAuswahl);
      else
        lb::NextLogbuchQSO(2, flags, lb::lsAuswahl);
      return rs::IfdErrorClass == 0;
    }
    return erste ? lb::FirstLogbuchQSOByKey(2, static_cast<uint8_t>(s), lb::lsAuswahl)
                 : lb::NextLogbuchQSOByKey(2, static_cast<uint8_t>(s), lb::lsAuswahl);
  };
  if (d.anzahl > 0) {
    d.eintraege.reserve(static_cast<std::size_t>(d.anzahl));
    if (mitZellen)
      d.zeilen.reserve(static_cast<std::size_t>(d.anzahl));
  }
  // The columns are found once for the list; the buffers are kept from row to row. The flags
  // of the walk only choose the order: the line is the walked QSO of the print list, read from
  // its copy in the print list's columns, as the check list reads it (the flags of most orders
  // would read the logbook's own record, which the walk does not move).
  const std::vector<int> spalten = lb::QSOLineSpalten(lb::lsAuswahl);
  std::string line, teile, key;
  for (bool ok = weiter(true); ok; ok = weiter(false)) {
    lb::FormatQSOLines(2, lb::lsAuswahl, spalten, &line, mitZellen ? &teile : nullptr, {});
    lb::GetQSOKey(2, lb::lsAuswahl, key);
    const std::string n = std::to_string(d.eintraege.size() + 1);
    std::string &e = d.eintraege.emplace_back();
    e.reserve(n.size() + line.size() + key.size() + 3);
    e.append(n).append(1, ')').append(line).append(1, '[').append(key).append(1, ']');
    if (mitZellen)
      d.zeilen.push_back(teile);
  }
  rs::IfdErrorClass = 0;
  lb::CloseLogbuch(2, lb::lsAuswahl);
  return d;
}

// ---- The grid's model ---------------------------------------------------------------------------

void QsoListenModell::setZeilen(std::vector<std::string> zeilen) {
  beginResetModel();
  zeilen_ = std::move(zeilen);
  laengste_.clear();
  // One pass over the bytes: the number of cells and each column's longest cell, so that the
  // columns are sized without measuring every cell.
  std::vector<std::size_t> laenge;
  // The cells are short: a walk over the bytes beats a search per cell.
  for (std::size_t r = 0; r < zeilen_.size(); ++r) {
    const std::string &z = zeilen_[r];
    std::size_t start = 0;
    std::size_t c = 0;
    for (std::size_t p = 0; p < z.size(); ++p) {
      if (z[p] != ';')
        continue;
      if (c == laengste_.size()) {
        laengste_.push_back(r);
        laenge.push_back(p - start);
      } else if (p - start > laenge[c]) {
        laengste_[c] = r;
        laenge[c] = p - start;
      }
      ++c;
      start = p + 1;
    }
  }
  spalten_ = zeilen_.empty() ? 0 : static_cast<int>(laengste_.size()) + 1;
  endResetModel();
}

int QsoListenModell::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(zeilen_.size());
}

int QsoListenModell::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : spalten_;
}

std::string_view QsoListenModell::zelle(std::size_t row, int column) const {
  const std::string_view z = zeilen_[row];
  std::size_t start = 0;
  for (int c = 1;; ++c) {
    const std::size_t p = z.find(';', start);
    if (p == std::string_view::npos)
      return {};
    if (c == column)
      return z.substr(start, p - start);
    start = p + 1;
  }
}

QString QsoListenModell::text(int row, int column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= zeilen_.size() || column < 0 ||
      column >= spalten_)
    return QString();
  if (column == 0)
    return QString::number(row + 1);
  // A ';' inside a value travels as text::kZellenSemikolon; it is shown as ';'.
  return platform::toQString(text::ZelleAnzeige(zelle(static_cast<std::size_t>(row), column)));
}

QVariant QsoListenModell::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole)
    return QVariant();
  return text(index.row(), index.column());
}

QString QsoListenModell::laengsterText(int column) const {
  if (column == 0)
    return QString::number(zeilen_.size());
  if (column < 1 || static_cast<std::size_t>(column) > laengste_.size())
    return QString();
  return text(static_cast<int>(laengste_[static_cast<std::size_t>(column - 1)]), column);
}

} // namespace quivel::shell
