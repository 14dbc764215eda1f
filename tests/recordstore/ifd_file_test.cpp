// TIFDFile construction, key definitions, the open-file ring, the repairs of the open, the
// retry loop and the method frame.

#include "ifd_fixture.h"
#include "recordstore/engine.h"
#include "recordstore/engine_file.h"

#include <filesystem>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// The tests below share one pattern: create an object, define its keys, call an operation, then
// read the global IfdErrorClass and the collector's first entry. Files open only with the first
// operation, so a successful construction proves nothing about the files on disk. Program exits,
// messages and questions are recorded by the fixture, which lets a test go on after an error that
// would end the program.
class IfdFileTest : public IfdTest {};

// Each case breaks one rule and keeps its other arguments acceptable, so the first collected code
// identifies the check that refused it.
TEST_F(IfdFileTest, ConstructionChecksInOrder) {
  struct Case {
    const char *what;
    std::string name;
    std::string fileName;
    bool varLength;
    uint16_t recLen;
    uint16_t numKeys;
    uint16_t bufSize;
    bool builder;
    int32_t code;
  } cases[] = {
      {"empty name", "", "F", false, 40, 1, 40, true, 28761},
      {"name in use, other case", "kevaqslm", "F", false, 40, 1, 40, true, 28728},
      {"empty file name", "F2", "", false, 40, 1, 40, true, 28677},
      {"record length 20", "F3", "F3", false, 20, 1, 20, true, 28682},
      {"111 keys", "F4", "F4", false, 40, 111, 40, true, 28683},
      {"keys without builder", "F5", "F5", false, 40, 1, 40, false, 28727},
      {"variable, RecLen not below BufSize", "F6", "F6", true, 40, 1, 40, true, 28754},
      {"fixed, BufSize differs", "F7", "F7", false, 40, 1, 41, true, 28718},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case ended the program, so each one needs a new start. KEVAQSLM is then opened
    // again to give the second case a name that is taken.
    restart();
    ASSERT_NE(open("KEVAQSLM", 1), nullptr);
    // The positional form, as the rest of the program knows it from the record store's users.
    auto f = TIFDFile::Create(c.name, c.fileName, false, false, c.varLength, true, c.recLen,
                              c.numKeys, nullptr, c.bufSize,
                              c.builder ? TKeyBuilderFunc(TestKeys) : TKeyBuilderFunc(), 32);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(ErrorCollector().GetEntry(1).Code, c.code);
    EXPECT_EQ(exits, std::vector<int>{1}) << "a construction error ends the program";
  }
}

TEST_F(IfdFileTest, NameIsCutToFortyAndFolded) {
  const std::string longName = "kevaqslm_" + std::string(40, 'x');
  TIFDFile *f = open(longName, 1, kTestRecLen, "KEVAQSLM");
  ASSERT_NE(f, nullptr);
  // The prefix has 9 characters, so 31 of the 40 x remain: 9 + 31 = 40.
  EXPECT_EQ(f->Name, "KEVAQSLM_" + std::string(31, 'X'));
  EXPECT_EQ(FoldIFDName("a\x84\x94\x81z"), "A\x8E\x99\x81Z"); // OEM ä ö fold, ü stays
  // The lookup cuts and folds its argument in the same way; otherwise the 49-character name would
  // not match the stored 40.
  EXPECT_EQ(FindIFDFile(longName), f);
  EXPECT_EQ(IfdErrorClass, 0);
  // A name not found is a class 1 result, not an end of the program, but it does leave an entry in
  // the collector.
  EXPECT_EQ(FindIFDFile("KEVAXXXX"), nullptr);
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 12364);
  f->CheckOpen(); // the next operation starts clean
  EXPECT_EQ(IfdErrorClass, 0);
}

