// A repair at the first open killed while it runs: the next start finishes it from the saved
// copy and tells the user once; a saved copy that no run of the program left is never taken
// over a data file. Damage of the chains that the open's check must find and a repair must not
// turn into records: a deleted record whose link was lost, a chain of freed pages or deleted
// sections cut short with its count made to fit.

#include "crash_harness.h"
#include "heal_support.h"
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

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// name -> the record's bytes (fixed: the 40 bytes; variable: its length).
using Contents = std::map<std::string, std::string>;

constexpr uint16_t kVarSection = 30;
constexpr uint16_t kVarBuffer = 200;

// The chain of deleted records of a data file's bytes, in its order.
std::vector<int32_t> DeletedChain(const std::string &dat, int32_t recLen) {
  std::vector<int32_t> chain;
  for (int32_t ref = Get32(dat, 0); ref > 0 && chain.size() < 100000;
       ref = Get32(dat, static_cast<size_t>(ref) * static_cast<size_t>(recLen)))
    chain.push_back(ref);
  return chain;
}

// The chain of freed pages of key k of an index file's bytes, in its order.
std::vector<int32_t> FreedPages(const std::string &ix, int k) {
  std::vector<int32_t> chain;
  for (int32_t page = Get32(ix, KeyField(k, kKeyFirstFree)); page > 0 && chain.size() < 100000;
       page = Get32(ix, PageAt(k, page)))
    chain.push_back(page);
  return chain;
}

// Forks a child that runs `body` and then ends with exit code 3; expects it to be killed with
// SIGKILL on the way (body raises it at the moment under test).
void RunKilled(const std::function<void()> &body) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child was not killed: exit " << WEXITSTATUS(status);
}

// Runs `body` in a forked child, as a program started afresh, and returns what it wrote.
std::string RunInFreshProcess(const std::function<std::string()> &body) {
  int fds[2];
  if (pipe(fds) != 0)
    return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0)
    return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    size_t at = 0;
    while (at < out.size()) {
      const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0)
        _exit(5);
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    out += "\nchild ended with status " + std::to_string(status);
  return out;
}

class InterruptedRepairTest : public HealTest {
protected:
  void TearDown() override {
    RestructureStepRoutine = nullptr;
    HealTest::TearDown();
  }

  // The program's object of the pair: the fixed-length test records with three keys, or
  // variable-length records of sections of 30 bytes with the name as the one key.
  TIFDFile *openPair(const std::string &name, bool variable) {
    if (!variable)
      return open(name);
    auto f = TIFDFile::Create({.name = name,
                               .fileName = name,
                               .varLength = true,
                               .recordLength = kVarSection,
                               .numKeys = 1,
                               .bufferSize = kVarBuffer,
                               .keyBuilder = TestKeys});
    if (!f)
      return nullptr;
    f->DefineKey(1, 20, false);
    files.push_back(std::move(f));
    return files.back().get();
  }

  static std::string Bytes(TIFDFile *f, bool variable) {
    const size_t n = variable ? f->BufferLength() : kTestRecLen;
    return std::string(reinterpret_cast<const char *>(f->Buffer), n);
  }

  static std::string KeyName(TIFDFile *f) {
    const std::string n = TestRecord::name(f->Buffer);
    return n.substr(0, n.find(' '));
  }

  // A variable-length record of 40..139 bytes whose bytes after the test record's fields
  // depend on i.
  static void FillVar(TIFDFile *f, int i) {
    f->ClearRecord();
    TestRecord::fill(f->Buffer, NameOf(i), i, 0);
    const int length = 40 + (i * 37) % 100;
    for (int j = kTestRecLen; j < length; ++j)
      f->Buffer[j] = static_cast<uint8_t>('a' + (i + j) % 26);
    f->SetVarRecLength(static_cast<uint16_t>(length));
  }

