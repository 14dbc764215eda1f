/*
 * Reads a B-tree index back from the raw bytes of its file, without calling the engine, so that
 * tests can judge what was really written. The key's header supplies the sizes and offsets, the
 * page reader uses them to decode a page, and the checker walks the tree from the root with both.
 * The walk collects the entries in key order and marks the pages it meets; the free chain is then
 * marked in the same table, so a page used twice or not at all is noticed. The first fault found
 * is kept as the error text, and an empty text means the file passed.
 */
#include "btree_ix_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace quivel::recordstore::testing {

namespace {

// A read that does not lie fully inside the buffer gives 0, so short files need no special case in
// the callers. The copy also permits unaligned offsets such as the entry count at 22.
template <typename T> T at(const std::string &b, int64_t o) {
  T v{};
  if (o >= 0 && static_cast<size_t>(o) + sizeof(T) <= b.size())
    std::memcpy(&v, b.data() + o, sizeof(T));
  return v;
}

int compareKeys(const std::string &a, const std::string &b) {
  // Unsigned bytes, then the shorter first.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, a byte such as E4 would be negative and sort before the letters
    // without this cast.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

// Slot 0 holds the headers of all keys one after another, each as long as that key's page. The sum
// of the lengths before key k is its offset in slot 0 and in the later slots too. The loop runs on
// past k because the slot size is the sum over all keys.
IxHeader IxKeyHeader(const std::string &ix, int keyCount, int k, int64_t *slotSize) {
  IxHeader result;
  int64_t h = 0;
  for (int j = 1; j <= keyCount; ++j) {
    IxHeader hd;
    hd.firstFreePage = at<int32_t>(ix, h);
    hd.freePages = at<int32_t>(ix, h + 4);
    hd.allocatedPages = at<int32_t>(ix, h + 8);
    hd.pageSize = at<int32_t>(ix, h + 12);
    hd.root = at<int32_t>(ix, h + 16);
    hd.duplicates = at<uint8_t>(ix, h + 20);
    hd.entryCount = at<int32_t>(ix, h + 22);
    hd.entriesPerPage = at<uint16_t>(ix, h + 26);
    if (hd.entriesPerPage == 0)
      hd.entriesPerPage = 62;
    // Solves page size = 6 + entries × (K + 9) for K: (1804 - 6) / 62 - 9 = 20. An unreadable
    // header gives -9, which the checker reports as a bad key length.
    hd.keyLength = (hd.pageSize - 6) / hd.entriesPerPage - 9;
    hd.offset = h;
    if (j == k)
      result = hd;
    h += hd.pageSize;
  }
  if (slotSize != nullptr)
    *slotSize = h;
  return result;
}

IxPage IxReadPage(const std::string &ix, int keyCount, int k, int32_t page) {
  int64_t s = 0;
  const IxHeader hd = IxKeyHeader(ix, keyCount, k, &s);
  const int64_t base = page * s + hd.offset;
  IxPage p;
  p.count = at<uint16_t>(ix, base);
  p.child0 = at<int32_t>(ix, base + 2);
  // Limits the reading to what a page can hold, while p.count keeps the stored value so that the
  // checker can still reject it.
  const int n = std::min(p.count, hd.entriesPerPage);
  for (int i = 0; i < n; ++i) {
    const int64_t e = base + 6 + static_cast<int64_t>(i) * (hd.keyLength + 9);
    IxEntry entry;
    entry.reference = at<int32_t>(ix, e);
    // The child of entry i leads to the keys behind it; child0 leads to those before the first
    // entry.
    p.children.push_back(at<int32_t>(ix, e + 4));
    const int len = std::min<int>(at<uint8_t>(ix, e + 8), hd.keyLength);
    if (static_cast<size_t>(e + 9 + len) <= ix.size())
      entry.key = ix.substr(static_cast<size_t>(e + 9), static_cast<size_t>(len));
    p.entries.push_back(entry);
  }
  return p;
}

IxCheck CheckIndexFile(const std::string &ix, int keyCount, int k) {
  IxCheck out;
  int64_t s = 0;
  const IxHeader hd = IxKeyHeader(ix, keyCount, k, &s);
  out.header = hd;
  auto fail = [&](const std::string &what) {
    // Later faults often follow from the first, so the first message stays.
    if (out.error.empty())
      out.error = what;
  };
  if (hd.keyLength < 1 || hd.keyLength > 50)
    fail("key length " + std::to_string(hd.keyLength));

  // The file holds slots 0..highest allocated page of any key.
  int32_t highest = 0;
  // Pages with the same number share a slot across keys, so the key with the most pages determines
  // the file's length. Three pages with slots of 1804 bytes need 4 × 1804 = 7216, slot 0 included.
  for (int j = 1; j <= keyCount; ++j)
    highest = std::max(highest, IxKeyHeader(ix, keyCount, j).allocatedPages);
  if (static_cast<int64_t>(ix.size()) != (highest + 1) * s)
    fail("file size " + std::to_string(ix.size()) + " for " + std::to_string(highest) + " pages");

  std::vector<int> seen(static_cast<size_t>(std::max(hd.allocatedPages, 0)) + 1, 0);
  const int e = hd.entriesPerPage;
  int leafDepth = -1;
  std::function<void(int32_t, int)> walk = [&](int32_t page, int depth) {
    if (!out.error.empty())
      return;
    // Must come before the page number is used as an index into seen.
    if (page < 1 || page > hd.allocatedPages) {
      fail("page " + std::to_string(page) + " outside 1.." + std::to_string(hd.allocatedPages));
      return;
    }
    // Also ends the descent when a child leads back to a page already visited.
    if (seen[static_cast<size_t>(page)]++ != 0) {
      fail("page " + std::to_string(page) + " reached twice");
      return;
    }
    const IxPage p = IxReadPage(ix, keyCount, k, page);
    const bool root = depth == 1;
    // Pages below the root must be at least half full, 31 of 62. The root may go down to one
    // entry, but not to none, as an empty tree has root 0.
    if (p.count > e || p.count < (root ? 1 : e / 2)) {
      fail("page " + std::to_string(page) + " holds " + std::to_string(p.count) + " entries");
      return;
    }
    const bool leaf = p.child0 == 0;
    for (int i = 0; i < p.count; ++i) {
      if ((p.children[static_cast<size_t>(i)] == 0) != leaf) {
        fail("page " + std::to_string(page) + " mixes leaf and inner children");
        return;
      }
      // Reads the length byte again from the file because IxReadPage has already limited it to K.
      const int64_t lenAt =
          page * s + hd.offset + 6 + static_cast<int64_t>(i) * (hd.keyLength + 9) + 8;
      if (at<uint8_t>(ix, lenAt) > hd.keyLength)
        fail("page " + std::to_string(page) + " has a key longer than K");
    }
    if (leaf) {
      if (leafDepth < 0)
        leafDepth = depth;
      else if (leafDepth != depth)
        fail("leaves at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth));
      for (const auto &entry : p.entries)
        out.entries.push_back(entry);
      return;
    }
    // Child 0 first, then each entry followed by its child, yields the entries in ascending order,
    // which the comparison of neighbours below relies on.
    walk(p.child0, depth + 1);
    for (int i = 0; i < p.count; ++i) {
      out.entries.push_back(p.entries[static_cast<size_t>(i)]);
      walk(p.children[static_cast<size_t>(i)], depth + 1);
    }
  };
  if (hd.root != 0)
    walk(hd.root, 1);
  out.depth = std::max(leafDepth, 0);

  for (size_t i = 1; i < out.entries.size() && out.error.empty(); ++i) {
    const IxEntry &a = out.entries[i - 1];
    const IxEntry &b = out.entries[i];
    int c = compareKeys(a.key, b.key);
    // Equal keys are in order if their references ascend, but without duplicates they count as a
    // fault.
    if (c == 0 && hd.duplicates != 0)
      c = a.reference < b.reference ? -1 : (a.reference > b.reference ? 1 : 0);
    if (c >= 0)
      fail("entries " + std::to_string(i) + " and " + std::to_string(i + 1) + " out of order");
  }
  if (static_cast<int32_t>(out.entries.size()) != hd.entryCount)
    fail("header counts " + std::to_string(hd.entryCount) + " entries, the tree holds " +
         std::to_string(out.entries.size()));

  // The free chain: pages not in the tree, each once, as many as the header says.
  int32_t page = hd.firstFreePage;
  while (page != -1 && out.error.empty()) {
    if (page < 1 || page > hd.allocatedPages) {
      fail("free chain reaches page " + std::to_string(page));
      break;
    }
    // Tree pages are already marked, so this catches a page that is both used and free, and it
    // ends a chain that runs in a circle.
    if (seen[static_cast<size_t>(page)]++ != 0) {
      fail("free page " + std::to_string(page) + " is in the tree or twice on the chain");
      break;
    }
    out.freeChain.push_back(page);
    page = at<int32_t>(ix, page * s + hd.offset);
  }
  if (static_cast<int32_t>(out.freeChain.size()) != hd.freePages)
    fail("free chain holds " + std::to_string(out.freeChain.size()) + " pages, the header " +
         std::to_string(hd.freePages));
  // Whatever is still unmarked was allocated but can be reached neither from the root nor from the
  // free chain.
  for (int32_t p = 1; p <= hd.allocatedPages && out.error.empty(); ++p)
    if (seen[static_cast<size_t>(p)] == 0)
      fail("page " + std::to_string(p) + " is neither in the tree nor on the free chain");
  return out;
}

} // namespace quivel::recordstore::testing
