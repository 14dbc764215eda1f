// A randomised model test of the B-tree: adds and deletes of (key, reference) pairs compared
// after every step with an ordered set for find, search, find-with-reference, nearest, key
// exists, and for steps forwards and backwards from a position that the adds and deletes in
// between have made stale. After each batch the ".IX" bytes are read back independently and
// the tree's shape checked (one leaf depth, 31..62 entries per page but the root, order,
// entry count, every page in the tree or on the free chain); the same after close and
// reopen.

#include "btree_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {
namespace {

struct ModelCase {
  const char *name;
  int keyLength;
  bool duplicates;
  // Page buffers of the engine: 8 makes pages leave and re-enter the pool; 64, the smallest
  // pool that leaves a page used again among its newest eighth where it is, does so too.
  int32_t pages;
  int steps;
  uint32_t seed;
  int entriesPerPage = 62; // smaller in a header makes deep trees of few entries
  size_t high = 4200;      // the size at which the tree starts to shrink again
};

void PrintTo(const ModelCase &c, std::ostream *os) {
  *os << c.name;
}

// Unsigned bytes, the shorter key first where one begins the other (memcmp compares bytes as
// unsigned char).
int compareBytes(const std::string &a, const std::string &b) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0)
    return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

struct EntryLess {
  bool duplicates;
  bool operator()(const IxEntry &a, const IxEntry &b) const {
    const int c = compareBytes(a.key, b.key);
    if (c != 0)
      return c < 0;
    return duplicates && a.reference < b.reference;
  }
};

std::string describe(const std::optional<IxEntry> &e) {
  if (!e)
    return "none";
  std::ostringstream s;
  s << '"';
  for (unsigned char c : e->key) {
    if (c >= 32 && c < 127)
      s << c;
    else
      s << "\\x" << std::hex << static_cast<int>(c) << std::dec;
  }
  s << "\"," << e->reference;
  return s.str();
}

// What an operation gave: its code and the entry it returned (none on failure).
struct Outcome {
  int32_t code = 0;
  std::optional<IxEntry> entry;
  bool operator==(const Outcome &) const = default;
};

std::string describe(const Outcome &o) {
  return std::to_string(o.code) + " " + describe(o.entry);
}

class BTreeModelTest : public BTreeTest, public ::testing::WithParamInterface<ModelCase> {
protected:
  int32_t pages() const override { return GetParam().pages; }

  using Set = std::multiset<IxEntry, EntryLess>;

  // -- random material --------------------------------------------------------------------

