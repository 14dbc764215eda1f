/*
 * Drives the print set-up window Tdruckeinrichtung through its widgets and checks what it shows
 * and what it writes back. Its data comes from three places: a label in QVLABELS, run values kept
 * in the fixture, and the calibration offsets in shapes. Hooks replace the run value storage, the
 * printer dialog and the print target with lambdas, so no real printer is needed. Each test
 * prepares this state first, then constructs the window, because the widgets are read straight
 * after construction.
 */
#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungwin.h"
#include "platform/gui/colors.h"
#include "shapes/printoffset.h"
#include "support/captions.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace quivel::output::testing {
namespace {

class DruckeinrichtungTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    // Both lambdas hold this, so they may run only while the fixture lives. Through them a test
    // finds in werte what the window wrote.
    druckeinrichtungHooks().lesen = [this] { return werte; };
    druckeinrichtungHooks().schreiben = [this](const DruckLaufWerte &w) { werte = w; };
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{{"Laser", platform::PrinterMetrics()},
                                                           {"Tinte", platform::PrinterMetrics()}},
        QStringLiteral("Laser")));
    ASSERT_TRUE(lb::OpenQVLABELS());
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = "G";
    lb::AktLabel->Name = "Karte";
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  // The label as QVLABELS stores it.
  lb::TLabelRec gespeichert() {
    // Reading the record refills the shared buffer AktLabel, so changes made there but not stored
    // are lost. The caller gets a copy.
    lb::Dateien.QVLABELS.F->FirstRecord(1);
    EXPECT_EQ(rs::IfdErrorClass, 0);
    return *lb::AktLabel;
  }
  void png(Tdruckeinrichtung &w, const char *name) {
    EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{});
    w.grab().toImage().save(
        QString::fromStdString(test::testOutputDir() + "/druckeinrichtung_" + name + ".png"));
  }
  // In order: von 5, bis 17, alle off, kopien 2.
  DruckLaufWerte werte{5, 17, false, 2};
};

TEST_F(DruckeinrichtungTest, OpensOnTheLabelAndStoresWhatItShows) {
  struct Case {
    const char *what;
    const char *karte;
    uint8_t ausrichtung;
    bool enabled;
    // Pointers to members, because every case builds its own window and the button can only be
    // looked up there.
    QRadioButton *Tdruckeinrichtung::*h, *Tdruckeinrichtung::*v;
  };
  // The low nibble is the horizontal choice, the high nibble the vertical one: 0x21 is 1 = centre
  // across and 2 = bottom. A nibble of 3 names no button and falls back to 0.
  const Case cases[] = {
      {"card, centre/bottom", "Karten    QSL", 0x21, true, &Tdruckeinrichtung::eAusrHZentriert,
       &Tdruckeinrichtung::eAusrUnten},
      {"card, right/centre", "Karten    QSL", 0x12, true, &Tdruckeinrichtung::eAusrRechts,
       &Tdruckeinrichtung::eAusrVZentriert},
      {"sheet, disabled but stored", "", 0x12, false, &Tdruckeinrichtung::eAusrRechts,
       &Tdruckeinrichtung::eAusrVZentriert},
      {"odd nibbles read as left/top", "", 0x33, false, &Tdruckeinrichtung::eAusrLinks,
       &Tdruckeinrichtung::eAusrOben},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lb::AktLabel->Kartenformat = c.karte;
    lb::AktLabel->Ausrichtung = c.ausrichtung;
    lb::AktLabel->Einzel = 255;
    lb::StoreAktLabel();
    Tdruckeinrichtung w;
    EXPECT_TRUE((w.*c.h)->isChecked());
    EXPECT_TRUE((w.*c.v)->isChecked());
    EXPECT_EQ(w.eAusrLinks->isEnabled(), c.enabled);
    EXPECT_EQ(w.eAusrUnten->isEnabled(), c.enabled);
    EXPECT_TRUE(w.eEinzel->isChecked());
    w.eEinzel->setChecked(false);
    w.btnendejq4->click();
    EXPECT_EQ(w.ModalResult(), 1);
    const lb::TLabelRec r = gespeichert();
    // Disabled buttons still deliver their value, so 0x12 survives without a card format, while
    // 0x33 comes back as the 0 that was shown.
    EXPECT_EQ(r.Ausrichtung, c.ausrichtung == 0x33 ? 0 : c.ausrichtung);
    EXPECT_EQ(r.Einzel, 0);
  }
}

