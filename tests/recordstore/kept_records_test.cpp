// A repair never drops a record whose bytes say it is in use: not where the chain of deleted
// records reaches a record in use, not where a deleted record's link was lost, not where records
// were added after the last flush and a kill left the header naming their places as deleted.
// Where the file cannot tell whether a record it keeps was deleted, the repair says how many it
// kept and names them in its dump file; a record in use with the same key keeps its place.

#include "repair_support.h"

#include <algorithm>
#include <random>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// The kinds of pair, by the way the open follows their chain of deleted records.
struct PairKind {
  const char *what;
  bool variable;
  int records;
  int deleteEvery; // records 0, n, 2n, ... are deleted
};
const PairKind kKinds[] = {
    {"fixed, 6 of 4,000 deleted (the open reads the chain link by link)", false, 4000, 1000},
    {"fixed, 202 of 2,000 deleted (the open scans the data file)", false, 2000, 10},
    {"variable, 62 of 300 deleted (the open scans the data file)", true, 300, 5},
};

// Records 6 and 12 are deleted after the others, and a new record takes the name of record 6:
// the deleted record 6 has the name of a record in use. Record 18 is deleted last and heads the
// chain. All three are single-section records.
constexpr int kTwin = 6;
constexpr int kTwinsPlace = 12;
constexpr int kHead = 18;

// A pair as built: its records in use, and what the damage rows aim at.
struct Built {
  Contents live;
  int32_t recLen = 0;
  std::vector<int32_t> chain; // the chain of deleted records, in its order
  int32_t twin = 0;           // the deleted record 6 (its first section)
  std::vector<int32_t> inUse; // records (first sections) in use
};

// The first four bytes of a deleted variable-length first section are its link; the name after
// them stays. A continuation section holds the letters of a record's tail there.
bool IsFirstSection(const std::string &dat, int32_t ref, int32_t recLen) {
  return dat.compare(static_cast<size_t>(ref) * static_cast<size_t>(recLen) + 4, 5, "CALL1") == 0;
}

uint16_t SectionCount(const std::string &dat, int32_t ref) {
  uint16_t n = 0;
  std::memcpy(&n, dat.data() + static_cast<size_t>(ref + 1) * kVarSection - 6, sizeof n);
  return n;
}

size_t At(int32_t ref, int32_t recLen) {
  return static_cast<size_t>(ref) * static_cast<size_t>(recLen);
}

class KeptRecordsTest : public RepairFixture {
protected:
  // Record i: fixed, the test record; variable, a record of one section (24 bytes) for every
  // third i, else of 40..139 bytes.
  static void Fill(TIFDFile *f, int i, bool variable, int32_t number) {
    if (!variable) {
      TestRecord::fill(f->Buffer, NameOf(i), number, 100000 + (i * 37) % 500);
      return;
    }
    FillVar(f, i);
    std::memcpy(f->Buffer + 24, &number, sizeof number);
    if (i % 3 == 0)
      f->SetVarRecLength(24);
  }

  void erase(TIFDFile *f, int i) {
    IFDKeyStr key = NameOf(i);
    key.resize(20, ' ');
    f->SearchRecord(1, key);
    ASSERT_EQ(IfdErrorClass, 0) << NameOf(i);
    f->DeleteRecord(0);
    ASSERT_EQ(IfdErrorClass, 0);
  }

  // The pair of a kind, under `name`: built once per test program and written afresh for each
  // row, which then damages or uses its own copy.
  Built build(const std::string &name, const PairKind &kind) {
    struct Made {
      Built built;
      PairFiles files;
    };
    static std::map<const PairKind *, Made> made;
    if (const auto it = made.find(&kind); it != made.end()) {
      PutPairFiles(dir, name, it->second.files);
      return it->second.built;
    }
    Built b = buildAfresh(name, kind);
    if (!::testing::Test::HasFailure())
      made[&kind] = {b, TakePairFiles(dir, name)};
    return b;
  }

  Built buildAfresh(const std::string &name, const PairKind &kind) {
    Built b;
    b.recLen = kind.variable ? kVarSection : kTestRecLen;
    TIFDFile *f = openPair(name, kind.variable);
    for (int i = 0; i < kind.records; ++i) {
      Fill(f, i, kind.variable, i);
      f->AddRecord();
      EXPECT_EQ(IfdErrorClass, 0);
    }
    for (int i = 0; i < kind.records; i += kind.deleteEvery)
      erase(f, i);
    erase(f, kTwin);
    erase(f, kTwinsPlace);
    Fill(f, kTwin, kind.variable, 100000 + kTwin);
    f->AddRecord();
    EXPECT_EQ(IfdErrorClass, 0);
    erase(f, kHead);
    files.clear();

    const std::string dat = readFileBytes(dir.file(name) + ".DAT");
    b.chain = DeletedChain(dat, b.recLen);
    EXPECT_GE(b.chain.size(), 4u);
    for (const int32_t ref : b.chain)
      if (dat.compare(At(ref, b.recLen) + 4, 8, NameOf(kTwin)) == 0)
        b.twin = ref;
    EXPECT_NE(b.twin, 0);
    EXPECT_EQ(b.chain[1], b.twin);
    for (int32_t ref = 1; At(ref + 1, b.recLen) <= dat.size(); ++ref)
      if (Get32(dat, At(ref, b.recLen)) == 0)
        b.inUse.push_back(ref);
    b.live = walkContents(name, kind.variable);
    EXPECT_EQ(b.live.size(), b.inUse.size());
    return b;
  }

