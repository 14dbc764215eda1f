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

#include "recordstore/page_pool.h"

#include "recordstore/engine_globals.h"
#include "recordstore/journal.h"
#include "recordstore/read_cache.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>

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

// Reports damage of a page or a free-page chain (10170) and gives false.
bool reportDamage() {
  SetEngineError(kErrChainDamaged);
  return false;
}

void unlink(TPageBufferNode &node) {
  node.prev->next = node.next;
  node.next->prev = node.prev;
}

void insertBeforeHead(TPageBufferNode &node) {
  TEngineState &s = EngineState();
  TPageBufferNode *head = s.head;
  node.usedAt = ++s.moves;
  node.next = head;
  node.prev = head->prev;
  head->prev->next = &node;
  head->prev = &node;
}

// A node that holds no page goes to the least recently used end, to be reused first.
void makeLeastRecentlyUsed(TPageBufferNode &node) {
  TEngineState &s = EngineState();
  if (&node == s.head)
    return;
  unlink(node);
  insertBeforeHead(node);
  node.usedAt = 0;
  s.head = &node;
}

// ---------------------------------------------------------------------------------------
// The index of held pages (TPageIndex)

size_t pageHash(const TFileBlockRec *owner, int32_t k, int32_t page) {
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner) >> 4);
  h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k)) << 32) | static_cast<uint32_t>(page);
  h *= 0x9E3779B97F4A7C15ULL;
  return static_cast<size_t>(h ^ (h >> 32));
}

bool holds(const TPageBufferNode &node, const TFileBlockRec *owner, int32_t k, int32_t page) {
  return node.owner == owner && node.keyNumber == k && node.pageNumber == page;
}

uint16_t ownerBits(const TFileBlockRec *owner) {
  const uint64_t h =
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) * 0x9E3779B97F4A7C15ULL;
  return static_cast<uint16_t>(h >> 48);
}

TPageIndex::Slot slotOf(TPageBufferNode *node) {
  return {node, node->pageNumber, static_cast<uint16_t>(node->keyNumber), ownerBits(node->owner)};
}

bool holds(const TPageIndex::Slot &slot, const TFileBlockRec *owner, uint16_t bits, int32_t k,
           int32_t page) {
  return slot.pageNumber == page && slot.keyNumber == k && slot.ownerBits == bits &&
         slot.node->owner == owner;
}

TPageBufferNode *indexFind(const TPageIndex &index, const TFileBlockRec *owner, int32_t k,
                           int32_t page) {
  if (index.slots.empty())
    return nullptr;
  const size_t mask = index.slots.size() - 1;
  const uint16_t bits = ownerBits(owner);
  for (size_t i = pageHash(owner, k, page) & mask;; i = (i + 1) & mask) {
    const TPageIndex::Slot &slot = index.slots[i];
    if (slot.node == nullptr || holds(slot, owner, bits, k, page))
      return slot.node;
  }
}

// Adds an owned node whose page no other node of the table holds.
void indexInsert(TPageIndex &index, TPageBufferNode *node) {
  const size_t mask = index.slots.size() - 1;
  size_t i = pageHash(node->owner, node->keyNumber, node->pageNumber) & mask;
  while (index.slots[i].node != nullptr)
    i = (i + 1) & mask;
  index.slots[i] = slotOf(node);
}

// Removes the node from the table; false when it is not in it.
bool indexErase(TPageIndex &index, const TPageBufferNode *node) {
  if (index.slots.empty())
    return false;
  const size_t mask = index.slots.size() - 1;
  size_t i = pageHash(node->owner, node->keyNumber, node->pageNumber) & mask;
  for (; index.slots[i].node != node; i = (i + 1) & mask) {
    if (index.slots[i].node == nullptr)
      return false;
  }
  // Backward shift: later members of the probe run move into the gap when their home slot
  // does not lie cyclically in (gap, their slot].
  index.slots[i] = {};
  for (size_t j = (i + 1) & mask; index.slots[j].node != nullptr; j = (j + 1) & mask) {
    const TPageIndex::Slot &n = index.slots[j];
    const size_t home = pageHash(n.node->owner, n.keyNumber, n.pageNumber) & mask;
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (!stays) {
      index.slots[i] = n;
      index.slots[j] = {};
      i = j;
    }
  }
  return true;
}

