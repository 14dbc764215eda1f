#pragma once

// TListensetup, "Listensetup": which fields the two lists of the QSO selection window show,
// and in which order. The orders are the column-order lists of the label's logbook
// description for view flags 1 (log list) and 2 (print list); an empty order means the
// logbook kind's default.

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QListWidget;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::shell {

// The list item of a field: "(nn)  caption", "(**)" for a three-digit number.
std::string ListensetupItem(int field, const std::string &caption);
// The field number of an item (characters 2 and 3); 0 when they are not digits.
int ListensetupFeld(const std::string &item);

class TListensetup : public QDialog {
  Q_OBJECT
public:
  explicit TListensetup(QWidget *owner = nullptr);

  QComboBox *ComboWer = nullptr;
  QListWidget *ListeLinks = nullptr;
  QListWidget *ListeRechtsLB = nullptr;
  QListWidget *ListeRechtsQSO = nullptr;
  controls::TqxBitBtn *btnLinksRechts = nullptr;
  controls::TqxBitBtn *BitBtn1 = nullptr;
  controls::TqxBitBtn *BitBtn2 = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnendejq3 = nullptr;
  controls::TqxBitBtn *btnabbruchjq3 = nullptr;

  void ComboWerChange();
  void btnLinksRechtsClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void btnendejq3Click();

  // The right list that belongs to the chosen combo item; nil while none is chosen.
  QListWidget *aktiveListe() const;

  // The drag data of a list item: the list's object name and the item's row, on two lines.
  static constexpr const char *kFeldFormat = "application/x-quivel-listensetup-feld";
  // A drag over a right list is taken while a list is chosen, from the left list or from the
  // list itself (quelle: the object name of the list the drag comes from).
  bool ListeRechtsLBDragOver(QListWidget *liste, const QString &quelle) const;
  // A drop on a right list at pos (viewport coordinates): a field of the left list is inserted
  // at the item under the point (at the end below the last item); an item of the list itself
  // moves to the item under the point, or to the end.
  void ListeRechtsLBDragDrop(QListWidget *liste, const QString &quelle, int quellZeile,
                             const QPoint &pos);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quivel::shell
