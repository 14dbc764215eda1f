#pragma once

// What the elements see of the mask editor. The editor window (src/editor) derives from
// TMaskenEditorHost, fills the control pointers when it builds its form and sets
// MaskenEditorqv4 while it exists (nil otherwise: no editor open). Elements reach the
// editor's controls and state only through that pointer, and every operation that needs the
// editor does nothing while it is nil or while the element's container is not a TQxBlatt.
//
// The controls carry the names of the editor's form. The pointers are set by the editor (all
// of them) before MaskenEditorqv4 is set; tests build a fake host with real controls. Later
// element kinds add the further controls they use here.

#include "platform/gui/canvas.h"
#include "platform/gui/colors.h"
#include "platform/gui/control.h"

#include <cstdint>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QObject;
class QWidget;

namespace quivel::platform {
class TLabel;
class TPanel;
class TSRGradient;
} // namespace quivel::platform

namespace quivel::controls {
class TqxEdit;
class TqxBitBtn;
class TGetLabelPanel;
} // namespace quivel::controls

namespace quivel::shapes {

class TQxBlatt;

// The editor's current tool (TWerkzeug); 0 = wkWaehlen.
using TWerkzeug = int32_t;

class TMaskenEditorHost {
public:
  virtual ~TMaskenEditorHost() = default;

  // ---- The sheet, the preview and the change marker -------------------------------------------
  TQxBlatt *Blatt = nullptr;                              // the editing sheet
  controls::TGetLabelPanel *LabelblattVorschau = nullptr; // the automatic preview panel
  platform::TLabel *lGeandert = nullptr;                  // "Geändert" after every change
  QComboBox *comboqso = nullptr;                          // QSO of the automatic preview
  QWidget *Statuszeile = nullptr; // the status bar; the sheet writes the position while shown

  // ---- Property bar: "Position und Größe", "Mittelpunkt und Winkel" ---------------------------
  controls::TqxEdit *eLinks = nullptr, *eOben = nullptr, *ebreite = nullptr, *eHoehe = nullptr;
  controls::TqxEdit *eBreiteProz = nullptr, *eHoeheProz = nullptr;
  controls::TqxEdit *eMPx = nullptr, *eMPy = nullptr, *ewinkel = nullptr;
  QWidget *btnWinkel = nullptr;

  // ---- "Linien und Farben" --------------------------------------------------------------------
  controls::TqxEdit *eLinie = nullptr;
  platform::TPanel *panelFarbeUmriss = nullptr; // shows the pen colour
  QWidget *btnFarbeUmriss = nullptr;
  platform::TPanel *PanelFarbeVoll = nullptr; // the fill colour behind the gradient sample
  platform::TSRGradient *gradient = nullptr;
  QWidget *btnFarbeVoll = nullptr;
  QComboBox *eStyle = nullptr; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 none
  QCheckBox *checkTransparent = nullptr;

  // ---- "Schrift" ------------------------------------------------------------------------------
  QComboBox *eSchriftbox = nullptr;
  QComboBox *eSchrifttyp = nullptr;
  controls::TqxEdit *eSGroesse = nullptr;
  platform::TLabel *lSGroesse = nullptr;

  // ---- "weitere" ------------------------------------------------------------------------------
  // The picture mask of eSpezial1 to eSpezial3 (a kind may give one of them another while it
  // is selected).
  static constexpr const char *kSpezialMaske = "####.#";
  QCheckBox *checkSpezial = nullptr, *CheckSpezial2 = nullptr;
  controls::TqxEdit *eSpezial1 = nullptr, *eSpezial2 = nullptr, *eSpezial3 = nullptr;
  platform::TLabel *lSpezial1 = nullptr, *lSpezial2 = nullptr, *lSpezial3 = nullptr;
  controls::TqxEdit *eFormat = nullptr;
  platform::TLabel *lFormat = nullptr;
  controls::TqxEdit *eDSNummer = nullptr;
  platform::TLabel *lDSNummer = nullptr;
  platform::TLabel *lFeldindex = nullptr;
  QWidget *eHoriz = nullptr;       // radio group "links", "zentriert", "rechts"
  QWidget *eVertikal = nullptr;    // radio group "oben", "zentriert", "unten"
  QWidget *eausrichtung = nullptr; // alignment buttons of a multiple selection

