#include "controls/menustyle.h"

#include "controls/lookhelpers.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace quivel::controls {

namespace {

// The columns Windows adds to an owner-drawn menu item (pixels).
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 16;

// The item as the painters see it: Qt keeps a shortcut after a tab, which the painters do not
// show.
MenuItemInfo infoOf(const QStyleOptionMenuItem &item) {
  MenuItemInfo info;
  info.Caption = item.text.section(QChar('\t'), 0, 0);
  info.Enabled = item.state.testFlag(QStyle::State_Enabled);
  info.Checked = item.checkType != QStyleOptionMenuItem::NotCheckable &&
                 (item.checked || item.state.testFlag(QStyle::State_On));
  return info;
}

} // namespace

TqxMenuStyle::TqxMenuStyle(MenuKind kind) : kind_(kind) {}

void TqxMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const {
  const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
  if (!item || item->menuItemType == QStyleOptionMenuItem::Separator ||
      (element != CE_MenuItem && element != CE_MenuBarItem)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const MenuItemInfo info = infoOf(*item);
  const bool selected = item->state.testFlag(State_Selected) && info.Enabled;
  if (element == CE_MenuBarItem) {
    DrawMenuBarItem(info, *painter, item->rect, selected);
    return;
  }
  switch (kind_) {
  case Popup:
    DrawMenuItem(info, *painter, item->rect, selected);
    break;
  case MainWindow:
    DrawMainMenuItem(info, *painter, item->rect, selected);
    break;
  case Editor:
    DrawEditorMenuItem(info, *painter, item->rect, selected);
    break;
  }
}

QSize TqxMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                     const QSize &size, const QWidget *widget) const {
  const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
  if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter canvas(&scratch);
  int width = 0;
  int height = 0;
  const MenuItemInfo info = infoOf(*item);
  switch (kind_) {
  case Popup:
    MeasureMenuItem(info, canvas, width, height);
    break;
  case MainWindow:
    MeasureMainMenuItem(info, canvas, width, height);
    break;
  case Editor:
    MeasureEditorMenuItem(info, canvas, width, height);
    break;
  }
  // Windows widens an owner-drawn item by its check-mark column, and an item with a submenu by
  // the arrow's column; Qt takes the measured size as it stands. Without the two columns the
  // painters, which start the text 27 pixels in, would cut the end of every caption.
  width += kCheckColumn;
  if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
    width += kArrowColumn;
  return {width, height};
}

} // namespace quivel::controls