  // Opens the pair as the program does and checks what its repair kept and told: every record
  // in use before is there with its bytes; every other record that is there came back as one
  // the repair could not decide about, and is counted in its notice and named in its dump.
  // Returns how many it kept undecided (-1 when a check failed).
  int openAndCheck(const std::string &name, bool variable, const Contents &live,
                   const std::string &twinBytes, bool twinRefused) {
    rebuilds = 0;
    notices.clear();
    Contents seen;
    EXPECT_TRUE(usePair(name, variable, seen));
    EXPECT_EQ(rebuilds, 1) << "the damage was not found at the open";
    EXPECT_TRUE(exits.empty());
    for (const auto &[key, bytes] : live) {
      const auto it = seen.find(key);
      EXPECT_TRUE(it != seen.end() && it->second == bytes) << "a record in use was lost: " << key;
    }
    const std::string dump = readFileBytes(dir.file(name) + ".MSG");
    int told = 0;
    for (size_t at = 0;
         (at = dump.find(" kept, may have been deleted\r\n", at)) != std::string::npos; ++at)
      ++told;
    for (const auto &[key, bytes] : seen) {
      if (live.count(key))
        continue;
      std::string record = bytes; // the key builder reads the test record's fields
      record.resize(std::max<size_t>(record.size(), kTestRecLen), '\0');
      const IFDKeyStr key1 = TestKeys(record.data(), 1);
      EXPECT_NE(dump.find("Key:<" + key1 + "> Ref: "), std::string::npos)
          << "a record came back without a word: " << key;
      EXPECT_NE(dump.find("Data record kept - Dump follows\r\n" + bytes + "\r\n\r\n"),
                std::string::npos)
          << key;
    }
    EXPECT_EQ(static_cast<size_t>(told) + live.size(), seen.size()) << dump;
    if (twinRefused) {
      // The record that came back has the name of a record in use, which keeps its place: the
      // one that came back is refused and goes to the dump.
      EXPECT_NE(dump.find("Key:<" + TestRecord::name(twinBytes.data()) + "> KeyNr: 1 Ref: "),
                std::string::npos)
          << dump;
      EXPECT_NE(dump.find("Data record deleted - Dump follows\r\n" + twinBytes), std::string::npos);
    }
    const std::string dumpName = dir.file(name) + ".MSG";
    std::vector<std::string> expected;
    if (twinRefused)
      expected.push_back("Beim Neuaufbau der Datei " + name +
                         " wurden 1 Datens\xE4tze entfernt, deren Schl\xFCssel doppelt vorkamen.");
    if (told == 1)
      expected.push_back("Beim Neuaufbau der Datei " + name +
                         " wurde 1 Datensatz behalten, bei dem nicht feststeht, ob er gel\xF6scht "
                         "war (die Kette der gel\xF6schten Datens\xE4tze war besch\xE4"
                         "digt). Bitte pr\xFC"
                         "fen Sie ihn.");
    if (told > 1)
      expected.push_back("Beim Neuaufbau der Datei " + name + " wurden " + std::to_string(told) +
                         " Datens\xE4tze behalten, bei denen nicht feststeht, ob sie gel\xF6scht "
                         "waren (die Kette der gel\xF6schten Datens\xE4tze war besch\xE4"
                         "digt). Bitte pr\xFC"
                         "fen Sie sie.");
    if (expected.empty()) {
      EXPECT_TRUE(notices.empty()) << notices.front();
      EXPECT_TRUE(dump.empty()) << dump;
    } else {
      std::string text;
      for (const std::string &line : expected)
        text += line + "\r";
      text.back() = ' '; // the dump's sentence goes on the last line
      text += "Ihr Inhalt steht in der Datei " + dumpName + ".";
      EXPECT_EQ(notices, std::vector<std::string>{text});
    }

    // The repaired pair is sound: the next open needs no repair and keeps what this one found.
    Contents again;
    EXPECT_TRUE(usePair(name, variable, again));
    EXPECT_EQ(again, seen);
    EXPECT_EQ(rebuilds, 1) << "the repaired pair needed another repair";
    return ::testing::Test::HasFailure() ? -1 : told;
  }
};

