#pragma once

// A read cache of one engine file: blocks of the file kept in memory, so that reads in the
// order of a key or of the file touch the system once per block, not once per record.
//
// Files of the engine are held exclusively (flock), so only this process writes them, and only
// through the same TEngineFile: every write through that file record updates the cached blocks
// it overlaps (write-through: the write goes to the system first, exactly as without a cache),
// a truncation drops what lies beyond the new end, and a failed write drops the blocks it
// touched. Reading therefore never sees anything but what the file holds. Writes and flushes
// are not changed in any way, so the behaviour after a crash is that of the uncached engine.
//
// A cached block holds the bytes the file had when it was read (fewer than a block at the end
// of the file); a read that needs bytes beyond them is left to the uncached path, which reports
// a short read as before.
//
// Which blocks are kept: while the budget has room, every block read; once it is spent, a block
// read next to the one missed before (a walk through the file, forwards or backwards), or one
// missed a short while ago already (a block in use again), and the first block a cache reads.
// Any other miss, a read at a random place of a file larger than the budget, is read from the
// file alone (exactly the bytes asked for) and leaves the blocks held as they are: a block
// loaded for it would cost a copy eight times the record's size and, mostly, push out a block
// as likely to be read again as itself.
//
// Memory: all caches of the process share one budget of blocks. When it is spent, the block
// touched least recently, of whichever file, gives way. A cache gives its blocks back when it
// is destroyed (its file is closed); when the last block is given back, the freed memory is
// returned to the system, so a program that has closed its files holds none of it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quivel::recordstore {

struct TReadCacheBlock; // read_cache.cpp

class TReadCache {
public:
  static constexpr size_t kBlockSize = 8192;
  // The most memory all read caches of the process take together (32 MB), unless
  // SetBudgetBlocks changed it.
  static constexpr size_t kBudgetBlocks = 4096;

  TReadCache() = default;
  ~TReadCache();
  TReadCache(const TReadCache &) = delete;
  TReadCache &operator=(const TReadCache &) = delete;

  // Copies n bytes at pos into buffer, loading missing blocks with pread on fd. False when the
  // bytes are not all there (the file ends before, a read failed, or a missing block is not to
  // be kept, see above): the caller then reads without the cache.
  bool read(int fd, int64_t pos, void *buffer, size_t n);
  // After a successful write of n bytes at pos: cached blocks take the new bytes.
  void wrote(int64_t pos, const void *buffer, size_t n);
  // After a truncation at pos: nothing beyond pos stays.
  void truncated(int64_t pos);
  // After a failed write: the blocks of the range are dropped.
  void forget(int64_t pos, size_t n);

  // The process-wide budget in blocks (at least 1); blocks beyond a smaller budget give way
  // at once. Returns the budget before.
  static size_t SetBudgetBlocks(size_t blocks);
  // The blocks all caches hold now.
  static size_t BlocksInUse();

private:
  friend struct TReadCacheBlock;
  TReadCacheBlock *find(int64_t number);
  TReadCacheBlock *load(int fd, int64_t number);
  void drop(TReadCacheBlock *b);
  // Whether a block not held is to be loaded for a read (see above); notes the miss.
  bool admit(int64_t number);

  // Block number -> its block: open addressing with linear probing, at most half full, so that
  // a look-up (one for every write through the file) mostly touches a single slot.
  class BlockTable {
  public:
    TReadCacheBlock *find(int64_t number) const;
    void insert(int64_t number, TReadCacheBlock *block); // a number not in the table
    void erase(int64_t number);
    bool empty() const { return count_ == 0; }
    // The blocks held, in no order.
    std::vector<TReadCacheBlock *> blocks() const;

  private:
    struct Slot {
      int64_t number = -1; // -1: empty
      TReadCacheBlock *block = nullptr;
    };
    size_t home(int64_t number) const;
    std::vector<Slot> slots_; // a power of two in size, or none
    size_t count_ = 0;
  };
  BlockTable index_;
  int64_t lastMiss_ = -1; // the block missed last, -1 before the first
  // Blocks missed and not loaded lately, by number modulo the size (empty: -1); made at the
  // first such miss.
  static constexpr size_t kRecentMisses = 1024;
  std::vector<int64_t> recentMisses_;
};

// While it lives, the read caches of the process hold at most `blocks` blocks more than they
// held when it began (never more than the budget before, which comes back when it ends). For a
// long pass that reads files in turn, once or twice: a few blocks serve it as well as keeping
// every block read, which would make its memory grow with the files.
class ReadCacheGrowthLimit {
public:
  explicit ReadCacheGrowthLimit(size_t blocks);
  ~ReadCacheGrowthLimit();
  ReadCacheGrowthLimit(const ReadCacheGrowthLimit &) = delete;
  ReadCacheGrowthLimit &operator=(const ReadCacheGrowthLimit &) = delete;

private:
  size_t before_;
};

// Gives the heap's free pages back to the system. The read cache's blocks and the page pool's
// nodes are small allocations, which the allocator would otherwise keep for the process after
// the files that needed them are closed.
void ReturnFreedMemoryToSystem();

} // namespace quivel::recordstore
