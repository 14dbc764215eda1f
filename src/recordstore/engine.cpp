// The engine's outer layer: start and stop, the checks every operation makes, and the file
// blocks (create, open, flush, close, delete) with the lock operations.

#include "recordstore/engine.h"

#include "recordstore/engine_internal.h"
#include "recordstore/page_pool.h"

#include <algorithm>
#include <new>

namespace quivel::recordstore {

namespace {

// The one engine state that the functions here share: the list owning the open blocks, the page
// pool with its limits, and the started flag. EngineInit fills the pool and sets the flag, opening
// a block adds it to the list, closeBlock takes it out, and EngineExit frees the pool once the
// list is empty. Most operations enter through an EngineOperation and do their work only when its
// checks pass.
TEngineState g_state;

// Returns false so that a check can set its code and leave in one statement.
bool failWith(int32_t code) {
  SetEngineError(code);
  return false;
}

// Closes a file if it is open, keeping the status of whatever failed before.
void closeQuietly(TEngineFile &file) {
  // A negative handle means not open, so cleanup code may call this for files that were never
  // opened or are closed already.
  if (file.handle < 0)
    return;
  const TEngineStatus saved = SaveEngineStatus();
  EngineFileClose(file);
  RestoreEngineStatus(saved);
}

// Deletes a file without touching the engine status, so a missing file goes unnoticed and an error
// set earlier survives the cleanup.
void deleteQuietly(const std::string &name) {
  const TEngineStatus saved = SaveEngineStatus();
  EngineFileDelete(name);
  RestoreEngineStatus(saved);
}

// Resets the page limits along with the nodes, so limits set during one run of the engine do not
// carry over to the next.
void releasePool() {
  g_state.head = nullptr;
  g_state.pageCount = 0;
  g_state.pageLimit = 0;
  g_state.nodes.clear();
  g_state.poolBytes = 0;
  g_state.poolByteLimit = 0;
  g_state.pageIndex.clear();
}

// Writes back and closes the block and removes it from the list of open blocks. False when
// the write-back failed and the block stays open; a failing close of a file still frees the
// block and reports 10160.
bool closeBlock(TFileBlockRec &block) {
  // The data header with in-use 0 is written last. If an earlier write fails, the byte on disk
  // stays as it was, and where it is not 0 the next open still refuses the pair.
  if (!block.readOnly && !block.journal) {
    if (block.keyCount > 0) {
      if (!WriteDirtyPages(block))
        return false;
      DetachBlockPages(block);
      if (!WriteChangedKeyHeaders(block))
        return false;
    }
    if (!WriteDataHeader(block, 0))
      return false;
  }
  // Also covers the blocks that skipped the write-back above; no pool page may refer to the block
  // once it is freed.
  DetachBlockPages(block);
  bool closed = true;
  for (TEngineFile *file : {&block.journalFile, &block.indexFile, &block.dataFile}) {
    if (file->handle >= 0 && !EngineFileClose(*file))
      closed = false;
  }
  // The erase below destroys the block through its unique_ptr, so neither the reference nor a
  // caller's pointer may be used after it.
  block.mark = 0;
  auto &list = g_state.openBlocks;
  list.erase(
      std::remove_if(list.begin(), list.end(),
                     [&](const std::unique_ptr<TFileBlockRec> &p) { return p.get() == &block; }),
      list.end());
  // With the last block gone, a pool that grew under a raised limit shrinks back to the size
  // EngineInit gave it.
  if (list.empty())
    ReleasePoolNodesBeyond(g_state.startPageCount);
  // Still returns true, because the block is gone. A caller has to look at EngineOk as well as at
  // the result.
  if (!closed)
    SetEngineError(kErrCloseFailed);
  return true;
}

// At program end, blocks still open are written back and closed (errors are not reported).
struct ExitCloser {
  // The object is defined after g_state in the same file and is therefore destroyed before it, so
  // the state is still usable here.
  ~ExitCloser() {
    if (!g_state.started)
      return;
    // closeBlock erases from openBlocks, so the loop runs over a copy of the pointers.
    std::vector<TFileBlockRec *> blocks;
    for (auto &b : g_state.openBlocks)
      blocks.push_back(b.get());
    for (TFileBlockRec *b : blocks)
      closeBlock(*b);
    // Drops the blocks whose write-back failed and which closeBlock left in the list.
    g_state.openBlocks.clear();
    releasePool();
    g_state.started = false;
  }
} g_exitCloser;

} // namespace

TEngineState &EngineState() {
  return g_state;
}

bool EngineStarted() {
  return g_state.started;
}

// Compares the pointer with the list before reading the mark, so a pointer to a block already
// closed is not dereferenced.
bool IsOpenFileBlock(const TFileBlockRec *block) {
  if (block == nullptr)
    return false;
  for (const auto &b : g_state.openBlocks) {
    if (b.get() == block)
      return block->mark == kFileBlockMark;
  }
  return false;
}

bool BeginEngineOperation(TFileBlockRec *block, EngineOpKind kind, int32_t keyNr) {
  ResetEngineStatus();
  if (!g_state.started)
    return failWith(kErrNotStarted);
  // Operations without a block stop here, which is why they may pass nullptr.
  if (kind == EngineOpKind::NoBlock)
    return true;
  if (!IsOpenFileBlock(block))
    return failWith(kErrFileBlockInvalid);
  if ((kind == EngineOpKind::Write || kind == EngineOpKind::KeyWrite) && block->readOnly)
    return failWith(kErrReadOnly);
  // Key numbers count from 1: with a key count of 3, numbers 1 to 3 pass while 0 and 4 fail. Other
  // kinds ignore keyNr.
  if ((kind == EngineOpKind::KeyRead || kind == EngineOpKind::KeyWrite) &&
      (keyNr < 1 || keyNr > block->keyCount))
    return failWith(kErrKeyNumber);
  return true;
}

void EndEngineOperation(TFileBlockRec *block) {
  // The block is looked up before its readOnly flag is read, so a null or closed block leaves the
  // error unchanged.
  if (!EngineOk && EngineError == kErrAccessDenied && IsOpenFileBlock(block) && block->readOnly)
    EngineError = kErrReadOnlyAccessDenied;
}

// ---------------------------------------------------------------------------------------

int32_t EngineInit(int32_t pages) {
  ResetEngineStatus();
  if (g_state.started) {
    SetEngineError(kErrAlreadyStarted);
    return 0;
  }
  if (pages <= 7) {
    SetEngineError(kErrTooFewPagesRequested);
    return 0;
  }
  g_state.openBlocks.clear();
  releasePool();
  // A progress routine installed before the start is dropped here; install it after EngineInit.
  EngineProgressRoutine = nullptr;
  // Reserving only saves later reallocation. When it fails, the loop below still adds nodes until
  // AddPoolNode returns null.
  try {
    g_state.nodes.reserve(static_cast<size_t>(pages));
  } catch (const std::bad_alloc &) {
  }
  while (g_state.pageCount < pages && AddPoolNode() != nullptr) {
  }
  // Getting fewer nodes than asked for is accepted from 8 up: with 20 requested, 10 allocated
  // returns 10, while 5 allocated frees them and returns 0.
  if (g_state.pageCount < 8) {
    releasePool();
    SetEngineError(kErrTooFewPageBuffers);
    return 0;
  }
  // The limit equals what was really allocated, so the pool does not grow until a caller raises
  // it. startPageCount remembers the size closeBlock shrinks back to.
  g_state.pageLimit = g_state.pageCount;
  g_state.startPageCount = g_state.pageCount;
  g_state.started = true;
  return g_state.pageCount;
}

void EngineSetPageLimit(int32_t pages) {
  // Never cuts below the present size: with 64 nodes, a request for 32 sets 64. Before the start
  // the call does nothing and sets no error.
  if (g_state.started)
    g_state.pageLimit = std::max(pages, g_state.pageCount);
}

void EngineSetPoolByteLimit(int64_t bytes) {
  // A negative limit is stored as 0, which means no byte limit.
  if (g_state.started)
    g_state.poolByteLimit = std::max<int64_t>(bytes, 0);
}

int64_t EnginePoolByteLimit() {
  return g_state.poolByteLimit;
}

int32_t EnginePageCount() {
  return g_state.pageCount;
}

int64_t EnginePoolBytes() {
  return g_state.poolBytes;
}

int32_t EngineInit(int32_t &engineFlag, int32_t pages) {
  engineFlag = 0;
  return EngineInit(pages);
}

void EngineExit() {
  ResetEngineStatus();
  if (!g_state.started) {
    SetEngineError(kErrNotStarted);
    return;
  }
  std::vector<TFileBlockRec *> blocks;
  for (auto &b : g_state.openBlocks)
    blocks.push_back(b.get());
  // Each close starts from a reset status, so the first failure is saved here and put back after
  // the loop.
  bool failed = false;
  TEngineStatus first;
  for (TFileBlockRec *b : blocks) {
    ResetEngineStatus();
    closeBlock(*b);
    if (!EngineOk && !failed) {
      failed = true;
      first = SaveEngineStatus();
    }
  }
  ResetEngineStatus();
  if (failed)
    RestoreEngineStatus(first);
  // A block whose write-back failed is still listed and needs the pool and a running engine, so
  // EngineExit can be called again later. A block that only failed to close its files has left the
  // list and does not stop the shutdown.
  if (!g_state.openBlocks.empty())
    return;
  releasePool();
  g_state.started = false;
}

// ---------------------------------------------------------------------------------------

void EngineCreateFileBlock(const TPairName &name, int32_t recordLength, int32_t keyCount,
                           const TKeyDescriptors &keys) {
  EngineOperation op(nullptr, EngineOpKind::NoBlock);
  if (!op.ok())
    return;
  if (recordLength < kMinRecordLength || recordLength > kMaxRecordLength) {
    SetEngineError(kErrRecordLengthTooSmall);
    return;
  }
  if (keyCount < 0 || keyCount > kMaxKeys) {
    SetEngineError(kErrTooManyKeys);
    return;
  }
  // Refuse bad key lengths before anything of an existing pair is touched.
  for (int k = 0; k < keyCount; ++k) {
    if (keys[static_cast<size_t>(k)].keyLength < 1 ||
        keys[static_cast<size_t>(k)].keyLength > kMaxKeyLength) {
      SetEngineError(kErrBadKeyLength);
      return;
    }
  }
  const TFileBlockNames names = FileBlockNames(name);
  // The old index goes even when the new pair has no keys, so no index of the replaced pair stays
  // beside the new data file.
  deleteQuietly(names.index);
  deleteQuietly(names.journal);
  deleteQuietly(names.data);

  TEngineFile data;
  EngineFileSetName(data, names.data);
  if (!EngineFileCreate(data))
    return;
  TDataHeader header{};
  // -1 marks an empty chain of deleted records; 0 would not do, as the counts start there too.
  header.firstFree = -1;
  header.freeCount = 0;
  header.allocated = 0;
  header.recordLength = recordLength;
  header.keyCount = keyCount;
  header.inUse = 0;
  // The header lies in the place of record 0, which is first zeroed to full record length. With a
  // length of 100, record 1 then starts at byte 100.
  if (!EngineFileWriteZeros(data, 0, recordLength) ||
      !EngineFileWrite(data, 0, &header, sizeof header) || !EngineFileClose(data)) {
    // The file is closed before it is deleted, and both steps keep the error of the write that
    // failed.
    closeQuietly(data);
    deleteQuietly(names.data);
    return;
  }
  if (keyCount == 0)
    return;

  // CreateIndexFile removes its own file on failure, so only the data file is left to delete.
  if (!CreateIndexFile(names.index, keyCount, keys))
    deleteQuietly(names.data);
}

bool CreateIndexFile(const std::string &indexName, int32_t keyCount, const TKeyDescriptors &keys) {
  TEngineFile index;
  EngineFileSetName(index, indexName);
  bool ok = EngineFileCreate(index);
  if (ok) {
    // The first slot holds one page-sized area per key, each starting with that key's header. The
    // areas differ in size with the key length, so the total is a sum and not a product.
    int64_t slotSize = 0;
    for (int k = 0; k < keyCount; ++k)
      slotSize += PageSizeFor(kMaxEntriesPerPage, keys[static_cast<size_t>(k)].keyLength);
    ok = EngineFileWriteZeros(index, 0, slotSize);
    int64_t offset = 0;
    // Stops at the first failed write; offset moves on by the key's own page size, the same walk
    // EngineOpenFileBlock makes when reading.
    for (int k = 0; ok && k < keyCount; ++k) {
      const TKeyDescriptor &d = keys[static_cast<size_t>(k)];
      TKeyHeader kh{};
      kh.firstFreePage = -1;
      kh.freePages = 0;
      kh.allocatedPages = 0;
      kh.pageSize = PageSizeFor(kMaxEntriesPerPage, d.keyLength);
      kh.root = 0;
      kh.duplicates = d.duplicates;
      kh.reserved = 0;
      kh.entryCount = 0;
      kh.entriesPerPage = kMaxEntriesPerPage;
      ok = EngineFileWrite(index, offset, &kh, sizeof kh);
      offset += kh.pageSize;
    }
    // A failing close counts as a failed creation, and the file is deleted below.
    ok = ok && EngineFileClose(index);
  }
  if (!ok) {
    closeQuietly(index);
    deleteQuietly(indexName);
  }
  return ok;
}

// Builds the block privately and enters it in the list only as the last step, so a failure on the
// way needs just the files closed; the unique_ptr frees the block.
void EngineOpenFileBlock(TFileBlockRec *&block, const TPairName &name, bool readOnly, bool shared,
                         bool journal, bool forceReadOnly) {
  EngineOperation op(nullptr, EngineOpKind::NoBlock);
  if (!op.ok())
    return;
  (void)shared; // files are always opened exclusively
  // Must come before the journal test, so that a forced read-only open clears the journal too.
  if (forceReadOnly)
    readOnly = true;
  if (readOnly)
    journal = false;

  std::unique_ptr<TFileBlockRec> b(new (std::nothrow) TFileBlockRec());
  if (!b) {
    SetEngineError(kErrNoMemoryOpen);
    return;
  }
  const TFileBlockNames names = FileBlockNames(name);
  EngineFileSetName(b->dataFile, names.data);
  EngineFileSetName(b->indexFile, names.index);
  EngineFileSetName(b->journalFile, names.journal);
  b->readOnly = readOnly;
  b->journal = journal;

  // Closes whatever is open so far and keeps the error that caused the failure.
  auto failOpen = [&]() {
    closeQuietly(b->journalFile);
    closeQuietly(b->indexFile);
    closeQuietly(b->dataFile);
  };

  if (!JournalBeforeOpen(*b, journal))
    return failOpen();
  if (!EngineFileOpen(b->dataFile, readOnly, false))
    return failOpen();
  TDataHeader header{};
  if (!EngineFileRead(b->dataFile, 0, &header, sizeof header))
    return failOpen();
  // Only the low byte counts: a stored 0x0103 gives 3 keys. Values from 111 to 255 are refused
  // below.
  const int32_t keyCount = header.keyCount & 0xFF;
  if (keyCount > kMaxKeys) {
    SetEngineError(kErrTooManyKeysInHeader);
    return failOpen();
  }
  // A header that no engine could have written is damage, not a file to work on.
  if (header.recordLength < kMinRecordLength || header.recordLength > kMaxRecordLength ||
      header.allocated < 0 || header.freeCount < 0) {
    SetEngineError(kErrChainDamaged);
    return failOpen();
  }
  try {
    // One entry more than there are keys, because the data file has a state of its own beside keys
    // 1 to keyCount.
    b->keys.resize(static_cast<size_t>(keyCount) + 1);
  } catch (const std::bad_alloc &) {
    SetEngineError(kErrNoMemoryKeyTable);
    return failOpen();
  }
  b->keyCount = keyCount;
  TKeyState &d = b->data();
  d.firstFree = header.firstFree;
  d.freeCount = header.freeCount;
  d.allocated = header.allocated;
  d.size = header.recordLength;

  if (keyCount > 0) {
    if (!EngineFileOpen(b->indexFile, readOnly, false)) {
      // Running out of file handles says nothing about the index, so that error is kept; every
      // other one is reported as a pair needing a rebuild.
      if (EngineError != kErrTooManyOpenFiles)
        SetEngineError(kErrNeedsRebuild);
      return failOpen();
    }
    int64_t offset = 0;
    for (int k = 1; k <= keyCount; ++k) {
      TKeyHeader kh{};
      if (!EngineFileRead(b->indexFile, offset, &kh, sizeof kh))
        return failOpen();
      TKeyState &ks = KeyState(*b, k);
      LoadKeyHeader(ks, kh);
      // A stored 0 stands for the default number of entries.
      const int32_t e = kh.entriesPerPage == 0 ? kMaxEntriesPerPage : kh.entriesPerPage;
      if (e > kMaxEntriesPerPage) {
        SetEngineError(kErrKeyHeaderEntries);
        return failOpen();
      }
      const int32_t perEntry = (kh.pageSize - kPageHeaderSize) / e;
      if ((kh.pageSize - kPageHeaderSize) % e != 0) {
        SetEngineError(kErrKeyHeaderPageSize);
        return failOpen();
      }
      // Each entry takes 9 bytes besides its key, so 19 bytes per entry mean a key length of 10,
      // and 10 to 59 bytes are accepted.
      const int32_t keyLength = perEntry - 9;
      if (keyLength < 1 || keyLength > kMaxKeyLength) {
        SetEngineError(kErrKeyHeaderKeyLength);
        return failOpen();
      }
      if (kh.allocatedPages < 0 || kh.freePages < 0) {
        SetEngineError(kErrChainDamaged);
        return failOpen();
      }
      ks.entriesPerPage = static_cast<uint16_t>(e);
      ks.keyLength = keyLength;
      ks.offset = offset;
      offset += kh.pageSize;
      // Ends as the largest page count of all the keys, while offset ends as the size of one slot.
      b->slotCount = std::max(b->slotCount, kh.allocatedPages);
    }
    b->slotSize = offset;
  }
  if (!JournalAfterOpen(*b, journal))
    return failOpen();
  // A rollback of the journal rewrites the data header: test the in-use byte as it is now.
  if (!EngineFileRead(b->dataFile, offsetof(TDataHeader, inUse), &header.inUse, 1))
    return failOpen();
  if (header.inUse != 0) {
    SetEngineError(kErrNeedsRebuild);
    return failOpen();
  }
  b->markedInUse = false;
  try {
    // The empty place is added first because growing the list can throw. Filling it at the end
    // cannot, so the caller's pointer is set only for a block that is really listed.
    g_state.openBlocks.push_back(nullptr);
  } catch (const std::bad_alloc &) {
    SetEngineError(kErrNoMemoryOpen);
    return failOpen();
  }
  // From here on only this block writes the pair: reads may come from memory.
  EngineFileKeepReadCache(b->dataFile);
  if (keyCount > 0)
    EngineFileKeepReadCache(b->indexFile);
  b->mark = kFileBlockMark;
  // The caller's pointer is taken before the move below empties b.
  block = b.get();
  g_state.openBlocks.back() = std::move(b);
}

void EngineCloseFileBlock(TFileBlockRec *&block) {
  ResetEngineStatus();
  if (!g_state.started) {
    SetEngineError(kErrNotStarted);
    return;
  }
  if (block == nullptr) {
    SetEngineError(kErrFileBlockInvalid);
    return;
  }
  if (!IsOpenFileBlock(block)) {
    SetEngineError(kErrNotOpen);
    return;
  }
  // Saved now because the block may be freed by the time the error is translated.
  const bool readOnly = block->readOnly;
  if (closeBlock(*block))
    block = nullptr;
  if (!EngineOk && EngineError == kErrAccessDenied && readOnly)
    EngineError = kErrReadOnlyAccessDenied;
}

void EngineFlushFileBlock(TFileBlockRec *block) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok() || block->readOnly || block->journal)
    return;
  // Remembers whether the block was marked in use when the flush began; the index file is forced
  // to disk only in that case, the data file each time.
  const bool wasMarked = block->markedInUse;
  if (block->keyCount > 0 && (!WriteDirtyPages(*block) || !WriteChangedKeyHeaders(*block)))
    return;
  if (!WriteDataHeader(*block, 0) || !EngineFileFlush(block->dataFile))
    return;
  if (block->keyCount > 0 && wasMarked && !EngineFileFlush(block->indexFile))
    return;
  // Reached only when every write and flush succeeded; an earlier return skips it.
  block->markedInUse = false;
}