// Damage of the chain of deleted records of a pair that was closed as it should be. `dat` is
// the data file's bytes, `b` the pair as built.
struct Damage {
  const char *what;
  int undecided;    // records kept that may have been deleted (-1: as the damage falls)
  bool twinRefused; // the record that comes back has the name of a record in use
  bool variableOnly;
  std::function<void(std::string &dat, const Built &b)> apply;
};

TEST_F(KeptRecordsTest, ChainDamageNeverCostsARecordInUseAndWhatCannotBeDecidedIsTold) {
  const auto link = [](const Built &b, size_t i) { return At(b.chain[i], b.recLen); };
  const auto middle = [](const Built &b) { return b.inUse[b.inUse.size() / 2]; };
  // A chain member other than the twin, from the middle on.
  const auto inMiddle = [](const Built &b, const std::function<bool(int32_t)> &fits) {
    for (size_t i = b.chain.size() / 2; i + 1 < b.chain.size(); ++i)
      if (b.chain[i] != b.twin && fits(b.chain[i]))
        return i;
    return size_t{0};
  };
  std::vector<Damage> damages = {
      {"the link of the deleted record in the middle of the chain names a record in use", 0, false,
       false,
       [&](std::string &dat, const Built &b) {
         Put32(dat, link(b, b.chain.size() / 2), middle(b));
       }},
      {"the link of the last deleted record names a record in use", 0, false, false,
       [&](std::string &dat, const Built &b) {
         Put32(dat, link(b, b.chain.size() - 1), middle(b));
       }},
      {"the header's first free names a record in use", 0, false, false,
       [&](std::string &dat, const Built &b) { Put32(dat, 0, middle(b)); }},
      {"the link of the first deleted record zeroed", 1, false, false,
       [&](std::string &dat, const Built &b) { Put32(dat, link(b, 0), 0); }},
      {"a link in the middle of the chain zeroed", 1, false, false,
       [&](std::string &dat, const Built &b) {
         Put32(dat, link(b, inMiddle(b, [](int32_t) { return true; })), 0);
       }},
      {"the link of the last deleted record zeroed", 1, false, false,
       [&](std::string &dat, const Built &b) { Put32(dat, link(b, b.chain.size() - 1), 0); }},
      {"two links zeroed", 2, false, false,
       [&](std::string &dat, const Built &b) {
         Put32(dat, link(b, 2), 0);
         Put32(dat, link(b, b.chain.size() - 2), 0);
       }},
      {"the link of the deleted record whose name a record in use has now zeroed", 0, true, false,
       [&](std::string &dat, const Built &b) { Put32(dat, At(b.twin, b.recLen), 0); }},
      {"variable: the link of a deleted first section zeroed", 1, false, true,
       [&](std::string &dat, const Built &b) {
         const size_t i = inMiddle(b, [&](int32_t ref) {
           return IsFirstSection(dat, ref, b.recLen) && SectionCount(dat, ref) == 24 &&
                  Get32(dat, static_cast<size_t>(ref + 1) * kVarSection - 4) != 0;
         });
         ASSERT_NE(i, 0u);
         Put32(dat, link(b, i), 0);
       }},
      {"variable: the link of a deleted continuation section zeroed", 1, false, true,
       [&](std::string &dat, const Built &b) {
         const size_t i = inMiddle(b, [&](int32_t ref) {
           return !IsFirstSection(dat, ref, b.recLen) && SectionCount(dat, ref) > 8;
         });
         ASSERT_NE(i, 0u);
         Put32(dat, link(b, i), 0);
       }},
  };
  for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
    damages.push_back({"one bit of the link of a random deleted record flipped", -1, false, false,
                       [seed, link](std::string &dat, const Built &b) {
                         std::mt19937 rng(seed);
                         const size_t at = link(b, rng() % b.chain.size());
                         Put32(dat, at, Get32(dat, at) ^ static_cast<int32_t>(1u << (rng() % 31)));
                       }});
  }

  int n = 0;
  for (const PairKind &kind : kKinds) {
    for (const Damage &d : damages) {
      if (d.variableOnly && !kind.variable)
        continue;
      SCOPED_TRACE(std::string(kind.what) + ": " + d.what);
      nextRun();
      const std::string name = "KEPT" + std::to_string(++n);
      const Built b = build(name, kind);
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      std::string dat = readFileBytes(dir.file(name) + ".DAT");
      const std::string sound = dat;
      const std::string twinBytes = dat.substr(At(b.twin, b.recLen) + 4, b.recLen - 4);
      ASSERT_NO_FATAL_FAILURE(d.apply(dat, b));
      if (getenv("DBG")) {
        for (size_t i = 0; i < b.chain.size(); ++i)
          if (Get32(dat, At(b.chain[i], b.recLen)) != Get32(sound, At(b.chain[i], b.recLen)))
            fprintf(stderr, "changed chain[%zu] = %d of %zu: %s\n", i, b.chain[i], b.chain.size(),
                    dat.substr(At(b.chain[i], b.recLen) + 4, 20).c_str());
      }
      ASSERT_NE(dat, sound) << "the damage changed nothing";
      ASSERT_TRUE(writeFileBytes(dir.file(name) + ".DAT", dat));
      // The record that comes back as refused: the twin's bytes with its link zeroed.
      std::string twin(4, '\0');
      twin += twinBytes;
      if (kind.variable)
        twin.resize(24);
      const int told = openAndCheck(name, kind.variable, b.live, twin, d.twinRefused);
      if (d.undecided >= 0) {
        EXPECT_EQ(told, d.undecided);
      }
    }
  }
}

