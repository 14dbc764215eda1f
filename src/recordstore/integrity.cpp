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

// Reads the first longint of every record 1..allocated in runs of about 1 MB: counts those
// that are 0 (records in use, first sections of variable-length ones) and, when `links` is
// given, keeps them all (element 0 unused); `nexts`, when given, receives the longint at the
// end of every record (a variable-length section's link to the next section). False when a
// read failed.
bool ScanLinks(TFileBlockRec &block, std::vector<int32_t> *links, std::vector<int32_t> *nexts,
               int64_t &zeros) {
  const TKeyState &d = block.data();
  const auto length = static_cast<size_t>(d.size);
  const size_t perRun = std::max<size_t>(1, (size_t{1} << 20) / length);
  std::vector<uint8_t> run(perRun * length);
  if (links != nullptr)
    links->assign(static_cast<size_t>(d.allocated) + 1, 0);
  if (nexts != nullptr)
    nexts->assign(static_cast<size_t>(d.allocated) + 1, 0);
  zeros = 0;
  for (int64_t ref = 1; ref <= d.allocated;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(perRun, d.allocated - ref + 1));
    if (!EngineFileReadPastCache(block.dataFile, ref * d.size, run.data(), n * length))
      return false;
    for (size_t i = 0; i < n; ++i) {
      int32_t link = 0;
      std::memcpy(&link, run.data() + i * length, sizeof link);
      zeros += link == 0 ? 1 : 0;
      if (links != nullptr)
        (*links)[static_cast<size_t>(ref) + i] = link;
      if (nexts != nullptr && length >= 2 * sizeof link)
        std::memcpy(&(*nexts)[static_cast<size_t>(ref) + i],
                    run.data() + (i + 1) * length - sizeof link, sizeof link);
    }
    ref += static_cast<int64_t>(n);
  }
  return true;
}

// The links of all records are kept while the check runs, so very long files are not scanned
// for them.
constexpr int64_t kMostRecordsScanned = int64_t{4} << 20;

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

// Follows the chain of deleted records, by the links read before (`links`, when given) or
// by a read of its link per record, past the read cache: the records lie all over the file.
// `seen` receives the records on the chain (element 0 unused).
bool CheckDataFreeChain(TFileBlockRec &block, const std::vector<int32_t> *links,
                        std::vector<bool> &seen) {
  const TKeyState &d = block.data();
  seen.assign(static_cast<size_t>(d.allocated) + 1, false);
  const int64_t length = d.size;
  int32_t ref = d.firstFree;
  for (int32_t i = 0; i < d.freeCount; ++i) {
    if (ref < 1 || ref > d.allocated || seen[static_cast<size_t>(ref)])
      return ReportDamage();
    seen[static_cast<size_t>(ref)] = true;
    if (links != nullptr)
      ref = (*links)[static_cast<size_t>(ref)];
    else if (!EngineFileReadPastCache(block.dataFile, ref * length, &ref, sizeof ref))
      return false;
  }
  return ref == -1 || ReportDamage();
}

// Every record of a variable-length file is a section of a record in use or on the chain of
// deleted records: a record that is neither (the chain cut short, its count made to fit) is
// lost to the file. `onChain` holds the records of the chain of deleted records. A chain of a
// record in use that does not hold together is left to the reads of that record to report, and
// the records it loses are then not counted as lost here.
bool CheckSectionsAccounted(const TKeyState &d, const std::vector<int32_t> &links,
                            const std::vector<int32_t> &nexts, const std::vector<bool> &onChain) {
  std::vector<bool> used = onChain;
  const auto allocated = static_cast<int64_t>(d.allocated);
  for (int64_t ref = 1; ref <= allocated; ++ref) {
    if (links[static_cast<size_t>(ref)] != 0)
      continue;
    if (used[static_cast<size_t>(ref)])
      return ReportDamage();
    used[static_cast<size_t>(ref)] = true;
    for (int64_t at = nexts[static_cast<size_t>(ref)]; at != 0;
         at = nexts[static_cast<size_t>(at)]) {
      if (at < 1 || at > allocated || used[static_cast<size_t>(at)] ||
          links[static_cast<size_t>(at)] == 0)
        return true;
      used[static_cast<size_t>(at)] = true;
    }
  }
  if (std::find(used.begin() + 1, used.end(), false) != used.end())
    return ReportDamage();
  return true;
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
    std::vector<int32_t> links;
    std::vector<int32_t> nexts;
    const bool sections = varLength && d.allocated <= kMostRecordsScanned;
    const bool keepLinks = sections || ScanIsCheaper(d);
    int64_t zeros = 0;
    if ((varLength || keepLinks) &&
        !ScanLinks(*block, keepLinks ? &links : nullptr, sections ? &nexts : nullptr, zeros))
      return;
    std::vector<bool> onChain;
    if (!CheckDataFreeChain(*block, keepLinks ? &links : nullptr, onChain))
      return;
    if (sections && !CheckSectionsAccounted(d, links, nexts, onChain))
      return;
    if (varLength)
      inUse = zeros;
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
