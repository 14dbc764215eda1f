/*
 * Checks which paper size FormatPapierVonLabel finds for a label record. The fixture stores sheet
 * and card formats, both supplied and own ones, and the table then points one shared record at
 * them by key. A sheet format wins over a card format, and 140 x 90 mm applies when neither is
 * named.
 */
#include "data_fixture.h"
#include "shapes/labelformat.h"

#include <gtest/gtest.h>

#include <memory>

namespace quivel::shapes {
namespace {

class LabelFormatTest : public test::DataDirTest {
protected:
  void SetUp() override {
    DataDirTest::SetUp();
    label_ = std::make_unique<logbook::TLabelRec>();
    addSheet(false, "Avery", "L7163", 2);
    addSheet(false, "Endlos", "Rolle", 9);
    addSheet(true, "Eigene", "Mein Blatt", 3);
    // Card sizes are stored in centimetres, so 14 x 9 is expected back as 140 x 90 mm.
    addCard(false, "Karten", "QSL-Karte", 14, 9);
    addCard(true, "Eigene", "Meine Karte", 15, 10.5);
  }
  std::unique_ptr<logbook::TLabelRec> label_;
};

TEST_F(LabelFormatTest, PaperByFormat) {
  struct Case {
    const char *name;
    std::string sheet, card;
    uint8_t emailArt;
    double w, h;
    bool blatt;
  };
  const Case cases[] = {
      {"A4 sheet", key("Avery", "L7163"), "", 0, 210, 297, true},
      {"own sheet, A4 turned", key("Eigene", "Mein Blatt"), "", 0, 297, 210, true},
      {"sheet before card", key("Avery", "L7163"), key("Karten", "QSL-Karte"), 0, 210, 297, true},
      {"continuous paper", key("Endlos", "Rolle"), "", 0, 85, 297, true},
      {"card", "", key("Karten", "QSL-Karte"), 0, 140, 90, false},
      {"own card", "", key("Eigene", "Meine Karte"), 0, 150, 105, false},
      {"no format", "", "", 0, 140, 90, false},
      {"no format, two-picture e-mail", "", "", 3, 280, 90, false},
      {"missing sheet", key("Avery", "fehlt"), "", 0, 0, 0, false},
      {"missing own card", "", key("Eigene", "fehlt"), 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The record is reused, so all three fields are set in each round; a leftover sheet key would
    // hide the card under test.
    label_->Etikettenformat = c.sheet;
    label_->Kartenformat = c.card;
    label_->EMailArt = c.emailArt;
    // Of the 85 x 54 passed in, only the width shows up, for continuous paper.
    const FormatPapier f = FormatPapierVonLabel(*label_, 85, 54);
    EXPECT_NEAR(f.BreiteMM, c.w, 1e-9);
    EXPECT_NEAR(f.HoeheMM, c.h, 1e-9);
    EXPECT_EQ(f.Blattformat, c.blatt);
  }
  // The look-ups leave no file open.
  EXPECT_FALSE(logbook::Dateien.KEVA1001.isOpen());
  EXPECT_FALSE(logbook::Dateien.KEVA1EE2.isOpen());
}

} // namespace
} // namespace quivel::shapes
