#include "shell/ersteinrichtung.h"

#include "controls/dialoghelpers.h"
#include "controls/edition.h"
#include "controls/messagewindows.h"
#include "controls/registry.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"
#include "platform/hooks.h"
#include "recordstore/file_checksum.h"

#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

namespace {

// A file of the copy is written under its name with this ending and takes its own name only
// when it is whole and on the disk.
constexpr const char *kTeilEndung = ".neu";

// A folder of the file system as a path prefix; its name stands as it is (a "\\" in it is a
// character of the name).
std::string withSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

bool holdsMarker(const std::string &dir) {
  return !dir.empty() && platform::fileExists(withSeparator(dir) + lb::QuivelMarkerFile) == 0;
}

// A path as the message windows show it (Windows-1252 text).
std::string pfadText(const fs::path &path) {
  return platform::fromQString(QString::fromStdString(path.string()));
}

// A folder as one path, without a separator at its end.
fs::path ordnerPfad(const std::string &dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/')
    d.pop_back();
  return fs::path(d);
}

// The seed's folders and files relative to it: the folders parents first, the files in a fixed
// order with the marker file last.
struct Seed {
  fs::path wurzel;
  std::vector<fs::path> ordner;
  std::vector<fs::path> dateien;
  std::uintmax_t bytes = 0;
};

bool liesSeed(const std::string &seedDir, Seed &seed) {
  seed.wurzel = ordnerPfad(seedDir);
  std::error_code ec;
  bool marker = false;
  for (auto it = fs::recursive_directory_iterator(seed.wurzel, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path rel = it->path().lexically_relative(seed.wurzel);
    const fs::file_status st = it->symlink_status(ec);
    if (ec)
      return false;
    if (fs::is_directory(st)) {
      seed.ordner.push_back(rel);
    } else if (fs::is_regular_file(st)) {
      seed.bytes += it->file_size(ec);
      if (rel == fs::path(lb::QuivelMarkerFile))
        marker = true;
      else
        seed.dateien.push_back(rel);
    }
    if (ec)
      return false;
  }
  if (ec || !marker)
    return false;
  std::sort(seed.ordner.begin(), seed.ordner.end());
  std::sort(seed.dateien.begin(), seed.dateien.end());
  seed.dateien.emplace_back(lb::QuivelMarkerFile);
  return true;
}

// ---- The mark of a copy under way ----
//
// The mark is a text: its first line (AnlageMarkeKopf); "lauf=" and the run's id (16 hex
// digits, new for every copy); one line "datei=<size> <checksum> <name>" for every file the copy
// writes or finds whole in the folder (the checksum the XXH64 of the file's bytes in 16 hex
// digits, the name relative to the folder with "/" between its parts); "ende". It names its
// files by what they hold, not where the folder lies: a folder moved or copied elsewhere after a
// kill is known as the program's copy there too, also where the seed changed since, and a file
// that holds other bytes than the mark names (and than the seed's) is someone else's. The id
// makes each copy's mark its own: what a copy reads back before its first file, and removes at
// its end or where it fails, is the mark it wrote, never another copy's of the same files.

std::string summeVon(std::string_view bytes) {
  recordstore::TContentHash hash;
  hash.Add(bytes.data(), bytes.size());
  char text[17] = {};
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.Value()));
  return text;
}

struct MarkenDatei {
  fs::path rel;
  std::uintmax_t groesse = 0;
  std::string summe;
};

struct Marke {
  std::string lauf;
  std::vector<MarkenDatei> dateien;

  const MarkenDatei *finde(const fs::path &rel) const {
    for (const MarkenDatei &d : dateien)
      if (d.rel == rel)
        return &d;
    return nullptr;
  }
  // Whether the file rel holds the bytes the mark names for it.
  bool haelt(const fs::path &rel, const std::string &bytes) const {
    const MarkenDatei *d = finde(rel);
    return d != nullptr && d->groesse == bytes.size() && d->summe == summeVon(bytes);
  }
};

bool istHex(std::string_view text, std::size_t laenge) {
  return text.size() == laenge && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string neueLaufId() {
  std::random_device zufall;
  char text[17] = {};
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(zufall()),
                static_cast<unsigned>(zufall()));
  return text;
}

std::string markenText(const Marke &marke) {
  std::string text = std::string(AnlageMarkeKopf) + "\nlauf=" + marke.lauf + "\n";
  for (const MarkenDatei &d : marke.dateien)
    text +=
        "datei=" + std::to_string(d.groesse) + " " + d.summe + " " + d.rel.generic_string() + "\n";
  return text + "ende\n";
}

// The mark a text is, read strictly: any other text (another file of that name) is none.
std::optional<Marke> liesMarke(const std::string &text) {
  Marke marke;
  std::size_t at = 0;
  const auto zeile = [&text, &at](std::string_view &z) {
    const std::size_t ende = text.find('\n', at);
    if (ende == std::string::npos)
      return false;
    z = std::string_view(text).substr(at, ende - at);
    at = ende + 1;
    return true;
  };
  std::string_view z;
  if (!zeile(z) || z != AnlageMarkeKopf || !zeile(z) || !z.starts_with("lauf=") ||
      !istHex(z.substr(5), 16))
    return std::nullopt;
  marke.lauf = std::string(z.substr(5));
  for (;;) {
    if (!zeile(z))
      return std::nullopt;
    if (z == "ende")
      break;
    if (!z.starts_with("datei="))
      return std::nullopt;
    z.remove_prefix(6);
    const std::size_t l1 = z.find(' ');
    const std::size_t l2 = l1 == std::string_view::npos ? l1 : z.find(' ', l1 + 1);
    if (l2 == std::string_view::npos || l1 == 0 || l1 > 19)
      return std::nullopt;
    const std::string_view zahl = z.substr(0, l1);
    if (!std::all_of(zahl.begin(), zahl.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        !istHex(z.substr(l1 + 1, l2 - l1 - 1), 16))
      return std::nullopt;
    MarkenDatei d;
    d.groesse = std::stoull(std::string(zahl));
    d.summe = std::string(z.substr(l1 + 1, l2 - l1 - 1));
    d.rel = fs::path(std::string(z.substr(l2 + 1)));
    // A name below the folder, never one that leads out of it.
    if (d.rel.empty() || d.rel.is_absolute() ||
        std::any_of(d.rel.begin(), d.rel.end(),
                    [](const fs::path &p) { return p == ".." || p == "." || p.empty(); }))
      return std::nullopt;
    marke.dateien.push_back(std::move(d));
  }
  if (at != text.size())
    return std::nullopt;
  return marke;
}

// ---- One copy into a folder at a time ----

// A file system that keeps no locks (some network shares): the copy goes on without one.
bool keineSperren(int fehler) {
  return fehler == EBADF || fehler == ENOLCK || fehler == EOPNOTSUPP || fehler == EINVAL ||
         fehler == ENOSYS;
}

bool gleicheDatei(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock of a folder a copy is made in: flock on the folder itself, which asks for no file in
// it and which the system lets go of when the process ends, a kill included. A start that only
// looks at the folder takes the shared lock for a moment (see gesperrt).
class OrdnerSperre {
public:
  OrdnerSperre() = default;
  OrdnerSperre(const OrdnerSperre &) = delete;
  OrdnerSperre &operator=(const OrdnerSperre &) = delete;
  ~OrdnerSperre() {
    if (fd_ >= 0)
      ::close(fd_);
  }

  // 0 when it is held now (or the file system keeps no locks); EWOULDBLOCK when another start
  // holds it; else the errno of the failure.
  int nimm(const fs::path &ordner) {
    // A start looking at the folder holds the shared lock for a moment: a few tries first.
    constexpr int kVersuche = 10;
    constexpr uint32_t kPauseMs = 20;
    for (int versuch = 1;; ++versuch) {
      const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0)
        return errno;
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int fehler = errno;
        ::close(fd);
        if (fehler == EINTR)
          continue;
        if (keineSperren(fehler))
          return 0;
        if (fehler != EWOULDBLOCK || versuch >= kVersuche)
          return fehler;
        platform::sleepMs(kPauseMs);
        continue;
      }
      // Where another start's failed copy removed the folder while this one waited for it, the
      // name may stand for a new folder by now: the lock must be that folder's.
      struct stat gesperrt {
      }, benannt{};
      if (::fstat(fd, &gesperrt) == 0 && ::stat(ordner.c_str(), &benannt) == 0 &&
          gleicheDatei(gesperrt, benannt)) {
        fd_ = fd;
        return 0;
      }
      const int fehler = ::stat(ordner.c_str(), &benannt) != 0 ? errno : EWOULDBLOCK;
      ::close(fd);
      if (fehler != EWOULDBLOCK || versuch >= kVersuche)
        return fehler;
    }
  }

private:
  int fd_ = -1;
};

