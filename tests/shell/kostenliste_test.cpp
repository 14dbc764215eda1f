// The test programs' shards dealt by cost (support/cost_shards.h) and the check that they cover
// the program (support/scripts/shards_cover.sh). A cost list is written and read with a point
// whatever the locale: written anew under a German locale, as a contributor's machine may run,
// it deals the shards as the committed list does, where a decimal comma once cost every test
// nothing and dealt them all to the first shard. A list that cannot deal the shards, and a
// shard asked for together with a filter, are refused by the program with the reason. The cover
// check starts each shard with the filter it builds for itself and fails where together they do
// not run each test once, or where the list lacks tests or names gone ones.

#include "support/build_paths.h"
#include "support/cost_shards.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quivel::test::kostenliste {
namespace {

// As tests/CMakeLists.txt splits this program.
constexpr int kKostenShards = 96;

std::string KostenListePfad() {
  return std::string(SourceRoot()) + "/tests/shell/shard_costs.txt";
}

// The full names of this program's tests, as a shard enumerates them.
std::vector<std::string> KostenProgrammTests() {
  std::vector<std::string> tests;
  const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t)
      tests.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
  }
  return tests;
}

// The processor seconds each of `count` shards gets when `dealt` deals `tests`, each test
// weighed by what `costs` says it costs (the middle cost where it names none).
std::vector<double> KostenJeShard(const std::vector<std::string> &tests,
                                  const std::map<std::string, double> &costs,
                                  const std::vector<int> &dealt, int count) {
  std::vector<double> known;
  for (const auto &[name, seconds] : costs)
    known.push_back(seconds);
  std::sort(known.begin(), known.end());
  const double middle = known.empty() ? 1 : known[known.size() / 2];
  std::vector<double> load(static_cast<std::size_t>(count), 0);
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const auto c = costs.find(tests[i]);
    load[static_cast<std::size_t>(dealt[i])] += c != costs.end() ? c->second : middle;
  }
  return load;
}

// The numeric locale of the calling thread alone (printf of this thread reads it, the program's
// other threads keep theirs) for as long as the object lives; `da` is false where the locale is
// not installed.
class ThreadZahlenSprache {
public:
  explicit ThreadZahlenSprache(const char *name)
      : eigene_(::newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr))) {
    if (eigene_ != static_cast<locale_t>(nullptr))
      vorher_ = ::uselocale(eigene_);
  }
  ~ThreadZahlenSprache() {
    if (eigene_ != static_cast<locale_t>(nullptr)) {
      ::uselocale(vorher_);
      ::freelocale(eigene_);
    }
  }
  ThreadZahlenSprache(const ThreadZahlenSprache &) = delete;
  ThreadZahlenSprache &operator=(const ThreadZahlenSprache &) = delete;
  bool da() const { return eigene_ != static_cast<locale_t>(nullptr); }

private:
  locale_t eigene_;
  locale_t vorher_ = static_cast<locale_t>(nullptr);
};

// The locales a contributor's machine writes a list under: the German one writes a decimal
// comma where printf is asked for a number.
const char *const kKostenSprachen[] = {"de_DE.UTF-8", "C"};

