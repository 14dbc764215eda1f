#pragma once

// The engine's program-wide state: whether it runs, the page buffer pool's ring and index, and
// the list of open file blocks (engine.cpp).

#include "recordstore/file_block.h"
#include "recordstore/page_pool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quivel::recordstore {

struct TEngineState {
  bool started = false;
  TPageBufferNode *head = nullptr; // least recently used node
  int32_t pageCount = 0;
  // The most nodes the pool may grow to: instead of evicting its least recently used page
  // the pool takes a new node while it holds fewer. The start's count unless raised.
  int32_t pageLimit = 0;
  // The count the start allocated; the pool shrinks back to it when the last block closes.
  int32_t startPageCount = 0;
  // The memory the pool's nodes take (PoolNodeBytes of each), and the most it may take (0: no
  // such limit): where set it governs the pool's growth instead of pageLimit, and above it
  // (after a node took a page of a longer key) the pool frees its least recently used nodes.
  int64_t poolBytes = 0;
  int64_t poolByteLimit = 0;
  // Moves of a node to the most recently used end of the ring so far (TPageBufferNode::usedAt).
  uint64_t moves = 0;
  std::vector<std::unique_ptr<TPageBufferNode>> nodes;
  TPageIndex pageIndex;
  std::vector<std::unique_ptr<TFileBlockRec>> openBlocks; // in the order opened
};
TEngineState &EngineState();
} // namespace quivel::recordstore
