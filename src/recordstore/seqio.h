#pragma once

// Buffered sequential record I/O for the maintenance runs (restructure and index rebuild).
//
// A maintenance run reads a whole data file record by record and writes a new data file from
// its first record on. Two process-wide buffers make that cheap: the read buffer fetches a run
// of consecutive records with one read, the write buffer appends a run of records to a new,
// empty data file with one write. There is at most one of each at a time.
//
// Capacity of a buffer: 32768 div L records, one less while that much memory cannot be had,
// down to 2; below 2 there is no buffer and every transfer goes straight to the file. Buffers
// exist only for record lengths 1..16384.
//
// Every operation reports through EngineOk / EngineError.

#include "recordstore/engine.h"

#include <cstdint>

namespace quivel::recordstore {

// The read buffer as the scans see it (for tests and diagnostics).
struct TReadBufferState {
  int32_t recLen = 0;   // L of the file being read; 0 when nothing is set up
  int32_t capacity = 0; // records the buffer can hold; 0 when there is no buffer
  int32_t first = 1;    // reference of the first record held
  int32_t loaded = 0;   // records held, from first on
};

// The write buffer as the appends see it.
struct TWriteBufferState {
  int32_t recLen = 0;
  int32_t capacity = 0; // 0 when there is no write buffer
  int32_t next = 1;     // reference the first buffered record will get
  int32_t count = 0;    // records waiting in the buffer
};

// Creates the read buffer for files of record length readRecLen (first 1, loaded 0) and, when
// writeBlock is given, holds no record yet and has a record length of at most 16384, the write
// buffer for it (next 1, count 0). Buffers of an earlier set-up are released first.
void BufSetup(int32_t readRecLen, TFileBlockRec *writeBlock);

// Frees the read buffer; writes out and frees the write buffer (its write errors are reported).
void BufRelease();

// Reads n bytes at byte position pos of file (a data file of the read buffer's record length),
// through the read buffer where it can (a refill reads a whole run of records).
void BufRead(TEngineFile &file, int64_t pos, void *dest, uint32_t n);

// Appends one record (L bytes) to the new file of the write buffer, or adds it with
// EngineAddRecord when there is no write buffer (or block is another file).
void BufAppend(TFileBlockRec *block, const void *record);

// The reference that the next appended record will get.
int32_t BufNextRecordNumber(TFileBlockRec *block);

// Result of a sequential read of a variable-length record.
enum class TSeqRead {
  Record,   // the record is in the buffer; length holds its length
  TooLarge, // the record needs `length` bytes; enlarge the buffer and read again from ref - 1
  Bad,      // invalid chain (10415) or a chain cut by the end of the file (10070): skip it
  End,      // no further record; the status is clear
};

// Reads the next variable-length record after reference `ref` of `file`, skipping deleted
// records and continuation sections. On Record, TooLarge and Bad, `ref` becomes the reference
// of the record's first section; reading on from there skips the record. At most `size` bytes
// are copied to dest.
TSeqRead BufReadVarRecord(TEngineFile &file, int32_t &ref, uint8_t *dest, uint32_t size,
                          uint32_t &length);

// Appends a variable-length record of n bytes (n >= 1) to the new file of the write buffer, as
// consecutive sections, first section first, each linked to the one appended after it.
void BufWriteVarRecord(TFileBlockRec *block, const uint8_t *record, uint32_t n);

// When record `ref` is held in the read buffer, sets its first byte to 1 so that later passes
// take it as deleted.
void BufMarkDeleted(int32_t ref);

// Empties the read buffer and starts it again at reference 1.
void BufRestartRead();

// Shrinks or frees a buffer (the read buffer first; the write buffer is written out before it
// shrinks); false when there is no buffer left to shrink.
bool BufGiveBackMemory();

// Views of the two buffers.
TReadBufferState BufReadState();
TWriteBufferState BufWriteState();

// The most sections a variable-length record chain of a file of record length L may have.
int32_t BufMaxVarSections(int32_t recLen);

} // namespace quivel::recordstore
