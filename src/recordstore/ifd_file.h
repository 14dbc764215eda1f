#pragma once

// TIFDFile: the object through which the rest of the program reaches one data file of the
// record store (name + ".DAT" with its index name + ".IX"). It owns the caller's record buffer
// (or borrows one), an old-record copy from which it learns which keys a change touches, the key
// definitions and the key builder that turns a record into its keys.
//
// Files are opened on demand: the first operation that needs them opens them, and the open-file
// ring keeps the number of operating-system files within a budget by closing the least recently
// used objects, which reopen by themselves at their next use.
//
// Every operation runs inside the method frame (ifd_frame.h): afterwards the caller tests
// IfdErrorClass (ifd_errors.h). A class above 2 ends the program at the end of the operation.
//
// Calling order: Create (best in its TIFDFileSpec form); DefineKey for every key 1..NumKeys;
// optionally SetAutoNumber, SetFlushAfterWrite, SetRebuildProgress; use; Done (or destroy the
// object).

#include "recordstore/engine.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/restructure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quivel::recordstore {

// A key: at most 50 characters, compared as bytes.
using IFDKeyStr = std::string;
inline constexpr size_t IFDKeyMax = 50;

// Builds the key of a record for a key number (1-based). The record store never interprets keys
// except by comparing them. A key builder must not call the record store.
using TKeyBuilderFunc = std::function<IFDKeyStr(const void *record, uint16_t keyNr)>;

// The question routine: the object's Name and a question kind (1..8, see ifd_frame.h); true
// means yes (retry, rebuild, create). It must not call the record store.
using TIFDAskFunc = std::function<bool(const std::string &name, uint8_t kind)>;

// The progress routine of a reorganisation: the object's Name (up to 40 characters), the phase
// (0 start, 1 per record, 2 end) and, in phase 1, the engine's values (key number, records
// read, records written or keys added, record length, record); in phases 0 and 2 zeros and the
// record buffer.
using TRebuildProgressFunc =
    std::function<void(const std::string &name, uint8_t phase, int32_t keyNr, int32_t read,
                       int32_t written, int32_t length, const void *record)>;

// Question kinds.
inline constexpr uint8_t AskRecordLocked = 1;
inline constexpr uint8_t AskLockRecFailed = 2;
inline constexpr uint8_t AskLockFileBlockFailed = 3;
inline constexpr uint8_t AskRecordDeleted = 4;
inline constexpr uint8_t AskRebuildIndex = 5;
inline constexpr uint8_t AskCreateDataFile = 6;
inline constexpr uint8_t AskDriveNotReady = 7;
inline constexpr uint8_t AskUndefinedError = 8;

// The question routine that answers no to everything.
bool DefaultAsk(const std::string &name, uint8_t kind);

// One key definition.
struct TKeyDefRec {
  bool Defined = false;
  uint8_t KeyLength = 0; // 1..50
  bool Duplicates = false;
  int32_t *AutoField = nullptr; // a Longint inside Buffer; nullptr = no auto-number
  int32_t AutoStart = 1;
  int32_t AutoStep = 1;
};

class TIFDFile;

// What a reorganisation tells beyond the engine status.
struct TReorganizeOutcome {
  int32_t dropped = 0;   // records removed because an index without duplicates refused them
  int32_t empty = 0;     // records in use of nothing but zero bytes, not kept
  int32_t undecided = 0; // records kept that may have been deleted (the file could not tell)
  int32_t unnamed = 0;   // more deleted records by the header's count, which no link names
  std::string dumpName;  // the dump file describing them (empty when none was written)
};

// A saved position: key number (0 = physical order), reference, key and owner.
struct TIFDPosRec {
  uint16_t KeyNr = 0;
  int32_t Ref = 0;
  IFDKeyStr Key;
  TIFDFile *Owner = nullptr;
};

// The arguments of TIFDFile::Create by name, so that a call reads like the table of files it
// comes from:
//   TIFDFile::Create({.name = "KEVA1002", .fileName = DatenPfad + "KEVA1002",
//                     .recordLength = 103, .numKeys = 1, .keyBuilder = builder});
// The defaults are the values every data file of the program is constructed with.
struct TIFDFileSpec {
  std::string name = {};     // cut to 40 characters and folded to upper case
  std::string fileName = {}; // without extension; relative to ProgrammPfad unless absolute
  bool journal = false;
  bool shared = false;
  bool varLength = false;
  bool createIfMissing = true;
  uint16_t recordLength = 0; // of a variable-length file: its fixed part
  uint16_t numKeys = 0;
  void *buffer = nullptr; // nullptr: the object allocates bufferSize bytes
  std::optional<uint16_t> bufferSize = std::nullopt; // unset: recordLength
  TKeyBuilderFunc keyBuilder = {};
  uint16_t retries = 32;
};

