#pragma once

// The engine's inside, shared by the engine's own units (file blocks and records, B-tree,
// variable-length records, journal, restructure and rebuild): the on-disk headers, the file
// block with its key-state table, the page buffer pool and the in-memory page layout.
//
// Data file (".DAT"): records of length L; record 0 is the header (TDataHeader in its first
// 21 bytes), records 1.. are data records whose first longint is 0 when live and otherwise
// the link of the chain of deleted records.
//
// Index file (".IX"): an array of slots of S bytes, S = the sum of the page sizes P(k) of all
// keys. Page n of key k lives at n × S + H(k), where H(1) = 0 and H(k+1) = H(k) + P(k); slot 0
// holds the key headers (TKeyHeader at H(k)). P = 6 + E × (K + 9) with E entries per page
// (62 for new files) and key length K. On disk a page is compact:
//   word count, longint child 0, then count entries of K + 9 bytes:
//   longint reference, longint child, length byte, K key bytes.
// Only 6 + count × (K + 9) bytes of a page are written; the rest keeps older content. In
// memory every page uses the fixed entry stride of 59 bytes (K = 50), whatever K is. A freed
// page begins with the longint link to the next freed page of its key (-1 at the end).

#include "recordstore/engine.h"
#include "recordstore/engine_file.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::recordstore {

static_assert(std::endian::native == std::endian::little,
              "the file layouts assume a little-endian host");

// ---------------------------------------------------------------------------------------
// On-disk headers

#pragma pack(push, 1)
// The first 21 bytes of record 0 of a data file.
struct TDataHeader {
  int32_t firstFree;    // head of the chain of deleted records, -1 when empty
  int32_t freeCount;    // records on that chain
  int32_t allocated;    // highest reference handed out
  int32_t recordLength; // L
  int32_t keyCount;     // keys of the index file (a reader uses the low byte)
  uint8_t inUse;        // 1 from the first structural change until the next flush or close
};
// The header of key k, at H(k) in slot 0 of the index file.
struct TKeyHeader {
  int32_t firstFreePage;   // head of the chain of freed pages, -1 when empty
  int32_t freePages;       // pages on that chain
  int32_t allocatedPages;  // highest page number handed out
  int32_t pageSize;        // P
  int32_t root;            // page number of the root, 0 when the index is empty
  uint8_t duplicates;      // 1 when equal keys are allowed
  uint8_t reserved;        // written as 0
  int32_t entryCount;      // entries in the tree
  uint16_t entriesPerPage; // E (0 is read as 62)
};
#pragma pack(pop)
static_assert(sizeof(TDataHeader) == 21);
static_assert(offsetof(TDataHeader, freeCount) == 4);
static_assert(offsetof(TDataHeader, allocated) == 8);
static_assert(offsetof(TDataHeader, recordLength) == 12);
static_assert(offsetof(TDataHeader, keyCount) == 16);
static_assert(offsetof(TDataHeader, inUse) == 20);
static_assert(sizeof(TKeyHeader) == 28);
static_assert(offsetof(TKeyHeader, freePages) == 4);
static_assert(offsetof(TKeyHeader, allocatedPages) == 8);
static_assert(offsetof(TKeyHeader, pageSize) == 12);
static_assert(offsetof(TKeyHeader, root) == 16);
static_assert(offsetof(TKeyHeader, duplicates) == 20);
static_assert(offsetof(TKeyHeader, reserved) == 21);
static_assert(offsetof(TKeyHeader, entryCount) == 22);
static_assert(offsetof(TKeyHeader, entriesPerPage) == 26);

inline constexpr int32_t kFileBlockMark = 0x11195851;
inline constexpr int kMaxEntriesPerPage = 62; // E of every file this engine creates
inline constexpr int kMaxPathDepth = 8;
inline constexpr int kPageHeaderSize = 6;   // word count + longint child 0
inline constexpr int kMemEntrySize = 59;    // in-memory entry stride: 4 + 4 + 1 + 50
inline constexpr int kEntryRefOffset = 0;   // longint reference
inline constexpr int kEntryChildOffset = 4; // longint child
inline constexpr int kEntryKeyOffset = 8;   // length byte, then the key bytes
inline constexpr size_t kMemPageSize = kPageHeaderSize + kMaxEntriesPerPage * kMemEntrySize;
// The page buffer of a pool node: a page of 62 entries of the longest key, plus 8 bytes that
// the journal uses for the page number and child 0 of a page image.
inline constexpr size_t kPageBufferSize = kMemPageSize + 8;

// Page size of a key with E entries per page and key length K.
constexpr int32_t PageSizeFor(int32_t entriesPerPage, int32_t keyLength) {
  return kPageHeaderSize + entriesPerPage * (keyLength + 9);
}
static_assert(PageSizeFor(62, 30) == 62 * 30 + 564);

