// Real menus drawn and measured by the look helpers' menu painters.
#include "controls/lookhelpers.h"
#include "controls/menustyle.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

// Samples one pixel two rows below the item's top edge. The popup case looks at offset 150, the
// other two at offset 8 near the left edge.
TEST(MenuStyle, MenuItemsTakeThePaintersOfTheirKind) {
  struct Case {
    TqxMenuStyle::MenuKind kind;
    bool checked;
    int x; // offset from the item's left edge
    TColor expected;
  };
  const Case cases[] = {
      {TqxMenuStyle::Popup, false, 150, clWhite},
      {TqxMenuStyle::MainWindow, false, 8, ChangeColorPercent(MenueStreifenFarbe, 70)},
      {TqxMenuStyle::Editor, false, 8, ChangeColorPercent(RGB(255, 240, 208), 40)},
  };
  for (const Case &c : cases) {
    QMenu menu;
    TqxMenuStyle style(c.kind);
    menu.setStyle(&style);
    QAction *action = menu.addAction("Etikett kopieren\tStrg+C");
    action->setCheckable(true);
    action->setChecked(c.checked);
    // The size hint is widened to at least 220 pixels so that offset 150 still falls inside the
    // menu.
    menu.resize(menu.sizeHint().expandedTo(QSize(220, 10)));
    const QRect item = menu.actionGeometry(action);
    if (c.kind == TqxMenuStyle::MainWindow) {
      EXPECT_GE(item.width(), 120);
    }
    const QImage image = menu.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(item.left() + c.x, item.top() + 2)), toQColor(c.expected))
        << c.kind << " " << c.checked;
    // The menu does not own the style, which is declared after it and so destroyed first;
    // detaching it keeps the menu from holding a dead pointer.
    menu.setStyle(nullptr);
  }
}

} // namespace
