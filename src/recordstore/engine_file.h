#pragma once

// The lowest layer of the record store's engine: the engine status that every engine
// operation sets, the table of engine error codes with their classes, and the engine's file
// record `TEngineFile` with its operations, which turn system errors into engine codes.
//
// Status protocol: every engine operation starts with ResetEngineStatus(). A file operation
// that fails sets EngineOk false and EngineError to its code, and records the failing system
// call; a file operation that succeeds leaves the status as it was, so the first failure of
// an operation is never overwritten by a later step that succeeds.

#include "platform/hooks.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quivel::recordstore {

// ---------------------------------------------------------------------------------------
// Status

// The result of the last engine operation: true with EngineError 0, or false with a code.
inline bool EngineOk = true;
inline int32_t EngineError = 0;
// The first failing system call since the last reset: its operation code and system error.
inline uint16_t EngineOsOperation = 0;
inline int32_t EngineOsError = 0;
// The most recent failing system call (kept across resets).
inline uint16_t EngineLastOsOperation = 0;
inline int32_t EngineLastOsError = 0;

// The four values that ResetEngineStatus clears, for saving around a status-keeping test.
struct TEngineStatus {
  bool ok = true;
  int32_t error = 0;
  uint16_t osOperation = 0;
  int32_t osError = 0;
};

// EngineOk true, EngineError 0, EngineOsOperation and EngineOsError 0.
void ResetEngineStatus();
TEngineStatus SaveEngineStatus();
void RestoreEngineStatus(const TEngineStatus &status);

// Sets EngineOk false and EngineError to `code` (no system call involved).
void SetEngineError(int32_t code);

// Records a failing system call as the last failure, and as the first failure when
// EngineOsError is still 0.
void RecordOsFailure(uint16_t operation, int32_t systemError);

// The class of an engine error code: 0 none, 1 not found or end, 2 access, lock or drive,
// 3 rolled back, 4 every other code.
int EngineErrorClass(int32_t code);
// The class of the current EngineError.
inline int EngineErrorClass() {
  return EngineErrorClass(EngineError);
}

// Operation codes of failing system calls.
namespace OsOp {
inline constexpr uint16_t kRead = 0x3F00;
inline constexpr uint16_t kWrite = 0x4000; // also a failed truncation
inline constexpr uint16_t kSeek = 0x4200;
inline constexpr uint16_t kPosition = 0x4201;
inline constexpr uint16_t kSeekEnd = 0x4202;
inline constexpr uint16_t kOpen = 0x6C00; // open or create
inline constexpr uint16_t kClose = 0x3E00;
inline constexpr uint16_t kDelete = 0x4100;
inline constexpr uint16_t kRename = 0x5600;
inline constexpr uint16_t kFlush = 0x6800;
inline constexpr uint16_t kAttributes = 0x4300; // existence test
} // namespace OsOp

// ---------------------------------------------------------------------------------------
// Engine error codes

