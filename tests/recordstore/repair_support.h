#pragma once

// The pairs of the repair tests and the program runs they need: the program's object of a pair
// of fixed-length test records (three keys) or of variable-length records (sections of 30
// bytes, the name as the one key), its records read by key, one start of the program in a
// fresh process, and a start killed on the way.

#include "heal_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {

// name -> the record's bytes (fixed: the 40 bytes; variable: its length).
using Contents = std::map<std::string, std::string>;

inline constexpr uint16_t kVarSection = 30;
inline constexpr uint16_t kVarBuffer = 200;

// The chain of deleted records of a data file's bytes, in its order.
inline std::vector<int32_t> DeletedChain(const std::string &dat, int32_t recLen) {
  std::vector<int32_t> chain;
  for (int32_t ref = Get32(dat, 0); ref > 0 && chain.size() < 100000;
       ref = Get32(dat, static_cast<size_t>(ref) * static_cast<size_t>(recLen)))
    chain.push_back(ref);
  return chain;
}

// The files a pair left in the data directory, by what follows its name (".DAT", ".IX", ...): a
// pair built once, written again under the name of each row that damages or uses it.
using PairFiles = std::map<std::string, std::string>;

inline PairFiles TakePairFiles(const quivel::test::RecordStoreEnv &dir, const std::string &name) {
  PairFiles taken;
  for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
    const std::string file = e.path().filename().string();
    if (e.is_regular_file() && file.size() > name.size() && file.starts_with(name) &&
        file[name.size()] == '.')
      taken[file.substr(name.size())] = quivel::test::readFileBytes(e.path().string());
  }
  return taken;
}

inline void PutPairFiles(const quivel::test::RecordStoreEnv &dir, const std::string &name,
                         const PairFiles &pair) {
  for (const auto &[ending, bytes] : pair)
    ASSERT_TRUE(quivel::test::writeFileBytes(dir.file(name) + ending, bytes)) << name << ending;
}

// Forks a child that runs `body` and then ends with exit code 3; expects it to be killed with
// SIGKILL on the way (body raises it at the moment under test).
inline void RunKilled(const std::function<void()> &body) {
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
inline std::string RunInFreshProcess(const std::function<std::string()> &body) {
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

class RepairFixture : public HealTest {
protected:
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

  static std::string KeyName(const void *record) {
    const std::string n = TestRecord::name(record);
    return n.substr(0, n.find(' '));
  }
  static std::string KeyName(TIFDFile *f) { return KeyName(f->Buffer); }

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

  // Every record by key 1, through the program's object; empty when the walk failed.
  Contents walkContents(const std::string &name, bool variable) {
    Contents out;
    TIFDFile *f = openPair(name, variable);
    if (f == nullptr)
      return out;
    f->FirstRecord(1);
    for (int guard = 0; IfdErrorClass == 0 && guard < 1000000; ++guard) {
      // The walk comes in key order: each name goes at the end, where the map looks first.
      out.insert_or_assign(out.end(), KeyName(f), Bytes(f, variable));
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
};

} // namespace quivel::recordstore::testing
