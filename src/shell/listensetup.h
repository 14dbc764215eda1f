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
};

} // namespace quivel::shell