// Whether another start holds the lock of the folder: its copy runs there now.
bool gesperrt(const fs::path &ordner) {
  const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool gehalten = false;
  while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EINTR) {
      gehalten = errno == EWOULDBLOCK;
      break;
    }
  }
  ::close(fd);
  return gehalten;
}

// ---- What a folder holds ----

// What stands under a seed file's name in a folder, measured against the seed file's bytes.
enum class Stand {
  Fehlt, // nothing
  Ganz,  // the seed's file byte for byte
  Teil,  // its beginning: a copy cut short
  Fremd, // anything else
};

Stand standVon(const fs::path &ziel, const std::string &inhalt) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(ziel, ec);
  if (st.type() == fs::file_type::not_found)
    return Stand::Fehlt;
  if (ec || st.type() != fs::file_type::regular)
    return Stand::Fremd;
  const std::optional<std::string> da = platform::readWholeFile(ziel.string());
  if (!da)
    return Stand::Fremd;
  if (*da == inhalt)
    return Stand::Ganz;
  if (da->size() < inhalt.size() && inhalt.compare(0, da->size(), *da) == 0)
    return Stand::Teil;
  return Stand::Fremd;
}

// What a folder that exists and does not hold the data holds, measured against the seed and
// the mark of a copy in it.
struct Befund {
  lb::Ordnerinhalt inhalt = lb::Ordnerinhalt::Fremd;
  std::set<fs::path> eigene;     // files under their own names that the mark shows as the copy's
  std::set<fs::path> vorhandene; // the seed's files under their own names that are not: kept
  std::set<fs::path> gekuerzt;   // of the seed's files that are not the copy's, those cut short
                                 // (the seed file's beginning): no one's own, written anew
};

