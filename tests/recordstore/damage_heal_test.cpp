// Damaged pairs: an own file heals (rebuilt at its open, or after the program ended on the
// damage, at the next start) and keeps every live record; another program's file is refused
// with a message and keeps its bytes.

#include "heal_support.h"
#include "recordstore/btree.h"
#include "recordstore/engine.h"
#include "recordstore/read_cache.h"
#include "repair_support.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace quivel::recordstore::testing {
namespace {

struct HealDamage {
  const char *name;
  std::function<void(PairBytes &)> apply;
};

void PrintTo(const HealDamage &d, std::ostream *os) {
  *os << d.name;
}

int32_t RootOf(const PairBytes &p, int k) {
  return Get32(p.ix, KeyField(k, kKeyRoot));
}

const HealDamage kDamages[] = {
    {"RootBeyondAllocated",
     [](PairBytes &p) {
       Put32(p.ix, KeyField(1, kKeyRoot), Get32(p.ix, KeyField(1, kKeyAllocated)) + 5);
     }},
    {"CyclicChild",
     [](PairBytes &p) { Put32(p.ix, EntryAt(1, RootOf(p, 1), 1) + 4, RootOf(p, 1)); }},
    {"LeafCountAbove62",
     [](PairBytes &p) {
       const int32_t leaf = Get32(p.ix, PageAt(1, RootOf(p, 1)) + 2);
       Put16(p.ix, PageAt(1, leaf), 63);
     }},
    {"RootCountAbove62", [](PairBytes &p) { Put16(p.ix, PageAt(2, RootOf(p, 2)), 63); }},
    {"KeyLengthZeroInHeader",
     [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyPageSize), 6 + 62 * 9); }},
    {"EntriesPerPage63InHeader",
     [](PairBytes &p) { Put16(p.ix, KeyField(3, kKeyEntriesPerPage), 63); }},
    {"KeyCount200InDataHeader",
     [](PairBytes &p) { p.dat[kDataKeyCount] = static_cast<char>(200); }},
    {"FreeChainIntoTheTree",
     [](PairBytes &p) { Put32(p.ix, KeyField(1, kKeyFirstFree), RootOf(p, 1)); }},
    {"FreeChainIntoALeaf",
     [](PairBytes &p) {
       Put32(p.ix, KeyField(1, kKeyFirstFree), Get32(p.ix, PageAt(1, RootOf(p, 1)) + 2));
     }},
    {"DataFreeCountMax", [](PairBytes &p) { Put32(p.dat, kDataFreeCount, INT32_MAX); }},
    {"DataFreeCountMin", [](PairBytes &p) { Put32(p.dat, kDataFreeCount, INT32_MIN); }},
    {"EntryCountMax", [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyEntryCount), INT32_MAX); }},
    {"EntryCountMin", [](PairBytes &p) { Put32(p.ix, KeyField(2, kKeyEntryCount), INT32_MIN); }},
    {"FreePagesMax", [](PairBytes &p) { Put32(p.ix, KeyField(3, kKeyFreePages), INT32_MAX); }},
    {"FreePagesMin", [](PairBytes &p) { Put32(p.ix, KeyField(3, kKeyFreePages), INT32_MIN); }},
    {"AllocatedPagesMax", [](PairBytes &p) { Put32(p.ix, KeyField(1, kKeyAllocated), INT32_MAX); }},
};

class DamagedPairTest : public HealTest, public ::testing::WithParamInterface<HealDamage> {};

TEST_P(DamagedPairTest, OwnFileHealsWithAtMostOneRepairAndKeepsEveryLiveRecord) {
  const std::set<std::string> live = buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  const PairBytes sound = p;
  GetParam().apply(p);
  ASSERT_NE(p.dat + p.ix, sound.dat + sound.ix) << "the damage changed nothing";
  writePair(stem, p);

  std::set<std::string> seen;
  if (!use("KEVAHEAL", "", &seen)) {
    // The damage was found in use: the program ended, and the next start repairs.
    ASSERT_FALSE(exits.empty()) << "a failure that did not end the program";
    nextRun();
    seen.clear();
    ASSERT_TRUE(use("KEVAHEAL", "", &seen)) << "not healed at the second start";
  }
  EXPECT_LE(rebuilds, 1);
  EXPECT_EQ(seen, live);
  // A second open needs no repair.
  const int before = rebuilds;
  seen.clear();
  ASSERT_TRUE(use("KEVAHEAL", "", &seen));
  EXPECT_EQ(rebuilds, before);
  EXPECT_EQ(seen, live);
}

