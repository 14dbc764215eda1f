#pragma once

// Pointer events for the graphic-control tests, delivered the way the window system delivers
// them: to the window, which routes them to the control under the pointer.

#include <QEvent>
#include <QPoint>
#include <QWidget>

namespace quivel::platform::test {

// Sends a mouse event at a point of the top-level widget (its own coordinates). The held
// buttons are the pressed button for presses and moves with a button, none after a release.
void sendMouse(QWidget *window, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace quivel::platform::test
