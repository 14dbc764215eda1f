// The open-time check of a file pair (integrity.h).
//
// Page marks: every page number 1..allocated pages of a key gets at most one mark, free (on the
// chain of freed pages) or tree (reached from the root). A second mark of any kind is damage:
// a page on the chain twice is a cyclic chain, a tree page reached twice a cyclic or shared
// child, a page both free and in the tree the fault that would hand a live page out as new. A
// page left without a mark is lost to the key.

#include "recordstore/integrity.h"

#include "recordstore/engine_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quivel::recordstore {

namespace {

enum class Mark : uint8_t { None, Free, Tree };

bool ReportDamage() {
  SetEngineError(kErrChainDamaged);
  return false;
}

bool CheckDataHeader(TFileBlockRec &block) {
  const TKeyState &d = block.data();
  const int64_t size = EngineFileSize(block.dataFile);
  if (size < 0)
    return false;
  const int64_t length = d.size;
  if (length < kMinRecordLength || d.allocated < 0 || d.freeCount < 0 ||
      d.freeCount > d.allocated || (int64_t{d.allocated} + 1) * length > size)
    return ReportDamage();
  if (d.firstFree != -1 && (d.firstFree < 1 || d.firstFree > d.allocated))
    return ReportDamage();
  return true;
}

// One key: its counters, its chain of freed pages and the tree above the leaves.
class KeyCheck {
public:
  KeyCheck(TFileBlockRec &block, int k, int64_t slotsInFile)
      : block_(block), k_(k), state_(KeyState(block, k)), slotsInFile_(slotsInFile) {}

  // countersOnly: the header's counters alone, nothing read from the file.
  bool run(bool countersOnly) {
    const TKeyState &s = state_;
    const int64_t e = s.entriesPerPage == 0 ? kMaxEntriesPerPage : s.entriesPerPage;
    if (s.allocated < 0 || s.allocated > slotsInFile_ || s.freeCount < 0 ||
        s.freeCount > s.allocated || s.root < 0 || s.root > s.allocated || s.entryCount < 0 ||
        s.entryCount > int64_t{s.allocated} * e || (s.root == 0) != (s.entryCount == 0))
      return ReportDamage();
    if (countersOnly)
      return true;
    marks_.assign(static_cast<size_t>(s.allocated) + 1, Mark::None);
    if (!checkFreeChain() || !checkTree())
      return false;
    // Every page handed out is in the tree or free: a page that is neither was lost (a chain
    // of freed pages cut short, its count made to fit) and would never be used again.
    if (std::find(marks_.begin() + 1, marks_.end(), Mark::None) != marks_.end())
      return ReportDamage();
    return true;
  }

private:
  bool mark(int32_t page, Mark m) {
    if (page < 1 || page > state_.allocated)
      return ReportDamage();
    Mark &slot = marks_[static_cast<size_t>(page)];
    if (slot != Mark::None)
      return ReportDamage();
    slot = m;
    return true;
  }

  // The link of each freed page is read past the read cache: the pages lie all over the file.
  bool checkFreeChain() {
    int32_t page = state_.firstFree;
    for (int32_t i = 0; i < state_.freeCount; ++i) {
      if (!mark(page, Mark::Free))
        return false;
      int32_t link = 0;
      if (!EngineFileReadPastCache(block_.indexFile, PageOffset(block_, k_, page), &link,
                                   sizeof link))
        return false;
      page = link;
    }
    return page == -1 || ReportDamage();
  }

  // Reads page `page` into `page_` and checks it as ExpandPage does, plus: a tree page holds an
  // entry, and its children are all zero (a leaf) or all set (an inner page).
  bool read(int32_t page, bool &leaf) {
    const auto size = static_cast<size_t>(state_.size);
    if (size > compact_.size())
      return ReportDamage();
    if (!EngineFileRead(block_.indexFile, PageOffset(block_, k_, page), compact_.data(), size))
      return false;
    MemPage p(memory_.data(), memory_.size());
    if (!ExpandPage(compact_.data(), size, state_.keyLength, state_.entriesPerPage,
                    state_.allocated, p))
      return false;
    if (p.count() < 1)
      return ReportDamage();
    leaf = p.child0() == 0;
    for (int i = 1; i <= p.count(); ++i) {
      if ((p.child(i) == 0) != leaf)
        return ReportDamage();
    }
    return true;
  }

