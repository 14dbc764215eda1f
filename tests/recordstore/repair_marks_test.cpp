// The files a repair keeps beside a data file (its marker NAME.RST, its note NAME.RPT, its saved
// copy NAME.SAV and its dump NAME.MSG) where they meet what the world does to them: a copy and a
// marker that come back beside a pair used since, a file system that cannot make a file without
// a name, entries of the user's of another kind than a file under their names, and kills while
// a dump is made.

#include "interrupted_repair_fixture.h"
#include "marker_versions.h"
#include "support/own_writes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace quivel::recordstore::testing {
namespace {

namespace fs = std::filesystem;
namespace filecalls = quivel::test::filecalls;

// Where the observer of the file calls (filecalls::ObserveFileCalls) acts: after a successful
// call of that name on a path that ends with `end`, or (when `end` is empty) holds `part`.
struct FileCallPoint {
  const char *call = nullptr;
  const char *part = "";
  const char *end = "";
};
FileCallPoint gPoint;
// What it does there: kills the process, or, when set, calls this (a child stopped by a test).
std::function<void()> *gStopAt = nullptr;

bool AtPoint(const char *call, const char *path, int result) {
  if (result < 0 || gPoint.call == nullptr || std::strcmp(call, gPoint.call) != 0)
    return false;
  const size_t n = std::strlen(path), e = std::strlen(gPoint.end);
  return e > 0 ? n >= e && std::strcmp(path + n - e, gPoint.end) == 0
               : std::strstr(path, gPoint.part) != nullptr;
}

void KillOrStopAtPoint(const char *call, const char *path, int result) {
  if (!AtPoint(call, path, result))
    return;
  if (gStopAt == nullptr)
    raise(SIGKILL);
  gPoint.call = nullptr; // once
  (*gStopAt)();
}

// The leftovers of the store's own temporary names in a folder.
std::vector<std::string> TemporaryNamesIn(const std::string &folder) {
  std::vector<std::string> found;
  for (const auto &entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-quivel-") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

class RepairMarksTest : public InterruptedRepairTest {
protected:
  void TearDown() override {
    filecalls::RefuseTmpFile(false);
    filecalls::DenyOpenOf(std::string());
    filecalls::ObserveFileCalls(nullptr);
    gPoint = FileCallPoint{};
    gStopAt = nullptr;
    InterruptedRepairTest::TearDown();
  }

  // The repair of the damaged pair run at the first open, killed at the point of the file calls.
  void repairKilledAt(const std::string &name, bool variable, const FileCallPoint &point) {
    RunKilled([&] {
      gPoint = point;
      filecalls::ObserveFileCalls(KillOrStopAtPoint);
      openPair(name, variable)->CheckOpen();
    });
  }

  // One start in a fresh process, the pair used once: "ok=.. same=.. exits=..", then a line
  // for each message ("message: ") and notice ("notice: ").
  std::string startAndTell(const std::string &name, bool variable, const Contents &live) {
    return RunInFreshProcess([&] {
      nextRun();
      messages.clear();
      notices.clear();
      Contents seen;
      const bool ok = usePair(name, variable, seen);
      std::ostringstream out;
      out << "ok=" << ok << " same=" << (seen == live) << " exits=" << exits.size() << "\n";
      for (const std::string &m : messages)
        out << "message: " << m << "\n";
      for (const std::string &n : notices)
        out << "notice: " << n << "\n";
      return out.str();
    });
  }
};

// A repair (2,000 records, 200 deleted, one link of their chain zeroed) whose saved copy and
// marker were taken aside while it was going on (a kill after 500 copied records, or a backup
// while it ran), then finished; 30 records added; the copy and the marker put back without
// overwriting. Two starts each: the pair with every record as it is, nothing finished over it,
// the copy and the marker byte for byte, the user told where they lie; the pair damaged then, a
// start that repairs nothing and tells the same; after the user moved them away, a start that
// (repairs the pair and) says nothing. Beside the run's own unfinished file (nothing finished
// in between) the next start finishes the repair as it does. The previous version's marker (no
// run) put back beside the pair used since is not taken over it either.
TEST_F(RepairMarksTest, ACopyAndMarkerThatCameBackAreNeverFinishedOverThePairUsedSince) {
  enum Came { KilledThenFinished, TakenWhileRunning, OwnUnfinished, PreviousVersionsMarker };
  struct Row {
    const char *what;
    Came came;
  } rows[] = {
      {"taken aside after a kill, the repair finished by the next start", KilledThenFinished},
      {"taken aside while the repair ran, which finished", TakenWhileRunning},
      {"beside the run's own unfinished file", OwnUnfinished},
      {"the previous version's marker, taken aside after a kill", PreviousVersionsMarker},
  };
  for (const bool variable : {false, true}) {
    const std::string name = variable ? "BACKV" : "BACKF";
    const std::string stem = dir.file(name);
    PairBytes damaged;
    Undecided ref;
    ASSERT_NO_FATAL_FAILURE(buildUndecided(name, variable, 2000, damaged, ref));
    for (const Row &row : rows) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + row.what);
      RemovePairFiles(stem);
      writePair(stem, damaged);
      nextRun();
      std::string rst, sav;
      const auto takeAside = [&] {
        rst = readFileBytes(stem + ".RST");
        sav = readFileBytes(stem + ".SAV");
      };
      if (row.came == TakenWhileRunning) {
        notices.clear();
        TIFDFile *f = openPair(name, variable);
        f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                  int32_t, int32_t, const void *) {
          if (phase == 1 && key == 0 && read == 500)
            takeAside();
        });
        f->CheckOpen();
        ASSERT_EQ(IfdErrorClass, 0);
        files.clear();
        ASSERT_EQ(notices, ref.told);
      } else {
        RunKilled([&] {
          TIFDFile *f = openPair(name, variable);
          f->SetRebuildProgress([](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                   int32_t, int32_t, const void *) {
            if (phase == 1 && key == 0 && read == 500)
              raise(SIGKILL);
          });
          f->CheckOpen();
        });
        takeAside();
        if (row.came == PreviousVersionsMarker)
          rst = AsPreviousMarker(rst);
      }
      ASSERT_FALSE(rst.empty());
      ASSERT_FALSE(sav.empty());

      if (row.came == OwnUnfinished) {
        EXPECT_EQ(startAndTell(name, variable, ref.after),
                  "ok=1 same=1 exits=0\nnotice: " + ref.told[0] +
                      "\nnotice: " + FinishedNotice(name) + "\n");
        EXPECT_EQ(startAndTell(name, variable, ref.after), "ok=1 same=1 exits=0\n");
        EXPECT_FALSE(fileExists(stem + ".SAV"));
        EXPECT_FALSE(fileExists(stem + ".RST"));
        continue;
      }
      if (row.came != TakenWhileRunning) {
        const std::string finished = startAndTell(name, variable, ref.after);
        EXPECT_EQ(finished.substr(0, finished.find('\n')), "ok=1 same=1 exits=0") << finished;
      }
      ASSERT_FALSE(fileExists(stem + ".SAV"));
      // Records added since, which a start finds.
      nextRun();
      TIFDFile *f = openPair(name, variable);
      for (int i = 0; i < 30; ++i) {
        if (variable)
          FillVar(f, 5000 + i);
        else
          TestRecord::fill(f->Buffer, NameOf(5000 + i), 5000 + i, 7);
        f->AddRecord();
        ASSERT_EQ(IfdErrorClass, 0);
      }
      files.clear();
      const Contents now = walkContents(name, variable);
      ASSERT_EQ(now.size(), ref.after.size() + 30);
      // Put back as "cp -n" does: only where no file of the name is.
      for (const auto &[ext, bytes] : {std::pair{".RST", &rst}, std::pair{".SAV", &sav}}) {
        ASSERT_FALSE(fileExists(stem + ext));
        ASSERT_TRUE(writeFileBytes(stem + ext, *bytes));
      }

      const std::string told = row.came == PreviousVersionsMarker
                                   ? std::string()
                                   : "message: " + CameBackMessage(name, stem) + "\n";
      for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(startAndTell(name, variable, now), "ok=1 same=1 exits=0\n" + told)
            << "start " << start + 1;
        EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
        EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
      }
      if (row.came != PreviousVersionsMarker) {
        // The pair left in use by a crash now: the repair would drop the copy or take it, and
        // is not made.
        std::string dat = readFileBytes(stem + ".DAT");
        dat[20] = 1;
        ASSERT_TRUE(writeFileBytes(stem + ".DAT", dat));
        EXPECT_EQ(startAndTell(name, variable, now), "ok=0 same=0 exits=0\n" + told);
        EXPECT_EQ(readFileBytes(stem + ".DAT"), dat);
        EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
        EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
      }
      // The user moves them away, as told.
      for (const char *ext : {".RST", ".SAV"})
        ASSERT_EQ(std::rename((stem + ext).c_str(), (stem + ext + ".moved").c_str()), 0);
      EXPECT_EQ(startAndTell(name, variable, now), "ok=1 same=1 exits=0\n");
      for (const char *ext : {".RST.moved", ".SAV.moved"})
        std::remove((stem + ext).c_str());
    }
  }
}

