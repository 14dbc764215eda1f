#pragma once

// The grips of a selected element on the editing sheet: the resize grips and frame lines
// TQxEcke (numbered by their Tag) and the move cross TQxKreuz. A grip is owned by its element
// (or picture, or selection frame) and parented by the element's parent, the sheet, so that
// it may lie outside the element's bounds; the owner frees it with its other components.
//
// TQxGrip is the common base of every grip of the system (the kinds' vertex, arc, rounding
// and placeholder grips too): drag handlers move any dragged grip through DragTo with the
// pointer in sheet pixels. Placement, look and the drag protocol belong to the editing sheet.

#include "platform/gui/graphiccontrol.h"

namespace quivel::shapes {

class TQxGrip : public platform::TShape {
  Q_OBJECT
public:
  // Owned by owner; parented by owner's parent when the owner is a control.
  explicit TQxGrip(QObject *owner);

  // Moves the grip to its place beside the owner.
  virtual void Place() {}
  // Applies the change of the grip to the owner for the pointer at (x, y), sheet pixels.
  virtual void DragTo(int x, int y) {
    (void)x;
    (void)y;
  }
};

// Grip numbers of TQxEcke: 1-4 corners (top-left, top-right, bottom-right, bottom-left), 5-8
// edge middles (top, right, bottom, left), 9 and 10 the ends of a straight line, 11-14 the
// frame lines above, right of, below and left of the element.
class TQxEcke : public TQxGrip {
  Q_OBJECT
public:
  TQxEcke(QObject *owner, int nr);
  int Nr() const { return Tag(); }
};

class TQxKreuz : public TQxGrip {
  Q_OBJECT
public:
  explicit TQxKreuz(QObject *owner);
};

} // namespace quivel::shapes
