#include "shell/ersteinrichtung.h"

#include "controls/dialoghelpers.h"
#include "controls/edition.h"
#include "controls/messagewindows.h"
#include "controls/registry.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <set>
#include <system_error>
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

// What stands under a seed file's name in a folder, measured against the seed file's bytes.
enum class Stand {
  Fehlt, // nothing
  Ganz,  // the seed's file byte for byte
  Teil,  // its beginning: a copy cut short
  Fremd, // anything else: never the program's to replace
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

int syncOrdner(const fs::path &dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  int fehler = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return fehler;
}

// Writes inhalt as the file ziel: under its part name, forced to the disk, then named, which
// replaces a cut copy of the seed's file in one step. What was named is added to gemacht. The
// errno of a failure (the part file is gone then), else 0.
int schreibeDatei(const fs::path &ziel, const std::string &inhalt, std::vector<fs::path> &gemacht) {
  const fs::path teil = ziel.string() + kTeilEndung;
  // A part file an earlier copy left (the seed's, whole or cut short) goes first.
  if (::unlink(teil.c_str()) != 0 && errno != ENOENT)
    return errno;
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
  if (fehler == 0 && ::rename(teil.c_str(), ziel.c_str()) != 0)
    fehler = errno;
  if (fehler != 0) {
    ::unlink(teil.c_str());
    return fehler;
  }
  gemacht.push_back(ziel);
  return 0;
}

// How a copy ended.
struct Kopie {
  int fehler = 0;                 // errno of the failure; -1: a seed file could not be read
  fs::path wo;                    // the file or folder it failed at
  std::vector<fs::path> ergaenzt; // seed files written because they were missing or not whole
};

// Copies the seed into target, which holds what vorher says (nothing, or an unfinished copy).
// Every file not the seed's byte for byte is written anew; the marker file is named last, when
// everything else and every folder's entries are on the disk. Where it fails in a folder that
// was missing or empty, what it made is removed again.
bool copySeed(const Seed &seed, const fs::path &target, lb::Ordnerinhalt vorher, Kopie &kopie) {
  std::vector<fs::path> gemachteOrdner;
  std::vector<fs::path> gemachteDateien;
  const auto scheitern = [&](int fehler, const fs::path &wo) {
    kopie.fehler = fehler;
    kopie.wo = wo;
    if (vorher == lb::Ordnerinhalt::Nichts) {
      for (auto it = gemachteDateien.rbegin(); it != gemachteDateien.rend(); ++it)
        ::unlink(it->c_str());
      for (auto it = gemachteOrdner.rbegin(); it != gemachteOrdner.rend(); ++it)
        ::rmdir(it->c_str());
    }
    return false;
  };
  // The target and its parents that are missing, top down; then the seed's folders.
  std::vector<fs::path> ordner;
  std::error_code ec;
  for (fs::path p = target; !p.empty(); p = p.parent_path()) {
    if (fs::symlink_status(p, ec).type() != fs::file_type::not_found || p == p.parent_path())
      break;
    ordner.insert(ordner.begin(), p);
  }
  for (const fs::path &rel : seed.ordner)
    ordner.push_back(target / rel);
  for (const fs::path &p : ordner) {
    if (::mkdir(p.c_str(), 0777) == 0)
      gemachteOrdner.push_back(p);
    else if (errno != EEXIST)
      return scheitern(errno, p);
  }
  for (const fs::path &rel : seed.dateien) {
    const fs::path ziel = target / rel;
    const std::optional<std::string> inhalt = platform::readWholeFile((seed.wurzel / rel).string());
    if (!inhalt)
      return scheitern(-1, seed.wurzel / rel);
    if (rel == fs::path(lb::QuivelMarkerFile)) {
      // Everything before the marker is on the disk before it takes its name.
      if (const int e = syncOrdner(target))
        return scheitern(e, target);
      for (const fs::path &rel2 : seed.ordner) {
        if (const int e = syncOrdner(target / rel2))
          return scheitern(e, target / rel2);
      }
    }
    const Stand stand = standVon(ziel, *inhalt);
    if (stand == Stand::Ganz) {
      // A part file of a whole file that an earlier copy left is the program's as well.
      ::unlink((ziel.string() + kTeilEndung).c_str());
      continue;
    }
    if (stand == Stand::Fremd)
      return scheitern(EEXIST, ziel);
    if (const int e = schreibeDatei(ziel, *inhalt, gemachteDateien))
      return scheitern(e, ziel);
    kopie.ergaenzt.push_back(rel);
  }
  if (const int e = syncOrdner(target))
    return scheitern(e, target);
  return true;
}

// The free room of the file system that holds path (or its nearest folder that exists).
std::uintmax_t freierPlatz(fs::path path) {
  struct statvfs st {};
  for (;; path = path.parent_path()) {
    if (::statvfs(path.c_str(), &st) == 0)
      return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
    if (path.empty() || path == path.parent_path())
      return 0;
  }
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
    ursache = "Auf dem Datentr\xE4ger ist nicht genug Platz frei";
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
  switch (kopie.fehler) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG: {
    // Each file takes at least a block of the disk, and the program writes files of its own
    // beside the seed's from its first start on.
    constexpr std::uintmax_t kBlock = 4096;
    constexpr std::uintmax_t kEigenes = 1024 * 1024;
    const std::uintmax_t brauche = seed.bytes + seed.dateien.size() * kBlock;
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
    text += " W\xE4hlen Sie beim n\xE4"
            "chsten Start einen Ordner, in den Sie schreiben d\xFC"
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
  Seed seed;
  const bool seedDa = liesSeed(seedDir, seed);
  const std::set<fs::path> seedOrdnerListe(seed.ordner.begin(), seed.ordner.end());
  const std::set<fs::path> seedDateien(seed.dateien.begin(), seed.dateien.end());
  // Names first, which a folder of the user's fails at once; bytes only for the seed's names.
  std::vector<std::pair<fs::path, fs::path>> vergleiche; // the file, the seed file it must begin
  bool etwas = false;
  const fs::path wurzel = ordnerPfad(folder);
  for (auto it = fs::recursive_directory_iterator(wurzel, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    etwas = true;
    const fs::path rel = it->path().lexically_relative(wurzel);
    const fs::file_status s = it->symlink_status(ec);
    if (ec || !seedDa)
      return lb::Ordnerinhalt::Fremd;
    if (fs::is_directory(s)) {
      if (seedOrdnerListe.count(rel) == 0)
        return lb::Ordnerinhalt::Fremd;
      continue;
    }
    if (!fs::is_regular_file(s))
      return lb::Ordnerinhalt::Fremd;
    if (seedDateien.count(rel) != 0) {
      vergleiche.emplace_back(it->path(), rel);
      continue;
    }
    const std::string name = rel.string();
    const std::size_t endung = std::char_traits<char>::length(kTeilEndung);
    if (name.size() > endung && name.compare(name.size() - endung, endung, kTeilEndung) == 0 &&
        seedDateien.count(fs::path(name.substr(0, name.size() - endung))) != 0) {
      vergleiche.emplace_back(it->path(), fs::path(name.substr(0, name.size() - endung)));
      continue;
    }
    return lb::Ordnerinhalt::Fremd;
  }
  if (ec)
    return lb::Ordnerinhalt::Fremd;
  if (!etwas)
    return lb::Ordnerinhalt::Nichts;
  for (const auto &[datei, rel] : vergleiche) {
    const std::optional<std::string> inhalt = platform::readWholeFile((seed.wurzel / rel).string());
    if (!inhalt)
      return lb::Ordnerinhalt::Fremd;
    const Stand stand = standVon(datei, *inhalt);
    if (stand != Stand::Ganz && stand != Stand::Teil)
      return lb::Ordnerinhalt::Fremd;
  }
  return lb::Ordnerinhalt::Angefangen;
}

bool RichteErstesDatenverzeichnisEin(const std::string &programmPfad, const std::string &seedDir) {
  if (!holdsMarker(seedDir) || holdsMarker(programmPfad))
    return false;
  // A folder the settings name is the user's, also while it does not hold the data (a disk not
  // mounted yet): the data directory search says so and lets the user choose.
  std::string registered;
  if (controls::ReadRegFolderString(lb::QuivelRegKey, lb::DatenverzeichnisValue, registered))
    return false;
  const std::string documents = controls::DocumentsFolder();
  if (documents.empty())
    return false;
  // A documents folder that is a link to nowhere (its disk not mounted) gets nothing: the search
  // says where the data was looked for.
  std::error_code ec;
  if (fs::symlink_status(ordnerPfad(documents), ec).type() != fs::file_type::not_found &&
      !fs::is_directory(ordnerPfad(documents), ec))
    return false;
  const std::string target = withSeparator(documents) + ErstesDatenverzeichnisName;
  if (holdsMarker(target))
    return false;
  // A "Quivel 4" holding files of the user's is left to the search, which asks.
  const lb::Ordnerinhalt vorher = PruefeOrdner(target, seedDir);
  if (vorher != lb::Ordnerinhalt::Nichts && vorher != lb::Ordnerinhalt::Angefangen)
    return false;
  Seed seed;
  if (!liesSeed(seedDir, seed))
    return false;
  Kopie kopie;
  if (!copySeed(seed, fs::path(target), vorher, kopie)) {
    controls::ShowFehler("Der Datenordner \"" + pfadText(target + "/") +
                         "\" konnte beim Start des Programms nicht angelegt werden: " +
                         grundText(kopie, seed, fs::path(target)));
    return false;
  }
  controls::WriteRegString(lb::QuivelRegKey, lb::DatenverzeichnisValue, target);
  if (vorher == lb::Ordnerinhalt::Angefangen)
    controls::ShowHinweis(controls::ProgrammTitel(), "Datenordner vervollst\xE4ndigt",
                          "Der Datenordner \"" + pfadText(target + "/") +
                              "\" wurde bei einem fr\xFChreren Start nicht fertig angelegt. Aus "
                              "den mitgelieferten Daten wurden die Dateien erg\xE4nzt, die "
                              "fehlten oder nicht vollst\xE4ndig waren: " +
                              dateiListe(kopie.ergaenzt) + ".");
  return true;
}

bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason) {
  const lb::Ordnerinhalt vorher = PruefeOrdner(folder, seedDir);
  if (vorher == lb::Ordnerinhalt::Programm) {
    reason = "Der Ordner geh\xF6rt zum Programm selbst.";
    return false;
  }
  if (vorher == lb::Ordnerinhalt::Fremd) {
    reason = "Der Ordner enth\xE4lt Dateien, die nicht vom Programm stammen; sie bleiben, wie sie "
             "sind.";
    return false;
  }
  Seed seed;
  if (!liesSeed(seedDir, seed)) {
    reason = "Die mitgelieferten Daten fehlen im Ordner \"" + pfadText(seedDir) + "\".";
    return false;
  }
  Kopie kopie;
  if (!copySeed(seed, ordnerPfad(folder), vorher, kopie)) {
    reason = grundText(kopie, seed, ordnerPfad(folder));
    return false;
  }
  return true;
}

} // namespace quivel::shell
