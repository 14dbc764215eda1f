#pragma once

// Links between the elements of a container ("Verknüpfen"): an element that follows another
// (its link target, VerknuepftMit) is placed with its bottom edge level with the target's and
// its left edge a gap right of the target's right edge (1 mm, 2 mm on a label area). Stored, a
// link is the 1-based position of the target among the container's elements.

#include <cstdint>
#include <vector>

class QWidget;

namespace quivel::shapes {

class TQxElement;

// True for the controls that count as elements of a container: shapes (except the print
// preview's page frames, Tag 555) and pictures.
bool ZaehltAlsElement(const QWidget *control);

// The number of such elements on the container.
int32_t ElementAnzahl(const QWidget *container);

// The element at a 1-based position among them; nil when there is none.
TQxElement *FindElementByIndex(const QWidget *container, int32_t position);

// Places every linked element next to its target, targets first; elements in a cycle of links
// are not moved. Links to controls that are no longer on the container are dropped first.
void ApplyVerknuepfungen(QWidget *container);
// The same among the given elements of the container only: a print page loads the design into
// cell after cell, and the cells already placed need not be walked again.
void ApplyVerknuepfungen(QWidget *container, const std::vector<TQxElement *> &elements);

} // namespace quivel::shapes
