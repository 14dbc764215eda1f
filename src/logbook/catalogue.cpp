#include "logbook/catalogue.h"

#include "controls/mainwindowparts.h"
#include "logbook/datadir.h"
#include "logbook/designsave.h"
#include "logbook/keys.h"
#include "logbook/logbuchumbau.h"
#include "logbook/logbuchwechsel.h"
#include "logbook/prefix.h"
#include "logbook/qslmanager.h"
#include "logbook/siblingkeys.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/hookregistry.h"
#include "recordstore/engine_file.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace quivel::logbook {

namespace rs = quivel::recordstore;
namespace fs = std::filesystem;

namespace {

using CatalogueEntry = CatalogueState::Constructed;

std::vector<CatalogueEntry> &constructed() {
  return catalogueState().constructed;
}

bool equalsIgnoreCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
           return up(x) == up(y);
         });
}

bool isAbsolute(const std::string &path) {
  return !path.empty() && path[0] == '/';
}

// The path of a data file without its ".DAT", absolute and normalised: two names of one file
// give the same directory and (ignoring case, as files are found) the same last component.
std::pair<std::string, std::string> fileIdentity(std::string path) {
  if (path.size() >= 4 && equalsIgnoreCase(path.substr(path.size() - 4), ".DAT"))
    path.resize(path.size() - 4);
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec)
    p = fs::path(path);
  p = p.lexically_normal();
  return {p.parent_path().string(), p.filename().string()};
}

bool sameFile(const std::string &a, const std::string &b) {
  // The same name is the same file; a file shared by roles is asked for by the same name each
  // time, and working out a path's parts cost more than the rest of sharing it.
  if (a == b)
    return true;
  const auto ia = fileIdentity(a);
  const auto ib = fileIdentity(b);
  return ia.first == ib.first && equalsIgnoreCase(ia.second, ib.second);
}

// The path the constructor makes of a file name: the default directory in front of a relative
// name.
std::string completedPath(const std::string &fileName) {
  return isAbsolute(fileName) ? fileName : rs::ProgrammPfad + fileName;
}

bool dataFileExists(const std::string &fullPath) {
  return platform::fileExists(rs::ForceExtension(fullPath, "DAT")) == 0;
}

rs::TKeyBuilderFunc builderOf(KeyBuilderProc proc) {
  return [proc](const void *record, uint16_t keyNr) {
    std::string key;
    proc(record, keyNr, key);
    return key;
  };
}

void syncAktLabel() {
  AktLabel = Dateien.QVLABELS.rec<TLabelRec>();
}

int32_t longAt(const uint8_t *buf, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, buf + offset, sizeof v);
  return v;
}

void setLongAt(uint8_t *buf, std::size_t offset, int32_t v) {
  std::memcpy(buf + offset, &v, sizeof v);
}

// What one open needs to know.
struct OpenSpec {
  DateiEintrag *entry = nullptr;
  std::string name;
  std::string fileName;
  bool varLength = false;
  uint16_t recLen = 0;
  uint16_t bufSize = 0;
  std::vector<KeyDef> keys;
  bool autoNumber = false;
  bool flush = false;
  rs::TKeyBuilderFunc builder;
  // Construct with the default directory emptied (the file name is used as it stands).
  bool noDefaultDir = false;
  // Define the keys whatever IfdErrorClass holds.
  bool keysRegardless = false;
  // Another program's file: absent when missing, never created.
  bool mustExist = false;
};

enum class Opened { Failed, Shared, Constructed };

std::string fullPathOf(const OpenSpec &spec) {
  return spec.noDefaultDir || isAbsolute(spec.fileName) ? spec.fileName
                                                        : completedPath(spec.fileName);
}

// A name under which no other object is registered (names are cut to 40 characters).
std::string freeName(const std::string &name) {
  std::string candidate = name.substr(0, 40);
  for (int n = 2; rs::FindIFDFile(candidate) != nullptr && n < 10000; ++n) {
    const std::string suffix = '~' + std::to_string(n);
    candidate = name.substr(0, 40 - suffix.size()) + suffix;
  }
  return candidate;
}

