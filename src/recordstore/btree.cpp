// The B-tree of one key of an index file.
//
// Shape kept after every completed operation (E = entries per page, 62 in every file this
// engine creates):
// - all leaves lie at one depth; a leaf has child 0 = 0 and every entry's child 0, an inner
//   page has non-zero children throughout;
// - every page but the root holds E div 2 .. E entries, the root 1 .. E (an empty index has
//   root 0 and no pages);
// - the entries of a page are in ascending order, child 0 leads to entries below entry 1 and
//   the child of entry i to the entries between entry i and entry i + 1.
//
// A full page first tries to pass entries to one neighbour (through the parent's separator)
// and splits only when that neighbour is full too; a page left short by a delete borrows
// from one sibling or merges with it. The root grows by a split and shrinks when it is left
// empty.
//
// A walk from the root keeps a path of (page, entry index) levels, at most 8 deep. Pages
// come from the page buffer pool, which checks what it reads from the file (count <= E,
// length bytes <= K, child pages <= allocated pages); the walks here add the checks of the
// tree's own shape: no page appears twice on a path (no cycles), the depth stays within 8,
// a tree page holds at least one entry and is wholly leaf or wholly inner, a sibling lies at
// the same level. A violation is damage (10170).
//
// Pool nodes: an operation holds at most four nodes at once (page, parent, neighbour, new
// page); the pool has at least eight, so a node got last stays in place while the others
// are got.

#include "recordstore/btree.h"

#include "recordstore/engine_internal.h"
#include "recordstore/journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quivel::recordstore {

namespace {

// ---------------------------------------------------------------------------------------
// Keys, entries and the search in a page

// A key argument is taken as its first 50 bytes.
std::string_view CutKey(std::string_view key) {
  return key.substr(0, std::min<size_t>(key.size(), kMaxKeyLength));
}

// Reports damage of the tree (10170) and gives false, for `return ReportDamage();`.
bool ReportDamage() {
  SetEngineError(kErrChainDamaged);
  return false;
}

// Clears a "not found" outcome that an operation handles itself.
void ClearOutcome() {
  EngineOk = true;
  EngineError = 0;
}

// What a search looks for: a key and, in an index with duplicates, a reference.
struct Target {
  std::string_view key;
  int32_t reference = 0;
  bool duplicates = false;
};

// Byte order: unsigned bytes over the shorter length, then the shorter key first.
int CompareKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0)
      return c < 0 ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int Compare(const Target &target, const MemPage &page, int i) {
  const int c = CompareKeys(target.key, page.keyView(i));
  if (c != 0 || !target.duplicates)
    return c;
  const int32_t r = page.reference(i);
  return target.reference < r ? -1 : (target.reference > r ? 1 : 0);
}

struct PageSearch {
  bool found = false;
  int mid = 0; // the equal entry when found
  int hi = 0;  // entries 1..hi are smaller than the target
};

// Binary search over entries 1..count of a page with at least one entry.
PageSearch SearchPage(const MemPage &page, const Target &target) {
  int lo = 1;
  int hi = page.count();
  int mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const int c = Compare(target, page, mid);
    if (c <= 0)
      hi = mid - 1;
    if (c >= 0)
      lo = mid + 1;
  }
  return {lo - hi >= 2, mid, hi};
}

// One entry at the widest in-memory stride: reference, child, length byte, 50 key bytes; a page
// holds its first stride() bytes.
using Entry = std::array<uint8_t, kMemEntrySize>;

Entry MakeEntry(int32_t reference, int32_t child, std::string_view key) {
  Entry e{};
  std::memcpy(e.data() + kEntryRefOffset, &reference, 4);
  std::memcpy(e.data() + kEntryChildOffset, &child, 4);
  e[kEntryKeyOffset] = static_cast<uint8_t>(key.size());
  if (!key.empty())
    std::memcpy(e.data() + kEntryKeyOffset + 1, key.data(), key.size());
  return e;
}

int32_t ChildOf(const Entry &e) {
  int32_t child;
  std::memcpy(&child, e.data() + kEntryChildOffset, 4);
  return child;
}

void SetChildOf(Entry &e, int32_t child) {
  std::memcpy(e.data() + kEntryChildOffset, &child, 4);
}

Entry EntryAt(const MemPage &page, int i) {
  Entry e{};
  std::memcpy(e.data(), page.entry(i), page.stride());
  return e;
}

void PutEntry(MemPage &page, int i, const Entry &e) {
  std::memcpy(page.entry(i), e.data(), page.stride());
}

// ---------------------------------------------------------------------------------------
// Paths

struct Path {
  std::array<TPathLevel, kMaxPathDepth> level{};
  int depth = 0;

  TPathLevel &last() { return level[static_cast<size_t>(depth - 1)]; }
  bool contains(int32_t page) const {
    for (int i = 0; i < depth; ++i)
      if (level[static_cast<size_t>(i)].page == page)
        return true;
    return false;
  }
  // Appends a level; a ninth level or a page already on the path is damage.
  bool push(int32_t page, int index) {
    if (depth >= kMaxPathDepth || contains(page))
      return ReportDamage();
    level[static_cast<size_t>(depth++)] = {page, index};
    return true;
  }
};

