#pragma once

// Access of the frame, the start-up and the error handler to the private state of TIFDFile.
// Not for use outside the record store.

#include "recordstore/engine_file.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"

namespace quivel::recordstore {

struct IfdInternals {
  static void ClearLocks(TIFDFile &f) {
    f.fileLocked_ = false;
    f.readLocked_ = false;
  }
  static void EnsureOpen(TIFDFile &f) { f.EnsureOpen(); }
  // Closes the object's file block in the retry loop, ignoring failures (program end).
  static void CloseBlockQuietly(TIFDFile &f);
  // Closes the file block of every object in the open-file ring without the frame's checks;
  // false at the first failure.
  static bool CloseRingBlocks();
  // Marks the object destroyed without touching the engine (state reset of tests).
  static void Invalidate(TIFDFile &f) {
    f.magic_ = 0;
    f.fileBlock_ = nullptr;
    f.ringSlot_ = -1;
  }
};

// Sizes the engine's shared section buffer of variable-length records for the longest section
// of the variable-length objects; 0 frees it. False when memory is short.
bool SizeSectionBuffer(uint16_t size);

// The retry loop around one engine call: the counter starts at Retries - Retries div 8 for
// opens and lock calls, at 0 otherwise; the call is repeated while LockRetry asks for it.
template <class F> int32_t TIFDFile::Retry(F &&engineCall, bool openCounter) {
  ifdGlobals().retryCounter =
      openCounter ? static_cast<uint16_t>(Retries - Retries / 8) : static_cast<uint16_t>(0);
  do {
    engineCall();
  } while (LockRetry());
  return RetryClass();
}

} // namespace quivel::recordstore