Opened commonOpen(const OpenSpec &spec) {
  DateiEintrag &e = *spec.entry;
  const std::string full = fullPathOf(spec);

  // Found open: share it. Only the object of this name for this very file, with the same
  // record layout, is shared.
  rs::TIFDFile *byName = rs::FindIFDFile(spec.name);
  if (byName != nullptr && sameFile(byName->FullName, full) &&
      byName->VarLength == spec.varLength && byName->RecLen == spec.recLen &&
      byName->BufSize == spec.bufSize) {
    if (e.F != nullptr && e.F != byName)
      return Opened::Failed; // the entry holds another file; it must be closed first
    ++byName->UseCount;
    e.F = byName;
    e.Buf = byName->Buffer;
    syncAktLabel();
    return Opened::Shared;
  }
  if (e.F != nullptr)
    return Opened::Failed;
  // A file is never held twice under different roles.
  for (const auto &c : constructed())
    if (sameFile(c.object->FullName, full))
      return Opened::Failed;
  if (spec.mustExist && !dataFileExists(full))
    return Opened::Failed;

  // The buffer.
  uint8_t *buf = nullptr;
  if (!AllocRecordBuffer(buf, spec.bufSize))
    return Opened::Failed;

  // The file object, under a free name when one of its name is open already.
  const std::string name = byName != nullptr ? freeName(spec.name) : spec.name;
  const rs::TIFDFileSpec objectSpec{.name = name,
                                    .fileName = spec.fileName,
                                    .varLength = spec.varLength,
                                    .recordLength = spec.recLen,
                                    .numKeys = static_cast<uint16_t>(spec.keys.size()),
                                    .buffer = buf,
                                    .bufferSize = spec.bufSize,
                                    .keyBuilder = spec.builder};
  std::unique_ptr<rs::TIFDFile> obj;
  if (spec.noDefaultDir) {
    const std::string saved = rs::ProgrammPfad;
    rs::ProgrammPfad.clear();
    obj = rs::TIFDFile::Create(objectSpec);
    rs::ProgrammPfad = saved;
  } else {
    obj = rs::TIFDFile::Create(objectSpec);
  }
  if (!obj) {
    delete[] buf;
    return Opened::Failed;
  }
  e.F = obj.release();
  e.Buf = buf;
  constructed().push_back({e.F, buf});
  syncAktLabel();

  // Keys, auto-number, flushing, progress.
  for (std::size_t i = 0; i < spec.keys.size(); ++i) {
    if (!spec.keysRegardless && rs::IfdErrorClass != 0)
      break;
    if (spec.keys[i].defined)
      e.F->DefineKey(static_cast<uint16_t>(i + 1), spec.keys[i].length, spec.keys[i].duplicates);
  }
  if (rs::IfdErrorClass == 0 && spec.autoNumber)
    e.F->SetAutoNumber(1, reinterpret_cast<int32_t *>(buf + 4));
  if (rs::IfdErrorClass == 0 && spec.flush)
    e.F->SetFlushAfterWrite(true);
  if (rs::IfdErrorClass == 0)
    e.F->SetRebuildProgress(ShowIndexaufbau);
  // Open the files now, so that a missing file is created and a damaged index rebuilt while the
  // file is being opened, not at some later first use.
  if (rs::IfdErrorClass == 0)
    e.F->CheckOpen();
  return Opened::Constructed;
}

// The later steps of an open run only after a construction whose definitions all succeeded.
bool freshAndClean(Opened r) {
  return r == Opened::Constructed && rs::IfdErrorClass == 0;
}

// Where a file of the table lives.
enum class Folder {
  Data,             // DatenPfad
  Temp,             // TempPfad
  ZentrellaSettings // ZentrellaEinstellungenPfad, the sibling product's settings
};

// One row of the table of the program's own files.
struct FileRow {
  std::string name = {};
  Folder folder = Folder::Data;
  // Of a fixed-length file the record; of a variable-length file the fixed part.
  uint16_t recordLength = 0;
  // 0 for a fixed-length file; else the longest record, which sizes the buffer.
  uint16_t variableUpTo = 0;
  std::vector<KeyDef> keys = {};
  // Key 1 numbers the records on the Longint at offset 4.
  bool autoNumber = false;
  bool flushAfterWrite = false;
  KeyBuilderProc keyBuilder = nullptr;
};

std::string folderPath(Folder folder) {
  switch (folder) {
  case Folder::Temp:
    return rs::TempPfad;
  case Folder::ZentrellaSettings:
    return text::StoredPath(ZentrellaEinstellungenPfad);
  case Folder::Data:
    break;
  }
  return rs::DatenPfad;
}

OpenSpec specOf(DateiEintrag &e, const FileRow &row) {
  OpenSpec s;
  s.entry = &e;
  s.name = row.name;
  s.fileName = folderPath(row.folder) + row.name;
  s.varLength = row.variableUpTo != 0;
  s.recLen = row.recordLength;
  s.bufSize = s.varLength ? row.variableUpTo : row.recordLength;
  s.keys = row.keys;
  s.autoNumber = row.autoNumber;
  s.flush = row.flushAfterWrite;
  s.builder = builderOf(row.keyBuilder);
  // The sibling product's settings are never created for it.
  s.mustExist = row.folder == Folder::ZentrellaSettings;
  return s;
}

Opened openRow(DateiEintrag &e, const FileRow &row) {
  return commonOpen(specOf(e, row));
}

// The rows of the label-sheet and card formats; each has a second file of the same layout.
FileRow sheetFormatsRow(const char *name) {
  return {.name = name,
          .recordLength = sizeof(TEtikettenformatRec),
          .keys = {Unique(30), Duplicates(22), Unique(31)},
          .flushAfterWrite = true,
          .keyBuilder = KeyBuilderKEVA1001};
}

FileRow cardFormatsRow(const char *name) {
  return {.name = name,
          .recordLength = sizeof(TKartenformatRec),
          .keys = {Unique(30)},
          .flushAfterWrite = true,
          .keyBuilder = KeyBuilderKEVA1002};
}

// The rows of the label files (labels, the delivered labels, templates, undo snapshots).
FileRow labelsRow(const std::string &name, Folder folder, bool flushAfterWrite) {
  return {.name = name,
          .folder = folder,
          .recordLength = LabelRecFixedSize,
          .variableUpTo = sizeof(TLabelRec),
          .keys = {Unique(35)},
          .flushAfterWrite = flushAfterWrite,
          .keyBuilder = KeyBuilderQVLABELS};
}

FileRow labelNotesRow(const char *name) {
  return {.name = name,
          .recordLength = LabelNotizFixedSize,
          .variableUpTo = sizeof(TLabelNotizRec),
          .keys = {Unique(5)},
          .autoNumber = true,
          .flushAfterWrite = true,
          .keyBuilder = KeyBuilderQVLABELN};
}

