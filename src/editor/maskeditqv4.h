#pragma once

// TMaskenEditorqv4, the mask editor: the window in which the operator designs the current label
// (AktLabel) on the editing sheet Blatt, with the label outline LabelBlatt, the rulers, the tool
// palette, the view buttons, the property bar, the placeholder list, the text entry lines, the
// automatic preview, the menus and the flyouts. At most one exists; while it lives it is
// MaskenEditorqv4, through which the command layer and the elements reach its controls.
//
// Lifecycle: the constructor runs the creation steps (files, outline from the label's format,
// rulers, zoom, settings, QSO lines, printer) and sets Bereit last; a window without Bereit is
// freed unshown and writes no settings. Closing always asks whether to save. The destructor
// closes the files (which deletes the undo snapshots) and writes the view settings back.
//
// Callers go through RunMaskenEditor, which holds the creation protocol.

#include "controls/dialoghelpers.h"
#include "editor/editorhooks.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/editorhost.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QListWidget;
class QPainter;
class QRect;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace quivel::platform {
class TImage;
class TShape;
} // namespace quivel::platform
namespace quivel::shapes {
class TQxEtik;
class TQxLineal;
class TQxPuli;
class TQxElement;
} // namespace quivel::shapes

namespace quivel::editor {

// The window message "show the properties" (no part of the program sends it).
inline constexpr int WM_EIGENSCHAFTEN = 0x8190;

// The help contexts of the editor's help menu.
inline constexpr int32_t HilfeMaskeneditor = 300010000;
inline constexpr int32_t HilfeInhaltSeite = 200010001;

// The highlight of the active tab and the selected row of the editor's owner-drawn controls.
inline constexpr platform::TColor MarkierFarbe = 0x0055BFFF;

class TMaskenEditorqv4 : public platform::Form, public shapes::TMaskenEditorHost {
  Q_OBJECT
public:
  // The creation (FormCreate). Check Bereit before showing the window.
  explicit TMaskenEditorqv4(QWidget *owner = nullptr);
  // FormDestroy.
  ~TMaskenEditorqv4() override;

  // ---- State besides the host's ----------------------------------------------------------------
  QPointer<QWidget> Drehung; // the rotation overlay while an element is being rotated
  bool TippenAktiv = false;
  std::string BildDatei; // String[255]: the picture chosen for the picture tool
  bool Bereit = false;

  // ---- Controls
  // ----------------------------------------------------------------------------------
  QMenuBar *MainMenu = nullptr;
  QMenu *mmLabel = nullptr, *mmBearbeiten = nullptr, *mmAnsicht = nullptr, *mmWerkzeuge = nullptr,
        *mmExtras = nullptr, *mmHilfe = nullptr;
  QMenu *mmHilfslinien = nullptr, *mmErstellen = nullptr;
  QAction *mmNeu = nullptr, *mmOeffnen = nullptr, *mmSpeichern = nullptr,
          *mmSpeichernUnter = nullptr, *mmZuruecksetzen = nullptr, *mmImportieren = nullptr,
          *mmExportieren = nullptr, *mmMetafile = nullptr, *mmDrucken = nullptr,
          *mmDruckereinrichtung = nullptr, *mmDruckvorschau = nullptr, *mmBeenden = nullptr;
  QAction *mmAuslagern = nullptr, *mmEinlagern = nullptr, *mmAllesWaehlen = nullptr,
          *mmVerknuepfen = nullptr;
  QAction *mmEigenschaftsleiste = nullptr, *mmLineale = nullptr, *mmFadenkreuz = nullptr,
          *mmGitter = nullptr, *mmDruckrand = nullptr, *mmStatuszeile = nullptr,
          *mmHilfslinienAnzeigen = nullptr, *mmHorizontal = nullptr, *mmVertikal = nullptr,
          *mmZoomPlus = nullptr, *mmZoomMinus = nullptr, *mmZoomSeite = nullptr,
          *mmZoom100 = nullptr;
  QAction *mmExtrasOptionen = nullptr, *mmLogbuchZuordnen = nullptr;
  QAction *mmHilfeMaskeneditor = nullptr, *mmInhalt = nullptr, *mmEinfuehrung = nullptr,
          *mmHotline = nullptr, *mmInternet = nullptr, *mmEtikettenService = nullptr,
          *mmInfo = nullptr;
  QMenu *PopupBlatt = nullptr, *PopupText = nullptr, *PopupFormen = nullptr, *PopupZoom = nullptr;

