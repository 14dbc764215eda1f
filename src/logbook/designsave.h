#pragma once

// Writing a label whose design goes on in continuation records, so that a kill at any write
// leaves the label as it was or the result whole, in any file of the label layout.
//
// A design is read from its main record (Folge 0) and the records that follow it in key order
// with Folge 1, 2, ... (the previous version reads it so too). No single write can replace a
// main record and its continuations together, so a write of several records goes through a
// staged chain that nothing else reads:
//
//   1. the new continuation records are added under Folge -1, -2, ... (their keys sort before
//      the main record, so no walk from a main record reaches them, and label lists skip them);
//   2. the main record is written with the new stream, the caller's changes of its other fields
//      and TLabelRec::StagedChain = StagedChainSwitched: the one write that switches the label
//      over. From then on the design reads as the main record followed by the staged chain;
//   3. the old continuation records go, copies of the staged ones are added under Folge 1, 2,
//      ..., the main record is stored with StagedChain = 0 and the staged records go.
//
// A kill before step 2 leaves the label as it was, with staged records no main record names; a
// kill after it leaves the new one, read through the staged chain. FinishDesignSaves, run when
// the label file is opened, does what such a kill left undone: it finishes step 3 for every main
// record that names its staged chain and removes every other staged record. Each step may be
// done again after a kill. A design of one record whose label had no continuation records is
// stored in one write of its main record, byte for byte as before.
//
// The same chain carries a label to a key it did not have:
// - A label added (a copy, a label made new or read from an export file) is switched over by the
//   add of its main record. Where it gets a text record of its own in QVLABELN (its notes or
//   e-mail text), its main record is first added with StagedChain = StagedChainPending and its
//   own key part in RenamedFrom, which makes it no label yet; the text is added marked as the text
//   of that label still pending (TLabelNotizRec::PendingFor), and the write that names the text in
//   the main record and sets StagedChainSwitched is the switch. The mark goes before the label is
//   finished. At the open, a pending main record goes with every record of its key, a marked text
//   that its label does not name goes, and the mark of one it names is cleared.
// - A label renamed is switched over by the one write of its main record under the new key,
//   which also stores the old key part in TLabelRec::RenamedFrom; the records left under the old
//   key, which no main record names any more, go before the label is finished. RenamedFrom
//   stays: the next start finds the label by it when the settings still name the old key.
// - A label deleted is first made pending (as above) in one write of its main record.

#include "logbook/catalogue.h"
#include "platform/hookregistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quivel::logbook {

// A test seam: told after every write of a design save through the staged chain (any size), of
// an add, rename or delete of a label, of their text records, and of the finishing at a start
// (each record added, stored or deleted). Empty, the real behaviour: nothing happens. Tests end
// the process here to see what the next starts make of a write cut at that point.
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

// A label as its records hold it: the main record's bytes (the fixed part and the used stream)
// and its continuations' shares of the design in reading order.
struct LabelChain {
  std::vector<uint8_t> main;
  std::vector<DesignChunk> continuations;
};

// Reads the label (group, name) as the label store loads it: the main record, then the staged
// chain where the main record names it, else the records that follow in key order with the
// next sequence numbers, up to the first with an empty stream. False when the label has no main
// record. The buffer holds the main record afterwards (undefined when there is none).
bool ReadLabelChain(DateiEintrag &file, const std::string &gruppe, const std::string &name,
                    LabelChain &chain);

enum class LabelWriteResult {
  Ok,
  Exists, // a label of the target group and name is there; nothing was written
  Failed, // a write failed; the file holds what it held before
};

// Adds the chain as a new label under the group and name its main record holds (the main
// record's StagedChain and RenamedFrom are cleared: the new label was never renamed). With a
// text, the label gets a new text record of its own in QVLABELN holding it (cut to
// MaxLabelNotizText) and names it in TextNr; without one, TextNr stays as the chain has it.
// After a kill at any write the next open of the label file finds no label and no such text, or
// the whole label naming its whole text; continuation records under the key that no label
// owned go. Ok leaves the new main record in the buffer; otherwise the buffer is undefined.
LabelWriteResult AddLabel(DateiEintrag &file, const LabelChain &chain,
                          const std::optional<std::string> &text);

// Moves the label (gruppe, name) to the group and name the chain's main record holds: the chain
// is the label's, read by ReadLabelChain, its main record's fixed part changed as the caller
// wants it stored. After a kill at any write the next open finds the label under its old key as
// it was, or whole under the new one, and no record of it left under the other. Under the same
// key only the main record is stored, in one write. Ok leaves the moved main record in the
// buffer; otherwise the buffer is undefined.
LabelWriteResult MoveLabel(DateiEintrag &file, const std::string &gruppe, const std::string &name,
                           const LabelChain &chain);

// Deletes every record of the label (group, name), whatever its sequence number; the first
// write makes it no label. The number of records deleted; -1 when a write failed (the label is
// gone when its main record was made pending, and the next open removes the rest). The buffer
// is undefined afterwards.
int32_t RemoveLabel(DateiEintrag &file, const std::string &gruppe, const std::string &name);

// Finishes every save, add, rename and delete a kill cut short (see above). Leaves the record
// buffer cleared and IfdErrorClass as it was.
void FinishDesignSaves(DateiEintrag &file);

// Finds the main record whose RenamedFrom is the key part (group blank-padded to 10, name to
// 20): the label that had that name. True with that record in the buffer and current.
bool FindRenamedLabel(DateiEintrag &file, const std::string &keyPart);

enum class LabelTextRead { Ok, Missing, FileFailed };
// The text of the QVLABELN record of that number (its Laenge bytes).
LabelTextRead ReadLabelText(int32_t nummer, std::string &text);

} // namespace quivel::logbook