bool opened(Opened r) {
  return r != Opened::Failed;
}

void closeEntry(DateiEintrag &e) {
  CloseDatei(e.F, e.Buf, e.F != nullptr ? e.F->BufSize : 0);
}

// Reads the first record by key 1; when there is none the record number in the buffer is 0.
void readFirstOrZero(DateiEintrag &e) {
  e.F->FirstRecord(1);
  if (rs::IfdErrorClass != 0)
    setLongAt(e.Buf, 4, 0);
}

// --- The label's logbook -------------------------------------------------------------------

const TLogbuchDefRec *labelLogbook() {
  return AktLabel != nullptr ? &AktLabel->Logbuch : nullptr;
}

std::string labelLogbookFile() {
  const TLogbuchDefRec *def = labelLogbook();
  return def != nullptr ? text::StoredPath(def->Datei.str()) : std::string();
}

void reportUnresolvable(const std::string &path) {
  platform::Dienst(catalogueHooks().showFehler, "CatalogueHooks.showFehler",
                   "Die Datei \"" + path +
                       "\" liegt auf einem Laufwerk, das hier nicht erreichbar ist.");
}

// The set-1 file of a sibling product: the label's logbook file itself. Without keys (their
// service left empty) nothing is opened: a wrong key would corrupt the other program's index.
bool openSiblingSet1(DateiEintrag &e, uint16_t recLen, const KeySchema &ks, bool readFirst) {
  const std::string file = labelLogbookFile();
  if (file.empty() || ks.keys.empty())
    return false;
  if (text::HasDriveLetter(file)) {
    reportUnresolvable(file);
    return false;
  }
  OpenSpec s;
  s.entry = &e;
  s.name = LogbuchStamm(file);
  s.fileName = file;
  s.recLen = recLen;
  s.bufSize = recLen;
  s.keys = ks.keys;
  s.builder = ks.builder;
  s.noDefaultDir = true;
  s.mustExist = true;
  const Opened r = commonOpen(s);
  if (freshAndClean(r) && readFirst)
    e.F->FirstRecord(1);
  return opened(r);
}

// The set-2 copy of a sibling product's file in the program directory, under a name of its own.
bool openSiblingSet2(DateiEintrag &e, const char *name, const char *fileName, uint16_t recLen,
                     const KeySchema &ks) {
  if (ks.keys.empty())
    return false;
  OpenSpec s;
  s.entry = &e;
  s.name = name;
  s.fileName = fileName;
  s.recLen = recLen;
  s.bufSize = recLen;
  s.keys = ks.keys;
  s.builder = ks.builder;
  return opened(commonOpen(s));
}

std::vector<KeyDef> callbookKeys(bool siblingCallbook) {
  return {Unique(10),
          Duplicates(6),
          Duplicates(6),
          Duplicates(10),
          Duplicates(20),
          Duplicates(4),
          Duplicates(siblingCallbook ? 18 : 16),
          Duplicates(6),
          Duplicates(6),
          Duplicates(6),
          Duplicates(6),
          Duplicates(6),
          Duplicates(6)};
}

} // namespace

std::vector<DateiEintrag *> DateiKatalog::all() {
  return {&KEVASETP,        &KEVA1001,        &KEVA1EE1,
          &KEVA1002,        &KEVA1EE2,        &QVLABELS,
          &QVLABELB,        &QVLABELV,        &QVLTMP,
          &QVLABELN,        &QVLABENV,        &KEVA1004,
          &QVSELECT,        &QVPREFIX,        &KEVAQSLM,
          &KEVAQSLO,        &KEVAIH,          &KEVAIN,
          &QVINPUT,         &QVINPUTS,        &EingabeDatei,
          &PRINTED,         &QVAUSW,          &KEVALB,
          &KEVAQSO,         &KQSO2000,        &KQSO2000Auswahl,
          &KEVAQSO9,        &KEVAQSO9Auswahl, &KEVAQSO8,
          &KEVAQSO8Auswahl, &VRXCBUCH,        &VRXCBUCHZentrella,
          &JQ4PRO};
}

namespace {

// The key layout of a sibling product's QSO file as that product builds it.
KeySchema siblingSchema(int count, int (*length)(int), std::string (*build)(std::string_view, int),
                        std::size_t recordSize) {
  KeySchema s;
  for (int k = 1; k <= count; ++k)
    s.keys.push_back(KeyDef{static_cast<uint8_t>(length(k)), !SiblingKeyUnique(k, false), true});
  s.builder = [build, recordSize](const void *record, uint16_t keyNr) {
    return build(std::string_view(static_cast<const char *>(record), recordSize), keyNr);
  };
  return s;
}

rs::TKeyBuilderFunc callbookBuilder(bool jqcbuch) {
  return [jqcbuch](const void *record, uint16_t keyNr) {
    return SiblingCallbookKey(
        std::string_view(static_cast<const char *>(record), kSiblingCallbookRecordSize), keyNr,
        jqcbuch);
  };
}

} // namespace

void CatalogueHooks::reset() {
  *this = CatalogueHooks{};
  kqso2000Keys = [] {
    return siblingSchema(kKqso2000KeyCount, Kqso2000KeyLength, Kqso2000Key, kSiblingQsoRecordSize);
  };
  kevaqso9Keys = [] {
    return siblingSchema(kKevaqso9KeyCount, Kevaqso9KeyLength, Kevaqso9Key, kSiblingQsoRecordSize);
  };
  kevaqso8Keys = [] {
    return siblingSchema(kKevaqso8KeyCount, Kevaqso8KeyLength, Kevaqso8Key, kVorex98QsoRecordSize);
  };
  vrxcbuchBuilder = [] { return callbookBuilder(false); };
  siblingCallbookBuilder = [] { return callbookBuilder(true); };
}

