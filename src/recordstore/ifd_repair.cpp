/*
 * Carries out the repair of a data file by handing its key definitions and key builder to the
 * engine's fixed or variable reorganisation and copying the figures of the engine's report into
 * the caller's outcome.
 */
#include "recordstore/ifd_repair.h"

#include "recordstore/reorganize.h"

namespace quivel::recordstore {

TRunsIndexRebuild RepairIndexRebuild(uint16_t numKeys, const TKeyDescriptors &keys,
                                     const TKeyBuilderFunc &keyBuilder) {
  TRunsIndexRebuild rebuild;
  rebuild.keyCount = numKeys;
  rebuild.keys = keys;
  // The builder is captured by value, so the returned rebuild still works after the caller's
  // keyBuilder has gone out of scope.
  rebuild.keyBuilder = [keyBuilder](const void *record, int32_t keyNr, std::string &key) {
    key = keyBuilder(record, uint16_t(keyNr));
  };
  return rebuild;
}

void ReorganizeDataFile(bool variable, const std::string &fullName, uint16_t recLen,
                        uint16_t numKeys, const TKeyDescriptors &keys,
                        const TKeyBuilderFunc &keyBuilder, TReorganizeOutcome &outcome,
                        TRestructureEnd *end) {
  // Cleared before the run, so that no count or dump name of an earlier repair can remain in it.
  outcome = TReorganizeOutcome{};
  const TRebuildKeyBuilder builder = RepairIndexRebuild(numKeys, keys, keyBuilder).keyBuilder;
  TRebuildReport report;
  if (variable)
    ReorganizeVariable(fullName, recLen, numKeys, keys, builder, &report, end);
  else
    ReorganizeFixed(fullName, recLen, numKeys, keys, builder, &report, end);
  outcome.dropped = report.deleted;
  outcome.empty = report.emptyDropped;
  outcome.undecided = report.keptUndecided;
  outcome.unnamed = report.undecidedUnnamed;
  if (report.dumpWritten)
    outcome.dumpName = report.dumpName;
}

} // namespace quivel::recordstore
