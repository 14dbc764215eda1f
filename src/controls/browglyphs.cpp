// The browse grid's own bitmaps, drawn in code: close buttons, the quick-search and sort
// pictures, the edit button and the navigation arrows of the tool bar.

#include "controls/qxbrow.h"

#include <QPainter>
#include <QPainterPath>

namespace quivel::controls {

namespace {

QImage Blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

// A navigation arrow for the 10 x 10 tool-bar images: direction -1 up/left... here vertical
// lists, so "H" points up (towards the start) and "R" down (towards the end); bar = a stop line,
// twice = a double arrow.
QImage NavArrow(bool towardsEnd, bool bar, bool twice) {
  QImage img = Blank(10, 10);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  auto triangle = [&](int top) {
    QPolygon poly;
    if (towardsEnd)
      poly << QPoint(1, top) << QPoint(9, top) << QPoint(5, top + 4);
    else
      poly << QPoint(1, top + 4) << QPoint(9, top + 4) << QPoint(5, top);
    p.drawPolygon(poly);
  };
  if (twice) {
    triangle(0);
    triangle(5);
  } else {
    triangle(3);
  }
  if (bar)
    p.fillRect(towardsEnd ? QRect(1, 9, 9, 1) : QRect(1, 0, 9, 1), Qt::black);
  return img;
}

QImage Cross(int w, int h, const QColor &colour) {
  QImage img = Blank(w, h);
  QPainter p(&img);
  p.setPen(QPen(colour, 2));
  const int s = std::min(w, h);
  const int x0 = (w - s) / 2 + 2, y0 = (h - s) / 2 + 2;
  p.drawLine(x0, y0, x0 + s - 5, y0 + s - 5);
  p.drawLine(x0 + s - 5, y0, x0, y0 + s - 5);
  return img;
}

QImage Magnifier(int size) {
  QImage img = Blank(size, size);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 140), 2));
  const int r = size * 2 / 5;
  p.drawEllipse(QRect(1, 1, r * 2 - 2, r * 2 - 2));
  p.drawLine(r * 2 - 3, r * 2 - 3, size - 2, size - 2);
  return img;
}

QImage SortPicture(int size) {
  QImage img = Blank(size, size);
  QPainter p(&img);
  p.setPen(QPen(QColor(40, 70, 140), 2));
  for (int i = 0; i < 4; ++i)
    p.drawLine(2, 3 + i * 4, 4 + (i + 1) * (size - 6) / 4, 3 + i * 4);
  return img;
}

QImage Pencil(int w, int h) {
  // Four glyphs side by side (up, disabled, down, exclusive), as a speed button strip.
  QImage img = Blank(w * 4, h);
  QPainter p(&img);
  for (int k = 0; k < 4; ++k) {
    const QColor c = k == 1 ? QColor(128, 128, 128) : QColor(30, 30, 30);
    p.setPen(QPen(c, 2));
    const int x = k * w;
    p.drawLine(x + 4, h - 4, x + w - 6, 4);
    p.setPen(QPen(QColor(200, 60, 60), 2));
    p.drawLine(x + w - 7, 3, x + w - 4, 6);
  }
  return img;
}

QImage Plain(int w, int h, const QColor &c) {
  QImage img = Blank(w, h);
  QPainter p(&img);
  p.fillRect(QRect(2, 2, w - 4, h - 4), c);
  return img;
}

} // namespace

QImage BrowBitmapResource(const QString &name) {
  if (name == "BTNCLOSE")
    return Cross(12, 12, QColor(0, 0, 0));
  if (name == "BTNCLOSE2")
    return Cross(56, 11, QColor(0, 0, 0));
  if (name == "SCHNELLSUCHE")
    return Magnifier(16);
  if (name == "SCHNELLSUCHEJQ42")
    return Magnifier(24);
  if (name == "SORTIERUNGJQ4")
    return SortPicture(20);
  if (name == "BTNEDIT")
    return Pencil(16, 16);
  if (name == "BTNENDH")
    return NavArrow(false, true, false);
  if (name == "BTNSEITEH")
    return NavArrow(false, false, true);
  if (name == "BTNEINSH")
    return NavArrow(false, false, false);
  if (name == "BTNEINSR")
    return NavArrow(true, false, false);
  if (name == "BTNSEITER")
    return NavArrow(true, false, true);
  if (name == "BTNENDR")
    return NavArrow(true, true, false);
  if (name == "SUCH")
    return Magnifier(16).scaled(32, 16);
  if (name == "SORT")
    return SortPicture(16).scaled(32, 16);
  if (name == "LOESCH")
    return Cross(32, 16, QColor(180, 0, 0));
  if (name == "AKTUALISIEREN")
    return Plain(32, 16, QColor(60, 140, 60));
  return QImage();
}

} // namespace quivel::controls
