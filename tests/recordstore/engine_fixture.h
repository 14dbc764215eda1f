#pragma once

// A started engine and a temporary directory per test, with helpers to look at file bytes.

#include "recordstore/engine.h"
#include "recordstore/engine_internal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace quivel::recordstore::testing {

inline int32_t int32At(const std::string &bytes, size_t offset) {
  int32_t v = 0;
  if (offset + 4 <= bytes.size())
    std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

inline void putInt32(std::string &bytes, size_t offset, int32_t v) {
  std::memcpy(bytes.data() + offset, &v, 4);
}

inline void putUint16(std::string &bytes, size_t offset, uint16_t v) {
  std::memcpy(bytes.data() + offset, &v, 2);
}

inline std::string hexBytes(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty())
      out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline TKeyDescriptors keyDescriptors(std::initializer_list<TKeyDescriptor> keys) {
  TKeyDescriptors d{};
  size_t i = 0;
  for (const auto &k : keys)
    d[i++] = k;
  return d;
}

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetEngineStatus();
    ASSERT_EQ(EngineInit(pages()), pages());
  }
  void TearDown() override {
    if (EngineStarted())
      EngineExit();
  }
  virtual int32_t pages() const { return 160; }

  // Full path of a file pair (without extension) in the test's directory.
  std::string pair(const std::string &name) const { return dir_.file(name); }
  std::string bytesOf(const std::string &file) const {
    return quivel::test::readFileBytes(dir_.file(file));
  }
  void patch(const std::string &file, size_t offset, int32_t value) {
    std::string b = bytesOf(file);
    ASSERT_GE(b.size(), offset + 4);
    putInt32(b, offset, value);
    ASSERT_TRUE(quivel::test::writeFileBytes(dir_.file(file), b));
  }

  // Creates and opens a pair; fails the test when that does not work.
  TFileBlockRec *createAndOpen(const std::string &name, int32_t recordLength,
                               std::initializer_list<TKeyDescriptor> keys = {}) {
    EngineCreateFileBlock(pair(name), recordLength, static_cast<int32_t>(keys.size()),
                          keyDescriptors(keys));
    EXPECT_TRUE(EngineOk) << EngineError;
    TFileBlockRec *block = nullptr;
    EngineOpenFileBlock(block, pair(name), false, false, false, false);
    EXPECT_TRUE(EngineOk) << EngineError;
    return block;
  }

  // A record of length L whose bytes after the zero link are `fill`.
  static std::string record(int32_t length, char fill) {
    std::string r(static_cast<size_t>(length), fill);
    putInt32(r, 0, 0);
    return r;
  }

  quivel::test::TempDir dir_;
};

} // namespace quivel::recordstore::testing
