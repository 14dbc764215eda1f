// The conditions dialog: its rows as condition records, the value-field rule, the settings
// rows and the named-selection block; rendered for a look.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/logbook_fixture.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahlqso.h"
#include "shell/auswoptionen.h"
#include "support/captions.h"
#include "support/shell_env.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
// The logbook fixture in the shell's test environment, which takes the shell's hooks back.
using LogbookTest = lb::testing::LogbookFixture<quivel::test::ShellEnv>;

// Gives the dialog a logbook definition with three text columns, so a row's field list has three
// entries, and a settings file with one record. The tests read that record back after a button has
// been clicked.
class AuswOptionenTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
    ASSERT_TRUE(lb::OpenKEVASETP());
    rs::TIFDFile *f = lb::Dateien.KEVASETP.F;
    // The record goes in with its fields cleared, so the stored condition fields start at 0 and
    // not at 255. The cancel test relies on that 0 to tell an untouched record from a written one.
    f->ClearRecord();
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::CloseKEVASETP();
  }

  // Reads from the settings file and not from the dialog, so a test sees what was really stored.
  // The record is copied out while the file is still open, and the copy stays valid after the
  // close.
  lb::TSetupRec settings() {
    lb::TSetupRec s{};
    EXPECT_TRUE(lb::OpenKEVASETP());
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    std::memcpy(static_cast<void *>(&s), lb::Dateien.KEVASETP.Buf, sizeof s);
    lb::CloseKEVASETP();
    return s;
  }
};

// Five calls with their commas and a short one: 5 * 7 + 5 = 40 characters. That is twice what the
// settings keep of a value, so a cut shows; the first 20 characters end just after QQ1CCC.
const std::string k40 = "QQ1AAA,QQ1BBB,QQ1CCC,QQ1DDD,QQ1EEE,QQ1FF";

TEST_F(AuswOptionenTest, RowsBecomeRecordsSettingsAndABlock) {
  ASSERT_EQ(k40.size(), 40u);
  TAuswOptionen d;
  EXPECT_EQ(d.windowTitle(), "Auswahl-Optionen");
  EXPECT_EQ(d.FeldNur[0]->count(), 3);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(d.OpNur[r]->count(), r < 3 ? 15 : 8);
    EXPECT_EQ(d.OpNicht[r]->count(), r < 3 ? 15 : 8);
  }
  d.FeldNur[0]->setCurrentIndex(1);
  d.OpNur[0]->setCurrentIndex(lb::boBeginntMit);
  d.WertNur[0]->setText(QString::fromStdString(k40));
  // "leer" with a field clears and disables the value; without a field it stays.
  d.WertNur[1]->setText("x");
  // The value is already filled when the field and then the operator are chosen, so the rule has
  // something to clear.
  d.FeldNur[1]->setCurrentIndex(2);
  d.OpNur[1]->setCurrentIndex(lb::boLeer);
  EXPECT_FALSE(d.WertNur[1]->isEnabled());
  EXPECT_TRUE(d.WertNur[1]->text().isEmpty());
  // No field is chosen in this row, so the same operator leaves the value alone. Its record
  // further down therefore has field 255, the operator and the text y.
  d.WertNicht[2]->setText("y");
  d.OpNicht[2]->setCurrentIndex(lb::boLeer);
  EXPECT_TRUE(d.WertNicht[2]->isEnabled());
  EXPECT_EQ(d.WertNicht[2]->text(), "y");

  struct Want {
    bool nicht;
    int row;
    uint8_t feld, op;
    std::string wert;
  };
  // A list without a selection has index -1, which becomes 255 in the one-byte field of the
  // record. Untouched rows thus read 255, 255 and an empty value, while index 1 in the field list
  // is stored as 1.
  const Want table[] = {{false, 0, 1, lb::boBeginntMit, k40},
                        {false, 1, 2, lb::boLeer, ""},
                        {false, 2, 255, 255, ""},
                        {false, 3, 255, 255, ""},
                        {true, 2, 255, lb::boLeer, "y"},
                        {true, 0, 255, 255, ""}};
  const auto nur = d.Zeilen(false);
  const auto nicht = d.Zeilen(true);
  ASSERT_EQ(nur.size(), 4u);
  ASSERT_EQ(nicht.size(), 4u);
  for (const Want &w : table) {
    const lb::TBedingungRec &r = (w.nicht ? nicht : nur)[w.row];
    EXPECT_EQ(int{r.Feld}, int{w.feld}) << w.nicht << w.row;
    EXPECT_EQ(int{r.Op}, int{w.op}) << w.nicht << w.row;
    EXPECT_EQ(r.Wert.str(), w.wert) << w.nicht << w.row;
  }
  // Row r has its field at byte r and its operator at 4 + r; the first value starts at byte 8 with
  // its length, followed by the characters. The second group starts at 412, so its row 2 has the
  // field at 414 and the operator at 418.
  const AuswahlBlock block = d.BuildBlock();
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[4], lb::boBeginntMit);
  EXPECT_EQ(block[8], 40);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&block[9]), 40), k40);
  EXPECT_EQ(block[412 + 2], 0xFF);
  EXPECT_EQ(block[416 + 2], lb::boLeer);

  d.btnendejq4->click();
  EXPECT_EQ(d.result(), 1);
  const lb::TSetupRec s = settings();
  EXPECT_EQ(s.AuswNurFeld[0], 1);
  EXPECT_EQ(s.AuswNurOp[0], lb::boBeginntMit);
  // The settings hold only 20 characters of a value, while the block built above carried all 40.
  EXPECT_EQ(s.AuswNurWert[0].str(), k40.substr(0, 20));
  EXPECT_EQ(s.AuswNurFeld[3], 0xFF);

  // Opened again, the rows come back from the settings.
  TAuswOptionen again;
  EXPECT_EQ(again.FeldNur[0]->currentIndex(), 1);
  EXPECT_EQ(again.WertNur[0]->text().toStdString(), k40.substr(0, 20));
  EXPECT_EQ(again.OpNicht[2]->currentIndex(), lb::boLeer);
  // The block brings back the 20 characters the settings had cut off, so a saved selection can
  // hold longer values than the settings do.
  again.LoadBlock(block);
  EXPECT_EQ(again.WertNur[0]->text().toStdString(), k40);
}

