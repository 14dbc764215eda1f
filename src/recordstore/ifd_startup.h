#pragma once

// Start and stop of the record store, the program's question routine, the error message shown
// when a severe error ends the program, and the error log.
//
// The main window calls StartDateiverwaltung after it has found the data directory (and set
// GefundenerDatenPfad, DatenPfad, TempPfad) and before it opens any data file; when that returns
// false the program ends with exit code 1. StopDateiverwaltung comes last, after every data-file
// object has been destroyed (otherwise 28724 ends the program).
//
// Messages and questions go through the hooks of ifd_frame.h (showFehler, askJaNein), which the
// message windows replace.

#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace quivel::recordstore {

// Starts the record store: the engine with Pages page buffers (EngineFlag is accepted and
// ignored) and the open-file ring of FileLimit slots (at most FileLimit - 1 operating-system
// files). Errors: 28744 already started, 28698 FileLimit below 7, 24604 the engine's start
// failed.
void InitDateiverwaltung(uint8_t EngineFlag, int32_t Pages, uint16_t FileLimit);
// Stops the record store. 28724 while data-file objects are still constructed.
void ExitDateiverwaltung();

// The program's start: installs the program's error collector (log "QX.ERR" during the start,
// "IFD.ERR" afterwards, in GefundenerDatenPfad), starts with 0, 160, 32 and installs
// AskLockRetry. False when the start failed (a message was shown).
bool StartDateiverwaltung();
// Makes the program's error log the log of empty services (platform::dienstHooks): a line
// "Dienst nicht installiert: <struct>.<slot>" while the program's error collector is installed.
// The program's start installs it.
void InstallDienstFehlerLog();
// The program's stop: ExitDateiverwaltung.
void StopDateiverwaltung();

// The program's question routine. Rebuilding an index (kind 5) and creating a missing data file
// (kind 6) are answered yes without a window for the program's own files (isOwnFile hook); for
// any other file the repair is refused with a message. Every other kind asks
// Name + ": " + the question of the kind with askJaNein.
bool AskLockRetry(const std::string &Name, uint8_t Kind);

// The question text of a kind (without the name), in the current language.
std::string LockRetryQuestion(uint8_t Kind);

// The six lines of the error message for a displayed code, in the current language.
std::array<std::string, 6> MeldungLines(int32_t code);
// Shows the error message for a displayed code: the six lines joined by CR, through showFehler.
void MeldungByCode(int32_t code);

// The program's error collector: at program end it appends a severe error to the error log,
// shows its message, deletes the index of a damaged program file (10070, 10170 and the other
// codes of IsRepairableDamage, so that the next open rebuilds it) and closes every file.
class TProgramErrorHandler : public TIFDErrorHandler {
public:
  TProgramErrorHandler();
  void HandleError(bool ToScreen, bool ToFile) override;
  void LogWithoutEnd() override;
  // The text HandleError appends to the error log (CR LF lines).
  std::string ErrorLogText() const;
  // Appends one line of text to the error log under a line with the date and time.
  void LogLine(const std::string &text) const;
  // GefundenerDatenPfad + the log name.
  std::string LogFilePath() const;
};

// Damage of an own file's index found by an operation that then failed and changed nothing:
// the program goes on. Logs what the collector holds, tells the user, and deletes the pair's
// index once every block is closed, so that the ring's next open of the pair rebuilds it (or
// the next start, when the program ends first).
void ReportIndexDamageWithoutEnd(const TIFDFile &file);

// The notice that tells the user that a reorganisation of a data file removed records
// (`dropped` whose keys were duplicates, `empty` of nothing but zero bytes), that it kept
// `undecided` records that may have been deleted, that by the header's count `unnamed` more
// deleted records left the broken chain which no link names (so that the dump may not name all
// it kept), and where the dump is.
std::string DroppedRecordsNotice(const std::string &name, int32_t dropped, int32_t empty,
                                 int32_t undecided, int32_t unnamed, const std::string &dumpName);

// Shows the notice of a repair (as DroppedRecordsNotice builds it, or as a repair note kept it).
void ShowRepairNotice(const std::string &text);

// Tells the user, once in a run of the program, that the saved copy `savedCopy` that an
// interrupted repair of the previous version left lies beside the data file `dataFile` of the
// file `name`, which may hold more than the copy; that both stay as they are and the data file
// is not used; and how to use the copy's records again.
void ReportEarlierRepairUndecided(const std::string &name, const std::string &dataFile,
                                  const std::string &savedCopy);

// Tells the user, once in a run of the program, that the data file `dataFile` of the file
// `name` is missing while the saved copy `savedCopy` of a repair lies beside it, which holds the
// file's records; that no empty file was made and the copy stays as it is; and how to use it.
void ReportSavedCopyWithoutDataFile(const std::string &name, const std::string &dataFile,
                                    const std::string &savedCopy);

// Tells the user that a repair of a data file, interrupted by a crash, was finished from the
// saved copy at this open.
void ReportInterruptedRepairFinished(const std::string &name);

// Tells the user, once in a run of the program, that the saved copy and the marker of a repair of
// the file lie beside it while its data file is not that repair's unfinished product (the repair
// was finished and they came back, or the file was changed after the repair was interrupted),
// that they are left as they are with the file, and where they lie.
void ReportRepairFilesCameBack(const std::string &name, const std::string &dataFile,
                               const std::string &savedCopy, const std::string &marker);
// Tells, once in a run of the program, that the data file `dataFile` of `name` needs a repair
// that is not made because the file `foreign` (not written by the record store) holds the name
// under which the repair keeps its marker or its note.
void ReportForeignRepairFile(const std::string &name, const std::string &dataFile,
                             const std::string &foreign);

} // namespace quivel::recordstore
