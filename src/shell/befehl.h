#pragma once

// The program's command dispatcher: ExecuteBefehl performs a command number (TBefehl, see
// editor/befehl.h) handed in by a button, tool panel or menu item.
//
//   300 bfQSOAuswahl       the QSO selection of the current label, when its logbook file exists
//   350 bfLogbuchEinlesen  read the label's logbook anew (ReadLogbuch, mode 0), then the QSO
//                          selection
//   400 bfBeenden          close the main window
//   600 bfLabel            the label start dialog (RunLabelBefehl)
//   605 .. 726             the mask editor's branch (editor::befehlHooks().editorBefehl)
//   800 bfDrucken          the print button's click, as if the user had clicked it
// Every other number does nothing.
//
// The windows and routines these commands reach belong to other parts of the program; each
// part fills its entry point below when it starts (tests install recorders). An entry point
// that is not filled makes its command do nothing.

#include "editor/befehl.h"

#include <functional>
#include <memory>

namespace quivel::shell {

using editor::TBefehl;

// The owner of a QSO selection window: the application (300) or the main window (350).
enum class WindowOwner { Application, MainWindow };

// The QSO selection window (Tauswahlqso) as the dispatcher uses it.
class AuswahlQsoWindow {
public:
  virtual ~AuswahlQsoWindow() = default;
  // True when the window's creation ran to its end (its creation handler sets the flag last).
  virtual bool Bereit() const = 0;
  // Shows the window modally.
  virtual int ShowModal() = 0;
};

// Entry point of the QSO selection.
struct QsoAuswahlHooks {
  // Creates Tauswahlqso with the given owner. Raises controls::EConstructorInvalid when its
  // browse grid cannot be built.
  std::function<std::unique_ptr<AuswahlQsoWindow>(WindowOwner owner)> createAuswahlqso;
  void reset();
};
QsoAuswahlHooks &qsoAuswahlHooks();

// Entry point of reading a logbook.
struct LogbuchEinlesenHooks {
  // ReadLogbuch (mode, from the assistant, var chosen): true when a logbook was identified and
  // read.
  std::function<bool(int mode, bool fromAssistant, bool &chosen)> readLogbuch;
  void reset();
};
LogbuchEinlesenHooks &logbuchEinlesenHooks();

// Entry points of the main window and the label management.
struct HauptWinBefehlHooks {
  // Closes the main window HauptWin (the program's end begins there).
  std::function<void()> closeHauptWin;
  // RunLabelBefehl: the label start dialog.
  std::function<void()> runLabelBefehl;
  // The print button btnDruck's own click handler, run with the button as sender.
  std::function<void()> btnDruckClick;
  void reset();
};
HauptWinBefehlHooks &hauptWinBefehlHooks();

// Performs the command; only the low 16 bits of a control's Tag count (editor::BefehlVonTag).
void ExecuteBefehl(TBefehl befehl);

// Makes ExecuteBefehl the program's dispatcher (editor::befehlHooks().executeBefehl), through
// which the mask editors' tool buttons and menus reach it.
void InstallBefehlHook();

// The hint of command 300 when the logbook file is missing.
extern const char *const kDatendateiNichtGefunden;

} // namespace quivel::shell
