#pragma once

// Index rebuild: builds a new index file for a data file from its live records, key by key,
// with the keys computed by the caller's key builder.
//
// An entry that an index without duplicates refuses is written to the dump file, a text file
// with the data file's name and the extension ".MSG" (lines end in CR LF):
//   Key:<key> KeyNr: <key number> Ref: <reference> not added
// and, when refused records are deleted:
//   Data record deleted - Dump follows
//   <the record's bytes as they are> CR LF CR LF
//
// The dump is the only copy of a record that the rebuild deleted, so an earlier dump is never
// overwritten: when a new dump is started and "NAME.MSG" exists, the earlier one is kept as
// "NAME-001.MSG" (the next free number), and "NAME.MSG" is always the newest.

#include "recordstore/engine.h"
#include "recordstore/restructure.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quivel::recordstore {

// What a rebuild tells its caller beyond the engine status.
struct TRebuildReport {
  bool dumpWritten = false; // a dump file was written in this run
  int32_t refused = 0;      // entries refused by an index without duplicates
  int32_t deleted = 0;      // records deleted for a refused entry
  std::string dumpName;     // the dump file of this run (when written)
  std::string keptDumpName; // where an earlier dump was kept (empty when there was none)
  // Reorganisation only: records in use of nothing but zero bytes that were not kept (each
  // described in the dump file).
  int32_t emptyDropped = 0;
  // Reorganisation only: records kept that may have been deleted (each described in the dump
  // file), where the old file could not tell.
  int32_t keptUndecided = 0;
  // Reorganisation only: records the old file's header counted as deleted beyond those it read
  // as deleted or named, where its chain was broken (see RestructureFile): kept with the
  // others where they read as in use, and described in no dump, as the file cannot say which.
  int32_t undecidedUnnamed = 0;
};

// Rebuilds the index file of `name` (beside the data file unless `name` names it) with keyCount
// keys of the given descriptors. The data file must be consistent: size a multiple of L, size div L
// equal to allocated + 1, and a free chain head of -1 or a deleted record (else 10215, both files
// untouched). The data header's key count becomes keyCount and its in-use byte 0. With
// deleteRefused a record whose key is refused loses its earlier keys and is deleted, and the
// passes for the following keys skip it. The installed EngineProgressRoutine is called after
// each record with (key number, records read, keys added, length, record).
// `dumpWritten` is set when a dump file was written; `report`, when given, receives the
// counts and the file names.
// Errors: 10215; 10412 record length above the limit; 10411 no memory; 10470 the key builder
// failed; 10460 stopped by the progress routine; 9500 + n the dump could not be written;
// engine I/O and key errors.
void RebuildIndexes(const TPairName &name, int32_t keyCount, const TKeyDescriptors &keys,
                    intptr_t user, const TRecordHook &hook, bool &dumpWritten, bool deleteRefused,
                    const TRebuildKeyBuilder &keyBuilder, bool variable,
                    TRebuildReport *report = nullptr);

} // namespace quivel::recordstore
