#pragma once

// Restructure of a data file: copies a data file record by record into a new data file
// through a conversion routine that may change each record, drop it or give it a new length.
//
// The old data file is first renamed to a saved copy (".SAV"); the new file is created empty,
// without keys and without an index file (the caller rebuilds the indexes). On success the
// saved copy is deleted; on failure the old data file is put back under its own name.
//
// Before the rename a run marker (".RST" beside the data file) is forced to the disk; it names
// the files, identifies the saved copy by its size, its header and a checksum of its whole
// content, and names the run by an id that the run writes into the header record of its new
// data file (past the header's bytes, where the format keeps zeros) while that file is
// unfinished; the id goes once the saved copy is gone, and the marker after it. A crash between
// the rename and the end leaves the saved copy on disk, maybe with an unfinished new data file
// beside it; the next restructure of the same name finds the marker, drops the unfinished file
// and copies again from the whole saved copy. The unfinished file is known by what it holds
// alone, whatever its name, place or times and those of the copy (a folder copied, moved or
// touched): the copy's records in use, in the run's order, each as the run writes it, up to where
// the run stopped, and what the run itself adds (its header, the deletions of its index rebuild
// on the records that rebuild refuses, zero bytes not yet written after what it wrote). A saved
// copy that no marker identifies is never taken over a data file (10465), and neither is one beside
// a data file that holds anything else: the run was finished and its copy and marker came back (a
// backup taken while it was going on, restored without overwriting, or a sync tool) beside a data
// file that may have been used since, or the unfinished file was changed since (a backup copied
// over it, records added in place). The markers of the program's previous versions named no run
// (the first named the copy by its size and header alone); beside them the data file is judged the
// same way.
//
// A marker or note is given its name only once its whole text is on the disk: made without a
// name where the file system can (O_TMPFILE), else written under a temporary name of the store's
// own beside it ("NAME.RST.tmp-quivel-" and 16 hex digits) and linked to its name, which fails
// where the name is taken. A file of such a temporary name that holds (the start of) a marker or
// note of the store and that no process holds is the leftover of a write a kill ended, and goes.
//
// A run holds its marker open and locked (flock) from writing it to removing it, and every look
// at a marker takes that lock first: a marker whose lock another process holds belongs to a run
// that is going on, and is neither read, taken over nor removed (its data file is in use, 10140).
// An entry under the marker's or the note's name that is no regular file (a folder, a link, a
// dangling one too) or that cannot be read is the user's: it is never taken for the store's.

#include "recordstore/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quivel::recordstore {

// Direction values of the record hook.
inline constexpr int kHookAfterRead = 1;
inline constexpr int kHookBeforeWrite = 0;

// Called after a record was read (kHookAfterRead) and before a record is written
// (kHookBeforeWrite) with the record, its length and the caller's user value.
using TRecordHook = std::function<void(void *record, int32_t length, int direction, intptr_t user)>;

// Turns an old record into a new one; returns whether to keep it. `length` comes in as the
// old record's length; for variable-length records the routine may set a new length (at most
// the size of the new record buffer). Leaving EngineOk false reports a failure.
using TConvertFunc =
    std::function<bool(const uint8_t *oldRecord, uint8_t *newRecord, int32_t &length)>;

// The key of a record for a key number (1-based), as the index rebuild asks for it. Reports
// failure by leaving EngineOk false.
using TRebuildKeyBuilder = std::function<void(const void *record, int32_t keyNr, std::string &key)>;

// The index rebuild that follows a repair's copy (see RebuildIndexes, with deletion of refused
// records): its keys tell which records of the new data file it deletes, the only records the
// repair's new data file ever holds as deleted. keyCount 0: no rebuild follows, and none are.
struct TRunsIndexRebuild {
  int32_t keyCount = 0;
  TKeyDescriptors keys{};
  TRebuildKeyBuilder keyBuilder;
};

// Record-length limits of a restructure or rebuild.
inline constexpr int32_t kMaxFixedRecLen = 65535;
inline constexpr int32_t kMaxVarRecLen = 65520;

// The moments of a run at which its files change state on the disk.
enum class TRestructureStep {
  Marked,           // the run marker is on the disk; the data file is still in place
  Saved,            // the old data file is the saved copy; no new data file yet
  Made,             // the new data file is made, and the marker names it; no record in it yet
  Copied,           // the new data file is complete on the disk; the saved copy is still there
  SavedCopyDropped, // the saved copy is gone; the marker is still there
  Noted,            // the caller's note for the user is on the disk; the saved copy still there
  Unmarked,         // the marker is gone too; the note waits until the user was told
};
// Called at each step when set: an observer of the run (the crash tests stop a run there).
extern std::function<void(TRestructureStep)> RestructureStepRoutine;

