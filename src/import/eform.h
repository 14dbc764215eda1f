#pragma once

// TEingform, the entry form of an own data file: built at run time from the stored input form
// (its texts and input fields at their places), it shows one record of the data file and stores
// it with "Speichern". Typed values can complete themselves from the values already stored.
//
// In server mode (the main window's mode 2) the form belongs to the current label, whose
// logbook program name names the input form: every stored record also goes into the print list,
// the form stays open for the next one, and its print buttons start the print run. The print
// run, the main window's mode and the print panel's fields belong to the shell, which installs
// them as hooks.

#include "import/eingelemente.h"
#include "platform/gui/vclwidgets.h"
#include "platform/optionalhook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::import {

inline constexpr int32_t HilfeEingform = 300080001;

// The settings the print buttons hand to the print run.
struct EingformDruck {
  int32_t StartSpalte = 1;
  int32_t StartZeile = 1;
  int32_t Anzahl = 1;
  int32_t Sortierung = 0;
  int32_t QSOAnzahl = 0;
  bool Hintereinander = false;
  bool direkt = false; // "&drucken": print at once; else into the preview
};

// What the entry form takes from the shell.
struct EingformHooks {
  std::function<uint8_t()> modus;     // THauptWin.Modus (2: server mode)
  std::function<int32_t()> qsoAnzahl; // THauptWin.QSOAnzahl
  std::function<void(int32_t)> setQsoAnzahl;
  std::function<void()> minimiereHauptfenster;
  std::function<int32_t()> sortierung;  // the main window's eSortierung (0 when none)
  std::function<bool()> hintereinander; // the main window's eHintereinander
  // The print run; a direct run gives the print-list keys of the QSOs that went out, each as
  // often as it went out. An exception is a failed run.
  std::function<std::vector<std::string>(const EingformDruck &)> runDruck;
  // Told after each record the print list lost for a handover (with their number so far). Empty:
  // the list goes on losing them; tests end the process here to see what the next start makes
  // of a list emptied in part.
  platform::OptionalHook<void(std::size_t genommen)> ausDrucklisteGenommen;
  void reset() { *this = EingformHooks(); }
};
EingformHooks &eingformHooks();

class TEingform : public platform::Form {
  Q_OBJECT
public:
  // neu: a new record is entered (the creator cleared the data file's buffer).
  TEingform(QWidget *owner, bool neu);
  ~TEingform() override;

  platform::TPanel *PanelUnten = nullptr;
  platform::TLabel *Label1 = nullptr;
  platform::TLabel *lgespeichert = nullptr;
  controls::TqxBitBtn *btnOK = nullptr;
  controls::TqxBitBtn *btnAbbruch = nullptr;
  controls::TqxBitBtn *btnHilfe = nullptr;
  QCheckBox *eautocheck = nullptr;
  platform::TLabel *lDruck = nullptr;
  controls::TqxEdit *eSpalte = nullptr;
  platform::TLabel *lstrich = nullptr;
  controls::TqxEdit *eZeile = nullptr;
  platform::TLabel *lAnzahl = nullptr;
  controls::TqxEdit *eAnzahl = nullptr;
  controls::TqxBitBtn *btnDruckV = nullptr;
  controls::TqxBitBtn *btnDruck = nullptr;
  controls::TqxBitBtn *btnDOKSuche = nullptr;

  bool NeuerDatensatz = true;
  bool Servermodus = false;
  bool Laden = false; // set while the creator empties the fields

  // False when the creation failed (the window closes without being shown).
  bool Offen() const { return offen_; }
  int Ausfuehren();

  // The input fields in field-number order, and the texts.
  const std::vector<TQxEingFeld *> &Felder() const { return felder_; }
  const std::vector<TqxEingText *> &Texte() const { return texte_; }

  void FormResize();
  void btnOKClick();
  // sender: btnDruck prints at once, anything else previews.
  void btnDruckVClick(QObject *sender);
  // Server mode: the records of these print-list keys went out; they leave the print list, which
  // is written to the disk at once, and the count of what is left is shown. Keys the list does
  // not hold (any more) are passed over.
  void NimmAusDruckliste(const std::vector<std::string> &keys);
  void eautocheckClick();
  void btnHilfeClick();
  void btnDOKSucheClick() {}
  // The three handlers of every input field.
  void FeldChange(TQxEingFeld *feld);
  void FeldKeyPress(TQxEingFeld *feld, int key);
  void FeldEnter(TQxEingFeld *feld);

  bool AutoGuard() const { return autoGuard_; }
  bool BackspaceGedrueckt() const { return backspace_; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void FormCreate();
  bool speichern();

  bool offen_ = false;
  bool autoGuard_ = false;
  bool backspace_ = false;
  bool qvinputsOffen_ = false;
  bool qvinputOffen_ = false;
  bool dateiOffen_ = false;
  std::vector<TQxEingFeld *> felder_;
  std::vector<TqxEingText *> texte_;
};

} // namespace quivel::import
