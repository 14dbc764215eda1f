#pragma once

// The harness of the crash tests: a child process writes records of a file with three keys and
// reports every operation through a pipe; the parent kills it with SIGKILL at a random moment,
// works out what was safely on disk at the child's last flush, and checks the reopened file
// against it.

#include "maintenance_keys.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quivel::recordstore::crash_test {

constexpr int32_t kL = 64;
constexpr int kKeys = 3;

// Key 1: call and serial (unique); key 2: date (duplicates); key 3: serial (unique).
inline TKeyDescriptors crashKeys() {
  TKeyDescriptors d{};
  d[0] = {20, 0};
  d[1] = {8, 1};
  d[2] = {8, 0};
  return d;
}

// A record's text: "CALL|DATE|SERIAL|VERSION", keys 1 to 3 are its first three fields.
inline std::string recordFor(int32_t serial, int32_t version) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "DL%dX|2024%04d|%08d|%d", serial, (serial * 7 + version) % 1231,
                serial, version);
  return buf;
}

struct Parsed {
  int32_t serial = 0;
  int32_t version = 0;
};

inline Parsed parse(const void *record) {
  Parsed p;
  const std::string text = maintenance_test::recordText(record, kL);
  const size_t third = text.find('|', text.find('|') + 1);
  std::sscanf(text.c_str() + third + 1, "%d|%d", &p.serial, &p.version);
  return p;
}

// Messages from the child, one per write (atomic on a pipe).
struct Message {
  enum Kind : int32_t { Intent = 1, Done = 2, Flushed = 3 };
  int32_t kind = 0;
  int32_t serial = 0;  // the record an intended operation touches
  int32_t version = 0; // its version after the operation (-1: deleted)
};

// Forks a child that runs runChild(writeFd, seed) (which never returns), lets it complete a
// random number of operations, kills it a random moment later (between operations, inside one,
// or inside a flush) and collects every message it sent. Use with ASSERT_NO_FATAL_FAILURE.
template <typename RunChild>
void runAndKillChild(std::mt19937 &rng, int round, RunChild runChild,
                     std::vector<Message> &messages) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    runChild(fds[1], uint32_t(round) * 7919u + 1);
  }
  close(fds[1]);

  const int target = 1 + int(rng() % 25);
  int done = 0;
  Message m;
  while (done < target && read(fds[0], &m, sizeof m) == sizeof m) {
    messages.push_back(m);
    if (m.kind == Message::Done)
      ++done;
  }
  usleep(rng() % 1500);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
  while (read(fds[0], &m, sizeof m) == sizeof m)
    messages.push_back(m);
  close(fds[0]);
}

// The state at the child's last flush, and the records touched after it.
struct FlushState {
  std::map<int32_t, int32_t> atFlush;                // serial -> version
  std::set<int32_t> touched;                         // serials written since that flush
  std::map<int32_t, std::set<int32_t>> versionsSeen; // every version a serial may hold
};

// Replays the messages on what the file held before the child started (serial -> version).
inline FlushState replay(const std::map<int32_t, int32_t> &model,
                         const std::vector<Message> &messages) {
  FlushState s;
  std::map<int32_t, int32_t> state = model;
  s.atFlush = model;
  for (const auto &[serial, version] : model)
    s.versionsSeen[serial].insert(version);
  int32_t pendingSerial = 0, pendingVersion = 0;
  for (const Message &msg : messages) {
    if (msg.kind == Message::Intent) {
      pendingSerial = msg.serial;
      pendingVersion = msg.version;
      s.touched.insert(msg.serial);
      s.versionsSeen[msg.serial].insert(msg.version);
    } else if (msg.kind == Message::Done) {
      if (pendingVersion < 0)
        state.erase(pendingSerial);
      else
        state[pendingSerial] = pendingVersion;
    } else {
      s.atFlush = state;
      s.touched.clear();
    }
  }
  return s;
}

// Checks the opened file against the flush state and closes it; actual receives its live
// records (serial -> version). Use with ASSERT_NO_FATAL_FAILURE.
inline void checkAndClose(TFileBlockRec *block, FlushState &s, std::map<int32_t, int32_t> &actual) {
  // The live records of the data file.
  std::vector<std::vector<std::pair<std::string, int32_t>>> expected(kKeys + 1);
  std::vector<uint8_t> rec(kL);
  for (int32_t ref = 1; ref < EngineFileLength(block); ++ref) {
    EngineReadRecord(block, ref, rec.data());
    ASSERT_TRUE(EngineOk);
    int32_t link = 0;
    std::memcpy(&link, rec.data(), 4);
    if (link != 0)
      continue;
    const Parsed p = parse(rec.data());
    ASSERT_EQ(actual.count(p.serial), 0u) << "serial " << p.serial << " twice";
    actual[p.serial] = p.version;
    for (int k = 1; k <= kKeys; ++k)
      expected[size_t(k)].push_back({maintenance_test::fieldKey(rec.data(), kL, k), ref});
  }
  EXPECT_EQ(EngineUsedRecords(block), int32_t(actual.size()));

  // Every record that was on disk at the last flush and not touched since is there as it
  // was; nothing is there that the child never wrote.
  for (const auto &[serial, version] : s.atFlush) {
    if (s.touched.count(serial))
      continue;
    ASSERT_EQ(actual.count(serial), 1u) << "lost serial " << serial;
    EXPECT_EQ(actual[serial], version) << "serial " << serial;
  }
  for (const auto &[serial, version] : actual) {
    ASSERT_TRUE(s.atFlush.count(serial) || s.touched.count(serial)) << "stray serial " << serial;
    EXPECT_TRUE(s.versionsSeen[serial].count(version)) << "serial " << serial;
  }
  // Every index holds exactly the keys of the live records.
  for (int k = 1; k <= kKeys; ++k) {
    auto entries = maintenance_test::indexEntries(block, k);
    std::sort(entries.begin(), entries.end());
    std::sort(expected[size_t(k)].begin(), expected[size_t(k)].end());
    ASSERT_EQ(entries, expected[size_t(k)]) << "index " << k;
  }
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);
}

} // namespace quivel::recordstore::crash_test