inline constexpr int32_t kErrDumpWriteBase = 9500; // + the I/O result of the dump write
inline constexpr int32_t kErrPathNotFound = 9900;
inline constexpr int32_t kErrTooManyOpenFiles = 9901;
inline constexpr int32_t kErrFileNotFound = 9903;
inline constexpr int32_t kErrInvalidHandle = 9904;
inline constexpr int32_t kErrAccessNotAllowed = 9908;
inline constexpr int32_t kErrTooFewPageBuffers = 10000;
inline constexpr int32_t kErrRolledBackAddRecord = 10001;
inline constexpr int32_t kErrRolledBackDeleteRecord = 10002;
inline constexpr int32_t kErrRolledBackAddKey = 10003;
inline constexpr int32_t kErrRolledBackDeleteKey = 10004;
inline constexpr int32_t kErrNeedsRebuild = 10010; // in-use byte set, or index file missing
inline constexpr int32_t kErrRecordLengthTooSmall = 10020;
inline constexpr int32_t kErrNoMemoryKeyTable = 10030;
inline constexpr int32_t kErrNoSectionBuffer = 10040;
inline constexpr int32_t kErrTooManyKeys = 10050;
inline constexpr int32_t kErrBadKeyLength = 10055;
inline constexpr int32_t kErrTooManyKeysInHeader = 10060;
inline constexpr int32_t kErrReadOnly = 10065;
inline constexpr int32_t kErrShortRead = 10070;
inline constexpr int32_t kErrShortWrite = 10075; // also a failed copy
inline constexpr int32_t kErrNotOpen = 10080;
inline constexpr int32_t kErrNoMemoryCreate = 10090;
inline constexpr int32_t kErrNoMemoryOpen = 10100;
inline constexpr int32_t kErrKeyHeaderPageSize = 10120;
inline constexpr int32_t kErrKeyHeaderKeyLength = 10121;
inline constexpr int32_t kErrKeyHeaderEntries = 10122;
inline constexpr int32_t kErrKeyTooLong = 10125;
inline constexpr int32_t kErrReferenceZero = 10130;
inline constexpr int32_t kErrReferenceOutOfRange = 10135;
inline constexpr int32_t kErrAccessDenied = 10140; // or another system error
inline constexpr int32_t kErrCloseFailed = 10160;
inline constexpr int32_t kErrKeyNumber = 10164;
inline constexpr int32_t kErrChainDamaged = 10170; // free chain or page damaged
inline constexpr int32_t kErrRollbackFailed = 10180;
inline constexpr int32_t kErrKeyNotFound = 10200;
inline constexpr int32_t kErrRecordLocked = 10205;
inline constexpr int32_t kErrNoEntryAtOrAfter = 10210;
inline constexpr int32_t kErrDataInconsistent = 10215;
inline constexpr int32_t kErrDeleteEntryNotFound = 10220;
inline constexpr int32_t kErrEntryExists = 10230;
inline constexpr int32_t kErrNoNextEntry = 10250;
inline constexpr int32_t kErrNoPrevEntry = 10260;
inline constexpr int32_t kErrEntryNotFoundNoDirection = 10270;
inline constexpr int32_t kErrKeyAtPositionEmpty = 10280;
inline constexpr int32_t kErrPositionEmpty = 10285;
inline constexpr int32_t kErrReadOnlyAccessDenied = 10397;
inline constexpr int32_t kErrRestructureRenameDenied = 10399;
inline constexpr int32_t kErrRestructureNoSavedCopy = 10410;
inline constexpr int32_t kErrNoMemoryRecordBuffers = 10411;
inline constexpr int32_t kErrRecordLengthAboveLimit = 10412;
inline constexpr int32_t kErrVarChainInvalid = 10415;
inline constexpr int32_t kErrKeyAtPositionScale = 10420;
inline constexpr int32_t kErrKeyPositionScale = 10425;
inline constexpr int32_t kErrJournalReadOnly = 10440;
inline constexpr int32_t kErrFileBlockInvalid = 10445;
inline constexpr int32_t kErrAlreadyStarted = 10450;
inline constexpr int32_t kErrTooFewPagesRequested = 10451;
inline constexpr int32_t kErrNotStarted = 10455;
inline constexpr int32_t kErrStoppedByProgress = 10460;
inline constexpr int32_t kErrSavedCopyExists = 10465;
inline constexpr int32_t kErrKeyBuilderFailed = 10470;
inline constexpr int32_t kErrConversionFailed = 10475;

