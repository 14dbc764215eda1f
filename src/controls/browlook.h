#pragma once

// The newer look of the browse grid: a bitmap button with a pop-up menu replaces the sort box,
// the program's look font is applied, the grid draws its own cells in the look colours and the
// header is taller and arranged differently. Windows switch each grid before they open it.

#include <QList>

#include <string>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace quivel::controls {

class TqxBrow;

// Switches the grid to the newer look; with SelectCurrentSort the sort entry of the grid's
// current key number becomes SortlistItemIndex. Calling it again creates no second menu or
// sort button.
void StyleBrow(TqxBrow &Grid, bool SelectCurrentSort);
void StyleBrowOld(TqxBrow &Grid);
void StyleBrowNew(TqxBrow &Grid);

// Appends a radio item with the text to the grid's sort pop-up menu, checked when asked; it
// starts a new column (bar break) when the menu already holds a positive multiple of 10 items.
void AddSortMenuItem(TqxBrow &Grid, const std::string &Text, bool Checked);

// The items of a sort pop-up menu (its column breaks left out).
QList<QAction *> SortMenuItems(const QMenu *Menu);

} // namespace quivel::controls
