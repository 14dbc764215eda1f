#pragma once

// What the tests of a new data folder share (quivel's and quivelcd's): the seed's files as a
// tree, a small file system for the documents folder, and a kill in the course of the copy.

#include "support/temp_dir.h"

#include <QDir>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace quivel::shell::testing {

// The files below dir, relative to it, with their bytes.
inline std::map<std::string, std::string> DateienUnter(const std::string &dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> dateien;
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    return dateien;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      dateien[fs::relative(e.path(), dir).string()] = test::readFileBytes(e.path().string());
  return dateien;
}

// A small file system of its own at `ordner` (made), when this process may mount one; its room
// grows on request, as when the user frees some. `mehr` adds mount options ("nr_inodes=8": room
// for few files), `flags` mount flags (MS_RDONLY: a write-protected disk).
class KleinesDateisystem {
public:
  KleinesDateisystem(const std::string &ordner, unsigned long kb, const std::string &mehr = "",
                     unsigned long flags = 0)
      : ordner_(ordner) {
    QDir().mkpath(QString::fromStdString(ordner));
    const std::string optionen =
        "size=" + std::to_string(kb) + "k" + (mehr.empty() ? "" : ",") + mehr;
    da_ = ::mount("tmpfs", ordner.c_str(), "tmpfs", flags, optionen.c_str()) == 0;
  }
  ~KleinesDateisystem() {
    if (da_)
      ::umount2(ordner_.c_str(), MNT_DETACH);
  }
  KleinesDateisystem(const KleinesDateisystem &) = delete;
  KleinesDateisystem &operator=(const KleinesDateisystem &) = delete;

  bool da() const { return da_; }
  // Room made: the file system grows to kb.
  bool wachse(unsigned long kb) {
    const std::string optionen = "size=" + std::to_string(kb) + "k";
    return ::mount("tmpfs", ordner_.c_str(), "tmpfs", MS_REMOUNT, optionen.c_str()) == 0;
  }
  // Mounted anew with these options and flags (room for more files, the write protection off).
  bool aendere(const std::string &optionen, unsigned long flags = 0) {
    return ::mount("tmpfs", ordner_.c_str(), "tmpfs", MS_REMOUNT | flags, optionen.c_str()) == 0;
  }

private:
  std::string ordner_;
  bool da_ = false;
};

// The kill of a copy (test::filecalls observer): the process ends at the n-th call of its kind on
// a file below the folder: "open", a file made; "fsync", a file forced to the disk (folders are
// forced too and do not count); "rename", a file named. Set before the child starts; the
// observer allocates nothing. Held (halten): the process stops there instead, says so
// (angehalten) and waits for its kill, so that the test can start the program beside it.
struct KopieKill {
  static inline char ordner[4096] = {};
  static inline char aufgeloest[4096] = {}; // the same as the system resolves its links
  static inline const char *call = "";
  static inline int nr = 0;
  static inline std::atomic<int> gezaehlt{0};
  static inline int halt[2] = {-1, -1}; // the pipe a held process says so on

  static void setze(const std::string &unter, const char *was, int n, bool halten = false) {
    std::snprintf(ordner, sizeof ordner, "%s/", unter.c_str());
    std::error_code ec;
    const std::string echt = std::filesystem::weakly_canonical(unter, ec).string();
    std::snprintf(aufgeloest, sizeof aufgeloest, "%s/", ec ? unter.c_str() : echt.c_str());
    call = was;
    nr = n;
    gezaehlt = 0;
    for (int &fd : halt) {
      if (fd >= 0)
        ::close(fd);
      fd = -1;
    }
    if (halten && ::pipe2(halt, O_CLOEXEC) != 0)
      halt[0] = halt[1] = -1;
  }
  // Whether the held process has got to its stop.
  static bool angehalten() {
    pollfd p{halt[0], POLLIN, 0};
    return halt[0] >= 0 && ::poll(&p, 1, 0) > 0;
  }
  static void beobachte(const char *was, const char *path, int result) {
    if (result < 0 || std::strcmp(was, call) != 0 ||
        (std::strncmp(path, ordner, std::strlen(ordner)) != 0 &&
         std::strncmp(path, aufgeloest, std::strlen(aufgeloest)) != 0))
      return;
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
      return;
    if (gezaehlt.fetch_add(1) + 1 != nr)
      return;
    if (halt[1] >= 0 && ::write(halt[1], "h", 1) == 1) {
      for (;;)
        ::pause();
    }
    ::kill(::getpid(), SIGKILL);
  }
};

} // namespace quivel::shell::testing
