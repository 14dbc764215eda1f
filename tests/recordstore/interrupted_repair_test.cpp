// A repair at the first open killed while it runs: the next start finishes it from the saved
// copy and tells the user once, what the repair could not decide included, wherever the kill
// hit; a second start while it runs is told so and leaves it alone; a saved copy that no run of
// the program left is never taken over a data file, nor hidden behind an empty one; one that a
// run of the previous version left is finished where that can be told, else explained.
// Damage of the chains that the open's check must find and a repair must not turn into records:
// a chain of freed pages or deleted sections cut short with its count made to fit.

#include "crash_harness.h"
#include "interrupted_repair_fixture.h"
#include "marker_versions.h"
#include "recordstore/file_checksum.h"
#include "recordstore/reorganize.h"
#include "recordstore/restructure.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace quivel::recordstore::testing {
namespace {

// The chain of freed pages of key k of an index file's bytes, in its order.
std::vector<int32_t> FreedPages(const std::string &ix, int k) {
  std::vector<int32_t> chain;
  for (int32_t page = Get32(ix, KeyField(k, kKeyFirstFree)); page > 0 && chain.size() < 100000;
       page = Get32(ix, PageAt(k, page)))
    chain.push_back(page);
  return chain;
}

struct KillPoint {
  const char *name;
  std::optional<TRestructureStep> step; // killed at this step of the restructure, or
  int32_t progressKey;                  // in the progress of this key (0 = the copy)
  // What the kill leaves: the saved copy, the data file, the marker.
  bool sav, dat, marker;
  bool rebuilt; // the index is whole: the next start needs no repair
};

// The saved copy stays until the indexes are built: a kill before it goes is finished from it.
const KillPoint kKillPoints[] = {
    {"marker written, before the rename", TRestructureStep::Marked, -1, false, true, true, false},
    {"right after the rename", TRestructureStep::Saved, -1, true, false, true, false},
    {"during the copy", std::nullopt, 0, true, true, true, false},
    {"copied, before the index rebuild", TRestructureStep::Copied, -1, true, true, true, false},
    {"during the index rebuild", std::nullopt, 1, true, true, true, false},
    {"saved copy dropped, before the marker", TRestructureStep::SavedCopyDropped, -1, false, true,
     true, true},
    {"marker removed", TRestructureStep::Unmarked, -1, false, true, false, true},
};

TEST_F(InterruptedRepairTest, KilledRepairIsFinishedAtTheNextStartAndTheUserIsToldOnce) {
  for (const bool variable : {false, true}) {
    int n = 0;
    for (const KillPoint &point : kKillPoints) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + point.name);
      nextRun();
      const std::string name = std::string(variable ? "KILLV" : "KILLF") + std::to_string(++n);
      const std::string stem = dir.file(name);
      const Contents live = buildKind(name, variable);
      ASSERT_GT(live.size(), 100u);
      damageChain(name, variable);
      const std::string damagedDat = readFileBytes(stem + ".DAT");

      // The first open repairs the pair by itself and is killed on the way.
      openKilledInRepair(name, variable, point.step, point.progressKey, 60);
      EXPECT_EQ(fileExists(stem + ".SAV"), point.sav);
      EXPECT_EQ(fileExists(stem + ".DAT"), point.dat);
      EXPECT_EQ(fileExists(stem + ".RST"), point.marker);
      if (point.sav) {
        EXPECT_EQ(readFileBytes(stem + ".SAV"), damagedDat) << "the saved copy is not whole";
      }

      // Two starts: the first finishes the repair and says so, the second finds a sound pair.
      const std::string first = startAndUse(name, variable, live);
      EXPECT_EQ(first.substr(0, first.find('\n')),
                "ok=1 same=1 rebuilds=" + std::string(point.sav || point.rebuilt ? "0" : "1") +
                    " exits=0 messages=0 notices=" + (point.sav ? "1" : "0"))
          << first;
      if (point.sav) {
        EXPECT_EQ(first.substr(first.find('\n') + 1),
                  "Die Reparatur der Datei " + name +
                      " war unterbrochen worden (zum Beispiel durch einen Absturz oder "
                      "Stromausfall). Sie wurde jetzt aus der gesicherten Kopie zu Ende "
                      "gef\xFChrt; die Datei ist repariert.\n");
      }
      const std::string second = startAndUse(name, variable, live);
      EXPECT_EQ(second, "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      EXPECT_FALSE(fileExists(stem + ".SAV"));
      EXPECT_FALSE(fileExists(stem + ".RST"));
      EXPECT_TRUE(fileExists(stem + ".IX"));
    }
  }
}

// Kills at random moments of the repair (the crash harness's timing): whatever moment it hits,
// the next start opens the pair with every live record.
TEST_F(InterruptedRepairTest, KilledAtRandomMomentsOfTheRepairTheNextStartHasEveryRecord) {
  std::mt19937 rng(20261215);
  for (const bool variable : {false, true}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(std::string(variable ? "variable" : "fixed") + ", round " +
                   std::to_string(round));
      nextRun();
      const std::string name = std::string(variable ? "RANDV" : "RANDF") + std::to_string(round);
      const Contents live = buildKind(name, variable);
      damageChain(name, variable);
      std::vector<crash_test::Message> messagesSeen;
      ASSERT_NO_FATAL_FAILURE(crash_test::runAndKillChild(
          rng, round,
          [&](int writeFd, uint32_t) {
            // Every step of the repair is a "done operation" of the harness.
            const auto done = [writeFd] {
              const crash_test::Message m{crash_test::Message::Done, 0, 0};
              if (write(writeFd, &m, sizeof m) != sizeof m)
                _exit(5);
            };
            RestructureStepRoutine = [done](TRestructureStep) { done(); };
            TIFDFile *f = openPair(name, variable);
            f->SetRebuildProgress([done](const std::string &, uint8_t, int32_t, int32_t, int32_t,
                                         int32_t, const void *) { done(); });
            f->CheckOpen();
            pause();
            _exit(6);
          },
          messagesSeen));
      const std::string first = startAndUse(name, variable, live);
      EXPECT_EQ(first.substr(0, first.find(" rebuilds")), "ok=1 same=1") << first;
      EXPECT_NE(first.find("exits=0 messages=0"), std::string::npos) << first;
      const std::string second = startAndUse(name, variable, live);
      EXPECT_EQ(second, "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      EXPECT_FALSE(fileExists(dir.file(name) + ".SAV"));
    }
  }
}