  platform::TPanel *paneloben = nullptr, *panelobenlinks = nullptr, *panelobenrechts = nullptr;
  platform::TImage *Image35 = nullptr;
  QToolButton *btngitter = nullptr, *btnlineal = nullptr, *btndruckrand = nullptr,
              *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *btnundo = nullptr,
              *btnredo = nullptr, *btnautovorschau = nullptr, *btnqsoauswahl = nullptr;
  platform::TPanel *panellinks = nullptr, *panellinksschalter = nullptr;
  QWidget *MaskenTools = nullptr;
  QToolButton *WahlToolb = nullptr, *texttoolb = nullptr, *formtoolb = nullptr,
              *symboltoolb = nullptr, *bildtoolb = nullptr, *PlatzhToolB = nullptr,
              *zoomtoolb = nullptr, *tbDruck = nullptr, *TBSpeichern = nullptr, *btnende = nullptr;
  platform::TPanel *panelUntergrund = nullptr, *panelLinealOben = nullptr,
                   *panellinealecke = nullptr;
  shapes::TQxLineal *LinealOben = nullptr, *LinealLinks = nullptr;
  QListWidget *PlatzhalterListe = nullptr;
  platform::TPanel *PanelUnten = nullptr, *Panel20 = nullptr; // Statuszeile: the host's
  QTabWidget *PageControl1 = nullptr;
  QWidget *Taballgemein = nullptr, *taberweitert = nullptr, *tabOptionen = nullptr;
  platform::TPanel *Eigenschaftsleiste = nullptr, *Panel22 = nullptr;
  QToolButton *btnschlosszu = nullptr, *btnschlossauf = nullptr;
  shapes::TQxPuli *BlattUntergrund = nullptr;
  shapes::TQxEtik *LabelBlatt = nullptr;
  platform::TPanel *panelVorlageHinweis = nullptr;
  platform::TPanel *LabelUntergrund = nullptr;
  platform::TPanel *paneltextmenue = nullptr, *penelsymbolmenue = nullptr,
                   *panelzoommenue = nullptr;
  platform::TLabel *Labelx = nullptr, *Labely = nullptr;
  controls::TqxEdit *eLabelzoom = nullptr;
  platform::TPanel *panelrechtsbegrenzung = nullptr;
  controls::FileDialogComponent OpenPictureDialog;

  // ---- CD edition ----
  // The form sees every key before the focused control (the CD edition's editor turns it on).
  bool KeyPreview = false;

