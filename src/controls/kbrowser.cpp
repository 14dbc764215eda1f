/*
 * Shows a stretch of one index of a data file as screen rows 1 to Count and moves it by lines, by
 * pages or to a key. A move works in two passes under the read lock: it collects keys and
 * references by seeking and stepping through the index, then FillTexts reads the records and
 * builds the texts. Reference 0 marks an empty row, and a reused row keeps its old text for the
 * fill pass to compare. Steps answer 0 for success, 1 for no entry and more for an error. While Ok
 * is false, a line move refreshes the page first.
 */
#include "controls/kbrowser.h"

#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"

#include <algorithm>

namespace quivel::controls {

using recordstore::IfdErrorClass;

namespace {

constexpr int32_t kHighestRef = 2147483647;
// Keys offered between two releases of the read lock of a shared data file.
constexpr uint16_t kKeysPerLockCycle = 64;

// The first n characters of a key (the whole key when it is shorter).
std::string_view Prefix(const IFDKeyStr &key, size_t n) {
  return std::string_view(key).substr(0, std::min(n, key.size()));
}

// The high bound padded with character 255 to 50 characters: the start of a backward seek.
IFDKeyStr PadHigh(const IFDKeyStr &high) {
  IFDKeyStr k = CutKey(high);
  k.resize(recordstore::IFDKeyMax, '\xFF');
  return k;
}

} // namespace

IFDKeyStr HighestKey() {
  return IFDKeyStr(recordstore::IFDKeyMax, '\xFF');
}

IFDKeyStr CutKey(const IFDKeyStr &key) {
  return key.substr(0, std::min(key.size(), recordstore::IFDKeyMax));
}

TKBrowser::TKBrowser(TIFDFile *dataFile, uint16_t capacity, uint16_t keyNr, const IFDKeyStr &lowKey,
                     const IFDKeyStr &highKey, bool keepPosition) {
  if (dataFile == nullptr)
    throw EConstructorInvalid("Datenbank kann nicht ge\xF6"
                              "ffnet werden!");
  dataFile->CheckOpen();
  if (IfdErrorClass != 0)
    throw EConstructorInvalid("Datenbank kann nicht ge\xF6"
                              "ffnet werden!");
  DataFile = dataFile;
  Capacity = std::clamp<uint16_t>(capacity, 1, BrowMaxRows);
  Shared = dataFile->IsShared();
  for (uint16_t i = 1; i <= Capacity; ++i)
    Screen[i] = RowRec();
  KeyNr = keyNr;
  LowKey = CutKey(lowKey);
  HighKey = CutKey(highKey);
  KeepPosition = keepPosition;
  Count = Capacity;
  Current = 1;
  // Not Ok with an empty screen: the first line move calls Refresh, which then reads the first
  // page because Current 1 lies beyond the last filled row 0.
  Ok = false;
  RefreshedFirst = false;
}

// ---- Range and rows -------------------------------------------------------------------------

bool TKBrowser::InRange(const IFDKeyStr &key) const {
  // Each bound is compared only over its own length, so it works as a prefix: with HighKey "C" the
  // key "CZZ" is cut to "C" and still lies inside. An empty bound limits nothing.
  if (Prefix(key, LowKey.size()) < std::string_view(LowKey))
    return false;
  return Prefix(key, HighKey.size()) <= std::string_view(HighKey);
}

// Moves a position outside the range to the nearer end, with a reference to match: 0 to start
// before the entries at LowKey, the highest one to start behind those under HighKey. A position
// inside stays as it is.
void TKBrowser::Clamp(IFDKeyStr &key, int32_t &ref) const {
  if (InRange(key))
    return;
  if (Prefix(key, LowKey.size()) < std::string_view(LowKey)) {
    key = LowKey;
    ref = 0;
  } else {
    key = PadHigh(HighKey);
    ref = kHighestRef;
  }
}

// Answers 0 when no row is filled, while FirstFilled answers Count + 1 in that case; callers test
// for these values.
uint16_t TKBrowser::LastFilled() const {
  for (uint16_t i = std::min(Count, Capacity); i >= 1; --i)
    if (Screen[i].Ref != 0)
      return i;
  return 0;
}

uint16_t TKBrowser::FirstFilled() const {
  const uint16_t n = std::min(Count, Capacity);
  for (uint16_t i = 1; i <= n; ++i)
    if (Screen[i].Ref != 0)
      return i;
  return static_cast<uint16_t>(Count + 1);
}

// An entry whose text the filter already built is taken over whole. Otherwise the row keeps its
// old Text, which FillTexts needs to tell whether the new one differs.
void TKBrowser::StoreRow(uint16_t i, RowRec &r) {
  RowRec &row = Screen[i];
  if (r.Built) {
    const bool same = r.Text == row.Text;
    row = r;
    row.Changed = !same;
    return;
  }
  row.Key = r.Key;
  row.Ref = r.Ref;
  row.Mark = r.Mark;
  row.Built = false;
}

// Empties rows but leaves their Text, so the fill pass can see what was shown there; ClearWhole
// drops that too. When from is greater than to, both do nothing.
void TKBrowser::ClearKeys(uint16_t from, uint16_t to) {
  for (uint16_t i = from; i <= to && i <= Capacity; ++i) {
    Screen[i].Key.clear();
    Screen[i].Ref = 0;
    Screen[i].Mark = 0;
    Screen[i].Built = false;
  }
}

void TKBrowser::ClearWhole(uint16_t from, uint16_t to) {
  for (uint16_t i = from; i <= to && i <= Capacity; ++i)
    Screen[i] = RowRec();
}

void TKBrowser::InsertAbove(RowRec &r) {
  const uint16_t first = FirstFilled();
  if (first > 1 && first <= Count + 1) {
    StoreRow(static_cast<uint16_t>(first - 1), r);
    return;
  }
  // Row 1 is filled: every row moves down one place (the bottom row falls off); row 1 keeps
  // its old text until the fill pass compares it.
  for (uint16_t j = Count; j >= 2; --j)
    Screen[j] = Screen[j - 1];
  StoreRow(1, r);
}

void TKBrowser::PackUp() {
  const uint16_t first = FirstFilled();
  if (first > 1 && first <= Count) {
    // With Count 5 and rows 3 to 5 filled, shift is 2: they move to rows 1 to 3, and rows 4 and 5
    // lose their keys.
    const uint16_t shift = static_cast<uint16_t>(first - 1);
    for (uint16_t j = first; j <= Count; ++j)
      Screen[j - shift] = Screen[j];
    ClearKeys(static_cast<uint16_t>(Count - shift + 1), Count);
  }
  ClearKeys(static_cast<uint16_t>(LastFilled() + 1), Capacity);
}

// ---- Usable-key steps -----------------------------------------------------------------------

int TKBrowser::Offer(TBrowRowHost &grid, RowRec &row, bool &useIt) {
  // Cleared for each entry, so a flag that StoreRow finds set can only come from this filter call.
  row.Built = false;
  useIt = true;
  const int r = grid.PerformFilter(row, useIt);
  if (Shared && ++ReadCounter >= kKeysPerLockCycle) {
    // Let other programs at the file now and then while a long run of keys is skipped.
    ReadCounter = 0;
    // A LockDepth above 0 means the lock was already held when this operation began. Releasing it
    // here would take it away from its holder, so only the counter starts again.
    if (LockDepth == 0) {
      DataFile->UnlockFileBlock();
      platform::sleepMs(50);
      DataFile->ReadLockFileBlock();
    }
  }
  return r;
}

// Steps forward until the filter accepts an entry, the filter stops with its own code, or the file
// answers with an error class. The range is not tested here; callers check the returned key with
// InRange.
int TKBrowser::NextUsable(TBrowRowHost &grid, RowRec &row) {
  for (;;) {
    DataFile->NextKey(KeyNr, row.Ref, row.Key);
    if (IfdErrorClass != 0)
      return IfdErrorClass;
    bool use = true;
    const int r = Offer(grid, row, use);
    if (r != 0)
      return r;
    if (use)
      return 0;
  }
}

int TKBrowser::PrevUsable(TBrowRowHost &grid, RowRec &row) {
  for (;;) {
    DataFile->PrevKey(KeyNr, row.Ref, row.Key);
    if (IfdErrorClass != 0)
      return IfdErrorClass;
    bool use = true;
    const int r = Offer(grid, row, use);
    if (r != 0)
      return r;
    if (use)
      return 0;
  }
}

// direction 0 wants exactly this entry, 1 this or the next greater one, -1 this or the next lower
// one.
int TKBrowser::SeekUsable(TBrowRowHost &grid, RowRec &row, int direction) {
  DataFile->SeekKey(KeyNr, row.Ref, direction, row.Key);
  if (IfdErrorClass != 0)
    return IfdErrorClass;
  bool use = true;
  const int r = Offer(grid, row, use);
  if (r != 0)
    return r;
  if (use)
    return 0;
  if (direction < 0)
    return PrevUsable(grid, row);
  if (direction > 0)
    return NextUsable(grid, row);
  // An exact entry that the filter rejects counts as not found, so callers go on to its
  // neighbours.
  return 1;
}

// ---- Locks of shared files ------------------------------------------------------------------

void TKBrowser::LockForMove() {
  if (!Shared)
    return;
  // The lock is taken only when none is held yet; otherwise the call is just counted. A caller's
  // own lock survives that way: the depth goes from 0 to 1 here and back to 0 in UnlockAfterMove,
  // which releases the file only when it finds 0.
  if (!DataFile->FileBlockLocked(true) && !DataFile->FileBlockReadLocked(true) && LockDepth == 0)
    DataFile->ReadLockFileBlock();
  else
    ++LockDepth;
}

void TKBrowser::UnlockAfterMove() {
  if (!Shared)
    return;
  if (LockDepth == 0)
    DataFile->UnlockFileBlock();
  else
    --LockDepth;
}

namespace {
// Takes the read lock of a shared file for the length of one public operation.
class MoveLock {
public:
  MoveLock(TKBrowser &b, void (TKBrowser::*lock)(), void (TKBrowser::*unlock)())
      : b_(b), unlock_(unlock) {
    (b_.*lock)();
  }
  // Releases on each way out of the operation, including the early returns on errors.
  ~MoveLock() { (b_.*unlock_)(); }

private:
  TKBrowser &b_;
  void (TKBrowser::*unlock_)();
};
} // namespace

// ---- Page bodies ----------------------------------------------------------------------------

int TKBrowser::FirstPageBody(TBrowRowHost &grid) {
  ClearKeys(1, Capacity);
  Current = 1;
  RowRec r;
  r.Key = LowKey;
  int res = SeekUsable(grid, r, 1);
  if (res == 0 && !InRange(r.Key))
    res = 1;
  if (res != 0) {
    if (res == 1)
      ClearWhole(1, Capacity); // nothing in the range: an empty screen
    return res;
  }
  uint16_t stored = 0;
  for (uint16_t i = 1; i <= Count && InRange(r.Key); ++i) {
    StoreRow(i, r);
    stored = i;
    r.Text.clear();
    if (i == Count)
      break;
    res = NextUsable(grid, r);
    if (res > 1)
      return res;
    if (res == 1)
      break;
  }
  ClearWhole(static_cast<uint16_t>(stored + 1), Capacity);
  return 0;
}

int TKBrowser::LastPageBody(TBrowRowHost &grid) {
  // Read before ClearKeys, which resets the references LastFilled looks at. The last entry goes
  // where the old page ended, and InsertAbove fills upwards from there, pushing rows down once row
  // 1 is taken.
  uint16_t l = LastFilled();
  if (l == 0)
    l = 1;
  ClearKeys(1, Capacity);
  RowRec r;
  r.Key = PadHigh(HighKey);
  r.Ref = kHighestRef;
  int res = SeekUsable(grid, r, -1);
  if (res == 0 && !InRange(r.Key))
    res = 1;
  if (res != 0) {
    if (res == 1) {
      ClearWhole(1, Capacity);
      Current = 1;
    }
    return res;
  }
  StoreRow(l, r);
  r.Text.clear();
  for (uint16_t k = 1; k < Count; ++k) {
    res = PrevUsable(grid, r);
    if (res > 1)
      return res;
    if (res == 1 || !InRange(r.Key))
      break;
    InsertAbove(r);
    r.Text.clear();
  }
  PackUp();
  Current = std::max<uint16_t>(LastFilled(), 1);
  return 0;
}

int TKBrowser::LinesDown(TBrowRowHost &grid, uint16_t n, uint16_t &moved, bool fillTexts,
                         int cursorMode, bool &changed) {
  moved = 0;
  changed = false;
  const uint16_t last = LastFilled();
  if (last == 0)
    return 1;
  // The last filled row is the anchor. Its entry is sought again, so one that has been removed
  // meanwhile is noticed.
  RowRec r = Screen[last];
  r.Text.clear();
  r.Mark = 0;
  r.Built = false;
  const RowRec from = r;
  int res = SeekUsable(grid, r, 0);
  if (res > 1)
    return res;
  if (res == 0) {
    res = NextUsable(grid, r);
  } else {
    // The row's own entry is gone: the next greater entry is the one to append.
    r = from;
    // r was put back first, as the failed seek may have altered its key and reference.
    res = SeekUsable(grid, r, 1);
  }
  if (res > 1)
    return res;
  for (uint16_t i = 1; i <= n && res == 0 && InRange(r.Key); ++i) {
    const uint16_t lf = LastFilled();
    if (lf < Count) {
      StoreRow(static_cast<uint16_t>(lf + 1), r);
    } else {
      for (uint16_t j = 2; j <= Count; ++j)
        Screen[j - 1] = Screen[j];
      // After the shift the bottom row still holds the text of the entry that just moved up.
      Screen[Count].Text.clear();
      StoreRow(Count, r);
    }
    ++moved;
    r.Text.clear();
    if (i < n) {
      res = NextUsable(grid, r);
      if (res > 1)
        return res;
    }
  }
  const uint16_t lf = LastFilled();
  // cursorMode 0 leaves Current alone, 1 moves it only when nothing was appended, to the last row,
  // and a higher mode also puts it on the first new row: 10 filled rows with 3 moved give row 8.
  if (cursorMode != 0 && moved == 0)
    Current = std::max<uint16_t>(lf, 1);
  else if (cursorMode > 1 && moved > 0)
    Current = static_cast<uint16_t>(lf + 1 - moved);
  ClearWhole(static_cast<uint16_t>(lf + 1), Capacity);
  if (fillTexts) {
    // Only the new rows need texts. When more entries passed through than there are rows, the
    // whole page is new and filling starts at 1.
    const uint16_t a = moved > lf ? 1 : static_cast<uint16_t>(lf - moved + 1);
    return FillTexts(grid, a, Count, changed);
  }
  return 0;
}

int TKBrowser::LinesUp(TBrowRowHost &grid, uint16_t n, uint16_t &moved, bool fillTexts,
                       int cursorMode, bool &changed) {
  moved = 0;
  changed = false;
  const uint16_t first = FirstFilled();
  if (first > Count)
    return 1;
  const RowRec own = Screen[first];
  RowRec r = own;
  r.Text.clear();
  r.Mark = 0;
  r.Built = false;
  int res = SeekUsable(grid, r, -1);
  if (res > 1)
    return res;
  // Landing on the top row's own entry means one more step back. If that entry is gone, the seek
  // has already found the one before it.
  if (res == 0 && r.Ref == own.Ref && r.Key == own.Key)
    res = PrevUsable(grid, r);
  if (res > 1)
    return res;
  for (uint16_t i = 1; i <= n && res == 0 && InRange(r.Key); ++i) {
    InsertAbove(r);
    ++moved;
    r.Text.clear();
    if (i < n) {
      res = PrevUsable(grid, r);
      if (res > 1)
        return res;
    }
  }
  if (cursorMode != 0 && moved == 0)
    Current = 1;
  else if (cursorMode > 1 && moved > 0)
    Current = moved;
  if (fillTexts && moved > 0)
    return FillTexts(grid, 1, moved, changed);
  return 0;
}

int TKBrowser::ReRead(TBrowRowHost &grid) {
  uint16_t s = std::clamp<uint16_t>(Current, 1, Count);
  RowRec r = Screen[s];
  r.Text.clear();
  r.Mark = 0;
  r.Built = false;
  const RowRec wanted = r;
  ClearKeys(1, Capacity);
  int res = SeekUsable(grid, r, 0);
  if (res > 1)
    return res;
  if (res == 1) {
    // The entry is gone: the following entry inside the range, else the preceding one.
    r = wanted;
    res = SeekUsable(grid, r, 1);
    if (res > 1)
      return res;
    if (res == 1 || !InRange(r.Key)) {
      r = wanted;
      res = SeekUsable(grid, r, -1);
      if (res > 1)
        return res;
      if (res == 1 || !InRange(r.Key)) {
        ClearWhole(1, Capacity);
        Current = 1;
        return 1;
      }
    }
  }
  StoreRow(s, r);
  bool changed = false;
  uint16_t below = 0;
  res = LinesDown(grid, static_cast<uint16_t>(Count - s), below, false, 0, changed);
  if (res > 1)
    return res;
  uint16_t above = 0;
  const bool allBelow = below == Count - s;
  if (!allBelow || s != 1) {
    // Asks for as many entries as a full page still lacks. With Count 10, the entry in row 4 and
    // just 2 entries below, that is 7: three fill rows 3 to 1, four push the page down, and the
    // entry ends in row above + 1 = 8.
    res = LinesUp(grid, static_cast<uint16_t>(Count - below - 1), above, false, 0, changed);
    if (res > 1)
      return res;
    Current = static_cast<uint16_t>(above + 1);
  }
  // The rows below are full but too few entries were found above, so free rows remain at the top;
  // further entries from below scroll the page up into them.
  if (allBelow && Current != s) {
    const uint16_t first = FirstFilled();
    if (first > 1 && first <= Count) {
      uint16_t more = 0;
      res = LinesDown(grid, static_cast<uint16_t>(first - 1), more, false, 0, changed);
      if (res > 1)
        return res;
    }
  }
  PackUp();
  return 0;
}

// ---- Fill pass ------------------------------------------------------------------------------

int TKBrowser::ReadRow(int32_t ref) {
  if (DataFile->VarLength)
    DataFile->SetVarReadLength(VarReadLength);
  uint16_t savedRetries = 0;
  recordstore::TIFDAskFunc savedAsk;
  DataFile->GetQuestion(savedRetries, savedAsk);
  if (IfdErrorClass != 0)
    return IfdErrorClass;
  // Lock conflicts during a fill pass are answered no at once: a row that cannot be read now
  // is marked instead of holding up the whole list with questions.
  DataFile->SetQuestion(RowReadRetries, [savedAsk](const std::string &name, uint8_t kind) {
    if (kind >= recordstore::AskRecordLocked && kind <= recordstore::AskLockFileBlockFailed)
      return false;
    return savedAsk ? savedAsk(name, kind) : false;
  });
  const uint16_t savedWait = recordstore::LockRetryWait;
  recordstore::LockRetryWait = RowReadRetryWait;
  DataFile->ReadRecord(ref);
  // Taken before the question is restored, because SetQuestion can change the global error class;
  // its own error counts only if the read went well.
  int res = IfdErrorClass;
  recordstore::LockRetryWait = savedWait;
  DataFile->SetQuestion(savedRetries, savedAsk);
  if (res == 0)
    res = IfdErrorClass;
  return res;
}

int TKBrowser::FillTexts(TBrowRowHost &grid, uint16_t a, uint16_t b, bool &changed) {
  changed = false;
  b = std::min(b, Capacity);
  if (KeepPosition)
    DataFile->GetPosition(KeyNr, SavedPosition);
  int res = grid.BeforeFill();
  for (uint16_t i = std::max<uint16_t>(a, 1); res == 0 && i <= b; ++i) {
    RowRec &row = Screen[i];
    if (row.Ref <= 0) {
      if (!row.Text.empty()) {
        row = RowRec();
        row.Changed = true;
        changed = true;
      }
      continue;
    }
    if (row.Built) {
      row.Built = false;
      continue;
    }
    const std::string old = row.Text;
    // Rows marked below -9 are not read. A read error up to 2 marks the row -1 and it is still
    // built; a greater one ends the pass.
    if (row.Mark >= -9) {
      const int rr = ReadRow(row.Ref);
      if (rr > 2) {
        res = rr;
        break;
      }
      if (rr != 0)
        row.Mark = -1;
    }
    const int rb = grid.BuildRow(row);
    // A marked row answers 1 with its unreadable text in place; that is no reason to leave
    // the rows below it without texts.
    if (rb != 0 && !(rb == 1 && row.Mark != 0))
      res = rb;
    row.Changed = row.Text != old;
    if (row.Changed)
      changed = true;
    row.Built = false;
  }
  for (uint16_t i = 1; i <= Capacity; ++i)
    Screen[i].Changed = false;
  // Runs after an error as well, so a browser that keeps the position puts it back either way.
  if (KeepPosition)
    DataFile->GotoPosition(SavedPosition, 0);
  if (res != 0)
    grid.AfterFillError();
  return res;
}

// ---- Public operations ----------------------------------------------------------------------

int TKBrowser::FirstPage(TBrowRowHost &grid, bool &changed) {
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  changed = false;
  int res = FirstPageBody(grid);
  if (res == 0)
    res = FillTexts(grid, 1, Count, changed);
  return Finish(res);
}

int TKBrowser::LastPage(TBrowRowHost &grid, bool &changed) {
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  changed = false;
  int res = LastPageBody(grid);
  if (res == 0)
    res = FillTexts(grid, 1, Count, changed);
  return Finish(res);
}

int TKBrowser::Refresh(TBrowRowHost &grid, bool &changed) {
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  changed = false;
  int res;
  if (!Ok && (Current == 0 || Current > LastFilled())) {
    res = FirstPageBody(grid);
  } else {
    res = ReRead(grid);
  }
  if (res == 0)
    res = FillTexts(grid, 1, Count, changed);
  return Finish(res);
}

// Returns whether a refresh came first, not whether the move worked; that code is in result. A
// refresh that fails ends the call with moved at 0. The lock is taken after Refresh, which holds
// its own only for its own length.
bool TKBrowser::LineMove(TBrowRowHost &grid, uint16_t n, uint16_t &moved, bool fillTexts,
                         int cursorMode, bool &changed, int &result, bool forward) {
  moved = 0;
  changed = false;
  RefreshedFirst = false;
  if (!Ok) {
    RefreshedFirst = true;
    result = Refresh(grid, changed);
    if (result != 0)
      return true;
  }
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  bool ch = false;
  result = Finish(forward ? LinesDown(grid, n, moved, fillTexts, cursorMode, ch)
                          : LinesUp(grid, n, moved, fillTexts, cursorMode, ch));
  changed = changed || ch;
  return RefreshedFirst;
}

bool TKBrowser::LineForward(TBrowRowHost &grid, uint16_t n, uint16_t &moved, bool fillTexts,
                            int cursorMode, bool &changed, int &result) {
  return LineMove(grid, n, moved, fillTexts, cursorMode, changed, result, true);
}

bool TKBrowser::LineBackward(TBrowRowHost &grid, uint16_t n, uint16_t &moved, bool fillTexts,
                             int cursorMode, bool &changed, int &result) {
  return LineMove(grid, n, moved, fillTexts, cursorMode, changed, result, false);
}

int TKBrowser::GrowRows(TBrowRowHost &grid, uint16_t newCount) {
  if (newCount > Capacity)
    return Finish(Ok ? 0 : 1);
  if (!Ok) {
    SetCount(newCount);
    bool changed = false;
    return Refresh(grid, changed);
  }
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  SetCount(newCount);
  bool changed = false;
  uint16_t moved = 0;
  // New rows are filled from below first, then from above. Going from 5 to 8 rows with one entry
  // left below, the other two come in at the top, and Current moves from 3 to 5 to stay on its
  // entry.
  const uint16_t empty = static_cast<uint16_t>(Count - LastFilled());
  int res = 0;
  if (empty > 0) {
    res = LinesDown(grid, empty, moved, true, 0, changed);
    const uint16_t still = static_cast<uint16_t>(Count - LastFilled());
    if (res == 0 && still > 0) {
      uint16_t up = 0;
      res = LinesUp(grid, still, up, true, 0, changed);
      if (res == 0)
        Current = static_cast<uint16_t>(Current + up);
    }
  }
  return Finish(res);
}

int TKBrowser::ShrinkRows(TBrowRowHost &grid, uint16_t newCount) {
  if (newCount == 0)
    return Finish(Ok ? 0 : 1);
  if (!Ok) {
    SetCount(newCount);
    bool changed = false;
    return Refresh(grid, changed);
  }
  newCount = std::min(newCount, Capacity);
  // A cursor row that would fall off pulls the page up: from 10 to 6 rows with Current 8, shift is
  // 2, rows 3 to 10 move to 1 to 8 and Current becomes 6. The loop needs the old Count, which is
  // replaced only afterwards.
  if (Current > newCount) {
    const uint16_t shift = static_cast<uint16_t>(Current - newCount);
    for (uint16_t j = static_cast<uint16_t>(shift + 1); j <= Count; ++j)
      Screen[j - shift] = Screen[j];
    Current = newCount;
  }
  Count = newCount;
  ClearWhole(static_cast<uint16_t>(Count + 1), Capacity);
  return Finish(0);
}

int TKBrowser::GotoKey(TBrowRowHost &grid, uint16_t keyNr, uint16_t rowCount, uint16_t currentRow,
                       int32_t ref, const IFDKeyStr &key) {
  if (rowCount > Capacity)
    return 1;
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  SetCount(rowCount);
  // SetCurrent stops at the last filled row, so the key can land higher than asked: with 4 filled
  // rows, a wish for row 7 gives 4.
  SetCurrent(std::clamp<uint16_t>(currentRow, 1, Count));
  KeyNr = keyNr;
  IFDKeyStr k = CutKey(key);
  Clamp(k, ref);
  // The wanted position is planted in the current row and ReRead does the search, falling back to
  // a neighbour if there is no such entry.
  RowRec &row = Screen[Current];
  row.Key = k;
  row.Ref = ref;
  row.Mark = 0;
  row.Built = false;
  int res = ReRead(grid);
  bool changed = false;
  if (res == 0)
    res = FillTexts(grid, 1, Count, changed);
  return Finish(res);
}

void TKBrowser::CurrentKey(IFDKeyStr &key) const {
  if (Current == 0 || Current > LastFilled())
    key.clear();
  else
    key = Screen[Current].Key;
}

int32_t TKBrowser::CurrentRef() const {
  if (Current == 0 || Current > LastFilled())
    return 0;
  return Screen[Current].Ref;
}

// Builds the row's text afresh into a copy and compares; the screen itself stays as it was.
// unchanged also stays true when the read fails, so the result has to be tested first.
int TKBrowser::ReadCurrent(TBrowRowHost &grid, uint16_t row, bool &unchanged) {
  unchanged = true;
  if (row == 0 || row > Count || Screen[row].Ref == 0)
    return Finish(1);
  if (DataFile->VarLength)
    DataFile->SetVarReadLength(VarReadLength);
  DataFile->ReadRecord(Screen[row].Ref);
  if (IfdErrorClass != 0)
    return Finish(IfdErrorClass);
  RowRec copy = Screen[row];
  const int res = grid.BuildRow(copy);
  unchanged = copy.Text == Screen[row].Text;
  return Finish(res);
}

void TKBrowser::EstimateScrollPos(uint16_t &pos, uint16_t max, int32_t ref, const IFDKeyStr &key) {
  pos = 0;
  const int32_t entries = DataFile->KeyCount(KeyNr);
  if (IfdErrorClass != 0 || entries < 2)
    return;
  const int32_t m = max;
  const int32_t q = m / entries;
  // The answer is 2 when m is smaller than d, which also avoids a division by 0.
  auto ratio = [m](int32_t d) {
    const int32_t inner = m / d;
    return inner == 0 ? 2 : m / inner;
  };
  int32_t s;
  if (q == 0)
    s = 2;
  else if (q == 1)
    s = ratio(4);
  else if (q == 2)
    s = ratio(8);
  else if (q <= 4)
    s = ratio(10);
  else if (q <= 10)
    s = ratio(25);
  else if (q <= 20)
    s = ratio(50);
  else if (q <= 25)
    s = m;
  else if (q <= 33)
    s = 2 * m;
  else
    s = 4 * m;
  s = std::max(s, 2);
  if (s % 2 != 0)
    ++s;
  // The position is asked on a scale longer by s, and half of s is taken off again below. With max
  // 1000 and 300 entries, q is 3, s is 10 and the scale 1010: an answer of 505 gives position 500.
  // s is even so that both ends get the same margin, and the scale has to fit 16 bits.
  const int32_t scale = std::min<int32_t>(m + s, 65535);
  uint16_t answer = 0;
  DataFile->KeyPosition(KeyNr, answer, ref, key, static_cast<uint16_t>(scale));
  if (IfdErrorClass != 0)
    return;
  const int32_t half = s / 2;
  const int32_t p = answer > half ? answer - half : 0;
  pos = static_cast<uint16_t>(std::min(p, m));
}

void TKBrowser::KeyAtScrollPos(TBrowRowHost &grid, uint16_t pos, int32_t &ref, IFDKeyStr &key,
                               uint16_t max) {
  MoveLock lock(*this, &TKBrowser::LockForMove, &TKBrowser::UnlockAfterMove);
  ref = 0;
  key.clear();
  if (pos == 0 || pos >= max) {
    RowRec r;
    int res;
    if (pos == 0) {
      res = SeekUsable(grid, r, 1);
    } else {
      r.Key = HighestKey();
      r.Ref = kHighestRef;
      res = SeekUsable(grid, r, -1);
    }
    if (res == 0) {
      ref = r.Ref;
      key = r.Key;
    }
    return;
  }
  struct Probe {
    IFDKeyStr key;
    int32_t ref;
    int32_t asked;
    int32_t est;
  };
  // A search by halves over the scale: lo and hi start at its two ends and close in on pos.
  // Candidates are judged by EstimateScrollPos, so the key found here leads back to the same
  // scroll position where possible.
  Probe lo{IFDKeyStr(), 0, 0, 0};
  Probe hi{HighestKey(), kHighestRef, max, max};
  int32_t asked = max / 2;
  for (;;) {
    Probe probe{IFDKeyStr(), 0, asked, 0};
    DataFile->KeyAtPosition(KeyNr, static_cast<uint16_t>(asked), probe.ref, probe.key, max);
    if (IfdErrorClass != 0)
      return;
    uint16_t est = 0;
    EstimateScrollPos(est, max, probe.ref, probe.key);
    probe.est = est;
    Probe result = probe;
    bool done = probe.est == pos;
    if (!done) {
      if (pos < probe.est)
        hi = probe;
      else
        lo = probe;
      if ((lo.key == hi.key && lo.ref == hi.ref) || lo.est == hi.est) {
        done = true;
      } else {
        // Each further round asks strictly between the bounds, so the loop ends. With max 100 and
        // pos 30 it asks 50, then 25, then 37 if the estimates match what was asked.
        const int32_t next = (lo.asked + hi.asked) / 2;
        if (next == lo.asked || next == hi.asked) {
          // The nearest estimate wins, the earlier candidate on a tie.
          auto dist = [pos](const Probe &p) { return std::abs(p.est - int32_t(pos)); };
          result = probe;
          if (dist(lo) < dist(result))
            result = lo;
          if (dist(hi) < dist(result))
            result = hi;
          done = true;
        } else {
          asked = next;
        }
      }
    }
    if (done) {
      ref = result.ref;
      key = result.key;
      return;
    }
  }
}

bool TKBrowser::IsUsable() const {
  return !recordstore::IsDateiverwaltungBusy();
}

// Keeps Current between 1 and the last filled row, and at most Count; on an empty screen it
// becomes 1.
void TKBrowser::SetCurrent(uint16_t row) {
  const uint16_t last = LastFilled();
  uint16_t c = std::min<uint16_t>(row, std::max<uint16_t>(last, 1));
  c = std::min(c, Count);
  Current = std::max<uint16_t>(c, 1);
}

// Both 0 and a number above Capacity mean the full Capacity, which is at least 1, so Count is
// never set to 0 here.
void TKBrowser::SetCount(uint16_t n) {
  Count = (n == 0 || n > Capacity) ? Capacity : n;
}

} // namespace quivel::controls