  // ---- Text panels ----------------------------------------------------------------------------
  QWidget *PanelText = nullptr; // holds eText
  QLineEdit *eText = nullptr;
  QWidget *paneltextfeld = nullptr;    // the text block's memo panel
  QPlainTextEdit *etextfeld = nullptr; // the memo in paneltextfeld

  // ---- "Optionen" -----------------------------------------------------------------------------
  controls::TqxBitBtn *btnoptionennur = nullptr, *btnoptionennicht = nullptr,
                      *btnoptionenoptional = nullptr;
  platform::TLabel *loptionennur = nullptr, *loptionennicht = nullptr, *loptionenoptional = nullptr;

  // ---- Menu items -----------------------------------------------------------------------------
  QAction *mmAusschneiden = nullptr, *mmKopieren = nullptr, *mmEinfgen = nullptr,
          *mmDuplizieren = nullptr, *mmLschen = nullptr, *mmPosition = nullptr, *mmDrehen = nullptr,
          *mmHorizontalspiegeln = nullptr, *mmVertikalspiegeln = nullptr, *mmGroesse = nullptr,
          *mmNachvorne = nullptr, *mmNachhinten = nullptr, *mmEinsnachvorne = nullptr,
          *mmEinsnachhinten = nullptr, *mmText = nullptr, *mmTextformatieren = nullptr,
          *mmOptionen = nullptr, *mmSymbolAufloesen = nullptr;
  QAction *mmVorlageeinfuegen = nullptr; // insert a template into an empty mask

  // ---- State ----------------------------------------------------------------------------------
  // Set while the property controls are being filled: their change handlers do nothing.
  bool EigenschaftenFuellen = false;
  // Which property the operator changed since the bar was last set up.
  bool GeaendertKarteKennz = false, GeaendertTransparent = false, GeaendertStiftfarbe = false,
       GeaendertFuellfarbe = false, GeaendertSchriftart = false, GeaendertSchrifttyp = false,
       GeaendertStiftstaerke = false, GeaendertSchriftgroesse = false, GeaendertStiftstil = false;
  // Width and height (mm) of the element when its properties were shown: the reference of
  // the percentage fields.
  double BasisBreite = 0, BasisHoehe = 0;
  // The element (or the sheet, or the selection frame) whose controls were last set up.
  QObject *EigenschaftsElement = nullptr;
  TWerkzeug Werkzeug = 0;
  QWidget *Markierung = nullptr; // the multiple selection frame, or nil
  QWidget *Ablage = nullptr;     // the internal clipboard, or nil
  int32_t UndoSchritt = 0;       // number of the current undo snapshot

  // Clears the nine change flags.
  void ResetGeaendert();

  // ---- Operations -----------------------------------------------------------------------------
  // The focused control of the editor window; nil takes the focus off the property bar.
  virtual QWidget *ActiveControl() const = 0;
  virtual void SetActiveControl(QWidget *control) = 0;
  // Selects the font name in eSchriftbox.
  virtual void SelectSchrift(const std::string &name) = 0;
  // Shows a font style (bit 0 bold, bit 1 italic) in eSchrifttyp, and reads it back.
  virtual void ShowSchrifttyp(uint8_t style) = 0;
  virtual uint8_t GetSchrifttyp() const = 0;
  // The readable one-line text of an element's conditions: art 1 "nur drucken, wenn",
  // 2 "nicht drucken, wenn", 3 the optional texts.
  virtual std::string DescribeBedingungen(QWidget *element, uint8_t art) = 0;
  // The mouse handlers that every element on the sheet gets (coordinates in the sender).
  virtual void ShapeMouseDown(QObject *Sender, platform::TMouseButton Button,
                              platform::TShiftState Shift, int X, int Y) = 0;
  virtual void LabelBlattMouseMove(QObject *Sender, platform::TShiftState Shift, int X, int Y) = 0;
  virtual void LabelBlattMouseUp(QObject *Sender, platform::TMouseButton Button,
                                 platform::TShiftState Shift, int X, int Y) = 0;
  // Records an undo snapshot of the sheet.
  virtual void SaveUndoStep() = 0;