Befund befundVon(const fs::path &wurzel, const Seed &seed) {
  Befund befund;
  const std::set<fs::path> seedOrdner(seed.ordner.begin(), seed.ordner.end());
  const std::set<fs::path> seedDateien(seed.dateien.begin(), seed.dateien.end());
  std::error_code ec;
  // The mark first: a file of its name that is no mark is someone else's.
  std::optional<Marke> marke;
  const fs::path markenPfad = wurzel / AnlageMarke;
  const fs::file_status ms = fs::symlink_status(markenPfad, ec);
  if (ms.type() != fs::file_type::not_found) {
    if (ec || ms.type() != fs::file_type::regular)
      return befund;
    const std::optional<std::string> text = platform::readWholeFile(markenPfad.string());
    if (text)
      marke = liesMarke(*text);
    if (!marke)
      return befund;
  }
  // A part file is the program's own by its name, whatever it holds (after a power cut it may
  // hold zeros, or its data and then zeros).
  const auto teilDatei = [&seedDateien](const fs::path &rel) {
    const std::string name = rel.string();
    const std::size_t endung = std::char_traits<char>::length(kTeilEndung);
    if (name.size() <= endung || name.compare(name.size() - endung, endung, kTeilEndung) != 0)
      return false;
    const fs::path von(name.substr(0, name.size() - endung));
    return seedDateien.count(von) != 0 || von == fs::path(AnlageMarke);
  };
  // Names first, which a folder of the user's fails at once; bytes only for the seed's names.
  std::vector<fs::path> unterNamen;
  bool etwas = false;
  bool teile = false;
  for (auto it = fs::recursive_directory_iterator(wurzel, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    etwas = true;
    const fs::path rel = it->path().lexically_relative(wurzel);
    const fs::file_status s = it->symlink_status(ec);
    if (ec)
      return befund;
    if (fs::is_directory(s)) {
      if (seedOrdner.count(rel) == 0)
        return befund;
      continue;
    }
    if (!fs::is_regular_file(s))
      return befund;
    if (rel == fs::path(AnlageMarke))
      continue;
    if (teilDatei(rel)) {
      teile = true;
      continue;
    }
    if (seedDateien.count(rel) == 0 && (!marke || marke->finde(rel) == nullptr))
      return befund;
    unterNamen.push_back(rel);
  }
  if (ec)
    return befund;
  if (!etwas) {
    befund.inhalt = lb::Ordnerinhalt::Nichts;
    return befund;
  }
  for (const fs::path &rel : unterNamen) {
    const std::optional<std::string> da = platform::readWholeFile((wurzel / rel).string());
    if (!da)
      return befund;
    bool seedgleich = false;
    bool kuerzer = false;
    if (seedDateien.count(rel) != 0) {
      const std::optional<std::string> inhalt =
          platform::readWholeFile((seed.wurzel / rel).string());
      if (!inhalt)
        return befund;
      // The seed's file byte for byte, or its beginning (a copy cut short).
      seedgleich = da->size() <= inhalt->size() && inhalt->compare(0, da->size(), *da) == 0;
      kuerzer = seedgleich && da->size() < inhalt->size();
    }
    if (marke && marke->finde(rel) != nullptr && (seedgleich || marke->haelt(rel, *da)))
      befund.eigene.insert(rel);
    else if (kuerzer)
      // The beginning of a shipped file holds nothing of the user's: the program never runs on
      // it, the whole file takes its place.
      befund.gekuerzt.insert(rel);
    else if (seedgleich)
      befund.vorhandene.insert(rel);
    else
      return befund;
  }
  // Only a copy of the program leaves its mark or its part files alone: a folder that holds the
  // seed's files (or folders) without them may be the user's data folder still arriving.
  befund.inhalt = befund.vorhandene.empty() && befund.gekuerzt.empty() && (marke || teile)
                      ? lb::Ordnerinhalt::Angefangen
                      : lb::Ordnerinhalt::Seedteile;
  return befund;
}

// Whether path is root or lies below it (both as the system resolves them).
bool unter(const fs::path &path, const fs::path &root) {
  if (root.empty())
    return false;
  auto p = path.begin();
  for (const fs::path &r : root) {
    if (p == path.end() || *p != r)
      return false;
    ++p;
  }
  return true;
}

// ---- The copy ----

int syncOrdner(const fs::path &dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  int fehler = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return fehler;
}

// Writes inhalt whole into the new part file teil and forces it to the disk. The errno of a
// failure (the part file is gone then), else 0.
int schreibeTeildatei(const fs::path &teil, const std::string &inhalt) {
  const int fd =
      ::open(teil.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0)
    return errno;
  int fehler = 0;
  for (std::size_t at = 0; at < inhalt.size() && fehler == 0;) {
    const ssize_t n = ::write(fd, inhalt.data() + at, inhalt.size() - at);
    if (n < 0 && errno != EINTR)
      fehler = errno;
    else if (n == 0)
      fehler = ENOSPC;
    else if (n > 0)
      at += static_cast<std::size_t>(n);
  }
  if (fehler == 0 && ::fsync(fd) != 0)
    fehler = errno;
  if (::close(fd) != 0 && fehler == 0)
    fehler = errno;
  if (fehler != 0)
    ::unlink(teil.c_str());
  return fehler;
}

// Writes inhalt as the file ziel: under its part name, forced to the disk, then named, which
// replaces a cut copy of the seed's file in one step. The errno of a failure (the part file is
// gone then), else 0.
int schreibeDatei(const fs::path &ziel, const std::string &inhalt) {
  const fs::path teil = ziel.string() + kTeilEndung;
  // A part file an earlier copy left goes first: it is the program's own whatever it holds.
  if (::unlink(teil.c_str()) != 0 && errno != ENOENT)
    return errno;
  const int fehler = schreibeTeildatei(teil, inhalt);
  if (fehler != 0)
    return fehler;
  if (::rename(teil.c_str(), ziel.c_str()) != 0) {
    const int umbenennen = errno;
    ::unlink(teil.c_str());
    return umbenennen;
  }
  return 0;
}

// Removes the file where it still holds bytes: what this copy wrote there.
void entferneEigene(const fs::path &datei, const std::string &bytes) {
  const std::optional<std::string> da = platform::readWholeFile(datei.string());
  if (da && *da == bytes)
    ::unlink(datei.c_str());
}

// How a copy ended.
struct Kopie {
  int fehler = 0;                 // errno of the failure; -1: a seed file could not be read
  fs::path wo;                    // the file or folder it failed at
  std::vector<fs::path> ergaenzt; // seed files written because they were missing or not whole
};

// Copies the seed into target, which holds what befund says and whose lock the caller holds;
// gemachteOrdner are the folders the caller made for it. Every file of the copy (the mark shows
// which) that is not the seed's byte for byte is written anew, and so is a seed file cut short
// (gekuerzt); the user's files (vorhandene) are kept as they are; the marker file is named last,
// when everything else and every folder's entries are on the disk, and then the mark goes. Where
// it fails in a folder that was missing, empty or the user's, what it wrote and still holds what
// it wrote is removed again (a file cut short that it made whole stays whole), and so are the
// folders it made; an earlier copy it was finishing stays for the next start.
bool copySeed(const Seed &seed, const fs::path &target, const Befund &befund,
              std::vector<fs::path> gemachteOrdner, Kopie &kopie) {
  const fs::path markenPfad = target / AnlageMarke;
  std::string markenBytes;
  std::vector<std::pair<fs::path, const std::string *>> geschrieben;
  const bool zurueck = befund.inhalt != lb::Ordnerinhalt::Angefangen;
  const auto scheitern = [&](int fehler, const fs::path &wo) {
    kopie.fehler = fehler;
    kopie.wo = wo;
    if (zurueck) {
      for (auto it = geschrieben.rbegin(); it != geschrieben.rend(); ++it)
        entferneEigene(it->first, *it->second);
      if (!markenBytes.empty())
        entferneEigene(markenPfad, markenBytes);
      for (auto it = gemachteOrdner.rbegin(); it != gemachteOrdner.rend(); ++it)
        ::rmdir(it->c_str());
    }
    return false;
  };
  std::vector<std::string> inhalte;
  for (const fs::path &rel : seed.dateien) {
    std::optional<std::string> inhalt = platform::readWholeFile((seed.wurzel / rel).string());
    if (!inhalt)
      return scheitern(-1, seed.wurzel / rel);
    inhalte.push_back(std::move(*inhalt));
  }

  // The mark, on the disk and read back byte for byte before the copy's first file.
  Marke marke;
  marke.lauf = neueLaufId();
  for (std::size_t i = 0; i < seed.dateien.size(); ++i)
    if (befund.vorhandene.count(seed.dateien[i]) == 0)
      marke.dateien.push_back({seed.dateien[i], inhalte[i].size(), summeVon(inhalte[i])});
  const std::string text = markenText(marke);
  if (const int e = schreibeDatei(markenPfad, text))
    return scheitern(e, markenPfad);
  markenBytes = text;
  if (const int e = syncOrdner(target))
    return scheitern(e, target);
  if (platform::readWholeFile(markenPfad.string()) != text)
    return scheitern(EIO, markenPfad);

  for (const fs::path &rel : seed.ordner) {
    const fs::path p = target / rel;
    if (::mkdir(p.c_str(), 0777) == 0)
      gemachteOrdner.push_back(p);
    else if (errno != EEXIST)
      return scheitern(errno, p);
  }
  for (std::size_t i = 0; i < seed.dateien.size(); ++i) {
    const fs::path &rel = seed.dateien[i];
    const std::string &inhalt = inhalte[i];
    const fs::path ziel = target / rel;
    const fs::path teil = ziel.string() + kTeilEndung;
    if (rel == fs::path(lb::QuivelMarkerFile)) {
      // Everything before the marker is on the disk before it takes its name.
      if (const int e = syncOrdner(target))
        return scheitern(e, target);
      for (const fs::path &rel2 : seed.ordner) {
        if (const int e = syncOrdner(target / rel2))
          return scheitern(e, target / rel2);
      }
    }
    // The user's file stays as it is; a part file beside it is the program's own.
    if (befund.vorhandene.count(rel) != 0) {
      ::unlink(teil.c_str());
      continue;
    }
    const Stand stand = standVon(ziel, inhalt);
    if (stand == Stand::Ganz) {
      ::unlink(teil.c_str());
      continue;
    }
    // A file that came since the folder was looked at is not the copy's; one cut short is the
    // seed's own beginning still (anything else is someone's).
    const bool gekuerzt = befund.gekuerzt.count(rel) != 0;
    if (stand != Stand::Fehlt && befund.eigene.count(rel) == 0 &&
        !(gekuerzt && stand == Stand::Teil))
      return scheitern(EEXIST, ziel);
    if (const int e = schreibeDatei(ziel, inhalt))
      return scheitern(e, ziel);
    if (!gekuerzt || stand == Stand::Fehlt)
      geschrieben.emplace_back(ziel, &inhalt);
    kopie.ergaenzt.push_back(rel);
  }
  if (const int e = syncOrdner(target))
    return scheitern(e, target);
  // The folder is the data now: the mark goes. One a kill leaves goes at the next start.
  entferneEigene(markenPfad, markenBytes);
  syncOrdner(target);
  return true;
}

// How making a new data folder ended.
enum class AnlageEnde {
  Fertig,  // made, finished or completed
  Besetzt, // another start holds the folder's lock: its copy runs there
  Daten,   // the folder holds the data by now
  Nicht,   // the folder holds what it may not be made in (files of the user's, or, where the
           // caller allows it not, some of the seed's files without the mark of a copy)
  Fehler,  // the copy failed (kopie says why)
};

struct Anlage {
  AnlageEnde ende = AnlageEnde::Fehler;
  lb::Ordnerinhalt vorher = lb::Ordnerinhalt::Fremd; // what the folder held under the lock
  Kopie kopie;
};

// Makes a new data folder from the seed in target under the folder's lock, after looking at the
// folder again under it.
Anlage legeAn(const Seed &seed, const fs::path &target, bool seedteile) {
  Anlage anlage;
  // The target and its parents that are missing, top down.
  std::vector<fs::path> fehlende;
  std::error_code ec;
  for (fs::path p = target; !p.empty(); p = p.parent_path()) {
    if (fs::symlink_status(p, ec).type() != fs::file_type::not_found || p == p.parent_path())
      break;
    fehlende.insert(fehlende.begin(), p);
  }
  std::vector<fs::path> gemacht;
  const auto zurueck = [&gemacht] {
    for (auto it = gemacht.rbegin(); it != gemacht.rend(); ++it)
      ::rmdir(it->c_str());
  };
  for (const fs::path &p : fehlende) {
    if (::mkdir(p.c_str(), 0777) == 0) {
      gemacht.push_back(p);
    } else if (errno != EEXIST) {
      anlage.kopie.fehler = errno;
      anlage.kopie.wo = p;
      zurueck();
      return anlage;
    }
  }
  OrdnerSperre sperre;
  if (const int e = sperre.nimm(target)) {
    // A folder another start fills is that start's, also where this one made it.
    if (e == EWOULDBLOCK) {
      anlage.ende = AnlageEnde::Besetzt;
      return anlage;
    }
    anlage.kopie.fehler = e;
    anlage.kopie.wo = target;
    zurueck();
    return anlage;
  }
  if (holdsMarker(target.string())) {
    anlage.ende = AnlageEnde::Daten;
    return anlage;
  }
  const Befund befund = befundVon(target, seed);
  anlage.vorher = befund.inhalt;
  if (befund.inhalt == lb::Ordnerinhalt::Fremd ||
      (befund.inhalt == lb::Ordnerinhalt::Seedteile && !seedteile)) {
    anlage.ende = AnlageEnde::Nicht;
    return anlage;
  }
  anlage.ende = copySeed(seed, target, befund, gemacht, anlage.kopie) ? AnlageEnde::Fertig
                                                                      : AnlageEnde::Fehler;
  return anlage;
}

// The file system that holds path (its nearest folder that exists) and its free room.
bool platzVon(fs::path path, dev_t &geraet, std::uintmax_t &frei) {
  for (;; path = path.parent_path()) {
    struct stat st {};
    struct statvfs sv {};
    if (::stat(path.c_str(), &st) == 0 && ::statvfs(path.c_str(), &sv) == 0) {
      geraet = st.st_dev;
      frei = static_cast<std::uintmax_t>(sv.f_bavail) * sv.f_frsize;
      return true;
    }
    if (path.empty() || path == path.parent_path())
      return false;
  }
}

// The free room of the file system that holds path.
std::uintmax_t freierPlatz(const fs::path &path) {
  dev_t geraet = 0;
  std::uintmax_t frei = 0;
  return platzVon(path, geraet, frei) ? frei : 0;
}

// The room a copy of the seed takes at most: each file takes at least a block of the disk.
std::uintmax_t brauchtPlatz(const Seed &seed) {
  constexpr std::uintmax_t kBlock = 4096;
  return seed.bytes + (seed.dateien.size() + 1) * kBlock;
}

// The entries (files and folders) a copy of the seed makes at most: its files, its folders, the
// data folder itself, the mark and a part file.
std::uintmax_t brauchtEintraege(const Seed &seed) {
  return seed.dateien.size() + seed.ordner.size() + 3;
}

// The entries still free for new files on the file system that holds path; nothing where the
// file system sets no limit to them.
std::optional<std::uintmax_t> freieEintraege(fs::path path) {
  for (;; path = path.parent_path()) {
    struct statvfs sv {};
    if (::statvfs(path.c_str(), &sv) == 0) {
      if (sv.f_files == 0)
        return std::nullopt;
      return static_cast<std::uintmax_t>(sv.f_favail);
    }
    if (path.empty() || path == path.parent_path())
      return std::nullopt;
  }
}

// Whether a full disk is full of entries, not of bytes: the bytes the seed needs are free, its
// entries are not (a disk of many small files).
bool eintraegeVoll(const Seed &seed, const fs::path &target) {
  const std::optional<std::uintmax_t> frei = freieEintraege(target);
  return frei && *frei < brauchtEintraege(seed) && freierPlatz(target) >= brauchtPlatz(seed);
}

// The nearest folder of path that exists.
fs::path naechsterOrdner(fs::path path) {
  std::error_code ec;
  while (!path.empty() && path != path.parent_path() && !fs::is_directory(path, ec))
    path = path.parent_path();
  return path;
}

// A size as a German text: "80 KB", "1,3 MB".
std::string groesse(std::uintmax_t bytes) {
  constexpr std::uintmax_t kKB = 1024;
  constexpr std::uintmax_t kMB = 1024 * 1024;
  if (bytes < kMB)
    return std::to_string((bytes + kKB - 1) / kKB) + " KB";
  const std::uintmax_t zehntel = (bytes * 10 + kMB - 1) / kMB;
  return std::to_string(zehntel / 10) + "," + std::to_string(zehntel % 10) + " MB";
}

// Why a copy failed, in German (the system's own texts are English), and what to do.
std::string grundText(const Kopie &kopie, const Seed &seed, const fs::path &target) {
  std::string ursache;
  switch (kopie.fehler) {
  case -1:
    ursache = "Eine mitgelieferte Datei des Programms ist nicht lesbar";
    break;
  case ENOSPC:
    ursache = eintraegeVoll(seed, target)
                  ? "Auf dem Datentr\xE4ger k\xF6nnen keine weiteren Dateien angelegt werden: "
                    "alle Dateieintr\xE4ge sind belegt, obwohl noch " +
                        groesse(freierPlatz(target)) + " frei sind"
                  : "Auf dem Datentr\xE4ger ist nicht genug Platz frei";
    break;
  case EDQUOT:
    ursache = "Der Ihnen auf dem Datentr\xE4ger zugeteilte Platz ist aufgebraucht";
    break;
  case EFBIG:
    ursache = "Die Datei ist zu gro\xDF f\xFCr den Datentr\xE4ger";
    break;
  case EACCES:
  case EPERM:
    ursache = "Sie haben kein Recht, in diesen Ordner zu schreiben";
    break;
  case EROFS:
    ursache = "Der Datentr\xE4ger ist schreibgesch\xFCtzt";
    break;
  case ENOENT:
  case ENOTDIR:
    ursache = "Ein Ordner auf dem Weg dorthin fehlt oder ist kein Ordner";
    break;
  case ENAMETOOLONG:
    ursache = "Der Pfad ist zu lang";
    break;
  case EIO:
    ursache = "Der Datentr\xE4ger meldet einen Lese- oder Schreibfehler";
    break;
  case EMFILE:
  case ENFILE:
    ursache = "Es sind zu viele Dateien ge\xF6"
              "ffnet";
    break;
  case EEXIST:
    ursache = "Dort liegt schon eine Datei, die nicht vom Programm stammt; sie bleibt, wie sie ist";
    break;
  default:
    ursache = "Systemfehler Nummer " + std::to_string(kopie.fehler);
    break;
  }
  std::string text = ursache + " (bei \"" + pfadText(kopie.wo) + "\").";
  if (kopie.fehler == ENOSPC && eintraegeVoll(seed, target)) {
    const std::optional<std::uintmax_t> frei = freieEintraege(target);
    return text + " Die mitgelieferten Daten brauchen " + std::to_string(brauchtEintraege(seed)) +
           " Dateieintr\xE4ge, frei sind " + std::to_string(frei ? *frei : 0) +
           ". L\xF6schen Sie auf diesem Datentr\xE4ger Dateien, die Sie nicht mehr brauchen, "
           "oder w\xE4hlen Sie einen Ordner auf einem anderen Datentr\xE4ger.";
  }
  switch (kopie.fehler) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG: {
    // The program writes files of its own beside the seed's from its first start on.
    constexpr std::uintmax_t kEigenes = 1024 * 1024;
    const std::uintmax_t brauche = brauchtPlatz(seed);
    const std::uintmax_t frei = freierPlatz(target);
    const std::uintmax_t fehlt = (brauche > frei ? brauche - frei : 0) + kEigenes;
    text += " Die mitgelieferten Daten brauchen etwa " + groesse(brauche) + ", frei sind " +
            groesse(frei) + ". Geben Sie auf diesem Datentr\xE4ger mindestens " + groesse(fehlt) +
            " frei (auch f\xFCr Ihre eigenen Daten) und starten Sie das Programm erneut.";
    break;
  }
  case EACCES:
  case EPERM:
  case EROFS:
    text += " W\xE4hlen Sie einen Ordner, in den Sie schreiben d\xFC"
            "rfen.";
    break;
  case ENOENT:
  case ENOTDIR:
    text += " Liegt er auf einer Platte, die noch nicht eingebunden ist, binden Sie sie ein und "
            "starten Sie das Programm erneut.";
    break;
  default:
    break;
  }
  return text;
}

