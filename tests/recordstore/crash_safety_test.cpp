// Crash safety: a child process adds, puts and deletes records in a TIFDFile with three keys and
// is killed with SIGKILL at a random moment, again and again. After every kill the file is
// opened again through the object shell (which repairs it where it has to) and must hold every
// record that was safely on disk at the child's last flush, with every index consistent with
// the data file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "ifd_fixture.h"
#include "maintenance_keys.h"

namespace quivel::recordstore {
namespace {

using maintenance_test::fieldKey;
using maintenance_test::indexEntries;
using maintenance_test::liveRecord;
using maintenance_test::recordText;

constexpr int32_t kL = 64;
constexpr int kKeys = 3;

// Key 1: call and serial (unique); key 2: date (duplicates); key 3: serial (unique).
TKeyDescriptors crashKeys() {
  TKeyDescriptors d{};
  d[0] = {20, 0};
  d[1] = {8, 1};
  d[2] = {8, 0};
  return d;
}

// A record's text: "CALL|DATE|SERIAL|VERSION", keys 1 to 3 are its first three fields.
std::string recordFor(int32_t serial, int32_t version) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "DL%dX|2024%04d|%08d|%d", serial, (serial * 7 + version) % 1231,
                serial, version);
  return buf;
}

struct Parsed {
  int32_t serial = 0;
  int32_t version = 0;
};

