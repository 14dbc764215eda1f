#include "recordstore/ifd_repair.h"

#include "recordstore/reorganize.h"

namespace quivel::recordstore {

void ReorganizeDataFile(bool variable, const std::string &fullName, uint16_t recLen,
                        uint16_t numKeys, const TKeyDescriptors &keys,
                        const TKeyBuilderFunc &keyBuilder, TReorganizeOutcome &outcome,
                        TRestructureEnd *end) {
  outcome = TReorganizeOutcome{};
  const TRebuildKeyBuilder builder = [&keyBuilder](const void *record, int32_t keyNr,
                                                   std::string &key) {
    key = keyBuilder(record, uint16_t(keyNr));
  };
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
