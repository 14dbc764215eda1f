// The print run's side of the logbook: sort orders and their index, the walk over the print
// list into a page plan, the DXCC sort strings, and journaling the pages that went out.

#include "controls/messagewindows.h"
#include "logbook/logbook_fixture.h"
#include "logbook/prefix.h"
#include "output/druckquelle.h"
#include "output/gedruckt.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/vclwidgets.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quivel::output {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using Strings = std::vector<std::string>;

class DruckquelleTest : public lb::testing::LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    def().Datei = dir.file("log.txt");
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 6);
    column(4, "FREQ", 10);
    def().FeldKarte2[5] = 1;
    def().FeldKarte1[0] = 2;
    def().FeldKarte1[1] = 3;
    def().FeldKarte1[2] = 4;
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
  }
  void qsos(const Strings &rows) {
    for (const std::string &r : rows)
      addRow(lb::lsAuswahl, line(r));
  }
};

TEST_F(DruckquelleTest, SortFlagsByKindAndChoice) {
  struct Case {
    uint8_t art;
    int32_t sortierung;
    uint32_t schluessel;
  };
  const Case cases[] = {
      {lb::laDatenbank, 0, 2}, {lb::laDatenbank, 1, 4},        {lb::laDatenbank, 2, 16},
      {lb::laDatenbank, 3, 1}, {lb::laZentrellaLogbuch, 2, 8}, {lb::laZentrellaLogbuch, 3, 16},
  };
  for (const Case &c : cases) {
    def().Art = c.art;
    const Sortierung s = SelectSortierung(c.sortierung);
    EXPECT_EQ(s.SortSchluessel, c.schluessel) << int(c.art) << " " << c.sortierung;
    EXPECT_EQ(s.SortIndex, c.sortierung + 1); // kinds 5 and 9 keep the plain index
  }
  def().Art = lb::laTextGetrennt;
  def().Datei = "";
  EXPECT_EQ(SelectSortierung(2).SortIndex, 3); // no logbook file: no table
}

TEST_F(DruckquelleTest, NewSortIndexRewritesTheLabelAndReopensThePrintList) {
  qsos({"15.03.2024;QQ3CC;CW;14,0", "01.03.2024;QQ1AA;CW;7,0", "10.03.2024;QQ2BB;CW;3,5"});
  const int32_t before = def().AuswahlSchluesselAnzahl;
  // Item 1 (value 2, the call column): the first free entry becomes key 2.
  Sortierung s = SelectSortierung(1);
  EXPECT_EQ(s.SortIndex, 2);
  EXPECT_EQ(def().SchluesselAuswahl[0] + 0, 2);
  EXPECT_EQ(int32_t{def().AuswahlSchluesselAnzahl}, before + 1);
  // The label record on disk carries it, and the print list has the new index.
  lb::Dateien.QVLABELS.F->FirstRecord(1);
  EXPECT_EQ(lb::AktLabel->Logbuch.SchluesselAuswahl[0] + 0, 2);
  rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
  ASSERT_NE(f, nullptr);
  EXPECT_GE(f->NumKeys, 2);
  // Asked again: found, nothing changes.
  s = SelectSortierung(1);
  EXPECT_EQ(s.SortIndex, 2);
  EXPECT_EQ(int32_t{def().AuswahlSchluesselAnzahl}, before + 1);

  // The walk in that index: by call.
  LogbuchPlanQuelle quelle(s, true);
  Strings calls;
  for (bool ok = quelle.First(); ok; ok = quelle.Next())
    calls.push_back(quelle.Call());
  EXPECT_EQ(calls, (Strings{"QQ1AA", "QQ2BB", "QQ3CC"}));
}

TEST_F(DruckquelleTest, FullIndexTableWalksByIndexOne) {
  for (int i = 0; i < 52; ++i)
    def().SchluesselAuswahl[i] = static_cast<uint8_t>(100 + i);
  const lb::TLogbuchDefRec kept = def();
  std::vector<std::string> shown;
  platform::ScopedModalHook hook([&shown](QDialog &w) {
    for (auto *l : w.findChildren<platform::TLabel *>())
      shown.push_back(l->Caption().toStdString());
    return 1;
  });
  const Sortierung s = SelectSortierung(1);
  EXPECT_EQ(s.SortIndex, 1);
  EXPECT_EQ(std::memcmp(&kept, &def(), sizeof kept), 0); // the description is untouched
  bool message = false;
  for (const std::string &t : shown)
    message = message || t.find("kein weiterer Index") != std::string::npos;
  EXPECT_TRUE(message);
}