CatalogueState &catalogueState() {
  static CatalogueState state;
  return state;
}

void CatalogueState::reset() {
  const std::vector<Constructed> list = std::move(constructed);
  constructed.clear();
  for (const Constructed &c : list) {
    delete c.object;
    delete[] c.buffer;
  }
  for (DateiEintrag *e : Dateien.all()) {
    e->F = nullptr;
    e->Buf = nullptr;
  }
  AktLabel = nullptr;
}

CatalogueHooks &catalogueHooks() {
  static CatalogueHooks hooks = [] {
    CatalogueHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", CatalogueHooks, catalogueHooks, logbuchKeys, kqso2000Keys,
                   kevaqso9Keys, kevaqso8Keys, vrxcbuchBuilder, siblingCallbookBuilder,
                   pointGridsAtFiles, showFehler);

// ---- Entries -------------------------------------------------------------------------------

bool ShareOpenDatei(rs::TIFDFile *&F, uint8_t *&Buf, const std::string &Name,
                    const std::string &FullPath) {
  rs::TIFDFile *obj = rs::FindIFDFile(Name);
  if (obj == nullptr || !sameFile(obj->FullName, FullPath)) {
    F = nullptr;
    Buf = nullptr;
    return false;
  }
  ++obj->UseCount;
  F = obj;
  Buf = obj->Buffer;
  return true;
}

bool AllocRecordBuffer(uint8_t *&Buf, uint16_t Size) {
  Buf = new (std::nothrow) uint8_t[Size]();
  return Buf != nullptr;
}

void CloseDatei(rs::TIFDFile *&F, uint8_t *&Buf, uint16_t BufSize) {
  (void)BufSize; // the buffer is freed whole, whatever its size
  if (F == nullptr)
    return;
  if (!rs::IsValidIFDFile(F)) {
    F = nullptr;
    Buf = nullptr;
    return;
  }
  if (F->UseCount > 0) {
    --F->UseCount;
    return;
  }
  rs::TIFDFile *obj = F;
  uint8_t *buffer = Buf;
  auto &list = constructed();
  const auto it = std::find_if(list.begin(), list.end(),
                               [obj](const CatalogueEntry &c) { return c.object == obj; });
  if (it != list.end()) {
    buffer = it->buffer;
    list.erase(it);
  }
  delete obj;
  delete[] buffer;
  for (DateiEintrag *e : Dateien.all())
    if (e->F == obj) {
      e->F = nullptr;
      e->Buf = nullptr;
    }
  F = nullptr;
  Buf = nullptr;
  syncAktLabel();
}

// ---- The program's own files -----------------------------------------------------------------

bool OpenKEVASETP() {
  return opened(openRow(Dateien.KEVASETP, {.name = "KEVASETP",
                                           .recordLength = sizeof(TSetupRec),
                                           .keys = {Unique(5)},
                                           .autoNumber = true,
                                           .flushAfterWrite = true,
                                           .keyBuilder = KeyBuilderKEVASETP}));
}

bool OpenKEVA1001() {
  DateiEintrag &e = Dateien.KEVA1001;
  const Opened r = openRow(e, sheetFormatsRow("KEVA1001"));
  if (freshAndClean(r)) {
    // The small CD sheet was once delivered with wrong margins; every new open puts them right.
    auto *f = e.rec<TEtikettenformatRec>();
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1)) {
      if (f->Name == "Mini-CD 8cm") {
        f->LinkerRand = 1.95;
        f->HorizAbstand = 9.15;
        f->VertAbstand = 8.95;
        e.F->PutRecord();
        if (rs::IfdErrorClass != 0)
          break;
      }
    }
  }
  return opened(r);
}

bool OpenKEVA1EE1() {
  return opened(openRow(Dateien.KEVA1EE1, sheetFormatsRow("KEVA1EE1")));
}

bool OpenKEVA1002() {
  return opened(openRow(Dateien.KEVA1002, cardFormatsRow("KEVA1002")));
}

bool OpenKEVA1EE2() {
  return opened(openRow(Dateien.KEVA1EE2, cardFormatsRow("KEVA1EE2")));
}

bool OpenQVLABELS() {
  DateiEintrag &e = Dateien.QVLABELS;
  const Opened r = openRow(e, labelsRow("QVLABELS", Folder::Data, true));
  if (!freshAndClean(r))
    return opened(r);

  // A design save a kill cut short is finished or undone before anything reads a label
  // (designsave.h).
  FinishDesignSaves(e);
  e.F->FirstRecord(1);
  if (rs::IfdErrorClass != 0) {
    AktLabel->Nummer = 0;
    return true;
  }

  // Labels delivered with an update wait in QVLABELB; they join the user's labels once and the
  // file goes. A missing QVLABELB is not created for the purpose.
  if (!dataFileExists(completedPath(rs::DatenPfad + "QVLABELB")))
    return true;
  if (OpenQVLABELB()) {
    DateiEintrag &b = Dateien.QVLABELB;
    if (b.F->RecordCount() > 0) {
      std::vector<std::pair<std::string, std::string>> geliefert;
      for (b.F->FirstRecord(1); rs::IfdErrorClass == 0; b.F->NextRecord(1)) {
        const auto *delivered = b.rec<TLabelRec>();
        const int32_t stream = delivered->StreamLaenge;
        if (delivered->Folge != 0 || stream < 0 ||
            static_cast<std::size_t>(stream) > MaxShapeStream)
          continue; // a damaged record is passed over
        geliefert.emplace_back(delivered->Gruppe.str(), delivered->Name.str());
      }
      // Each label whole or not at all, also after a kill (the next open adds it then); one whose
      // key the user's labels hold already is passed over with all its records.
      for (const auto &[gruppe, name] : geliefert) {
        LabelChain label;
        if (ReadLabelChain(b, gruppe, name, label))
          AddLabel(e, label, std::nullopt);
      }
      b.F->DeleteFileBlock();
    }
    CloseQVLABELB();
  }
  return true;
}