// A name stands as it is: a "\\" or a ";" in it is a character of the name, and the files are
// where it says (a path kept by Windows is turned where it is read from its record).
TEST_F(IfdFileTest, FileNameIsRelativeToProgrammPfadUnlessAbsolute) {
  TIFDFile *rel = open("KEVAR", 1, kTestRecLen, "KEVAR");
  TIFDFile *abs = open("KEVAS", 1, kTestRecLen, dir.file("sub\\KE;VAS"));
  ASSERT_TRUE(rel && abs);
  EXPECT_EQ(rel->FullName, dir.path() + "/KEVAR");
  EXPECT_EQ(abs->FullName, dir.path() + "/sub\\KE;VAS");
  abs->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_TRUE(fileExists(dir.path() + "/sub\\KE;VAS.DAT"));
  EXPECT_TRUE(fileExists(dir.path() + "/sub\\KE;VAS.IX"));
  // Had the backslash been taken as a separator, a directory "sub" would be the likely trace of
  // it.
  EXPECT_FALSE(fileExists(dir.path() + "/sub"));
}

TEST_F(IfdFileTest, DefineKeyChecks) {
  auto create = [] {
    return TIFDFile::Create({.name = "KEVAK",
                             .fileName = "KEVAK",
                             .recordLength = 40,
                             .numKeys = 2,
                             .keyBuilder = TestKeys});
  };
  struct Case {
    uint16_t keyNr, length;
    int32_t code;
  } cases[] = {{0, 10, 28709}, {3, 10, 28709}, {1, 51, 28685}, {1, 0, 28717}};
  for (const Case &c : cases) {
    restart();
    auto g = create();
    ASSERT_NE(g, nullptr);
    g->DefineKey(c.keyNr, c.length, false);
    EXPECT_EQ(ErrorCollector().GetEntry(1).Code, c.code);
    EXPECT_EQ(exits.size(), 1u);
  }
  restart();
  auto g = create();
  // 50 is the longest key length accepted, one below the refused 51.
  g->DefineKey(1, 50, true);
  EXPECT_EQ(IfdErrorClass, 0);
  ASSERT_NE(g->KeyDef(1), nullptr);
  EXPECT_TRUE(g->KeyDef(1)->Defined);
  EXPECT_EQ(g->KeyDef(1)->KeyLength, 50);
  EXPECT_TRUE(g->KeyDef(1)->Duplicates);
  // Key 2 is not defined: the first open fails.
  g->CheckOpen();
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 28710);
}

// Construction refuses 20 but lets 21 through, and the first open then reports the same code,
// 28682. Length 22 opens, which places the limit for this one-key file between 21 and 22.
TEST_F(IfdFileTest, RecordLength21PassesConstructionButNotTheOpen) {
  TIFDFile *f21 = open("KEVA21", 1, 21);
  ASSERT_NE(f21, nullptr);
  f21->CheckOpen();
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 28682);
  EXPECT_EQ(exits.size(), 1u);
  // The refused open ended the program, so the second half needs a new start.
  restart();
  TIFDFile *f22 = open("KEVA22", 1, 22);
  ASSERT_NE(f22, nullptr);
  f22->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_TRUE(fileExists(dir.file("KEVA22.DAT")));
  EXPECT_TRUE(fileExists(dir.file("KEVA22.IX")));
}

TEST_F(IfdFileTest, MissingDataFileIsCreatedOnFirstUseForOwnFiles) {
  TIFDFile *f = open("KEVANEW", 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FileBlock(), nullptr) << "files open on demand";
  f->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_NE(f->FileBlock(), nullptr);
  // A newly created data file is exactly one record long, before any record has been added.
  EXPECT_EQ(readFileBytes(dir.file("KEVANEW.DAT")).size(), kTestRecLen);
  EXPECT_TRUE(questions.empty()) << "the own file's creation asks nothing";
}

