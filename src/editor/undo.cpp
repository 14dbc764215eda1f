#include "editor/undo.h"

#include "controls/messagewindows.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"

#include <QString>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace quivel::editor {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
using logbook::DateiEintrag;
using logbook::TLabelRec;
using shapes::TQxElement;

namespace {

constexpr uint16_t kFixed = static_cast<uint16_t>(logbook::LabelRecFixedSize);

// Opens snapshot n for one routine and closes it whatever happens.
class SnapshotDatei {
public:
  explicit SnapshotDatei(int32_t n)
      : ok_(n >= 0 && n <= MaxUndoSchritt && logbook::OpenQVLTMP(static_cast<uint16_t>(n))) {}
  ~SnapshotDatei() {
    if (ok_)
      logbook::CloseQVLTMP();
  }
  SnapshotDatei(const SnapshotDatei &) = delete;
  SnapshotDatei &operator=(const SnapshotDatei &) = delete;
  bool ok() const { return ok_ && logbook::Dateien.QVLTMP.isOpen(); }
  DateiEintrag &datei() const { return logbook::Dateien.QVLTMP; }

private:
  bool ok_;
};

std::string tempPfad() {
  return rs::WithPathSeparator(rs::TempPfad);
}

std::string snapshotBase(int32_t n) {
  return tempPfad() + logbook::QVLTMPName(static_cast<unsigned>(n));
}

// The snapshot records: a main record with empty group and name and sequence 0.
bool istSnapshot(const TLabelRec &rec) {
  return rec.Gruppe.str().empty() && rec.Name.str().empty() && rec.Folge == 0;
}

// The records a data file's header counts as used (allocated less those on the chain of deleted
// records); -1 when the header cannot be read or the file's length does not match it (the file
// was cut or extended).
int32_t gezaehlteDatensaetze(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t kopf[16] = {};
  if (!in.read(reinterpret_cast<char *>(kopf), sizeof kopf))
    return -1;
  const auto longint = [&kopf](int at) {
    return static_cast<int32_t>(static_cast<uint32_t>(kopf[at]) | uint32_t{kopf[at + 1]} << 8 |
                                uint32_t{kopf[at + 2]} << 16 | uint32_t{kopf[at + 3]} << 24);
  };
  const int32_t frei = longint(4), vergeben = longint(8), laenge = longint(12);
  std::error_code ec;
  const auto groesse = fs::file_size(path, ec);
  if (ec || laenge <= 0 || vergeben < 0 || frei < 0 || frei > vergeben ||
      groesse != (static_cast<uintmax_t>(vergeben) + 1) * static_cast<uintmax_t>(laenge))
    return -1;
  return vergeben - frei;
}

// The record store names the files it opens, repairs and rebuilds by their own names: an element
// file is opened as the snapshot it is copied into (QVLTMP0000), a name the user never chose.
// While the copy is opened and read, the record store's notices and errors are held; released,
// they are shown naming the user's file instead.
class MeldungenDerKopie {
public:
  MeldungenDerKopie(std::string intern, std::string internPfad, std::string datei)
      : intern_(std::move(intern)), internPfad_(std::move(internPfad)),
        datei_('"' + std::move(datei) + '"'), hinweis_(rs::ifdHooks().showHinweis),
        fehler_(rs::ifdHooks().showFehler) {
    rs::ifdHooks().showHinweis = [this](const std::string &t) { gehalten_.push_back({true, t}); };
    rs::ifdHooks().showFehler = [this](const std::string &t) { gehalten_.push_back({false, t}); };
  }
  ~MeldungenDerKopie() { freigeben(); }
  MeldungenDerKopie(const MeldungenDerKopie &) = delete;
  MeldungenDerKopie &operator=(const MeldungenDerKopie &) = delete;

  // The hooks as they were; the held texts shown through them, in order.
  void freigeben() {
    if (frei_)
      return;
    frei_ = true;
    rs::ifdHooks().showHinweis = hinweis_;
    rs::ifdHooks().showFehler = fehler_;
    for (auto &[istHinweis, text] : gehalten_) {
      ersetze(text);
      platform::Dienst(istHinweis ? rs::ifdHooks().showHinweis : rs::ifdHooks().showFehler,
                       istHinweis ? "IfdHooks.showHinweis" : "IfdHooks.showFehler", text);
    }
    gehalten_.clear();
  }

private:
  // Every place that names the copy, by its path or by its name, names the user's file. A file
  // of the same stem with an extension (the dump of what a repair dropped, QVLTMP0000.MSG) is
  // another file and keeps its name.
  void ersetze(std::string &text) const {
    const auto nennt = [&text](std::size_t at, const std::string &name) {
      if (text.compare(at, name.size(), name) != 0)
        return false;
      const std::size_t ende = at + name.size();
      return ende + 1 >= text.size() || text[ende] != '.' ||
             std::isspace(static_cast<unsigned char>(text[ende + 1])) != 0;
    };
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
      if (nennt(at, internPfad_)) {
        out += datei_;
        at += internPfad_.size();
      } else if (nennt(at, intern_)) {
        out += datei_;
        at += intern_.size();
      } else {
        out += text[at++];
      }
    }
    text = std::move(out);
  }

