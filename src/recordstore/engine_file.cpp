/*
 * Turns file system calls into the record store's own results: operations on a named file record
 * return success or failure and leave an engine code in a status shared by the whole program. A
 * failing operation here translates the system error through a small table, then one helper
 * records both. That status is global and plain, so nothing here guards it against use from
 * several threads. A file record is named first, then opened or created, and reads and writes then
 * keep its position and its optional read cache in step. The closing part derives the data, index
 * and journal file names from a path or list.
 */
#include "recordstore/engine_file.h"

#include "platform/files.h"
#include "recordstore/read_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <vector>

namespace quivel::recordstore {

namespace files = quivel::platform;
namespace WinError = quivel::platform::WinError;

void ResetEngineStatus() {
  EngineOk = true;
  EngineError = 0;
  EngineOsOperation = 0;
  EngineOsError = 0;
}

TEngineStatus SaveEngineStatus() {
  return TEngineStatus{EngineOk, EngineError, EngineOsOperation, EngineOsError};
}

// The EngineLast pair is not in the snapshot, so a system failure recorded between saving and
// restoring stays visible there.
void RestoreEngineStatus(const TEngineStatus &status) {
  EngineOk = status.ok;
  EngineError = status.error;
  EngineOsOperation = status.osOperation;
  EngineOsError = status.osError;
}

// Code 0 turns the status back to ok. A later call replaces an earlier code, while the recorded
// system failure is left alone.
void SetEngineError(int32_t code) {
  EngineOk = code == 0;
  EngineError = code;
}

void RecordOsFailure(uint16_t operation, int32_t systemError) {
  EngineLastOsOperation = operation;
  EngineLastOsError = systemError;
  // Operation and error are stored together under one test, so the pair describes the same call,
  // the earliest since the reset.
  if (EngineOsError == 0) {
    EngineOsOperation = operation;
    EngineOsError = systemError;
  }
}

int EngineErrorClass(int32_t code) {
  if (code == 0)
    return 0;
  // Covers 10200 to 10299, so 10250 gives 1. Code 10410 lies outside that range and has to be
  // named by itself.
  if (code == kErrFileNotFound || (code >= kErrNotFoundFirst && code <= kErrNotFoundLast) ||
      code == kErrRestructureNoSavedCopy)
    return 1;
  switch (code) {
  case kErrPathNotFound:
  case kErrReadOnly:
  case kErrDriveNotReady:
  case kErrShared10306:
  case kErrFileLockRefused:
  case kErrFileReadLockRefused:
  case kErrRecordLockRefused:
  case kErrShared10355:
  case kErrShared10360:
  case kErrShared10390:
  case kErrReadOnlyAccessDenied:
  case kErrRestructureRenameDenied:
    return 2;
  default:
    break;
  }
  // 10004 gives 3, while the neighbours 10000 and 10010 fall through to 4.
  if (code >= kErrRolledBackFirst && code <= kErrRolledBackLast)
    return 3;
  return 4;
}

std::unique_ptr<uint8_t[]> EngineAllocate(int64_t size) {
  if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX)
    return nullptr;
  // The trailing parentheses zero the bytes, and nothrow makes exhausted memory a null pointer
  // instead of an exception.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
}

// ---------------------------------------------------------------------------------------