// A record that a restructure kept although the old file may have held it as deleted.
struct TUndecidedRecord {
  int32_t oldRef = 0; // its reference in the old file
  int32_t newRef = 0; // its reference in the new file
  std::string bytes;  // the record as written to the new file
};

class TRestructureEnd;

// Copies the data file of `name` (its index and saved copy beside it unless `name` names them)
// into a new data file of record length newRecLen through `convert`.
// Fixed-length files: every record of the old file (live or not) goes through the conversion.
// Variable-length files: every live variable-length record (invalid chains are skipped); the
// new record buffer has the size -lengthAllowance when that is negative, else the old record's
// length plus lengthAllowance. The installed EngineProgressRoutine is called after each record
// with (0, read, written, length read, record read).
// undecided: when given, the old file's chain of deleted records is weighed against its
// records. Every record is passed to the conversion whatever the chain says: a record in use
// reads 0 in its first four bytes, and so do a deleted record whose link was lost and a record
// that took a deleted one's place after the header was last written. The file cannot tell
// whether such a record was deleted where its header was written by a flush or a close (in-use
// byte 0), fewer records read as deleted than the header counts, and the header's first free or
// the link of a record that reads as deleted names the record. Each of these that the
// conversion keeps is written after all the other records (so that a record in use with the
// same key comes first to the indexes) and described in `undecided`. A link names such a record
// only where the chain reaches it, from the header's first free or from a deleted record, as a
// deleted record's link would: the continuation sections of a record in use name nothing, and
// a chain that holds together from the header to its end names nothing, whatever the header
// counts. `unnamed`, when given with `undecided`, receives how many more records the header
// counts as deleted, where the chain is broken, than read as deleted or are named (a lost link
// that no link names, such as the second of two neighbouring ones): they were passed to the
// conversion with the other records, and the file cannot say which they are.
// end: when given, a run that copied the whole file leaves its saved copy and its marker to the
// caller through it (see TRestructureEnd) instead of dropping them.
// rebuild: when given, the index rebuild that the caller runs over the new file; a new data file
// that an interrupted run left is taken for that run's own only where the records it holds as
// deleted are those the rebuild deletes (see RestructureInterrupted).
// Errors: 10412 a record length above the limit; 10465 saved copy and data file both exist
// and the saved copy is not the leftover of an interrupted run; 10399 the rename was denied;
// 10410 no data file and no saved copy; 10411 no memory; 10475 the conversion failed; 10460
// stopped by the progress routine; 10140 the marker is held by a run of another process (or
// cannot be opened); engine I/O errors.
void RestructureFile(const TPairName &name, int32_t newRecLen, int32_t oldRecLen, intptr_t user,
                     const TRecordHook &hook, const TConvertFunc &convert, int32_t lengthAllowance,
                     bool variable, std::vector<TUndecidedRecord> *undecided = nullptr,
                     int32_t *unnamed = nullptr, TRestructureEnd *end = nullptr,
                     const TRunsIndexRebuild *rebuild = nullptr);

// The end of a run that RestructureFile left to its caller: the new data file is complete and
// closed, the saved copy still holds the whole old data file, and the run's marker is on the
// disk, held by this process. The caller finishes what it builds on the new file (an index
// rebuild, the dump of what the run could not decide) and then ends the run with Drop. A run let
// go without a Drop (Release, or the end destroyed) stays on the disk as a kill would leave it:
// the next restructure of the same name drops the new file and copies again from the saved copy.
class TRestructureEnd {
public:
  TRestructureEnd();
  ~TRestructureEnd();
  TRestructureEnd(const TRestructureEnd &) = delete;
  TRestructureEnd &operator=(const TRestructureEnd &) = delete;

