/*
 * Drives the print options dialog through its widgets and checks what ends up in the label, the
 * settings record, the run values and the program-wide offsets. The fixture replaces the
 * surroundings by hooks and fakes: the run values live in werte, the printers are two fake ones,
 * and one card label with its card format is stored beforehand. A test prepares the label,
 * constructs the dialog, which loads its values then, works the controls and closes it with
 * btnendejq4 or Escape. Changes to AktLabel have to be made before the construction. They also
 * need StoreAktLabel before gespeichert() is called, because that reads the stored record back
 * over the buffer.
 */
#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "formatwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/fields.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckeinrichtungwin.h"
#include "output/druckerwahl.h"
#include "output/printsettings.h"
#include "platform/gui/colors.h"
#include "shapes/printoffset.h"
#include "support/captions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace quivel::output::testing {
namespace {

// Two printers: a laser the dialog starts on, and a photo printer the set-up chooses.
platform::PrinterMetrics a4(int dpi) {
  // Multiplies before it divides, so whole numbers lose nothing until the last step: 210 mm at 300
  // dpi give 630000 / 254 = 2480 dots, and 297 mm give 3507.
  platform::PrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = dpi;
  m.PhysicalWidth = m.PrintableWidth = 210 * dpi * 10 / 254;
  m.PhysicalHeight = m.PrintableHeight = 297 * dpi * 10 / 254;
  return m;
}

class Druckeinrichtungqv4Test : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    // The dialog reads and writes the values of the print run through these two hooks. Whatever it
    // saves on OK is therefore found in werte, and after a cancel werte must be unchanged.
    druckeinrichtungHooks().lesen = [this] { return werte; };
    druckeinrichtungHooks().schreiben = [this](const DruckLaufWerte &w) { werte = w; };
    // The last argument names the printer that is selected at the start, so each dialog opens on
    // "Laser" unless a test chooses another.
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{{"Laser", a4(300)},
                                                           {"Canon Selphy CP1300", a4(600)}},
        QStringLiteral("Laser")));

    // The settings record: own call and the mask editor's colour.
    ASSERT_TRUE(lb::OpenKEVASETP());
    lb::DateiEintrag &s = lb::Dateien.KEVASETP;
    s.F->ClearRecord();
    // The call turns up again in the default subject of an e-mail label, "QSL-Karte von DL1ABC",
    // and the colour in the panel PmeHGFarbe.
    s.rec<lb::TSetupRec>()->Rufzeichen = "DL1ABC";
    s.rec<lb::TSetupRec>()->MeHGFarbe = 0x00112233;
    s.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::CloseKEVASETP();

    // The card measures 14.0 x 9.0 cm, which the dialog shows as 140 x 90 mm when the label has no
    // paper size of its own.
    storeCards({{"Karten", "QSL", 14.0, 9.0}});
    ASSERT_TRUE(lb::OpenQVLABELS());
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = "G";
    lb::AktLabel->Name = "Karte";
    // "Karten" padded with blanks to ten characters, followed by "QSL": the two names under which
    // the card was stored above.
    lb::AktLabel->Kartenformat = "Karten    QSL";
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // The label's logbook: a dBase file whose column 3 has no name.
  void dBaseLogbuch() {
    // The gap at the third column makes the position in a list differ from the field number: the
    // entries are the columns 1, 2 and 4, so the third entry stands for field 4.
    lb::TLogbuchDefRec &l = lb::AktLabel->Logbuch;
    l.Art = lb::laDBase;
    const char *namen[] = {"Datum", "Call", "", "EMail"};
    for (int i = 0; i < 4; ++i) {
      lb::TSpaltenDefRec c = l.Spalten[i];
      c.Name = namen[i];
      c.Breite = 20;
      c.Typ = 'C';
      l.Spalten[i] = c;
    }
  }
  // Turns the stored card label into an e-mail label. It has to run before the dialog is
  // constructed, which chooses its panels by the label it finds.
  void emailLabel(uint8_t art) {
    lb::AktLabel->Kartenformat = "";
    lb::AktLabel->EMailArt = art;
    dBaseLogbuch();
    lb::StoreAktLabel();
  }

  // The label as QVLABELS stores it.
  lb::TLabelRec gespeichert() {
    // Rereads the only record into the buffer of AktLabel and returns a copy, so the result stays
    // as it is when the buffer changes later.
    lb::Dateien.QVLABELS.F->FirstRecord(1);
    EXPECT_EQ(rs::IfdErrorClass, 0);
    return *lb::AktLabel;
  }
  std::vector<uint8_t> gespeicherteBytes() {
    // Only the fixed part of the record is taken, as raw bytes, so that a test can compare a whole
    // stretch of the layout.
    const lb::TLabelRec r = gespeichert();
    const auto *p = reinterpret_cast<const uint8_t *>(&r);
    return std::vector<uint8_t>(p, p + lb::LabelRecFixedSize);
  }
  lb::TSetupRec setup() {
    lb::TSetupRec s{};
    EXPECT_TRUE(lb::OpenKEVASETP());
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    // The bytes are copied out before the file is closed. The cast to void tells the compiler that
    // overwriting the structure bytewise is intended.
    std::memcpy(static_cast<void *>(&s), lb::Dateien.KEVASETP.Buf, sizeof s);
    lb::CloseKEVASETP();
    return s;
  }
  int32_t notizen() {
    EXPECT_TRUE(lb::OpenQVLABELN());
    const int32_t n = lb::Dateien.QVLABELN.F->KeyCount(1);
    lb::CloseQVLABELN();
    return n;
  }
  // Besides saving a picture, this fails the test if a caption of the widget is cut or covered, so
  // each picture taken is also a check.
  void png(QWidget &w, const std::string &name) {
    EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{});
    w.grab().toImage().save(
        QString::fromStdString(test::testOutputDir() + "/druckoptionen_" + name + ".png"));
  }
  void taste(QWidget &w, int key) {
    // The event goes straight to the widget and is handled before sendEvent returns, so the effect
    // can be checked on the next line and no window needs the focus.
    QKeyEvent druck(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &druck);
  }

  // The run each test starts with. Opening shows von 5 and kopien 2 from here, and a cancelled
  // dialog must leave them alone.
  DruckLaufWerte werte{5, 17, false, 2};
};

