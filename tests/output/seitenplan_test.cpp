// The page plan of a print run, read as tables: pages, cells, copy numbers, table lines, the
// range, the start cell, endless paper, e-mail keys, the server's next cell and the journal.

#include "output/seitenplan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quivel::output {
namespace {

// QSOs as (call, key) pairs in walk order.
class ListQuelle : public PlanQuelle {
public:
  explicit ListQuelle(std::vector<std::pair<std::string, std::string>> qsos)
      : qsos_(std::move(qsos)) {}
  // n QSOs with the calls QQ1A, QQ2A, ... and the keys K1, K2, ...
  static ListQuelle Numbered(int n) {
    std::vector<std::pair<std::string, std::string>> q;
    for (int i = 1; i <= n; ++i)
      q.emplace_back("QQ" + std::to_string(i) + "A", "K" + std::to_string(i));
    return ListQuelle(std::move(q));
  }
  bool First() override {
    i_ = 0;
    return !qsos_.empty();
  }
  bool Next() override { return ++i_ < qsos_.size(); }
  std::string Call() override { return qsos_.at(i_).first; }
  std::string Key() override { return qsos_.at(i_).second; }

private:
  std::vector<std::pair<std::string, std::string>> qsos_;
  std::size_t i_ = 0;
};

// A cell as "page:row/column key#copy", table lines appended with "+".
std::vector<std::string> Cells(const Seitenplan &plan) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < plan.Seiten.size(); ++p)
    for (const PlanZelle &z : plan.Seiten[p].Zellen) {
      std::string s = std::to_string(p + 1) + ":" + std::to_string(z.Zeile) + "/" +
                      std::to_string(z.Spalte) + " " + std::string(plan.Key(z.Key)) + "#" +
                      std::to_string(z.Kopie);
      for (uint32_t t = 1; t <= z.Tabelle; ++t)
        s += "+" + std::string(plan.Key(z.Key + t));
      out.push_back(s);
    }
  return out;
}

// Each page's journal as "key?" (only when new) or "key!" (always), pages ended by "|"; empty
// when no page journals anything.
std::vector<std::string> Journal(const Seitenplan &plan) {
  std::vector<std::string> out;
  bool etwas = false;
  for (std::size_t p = 0; p < plan.Seiten.size(); ++p) {
    AusgegebeneQsos(plan, {static_cast<uint32_t>(p)})
        .fuerJeden([&](std::string_view key, bool nurWennNeu) {
          out.push_back(std::string(key) + (nurWennNeu ? "?" : "!"));
          etwas = true;
        });
    out.emplace_back("|");
  }
  return etwas ? out : std::vector<std::string>{};
}

PlanEingabe Sheet(uint8_t spalten, uint8_t zeilen) {
  PlanEingabe e;
  e.Spalten = spalten;
  e.Zeilen = zeilen;
  return e;
}

using Strings = std::vector<std::string>;

TEST(Seitenplan, ThirtyQsosOnThreeByEightFromColumnTwoRowThree) {
  PlanEingabe e = Sheet(3, 8);
  e.StartSpalte = 2;
  e.StartZeile = 3;
  ListQuelle q = ListQuelle::Numbered(30);
  const Seitenplan plan = PlaneDruck(e, q);
  ASSERT_EQ(plan.Seiten.size(), 2u);
  const Strings cells = Cells(plan);
  ASSERT_EQ(cells.size(), 30u);
  // Page 1 holds 24 - 7 = 17 cells from row 3, column 2; page 2 the other 13 from 1/1.
  EXPECT_EQ(plan.Seiten[0].Zellen.size(), 17u);
  EXPECT_EQ(cells[0], "1:3/2 K1#0");
  EXPECT_EQ(cells[1], "1:3/3 K2#0");
  EXPECT_EQ(cells[2], "1:4/1 K3#0");
  EXPECT_EQ(cells[16], "1:8/3 K17#0");
  EXPECT_EQ(cells[17], "2:1/1 K18#0");
  EXPECT_EQ(cells[29], "2:5/1 K30#0");
  EXPECT_FALSE(plan.EinDurchgang);
  EXPECT_TRUE(Journal(plan).empty()); // a preview journals nothing
}

