#pragma once

// Index helpers of the maintenance tests.

#include "maintenance_support.h"
#include "recordstore/btree.h"

#include <string>
#include <utility>
#include <vector>

namespace quivel::recordstore::maintenance_test {

// All entries (key, reference) of index k, in index order.
inline std::vector<std::pair<std::string, int32_t>> indexEntries(TFileBlockRec *block, int32_t k) {
  std::vector<std::pair<std::string, int32_t>> out;
  EngineClearKey(block, k);
  int32_t ref = 0;
  std::string key;
  for (;;) {
    EngineNextKey(block, k, ref, key);
    if (!EngineOk)
      break;
    out.push_back({key, ref});
  }
  return out;
}

} // namespace quivel::recordstore::maintenance_test
