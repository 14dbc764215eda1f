// Where a label's columns of a delimited text are found in the file's line of names written anew:
// pairs of lines (the one the label read, the one the file holds now) against the matching alone.

#include "import/importassi3.h"
#include "import/spaltenname.h"
#include "import/textspalten.h"
#include "logbook/eigennamen.h"
#include "recordstore/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quivel::import {
namespace {

namespace lb = quivel::logbook;

// How the label keeps the columns it read.
enum class Etikett {
  Jetzt,   // each column keeps the name the file gave it, and the state of the line
  Frueher, // stored by an earlier version: neither (names as recognition gave them)
};

// The label's description after it read a file whose first line is `zellen`, the user having
// typed `getippt` (column, name) over the line's names in the import assistant.
lb::TLogbuchDefRec etikettVon(const std::vector<std::string> &zellen, Etikett etikett,
                              const std::vector<std::pair<int, std::string>> &getippt = {}) {
  lb::TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  def.Art = lb::laTextGetrennt;
  // An earlier version named a column by its cell as it stood, blanks and all.
  for (std::size_t k = 0; k < zellen.size(); ++k) {
    const std::string n = etikett == Etikett::Frueher ? zellen[k] : recordstore::TrimStr(zellen[k]);
    def.Spalten[k].Name = n.empty() ? FeldName(static_cast<int>(k + 1)) : n;
  }
  for (const auto &[spalte, name] : getippt)
    def.Spalten[spalte - 1].Name = name;
  MatchSpaltenname(def);
  if (etikett == Etikett::Frueher)
    for (lb::TSpaltenDefRec &s : def.Spalten)
      std::memset(s.OwnNameMark, 0, sizeof s.OwnNameMark);
  if (etikett == Etikett::Jetzt) {
    for (std::size_t k = 0; k < zellen.size(); ++k)
      if (const std::string n = recordstore::TrimStr(zellen[k]); !n.empty())
        lb::KeepOwnName(def.Spalten[k], n);
    const uint32_t stand = 0x1234567;
    std::memcpy(def.KopfzeileStand, &stand, sizeof stand);
  }
  return def;
}

// The columns of the line now: as a read again takes them from the line (each named by its cell),
// or as a read from scratch names them (recognition's names, each keeping its cell).
lb::TLogbuchDefRec zeileVon(const std::vector<std::string> &zellen, bool vonGrundAuf) {
  lb::TLogbuchDefRec def{};
  std::memset(static_cast<void *>(&def), 0, sizeof def);
  def.Art = lb::laTextGetrennt;
  for (std::size_t k = 0; k < zellen.size(); ++k) {
    const std::string n = recordstore::TrimStr(zellen[k]);
    def.Spalten[k].Name = n.empty() ? FeldName(static_cast<int>(k + 1)) : n;
  }
  if (vonGrundAuf)
    MatchSpaltenname(def);
  for (std::size_t k = 0; k < zellen.size(); ++k)
    if (const std::string n = recordstore::TrimStr(zellen[k]); !n.empty())
      lb::KeepOwnName(def.Spalten[k], n);
  return def;
}

struct Paar {
  const char *was;
  std::vector<std::string> vorher;
  Etikett etikett;
  std::vector<std::pair<int, std::string>> getippt;
  std::vector<std::string> jetzt;
  // Per column the label read (1-based, in order): its column now, 0 where none.
  std::vector<int> nummer;
  // The columns not found that the line may still hold (told as not named clearly).
  std::vector<int> unklar = {};
};

const std::vector<std::string> kQslKopf = {"QSL_CALL", "CALL",     "NAME",     "TIME_ON",
                                           "QTH",      "RST_SENT", "QSLDATUM", "QSO_DATE"};
const std::vector<std::string> kDeutsch = {"Rufzeichen", "Name",     "Zeit", "Ort",
                                           "QSL_CALL",   "QSLDATUM", "Datum"};

// Every column of the label is found where the file holds it, or not at all: never on another
// column; a column not found is told as lost only where the line holds nothing it could be.
TEST(OrdneTextspalten, AColumnIsFoundByWhatNamesItAloneOrNotAtAll) {
  const std::vector<Paar> paare = {
      // The line unchanged moves nothing, whatever the label's names.
      {"QSL_CALL before CALL, earlier label",
       kQslKopf,
       Etikett::Frueher,
       {},
       kQslKopf,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"QSL_CALL before CALL", kQslKopf, Etikett::Jetzt, {}, kQslKopf, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"German export unchanged, earlier label",
       kDeutsch,
       Etikett::Frueher,
       {},
       kDeutsch,
       {1, 2, 3, 4, 5, 6, 7}},
      {"blanks after the separators, earlier label",
       {"CALL", " NAME", " QSL_CALL", " QSO_DATE"},
       Etikett::Frueher,
       {},
       {"CALL", "NAME", "QSL_CALL", "QSO_DATE"},
       {1, 2, 3, 4}},
      {"blanks added",
       kQslKopf,
       Etikett::Jetzt,
       {},
       {"QSL_CALL", " CALL", " NAME", " TIME_ON", " QTH", " RST_SENT", " QSLDATUM", " QSO_DATE"},
       {1, 2, 3, 4, 5, 6, 7, 8}},
      // Reordered: found by the names the file gives them; an earlier label's two columns of one
      // name decide nothing and are told.
      {"German export reordered",
       kDeutsch,
       Etikett::Jetzt,
       {},
       {"QSL_CALL", "Name", "Datum", "Rufzeichen", "Zeit", "QSLDATUM", "Ort"},
       {4, 2, 5, 7, 1, 6, 3}},
      {"German export reordered, earlier label",
       kDeutsch,
       Etikett::Frueher,
       {},
       {"QSL_CALL", "Name", "Datum", "Rufzeichen", "Zeit", "QSLDATUM", "Ort"},
       {0, 2, 5, 7, 0, 0, 0},
       {1, 5, 6, 7}},
      // An earlier label named both CALL: a line naming two calls in the same places names its
      // columns as the label does, as an unchanged one would.
      {"QSL_CALL and CALL swapped, earlier label",
       kQslKopf,
       Etikett::Frueher,
       {},
       {"CALL", "QSL_CALL", "NAME", "TIME_ON", "QTH", "RST_SENT", "QSLDATUM", "QSO_DATE"},
       {1, 2, 3, 4, 5, 6, 7, 8}},
      // Moved apart, they are told.
      {"QSL_CALL moved behind NAME, earlier label",
       kQslKopf,
       Etikett::Frueher,
       {},
       {"CALL", "NAME", "QSL_CALL", "TIME_ON", "QTH", "RST_SENT", "QSLDATUM", "QSO_DATE"},
       {0, 0, 2, 4, 5, 6, 7, 8},
       {1, 2}},
      {"QSL_CALL and CALL swapped",
       kQslKopf,
       Etikett::Jetzt,
       {},
       {"CALL", "QSL_CALL", "NAME", "TIME_ON", "QTH", "RST_SENT", "QSO_DATE", "QSLDATUM"},
       {2, 1, 3, 4, 5, 6, 8, 7}},
      {"EQSL and QSL_RCVD swapped",
       {"CALL", "EQSL", "QSL_RCVD", "NAME"},
       Etikett::Jetzt,
       {},
       {"CALL", "QSL_RCVD", "EQSL", "NAME"},
       {1, 3, 2, 4}},
      {"EQSL beside QSL_RCVD unchanged, earlier label",
       {"CALL", "EQSL", "QSL_RCVD", "NAME"},
       Etikett::Frueher,
       {},
       {"CALL", "EQSL", "QSL_RCVD", "NAME"},
       {1, 2, 3, 4}},
      // A name the user typed: the cell it was typed over finds it, a column of its field added
      // does not.
      {"CALL typed over Station, QSL_CALL added",
       {"Station", "NAME", "QSO_DATE"},
       Etikett::Jetzt,
       {{1, "CALL"}},
       {"Station", "NAME", "QSO_DATE", "QSL_CALL"},
       {1, 2, 3}},
      {"CALL typed over Station, QSL_CALL inserted, earlier label",
       {"Station", "NAME", "QSO_DATE"},
       Etikett::Frueher,
       {{1, "CALL"}},
       {"QSL_CALL", "Station", "NAME", "QSO_DATE"},
       {0, 3, 4},
       {1}},
      {"QSO_DATE typed over Tag, QSL_DATUM added",
       {"CALL", "Tag", "NAME"},
       Etikett::Jetzt,
       {{2, "QSO_DATE"}},
       {"CALL", "QSL_DATUM", "Tag", "NAME"},
       {1, 3, 4}},
      {"NAME typed over Op, OP_NAME added",
       {"CALL", "Op", "QTH"},
       Etikett::Jetzt,
       {{2, "NAME"}},
       {"CALL", "Op", "QTH", "OP_NAME"},
       {1, 2, 3}},
      {"NAME typed over Op, OP_NAME added, earlier label",
       {"CALL", "Op", "QTH"},
       Etikett::Frueher,
       {{2, "NAME"}},
       {"CALL", "Op", "QTH", "OP_NAME"},
       {1, 2, 3}},
      // Renamed to an unknown name or dropped while a column of the same recognised field is
      // added: never that column.
      {"QSO Date for QSO_DATE, QSL_DATUM appended",
       {"CALL", "NAME", "QSO_DATE"},
       Etikett::Jetzt,
       {},
       {"CALL", "NAME", "QSO Date", "QSL_DATUM"},
       {1, 2, 0},
       {3}},
      {"QSO_DATE dropped, QSL_DATUM appended",
       {"CALL", "NAME", "QSO_DATE"},
       Etikett::Jetzt,
       {},
       {"CALL", "NAME", "QSL_DATUM"},
       {1, 2, 0},
       {3}},
      {"Call sign for CALL, QSL_CALL appended",
       {"CALL", "NAME", "QTH"},
       Etikett::Jetzt,
       {},
       {"Call sign", "NAME", "QTH", "QSL_CALL"},
       {1, 2, 3}},
      // Renamed to a synonym beside a column of that field inserted: found.
      {"CALLSIGN for CALL, QSL_CALL inserted",
       {"CALL", "NAME", "QTH"},
       Etikett::Jetzt,
       {},
       {"CALLSIGN", "QSL_CALL", "NAME", "QTH"},
       {1, 3, 4}},
      {"Datum for QSO_DATE, QSLDATUM before it",
       {"CALL", "NAME", "QSO_DATE"},
       Etikett::Jetzt,
       {},
       {"CALL", "NAME", "QSLDATUM", "Datum"},
       {1, 2, 4}},
      // Renamed in place to names recognition does not know: their place decides.
      {"German header in English",
       {"Rufzeichen", "Name", "Zeit", "Ort", "RST gesendet", "Datum"},
       Etikett::Jetzt,
       {},
       {"Call", "Name", "Time", "QTH", "RST sent", "Date"},
       {1, 2, 3, 4, 5, 6}},
      // A column dropped and an empty cell appended: the empty cell is no column of the label's.
      {"NAME dropped, empty cell appended",
       {"CALL", "QTH", "NAME"},
       Etikett::Jetzt,
       {},
       {"CALL", "QTH", ""},
       {1, 2, 0}},
      {"NAME renamed to MODE",
       {"CALL", "NAME", "QTH"},
       Etikett::Jetzt,
       {},
       {"CALL", "MODE", "QTH"},
       {1, 0, 3}},
  };
  for (const Paar &p : paare) {
    for (const bool vonGrundAuf : {false, true}) {
      SCOPED_TRACE(std::string(p.was) + (vonGrundAuf ? ", read from scratch" : ", read again"));
      const lb::TLogbuchDefRec vorher = etikettVon(p.vorher, p.etikett, p.getippt);
      const lb::TLogbuchDefRec jetzt = zeileVon(p.jetzt, vonGrundAuf);
      const Textspaltenfolge z = OrdneTextspalten(vorher, 52, jetzt);
      std::vector<int> nummer;
      std::vector<int> fehlend;
      for (std::size_t c = 1; c <= p.vorher.size(); ++c) {
        nummer.push_back(z.nummer[c]);
        if (z.nummer[c] == 0)
          fehlend.push_back(static_cast<int>(c));
      }
      EXPECT_EQ(nummer, p.nummer);
      EXPECT_EQ(z.fehlend, fehlend);
      EXPECT_EQ(z.unklar, p.unklar);
    }
  }
}

// Lines of names drawn at random from names that recognition reads as one field (the calls, the
// dates, the QSL's flags, the names) and unknown ones, each cell once, written anew with their
// columns shuffled, some dropped and others added: a label that knows the names the file gave its
// columns finds each column on the cell of its name or not at all, never on another, and no two
// of them on one cell; a label stored earlier never takes a cell of another recognised field.
TEST(OrdneTextspalten, RandomRewrittenLinesNeverPutAColumnOnAnotherCell) {
  const std::vector<std::string> vorrat = {
      "CALL",  "QSL_CALL", "Rufzeichen", "CALLSIGN", "QSO_DATE", "QSLDATUM", "QSL_DATUM",
      "Datum", "DATE",     "EQSL",       "QSL_RCVD", "QSLR",     "NAME",     "OP_NAME",
      "Op",    "Station",  "Zeit",       "TIME_ON",  "QTH",      "Ort",      "RST_SENT",
      "Bem",   "MODE",     "BAND",       "Notiz 2",  "Tag",      "QSL_SENT", "FREQ"};
  std::mt19937 zufall(20241);
  const auto wahl = [&zufall](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(zufall);
  };
  for (int lauf = 0; lauf < 3000; ++lauf) {
    std::vector<std::string> pool = vorrat;
    std::shuffle(pool.begin(), pool.end(), zufall);
    const std::size_t n = 2 + wahl(8);
    const std::vector<std::string> vorher(pool.begin(), pool.begin() + static_cast<long>(n));
    std::vector<std::string> jetzt = vorher;
    std::shuffle(jetzt.begin(), jetzt.end(), zufall);
    for (std::size_t weg = wahl(3); weg > 0 && jetzt.size() > 1; --weg)
      jetzt.erase(jetzt.begin() + static_cast<long>(wahl(jetzt.size())));
    for (std::size_t dazu = wahl(3), k = n; dazu > 0 && k < pool.size(); --dazu, ++k)
      jetzt.insert(jetzt.begin() + static_cast<long>(wahl(jetzt.size() + 1)), pool[k]);
    for (const Etikett etikett : {Etikett::Jetzt, Etikett::Frueher}) {
      for (const bool vonGrundAuf : {false, true}) {
        const Textspaltenfolge z =
            OrdneTextspalten(etikettVon(vorher, etikett), 52, zeileVon(jetzt, vonGrundAuf));
        std::vector<int> belegt(53, 0);
        for (std::size_t c = 1; c <= vorher.size(); ++c) {
          const std::size_t k = z.nummer[c];
          if (k == 0)
            continue;
          SCOPED_TRACE(::testing::PrintToString(vorher) + " -> " + ::testing::PrintToString(jetzt) +
                       " column " + std::to_string(c));
          ASSERT_LE(k, jetzt.size());
          EXPECT_EQ(++belegt[k], 1);
          // A cell the line held before is its own column's.
          const auto war = std::find(vorher.begin(), vorher.end(), jetzt[k - 1]);
          if (etikett == Etikett::Jetzt && war != vorher.end()) {
            EXPECT_EQ(war - vorher.begin() + 1, static_cast<long>(c));
          }
          // Never a cell of another recognised field; a label that knows its names never takes
          // a QSL's field for the QSO's.
          const auto feld = [etikett](const std::string &name, bool &erkannt) {
            const std::string upper = recordstore::UpperStr(name);
            for (const char *q : {"QSL_CALL", "QSLDATUM", "QSL_DATUM", "EQSL"})
              if (etikett == Etikett::Jetzt && upper == q) {
                erkannt = true;
                return upper == "QSLDATUM" ? std::string("QSL_DATUM") : upper;
              }
            return FeldDesNamens(name, &erkannt);
          };
          bool a = false;
          bool b = false;
          const std::string fa = feld(vorher[c - 1], a);
          const std::string fb = feld(jetzt[k - 1], b);
          EXPECT_TRUE(!a || !b || fa == fb) << vorher[c - 1] << " on " << jetzt[k - 1];
        }
      }
    }
  }
}

} // namespace
} // namespace quivel::import