// The committed list written anew, line by line as a run writes it, under each locale, read
// back and dealt over the program's shards: the very costs, so each shard gets what it gets
// from the committed list (no shard more than the heaviest one of the committed dealing).
TEST(KostenListe, AListWrittenAnewUnderAnyLocaleDealsTheShardsAsTheCommittedOne) {
  std::map<std::string, double> eingecheckt;
  std::string fehler;
  ASSERT_TRUE(ReadCostList(KostenListePfad(), eingecheckt, fehler)) << fehler;
  ASSERT_GT(eingecheckt.size(), 100u);
  const std::vector<std::string> tests = KostenProgrammTests();
  const std::vector<int> soll = ShardsByCost(tests, eingecheckt, kKostenShards);
  const std::vector<double> sollLast = KostenJeShard(tests, eingecheckt, soll, kKostenShards);
  const double schwerste = *std::max_element(sollLast.begin(), sollLast.end());
  // The committed dealing spreads the costs: no shard holds a fifth of them.
  double summe = 0;
  for (const double l : sollLast)
    summe += l;
  ASSERT_LT(schwerste, summe / 5);

  std::string fehlt;
  for (const char *sprache : kKostenSprachen) {
    SCOPED_TRACE(sprache);
    const ThreadZahlenSprache zahlen(sprache);
    if (!zahlen.da()) {
      fehlt += std::string(fehlt.empty() ? "" : ", ") + sprache;
      continue;
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 0.56);
    EXPECT_EQ(std::string(probe), std::string_view(sprache) == "C" ? "0.56" : "0,56")
        << "the locale writes numbers as it should, to be a test of the list";
    TempDir tmp;
    std::string liste;
    for (const auto &[name, sekunden] : eingecheckt)
      liste += CostLine(sekunden, name);
    ASSERT_TRUE(writeFileBytes(tmp.file("shard_costs.txt"), liste));
    EXPECT_EQ(liste.find(','), std::string::npos) << liste.substr(0, 200);
    std::map<std::string, double> gelesen;
    ASSERT_TRUE(ReadCostList(tmp.file("shard_costs.txt"), gelesen, fehler)) << fehler;
    EXPECT_EQ(gelesen, eingecheckt);
    const std::vector<int> ist = ShardsByCost(tests, gelesen, kKostenShards);
    EXPECT_EQ(ist, soll);
    const std::vector<double> last = KostenJeShard(tests, eingecheckt, ist, kKostenShards);
    for (int s = 0; s < kKostenShards; ++s)
      EXPECT_LE(last[static_cast<std::size_t>(s)], schwerste + 1e-9) << "shard " << s + 1;
  }
  if (!fehlt.empty())
    GTEST_SKIP() << "not written under " << fehlt
                 << ": the locale is not installed (scripts/install-deps installs locales-all)";
}

// Lines a list cannot be read from: the list is refused, the line named, nothing read as the
// cost of a test; comments, blank lines and CostLine's own lines are read.
TEST(KostenListe, ALineThatIsNoCostOfATestRefusesTheList) {
  struct Fall {
    const char *zeile;
    bool gelesen; // read as a cost of "A.b" (0.56 s); else the list is refused
  } const faelle[] = {
      {"0.56 A.b", true},      {"0.56 A.b   # measured at load 9", true},
      {"  0.56\tA.b\r", true}, {"0,56 A.b", false},
      {"0 A.b", true},         {"-0.56 A.b", false},
      {"nan A.b", false},      {"inf A.b", false},
      {"1e3 A.b", false},      {"A.b 0.56", false},
      {"0.56", false},         {"0.56 A.b C.d", false},
      {"0.56A.b", false},
  };
  TempDir tmp;
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.zeile);
    const std::string liste = std::string("# costs\n\n1.00 X.y\n") + f.zeile + "\n";
    ASSERT_TRUE(writeFileBytes(tmp.file("liste"), liste));
    std::map<std::string, double> costs;
    std::string fehler;
    const bool gelesen = ReadCostList(tmp.file("liste"), costs, fehler);
    EXPECT_EQ(gelesen, f.gelesen) << fehler;
    if (gelesen) {
      const double soll = std::string_view(f.zeile).substr(0, 2) == "0 " ? 0 : 0.56;
      EXPECT_EQ(costs, (std::map<std::string, double>{{"X.y", 1.0}, {"A.b", soll}}));
    } else {
      EXPECT_NE(fehler.find("line 4 of the cost list " + tmp.file("liste")), std::string::npos)
          << fehler;
      EXPECT_NE(fehler.find(f.zeile), std::string::npos) << fehler;
    }
  }
  // A line as CostLine writes it, whatever it is given.
  EXPECT_EQ(CostLine(0.555, "A.b"), "0.56 A.b\n");
  EXPECT_EQ(CostLine(21.35, "A.b"), "21.35 A.b\n");
  EXPECT_EQ(CostLine(-0.001, "A.b"), "0.00 A.b\n");
  std::map<std::string, double> costs;
  std::string fehler;
  EXPECT_FALSE(ReadCostList(tmp.file("fehlt"), costs, fehler));
  EXPECT_NE(fehler.find("cannot be read"), std::string::npos) << fehler;
}

// What a started test program writes and says.
struct KostenLauf {
  int status = -1;
  std::string aus;
  std::string fehler;
};

