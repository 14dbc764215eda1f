#include "recordstore/restructure.h"

#include "platform/files.h"
#include "recordstore/engine_formats.h"
#include "recordstore/seqio.h"
#include "recordstore/varrec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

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

std::function<void(TRestructureStep)> RestructureStepRoutine;

namespace {

void Step(TRestructureStep step) {
  if (RestructureStepRoutine)
    RestructureStepRoutine(step);
}

// The files one restructure works on.
struct RestructureNames {
  std::string createName; // "data;index" for the new file
  std::string dataName;   // with .DAT
  std::string saveName;   // with .SAV
  std::string markerName; // with .RST, beside the data file
  std::string indexName;
  bool separateSave = false;

  explicit RestructureNames(const std::string &nameList) {
    std::string first, rest, second, ignored;
    SplitNameList(nameList, first, rest);
    SplitNameList(rest, second, ignored);
    const TFileBlockNames names = FileBlockNames(nameList);
    createName = first + ";" + second;
    dataName = names.data;
    indexName = names.index;
    separateSave = !names.third.empty();
    saveName = ForceExtension(separateSave ? names.third : first, "SAV");
    markerName = ForceExtension(first, "RST");
  }
};

// The run marker. A restructure writes it, and forces it to the disk, before the old data
// file becomes the saved copy, and removes it once the saved copy is gone. It names both files
// and describes the saved copy (its size and header bytes), so that a saved copy lying beside
// a data file can be told apart: the leftover of an interrupted run of this restructure (the
// data file beside it is the run's unfinished product) or a copy that someone else left there.
constexpr const char *kMarkerMagic = "QUIVEL RESTRUCTURE 1";
constexpr size_t kMarkerHeaderBytes = sizeof(TDataHeader);

struct FileIdentity {
  int64_t size = -1;
  std::string header; // the first bytes, in hex
  bool operator==(const FileIdentity &) const = default;
};

std::string BaseName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Size and header of the named file, read past the engine (its status stays as it is).
std::optional<FileIdentity> IdentityOf(const std::string &name) {
  std::ifstream in(platform::findExistingName(name), std::ios::binary);
  if (!in)
    return std::nullopt;
  in.seekg(0, std::ios::end);
  FileIdentity id;
  id.size = static_cast<int64_t>(in.tellg());
  in.seekg(0);
  char bytes[kMarkerHeaderBytes] = {};
  in.read(bytes, static_cast<std::streamsize>(std::min<int64_t>(id.size, kMarkerHeaderBytes)));
  if (id.size < 0 || !in)
    return std::nullopt;
  static const char digits[] = "0123456789abcdef";
  for (std::streamsize i = 0; i < in.gcount(); ++i) {
    id.header += digits[static_cast<uint8_t>(bytes[i]) >> 4];
    id.header += digits[static_cast<uint8_t>(bytes[i]) & 15];
  }
  return id;
}

struct RunMarker {
  std::string data; // base names of the data file and the saved copy
  std::string save;
  FileIdentity saved;
};

std::string MarkerText(const RunMarker &m) {
  std::ostringstream out;
  out << kMarkerMagic << "\n"
      << "data=" << m.data << "\n"
      << "save=" << m.save << "\n"
      << "size=" << m.saved.size << "\n"
      << "header=" << m.saved.header << "\n"
      << "end\n";
  return out.str();
}

// The marker of the file, when it exists and is whole (a marker cut short by a crash while it
// was written is none: the run had not renamed anything yet).
std::optional<RunMarker> ReadMarker(const std::string &markerName) {
  std::ifstream in(platform::findExistingName(markerName), std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string line;
  if (!std::getline(in, line) || line != kMarkerMagic)
    return std::nullopt;
  RunMarker m;
  bool ended = false;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    if (line == "end") {
      ended = true;
      break;
    }
    if (key == "data")
      m.data = value;
    else if (key == "save")
      m.save = value;
    else if (key == "size")
      m.saved.size = std::strtoll(value.c_str(), nullptr, 10);
    else if (key == "header")
      m.saved.header = value;
  }
  if (!ended || m.data.empty() || m.save.empty() || m.saved.size < 0)
    return std::nullopt;
  return m;
}

bool MarkerExists(const std::string &markerName) {
  return platform::fileExists(markerName) == 0;
}

// Forces the directory entries of the file's directory (a rename, a new or deleted file) to
// the disk. Where the file system cannot, there is nothing more to do.
void SyncDirectoryOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  while (::fsync(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
}

void RemoveMarker(const std::string &markerName) {
  platform::deleteFile(markerName);
}

// Writes the marker for the file that is (or is about to become) the saved copy, and forces
// it and its directory entry to the disk. False with the engine status set when it failed.
bool WriteMarker(const RestructureNames &names, const std::string &savedFile) {
  const std::optional<FileIdentity> id = IdentityOf(savedFile);
  if (!id) {
    SetEngineError(kErrRestructureNoSavedCopy);
    return false;
  }
  const std::string text = MarkerText({BaseName(names.dataName), BaseName(names.saveName), *id});
  TEngineFile file;
  EngineFileSetName(file, names.markerName);
  if (!EngineFileCreate(file))
    return false;
  const bool ok = EngineFileWrite(file, 0, text.data(), text.size()) && EngineFileFlush(file);
  const TEngineStatus status = SaveEngineStatus();
  EngineFileClose(file);
  if (!ok) {
    RestoreEngineStatus(status);
    RemoveMarker(names.markerName);
    return false;
  }
  SyncDirectoryOf(names.markerName);
  return true;
}

// True when the marker says that the saved copy is the whole old data file of an interrupted
// run of this restructure.
bool SavedCopyIsOurs(const RestructureNames &names) {
  const std::optional<RunMarker> m = ReadMarker(names.markerName);
  if (!m || m->data != BaseName(names.dataName) || m->save != BaseName(names.saveName))
    return false;
  const std::optional<FileIdentity> saved = IdentityOf(names.saveName);
  return saved && *saved == m->saved;
}

} // namespace

bool RestructureInterrupted(const std::string &nameList) {
  const RestructureNames names(nameList);
  if (!MarkerExists(names.markerName))
    return false;
  if (platform::fileExists(names.saveName) != 0) {
    // The run ended before it renamed anything, or after it dropped the saved copy: the data
    // file is whole, and the marker says nothing any more.
    RemoveMarker(names.markerName);
    return false;
  }
  return SavedCopyIsOurs(names);
}

namespace {

// The state of one run, so that the failure path can undo what the run did.
struct RestructureRun {
  explicit RestructureRun(const std::string &nameList) : names(nameList) {}
  RestructureNames names;
  bool resumed = false;
  TFileBlockRec *block = nullptr;
  TEngineFile saved;
  std::unique_ptr<uint8_t[]> oldBuf;
  std::unique_ptr<uint8_t[]> newBuf;

