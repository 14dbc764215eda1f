#pragma once

// The method frame around every record store operation, the retry loop's wait, the program-wide
// state of the data-file object shell, and its replaceable hooks.
//
// Entering the frame empties the error collector, refuses a call while another record store
// operation runs (28770), checks the object and opens its files on demand. Leaving it leaves
// IfdErrorClass for the caller and, for a class above 2, ends the program: the exit procedure
// (IfdExitProc) reports the error and closes every data file, then the exitProgram hook runs
// (the real one exits with code 1; tests install one that records the end and returns).

#include "recordstore/ifd_file.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quivel::recordstore {

// ---- Procedure ids: the top four bits are the group (what the frame does before the
// operation): $1000 check the object, $2000 check and open, $3000/$4000 check and open.

inline constexpr uint16_t ProcCreate = 39;
inline constexpr uint16_t ProcInitDateiverwaltung = 38;
inline constexpr uint16_t ProcExitDateiverwaltung = 96;
inline constexpr uint16_t ProcCloseAllFileBlocks = 68;
inline constexpr uint16_t ProcFindIFDFile = 101;
inline constexpr uint16_t ProcDone = 0x1028;
inline constexpr uint16_t ProcDefineKey = 0x1029;
inline constexpr uint16_t ProcSetAutoNumber = 0x102A;
inline constexpr uint16_t ProcSetVarRecLength = 0x1033;
inline constexpr uint16_t ProcClearRecord = 0x1034;
inline constexpr uint16_t ProcCurrentRef = 0x103E;
inline constexpr uint16_t ProcGetKey = 0x103F;
inline constexpr uint16_t ProcGetPosition = 0x1046;
inline constexpr uint16_t ProcSetQuestion = 0x1049;
inline constexpr uint16_t ProcGetQuestion = 0x104A;
inline constexpr uint16_t ProcSetVarReadLength = 0x104B;
inline constexpr uint16_t ProcDeleteFileBlock = 0x1052;
inline constexpr uint16_t ProcRecordBuffer = 0x105A;
inline constexpr uint16_t ProcSetRebuildProgress = 0x1066;
inline constexpr uint16_t ProcSetFlushAfterWrite = 0x106C;
inline constexpr uint16_t ProcReadLockFileBlock = 0x2004;
inline constexpr uint16_t ProcUnlockFileBlock = 0x2005;
inline constexpr uint16_t ProcCheckOpen = 0x2019;
inline constexpr uint16_t ProcNextKey = 0x301E;
inline constexpr uint16_t ProcPrevKey = 0x301F;
inline constexpr uint16_t ProcSeekKey = 0x3022;
inline constexpr uint16_t ProcRecordCount = 0x3036;
inline constexpr uint16_t ProcKeyPosition = 0x306F;
inline constexpr uint16_t ProcKeyAtPosition = 0x3070;
inline constexpr uint16_t ProcKeyCount = 0x307B;
inline constexpr uint16_t ProcPutRecord = 0x4007;
inline constexpr uint16_t ProcReadRecord = 0x4008;
inline constexpr uint16_t ProcNextRecord = 0x4009;
inline constexpr uint16_t ProcPrevRecord = 0x400A;
inline constexpr uint16_t ProcDeleteRecord = 0x400D;
inline constexpr uint16_t ProcAddRecord = 0x400E;
inline constexpr uint16_t ProcFindRecord = 0x4010;
inline constexpr uint16_t ProcSearchRecord = 0x4012;
inline constexpr uint16_t ProcFirstRecord = 0x401B;
inline constexpr uint16_t ProcLastRecord = 0x401C;
inline constexpr uint16_t ProcGotoPosition = 0x4047;

// ---- Sub-procedure ids (the innermost step that failed, in the collector's entries).

inline constexpr uint16_t SubChangeOneKey = 150;
inline constexpr uint16_t SubNextKey = 152;
inline constexpr uint16_t SubPrevKey = 153;
inline constexpr uint16_t SubSeekKey = 156;
inline constexpr uint16_t SubAutoNumber = 160;
inline constexpr uint16_t SubEndOfAdd = 161;
inline constexpr uint16_t SubUndoAddedKeys = 162;
inline constexpr uint16_t SubAddKeys = 163;
inline constexpr uint16_t SubAddRecord = 164;
inline constexpr uint16_t SubGotoFoundEntry = 166;
inline constexpr uint16_t SubEndOfPut = 167;
inline constexpr uint16_t SubUndoKeyChanges = 168;
inline constexpr uint16_t SubChangeKeys = 169;
inline constexpr uint16_t SubPutRecord = 170;
inline constexpr uint16_t SubEndOfKeyedMove = 171;
inline constexpr uint16_t SubNextRecord = 172;
inline constexpr uint16_t SubPrevRecord = 173;
inline constexpr uint16_t SubSearchRecord = 174;
inline constexpr uint16_t SubFindRecord = 175;
inline constexpr uint16_t SubFirstRecord = 181;
inline constexpr uint16_t SubLastRecord = 182;
inline constexpr uint16_t SubEndOfDelete = 183;
inline constexpr uint16_t SubDeleteKeys = 184;
inline constexpr uint16_t SubDeleteTheRecord = 185;
inline constexpr uint16_t SubDeleteRecord = 186;
inline constexpr uint16_t SubCreateFileBlock = 187;
inline constexpr uint16_t SubReorganizeFileBlock = 188;
inline constexpr uint16_t SubOpenFileBlock = 189;
inline constexpr uint16_t SubCloseFileBlock = 190;
inline constexpr uint16_t SubStart = 191;
inline constexpr uint16_t SubEnsureOpen = 192;
inline constexpr uint16_t SubRecordCount = 194;
inline constexpr uint16_t SubConstruction = 197;
inline constexpr uint16_t SubDestruction = 198;
inline constexpr uint16_t SubGetPosition = 199;
inline constexpr uint16_t SubGotoPosition = 200;
inline constexpr uint16_t SubDeleteFileBlock = 203;
inline constexpr uint16_t SubPhysicalFirst = 205;
inline constexpr uint16_t SubPhysicalLast = 206;
inline constexpr uint16_t SubPhysicalPrev = 207;
inline constexpr uint16_t SubPhysicalNext = 208;
inline constexpr uint16_t SubCloseAll = 211;
inline constexpr uint16_t SubDeleteOneKey = 215;
inline constexpr uint16_t SubAddOneKey = 216;
inline constexpr uint16_t SubPhysicalPosition = 218;
inline constexpr uint16_t SubKeyCount = 219;