bool OpenQVLABELB() {
  return opened(openRow(Dateien.QVLABELB, labelsRow("QVLABELB", Folder::Data, false)));
}

bool OpenQVLABELV() {
  return opened(openRow(Dateien.QVLABELV, labelsRow("QVLABELV", Folder::Data, false)));
}

std::string QVLTMPName(unsigned n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u", n % 10000);
  return std::string("QVLTMP") + digits;
}

void EnsureTempPfad() {
  if (rs::TempPfad.empty())
    return;
  std::error_code ec;
  fs::create_directories(fs::path(completedPath(rs::TempPfad)), ec);
}

bool OpenQVLTMP(uint16_t n) {
  DateiEintrag &e = Dateien.QVLTMP;
  const std::string name = QVLTMPName(n);
  // One entry serves all snapshot numbers, one at a time.
  if (e.F != nullptr && !equalsIgnoreCase(e.F->Name, name))
    return false;
  EnsureTempPfad();
  const Opened r = openRow(e, labelsRow(name, Folder::Temp, true));
  if (freshAndClean(r))
    readFirstOrZero(e);
  return opened(r);
}

bool OpenQVLABELN() {
  return opened(openRow(Dateien.QVLABELN, labelNotesRow("QVLABELN")));
}

bool OpenQVLABENV() {
  return opened(openRow(Dateien.QVLABENV, labelNotesRow("QVLABENV")));
}

bool OpenKEVA1004() {
  return opened(openRow(Dateien.KEVA1004, {.name = "KEVA1004",
                                           .recordLength = SymbolRecFixedSize,
                                           .variableUpTo = sizeof(TSymbolRec),
                                           .keys = {Unique(30)},
                                           .flushAfterWrite = true,
                                           .keyBuilder = KeyBuilderKEVA1004}));
}

bool OpenQVSELECT() {
  EnsureTempPfad();
  return opened(openRow(Dateien.QVSELECT, {.name = "QVSELECT",
                                           .folder = Folder::Temp,
                                           .recordLength = sizeof(TSelectRec),
                                           .keys = {Unique(5), Unique(5)},
                                           .autoNumber = true,
                                           .keyBuilder = KeyBuilderQVSELECT}));
}

bool OpenQVPREFIX() {
  return opened(openRow(Dateien.QVPREFIX,
                        {.name = "QVPREFIX",
                         .recordLength = sizeof(TPrefixRec),
                         .keys = {Duplicates(6), Duplicates(12), Duplicates(9), Duplicates(8),
                                  Duplicates(8), Duplicates(8), Duplicates(36), Duplicates(14),
                                  Duplicates(13), Duplicates(7), Duplicates(6), Duplicates(6)},
                         .keyBuilder = KeyBuilderQVPREFIX}));
}

bool OpenKEVAQSLM() {
  return opened(openRow(Dateien.KEVAQSLM, {.name = "KEVAQSLM",
                                           .recordLength = sizeof(TQSLMRec),
                                           .keys = {Duplicates(12), Duplicates(16)},
                                           .keyBuilder = KeyBuilderKEVAQSLM}));
}

bool OpenKEVAQSLO() {
  return opened(openRow(Dateien.KEVAQSLO, {.name = "KEVAQSLO",
                                           .recordLength = sizeof(TQSLMQQRec),
                                           .keys = {Duplicates(12)},
                                           .keyBuilder = KeyBuilderKEVAQSLO}));
}

bool OpenKEVAIH() {
  DateiEintrag &e = Dateien.KEVAIH;
  const Opened r = openRow(e, {.name = "KEVAIH",
                               .recordLength = sizeof(TImportDefRec),
                               .keys = {Unique(5), Unique(30)},
                               .autoNumber = true,
                               .keyBuilder = KeyBuilderKEVAIH});
  if (freshAndClean(r)) {
    // The import definitions that the program itself relies on.
    for (const char *program : {"ADIF", "ZENTRELLA", "ZENTRELLA3", "ZENTRELLA4"}) {
      e.F->SearchRecord(2, text::PadStr(program, 30));
      if (rs::IfdErrorClass == 0)
        continue;
      e.F->ClearRecord();
      e.rec<TImportDefRec>()->Programm = program;
      e.F->AddRecord();
    }
  }
  return opened(r);
}

bool OpenKEVAIN() {
  return opened(openRow(Dateien.KEVAIN, {.name = "KEVAIN",
                                         .recordLength = sizeof(TImportFeldRec),
                                         .keys = {Unique(5), Duplicates(10)},
                                         .autoNumber = true,
                                         .keyBuilder = KeyBuilderKEVAIN}));
}