// Here a file counts as foreign when it lies outside the program's own directory, as "other/"
// does. Its missing data file gives class 1 and a missing index class 2; neither ends the program.
TEST_F(IfdFileTest, ForeignFilesAreNeitherCreatedNorReindexedSilently) {
  std::filesystem::create_directories(dir.file("other"));
  TIFDFile *f = open("LB400000", 1, kTestRecLen, dir.file("other/LB400000"));
  ASSERT_NE(f, nullptr);
  f->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 12328);
  EXPECT_FALSE(fileExists(dir.file("other/LB400000.DAT")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("LB400000"), std::string::npos);
  EXPECT_TRUE(exits.empty());

  // A foreign file whose index is missing is refused with a message, without ending.
  TIFDFile *own = open("KEVAIX", 1);
  own->CheckOpen();
  ASSERT_EQ(IfdErrorClass, 0);
  // Clearing the list destroys the objects and closes their files, so the data file is complete
  // when it is copied.
  files.clear();
  // Only the .DAT is copied, which leaves the foreign pair without an index.
  std::filesystem::copy_file(dir.file("KEVAIX.DAT"), dir.file("other/LB400001.DAT"));
  messages.clear();
  TIFDFile *g = open("LB400001", 1, kTestRecLen, dir.file("other/LB400001"));
  g->CheckOpen();
  // ErrorClassOf puts 10010 in class 4, but for a foreign file the result is lowered to a refusal
  // of class 2.
  EXPECT_EQ(IfdErrorClass, 2);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 10010);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(exits.empty());
}

TEST_F(IfdFileTest, OtherRecordLengthIsRefusedWithAMessage) {
  TIFDFile *f = open("KEVALEN", 1);
  f->CheckOpen();
  ASSERT_EQ(IfdErrorClass, 0);
  files.clear();
  // Construction accepts 44 because it does not compare with the existing file; the mismatch shows
  // only when the file is opened. The code 24591 is recorded as class 2 instead of 4, so the
  // program goes on and the object stays without a file block.
  TIFDFile *g = open("KEVALEN", 1, 44);
  ASSERT_NE(g, nullptr);
  g->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 2);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 24591);
  EXPECT_TRUE(exits.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("KEVALEN"), std::string::npos);
  EXPECT_EQ(g->FileBlock(), nullptr);
}

// The ring is filled with 15 objects of one key each, a sixteenth forces one out, and the evicted
// object is then used again to show that it reopens by itself at the cost of the next oldest.
TEST_F(IfdFileTest, RingEvictsTheLeastRecentlyUsedAndReopensIt) {
  std::vector<TIFDFile *> objs;
  for (int i = 1; i <= 16; ++i) {
    objs.push_back(open("KEVA" + std::to_string(100 + i), 1));
    ASSERT_NE(objs.back(), nullptr);
  }
  for (int i = 0; i < 15; ++i) {
    objs[static_cast<size_t>(i)]->CheckOpen();
    ASSERT_EQ(IfdErrorClass, 0);
  }
  for (int i = 0; i < 15; ++i)
    EXPECT_NE(objs[static_cast<size_t>(i)]->FileBlock(), nullptr);
  // Each object holds a .DAT and an .IX, so 15 objects make 30 files.
  EXPECT_EQ(ifdGlobals().filesInUse, 30);
  // Using the first one again makes the second the least recently used.
  objs[0]->CheckOpen();
  // The order of use is now 2, 3, ... 15, 1, so opening the sixteenth closes objs[1]. One pair
  // goes and one comes, which keeps the count at 30.
  objs[15]->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_NE(objs[15]->FileBlock(), nullptr);
  EXPECT_EQ(objs[1]->FileBlock(), nullptr) << "the least recently used was closed";
  EXPECT_NE(objs[0]->FileBlock(), nullptr);
  EXPECT_EQ(ifdGlobals().filesInUse, 30);
  objs[1]->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_NE(objs[1]->FileBlock(), nullptr);
  // After objs[1] was evicted, objs[2] is the oldest, and reopening objs[1] pushes it out.
  EXPECT_EQ(objs[2]->FileBlock(), nullptr);
  // An object without keys counts one file.
  TIFDFile *plain = open("KEVAPLN", 0);
  plain->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  // 30 + 1 = 31: the single file was added without closing a pair.
  EXPECT_EQ(ifdGlobals().filesInUse, 31);
}