  // Undoes the run after a failure and keeps the failure's status: the new files go, and the
  // old data file comes back from the saved copy (unless this run resumed an earlier one, whose
  // saved copy stays for the next attempt, with its marker).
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
    EngineDeleteFileBlock(names.createName);
    if (!resumed) {
      ResetEngineStatus();
      TEngineFile save;
      EngineFileSetName(save, names.saveName);
      bool restored = EngineFileRename(save, names.dataName);
      if (!restored) {
        ResetEngineStatus();
        restored = EngineFileCopy(names.saveName, names.dataName, true);
      }
      if (restored) {
        SyncDirectoryOf(names.dataName);
        RemoveMarker(names.markerName);
      }
    }
    RestoreEngineStatus(status);
  }
};

// Follows the chain of deleted records of the saved copy from its header and marks every
// record it reaches (element 0 unused). The chain ends at -1, at a link outside the file or at
// a record reached before; a record whose link was lost (0) is still one the chain reached.
std::vector<bool> DeletedChainOf(TEngineFile &file, int32_t recLen) {
  std::vector<bool> reached;
  const TEngineStatus status = SaveEngineStatus();
  TDataHeader header{};
  const int64_t size = EngineFileSize(file);
  if (size >= recLen && EngineFileRead(file, 0, &header, sizeof header)) {
    const int64_t records = size / recLen - 1;
    reached.assign(static_cast<size_t>(records) + 1, false);
    for (int32_t ref = header.firstFree; ref >= 1 && ref <= records;) {
      if (reached[static_cast<size_t>(ref)])
        break;
      reached[static_cast<size_t>(ref)] = true;
      int32_t link = 0;
      if (!EngineFileRead(file, int64_t{ref} * recLen, &link, sizeof link))
        break;
      ref = link;
    }
  }
  RestoreEngineStatus(status);
  return reached;
}

} // namespace

