// What a repair tells of the chain of deleted records: a sound file repaired for another cause
// (its header's count of deleted records raised or lowered, its index damaged) keeps every
// record in its place and tells nothing, also where the continuation sections of its records
// spell references of records in use; a record whose link was lost is kept, moved behind the
// others and named; where the header counts more records that left the chain than any link
// names (neighbouring links lost), the notice says how many more, and that the dump may not
// name all.

#include "repair_support.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// The kinds of pair. Fixed length: the test records with three keys. Variable length: the name
// as the one key; records of one section for every third i, else of several, whose continuation
// sections each begin with bytes that read as reference 257, 513 or 769.
struct PairKind {
  const char *what;
  bool variable;
  uint16_t section; // the variable-length section length
  int records;
  int deleteEvery; // records 1, 1 + n, 1 + 2n, ... are deleted, then `readds` new ones added
  int readds;
  bool example; // the 150-byte records of sections of 64, one deleted; no lost links
};
const PairKind kKinds[] = {
    {"fixed, 6,000 records: 1,199 deleted, 1,195 added in their places, 10 deleted in the end "
     "(the open reads the chain link by link)",
     false, 0, 6000, 5, 1195, false},
    {"fixed, 2,000 records: 499 deleted, 300 added in their places, 205 deleted in the end (the "
     "open scans the data file)",
     false, 0, 2000, 4, 300, false},
    {"variable, sections of 30, 300 records: deletes, adds and changed lengths", true, 30, 300, 4,
     40, false},
    {"variable, sections of 64, 200 records of 150 bytes whose first continuation section "
     "begins 01 02 00 00, one deleted",
     true, 64, 200, 0, 0, true},
};
constexpr uint16_t kBuffer = 200;

// Records of the end of a build (not of the example), deleted in this order after the others:
// X1..X4 (single-section ones in a variable-length pair), Y; then a new record with X4's name
// takes Y's place, and Z1, Z2 (records of several sections) are deleted. The chain of deleted
// records then begins with the sections of Z2 and Z1, then X4, X3, X2, X1.
constexpr int kX[] = {30, 33, 36, 39};
constexpr int kY = 42;
constexpr int kZ[] = {44, 47};

size_t At(int32_t ref, int32_t recLen) {
  return static_cast<size_t>(ref) * static_cast<size_t>(recLen);
}

class DeletedChainNoticeTest : public RepairFixture {
protected:
  TIFDFile *openKind(const std::string &name, const PairKind &kind) {
    if (!kind.variable)
      return open(name);
    auto f = TIFDFile::Create({.name = name,
                               .fileName = name,
                               .varLength = true,
                               .recordLength = kind.section,
                               .numKeys = 1,
                               .bufferSize = kBuffer,
                               .keyBuilder = TestKeys});
    if (!f)
      return nullptr;
    f->DefineKey(1, 20, false);
    files.push_back(std::move(f));
    return files.back().get();
  }

  // Record i named `name`; `shape` chooses the length of a variable-length one.
  static void Fill(TIFDFile *f, const PairKind &kind, const std::string &name, int i, int shape) {
    if (!kind.variable) {
      TestRecord::fill(f->Buffer, name, i, 100000 + (i * 37) % 500);
      return;
    }
    f->ClearRecord();
    TestRecord::fill(f->Buffer, name, i, 0);
    const int length = kind.example ? 150 : shape % 3 == 0 ? 24 : 40 + (shape * 37) % 100;
    for (int j = 24; j < length; ++j)
      f->Buffer[j] = static_cast<uint8_t>('a' + (i + j) % 26);
    if (kind.example) {
      // The first continuation section holds bytes 58.. after its byte 1.
      f->Buffer[58] = 2;
      f->Buffer[59] = 0;
      f->Buffer[60] = 0;
    } else {
      // Continuation section k holds bytes 24 + 23k.. after its byte 1.
      for (int at = 24, k = 0; at + 2 < length; at += 23, ++k) {
        f->Buffer[at] = static_cast<uint8_t>(1 + (i + k) % 3);
        f->Buffer[at + 1] = 0;
        f->Buffer[at + 2] = 0;
      }
    }
    f->SetVarRecLength(static_cast<uint16_t>(length));
  }

  void erase(TIFDFile *f, const std::string &name) {
    IFDKeyStr key = name;
    key.resize(20, ' ');
    f->SearchRecord(1, key);
    ASSERT_EQ(IfdErrorClass, 0) << name;
    f->DeleteRecord(0);
    ASSERT_EQ(IfdErrorClass, 0) << name;
  }

