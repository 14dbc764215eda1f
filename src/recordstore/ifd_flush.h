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

} // namespace quivel::recordstore
