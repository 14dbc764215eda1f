#pragma once

// Variable-length records: a record longer than the record length L of its data file is
// stored as a chain of sections, each an ordinary record of the file.
//
//   section        bytes 0 .. L-7                          word at L-6      longint at L-4
//   first          up to L-6 record bytes, from the        bytes in this    first continuation
//                  record's own first four bytes (0 when   section          section, 0 = none
//                  live)
//   continuation   byte 0 is 1, then up to L-7 record      bytes in this    next continuation
//                  bytes                                   section          section, 0 = last
//
// The first section's reference is the record's reference; keys point to it. Continuation
// sections begin with a non-zero byte, so scans that take a record with a non-zero first
// longint for a free one skip them. A record of n bytes takes one section when n <= L - 6,
// otherwise 1 + ceil((n - (L - 6)) / (L - 7)). Record lengths are words (at most 65535).
//
// All files share one section buffer, which must hold at least L bytes of the file in use;
// each record operation enlarges it when it is smaller (10040 when that fails).
//
// Chains read from the file are checked before they are used: a link outside
// 1..allocated, a section that appears twice, a continuation section that does not begin
// with a non-zero byte, a length word beyond the section's room, or more sections than a
// record of 65535 bytes needs, is an invalid chain (10415); nothing is read or written
// outside a buffer and no chain is followed for ever.

#include "recordstore/engine.h"

#include <cstdint>

namespace quivel::recordstore {

// Allocates the section buffer with exactly `size` bytes (zero-filled), replacing any
// previous one. False when size <= 0 or memory runs out (there is then no buffer).
bool EngineAllocSectionBuffer(int32_t size);
// Frees the section buffer.
void EngineFreeSectionBuffer();
// Keeps the buffer when it holds at least `size` bytes, else frees it and allocates `size`.
bool EngineEnsureSectionBuffer(int32_t size);
// The section buffer and its size (nullptr and 0 when there is none), for the engine's own
// units that build sections.
uint8_t *EngineSectionBuffer();
int32_t EngineSectionBufferSize();

// Stores the record (`length` bytes) in new sections, the continuation sections first, and
// returns the reference of the first section. 10040; the errors of EngineAddRecord. When a
// section cannot be added, the sections already added for the record are deleted again.
void EngineAddVarRecord(TFileBlockRec *block, int32_t &reference, const void *record,
                        uint16_t length);

// Rewrites the record at `reference`: a new continuation chain, the first section rewritten
// in place, then the old continuation chain deleted. 10130 reference 0; 10135 reference
// outside 1..allocated; 10415 the old chain is invalid (nothing is changed); 10040; record
// errors.
void EnginePutVarRecord(TFileBlockRec *block, int32_t reference, const void *record,
                        uint16_t length);

// Deletes the first section and every continuation section. 10135 reference outside
// 1..allocated; 10415 the chain is invalid (nothing is deleted); record errors.
void EngineDeleteVarRecord(TFileBlockRec *block, int32_t reference);

// Reads the record into `record`: `length` gives the buffer's size and receives the number
// of bytes read. A record longer than the buffer is cut at the buffer's size without an
// error. 10415 an invalid chain; 10040; record errors.
void EngineReadVarRecord(TFileBlockRec *block, int32_t reference, void *record, uint16_t &length);

// As EngineReadVarRecord, but the first section is read with EngineReadRecordChecked; a
// 10205 (record locked) there is reported after the whole chain was read.
void EngineReadVarRecordChecked(TFileBlockRec *block, int32_t reference, void *record,
                                uint16_t &length);

} // namespace quivel::recordstore