// The magic of a valid object.
inline constexpr int32_t IfdObjectMagic = 0x11915158;
// The most keys of a data file.
inline constexpr uint16_t IfdMaxKeys = 110;

class TIFDFile {
public:
  // Constructs an object; nullptr when a check failed (the code is in the error collector and,
  // being of class 5, ends the program at the end of the construction). Name is cut to 40
  // characters and folded to upper case; FileName is taken relative to ProgrammPfad unless it
  // is absolute. Buffer nullptr lets the object allocate BufSize bytes. Reserved1 and
  // Reserved2 are accepted and ignored.
  static std::unique_ptr<TIFDFile> Create(const std::string &Name, const std::string &FileName,
                                          bool Journal, bool Shared, bool VarLength,
                                          bool CreateIfMissing, uint16_t RecLen, uint16_t NumKeys,
                                          void *Buffer, uint16_t BufSize,
                                          TKeyBuilderFunc KeyBuilder, uint16_t Retries,
                                          bool Reserved1 = true, bool Reserved2 = true);
  // The same from named arguments.
  static std::unique_ptr<TIFDFile> Create(const TIFDFileSpec &spec);

  // Runs Done when it has not run yet.
  virtual ~TIFDFile();
  TIFDFile(const TIFDFile &) = delete;
  TIFDFile &operator=(const TIFDFile &) = delete;

  // ---- Virtual operations -------------------------------------------------------------------

  // Closes the files, removes the object from the object lists (also when the close failed),
  // frees the buffers and invalidates the object. Later operations on it fail with 24607.
  virtual void Done();
  // True when the engine call that just failed is to be made again (retry loop).
  virtual bool LockRetry();
  // The key of a record for a key number: the key builder's result cut to 50 characters.
  virtual void BuildKey(const void *record, uint16_t keyNr, IFDKeyStr &key);
  // Repairs the data file and rebuilds its indexes (reorganisation).
  virtual void Reorganize();
  // Frees the key table.
  virtual void FreeKeys();

  // ---- Definition and buffers ---------------------------------------------------------------

  void DefineKey(uint16_t keyNr, uint16_t keyLength, bool duplicates);
  void SetFlushAfterWrite(bool flush);
  // For variable-length objects: the length of the next add or put (5..BufSize), and the most
  // bytes the next read may deliver (4 or more).
  void SetVarRecLength(uint16_t length);
  void SetVarReadLength(uint16_t length);
  void SetQuestion(uint16_t retries, TIFDAskFunc ask);
  void GetQuestion(uint16_t &retries, TIFDAskFunc &ask);
  void SetRebuildProgress(TRebuildProgressFunc progress);
  // The record buffer; nullptr when the frame failed.
  void *RecordBuffer();
  // Fills Buffer with BufSize zero bytes.
  void ClearRecord();
  // The key of the record in Buffer for a key number.
  void GetKey(uint16_t keyNr, IFDKeyStr &key);
  // Makes key keyNr an auto-number key on the Longint field inside Buffer.
  void SetAutoNumber(uint16_t keyNr, int32_t *field);

  // ---- File level ---------------------------------------------------------------------------

  // Closes and deletes the object's files; the next use creates an empty data file.
  void DeleteFileBlock();
  // Nothing but the frame: the object is valid and its files are open.
  void CheckOpen();
  void ReadLockFileBlock();
  void UnlockFileBlock();
  bool IsShared() const { return Shared; }
  bool FileBlockLocked(bool KeepStatus);
  bool FileBlockReadLocked(bool KeepStatus);

  // ---- Records and keys ---------------------------------------------------------------------