namespace {

// The error tables of the file operations: the system error decides the engine code.
int32_t openCode(int32_t sys) {
  switch (sys) {
  case WinError::kFileNotFound:
    return kErrFileNotFound;
  case WinError::kPathNotFound:
    return kErrPathNotFound;
  case WinError::kTooManyOpenFiles:
    return kErrTooManyOpenFiles;
  case WinError::kInvalidAccess:
    return kErrAccessNotAllowed;
  default:
    return kErrAccessDenied;
  }
}

int32_t createCode(int32_t sys) {
  switch (sys) {
  case WinError::kPathNotFound:
    return kErrPathNotFound;
  case WinError::kTooManyOpenFiles:
    return kErrTooManyOpenFiles;
  default:
    return kErrAccessDenied;
  }
}

int32_t handleCode(int32_t sys) {
  return sys == WinError::kInvalidHandle ? kErrInvalidHandle : kErrAccessDenied;
}

int32_t nameCode(int32_t sys) {
  switch (sys) {
  case WinError::kFileNotFound:
    return kErrFileNotFound;
  case WinError::kPathNotFound:
    return kErrPathNotFound;
  default:
    return kErrAccessDenied;
  }
}

// A sys of 0 means that no system call reported an error, as with a short read, so only the engine
// code is set. The constant false lets callers return the result directly.
bool fail(uint16_t op, int32_t sys, int32_t code) {
  if (sys != 0)
    RecordOsFailure(op, sys);
  SetEngineError(code);
  return false;
}

// The length flag matters even though a name is stored: that name was cut, and using it could
// reach a different file.
bool usableName(const TEngineFile &file, uint16_t op) {
  if (!file.nameTooLong && !file.name.empty())
    return true;
  return fail(op, file.nameTooLong ? WinError::kFilenameTooLong : WinError::kFileNotFound,
              file.nameTooLong ? kErrAccessDenied : kErrFileNotFound);
}

} // namespace

// Does nothing on a closed file, and a second call keeps the cache already there.
void EngineFileKeepReadCache(TEngineFile &file) {
  if (file.handle >= 0 && !file.cache)
    file.cache = std::make_shared<TReadCache>();
}

// The cached blocks and position belong to the former file and go with it. Close an open file
// first, because its handle is overwritten here. A name of 2000 bytes is accepted; one of 2001 is
// cut to 2000 and flagged.
void EngineFileSetName(TEngineFile &file, std::string_view name) {
  file.cache.reset();
  file.nameTooLong = name.size() > kEngineFileNameMax;
  file.name.assign(name.substr(0, kEngineFileNameMax));
  file.handle = -1;
  file.position = 0;
}

bool EngineFileOpen(TEngineFile &file, bool readOnly, bool shared) {
  if (!usableName(file, OsOp::kOpen))
    return false;
  // The handle arrives in a local, so a failed open leaves the record's handle and position
  // untouched.
  int fd = -1;
  const int32_t sys = files::openExisting(
      file.name, readOnly, shared ? files::Sharing::Shared : files::Sharing::Exclusive, &fd);
  if (sys != 0)
    return fail(OsOp::kOpen, sys, openCode(sys));
  file.handle = fd;
  file.position = 0;
  return true;
}

bool EngineFileCreate(TEngineFile &file) {
  if (file.nameTooLong)
    return fail(OsOp::kOpen, WinError::kFilenameTooLong, kErrAccessDenied);
  // An empty name gives 9900 here, whereas opening with one gives 9903.
  if (file.name.empty())
    return fail(OsOp::kOpen, WinError::kPathNotFound, kErrPathNotFound);
  int fd = -1;
  const int32_t sys = files::createAlways(file.name, &fd);
  if (sys != 0)
    return fail(OsOp::kOpen, sys, createCode(sys));
  file.handle = fd;
  file.position = 0;
  return true;
}

bool EngineFileClose(TEngineFile &file) {
  file.cache.reset();
  const int fd = file.handle;
  // Cleared before the call, so a failed close is not tried again on the same number. The name
  // stays, which allows a reopening.
  file.handle = -1;
  const int32_t sys = files::closeFile(fd);
  if (sys != 0)
    return fail(OsOp::kClose, sys, handleCode(sys));
  return true;
}

bool EngineFileDelete(const std::string &name) {
  if (name.empty() || name.size() > kEngineFileNameMax)
    return fail(OsOp::kDelete, WinError::kFileNotFound, kErrFileNotFound);
  const int32_t sys = files::deleteFile(name);
  if (sys != 0)
    return fail(OsOp::kDelete, sys, nameCode(sys));
  return true;
}

bool EngineFileRename(TEngineFile &file, const std::string &newName) {
  if (!usableName(file, OsOp::kRename))
    return false;
  if (newName.empty() || newName.size() > kEngineFileNameMax)
    return fail(OsOp::kRename, WinError::kPathNotFound, kErrPathNotFound);
  const int32_t sys = files::renameNoReplace(file.name, newName);
  if (sys != 0)
    return fail(OsOp::kRename, sys, nameCode(sys));
  // This also resets handle, position and cache, so the file should be closed before it is renamed
  // and opened again afterwards.
  EngineFileSetName(file, newName);
  return true;
}