// Both ends are included: 3187 to 3279 are 93 bytes and give 186 digits.
std::string hex(const std::vector<uint8_t> &bytes, std::size_t from, std::size_t to) {
  std::string s;
  char b[4];
  for (std::size_t i = from; i <= to; ++i) {
    std::snprintf(b, sizeof b, "%02X", bytes[i]);
    s += b;
  }
  return s;
}

// Strips the blanks a readable expectation is written with.
std::string kompakt(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The printer's set-up and the boxes checked in the dialog meet in one record. The label must stay
// untouched until btnendejq4 is clicked, and the copies go to the run instead of the label.
TEST_F(Druckeinrichtungqv4Test, OkStoresThePrintOptionsOfACard) {
  TDruckeinrichtungqv4 w;
  // The printer set-up picks the photo printer in landscape; its device values go to the label.
  druckeinrichtungHooks().druckerDialog = [](QWidget *, QString &name,
                                             platform::TPrinterOrientation &o, int &copies) {
    name = QStringLiteral("Canon Selphy CP1300");
    o = platform::poLandscape;
    copies = 3;
    platform::Printer().setPrinterByName(name);
    TDevMode d;
    d.PrintQuality = d.YResolution = 600;
    d.PaperSize = DMPAPER_A4;
    d.DefaultSource = DMBIN_AUTO;
    SetzeDevMode(d);
    return true;
  };
  // Opens the replaced printer set-up. The name, orientation and number of copies it hands back
  // are shown at once.
  w.BitBtn1->click();
  EXPECT_EQ(w.lDrucker->Caption(), QStringLiteral("Canon Selphy CP1300"));
  EXPECT_EQ(w.lOrient->Caption(), QStringLiteral("Querformat"));
  EXPECT_EQ(w.eKopien->text().trimmed(), "3");
  EXPECT_EQ(lb::AktLabel->Querformat, 0) << "the label changes with OK only";

  w.eAusrHZentriert->setChecked(true);
  w.eAusrUnten->setChecked(true);
  w.eEinzel->setChecked(true);
  w.ceinedruckdatei->setChecked(true);
  w.ebenutzerformat->setChecked(true);
  w.evbreite->SetValue(150.0);
  w.evhoehe->SetValue(100.0);
  w.btnendejq4->click();
  EXPECT_EQ(w.ModalResult(), 1);
  EXPECT_EQ(werte.kopien, 3);

  // Comparing the raw bytes also shows a field that moved, changed its size or was written by
  // mistake, which reading single fields by name would miss. The label keeps the first 15
  // characters of the printer's name, though the caption shows it whole.
  const std::string erwartet =
      kompakt("21 FF FF 5802 0900 0000000000005940 00000000 00C06240 00000000 0000 0700"
              " 0F 43616E6F6E2053656C7068792043 50" // "Canon Selphy CP"
              " FF 00 00 00 5802 FF 00 000000" +
              std::string(62, '0') + " 00 000000");
  EXPECT_EQ(hex(gespeicherteBytes(), 3187, 3279), erwartet);
}

TEST_F(Druckeinrichtungqv4Test, OkStoresTheOptionsOfAnEMailLabel) {
  emailLabel(lb::emEinBild);
  TDruckeinrichtungqv4 w;
  // An e-mail label swaps the panels: the printer, the calibration and the single print job
  // disappear, and the e-mail settings take their place.
  EXPECT_TRUE(w.panelemail->isVisibleTo(&w));
  EXPECT_FALSE(w.paneldrucker->isVisibleTo(&w));
  EXPECT_FALSE(w.panelmenuekalibrierung->isVisibleTo(&w));
  EXPECT_FALSE(w.ceinedruckdatei->isVisibleTo(&w));
  EXPECT_FALSE(w.btnemailTabelle->isHidden());
  EXPECT_EQ(w.lnotizen->Caption(), QStringLiteral("Text im Textteil der EMail"));
  EXPECT_EQ(w.eemailbetreff->text(), QStringLiteral("QSL-Karte von DL1ABC"));
  // Flags of 0 show checked boxes; no field chosen means addresses from the file.
  EXPECT_TRUE(w.cemailabfrage->isChecked());
  EXPECT_TRUE(w.cemailtextdatei->isChecked());
  EXPECT_FALSE(w.comboEMail->isEnabled());

  w.cemailtextdatei->setChecked(false);
  EXPECT_TRUE(w.comboEMail->isEnabled());
  // The entry at index 1 is the second column, so field number 2 is stored. The list has to be
  // enabled first by unchecking the address file.
  w.comboEMail->setCurrentIndex(1); // Call, field 2
  w.cemailabfrage->setChecked(false);
  w.eEinzel->setChecked(true);
  // Finds a radio button by its visible text. A text that matches none changes nothing here, so
  // the mistake would show in the bytes compared below.
  const auto waehle = [](QGroupBox *gruppe, const QString &text) {
    for (QRadioButton *r : gruppe->findChildren<QRadioButton *>())
      if (r->text() == text)
        r->setChecked(true);
  };
  waehle(w.remailbildgroesse, QString::fromUtf8("für Drucker 300 dpi"));
  waehle(w.remailbildtyp, QStringLiteral("BMP"));
  waehle(w.remailbildqualitaet, QStringLiteral("mittel"));
  w.btnendejq4->click();

  // Covers the same stretch of the record as the card's test, so it also proves that the values of
  // the printer stay empty for an e-mail label.
  const std::string erwartet =
      kompakt("00 FF 00 0000 0000 0000000000000000 0000000000000000 00000000 0000 0000" +
              std::string(32, '0') +
              " 00 FF 00 00 0000 00 02 02 01 01"
              " 14 51534C2D4B6172746520766F6E20444C31414243" + // "QSL-Karte von DL1ABC"
              std::string(20, '0') +
              " 02 00 01 00");
  EXPECT_EQ(hex(gespeicherteBytes(), 3187, 3279), erwartet);
}

// The notes of both dialogs, driven through their memo and OK.
TEST_F(Druckeinrichtungqv4Test, NotesInBothDialogs) {
  // Opens one of the two dialogs, types the memo and confirms. Each call builds a new dialog,
  // because the note is loaded on construction.
  const auto lauf = [](bool neu, const QString &memo) {
    if (neu) {
      TDruckeinrichtungqv4 w;
      w.Memo->setPlainText(memo);
      w.btnendejq4->click();
    } else {
      Tdruckeinrichtung w;
      w.Memo->setPlainText(memo);
      w.btnendejq4->click();
    }
  };
  // The text is read from a dialog opened afresh, so it comes from the stored note and not from
  // what was typed before.
  const auto zeigt = [](bool neu) {
    if (neu)
      return TDruckeinrichtungqv4().Memo->toPlainText();
    return Tdruckeinrichtung().Memo->toPlainText();
  };
  const QString lang(60001, QLatin1Char('x'));
  for (bool neu : {false, true}) {
    SCOPED_TRACE(neu ? "Label-Druckoptionen" : "Druck Label");
    lb::AktLabel->TextNr = 0;
    lb::StoreAktLabel();
    // The second dialog runs over the same file as the first, so the notes are counted from here
    // and not from zero.
    const int32_t vorher = notizen();
    struct Case {
      const char *what;
      int32_t textNr; // 0 none, -1 the record of the previous case, 999 a missing one
      QString memo;
      int32_t neueNotizen;
      bool neueNummer;
      QString danach;
    };
    // The rows depend on each other through -1, and neueNotizen adds up over them: 0, 1, 1, 2, 2.
    // Emptying a note keeps its record and its number.
    const Case cases[] = {
        {"empty memo without record adds none", 0, QString(), 0, false, QString()},
        {"text without record adds one", 0, QStringLiteral("Hallo\nWelt"), 1, true,
         QStringLiteral("Hallo\nWelt")},
        {"empty memo over a record empties it", -1, QString(), 1, false, QString()},
        {"a missing record gets a new one", 999, QStringLiteral("neu"), 2, true,
         QStringLiteral("neu")},
        {"60,001 characters keep 60,000", -1, lang, 2, false, lang.left(60000)},
    };
    int32_t letzte = 0;
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // -1 is replaced by the number the previous row ended with; 0 and 999 are used as they
      // stand.
      const int32_t nr = c.textNr == -1 ? letzte : c.textNr;
      lb::AktLabel->TextNr = nr;
      lb::StoreAktLabel();
      lauf(neu, c.memo);
      EXPECT_EQ(notizen() - vorher, c.neueNotizen);
      const int32_t jetzt = gespeichert().TextNr;
      if (c.neueNummer)
        EXPECT_TRUE(jetzt > 0 && jetzt != nr) << jetzt;
      else
        EXPECT_EQ(jetzt, nr);
      EXPECT_EQ(zeigt(neu), c.danach);
      letzte = jetzt;
    }
  }
  // Lines are kept with CR LF in the record.
  lb::AktLabel->TextNr = 0;
  lauf(true, QStringLiteral("a\nb"));
  EXPECT_EQ(LiesLabelNotiz(), "a\r\nb");
}

