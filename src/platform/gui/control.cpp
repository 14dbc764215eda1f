/*
 * Turns Qt mouse events into per-control callbacks and runs the one drag that may be under way at
 * a time. Controls report the pointer position to a single shared manager, so a drag begun
 * afterwards measures from the last reported point. Once a drag begins, an application event
 * filter takes over: moves go through the threshold check, then look up the control under the
 * pointer and ask it, and a button release or Escape finishes. Handlers run synchronously in the
 * middle of these steps and may end the drag, so its state is read again after them.
 */
#include "platform/gui/control.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace quivel::platform {

namespace {

TMouseButton buttonOf(Qt::MouseButton button) {
  switch (button) {
  case Qt::RightButton:
    return mbRight;
  case Qt::MiddleButton:
    return mbMiddle;
  // Side buttons and anything else unlisted also count as the left button.
  default:
    return mbLeft;
  }
}

// The one drag of the program: follows the pointer with an application event filter.
class DragManager : public QObject {
public:
  static DragManager &instance() {
    // Allocated once and not deleted, so control destructors that run late at program exit can
    // still reach it.
    static DragManager *manager = new DragManager;
    return *manager;
  }

  void begin(TControl *source, bool immediate, int threshold) {
    if (active_ || !source)
      return;
    active_ = true;
    started_ = false;
    sourceControl_ = source;
    source_ = source->controlWidget();
    target_ = nullptr;
    accepted_ = false;
    cursor_ = crDefault;
    // A threshold of 0 is kept as it is and lets the first move start the drag; only negative
    // values pick the platform's distance.
    threshold_ = threshold < 0 ? QApplication::startDragDistance() : threshold;
    start_ = pointer_;
    last_ = pointer_;
    qApp->installEventFilter(this);
    if (immediate)
      start();
  }

  void end(bool drop) { finish(drop); }

  // The source is going away: the drag ends without calling anybody.
  void abandon() {
    if (!active_)
      return;
    qApp->removeEventFilter(this);
    // The override cursor sits on Qt's cursor stack, so exactly one restore must match the one set
    // in start().
    if (cursorSet_) {
      QApplication::restoreOverrideCursor();
      cursorSet_ = false;
    }
    active_ = started_ = accepted_ = false;
    source_ = nullptr;
    target_ = nullptr;
    sourceControl_ = nullptr;
    cursor_ = crDefault;
  }

  bool isSource(const TControl *control) const { return active_ && sourceControl_ == control; }

  DragStatus status() const {
    DragStatus s;
    s.active = active_;
    s.started = started_;
    s.source = source_.data();
    s.target = target_.data();
    s.accepted = accepted_;
    s.cursor = cursor_;
    return s;
  }

  void notePointer(QPoint globalPos) {
    pointer_ = globalPos;
    // While a drag is active the start point stays frozen, or the threshold would be measured from
    // a moving origin.
    if (!active_)
      start_ = globalPos;
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!active_)
      return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      moveTo(mouse->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      pointer_ = mouse->globalPosition().toPoint();
      last_ = pointer_;
      // The release of whichever button ends the drag, at the point just stored in last_.
      finish(true);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        finish(false);
        return true;
      }
      return false;
    default:
      return false;
    }
    (void)watched;
  }

