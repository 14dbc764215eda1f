/*
 * Paints the 16 x 16 menu pictures with plain QPainter shapes, so no image files are loaded.
 * HauptmenueBild checks the index, lets draw paint on a transparent image and, for a disabled
 * item, recolours the finished pixels. Both forms therefore come from the same drawing code.
 */
#include "shell/menuimages.h"

#include <QPainter>
#include <QPainterPath>

namespace quivel::shell {

namespace {

// Coordinates are pixels of the 16 x 16 image. The thin ink pen set first outlines the shapes
// until a case replaces it; an index without a case leaves the image untouched.
void draw(QPainter &p, int index) {
  const QColor ink(40, 60, 110);
  p.setPen(QPen(ink, 1.2));
  switch (index) {
  case 0: // overview: four tiles
    p.setBrush(QColor(255, 191, 85));
    p.drawRect(2, 2, 5, 5);
    p.drawRect(9, 2, 5, 5);
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(2, 9, 5, 5);
    p.drawRect(9, 9, 5, 5);
    break;
  case 1: // contents: an open book
    p.setBrush(QColor(250, 250, 235));
    p.drawRect(1, 3, 7, 10);
    p.drawRect(8, 3, 7, 10);
    p.drawLine(3, 6, 6, 6);
    p.drawLine(3, 8, 6, 8);
    p.drawLine(10, 6, 13, 6);
    p.drawLine(10, 8, 13, 8);
    break;
  case 2: { // options: a gear wheel
    p.setBrush(QColor(170, 180, 200));
    QPainterPath gear;
    // Eight teeth, 45 degrees apart around the centre (8, 8): for i = 2 the turn is 90 degrees,
    // which brings the top tooth to the right side. save and restore keep the shifts and turns
    // from adding up.
    for (int i = 0; i < 8; ++i) {
      p.save();
      p.translate(8, 8);
      p.rotate(i * 45);
      p.drawRect(-1, -7, 3, 3);
      p.restore();
    }
    // Drawn after the teeth, so that the disc covers their inner ends.
    p.drawEllipse(QPointF(8, 8), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2, 2);
    break;
  }
  case 3: // QSO entry: a pencil on a sheet
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 9, 12);
    p.setPen(QPen(QColor(200, 120, 20), 2.5));
    p.drawLine(6, 12, 14, 4);
    break;
  case 4: // log check: a tick
    p.setPen(QPen(QColor(20, 140, 40), 2.5));
    p.drawLine(2, 9, 6, 13);
    p.drawLine(6, 13, 14, 3);
    break;
  case 5: // exit: a door with an arrow
    p.setBrush(QColor(200, 160, 110));
    p.drawRect(2, 1, 7, 14);
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(8, 8, 15, 8);
    p.drawLine(12, 5, 15, 8);
    p.drawLine(12, 11, 15, 8);
    break;
  case 6: // satellite list: body and two panels
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(1, 6, 4, 4);
    p.drawRect(11, 6, 4, 4);
    p.setBrush(QColor(210, 210, 210));
    p.drawEllipse(QPointF(8, 8), 3, 3);
    p.drawLine(5, 8, 5, 8);
    break;
  case 7: // world map: a globe
    p.setBrush(QColor(110, 170, 230));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.drawEllipse(QPointF(8, 8), 3, 6.5);
    p.drawLine(2, 8, 14, 8);
    break;
  case 8: // input window: a form with fields
    p.setBrush(QColor(236, 242, 252));
    p.drawRect(1, 2, 14, 12);
    p.setBrush(Qt::white);
    p.drawRect(6, 5, 7, 2);
    p.drawRect(6, 9, 7, 2);
    break;
  case 9: // monitor: a screen on a stand
    p.setBrush(QColor(60, 80, 120));
    p.drawRect(1, 2, 14, 9);
    p.drawLine(8, 11, 8, 13);
    p.drawLine(4, 14, 12, 14);
    break;
  default:
    break;
  }
}

} // namespace

QImage HauptmenueBild(int index, bool enabled) {
  if (index < 0 || index >= HauptmenueBildAnzahl)
    return {};
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so it is cleared before painting.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read and the image is returned.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, index);
  }
  if (!enabled) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Maps the grey value 0..255 to the light half 128..255: black becomes 128, white 128 +
        // 127 = 255. The alpha value is kept, so the background stays transparent.
        const int grey = 128 + qGray(c.rgb()) / 2;
        image.setPixelColor(x, y, QColor(grey, grey, grey, c.alpha()));
      }
  }
  return image;
}

} // namespace quivel::shell