// The key being worked on.
struct Tree {
  TFileBlockRec &block;
  int k;
  TKeyState &state;

  Tree(TFileBlockRec &b, int keyNr) : block(b), k(keyNr), state(KeyState(b, keyNr)) {}

  bool duplicates() const { return state.duplicates != 0; }
  int entriesPerPage() const {
    const int e = state.entriesPerPage;
    return e <= 0 || e > kMaxEntriesPerPage ? kMaxEntriesPerPage : e;
  }

  // A page already known to belong to the tree.
  TPageBufferNode *get(int32_t page) { return GetPage(block, k, page); }

  // A page reached by a child pointer, checked for the shape of a tree page: at least one
  // entry, and wholly leaf or wholly inner.
  TPageBufferNode *fetch(int32_t page) {
    TPageBufferNode *node = GetPage(block, k, page);
    if (node == nullptr || node->shapeChecked)
      return node;
    const MemPage p = node->page();
    const int count = p.count();
    if (count < 1 || count > entriesPerPage()) {
      ReportDamage();
      return nullptr;
    }
    const bool leaf = p.child0() == 0;
    for (int i = 1; i <= count; ++i) {
      if ((p.child(i) == 0) != leaf) {
        ReportDamage();
        return nullptr;
      }
    }
    node->shapeChecked = true;
    return node;
  }

  // A page met by a search or a step: a tree page (fetch) that, unless it is the root, holds
  // at least E div 2 entries, as every operation leaves it. A page whose count fell below that
  // has lost entries its neighbours and the header still count.
  TPageBufferNode *walkFetch(int32_t page) {
    TPageBufferNode *node = fetch(page);
    if (node != nullptr && page != state.root && node->page().count() < entriesPerPage() / 2) {
      ReportDamage();
      return nullptr;
    }
    return node;
  }

  // After a search: a walk by single steps starts when the entry found is the first (or the
  // last) of the key.
  void startWalks(const Path &path, bool ok) {
    state.walkedForward = ok && atEnd(path, false) ? 1 : 0;
    state.walkedBackward = ok && atEnd(path, true) ? 1 : 0;
  }

  // Whether the path designates the first entry (last: the last entry) of the key: every
  // upper level on its first child (last: its last), the bottom level a leaf on its first
  // entry (last: its last).
  bool atEnd(const Path &path, bool last) {
    if (path.depth == 0)
      return false;
    for (int i = 0; i < path.depth; ++i) {
      const TPathLevel &level = path.level[static_cast<size_t>(i)];
      const bool bottom = i == path.depth - 1;
      if (last ? level.index < 1 : level.index != (bottom ? 1 : 0))
        return false;
      if (!last && !bottom)
        continue;
      TPageBufferNode *node = get(level.page);
      if (node == nullptr) {
        ClearOutcome(); // the search itself succeeded; only the walk is not counted
        return false;
      }
      const MemPage p = node->page();
      if ((last && level.index != p.count()) || (bottom && p.child0() != 0))
        return false;
    }
    return true;
  }

  Path loadPath() const {
    Path path;
    path.level = state.path;
    path.depth = std::clamp(state.depth, 0, kMaxPathDepth);
    return path;
  }
  // Keeps the path as the key's valid position.
  void keep(const Path &path) {
    state.path = path.level;
    state.depth = path.depth;
    state.pathValid = true;
  }
  // After an operation that ended: a success or a "not found" outcome leaves a meaningful
  // path; after a failure (I/O, damage) the position is made stale, so that the next step
  // re-finds the caller's entry.
  void settle(const Path &path, bool ok) {
    if (ok || EngineErrorClass() == 1)
      keep(path);
    else
      state.pathValid = false;
  }
};

// The entry at the last level of the path.
bool ReadEntry(Tree &t, Path &path, int32_t &reference, std::string &key) {
  TPageBufferNode *node = t.get(path.last().page);
  if (node == nullptr)
    return false;
  const MemPage p = node->page();
  const int i = path.last().index;
  if (i < 1 || i > p.count())
    return ReportDamage();
  reference = p.reference(i);
  key = p.key(i);
  return true;
}

// ---------------------------------------------------------------------------------------
// Searching and stepping

enum class Found { Yes, No, Failed };

// Exact search from the root. Found: the path ends at the entry. Not found: the path
// designates the greatest entry below the target (depth 0 when there is none).
Found ExactSearch(Tree &t, Path &path, const Target &target) {
  path.depth = 0;
  int32_t page = t.state.root;
  while (page != 0) {
    TPageBufferNode *node = t.walkFetch(page);
    if (node == nullptr)
      return Found::Failed;
    const MemPage p = node->page();
    const PageSearch s = SearchPage(p, target);
    if (!path.push(page, s.found ? s.mid : s.hi))
      return Found::Failed;
    if (s.found)
      return Found::Yes;
    page = p.child(s.hi);
  }
  while (path.depth > 0 && path.last().index == 0)
    --path.depth;
  return Found::No;
}