// The files named in the note of a finished copy: a few, then how many more.
std::string dateiListe(const std::vector<fs::path> &dateien) {
  constexpr std::size_t kGenannt = 5;
  std::string liste;
  for (std::size_t i = 0; i < dateien.size() && i < kGenannt; ++i)
    liste += (i == 0 ? "" : ", ") + pfadText(dateien[i]);
  if (dateien.size() > kGenannt)
    liste += " und " + std::to_string(dateien.size() - kGenannt) + " weitere";
  return liste;
}

// The copy of this start that failed for a cause that may last (no room, no more entries, no
// right to write): the cause, the file system, what the seed needs there.
struct Hindernis {
  bool da = false;
  int fehler = 0;
  dev_t geraet = 0;
  std::uintmax_t brauche = 0;
  std::uintmax_t eintraege = 0;
};

Hindernis &hindernis() {
  static Hindernis h;
  return h;
}

bool platzFehler(int fehler) {
  return fehler == ENOSPC || fehler == EDQUOT || fehler == EFBIG;
}

bool schreibFehler(int fehler) {
  return fehler == EACCES || fehler == EPERM || fehler == EROFS;
}

void merkeHindernis(const Kopie &kopie, const Seed &seed, const fs::path &target) {
  if (!platzFehler(kopie.fehler) && !schreibFehler(kopie.fehler))
    return;
  Hindernis &h = hindernis();
  std::uintmax_t frei = 0;
  h.da = platzVon(target, h.geraet, frei);
  h.fehler = kopie.fehler;
  h.brauche = brauchtPlatz(seed);
  h.eintraege = brauchtEintraege(seed);
}

