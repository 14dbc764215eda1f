// TIFDFile: construction, key definitions, buffers, opening on demand with the open-file ring,
// the repairs of the open, and the file-level operations.

#include "recordstore/ifd_file.h"

#include "platform/dienst.h"
#include "platform/files.h"
#include "recordstore/engine.h"
#include "recordstore/engine_internal.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_internal.h"
#include "recordstore/ifd_repair.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/integrity.h"
#include "recordstore/restructure.h"
#include "recordstore/varrec.h"

#include <algorithm>
#include <cstring>

namespace quivel::recordstore {

namespace {

constexpr size_t kNameMax = 40;
// How often one open may repair its files before it gives up: a repair that does not make the
// file open would otherwise be repeated without end.
constexpr int kMaxOpenRepairs = 3;

// A repair note left beside the data file by a repair that was killed before the user was told
// of it: told now, once, and removed. A note that another start holds is that start's to tell; a
// file of the note's name that is no note of the store's is the user's, and stays as it is.
void TellRepairNote(const std::string &fullName) {
  TRepairNote note;
  if (const std::optional<std::string> text = note.Take(fullName)) {
    if (!text->empty())
      ShowRepairNotice(*text);
    note.Remove();
  }
}

// The code of a look at a marker that found it held: a repair of another start of the program
// holds its lock; a marker that cannot be opened at all is access denied, as it was.
int32_t MarkerHeldCode() {
  return EngineOsError == platform::WinError::kSharingViolation ? IfdErrRepairRunning : EngineError;
}

// ---- The open-file ring.

void MakeMostRecent(int s) {
  IfdGlobals &g = ifdGlobals();
  auto &ring = g.ring;
  if (s == g.head) {
    g.head = ring[static_cast<size_t>(g.head)].prev;
    return;
  }
  // Unlink s and link it in right after the head.
  OpenFileSlot &slot = ring[static_cast<size_t>(s)];
  ring[static_cast<size_t>(slot.prev)].next = slot.next;
  ring[static_cast<size_t>(slot.next)].prev = slot.prev;
  OpenFileSlot &head = ring[static_cast<size_t>(g.head)];
  slot.next = head.next;
  slot.prev = g.head;
  ring[static_cast<size_t>(head.next)].prev = s;
  head.next = s;
}

void ReleaseSlot(int s) {
  IfdGlobals &g = ifdGlobals();
  if (s < 0 || static_cast<size_t>(s) >= g.ring.size())
    return;
  OpenFileSlot &slot = g.ring[static_cast<size_t>(s)];
  g.filesInUse = static_cast<uint16_t>(g.filesInUse - std::min(g.filesInUse, slot.files));
  slot.files = 0;
  slot.obj = nullptr;
}

// The base directory rule: absolute names, names with a drive letter and UNC names stand as they
// are; every other name is relative to ProgrammPfad. The name is a path of the file system (or
// of the user) and is used as it stands: a "\" in it is a character of a folder's or file's
// name. Paths kept in records by Windows have their separators turned where they are read.
std::string FullNameOf(const std::string &fileName) {
  const bool absolute = !fileName.empty() && (fileName[0] == '/' || fileName[0] == '\\');
  if (absolute || fileName.find(':') != std::string::npos)
    return fileName;
  if (fileName.empty())
    return std::string();
  return ProgrammPfad + fileName;
}

// An empty data file with a ".ALT" file of the same stem beside it: the ".ALT" file takes the
// data file's place and the index file goes (the next open rebuilds it). The stem is the data
// file's name as the engine builds it (the extension of the last path component replaced), so
// a "." in a directory name never cuts the path. Every error is ignored.
void RepairEmptyDataFile(const std::string &fullName) {
  if (fullName.empty())
    return;
  const TFileBlockNames names = FileBlockNames(fullName);
  const std::string dataFile = platform::findExistingName(names.data);
  if (platform::fileExists(dataFile) != 0)
    return;
  int fd = -1;
  if (platform::openExisting(dataFile, true, platform::Sharing::Exclusive, &fd) != 0)
    return;
  int64_t size = -1;
  const int32_t sizeError = platform::fileSize(fd, &size);
  platform::closeFile(fd);
  if (sizeError != 0 || size != 0)
    return;
  if (platform::deleteFile(dataFile) != 0)
    return;
  const std::string stem = names.data.substr(0, names.data.size() - 4); // without ".DAT"
  const std::string altFile = platform::findExistingName(stem + ".ALT");
  if (platform::fileExists(altFile) == 0 && platform::renameNoReplace(altFile, names.data) == 0)
    platform::deleteFile(names.index);
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool SizeSectionBuffer(uint16_t size) {
  EngineFreeSectionBuffer();
  return size == 0 || EngineAllocSectionBuffer(size);
}

bool DefaultAsk(const std::string &, uint8_t) {
  return false;
}

bool IsValidIFDFile(const TIFDFile *obj) {
  if (obj == nullptr)
    return false;
  const auto &objects = ifdGlobals().objects;
  return std::find(objects.begin(), objects.end(), obj) != objects.end();
}

std::string FoldIFDName(const std::string &name) {
  std::string s = name.substr(0, std::min(name.size(), kNameMax));
  for (char &ch : s) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z')
      ch = static_cast<char>(c - 32);
    else if (c == 132)
      ch = static_cast<char>(142);
    else if (c == 148)
      ch = static_cast<char>(153);
  }
  return s;
}

const TKeyDefRec *TIFDFile::KeyDef(uint16_t keyNr) const {
  if (keyNr < 1 || keyNr > NumKeys || !keys_)
    return nullptr;
  return &keys_[keyNr - 1];
}

int32_t TIFDFile::RetryClass() const {
  return EngineOk ? 0 : RecordedClassOf(EngineError);
}

void TIFDFile::RecordFailure(int32_t step, int32_t ref, uint16_t keyNr) {
  ErrorCollector().AddError(this, EngineError, {.step = step, .ref = ref, .keyNr = keyNr});
}

// ---- Construction -------------------------------------------------------------------------

std::unique_ptr<TIFDFile> TIFDFile::Create(const std::string &Name, const std::string &FileName,
                                           bool Journal, bool Shared, bool VarLength,
                                           bool CreateIfMissing, uint16_t RecLen, uint16_t NumKeys,
                                           void *Buffer, uint16_t BufSize,
                                           TKeyBuilderFunc KeyBuilder, uint16_t Retries, bool,
                                           bool) {
  std::unique_ptr<TIFDFile> f(new TIFDFile);
  if (!f->Construct(Name, FileName, Journal, Shared, VarLength, CreateIfMissing, RecLen, NumKeys,
                    Buffer, BufSize, std::move(KeyBuilder), Retries))
    return nullptr;
  return f;
}

std::unique_ptr<TIFDFile> TIFDFile::Create(const TIFDFileSpec &spec) {
  return Create(spec.name, spec.fileName, spec.journal, spec.shared, spec.varLength,
                spec.createIfMissing, spec.recordLength, spec.numKeys, spec.buffer,
                spec.bufferSize.value_or(spec.recordLength), spec.keyBuilder, spec.retries);
}

bool TIFDFile::Construct(const std::string &name, const std::string &fileName, bool journal,
                         bool shared, bool varLength, bool createIfMissing, uint16_t recLen,
                         uint16_t numKeys, void *buffer, uint16_t bufSize,
                         TKeyBuilderFunc keyBuilder, uint16_t retries) {
  const std::string fullName = FullNameOf(fileName);
  RepairEmptyDataFile(fullName);
  UseCount = 0;
  MethodFrame frame(this, ProcCreate);
  if (!frame.ok())
    return false;
  SubProc sub(SubConstruction);
  TIFDErrorHandler &c = ErrorCollector();
  IfdGlobals &g = ifdGlobals();
  if (!g.started) {
    c.AddError(this, IfdErrNotStarted, {.step = 1});
    return false;
  }
  const std::string folded = FoldIFDName(name);
  int32_t code = 0;
  if (name.empty())
    code = IfdErrEmptyName;
  else if (std::any_of(g.objects.begin(), g.objects.end(),
                       [&](const TIFDFile *o) { return o->Name == folded; }))
    code = IfdErrNameInUse;
  else if (fullName.empty())
    code = IfdErrEmptyFileName;
  else if (recLen < 21)
    code = IfdErrRecLenTooSmall;
  else if (numKeys > IfdMaxKeys)
    code = IfdErrTooManyKeys;
  else if (!keyBuilder && numKeys > 0)
    code = IfdErrNoKeyBuilder;
  else if (varLength && recLen >= bufSize)
    code = IfdErrVarBufSize;
  else if (!varLength && recLen != bufSize)
    code = IfdErrFixedBufSize;
  if (code != 0) {
    c.AddError(this, code, {.step = 2});
    return false;
  }

  if (buffer == nullptr) {
    ownedBuffer_ = std::make_unique<uint8_t[]>(bufSize);
    Buffer = ownedBuffer_.get();
  } else {
    Buffer = static_cast<uint8_t *>(buffer);
  }
  oldCopy_ = std::make_unique<uint8_t[]>(bufSize);
  readCopy_ = std::make_unique<uint8_t[]>(bufSize);
  if (numKeys > 0)
    keys_ = std::make_unique<TKeyDefRec[]>(numKeys);
  if (varLength && recLen > g.sectionBufferSize) {
    if (SizeSectionBuffer(recLen))
      g.sectionBufferSize = recLen;
  }

  g.objects.push_back(this);
  magic_ = IfdObjectMagic;
  fileBlock_ = nullptr;
  FullName = fullName;
  fileLocked_ = readLocked_ = false;
  curKeyNr_ = 0;
  curKey_.clear();
  curKeyRef_ = 0;
  Name = folded;
  Journal = journal;
  (void)shared;
  Shared = false; // the engine runs single-user: files are always opened exclusively
  ReadOnly = false;
  ForceReadOnly = false;
  VarLength = varLength;
  CreateIfMissing = createIfMissing;
  BufSize = bufSize;
  RecLen = recLen;
  NumKeys = numKeys;
  CurRef = readRef_ = oldRef_ = -1;
  varReadLen_ = 65520;
  varWriteLen_ = 0;
  bufLen_ = readLen_ = oldLen_ = varLength ? 0 : bufSize;
  KeyBuilder = std::move(keyBuilder);
  Ask = g.globalAsk;
  FlushAfterWrite = false;
  Retries = retries;
  rebuildProgress_ = nullptr;
  return true;
}

TIFDFile::~TIFDFile() {
  if (magic_ == IfdObjectMagic && !ifdGlobals().busy)
    Done();
  // Whatever happened above, no list may keep a pointer to this object.
  IfdGlobals &g = ifdGlobals();
  auto it = std::find(g.objects.begin(), g.objects.end(), this);
  if (it != g.objects.end())
    g.objects.erase(it);
  if (ringSlot_ >= 0) {
    ReleaseSlot(ringSlot_);
    ringSlot_ = -1;
  }
  ErrorCollector().CurrentObject =
      ErrorCollector().CurrentObject == this ? nullptr : ErrorCollector().CurrentObject;
  magic_ = 0;
}

void TIFDFile::Done() {
  MethodFrame frame(this, ProcDone);
  if (!frame.ok())
    return;
  SubProc sub(SubDestruction);
  CloseFileBlock();
  // The object leaves the lists even when its close failed: nothing may later walk to a freed
  // object. A block the engine could not close stays in the engine's list and is closed by the
  // engine's stop.
  IfdGlobals &g = ifdGlobals();
  if (ringSlot_ >= 0) {
    ReleaseSlot(ringSlot_);
    ringSlot_ = -1;
  }
  fileBlock_ = nullptr;
  g.objects.erase(std::remove(g.objects.begin(), g.objects.end(), this), g.objects.end());
  FreeKeys();
  ownedBuffer_.reset();
  oldCopy_.reset();
  readCopy_.reset();
  Buffer = nullptr;
  magic_ = 0;
  if (VarLength) {
    uint16_t largest = 0;
    for (const TIFDFile *o : g.objects)
      if (o->VarLength)
        largest = std::max(largest, o->RecLen);
    if (largest < g.sectionBufferSize) {
      g.sectionBufferSize = 0;
      if (SizeSectionBuffer(largest))
        g.sectionBufferSize = largest;
    }
  }
}

void TIFDFile::FreeKeys() {
  keys_.reset();
}

// ---- Definition and buffers ---------------------------------------------------------------

void TIFDFile::DefineKey(uint16_t keyNr, uint16_t keyLength, bool duplicates) {
  MethodFrame frame(this, ProcDefineKey);
  if (!frame.ok())
    return;
  int32_t code = 0;
  if (keyNr < 1 || keyNr > NumKeys)
    code = IfdErrKeyNumber;
  else if (keyLength > IFDKeyMax)
    code = IfdErrKeyTooLong;
  else if (keyLength == 0)
    code = IfdErrKeyLengthZero;
  if (code != 0) {
    ErrorCollector().AddError(this, code, {.step = 1, .keyNr = keyNr});
    return;
  }
  TKeyDefRec &k = keys_[keyNr - 1];
  k = TKeyDefRec{};
  k.Defined = true;
  k.KeyLength = static_cast<uint8_t>(keyLength);
  k.Duplicates = duplicates;
}

void TIFDFile::BuildKey(const void *record, uint16_t keyNr, IFDKeyStr &key) {
  key = KeyBuilder ? KeyBuilder(record, keyNr) : IFDKeyStr();
  if (key.size() > IFDKeyMax)
    key.resize(IFDKeyMax);
}

void TIFDFile::GetKey(uint16_t keyNr, IFDKeyStr &key) {
  MethodFrame frame(this, ProcGetKey);
  key.clear();
  if (!frame.ok())
    return;
  BuildKey(Buffer, keyNr, key);
}

void TIFDFile::SetFlushAfterWrite(bool flush) {
  MethodFrame frame(this, ProcSetFlushAfterWrite);
  if (frame.ok())
    FlushAfterWrite = flush;
}

void TIFDFile::SetVarRecLength(uint16_t length) {
  MethodFrame frame(this, ProcSetVarRecLength);
  if (!frame.ok() || !VarLength)
    return;
  if (length > BufSize) {
    ErrorCollector().AddError(this, IfdErrVarWriteTooLong, {.step = 1});
  } else if (length <= 4) {
    ErrorCollector().AddError(this, IfdErrVarWriteTooShort, {.step = 2});
  } else {
    varWriteLen_ = length;
    bufLen_ = length;
  }
}

void TIFDFile::SetVarReadLength(uint16_t length) {
  MethodFrame frame(this, ProcSetVarReadLength);
  if (!frame.ok() || !VarLength)
    return;
  if (length < 4)
    ErrorCollector().AddError(this, IfdErrVarReadTooShort, {.step = 1});
  else
    varReadLen_ = length;
}

void TIFDFile::SetQuestion(uint16_t retries, TIFDAskFunc ask) {
  MethodFrame frame(this, ProcSetQuestion);
  if (!frame.ok())
    return;
  Retries = retries;
  Ask = std::move(ask);
}

void TIFDFile::GetQuestion(uint16_t &retries, TIFDAskFunc &ask) {
  MethodFrame frame(this, ProcGetQuestion);
  if (!frame.ok())
    return;
  retries = Retries;
  ask = Ask;
}

void TIFDFile::SetRebuildProgress(TRebuildProgressFunc progress) {
  MethodFrame frame(this, ProcSetRebuildProgress);
  if (frame.ok())
    rebuildProgress_ = std::move(progress);
}

void *TIFDFile::RecordBuffer() {
  MethodFrame frame(this, ProcRecordBuffer);
  return frame.ok() ? Buffer : nullptr;
}

void TIFDFile::ClearRecord() {
  MethodFrame frame(this, ProcClearRecord);
  if (frame.ok())
    std::memset(Buffer, 0, BufSize);
}

// ---- The retry loop -----------------------------------------------------------------------

bool TIFDFile::LockRetry() {
  if (EngineOk)
    return false;
  IfdGlobals &g = ifdGlobals();
  if (Retries != 65535)
    ++g.retryCounter;
  if (ErrorClassOf(EngineError) != 2)
    return false;
  uint8_t kind = AskRecordLocked;
  switch (EngineError) {
  case kErrDriveNotReady:
    kind = AskDriveNotReady;
    g.retryCounter = Retries;
    break;
  case kErrPathNotFound:
    kind = AskUndefinedError;
    g.retryCounter = Retries;
    break;
  case kErrRecordLockRefused:
    kind = AskLockRecFailed;
    break;
  case kErrFileLockRefused:
  case kErrFileReadLockRefused:
    kind = AskLockFileBlockFailed;
    break;
  default:
    break;
  }
  if (Retries > 0)
    RetryWait((static_cast<int32_t>(Retries) - 2 * static_cast<int32_t>(g.retryCounter)) * 100 /
              static_cast<int32_t>(Retries));
  if (g.retryCounter < Retries)
    return true;
  if (Ask && Ask(Name, kind)) {
    g.retryCounter = 0;
    return true;
  }
  return false;
}

// ---- Opening on demand --------------------------------------------------------------------

uint16_t TIFDFile::FilesNeeded() const {
  uint16_t n = 1;
  if (NumKeys > 0)
    ++n;
  if (Journal && !ReadOnly)
    ++n;
  return n;
}

void TIFDFile::EnsureOpen() {
  SubProc sub(SubEnsureOpen);
  IfdGlobals &g = ifdGlobals();
  if (ringSlot_ >= 0) {
    MakeMostRecent(ringSlot_);
    return;
  }
  const int n = static_cast<int>(g.ring.size());
  if (n == 0) {
    ErrorCollector().AddError(this, IfdErrNotStarted, {.step = 1});
    return;
  }
  const uint16_t needed = FilesNeeded();
  const int excess = g.filesInUse + needed - (g.openFileLimit - 1);
  int slot = -1;
  if (excess <= 0) {
    int s = g.head;
    for (int i = 0; i < n; ++i, s = g.ring[static_cast<size_t>(s)].prev) {
      if (g.ring[static_cast<size_t>(s)].obj == nullptr) {
        slot = s;
        break;
      }
    }
    if (slot < 0) {
      ErrorCollector().AddError(this, IfdErrRingFull, {.step = 2});
      return;
    }
  } else {
    std::vector<int> victims;
    int sum = 0;
    int s = g.head;
    for (int i = 0; i < n && sum < excess; ++i, s = g.ring[static_cast<size_t>(s)].prev) {
      if (g.ring[static_cast<size_t>(s)].obj != nullptr) {
        victims.push_back(s);
        sum += g.ring[static_cast<size_t>(s)].files;
      }
    }
    if (sum < excess) {
      ErrorCollector().AddError(this, IfdErrRingFull, {.step = 3});
      return;
    }
    for (int v : victims) {
      TIFDFile *victim = g.ring[static_cast<size_t>(v)].obj;
      if (victim && !victim->CloseFileBlock())
        return;
    }
    slot = victims.front();
  }
  g.ring[static_cast<size_t>(slot)].obj = this;
  g.ring[static_cast<size_t>(slot)].files = 0;
  ringSlot_ = slot;
  OpenFileBlock();
  if (IfdErrorClass != 0) {
    if (g.ring[static_cast<size_t>(slot)].obj == this)
      ReleaseSlot(slot);
    ringSlot_ = -1;
    return;
  }
  // A reorganisation or creation during the open may have emptied the ring: take the slot again.
  OpenFileSlot &taken = g.ring[static_cast<size_t>(slot)];
  taken.obj = this;
  taken.files = needed;
  g.filesInUse = static_cast<uint16_t>(g.filesInUse + needed);
  ringSlot_ = slot;
  curKeyNr_ = 0;
  MakeMostRecent(slot);
}

int32_t TIFDFile::CheckDefinition() const {
  if (FullName.empty())
    return IfdErrEmptyFileName;
  if (Buffer == nullptr)
    return IfdErrNoBuffer;
  if (!readCopy_)
    return IfdErrNoReadCopy;
  if (!oldCopy_)
    return IfdErrNoOldCopy;
  if (RecLen <= 21)
    return IfdErrRecLenTooSmall;
  if (NumKeys > IfdMaxKeys)
    return IfdErrTooManyKeys;
  if (NumKeys > 0 && !keys_)
    return IfdErrNoKeyTable;
  for (uint16_t k = 0; k < NumKeys; ++k) {
    if (!keys_[k].Defined)
      return IfdErrKeyUndefined;
    if (keys_[k].KeyLength == 0)
      return IfdErrKeyLengthZero;
    if (keys_[k].KeyLength > IFDKeyMax)
      return IfdErrKeyTooLong;
  }
  return 0;
}

TKeyDescriptors TIFDFile::KeyDescriptors() const {
  TKeyDescriptors d{};
  for (uint16_t k = 0; k < NumKeys && k < kMaxKeys; ++k) {
    d[k].keyLength = keys_[k].KeyLength;
    d[k].duplicates = keys_[k].Duplicates ? 1 : 0;
  }
  return d;
}

namespace {

// The difference between an open file block and the object's definition: 24591 for another
// record length, 24653 for another key count, key length or duplicates flag, 0 when it fits.
int32_t CompareWithDefinition(TFileBlockRec *block, uint16_t recLen, uint16_t numKeys,
                              const TKeyDescriptors &keys) {
  if (EngineRecordLength(block) != recLen)
    return IfdErrRecLenMismatch;
  if (block->keyCount != numKeys)
    return IfdErrIndexMismatch;
  for (int k = 1; k <= numKeys; ++k) {
    const TKeyState &state = KeyState(*block, k);
    const bool dups = state.duplicates != 0;
    if (state.keyLength != keys[static_cast<size_t>(k - 1)].keyLength ||
        dups != (keys[static_cast<size_t>(k - 1)].duplicates != 0))
      return IfdErrIndexMismatch;
  }
  return 0;
}

} // namespace

void TIFDFile::OpenFileBlock() {
  SubProc sub(SubOpenFileBlock);
  TIFDErrorHandler &c = ErrorCollector();
  int repairs = 0;
  // A repair that a crash or a kill interrupted is finished first, from the whole saved copy:
  // until then the data file is missing or the repair's unfinished product. A repair that
  // another process is making holds its files: they are in use.
  // A saved copy that the marker of the previous version names, beside a data file that may
  // hold more than the copy: the data file is used where it opens, but not repaired over it.
  bool earlierCopyUndecided = false;
  bool staleCopy = false;
  // The index rebuild a repair of this file runs: the records it deletes are the only ones that
  // a repair's unfinished data file holds as deleted. A definition that a repair refuses (found
  // below) has none.
  const TRunsIndexRebuild rebuild = CheckDefinition() == 0
                                        ? RepairIndexRebuild(NumKeys, KeyDescriptors(), KeyBuilder)
                                        : TRunsIndexRebuild{};
  if (!closedSound_) {
    switch (RestructureInterrupted(FullName, VarLength, rebuild)) {
    case TRestructureLook::None:
      break;
    case TRestructureLook::Running:
      c.AddError(this, MarkerHeldCode(), {.step = 7});
      return;
    case TRestructureLook::Interrupted:
      ++repairs;
      ReorganizeFileBlock();
      if (IfdErrorClass != 0)
        return;
      ReportInterruptedRepairFinished(Name);
      break;
    case TRestructureLook::Undecided:
      earlierCopyUndecided = true;
      break;
    case TRestructureLook::Stale:
      // The copy and the marker of a finished repair came back: the data file is the one in
      // use and opens as it is; neither is taken over the other, and the user is told.
      ReportRepairFilesCameBack(Name, FileBlockNames(FullName).data, ExistingSavedCopy(FullName),
                                RepairMarkerOf(FullName));
      staleCopy = true;
      break;
    }
    TellRepairNote(FullName);
  }
  while (IfdErrorClass == 0) {
    if (const int32_t code = CheckDefinition(); code != 0) {
      c.AddError(this, code, {.step = 1});
      return;
    }
    int32_t cls = Retry(
        [&] {
          EngineOpenFileBlock(fileBlock_, FullName, ReadOnly, Shared, Journal, ForceReadOnly);
        },
        true);
    int32_t code = EngineOk ? 0 : EngineError;
    if (EngineOk) {
      code = CompareWithDefinition(fileBlock_, RecLen, NumKeys, KeyDescriptors());
      // An own pair that this object found sound and closed, unchanged since, is not read
      // again for the checks.
      const bool own = code == 0 && IsOwnFile();
      const bool unchanged =
          own && closedSound_ &&
          closedSound_ == StampPair(fileBlock_->dataFile.name, fileBlock_->indexFile.name);
      if (code == 0) {
        EngineCheckFileBlock(fileBlock_, unchanged);
        code = EngineOk ? 0 : EngineError;
      }
      // In the program's own files every record in use has one entry in each key: a count
      // that differs is an index that lost or gained entries. A broken chain of deleted
      // records would end the program at the add that reaches the break.
      if (code == 0 && own) {
        EngineCheckOwnPair(fileBlock_, VarLength, unchanged);
        code = EngineOk ? 0 : EngineError;
      }
      closedSound_.reset();
      if (code == 0) {
        openedSound_ = own;
        if (own) {
          openDataName_ = fileBlock_->dataFile.name;
          openIndexName_ = fileBlock_->indexFile.name;
        }
        return;
      }
      Retry([&] { EngineCloseFileBlock(fileBlock_); });
      if (!EngineOk)
        code = IfdErrCloseAfterMismatch;
      cls = RecordedClassOf(code);
    }
    // A data file that a repair of another start holds (its marker taken after the look above):
    // in use, renamed to its saved copy, or the unfinished product of that repair.
    {
      const TEngineStatus status = SaveEngineStatus();
      if (RestructureInterrupted(FullName, VarLength, rebuild) == TRestructureLook::Running &&
          MarkerHeldCode() == IfdErrRepairRunning) {
        c.AddError(this, IfdErrRepairRunning, {.step = 7});
        return;
      }
      RestoreEngineStatus(status);
    }
    if (cls == 2) {
      c.AddError(this, code, {.step = 2});
      return;
    }
    if ((IsRepairableDamage(code) || code == IfdErrIndexMismatch) && staleCopy) {
      // A repair would drop the copy or take it: the user was told above why it is not made.
      c.AddError(this, kErrSavedCopyExists, {.step = 9}, 2);
      return;
    }
    if ((IsRepairableDamage(code) || code == IfdErrIndexMismatch) && earlierCopyUndecided) {
      // A repair would take the copy or drop it; either may cost records. Both stay as they are,
      // and the user is told where the copy lies, once.
      ReportEarlierRepairUndecided(Name, FileBlockNames(FullName).data,
                                   ExistingSavedCopy(FullName));
      c.AddError(this, kErrSavedCopyExists, {.step = 9}, 2);
      return;
    }
    if (IsRepairableDamage(code) || code == IfdErrIndexMismatch) {
      if (repairs < kMaxOpenRepairs && Ask && Ask(Name, AskRebuildIndex)) {
        ++repairs;
        ReorganizeFileBlock();
        continue;
      }
      // Declined. For a file that is not the program's own the question routine has said why;
      // the refusal is a conflict for the caller, not the end of the program.
      c.AddError(this, code, {.step = 3}, IsOwnFile() ? 4 : 2);
      return;
    }
    if (code == kErrFileNotFound) {
      if (!CreateIfMissing) {
        c.AddError(this, IfdErrMissingNoCreate, {.step = 4});
        return;
      }
      // The saved copy of a repair that no marker identifies (an interrupted run of an earlier
      // version, or a copy put there by hand) may hold the file's records: an empty new data
      // file would hide them. It stays as it is, and the user is told where it lies, once.
      if (const std::string saved = ExistingSavedCopy(FullName); !saved.empty()) {
        ReportSavedCopyWithoutDataFile(Name, FileBlockNames(FullName).data, saved);
        c.AddError(this, IfdErrMissingNoCreate, {.step = 8});
        return;
      }
      if (repairs < kMaxOpenRepairs && Ask && Ask(Name, AskCreateDataFile)) {
        ++repairs;
        CreateFileBlock();
        continue;
      }
      c.AddError(this, IfdErrCreateDeclined, {.step = 5});
      return;
    }
    c.AddError(this, code, {.step = 6});
    return;
  }
}

std::optional<TIFDFile::PairStamp> TIFDFile::StampPair(const std::string &dataName,
                                                       const std::string &indexName) const {
  std::optional<TFileStamp> data = EngineFileStamp(dataName);
  std::optional<TFileStamp> index = EngineFileStamp(indexName);
  if (!data || !index)
    return std::nullopt;
  return PairStamp{*data, *index};
}

void TIFDFile::RememberClosedPair() {
  closedSound_.reset();
  if (openedSound_ && fileBlock_ == nullptr)
    closedSound_ = StampPair(openDataName_, openIndexName_);
  openedSound_ = false;
}

bool TIFDFile::IsOwnFile() const {
  return platform::Dienst(ifdHooks().isOwnFile, "IfdHooks.isOwnFile", FullName);
}

void TIFDFile::ReorganizeFileBlock() {
  SubProc sub(SubReorganizeFileBlock);
  if (const int32_t code = CheckDefinition(); code != 0) {
    ErrorCollector().AddError(this, code, {.step = 1});
    return;
  }
  if (!IfdInternals::CloseRingBlocks())
    return;
  closedSound_.reset();
  lastReorganize_ = TReorganizeOutcome{};
  restructureEnd_.Release();
  // A repair keeps its marker and its note beside the data file: a file of the user's under one
  // of those names is not written over, so the repair is not made.
  if (const std::string foreign = ForeignRepairFile(FullName); !foreign.empty()) {
    ReportForeignRepairFile(Name, FileBlockNames(FullName).data, foreign);
    RecordOsFailure(OsOp::kOpen, platform::WinError::kAccessDenied);
    SetEngineError(kErrAccessDenied);
    ErrorCollector().AddError(this, kErrAccessDenied, {.step = 3}, 2);
    return;
  }
  Reorganize();
  if (IfdErrorClass != 0) {
    restructureEnd_.Release(); // the next open finishes the run from its saved copy
    return;
  }
  std::string notice;
  if (lastReorganize_.dropped > 0 || lastReorganize_.empty > 0 || lastReorganize_.undecided > 0 ||
      lastReorganize_.unnamed > 0)
    notice = DroppedRecordsNotice(Name, lastReorganize_.dropped, lastReorganize_.empty,
                                  lastReorganize_.undecided, lastReorganize_.unnamed,
                                  lastReorganize_.dumpName);
  // What the user must be told is on the disk before the saved copy goes: a kill from here on
  // leaves it as the repair note, which the next open tells.
  if (!restructureEnd_.Drop(notice)) {
    if (restructureEnd_.AnotherRunHolds())
      ErrorCollector().AddError(this, IfdErrRepairRunning, {.step = 7});
    else
      RecordFailure(2);
    return;
  }
  if (!notice.empty()) {
    ShowRepairNotice(restructureEnd_.Note()); // with an earlier run's untold note in front
    restructureEnd_.Told();
  }
}

void TIFDFile::Reorganize() {
  const TKeyDescriptors keys = KeyDescriptors();
  if (rebuildProgress_) {
    TRebuildProgressFunc progress = rebuildProgress_;
    const std::string name = Name;
    EngineProgressRoutine = [progress, name](int32_t key, int32_t read, int32_t written,
                                             int32_t length, const void *record) {
      progress(name, 1, key, read, written, length, record);
    };
    progress(name, 0, 0, 0, 0, 0, Buffer);
  }
  Retry([&] {
    ReorganizeDataFile(VarLength, FullName, RecLen, NumKeys, keys, KeyBuilder, lastReorganize_,
                       &restructureEnd_);
  });
  if (!EngineOk && restructureEnd_.AnotherRunHolds())
    ErrorCollector().AddError(this, IfdErrRepairRunning, {.step = 7});
  else if (!EngineOk)
    RecordFailure(1);
  if (rebuildProgress_) {
    rebuildProgress_(Name, 2, 0, 0, 0, 0, Buffer);
    EngineProgressRoutine = nullptr;
  }
}

void TIFDFile::CreateFileBlock() {
  SubProc sub(SubCreateFileBlock);
  if (!CloseFileBlock())
    return;
  closedSound_.reset();
  const TKeyDescriptors keys = KeyDescriptors();
  Retry([&] { EngineCreateFileBlock(FullName, RecLen, NumKeys, keys); });
  if (!EngineOk)
    RecordFailure(1);
}

bool TIFDFile::CloseFileBlock() {
  SubProc sub(SubCloseFileBlock);
  if (fileBlock_ != nullptr) {
    Retry([&] { EngineCloseFileBlock(fileBlock_); });
    if (!EngineOk) {
      openedSound_ = false;
      RecordFailure(1);
      if (EngineError != kErrCloseFailed)
        return false;
      fileBlock_ = nullptr;
    }
    RememberClosedPair();
  }
  if (ringSlot_ >= 0) {
    ReleaseSlot(ringSlot_);
    ringSlot_ = -1;
  }
  curKeyNr_ = 0;
  return true;
}

void IfdInternals::CloseBlockQuietly(TIFDFile &f) {
  if (f.fileBlock_ == nullptr)
    return;
  f.Retry([&] { EngineCloseFileBlock(f.fileBlock_); });
  if (!EngineOk)
    f.openedSound_ = false;
  f.RememberClosedPair();
  if (f.fileBlock_ == nullptr && f.ringSlot_ >= 0) {
    ReleaseSlot(f.ringSlot_);
    f.ringSlot_ = -1;
  }
}

bool IfdInternals::CloseRingBlocks() {
  IfdGlobals &g = ifdGlobals();
  for (size_t s = 0; s < g.ring.size(); ++s) {
    TIFDFile *obj = g.ring[s].obj;
    if (obj == nullptr)
      continue;
    if (obj->magic_ != IfdObjectMagic) {
      ErrorCollector().AddError(obj, IfdErrInvalidObject, {.step = 1});
      return false;
    }
    if (!obj->CloseFileBlock())
      return false;
  }
  return true;
}

// ---- File-level operations ----------------------------------------------------------------

void TIFDFile::DeleteFileBlock() {
  MethodFrame frame(this, ProcDeleteFileBlock);
  if (!frame.ok())
    return;
  SubProc sub(SubDeleteFileBlock);
  if (const int32_t code = CheckDefinition(); code != 0) {
    ErrorCollector().AddError(this, code, {.step = 1});
    return;
  }
  if (!CloseFileBlock())
    return;
  closedSound_.reset();
  Retry([&] { EngineDeleteFileBlock(FullName); });
  if (!EngineOk)
    RecordFailure(2);
}

void TIFDFile::CheckOpen() {
  MethodFrame frame(this, ProcCheckOpen);
}

void TIFDFile::ReadLockFileBlock() {
  MethodFrame frame(this, ProcReadLockFileBlock);
  if (!frame.ok())
    return;
  Retry([&] { EngineReadLockFileBlock(fileBlock_); }, true);
  if (!EngineOk)
    RecordFailure(1);
}

void TIFDFile::UnlockFileBlock() {
  MethodFrame frame(this, ProcUnlockFileBlock);
  if (!frame.ok() || !Shared)
    return;
  EngineUnlockFileBlock(fileBlock_);
  if (!EngineOk)
    RecordFailure(1);
}

bool TIFDFile::FileBlockLocked(bool KeepStatus) {
  return KeepStatus ? EngineFileBlockLockedKeepStatus(fileBlock_)
                    : EngineFileBlockLocked(fileBlock_);
}

bool TIFDFile::FileBlockReadLocked(bool KeepStatus) {
  return KeepStatus ? EngineFileBlockReadLockedKeepStatus(fileBlock_)
                    : EngineFileBlockReadLocked(fileBlock_);
}

// ---- Global routines ----------------------------------------------------------------------

void SetQuestionRoutine(TIFDAskFunc ask) {
  ifdGlobals().globalAsk = std::move(ask);
}

TIFDFile *FindIFDFile(const std::string &name) {
  MethodFrame frame(ProcFindIFDFile);
  if (!frame.ok())
    return nullptr;
  const std::string folded = FoldIFDName(name);
  for (TIFDFile *obj : ifdGlobals().objects)
    if (obj->Name == folded)
      return obj;
  ErrorCollector().AddError(nullptr, IfdErrNoSuchObject, {.step = 1});
  return nullptr;
}

void CloseAllFileBlocks() {
  MethodFrame frame(ProcCloseAllFileBlocks);
  if (!frame.ok())
    return;
  SubProc sub(SubCloseAll);
  IfdInternals::CloseRingBlocks();
}

// ---- Sortable number keys -------------------------------------------------------------------

void LongToKey(int32_t value, IFDKeyStr &key) {
  const auto n = static_cast<uint32_t>(value);
  key.resize(5);
  key[0] = static_cast<char>((((n >> 24) & 0xF0u) ^ 0x80u) | 1u);
  key[1] = static_cast<char>(((n >> 21) & 0x7Fu) | 0x80u);
  key[2] = static_cast<char>(((n >> 14) & 0x7Fu) | 0x80u);
  key[3] = static_cast<char>(((n >> 7) & 0x7Fu) | 0x80u);
  key[4] = static_cast<char>((n & 0x7Fu) | 0x80u);
}

IFDKeyStr LongToKey(int32_t value) {
  IFDKeyStr key;
  LongToKey(value, key);
  return key;
}

int32_t KeyToLong(const IFDKeyStr &key) {
  // Characters missing in a key shorter than five count as 0.
  auto ch = [&](size_t i) -> uint32_t {
    return i < key.size() ? static_cast<uint8_t>(key[i]) : 0u;
  };
  const uint32_t n = ((ch(0) >> 4) << 28) | ((ch(1) & 0x7Fu) << 21) | ((ch(2) & 0x7Fu) << 14) |
                     ((ch(3) & 0x7Fu) << 7) | (ch(4) & 0x7Fu);
  return static_cast<int32_t>(n - 0x80000000u);
}

} // namespace quivel::recordstore
