#pragma once

// Writing a file's changes to the disk on demand.

#include "recordstore/ifd_file.h"

#include <cstdint>

namespace quivel::recordstore {

// Procedure id of FlushIFDFile (group $2000: check and open).
inline constexpr uint16_t ProcFlush = 0x207C;

// Writes what the file changed so far to the disk now, as a write does with FlushAfterWrite:
// for a file held open over many writes whose results must reach the disk step by step.
void FlushIFDFile(TIFDFile &file);

// While it lives, the shared page pool grows by at most `bytes` over the memory it takes now;
// beyond that, a page not in the pool takes the memory of the least recently used one, written
// back first when it changed (to the file, not forced to the disk). For a long series of writes
// ended by one flush, whose new index pages need not all stay in memory until then. The limit
// before comes back when it ends; a pool without a byte limit keeps its page limit.
class PoolWachstumsGrenze {
public:
  explicit PoolWachstumsGrenze(int64_t bytes);
  ~PoolWachstumsGrenze();
  PoolWachstumsGrenze(const PoolWachstumsGrenze &) = delete;
  PoolWachstumsGrenze &operator=(const PoolWachstumsGrenze &) = delete;

private:
  int64_t vorher_ = 0;
};

} // namespace quivel::recordstore