// The message of a start that finds another start making the data folder.
std::string andererStartText(const std::string &ordner) {
  return "Der Datenordner \"" + pfadText(ordner) +
         "\" wird gerade von einem anderen Start des Programms angelegt. Dieser Start wird "
         "beendet; der andere \xF6"
         "ffnet das Programm, sobald der Datenordner fertig ist.";
}

} // namespace

lb::Ordnerinhalt PruefeOrdner(const std::string &folder, const std::string &seedDir) {
  if (folder.empty() || seedDir.empty())
    return lb::Ordnerinhalt::Fremd;
  std::error_code ec;
  const fs::path seedOrdner = fs::weakly_canonical(ordnerPfad(seedDir), ec);
  const fs::path ordner = fs::weakly_canonical(ordnerPfad(folder), ec);
  // The seed and everything below it, and the folder of the executable beside it.
  if (!seedOrdner.empty() && (unter(ordner, seedOrdner) || ordner == seedOrdner.parent_path()))
    return lb::Ordnerinhalt::Programm;
  const fs::file_status st = fs::symlink_status(ordnerPfad(folder), ec);
  if (st.type() == fs::file_type::not_found)
    return lb::Ordnerinhalt::Nichts;
  // A folder with the data is the user's, whatever else it holds; it is not walked at every start.
  if (!fs::is_directory(ordnerPfad(folder), ec) || holdsMarker(folder))
    return lb::Ordnerinhalt::Fremd;
  if (gesperrt(ordnerPfad(folder)))
    return lb::Ordnerinhalt::InArbeit;
  Seed seed;
  if (!liesSeed(seedDir, seed))
    return fs::is_empty(ordnerPfad(folder), ec) && !ec ? lb::Ordnerinhalt::Nichts
                                                       : lb::Ordnerinhalt::Fremd;
  return befundVon(ordnerPfad(folder), seed).inhalt;
}

