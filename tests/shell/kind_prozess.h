#pragma once

// A started program killed in the course of what it does: the test forks, the child does it and
// is killed there, the test waits for the child's end and starts the program again from the
// files as the child left them.

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quivel::shell::testing {

// The threads of the process that belong to a thread pool.
inline int PoolThreads() {
  int n = 0;
  for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
      ++n;
  }
  return n;
}

// Runs `kind` in a child process that is to be killed by SIGKILL in its course, and waits for
// it; a child that hangs (a lock another thread held at the fork) is ended, not waited for.
// `toeten`, when given, is asked again and again while the test waits, and the test kills the
// child when it says so: a kill from outside, at a point the child's own steps cannot name.
// `nochmal`, when given, puts back what the child began from: a child that hung is then run once
// more from there, as the hang belongs to the fork, not to what the child does (one that hangs
// again fails the test).
inline void ImKind(const std::function<void()> &kind, const std::function<bool()> &toeten = nullptr,
                   const std::function<void()> &nochmal = nullptr) {
  // Forks the child and waits for its end: its status, or nothing where it hung and was ended.
  const auto lauf = [&]() -> std::optional<int> {
    // The pool threads that drawing hands work to are not in the child (a fork copies only the
    // calling thread): they go first, so that the child's drawing starts threads of its own;
    // and the fork waits until they are gone from the system, as a thread that is ending may
    // hold the allocator's lock, which the child would keep locked.
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 1000 && PoolThreads() > 0; ++i)
      ::usleep(10 * 1000);
    const pid_t pid = ::fork();
    if (pid < 0)
      return -1;
    if (pid == 0) {
      kind();
      ::_exit(3); // never reached when the kill came
    }
    // The child's end is looked for at once and then at growing intervals of at most 20 ms: most
    // children end within a second or two, and a row of a kill table should not wait long after
    // its child. Five minutes without an end is a child that hangs.
    int status = 0;
    pid_t fertig = 0;
    bool getoetet = false;
    const auto bis = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    useconds_t pause = 1000;
    while (fertig == 0 && std::chrono::steady_clock::now() < bis) {
      fertig = ::waitpid(pid, &status, WNOHANG);
      if (fertig == 0 && !getoetet && toeten && toeten()) {
        ::kill(pid, SIGKILL);
        getoetet = true;
      }
      if (fertig == 0) {
        ::usleep(pause);
        pause = std::min<useconds_t>(pause * 2, 20 * 1000);
      }
    }
    if (fertig == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    return fertig == pid ? status : -1;
  };
  std::optional<int> status = lauf();
  if (!status && nochmal) {
    nochmal();
    status = lauf();
  }
  if (!status)
    FAIL() << "the child did not get to the point of its kill";
  ASSERT_NE(*status, -1) << "the fork or the wait for the child failed";
  ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), SIGKILL);
}

// A part of a kill table too long for one test: each part is a test of its own, so that the
// shards of the test program even out (tests/shell/shard_costs.txt), and together the parts take
// every row of the table once. `teil` counts from 1.
struct Teil {
  int teil = 1;
  int teile = 1;
  bool letzter() const { return teil == teile; }
  // The part's rows of the table, in their order: the parts share the rows out evenly.
  template <class T> std::vector<T> zeilen(const std::vector<T> &alle) const {
    const std::size_t von = alle.size() * static_cast<std::size_t>(teil - 1) / teile;
    const std::size_t bis = alle.size() * static_cast<std::size_t>(teil) / teile;
    return {alle.begin() + static_cast<std::ptrdiff_t>(von),
            alle.begin() + static_cast<std::ptrdiff_t>(bis)};
  }
  // The rows 1 to n, as a kill table numbers the writes it kills at.
  std::vector<int> zeilen(int n) const {
    std::vector<int> alle(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
      alle[static_cast<std::size_t>(i)] = i + 1;
    return zeilen(alle);
  }
  // "Teil<teil>von<teile>", for a test's name.
  std::string name() const { return "Teil" + std::to_string(teil) + "von" + std::to_string(teile); }
};

// The parts of each value: `werte` with the number of parts each is split into.
template <class T> struct InTeilen {
  T wert;
  Teil teil;
};
template <class T> std::vector<InTeilen<T>> InTeile(const std::vector<std::pair<T, int>> &werte) {
  std::vector<InTeilen<T>> out;
  for (const auto &[wert, teile] : werte)
    for (int t = 1; t <= teile; ++t)
      out.push_back({wert, {t, teile}});
  return out;
}

// The file of a PDF device that ends the process when the file is closed: a run into a PDF file
// has written its mark and the whole file, which has not taken its name yet. The file's close is
// the one step between the two.
class TodBeimSchliessen : public QFile {
public:
  using QFile::QFile;
  void close() override { ::kill(::getpid(), SIGKILL); }
};

} // namespace quivel::shell::testing
