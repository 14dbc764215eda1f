#include "logbook/logbuchumbau.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fnv.h"
#include "platform/files.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_flush.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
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

constexpr char kMagic[8] = {'Q', 'V', 'U', 'M', 'B', 'A', 'U', '1'};

// What a marker keeps of each file of the two sets.
enum Zustand : uint8_t {
  kFehlte = 0,     // there was none: one the rewrite made goes
  kKopiert = 1,    // copied aside
  kUnberuehrt = 2, // open at the start, so not copied: left as it is
};

// The files of both sets, where OpenKEVALB and OpenKEVAQSO keep them, each with its data, index
// and journal file.
std::vector<std::string> dateien() {
  std::vector<std::string> out;
  for (const std::string &stamm : {KevalbPfad(), KevaqsoPfad()})
    for (const char *ext : {".DAT", ".IX", ".DIA"})
      out.push_back(stamm + ext);
  return out;
}

// The name a file has on the disk (found case-insensitively), or its own when there is none.
std::string vorhanden(const std::string &name) {
  return platform::findExistingName(name);
}

bool da(const std::string &name) {
  return platform::fileExists(name) == 0;
}

std::string kopieVon(const std::string &name) {
  return vorhanden(name) + ".ALT";
}

std::string markeName() {
  return rs::DatenPfad + "LOGUMBAU.MRK";
}

uint32_t standVon(const TLogbuchDefRec &def) {
  uint32_t v = 0;
  std::memcpy(&v, def.UmbauStand, sizeof v);
  return v;
}

// What a copy holds: its length and checksum. A file under a copy's name is put back or removed
// only where it holds exactly what the rewrite wrote there, so a file of the same name that the
// user keeps is never taken for one.
struct Inhalt {
  uint64_t laenge = 0;
  uint32_t summe = 0;
  bool operator==(const Inhalt &) const = default;
};

Inhalt inhaltVon(const std::string &bytes) {
  return {bytes.size(), Fnv1a32(bytes)};
}

// The marker: the magic, the label's number, the new description's number, the state and the
// copy's content of each file, the description as stored before, and a checksum of all before it.
struct Marke {
  int32_t nummer = 0;
  uint32_t stand = 0;
  std::vector<uint8_t> zustand;
  std::vector<Inhalt> kopie;
  TLogbuchDefRec vorher{};

  std::string bytes() const {
    std::string b(kMagic, sizeof kMagic);
    b.append(reinterpret_cast<const char *>(&nummer), 4);
    b.append(reinterpret_cast<const char *>(&stand), 4);
    b.append(reinterpret_cast<const char *>(zustand.data()), zustand.size());
    for (const Inhalt &k : kopie) {
      b.append(reinterpret_cast<const char *>(&k.laenge), 8);
      b.append(reinterpret_cast<const char *>(&k.summe), 4);
    }
    b.append(reinterpret_cast<const char *>(&vorher), sizeof vorher);
    const uint32_t summe = Fnv1a32(b);
    b.append(reinterpret_cast<const char *>(&summe), 4);
    return b;
  }