// The entry after the one the path designates (the first entry from depth 0). 10250 at the
// end, with the path cleared.
bool StepNext(Tree &t, Path &path, int32_t &reference, std::string &key) {
  int32_t page = t.state.root;
  if (path.depth > 0) {
    TPageBufferNode *node = t.walkFetch(path.last().page);
    if (node == nullptr)
      return false;
    const MemPage p = node->page();
    const int i = path.last().index;
    if (i < 0 || i > p.count())
      return ReportDamage();
    page = p.child(i);
  }
  while (page != 0) {
    TPageBufferNode *node = t.walkFetch(page);
    if (node == nullptr || !path.push(page, 0))
      return false;
    page = node->page().child0();
  }
  while (path.depth > 0) {
    TPageBufferNode *node = t.walkFetch(path.last().page);
    if (node == nullptr)
      return false;
    const MemPage p = node->page();
    TPathLevel &level = path.last();
    if (level.index < 0 || level.index > p.count())
      return ReportDamage();
    if (level.index < p.count()) {
      ++level.index;
      reference = p.reference(level.index);
      key.assign(p.keyView(level.index));
      return true;
    }
    if (path.depth == 1)
      break;
    --path.depth;
  }
  path.depth = 0;
  SetEngineError(kErrNoNextEntry);
  return false;
}

// The entry before the one the path designates (the last entry from depth 0). 10260 at the
// beginning, with the path cleared.
bool StepPrev(Tree &t, Path &path, int32_t &reference, std::string &key) {
  int32_t page = t.state.root;
  if (path.depth > 0) {
    TPageBufferNode *node = t.walkFetch(path.last().page);
    if (node == nullptr)
      return false;
    const MemPage p = node->page();
    TPathLevel &level = path.last();
    if (level.index < 1 || level.index > p.count())
      return ReportDamage();
    --level.index;
    page = p.child(level.index);
  }
  while (page != 0) {
    TPageBufferNode *node = t.walkFetch(page);
    if (node == nullptr)
      return false;
    const MemPage p = node->page();
    if (!path.push(page, p.count()))
      return false;
    page = p.child(p.count());
  }
  while (path.depth > 0) {
    TPageBufferNode *node = t.walkFetch(path.last().page);
    if (node == nullptr)
      return false;
    const MemPage p = node->page();
    const TPathLevel &level = path.last();
    if (level.index < 0 || level.index > p.count())
      return ReportDamage();
    if (level.index > 0) {
      reference = p.reference(level.index);
      key.assign(p.keyView(level.index));
      return true;
    }
    if (path.depth == 1)
      break;
    --path.depth;
  }
  path.depth = 0;
  SetEngineError(kErrNoPrevEntry);
  return false;
}

// The entry (key, reference), or by direction the next greater / next smaller entry.
bool FindKeyAndRef(Tree &t, Path &path, const Target &target, int direction, int32_t &reference,
                   std::string &key) {
  switch (ExactSearch(t, path, target)) {
  case Found::Failed:
    return false;
  case Found::Yes:
    return ReadEntry(t, path, reference, key);
  case Found::No:
    break;
  }
  if (direction > 0)
    return StepNext(t, path, reference, key);
  if (direction < 0) {
    if (path.depth == 0) {
      SetEngineError(kErrNoPrevEntry);
      return false;
    }
    return ReadEntry(t, path, reference, key);
  }
  SetEngineError(kErrEntryNotFoundNoDirection);
  return false;
}

// ---------------------------------------------------------------------------------------
// Insertion

enum class Redistributed { Done, NeighbourFull, Failed };

