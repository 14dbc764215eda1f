#pragma once

// How the pages of a print run are drawn: every element of a page, bottom first, by its own
// Draw in print mode at the target's resolution onto any QPainter (a printer's page, a PDF
// page, a page bitmap). The cell outlines (Tag 555), elements hidden by their print conditions
// and elements that are hidden (guide lines, blank placeholders) are left out. Widgets are never
// painted. The printer output (printseiten.cpp) draws the pages element by element through
// these.

#include "shapes/konvert.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QPainter;

namespace quivel::shapes {
class TQxDEtik;
}

namespace quivel::output {

// The Tag of the cell outlines that the run puts on its pages; they show in the preview only.
inline constexpr int ZellenRahmenTag = 555;

// The elements of the page in z-order (its controls that are label elements).
std::vector<QPointer<QWidget>> SeitenElemente(const shapes::TQxDEtik &seite);

// Whether an element of a page is printed: not a cell outline, not hidden, not hidden by its
// print conditions.
bool WirdGedruckt(QWidget *element);

// Draws one element of the page onto the painter, whose origin is the top-left corner of the
// printable area of a device with the given metrics; nothing when it is not printed. The page
// keeps those metrics afterwards.
void ZeichneElement(shapes::TQxDEtik &seite, QWidget *element, QPainter &painter,
                    const shapes::DruckerMetrik &metrik);

} // namespace quivel::output
