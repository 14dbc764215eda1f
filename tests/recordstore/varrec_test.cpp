// Variable-length records: the section layout against the bytes of the data file, reading
// into short buffers, rewriting with a shorter and a longer chain, deleting, the records'
// first longints, and damaged chains and a failing add that leave the file as it was.

#include "engine_fixture.h"
#include "recordstore/varrec.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace quivel::recordstore::testing {
namespace {

constexpr int32_t kL = 103;

// A record of n bytes: a zero link, then a pattern that differs at every offset.
std::string varRecord(size_t n, int seed = 0) {
  std::string r(n, '\0');
  for (size_t i = 4; i < n; ++i)
    r[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13) % 251 + 1);
  return r;
}

class VarRecTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    block_ = createAndOpen("VR", kL);
  }
  void TearDown() override {
    if (block_ != nullptr)
      EngineCloseFileBlock(block_);
    EngineTest::TearDown();
  }
  std::string dat() {
    EngineFlushFileBlock(block_);
    EXPECT_TRUE(EngineOk) << EngineError;
    return bytesOf("VR.DAT");
  }
  std::string section(const std::string &d, int32_t ref) {
    return d.substr(static_cast<size_t>(ref) * kL, kL);
  }
  int32_t addVar(const std::string &r) {
    int32_t ref = 0;
    EngineAddVarRecord(block_, ref, r.data(), static_cast<uint16_t>(r.size()));
    EXPECT_TRUE(EngineOk) << EngineError;
    return ref;
  }
  std::string readVar(int32_t ref, uint16_t room = 65535) {
    std::string out(room, '\0');
    uint16_t length = room;
    EngineReadVarRecord(block_, ref, out.data(), length);
    EXPECT_TRUE(EngineOk) << EngineError;
    out.resize(length);
    return out;
  }
  // Sections in the layout of the file: record bytes, length word at L - 6, link at L - 4;
  // the bytes after the record bytes are written as zeros.
  static std::string sectionBytes(const std::string &payload, size_t count, int32_t link) {
    std::string s = payload;
    s.resize(kL - 6, '\0');
    s += std::string(6, '\0');
    putUint16(s, kL - 6, static_cast<uint16_t>(count));
    putInt32(s, kL - 4, link);
    return s;
  }
  static std::string firstSection(const std::string &bytes, int32_t link) {
    return sectionBytes(bytes, bytes.size(), link);
  }
  static std::string continuation(const std::string &bytes, int32_t link) {
    return sectionBytes("\x01" + bytes, bytes.size(), link);
  }

  TFileBlockRec *block_ = nullptr;
};

TEST_F(VarRecTest, SectionsTakeTheirBytesLengthWordsAndLinks) {
  struct Row {
    size_t length;
    int sections;
  };
  for (const Row row : {Row{97, 1}, Row{98, 2}, Row{193, 2}, Row{194, 3}, Row{300, 4}}) {
    EngineCloseFileBlock(block_);
    block_ = createAndOpen("VR", kL);
    const std::string r = varRecord(row.length);
    const int32_t ref = addVar(r);
    // The continuation sections are added first, from the last to the first.
    EXPECT_EQ(ref, row.sections) << row.length;
    EXPECT_EQ(EngineUsedRecords(block_), row.sections) << row.length;
    const std::string d = dat();
    ASSERT_EQ(d.size(), static_cast<size_t>(row.sections + 1) * kL);
    const size_t head = std::min<size_t>(row.length, kL - 6);
    EXPECT_EQ(hexBytes(section(d, ref)),
              hexBytes(firstSection(r.substr(0, head), row.sections > 1 ? ref - 1 : 0)))
        << row.length;
    size_t offset = kL - 6;
    for (int32_t s = ref - 1; s >= 1; --s) {
      const size_t n = std::min<size_t>(row.length - offset, kL - 7);
      EXPECT_EQ(hexBytes(section(d, s)), hexBytes(continuation(r.substr(offset, n), s - 1)))
          << row.length << " section " << s;
      offset += n;
    }
    EXPECT_EQ(offset, std::max<size_t>(row.length, kL - 6)) << row.length;
    EXPECT_EQ(readVar(ref), r) << row.length;
  }
}

TEST_F(VarRecTest, ReadingIntoAShortBufferCutsTheRecord) {
  const std::string r = varRecord(300);
  const int32_t ref = addVar(r);
  for (uint16_t room : {uint16_t{0}, uint16_t{1}, uint16_t{97}, uint16_t{98}, uint16_t{120},
                        uint16_t{299}, uint16_t{300}, uint16_t{301}}) {
    const std::string got = readVar(ref, room);
    EXPECT_EQ(got, r.substr(0, std::min<size_t>(room, 300))) << room;
  }
  std::string out(300, '\0');
  uint16_t length = 300;
  EngineReadVarRecordChecked(block_, ref, out.data(), length);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(length, 300);
  EXPECT_EQ(out, r);
}