TEST_F(Druckeinrichtungqv4Test, TheEMailFieldIsStoredAsItsNumberAndReopensOnIt) {
  emailLabel(lb::emNurText);
  {
    // Columns 1, 2 and 4 have names: the third entry is field 4.
    TDruckeinrichtungqv4 w;
    // The unnamed column 3 is left out of the list, which leaves three entries for four columns.
    ASSERT_EQ(w.comboEMail->count(), 3);
    EXPECT_FALSE(w.remailbildgroesse->isVisibleTo(&w));
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(2);
    w.btnendejq4->click();
  }
  EXPECT_EQ(gespeichert().EMailFeld, 4);
  {
    TDruckeinrichtungqv4 w;
    EXPECT_FALSE(w.cemailtextdatei->isChecked());
    // The entry carries the field number as its data, so the dialog finds the stored field 4 again
    // although it stands at index 2.
    EXPECT_EQ(w.comboEMail->currentData().toInt(), 4);
    EXPECT_EQ(w.comboEMail->currentText(), QStringLiteral("EMail")); // no padding dots
    // Checking the address file clears the choice.
    w.cemailtextdatei->setChecked(true);
    EXPECT_EQ(w.comboEMail->currentIndex(), -1);
    w.btnendejq4->click();
  }
  // Without a chosen field 0 is stored, which opens again as addresses from the file.
  EXPECT_EQ(gespeichert().EMailFeld, 0);

  // The logbook kind 9 offers the fields 29, 38 and 51..56.
  lb::FillFeldDefTable(0);
  lb::AktLabel->Logbuch.Art = lb::laZentrellaLogbuch;
  lb::StoreAktLabel();
  std::vector<int> felder;
  for (const EMailFeldEintrag &f : EMailFelder())
    felder.push_back(f.feld);
  EXPECT_EQ(felder, (std::vector<int>{29, 38, 51, 52, 53, 54, 55, 56}));
  {
    TDruckeinrichtungqv4 w;
    w.cemailtextdatei->setChecked(false);
    // Index 2 is the third of the offered fields 29, 38, 51, so 51 is stored.
    w.comboEMail->setCurrentIndex(2);
    w.btnendejq4->click();
  }
  EXPECT_EQ(gespeichert().EMailFeld, 51);
  TDruckeinrichtungqv4 w;
  EXPECT_EQ(w.comboEMail->currentIndex(), 2);
  lb::FeldDefTable = {};
}

