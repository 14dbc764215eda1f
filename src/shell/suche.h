#pragma once

// TSuche, "Suche": puts one of the two lists of the open QSO selection window on the first QSO
// whose chosen field matches a search text. Where the field has an index the list switches to
// that order and the index finds the QSO; otherwise the list's file is walked record by
// record in the list's order. The dialog's settings are kept in the label's logbook
// description (SuchFeld, SuchSortierungAus, SuchBeginnAus, SuchListe).

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;

namespace quivel::controls {
class TqxBitBtn;
class TqxDatum;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shell {

class Tauswahlqso;

// Help topic of the search.
inline constexpr int kSucheHelpContext = 300050008;

// The fixed key of a field-list item in the logbooks of the sibling programs ("VOREX99",
// "VOREX2000", "ZENTRELLA"; vorex98 for "VOREX98"); 0 for an item without a key there.
int SucheFesterSchluessel(int item, bool vorex98);

class TSuche : public QDialog {
  Q_OBJECT
public:
  // The dialog over the lists of `owner` (the open selection window when nil).
  explicit TSuche(Tauswahlqso *owner = nullptr);
  ~TSuche() override;

  QComboBox *eSuchfeld = nullptr;
  controls::TqxEdit *_eSuche = nullptr;
  QCheckBox *eSort = nullptr;
  QCheckBox *eBeginn = nullptr;
  QComboBox *ComboWer = nullptr;
  controls::TqxDatum *dsuche = nullptr;
  controls::TqxBitBtn *btnendejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  controls::TqxBitBtn *btnendejq3 = nullptr;
  controls::TqxBitBtn *btnabbruchjq3 = nullptr;
  controls::TqxBitBtn *btnhilfejq3 = nullptr;

  // ---- Handlers ----------------------------------------------------------------------------
  // A field chosen: whether the index search may be switched on for it.
  void eSuchfeldChange();
  // Searches and closes the dialog with modal result 1, found or not. True when a record was
  // found and the list put on it.
  bool btnendejq3Click();
  void btnhilfejq3Click();

private:
  void FormCreate();
  void FormDestroy();

  Tauswahlqso *owner_ = nullptr;
};

} // namespace quivel::shell