// A second start of the program while the first one repairs the pair (stopped at a step of its
// repair): the second is told that another start of the program repairs the file and ends, as
// it would end at a data file that the first holds open, and touches none of the files, the
// marker least of all. When the first is then killed at its next step, the third start finishes
// the repair from the saved copy, or rebuilds the index of the repaired data file, with every
// record.
TEST_F(InterruptedRepairTest, ASecondStartWhileARepairRunsLeavesItAlone) {
  struct Point {
    const char *name;
    std::optional<TRestructureStep> step; // the first start stops at this step, or
    int32_t progressKey;                  // in the progress of this key (0 = the copy)
    bool rebuilt; // killed at the next step, it leaves a whole index and no saved copy
  } points[] = {
      {"marker written, before the rename", TRestructureStep::Marked, -1, false},
      {"right after the rename", TRestructureStep::Saved, -1, false},
      {"during the copy", std::nullopt, 0, false},
      {"copied, before the index rebuild", TRestructureStep::Copied, -1, false},
      {"during the index rebuild", std::nullopt, 1, false},
      {"saved copy dropped, before the marker", TRestructureStep::SavedCopyDropped, -1, true},
  };
  for (const bool variable : {false, true}) {
    int n = 0;
    for (const Point &point : points) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + point.name);
      nextRun();
      const std::string name = std::string(variable ? "BUSYV" : "BUSYF") + std::to_string(++n);
      const std::string stem = dir.file(name);
      const Contents live = buildKind(name, variable);
      damageChain(name, variable);

      // The first start: stops at the point until the test lets it go on, and is killed at the
      // next step of its repair.
      int stopped[2], goOn[2];
      ASSERT_EQ(pipe(stopped), 0);
      ASSERT_EQ(pipe(goOn), 0);
      const pid_t first = fork();
      ASSERT_GE(first, 0);
      if (first == 0) {
        close(stopped[0]);
        close(goOn[1]);
        bool wasStopped = false;
        const auto stopOrDie = [&](bool here) {
          if (wasStopped)
            raise(SIGKILL);
          if (!here)
            return;
          wasStopped = true;
          char c = 's';
          if (write(stopped[1], &c, 1) != 1 || read(goOn[0], &c, 1) != 1)
            _exit(5);
        };
        RestructureStepRoutine = [&](TRestructureStep step) { stopOrDie(point.step == step); };
        TIFDFile *f = openPair(name, variable);
        f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                  int32_t, int32_t, const void *) {
          if (phase == 1)
            stopOrDie(!point.step && key == point.progressKey && read == 60);
        });
        f->CheckOpen();
        _exit(3);
      }
      close(stopped[1]);
      close(goOn[0]);
      char c = 0;
      ASSERT_EQ(read(stopped[0], &c, 1), 1) << "the first start did not get to the point";
      const std::string during = FilesOnDisk(stem);

      const std::string second = RunInFreshProcess([&] {
        nextRun();
        Contents seen;
        const bool ok = usePair(name, variable, seen);
        std::ostringstream out;
        out << "ok=" << ok << " exits=" << exits.size() << " codes=";
        for (const int32_t code : exitCodes)
          out << code << " ";
        out << "messages=" << messages.size() << " notices=" << notices.size();
        for (const std::string &m : messages)
          out << "\n" << m;
        return out.str();
      });
      EXPECT_EQ(second, "ok=0 exits=1 codes=" + std::to_string(IfdErrRepairRunning) +
                            " messages=1 notices=0\n"
                            "Fehlercode:      100\rDas Programm wird abgebrochen. \r"
                            "Eine Datei des Programms wird gerade von einem anderen Start des "
                            "Programms repariert.\r"
                            "Bitte warten Sie, bis die Reparatur beendet ist, und starten Sie das "
                            "Programm dann erneut.\r\r");
      EXPECT_EQ(FilesOnDisk(stem), during) << "the second start changed the files";

      ASSERT_EQ(write(goOn[1], &c, 1), 1);
      int status = 0;
      ASSERT_EQ(waitpid(first, &status, 0), first);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      close(stopped[0]);
      close(goOn[1]);

      const bool saved = fileExists(stem + ".SAV");
      EXPECT_EQ(saved, !point.rebuilt);
      const std::string third = startAndUse(name, variable, live);
      EXPECT_EQ(third.substr(0, third.find('\n')),
                "ok=1 same=1 rebuilds=" + std::string(saved || point.rebuilt ? "0" : "1") +
                    " exits=0 messages=0 notices=" + (saved ? "1" : "0"))
          << third;
      EXPECT_EQ(startAndUse(name, variable, live),
                "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      EXPECT_FALSE(fileExists(stem + ".SAV"));
      EXPECT_FALSE(fileExists(stem + ".RST"));
    }
  }
}

// A saved copy without its data file and without a marker that identifies it (left by an
// interrupted run of the earlier version, or put there by hand) holds the file's records: the
// open makes no empty data file in its place, leaves the copy as it is and tells the user, once
// however often the program reaches for the file, where the copy lies. Renamed back by the user,
// the copy is the file again.
TEST_F(InterruptedRepairTest, ASavedCopyWithoutItsDataFileIsToldAndNeverHidden) {
  struct Case {
    const char *what;
    bool variable;
    std::function<std::string(const std::string &stem)> marker; // none when empty
  } cases[] = {
      {"fixed, no marker", false, [](const std::string &) { return std::string(); }},
      {"variable, no marker", true, [](const std::string &) { return std::string(); }},
      {"fixed, a marker of the earlier version", false,
       [](const std::string &stem) {
         const std::string sav = readFileBytes(stem + ".SAV");
         std::string header;
         for (size_t i = 0; i < 21; ++i) {
           char hex[3];
           std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(sav[i]));
           header += hex;
         }
         return "QUIVEL RESTRUCTURE 1\ndata=" + std::string("GONEF2.DAT") +
                "\nsave=GONEF2.SAV\nsize=" + std::to_string(sav.size()) + "\nheader=" + header +
                "\nend\n";
       }},
      {"fixed, a marker cut short", false,
       [](const std::string &) { return std::string("QUIVEL RESTRUCTURE 2\ndata=GONEF3.DAT\n"); }},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    nextRun();
    const std::string name = std::string(c.variable ? "GONEV" : "GONEF") + std::to_string(++n);
    const std::string stem = dir.file(name);
    const Contents live = buildKind(name, c.variable);
    // What a run of the earlier version killed right after its rename left.
    ASSERT_EQ(std::rename((stem + ".DAT").c_str(), (stem + ".SAV").c_str()), 0);
    const std::string marker = c.marker(stem);
    if (!marker.empty()) {
      ASSERT_TRUE(writeFileBytes(stem + ".RST", marker));
    }
    const std::string copy = readFileBytes(stem + ".SAV");

    nextRun();
    messages.clear();
    notices.clear();
    for (int use = 0; use < 3; ++use) {
      Contents seen;
      EXPECT_FALSE(usePair(name, c.variable, seen));
      EXPECT_TRUE(seen.empty());
    }
    EXPECT_FALSE(fileExists(stem + ".DAT")) << "an empty data file hides the copy";
    EXPECT_EQ(readFileBytes(stem + ".SAV"), copy);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(messages,
              std::vector<std::string>{
                  "Die Datei " + name + " fehlt (" + stem +
                  ".DAT). Daneben liegt die gesicherte "
                  "Kopie " +
                  stem +
                  ".SAV, zum Beispiel von einer unterbrochenen Reparatur; sie "
                  "enth\xE4lt die Datens\xE4tze der Datei. Das Programm legt keine leere Datei an "
                  "und l\xE4sst die Kopie, wie sie ist. Um die Datens\xE4tze wieder zu verwenden, "
                  "benennen Sie die Kopie bei beendetem Programm in " +
                  name + ".DAT um."});

    // The user renames the copy as told; the next start has every record.
    ASSERT_EQ(std::rename((stem + ".SAV").c_str(), (stem + ".DAT").c_str()), 0);
    const std::string next = startAndUse(name, c.variable, live);
    EXPECT_EQ(next.substr(0, next.find(" rebuilds")), "ok=1 same=1") << next;
    EXPECT_NE(next.find("exits=0 messages=0 notices=0"), std::string::npos) << next;
    EXPECT_FALSE(fileExists(stem + ".RST"));
  }
}

