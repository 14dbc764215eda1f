#include "logbook/designsave.h"

#include "logbook/keys.h"
#include "logbook/records.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

DesignSaveHooks &designSaveHooks() {
  static DesignSaveHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", DesignSaveHooks, designSaveHooks, schritt);

namespace {

constexpr auto kFixed = static_cast<int32_t>(LabelRecFixedSize);
constexpr auto kMaxStream = static_cast<int32_t>(MaxShapeStream);

// True while a save through the staged chain or the finishing of one runs: the seam is told of
// their writes only, not of those of files written straight.
bool gestaffeltLaeuft = false;

struct Gestaffelt {
  bool vorher = gestaffeltLaeuft;
  explicit Gestaffelt(bool an) { gestaffeltLaeuft = an; }
  ~Gestaffelt() { gestaffeltLaeuft = vorher; }
  Gestaffelt(const Gestaffelt &) = delete;
  Gestaffelt &operator=(const Gestaffelt &) = delete;
};

void schritt() {
  if (gestaffeltLaeuft && designSaveHooks().schritt)
    designSaveHooks().schritt();
}

TLabelRec *recOf(DateiEintrag &file) {
  return file.rec<TLabelRec>();
}

// Group and name as the first 30 characters of a key: what tells one label from another.
std::string labelTeil(const std::string &g, const std::string &n) {
  return MakeLabelKey(g, n, 0).substr(0, 30);
}

std::string labelTeil(const TLabelRec &r) {
  return labelTeil(r.Gruppe.str(), r.Name.str());
}

bool suche(DateiEintrag &file, const std::string &g, const std::string &n, int32_t folge) {
  file.F->SearchRecord(1, MakeLabelKey(g, n, folge));
  return rs::IfdErrorClass == 0;
}

// The first record of the label at or after that sequence number, in key order; false when the
// next record belongs to another label or there is none.
bool findeAb(DateiEintrag &file, const std::string &g, const std::string &n, int32_t folge) {
  file.F->FindRecord(1, MakeLabelKey(g, n, folge));
  return rs::IfdErrorClass == 0 && labelTeil(*recOf(file)) == labelTeil(g, n);
}

// Deletes the label's records whose sequence number lies in [von, bis], also behind gaps. After
// each delete the search starts again at the range's first key.
bool loescheBereich(DateiEintrag &file, const std::string &g, const std::string &n, int32_t von,
                    int32_t bis) {
  while (findeAb(file, g, n, von)) {
    const int32_t folge = recOf(file)->Folge;
    if (folge < von || folge > bis)
      break;
    file.F->DeleteRecord(0);
    if (rs::IfdErrorClass != 0)
      return false;
    schritt();
  }
  return true;
}

bool loescheGestaffelte(DateiEintrag &file, const std::string &g, const std::string &n) {
  return loescheBereich(file, g, n, std::numeric_limits<int32_t>::min(), -1);
}

bool hatFolgedatensaetze(DateiEintrag &file, const std::string &g, const std::string &n) {
  return findeAb(file, g, n, 1) && recOf(file)->Folge >= 1;
}

// True when the label's key holds a record besides its main record: a continuation, a staged
// record, or one behind a gap.
bool hatAndereSaetze(DateiEintrag &file, const std::string &g, const std::string &n) {
  return (findeAb(file, g, n, std::numeric_limits<int32_t>::min()) && recOf(file)->Folge != 0) ||
         hatFolgedatensaetze(file, g, n);
}

// Every record under the key part goes, the main record last: while it stands it still tells
// what its records are.
bool loescheAlle(DateiEintrag &file, const std::string &g, const std::string &n) {
  if (!loescheGestaffelte(file, g, n) ||
      !loescheBereich(file, g, n, 1, std::numeric_limits<int32_t>::max()))
    return false;
  if (!suche(file, g, n, 0))
    return true;
  file.F->DeleteRecord(0);
  if (rs::IfdErrorClass != 0)
    return false;
  schritt();
  return true;
}

// A key part as RenamedFrom and PendingFor keep it; all zero bytes for none.
using Schluesselteil = std::string;
Schluesselteil teilAus(const char (&feld)[30]) {
  const std::string t(feld, sizeof feld);
  return t.find_first_not_of('\0') == std::string::npos ? std::string() : t;
}
void setzeTeil(char (&feld)[30], const Schluesselteil &teil) {
  std::memset(feld, 0, sizeof feld);
  std::memcpy(feld, teil.data(), std::min(teil.size(), sizeof feld));
}

// A main record made no label yet by an add or a delete under way: the byte says so, and its
// RenamedFrom names its own key (so that no other byte there is taken for the mark).
bool istOffen(const TLabelRec &r) {
  return r.Folge == 0 && r.StagedChain == StagedChainPending &&
         teilAus(r.RenamedFrom) == labelTeil(r);
}

// Stores the record in the buffer again as it is long.
bool speichere(DateiEintrag &file) {
  file.F->SetVarRecLength(file.F->BufferLength());
  if (rs::IfdErrorClass == 0)
    file.F->PutRecord();
  if (rs::IfdErrorClass != 0)
    return false;
  schritt();
  return true;
}

// Step 3 of a switched save: the records a rename left under the old key go (where no label has
// taken that key since), the old continuations go, the staged chain is copied under the
// sequence numbers 1, 2, ..., the main record stops naming it, and the staged records go.
bool schliesseUmstellungAb(DateiEintrag &file, const std::string &g, const std::string &n) {
  if (!suche(file, g, n, 0))
    return false;
  if (const Schluesselteil von = teilAus(recOf(file)->RenamedFrom);
      !von.empty() && von != labelTeil(g, n)) {
    const std::string vg = von.substr(0, 10), vn = von.substr(10);
    if (!suche(file, vg, vn, 0) && !loescheAlle(file, vg, vn))
      return false;
  }
  if (!loescheBereich(file, g, n, 1, std::numeric_limits<int32_t>::max()))
    return false;
  std::vector<uint8_t> satz;
  for (int32_t i = 1; suche(file, g, n, StagedFolge(i)); ++i) {
    const uint16_t laenge = file.F->BufferLength();
    satz.assign(file.Buf, file.Buf + laenge);
    file.F->ClearRecord();
    std::memcpy(file.Buf, satz.data(), satz.size());
    recOf(file)->Folge = i;
    file.F->SetVarRecLength(laenge);
    if (rs::IfdErrorClass != 0)
      return false;
    file.F->AddRecord();
    if (rs::IfdErrorClass != 0)
      return false;
    schritt();
  }
  if (!suche(file, g, n, 0))
    return false;
  if (recOf(file)->StagedChain != 0) {
    recOf(file)->StagedChain = 0;
    if (!speichere(file))
      return false;
  }
  return loescheGestaffelte(file, g, n);
}

// ---- The text records of labels still pending ----------------------------------------------

// Opens QVLABELN for the scope; isOpen() tells whether it opened.
struct Texte {
  bool offen = OpenQVLABELN();
  ~Texte() {
    if (offen)
      CloseQVLABELN();
  }
  Texte() = default;
  Texte(const Texte &) = delete;
  Texte &operator=(const Texte &) = delete;
  DateiEintrag &e() const { return Dateien.QVLABELN; }
  bool lies(int32_t nummer) const {
    e().F->SetVarReadLength(static_cast<uint16_t>(sizeof(TLabelNotizRec)));
    e().F->SearchRecord(1, rs::LongToKey(nummer));
    return rs::IfdErrorClass == 0;
  }
};

// Adds a text record holding the text, marked as the text of that label still pending, in one
// write; its number, 0 when it could not be added.
int32_t legeTextAn(const std::string &text, const Schluesselteil &fuer) {
  const Texte t;
  if (!t.offen)
    return 0;
  const std::size_t laenge = std::min(text.size(), MaxLabelNotizText);
  t.e().F->ClearRecord();
  auto *rec = t.e().rec<TLabelNotizRec>();
  rec->Laenge = static_cast<int32_t>(laenge);
  std::memcpy(rec->Text, text.data(), laenge);
  setzeTeil(rec->PendingFor, fuer);
  t.e().F->SetVarRecLength(static_cast<uint16_t>(LabelNotizFixedSize + laenge));
  if (rs::IfdErrorClass == 0)
    t.e().F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return 0;
  schritt();
  return rec->Nummer;
}

// The text record of that number belongs to a label from now on (mark cleared), or goes.
bool erledigeText(int32_t nummer, bool behalten) {
  const Texte t;
  if (!t.offen)
    return false;
  if (!t.lies(nummer))
    return true;
  if (behalten) {
    if (teilAus(t.e().rec<TLabelNotizRec>()->PendingFor).empty())
      return true;
    setzeTeil(t.e().rec<TLabelNotizRec>()->PendingFor, {});
    return speichere(t.e());
  }
  t.e().F->DeleteRecord(0);
  if (rs::IfdErrorClass != 0)
    return false;
  schritt();
  return true;
}

// Every text record still marked pending: kept (its mark cleared) where the label it was made
// for is switched over and names it, deleted otherwise.
void raeumeTexteAuf(DateiEintrag &file) {
  std::vector<std::pair<int32_t, Schluesselteil>> offen;
  {
    const Texte t;
    if (!t.offen)
      return;
    t.e().F->SetVarReadLength(static_cast<uint16_t>(sizeof(TLabelNotizRec)));
    for (t.e().F->FirstRecord(1); rs::IfdErrorClass == 0; t.e().F->NextRecord(1)) {
      const auto *rec = t.e().rec<TLabelNotizRec>();
      if (Schluesselteil fuer = teilAus(rec->PendingFor); !fuer.empty())
        offen.emplace_back(rec->Nummer, std::move(fuer));
    }
  }
  for (const auto &[nummer, fuer] : offen) {
    const bool genannt = suche(file, fuer.substr(0, 10), fuer.substr(10), 0) &&
                         !istOffen(*recOf(file)) && recOf(file)->TextNr == nummer;
    erledigeText(nummer, genannt);
  }
}

// A label added or deleted that a kill (or a failure) left pending goes, its pending text with
// it.
bool verwirf(DateiEintrag &file, const std::string &g, const std::string &n, int32_t text) {
  if (text > 0 && !erledigeText(text, false))
    return false;
  return loescheAlle(file, g, n);
}

} // namespace

namespace {

// Adds the chunk as the label's record of that sequence number.
bool fuegeAn(DateiEintrag &file, const std::string &g, const std::string &n, int32_t folge,
             const DesignChunk &c) {
  const auto laenge = static_cast<int32_t>(std::min<std::size_t>(c.stream.size(), kMaxStream));
  file.F->ClearRecord();
  TLabelRec *rec = recOf(file);
  rec->Gruppe = g;
  rec->Name = n;
  rec->Folge = folge;
  rec->StreamLaenge = laenge;
  rec->MaxDSNummer = c.maxDSNummer;
  std::memcpy(rec->Stream, c.stream.data(), static_cast<std::size_t>(laenge));
  file.F->SetVarRecLength(static_cast<uint16_t>(kFixed + laenge));
  if (rs::IfdErrorClass == 0)
    file.F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return false;
  schritt();
  return true;
}

} // namespace

DesignStoreResult StoreDesign(DateiEintrag &file, const std::vector<DesignChunk> &chunks,
                              bool gestaffelt) {
  if (!file.isOpen() || chunks.empty())
    return DesignStoreResult::MainNotStored;
  const Gestaffelt seam(gestaffelt);
  const std::string g = recOf(file)->Gruppe.str();
  const std::string n = recOf(file)->Name.str();
  // The fixed part as the caller left it: the writes before the switch move the buffer.
  const std::vector<uint8_t> fest(file.Buf, file.Buf + kFixed);
  const auto zurueck = [&](DesignStoreResult r) {
    suche(file, g, n, 0);
    return r;
  };

  // Staged records of a save that failed before are no one's.
  if (!loescheGestaffelte(file, g, n))
    return zurueck(DesignStoreResult::MainNotStored);
  // Written straight, the old continuations go first.
  if (!gestaffelt && !loescheBereich(file, g, n, 1, std::numeric_limits<int32_t>::max()))
    return zurueck(DesignStoreResult::MainNotStored);
  int32_t maxDS = 0;
  for (const DesignChunk &c : chunks)
    maxDS = std::max(maxDS, c.maxDSNummer);
  for (std::size_t i = 1; gestaffelt && i < chunks.size(); ++i)
    if (!fuegeAn(file, g, n, StagedFolge(static_cast<int32_t>(i)), chunks[i])) {
      loescheGestaffelte(file, g, n);
      return zurueck(DesignStoreResult::ContinuationNotAdded);
    }

  // The switch: the main record with the new stream, naming the staged chain where the label
  // has or had continuation records.
  const bool umstellen = gestaffelt && (chunks.size() > 1 || hatFolgedatensaetze(file, g, n));
  if (!suche(file, g, n, 0)) {
    loescheGestaffelte(file, g, n);
    return zurueck(DesignStoreResult::MainMissing);
  }
  TLabelRec *haupt = recOf(file);
  std::memcpy(file.Buf, fest.data(), fest.size());
  const DesignChunk &erster = chunks.front();
  const auto laenge = static_cast<int32_t>(std::min<std::size_t>(erster.stream.size(), kMaxStream));
  std::memset(haupt->Stream, 0, sizeof haupt->Stream);
  std::memcpy(haupt->Stream, erster.stream.data(), static_cast<std::size_t>(laenge));
  haupt->Folge = 0;
  haupt->StreamLaenge = laenge;
  haupt->MaxDSNummer = maxDS;
  haupt->StagedChain = umstellen ? StagedChainSwitched : 0;
  file.F->SetVarRecLength(static_cast<uint16_t>(kFixed + laenge));
  if (rs::IfdErrorClass == 0)
    file.F->PutRecord();
  if (rs::IfdErrorClass != 0) {
    loescheGestaffelte(file, g, n);
    return zurueck(DesignStoreResult::MainNotStored);
  }
  schritt();
  // The design stands; what is left undone here the next open of the file finishes.
  if (umstellen)
    schliesseUmstellungAb(file, g, n);
  for (std::size_t i = 1; !gestaffelt && i < chunks.size(); ++i)
    if (!fuegeAn(file, g, n, static_cast<int32_t>(i), chunks[i]))
      return zurueck(DesignStoreResult::ContinuationNotAdded);
  return zurueck(DesignStoreResult::Ok);
}

namespace {

// The group and name a main record's bytes hold.
std::pair<std::string, std::string> gruppeUndName(const std::vector<uint8_t> &haupt) {
  platform::ShortString<10> g;
  platform::ShortString<20> n;
  std::memcpy(static_cast<void *>(&g), haupt.data() + offsetof(TLabelRec, Gruppe), sizeof g);
  std::memcpy(static_cast<void *>(&n), haupt.data() + offsetof(TLabelRec, Name), sizeof n);
  return {g.str(), n.str()};
}

// The buffer cleared and filled with the main record's bytes.
void fuelle(DateiEintrag &file, const std::vector<uint8_t> &haupt) {
  file.F->ClearRecord();
  std::memcpy(file.Buf, haupt.data(), haupt.size());
  recOf(file)->Folge = 0;
  file.F->SetVarRecLength(static_cast<uint16_t>(haupt.size()));
}

// The used stream of the record in the buffer, as far as the record holds it.
int32_t gehalteneLaenge(DateiEintrag &file) {
  const int32_t gespeichert = recOf(file)->StreamLaenge;
  const int32_t gehalten = static_cast<int32_t>(file.F->BufferLength()) - kFixed;
  return std::clamp(std::min(gespeichert, gehalten), 0, kMaxStream);
}

} // namespace

bool ReadLabelChain(DateiEintrag &file, const std::string &gruppe, const std::string &name,
                    LabelChain &chain) {
  chain = {};
  if (!file.isOpen() || !suche(file, gruppe, name, 0))
    return false;
  int32_t laenge = gehalteneLaenge(file);
  chain.main.assign(file.Buf, file.Buf + kFixed + laenge);
  const bool gestaffelt = recOf(file)->StagedChain == StagedChainSwitched;
  const std::string teil = labelTeil(gruppe, name);
  for (int32_t folge = 1; laenge != 0; ++folge) {
    if (gestaffelt) {
      if (!suche(file, gruppe, name, StagedFolge(folge)))
        break;
    } else {
      file.F->NextRecord(1);
      if (rs::IfdErrorClass != 0 || labelTeil(*recOf(file)) != teil || recOf(file)->Folge != folge)
        break;
    }
    laenge = gehalteneLaenge(file);
    const uint8_t *stream = recOf(file)->Stream;
    chain.continuations.push_back(
        {std::vector<uint8_t>(stream, stream + laenge), recOf(file)->MaxDSNummer});
  }
  suche(file, gruppe, name, 0);
  return true;
}

LabelWriteResult AddLabel(DateiEintrag &file, const LabelChain &chain,
                          const std::optional<std::string> &text) {
  if (!file.isOpen() || chain.main.size() < static_cast<std::size_t>(kFixed))
    return LabelWriteResult::Failed;
  const Gestaffelt seam(true);
  const auto [g, n] = gruppeUndName(chain.main);
  if (suche(file, g, n, 0))
    return LabelWriteResult::Exists;
  // Staged records of a write that failed before are no one's.
  if (!loescheGestaffelte(file, g, n))
    return LabelWriteResult::Failed;
  // One add makes the label where it has no more records than this one and nothing to tidy.
  const bool gestuft =
      !chain.continuations.empty() || text.has_value() || hatAndereSaetze(file, g, n);
  for (std::size_t i = 0; i < chain.continuations.size(); ++i)
    if (!fuegeAn(file, g, n, StagedFolge(static_cast<int32_t>(i + 1)), chain.continuations[i])) {
      loescheGestaffelte(file, g, n);
      return LabelWriteResult::Failed;
    }
  fuelle(file, chain.main);
  TLabelRec *haupt = recOf(file);
  haupt->StagedChain = !gestuft ? 0 : text ? StagedChainPending : StagedChainSwitched;
  setzeTeil(haupt->RenamedFrom, text ? labelTeil(g, n) : Schluesselteil());
  if (text)
    haupt->TextNr = 0;
  if (rs::IfdErrorClass == 0)
    file.F->AddRecord();
  if (rs::IfdErrorClass != 0) {
    loescheGestaffelte(file, g, n);
    return LabelWriteResult::Failed;
  }
  schritt();
  if (text) {
    // The text, marked as that of this label still pending; then the switch names it.
    const int32_t nummer = legeTextAn(*text, labelTeil(g, n));
    bool umgestellt = nummer > 0 && suche(file, g, n, 0);
    if (umgestellt) {
      recOf(file)->TextNr = nummer;
      recOf(file)->StagedChain = StagedChainSwitched;
      setzeTeil(recOf(file)->RenamedFrom, {});
      umgestellt = speichere(file);
    }
    if (!umgestellt) {
      verwirf(file, g, n, nummer);
      return LabelWriteResult::Failed;
    }
    // The label stands. Where the mark stays, so does the staged chain the next open looks at:
    // it clears the mark then.
    if (!erledigeText(nummer, true)) {
      suche(file, g, n, 0);
      return LabelWriteResult::Ok;
    }
  }
  if (gestuft)
    schliesseUmstellungAb(file, g, n);
  suche(file, g, n, 0);
  return LabelWriteResult::Ok;
}

LabelWriteResult MoveLabel(DateiEintrag &file, const std::string &gruppe, const std::string &name,
                           const LabelChain &chain) {
  if (!file.isOpen() || chain.main.size() < static_cast<std::size_t>(kFixed))
    return LabelWriteResult::Failed;
  const Gestaffelt seam(true);
  const auto [g, n] = gruppeUndName(chain.main);
  const Schluesselteil alt = labelTeil(gruppe, name);
  if (labelTeil(g, n) == alt) {
    // The same key: the main record is stored in place.
    if (!suche(file, gruppe, name, 0))
      return LabelWriteResult::Failed;
    const uint8_t kette = recOf(file)->StagedChain;
    fuelle(file, chain.main);
    recOf(file)->StagedChain = kette;
    if (rs::IfdErrorClass == 0)
      file.F->PutRecord();
    if (rs::IfdErrorClass != 0)
      return LabelWriteResult::Failed;
    schritt();
    return LabelWriteResult::Ok;
  }
  if (suche(file, g, n, 0))
    return LabelWriteResult::Exists;
  if (!loescheGestaffelte(file, g, n))
    return LabelWriteResult::Failed;
  // One write moves a label that has no more records than this one on either key.
  const bool gestuft = !chain.continuations.empty() || hatAndereSaetze(file, g, n) ||
                       hatAndereSaetze(file, gruppe, name);
  for (std::size_t i = 0; i < chain.continuations.size(); ++i)
    if (!fuegeAn(file, g, n, StagedFolge(static_cast<int32_t>(i + 1)), chain.continuations[i])) {
      loescheGestaffelte(file, g, n);
      return LabelWriteResult::Failed;
    }
  // The switch: the main record under its new key, naming its old one.
  if (!suche(file, gruppe, name, 0)) {
    loescheGestaffelte(file, g, n);
    return LabelWriteResult::Failed;
  }
  fuelle(file, chain.main);
  recOf(file)->StagedChain = gestuft ? StagedChainSwitched : 0;
  setzeTeil(recOf(file)->RenamedFrom, alt);
  if (rs::IfdErrorClass == 0)
    file.F->PutRecord();
  if (rs::IfdErrorClass != 0) {
    loescheGestaffelte(file, g, n);
    return LabelWriteResult::Failed;
  }
  schritt();
  // The label stands under its new key; what is left undone here the next open finishes.
  if (gestuft)
    schliesseUmstellungAb(file, g, n);
  suche(file, g, n, 0);
  return LabelWriteResult::Ok;
}

int32_t RemoveLabel(DateiEintrag &file, const std::string &gruppe, const std::string &name) {
  if (!file.isOpen())
    return -1;
  const Gestaffelt seam(true);
  int32_t geloescht = 0;
  bool ok = true;
  const auto loesche = [&](int32_t von, int32_t bis) {
    while (ok && findeAb(file, gruppe, name, von) && recOf(file)->Folge >= von &&
           recOf(file)->Folge <= bis) {
      file.F->DeleteRecord(0);
      ok = rs::IfdErrorClass == 0;
      if (ok) {
        ++geloescht;
        schritt();
      }
    }
  };
  if (suche(file, gruppe, name, 0) && hatAndereSaetze(file, gruppe, name)) {
    // No label from here on: a kill leaves the rest to the next open.
    suche(file, gruppe, name, 0);
    recOf(file)->StagedChain = StagedChainPending;
    setzeTeil(recOf(file)->RenamedFrom, labelTeil(gruppe, name));
    ok = speichere(file);
  }
  loesche(std::numeric_limits<int32_t>::min(), -1);
  loesche(1, std::numeric_limits<int32_t>::max());
  loesche(0, 0);
  return ok ? geloescht : -1;
}

void FinishDesignSaves(DateiEintrag &file) {
  if (!file.isOpen())
    return;
  const int32_t fehlerVorher = rs::IfdErrorClass;
  const Gestaffelt seam(true);
  std::vector<std::pair<std::string, std::string>> umgestellt, offen, gestaffelt;
  for (file.F->FirstRecord(1); rs::IfdErrorClass == 0; file.F->NextRecord(1)) {
    const TLabelRec *rec = recOf(file);
    std::pair<std::string, std::string> label{rec->Gruppe.str(), rec->Name.str()};
    if (rec->Folge == 0 && rec->StagedChain == StagedChainSwitched)
      umgestellt.push_back(std::move(label));
    else if (istOffen(*rec))
      offen.push_back(std::move(label));
    else if (rec->Folge < 0 && (gestaffelt.empty() || gestaffelt.back() != label))
      gestaffelt.push_back(std::move(label));
  }
  // The texts first: what they belong to is told by the main records this tidying removes.
  if (!umgestellt.empty() || !offen.empty())
    raeumeTexteAuf(file);
  for (const auto &[g, n] : offen)
    verwirf(file, g, n, 0);
  for (const auto &[g, n] : umgestellt)
    schliesseUmstellungAb(file, g, n);
  for (const auto &[g, n] : gestaffelt)
    if (std::find(umgestellt.begin(), umgestellt.end(), std::pair{g, n}) == umgestellt.end())
      loescheGestaffelte(file, g, n);
  file.F->ClearRecord();
  rs::IfdErrorClass = fehlerVorher;
}

bool FindRenamedLabel(DateiEintrag &file, const std::string &keyPart) {
  if (!file.isOpen() || keyPart.size() != sizeof(TLabelRec::RenamedFrom))
    return false;
  for (file.F->FirstRecord(1); rs::IfdErrorClass == 0; file.F->NextRecord(1))
    if (recOf(file)->Folge == 0 && teilAus(recOf(file)->RenamedFrom) == keyPart)
      return true;
  return false;
}

LabelTextRead ReadLabelText(int32_t nummer, std::string &text) {
  text.clear();
  const Texte t;
  if (!t.offen)
    return LabelTextRead::FileFailed;
  if (nummer < 1 || !t.lies(nummer))
    return LabelTextRead::Missing;
  const auto *rec = t.e().rec<TLabelNotizRec>();
  const int32_t gehalten =
      static_cast<int32_t>(t.e().F->BufferLength()) - static_cast<int32_t>(LabelNotizFixedSize);
  const int32_t laenge =
      std::clamp(std::min(rec->Laenge, gehalten), 0, static_cast<int32_t>(MaxLabelNotizText));
  text.assign(rec->Text, static_cast<std::size_t>(laenge));
  return LabelTextRead::Ok;
}

} // namespace quivel::logbook
