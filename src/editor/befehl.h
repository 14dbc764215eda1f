#pragma once

// Command numbers (TBefehl) and the two hooks through which commands travel between the mask
// editor and the program's dispatcher.
//
// Buttons, tool panels and menu items carry a command number in their Tag; a click hands it
// to the program's dispatcher (ExecuteBefehl, in the shell), which performs the command. The
// dispatcher looks only at the low 16 bits of a Tag (BefehlVonTag); numbers that are not
// named below do nothing.

#include <cstdint>
#include <functional>

namespace quivel::editor {

using TBefehl = uint16_t;

// ---- The data selection of the main window
inline constexpr TBefehl bfQSOAuswahl = 300;      // QSO selection of the current label
inline constexpr TBefehl bfLogbuchEinlesen = 350; // read the label's logbook, then select

// ---- Program commands
inline constexpr TBefehl bfBeenden = 400; // close the main window
inline constexpr TBefehl bfLabel = 600;   // the label start dialog
inline constexpr TBefehl bfDrucken = 800; // click the main window's print button

// ---- The mask editor's tools and actions (605 .. 726)
inline constexpr TBefehl bfWaehlen = 605;      // tool "Wählen"
inline constexpr TBefehl bfText = 611;         // tool wkText
inline constexpr TBefehl bfEingabeText = 612;  // tool wkEingabeText
inline constexpr TBefehl bfKreisText = 613;    // tool wkKreisText
inline constexpr TBefehl bfTextfeld = 614;     // tool wkTextfeld
inline constexpr TBefehl bfLinie = 621;        // tool wkLinie
inline constexpr TBefehl bfRechteck = 622;     // tool wkRechteck
inline constexpr TBefehl bfPolylinie = 623;    // tool wkPolylinie
inline constexpr TBefehl bfKreis = 624;        // tool wkKreis
inline constexpr TBefehl bfPolygon = 625;      // tool wkPolygon
inline constexpr TBefehl bfRundRechteck = 626; // tool wkRundRechteck
inline constexpr TBefehl bfEllipse = 627;      // tool wkEllipse
inline constexpr TBefehl bfWelle = 628;        // tool wkWelle
inline constexpr TBefehl bfSpule = 630;        // tool wkSpule
inline constexpr TBefehl bfKreuz = 631;        // tool wkKreuz
inline constexpr TBefehl bfSymbol = 641;       // ChooseSymbol, then tool wkSymbol
inline constexpr TBefehl bfBild = 661;         // ChooseBild, then tool wkBild
inline constexpr TBefehl bfZoomPlus = 671;     // SetZoom(1)
inline constexpr TBefehl bfZoomMinus = 672;    // SetZoom(2)
inline constexpr TBefehl bfZoomSeite = 673;    // SetZoom(4): whole page
inline constexpr TBefehl bfZoom100 = 674;      // SetZoom(3): 1:1
inline constexpr TBefehl bfPlatzhalter = 681;  // TogglePlatzhalterListe
inline constexpr TBefehl bfGitter = 693;       // ShowGitterOptionen
inline constexpr TBefehl bfTestdruck = 694;    // PrintTestdruck
inline constexpr TBefehl bfAllesWaehlen = 726; // ResetWerkzeug, then SelectAlleElemente

// The range of numbers that belongs to the mask editor.
inline constexpr TBefehl bfEditorErster = 605;
inline constexpr TBefehl bfEditorLetzter = 726;

// The command of a control's Tag: its low 16 bits (a Tag of 65836 is command 300).
constexpr TBefehl BefehlVonTag(int64_t tag) {
  return static_cast<TBefehl>(static_cast<uint64_t>(tag) & 0xFFFFu);
}

struct BefehlHooks {
  // The program's dispatcher. The shell installs ExecuteBefehl here; the mask editors' tool
  // buttons, panels and menu items (ToolBClick) and the editor's button "mehrere QSOs für die
  // AutoVorschau auswählen" (300) hand their command to it. A required service of both editions.
  std::function<void(TBefehl)> executeBefehl;

  // The mask editor's branch of the dispatcher, installed by the mask editor: the dispatcher
  // hands it every number from 605 to 726 and nothing else. It acts on the mask editor that is
  // open and must keep these rules:
  //   - numbers of that range that are not named above (610, 620, 670, ... the group tags of
  //     the tool panels) do nothing, except 682, 683 and 684, which only end the in-place
  //     editing state (FinishAuswahl);
  //   - every named command but 693 first calls FinishAuswahl with its number; 693 calls only
  //     ShowGitterOptionen, so an element being edited in place stays as it is;
  //   - 605 then ResetWerkzeug; 611 .. 631 SetWerkzeug(number - 600); 641 ChooseSymbol; 661
  //     ChooseBild; 671 SetZoom(1), 672 SetZoom(2), 673 SetZoom(4), 674 SetZoom(3) (673 and 674
  //     are crossed against the number order); 681 TogglePlatzhalterListe; 694 PrintTestdruck;
  //     726 ResetWerkzeug, then SelectAlleElemente.
  // Empty (no mask editor): those numbers do nothing.
  std::function<void(TBefehl)> editorBefehl;

  // Both hooks empty.
  void reset();
};

// The one set of command hooks of the process.
BefehlHooks &befehlHooks();

// Hands the command to the installed dispatcher (nothing when none is installed).
void ExecuteBefehlHook(TBefehl befehl);

} // namespace quivel::editor