TEST_F(DruckquelleTest, PlanFromThePrintListAndJournalOfPagesThatWentOut) {
  qsos({"15.03.2024;QQ3CC;CW;14,0", "01.03.2024;QQ1AA;SSB;7,0", "10.03.2024;QQ2BB;CW;3,5"});
  LogbuchPlanQuelle quelle(SelectSortierung(0), true); // by the date column's text
  PlanEingabe e;
  e.Spalten = 1;
  e.Zeilen = 1;
  e.Direkt = true;
  e.Anzahl = 2;
  const Seitenplan plan = PlaneDruck(e, quelle);
  ASSERT_EQ(plan.Seiten.size(), 6u);
  // Pages 2 and 5 (QQ2BB) never went out: it is not journaled. Page 4, copy 2 of QQ1AA, is
  // known by the time its entry is written: not journaled again.
  JournalEintragen(AusgegebeneQsos(plan, {0, 3, 2, 5}));
  Strings journal;
  ASSERT_TRUE(lb::OpenPRINTED());
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    journal.push_back(lb::Dateien.PRINTED.rec<lb::TGedrucktRec>()->Call.str());
  lb::ClosePRINTED();
  EXPECT_EQ(journal, (Strings{"QQ1AA", "QQ3CC"}));
}

// A logbook of the sibling program (kind 9) whose print list holds five QSOs, and a prefix list
// that knows "QQ1", "QQ2" and "W".
class DxccWalkTest : public lb::testing::LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laZentrellaLogbuch;
    def().Programm = "ZENTRELLA4";
    def().Datei = dir.file("LB400001.DAT");
    def().LogbuchSchluesselAnzahl = 30;
    const lb::KeySchema schema =
        lb::LogbuchKeysOf(def(), lb::LogbuchSet::Logbuch, 30, nullptr, lb::FeldDefTable);
    rs::TIFDFile *f = createFile(dir.file("LB400001.DAT"), 23, schema, true);
    ASSERT_NE(f, nullptr);
    using lb::testing::item;
    const auto qso = [](const std::string &call, const std::string &dxcc, const std::string &via,
                        const std::string &date) {
      return item(1, date) + item(2, call) + item(44, "10:00:00") + item(3, dxcc) +
             (via.empty() ? std::string() : item(36, via));
    };
    const std::string rows[] = {
        qso("QQ2BB", "Q2", "", "01.03.2024"),      qso("QQ1AA", "Q1", "", "02.03.2024"),
        qso("EA8/QQ2CC", "EA8", "", "03.03.2024"), qso("QQ5XY", "ZZ", "W1XX", "04.03.2024"),
        qso("W3ABC", "K", "", "05.03.2024"),
    };
    for (const std::string &r : rows) {
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, r.data(), r.size());
      lb::testing::putLong(f->Buffer, 8, static_cast<int32_t>(r.size()));
      f->SetVarRecLength(static_cast<uint16_t>(23 + r.size()));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    ownFiles.clear();
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch))
      ASSERT_TRUE(lb::CopyQSOToAuswahl(2, true));

    ASSERT_TRUE(lb::OpenQVPREFIX());
    for (const auto &[prefix, dxcc] : {std::pair{"QQ1", "Q1"}, {"QQ2", "Q2"}, {"W", "K"}}) {
      lb::TPrefixRec r{};
      r.Prefix = prefix;
      r.DxccPrefix = dxcc;
      std::memcpy(lb::Dateien.QVPREFIX.Buf, &r, sizeof r);
      lb::Dateien.QVPREFIX.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    lb::CloseQVPREFIX();
  }

  // The calls of a walk, twice over (every pass starts again at the first entry).
  static Strings walk(LogbuchPlanQuelle &q) {
    Strings calls;
    for (int pass = 0; pass < 2; ++pass)
      for (bool ok = q.First(); ok; ok = q.Next())
        calls.push_back(q.Call());
    return calls;
  }
};

