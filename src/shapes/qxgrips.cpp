#include "shapes/qxgrips.h"

#include "platform/gui/components.h"

namespace quivel::shapes {

namespace {

QWidget *parentOfOwner(QObject *owner) {
  auto *control = qobject_cast<QWidget *>(owner);
  return control ? control->parentWidget() : nullptr;
}

} // namespace

TQxGrip::TQxGrip(QObject *owner) : platform::TShape(parentOfOwner(owner)) {
  platform::setOwner(this, owner);
  setDragMode(platform::dmManual);
}

TQxEcke::TQxEcke(QObject *owner, int nr) : TQxGrip(owner) {
  setTag(nr);
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(0x02FF6600);
  Pen.setStyle(platform::psSolid);
  Pen.setWidth(1);
  SetBounds(0, 0, 7, 7);
  platform::TCursor cursor = platform::crDefault;
  switch (nr) {
  case 1:
  case 3:
    cursor = platform::crSizeNWSE;
    break;
  case 2:
  case 4:
    cursor = platform::crSizeNESW;
    break;
  case 5:
  case 7:
    cursor = platform::crSizeNS;
    break;
  case 6:
  case 8:
    cursor = platform::crSizeWE;
    break;
  case 9:
  case 10:
    cursor = static_cast<platform::TCursor>(11);
    break;
  default:
    break;
  }
  setCursor(cursor);
  setDragCursor(cursor);
}

TQxKreuz::TQxKreuz(QObject *owner) : TQxGrip(owner) {
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsClear);
  Pen.setColor(platform::clWhite);
  Pen.setStyle(platform::psClear);
  SetBounds(0, 0, 9, 9);
  setCursor(static_cast<platform::TCursor>(11));
  setDragCursor(static_cast<platform::TCursor>(12));
}

} // namespace quivel::shapes