bool OpenQVINPUT() {
  return opened(openRow(Dateien.QVINPUT, {.name = "QVINPUT",
                                          .recordLength = sizeof(TEingabeRec),
                                          .keys = {Unique(5), Duplicates(30)},
                                          .autoNumber = true,
                                          .flushAfterWrite = true,
                                          .keyBuilder = KeyBuilderQVINPUT}));
}

bool OpenQVINPUTS() {
  return opened(openRow(Dateien.QVINPUTS, {.name = "QVINPUTS",
                                           .recordLength = sizeof(TEingabeElementRec),
                                           .keys = {Unique(5), Duplicates(10)},
                                           .autoNumber = true,
                                           .keyBuilder = KeyBuilderQVINPUTS}));
}

bool OpenEingabeDatei() {
  DateiEintrag &e = Dateien.EingabeDatei;
  TEingabeRec *form = Dateien.QVINPUT.rec<TEingabeRec>();
  if (form == nullptr)
    return false;
  // The key count of the form's data file: at least the record number, at most one key per
  // column.
  int32_t n = form->Logbuch.LogbuchSchluesselAnzahl;
  if (n < 1) {
    n = 1;
    form->Logbuch.LogbuchSchluesselAnzahl = 1;
  }
  n = std::min<int32_t>(n, 53);
  const std::string file = text::StoredPath(form->Logbuch.Datei.str());
  if (file.empty())
    return false;
  // The key fields are taken now: a later change of the form record must not change the keys
  // of a file that is open.
  std::array<uint8_t, 52> fields{};
  std::memcpy(fields.data(), form->Logbuch.SchluesselLogbuch, fields.size());

  OpenSpec s;
  s.entry = &e;
  s.name = file;
  s.fileName = isAbsolute(file) ? file : rs::DatenPfad + file;
  s.varLength = true;
  s.recLen = LogbuchRecFixedSize;
  s.bufSize = LogbuchRecSize;
  s.keys = {Unique(5)};
  for (int32_t k = 2; k <= n; ++k)
    s.keys.push_back(Duplicates(20));
  s.autoNumber = true;
  s.flush = true;
  s.builder = [fields](const void *record, uint16_t keyNr) {
    std::string key;
    KeyBuilderEingabeDatei(record, keyNr, key, fields.data());
    return key;
  };
  const Opened r = commonOpen(s);
  if (freshAndClean(r))
    readFirstOrZero(e);
  return opened(r);
}

bool OpenPRINTED() {
  return opened(openRow(Dateien.PRINTED, {.name = "PRINTED",
                                          .recordLength = sizeof(TGedrucktRec),
                                          .keys = {Duplicates(22), Duplicates(24), Duplicates(24),
                                                   Duplicates(30), Duplicates(24)},
                                          .keyBuilder = KeyBuilderPRINTED}));
}

bool OpenQVAUSW() {
  return opened(openRow(Dateien.QVAUSW, {.name = "QVAUSW",
                                         .recordLength = sizeof(TAuswahlRec),
                                         .keys = {Unique(20)},
                                         .keyBuilder = KeyBuilderQVAUSW}));
}

// ---- The logbook of the current label --------------------------------------------------------

std::string LogbuchVerzeichnis(const std::string &fileName) {
  const std::string path = text::StoredPath(fileName);
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LogbuchStamm(const std::string &fileName) {
  const std::string path = text::StoredPath(fileName);
  const auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0)
    base.resize(dot);
  return base;
}

namespace {

bool openLogbuchSet(LogbuchSet set) {
  const bool auswahl = set == LogbuchSet::Auswahl;
  DateiEintrag &e = auswahl ? Dateien.KEVAQSO : Dateien.KEVALB;
  if (AktLabel == nullptr)
    return false;
  // A rewrite of both sets a kill cut short is finished or undone first (logbuchumbau.h), and a
  // label whose change of logbook could not be put back at once goes back now (logbuchwechsel.h).
  PruefeLogbuchUmbau();
  (void)PruefeLogbuchWechsel();
  TLogbuchDefRec &def = AktLabel->Logbuch;
  const uint8_t kind = def.Art;

  int32_t n = auswahl ? def.AuswahlSchluesselAnzahl : def.LogbuchSchluesselAnzahl;
  if (n < 1)
    n = 1;
  if (auswahl && kind == laZentrellaLogbuch)
    n = 30;
  n = std::min<int32_t>(n, rs::IfdMaxKeys);
  if (auswahl)
    def.AuswahlSchluesselAnzahl = n;
  else
    def.LogbuchSchluesselAnzahl = n;

  OpenSpec s;
  s.entry = &e;
  s.varLength = true;
  s.recLen = LogbuchRecFixedSize;
  s.bufSize = LogbuchRecSize;
  s.autoNumber = !(auswahl && kind == laZentrellaLogbuch);
  s.keysRegardless = kind == laZentrellaLogbuch;
  if (auswahl) {
    EnsureTempPfad();
    s.name = "KEVAQSO";
    s.fileName = KevaqsoPfad();
  } else if (kind == laEingabeDatei || kind == laZentrellaLogbuch) {
    const std::string file = labelLogbookFile();
    if (file.empty())
      return false;
    if (text::HasDriveLetter(file)) {
      reportUnresolvable(file);
      return false;
    }
    if (kind == laEingabeDatei) {
      // An input form's data file lives in the data directory, as OpenEingabeDatei finds it.
      s.name = file;
      s.fileName = isAbsolute(file) ? file : rs::DatenPfad + file;
    } else {
      s.name = LogbuchStamm(file);
      s.fileName = file;
      s.noDefaultDir = true;
      s.mustExist = true;
    }
  } else {
    s.name = "KEVALB";
    s.fileName = "KEVALB";
  }

  if (catalogueHooks().logbuchKeys) {
    const KeySchema ks = catalogueHooks().logbuchKeys(set, static_cast<uint16_t>(n));
    s.keys = ks.keys;
    s.builder = ks.builder;
  } else if (n == 1) {
    s.keys = {Unique(5)};
    s.builder = [](const void *record, uint16_t keyNr) {
      std::string key;
      if (keyNr == 1)
        key = rs::LongToKey(longAt(static_cast<const uint8_t *>(record), 4));
      return key;
    };
  } else {
    return false;
  }
  if (s.keys.size() != static_cast<std::size_t>(n))
    s.keys.resize(static_cast<std::size_t>(n), KeyDef{0, false, false});

  const Opened r = commonOpen(s);
  if (r == Opened::Constructed && (rs::IfdErrorClass == 0 || s.keysRegardless))
    readFirstOrZero(e);
  return opened(r);
}

} // namespace

