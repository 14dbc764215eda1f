#pragma once

// The services of the label formats and output (the label assistant, the label chooser, the
// printer set-up and printer selection) and of the application shell (the main window's QSO
// list and print preview, the progress and about windows) that the mask editor uses. A plain
// entry is a service the running program must have: each part installs its entry at start, and
// tests install fakes. An OptionalHook entry is empty on purpose; its words say what empty does.

#include "logbook/records.h"
#include "platform/optionalhook.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace quivel::platform {
class PrintTarget;
}

namespace quivel::editor {

// The progress window "Datensicherung" of saving a label.
class EditorFortschritt {
public:
  virtual ~EditorFortschritt() = default;
  virtual void SetText(const std::string &text) = 0;
  virtual void SetPosition(int position) = 0; // of 100
};

// The label outline's measures from a format.
struct UmrissMasse {
  double BreiteMM = 0, HoeheMM = 0;
  bool Rund = false; // a sheet label: rounded rectangle
  // A sheet format's layout (mm, counts) and paper kind; 0 for cards and e-mail pictures.
  double Spalten = 0, Zeilen = 0;
  double LinkerRand = 0, ObererRand = 0, HorizAbstand = 0, VertAbstand = 0;
  uint8_t PapierArt = 0;
  // CD labels: the CD kind plus one (0 an ordinary label, whose outline keeps whatever CD
  // kind and hole it had) and the diameter of the centre hole in mm.
  uint8_t CDArt = 0;
  double CDInnenMM = 0;
};

class TMaskenEditorqv4;

struct EditorHooks {
  // The label assistant TLabelAssi1 called from the editor: mode 1 a new label, mode 2 save
  // as. True on OK; AktLabel then holds the new label (its main record current).
  std::function<bool(int mode)> LabelAssistent;
  // ChooseLabel: true when a label was chosen; AktLabel then holds it.
  std::function<bool()> ChooseLabel;
  // ShowDruckeinrichtung: the printer set-up.
  std::function<void()> ShowDruckeinrichtung;
  // SelectLabelDrucker with the label's printer settings (quality, Y resolution, paper size,
  // custom paper, printer name, paper source) and its orientation (landscape flag).
  std::function<void(const logbook::TLabelRec &label)> SelectLabelDrucker;
  // The lines of the main window's QSO list.
  std::function<std::vector<std::string>()> QsoZeilen;
  // The main window's print button handler (THauptWin.btnDruckVClick): the print preview.
  std::function<void()> Druckvorschau;
  // The progress window "Datensicherung"; a nil window: no progress is shown.
  std::function<std::unique_ptr<EditorFortschritt>()> Fortschritt;
  // The older about window TInfo, modally (the menu "Info").
  std::function<void()> ShowInfo;
  // The CD edition's outline: when set and it gives measures, they take the place of the
  // format files' look-up.
  // Empty in quivel; the CD edition's start-up installs it.
  platform::OptionalHook<std::optional<UmrissMasse>(const logbook::TLabelRec &label)> CDUmriss;
  // The CD edition's changes to the editor's window, run right after its controls are built:
  // what a CD label has no use for is hidden. Empty in quivel; the CD edition installs it.
  platform::OptionalHook<void(TMaskenEditorqv4 &editor)> CDFensterAufbau;

  // ---- Placeholder list and test print ----------------------------------------------------------
  // ShowLabelAssi3 (owner, flag 0, logbook description): the label assistant's logbook page
  // alone, so that the user assigns the label's logbook anew; gives the description, possibly
  // changed.
  std::function<logbook::TLogbuchDefRec(QWidget *owner, int flag,
                                        const logbook::TLogbuchDefRec &logbuch)>
      ShowLabelAssi3;
  // Whether a logbook description is in DatensatzModus (its data file holds general records,
  // not QSOs): the placeholder list then offers no own-station tokens. The data-entry side
  // knows its files and installs it.
  std::function<bool(const logbook::TLogbuchDefRec &logbuch)> DatensatzModus;
  // Where the test print goes. Empty or nil: a job on the current printer
  // (platform::Printer().CreateTarget()).
  platform::OptionalHook<std::unique_ptr<platform::PrintTarget>()> TestdruckZiel;

  void reset();
};

EditorHooks &editorHooks();

} // namespace quivel::editor
