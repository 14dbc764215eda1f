// TIFDFile record and key operations: reads, searches, moves along the indexes and in physical
// order, add, put and delete with every index kept in step and partial work undone on failure,
// auto-numbers, saved positions, and the sortable number keys.

#include "recordstore/btree.h"
#include "recordstore/engine.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_internal.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/varrec.h"

#include <climits>
#include <cstring>

namespace quivel::recordstore {

namespace {

// Length of a number in sortable key form. An auto-number key ends with these characters, and what
// stands before them is the prefix within which the numbers count.
constexpr size_t kLongKeyLength = 5;

// The first four bytes of a record are its link: 0 for a record in use, anything else for a
// deleted one. The copy avoids reading an int32_t from an address that may not be aligned for it.
int32_t LinkOf(const uint8_t *record) {
  int32_t link;
  std::memcpy(&link, record, sizeof link);
  return link;
}

} // namespace

// ---- Helpers ----------------------------------------------------------------------------------

void TIFDFile::ResetVarLengths() {
  // 0 means that no write length was set, which AddRecord and PutRecord refuse for variable-length
  // records. The read length is cut to BufSize by ReadByRef. Resetting both makes a length count
  // for one operation only.
  varWriteLen_ = 0;
  varReadLen_ = 65520;
}

bool TIFDFile::BufferEqualsOld() const {
  if (VarLength)
    return bufLen_ == oldLen_ && std::memcmp(Buffer, oldCopy_.get(), bufLen_) == 0;
  return std::memcmp(Buffer, oldCopy_.get(), BufSize) == 0;
}

// The record in Buffer is now the one the file holds at CurRef.
// The bytes of a buffer beyond the record of n bytes it holds are zero, so that keys built
// from the buffer depend on the record alone, not on what was in the buffer before it; the
// caller's Buffer is cleared with them.
void TIFDFile::ClearBeyondRecord(uint8_t *copy, size_t n) {
  // Without this test BufSize - n would wrap to a huge unsigned count for a longer n.
  if (n >= BufSize)
    return;
  std::memset(Buffer + n, 0, BufSize - n);
  if (copy != nullptr)
    std::memset(copy + n, 0, BufSize - n);
}

// Called once the record and its keys are in the file. From then on oldCopy_ and oldRef_ stand for
// the stored state, from which later puts and moves build the old keys.
void TIFDFile::AcceptBuffer() {
  const size_t n = VarLength ? bufLen_ : BufSize;
  std::memcpy(oldCopy_.get(), Buffer, n);
  oldLen_ = bufLen_;
  oldRef_ = CurRef;
}

// AddRecord, PutRecord and DeleteRecord call it after failures too, so that the undo work also
// reaches the disk.
void TIFDFile::FlushIfWanted(int32_t step) {
  if (!FlushAfterWrite || fileBlock_ == nullptr)
    return;
  Retry([&] { EngineFlushFileBlock(fileBlock_); });
  if (!EngineOk)
    RecordFailure(step);
}

// Reads into readCopy_ first and copies to Buffer only after the engine call and the link check
// have passed. A failed read therefore leaves Buffer, oldCopy_ and CurRef as they were; only
// readRef_ names the attempt.
bool TIFDFile::ReadByRef(int32_t ref, int32_t step, bool fromIndex) {
  readRef_ = ref;
  // An index entry names a record in use: one outside the data file is damage of the index
  // (as a deleted one, below), to be repaired like the other damage of the pair.
  if (fromIndex && (ref < 1 || ref >= EngineFileLength(fileBlock_))) {
    ErrorCollector().AddError(this, kErrChainDamaged,
                              {.step = step, .ref = ref, .keyNr = curKeyNr_});
    ResetVarLengths();
    return false;
  }
  if (VarLength) {
    // The engine must not get a length beyond BufSize, the size the copies are handled with.
    const uint16_t limit = varReadLen_ < BufSize ? varReadLen_ : BufSize;
    Retry([&] {
      // The engine changes the length, so each attempt of the retry loop starts again from the
      // limit.
      uint16_t length = limit;
      EngineReadVarRecord(fileBlock_, ref, readCopy_.get(), length);
      readLen_ = length;
    });
  } else {
    Retry([&] { EngineReadRecord(fileBlock_, ref, readCopy_.get()); });
  }
  bool ok = EngineOk;
  if (!ok) {
    RecordFailure(step, ref, curKeyNr_);
  } else if (LinkOf(readCopy_.get()) != 0) {
    // A deleted record reached through an index means a damaged index, while one asked for by its
    // number is an ordinary error of the call.
    ok = false;
    ErrorCollector().AddError(this, fromIndex ? kErrChainDamaged : IfdErrRecordDeleted,
                              {.step = step, .ref = ref, .keyNr = curKeyNr_});
  } else {
    const size_t n = VarLength ? readLen_ : BufSize;
    std::memcpy(Buffer, readCopy_.get(), n);
    std::memcpy(oldCopy_.get(), readCopy_.get(), n);
    if (VarLength) {
      bufLen_ = oldLen_ = readLen_;
      ClearBeyondRecord(oldCopy_.get(), n);
    }
    CurRef = oldRef_ = ref;
  }
  // Done after failures as well, so a read length set for this read does not leak into the next.
  ResetVarLengths();
  return ok;
}

void TIFDFile::GotoFoundEntry(uint16_t keyNr, int32_t ref, const IFDKeyStr &key) {
  SubProc sub(SubGotoFoundEntry);
  // The place in the index is noted before the read. NextPrevRecord goes on from this key and
  // reference, even if reading the record fails.
  curKeyNr_ = keyNr;
  curKey_ = key;
  curKeyRef_ = ref;
  ReadByRef(ref, 20, true);
}

// ---- Reads and searches -----------------------------------------------------------------------

void TIFDFile::ReadRecord(int32_t ref) {
  MethodFrame frame(this, ProcReadRecord);
  if (frame.ok())
    ReadByRef(ref, 1);
}

void TIFDFile::SearchRecord(uint16_t keyNr, const IFDKeyStr &key) {
  MethodFrame frame(this, ProcSearchRecord);
  if (!frame.ok())
    return;
  SubProc sub(SubSearchRecord);
  int32_t ref = 0;
  Retry([&] { EngineFindKey(fileBlock_, keyNr, ref, key); });
  if (!EngineOk) {
    RecordFailure(1, 0, keyNr);
    return;
  }
  // The search is for exactly this key, so the caller's key is also the place to remember.
  GotoFoundEntry(keyNr, ref, key);
}

void TIFDFile::FindRecord(uint16_t keyNr, const IFDKeyStr &key) {
  MethodFrame frame(this, ProcFindRecord);
  if (!frame.ok())
    return;
  SubProc sub(SubFindRecord);
  int32_t ref = 0;
  IFDKeyStr found = key;
  // The engine overwrites the reference and the key with what it found, so each attempt has to
  // start from the caller's values. The key found may differ from the one asked for, and it is the
  // found one that is remembered.
  Retry([&] {
    found = key;
    ref = 0;
    EngineSearchKey(fileBlock_, keyNr, ref, found);
  });
  if (!EngineOk) {
    RecordFailure(1, 0, keyNr);
    return;
  }
  GotoFoundEntry(keyNr, ref, found);
}

namespace {

// The first (or, backwards, the last) entry of an index.
void FirstOrLastEntry(TFileBlockRec *block, uint16_t keyNr, bool first, int32_t &ref,
                      IFDKeyStr &key) {
  // Reference 0 with an empty key stands before the entries of the index, so the nearest entry
  // from there is the first one. For the last one the index position is cleared and one step back
  // is taken. Both ways start afresh, so the retry loop may repeat the whole function.
  ref = 0;
  key.clear();
  if (first) {
    EngineFindNearestKey(block, keyNr, ref, key);
  } else {
    EngineClearKey(block, keyNr);
    if (EngineOk)
      EnginePrevKey(block, keyNr, ref, key);
  }
}

} // namespace

// Opens no frame of its own: the public methods hold it, and a second frame inside a running
// operation would be refused as busy.
void TIFDFile::FirstLastRecord(uint16_t keyNr, bool first) {
  SubProc sub(first ? SubFirstRecord : SubLastRecord);
  int32_t ref = 0;
  IFDKeyStr key;
  Retry([&] { FirstOrLastEntry(fileBlock_, keyNr, first, ref, key); });
  if (!EngineOk) {
    RecordFailure(1, 0, keyNr);
    return;
  }
  GotoFoundEntry(keyNr, ref, key);
}

void TIFDFile::FirstRecord(uint16_t keyNr) {
  MethodFrame frame(this, ProcFirstRecord);
  if (frame.ok())
    FirstLastRecord(keyNr, true);
}

void TIFDFile::LastRecord(uint16_t keyNr) {
  MethodFrame frame(this, ProcLastRecord);
  if (frame.ok())
    FirstLastRecord(keyNr, false);
}

void TIFDFile::NextPrevRecord(uint16_t keyNr, bool forward) {
  SubProc sub(forward ? SubNextRecord : SubPrevRecord);
  // A move needs a current record to start from. DeleteRecord sets CurRef back to the deleted
  // record for this reason.
  if (CurRef <= 0) {
    ErrorCollector().AddError(this, IfdErrMoveNoCurrent, {.step = 1, .keyNr = keyNr});
    return;
  }
  // The object's own scratch key: a step in a scan then allocates nothing.
  IFDKeyStr &key = moveKey_;
  int32_t ref;
  // curKey_ and curKeyRef_ are a place in index curKeyNr_ only. For another index the key is built
  // from oldCopy_ and not from Buffer, because the caller may have edited Buffer while the index
  // still holds the stored key.
  if (curKeyNr_ != keyNr) {
    // Find the current record's place in this index first.
    BuildKey(oldCopy_.get(), keyNr, key);
    ref = oldRef_;
    // The engine's answer goes into the probe, while key and ref keep the record's own values for
    // the step that follows.
    IFDKeyStr probe = key;
    int32_t probeRef = ref;
    const int32_t cls = Retry([&] {
      probe = key;
      probeRef = ref;
      EngineFindKeyAndRef(fileBlock_, keyNr, probeRef, probe, 0);
    });
    if (cls >= 2) {
      RecordFailure(2, ref, keyNr);
      return;
    }
    // Class 1 (the exact entry is gone): go on from where the index stands.
  } else {
    key = curKey_;
    ref = curKeyRef_;
  }
  Retry([&] {
    if (forward)
      EngineNextKey(fileBlock_, keyNr, ref, key);
    else
      EnginePrevKey(fileBlock_, keyNr, ref, key);
  });
  // The step worked on moveKey_, so after a failure the current record and the remembered place
  // still stand.
  if (!EngineOk) {
    RecordFailure(3, ref, keyNr);
    return;
  }
  SubProc end(SubEndOfKeyedMove);
  GotoFoundEntry(keyNr, ref, key);
}

void TIFDFile::NextRecord(uint16_t keyNr) {
  MethodFrame frame(this, ProcNextRecord);
  if (frame.ok())
    NextPrevRecord(keyNr, true);
}

void TIFDFile::PrevRecord(uint16_t keyNr) {
  MethodFrame frame(this, ProcPrevRecord);
  if (frame.ok())
    NextPrevRecord(keyNr, false);
}

// The caller's ref and key are the cursor, read and then replaced by the neighbouring entry. No
// record is read, and the object's own current record and remembered place do not change.
void TIFDFile::NextKey(uint16_t keyNr, int32_t &ref, IFDKeyStr &key) {
  MethodFrame frame(this, ProcNextKey);
  if (!frame.ok())
    return;
  SubProc sub(SubNextKey);
  Retry([&] { EngineNextKey(fileBlock_, keyNr, ref, key); });
  if (!EngineOk)
    RecordFailure(1, ref, keyNr);
}

void TIFDFile::PrevKey(uint16_t keyNr, int32_t &ref, IFDKeyStr &key) {
  MethodFrame frame(this, ProcPrevKey);
  if (!frame.ok())
    return;
  SubProc sub(SubPrevKey);
  Retry([&] { EnginePrevKey(fileBlock_, keyNr, ref, key); });
  if (!EngineOk)
    RecordFailure(1, ref, keyNr);
}

void TIFDFile::SeekKey(uint16_t keyNr, int32_t &ref, int direction, IFDKeyStr &key) {
  MethodFrame frame(this, ProcSeekKey);
  if (!frame.ok())
    return;
  SubProc sub(SubSeekKey);
  // Kept because the engine overwrites ref and key: each retry starts from them, and a failure is
  // recorded with the reference the caller asked for.
  const int32_t startRef = ref;
  const IFDKeyStr startKey = key;
  Retry([&] {
    ref = startRef;
    key = startKey;
    EngineFindKeyAndRef(fileBlock_, keyNr, ref, key, direction);
  });
  if (!EngineOk)
    RecordFailure(1, startRef, keyNr);
}

void TIFDFile::KeyPosition(uint16_t keyNr, uint16_t &position, int32_t ref, const IFDKeyStr &key,
                           uint16_t scale) {
  MethodFrame frame(this, ProcKeyPosition);
  if (!frame.ok())
    return;
  Retry([&] { EngineKeyPosition(fileBlock_, keyNr, position, ref, key, scale); });
  if (!EngineOk)
    RecordFailure(1, ref, keyNr);
}

void TIFDFile::KeyAtPosition(uint16_t keyNr, uint16_t position, int32_t &ref, IFDKeyStr &key,
                             uint16_t scale) {
  MethodFrame frame(this, ProcKeyAtPosition);
  if (!frame.ok())
    return;
  Retry([&] { EngineKeyAtPosition(fileBlock_, keyNr, position, ref, key, scale); });
  if (!EngineOk)
    RecordFailure(1, 0, keyNr);
}

int32_t TIFDFile::RecordCount() {
  MethodFrame frame(this, ProcRecordCount);
  if (!frame.ok())
    return -1;
  SubProc sub(SubRecordCount);
  // -1 stands for a refused or failed call, so that 0 is left to mean a file without records.
  int32_t n = -1;
  Retry([&] { n = EngineUsedRecords(fileBlock_); });
  if (!EngineOk) {
    RecordFailure(1);
    return -1;
  }
  return n;
}

int32_t TIFDFile::KeyCount(uint16_t keyNr) {
  MethodFrame frame(this, ProcKeyCount);
  if (!frame.ok())
    return -1;
  SubProc sub(SubKeyCount);
  int32_t n = -1;
  Retry([&] { n = EngineUsedKeys(fileBlock_, keyNr); });
  if (!EngineOk) {
    RecordFailure(1, 0, keyNr);
    return -1;
  }
  return n;
}

// Its id is in group 0x1000, so asking for the reference does not open the file.
int32_t TIFDFile::CurrentRef() {
  MethodFrame frame(this, ProcCurrentRef);
  return frame.ok() ? CurRef : -1;
}

// ---- Auto-numbers -----------------------------------------------------------------------------

bool TIFDFile::FillAutoNumber(uint16_t keyNr) {
  // Finds the highest number already stored under the key's prefix and writes the next one into
  // the record. With the prefix "A", 41 as the highest number and a step of 1, the field gets 42.
  SubProc sub(SubAutoNumber);
  const TKeyDefRec &def = keys_[keyNr - 1];
  IFDKeyStr key;
  BuildKey(Buffer, keyNr, key);
  // A key of five characters or fewer is all number, so its prefix is empty and the numbers run
  // through the whole index.
  const IFDKeyStr prefix =
      key.size() > kLongKeyLength ? key.substr(0, key.size() - kLongKeyLength) : IFDKeyStr();
  IFDKeyStr probe = prefix;
  // Filled up with the highest character and paired with the highest reference, the probe sorts
  // behind the entries with this prefix. The search with direction -1 then stops at the last of
  // them.
  probe.resize(IFDKeyMax, '\xFF');
  int32_t ref = INT32_MAX;
  IFDKeyStr found;
  const int32_t cls = Retry([&] {
    found = probe;
    ref = INT32_MAX;
    EngineFindKeyAndRef(fileBlock_, keyNr, ref, found, -1);
  });
  if (cls >= 2) {
    RecordFailure(1, 0, keyNr);
    return false;
  }
  // Stays the result when there is no entry before the probe, or when the one found has another
  // prefix.
  int32_t value = def.AutoStart;
  if (cls == 0 && found.compare(0, prefix.size(), prefix) == 0 && found.size() >= prefix.size()) {
    // An entry with the prefix but another length does not end in a number of the expected form,
    // so there is nothing to count on from.
    if (found.size() != prefix.size() + kLongKeyLength) {
      ErrorCollector().AddError(this, IfdErrAutoNumber, {.step = 2, .ref = ref, .keyNr = keyNr});
      return false;
    }
    // Added in 64 bits: 2147483647 with a step of 1 gives 2147483648, which is refused below
    // instead of wrapping to a negative number.
    const int64_t n = KeyToLong(found.substr(prefix.size()));
    if (n + def.AutoStep > INT32_MAX) {
      ErrorCollector().AddError(this, IfdErrAutoNumber, {.step = 3, .ref = ref, .keyNr = keyNr});
      return false;
    }
    value = static_cast<int32_t>(n + def.AutoStep);
    // Numbers below the start are skipped: with 5 as the highest, a step of 1 and a start of 100
    // the record gets 100, not 6.
    if (value < def.AutoStart)
      value = def.AutoStart;
  }
  // The field lies inside Buffer, as SetAutoNumber made sure, so the keys built afterwards already
  // contain the number.
  std::memcpy(def.AutoField, &value, sizeof value);
  return true;
}

// Accepts the field only after a trial has shown that the index's key really ends with its value;
// FillAutoNumber relies on that form.
void TIFDFile::SetAutoNumber(uint16_t keyNr, int32_t *field) {
  MethodFrame frame(this, ProcSetAutoNumber);
  if (!frame.ok())
    return;
  if (keyNr < 1 || keyNr > NumKeys || !keys_[keyNr - 1].Defined) {
    ErrorCollector().AddError(this, IfdErrAutoKeyUndefined, {.step = 1, .keyNr = keyNr});
    return;
  }
  // Computed from the addresses as integers, because subtracting pointers is defined only within
  // one array and the field may lie anywhere.
  const auto offset = reinterpret_cast<intptr_t>(field) - reinterpret_cast<intptr_t>(Buffer);
  // The whole Longint must lie inside the buffer.
  if (offset < 0 || offset + static_cast<intptr_t>(sizeof(int32_t)) > BufSize) {
    ErrorCollector().AddError(this, IfdErrAutoFieldOutside, {.step = 2, .keyNr = keyNr});
    return;
  }
  // Writes a value into the field, has the key built and checks that its last five characters give
  // the value back.
  auto probe = [&](int32_t value) {
    std::memcpy(Buffer + offset, &value, sizeof value);
    IFDKeyStr key;
    BuildKey(Buffer, keyNr, key);
    const IFDKeyStr tail =
        key.size() >= kLongKeyLength ? key.substr(key.size() - kLongKeyLength) : key;
    return KeyToLong(tail) == value;
  };
  // Filling with 1 keeps neighbouring fields from passing the trial by chance: a Longint beside
  // the field reads as 16843009, which is neither of the two values tried.
  std::memset(Buffer, 1, BufSize);
  const bool ok = probe(0) && probe(INT32_MAX);
  // Puts back the record as last read or stored. Changes the caller made in Buffer and has not
  // saved are lost, so the call belongs before the record is filled.
  std::memcpy(Buffer, oldCopy_.get(), BufSize);
  CurRef = oldRef_;
  if (!ok) {
    ErrorCollector().AddError(this, IfdErrAutoKeyBuilder, {.step = 3, .keyNr = keyNr});
    return;
  }
  keys_[keyNr - 1].AutoField = field;
}

// ---- Add ----------------------------------------------------------------------------------------

void TIFDFile::AddRecord() {
  MethodFrame frame(this, ProcAddRecord);
  if (!frame.ok())
    return;
  TIFDErrorHandler &c = ErrorCollector();
  // The steps stand in a lambda so that a return from any of them still reaches the flush at the
  // end. The order is fixed: the numbers go into the record first, and the keys need the reference
  // that storing the record yields.
  [&] {
    // A record stored with a link other than 0 would count as deleted.
    if (LinkOf(Buffer) != 0) {
      c.AddError(this, IfdErrAddLinkNotZero, {.step = 1});
      return;
    }
    for (uint16_t i = 1; i <= NumKeys; ++i)
      if (keys_[i - 1].AutoField != nullptr && !FillAutoNumber(i))
        return;
    {
      SubProc sub(SubAddRecord);
      int32_t ref = 0;
      if (VarLength && varWriteLen_ == 0) {
        c.AddError(this, IfdErrVarNoWriteLength, {.step = 2});
        ResetVarLengths();
        CurRef = -1;
        return;
      }
      if (VarLength) {
        const uint16_t length = varWriteLen_;
        // The keys are built from Buffer further down, so leftovers behind the record have to go
        // first.
        ClearBeyondRecord(nullptr, length);
        Retry([&] { EngineAddVarRecord(fileBlock_, ref, Buffer, length); });
        bufLen_ = length;
      } else {
        Retry([&] { EngineAddRecord(fileBlock_, ref, Buffer); });
      }
      ResetVarLengths();
      if (!EngineOk) {
        CurRef = -1;
        RecordFailure(3);
        return;
      }
      CurRef = ref;
    }
    {
      SubProc sub(SubAddKeys);
      // Keeps the keys as they were added, so the undo deletes exactly these. The vector belongs
      // to the object, and its strings are reused from one add to the next.
      std::vector<IFDKeyStr> &added = keyScratch_;
      added.resize(NumKeys);
      for (uint16_t i = 1; i <= NumKeys; ++i) {
        IFDKeyStr &key = added[i - 1];
        BuildKey(Buffer, i, key);
        Retry([&] { EngineAddKey(fileBlock_, i, CurRef, key); });
        if (EngineOk)
          continue;
        RecordFailure(4, CurRef, i);
        // If key 3 fails, keys 1 and 2 are deleted and then the record, which leaves the file as
        // it was. A failure in the undo is entered with class 4, above the 2 up to which
        // LeaveFrame lets the program go on.
        SubProc undo(SubUndoAddedKeys);
        for (uint16_t j = 1; j < i; ++j) {
          Retry([&] { EngineDeleteKey(fileBlock_, j, CurRef, added[j - 1]); });
          if (!EngineOk)
            c.AddError(this, EngineError, {.step = 5, .ref = CurRef, .keyNr = j}, 4);
        }
        Retry([&] {
          if (VarLength)
            EngineDeleteVarRecord(fileBlock_, CurRef);
          else
            EngineDeleteRecord(fileBlock_, CurRef);
        });
        if (!EngineOk)
          c.AddError(this, EngineError, {.step = 6, .ref = CurRef}, 4);
        CurRef = -1;
        return;
      }
    }
    SubProc end(SubEndOfAdd);
    AcceptBuffer();
  }();
  FlushIfWanted(7);
}

// ---- Put ----------------------------------------------------------------------------------------

bool TIFDFile::UndoKeyChanges(int changed) {
  // Works out again which indexes were changed by comparing the keys of Buffer and oldCopy_ in
  // index order, so neither may change between the key changes and the undo. If the keys of
  // indexes 2 and 5 differ and changed is 1, only index 2 is put back.
  SubProc sub(SubUndoKeyChanges);
  TIFDErrorHandler &c = ErrorCollector();
  int restored = 0;
  bool ok = true;
  IFDKeyStr newKey, oldKey;
  for (uint16_t i = 1; i <= NumKeys && restored < changed; ++i) {
    BuildKey(Buffer, i, newKey);
    BuildKey(oldCopy_.get(), i, oldKey);
    if (newKey == oldKey)
      continue;
    // The old entry is added before the new one goes, so the record does not drop out of the index
    // in between. A failure is noted and the remaining steps are still tried.
    Retry([&] { EngineAddKey(fileBlock_, i, CurRef, oldKey); });
    if (!EngineOk) {
      c.AddError(this, IfdErrUndoKeyChange, {.step = 1, .ref = CurRef, .keyNr = i});
      ok = false;
    }
    Retry([&] { EngineDeleteKey(fileBlock_, i, CurRef, newKey); });
    if (!EngineOk) {
      c.AddError(this, IfdErrUndoKeyChange, {.step = 2, .ref = CurRef, .keyNr = i});
      ok = false;
    }
    ++restored;
  }
  // Fewer differing keys than were counted as changed means that some index could not be put back.
  if (restored < changed) {
    c.AddError(this, IfdErrUndoKeyCount, {.step = 3, .ref = CurRef});
    ok = false;
  }
  return ok;
}

void TIFDFile::PutRecord() {
  MethodFrame frame(this, ProcPutRecord);
  if (!frame.ok())
    return;
  TIFDErrorHandler &c = ErrorCollector();
  // The keys change before the record is written, because a refused key can then be undone while
  // the stored record is still the old one.
  [&] {
    if (CurRef <= 0) {
      c.AddError(this, IfdErrPutNoCurrent, {.step = 1, .ref = CurRef});
      return;
    }
    if (LinkOf(Buffer) != 0) {
      c.AddError(this, IfdErrPutLinkNotZero, {.step = 2, .ref = CurRef});
      return;
    }
    if (VarLength && varWriteLen_ != 0)
      ClearBeyondRecord(nullptr, varWriteLen_);
    // Nothing to write; the return leaves only the lambda, so the flush still runs.
    if (BufferEqualsOld())
      return;
    int changed = 0;
    {
      SubProc sub(SubChangeKeys);
      const bool own = IsOwnFile();
      IFDKeyStr newKey, oldKey;
      for (uint16_t i = 1; i <= NumKeys; ++i) {
        BuildKey(Buffer, i, newKey);
        BuildKey(oldCopy_.get(), i, oldKey);
        if (newKey == oldKey)
          continue;
        SubProc one(SubChangeOneKey);
        // Adding comes first: if the index refuses the new key, the old entry still stands and
        // only the indexes before this one need undoing.
        int32_t cls = Retry([&] { EngineAddKey(fileBlock_, i, CurRef, newKey); });
        if (cls == 0) {
          cls = Retry([&] { EngineDeleteKey(fileBlock_, i, CurRef, oldKey); });
          if (cls != 0 && EngineError == kErrDeleteEntryNotFound && own) {
            // In the program's own files every record in use has its key in every index: the
            // old entry stands under another key and would stay at this record beside the
            // new one, and a later delete would leave it pointing at a freed record. As for a
            // delete, the keys are put back, the record keeps its old content, the put fails
            // (a conflict for the caller, not the program's end), the damage is logged and
            // shown, and the index is rebuilt at the pair's next open.
            ResetEngineStatus();
            const bool undone =
                Retry([&] { EngineDeleteKey(fileBlock_, i, CurRef, newKey); }) == 0 &&
                UndoKeyChanges(changed);
            // With the keys restored, class 2 fails the put and lets the program go on; otherwise
            // the class follows from the error code.
            c.AddError(this, kErrChainDamaged, {.step = 3, .ref = CurRef, .keyNr = i},
                       undone ? 2 : ClassOfCode);
            if (undone)
              ReportIndexDamageWithoutEnd(*this);
            return;
          }
          if (cls != 0 && EngineError == kErrDeleteEntryNotFound) {
            // The old key was missing already: the index now holds what it should.
            ResetEngineStatus();
            c.MissingKey = true;
            cls = 0;
          }
        }
        if (cls == 0) {
          // Counts only indexes in which both steps are done. UndoKeyChanges takes this number as
          // its limit.
          ++changed;
          continue;
        }
        RecordFailure(3, CurRef, i);
        if (cls == 1)
          UndoKeyChanges(changed);
        return;
      }
    }
    {
      SubProc sub(SubPutRecord);
      if (VarLength && varWriteLen_ == 0) {
        // The keys have already changed here. The error raises IfdErrorClass, and the test below
        // then has them put back.
        c.AddError(this, IfdErrVarNoWriteLength, {.step = 4, .ref = CurRef});
      } else {
        if (VarLength) {
          const uint16_t length = varWriteLen_;
          Retry([&] { EnginePutVarRecord(fileBlock_, CurRef, Buffer, length); });
          bufLen_ = length;
        } else {
          Retry([&] { EnginePutRecord(fileBlock_, CurRef, Buffer); });
        }
        if (!EngineOk)
          RecordFailure(5, CurRef);
      }
      ResetVarLengths();
      // Catches the missing write length and a failed write alike, since both leave the stored
      // record with its old content.
      if (IfdErrorClass != 0) {
        if (changed > 0)
          UndoKeyChanges(changed);
        return;
      }
    }
    SubProc end(SubEndOfPut);
    AcceptBuffer();
  }();
  FlushIfWanted(6);
}

// ---- Delete -------------------------------------------------------------------------------------

void TIFDFile::RestoreDeletedKeys(int32_t ref, uint16_t below) {
  // Adds the keys of indexes 1 to below - 1 again. Buffer still equals the stored record, so
  // BuildKey gives the same keys that were deleted. A failure is recorded and the next index is
  // still tried.
  IFDKeyStr key;
  for (uint16_t i = 1; i < below; ++i) {
    BuildKey(Buffer, i, key);
    if (Retry([&] { EngineAddKey(fileBlock_, i, ref, key); }) != 0)
      RecordFailure(3, ref, i);
  }
}

void TIFDFile::DeleteRecord(uint8_t mode) {
  MethodFrame frame(this, ProcDeleteRecord);
  if (!frame.ok())
    return;
  SubProc sub(SubDeleteRecord);
  TIFDErrorHandler &c = ErrorCollector();
  [&] {
    // The keys to delete are built from Buffer, so an edited buffer would look for entries that
    // this record does not have.
    if (!BufferEqualsOld() || CurRef != oldRef_) {
      c.AddError(this, IfdErrDeleteChanged, {.step = 1, .ref = CurRef});
      return;
    }
    if (CurRef < 1) {
      c.AddError(this, IfdErrDeleteNoCurrent, {.step = 2, .ref = CurRef});
      return;
    }
    // Kept apart because CurRef moves on once a neighbouring record has been read.
    const int32_t deleted = CurRef;
    {
      // Keys go before the record, so that no index entry points at a freed record if a step in
      // between fails.
      SubProc keys(SubDeleteKeys);
      const bool own = IsOwnFile();
      IFDKeyStr key;
      for (uint16_t i = 1; i <= NumKeys; ++i) {
        BuildKey(Buffer, i, key);
        const int32_t cls = Retry([&] { EngineDeleteKey(fileBlock_, i, deleted, key); });
        if (cls == 1 && own) {
          // In the program's own files every record in use has its key in every index: an
          // entry that is not there under the record's key stands under another one and
          // would be left pointing at the freed record. The record stays, its keys are put
          // back, and the delete fails (a conflict for the caller, not the program's end);
          // the damage is logged and shown, and the index is rebuilt at the pair's next open.
          // Keys that cannot be put back end the program as before.
          RestoreDeletedKeys(deleted, i);
          const bool restored = IfdErrorClass == 0;
          c.AddError(this, kErrChainDamaged, {.step = 3, .ref = deleted, .keyNr = i},
                     restored ? 2 : ClassOfCode);
          if (restored)
            ReportIndexDamageWithoutEnd(*this);
          return;
        }
        if (cls == 1) {
          // Outside the program's own files a missing key is only noted, and the delete goes on.
          c.MissingKey = true;
        } else if (cls != 0) {
          RecordFailure(3, deleted, i);
          return;
        }
      }
    }
    {
      SubProc rec(SubDeleteTheRecord);
      Retry([&] {
        if (VarLength)
          EngineDeleteVarRecord(fileBlock_, deleted);
        else
          EngineDeleteRecord(fileBlock_, deleted);
      });
      if (EngineOk)
        readRef_ = oldRef_ = -1;
      else
        RecordFailure(4, deleted);
    }
    if (IfdErrorClass != 0)
      return;
    // The deleted place serves as the starting point of the move, since NextPrevRecord refuses a
    // CurRef of 0 or less.
    CurRef = oldRef_ = deleted;
    SubProc end(SubEndOfDelete);
    bool moved = false;
    // Mode 1 goes to the last record, 2 to the first, 3 to the next and 4 to the previous one, in
    // the order last used. Any other mode leaves no current record.
    if (mode >= 1 && mode <= 4) {
      if (curKeyNr_ > NumKeys) {
        c.AddError(this, IfdErrDeleteMoveKey, {.step = 5, .ref = deleted, .keyNr = curKeyNr_});
      } else if (curKeyNr_ == 0) {
        // Physical order.
        switch (mode) {
        case 1:
          moved = PhysicalMove(-1, INT32_MAX, false);
          break;
        case 2:
          moved = PhysicalMove(+1, 1, false);
          break;
        case 3:
          // After deleting record 7 the search starts at 8, and in mode 4 at 6. Nothing wraps
          // round: with record 1 deleted, mode 4 starts at 0 and finds none.
          moved = PhysicalMove(+1, deleted + 1, false);
          break;
        case 4:
          moved = PhysicalMove(-1, deleted - 1, false);
          break;
        }
      } else {
        const uint16_t k = curKeyNr_;
        int32_t ref = 0;
        IFDKeyStr key;
        switch (mode) {
        case 1:
        case 2: {
          SubProc s(mode == 2 ? SubFirstRecord : SubLastRecord);
          Retry([&] { FirstOrLastEntry(fileBlock_, k, mode == 2, ref, key); });
          if (!EngineOk)
            RecordFailure(6, 0, k);
          else
            GotoFoundEntry(k, ref, key);
          break;
        }
        case 3:
          NextPrevRecord(k, true);
          break;
        case 4:
          NextPrevRecord(k, false);
          break;
        }
        // The keyed moves return nothing, so success is read from the error class, which was 0
        // before them.
        moved = IfdErrorClass == 0;
      }
    }
    // The deleted record must not stay current when no other one took its place.
    if (!moved)
      CurRef = oldRef_ = -1;
  }();
  FlushIfWanted(8);
}

// ---- Physical order -----------------------------------------------------------------------------

// The first record in use from `from` in the direction (+1 up, -1 down) within 1..L-1; 0 when
// there is none, -1 on an engine failure (recorded).
int32_t TIFDFile::PhysicalFind(int32_t from, int direction) {
  int32_t length = 0;
  Retry([&] { length = EngineFileLength(fileBlock_); });
  if (!EngineOk) {
    RecordFailure(10, from);
    return -1;
  }
  // Record numbers run from 1, so a length of 11 means records 1 to 10.
  const int32_t last = length - 1;
  if (direction > 0) {
    // A start below 1 is raised to 1, and one behind the last record finds nothing. The link
    // starts as -1, so that only a 0 delivered by the engine counts as in use.
    for (int32_t r = from < 1 ? 1 : from; r >= 1 && r <= last; ++r) {
      int32_t link = -1;
      Retry([&] { EngineReadRecordLink(fileBlock_, r, link); });
      if (!EngineOk) {
        RecordFailure(11, r);
        return -1;
      }
      if (link == 0)
        return r;
    }
  } else {
    // Downwards a start behind the end is cut to the last record, which lets DeleteRecord pass
    // INT32_MAX to reach it.
    for (int32_t r = from > last ? last : from; r >= 1; --r) {
      int32_t link = -1;
      Retry([&] { EngineReadRecordLink(fileBlock_, r, link); });
      if (!EngineOk) {
        RecordFailure(11, r);
        return -1;
      }
      if (link == 0)
        return r;
    }
  }
  return 0;
}

// Moves to the first record in use from `from` in the direction (with a fallback, the other
// direction from the same place when none is found) and reads it. False with 12357 when none.
bool TIFDFile::PhysicalMove(int direction, int32_t from, bool fallback) {
  SubProc sub(direction > 0 ? SubPhysicalNext : SubPhysicalPrev);
  int32_t found = PhysicalFind(from, direction);
  if (found == 0 && fallback)
    found = PhysicalFind(from, -direction);
  // PhysicalFind has recorded the failure already, so no second entry is added.
  if (found < 0)
    return false;
  if (found == 0) {
    ErrorCollector().AddError(this, IfdErrNoPhysicalRecord, {.step = 12, .ref = from});
    return false;
  }
  return ReadByRef(found, 13);
}

// ---- Positions ----------------------------------------------------------------------------------

void TIFDFile::GetPosition(uint16_t keyNr, TIFDPosRec &pos) {
  MethodFrame frame(this, ProcGetPosition);
  if (!frame.ok())
    return;
  SubProc sub(SubGetPosition);
  if (keyNr > NumKeys) {
    ErrorCollector().AddError(this, IfdErrKeyNumber, {.step = 1, .keyNr = keyNr});
    return;
  }
  // The position describes the stored record, from oldRef_ and oldCopy_, and not unsaved edits in
  // Buffer. Key number 0 stands for the physical order, and then the key stays empty.
  pos.KeyNr = keyNr;
  pos.Ref = oldRef_;
  pos.Key.clear();
  if (keyNr > 0 && oldRef_ > 0)
    BuildKey(oldCopy_.get(), keyNr, pos.Key);
  pos.Owner = this;
}

void TIFDFile::GotoPosition(TIFDPosRec &pos, uint8_t mode) {
  MethodFrame frame(this, ProcGotoPosition);
  if (!frame.ok())
    return;
  SubProc sub(SubGotoPosition);
  TIFDErrorHandler &c = ErrorCollector();
  if (!IsValidIFDFile(pos.Owner)) {
    c.AddError(this, IfdErrPositionOwner, {.step = 1, .ref = pos.Ref, .keyNr = pos.KeyNr});
    return;
  }
  // A position taken without a current record brings that state back, and this is no error.
  if (pos.Ref <= 0) {
    CurRef = readRef_ = oldRef_ = -1;
    return;
  }
  int direction = 0;
  bool fallback = false;
  // Modes 1 and 2 look forward from the position, 3 and 4 backward. Of these, 1 and 3 also try the
  // other direction when nothing is found.
  switch (mode) {
  case 1:
    direction = 1;
    fallback = true;
    break;
  case 2:
    direction = 1;
    break;
  case 3:
    direction = -1;
    fallback = true;
    break;
  case 4:
    direction = -1;
    break;
  default: // 0, and the undefined modes above 4: the exact position
    break;
  }
  if (pos.KeyNr > 0) {
    const uint16_t k = pos.KeyNr;
    // Changes pos only on success, so the second search in the other direction still starts from
    // the saved place.
    auto seek = [&](int dir) {
      int32_t ref = pos.Ref;
      IFDKeyStr key = pos.Key;
      const int32_t cls = Retry([&] {
        ref = pos.Ref;
        key = pos.Key;
        EngineFindKeyAndRef(fileBlock_, k, ref, key, dir);
      });
      if (cls == 0) {
        pos.Ref = ref;
        pos.Key = key;
      }
      return cls;
    };
    int32_t cls = seek(direction);
    if (cls == 1 && fallback)
      cls = seek(-direction);
    // By now pos holds the entry actually reached, which may be a neighbour of the saved one, and
    // the caller gets it back.
    if (cls == 0) {
      GotoFoundEntry(k, pos.Ref, pos.Key);
    } else if (cls == 1) {
      c.AddError(this, IfdErrPositionNotFound, {.step = 2, .ref = pos.Ref, .keyNr = k});
    } else {
      RecordFailure(3, pos.Ref, k);
    }
    return;
  }
  // Physical order.
  SubProc phys(SubPhysicalPosition);
  int32_t length = 0;
  Retry([&] { length = EngineFileLength(fileBlock_); });
  if (!EngineOk) {
    RecordFailure(4, pos.Ref);
    return;
  }
  const int32_t last = length - 1;
  int32_t found = 0;
  if (direction == 0) {
    // A reference behind the end of the file leaves found at 0 and is reported below as not found.
    if (pos.Ref <= last) {
      int32_t link = -1;
      Retry([&] { EngineReadRecordLink(fileBlock_, pos.Ref, link); });
      if (!EngineOk) {
        RecordFailure(5, pos.Ref);
        return;
      }
      if (link == 0)
        found = pos.Ref;
    }
  } else {
    // With 10 as the last record, a saved 15 becomes 10: forward finds nothing, and the way back
    // starts with record 10 itself.
    const int32_t from = pos.Ref > last ? last : pos.Ref;
    auto look = [&](int dir) -> int32_t {
      if (dir > 0 && from >= last)
        return 0; // a position on the last record finds nothing forward
      return PhysicalFind(from, dir);
    };
    found = look(direction);
    if (found == 0 && fallback)
      found = look(-direction);
    if (found < 0)
      return;
  }
  if (found == 0) {
    c.AddError(this, IfdErrNoPhysicalRecord, {.step = 6, .ref = pos.Ref});
    return;
  }
  // The caller's position follows to the record found, before the read that may still fail.
  pos.Ref = found;
  ReadByRef(found, 7);
}

} // namespace quivel::recordstore