// A repair of the previous version killed on the way left its saved copy, its marker (without
// the checksum) and maybe a data file beside them. Where the data file holds nothing the copy
// lacks, as that run's unfinished product, the next start finishes the repair from the copy, as
// the previous version did; where that cannot be told, the program ends no more at every start:
// it leaves both files as they are, tells once where the copy lies and how to take it back, and
// after the user did so has every record. A marker whose copy is gone says nothing any more.
TEST_F(InterruptedRepairTest, AnInterruptedRepairOfThePreviousVersionIsFinishedOrExplained) {
  enum Outcome { Finished, Refused, Repaired };
  struct Case {
    const char *what;
    std::optional<TRestructureStep> step; // where the run of the previous version was killed, or
    int32_t progressKey;                  // in the progress of this key (0 = the copy)
    std::function<void(const std::string &stem, int32_t recLen)> alter; // then this happened
    Outcome outcome;
  };
  const auto nothing = [](const std::string &, int32_t) {};
  const Case cases[] = {
      {"during the copy", std::nullopt, 0, nothing, Finished},
      {"after the copy", TRestructureStep::Copied, -1, nothing, Finished},
      {"after the copy, the data file cut in the middle of a record", TRestructureStep::Copied, -1,
       [](const std::string &stem, int32_t recLen) {
         std::string dat = readFileBytes(stem + ".DAT");
         const size_t records = dat.size() / static_cast<size_t>(recLen) - 1;
         dat.resize(static_cast<size_t>(recLen) * (1 + records / 2) +
                    static_cast<size_t>(recLen / 2));
         ASSERT_TRUE(writeFileBytes(stem + ".DAT", dat));
       },
       Finished},
      {"after the copy, a byte of a record of the data file changed", TRestructureStep::Copied, -1,
       [](const std::string &stem, int32_t recLen) {
         std::string dat = readFileBytes(stem + ".DAT");
         const size_t records = dat.size() / static_cast<size_t>(recLen) - 1;
         dat[static_cast<size_t>(recLen) * (1 + records / 2) + 9] ^= 1;
         ASSERT_TRUE(writeFileBytes(stem + ".DAT", dat));
       },
       Refused},
      {"during the copy, the marker names a copy of another size", std::nullopt, 0,
       [](const std::string &stem, int32_t) {
         std::string marker = readFileBytes(stem + ".RST");
         const size_t size = marker.find("size=") + 5;
         marker.insert(size, "1");
         ASSERT_TRUE(writeFileBytes(stem + ".RST", marker));
       },
       Refused},
      {"before the rename, a copy of the data file made beside it", TRestructureStep::Marked, -1,
       [](const std::string &stem, int32_t) {
         ASSERT_TRUE(writeFileBytes(stem + ".SAV", readFileBytes(stem + ".DAT")));
       },
       Refused},
      {"before the rename: no saved copy", TRestructureStep::Marked, -1, nothing, Repaired},
  };
  int n = 0;
  for (const bool variable : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + c.what);
      nextRun();
      const std::string name = std::string(variable ? "EARLYV" : "EARLYF") + std::to_string(++n);
      const std::string stem = dir.file(name);
      const int32_t recLen = variable ? kVarSection : kTestRecLen;
      const Contents live = buildKind(name, variable);
      damageChain(name, variable);
      openKilledInRepair(name, variable, c.step, c.progressKey, 60);
      ASSERT_TRUE(writeFileBytes(stem + ".RST", AsEarlierMarker(readFileBytes(stem + ".RST"))));
      ASSERT_NO_FATAL_FAILURE(c.alter(stem, recLen));
      const std::string before = FilesOnDisk(stem);

      nextRun();
      if (c.outcome == Finished) {
        EXPECT_EQ(startAndUse(name, variable, live),
                  "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=1\n" + FinishedNotice(name) +
                      "\n");
      } else if (c.outcome == Repaired) {
        EXPECT_EQ(startAndUse(name, variable, live),
                  "ok=1 same=1 rebuilds=1 exits=0 messages=0 notices=0\n");
      } else {
        messages.clear();
        notices.clear();
        for (int use = 0; use < 3; ++use) {
          Contents seen;
          EXPECT_FALSE(usePair(name, variable, seen));
        }
        EXPECT_TRUE(exits.empty());
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(FilesOnDisk(stem), before) << "a file was touched";
        EXPECT_EQ(
            messages,
            std::vector<std::string>{
                "Die Reparatur der Datei " + name +
                " durch die vorige Version des Programms war unterbrochen worden. Neben der Datei "
                "(" +
                stem + ".DAT) liegt ihre gesicherte Kopie " + stem +
                ".SAV, die die Datens\xE4tze von vor der Reparatur enth\xE4lt. Da nicht feststeht, "
                "ob die Datei nur das unfertige Ergebnis der Reparatur ist, l\xE4sst das Programm "
                "beide, wie sie sind, und verwendet die Datei nicht. Um die Datens\xE4tze der "
                "Kopie wieder zu verwenden, verschieben Sie bei beendetem Programm die Datei " +
                name + ".DAT in einen anderen Ordner und benennen Sie die Kopie in " + name +
                ".DAT um."});
        // The user does as told: the next start has every record.
        ASSERT_EQ(std::rename((stem + ".DAT").c_str(), (stem + ".moved").c_str()), 0);
        ASSERT_EQ(std::rename((stem + ".SAV").c_str(), (stem + ".DAT").c_str()), 0);
        const std::string next = startAndUse(name, variable, live);
        EXPECT_EQ(next.substr(0, next.find(" rebuilds")), "ok=1 same=1") << next;
        EXPECT_NE(next.find("exits=0 messages=0 notices=0"), std::string::npos) << next;
      }
      EXPECT_EQ(startAndUse(name, variable, live),
                "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      EXPECT_FALSE(fileExists(stem + ".SAV"));
      EXPECT_FALSE(fileExists(stem + ".RST"));
    }
  }
}