private:
  void start() {
    started_ = true;
    QApplication::setOverrideCursor(toQCursor(crNoDrop));
    cursorSet_ = true;
    // Looks up and asks the target right away, so an immediate drag has its target and cursor
    // before the first move.
    dragTo(last_);
  }

  void moveTo(QPoint globalPos) {
    pointer_ = globalPos;
    last_ = globalPos;
    if (!started_) {
      // The axes are tested separately, not as a diagonal distance. With threshold 10 and a start
      // at (100, 100), a move to (109, 95) does nothing, while (110, 100) starts the drag.
      if (std::abs(globalPos.x() - start_.x()) < threshold_ &&
          std::abs(globalPos.y() - start_.y()) < threshold_)
        return;
      start();
      return;
    }
    dragTo(globalPos);
  }

  static TControl *controlOf(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
      if (auto *control = dynamic_cast<TControl *>(w))
        return control;
      // The climb stops at the window, so a dialog over a control does not pass the drag on to its
      // parent window.
      if (w->isWindow())
        break;
    }
    return nullptr;
  }

  // The topmost visible, enabled widget at the point, searching down from a window.
  static QWidget *widgetAt(QWidget *parent, QPoint globalPos) {
    const QObjectList &children = parent->children();
    // Qt keeps later siblings above earlier ones, so the reverse walk meets the topmost child
    // first. A hidden or disabled child is skipped with its whole subtree, and the point falls
    // through to what lies below it.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
      auto *child = qobject_cast<QWidget *>(*it);
      if (!child || child->isWindow() || !child->isVisible() || !child->isEnabled())
        continue;
      if (!child->rect().contains(child->mapFromGlobal(globalPos)))
        continue;
      QWidget *deeper = widgetAt(child, globalPos);
      return deeper ? deeper : child;
    }
    return nullptr;
  }

  static QWidget *findTarget(QPoint globalPos) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The active window first, then the others.
    QWidget *window = QApplication::topLevelAt(globalPos);
    QList<QWidget *> order;
    if (window)
      order.append(window);
    for (QWidget *w : windows)
      if (w != window && w->isVisible() && w->geometry().contains(globalPos))
        order.append(w);
    // The first enabled window decides alone: if the widget hit there belongs to no control, the
    // result is null and the windows after it are not tried.
    for (QWidget *w : order) {
      if (!w->isEnabled())
        continue;
      QWidget *hit = widgetAt(w, globalPos);
      if (!hit)
        hit = w;
      if (TControl *control = controlOf(hit))
        return control->controlWidget();
      return nullptr;
    }
    return nullptr;
  }

  bool askTarget(TDragState state, QPoint globalPos) {
    QWidget *target = target_.data();
    if (!target)
      return false;
    auto *control = dynamic_cast<TControl *>(target);
    if (!control)
      return false;
    const QPoint p = target->mapFromGlobal(globalPos);
    return control->DoDragOver(source_.data(), p.x(), p.y(), state);
  }

  void dragTo(QPoint globalPos) {
    QWidget *found = findTarget(globalPos);
    if (found != target_.data()) {
      if (target_)
        askTarget(dsDragLeave, globalPos);
      // The leave handler may have called EndDrag, which already cleared the target; going on
      // would set a new one for a finished drag.
      if (!active_)
        return;
      target_ = found;
      if (target_)
        askTarget(dsDragEnter, globalPos);
      if (!active_)
        return;
    }
    // Only the answer to the move counts; the answers to enter and leave during a move are
    // ignored.
    accepted_ = target_ ? askTarget(dsDragMove, globalPos) : false;
    if (!active_)
      return;
    const TCursor wanted =
        accepted_ && sourceControl_ && source_ ? sourceControl_->DragCursor() : crNoDrop;
    if (wanted != cursor_) {
      cursor_ = wanted;
      if (cursorSet_)
        QApplication::changeOverrideCursor(toQCursor(cursor_));
    }
  }

  void finish(bool drop) {
    if (!active_)
      return;
    qApp->removeEventFilter(this);
    if (cursorSet_) {
      QApplication::restoreOverrideCursor();
      cursorSet_ = false;
    }
    QPointer<QWidget> target = target_;
    bool accepted = false;
    // The question stands before drop in the condition so that a cancelled drag still sends the
    // target its leave event.
    if (started_ && target)
      accepted = askTarget(dsDragLeave, last_) && drop;
    // The state is cleared before the drop and end events, so their handlers see no drag running
    // and may begin a new one. The local copies carry what those events still need.
    active_ = false;
    started_ = false;
    target_ = nullptr;
    accepted_ = false;
    cursor_ = crDefault;
    QPointer<QWidget> source = source_;
    TControl *sourceControl = sourceControl_;
    source_ = nullptr;
    sourceControl_ = nullptr;
    if (accepted && target) {
      const QPoint p = target->mapFromGlobal(last_);
      if (auto *control = dynamic_cast<TControl *>(target.data()))
        if (control->OnDragDrop)
          control->OnDragDrop(target.data(), source.data(), p.x(), p.y());
      // The drop handler may delete either widget. The guarded pointers turn null then, and the
      // raw control pointer is used only while the source widget still exists.
      if (source && target && sourceControl->OnEndDrag)
        sourceControl->OnEndDrag(source.data(), target.data(), p.x(), p.y());
      return;
    }
    if (source && sourceControl->OnEndDrag)
      sourceControl->OnEndDrag(source.data(), nullptr, last_.x(), last_.y());
  }

  bool active_ = false;
  bool started_ = false;
  bool accepted_ = false;
  bool cursorSet_ = false;
  TControl *sourceControl_ = nullptr;
  QPointer<QWidget> source_;
  QPointer<QWidget> target_;
  TCursor cursor_ = crDefault;
  int threshold_ = 0;
  // start_ is the origin for the threshold, last_ the point where a drop lands, and pointer_ the
  // latest reported position, also kept outside drags.
  QPoint start_, last_, pointer_;
};

} // namespace

