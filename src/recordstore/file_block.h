#pragma once

// One open file pair (the file block) with its key-state table, the checks every engine
// operation makes, the headers and the in-use mark, the creation of an index file, and the
// journal's call points of the open.

#include "recordstore/engine_formats.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quivel::recordstore {

// ---------------------------------------------------------------------------------------
// File block

// One level of a remembered position: a page and an entry index (0 = before entry 1).
struct TPathLevel {
  int32_t page = 0;
  int32_t index = 0;
};

// One entry of a file block's key-state table. Entry 0 describes the data file (firstFree,
// freeCount, allocated, size = L, headerChanged); entries 1..key count the keys.
struct TKeyState {
  int32_t firstFree = -1; // first free record (entry 0) or page
  int32_t freeCount = 0;  // free records or pages
  int32_t allocated = 0;  // allocated records or pages
  int32_t size = 0;       // record length L (entry 0) or page size P
  int32_t root = 0;
  uint8_t duplicates = 0;
  int32_t entryCount = 0;
  uint16_t entriesPerPage = kMaxEntriesPerPage; // E
  int32_t keyLength = 0;                        // K
  int64_t offset = 0;                           // H, the key's offset inside a slot
  bool headerChanged = false;
  // Whether the last allocation took the head of the free chain (to undo it, and for the
  // journal's header image).
  bool fromChain = false;
  // The remembered position: path[0 .. depth-1]; depth 0 is no position.
  std::array<TPathLevel, kMaxPathDepth> path{};
  int depth = 0;
  bool pathValid = true;
  // Entries met by a walk of single steps from the first entry forwards (or from the last
  // backwards) with nothing else done on the key between them; 0 when no such walk is under
  // way. A walk that reaches the other end must have met exactly the header's entry count.
  int32_t walkedForward = 0;
  int32_t walkedBackward = 0;
};

// A page or header already recorded in the journal during the current operation.
struct TJournalLogged {
  int32_t key = 0;  // 0 for the data header
  int32_t page = 0; // -2 for a header
};

// One open file pair.
struct TFileBlockRec {
  int32_t mark = 0; // kFileBlockMark while the block is valid
  TEngineFile dataFile;
  TEngineFile indexFile;
  TEngineFile journalFile;
  int32_t keyCount = 0;
  int64_t slotSize = 0;        // S
  int32_t slotCount = 0;       // slots of the index file beyond slot 0
  std::vector<TKeyState> keys; // [0] the data file, [1..keyCount] the keys
  bool markedInUse = false;    // byte 20 written as 1 since the open or the last flush
  bool readOnly = false;
  bool journal = false;
  std::vector<TJournalLogged> journalLogged;

  TKeyState &data() { return keys[0]; }
  const TKeyState &data() const { return keys[0]; }
  int32_t recordLength() const { return keys[0].size; }
};

// The key state of key k (1..keyCount) or of the data file (0). The caller has checked k.
inline TKeyState &KeyState(TFileBlockRec &block, int k) {
  return block.keys[static_cast<size_t>(k)];
}

// ---------------------------------------------------------------------------------------
// Checks before and after every operation

enum class EngineOpKind {
  NoBlock,  // create, open, delete: only "engine started"
  Read,     // a block operation that does not write
  Write,    // record add, put, delete; variable-record add, put, delete
  KeyRead,  // a key operation that does not write (key number checked)
  KeyWrite, // key add, delete (key number checked)
};

// Resets the status and makes the checks in their order: engine started (10455), block valid
// (10445; a block is valid when it is in the list of open blocks and carries the mark), not a
// write on a read-only block (10065), key number in 1..key count (10164). True when the
// operation may go on.
bool BeginEngineOperation(TFileBlockRec *block, EngineOpKind kind, int32_t keyNr = 0);
// After an operation: 10140 on a read-only block becomes 10397.
void EndEngineOperation(TFileBlockRec *block);

// Both of the above for one operation: construct at the start, test ok(), and the
// destructor makes the after-operation step.
class EngineOperation {
public:
  EngineOperation(TFileBlockRec *block, EngineOpKind kind, int32_t keyNr = 0)
      : block_(block), ok_(BeginEngineOperation(block, kind, keyNr)) {}
  ~EngineOperation() { EndEngineOperation(block_); }
  EngineOperation(const EngineOperation &) = delete;
  EngineOperation &operator=(const EngineOperation &) = delete;
  bool ok() const { return ok_; }

private:
  TFileBlockRec *block_;
  bool ok_;
};

// True when `block` is a valid open block (in the list of open blocks, with the mark).
bool IsOpenFileBlock(const TFileBlockRec *block);

// ---------------------------------------------------------------------------------------
// Headers and the in-use mark

// Writes byte 1 at offset 20 of the data file unless already done since the open or the last
// flush. Called before the first change of the allocation (record add and delete, key add
// and delete).
bool MarkFileInUse(TFileBlockRec &block);
// Appends `count` records (count × L bytes, in file order) after the allocated ones in one
// write: what `count` adds would do when no deleted record waits to be reused (the chain of
// deleted records is empty) and the block is not in journal mode; false (10170 or a write
// error) with the allocation unchanged otherwise. `first` receives the first new reference.
bool AppendRecords(TFileBlockRec &block, const uint8_t *records, int32_t count, int32_t &first);
// Writes the 21-byte data header from the key state with the given in-use byte.
bool WriteDataHeader(TFileBlockRec &block, uint8_t inUse);
// Writes the 28-byte header of key k from its key state and clears its header-changed flag.
bool WriteKeyHeader(TFileBlockRec &block, int k);
// Writes the header of every key whose header changed.
bool WriteChangedKeyHeaders(TFileBlockRec &block);
// The key state's fields as a header, and back (without K, H and the position).
TKeyHeader KeyHeaderOf(const TKeyState &state);
void LoadKeyHeader(TKeyState &state, const TKeyHeader &header);

// ---------------------------------------------------------------------------------------
// Index file creation

// Creates (replacing) the index file `indexName` for keyCount keys of the given descriptors
// (key lengths already checked): slot 0 of zeros with every key's empty header; the file is
// closed again. On failure the file is deleted and false returned with the status set. Used
// by EngineCreateFileBlock and by the index rebuild, which must not touch the data file.
bool CreateIndexFile(const std::string &indexName, int32_t keyCount, const TKeyDescriptors &keys);

// ---------------------------------------------------------------------------------------
// Journal call points of the open (filled in by the journal's unit).

// Called by EngineOpenFileBlock after the flags are normalised and the block is allocated,
// before the data and index files are opened: opens (or, in journal mode, creates) the
// journal named block.journalFile.name. Without a journal nothing is done. False (with the
// status set) fails the open.
bool JournalBeforeOpen(TFileBlockRec &block, bool journalMode);
// Called after the data and index files are opened and the key headers read, before the
// in-use byte is tested: rolls back a journal that needs it, then closes (and, unless read
// only, deletes) a journal that is not kept. False (with the status set) fails the open.
bool JournalAfterOpen(TFileBlockRec &block, bool journalMode);
// Called before a page whose node is logged is written to the index file (eviction, flush,
// close): the journal must be on disk first. False (with the status set) stops the write.
bool JournalBeforePageWrite(TFileBlockRec &block);

} // namespace quivel::recordstore
