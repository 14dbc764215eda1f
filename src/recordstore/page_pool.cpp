// The page buffer pool shared by all open file blocks, the conversion between the compact
// page layout of the index file and the fixed-stride layout in memory, and the allocation of
// page numbers from each key's chain of freed pages.
//
// Invariants kept here:
// - a node with an owner holds exactly the page (owner, key, page number) in memory layout;
//   when it is dirty, its content is newer than the file's and is written before the node
//   is reused, when the block is flushed or closed;
// - a node whose write-back fails stays dirty and owned, so its content is never lost or
//   served stale while the file stays open;
// - every page read from the file is checked (count, key lengths, child page numbers)
//   before it enters the pool.

#include <array>

#include "recordstore/engine_internal.h"
#include "recordstore/journal.h"

namespace quivel::recordstore {

namespace {

template <typename T> T readLe(const uint8_t *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T> void writeLe(uint8_t *p, T v) {
  std::memcpy(p, &v, sizeof v);
}

bool damaged() {
  SetEngineError(kErrChainDamaged);
  return false;
}

void unlink(TPageBufferNode &node) {
  node.prev->next = node.next;
  node.next->prev = node.prev;
}

void insertBeforeHead(TPageBufferNode &node) {
  TPageBufferNode *head = EngineState().head;
  node.next = head;
  node.prev = head->prev;
  head->prev->next = &node;
  head->prev = &node;
}

} // namespace

TKeyHeader KeyHeaderOf(const TKeyState &state) {
  TKeyHeader h{};
  h.firstFreePage = state.firstFree;
  h.freePages = state.freeCount;
  h.allocatedPages = state.allocated;
  h.pageSize = state.size;
  h.root = state.root;
  h.duplicates = state.duplicates;
  h.reserved = 0;
  h.entryCount = state.entryCount;
  h.entriesPerPage = state.entriesPerPage;
  return h;
}

void LoadKeyHeader(TKeyState &state, const TKeyHeader &header) {
  state.firstFree = header.firstFreePage;
  state.freeCount = header.freePages;
  state.allocated = header.allocatedPages;
  state.size = header.pageSize;
  state.root = header.root;
  state.duplicates = header.duplicates;
  state.entryCount = header.entryCount;
  state.entriesPerPage = header.entriesPerPage == 0 ? kMaxEntriesPerPage : header.entriesPerPage;
  state.headerChanged = false;
}

bool WriteKeyHeader(TFileBlockRec &block, int k) {
  TKeyState &ks = KeyState(block, k);
  const TKeyHeader h = KeyHeaderOf(ks);
  if (!EngineFileWrite(block.indexFile, ks.offset, &h, sizeof h))
    return false;
  ks.headerChanged = false;
  return true;
}

bool WriteChangedKeyHeaders(TFileBlockRec &block) {
  for (int k = 1; k <= block.keyCount; ++k) {
    if (KeyState(block, k).headerChanged && !WriteKeyHeader(block, k))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------

bool ExpandPage(const uint8_t *bytes, size_t n, int32_t keyLength, int32_t entriesPerPage,
                int32_t allocatedPages, MemPage &out) {
  if (keyLength < 1 || keyLength > kMaxKeyLength || n < kPageHeaderSize)
    return damaged();
  const uint16_t count = readLe<uint16_t>(bytes);
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  if (count > entriesPerPage || count > out.capacity() || n < kPageHeaderSize + count * stride)
    return damaged();
  const int32_t child0 = readLe<int32_t>(bytes + 2);
  if (child0 < 0 || child0 > allocatedPages)
    return damaged();
  std::memset(out.data(), 0, out.size());
  out.setCount(count);
  out.setChild0(child0);
  for (int i = 1; i <= count; ++i) {
    const uint8_t *e = bytes + kPageHeaderSize + static_cast<size_t>(i - 1) * stride;
    const int32_t child = readLe<int32_t>(e + kEntryChildOffset);
    const uint8_t length = e[kEntryKeyOffset];
    if (child < 0 || child > allocatedPages || length > keyLength)
      return damaged();
    uint8_t *m = out.entry(i);
    // Reference, child and the key with its length byte: K + 9 bytes into the 59 of memory.
    std::memcpy(m, e, stride);
  }
  return true;
}

size_t CompactPage(const MemPage &page, int32_t keyLength, int32_t entriesPerPage, uint8_t *out,
                   size_t outSize) {
  const uint16_t count = page.count();
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  const size_t n = kPageHeaderSize + count * stride;
  if (keyLength < 1 || keyLength > kMaxKeyLength || count > entriesPerPage ||
      count > page.capacity() || n > outSize) {
    damaged();
    return 0;
  }
  writeLe<uint16_t>(out, count);
  writeLe<int32_t>(out + 2, page.child0());
  for (int i = 1; i <= count; ++i) {
    uint8_t *e = out + kPageHeaderSize + static_cast<size_t>(i - 1) * stride;
    const uint8_t length = page.keyLength(i);
    if (length > keyLength) {
      damaged();
      return 0;
    }
    std::memset(e, 0, stride);
    std::memcpy(e, page.entry(i), kEntryKeyOffset + 1 + static_cast<size_t>(length));
  }
  return n;
}

// ---------------------------------------------------------------------------------------

int64_t PageOffset(const TFileBlockRec &block, int k, int32_t page) {
  return static_cast<int64_t>(page) * block.slotSize + block.keys[static_cast<size_t>(k)].offset;
}

void TouchPage(TPageBufferNode &node) {
  TEngineState &s = EngineState();
  if (&node == s.head) {
    s.head = s.head->next;
    return;
  }
  unlink(node);
  insertBeforeHead(node);
}

void PageChanged(TPageBufferNode &node) {
  // In journal mode the page's before-image goes to the journal before its first change.
  if (node.owner != nullptr && node.owner->journal)
    JournalBeforePageChange(*node.owner, node.keyNumber, node.pageNumber);
  node.dirty = true;
}

void DetachPage(TPageBufferNode &node) {
  node.owner = nullptr;
  node.dirty = false;
  node.logged = false;
  node.pageNumber = 0;
  node.keyNumber = 0;
}

bool WritePage(TPageBufferNode &node) {
  TFileBlockRec *block = node.owner;
  if (block == nullptr)
    return true;
  if (node.logged && block->journal && !JournalBeforePageWrite(*block))
    return false;
  const TKeyState &ks = KeyState(*block, node.keyNumber);
  std::array<uint8_t, kMemPageSize> compact{};
  const size_t n =
      CompactPage(node.page(), ks.keyLength, ks.entriesPerPage, compact.data(), compact.size());
  if (n == 0)
    return false;
  if (!EngineFileWrite(block->indexFile, PageOffset(*block, node.keyNumber, node.pageNumber),
                       compact.data(), n))
    return false;
  node.dirty = false;
  return true;
}

bool WriteDirtyPages(TFileBlockRec &block) {
  for (auto &node : EngineState().nodes) {
    if (node->owner == &block && node->dirty && !WritePage(*node))
      return false;
  }
  return true;
}

void DetachBlockPages(TFileBlockRec &block) {
  for (auto &node : EngineState().nodes) {
    if (node->owner == &block)
      DetachPage(*node);
  }
}

namespace {

// The least recently used node, written back first when it holds a changed page.
TPageBufferNode *reusableNode() {
  TPageBufferNode *node = EngineState().head;
  if (node == nullptr) {
    SetEngineError(kErrNotStarted);
    return nullptr;
  }
  if (node->owner != nullptr && node->dirty && !WritePage(*node))
    return nullptr;
  return node;
}

} // namespace

TPageBufferNode *GetPage(TFileBlockRec &block, int k, int32_t page) {
  if (k < 1 || k > block.keyCount) {
    SetEngineError(kErrKeyNumber);
    return nullptr;
  }
  const TKeyState &ks = KeyState(block, k);
  if (page < 1 || page > ks.allocated) {
    damaged();
    return nullptr;
  }
  TEngineState &s = EngineState();
  if (s.head != nullptr) {
    // From the most recently used node towards the least recently used one.
    TPageBufferNode *node = s.head->prev;
    for (int32_t i = 0; i < s.pageCount; ++i, node = node->prev) {
      if (node->owner == &block && node->keyNumber == k && node->pageNumber == page) {
        TouchPage(*node);
        return node;
      }
    }
  }
  TPageBufferNode *node = reusableNode();
  if (node == nullptr)
    return nullptr;
  DetachPage(*node);
  std::array<uint8_t, kMemPageSize> compact{};
  const auto size = static_cast<size_t>(ks.size);
  if (size > compact.size()) {
    damaged();
    return nullptr;
  }
  if (!EngineFileRead(block.indexFile, PageOffset(block, k, page), compact.data(), size))
    return nullptr;
  MemPage memory = node->page();
  if (!ExpandPage(compact.data(), size, ks.keyLength, ks.entriesPerPage, ks.allocated, memory)) {
    std::memset(node->buffer.data(), 0, node->buffer.size());
    return nullptr;
  }
  node->owner = &block;
  node->keyNumber = k;
  node->pageNumber = page;
  TouchPage(*node);
  return node;
}

bool AllocatePageNumber(TFileBlockRec &block, int k, int32_t &page) {
  TKeyState &ks = KeyState(block, k);
  if (ks.firstFree != -1) {
    const int32_t head = ks.firstFree;
    if (head < 1 || head > ks.allocated)
      return damaged();
    int32_t link = 0;
    if (!EngineFileRead(block.indexFile, PageOffset(block, k, head), &link, sizeof link))
      return false;
    if (link == 0 || link < -1 || link > ks.allocated)
      return damaged();
    ks.firstFree = link;
    --ks.freeCount;
    ks.fromChain = true;
    ks.headerChanged = true;
    page = head;
    return true;
  }
  if (ks.allocated == INT32_MAX)
    return damaged();
  const int32_t next = ks.allocated + 1;
  if (next > block.slotCount) {
    // Page numbers are shared by all keys' slots: a new number beyond the file adds a slot.
    if (!EngineFileWriteZeros(block.indexFile, static_cast<int64_t>(next) * block.slotSize,
                              block.slotSize))
      return false;
    block.slotCount = next;
  }
  ks.allocated = next;
  ks.fromChain = false;
  ks.headerChanged = true;
  page = next;
  return true;
}

TPageBufferNode *NewPage(TFileBlockRec &block, int k) {
  if (k < 1 || k > block.keyCount) {
    SetEngineError(kErrKeyNumber);
    return nullptr;
  }
  TPageBufferNode *node = reusableNode();
  if (node == nullptr)
    return nullptr;
  int32_t page = 0;
  if (!AllocatePageNumber(block, k, page))
    return nullptr;
  DetachPage(*node);
  std::memset(node->buffer.data(), 0, node->buffer.size());
  node->owner = &block;
  node->keyNumber = k;
  node->pageNumber = page;
  TouchPage(*node);
  return node;
}

bool FreePage(TFileBlockRec &block, TPageBufferNode &node) {
  const int k = node.keyNumber;
  const int32_t page = node.pageNumber;
  if (node.owner != &block || k < 1 || k > block.keyCount)
    return damaged();
  if (block.journal && !JournalBeforePageChange(block, k, page))
    return false;
  TKeyState &ks = KeyState(block, k);
  const int32_t link = ks.firstFree;
  if (!EngineFileWrite(block.indexFile, PageOffset(block, k, page), &link, sizeof link))
    return false;
  ks.firstFree = page;
  ++ks.freeCount;
  ks.headerChanged = true;
  DetachPage(node);
  // Free nodes go to the least recently used end, so they are reused before any page.
  TEngineState &s = EngineState();
  std::vector<TPageBufferNode *> owned;
  owned.reserve(static_cast<size_t>(s.pageCount));
  TPageBufferNode *n = s.head;
  for (int32_t i = 0; i < s.pageCount; ++i, n = n->next) {
    if (n->owner != nullptr)
      owned.push_back(n);
  }
  for (TPageBufferNode *o : owned)
    TouchPage(*o);
  return true;
}

} // namespace quivel::recordstore
