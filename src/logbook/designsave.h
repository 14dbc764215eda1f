#pragma once

// Storing a label design that goes on in continuation records, so that a kill at any write
// leaves the old design or the new one whole, in any file of the label layout.
//
// A design is read from its main record (Folge 0) and the records that follow it in key order
// with Folge 1, 2, ... (the previous version reads it so too). No single write can replace a
// main record and its continuations together, so a save of several records goes through a
// staged chain that nothing else reads:
//
//   1. the new continuation records are added under Folge -1, -2, ... (their keys sort before
//      the main record, so no walk from a main record reaches them, and label lists skip them);
//   2. the main record is stored with the new stream, the caller's changes of its other fields
//      and TLabelRec::StagedChain = 1: the one write that switches the label over. From then on
//      the design reads as the main record followed by the staged chain;
//   3. the old continuation records go, copies of the staged ones are added under Folge 1, 2,
//      ..., the main record is stored with StagedChain = 0 and the staged records go.
//
// A kill before step 2 leaves the old design with staged records no main record names; a kill
// after it leaves the new one, read through the staged chain. FinishDesignSaves, run when the
// label file is opened, does what such a kill left undone: it finishes step 3 for every main
// record that names its staged chain and removes every other staged record. Each step may be
// done again after a kill. A design of one record whose label had no continuation records is
// stored in one write of its main record, byte for byte as before.

#include "logbook/catalogue.h"
#include "platform/hookregistry.h"

#include <cstdint>
#include <vector>

namespace quivel::logbook {

// A test seam: told after every write of a design save through the staged chain (any size) and
// of the finishing at a start (each record added, stored or deleted). Empty, the real behaviour:
// nothing happens. Tests end the process here to see what the next starts make of a save cut at
// that write.
struct DesignSaveHooks {
  platform::OptionalHook<void()> schritt;
  void reset() { *this = DesignSaveHooks(); }
};
DesignSaveHooks &designSaveHooks();

// The sequence number under which continuation i (1, 2, ...) of a save stands until the save is
// finished.
inline int32_t StagedFolge(int32_t i) {
  return -i;
}

// One record's share of a design: its stream and the highest DS-Nummer of its placeholders.
struct DesignChunk {
  std::vector<uint8_t> stream; // at most MaxShapeStream bytes
  int32_t maxDSNummer = 0;
};

enum class DesignStoreResult {
  Ok,
  MainMissing,          // the label's main record was not found
  ContinuationNotAdded, // a continuation record could not be added
  MainNotStored,        // the main record could not be written
};

// Stores the chunks (the first is the main record's) as the design of the label whose group and
// name are in the file's record buffer; the buffer's fixed part, with the caller's changes, goes
// into the main record, which must exist. The main record's MaxDSNummer becomes the highest of
// all chunks. Afterwards the buffer holds the main record as far as it can be read.
// gestaffelt: through the staged chain above; anything but Ok leaves the label as it was, and a
// save whose tidying after the switch failed is Ok: the design stands, and the next open of the
// label file finishes it. Otherwise straight, for a file that is written whole and thrown away
// with what it held (an undo snapshot, an element file) or a record just added: the old
// continuations go, the main record is stored and the continuations added in their order; a
// failure stops there.
DesignStoreResult StoreDesign(DateiEintrag &file, const std::vector<DesignChunk> &chunks,
                              bool gestaffelt);

// Finishes every save a kill cut short after its switch, and removes the staged records of those
// cut short before it (see above). Leaves the record buffer cleared and IfdErrorClass as it was.
void FinishDesignSaves(DateiEintrag &file);

} // namespace quivel::logbook
