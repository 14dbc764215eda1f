/*
 * Keeps blocks of files in memory so that repeated reads can be served without going to the file.
 * Each TReadCache finds its own blocks through a hash table, while one order of use and one budget
 * are shared by the whole process, so a load for one file can take a block from another. A read
 * looks up each block, asks admit whether a missing one is worth keeping, and loads it. Writes,
 * truncation and forget must be reported to the cache, because it does not compare its bytes with
 * the file.
 */
#include "recordstore/read_cache.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quivel::recordstore {

// A block in use is in two structures at once, its owner's table and the process-wide order, and
// must leave both before it is deleted or reused.
struct TReadCacheBlock {
  TReadCache *owner = nullptr;
  int64_t number = -1;
  size_t valid = 0; // bytes of the file held, from the block's start
  // Neighbours in the process-wide order of use: prev is used less recently.
  TReadCacheBlock *prev = nullptr;
  TReadCacheBlock *next = nullptr;
  uint8_t bytes[TReadCache::kBlockSize];
};

namespace {

// Every cached block of the process, least recently used first.
struct BlockOrder {
  TReadCacheBlock *oldest = nullptr;
  TReadCacheBlock *newest = nullptr;
  size_t count = 0;
  size_t budget = TReadCache::kBudgetBlocks;

  // Each conditional picks the neighbour's pointer, or the end of the list when there is no
  // neighbour. The block must be in the list, or count goes wrong.
  void unlink(TReadCacheBlock *b) {
    (b->prev ? b->prev->next : oldest) = b->next;
    (b->next ? b->next->prev : newest) = b->prev;
    b->prev = b->next = nullptr;
    --count;
  }
  void append(TReadCacheBlock *b) {
    b->prev = newest;
    b->next = nullptr;
    (newest ? newest->next : oldest) = b;
    newest = b;
    ++count;
  }
};

BlockOrder &order() {
  static BlockOrder o;
  return o;
}

// Trims only once no cache in the process holds a block.
void releaseFreedMemory() {
  if (order().count == 0)
    ReturnFreedMemoryToSystem();
}

} // namespace

// The mask works only because the table size is a power of two (16, then doubled); the table must
// not be empty.
size_t TReadCache::BlockTable::home(int64_t number) const {
  uint64_t h = static_cast<uint64_t>(number) * 0x9E3779B97F4A7C15ULL;
  h ^= h >> 32;
  return static_cast<size_t>(h) & (slots_.size() - 1);
}

// The probe ends because insert keeps at least half of the slots empty.
TReadCacheBlock *TReadCache::BlockTable::find(int64_t number) const {
  if (count_ == 0)
    return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = home(number);; i = (i + 1) & mask) {
    if (slots_[i].number == number)
      return slots_[i].block;
    if (slots_[i].number < 0)
      return nullptr;
  }
}

void TReadCache::BlockTable::insert(int64_t number, TReadCacheBlock *block) {
  // Adding the ninth entry to 16 slots gives 18 > 16, so the table grows to 32 and every entry is
  // placed anew, since its home depends on the size.
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    count_ = 0;
    for (const Slot &slot : old) {
      if (slot.number >= 0)
        insert(slot.number, slot.block);
    }
  }
  const size_t mask = slots_.size() - 1;
  size_t i = home(number);
  while (slots_[i].number >= 0)
    i = (i + 1) & mask;
  slots_[i] = {number, block};
  ++count_;
}

void TReadCache::BlockTable::erase(int64_t number) {
  if (count_ == 0)
    return;
  const size_t mask = slots_.size() - 1;
  size_t i = home(number);
  for (; slots_[i].number != number; i = (i + 1) & mask) {
    if (slots_[i].number < 0)
      return;
  }
  // Backward shift: later members of the probe run move into the gap when their home slot
  // does not lie cyclically in (gap, their slot].
  slots_[i] = {};
  --count_;
  for (size_t j = (i + 1) & mask; slots_[j].number >= 0; j = (j + 1) & mask) {
    const size_t h = home(slots_[j].number);
    // With the gap at 15 and an entry at 1 in 16 slots, home 0 stays but home 15 moves into the
    // gap.
    const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
    if (!stays) {
      slots_[i] = slots_[j];
      slots_[j] = {};
      i = j;
    }
  }
  if (count_ == 0)
    std::vector<Slot>().swap(slots_);
}

// A copy of the pointers, so callers can drop blocks while walking it although erase shifts the
// slots.
std::vector<TReadCacheBlock *> TReadCache::BlockTable::blocks() const {
  std::vector<TReadCacheBlock *> all;
  all.reserve(count_);
  for (const Slot &slot : slots_) {
    if (slot.number >= 0)
      all.push_back(slot.block);
  }
  return all;
}

void ReturnFreedMemoryToSystem() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

TReadCache::~TReadCache() {
  if (index_.empty())
    return;
  for (TReadCacheBlock *b : index_.blocks()) {
    order().unlink(b);
    delete b;
  }
  releaseFreedMemory();
}

size_t TReadCache::SetBudgetBlocks(size_t blocks) {
  BlockOrder &o = order();
  const size_t before = o.budget;
  // At least one block, so that load always finds an oldest block to reuse when the budget is
  // spent.
  o.budget = std::max<size_t>(blocks, 1);
  while (o.count > o.budget)
    o.oldest->owner->drop(o.oldest);
  releaseFreedMemory();
  return before;
}

size_t TReadCache::BlocksInUse() {
  return order().count;
}

