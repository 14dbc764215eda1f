// Crash safety: a child process adds, puts and deletes records in a TIFDFile with three keys and
// is killed with SIGKILL at a random moment, again and again. After every kill the file is
// opened again through the object shell (which repairs it where it has to) and must hold every
// record that was safely on disk at the child's last flush, with every index consistent with
// the data file.

#include "crash_harness.h"
#include "ifd_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>

namespace quivel::recordstore {
namespace {

using maintenance_test::fieldKey;
using maintenance_test::liveRecord;
using namespace crash_test;

IFDKeyStr crashKeyBuilder(const void *record, uint16_t keyNr) {
  return fieldKey(record, kL, keyNr);
}

// The data file as the program constructs it: fixed length, three keys.
std::unique_ptr<TIFDFile> crashFile(const std::string &path) {
  auto f = TIFDFile::Create({.name = "CRASH",
                             .fileName = path,
                             .recordLength = kL,
                             .numKeys = kKeys,
                             .keyBuilder = crashKeyBuilder});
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
[[noreturn]] void runStoreChild(const std::string &path, int writeFd, uint32_t seed) {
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
    std::vector<Message> childMessages;
    ASSERT_NO_FATAL_FAILURE(runAndKillChild(
        rng, round, [&](int writeFd, uint32_t seed) { runStoreChild(path, writeFd, seed); },
        childMessages));
    FlushState flushed = replay(model, childMessages);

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

    std::map<int32_t, int32_t> actual;
    ASSERT_NO_FATAL_FAILURE(checkAndClose(block, flushed, actual));
    model = actual;
  }
  // Many kills leave the file in use (the others land after a flush wrote its header): the
  // repairs were exercised.
  EXPECT_GT(repairs, 5);
}

} // namespace
} // namespace quivel::recordstore
