/*
 * Completes partly typed dates and runs the date field built on that. The field's text is the only
 * store of the date: the stepper and the calendar parse it when used, start from today when it is
 * no valid date, and write a full "dd.mm.yyyy" back. Typed text stays as it is until the field
 * loses focus, when the completion fills it up. The calendar starts as a child of the field and
 * moves to the field's parent when its button is clicked. Escape is caught both in the field and
 * inside the calendar.
 */
#include "controls/qxdatum.h"

#include "controls/glyphs.h"
#include "controls/qxbuttons.h"
#include "platform/gui/qtext.h"
#include "recordstore/dates.h"
#include "recordstore/strings.h"

#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QTextCharFormat>

#include <cmath>

namespace quivel::controls {

using namespace quivel::platform;
using recordstore::DayNumber;

namespace {

constexpr std::string_view kPicture = "dd.mm.yyyy";
constexpr int kStepperWidth = 14;
constexpr int kButtonWidth = 20;

// The field's date, or today when it holds no valid date.
DayNumber dateOrToday(const std::string &text) {
  const DayNumber date = recordstore::StringToDate(kPicture, text);
  return date == recordstore::kNoDate ? recordstore::Today() : date;
}

QDate toQDate(DayNumber date) {
  const double dateTime = recordstore::DateToDateTime(date);
  // Date-times count days from 30.12.1899, so 1.0 is 31.12.1899; the floor drops the fraction that
  // holds a time of day.
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dateTime)));
}

