// Captions that a larger face widens or gives more lines make room for themselves: a row
// pushes its fields along, a panel moves what stands below a wrapped caption down.

#include "controls/formbuilders.h"
#include "platform/gui/vclwidgets.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace quivel::controls {
namespace {

// The size is set in pixels, not points, so the caption widths do not depend on the screen's
// resolution.
QFont face(int pixels) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  return f;
}

// Whether a caption reaches its field depends on the installed face, so the expected positions are
// computed from measured widths and not written as constants. Both sizes run through the same
// rule: a gap of at least 6, and never left of the designed place.
TEST(FormBuildersTest, ARowPushesItsFieldsClearOfAWidenedCaption) {
  for (const int pixels : {12, 20}) {
    SCOPED_TRACE(pixels);
    QWidget panel;
    panel.setFont(face(pixels));
    platform::TLabel *von = MakeLabel(&panel, QStringLiteral("Ausdruck von"), {8, 11});
    auto *eVon = new QLineEdit(&panel);
    eVon->setGeometry(96, 8, 70, 22);
    platform::TLabel *bis = MakeLabel(&panel, QStringLiteral("bis"), {176, 11});
    auto *eBis = new QLineEdit(&panel);
    eBis->setGeometry(200, 8, 70, 22);
    const int vonRechts = von->x() + von->width();
    Auseinander({von, eVon, bis, eBis});
    EXPECT_EQ(von->pos(), QPoint(8, 11));
    // If the caption ended at 130, the field would go to 136 and end at 206, which pushes the next
    // caption to 212 or further. If it ended at 90 or before, the field would stay at 96.
    EXPECT_EQ(eVon->x(), std::max(96, vonRechts + 6));
    EXPECT_GE(bis->x(), eVon->x() + eVon->width() + 6);
    EXPECT_GE(eBis->x(), bis->x() + bis->width() + 6);
    EXPECT_GE(eBis->x(), 200) << "nothing moves left";
    EXPECT_EQ(eBis->y(), 8);
  }
}

// Each inner list passed to Spalten is one column, and the last argument is the gap between
// columns. A column starts where the widest member of the column before it allows, so both rows
// move together.
TEST(FormBuildersTest, ColumnsOfTwoRowsStayAlignedAsTheirWiderCaptionPushesThem) {
  for (const int pixels : {12, 20}) {
    SCOPED_TRACE(pixels);
    QWidget panel;
    panel.setFont(face(pixels));
    platform::TLabel *links = MakeLabel(&panel, QStringLiteral("links:"), {6, 20});
    platform::TLabel *oben = MakeLabel(&panel, QStringLiteral("oben:"), {6, 44});
    auto *eLinks = new QLineEdit(&panel);
    eLinks->setGeometry(46, 18, 50, 21);
    auto *eOben = new QLineEdit(&panel);
    eOben->setGeometry(46, 42, 50, 21);
    platform::TLabel *breite = MakeLabel(&panel, QStringLiteral("Breite:"), {104, 20});
    platform::TLabel *hoehe = MakeLabel(&panel, QStringLiteral("H\u00F6he:"), {104, 44});
    auto *eBreite = new QLineEdit(&panel);
    eBreite->setGeometry(146, 18, 50, 21);
    auto *eHoehe = new QLineEdit(&panel);
    eHoehe->setGeometry(150, 42, 50, 21);
    const int erste = std::max(links->x() + links->width(), oben->x() + oben->width());
    // Widths only, since the left edge of this column is known only after Spalten has moved it.
    const int zweite = std::max(breite->width(), hoehe->width());

    Spalten({{links, oben}, {eLinks, eOben}, {breite, hoehe}, {eBreite, eHoehe}}, 2);
    EXPECT_EQ(links->pos(), QPoint(6, 20));
    EXPECT_EQ(eLinks->x(), std::max(46, erste + 2));
    EXPECT_EQ(eOben->x(), eLinks->x());
    // The fields are 50 wide. Unpushed they end at 96, and with the gap at 98, so the captions
    // stay at 104 until the first column has moved by more than 6.
    EXPECT_EQ(breite->x(), std::max(104, eLinks->x() + 50 + 2));
    EXPECT_EQ(hoehe->x(), breite->x());
    // The two fields were designed at 146 and 150; 150 is the lower bound for both.
    EXPECT_EQ(eBreite->x(), std::max(150, breite->x() + zweite + 2))
        << "a column takes the rightmost left edge of its members";
    EXPECT_EQ(eHoehe->x(), eBreite->x());
    EXPECT_EQ(eHoehe->y(), 42);
  }
}

TEST(FormBuildersTest, WhatStandsBelowAWrappedCaptionMovesDownAsFarAsItsLinesNeed) {
  QWidget panel;
  panel.setFont(face(20));
  platform::TLabel *text = MakeLabel(
      &panel, QStringLiteral("Sollten Ihre Ausdrucke immer um den gleichen Betrag verschoben sein"),
      {8, 10}, {.wrapWidth = 200});
  auto *daneben = new QLineEdit(&panel);
  daneben->setGeometry(220, 12, 60, 22);
  platform::TLabel *darunter = MakeLabel(&panel, QStringLiteral("Tragen Sie hier"), {8, 40});
  auto *feld = new QLineEdit(&panel);
  feld->setGeometry(220, 60, 60, 22);
  // Without this overlap Nachruecken would have nothing to move and the checks below would prove
  // nothing.
  ASSERT_GT(text->y() + text->height(), darunter->y()) << "the lines run into the next row";

  Nachruecken(&panel);
  // The shift brings the first row below to 4 pixels under the caption. With a caption ending at
  // 106 it is 106 + 4 - 40 = 70, which puts the rows at 110 and 130.
  const int schub = text->y() + text->height() + 4 - 40;
  EXPECT_EQ(darunter->y(), 40 + schub);
  EXPECT_EQ(feld->y(), 60 + schub) << "the rows below keep their spacing";
  EXPECT_EQ(daneben->y(), 12) << "beside the caption nothing moves";
  EXPECT_EQ(text->y(), 10);

  // The pass works from the current positions, so repeating it must not add the shift again.
  Nachruecken(&panel);
  EXPECT_EQ(darunter->y(), 40 + schub) << "a second pass finds room";
}

} // namespace
} // namespace quivel::controls