// ---------------------------------------------------------------------------------------
// File block

// One level of a remembered position: a page and an entry index (0 = before entry 1).
struct TPathLevel {
  int32_t page = 0;
  int32_t index = 0;
};

// One entry of a file block's key-state table. Entry 0 describes the data file (firstFree,
// freeCount, allocated, size = L, headerChanged); entries 1..key count the keys.
struct TKeyState {
  int32_t firstFree = -1; // first free record (entry 0) or page
  int32_t freeCount = 0;  // free records or pages
  int32_t allocated = 0;  // allocated records or pages
  int32_t size = 0;       // record length L (entry 0) or page size P
  int32_t root = 0;
  uint8_t duplicates = 0;
  int32_t entryCount = 0;
  uint16_t entriesPerPage = kMaxEntriesPerPage; // E
  int32_t keyLength = 0;                        // K
  int64_t offset = 0;                           // H, the key's offset inside a slot
  bool headerChanged = false;
  // Whether the last allocation took the head of the free chain (to undo it, and for the
  // journal's header image).
  bool fromChain = false;
  // The remembered position: path[0 .. depth-1]; depth 0 is no position.
  std::array<TPathLevel, kMaxPathDepth> path{};
  int depth = 0;
  bool pathValid = true;
};

// A page or header already recorded in the journal during the current operation.
struct TJournalLogged {
  int32_t key = 0;  // 0 for the data header
  int32_t page = 0; // -2 for a header
};

// One open file pair.
struct TFileBlockRec {
  int32_t mark = 0; // kFileBlockMark while the block is valid
  TEngineFile dataFile;
  TEngineFile indexFile;
  TEngineFile journalFile;
  int32_t keyCount = 0;
  int64_t slotSize = 0;        // S
  int32_t slotCount = 0;       // slots of the index file beyond slot 0
  std::vector<TKeyState> keys; // [0] the data file, [1..keyCount] the keys
  bool markedInUse = false;    // byte 20 written as 1 since the open or the last flush
  bool readOnly = false;
  bool journal = false;
  std::vector<TJournalLogged> journalLogged;

  TKeyState &data() { return keys[0]; }
  const TKeyState &data() const { return keys[0]; }
  int32_t recordLength() const { return keys[0].size; }
};

// The key state of key k (1..keyCount) or of the data file (0). The caller has checked k.
inline TKeyState &KeyState(TFileBlockRec &block, int k) {
  return block.keys[static_cast<size_t>(k)];
}

// ---------------------------------------------------------------------------------------
// Checks before and after every operation

enum class EngineOpKind {
  NoBlock,  // create, open, delete: only "engine started"
  Read,     // a block operation that does not write
  Write,    // record add, put, delete; variable-record add, put, delete
  KeyRead,  // a key operation that does not write (key number checked)
  KeyWrite, // key add, delete (key number checked)
};

// Resets the status and makes the checks in their order: engine started (10455), block valid
// (10445; a block is valid when it is in the list of open blocks and carries the mark), not a
// write on a read-only block (10065), key number in 1..key count (10164). True when the
// operation may go on.
bool BeginEngineOperation(TFileBlockRec *block, EngineOpKind kind, int32_t keyNr = 0);
// After an operation: 10140 on a read-only block becomes 10397.
void EndEngineOperation(TFileBlockRec *block);

// Both of the above for one operation: construct at the start, test ok(), and the
// destructor makes the after-operation step.
class EngineOperation {
public:
  EngineOperation(TFileBlockRec *block, EngineOpKind kind, int32_t keyNr = 0)
      : block_(block), ok_(BeginEngineOperation(block, kind, keyNr)) {}
  ~EngineOperation() { EndEngineOperation(block_); }
  EngineOperation(const EngineOperation &) = delete;
  EngineOperation &operator=(const EngineOperation &) = delete;
  bool ok() const { return ok_; }

private:
  TFileBlockRec *block_;
  bool ok_;
};

// True when `block` is a valid open block (in the list of open blocks, with the mark).
bool IsOpenFileBlock(const TFileBlockRec *block);

// ---------------------------------------------------------------------------------------
// Headers and the in-use mark

// Writes byte 1 at offset 20 of the data file unless already done since the open or the last
// flush. Called before the first change of the allocation (record add and delete, key add
// and delete).
bool MarkFileInUse(TFileBlockRec &block);
// Writes the 21-byte data header from the key state with the given in-use byte.
bool WriteDataHeader(TFileBlockRec &block, uint8_t inUse);
// Writes the 28-byte header of key k from its key state and clears its header-changed flag.
bool WriteKeyHeader(TFileBlockRec &block, int k);
// Writes the header of every key whose header changed.
bool WriteChangedKeyHeaders(TFileBlockRec &block);
// The key state's fields as a header, and back (without K, H and the position).
TKeyHeader KeyHeaderOf(const TKeyState &state);
void LoadKeyHeader(TKeyState &state, const TKeyHeader &header);