double fromQDate(const QDate &date) {
  return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

std::string CompleteDateText(std::string_view input) {
  std::string comma(input);
  std::replace(comma.begin(), comma.end(), ',', '.');
  const std::string t = recordstore::TrimStr(comma);

  // Today supplies the missing parts by fixed place, month at 3 and year at 6, so these offsets
  // depend on the order of kPicture.
  const std::string today = recordstore::FormatToday(kPicture);
  const std::string mm = today.substr(3, 2);
  const std::string yyyy = today.substr(6, 4);
  const std::string cc = yyyy.substr(0, 2);
  const std::string y3 = yyyy.substr(2, 1);

  // 1-based access as the rules are written: T(i) the i-th character, S(i, j) characters
  // i..j.
  const auto T = [&](std::size_t i) { return t[i - 1]; };
  const auto S = [&](std::size_t i, std::size_t j) { return t.substr(i - 1, j - i + 1); };
  const std::size_t dotIndex = t.find('.');
  const std::size_t dot = dotIndex == std::string::npos ? 0 : dotIndex + 1;
  const bool hasDot = dot != 0;
  // Two-digit years: 0..4 (and every character below '0') take today's century, else 19.
  const auto century = [&](char c) { return c <= '4' ? cc : std::string("19"); };

  // T does no range check, so a case may only use positions up to its own length.
  switch (t.size()) {
  case 1:
    if (t == "0")
      return today;
    return "0" + t + "." + mm + "." + yyyy;
  case 2:
    // A first digit of 1 to 3 can begin a day: "13" is the 13th of this month. "45" cannot be a
    // day and becomes 04.05. of this year.
    if (T(1) == '1' || T(1) == '2' || T(1) == '3')
      return t + "." + mm + "." + yyyy;
    if (T(1) != '0')
      return std::string("0") + T(1) + ".0" + T(2) + "." + yyyy;
    if (t == "00")
      return today;
    return t + "." + mm + "." + yyyy;
  case 3:
    // "1.2" gives 01.02., while "123" gives 12.03.: without a dot the first two digits are the
    // day.
    if (hasDot)
      return std::string("0") + T(1) + ".0" + T(3) + "." + yyyy;
    return S(1, 2) + ".0" + T(3) + "." + yyyy;
  case 4:
    if (!hasDot)
      return S(1, 2) + "." + S(3, 4) + "." + yyyy;
    // "1.12" gives 01.12., "12.3" gives 12.03.
    if (dot == 2)
      return std::string("0") + T(1) + "." + S(3, 4) + "." + yyyy;
    return S(1, 2) + ".0" + T(4) + "." + yyyy;
  case 5:
    if (hasDot)
      return t + "." + yyyy;
    return S(1, 2) + ".0" + T(3) + "." + century(T(4)) + S(4, 5);
  case 6:
    // "12.03." lacks only its year. "1.2.99" becomes 01.02.1999: zeros go before day and month,
    // and the dots are carried along in the slices.
    if (dot == 3)
      return t + yyyy;
    if (dot == 2)
      return '0' + S(1, 2) + "0" + S(3, 4) + century(T(5)) + S(5, 6);
    return S(1, 2) + "." + S(3, 4) + "." + century(T(5)) + S(5, 6);
  case 7:
    if (!hasDot)
      return S(1, 2) + "." + S(3, 4) + "." + S(5, 7) + y3;
    // "12.3.99" needs a zero before the month only, "1.12.99" before the day only.
    if (dot == 3)
      return S(1, 3) + "0" + S(4, 5) + century(T(6)) + S(6, 7);
    if (dot == 2)
      return '0' + S(1, 5) + century(T(6)) + S(6, 7);
    return t;
  case 8:
    if (!hasDot)
      return S(1, 2) + "." + S(3, 4) + "." + S(5, 8);
    // "1.2.1999" has its full year and needs just the two zeros; "12.03.99" gets its century from
    // the first year digit.
    if (dot == 2)
      return '0' + S(1, 2) + "0" + S(3, 8);
    return S(1, 6) + century(T(7)) + S(7, 8);
  default:
    // An empty text ends here too, so leaving an empty field puts no date in it; a full
    // ten-character date also passes unchanged.
    return t;
  }
}

void CompleteDateEntry(TqxEdit &edit) {
  edit.SetTextValue(CompleteDateText(edit.TextValue()));
}

// ---- TqxDatum --------------------------------------------------------------------------

TqxDatum::TqxDatum(QWidget *parent) : TqxEdit(parent) {
  setDataType(dtString);
  setText(QString());
  setMaxLength(10);

  stepper_ = new TUpDown(this);
  stepper_->setObjectName(QStringLiteral("stepper"));
  stepper_->resize(kStepperWidth, stepper_->height());
  // The position carries no date, as StepperClick looks only at which button was pressed; 15000
  // leaves room in both directions.
  stepper_->setRange(0, 32767);
  stepper_->setPosition(15000);
  stepper_->OnClick = [this](TUpDown::TUDBtnType button) { StepperClick(button); };

  calendarButton_ = new TqxBitBtn(this);
  calendarButton_->setObjectName(QStringLiteral("calendarButton"));
  calendarButton_->setCaption(QString());
  calendarButton_->setGlyph(LoadBitmapResource(QStringLiteral("QXBDATUM")));
  calendarButton_->setNumGlyphs(2);
  calendarButton_->setLayout(blGlyphLeft);
  calendarButton_->setMargin(-1);
  calendarButton_->resize(kButtonWidth, calendarButton_->height());
  // The button cannot take the focus, so clicking it does not by itself set off the completion in
  // focusOutEvent.
  calendarButton_->setFocusPolicy(Qt::NoFocus);
  calendarButton_->setCursor(Qt::PointingHandCursor);
  calendarButton_->OnClick = [this] { CalendarButtonClick(); };

  calendar_ = new QCalendarWidget(this);
  calendar_->setObjectName(QStringLiteral("calendar"));
  calendar_->hide();
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setStyleSheet(QStringLiteral("QCalendarWidget QAbstractItemView { background: "
                                          "#F4F4F4; } QCalendarWidget { border: 1px solid "
                                          "gray; }"));
  calendar_->resize(calendar_->sizeHint());
  calendar_->move(x(), height());
  connect(calendar_, &QCalendarWidget::activated, this, [this] { CalendarDblClick(); });
  watchCalendarKeys(calendar_);

  // Text runs under neither the stepper nor the button.
  setTextMargins(0, 0, kButtonWidth + kStepperWidth + 3, 0);
  // The children must exist by now, since a resize event runs layoutChildren. Qt holds that event
  // back while a widget is hidden, hence the direct call after it.
  resize(kButtonWidth + 75 + kStepperWidth, 23);
  layoutChildren();
}

void TqxDatum::watchCalendarKeys(QObject *object) {
  // Key events go to whichever inner widget has the focus, so the calendar and the widgets below
  // it are each watched. Widgets added to it later would not be.
  object->installEventFilter(this);
  for (QObject *child : object->children())
    if (child->isWidgetType())
      watchCalendarKeys(child);
}

void TqxDatum::layoutChildren() {
  // At the initial width of 109 the button starts at 86 and the stepper at 72. The text margin set
  // in the constructor reserves the same 37 pixels, so change both together.
  calendarButton_->setGeometry(width() - kButtonWidth - 3, 0, kButtonWidth, height() - 4);
  stepper_->setGeometry(calendarButton_->x() - kStepperWidth, 0, kStepperWidth, height() - 4);
}

void TqxDatum::repaintChildren() {
  calendarButton_->update();
  stepper_->update();
}

void TqxDatum::resizeEvent(QResizeEvent *event) {
  TqxEdit::resizeEvent(event);
  layoutChildren();
}

bool TqxDatum::closeCalendar() {
  if (!calendar_->isVisible())
    return false;
  calendar_->hide();
  return true;
}

void TqxDatum::keyPressEvent(QKeyEvent *event) {
  // Escape is used up only when it closed a calendar; otherwise it takes its normal way through
  // the base class.
  if (event->key() == Qt::Key_Escape && closeCalendar()) {
    event->accept();
    return;
  }
  TqxEdit::keyPressEvent(event);
  repaintChildren();
}

bool TqxDatum::eventFilter(QObject *watched, QEvent *event) {
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && calendar_->isVisible()) {
    // Accepting the ShortcutOverride keeps Qt from treating Escape as a shortcut and lets it
    // arrive as a KeyPress, which does the closing.
    if (event->type() == QEvent::KeyPress)
      closeCalendar();
    event->accept();
    return true;
  }
  return TqxEdit::eventFilter(watched, event);
}

