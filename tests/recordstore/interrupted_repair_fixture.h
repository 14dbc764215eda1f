#pragma once

// The fixture of the tests of repairs that a kill, a second start or files that came back meet:
// pairs of fixed-length and variable-length records built and damaged so that the open repairs
// them, what the repairs tell, and children stopped at a point of a repair.

#include "recordstore/restructure.h"
#include "repair_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// Removes every file a repair of the pair may leave.
inline void RemovePairFiles(const std::string &stem) {
  for (const char *ext : {".DAT", ".IX", ".SAV", ".RST", ".RPT", ".MSG", "-001.MSG", "-002.MSG"})
    std::remove((stem + ext).c_str());
}

class InterruptedRepairTest : public RepairFixture {
protected:
  void TearDown() override {
    RestructureStepRoutine = nullptr;
    HealTest::TearDown();
  }

  // Opens the pair `name` in a child that the open's repair kills: at `step` of the restructure
  // or, without one, when the rebuild of index `progressKey` has read `read` records.
  void openKilledInRepair(const std::string &name, bool variable,
                          std::optional<TRestructureStep> step, int32_t progressKey, int32_t read) {
    RunKilled([&] {
      RestructureStepRoutine = [&](TRestructureStep at) {
        if (step == at)
          raise(SIGKILL);
      };
      TIFDFile *f = openPair(name, variable);
      f->SetRebuildProgress([&](const std::string &, uint8_t phase, int32_t key, int32_t done,
                                int32_t, int32_t, const void *) {
        if (!step && phase == 1 && key == progressKey && done == read)
          raise(SIGKILL);
      });
      f->CheckOpen();
    });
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

  // What a repair of a pair that keeps a record it cannot decide about tells and leaves.
  struct Undecided {
    std::vector<std::string> told; // its notice
    std::string dump;              // its dump
    Contents after;                // the records after it
  };

  // A pair of `records` records (variable: every third of one section), every tenth deleted,
  // whose deleted record in the middle of the chain has its link zeroed (variable: one of one
  // section); `damaged` receives its bytes. Then the repair of it without a kill, checked: one
  // notice, every record in use there, the one record it kept named in its dump.
  void buildUndecided(const std::string &name, bool variable, int records, PairBytes &damaged,
                      Undecided &ref) {
    const std::string stem = dir.file(name);
    const int32_t recLen = variable ? kVarSection : kTestRecLen;
    RemovePairFiles(stem);
    Contents live;
    TIFDFile *f = openPair(name, variable);
    for (int i = 0; i < records; ++i) {
      if (variable) {
        FillVar(f, i);
        if (i % 3 == 0)
          f->SetVarRecLength(24); // one section
      } else {
        TestRecord::fill(f->Buffer, NameOf(i), i, 100000 + (i * 37) % 500);
      }
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
      if (i % 10 != 0)
        live[KeyName(f)] = Bytes(f, variable);
    }
    for (int i = 0; i < records; i += 10) {
      IFDKeyStr key = NameOf(i);
      key.resize(20, ' ');
      f->SearchRecord(1, key);
      ASSERT_EQ(IfdErrorClass, 0);
      f->DeleteRecord(0);
      ASSERT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    damaged = readPair(stem);
    const std::vector<int32_t> chain = DeletedChain(damaged.dat, recLen);
    size_t middle = chain.size() / 2;
    const auto at = [&](int32_t r) { return static_cast<size_t>(r) * recLen; };
    const auto oneSection = [&](int32_t r) {
      return damaged.dat.compare(at(r) + 4, 4, "CALL") == 0 &&
             damaged.dat.compare(at(r + 1) - 6, 2, std::string("\x18\0", 2)) == 0;
    };
    while (variable && middle < chain.size() && !oneSection(chain[middle]))
      ++middle;
    ASSERT_LT(middle, chain.size());
    Put32(damaged.dat, at(chain[middle]), 0);

    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    notices.clear();
    ref.after = walkContents(name, variable);
    ref.told = notices;
    ref.dump = readFileBytes(stem + ".MSG");
    ASSERT_EQ(ref.told.size(), 1u);
    EXPECT_NE(ref.told[0].find("Ihr Inhalt steht in der Datei " + stem + ".MSG."),
              std::string::npos)
        << ref.told[0];
    ASSERT_EQ(ref.after.size(), live.size() + 1) << "the repair kept no record it could not decide";
    for (const auto &[key, bytes] : live) {
      ASSERT_TRUE(ref.after.count(key) && ref.after.at(key) == bytes) << "lost: " << key;
    }
    for (const auto &[key, bytes] : ref.after) {
      if (live.count(key))
        continue;
      EXPECT_NE(ref.dump.find("Key:<" + key + std::string(20 - key.size(), ' ') + "> Ref: "),
                std::string::npos)
          << ref.dump;
      EXPECT_NE(ref.dump.find("Data record kept - Dump follows\r\n" + bytes + "\r\n\r\n"),
                std::string::npos);
    }
    EXPECT_NE(ref.dump.find(" kept, may have been deleted\r\n"), std::string::npos) << ref.dump;
    RemovePairFiles(stem);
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

// What the record store says when it finished a repair from its saved copy.
inline std::string FinishedNotice(const std::string &name) {
  return "Die Reparatur der Datei " + name +
         " war unterbrochen worden (zum Beispiel durch einen Absturz oder Stromausfall). Sie wurde "
         "jetzt aus der gesicherten Kopie zu Ende gef\xFChrt; die Datei ist repariert.";
}

// What the program tells where the copy and the marker of a repair lie beside a data file that
// is not that repair's unfinished product: the repair was finished and they came back, or the
// data file was changed after a kill.
inline std::string CameBackMessage(const std::string &name, const std::string &stem) {
  return "Neben der Datei " + name + " (" + stem + ".DAT) liegen die gesicherte Kopie " + stem +
         ".SAV und die Markierung " + stem +
         ".RST einer Reparatur der Datei. Die Datei enth\xE4lt anderes, als die Reparatur aus "
         "der Kopie schreibt: Entweder war die Reparatur schon zu Ende gef\xFChrt, und die "
         "Kopie und die Markierung sind danach zur\xFC"
         "ckgekommen (zum Beispiel aus einer Datensicherung), oder die Datei wurde nach der "
         "Unterbrechung der Reparatur ver\xE4ndert (zum Beispiel aus einer Datensicherung zur\xFC"
         "ckgeschrieben oder um Datens\xE4tze erg\xE4nzt). Die Kopie enth\xE4lt die "
         "Datens\xE4tze von vor jener Reparatur, die Datei kann Datens\xE4tze enthalten, die "
         "der Kopie fehlen. Damit keine Datens\xE4tze verloren gehen, "
         "l\xE4sst das Programm die Datei, die Kopie und die Markierung, wie sie sind, und "
         "f\xFChrt die Reparatur nicht \xFC"
         "ber der Datei zu Ende. Verschieben Sie die Kopie und die Markierung bei beendetem "
         "Programm in einen anderen Ordner; solange sie dort liegen, repariert das Programm die "
         "Datei nicht.";
}

// The files of a pair as they lie on the disk: existence and bytes of the data file, the index,
// the saved copy, the marker and the repair note.
inline std::string FilesOnDisk(const std::string &stem) {
  std::string out;
  for (const char *ext : {".DAT", ".IX", ".SAV", ".RST", ".RPT"})
    out +=
        std::string(ext) + (fileExists(stem + ext) ? "=" + readFileBytes(stem + ext) : "-") + "\n";
  return out;
}

// The message of a start that meets another start's repair of the file.
inline const std::string kRepairRunningMessage =
    "Fehlercode:      100\rDas Programm wird abgebrochen. \r"
    "Eine Datei des Programms wird gerade von einem anderen Start des Programms repariert.\r"
    "Bitte warten Sie, bis die Reparatur beendet ist, und starten Sie das Programm dann erneut."
    "\r\r";

// A child process stopped at a point until the test lets it go on (or kills it).
struct StoppedChild {
  pid_t pid = -1;
  int stopped[2] = {-1, -1};
  int goOn[2] = {-1, -1};
  int result[2] = {-1, -1};

  // Forks the child; `body` runs in it with `stop` (which waits for the test) and returns what
  // the child reports.
  void start(const std::function<std::string(const std::function<void()> &stop)> &body) {
    ASSERT_EQ(pipe(stopped), 0);
    ASSERT_EQ(pipe(goOn), 0);
    ASSERT_EQ(pipe(result), 0);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(stopped[0]);
      close(goOn[1]);
      close(result[0]);
      const auto stop = [this] {
        char c = 's';
        if (write(stopped[1], &c, 1) != 1 || read(goOn[0], &c, 1) != 1)
          _exit(5);
      };
      const std::string out = body(stop);
      if (write(result[1], out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        _exit(5);
      _exit(0);
    }
    close(stopped[1]);
    close(goOn[0]);
    close(result[1]);
  }
  // Waits until the child stopped; false when it ended first.
  bool waitStopped() {
    char c = 0;
    return read(stopped[0], &c, 1) == 1;
  }
  // Lets it go on and waits for its end; what it reported.
  std::string finish() {
    char c = 'g';
    if (write(goOn[1], &c, 1) != 1)
      return "the child is gone";
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(result[0], buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    closeAll();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      out += "\nchild ended with status " + std::to_string(status);
    return out;
  }
  // Kills it where it stopped.
  void kill() {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    closeAll();
  }
  void closeAll() {
    for (int fd : {stopped[0], goOn[1], result[0]})
      close(fd);
  }
};

} // namespace quivel::recordstore::testing
