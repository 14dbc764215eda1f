#pragma once

// Helpers of the maintenance tests (buffered I/O, restructure, rebuild, reorganise, journal):
// an engine started per test, files built record by record, and readers of the file bytes.

#include "recordstore/engine.h"
#include "recordstore/engine_internal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quivel::recordstore::maintenance_test {

// Starts the engine for a test and stops it afterwards.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetEngineStatus();
    EngineProgressRoutine = nullptr;
    ASSERT_GE(EngineInit(160), 8);
  }
  void TearDown() override {
    EngineProgressRoutine = nullptr;
    if (EngineStarted())
      EngineExit();
  }

  // The path of a file pair without extension.
  std::string name(const std::string &stem) const { return dir.path() + "/" + stem; }

  quivel::test::TempDir dir;
};

template <typename T> T readLE(const std::string &bytes, size_t offset) {
  T v{};
  if (offset + sizeof(T) <= bytes.size())
    std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

// The data header of a .DAT file's bytes.
inline TDataHeader dataHeader(const std::string &bytes) {
  TDataHeader h{};
  if (bytes.size() >= sizeof h)
    std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

// A record of length L whose first longint is 0 and whose bytes from offset 4 spell `text`.
inline std::vector<uint8_t> liveRecord(int32_t L, const std::string &text) {
  std::vector<uint8_t> r(size_t(L), 0);
  std::memcpy(r.data() + 4, text.data(), std::min(text.size(), size_t(L) - 4));
  return r;
}

// The text stored by liveRecord (up to the first zero byte).
inline std::string recordText(const void *record, int32_t L) {
  const char *p = static_cast<const char *>(record) + 4;
  return std::string(p, strnlen(p, size_t(L) - 4));
}

// Creates `stem` with record length L and the given keys, adds one record per text and
// deletes the records whose (1-based) numbers are listed; the file is closed properly.
inline void buildFile(const std::string &path, int32_t L, const std::vector<TKeyDescriptor> &keys,
                      const std::vector<std::string> &texts, const std::vector<int32_t> &deleted) {
  TKeyDescriptors d{};
  for (size_t i = 0; i < keys.size(); ++i)
    d[i] = keys[i];
  EngineCreateFileBlock(path, L, int32_t(keys.size()), d);
  ASSERT_TRUE(EngineOk) << EngineError;
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  for (const std::string &t : texts) {
    int32_t ref = 0;
    EngineAddRecord(block, ref, liveRecord(L, t).data());
    ASSERT_TRUE(EngineOk) << EngineError;
  }
  for (int32_t r : deleted) {
    EngineDeleteRecord(block, r);
    ASSERT_TRUE(EngineOk) << EngineError;
  }
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk) << EngineError;
}

} // namespace quivel::recordstore::maintenance_test

namespace quivel::recordstore::maintenance_test {

// Key k of a record made by liveRecord: field k of its text, fields separated by '|'.
inline std::string fieldKey(const void *record, int32_t L, int32_t keyNr) {
  const std::string text = recordText(record, L);
  size_t start = 0;
  for (int32_t k = 1; k < keyNr; ++k) {
    const size_t bar = text.find('|', start);
    if (bar == std::string::npos)
      return std::string();
    start = bar + 1;
  }
  const size_t end = text.find('|', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Runs `work` in a child process that ends as a crash would: killed, without closing files
// or running exit handlers.
inline void crashAfter(const std::function<void()> &work) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    work();
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed before its crash";
}

// In such a child: ends it (so that the parent sees no crash) unless the engine call succeeded.
inline void must(bool ok) {
  if (!ok || !EngineOk)
    _exit(4);
}

} // namespace quivel::recordstore::maintenance_test