// Records that the node now holds its (owner, key, page).
void indexAdd(TPageIndex &index, TPageBufferNode *node) {
  const TPageBufferNode *holder = indexFind(index, node->owner, node->keyNumber, node->pageNumber);
  if (holder == nullptr)
    indexInsert(index, node);
  else if (holder != node)
    ++index.shadowed;
}

// Records that the owned node is about to give up its page; a shadowed holder of the same
// page takes its place in the table.
void indexRemove(TPageIndex &index, const TPageBufferNode *node) {
  if (!indexErase(index, node)) {
    --index.shadowed;
    return;
  }
  if (index.shadowed == 0)
    return;
  for (const auto &other : EngineState().nodes) {
    if (other.get() != node && holds(*other, node->owner, node->keyNumber, node->pageNumber)) {
      indexInsert(index, other.get());
      --index.shadowed;
      return;
    }
  }
}

// Sizes the table for the pool (the pool is made once per start of the engine) and fills it
// from the nodes that hold a page.
TPageIndex &pageIndex() {
  TEngineState &s = EngineState();
  TPageIndex &index = s.pageIndex;
  const size_t wanted = std::bit_ceil(static_cast<size_t>(std::max(s.pageCount, 4)) * 2);
  if (index.slots.size() < wanted) {
    index.slots.assign(wanted, TPageIndex::Slot{});
    index.shadowed = 0;
    for (const auto &node : s.nodes) {
      if (node->owner != nullptr)
        indexAdd(index, node.get());
    }
  }
  return index;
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
    return reportDamage();
  const uint16_t count = readLe<uint16_t>(bytes);
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  if (count > entriesPerPage || count > out.capacity() || n < kPageHeaderSize + count * stride ||
      out.stride() < stride)
    return reportDamage();
  const int32_t child0 = readLe<int32_t>(bytes + 2);
  if (child0 < 0 || child0 > allocatedPages)
    return reportDamage();
  for (int i = 1; i <= count; ++i) {
    const uint8_t *e = bytes + kPageHeaderSize + static_cast<size_t>(i - 1) * stride;
    const int32_t child = readLe<int32_t>(e + kEntryChildOffset);
    const uint8_t length = e[kEntryKeyOffset];
    if (child < 0 || child > allocatedPages || length > keyLength) {
      std::memset(out.data(), 0, out.size());
      return reportDamage();
    }
  }
  // Every byte of `out` is written once: the header, each entry's K + 9 bytes (reference,
  // child, length byte, key) with zeros up to the stride of memory, and zeros after the last entry.
  out.setCount(count);
  out.setChild0(child0);
  const size_t pad = out.stride() - stride;
  for (int i = 1; i <= count; ++i) {
    const uint8_t *e = bytes + kPageHeaderSize + static_cast<size_t>(i - 1) * stride;
    uint8_t *m = out.entry(i);
    std::memcpy(m, e, stride);
    if (pad > 0)
      std::memset(m + stride, 0, pad);
  }
  const size_t used = kPageHeaderSize + static_cast<size_t>(count) * out.stride();
  std::memset(out.data() + used, 0, out.size() - used);
  return true;
}