// ---------------------------------------------------------------------------------------
// In-memory page layout: word count, longint child 0, then entries of 59 bytes (longint
// reference, longint child, length byte, 50 key bytes). Entries count from 1; child(0) is
// child 0. Every accessor checks its index against the buffer and ends the program on a
// violation (a programming error: pages read from a file are checked when read).

class MemPage {
public:
  MemPage(uint8_t *bytes, size_t size) : p_(bytes), size_(size) { check(size >= kPageHeaderSize); }

  uint8_t *data() const { return p_; }
  size_t size() const { return size_; }
  // Number of entries that fit in the buffer.
  int capacity() const { return static_cast<int>((size_ - kPageHeaderSize) / kMemEntrySize); }

  uint16_t count() const { return get<uint16_t>(0); }
  void setCount(uint16_t n) { put<uint16_t>(0, n); }
  int32_t child0() const { return get<int32_t>(2); }
  void setChild0(int32_t page) { put<int32_t>(2, page); }

  int32_t reference(int i) const { return get<int32_t>(at(i) + kEntryRefOffset); }
  void setReference(int i, int32_t ref) { put<int32_t>(at(i) + kEntryRefOffset, ref); }
  // child(0) is child 0 of the page; child(i) the child of entry i.
  int32_t child(int i) const { return i == 0 ? child0() : get<int32_t>(at(i) + kEntryChildOffset); }
  void setChild(int i, int32_t page) {
    if (i == 0)
      setChild0(page);
    else
      put<int32_t>(at(i) + kEntryChildOffset, page);
  }
  uint8_t keyLength(int i) const { return p_[at(i) + kEntryKeyOffset]; }
  // The key of entry i (its length byte is at most 50 in a checked page).
  std::string key(int i) const {
    const size_t o = at(i) + kEntryKeyOffset;
    const size_t n = p_[o] > kMaxKeyLength ? kMaxKeyLength : p_[o];
    return std::string(reinterpret_cast<const char *>(p_ + o + 1), n);
  }
  std::string_view keyView(int i) const {
    const size_t o = at(i) + kEntryKeyOffset;
    const size_t n = p_[o] > kMaxKeyLength ? kMaxKeyLength : p_[o];
    return std::string_view(reinterpret_cast<const char *>(p_ + o + 1), n);
  }
  // Sets the key of entry i, cut at 50 bytes.
  void setKey(int i, std::string_view k) {
    const size_t o = at(i) + kEntryKeyOffset;
    const size_t n = k.size() > kMaxKeyLength ? kMaxKeyLength : k.size();
    p_[o] = static_cast<uint8_t>(n);
    if (n > 0)
      std::memcpy(p_ + o + 1, k.data(), n);
  }
  // The 59 bytes of entry i.
  uint8_t *entry(int i) const { return p_ + at(i); }
  // Copies entry `fromIndex` of `from` over entry `to` of this page.
  void copyEntry(int to, const MemPage &from, int fromIndex) {
    std::memcpy(entry(to), from.entry(fromIndex), kMemEntrySize);
  }
  // Moves n entries starting at `from` to start at `to` (ranges may overlap).
  void moveEntries(int to, int from, int n) {
    if (n <= 0)
      return;
    check(to >= 1 && from >= 1 && to + n - 1 <= capacity() && from + n - 1 <= capacity());
    std::memmove(entry(to), entry(from), static_cast<size_t>(n) * kMemEntrySize);
  }

private:
  static void check(bool ok) {
    if (!ok)
      std::abort();
  }
  size_t at(int i) const {
    check(i >= 1 && i <= capacity());
    return kPageHeaderSize + static_cast<size_t>(i - 1) * kMemEntrySize;
  }
  template <typename T> T get(size_t o) const {
    check(o + sizeof(T) <= size_);
    T v;
    std::memcpy(&v, p_ + o, sizeof(T));
    return v;
  }
  template <typename T> void put(size_t o, T v) {
    check(o + sizeof(T) <= size_);
    std::memcpy(p_ + o, &v, sizeof(T));
  }

  uint8_t *p_;
  size_t size_;
};

// Expands a page in the compact file layout (`bytes`, n bytes) of a key with key length K
// and E entries per page into the in-memory layout `out`. Checks what it reads: n covers the
// header and count entries, count <= E, every length byte <= K, every child page number in
// 0..allocatedPages. A violation gives 10170 and false; `out` is never overrun.
bool ExpandPage(const uint8_t *bytes, size_t n, int32_t keyLength, int32_t entriesPerPage,
                int32_t allocatedPages, MemPage &out);