TEST_P(DamagedPairTest, SiblingProductsFileIsRefusedWithAMessageAndKeepsItsBytes) {
  buildPair("KEVAHEAL");
  std::filesystem::create_directories(dir.file("other"));
  const std::string stem = dir.file("other/LB4HEAL");
  PairBytes p = readPair(dir.file("KEVAHEAL"));
  GetParam().apply(p);
  writePair(stem, p);

  EXPECT_FALSE(use("LB4HEAL", stem, nullptr));
  EXPECT_FALSE(messages.empty());
  EXPECT_EQ(rebuilds, 0);
  files.clear();
  const PairBytes after = readPair(stem);
  EXPECT_TRUE(after.dat == p.dat) << "data file changed";
  EXPECT_TRUE(after.ix == p.ix) << "index file changed";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPairTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<HealDamage> &param) {
                           return param.param.name;
                         });

// The counters are guarded where they are counted, for a pair opened past the shell's check.
TEST_F(HealTest, CountersAtTheirLimitsAreDamageWhereTheyAreCounted) {
  buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  Put32(p.dat, kDataFreeCount, Get32(p.dat, 8)); // as many free as allocated
  Put32(p.ix, KeyField(1, kKeyEntryCount), INT32_MAX);
  writePair(stem, p);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, stem, false, false, false, false);
  ASSERT_TRUE(EngineOk) << EngineError;
  EngineDeleteRecord(block, 2);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineAddKey(block, 1, 7, "NEW");
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EngineCloseFileBlock(block);
  EXPECT_TRUE(EngineOk);
}

// A key byte changed inside an index entry passes the open's check. The delete of that
// record does not find its entry: it fails while the program goes on, keeps the record, logs
// and shows the damage; the ring's next open of the pair rebuilds the index, the deletes go on,
// and no entry is left at a freed record.
TEST_F(HealTest, DeleteOfARecordWhoseEntryKeyChangedFailsAndTheNextOpenRebuilds) {
  std::set<std::string> live = buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  // The last key byte of the first entry of key 2's leftmost leaf (the smallest number).
  const int32_t leaf = Get32(p.ix, PageAt(2, RootOf(p, 2)) + 2);
  // Entry: reference, child, length byte, then the 5 key bytes.
  p.ix[EntryAt(2, leaf, 1) + 9 + 4] ^= 0x10;
  writePair(stem, p);

  TIFDFile *f = open("KEVAHEAL");
  std::vector<int32_t> failures;
  int deleted = 0;
  for (int i = 0; i < 20 && deleted < 10 && exits.empty(); ++i) {
    f->FirstRecord(2);
    ASSERT_EQ(IfdErrorClass, 0);
    const std::string name = TestRecord::name(f->Buffer);
    f->DeleteRecord(0);
    if (IfdErrorClass == 0) {
      ++deleted;
      live.erase(name.substr(0, name.find(' ')));
    } else {
      EXPECT_EQ(IfdErrorClass, 2);
      failures.push_back(ErrorCollector().GetEntry(ErrorCollector().WorstEntry()).Code);
    }
  }
  files.clear();
  EXPECT_TRUE(exits.empty()) << "the damage ended the program";
  EXPECT_EQ(deleted, 10);
  EXPECT_EQ(failures, std::vector<int32_t>{kErrChainDamaged});
  EXPECT_EQ(rebuilds, 1);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.front().find("10170"), std::string::npos) << messages.front();
  EXPECT_NE(quivel::test::readFileBytes(dir.file("IFD.ERR")).find("Err: 10170"), std::string::npos);
  // The ten smallest numbers went, the damaged entry's record among them, after the repair.
  EXPECT_EQ(live.count(NameOf(1)), 0u);
  std::set<std::string> seen;
  ASSERT_TRUE(use("KEVAHEAL", "", &seen));
  EXPECT_EQ(seen, live) << "a record was lost or a freed record is still reached";
  EXPECT_EQ(rebuilds, 1);
}