size_t CompactPage(const MemPage &page, int32_t keyLength, int32_t entriesPerPage, uint8_t *out,
                   size_t outSize) {
  const uint16_t count = page.count();
  const size_t stride = static_cast<size_t>(keyLength) + 9;
  const size_t n = kPageHeaderSize + count * stride;
  if (keyLength < 1 || keyLength > kMaxKeyLength || count > entriesPerPage ||
      count > page.capacity() || n > outSize || page.stride() < stride) {
    reportDamage();
    return 0;
  }
  writeLe<uint16_t>(out, count);
  writeLe<int32_t>(out + 2, page.child0());
  for (int i = 1; i <= count; ++i) {
    uint8_t *e = out + kPageHeaderSize + static_cast<size_t>(i - 1) * stride;
    const uint8_t length = page.keyLength(i);
    if (length > keyLength) {
      reportDamage();
      return 0;
    }
    // The entry's bytes in one copy; key bytes beyond its length are written as zeros.
    std::memcpy(e, page.entry(i), stride);
    if (length < keyLength) {
      const size_t used = kEntryKeyOffset + 1 + static_cast<size_t>(length);
      std::memset(e + used, 0, stride - used);
    }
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
    node.usedAt = ++s.moves;
    return;
  }
  if (s.pageCount >= kNearlyRecentFrom &&
      s.moves - node.usedAt < static_cast<uint64_t>(s.pageCount / 8))
    return; // among the newest eighth already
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
  if (node.owner != nullptr)
    indexRemove(pageIndex(), &node);
  node.owner = nullptr;
  node.dirty = false;
  node.logged = false;
  node.shapeChecked = false;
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
  // Only the bytes read (or compacted) are used: no need to clear the scratch page first.
  std::array<uint8_t, kMemPageSize> compact;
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
  // In the order of their places in the index file (slot by slot, key by key in a slot), so
  // that the writes of a flush or a close move through the file once.
  std::vector<TPageBufferNode *> dirty;
  for (auto &node : EngineState().nodes) {
    if (node->owner == &block && node->dirty)
      dirty.push_back(node.get());
  }
  std::sort(dirty.begin(), dirty.end(), [](const TPageBufferNode *a, const TPageBufferNode *b) {
    return a->pageNumber != b->pageNumber ? a->pageNumber < b->pageNumber
                                          : a->keyNumber < b->keyNumber;
  });
  for (TPageBufferNode *node : dirty) {
    if (!WritePage(*node))
      return false;
  }
  return true;
}

void DetachBlockPages(TFileBlockRec &block) {
  for (auto &node : EngineState().nodes) {
    if (node->owner == &block) {
      DetachPage(*node);
      makeLeastRecentlyUsed(*node);
    }
  }
}

void ReleasePoolNodesBeyond(int32_t count) {
  TEngineState &s = EngineState();
  const int32_t before = s.pageCount;
  // Free nodes may lie anywhere in the vector: keep every node that holds a page and the
  // first free ones up to `count` nodes in all.
  std::vector<std::unique_ptr<TPageBufferNode>> kept;
  kept.reserve(static_cast<size_t>(std::min(before, std::max(count, 0))));
  for (auto &n : s.nodes) {
    if (n->owner != nullptr || static_cast<int32_t>(kept.size()) < count) {
      kept.push_back(std::move(n));
      continue;
    }
    if (s.head == n.get())
      s.head = n->next;
    unlink(*n);
    --s.pageCount;
    s.poolBytes -= static_cast<int64_t>(PoolNodeBytes(n->stride));
    n.reset();
  }
  s.nodes.swap(kept);
  for (size_t i = 0; i < s.nodes.size(); ++i)
    s.nodes[i]->place = static_cast<int32_t>(i);
  if (s.pageCount == before)
    return;
  // Sized again, and filled from the nodes that hold a page, at its next use.
  s.pageIndex.clear();
  s.pageIndex.slots.shrink_to_fit();
  ReturnFreedMemoryToSystem();
}

size_t PoolNodeBytes(size_t stride) {
  const size_t buffer = stride == 0 ? 0 : TPageBufferNode::PageBytesFor(stride);
  // The index of held pages has at most four slots per node; the node and its buffer are two
  // blocks of the heap, each with a header and rounded up, and a pointer in the pool's vector.
  constexpr size_t kHeapBlocks = 2 * 32 + sizeof(void *);
  return sizeof(TPageBufferNode) + 4 * sizeof(TPageIndex::Slot) + kHeapBlocks + buffer;
}

