#include "logbook/designsave.h"

#include "logbook/keys.h"
#include "logbook/records.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <algorithm>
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

// Step 3 of a switched save: the old continuations go, the staged chain is copied under the
// sequence numbers 1, 2, ..., the main record stops naming it, and the staged records go.
bool schliesseUmstellungAb(DateiEintrag &file, const std::string &g, const std::string &n) {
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
  if (recOf(file)->StagedChain == 1) {
    const uint16_t laenge = file.F->BufferLength();
    recOf(file)->StagedChain = 0;
    file.F->SetVarRecLength(laenge);
    if (rs::IfdErrorClass == 0)
      file.F->PutRecord();
    if (rs::IfdErrorClass != 0)
      return false;
    schritt();
  }
  return loescheGestaffelte(file, g, n);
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
  haupt->StagedChain = umstellen ? 1 : 0;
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

void FinishDesignSaves(DateiEintrag &file) {
  if (!file.isOpen())
    return;
  const int32_t fehlerVorher = rs::IfdErrorClass;
  const Gestaffelt seam(true);
  std::vector<std::pair<std::string, std::string>> umgestellt, gestaffelt;
  for (file.F->FirstRecord(1); rs::IfdErrorClass == 0; file.F->NextRecord(1)) {
    const TLabelRec *rec = recOf(file);
    std::pair<std::string, std::string> label{rec->Gruppe.str(), rec->Name.str()};
    if (rec->Folge == 0 && rec->StagedChain == 1)
      umgestellt.push_back(std::move(label));
    else if (rec->Folge < 0 && (gestaffelt.empty() || gestaffelt.back() != label))
      gestaffelt.push_back(std::move(label));
  }
  for (const auto &[g, n] : umgestellt)
    schliesseUmstellungAb(file, g, n);
  for (const auto &[g, n] : gestaffelt)
    if (std::find(umgestellt.begin(), umgestellt.end(), std::pair{g, n}) == umgestellt.end())
      loescheGestaffelte(file, g, n);
  file.F->ClearRecord();
  rs::IfdErrorClass = fehlerVorher;
}

} // namespace quivel::logbook
