// The calls that write a file by its name, defined in the test programs (own_writes.h). Each
// notes the path where a watch wants it and goes on to the next definition of the call (the
// sanitizer's or the C library's).
//
// The definitions carry the library's names as assembler names only, so that they do not clash
// with the headers' declarations. A call that only reads returns to the library at once; the path
// of a write is made absolute and normal in buffers on the stack, so that nothing but a noted
// path allocates memory or takes a lock (a write may come from a child between fork and exec).

#include "own_writes.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quivel::test {
namespace {

// The folders of one watch. A slot is filled while no call reads it: `readers` counts the calls
// looking at it, and a slot given up is only filled again when none is.
struct WatchSlot {
  std::atomic<bool> active{false};
  std::atomic<int> readers{0};
  bool used = false; // taken by a watch (under registration())
  std::vector<std::string> folders;
  std::string except;
  std::mutex mutex; // guards noted
  std::vector<std::string> noted;
};

constexpr int kSlots = 8;

// Never destroyed: the library's calls go on after the program's statics are gone.
WatchSlot *slots() {
  static WatchSlot *s = new WatchSlot[kSlots];
  return s;
}

std::mutex &registration() {
  static auto *m = new std::mutex;
  return *m;
}

std::atomic<int> &activeWatches() {
  static std::atomic<int> n{0};
  return n;
}

// A path made absolute and normal: no ".", "..", empty components or trailing separator.
struct Path {
  static constexpr size_t kMax = 8192;
  char text[kMax];
  size_t size = 0;
};

// The directory `dirfd` stands for (the working directory for AT_FDCWD) into out.
bool baseOf(int dirfd, char *out, size_t room, size_t &size) {
  if (dirfd == AT_FDCWD) {
    if (getcwd(out, room) == nullptr)
      return false;
    size = std::strlen(out);
    return true;
  }
  if (dirfd < 0)
    return false;
  char link[32] = "/proc/self/fd/";
  char digits[16];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(dirfd); n == 0 || v > 0; v /= 10)
    digits[n++] = static_cast<char>('0' + v % 10);
  size_t at = std::strlen(link);
  while (n > 0)
    link[at++] = digits[--n];
  link[at] = '\0';
  const ssize_t got = readlink(link, out, room - 1);
  if (got <= 0 || out[0] != '/')
    return false;
  size = static_cast<size_t>(got);
  out[size] = '\0';
  return true;
}

bool absolutePath(int dirfd, const char *path, Path &result) {
  if (path == nullptr || *path == '\0')
    return false;
  char raw[Path::kMax];
  size_t n = 0;
  if (path[0] != '/') {
    if (!baseOf(dirfd, raw, Path::kMax / 2, n))
      return false;
    raw[n++] = '/';
  }
  const size_t length = std::strlen(path);
  if (n + length >= Path::kMax)
    return false;
  std::memcpy(raw + n, path, length);
  n += length;
  result.size = 0;
  for (size_t i = 0; i < n;) {
    while (i < n && raw[i] == '/')
      ++i;
    size_t j = i;
    while (j < n && raw[j] != '/')
      ++j;
    const size_t part = j - i;
    if (part == 2 && raw[i] == '.' && raw[i + 1] == '.') {
      while (result.size > 0 && result.text[result.size - 1] != '/')
        --result.size;
      if (result.size > 0)
        --result.size;
    } else if (part > 0 && !(part == 1 && raw[i] == '.')) {
      result.text[result.size++] = '/';
      std::memcpy(result.text + result.size, raw + i, part);
      result.size += part;
    }
    i = j;
  }
  if (result.size == 0)
    result.text[result.size++] = '/';
  result.text[result.size] = '\0';
  return true;
}

// Whether `path` is `folder` or lies below it.
bool below(const Path &path, const std::string &folder) {
  return path.size >= folder.size() && std::memcmp(path.text, folder.data(), folder.size()) == 0 &&
         (path.size == folder.size() || path.text[folder.size()] == '/' ||
          (!folder.empty() && folder.back() == '/'));
}

// Whether the name at the top of `folder` on the way to `path` (below it) names the program.
bool namesProgramBelow(const Path &path, const std::string &folder) {
  if (path.size <= folder.size() + 1 || path.text[folder.size()] != '/')
    return false;
  const char *name = path.text + folder.size() + 1;
  const char *end = std::find(name, path.text + path.size, '/');
  static constexpr char kProgram[] = "quivel";
  const size_t want = sizeof kProgram - 1;
  for (const char *p = name; p + want <= end; ++p) {
    size_t k = 0;
    while (k < want && (p[k] | 0x20) == kProgram[k])
      ++k;
    if (k == want)
      return true;
  }
  return false;
}

