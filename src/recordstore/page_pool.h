#pragma once

// The page buffer pool shared by all open file blocks (page_pool.cpp).

#include "recordstore/engine_formats.h"
#include "recordstore/file_block.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quivel::recordstore {

// ---------------------------------------------------------------------------------------
// Page buffer pool: a ring of nodes, the head the least recently used, the node before the
// head the most recently used. A node returned by GetPage or NewPage stays in place until
// (pool size - 1) other pages have been got or a page is freed; do not hold more pages at
// once than that. In a pool of kNearlyRecentFrom nodes or more, a page found among the
// newest eighth of the ring stays where it is (the order is exact enough, and moving it would
// touch two more nodes, scattered in memory, on every use of the pages used most): there a
// node stays in place until 7/8 of the pool size other pages have been got.
inline constexpr int32_t kNearlyRecentFrom = 64;
// The fewest nodes a pool has (the start refuses fewer; giving back memory stops there).
inline constexpr int32_t kFewestPoolNodes = 8;

struct TPageBufferNode {
  TPageBufferNode *prev = nullptr;
  TPageBufferNode *next = nullptr;
  TFileBlockRec *owner = nullptr; // none when free
  int32_t pageNumber = 0;
  int32_t keyNumber = 0;
  bool dirty = false;
  bool logged = false; // its page was recorded in the journal of the current operation
  // The page was found to have the shape of a tree page (at least one entry, wholly leaf or
  // wholly inner) since it came into this node; the engine's own changes keep that shape.
  bool shapeChecked = false;
  // The pool's count of moves to the most recently used end when this node was moved there
  // last: no more nodes than the count has grown by since lie between it and that end.
  uint64_t usedAt = 0;
  // The page's entries lie `stride` (K + 9 of the page's key) bytes apart, so that a page of a
  // short key takes only the memory its entries need: the buffer is sized for kMaxEntriesPerPage
  // entries of that stride when the node takes a page of another stride (none before its first).
  uint16_t stride = 0;
  std::unique_ptr<uint8_t[]> buffer;
  int32_t place = 0; // its index in the pool's vector of nodes

  // The in-memory page held by the node.
  MemPage page() { return MemPage(buffer.get(), PageBytesFor(stride), stride); }
  // The bytes of a page of entries `stride` bytes apart.
  static size_t PageBytesFor(size_t stride) {
    return kPageHeaderSize + kMaxEntriesPerPage * stride;
  }
};

// What a node costs the pool's memory with a buffer for pages of entries `stride` bytes apart
// (0: no buffer): the node, its share of the index of held pages, the buffer.
size_t PoolNodeBytes(size_t stride);

// The byte position of page `page` of key k in the index file: page × S + H(k).
int64_t PageOffset(const TFileBlockRec &block, int k, int32_t page);

// The node holding page `page` of key k, read from the index file (and checked, see
// ExpandPage) when it is not in the pool; it becomes the most recently used. The page
// number must lie in 1..allocated pages (else 10170). When the least recently used node must
// be reused and is dirty it is written first; when that fails, the request fails.
// nullptr on failure.
TPageBufferNode *GetPage(TFileBlockRec &block, int k, int32_t page);
// A node for a newly allocated page of key k (from the key's free-page chain, else
// allocated pages + 1, growing the index file by one slot of S zero bytes when needed). The
// node holds an empty page (count 0, child 0 = 0), not dirty: the caller fills it and calls
// PageChanged. 10170 when the free-page chain is damaged. nullptr on failure.
TPageBufferNode *NewPage(TFileBlockRec &block, int k);
// Marks the node's page changed, to be written when evicted, flushed or closed.
void PageChanged(TPageBufferNode &node);
// Puts the node's page at the head of its key's free-page chain (writing the link into the
// page's first four bytes in the file), detaches the node and makes it the least recently
// used, so that it is reused first. Takes constant time, whatever the pool's size.
bool FreePage(TFileBlockRec &block, TPageBufferNode &node);
// Writes the node's page in the compact layout (6 + count × (K + 9) bytes) at its place in
// the index file and clears its dirty flag.
bool WritePage(TPageBufferNode &node);
// Takes the node from its owner without writing it (no owner, not dirty, not logged).
void DetachPage(TPageBufferNode &node);
// Writes every dirty page of the block; the pages stay in the pool.
bool WriteDirtyPages(TFileBlockRec &block);
// Detaches every page of the block without writing; its nodes are reused first.
void DetachBlockPages(TFileBlockRec &block);
// Makes the node the most recently used.
void TouchPage(TPageBufferNode &node);

// Frees the nodes beyond `count` that hold no page (all of them when no block is open), so
// that memory the pool grew by while files were in use goes back when they are closed.
void ReleasePoolNodesBeyond(int32_t count);

// A new, free node joined to the ring at the most recently used end (the whole ring when the
// pool is empty); nullptr when memory runs out.
TPageBufferNode *AddPoolNode();

// Allocation of a page number of key k, as NewPage does it (without a node).
bool AllocatePageNumber(TFileBlockRec &block, int k, int32_t &page);

// The pool's nodes that hold a page, found by (block, key number, page number) without walking
// the ring: an open-addressing table of node pointers with their pages (linear probing, at least
// twice as many slots as nodes; a probe compares the slots alone, not the nodes, which lie apart
// in memory, but for the block: a slot keeps 16 bits of it, and the node itself is asked only when
// page, key and those bits match). Kept in step by the pool whenever a node takes or leaves a page.
// A page held by two nodes at once (only after a damaged free-page chain handed out a page still in
// use) keeps one of them in the table and counts the others as shadowed; while any node is shadowed
// the pool finds pages by walking the ring from the most recently used node, as without the table.
struct TPageIndex {
  struct Slot {
    TPageBufferNode *node = nullptr; // nullptr marks an empty slot
    int32_t pageNumber = 0;
    uint16_t keyNumber = 0;
    uint16_t ownerBits = 0;
  };
  std::vector<Slot> slots; // a power of two in size
  int32_t shadowed = 0;

  void clear() {
    slots.clear();
    shadowed = 0;
  }
};

} // namespace quivel::recordstore
