/*
 * Turns POSIX file calls into operations that fail with Windows error numbers, with flock standing
 * in for Windows sharing modes. Functions that accept a name in any case resolve it first through
 * findExistingName; openExisting, createAlways and the source side of copyNoReplace then go
 * through openLocked, which gives out a descriptor only once the lock is held. Reads and writes on
 * that descriptor carry their own offset, and closing it gives up the lock. Making a new or
 * renamed entry durable takes a separate syncDirectoryOf call afterwards.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace quivel::platform {

namespace {

// "a/b/c.dat" gives "a/b", "c.dat" gives "." and "/c.dat" gives "/", so the result is never empty.
std::string directoryOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// stat follows links, so a link that points nowhere counts as not existing; nameTaken adds lstat
// for that case.
bool existsExactly(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Folds only a-z byte by byte, so the bytes of accented letters must match exactly.
bool equalsIgnoringAsciiCase(const std::string &a, const char *b) {
  const size_t n = a.size();
  for (size_t i = 0; i < n; ++i) {
    if (b[i] == '\0')
      return false;
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z')
      x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z')
      y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y)
      return false;
  }
  // All of a matched; b must end here too, or "abc" would equal "abcd".
  return b[n] == '\0';
}

// Takes the lock without waiting; a lock held by another open description is a sharing violation.
int32_t lockFile(int fd, Sharing sharing) {
  // LOCK_NB turns waiting into EWOULDBLOCK. flock ties the lock to the open description, so two
  // separate opens within one process conflict just as two processes do.
  const int op = (sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd, op) != 0) {
    if (errno == EINTR)
      continue;
    if (errno == EWOULDBLOCK)
      return WinError::kSharingViolation;
    return winErrorFromErrno(errno);
  }
  return WinError::kSuccess;
}

// A signal can interrupt an open before it yields a descriptor, so EINTR starts it again. mode
// counts only when the flags can create a file; O_CLOEXEC keeps the descriptor out of programs
// started by exec.
int openRetrying(const char *path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens `path` and takes the lock; on failure nothing stays open.
int32_t openLocked(const std::string &path, int flags, Sharing sharing, int *fd, mode_t mode = 0) {
  *fd = -1;
  const int f = openRetrying(path.c_str(), flags, mode);
  if (f < 0)
    return winErrorFromErrno(errno, path);
  struct stat st {};
  // A folder opens without error when only reading is asked for; it is turned away here with the
  // same number that EISDIR gives for a writing open.
  if (::fstat(f, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(f);
    return WinError::kAccessDenied;
  }
  if (const int32_t e = lockFile(f, sharing); e != 0) {
    ::close(f);
    return e;
  }
  *fd = f;
  return WinError::kSuccess;
}

// True when `to` names an existing file other than `from` itself, in any case.
bool targetTaken(const std::string &from, const std::string &to) {
  const std::string existing = findExistingName(to);
  if (!existsExactly(existing))
    return false;
  struct stat a {
  }, b{};
  // Equal device and inode mean the same file: renaming "a.dat" to "A.DAT" finds "a.dat" here and
  // must not be refused for that. An empty `from`, as copyNoReplace passes, skips this test, so a
  // copy onto its own source is refused.
  if (!from.empty() && ::stat(from.c_str(), &a) == 0 && ::stat(existing.c_str(), &b) == 0 &&
      a.st_dev == b.st_dev && a.st_ino == b.st_ino)
    return false;
  return true;
}

} // namespace

int32_t winErrorFromErrno(int err, const std::string &path) {
  switch (err) {
  case 0:
    return WinError::kSuccess;
  case ENOENT:
    if (!path.empty()) {
      struct stat st {};
      const std::string dir = directoryOf(path);
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return WinError::kPathNotFound;
    }
    return WinError::kFileNotFound;
  case ENOTDIR:
    return WinError::kPathNotFound;
  case EMFILE:
  case ENFILE:
    return WinError::kTooManyOpenFiles;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
    return WinError::kAccessDenied;
  case EBADF:
    return WinError::kInvalidHandle;
  case ENOMEM:
    return WinError::kNotEnoughMemory;
  case EINVAL:
    return WinError::kInvalidAccess;
  case EXDEV:
    return WinError::kNotSameDevice;
  case EWOULDBLOCK:
  case ETXTBSY:
  case EBUSY:
    return WinError::kSharingViolation;
  case EEXIST:
    return WinError::kFileExists;
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return WinError::kDiskFull;
  case ENAMETOOLONG:
    return WinError::kFilenameTooLong;
  case EIO:
    return WinError::kIoDevice;
  default:
    return WinError::kGenFailure;
  }
}

// Only the last component is matched loosely; the folders before it must be spelled exactly.
std::string findExistingName(const std::string &path) {
  if (path.empty() || existsExactly(path))
    return path;
  const std::string base = baseNameOf(path);
  if (base.empty() || base == "." || base == "..")
    return path;
  const std::string dirPath = directoryOf(path);
  DIR *dir = ::opendir(dirPath.c_str());
  if (dir == nullptr)
    return path;
  std::vector<std::string> matches;
  while (const dirent *entry = ::readdir(dir)) {
    if (equalsIgnoringAsciiCase(base, entry->d_name))
      matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty())
    return path;
  // readdir promises no order, so sorting makes the choice repeatable: "KUNDEN.dat" wins over
  // "kunden.dat" because capitals have the lower byte values.
  std::sort(matches.begin(), matches.end());
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? matches.front() : path.substr(0, slash + 1) + matches.front();
}

int32_t openExisting(const std::string &path, bool readOnly, Sharing sharing, int *fd) {
  // O_NONBLOCK: a FIFO (or a device) under a file's name must not block the open; on a regular
  // file the flag changes nothing.
  return openLocked(findExistingName(path), (readOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY,
                    sharing, fd);
}

int32_t createAlways(const std::string &path, int *fd) {
  *fd = -1;
  // The existing spelling is reused; otherwise O_CREAT would make a second file that differs only
  // in case.
  const std::string target = findExistingName(path);
  int f = -1;
  // O_TRUNC would empty a file that another program holds open; lock first, then cut.
  if (const int32_t e = openLocked(target, O_RDWR | O_CREAT, Sharing::Exclusive, &f, 0666); e != 0)
    return e;
  if (::ftruncate(f, 0) != 0) {
    const int32_t e = winErrorFromErrno(errno, target);
    ::close(f);
    return e;
  }
  *fd = f;
  return WinError::kSuccess;
}

int32_t closeFile(int fd) {
  if (fd < 0)
    return WinError::kInvalidHandle;
  // After EINTR Linux has already released the descriptor. A second close could hit one that
  // another thread has just opened, so this counts as closed.
  if (::close(fd) != 0 && errno != EINTR)
    return winErrorFromErrno(errno);
  return WinError::kSuccess;
}

int32_t readAt(int fd, int64_t pos, void *buf, size_t n, size_t *got) {
  *got = 0;
  if (fd < 0)
    return WinError::kInvalidHandle;
  if (pos < 0)
    return WinError::kInvalidAccess;
  auto *p = static_cast<unsigned char *>(buf);
  // pread may deliver less than asked, so the loop goes on until n bytes or the end. Asking for
  // 100 bytes at 50 in a 120-byte file gives 70, then 0: *got is 70 and the result is still
  // kSuccess.
  while (*got < n) {
    const ssize_t r = ::pread(fd, p + *got, n - *got, static_cast<off_t>(pos + *got));
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return winErrorFromErrno(errno);
    }
    if (r == 0)
      break; // end of file
    *got += static_cast<size_t>(r);
  }
  return WinError::kSuccess;
}

int32_t writeAt(int fd, int64_t pos, const void *buf, size_t n, size_t *written) {
  *written = 0;
  if (fd < 0)
    return WinError::kInvalidHandle;
  if (pos < 0)
    return WinError::kInvalidAccess;
  const auto *p = static_cast<const unsigned char *>(buf);
  // pwrite may also take only a part. With n = 100, 60 bytes taken and then ENOSPC, the result is
  // kDiskFull and *written stays at 60.
  while (*written < n) {
    const ssize_t r = ::pwrite(fd, p + *written, n - *written, static_cast<off_t>(pos + *written));
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return winErrorFromErrno(errno);
    }
    // No progress and no error would repeat for ever, so it ends as a full disk.
    if (r == 0)
      return WinError::kDiskFull;
    *written += static_cast<size_t>(r);
  }
  return WinError::kSuccess;
}

int32_t truncateAt(int fd, int64_t size) {
  if (fd < 0)
    return WinError::kInvalidHandle;
  if (size < 0)
    return WinError::kInvalidAccess;
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR)
      return winErrorFromErrno(errno);
  }
  return WinError::kSuccess;
}

int32_t fileSize(int fd, int64_t *size) {
  *size = 0;
  if (fd < 0)
    return WinError::kInvalidHandle;
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return winErrorFromErrno(errno);
  *size = static_cast<int64_t>(st.st_size);
  return WinError::kSuccess;
}

int32_t flushFile(int fd) {
  if (fd < 0)
    return WinError::kInvalidHandle;
  while (::fsync(fd) != 0) {
    if (errno == EINTR)
      continue;
    // Pipes and some special files cannot be synced; there is nothing to force out then.
    if (errno == EINVAL || errno == EROFS)
      return WinError::kSuccess;
    return winErrorFromErrno(errno);
  }
  return WinError::kSuccess;
}

int32_t syncDirectoryOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return winErrorFromErrno(errno, dir);
  const int32_t result = flushFile(fd);
  ::close(fd);
  return result;
}

std::optional<std::string> readWholeFile(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string bytes;
  char buf[65536];
  size_t got = 0;
  int32_t e = WinError::kSuccess;
  // The length collected so far is also the next read offset. An empty read marks the end; an
  // error discards what was collected, so half a file is never returned.
  while ((e = readAt(fd, static_cast<int64_t>(bytes.size()), buf, sizeof buf, &got)) ==
             WinError::kSuccess &&
         got > 0)
    bytes.append(buf, got);
  ::close(fd);
  if (e != WinError::kSuccess)
    return std::nullopt;
  return bytes;
}

namespace {

// Writes `bytes` into the new file `fd` made at `path` (forced to the disk where asked) and closes
// it; what a failed write left of the file goes.
int32_t fillNewFile(int fd, const std::string &path, std::string_view bytes, bool force) {
  size_t written = 0;
  int32_t e = writeAt(fd, 0, bytes.data(), bytes.size(), &written);
  if (e == WinError::kSuccess && force)
    e = flushFile(fd);
  // The close runs in the initialiser, whatever happened before; its own error counts only when
  // nothing failed earlier, so the first cause is reported.
  if (const int32_t c = closeFile(fd); e == WinError::kSuccess)
    e = c;
  if (e != WinError::kSuccess)
    ::unlink(path.c_str());
  return e;
}

} // namespace

int32_t writeWholeFile(const std::string &path, std::string_view bytes, bool force) {
  // O_TRUNC cuts an existing file at once: its old content is gone as soon as this open succeeds.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0)
    return winErrorFromErrno(errno, path);
  return fillNewFile(fd, path, bytes, force);
}

bool nameTaken(const std::string &path) {
  struct stat st {};
  // lstat catches an entry of the exact name; findExistingName answers with a different string
  // when only the case differs.
  return ::lstat(path.c_str(), &st) == 0 || findExistingName(path) != path;
}

bool isPlainFile(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int32_t createNewFile(const std::string &path, std::string_view bytes) {
  // This look alone finds names that differ in case. The exact name is checked again by linkat or
  // O_EXCL below, should it appear in between.
  if (nameTaken(path))
    return WinError::kFileExists;
#ifdef O_TMPFILE
  // An unnamed file of the folder, named by a link when it is whole: a kill on the way leaves
  // nothing. linkat refuses a name that is taken, a link to nowhere included.
  if (const int fd = openRetrying(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY, 0666); fd >= 0) {
    size_t written = 0;
    int32_t e = writeAt(fd, 0, bytes.data(), bytes.size(), &written);
    // The data goes to the disk before the name exists, so the name does not appear on a file that
    // is still unwritten.
    if (e == WinError::kSuccess)
      e = flushFile(fd);
    if (e == WinError::kSuccess) {
      // AT_SYMLINK_FOLLOW makes linkat go through the /proc entry to the unnamed file; without it
      // the call would try to link the /proc symlink itself.
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        e = winErrorFromErrno(errno, path);
    }
    ::close(fd);
    // Without /proc the file cannot be named: it is written the other way below.
    if (e != WinError::kFileNotFound && e != WinError::kPathNotFound)
      return e;
  }
#endif
  // Also reached when the file system does not support O_TMPFILE and the open above failed.
  const int fd =
      openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
  if (fd < 0)
    return winErrorFromErrno(errno, path);
  // The file was made here, exclusively: what a failed write left of it may go.
  return fillNewFile(fd, path, bytes, true);
}

int32_t syncFile(const std::string &path) {
  const int fd = openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return winErrorFromErrno(errno, path);
  const int32_t e = flushFile(fd);
  ::close(fd);
  return e;
}

int32_t deleteFile(const std::string &path) {
  const std::string target = findExistingName(path);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0)
    return winErrorFromErrno(errno, target);
  if (S_ISDIR(st.st_mode))
    return WinError::kAccessDenied;
  if (S_ISREG(st.st_mode)) {
    // Windows refuses to delete a file that is open without delete sharing; the exclusive
    // lock test gives the same answer for a file that the engine holds open.
    int fd = openRetrying(target.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd >= 0) {
      const int32_t e = lockFile(fd, Sharing::Exclusive);
      if (e != 0) {
        ::close(fd);
        return e;
      }
      // The lock is held across the unlink, so no open that takes a lock can succeed in between.
      const int32_t result = ::unlink(target.c_str()) == 0 ? 0 : winErrorFromErrno(errno, target);
      ::close(fd);
      return result;
    }
  }
  if (::unlink(target.c_str()) != 0)
    return winErrorFromErrno(errno, target);
  return WinError::kSuccess;
}

int32_t renameNoReplace(const std::string &from, const std::string &to) {
  const std::string source = findExistingName(from);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0)
    return winErrorFromErrno(errno, source);
  if (targetTaken(source, to))
    return WinError::kFileExists;
  int fd = -1;
  if (S_ISREG(st.st_mode)) {
    fd = openRetrying(source.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd >= 0) {
      if (const int32_t e = lockFile(fd, Sharing::Exclusive); e != 0) {
        ::close(fd);
        return e;
      }
    }
  }
  int32_t result = WinError::kSuccess;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: a hard link also refuses an existing target.
      if (::link(source.c_str(), to.c_str()) != 0)
        result = winErrorFromErrno(errno, to);
      else if (::unlink(source.c_str()) != 0)
        result = winErrorFromErrno(errno, source);
    } else {
      // The source was found above, so ENOENT points to the target's folder; looking at `to` turns
      // a missing folder into kPathNotFound.
      result = winErrorFromErrno(errno, errno == ENOENT ? to : source);
    }
  }
  if (fd >= 0)
    ::close(fd);
  return result;
}

int32_t copyNoReplace(const std::string &from, const std::string &to) {
  int src = -1;
  if (const int32_t e = openLocked(findExistingName(from), O_RDONLY, Sharing::Shared, &src); e != 0)
    return e;
  if (targetTaken(std::string(), to)) {
    ::close(src);
    return WinError::kFileExists;
  }
  const int dst = openRetrying(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (dst < 0) {
    const int32_t e = winErrorFromErrno(errno, to);
    ::close(src);
    return e;
  }
  // Copies in steps of 64 KiB: a file of 100000 bytes takes reads of 65536 and 34464 bytes, then
  // an empty one ends the loop.
  std::vector<unsigned char> buffer(1 << 16);
  int64_t pos = 0;
  int32_t result = WinError::kSuccess;
  for (;;) {
    size_t got = 0;
    result = readAt(src, pos, buffer.data(), buffer.size(), &got);
    if (result != 0 || got == 0)
      break;
    size_t written = 0;
    result = writeAt(dst, pos, buffer.data(), got, &written);
    if (result == 0 && written != got)
      result = WinError::kDiskFull;
    if (result != 0)
      break;
    pos += static_cast<int64_t>(got);
  }
  ::close(src);
  // close can still report a delayed write error, which makes the copy a failure; an earlier error
  // takes precedence.
  if (::close(dst) != 0 && result == 0)
    result = winErrorFromErrno(errno, to);
  // The target was created exclusively above, so what is removed here is this copy's own file.
  if (result != 0)
    ::unlink(to.c_str());
  return result;
}

// Only the success of stat is tested, so a folder counts as existing too, and a link is judged by
// what it points to.
int32_t fileExists(const std::string &path) {
  const std::string target = findExistingName(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0)
    return winErrorFromErrno(errno, target);
  return WinError::kSuccess;
}

} // namespace quivel::platform