Ersteinrichtung RichteErstesDatenverzeichnisEin(const std::string &programmPfad,
                                                const std::string &seedDir) {
  if (!holdsMarker(seedDir) || holdsMarker(programmPfad))
    return Ersteinrichtung::Keine;
  // A folder the settings name is the user's, also while it does not hold the data (a disk not
  // mounted yet): the data directory search says so and lets the user choose.
  std::string registered;
  if (controls::ReadRegFolderString(lb::QuivelRegKey, lb::DatenverzeichnisValue, registered))
    return Ersteinrichtung::Keine;
  const std::string documents = controls::DocumentsFolder();
  if (documents.empty())
    return Ersteinrichtung::Keine;
  // A documents folder that is a link to nowhere (its disk not mounted) gets nothing: the search
  // says where the data was looked for.
  std::error_code ec;
  if (fs::symlink_status(ordnerPfad(documents), ec).type() != fs::file_type::not_found &&
      !fs::is_directory(ordnerPfad(documents), ec))
    return Ersteinrichtung::Keine;
  const std::string target = withSeparator(documents) + ErstesDatenverzeichnisName;
  if (holdsMarker(target))
    return Ersteinrichtung::Keine;
  const auto andererStart = [&target] {
    controls::ShowHinweis(controls::ProgrammTitel(), "Datenordner wird angelegt",
                          andererStartText(target + "/"));
    return Ersteinrichtung::AndererStart;
  };
  // A "Quivel 4" holding files of the user's, or some of the seed's without the mark of a copy
  // of the program, is left to the search, which asks.
  const lb::Ordnerinhalt vorher = PruefeOrdner(target, seedDir);
  if (vorher == lb::Ordnerinhalt::InArbeit)
    return andererStart();
  if (vorher != lb::Ordnerinhalt::Nichts && vorher != lb::Ordnerinhalt::Angefangen)
    return Ersteinrichtung::Keine;
  Seed seed;
  if (!liesSeed(seedDir, seed))
    return Ersteinrichtung::Keine;
  const Anlage anlage = legeAn(seed, fs::path(target), false);
  switch (anlage.ende) {
  case AnlageEnde::Besetzt:
    return andererStart();
  case AnlageEnde::Daten:
  case AnlageEnde::Nicht:
    return Ersteinrichtung::Keine;
  case AnlageEnde::Fehler:
    merkeHindernis(anlage.kopie, seed, fs::path(target));
    controls::ShowFehler("Der Datenordner \"" + pfadText(target + "/") +
                         "\" konnte beim Start des Programms nicht angelegt werden: " +
                         grundText(anlage.kopie, seed, fs::path(target)));
    return Ersteinrichtung::Gescheitert;
  case AnlageEnde::Fertig:
    break;
  }
  controls::WriteRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, target);
  if (anlage.vorher == lb::Ordnerinhalt::Angefangen)
    controls::ShowHinweis(controls::ProgrammTitel(), "Datenordner vervollst\xE4ndigt",
                          "Der Datenordner \"" + pfadText(target + "/") +
                              "\" wurde bei einem fr\xFC"
                              "heren Start nicht fertig angelegt. Aus "
                              "den mitgelieferten Daten wurden die Dateien erg\xE4nzt, die "
                              "fehlten oder nicht vollst\xE4ndig waren: " +
                              dateiListe(anlage.kopie.ergaenzt) + ".");
  return Ersteinrichtung::Angelegt;
}

bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason) {
  const std::string fremd = "Der Ordner enth\xE4lt Dateien, die nicht vom Programm stammen; sie "
                            "bleiben, wie sie sind.";
  const std::string inArbeit = "Der Ordner wird gerade von einem anderen Start des Programms als "
                               "Datenordner angelegt; der andere Start \xF6"
                               "ffnet das Programm, sobald er fertig ist.";
  const lb::Ordnerinhalt vorher = PruefeOrdner(folder, seedDir);
  if (vorher == lb::Ordnerinhalt::Programm) {
    reason = "Der Ordner geh\xF6rt zum Programm selbst.";
    return false;
  }
  if (vorher == lb::Ordnerinhalt::Fremd) {
    reason = fremd;
    return false;
  }
  if (vorher == lb::Ordnerinhalt::InArbeit) {
    reason = inArbeit;
    return false;
  }
  Seed seed;
  if (!liesSeed(seedDir, seed)) {
    reason = "Die mitgelieferten Daten fehlen im Ordner \"" + pfadText(seedDir) + "\".";
    return false;
  }
  const Anlage anlage = legeAn(seed, ordnerPfad(folder), true);
  switch (anlage.ende) {
  case AnlageEnde::Fertig:
  case AnlageEnde::Daten:
    return true;
  case AnlageEnde::Besetzt:
    reason = inArbeit;
    return false;
  case AnlageEnde::Nicht:
    reason = fremd;
    return false;
  case AnlageEnde::Fehler:
    break;
  }
  merkeHindernis(anlage.kopie, seed, ordnerPfad(folder));
  reason = grundText(anlage.kopie, seed, ordnerPfad(folder));
  return false;
}