// Base wait of the retry back-off in milliseconds. The browse engine sets its own value around
// its reads and restores it.
inline uint16_t LockRetryWait = 30;

// True while a record store operation runs.
bool IsDateiverwaltungBusy();

// Sleeps for the retry back-off: a >= 0 gives 1..3W ms, a < 0 gives 1..W ms (W = LockRetryWait).
void RetryWait(int32_t a);

// ---- The frame. Every operation: if (EnterFrame(obj, id)) { body } LeaveFrame(obj).

// Entry with an object. True when no error stands after the entry steps (the body may run).
bool EnterFrame(TIFDFile *obj, uint16_t procId);
// Exit with an object; ends the program on a class above 2.
void LeaveFrame(TIFDFile *obj);
// Entry and exit without an object (the record store's global routines).
bool EnterGlobalFrame(uint16_t procId);
void LeaveGlobalFrame();

// The frame as a scope: enters on construction, leaves on destruction.
class MethodFrame {
public:
  MethodFrame(TIFDFile *obj, uint16_t procId) : obj_(obj), global_(false) {
    ok_ = EnterFrame(obj, procId);
  }
  explicit MethodFrame(uint16_t procId) : obj_(nullptr), global_(true) {
    ok_ = EnterGlobalFrame(procId);
  }
  ~MethodFrame() {
    if (global_)
      LeaveGlobalFrame();
    else
      LeaveFrame(obj_);
  }
  MethodFrame(const MethodFrame &) = delete;
  MethodFrame &operator=(const MethodFrame &) = delete;
  // True when the operation may run.
  bool ok() const { return ok_; }

private:
  TIFDFile *obj_;
  bool global_;
  bool ok_;
};

// ---- Program end.

// Runs once at program end, also when a severe error ended it: HandleError of the current
// collector (to screen and file), then closes the file block of every constructed object.
// The program calls it at its normal end (StartDateiverwaltung also registers it with atexit).
void IfdExitProc();

// The severe-error end: IfdExitProc, then the exitProgram hook with code 1.
void EndProgram();

// ---- Hooks that the program, the message windows and tests replace.

struct IfdHooks {
  // Shows an error message (the message window's ShowFehler); lines are joined by CR.
  std::function<void(const std::string &text)> showFehler;
  // Shows a notice (the message window's ShowHinweis).
  std::function<void(const std::string &text)> showHinweis;
  // Asks a yes/no question with yes as the default button (AskJaNein with empty caption and
  // headline); true for yes.
  std::function<bool(const std::string &text)> askJaNein;
  // The program ends with the exit code. The real one exits; a test records it and returns.
  std::function<void(int exitCode)> exitProgram;
  // True when the data file (its FullName, without extension) is one of the program's own
  // files, which the record store may repair, create and empty silently. The default accepts
  // the files in DatenPfad and TempPfad.
  std::function<bool(const std::string &fullName)> isOwnFile;

  // Back to the defaults: messages to the standard error output, questions answered no,
  // std::exit, own files by directory.
  void reset();
};

IfdHooks &ifdHooks();

// True when the file of that FullName lies directly in DatenPfad or TempPfad.
bool IsInProgramDirectories(const std::string &fullName);

// A directory as a path prefix: a trailing "/" unless empty. The directory is a path of the file
// system and stands as it is: a "\" in it is a character of a folder's name.
std::string WithPathSeparator(std::string dir);

// ---- Program-wide state of the object shell.

struct OpenFileSlot {
  TIFDFile *obj = nullptr;
  uint16_t files = 0;
  int next = 0;
  int prev = 0;
};

struct IfdGlobals {
  bool started = false;
  bool busy = false;
  bool programEnded = false; // the severe-error end ran (tests go on after it)
  bool exitProcDone = false;
  bool exitProcArmed = false;
  uint16_t retryCounter = 0;
  // Constructed objects in the order of construction.
  std::vector<TIFDFile *> objects;
  TIFDAskFunc globalAsk;
  // The open-file ring; head is the least recently used slot, head's next the most recent.
  std::vector<OpenFileSlot> ring;
  int head = -1;
  uint16_t filesInUse = 0;
  uint16_t openFileLimit = 0;
  // Largest section buffer the variable-length objects asked for.
  uint16_t sectionBufferSize = 0;
  // The data files whose user was told that a saved copy lies in their place.
  std::set<std::string> savedCopiesTold;

  // Back to the state before the start, for tests: invalidates every object still constructed
  // (its memory stays with its owner), stops the engine (closing its open file blocks), and
  // installs a fresh collector and the default hooks.
  void reset();
};

IfdGlobals &ifdGlobals();

} // namespace quivel::recordstore
