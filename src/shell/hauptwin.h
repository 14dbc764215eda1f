#pragma once

// THauptWin, the main window of the program, and its life: the start-up performed by its
// creation, the shutdown performed by its close query and destruction.
//
// FormCreate runs in the constructor: it installs the help handler, fills the QSO field
// description table, shows the start window, finds the data directory, starts the record
// store, makes sure the settings record exists, waits until the start window has been shown for
// three seconds, opens the label file and the other data files, loads the settings and builds
// the main menu and the label list. FormCloseQuery (on every close) closes the lists, saves the
// settings, closes the files and runs the automatic label backup when it is switched on;
// FormDestroy (in the destructor) stops the record store.
//
// The overview, the label list, the print panel, the embedded lists and the main menu are
// filled by their own parts of the shell; this class gives them their controls and calls
// CloseListen, BuildHauptmenue, FillLabelListe, panelUebersichtResize and RunAutobackup in
// their places.

#include "controls/dialoghelpers.h"
#include "controls/kbrowser.h"
#include "logbook/activelogbook.h"
#include "logbook/records.h"
#include "platform/gui/vclwidgets.h"
#include "platform/optionalhook.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidgetItem;
class QTableView;
class QMenuBar;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTimer;

namespace quivel::import {
class TEingform;
}