  bool checkTree() {
    if (state_.root == 0)
      return true;
    // The depth, from the leftmost path.
    int depth = 0;
    for (int32_t page = state_.root; page != 0;) {
      if (++depth > kMaxPathDepth)
        return ReportDamage();
      bool leaf = false;
      if (!read(page, leaf))
        return false;
      page = MemPage(memory_.data(), memory_.size()).child0();
    }
    // Level by level down to the leaves, whose numbers come from their parents unread.
    std::vector<int32_t> level{state_.root};
    if (!mark(state_.root, Mark::Tree))
      return false;
    for (int d = 1; d < depth; ++d) {
      std::vector<int32_t> next;
      for (int32_t page : level) {
        bool leaf = false;
        if (!read(page, leaf))
          return false;
        if (leaf)
          return ReportDamage();
        const MemPage p(memory_.data(), memory_.size());
        for (int i = 0; i <= p.count(); ++i) {
          if (!mark(p.child(i), Mark::Tree))
            return false;
          next.push_back(p.child(i));
        }
      }
      level.swap(next);
    }
    return true;
  }

  TFileBlockRec &block_;
  int k_;
  const TKeyState &state_;
  int64_t slotsInFile_;
  std::vector<Mark> marks_;
  std::array<uint8_t, kMemPageSize> compact_{};
  alignas(8) std::array<uint8_t, kMemPageSize> memory_{};
};

} // namespace

void EngineCheckFileBlock(TFileBlockRec *block, bool unchangedSinceChecked) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok() || !CheckDataHeader(*block) || block->keyCount == 0)
    return;
  const int64_t size = EngineFileSize(block->indexFile);
  if (size < 0)
    return;
  if (block->slotSize <= 0) {
    ReportDamage();
    return;
  }
  // Slot 0 holds the headers; pages 1.. lie in the whole slots after it.
  const int64_t slotsInFile = size / block->slotSize - 1;
  for (int k = 1; k <= block->keyCount; ++k) {
    if (!KeyCheck(*block, k, slotsInFile).run(unchangedSinceChecked))
      return;
  }
}

namespace {

// One mark per record (element 0 unused), a bit each: the memory of a check is new at every
// first open, and taking it costs more than using it.
class RecordMarks {
public:
  explicit RecordMarks(int64_t records) : words_(static_cast<size_t>(records / 64 + 1), 0) {}
  bool test(int64_t ref) const {
    return (words_[static_cast<size_t>(ref >> 6)] >> (ref & 63) & 1u) != 0;
  }
  void set(int64_t ref) { words_[static_cast<size_t>(ref >> 6)] |= uint64_t{1} << (ref & 63); }

private:
  std::vector<uint64_t> words_;
};

// What a scan of the data file keeps of its records, as little as the checks need: the memory
// of a check is new at every first open, and on a long file taking it and reaching into it cost
// more than the reading. One longint per record (element 0 unused):
// - without sections (fixed length, or a file too long for the section check): the record's first
//   longint, 0 for a record in use, else the link of the chain of deleted records;
// - with sections: for the first section of a record in use (first longint 0) the tag kFirst, and
//   for a record whose first byte is 1 (a continuation section, or a deleted section whose link
//   happens to begin so) the tag kContinued, each with the section's last longint (its link to the
//   next section of its record); for every other record its first longint, where that can be a
//   link (-1 or a reference of the file), else kNoLink. The first longint of a record tagged
//   kContinued is kept aside where it can be a link.
struct DataScan {
  static constexpr int32_t kFirst = int32_t{1} << 29;
  static constexpr int32_t kContinued = int32_t{1} << 30;
  static constexpr int32_t kNextMask = kFirst - 1; // the link of a tagged record
  static constexpr int32_t kNoLink = -2;

  std::vector<int32_t> value;
  // (reference, first longint) of the records tagged kContinued whose first longint can be a
  // link, in the order of the references.
  std::vector<std::pair<int32_t, int32_t>> linksAside;
  int64_t zeros = 0;   // records whose first longint is 0
  bool tagged = false; // kept with sections

