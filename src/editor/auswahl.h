#pragma once

// Selecting several elements and inserting copies in the open mask editor: the selection frame
// (TqxMark) that the editor keeps in Markierung while the tool is wkAllesWaehlen, Shift-click,
// "Alles auswählen", and the paste and duplicate of an element, a symbol or a frame. Every
// operation does nothing while no editor is open.

#include <cstdint>

class QWidget;

namespace quivel::shapes {
class TQxBlatt;
class TqxMark;
} // namespace quivel::shapes

namespace quivel::editor {

// The mode of InsertElemente that pastes the clipboard (Ablage) at a pixel point.
inline constexpr int32_t InsertAusAblage = 100;

// A rubber band at the sheet pixel point: grips created, selected, grips hidden. Installed as
// editorErweiterungen().NeueMarkierung.
shapes::TqxMark *NeueMarkierung(shapes::TQxBlatt *blatt, int32_t X, int32_t Y);
// Shift-click: the sheet's selected element joins the selection frame (made when missing); a
// frame that takes nothing goes again and the tool is wkWaehlen.
void AddToAuswahl();
// "Alles auswählen": a frame over 10000 x 10000 pixels at the sheet's origin collects every
// usable element; with none or one element no frame is left and the tool is wkWaehlen.
void SelectAlleElemente();
// Modus InsertAusAblage pastes Ablage with its top-left corner at pixel (X, Y); any other mode
// duplicates the selected element, or else the selection frame, 10 pixels right and down. The
// copy is selected (a frame's copy becomes Markierung, on top of the sheet) and the mask is
// marked changed. Nothing without a source.
void InsertElemente(int32_t Modus, int32_t X, int32_t Y);

// Fills the command layer's slots for the frame, "Alles auswählen" and the rotation overlay.
void InstallAuswahl();

} // namespace quivel::editor