bool EngineFileRead(TEngineFile &file, int64_t pos, void *buffer, size_t n) {
  if (file.cache && file.cache->read(file.handle, pos, buffer, n)) {
    file.position = pos + static_cast<int64_t>(n);
    return true;
  }
  return EngineFileReadPastCache(file, pos, buffer, n);
}

bool EngineFileReadPastCache(TEngineFile &file, int64_t pos, void *buffer, size_t n) {
  size_t got = 0;
  const int32_t sys = files::readAt(file.handle, pos, buffer, n, &got);
  if (sys != 0)
    return fail(OsOp::kRead, sys, handleCode(sys));
  // The position follows the bytes really read: asking for 100 at 1000 and getting 40 leaves it at
  // 1040 and reports 10070.
  file.position = pos + static_cast<int64_t>(got);
  if (got < n)
    return fail(OsOp::kRead, 0, kErrShortRead);
  return true;
}

bool EngineFileReadCurrent(TEngineFile &file, void *buffer, size_t n) {
  return EngineFileRead(file, file.position, buffer, n);
}

bool EngineFileWrite(TEngineFile &file, int64_t pos, const void *buffer, size_t n) {
  // A zero length is a request to cut the file at pos, so callers must not pass a computed length
  // of 0 expecting no effect.
  if (n == 0) {
    const int32_t sys = files::truncateAt(file.handle, pos);
    if (file.cache)
      file.cache->truncated(pos);
    if (sys != 0)
      return fail(OsOp::kWrite, sys, handleCode(sys));
    file.position = pos;
    return true;
  }
  size_t written = 0;
  const int32_t sys = files::writeAt(file.handle, pos, buffer, n, &written);
  file.position = pos + static_cast<int64_t>(written);
  // Only a complete write may enter the cache. After a partial or failed one the file's content in
  // that range is uncertain, so the whole range is dropped: with 200 of 512 bytes written at 2048,
  // position becomes 2248 and all 512 bytes are forgotten.
  if (file.cache) {
    if (sys == 0 && written == n)
      file.cache->wrote(pos, buffer, n);
    else
      file.cache->forget(pos, n);
  }
  // Tested before the general table, which would turn a full disk into 10140.
  if (sys == WinError::kDiskFull)
    return fail(OsOp::kWrite, sys, kErrShortWrite);
  if (sys != 0)
    return fail(OsOp::kWrite, sys, handleCode(sys));
  if (written < n)
    return fail(OsOp::kWrite, 0, kErrShortWrite);
  return true;
}

bool EngineFileWriteCurrent(TEngineFile &file, const void *buffer, size_t n) {
  return EngineFileWrite(file, file.position, buffer, n);
}

int64_t EngineFileSize(TEngineFile &file) {
  int64_t size = 0;
  const int32_t sys = files::fileSize(file.handle, &size);
  if (sys != 0) {
    fail(OsOp::kSeekEnd, sys, handleCode(sys));
    return -1;
  }
  return size;
}

bool EngineFileFlush(TEngineFile &file, bool *reopened) {
  if (reopened != nullptr)
    *reopened = false;
  const int32_t sys = files::flushFile(file.handle);
  if (sys == 0)
    return true;
  if (sys == WinError::kTooManyOpenFiles) {
    // Closing the file forces its data out; open it again as it was.
    EngineLastOsOperation = OsOp::kFlush;
    // Only the EngineLast pair is set, so a successful reopening leaves the engine status as it
    // was.
    EngineLastOsError = sys;
    // The reopened file starts at position 0 and without a read cache, so a caller using the
    // current position or the cache must set them up again.
    if (!EngineFileClose(file) || !EngineFileOpen(file, false, false))
      return false;
    if (reopened != nullptr)
      *reopened = true;
    return true;
  }
  return fail(OsOp::kFlush, sys, handleCode(sys));
}

