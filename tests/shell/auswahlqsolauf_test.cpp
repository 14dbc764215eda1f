// The work of the QSO selection without its window: the condition run over a row logbook of
// 5,000 QSOs, the printed warning, the marks and emptying the print list.

#include "logbook/activelogbook.h"
#include "logbook/conditions.h"
#include "logbook/logbook_fixture.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahlqsolauf.h"
#include "support/captions.h"
#include "support/shell_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
// The logbook fixture in the shell's test environment, which takes the shell's hooks back.
using LogbookTest = lb::testing::LogbookFixture<quivel::test::ShellEnv>;

// Calls of the generated logbook: QQ1/QQ2 prefixes, a unique suffix per QSO.
std::string callOf(int i) {
  return std::string(i % 3 == 0 ? "QQ1" : "QQ2") + "X" + std::to_string(10000 + i);
}
std::string modeOf(int i) {
  static const char *modes[] = {"CW", "SSB", "FM", "cw"};
  return modes[i % 4];
}

lb::TBedingungRec row(uint8_t feld, uint8_t op, const std::string &wert) {
  lb::TBedingungRec r{};
  r.Feld = feld;
  r.Op = op;
  r.Wert = wert;
  return r;
}
lb::TBedingungRec leer() {
  return row(255, 255, "");
}