// A full page that is not the root passes entries to one neighbour through the parent: the
// right neighbour, or the left one when the page is its parent's last child. `all` holds the
// page's E entries and the new one in key order.
Redistributed Redistribute(Tree &t, const Path &path, int level, TPageBufferNode *node,
                           const std::vector<Entry> &all) {
  const int e = t.entriesPerPage();
  const int32_t pg = path.level[static_cast<size_t>(level)].page;
  const TPathLevel up = path.level[static_cast<size_t>(level - 1)];
  TPageBufferNode *parent = t.get(up.page);
  if (parent == nullptr)
    return Redistributed::Failed;
  MemPage pp = parent->page();
  const int pc = pp.count();
  if (pc < 1 || up.index < 0 || up.index > pc || pp.child(up.index) != pg) {
    ReportDamage();
    return Redistributed::Failed;
  }
  const bool right = up.index < pc;
  const int32_t nbPg = right ? pp.child(up.index + 1) : pp.child(up.index - 1);
  if (nbPg == 0 || path.contains(nbPg)) {
    ReportDamage();
    return Redistributed::Failed;
  }
  TPageBufferNode *nb = t.fetch(nbPg);
  if (nb == nullptr)
    return Redistributed::Failed;
  MemPage np = nb->page();
  MemPage p = node->page();
  if ((np.child0() == 0) != (p.child0() == 0)) {
    ReportDamage();
    return Redistributed::Failed;
  }
  const int nc = np.count();
  if (nc >= e)
    return Redistributed::NeighbourFull;

  // The entries of both pages and the separator between them, in key order; the separator
  // comes down with the child 0 of the page to its right.
  const int sepIndex = right ? up.index + 1 : up.index;
  Entry sep = EntryAt(pp, sepIndex);
  std::vector<Entry> seq;
  seq.reserve(all.size() + 1 + static_cast<size_t>(nc));
  if (right) {
    seq = all;
    SetChildOf(sep, np.child0());
    seq.push_back(sep);
    for (int i = 1; i <= nc; ++i)
      seq.push_back(EntryAt(np, i));
  } else {
    for (int i = 1; i <= nc; ++i)
      seq.push_back(EntryAt(np, i));
    SetChildOf(sep, p.child0());
    seq.push_back(sep);
    seq.insert(seq.end(), all.begin(), all.end());
  }
  // The overflowing page keeps T div 2 entries on its own side, the neighbour receives
  // (T + 1) div 2 - 1, and the entry between the two groups goes up.
  const int total = static_cast<int>(seq.size());
  const int keep = total / 2;
  const int leftCount = right ? keep : total - keep - 1;
  MemPage lp = right ? p : np;
  MemPage rp = right ? np : p;
  const int32_t rightPg = right ? nbPg : pg;
  PageChanged(*node);
  PageChanged(*nb);
  PageChanged(*parent);
  for (int i = 0; i < leftCount; ++i)
    PutEntry(lp, i + 1, seq[static_cast<size_t>(i)]);
  lp.setCount(static_cast<uint16_t>(leftCount));
  Entry up2 = seq[static_cast<size_t>(leftCount)];
  rp.setChild0(ChildOf(up2));
  int n = 0;
  for (int i = leftCount + 1; i < total; ++i)
    PutEntry(rp, ++n, seq[static_cast<size_t>(i)]);
  rp.setCount(static_cast<uint16_t>(n));
  SetChildOf(up2, rightPg);
  PutEntry(pp, sepIndex, up2);
  return Redistributed::Done;
}