std::string BleibenderFehler(const std::string &folder) {
  const Hindernis &h = hindernis();
  dev_t geraet = 0;
  std::uintmax_t frei = 0;
  if (!h.da || !platzVon(ordnerPfad(folder), geraet, frei) || geraet != h.geraet)
    return std::string();
  if (platzFehler(h.fehler)) {
    if (frei < h.brauche)
      return "Auf dem Datentr\xE4ger ist daf\xFCr nicht genug Platz frei: die mitgelieferten "
             "Daten brauchen etwa " +
             groesse(h.brauche) + ", frei sind " + groesse(frei) +
             ". Geben Sie auf diesem Datentr\xE4ger Platz frei.";
    const std::optional<std::uintmax_t> eintraege = freieEintraege(ordnerPfad(folder));
    if (eintraege && *eintraege < h.eintraege)
      return "Auf dem Datentr\xE4ger k\xF6nnen daf\xFCr nicht genug Dateien angelegt werden: "
             "die mitgelieferten Daten brauchen " +
             std::to_string(h.eintraege) + " Dateieintr\xE4ge, frei sind " +
             std::to_string(*eintraege) + " (bei " + groesse(frei) +
             " freiem Platz). L\xF6schen Sie auf diesem Datentr\xE4ger Dateien, die Sie nicht "
             "mehr brauchen.";
    return std::string();
  }
  // No right to write, or a disk that is write-protected: as long as the folder (or the nearest
  // one of its path that exists) cannot be written.
  const fs::path ordner = naechsterOrdner(ordnerPfad(folder));
  if (ordner.empty() || ::access(ordner.c_str(), W_OK) == 0)
    return std::string();
  if (errno == EROFS)
    return "Der Datentr\xE4ger ist schreibgesch\xFCtzt. Heben Sie den Schreibschutz auf.";
  return "Sie haben kein Recht, in den Ordner \"" + pfadText(ordner) +
         "\" zu schreiben. Geben Sie sich das Recht dazu.";
}

void VergissHindernis() {
  hindernis() = Hindernis();
}