TEST_F(IfdFileTest, DestroyingAnObjectUnlistsIt) {
  TIFDFile *a = open("KEVAD1", 1);
  TIFDFile *b = open("KEVAD2", 1);
  a->CheckOpen();
  b->CheckOpen();
  EXPECT_EQ(ifdGlobals().objects.size(), 2u);
  // Done unlists the object and closes its files, but the C++ object stays alive in the fixture's
  // list. That is why the later call through the pointer is still possible and can be refused with
  // a code.
  a->Done();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(ifdGlobals().objects.size(), 1u);
  EXPECT_EQ(ifdGlobals().filesInUse, 2);
  EXPECT_FALSE(IsValidIFDFile(a));
  // An operation on the destroyed object is refused, not the end of the program.
  a->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 2);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 24607);
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(messages.size(), 1u);
  // This destroys an object whose Done has already run. The count must reach 0 from the 2 files of
  // b alone, so a's files may not be subtracted twice.
  files.clear();
  EXPECT_TRUE(ifdGlobals().objects.empty());
  EXPECT_EQ(ifdGlobals().filesInUse, 0);
}

TEST_F(IfdFileTest, DestroyingUnlistsEvenWhenTheCloseFails) {
  TIFDFile *a = open("KEVAD3", 1);
  a->CheckOpen();
  ASSERT_NE(a->FileBlock(), nullptr);
  // The engine forgets the block (as after a failed close): Done must still unlist the object.
  TFileBlockRec *block = a->FileBlock();
  // The block is closed directly in the engine, past the object, so the object's own close in Done
  // has nothing valid left to close and reports an error.
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);
  a->Done();
  EXPECT_NE(IfdErrorClass, 0);
  EXPECT_TRUE(ifdGlobals().objects.empty());
  // A slot still pointing to the object would dangle once the object is freed, so the whole ring
  // is searched.
  for (const OpenFileSlot &slot : ifdGlobals().ring)
    EXPECT_EQ(slot.obj, nullptr);
}

TEST_F(IfdFileTest, DeleteFileBlockEmptiesTheFileOnItsNextUse) {
  TIFDFile *f = open("KEVADEL", 1);
  f->CheckOpen();
  ASSERT_EQ(IfdErrorClass, 0);
  // The files go but the object stays listed and valid; the next CheckOpen creates an empty pair
  // again, as for a new own file.
  f->DeleteFileBlock();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_FALSE(fileExists(dir.file("KEVADEL.DAT")));
  EXPECT_FALSE(fileExists(dir.file("KEVADEL.IX")));
  EXPECT_TRUE(IsValidIFDFile(f));
  f->CheckOpen();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_TRUE(fileExists(dir.file("KEVADEL.DAT")));
}

TEST_F(IfdFileTest, EmptyDataFileIsReplacedByItsAltFile) {
  // A valid file pair to copy from.
  TIFDFile *src = open("KEVASRC", 1);
  ASSERT_EQ(add(src, "SAVED", 1), 0);
  // The source must be closed before its bytes are read as the saved copy.
  files.clear();
  const std::string alt = readFileBytes(dir.file("KEVASRC.DAT"));
  ASSERT_FALSE(alt.empty());
  ASSERT_TRUE(writeFileBytes(dir.file("KEVAALT.DAT"), ""));
  ASSERT_TRUE(writeFileBytes(dir.file("KEVAALT.ALT"), alt));
  // This index does not belong to the restored data, so the repair has to remove it; otherwise the
  // open would meet an index that does not match.
  ASSERT_TRUE(writeFileBytes(dir.file("KEVAALT.IX"), "stale"));
  TIFDFile *f = open("KEVAALT", 1);
  ASSERT_NE(f, nullptr);
  // The swap has happened once the object is opened by name, before any operation uses the file.
  EXPECT_EQ(readFileBytes(dir.file("KEVAALT.DAT")), alt);
  EXPECT_FALSE(fileExists(dir.file("KEVAALT.ALT")));
  EXPECT_FALSE(fileExists(dir.file("KEVAALT.IX")));
  // The next open rebuilds the index.
  f->FirstRecord(1);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::name(f->Buffer).substr(0, 5), "SAVED");
  EXPECT_TRUE(fileExists(dir.file("KEVAALT.IX")));
}