  std::string intern_, internPfad_, datei_;
  std::function<void(const std::string &)> hinweis_, fehler_;
  std::vector<std::pair<bool, std::string>> gehalten_;
  bool frei_ = false;
};

} // namespace

void UndoHooks::reset() {
  *this = UndoHooks{};
}

UndoHooks &undoHooks() {
  static UndoHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("editor", UndoHooks, undoHooks, undoAktiv);

// ---- Snapshots ------------------------------------------------------------------------------

bool undoAktiv() {
  return !undoHooks().undoAktiv || undoHooks().undoAktiv();
}

void SaveUndoSnapshot(int32_t n, shapes::TQxBlatt *sheet, bool nurAuswahl) {
  if (sheet == nullptr)
    return;
  SnapshotDatei snap(n);
  if (!snap.ok())
    return;
  DateiEintrag &file = snap.datei();
  // Empty the file.
  for (file.F->FirstRecord(1); rs::IfdErrorClass == 0; file.F->FirstRecord(1)) {
    file.F->DeleteRecord(0);
    if (rs::IfdErrorClass != 0)
      return;
  }
  file.F->ClearRecord();
  auto *rec = file.rec<TLabelRec>();
  rec->Folge = 0;
  rec->MaxDSNummer = 0;
  file.F->SetVarRecLength(kFixed);
  file.F->AddRecord();
  if (rs::IfdErrorClass != 0)
    return;

  std::vector<TQxElement *> elemente;
  if (nurAuswahl) {
    TMaskenEditorqv4 *ed = OffenerEditor();
    QWidget *mark = ed != nullptr ? ed->Markierung : nullptr;
    if (auto *frame = dynamic_cast<shapes::SelectionFrame *>(mark)) {
      elemente = frame->Members();
    } else {
      for (QWidget *c : platform::Controls(sheet))
        if (TQxElement *e = shapes::AsElement(c); e != nullptr && e->IsSelected()) {
          elemente.push_back(e);
          break;
        }
    }
    // Links to controls that left the sheet are dropped.
    for (TQxElement *e : elemente)
      if (e->VerknuepftMit && e->VerknuepftMit->parentWidget() != sheet)
        e->VerknuepftMit = nullptr;
  } else {
    elemente = GespeicherteElemente(sheet);
  }
  WriteElementList(file, elemente);
}

LoadErgebnis LoadUndoSnapshot(int32_t n, QWidget *container, bool leeren) {
  LoadErgebnis result;
  if (container == nullptr)
    return result;
  SnapshotDatei snap(n);
  if (!snap.ok())
    return result;
  DateiEintrag &file = snap.datei();
  if (leeren && (qobject_cast<controls::TGetLabelPanel *>(container) != nullptr ||
                 qobject_cast<shapes::TQxBlatt *>(container) != nullptr))
    FreeElements(container);
  file.F->FirstRecord(1);
  if (rs::IfdErrorClass == 0 && istSnapshot(*file.rec<TLabelRec>()))
    result = LoadElements(file, container, false, true);
  if (qobject_cast<shapes::TQxBlatt *>(container) != nullptr) {
    TMaskenEditorqv4 *ed = OffenerEditor();
    if (ed != nullptr && ed->lGeandert != nullptr)
      ed->lGeandert->setCaption(QString());
  }
  return result;
}

bool SnapshotExists(int32_t n) {
  if (n < 0 || n > MaxUndoSchritt)
    return false;
  return platform::fileExists(snapshotBase(n) + ".DAT") == 0;
}

void DeleteSnapshotFiles() {
  logbook::CloseQVLTMP();
  std::error_code ec;
  const fs::path dir(tempPfad());
  if (!fs::is_directory(dir, ec))
    return;
  std::vector<fs::path> weg;
  for (const auto &entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // QVLTMPnnnn.DAT / .IX in any case, nnnn from 0001.
    if (name.size() < 13)
      continue;
    const QString q = QString::fromStdString(name).toUpper();
    if (!q.startsWith(QLatin1String("QVLTMP")))
      continue;
    const QString digits = q.mid(6, 4);
    bool isNumber = false;
    const int nr = digits.toInt(&isNumber);
    const QString ext = q.mid(10);
    if (!isNumber || nr < 1 || (ext != QLatin1String(".DAT") && ext != QLatin1String(".IX")))
      continue;
    weg.push_back(entry.path());
  }
  for (const fs::path &p : weg)
    fs::remove(p, ec);
}

// ---- The editor's steps ---------------------------------------------------------------------

void SaveUndoStepOfEditor() {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr)
    return;
  ++ed->UndoSchritt;
  if (ed->UndoSchritt > MaxUndoSchritt)
    return;
  if (undoAktiv())
    SaveUndoSnapshot(ed->UndoSchritt, ed->Blatt, false);
  RefreshAutoVorschau();
}

void StartUndoHistory() {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr)
    return;
  DeleteSnapshotFiles();
  ed->UndoSchritt = 0;
  SaveUndoStepOfEditor();
}