  void ReadRecord(int32_t ref);
  void AddRecord();
  void PutRecord();
  // Deletes the current record, then moves: 0 no move, 1 last, 2 first, 3 next, 4 previous
  // (in the order of the current key number, physical order when it is 0).
  void DeleteRecord(uint8_t mode);
  // The record whose key equals the key exactly (the first of equal keys).
  void SearchRecord(uint16_t keyNr, const IFDKeyStr &key);
  // The first record whose key is greater than or equal to the key.
  void FindRecord(uint16_t keyNr, const IFDKeyStr &key);
  void FirstRecord(uint16_t keyNr);
  void LastRecord(uint16_t keyNr);
  void NextRecord(uint16_t keyNr);
  void PrevRecord(uint16_t keyNr);
  // Index entries without reading a record.
  void NextKey(uint16_t keyNr, int32_t &ref, IFDKeyStr &key);
  void PrevKey(uint16_t keyNr, int32_t &ref, IFDKeyStr &key);
  void SeekKey(uint16_t keyNr, int32_t &ref, int direction, IFDKeyStr &key);
  void KeyPosition(uint16_t keyNr, uint16_t &position, int32_t ref, const IFDKeyStr &key,
                   uint16_t scale);
  void KeyAtPosition(uint16_t keyNr, uint16_t position, int32_t &ref, IFDKeyStr &key,
                     uint16_t scale);
  // Records in use; -1 on error.
  int32_t RecordCount();
  // Entries of an index; -1 on error.
  int32_t KeyCount(uint16_t keyNr);
  // CurRef; -1 on error.
  int32_t CurrentRef();
  void GetPosition(uint16_t keyNr, TIFDPosRec &pos);
  // Back to a saved position: mode 0 exact, 1 forward with fallback, 2 forward, 3 backward
  // with fallback, 4 backward.
  void GotoPosition(TIFDPosRec &pos, uint8_t mode);

  // ---- Data ---------------------------------------------------------------------------------

  std::string FullName; // path of the data file without extension
  std::string Name;     // up to 40 characters, folded to upper case
  bool Journal = false;
  bool Shared = false;
  bool ReadOnly = false;
  bool ForceReadOnly = false;
  bool VarLength = false;
  uint16_t RecLen = 0;
  uint16_t NumKeys = 0;
  uint8_t *Buffer = nullptr;
  uint16_t BufSize = 0;
  int32_t CurRef = -1;
  TIFDAskFunc Ask;
  TKeyBuilderFunc KeyBuilder;
  uint16_t Retries = 0;
  bool CreateIfMissing = false;
  bool FlushAfterWrite = false;
  uint16_t UseCount = 0; // shared users counted by the data-file catalogue

  // Read-only views of the internal state, for diagnostics and tests.
  TFileBlockRec *FileBlock() const { return fileBlock_; }
  const uint8_t *OldRecord() const { return oldCopy_.get(); }
  int32_t OldRef() const { return oldRef_; }
  uint16_t CurKeyNr() const { return curKeyNr_; }
  const TKeyDefRec *KeyDef(uint16_t keyNr) const;
  uint16_t VarReadLength() const { return varReadLen_; }
  uint16_t VarWriteLength() const { return varWriteLen_; }
  uint16_t BufferLength() const { return bufLen_; }
  int32_t Magic() const { return magic_; }

protected:
  TIFDFile() = default;
  // Construction steps after the frame's entry; false when a check failed.
  bool Construct(const std::string &name, const std::string &fileName, bool journal, bool shared,
                 bool varLength, bool createIfMissing, uint16_t recLen, uint16_t numKeys,
                 void *buffer, uint16_t bufSize, TKeyBuilderFunc keyBuilder, uint16_t retries);

private:
  friend struct IfdInternals;

  // Opening and closing (ifd_file.cpp).
  void EnsureOpen();
  void OpenFileBlock();
  int32_t CheckDefinition() const;
  void ReorganizeFileBlock();
  void CreateFileBlock();
  bool CloseFileBlock();
  TKeyDescriptors KeyDescriptors() const;
  uint16_t FilesNeeded() const;

  // Calls an engine operation in the retry loop and returns the class of its result.
  template <class F> int32_t Retry(F &&engineCall, bool openCounter = false);
  int32_t RetryClass() const;
  void RecordFailure(int32_t step, int32_t ref = 0, uint16_t keyNr = 0);