Parsed parse(const void *record) {
  Parsed p;
  const std::string text = recordText(record, kL);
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

IFDKeyStr crashKeyBuilder(const void *record, uint16_t keyNr) {
  return fieldKey(record, kL, keyNr);
}

// The data file as the program constructs it: fixed length, three keys.
std::unique_ptr<TIFDFile> crashFile(const std::string &path) {
  auto f = TIFDFile::Create("CRASH", path, false, false, false, true, kL, kKeys, nullptr, kL,
                            crashKeyBuilder, 32);
  if (!f)
    return nullptr;
  const TKeyDescriptors keys = crashKeys();
  for (uint16_t k = 1; k <= kKeys; ++k)
    f->DefineKey(k, keys[k - 1u].keyLength, keys[k - 1u].duplicates != 0);
  return f;
}

// The child: works on the file until it is killed. Every write operation is announced before
// it starts and reported when it is done; an operation made with the flush after the write
// reports the flush as well.
[[noreturn]] void runChild(const std::string &path, int writeFd, uint32_t seed) {
  std::mt19937 rng(seed);
  auto send = [&](Message m) {
    if (write(writeFd, &m, sizeof m) != sizeof m)
      _exit(5);
  };
  auto must = [](bool ok) {
    if (!ok || IfdErrorClass != 0)
      _exit(4);
  };
  std::unique_ptr<TIFDFile> f = crashFile(path);
  must(f != nullptr);

  // The live records, found through key 3: serial -> (reference, version).
  std::map<int32_t, std::pair<int32_t, int32_t>> live;
  int32_t nextSerial = 1;
  for (f->FirstRecord(3); IfdErrorClass == 0; f->NextRecord(3)) {
    const Parsed p = parse(f->Buffer);
    live[p.serial] = {f->CurRef, p.version};
    nextSerial = std::max(nextSerial, p.serial + 1);
  }
  if (IfdErrorClass != 1) // the end of the index
    _exit(4);

  for (int op = 0; op < 100000; ++op) {
    const bool flush = rng() % 25 == 0;
    f->SetFlushAfterWrite(flush);
    const uint32_t dice = rng() % 100;
    // Adds outweigh deletes while the file is small, so that it keeps a few dozen records.
    if (dice < (live.size() < 40 ? 50u : 30u) || live.size() < 3) {
      const int32_t serial = nextSerial++;
      send({Message::Intent, serial, 0});
      const std::vector<uint8_t> r = liveRecord(kL, recordFor(serial, 0));
      std::memcpy(f->Buffer, r.data(), kL);
      f->AddRecord();
      must(true);
      live[serial] = {f->CurRef, 0};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      const int32_t serial = it->first;
      f->ReadRecord(it->second.first);
      must(true);
      if (dice < 75) {
        // Put: the date (key 2) changes with the version.
        const int32_t version = it->second.second + 1;
        send({Message::Intent, serial, version});
        const std::vector<uint8_t> r = liveRecord(kL, recordFor(serial, version));
        std::memcpy(f->Buffer, r.data(), kL);
        f->PutRecord();
        must(true);
        it->second.second = version;
      } else {
        send({Message::Intent, serial, -1});
        f->DeleteRecord(0);
        must(true);
        live.erase(it);
      }
    }
    send({Message::Done, 0, 0});
    if (flush)
      send({Message::Flushed, 0, 0});
  }
  pause();
  _exit(6);
}

class CrashSafetyTest : public testing::IfdTest {};

TEST_F(CrashSafetyTest, KilledAtRandomMomentsTheFileRepairsItselfAndLosesNothingFlushed) {
  const std::string path = dir.file("CRASH");
  std::mt19937 rng(20261214);

  // What the file holds after the last check: serial -> version.
  std::map<int32_t, int32_t> model;
  int repairs = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runChild(path, fds[1], uint32_t(round) * 7919u + 1);
    }
    close(fds[1]);

    // Let the child complete a random number of operations, then kill it a random moment
    // later: between operations, inside one, or inside a flush.
    const int target = 1 + int(rng() % 25);
    int done = 0;
    std::vector<Message> messages;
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

    // The state at the last flush, and the records touched after it.
    std::map<int32_t, int32_t> state = model;
    std::map<int32_t, int32_t> atFlush = model;
    std::set<int32_t> touched;
    std::map<int32_t, std::set<int32_t>> versionsSeen;
    for (const auto &[serial, version] : model)
      versionsSeen[serial].insert(version);
    int32_t pendingSerial = 0, pendingVersion = 0;
    for (const Message &msg : messages) {
      if (msg.kind == Message::Intent) {
        pendingSerial = msg.serial;
        pendingVersion = msg.version;
        touched.insert(msg.serial);
        versionsSeen[msg.serial].insert(msg.version);
      } else if (msg.kind == Message::Done) {
        if (pendingVersion < 0)
          state.erase(pendingSerial);
        else
          state[pendingSerial] = pendingVersion;
      } else {
        atFlush = state;
        touched.clear();
      }
    }

    // Open again through the object shell; a file left in use is reorganised on the way.
    const std::string data = quivel::test::readFileBytes(path + ".DAT");
    if (data.size() > 20 && data[20] != 0)
      ++repairs;
    {
      std::unique_ptr<TIFDFile> f = crashFile(path);
      ASSERT_NE(f, nullptr);
      f->CheckOpen();
      ASSERT_EQ(IfdErrorClass, 0) << "code " << ErrorCollector().GetEntry(1).Code;
      EXPECT_TRUE(notices.empty()) << notices.front();
    }
    // The check itself reads the files with the engine.
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    ASSERT_TRUE(EngineOk) << "open: " << EngineError;

    // The live records of the data file.
    std::map<int32_t, int32_t> actual;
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
        expected[size_t(k)].push_back({fieldKey(rec.data(), kL, k), ref});
    }
    EXPECT_EQ(EngineUsedRecords(block), int32_t(actual.size()));

    // Every record that was on disk at the last flush and not touched since is there as it
    // was; nothing is there that the child never wrote.
    for (const auto &[serial, version] : atFlush) {
      if (touched.count(serial))
        continue;
      ASSERT_EQ(actual.count(serial), 1u) << "lost serial " << serial;
      EXPECT_EQ(actual[serial], version) << "serial " << serial;
    }
    for (const auto &[serial, version] : actual) {
      ASSERT_TRUE(atFlush.count(serial) || touched.count(serial)) << "stray serial " << serial;
      EXPECT_TRUE(versionsSeen[serial].count(version)) << "serial " << serial;
    }
    // Every index holds exactly the keys of the live records.
    for (int k = 1; k <= kKeys; ++k) {
      auto entries = indexEntries(block, k);
      std::sort(entries.begin(), entries.end());
      std::sort(expected[size_t(k)].begin(), expected[size_t(k)].end());
      ASSERT_EQ(entries, expected[size_t(k)]) << "index " << k;
    }
    EngineCloseFileBlock(block);
    ASSERT_TRUE(EngineOk);
    model = actual;
  }
  // Many kills leave the file in use (the others land after a flush wrote its header): the
  // repairs were exercised.
  EXPECT_GT(repairs, 5);
}

} // namespace
} // namespace quivel::recordstore