TEST_F(DxccWalkTest, KindNineWalksTheSortedDxccList) {
  const Sortierung s = SelectSortierung(3);
  ASSERT_EQ(s.SortSchluessel, 16u);
  // By copies: the base call's prefix for a portable call, the via call's for a manager,
  // "K" with the call's digit.
  LogbuchPlanQuelle byCopies(s, true);
  const Strings first{"W3ABC", "QQ5XY", "QQ1AA", "QQ2BB", "EA8/QQ2CC"};
  Strings twice = first;
  twice.insert(twice.end(), first.begin(), first.end());
  EXPECT_EQ(walk(byCopies), twice);
  ASSERT_EQ(byCopies.DxccListe().size(), 5u);
  EXPECT_EQ(byCopies.DxccListe()[1].substr(0, 14), "K     W1XX    ");
  // One after another: the portable call keeps its own prefix and stands as read.
  LogbuchPlanQuelle oneAfterAnother(s, false);
  const Strings order = walk(oneAfterAnother);
  EXPECT_EQ(Strings(order.begin(), order.begin() + 5),
            (Strings{"EA8/QQ2CC", "W3ABC", "QQ5XY", "QQ1AA", "QQ2BB"}));

  // The plan takes the QSOs in that order, by their keys.
  PlanEingabe e;
  e.Spalten = 3;
  e.Zeilen = 8;
  e.SortSchluessel = s.SortSchluessel;
  e.Programm = "ZENTRELLA4";
  LogbuchPlanQuelle quelle(s, true);
  const Seitenplan plan = PlaneDruck(e, quelle);
  ASSERT_EQ(plan.Seiten.size(), 1u);
  Strings calls;
  for (const PlanZelle &z : plan.Seiten[0].Zellen) {
    ASSERT_TRUE(lb::FindQSOByKey(2, lb::lsAuswahl, std::string(plan.Key(z.Key))));
    calls.push_back(feld(lb::lfCall, lb::lsAuswahl));
  }
  EXPECT_EQ(calls, first);
}

TEST(DxccSortString, PrefixViaCallDateAndKey) {
  const std::map<std::string, std::string> prefixes = {
      {"QQ1AA", "DL"}, {"W1XX", "K"}, {"EA8", "EA8"}, {"EA8/QQ1AA", "EA8"}};
  const PrefixSuche suche = [&](const std::string &call, std::string &p) {
    const auto it = prefixes.find(call);
    if (it == prefixes.end())
      return false;
    p = it->second;
    return true;
  };
  struct Case {
    DxccFelder f;
    bool byCopies;
    const char *expected;
  };
  const Case cases[] = {
      {{"QQ1AA", "DL", "", "15.03.2024", "12:34:56", "KEY1"},
       true,
       "DL    QQ1AA   QQ1AA2024031512:34:56;KEY1"},
      // A portable call: by copies the base call's prefix and the base call.
      {{"EA8/QQ1AA", "EA8", "", "15.03.2024", "09:00:00", "KEY2"},
       true,
       "DL    QQ1AA   QQ1AA2024031509:00:00;KEY2"},
      {{"EA8/QQ1AA", "EA8", "", "15.03.2024", "09:00:00", "KEY2"},
       false,
       "EA8   EA8/QQ1AEA8/QQ1AA2024031509:00:00;KEY2"},
      // A via call gives its prefix and stands as V.
      {{"QQ5XY", "ZZ", "W1XX", "01.01.2024", "00:00:00", "KEY3"},
       true,
       "K     W1XX    QQ5XY2024010100:00:00;KEY3"},
      // Prefix "K" without via: "K" and the call's first digit.
      {{"W3ABC", "K", "", "02.01.2024", "10:00:00", "KEY4"},
       true,
       "K     K3      W3ABC2024010210:00:00;KEY4"},
      // An unreadable date gives blanks.
      {{"QQ1AA", "DL", "", "", "10:00:00", "KEY5"},
       true,
       "DL    QQ1AA   QQ1AA        10:00:00;KEY5"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DxccSortString(c.f, c.byCopies, suche), c.expected) << c.f.Call;
}

} // namespace
} // namespace quivel::output
