#include "controls/browlook.h"

#include "controls/lookhelpers.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "platform/gui/qtext.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace quivel::controls {

QList<QAction *> SortMenuItems(const QMenu *menu) {
  QList<QAction *> items;
  if (!menu)
    return items;
  for (QAction *a : menu->actions())
    if (!a->isSeparator())
      items.push_back(a);
  return items;
}

void AddSortMenuItem(TqxBrow &grid, const std::string &text, bool checked) {
  QMenu *menu = grid.sortMenu;
  if (!menu)
    return;
  const int before = static_cast<int>(SortMenuItems(menu).size());
  // A new column of the menu after every ten items.
  if (before > 0 && before % 10 == 0)
    menu->addSeparator()->setProperty("barBreak", true);
  auto *action = new QAction(platform::toQString(text), menu);
  action->setCheckable(true);
  action->setChecked(checked);
  QObject::connect(action, &QAction::triggered, &grid,
                   [&grid, action] { grid.SelectSortItem(action); });
  menu->addAction(action);
}

void StyleBrow(TqxBrow &grid, bool selectCurrentSort) {
  // The close bar loses its bevel; the grid draws its own cells.
  grid.panelClose->setBevelOuter(platform::TPanel::bvNone);
  grid.grid->setDefaultDrawing(false);

  // The look font.
  QFont font(MenueSchrift);
  font.setPointSize(MenueSchriftGroesse);
  grid.grid->setFont(font);
  for (QObject *child : grid.children())
    if (auto *b = qobject_cast<TqxBitBtn *>(child))
      b->setFont(grid.font());
  grid.eSuche->setFont(font);
  grid.cbSort->setFont(font);
  grid.lSort->setFont(font);
  grid.lSort->setShowAccelChar(true);
  grid.lSort->setCaption("S&ortierung:");

  // The sort pop-up menu, filled from the sort box.
  if (!grid.sortMenu) {
    grid.sortMenu = new QMenu(&grid);
    for (int i = 0; i < grid.cbSort->count(); ++i)
      AddSortMenuItem(grid, platform::fromQString(grid.cbSort->itemText(i)),
                      i == grid.cbSort->currentIndex());
  }

  // The sort button in the header.
  if (!grid.btnSort) {
    grid.btnSort = new TqxBitBtn(grid.panelHeader);
    grid.btnSort->setFont(font);
    grid.btnSort->setqxMenue(grid.sortMenu);
  }

  // Width of the sort box.
  grid.btnSort->resize(grid.cbSort->width(), grid.btnSort->height());

  // The sort entry of the current key number.
  if (selectCurrentSort) {
    for (int i = 0; i <= 100 && i < grid.SortEntryCount(); ++i) {
      IFDKeyStr lk, hk;
      if (grid.SortEntryKey(i, lk, hk) == grid.GetKeyNr()) {
        grid.setSortlistItemIndex(i);
        break;
      }
    }
  }

  // Row height in the new font, no grid border.
  QFontMetrics fm(font);
  grid.grid->setDefaultRowHeight(static_cast<int>(std::nearbyint(fm.height() * 1.2)));
  grid.grid->setSingleBorder(false);
  grid.panelGrid->setBevelOuter(platform::TPanel::bvLowered);

  // Header: sort picture, label, sort button.
  grid.setHeaderHeight(38);
  grid.imgSort->setPicture(BrowBitmapResource("SORTIERUNGJQ4"));
  grid.imgSort->move(5, 9);
  grid.imgSort->show();
  grid.lSort->move(grid.imgSort->x() + grid.imgSort->width() + 7, 12);
  grid.cbSort->move(grid.lSort->x() + grid.lSort->width() + 4, grid.cbSort->y());
  grid.btnSort->setGeometry(grid.cbSort->x() - 4, grid.lSort->y() - 7, grid.btnSort->width(), 26);
  grid.btnSort->show();
  grid.cbSort->hide();
  grid.imgSort->installEventFilter(&grid);
  grid.lSort->installEventFilter(&grid);

  // Quick search.
  grid.setHeaderTopMargin(6);
  grid.imgSuche->setPicture(BrowBitmapResource("SCHNELLSUCHEJQ42"));
  grid.imgSuche->move(grid.cbSort->x() + grid.cbSort->width() + 6, 6);
  grid.eSuche->move(grid.imgSuche->x() + grid.imgSuche->width() + 4, grid.eSuche->y());
  grid.eSuche->setFixedWidth(70);

  // Layout again; the owner sets the titles in the new font.
  grid.LayoutHeader();
  grid.LayoutRows();
  grid.SetHeaderFooter();
}

void StyleBrowOld(TqxBrow &grid) {
  StyleBrow(grid, false);
}

void StyleBrowNew(TqxBrow &grid) {
  StyleBrow(grid, true);
}

} // namespace quivel::controls