void TqxDatum::focusInEvent(QFocusEvent *event) {
  TqxEdit::focusInEvent(event);
  repaintChildren();
}

void TqxDatum::focusOutEvent(QFocusEvent *event) {
  TqxEdit::focusOutEvent(event);
  // Qt also reports a focus loss when the window is deactivated or a popup opens, so the
  // completion can run in the middle of an entry.
  DatumExit();
}

void TqxDatum::mousePressEvent(QMouseEvent *event) {
  TqxEdit::mousePressEvent(event);
  repaintChildren();
}

void TqxDatum::DatumExit() {
  CompleteDateEntry(*this);
  repaintChildren();
}

void TqxDatum::StepperClick(TUpDown::TUDBtnType button) {
  const DayNumber date = dateOrToday(TextValue());
  const DayNumber moved = recordstore::IncDate(date, button == TUpDown::btNext ? 1 : -1, 0, 0);
  SetTextValue(recordstore::FormatDate(kPicture, moved));
}

void TqxDatum::CalendarButtonClick() {
  QWidget *parent = parentWidget();
  if (parent && calendar_->parentWidget() != parent) {
    // A child is clipped to its parent's area, so the calendar could not show whole inside the
    // field. As a sibling it can, and the field's parent then owns it. A field without a parent
    // keeps it.
    calendar_->setParent(parent);
    calendar_->hide();
  }
  QWidget *host = calendar_->parentWidget();
  const int hostHeight = host == this ? height() : host->height();
  const int calendarHeight = calendar_->height();
  int top = (host == this ? 0 : y()) + height();
  // With the field at y 250 and 23 high, a calendar of 200 and a host of 400, 273 + 200 is too
  // low, so it opens above at 50. At y 100 in a host of 300, above would be -100, so it sits on
  // the host's lower edge, at 100.
  if (top + calendarHeight > hostHeight) {
    top = (host == this ? 0 : y()) - calendarHeight;
    if (top < 0)
      top = hostHeight - calendarHeight;
  }
  calendar_->move(host == this ? 0 : x(), top);
  if (calendar_->isVisible()) {
    calendar_->hide();
    return;
  }
  calendar_->show();
  calendar_->raise();
  calendar_->setSelectedDate(toQDate(dateOrToday(TextValue())));
}

void TqxDatum::CalendarDblClick() {
  // Qt emits activated for the Enter key as well as for a double click, so both end here.
  const DayNumber date = recordstore::DateTimeToDate(fromQDate(calendar_->selectedDate()));
  SetTextValue(recordstore::FormatDate(kPicture, date));
  calendar_->hide();
}

} // namespace quivel::controls
