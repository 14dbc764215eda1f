#pragma once

// The operator's own data files: the list of input forms TQVDateien (create, change, delete a
// form, edit its data, choose it as a label's logbook), ChooseDatendatei for the logbook
// choice, and the adapters through which the main window's grid browQVDats shows a form's data
// file. The current form is the one whose record is in QVINPUT's buffer; its data file is the
// one OpenEingabeDatei opened.

#include "controls/qxbrow.h"
#include "import/logbuchwahl.h"
#include "platform/gui/vclwidgets.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QTabWidget;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::import {

inline constexpr int32_t HilfeQVDateien = 300080001;

// The message shown when a sort entry needs a key and all 52 keys of the form are in use.
inline constexpr const char *KeinWeitererSchluessel =
    "F\xFCr diese Sortierung ist kein weiterer Index m\xF6glich (alle 52 Indizes sind belegt).";

// What the form list and the entry form take from the shell.
struct EigeneDatenHooks {
  // "Bearbeiten": opens the data list of the form in QVINPUT's buffer in the main window (closes
  // the other lists, shows browQVDats, opens the data file and the grid on it).
  std::function<void()> datenlisteOeffnen;
  void reset() { *this = EigeneDatenHooks(); }
};
EigeneDatenHooks &eigeneDatenHooks();

// The list entry of a form: its name padded to 30, " (", the data file's name and ".DAT)".
std::string DatendateiEintrag(const std::string &name, const std::string &datei);

class TQVDateien : public platform::Form {
  Q_OBJECT
public:
  explicit TQVDateien(QWidget *owner = nullptr);
  ~TQVDateien() override;

  QTabWidget *pages = nullptr;
  QListWidget *DatList = nullptr;
  controls::TqxBitBtn *btnNeu = nullptr;
  controls::TqxBitBtn *btnAendern = nullptr;
  controls::TqxBitBtn *btnLoeschen = nullptr;
  controls::TqxBitBtn *btnBearbeiten = nullptr;
  controls::TqxBitBtn *btnAuswahlJq3 = nullptr;
  controls::TqxBitBtn *btnAbbruchJq3 = nullptr;
  controls::TqxBitBtn *btnHilfeJq3 = nullptr;
  controls::TqxBitBtn *btnAuswahlJq4 = nullptr;
  controls::TqxBitBtn *btnAbbruchJq4 = nullptr;
  controls::TqxBitBtn *btnHilfeJq4 = nullptr;

  // The chosen form's data: its data file's name, name, flag and the four field-map values of
  // call, mode, frequency and band.
  std::string GewaehlteDatei;
  std::string GewaehlterName;
  bool GewaehltKeinLogprogramm = false;
  int32_t FeldKarte[4] = {0, 0, 0, 0};
  // True once a deleted data file took its records out of the print list: the main window lists
  // it anew.
  bool DrucklisteGeleert = false;

  // False when QVINPUT could not be opened: the window closes without a list.
  bool Offen() const { return offen_; }
  // Runs the window modally; Cancel without showing it when it could not open.
  int Ausfuehren();

  void FillList();
  // Finds the form of the selected entry into QVINPUT's buffer; false when none.
  bool FindeFormular();

  void btnNeuClick();
  void btnAendernClick();
  void btnLoeschenClick();
  void btnAuswahlJq3Click();
  void btnBearbeitenClick();
  void DatListDblClick();
  void btnAbbruchJq3Click();
  void BitBtn1Click();

private:
  bool offen_ = false;
};

// The own data-file choice of the logbook choice: true when a form was chosen, with the choice's
// file name (the data file without extension), name (the form's name) and flag, the four slots
// and kind 6.
bool ChooseDatendatei(TLogbuchWahl &wahl, uint8_t unbenutzt, int32_t &call, int32_t &mode,
                      int32_t &freq, int32_t &band, uint8_t &art);

// ---- Adapters of the main window's grid browQVDats ---------------------------------------------

int16_t GetDatendateiColWidth(int n);
void BuildDatendateiRow(controls::RowRec &row);
void InitDatendateiSortList(controls::TqxBrow &grid);
void SetDatendateiHeaderFooter(controls::TqxBrow &grid);
int GetDatendateiSortKey(controls::TqxBrow &grid, int a);
// Opens the grid on the data file; caption: "Logbuch " or "Datensätze " and the form's name,
// cut to maxLen. False when the grid could not be opened.
bool OpenDatendateiBrow(controls::TqxBrow &grid, std::string &caption, std::size_t maxLen);
void ShowEingform(bool neu, controls::TqxBrow &grid);
void NewDatendateiRecord(controls::TqxBrow &grid);
void EditDatendateiRecord(controls::TqxBrow &grid);
void DeleteDatendateiRecord(controls::TqxBrow &grid);

// The names of input fields 1, 2, ... of a form (from QVINPUTS, which must be open), up to the
// first field number without an element of the form.
std::vector<std::string> EingabeFeldNamen(int32_t formNummer);

} // namespace quivel::import