  // ---- Operations
  // -------------------------------------------------------------------------------- Loads the
  // label now in AktLabel into the open editor. A format that cannot be found closes the editor
  // without the save question.
  void OpenLabel();
  // Sets the sheet's zoom in percent at the sheet pixel point (X, Y); 0 fits the outline.
  void ApplyZoom(int32_t X, int32_t Y, double Zoom);
  // Shows the tool flyout of a group command (610, 620, 670), or hides them all (0).
  void ShowWerkzeugPanel(int32_t befehl);
  // WM_EIGENSCHAFTEN: the properties of the selected element, or the sheet's defaults.
  void WMEigenschaften();
  // FormShow's narrow-screen scaling by the screen's width.
  void ScaleForScreen(int screenWidth);
  // FormResize: the font style combo, the size field and the special check box by width.
  void FormResize();
  // Frees the rotation overlay and the selection frame (Werkzeug := wkWaehlen).
  void FreeDrehungUndMarkierung();
  // Saves with the progress window "Datensicherung".
  void Speichern();
  // Loads the label in AktLabel onto the sheet; a design that could not be read whole is
  // reported (where) and shown as far as it was read. False then.
  bool LoadDesign();
  // Saves the sheet as the label's design. A design that was not read whole replaces the
  // stored one only when the user says so (the question's default keeps it). False when the
  // save failed (the user was told); true when saved or the stored design was kept on purpose.
  bool SaveDesign();
  // Closes without the save question (a label whose format is gone).
  void CloseOhneFrage();
  // The element's left and top as the zoom field applies them; the outline's when nothing is
  // selected.
  void eLabelzoomExit();

  // The view toggles.
  void ToggleEigenschaftsleiste();
  void ToggleLineale();
  void ToggleFadenkreuz();
  void ToggleGitter();
  void ToggleDruckrand();
  void ToggleStatuszeile();
  void ToggleHilfslinien();

  // The label menu.
  void mmNeuClick();
  void mmOeffnenClick();
  void mmSpeichernUnterClick();
  void mmZuruecksetzenClick();
  void mmDruckereinrichtungClick();
  void mmDruckvorschauClick();

  // ---- TMaskenEditorHost ------------------------------------------------------------------------
  QWidget *ActiveControl() const override;
  void SetActiveControl(QWidget *control) override;
  void SelectSchrift(const std::string &name) override;
  void ShowSchrifttyp(uint8_t style) override;
  uint8_t GetSchrifttyp() const override;
  std::string DescribeBedingungen(QWidget *element, uint8_t art) override;
  void ShapeMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                      int X, int Y) override;
  void LabelBlattMouseMove(QObject *Sender, platform::TShiftState Shift, int X, int Y) override;
  void LabelBlattMouseUp(QObject *Sender, platform::TMouseButton Button,
                         platform::TShiftState Shift, int X, int Y) override;
  void SaveUndoStep() override;

  // The outline's pixel box from its millimetre geometry at the sheet's zoom.
  void UmrissPixelBerechnen();

  // ---- Placeholder list, test print, print conditions (maskeditqv4_platzhalter.cpp) -----------
  // Command 681: wkWaehlen; a hidden list is filled on its first showing (the logbook's field
  // captions, then the own-station tokens unless the logbook is in DatensatzModus; without any
  // caption the label assistant's logbook page runs instead and the list stays hidden); then the
  // list's visibility is inverted.
  void TogglePlatzhalterListe();
  // A placeholder for the selected list entry at the sheet pixel point; nothing without one.
  void DropPlatzhalter(int32_t X, int32_t Y);
  // The list's owner drawing: the row on MarkierFarbe while marked (selected or focused), else
  // on white, its text without "." at 10 pixels from the left.
  void PlatzhalterListeDrawItem(QPainter &painter, int index, const QRect &rect, bool markiert);
  // The list's row height: round(1.3 x the height of "X" in the list's font).
  int PlatzhalterListeMeasureItem() const;
  // The end of a drag from the list: nothing without a target; the point (in the target's
  // pixels) goes to the sheet's, a placeholder is dropped there and an undo step saved.
  void PlatzhalterListeEndDrag(QObject *Target, int X, int Y);
  // Command 694: every element of the sheet prints on the test-print target, placed by the
  // sheet's printer conversion and test-print alignment. The print margin is on for the job
  // and back off afterwards when it was off, also when the job fails; a job that cannot begin
  // or end is reported.
  void PrintTestdruck();
  // The print-condition dialog for the selected element, only while mmOptionen is enabled;
  // seite: the page to open (0 "nur drucken,wenn...", 1 "nicht drucken, wenn...",
  // 2 "1.optionaler Text"), -1 the first. Then an undo step.
  void OptionenClick(int seite);

