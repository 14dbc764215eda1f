#include "recordstore/reorganize.h"

#include "recordstore/restructure.h"

#include <algorithm>
#include <cstring>

namespace quivel::recordstore {

namespace {

void reorganize(const std::string &nameList, int32_t recLen, int32_t keyCount,
                const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder, bool variable,
                TRebuildReport *report) {
  if (report)
    *report = TRebuildReport{};
  RestructureFile(nameList, recLen, recLen, 0, TRecordHook{}, KeepLiveRecords, 0, variable);
  if (!EngineOk || keyCount <= 0)
    return;
  bool dumpWritten = false;
  RebuildIndexes(nameList, keyCount, keys, 0, TRecordHook{}, dumpWritten, true, keyBuilder,
                 variable, report);
}

} // namespace

bool KeepLiveRecords(const uint8_t *oldRecord, uint8_t *newRecord, int32_t &length) {
  int32_t link = 0;
  std::memcpy(&link, oldRecord, sizeof link);
  if (link != 0)
    return false;
  // A record of nothing but zero bytes was never written by the program (every record has
  // keys): it is a record the disk or a crash wiped, often a deleted one whose chain link was
  // lost. Copying it would bring it back as a record in use.
  if (std::all_of(oldRecord, oldRecord + length, [](uint8_t b) { return b == 0; }))
    return false;
  std::memcpy(newRecord, oldRecord, size_t(length));
  return true;
}

void ReorganizeFixed(const std::string &nameList, int32_t recLen, int32_t keyCount,
                     const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                     TRebuildReport *report) {
  reorganize(nameList, recLen, keyCount, keys, keyBuilder, false, report);
}

void ReorganizeVariable(const std::string &nameList, int32_t recLen, int32_t keyCount,
                        const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                        TRebuildReport *report) {
  reorganize(nameList, recLen, keyCount, keys, keyBuilder, true, report);
}

} // namespace quivel::recordstore
