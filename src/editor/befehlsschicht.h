#pragma once

// The editor command layer: free-standing operations on the one open mask editor
// (OffenerEditor) and its sheet Blatt. The tool model (werkzeug.h), the editor's branch of the
// program's dispatcher (605 .. 726) and what a press on the free sheet does with each tool.
// Every operation does nothing while no editor is open.

#include "editor/befehl.h"
#include "editor/werkzeug.h"
#include "platform/gui/fonts.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace quivel::shapes {
class TQxElement;
class TQxBlatt;
} // namespace quivel::shapes

namespace quivel::editor {

// The operations the editor's branch of the dispatcher calls, so that the branch is written
// once and can be driven over every number in tests.
struct EditorBefehlOps {
  std::function<void(TBefehl)> FinishAuswahl;
  std::function<void()> ResetWerkzeug;
  std::function<void(TWerkzeug)> SetWerkzeug;
  std::function<void()> ChooseSymbol;
  std::function<void()> ChooseBild;
  std::function<void(uint8_t art)> SetZoom;
  std::function<void()> TogglePlatzhalterListe;
  std::function<void()> ShowGitterOptionen;
  std::function<void()> PrintTestdruck;
  std::function<void()> SelectAlleElemente;
};

// The editor's branch: numbers 605 to 726 (see editor/befehl.h for the rules); other numbers
// and unnamed numbers of the range do nothing (682 .. 684 only prepare).
void EditorBefehl(TBefehl befehl, const EditorBefehlOps &ops);
// The operations of the command layer on the open editor.
EditorBefehlOps EditorOps();
// Installs the branch on befehlHooks().editorBefehl.
void InstallEditorBefehl();
// The editor's services for the rest of the program: the branch of the dispatcher and the
// snapshot loader of the automatic preview. The program calls it at start.
void InstallMaskenEditor();

// The element selected on the sheet (the first in control order), nil when none.
shapes::TQxElement *FindSelectedElement(shapes::TQxBlatt *blatt);

// The preparation of a command: deselects by the command's group, keeps the rest.
void FinishAuswahl(TBefehl befehl);
// Finishes an open polyline and selects wkWaehlen.
void ResetWerkzeug();
void SetWerkzeug(TWerkzeug werkzeug);
// Asks for a picture file; true when one was chosen (the tool is then wkBild).
bool ChooseBild();
// The symbol chooser; on OK the tool is wkSymbol.
void ChooseSymbol();
// 1 zoom-in tool, 2 zoom-out tool, 3 zoom 100 %, 4 the whole page.
void SetZoom(uint8_t art);
// One zoom step at a sheet point for the tool wkZoomPlus or wkZoomMinus.
void ZoomAtPoint(int32_t X, int32_t Y, TWerkzeug werkzeug);
// A left press on the free sheet, in sheet pixels.
void HandleBlattMouseDown(int32_t X, int32_t Y);
// Creates the element of a creation tool at the sheet point.
void CreateElement(TWerkzeug werkzeug, int32_t X, int32_t Y);
// Places the chosen picture (BildDatei) with its top-left corner at the point. A file that
// cannot be read leaves no element: the error names the file and the tool is wkWaehlen.
void PlaceBild(int32_t X, int32_t Y);
// Links the source to the target, or removes the source's link when the target is none (or the
// source itself, or no element).
void SetVerknuepfung(QWidget *Ziel, QWidget *Quelle);

// The sheet's cursor while a picture or symbol waits to be placed (13), and back.
inline constexpr int CursorNeuBild = 13;

// The left ruler's font: Arial, 12 high, turned by 90 degrees.
platform::HFONT CreateVerticalFont();

} // namespace quivel::editor
