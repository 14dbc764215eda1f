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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quivel::recordstore {

class TReadCache {
public:
  static constexpr size_t kBlockSize = 8192;
  // The most memory one file's cache takes (32 MB): beyond it the least recently touched blocks
  // give way (clock order).
  static constexpr size_t kMaxBlocks = 4096;

  explicit TReadCache(size_t maxBlocks = kMaxBlocks) : maxBlocks_(maxBlocks < 1 ? 1 : maxBlocks) {}

  // Copies n bytes at pos into buffer, loading missing blocks with pread on fd. False when the
  // bytes are not all there (the file ends before, or a read failed): the caller then reads
  // without the cache.
  bool read(int fd, int64_t pos, void *buffer, size_t n);
  // After a successful write of n bytes at pos: cached blocks take the new bytes.
  void wrote(int64_t pos, const void *buffer, size_t n);
  // After a truncation at pos: nothing beyond pos stays.
  void truncated(int64_t pos);
  // After a failed write: the blocks of the range are dropped.
  void forget(int64_t pos, size_t n);

private:
  struct Block {
    int64_t number = -1;
    size_t valid = 0; // bytes of the file held, from the block's start
    bool used = false;
    std::unique_ptr<uint8_t[]> bytes;
  };

  Block *find(int64_t number);
  Block *load(int fd, int64_t number);
  void drop(Block &b);

  std::unordered_map<int64_t, size_t> index_; // block number -> slot
  std::vector<Block> slots_;
  size_t hand_ = 0;
  size_t maxBlocks_;
};

} // namespace quivel::recordstore