namespace {

// ---- A data folder that lacks files ----

std::string grossName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// The name of the data file a tool's temporary file stands for, upper-cased ("" where it stands
// for none): sync and copy tools write a file under a hidden name that carries its own
// (".KEVA1001.IX.x8Gh2a", ".syncthing.QVPREFIX.DAT.tmp", "~syncthing~KEVA1002.DAT.tmp") and
// give it its name when it is whole.
std::string uebertragungVon(const std::string &name) {
  if (name.empty() || (name[0] != '.' && name[0] != '~'))
    return std::string();
  const std::string gross = grossName(name);
  for (const char *endung : {".DAT", ".IX", ".BUP"}) {
    const std::size_t laenge = std::char_traits<char>::length(endung);
    for (std::size_t at = gross.find(endung); at != std::string::npos;
         at = gross.find(endung, at + 1)) {
      const std::size_t nach = at + laenge;
      if (nach < gross.size() && gross[nach] != '.' && gross[nach] != '~')
        continue;
      std::size_t anfang = at;
      while (anfang > 0 && (std::isalnum(static_cast<unsigned char>(gross[anfang - 1])) != 0 ||
                            gross[anfang - 1] == '_' || gross[anfang - 1] == '$'))
        --anfang;
      if (anfang < at)
        return gross.substr(anfang, nach - anfang);
    }
  }
  return std::string();
}

// The files the program makes beside the label file, and only after it: a folder holding one of
// them has had a label file.
constexpr const char *kNachDerLabeldatei[] = {"QVLABELS.IX",  "QVLABELS.BUP", "KEVA1EE1.DAT",
                                              "KEVA1EE2.DAT", "QVINPUT.DAT",  "QVINPUTS.DAT",
                                              "PRINTED.DAT"};
constexpr const char *kLabeldatei = "QVLABELS.DAT";
constexpr const char *kLabelsicherung = "QVLABELS.BUP";

bool istIndex(const fs::path &rel) {
  return grossName(rel.extension().string()) == ".IX";
}

// The data file an index belongs to.
fs::path datenDateiVon(const fs::path &index) {
  fs::path p = index;
  return p.replace_extension(".DAT");
}

// What the folder (holding the marker file) lacks, measured against the seed: its own entries,
// upper-cased, to the names they have.
struct Luecken {
  lb::Datenordnerluecken aussen;
  std::vector<fs::path> fehlendeSeed; // the seed's databases that are absent
  std::vector<fs::path> gekuerzt;     // the seed's files cut short (their index included)
};

std::map<std::string, std::string> eintraegeVon(const fs::path &ordner) {
  std::map<std::string, std::string> namen;
  std::error_code ec;
  for (auto it = fs::directory_iterator(ordner, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    namen.emplace(grossName(name), name);
  }
  return namen;
}

// Whether the file holds the beginning of the seed's bytes and is shorter.
bool istGekuerzt(const fs::path &datei, const std::string &seedBytes) {
  std::error_code ec;
  const std::uintmax_t groesse = fs::file_size(datei, ec);
  if (ec || groesse >= seedBytes.size() || !fs::is_regular_file(fs::symlink_status(datei, ec)))
    return false;
  const std::optional<std::string> da = platform::readWholeFile(datei.string());
  return da && da->size() < seedBytes.size() && seedBytes.compare(0, da->size(), *da) == 0;
}

Luecken lueckenVon(const fs::path &ordner, const Seed &seed) {
  Luecken l;
  const std::map<std::string, std::string> namen = eintraegeVon(ordner);
  const auto da = [&namen](const std::string &name) { return namen.count(grossName(name)) != 0; };
  const auto pfad = [&namen, &ordner](const fs::path &rel) {
    const auto it = namen.find(grossName(rel.string()));
    return ordner / (it == namen.end() ? rel.string() : it->second);
  };
  std::set<std::string> fehlen;
  // The seed's databases (its top-level data files); an index the record store makes anew. Of
  // the files below its folders (help pages, which the program reads from the seed) only those
  // cut short count, and only before the folder holds the data: a copy of the seed replaces them.
  const bool mitDaten = da(lb::QuivelMarkerFile);
  for (const fs::path &rel : seed.dateien) {
    std::error_code ec;
    if (rel.has_parent_path() && (mitDaten || !fs::is_regular_file(ordner / rel, ec)))
      continue;
    const std::optional<std::string> bytes = platform::readWholeFile((seed.wurzel / rel).string());
    if (!bytes)
      continue;
    if (!rel.has_parent_path() && !da(rel.string())) {
      if (!istIndex(rel)) {
        l.fehlendeSeed.push_back(rel);
        fehlen.insert(grossName(rel.string()));
      }
      continue;
    }
    if (!istGekuerzt(rel.has_parent_path() ? ordner / rel : pfad(rel), *bytes))
      continue;
    // An index cut short counts only beside the seed's own data file, or where that is absent
    // and comes from the seed with it: another belongs to the user's data.
    if (istIndex(rel)) {
      const std::optional<std::string> seedDaten =
          platform::readWholeFile((seed.wurzel / datenDateiVon(rel)).string());
      const std::optional<std::string> daten =
          da(datenDateiVon(rel).string())
              ? platform::readWholeFile(pfad(datenDateiVon(rel)).string())
              : seedDaten;
      if (!seedDaten || !daten || *seedDaten != *daten)
        continue;
    }
    l.gekuerzt.push_back(rel);
  }
  // The label file of a folder that has had one.
  if (!da(kLabeldatei) &&
      std::any_of(std::begin(kNachDerLabeldatei), std::end(kNachDerLabeldatei), da)) {
    fehlen.insert(kLabeldatei);
    l.aussen.nichtMitgeliefert.push_back(kLabeldatei);
    if (da(kLabelsicherung))
      l.aussen.labelSicherung = namen.at(kLabelsicherung);
  }
  // The files a tool is bringing right now.
  for (const auto &[gross, name] : namen) {
    const std::string kommt = uebertragungVon(name);
    if (kommt.empty() || da(kommt))
      continue;
    l.aussen.ankommend.push_back(kommt);
    if (fehlen.insert(kommt).second &&
        !std::any_of(seed.dateien.begin(), seed.dateien.end(),
                     [&kommt](const fs::path &rel) { return grossName(rel.string()) == kommt; }))
      l.aussen.nichtMitgeliefert.push_back(kommt);
  }
  l.aussen.fehlen.assign(fehlen.begin(), fehlen.end());
  for (const fs::path &rel : l.gekuerzt)
    l.aussen.gekuerzt.push_back(rel.string());
  std::sort(l.aussen.ankommend.begin(), l.aussen.ankommend.end());
  l.aussen.ankommend.erase(std::unique(l.aussen.ankommend.begin(), l.aussen.ankommend.end()),
                           l.aussen.ankommend.end());
  return l;
}

// Writes the seed's file rel into the folder as a new file: it takes its name only where no file
// of that name (in any case) is there by then, so a file that arrived meanwhile stays. 0 also
// then; else the errno of the failure.
int schreibeNeu(const fs::path &ordner, const fs::path &rel, const std::string &bytes) {
  const fs::path ziel = ordner / rel;
  const fs::path teil = ziel.string() + kTeilEndung;
  // A part file a kill left is the program's own whatever it holds.
  if (::unlink(teil.c_str()) != 0 && errno != ENOENT)
    return errno;
  if (platform::nameTaken(ziel.string()))
    return 0;
  int fehler = schreibeTeildatei(teil, bytes);
  if (fehler != 0)
    return fehler;
  // The name is taken only where it is free, the part file gone in the same step; a file system
  // without that rename refuses an existing name to a link as well.
  if (!platform::nameTaken(ziel.string()) &&
      ::renameat2(AT_FDCWD, teil.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      if (::link(teil.c_str(), ziel.c_str()) != 0 && errno != EEXIST)
        fehler = errno;
    } else if (errno != EEXIST) {
      fehler = errno;
    }
  }
  ::unlink(teil.c_str());
  return fehler;
}

} // namespace

lb::Datenordnerluecken PruefeDatenordner(const std::string &folder, const std::string &seedDir) {
  Seed seed;
  if (folder.empty() || !liesSeed(seedDir, seed))
    return {};
  return lueckenVon(ordnerPfad(folder), seed).aussen;
}

bool ErgaenzeDatenordner(const std::string &folder, const std::string &seedDir,
                         std::string &reason) {
  Seed seed;
  if (!liesSeed(seedDir, seed)) {
    reason = "Die mitgelieferten Daten fehlen im Ordner \"" + pfadText(seedDir) + "\".";
    return false;
  }
  const fs::path ordner = ordnerPfad(folder);
  OrdnerSperre sperre;
  if (const int e = sperre.nimm(ordner)) {
    if (e == EWOULDBLOCK) {
      reason = "Der Ordner wird gerade von einem anderen Start des Programms erg\xE4nzt; der "
               "andere Start \xF6"
               "ffnet das Programm, sobald er fertig ist.";
      return false;
    }
    Kopie kopie;
    kopie.fehler = e;
    kopie.wo = ordner;
    reason = grundText(kopie, seed, ordner);
    return false;
  }
  // Looked at again under the lock: what arrived meanwhile is not written over.
  const Luecken l = lueckenVon(ordner, seed);
  Kopie kopie;
  const auto bytesVon = [&seed](const fs::path &rel) {
    return platform::readWholeFile((seed.wurzel / rel).string());
  };
  const auto scheitern = [&](int fehler, const fs::path &wo) {
    kopie.fehler = fehler;
    kopie.wo = wo;
    merkeHindernis(kopie, seed, ordner);
    reason = grundText(kopie, seed, ordner);
    return false;
  };
  const auto indexVon = [&seed](const fs::path &daten) {
    for (const fs::path &rel : seed.dateien)
      if (istIndex(rel) && datenDateiVon(rel) == daten)
        return rel;
    return fs::path();
  };
  // A database the seed brings and the folder lacks, its index first, so that a kill between
  // the two leaves the database missing still, never beside another index.
  for (const fs::path &rel : l.fehlendeSeed) {
    for (const fs::path &datei : {indexVon(rel), rel}) {
      if (datei.empty())
        continue;
      const std::optional<std::string> bytes = bytesVon(datei);
      if (!bytes)
        return scheitern(-1, seed.wurzel / datei);
      if (const int e = schreibeNeu(ordner, datei, *bytes))
        return scheitern(e, ordner / datei);
    }
  }
  // A file cut short is the seed's own beginning: the whole file takes its place, a database's
  // index before it, which the database cut short may have had rebuilt to its records.
  for (const fs::path &rel : l.gekuerzt) {
    std::vector<fs::path> dateien;
    if (!istIndex(rel) && !indexVon(rel).empty())
      dateien.push_back(indexVon(rel));
    dateien.push_back(rel);
    for (const fs::path &datei : dateien) {
      const std::optional<std::string> bytes = bytesVon(datei);
      if (!bytes)
        return scheitern(-1, seed.wurzel / datei);
      const fs::path ziel = ordner / datei;
      const Stand stand = standVon(ziel, *bytes);
      if (stand == Stand::Ganz)
        continue;
      // The database must still be the seed's beginning (nothing else came meanwhile); its index
      // is made to fit it.
      if (datei == rel && stand != Stand::Teil)
        continue;
      if (const int e = stand == Stand::Fehlt ? schreibeNeu(ordner, datei, *bytes)
                                              : schreibeDatei(ziel, *bytes))
        return scheitern(e, ziel);
    }
  }
  if (const int e = syncOrdner(ordner))
    return scheitern(e, ordner);
  return true;
}

void EntferneAnlageMarke(const std::string &datenordner) {
  const fs::path ordner = ordnerPfad(datenordner);
  const fs::path markenPfad = ordner / AnlageMarke;
  std::error_code ec;
  if (fs::symlink_status(markenPfad, ec).type() != fs::file_type::regular ||
      !holdsMarker(datenordner))
    return;
  OrdnerSperre sperre;
  if (sperre.nimm(ordner) != 0)
    return;
  const std::optional<std::string> text = platform::readWholeFile(markenPfad.string());
  if (text && liesMarke(*text) && ::unlink(markenPfad.c_str()) == 0)
    syncOrdner(ordner);
}

} // namespace quivel::shell