  // The first longint of a record (as far as it can be a link).
  int32_t linkOf(int32_t ref) const {
    const int32_t v = value[static_cast<size_t>(ref)];
    if (!tagged || v < 0)
      return v;
    if ((v & kFirst) != 0)
      return 0;
    if ((v & kContinued) == 0)
      return v;
    const auto it = std::lower_bound(linksAside.begin(), linksAside.end(),
                                     std::pair<int32_t, int32_t>{ref, INT32_MIN});
    return it != linksAside.end() && it->first == ref ? it->second : kNoLink;
  }
};

// Reads the first longint of every record 1..allocated in runs of about 1 MB and counts those
// that are 0 (records in use, first sections of variable-length ones); with `keep` the scan also
// fills in what DataScan keeps of them, tagged for the section check where `sections` is set.
// False when a read failed.
bool ScanLinks(TFileBlockRec &block, bool keep, bool sections, DataScan &scan) {
  const TKeyState &d = block.data();
  const auto length = static_cast<size_t>(d.size);
  // A run buffer no longer than the file: most files are far shorter than a run, and a buffer
  // of a whole megabyte cleared for every check costs more than the scan of such a file.
  const size_t perRun =
      std::max<size_t>(1, std::min<size_t>((size_t{1} << 20) / length,
                                           static_cast<size_t>(std::max(d.allocated, 0))));
  std::vector<uint8_t> run(perRun * length);
  if (keep)
    scan.value.resize(static_cast<size_t>(d.allocated) + 1);
  sections = sections && keep;
  scan.tagged = sections;
  const int32_t allocated = d.allocated;
  const auto asNext = [allocated](int32_t next) {
    return next >= 0 && next <= allocated ? next : DataScan::kNextMask;
  };
  int64_t zeros = 0;
  for (int64_t ref = 1; ref <= d.allocated;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(perRun, d.allocated - ref + 1));
    if (!EngineFileReadPastCache(block.dataFile, ref * d.size, run.data(), n * length))
      return false;
    const uint8_t *at = run.data();
    int32_t *out = keep ? scan.value.data() + ref : nullptr;
    for (size_t i = 0; i < n; ++i, at += length) {
      int32_t link = 0;
      std::memcpy(&link, at, sizeof link);
      zeros += link == 0 ? 1 : 0;
      if (out == nullptr)
        continue;
      if (!sections) {
        out[i] = link;
        continue;
      }
      int32_t next = 0;
      std::memcpy(&next, at + length - sizeof next, sizeof next);
      if (link == 0) {
        out[i] = DataScan::kFirst | asNext(next);
      } else if (at[0] == 1) {
        out[i] = DataScan::kContinued | asNext(next);
        if (link >= -1 && link <= allocated)
          scan.linksAside.emplace_back(static_cast<int32_t>(ref) + static_cast<int32_t>(i), link);
      } else {
        out[i] = link >= -1 && link <= allocated ? link : DataScan::kNoLink;
      }
    }
    ref += static_cast<int64_t>(n);
  }
  scan.zeros = zeros;
  return true;
}

// The links of all records are kept while the check runs, so very long files are not scanned
// for them.
constexpr int64_t kMostRecordsScanned = int64_t{4} << 20;
static_assert(kMostRecordsScanned < DataScan::kNextMask, "a section's link fits beside its tag");

// Whether reading the whole data file in runs costs less than one read per deleted record.
// A read of the four bytes of a link, straight from the file, costs about as much as reading
// 8 KB in a run (2-3 us against 3 GB/s, from the system's file cache); taking it at 16 KB keeps
// the reads of a file that is not scanned at about half the cost of its scan at most. Very long
// files take the single reads.
bool ScanIsCheaper(const TKeyState &d) {
  constexpr int64_t kBytesPerSingleRead = 16384;
  return d.allocated <= kMostRecordsScanned &&
         int64_t{d.allocated} * d.size <= int64_t{d.freeCount} * kBytesPerSingleRead;
}