TEST_F(Druckeinrichtungqv4Test, OpeningShowsTheLabelAndTheRun) {
  shapes::DruckVersatzH = 4;
  shapes::DruckVersatzV = -2;
  // The low nibble 2 is right and the high nibble 1 is centred vertically, which the two radio
  // buttons below must show.
  lb::AktLabel->Ausrichtung = 0x12;
  lb::AktLabel->Querformat = 255;
  lb::StoreAktLabel();
  TDruckeinrichtungqv4 w;
  // Custom paper of 0 x 0 shows the card's millimetres; the label keeps its zeros.
  double breite = 0, hoehe = 0;
  w.evbreite->GetValue(breite);
  w.evhoehe->GetValue(hoehe);
  EXPECT_EQ(breite, 140.0);
  EXPECT_EQ(hoehe, 90.0);
  const double gespeicherteBreite = lb::AktLabel->PapierBreite;
  EXPECT_EQ(gespeicherteBreite, 0.0);
  EXPECT_TRUE(w.eAusrRechts->isChecked());
  EXPECT_TRUE(w.eAusrVZentriert->isChecked());
  EXPECT_TRUE(w.eAusrRechts->isEnabled());
  EXPECT_TRUE(w.eqv3kompatibel->isChecked());
  EXPECT_EQ(w.lDrucker->Caption(), QStringLiteral("Laser"));
  EXPECT_EQ(w.lOrient->Caption(), QStringLiteral("Querformat"));
  // Opening the dialog already turns the printer itself to the label's landscape, not just the
  // caption.
  EXPECT_EQ(platform::Printer().Orientation(), platform::poLandscape);
  EXPECT_EQ(w.eVon->text().trimmed(), "5");
  EXPECT_EQ(w.eKopien->text().trimmed(), "2");
  EXPECT_EQ(w.eVersatzv->text().trimmed(), "-2");
  EXPECT_EQ(w.PmeHGFarbe->Color(), platform::TColor{0x00112233});
  EXPECT_EQ(w.pages->currentWidget(), w.taballgemein);
  EXPECT_FALSE(w.btnemailplatzhalter->isVisibleTo(&w));
  EXPECT_TRUE(w.btnendejq3->isHidden());
  EXPECT_FALSE(w.btnhilfejq4->isHidden());

  // eAlle greys the range; unchecking gives it back with the window colour.
  EXPECT_TRUE(w.eVon->isEnabled());
  w.eAlle->setChecked(true);
  EXPECT_FALSE(w.eVon->isEnabled());
  EXPECT_FALSE(w.eBis->isEnabled());
  EXPECT_EQ(w.eBis->palette().color(QPalette::Base), platform::toQColor(platform::clBtnFace));
  w.eAlle->setChecked(false);
  EXPECT_EQ(w.eBis->palette().color(QPalette::Base), platform::toQColor(platform::clWindow));

  // The 90-degree turn: right and top, all six disabled; off again: left and top.
  w.e90grad->click();
  EXPECT_TRUE(w.eAusrRechts->isChecked());
  EXPECT_TRUE(w.eAusrOben->isChecked());
  for (QRadioButton *r : {w.eAusrLinks, w.eAusrHZentriert, w.eAusrRechts, w.eAusrOben,
                          w.eAusrVZentriert, w.eAusrUnten})
    EXPECT_FALSE(r->isEnabled());
  w.e90grad->click();
  EXPECT_TRUE(w.eAusrLinks->isChecked());
  EXPECT_TRUE(w.eAusrUnten->isEnabled());

  // Custom paper typed: wider than high is left and top, else left and bottom.
  w.ebenutzerformat->setChecked(true);
  // setText does not send textEdited, the signal of typing, so the test emits it by hand. The
  // paper is now 140 x 200 mm, higher than wide, and the alignment goes to the bottom.
  w.evhoehe->setText(QStringLiteral("200"));
  emit w.evhoehe->textEdited(w.evhoehe->text());
  EXPECT_TRUE(w.eAusrLinks->isChecked());
  EXPECT_TRUE(w.eAusrUnten->isChecked());
  // 300 x 200 mm is wider than high, so the alignment moves back to the top.
  w.evbreite->setText(QStringLiteral("300"));
  emit w.evbreite->textEdited(w.evbreite->text());
  EXPECT_TRUE(w.eAusrOben->isChecked());

  // The offsets, the turn and the run reach their owners with OK.
  w.e90grad->click();
  w.eVersatzh->SetValue(int32_t{7});
  w.eAlle->setChecked(true);
  w.btnendejq4->click();
  EXPECT_EQ(shapes::DruckVersatzH, 7);
  EXPECT_TRUE(Druck90Grad);
  EXPECT_TRUE(werte.alle);
  EXPECT_EQ(gespeichert().Ausrichtung, 0x02);
  const double papierBreite = gespeichert().PapierBreite;
  EXPECT_EQ(papierBreite, 300.0);
}

