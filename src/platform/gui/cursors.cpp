/*
 * Paints the program's own mouse pointers at run time and turns cursor numbers into Qt cursors.
 * RegisterProgramCursors draws each picture and stores it with its hot spot in one process-wide
 * table keyed by number. setScreenCursor writes to the same table, and toQCursor looks there for
 * numbers its switch does not handle, so a program cursor shows as the plain arrow until it has
 * been registered. The table has no lock of its own.
 */
#include "platform/gui/cursors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace quivel::platform {

namespace {

// The position fixes the number: entry 0 is cursor 1, so "ZOOMMINUS" at index 6 is cursor 7. The
// order must match the cases in drawCursor and programCursorHotSpot.
constexpr std::array<const char *, ProgramCursorCount> kNames = {
    "NEURECT",  "NEUKREIS",  "NEUELLIPSE", "NEUROUND",     "NEUROMBUS",
    "NEUSPULE", "ZOOMMINUS", "ZOOMPLUS",   "NEUTEXT",      "NEULINIE",
    "KREUZ",    "KREUZ2",    "NEUBILD",    "NEUPOLYLINIE", "NEUTEXTRUND"};

constexpr int kSize = 32;
// Where the cross hair of the drawing tools sits: the hot spot.
constexpr QPoint kToolHotSpot(7, 7);

QHash<int, QCursor> &registry() {
  // Never destroyed: cursors must not outlive the GUI application's teardown.
  static auto *cursors = new QHash<int, QCursor>;
  return *cursors;
}

// Strokes a path black over a white halo, so that the cursor shows on any background.
void stroke(QPainter &painter, const QPainterPath &path) {
  painter.setBrush(Qt::NoBrush);
  // White has to go first: its 3 wide line leaves about one pixel showing on each side of the 1
  // wide black line. In the other order it would cover the black.
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPath(path);
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPath(path);
}

// Four arms that stop at 5 and resume at 9, which keeps the lines off the hot spot at 7. Both axes
// use the hot spot's x, so its coordinates must stay equal, and the arm ends are fixed numbers
// that do not move with it.
void crossHair(QPainter &painter) {
  QPainterPath path;
  const int c = kToolHotSpot.x();
  path.moveTo(c, 0);
  path.lineTo(c, 5);
  path.moveTo(c, 9);
  path.lineTo(c, 14);
  path.moveTo(0, c);
  path.lineTo(5, c);
  path.moveTo(9, c);
  path.lineTo(14, c);
  stroke(painter, path);
}

// The lens spans 2 to 18 in both directions, which puts its centre at (10, 10), the hot spot of
// cursors 7 and 8.
void magnifier(QPainter &painter, bool plus) {
  QPainterPath path;
  path.addEllipse(QRectF(2, 2, 16, 16));
  path.moveTo(16, 16);
  path.lineTo(27, 27);
  path.moveTo(17, 17);
  path.lineTo(28, 26);
  path.moveTo(6, 10);
  path.lineTo(14, 10);
  if (plus) {
    path.moveTo(10, 6);
    path.lineTo(10, 14);
  }
  stroke(painter, path);
}

// A move cross: four arrows from the centre.
QPainterPath moveCross() {
  QPainterPath path;
  const int c = 15;
  path.moveTo(c, 3);
  path.lineTo(c, 27);
  path.moveTo(3, c);
  path.lineTo(27, c);
  // Each pass adds one vertical and one horizontal arrow head. For d = -1 the tip is 15 - 12 = 3
  // and the barbs lie at 7; for d = 1 they are 27 and 23.
  for (int d : {-1, 1}) {
    const int tip = c + d * 12;
    path.moveTo(c - 4, tip - d * 4);
    path.lineTo(c, tip);
    path.lineTo(c + 4, tip - d * 4);
    path.moveTo(tip - d * 4, c - 4);
    path.lineTo(tip, c);
    path.lineTo(tip - d * 4, c + 4);
  }
  return path;
}

QPixmap drawCursor(int number) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF tool(14, 14, 16, 14);
  QPainterPath path;
  switch (number) {
  case 1: // NEURECT
    crossHair(painter);
    path.addRect(tool);
    stroke(painter, path);
    break;
  case 2: // NEUKREIS
    crossHair(painter);
    path.addEllipse(QRectF(15, 14, 14, 14));
    stroke(painter, path);
    break;
  case 3: // NEUELLIPSE
    crossHair(painter);
    path.addEllipse(QRectF(12, 17, 18, 10));
    stroke(painter, path);
    break;
  case 4: // NEUROUND
    crossHair(painter);
    path.addRoundedRect(tool, 5, 5);
    stroke(painter, path);
    break;
  case 5: // NEUROMBUS
    crossHair(painter);
    path.moveTo(22, 13);
    path.lineTo(30, 21);
    path.lineTo(22, 29);
    path.lineTo(14, 21);
    path.closeSubpath();
    stroke(painter, path);
    break;
  case 6: // NEUSPULE: a coil of loops along a line
    crossHair(painter);
    path.moveTo(12, 22);
    // The loops start at x = 13, 17, 21 and 25 and are 6 wide, so neighbours overlap by 2 and the
    // last ends at 31.
    for (int i = 0; i < 4; ++i)
      path.addEllipse(QRectF(13 + i * 4, 16, 6, 12));
    path.moveTo(10, 22);
    path.lineTo(13, 22);
    path.moveTo(31, 22);
    path.lineTo(28, 22);
    stroke(painter, path);
    break;
  case 7: // ZOOMMINUS
    magnifier(painter, false);
    break;
  case 8: // ZOOMPLUS
    magnifier(painter, true);
    break;
  case 9: // NEUTEXT: a capital A
    crossHair(painter);
    path.moveTo(15, 29);
    path.lineTo(21, 13);
    path.lineTo(27, 29);
    path.moveTo(17, 24);
    path.lineTo(25, 24);
    stroke(painter, path);
    break;
  case 10: // NEULINIE
    crossHair(painter);
    path.moveTo(14, 29);
    path.lineTo(30, 13);
    stroke(painter, path);
    break;
  case 11: // KREUZ
    stroke(painter, moveCross());
    break;
  case 12: { // KREUZ2: the move cross with a box being carried
    QPainterPath cross = moveCross();
    cross.addRect(QRectF(19, 19, 10, 8));
    stroke(painter, cross);
    break;
  }
  case 13: // NEUBILD: a framed picture with a mountain and a sun
    crossHair(painter);
    path.addRect(tool);
    path.moveTo(15, 27);
    path.lineTo(20, 20);
    path.lineTo(24, 24);
    path.lineTo(26, 22);
    path.lineTo(29, 27);
    path.addEllipse(QRectF(24, 16, 3, 3));
    stroke(painter, path);
    break;
  case 14: // NEUPOLYLINIE
    crossHair(painter);
    path.moveTo(13, 28);
    path.lineTo(17, 15);
    path.lineTo(23, 25);
    path.lineTo(26, 14);
    path.lineTo(30, 20);
    stroke(painter, path);
    break;
  case 15: // NEUTEXTRUND: letters on an arc
    crossHair(painter);
    // Moves to the arc's start first, as arcTo would otherwise draw a line to it from the current
    // position. The negative sweep runs clockwise over the top, from 160 to 20 degrees.
    path.arcMoveTo(QRectF(12, 14, 18, 18), 160);
    path.arcTo(QRectF(12, 14, 18, 18), 160, -140);
    path.moveTo(15, 21);
    path.lineTo(17, 15);
    path.lineTo(19, 21);
    path.moveTo(23, 14);
    path.lineTo(23, 20);
    path.moveTo(21, 14);
    path.lineTo(25, 14);
    stroke(painter, path);
    break;
  default:
    break;
  }
  // Ends painting before the image is converted; the painter would otherwise stay active until the
  // return.
  painter.end();
  return QPixmap::fromImage(image);
}

} // namespace

