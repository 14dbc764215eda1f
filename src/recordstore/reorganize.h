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

// Reorganises a file of fixed-length records: RestructureFile with KeepLiveRecords, then (with
// keys) RebuildIndexes with refused records deleted. Every record whose bytes say it is in use
// is kept, whatever the old chain of deleted records says of it: a record in use lost is worse
// than a deleted one kept. Where the old file cannot tell whether a kept record was deleted (see
// RestructureFile), the record comes after all others in the new file, so that a record in use
// with the same key keeps its place in an index without duplicates. Reports through EngineOk /
// EngineError; `report`, when given, tells whether a dump was written, how many records were
// refused and where the dump is. After the refused ones, the same dump file describes
// - each kept record that may have been deleted (counted in the report's keptUndecided):
//     Key:<its key 1> Ref: <its reference in the new file> kept, may have been deleted
//     Data record kept - Dump follows
//     <its bytes> CR LF CR LF
//   (without keys the line begins with "Ref: "). Where the old file's header counts more
//   deleted records than read as deleted or are named so, in a broken chain, the report's
//   undecidedUnnamed says how many more: they were kept with the others where they read as in
//   use, and no entry names them;
// - each record of nothing but zero bytes that KeepLiveRecords dropped (counted in the
//   report's emptyDropped):
//     Empty record not kept
//     Data record deleted - Dump follows
//     <its bytes> CR LF CR LF
// The saved copy of the restructure stays until the indexes are built and the dump is written;
// a failure after the copy leaves it (and its marker) for the next run to finish from. `end`,
// when given, receives the finished run instead of its being dropped, so that the caller puts
// what it tells the user on the disk first (see TRestructureEnd).
void ReorganizeFixed(const TPairName &name, int32_t recLen, int32_t keyCount,
                     const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                     TRebuildReport *report = nullptr, TRestructureEnd *end = nullptr);

// The same for a file of variable-length records (recLen is the section length).
void ReorganizeVariable(const TPairName &name, int32_t recLen, int32_t keyCount,
                        const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                        TRebuildReport *report = nullptr, TRestructureEnd *end = nullptr);

} // namespace quivel::recordstore
