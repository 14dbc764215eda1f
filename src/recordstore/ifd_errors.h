#pragma once

// The codes of the data-file object shell, their error classes, and the error collector that
// records every failure of a record store operation.
//
// Calling convention of the whole program: after every operation of a TIFDFile (or of a global
// routine of the record store) the caller tests IfdErrorClass:
//   0  success
//   1  not found, end of file or index, deleted record, a key refused by an index without
//      duplicates, no object of that name
//   2  a conflict that the user chose not to retry (and bad user data that was refused)
//   3..5, 99  severe: the program ends when the operation leaves its frame
//
// Codes below 12288 are the engine's (engine_file.h); the shell's own codes sit in blocks of 4096
// from 12288 on, and the block decides the class.

#include <cstdint>
#include <memory>
#include <string>

namespace quivel::recordstore {

class TIFDFile;

// The highest class of the errors collected during the current or last operation.
inline int32_t IfdErrorClass = 0;

// ---------------------------------------------------------------------------------------------
// Codes of the object shell.

inline constexpr int32_t IfdErrRecordDeleted = 12289;      // the record read is deleted
inline constexpr int32_t IfdErrMissingNoCreate = 12323;    // data file missing, may not create
inline constexpr int32_t IfdErrCreateDeclined = 12328;     // data file missing, creation declined
inline constexpr int32_t IfdErrPositionNotFound = 12351;   // GotoPosition found no index entry
inline constexpr int32_t IfdErrNoPhysicalRecord = 12357;   // physical order: no record in use
inline constexpr int32_t IfdErrNoSuchObject = 12364;       // FindIFDFile: no object of that name
inline constexpr int32_t IfdErrCloseAfterMismatch = 24590; // close after a definition mismatch
inline constexpr int32_t IfdErrRecLenMismatch = 24591;     // file's record length differs
inline constexpr int32_t IfdErrAutoNumber = 24592;         // auto-number impossible
inline constexpr int32_t IfdErrEngineStart = 24604;        // the engine's start failed
inline constexpr int32_t IfdErrRingFull = 24606;           // open-file ring cannot free files
inline constexpr int32_t IfdErrInvalidObject = 24607;      // object nil, never built or destroyed
inline constexpr int32_t IfdErrUndoKeyChange = 24642;      // undoing a key change failed
inline constexpr int32_t IfdErrIndexMismatch = 24653;      // index does not match the keys
inline constexpr int32_t IfdErrRepairRunning = 24676;      // another start repairs the data file
inline constexpr int32_t IfdErrNotStarted = 28675;         // record store not started
inline constexpr int32_t IfdErrEmptyFileName = 28677;      // empty file name
inline constexpr int32_t IfdErrNoKeyTable = 28678;         // keys without a key table
inline constexpr int32_t IfdErrNoBuffer = 28679;           // no record buffer
inline constexpr int32_t IfdErrNoReadCopy = 28680;         // no read copy
inline constexpr int32_t IfdErrNoOldCopy = 28681;          // no old-record copy
inline constexpr int32_t IfdErrRecLenTooSmall = 28682;     // record length too small
inline constexpr int32_t IfdErrTooManyKeys = 28683;        // more than 110 keys
inline constexpr int32_t IfdErrKeyTooLong = 28685;         // key length above 50
inline constexpr int32_t IfdErrAddLinkNotZero = 28689;     // AddRecord: first Longint not 0
inline constexpr int32_t IfdErrUndoKeyCount = 28690;       // undo found fewer changed keys
inline constexpr int32_t IfdErrPutNoCurrent = 28691;       // PutRecord without current record
inline constexpr int32_t IfdErrPutLinkNotZero = 28692;     // PutRecord: first Longint not 0
inline constexpr int32_t IfdErrDeleteNoCurrent = 28694;    // DeleteRecord without current record
inline constexpr int32_t IfdErrFileLimitTooSmall = 28698;  // open-file limit below 7
inline constexpr int32_t IfdErrKeyNumber = 28709;          // key number outside 1..NumKeys
inline constexpr int32_t IfdErrKeyUndefined = 28710;       // a key not defined at open
inline constexpr int32_t IfdErrAutoFieldOutside = 28711;   // auto-number field outside Buffer
inline constexpr int32_t IfdErrDeleteMoveKey = 28714;      // current key number above NumKeys
inline constexpr int32_t IfdErrMoveNoCurrent = 28715;      // Next/PrevRecord without current
inline constexpr int32_t IfdErrVarWriteTooLong = 28716;    // variable write length > BufSize
inline constexpr int32_t IfdErrKeyLengthZero = 28717;      // key length 0
inline constexpr int32_t IfdErrFixedBufSize = 28718;       // fixed length: BufSize <> RecLen
inline constexpr int32_t IfdErrAutoKeyUndefined = 28721;   // SetAutoNumber on undefined key
inline constexpr int32_t IfdErrObjectsAlive = 28724;       // Exit with objects constructed
inline constexpr int32_t IfdErrAutoKeyBuilder = 28726;     // builder ignores the auto-number
inline constexpr int32_t IfdErrNoKeyBuilder = 28727;       // keys without a key builder
inline constexpr int32_t IfdErrNameInUse = 28728;          // name used by another object
inline constexpr int32_t IfdErrPositionOwner = 28736;      // GotoPosition: owner not valid
inline constexpr int32_t IfdErrVarReadTooShort = 28739;    // variable read length below 4
inline constexpr int32_t IfdErrVarWriteTooShort = 28740;   // variable write length 4 or less
inline constexpr int32_t IfdErrPhysicalNoCurrent = 28742;  // physical move without current
inline constexpr int32_t IfdErrVarNoWriteLength = 28743;   // variable add/put without length
inline constexpr int32_t IfdErrAlreadyStarted = 28744;     // InitDateiverwaltung while started
inline constexpr int32_t IfdErrDeleteChanged = 28752;      // DeleteRecord after a change
inline constexpr int32_t IfdErrVarBufSize = 28754;         // variable: RecLen not below BufSize
inline constexpr int32_t IfdErrEmptyName = 28761;          // empty name
inline constexpr int32_t IfdErrBusy = 28770;               // re-entry while an operation runs

// One line of the table of shell codes.
struct ShellCodeInfo {
  int32_t code;
  int32_t errorClass;
  const char *condition; // English description, for logs and diagnostics
};

// Every code of the object shell with its class, in ascending order of code.
const ShellCodeInfo *ShellCodeTable(int *count);

// Class of a code: for engine codes (below 12288) the engine's class, otherwise the number of
// its 4096-block minus 2 when that is 1..5, else 99.
int32_t ErrorClassOf(int32_t code);
// Class of the code in EngineError.
int32_t ErrorClassOf();

// The class under which a failure is recorded. It equals ErrorClassOf except for the errors
// that a user's file or a foreign record can cause: a logbook with another record length
// (24591), a variable-record length taken from a damaged field (28716), a key longer than its
// index (10125) and a call on an object that is not there (24607). Those are refused with a
// message instead of ending the program: 10125 as class 1 (a key refused, rolled back like a
// duplicate), the others as class 2.
int32_t RecordedClassOf(int32_t code);
// True for the codes that RecordedClassOf lowers.
bool IsRefusedUserDataCode(int32_t code);

// The code shown to users: the code itself below 12288, else its number within its block.
int32_t DisplayCode(int32_t code);

// ---------------------------------------------------------------------------------------------
// Error collector.

struct TIFDErrorEntry {
  int32_t Class = 0;
  int32_t Code = 0;
  uint16_t KeyNr = 0;
  int32_t Ref = 0;
  uint16_t ProcId = 0;
  uint16_t SubProcId = 0;
  int32_t Step = 0; // which failure point of the operation, counted from 1
  uint8_t Reserved = 0;
  uint16_t OsError = 0;     // EngineOsError of the first failed system call
  uint16_t OsOperation = 0; // EngineOsOperation of it
  TIFDFile *Object = nullptr;
};

inline constexpr int IfdMaxErrorEntries = 4;

// The class argument of AddError that stands for "the class of the code".
inline constexpr int32_t ClassOfCode = -1;

// Where in an operation an error arose: the failure point of the operation (counted from 1),
// the record reference and the key number it concerned (0 when none).
struct TErrorPlace {
  int32_t step = 0;
  int32_t ref = 0;
  uint16_t keyNr = 0;
};

// Collects the failures of the running operation (at most four entries; later errors overwrite
// the fourth) and reports them at program end through the virtual HandleError.
class TIFDErrorHandler {
public:
  TIFDErrorHandler();
  virtual ~TIFDErrorHandler() = default;