void EngineDeleteFileBlock(const TPairName &name) {
  EngineOperation op(nullptr, EngineOpKind::NoBlock);
  if (!op.ok())
    return;
  const TFileBlockNames names = FileBlockNames(name);
  // A pair created without keys has no index file, so a failed deletion here must not show as an
  // error.
  deleteQuietly(names.index);
  deleteQuietly(names.journal);
  EngineFileDelete(names.data);
}

int32_t EngineKeyCount(TFileBlockRec *block) {
  // A plain query: unlike an operation, it leaves the engine status alone.
  return IsOpenFileBlock(block) ? block->keyCount : 0;
}

bool EngineIsReadOnly(TFileBlockRec *block) {
  return IsOpenFileBlock(block) && block->readOnly;
}

// ---------------------------------------------------------------------------------------
// Locks: files are held exclusively, so there is never anything to wait for.

namespace {

bool lockTest(TFileBlockRec *block, bool answer) {
  // Made only for its checks and their effect on the status. The fixed answer comes back even when
  // they fail, so EngineOk tells whether it counts.
  EngineOperation op(block, EngineOpKind::Read);
  return answer;
}

void lockNoOp(TFileBlockRec *block) {
  EngineOperation op(block, EngineOpKind::Read);
}

template <typename Test> bool keepingStatus(Test test) {
  const TEngineStatus saved = SaveEngineStatus();
  const bool answer = test();
  // When the test fails, its own error stays and replaces the saved status. When it passes, for
  // instance after a failed read, the read's error is back for the caller to check.
  if (EngineOk)
    RestoreEngineStatus(saved);
  return answer;
}

} // namespace