class AuswahlLaufTest : public LogbookTest {
protected:
  // A delimited logbook whose second column has no caption: the condition rows' positions
  // 0, 1, 2 name the columns 1, 3, 4.
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "", 4);
    column(3, "CALL", 12);
    column(4, "MODE", 4);
    def().FeldKarte2[5] = 1; // date
    def().FeldKarte1[0] = 3; // call
    auswahlQsoHooks().askJaNein = [this](const std::string &, const std::string &text, bool) {
      questions.push_back(text);
      if (answers.empty())
        return true;
      const bool a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    auswahlQsoHooks().processEvents = [] {};
    auswahlQsoHooks().isQSOGedruckt = [] { return false; };
    auswahlQsoHooks().nowMs = [this] { return clock += 5; };
  }
  void TearDown() override {
    lb::CloseQVSELECT();
    LogbookTest::TearDown();
  }

  void fill(int count) {
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    for (int i = 0; i < count; ++i) {
      const std::string data = line("01.02.2024;x;" + callOf(i) + ";" + modeOf(i));
      f->ClearRecord();
      std::memcpy(f->Buffer + 23, data.data(), data.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    def().LogbuchAnzahl = count;
    lb::StoreAktLabel();
  }

  // The calls in the print list.
  std::set<std::string> auswahlCalls() {
    std::set<std::string> out;
    for (const std::string &c : walk(lb::lsAuswahl, 1, lb::lfCall))
      out.insert(c);
    return out;
  }

  // Reads the log-list QSO of generated number i (record numbers start at 1).
  void gehe(int i) {
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    f->SearchRecord(1, rs::LongToKey(i + 1));
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  // The reference of the log-list QSO of generated number i.
  int32_t refOf(int i) {
    gehe(i);
    return lb::GetLogbuchFile(2, lb::lsLogbuch)->CurrentRef();
  }
  std::vector<int32_t> refsOf(std::vector<int> numbers) {
    std::vector<int32_t> out;
    for (int i : numbers)
      out.push_back(refOf(i));
    std::sort(out.begin(), out.end());
    return out;
  }

  int32_t auswahlAnzahl() { return int32_t{def().AuswahlAnzahl}; }

  std::vector<std::string> questions;
  std::vector<bool> answers;
  int64_t clock = 0;
};

TEST_F(AuswahlLaufTest, OnlyIfAndNotIfCopyExactlyTheMatchingQSOs) {
  fill(5000);
  AuswahlQsoLauf lauf;
  lauf.nurListe = {row(2, lb::boGleich, "CW"), leer(), leer(), leer()};
  lauf.nichtListe = {row(1, lb::boBeginntMit, "QQ1"), leer(), leer(), leer()};
  const int32_t passed = lauf.RunBedingungen();
  std::set<std::string> expected;
  for (int i = 0; i < 5000; ++i)
    if ((i % 4 == 0 || i % 4 == 3) && i % 3 != 0)
      expected.insert(callOf(i));
  EXPECT_EQ(passed, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(auswahlCalls(), expected);
  EXPECT_EQ(auswahlAnzahl(), static_cast<int32_t>(expected.size()));
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(lauf.running);
}

TEST_F(AuswahlLaufTest, EmptyListsCopyAllAndNotIfRowsWithoutOperatorAreNeverEvaluated) {
  fill(200);
  for (int variant = 0; variant < 2; ++variant) {
    AuswahlQsoLauf lauf;
    ASSERT_TRUE(lauf.Leeren());
    lauf.nurListe = {leer(), leer(), leer(), leer()};
    // Fields and values filled, no operator: the not-if list never rejects.
    lauf.nichtListe = {variant == 0 ? leer() : row(1, 255, "QQ"), row(2, 255, "CW"), leer(),
                       leer()};
    EXPECT_EQ(lauf.RunBedingungen(), 200);
    EXPECT_EQ(auswahlAnzahl(), 200);
  }
}

TEST_F(AuswahlLaufTest, AStopEndsTheRunAfterTheQSOInHand) {
  fill(300);
  AuswahlQsoLauf lauf;
  lauf.nurListe = {leer(), leer(), leer(), leer()};
  lauf.nichtListe = lauf.nurListe;
  std::vector<std::string> dates;
  lauf.showDatum = [&](const std::string &d) { dates.push_back(d); };
  int pumps = 0;
  int32_t copiedAtStop = -1;
  auswahlQsoHooks().processEvents = [&] {
    if (++pumps == 3) {
      copiedAtStop = auswahlAnzahl();
      lauf.RequestStop();
    }
  };
  lauf.RunBedingungen();
  EXPECT_EQ(auswahlAnzahl(), copiedAtStop + 1);
  // The clock advances 5 ms a reading: the loop runs every fourth QSO, not per QSO, so the
  // third time comes with the twelfth QSO.
  EXPECT_EQ(copiedAtStop, 11);
  ASSERT_FALSE(dates.empty());
  EXPECT_EQ(dates.front(), "01.02.2024");
  EXPECT_FALSE(lauf.running);
}

TEST_F(AuswahlLaufTest, MarksAreAskedAboutOnceAndTheMatchesStillArrive) {
  fill(40);
  AuswahlQsoLauf lauf;
  for (int i : {1, 2, 5}) { // SSB and FM QSOs: no match
    gehe(i);
    lauf.AddSelectRow(3);
  }
  ASSERT_EQ(lauf.MarkCount(), 3);
  lauf.nurListe = {row(2, lb::boGleich, "CW"), leer(), leer(), leer()};
  lauf.nichtListe = {leer(), leer(), leer(), leer()};
  EXPECT_EQ(lauf.RunBedingungen(), 20);
  EXPECT_EQ(questions, std::vector<std::string>{kFrageMarkierte});
  EXPECT_EQ(lauf.MarkCount(), 0);
  std::set<std::string> expected{callOf(1), callOf(2), callOf(5)};
  for (int i = 0; i < 40; ++i)
    if (i % 4 == 0 || i % 4 == 3)
      expected.insert(callOf(i));
  EXPECT_EQ(auswahlCalls(), expected);

  // Answered no, the marks stay and only the matches are copied.
  ASSERT_TRUE(lauf.Leeren());
  gehe(1);
  lauf.AddSelectRow(3);
  questions.clear();
  answers = {false};
  EXPECT_EQ(lauf.RunBedingungen(), 20);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(lauf.MarkCount(), 1);
  EXPECT_EQ(auswahlAnzahl(), 20);
}

TEST_F(AuswahlLaufTest, ThePrintedWarningSkipsOnNoAndEndsAfterTwoYeses) {
  fill(6);
  auswahlQsoHooks().isQSOGedruckt = [] { return true; };
  AuswahlQsoLauf lauf;
  gehe(0);
  answers = {false};
  EXPECT_FALSE(lauf.KopiereEinzeln());
  EXPECT_EQ(auswahlAnzahl(), 0);
  EXPECT_EQ(questions, std::vector<std::string>{kFrageGedruckt});

  questions.clear();
  answers = {true, false}; // print it, but keep testing
  EXPECT_TRUE(lauf.KopiereEinzeln());
  EXPECT_TRUE(lauf.printedTest);
  EXPECT_EQ(questions.size(), 2u);

  questions.clear();
  answers = {true, true};
  gehe(1);
  EXPECT_TRUE(lauf.KopiereEinzeln());
  EXPECT_EQ(questions, (std::vector<std::string>{kFrageGedruckt, kFrageTestAbbrechen}));
  EXPECT_FALSE(lauf.printedTest);
  questions.clear();
  gehe(2);
  EXPECT_TRUE(lauf.KopiereEinzeln());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(auswahlAnzahl(), 3);
}

TEST_F(AuswahlLaufTest, CtrlTogglesAndShiftMarksARangeBothWays) {
  fill(20);
  AuswahlQsoLauf lauf;
  gehe(4);
  lauf.AddSelectRow(1);
  EXPECT_TRUE(lauf.IsMarked(refOf(4)));
  lauf.AddSelectRow(1);
  EXPECT_FALSE(lauf.IsMarked(refOf(4)));

  auto marked = [&] {
    std::vector<int32_t> refs = lauf.MarkReferences();
    std::sort(refs.begin(), refs.end());
    return refs;
  };
  // Forward: a plain click on 3, Shift on 7.
  gehe(2);
  lauf.AddSelectRow(0);
  gehe(6);
  lauf.AddSelectRow(2);
  EXPECT_EQ(marked(), refsOf({2, 3, 4, 5, 6}));
  // Backward: click 15, Shift on 12.
  lauf.ClearMarks();
  gehe(14);
  lauf.AddSelectRow(0);
  gehe(11);
  lauf.AddSelectRow(2);
  const int32_t stays = lb::GetLogbuchFile(2, lb::lsLogbuch)->CurrentRef();
  EXPECT_EQ(stays, refOf(11)); // the log list stays on the row clicked
  EXPECT_EQ(marked(), refsOf({11, 12, 13, 14}));
  gehe(11);
  // Shift on the same row marks only it.
  lauf.ClearMarks();
  lauf.AddSelectRow(2);
  EXPECT_EQ(marked(), refsOf({11}));
  // Mode 4 deletes.
  lauf.AddSelectRow(4);
  EXPECT_EQ(lauf.MarkCount(), 0);
}

TEST_F(AuswahlLaufTest, MarkAllCanBeStoppedAndShowsTheCount) {
  fill(100);
  AuswahlQsoLauf lauf;
  int32_t shown = -1;
  lauf.showMarkiert = [&](int32_t n) { shown = n; };
  lauf.MarkAll();
  EXPECT_EQ(lauf.MarkCount(), 100);
  EXPECT_EQ(shown, 100);

  int pumps = 0;
  auswahlQsoHooks().processEvents = [&] {
    if (++pumps == 2)
      lauf.RequestStop();
  };
  lauf.MarkAll();
  EXPECT_EQ(lauf.MarkCount(), 8);
  EXPECT_FALSE(lauf.running);
}

TEST_F(AuswahlLaufTest, RechtsLeerenAsksWithNoAsDefault) {
  fill(10);
  AuswahlQsoLauf lauf;
  lauf.nurListe = {leer(), leer(), leer(), leer()};
  lauf.RunBedingungen();
  ASSERT_EQ(auswahlAnzahl(), 10);
  answers = {false};
  EXPECT_FALSE(lauf.Leeren());
  EXPECT_EQ(auswahlAnzahl(), 10);
  EXPECT_TRUE(lauf.Leeren());
  EXPECT_EQ(auswahlAnzahl(), 0);
  EXPECT_TRUE(auswahlCalls().empty());
  EXPECT_EQ(questions.back(), kFrageAlleLoeschen);
  // The question window reads its text as Windows-1252: every question reads as written.
  const std::pair<const char *, const char *> fragen[] = {
      {kFrageAlleLoeschen, "Alle ausgewählten Datensätze löschen ?"},
      {kFrageMarkierte, "Selektierte Datensätze übernehmen?"},
      {kFrageGedruckt,
       "Für dieses Rufzeichen/Mode/Band wurde bereits\rein Label gedruckt. Trotzdem drucken?"}};
  for (const auto &[frage, text] : fragen) {
    EXPECT_EQ(platform::toQString(frage), QString::fromUtf8(text));
    EXPECT_FALSE(quivel::test::IsGarbled(platform::toQString(frage)));
  }
}

} // namespace
} // namespace quivel::shell
