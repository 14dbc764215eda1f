// The search over the lists of the QSO selection window: the index search and the walk on a
// row logbook and on a logbook in the sibling programs' layout, a partial date completed, a
// portable call found by its call key, a walk without a match, and the four stored settings.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/activelogbook.h"
#include "logbook/logbook_fixture.h"
#include "platform/hooks.h"
#include "recordstore/dates.h"
#include "shell/auswahlqso.h"
#include "shell/suche.h"
#include "support/captions.h"
#include "support/shell_env.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
// The logbook fixture in the shell's test environment, which takes the shell's hooks back.
using LogbookTest = lb::testing::LogbookFixture<quivel::test::ShellEnv>;

// The call of the log list's current row.
std::string rowCall(Tauswahlqso &w, uint8_t field) {
  EXPECT_EQ(w.BrowLinks->ReadRowRecord(), 0);
  std::string v;
  lb::ReadLogFeld(2, field, lb::lsLogbuch, v);
  return v;
}

void setSearch(TSuche &s, int item, const std::string &text, bool sort, bool beginn) {
  s.eSuchfeld->setCurrentIndex(item);
  s._eSuche->SetTextValue(text);
  s.eSort->setChecked(sort);
  s.eBeginn->setChecked(beginn);
  s.ComboWer->setCurrentIndex(0);
}

class SucheRowTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
    def().FeldKarte2[5] = 1;
    def().FeldKarte1[0] = 2;
    auswahlQsoHooks().processEvents = [] {};
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    const char *rows[] = {"01.03.2024;QQ5AA;CW",  "02.03.2024;QQ1BB;SSB", "03.03.2024;QQ3CC;ft8",
                          "04.03.2024;QQ2DD;CW",  "05.03.2024;QQ4EE;FT8", "06.03.2024;QQ3FF;SSB",
                          "07.03.2024;QQ9GG;RTTY"};
    for (const char *r : rows)
      addRow(lb::lsLogbuch, line(r));
    lb::CloseLogbuch(2, lb::lsLogbuch);
  }
};

TEST_F(SucheRowTest, IndexSearchSwitchesTheOrderAndWalksCompareUpperCased) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  {
    // By the CALL column's index (added as a key column): the first call at or after "QQ3".
    TSuche s(&w);
    ASSERT_EQ(s.eSuchfeld->count(), 3);
    setSearch(s, 1, "qq3", true, true);
    EXPECT_TRUE(s.btnendejq3Click());
    EXPECT_EQ(s.result(), 1);
  }
  EXPECT_EQ(rowCall(w, 2), "QQ3CC");
  EXPECT_NE(w.BrowLinks->GetKeyNr(), 1);
  const uint16_t callKey = w.BrowLinks->GetKeyNr();
  {
    // A walk in the list's order from its current row: "ft8" in lower case is found in both
    // spellings; the first one at or after the current row in call order is QQ3CC itself.
    TSuche s(&w);
    setSearch(s, 2, "ft8", false, false);
    EXPECT_TRUE(s.btnendejq3Click());
  }
  EXPECT_EQ(rowCall(w, 2), "QQ3CC");
  EXPECT_EQ(w.BrowLinks->GetKeyNr(), callKey);
  {
    // Two rows further on in call order the walk starts at QQ4EE and finds its "FT8".
    w.BrowLinks->LineDown();
    w.BrowLinks->LineDown();
    TSuche s(&w);
    setSearch(s, 2, "FT", false, false);
    EXPECT_TRUE(s.btnendejq3Click());
  }
  EXPECT_EQ(rowCall(w, 2), "QQ4EE");
  {
    // A walk without a match leaves the list on its row, and the file on that row's record.
    const int32_t ref = w.BrowLinks->GetCurrentRef();
    TSuche s(&w);
    setSearch(s, 2, "PSK", false, true);
    EXPECT_FALSE(s.btnendejq3Click());
    EXPECT_EQ(s.result(), 1);
    EXPECT_EQ(w.BrowLinks->GetCurrentRef(), ref);
    EXPECT_EQ(lb::GetLogbuchFile(2, lb::lsLogbuch)->CurrentRef(), ref);
  }
  EXPECT_EQ(rowCall(w, 2), "QQ4EE");
}

