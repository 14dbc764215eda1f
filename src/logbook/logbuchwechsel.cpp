#include "logbook/logbuchwechsel.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fnv.h"
#include "logbook/keys.h"
#include "platform/files.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace quivel::logbook {

namespace {

namespace rs = quivel::recordstore;

// A change of logbook runs in this process: its own reads find its file and leave it.
bool wechselLaeuft = false;

constexpr char kWechselMagie[8] = {'Q', 'V', 'L', 'B', 'W', 'E', 'C', '1'};

std::string wechselPfad() {
  return rs::DatenPfad + "LBWECHSEL.MRK";
}

// The file: the magic, the label's group and name (each a 16-bit length and its bytes), the
// main record as it was stored (a 32-bit length and its bytes), a fingerprint of all before it.
struct WechselDatei {
  std::string gruppe, name, satz;

  std::string bytes() const {
    std::string b(kWechselMagie, sizeof kWechselMagie);
    const auto text = [&b](std::string_view s, std::size_t breite) {
      const uint32_t n = static_cast<uint32_t>(s.size());
      b.append(reinterpret_cast<const char *>(&n), breite);
      b.append(s);
    };
    text(gruppe, 2);
    text(name, 2);
    text(satz, 4);
    const uint64_t summe = Fnv1a64(b);
    b.append(reinterpret_cast<const char *>(&summe), sizeof summe);
    return b;
  }

  // False for bytes that are no whole file of ours.
  bool lies(std::string_view b) {
    if (b.size() < sizeof kWechselMagie + 8 ||
        std::memcmp(b.data(), kWechselMagie, sizeof kWechselMagie) != 0)
      return false;
    uint64_t summe = 0;
    std::memcpy(&summe, b.data() + b.size() - 8, 8);
    const std::string_view inhalt = b.substr(0, b.size() - 8);
    if (summe != Fnv1a64(inhalt))
      return false;
    std::size_t at = sizeof kWechselMagie;
    const auto text = [&](std::string &out, std::size_t breite) {
      uint32_t n = 0;
      if (inhalt.size() - at < breite)
        return false;
      std::memcpy(&n, inhalt.data() + at, breite);
      at += breite;
      if (inhalt.size() - at < n)
        return false;
      out.assign(inhalt.substr(at, n));
      at += n;
      return true;
    };
    return text(gruppe, 2) && text(name, 2) && text(satz, 4) && at == inhalt.size() &&
           satz.size() >= LabelRecFixedSize && satz.size() <= sizeof(TLabelRec);
  }
};

// Bytes a kill left of a file of ours while it was written without a name of its own: the
// beginning of the magic, or more.
bool unsererRest(std::string_view b) {
  const std::string_view magie(kWechselMagie, sizeof kWechselMagie);
  return b.starts_with(magie) || magie.starts_with(b);
}

void entferneDatei(const std::string &pfad) {
  (void)platform::deleteFile(pfad);
  (void)platform::syncDirectoryOf(pfad);
}

// Whether the label's placeholders name the fields of `alt` otherwise than those of `neu`: another
// logbook program, or a file of no program that changed. Otherwise the read of the logbook kept
// them on their columns itself, in the write that stored its description.
bool andereFelder(const TLogbuchDefRec &alt, const TLogbuchDefRec &neu) {
  const std::string programm = alt.Programm.str();
  return neu.Programm.str() != programm || (programm.empty() && neu.Datei.str() != alt.Datei.str());
}

// Puts the record as it was over the label's main record; AktLabel holds it afterwards. With
// `nurAndere`, a label whose new logbook names the same fields keeps it and only loses its mark.
// False where the label is not there (nothing to put back) or the write failed (`fehler`).
bool legeZurueck(const WechselDatei &w, bool nurAndere, bool &fehler) {
  fehler = false;
  DateiEintrag &e = Dateien.QVLABELS;
  if (!e.isOpen() || AktLabel == nullptr)
    return false;
  e.F->SearchRecord(1, MakeLabelKey(w.gruppe, w.name, 0));
  if (rs::IfdErrorClass != 0)
    return false;
  // Only a label that still waits: one whose new logbook stands is left as it is.
  if (AktLabel->LogbuchWechsel == 0)
    return false;
  const auto alt = std::make_unique<TLabelRec>();
  std::memcpy(static_cast<void *>(alt.get()), w.satz.data(), w.satz.size());
  if (nurAndere && !andereFelder(alt->Logbuch, AktLabel->Logbuch)) {
    AktLabel->LogbuchWechsel = 0;
    StoreAktLabel();
    fehler = rs::IfdErrorClass != 0;
    return false;
  }
  std::memcpy(static_cast<void *>(AktLabel), alt.get(), sizeof(TLabelRec));
  AktLabel->LogbuchWechsel = 0;
  e.F->SetVarRecLength(static_cast<uint16_t>(w.satz.size()));
  e.F->PutRecord();
  fehler = rs::IfdErrorClass != 0;
  return !fehler;
}

} // namespace