// Where O_TMPFILE fails (EOPNOTSUPP, as NFS and SMB shares and FAT sticks answer; the test
// process's own open answers so, the program's calls run unchanged), a repair that keeps a record
// it cannot decide about, killed right after it made its marker or its note under a temporary
// name of its own, after it gave it its name, and after it removed the temporary name: two starts
// each, the repair finished, the kept record told once, the dump once, no message about a file of
// the user's, and no leftover of a temporary name.
TEST_F(RepairMarksTest, WithoutTmpFileAKillWhileAMarkerOrNoteIsMadeLeavesNothingInTheWay) {
  filecalls::RefuseTmpFile(true);
  struct MarkerKill {
    const char *what;
    FileCallPoint point;
    bool sav; // the kill leaves the saved copy (the note's rows)
  } kills[] = {
      {"the marker's temporary file made", {"open", ".RST.tmp-quivel-", ""}, false},
      {"the marker linked to its name", {"link", "", ".RST"}, false},
      {"the marker's temporary name removed", {"unlink", ".RST.tmp-quivel-", ""}, false},
      {"the note's temporary file made", {"open", ".RPT.tmp-quivel-", ""}, true},
      {"the note linked to its name", {"link", "", ".RPT"}, true},
      {"the note's temporary name removed", {"unlink", ".RPT.tmp-quivel-", ""}, true},
  };
  for (const bool variable : {false, true}) {
    const std::string name = variable ? "NOTMPV" : "NOTMPF";
    const std::string stem = dir.file(name);
    PairBytes damaged;
    Undecided ref;
    ASSERT_NO_FATAL_FAILURE(buildUndecided(name, variable, 2000, damaged, ref));
    for (const MarkerKill &kill : kills) {
      SCOPED_TRACE(std::string(variable ? "variable: " : "fixed: ") + kill.what);
      RemovePairFiles(stem);
      writePair(stem, damaged);
      nextRun();
      ASSERT_NO_FATAL_FAILURE(repairKilledAt(name, variable, kill.point));
      EXPECT_EQ(fileExists(stem + ".SAV"), kill.sav);

      std::string expected = "ok=1 same=1 exits=0\nnotice: " + ref.told[0] + "\n";
      if (kill.sav)
        expected += "notice: " + FinishedNotice(name) + "\n";
      EXPECT_EQ(startAndTell(name, variable, ref.after), expected);
      EXPECT_EQ(startAndTell(name, variable, ref.after), "ok=1 same=1 exits=0\n");
      EXPECT_EQ(readFileBytes(stem + ".MSG"), ref.dump);
      EXPECT_FALSE(fileExists(stem + "-001.MSG"));
      for (const char *ext : {".SAV", ".RST", ".RPT"}) {
        EXPECT_FALSE(fileExists(stem + ext)) << ext;
      }
      EXPECT_EQ(TemporaryNamesIn(dir.path()), std::vector<std::string>{});
    }
  }
}

