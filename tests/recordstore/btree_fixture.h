#pragma once

// A started engine with one-key file pairs for the B-tree tests, and helpers that read the
// tree back from the ".IX" bytes.

#include "btree_ix_check.h"
#include "engine_fixture.h"
#include "recordstore/btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {

class BTreeTest : public EngineTest {
protected:
  void TearDown() override {
    if (block_ != nullptr && EngineStarted())
      EngineCloseFileBlock(block_);
    EngineTest::TearDown();
  }

  // Creates and opens the pair "IDX" with one key of length K.
  TFileBlockRec *openIndex(int k, bool duplicates) {
    block_ =
        createAndOpen("IDX", 40, {{static_cast<uint8_t>(k), duplicates ? uint8_t{1} : uint8_t{0}}});
    return block_;
  }
  void reopen() {
    EngineCloseFileBlock(block_);
    ASSERT_TRUE(EngineOk) << EngineError;
    EngineOpenFileBlock(block_, pair("IDX"), false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
  }
  // Flushes and returns the index file's bytes.
  std::string ix() {
    EngineFlushFileBlock(block_);
    EXPECT_TRUE(EngineOk) << EngineError;
    std::ifstream in(dir_.file("IDX.IX"), std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  IxCheck check() {
    IxCheck c = CheckIndexFile(ix(), 1, 1);
    EXPECT_EQ(c.error, "");
    return c;
  }
  IxPage page(int32_t n) { return IxReadPage(ix(), 1, 1, n); }
  IxHeader header() { return IxKeyHeader(ix(), 1, 1); }

  void add(int32_t ref, const std::string &key) {
    EngineAddKey(block_, 1, ref, key);
    ASSERT_TRUE(EngineOk) << EngineError << " adding " << key;
  }
  // Every entry by EngineNextKey from a cleared position.
  std::vector<IxEntry> scan() {
    std::vector<IxEntry> out;
    EngineClearKey(block_, 1);
    int32_t ref = 0;
    std::string key;
    for (;;) {
      EngineNextKey(block_, 1, ref, key);
      if (!EngineOk)
        break;
      out.push_back({key, ref});
    }
    EXPECT_EQ(EngineError, kErrNoNextEntry);
    return out;
  }

  static std::string numbered(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%03d", i);
    return buf;
  }

  TFileBlockRec *block_ = nullptr;
};

} // namespace quivel::recordstore::testing
