#pragma once

// Reorganisation: repairs and compacts a data file with its index file in one call. The live
// records are copied into a new data file (renumbered from 1, no deleted records, no stray
// sections), and the indexes are built anew from them with refused records deleted and dumped.

#include "recordstore/engine.h"
#include "recordstore/rebuild.h"

#include <cstdint>
#include <string>

namespace quivel::recordstore {

// The conversion of a reorganisation: keeps a record whose first longint is 0 (a live record
// or the first section of a live variable-length record), copying `length` bytes of it; a
// record of nothing but zero bytes is dropped: on the disk it cannot be told from a record that
// a crash or the disk wiped (often a deleted one whose chain link was lost).
bool KeepLiveRecords(const uint8_t *oldRecord, uint8_t *newRecord, int32_t &length);

// Reorganises a file of fixed-length records: RestructureFile with KeepLiveRecords, the records
// that the old chain of deleted records reaches left out (a deleted record whose link was lost
// stays deleted), then (with keys) RebuildIndexes with refused records deleted. Reports through
// EngineOk / EngineError; `report`, when given, tells whether a dump was written, how many records
// were refused and where the dump is. A record of nothing but zero bytes that KeepLiveRecords
// dropped is described in the same dump file (after the refused ones):
//   Empty record not kept
//   Data record deleted - Dump follows
//   <its bytes> CR LF CR LF
// and counted in the report's emptyDropped.
void ReorganizeFixed(const std::string &nameList, int32_t recLen, int32_t keyCount,
                     const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                     TRebuildReport *report = nullptr);

// The same for a file of variable-length records (recLen is the section length).
void ReorganizeVariable(const std::string &nameList, int32_t recLen, int32_t keyCount,
                        const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                        TRebuildReport *report = nullptr);

} // namespace quivel::recordstore
