/*
 * Collects the errors of record store operations in a bounded list and turns them into a text
 * dump. AddError stores each error with its class and the engine's current operating system
 * status, and raises IfdErrorClass to the worst class met. HandleError reads that class to decide
 * whether the list is worth dumping, and Clear resets both for the next round. The collector is
 * one replaceable object for the whole program, reached through ErrorCollector.
 */
#include "recordstore/ifd_errors.h"

#include "platform/hooks.h"
#include "recordstore/engine_file.h"
#include "recordstore/ifd_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace quivel::recordstore {

namespace {

// ErrorClassOf does not read this table but computes the class from the code's value, so changing
// a number here does not change what is recorded.
constexpr ShellCodeInfo kShellCodes[] = {
    {IfdErrRecordDeleted, 1, "the record read is deleted"},
    {IfdErrMissingNoCreate, 1, "the data file is missing and the object may not create it"},
    {IfdErrCreateDeclined, 1, "the data file is missing and its creation was declined"},
    {IfdErrPositionNotFound, 1, "GotoPosition found no index entry"},
    {IfdErrNoPhysicalRecord, 1, "physical order: no further record in use"},
    {IfdErrNoSuchObject, 1, "FindIFDFile: no object of that name"},
    {IfdErrCloseAfterMismatch, 4, "closing the file block after a definition mismatch failed"},
    {IfdErrRecLenMismatch, 4, "the data file's record length differs from the object's"},
    {IfdErrAutoNumber, 4, "auto-number: no five-character number or the next one overflows"},
    {IfdErrEngineStart, 4, "the engine's start failed"},
    {IfdErrRingFull, 4, "the open-file ring cannot free enough files"},
    {IfdErrInvalidObject, 4, "the object is nil, never constructed or destroyed"},
    {IfdErrUndoKeyChange, 4, "undoing a key change failed"},
    {IfdErrIndexMismatch, 4, "the index does not match the key definitions"},
    {IfdErrRepairRunning, 4, "another start of the program repairs the data file"},
    {IfdErrNotStarted, 5, "the record store is not started"},
    {IfdErrEmptyFileName, 5, "empty file name"},
    {IfdErrNoKeyTable, 5, "keys without a key table"},
    {IfdErrNoBuffer, 5, "no record buffer"},
    {IfdErrNoReadCopy, 5, "no read copy"},
    {IfdErrNoOldCopy, 5, "no old-record copy"},
    {IfdErrRecLenTooSmall, 5, "record length too small"},
    {IfdErrTooManyKeys, 5, "more than 110 keys"},
    {IfdErrKeyTooLong, 5, "key length above 50"},
    {IfdErrAddLinkNotZero, 5, "AddRecord with a first Longint other than 0"},
    {IfdErrUndoKeyCount, 5, "undoing key changes found fewer changed keys than expected"},
    {IfdErrPutNoCurrent, 5, "PutRecord without a current record"},
    {IfdErrPutLinkNotZero, 5, "PutRecord with a first Longint other than 0"},
    {IfdErrDeleteNoCurrent, 5, "DeleteRecord without a current record"},
    {IfdErrFileLimitTooSmall, 5, "open-file limit below 7"},
    {IfdErrKeyNumber, 5, "key number outside 1..NumKeys"},
    {IfdErrKeyUndefined, 5, "a key is not defined when the files are opened"},
    {IfdErrAutoFieldOutside, 5, "auto-number field outside the record buffer"},
    {IfdErrDeleteMoveKey, 5, "the current key number is above NumKeys when DeleteRecord moves"},
    {IfdErrMoveNoCurrent, 5, "NextRecord or PrevRecord without a current record"},
    {IfdErrVarWriteTooLong, 5, "variable write length above BufSize"},
    {IfdErrKeyLengthZero, 5, "key length 0"},
    {IfdErrFixedBufSize, 5, "fixed-length object whose BufSize differs from RecLen"},
    {IfdErrAutoKeyUndefined, 5, "SetAutoNumber on a key that is not defined"},
    {IfdErrObjectsAlive, 5, "ExitDateiverwaltung while data-file objects are constructed"},
    {IfdErrAutoKeyBuilder, 5, "the key builder does not end the auto-number key with the field"},
    {IfdErrNoKeyBuilder, 5, "keys without a key builder"},
    {IfdErrNameInUse, 5, "the name is already used by another object"},
    {IfdErrPositionOwner, 5, "GotoPosition with a position whose owner is not valid"},
    {IfdErrVarReadTooShort, 5, "variable read length below 4"},
    {IfdErrVarWriteTooShort, 5, "variable write length of 4 or less"},
    {IfdErrPhysicalNoCurrent, 5, "physical next or previous without a current record"},
    {IfdErrVarNoWriteLength, 5, "variable-length add or put without a write length"},
    {IfdErrAlreadyStarted, 5, "InitDateiverwaltung while started"},
    {IfdErrDeleteChanged, 5, "DeleteRecord with a changed buffer or another current reference"},
    {IfdErrVarBufSize, 5, "variable-length object whose RecLen is not below BufSize"},
    {IfdErrEmptyName, 5, "empty name"},
    {IfdErrBusy, 5, "an operation was called while another record store operation runs"},
};

// The static is built on first use, so the collector also exists for callers that run during
// static initialisation. Returning the pointer by reference lets SetErrorCollector replace the
// object.
std::unique_ptr<TIFDErrorHandler> &collectorSlot() {
  static std::unique_ptr<TIFDErrorHandler> instance = std::make_unique<TIFDErrorHandler>();
  return instance;
}

// Pads with spaces, not zeros, and never cuts: 7 at width 2 gives " 7", while 123 at width 2 stays
// "123".
std::string padLeft(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

// Uses the low 8 bits only and always gives two digits: 10 becomes "$0A".
std::string hexByte(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "$";
  s += digits[(value >> 4) & 0xF];
  s += digits[value & 0xF];
  return s;
}

} // namespace

const ShellCodeInfo *ShellCodeTable(int *count) {
  if (count)
    *count = static_cast<int>(std::size(kShellCodes));
  return kShellCodes;
}

// Codes below 12288 (0x3000) belong to the engine. From there on bits 12 to 15 carry the class
// plus 2: 0x6005 gives 6 - 2 = 4. A result outside 1..5 becomes 99, which ranks above every shell
// class.
int32_t ErrorClassOf(int32_t code) {
  if (code < 12288)
    return EngineErrorClass(code);
  const int32_t cls = static_cast<int32_t>((static_cast<uint32_t>(code) & 0xF000u) >> 12) - 2;
  return (cls >= 1 && cls <= 5) ? cls : 99;
}

int32_t ErrorClassOf() {
  return ErrorClassOf(EngineError);
}

bool IsRefusedUserDataCode(int32_t code) {
  return code == IfdErrRecLenMismatch || code == IfdErrVarWriteTooLong || code == kErrKeyTooLong ||
         code == IfdErrInvalidObject;
}

// The key-too-long code must be tested first, because IsRefusedUserDataCode accepts it too and
// would give it class 2 instead of 1. Both classes lie below the threshold of HandleError, so
// these codes alone do not cause a dump.
int32_t RecordedClassOf(int32_t code) {
  if (code == kErrKeyTooLong)
    return 1;
  if (IsRefusedUserDataCode(code))
    return 2;
  return ErrorClassOf(code);
}

// Drops the class bits of a shell code: 0x6005 is shown as 5. Codes of different classes can
// therefore show the same number, and the class printed beside it in the dump tells them apart.
int32_t DisplayCode(int32_t code) {
  return code < 12288 ? code : (code & 4095);
}

// ---------------------------------------------------------------------------------------------

TIFDErrorHandler::TIFDErrorHandler() = default;

void TIFDErrorHandler::AddError(TIFDFile *obj, int32_t errorClass, int32_t step, int32_t ref,
                                uint16_t keyNr, int32_t code) {
  // When the list is full the count stays and the last entry is overwritten, so the first errors
  // and the newest one survive.
  if (count_ < IfdMaxErrorEntries)
    ++count_;
  TIFDErrorEntry &e = entries_[count_ - 1];
  // ClassOfCode as the argument asks for the class to be derived from the code; another value is
  // stored as given.
  e.Class = errorClass == ClassOfCode ? RecordedClassOf(code) : errorClass;
  e.Code = code;
  e.KeyNr = keyNr;
  e.Ref = ref;
  e.ProcId = ProcId;
  e.SubProcId = SubProcId;
  e.Step = step;
  e.Reserved = 0;
  // The operating system status is copied now because the next engine operation resets it.
  e.OsError = static_cast<uint16_t>(EngineOsError);
  e.OsOperation = static_cast<uint16_t>(EngineOsOperation);
  e.Object = obj;
  // The class only rises here, so it remembers the worst error even after that entry has been
  // overwritten.
  if (e.Class > IfdErrorClass)
    IfdErrorClass = e.Class;
}

void TIFDErrorHandler::Clear() {
  count_ = 0;
  for (auto &e : entries_)
    e = TIFDErrorEntry{};
  IfdErrorClass = 0;
  // Without this reset, a later error unrelated to the engine would be stored with the old
  // operating system status.
  ResetEngineStatus();
}

// Returns a position counted from 1, as GetEntry expects, or 0 when no entry has a class above 0.
// The strict comparison keeps the earliest of equals: classes 1, 4, 4 give 2.
int TIFDErrorHandler::WorstEntry() const {
  int worst = 0;
  int32_t worstClass = 0;
  for (int i = 0; i < count_; ++i) {
    if (entries_[i].Class > worstClass) {
      worstClass = entries_[i].Class;
      worst = i + 1;
    }
  }
  return worst;
}

// A position outside 1..count gives an empty entry, so the 0 of WorstEntry can be passed on
// directly.
TIFDErrorEntry TIFDErrorHandler::GetEntry(int i) const {
  if (i < 1 || i > count_)
    return TIFDErrorEntry{};
  return entries_[i - 1];
}

std::string TIFDErrorHandler::DumpHeaderLine() {
  const platform::LocalDateTime now = platform::now();
  return "*->  " + padLeft(now.year, 4) + ":" + padLeft(now.month, 2) + ":" + padLeft(now.day, 2) +
         "  " + padLeft(now.hour, 2) + ":" + padLeft(now.minute, 2);
}

std::string TIFDErrorHandler::DumpLines(bool withHeader) const {
  std::string out = "\r\n";
  if (withHeader)
    out += DumpHeaderLine() + "\r\n";
  // The current object is named once, and only if some entry belongs to a different object;
  // otherwise the entries' own lines already show it. An entry without an object counts as
  // different.
  if (IsValidIFDFile(CurrentObject)) {
    for (int i = 0; i < count_; ++i) {
      if (entries_[i].Object != CurrentObject) {
        out += "     InitialFileblock  " + CurrentObject->FullName + "\r\n";
        break;
      }
    }
  }
  for (int i = 0; i < count_; ++i) {
    const TIFDErrorEntry &e = entries_[i];
    // Entries keep a plain pointer to their object, so its validity is tested before the name is
    // read; if the test fails, only the name line is left out.
    if (IsValidIFDFile(e.Object))
      out += "     Fileblock  " + e.Object->FullName + "\r\n";
    out += "     - Err: " + std::to_string(DisplayCode(e.Code)) + " (" + std::to_string(e.Class) +
           ")" + "  MP: " + std::to_string(e.Reserved) + "/" + std::to_string(e.ProcId & 4095) +
           "  [SP: " + std::to_string(e.SubProcId) + "  SN: " + std::to_string(e.Step) + "]" +
           "  KN: " + std::to_string(e.KeyNr) + "  RN: " + std::to_string(e.Ref) + "\r\n";
    // The operation word is printed as two bytes, high byte first: 0x3D02 gives "$3D" after DF and
    // "$02" after DS.
    out += "     - DF: " + hexByte(e.OsOperation >> 8) + "  DS: " + hexByte(e.OsOperation & 0xFF) +
           "  DE: " + std::to_string(e.OsError) + "\r\n";
  }
  out += "     - AA: $\r\n";
  return out;
}

// Failures are silent: if the file cannot be opened nothing is written, and an error midway leaves
// the part already appended.
void TIFDErrorHandler::AppendToFile(const std::string &path, const std::string &text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  size_t done = 0;
  while (done < text.size()) {
    // One write may take only part of the text, so the loop goes on from the first byte not yet
    // written.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Only a class above 2 produces a dump, with the time line in the file but not on the screen. The
// entries are kept, so a second call without Clear writes them again.
void TIFDErrorHandler::HandleError(bool ToScreen, bool ToFile) {
  if (IfdErrorClass > 2) {
    if (ToScreen) {
      const std::string text = DumpLines(false);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
    if (ToFile)
      AppendToFile(dumpName_, DumpLines(true));
  }
  // The missing-key note does not depend on the error class and goes to the file only.
  if (ToFile && MissingKey)
    AppendToFile(dumpName_, "\r\n" + DumpHeaderLine() + "\r\nPosErrorDeleteKey\r\n");
}

// Writes the list whatever its class, even when it is empty, and leaves the entries in place.
void TIFDErrorHandler::LogWithoutEnd() {
  AppendToFile(dumpName_, DumpLines(true));
}

TIFDErrorHandler &ErrorCollector() {
  return *collectorSlot();
}

// Null installs a fresh default collector, so ErrorCollector has an object to return. The previous
// collector is destroyed with its entries, and references obtained from ErrorCollector before the
// call must not be used any more.
void SetErrorCollector(std::unique_ptr<TIFDErrorHandler> collector) {
  collectorSlot() = collector ? std::move(collector) : std::make_unique<TIFDErrorHandler>();
}

} // namespace quivel::recordstore