QString programCursorName(int number) {
  if (number < 1 || number > ProgramCursorCount)
    return QString();
  return QString::fromLatin1(kNames[static_cast<size_t>(number - 1)]);
}

// The match is exact and case-sensitive. 0 is free to mean "not found" because program cursors
// start at 1.
int programCursorNumber(const QString &name) {
  for (int i = 0; i < ProgramCursorCount; ++i)
    if (name == QLatin1String(kNames[static_cast<size_t>(i)]))
      return i + 1;
  return 0;
}

QPixmap programCursorPixmap(int number) {
  if (number < 1 || number > ProgramCursorCount)
    return QPixmap();
  return drawCursor(number);
}

// Numbers outside 1 to 15 are not rejected here; they get the drawing tools' hot spot.
QPoint programCursorHotSpot(int number) {
  switch (number) {
  case 7:
  case 8:
    return QPoint(10, 10); // the centre of the lens
  case 11:
  case 12:
    return QPoint(15, 15); // the centre of the cross
  default:
    return kToolHotSpot;
  }
}

void RegisterProgramCursors() {
  for (int number = 1; number <= ProgramCursorCount; ++number) {
    // An entry already in the table stays, including one set earlier through setScreenCursor.
    if (!registry().contains(number))
      registry().insert(number,
                        QCursor(programCursorPixmap(number), programCursorHotSpot(number).x(),
                                programCursorHotSpot(number).y()));
  }
}

// Replaces an existing entry. Under a number that toQCursor handles in its switch, such as
// crCross, the entry is stored but never looked up.
void setScreenCursor(int number, const QCursor &cursor) {
  registry().insert(number, cursor);
}

QCursor toQCursor(TCursor cursor) {
  switch (cursor) {
  case crDefault:
  case crArrow:
    return QCursor(Qt::ArrowCursor);
  case crNone:
    return QCursor(Qt::BlankCursor);
  case crCross:
    return QCursor(Qt::CrossCursor);
  case crIBeam:
    return QCursor(Qt::IBeamCursor);
  case crSizeNESW:
    return QCursor(Qt::SizeBDiagCursor);
  case crSizeNS:
    return QCursor(Qt::SizeVerCursor);
  case crSizeNWSE:
    return QCursor(Qt::SizeFDiagCursor);
  case crSizeWE:
    return QCursor(Qt::SizeHorCursor);
  case crUpArrow:
    return QCursor(Qt::UpArrowCursor);
  case crHourGlass:
  case crSQLWait:
    return QCursor(Qt::WaitCursor);
  case crDrag:
  case crMultiDrag:
    return QCursor(Qt::DragMoveCursor);
  case crNoDrop:
  case crNo:
    return QCursor(Qt::ForbiddenCursor);
  case crHSplit:
    return QCursor(Qt::SplitHCursor);
  case crVSplit:
    return QCursor(Qt::SplitVCursor);
  case crAppStart:
    return QCursor(Qt::BusyCursor);
  case crHelp:
    return QCursor(Qt::WhatsThisCursor);
  case crHandPoint:
    return QCursor(Qt::PointingHandCursor);
  case crSizeAll:
    return QCursor(Qt::SizeAllCursor);
  default:
    break;
  }
  // Reached by the program's numbers and by gaps in the built-in ones, such as -5. TCursor has int
  // as its fixed underlying type, so it can hold numbers without an enumerator.
  auto it = registry().constFind(static_cast<int>(cursor));
  if (it != registry().constEnd())
    return *it;
  return QCursor(Qt::ArrowCursor);
}

} // namespace quivel::platform
