#pragma once

// A started record store in a temporary data directory, with the hooks recorded: the program's
// end, messages, questions and sleeps. Test records are 40 bytes:
//   0 link (Longint), 4 name (20 bytes), 24 number (Longint), 28 date (Longint), 32 spare.
// Keys: 1 = the name (20), 2 = LongToKey(number) (5), 3 = LongToKey(date) + the first 10
// characters of the name (15).

#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/temp_dir.h"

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
  void SetUp() override {
    ifdGlobals().reset();
    platform::hooks().sleepMs = [this](uint32_t ms) { sleeps.push_back(ms); };
    platform::hooks().random = [](uint32_t) { return 0u; };
    installHooks();
    ProgrammPfad = dir.path() + "/";
    DatenPfad = dir.path() + "/";
    GefundenerDatenPfad = dir.path() + "/";
    TempPfad = dir.path() + "/temp/";
    ASSERT_TRUE(StartDateiverwaltung());
  }

  void TearDown() override {
    files.clear();
    ifdGlobals().reset();
    platform::hooks().reset();
    ProgrammPfad.clear();
    DatenPfad.clear();
    GefundenerDatenPfad.clear();
    TempPfad.clear();
  }

  void installHooks() {
    ifdHooks().exitProgram = [this](int code) {
      exits.push_back(code);
      exitCodes.push_back(ErrorCollector().GetEntry(ErrorCollector().WorstEntry()).Code);
    };
    ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    ifdHooks().showHinweis = [this](const std::string &t) { notices.push_back(t); };
    ifdHooks().askJaNein = [this](const std::string &t) {
      questions.push_back(t);
      return answerYes;
    };
  }

  // After a severe error has "ended the program": back to a started record store.
  void restart() {
    files.clear();
    ifdGlobals().reset();
    installHooks();
    exits.clear();
    exitCodes.clear();
    messages.clear();
    ASSERT_TRUE(StartDateiverwaltung());
  }

  // A fixed-length object of test records with the given number of keys (1..3), keys defined.
  TIFDFile *open(const std::string &name, uint16_t numKeys = 3, uint16_t recLen = kTestRecLen,
                 const std::string &fileName = "") {
    auto f = TIFDFile::Create(name, fileName.empty() ? name : fileName, false, false, false, true,
                              recLen, numKeys, nullptr, recLen, TestKeys, 32);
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

  quivel::test::TempDir dir;
  std::vector<std::unique_ptr<TIFDFile>> files;
  std::vector<uint32_t> sleeps;
  std::vector<int> exits;
  std::vector<int32_t> exitCodes;
  std::vector<std::string> messages;
  std::vector<std::string> notices;
  std::vector<std::string> questions;
  bool answerYes = false;
};

} // namespace quivel::recordstore::testing