  // Records one error. Class -1 (ClassOfCode) stands for the class of the code
  // (RecordedClassOf). IfdErrorClass rises to the entry's class.
  void AddError(TIFDFile *obj, int32_t errorClass, int32_t step, int32_t ref, uint16_t keyNr,
                int32_t code);
  // The same with the place named: AddError(this, code, {.step = 2, .ref = ref}).
  void AddError(TIFDFile *obj, int32_t code, const TErrorPlace &at,
                int32_t errorClass = ClassOfCode) {
    AddError(obj, errorClass, at.step, at.ref, at.keyNr, code);
  }
  // Empties the entries, sets IfdErrorClass to 0 and resets the engine status. The missing-key
  // flag stays.
  void Clear();
  // Index 1..4 of the first entry with the highest class; 0 when no entry has a class above 0.
  int WorstEntry() const;
  // A copy of entry i (1-based); all zeros for 0 or an index above the count.
  TIFDErrorEntry GetEntry(int i) const;
  int Count() const { return count_; }
  void SetDumpName(const std::string &name) { dumpName_ = name; }
  const std::string &DumpName() const { return dumpName_; }

  // Reports what the collector holds, at program end. This version writes the dump lines
  // (DumpLines) to standard output (ToScreen) and appends them to the dump file (ToFile) when
  // IfdErrorClass is above 2, and the line "PosErrorDeleteKey" when the missing-key flag is set.
  virtual void HandleError(bool ToScreen, bool ToFile);
  // Appends what the collector holds to the error log while the program goes on (damage that
  // is repaired without ending the program). This version appends the dump lines.
  virtual void LogWithoutEnd();

