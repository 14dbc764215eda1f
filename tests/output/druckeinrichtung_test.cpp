/*
 * Checks the packed alignment byte, the note kept with a label and the printed ruler page. The
 * note tests store one label in SetUp and then compare three things after each save: the label in
 * memory, the label read back from QVLABELS and the records in QVLABELN. QVLABELS stays open
 * throughout because AktLabel works on its record, while the note helpers open and close QVLABELN
 * around each use. The ruler tests turn a printed page into pixels, once through a real PDF file
 * and once through a recording target, and read the ticks as dark runs along one row.
 */
#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "output/druckeinrichtung.h"
#include "platform/gui/printer.h"
#include "support/pdf/pdfpage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

TEST(Ausrichtung, NibblesAndChoicesRoundTrip) {
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      // The horizontal choice sits in the low nibble and the vertical one in the high nibble: h =
      // 1 and v = 2 give 0x21.
      const uint8_t a = AusrichtungAus(h, v);
      EXPECT_EQ(a, (h == 0 ? 0 : h) | (v == 0 ? 0 : v << 4));
      // Starting from -1, which is no valid choice, shows that both results were really written.
      int hh = -1, vv = -1;
      AusrichtungZerlegen(a, hh, vv);
      EXPECT_EQ(hh, h);
      EXPECT_EQ(vv, v);
    }
  int h = -1, v = -1;
  AusrichtungZerlegen(0x33, h, v); // neither known value: left and top
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

class NotizTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    ASSERT_TRUE(lb::OpenQVLABELS());
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    // The record is cleared before the fields are set, since AktLabel writes into the same buffer
    // that AddRecord stores.
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = "G";
    lb::AktLabel->Name = "Karte";
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // Adds a note with the text and gives its number.
  int32_t addNote(const std::string &text) {
    EXPECT_TRUE(lb::OpenQVLABELN());
    lb::DateiEintrag &e = lb::Dateien.QVLABELN;
    e.F->ClearRecord();
    auto *n = e.rec<lb::TLabelNotizRec>();
    n->Laenge = static_cast<int32_t>(text.size());
    std::memcpy(n->Text, text.data(), text.size());
    // The record has a variable length, which must be set before it is added: the fixed part plus
    // the characters of the text.
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize + text.size()));
    e.F->AddRecord();
    EXPECT_EQ(rs::IfdErrorClass, 0);
    // The helper assigns no number itself. It is read from the buffer after AddRecord and before
    // the file is closed.
    const int32_t nr = n->Nummer;
    lb::CloseQVLABELN();
    return nr;
  }

  int32_t noteCount() {
    EXPECT_TRUE(lb::OpenQVLABELN());
    const int32_t n = lb::Dateien.QVLABELN.F->KeyCount(1);
    lb::CloseQVLABELN();
    return n;
  }

  // TextNr of the label as QVLABELS stores it.
  int32_t storedTextNr() {
    // Reading the label again overwrites the buffer behind AktLabel, so the number returned is the
    // stored one and changes in memory that were not saved are lost.
    lb::Dateien.QVLABELS.F->FirstRecord(1);
    EXPECT_EQ(rs::IfdErrorClass, 0);
    return lb::AktLabel->TextNr;
  }
};