// Two starts at once on a file system without O_TMPFILE, both repairing the damaged pair: the
// first is stopped right after it made its marker's temporary file, or right after it gave the
// marker its name. The second start repairs the pair meanwhile (the first's file, still without
// its name, is in nobody's way), or is told that another start repairs the file; neither is told
// of a file of the user's, and the next start finds every record and nothing to say.
TEST_F(RepairMarksTest, WithoutTmpFileTwoStartsAtOnceAreNeverToldOfAUsersFile) {
  filecalls::RefuseTmpFile(true);
  struct Row {
    const char *what;
    FileCallPoint point;
    std::string second; // what the second start reports
  } rows[] = {
      {"the first stopped with its marker's temporary file made",
       {"open", ".RST.tmp-quivel-", ""},
       "ok=1 same=1 exits=0\n"},
      {"the first stopped with its marker named",
       {"link", "", ".RST"},
       "ok=0 same=0 exits=1\nmessage: " + kRepairRunningMessage + "\n"},
  };
  const std::string name = "RACETMP";
  const std::string stem = dir.file(name);
  const Contents live = buildKind(name, false);
  const PairBytes sound = readPair(stem);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    RemovePairFiles(stem);
    writePair(stem, sound);
    damageChain(name, false);
    nextRun();
    StoppedChild first;
    ASSERT_NO_FATAL_FAILURE(first.start([&](const std::function<void()> &stop) {
      std::function<void()> stopHere = stop;
      gStopAt = &stopHere;
      gPoint = row.point;
      filecalls::ObserveFileCalls(KillOrStopAtPoint);
      Contents seen;
      const bool ok = usePair(name, false, seen);
      filecalls::ObserveFileCalls(nullptr);
      std::ostringstream out;
      out << "ok=" << ok << " same=" << (seen == live) << " exits=" << exits.size() << "\n";
      for (const std::string &m : messages)
        out << "message: " << m << "\n";
      return out.str();
    }));
    ASSERT_TRUE(first.waitStopped()) << "the first start did not get to the point";
    EXPECT_EQ(startAndTell(name, false, live), row.second);
    EXPECT_EQ(first.finish(), "ok=1 same=1 exits=0\n");
    EXPECT_EQ(startAndTell(name, false, live), "ok=1 same=1 exits=0\n");
    for (const char *ext : {".SAV", ".RST", ".RPT"}) {
      EXPECT_FALSE(fileExists(stem + ext)) << ext;
    }
    EXPECT_EQ(TemporaryNamesIn(dir.path()), std::vector<std::string>{});
  }
}