  // The dump text of the present entries, lines ended by CR LF; withHeader adds the line with
  // the date and time.
  std::string DumpLines(bool withHeader) const;

  bool MissingKey = false;           // a key to be deleted was not in its index; never cleared
  TIFDFile *CurrentObject = nullptr; // the object of the running operation
  uint16_t ProcId = 0;
  uint16_t SubProcId = 0;

protected:
  // "*->  yyyy:mm:dd  hh:nn" with space-padded numbers.
  static std::string DumpHeaderLine();
  // Appends text to the dump file, creating it; stops silently on an error.
  static void AppendToFile(const std::string &path, const std::string &text);

  int count_ = 0;
  TIFDErrorEntry entries_[IfdMaxErrorEntries];
  std::string dumpName_ = "IFDErr.Dmp";
};

// The record store's current collector (the program installs its own descendant).
TIFDErrorHandler &ErrorCollector();
// Replaces the collector; nullptr installs a fresh TIFDErrorHandler.
void SetErrorCollector(std::unique_ptr<TIFDErrorHandler> collector);

// Sets the collector's sub-procedure id for the lifetime of the object and restores the previous
// one afterwards, so an entry names the innermost step that failed.
class SubProc {
public:
  explicit SubProc(uint16_t id) : saved_(ErrorCollector().SubProcId) {
    ErrorCollector().SubProcId = id;
  }
  ~SubProc() { ErrorCollector().SubProcId = saved_; }
  SubProc(const SubProc &) = delete;
  SubProc &operator=(const SubProc &) = delete;

private:
  uint16_t saved_;
};

} // namespace quivel::recordstore