bool UndoSchrittZurueck() {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr || !undoAktiv() || ed->UndoSchritt <= 1 ||
      ed->UndoSchritt > MaxUndoSchritt + 1 || !SnapshotExists(ed->UndoSchritt - 1))
    return false;
  --ed->UndoSchritt;
  ed->FreeDrehungUndMarkierung();
  LoadUndoSnapshot(ed->UndoSchritt, ed->Blatt, true);
  RefreshAutoVorschau();
  return true;
}

bool UndoSchrittVor() {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr || !undoAktiv() || !SnapshotExists(ed->UndoSchritt + 1))
    return false;
  ++ed->UndoSchritt;
  ed->FreeDrehungUndMarkierung();
  LoadUndoSnapshot(ed->UndoSchritt, ed->Blatt, true);
  RefreshAutoVorschau();
  return true;
}

// ---- Element files --------------------------------------------------------------------------

bool ExportElemente(const std::string &path) {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr)
    return false;
  SaveUndoSnapshot(0, ed->Blatt, true);
  std::error_code ec;
  fs::copy_file(snapshotBase(0) + ".DAT", path, fs::copy_options::overwrite_existing, ec);
  platform::deleteFile(snapshotBase(0) + ".IX");
  if (ec) {
    controls::ShowFehler("Die Datei \"" + path + "\" konnte nicht geschrieben werden.");
    return false;
  }
  return true;
}

bool ImportElemente(const std::string &path) {
  TMaskenEditorqv4 *ed = OffenerEditor();
  if (ed == nullptr)
    return false;
  const std::string dat = snapshotBase(0) + ".DAT";
  const std::string ix = snapshotBase(0) + ".IX";
  // The record store puts a ".ALT" file of a data file's stem in place of an empty data file:
  // the kept snapshot must not be one, or an empty file would import it.
  const std::string gerettet = tempPfad() + "QVLTMP0000.VOR";
  const std::string meldung =
      "Die Datei \"" + path + "\" ist keine Auslagerungsdatei und wurde nicht eingelagert.";
  logbook::EnsureTempPfad();
  logbook::CloseQVLTMP();
  std::error_code ec;
  // An empty file holds no element file at all.
  const auto groesse = fs::file_size(path, ec);
  if (ec || groesse == 0) {
    controls::ShowFehler(meldung);
    return false;
  }
  // The file's header counts the records it holds (continuation sections included): the repair
  // at opening drops a record cut short or a duplicate key without a trace in the design's
  // chain, so what it dropped shows only against that count.
  const int32_t gezaehlt = gezaehlteDatensaetze(path);
  // Snapshot 0 as it stands is kept aside, so that a refused file changes nothing.
  const bool hatteAlte = fs::exists(dat, ec);
  if (hatteAlte)
    fs::rename(dat, gerettet, ec);
  fs::remove(ix, ec);
  fs::copy_file(path, dat, fs::copy_options::overwrite_existing, ec);
  const auto zurueck = [&] {
    logbook::CloseQVLTMP();
    std::error_code e2;
    fs::remove(dat, e2);
    fs::remove(ix, e2);
    if (hatteAlte)
      fs::rename(gerettet, dat, e2);
  };
  if (ec) {
    zurueck();
    controls::ShowFehler(meldung);
    return false;
  }
  MeldungenDerKopie meldungen(logbook::QVLTMPName(0), snapshotBase(0), path);
  bool gueltig = false;
  bool verloren = false;
  {
    // The record store rebuilds the index from the copied data file; a file it refuses, or one
    // whose first record is no snapshot, is not loaded.
    SnapshotDatei snap(0);
    if (snap.ok()) {
      const int32_t gelesen = snap.datei().F->RecordCount();
      verloren = gezaehlt < 0 || gelesen < gezaehlt;
      snap.datei().F->FirstRecord(1);
      gueltig = rs::IfdErrorClass == 0 && istSnapshot(*snap.datei().rec<TLabelRec>());
    }
  }
  if (!gueltig) {
    zurueck();
    meldungen.freigeben();
    controls::ShowFehler(meldung);
    return false;
  }
  std::error_code e3;
  fs::remove(gerettet, e3);
  LoadErgebnis r = LoadUndoSnapshot(0, ed->Blatt, false);
  meldungen.freigeben();
  if (r.ok && verloren) {
    r.ok = false;
    r.fehlerOrt = "Datens\xE4tze der Datei sind verloren";
  }
  if (!r.ok) {
    controls::ShowFehler(
        r.geladen == 0
            ? "Aus der Datei \"" + path +
                  "\" konnte nichts gelesen werden; es wurde nichts eingelagert."
            : "Die Datei \"" + path + "\" konnte nicht vollst\xE4ndig gelesen werden (" +
                  r.fehlerOrt + "); eingelagert wurde, was gelesen werden konnte: " +
                  std::to_string(r.geladen) + (r.geladen == 1 ? " Element." : " Elemente."));
    if (r.geladen == 0)
      return false;
  }
  ed->SaveUndoStep();
  return true;
}

} // namespace quivel::editor
