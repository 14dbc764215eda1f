#pragma once

// The work of the QSO selection apart from its window: the marks of the log list in QVSELECT,
// the shared copy of a QSO into the print list (with the warning about QSOs already printed),
// the condition run, marking every QSO, and emptying the print list. The window drives these
// routines; tests and the benchmark drive them without a window.
//
// The log list is the lsLogbuch file of the active logbook, the print list its lsAuswahl file.
// Both must be open while a routine runs.

#include "logbook/records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quivel::shell {

struct AuswahlQsoHooks {
  // Asks a yes/no question (controls::AskJaNein by default); true for yes. Headline and text
  // are Windows-1252.
  std::function<bool(const std::string &headline, const std::string &text, bool yesIsDefault)>
      askJaNein;
  // True when the log list's current QSO (call, mode, band) is in the journal of printed QSOs
  // (output::IsQSOGedruckt by default).
  std::function<bool()> isQSOGedruckt;
  // Lets the event loop run (QCoreApplication::processEvents by default).
  std::function<void()> processEvents;
  // A steady clock in milliseconds.
  std::function<int64_t()> nowMs;

  void reset();
};

AuswahlQsoHooks &auswahlQsoHooks();

// How often a long run lets the event loop run.
inline constexpr int64_t kAuswahlPumpMs = 20;

// The texts of the copy operation's questions, in Windows-1252 as the question window reads
// its text.
inline constexpr const char *kFrageMarkierte = "Selektierte Datens\xE4tze \xFC"
                                               "bernehmen?";
inline constexpr const char *kFrageGedruckt =
    "F\xFCr dieses Rufzeichen/Mode/Band wurde bereits\rein Label gedruckt. Trotzdem drucken?";
inline constexpr const char *kFrageAlleLoeschen = "Alle ausgew\xE4hlten Datens\xE4tze l\xF6schen ?";
inline constexpr const char *kFrageTestAbbrechen = "Test auf bereits gedruckte QSO abbrechen?";

// The field list of the condition rows: the numbers of the fields 1 to 52 (1 to 100 for
// kind 9) of the active logbook that have a caption, in field order. A row stores the
// 0-based position in this list.
std::vector<int> BedingungFeldListe();
// The captions of that list, in the same order (Windows-1252).
std::vector<std::string> BedingungFeldNamen();

class AuswahlQsoLauf {
public:
  AuswahlQsoLauf();

  // ---- State the window shows ----------------------------------------------------------------
  bool running = false;
  bool stopRequested = false;
  bool printedTest = true;                        // warn about QSOs already printed
  std::string lastQsoKey;                         // start of a range mark
  uint8_t keyLinks = 1;                           // key number of the log list's order
  std::vector<logbook::TBedingungRec> nurListe;   // only-if rows
  std::vector<logbook::TBedingungRec> nichtListe; // not-if rows

  // Told when something the window shows changed; any may be empty.
  std::function<void(const std::string &datum)> showDatum; // the run's progress
  std::function<void(int32_t count)> showMarkiert;         // the number of marks
  std::function<void()> auswahlGeaendert;                  // the print list grew or shrank

  // ---- Marks ---------------------------------------------------------------------------------
  // Number of marks; 0 when the marks file cannot be opened.
  int32_t MarkCount();
  // Deletes every mark.
  void ClearMarks();
  // True when the log-list record with that reference is marked.
  bool IsMarked(int32_t ref);
  // The mark operation on the log list's current record (already read into its buffer):
  // 0 only remembers it as the start of a range, 1 toggles, 3 adds, 4 deletes, any other
  // marks the range from the previously remembered QSO to this one in the list's order.
  void AddSelectRow(int mode);
  // The references of the marks, in the order they were made.
  std::vector<int32_t> MarkReferences();

  // ---- Copy and remove -----------------------------------------------------------------------
  // The shared copy: with marks present asks once whether to copy them (yes copies them and
  // deletes the marks; no does nothing); otherwise copies the log list's current QSO.
  void KopiereQSO();
  // Copies the log list's current QSO only (the printed warning included); true when the
  // print list changed. A QSO already in the print list is not copied again.
  bool KopiereEinzeln();
  // "rechts leeren": asks, then deletes the print list's files; true when it was emptied.
  bool Leeren();
  // Removes the print list's current entry; true on success.
  bool EntferneAuswahl();

  // ---- Runs ----------------------------------------------------------------------------------
  // The condition run over the log list in its order with nurListe and nichtListe. With marks
  // present asks once before the walk whether to copy them. Returns the number of QSOs that
  // passed the conditions. A stop request ends it after the QSO in hand.
  int32_t RunBedingungen();
  // Marks every QSO of the log list; a stop request ends it after the QSO in hand.
  void MarkAll();
  // A press on the run's button while a run is in progress.
  void RequestStop() { stopRequested = true; }

  // True when the conditions say the log list's current QSO is to be copied (fields already
  // mapped; see PrepareBedingungen).
  bool Passt(const std::vector<logbook::TBedingungRec> &nur,
             const std::vector<logbook::TBedingungRec> &nicht, bool nichtAktiv) const;
  // The rows with their field position turned into the field's index (number - 1), so that a
  // row tests the field whose caption the dialog showed. Kind 9 keeps the positions: the
  // evaluator maps them itself.
  std::vector<logbook::TBedingungRec>
  PrepareBedingungen(const std::vector<logbook::TBedingungRec> &rows) const;

private:
  bool ask(const std::string &headline, const std::string &text, bool yesIsDefault);
  // Lets the event loop run when kAuswahlPumpMs have passed, the log file's position kept.
  void pump(bool withDatum);
  void addMark(int32_t ref);
  bool deleteMark(int32_t ref);
  void tellMarks();
  // Copies the marked QSOs (the question answered) as one batch and deletes the marks.
  void kopiereMarkierte();
  // Begins and ends a batch of copies: the label record with the new count is stored, and the
  // window told, once at the end instead of after every QSO.
  void beginBatch();
  void endBatch();
  // What identifies each QSO of the print list (QSOKennung), read from it at the first copy.
  const std::unordered_set<std::string> &imDruck();

  // The print list's QSOs by what identifies them; unset until first needed or after the print
  // list lost entries.
  std::optional<std::unordered_set<std::string>> imDruck_;
  bool batch_ = false;
  bool batchGeaendert_ = false;
  bool labelFlush_ = false;

  int64_t lastPump_ = 0;
  int32_t marked_ = 0;
  std::vector<int> feldListe_;
};

} // namespace quivel::shell