  // Records and keys (ifd_records.cpp).
  // Reads record ref into Buffer and the old-record copy. fromIndex: ref comes from an index
  // entry, so a record outside the file or not in use is damage of the index (10170).
  bool ReadByRef(int32_t ref, int32_t step, bool fromIndex = false);
  void ClearBeyondRecord(uint8_t *copy, size_t n);
  void GotoFoundEntry(uint16_t keyNr, int32_t ref, const IFDKeyStr &key);
  void FirstLastRecord(uint16_t keyNr, bool first);
  void NextPrevRecord(uint16_t keyNr, bool forward);
  void ResetVarLengths();
  void FlushIfWanted(int32_t step);
  bool FillAutoNumber(uint16_t keyNr);
  bool UndoKeyChanges(int changed);
  bool PhysicalMove(int direction, int32_t from, bool fallback);
  int32_t PhysicalFind(int32_t from, int direction);
  bool BufferEqualsOld() const;
  void AcceptBuffer();
  // Adds the keys 1..below-1 of Buffer for ref again (after a delete stopped at key `below`).
  void RestoreDeletedKeys(int32_t ref, uint16_t below);
  // True for the program's own files (isOwnFile hook), which the store repairs by itself.
  bool IsOwnFile() const;
  // The stamps of the open block's data and index files.
  struct PairStamp {
    TFileStamp data;
    TFileStamp index;
    bool operator==(const PairStamp &) const = default;
  };
  std::optional<PairStamp> StampPair(const std::string &dataName,
                                     const std::string &indexName) const;
  // After a close: remembers the pair as it was left when its open had found it sound.
  void RememberClosedPair();

  TFileBlockRec *fileBlock_ = nullptr;
  std::unique_ptr<TKeyDefRec[]> keys_;
  std::unique_ptr<uint8_t[]> ownedBuffer_;
  std::unique_ptr<uint8_t[]> readCopy_;
  std::unique_ptr<uint8_t[]> oldCopy_;
  int32_t readRef_ = -1;
  int32_t oldRef_ = -1;
  uint16_t varReadLen_ = 65520;
  uint16_t varWriteLen_ = 0;
  uint16_t bufLen_ = 0;
  uint16_t readLen_ = 0;
  uint16_t oldLen_ = 0;
  TRebuildProgressFunc rebuildProgress_;
  int32_t magic_ = 0;
  bool fileLocked_ = false;
  bool readLocked_ = false;
  uint16_t curKeyNr_ = 0;
  IFDKeyStr curKey_;
  int32_t curKeyRef_ = 0;
  int ringSlot_ = -1; // index of the object's open-file ring slot, -1 when none
  TReorganizeOutcome lastReorganize_;
  // The run of the last reorganisation, with its saved copy on the disk until what the user must
  // be told of it is on the disk too.
  TRestructureEnd restructureEnd_;
  // An own pair that passed the open's check and was then changed by nothing but the engine
  // stays sound: its stamps as this object closed it let the next open (the ring reopens
  // objects often) skip the check's reading of the data file while the files are unchanged.
  bool openedSound_ = false;
  std::string openDataName_; // the files of the open found sound
  std::string openIndexName_;
  std::optional<PairStamp> closedSound_;
  std::vector<IFDKeyStr> keyScratch_; // keys of the record being added
  IFDKeyStr moveKey_;                 // the key of a keyed move (NextRecord, PrevRecord)
};

// True when obj is a constructed object that Done has not destroyed. Compares pointers only,
// so a dangling pointer is safe to test.
bool IsValidIFDFile(const TIFDFile *obj);

// The base directory of relative file names, with a trailing separator.
inline std::string ProgrammPfad;

// The program's data directory as found at start, its working data directory and temporary
// directory (each with a trailing separator). The record store writes its error log into
// GefundenerDatenPfad and treats the files in DatenPfad and TempPfad as the program's own.
inline std::string GefundenerDatenPfad;
inline std::string DatenPfad;
inline std::string TempPfad;

// Folds a name as object names are stored: a-z to A-Z, OEM 132 to 142 and 148 to 153.
std::string FoldIFDName(const std::string &name);

// Sets the question routine handed to every object constructed afterwards.
void SetQuestionRoutine(TIFDAskFunc ask);
// The first object whose Name equals the folded name; nullptr and 12364 (class 1) when none.
TIFDFile *FindIFDFile(const std::string &name);
// Closes the files of every object in the open-file ring.
void CloseAllFileBlocks();

// Sortable five-character keys of Longints: LongToKey(0) = 81 80 80 80 80, and byte order
// equals numeric order.
void LongToKey(int32_t value, IFDKeyStr &key);
IFDKeyStr LongToKey(int32_t value);
int32_t KeyToLong(const IFDKeyStr &key);

} // namespace quivel::recordstore