// Inserts `e` after the index of the last level of the path, and carries splits upwards.
bool InsertUp(Tree &t, const Path &path, Entry e) {
  const int entries = t.entriesPerPage();
  for (int level = path.depth - 1; level >= 0; --level) {
    const int32_t pg = path.level[static_cast<size_t>(level)].page;
    const int at = path.level[static_cast<size_t>(level)].index;
    TPageBufferNode *node = t.get(pg);
    if (node == nullptr)
      return false;
    MemPage p = node->page();
    const int count = p.count();
    if (at < 0 || at > count || count > entries)
      return ReportDamage();
    if (count < entries) {
      PageChanged(*node);
      p.moveEntries(at + 2, at + 1, count - at);
      PutEntry(p, at + 1, e);
      p.setCount(static_cast<uint16_t>(count + 1));
      return true;
    }

    std::vector<Entry> all;
    all.reserve(static_cast<size_t>(entries) + 1);
    for (int i = 1; i <= at; ++i)
      all.push_back(EntryAt(p, i));
    all.push_back(e);
    for (int i = at + 1; i <= count; ++i)
      all.push_back(EntryAt(p, i));

    if (level > 0) {
      const Redistributed r = Redistribute(t, path, level, node, all);
      if (r == Redistributed::Failed)
        return false;
      if (r == Redistributed::Done)
        return true;
    }

    // Split: the first E div 2 entries stay, the next goes up as the separator, the rest
    // move to a new page whose child 0 is the separator's former child. A root split also
    // takes a new root; both pages are allocated before anything changes.
    TPageBufferNode *fresh = NewPage(t.block, t.k);
    if (fresh == nullptr)
      return false;
    if (path.contains(fresh->pageNumber))
      return ReportDamage();
    TPageBufferNode *rootNode = nullptr;
    if (level == 0) {
      rootNode = NewPage(t.block, t.k);
      if (rootNode == nullptr || path.contains(rootNode->pageNumber) ||
          rootNode->pageNumber == fresh->pageNumber) {
        const int32_t code = rootNode == nullptr ? EngineError : kErrChainDamaged;
        FreePage(t.block, *fresh);
        SetEngineError(code);
        return false;
      }
    }
    const int half = entries / 2;
    Entry sep = all[static_cast<size_t>(half)];
    MemPage fp = fresh->page();
    fp.setChild0(ChildOf(sep));
    int n = 0;
    for (size_t i = static_cast<size_t>(half) + 1; i < all.size(); ++i)
      PutEntry(fp, ++n, all[i]);
    fp.setCount(static_cast<uint16_t>(n));
    PageChanged(*fresh);
    PageChanged(*node);
    for (int i = 0; i < half; ++i)
      PutEntry(p, i + 1, all[static_cast<size_t>(i)]);
    p.setCount(static_cast<uint16_t>(half));
    SetChildOf(sep, fresh->pageNumber);
    if (level == 0) {
      MemPage rp = rootNode->page();
      rp.setChild0(pg);
      PutEntry(rp, 1, sep);
      rp.setCount(1);
      PageChanged(*rootNode);
      t.state.root = rootNode->pageNumber;
      t.state.headerChanged = true;
      return true;
    }
    e = sep;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Deletion

// Repairs the pages of the path, from the last level up, that a delete left with fewer than
// E div 2 entries: each borrows from one sibling through the parent, or merges with it.
bool Rebalance(Tree &t, const Path &path) {
  const int entries = t.entriesPerPage();
  const int half = entries / 2;
  for (int level = path.depth - 1; level > 0; --level) {
    const int32_t pg = path.level[static_cast<size_t>(level)].page;
    TPageBufferNode *node = t.get(pg);
    if (node == nullptr)
      return false;
    if (node->page().count() >= half)
      return true;
    const TPathLevel up = path.level[static_cast<size_t>(level - 1)];
    TPageBufferNode *parent = t.get(up.page);
    if (parent == nullptr)
      return false;
    MemPage pp = parent->page();
    const int pc = pp.count();
    if (pc < 1 || up.index < 0 || up.index > pc || pp.child(up.index) != pg)
      return ReportDamage();
    const bool right = up.index < pc;
    const int32_t sibPg = right ? pp.child(up.index + 1) : pp.child(up.index - 1);
    if (sibPg == 0 || path.contains(sibPg))
      return ReportDamage();
    TPageBufferNode *sib = t.fetch(sibPg);
    if (sib == nullptr)
      return false;
    MemPage p = node->page();
    MemPage sp = sib->page();
    if ((p.child0() == 0) != (sp.child0() == 0))
      return ReportDamage();
    const int pcount = p.count();
    const int c = sp.count();
    const int m = (c - half + 1) / 2;
    const int sepIndex = right ? up.index + 1 : up.index;
    Entry sep = EntryAt(pp, sepIndex);

    if (m > 0) {
      // The separator comes down to the short page with m - 1 entries of the sibling, and
      // the sibling's next entry goes up as the new separator.
      PageChanged(*node);
      PageChanged(*sib);
      PageChanged(*parent);
      if (right) {
        SetChildOf(sep, sp.child0());
        PutEntry(p, pcount + 1, sep);
        for (int j = 1; j <= m - 1; ++j)
          PutEntry(p, pcount + 1 + j, EntryAt(sp, j));
        Entry x = EntryAt(sp, m);
        sp.setChild0(ChildOf(x));
        SetChildOf(x, sibPg);
        PutEntry(pp, sepIndex, x);
        sp.moveEntries(1, m + 1, c - m);
      } else {
        p.moveEntries(1 + m, 1, pcount);
        for (int j = 1; j <= m - 1; ++j)
          PutEntry(p, j, EntryAt(sp, c - m + 1 + j));
        SetChildOf(sep, p.child0());
        PutEntry(p, m, sep);
        Entry x = EntryAt(sp, c - m + 1);
        p.setChild0(ChildOf(x));
        SetChildOf(x, pg);
        PutEntry(pp, sepIndex, x);
      }
      p.setCount(static_cast<uint16_t>(pcount + m));
      sp.setCount(static_cast<uint16_t>(c - m));
      return true;
    }

    // Merge the left page, the separator and the right page into the left page; the right
    // page is freed and the parent loses the separator.
    TPageBufferNode *leftNode = right ? node : sib;
    TPageBufferNode *rightNode = right ? sib : node;
    MemPage lp = leftNode->page();
    MemPage rp = rightNode->page();
    const int lc = lp.count();
    const int rc = rp.count();
    if (lc + 1 + rc > entries)
      return ReportDamage();
    PageChanged(*leftNode);
    PageChanged(*parent);
    SetChildOf(sep, rp.child0());
    PutEntry(lp, lc + 1, sep);
    for (int j = 1; j <= rc; ++j)
      PutEntry(lp, lc + 1 + j, EntryAt(rp, j));
    lp.setCount(static_cast<uint16_t>(lc + 1 + rc));
    pp.moveEntries(sepIndex, sepIndex + 1, pc - sepIndex);
    pp.setCount(static_cast<uint16_t>(pc - 1));
    if (!FreePage(t.block, *rightNode))
      return false;
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Operations

void EngineAddKey(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key) {
  EngineOperation op(block, EngineOpKind::KeyWrite, keyNr);
  if (!op.ok())
    return;
  JournalOperation journal(block, kErrRolledBackAddKey);
  Tree t(*block, keyNr);
  const std::string_view k = CutKey(key);
  if (static_cast<int32_t>(k.size()) > t.state.keyLength) {
    SetEngineError(kErrKeyTooLong);
    return;
  }
  // The entry count is counted up at the end: a count read from a damaged header that cannot
  // take one more is damage, found before anything changes.
  if (t.state.entryCount < 0 || t.state.entryCount == INT32_MAX) {
    ReportDamage();
    return;
  }
  t.state.pathValid = false;
  const Target target{k, reference, t.duplicates()};

  // Descend to the leaf, remembering at each level where the entry belongs.
  Path path;
  int32_t page = t.state.root;
  while (page != 0) {
    TPageBufferNode *node = t.fetch(page);
    if (node == nullptr)
      return;
    const MemPage p = node->page();
    const PageSearch s = SearchPage(p, target);
    if (s.found) {
      SetEngineError(kErrEntryExists);
      return;
    }
    if (!path.push(page, s.hi))
      return;
    page = p.child(s.hi);
  }
  // A tree of the greatest depth whose pages are all full could only grow by a root split
  // beyond it; refuse before anything changes.
  if (path.depth == kMaxPathDepth) {
    bool allFull = true;
    for (int i = 0; i < path.depth && allFull; ++i) {
      TPageBufferNode *node = t.get(path.level[static_cast<size_t>(i)].page);
      if (node == nullptr)
        return;
      allFull = node->page().count() >= t.entriesPerPage();
    }
    if (allFull) {
      ReportDamage();
      return;
    }
  }
  if (!MarkFileInUse(*block))
    return;

  const Entry e = MakeEntry(reference, 0, k);
  if (path.depth == 0) {
    TPageBufferNode *node = NewPage(*block, keyNr);
    if (node == nullptr)
      return;
    MemPage p = node->page();
    p.setChild0(0);
    PutEntry(p, 1, e);
    p.setCount(1);
    PageChanged(*node);
    t.state.root = node->pageNumber;
  } else if (!InsertUp(t, path, e)) {
    return;
  }
  ++t.state.entryCount;
  t.state.headerChanged = true;
}

void EngineDeleteKey(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key) {
  EngineOperation op(block, EngineOpKind::KeyWrite, keyNr);
  if (!op.ok())
    return;
  JournalOperation journal(block, kErrRolledBackDeleteKey);
  Tree t(*block, keyNr);
  t.state.pathValid = false;
  const Target target{CutKey(key), reference, t.duplicates()};
  Path path;
  switch (ExactSearch(t, path, target)) {
  case Found::Failed:
    return;
  case Found::No:
    SetEngineError(kErrDeleteEntryNotFound);
    return;
  case Found::Yes:
    break;
  }
  // An entry was found, so a count of 0 or less is a damaged header (it is counted down below).
  if (t.state.entryCount <= 0) {
    ReportDamage();
    return;
  }
  if (!MarkFileInUse(*block))
    return;

  const int foundLevel = path.depth - 1;
  const int32_t foundPg = path.last().page;
  const int mid = path.last().index;
  TPageBufferNode *node = t.get(foundPg);
  if (node == nullptr)
    return;
  MemPage p = node->page();
  if (p.child0() == 0) {
    PageChanged(*node);
    p.moveEntries(mid, mid + 1, p.count() - mid);
    p.setCount(static_cast<uint16_t>(p.count() - 1));
  } else {
    // An inner entry takes the key and reference of its predecessor, the last entry of the
    // rightmost leaf left of it, which is removed from that leaf.
    path.level[static_cast<size_t>(foundLevel)].index = mid - 1;
    int32_t child = p.child(mid - 1);
    while (child != 0) {
      TPageBufferNode *n = t.fetch(child);
      if (n == nullptr)
        return;
      const MemPage np = n->page();
      if (!path.push(child, np.count()))
        return;
      child = np.child(np.count());
    }
    TPageBufferNode *leaf = t.get(path.last().page);
    if (leaf == nullptr)
      return;
    TPageBufferNode *inner = t.get(foundPg);
    if (inner == nullptr)
      return;
    MemPage lp = leaf->page();
    MemPage ip = inner->page();
    const int lc = lp.count();
    PageChanged(*inner);
    ip.setReference(mid, lp.reference(lc));
    ip.setKey(mid, lp.keyView(lc));
    PageChanged(*leaf);
    lp.setCount(static_cast<uint16_t>(lc - 1));
  }
  if (!Rebalance(t, path))
    return;

  // A root left without entries gives way to its child 0 (0 when the tree is now empty).
  TPageBufferNode *rootNode = t.get(t.state.root);
  if (rootNode == nullptr)
    return;
  if (rootNode->page().count() == 0) {
    const int32_t newRoot = rootNode->page().child0();
    if (!FreePage(*block, *rootNode))
      return;
    t.state.root = newRoot;
  }
  --t.state.entryCount;
  t.state.headerChanged = true;
}

void EngineFindKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string_view key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  const Target target{CutKey(key), 0, t.duplicates()};
  Path path;
  int32_t ref = 0;
  std::string found;
  bool ok = false;
  switch (ExactSearch(t, path, target)) {
  case Found::Failed:
    break;
  case Found::Yes:
    ok = ReadEntry(t, path, ref, found);
    break;
  case Found::No:
    // With duplicates no entry has reference 0: the first entry of the key follows.
    if (t.duplicates()) {
      if (StepNext(t, path, ref, found)) {
        ok = found == target.key;
        if (!ok)
          SetEngineError(kErrKeyNotFound);
      } else if (EngineError == kErrNoNextEntry) {
        SetEngineError(kErrKeyNotFound);
      }
    } else {
      SetEngineError(kErrKeyNotFound);
    }
    break;
  }
  t.settle(path, ok);
  t.startWalks(path, ok);
  if (ok)
    reference = ref;
}

void EngineSearchKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  const Target target{CutKey(key), 0, t.duplicates()};
  Path path;
  int32_t ref = 0;
  std::string found;
  bool ok = false;
  switch (ExactSearch(t, path, target)) {
  case Found::Failed:
    break;
  case Found::Yes:
    ok = ReadEntry(t, path, ref, found);
    break;
  case Found::No:
    ok = StepNext(t, path, ref, found);
    if (!ok && EngineError == kErrNoNextEntry)
      SetEngineError(kErrNoEntryAtOrAfter);
    break;
  }
  t.settle(path, ok);
  t.startWalks(path, ok);
  if (ok) {
    reference = ref;
    key = found;
  }
}

void EngineFindKeyAndRef(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key,
                         int direction) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  const Target target{CutKey(key), reference, t.duplicates()};
  Path path;
  int32_t ref = 0;
  std::string found;
  const bool ok = FindKeyAndRef(t, path, target, direction, ref, found);
  t.settle(path, ok);
  t.startWalks(path, ok);
  if (ok) {
    reference = ref;
    key = found;
  }
}

void EngineFindNearestKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference,
                          std::string &key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  const Target target{CutKey(key), reference, t.duplicates()};
  Path path;
  int32_t ref = 0;
  std::string found;
  bool ok = FindKeyAndRef(t, path, target, +1, ref, found);
  if (!ok && EngineError == kErrNoNextEntry) {
    ClearOutcome();
    path.depth = 0;
    ok = StepPrev(t, path, ref, found);
  }
  t.settle(path, ok);
  t.startWalks(path, ok);
  if (ok) {
    reference = ref;
    key = found;
  }
}

void EngineNextKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  Path path = t.loadPath();
  // A stale position is found again from the caller's entry; a cleared one needs no search.
  if (!t.state.pathValid && path.depth > 0) {
    const Target target{CutKey(key), reference, t.duplicates()};
    if (ExactSearch(t, path, target) == Found::Failed) {
      t.state.pathValid = false;
      return;
    }
  }
  // StepNext changes reference and key only when it succeeds.
  // A walk from the start begins a new count: what an earlier walk met says nothing here.
  const bool fromStart = path.depth == 0;
  const int32_t walked = t.state.pathValid && !fromStart ? t.state.walkedForward : 0;
  const bool ok = StepNext(t, path, reference, key);
  t.settle(path, ok);
  t.state.walkedBackward = 0;
  t.state.walkedForward = ok ? (fromStart ? 1 : (walked > 0 ? walked + 1 : 0)) : 0;
  if (!ok && EngineError == kErrNoNextEntry && walked > 0 && walked != t.state.entryCount)
    ReportDamage();
}

void EnginePrevKey(TFileBlockRec *block, int32_t keyNr, int32_t &reference, std::string &key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  Tree t(*block, keyNr);
  Path path = t.loadPath();
  int32_t ref = 0;
  std::string found;
  bool ok = false;
  bool stepped = false;
  if (!t.state.pathValid && path.depth > 0) {
    const Target target{CutKey(key), reference, t.duplicates()};
    switch (ExactSearch(t, path, target)) {
    case Found::Failed:
      t.state.pathValid = false;
      return;
    case Found::Yes:
      break;
    case Found::No:
      // The caller's entry is gone: the greatest entry below it is the answer.
      stepped = true;
      if (path.depth == 0)
        SetEngineError(kErrNoPrevEntry);
      else
        ok = ReadEntry(t, path, ref, found);
      break;
    }
  }
  const bool fromStart = path.depth == 0;
  const int32_t walked = t.state.pathValid && !fromStart ? t.state.walkedBackward : 0;
  if (!stepped)
    ok = StepPrev(t, path, ref, found);
  t.settle(path, ok);
  t.state.walkedForward = 0;
  t.state.walkedBackward = ok && !stepped ? (fromStart ? 1 : (walked > 0 ? walked + 1 : 0)) : 0;
  if (!ok && !stepped && EngineError == kErrNoPrevEntry && walked > 0 &&
      walked != t.state.entryCount)
    ReportDamage();
  if (ok) {
    reference = ref;
    key = found;
  }
}