// The turn is on before the dialog opens, so the locking has to happen while it loads and not just
// on a click.
TEST_F(Druckeinrichtungqv4Test, TheTurnSetAtOpeningLocksTheAlignment) {
  Druck90Grad = true;
  TDruckeinrichtungqv4 w;
  EXPECT_TRUE(w.e90grad->isChecked());
  EXPECT_TRUE(w.eAusrRechts->isChecked());
  EXPECT_FALSE(w.eAusrLinks->isEnabled());
}

TEST_F(Druckeinrichtungqv4Test, EscapeAsksAndNoLeavesEverythingUnchanged) {
  lb::AktLabel->Ausrichtung = 0x11;
  lb::StoreAktLabel();
  // The record before the dialog is opened, as bytes, so that a change to any field of it would be
  // noticed.
  const std::vector<uint8_t> vorher = gespeicherteBytes();
  const lb::TLabelRec imSpeicher = *lb::AktLabel;
  {
    TDruckeinrichtungqv4 w;
    druckeinrichtungHooks().druckerDialog = [](QWidget *, QString &name,
                                               platform::TPrinterOrientation &o, int &) {
      name = QStringLiteral("Canon Selphy CP1300");
      o = platform::poLandscape;
      return true;
    };
    w.BitBtn1->click();
    w.eAusrRechts->setChecked(true);
    w.Memo->setPlainText(QStringLiteral("nicht speichern"));
    w.eVersatzh->SetValue(int32_t{9});
    // Prepares the reply to the next question: false is No, true is Yes. No ends the dialog with
    // result 2 and Yes with 1, the result of OK.
    answers = {false};
    taste(w, Qt::Key_Escape);
    EXPECT_EQ(questions, (std::vector<std::string>{"Setup speichern?"}));
    EXPECT_EQ(w.ModalResult(), 2);
  }
  EXPECT_EQ(gespeicherteBytes(), vorher);
  EXPECT_EQ(std::memcmp(lb::AktLabel, &imSpeicher, lb::LabelRecFixedSize), 0);
  EXPECT_EQ(notizen(), 0);
  EXPECT_EQ(shapes::DruckVersatzH, 0);
  EXPECT_EQ(werte.von, 5);

  // Yes stores as OK does.
  TDruckeinrichtungqv4 w;
  // The stored alignment 0x11 is centred both ways. Choosing right changes just the low nibble, so
  // 0x12 is saved.
  w.eAusrRechts->setChecked(true);
  answers = {true};
  taste(w, Qt::Key_Escape);
  EXPECT_EQ(w.ModalResult(), 1);
  EXPECT_EQ(gespeichert().Ausrichtung, 0x12);
}

TEST_F(Druckeinrichtungqv4Test, PlaceholdersAndTextButtonsOfTheEMailText) {
  // Sixteen named columns: the menu has 18 items in two columns.
  for (int i = 0; i < 16; ++i) {
    lb::TSpaltenDefRec c = lb::AktLabel->Logbuch.Spalten[i];
    c.Name = i == 1 ? std::string("Call") : "Feld" + std::to_string(i + 1);
    c.Breite = 20;
    lb::AktLabel->Logbuch.Spalten[i] = c;
  }
  lb::AktLabel->Logbuch.Art = lb::laDBase;
  lb::AktLabel->Kartenformat = "";
  lb::AktLabel->EMailArt = lb::emZweiBilder;
  lb::StoreAktLabel();
  // Fixed texts tell the buttons apart, and the number in the text proves that the dialog passes
  // on the kind of the e-mail.
  druckeinrichtungqv4Hooks().standardText = [](int art) {
    return "Standard " + std::to_string(art) + "\r\n<\"Call(2)\">";
  };
  druckeinrichtungqv4Hooks().tabellenText = [](int) { return std::string("Tabelle"); };
  int adressdatei = 0;
  druckeinrichtungqv4Hooks().adressDateiEditieren = [&] { ++adressdatei; };

  TDruckeinrichtungqv4 w;
  const auto &items = w.platzhalterItems;
  // Sixteen columns and the two table markers. A column carries its number counted from 1, the
  // markers carry 53 and 54.
  ASSERT_EQ(items.size(), 18u);
  EXPECT_EQ(items[1]->text(), QStringLiteral("Call"));
  EXPECT_EQ(items[1]->data().toInt(), 2);
  EXPECT_EQ(items[16]->text(), QStringLiteral("<TABELLE_START>"));
  EXPECT_EQ(items[16]->data().toInt(), 53);
  EXPECT_EQ(items[17]->data().toInt(), 54);
  // The menu holds a single action whose widget is a grid with the buttons, so the entries have to
  // be looked up in the grid and not among the actions.
  auto *spalten =
      static_cast<QWidgetAction *>(w.menueemailplatzhalter->actions().at(0))->defaultWidget();
  auto *grid = static_cast<QGridLayout *>(spalten->layout());
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->rowCount(), 10);
  spalten->adjustSize();
  png(*spalten, "platzhaltermenue");

  // A column's placeholder goes in at the cursor with a blank on both sides, in the column form:
  // the table's column 2 is not the call field 2.
  w.Memo->setPlainText(QStringLiteral("Hallo"));
  w.Memo->moveCursor(QTextCursor::End);
  items[1]->trigger();
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Hallo <\"Call(Sp2)\"> "));
  // The menu's entries are the items: a click on "Call" in the first column inserts it too.
  w.Memo->setPlainText(QStringLiteral("X"));
  w.Memo->moveCursor(QTextCursor::End);
  // Row 1 of the first column is the second item, "Call". Clicking its button must do the same as
  // triggering the item itself.
  qobject_cast<QPushButton *>(grid->itemAtPosition(1, 0)->widget())->click();
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("X <\"Call(Sp2)\"> "));
  // A table marker goes in at the cursor with a line break.
  w.Memo->setPlainText(QStringLiteral("AB"));
  // textCursor() returns a copy, so the moved cursor has to be set back. It now stands between A
  // and B, where the marker belongs.
  QTextCursor c = w.Memo->textCursor();
  c.setPosition(1);
  w.Memo->setTextCursor(c);
  items[16]->trigger();
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("A<TABELLE_START>\nB"));

  w.btnemaileinfach->click();
  // The hook's text has CR LF line ends, while the memo gives back a plain line feed.
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Standard 3\n<\"Call(2)\">"));
  w.btnemailTabelle->click();
  EXPECT_EQ(w.Memo->toPlainText(), QStringLiteral("Tabelle"));
  w.btnemailloeschen->click();
  EXPECT_TRUE(w.Memo->toPlainText().isEmpty());
  w.btnemailtextdatei->click();
  EXPECT_EQ(adressdatei, 1);
}