void RestructureFile(const std::string &nameList, int32_t newRecLen, int32_t oldRecLen,
                     intptr_t user, const TRecordHook &hook, const TConvertFunc &convert,
                     int32_t lengthAllowance, bool variable, bool skipDeletedChain) {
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

  RestructureRun run(nameList);
  const RestructureNames &names = run.names;

  // Both files exist: either an interrupted run of this restructure whose marker describes the
  // saved copy (its new data file is unfinished and is dropped; the copy runs again from the
  // whole saved copy), or a saved copy of unknown origin, and then neither may be touched.
  const bool saveExists = EngineFileExists(names.saveName);
  bool dataExists = EngineFileExists(names.dataName);
  ResetEngineStatus();
  const bool ours = saveExists && SavedCopyIsOurs(names);
  if (saveExists && dataExists) {
    if (!ours) {
      SetEngineError(kErrSavedCopyExists);
      return;
    }
    EngineDeleteFileBlock(names.createName);
    if (!EngineOk)
      return;
    dataExists = false;
  } else if (!saveExists && MarkerExists(names.markerName)) {
    RemoveMarker(names.markerName); // left by a run that ended before its rename
  }

  if (variable && !EngineEnsureSectionBuffer(uint32_t(std::max(newRecLen, oldRecLen)))) {
    SetEngineError(kErrNoMemoryRecordBuffers);
    return;
  }

  // Save the old data file, marked first, so that a crash from here on is finished by the next
  // run instead of leaving two files that no run may touch.
  if (dataExists) {
    if (!WriteMarker(names, names.dataName))
      return;
    Step(TRestructureStep::Marked);
  }
  {
    TEngineFile data;
    EngineFileSetName(data, names.dataName);
    if (!EngineFileRename(data, names.saveName)) {
      const int32_t code = EngineError;
      if (code == kErrAccessDenied) {
        if (dataExists)
          RemoveMarker(names.markerName);
        SetEngineError(kErrRestructureRenameDenied);
        return;
      }
      if (EngineFileExists(names.saveName)) {
        run.resumed = true;
      } else if (names.separateSave) {
        ResetEngineStatus();
        EngineFileDelete(names.indexName);
        ResetEngineStatus();
        if (!EngineFileCopy(names.dataName, names.saveName, true)) {
          if (platform::fileExists(names.saveName) != 0)
            RemoveMarker(names.markerName);
          return;
        }
      } else {
        RemoveMarker(names.markerName);
        SetEngineError(kErrRestructureNoSavedCopy);
        return;
      }
      ResetEngineStatus();
    }
    SyncDirectoryOf(names.saveName);
  }
  // A resumed run of a saved copy without a marker (left by a crash before runs were marked):
  // marked now, before the new data file exists.
  if (run.resumed && !ours && !WriteMarker(names, names.saveName))
    return;
  Step(TRestructureStep::Saved);

  // The new, empty data file without keys (this also removes the old index and journal).
  EngineCreateFileBlock(names.createName, newRecLen, 0, TKeyDescriptors{});
  if (!EngineOk)
    return run.fail();
  EngineOpenFileBlock(run.block, names.createName, false, false, false, false);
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

  EngineFileSetName(run.saved, names.saveName);
  if (!EngineFileOpen(run.saved, false, false))
    return run.fail();
  const std::vector<bool> deleted =
      skipDeletedChain ? DeletedChainOf(run.saved, oldRecLen) : std::vector<bool>{};
  const auto onDeletedChain = [&deleted](int32_t ref) {
    return ref > 0 && static_cast<size_t>(ref) < deleted.size() &&
           deleted[static_cast<size_t>(ref)];
  };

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
      if (onDeletedChain(ref))
        continue;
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
      if (onDeletedChain(ref))
        continue;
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

  // Finish: write out the new file and force it to the disk, then drop the saved copy and,
  // once that is on the disk, the marker.
  ResetEngineStatus();
  run.oldBuf.reset();
  run.newBuf.reset();
  BufRelease();
  if (!EngineOk)
    return run.fail();
  EngineFlushFileBlock(run.block);
  if (!EngineOk)
    return run.fail();
  EngineCloseFileBlock(run.block);
  if (!EngineOk)
    return run.fail();
  if (!EngineFileClose(run.saved))
    return run.fail();
  Step(TRestructureStep::Copied);
  if (!EngineFileDelete(names.saveName))
    return;
  SyncDirectoryOf(names.saveName);
  Step(TRestructureStep::SavedCopyDropped);
  RemoveMarker(names.markerName);
}

} // namespace quivel::recordstore
