#include "logbook/logbuchumbau.h"

#include "controls/messagewindows.h"
#include "controls/registry.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/fnv.h"
#include "logbook/keys.h"
#include "platform/files.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_flush.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::logbook {

LogbuchUmbauHooks &logbuchUmbauHooks() {
  static LogbuchUmbauHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", LogbuchUmbauHooks, logbuchUmbauHooks, schritt);

namespace {

namespace rs = quivel::recordstore;

// A rewrite runs in this process: its own opens of the files find its marker and leave it.
bool laufend = false;
// A marker is being finished or undone: its writes are told to the seam as well.
bool loesend = false;

constexpr char kMagic[8] = {'Q', 'V', 'U', 'M', 'B', 'A', 'U', '2'};
// The previous version's marker.
constexpr char kMagicAlt[8] = {'Q', 'V', 'U', 'M', 'B', 'A', 'U', '1'};

// What a marker keeps of each file of the two sets.
enum Zustand : uint8_t {
  kFehlte = 0,     // there was none: one the rewrite made goes
  kKopiert = 1,    // copied aside
  kUnberuehrt = 2, // open at the start, so not copied: left as it is
};

// The names the guard may give its marker, and each copy: the first one free is taken.
constexpr int kNamen = 9;

// The files of both sets, where OpenKEVALB and OpenKEVAQSO keep them, each with its data, index
// and journal file. The first three are the import file's.
std::vector<std::string> dateien() {
  std::vector<std::string> out;
  for (const std::string &stamm : {KevalbPfad(), KevaqsoPfad()})
    for (const char *ext : {".DAT", ".IX", ".DIA"})
      out.push_back(stamm + ext);
  return out;
}
constexpr std::size_t kImportDateien = 3;

// The name a file has on the disk (found case-insensitively), or its own when there is none.
std::string vorhanden(const std::string &name) {
  return platform::findExistingName(name);
}

bool da(const std::string &name) {
  return platform::fileExists(name) == 0;
}

std::string ordnerVon(const std::string &pfad) {
  return pfad.substr(0, pfad.find_last_of('/') + 1);
}

std::string markeName(int n) {
  return rs::DatenPfad +
         (n == 0 ? std::string("LOGUMBAU.MRK") : "LOGUMBAU-" + std::to_string(n + 1) + ".MRK");
}

std::string kopieEndung(int n) {
  return n == 0 ? std::string(".ALT") : ".ALT" + std::to_string(n + 1);
}

uint32_t standVon(const TLogbuchDefRec &def) {
  uint32_t v = 0;
  std::memcpy(&v, def.UmbauStand, sizeof v);
  return v;
}

// Forces the entries of both sets' folders to the disk; false where that failed.
bool syncOrdner() {
  const std::vector<std::string> d = dateien();
  const int32_t a = platform::syncDirectoryOf(d.front());
  const int32_t b = platform::syncDirectoryOf(d.back());
  return a == platform::WinError::kSuccess && b == platform::WinError::kSuccess;
}

// Bytes in little-endian order, and their reading back within bounds.
struct Schreiber {
  std::string b;
  template <class T> void zahl(T v) { b.append(reinterpret_cast<const char *>(&v), sizeof v); }
  void text(std::string_view s) {
    zahl(static_cast<uint16_t>(s.size()));
    b.append(s);
  }
};
struct Leser {
  std::string_view b;
  std::size_t at = 0;
  bool ok = true;
  template <class T> T zahl() {
    T v{};
    if (!ok || b.size() - at < sizeof v) {
      ok = false;
      return v;
    }
    std::memcpy(&v, b.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  std::string text() {
    const auto n = zahl<uint16_t>();
    if (!ok || b.size() - at < n) {
      ok = false;
      return {};
    }
    std::string s(b.substr(at, n));
    at += n;
    return s;
  }
};

} // namespace

// A marker: the label (group and name as its record holds them), the order of markers (a newer
// one was made while an older waited), the new description's number, the source the shared files
// were named with, the description as stored before and, for each file of the two sets, its
// state and its copy's name (in the file's folder), length and fingerprint; a fingerprint of all
// before it ends it. The previous version's marker (alt) named no label and kept its copies under
// "<file>.ALT" with a 32-bit fingerprint.
struct LogbuchUmbau::Marke {
  std::string pfad; // where it lies
  bool alt = false;
  // The previous version wrote its marker aside first and renamed it into place before the
  // rewrite began: one found aside names copies of files that were not changed.
  bool begonnen = true;
  uint32_t folge = 0;
  uint32_t stand = 0;
  std::string gruppe, name;
  std::string herkunft;
  TLogbuchDefRec vorher{};
  struct Datei {
    uint8_t zustand = kFehlte;
    std::string kopie;
    uint64_t laenge = 0;
    uint64_t summe = 0;
  };
  std::vector<Datei> datei;

  std::string schluessel() const { return MakeLabelKey(gruppe, name, 0); }

  std::string bytes() const {
    Schreiber s;
    s.b.assign(kMagic, sizeof kMagic);
    s.zahl(folge);
    s.zahl(stand);
    s.text(gruppe);
    s.text(name);
    s.text(herkunft);
    s.text(std::string_view(reinterpret_cast<const char *>(&vorher), sizeof vorher));
    s.zahl(static_cast<uint8_t>(datei.size()));
    for (const Datei &d : datei) {
      s.zahl(d.zustand);
      s.text(d.kopie);
      s.zahl(d.laenge);
      s.zahl(d.summe);
    }
    s.zahl(Fnv1a64(s.b));
    return s.b;
  }

  // False for bytes that are no whole marker of ours.
  bool lies(const std::string &b) {
    const std::size_t n = dateien().size();
    if (b.size() > sizeof kMagic && std::memcmp(b.data(), kMagicAlt, sizeof kMagicAlt) == 0)
      return liesAlt(b, n);
    if (b.size() < sizeof kMagic + 8 || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
      return false;
    uint64_t summe = 0;
    std::memcpy(&summe, b.data() + b.size() - 8, 8);
    const std::string_view inhalt = std::string_view(b).substr(0, b.size() - 8);
    if (summe != Fnv1a64(inhalt))
      return false;
    Leser l{inhalt, sizeof kMagic};
    folge = l.zahl<uint32_t>();
    stand = l.zahl<uint32_t>();
    gruppe = l.text();
    name = l.text();
    herkunft = l.text();
    const std::string def = l.text();
    if (!l.ok || def.size() != sizeof vorher || l.zahl<uint8_t>() != n)
      return false;
    std::memcpy(static_cast<void *>(&vorher), def.data(), sizeof vorher);
    datei.assign(n, Datei{});
    for (Datei &d : datei) {
      d.zustand = l.zahl<uint8_t>();
      d.kopie = l.text();
      d.laenge = l.zahl<uint64_t>();
      d.summe = l.zahl<uint64_t>();
      // A copy lies beside its file, under a name of the guard's own.
      if (d.zustand == kKopiert &&
          (d.kopie.empty() || d.kopie.find('/') != std::string::npos || d.kopie.front() == '.'))
        return false;
    }
    return l.ok && l.at == inhalt.size();
  }

  // The previous version's marker: its magic, a label number, the number, the state and the
  // copy's length and 32-bit fingerprint of each file, the description before and a 32-bit
  // fingerprint of all before it. Its copies were "<file>.ALT".
  bool liesAlt(const std::string &b, std::size_t n) {
    if (b.size() != sizeof kMagicAlt + 8 + n * 13 + sizeof vorher + 4)
      return false;
    uint32_t summe32 = 0;
    std::memcpy(&summe32, b.data() + b.size() - 4, 4);
    if (summe32 != Fnv1a32(std::string_view(b).substr(0, b.size() - 4)))
      return false;
    alt = true;
    Leser l{b, sizeof kMagicAlt};
    (void)l.zahl<int32_t>();
    stand = l.zahl<uint32_t>();
    const std::vector<std::string> d = dateien();
    datei.assign(n, Datei{});
    for (std::size_t i = 0; i < n; ++i) {
      datei[i].zustand = l.zahl<uint8_t>();
      const std::string vorh = vorhanden(d[i]);
      datei[i].kopie = vorh.substr(vorh.find_last_of('/') + 1) + ".ALT";
    }
    for (Datei &x : datei) {
      x.laenge = l.zahl<uint64_t>();
      x.summe = l.zahl<uint32_t>();
    }
    if (!l.ok)
      return false;
    std::memcpy(static_cast<void *>(&vorher), b.data() + l.at, sizeof vorher);
    return true;
  }

  std::string kopiePfad(std::size_t i) const { return ordnerVon(dateien()[i]) + datei[i].kopie; }

  bool passt(const Datei &d, std::string_view bytes) const {
    return bytes.size() == d.laenge &&
           (alt ? Fnv1a32(bytes) == static_cast<uint32_t>(d.summe) : Fnv1a64(bytes) == d.summe);
  }

  // The i-th copy lies whole under its name, as the marker recorded it.
  bool kopieGanz(std::size_t i) const {
    const std::string k = kopiePfad(i);
    if (datei[i].zustand != kKopiert || !platform::isPlainFile(k))
      return false;
    const std::optional<std::string> bytes = platform::readWholeFile(k);
    return bytes && passt(datei[i], *bytes);
  }

  // The i-th copy is the guard's: whole, or cut while it was written (its bytes the beginning of
  // its file's, which was not changed before every copy was whole).
  bool kopieUnsere(std::size_t i) const {
    if (kopieGanz(i))
      return true;
    const std::string k = kopiePfad(i);
    if (alt || datei[i].zustand != kKopiert || !platform::isPlainFile(k))
      return false;
    const std::optional<std::string> bytes = platform::readWholeFile(k);
    const std::optional<std::string> original = platform::readWholeFile(vorhanden(dateien()[i]));
    return bytes && original && bytes->size() < datei[i].laenge && original->starts_with(*bytes);
  }
};

namespace {

using Marke = LogbuchUmbau::Marke;

// A marker or a copy is written whole under a name of the guard's own beside its final name where
// the file system cannot make a file without a name (O_TMPFILE: NFS and SMB shares, FAT and
// exFAT), and then linked to its name: a kill on the way leaves a file under that own name, never
// an empty or cut marker under a marker's name (which no check takes for one, so that it would
// keep that name for good). The own name is the final name, this tag and 16 hex digits.
constexpr const char *kEigenerNameTag = ".tmp-quivel-";

std::string neueKennung() {
  std::random_device zufall;
  static constexpr char kZiffern[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 16; ++i)
    hex += kZiffern[zufall() % 16];
  return hex;
}

// The entries of `ordner` (ending in '/') that are own names (a name of the guard's, the tag, 16
// hex digits) of a name `ist` takes for the guard's, with their folder.
std::vector<std::string> eigeneNamenIn(const std::string &ordner,
                                       const std::function<bool(std::string_view)> &ist) {
  std::vector<std::string> out;
  DIR *d = ::opendir(ordner.empty() ? "." : ordner.c_str());
  if (d == nullptr)
    return out;
  const std::size_t tag = std::strlen(kEigenerNameTag);
  while (const dirent *e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() <= tag + 16)
      continue;
    const std::string_view basis = name.substr(0, name.size() - tag - 16);
    if (name.substr(basis.size(), tag) == kEigenerNameTag &&
        std::all_of(name.end() - 16, name.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }) &&
        ist(basis))
      out.push_back(ordner + std::string(name));
  }
  ::closedir(d);
  return out;
}

// Removes the file under an own name that a kill left where `unsere` knows its bytes for the
// guard's, and no process holds it (a write going on holds it from its making).
void entferneEigenenRest(const std::string &rest,
                         const std::function<bool(const std::string &)> &unsere) {
  const int fd = ::open(rest.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0)
    return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const std::optional<std::string> b = platform::readWholeFile(rest);
    if (b && unsere(*b))
      ::unlink(rest.c_str());
  }
  ::close(fd);
}

void schritt() {
  if ((laufend || loesend) && logbuchUmbauHooks().schritt)
    logbuchUmbauHooks().schritt();
}

// The markers of ours in the data directory, the newest first (the previous version's last).
std::vector<Marke> marken() {
  std::vector<Marke> out;
  for (int n = 0; n < kNamen; ++n) {
    const std::string pfad = markeName(n);
    const std::string name = vorhanden(pfad);
    if (!platform::isPlainFile(name))
      continue;
    Marke m;
    const std::optional<std::string> b = platform::readWholeFile(name);
    if (b && m.lies(*b)) {
      m.pfad = name;
      out.push_back(std::move(m));
    }
  }
  // The previous version's marker as it was written aside.
  const std::string neu = vorhanden(rs::DatenPfad + "LOGUMBAU.MRK.NEU");
  if (platform::isPlainFile(neu)) {
    Marke m;
    const std::optional<std::string> b = platform::readWholeFile(neu);
    if (b && m.lies(*b) && m.alt) {
      m.pfad = neu;
      m.begonnen = false;
      out.push_back(std::move(m));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Marke &a, const Marke &b) {
    return a.alt != b.alt ? b.alt : a.folge > b.folge;
  });
  return out;
}

// Does `tun` on the stored label of that key (its main record), read into the label file's
// buffer; afterwards the label file's current record and AktLabel (unsaved changes included) are
// as they were. False when the label file holds no such label.
bool beimGespeichertenLabel(const std::string &schluessel,
                            const std::function<void(TLabelRec &, rs::TIFDFile &)> &tun) {
  DateiEintrag &e = Dateien.QVLABELS;
  rs::TIFDFile *f = e.F;
  if (!e.isOpen() || AktLabel == nullptr || f->BufSize < sizeof(TLabelRec))
    return false;
  rs::TIFDPosRec pos;
  f->GetPosition(1, pos);
  const auto gemerkt = std::make_unique<TLabelRec>();
  std::memcpy(static_cast<void *>(gemerkt.get()), AktLabel, sizeof(TLabelRec));
  f->SearchRecord(1, schluessel);
  const bool da = rs::IfdErrorClass == 0;
  if (da)
    tun(*AktLabel, *f);
  f->GotoPosition(pos, 0);
  std::memcpy(static_cast<void *>(AktLabel), gemerkt.get(), sizeof(TLabelRec));
  return da;
}

// The number the stored description of the label of that key carries; nothing when the label
// file holds no such label.
std::optional<uint32_t> gespeicherterStand(const std::string &schluessel) {
  std::optional<uint32_t> stand;
  beimGespeichertenLabel(schluessel,
                         [&stand](TLabelRec &l, rs::TIFDFile &) { stand = standVon(l.Logbuch); });
  return stand;
}

// The message a rewrite keeps for the user until it was shown (LogbuchUmbau::meldungNachAbschluss):
// in the settings, as hex digits of the label's key, the rewrite's number and the text (bytes of
// any code page).
constexpr const char *kMeldungValue = "UmbauMeldung";

struct OffeneMeldung {
  std::string schluessel;
  uint32_t stand = 0;
  std::string text;
};

void schreibeMeldung(const std::optional<OffeneMeldung> &m) {
  std::string hex;
  if (m) {
    Schreiber s;
    s.text(m->schluessel);
    s.zahl(m->stand);
    s.text(m->text);
    static constexpr char kZiffern[] = "0123456789ABCDEF";
    for (const unsigned char c : s.b) {
      hex += kZiffern[c >> 4];
      hex += kZiffern[c & 0x0F];
    }
  }
  controls::WriteRegString(QuivelRegKey, kMeldungValue, hex);
}

// The kept message; nothing where none is kept or its bytes are no such message.
std::optional<OffeneMeldung> liesMeldung() {
  std::string hex;
  if (!controls::ReadRegString(QuivelRegKey, kMeldungValue, hex) || hex.empty() ||
      hex.size() % 2 != 0)
    return std::nullopt;
  const auto ziffer = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = ziffer(hex[i]);
    const int lo = ziffer(hex[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  Leser l{bytes};
  OffeneMeldung m;
  m.schluessel = l.text();
  m.stand = l.zahl<uint32_t>();
  m.text = l.text();
  if (!l.ok || l.at != bytes.size())
    return std::nullopt;
  return m;
}

// Does `tun` on the label of that key and stores it where tun says it changed it. The current
// label is changed and stored as ever, through AktLabel; another one is read, changed and stored
// with the label file's current record and AktLabel as they were afterwards. False when the label
// file holds no such label or the store failed.
bool speichereLabel(const std::string &schluessel, const std::function<bool(TLabelRec &)> &tun) {
  DateiEintrag &e = Dateien.QVLABELS;
  if (!e.isOpen() || AktLabel == nullptr)
    return false;
  rs::TIFDPosRec pos;
  e.F->GetPosition(1, pos);
  if (pos.Ref > 0 && pos.Key == schluessel) {
    if (!tun(*AktLabel))
      return true;
    StoreAktLabel();
    return rs::IfdErrorClass == 0;
  }
  bool ok = true;
  const bool da = beimGespeichertenLabel(schluessel, [&](TLabelRec &l, rs::TIFDFile &f) {
    if (!tun(l))
      return;
    const int32_t laenge = l.StreamLaenge;
    const int32_t stream = std::clamp<int32_t>(laenge, 0, static_cast<int32_t>(MaxShapeStream));
    f.SetVarRecLength(static_cast<uint16_t>(LabelRecFixedSize + stream));
    f.PutRecord();
    ok = rs::IfdErrorClass == 0;
    schritt();
  });
  return da && ok;
}

// Removes what a marker names and the marker, the copies first: a kill in between leaves the
// marker naming the copies still there.
void entferne(const Marke &m) {
  for (std::size_t i = 0; i < m.datei.size(); ++i)
    if (m.kopieUnsere(i)) {
      ::unlink(m.kopiePfad(i).c_str());
      schritt();
    }
  syncOrdner();
  ::unlink(m.pfad.c_str());
  platform::syncDirectoryOf(m.pfad);
  schritt();
}

enum class Ausgang { Wartet, Zurueck, Steht };

// Finishes or undoes the rewrite of one marker. `ueberholt`: a newer rewrite ended after it, so
// the files stand as that one left them.
Ausgang loese(const Marke &m, bool ueberholt) {
  // A copy whose writing a kill cut under its own name: no file was changed yet, so its bytes are
  // the beginning of its file's (or the whole copy, named already).
  const std::vector<std::string> d = dateien();
  for (std::size_t i = 0; i < m.datei.size(); ++i)
    if (m.datei[i].zustand == kKopiert && !m.alt)
      for (const std::string &rest : eigeneNamenIn(
               ordnerVon(d[i]), [&](std::string_view b) { return b == m.datei[i].kopie; }))
        entferneEigenenRest(rest, [&](const std::string &b) {
          if (m.passt(m.datei[i], b))
            return true;
          const std::optional<std::string> original = platform::readWholeFile(vorhanden(d[i]));
          return b.size() < m.datei[i].laenge && original && original->starts_with(b);
        });
  const bool steht = ueberholt || (!m.alt && gespeicherterStand(m.schluessel()) == m.stand);
  if (!steht && m.begonnen) {
    // Cut short before the new description was stored: the files as they were, and the source
    // and the description that belong to them.
    for (std::size_t i = 0; i < m.datei.size(); ++i)
      if (m.datei[i].zustand != kUnberuehrt &&
          (i < kImportDateien ? Dateien.KEVALB : Dateien.KEVAQSO).isOpen())
        return Ausgang::Wartet;
    for (std::size_t i = 0; i < m.datei.size(); ++i) {
      if (m.kopieGanz(i)) {
        ::rename(m.kopiePfad(i).c_str(), vorhanden(d[i]).c_str());
        schritt();
      } else if (m.datei[i].zustand == kFehlte && da(d[i])) {
        ::unlink(vorhanden(d[i]).c_str());
        schritt();
      }
    }
    syncOrdner();
    if (m.alt) {
      SetZeilenHerkunftUnbekannt();
      schritt();
    } else {
      if (ZeilenHerkunft() != m.herkunft) {
        SetZeilenHerkunft(m.herkunft);
        schritt();
      }
      const bool zurueck = speichereLabel(m.schluessel(), [&m](TLabelRec &l) {
        if (std::memcmp(&l.Logbuch, &m.vorher, sizeof m.vorher) == 0)
          return false;
        std::memcpy(static_cast<void *>(&l.Logbuch), &m.vorher, sizeof m.vorher);
        return true;
      });
      // A label whose old description could not be stored keeps the marker for the next check.
      if (!zurueck && gespeicherterStand(m.schluessel()))
        return Ausgang::Wartet;
    }
  }
  entferne(m);
  return steht ? Ausgang::Steht : Ausgang::Zurueck;
}

// The first name of the list that no entry of its folder takes; empty when all are taken.
std::string freierName(const std::function<std::string(int)> &name) {
  for (int n = 0; n < kNamen; ++n)
    if (!platform::nameTaken(name(n)))
      return name(n);
  return {};
}

// Writes `bytes` as the new file `pfad`, forced to the disk, and gives it its name only when it
// is whole: without a name where the file system can, else under an own name (locked while it is
// written), linked to its name at the end. kFileExists where the name is taken.
int32_t legeGanzAn(const std::string &pfad, std::string_view bytes) {
#ifdef O_TMPFILE
  if (const int fd = ::open(ordnerVon(pfad).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      fd >= 0) {
    ::close(fd);
    return platform::createNewFile(pfad, bytes);
  }
#endif
  if (platform::nameTaken(pfad))
    return platform::WinError::kFileExists;
  for (int versuch = 0; versuch < 8; ++versuch) {
    const std::string eigen = pfad + kEigenerNameTag + neueKennung();
    const int fd =
        ::open(eigen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return platform::winErrorFromErrno(errno, eigen);
    }
    // Another start's look takes no file that is being written for a leftover.
    ::flock(fd, LOCK_EX);
    std::size_t geschrieben = 0;
    int32_t e = platform::writeAt(fd, 0, bytes.data(), bytes.size(), &geschrieben);
    if (e == platform::WinError::kSuccess)
      e = platform::flushFile(fd);
    if (e == platform::WinError::kSuccess) {
      int verbunden = ::link(eigen.c_str(), pfad.c_str());
      // A file system without hard links: renamed without replacing instead.
      if (verbunden != 0 &&
          (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK))
        verbunden = ::renameat2(AT_FDCWD, eigen.c_str(), AT_FDCWD, pfad.c_str(), RENAME_NOREPLACE);
      if (verbunden != 0)
        e = platform::winErrorFromErrno(errno, pfad);
    }
    ::unlink(eigen.c_str());
    ::close(fd);
    platform::syncDirectoryOf(pfad);
    return e;
  }
  return platform::winErrorFromErrno(EEXIST, pfad);
}

// Removes what kills left under the own names of markers: files whose bytes are a marker of ours
// or the beginning of one (empty too).
void raeumeEigeneNamenAuf() {
  const std::string_view magie(kMagic, sizeof kMagic);
  const auto markeNamen = [](std::string_view basis) {
    for (int n = 0; n < kNamen; ++n)
      if (basis == std::string_view(markeName(n)).substr(rs::DatenPfad.size()))
        return true;
    return false;
  };
  for (const std::string &rest : eigeneNamenIn(rs::DatenPfad, markeNamen))
    entferneEigenenRest(rest, [&magie](const std::string &b) {
      return b.starts_with(magie) || magie.starts_with(b);
    });
}

} // namespace

void UmbauSchritt() {
  schritt();
}

std::optional<std::string> NimmOffeneUmbauMeldung() {
  const std::optional<OffeneMeldung> m = liesMeldung();
  if (!m)
    return std::nullopt;
  // Whose rewrite stands is known from the label's stored number alone; a label file that is not
  // open cannot tell, and the message waits.
  if (AktLabel == nullptr || !Dateien.QVLABELS.isOpen())
    return std::nullopt;
  const bool steht = gespeicherterStand(m->schluessel) == m->stand;
  schreibeMeldung(std::nullopt);
  if (!steht)
    return std::nullopt;
  return m->text;
}

void VergissUmbauMeldung() {
  if (liesMeldung())
    schreibeMeldung(std::nullopt);
}

ZeilenUebernahme UebernimmZeilenGeschuetzt() {
  const ZeilenUebernahme u = FremdeZeilen(true);
  if (!u.fremd || u.geleert == 0 || AktLabel == nullptr)
    return UebernimmZeilen(true);
  const std::string label = AktLabel->Name.str();
  const std::string text = u.anderesLayout
                               ? DatenauswahlAndereSpalten(label, u.geleert, AktLabel->Logbuch.Art)
                               : DatenauswahlGeleert(label, u.geleert);
  LogbuchUmbau umbau;
  UebernimmZeilen(true);
  if (umbau.fehlt().empty()) {
    umbau.meldungNachAbschluss(text);
    (void)umbau.abschliessen();
  }
  if (AktLabel != nullptr && DrucklisteGehoert(AktLabel->Logbuch)) {
    controls::ShowHinweis("Datenauswahl", "Datenauswahl", text);
    VergissUmbauMeldung();
  }
  return u;
}

bool UmbauLaeuft() {
  return laufend;
}

void PruefeLogbuchUmbau() {
  if (laufend || loesend || AktLabel == nullptr || !Dateien.QVLABELS.isOpen())
    return;
  // What kills left under the markers' own names (a look at the folder, as marken() takes).
  raeumeEigeneNamenAuf();
  const std::vector<Marke> ms = marken();
  if (ms.empty())
    return;
  const int32_t fehler = rs::IfdErrorClass;
  loesend = true;
  bool ueberholt = false;
  for (const Marke &m : ms) {
    const Ausgang a = loese(m, ueberholt);
    if (a == Ausgang::Wartet)
      break;
    ueberholt = ueberholt || a == Ausgang::Steht;
  }
  loesend = false;
  rs::IfdErrorClass = fehler;
}

LogbuchUmbau::LogbuchUmbau() {
  if (AktLabel == nullptr || !Dateien.QVLABELS.isOpen())
    return;
  PruefeLogbuchUmbau();
  auto m = std::make_unique<Marke>();
  // A marker that still waits stays; this one comes after it.
  for (const Marke &w : marken())
    m->folge = std::max(m->folge, w.folge + 1);
  // A message kept by a rewrite before was shown, or belongs to one that was put back (at the start
  // it is taken before any read): it would name this rewrite's number for another's loss.
  VergissUmbauMeldung();
  m->pfad = freierName(markeName);
  if (m->pfad.empty()) {
    fehlt_ = "im Datenordner \"" + rs::DatenPfad +
             "\" sind alle Namen belegt, unter denen es seine Sicherung anlegt (LOGUMBAU.MRK "
             "bis LOGUMBAU-" +
             std::to_string(kNamen) + ".MRK); benennen Sie diese Dateien um, wenn sie Ihre sind";
    return;
  }
  m->gruppe = AktLabel->Gruppe.str();
  m->name = AktLabel->Name.str();
  m->herkunft = ZeilenHerkunft();
  std::memcpy(static_cast<void *>(&m->vorher), &AktLabel->Logbuch, sizeof m->vorher);
  m->stand = standVon(m->vorher) + 1;
  if (m->stand == 0)
    m->stand = 1;
  const std::string platzFrei = "; schaffen Sie Platz auf dem Datentr\xE4ger und lesen Sie das "
                                "Logbuch dann noch einmal ein";
  // An import file held open keeps changed pages in the record store's pool until they are
  // written back: the copy is taken of the file as it stands after them.
  if (Dateien.KEVALB.isOpen()) {
    rs::FlushIFDFile(*Dateien.KEVALB.F);
    if (rs::IfdErrorClass != 0) {
      fehlt_ = "die Importdatei konnte nicht auf den Datentr\xE4ger geschrieben werden" + platzFrei;
      return;
    }
  }
  const std::vector<std::string> d = dateien();
  std::vector<std::string> inhalt(d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    Marke::Datei x;
    // The import file the main window holds open between reads is copied all the same: no
    // write of it is under way; only the server mode's print list, which it writes, is left.
    if (i >= kImportDateien && Dateien.KEVAQSO.isOpen()) {
      x.zustand = kUnberuehrt;
    } else if (da(d[i])) {
      const std::string datei = vorhanden(d[i]);
      const std::optional<std::string> bytes = platform::readWholeFile(datei);
      const std::string kopie = freierName([&datei](int n) { return datei + kopieEndung(n); });
      if (!bytes) {
        fehlt_ = "die Datei \"" + datei + "\" konnte nicht gelesen werden";
        return;
      }
      if (kopie.empty()) {
        fehlt_ = "neben der Datei \"" + datei +
                 "\" sind alle Namen f\xFCr ihre Sicherungskopie belegt (" + kopieEndung(0) +
                 " bis " + kopieEndung(kNamen - 1) +
                 "); benennen Sie diese Dateien um, wenn sie Ihre sind";
        return;
      }
      x.zustand = kKopiert;
      x.kopie = kopie.substr(kopie.find_last_of('/') + 1);
      x.laenge = bytes->size();
      x.summe = Fnv1a64(*bytes);
      inhalt[i] = *bytes;
    }
    m->datei.push_back(x);
  }
  // Why a file of the guard could not be written.
  const auto nichtAngelegt = [&platzFrei](const std::string &datei, int32_t fehler) {
    if (fehler == platform::WinError::kDiskFull)
      return "f\xFCr \"" + datei + "\" ist auf dem Datentr\xE4ger kein Platz" + platzFrei;
    return "\"" + datei + "\" konnte nicht angelegt werden (Fehler " + std::to_string(fehler) + ")";
  };
  laufend = true;
  if (const int32_t e = legeGanzAn(m->pfad, m->bytes()); e != platform::WinError::kSuccess) {
    laufend = false;
    fehlt_ = nichtAngelegt(m->pfad, e);
    return;
  }
  platform::syncDirectoryOf(m->pfad);
  schritt();
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (m->datei[i].zustand != kKopiert)
      continue;
    if (const int32_t e = legeGanzAn(m->kopiePfad(i), inhalt[i]);
        e != platform::WinError::kSuccess) {
      // No file was changed yet: what was made goes, and the read does not begin.
      entferne(*m);
      laufend = false;
      fehlt_ = nichtAngelegt(m->kopiePfad(i), e);
      return;
    }
    std::string().swap(inhalt[i]);
    schritt();
  }
  syncOrdner();
  marke_ = std::move(m);
}

LogbuchUmbau::~LogbuchUmbau() {
  // Left without abschliessen: the marker stays, and the next check puts the old files back.
  if (marke_)
    laufend = false;
}

bool LogbuchUmbau::abschliessen(
    const std::function<bool(std::optional<uint32_t> stand)> &speichern) {
  if (!marke_)
    return !speichern || speichern(std::nullopt);
  const Marke &m = *marke_;
  // The new files reach the disk before the description that names them as the label's; where
  // they cannot, or the number cannot be stored, the next check puts the old files back.
  bool aufDerPlatte = true;
  for (DateiEintrag *e : {&Dateien.KEVALB, &Dateien.KEVAQSO})
    if (e->isOpen()) {
      rs::FlushIFDFile(*e->F);
      aufDerPlatte = aufDerPlatte && rs::IfdErrorClass == 0;
    }
  for (const std::string &datei : dateien())
    if (da(datei)) {
      aufDerPlatte =
          platform::syncFile(vorhanden(datei)) == platform::WinError::kSuccess && aufDerPlatte;
      schritt();
    }
  aufDerPlatte = syncOrdner() && aufDerPlatte;
  const uint32_t stand = m.stand;
  // What the rewrite drops is kept for the user before it stands: a kill before its message was
  // shown leaves it to the next start.
  if (aufDerPlatte && !meldung_.empty()) {
    schreibeMeldung(OffeneMeldung{m.schluessel(), stand, meldung_});
    schritt();
  }
  const bool steht =
      aufDerPlatte &&
      (speichern ? speichern(stand) : speichereLabel(m.schluessel(), [stand](TLabelRec &l) {
        std::memcpy(l.Logbuch.UmbauStand, &stand, sizeof stand);
        return true;
      }));
  if (steht)
    entferne(m);
  else if (!meldung_.empty())
    VergissUmbauMeldung();
  laufend = false;
  marke_.reset();
  return steht;
}

} // namespace quivel::logbook