TEST(Seitenplan, StartCellClampedAndAtLeastOneCopy) {
  struct Case {
    uint8_t startSpalte, startZeile;
    int32_t anzahl;
    const char *first;
    std::size_t cells;
  };
  const Case cases[] = {
      {5, 1, 1, "1:1/1 K1#0", 2},  {2, 9, 1, "1:1/2 K1#0", 2}, {3, 2, 0, "1:2/3 K1#0", 2},
      {0, 0, -3, "1:1/1 K1#0", 2}, {1, 1, 2, "1:1/1 K1#0", 4},
  };
  for (const Case &c : cases) {
    PlanEingabe e = Sheet(3, 8);
    e.StartSpalte = c.startSpalte;
    e.StartZeile = c.startZeile;
    e.Anzahl = c.anzahl;
    ListQuelle q = ListQuelle::Numbered(2);
    const Strings cells = Cells(PlaneDruck(e, q));
    ASSERT_EQ(cells.size(), c.cells) << int(c.startSpalte);
    EXPECT_EQ(cells[0], c.first) << int(c.startSpalte);
  }
}

TEST(Seitenplan, CopiesByPassOrOneAfterAnother) {
  PlanEingabe e = Sheet(3, 8);
  e.StartSpalte = 2;
  e.StartZeile = 2;
  e.Anzahl = 3;
  ListQuelle q = ListQuelle::Numbered(2);
  Seitenplan plan = PlaneDruck(e, q);
  EXPECT_EQ(Cells(plan), (Strings{"1:2/2 K1#0", "1:2/3 K2#0", "2:2/2 K1#1", "2:2/3 K2#1",
                                  "3:2/2 K1#2", "3:2/3 K2#2"}));
  e.Hintereinander = true;
  plan = PlaneDruck(e, q);
  EXPECT_EQ(Cells(plan), (Strings{"1:2/2 K1#0", "1:2/3 K1#1", "1:3/1 K1#2", "1:3/2 K2#0",
                                  "1:3/3 K2#1", "1:4/1 K2#2"}));
  // One after another across the end of a sheet.
  e = Sheet(2, 1);
  e.Hintereinander = true;
  e.Anzahl = 3;
  plan = PlaneDruck(e, q);
  EXPECT_EQ(Cells(plan), (Strings{"1:1/1 K1#0", "1:1/2 K1#1", "2:1/1 K1#2", "2:1/2 K2#0",
                                  "3:1/1 K2#1", "3:1/2 K2#2"}));
}

TEST(Seitenplan, NoQsosGiveOneEmptyLabelPerCopy) {
  ListQuelle none({});
  PlanEingabe e = Sheet(3, 8);
  e.Anzahl = 3;
  e.Direkt = true;
  Seitenplan plan = PlaneDruck(e, none);
  EXPECT_TRUE(plan.EinDurchgang);
  EXPECT_EQ(Cells(plan), (Strings{"1:1/1 #0", "2:1/1 #1", "3:1/1 #2"}));
  EXPECT_TRUE(Journal(plan).empty()); // nothing to journal
  e.Hintereinander = true;
  plan = PlaneDruck(e, none);
  EXPECT_EQ(Cells(plan), (Strings{"1:1/1 #0", "1:1/2 #1", "1:1/3 #2"}));

  // One after another without a logbook: one pass over the first QSO only; a preview stops its
  // copies at the end of the sheet.
  ListQuelle q = ListQuelle::Numbered(5);
  e = Sheet(2, 1);
  e.Hintereinander = true;
  e.OhneLogbuch = true;
  e.Anzahl = 3;
  plan = PlaneDruck(e, q);
  EXPECT_EQ(Cells(plan), (Strings{"1:1/1 #0", "1:1/2 #1"}));
  e.Direkt = true;
  plan = PlaneDruck(e, q);
  EXPECT_EQ(Cells(plan), (Strings{"1:1/1 #0", "1:1/2 #1", "2:1/1 #2"}));
}

TEST(Seitenplan, DirectOnEndlessPaperNeverBreaksThePage) {
  for (const bool hintereinander : {false, true}) {
    PlanEingabe e = Sheet(1, 3);
    e.Endlos = true;
    e.Direkt = true;
    e.Hintereinander = hintereinander;
    ListQuelle q = ListQuelle::Numbered(7);
    Seitenplan plan = PlaneDruck(e, q);
    ASSERT_EQ(plan.Seiten.size(), 1u) << hintereinander;
    EXPECT_EQ(plan.Seiten[0].Zellen.back().Zeile, 7);
    e.Direkt = false; // the preview of endless paper shows pages of its rows
    plan = PlaneDruck(e, q);
    EXPECT_EQ(plan.Seiten.size(), 3u) << hintereinander;
  }
}

TEST(Seitenplan, RangeCountsSkippedQsos) {
  for (const bool hintereinander : {false, true}) {
    PlanEingabe e = Sheet(3, 8);
    e.DruckAlle = false;
    e.DruckVon = 5;
    e.DruckBis = 7;
    e.Hintereinander = hintereinander;
    ListQuelle q = ListQuelle::Numbered(10);
    EXPECT_EQ(Cells(PlaneDruck(e, q)), (Strings{"1:1/1 K5#0", "1:1/2 K6#0", "1:1/3 K7#0"}));
  }
}

