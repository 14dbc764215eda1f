#pragma once

// Screen cursors by number, as the class library numbers them: the built-in ones are negative
// (crSizeNS, crDrag, ...), the program registers its own under 1 to 15 at start and refers to
// them by number (RegisterProgramCursors).

#include <QCursor>
#include <QString>

namespace quivel::platform {

// A cursor number. A distinct type, so that Qt's cursor shapes never pass for one.
enum TCursor : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
};

// The sizing cursor of a box's grip by the grip's number: 1 and 3 the top-left and
// bottom-right corners, 2 and 4 the other two corners, 5 and 7 the top and bottom edges, 6 and
// 8 the sides. Any other number gets other.
inline TCursor GripCursor(int nr, TCursor other) {
  switch (nr) {
  case 1:
  case 3:
    return crSizeNWSE;
  case 2:
  case 4:
    return crSizeNESW;
  case 5:
  case 7:
    return crSizeNS;
  case 6:
  case 8:
    return crSizeWE;
  default:
    return other;
  }
}

// The program's own cursors, numbered as registered at program start.
inline constexpr int ProgramCursorCount = 15;

// The resource name of program cursor 1 to 15 ("NEURECT" ... "NEUTEXTRUND"); empty otherwise.
QString programCursorName(int number);
// The number of a program cursor's resource name; 0 when there is none.
int programCursorNumber(const QString &name);
// The picture of program cursor 1 to 15 (32 × 32, transparent where the screen shows
// through) and its hot spot.
QPixmap programCursorPixmap(int number);
QPoint programCursorHotSpot(int number);

// Registers cursors 1 to 15 (idempotent). Needs the GUI application.
void RegisterProgramCursors();

// Registers a cursor under a number (the class library's Screen.Cursors[n] := ...).
void setScreenCursor(int number, const QCursor &cursor);

// The Qt cursor of a cursor number: the built-in ones as Qt shapes, registered numbers as
// registered, unknown numbers as the arrow.
QCursor toQCursor(TCursor cursor);

} // namespace quivel::platform
