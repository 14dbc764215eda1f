// The journal's steps around the open of a file block and before page writes. No journal is
// kept yet: a file block opens and writes its pages as if no journal existed.

#include "recordstore/engine_internal.h"

namespace quivel::recordstore {

bool JournalBeforeOpen(TFileBlockRec &block, bool journalMode) {
  return true;
}

bool JournalAfterOpen(TFileBlockRec &block, bool journalMode) {
  return true;
}

bool JournalBeforePageWrite(TFileBlockRec &block) {
  return true;
}

} // namespace quivel::recordstore