TEST_F(VarRecTest, RewritingShorterFreesTheOldContinuationSections) {
  const int32_t ref = addVar(varRecord(300));
  ASSERT_EQ(ref, 4);
  const std::string shorter = varRecord(50, 1);
  EnginePutVarRecord(block_, ref, shorter.data(), 50);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedRecords(block_), 1);
  const std::string d = dat();
  EXPECT_EQ(hexBytes(section(d, 4)), hexBytes(firstSection(shorter, 0)));
  // Deleted in chain order 3, 2, 1: the chain is 1 -> 2 -> 3 -> -1.
  EXPECT_EQ(int32At(d, 0), 1);
  EXPECT_EQ(int32At(d, 4), 3);
  EXPECT_EQ(int32At(d, 1 * kL), 2);
  EXPECT_EQ(int32At(d, 2 * kL), 3);
  EXPECT_EQ(int32At(d, 3 * kL), -1);
  EXPECT_EQ(readVar(ref), shorter);

  // Growing again takes the deleted sections first.
  const std::string longer = varRecord(400, 2);
  EnginePutVarRecord(block_, ref, longer.data(), 400);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(readVar(ref), longer);
  EXPECT_EQ(EngineUsedRecords(block_), 5);
  EXPECT_EQ(EngineFileLength(block_), 6);
}

TEST_F(VarRecTest, OnlyFirstSectionsOfLiveRecordsShowAZeroLink) {
  std::vector<int32_t> firsts;
  for (size_t n : {20u, 300u, 98u, 1000u, 5u})
    firsts.push_back(addVar(varRecord(n)));
  EngineDeleteVarRecord(block_, firsts[3]); // the 1000-byte record
  ASSERT_TRUE(EngineOk) << EngineError;
  firsts.erase(firsts.begin() + 3);
  for (int32_t ref = 1; ref < EngineFileLength(block_); ++ref) {
    int32_t link = -5;
    EngineReadRecordLink(block_, ref, link);
    ASSERT_TRUE(EngineOk);
    const bool first = std::find(firsts.begin(), firsts.end(), ref) != firsts.end();
    EXPECT_EQ(link == 0, first) << ref;
  }
  EXPECT_EQ(EngineUsedRecords(block_), 1 + 4 + 2 + 1);
}

TEST_F(VarRecTest, DeletingPutsEverySectionOnTheChainOfDeletedRecords) {
  const int32_t ref = addVar(varRecord(300));
  EngineDeleteVarRecord(block_, ref);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedRecords(block_), 0);
  const std::string d = dat();
  EXPECT_EQ(int32At(d, 0), 1); // 4, 3, 2, 1 deleted in that order
  EXPECT_EQ(int32At(d, 4), 4);
  for (int32_t s = 1; s <= 4; ++s)
    EXPECT_EQ(int32At(d, static_cast<size_t>(s) * kL), s == 4 ? -1 : s + 1);
}

TEST_F(VarRecTest, WrongReferencesAreRefused) {
  const std::string r = varRecord(50);
  const int32_t ref = addVar(r);
  EnginePutVarRecord(block_, 0, r.data(), 50);
  EXPECT_EQ(EngineError, kErrReferenceZero);
  EnginePutVarRecord(block_, ref + 1, r.data(), 50);
  EXPECT_EQ(EngineError, kErrReferenceOutOfRange);
  EngineDeleteVarRecord(block_, ref + 1);
  EXPECT_EQ(EngineError, kErrReferenceOutOfRange);
  EngineDeleteVarRecord(block_, -3);
  EXPECT_EQ(EngineError, kErrReferenceOutOfRange);
}

// A damaged chain is refused as a whole: reading reports it, and a delete or a rewrite
// leaves every record as it was instead of freeing other records or looping.
struct ChainDamage {
  const char *name;
  size_t offset; // in the file; the record is 300 bytes in sections 4 (first), 3, 2, 1
  int width;
  int32_t value;
};

void PrintTo(const ChainDamage &d, std::ostream *os) {
  *os << d.name;
}

class VarRecDamageTest : public VarRecTest, public ::testing::WithParamInterface<ChainDamage> {};

TEST_P(VarRecDamageTest, IsRefusedWithoutChangingTheFile) {
  const ChainDamage &dmg = GetParam();
  const int32_t ref = addVar(varRecord(300));
  addVar(varRecord(30)); // a live record at 5 that a bad link may point to
  EngineCloseFileBlock(block_);
  std::string d = bytesOf("VR.DAT");
  std::memcpy(d.data() + dmg.offset, &dmg.value, static_cast<size_t>(dmg.width));
  ASSERT_TRUE(quivel::test::writeFileBytes(dir_.file("VR.DAT"), d));
  EngineOpenFileBlock(block_, pair("VR"), false, false, false, false);
  ASSERT_TRUE(EngineOk);

  std::string out(400, '\0');
  uint16_t length = 400;
  EngineReadVarRecord(block_, ref, out.data(), length);
  EXPECT_EQ(EngineError, kErrVarChainInvalid);
  EngineDeleteVarRecord(block_, ref);
  EXPECT_EQ(EngineError, kErrVarChainInvalid);
  const std::string r = varRecord(20);
  EnginePutVarRecord(block_, ref, r.data(), 20);
  EXPECT_EQ(EngineError, kErrVarChainInvalid);
  EXPECT_EQ(dat(), d);
}