// The cursor is passed by reference and ends behind the inserted text. In the first row 13
// characters are inserted at 5, which gives 18.
TEST(PlatzhalterEinfuegen, InsertsAtTheCursor) {
  using enum PlatzhalterArt;
  struct Case {
    const char *text;
    int cursor, tag;
    PlatzhalterArt art;
    const char *caption;
    const char *erwartet;
    int danach;
  };
  // A cursor past the end is brought back to it: 99 in "ab" inserts at 2, and the marker of 14
  // characters with its line break ends at 17. The tag alone does not decide between a field and a
  // marker, since 53 occurs as both; art does.
  const Case cases[] = {
      {"Hallo", 5, 2, Feld, "Call", "Hallo <\"Call(2)\"> ", 18},
      {"", 0, 12, Feld, "Call", " <\"Call(12)\"> ", 14},
      // A column in the column form; a caption's parentheses and quotes cannot end it early.
      {"Hallo", 5, 4, Spalte, "CALL", "Hallo <\"CALL(Sp4)\"> ", 20},
      {"", 0, 7, Spalte, "Freq (\"MHz\")", " <\"Freq   MHz(Sp7)\"> ", 21},
      {"ab", 1, 53, Marke, "<TABELLE_START>", "a<TABELLE_START>\nb", 17},
      {"ab", 99, 54, Marke, "<TABELLE_ENDE>", "ab<TABELLE_ENDE>\n", 17},
      // The sibling logbook's fields 53 and 54 are fields.
      {"", 0, 53, Feld, "M3", " <\"M3(53)\"> ", 12},
  };
  for (const Case &c : cases) {
    // A copy, because the function moves the cursor it is given and the table is constant.
    int cursor = c.cursor;
    EXPECT_EQ(PlatzhalterEinfuegen(QString::fromUtf8(c.text), cursor, c.tag,
                                   QString::fromUtf8(c.caption), c.art),
              QString::fromUtf8(c.erwartet));
    EXPECT_EQ(cursor, c.danach) << c.erwartet;
  }
}

TEST_F(Druckeinrichtungqv4Test, TheSheetColourGoesToTheSettingsAndTheOpenEditor) {
  // Collects the colours the open editor is told, in their order, so that the last check can also
  // show which one was not passed on.
  std::vector<platform::TColor> editor;
  druckeinrichtungqv4Hooks().maskeneditorFarbe = [&](platform::TColor c) { editor.push_back(c); };
  platform::TColor angeboten = 0;
  // The colour is handed over in both directions: it comes in as the one offered and leaves as the
  // one chosen. The return value tells whether the choice was confirmed.
  controls::dialogHooks().chooseColor = [&](QWidget *, platform::TColor &c) {
    angeboten = c;
    c = 0x00445566;
    return true;
  };
  {
    TDruckeinrichtungqv4 w;
    w.btnmeHGFarbe->click();
    EXPECT_EQ(angeboten, platform::TColor{0x00112233});
    EXPECT_EQ(w.PmeHGFarbe->Color(), platform::TColor{0x00445566});
    w.btnendejq4->click();
  }
  EXPECT_EQ(setup().MeHGFarbe, 0x00445566);
  {
    TDruckeinrichtungqv4 w;
    // The standard colour hangs on a label instead of a button, so a mouse press is sent to it
    // directly.
    QMouseEvent klick(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.mehgStandard, &klick);
    EXPECT_EQ(w.PmeHGFarbe->Color(), platform::TColor{0x02D0F0FF});
    w.btnendejq4->click();
  }
  EXPECT_EQ(static_cast<uint32_t>(setup().MeHGFarbe), 0x02D0F0FFu);
  // A cancelled colour dialog keeps the colour; black reaches no editor.
  bool abbrechen = true;
  controls::dialogHooks().chooseColor = [&](QWidget *, platform::TColor &c) {
    c = 0;
    return !abbrechen;
  };
  {
    TDruckeinrichtungqv4 w;
    w.btnmeHGFarbe->click();
    EXPECT_EQ(w.PmeHGFarbe->Color(), platform::TColor{0x02D0F0FF});
    abbrechen = false;
    w.btnmeHGFarbe->click();
    w.btnendejq4->click();
  }
  // Three colours were saved but the editor heard of two. Black is still written to the settings,
  // as the next check shows.
  EXPECT_EQ(editor, (std::vector<platform::TColor>{0x00445566, 0x02D0F0FF}));
  EXPECT_EQ(setup().MeHGFarbe, 0);
}