// A folder, a link to a file, a dangling link and a file this user may not read, each named as
// the marker (NAME.RST) or the note (NAME.RPT) of a repair: beside a sound pair it is the user's
// and is passed over, the pair opens at two starts; beside a damaged pair the repair that needs
// the name is not made, and each of two starts tells the one message that names the entry, as
// for a file of the user's; never "access denied, the program ends". The entry stays as it is;
// moved away, the next start repairs the pair.
TEST_F(RepairMarksTest, AFolderALinkOrAnUnreadableFileUnderARepairsNameIsTheUsers) {
  const std::string target = dir.file("notes.txt");
  const std::string notes = "Meine Notizen\r\n";
  ASSERT_TRUE(writeFileBytes(target, notes));
  enum Kind { Folder, Link, DanglingLink, Unreadable };
  struct Entry {
    const char *what;
    Kind kind;
  } entries[] = {{"a folder", Folder},
                 {"a link to a file", Link},
                 {"a dangling link", DanglingLink},
                 {"an unreadable file", Unreadable}};
  // The entry as it lies: its kind and what it holds or points to.
  const auto describe = [](const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
      return std::string("none");
    if (S_ISDIR(st.st_mode))
      return "folder of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
    if (S_ISLNK(st.st_mode))
      return "link to " + fs::read_symlink(path).string();
    return "file of mode " + std::to_string(st.st_mode & 0777) + ": " + readFileBytes(path);
  };
  int n = 0;
  for (const char *ext : {".RST", ".RPT"}) {
    for (const Entry &entry : entries) {
      for (const bool damaged : {false, true}) {
        SCOPED_TRACE(std::string(entry.what) + " as NAME" + ext + (damaged ? ", damaged" : ""));
        const std::string name = "ENTRY" + std::to_string(++n);
        const std::string stem = dir.file(name);
        const std::string path = stem + ext;
        nextRun();
        const Contents live = buildKind(name, false);
        if (damaged)
          damageChain(name, false);
        switch (entry.kind) {
        case Folder:
          fs::create_directory(path);
          ASSERT_TRUE(writeFileBytes(path + "/inside.txt", notes));
          break;
        case Link:
          fs::create_symlink(target, path);
          break;
        case DanglingLink:
          fs::create_symlink(dir.file("gone.txt"), path);
          break;
        case Unreadable:
          ASSERT_TRUE(writeFileBytes(path, notes));
          fs::permissions(path, fs::perms::none);
          filecalls::DenyOpenOf(path); // root reads it all the same
          break;
        }
        const std::string before = describe(path);
        const std::string dat = readFileBytes(stem + ".DAT");
        const std::string refused =
            "ok=0 same=0 exits=0\nmessage: Die Datei " + name + " (" + stem +
            ".DAT) muss repariert werden. Daneben liegt die Datei " + path +
            ", die nicht vom Programm stammt; unter ihrem Namen legt das Programm bei einer "
            "Reparatur eine eigene Datei ab. Damit sie erhalten bleibt, repariert das Programm "
            "die Datei nicht und verwendet sie nicht. Benennen Sie die Datei bei beendetem "
            "Programm um oder verschieben Sie sie in einen anderen Ordner; beim n\xE4"
            "chsten Start wird die Datei repariert.\n";
        for (int start = 0; start < 2; ++start) {
          EXPECT_EQ(startAndTell(name, false, live), damaged ? refused : "ok=1 same=1 exits=0\n")
              << "start " << start + 1;
          EXPECT_EQ(describe(path), before);
        }
        EXPECT_EQ(readFileBytes(target), notes);
        if (damaged) {
          EXPECT_EQ(readFileBytes(stem + ".DAT"), dat) << "the data file changed";
          EXPECT_FALSE(fileExists(stem + ".SAV"));
        }
        filecalls::DenyOpenOf(std::string());
        // Moved away, the next start repairs the pair.
        fs::rename(path, stem + ".moved");
        EXPECT_EQ(startAndTell(name, false, live), "ok=1 same=1 exits=0\n");
        EXPECT_EQ(describe(stem + ".moved"), before);
      }
    }
  }
}

