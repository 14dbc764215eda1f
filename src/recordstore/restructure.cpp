#include "recordstore/restructure.h"

#include "recordstore/seqio.h"
#include "recordstore/varrec.h"

#include <algorithm>
#include <cstring>

namespace quivel::recordstore {

std::unique_ptr<uint8_t[]> AllocRecordBuffer(int64_t size) {
  for (;;) {
    auto mem = EngineAllocate(size);
    if (mem)
      return mem;
    if (!BufGiveBackMemory()) {
      SetEngineError(kErrNoMemoryRecordBuffers);
      return nullptr;
    }
  }
}

namespace {

// The state of one run, so that the failure path can undo what the run did.
struct RestructureRun {
  std::string createName; // "data;index" for the new file
  std::string dataName;   // with .DAT
  std::string saveName;   // with .SAV
  bool resumed = false;
  TFileBlockRec *block = nullptr;
  TEngineFile saved;
  std::unique_ptr<uint8_t[]> oldBuf;
  std::unique_ptr<uint8_t[]> newBuf;

  // Undoes the run after a failure and keeps the failure's status: the new files go, and the
  // old data file comes back from the saved copy (unless this run resumed an earlier one, whose
  // saved copy stays for the next attempt).
  void fail() {
    const TEngineStatus status = SaveEngineStatus();
    oldBuf.reset();
    newBuf.reset();
    BufRelease();
    if (saved.handle >= 0)
      EngineFileClose(saved);
    if (block)
      EngineCloseFileBlock(block);
    ResetEngineStatus();
    EngineDeleteFileBlock(createName);
    if (!resumed) {
      ResetEngineStatus();
      TEngineFile save;
      EngineFileSetName(save, saveName);
      if (!EngineFileRename(save, dataName)) {
        ResetEngineStatus();
        EngineFileCopy(saveName, dataName, true);
      }
    }
    RestoreEngineStatus(status);
  }
};

} // namespace

void RestructureFile(const std::string &nameList, int32_t newRecLen, int32_t oldRecLen,
                     intptr_t user, const TRecordHook &hook, const TConvertFunc &convert,
                     int32_t lengthAllowance, bool variable) {
  ResetEngineStatus();
  const int32_t limit = variable ? kMaxVarRecLen : kMaxFixedRecLen;
  if (newRecLen > limit || oldRecLen > limit) {
    SetEngineError(kErrRecordLengthAboveLimit);
    return;
  }
  if (newRecLen < kMinRecordLength || oldRecLen < kMinRecordLength) {
    SetEngineError(kErrRecordLengthTooSmall);
    return;
  }

  RestructureRun run;
  std::string first, rest, second, ignored;
  SplitNameList(nameList, first, rest);
  SplitNameList(rest, second, ignored);
  const TFileBlockNames names = FileBlockNames(nameList);
  run.createName = first + ";" + second;
  run.dataName = names.data;
  run.saveName = ForceExtension(names.third.empty() ? first : names.third, "SAV");

  // An interrupted run that had already created the new file: both files exist, and neither
  // may be touched.
  const bool saveExists = EngineFileExists(run.saveName);
  const bool dataExists = EngineFileExists(run.dataName);
  ResetEngineStatus();
  if (saveExists && dataExists) {
    SetEngineError(kErrSavedCopyExists);
    return;
  }

  if (variable && !EngineEnsureSectionBuffer(uint32_t(std::max(newRecLen, oldRecLen)))) {
    SetEngineError(kErrNoMemoryRecordBuffers);
    return;
  }

  // Save the old data file.
  {
    TEngineFile data;
    EngineFileSetName(data, run.dataName);
    if (!EngineFileRename(data, run.saveName)) {
      const int32_t code = EngineError;
      if (code == kErrAccessDenied) {
        SetEngineError(kErrRestructureRenameDenied);
        return;
      }
      if (EngineFileExists(run.saveName)) {
        run.resumed = true;
      } else if (!names.third.empty()) {
        ResetEngineStatus();
        EngineFileDelete(names.index);
        ResetEngineStatus();
        if (!EngineFileCopy(run.dataName, run.saveName, true))
          return;
      } else {
        SetEngineError(kErrRestructureNoSavedCopy);
        return;
      }
      ResetEngineStatus();
    }
  }

  // The new, empty data file without keys (this also removes the old index and journal).
  EngineCreateFileBlock(run.createName, newRecLen, 0, TKeyDescriptors{});
  if (!EngineOk)
    return run.fail();
  EngineOpenFileBlock(run.block, run.createName, false, false, false, false);
  if (!EngineOk)
    return run.fail();

  BufSetup(oldRecLen, run.block);
  int64_t oldSize = oldRecLen;
  int64_t newSize = variable ? (lengthAllowance < 0 ? -int64_t(lengthAllowance)
                                                    : oldRecLen + int64_t(lengthAllowance))
                             : std::max(newRecLen, oldRecLen); // room for a copy of the old record
  newSize = std::max<int64_t>(newSize, 1);
  run.oldBuf = AllocRecordBuffer(oldSize);
  if (run.oldBuf)
    run.newBuf = AllocRecordBuffer(newSize);
  if (!run.oldBuf || !run.newBuf)
    return run.fail();

  EngineFileSetName(run.saved, run.saveName);
  if (!EngineFileOpen(run.saved, false, false))
    return run.fail();

  int32_t read = 0;
  int32_t written = 0;
  int32_t ref = 0;
  for (;;) {
    ResetEngineStatus();
    int32_t length = oldRecLen;
    if (!variable) {
      ++ref;
      BufRead(run.saved, int64_t(ref) * oldRecLen, run.oldBuf.get(), uint32_t(oldRecLen));
      if (!EngineOk) {
        if (EngineError == kErrShortRead)
          break;
        return run.fail();
      }
    } else {
      uint32_t got = 0;
      const TSeqRead r = BufReadVarRecord(run.saved, ref, run.oldBuf.get(), uint32_t(oldSize), got);
      if (r == TSeqRead::End)
        break;
      if (r == TSeqRead::Bad) {
        if (EngineError == kErrVarChainInvalid || EngineError == kErrShortRead)
          continue; // a broken chain is skipped; its sections are dropped
        return run.fail();
      }
      if (r == TSeqRead::TooLarge) {
        oldSize = got;
        run.oldBuf = AllocRecordBuffer(oldSize);
        if (!run.oldBuf)
          return run.fail();
        --ref; // read the same record again
        continue;
      }
      length = int32_t(got);
      const int64_t want =
          lengthAllowance < 0 ? -int64_t(lengthAllowance) : length + int64_t(lengthAllowance);
      if (want > newSize) {
        newSize = want;
        run.newBuf = AllocRecordBuffer(newSize);
        if (!run.newBuf)
          return run.fail();
      }
    }

    ++read;
    if (hook)
      hook(run.oldBuf.get(), length, kHookAfterRead, user);
    std::memset(run.newBuf.get(), 0, size_t(newSize));
    const int32_t readLength = length;
    ResetEngineStatus();
    const bool keep = convert(run.oldBuf.get(), run.newBuf.get(), length);
    if (!variable)
      length = newRecLen;
    // A conversion that fails, or that claims a length its buffer cannot hold, stops the run.
    if (!EngineOk || (variable && keep && (length < 1 || length > newSize))) {
      SetEngineError(kErrConversionFailed);
      return run.fail();
    }
    if (keep) {
      if (hook)
        hook(run.newBuf.get(), length, kHookBeforeWrite, user);
      ResetEngineStatus();
      if (variable)
        BufWriteVarRecord(run.block, run.newBuf.get(), uint32_t(length));
      else
        BufAppend(run.block, run.newBuf.get());
      if (!EngineOk)
        return run.fail();
      ++written;
    }
    if (EngineProgressRoutine) {
      ResetEngineStatus();
      EngineProgressRoutine(0, read, written, readLength, run.oldBuf.get());
      if (!EngineOk) {
        SetEngineError(kErrStoppedByProgress);
        return run.fail();
      }
    }
  }

  // Finish: write out and close the new file, then drop the saved copy.
  ResetEngineStatus();
  run.oldBuf.reset();
  run.newBuf.reset();
  BufRelease();
  if (!EngineOk)
    return run.fail();
  EngineCloseFileBlock(run.block);
  if (!EngineOk)
    return run.fail();
  if (!EngineFileClose(run.saved))
    return run.fail();
  EngineFileDelete(run.saveName);
}

} // namespace quivel::recordstore
