#pragma once

// The settings record TSetupRec (the single record of KEVASETP) carried into the running
// program and back.
//
// LoadSetup runs once at start-up after all data files are open, SaveSetup at shutdown; the
// options dialog stores its own fields and then calls SaveSetup and LoadSetup so that its
// changes take effect at once. Each routine writes only the fields it owns: the mask editor,
// the print options, the backup window and the older selection options keep theirs in the same
// record and find them unchanged.
//
// The loaded values live in program-wide variables, each with its value before any load. Some
// belong to lower folders so that those can read them without the shell: the window colour
// (controls::FensterFarbe), the print offsets (shapes::DruckVersatzH/V), the 90-degree turn
// (output::Druck90Grad), the QSL marks (logbook::QslMarkAdded/Removed), the sibling directory
// (logbook::ZentrellaVerzeichnis) and the language switch (text::LanguageSwitch).

#include "platform/gui/colors.h"

#include <functional>
#include <string>
#include <vector>

namespace quivel::shell {

using platform::TColor;

// ---- Program-wide settings (the background colour is controls::FensterFarbe) ----------------

inline TColor FarbeLabelSchrift = platform::clBlack;  // the main window's labels
inline TColor FarbeLabelHervor = platform::clYellow;  // the main window's labels with Tag 99
inline TColor FarbeListenHG = platform::clWhite;      // list background (shown by the options)
inline TColor FarbeListenSchrift = platform::clBlack; // list font
inline bool UndoAktiv = true;                         // undo in the mask editor
inline uint8_t Ausrichtung = 0;                       // card-print sheet alignment
inline bool HauptMaximiert = false;                   // main-window placement as loaded
inline int HauptLeft = 0;
inline int HauptTop = 0;
inline int HauptWidth = 0;
inline int HauptHeight = 0;
// The printer index selected before LoadSetup chose the stored printer (-1: none remembered).
inline int GemerkterDruckerIndex = -1;
// The operator's own callsign, from TSetupRec.Rufzeichen (shown in the main window's lCall and
// in front of the QSO selection's caption).
inline std::string EigenesRufzeichen;
// True once LoadSetup has carried the stored record into the program: until then the values
// above are start values, and SaveSetup must not write them over the stored ones (a start that
// fails before its settings are loaded closes the window all the same).
inline bool SetupGeladen = false;

// The text of the own-station hint that LoadSetup shows while neither call nor name is set.
inline constexpr const char *EigeneDatenHinweis =
    "Bitte tragen Sie unter <Extras - Einstellungen>\r\nIhre pers\xF6nlichen Angaben ein, damit "
    "das Programm\r\nautomatisch Label-Vorlagen erstellen kann.";

// The registry value under which the CD edition keeps its own current label (group padded to
// 10 and name padded to 20), apart from quivel's in the shared settings record.
inline constexpr const char *CDLetztesLabelValue = "CDLetztesLabel";

// Back to the values before any load (tests).
void ResetSetupValues();

// ---- Printers ---------------------------------------------------------------------------------

// The installed printers and the selection of the current one, by list position. The program
// uses the drawing platform's printer choice (platform::Printer()); tests install a fake list.
struct PrinterHooks {
  std::function<std::vector<std::string>()> names; // installed printers in list order
  std::function<int()> index;                      // selected index, -1 = none
  std::function<void(int)> setIndex;

  // Back to the drawing platform's printer choice.
  void reset();
};

PrinterHooks &printerHooks();

// ---- The routines -----------------------------------------------------------------------------

// Reads the settings record (adding an all-zero one when the file holds none) and applies it:
// the last label becomes current, colours, printer, offsets, switches, the main window's list
// style, placement and name, the QSL marks, the language switch; then the two notifications.
// Without a settings file nothing happens.
void LoadSetup();

// Writes the program-wide state back into the record (last label, printer, offsets, sibling
// directory, alignment, undo, turn, list style, main-window placement, QSL marks). Without a
// settings file, or before LoadSetup has loaded the record, nothing happens.
void SaveSetup();

// Stores only the current label as the one the next start makes current, as SaveSetup does,
// and nothing else of the record: a print run does so before it starts, so that a run the
// program does not survive leaves its label current at the next start. Without a settings file,
// or before LoadSetup has loaded the record, nothing happens.
void SpeichereLetztesLabel();

// Reads the one record of the open KEVASETP into its buffer; when the file holds none, clears
// the buffer and adds it. False when the record could be neither read nor added.
bool ReadOrAddSetupRecord();

} // namespace quivel::shell