TEST(Seitenplan, QsosOfOneCallShareATableLabel) {
  ListQuelle q({{"QQ1AA", "A1"},
                {"QQ1AA", "A2"},
                {"QQ1AA", "A3"},
                {"QQ2BB", "B1"},
                {"", "E1"},
                {"", "E2"},
                {"QQ2BB", "B2"}});
  struct Case {
    const char *programm;
    uint32_t sort;
    int32_t maxDS;
    Strings cells;
  };
  const Strings joined{"1:1/1 A1#0+A2", "1:1/2 A3#0", "1:1/3 B1#0",
                       "1:2/1 E1#0",    "1:2/2 E2#0", "1:2/3 B2#0"};
  const Strings apart{"1:1/1 A1#0", "1:1/2 A2#0", "1:1/3 A3#0", "1:2/1 B1#0",
                      "1:2/2 E1#0", "1:2/3 E2#0", "1:3/1 B2#0"};
  const Case cases[] = {
      {"", 1, 2, joined},                             // an own data file: always
      {"ADIF", 2, 2, joined},      {"", 1, 1, apart}, // one line per label
      {"VOREX99", 4, 2, joined},                      // by call only
      {"VOREX99", 2, 2, apart},    {"ZENTRELLA", 16, 2, apart}, {"ZENTRELLA3", 16, 2, joined},
      {"ZENTRELLA4", 8, 2, apart},
  };
  for (const Case &c : cases) {
    PlanEingabe e = Sheet(3, 8);
    e.Programm = c.programm;
    e.SortSchluessel = c.sort;
    e.MaxDSNummer = c.maxDS;
    EXPECT_EQ(Cells(PlaneDruck(e, q)), c.cells) << c.programm << " " << c.sort;
  }
  // Three lines, and a second copy pass that does not join the first pass's last label.
  PlanEingabe e = Sheet(3, 8);
  e.MaxDSNummer = 3;
  e.Anzahl = 2;
  ListQuelle same({{"QQ1AA", "A1"}, {"QQ1AA", "A2"}, {"QQ1AA", "A3"}, {"QQ1AA", "A4"}});
  EXPECT_EQ(Cells(PlaneDruck(e, same)),
            (Strings{"1:1/1 A1#0+A2+A3", "1:1/2 A4#0", "2:1/1 A1#1+A2+A3", "2:1/2 A4#1"}));
}

TEST(Seitenplan, EMailKeysServerCellAndJournalPerPage) {
  PlanEingabe e = Sheet(1, 1);
  e.EMail = true;
  e.Direkt = true;
  e.Anzahl = 2;
  ListQuelle q = ListQuelle::Numbered(2);
  Seitenplan plan = PlaneDruck(e, q);
  ASSERT_EQ(plan.Seiten.size(), 4u);
  Strings keys;
  for (const PlanSeite &s : plan.Seiten)
    keys.emplace_back(plan.Key(s.EMailKey));
  EXPECT_EQ(keys, (Strings{"K1", "K2", "K1", "K2"}));
  // By copies every page journals its QSOs unless the journal knows them by then.
  EXPECT_EQ(Journal(plan), (Strings{"K1?", "|", "K2?", "|", "K1?", "|", "K2?", "|"}));

  // One after another: the QSO is journaled on the page of its last copy, always.
  e = Sheet(2, 1);
  e.Direkt = true;
  e.Hintereinander = true;
  e.Anzahl = 3;
  e.Server = true;
  plan = PlaneDruck(e, q);
  ASSERT_EQ(plan.Seiten.size(), 3u);
  EXPECT_EQ(Journal(plan), (Strings{"|", "K1!", "|", "K2!", "|"}));
  // Six cells on 2x1: the last at 1/2 of page 3, so the next server cell is 1/1 again.
  ASSERT_TRUE(plan.NaechsteZelle.has_value());
  EXPECT_EQ(*plan.NaechsteZelle, (std::pair<uint8_t, uint8_t>{1, 1}));

  e = Sheet(3, 8);
  e.Server = true;
  e.StartSpalte = 2;
  ListQuelle four = ListQuelle::Numbered(4);
  plan = PlaneDruck(e, four);
  EXPECT_EQ(*plan.NaechsteZelle, (std::pair<uint8_t, uint8_t>{2, 3}));
  e.Server = false;
  EXPECT_FALSE(PlaneDruck(e, four).NaechsteZelle.has_value());
}

} // namespace
} // namespace quivel::output