void EngineClearKey(TFileBlockRec *block, int32_t keyNr) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  TKeyState &state = KeyState(*block, keyNr);
  state.depth = 0;
  state.pathValid = true;
  // No walk is under way from a cleared position; a count kept from before the clear would
  // be compared with entries that changed since.
  state.walkedForward = 0;
  state.walkedBackward = 0;
}

bool EngineKeyExists(TFileBlockRec *block, int32_t keyNr, int32_t reference, std::string_view key) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return false;
  Tree t(*block, keyNr);
  const bool byReference = t.duplicates() && reference != 0;
  const Target target{CutKey(key), byReference ? reference : 0, t.duplicates()};
  Path path;
  switch (ExactSearch(t, path, target)) {
  case Found::Failed:
    return false;
  case Found::Yes:
    return true;
  case Found::No:
    break;
  }
  if (!t.duplicates() || byReference)
    return false;
  int32_t ref = 0;
  std::string found;
  if (!StepNext(t, path, ref, found)) {
    if (EngineError == kErrNoNextEntry)
      ClearOutcome();
    return false;
  }
  return found == target.key;
}

int32_t EngineUsedKeys(TFileBlockRec *block, int32_t keyNr) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return 0;
  return KeyState(*block, keyNr).entryCount;
}

void EngineKeyPosition(TFileBlockRec *block, int32_t keyNr, uint16_t &position, int32_t reference,
                       std::string_view key, uint16_t n) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  if (n == 0) {
    SetEngineError(kErrKeyPositionScale);
    return;
  }
  Tree t(*block, keyNr);
  if (t.state.root == 0) {
    SetEngineError(kErrPositionEmpty);
    return;
  }
  const Target target{CutKey(key), reference, t.duplicates()};
  const int64_t e = t.entriesPerPage();
  const int64_t f = e - e / 4; // the assumed fill of a page
  int64_t c2 = f;
  int64_t p2 = 0;
  TPageBufferNode *rootNode = t.fetch(t.state.root);
  if (rootNode == nullptr)
    return;
  const MemPage rp = rootNode->page();
  const PageSearch s1 = SearchPage(rp, target);
  const int64_t c1 = rp.count();
  const int64_t p1 = s1.found ? s1.mid : s1.hi;
  if (!s1.found && rp.child0() != 0) {
    const int32_t child = rp.child(s1.hi);
    if (child == t.state.root) {
      ReportDamage();
      return;
    }
    TPageBufferNode *childNode = t.fetch(child);
    if (childNode == nullptr)
      return;
    const MemPage cp = childNode->page();
    const PageSearch s2 = SearchPage(cp, target);
    c2 = cp.count();
    p2 = s2.found ? s2.mid : s2.hi;
  }
  int64_t num;
  if (p1 == 0 && p2 == 1) {
    num = 1;
  } else {
    // v - v / 2 halves v rounding up, in whole numbers: the scroll bars' estimate is built on
    // exactly this arithmetic (pinned by
    // BTreeEdgeTest.KeyPositionOfAOneLeafTreeAndOfATwoLevelTree).
    const int64_t v = (2 * p2 * (f + 1)) / c2;
    num = p1 * (f + 1) + v - v / 2;
  }
  const int64_t pos = num * (static_cast<int64_t>(n) + 1) / ((f + 1) * (c1 + 1));
  position = static_cast<uint16_t>(std::min<int64_t>(pos, n));
}