namespace {

// Gives the node, which holds no page, a buffer for pages of entries `stride` bytes apart.
bool fitBuffer(TPageBufferNode &node, uint16_t stride) {
  if (node.stride == stride)
    return true;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow)
                                       uint8_t[TPageBufferNode::PageBytesFor(stride)]);
  if (!bytes) {
    SetEngineError(kErrTooFewPageBuffers);
    return false;
  }
  TEngineState &s = EngineState();
  s.poolBytes += static_cast<int64_t>(PoolNodeBytes(stride)) -
                 static_cast<int64_t>(PoolNodeBytes(node.stride));
  node.buffer = std::move(bytes);
  node.stride = stride;
  return true;
}

// Takes the node, which holds no page, out of the pool and frees it.
void removeNode(TPageBufferNode &node) {
  TEngineState &s = EngineState();
  if (s.head == &node)
    s.head = node.next;
  unlink(node);
  --s.pageCount;
  s.poolBytes -= static_cast<int64_t>(PoolNodeBytes(node.stride));
  const auto place = static_cast<size_t>(node.place);
  std::swap(s.nodes[place], s.nodes.back());
  s.nodes[place]->place = static_cast<int32_t>(place);
  s.nodes.pop_back();
}

// While the pool takes more memory than its byte limit, the least recently used pages after
// `keep` are written when changed and their nodes leave the pool (down to the fewest nodes a
// pool may have).
bool trimToByteLimit(TPageBufferNode &keep) {
  TEngineState &s = EngineState();
  if (s.poolByteLimit == 0)
    return true;
  while (s.poolBytes > s.poolByteLimit && s.pageCount > kFewestPoolNodes) {
    TPageBufferNode *victim = keep.next;
    if (victim->owner != nullptr && victim->dirty && !WritePage(*victim))
      return false;
    DetachPage(*victim);
    removeNode(*victim);
  }
  return true;
}

// The pool may take a new node for a page of entries `stride` bytes apart: while its nodes
// and that one take no more than its byte limit, else (without one) while it has fewer nodes
// than its page limit.
bool mayGrow(uint16_t stride) {
  const TEngineState &s = EngineState();
  if (s.poolByteLimit > 0)
    return s.poolBytes + static_cast<int64_t>(PoolNodeBytes(stride)) <= s.poolByteLimit;
  return s.pageCount < s.pageLimit;
}

// The node for a page of key k that is not in the pool: a free one, else a new one while the
// pool may still grow, else the least recently used, written back first when it holds a
// changed page. The node comes without a page, with a buffer for the key's pages.
TPageBufferNode *reusableNode(TFileBlockRec &block, int k) {
  TEngineState &s = EngineState();
  TPageBufferNode *node = s.head;
  if (node == nullptr) {
    SetEngineError(kErrNotStarted);
    return nullptr;
  }
  const int32_t keyLength = KeyState(block, k).keyLength;
  if (keyLength < 1 || keyLength > kMaxKeyLength) {
    reportDamage();
    return nullptr;
  }
  const auto stride = static_cast<uint16_t>(keyLength + 9);
  if (node->owner != nullptr && mayGrow(stride)) {
    if (TPageBufferNode *added = AddPoolNode()) {
      pageIndex(); // sized for the larger pool before the new node takes a page
      node = added;
    }
  }
  if (node->owner != nullptr && node->dirty && !WritePage(*node))
    return nullptr;
  DetachPage(*node);
  if (!fitBuffer(*node, stride) || !trimToByteLimit(*node))
    return nullptr;
  return node;
}

} // namespace