TEST_F(AuswOptionenTest, ResetThenOKLeavesMinusOneAndEmptyRows) {
  {
    // The first dialog leaves real values in the settings, so the reset that follows has something
    // to remove. The scope ends it before the second dialog is built and loads them.
    TAuswOptionen d;
    d.FeldNur[0]->setCurrentIndex(0);
    d.OpNur[0]->setCurrentIndex(0);
    d.WertNur[0]->setText("CW");
    d.btnendejq4->click();
  }
  TAuswOptionen d;
  EXPECT_EQ(d.WertNur[0]->text(), "CW");
  d.btnLogcheckreset->click();
  d.btnendejq4->click();
  const lb::TSetupRec s = settings();
  for (int r = 0; r < 4; ++r) {
    // The byte 0xFF is -1 cut to eight bits. It has to differ from 0, because 0 is the first entry
    // of a list and a valid choice.
    EXPECT_EQ(s.AuswNurFeld[r], 0xFF);
    EXPECT_EQ(s.AuswNurOp[r], 0xFF);
    EXPECT_EQ(s.AuswNichtFeld[r], 0xFF);
    EXPECT_EQ(s.AuswNichtOp[r], 0xFF);
    EXPECT_TRUE(s.AuswNurWert[r].str().empty());
  }
  TAuswOptionen next;
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(next.FeldNur[r]->currentIndex(), -1);
    EXPECT_EQ(next.OpNur[r]->currentIndex(), -1);
    EXPECT_TRUE(next.WertNur[r]->text().isEmpty());
  }
}

TEST_F(AuswOptionenTest, CancelChangesNothingAndLoadTakesTheChosenBlock) {
  TAuswOptionen d;
  d.FeldNur[0]->setCurrentIndex(2);
  d.btnabbruchjq4->click();
  EXPECT_EQ(d.result(), 2);
  // The record from SetUp still holds 0 here; had the cancel button written the rows, this would
  // be 2.
  EXPECT_EQ(settings().AuswNurFeld[0], 0);

  AuswahlBlock saved{};
  // The two hooks replace the windows for saving and loading a selection: one keeps the block in a
  // local variable, the other hands it back and returns true for a block that was chosen.
  auswOptionenHooks().speichereAuswahl = [&](QWidget *, const AuswahlBlock &b) { saved = b; };
  auswOptionenHooks().ladeAuswahl = [&](QWidget *, AuswahlBlock &b) {
    b = saved;
    return true;
  };
  d.OpNur[0]->setCurrentIndex(lb::boGleich);
  d.WertNur[0]->setText("SSB");
  d.btnspeichernalle->click();
  // The reset between saving and loading empties the rows, so the values checked below can only
  // come from the block. Index 2 of the field was chosen before the cancel and is still in the
  // dialog when it is saved.
  d.btnLogcheckreset->click();
  d.btnLadenalle->click();
  EXPECT_EQ(d.FeldNur[0]->currentIndex(), 2);
  EXPECT_EQ(d.WertNur[0]->text(), "SSB");
  EXPECT_TRUE(d.btnendejq4->isEnabled());
}

TEST_F(AuswOptionenTest, Renders) {
  TAuswOptionen d;
  d.FeldNur[0]->setCurrentIndex(2);
  d.OpNur[0]->setCurrentIndex(0);
  d.WertNur[0]->setText("CW");
  d.FeldNur[1]->setCurrentIndex(1);
  d.OpNur[1]->setCurrentIndex(lb::boBeginntMit);
  d.WertNur[1]->setText("QQ1");
  // The captions are checked at this fixed size while the window is shown, since whether a text
  // fits depends on the layout.
  d.resize(560, 280);
  d.show();
  EXPECT_EQ(quivel::test::CaptionFaults(&d), std::vector<std::string>{});
  const QImage img = d.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/auswoptionen.png"));
}

} // namespace
} // namespace quivel::shell
