#pragma once

// "Ergebnis des Drucks": after direct printing, the printed QSOs of the selection as a check
// list, all ticked; a run that did not send out every page lists only the QSOs that went out. OK
// gives every ticked QSO the QSL-sent mark in the logbook and takes it out of the selection;
// unticked QSOs stay selected and are proposed again. Cancelling changes nothing.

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
  QLabel *lalleauswaehlen, *lalleabwaehlen;
  QPushButton *btnsuche, *btnEndeJq4, *btnabbruchjq4, *btnhilfejq4;

  void btnEndeJq3Click();
  void btnsucheClick();
  void lalleauswaehlenClick();
  void lalleabwaehlenClick();

private:
  void fillListe(const AusgegebeneQsos *ausgegeben);
  bool logbuchOffen_ = false, auswahlOffen_ = false;
};

// Shows the check list modally and frees it; gives its modal result.
int ShowListeGedruckt(QWidget *owner = nullptr, const AusgegebeneQsos *ausgegeben = nullptr);

} // namespace quivel::output
