/*
 * Keeps a before-image journal beside a block's data and index files, so that a structural
 * operation either reaches disk whole or is undone. JournalBeginOperation takes a snapshot of the
 * headers, JournalBeforePageChange appends the old image of a page, and JournalEndOperation
 * appends the old headers, flushes the journal, writes the changes and empties the journal, or
 * rolls back. The order carries the guarantee: images must be flushed before the pages and headers
 * they protect are written. The steps share a per-block OperationState, the block's journalLogged
 * list and the `logged` flags in the page pool. JournalBeforeOpen and JournalAfterOpen find a
 * journal left by an earlier run and replay it through the same rollback.
 */
#include "recordstore/journal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace quivel::recordstore {

namespace {

// Must hold the larger of the two headers, because headerImageBytes copies a whole TKeyHeader or
// TDataHeader into a buffer of this size.
constexpr size_t kHeaderImageSize = 28;

// What the journal knows of a block's running operation.
struct OperationState {
  // Counts nested begins; the snapshot belongs to the outermost one, and only the end that brings
  // this back to 0 finishes the operation.
  int depth = 0;
  std::vector<TKeyHeader> headers; // the headers at the start ([0] the data header's fields)
  bool unflushed = false;          // records appended since the journal was last flushed
};

// The key is the block's address, so an entry must be erased before another block can reuse that
// address. Access through [] creates an empty entry when there is none.
std::map<const TFileBlockRec *, OperationState> &operations() {
  static std::map<const TFileBlockRec *, OperationState> ops;
  return ops;
}

// The data header's fields in the key-header shape the snapshot keeps.
TKeyHeader dataHeaderAsKeyHeader(const TKeyState &s) {
  // Zero-filled because headersChanged and JournalWriteImages compare whole structs with memcmp; a
  // field not set here must hold the same value in both copies.
  TKeyHeader h{};
  h.firstFreePage = s.firstFree;
  h.freePages = s.freeCount;
  h.allocatedPages = s.allocated;
  h.pageSize = s.size;
  return h;
}

// 28 bytes of a header image: the data header (21 bytes, 7 zero bytes) or a key header.
void headerImageBytes(const TFileBlockRec &block, int k, const TKeyHeader &h, uint8_t *out) {
  std::memset(out, 0, kHeaderImageSize);
  if (k == 0) {
    TDataHeader d{};
    d.firstFree = h.firstFreePage;
    d.freeCount = h.freePages;
    d.allocated = h.allocatedPages;
    d.recordLength = h.pageSize;
    d.keyCount = block.keyCount;
    d.inUse = 0;
    std::memcpy(out, &d, sizeof d);
  } else {
    std::memcpy(out, &h, sizeof h);
  }
}

// Writes at the end of the journal but never below offset 1, since byte 0 is reserved. The block
// then counts as unflushed until flushJournal succeeds.
bool append(TFileBlockRec &block, const std::vector<uint8_t> &bytes) {
  const int64_t end = EngineFileSize(block.journalFile);
  if (end < 0)
    return false;
  if (!EngineFileWrite(block.journalFile, std::max<int64_t>(end, 1), bytes.data(), bytes.size()))
    return false;
  operations()[&block].unflushed = true;
  return true;
}

template <typename T> void put(std::vector<uint8_t> &v, T value) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  v.insert(v.end(), b, b + sizeof(T));
}

// Costs nothing when no record was appended since the last flush. The flag is cleared only after a
// successful flush, so a failed one is tried again on the next call.
bool flushJournal(TFileBlockRec &block) {
  OperationState &op = operations()[&block];
  if (!op.unflushed)
    return true;
  if (!EngineFileFlush(block.journalFile))
    return false;
  op.unflushed = false;
  return true;
}

bool alreadyLogged(const TFileBlockRec &block, int k, int32_t page) {
  return std::any_of(block.journalLogged.begin(), block.journalLogged.end(),
                     [&](const TJournalLogged &l) { return l.key == k && l.page == page; });
}

