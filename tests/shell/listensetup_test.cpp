// The column dialog: items "(nn)  caption", add, drop, the reset of the widths, and OK writing
// both column orders; rendered for a look.

#include "controls/qxbuttons.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "shell/listensetup.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>

#include <gtest/gtest.h>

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
  // The field 100 item stores 0.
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
  const uint8_t want1[] = {3, 3, 0, 2, 0};
  EXPECT_EQ(0, std::memcmp(def().SpaltenFolge1, want1, sizeof want1));
  EXPECT_EQ(def().SpaltenFolge2[0], 2);
  EXPECT_EQ(def().SpaltenFolge2[1], 0);
}

} // namespace
} // namespace quivel::shell