  // The pair `name` with 150 records of which every fifth is deleted (variable) or the pair of
  // buildPair (fixed: 200 records, every third deleted). Returns the live records; `sections`
  // receives the continuation sections of the deleted variable-length records.
  Contents buildKind(const std::string &name, bool variable,
                     std::vector<int32_t> *sections = nullptr) {
    if (!variable) {
      buildPair(name);
      return walkContents(name, false);
    }
    TIFDFile *f = openPair(name, true);
    for (int i = 0; i < 150; ++i) {
      FillVar(f, i);
      f->AddRecord();
      EXPECT_EQ(IfdErrorClass, 0);
    }
    std::vector<int32_t> deletedFirst;
    for (int i = 0; i < 150; i += 5) {
      IFDKeyStr key = NameOf(i);
      key.resize(20, ' ');
      f->SearchRecord(1, key);
      EXPECT_EQ(IfdErrorClass, 0);
      deletedFirst.push_back(f->CurRef);
      f->DeleteRecord(0);
      EXPECT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    if (sections != nullptr) {
      // Each deleted section keeps its link to the next section of its record at its end.
      const std::string dat = readFileBytes(dir.file(name) + ".DAT");
      for (int32_t first : deletedFirst) {
        for (int32_t at = Get32(dat, static_cast<size_t>(first + 1) * kVarSection - 4);
             at > 0 && sections->size() < 10000;
             at = Get32(dat, static_cast<size_t>(at + 1) * kVarSection - 4))
          sections->push_back(at);
      }
    }
    return walkContents(name, true);
  }

  // Every record by key 1, through the program's object; empty when the walk failed.
  Contents walkContents(const std::string &name, bool variable) {
    Contents out;
    TIFDFile *f = openPair(name, variable);
    if (f == nullptr)
      return out;
    f->FirstRecord(1);
    for (int guard = 0; IfdErrorClass == 0 && guard < 1000; ++guard) {
      out[KeyName(f)] = Bytes(f, variable);
      f->NextRecord(1);
    }
    if (IfdErrorClass != 1)
      out.clear();
    files.clear();
    return out;
  }

  // One start of the program with a use of the pair: open, walk, add and delete a record,
  // close. True when nothing failed and nothing ended the program; `seen` receives the
  // records found.
  bool usePair(const std::string &name, bool variable, Contents &seen) {
    seen = walkContents(name, variable);
    if (seen.empty() || !exits.empty())
      return false;
    TIFDFile *f = openPair(name, variable);
    if (variable)
      FillVar(f, 9999);
    else
      TestRecord::fill(f->Buffer, "ADDED", 999999, 7);
    f->AddRecord();
    bool ok = IfdErrorClass == 0;
    f->DeleteRecord(0);
    ok = ok && IfdErrorClass == 0;
    files.clear();
    return ok && exits.empty();
  }

  // A start in a fresh process: the record store started anew, the pair used once. The
  // result: "ok=1 same=1 rebuilds=R exits=E messages=M notices=N" and a line per notice.
  std::string startAndUse(const std::string &name, bool variable, const Contents &live) {
    return RunInFreshProcess([&] {
      nextRun();
      rebuilds = 0;
      notices.clear();
      Contents seen;
      const bool ok = usePair(name, variable, seen);
      std::ostringstream out;
      out << "ok=" << ok << " same=" << (seen == live) << " rebuilds=" << rebuilds
          << " exits=" << exits.size() << " messages=" << messages.size()
          << " notices=" << notices.size() << "\n";
      for (const std::string &n : notices)
        out << n << "\n";
      return out.str();
    });
  }

  // The last deleted record linked back to the first: the chain runs round, the open finds it
  // and repairs the pair.
  void damageChain(const std::string &name, bool variable) {
    const std::string path = dir.file(name) + ".DAT";
    std::string dat = readFileBytes(path);
    const int32_t recLen = variable ? kVarSection : kTestRecLen;
    const std::vector<int32_t> chain = DeletedChain(dat, recLen);
    ASSERT_GE(chain.size(), 2u);
    Put32(dat, static_cast<size_t>(chain.back()) * static_cast<size_t>(recLen), chain.front());
    ASSERT_TRUE(writeFileBytes(path, dat));
  }
};

struct KillPoint {
  const char *name;
  std::optional<TRestructureStep> step; // killed at this step of the restructure, or
  int32_t progressKey;                  // in the progress of this key (0 = the copy)
  // What the kill leaves: the saved copy, the data file, the marker.
  bool sav, dat, marker;
};

const KillPoint kKillPoints[] = {
    {"marker written, before the rename", TRestructureStep::Marked, -1, false, true, true},
    {"right after the rename", TRestructureStep::Saved, -1, true, false, true},
    {"during the copy", std::nullopt, 0, true, true, true},
    {"copied, before the saved copy is dropped", TRestructureStep::Copied, -1, true, true, true},
    {"saved copy dropped, before the marker", TRestructureStep::SavedCopyDropped, -1, false, true,
     true},
    {"during the index rebuild", std::nullopt, 1, false, true, false},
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
      RunKilled([&] {
        RestructureStepRoutine = [&](TRestructureStep step) {
          if (point.step == step)
            raise(SIGKILL);
        };
        TIFDFile *f = openPair(name, variable);
        f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                  int32_t, int32_t, const void *) {
          if (!point.step && phase == 1 && key == point.progressKey && read == 60)
            raise(SIGKILL);
        });
        f->CheckOpen();
      });
      EXPECT_EQ(fileExists(stem + ".SAV"), point.sav);
      EXPECT_EQ(fileExists(stem + ".DAT"), point.dat);
      EXPECT_EQ(fileExists(stem + ".RST"), point.marker);
      if (point.sav) {
        EXPECT_EQ(readFileBytes(stem + ".SAV"), damagedDat) << "the saved copy is not whole";
      }

      // Two starts: the first finishes the repair and says so, the second finds a sound pair.
      const std::string first = startAndUse(name, variable, live);
      EXPECT_EQ(first.substr(0, first.find('\n')),
                "ok=1 same=1 rebuilds=" + std::string(point.sav ? "0" : "1") +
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

// A saved copy that no run of the program left (a user's own copy): beside a sound data file
// the pair opens from its data file and the copy stays as it is; beside a data file that needs
// a repair, the repair is refused as before (10465) and neither file is touched.
TEST_F(InterruptedRepairTest, SavedCopyThatNoRunLeftIsNeverTakenOverTheDataFile) {
  const Contents live = buildKind("STRAY", false);
  const std::string stem = dir.file("STRAY");
  // The user's copy: the data file as it was before one more record was added.
  const std::string copy = readFileBytes(stem + ".DAT");
  TIFDFile *f = open("STRAY");
  ASSERT_EQ(add(f, "LATER", 4242, 7), 0);
  files.clear();
  ASSERT_TRUE(writeFileBytes(stem + ".SAV", copy));
  const Contents now = walkContents("STRAY", false);
  ASSERT_EQ(now.size(), live.size() + 1);

  struct Case {
    const char *what;
    bool damage;
    const char *marker; // a marker that does not describe the copy, or none
  } cases[] = {
      {"sound data file", false, nullptr},
      {"sound data file, a marker of another copy", false,
       "QUIVEL RESTRUCTURE 1\ndata=STRAY.DAT\nsave=STRAY.SAV\nsize=40\nheader=00\nend\n"},
      {"data file that needs a repair", true, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    nextRun();
    notices.clear();
    questions.clear();
    if (c.marker != nullptr) {
      ASSERT_TRUE(writeFileBytes(stem + ".RST", c.marker));
    }
    if (c.damage)
      damageChain("STRAY", false);
    const std::string dat = readFileBytes(stem + ".DAT");
    Contents seen;
    const bool ok = usePair("STRAY", false, seen);
    EXPECT_EQ(readFileBytes(stem + ".SAV"), copy) << "the user's copy changed";
    EXPECT_TRUE(notices.empty());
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

// Chain damage that the open finds and repairs with one rebuild, keeping every live record and
// bringing back none that was deleted; the second open needs no repair, and records added
// after it are kept (freed pages and deleted records handed out again are sound).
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
      {"fixed: the link of a deleted record in the middle of the chain zeroed", false,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kTestRecLen);
         ASSERT_GE(chain.size(), 3u);
         Put32(p.dat, at(chain[chain.size() / 2], kTestRecLen), 0);
       }},
      {"fixed: the link of the first deleted record zeroed", false,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         Put32(p.dat, at(Get32(p.dat, 0), kTestRecLen), 0);
       }},
      {"fixed: the chain of deleted records cut short, its count made to fit", false,
       [&](PairBytes &p, const std::vector<int32_t> &) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kTestRecLen);
         const size_t keep = chain.size() / 2;
         Put32(p.dat, at(chain[keep - 1], kTestRecLen), -1);
         Put32(p.dat, kDataFreeCount, static_cast<int32_t>(keep));
       }},
      {"variable: the link of a deleted continuation section in the middle zeroed", true,
       [&](PairBytes &p, const std::vector<int32_t> &sections) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kVarSection);
         ASSERT_GE(chain.size(), 3u);
         // A continuation section that is neither the first nor the last on the chain and
         // holds more than the four bytes of its link, so that it reads as a record of bytes.
         int32_t target = 0;
         for (size_t i = chain.size() / 3; i + 1 < chain.size() && target == 0; ++i) {
           uint16_t count = 0;
           std::memcpy(&count, p.dat.data() + at(chain[i] + 1, kVarSection) - 6, 2);
           if (count > 8 && std::find(sections.begin(), sections.end(), chain[i]) != sections.end())
             target = chain[i];
         }
         ASSERT_NE(target, 0);
         Put32(p.dat, at(target, kVarSection), 0);
       }},
      {"variable: the link of a deleted first section zeroed", true,
       [&](PairBytes &p, const std::vector<int32_t> &sections) {
         const std::vector<int32_t> chain = DeletedChain(p.dat, kVarSection);
         int32_t target = 0;
         for (size_t i = 1; i + 1 < chain.size() && target == 0; ++i) {
           if (std::find(sections.begin(), sections.end(), chain[i]) == sections.end())
             target = chain[i];
         }
         ASSERT_NE(target, 0);
         Put32(p.dat, at(target, kVarSection), 0);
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

} // namespace
} // namespace quivel::recordstore::testing
