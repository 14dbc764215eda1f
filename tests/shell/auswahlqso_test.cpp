// The QSO selection window over a small delimited logbook: the counts, a copy and a remove by
// the buttons, the marks on the rows, "rechts leeren", sorting by a column that has no key yet,
// and the placement, keys and widths kept with the label. Renders the window with marked rows.

#include "controls/browgrid.h"
#include "controls/qxbuttons.h"
#include "logbook/activelogbook.h"
#include "logbook/conditions.h"
#include "logbook/logbook_fixture.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahlqso.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using lb::testing::LogbookTest;

class AuswahlQsoWindowTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
    column(4, "BAND", 5);
    def().FeldKarte2[5] = 1;
    def().FeldKarte1[0] = 2;
    auswahlQsoHooks().reset();
    auswahlQsoHooks().askJaNein = [this](const std::string &, const std::string &text, bool) {
      questions.push_back(text);
      return true;
    };
    auswahlQsoHooks().processEvents = [] {};
    auswahlQsoHooks().isQSOGedruckt = [] { return false; };
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    const char *modes[] = {"CW", "SSB", "FT8"};
    for (int i = 0; i < 30; ++i)
      addRow(lb::lsLogbuch,
             line(std::to_string(10 + i % 18) + ".03.2024;QQ" + std::to_string(i % 9) + "X" +
                  char('A' + i) + ";" + modes[i % 3] + ";20m"));
    lb::CloseLogbuch(2, lb::lsLogbuch);
  }
  void TearDown() override {
    auswahlQsoHooks().reset();
    LogbookTest::TearDown();
  }

  int32_t auswahlAnzahl() { return int32_t{def().AuswahlAnzahl}; }

  std::vector<std::string> questions;
};

TEST_F(AuswahlQsoWindowTest, CopyMarksRemoveAndEmptyThroughTheButtons) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  EXPECT_EQ(Tauswahlqso::Instance(), &w);
  EXPECT_EQ(w.lLogbucheintraegejq4->text(), "Anzahl QSO: 30");
  w.resize(1000, 600);
  w.btnLinksRechts->click();
  EXPECT_EQ(auswahlAnzahl(), 1);
  EXPECT_EQ(w.lauswahleintraegejq4->text(), QString::fromUtf8("Anzahl QSO (ausgewählt): 1"));
  // Marks: toggled by the grid's mark handler; the next copy takes the marked ones.
  for (int i = 0; i < 3; ++i) {
    w.BrowLinks->LineDown();
    w.BrowLinks->OnAddSelectRow(1);
  }
  EXPECT_EQ(w.lauf.MarkCount(), 3);
  EXPECT_EQ(w.lmarkiertlinks->text(), "markiert: 3");
  w.btnLinksRechts->click();
  EXPECT_EQ(auswahlAnzahl(), 4);
  EXPECT_EQ(w.lauf.MarkCount(), 0);
  w.btnTrashlr->click();
  EXPECT_EQ(auswahlAnzahl(), 3);
  w.btnZuruecksetzenjq4->click();
  EXPECT_EQ(auswahlAnzahl(), 0);
  EXPECT_EQ(questions.back(), "Alle ausgewählten Datensätze löschen ?");
}

TEST_F(AuswahlQsoWindowTest, TheRunButtonRunsTheConditionsOfTheDialog) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.zeigeBedingungen = [](Tauswahlqso &owner) {
    EXPECT_TRUE(owner.lauf.running);
    lb::TBedingungRec r{};
    r.Op = lb::boGleich;
    r.Feld = 2; // MODE
    r.Wert = "CW";
    owner.lauf.nurListe = {r};
    return 1;
  };
  w.btnCheckjq4->click();
  EXPECT_EQ(auswahlAnzahl(), 10);
  EXPECT_FALSE(w.lauf.running);
  EXPECT_EQ(w.btnCheckjq4->Caption(), "QSO-\nAuswahl");
}

TEST_F(AuswahlQsoWindowTest, SortingByAColumnWithoutKeyAddsOneAndReusesIt) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  const int32_t before = def().LogbuchSchluesselAnzahl;
  controls::IFDKeyStr lo, hi;
  const int key = w.BrowLinks->OnSortList2Key(2, lo, hi); // MODE
  EXPECT_EQ(def().SchluesselLogbuch[key - 2], 3);
  EXPECT_EQ(int32_t{def().LogbuchSchluesselAnzahl}, before + 1);
  EXPECT_EQ(w.BrowLinks->DataFile(), lb::GetLogbuchFile(2, lb::lsLogbuch));
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(2, lo, hi), key);
  EXPECT_EQ(int32_t{def().LogbuchSchluesselAnzahl}, before + 1);
}

TEST_F(AuswahlQsoWindowTest, ClosingStoresPlacementKeysAndWidths) {
  {
    Tauswahlqso w;
    ASSERT_TRUE(w.Bereit());
    w.setGeometry(40, 50, 900, 500);
    w.BrowLinks->grid->setColWidth(1, 77);
  }
  EXPECT_EQ(int{def().AuswWidth}, 900);
  EXPECT_EQ(int{def().AuswHeight}, 500);
  EXPECT_EQ(int{def().BreitenLinks[0]}, 77);
  EXPECT_EQ(int{def().SortLinks}, 1);
  Tauswahlqso again;
  ASSERT_TRUE(again.Bereit());
  EXPECT_EQ(again.width(), 900);
  EXPECT_EQ(again.height(), 500);
  EXPECT_EQ(again.BrowLinks->grid->ColWidth(1), 77);
}

TEST_F(AuswahlQsoWindowTest, RendersWithMarkedRows) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 560);
  w.show();
  w.btnLinksRechts->click();
  w.btnLinksRechts->click();
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 0)
      w.BrowLinks->OnAddSelectRow(1);
    w.BrowLinks->LineDown();
  }
  EXPECT_EQ(w.lauf.MarkCount(), 3);
  w.BrowLinks->Repaint(true);
  const QImage img = w.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/auswahlqso.png"));
  EXPECT_EQ(auswahlAnzahl(), 2);
}

} // namespace
} // namespace quivel::shell
