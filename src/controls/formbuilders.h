#pragma once

// The building blocks of forms built in code: a caption and a bitmap button, created in their
// parent and placed, named when a name is given. Every window builds its captions and buttons
// through these; what is a window's own (a face, a kind, a glyph, a hint) it sets on what they
// return.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <initializer_list>

class QWidget;

namespace quivel::platform {
class TLabel;
}

namespace quivel::controls {

class TqxBitBtn;

// What a caption may be besides its text and place.
struct LabelArt {
  const char *name = nullptr; // object name (Latin-1); none when null or empty
  bool bold = false;
  int wrapWidth = 0;   // > 0: word-wrapped to this width, as high as its lines need
  int arialPixels = 0; // > 0: the face Arial of this pixel size (bold when asked)
};

// A caption at `at` in the parent, sized to its text (or wrapped, see LabelArt).
platform::TLabel *MakeLabel(QWidget *parent, const QString &caption, QPoint at,
                            const LabelArt &art = {});

// What a bitmap button may be besides its caption and bounds.
struct ButtonArt {
  const char *name = nullptr; // object name (Latin-1); none when null or empty
  int modalResult = 0;        // what a click ends a modal form with; 0 ends nothing
  bool flatRound = false;     // the flat rounded look of the input forms and lists
  int kind = 0; // a TqxBitBtnKind other than bkCustom: its glyph (not its caption, default,
                // cancel or modal result)
};

// A bitmap button at `bounds` in the parent (an empty rectangle leaves its place and size to
// the caller).
TqxBitBtn *MakeButton(QWidget *parent, const QString &caption, QRect bounds = {},
                      const ButtonArt &art = {});

// The room a bitmap button needs to show its glyph and each line of its caption ("|" starts a
// new line) unwrapped in the window's face, bold on the default button, inside its frame and
// beside a menu arrow.
QSize KnopfBedarf(const TqxBitBtn *knopf);

// A row of captions and fields, left to right, in which each stands at least `luecke` pixels
// clear of the one before: a caption a larger face widens pushes the rest of its row along.
// Nothing moves left.
void Auseinander(std::initializer_list<QWidget *> reihe, int luecke = 6);

// Columns of captions and fields, left to right: each column starts at least `luecke` pixels
// clear of the widest member of the column before, its members keeping one left edge (the
// rightmost of theirs). A caption a larger face widens pushes the columns after it along.
// Nothing moves left.
void Spalten(std::initializer_list<std::initializer_list<QWidget *>> spalten, int luecke = 6);

// The panel's wrapped captions keep their lines clear of what stands below them: where a
// larger face gives a caption more lines than its place was laid out for, everything from the
// first control in its way downwards moves down by as much. Nothing moves up; what stands
// beside a caption stays.
void Nachruecken(QWidget *panel, int luecke = 4);

} // namespace quivel::controls