// A saved copy that no run of the program left (a user's own copy, or a file renamed to the
// copy's name): beside a sound data file the pair opens from its data file and the copy stays
// as it is; beside a data file that needs a repair, the repair is refused as before (10465) and
// neither file is touched. So is a file of the very size and header that a marker left by a run
// names (a put changes no header byte): the marker identifies its copy by its whole content.
TEST_F(InterruptedRepairTest, SavedCopyThatNoRunLeftIsNeverTakenOverTheDataFile) {
  const Contents live = buildKind("STRAY", false);
  const std::string stem = dir.file("STRAY");
  const PairBytes before = readPair(stem);
  TIFDFile *f = open("STRAY");
  ASSERT_EQ(add(f, "LATER", 4242, 7), 0);
  files.clear();
  const PairBytes pair = readPair(stem);
  const Contents now = walkContents("STRAY", false);
  ASSERT_EQ(now.size(), live.size() + 1);

  // The marker a run leaves for this data file, taken while a run makes it; the pair is put
  // back afterwards.
  std::string marker;
  RestructureStepRoutine = [&](TRestructureStep step) {
    if (step == TRestructureStep::Marked)
      marker = readFileBytes(stem + ".RST");
  };
  RestructureFile(stem, kTestRecLen, kTestRecLen, 0, nullptr, KeepLiveRecords, 0, false);
  RestructureStepRoutine = nullptr;
  ASSERT_TRUE(EngineOk) << EngineError;
  ASSERT_FALSE(marker.empty());
  writePair(stem, pair);
  // The same marker as the earlier version wrote it: the copy named by its size and header.
  const std::string earlier = AsEarlierMarker(marker);
  // A file of the data file's size and header: the data file after a put of one record.
  std::string changed = pair.dat;
  const size_t later = changed.find("LATER");
  ASSERT_NE(later, std::string::npos);
  changed[later + 24] ^= 1; // its number

  struct Case {
    const char *what;
    const std::string *copy;
    bool damage;
    const std::string marker; // none when empty
  } cases[] = {
      {"the data file of before, beside a sound data file", &before.dat, false, ""},
      {"the data file of before, a marker of another copy", &before.dat, false,
       "QUIVEL RESTRUCTURE 2\ndata=STRAY.DAT\nsave=STRAY.SAV\nsize=40\nheader=00\nsum=00\nend\n"},
      {"the data file of before, beside a data file that needs a repair", &before.dat, true, ""},
      {"the data file's size and header, its run's marker", &changed, false, marker},
      {"the data file's size and header, its run's marker of the earlier version", &changed, false,
       earlier},
      {"the data file's size and header, its run's marker, beside a data file that needs a "
       "repair",
       &changed, true, marker},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    nextRun();
    notices.clear();
    questions.clear();
    writePair(stem, pair);
    ASSERT_TRUE(writeFileBytes(stem + ".SAV", *c.copy));
    std::remove((stem + ".RST").c_str());
    if (!c.marker.empty()) {
      ASSERT_TRUE(writeFileBytes(stem + ".RST", c.marker));
    }
    if (c.damage)
      damageChain("STRAY", false);
    const std::string dat = readFileBytes(stem + ".DAT");
    Contents seen;
    const bool ok = usePair("STRAY", false, seen);
    EXPECT_EQ(readFileBytes(stem + ".SAV"), *c.copy) << "the user's copy changed";
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_TRUE(questions.empty());
    if (!c.damage) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(seen, now);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(exitCodes, std::vector<int32_t>{kErrSavedCopyExists});
    EXPECT_EQ(readFileBytes(stem + ".DAT"), dat) << "the data file changed";
  }
}

// The kinds of pair of the repair below and the kills each test of it takes (kills [from, to)
// of its table): the long table of the large pair is spread over two tests, so that the shards
// of the program share it. A program makes the pair and its repair without a kill once.
struct UndecidedKind {
  const char *what;
  bool variable;
  int records;
  size_t from, to;
};
const UndecidedKind kUndecidedKinds[] = {
    {"fixed, 30,000 records, 3,000 deleted; kills 1-3", false, 30000, 0, 3},
    {"fixed, 30,000 records, 3,000 deleted; kills 4-6", false, 30000, 3, 6},
    {"variable, 3,000 records, 300 deleted", true, 3000, 0, 6},
};

void PrintTo(const UndecidedKind &k, std::ostream *os) {
  *os << k.what;
}

class UndecidedKillTest : public InterruptedRepairTest,
                          public ::testing::WithParamInterface<UndecidedKind> {
protected:
  // buildUndecided, once per program for each pair: a later test takes the damaged bytes and
  // what the repair without a kill told and left, with its own data folder where they name the
  // folder of the first.
  void sharedUndecided(const std::string &name, bool variable, int records, PairBytes &damaged,
                       Undecided &ref) {
    struct Made {
      std::string folder;
      PairBytes damaged;
      Undecided ref;
    };
    static std::map<std::string, Made> made;
    const auto it = made.find(name);
    if (it == made.end()) {
      buildUndecided(name, variable, records, damaged, ref);
      if (!HasFailure())
        made[name] = {dir.path(), damaged, ref};
      return;
    }
    damaged = it->second.damaged;
    ref = it->second.ref;
    const auto inThisFolder = [&](std::string &text) {
      const std::string &folder = it->second.folder;
      for (size_t at = 0; (at = text.find(folder, at)) != std::string::npos;
           at += dir.path().size())
        text.replace(at, folder.size(), dir.path());
    };
    for (std::string &told : ref.told)
      inThisFolder(told);
    inThisFolder(ref.dump);
  }
};