namespace quivel::controls {
class TqxBrow;
class TGetLabelPanel;
class TQxHauptRec;
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::shell {

class TStartFensterqv4;
class ServerAuftragsleser;

// The six settings the print button hands to the print run, and how it runs.
struct DruckLaufEinstellungen {
  int32_t StartSpalte = 1;
  int32_t StartZeile = 1;
  int32_t Anzahl = 1;
  int32_t Sortierung = 0;
  int32_t QSOAnzahl = 0;
  bool Hintereinander = false;
  bool direkt = false; // print or send at once (else into the preview)
  // When set, a direct run gives here the print-list keys of the QSOs that went out, also when
  // it failed or was cancelled after some pages (none when nothing was handed over whole).
  std::vector<std::string> *ausgegeben = nullptr;
  // Server mode: told the print-list keys of the QSOs whose output the print system took, at
  // each handover it took (a job the queue took, the PDF file once it has its name), so that the
  // list loses them as the run goes. Empty: nothing is told.
  std::function<void(const std::vector<std::string> &keys)> uebergeben;
};

// What tests observe of the start-up and the shutdown: each step reports its name, what it has
// just done ("create: record store", "close: settings saved", "RunAutobackup", "destroy").
struct HauptWinHooks {
  // Each start-up and shutdown step by name as it runs; empty: nothing is reported.
  platform::OptionalHook<void(const std::string &step)> step;
  // The windows of other parts behind menu items and buttons ("TLabelAssi1", "ChooseLabel",
  // "TAuswahlLabel", "ShowVorlagen", "TGetSymbol", "Tbackrestauswahl", "MenueLabelDatenQSLMClick"
  // ...). Empty: the windows that exist run themselves and the others do nothing.
  platform::OptionalHook<void(const std::string &window)> runWindow;
  // Opens a web address or a file through the desktop (OpenInternetAdresse).
  std::function<void(const std::string &address)> openInternetAdresse;
  // The print run (TDruckvorschau.RunDruck): direct or into the preview, which is then shown.
  // An exception is a failure of the run.
  std::function<void(const DruckLaufEinstellungen &run)> runDruck;
  void reset() { *this = HauptWinHooks(); }
};

// The settings of our own that name the web addresses of "Etiketten bestellen" and
// "Updateverwaltung" (values under the program's registry key). The program brings no address
// of its own: where none is set, the user is told so and where to set it.
inline constexpr const char *EtikettenBestellenValue = "EtikettenBestellenAdresse";
inline constexpr const char *UpdateverwaltungValue = "UpdateverwaltungAdresse";

// The address a setting of our own holds, as the user wrote it (blanks around it aside), in the
// file system's text (UTF-8); empty when none is set.
std::string EinstellungsAdresse(const char *value);
// Where a setting of our own is set: the settings file, its section and the value's line.
std::string EinstellungsOrt(const char *value);
// Opens the address of a setting of our own through the desktop; where none is set, the hint
// with the caption says that none is set and where to set it (EinstellungsOrt).
void OeffneEinstellungsAdresse(const char *value, const std::string &caption);

// The messages of chosen QSOs dropped (logbook/activelogbook.h): the reads below the shell tell
// them too.
using logbook::DatenauswahlAndereSpalten;
using logbook::DatenauswahlGeleert;

class THauptWin;
class QsoListenModell;

// One row of the main menu's table: a head when Tag is a multiple of 100, else an item of the
// head Tag div 100. Rows with an empty caption make no menu item.
struct HauptmenueEintrag {
  const char *Name;
  QString Caption;
  int Tag;
  int Top;
  void (THauptWin::*OnClick)();
};

// The main menu as data, in the order of the form's labels.
const std::vector<HauptmenueEintrag> &HauptmenueTabelle();

HauptWinHooks &hauptWinHooks();

class THauptWin : public QWidget, public platform::ColorHolder {
  Q_OBJECT
public:
  // Creates the window and runs FormCreate.
  explicit THauptWin(QWidget *parent = nullptr);
  // Runs the close steps when they have not run yet, then FormDestroy.
  ~THauptWin() override;

  // ---- Fields other parts of the program read and write ----
  uint8_t Modus = 0;            // 0 normal, 2 server mode
  uint8_t ServerDruckAktiv = 0; // a server-mode print run is under way
  int32_t QSOAnzahl = 0;        // QSOs in the print list
  int32_t DruckVon = 0;         // first and last QSO number to print
  int32_t DruckBis = 0;
  bool DruckAlle = true; // print all listed QSOs
  int32_t Kopien = 0;    // printer copies from the print options
  QIcon IconMerker;      // the application icon taken when server mode starts
  bool IconPhase = false;

  // ---- Controls ----
  platform::TPanel *panelUebersicht = nullptr; // the overview, over the whole client area
  platform::TPanel *panellabelliste = nullptr; // the label list's panel
  platform::TPanel *PanelDatensaetze = nullptr;
  platform::TPanel *BlattUntergrund = nullptr;
  platform::TPanel *paneldruckvorschaubtn = nullptr;
  platform::TPanel *StatusPanel = nullptr;
  platform::TLabel *lQuivel = nullptr; // "Quivel für"
  platform::TLabel *lCall = nullptr;   // the operator's callsign
  platform::TLabel *lName = nullptr;   // the operator's name
  platform::TLabel *LabelAssiTitel = nullptr;
  controls::TQxHauptRec *hrDatenauswahl = nullptr;
  controls::TQxHauptRec *hrDruckvorschau = nullptr;
  QListWidget *ListViewLabel = nullptr;
  QWidget *labelimagelistview = nullptr;
  QRadioButton *rlabellistebilder = nullptr;
  QRadioButton *rlabellisteicons = nullptr;
  controls::TqxEdit *eSpalte = nullptr;
  controls::TqxEdit *espalte2 = nullptr;
  controls::TqxEdit *eZeile = nullptr;
  controls::TqxEdit *ezeile2 = nullptr;
  controls::TqxEdit *eAnzahl = nullptr;
  QProgressBar *eFortschritt = nullptr;
  QLabel *eFortschrittlabel = nullptr;
  QLabel *lHinweis = nullptr;             // the status panel's notice label
  QMenuBar *Hauptmenue = nullptr;         // built by BuildHauptmenue
  platform::TPanel *panellinks = nullptr; // the label list column on the left
  platform::TPanel *panelkopflabelliste = nullptr;
  platform::TPanel *panelfusslabelliste = nullptr;
  platform::TLabel *llabellisteneu = nullptr;   // "Neu"
  platform::TLabel *llabellisteliste = nullptr; // "Labelliste"
  controls::TQxHauptRec *hrUntergrund = nullptr;
  controls::TQxHauptRec *hrlinks = nullptr;
  controls::TQxHauptRec *hrLabelvorschau = nullptr;
  controls::TQxHauptRec *hroptionen = nullptr;
  controls::TQxHauptRec *hrDatlist = nullptr;
  controls::TQxHauptRec *hruntergrundalle = nullptr;
  platform::TPanel *LabelUntergrund = nullptr;
  platform::TPanel *PanelDruck = nullptr;
  platform::TPanel *panelschalterjq4 = nullptr;
  platform::TLabel *lLabelvorschau = nullptr;
  platform::TLabel *lAktLabel = nullptr;
  platform::TLabel *lDruckvorschau = nullptr;
  platform::TLabel *lDatenauswahl = nullptr;
  QCheckBox *eHintereinander = nullptr;
  QComboBox *eSortierung = nullptr;
  platform::TLabel *lSortierung_ = nullptr;
  platform::TLabel *lDruckername_ = nullptr;
  platform::TLabel *lDruckab = nullptr;
  platform::TLabel *lAnzahl = nullptr;
  QListWidget *qsoliste = nullptr; // invisible: the QSOs to print, read by the print run
  // The same QSOs as a table: a view of qsomodell, which formats only the cells shown.
  QTableView *qsogrid = nullptr;
  QsoListenModell *qsomodell = nullptr;
  platform::TLabel *lanzqsojq4 = nullptr;
  platform::TLabel *lAktLogbuchjq4 = nullptr;
  platform::TPanel *Blatt = nullptr; // the frame of the sheet or card schematic
  QLabel *Blattbox = nullptr;
  controls::TGetLabelPanel *LabelBlatt = nullptr;
  QLabel *labelimage = nullptr;
  controls::TqxBitBtn *btnDruck = nullptr;
  controls::TqxBitBtn *btnemail = nullptr;
  controls::TqxBitBtn *btnEinrichtungjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  controls::TqxBitBtn *btnDruckEndejq4 = nullptr;
  // The preview rectangle that the overview layout computes.
  QRect VorschauRect;
  QTimer *StartTimer = nullptr;
  QTimer *showtimer = nullptr;
  QTimer *IconTimer = nullptr;
  controls::FileDialogComponent OpenDialog1;

  // The form's colour (the label list panel's after the start).
  platform::TColor Color() const override { return color_; }
  void setColor(platform::TColor color);
  platform::TColor FontColor() const override { return platform::clWindowText; }

  // ---- Event handlers ----
  void FormCreate();
  void FormShow();
  // Runs the close steps; always allows the close.
  virtual bool FormCloseQuery();
  void FormDestroy();
  void StartTimerTimer();
  void showtimerTimer();
  virtual void IconTimerTimer();
  void timermenupointszuTimer() {}
  void MenueBeendenClick();

  // ---- Main menu and window layout ----
  void DisableHauptfenster();
  void EnableHauptfenster();
  virtual void FormResize();
  // X(p) and Y(p) of the overview: the free width (beside the label list column) and the client
  // height, times p / 100, rounded half to even.
  int ScaleUebersichtX(int p) const;
  int ScaleUebersichtY(int p) const;
  // The message WM_LABELBEARBEITEN (0x8191): opens the mask editor.
  static constexpr int WM_LABELBEARBEITEN = 0x8191;
  void WMLabelBearbeiten() { MenueLabelLabelBearbeitenClick(); }
  // Runs the named window of another part between DisableHauptfenster and
  // EnableHauptfenster (lock false: without).
  void RunFenster(const std::string &window, bool lock = true);

  virtual void MenueLabelLabelNeuClick();
  virtual void MenueLabelLabelBearbeitenClick();
  virtual void MenueLabelLabelAuswahlClick();
  virtual void MenueLabelLabelListeClick();
  virtual void MenueDatenauswahlClick();
  virtual void MenueLabelDatenVorlagenClick();
  virtual void MenueLabelDatenEtikettenClick();
  virtual void MenueLabelDatenKartenClick();
  virtual void MenueLabelDatenQSLMClick();
  virtual void MenueLabelDatenQSLMQQClick();
  virtual void MenueLabelDatenEigeneClick();
  virtual void MenueLabelDatenGedrucktClick();
  void MenueLabelDatenSymboleClick();
  virtual void MenueLabelExtrasServerClick();
  virtual void MenueLabelExtrasEinstellungenClick();
  virtual void MenueLabelExtrasDatensicherungClick();
  virtual void MenueLabelExtrasUpdateverwaltungClick();
  virtual void MenueLabelExtrasImportClick();
  void MenueLabelExtrasInstallationshinweisClick();
  void MenueLabelExtrasEtikettenBestellenClick();
  void MenueHilfeInhaltClick();
  void MenueHilfeEinfuehrungClick();
  void MenueHilfeSchritteClick();
  void MenueHilfeBestellungenClick();
  virtual void MenueHilfeInfoClick();
  void Label1Click();
  void btnLabelauswahlClick() { MenueLabelLabelAuswahlClick(); }
  void btnDruckEndeClick() { CloseListen(); }
  void btnDruckEndejq4Click() { MenueBeendenClick(); }
  void MenueDruckenClick();

  // ---- Label list and print panel ----
  virtual void ListViewLabelSelectItem(QListWidgetItem *item);
  void ListViewLabelResize();
  void rlabellistebilderClick();
  void rlabellisteiconsClick();
  void ShowLabelInfo(bool MitQSOListe);
  // After it changed: when the print list (and the import file) hold another logbook's QSOs,
  // a logbook read into rows is read into them anew, its read emptying them (a read that fails or
  // cannot start leaves them as they were); others are emptied. Said in one message once they
  // were emptied, where they held a record. True when they held another logbook's QSOs.
  static bool LeereFremdeZeilen();
  // Before the QSO list is filled for the current label, which any road may have made current
  // (a click in the list, the assistant, the label command, the list manager, the mask editor):
  // when the list shows another logbook's QSOs, or the label's print list is known to hold
  // another logbook's, and the label's print list holds QSOs, asks "Datenauswahl löschen?"; yes
  // empties the print list. Row files that hold another logbook's QSOs are emptied without a
  // question (LeereFremdeZeilen).
  void PruefeDatenauswahl();
  void ShowLabelVorschau();
  void ApplyLabelDrucker();
  void BlattBoxPaint();
  virtual void FillQSOListe();
  virtual void eSortierungChange();
  void eAnzahlChange();
  // sender: the button that was clicked (btnDruck, btnemail), nil for the preview.
  virtual void btnDruckVClick(QObject *sender);
  // The sort choice the print run takes (TDruckvorschau.Sortierung): the chosen item's column
  // number - 1, 0 when none is chosen.
  int DruckSortierung() const;
  void lDruckvorschauClick();
  void btnEinrichtungClick();
  // The text of a label list item: name, " [", group, "] (", logbook file name, ")".
  static QString LabelItemText(const logbook::TLabelRec &label);

  // ---- Embedded data lists ----
  // Each list panel: the grid, its caption, the newer button panel (shown) and the older one.
  platform::TPanel *PanelQSLM = nullptr;
  controls::TqxBrow *BrowQSLM = nullptr;
  platform::TLabel *lQSLMCaption = nullptr;
  platform::TPanel *panelbuttonsjq4 = nullptr;
  platform::TPanel *panelQSLMunten = nullptr;
  platform::TPanel *PanelQSLMQQ = nullptr;
  controls::TqxBrow *BrowQSLMQQ = nullptr;
  platform::TLabel *lQSLMQQCaption = nullptr;
  platform::TPanel *panelQSLMQQuntenjq4 = nullptr;
  platform::TPanel *panelQSLMQQunten = nullptr;
  platform::TPanel *PanelGedruckt = nullptr;
  controls::TqxBrow *browGedruckt = nullptr;
  platform::TLabel *lGedrucktCaption = nullptr;
  platform::TPanel *PanelGedrucktUntenjq4 = nullptr;
  platform::TPanel *PanelGedrucktUntenjq3 = nullptr;
  platform::TPanel *panelQVDats = nullptr;
  controls::TqxBrow *browQVDats = nullptr;
  platform::TLabel *lQVDatsCaption = nullptr;
  platform::TPanel *panelQVDatsuntenjq4 = nullptr;
  platform::TPanel *panelQVDatsuntenjq3 = nullptr;

  virtual void BrowQSLMBuildRow(controls::RowRec &row);
  virtual void BrowQSLMSetHeaderFooter();
  virtual void BrowQSLMInitSortList();
  virtual void BrowQSLMQQBuildRow(controls::RowRec &row);
  virtual void BrowQSLMQQSetHeaderFooter();
  virtual void BrowQSLMQQInitSortList();
  virtual void btnQSLMneujq3Click();
  virtual void btnQSLMQQneujq3Click();
  virtual void browGedrucktBuildRow(controls::RowRec &row);
  virtual void browGedrucktSetHeaderFooter();
  virtual void browGedrucktInitSortList();
  virtual void btnGedrucktNeuJq3Click();
  virtual void btnGedrucktAaendernjq3Click();
  virtual void btnGedrucktLoeschenjq3Click();
  virtual bool browGedrucktBefore_Loesch();
  virtual void browQVDatsBuildRow(controls::RowRec &row);
  virtual void browQVDatsSetHeaderFooter();
  virtual void browQVDatsInitSortList();
  virtual int browQVDatsSortList2Key(int i);
  virtual int browQVDatsBrowColWidths(int n);
  virtual void btnQVDatsNeujq3Click();
  virtual void btnQVDatsAendernjq3Click();
  virtual void browQVDatsBrowDoppelKlick();
  virtual void browQVDatsBrowEnter();
  virtual void btnQVDatsLoeschenjq3Click();
  virtual bool browQVDatsBefore_Loesch();
  virtual void btnQSLMendejq3Click();
  virtual void btnQSLMQQendejq3Click();
  void btnGedrucktendejq3Click();
  void btnQVDatsEndejq3Click();
  void btnQSLMHilfejq3Click();
  void btnQSLMQQhilfejq3Click();
  void btnGedruckthilfejq3Click();
  void btnQVDatsHilfejq3Click();
  // The own data file manager's "Bearbeiten": the data list of the form in QVINPUT's buffer.
  void OeffneDatendateiListe();
  // The form whose data list is open (0 when none).
  int32_t QVDatsFormNummer() const { return qvDatsForm_; }

  // ---- Server mode ----
  controls::TqxBitBtn *btnservermode = nullptr; // hidden
  platform::TLabel *lservermode = nullptr;      // hidden
  // The entry form while server mode runs.
  import::TEingform *Eingform = nullptr;
  // The name of the server-mode icon shown last ("server1.ico" .. "server4.ico").
  std::string AktServerIcon;
  virtual void ListViewLabelClick();
  // Reads the request file into qsoliste; true when a request was read.
  bool ReadServerAuftrag();
  void StartServerDruck();

  // ---- Filled by the main-window and backup parts of the shell ----
  // Stores the own data file's column widths when its list is open and hides every list panel.
  void CloseListen();
  // Builds the main menu.
  void BuildHauptmenue();
  // Fills the label list (Neu: the whole list is built again).
  virtual void FillLabelListe(bool Neu);
  // Lays out the overview.
  virtual void panelUebersichtResize();
  // Copies the label file into the automatic backup directory (without question: do not ask
  // first; forced: also when it was made today).
  void RunAutobackup(bool ohneAbfrage, bool erzwungen);

  // True once the close steps have run (the window then is no longer used).
  bool Closed() const { return closeStepsDone_; }
  // A print run is back: a close that came while it waited for the mail program happens now.
  void CloseAfterRun();
  // True when the start-up asked the application to end without running its loop.
  bool TerminateRequested() const { return terminateRequested_; }

  // The window's caption after the start: "Velmora Quivel  4 Rel.5.5".
  static QString FensterTitel();

protected:
  // ---- For the CD edition's main window ----
  // The CD edition derives its window from this one: the same controls and handlers, its own
  // start and close steps (the handlers that differ by edition are virtual). This constructor
  // builds the controls but runs no start-up; the derived window runs its own.
  struct OhneFormCreate {};
  THauptWin(QWidget *parent, OhneFormCreate);
  // The step reports, the window's own Close and the state the start and close steps keep.
  void Step(const std::string &name) { step(name); }
  void CloseNow() { closeNow(); }
  void SetRecordStoreStarted() { recordStoreStarted_ = true; }
  bool RecordStoreStarted() const { return recordStoreStarted_; }
  void RequestTerminate() { terminateRequested_ = true; }
  // True the first time: the close steps are to run now (later calls answer false).
  bool BeginCloseSteps() {
    const bool first = !closeStepsDone_;
    closeStepsDone_ = true;
    return first;
  }

  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void buildControls();
  void buildOverview();
  void lendParts();
  void step(const std::string &name);
  void zeile1(const QString &text);
  void waitForStartTimer();
  // The window's own Close: runs the close query once.
  void closeNow();

  platform::TColor color_ = platform::clBtnFace;
  bool closeStepsDone_ = false;
  // Closed while a print run waited for the mail program: the window closes once the run is back.
  bool closeAfterRun_ = false;
  bool terminateRequested_ = false;
  bool recordStoreStarted_ = false;
  bool formCreateEnded_ = false;
  // Closes the own data file list (installed by that list's part).
  std::function<void()> panelQVDatsHook_;
  void buildListenPanels();
  void buildServermode();
  // Opens a list panel as every list opens (CloseListen, styles, colours, shown).
  void zeigeListenPanel(platform::TPanel *panel, controls::TqxBrow *grid, platform::TPanel *neu,
                        platform::TPanel *alt, bool neuerStil);
  void schliesseListenPanel(platform::TPanel *panel);
  // Stores the own data list's column widths into its form and closes its data file.
  void schliesseQVDats();
  bool gedrucktLoeschen();
  int32_t qvDatsForm_ = 0;
  bool serverDateiGemeldet_ = false;
  std::unique_ptr<ServerAuftragsleser> serverLeser_;
  int32_t gemerkteLabelNummer_ = 0; // the label record CloseListen keeps current
  // The logbook file of the label the QSO list was last filled for: the QSOs it shows are that
  // label's print list. None before the first listing of a label that names a logbook in a run
  // (a listing without a current label shows no one's QSOs).
  std::optional<std::string> gelisteteDatei_;
  // The state in which the read of a switch failed or could not start (the label, its logbook
  // and the files' source, see LeereFremdeZeilen): the label list filled again in that state
  // does not read again, so that its message is shown once; a label the user chooses reads.
  std::optional<std::string> misslungenesEinlesen_;
};

// The main window instance, nil while there is none.
inline THauptWin *HauptWin = nullptr;

} // namespace quivel::shell