size_t linkOf(int32_t ref) {
  return static_cast<size_t>(ref) * kL + kL - 4;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, VarRecDamageTest,
    ::testing::Values(ChainDamage{"LinkToItself", linkOf(2), 4, 2},
                      ChainDamage{"LinkBackToTheFirstSection", linkOf(1), 4, 4},
                      ChainDamage{"LinkBeyondAllocated", linkOf(3), 4, 6},
                      ChainDamage{"NegativeLink", linkOf(3), 4, -1},
                      ChainDamage{"LinkToALiveRecord", linkOf(2), 4, 5},
                      ChainDamage{"LengthWordBeyondTheSection", linkOf(2) - 2, 2, 97}),
    [](const ::testing::TestParamInfo<ChainDamage> &param) { return param.param.name; });

TEST_F(VarRecTest, AFailedAddGivesBackTheSectionsItTook) {
  // The chain of deleted records is 1 -> 2, and 2 links beyond the file: the second section
  // of a new record cannot be taken.
  const std::string fixed = record(kL, 'x');
  for (int i = 0; i < 3; ++i) {
    int32_t ref = 0;
    EngineAddRecord(block_, ref, fixed.data());
  }
  EngineDeleteRecord(block_, 2);
  EngineDeleteRecord(block_, 1);
  EngineCloseFileBlock(block_);
  patch("VR.DAT", 2 * kL, 999);
  EngineOpenFileBlock(block_, pair("VR"), false, false, false, false);
  ASSERT_TRUE(EngineOk);

  int32_t ref = -7;
  const std::string r = varRecord(300);
  EngineAddVarRecord(block_, ref, r.data(), 300);
  EXPECT_EQ(EngineError, kErrChainDamaged);
  EXPECT_EQ(ref, -7);
  const std::string d = dat();
  EXPECT_EQ(int32At(d, 0), 1); // first free
  EXPECT_EQ(int32At(d, 4), 2); // free count
  EXPECT_EQ(int32At(d, 8), 3); // allocated
  EXPECT_EQ(int32At(d, 1 * kL), 2);
  EXPECT_EQ(int32At(d, 2 * kL), 999);
}

// Runs `body` in a child process whose files may not grow to `limit` bytes or beyond (a full
// disk for every write there) and returns the child's exit code.
int withFileSizeLimit(int64_t limit, const std::function<int()> &body) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited{static_cast<rlim_t>(limit), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

TEST_F(VarRecTest, AFailedRewriteLeavesTheOldRecordWhole) {
  // Record A takes sections 1..4, record B 5..8 (first section 8); deleting A leaves 1..4
  // on the chain of deleted records, where B's new continuation sections will go.
  const std::string a = varRecord(300, 1);
  const std::string b = varRecord(300, 2);
  const int32_t refA = addVar(a);
  const int32_t refB = addVar(b);
  ASSERT_EQ(refB, 8);
  EngineDeleteVarRecord(block_, refA);
  EngineFlushFileBlock(block_);
  ASSERT_TRUE(EngineOk);
  const std::string replacement = varRecord(300, 3);
  // The new chain fits below the limit, B's first section lies beyond it.
  const int result = withFileSizeLimit(int64_t{8} * kL, [&] {
    EnginePutVarRecord(block_, refB, replacement.data(), 300);
    if (EngineError != kErrShortWrite)
      return 1;
    std::string out(300, '\0');
    uint16_t length = 300;
    EngineReadVarRecord(block_, refB, out.data(), length);
    if (!EngineOk || length != 300 || out != b)
      return 2;
    if (EngineUsedRecords(block_) != 4 || KeyState(*block_, 0).firstFree != 1)
      return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST(SectionBufferTest, IsAllocatedExactlyAndKeptWhenLargeEnough) {
  EXPECT_FALSE(EngineAllocSectionBuffer(0));
  EXPECT_EQ(EngineSectionBuffer(), nullptr);
  ASSERT_TRUE(EngineAllocSectionBuffer(500));
  EXPECT_EQ(EngineSectionBufferSize(), 500);
  uint8_t *kept = EngineSectionBuffer();
  ASSERT_TRUE(EngineEnsureSectionBuffer(103));
  EXPECT_EQ(EngineSectionBuffer(), kept);
  EXPECT_EQ(EngineSectionBufferSize(), 500);
  ASSERT_TRUE(EngineEnsureSectionBuffer(501));
  EXPECT_EQ(EngineSectionBufferSize(), 501);
  EngineFreeSectionBuffer();
  EXPECT_EQ(EngineSectionBuffer(), nullptr);
  EXPECT_EQ(EngineSectionBufferSize(), 0);
}

} // namespace
} // namespace quivel::recordstore::testing
