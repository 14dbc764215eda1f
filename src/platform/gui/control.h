#pragma once

// The mouse and drag-and-drop side of the class library's controls, shared by the graphic
// controls and the scroll box: per-instance mouse events, and dragging one control over others
// with drag-over, drop and end-drag events (not Qt's drag and drop: nothing leaves the
// program, and the handlers move things while the pointer moves).
//
// The drag protocol:
// - BeginDrag(Immediate, Threshold) starts a drag of the control at the pointer. Immediate
//   starts at once; otherwise the drag starts when the pointer has moved Threshold pixels
//   (−1: the platform's drag distance) in either direction.
// - While dragging, the topmost visible, enabled control under the pointer that takes part
//   (a TControl, or the nearest TControl that contains the widget under the pointer) is the
//   target. It gets OnDragOver(Sender, Source, X, Y, State, Accept) in its own coordinates:
//   dsDragLeave when the pointer leaves it, dsDragEnter when it comes, dsDragMove at every
//   move. Accept starts true; a control without a handler refuses.
// - The cursor is the source's DragCursor while the target accepts, else crNoDrop.
// - The release asks the target once more (dsDragLeave); when it accepts, it gets
//   OnDragDrop(Sender, Source, X, Y) and the source then OnEndDrag(Sender, Target, X, Y) in the
//   target's coordinates. Otherwise (no target, a refusal, Escape, or a release before the
//   threshold was passed) the source gets OnEndDrag with Target nil and screen coordinates.
// - The pointer is followed by an application event filter, so the source may hide itself
//   while it is dragged (grips do). Mouse events during a drag go to the drag only.

#include "platform/gui/cursors.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>

class QMouseEvent;
class QWheelEvent;
class QObject;
class QWidget;

namespace quivel::platform {

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

using TShiftState = uint16_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

using TNotifyEvent = std::function<void(QObject *Sender)>;
using TMouseEvent =
    std::function<void(QObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject *Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y,
                                          TDragState State, bool &Accept)>;
using TDragDropEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y)>;
using TEndDragEvent = std::function<void(QObject *Sender, QObject *Target, int X, int Y)>;

// The shift state of a mouse event (keys and held buttons).
TShiftState shiftStateOf(const QMouseEvent &event);

class TControl {
public:
  virtual ~TControl();

  // The widget this control is.
  virtual QWidget *controlWidget() = 0;

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnDblClick;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

  // dmAutomatic: a left press starts a drag (threshold: the platform's drag distance) in
  // place of OnMouseDown.
  TDragMode DragMode() const { return dragMode_; }
  void setDragMode(TDragMode mode) { dragMode_ = mode; }
  TCursor DragCursor() const { return dragCursor_; }
  void setDragCursor(TCursor cursor) { dragCursor_ = cursor; }

  // Starts dragging this control (see above). Nothing when a drag is already running.
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends a drag of this control: with Drop as a release at the pointer, else cancelled.
  void EndDrag(bool Drop);
  bool Dragging() const;

  // The drag-over event as the drag manager sends it: Accept starts true, no handler refuses.
  bool DoDragOver(QObject *Source, int X, int Y, TDragState State);

protected:
  // Called from the widget's mouse event handlers.
  void controlMousePress(QMouseEvent *event);
  void controlMouseMove(QMouseEvent *event);
  void controlMouseRelease(QMouseEvent *event);
  void controlDoubleClick(QMouseEvent *event);

private:
  TDragMode dragMode_ = dmManual;
  TCursor dragCursor_ = crDrag;
};

// The drag in progress, for the program's status display and for tests.
struct DragStatus {
  bool active = false;  // BeginDrag ran and the drag has not ended
  bool started = false; // immediate, or the threshold was passed
  QObject *source = nullptr;
  QObject *target = nullptr;  // the control under the pointer, or nullptr
  bool accepted = false;      // the target's last answer
  TCursor cursor = crDefault; // the drag cursor shown
};
DragStatus currentDrag();

// Tells the drag manager where the pointer is (screen coordinates); the controls' press
// handlers call it so that BeginDrag measures the threshold from the press.
void notePointerPosition(QPoint globalPos);

} // namespace quivel::platform
