// The journal's grid and its dialog: titles and sort entries, adding, changing and deleting an
// entry through the dialog, the button states and the refusal of a date that cannot be read.

#include "controls/browgrid.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/qxdatum.h"
#include "controls/qxedit.h"
#include "logbook/logbook_fixture.h"
#include "output/gedruckt.h"
#include "output/printedf.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "recordstore/dates.h"
#include "text/texthelpers.h"

#include <QComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

// The captions of a window's labels, joined.
std::string LabelTexts(QWidget &w) {
  // findChildren also looks into nested widgets, so the text is found wherever the message window
  // places its label. The order of the parts is not relied on; the tests search for a piece of the
  // text.
  std::string all;
  for (auto *l : w.findChildren<platform::TLabel *>())
    all += platform::fromQString(l->Caption()) + "|";
  return all;
}

// Fixture with the journal file open and a grid on it. The journal dialog is driven through
// answer(), and the outcome is read back from the file with entries(), independent of what the
// grid shows.
class PrintedFormTest : public lb::testing::LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    // The journal must be open before the grid, which is connected by the adapters and then opened
    // on it.
    ASSERT_TRUE(lb::OpenPRINTED());
    grid = std::make_unique<controls::TqxBrow>();
    grid->resize(700, 240);
    InstallGedrucktAdapters(*grid);
    ASSERT_TRUE(OpenGedrucktBrow(*grid));
  }
  void TearDown() override {
    // The grid goes first, while the journal it reads from is still there; the base fixture takes
    // down the rest.
    grid.reset();
    LogbookTest::TearDown();
  }

  // Answers every modal window: the journal dialog by `drive`, a warning by recording its text.
  platform::ScopedModalHook answer(std::function<int(TPrintedForm &)> drive) {
    // The caller must keep the returned object in a variable, because the hook ends with it. drive
    // is captured by copy, since the parameter is gone once this method has returned.
    return platform::ScopedModalHook([this, drive](QDialog &w) {
      if (auto *form = qobject_cast<TPrintedForm *>(&w))
        return drive(*form);
      // Whatever is not the journal dialog counts as a warning: its text is kept and it is
      // answered with 1, so no test waits for input.
      warnings.push_back(LabelTexts(w));
      return 1;
    });
  }

  std::vector<lb::TGedrucktRec> entries() {
    std::vector<lb::TGedrucktRec> out;
    rs::TIFDFile *f = lb::Dateien.PRINTED.F;
    // Key 3 orders by printing date and then call. The loop ends when a step sets an error class,
    // which an empty journal does at the first one.
    for (f->FirstRecord(3); rs::IfdErrorClass == 0; f->NextRecord(3))
      out.push_back(*lb::Dateien.PRINTED.rec<lb::TGedrucktRec>());
    return out;
  }

  std::unique_ptr<controls::TqxBrow> grid;
  std::vector<std::string> warnings;
};