// This test program started again, as CTest or a contributor starts it, with `env` over the
// environment of the test (without the shard, the filter and the cost recording it may run
// under).
KostenLauf KostenStarte(const QStringList &argumente, const std::map<QString, QString> &env) {
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  for (const char *weg : {"QUIVEL_SHARD", "QUIVEL_SHARD_COSTS", "QUIVEL_TEST_COSTS", "GTEST_FILTER",
                          "GTEST_OUTPUT", "LANG", "LANGUAGE"})
    umgebung.remove(QString::fromLatin1(weg));
  for (const QString &name : umgebung.keys())
    if (name.startsWith(QStringLiteral("LC_")))
      umgebung.remove(name);
  for (const auto &[name, wert] : env)
    umgebung.insert(name, wert);
  QProcess p;
  p.setProcessEnvironment(umgebung);
  p.start(QCoreApplication::applicationFilePath(), argumente);
  KostenLauf lauf;
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
    return lauf;
  lauf.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  lauf.aus = p.readAllStandardOutput().toStdString();
  lauf.fehler = p.readAllStandardError().toStdString();
  return lauf;
}

// The tests of this suite but this one: cheap, and none starts the program again.
const char *const kKostenKinder = "KostenListe.*";

// A run of some of the program's tests records their costs under a German locale and under C
// (the program's QApplication takes the numeric locale of the environment): every line has its
// seconds with a point, the list reads back with each test it ran, and put in the committed list
// in place of their old lines it deals the program's shards within the committed spread.
TEST(KostenListeLauf, ARunRecordsItsCostsWithAPointUnderAnyLocale) {
  std::map<std::string, double> eingecheckt;
  std::string fehler;
  ASSERT_TRUE(ReadCostList(KostenListePfad(), eingecheckt, fehler)) << fehler;
  const std::vector<std::string> tests = KostenProgrammTests();
  std::set<std::string> kinder;
  for (const std::string &t : tests)
    if (t.rfind("KostenListe.", 0) == 0)
      kinder.insert(t);
  ASSERT_GE(kinder.size(), 2u);
  const std::vector<double> sollLast = KostenJeShard(
      tests, eingecheckt, ShardsByCost(tests, eingecheckt, kKostenShards), kKostenShards);
  const double schwerste = *std::max_element(sollLast.begin(), sollLast.end());

  std::string fehlt;
  for (const char *sprache : kKostenSprachen) {
    SCOPED_TRACE(sprache);
    if (const ThreadZahlenSprache zahlen(sprache); !zahlen.da()) {
      fehlt += std::string(fehlt.empty() ? "" : ", ") + sprache;
      continue;
    }
    TempDir tmp;
    const QString sp = QString::fromLatin1(sprache);
    const KostenLauf lauf = KostenStarte(
        {QStringLiteral("--gtest_filter=") + QString::fromLatin1(kKostenKinder)},
        {{QStringLiteral("LANG"), sp},
         {QStringLiteral("LC_ALL"), sp},
         {QStringLiteral("QUIVEL_TEST_COSTS"), QString::fromStdString(tmp.file("kosten"))}});
    EXPECT_EQ(lauf.status, 0) << lauf.aus << lauf.fehler;
    const std::string text = readFileBytes(tmp.file("kosten"));
    std::istringstream zeilen(text);
    std::set<std::string> genannt;
    double neu = 0;
    for (std::string zeile; std::getline(zeilen, zeile);) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(zeile, m, std::regex(R"(([0-9]+\.[0-9][0-9]) (\S+))"))) << zeile;
      genannt.insert(m[2].str());
      neu += std::stod(m[1].str());
    }
    EXPECT_EQ(genannt, kinder) << text;
    std::map<std::string, double> gelesen;
    ASSERT_TRUE(ReadCostList(tmp.file("kosten"), gelesen, fehler)) << fehler;
    EXPECT_EQ(gelesen.size(), kinder.size()) << text;

    // The lines put in the committed list, as a contributor puts in those of new tests.
    std::map<std::string, double> zusammen = eingecheckt;
    for (const auto &[name, sekunden] : gelesen)
      zusammen[name] = sekunden;
    const std::vector<int> ist = ShardsByCost(tests, zusammen, kKostenShards);
    const std::vector<double> last = KostenJeShard(tests, zusammen, ist, kKostenShards);
    for (int s = 0; s < kKostenShards; ++s)
      EXPECT_LE(last[static_cast<std::size_t>(s)], schwerste + neu + 1e-9) << "shard " << s + 1;
  }
  if (!fehlt.empty())
    GTEST_SKIP() << "not run under " << fehlt
                 << ": the locale is not installed (scripts/install-deps installs locales-all)";
}