void EngineKeyAtPosition(TFileBlockRec *block, int32_t keyNr, uint16_t position, int32_t &reference,
                         std::string &key, uint16_t n) {
  EngineOperation op(block, EngineOpKind::KeyRead, keyNr);
  if (!op.ok())
    return;
  if (n == 0 || position > n) {
    SetEngineError(kErrKeyAtPositionScale);
    return;
  }
  Tree t(*block, keyNr);
  if (t.state.root == 0) {
    SetEngineError(kErrKeyAtPositionEmpty);
    return;
  }
  TPageBufferNode *rootNode = t.fetch(t.state.root);
  if (rootNode == nullptr)
    return;
  const MemPage rp = rootNode->page();
  const bool leaf = rp.child0() == 0;
  const int64_t e = t.entriesPerPage();
  const int64_t f = leaf ? 0 : e - e / 4;
  const int64_t m = (f + 1) * (static_cast<int64_t>(rp.count()) + 1);
  int64_t v = m * position / (static_cast<int64_t>(n) + 1) + m / n - (m / n) / 2;
  if (v >= m)
    v = m - 1;
  const int q = static_cast<int>(v / (f + 1));
  const int64_t r = v % (f + 1);
  if (leaf || r == 0) {
    if (q == 0) {
      reference = 0;
      key.clear();
    } else {
      reference = rp.reference(q);
      key = rp.key(q);
    }
    return;
  }
  const int32_t child = rp.child(q);
  if (child == t.state.root) {
    ReportDamage();
    return;
  }
  TPageBufferNode *childNode = t.fetch(child);
  if (childNode == nullptr)
    return;
  const MemPage cp = childNode->page();
  const int64_t cc = cp.count();
  int64_t i;
  // Odd on purpose: the place two steps into the first child is its second entry, whatever the
  // child holds; the browse grid's positions rely on it (pinned by
  // BTreeEdgeTest.KeyAtPositionOfAOneLeafTreeAndOfATwoLevelTree).
  if (r == 2 && q == 0) {
    i = 2;
  } else {
    const int64_t u = (2 * r * cc) / f;
    i = u - u / 2;
  }
  if (i == 0)
    i = 1;
  if (i > cc) {
    ReportDamage();
    return;
  }
  reference = cp.reference(static_cast<int>(i));
  key = cp.key(static_cast<int>(i));
}

} // namespace quivel::recordstore
