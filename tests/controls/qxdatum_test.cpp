// The date field: completion of typed dates, the stepper, and the drop-down calendar.
#include "controls/qxbuttons.h"
#include "controls/qxdatum.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hooks.h"
#include "support/controls_env.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

// Today is 13 December 2026 in every test here.
class DatumTest : public ::testing::Test {
protected:
  // The clock is fixed before each test body runs, so results that lean on today, such as "5"
  // becoming 05.12.2026 or an empty field stepping to 14.12.2026, do not change with the day the
  // tests are run.
  void SetUp() override {
    hooks().now = [] {
      LocalDateTime t;
      t.year = 2026;
      t.month = 12;
      t.day = 13;
      t.hour = 10;
      return t;
    };
  }
  // Takes the clock back after each test.
  quivel::test::ControlsEnv env;
};

TEST_F(DatumTest, CompletionTable) {
  struct Case {
    const char *typed;
    const char *completed;
  };
  // Missing parts come from today. Two digits are a day if such a day exists ("25"), otherwise a
  // day and a month ("45" is 4 May). Longer runs of digits split as day, month, year: "123" is
  // 12.03. and "12326" is 12.03.2026. Two-digit years turn at 50: "49" gives 2049, "50" gives
  // 1950. Text that fits no date, such as "123.456" or nine digits, comes back unchanged, and
  // empty stays empty.
  const Case cases[] = {
      {"0", "13.12.2026"},
      {"00", "13.12.2026"},
      {"5", "05.12.2026"},
      {"25", "25.12.2026"},
      {"45", "04.05.2026"},
      {"07", "07.12.2026"},
      {"4.5", "04.05.2026"},
      {"4,5", "04.05.2026"},
      {"123", "12.03.2026"},
      {"1203", "12.03.2026"},
      {"4.12", "04.12.2026"},
      {"12.3", "12.03.2026"},
      {"12.03", "12.03.2026"},
      {"12326", "12.03.2026"},
      {"12399", "12.03.1999"},
      {"12.03.", "12.03.2026"},
      {"4.3.26", "04.03.2026"},
      {"4.3.99", "04.03.1999"},
      {"120326", "12.03.2026"},
      {"120399", "12.03.1999"},
      {"0312202", "03.12.2022"},
      {"12.3.26", "12.03.2026"},
      {"12.3.96", "12.03.1996"},
      {"4.12.26", "04.12.2026"},
      {"4.12.99", "04.12.1999"},
      {"123.456", "123.456"},
      {"12032026", "12.03.2026"},
      {"4.3.2026", "04.03.2026"},
      {"12.03.49", "12.03.2049"},
      {"12.03.50", "12.03.1950"},
      {" 12,03,2026 ", "12.03.2026"},
      {"", ""},
      {"12.03.2026", "12.03.2026"},
      {"123456789", "123456789"},
  };
  // Each row runs twice, once through the text function and once through a plain edit field, so
  // completing an entry does not depend on the field being a TqxDatum.
  for (const Case &c : cases) {
    EXPECT_EQ(CompleteDateText(c.typed), c.completed) << c.typed;
    TqxEdit plain;
    plain.setDataType(dtInteger); // written back as text whatever the type
    plain.setText(QString::fromLatin1(c.typed));
    CompleteDateEntry(plain);
    EXPECT_EQ(plain.TextValue(), c.completed) << c.typed;
  }
}

TEST_F(DatumTest, TheFieldCompletesWhenLeftAndStepsByADay) {
  TqxDatum field;
  EXPECT_EQ(field.size(), QSize(109, 23));
  EXPECT_EQ(field.maxLength(), 10);
  // DatumExit is called directly, so the test needs no shown window and no change of focus. The
  // comma counts as a separator, and the year comes from the fixed clock.
  field.setText("4,5");
  field.DatumExit();
  EXPECT_EQ(field.TextValue(), "04.05.2026");

  struct Step {
    const char *before;
    TUpDown::TUDBtnType button;
    const char *after;
  };
  // Stepping carries over month and year ends and knows leap years (the day before 01.03.2024 is
  // 29.02.2024). An empty text or an impossible date such as 31.02.2026 counts as today, so up
  // gives the 14th and down the 12th.
  const Step steps[] = {
      {"31.12.2026", TUpDown::btNext, "01.01.2027"}, {"31.12.2026", TUpDown::btPrev, "30.12.2026"},
      {"", TUpDown::btNext, "14.12.2026"},           {"", TUpDown::btPrev, "12.12.2026"},
      {"31.02.2026", TUpDown::btNext, "14.12.2026"}, {"01.03.2024", TUpDown::btPrev, "29.02.2024"},
  };
  for (const Step &s : steps) {
    field.setText(s.before);
    field.Stepper()->Click(s.button);
    EXPECT_EQ(field.TextValue(), s.after) << s.before;
  }
}