// Codes of the class table that this engine never produces (they belong to the shared use of
// files, which this system does not have); the object shell still reacts to some of them.
inline constexpr int32_t kErrDriveNotReady = 10110;
inline constexpr int32_t kErrShared10306 = 10306;
inline constexpr int32_t kErrFileLockRefused = 10330;
inline constexpr int32_t kErrFileReadLockRefused = 10332;
inline constexpr int32_t kErrRecordLockRefused = 10335;
inline constexpr int32_t kErrShared10355 = 10355;
inline constexpr int32_t kErrShared10360 = 10360;
inline constexpr int32_t kErrShared10390 = 10390;
// The rolled-back codes 10001..10009 (class 3) and the "not found, end" range 10200..10299
// (class 1).
inline constexpr int32_t kErrRolledBackFirst = 10001;
inline constexpr int32_t kErrRolledBackLast = 10009;
inline constexpr int32_t kErrNotFoundFirst = 10200;
inline constexpr int32_t kErrNotFoundLast = 10299;

// ---------------------------------------------------------------------------------------
// Memory and time

// Zero-filled memory of `size` bytes, or nullptr when size <= 0 or memory runs out.
std::unique_ptr<uint8_t[]> EngineAllocate(int64_t size);

// Waits the given number of milliseconds (through the replaceable platform hook).
inline void SleepMs(uint32_t ms) {
  platform::sleepMs(ms);
}

// ---------------------------------------------------------------------------------------
// Engine files

inline constexpr size_t kEngineFileNameMax = 2000;

// One file of the engine: its handle (-1 when closed), its name and the current position
// used by the *Current operations.
class TReadCache; // recordstore/read_cache.h

struct TEngineFile {
  int handle = -1;
  std::string name;
  // True when the name given was longer than kEngineFileNameMax; such a file never opens.
  bool nameTooLong = false;
  int64_t position = 0;
  // The blocks read so far, when the file keeps a read cache (EngineFileKeepReadCache); reads
  // come from it, writes through this record keep it current. Gone when the file closes.
  std::shared_ptr<TReadCache> cache;
};

// Lets the open file keep a read cache (read_cache.h) until it is closed. Only for files that
// this process alone writes, and only through this file record.
void EngineFileKeepReadCache(TEngineFile &file);

// Sets the file's name (and its handle to -1, without closing anything).
void EngineFileSetName(TEngineFile &file, std::string_view name);

// Opens the existing file by its name: read only, or read and write; exclusively unless
// shared. 2 -> 9903, 3 -> 9900, 4 -> 9901, 12 -> 9908, others (sharing conflicts too) -> 10140.
bool EngineFileOpen(TEngineFile &file, bool readOnly, bool shared);
// Creates the file by its name (replacing a file of that name), read and write, exclusive.
// 3 -> 9900, 4 -> 9901, others -> 10140.
bool EngineFileCreate(TEngineFile &file);
// Closes the file; the handle becomes -1 even on failure. 6 -> 9904, others -> 10140.
bool EngineFileClose(TEngineFile &file);
// Deletes the file of the name. 2 -> 9903, 3 -> 9900, others -> 10140.
bool EngineFileDelete(const std::string &name);
// Renames the file of `file`'s name to `newName` (failing when that exists); on success the
// file record carries the new name. 2 -> 9903, 3 -> 9900, others -> 10140.
bool EngineFileRename(TEngineFile &file, const std::string &newName);
// Reads n bytes at pos. 6 -> 9904, others -> 10140; fewer bytes than n -> 10070.
bool EngineFileRead(TEngineFile &file, int64_t pos, void *buffer, size_t n);
// Reads n bytes at the current position, which moves past them.
bool EngineFileReadCurrent(TEngineFile &file, void *buffer, size_t n);
// As EngineFileRead, past the file's read cache (which writes keep current): for a scan of the
// whole file, whose blocks would only push the cache's useful blocks out, and for the few bytes
// of each record or page on a chain that runs all over the file, for which a block loaded and
// kept per read would cost far more (its memory, its copy) than the read itself.
bool EngineFileReadPastCache(TEngineFile &file, int64_t pos, void *buffer, size_t n);
// Writes n bytes at pos; n = 0 truncates the file at pos. 6 -> 9904, others -> 10140;
// fewer bytes written than n (a full disk) -> 10075.
bool EngineFileWrite(TEngineFile &file, int64_t pos, const void *buffer, size_t n);
// Writes n bytes at the current position, which moves past them.
bool EngineFileWriteCurrent(TEngineFile &file, const void *buffer, size_t n);
// The size of the file in bytes, or -1 on failure. 6 -> 9904, others -> 10140.
int64_t EngineFileSize(TEngineFile &file);
// Forces the file's data to the disk. When the system reports too many open files the file
// is closed and opened again (read and write, exclusive), and *reopened is set true.
// 6 -> 9904, others -> 10140.
bool EngineFileFlush(TEngineFile &file, bool *reopened = nullptr);
// Writes n zero bytes at pos (in one piece above 1024 bytes when memory allows, else in
// pieces of at most 1024 bytes).
bool EngineFileWriteZeros(TEngineFile &file, int64_t pos, int64_t n);
// Copies the file `from` to the new file `to` (failing when `to` exists: 10075), then
// deletes `from` when asked (with the errors of EngineFileDelete).
bool EngineFileCopy(const std::string &from, const std::string &to, bool deleteSource);
// What tells one state of a file from another without reading it: its identity, size and
// times of change. Two equal stamps taken at different times say that the file was not
// written between them, as far as the file system's clock can tell.
struct TFileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const TFileStamp &) const = default;
};
// The stamp of the named file (found case-insensitively); nullopt when it cannot be taken.
// Leaves the engine status as it is.
std::optional<TFileStamp> EngineFileStamp(const std::string &name);

