#pragma once

// "Ergebnis des Drucks": after direct printing, the printed QSOs of the selection as a check
// list, all ticked; a run that did not send out every page lists only the QSOs that went out. OK
// gives every ticked QSO the QSL-sent mark in the logbook it came from and takes it out of the
// selection; unticked QSOs stay selected and are proposed again. Cancelling changes nothing.
//
// A line shows the QSO's values only; the key that finds the QSO again travels with the line.
// The logbook a QSO came from is looked up when the list opens (a label may print a print list
// that holds another logbook's QSOs, see logbook::DrucklistenQuellen): a QSO whose logbook cannot
// be opened, that its logbook no longer holds, or that more than one of the list's logbooks
// hold, is shown grey, and a note above the list says, before OK, how many cannot be marked and
// why. Ticked, such a QSO leaves the selection without a mark; unticked it is proposed again.

#include "logbook/activelogbook.h"
#include "output/seitenplan.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quivel::output {

// The help topic of the check list.
inline constexpr int ListeGedrucktHilfe = 310090002;

// The order the list walks the selection in, from the label's stored sort choice s (0 counts
// as 1): the sort flags for logbook kinds 5 and 9, else the index number s.
uint32_t ListeGedrucktSortSchluessel(uint8_t sortierung, uint8_t art);

class Tlistegedrucktform : public QDialog {
  Q_OBJECT
public:
  // ausgegeben: the QSOs that went out (their print-list keys); none: every QSO of the print
  // list.
  explicit Tlistegedrucktform(QWidget *owner = nullptr,
                              const AusgegebeneQsos *ausgegeben = nullptr);
  ~Tlistegedrucktform() override;

  QLineEdit *qxEdit1, *qxEdit2, *esuche;
  QListWidget *liste;
  // The note on the QSOs that cannot be marked; hidden when every one can.
  QLabel *lNichtMarkierbar;
  QLabel *lalleauswaehlen, *lalleabwaehlen;
  QPushButton *btnsuche, *btnEndeJq4, *btnabbruchjq4, *btnhilfejq4;

  void btnEndeJq3Click();
  void btnsucheClick();
  void lalleauswaehlenClick();
  void lalleabwaehlenClick();

  // The item data of a line: its QSO's key (bytes), and the index of the logbook it is marked in
  // among Quellen() (-1: it cannot be marked).
  static constexpr int KeyRolle = Qt::UserRole;
  static constexpr int QuelleRolle = Qt::UserRole + 1;
  // The logbooks the listed QSOs came from.
  const std::vector<logbook::DrucklistenQuelle> &Quellen() const { return quellen_; }

private:
  void fillListe(const AusgegebeneQsos *ausgegeben);
  // Finds each listed QSO in the logbooks it may have come from and says which cannot be marked.
  void ordneQuellenZu();
  std::vector<logbook::DrucklistenQuelle> quellen_;
  bool auswahlOffen_ = false;
};

// Shows the check list modally and frees it; gives its modal result.
int ShowListeGedruckt(QWidget *owner = nullptr, const AusgegebeneQsos *ausgegeben = nullptr);

} // namespace quivel::output