TPageBufferNode *AddPoolNode() {
  TEngineState &s = EngineState();
  std::unique_ptr<TPageBufferNode> node(new (std::nothrow) TPageBufferNode());
  if (!node)
    return nullptr;
  try {
    s.nodes.push_back(std::move(node));
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  TPageBufferNode *n = s.nodes.back().get();
  n->place = static_cast<int32_t>(s.nodes.size() - 1);
  if (s.head == nullptr) {
    n->prev = n->next = n;
    s.head = n;
  } else {
    insertBeforeHead(*n);
  }
  ++s.pageCount;
  s.poolBytes += static_cast<int64_t>(PoolNodeBytes(0));
  return n;
}

TPageBufferNode *GetPage(TFileBlockRec &block, int k, int32_t page) {
  if (k < 1 || k > block.keyCount) {
    SetEngineError(kErrKeyNumber);
    return nullptr;
  }
  const TKeyState &ks = KeyState(block, k);
  if (page < 1 || page > ks.allocated) {
    reportDamage();
    return nullptr;
  }
  TEngineState &s = EngineState();
  if (s.head != nullptr) {
    const TPageIndex &index = pageIndex();
    if (index.shadowed == 0) {
      if (TPageBufferNode *node = indexFind(index, &block, k, page)) {
        TouchPage(*node);
        return node;
      }
    } else {
      // A page held twice: the most recently used holder is the one, as the ring tells.
      TPageBufferNode *node = s.head->prev;
      for (int32_t i = 0; i < s.pageCount; ++i, node = node->prev) {
        if (holds(*node, &block, k, page)) {
          TouchPage(*node);
          return node;
        }
      }
    }
  }
  TPageBufferNode *node = reusableNode(block, k);
  if (node == nullptr)
    return nullptr;
  // Only the bytes read (or compacted) are used: no need to clear the scratch page first.
  std::array<uint8_t, kMemPageSize> compact;
  const auto size = static_cast<size_t>(ks.size);
  if (size > compact.size()) {
    reportDamage();
    return nullptr;
  }
  if (!EngineFileRead(block.indexFile, PageOffset(block, k, page), compact.data(), size))
    return nullptr;
  MemPage memory = node->page();
  if (!ExpandPage(compact.data(), size, ks.keyLength, ks.entriesPerPage, ks.allocated, memory)) {
    std::memset(node->buffer.get(), 0, TPageBufferNode::PageBytesFor(node->stride));
    return nullptr;
  }
  node->owner = &block;
  node->keyNumber = k;
  node->pageNumber = page;
  indexAdd(pageIndex(), node);
  TouchPage(*node);
  return node;
}

bool AllocatePageNumber(TFileBlockRec &block, int k, int32_t &page) {
  TKeyState &ks = KeyState(block, k);
  if (ks.firstFree != -1) {
    const int32_t head = ks.firstFree;
    if (head < 1 || head > ks.allocated)
      return reportDamage();
    int32_t link = 0;
    if (!EngineFileRead(block.indexFile, PageOffset(block, k, head), &link, sizeof link))
      return false;
    if (link == 0 || link < -1 || link > ks.allocated || ks.freeCount <= 0)
      return reportDamage();
    ks.firstFree = link;
    --ks.freeCount;
    ks.fromChain = true;
    ks.headerChanged = true;
    page = head;
    return true;
  }
  if (ks.allocated == INT32_MAX)
    return reportDamage();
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
  TPageBufferNode *node = reusableNode(block, k);
  if (node == nullptr)
    return nullptr;
  int32_t page = 0;
  if (!AllocatePageNumber(block, k, page))
    return nullptr;
  std::memset(node->buffer.get(), 0, TPageBufferNode::PageBytesFor(node->stride));
  node->owner = &block;
  node->keyNumber = k;
  node->pageNumber = page;
  indexAdd(pageIndex(), node);
  TouchPage(*node);
  return node;
}

bool FreePage(TFileBlockRec &block, TPageBufferNode &node) {
  const int k = node.keyNumber;
  const int32_t page = node.pageNumber;
  if (node.owner != &block || k < 1 || k > block.keyCount)
    return reportDamage();
  if (block.journal && !JournalBeforePageChange(block, k, page))
    return false;
  TKeyState &ks = KeyState(block, k);
  if (ks.freeCount < 0 || ks.freeCount >= ks.allocated)
    return reportDamage();
  const int32_t link = ks.firstFree;
  if (!EngineFileWrite(block.indexFile, PageOffset(block, k, page), &link, sizeof link))
    return false;
  ks.firstFree = page;
  ++ks.freeCount;
  ks.headerChanged = true;
  DetachPage(node);
  // The freed node alone becomes the least recently used, so it is reused before any page;
  // the pages keep their order. (Moving every page behind it would cost a walk of the whole
  // pool for each freed page.)
  makeLeastRecentlyUsed(node);
  return true;
}

} // namespace quivel::recordstore
