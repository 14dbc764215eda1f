#pragma once

// Damaged copies of a pair of the test records (ifd_fixture.h) and the cycle that uses one:
// open, walk every key, add and delete a record, close; when the program "ended" on the way,
// start again and open once more.
//
// Layout of the pair's ".IX" (keys of 20, 5 and 15 bytes, 62 entries per page):
// P = 1804, 874, 1494; S = 4172; key k's header and pages at H = 0, 1804, 2678 in each slot.

#include "ifd_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace quivel::recordstore::testing {

inline constexpr size_t kHealSlot = 1804 + 874 + 1494;
inline constexpr size_t kHealKeyOffset[4] = {0, 0, 1804, 2678};
inline constexpr size_t kHealEntry[4] = {0, 29, 14, 24};

// Header fields of key k, and pages.
inline size_t KeyField(int k, size_t field) {
  return kHealKeyOffset[k] + field;
}
inline size_t PageAt(int k, int32_t page) {
  return static_cast<size_t>(page) * kHealSlot + kHealKeyOffset[k];
}
inline size_t EntryAt(int k, int32_t page, int i) {
  return PageAt(k, page) + 6 + static_cast<size_t>(i - 1) * kHealEntry[k];
}

inline int32_t Get32(const std::string &b, size_t at) {
  int32_t v = 0;
  if (at + 4 <= b.size())
    std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline void Put32(std::string &b, size_t at, int32_t v) {
  if (at + 4 <= b.size())
    std::memcpy(b.data() + at, &v, 4);
}
inline void Put16(std::string &b, size_t at, uint16_t v) {
  if (at + 2 <= b.size())
    std::memcpy(b.data() + at, &v, 2);
}

// Header offsets (TDataHeader, TKeyHeader).
inline constexpr size_t kDataFreeCount = 4;
inline constexpr size_t kDataKeyCount = 16;
inline constexpr size_t kKeyFirstFree = 0;
inline constexpr size_t kKeyFreePages = 4;
inline constexpr size_t kKeyAllocated = 8;
inline constexpr size_t kKeyPageSize = 12;
inline constexpr size_t kKeyRoot = 16;
inline constexpr size_t kKeyEntryCount = 22;
inline constexpr size_t kKeyEntriesPerPage = 26;

// The bytes of a pair.
struct PairBytes {
  std::string dat;
  std::string ix;
};

class HealTest : public IfdTest {
protected:
  void SetUp() override {
    IfdTest::SetUp();
    countRebuilds();
  }

  // The program's question routine, counting the rebuilds it grants.
  void countRebuilds() {
    SetQuestionRoutine([this](const std::string &name, uint8_t kind) {
      const bool yes = AskLockRetry(name, kind);
      if (kind == AskRebuildIndex && yes)
        ++rebuilds;
      return yes;
    });
  }

  // After a severe error ended the "program": a new start, as the next program run.
  void nextRun() {
    restart();
    countRebuilds();
  }

  static std::string NameOf(int i) { return "CALL" + std::to_string(1000 + i); }

  // A sound pair named `name` with 200 records added and every third one deleted, so that
  // every key has two levels and freed pages; returns the names of the live records.
  std::set<std::string> buildPair(const std::string &name) {
    std::set<std::string> live;
    TIFDFile *f = open(name);
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(add(f, NameOf(i), i, 100000 + (i * 37) % 500), 0);
      live.insert(NameOf(i));
    }
    for (int i = 0; i < 200; i += 3) {
      f->SearchRecord(2, LongToKey(i));
      EXPECT_EQ(IfdErrorClass, 0);
      f->DeleteRecord(0);
      EXPECT_EQ(IfdErrorClass, 0);
      live.erase(NameOf(i));
    }
    files.clear();
    return live;
  }

  PairBytes readPair(const std::string &stem) {
    return {quivel::test::readFileBytes(stem + ".DAT"), quivel::test::readFileBytes(stem + ".IX")};
  }
  void writePair(const std::string &stem, const PairBytes &p) {
    ASSERT_TRUE(quivel::test::writeFileBytes(stem + ".DAT", p.dat));
    ASSERT_TRUE(quivel::test::writeFileBytes(stem + ".IX", p.ix));
  }

  // The names of the records in the order of key k; empty when the walk failed.
  std::vector<std::string> walk(TIFDFile *f, uint16_t k) {
    std::vector<std::string> names;
    f->FirstRecord(k);
    for (int guard = 0; IfdErrorClass == 0 && guard < 1000; ++guard) {
      std::string n = TestRecord::name(f->Buffer);
      names.push_back(n.substr(0, n.find(' ')));
      f->NextRecord(k);
    }
    return names;
  }

  // One use of the pair: open, walk every key, add a record and delete it again (unless
  // walkOnly), close. True when nothing ended the program and every step gave class 0 or 1.
  bool use(const std::string &name, const std::string &fileName, std::set<std::string> *seen,
           bool walkOnly = false) {
    const size_t exitsBefore = exits.size();
    TIFDFile *f = open(name, 3, kTestRecLen, fileName);
    if (f == nullptr)
      return false;
    bool ok = true;
    f->CheckOpen();
    ok = ok && IfdErrorClass == 0;
    for (uint16_t k = 1; ok && k <= 3; ++k) {
      const std::vector<std::string> names = walk(f, k);
      ok = exits.size() == exitsBefore && IfdErrorClass == 1;
      if (ok && seen != nullptr && k == 1)
        seen->insert(names.begin(), names.end());
    }
    if (ok && !walkOnly) {
      ok = add(f, "ADDED", 999999, 7) == 0;
      f->DeleteRecord(0);
      ok = ok && IfdErrorClass == 0 && exits.size() == exitsBefore;
    }
    files.clear();
    return ok && exits.size() == exitsBefore;
  }

  int rebuilds = 0;
};

} // namespace quivel::recordstore::testing
