#pragma once

// The field assignment dialog: after the description of a dBase logbook of an unknown program
// has been built, the operator says which of its columns holds which QSO field. Its 24
// drop-down lists offer the column names of the current label's description, start at the
// field map that column recognition filled, and write the choice back.

#include "platform/gui/vclwidgets.h"

#include <array>
#include <cstdint>

class QComboBox;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::import {

class Tfeldzuordnung : public platform::Form {
  Q_OBJECT
public:
  explicit Tfeldzuordnung(QWidget *parent = nullptr);

  QComboBox *eRufzeichen = nullptr, *eMode = nullptr, *eFrequenz = nullptr, *eBand = nullptr;
  QComboBox *eQSLr = nullptr, *eDXCC = nullptr, *eDOK = nullptr, *eIOTA = nullptr;
  QComboBox *eLocator = nullptr, *eDatum = nullptr, *eUTC = nullptr, *eCQ = nullptr;
  QComboBox *eKontinent = nullptr, *eState = nullptr, *eCounty = nullptr, *eWAE = nullptr;
  QComboBox *eqsls = nullptr, *eITU = nullptr, *eQName = nullptr, *eQTH = nullptr;
  QComboBox *eRSTs = nullptr, *eRSTr = nullptr, *esat = nullptr, *eqslvia = nullptr;
  controls::TqxBitBtn *btnOK = nullptr;
  controls::TqxBitBtn *btnAbbrechen = nullptr;
  controls::TqxBitBtn *btnHilfe = nullptr;

  // The 24 lists with the TLogFeld of the slot each edits, in the dialog's order.
  struct Liste {
    QComboBox *box;
    uint8_t feld;
  };
  std::array<Liste, 24> Listen() const;

  void FormCreate();
  void btnOKClick();
};

// Shows the dialog modally over the main window; true when it was closed with OK.
bool ShowFeldzuordnung();

} // namespace quivel::import
