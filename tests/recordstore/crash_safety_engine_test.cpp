// Crash safety of the engine layer: a child process adds, puts and deletes records and keys in
// a file pair with three keys and is killed with SIGKILL at a random moment. After every kill
// the pair is opened again, reorganised when it was left in use, and must hold every record
// that was safely on disk at the child's last flush, with every index consistent with the data
// file. (The same through the object shell is in crash_safety_test.cpp.)

#include "crash_harness.h"
#include "recordstore/reorganize.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>

namespace quivel::recordstore {
namespace {

using maintenance_test::EngineTest;
using maintenance_test::fieldKey;
using maintenance_test::liveRecord;
using namespace crash_test;

// The child: works on the file until it is killed.
[[noreturn]] void runChild(const std::string &path, int writeFd, uint32_t seed) {
  std::mt19937 rng(seed);
  auto send = [&](Message m) {
    if (write(writeFd, &m, sizeof m) != sizeof m)
      _exit(5);
  };
  auto must = [](bool ok) {
    if (!ok || !EngineOk)
      _exit(4);
  };
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  must(block != nullptr);

  // The live records: serial -> (reference, version).
  std::map<int32_t, std::pair<int32_t, int32_t>> live;
  int32_t nextSerial = 1;
  std::vector<uint8_t> rec(kL);
  for (int32_t ref = 1; ref < EngineFileLength(block); ++ref) {
    EngineReadRecord(block, ref, rec.data());
    must(true);
    int32_t link = 0;
    std::memcpy(&link, rec.data(), 4);
    if (link != 0)
      continue;
    const Parsed p = parse(rec.data());
    live[p.serial] = {ref, p.version};
    nextSerial = std::max(nextSerial, p.serial + 1);
  }

  for (int op = 0; op < 100000; ++op) {
    const uint32_t dice = rng() % 100;
    // Adds outweigh deletes while the file is small, so that it keeps a few dozen records.
    if (dice < (live.size() < 40 ? 50u : 30u) || live.size() < 3) {
      const int32_t serial = nextSerial++;
      send({Message::Intent, serial, 0});
      const std::vector<uint8_t> r = liveRecord(kL, recordFor(serial, 0));
      int32_t ref = 0;
      EngineAddRecord(block, ref, r.data());
      must(true);
      for (int k = 1; k <= kKeys; ++k) {
        EngineAddKey(block, k, ref, fieldKey(r.data(), kL, k));
        must(true);
      }
      live[serial] = {ref, 0};
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      const int32_t serial = it->first;
      const int32_t ref = it->second.first;
      const int32_t version = it->second.second;
      const std::vector<uint8_t> old = liveRecord(kL, recordFor(serial, version));
      if (dice < 75) {
        // Put: the date (key 2) changes with the version.
        send({Message::Intent, serial, version + 1});
        const std::vector<uint8_t> r = liveRecord(kL, recordFor(serial, version + 1));
        EngineDeleteKey(block, 2, ref, fieldKey(old.data(), kL, 2));
        must(true);
        EnginePutRecord(block, ref, r.data());
        must(true);
        EngineAddKey(block, 2, ref, fieldKey(r.data(), kL, 2));
        must(true);
        it->second.second = version + 1;
      } else {
        send({Message::Intent, serial, -1});
        for (int k = 1; k <= kKeys; ++k) {
          EngineDeleteKey(block, k, ref, fieldKey(old.data(), kL, k));
          must(true);
        }
        EngineDeleteRecord(block, ref);
        must(true);
        live.erase(it);
      }
    }
    send({Message::Done, 0, 0});
    if (rng() % 25 == 0) {
      EngineFlushFileBlock(block);
      must(true);
      send({Message::Flushed, 0, 0});
    }
  }
  pause();
  _exit(6);
}

class EngineCrashSafetyTest : public EngineTest {};

TEST_F(EngineCrashSafetyTest, KilledAtRandomMomentsTheReorganisedFileLosesNothingFlushed) {
  const std::string path = name("CRASH");
  EngineCreateFileBlock(path, kL, kKeys, crashKeys());
  ASSERT_TRUE(EngineOk);
  std::mt19937 rng(20261214);

  // What the file holds after the last check: serial -> version.
  std::map<int32_t, int32_t> model;
  int repairs = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Message> messages;
    ASSERT_NO_FATAL_FAILURE(runAndKillChild(
        rng, round, [&](int writeFd, uint32_t seed) { runChild(path, writeFd, seed); }, messages));
    FlushState flushed = replay(model, messages);

    // Open again; a file left in use is reorganised first.
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, path, false, false, false, false);
    if (EngineError == kErrNeedsRebuild) {
      ++repairs;
      ReorganizeFixed(path, kL, kKeys, crashKeys(),
                      [](const void *record, int32_t keyNr, std::string &key) {
                        key = fieldKey(record, kL, keyNr);
                      });
      ASSERT_TRUE(EngineOk) << "reorganise: " << EngineError;
      EngineOpenFileBlock(block, path, false, false, false, false);
    }
    ASSERT_TRUE(EngineOk) << "open: " << EngineError;

    std::map<int32_t, int32_t> actual;
    ASSERT_NO_FATAL_FAILURE(checkAndClose(block, flushed, actual));
    model = actual;
  }
  // Many kills leave the file in use (the others land after a flush wrote its header): the
  // repairs were exercised.
  EXPECT_GT(repairs, 0);
}

} // namespace
} // namespace quivel::recordstore