// True when the file exists. A missing file records $4300 and the system error as the
// first failure when none was recorded yet, but does not change EngineOk.
bool EngineFileExists(const std::string &name);

// ---------------------------------------------------------------------------------------
// File names
//
// A pair of files (and the files a repair keeps beside it) is named by one path: the data
// file's, without its extension forced. A path that the program takes from the file system or
// the user names it as it stands, whatever characters it holds (";", "\", blanks, quotes):
// on this system they are characters of a name like any other. Only a caller that means a name
// list "data;index;third" (the index file, and the restructure's saved copy, elsewhere than
// beside the data file) passes one, through NameList, and only then is a name split at ";".
// "/" is the path separator.

// The names of a pair: the data file's path (the journal, the restructure's marker and note and
// the rebuild's dump take its stem too), the index file's (the data file's when empty) and the
// restructure's saved copy's (beside the data file when empty), without their extensions forced.
struct TPairName {
  // A path as it stands: the data file and the index file take its stem.
  TPairName(std::string path) : data(std::move(path)) {}
  TPairName(const char *path) : data(path) {}
  TPairName(std::string dataName, std::string indexName, std::string thirdName)
      : data(std::move(dataName)), index(std::move(indexName)), third(std::move(thirdName)) {}

  std::string data;
  std::string index;
  std::string third;
};

// The name list "data;index;third" split at its ";": an empty or absent index part names the
// data file's stem; a third part names the saved copy. Only for a caller that means a list.
TPairName NameList(std::string_view list);

// Splits at the first ";" into the first part and the rest; without ";" both are the whole.
void SplitNameList(std::string_view list, std::string &first, std::string &rest);
// True when the name has a "." after which no "/" follows.
bool HasExtension(std::string_view name);
// Replaces the extension, or appends "." and the extension.
std::string ForceExtension(std::string_view name, std::string_view extension);

// The files of one file pair, with their extensions set.
struct TFileBlockNames {
  std::string data;    // the data name + ".DAT"
  std::string index;   // the index name (the data name when empty) + ".IX"
  std::string journal; // the data name + ".DIA"
  std::string third;   // the third name without an extension forced (empty when absent)
};
TFileBlockNames FileBlockNames(const TPairName &name);

} // namespace quivel::recordstore
