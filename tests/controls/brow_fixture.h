#pragma once

// A started record store in a temporary directory with one list file of 44-byte records:
//   0 link, 4 call String[12], 17 manager String[10], 28 note String[15].
// Key 1 = the call padded to 12 (duplicates), key 2 = the manager padded to 10 followed by the
// first 6 characters of the call. Messages and questions of the record store are recorded.

#include "controls/kbrowser.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "support/controls_env.h"
#include "text/texthelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quivel::controls::testing {

using namespace quivel::recordstore;
using text::PadStr;

inline constexpr uint16_t kListRecLen = 44;

inline std::string ShortAt(const uint8_t *rec, int offset, int cap) {
  const int n = std::min<int>(rec[offset], cap);
  return std::string(reinterpret_cast<const char *>(rec) + offset + 1, n);
}

inline void PutShort(uint8_t *rec, int offset, int cap, const std::string &s) {
  const int n = std::min<int>(static_cast<int>(s.size()), cap);
  rec[offset] = static_cast<uint8_t>(n);
  std::memcpy(rec + offset + 1, s.data(), n);
}

inline IFDKeyStr ListKeys(const void *record, uint16_t keyNr) {
  const auto *rec = static_cast<const uint8_t *>(record);
  const std::string call = ShortAt(rec, 4, 12);
  if (keyNr == 1)
    return PadStr(call, 12);
  return PadStr(ShortAt(rec, 17, 10), 10) + call.substr(0, std::min<size_t>(6, call.size()));
}

// A row host that builds "call;manager;" texts, can reject keys and counts its calls.
struct ListHost : TBrowRowHost {
  TIFDFile *file = nullptr;
  std::vector<std::string> rejected; // trimmed calls the filter skips
  int builds = 0;
  int PerformFilter(RowRec &row, bool &useIt) override {
    const std::string call = row.Key.substr(0, row.Key.find_last_not_of(' ') + 1);
    useIt = std::find(rejected.begin(), rejected.end(), call) == rejected.end();
    return 0;
  }
  int BuildRow(RowRec &row) override {
    ++builds;
    if (row.Mark != 0) {
      row.Text = RowUnreadableText;
      return 1;
    }
    row.Text = ShortAt(file->Buffer, 4, 12) + ";" + ShortAt(file->Buffer, 17, 10) + ";";
    return 0;
  }
};

class ListFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Notices of the record store count as messages here.
    ifdHooks().showHinweis = [this](const std::string &t) { messages.push_back(t); };
    ASSERT_TRUE(env.start());
    file = openList("LISTE");
    ASSERT_NE(file, nullptr);
    host.file = file;
  }

  void TearDown() override {
    files.clear();
    EXPECT_TRUE(exits.empty()) << "the record store ended the program";
  }

  TIFDFile *openList(const std::string &name) {
    auto f = TIFDFile::Create({.name = name,
                               .fileName = DatenPfad + name,
                               .recordLength = kListRecLen,
                               .numKeys = 2,
                               .keyBuilder = ListKeys});
    if (!f)
      return nullptr;
    f->DefineKey(1, 12, true);
    f->DefineKey(2, 16, true);
    files.push_back(std::move(f));
    return files.back().get();
  }

  void add(const std::string &call, const std::string &manager = "MGR") {
    file->ClearRecord();
    PutShort(file->Buffer, 4, 12, call);
    PutShort(file->Buffer, 17, 10, manager);
    file->AddRecord();
    ASSERT_EQ(IfdErrorClass, 0) << call;
  }

  // Calls "C001" .. "C<n>" (four digits).
  void addNumbered(int n, const std::string &prefix = "C") {
    for (int i = 1; i <= n; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%s%03d", prefix.c_str(), i);
      add(buf);
    }
  }

  // First: the files below go before the environment resets the record store.
  quivel::test::ControlsEnv env;
  std::vector<int> &exits = env.exits;
  std::vector<std::string> &messages = env.messages;
  std::vector<std::unique_ptr<TIFDFile>> files;
  TIFDFile *file = nullptr;
  ListHost host;
};

// The trimmed keys of the filled rows 1..Count of an engine, in screen order ("" for an empty
// row between filled ones).
inline std::vector<std::string> ScreenKeys(const TKBrowser &b) {
  std::vector<std::string> keys;
  for (uint16_t i = 1; i <= b.Count; ++i) {
    if (b.Screen[i].Ref == 0)
      continue;
    const std::string &k = b.Screen[i].Key;
    keys.push_back(k.substr(0, k.find_last_not_of(' ') + 1));
  }
  return keys;
}

inline std::vector<std::string> Calls(const std::string &prefix, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix.c_str(), i);
    v.push_back(buf);
  }
  return v;
}

} // namespace quivel::controls::testing