  // ---- Mouse, keys and tool palette (maskeditqv4_maus.cpp, maskeditqv4_werkzeuge.cpp) ----------
  // The element popups: Objektpopup for shapes and pictures, PlatzhPopup for placeholders.
  QMenu *Objektpopup = nullptr, *PlatzhPopup = nullptr;

  // The handler of every tool button, flyout row and menu item that carries a command: ends the
  // rotation, the selection frame and the element in progress, deselects, hides the flyouts,
  // sets the sheet's cursor and hands the command to the dispatcher. A flyout row's label or
  // icon passes its row's command; a menu item carries it in its data.
  void ToolBClick(QObject *Sender);
  // The mouse over a tool button: its flyout, the others hidden.
  void ToolBMouseMove(QObject *Sender);
  // The mouse over a flyout row (or its label or icon): the row turns white with its
  // highlighted icon, the other rows of its flyout go back to normal.
  void Image6MouseMove(QObject *Sender);

  // The sheet and its backdrop: X, Y relative to the backdrop.
  void BlattMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                      int X, int Y);
  void BlattMouseMove(QObject *Sender, platform::TShiftState Shift, int X, int Y);
  void BlattMouseUp(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                    int X, int Y);
  // The outline: the point goes to the sheet's handlers in backdrop coordinates.
  void LabelblattMouseDown(QObject *Sender, platform::TMouseButton Button,
                           platform::TShiftState Shift, int X, int Y);
  // A press on a picture (ShapeMouseDown hands pictures here).
  void ImageMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                      int X, int Y);
  // The topmost enabled shape at the sheet pixel point whose Locked flag equals Gesperrt and
  // that drew the pixel there: selected and, unless locked, dragged. False when none was found.
  bool StartDragAt(int32_t X, int32_t Y, bool Gesperrt);
  // Any press on the rotation overlay ends the rotation.
  void DrehungMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                        int X, int Y);

  // The window's keys (virtual-key codes; a handled key is set to 0). Nothing while an edit
  // line, memo, combo box or list has the focus.
  void FormKeyDown(uint16_t &Key, platform::TShiftState Shift);
  void FormKeyPress(char &Key);

  // ---- Editing commands (maskeditqv4_befehle.cpp) ---------------------------------------------
  // The button "Meldung verstecken" on panelVorlageHinweis.
  QPushButton *btnVorlageHinweis = nullptr;
  // Copy (and with Cut remove) the selected element, else the selection frame, into the hidden
  // clipboard Ablage; its copy lies 10 pixels right of and below the source.
  void CopySelection(bool Cut);
  // Paste the clipboard at its place, duplicate the selection; each records an undo step.
  void EinfuegenClick();
  void DuplizierenClick();
  // Free the selected element, else the frame with its elements; the sheet's defaults are
  // shown and an undo step recorded.
  void LoeschenClick();
  // The z-order of the selection ("nach hinten", "nach vorne", "eins ..."), with an undo step.
  void NachHintenClick();
  void NachVorneClick();
  void EinsNachHintenClick();
  void EinsNachVorneClick();
  // Mirrors the selected shape (a picture stays as it is); no undo step, no change mark.
  void SpiegelnClick(bool horizontal);
  // The rotation overlay for the selected shape or picture.
  void DrehenClick();
  // The property bar's fields: position, size, font; the page "  erweiterte Eigenschaften  ".
  void PositionClick();
  void GroesseClick();
  void TextFormatierenClick();
  void EigenschaftenClick();
  // The selected element becomes the link source; the next click chooses its target.
  void VerknuepfenClick();
  // Element files: the selection out ("  Auslagern"), a file's elements in ("  Einlagern").
  void AuslagernClick();
  void EinlagernClick();
  // The selected symbol's members become ordinary elements; the symbol goes.
  void SymbolAufloesenClick();
  // The automatic preview: shown or hidden, another QSO, new QSOs, the sheet resized.
  void AutoVorschauClick();
  void QsoAuswahlNachBefehl();
  void BlattResizeVorschau();