bool EngineFileWriteZeros(TEngineFile &file, int64_t pos, int64_t n) {
  if (n <= 0)
    return true;
  if (n > 1024) {
    // If the allocation fails, control falls through to the loop below, which needs no memory of
    // its own.
    if (auto whole = EngineAllocate(n))
      return EngineFileWrite(file, pos, whole.get(), static_cast<size_t>(n));
  }
  static const uint8_t zeros[1024] = {};
  while (n > 0) {
    // 2500 bytes go out as 1024, 1024 and 452. A piece is at least 1 byte, so the write never
    // becomes a truncation. Pieces written before a failure remain.
    const int64_t piece = std::min<int64_t>(n, sizeof zeros);
    if (!EngineFileWrite(file, pos, zeros, static_cast<size_t>(piece)))
      return false;
    pos += piece;
    n -= piece;
  }
  return true;
}

bool EngineFileCopy(const std::string &from, const std::string &to, bool deleteSource) {
  const int32_t sys = files::copyNoReplace(from, to);
  if (sys != 0)
    return fail(OsOp::kWrite, sys, kErrShortWrite);
  // When the deletion fails the result is false although the copy is complete, and both files
  // exist.
  if (deleteSource)
    return EngineFileDelete(from);
  return true;
}

std::optional<TFileStamp> EngineFileStamp(const std::string &name) {
  if (name.empty() || name.size() > kEngineFileNameMax)
    return std::nullopt;
  struct stat st {};
  // Returns without touching the status, so a stamp can be taken in the middle of an operation.
  if (::stat(files::findExistingName(name).c_str(), &st) != 0)
    return std::nullopt;
  constexpr int64_t kNs = 1000000000;
  return TFileStamp{.device = uint64_t(st.st_dev),
                    .inode = uint64_t(st.st_ino),
                    .size = int64_t(st.st_size),
                    .modifiedNs = int64_t(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
                    .changedNs = int64_t(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
}

bool EngineFileExists(const std::string &name) {
  // An unusable name counts as a missing file, with no system call made.
  const int32_t sys = name.empty() || name.size() > kEngineFileNameMax ? WinError::kFileNotFound
                                                                       : files::fileExists(name);
  if (sys == 0)
    return true;
  EngineLastOsOperation = OsOp::kAttributes;
  EngineLastOsError = sys;
  if (EngineOsError == 0) {
    EngineOsOperation = OsOp::kAttributes;
    EngineOsError = sys;
  }
  return false;
}

// ---------------------------------------------------------------------------------------

void SplitNameList(std::string_view list, std::string &first, std::string &rest) {
  const auto semi = list.find(';');
  if (semi == std::string_view::npos) {
    first.assign(list);
    rest.assign(list);
    return;
  }
  // The list must not view the memory of `first`, which is overwritten here before the rest is
  // taken.
  first.assign(list.substr(0, semi));
  rest.assign(list.substr(semi + 1));
}

bool HasExtension(std::string_view name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos)
    return false;
  // The dot must belong to the last path component: "dir.d/file" has no extension, "dir.d/file.x"
  // has one.
  return name.find('/', dot) == std::string_view::npos;
}

// "a/b.tmp" with "IX" gives "a/b.IX"; "dir.d/file" gives "dir.d/file.IX", its directory left
// whole.
std::string ForceExtension(std::string_view name, std::string_view extension) {
  std::string result(name);
  if (HasExtension(name))
    result.erase(result.find_last_of('.'));
  result += '.';
  result += extension;
  return result;
}

TPairName NameList(std::string_view list) {
  std::string first, rest;
  SplitNameList(list, first, rest);
  // The splitter repeats the whole text when there is no ";", so this test and the one on the rest
  // keep a repeated part from posing as a further name. "a;b" gives index "b" and an empty third;
  // "a;b;c;d" gives third "c;d".
  if (list.find(';') == std::string_view::npos)
    return TPairName(first);
  std::string second, third;
  SplitNameList(rest, second, third);
  if (rest.find(';') == std::string::npos)
    third.clear();
  return TPairName(first, second, third);
}

TFileBlockNames FileBlockNames(const TPairName &name) {
  TFileBlockNames names;
  names.data = ForceExtension(name.data, "DAT");
  // With data "d/x.tmp" and no index name, the pair becomes "d/x.DAT" and "d/x.IX".
  names.index = ForceExtension(name.index.empty() ? name.data : name.index, "IX");
  names.journal = ForceExtension(name.data, "DIA");
  names.third = name.third;
  return names;
}

} // namespace quivel::recordstore