TEST_F(IfdFileTest, EmptyFileRepairLooksOnlyAtTheLastPathComponent) {
  // ".DAT" inside a directory name must not make the repair touch a file beside the directory.
  std::filesystem::create_directories(dir.file("old.DATA"));
  // These two files are bait. Cutting the path at its first ".DAT" would turn "old.DATA/KEVAODD"
  // into "old", and an empty old.DAT beside an old.ALT is just what the repair looks for.
  ASSERT_TRUE(writeFileBytes(dir.file("old.DAT"), ""));
  ASSERT_TRUE(writeFileBytes(dir.file("old.ALT"), "keep me"));
  TIFDFile *f = open("KEVAODD", 1, kTestRecLen, dir.file("old.DATA/KEVAODD"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(fileExists(dir.file("old.DAT")));
  EXPECT_EQ(readFileBytes(dir.file("old.ALT")), "keep me");
}

// ---- Retry loop -------------------------------------------------------------------------------

class RetryTest : public IfdTest {
protected:
  // Runs the retry loop on an engine failure with the code; returns the number of calls.
  int run(TIFDFile *f, int32_t code) {
    // The counter is global and would otherwise carry over from an earlier run.
    ifdGlobals().retryCounter = 0;
    int calls = 0;
    // Each round stands for one engine call that fails with the code, and LockRetry decides
    // whether to go again. The limit of 1000 calls stops the loop if LockRetry keeps agreeing.
    do {
      ++calls;
      ResetEngineStatus();
      SetEngineError(code);
    } while (f->LockRetry() && calls < 1000);
    return calls;
  }
  std::vector<uint8_t> kinds;
};

// The question comes after 32 failed tries. The first answer is yes and starts another 32, the
// second is no, so there are 64 calls and two questions. Every failure is followed by a wait, the
// last one too, hence 64 sleeps. With W = 30 the first 16 waits are 3 * 30 = 90 and the next 16
// are 30.
TEST_F(RetryTest, ConflictIsTried32TimesWithBackOffThenAsked) {
  TIFDFile *f = open("KEVALB", 1);
  int asked = 0;
  f->Ask = [&](const std::string &name, uint8_t kind) {
    EXPECT_EQ(name, "KEVALB");
    kinds.push_back(kind);
    return ++asked == 1; // yes once, then no
  };
  EXPECT_EQ(run(f, 10065), 64);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{1, 1}));
  ASSERT_EQ(sleeps.size(), 64u);
  // First half of the retries waits up to 3W, the second half up to W (random 0 here).
  for (size_t i = 0; i < 32; ++i)
    EXPECT_EQ(sleeps[i], i < 16 ? 90u : 30u) << i;
}

// These codes skip the 32 silent tries: every failure waits once and asks. Two yes answers and a
// no make three calls. The kind tells the question routine which question to put: 1 for a
// conflict, 7 for 10110 and 8 for 9900.
TEST_F(RetryTest, DriveNotReadyAndUndefinedErrorAskAtOnce) {
  TIFDFile *f = open("KEVALB", 1);
  int asked = 0;
  f->Ask = [&](const std::string &, uint8_t kind) {
    kinds.push_back(kind);
    return ++asked < 3;
  };
  EXPECT_EQ(run(f, 10110), 3);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{30, 30, 30}));
  kinds.clear();
  // With the count at 2, the next question makes it 3 and is answered no, so a single call is
  // made.
  asked = 2;
  EXPECT_EQ(run(f, 9900), 1);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{8}));
}