TEST_F(Druckeinrichtungqv4Test, CalibrationButtonsAndTheAlignmentChoice) {
  auto ziel = std::make_shared<platform::RecordingTarget>(a4(100));
  // The hook captures the variable and not the target in it. Assigning a new target further down
  // is enough to send the next print there.
  druckeinrichtungHooks().druckziel = [&] { return ziel; };
  TDruckeinrichtungqv4 w;
  w.qxBitBtn2->click();
  EXPECT_EQ(w.pages->currentWidget(), w.tabtest);
  w.qxBitBtn4->click();
  ASSERT_EQ(ziel->Pages().size(), 1u);

  // The orientation switch turns the printer only and says so.
  w.qxBitBtn5->click();
  EXPECT_EQ(w.lOrient->Caption(), QStringLiteral("Querformat"));
  EXPECT_EQ(platform::Printer().Orientation(), platform::poLandscape);
  EXPECT_EQ(messages.back(), "Orientierung wurde gewechselt");
  w.qxBitBtn5->click();
  EXPECT_EQ(w.lOrient->Caption(), QStringLiteral("Hochformat"));
  EXPECT_EQ(lb::AktLabel->Querformat, 0);

  // The second test print, black only without a colour printer.
  ziel = std::make_shared<platform::RecordingTarget>(a4(100));
  w.cschwarzweiss->setChecked(true);
  w.qxBitBtn6->click();
  ASSERT_EQ(ziel->Pages().size(), 1u);
  const QImage &seite = ziel->Pages()[0];
  // A pixel counts as coloured if its strongest and weakest channel differ by more than 60, and as
  // black if it is close to grey and darker than 100. White and light grey count as neither.
  int farbig = 0, schwarz = 0;
  for (int y = 0; y < seite.height(); ++y)
    for (int x = 0; x < seite.width(); ++x) {
      const QColor p = seite.pixelColor(x, y);
      if (std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()}) > 60)
        ++farbig;
      else if (qGray(p.rgb()) < 100)
        ++schwarz;
    }
  EXPECT_EQ(farbig, 0);
  EXPECT_GT(schwarz, 0);

  // The alignment tab: each number and text checks its alignment and goes back.
  w.qxBitBtn7->click();
  EXPECT_EQ(w.pages->currentWidget(), w.tabausrichtung);
  // Numbers and texts are clicked as the user clicks them; the number 5 has no link.
  QMouseEvent klick(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Pairs a clickable label with the two radio buttons it must check, given as pointers to members
  // because the dialog is the same for each row.
  struct Case {
    platform::TLabel *link;
    QRadioButton *TDruckeinrichtungqv4::*h;
    QRadioButton *TDruckeinrichtungqv4::*v;
  };
  using T = TDruckeinrichtungqv4;
  // The labels are numbered row by row: index 3 v + h. Index 5 is v = 1 and h = 2, so right and
  // centred vertically; index 7 is centred and at the bottom.
  const Case cases[] = {
      {w.lNummer[0], &T::eAusrLinks, &T::eAusrOben},
      {w.lNummer[2], &T::eAusrRechts, &T::eAusrOben},
      {w.lNummer[5], &T::eAusrRechts, &T::eAusrVZentriert},
      {w.lNummer[8], &T::eAusrRechts, &T::eAusrUnten},
      {w.lAusrichtung[4], &T::eAusrHZentriert, &T::eAusrVZentriert},
      {w.lAusrichtung[7], &T::eAusrHZentriert, &T::eAusrUnten},
      {w.lAusrichtung[6], &T::eAusrLinks, &T::eAusrUnten},
      {w.lAusrichtung[2], &T::eAusrRechts, &T::eAusrOben},
  };
  for (const Case &c : cases) {
    // A link leads back to the general page, so the alignment page has to be opened again for each
    // row.
    w.pages->setCurrentWidget(w.tabausrichtung);
    QApplication::sendEvent(c.link, &klick);
    EXPECT_TRUE((w.*c.h)->isChecked());
    EXPECT_TRUE((w.*c.v)->isChecked());
    EXPECT_EQ(w.pages->currentWidget(), w.taballgemein);
  }
  w.pages->setCurrentWidget(w.tabausrichtung);
  // Index 4 is the number 5 in the middle. Staying on the page shows that the click had no effect.
  QApplication::sendEvent(w.lNummer[4], &klick);
  EXPECT_EQ(w.pages->currentWidget(), w.tabausrichtung);
}