bool headersChanged(TFileBlockRec &block, const OperationState &op) {
  // After JournalEmpty the snapshot is empty, so the loop does not run and the headers count as
  // unchanged.
  for (int k = 0; k <= block.keyCount && size_t(k) < op.headers.size(); ++k) {
    const TKeyHeader now =
        k == 0 ? dataHeaderAsKeyHeader(block.data()) : KeyHeaderOf(KeyState(block, k));
    if (std::memcmp(&now, &op.headers[size_t(k)], sizeof now) != 0)
      return true;
  }
  return false;
}

bool anyDirtyPage(const TFileBlockRec &block) {
  for (const auto &node : EngineState().nodes)
    if (node->owner == &block && node->dirty)
      return true;
  return false;
}

// Result of reading one piece of the journal.
enum class Piece { Ok, End, Error };

// A short read means that the journal ends here, perhaps in the middle of a record, and is not an
// error: its status is reset and the caller stops replaying. Any other failure keeps its status
// and must abort the rollback.
Piece readPiece(TEngineFile &file, int64_t pos, void *dest, size_t n) {
  if (EngineFileRead(file, pos, dest, n))
    return Piece::Ok;
  if (EngineError == kErrShortRead) {
    ResetEngineStatus();
    return Piece::End;
  }
  return Piece::Error;
}

