#pragma once

// The before-image journal of a data file (".DIA").
//
// In journal mode every structural operation (record add and delete, key add and delete, and
// through them the variable-length record operations) first records the old images of the
// headers and index pages it changes, then writes its changes, then empties the journal. An
// operation that fails is undone from the journal. A journal left behind by a crash is rolled
// back when the data file is next opened, whatever mode that open asks for.
//
// Journal file layout (little-endian):
//   byte 0      reserved, written as 0
//   from 1 on   records, each beginning with a word code:
//     1..62  page image: word count (= code), word key number, the page's bytes
//            4 .. 6 + count × (K + 9) - 1 in its file layout, longint page number,
//            longint child 0 (the page's bytes 2..5)
//     1000   header image: word 1000, word key number (0 = the data file), 28 bytes of the
//            header as it stood in the file before the operation (for the data file its 21
//            bytes and 7 bytes without meaning), longint: the head of the free chain after
//            the operation took a reference or page from it, or -2 when it took none
//     2000   end: nothing after it is read
// A journal of exactly one byte is empty.
//
// The open's call points (JournalBeforeOpen, JournalAfterOpen, JournalBeforePageWrite) are
// declared in recordstore/engine_internal.h.

#include "recordstore/engine_internal.h"

#include <cstdint>
#include <string>

namespace quivel::recordstore {

inline constexpr uint16_t kJournalHeaderImage = 1000;
inline constexpr uint16_t kJournalEnd = 2000;
inline constexpr int32_t kJournalNoChainTake = -2;

// Restores the block's index pages and headers from the images in its journal, writes the
// data header, flushes the data and index files and empties the journal. 10180 on failure.
bool JournalRollback(TFileBlockRec &block);

// Journal-mode protocol. Each does nothing for a block that is not in journal mode. Calls
// nest: only the outermost begin and end of a nested operation (a variable-length record
// operation and its record operations) start and finish a journal operation.

// Starts a structural operation: remembers the headers as they stand.
void JournalBeginOperation(TFileBlockRec &block);
// Records the before-image of page `page` of key k (as it stands in the index file), once per
// operation; called before the page is changed or freed. A page that holds no entries in the
// file (a page new to the tree) needs no image. False (with the status set) on failure.
bool JournalBeforePageChange(TFileBlockRec &block, int k, int32_t page);
// Ends the operation. On success: the header images are appended, the journal is flushed,
// every changed page and header is written, the files are flushed and the journal emptied.
// When the operation failed (EngineOk false) after it had changed something: it is rolled
// back from the journal and the status becomes rolledBackCode (10001..10004), or 10180 when
// the rollback fails. A failure that changed nothing (a refused duplicate key, a reference out
// of range) keeps its own code.
void JournalEndOperation(TFileBlockRec &block, int32_t rolledBackCode);

// One structural operation in journal mode, from construction to destruction: construct it
// after the operation's checks have passed (with the code that a rolled-back failure reports).
// Does nothing for a block that is not in journal mode.
class JournalOperation {
public:
  JournalOperation(TFileBlockRec *block, int32_t rolledBackCode)
      : block_(block != nullptr && block->journal ? block : nullptr), code_(rolledBackCode) {
    if (block_)
      JournalBeginOperation(*block_);
  }
  ~JournalOperation() {
    if (block_)
      JournalEndOperation(*block_, code_);
  }
  JournalOperation(const JournalOperation &) = delete;
  JournalOperation &operator=(const JournalOperation &) = delete;

private:
  TFileBlockRec *block_;
  int32_t code_;
};

// The steps of JournalEndOperation, for callers that must stop between them (tests that
// leave a journal behind as a crash would): append the header images and flush the journal;
// write the changed pages and headers and flush the files; empty the journal.
bool JournalWriteImages(TFileBlockRec &block);
bool JournalWriteChanges(TFileBlockRec &block);
bool JournalEmpty(TFileBlockRec &block);

} // namespace quivel::recordstore
