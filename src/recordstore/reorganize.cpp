#include "recordstore/reorganize.h"

#include "platform/files.h"
#include "recordstore/dump_file.h"
#include "recordstore/restructure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quivel::recordstore {

namespace {

// Writes the dump entries of the records of nothing but zero bytes (of the given lengths) that
// the restructure dropped, into the run's dump (after the rebuild's entries, when it wrote
// some). They had no reference in the new file, and the old one is gone with the old file.
void dumpEmptyRecords(const TPairName &name, const std::vector<int32_t> &lengths,
                      TRebuildReport &rep) {
  const TEngineStatus status = SaveEngineStatus();
  ResetEngineStatus();
  DumpFile dump(ForceExtension(name.data, "MSG"), rep, rep.dumpWritten);
  const std::string head =
      std::string("Empty record not kept") + kCrLf + "Data record deleted - Dump follows" + kCrLf;
  for (const int32_t length : lengths) {
    const std::string zeros(size_t(length), '\0');
    if (!dump.write(head) || !dump.write(zeros) || !dump.write(std::string(kCrLf) + kCrLf))
      break;
  }
  dump.close();
  rep.emptyDropped = int32_t(lengths.size());
  if (!status.ok)
    RestoreEngineStatus(status); // the rebuild's failure comes first
}

// Writes the dump entries of the kept records that may have been deleted, those the rebuild
// left in the new file (it deletes one whose key a record in use holds in an index without
// duplicates, and describes it as refused), and counts them in the report.
void dumpUndecidedRecords(const TPairName &name, int32_t recLen, int32_t keyCount,
                          const TRebuildKeyBuilder &keyBuilder,
                          const std::vector<TUndecidedRecord> &undecided, TRebuildReport &rep) {
  const TEngineStatus status = SaveEngineStatus();
  ResetEngineStatus();
  TEngineFile data;
  EngineFileSetName(data, FileBlockNames(name).data);
  const bool opened = EngineFileOpen(data, true, false);
  DumpFile dump(ForceExtension(name.data, "MSG"), rep, rep.dumpWritten);
  for (const TUndecidedRecord &r : undecided) {
    int32_t link = 0;
    ResetEngineStatus();
    if (opened && EngineFileRead(data, int64_t{r.newRef} * recLen, &link, sizeof link) && link != 0)
      continue; // deleted by the rebuild, and described by it
    std::string line = "Ref: " + std::to_string(r.newRef) + " kept, may have been deleted";
    if (keyCount > 0) {
      // The key builder reads the record as the rebuild gives it: at least L bytes.
      std::string record = r.bytes;
      if (record.size() < size_t(recLen))
        record.resize(size_t(recLen), '\0');
      std::string key;
      ResetEngineStatus();
      keyBuilder(record.data(), 1, key);
      if (key.size() > size_t(kMaxKeyLength))
        key.resize(kMaxKeyLength);
      line = "Key:<" + key + "> " + line;
    }
    ResetEngineStatus();
    if (!dump.write(line + kCrLf + "Data record kept - Dump follows" + kCrLf) ||
        !dump.write(r.bytes) || !dump.write(std::string(kCrLf) + kCrLf))
      break;
    ++rep.keptUndecided;
  }
  const TEngineStatus written = SaveEngineStatus(); // a failed write of the dump stands
  dump.close();
  if (opened)
    EngineFileClose(data);
  RestoreEngineStatus(status.ok ? written : status); // the rebuild's failure comes first
}

// One repair, one dump: an attempt at the same repair that a kill ended before the repair was
// done wrote the same dump as this run, or the start of it (a repair from the same saved copy
// writes the same dump, and a killed one stops somewhere in it; one killed right after it made
// its dump left it empty), and the next attempt kept it aside under a numbered name (see
// DumpFile). A run's marker records the dump files that lay there when the run began: every
// other one whose bytes begin this run's dump is a killed attempt's, wherever a kill hit between
// keeping one aside and making the next, and goes; those that lay there before stay, a file of
// the user's under the dump's name too, empty or not.
// A run taken over from a marker of the versions before records none: for it, the numbers below
// the one this run kept belong to the attempts before, as far as each is such a beginning of this
// run's dump: they all go. The first that is not one (an earlier repair's dump) and every dump
// below it stay.
void dropKilledAttemptsDump(TRebuildReport &rep, TRestructureEnd &end) {
  if (!rep.dumpWritten)
    return;
  std::vector<std::string> removed;
  if (end.DropKilledAttemptsDumps(rep.dumpName, removed)) {
    if (std::find(removed.begin(), removed.end(), rep.keptDumpName) != removed.end())
      rep.keptDumpName.clear();
    return;
  }
  if (rep.keptDumpName.empty())
    return;
  // Read past the engine.
  const std::optional<std::string> own = platform::readWholeFile(rep.dumpName);
  const std::string &kept = rep.keptDumpName;
  const size_t dash = kept.size() >= 8 ? kept.size() - 8 : std::string::npos; // "-NNN.MSG"
  if (!own || dash == std::string::npos || kept[dash] != '-')
    return;
  const std::string stem = kept.substr(0, dash);
  int number = std::atoi(kept.substr(dash + 1, 3).c_str());
  bool droppedNewest = false;
  for (; number >= 1; --number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03d.MSG", number);
    const std::string name = stem + suffix;
    const std::optional<std::string> earlier = platform::readWholeFile(name);
    if (!earlier || own->compare(0, earlier->size(), *earlier) != 0 ||
        std::remove(name.c_str()) != 0)
      break;
    droppedNewest = droppedNewest || name == kept;
  }
  if (droppedNewest)
    rep.keptDumpName.clear();
}

void reorganize(const TPairName &name, int32_t recLen, int32_t keyCount,
                const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder, bool variable,
                TRebuildReport *report, TRestructureEnd *end) {
  TRebuildReport localReport;
  TRebuildReport &rep = report ? *report : localReport;
  rep = TRebuildReport{};
  // Records of nothing but zero bytes are not brought back (see KeepLiveRecords), but they
  // were records in use: each is described in the dump file and counted in the report.
  std::vector<int32_t> emptyLengths;
  const TConvertFunc keep = [&](const uint8_t *oldRecord, uint8_t *newRecord, int32_t &length) {
    int32_t link = 0;
    std::memcpy(&link, oldRecord, sizeof link);
    const bool kept = KeepLiveRecords(oldRecord, newRecord, length);
    if (!kept && link == 0)
      emptyLengths.push_back(length);
    return kept;
  };
  std::vector<TUndecidedRecord> undecided;
  // The saved copy stays until the indexes are built and the dump says what the run could not
  // decide: a kill before that finishes the run again from the saved copy, which still tells.
  TRestructureEnd ownEnd;
  TRestructureEnd &runEnd = end ? *end : ownEnd;
  int32_t unnamed = 0;
  // The rebuild below deletes records of the new file: an earlier run's unfinished file that
  // holds its deletions is still that run's.
  TRunsIndexRebuild rebuild;
  if (keyCount > 0)
    rebuild = TRunsIndexRebuild{keyCount, keys, keyBuilder};
  RestructureFile(name, recLen, recLen, 0, TRecordHook{}, keep, 0, variable, &undecided, &unnamed,
                  &runEnd, &rebuild);
  if (!EngineOk)
    return; // the old data file is back as it was
  if (keyCount > 0) {
    bool dumpWritten = false;
    RebuildIndexes(name, keyCount, keys, 0, TRecordHook{}, dumpWritten, true, keyBuilder, variable,
                   &rep);
  }
  rep.undecidedUnnamed = unnamed; // the rebuild's report begins empty
  if (!undecided.empty())
    dumpUndecidedRecords(name, recLen, keyCount, keyBuilder, undecided, rep);
  if (!emptyLengths.empty())
    dumpEmptyRecords(name, emptyLengths, rep);
  if (!EngineOk) {
    runEnd.Release(); // the next run finishes it from the saved copy
    return;
  }
  dropKilledAttemptsDump(rep, runEnd);
  if (!end)
    runEnd.Drop();
}

} // namespace