// A repair that keeps a record it cannot tell from a deleted one (the link of the deleted record
// in the middle of the chain zeroed), killed at any moment after its copy: the next start tells
// what it could not decide exactly as a repair without a kill tells it, once, with the same dump
// naming the kept record and every record there; the start after it tells nothing. Killed before
// the saved copy went, the next start finishes the repair from it (and says so too); killed
// after, it tells the note the repair left.
TEST_P(UndecidedKillTest, WhatARepairCouldNotDecideIsToldOnceWhereverAKillHitsAfterTheCopy) {
  const UndecidedKind &kind = GetParam();
  struct Kill {
    const char *what;
    std::optional<TRestructureStep> step; // killed at this step of the repair, or
    int32_t progressKey;                  // in the progress of this key, or
    bool inNotice;                        // while the notice is shown
    bool sav, marker, note;               // what the kill leaves
  } kills[] = {
      {"copied, before the index rebuild", TRestructureStep::Copied, -1, false, true, true, false},
      {"during the index rebuild", std::nullopt, 1, false, true, true, false},
      {"the note written, before the saved copy is dropped", TRestructureStep::Noted, -1, false,
       true, true, true},
      {"saved copy dropped, before the marker", TRestructureStep::SavedCopyDropped, -1, false,
       false, true, true},
      {"marker removed, before the notice", TRestructureStep::Unmarked, -1, false, false, false,
       true},
      {"while the notice is shown", std::nullopt, -1, true, false, false, true},
  };
  SCOPED_TRACE(kind.what);
  nextRun();
  const std::string name = kind.variable ? "UNDECV" : "UNDECF";
  const std::string stem = dir.file(name);
  PairBytes damaged;
  Undecided ref;
  ASSERT_NO_FATAL_FAILURE(sharedUndecided(name, kind.variable, kind.records, damaged, ref));
  const std::vector<std::string> &told = ref.told;
  const std::string &dump = ref.dump;
  const Contents &after = ref.after;

  ASSERT_LE(kind.to, std::size(kills));
  for (size_t k = kind.from; k < kind.to; ++k) {
    const Kill &kill = kills[k];
    SCOPED_TRACE(kill.what);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    RunKilled([&] {
      RestructureStepRoutine = [&](TRestructureStep step) {
        if (kill.step == step)
          raise(SIGKILL);
      };
      // The notice is the kill point, and below the shell no program window exists to kill in.
      if (kill.inNotice)
        ifdHooks().showHinweis = [](const std::string &) { raise(SIGKILL); };
      TIFDFile *f = openPair(name, kind.variable);
      f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                int32_t, int32_t, const void *) {
        if (phase == 1 && key == kill.progressKey && read == 1000)
          raise(SIGKILL);
      });
      f->CheckOpen();
    });
    EXPECT_EQ(fileExists(stem + ".SAV"), kill.sav);
    EXPECT_EQ(fileExists(stem + ".RST"), kill.marker);
    EXPECT_EQ(fileExists(stem + ".RPT"), kill.note);

    std::string expected =
        "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=" + std::string(kill.sav ? "2" : "1") +
        "\n" + told[0] + "\n";
    if (kill.sav)
      expected += FinishedNotice(name) + "\n";
    EXPECT_EQ(startAndUse(name, kind.variable, after), expected);
    EXPECT_EQ(readFileBytes(stem + ".MSG"), dump);
    EXPECT_FALSE(fileExists(stem + "-001.MSG")) << "the killed attempt's dump stayed beside";
    EXPECT_EQ(startAndUse(name, kind.variable, after),
              "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
    for (const char *ext : {".SAV", ".RST", ".RPT"}) {
      EXPECT_FALSE(fileExists(stem + ext)) << ext;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndecidedKillTest, ::testing::ValuesIn(kUndecidedKinds));

// A second start while the first one repairs a pair and keeps a record it cannot decide about,
// stopped with its note on the disk and its saved copy still there, or while it shows its
// notice: the second start tells nothing of it (the first time it is told that another start
// repairs the file), the first, let go, tells it once, and the start after them tells nothing.
TEST_F(InterruptedRepairTest, ASecondStartDuringARepairLeavesTheTellingToIt) {
  const std::string name = "UNDECS";
  const std::string stem = dir.file(name);
  PairBytes damaged;
  Undecided ref;
  ASSERT_NO_FATAL_FAILURE(buildUndecided(name, false, 3000, damaged, ref));
  struct Point {
    const char *what;
    bool inNotice; // the first start stops while it shows its notice, else with its note written
    std::string second;
  } points[] = {
      {"the note written, before the saved copy is dropped", false,
       "ok=0 exits=1 codes=" + std::to_string(IfdErrRepairRunning) + " notices=0"},
      {"while the notice is shown", true, "ok=1 same=1 exits=0 codes= notices=0"},
  };
  for (const Point &point : points) {
    SCOPED_TRACE(point.what);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    notices.clear();
    int stopped[2], goOn[2];
    ASSERT_EQ(pipe(stopped), 0);
    ASSERT_EQ(pipe(goOn), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      close(stopped[0]);
      close(goOn[1]);
      const auto stop = [&] {
        char c = 's';
        if (write(stopped[1], &c, 1) != 1 || read(goOn[0], &c, 1) != 1)
          _exit(5);
      };
      if (point.inNotice) {
        // Wraps the test environment's recorder: the second start must run while the notice shows.
        const auto shown = ifdHooks().showHinweis;
        ifdHooks().showHinweis = [shown, stop](const std::string &text) {
          shown(text);
          stop();
        };
      } else {
        RestructureStepRoutine = [stop](TRestructureStep step) {
          if (step == TRestructureStep::Noted)
            stop();
        };
      }
      const Contents seen = walkContents(name, false);
      _exit(notices == ref.told && seen == ref.after ? 0 : 9);
    }
    close(stopped[1]);
    close(goOn[0]);
    char c = 0;
    ASSERT_EQ(read(stopped[0], &c, 1), 1) << "the first start did not get to the point";
    const std::string second = RunInFreshProcess([&] {
      nextRun();
      notices.clear();
      Contents seen;
      const bool ok = usePair(name, false, seen);
      std::ostringstream out;
      out << "ok=" << ok;
      if (ok)
        out << " same=" << (seen == ref.after);
      out << " exits=" << exits.size() << " codes=";
      for (const int32_t code : exitCodes)
        out << code;
      out << " notices=" << notices.size();
      return out.str();
    });
    EXPECT_EQ(second, point.second);
    ASSERT_EQ(write(goOn[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the first start did not tell what it could not decide, once: " << status;
    close(stopped[0]);
    close(goOn[1]);
    EXPECT_EQ(startAndUse(name, false, ref.after),
              "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
    for (const char *ext : {".SAV", ".RST", ".RPT"}) {
      EXPECT_FALSE(fileExists(stem + ext)) << ext;
    }
  }
}

// Chains cut short with their counts made to fit, which the open finds and repairs with one
// rebuild, keeping every live record and bringing back none that was deleted (the records the
// cut chain lost read as deleted); the second open needs no repair, and records added after it
// are kept (freed pages and deleted records handed out again are sound). A link that was lost
// is kept_records_test's.
TEST_F(InterruptedRepairTest, ChainDamageIsRepairedWithoutRevivingDeletedRecordsOrLosingPages) {
  struct Case {
    const char *what;
    bool variable;
    // Damages the pair's bytes; `sections` are the continuation sections of deleted records.
    std::function<void(PairBytes &, const std::vector<int32_t> &sections)> apply;
  };
  const auto at = [](int32_t ref, int32_t recLen) {
    return static_cast<size_t>(ref) * static_cast<size_t>(recLen);
  };
  const Case cases[] = {
      {"fixed: the chain of deleted records cut short, its count made to fit", false,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kTestRecLen);
         const size_t keep = chain.size() / 2;
         Put32(p.dat, at(chain[keep - 1], kTestRecLen), -1);
         Put32(p.dat, kDataFreeCount, static_cast<int32_t>(keep));
       }},
      {"variable: the chain of deleted sections cut short, its count made to fit", true,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kVarSection);
         const size_t keep = chain.size() / 2;
         Put32(p.dat, at(chain[keep - 1], kVarSection), -1);
         Put32(p.dat, kDataFreeCount, static_cast<int32_t>(keep));
       }},
      {"fixed: a key's chain of freed pages cut short, its count made to fit", false,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         int best = 1;
         for (int k = 2; k <= 3; ++k) {
           if (FreedPages(p.ix, k).size() > FreedPages(p.ix, best).size())
             best = k;
         }
         const std::vector<int32_t> pages = FreedPages(p.ix, best);
         ASSERT_GE(pages.size(), 3u) << "too few freed pages to cut";
         const size_t keep = pages.size() / 2;
         Put32(p.ix, PageAt(best, pages[keep - 1]), -1);
         Put32(p.ix, KeyField(best, kKeyFreePages), static_cast<int32_t>(keep));
       }},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    nextRun();
    const std::string name = "CHAIN" + std::to_string(++n);
    std::vector<int32_t> sections;
    Contents live = buildKind(name, c.variable, &sections);
    if (!c.variable) {
      // All but the first records deleted: the keys' pages merge, and many are freed.
      TIFDFile *f = open(name);
      for (int i = 40; i < 200; ++i) {
        if (i % 3 == 0)
          continue; // deleted already
        f->SearchRecord(2, LongToKey(i));
        ASSERT_EQ(IfdErrorClass, 0);
        f->DeleteRecord(0);
        ASSERT_EQ(IfdErrorClass, 0);
        live.erase(NameOf(i));
      }
      files.clear();
    }
    if (c.variable) {
      ASSERT_FALSE(sections.empty());
    }
    PairBytes p = readPair(dir.file(name));
    const PairBytes sound = p;
    ASSERT_NO_FATAL_FAILURE(c.apply(p, sections));
    ASSERT_NE(p.dat + p.ix, sound.dat + sound.ix) << "the damage changed nothing";
    writePair(dir.file(name), p);

    rebuilds = 0;
    notices.clear();
    Contents seen;
    ASSERT_TRUE(usePair(name, c.variable, seen));
    EXPECT_EQ(rebuilds, 1) << "the damage was not found at the open";
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(seen, live) << "a deleted record came back, or a record was lost";
    EXPECT_TRUE(exits.empty());

    // Records added after the repair take freed pages and deleted records again and are kept;
    // the next open finds nothing to repair.
    TIFDFile *f = openPair(name, c.variable);
    for (int i = 0; i < 60; ++i) {
      if (c.variable)
        FillVar(f, 500 + i);
      else
        TestRecord::fill(f->Buffer, NameOf(500 + i), 500 + i, 100000 + i);
      live[KeyName(f)] = Bytes(f, c.variable);
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    ASSERT_TRUE(usePair(name, c.variable, seen));
    EXPECT_EQ(seen, live);
    EXPECT_EQ(rebuilds, 1) << "the repaired pair needed another repair";
  }
}

// A repair of the previous version killed in its copy (its marker names the copy by size and
// header alone), taken over by the next start, which is killed at a step of finishing it: the
// start after it finishes the run as this version's own, opens the pair with every record in use
// there, tells what the repair kept once (and that it finished the repair where the saved copy
// was still there), leaves one dump, and the start after that tells nothing.
TEST_F(InterruptedRepairTest,
       AKillWhileFinishingThePreviousVersionsRepairIsFinishedByTheNextStart) {
  struct Kind {
    const char *what;
    bool variable;
  } kinds[] = {{"fixed, 2,000 records, 200 deleted", false},
               {"variable, 2,000 records, 200 deleted", true}};
  struct Kill {
    const char *what;
    std::optional<TRestructureStep> step; // killed at this step of finishing the run, or
    int32_t progressKey;                  // in the progress of this key (0 = the copy)
    bool sav;                             // the kill leaves the saved copy
  } kills[] = {
      {"the marker written anew", TRestructureStep::Marked, -1, true},
      {"the unfinished data file dropped", TRestructureStep::Saved, -1, true},
      {"during the copy", std::nullopt, 0, true},
      {"copied, before the index rebuild", TRestructureStep::Copied, -1, true},
      {"in the first index's rebuild", std::nullopt, 1, true},
      {"in the second index's rebuild", std::nullopt, 2, true},
      {"the note written", TRestructureStep::Noted, -1, true},
      {"saved copy dropped", TRestructureStep::SavedCopyDropped, -1, false},
      {"marker removed", TRestructureStep::Unmarked, -1, false},
  };
  for (const Kind &kind : kinds) {
    SCOPED_TRACE(kind.what);
    nextRun();
    const std::string name = kind.variable ? "TAKEV" : "TAKEF";
    const std::string stem = dir.file(name);
    PairBytes damaged;
    Undecided ref;
    ASSERT_NO_FATAL_FAILURE(buildUndecided(name, kind.variable, 2000, damaged, ref));
    // What the previous version's run leaves does not depend on the kill below: made for the
    // first kill, and written afresh for each of the others.
    PairFiles leftByThePrevious;
    for (const Kill &kill : kills) {
      if (kind.variable && kill.progressKey == 2)
        continue; // one key
      SCOPED_TRACE(kill.what);
      RemovePairFiles(stem);
      if (leftByThePrevious.empty()) {
        writePair(stem, damaged);
        nextRun();
        // The previous version's run: killed after 500 copied records, its marker in its format.
        RunKilled([&] {
          TIFDFile *f = openPair(name, kind.variable);
          f->SetRebuildProgress([](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                   int32_t, int32_t, const void *) {
            if (phase == 1 && key == 0 && read == 500)
              raise(SIGKILL);
          });
          f->CheckOpen();
        });
        ASSERT_TRUE(fileExists(stem + ".SAV") && fileExists(stem + ".DAT"));
        ASSERT_TRUE(writeFileBytes(stem + ".RST", AsEarlierMarker(readFileBytes(stem + ".RST"))));
        leftByThePrevious = TakePairFiles(dir, name);
      } else {
        ASSERT_NO_FATAL_FAILURE(PutPairFiles(dir, name, leftByThePrevious));
        nextRun();
      }
      // This version takes it over and is killed on the way.
      openKilledInRepair(name, kind.variable, kill.step, kill.progressKey, 1000);
      EXPECT_EQ(fileExists(stem + ".SAV"), kill.sav);

      std::string expected =
          "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=" + std::string(kill.sav ? "2" : "1") +
          "\n" + ref.told[0] + "\n";
      if (kill.sav)
        expected += FinishedNotice(name) + "\n";
      EXPECT_EQ(startAndUse(name, kind.variable, ref.after), expected);
      EXPECT_EQ(readFileBytes(stem + ".MSG"), ref.dump);
      EXPECT_FALSE(fileExists(stem + "-001.MSG")) << "a killed attempt's dump stayed beside";
      EXPECT_EQ(startAndUse(name, kind.variable, ref.after),
                "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      for (const char *ext : {".SAV", ".RST", ".RPT"}) {
        EXPECT_FALSE(fileExists(stem + ext)) << ext;
      }
    }
  }
}

// A repair of the versions before that kept a record it could not decide about, killed once its
// copy was whole (before or in its index rebuild, or with its note written), then the program
// upgraded: the next start finishes it from the saved copy, whatever marker that version wrote,
// tells what it kept once and that it finished the repair, and the start after it says nothing.
TEST_F(InterruptedRepairTest, ARepairOfTheVersionsBeforeKilledAfterItsCopyIsFinishedAndTold) {
  struct Marker {
    const char *what;
    std::string (*as)(const std::string &);
  } markers[] = {
      {"the previous version's marker (no run)",
       [](const std::string &m) { return AsPreviousMarker(m); }},
      {"the marker of the version that named no places",
       [](const std::string &m) { return WithoutPlaces(m); }},
  };
  struct Kill {
    const char *what;
    std::optional<TRestructureStep> step;
    int32_t progressKey;
  } kills[] = {
      {"copied, before the index rebuild", TRestructureStep::Copied, -1},
      {"in the first index's rebuild", std::nullopt, 1},
      {"the note written", TRestructureStep::Noted, -1},
  };
  for (const bool variable : {false, true}) {
    const std::string name = variable ? "KEPTV" : "KEPTF";
    const std::string stem = dir.file(name);
    PairBytes damaged;
    Undecided ref;
    ASSERT_NO_FATAL_FAILURE(buildUndecided(name, variable, 300, damaged, ref));
    for (const Kill &kill : kills) {
      for (const Marker &marker : markers) {
        SCOPED_TRACE(std::string(variable ? "variable, " : "fixed, ") + kill.what + ", " +
                     marker.what);
        RemovePairFiles(stem);
        writePair(stem, damaged);
        nextRun();
        openKilledInRepair(name, variable, kill.step, kill.progressKey, 100);
        ASSERT_TRUE(fileExists(stem + ".SAV"));
        const std::string written = marker.as(readFileBytes(stem + ".RST"));
        ASSERT_TRUE(writeFileBytes(stem + ".RST", written));
        if (fileExists(stem + ".RPT")) {
          // That version's note named its run by the checksum of its marker, as it wrote it
          // (without the lines of where the run's files lie, which it did not write).
          TContentHash hash;
          hash.Add(written.data(), written.size());
          char run[17];
          std::snprintf(run, sizeof run, "%016llx", static_cast<unsigned long long>(hash.Value()));
          std::string note = readFileBytes(stem + ".RPT");
          const size_t at = note.find("\nrun=") + 5;
          note.replace(at, note.find('\n', at) - at, run);
          ASSERT_TRUE(writeFileBytes(stem + ".RPT", note));
        }
        EXPECT_EQ(startAndUse(name, variable, ref.after),
                  "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=2\n" + ref.told[0] + "\n" +
                      FinishedNotice(name) + "\n");
        EXPECT_EQ(readFileBytes(stem + ".MSG"), ref.dump);
        EXPECT_EQ(startAndUse(name, variable, ref.after),
                  "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
        for (const char *ext : {".SAV", ".RST", ".RPT", "-001.MSG"}) {
          EXPECT_FALSE(fileExists(stem + ext)) << ext;
        }
      }
    }
    RemovePairFiles(stem);
  }
}

// Two starts at the same moment, both of which find the pair damaged: the one that asks for the
// repair first is held at its question while the other one repairs, stopped at a step with its
// marker held. Let go, the first meets that marker in its own repair: it is told that another
// start repairs the file (not that access to its data was denied) and touches nothing; the
// other one, let go, ends its repair, and the next start finds every record and nothing to say.
TEST_F(InterruptedRepairTest, AStartThatMeetsAnotherStartsMarkerInItsRepairIsToldSo) {
  struct Point {
    const char *name;
    std::optional<TRestructureStep> step; // the repairing start stops at this step, or
    int32_t progressKey;                  // in the progress of this key (0 = the copy)
  } points[] = {
      {"marker written, before the rename", TRestructureStep::Marked, -1},
      {"right after the rename", TRestructureStep::Saved, -1},
      {"copied, before the index rebuild", TRestructureStep::Copied, -1},
      {"during the index rebuild", std::nullopt, 1},
  };
  for (const bool variable : {false, true}) {
    int n = 0;
    for (const Point &point : points) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + point.name);
      nextRun();
      const std::string name = std::string(variable ? "RACEV" : "RACEF") + std::to_string(++n);
      const std::string stem = dir.file(name);
      const Contents live = buildKind(name, variable);
      damageChain(name, variable);

      StoppedChild loser;
      ASSERT_NO_FATAL_FAILURE(loser.start([&](const std::function<void()> &stop) {
        nextRun();
        // Held at the question for the repair: its open has looked for a marker and found none.
        SetQuestionRoutine([stop](const std::string &, uint8_t kind) {
          if (kind == AskRebuildIndex)
            stop();
          return kind == AskRebuildIndex;
        });
        Contents seen;
        const bool ok = usePair(name, variable, seen);
        std::ostringstream out;
        out << "ok=" << ok << " exits=" << exits.size() << " codes=";
        for (const int32_t code : exitCodes)
          out << code << " ";
        out << "notices=" << notices.size();
        for (const std::string &m : messages)
          out << "\n" << m;
        return out.str();
      }));
      ASSERT_TRUE(loser.waitStopped()) << "the first start did not ask for the repair";

      StoppedChild winner;
      ASSERT_NO_FATAL_FAILURE(winner.start([&](const std::function<void()> &stop) {
        RestructureStepRoutine = [&](TRestructureStep step) {
          if (point.step == step)
            stop();
        };
        TIFDFile *f = openPair(name, variable);
        f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                  int32_t, int32_t, const void *) {
          if (!point.step && phase == 1 && key == point.progressKey && read == 60)
            stop();
        });
        f->CheckOpen();
        return std::string(IfdErrorClass == 0 ? "" : "the repair failed");
      }));
      ASSERT_TRUE(winner.waitStopped()) << "the second start did not get to the point";
      const std::string during = FilesOnDisk(stem);

      EXPECT_EQ(loser.finish(), "ok=0 exits=1 codes=" + std::to_string(IfdErrRepairRunning) +
                                    " notices=0\n" + kRepairRunningMessage);
      EXPECT_EQ(FilesOnDisk(stem), during) << "the first start changed the files";
      EXPECT_EQ(winner.finish(), "");
      EXPECT_EQ(startAndUse(name, variable, live),
                "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
      EXPECT_FALSE(fileExists(stem + ".SAV"));
      EXPECT_FALSE(fileExists(stem + ".RST"));
    }
  }
}

