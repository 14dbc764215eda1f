/*
 * Checks the data file, replaces its index file with an empty one, then walks the data file from
 * record 1 once per key, adding one entry for each live record it reads. Checks of the arguments
 * and the data file come first, because creating the index is the step that gives up the old one.
 * After the block is open, every way out goes through one clean-up step that keeps the first
 * error. The engine status is shared by all these calls, so it is cleared before steps that test
 * it and saved around closes.
 */
#include "recordstore/rebuild.h"

#include "recordstore/btree.h"
#include "recordstore/dump_file.h"
#include "recordstore/engine_internal.h"
#include "recordstore/seqio.h"
#include "recordstore/varrec.h"

#include <cstring>
#include <string>

namespace quivel::recordstore {

namespace {

// Checks the data file before anything is changed; returns its record length, or 0 with the
// status set.
int32_t checkDataFile(const std::string &dataName) {
  TEngineFile f;
  EngineFileSetName(f, dataName);
  if (!EngineFileOpen(f, false, false))
    return 0;
  int32_t L = 0;
  const int64_t size = EngineFileSize(f);
  TDataHeader h{};
  if (size >= 0 && EngineFileRead(f, 0, &h, sizeof h)) {
    // Record 0 is the header, hence the one added to allocated: with a record length of 100 and 5
    // allocated records the size must be 600. The length is tested first, which also keeps zero
    // out of the divisions.
    bool consistent = h.recordLength >= kMinRecordLength && size % h.recordLength == 0 &&
                      size / h.recordLength == int64_t(h.allocated) + 1 &&
                      (h.firstFree == -1 || (h.firstFree >= 1 && h.firstFree <= h.allocated));
    int32_t link = 0;
    if (consistent && h.firstFree >= 1) {
      // The head of the chain must be a deleted record.
      if (!EngineFileRead(f, int64_t(h.firstFree) * h.recordLength, &link, sizeof link))
        consistent = false;
      else if (link == 0)
        consistent = false;
    }
    // A failed read has already set its own error, which stays; only a file that was readable but
    // does not add up gets the general one.
    if (consistent)
      L = h.recordLength;
    else if (EngineOk)
      SetEngineError(kErrDataInconsistent);
  }
  // Closing may change the engine status, so an error from the checks is put back afterwards. When
  // the checks passed, an error from the close makes the result 0.
  const TEngineStatus status = SaveEngineStatus();
  EngineFileClose(f);
  if (!status.ok)
    RestoreEngineStatus(status);
  return EngineOk ? L : 0;
}

// Writes the key count (the word at offset 16) and the in-use byte 0 into the data header.
bool writeKeyCount(const std::string &dataName, int32_t keyCount) {
  TEngineFile f;
  EngineFileSetName(f, dataName);
  if (!EngineFileOpen(f, false, false))
    return false;
  // The narrowing loses nothing, as RebuildIndexes has already held keyCount to kMaxKeys.
  const uint16_t count = uint16_t(keyCount);
  const uint8_t inUse = 0;
  const bool ok = EngineFileWrite(f, 16, &count, sizeof count) && EngineFileWrite(f, 20, &inUse, 1);
  const TEngineStatus status = SaveEngineStatus();
  EngineFileClose(f);
  if (!ok)
    RestoreEngineStatus(status);
  return EngineOk;
}

} // namespace

void RebuildIndexes(const TPairName &name, int32_t keyCount, const TKeyDescriptors &keys,
                    intptr_t user, const TRecordHook &hook, bool &dumpWritten, bool deleteRefused,
                    const TRebuildKeyBuilder &keyBuilder, bool variable, TRebuildReport *report) {
  ResetEngineStatus();
  dumpWritten = false;
  TRebuildReport localReport;
  // Counting goes to a local report when the caller gave none, so the code below needs no null
  // checks. A caller's report is cleared even if the run then fails early.
  TRebuildReport &rep = report ? *report : localReport;
  rep = TRebuildReport{};

  if (keyCount < 1 || keyCount > kMaxKeys) {
    SetEngineError(kErrTooManyKeys);
    return;
  }
  const TFileBlockNames names = FileBlockNames(name);
  const int32_t L = checkDataFile(names.data);
  if (!EngineOk)
    return;
  if (L > (variable ? kMaxVarRecLen : kMaxFixedRecLen)) {
    SetEngineError(kErrRecordLengthAboveLimit);
    return;
  }
  if (variable && !EngineEnsureSectionBuffer(uint32_t(L))) {
    SetEngineError(kErrNoMemoryRecordBuffers);
    return;
  }

  for (int32_t k = 0; k < keyCount; ++k) {
    if (keys[size_t(k)].keyLength < 1 || keys[size_t(k)].keyLength > kMaxKeyLength) {
      SetEngineError(kErrBadKeyLength);
      return;
    }
  }
  // A new, empty index file; the data file and any earlier dump stay as they are. A journal
  // left beside the file holds images of the old index: rolled back into the new one it would
  // damage it, so it goes.
  if (!CreateIndexFile(names.index, keyCount, keys))
    return;
  if (EngineFileExists(names.journal) && !EngineFileDelete(names.journal))
    return;
  ResetEngineStatus();
  if (!writeKeyCount(names.data, keyCount))
    return;

  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, TPairName(name.data, name.index, std::string()), false, false, false,
                      false);
  if (!EngineOk)
    return;

  DumpFile dump(ForceExtension(name.data, "MSG"), rep);
  BufSetup(L, nullptr);
  int64_t recSize = L;
  std::unique_ptr<uint8_t[]> rec = AllocRecordBuffer(recSize);