TEST_F(SucheRowTest, TheFourSettingsAreStoredAfterOKOnlyAndRestored) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  const auto bytes = [] {
    const auto *p =
        reinterpret_cast<const uint8_t *>(lb::AktLabel) + offsetof(lb::TLabelRec, Logbuch) + 2478;
    return std::string(reinterpret_cast<const char *>(p), 4);
  };
  EXPECT_EQ(bytes(), std::string(4, '\0'));
  {
    TSuche s(&w);
    // A new description: first field, both boxes ticked, the log list.
    EXPECT_EQ(s.eSuchfeld->currentIndex(), 0);
    EXPECT_TRUE(s.eSort->isChecked());
    EXPECT_TRUE(s.eBeginn->isChecked());
    EXPECT_EQ(s.ComboWer->currentIndex(), 0);
    s.eSuchfeld->setCurrentIndex(2);
    s.eSort->setChecked(false);
    s.ComboWer->setCurrentIndex(1);
    s.btnabbruchjq4->click();
  }
  EXPECT_EQ(bytes(), std::string(4, '\0'));
  {
    TSuche s(&w);
    s.eSuchfeld->setCurrentIndex(2);
    s.eSort->setChecked(false);
    s.ComboWer->setCurrentIndex(1);
    s._eSuche->SetTextValue("CW");
    s.btnendejq4->click();
  }
  EXPECT_EQ(bytes(), std::string("\x02\xFF\x00\x01", 4));
  TSuche again(&w);
  EXPECT_EQ(again.eSuchfeld->currentIndex(), 2);
  EXPECT_FALSE(again.eSort->isChecked());
  EXPECT_TRUE(again.eBeginn->isChecked());
  EXPECT_EQ(again.ComboWer->currentIndex(), 1);
  again._eSuche->SetTextValue("QQ3");
  again.show();
  EXPECT_EQ(quivel::test::CaptionFaults(&again), std::vector<std::string>{});
  again.grab().save(QString::fromStdString(quivel::test::testOutputDir() + "/suche.png"));
}

// A logbook of the sibling programs ("ZENTRELLA"): fields 1 CALL, 2 Datum, 18 DOK, 24 DXCC;
// keys 1 date and time, 2 call key and date, 3 DOK, 4 DXCC.
class SucheSiblingTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    rs::TIFDFile *f =
        createFile(dir.file("LOG2000.DAT"), 293,
                   lb::testing::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength,
                                              lb::Kqso2000Key, 293));
    ASSERT_NE(f, nullptr);
    struct Qso {
      const char *call;
      int day;
    } qsos[] = {{"QQ7ZZ", 1}, {"QQ2BB", 3}, {"QQ1AA", 4}, {"QQ2BB/P", 8}, {"QQ3CC", 10}};
    for (const Qso &qso : qsos) {
      f->ClearRecord();
      lb::testing::putStr(f->Buffer, 4, qso.call);
      lb::testing::putLong(f->Buffer, 40, rs::DMYToDate(qso.day, 3, 2024));
      lb::testing::putLong(f->Buffer, 44, 9 * 3600);
      lb::testing::putStr(f->Buffer, 71, "SSB");
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    def().Art = lb::laDatenbank;
    def().Programm = "ZENTRELLA";
    def().Datei = dir.file("LOG2000.DAT");
    auswahlQsoHooks().processEvents = [] {};
    platform::hooks().now = [] { return platform::LocalDateTime{2024, 3, 13, 12, 0, 0, 0}; };
  }
};

TEST_F(SucheSiblingTest, FixedKeysAPortableCallAPartialDateAndAWalk) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  ASSERT_EQ(w.BrowLinks->GetKeyNr(), 1);
  {
    // A portable call in lower case: the call key finds the plain call's first QSO (key 2).
    TSuche s(&w);
    ASSERT_EQ(s.eSuchfeld->count(), 24);
    setSearch(s, 0, "qq2bb/p", true, true);
    EXPECT_TRUE(s.btnendejq3Click());
  }
  EXPECT_EQ(w.BrowLinks->GetKeyNr(), 2);
  EXPECT_EQ(rowCall(w, 2), "QQ2BB");
  {
    // A partial date completed with this month and year; the date key finds the first QSO on
    // or after it (key 1).
    TSuche s(&w);
    setSearch(s, 1, "5", true, true);
    EXPECT_TRUE(s.btnendejq3Click());
    EXPECT_EQ(s._eSuche->TextValue(), "05.03.2024");
  }
  EXPECT_EQ(w.BrowLinks->GetKeyNr(), 1);
  EXPECT_EQ(rowCall(w, 2), "QQ2BB/P");
  {
    // A field without a fixed key walks, whatever eSort showed: the list keeps its key.
    TSuche s(&w);
    setSearch(s, 2, "", true, true);
    s.eSuchfeldChange();
    EXPECT_FALSE(s.eSort->isChecked());
    EXPECT_FALSE(s.eSort->isEnabled());
    s.eSuchfeld->setCurrentIndex(0);
    s.eSuchfeldChange();
    EXPECT_TRUE(s.eSort->isEnabled());
    // The call walked in date order from the start: the first call beginning with "QQ1".
    setSearch(s, 0, "qq1", false, true);
    EXPECT_TRUE(s.btnendejq3Click());
  }
  EXPECT_EQ(w.BrowLinks->GetKeyNr(), 1);
  EXPECT_EQ(rowCall(w, 2), "QQ1AA");
}

TEST(SucheFesteSchluessel, ByProgram) {
  struct Case {
    int item;
    int sibling;
    int vorex98;
  } cases[] = {{0, 2, 2}, {1, 1, 1}, {17, 3, 4}, {23, 4, 5}, {2, 0, 0}, {18, 0, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(SucheFesterSchluessel(c.item, false), c.sibling) << c.item;
    EXPECT_EQ(SucheFesterSchluessel(c.item, true), c.vorex98) << c.item;
  }
}

} // namespace
} // namespace quivel::shell
