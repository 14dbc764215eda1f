/*
 * Copies QSOs from the current logbook into the print list: one at a time, from a file of marks,
 * or by walking the log against two condition lists. KopiereEinzeln is the copy step these ways
 * share; it skips duplicates through the imDruck_ set and, between beginBatch and endBatch, leaves
 * storing the label and the change notice to the end. The steps work on the log file's current
 * record, which the grid moves too, so walks keep its reference and read it again. File errors
 * arrive in the global rs::IfdErrorClass, which ends the loops and is set back to 0 after them.
 */
#include "shell/auswahlqsolauf.h"

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/fields.h"
#include "logbook/platzhalter.h"
#include "output/gedruckt.h"
#include "platform/dienst.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <QCoreApplication>

#include <chrono>
#include <cstddef>
#include <cstring>

namespace quivel::shell {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

void AuswahlQsoHooks::reset() {
  askJaNein = [](const std::string &headline, const std::string &text, bool yesIsDefault) {
    return controls::AskJaNein(std::string(), headline, text, yesIsDefault);
  };
  isQSOGedruckt = [] { return output::IsQSOGedruckt(false); };
  processEvents = [] { QCoreApplication::processEvents(); };
  // A steady clock, so that setting the system time during a run cannot stall or speed up pump's
  // interval.
  nowMs = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
}

AuswahlQsoHooks &auswahlQsoHooks() {
  // Filled by reset() on first use, so no caller meets empty hooks, whatever the order of static
  // initialisation.
  static AuswahlQsoHooks hooks = [] {
    AuswahlQsoHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", AuswahlQsoHooks, auswahlQsoHooks, askJaNein, isQSOGedruckt,
                   processEvents, nowMs);

// Lists the field numbers that have a name, in rising order. Unnamed numbers drop out, so a
// position is not a field number: with names for 1, 2 and 4 only, position 2 holds field 4.
// PrepareBedingungen undoes this shift.
std::vector<int> BedingungFeldListe() {
  std::vector<int> out;
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const int last = def != nullptr && def->Art == lb::laZentrellaLogbuch ? 100 : 52;
  for (int n = 1; n <= last; ++n)
    if (!lb::GetFeldName(2, n, false, false, false, false, false).empty())
      out.push_back(n);
  return out;
}

// Keeps the order of BedingungFeldListe, so the index of a name here is also the position of its
// field number there.
std::vector<std::string> BedingungFeldNamen() {
  std::vector<std::string> out;
  for (int n : BedingungFeldListe())
    out.push_back(lb::GetFeldName(2, n, false, false, false, false, false));
  return out;
}

namespace {

rs::TIFDFile *logFile() {
  return lb::GetLogbuchFile(2, lb::lsLogbuch);
}

// The marks file, opened at its first use and kept open: the selection window closes it once
// when it goes (each further open would add a user that nobody closes).
rs::TIFDFile *marksFile() {
  if (lb::Dateien.QVSELECT.F == nullptr && !lb::OpenQVSELECT())
    return nullptr;
  return lb::Dateien.QVSELECT.F;
}

} // namespace

AuswahlQsoLauf::AuswahlQsoLauf() {
  // Positions in condition rows are resolved against this list, taken from the logbook that is
  // active at construction.
  feldListe_ = BedingungFeldListe();
}

bool AuswahlQsoLauf::ask(const std::string &headline, const std::string &text, bool yesIsDefault) {
  return platform::Dienst(auswahlQsoHooks().askJaNein, "AuswahlQsoHooks.askJaNein", headline, text,
                          yesIsDefault);
}

// Shows progress and lets the program handle events, at most once per kAuswahlPumpMs. This is
// where a press that sets stopRequested can get through during a walk. The progress text is built
// before the events run, while the log file still stands on the walk's record.
void AuswahlQsoLauf::pump(bool withDatum) {
  const auto &h = auswahlQsoHooks();
  const int64_t now = platform::Dienst(h.nowMs, "AuswahlQsoHooks.nowMs");
  if (now - lastPump_ < kAuswahlPumpMs)
    return;
  lastPump_ = now;
  rs::TIFDFile *f = logFile();
  const int32_t ref = f != nullptr ? f->CurrentRef() : 0;
  if (!withDatum && showMarkiert)
    showMarkiert(marked_);
  if (withDatum && showDatum) {
    bool isDate = false;
    int32_t day = -1;
    std::string text;
    lb::FormatPlatzhalter(2, 1, "", lb::lsLogbuch, isDate, day, nullptr, text);
    showDatum(text);
  }
  platform::Dienst(h.processEvents, "AuswahlQsoHooks.processEvents");
  // The grid may have read other rows while the loop ran: the walk goes on from its own.
  f = logFile();
  // ref is 0 when there was no file or no current record before the events; nothing is restored
  // then.
  if (f != nullptr && ref > 0 && f->CurrentRef() != ref)
    f->ReadRecord(ref);
}

// ---- Marks -------------------------------------------------------------------------------------

int32_t AuswahlQsoLauf::MarkCount() {
  rs::TIFDFile *m = marksFile();
  return m != nullptr ? m->RecordCount() : 0;
}

void AuswahlQsoLauf::tellMarks() {
  if (showMarkiert)
    showMarkiert(MarkCount());
}

void AuswahlQsoLauf::ClearMarks() {
  rs::TIFDFile *m = marksFile();
  if (m == nullptr)
    return;
  // Each pass starts again from the first record, because the one just deleted is no longer there
  // to step on from.
  for (m->FirstRecord(1); rs::IfdErrorClass == 0; m->FirstRecord(1)) {
    m->DeleteRecord(0);
    // A record that cannot be deleted would stay the first one and be found again without end.
    if (rs::IfdErrorClass != 0)
      break;
  }
  rs::IfdErrorClass = 0;
  tellMarks();
}

// A hit leaves the found mark as the marks file's current record, which deleteMark relies on. Not
// finding one is a normal answer, so the error is cleared.
bool AuswahlQsoLauf::IsMarked(int32_t ref) {
  rs::TIFDFile *m = marksFile();
  if (m == nullptr)
    return false;
  m->SearchRecord(2, rs::LongToKey(ref));
  const bool found = rs::IfdErrorClass == 0;
  rs::IfdErrorClass = 0;
  return found;
}

// Marking a QSO twice changes nothing, so MarkCount counts different QSOs.
void AuswahlQsoLauf::addMark(int32_t ref) {
  if (IsMarked(ref))
    return;
  rs::TIFDFile *m = marksFile();
  if (m == nullptr)
    return;
  m->ClearRecord();
  // The log record number lies at byte 8 of the mark record; MarkReferences reads it from the same
  // place.
  std::memcpy(static_cast<uint8_t *>(m->RecordBuffer()) + 8, &ref, 4);
  m->AddRecord();
}

bool AuswahlQsoLauf::deleteMark(int32_t ref) {
  if (!IsMarked(ref))
    return false;
  // Deletes the record on which IsMarked has just positioned the file; no other access may come
  // between.
  lb::Dateien.QVSELECT.F->DeleteRecord(0);
  return rs::IfdErrorClass == 0;
}

// Returns a copy of the references, so that the caller can move or empty the marks file while
// working through them.
std::vector<int32_t> AuswahlQsoLauf::MarkReferences() {
  std::vector<int32_t> out;
  rs::TIFDFile *m = marksFile();
  if (m == nullptr)
    return out;
  for (m->FirstRecord(1); rs::IfdErrorClass == 0; m->NextRecord(1)) {
    int32_t ref;
    std::memcpy(&ref, static_cast<const uint8_t *>(m->RecordBuffer()) + 8, 4);
    out.push_back(ref);
  }
  rs::IfdErrorClass = 0;
  return out;
}

// Mode 1 toggles the current row's mark, 3 sets it, 4 removes it, and 0 only remembers the row.
// Other modes mark the range from the previously remembered row to this one, both ends included.
void AuswahlQsoLauf::AddSelectRow(int mode) {
  rs::TIFDFile *f = logFile();
  if (f == nullptr || f->CurrentRef() <= 0)
    return;
  const int32_t curRef = f->CurrentRef();
  rs::IFDKeyStr curKey;
  f->GetKey(keyLinks, curKey);
  // The old anchor is saved first, because GetQSOKey overwrites it; the row moves the anchor in
  // each mode, 0 included.
  const std::string previous = lastQsoKey;
  lb::GetQSOKey(2, lb::lsLogbuch, lastQsoKey);
  if (mode == 0)
    return;
  switch (mode) {
  case 1:
    if (!deleteMark(curRef))
      addMark(curRef);
    break;
  case 3:
    addMark(curRef);
    break;
  case 4:
    deleteMark(curRef);
    break;
  default: {
    if (previous.empty() || !lb::FindQSOByKey(2, lb::lsLogbuch, previous))
      break;
    // FindQSOByKey has moved the log file to the anchor, so the reference and key read here are
    // the anchor's.
    const int32_t fromRef = f->CurrentRef();
    rs::IFDKeyStr fromKey;
    f->GetKey(keyLinks, fromKey);
    addMark(fromRef);
    if (fromRef == curRef)
      break;
    // Rows with equal keys are ordered by record number: from record 5 to record 9 under the same
    // key the walk goes forward, from 9 to 5 backward.
    const bool forward = fromKey < curKey || (fromKey == curKey && fromRef < curRef);
    for (;;) {
      if (forward)
        f->NextRecord(keyLinks);
      else
        f->PrevRecord(keyLinks);
      if (rs::IfdErrorClass != 0)
        break;
      addMark(f->CurrentRef());
      if (f->CurrentRef() == curRef)
        break;
    }
    rs::IfdErrorClass = 0;
    // The walk may have ended on an error instead of on the chosen row, so that row is read again.
    f->ReadRecord(curRef);
    break;
  }
  }
  rs::IfdErrorClass = 0;
  tellMarks();
}

// ---- Copy and remove ---------------------------------------------------------------------------

const std::unordered_set<std::string> &AuswahlQsoLauf::imDruck() {
  // The set is built by one walk over the print list and then reused, so a batch does not search
  // the list for each copy. KopiereEinzeln adds to it; Leeren and EntferneAuswahl drop it, and the
  // next copy builds it anew.
  if (imDruck_)
    return *imDruck_;
  imDruck_.emplace();
  rs::TIFDFile *a = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (a == nullptr)
    return *imDruck_;
  // The walk moves the print list's file: its record in hand is found again by its key (a
  // search, which a record gone since cannot make fail hard).
  rs::IFDKeyStr key;
  const bool back = a->CurrentRef() > 0;
  if (back)
    a->GetKey(1, key);
  for (a->FirstRecord(1); rs::IfdErrorClass == 0; a->NextRecord(1)) {
    std::string k = lb::QSOKennung(lb::lsAuswahl);
    // A QSO without an identification stays out of the set and so never counts as a duplicate.
    if (!k.empty())
      imDruck_->insert(std::move(k));
  }
  rs::IfdErrorClass = 0;
  if (back)
    a->SearchRecord(1, key);
  rs::IfdErrorClass = 0;
  return *imDruck_;
}

void AuswahlQsoLauf::beginBatch() {
  batch_ = true;
  batchGeaendert_ = false;
  // Every copy counts into the label; the label file forces each write to the disk, so a
  // batch stores the label once, at its end.
  rs::TIFDFile *labels = lb::Dateien.QVLABELS.F;
  // The former setting is kept for endBatch to restore. Batches must not nest: a second beginBatch
  // would remember the setting already switched off.
  labelFlush_ = labels != nullptr && labels->FlushAfterWrite;
  if (labels != nullptr)
    labels->SetFlushAfterWrite(false);
}

void AuswahlQsoLauf::endBatch() {
  batch_ = false;
  rs::TIFDFile *labels = lb::Dateien.QVLABELS.F;
  // Restored before the label is stored below, so that this one write follows the label file's
  // usual setting again.
  if (labels != nullptr)
    labels->SetFlushAfterWrite(labelFlush_);
  if (!batchGeaendert_)
    return;
  lb::StoreAktLabel();
  if (auswahlGeaendert)
    auswahlGeaendert();
}

// Answers true only when the log file's current QSO was copied; a duplicate, a refused printed QSO
// and a failed copy all give false.
bool AuswahlQsoLauf::KopiereEinzeln() {
  // A QSO is known by what identifies it, not by the log list's record number, which every
  // reading of the logbook gives anew.
  const std::string quelle = lb::QSOKennung(lb::lsLogbuch);
  if (!quelle.empty() && imDruck().count(quelle) != 0)
    return false;
  if (printedTest &&
      platform::Dienst(auswahlQsoHooks().isQSOGedruckt, "AuswahlQsoHooks.isQSOGedruckt")) {
    if (!ask(std::string(), kFrageGedruckt, true))
      return false;
    // Yes here switches the test off for the following QSOs too; with either answer the current
    // one is still copied.
    if (ask(std::string(), kFrageTestAbbrechen, true))
      printedTest = false;
  }
  if (!lb::CopyQSOToAuswahl(2, true, !batch_))
    return false;
  // imDruck_ is filled at this point, since a non-empty quelle has already gone through imDruck()
  // above.
  if (!quelle.empty())
    imDruck_->insert(quelle);
  if (batch_) {
    batchGeaendert_ = true;
    return true;
  }
  lb::StoreAktLabel();
  if (auswahlGeaendert)
    auswahlGeaendert();
  return true;
}

void AuswahlQsoLauf::kopiereMarkierte() {
  rs::TIFDFile *f = logFile();
  const std::vector<int32_t> refs = MarkReferences();
  beginBatch();
  // The marks still to copy show as the run's progress.
  marked_ = static_cast<int32_t>(refs.size());
  for (int32_t ref : refs) {
    if (f == nullptr)
      break;
    f->ReadRecord(ref);
    // A mark whose QSO can no longer be read is passed over, and the batch goes on with the next.
    if (rs::IfdErrorClass == 0)
      KopiereEinzeln();
    rs::IfdErrorClass = 0;
    --marked_;
    pump(false);
  }
  endBatch();
  // All marks go, also those of QSOs that were duplicates or that the operator refused.
  ClearMarks();
}

// With marks present the current row is not copied on its own: yes copies the marked QSOs, no
// copies nothing.
void AuswahlQsoLauf::KopiereQSO() {
  if (MarkCount() == 0) {
    KopiereEinzeln();
    return;
  }
  if (!ask(std::string(), kFrageMarkierte, true))
    return;
  kopiereMarkierte();
}

bool AuswahlQsoLauf::Leeren() {
  if (!ask("Sicherheitsabfrage", kFrageAlleLoeschen, false))
    return false;
  lb::EmptyLogbuch(2, lb::lsAuswahl);
  // The set still names the deleted QSOs; kept, it would make KopiereEinzeln refuse them as
  // duplicates.
  imDruck_.reset();
  if (lb::AktLabel != nullptr) {
    lb::AktLabel->Logbuch.AuswahlAnzahl = 0;
    lb::StoreAktLabel();
  }
  if (auswahlGeaendert)
    auswahlGeaendert();
  return true;
}

bool AuswahlQsoLauf::EntferneAuswahl() {
  rs::TIFDFile *a = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (a == nullptr || a->CurrentRef() <= 0)
    return false;
  lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
  // The result is taken before the error is cleared, as the notice and the return value depend on
  // it.
  const bool ok = rs::IfdErrorClass == 0;
  rs::IfdErrorClass = 0;
  imDruck_.reset();
  if (ok && auswahlGeaendert)
    auswahlGeaendert();
  return ok;
}

// ---- Runs --------------------------------------------------------------------------------------

std::vector<lb::TBedingungRec>
AuswahlQsoLauf::PrepareBedingungen(const std::vector<lb::TBedingungRec> &rows) const {
  // A row without operator never rejects a QSO; the evaluator would take it as failing.
  std::vector<lb::TBedingungRec> out;
  for (const lb::TBedingungRec &r : rows)
    if (r.Op != 255)
      out.push_back(r);
  // Here the rows keep their positions, because Passt has the evaluator translate them.
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def != nullptr && def->Art == lb::laZentrellaLogbuch)
    return out;
  for (lb::TBedingungRec &r : out) {
    const uint8_t pos = r.Feld;
    if (pos != 255 && pos < feldListe_.size())
      r.Feld = static_cast<uint8_t>(feldListe_[pos] - 1);
  }
  return out;
}

bool AuswahlQsoLauf::Passt(const std::vector<lb::TBedingungRec> &nur,
                           const std::vector<lb::TBedingungRec> &nicht, bool nichtAktiv) const {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  // Kind 9 maps positions itself; the other kinds' rows hold field indexes already.
  const bool translate = def != nullptr && def->Art == lb::laZentrellaLogbuch;
  // An empty nur list lets each QSO through; a nicht list that matches rejects it even if nur
  // matched.
  if (!nur.empty() && !lb::CheckBedingungen(2, nur, lb::lsLogbuch, translate))
    return false;
  if (nichtAktiv && lb::CheckBedingungen(2, nicht, lb::lsLogbuch, translate))
    return false;
  return true;
}

// Answers how many QSOs met the conditions, not how many were copied: if 10 pass and 4 are already
// in the print list, the result is 10.
int32_t AuswahlQsoLauf::RunBedingungen() {
  rs::TIFDFile *f = logFile();
  if (f == nullptr)
    return 0;
  running = true;
  stopRequested = false;
  lastPump_ = platform::Dienst(auswahlQsoHooks().nowMs, "AuswahlQsoHooks.nowMs");
  const std::vector<lb::TBedingungRec> nur = PrepareBedingungen(nurListe);
  const std::vector<lb::TBedingungRec> nicht = PrepareBedingungen(nichtListe);
  const bool nichtAktiv = !nicht.empty();
  // Marks are asked about once, before the walk: copying them moves the log file.
  if (MarkCount() > 0 && ask(std::string(), kFrageMarkierte, true))
    kopiereMarkierte();
  beginBatch();
  int32_t passed = 0;
  // A stop requested during pump takes effect after the record in hand has been tested and, if it
  // passes, offered for copying.
  for (f->FirstRecord(keyLinks); rs::IfdErrorClass == 0 && !stopRequested;) {
    pump(true);
    if (Passt(nur, nicht, nichtAktiv)) {
      ++passed;
      const int32_t ref = f->CurrentRef();
      KopiereEinzeln();
      // The copy or its questions may have moved the log file, and NextRecord steps on from
      // wherever it stands.
      if (f->CurrentRef() != ref)
        f->ReadRecord(ref);
    }
    // An error from the test or the copy must not end the walk; only NextRecord's result may.
    rs::IfdErrorClass = 0;
    f->NextRecord(keyLinks);
  }
  rs::IfdErrorClass = 0;
  running = false;
  endBatch();
  tellMarks();
  return passed;
}

void AuswahlQsoLauf::MarkAll() {
  rs::TIFDFile *f = logFile();
  if (f == nullptr)
    return;
  // Old marks go first, so that marked_, counting from 0, shows the marks of this run. A stop
  // keeps those set so far.
  ClearMarks();
  marked_ = 0;
  running = true;
  stopRequested = false;
  lastPump_ = platform::Dienst(auswahlQsoHooks().nowMs, "AuswahlQsoHooks.nowMs");
  for (f->FirstRecord(keyLinks); rs::IfdErrorClass == 0 && !stopRequested;) {
    const int32_t ref = f->CurrentRef();
    addMark(ref);
    rs::IfdErrorClass = 0;
    ++marked_;
    pump(false);
    if (f->CurrentRef() != ref)
      f->ReadRecord(ref);
    f->NextRecord(keyLinks);
  }
  rs::IfdErrorClass = 0;
  tellMarks();
  running = false;
}

} // namespace quivel::shell