// One repair, one dump: a repair that keeps a record it cannot decide about, killed right after
// it made its dump (NAME.MSG, still empty), or killed with its note written and then its redo
// killed right after it made its own dump or right after it kept the first attempt's dump aside
// (NAME-001.MSG), is finished by the next start with one dump, that of a repair without a kill;
// no dump of a killed attempt stays beside it, empty or whole. A file that lay under the dump's
// name before (an earlier repair's dump, or an empty file of the user's, in upper or lower case)
// is kept aside under the first number byte for byte, also where the folder was copied between
// the kill and the next start, an empty one and one that holds the start of the dump too.
TEST_F(RepairMarksTest, AKilledAttemptsDumpNeverStaysBesideTheRepairsOwn) {
  const FileCallPoint dumpMade{"open", "", ".MSG"};
  const FileCallPoint firstKeptAside{"rename", "", "-001.MSG"};
  const FileCallPoint secondKeptAside{"rename", "", "-002.MSG"}; // the user's file is the first
  struct Row {
    const char *what;
    bool noteFirst;            // a first attempt killed with its note written, before the redo
    FileCallPoint kill;        // where the (re)do is killed
    const char *before;        // the file that lay under the dump's name before, or nullptr
    std::string beforeIs;      // its bytes
    bool markerBefore = false; // the marker then as the versions before wrote it
    bool folderCopied = false; // then every file of the folder made anew, as a copy of the folder
  };
  const std::string earlier = "Key:<EARLIER> KeyNr: 1 Ref: 7 not added\r\n";
  const Row rows[] = {
      {"killed right after the dump was made", false, dumpMade, nullptr, ""},
      {"the redo killed right after its dump was made", true, dumpMade, nullptr, ""},
      {"the redo killed right after its dump was made, an earlier dump beside", true, dumpMade,
       ".MSG", earlier},
      {"the redo killed right after it kept the first dump aside", true, firstKeptAside, nullptr,
       ""},
      {"killed right after the dump was made, an empty file of the user's beside", false, dumpMade,
       ".MSG", ""},
      {"the redo killed right after its dump was made, an empty file of the user's beside", true,
       dumpMade, ".MSG", ""},
      {"killed right after the dump was made, an empty file of the user's in lower case", false,
       dumpMade, "lower", ""},
      {"the redo killed right after its dump was made, the marker of the versions before", true,
       dumpMade, nullptr, "", true},
      {"killed right after the dump was made, an empty file of the user's beside, the folder "
       "copied",
       false, dumpMade, ".MSG", "", false, true},
      {"the redo killed right after it kept the first attempt's dump aside, an empty file of the "
       "user's beside, the folder copied",
       true, secondKeptAside, ".MSG", "", false, true},
      {"the redo killed right after its dump was made, a file of the user's that holds the start "
       "of the dump beside, the folder copied",
       true, dumpMade, ".MSG", "prefix", false, true},
  };
  const std::string name = "DUMPK";
  const std::string stem = dir.file(name);
  const std::string lower = dir.file("dumpk.msg");
  PairBytes damaged;
  Undecided ref;
  ASSERT_NO_FATAL_FAILURE(buildUndecided(name, false, 2000, damaged, ref));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    RemovePairFiles(stem);
    std::remove(lower.c_str());
    writePair(stem, damaged);
    const std::string beforeIs = row.beforeIs == "prefix" ? ref.dump.substr(0, 20) : row.beforeIs;
    if (row.before != nullptr) {
      const bool inLowerCase = std::string(row.before) == "lower";
      ASSERT_TRUE(writeFileBytes(inLowerCase ? lower : stem + ".MSG", beforeIs));
    }
    nextRun();
    if (row.noteFirst) {
      RunKilled([&] {
        RestructureStepRoutine = [](TRestructureStep step) {
          if (step == TRestructureStep::Noted)
            raise(SIGKILL);
        };
        openPair(name, false)->CheckOpen();
      });
    }
    ASSERT_NO_FATAL_FAILURE(repairKilledAt(name, false, row.kill));
    if (row.markerBefore) {
      ASSERT_TRUE(writeFileBytes(stem + ".RST", WithoutPlaces(readFileBytes(stem + ".RST"))));
    }
    if (row.folderCopied) {
      // Each file anew under its name: the bytes travel, where the files lay does not.
      for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        if (!e.is_regular_file())
          continue;
        const std::string path = e.path().string();
        ASSERT_TRUE(writeFileBytes(path + ".copied", readFileBytes(path)));
        ASSERT_EQ(std::rename((path + ".copied").c_str(), path.c_str()), 0);
      }
    }
    EXPECT_EQ(startAndTell(name, false, ref.after), "ok=1 same=1 exits=0\nnotice: " + ref.told[0] +
                                                        "\nnotice: " + FinishedNotice(name) + "\n");
    EXPECT_EQ(readFileBytes(stem + ".MSG"), ref.dump);
    if (row.before != nullptr) {
      EXPECT_TRUE(fileExists(stem + "-001.MSG"));
      EXPECT_EQ(readFileBytes(stem + "-001.MSG"), beforeIs);
    }
    EXPECT_FALSE(fileExists(lower));
    for (const char *kept : {"-001.MSG", "-002.MSG", "-003.MSG"}) {
      if (row.before != nullptr && std::string(kept) == "-001.MSG")
        continue;
      EXPECT_FALSE(fileExists(stem + kept)) << kept;
    }
    EXPECT_EQ(startAndTell(name, false, ref.after), "ok=1 same=1 exits=0\n");
    std::remove((stem + "-001.MSG").c_str());
  }
}

} // namespace
} // namespace quivel::recordstore::testing