TEST_F(Druckeinrichtungqv4Test, MenuPanelsShowTheirPagesAndPictures) {
  shapes::DruckVersatzH = 2;
  TDruckeinrichtungqv4 w;
  QMouseEvent klick(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  png(w, "allgemein");
  // The menu entries are panels, so a mouse press is sent to them. The chosen one takes the accent
  // colour.
  QApplication::sendEvent(w.panelmenuenotizen, &klick);
  EXPECT_EQ(w.pages->currentWidget(), w.tabnotizen);
  EXPECT_EQ(w.panelmenuenotizen->Color(), controls::AkzentFarbe);
  w.Memo->setPlainText(QStringLiteral("Nur für DX-Karten"));
  png(w, "notizen");
  QApplication::sendEvent(w.panelmenuekalibrierung, &klick);
  EXPECT_EQ(w.pages->currentWidget(), w.tabkalibrierung);
  png(w, "kalibrierung");
  // Down steps through the pages by their tags, not while the memo has the focus.
  taste(w, Qt::Key_Down);
  EXPECT_EQ(w.pages->currentWidget(), w.taballgemein);
  w.qxBitBtn2->click();
  png(w, "test");
  w.qxBitBtn7->click();
  png(w, "ausrichtung");
  // Help of the form's own context.
  w.btnhilfejq4->click();
  // The fixture records the help contexts asked for. A single entry proves that nothing before it
  // opened the help.
  EXPECT_EQ(help, (std::vector<int>{HilfeDruckeinrichtungqv4}));
}

TEST_F(Druckeinrichtungqv4Test, EMailPicturesOfBothPages) {
  emailLabel(lb::emEinBild);
  TDruckeinrichtungqv4 w;
  // For an e-mail label the notes hold the text of the mail, so both the menu panel and the tab
  // have to change their names.
  EXPECT_EQ(
      w.panelmenuenotizen->findChild<platform::TLabel *>(QStringLiteral("caption"))->Caption(),
      QStringLiteral("    EMail-Text"));
  EXPECT_EQ(w.pages->tabText(w.pages->indexOf(w.tabnotizen)), QStringLiteral("EMail-Text"));
  w.cemailtextdatei->setChecked(false);
  w.comboEMail->setCurrentIndex(2);
  png(w, "email_allgemein");
  w.pages->setCurrentWidget(w.tabnotizen);
  w.Memo->setPlainText(QStringLiteral("Hallo <\"Call(2)\">,\ndanke für das QSO!"));
  png(w, "email_text");
}

// At a larger desktop font every page of a card's and of an e-mail label's options reads
// whole: no caption cut or under its field, nothing reaching past its page, and the window
// as large as its pages need, its buttons inside it.
TEST_F(Druckeinrichtungqv4Test, EveryPageReadsWholeAtALargerDesktopFont) {
  // The card comes first, because emailLabel rewrites the stored label and nothing in this test
  // turns it back.
  for (const bool mail : {false, true}) {
    if (mail)
      emailLabel(lb::emEinBild);
    quivel::test::AtDesktopFontSizes([&](const std::string &size) {
      const std::string art =
          (mail ? "email" : "karte") + (size == "default font" ? "" : "_" + size);
      // The dialog is built inside the callback so that it lays itself out with the font size
      // being tried.
      TDruckeinrichtungqv4 w;
      w.show();
      for (QWidget *seite :
           {w.taballgemein, w.tabnotizen, w.tabkalibrierung, w.tabtest, w.tabausrichtung}) {
        w.pages->setCurrentWidget(seite);
        // Pending layout events have to be handled after a page change; otherwise positions from
        // before the layout would be measured.
        QApplication::processEvents();
        EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{})
            << art << " " << seite->objectName().toStdString();
        EXPECT_EQ(quivel::test::OutsideFaults(seite), std::vector<std::string>{}) << art;
        w.grab().save(QString::fromStdString(test::testOutputDir() + "/druckoptionen_" + art + "_" +
                                             seite->objectName().toStdString() + ".png"));
      }
      // The window itself and the groups are checked as well as the pages, since a page can fit
      // while a group inside it or the row of buttons around it does not.
      for (QWidget *p :
           std::initializer_list<QWidget *>{&w, w.paneldrucker, w.panelemail, w.gruppeausrichtung})
        EXPECT_EQ(quivel::test::OutsideFaults(p), std::vector<std::string>{}) << art;
    });
  }
}

// Without a current label the dialog still edits the run, the offsets and the colour.
TEST_F(Druckeinrichtungqv4Test, WithoutALabelOnlyTheProgramWideValuesChange) {
  // Closing the file leaves AktLabel null, so the dialog has to open and save without a label to
  // work on.
  lb::CloseQVLABELS();
  ASSERT_EQ(lb::AktLabel, nullptr);
  {
    TDruckeinrichtungqv4 w;
    EXPECT_FALSE(w.eAusrLinks->isEnabled());
    EXPECT_TRUE(w.Memo->toPlainText().isEmpty());
    w.eVersatzv->SetValue(int32_t{-3});
    w.eKopien->SetValue(int32_t{6});
    w.Memo->setPlainText(QStringLiteral("ohne Label"));
    w.btnendejq4->click();
    EXPECT_EQ(w.ModalResult(), 1);
  }
  EXPECT_EQ(shapes::DruckVersatzV, -3);
  EXPECT_EQ(werte.kopien, 6);
  // The typed memo has no label to belong to, so no note may be added.
  EXPECT_EQ(notizen(), 0);
  // The label can only be read with its file open. Its TextNr must still be 0, which shows that
  // the dialog did not write to it behind the scenes.
  ASSERT_TRUE(lb::OpenQVLABELS());
  const int32_t textNr = gespeichert().TextNr;
  EXPECT_EQ(textNr, 0);
}

// The entry points other windows call.
TEST_F(Druckeinrichtungqv4Test, ShowDruckeinrichtungAndTheLabelsPrinter) {
  // Takes the place of the modal loop: it fills in the dialog and confirms it at once, so
  // ShowDruckeinrichtung returns. Other windows still go to the fixture's answer.
  platform::guiHooks().modal = [this](QDialog &window) {
    if (auto *w = dynamic_cast<TDruckeinrichtungqv4 *>(&window)) {
      w->eVon->SetValue(int32_t{8});
      w->btnendejq4->click();
      return w->ModalResult();
    }
    return answer(window);
  };
  EXPECT_EQ(ShowDruckeinrichtung(), 1);
  EXPECT_EQ(werte.von, 8);

  // A label built by hand, never stored, so the selection has to work from the argument and not
  // from AktLabel.
  lb::TLabelRec label{};
  // Shorter than the printer's full name, as a stored name can be, so the printer has to be found
  // by the beginning of its name.
  label.Druckername = "Canon Selphy";
  label.DruckQualitaet = 300;
  label.BenutzerFormat = 255;
  label.PapierBreite = 100;
  label.PapierHoehe = 150;
  SelectLabelDruckerFuer(label);
  EXPECT_EQ(platform::Printer().PrinterName(), QStringLiteral("Canon Selphy CP1300"));
  const TDevMode d = AktuellerDevMode();
  EXPECT_EQ(d.YResolution, 300);
  EXPECT_EQ(d.PaperSize, DMPAPER_USER);
  // The paper size is given in tenths of a millimetre: 100 mm become 1000 and 150 mm become 1500.
  EXPECT_EQ(d.PaperWidth, 1000);
  EXPECT_EQ(d.PaperLength, 1500);
}

} // namespace
} // namespace quivel::output::testing