TShiftState shiftStateOf(const QMouseEvent &event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier)
    shift |= ssShift;
  if (mods & Qt::AltModifier)
    shift |= ssAlt;
  if (mods & Qt::ControlModifier)
    shift |= ssCtrl;
  // These are the buttons still held after the event, so releasing the left button reports no
  // ssLeft. Ctrl with the left button held gives 4 + 8 = 12.
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton)
    shift |= ssLeft;
  if (buttons & Qt::RightButton)
    shift |= ssRight;
  if (buttons & Qt::MiddleButton)
    shift |= ssMiddle;
  return shift;
}

TControl::~TControl() {
  DragManager &manager = DragManager::instance();
  // The derived widget is already destroyed here, so the drag is dropped silently instead of being
  // finished through event handlers.
  if (manager.isSource(this))
    manager.abandon();
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  DragManager::instance().begin(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  DragManager &manager = DragManager::instance();
  if (manager.isSource(this))
    manager.end(Drop);
}

bool TControl::Dragging() const {
  return DragManager::instance().isSource(this);
}

bool TControl::DoDragOver(QObject *Source, int X, int Y, TDragState State) {
  if (!OnDragOver)
    return false;
  // A handler that leaves the flag alone accepts; it must clear it to refuse.
  bool accept = true;
  OnDragOver(controlWidget(), Source, X, Y, State, accept);
  return accept;
}

void TControl::controlMousePress(QMouseEvent *event) {
  const QPoint globalPos = event->globalPosition().toPoint();
  // Must come before BeginDrag, which takes its start point from the position noted here.
  DragManager::instance().notePointer(globalPos);
  const QPoint p = event->position().toPoint();
  if (dragMode_ == dmAutomatic && event->button() == Qt::LeftButton) {
    BeginDrag(false, -1);
    return;
  }
  if (OnMouseDown)
    OnMouseDown(controlWidget(), buttonOf(event->button()), shiftStateOf(*event), p.x(), p.y());
}

void TControl::controlMouseMove(QMouseEvent *event) {
  DragManager::instance().notePointer(event->globalPosition().toPoint());
  const QPoint p = event->position().toPoint();
  if (OnMouseMove)
    OnMouseMove(controlWidget(), shiftStateOf(*event), p.x(), p.y());
}

void TControl::controlMouseRelease(QMouseEvent *event) {
  DragManager::instance().notePointer(event->globalPosition().toPoint());
  const QPoint p = event->position().toPoint();
  if (OnMouseUp)
    OnMouseUp(controlWidget(), buttonOf(event->button()), shiftStateOf(*event), p.x(), p.y());
}

void TControl::controlDoubleClick(QMouseEvent *event) {
  DragManager::instance().notePointer(event->globalPosition().toPoint());
  if (OnDblClick)
    OnDblClick(controlWidget());
  const QPoint p = event->position().toPoint();
  // The second press of a double click arrives as this event, so it is also reported as a mouse
  // down, after OnDblClick. A left double click without keys gives 8 + 64 = 72. It does not start
  // an automatic drag.
  if (OnMouseDown)
    OnMouseDown(controlWidget(), buttonOf(event->button()),
                static_cast<TShiftState>(shiftStateOf(*event) | ssDouble), p.x(), p.y());
}

DragStatus currentDrag() {
  return DragManager::instance().status();
}

void notePointerPosition(QPoint globalPos) {
  DragManager::instance().notePointer(globalPos);
}

} // namespace quivel::platform