// A note that a start left untold when it was killed while it told it, and another start's
// repair of the same file meanwhile, which could not put its own note beside it while the first
// held it: that start is told that the file is being repaired; the next one finishes the repair,
// tells the left note and its own in one notice (and that it finished the repair), and both go.
TEST_F(InterruptedRepairTest, ANoteLeftByAKillDuringAnotherStartsRepairIsToldWithItsOwn) {
  const std::string name = "NOTES";
  const std::string stem = dir.file(name);
  PairBytes damaged;
  Undecided ref;
  ASSERT_NO_FATAL_FAILURE(buildUndecided(name, false, 3000, damaged, ref));
  RemovePairFiles(stem);
  writePair(stem, damaged);
  // The note of an earlier repair, as a repair writes it.
  const std::string earlier = "Beim Neuaufbau der Datei " + name +
                              " wurden 2 Datens\xE4tze entfernt, deren Schl\xFC"
                              "ssel doppelt vorkamen.";
  ASSERT_TRUE(writeFileBytes(stem + ".RPT", "QUIVEL REPAIR NOTE 1\nrun=0123456789abcdef\nlength=" +
                                                std::to_string(earlier.size()) + "\n" + earlier +
                                                "\nend\n"));
  nextRun();

  StoppedChild teller;
  ASSERT_NO_FATAL_FAILURE(teller.start([&](const std::function<void()> &stop) {
    // The record store's tests run below the shell, whose start-up puts the note's window here;
    // the child stands in for that window and is stopped while the note shows.
    ifdHooks().showHinweis = [stop](const std::string &) { stop(); };
    walkContents(name, false);
    return std::string();
  }));
  ASSERT_TRUE(teller.waitStopped()) << "the first start did not tell the note";

  const std::string second = RunInFreshProcess([&] {
    nextRun();
    notices.clear();
    Contents seen;
    const bool ok = usePair(name, false, seen);
    std::ostringstream out;
    out << "ok=" << ok << " exits=" << exits.size() << " codes=";
    for (const int32_t code : exitCodes)
      out << code;
    out << " notices=" << notices.size();
    return out.str();
  });
  EXPECT_EQ(second, "ok=0 exits=1 codes=" + std::to_string(IfdErrRepairRunning) + " notices=0");
  teller.kill();

  EXPECT_EQ(startAndUse(name, false, ref.after),
            "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=2\n" + earlier + " " + ref.told[0] +
                "\n" + FinishedNotice(name) + "\n");
  EXPECT_EQ(startAndUse(name, false, ref.after),
            "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
  EXPECT_EQ(readFileBytes(stem + ".MSG"), ref.dump);
  for (const char *ext : {".SAV", ".RST", ".RPT", "-001.MSG"}) {
    EXPECT_FALSE(fileExists(stem + ext)) << ext;
  }
}

// Files of the user's under the names of a repair's marker and note, beside a data file that
// needs a repair, or that opens, or that is gone: an open tells none of them as a note and
// leaves each byte for byte; a repair that would need the name is not made, and the user is told
// once which file stands in the way. Moved away, the next start repairs the file.
TEST_F(InterruptedRepairTest, FilesOfTheUsersUnderTheRepairsNamesAreLeftAsTheyAre) {
  const std::string userText = "Mein Bericht\r\n100%s %1 QSOs\r\n";
  struct Case {
    const char *what;
    const char *file;     // beside the data file, its name
    std::string contents; // its contents
    bool damaged;         // the pair needs a repair
    bool dataFile;        // the data file is there
  } cases[] = {
      {"a report NAME.RPT beside a sound pair", ".RPT", userText, false, true},
      {"a report name.rpt beside a sound pair", ".rpt", userText, false, true},
      {"an empty NAME.RPT beside a sound pair", ".RPT", "", false, true},
      {"a text NAME.RST beside a sound pair", ".RST", userText, false, true},
      {"a text NAME.RPT without the data file", ".RPT", userText, false, false},
      {"a text NAME.RST without the data file", ".RST", userText, false, false},
      {"a report NAME.RPT beside a damaged pair", ".RPT", userText, true, true},
      {"a report name.rpt beside a damaged pair", ".rpt", userText, true, true},
      {"a text NAME.RST beside a damaged pair", ".RST", userText, true, true},
      {"a note's first line cut short, NAME.RPT, beside a damaged pair", ".RPT",
       "QUIVEL REPAIR NOTE", true, true},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    nextRun();
    const std::string name = "USER" + std::to_string(++n);
    const std::string stem = dir.file(name);
    const Contents live = buildKind(name, false);
    if (c.damaged)
      damageChain(name, false);
    if (!c.dataFile) {
      std::remove((stem + ".DAT").c_str());
      std::remove((stem + ".IX").c_str());
    }
    const std::string lower = dir.file("user" + std::to_string(n));
    const std::string path = (c.file[1] == 'r' ? lower : stem) + c.file;
    const std::string &contents = c.contents;
    ASSERT_TRUE(writeFileBytes(path, contents));
    const PairBytes before = c.dataFile ? readPair(stem) : PairBytes{};

    nextRun();
    messages.clear();
    notices.clear();
    for (int use = 0; use < 2; ++use) {
      Contents seen;
      const bool ok = usePair(name, false, seen);
      if (!c.dataFile || c.damaged) {
        EXPECT_FALSE(ok);
      } else {
        EXPECT_TRUE(ok);
        EXPECT_EQ(seen, live);
      }
    }
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(readFileBytes(path), contents) << "the user's file changed";
    EXPECT_TRUE(exits.empty());
    for (const char *ext : {".SAV", ".MSG"}) {
      EXPECT_FALSE(fileExists(stem + ext)) << ext;
    }
    if (!c.damaged) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      continue;
    }
    EXPECT_EQ(readPair(stem).dat, before.dat) << "the data file changed";
    EXPECT_EQ(messages,
              std::vector<std::string>{
                  "Die Datei " + name + " (" + stem +
                  ".DAT) muss repariert werden. Daneben liegt die Datei " + path +
                  ", die nicht vom Programm stammt; unter ihrem Namen legt das Programm bei einer "
                  "Reparatur eine eigene Datei ab. Damit sie erhalten bleibt, repariert das "
                  "Programm die Datei nicht und verwendet sie nicht. Benennen Sie die Datei bei "
                  "beendetem Programm um oder verschieben Sie sie in einen anderen Ordner; beim "
                  "n\xE4"
                  "chsten Start wird die Datei repariert."});
    // The user moves it away: the next start repairs the pair, with every record.
    ASSERT_EQ(std::rename(path.c_str(), (stem + ".moved").c_str()), 0);
    const std::string next = startAndUse(name, false, live);
    EXPECT_EQ(next, "ok=1 same=1 rebuilds=1 exits=0 messages=0 notices=0\n");
    EXPECT_EQ(readFileBytes(stem + ".moved"), contents);
  }
}