std::string KevalbPfad() {
  return completedPath("KEVALB");
}

std::string KevaqsoPfad() {
  return rs::TempPfad + "KEVAQSO";
}

bool OpenKEVALB() {
  return openLogbuchSet(LogbuchSet::Logbuch);
}

bool OpenKEVAQSO() {
  return openLogbuchSet(LogbuchSet::Auswahl);
}

namespace {

KeySchema kqso2000Schema() {
  return platform::Dienst(catalogueHooks().kqso2000Keys, "CatalogueHooks.kqso2000Keys");
}
KeySchema kevaqso9Schema() {
  return platform::Dienst(catalogueHooks().kevaqso9Keys, "CatalogueHooks.kevaqso9Keys");
}
KeySchema kevaqso8Schema() {
  return platform::Dienst(catalogueHooks().kevaqso8Keys, "CatalogueHooks.kevaqso8Keys");
}

} // namespace

bool OpenKQSO2000() {
  return openSiblingSet1(Dateien.KQSO2000, kSiblingQsoRecordSize, kqso2000Schema(), false);
}

bool OpenKQSO2000Auswahl() {
  return openSiblingSet2(Dateien.KQSO2000Auswahl, KQSO2000AuswahlName, "KQSO2000",
                         kSiblingQsoRecordSize, kqso2000Schema());
}

bool OpenKEVAQSO9() {
  return openSiblingSet1(Dateien.KEVAQSO9, kSiblingQsoRecordSize, kevaqso9Schema(), false);
}

bool OpenKEVAQSO9Auswahl() {
  return openSiblingSet2(Dateien.KEVAQSO9Auswahl, KEVAQSO9AuswahlName, "KEVAQSO9",
                         kSiblingQsoRecordSize, kevaqso9Schema());
}

bool OpenKEVAQSO8() {
  return openSiblingSet1(Dateien.KEVAQSO8, kVorex98QsoRecordSize, kevaqso8Schema(), true);
}

bool OpenKEVAQSO8Auswahl() {
  return openSiblingSet2(Dateien.KEVAQSO8Auswahl, KEVAQSO8AuswahlName, "KEVAQSO8",
                         kVorex98QsoRecordSize, kevaqso8Schema());
}

namespace {

// Without a key builder (its service left empty) the callbook is not opened.
bool openCallbook(DateiEintrag &e, const std::string &name, bool sibling,
                  const rs::TKeyBuilderFunc &builder) {
  const std::string file = labelLogbookFile();
  if (text::HasDriveLetter(file)) {
    reportUnresolvable(file);
    return false;
  }
  if (!builder)
    return false;
  OpenSpec s;
  s.entry = &e;
  s.name = name;
  s.fileName = LogbuchVerzeichnis(file) + name;
  s.recLen = kSiblingCallbookRecordSize;
  s.bufSize = kSiblingCallbookRecordSize;
  s.keys = callbookKeys(sibling);
  s.builder = builder;
  s.noDefaultDir = true;
  // A callbook that is not there is absent; it is never created for the sibling product.
  s.mustExist = true;
  return opened(commonOpen(s));
}

} // namespace

bool OpenVRXCBUCH() {
  return openCallbook(
      Dateien.VRXCBUCH, "VRXCBUCH", false,
      platform::Dienst(catalogueHooks().vrxcbuchBuilder, "CatalogueHooks.vrxcbuchBuilder"));
}

bool OpenVRXCBUCHZentrella() {
  const TLogbuchDefRec *def = labelLogbook();
  const bool zentrella = def != nullptr && def->Programm == "ZENTRELLA";
  return openCallbook(Dateien.VRXCBUCHZentrella, zentrella ? "JQCBUCH" : "VRXCBUCH", true,
                      platform::Dienst(catalogueHooks().siblingCallbookBuilder,
                                       "CatalogueHooks.siblingCallbookBuilder"));
}