// A key byte changed inside the first entry of a key's leftmost leaf passes the open's check.
// A put that changes that record's key does not find the old entry: it fails while the program
// goes on, keeps the record as it was, logs and shows the damage; the next open rebuilds the
// index, the put goes through, and a delete of the record leaves no entry at a freed record.
TEST_F(HealTest, PutThatMeetsAMissingOldEntryFailsAndTheNextOpenRebuilds) {
  struct Case {
    int key;
    size_t byte;  // the changed byte inside the key
    size_t field; // the record's field that the put changes, and its new value
    int32_t value;
  } cases[] = {{2, 4, 24, 5000}, {3, 14, 28, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key);
    nextRun();
    std::filesystem::remove(dir.file("IFD.ERR"));
    rebuilds = 0;
    messages.clear();
    const std::string name = "KEVAPUT" + std::to_string(c.key);
    std::set<std::string> live = buildPair(name);
    TIFDFile *f = open(name);
    f->FirstRecord(static_cast<uint16_t>(c.key));
    ASSERT_EQ(IfdErrorClass, 0);
    const std::string stored(reinterpret_cast<const char *>(f->Buffer), kTestRecLen);
    const IFDKeyStr nameKey = TestRecord::name(f->Buffer);
    files.clear();
    const std::string stem = dir.file(name);
    PairBytes p = readPair(stem);
    const int32_t leaf = Get32(p.ix, PageAt(c.key, RootOf(p, c.key)) + 2);
    // Entry: reference, child, length byte, then the key bytes.
    p.ix[EntryAt(c.key, leaf, 1) + 9 + c.byte] ^= 0x10;
    writePair(stem, p);

    f = open(name);
    f->SearchRecord(1, nameKey);
    ASSERT_EQ(IfdErrorClass, 0);
    std::memcpy(f->Buffer + c.field, &c.value, sizeof c.value);
    f->PutRecord();
    EXPECT_EQ(IfdErrorClass, 2);
    EXPECT_EQ(ErrorCollector().GetEntry(ErrorCollector().WorstEntry()).Code, kErrChainDamaged);
    EXPECT_TRUE(exits.empty()) << "the damage ended the program";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("10170"), std::string::npos) << messages.back();
    EXPECT_NE(quivel::test::readFileBytes(dir.file("IFD.ERR")).find("Err: 10170"),
              std::string::npos);

    // The next use rebuilds; the record is as it was stored, and the put goes through now.
    f->SearchRecord(1, nameKey);
    ASSERT_EQ(IfdErrorClass, 0);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(f->Buffer), kTestRecLen), stored);
    std::memcpy(f->Buffer + c.field, &c.value, sizeof c.value);
    f->PutRecord();
    EXPECT_EQ(IfdErrorClass, 0);
    f->DeleteRecord(0);
    EXPECT_EQ(IfdErrorClass, 0);
    live.erase(nameKey.substr(0, nameKey.find(' ')));
    files.clear();
    std::set<std::string> seen;
    ASSERT_TRUE(use(name, "", &seen));
    EXPECT_EQ(seen, live) << "a record was lost or a freed record is still reached";
    EXPECT_EQ(rebuilds, 1);
  }
}

