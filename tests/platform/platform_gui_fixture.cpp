/*
 * Builds a mouse event from a widget-local point and sends it synchronously, so its handlers have
 * run on return.
 */
#include "platform_gui_fixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace quivel::platform::test {

void sendMouse(QWidget *window, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  const QPointF global = window->mapToGlobal(QPointF(pos));
  // Local and scene position coincide because the widget is top-level.
  QMouseEvent event(type, QPointF(pos), QPointF(pos), global, button, held, modifiers);
  // The handle is null until a native window exists; the widget then gets the event directly.
  if (QWindow *handle = window->windowHandle())
    QGuiApplication::sendEvent(handle, &event);
  else
    QGuiApplication::sendEvent(window, &event);
}

} // namespace quivel::platform::test
