#include "recordstore/read_cache.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace quivel::recordstore {

TReadCache::Block *TReadCache::find(int64_t number) {
  const auto it = index_.find(number);
  if (it == index_.end())
    return nullptr;
  Block &b = slots_[it->second];
  b.used = true;
  return &b;
}

void TReadCache::drop(Block &b) {
  if (b.number >= 0)
    index_.erase(b.number);
  b.number = -1;
  b.valid = 0;
  b.used = false;
}

TReadCache::Block *TReadCache::load(int fd, int64_t number) {
  size_t slot = 0;
  if (slots_.size() < maxBlocks_) {
    slots_.emplace_back();
    slot = slots_.size() - 1;
    slots_[slot].bytes = std::make_unique<uint8_t[]>(kBlockSize);
  } else {
    // Clock: the first block not touched since the hand last passed it.
    while (slots_[hand_].used) {
      slots_[hand_].used = false;
      hand_ = (hand_ + 1) % slots_.size();
    }
    slot = hand_;
    hand_ = (hand_ + 1) % slots_.size();
    drop(slots_[slot]);
  }
  Block &b = slots_[slot];
  size_t got = 0;
  if (platform::readAt(fd, number * static_cast<int64_t>(kBlockSize), b.bytes.get(), kBlockSize,
                       &got) != 0)
    return nullptr;
  b.number = number;
  b.valid = got;
  b.used = true;
  index_[number] = slot;
  return &b;
}

bool TReadCache::read(int fd, int64_t pos, void *buffer, size_t n) {
  if (pos < 0)
    return false;
  auto *out = static_cast<uint8_t *>(buffer);
  while (n > 0) {
    const int64_t number = pos / static_cast<int64_t>(kBlockSize);
    const size_t offset = static_cast<size_t>(pos % static_cast<int64_t>(kBlockSize));
    const size_t piece = std::min(n, kBlockSize - offset);
    Block *b = find(number);
    if (b == nullptr || b->valid < offset + piece) {
      // Not there, or read while the file ended earlier: (re)load it.
      if (b != nullptr)
        drop(*b);
      b = load(fd, number);
      if (b == nullptr || b->valid < offset + piece)
        return false;
    }
    std::memcpy(out, b->bytes.get() + offset, piece);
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
    const auto it = index_.find(number);
    if (it != index_.end()) {
      Block &b = slots_[it->second];
      if (offset <= b.valid) {
        std::memcpy(b.bytes.get() + offset, in, piece);
        b.valid = std::max(b.valid, offset + piece);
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
  for (Block &b : slots_) {
    if (b.number < 0)
      continue;
    if (b.number > keep)
      drop(b);
    else if (b.number == keep)
      b.valid = std::min(b.valid, static_cast<size_t>(pos % static_cast<int64_t>(kBlockSize)));
  }
}

void TReadCache::forget(int64_t pos, size_t n) {
  const int64_t first = pos / static_cast<int64_t>(kBlockSize);
  const int64_t last = (pos + static_cast<int64_t>(n)) / static_cast<int64_t>(kBlockSize);
  for (int64_t number = first; number <= last; ++number) {
    const auto it = index_.find(number);
    if (it != index_.end())
      drop(slots_[it->second]);
  }
}

} // namespace quivel::recordstore
