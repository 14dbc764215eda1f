#pragma once

// The outline of a card-shaped CD with round ends: a disc as wide as the label, cut off flat
// by the label's top and bottom edges. The label editor, the sheet-format window and the sheet
// schematics of the CD edition draw it alike.

#include "platform/gui/canvas.h"

namespace quivel::shapes {

// Half the length of the flat edges of a round-ended card of width w and height h (any unit):
// sqrt(w²/4 − h²/4); 0 when the card is at least as high as wide (no flat edge).
double CDKarteHalbeKante(double w, double h);

// Draws the round-ended card in the box with the top-left corner (x, y) and the size w x h in
// pixels: for w > h the left cap, the right cap (two chords of the circle of diameter w centred
// on the box) and the rectangle between them; otherwise the disc of width w centred in the box.
// Every coordinate is rounded on its own (halves to even). The pen colour becomes white (the
// parts must not show seams); the brush is the canvas's.
void DrawCDKarteRund(platform::TCanvas &canvas, int x, int y, double w, double h);

} // namespace quivel::shapes