namespace quivel::recordstore::testing {
namespace {

// Files under the store's own temporary names of a marker and a note whose first line is the
// store's but whose other lines are the user's, beside a pair that needs a repair: they stay byte
// for byte through the repair and the start after it. The starts of a marker and a note that a
// kill cut short while they were written under such names go.
TEST_F(RepairMarksTest, AFileUnderTheStoresTemporaryNameIsJudgedByItsWholeContent) {
  const std::string name = "TMPNM";
  const std::string stem = dir.file(name);
  const Contents live = buildKind(name, false);
  damageChain(name, false);
  const std::pair<std::string, std::string> users[] = {
      {".RST.tmp-quivel-0123456789abcdef", "QUIVEL RESTRUCTURE 3\nmy own notes\n"},
      {".RPT.tmp-quivel-fedcba9876543210", "QUIVEL REPAIR NOTE 1\nmy own lines\nand more\n"},
      {".RPT.tmp-quivel-0123456789abcdef", "QUIVEL REPAIR NOTE 1\nrun=1\nlength=2\nabc\nend\n"},
  };
  const std::pair<std::string, std::string> leftovers[] = {
      {".RST.tmp-quivel-00000000000000aa", "QUIVEL RESTRUCTURE 3\ndata=TMPNM.DAT\nsave=TMPN"},
      {".RPT.tmp-quivel-00000000000000bb",
       "QUIVEL REPAIR NOTE 1\nrun=0011223344556677\nlength=12\nDie Repa"},
      {".RPT.tmp-quivel-00000000000000cc", "QUIVEL REP"},
      {".RST.tmp-quivel-00000000000000dd",
       "QUIVEL RESTRUCTURE 3\ndata=TMPNM.DAT\nsave=TMPNM.SAV\nsize=1\nheader=00\nsum=00\n"
       "run=0011223344556677\ndumps=none\nend\n"},
  };
  for (const auto &[ext, bytes] : users)
    ASSERT_TRUE(writeFileBytes(stem + ext, bytes));
  for (const auto &[ext, bytes] : leftovers)
    ASSERT_TRUE(writeFileBytes(stem + ext, bytes));
  const std::string first = startAndTell(name, false, live);
  EXPECT_EQ(first.substr(0, first.find('\n')), "ok=1 same=1 exits=0") << first;
  EXPECT_EQ(first.find("message: "), std::string::npos) << first;
  EXPECT_EQ(startAndTell(name, false, live), "ok=1 same=1 exits=0\n");
  for (const auto &[ext, bytes] : users) {
    EXPECT_EQ(readFileBytes(stem + ext), bytes) << ext;
    std::remove((stem + ext).c_str());
  }
  for (const auto &[ext, bytes] : leftovers)
    EXPECT_FALSE(fileExists(stem + ext)) << ext;
  EXPECT_FALSE(fileExists(stem + ".SAV"));
  EXPECT_FALSE(fileExists(stem + ".RST"));
}

} // namespace
} // namespace quivel::recordstore::testing
