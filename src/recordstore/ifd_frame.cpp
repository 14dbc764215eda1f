/*
 * Brackets each record store operation between an entry and an exit. The entry empties the error
 * collector, claims the one busy flag in the program-wide state and, depending on the procedure
 * id, checks or opens the object. The exit shows at most one refusal and releases the flag, or
 * ends the program when the error class is above 2. The exit has to run even when the entry
 * reported false, since the flag may already be taken. Messages and the program end go through
 * replaceable hooks, and the flush and the pool limit at the end build on the same engine state.
 */
#include "recordstore/ifd_frame.h"

#include "platform/dienst.h"
#include "platform/hookregistry.h"
#include "platform/hooks.h"
#include "recordstore/engine.h"
#include "recordstore/ifd_flush.h"
#include "recordstore/ifd_internal.h"
#include "recordstore/ifd_repair.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quivel::recordstore {

namespace {

// The user-data refusals as the frame reports them: German and English wording.
std::string RefusalText(const TIFDErrorEntry &e) {
  // The object of an entry may be gone by now, so its Name is read only after IsValidIFDFile has
  // accepted the pointer.
  const std::string name = IsValidIFDFile(e.Object)
                               ? e.Object->Name
                               : std::string(text::SelectLangText("(unbekannt)", "(unknown)"));
  std::string text;
  switch (e.Code) {
  case IfdErrRecLenMismatch:
    // The umlauts are single bytes. The literal is split after \xF6 because a hex escape takes in
    // each hex digit that follows, and the f of the next word is one.
    text = text::SelectLangText(
        "Die Datei " + name +
            " hat eine andere Satzl\xE4nge als erwartet und wird nicht ge\xF6"
            "ffnet.",
        "The file " + name + " has another record length than expected and is not opened.");
    break;
  case IfdErrVarWriteTooLong:
    text = text::SelectLangText("Ein Datensatz f\xFCr " + name +
                                    " ist l\xE4nger als sein Puffer und wird nicht "
                                    "geschrieben.",
                                "A record for " + name +
                                    " is longer than its buffer and is not written.");
    break;
  case kErrKeyTooLong:
    text = text::SelectLangText("Ein Schl\xFCssel ist l\xE4nger als der Index von " + name +
                                    " erlaubt; der Datensatz wird nicht gespeichert.",
                                "A key is longer than the index of " + name +
                                    " allows; the record is not stored.");
    break;
  case IfdErrInvalidObject:
    text = text::SelectLangText("Zugriff auf eine Datei, die nicht ge\xF6"
                                "ffnet ist; er wird abgewiesen.",
                                "Access to a data file that is not open; it is refused.");
    break;
  default:
    // The empty text makes ShowRefusals stay silent for this code.
    return {};
  }
  return text + "\r" + text::SelectLangText("Fehlercode: ", "errorcode: ") +
         std::to_string(DisplayCode(e.Code));
}

// Entries count from 1. The first refused entry ends the search, even when RefusalText has no
// wording for it.
void ShowRefusals() {
  const TIFDErrorHandler &c = ErrorCollector();
  for (int i = 1; i <= c.Count(); ++i) {
    const TIFDErrorEntry e = c.GetEntry(i);
    if (IsRefusedUserDataCode(e.Code)) {
      const std::string text = RefusalText(e);
      if (!text.empty())
        platform::Dienst(ifdHooks().showFehler, "IfdHooks.showFehler", text);
      return; // one message per operation
    }
  }
}

void DefaultShowFehler(const std::string &text) {
  // A bare CR would send a terminal back to the start of the same line, so each becomes a line
  // feed in a copy of the text.
  std::string line = text;
  for (char &ch : line)
    if (ch == '\r')
      ch = '\n';
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Registered once, when ifdGlobals is first used. The armed flag decides whether it acts, so reset
// can disarm it without unregistering it.
void AtExitHandler() {
  if (ifdGlobals().exitProcArmed)
    IfdExitProc();
}

} // namespace

bool IsDateiverwaltungBusy() {
  return ifdGlobals().busy;
}

// The random part is subtracted, so the wait does not reach 0: with W = 30 and a >= 0 it runs from
// 90 - 89 = 1 to 90 - 0 = 90 ms.
void RetryWait(int32_t a) {
  const uint32_t w = LockRetryWait;
  if (a >= 0)
    platform::sleepMs(3 * w - platform::randomBelow(3 * w));
  else
    platform::sleepMs(w - platform::randomBelow(w));
}

namespace {

void ClearForEntry(uint16_t procId, TIFDFile *obj) {
  TIFDErrorHandler &c = ErrorCollector();
  c.SubProcId = 0;
  c.ProcId = procId;
  c.Clear();
  // An object already noted stays; LeaveCommon sets the field back to null for the next operation.
  if (c.CurrentObject == nullptr)
    c.CurrentObject = obj;
}

bool EnterBusy(TIFDFile *obj) {
  IfdGlobals &g = ifdGlobals();
  if (g.busy) {
    ErrorCollector().AddError(obj, IfdErrBusy, {.step = 1});
    return false;
  }
  g.busy = true;
  return true;
}

void LeaveCommon() {
  IfdGlobals &g = ifdGlobals();
  if (IfdErrorClass > 2) {
    // The program ends here, with the operation still marked as running.
    EndProgram();
    return;
  }
  // Runs while busy is still set, so a message hook that calls the record store meets the re-entry
  // check.
  ShowRefusals();
  TIFDErrorHandler &c = ErrorCollector();
  c.CurrentObject = nullptr;
  c.ProcId = 0;
  g.busy = false;
}

} // namespace

bool EnterFrame(TIFDFile *obj, uint16_t procId) {
  ClearForEntry(procId, obj);
  if (obj)
    IfdInternals::ClearLocks(*obj);
  if (!EnterBusy(obj))
    return false;
  // ProcFlush 0x207C gives group 0x2000 and opens the file, ProcGetPosition 0x1046 gives 0x1000
  // and only checks the object, and ProcCreate 39 gives 0 and needs neither.
  const uint16_t group = procId & 0xF000;
  if (group == 0)
    return true;
  if (obj == nullptr || obj->Magic() != IfdObjectMagic) {
    ErrorCollector().AddError(nullptr, IfdErrInvalidObject, {.step = 2});
    return false;
  }
  if (group >= 0x2000)
    IfdInternals::EnsureOpen(*obj);
  return IfdErrorClass == 0;
}

void LeaveFrame(TIFDFile *obj) {
  // The operation may have invalidated the object, so its magic is checked again before the locks
  // are touched.
  if (obj && obj->Magic() == IfdObjectMagic)
    IfdInternals::ClearLocks(*obj);
  LeaveCommon();
}

bool EnterGlobalFrame(uint16_t procId) {
  ClearForEntry(procId, nullptr);
  if (!ifdGlobals().started && procId != ProcInitDateiverwaltung) {
    ErrorCollector().AddError(nullptr, IfdErrNotStarted, {.step = 1});
    // The re-entry check still runs, so a call during a running operation is marked busy.
  }
  // Taken before the busy check, so a start error still refuses the body although the flag is
  // claimed.
  const bool wasError = IfdErrorClass != 0;
  if (!EnterBusy(nullptr))
    return false;
  return !wasError;
}

void LeaveGlobalFrame() {
  LeaveCommon();
}

void IfdExitProc() {
  IfdGlobals &g = ifdGlobals();
  if (g.exitProcDone)
    return;
  // Set before the work, so that a second call from an exit handler or a hook returns at once.
  g.exitProcDone = true;
  // The report comes before the closing. The loop below walks a copy of the object list, so
  // changes to the list while closing do not disturb it.
  ErrorCollector().HandleError(true, true);
  // Close what is still open; failures are ignored.
  for (TIFDFile *obj : std::vector<TIFDFile *>(g.objects))
    IfdInternals::CloseBlockQuietly(*obj);
}

void EndProgram() {
  IfdGlobals &g = ifdGlobals();
  g.programEnded = true;
  // Has to come before the hook, as std::exit does not return; the atexit handler then finds the
  // work done.
  IfdExitProc();
  platform::Dienst(ifdHooks().exitProgram, "IfdHooks.exitProgram", 1);
}

void IfdHooks::reset() {
  showFehler = DefaultShowFehler;
  showHinweis = DefaultShowFehler;
  askJaNein = [](const std::string &) { return false; };
  exitProgram = [](int code) { std::exit(code); };
  isOwnFile = IsInProgramDirectories;
}

IfdHooks &ifdHooks() {
  // Never destroyed, because the exit procedure may still need the hooks while the program shuts
  // down.
  static IfdHooks *instance = [] {
    auto *h = new IfdHooks;
    h->reset();
    return h;
  }();
  return *instance;
}

QUIVEL_HOOK_STRUCT("recordstore", IfdHooks, ifdHooks, showFehler, showHinweis, askJaNein,
                   exitProgram, isOwnFile);

namespace {

// The directory part of a path, with its trailing separator ("" when none).
std::string DirectoryOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string WithPathSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

// Compares the directory text exactly: with DatenPfad "/daten", "/daten/kunden" is an own file and
// "/daten/alt/kunden" is not.
bool IsInProgramDirectories(const std::string &fullName) {
  const std::string dir = DirectoryOf(fullName);
  if (dir.empty())
    return false;
  const std::string data = WithPathSeparator(DatenPfad);
  const std::string temp = WithPathSeparator(TempPfad);
  return (!data.empty() && dir == data) || (!temp.empty() && dir == temp);
}

IfdGlobals &ifdGlobals() {
  // Never destroyed: objects may still be destroyed during the program's static destruction.
  static IfdGlobals *instance = [] {
    auto *g = new IfdGlobals;
    g->globalAsk = DefaultAsk;
    std::atexit(AtExitHandler);
    return g;
  }();
  return *instance;
}

void IfdGlobals::reset() {
  // Invalidate the objects first, so that nothing refers to engine blocks that go.
  for (TIFDFile *obj : objects)
    IfdInternals::Invalidate(*obj);
  objects.clear();
  if (EngineStarted())
    EngineExit();
  SizeSectionBuffer(0);
  ResetEngineStatus();
  started = false;
  busy = false;
  programEnded = false;
  exitProcDone = false;
  exitProcArmed = false;
  retryCounter = 0;
  globalAsk = DefaultAsk;
  ring.clear();
  head = -1;
  filesInUse = 0;
  openFileLimit = 0;
  sectionBufferSize = 0;
  savedCopiesTold.clear();
  LockRetryWait = 30;
  IfdErrorClass = 0;
  SetErrorCollector(nullptr);
  ifdHooks().reset();
}

void FlushIFDFile(TIFDFile &file) {
  MethodFrame frame(&file, ProcFlush);
  // The frame opens the file on demand, yet the block is checked too before the engine gets it.
  if (!frame.ok() || file.FileBlock() == nullptr)
    return;
  EngineFlushFileBlock(file.FileBlock());
  if (!EngineOk)
    ErrorCollector().AddError(&file, EngineError, {.step = 1});
}

PoolWachstumsGrenze::PoolWachstumsGrenze(int64_t bytes) : vorher_(EnginePoolByteLimit()) {
  // Only lowers the limit: with a limit of 100, 30 in use and 10 allowed it becomes 40, with 95 in
  // use it stays 100. A negative allowance counts as 0.
  if (vorher_ > 0)
    EngineSetPoolByteLimit(std::min(vorher_, EnginePoolBytes() + std::max<int64_t>(bytes, 0)));
}

PoolWachstumsGrenze::~PoolWachstumsGrenze() {
  if (vorher_ > 0)
    EngineSetPoolByteLimit(vorher_);
}

} // namespace quivel::recordstore
