#pragma once

// Applies the owner-drawn menu painters of the look helpers to real Qt menus: a proxy style
// that measures and draws every menu item (and the items of a menu bar) with the painters of
// one kind. Windows set it on their menus and menu bars:
//   auto *style = new TqxMenuStyle(TqxMenuStyle::MainWindow);
//   style->setParent(menu); // the widget does not own its style
//   menu->setStyle(style);

#include <QProxyStyle>

namespace quivel::controls {

class TqxMenuStyle : public QProxyStyle {
  Q_OBJECT
public:
  // Which painters the items take.
  enum MenuKind { Popup, MainWindow, Editor };

  explicit TqxMenuStyle(MenuKind kind);

  MenuKind Kind() const { return kind_; }

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget = nullptr) const override;

private:
  MenuKind kind_;
};

} // namespace quivel::controls