// Lets the caches grow by at most `blocks` and never raises the budget: with 200 in use and a
// budget of 1000, a limit of 50 gives 250.
ReadCacheGrowthLimit::ReadCacheGrowthLimit(size_t blocks)
    : before_(TReadCache::SetBudgetBlocks(
          std::min(order().budget, TReadCache::BlocksInUse() + std::max<size_t>(blocks, 1)))) {}

ReadCacheGrowthLimit::~ReadCacheGrowthLimit() {
  TReadCache::SetBudgetBlocks(before_);
}

TReadCacheBlock *TReadCache::find(int64_t number) {
  TReadCacheBlock *b = index_.find(number);
  if (b == nullptr)
    return nullptr;
  if (b != order().newest) {
    order().unlink(b);
    order().append(b);
  }
  return b;
}

void TReadCache::drop(TReadCacheBlock *b) {
  index_.erase(b->number);
  order().unlink(b);
  delete b;
}

TReadCacheBlock *TReadCache::load(int fd, int64_t number) {
  BlockOrder &o = order();
  TReadCacheBlock *b = nullptr;
  if (o.count >= o.budget) {
    // The budget is spent: the least recently used block of any file gives way.
    b = o.oldest;
    // Must come before number and owner are overwritten below, as they locate the entry in the old
    // owner's table.
    b->owner->index_.erase(b->number);
    o.unlink(b);
  } else {
    b = new (std::nothrow) TReadCacheBlock;
    if (b == nullptr)
      return nullptr;
  }
  size_t got = 0;
  if (platform::readAt(fd, number * static_cast<int64_t>(kBlockSize), b->bytes, kBlockSize, &got) !=
      0) {
    // The block is in no table and not in the order here, so deleting it leaves nothing pointing
    // to it.
    delete b;
    return nullptr;
  }
  b->owner = this;
  b->number = number;
  b->valid = got;
  o.append(b);
  index_.insert(number, b);
  return b;
}

// Once the budget is spent, a scattered block is admitted only on a second miss, so single reads
// do not push out blocks in use. After a miss at 700, misses at 40, 900, 40 give refused, refused,
// admitted, unless 900 took the entry of 40. Neighbouring numbers pass at once, which favours
// sequential reading.
bool TReadCache::admit(int64_t number) {
  const int64_t last = lastMiss_;
  lastMiss_ = number;
  if (last < 0 || order().count < order().budget || number == last + 1 || number == last - 1)
    return true;
  if (recentMisses_.empty())
    recentMisses_.assign(kRecentMisses, -1);
  int64_t &seen = recentMisses_[static_cast<size_t>(number) % kRecentMisses];
  if (seen == number) {
    seen = -1;
    return true;
  }
  seen = number;
  return false;
}

// May give false after earlier pieces were already copied into the buffer.
bool TReadCache::read(int fd, int64_t pos, void *buffer, size_t n) {
  if (pos < 0)
    return false;
  auto *out = static_cast<uint8_t *>(buffer);
  while (n > 0) {
    const int64_t number = pos / static_cast<int64_t>(kBlockSize);
    const size_t offset = static_cast<size_t>(pos % static_cast<int64_t>(kBlockSize));
    const size_t piece = std::min(n, kBlockSize - offset);
    TReadCacheBlock *b = find(number);
    if (b == nullptr && !admit(number))
      return false;
    if (b == nullptr || b->valid < offset + piece) {
      // Not there, or read while the file ended earlier: (re)load it.
      if (b != nullptr)
        drop(b);
      b = load(fd, number);
      // Still too short after a fresh load: the file does not reach the end of this piece.
      if (b == nullptr || b->valid < offset + piece)
        return false;
    }
    std::memcpy(out, b->bytes + offset, piece);
    out += piece;
    pos += static_cast<int64_t>(piece);
    n -= piece;
  }
  return true;
}

void TReadCache::wrote(int64_t pos, const void *buffer, size_t n) {
  const auto *in = static_cast<const uint8_t *>(buffer);
  while (n > 0) {
    const int64_t number = pos / static_cast<int64_t>(kBlockSize);
    const size_t offset = static_cast<size_t>(pos % static_cast<int64_t>(kBlockSize));
    const size_t piece = std::min(n, kBlockSize - offset);
    // Looks in the table directly, so a write neither changes the order of use nor loads a block.
    if (TReadCacheBlock *b = index_.find(number)) {
      if (offset <= b->valid) {
        std::memcpy(b->bytes + offset, in, piece);
        // With 100 bytes held, 50 written at offset 100 make 150 valid; a write at offset 101
        // would leave a gap.
        b->valid = std::max(b->valid, offset + piece);
      } else {
        drop(b); // a gap between the bytes held and the bytes written
      }
    }
    in += piece;
    pos += static_cast<int64_t>(piece);
    n -= piece;
  }
}

void TReadCache::truncated(int64_t pos) {
  const int64_t keep = pos / static_cast<int64_t>(kBlockSize);
  for (TReadCacheBlock *b : index_.blocks()) {
    // The block containing the new end stays with its valid bytes cut; at an exact block boundary
    // that is 0, and the next read loads it again.
    if (b->number > keep)
      drop(b);
    else if (b->number == keep)
      b->valid = std::min(b->valid, static_cast<size_t>(pos % static_cast<int64_t>(kBlockSize)));
  }
}

void TReadCache::forget(int64_t pos, size_t n) {
  const int64_t first = pos / static_cast<int64_t>(kBlockSize);
  // Includes the block at pos + n, so a range ending on a block boundary also drops the block
  // after it.
  const int64_t last = (pos + static_cast<int64_t>(n)) / static_cast<int64_t>(kBlockSize);
  for (int64_t number = first; number <= last; ++number) {
    if (TReadCacheBlock *b = index_.find(number))
      drop(b);
  }
}

} // namespace quivel::recordstore