bool EngineIsSingleUser(TFileBlockRec *block) {
  return lockTest(block, true);
}
bool EngineFileBlockLocked(TFileBlockRec *block) {
  return lockTest(block, false);
}
bool EngineFileBlockReadLocked(TFileBlockRec *block) {
  return lockTest(block, false);
}
bool EngineRecordLocked(TFileBlockRec *block, int32_t) {
  // The reference is not examined, so one outside the file also gives false without an error.
  return lockTest(block, false);
}
bool EngineAnyRecordLocked(TFileBlockRec *block) {
  return lockTest(block, false);
}
void EngineLockFileBlock(TFileBlockRec *block) {
  lockNoOp(block);
}
void EngineReadLockFileBlock(TFileBlockRec *block) {
  lockNoOp(block);
}
void EngineUnlockFileBlock(TFileBlockRec *block) {
  lockNoOp(block);
}
void EngineLockRecord(TFileBlockRec *block, int32_t) {
  lockNoOp(block);
}
void EngineUnlockRecord(TFileBlockRec *block, int32_t) {
  lockNoOp(block);
}

bool EngineIsSingleUserKeepStatus(TFileBlockRec *block) {
  return keepingStatus([&] { return EngineIsSingleUser(block); });
}
bool EngineFileBlockLockedKeepStatus(TFileBlockRec *block) {
  return keepingStatus([&] { return EngineFileBlockLocked(block); });
}
bool EngineFileBlockReadLockedKeepStatus(TFileBlockRec *block) {
  return keepingStatus([&] { return EngineFileBlockReadLocked(block); });
}
bool EngineRecordLockedKeepStatus(TFileBlockRec *block, int32_t reference) {
  return keepingStatus([&] { return EngineRecordLocked(block, reference); });
}
bool EngineAnyRecordLockedKeepStatus(TFileBlockRec *block) {
  return keepingStatus([&] { return EngineAnyRecordLocked(block); });
}

} // namespace quivel::recordstore
