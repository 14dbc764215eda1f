#include "recordstore/ifd_repair.h"

namespace quivel::recordstore {

void ReorganizeDataFile(bool variable, const std::string &fullName, uint16_t recLen,
                        uint16_t numKeys, const TKeyDescriptors &keys,
                        const TKeyBuilderFunc &keyBuilder, TReorganizeOutcome &outcome) {
  outcome = TReorganizeOutcome{};
  // The engine has no reorganisation yet: the file stays as it is and keeps needing a rebuild.
  ResetEngineStatus();
  SetEngineError(kErrNeedsRebuild);
}

bool ResizeSectionBuffer(uint16_t size) {
  (void)size;
  return true;
}

} // namespace quivel::recordstore
