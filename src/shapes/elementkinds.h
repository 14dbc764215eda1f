#pragma once

// The type letters of the shape stream and the kinds behind them: a letter -> factory
// registry. Every loader (label store, undo snapshots, element files, templates, symbol
// members) creates elements only through it and stops at a letter it does not know.
//
// Kinds are registered by explicit calls at program start (static libraries drop static
// initialisers): each folder offers one Register...Kinds() routine for its kinds, the
// program calls them in order, tests register what they need.
//
// Letters: B text block, C circle/ellipse/arc, E guide line, H placeholder, I picture,
// L line, O text on a circle, P polyline/polygon, R rectangle, S coil, T text,
// W concentric circles, Y symbol, Z cross.

#include "shapes/element.h"

#include <functional>
#include <string>

class QWidget;

namespace quivel::shapes {

// Creates an empty element of one kind on the container (CreateAt (owner, NoPosition,
// NoPosition)), ready for its ReadRecord; Loading is set until the loader has read it.
using ElementFactory = std::function<TQxElement *(QWidget *container)>;

// Registers (or replaces) the kind of a type letter.
void RegisterElementKind(char letter, ElementFactory factory);
// The factory of a letter; empty for an unknown letter.
ElementFactory FindElementKind(char letter);
// The registered letters in ascending order.
std::string RegisteredElementLetters();
// Registers the kinds of this folder: text 'T', picture 'I' and guide line 'E'; the program
// calls it at start, before the kinds of src/shapekinds.
void RegisterShapeKinds();

// Forgets one kind, or all (tests).
void UnregisterElementKind(char letter);
void ClearElementKinds();

} // namespace quivel::shapes