  // Saves the outcome before releasing anything, since the clean-up calls run with a cleared
  // status. dumpWritten is copied only after the dump is closed. If nothing failed earlier, an
  // error from closing the block stands as the result.
  auto finish = [&]() {
    const TEngineStatus status = SaveEngineStatus();
    rec.reset();
    ResetEngineStatus();
    BufRelease();
    dump.close();
    ResetEngineStatus();
    EngineCloseFileBlock(block);
    dumpWritten = rep.dumpWritten;
    if (!status.ok)
      RestoreEngineStatus(status);
  };
  if (!rec)
    return finish();

  for (int32_t i = 1; i <= keyCount; ++i) {
    // Each pass starts over at the first record, with its own read and added counts.
    BufRestartRead();
    int32_t ref = 0;
    int32_t read = 0;
    int32_t added = 0;
    for (;;) {
      ResetEngineStatus();
      uint32_t length = uint32_t(L);
      if (!variable) {
        int32_t link = 0;
        // The first four bytes of a live record are 0; anything else marks a deleted one. With
        // links 0, -1, 0 in records 1 to 3, the pass takes 1 and then 3.
        do {
          ++ref;
          BufRead(block->dataFile, int64_t(ref) * L, rec.get(), uint32_t(L));
          if (EngineOk)
            std::memcpy(&link, rec.get(), sizeof link);
        } while (EngineOk && link != 0);
        // A short read is how the fixed-length walk finds the end of the file, so it ends the pass
        // and not the run.
        if (!EngineOk) {
          if (EngineError == kErrShortRead)
            break;
          return finish();
        }
      } else {
        const TSeqRead r =
            BufReadVarRecord(block->dataFile, ref, rec.get(), uint32_t(recSize), length);
        if (r == TSeqRead::End)
          break;
        // An invalid chain or a short read costs only this record: it gets no entry and the walk
        // goes on.
        if (r == TSeqRead::Bad) {
          if (EngineError == kErrVarChainInvalid || EngineError == kErrShortRead)
            continue;
          return finish();
        }
        // length now holds the size needed. With a buffer of 100 and a record of 250, the buffer
        // grows to 250 and ref steps back, so that the next round reads the same record again. The
        // larger buffer stays for later records.
        if (r == TSeqRead::TooLarge) {
          recSize = length;
          rec = AllocRecordBuffer(recSize);
          if (!rec)
            return finish();
          --ref;
          continue;
        }
        // Keys are built from the record alone: nothing of a longer record read before it.
        if (length < recSize)
          std::memset(rec.get() + length, 0, size_t(recSize - length));
      }

      ++read;
      // Runs before the key builder on the same buffer, so changes the hook makes there reach the
      // key. It is called again for the record in every pass that reads it.
      if (hook)
        hook(rec.get(), int32_t(length), kHookAfterRead, user);
      std::string key;
      ResetEngineStatus();
      keyBuilder(rec.get(), i, key);
      if (!EngineOk) {
        SetEngineError(kErrKeyBuilderFailed);
        return finish();
      }
      // The same cut is applied when earlier keys are deleted below, so both places pass the same
      // key.
      if (key.size() > size_t(kMaxKeyLength))
        key.resize(kMaxKeyLength);

      EngineAddKey(block, i, ref, key);
      if (EngineOk) {
        ++added;
      } else if (EngineError == kErrEntryExists) {
        // A refused entry does not stop the run. Without deleteRefused the record stays in the
        // data file and merely lacks an entry under this key.
        ++rep.refused;
        ResetEngineStatus();
        if (!dump.write("Key:<" + key + "> KeyNr: " + std::to_string(i) +
                        " Ref: " + std::to_string(ref) + " not added" + kCrLf))
          return finish();
        if (deleteRefused) {
          // The dump keeps the whole record (a variable-length record may be longer than L).
          const size_t dumpBytes = variable ? length : size_t(L);
          // The dump comes before any deletion: if it cannot be written, the run ends with the
          // record still in place.
          if (!dump.write(std::string("Data record deleted - Dump follows") + kCrLf) ||
              !dump.write(rec.get(), dumpBytes) || !dump.write(std::string(kCrLf) + kCrLf))
            return finish();
          // Only the passes before this one have added entries for the record. A refusal at key 3
          // removes those of keys 1 and 2; later keys have none yet.
          for (int32_t k = 1; k < i; ++k) {
            std::string earlier;
            ResetEngineStatus();
            keyBuilder(rec.get(), k, earlier);
            if (!EngineOk) {
              SetEngineError(kErrKeyBuilderFailed);
              return finish();
            }
            if (earlier.size() > size_t(kMaxKeyLength))
              earlier.resize(kMaxKeyLength);
            EngineDeleteKey(block, k, ref, earlier);
            if (!EngineOk)
              return finish();
          }
          if (variable)
            EngineDeleteVarRecord(block, ref);
          else
            EngineDeleteRecord(block, ref);
          if (!EngineOk)
            return finish();
          // The deletion went through the block, so the sequential reader is told of it
          // separately.
          BufMarkDeleted(ref);
          ++rep.deleted;
        }
      } else {
        return finish();
      }

      // Also called for a refused record, even one just deleted, whose bytes are still in the
      // buffer. The routine stops the run by leaving an error in the engine status.
      if (EngineProgressRoutine) {
        ResetEngineStatus();
        EngineProgressRoutine(i, read, added, int32_t(length), rec.get());
        if (!EngineOk) {
          SetEngineError(kErrStoppedByProgress);
          return finish();
        }
      }
    }
  }
  // The last pass may have ended on a short read, which finish would otherwise report as a
  // failure.
  ResetEngineStatus();
  finish();
}

} // namespace quivel::recordstore