// Follows the chain of deleted records, by the links the scan kept (`scan`, when given) or by
// a read of its link per record, past the read cache: the records lie all over the file.
// `onChain` receives a mark for every record on the chain.
bool CheckDataFreeChain(TFileBlockRec &block, const DataScan *scan, RecordMarks &onChain) {
  const TKeyState &d = block.data();
  const int64_t length = d.size;
  int32_t ref = d.firstFree;
  for (int32_t i = 0; i < d.freeCount; ++i) {
    if (ref < 1 || ref > d.allocated || onChain.test(ref))
      return ReportDamage();
    onChain.set(ref);
    if (scan != nullptr)
      ref = scan->linkOf(ref);
    else if (!EngineFileReadPastCache(block.dataFile, ref * length, &ref, sizeof ref))
      return false;
  }
  return ref == -1 || ReportDamage();
}

// Every record of a variable-length file is a section of a record in use or on the chain of
// deleted records: a record that is neither (the chain cut short, its count made to fit) is
// lost to the file. `used` comes in with the records of the chain of deleted records marked
// (freeCount of them, as the chain's check found). A chain of a record in use that does not
// hold together (a link out of the file, to a record marked before, or to a record that is no
// continuation section) is left to the reads of that record to report, and the records it
// loses are then not counted as lost here.
bool CheckSectionsAccounted(const TKeyState &d, const DataScan &scan, RecordMarks &used) {
  const int32_t *value = scan.value.data();
  const int64_t allocated = d.allocated;
  // Every record is marked once at most, so the records marked are counted instead of looked
  // for: the chain's, the first sections and the continuation sections.
  int64_t marked = int64_t{d.freeCount} + scan.zeros;
  for (int64_t ref = 1; ref <= allocated; ++ref) {
    const int32_t v = value[ref];
    if ((v & DataScan::kFirst) == 0 || v < 0)
      continue;
    if (used.test(ref))
      return ReportDamage();
    used.set(ref);
    for (int64_t at = v & DataScan::kNextMask; at != 0; at = value[at] & DataScan::kNextMask) {
      if (at > allocated || used.test(at) || (value[at] & DataScan::kContinued) == 0 ||
          value[at] < 0)
        return true;
      used.set(at);
      ++marked;
    }
  }
  return marked == allocated || ReportDamage();
}

} // namespace

void EngineCheckOwnPair(TFileBlockRec *block, bool varLength, bool unchangedSinceChecked) {
  EngineOperation op(block, EngineOpKind::Read);
  if (!op.ok())
    return;
  const TKeyState &d = block->data();
  int64_t inUse = int64_t{d.allocated} - d.freeCount;
  if (!unchangedSinceChecked) {
    // Variable-length records are counted by a scan anyway; the chain takes the links from
    // it, or from the scan alone when that is cheaper than a read per deleted record. The scan
    // of a variable-length file keeps the links of its sections too, so that no section is lost.
    const bool sections = varLength && d.allocated <= kMostRecordsScanned;
    const bool keepLinks = sections || ScanIsCheaper(d);
    DataScan scan;
    if ((varLength || keepLinks) && !ScanLinks(*block, keepLinks, sections, scan))
      return;
    RecordMarks marks(d.allocated);
    if (!CheckDataFreeChain(*block, keepLinks ? &scan : nullptr, marks))
      return;
    if (sections && !CheckSectionsAccounted(d, scan, marks))
      return;
    if (varLength)
      inUse = scan.zeros;
  } else if (varLength) {
    return; // the counts were found equal when the pair was checked, and nothing changed
  }
  for (int k = 1; k <= block->keyCount; ++k) {
    if (KeyState(*block, k).entryCount != inUse) {
      ReportDamage();
      return;
    }
  }
}

bool IsRepairableDamage(int32_t code) {
  switch (code) {
  case kErrNeedsRebuild:
  case kErrTooManyKeysInHeader:
  case kErrShortRead:
  case kErrKeyHeaderPageSize:
  case kErrKeyHeaderKeyLength:
  case kErrKeyHeaderEntries:
  case kErrChainDamaged:
    return true;
  default:
    return false;
  }
}

} // namespace quivel::recordstore
