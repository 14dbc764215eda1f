#pragma once

// A started record store in a temporary data directory, with the hooks recorded: the program's
// end, messages, questions and sleeps. Test records are 40 bytes:
//   0 link (Longint), 4 name (20 bytes), 24 number (Longint), 28 date (Longint), 32 spare.
// Keys: 1 = the name (20), 2 = LongToKey(number) (5), 3 = LongToKey(date) + the first 10
// characters of the name (15).

#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "support/record_store_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {

inline constexpr uint16_t kTestRecLen = 40;

struct TestRecord {
  static std::string name(const void *rec) {
    return std::string(static_cast<const char *>(rec) + 4, 20);
  }
  static int32_t number(const void *rec) {
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t *>(rec) + 24, 4);
    return v;
  }
  static int32_t date(const void *rec) {
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t *>(rec) + 28, 4);
    return v;
  }
  static void fill(void *rec, const std::string &name, int32_t number, int32_t date) {
    auto *p = static_cast<uint8_t *>(rec);
    std::memset(p, 0, kTestRecLen);
    std::string padded = name;
    padded.resize(20, ' ');
    std::memcpy(p + 4, padded.data(), 20);
    std::memcpy(p + 24, &number, 4);
    std::memcpy(p + 28, &date, 4);
  }
};

inline IFDKeyStr TestKeys(const void *rec, uint16_t keyNr) {
  switch (keyNr) {
  case 1:
    return TestRecord::name(rec);
  case 2:
    return LongToKey(TestRecord::number(rec));
  default:
    return LongToKey(TestRecord::date(rec)) + TestRecord::name(rec).substr(0, 10);
  }
}

class IfdTest : public ::testing::Test {
protected:
  // A fresh start of the record store; a test may run it again after restart().
  void SetUp() override { ASSERT_TRUE(env.restart()); }

  void TearDown() override { files.clear(); }

  // The recorders of the environment, again (after a reset of the record store).
  void installHooks() { env.installRecorders(); }

  // After a severe error has "ended the program": back to a started record store.
  void restart() {
    files.clear();
    ASSERT_TRUE(env.restart());
  }

  // A fixed-length object of test records with the given number of keys (1..3), keys defined.
  TIFDFile *open(const std::string &name, uint16_t numKeys = 3, uint16_t recLen = kTestRecLen,
                 const std::string &fileName = "") {
    auto f = TIFDFile::Create({.name = name,
                               .fileName = fileName.empty() ? name : fileName,
                               .recordLength = recLen,
                               .numKeys = numKeys,
                               .keyBuilder = TestKeys});
    if (!f)
      return nullptr;
    static const uint16_t lengths[] = {20, 5, 15};
    for (uint16_t k = 1; k <= numKeys; ++k)
      f->DefineKey(k, lengths[(k - 1) % 3], k == 3);
    files.push_back(std::move(f));
    return files.back().get();
  }

  // Fills the buffer with a test record and adds it; returns the class.
  int32_t add(TIFDFile *f, const std::string &name, int32_t number, int32_t date = 0) {
    TestRecord::fill(f->Buffer, name, number, date);
    f->AddRecord();
    return IfdErrorClass;
  }

  // First: the files below go before the environment resets the record store.
  quivel::test::RecordStoreEnv env;
  // The temporary data directory (path() and file(name)).
  const quivel::test::RecordStoreEnv &dir = env;
  // What the record store did, and the answer to its questions.
  std::vector<uint32_t> &sleeps = env.sleeps;
  std::vector<int> &exits = env.exits;
  std::vector<int32_t> &exitCodes = env.exitCodes;
  std::vector<std::string> &messages = env.messages;
  std::vector<std::string> &notices = env.notices;
  std::vector<std::string> &questions = env.questions;
  bool &answerYes = env.answerYes;
  std::vector<std::unique_ptr<TIFDFile>> files;
};

} // namespace quivel::recordstore::testing