// Records wiped to zero bytes, one on the chain of deleted records and one in use: the open
// finds the broken chain and rebuilds at once; neither comes back as a record in use, and adds
// past the break go on while the program runs.
TEST_F(HealTest, WipedRecordsBreakingTheDeletedChainAreRepairedAtOpenAndNotRevived) {
  std::set<std::string> live = buildPair("KEVAHEAL");
  const std::string stem = dir.file("KEVAHEAL");
  PairBytes p = readPair(stem);
  // Record 100 is deleted (every third from 1), 101 holds CALL1100.
  p.dat.replace(100 * kTestRecLen, 2 * kTestRecLen, 2 * kTestRecLen, '\0');
  live.erase(NameOf(100));
  writePair(stem, p);

  TIFDFile *f = open("KEVAHEAL");
  EXPECT_EQ(f->RecordCount(), static_cast<int32_t>(live.size()));
  EXPECT_EQ(rebuilds, 1);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(add(f, "NEW" + std::to_string(i), 5000 + i), 0);
    live.insert("NEW" + std::to_string(i));
  }
  files.clear();
  EXPECT_TRUE(exits.empty());
  std::set<std::string> seen;
  ASSERT_TRUE(use("KEVAHEAL", "", &seen));
  EXPECT_EQ(seen, live) << "a wiped record came back, or a record was lost";
  EXPECT_EQ(rebuilds, 1);
}

// The chain of deleted records of an own pair, followed at the first open by a read of each
// link (two deleted records among 950) or through one scan of the data file (every third record
// deleted): either way a broken chain is repaired at the open with one rebuild, and every live
// record is kept. The links read one by one leave the read cache as it was: after the first open
// the caches hold no block more than after the open of the same records with none deleted.
TEST_F(HealTest, DeletedChainIsCheckedAlikeByReadsOfItsLinksAndByTheScan) {
  const auto fewDeleted = [&](const std::string &name, std::vector<int> deleted) {
    std::set<std::string> live;
    TIFDFile *f = open(name);
    for (int i = 0; i < 950; ++i) {
      EXPECT_EQ(add(f, NameOf(i), i, 100000 + (i * 37) % 500), 0);
      live.insert(NameOf(i));
    }
    for (int i : deleted) {
      f->SearchRecord(2, LongToKey(i));
      f->DeleteRecord(0);
      EXPECT_EQ(IfdErrorClass, 0);
      live.erase(NameOf(i));
    }
    files.clear();
    return live;
  };
  // Records 300 and 800 lie in blocks of the read cache of their own (8 KB: 204 records).
  const std::set<std::string> fewLive = fewDeleted("KEVAFEW", {300, 800});
  const std::set<std::string> manyLive = buildPair("KEVAMANY");

  const auto blocksAfterFirstOpen = [&](const std::string &name) {
    EXPECT_EQ(TReadCache::BlocksInUse(), 0u);
    open(name)->CheckOpen();
    EXPECT_EQ(IfdErrorClass, 0);
    const size_t blocks = TReadCache::BlocksInUse();
    files.clear();
    return blocks;
  };
  fewDeleted("KEVANONE", {});
  EXPECT_EQ(blocksAfterFirstOpen("KEVAFEW"), blocksAfterFirstOpen("KEVANONE"));
  EXPECT_EQ(rebuilds, 0);

  struct Break {
    const char *was;
    std::function<void(std::string &dat)> apply;
  };
  const auto first = [](const std::string &dat) { return Get32(dat, 0); };
  const auto at = [](int32_t record) { return static_cast<size_t>(record) * kTestRecLen; };
  const Break breaks[] = {
      {"the first deleted record wiped",
       [&](std::string &dat) { dat.replace(at(first(dat)), kTestRecLen, kTestRecLen, '\0'); }},
      {"a link to itself", [&](std::string &dat) { Put32(dat, at(first(dat)), first(dat)); }},
      {"a link beyond the file",
       [&](std::string &dat) { Put32(dat, at(first(dat)), Get32(dat, 8) + 7); }},
      {"one record more counted", [](std::string &dat) { Put32(dat, 4, Get32(dat, 4) + 1); }},
      {"one record less counted", [](std::string &dat) { Put32(dat, 4, Get32(dat, 4) - 1); }},
  };
  const std::pair<const char *, const std::set<std::string> *> pairs[] = {{"KEVAFEW", &fewLive},
                                                                          {"KEVAMANY", &manyLive}};
  for (const auto &[pair, live] : pairs) {
    const PairBytes bytes = readPair(dir.file(pair));
    int n = 0;
    for (const Break &b : breaks) {
      SCOPED_TRACE(std::string(pair) + ": " + b.was);
      const std::string name = std::string(pair).substr(4) + std::to_string(++n);
      PairBytes p = bytes;
      b.apply(p.dat);
      writePair(dir.file(name), p);
      rebuilds = 0;
      std::set<std::string> seen;
      ASSERT_TRUE(use(name, "", &seen));
      EXPECT_EQ(rebuilds, 1);
      EXPECT_EQ(seen, *live);
      EXPECT_TRUE(exits.empty());
    }
  }
}

