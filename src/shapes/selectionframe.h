#pragma once

// What the sheet and the grips need of the two editor pieces that come with the mask editor:
// the selection frame of a multiple selection (TqxMark) and the guide lines (TQxHilfsLinie).
// Both implement these small interfaces, so that the grips resize and move a frame as they do
// an element, and the sheet shows, hides and lays out its guide lines, without naming them.

#include "shapes/element.h"

#include <cstdint>
#include <vector>

class QWidget;

namespace quivel::shapes {

// The selection frame: geometry in mm derived from its members, moved and resized as one.
class SelectionFrame {
public:
  virtual ~SelectionFrame() = default;

  // The frame as a control (on the sheet).
  virtual QWidget *FrameControl() = 0;

  virtual double GetLeftMM() = 0;
  virtual double GetTopMM() = 0;
  virtual double GetRightMM() = 0;
  virtual double GetBottomMM() = 0;
  virtual void SetLeftMM(double value) = 0;
  virtual void SetTopMM(double value) = 0;
  virtual void SetRightMM(double value) = 0;
  virtual void SetBottomMM(double value) = 0;
  // Moves the frame and every member by screen pixels.
  virtual void MoveBy(int32_t dx, int32_t dy) = 0;
  virtual void ShowGrips(bool value) = 0;
  virtual void PlaceGrips() = 0;
  // SetBounds from the frame's pixel box, then every member's own.
  virtual void ApplyPixelBounds() = 0;
  // While set, edge changes only compute pixel boxes (the frame's and its members').
  virtual void SetMoving(bool value) = 0;
  // Puts the frame and its grips onto another parent.
  virtual void MoveToParent(QWidget *newParent) = 0;
  // The members (shapes and pictures), in the frame's order.
  virtual std::vector<TQxElement *> Members() = 0;
};

// A guide line owned by the sheet: horizontal or vertical.
class GuideLine {
public:
  virtual ~GuideLine() = default;
  virtual bool IsHorizontal() const = 0;
};

} // namespace quivel::shapes
