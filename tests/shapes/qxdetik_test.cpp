/*
 * Checks how a label area takes its paper size and printer margins from the current label record,
 * and how elements on a print preview convert between millimetres and pixels. The fixture stores
 * two sheets and a card, fixes the printer's figures through a hook and keeps a pointer to the
 * record buffer. The first two tests fill that record and then construct an area, since
 * construction already reads it. The last test builds a preview by hand and needs no stored
 * format.
 */
#include "data_fixture.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/shapeshooks.h"
#include "test_kind.h"

#include <gtest/gtest.h>

#include <memory>

namespace quivel::shapes {
namespace {

// A printer of 300 dpi, A4 paper of 2480 x 3508 pixels, printable 2400 x 3400 from (40, 54).
DruckerMetrik testDrucker() {
  return DruckerMetrik{300, 300, 2480, 3508, 2400, 3400, 40, 54, false};
}

class LabelAreaTest : public test::DataDirTest {
protected:
  void SetUp() override {
    DataDirTest::SetUp();
    // Replaces the printer query before any area exists, so the expected margins don't depend on
    // the machine running the test.
    shapesHooks().DruckerMetrikHook = [] { return testDrucker(); };
    addSheet(false, "Avery", "L7163", 2);
    addSheet(true, "Eigene", "Rolle", 10);
    addCard(false, "Karten", "QSL-Karte", 14, 9);
    // AktLabel is the label file's record buffer.
    ASSERT_TRUE(logbook::OpenQVLABELS());
    label_ = logbook::AktLabel;
    ASSERT_NE(label_, nullptr);
  }
  // Borrowed from the logbook: tests write through it and don't free it.
  logbook::TLabelRec *label_ = nullptr;
};

TEST_F(LabelAreaTest, CreationTakesPaperAndPrinter) {
  struct Case {
    const char *name;
    std::string sheet, card;
    uint8_t emailArt;
    double w, h;
    bool printer;
  };
  // Picture kind 3 doubles the default 140 mm width to 280, while kind 2 keeps 140; both leave the
  // printer figures at 0. A sheet name that isn't found gives a 0 x 0 paper but still takes the
  // printer's figures.
  const Case cases[] = {
      {"A4", key("Avery", "L7163"), "", 0, 210, 297, true},
      {"card", "", key("Karten", "QSL-Karte"), 0, 140, 90, true},
      {"none", "", "", 0, 140, 90, true},
      {"none, two pictures", "", "", 3, 280, 90, false},
      {"missing", key("Avery", "fehlt"), "", 0, 0, 0, true},
      {"e-mail picture", "", "", 2, 140, 90, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    label_->Etikettenformat = c.sheet;
    label_->Kartenformat = c.card;
    label_->EMailArt = c.emailArt;
    TQxDEtik area;
    EXPECT_NEAR(area.FormatPapierBreite, c.w, 1e-9);
    EXPECT_NEAR(area.FormatPapierHoehe, c.h, 1e-9);
    if (c.printer) {
      // The right and bottom margins are what the printable area leaves over: 2480 - 2400 - 40 =
      // 40 pixels and 3508 - 3400 - 54 = 54.
      EXPECT_NEAR(area.Papier.DruckerPapierBreite, 2480 * 25.4 / 300, 1e-9);
      EXPECT_NEAR(area.Papier.RandLinks, 40 * 25.4 / 300, 1e-9);
      EXPECT_NEAR(area.Papier.RandRechts, 40 * 25.4 / 300, 1e-9);
      EXPECT_NEAR(area.Papier.RandUnten, 54 * 25.4 / 300, 1e-9);
    } else {
      EXPECT_EQ(area.Papier.DruckerPapierBreite, 0);
      EXPECT_EQ(area.Papier.RandLinks, 0);
    }
    EXPECT_EQ(area.TextFeld(100, 10), "");
  }
}

TEST_F(LabelAreaTest, LabelPrinterPaperFollowsTheAreaOnceSet) {
  label_->Etikettenformat = key("Eigene", "Rolle");
  TQxDEtik area;
  EXPECT_TRUE(area.Blattformat());
  // The paper has no width until the area has a size; KonvParams then takes over its 89 x 36 mm.
  EXPECT_EQ(area.FormatPapierBreite, 0);
  area.WidthMM = 89;
  area.HeightMM = 36;
  area.KonvParams();
  EXPECT_DOUBLE_EQ(area.FormatPapierBreite, 89);
  EXPECT_DOUBLE_EQ(area.FormatPapierHoehe, 36);
}

TEST_F(LabelAreaTest, ElementsConvertForTheirOwnCell) {
  // A preview at 96 dpi and zoom 100 of a sheet with 3 columns (margin 0.5 cm, pitch 7 cm).
  TqxDruckVorschau vorschau;
  vorschau.dpiX = vorschau.dpiY = 96;
  vorschau.Zoom = 100;
  vorschau.LinkerRand = 0.5;
  vorschau.HorizAbstand = 7;
  vorschau.ObererRand = 1;
  vorschau.VertAbstand = 3;
  vorschau.Untergrund = new TQxPuli(&vorschau);
  vorschau.Untergrund->SetBounds(8, 6, 1000, 1000);
  auto *area = new TQxDEtik(&vorschau);
  vorschau.Etiketten.push_back(area);
  area->NeueAusrichtung = true;
  area->Zeile = 1;
  // The cell must be set before the element is constructed, because the element records it then.
  area->Spalte = 3;
  auto *third = new test::TTestShape(area);
  area->Spalte = 1;
  auto *first = new test::TTestShape(area);
  EXPECT_EQ(third->VorschauOffset[2], 3);
  // Each element converts for its own cell, whatever the area's current column.
  EXPECT_EQ(third->mm2Pix(true, true, false, 10), RoundToInt(155 * 96 / 25.4));
  // Column 3 starts at 5 + 2 x 70 = 145 mm, so 10 mm converts as 155. The conversion also leaves
  // the area's column at the element's own, replacing the 1 set above.
  EXPECT_EQ(area->Spalte, 3);
  EXPECT_EQ(first->mm2Pix(true, true, false, 10), RoundToInt(15 * 96 / 25.4));
  EXPECT_EQ(area->Spalte, 1);
  EXPECT_EQ(first->Pix2mm(96, true, true, false), 0);
  EXPECT_DOUBLE_EQ(first->Pix2mm(96, true, true, true), 25.4);

  // Position helpers against the backdrop.
  area->TopMM = 25.4;
  area->LeftMM = 50.8;
  area->WidthMM = 25.4;
  area->HeightMM = 12.7;
  // 25.4 mm is 96 pixels at 96 dpi; positions add the backdrop's offset (8, 6), sizes don't.
  EXPECT_EQ(area->GetTopPixel(), 96 + 6);
  EXPECT_EQ(area->GetLeftPixel(), 192 + 8);
  EXPECT_EQ(area->GetWidthPixel(), 96);
  EXPECT_EQ(area->GetHeightPixel(), 48);
  // The way back subtracts that offset: 104 - 8 = 96 pixels gives 25.4 mm.
  area->move(8 + 96, 6 + 192);
  area->CalcLeftMM();
  area->CalcTopMM();
  EXPECT_DOUBLE_EQ(area->LeftMM, 25.4);
  EXPECT_DOUBLE_EQ(area->TopMM, 50.8);

  // Off a preview the helpers do nothing.
  TQxDEtik alone;
  alone.LeftMM = 3;
  alone.CalcLeftMM();
  EXPECT_EQ(alone.LeftMM, 3);
  EXPECT_EQ(alone.GetWidthPixel(), 0);
}

} // namespace
} // namespace quivel::shapes