  void build(const std::string &name, const PairKind &kind) {
    TIFDFile *f = openKind(name, kind);
    for (int i = 0; i < kind.records; ++i) {
      Fill(f, kind, NameOf(i), i, i);
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    if (kind.example) {
      erase(f, NameOf(100));
      files.clear();
      return;
    }
    const auto special = [](int i) {
      return std::count(std::begin(kX), std::end(kX), i) > 0 || i == kY ||
             std::count(std::begin(kZ), std::end(kZ), i) > 0;
    };
    for (int i = 1; i < kind.records; i += kind.deleteEvery) {
      if (!special(i)) {
        ASSERT_NO_FATAL_FAILURE(erase(f, NameOf(i)));
      }
    }
    for (int i = 0; i < kind.readds; ++i) {
      Fill(f, kind, NameOf(kind.records + i), kind.records + i, i + 1);
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    if (kind.variable) {
      // New lengths: the chains of sections change, and their old sections are freed.
      for (int i = 2; i < kind.records; i += 7) {
        if (special(i) || (i - 1) % kind.deleteEvery == 0)
          continue;
        IFDKeyStr key = NameOf(i);
        key.resize(20, ' ');
        f->SearchRecord(1, key);
        ASSERT_EQ(IfdErrorClass, 0);
        Fill(f, kind, NameOf(i), i, i + 1);
        f->PutRecord();
        ASSERT_EQ(IfdErrorClass, 0);
      }
    }
    for (const int i : kX)
      ASSERT_NO_FATAL_FAILURE(erase(f, NameOf(i)));
    ASSERT_NO_FATAL_FAILURE(erase(f, NameOf(kY)));
    Fill(f, kind, NameOf(kX[3]), 900000, kX[3]);
    f->AddRecord();
    ASSERT_EQ(IfdErrorClass, 0);
    for (const int i : kZ)
      ASSERT_NO_FATAL_FAILURE(erase(f, NameOf(i)));
    files.clear();
  }

  // The names of the records in use (first sections), in the order of their references.
  static std::vector<std::string> InPlace(const std::string &dat, int32_t recLen) {
    std::vector<std::string> names;
    for (int32_t ref = 1; At(ref + 1, recLen) <= dat.size(); ++ref)
      if (Get32(dat, At(ref, recLen)) == 0)
        names.push_back(KeyName(dat.data() + At(ref, recLen)));
    return names;
  }

  // Every record by key 1, through the program's object; empty when the walk failed.
  Contents walkKind(const std::string &name, const PairKind &kind) {
    Contents out;
    TIFDFile *f = openKind(name, kind);
    if (f == nullptr)
      return out;
    f->FirstRecord(1);
    for (int guard = 0; IfdErrorClass == 0 && guard < 10000; ++guard) {
      out[KeyName(f)] = Bytes(f, kind.variable);
      f->NextRecord(1);
    }
    if (IfdErrorClass != 1)
      out.clear();
    files.clear();
    return out;
  }
};

std::string UndecidedSentence(const std::string &name) {
  return "Beim Neuaufbau der Datei " + name +
         " wurde 1 Datensatz behalten, bei dem nicht feststeht, ob er gel\xF6scht war (die Kette "
         "der gel\xF6schten Datens\xE4tze war besch\xE4"
         "digt). Bitte pr\xFC"
         "fen Sie ihn.";
}

// What the notice says of `unnamed` records that no link names, after the sentence of the
// records kept and named, or (`alone`) without one.
std::string UnnamedSentence(const std::string &name, int unnamed, bool alone) {
  const std::string n = std::to_string(unnamed);
  const bool one = unnamed == 1;
  if (!alone)
    return "Nach dem Kopf der Datei " +
           std::string(one ? "fehlt der Kette au\xDF"
                             "erdem 1 gel\xF6schter Datensatz, den"
                           : "fehlen der Kette au\xDF"
                             "erdem " +
                                 n + " gel\xF6schte Datens\xE4tze, die") +
           " keine Verkn\xFCpfung nennt; die Datei mit dem Inhalt nennt daher wom\xF6glich nicht "
           "alle behaltenen Datens\xE4tze.";
  return "Beim Neuaufbau der Datei " + name +
         std::string(one ? " fehlte der Kette der gel\xF6schten Datens\xE4tze nach dem Kopf der "
                           "Datei 1 Datensatz, den"
                         : " fehlten der Kette der gel\xF6schten Datens\xE4tze nach dem Kopf der "
                           "Datei " +
                               n + " Datens\xE4tze, die") +
         " keine Verkn\xFCpfung nennt (die Kette war besch\xE4"
         "digt). " +
         (one ? "Er wurde" : "Sie wurden") +
         " wom\xF6glich behalten. Bitte pr\xFC"
         "fen Sie die Datens\xE4tze der Datei.";
}

// One change of a built pair's files.
struct Damage {
  const char *what;
  int named;        // records kept, moved behind the others and named in the dump
  int unnamed;      // records the notice counts beyond them
  bool twinRefused; // the named one has the name of a record in use and is refused
  bool lostLinks;   // needs the records of the end of a build
  // Changes the data file's bytes `dat` and the index file's bytes `ix`; `x[i]` is the
  // reference of the deleted record X(i+1).
  std::function<void(std::string &dat, std::string &ix, const std::vector<int32_t> &x)> apply;
};

TEST_F(DeletedChainNoticeTest, ARepairTellsOnlyWhatTheFileLeavesOpenAndCountsWhatNoLinkNames) {
  const auto zero = [](std::vector<int> which, int32_t recLen) {
    return [which, recLen](std::string &dat, std::string &, const std::vector<int32_t> &x) {
      for (const int i : which)
        Put32(dat, At(x[static_cast<size_t>(i)], recLen), 0);
    };
  };
  int n = 0;
  for (const PairKind &kind : kKinds) {
    const int32_t recLen = kind.variable ? kind.section : kTestRecLen;
    PairFiles built; // the kind's pair, built for its first row and written afresh for the others
    const std::vector<Damage> damages = {
        {"the header counts one deleted record more", 0, 0, false, false,
         [](std::string &dat, std::string &, const std::vector<int32_t> &) {
           Put32(dat, kDataFreeCount, Get32(dat, kDataFreeCount) + 1);
         }},
        {"the header counts one deleted record less", 0, 0, false, false,
         [](std::string &dat, std::string &, const std::vector<int32_t> &) {
           Put32(dat, kDataFreeCount, Get32(dat, kDataFreeCount) - 1);
         }},
        {"the index counts one entry more", 0, 0, false, false,
         [](std::string &, std::string &ix, const std::vector<int32_t> &) {
           Put32(ix, KeyField(1, kKeyEntryCount), Get32(ix, KeyField(1, kKeyEntryCount)) + 1);
         }},
        {"the link of X3 zeroed", 1, 0, false, true, zero({2}, recLen)},
        {"the links of X3 and X2 zeroed", 1, 1, false, true, zero({2, 1}, recLen)},
        {"the links of X3, X2 and X1 zeroed", 1, 2, false, true, zero({2, 1, 0}, recLen)},
        {"the links of X4, whose name a record in use has now, and X3 zeroed", 0, 1, true, true,
         zero({3, 2}, recLen)},
    };
    for (const Damage &d : damages) {
      if (d.lostLinks && kind.example)
        continue;
      SCOPED_TRACE(std::string(kind.what) + ": " + d.what);
      nextRun();
      const std::string name = "CHAIN" + std::to_string(++n);
      if (built.empty()) {
        ASSERT_NO_FATAL_FAILURE(build(name, kind));
        built = TakePairFiles(dir, name);
      } else {
        ASSERT_NO_FATAL_FAILURE(PutPairFiles(dir, name, built));
      }
      const Contents live = walkKind(name, kind);
      ASSERT_FALSE(live.empty());
      const std::string stem = dir.file(name);
      PairBytes pair = readPair(stem);
      const std::vector<std::string> before = InPlace(pair.dat, recLen);
      ASSERT_EQ(before.size(), live.size());

      // What the damage aims at, found in the sound pair.
      std::vector<int32_t> x;
      const std::vector<int32_t> chain = DeletedChain(pair.dat, recLen);
      if (!kind.example) {
        for (const int i : kX)
          for (size_t c = 0; c < chain.size(); ++c)
            if (pair.dat.compare(At(chain[c], recLen) + 4, 8, NameOf(i)) == 0)
              x.push_back(chain[c]);
        ASSERT_EQ(x.size(), 4u);
        // Neighbours on the chain: X4 -> X3 -> X2 -> X1.
        for (size_t i = 1; i < 4; ++i)
          ASSERT_EQ(Get32(pair.dat, At(x[i], recLen)), x[i - 1]);
      }
      if (kind.variable) {
        // Continuation sections of records in use that read as links to records in use.
        int spelled = 0;
        for (int32_t ref = 1; At(ref + 1, recLen) <= pair.dat.size(); ++ref) {
          const int32_t link = Get32(pair.dat, At(ref, recLen));
          if (pair.dat[At(ref, recLen)] == 1 &&
              std::find(chain.begin(), chain.end(), ref) == chain.end() && link >= 1 &&
              At(link + 1, recLen) <= pair.dat.size() && Get32(pair.dat, At(link, recLen)) == 0)
            ++spelled;
        }
        ASSERT_GT(spelled, 0);
        if (kind.example) {
          EXPECT_EQ(pair.dat.compare(At(513, recLen) + 4, 8, NameOf(170)), 0);
          EXPECT_EQ(Get32(pair.dat, At(512, recLen)), 513);
        }
      }
      const PairBytes sound = pair;
      d.apply(pair.dat, pair.ix, x);
      ASSERT_TRUE(pair.dat != sound.dat || pair.ix != sound.ix);
      ASSERT_NO_FATAL_FAILURE(writePair(stem, pair));

      rebuilds = 0;
      notices.clear();
      const Contents seen = walkKind(name, kind);
      EXPECT_EQ(rebuilds, 1) << "the damage was not found at the open";
      EXPECT_TRUE(exits.empty());
      ASSERT_FALSE(seen.empty());
      for (const auto &[key, bytes] : live) {
        const auto it = seen.find(key);
        EXPECT_TRUE(it != seen.end() && it->second == bytes) << "a record in use was lost: " << key;
      }

      // The records in use keep their order; those named come after them.
      const std::string dat = readFileBytes(stem + ".DAT");
      const std::vector<std::string> after = InPlace(dat, recLen);
      std::vector<std::string> kept;
      for (const std::string &k : after)
        if (live.count(k))
          kept.push_back(k);
      EXPECT_EQ(kept, before) << "a record in use moved";
      const std::string dump = readFileBytes(stem + ".MSG");
      int told = 0;
      for (size_t at = 0;
           (at = dump.find(" kept, may have been deleted\r\n", at)) != std::string::npos; ++at)
        ++told;
      EXPECT_EQ(told, d.named) << dump;
      ASSERT_GE(after.size(), static_cast<size_t>(told));
      for (size_t i = after.size() - static_cast<size_t>(told); i < after.size(); ++i) {
        EXPECT_EQ(live.count(after[i]), 0u) << after[i] << " named, but in use";
        EXPECT_NE(dump.find("Key:<" + after[i]), std::string::npos) << after[i];
      }
      // Every record brought back is named, or counted in the notice.
      EXPECT_EQ(seen.size(), live.size() + static_cast<size_t>(d.named + d.unnamed));

      std::vector<std::string> lines;
      if (d.twinRefused)
        lines.push_back("Beim Neuaufbau der Datei " + name +
                        " wurden 1 Datens\xE4tze entfernt, deren Schl\xFCssel doppelt vorkamen.");
      if (d.named > 0)
        lines.push_back(UndecidedSentence(name) +
                        (d.unnamed > 0 ? " " + UnnamedSentence(name, d.unnamed, false) : ""));
      else if (d.unnamed > 0)
        lines.push_back(UnnamedSentence(name, d.unnamed, true));
      if (lines.empty()) {
        EXPECT_TRUE(notices.empty()) << notices.front();
        EXPECT_TRUE(dump.empty()) << dump;
      } else {
        std::string text;
        for (const std::string &line : lines)
          text += line + "\r";
        text.back() = ' '; // the dump's sentence goes on the last line
        text += "Ihr Inhalt steht in der Datei " + stem + ".MSG.";
        EXPECT_EQ(notices, std::vector<std::string>{text});
      }

      // The repaired pair is sound: the next open repairs nothing and tells nothing.
      rebuilds = 0;
      notices.clear();
      EXPECT_EQ(walkKind(name, kind), seen);
      EXPECT_EQ(rebuilds, 0);
      EXPECT_TRUE(notices.empty());
    }
  }
}

// Sound pairs after random adds, deletes and changes of length, repaired for another cause:
// their header counting one deleted record more or less, or their index one entry more. The
// continuation sections of the variable-length records begin with bytes aimed at references of
// the file, with random bytes, or with zeros (which read as reference 1). Every repair keeps
// every record in its place and tells nothing.
TEST_F(DeletedChainNoticeTest, ARepairOfASoundPairForAnotherCauseMovesNothingAndTellsNothing) {
  enum class Tail { Aimed, Random, Zeros };
  int n = 0;
  for (const bool variable : {false, true}) {
    for (const Tail tail : {Tail::Aimed, Tail::Random, Tail::Zeros}) {
      if (!variable && tail != Tail::Random)
        continue;
      for (uint32_t seed = 1; seed <= 8; ++seed) {
        const PairKind kind{"random", variable, 30, 0, 0, 0, false};
        const int32_t recLen = variable ? kind.section : kTestRecLen;
        SCOPED_TRACE((variable ? "variable, seed " : "fixed, seed ") + std::to_string(seed) +
                     ", tail " + std::to_string(static_cast<int>(tail)));
        nextRun();
        const std::string name = "SOUND" + std::to_string(++n);
        std::mt19937 rng(seed);
        TIFDFile *f = openKind(name, kind);
        std::vector<std::string> inUse;
        int next = 0;
        const auto fill = [&](const std::string &key, int number) {
          if (!variable) {
            TestRecord::fill(f->Buffer, key, number, static_cast<int32_t>(rng() % 1000));
            return;
          }
          f->ClearRecord();
          TestRecord::fill(f->Buffer, key, number, 0);
          const int length = 24 + static_cast<int>(rng() % 150);
          for (int j = 24; j < length; ++j) {
            const bool aimedByte = (j - 24) % 23 < 3;
            switch (tail) {
            case Tail::Aimed:
              f->Buffer[j] = static_cast<uint8_t>((j - 24) % 23 == 0 ? rng() % 5
                                                  : aimedByte        ? 0
                                                                     : 'a' + rng() % 26);
              break;
            case Tail::Random:
              f->Buffer[j] = static_cast<uint8_t>(rng());
              break;
            case Tail::Zeros:
              f->Buffer[j] = 0;
              break;
            }
          }
          f->SetVarRecLength(static_cast<uint16_t>(length));
        };
        const auto search = [&](const std::string &key) {
          IFDKeyStr k = key;
          k.resize(20, ' ');
          f->SearchRecord(1, k);
          ASSERT_EQ(IfdErrorClass, 0) << key;
        };
        for (int op = 0; op < 700; ++op) {
          // The last 30 operations only delete, so that the chain is never empty.
          const uint32_t what = op >= 670 ? 5 : rng() % 10;
          if (inUse.size() < 40 || what < 5) {
            const std::string key = NameOf(next);
            fill(key, next++);
            f->AddRecord();
            ASSERT_EQ(IfdErrorClass, 0);
            inUse.push_back(key);
          } else if (what < 8) {
            const size_t i = rng() % inUse.size();
            ASSERT_NO_FATAL_FAILURE(search(inUse[i]));
            f->DeleteRecord(0);
            ASSERT_EQ(IfdErrorClass, 0);
            inUse.erase(inUse.begin() + static_cast<std::ptrdiff_t>(i));
          } else {
            const std::string key = inUse[rng() % inUse.size()];
            ASSERT_NO_FATAL_FAILURE(search(key));
            fill(key, 1000000 + next++);
            f->PutRecord();
            ASSERT_EQ(IfdErrorClass, 0);
          }
        }
        files.clear();
        const Contents live = walkKind(name, kind);
        ASSERT_EQ(live.size(), inUse.size());
        const std::string stem = dir.file(name);
        const PairBytes sound = readPair(stem);
        const std::vector<std::string> before = InPlace(sound.dat, recLen);
        ASSERT_GT(Get32(sound.dat, kDataFreeCount), 1);
        for (int damage = 0; damage < 3; ++damage) {
          SCOPED_TRACE(damage == 0   ? "the header counts one deleted record more"
                       : damage == 1 ? "the header counts one deleted record less"
                                     : "the index counts one entry more");
          nextRun();
          std::remove((stem + ".MSG").c_str()); // each damage on its own
          PairBytes pair = sound;
          if (damage < 2)
            Put32(pair.dat, kDataFreeCount,
                  Get32(pair.dat, kDataFreeCount) + (damage == 0 ? 1 : -1));
          else
            Put32(pair.ix, KeyField(1, kKeyEntryCount),
                  Get32(pair.ix, KeyField(1, kKeyEntryCount)) + 1);
          ASSERT_NO_FATAL_FAILURE(writePair(stem, pair));
          rebuilds = 0;
          notices.clear();
          EXPECT_EQ(walkKind(name, kind), live);
          EXPECT_EQ(rebuilds, 1);
          EXPECT_TRUE(notices.empty()) << notices.front();
          EXPECT_EQ(InPlace(readFileBytes(stem + ".DAT"), recLen), before) << "a record moved";
          EXPECT_FALSE(quivel::test::fileExists(stem + ".MSG"));
        }
      }
    }
  }
}

} // namespace
} // namespace quivel::recordstore::testing