  // False for a marker that is none of ours or not whole.
  bool lies(const std::string &b) {
    const std::size_t n = dateien().size();
    if (b.size() != sizeof kMagic + 8 + n * 13 + sizeof vorher + 4 ||
        std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
      return false;
    uint32_t summe = 0;
    std::memcpy(&summe, b.data() + b.size() - 4, 4);
    if (summe != Fnv1a32(std::string_view(b).substr(0, b.size() - 4)))
      return false;
    std::size_t at = sizeof kMagic;
    std::memcpy(&nummer, b.data() + at, 4);
    std::memcpy(&stand, b.data() + at + 4, 4);
    at += 8;
    zustand.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                   b.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    kopie.assign(n, Inhalt{});
    for (Inhalt &k : kopie) {
      std::memcpy(&k.laenge, b.data() + at, 8);
      std::memcpy(&k.summe, b.data() + at + 8, 4);
      at += 12;
    }
    std::memcpy(static_cast<void *>(&vorher), b.data() + at, sizeof vorher);
    return true;
  }

  // Whether the file under the i-th file's copy name is the copy this rewrite wrote.
  bool istKopie(std::size_t i, const std::string &name) const {
    if (i >= zustand.size() || zustand[i] != kKopiert || !da(name))
      return false;
    const std::optional<std::string> bytes = platform::readWholeFile(vorhanden(name));
    return bytes && inhaltVon(*bytes) == kopie[i];
  }
};

// A marker file is ours where it starts as one: a whole marker, or one cut while it was written
// aside.
bool vonUns(const std::string &name) {
  const std::optional<std::string> b = platform::readWholeFile(vorhanden(name));
  return b && std::memcmp(b->data(), kMagic, std::min(b->size(), sizeof kMagic)) == 0;
}

// A copy that a start cut short before its marker was written left: the file's bytes, or their
// beginning (the file was not changed before the marker stood).
bool angefangeneKopie(const std::string &kopie, const std::string &datei) {
  const std::optional<std::string> k = platform::readWholeFile(vorhanden(kopie));
  const std::optional<std::string> d = platform::readWholeFile(vorhanden(datei));
  return k && d && d->starts_with(*k);
}

bool liesMarke(Marke &m) {
  if (!da(markeName()))
    return false;
  const std::optional<std::string> b = platform::readWholeFile(vorhanden(markeName()));
  return b && m.lies(*b);
}

// Drops the marker first (from then on the files stand as they are), then the copies it names.
void entferneMarkeUndKopien(const Marke &m) {
  ::unlink(vorhanden(markeName()).c_str());
  platform::syncDirectoryOf(markeName());
  const std::vector<std::string> d = dateien();
  for (std::size_t i = 0; i < d.size(); ++i)
    if (m.istKopie(i, d[i] + ".ALT"))
      ::unlink(vorhanden(d[i] + ".ALT").c_str());
}

// Takes back the copies a rewrite wrote before its marker could be written.
void entferneKopien(const Marke &m) {
  const std::vector<std::string> d = dateien();
  for (std::size_t i = 0; i < m.zustand.size(); ++i)
    if (m.zustand[i] == kKopiert)
      ::unlink(vorhanden(d[i] + ".ALT").c_str());
}

// Copies `von` to `nach`, forced to the disk; the copy's content, or nothing where it failed.
std::optional<Inhalt> kopiere(const std::string &von, const std::string &nach) {
  const std::optional<std::string> bytes = platform::readWholeFile(von);
  if (!bytes || platform::writeWholeFile(nach, *bytes, true) != platform::WinError::kSuccess)
    return std::nullopt;
  return inhaltVon(*bytes);
}

} // namespace

void UmbauSchritt() {
  if (laufend && logbuchUmbauHooks().schritt)
    logbuchUmbauHooks().schritt();
}

void PruefeLogbuchUmbau() {
  if (laufend || AktLabel == nullptr || !Dateien.QVLABELS.isOpen() || Dateien.KEVALB.isOpen() ||
      Dateien.KEVAQSO.isOpen())
    return;
  Marke m;
  if (!liesMarke(m) || m.nummer != AktLabel->Nummer)
    return;
  if (standVon(AktLabel->Logbuch) != m.stand) {
    // Cut short before the new description was stored: the files as they were, and the
    // description that belongs to them. Each step may be done again after a kill.
    const std::vector<std::string> d = dateien();
    for (std::size_t i = 0; i < d.size() && i < m.zustand.size(); ++i) {
      if (m.istKopie(i, d[i] + ".ALT"))
        ::rename(vorhanden(d[i] + ".ALT").c_str(), vorhanden(d[i]).c_str());
      else if (m.zustand[i] == kFehlte && da(d[i]))
        ::unlink(vorhanden(d[i]).c_str());
    }
    platform::syncDirectoryOf(d.front());
    platform::syncDirectoryOf(d.back());
    std::memcpy(static_cast<void *>(&AktLabel->Logbuch), &m.vorher, sizeof m.vorher);
    StoreAktLabel();
  }
  entferneMarkeUndKopien(m);
}