void noteIn(WatchSlot &slot, const Path &path) {
  if (!slot.except.empty() && below(path, slot.except))
    return;
  for (const std::string &folder : slot.folders) {
    if (below(path, folder) && namesProgramBelow(path, folder)) {
      const std::string p(path.text, path.size);
      std::lock_guard<std::mutex> lock(slot.mutex);
      if (std::find(slot.noted.begin(), slot.noted.end(), p) == slot.noted.end())
        slot.noted.push_back(p);
      return;
    }
  }
}

// A write of `path` (relative to dirfd) by this process.
void wrote(int dirfd, const char *path) {
  if (activeWatches().load() == 0)
    return;
  const int saved = errno;
  Path p;
  if (absolutePath(dirfd, path, p)) {
    WatchSlot *s = slots();
    for (int i = 0; i < kSlots; ++i) {
      s[i].readers.fetch_add(1);
      if (s[i].active.load())
        noteIn(s[i], p);
      s[i].readers.fetch_sub(1);
    }
  }
  errno = saved;
}

void wrote(const char *path) {
  wrote(AT_FDCWD, path);
}

bool writes(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0 ||
         (flags & O_TMPFILE) == O_TMPFILE;
}

bool writesMode(const char *mode) {
  return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr;
}

bool takesMode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// The definition after the program's own (dlsym's RTLD_NEXT from here).
void *nextDefinition(const char *name) {
  return dlsym(RTLD_NEXT, name);
}

template <typename F> F *next(const char *name) {
  return reinterpret_cast<F *>(nextDefinition(name));
}

std::atomic<bool> refuseTmpFile{false};
std::atomic<filecalls::Observer> observer{nullptr};
// The path DenyOpenOf names, filled while no open reads it (tests set it between their steps).
char deniedPath[Path::kMax] = {};
std::atomic<bool> denying{false};

// True (errno set) when the open is to fail as the file system or the file would answer.
bool refused(const char *path, int flags) {
  if (refuseTmpFile.load() && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return true;
  }
  if (denying.load() && path != nullptr && std::strcmp(path, deniedPath) == 0) {
    errno = EACCES;
    return true;
  }
  return false;
}

// Tells the observer of a call that names a file, keeping the call's errno; the call's result.
int observed(const char *call, const char *path, int result) {
  if (filecalls::Observer o = observer.load()) {
    const int saved = errno;
    o(call, path, result);
    errno = saved;
  }
  return result;
}

int openedBy(const char *path, int flags, int result) {
  return (flags & O_CREAT) != 0 ? observed("open", path, result) : result;
}

// A file or folder forced to the disk (fsync, fdatasync) is answered as the system answers, but
// without waiting for the disk: a test's kill ends the process, not the machine, so every later
// reader finds what the page cache holds whether it was forced or not, and no test can tell the
// two apart; on a disk that other programs keep busy the wait was much of a kill table's time.
// Any other descriptor (or none) goes to the system.
int forced(int (*real)(int), int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return -1;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? 0 : real(fd);
}

} // namespace

namespace filecalls {

void RefuseTmpFile(bool refuse) {
  refuseTmpFile.store(refuse);
}

void DenyOpenOf(const std::string &path) {
  denying.store(false);
  const size_t n = std::min(path.size(), sizeof deniedPath - 1);
  std::memcpy(deniedPath, path.data(), n);
  deniedPath[n] = '\0';
  denying.store(!path.empty());
}

void ObserveFileCalls(Observer o) {
  observer.store(o);
}

} // namespace filecalls