// A pair of three keys (a name and a number without duplicates, a date with them) whose
// repair's index rebuild deletes records in its first and its second key: names and numbers that
// an earlier record holds, and one number held only by a record the first key's pass deleted,
// which stays. The repair killed in the rebuild of the second and of the third key and once it
// was done: the next start finishes it over the data file that holds those deletions, with every
// record it keeps, told once, and the start after it says nothing. A record that the rebuild
// does not delete, deleted in place since, keeps every file as it is and the user is told.
TEST_F(InterruptedRepairTest, ARepairKilledOnceItsRebuildDeletedInEachKeyIsFinishedOverItsOwn) {
  const std::string name = "DUPKEYS";
  const std::string stem = dir.file(name);
  buildKind(name, false); // records i at i + 1, every third deleted
  damageChain(name, false);
  PairBytes damaged = readPair(stem);
  const auto at = [](int i) { return static_cast<size_t>(i + 1) * kTestRecLen; };
  for (const auto &[record, holder] : {std::pair{11, 10}, {41, 40}, {71, 70}, {101, 100}})
    damaged.dat.replace(at(record) + 4, 20, damaged.dat, at(holder) + 4, 20); // the name
  for (const auto &[record, holder] : {std::pair{14, 13}, {44, 43}, {134, 133}, {104, 101}})
    damaged.dat.replace(at(record) + 24, 4, damaged.dat, at(holder) + 24, 4); // the number
  writePair(stem, damaged);
  nextRun();
  notices.clear();
  const Contents after = walkContents(name, false);
  const std::vector<std::string> told = notices;
  ASSERT_EQ(told.size(), 1u);
  ASSERT_NE(told[0].find(" 7 "), std::string::npos) << "the rebuild deleted 4 + 3: " << told[0];

  struct Row {
    const char *what;
    std::optional<TRestructureStep> step;
    int32_t progressKey;
    bool deletedInPlace;
  } rows[] = {
      {"killed in the second key's rebuild", std::nullopt, 2, false},
      {"killed in the third key's rebuild", std::nullopt, 3, false},
      {"killed once the note was on the disk", TRestructureStep::Noted, -1, false},
      {"killed in the third key's rebuild, a record deleted in place", std::nullopt, 3, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    openKilledInRepair(name, false, row.step, row.progressKey, 100);
    ASSERT_TRUE(fileExists(stem + ".SAV"));
    if (row.deletedInPlace) {
      // Record 50, which the rebuild keeps, put at the head of the chain of deleted records.
      std::string dat = readFileBytes(stem + ".DAT");
      const size_t slot = dat.find(TestRecord::name(damaged.dat.data() + at(50)));
      ASSERT_NE(slot, std::string::npos);
      Put32(dat, slot - 4, Get32(dat, 0));
      Put32(dat, 0, static_cast<int32_t>(slot / kTestRecLen));
      Put32(dat, 4, Get32(dat, 4) + 1);
      ASSERT_TRUE(writeFileBytes(stem + ".DAT", dat));
      const std::string sav = readFileBytes(stem + ".SAV");
      const std::string rst = readFileBytes(stem + ".RST");
      for (int start = 0; start < 2; ++start) {
        const std::string out = startAndUse(name, false, after);
        EXPECT_NE(out.find(" messages=1 "), std::string::npos) << out;
        EXPECT_EQ(out.find(FinishedNotice(name)), std::string::npos) << out;
        EXPECT_EQ(readFileBytes(stem + ".DAT"), dat);
        EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
        EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
      }
      continue;
    }
    EXPECT_EQ(startAndUse(name, false, after),
              "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=2\n" + told[0] + "\n" +
                  FinishedNotice(name) + "\n");
    EXPECT_EQ(startAndUse(name, false, after),
              "ok=1 same=1 rebuilds=0 exits=0 messages=0 notices=0\n");
    EXPECT_FALSE(fileExists(stem + ".SAV"));
    EXPECT_FALSE(fileExists(stem + ".RST"));
  }
  RemovePairFiles(stem);
}

} // namespace
} // namespace quivel::recordstore::testing