private:
  void connectBefehle();

public:
  // ---- Property bar: handlers --------------------------------------------------------------
  // The alignment buttons of a multiple selection (Tag 1 left .. 6 bottom) and the blue frames
  // around the two text entries.
  QToolButton *eausrichtunglinks = nullptr, *eausrichtungcenter = nullptr,
              *eausrichtungrechts = nullptr, *eausrichtungoben = nullptr,
              *eausrichtungmiddle = nullptr, *eausrichtungunten = nullptr;
  platform::TShape *shapetext = nullptr, *shapetextfeld = nullptr;

  // Applies the property bar to the selected element, the multiple selection or the sheet's
  // defaults, marks the design changed and records an undo step. A height or width of 0
  // applies only to lines, polylines and guide lines.
  void btnZuweisenClick();
  // Entering a property control: the select tool, no rotation overlay, no flyout.
  void eLinksEnter();
  // The dependent fields of a changed width (breite) or height field, its size (ebreite,
  // eHoehe) or its percentage (eBreiteProz, eHoeheProz: ausProzent): the other of the two, the
  // centre, and for a circle the other axis too. fromControl: the change came from the field
  // itself (not from another handler), so that with the lock closed the other percentage
  // follows.
  void eGroesseChange(bool breite, bool ausProzent, bool fromControl);
  // A key released in a percentage field: with the lock closed the other one takes its text.
  void eProzKeyUp(bool breite);
  void btnschlossClick();
  bool SchlossZu() const;
  void eLinksChange();
  void eObenChange();
  void eMPxChange();
  void eMPyChange();
  void eLinieChange();
  void eSGroesseChange();
  void eStyleChange();
  void checkTransparentClick();
  void eSchriftboxChange();
  void eSchrifttypChange();
  void checkSpezialClick();
  void CheckSpezial2Click();
  void eHorizClick();
  void eausrichtungClick(int tag);
  void btnFarbeUmrissClick();
  void btnFarbeVollClick();
  void eTextChange();
  void etextfeldChange();
  void PanelTextResize();
  void paneltextfeldResize();
  // Owner-drawn tabs: white when inactive, the highlight colour inside a 3-pixel margin when
  // active, the caption centred.
  void PageControl1DrawTab(QPainter &painter, int index, const QRect &rect, bool active);
  // The bar belongs to what an apply would reach (the selected element, else the multiple
  // selection, else the sheet).
  bool BarZeigtAuswahl() const;
  // The multiple selection's share of the bar: its changed properties to every member, and the
  // alignment of its members (1 left, 2 centre, 3 right, 4 top, 5 middle, 6 bottom).
  void MarkierungAnwenden();
  void MarkierungAusrichten(int tag);

protected:
  void closeEvent(QCloseEvent *event) override;
  // Escape and the close box: FormClose.
  void reject() override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void buildControls();
  void buildMenus();
  void buildToolPalette();
  void buildPropertyBar();
  // Lays out the "weitere" group for the widest of the captions the kinds put into it.
  void WeitereEinpassen(QGroupBox *weitere);
  void buildFlyouts();
  void connectHandlers();
  // Applies the outline measures; creation (true) also takes the sheet layout.
  void setUmriss(const UmrissMasse &m, bool creation);
  // Outline size at 0,0 and centred in the sheet's client area (as the editor opens).
  void umrissZentrieren();
  void readSettings();
  void writeSettings();
  void syncViewChecks();
  // Mouse, keys and tool palette: handlers, flyout icons, element popups.
  void connectWerkzeuge();
  void connectMaus();
  // The rubber band follows the pointer; on release the frame keeps what it encloses.
  void MarkierungResizeTo(int X, int Y);
  void MarkierungLoslassen();
  // The selected element joins the multiple selection.
  void ZurAuswahlHinzufuegen();
  // Connects the property bar's handlers (the property bar's own file).
  void connectEigenschaften();
  // Connects the placeholder list and the print-condition entry points.
  void connectPlatzhalterUndOptionen();

  // The close question, then the window closes.
  void FormClose();

  bool dateienOffen_ = false;
  bool schliessend_ = false;
  bool ohneFrage_ = false;
  // The design on the sheet is what could be read of a damaged label.
  bool unvollstaendig_ = false;
  bool settingsGelesen_ = false;
  bool gezeigt_ = false;
};