// Records added without a flush after it, then the program killed: the header on the disk is
// the last flush's, and its chain of deleted records names the places the adds took. Every added
// record that is whole on the disk is kept, and nothing is told: the header says it was left in
// use, and the records' own bytes are newer than its chain.
TEST_F(KeptRecordsTest, RecordsAddedAfterTheLastFlushSurviveAKill) {
  struct Kill {
    const char *what;
    int adds;
  };
  const Kill kills[] = {{"1 add", 1}, {"5 adds", 5}, {"50 adds", 50}};
  int n = 0;
  for (const PairKind &kind : kKinds) {
    for (const Kill &k : kills) {
      SCOPED_TRACE(std::string(kind.what) + ": " + k.what);
      nextRun();
      const std::string name = "ADDK" + std::to_string(++n);
      Built b = build(name, kind);
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      Contents expected = b.live;
      RunKilled([&] {
        TIFDFile *f = openPair(name, kind.variable);
        for (int i = 0; i < k.adds; ++i) {
          Fill(f, 5000 + i, kind.variable, 5000 + i);
          f->AddRecord();
          if (IfdErrorClass != 0)
            _exit(4);
        }
        raise(SIGKILL);
      });
      // What the child added, built the same way.
      TIFDFile *f = openPair(name + "X", kind.variable);
      for (int i = 0; i < k.adds; ++i) {
        Fill(f, 5000 + i, kind.variable, 5000 + i);
        expected[KeyName(f)] = Bytes(f, kind.variable);
      }
      files.clear();
      const std::string dat = readFileBytes(dir.file(name) + ".DAT");
      ASSERT_EQ(dat[20], 1) << "the kill left the file closed";
      EXPECT_EQ(openAndCheck(name, kind.variable, expected, "", false), 0);
    }
  }
}

// A variable-length record added without a flush whose last section, taken from the head of
// the chain of deleted records, begins with bytes that read as the reference of a record in
// use: the stale chain leads from it to that record, which is kept with the new one.
TEST_F(KeptRecordsTest, AnAddedRecordWhoseBytesReadAsALinkCostsNoRecordInUse) {
  const PairKind &kind = kKinds[2];
  const Built b = build("ADDLINK", kind);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // A record in use whose reference a section's first byte 1 and a record byte can spell.
  int32_t target = 0;
  for (const int32_t ref : b.inUse)
    if (ref % 256 == 1)
      target = ref;
  ASSERT_NE(target, 0) << "no record in use at 257, 513 or 769";
  // 48 bytes: 24 in the first section, 23 in the next, and byte 47 alone in the last.
  Contents expected = b.live;
  const auto fillCrafted = [&](TIFDFile *f) {
    f->ClearRecord();
    TestRecord::fill(f->Buffer, "CRAFTED", 4242, 0);
    for (int j = kTestRecLen; j < 47; ++j)
      f->Buffer[j] = static_cast<uint8_t>('a' + j % 26);
    f->Buffer[47] = static_cast<uint8_t>(target / 256);
    f->SetVarRecLength(48);
  };
  RunKilled([&] {
    TIFDFile *f = openPair("ADDLINK", true);
    fillCrafted(f);
    f->AddRecord();
    if (IfdErrorClass != 0)
      _exit(4);
    raise(SIGKILL);
  });
  const std::string dat = readFileBytes(dir.file("ADDLINK") + ".DAT");
  ASSERT_EQ(Get32(dat, At(b.chain[0], kVarSection)), target) << "the last section lies elsewhere";
  TIFDFile *f = openPair("ADDLINKX", true);
  fillCrafted(f);
  expected[KeyName(f)] = Bytes(f, true);
  files.clear();
  EXPECT_EQ(openAndCheck("ADDLINK", true, expected, "", false), 0);
}

} // namespace
} // namespace quivel::recordstore::testing
