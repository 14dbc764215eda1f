#pragma once

// Draws one page of a print run: every element on the page, bottom first, by its own Draw in
// print mode at the target's resolution onto any QPainter (a printer's page, a PDF page, a
// picture). The cell outlines (Tag 555), elements hidden by their print conditions and elements
// that are hidden (guide lines, blank placeholders) are left out. Widgets are never painted.

#include "shapes/konvert.h"

class QPainter;

namespace quivel::shapes {
class TQxDEtik;
}

namespace quivel::output {

// The Tag of the cell outlines that the run puts on its pages; they show in the preview only.
inline constexpr int ZellenRahmenTag = 555;

// Draws the page onto the painter, whose origin is the top-left corner of the printable area
// of a device with the given metrics. The page keeps those metrics afterwards.
void RenderSeite(shapes::TQxDEtik &seite, QPainter &painter, const shapes::DruckerMetrik &metrik);

} // namespace quivel::output
