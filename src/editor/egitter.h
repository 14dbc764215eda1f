#pragma once

// The sheet options of the mask editor ("Optionen"): grid, snapping, rulers, crosshair, the
// sheet's background colour and where the label sits on the paper in a test print.
// ShowGitterOptionen fills the dialog from the editor window, runs it and writes the result
// back; the editor's Extras menu item and the dispatcher's grid command run it.

#include "platform/gui/colors.h"
#include "platform/gui/vclwidgets.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace quivel::controls {
class TqxEdit;
class TqxBitBtn;
} // namespace quivel::controls

namespace quivel::shapes {
class TQxBlatt;
class TMaskenEditorHost;
} // namespace quivel::shapes

namespace quivel::editor {

// The colour the editor form gives the sheet, and the one black turns into: palette-relative
// RGB 255, 240, 208.
inline constexpr platform::TColor BlattStandardFarbe = 47247615;

class TEingabeGitter : public platform::Form {
  Q_OBJECT
public:
  explicit TEingabeGitter(QWidget *owner = nullptr);

  QCheckBox *eGitter = nullptr;
  platform::TLabel *lAbstand = nullptr;
  controls::TqxEdit *eAbstand = nullptr; // Extended, "##.##"
  QCheckBox *eGitterAus = nullptr;
  QCheckBox *eLineal = nullptr;
  QCheckBox *eFadenkreuz = nullptr;
  platform::TLabel *lHintergrund = nullptr;
  platform::TPanel *PanelFarbeVoll = nullptr;
  controls::TqxBitBtn *btnFarbeVoll = nullptr;
  QWidget *gruppeHoriz = nullptr;
  QRadioButton *eAusrLinks = nullptr, *eAusrHZentriert = nullptr, *eAusrRechts = nullptr;
  QGroupBox *gruppeVert = nullptr; // "Blattausrichtung bei Probedruck"
  QRadioButton *eAusrOben = nullptr, *eAusrVZentriert = nullptr, *eAusrUnten = nullptr;
  // The older buttons stay on the form but hidden; the newer ones close it.
  controls::TqxBitBtn *BitBtnOK = nullptr, *BitBtnAbbruch = nullptr;
  controls::TqxBitBtn *btnOK = nullptr, *btnAbbrechen = nullptr;

  void FormCreate();
  // The colour dialog preset with the panel's colour; a confirmed colour goes to the panel.
  void btnFarbeVollClick();

private:
  // Places what was laid out in pixels after its captions' real widths (`vert`: the column
  // of the vertical alignment).
  void NachSchriftEinpassen(QWidget *vert);
};

// The parts of the editor window the options command reads and writes. The view-menu
// actions belong to the editor window, which hands them in; any of them may be nil.
struct GitterOptionenZiel {
  QWidget *Fenster = nullptr; // owner of the dialog
  shapes::TQxBlatt *Blatt = nullptr;
  QWidget *PanelUnten = nullptr;  // the property bar
  QWidget *LinealPanel = nullptr; // the panel holding the top ruler, shown and hidden with it
  QWidget *Statuszeile = nullptr;
  QAction *mmEigenschaftsleiste = nullptr, *mmStatuszeile = nullptr, *mmLineale = nullptr,
          *mmFadenkreuz = nullptr, *mmGitter = nullptr;
};

// The sheet, status bar and owner of an editor host; the remaining parts stay nil.
GitterOptionenZiel GitterOptionenZielVon(shapes::TMaskenEditorHost &host, QWidget *fenster);

class TMaskenEditorqv4;

// Every part of the mask editor window, its view menu included.
GitterOptionenZiel GitterOptionenZielVon(TMaskenEditorqv4 &editor);

// Lets the open mask editor run the options dialog: its Extras item "Optionen..." and the
// dispatcher's grid command go through the editor extension ShowGitterOptionen. Afterwards
// the view marks and the ruler and grid switches of the toolbar are brought up to date.
void InstallGitterOptionen();

// Runs the options dialog for the editor: nothing without a sheet and its outline. On OK the
// grid distance, grid, rulers, crosshair, the seven sheet options and the colour are taken
// over in that order; the view menu's check marks are refreshed whatever the result.
void ShowGitterOptionen(const GitterOptionenZiel &ziel);

// The view menu's check marks from the editor's state.
void AktualisiereAnsichtMenue(const GitterOptionenZiel &ziel);

} // namespace quivel::editor