bool PruefeLogbuchWechsel() {
  DateiEintrag &e = Dateien.QVLABELS;
  if (wechselLaeuft || !e.isOpen() || AktLabel == nullptr)
    return true;
  const std::string pfad = platform::findExistingName(wechselPfad());
  if (!platform::isPlainFile(pfad))
    return true;
  const std::optional<std::string> b = platform::readWholeFile(pfad);
  if (!b)
    return false;
  WechselDatei w;
  if (!w.lies(*b)) {
    // A file a kill cut while it was written: the label was not marked yet.
    if (unsererRest(*b))
      entferneDatei(pfad);
    return true;
  }
  const int32_t fehlerVorher = rs::IfdErrorClass;
  rs::TIFDPosRec pos;
  e.F->GetPosition(1, pos);
  const auto gemerkt = std::make_unique<TLabelRec>();
  std::memcpy(static_cast<void *>(gemerkt.get()), AktLabel, sizeof(TLabelRec));
  bool fehler = false;
  const bool zurueck = legeZurueck(w, true, fehler);
  e.F->GotoPosition(pos, 0);
  std::memcpy(static_cast<void *>(AktLabel), gemerkt.get(), sizeof(TLabelRec));
  // The current label is the one settled: it is shown as it is now.
  if (!fehler && AktLabel->Gruppe.str() == w.gruppe && AktLabel->Name.str() == w.name) {
    if (zurueck)
      std::memcpy(static_cast<void *>(AktLabel), w.satz.data(), w.satz.size());
    AktLabel->LogbuchWechsel = 0;
  }
  rs::IfdErrorClass = fehlerVorher;
  if (fehler)
    return false;
  entferneDatei(pfad);
  return true;
}

LogbuchWechsel::LogbuchWechsel() {
  DateiEintrag &e = Dateien.QVLABELS;
  if (!e.isOpen() || AktLabel == nullptr)
    return;
  // One a kill left is settled first; one that cannot be waits, and this change does not begin.
  if (!PruefeLogbuchWechsel()) {
    fehlt_ = "das Label eines fr\xFChheren Logbuchwechsels konnte nicht wiederhergestellt werden";
    return;
  }
  pfad_ = wechselPfad();
  if (platform::nameTaken(pfad_)) {
    fehlt_ = "im Datenordner \"" + rs::DatenPfad + "\" ist der Name LBWECHSEL.MRK belegt; " +
             "benennen Sie diese Datei um, wenn sie Ihre ist";
    return;
  }
  gruppe_ = AktLabel->Gruppe.str();
  name_ = AktLabel->Name.str();
  // The record as it is stored, whatever the window holds of it unsaved.
  const auto imFenster = std::make_unique<TLabelRec>();
  std::memcpy(static_cast<void *>(imFenster.get()), AktLabel, sizeof(TLabelRec));
  e.F->SearchRecord(1, MakeLabelKey(gruppe_, name_, 0));
  if (rs::IfdErrorClass != 0) {
    std::memcpy(static_cast<void *>(AktLabel), imFenster.get(), sizeof(TLabelRec));
    fehlt_ = "das Label ist nicht gespeichert";
    return;
  }
  WechselDatei w;
  w.gruppe = gruppe_;
  w.name = name_;
  const int32_t laenge = AktLabel->StreamLaenge;
  const int32_t stream = std::clamp<int32_t>(laenge, 0, static_cast<int32_t>(MaxShapeStream));
  w.satz.assign(reinterpret_cast<const char *>(AktLabel), LabelRecFixedSize + stream);
  w.satz[offsetof(TLabelRec, LogbuchWechsel)] = 0;
  std::memcpy(static_cast<void *>(AktLabel), imFenster.get(), sizeof(TLabelRec));
  if (const int32_t f = platform::createNewFile(pfad_, w.bytes());
      f != platform::WinError::kSuccess) {
    fehlt_ =
        f == platform::WinError::kDiskFull
            ? "f\xFCr \"" + pfad_ + "\" ist auf dem Datentr\xE4ger kein Platz"
            : "\"" + pfad_ + "\" konnte nicht angelegt werden (Fehler " + std::to_string(f) + ")";
    return;
  }
  (void)platform::syncDirectoryOf(pfad_);
  AktLabel->LogbuchWechsel = 1;
  StoreAktLabel();
  if (rs::IfdErrorClass != 0) {
    AktLabel->LogbuchWechsel = 0;
    entferneDatei(pfad_);
    fehlt_ = "das Label konnte nicht gespeichert werden";
    return;
  }
  offen_ = true;
  wechselLaeuft = true;
}

LogbuchWechsel::~LogbuchWechsel() {
  if (offen_)
    (void)zuruecknehmen();
}

void LogbuchWechsel::abschliessen() {
  if (!offen_)
    return;
  offen_ = false;
  wechselLaeuft = false;
  entferneDatei(pfad_);
}

bool LogbuchWechsel::zuruecknehmen() {
  if (!offen_)
    return true;
  offen_ = false;
  wechselLaeuft = false;
  const std::optional<std::string> b = platform::readWholeFile(pfad_);
  WechselDatei w;
  if (!b || !w.lies(*b))
    return false;
  const int32_t fehlerVorher = rs::IfdErrorClass;
  bool fehler = false;
  legeZurueck(w, false, fehler);
  rs::IfdErrorClass = fehlerVorher;
  if (fehler)
    return false;
  entferneDatei(pfad_);
  return true;
}

} // namespace quivel::logbook
