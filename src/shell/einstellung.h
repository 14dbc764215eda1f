#pragma once

// The options dialog "Optionen": colours, the mask editor's undo switch, the directory of the
// sibling logging program, the print offsets, the card alignment, the 90-degree turn and the
// operator's own station data. Everything it edits lives in the settings record; OK stores the
// record and then saves and reloads the settings so that the changes take effect at once.

#include "controls/seitenmenueform.h"
#include "platform/gui/vclwidgets.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shell {

// Standard colours of "auf Standard zurücksetzen".
inline constexpr platform::TColor StandardFarbeHG = 0x02F7D2C0;
inline constexpr platform::TColor StandardFarbeListen = 0x00FFFFFF;
inline constexpr platform::TColor StandardFarbeSListen = 0x00000000;
inline constexpr platform::TColor StandardFarbeMaskeneditor = 0x02D0F0FF;

// The text lZentrella shows while no sibling directory is set.
inline constexpr const char *KeineAngabe = "keine Angabe";

struct EinstellungHooks {
  // The colour dialog, preset with the colour; true and the chosen colour on OK. Default:
  // QColorDialog.
  std::function<bool(QWidget *owner, platform::TColor &colour)> chooseColor;
  void reset();
};

EinstellungHooks &einstellungHooks();

class TFormEinstellung : public controls::TSeitenMenueForm {
  Q_OBJECT
public:
  explicit TFormEinstellung(QWidget *parent = nullptr);

  // ---- side menu and pages ----
  platform::TPanel *panelMenue = nullptr;
  platform::TLabel *lEinstellungen = nullptr; // "Einstellungen"
  platform::TPanel *panelMenueAllgemein = nullptr;
  platform::TPanel *panelMenuePolitisch = nullptr;
  platform::TPanel *panelMenuePhysisch = nullptr;
  QTabWidget *PageControl1 = nullptr;
  QWidget *taballgemein = nullptr;
  QWidget *tabdruck = nullptr;
  QWidget *tabdaten = nullptr;

  // ---- allgemein ----
  controls::TqxBitBtn *btnFHG = nullptr;
  platform::TPanel *FHGPanel = nullptr;
  controls::TqxBitBtn *btnFListen = nullptr;
  platform::TPanel *FListenPanel = nullptr;
  controls::TqxBitBtn *btnFSListen = nullptr;
  platform::TPanel *FSListenPanel = nullptr;
  controls::TqxBitBtn *btnmeHGFarbe = nullptr;
  platform::TPanel *PmeHGFarbe = nullptr;
  controls::TqxBitBtn *btnstandard = nullptr;
  QCheckBox *checkundo = nullptr;
  platform::TLabel *lZentrellaTitel = nullptr; // "Pfad zentrella4.exe :"
  platform::TLabel *lZentrella = nullptr;
  controls::TqxBitBtn *btnZentrella = nullptr;

  // ---- Druckeinstellungen ----
  controls::TqxEdit *eVersatzh = nullptr;
  controls::TqxEdit *eVersatzv = nullptr;
  QRadioButton *eAusrLinks = nullptr;
  QRadioButton *eAusrHZentriert = nullptr;
  QRadioButton *eAusrRechts = nullptr;
  QRadioButton *eAusrOben = nullptr;
  QRadioButton *eAusrVZentriert = nullptr;
  QRadioButton *eAusrUnten = nullptr;
  QCheckBox *e90grad = nullptr;

  // ---- persönliche Daten ----
  QLineEdit *erufzeichen = nullptr;
  QLineEdit *eName = nullptr;
  QLineEdit *eStrasse = nullptr;
  QLineEdit *eOrt = nullptr;
  QLineEdit *eLand = nullptr;
  QLineEdit *eDOK = nullptr;
  QLineEdit *eLocator = nullptr;
  QLineEdit *eWAZ = nullptr;
  QLineEdit *eITU = nullptr;
  QLineEdit *eEMail = nullptr;
  QLineEdit *eInternet = nullptr;
  QLineEdit *eQSLManager = nullptr;
  QLineEdit *eExCall[4] = {};
  QLineEdit *eMitglied[5] = {};
  QLineEdit *eStation[3] = {};

  // ---- handlers ----
  void FormCreate();
  // Lays the side menu and the window buttons out for their captions in the window's face.
  void FensterEinpassen();
  void btnFarbeClick(platform::TPanel *sample);
  void btnstandardClick();
  void btnZentrellaClick();
  void e90gradClick();
  void btnendejq3Click() override;

private:
  QButtonGroup *horizontal_ = nullptr;
  QButtonGroup *vertical_ = nullptr;
};

// Creates the options dialog, shows it modally and frees it.
void ShowEinstellungen(QWidget *owner);

} // namespace quivel::shell