OwnWrites::OwnWrites(const std::vector<std::string> &folders, const std::string &except) {
  namespace fs = std::filesystem;
  const auto normal = [](const std::string &folder) {
    std::string f = fs::absolute(fs::path(folder)).lexically_normal().string();
    while (f.size() > 1 && f.back() == '/')
      f.pop_back();
    return f;
  };
  std::vector<std::string> all;
  for (const std::string &folder : folders) {
    if (folder.empty())
      continue;
    all.push_back(normal(folder));
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::path(folder), ec);
    if (!ec && normal(resolved.string()) != all.back())
      all.push_back(normal(resolved.string()));
  }
  std::lock_guard<std::mutex> lock(registration());
  WatchSlot *s = slots();
  slot_ = -1;
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    if (!s[i].used)
      slot_ = i;
  }
  if (slot_ < 0)
    throw std::runtime_error("too many watches of the process's own writes");
  WatchSlot &slot = s[slot_];
  slot.used = true;
  slot.folders = std::move(all);
  slot.except = except.empty() ? std::string() : normal(except);
  slot.noted.clear();
  slot.active.store(true);
  ++activeWatches();
}

OwnWrites::~OwnWrites() {
  WatchSlot &slot = slots()[slot_];
  slot.active.store(false);
  --activeWatches();
  while (slot.readers.load() != 0)
    std::this_thread::yield();
  std::lock_guard<std::mutex> lock(registration());
  slot.used = false;
}

std::vector<std::string> OwnWrites::take() {
  WatchSlot &slot = slots()[slot_];
  std::lock_guard<std::mutex> lock(slot.mutex);
  std::vector<std::string> noted;
  noted.swap(slot.noted);
  return noted;
}

} // namespace quivel::test

// The calls themselves. Each of the library's names that writes a file by its name, with the
// large-file and checked (_FORTIFY_SOURCE) forms of open.

using quivel::test::next;
using quivel::test::observed;
using quivel::test::openedBy;
using quivel::test::refused;
using quivel::test::takesMode;
using quivel::test::writes;
using quivel::test::writesMode;
using quivel::test::wrote;

#define QUIVEL_OWN(ret, hook, name, params)                                                        \
  extern "C" ret hook params __asm__(name);                                                        \
  extern "C" ret hook params

