#pragma once

// The record store engine's public interface: starting and stopping the engine, creating,
// opening, flushing, closing and deleting file pairs (a ".DAT" data file of fixed-length
// records with its ".IX" index file), the record operations on the data file, and the lock
// operations. Key operations are in recordstore/btree.h, variable-length records in
// recordstore/varrec.h.
//
// Every operation starts by resetting the engine status and reports through EngineOk and
// EngineError (recordstore/engine_file.h). Before it touches anything it checks, in this
// order: the engine is started (10455); the file block is valid (10445); a write operation
// is not made on a read-only block (10065); a key number lies in 1..key count (10164).
// A failure with 10140 on a read-only block is reported as 10397.
//
// The engine is single-threaded and not re-entrant.

#include "recordstore/engine_file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quivel::recordstore {

struct TFileBlockRec; // one open file pair; see recordstore/engine_internal.h

inline constexpr int kMaxKeys = 110;
inline constexpr int kMaxKeyLength = 50;
inline constexpr int32_t kMinRecordLength = 21;
inline constexpr int32_t kMaxRecordLength = 65535;

// Length and duplicates flag of one key, as given to EngineCreateFileBlock and the rebuild.
struct TKeyDescriptor {
  uint8_t keyLength = 0;  // K, 1..50
  uint8_t duplicates = 0; // 1 = entries with equal keys allowed
};
// Descriptor k - 1 describes key k.
using TKeyDescriptors = std::array<TKeyDescriptor, kMaxKeys>;

// The routine that the restructure and the index rebuild call after each record with (key
// number, records read, records written or keys added, record length, record); when it
// leaves EngineOk false they stop with 10460. Empty when none is installed.
using TEngineProgress = std::function<void(int32_t key, int32_t read, int32_t written,
                                           int32_t length, const void *record)>;
inline TEngineProgress EngineProgressRoutine;

// ---------------------------------------------------------------------------------------
// Engine

// Starts the engine with up to `pages` page buffers and returns the number allocated.
// 10450 already started; 10451 pages below 8; 10000 fewer than 8 could be allocated.
int32_t EngineInit(int32_t pages);
// The same with the start-up's engine flag, which the engine sets to 0 whatever is passed.
int32_t EngineInit(int32_t &engineFlag, int32_t pages);
// Lets the pool grow, while the engine runs, up to `pages` nodes (never below the nodes it
// has): a page that is not in the pool then gets a new node as long as there are fewer, and
// only at that size does it take the least recently used page's node. Without this call the
// pool keeps the size EngineInit gave it. The pool is freed by EngineExit.
void EngineSetPageLimit(int32_t pages);
// Lets the pool grow, instead of up to its page limit, as long as its nodes take at most `bytes`
// of memory (PoolNodeBytes each): pages of short keys take less than those of long ones, so
// more of them fit. Above it the pool frees its least recently used nodes.
void EngineSetPoolByteLimit(int64_t bytes);
// The byte limit the pool grows to (0: none, it grows to its page limit).
int64_t EnginePoolByteLimit();
// The number of page buffer nodes the pool holds now.
int32_t EnginePageCount();
// The memory the pool's nodes take now (PoolNodeBytes of each).
int64_t EnginePoolBytes();

// Closes every open file block in the order opened, frees the pool and stops the engine.
// 10455 not started. The first close error is reported and the engine then stays started
// (the blocks that did close are gone).
void EngineExit();

// True while the engine is started.
bool EngineStarted();

// ---------------------------------------------------------------------------------------
// File blocks

// Creates the data file of `name` (see FileBlockNames) with record length L and, when
// keyCount > 0, the index file with one key header per key; both are closed again. Existing
// files of the name are replaced. 10020 L outside 21..65535; 10050 more than 110 keys;
// 10055 a key length outside 1..50 (checked before anything is deleted or created); on a
// later failure no file of the pair is left behind.
void EngineCreateFileBlock(const TPairName &name, int32_t recordLength, int32_t keyCount,
                           const TKeyDescriptors &keys);