bool failRollback() {
  SetEngineError(kErrRollbackFailed);
  return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rollback

bool JournalRollback(TFileBlockRec &block) {
  ResetEngineStatus();
  // The images go straight to the index file, past the page pool, so the block's pool pages are
  // detached before the first one is written.
  DetachBlockPages(block);
  // Rewriting the reserved byte first means that a journal that cannot be written stops the
  // rollback before the data or index file is touched.
  const uint8_t reserved = 0;
  if (!EngineFileWrite(block.journalFile, 0, &reserved, 1))
    return failRollback();

  const int32_t L = block.recordLength();
  bool dataHeaderRestored = false;
  int64_t pos = 1;
  for (;;) {
    uint16_t code = 0;
    Piece p = readPiece(block.journalFile, pos, &code, sizeof code);
    if (p == Piece::Error)
      return failRollback();
    if (p == Piece::End || code == kJournalEnd)
      break;

    // For a page image the code is also the entry count, so this range must stay clear of the
    // header-image and end codes.
    if (code >= 1 && code <= kMaxEntriesPerPage) {
      uint16_t k = 0;
      p = readPiece(block.journalFile, pos + 2, &k, sizeof k);
      if (p == Piece::Error)
        return failRollback();
      if (p == Piece::End)
        break;
      // Key 0 stands for the data file, which has no index pages, so it is valid in a header image
      // but not here.
      if (k < 1 || k > block.keyCount)
        return failRollback();
      const TKeyState &key = KeyState(block, k);
      if (code > key.entriesPerPage)
        return failRollback();
      // The file image of the page: count, child 0, entries.
      const size_t used = size_t(kPageHeaderSize) + size_t(code) * size_t(key.keyLength + 9);
      std::vector<uint8_t> page(used, 0);
      const size_t bodyLen = used - 4; // the page's bytes 4 .. used - 1
      p = readPiece(block.journalFile, pos + 4, page.data() + 4, bodyLen);
      int32_t pageNr = 0;
      int32_t child0 = 0;
      if (p == Piece::Ok)
        p = readPiece(block.journalFile, pos + 4 + int64_t(bodyLen), &pageNr, sizeof pageNr);
      if (p == Piece::Ok)
        p = readPiece(block.journalFile, pos + 8 + int64_t(bodyLen), &child0, sizeof child0);
      if (p == Piece::Error)
        return failRollback();
      if (p == Piece::End)
        break;
      if (pageNr < 1 || pageNr > block.slotCount)
        return failRollback();
      // The stored body starts at page byte 4, so its first two bytes are the upper half of child
      // 0. Count goes to bytes 0..1 and child 0 to bytes 2..5, which completes the page without a
      // gap.
      std::memcpy(page.data(), &code, sizeof code);
      std::memcpy(page.data() + 2, &child0, sizeof child0);
      if (!EngineFileWrite(block.indexFile, PageOffset(block, k, pageNr), page.data(), used))
        return failRollback();
      // The 12 bytes are code, key number, page number and child 0 (2 + 2 + 4 + 4). With key
      // length 10 and 3 entries, the page uses 6 + 3 × 19 = 63 bytes, the body is 59 and the
      // record is 71 long.
      pos += 12 + int64_t(bodyLen);
      continue;
    }

    if (code == kJournalHeaderImage) {
      // Everything after the code word: key number (2), header image (28) and chain head (4), 34
      // bytes, so the whole record takes 36.
      uint8_t rec[2 + kHeaderImageSize + 4];
      p = readPiece(block.journalFile, pos + 2, rec, sizeof rec);
      if (p == Piece::Error)
        return failRollback();
      if (p == Piece::End)
        break;
      uint16_t k = 0;
      int32_t newHead = 0;
      std::memcpy(&k, rec, sizeof k);
      std::memcpy(&newHead, rec + 2 + kHeaderImageSize, sizeof newHead);
      if (k > block.keyCount)
        return failRollback();
      if (k == 0) {
        TDataHeader d{};
        std::memcpy(&d, rec + 2, sizeof d);
        // A different record length means that the image does not fit this data file, and the
        // offsets computed from L would be wrong.
        if (d.recordLength != L || d.allocated < 0 || d.freeCount < 0)
          return failRollback();
        // The record the operation took from the chain gets its link back.
        if (newHead != kJournalNoChainTake && d.firstFree >= 1 && d.firstFree <= d.allocated) {
          // If the old head was record 5 and the head after the take was 9, then 9 goes back into
          // the first four bytes of record 5, so the chain again runs 5, 9 and on.
          if (!EngineFileWrite(block.dataFile, int64_t(d.firstFree) * L, &newHead, sizeof newHead))
            return failRollback();
        }
        // Only the state in memory is set here; the data header reaches the file after the loop.
        // Key headers are written at once, in the branch below.
        TKeyState &s = block.data();
        s.firstFree = d.firstFree;
        s.freeCount = d.freeCount;
        s.allocated = d.allocated;
        s.headerChanged = true;
        dataHeaderRestored = true;
      } else {
        TKeyHeader h{};
        std::memcpy(&h, rec + 2, sizeof h);
        TKeyState &s = KeyState(block, k);
        if (h.pageSize != s.size || h.allocatedPages < 0 || h.allocatedPages > block.slotCount)
          return failRollback();
        if (newHead != kJournalNoChainTake && h.firstFreePage >= 1 &&
            h.firstFreePage <= h.allocatedPages) {
          if (!EngineFileWrite(block.indexFile, PageOffset(block, k, h.firstFreePage), &newHead,
                               sizeof newHead))
            return failRollback();
        }
        LoadKeyHeader(s, h);
        if (!WriteKeyHeader(block, k))
          return failRollback();
      }
      pos += 2 + int64_t(sizeof rec);
      continue;
    }
    // An unknown code leaves no way to find the next record. The journal is not emptied on this
    // path.
    return failRollback();
  }

  if (!WriteDataHeader(block, 0))
    return failRollback();
  block.data().headerChanged = false;
  block.markedInUse = false;
  // Records beyond the restored header were added by the interrupted operation: left in the
  // file, a later reorganisation would bring them back as live records.
  if (dataHeaderRestored) {
    // Record 0 takes up space too, hence the + 1: with 10 records allocated and a length of 100,
    // the file keeps 1100 bytes. A write of zero bytes at `want` cuts off the rest.
    const int64_t want = (int64_t(block.data().allocated) + 1) * L;
    const int64_t size = EngineFileSize(block.dataFile);
    if (size < 0)
      return failRollback();
    if (size > want && !EngineFileWrite(block.dataFile, want, nullptr, 0))
      return failRollback();
  }
  if (!EngineFileFlush(block.dataFile))
    return failRollback();
  if (block.indexFile.handle >= 0 && !EngineFileFlush(block.indexFile))
    return failRollback();
  // The journal is cut back to its reserved byte only after the restored files are flushed. If the
  // run stops earlier, the next open replays the same images, which gives the same result.
  if (!EngineFileWrite(block.journalFile, 1, nullptr, 0) || !EngineFileFlush(block.journalFile))
    return failRollback();
  // The remembered positions in the trees may lead through pages that the rollback has replaced,
  // so each key starts again from an empty path.
  for (int k = 1; k <= block.keyCount; ++k) {
    KeyState(block, k).depth = 0;
    KeyState(block, k).pathValid = true;
    KeyState(block, k).walkedForward = 0;
    KeyState(block, k).walkedBackward = 0;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The open's call points

bool JournalBeforeOpen(TFileBlockRec &block, bool journalMode) {
  operations().erase(&block); // a new block may live where a closed one lived
  TEngineFile &j = block.journalFile;
  // Tried in every mode, because a journal left behind has to be found even when this open does
  // not ask for journal mode. Only a missing file lets the function go on.
  if (EngineFileOpen(j, block.readOnly, false))
    return true;
  if (EngineError != kErrFileNotFound)
    return false;
  ResetEngineStatus();
  if (!journalMode)
    return true;
  if (block.readOnly) {
    SetEngineError(kErrJournalReadOnly);
    return false;
  }
  const uint8_t reserved = 0;
  if (!EngineFileCreate(j))
    return false;
  const bool written = EngineFileWrite(j, 0, &reserved, 1);
  // The close stands first in the condition so that the file is closed even when the write failed.
  if (!EngineFileClose(j) || !written)
    return false;
  return EngineFileOpen(j, block.readOnly, false);
}

bool JournalAfterOpen(TFileBlockRec &block, bool journalMode) {
  TEngineFile &j = block.journalFile;
  if (j.handle < 0)
    return true;
  const int64_t size = EngineFileSize(j);
  if (size < 0) {
    EngineFileClose(j);
    return false;
  }
  // One byte is an empty journal. Any other size calls for a rollback, unless the test below finds
  // an end code at the very start.
  bool needsRollback = size != 1;
  // The size of a journal that holds only an end record: reserved byte, code word and (keys + 1) /
  // 8 + 1 further bytes, so 4 bytes for 2 keys and 5 for 7. Size alone proves nothing, so the code
  // is read as well.
  if (needsRollback && size == 3 + ((int64_t(block.keyCount) + 1) / 8 + 1)) {
    uint16_t code = 0;
    if (!EngineFileRead(j, 1, &code, sizeof code)) {
      EngineFileClose(j);
      return false;
    }
    needsRollback = code != kJournalEnd;
  }
  // Undoing needs writes, so a read-only open is refused rather than allowed to read files that
  // may be half changed.
  if (needsRollback && block.readOnly) {
    EngineFileClose(j);
    SetEngineError(kErrJournalReadOnly);
    return false;
  }
  if (needsRollback && !JournalRollback(block)) {
    // Closing the journal can set a status of its own; the caller should see the rollback's code.
    const TEngineStatus status = SaveEngineStatus();
    EngineFileClose(j);
    RestoreEngineStatus(status);
    return false;
  }
  // By now the journal is empty or has been rolled back, so an open outside journal mode can drop
  // it. A read-only open leaves the file in place.
  if (!journalMode) {
    const std::string name = j.name;
    if (!EngineFileClose(j))
      return false;
    if (!block.readOnly && !EngineFileDelete(name))
      return false;
  }
  return true;
}

// Makes the images durable before a page of the index file is overwritten; otherwise a crash could
// leave the new page on disk without its old image. One flush covers all images appended so far,
// so the flag is cleared on all of the block's pool pages.
bool JournalBeforePageWrite(TFileBlockRec &block) {
  if (!block.journal || block.journalFile.handle < 0)
    return true;
  if (!flushJournal(block))
    return false;
  for (auto &node : EngineState().nodes)
    if (node->owner == &block)
      node->logged = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Journal-mode protocol

void JournalBeginOperation(TFileBlockRec &block) {
  if (!block.journal || block.journalFile.handle < 0)
    return;
  OperationState &op = operations()[&block];
  // A nested begin only raises the depth; a new snapshot here would lose the state from before the
  // outer operation.
  if (op.depth++ > 0)
    return;
  op.headers.assign(size_t(block.keyCount) + 1, TKeyHeader{});
  op.headers[0] = dataHeaderAsKeyHeader(block.data());
  for (int k = 1; k <= block.keyCount; ++k)
    op.headers[size_t(k)] = KeyHeaderOf(KeyState(block, k));
  block.journalLogged.clear();
}

bool JournalBeforePageChange(TFileBlockRec &block, int k, int32_t page) {
  if (!block.journal || block.journalFile.handle < 0 || alreadyLogged(block, k, page))
    return true;
  // Listed before the file is read, so a page without an image counts as handled too. If such a
  // new page is written out and changed again within the operation, its newer content is not taken
  // for a before-image.
  block.journalLogged.push_back({k, page});
  const TKeyState &key = KeyState(block, k);
  const size_t maxUsed = size_t(key.size);
  std::vector<uint8_t> image(maxUsed, 0);
  uint16_t count = 0;
  int32_t child0 = 0;
  const int64_t at = PageOffset(block, k, page);
  // A short read is an expected outcome here, so the status from before the read is put back when
  // it happens.
  const TEngineStatus status = SaveEngineStatus();
  if (!EngineFileRead(block.indexFile, at, image.data(), kPageHeaderSize)) {
    // A page beyond the file's end is new: it has no before-image.
    if (EngineError == kErrShortRead) {
      RestoreEngineStatus(status);
      return true;
    }
    return false;
  }
  std::memcpy(&count, image.data(), sizeof count);
  std::memcpy(&child0, image.data() + 2, sizeof child0);
  if (count < 1 || count > key.entriesPerPage)
    return true; // not a page of the tree (new or freed): nothing to restore
  // The count from the first read decides how much of the page is worth keeping; the unused tail
  // is not logged.
  const size_t used = size_t(kPageHeaderSize) + size_t(count) * size_t(key.keyLength + 9);
  if (!EngineFileRead(block.indexFile, at, image.data(), used))
    return false;
  std::vector<uint8_t> rec;
  put<uint16_t>(rec, count);
  put<uint16_t>(rec, uint16_t(k));
  rec.insert(rec.end(), image.begin() + 4, image.begin() + int64_t(used));
  put<int32_t>(rec, page);
  put<int32_t>(rec, child0);
  // Marks the pool's copy as having an image that may not be flushed yet; JournalBeforePageWrite
  // clears the mark after its flush.
  for (auto &node : EngineState().nodes)
    if (node->owner == &block && node->keyNumber == k && node->pageNumber == page)
      node->logged = true;
  return append(block, rec);
}

bool JournalWriteImages(TFileBlockRec &block) {
  OperationState &op = operations()[&block];
  for (int k = 0; k <= block.keyCount && size_t(k) < op.headers.size(); ++k) {
    const TKeyHeader before = op.headers[size_t(k)];
    const TKeyHeader now =
        k == 0 ? dataHeaderAsKeyHeader(block.data()) : KeyHeaderOf(KeyState(block, k));
    if (std::memcmp(&before, &now, sizeof before) == 0)
      continue;
    // A take from the free chain overwrote the taken record's or page's link; the chain's
    // head after the take is that link.
    const bool took = now.freePages < before.freePages && before.firstFreePage >= 1;
    std::vector<uint8_t> rec;
    put<uint16_t>(rec, kJournalHeaderImage);
    put<uint16_t>(rec, uint16_t(k));
    uint8_t image[kHeaderImageSize];
    headerImageBytes(block, k, before, image);
    rec.insert(rec.end(), image, image + kHeaderImageSize);
    // If the free count fell from 3 to 2 and the head moved from 5 to 9, then 9 is the link that 5
    // held, and rollback writes it back there. Without a take the link was not overwritten, and
    // the marker tells rollback to leave it alone.
    put<int32_t>(rec, took ? now.firstFreePage : kJournalNoChainTake);
    if (!append(block, rec))
      return false;
    block.journalLogged.push_back({k, -2});
  }
  // Needed even when no header changed, since page images may still be waiting for a flush.
  return flushJournal(block);
}

// Call only after JournalWriteImages has succeeded, since this overwrites what the images protect.
// Both files are flushed here because the journal may be emptied next, and after that nothing can
// be undone.
bool JournalWriteChanges(TFileBlockRec &block) {
  if (!WriteDirtyPages(block) || !WriteChangedKeyHeaders(block) || !WriteDataHeader(block, 0))
    return false;
  block.data().headerChanged = false;
  block.markedInUse = false;
  if (!EngineFileFlush(block.dataFile))
    return false;
  return block.indexFile.handle < 0 || EngineFileFlush(block.indexFile);
}

// This is the point where the operation becomes final: until the journal is cut back to one byte,
// the next open would undo the changes.
bool JournalEmpty(TFileBlockRec &block) {
  if (!EngineFileWrite(block.journalFile, 1, nullptr, 0) || !EngineFileFlush(block.journalFile))
    return false;
  OperationState &op = operations()[&block];
  op.unflushed = false;
  op.headers.clear();
  block.journalLogged.clear();
  for (auto &node : EngineState().nodes)
    if (node->owner == &block)
      node->logged = false;
  return true;
}

// Success runs the three steps in order, and a failure in any of them falls through to the undo.
// The undo is skipped only if nothing is unflushed, no header differs, no pool page is dirty and
// the journal is one byte long; the last test catches images that were flushed earlier in the
// operation.
void JournalEndOperation(TFileBlockRec &block, int32_t rolledBackCode) {
  if (!block.journal || block.journalFile.handle < 0)
    return;
  OperationState &op = operations()[&block];
  if (op.depth == 0 || --op.depth > 0)
    return;
  if (EngineOk) {
    if (JournalWriteImages(block) && JournalWriteChanges(block) && JournalEmpty(block)) {
      // `op` refers into the map, so it must not be used after this erase.
      operations().erase(&block);
      return;
    }
  }
  // The operation (or writing it) failed: undo it from its before-images, unless it changed
  // nothing at all.
  if (!op.unflushed && !headersChanged(block, op) && !anyDirtyPage(block) &&
      EngineFileSize(block.journalFile) == 1) {
    // Between operations a file in journal mode is always closed properly on disk.
    if (block.markedInUse) {
      // Keeps the refusal's own code for the caller, whatever the header write does to the status.
      const TEngineStatus status = SaveEngineStatus();
      if (WriteDataHeader(block, 0))
        block.markedInUse = false;
      RestoreEngineStatus(status);
    }
    operations().erase(&block);
    return;
  }
  ResetEngineStatus();
  // Rollback takes the old headers from the journal alone, so their images must be appended before
  // it runs, even though the operation failed.
  if (JournalWriteImages(block) && JournalRollback(block)) {
    SetEngineError(rolledBackCode);
  } else {
    SetEngineError(kErrRollbackFailed);
  }
  block.journalLogged.clear();
  operations().erase(&block);
}

} // namespace quivel::recordstore