// ---- Placeholder list (maskeditqv4_platzhalter.cpp) ---------------------------------------------
// A field the placeholder list offers: its number, its caption as listed, and the mask a
// placeholder of it gets (empty: the field's default mask, GetDefaultFeldFormat).
struct PlatzhalterFeld {
  int Feld = 0;
  std::string Caption;
  std::string Maske = {};
};
// The caption added to a column's for its time of day, and the mask that prints it.
inline constexpr std::string_view kUhrzeitZusatz = " (Uhrzeit)";
inline constexpr std::string_view kUhrzeitMaske = "hh:mm";
// The fields of the current label's logbook that the placeholder list offers, in order: for a
// logbook of kind 9 fields 1 to 100 without the excluded ones, else columns 1 to 52; each
// with its padded, proper-cased caption (GetFeldName mode 2), fields without one left out. A
// column read as a date with its time of day (logbook::SpalteMitUhrzeit) is offered twice: as
// itself (its date) and, right after it, as its time, captioned with kUhrzeitZusatz and printed
// by kUhrzeitMaske.
std::vector<PlatzhalterFeld> PlatzhalterFelder(uint8_t kind);
// The fields a kind-9 logbook never lists: 14, 15, 22-26, 46, 49-58, 66, 67.
bool IstAusgeschlossenesFeld9(int n);
// The editor's placeholder list: a list control that is dragged automatically.
QListWidget *NeuePlatzhalterListe(QWidget *parent);
// Lets the dispatcher's commands 681 (placeholder list) and 694 (test print) reach the open
// editor (the editor extensions TogglePlatzhalterListe and PrintTestdruck).
void InstallPlatzhalterUndTestdruck();

// How the editor was called, which decides how it is prepared before it shows.
enum class EditorAufruf { LabelAssistent, Labelliste, Startdialog, Hauptfenster };

// The creation protocol: AktLabel holds the label; creates the editor with owner, and when it is
// Bereit prepares it for the caller and shows it modally; frees it and clears MaskenEditorqv4.
// The modal result, or 0 when the editor did not open.
int RunMaskenEditor(QWidget *owner, EditorAufruf aufruf);

// The open editor as the window (nil when none is open).
TMaskenEditorqv4 *OffenerEditor();

// ---- Mouse, keys and tool palette ----
// The sheet's cursor after a command: a program cursor 1 to 15, or 0 for the default one.
int BlattCursorFuerBefehl(int befehl);

// What the look-up of a label's outline found.
enum class UmrissQuelle { Gefunden, KeinFormat, EtiketteFehlt, KarteFehlt };

// The outline of a label from its format: a sheet format (own formats for a name whose first
// ten characters are "Eigene    "), else a card format, else an e-mail picture's (280 x 90 mm
// for two pictures, else 140 x 90 mm). The CD edition's hook comes first.
UmrissQuelle UmrissVonFormat(const logbook::TLabelRec &label, UmrissMasse &masse);
// The outline of a sheet format's labels: their size and the sheet's layout (the record's
// centimetres in millimetres) on its paper kind, with rounded corners; no CD kind.
UmrissMasse UmrissVonEtikettenformat(const logbook::TEtikettenformatRec &r);

} // namespace quivel::editor