TEST_F(PrintedFormTest, ControlsHelpAndButtonStates) {
  TPrintedForm form;
  EXPECT_EQ(form.windowTitle(), "Quivel");
  EXPECT_EQ(form.Seiten->tabText(0), "Gedruckter Datensatz");
  EXPECT_EQ(form.eQSLManager->toolTip(), "QSL-Manager");
  EXPECT_EQ(platform::HelpContext(form.eGDatum), 100170001);
  EXPECT_EQ(platform::HelpContext(form.eQSLManager), 100170002);
  EXPECT_EQ(platform::HelpContext(form.eQSODatum), 100170003);
  EXPECT_EQ(platform::HelpContext(form.eMode), 100170004);
  EXPECT_EQ(platform::HelpContext(form.eBand), 100170005);
  EXPECT_EQ(platform::HelpContext(form.eBemerkung), 100170006);
  ASSERT_EQ(form.eMode->count(), 12);
  EXPECT_EQ(form.eMode->itemText(11), "PSK31");
  ASSERT_EQ(form.eBand->count(), 17);
  EXPECT_EQ(form.eBand->itemText(16), "3 cm");
  EXPECT_EQ(form.btnCancel->ModalResult(), 2);

  // ok is the state expected for the OK button, uebernahme the one for the button that stores and
  // stays open.
  struct Case {
    bool neu;
    const char *datum, *call, *qsoDatum;
    bool ok, uebernahme;
  };
  // Each of the two dates and the call is left out once, and either button needs all three. The
  // last two cases have the same texts and differ in Neu: storing and staying open is offered for
  // a new entry, not for a change.
  const Case cases[] = {
      {true, "", "", "", false, false},
      {true, "01.04.2024", "", "15.03.2024", false, false},
      {true, "01.04.2024", "QQ1XYZ", "", false, false},
      {true, "", "QQ1XYZ", "15.03.2024", false, false},
      {true, "01.04.2024", "QQ1XYZ", "15.03.2024", true, true},
      {false, "01.04.2024", "QQ1XYZ", "15.03.2024", true, false},
  };
  EXPECT_FALSE(form.btnOK->isEnabled());
  EXPECT_FALSE(form.btnUebernahme->isEnabled());
  for (const Case &c : cases) {
    form.Neu = c.neu;
    // The button states follow changes of the fields, and setting a text that is already there is
    // no change. Clearing the call and setting it last gives a change with everything else in
    // place; otherwise the last case, with the same texts as the one before, would keep the old
    // states.
    form.eCall->clear();
    form.eGDatum->setText(c.datum);
    form.eQSODatum->setText(c.qsoDatum);
    form.eCall->setText(c.call);
    EXPECT_EQ(form.btnOK->isEnabled(), c.ok) << c.datum << "|" << c.call << "|" << c.qsoDatum;
    EXPECT_EQ(form.btnUebernahme->isEnabled(), c.uebernahme);
  }
}

TEST_F(PrintedFormTest, InvalidDatesAreRefusedAndNothingIsStored) {
  // The dialog is not run modally in this test, so the hook serves to collect the warnings.
  auto hook = answer([](TPrintedForm &) { return 2; });
  // An empty printing date, an empty QSO date and a day 32, which has the right form but does not
  // exist.
  for (const auto &[datum, qsoDatum] : {std::pair{"", "15.03.2024"}, std::pair{"01.04.2024", ""},
                                        std::pair{"32.01.2024", "15.03.2024"}}) {
    TPrintedForm form;
    form.Neu = true;
    form.Grid = grid.get();
    form.eGDatum->setText(datum);
    form.eQSODatum->setText(qsoDatum);
    form.eCall->setText("QQ1XYZ");
    // The handler is called directly, because the button is disabled while a date is empty and a
    // click on it would do nothing.
    form.btnOKClick();
    // The result is still 0, so the dialog has not been ended and the input can be corrected.
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.eCall->text(), "QQ1XYZ"); // the dialog stays as it was
  }
  // One warning for each refused input; the size is asserted before the texts are looked at.
  ASSERT_EQ(warnings.size(), 3u);
  for (const std::string &w : warnings) {
    EXPECT_NE(w.find(GedrucktDatumHeadline), std::string::npos) << w;
    EXPECT_NE(w.find("Falsche Datumsangabe! (richtig: 12.34.5678)"), std::string::npos) << w;
  }
  EXPECT_EQ(lb::Dateien.PRINTED.F->RecordCount(), 0);
}