bool OpenJQ4PRO() {
  DateiEintrag &e = Dateien.JQ4PRO;
  const Opened r = openRow(e, {.name = "JQ4PRO",
                               .folder = Folder::ZentrellaSettings,
                               .recordLength = JQ4ProFixedSize,
                               .variableUpTo = JQ4ProRecSize,
                               .keys = {Unique(5), Duplicates(20), Duplicates(8), Duplicates(20)},
                               .autoNumber = true,
                               .flushAfterWrite = true,
                               .keyBuilder = KeyBuilderJQ4PRO});
  if (freshAndClean(r)) {
    // The sibling program once numbered its first logbook 0; the profile must name file 1.
    e.F->SearchRecord(1, rs::LongToKey(1));
    if (rs::IfdErrorClass == 0) {
      auto *profile = e.rec<TJQ4ProRec>();
      const int32_t variable = profile->VarLaenge;
      if (profile->LogbuchDatei == "LB400000.DAT" && variable >= 0 &&
          JQ4ProFixedSize + static_cast<std::size_t>(variable) <= JQ4ProRecSize) {
        profile->LogbuchDatei = "LB400001.DAT";
        e.F->SetVarRecLength(static_cast<uint16_t>(JQ4ProFixedSize + variable));
        e.F->PutRecord();
      }
    }
  }
  return opened(r);
}

// ---- Close routines ---------------------------------------------------------------------------

void CloseKEVASETP() {
  closeEntry(Dateien.KEVASETP);
}
void CloseKEVA1001() {
  closeEntry(Dateien.KEVA1001);
}
void CloseKEVA1EE1() {
  closeEntry(Dateien.KEVA1EE1);
}
void CloseKEVA1002() {
  closeEntry(Dateien.KEVA1002);
}
void CloseKEVA1EE2() {
  closeEntry(Dateien.KEVA1EE2);
}
void CloseQVLABELS() {
  closeEntry(Dateien.QVLABELS);
}
void CloseQVLABELB() {
  closeEntry(Dateien.QVLABELB);
}
void CloseQVLABELV() {
  closeEntry(Dateien.QVLABELV);
}
void CloseQVLTMP() {
  closeEntry(Dateien.QVLTMP);
}
void CloseQVLABELN() {
  closeEntry(Dateien.QVLABELN);
}
void CloseQVLABENV() {
  closeEntry(Dateien.QVLABENV);
}
void CloseKEVA1004() {
  closeEntry(Dateien.KEVA1004);
}
void CloseQVSELECT() {
  closeEntry(Dateien.QVSELECT);
}
void CloseQVPREFIX() {
  closeEntry(Dateien.QVPREFIX);
}
void CloseKEVAQSLM() {
  closeEntry(Dateien.KEVAQSLM);
}
void CloseKEVAQSLO() {
  closeEntry(Dateien.KEVAQSLO);
}
void CloseKEVAIH() {
  closeEntry(Dateien.KEVAIH);
}
void CloseKEVAIN() {
  closeEntry(Dateien.KEVAIN);
}
void CloseQVINPUT() {
  closeEntry(Dateien.QVINPUT);
}
void CloseQVINPUTS() {
  closeEntry(Dateien.QVINPUTS);
}
void CloseEingabeDatei() {
  closeEntry(Dateien.EingabeDatei);
}
void ClosePRINTED() {
  closeEntry(Dateien.PRINTED);
}
void CloseQVAUSW() {
  closeEntry(Dateien.QVAUSW);
}
void CloseKEVALB() {
  closeEntry(Dateien.KEVALB);
}
void CloseKEVAQSO() {
  closeEntry(Dateien.KEVAQSO);
}
void CloseKQSO2000() {
  closeEntry(Dateien.KQSO2000);
}
void CloseKQSO2000Auswahl() {
  closeEntry(Dateien.KQSO2000Auswahl);
}
void CloseKEVAQSO9() {
  closeEntry(Dateien.KEVAQSO9);
}
void CloseKEVAQSO9Auswahl() {
  closeEntry(Dateien.KEVAQSO9Auswahl);
}
void CloseKEVAQSO8() {
  closeEntry(Dateien.KEVAQSO8);
}
void CloseKEVAQSO8Auswahl() {
  closeEntry(Dateien.KEVAQSO8Auswahl);
}
void CloseVRXCBUCH() {
  closeEntry(Dateien.VRXCBUCH);
}
void CloseVRXCBUCHZentrella() {
  closeEntry(Dateien.VRXCBUCHZentrella);
}
void CloseJQ4PRO() {
  closeEntry(Dateien.JQ4PRO);
}

// ---- The common group --------------------------------------------------------------------------

bool OpenAllDateien(bool SetGrids) {
  for (bool (*open)() : {OpenKEVA1001, OpenKEVA1EE1, OpenKEVA1002, OpenKEVA1EE2, OpenKEVA1004,
                         OpenQVINPUT, OpenQVINPUTS, OpenQVLABELV})
    if (!open())
      return false;
  if (SetGrids)
    platform::Dienst(catalogueHooks().pointGridsAtFiles, "CatalogueHooks.pointGridsAtFiles");
  return true;
}

void CloseAllDateien() {
  if (controls::NeueOberflaeche) {
    CloseQVLTMP();
    const std::string dir = completedPath(rs::TempPfad);
    int missing = 0;
    for (unsigned i = 1; i <= 9999 && missing <= 10; ++i) {
      const std::string base = dir + QVLTMPName(i);
      if (platform::fileExists(base + ".DAT") == 0)
        platform::deleteFile(base + ".DAT");
      else
        ++missing;
      if (platform::fileExists(base + ".IX") == 0)
        platform::deleteFile(base + ".IX");
    }
  }
  CloseKEVA1001();
  CloseKEVA1EE1();
  CloseKEVA1002();
  CloseKEVA1EE2();
  CloseKEVA1004();
  CloseQVINPUT();
  CloseQVINPUTS();
  CloseQVLABELV();
}

} // namespace quivel::logbook
