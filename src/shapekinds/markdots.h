#pragma once

// The two marks every element kind draws on its own control in the editor: a fuchsia dot at
// the top left when the element has print conditions, a red one at the bottom left when it
// follows another element. Not on a print preview's label area, nor on the editor's preview.

namespace quivel::platform {
class TCanvas;
}
namespace quivel::shapes {
class TQxShape;
}

namespace quivel::shapekinds {

// Draws the marks for mode 0; nothing in the other modes.
void DrawMarkDots(shapes::TQxShape &shape, platform::TCanvas &canvas, int mode);

} // namespace quivel::shapekinds
