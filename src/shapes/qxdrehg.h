#pragma once

// The rotation overlay TqxDrehung: while the user rotates an element (a TQxShape or a picture
// TQxImage) with the mouse, a transparent shape covers the editing sheet and a small round grip
// lies beside the element. Dragging the grip around the element's centre rotates the element
// by the angle the grip sweeps (its RotateBy); a blue line joins the centre to the grip.
//
// The mask editor's rotate command suspends the sheet's automatic scroll range, hides the
// element's grips and constructs the overlay (Starte does all three); freeing the overlay
// (any click on it, in the editor) gives the range back and shows the element's grips again.
//
// Angles run from 0 at the right, clockwise on the screen, in radians [0, 2π]. The step
// between two grip positions is the plain difference of their angles, so passing the right
// horizontal through the centre gives one step of about ±2π; the element is turned by it as is.

#include "platform/gui/graphiccontrol.h"

#include <QPointer>

namespace quivel::shapes {

class TQxBlatt;

class TqxDrehung : public platform::TShape {
  Q_OBJECT
public:
  // The overlay over the whole sheet for Target (a TQxShape or a TQxImage on Sheet), with its
  // grip placed beside the target's centre. Does not touch the scroll range or the grips.
  TqxDrehung(TQxBlatt *Sheet, QWidget *Target);
  // Gives the sheet's automatic scroll range back (one EnableAutoRange) and shows the target's
  // grips again.
  ~TqxDrehung() override;

  // The editor's rotate command: suspends the sheet's automatic scroll range, hides the
  // target's grips and creates the overlay. Nil (and nothing done) without a sheet or target.
  static TqxDrehung *Starte(TQxBlatt *Sheet, QWidget *Target);

  // The grip's drag-over handler: accepts everything.
  void GripDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                    bool &Accept);
  // The overlay's drag-over handler: accepts only the grip, moves its centre to (X, Y) (the
  // overlay's pixels) and rotates the target by the angle swept around its centre.
  void DrehungDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                       bool &Accept);

  QWidget *Target() const { return target_; }
  platform::TShape *Grip() const { return grip_; }

  // The grip's left and top in sheet pixels for a target centred at (cx, cy) on an overlay
  // spanning [left, right] × [top, …].
  static QPoint GripPlace(int cx, int cy, int left, int top, int right);
  // The angle of (dx, dy) from 0 at the right, clockwise on the screen; dy < 0 lies above.
  static double Winkel(int dx, int dy);

protected:
  // The blue line from the target's centre to the grip's centre.
  void Paint() override;

private:
  QPoint targetCentre() const;
  QPoint gripCentre() const;
  // The sheet's backdrop origin in sheet pixels.
  QPoint origin() const;
  void rotateTarget(double delta);

  QPointer<TQxBlatt> sheet_;
  QPointer<QWidget> target_;
  QPointer<platform::TShape> grip_;
};

} // namespace quivel::shapes