TEST_F(RetryTest, OnlyClassTwoIsRetried) {
  TIFDFile *f = open("KEVALB", 1);
  // The answer would be yes, so a code wrongly treated as retryable would show up as 1000 calls
  // instead of 1.
  f->Ask = [&](const std::string &, uint8_t kind) {
    kinds.push_back(kind);
    return true;
  };
  // By ErrorClassOf, 10070 and 10010 are class 4 and 9903 is class 1, so classes on both sides of
  // 2 are covered.
  for (int32_t code : {10070, 10230, 9903, 10010}) {
    EXPECT_EQ(run(f, code), 1) << code;
  }
  EXPECT_TRUE(kinds.empty());
  EXPECT_TRUE(sleeps.empty());
}

// The back-off depends on tries being left; with none, the first failure goes straight to the
// question.
TEST_F(RetryTest, ZeroRetriesAsksAtOnceWithoutWaiting) {
  TIFDFile *f = open("KEVALB", 1);
  f->Retries = 0;
  f->Ask = [&](const std::string &, uint8_t kind) {
    kinds.push_back(kind);
    return false;
  };
  EXPECT_EQ(run(f, 10065), 1);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{1}));
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(RetryTest, WaitRangesFollowLockRetryWait) {
  // The drawn number shortens the wait: the highest draw, range - 1, leaves 1 whatever the range,
  // so no wait is ever 0 here.
  platform::hooks().random = [](uint32_t range) { return range - 1; };
  RetryWait(0);
  RetryWait(-1);
  LockRetryWait = 10;
  RetryWait(5);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{1, 1, 1}));
  // A draw of 0 gives the longest wait. With LockRetryWait at 10, a positive argument waits 3 * 10
  // = 30 and a negative one 10.
  platform::hooks().random = [](uint32_t) { return 0u; };
  RetryWait(5);
  RetryWait(-5);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{1, 1, 1, 30, 10}));
}

// ---- Method frame -----------------------------------------------------------------------------

TEST_F(IfdFileTest, KeyBuilderThatCallsTheStoreEndsTheProgramWith28770) {
  auto f = TIFDFile::Create({.name = "KEVARE",
                             .fileName = "KEVARE",
                             .recordLength = 40,
                             .numKeys = 1,
                             .keyBuilder = [](const void *, uint16_t) {
                               // The builder runs while GetKey is still inside the store, so this
                               // call is a nested entry. The method frame detects it and ends the
                               // program.
                               FindIFDFile("KEVARE");
                               return IFDKeyStr("x");
                             }});
  ASSERT_NE(f, nullptr);
  f->DefineKey(1, 10, false);
  IFDKeyStr key;
  EXPECT_FALSE(IsDateiverwaltungBusy());
  f->GetKey(1, key);
  // The recorded exit does not stop the test process, so the code runs on and may record more;
  // only the first exit is compared.
  ASSERT_FALSE(exits.empty());
  EXPECT_EQ(exits[0], 1);
  EXPECT_EQ(exitCodes[0], 28770);
  EXPECT_TRUE(IsDateiverwaltungBusy()) << "the program ended inside the operation";
  ASSERT_FALSE(messages.empty());
  // The message shows the display code: 28770 - 28672 = 98.
  EXPECT_EQ(messages[0].substr(0, messages[0].find('\r')), "Fehlercode:       98");
  // Ownership passes to the fixture's list, so the object is not destroyed at the end of the body
  // while the store still counts as busy.
  files.push_back(std::move(f));
}

TEST_F(IfdFileTest, GlobalRoutinesBeforeTheStartEndTheProgram) {
  // This returns the store to its state before the start. Hooks and dump name are set afterwards,
  // so that the end of the program is recorded and its dump stays in the test directory.
  ifdGlobals().reset();
  installHooks();
  ErrorCollector().SetDumpName(dir.file("IFDErr.Dmp"));
  // The lookup still returns to its caller here, with a null result, because the exit is only
  // recorded.
  EXPECT_EQ(FindIFDFile("X"), nullptr);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28675});
}

} // namespace
} // namespace quivel::recordstore::testing