namespace {

mode_t modeArgument(int flags, va_list args) {
  return takesMode(flags) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

} // namespace

QUIVEL_OWN(int, ownOpen, "open", (const char *path, int flags, ...)) {
  static auto *const real = next<int(const char *, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (writes(flags))
    wrote(path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(path, flags, mode));
}

QUIVEL_OWN(int, ownOpen64, "open64", (const char *path, int flags, ...)) {
  static auto *const real = next<int(const char *, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (writes(flags))
    wrote(path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(path, flags, mode));
}

QUIVEL_OWN(int, ownOpen2, "__open_2", (const char *path, int flags)) {
  static auto *const real = next<int(const char *, int)>("__open_2");
  if (writes(flags))
    wrote(path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(path, flags));
}

QUIVEL_OWN(int, ownOpen64_2, "__open64_2", (const char *path, int flags)) {
  static auto *const real = next<int(const char *, int)>("__open64_2");
  if (writes(flags))
    wrote(path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(path, flags));
}

QUIVEL_OWN(int, ownOpenat, "openat", (int dirfd, const char *path, int flags, ...)) {
  static auto *const real = next<int(int, const char *, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (writes(flags))
    wrote(dirfd, path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(dirfd, path, flags, mode));
}

QUIVEL_OWN(int, ownOpenat64, "openat64", (int dirfd, const char *path, int flags, ...)) {
  static auto *const real = next<int(int, const char *, int, ...)>("openat64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (writes(flags))
    wrote(dirfd, path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(dirfd, path, flags, mode));
}

QUIVEL_OWN(int, ownOpenat2, "__openat_2", (int dirfd, const char *path, int flags)) {
  static auto *const real = next<int(int, const char *, int)>("__openat_2");
  if (writes(flags))
    wrote(dirfd, path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(dirfd, path, flags));
}

QUIVEL_OWN(int, ownOpenat64_2, "__openat64_2", (int dirfd, const char *path, int flags)) {
  static auto *const real = next<int(int, const char *, int)>("__openat64_2");
  if (writes(flags))
    wrote(dirfd, path);
  if (refused(path, flags))
    return -1;
  return openedBy(path, flags, real(dirfd, path, flags));
}

QUIVEL_OWN(int, ownCreat, "creat", (const char *path, mode_t mode)) {
  static auto *const real = next<int(const char *, mode_t)>("creat");
  wrote(path);
  return real(path, mode);
}

QUIVEL_OWN(int, ownCreat64, "creat64", (const char *path, mode_t mode)) {
  static auto *const real = next<int(const char *, mode_t)>("creat64");
  wrote(path);
  return real(path, mode);
}

QUIVEL_OWN(FILE *, ownFopen, "fopen", (const char *path, const char *mode)) {
  static auto *const real = next<FILE *(const char *, const char *)>("fopen");
  if (writesMode(mode))
    wrote(path);
  return real(path, mode);
}

QUIVEL_OWN(FILE *, ownFopen64, "fopen64", (const char *path, const char *mode)) {
  static auto *const real = next<FILE *(const char *, const char *)>("fopen64");
  if (writesMode(mode))
    wrote(path);
  return real(path, mode);
}

QUIVEL_OWN(FILE *, ownFreopen, "freopen", (const char *path, const char *mode, FILE *stream)) {
  static auto *const real = next<FILE *(const char *, const char *, FILE *)>("freopen");
  if (path != nullptr && writesMode(mode))
    wrote(path);
  return real(path, mode, stream);
}

QUIVEL_OWN(FILE *, ownFreopen64, "freopen64", (const char *path, const char *mode, FILE *stream)) {
  static auto *const real = next<FILE *(const char *, const char *, FILE *)>("freopen64");
  if (path != nullptr && writesMode(mode))
    wrote(path);
  return real(path, mode, stream);
}

QUIVEL_OWN(int, ownRename, "rename", (const char *from, const char *to)) {
  static auto *const real = next<int(const char *, const char *)>("rename");
  wrote(from);
  wrote(to);
  return observed("rename", to, real(from, to));
}

QUIVEL_OWN(int, ownRenameat, "renameat",
           (int fromDir, const char *from, int toDir, const char *to)) {
  static auto *const real = next<int(int, const char *, int, const char *)>("renameat");
  wrote(fromDir, from);
  wrote(toDir, to);
  return observed("rename", to, real(fromDir, from, toDir, to));
}

QUIVEL_OWN(int, ownRenameat2, "renameat2",
           (int fromDir, const char *from, int toDir, const char *to, unsigned flags)) {
  static auto *const real = next<int(int, const char *, int, const char *, unsigned)>("renameat2");
  wrote(fromDir, from);
  wrote(toDir, to);
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return observed("rename", to, real(fromDir, from, toDir, to, flags));
}

QUIVEL_OWN(int, ownLink, "link", (const char *from, const char *to)) {
  static auto *const real = next<int(const char *, const char *)>("link");
  wrote(to);
  return observed("link", to, real(from, to));
}

QUIVEL_OWN(int, ownLinkat, "linkat",
           (int fromDir, const char *from, int toDir, const char *to, int flags)) {
  static auto *const real = next<int(int, const char *, int, const char *, int)>("linkat");
  wrote(toDir, to);
  return observed("link", to, real(fromDir, from, toDir, to, flags));
}

QUIVEL_OWN(int, ownSymlink, "symlink", (const char *target, const char *path)) {
  static auto *const real = next<int(const char *, const char *)>("symlink");
  wrote(path);
  return real(target, path);
}

QUIVEL_OWN(int, ownSymlinkat, "symlinkat", (const char *target, int dirfd, const char *path)) {
  static auto *const real = next<int(const char *, int, const char *)>("symlinkat");
  wrote(dirfd, path);
  return real(target, dirfd, path);
}

QUIVEL_OWN(int, ownUnlink, "unlink", (const char *path)) {
  static auto *const real = next<int(const char *)>("unlink");
  wrote(path);
  return observed("unlink", path, real(path));
}

QUIVEL_OWN(int, ownUnlinkat, "unlinkat", (int dirfd, const char *path, int flags)) {
  static auto *const real = next<int(int, const char *, int)>("unlinkat");
  wrote(dirfd, path);
  return observed("unlink", path, real(dirfd, path, flags));
}

QUIVEL_OWN(int, ownRemove, "remove", (const char *path)) {
  static auto *const real = next<int(const char *)>("remove");
  wrote(path);
  return real(path);
}

// Forcing a file to the disk writes nothing by name; it is only told to the observer, with the
// path the descriptor was opened under (a folder's too).
QUIVEL_OWN(int, ownFsync, "fsync", (int fd)) {
  static auto *const real = next<int(int)>("fsync");
  const int result = quivel::test::forced(real, fd);
  if (quivel::test::observer.load() == nullptr)
    return result;
  const int saved = errno;
  char link[32];
  char path[quivel::test::Path::kMax];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  path[n < 0 ? 0 : n] = '\0';
  errno = saved;
  return observed("fsync", path, result);
}

// Qt forces its saved files to the disk with fdatasync.
QUIVEL_OWN(int, ownFdatasync, "fdatasync", (int fd)) {
  static auto *const real = next<int(int)>("fdatasync");
  return quivel::test::forced(real, fd);
}

QUIVEL_OWN(int, ownRmdir, "rmdir", (const char *path)) {
  static auto *const real = next<int(const char *)>("rmdir");
  wrote(path);
  return real(path);
}

QUIVEL_OWN(int, ownMkdir, "mkdir", (const char *path, mode_t mode)) {
  static auto *const real = next<int(const char *, mode_t)>("mkdir");
  wrote(path);
  return real(path, mode);
}

QUIVEL_OWN(int, ownMkdirat, "mkdirat", (int dirfd, const char *path, mode_t mode)) {
  static auto *const real = next<int(int, const char *, mode_t)>("mkdirat");
  wrote(dirfd, path);
  return real(dirfd, path, mode);
}

QUIVEL_OWN(int, ownTruncate, "truncate", (const char *path, off_t length)) {
  static auto *const real = next<int(const char *, off_t)>("truncate");
  wrote(path);
  return real(path, length);
}

QUIVEL_OWN(int, ownTruncate64, "truncate64", (const char *path, off64_t length)) {
  static auto *const real = next<int(const char *, off64_t)>("truncate64");
  wrote(path);
  return real(path, length);
}

QUIVEL_OWN(int, ownMkstemp, "mkstemp", (char *pattern)) {
  static auto *const real = next<int(char *)>("mkstemp");
  wrote(pattern);
  return real(pattern);
}

QUIVEL_OWN(int, ownMkstemp64, "mkstemp64", (char *pattern)) {
  static auto *const real = next<int(char *)>("mkstemp64");
  wrote(pattern);
  return real(pattern);
}

QUIVEL_OWN(int, ownMkostemp, "mkostemp", (char *pattern, int flags)) {
  static auto *const real = next<int(char *, int)>("mkostemp");
  wrote(pattern);
  return real(pattern, flags);
}

QUIVEL_OWN(int, ownMkostemp64, "mkostemp64", (char *pattern, int flags)) {
  static auto *const real = next<int(char *, int)>("mkostemp64");
  wrote(pattern);
  return real(pattern, flags);
}

QUIVEL_OWN(int, ownMkstemps, "mkstemps", (char *pattern, int suffix)) {
  static auto *const real = next<int(char *, int)>("mkstemps");
  wrote(pattern);
  return real(pattern, suffix);
}

QUIVEL_OWN(int, ownMkstemps64, "mkstemps64", (char *pattern, int suffix)) {
  static auto *const real = next<int(char *, int)>("mkstemps64");
  wrote(pattern);
  return real(pattern, suffix);
}

QUIVEL_OWN(int, ownMkostemps, "mkostemps", (char *pattern, int suffix, int flags)) {
  static auto *const real = next<int(char *, int, int)>("mkostemps");
  wrote(pattern);
  return real(pattern, suffix, flags);
}

QUIVEL_OWN(int, ownMkostemps64, "mkostemps64", (char *pattern, int suffix, int flags)) {
  static auto *const real = next<int(char *, int, int)>("mkostemps64");
  wrote(pattern);
  return real(pattern, suffix, flags);
}

QUIVEL_OWN(char *, ownMkdtemp, "mkdtemp", (char *pattern)) {
  static auto *const real = next<char *(char *)>("mkdtemp");
  wrote(pattern);
  return real(pattern);
}

QUIVEL_OWN(int, ownUtimensat, "utimensat",
           (int dirfd, const char *path, const struct timespec times[2], int flags)) {
  static auto *const real = next<int(int, const char *, const struct timespec *, int)>("utimensat");
  if (path != nullptr)
    wrote(dirfd, path);
  return real(dirfd, path, times, flags);
}

QUIVEL_OWN(int, ownUtimes, "utimes", (const char *path, const struct timeval times[2])) {
  static auto *const real = next<int(const char *, const struct timeval *)>("utimes");
  wrote(path);
  return real(path, times);
}

QUIVEL_OWN(int, ownUtime, "utime", (const char *path, const struct utimbuf *times)) {
  static auto *const real = next<int(const char *, const struct utimbuf *)>("utime");
  wrote(path);
  return real(path, times);
}
