#pragma once

// TqxDatum, the date field: a TqxEdit holding a date as "dd.mm.yyyy" with a stepper that
// moves the date by a day, a calendar button that drops down a month calendar, and the
// completion of a partly typed date when the user leaves the field. The same completion is
// offered to plain TqxEdit fields as CompleteDateEntry.

#include "controls/qxedit.h"
#include "platform/gui/updown.h"

#include <string>
#include <string_view>

class QCalendarWidget;

namespace quivel::controls {

class TqxBitBtn;

// The completion of a typed date: ',' becomes '.', the text is trimmed, and by its length
// and the place of its first '.' the missing day, month, century or year are taken from
// today ("5" -> "05.12.2026", "12399" -> "12.03.1999" with today 13.12.2026). Two-digit
// years 00..49 get today's century, 50..99 get 19. A text that fits no case comes back
// with only the replacement and the trimming; the result is not checked to be a valid date.
std::string CompleteDateText(std::string_view text);

// Completes the field's text and writes it back as a string.
void CompleteDateEntry(TqxEdit &edit);

class TqxDatum : public TqxEdit {
  Q_OBJECT
public:
  explicit TqxDatum(QWidget *parent = nullptr);

  platform::TUpDown *Stepper() const { return stepper_; }
  TqxBitBtn *CalendarButton() const { return calendarButton_; }
  QCalendarWidget *Calendar() const { return calendar_; }

  // The handlers, public so that a window or a test can run them as the field does.
  // Leaving the field: completes the date.
  void DatumExit();
  // The stepper: a day up (btNext) or down (btPrev) from the field's date, or from today
  // when the field holds no valid date.
  void StepperClick(platform::TUpDown::TUDBtnType button);
  // Drops the calendar down below the field (above it when there is no room below) or
  // closes it.
  void CalendarButtonClick();
  // Takes the calendar's date into the field and closes the calendar.
  void CalendarDblClick();

protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void layoutChildren();
  void repaintChildren();
  // Hides an open calendar; true when it was open.
  bool closeCalendar();
  void watchCalendarKeys(QObject *object);

  platform::TUpDown *stepper_ = nullptr;
  TqxBitBtn *calendarButton_ = nullptr;
  QCalendarWidget *calendar_ = nullptr;
};

} // namespace quivel::controls
