#pragma once

// The mask editor's tools (TWerkzeug) and the places where element kinds and later parts of the
// editor plug into the command layer.
//
// A tool command's number minus 600 is its tool. The creation tools 11 to 31 keep their value
// after an element was created (the following mouse moves size it); the one-shot tools 2, 5
// and 150 fall back to wkWaehlen after their action; the zoom tools stay until another command.

#include "shapes/editorhost.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace quivel::shapes {
class TQxBlatt;
class TQxShape;
} // namespace quivel::shapes

namespace quivel::editor {

using shapes::TWerkzeug;

inline constexpr TWerkzeug wkWaehlen = 0;
inline constexpr TWerkzeug wkBild = 2;
inline constexpr TWerkzeug wkZoomPlus = 3;
inline constexpr TWerkzeug wkZoomMinus = 4;
inline constexpr TWerkzeug wkSymbol = 5;
inline constexpr TWerkzeug wkText = 11;
inline constexpr TWerkzeug wkEingabeText = 12;
inline constexpr TWerkzeug wkKreisText = 13;
inline constexpr TWerkzeug wkTextfeld = 14;
inline constexpr TWerkzeug wkLinie = 21;
inline constexpr TWerkzeug wkRechteck = 22;
inline constexpr TWerkzeug wkPolylinie = 23;
inline constexpr TWerkzeug wkKreis = 24;
inline constexpr TWerkzeug wkPolygon = 25;
inline constexpr TWerkzeug wkRundRechteck = 26;
inline constexpr TWerkzeug wkEllipse = 27;
inline constexpr TWerkzeug wkWelle = 28;
inline constexpr TWerkzeug wkSpule = 30;
inline constexpr TWerkzeug wkKreuz = 31;
inline constexpr TWerkzeug wkVerknuepfen = 150;
inline constexpr TWerkzeug wkAllesWaehlen = 200;

// The tools whose press on the free sheet creates an element (11-14, 21-28, 30, 31).
bool IstErstellWerkzeug(TWerkzeug werkzeug);

// Operations of the editor that the parts of the selection frame, the placeholder list, the test
// print, the grid dialog and the symbol library install; reset() fills ChooseSymbol, PlaceSymbol
// and NeueHilfslinie with the editor's own. Required services: the start-up installs them all.
struct EditorErweiterungen {
  // What a press on the free sheet with the select tool ends with: a new selection frame TqxMark at
  // the sheet pixel point, selected, grips hidden, its values shown in the property bar. The
  // result becomes Markierung (nil: none).
  std::function<QWidget *(shapes::TQxBlatt *blatt, int32_t x, int32_t y)> NeueMarkierung;
  std::function<void()> TogglePlatzhalterListe; // 681
  std::function<void()> PrintTestdruck;         // 694
  std::function<void()> SelectAlleElemente;     // 726, after ResetWerkzeug
  std::function<void()> ShowGitterOptionen;     // 693 and "  Optionen..."
  // The symbol chooser: true when a symbol was chosen with OK. reset(): the symbol window
  // TGetSymbol.
  std::function<bool()> ChooseSymbol;
  // Places the chosen symbol with its top-left corner at the sheet pixel point. reset(): the
  // command layer's PlaceSymbol.
  std::function<void(int32_t x, int32_t y)> PlaceSymbol;
  // A new guide line on the sheet: horizontal at pixel row 20 or vertical at pixel column 20.
  // reset(): the sheet's own guide-line commands.
  std::function<void(shapes::TQxBlatt *blatt, bool horizontal)> NeueHilfslinie;
  // The rotation overlay of the open editor is freed (nothing when there is none).
  std::function<void()> FreeDrehung;

  // The three with a real default above get it; the rest are emptied (the editor's installers
  // fill them at start).
  void reset();
};

EditorErweiterungen &editorErweiterungen();

} // namespace quivel::editor