  // Sets lGeandert to "Geändert".
  void MarkGeaendert();
};

// A number into a property edit through TqxEdit::SetValue, whatever its numeric type
// (Extended edits hold the value as Extended80, integer edits as rounded Int32); nothing
// when the edit is nil.
void SetEditValue(controls::TqxEdit *edit, double value);
// Enable, disable, show or hide a control of the editor that may not exist (nil: nothing).
void EnableControl(QWidget *control, bool on);
void EnableControl(QAction *action, bool on);
void ShowControl(QWidget *control, bool on);
// The property bar's text controls put away for an element that shows no text there: the three
// special fields disabled and hidden (their text cleared, or their whole-number mask given back
// to the bar's own one, where asked), the special captions cleared (and disabled and hidden
// where asked), both special check boxes disabled, hidden and without caption, the text panels,
// format, alignment and data-set fields disabled and hidden, and the captions of format and data
// set hidden, with the alignment choice and the field-index caption where asked.
struct TextSteuerungWeg {
  bool spezialTextLeeren = false;
  bool spezialMaskeZurueck = false;
  bool spezialCaptionsVerbergen = false;
  bool ausrichtungVerbergen = false;
  bool feldindexVerbergen = false;
};
void VerbirgTextSteuerung(TMaskenEditorHost &ed, const TextSteuerungWeg &wie);
// The property bar's fill samples shown as no fill: the fill colour and the gradient in the
// button face colour, the gradient as wide as the fill colour's panel.
void ZeigeKeineFuellung(TMaskenEditorHost &ed);
// The property bar's position and size of a box (millimetres): left, top, width and height,
// the centre, both percentages at 100 with the box's size as their base, and the angle 0.
void ShowPositionUndGroesse(TMaskenEditorHost &ed, double l, double t, double r, double b);
// The number of a property edit through TqxEdit::GetValue; 0 when the edit is nil. An edit
// whose text is still the one SetEditValue showed gives that value unrounded, so that applying
// the property bar keeps every value the user did not touch as stored.
double GetEditValue(controls::TqxEdit *edit);
// The user changed the edit's text since SetEditValue showed a value in it (or none was shown).
bool EditGeaendert(const controls::TqxEdit *edit);
// SetEditValue for a field that follows another one the user changed: it counts as changed.
void SetEditValueAlsAenderung(controls::TqxEdit *edit, double value);
// The position and size fields onto an element's box (anything with the four edges' getters
// and setters). Only the edges whose fields the user changed move: a box applied unchanged
// stays exactly as stored.
template <class Box> void ApplyPositionUndGroesse(TMaskenEditorHost &ed, Box &box) {
  const double l = box.GetLeftMM(), t = box.GetTopMM();
  const double r = box.GetRightMM(), b = box.GetBottomMM();
  const bool links = EditGeaendert(ed.eLinks), breite = EditGeaendert(ed.ebreite);
  const bool oben = EditGeaendert(ed.eOben), hoehe = EditGeaendert(ed.eHoehe);
  // All four fields are read before the first edge moves: moving an edge shows the box's
  // values in the bar again.
  const double left = links ? GetEditValue(ed.eLinks) : l;
  const double top = oben ? GetEditValue(ed.eOben) : t;
  const double w = breite ? GetEditValue(ed.ebreite) : r - l;
  const double h = hoehe ? GetEditValue(ed.eHoehe) : b - t;
  if (links)
    box.SetLeftMM(left);
  if (oben)
    box.SetTopMM(top);
  if (links || breite)
    box.SetRightMM(left + w);
  if (oben || hoehe)
    box.SetBottomMM(top + h);
}
// The font an apply gives a text: the face the user chose in eSchriftbox since the bar was set
// up, else the element's own (a face the combo cannot show, or none at all, stays as stored).
std::string GewaehlteSchrift(const TMaskenEditorHost &ed, const std::string &eigene);
// The font style an apply gives a text: the bar shows and sets bold and italic only, and only a
// style the user chose in eSchrifttyp changes them; underline and strike-out stay as stored.
uint8_t GewaehlterSchrifttyp(const TMaskenEditorHost &ed, uint8_t eigener);
// The rows of the pen style combo (eStyle): solid, dashed, dotted, dash-dot and none. A style
// without a row gives -1; a row that is none gives solid.
int styleIndexOf(platform::TPenStyle style);
platform::TPenStyle penStyleOfIndex(int index);
// The item index of a radio group of the property bar (eHoriz, eVertikal): the checked one of
// its radio buttons; a group without buttons keeps the index as its property "ItemIndex".
int RadioIndex(const QWidget *group);
void SetRadioIndex(QWidget *group, int index);

// The open mask editor, nil while none is open.
inline TMaskenEditorHost *MaskenEditorqv4 = nullptr;

} // namespace quivel::shapes