  std::string randomKey() {
    const int k = GetParam().keyLength;
    // Few distinct bytes and shared prefixes, so that equal prefixes, equal keys and bytes
    // above 127 are common.
    static const char alphabet[] = {'\0', '\x01', 'A',    'B',    'Z',
                                    'a',  '\x7f', '\x80', '\xE4', '\xFF'};
    std::string key;
    if (k >= 10 && coin(0.5)) {
      static const char *prefixes[] = {"DL1ABC", "DL1ABC/P", "OE3", "OE3XYZ"};
      key = prefixes[pick(4)];
    }
    // Mostly full-length keys, so that short keys (of which there are few) do not saturate.
    const int len = coin(0.6) ? k : static_cast<int>(pick(static_cast<uint32_t>(k) + 1));
    while (static_cast<int>(key.size()) < len)
      key += alphabet[pick(sizeof alphabet)];
    if (static_cast<int>(key.size()) > k)
      key.resize(static_cast<size_t>(k));
    return key;
  }
  int32_t randomReference() {
    return coin(0.1) ? INT32_MAX - static_cast<int32_t>(pick(3))
                     : 1 + static_cast<int32_t>(pick(1000000));
  }
  bool coin(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  // An entry of the model (near a random key), or a fresh random one.
  IxEntry probe(bool existing) {
    if (existing && !model_.empty()) {
      auto it = model_.lower_bound({randomKey(), static_cast<int32_t>(pick(1000000))});
      if (it == model_.end())
        it = model_.begin();
      return *it;
    }
    return {randomKey(), randomReference()};
  }

  // -- the model's answers ----------------------------------------------------------------

  bool dup() const { return GetParam().duplicates; }
  std::optional<IxEntry> at(Set::const_iterator it) const {
    if (it == model_.end())
      return std::nullopt;
    return *it;
  }
  std::optional<IxEntry> before(Set::const_iterator it) const {
    if (it == model_.begin())
      return std::nullopt;
    return *std::prev(it);
  }
  bool exact(Set::const_iterator it, const IxEntry &e) const {
    return it != model_.end() && it->key == e.key && (!dup() || it->reference == e.reference);
  }
  std::optional<IxEntry> firstOfKey(const std::string &key) const {
    auto it = model_.lower_bound({key, INT32_MIN});
    if (it != model_.end() && it->key == key)
      return *it;
    return std::nullopt;
  }

  // -- the engine's answers, checked against the model -------------------------------------

  void expectOutcome(const char *what, const Outcome &engine, const Outcome &model) {
    if (engine == model)
      return;
    ADD_FAILURE() << what << " at step " << step_ << ": engine " << describe(engine) << ", model "
                  << describe(model) << ", cursor " << describe(cursor_);
    failed_ = true;
  }

  Outcome result(int32_t ref, const std::string &key) {
    if (!EngineOk)
      return {EngineError, std::nullopt};
    return {0, IxEntry{key, ref}};
  }

  void doAdd(const IxEntry &e) {
    EngineAddKey(block_, 1, e.reference, e.key);
    const bool present = dup() ? model_.count(e) != 0 : firstOfKey(e.key).has_value();
    expectOutcome("add", {EngineOk ? 0 : EngineError, std::nullopt},
                  {present ? kErrEntryExists : 0, std::nullopt});
    if (!present)
      model_.insert(e);
  }

  void doDelete(const IxEntry &e) {
    EngineDeleteKey(block_, 1, e.reference, e.key);
    auto it = dup() ? model_.find(e) : model_.lower_bound({e.key, INT32_MIN});
    const bool present = exact(it, e) || (!dup() && it != model_.end() && it->key == e.key);
    expectOutcome("delete", {EngineOk ? 0 : EngineError, std::nullopt},
                  {present ? 0 : kErrDeleteEntryNotFound, std::nullopt});
    if (present)
      model_.erase(it);
  }

  void doNext() {
    int32_t ref = cursor_ ? cursor_->reference : 0;
    std::string key = cursor_ ? cursor_->key : std::string();
    EngineNextKey(block_, 1, ref, key);
    const std::optional<IxEntry> m =
        cursor_ ? at(model_.upper_bound(*cursor_)) : at(model_.begin());
    expectOutcome("next", result(ref, key), {m ? 0 : kErrNoNextEntry, m});
    cursor_ = m;
  }

  void doPrev() {
    int32_t ref = cursor_ ? cursor_->reference : 0;
    std::string key = cursor_ ? cursor_->key : std::string();
    EnginePrevKey(block_, 1, ref, key);
    const std::optional<IxEntry> m =
        cursor_ ? before(model_.lower_bound(*cursor_)) : before(model_.end());
    expectOutcome("prev", result(ref, key), {m ? 0 : kErrNoPrevEntry, m});
    cursor_ = m;
  }

  void doFind(const IxEntry &e) {
    int32_t ref = -1;
    EngineFindKey(block_, 1, ref, e.key);
    const std::optional<IxEntry> m = firstOfKey(e.key);
    expectOutcome("find", result(ref, e.key),
                  {m ? 0 : kErrKeyNotFound,
                   m ? std::optional<IxEntry>({e.key, m->reference}) : std::nullopt});
    cursor_ = m;
    if (!m) {
      // Where a failed find leaves the position is not part of its contract.
      EngineClearKey(block_, 1);
    }
  }

  void doSearch(const IxEntry &e) {
    int32_t ref = -1;
    std::string key = e.key;
    EngineSearchKey(block_, 1, ref, key);
    const std::optional<IxEntry> m = at(model_.lower_bound({e.key, 0}));
    expectOutcome("search", result(ref, key), {m ? 0 : kErrNoEntryAtOrAfter, m});
    cursor_ = m;
  }

  void doFindKeyAndRef(const IxEntry &e, int direction) {
    int32_t ref = e.reference;
    std::string key = e.key;
    EngineFindKeyAndRef(block_, 1, ref, key, direction);
    auto it = model_.lower_bound(e);
    Outcome m;
    if (exact(it, e)) {
      m = {0, *it};
      cursor_ = *it;
    } else if (direction > 0) {
      m = {it == model_.end() ? kErrNoNextEntry : 0, at(it)};
      cursor_ = at(it);
    } else if (direction < 0) {
      m = {it == model_.begin() ? kErrNoPrevEntry : 0, before(it)};
      cursor_ = before(it);
    } else {
      // Not found without a direction: the position designates the greatest smaller entry.
      m = {kErrEntryNotFoundNoDirection, std::nullopt};
      cursor_ = before(it);
    }
    expectOutcome("find key and ref", result(ref, key), m);
  }

  void doNearest(const IxEntry &e) {
    int32_t ref = e.reference;
    std::string key = e.key;
    EngineFindNearestKey(block_, 1, ref, key);
    auto it = model_.lower_bound(e);
    std::optional<IxEntry> m = at(it);
    if (!m)
      m = before(model_.end());
    expectOutcome("nearest", result(ref, key), {m ? 0 : kErrNoPrevEntry, m});
    cursor_ = m;
  }

  void doExists(const IxEntry &e) {
    const bool engine = EngineKeyExists(block_, 1, e.reference, e.key);
    bool m;
    if (dup() && e.reference != 0)
      m = model_.count(e) != 0;
    else
      m = firstOfKey(e.key).has_value();
    expectOutcome("exists",
                  {EngineOk ? 0 : EngineError, engine ? std::optional<IxEntry>(e) : std::nullopt},
                  {0, m ? std::optional<IxEntry>(e) : std::nullopt});
  }

  // The file's bytes against the model.
  void checkFile(const char *when) {
    const IxCheck c = CheckIndexFile(ix(), 1, 1);
    ASSERT_EQ(c.error, "") << when << " at step " << step_;
    const std::vector<IxEntry> expected(model_.begin(), model_.end());
    ASSERT_TRUE(c.entries == expected)
        << when << " at step " << step_ << ": the file holds " << c.entries.size()
        << " entries, the model " << expected.size();
    maxDepth_ = std::max(maxDepth_, c.depth);
    largest_ = std::max(largest_, model_.size());
  }

  void checkScans() {
    const std::vector<IxEntry> expected(model_.begin(), model_.end());
    ASSERT_TRUE(scan() == expected) << "forward scan at step " << step_;
    std::vector<IxEntry> backwards;
    EngineClearKey(block_, 1);
    int32_t ref = 0;
    std::string key;
    for (;;) {
      EnginePrevKey(block_, 1, ref, key);
      if (!EngineOk)
        break;
      backwards.push_back({key, ref});
    }
    ASSERT_EQ(EngineError, kErrNoPrevEntry);
    std::reverse(backwards.begin(), backwards.end());
    ASSERT_TRUE(backwards == expected) << "backward scan at step " << step_;
    cursor_.reset();
  }

  std::mt19937 rng_;
  Set model_{EntryLess{false}};
  std::optional<IxEntry> cursor_; // the entry the engine's position designates
  int step_ = 0;
  int maxDepth_ = 0;
  size_t largest_ = 0;
  bool failed_ = false;
};

TEST_P(BTreeModelTest, AddsAndDeletesAgreeWithAnOrderedSet) {
  const ModelCase &c = GetParam();
  rng_.seed(c.seed);
  model_ = Set(EntryLess{c.duplicates});
  openIndex(c.keyLength, c.duplicates);
  if (c.entriesPerPage != 62) {
    // A header with fewer entries per page, on an index without pages yet.
    EngineCloseFileBlock(block_);
    const int32_t pageSize = 6 + c.entriesPerPage * (c.keyLength + 9);
    std::string b = bytesOf("IDX.IX").substr(0, static_cast<size_t>(pageSize));
    putInt32(b, 12, pageSize);
    putUint16(b, 26, static_cast<uint16_t>(c.entriesPerPage));
    ASSERT_TRUE(quivel::test::writeFileBytes(dir_.file("IDX.IX"), b));
    EngineOpenFileBlock(block_, pair("IDX"), false, false, false, false);
    ASSERT_TRUE(EngineOk) << EngineError;
  }

  // The size swings between a few entries and trees of three levels or more.
  const size_t high = c.high;
  const size_t low = 40;
  bool growing = true;
  const int batch = 2000;
  for (step_ = 1; step_ <= c.steps && !failed_; ++step_) {
    if (growing && model_.size() >= high) {
      growing = false;
      checkFile("at the largest size");
    } else if (!growing && model_.size() <= low)
      growing = true;

    const int mutations = coin(0.3) ? 2 : 1;
    for (int m = 0; m < mutations; ++m) {
      if (coin(growing ? 0.85 : 0.15)) {
        IxEntry e = probe(coin(0.15));
        if (coin(0.2) && !model_.empty())
          e.key = probe(true).key; // an existing key with another reference
        doAdd(e);
      } else {
        IxEntry e = probe(coin(0.9));
        if (!dup() && coin(0.5))
          e.reference = randomReference(); // the key alone decides
        doDelete(e);
      }
    }
    // Steps from the position that the adds and deletes made stale.
    const int moves = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < moves; ++i)
      coin(0.5) ? doNext() : doPrev();

    ASSERT_EQ(EngineUsedKeys(block_, 1), static_cast<int32_t>(model_.size()));
    const IxEntry q = probe(coin(0.5));
    switch (pick(6)) {
    case 0:
      doFind(q);
      break;
    case 1:
      doSearch(q);
      break;
    case 2:
    case 3:
      doFindKeyAndRef(q, static_cast<int>(pick(3)) - 1);
      break;
    case 4:
      doNearest(q);
      break;
    default:
      doFind(probe(true));
      break;
    }
    doExists(probe(coin(0.5)));
    IxEntry byKey = probe(coin(0.5));
    byKey.reference = 0;
    doExists(byKey);

    if (step_ % batch == 0) {
      checkFile("batch");
      if (step_ % (4 * batch) == 0) {
        checkScans();
        reopen();
        cursor_.reset();
        checkFile("after reopen");
      }
    }
  }
  ASSERT_FALSE(failed_);
  checkFile("end");
  checkScans();
  reopen();
  checkFile("end after reopen");
  checkScans();
  EXPECT_GE(maxDepth_, c.entriesPerPage < 62 ? 5 : 3)
      << "the trees grew deep enough; largest " << largest_;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BTreeModelTest,
    ::testing::Values(ModelCase{"K5Unique", 5, false, 160, 10000, 11},
                      ModelCase{"K5Duplicates", 5, true, 8, 10000, 12},
                      ModelCase{"K20Unique", 20, false, 8, 10000, 13},
                      ModelCase{"K20Duplicates", 20, true, 160, 10000, 14},
                      ModelCase{"K50Unique", 50, false, 16, 10000, 15},
                      ModelCase{"K50Duplicates", 50, true, 160, 10000, 16},
                      ModelCase{"E4K10Duplicates", 10, true, 8, 10000, 17, 4, 600},
                      ModelCase{"E5K10Unique", 10, false, 16, 10000, 18, 5, 900},
                      ModelCase{"K20UniqueNearlyRecent", 20, false, 64, 10000, 19}),
    [](const ::testing::TestParamInfo<ModelCase> &param) { return param.param.name; });

} // namespace
} // namespace quivel::recordstore::testing