TEST_F(DatumTest, ChildrenFollowTheFieldsSize) {
  QWidget window;
  TqxDatum field(&window);
  window.show();
  // Qt holds back the resize event of a hidden widget until it is shown. With the window already
  // visible, the children are placed by the time their geometry is read.
  field.resize(150, 30);
  // At width 150 the button covers x 127 to 146, which leaves 3 pixels free at the right. The
  // stepper's 14 pixels end exactly where the button begins, and both are 4 pixels lower than the
  // field's 30.
  EXPECT_EQ(field.CalendarButton()->geometry(), QRect(127, 0, 20, 26));
  EXPECT_EQ(field.Stepper()->geometry(), QRect(113, 0, 14, 26));
  EXPECT_FALSE(field.CalendarButton()->focusPolicy() & Qt::TabFocus);
}

// A form with the date field at a given height and a cancel button that Escape would click.
struct CalendarForm {
  // The form must stay the first member: members are built in this order and the two controls take
  // it as their parent. It also owns them and deletes them with itself, so the struct needs no
  // destructor.
  Form form;
  TqxDatum *field = new TqxDatum(&form);
  TqxBitBtn *cancel = new TqxBitBtn(&form);
  explicit CalendarForm(int fieldTop) {
    form.resize(400, 420);
    field->move(20, fieldTop);
    cancel->setqxKind(bkCancel);
    cancel->move(300, 0);
    // A child counts as visible in Qt only while its window is shown, so without this the
    // isVisible checks on the calendar could not succeed.
    form.show();
  }
};

TEST_F(DatumTest, TheCalendarDropsBelowOrAboveAndTakesItsDateIntoTheField) {
  {
    CalendarForm f(10);
    f.field->setText("24.12.2026");
    f.field->CalendarButton()->click();
    QCalendarWidget *calendar = f.field->Calendar();
    ASSERT_TRUE(calendar->isVisible());
    // The calendar is a child of the form, not of the field, whose 23 pixels of height would clip
    // it. Its position is therefore in the form's coordinates.
    EXPECT_EQ(calendar->parentWidget(), &f.form);
    EXPECT_EQ(calendar->pos(), QPoint(20, 10 + 23));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 24));
    calendar->setSelectedDate(QDate(2027, 1, 2));
    // Selecting a date in code does not emit activated, which Qt sends for Enter or a double
    // click. The test emits it by hand to stand for the user's choice.
    emit calendar->activated(calendar->selectedDate());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(f.field->TextValue(), "02.01.2027");
    // A second click closes an open calendar; an invalid text opens it at today.
    f.field->setText("kein Datum");
    f.field->CalendarButton()->click();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 13));
    f.field->CalendarButton()->click();
    EXPECT_FALSE(calendar->isVisible());
  }
  {
    // Near the bottom of its window the calendar opens above the field.
    CalendarForm f(390);
    f.field->CalendarButton()->click();
    QCalendarWidget *calendar = f.field->Calendar();
    // The calendar has to fit above the field for the next check to mean anything. Below the field
    // only 420 - 390 - 23 = 7 pixels are left.
    ASSERT_LT(calendar->height(), 390);
    EXPECT_EQ(calendar->pos(), QPoint(20, 390 - calendar->height()));
  }
}

TEST_F(DatumTest, EscapeClosesOnlyTheCalendar) {
  CalendarForm f(10);
  f.field->CalendarButton()->click();
  ASSERT_TRUE(f.field->Calendar()->isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.field, &escape);
  EXPECT_FALSE(f.field->Calendar()->isVisible());
  EXPECT_TRUE(f.form.isVisible());
  // A result of 0 shows that the key stopped at the calendar and did not go on to click the cancel
  // button.
  EXPECT_EQ(f.form.result(), 0);

  // Inside the calendar as well.
  f.field->CalendarButton()->click();
  // The day grid inside QCalendarWidget is a class private to Qt, so it is looked up by its public
  // base. It is where keys arrive once the user is working in the calendar.
  QWidget *inner = f.field->Calendar()->findChild<QAbstractItemView *>();
  ASSERT_NE(inner, nullptr);
  QKeyEvent escapeInside(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(inner, &escapeInside);
  EXPECT_FALSE(f.field->Calendar()->isVisible());
  EXPECT_TRUE(f.form.isVisible());

  // With the calendar closed, Escape reaches the window's cancel button.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.field, &again);
  EXPECT_FALSE(f.form.isVisible());
  EXPECT_EQ(f.form.result(), mrCancel);
}

} // namespace