// A variable-length own file whose index lost entries (an older copy of the index): the open
// counts the records in use, rebuilds, and every record is found by its key.
TEST_F(HealTest, VariableLengthIndexMissingEntriesIsRebuiltAtOpen) {
  auto openVar = [&] {
    auto f = TIFDFile::Create({.name = "LABELS",
                               .fileName = "LABELS",
                               .varLength = true,
                               .recordLength = 30,
                               .numKeys = 1,
                               .bufferSize = 200,
                               .keyBuilder = TestKeys});
    f->DefineKey(1, 20, false);
    files.push_back(std::move(f));
    return files.back().get();
  };
  auto addSome = [&](int from, int to) {
    TIFDFile *f = openVar();
    for (int i = from; i < to; ++i) {
      f->ClearRecord();
      TestRecord::fill(f->Buffer, NameOf(i), i, 0);
      f->SetVarRecLength(static_cast<uint16_t>(40 + i % 100));
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    files.clear();
  };
  addSome(0, 142);
  const std::string stale = quivel::test::readFileBytes(dir.file("LABELS") + ".IX");
  addSome(142, 162);
  ASSERT_TRUE(quivel::test::writeFileBytes(dir.file("LABELS") + ".IX", stale));

  TIFDFile *f = openVar();
  for (int i = 0; i < 162; ++i) {
    IFDKeyStr key = NameOf(i);
    key.resize(20, ' ');
    f->SearchRecord(1, key);
    EXPECT_EQ(IfdErrorClass, 0) << NameOf(i);
  }
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(f->KeyCount(1), 162);
  EXPECT_TRUE(exits.empty());
}

// An object whose pair the open-file ring closed opens it again at its next use. When the files
// were changed in between (here damaged as above: a wiped chain of deleted records, an older
// copy of a variable-length file's index), that open checks the pair in full and rebuilds it.
TEST_F(HealTest, PairChangedWhileTheRingHadItClosedIsCheckedAgainAtTheReopen) {
  // The file system's clock may not have moved since the close: a change made later has a
  // later time of change, so the test gives it one.
  auto later = [&](const std::string &file) {
    const std::filesystem::path path = dir.file(file);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(2));
  };
  struct Case {
    const char *name;
    std::function<void()> run;
  } cases[] = {
      {"fixed length, wiped records",
       [&] {
         std::set<std::string> live = buildPair("KEVARING");
         TIFDFile *f = open("KEVARING");
         EXPECT_EQ(f->RecordCount(), static_cast<int32_t>(live.size()));
         CloseAllFileBlocks();
         PairBytes p = readPair(dir.file("KEVARING"));
         p.dat.replace(100 * kTestRecLen, 2 * kTestRecLen, 2 * kTestRecLen, '\0');
         live.erase(NameOf(100));
         writePair(dir.file("KEVARING"), p);
         later("KEVARING.DAT");
         EXPECT_EQ(f->RecordCount(), static_cast<int32_t>(live.size()));
         files.clear();
         std::set<std::string> seen;
         EXPECT_TRUE(use("KEVARING", "", &seen));
         EXPECT_EQ(seen, live);
       }},
      {"variable length, older index",
       [&] {
         auto g = TIFDFile::Create({.name = "LABELRNG",
                                    .fileName = "LABELRNG",
                                    .varLength = true,
                                    .recordLength = 30,
                                    .numKeys = 1,
                                    .bufferSize = 200,
                                    .keyBuilder = TestKeys});
         g->DefineKey(1, 20, false);
         std::string stale;
         for (int i = 0; i < 162; ++i) {
           if (i == 142) {
             CloseAllFileBlocks();
             stale = quivel::test::readFileBytes(dir.file("LABELRNG.IX"));
           }
           g->ClearRecord();
           TestRecord::fill(g->Buffer, NameOf(i), i, 0);
           g->SetVarRecLength(static_cast<uint16_t>(40 + i % 100));
           g->AddRecord();
           ASSERT_EQ(IfdErrorClass, 0);
         }
         CloseAllFileBlocks();
         ASSERT_TRUE(quivel::test::writeFileBytes(dir.file("LABELRNG.IX"), stale));
         later("LABELRNG.IX");
         for (int i = 0; i < 162; ++i) {
           IFDKeyStr key = NameOf(i);
           key.resize(20, ' ');
           g->SearchRecord(1, key);
           EXPECT_EQ(IfdErrorClass, 0) << NameOf(i);
         }
         EXPECT_EQ(g->KeyCount(1), 162);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    nextRun();
    rebuilds = 0;
    c.run();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(exits.empty());
  }
}

// A sound pair of variable-length records whose chain of deleted records runs through links that
// begin with the byte 1, as a continuation section does (references 257 and 513): the first
// open follows them as links and finds nothing to repair; the records deleted there are taken
// again by adds, and the next open finds the pair as sound.
class SectionChainTest : public RepairFixture {};

TEST_F(SectionChainTest, LinksThatBeginWithTheByteOfAContinuationAreFollowedAsLinks) {
  TIFDFile *f = openPair("KEVAONE", true);
  // Records of one section each: record i lies at reference i + 1.
  for (int i = 0; i < 700; ++i) {
    f->ClearRecord();
    TestRecord::fill(f->Buffer, NameOf(i), i, 0);
    f->SetVarRecLength(24);
    f->AddRecord();
    ASSERT_EQ(IfdErrorClass, 0);
  }
  files.clear();
  // Each deletion links the deleted record to the one deleted before it: 600 to 513, 300 to 257.
  Contents live = walkContents("KEVAONE", true);
  ASSERT_EQ(live.size(), 700u);
  f = openPair("KEVAONE", true);
  for (const int i : {512, 599, 256, 299}) {
    IFDKeyStr key = NameOf(i);
    key.resize(20, ' ');
    f->SearchRecord(1, key);
    ASSERT_EQ(IfdErrorClass, 0);
    ASSERT_EQ(f->CurRef, i + 1);
    f->DeleteRecord(0);
    ASSERT_EQ(IfdErrorClass, 0);
    live.erase(NameOf(i));
  }
  files.clear();
  const std::string dat = quivel::test::readFileBytes(dir.file("KEVAONE") + ".DAT");
  ASSERT_EQ(Get32(dat, size_t{600} * kVarSection), 513);
  ASSERT_EQ(Get32(dat, size_t{300} * kVarSection), 257);

  rebuilds = 0;
  Contents seen;
  ASSERT_TRUE(usePair("KEVAONE", true, seen));
  EXPECT_EQ(seen, live);
  EXPECT_EQ(rebuilds, 0) << "a sound chain was taken for damage";
  f = openPair("KEVAONE", true);
  for (int i = 0; i < 4; ++i) {
    f->ClearRecord();
    TestRecord::fill(f->Buffer, NameOf(800 + i), 800 + i, 0);
    f->SetVarRecLength(24);
    f->AddRecord();
    ASSERT_EQ(IfdErrorClass, 0);
    live[NameOf(800 + i)] = std::string(reinterpret_cast<const char *>(f->Buffer), 24);
  }
  files.clear();
  ASSERT_TRUE(usePair("KEVAONE", true, seen));
  EXPECT_EQ(seen, live);
  EXPECT_EQ(rebuilds, 0);
}

} // namespace
} // namespace quivel::recordstore::testing
