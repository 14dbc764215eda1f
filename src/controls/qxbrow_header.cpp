// The header of the browse grid: sort label and box (or, in the newer look, sort picture, label
// and sort button), quick-search picture and field, edit button, tool bar and the wide close
// button that replaces the tool bar in a narrow header.

#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"

#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace quivel::controls {

void TqxBrow::LayoutHeader() {
  if (!panelHeader)
    return;
  if (btnSort)
    layoutHeaderNew();
  else
    layoutHeaderOld();
  layoutHeaderCommon();
  if (panelHeader->height() != headerHeight_)
    alignChildren();
}

void TqxBrow::layoutHeaderOld() {
  const int hw = panelHeader->width();
  const int tbW = toolBar->width();
  const int tbH = toolBar->height();
  toolBar->move(hw - tbW - 4, 2);
  const int w = hw - tbW;
  int sortW, searchW;
  if (w > 220) {
    sortW = 100;
    searchW = 100;
  } else if (w > 200) {
    sortW = 80;
    searchW = 100;
  } else {
    sortW = 75;
    searchW = 60;
  }
  cbSort->setFixedWidth(sortW);
  eSuche->setFixedWidth(searchW);
  const bool sortShown = !cbSort->isHidden();
  lSort->setVisible(sortShown);
  cbSort->setEditable(false);
  cbSort->move(lSort->x() + lSort->width() + 9, 2);
  if (cbSort->x() + sortW + imgSuche->width() + 8 + searchW + tbW > hw) {
    // No room for the label: the box takes its place and names itself.
    cbSort->move(2, 2);
    cbSort->setEditable(true);
    if (cbSort->currentIndex() < 0)
      cbSort->setEditText("Sortierung");
    lSort->hide();
  }
  if (!sortShown)
    lSort->hide();
  lSort->setEnabled(cbSort->isEnabled());
  const int sortRight = sortShown ? cbSort->x() + sortW : 0;
  int searchLeft = sortRight + imgSuche->width() + 8;
  int searchTop = 2;
  headerHeight_ = cbSort->height() + 4;
  if (searchLeft + searchW + tbW > hw) {
    // The tool bar gets the top line, the search field a second one.
    toolBar->move(std::max(0, (hw - tbW) / 2), 2);
    searchTop = tbH + 4;
    headerHeight_ += tbH + 2;
    if (searchLeft + searchW > hw) {
      // Not even beside the sort box: the field starts at the box's left and the box moves
      // down below it.
      searchLeft = cbSort->x();
      cbSort->move(cbSort->x(), cbSort->y() + eSuche->height() + 2);
      headerHeight_ += eSuche->height() + 2;
    }
  }
  eSuche->move(searchLeft, searchTop);
  imgSuche->move(sortRight + 5, searchTop + 3);
  btnEdit->move(toolBar->x() - 10 - btnEdit->width(), 1);
  btnEdit->setVisible(static_cast<bool>(OnBrowTextausZelle));
}

void TqxBrow::layoutHeaderNew() {
  const int hw = panelHeader->width();
  const int tbW = toolBar->width();
  toolBar->move(hw - tbW - 7, headerTop_ + 2);
  toolBar->show();
  const int P = imgSort->width();
  const int L = lSort->width();
  const int B = btnSort->width();
  const int S = imgSuche->width();
  const int R = hw - tbW - 20;
  int T = P + 15, U = T + L, E = U + B + 20, C = E + S + 10;
  int searchW = 100;
  bool showSortPic = true, showLabel = true, showSearchPic = true;
  if (SortEntryCount() > 1) {
    if (C + 100 <= R) {
      searchW = 100;
    } else if (R - C >= 60) {
      searchW = R - C;
    } else if (E + 60 <= R) {
      C = E;
      searchW = 60;
      showSearchPic = false;
    } else {
      showSortPic = false;
      T = 5;
      U = L + 5;
      C = U + B + 20;
      E = C - S - 10;
      searchW = 60;
      showSearchPic = false;
      if (C + 60 > R) {
        showLabel = false;
        U = 5;
        C = B + 25;
      }
    }
  } else {
    E = 5;
    C = S + 15;
    searchW = 100;
    showSortPic = false;
    showLabel = false;
  }
  const bool buttonShown = !btnSort->isHidden();
  imgSort->setVisible(showSortPic && buttonShown);
  imgSort->move(5, imgSort->y());
  lSort->setVisible(showLabel && buttonShown);
  lSort->move(T, lSort->y());
  btnSort->move(U, btnSort->y());
  eSuche->setFixedWidth(searchW);
  eSuche->move(C, eSuche->y());
  imgSuche->move(E, imgSuche->y());
  imgSuche->setVisible(showSearchPic && !eSuche->isHidden());
  headerHeight_ = 38;
  const int ch = headerHeight_;
  auto centre = [ch](QWidget *w) { w->move(w->x(), std::max(0, (ch - w->height()) / 2)); };
  centre(imgSort);
  centre(lSort);
  centre(btnSort);
  centre(eSuche);
  centre(imgSuche);
  btnEdit->move(toolBar->x() - 10 - btnEdit->width(), toolBar->y() - 2);
  btnEdit->setVisible(static_cast<bool>(OnBrowTextausZelle));
}

void TqxBrow::layoutHeaderCommon() {
  btnClose->move(std::max(0, panelClose->width() - btnClose->width() - 1), 1);
  toolBar->show();
  btnClose2->hide();
  if (panelHeader->width() < 200) {
    toolBar->hide();
    btnClose2->setGeometry(eSuche->x(), imgSuche->y() + 2, eSuche->width(), btnClose2->height());
    btnClose2->show();
    eSuche->move(eSuche->x(), toolBar->y());
    if (!btnSort)
      cbSort->move(cbSort->x(), toolBar->y());
    imgSuche->move(imgSuche->x(), eSuche->y() + 3);
  }
}

} // namespace quivel::controls