// The program started as a shard is refused, with the reason on standard error and no test run,
// where it cannot deal its shards (a list written with a decimal comma, one that names none of
// its tests: empty, or another program's) or where a filter is given as well, by hand or in
// GTEST_FILTER; a filter without a shard runs what it names.
TEST(KostenListeLauf, AShardThatCannotBeDealtOrIsGivenAFilterIsRefused) {
  TempDir tmp;
  const std::string komma = tmp.file("komma.txt");
  ASSERT_TRUE(writeFileBytes(komma,
                             "# a list\n1.50 KostenListe.ALineThatIsNoCostOfATestRefusesTheList\n"
                             "0,56 KostenListeLauf.ARunRecordsItsCostsWithAPointUnderAnyLocale\n"));
  const std::string leer = tmp.file("leer.txt");
  ASSERT_TRUE(writeFileBytes(leer, "# a list\n\n"));
  const std::string fremd = std::string(SourceRoot()) + "/tests/recordstore/shard_costs.txt";
  const QString einTest =
      QStringLiteral("--gtest_filter=KostenListe.ALineThatIsNoCostOfATestRefusesTheList");
  struct Fall {
    const char *was;
    QStringList argumente;
    std::map<QString, QString> env;
    int status;
    std::string gesagt; // on standard error
  } const faelle[] = {
      {"a list with a decimal comma",
       {},
       {{"QUIVEL_SHARD", "1/96"}, {"QUIVEL_SHARD_COSTS", QString::fromStdString(komma)}},
       2,
       "line 3 of the cost list " + komma +
           " is no \"<seconds> <Suite.Test>\" with the seconds written with a point: 0,56 "
           "KostenListeLauf."},
      {"an empty list",
       {},
       {{"QUIVEL_SHARD", "1/96"}, {"QUIVEL_SHARD_COSTS", QString::fromStdString(leer)}},
       2,
       "the cost list " + leer + " names none of the "},
      {"another program's list",
       {},
       {{"QUIVEL_SHARD", "2/96"}, {"QUIVEL_SHARD_COSTS", QString::fromStdString(fremd)}},
       2,
       "the cost list " + fremd + " names none of the "},
      {"a list that cannot be read",
       {},
       {{"QUIVEL_SHARD", "1/96"}, {"QUIVEL_SHARD_COSTS", QString::fromStdString(tmp.file("x"))}},
       2,
       "the cost list " + tmp.file("x") + " cannot be read"},
      {"a shard and a filter by hand",
       {einTest},
       {{"QUIVEL_SHARD", "3/96"},
        {"QUIVEL_SHARD_COSTS", QString::fromStdString(KostenListePfad())}},
       2,
       "QUIVEL_SHARD=3/96 runs a shard of the tests, the filter "
       "KostenListe.ALineThatIsNoCostOfATestRefusesTheList names tests of its own"},
      {"a shard and a filter in GTEST_FILTER",
       {},
       {{"QUIVEL_SHARD", "0/96"}, {"GTEST_FILTER", "KostenListe.*"}},
       2,
       "QUIVEL_SHARD=0/96 runs a shard of the tests, the filter KostenListe.* names tests"},
      {"a filter without a shard",
       {einTest},
       {{"QUIVEL_SHARD", ""}, {"QUIVEL_SHARD_COSTS", QString::fromStdString(KostenListePfad())}},
       0,
       ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const KostenLauf lauf = KostenStarte(f.argumente, f.env);
    EXPECT_EQ(lauf.status, f.status) << lauf.aus << lauf.fehler;
    if (f.status != 0) {
      EXPECT_NE(lauf.fehler.find(f.gesagt), std::string::npos) << lauf.fehler;
      EXPECT_EQ(lauf.aus.find("[ RUN"), std::string::npos) << lauf.aus;
    } else {
      EXPECT_NE(lauf.aus.find("[  PASSED  ] 1 test."), std::string::npos) << lauf.aus;
    }
  }
}
// A test program's stand-in for the cover check: six tests, two of a parameterised suite, dealt
// over three shards, two each. FEHLER makes it fail as a fault in the program would: the filter
// of a shard wrong ("fehlt" drops a test from shard 2, "fremd" lets shard 1 run a test dealt to
// shard 3), a shard refused ("start": shard 2), the dealing it says wrong ("doppelt" deals a test
// to two shards, "ungeteilt" leaves one out).
constexpr const char *kKostenAttrappe = R"(#!/usr/bin/env bash
dealt='1 Alpha.Eins
2 Alpha.Zwei
3 Alpha.Drei
1 Beta.Vier
2 Teile/Gamma.Fuenf/Teil1von2
3 Teile/Gamma.Fuenf/Teil2von2'
listing() {
  sort -k2 | awk '{ i = index($2, "."); s = substr($2, 1, i); t = substr($2, i + 1)
    if (s != last) print s; last = s
    print "  " t (s ~ /\// ? "  # GetParam() = 8-byte object <01-00 00-00 02-00 00-00>" : "") }'
}
echo "a warning on standard error" >&2
case "${QUIVEL_SHARD:-}" in
  "") echo "$dealt" | listing ;;
  0/3)
    case "${FEHLER:-}" in
      doppelt) printf '%s\n3 Alpha.Zwei\n' "$dealt" ;;
      ungeteilt) echo "$dealt" | grep -v Beta.Vier ;;
      *) echo "$dealt" ;;
    esac ;;
  [123]/3)
    i=${QUIVEL_SHARD%/3}
    if [ "${FEHLER:-}" = start ] && [ "$i" = 2 ]; then
      echo "refused" >&2
      exit 2
    fi
    {
      echo "$dealt" | awk -v i="$i" '$1 == i'
      if [ "${FEHLER:-}" = fremd ] && [ "$i" = 1 ]; then echo "3 Alpha.Drei"; fi
    } | if [ "${FEHLER:-}" = fehlt ] && [ "$i" = 2 ]; then grep -v Fuenf/Teil1; else cat; fi |
      listing ;;
  *) exit 2 ;;