  // True while a run waits for its Drop.
  bool Pending() const;
  // Ends the pending run. `notice`, when not empty, is what the user must be told of the run; it
  // goes to the disk first, as the repair note of the data file (see TRepairNote), forced to the
  // disk and held by this process until Told, so that no kill from here on loses it: the next
  // open that finds the note tells it. A note that an earlier run left untold is kept in front
  // of it (Note holds both); one this run left before a kill is replaced. A file of that name
  // that is not a note of this store is never written over: the Drop fails (10140). Then the
  // saved copy and the marker go. False with the engine status set when the note could not be
  // written or the saved copy not dropped: the run is then let go, to be finished by the next
  // restructure. Without a pending run: true, and nothing is written.
  bool Drop(const std::string &notice = std::string());
  // What the last Drop put in the note, to be told before Told: an earlier run's untold note in
  // front of the notice. Empty when it wrote none.
  const std::string &Note() const;
  // The user was told the note of the last Drop: it goes.
  void Told();
  // Lets the run (and a note) go, leaving them on the disk.
  void Release();
  // Removes the dumps that attempts of this run wrote before a kill (a later attempt keeps one
  // aside under a numbered name): the dump files of the name of `ownDump` (this attempt's whole
  // dump; NAME.MSG and NAME-NNN.MSG, in any case) that the run's marker, written when the run
  // began, does not record as lying there then, and whose bytes begin `ownDump`'s. The marker
  // records them by their content (by where they lay, in the markers of the versions before), so
  // that the user's own files under dump names, empty ones too, stay after the folder was copied
  // or moved: as many files of each content stay as lay there. `removed`
  // receives their paths. False, and nothing removed, where the marker records none (a run that
  // a version before began, or one taken over from its marker).
  bool DropKilledAttemptsDumps(const std::string &ownDump, std::vector<std::string> &removed);
  // True when the last RestructureFile given this end stopped (10140) at the marker of a run
  // that another process holds, or its Drop at a note that another process tells: the file is
  // being repaired by another start of the program.
  bool AnotherRunHolds() const;

private:
  friend struct RestructureEndAccess;
  struct State;
  std::unique_ptr<State> state_;
  bool anotherRun_ = false;
};

// The repair note of a data file: what a repair must tell the user, left on the disk beside the
// data file ("NAME.RPT") from before the repair's saved copy goes until the user was told. A
// note is held (flock) by the process that writes or tells it, and a note that another process
// holds is left alone: that process tells it. A note is known by its first line; any other file
// of that name (in any case) is the user's and is left as it is.
class TRepairNote {
public:
  TRepairNote();
  ~TRepairNote();
  TRepairNote(const TRepairNote &) = delete;
  TRepairNote &operator=(const TRepairNote &) = delete;

  // Takes the note of the data file of `name` when one lies there and no other process
  // holds it; its text (empty for a note cut short by a crash while it was written, which says
  // nothing). Nothing when there is no note to take, or the file of its name is not a note;
  // the engine status stays as it is.
  std::optional<std::string> Take(const TPairName &name);
  // Removes the held note from the disk.
  void Remove();

private:
  friend class TRestructureEnd;
  struct Held;
  std::unique_ptr<Held> held_;
};

// What a look at the marker of a data file found.
enum class TRestructureLook {
  None,        // no run to finish: no marker, or one that identifies no saved copy
  Interrupted, // a run was interrupted: its marker identifies the saved copy on the disk, which
               // holds the whole old data file (a data file beside it is the run's unfinished
               // product)
  Running,     // a run of another process is going on (or the marker cannot be opened): the
               // engine status holds 10140
  Undecided,   // a marker of a run of the program's previous version lies beside a saved copy,
               // but does not identify it together with the data file beside it (which may hold
               // more than the copy): neither may be taken over the other
  Stale,       // a marker of this version identifies the saved copy beside it, but the data file
               // beside them is not its run's unfinished product: the run was finished and the
               // copy and the marker came back, or the data file was changed since the run was
               // interrupted; the data file is the one in use
};

// Looks at the marker of the data file of `name`, under its lock. A marker without a saved
// copy (a run that ended before its rename or after dropping the copy) is removed, the run's id
// first from the data file where it still stands there. Leaves the
// engine status as it is, except for Running.
// variable: the file holds variable-length records (the data file beside the copy is judged by
// its records).
// rebuild: the index rebuild that a repair of the file runs after its copy. The data file beside
// the copy is the run's unfinished product only where each of its records holds what the run
// writes there: the copy's record, that record as this rebuild deletes it (a record whose key
// an earlier one holds in a key without duplicates, with the link the rebuild gives it), or zero
// bytes in the one tail the run had not written yet. A record deleted or zero-filled otherwise
// was changed after the run (by the store, or another program of the format): not the run's.
TRestructureLook RestructureInterrupted(const TPairName &name, bool variable,
                                        const TRunsIndexRebuild &rebuild);

// The file that lies under the name of the marker or the repair note of the data file of
// `name` (found whatever the case of its name) and is neither, as the store knows them by
// their first line, else "". A repair that would need that name is not made: the store writes
// over and removes only the files it wrote.
std::string ForeignRepairFile(const TPairName &name);

// The saved copy of the data file of `name` when one lies on the disk (found whatever the
// case of its name), else "".
std::string ExistingSavedCopy(const TPairName &name);

// The marker of a restructure of the data file of `name` as it lies on the disk (found whatever
// the case of its name), else "".
std::string RepairMarkerOf(const TPairName &name);

// Allocates `size` zeroed bytes for a maintenance run, giving back buffer memory of the
// sequential I/O while memory is short; nullptr (with 10411) when nothing is left to give.
std::unique_ptr<uint8_t[]> AllocRecordBuffer(int64_t size);

} // namespace quivel::recordstore