TEST_F(PrintedFormTest, AddChangeAndDeleteThroughTheGrid) {
  {
    // The hook stays inside its own block, so the next dialog gets the driver of the next block.
    auto hook = answer([](TPrintedForm &f) {
      EXPECT_TRUE(f.Neu);
      EXPECT_EQ(f.eGDatum->text(), "");
      EXPECT_EQ(f.eMode->currentIndex(), -1);
      f.eGDatum->setText("01.04.2024");
      f.eCall->setText("QQ1XYZ");
      f.eQSODatum->setText("15.03.2024");
      f.eQSLManager->setText("QQ9MGR");
      // Index 0 is CW and index 4 is 20 m, as the stored row shows below.
      f.eMode->setCurrentIndex(0);
      f.eBand->setCurrentIndex(4);
      f.eBemerkung->setText("tnx");
      // "Übernehmen" stores and clears call and manager for the next entry.
      f.btnUebernahme->click();
      EXPECT_EQ(f.eCall->text(), "");
      EXPECT_EQ(f.eQSLManager->text(), "");
      // Only what differs is typed for the second entry. QSO date, mode and remark are still in
      // the dialog from the first one, which is why both rows end with them.
      f.eCall->setText("QQ2AB");
      f.eGDatum->setText("02.04.2024");
      // No band chosen: the entry is stored with Band 0 and its row has an empty column.
      f.eBand->setCurrentIndex(-1);
      f.btnOK->click();
      return f.result();
    });
    EditGedruckt(*grid, true);
  }
  auto all = entries();
  ASSERT_EQ(all.size(), 2u);
  // Call and manager are padded to 20 characters and an empty manager becomes 20 blanks, so the
  // columns line up.
  EXPECT_EQ(GedrucktRowText(all[0]),
            " 01.04.2024;QQ1XYZ              ;15.03.2024;CW;20 m;QQ9MGR              ;tnx");
  EXPECT_EQ(GedrucktRowText(all[1]),
            " 02.04.2024;QQ2AB               ;15.03.2024;CW;;                    ;tnx");
  EXPECT_EQ(all[1].Band, 0);
  // The grid stands on the last entry stored.
  controls::IFDKeyStr key;
  grid->GetCurrentKey(key);
  // The key is the printing date followed by the call padded to 20 characters, so the padding is
  // part of the comparison.
  EXPECT_EQ(key, rs::DateToKey(rs::DMYToDate(2, 4, 2024)) + quivel::text::PadStr("QQ2AB", 20));

  // Changing the current entry: the dialog shows it and stores over it.
  {
    auto hook = answer([](TPrintedForm &f) {
      EXPECT_FALSE(f.Neu);
      EXPECT_EQ(f.eGDatum->text(), "02.04.2024");
      EXPECT_EQ(f.eCall->text(), "QQ2AB");
      EXPECT_EQ(f.eMode->currentIndex(), 0);
      EXPECT_EQ(f.eBand->currentIndex(), -1);
      EXPECT_TRUE(f.btnOK->isEnabled());
      // A change is finished with OK; the button for a series of new entries stays off.
      EXPECT_FALSE(f.btnUebernahme->isEnabled());
      f.eBemerkung->setText("direct");
      f.eBand->setCurrentIndex(16);
      f.btnOK->click();
      return f.result();
    });
    EditGedruckt(*grid, false);
  }
  all = entries();
  // Still two entries: the change has replaced the record instead of adding one.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].Bemerkung.str(), "direct");
  EXPECT_EQ(GedrucktBandText(all[1].Band), "3 cm");

  // Deletes the entry the grid stands on, the changed QQ2AB. The second call below finds the grid
  // on the remaining entry without anything being selected in between.
  DeleteGedruckt(*grid);
  all = entries();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Call.str(), "QQ1XYZ");
  DeleteGedruckt(*grid);
  EXPECT_TRUE(entries().empty());
  DeleteGedruckt(*grid); // nothing left: nothing happens
  {
    int shown = 0;
    // Counts the call and then returns 2, the value after the comma. A dialog shown by mistake
    // would be cancelled and show up in the counter.
    auto hook = answer([&shown](TPrintedForm &) { return ++shown, 2; });
    EditGedruckt(*grid, false); // no current entry: no dialog
    EXPECT_EQ(shown, 0);
  }
}

TEST_F(PrintedFormTest, TitlesSortEntriesAndKeys) {
  EXPECT_EQ(grid->SearchColumn(), "Call");
  // The grid opens on key 3, which is the entry "Gedruckt" in the sort list.
  EXPECT_EQ(grid->GetKeyNr(), 3);
  ASSERT_EQ(grid->SortEntryCount(), 5);
  std::vector<std::string> sorts;
  for (int i = 0; i < 5; ++i) {
    std::string s;
    grid->GetSortEntry(i, s);
    sorts.push_back(s);
    controls::IFDKeyStr lo, hi;
    // Entries count from 0 and keys from 1: "Call" at 0 gives key 1, "Gedruckt" at 2 gives key 3.
    // The order of the sort list therefore has to match the order of the keys in the file.
    EXPECT_EQ(grid->OnSortList2Key(i, lo, hi), i + 1);
  }
  EXPECT_EQ(sorts, (std::vector<std::string>{"Call", "QSO-Datum", "Gedruckt", "Bemerkung",
                                             "QSL-Manager"}));
  EXPECT_EQ(grid->Titles(), GedrucktTitles());
}

} // namespace
} // namespace quivel::output
