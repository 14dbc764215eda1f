// The column dialog: items "(nn)  caption", add, drop, the reset of the widths, and OK writing
// both column orders; rendered for a look.

#include "controls/qxbuttons.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "shell/listensetup.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
using lb::testing::LogbookTest;

class ListensetupTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
  }
};

TEST(ListensetupItems, NumbersAndCaptions) {
  EXPECT_EQ(ListensetupItem(2, "Call"), "(02)  Call");
  EXPECT_EQ(ListensetupItem(100, "QV_Kopie"), "(**)  QV_Kopie");
  EXPECT_EQ(ListensetupFeld("(02)  Call"), 2);
  EXPECT_EQ(ListensetupFeld("(**)  QV_Kopie"), 0);
}

TEST_F(ListensetupTest, OKWritesBothOrdersAndNeedsAChosenList) {
  def().BreitenLinks[0] = 50;
  def().BreitenRechts[3] = 60;
  TListensetup d;
  ASSERT_GE(d.ListeLinks->count(), 3);
  EXPECT_EQ(d.ListeLinks->item(0)->text(), "(01)  QSO_DATE");
  // OK before a list is chosen does nothing.
  d.btnendejq4->click();
  EXPECT_NE(d.result(), 1);
  EXPECT_EQ(def().SpaltenFolge1[0], 0);

  d.ComboWer->setCurrentIndex(0);
  EXPECT_TRUE(d.ListeRechtsQSO->isHidden());
  d.BitBtn2->click();
  EXPECT_EQ(d.ListeRechtsLB->count(), 0);
  EXPECT_EQ(int{def().BreitenLinks[0]}, 0);
  EXPECT_EQ(int{def().BreitenRechts[3]}, 0);
  for (int row : {2, 1, 2}) {
    d.ListeLinks->setCurrentRow(row);
    d.btnLinksRechts->click();
  }
  d.ListeRechtsLB->setCurrentRow(1);
  d.BitBtn1->click(); // drops CALL
  EXPECT_EQ(d.ListeRechtsLB->currentRow(), 1);
  // The copy number is not offered; an item naming no field takes no place in the order and
  // cuts none of the columns after it.
  for (int i = 0; i < d.ListeLinks->count(); ++i)
    EXPECT_FALSE(d.ListeLinks->item(i)->text().startsWith("(**)"));
  d.ListeRechtsLB->addItem("(**)  QV_Kopie");
  d.ListeRechtsLB->addItem("(02)  CALL");
  d.ComboWer->setCurrentIndex(1);
  d.ListeRechtsQSO->clear();
  d.ListeLinks->setCurrentRow(1);
  d.btnLinksRechts->click();

  d.resize(640, 420);
  d.show();
  EXPECT_EQ(quivel::test::CaptionFaults(&d), std::vector<std::string>{});
  d.grab().toImage().save(
      QString::fromStdString(quivel::test::testOutputDir() + "/listensetup.png"));

  d.btnendejq4->click();
  EXPECT_EQ(d.result(), 1);
  const uint8_t want1[] = {3, 3, 2, 0};
  EXPECT_EQ(0, std::memcmp(def().SpaltenFolge1, want1, sizeof want1));
  EXPECT_EQ(def().SpaltenFolge2[0], 2);
  EXPECT_EQ(def().SpaltenFolge2[1], 0);
}

// Drags as the lists make them: the item's drag data from its own list, sent to the right
// list's viewport as entering, moving and dropping at a point.
void drag(QListWidget &from, int row, QListWidget &to, QPoint at, bool *accepted = nullptr) {
  std::unique_ptr<QMimeData> data(from.model()->mimeData({from.model()->index(row, 0)}));
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(to.viewport(), &enter);
  if (accepted != nullptr)
    *accepted = enter.isAccepted();
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                      Qt::NoModifier);
  QApplication::sendEvent(to.viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(to.viewport(), &drop);
}

QStringList texts(const QListWidget &l) {
  QStringList out;
  for (int i = 0; i < l.count(); ++i)
    out << l.item(i)->text();
  return out;
}

TEST_F(ListensetupTest, DraggingAddsAtTheDropPointAndMovesWithinTheRightList) {
  TListensetup d;
  d.resize(640, 420);
  d.show();
  QApplication::processEvents();
  QListWidget &rechts = *d.ListeRechtsLB;
  // No list chosen: the drag is refused and nothing changes.
  const QStringList before = texts(rechts);
  bool accepted = true;
  drag(*d.ListeLinks, 2, rechts, QPoint(5, 5), &accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(texts(rechts), before);

  d.ComboWer->setCurrentIndex(0);
  QApplication::processEvents();
  rechts.clear();
  rechts.addItem("(01)  QSO_DATE");
  rechts.addItem("(02)  CALL");
  // MODE dropped onto the first item goes in before it; below the last item it goes last.
  drag(*d.ListeLinks, 2, rechts, rechts.visualItemRect(rechts.item(0)).center(), &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(texts(rechts), (QStringList{"(03)  MODE", "(01)  QSO_DATE", "(02)  CALL"}));
  drag(*d.ListeLinks, 1, rechts, QPoint(5, rechts.viewport()->height() - 3));
  EXPECT_EQ(texts(rechts),
            (QStringList{"(03)  MODE", "(01)  QSO_DATE", "(02)  CALL", "(02)  CALL"}));
  // Within the list: CALL onto the first item, then the date below the last item.
  drag(rechts, 2, rechts, rechts.visualItemRect(rechts.item(0)).center());
  EXPECT_EQ(texts(rechts),
            (QStringList{"(02)  CALL", "(03)  MODE", "(01)  QSO_DATE", "(02)  CALL"}));
  drag(rechts, 2, rechts, QPoint(5, rechts.viewport()->height() - 3));
  EXPECT_EQ(texts(rechts),
            (QStringList{"(02)  CALL", "(03)  MODE", "(02)  CALL", "(01)  QSO_DATE"}));
  // A drag from the other right list is not taken.
  d.ListeRechtsQSO->addItem("(03)  MODE");
  drag(*d.ListeRechtsQSO, 0, rechts, QPoint(5, 5), &accepted);
  EXPECT_FALSE(accepted);

  d.btnendejq4->click();
  const uint8_t want[] = {2, 3, 2, 1, 0};
  EXPECT_EQ(0, std::memcmp(def().SpaltenFolge1, want, sizeof want));
  // The order is what the next dialog shows (the selection window stores the label).
  TListensetup again;
  EXPECT_EQ(texts(*again.ListeRechtsLB),
            (QStringList{"(02)  CALL", "(03)  MODE", "(02)  CALL", "(01)  QSO_DATE"}));
}

} // namespace
} // namespace quivel::shell