TEST_F(DruckeinrichtungTest, RunValuesOffsetsAndAlle) {
  shapes::DruckVersatzH = 4;
  shapes::DruckVersatzV = -2;
  Tdruckeinrichtung w;
  EXPECT_EQ(w.eVon->text().trimmed(), "5");
  EXPECT_EQ(w.eBis->text().trimmed(), "17");
  EXPECT_EQ(w.eKopien->text().trimmed(), "2");
  EXPECT_EQ(w.eVersatzh->text().trimmed(), "4");
  EXPECT_TRUE(w.eVon->isEnabled());
  EXPECT_EQ(w.eVon->palette().color(QPalette::Base), platform::toQColor(platform::clWindow));
  // The test never shows the window, so isVisible() is false for its children; isHidden() tells
  // whether a button was hidden explicitly.
  EXPECT_TRUE(w.btnendejq4->isVisible() || !w.btnendejq4->isHidden());
  EXPECT_TRUE(w.btnendejq3->isHidden());
  png(w, "optionen");
  w.eAlle->setChecked(true);
  EXPECT_FALSE(w.eVon->isEnabled());
  EXPECT_FALSE(w.eBis->isEnabled());
  EXPECT_EQ(w.eBis->palette().color(QPalette::Base), platform::toQColor(platform::clBtnFace));
  w.eVersatzh->SetValue(int32_t{7});
  w.eKopien->SetValue(int32_t{3});
  w.btnendejq4->click();
  EXPECT_EQ(shapes::DruckVersatzH, 7);
  EXPECT_EQ(shapes::DruckVersatzV, -2);
  EXPECT_TRUE(werte.alle);
  EXPECT_EQ(werte.kopien, 3);
  // Ticking eAlle disables the range but does not clear it: von keeps its 5.
  EXPECT_EQ(werte.von, 5);
}

TEST_F(DruckeinrichtungTest, NotesPrinterAndRuler) {
  {
    Tdruckeinrichtung w;
    w.pages->setCurrentWidget(w.pagenotiz);
    w.Memo->setPlainText(QStringLiteral("Nur für DX"));
    png(w, "notizen");
    w.btnendejq4->click();
  }
  // A number above 0 shows that the note was stored and linked to the label; the next window must
  // find the text again from there.
  const int32_t textNr = gespeichert().TextNr;
  EXPECT_GT(textNr, 0);
  {
    Tdruckeinrichtung w;
    EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Nur für DX"));
    // The printer set-up: printer, orientation and copies come back from the dialog.
    druckeinrichtungHooks().druckerDialog = [](QWidget *, QString &name,
                                               platform::TPrinterOrientation &o, int &copies) {
      name = QStringLiteral("Tinte");
      o = platform::poLandscape;
      copies = 4;
      return true;
    };
    w.BitBtn1->click();
    EXPECT_EQ(w.lDrucker->Caption(), QStringLiteral("Tinte"));
    EXPECT_EQ(w.lOrient->Caption(), QStringLiteral("Querformat"));
    // The orientation is in the label buffer as soon as the dialog is accepted, before OK is
    // clicked.
    EXPECT_EQ(lb::AktLabel->Querformat, 255);
    EXPECT_EQ(w.eKopien->text().trimmed(), "4");

    // The ruler takes the offset typed, before OK.
    auto ziel = std::make_shared<platform::RecordingTarget>(platform::pdfPrinterMetrics());
    druckeinrichtungHooks().druckziel = [&] { return ziel; };
    w.pages->setCurrentWidget(w.TabSheet2);
    w.eVersatzh->SetValue(int32_t{3});
    png(w, "kalibrierung");
    w.Button1->click();
    ASSERT_EQ(ziel->Pages().size(), 1u);
    // 3 mm at 300 dpi: the zero tick stands at pixel 35, nothing before it.
    const QImage &seite = ziel->Pages()[0];
    // A row just below the middle of the page, where it crosses the ruler's ticks.
    const int y = seite.height() / 2 + 10;
    EXPECT_LT(qGray(seite.pixel(35, y)), 128);
    for (int x = 0; x < 34; ++x)
      EXPECT_GT(qGray(seite.pixel(x, y)), 200) << x;
    // The typed 3 reached the ruler only; without OK the global keeps the 0 it had when the window
    // opened.
    EXPECT_EQ(shapes::DruckVersatzH, 0);
  }
}

} // namespace
} // namespace quivel::output::testing
