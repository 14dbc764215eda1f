#pragma once

// An independent reader of ".IX" bytes for the B-tree tests: it parses the key headers and
// the compact pages straight from the file and checks the shape of one key's tree.

#include <cstdint>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {

struct IxEntry {
  std::string key;
  int32_t reference = 0;
  bool operator==(const IxEntry &) const = default;
};

struct IxHeader {
  int32_t firstFreePage = 0;
  int32_t freePages = 0;
  int32_t allocatedPages = 0;
  int32_t pageSize = 0;
  int32_t root = 0;
  uint8_t duplicates = 0;
  int32_t entryCount = 0;
  int entriesPerPage = 0; // E (0 in the file is read as 62)
  int keyLength = 0;      // K
  int64_t offset = 0;     // H
};

struct IxPage {
  int count = 0;
  int32_t child0 = 0;
  std::vector<IxEntry> entries;
  std::vector<int32_t> children; // children[i] is the child of entry i + 1
};

struct IxCheck {
  std::string error; // empty when every rule holds
  IxHeader header;
  int depth = 0;                  // levels of the tree (0 when empty)
  std::vector<IxEntry> entries;   // in tree order
  std::vector<int32_t> freeChain; // page numbers from the head
};

// The header of key k (1..keyCount) of an index file of `keyCount` keys, and the slot size.
IxHeader IxKeyHeader(const std::string &ix, int keyCount, int k, int64_t *slotSize = nullptr);

// Page `page` of key k as it stands in the file.
IxPage IxReadPage(const std::string &ix, int keyCount, int k, int32_t page);

// Checks key k: all leaves at one depth; every page but the root holds E div 2..E entries
// and the root 1..E; keys within K; entries in ascending order (by key, and with duplicates
// by reference); the header's entry count equals the entries in the tree; every page
// 1..allocated is either in the tree or on the free chain, exactly once, and the chain is as
// long as the header says; the file holds exactly the slots 0..highest allocated page.
IxCheck CheckIndexFile(const std::string &ix, int keyCount, int k);

} // namespace quivel::recordstore::testing