esac
)";

// The cover check on the stand-in, by parts as CTest runs it: it passes where each shard's filter
// lets run the tests dealt to it, each test is dealt to one shard, and the cost list names
// exactly the tests; it fails, naming what it found, where a shard's filter drops a test or runs
// one dealt to another shard, where a shard does not start, where the dealing leaves a test out or
// deals it twice, and where the cost list lacks a test, names one the program does not have, or
// names one twice. A part starts only its own shards; the first checks the list.
TEST(ShardsCover, TheCheckStartsEveryShardWithItsOwnFilterAndProvesTheListNamesTheTests) {
  TempDir tmp;
  const std::string programm = tmp.file("test_attrappe");
  ASSERT_TRUE(writeFileBytes(programm, kKostenAttrappe));
  std::filesystem::permissions(programm, std::filesystem::perms::owner_all);
  const std::string ganz = "9.00 Teile/Gamma.Fuenf/Teil1von2\n8.00 Alpha.Eins\n4.00 Alpha.Zwei\n"
                           "3.00 Beta.Vier\n2.50 Teile/Gamma.Fuenf/Teil2von2\n0.00 Alpha.Drei\n";
  const std::string kurz = "9.00 Teile/Gamma.Fuenf/Teil1von2\n8.00 Alpha.Eins\n";
  const std::string alt = ganz + "7.00 Alpha.Umbenannt # renamed since\n";
  const std::string doppelt = ganz + "1.00 Alpha.Zwei\n";
  for (const auto &[name, text] :
       {std::pair{"ganz", ganz}, {"kurz", kurz}, {"alt", alt}, {"doppelt", doppelt}})
    ASSERT_TRUE(writeFileBytes(tmp.file(name), text));
  const std::string schreiben = " (write it anew from a run of the shards: README.md, \"Test\"):\n";
  struct Fall {
    const char *was;
    const char *fehler; // FEHLER for the stand-in
    const char *liste;  // the cost list's file in the folder, none: no list
    int teil, teile;
    int status;
    std::vector<std::string> gesagt; // on standard error, or standard output where it passes
  } const faelle[] = {
      {"every shard right, no list",
       "",
       nullptr,
       1,
       1,
       0,
       {"6 tests, each dealt to one of 3 shards; shards 1-3 run each the tests dealt to it: 1:2 "
        "2:2 3:2\n"}},
      {"every shard right, the list names each test, two parts",
       "",
       "ganz",
       1,
       2,
       0,
       {"6 tests, each dealt to one of 3 shards; shards 1-1 run each the tests dealt to it: "
        "1:2\n"}},
      {"every shard right, the second of two parts",
       "",
       "ganz",
       2,
       2,
       0,
       {"6 tests, each dealt to one of 3 shards; shards 2-3 run each the tests dealt to it: 2:2 "
        "3:2\n"}},
      {"shard 2 drops a test",
       "fehlt",
       "ganz",
       1,
       1,
       1,
       {"shard 2/3 of " + programm +
        " does not run these tests dealt to it:\n  Teile/Gamma.Fuenf/Teil1von2\n"}},
      {"shard 2 drops a test, the part without it", "fehlt", "ganz", 1, 3, 0, {}},
      {"shard 2 drops a test, the part with it",
       "fehlt",
       "ganz",
       2,
       3,
       1,
       {"shard 2/3 of " + programm +
        " does not run these tests dealt to it:\n  Teile/Gamma.Fuenf/Teil1von2\n"}},
      {"shard 1 runs a test dealt to shard 3",
       "fremd",
       "ganz",
       1,
       1,
       1,
       {"shard 1/3 of " + programm +
        " runs these tests not dealt to it (the test, the shard it is dealt to):\n  Alpha.Drei "
        "3\n"}},
      {"shard 2 does not start",
       "start",
       "ganz",
       1,
       1,
       1,
       {"refused\nshard 2/3 of " + programm + " does not start\n"}},
      {"a test dealt to two shards",
       "doppelt",
       "ganz",
       1,
       1,
       1,
       {"tests of " + programm + " dealt more than once:\n  Alpha.Zwei\n",
        "shard 3/3 of " + programm + " does not run these tests dealt to it:\n  Alpha.Zwei\n"}},
      {"a test dealt to no shard",
       "ungeteilt",
       "ganz",
       1,
       1,
       1,
       {"tests of " + programm + " dealt to no shard:\n  Beta.Vier\n",
        "shard 1/3 of " + programm +
            " runs these tests not dealt to it (the test, the shard it is dealt to):\n  Beta.Vier "
            "none\n"}},
      {"a list cut short",
       "",
       "kurz",
       1,
       1,
       1,
       {"the cost list " + tmp.file("kurz") + " lacks these tests of " + programm + schreiben +
        "  Alpha.Drei\n  Alpha.Zwei\n  Beta.Vier\n  Teile/Gamma.Fuenf/Teil2von2\n"}},
      {"a list cut short, a part after the first", "", "kurz", 2, 2, 0, {}},
      {"a list that names a test gone",
       "",
       "alt",
       1,
       1,
       1,
       {"the cost list " + tmp.file("alt") + " names tests " + programm + " does not have" +
        schreiben + "  Alpha.Umbenannt\n"}},
      {"a list that names a test twice",
       "",
       "doppelt",
       1,
       1,
       1,
       {"the cost list " + tmp.file("doppelt") + " names these tests more than once" + schreiben +
        "  Alpha.Zwei\n"}},
  };
  const QString skript =
      QString::fromStdString(std::string(SourceRoot()) + "/tests/support/scripts/shards_cover.sh");
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.remove(QStringLiteral("QUIVEL_SHARD"));
    umgebung.remove(QStringLiteral("QUIVEL_SHARD_COSTS"));
    umgebung.insert(QStringLiteral("FEHLER"), QString::fromLatin1(f.fehler));
    if (f.liste != nullptr)
      umgebung.insert(QStringLiteral("QUIVEL_SHARD_COSTS"),
                      QString::fromStdString(tmp.file(f.liste)));
    QProcess p;
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral("bash"), {skript, QString::fromStdString(programm), QStringLiteral("3"),
                                     QString::number(f.teil), QString::number(f.teile)});
    ASSERT_TRUE(p.waitForStarted(-1));
    ASSERT_TRUE(p.waitForFinished(-1));
    const std::string aus = p.readAllStandardOutput().toStdString();
    const std::string fehler = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), f.status) << aus << fehler;
    for (const std::string &g : f.gesagt) {
      if (f.status == 0) {
        EXPECT_EQ(aus, g) << fehler;
      } else {
        EXPECT_NE(fehler.find(g), std::string::npos) << fehler;
      }
    }
    // What a start says on standard error is shown only with the start that fails.
    if (f.status == 0) {
      EXPECT_EQ(fehler, "");
    } else {
      EXPECT_EQ(aus, "");
    }
  }
}

} // namespace
} // namespace quivel::test::kostenliste
