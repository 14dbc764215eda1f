#pragma once

// The grips of a selected element on the editing sheet: the resize grips and frame lines
// TQxEcke (numbered by their Tag) and the move cross TQxKreuz. A grip is owned by its element
// (a TQxShape, a picture TQxImage or the selection frame, SelectionFrame) and parented by the
// owner's parent, the sheet, so that it may lie outside the owner's bounds; the owner frees it
// with its other components.
//
// TQxGrip is the common base of every grip of the system (the kinds' vertex, arc, rounding
// and placeholder grips too) and runs the one protocol they all follow:
// - press (left button only): the owner's grips are hidden, the grip prepares its owner
//   (PrepareDrag), enables itself again (it stays hidden: the drag manager follows the
//   pointer), suspends the sheet's automatic scroll range and starts an immediate drag;
// - drag: the drag-over handlers of the control under the pointer call DragTo with the pointer
//   in sheet pixels; which handlers move which grip is said by the grip's Art;
// - drop: the mask is marked changed, the scroll range comes back, the point is made a sheet
//   point, DragTo runs a last time, the owner shows its grips again (FinishDrag) and one undo
//   step is recorded.
// A drop where nothing accepts (no target) skips the last DragTo but still shows the grips,
// clears the drag flags and repaints the owner, and records the undo step when the drag
// changed the owner, so that nothing is left half-dragged.

#include "platform/gui/graphiccontrol.h"

#include <vector>

namespace quivel::shapes {

class TQxShape;
class TQxImage;
class TQxBlatt;
class SelectionFrame;

class TQxGrip : public platform::TShape {
  Q_OBJECT
public:
  // Which drag-over handlers move a grip.
  enum class Art {
    Ecke,        // TQxEcke: elements, pictures, the frame and the sheet
    Kreuz,       // TQxKreuz: elements, pictures and the frame, not the empty sheet
    Eckpunkt,    // polyline vertex: elements, pictures and the sheet
    Bogen,       // arc angle: elements, pictures and the sheet
    Platzhalter, // placeholder box: elements and pictures
    Rundung,     // corner rounding: only its own rectangle
  };

  // Owned by owner; parented by owner's parent when the owner is a control. Installs the
  // protocol's three handlers.
  explicit TQxGrip(QObject *owner);

  virtual Art GripArt() const = 0;
  // Moves the grip to its place beside the owner.
  virtual void Place() {}
  // Applies the change of the grip to the owner for the pointer at (x, y), sheet pixels.
  virtual void DragTo(int x, int y) {
    (void)x;
    (void)y;
  }

  // Moved by the element and picture drag-over handlers / by the sheet's.
  bool FolgtUeberElement() const;
  bool FolgtUeberBlatt() const;

  // The protocol's handlers (installed as OnMouseDown, OnDragOver, OnEndDrag).
  void GripMouseDown(QObject *Sender, platform::TMouseButton Button, platform::TShiftState Shift,
                     int X, int Y);
  void GripDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                    bool &Accept);
  void GripEndDrag(QObject *Sender, QObject *Target, int X, int Y);

  // The owner in its three kinds (nil for the others).
  QWidget *OwnerControl() const;
  TQxShape *OwnerShape() const;
  TQxImage *OwnerImage() const;
  SelectionFrame *OwnerFrame() const;
  // The sheet the owner lies on, or nil.
  TQxBlatt *OwnerBlatt() const;

protected:
  // Press: after the owner's grips were hidden.
  virtual void PrepareDrag() {}
  // Drop: shows the owner's grips again and clears what PrepareDrag and DragTo set.
  virtual void FinishDrag();
  // A press that only hides the owner's grips until the release (the frame lines).
  virtual bool OnlyHidesGrips() const { return false; }
  // What the drag may change of the owner: its edges, and what a kind's grip changes besides.
  virtual std::vector<double> OwnerState() const;

  // The owner's conversions (a frame's are the sheet's).
  double OwnerPix2mm(int32_t pixels, bool horiz) const;
  int32_t Ownermm2Pix(double mm, bool horiz) const;
  // The owner's edges in screen pixels of the sheet: left, right, top, bottom.
  bool OwnerPixelBox(int &a, int &b, int &c, int &e) const;
  void ShowOwnerGrips(bool value) const;

private:
  std::vector<double> pressState_;
};

// Grip numbers of TQxEcke: 1-4 corners (top-left, top-right, bottom-right, bottom-left), 5-8
// edge middles (top, right, bottom, left), 9 and 10 the ends of a straight line, 11-14 the
// frame lines above, right of, below and left of the element.
class TQxEcke : public TQxGrip {
  Q_OBJECT
public:
  TQxEcke(QObject *owner, int nr);
  int Nr() const { return Tag(); }

  Art GripArt() const override { return Art::Ecke; }
  void Place() override;
  void DragTo(int x, int y) override;
  // The grip with that number among the owner's components, or nil.
  TQxEcke *FindEcke(int nr) const;

protected:
  void PrepareDrag() override;
  void FinishDrag() override;
  bool OnlyHidesGrips() const override;

private:
  void cornerRule(int nr, int x, int y);
  void edgeRule(int nr, int x, int y);
  void lineEndRule(int nr, int x, int y);
  void fitText();
};

class TQxKreuz : public TQxGrip {
  Q_OBJECT
public:
  explicit TQxKreuz(QObject *owner);

  Art GripArt() const override { return Art::Kreuz; }
  void Place() override;
  void DragTo(int x, int y) override;

protected:
  void Paint() override;
  void PrepareDrag() override;
  void FinishDrag() override;
};

// h(x) of the grip placement: (x + 1) div 2, truncating toward zero.
inline int GripHalf(int x) {
  return (x + 1) / 2;
}

} // namespace quivel::shapes