// Converts an in-memory page to the compact layout into `out` (capacity outSize); returns
// the number of bytes, 6 + count × (K + 9), or 0 (with 10170) when count exceeds E or the
// result does not fit. Key bytes beyond a key's length are written as zeros.
size_t CompactPage(const MemPage &page, int32_t keyLength, int32_t entriesPerPage, uint8_t *out,
                   size_t outSize);

// ---------------------------------------------------------------------------------------
// Page buffer pool: a ring of nodes, the head the least recently used, the node before the
// head the most recently used. A node returned by GetPage or NewPage stays in place until
// (pool size - 1) other pages have been got or a page is freed; do not hold more pages at
// once than that.

struct TPageBufferNode {
  TPageBufferNode *prev = nullptr;
  TPageBufferNode *next = nullptr;
  TFileBlockRec *owner = nullptr; // none when free
  int32_t pageNumber = 0;
  int32_t keyNumber = 0;
  bool dirty = false;
  bool logged = false; // its page was recorded in the journal of the current operation
  alignas(8) std::array<uint8_t, kPageBufferSize> buffer{};

  // The in-memory page held by the node.
  MemPage page() { return MemPage(buffer.data(), kMemPageSize); }
};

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
// page's first four bytes in the file), detaches the node, and moves every node that has an
// owner to the most recently used end so that free nodes are reused first.
bool FreePage(TFileBlockRec &block, TPageBufferNode &node);
// Writes the node's page in the compact layout (6 + count × (K + 9) bytes) at its place in
// the index file and clears its dirty flag.
bool WritePage(TPageBufferNode &node);
// Takes the node from its owner without writing it (no owner, not dirty, not logged).
void DetachPage(TPageBufferNode &node);
// Writes every dirty page of the block; the pages stay in the pool.
bool WriteDirtyPages(TFileBlockRec &block);
// Detaches every page of the block without writing.
void DetachBlockPages(TFileBlockRec &block);
// Makes the node the most recently used.
void TouchPage(TPageBufferNode &node);

// Allocation of a page number of key k, as NewPage does it (without a node).
bool AllocatePageNumber(TFileBlockRec &block, int k, int32_t &page);

// ---------------------------------------------------------------------------------------
// Engine globals

// The pool's nodes that hold a page, found by (block, key number, page number) without walking
// the ring: an open-addressing table of node pointers (linear probing, at least twice as many
// slots as nodes). Kept in step by the pool whenever a node takes or leaves a page. A page held
// by two nodes at once (only after a damaged free-page chain handed out a page still in use)
// keeps one of them in the table and counts the others as shadowed; while any node is
// shadowed the pool finds pages by walking the ring from the most recently used node, as
// without the table.
struct TPageIndex {
  std::vector<TPageBufferNode *> slots; // a power of two in size; nullptr marks an empty slot
  int32_t shadowed = 0;

  void clear() {
    slots.clear();
    shadowed = 0;
  }
};

struct TEngineState {
  bool started = false;
  TPageBufferNode *head = nullptr; // least recently used node
  int32_t pageCount = 0;
  std::vector<std::unique_ptr<TPageBufferNode>> nodes;
  TPageIndex pageIndex;
  std::vector<std::unique_ptr<TFileBlockRec>> openBlocks; // in the order opened
};
TEngineState &EngineState();

// ---------------------------------------------------------------------------------------
// Index file creation

// Creates (replacing) the index file `indexName` for keyCount keys of the given descriptors
// (key lengths already checked): slot 0 of zeros with every key's empty header; the file is
// closed again. On failure the file is deleted and false returned with the status set. Used
// by EngineCreateFileBlock and by the index rebuild, which must not touch the data file.
bool CreateIndexFile(const std::string &indexName, int32_t keyCount, const TKeyDescriptors &keys);

// ---------------------------------------------------------------------------------------
// Journal call points of the open (filled in by the journal's unit).

// Called by EngineOpenFileBlock after the flags are normalised and the block is allocated,
// before the data and index files are opened: opens (or, in journal mode, creates) the
// journal named block.journalFile.name. Without a journal nothing is done. False (with the
// status set) fails the open.
bool JournalBeforeOpen(TFileBlockRec &block, bool journalMode);
// Called after the data and index files are opened and the key headers read, before the
// in-use byte is tested: rolls back a journal that needs it, then closes (and, unless read
// only, deletes) a journal that is not kept. False (with the status set) fails the open.
bool JournalAfterOpen(TFileBlockRec &block, bool journalMode);
// Called before a page whose node is logged is written to the index file (eviction, flush,
// close): the journal must be on disk first. False (with the status set) stops the write.
bool JournalBeforePageWrite(TFileBlockRec &block);

} // namespace quivel::recordstore
