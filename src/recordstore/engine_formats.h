#pragma once

// The engine's file formats: the on-disk headers of the data and index files, the sizes of
// pages, and the in-memory page layout with its conversion to and from the compact layout of
// the index file.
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
#include <string>
#include <string_view>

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
inline constexpr int kMemEntrySize = 59;    // widest in-memory entry stride: 4 + 4 + 1 + 50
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
// In-memory page layout: word count, longint child 0, then entries of `stride` bytes (longint
// reference, longint child, length byte, stride - 9 key bytes): 59 for any key length, or K + 9
// where the page holds the entries of one key (the pool keeps its pages so, to hold more of
// them in the same memory). Entries count from 1; child(0) is child 0. Every accessor checks its
// index against the buffer and ends the program on a violation (a programming error: pages read
// from a file are checked when read).

class MemPage {
public:
  MemPage(uint8_t *bytes, size_t size, size_t stride = kMemEntrySize)
      : p_(bytes), size_(size), stride_(stride) {
    check(size >= kPageHeaderSize && stride > kEntryKeyOffset && stride <= kMemEntrySize);
  }

  uint8_t *data() const { return p_; }
  size_t size() const { return size_; }
  // Bytes from one entry to the next.
  size_t stride() const { return stride_; }
  // Number of entries that fit in the buffer.
  int capacity() const { return static_cast<int>((size_ - kPageHeaderSize) / stride_); }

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
  // The key of entry i (its length byte is at most the entry's key bytes in a checked page).
  std::string key(int i) const { return std::string(keyView(i)); }
  std::string_view keyView(int i) const {
    const size_t o = at(i) + kEntryKeyOffset;
    const size_t n = p_[o] > keyRoom() ? keyRoom() : p_[o];
    return std::string_view(reinterpret_cast<const char *>(p_ + o + 1), n);
  }
  // Sets the key of entry i, cut at 50 bytes; a longer key than the entry has room for is a
  // programming error (the tree refuses keys longer than K).
  void setKey(int i, std::string_view k) {
    const size_t o = at(i) + kEntryKeyOffset;
    const size_t n = k.size() > kMaxKeyLength ? kMaxKeyLength : k.size();
    check(n <= keyRoom());
    p_[o] = static_cast<uint8_t>(n);
    if (n > 0)
      std::memcpy(p_ + o + 1, k.data(), n);
  }
  // The stride() bytes of entry i.
  uint8_t *entry(int i) const { return p_ + at(i); }
  // Copies entry `fromIndex` of `from` (a page of the same stride) over entry `to` of this page.
  void copyEntry(int to, const MemPage &from, int fromIndex) {
    check(from.stride_ == stride_);
    std::memcpy(entry(to), from.entry(fromIndex), stride_);
  }
  // Moves n entries starting at `from` to start at `to` (ranges may overlap).
  void moveEntries(int to, int from, int n) {
    if (n <= 0)
      return;
    check(to >= 1 && from >= 1 && to + n - 1 <= capacity() && from + n - 1 <= capacity());
    std::memmove(entry(to), entry(from), static_cast<size_t>(n) * stride_);
  }

private:
  static void check(bool ok) {
    if (!ok)
      std::abort();
  }
  size_t keyRoom() const { return stride_ - kEntryKeyOffset - 1; }
  size_t at(int i) const {
    check(i >= 1 && i <= capacity());
    return kPageHeaderSize + static_cast<size_t>(i - 1) * stride_;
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
  size_t stride_;
};

// Expands a page in the compact file layout (`bytes`, n bytes) of a key with key length K
// and E entries per page into the in-memory layout `out` (of stride K + 9 or wider; the bytes
// of an entry beyond its K + 9 are zeros). Checks what it reads: n covers the
// header and count entries, count <= E, every length byte <= K, every child page number in
// 0..allocatedPages. A violation gives 10170 and false; `out` is never overrun.
bool ExpandPage(const uint8_t *bytes, size_t n, int32_t keyLength, int32_t entriesPerPage,
                int32_t allocatedPages, MemPage &out);
// Converts an in-memory page to the compact layout into `out` (capacity outSize); returns
// the number of bytes, 6 + count × (K + 9), or 0 (with 10170) when count exceeds E or the
// result does not fit. Key bytes beyond a key's length are written as zeros.
size_t CompactPage(const MemPage &page, int32_t keyLength, int32_t entriesPerPage, uint8_t *out,
                   size_t outSize);

} // namespace quivel::recordstore