// Opens the pair of `name` exclusively (read only when readOnly or forceReadOnly) and sets
// `block` to it. `shared` is ignored (always exclusive); read-only clears `journal`.
// 10010 in-use byte set, or index file missing or not openable; 10060 key count above 110;
// 10120/10121/10122 bad key header; open errors of the data file (9903 when missing; 10140
// when the pair is open already, here or in another program). On failure nothing stays
// open and `block` is unchanged.
void EngineOpenFileBlock(TFileBlockRec *&block, const TPairName &name, bool readOnly, bool shared,
                         bool journal, bool forceReadOnly);

// Writes back all changes (dirty pages, changed key headers, the data header with in-use 0),
// closes the files, frees the block and sets `block` to nullptr. 10080 not an open block;
// a write error leaves the block open; 10160 a file failed to close.
void EngineCloseFileBlock(TFileBlockRec *&block);

// Writes back all changes and forces the files to the disk; the data file's in-use byte is 0
// afterwards. Does nothing for read-only blocks and blocks in journal mode.
void EngineFlushFileBlock(TFileBlockRec *block);

// Deletes the index file, the journal and the data file of `name`; reports only the error
// of deleting the data file (9903 when it does not exist).
void EngineDeleteFileBlock(const TPairName &name);

// The block's record length L, key count and read-only flag (0/false for an invalid block).
int32_t EngineKeyCount(TFileBlockRec *block);
bool EngineIsReadOnly(TFileBlockRec *block);

// ---------------------------------------------------------------------------------------
// Records. Record buffers are L bytes long. References count from 1; 0 is no record.

// Takes a reference from the chain of deleted records (or allocated + 1), writes the record
// there and returns the reference. 10170 chain damaged (the file is not changed).
void EngineAddRecord(TFileBlockRec *block, int32_t &reference, const void *record);
// Rewrites the record in place. 10130 reference 0; 10135 reference outside 1..allocated.
void EnginePutRecord(TFileBlockRec *block, int32_t reference, const void *record);
// Reads L bytes at reference × L. 10070 when the file ends before L bytes.
void EngineReadRecord(TFileBlockRec *block, int32_t reference, void *record);
// As EngineReadRecord; when the read is denied (10140), reads bytes 4..L-1 alone and, when
// that succeeds, reports 10205 (record locked) with those bytes in the buffer.
void EngineReadRecordChecked(TFileBlockRec *block, int32_t reference, void *record);
// Reads the first four bytes of the record (0 for a live record).
void EngineReadRecordLink(TFileBlockRec *block, int32_t reference, int32_t &link);
// Puts the record at the head of the chain of deleted records. 10135 reference outside
// 1..allocated.
void EngineDeleteRecord(TFileBlockRec *block, int32_t reference);
// allocated - free count.
int32_t EngineUsedRecords(TFileBlockRec *block);
// allocated + 1.
int32_t EngineFileLength(TFileBlockRec *block);
// L.
int32_t EngineRecordLength(TFileBlockRec *block);

// ---------------------------------------------------------------------------------------
// Locks. Files are opened exclusively, so nothing is ever locked by anyone else: each lock
// operation makes the checks above and succeeds; each test returns its fixed answer.

bool EngineIsSingleUser(TFileBlockRec *block);                    // true
bool EngineFileBlockLocked(TFileBlockRec *block);                 // false
bool EngineFileBlockReadLocked(TFileBlockRec *block);             // false
bool EngineRecordLocked(TFileBlockRec *block, int32_t reference); // false
bool EngineAnyRecordLocked(TFileBlockRec *block);                 // false
void EngineLockFileBlock(TFileBlockRec *block);
void EngineReadLockFileBlock(TFileBlockRec *block);
void EngineUnlockFileBlock(TFileBlockRec *block);
void EngineLockRecord(TFileBlockRec *block, int32_t reference);
void EngineUnlockRecord(TFileBlockRec *block, int32_t reference);

// The same five tests in the status-keeping form: when the test itself succeeds, the status
// of the previous engine operation is restored, so that a test between an operation and its
// error check does not clear the error.
bool EngineIsSingleUserKeepStatus(TFileBlockRec *block);
bool EngineFileBlockLockedKeepStatus(TFileBlockRec *block);
bool EngineFileBlockReadLockedKeepStatus(TFileBlockRec *block);
bool EngineRecordLockedKeepStatus(TFileBlockRec *block, int32_t reference);
bool EngineAnyRecordLockedKeepStatus(TFileBlockRec *block);

} // namespace quivel::recordstore
