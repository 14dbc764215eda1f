// Record operations on the data file: allocation from the chain of deleted records, add,
// put, read, delete, and the data header with its in-use byte.
//
// The chain of deleted records starts at the header's first free and runs through the
// first longint of each deleted record; -1 ends it. Every link is checked against the
// allocated count before it is followed, so a damaged chain is reported (10170) and never
// used to write outside the file's records.

#include "recordstore/engine.h"
#include "recordstore/engine_internal.h"
#include "recordstore/journal.h"

#include <cstring>

namespace quivel::recordstore {

namespace {

int64_t recordOffset(const TFileBlockRec &block, int32_t reference) {
  return static_cast<int64_t>(reference) * block.recordLength();
}

} // namespace

bool WriteDataHeader(TFileBlockRec &block, uint8_t inUse) {
  const TKeyState &d = block.data();
  TDataHeader header{};
  header.firstFree = d.firstFree;
  header.freeCount = d.freeCount;
  header.allocated = d.allocated;
  header.recordLength = d.size;
  header.keyCount = block.keyCount;
  header.inUse = inUse;
  if (!EngineFileWrite(block.dataFile, 0, &header, sizeof header))
    return false;
  block.data().headerChanged = false;
  return true;
}

bool MarkFileInUse(TFileBlockRec &block) {
  if (block.markedInUse)
    return true;
  const uint8_t one = 1;
  if (!EngineFileWrite(block.dataFile, offsetof(TDataHeader, inUse), &one, 1))
    return false;
  block.markedInUse = true;
  return true;
}

void EngineAddRecord(TFileBlockRec *block, int32_t &reference, const void *record) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  JournalOperation journal(block, kErrRolledBackAddRecord);
  TKeyState &d = block->data();
  // Find the reference first: a damaged chain is refused before the file is touched.
  int32_t ref = 0;
  int32_t link = 0;
  const bool fromChain = d.firstFree != -1;
  if (fromChain) {
    ref = d.firstFree;
    if (ref < 1 || ref > d.allocated) {
      SetEngineError(kErrChainDamaged);
      return;
    }
    if (!EngineFileRead(block->dataFile, recordOffset(*block, ref), &link, sizeof link))
      return;
    // The free count read from the file is counted down below: a chain with a count of 0 or
    // less is damage, not a reason to wrap around.
    if (link == 0 || link < -1 || link > d.allocated || d.freeCount <= 0) {
      SetEngineError(kErrChainDamaged);
      return;
    }
  } else {
    if (d.allocated == INT32_MAX) {
      SetEngineError(kErrShortWrite);
      return;
    }
    ref = d.allocated + 1;
  }
  if (!MarkFileInUse(*block))
    return;
  const TKeyState before = d;
  if (fromChain) {
    d.firstFree = link;
    --d.freeCount;
  } else {
    ++d.allocated;
  }
  d.fromChain = fromChain;
  d.headerChanged = true;
  if (!EngineFileWrite(block->dataFile, recordOffset(*block, ref), record,
                       static_cast<size_t>(block->recordLength()))) {
    d.firstFree = before.firstFree;
    d.freeCount = before.freeCount;
    d.allocated = before.allocated;
    d.headerChanged = before.headerChanged;
    return;
  }
  reference = ref;
}

bool AppendRecords(TFileBlockRec &block, const uint8_t *records, int32_t count, int32_t &first) {
  TKeyState &d = block.data();
  if (d.firstFree != -1 || block.journal || count < 1 || d.allocated > INT32_MAX - count) {
    SetEngineError(kErrChainDamaged);
    return false;
  }
  if (!MarkFileInUse(block))
    return false;
  const int32_t ref = d.allocated + 1;
  if (!EngineFileWrite(block.dataFile, recordOffset(block, ref), records,
                       static_cast<size_t>(count) * static_cast<size_t>(block.recordLength())))
    return false;
  d.allocated += count;
  d.fromChain = false;
  d.headerChanged = true;
  first = ref;
  return true;
}

void EnginePutRecord(TFileBlockRec *block, int32_t reference, const void *record) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  if (reference == 0) {
    SetEngineError(kErrReferenceZero);
    return;
  }
  // Writing past the allocated records would leave a file longer than its header says,
  // which the next index rebuild refuses.
  if (reference < 0 || reference > block->data().allocated) {
    SetEngineError(kErrReferenceOutOfRange);
    return;
  }
  EngineFileWrite(block->dataFile, recordOffset(*block, reference), record,
                  static_cast<size_t>(block->recordLength()));
}

void EngineReadRecord(TFileBlockRec *block, int32_t reference, void *record) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return;
  if (reference < 0) {
    SetEngineError(kErrShortRead);
    return;
  }
  EngineFileRead(block->dataFile, recordOffset(*block, reference), record,
                 static_cast<size_t>(block->recordLength()));
}

void EngineReadRecordChecked(TFileBlockRec *block, int32_t reference, void *record) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return;
  if (reference < 0) {
    SetEngineError(kErrShortRead);
    return;
  }
  const int64_t pos = recordOffset(*block, reference);
  const auto length = static_cast<size_t>(block->recordLength());
  if (EngineFileRead(block->dataFile, pos, record, length) || EngineError != kErrAccessDenied)
    return;
  // A record whose first bytes are locked by another user: the rest can still be read.
  EngineOk = true;
  EngineError = 0;
  if (EngineFileRead(block->dataFile, pos + 4, static_cast<uint8_t *>(record) + 4, length - 4))
    SetEngineError(kErrRecordLocked);
}

void EngineReadRecordLink(TFileBlockRec *block, int32_t reference, int32_t &link) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return;
  if (reference < 0) {
    SetEngineError(kErrShortRead);
    return;
  }
  int32_t value = 0;
  if (EngineFileRead(block->dataFile, recordOffset(*block, reference), &value, sizeof value))
    link = value;
}

void EngineDeleteRecord(TFileBlockRec *block, int32_t reference) {
  EngineOperation op(block, EngineOpKind::Write);
  if (!op.ok())
    return;
  JournalOperation journal(block, kErrRolledBackDeleteRecord);
  TKeyState &d = block->data();
  if (reference < 1 || reference > d.allocated) {
    SetEngineError(kErrReferenceOutOfRange);
    return;
  }
  // No more records can be free than are allocated; a count read from a damaged file that says
  // otherwise would overflow or be written back wrong.
  if (d.freeCount < 0 || d.freeCount >= d.allocated) {
    SetEngineError(kErrChainDamaged);
    return;
  }
  if (!MarkFileInUse(*block))
    return;
  const int32_t link = d.firstFree;
  if (!EngineFileWrite(block->dataFile, recordOffset(*block, reference), &link, sizeof link))
    return;
  d.firstFree = reference;
  ++d.freeCount;
  d.headerChanged = true;
}

int32_t EngineUsedRecords(TFileBlockRec *block) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return 0;
  return block->data().allocated - block->data().freeCount;
}

int32_t EngineFileLength(TFileBlockRec *block) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return 0;
  return block->data().allocated + 1;
}

int32_t EngineRecordLength(TFileBlockRec *block) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return 0;
  return block->recordLength();
}

} // namespace quivel::recordstore
