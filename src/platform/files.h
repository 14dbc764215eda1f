#pragma once

// File primitives over POSIX with the semantics the record store was written against:
// files are opened exclusively (another open of the same file, from this process or another,
// fails with a sharing violation), renames and copies refuse to replace an existing target,
// an existing file is found whatever the case of its name, and every failure is reported as
// the Windows system error number that the engine's error tables are keyed on.
//
// All functions return 0 on success or a Windows system error number (see WinError below).
// No function throws, and none uses Qt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quivel::platform {

// The Windows system error numbers that the engine distinguishes, plus a few that only end
// up in the error log.
namespace WinError {
inline constexpr int32_t kSuccess = 0;
inline constexpr int32_t kFileNotFound = 2;
inline constexpr int32_t kPathNotFound = 3;
inline constexpr int32_t kTooManyOpenFiles = 4;
inline constexpr int32_t kAccessDenied = 5;
inline constexpr int32_t kInvalidHandle = 6;
inline constexpr int32_t kNotEnoughMemory = 8;
inline constexpr int32_t kInvalidAccess = 12;
inline constexpr int32_t kNotSameDevice = 17;
inline constexpr int32_t kGenFailure = 31;
inline constexpr int32_t kSharingViolation = 32;
inline constexpr int32_t kFileExists = 80;
inline constexpr int32_t kDiskFull = 112;
inline constexpr int32_t kFilenameTooLong = 206;
inline constexpr int32_t kIoDevice = 1117;
} // namespace WinError

// Maps an errno value to the Windows system error number. `path` is the file the call was
// about; with ENOENT it decides between "file not found" (2, the directory exists) and
// "path not found" (3, a directory of the path is missing).
int32_t winErrorFromErrno(int err, const std::string &path = std::string());

// How a file is shared with other opens of it.
enum class Sharing {
  Exclusive, // no other open may exist (flock LOCK_EX)
  Shared,    // other shared opens may exist, exclusive ones may not (flock LOCK_SH)
};

// Returns `path` when it names an existing file; otherwise the first entry of its directory
// (in byte order) whose name equals the last component of `path` ignoring ASCII case;
// otherwise `path` unchanged. Files copied from Windows may carry any case.
std::string findExistingName(const std::string &path);

// Opens an existing file (found case-insensitively) for reading, or for reading and writing,
// and takes the lock that `sharing` asks for without waiting. A lock held elsewhere gives
// kSharingViolation. The open never blocks: a FIFO opens at once (and reads as empty). On
// success *fd is the descriptor (close-on-exec); otherwise -1.
int32_t openExisting(const std::string &path, bool readOnly, Sharing sharing, int *fd);

// Creates a file for reading and writing, replacing an existing file of that name (found
// case-insensitively, whose spelling is kept). The file is locked exclusively before it is
// emptied, so a file that is open elsewhere is left untouched (kSharingViolation).
int32_t createAlways(const std::string &path, int *fd);

// Closes the descriptor (which releases its lock). kInvalidHandle for a descriptor that is not
// open.
int32_t closeFile(int fd);

// Reads up to n bytes at pos; *got is the number read (fewer only at the end of the file).
int32_t readAt(int fd, int64_t pos, void *buf, size_t n, size_t *got);

// Writes n bytes at pos; *written is the number written. A full disk (ENOSPC, EDQUOT) returns
// kDiskFull with *written below n, so callers can treat it as a short write.
int32_t writeAt(int fd, int64_t pos, const void *buf, size_t n, size_t *written);

// Cuts the file (or extends it with zeros) to exactly `size` bytes.
int32_t truncateAt(int fd, int64_t size);

// The size of the open file.
int32_t fileSize(int fd, int64_t *size);

// Forces the file's data to the disk.
int32_t flushFile(int fd);

// Forces the entries of the directory that holds `path` (a rename, a new or deleted file) to the
// disk, so that they outlast a crash of the system as the file's own bytes do.
int32_t syncDirectoryOf(const std::string &path);

// The whole content of the file at exactly `path`, read without a lock (a file another open
// holds reads all the same); nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string &path);

// Writes `bytes` as the file at exactly `path` (created, or emptied first), without a lock;
// with `force` they are on the disk when this returns. Where the write fails, nothing is left
// under that name.
int32_t writeWholeFile(const std::string &path, std::string_view bytes, bool force);

// True when the folder of `path` holds an entry of that name in any case, whatever it is (a file,
// a folder, a link, also a link that points nowhere): a name a new file must not take.
bool nameTaken(const std::string &path);

// True when `path` names, exactly, a regular file itself (a link to one is not).
bool isPlainFile(const std::string &path);

// Writes `bytes` as a new file at `path`, forced to the disk. Fails with kFileExists when the
// name is taken in any case (nameTaken); nothing is ever written through a link. Where the file
// system allows it the file gets its name only when it is whole (an unnamed file of the folder,
// linked into it at the end); elsewhere it is created exclusively and then written. Where the
// write fails, nothing is left under that name.
int32_t createNewFile(const std::string &path, std::string_view bytes);

// Forces the data of the file at exactly `path` to the disk (also while another open holds it);
// a link is not followed.
int32_t syncFile(const std::string &path);

// Deletes the file (found case-insensitively). Like Windows, a file that is open exclusively
// elsewhere is not deleted (kSharingViolation).
int32_t deleteFile(const std::string &path);

// Renames `from` (found case-insensitively) to `to`; fails with kFileExists when `to` exists
// in any case (other than as `from` itself), and with kSharingViolation when `from` is open
// exclusively elsewhere.
int32_t renameNoReplace(const std::string &from, const std::string &to);

// Copies `from` (found case-insensitively) to the new file `to`; fails with kFileExists when
// `to` exists in any case. A failed copy leaves no partial target behind.
int32_t copyNoReplace(const std::string &from, const std::string &to);

// 0 when the file exists (found case-insensitively), else the error of the lookup.
int32_t fileExists(const std::string &path);

} // namespace quivel::platform