TEST_F(NotizTest, NotesAreAddedReplacedAndCut) {
  const int32_t vorhanden = addNote("alte Notiz");
  struct Case {
    const char *what;
    int32_t textNr; // -1: a number without record
    std::string memo;
    int32_t notesAfter;
    bool newNumber;
    std::string textAfter;
  };
  const std::string lang(60001, 'x');
  // The rows run in order on the same file and build on each other. notesAfter is the total,
  // beginning with the one note added above: 1, 2, 2, 2, 3, 3.
  const Case cases[] = {
      {"empty memo without record adds none", 0, "", 1, false, ""},
      {"text without record adds one", 0, "Hallo", 2, true, "Hallo"},
      {"empty memo over a record empties it", vorhanden, "", 2, false, ""},
      {"text over a record replaces it", vorhanden, "neu", 2, false, "neu"},
      {"a missing record gets a new one", 999, "weg", 3, true, "weg"},
      {"60,001 characters keep 60,000", vorhanden, lang, 3, false, lang.substr(0, 60000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lb::AktLabel->TextNr = c.textNr;
    lb::StoreAktLabel();
    ASSERT_TRUE(SpeichereLabelNotiz(c.memo));
    EXPECT_EQ(noteCount(), c.notesAfter);
    const int32_t nr = lb::AktLabel->TextNr;
    if (c.newNumber) {
      EXPECT_NE(nr, c.textNr);
      EXPECT_GT(nr, 0);
    } else {
      EXPECT_EQ(nr, c.textNr);
    }
    // The new number has to reach the record as well as the memory. This also reloads the label,
    // so the text below is found through the stored number.
    EXPECT_EQ(storedTextNr(), nr);
    EXPECT_EQ(LiesLabelNotiz(), c.textAfter);
  }
}

// Dark runs along a row: the start of each.
std::vector<int> runs(const QImage &img, int y) {
  // A run counts from its first dark pixel, also when that is column 0. Dark pixels at 5, 6, 7 and
  // 9 give 5 and 9.
  std::vector<int> out;
  bool dark = false;
  for (int x = 0; x < img.width(); ++x) {
    const bool d = qGray(img.pixel(x, y)) < 160;
    if (d && !dark)
      out.push_back(x);
    dark = d;
  }
  return out;
}

bool inkIn(const QImage &img, QRect box) {
  // The box is clipped first, so it may reach past the page; one that lies wholly outside holds no
  // ink.
  box = box.intersected(img.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (qGray(img.pixel(x, y)) < 160)
        return true;
  return false;
}

TEST(Linealseite, TicksAndNumbersOnThePdfPrinter) {
  quivel::test::OutputEnv env; // the platform's own printers, the print offsets taken back
  std::vector<int> ohne;
  for (int versatz : {0, 3}) {
    SCOPED_TRACE(versatz);
    const QString path = QString::fromStdString(test::testOutputDir() + "/lineal" +
                                                std::to_string(versatz) + ".pdf");
    auto target = platform::QPrinterTarget::forPdfFile(path);
    const platform::PrinterMetrics m = target->Metrics();
    ASSERT_NEAR(m.PrintableWidth * 25.4 / m.LogPixelsX, 210, 0.5);
    ASSERT_TRUE(DruckeLinealseite(*target, versatz, 0));
    ASSERT_TRUE(target->Finish()); // the PDF file stays open for further jobs until the run ends
    // Rendering at the printer's own resolution makes one pixel of the picture one printer dot, so
    // positions can be compared directly.
    const QImage page = test::renderPdfPage(path, 0, m.LogPixelsX);
    ASSERT_FALSE(page.isNull());
    const int h2 = m.PrintableHeight / 2;
    const std::vector<int> ticks = runs(page, h2 + 10);
    if (versatz == 0) {
      page.copy(0, h2 - 150, 800, 300)
          .save(QString::fromStdString(test::testOutputDir() + "/lineal.png"));
      // The tick of 210 mm falls on the paper's edge (2480.3 pixels).
      ASSERT_EQ(ticks.size(), 210u);
      EXPECT_EQ(ticks[0], 0);
      const auto x = [&](int mm) { return ticks[static_cast<std::size_t>(mm)]; };
      // The strips next to the ticks where the numbers stand: 0, 20 and 40 below the line, 10 and
      // 30 above it.
      const int below = h2 + 32, above = h2 - 30;
      for (int mm : {0, 20, 40}) {
        EXPECT_TRUE(inkIn(page, QRect(x(mm), below, 60, 30))) << mm;
        EXPECT_FALSE(inkIn(page, QRect(x(mm), above, 60, 28))) << mm;
      }
      for (int mm : {10, 30}) {
        EXPECT_TRUE(inkIn(page, QRect(x(mm), above, 60, 28))) << mm;
        EXPECT_FALSE(inkIn(page, QRect(x(mm), below, 60, 30))) << mm;
      }
      // Kept for the second pass, which measures the shift against it, so the offset 0 has to come
      // first in the loop.
      ohne = ticks;
    } else {
      // 3 mm are 35 pixels at 300 dpi: every tick moves by them.
      ASSERT_GE(ticks.size(), 200u);
      // The shift pushes the last ticks off the right edge, so just the first 200 are compared. 3
      // mm are 35.4 dots, and rounding may move a tick by one.
      for (std::size_t i = 0; i < 200; ++i)
        EXPECT_NEAR(ticks[i] - ohne[i], 35, 1) << i;
    }
  }
}

// A printable width of a little over 210 mm holds every tick: 0 to 210.
TEST(Linealseite, EveryMillimetreHasItsTick) {
  platform::PrinterMetrics m = platform::pdfPrinterMetrics();
  // At 300 dpi the tick of 210 mm falls on column 2480, which exists only if the page is at least
  // 2481 dots wide.
  m.PrintableWidth = m.PhysicalWidth = 2481;
  platform::RecordingTarget target(m);
  ASSERT_TRUE(DruckeLinealseite(target, 0, 0));
  ASSERT_EQ(target.Pages().size(), 1u);
  const std::vector<int> ticks = runs(target.Pages()[0], m.PrintableHeight / 2 + 10);
  ASSERT_EQ(ticks.size(), 211u);
  EXPECT_EQ(ticks.front(), 0);
  EXPECT_EQ(ticks.back(), 2480);
}

} // namespace
} // namespace quivel::output::testing