bool KeepLiveRecords(const uint8_t *oldRecord, uint8_t *newRecord, int32_t &length) {
  int32_t link = 0;
  std::memcpy(&link, oldRecord, sizeof link);
  if (link != 0)
    return false;
  // A record of nothing but zero bytes cannot be told from one that the disk or a crash wiped,
  // often a deleted record whose chain link was lost; copying it would bring such a record
  // back as a record in use. The reorganisation describes each one it drops in the dump.
  if (std::all_of(oldRecord, oldRecord + length, [](uint8_t b) { return b == 0; }))
    return false;
  std::memcpy(newRecord, oldRecord, size_t(length));
  return true;
}

void ReorganizeFixed(const TPairName &name, int32_t recLen, int32_t keyCount,
                     const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                     TRebuildReport *report, TRestructureEnd *end) {
  reorganize(name, recLen, keyCount, keys, keyBuilder, false, report, end);
}

void ReorganizeVariable(const TPairName &name, int32_t recLen, int32_t keyCount,
                        const TKeyDescriptors &keys, const TRebuildKeyBuilder &keyBuilder,
                        TRebuildReport *report, TRestructureEnd *end) {
  reorganize(name, recLen, keyCount, keys, keyBuilder, true, report, end);
}

} // namespace quivel::recordstore