LogbuchUmbau::LogbuchUmbau() {
  if (AktLabel == nullptr || !Dateien.QVLABELS.isOpen())
    return;
  PruefeLogbuchUmbau();
  if (da(markeName())) {
    // A marker still there belongs to another label, whose files this read replaces now. A file
    // of that name that is none of ours stays, and the read goes on unguarded.
    Marke alt;
    if (!liesMarke(alt))
      return;
    entferneMarkeUndKopien(alt);
  }
  const std::string neu = markeName() + ".NEU";
  if (da(neu)) {
    if (!vonUns(neu))
      return;
    ::unlink(vorhanden(neu).c_str());
  }
  Marke m;
  m.nummer = AktLabel->Nummer;
  std::memcpy(static_cast<void *>(&m.vorher), &AktLabel->Logbuch, sizeof m.vorher);
  m.stand = standVon(m.vorher) + 1;
  if (m.stand == 0)
    m.stand = 1;
  laufend = true;
  // An import file held open keeps changed pages in the record store's pool until they are
  // written back: the copy is taken of the file as it stands after them.
  if (Dateien.KEVALB.isOpen()) {
    rs::FlushIFDFile(*Dateien.KEVALB.F);
    if (rs::IfdErrorClass != 0) {
      laufend = false;
      return;
    }
  }
  const std::vector<std::string> d = dateien();
  for (std::size_t i = 0; i < d.size(); ++i) {
    // The import file the main window holds open between reads is copied all the same: no
    // write of it is under way; only the server mode's print list, which it writes, is left.
    const bool offen = i >= 3 && Dateien.KEVAQSO.isOpen();
    // A copy left by a start cut short before its marker was written goes; a file of that name
    // that is none of ours stays, and the read goes on unguarded.
    const std::string alt = d[i] + ".ALT";
    if (da(alt)) {
      if (!da(d[i]) || !angefangeneKopie(alt, d[i])) {
        laufend = false;
        entferneKopien(m);
        return;
      }
      ::unlink(vorhanden(alt).c_str());
    }
    uint8_t z = kFehlte;
    Inhalt inhalt;
    if (offen)
      z = kUnberuehrt;
    else if (da(d[i])) {
      const std::optional<Inhalt> kopiert = kopiere(vorhanden(d[i]), kopieVon(d[i]));
      if (!kopiert) {
        laufend = false;
        entferneKopien(m);
        return;
      }
      z = kKopiert;
      inhalt = *kopiert;
      UmbauSchritt();
    }
    m.zustand.push_back(z);
    m.kopie.push_back(inhalt);
  }
  platform::syncDirectoryOf(d.front());
  platform::syncDirectoryOf(d.back());
  if (platform::writeWholeFile(neu, m.bytes(), true) != platform::WinError::kSuccess ||
      ::rename(neu.c_str(), markeName().c_str()) != 0) {
    ::unlink(neu.c_str());
    laufend = false;
    entferneKopien(m);
    return;
  }
  platform::syncDirectoryOf(markeName());
  aktiv_ = true;
  stand_ = m.stand;
  UmbauSchritt();
}

LogbuchUmbau::~LogbuchUmbau() {
  // Left without abschliessen: the marker stays, and the next check puts the old files back.
  laufend = false;
}

void LogbuchUmbau::abschliessen() {
  if (!aktiv_ || AktLabel == nullptr)
    return;
  std::memcpy(AktLabel->Logbuch.UmbauStand, &stand_, sizeof stand_);
  StoreAktLabel();
  laufend = false;
  Marke m;
  if (liesMarke(m))
    entferneMarkeUndKopien(m);
  aktiv_ = false;
}

} // namespace quivel::logbook
