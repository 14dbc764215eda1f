// Buffered sequential record I/O: read-buffer refills, the write buffer of a new file, and the
// sequential reading and writing of variable-length records.

#include "maintenance_support.h"
#include "recordstore/seqio.h"

#include <gtest/gtest.h>

#include <set>

namespace quivel::recordstore {
namespace {

using maintenance_test::EngineTest;
using maintenance_test::liveRecord;
using maintenance_test::readLE;
using maintenance_test::recordText;

class SeqIoTest : public EngineTest {
protected:
  void TearDown() override {
    BufRelease();
    EngineTest::TearDown();
  }

  // Creates a file of `count` records of length L without keys, record i holding "R<i>".
  void makeFile(const std::string &path, int32_t L, int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i)
      texts.push_back("R" + std::to_string(i));
    maintenance_test::buildFile(path, L, {}, texts, {});
  }

  void openData(TEngineFile &f, const std::string &path) {
    EngineFileSetName(f, path + ".DAT");
    ASSERT_TRUE(EngineFileOpen(f, true, false)) << EngineError;
  }
};

TEST_F(SeqIoTest, CapacityFollowsRecordLength) {
  struct Case {
    int32_t recLen;
    int32_t capacity;
  };
  const Case cases[] = {{21, 1560}, {100, 327}, {16384, 2}, {16385, 0}, {20000, 0}};
  for (const Case &c : cases) {
    BufSetup(c.recLen, nullptr);
    EXPECT_EQ(BufReadState().capacity, c.capacity) << "L = " << c.recLen;
    EXPECT_EQ(BufReadState().first, 1);
    EXPECT_EQ(BufReadState().loaded, 0);
    BufRelease();
  }
}

TEST_F(SeqIoTest, ScanOfAThousandRecordsRefillsFourTimes) {
  const std::string path = name("SCAN");
  makeFile(path, 100, 1000);
  TEngineFile f;
  openData(f, path);
  BufSetup(100, nullptr);
  ASSERT_EQ(BufReadState().capacity, 327);

  std::vector<int32_t> refills;
  std::vector<uint8_t> rec(100);
  int32_t lastFirst = 0;
  int32_t lastLoaded = 0;
  for (int32_t ref = 1; ref <= 1000; ++ref) {
    BufRead(f, int64_t(ref) * 100, rec.data(), 100);
    ASSERT_TRUE(EngineOk) << EngineError << " at " << ref;
    ASSERT_EQ(recordText(rec.data(), 100), "R" + std::to_string(ref));
    const TReadBufferState s = BufReadState();
    if (s.first != lastFirst || s.loaded != lastLoaded)
      refills.push_back(s.first);
    lastFirst = s.first;
    lastLoaded = s.loaded;
  }
  EXPECT_EQ(refills, (std::vector<int32_t>{1, 328, 655, 982}));
  // The last run holds only the 19 records that are left.
  EXPECT_EQ(BufReadState().loaded, 19);

  // Past the end the read reports the end of the file.
  BufRead(f, int64_t(1001) * 100, rec.data(), 100);
  EXPECT_EQ(EngineError, kErrShortRead);
  EngineFileClose(f);
}

TEST_F(SeqIoTest, LongRecordsAreReadDirectly) {
  const std::string path = name("LONG");
  makeFile(path, 20000, 3);
  TEngineFile f;
  openData(f, path);
  BufSetup(20000, nullptr);
  EXPECT_EQ(BufReadState().capacity, 0);
  std::vector<uint8_t> rec(20000);
  for (int32_t ref = 1; ref <= 3; ++ref) {
    BufRead(f, int64_t(ref) * 20000, rec.data(), 20000);
    ASSERT_TRUE(EngineOk) << EngineError;
    EXPECT_EQ(recordText(rec.data(), 20000), "R" + std::to_string(ref));
    EXPECT_EQ(BufReadState().loaded, 0);
  }
  EngineFileClose(f);
}

TEST_F(SeqIoTest, VariableRecordWrittenSequentiallyIntoANewFile) {
  const std::string path = name("VAR");
  EngineCreateFileBlock(path, 103, 0, TKeyDescriptors{});
  ASSERT_TRUE(EngineOk);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk);
  BufSetup(103, block);
  EXPECT_GT(BufWriteState().capacity, 0);

  std::vector<uint8_t> record(300);
  for (size_t i = 0; i < record.size(); ++i)
    record[i] = uint8_t(i < 4 ? 0 : 'a' + i % 26);
  BufWriteVarRecord(block, record.data(), 300);
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(BufNextRecordNumber(block), 5);
  BufRelease();
  ASSERT_TRUE(EngineOk) << EngineError;
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);

  const std::string bytes = quivel::test::readFileBytes(path + ".DAT");
  ASSERT_EQ(bytes.size(), 5u * 103);
  EXPECT_EQ(maintenance_test::dataHeader(bytes).allocated, 4);
  EXPECT_EQ(maintenance_test::dataHeader(bytes).firstFree, -1);
  const int32_t links[] = {2, 3, 4, 0};
  const uint16_t lengths[] = {97, 96, 96, 11};
  size_t copied = 0;
  for (int ref = 1; ref <= 4; ++ref) {
    const size_t at = size_t(ref) * 103;
    EXPECT_EQ(readLE<int32_t>(bytes, at + 99), links[ref - 1]) << "section " << ref;
    EXPECT_EQ(readLE<uint16_t>(bytes, at + 97), lengths[ref - 1]) << "section " << ref;
    const size_t offset = ref == 1 ? 0 : 1;
    if (ref > 1) {
      EXPECT_EQ(uint8_t(bytes[at]), 1) << "continuation " << ref;
    }
    EXPECT_EQ(
        bytes.substr(at + offset, lengths[ref - 1]),
        std::string(reinterpret_cast<const char *>(record.data()) + copied, lengths[ref - 1]));
    copied += lengths[ref - 1];
  }

  // The sequential read gives the record back whole.
  TEngineFile f;
  openData(f, path);
  BufSetup(103, nullptr);
  int32_t ref = 0;
  uint32_t length = 0;
  std::vector<uint8_t> back(400);
  ASSERT_EQ(BufReadVarRecord(f, ref, back.data(), 400, length), TSeqRead::Record);
  EXPECT_EQ(ref, 1);
  EXPECT_EQ(length, 300u);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin()));
  // The continuation sections are not records of their own.
  EXPECT_EQ(BufReadVarRecord(f, ref, back.data(), 400, length), TSeqRead::End);
  EXPECT_TRUE(EngineOk);
  EngineFileClose(f);
}

TEST_F(SeqIoTest, NoWriteBufferForAFileThatHoldsRecords) {
  const std::string path = name("FULL");
  makeFile(path, 50, 2);
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk);
  EngineDeleteRecord(block, 1);
  BufSetup(50, block);
  EXPECT_EQ(BufWriteState().capacity, 0);
  EXPECT_EQ(BufNextRecordNumber(block), 3);
  // The append goes through the record add, which reuses the deleted record.
  BufAppend(block, liveRecord(50, "NEW").data());
  ASSERT_TRUE(EngineOk) << EngineError;
  EXPECT_EQ(EngineUsedRecords(block), 2);
  EXPECT_EQ(EngineFileLength(block), 3);
  std::vector<uint8_t> rec(50);
  EngineReadRecord(block, 1, rec.data());
  EXPECT_EQ(recordText(rec.data(), 50), "NEW");
  BufRelease();
  EngineCloseFileBlock(block);
}

// Writes raw sections into a file of record length L: each entry (first byte, length word,
// link) becomes one record.
struct RawSection {
  uint8_t firstByte;
  uint16_t length;
  int32_t link;
  char fill;
};

std::string rawVarFile(int32_t L, const std::vector<RawSection> &sections) {
  std::string bytes(size_t(L) * (sections.size() + 1), '\0');
  TDataHeader h{};
  h.firstFree = -1;
  h.allocated = int32_t(sections.size());
  h.recordLength = L;
  std::memcpy(bytes.data(), &h, sizeof h);
  for (size_t i = 0; i < sections.size(); ++i) {
    char *rec = bytes.data() + (i + 1) * size_t(L);
    std::memset(rec, sections[i].fill, size_t(L) - 6);
    if (sections[i].firstByte != 1)
      std::memset(rec, 0, 4); // a first section's own first longint, or a deletion link
    rec[0] = char(sections[i].firstByte);
    std::memcpy(rec + L - 6, &sections[i].length, 2);
    std::memcpy(rec + L - 4, &sections[i].link, 4);
  }
  return bytes;
}

TEST_F(SeqIoTest, SequentialVariableReadSkipsAndReportsBadChains) {
  const int32_t L = 30; // 24 bytes in a first section, 23 in a continuation
  const std::string path = name("CHAINS") + ".DAT";
  // 1: continuation of record 2; 2: live record of 24 + 5 bytes; 3: deleted; 4: a chain
  // that loops on itself; 5: a record of length 0; 6: a record whose link points past the
  // end; 7: a live one-section record.
  ASSERT_TRUE(quivel::test::writeFileBytes(path, rawVarFile(L, {{1, 5, 0, 'c'},
                                                                {0, 24, 1, 'a'},
                                                                {0xFF, 10, 0, 'x'},
                                                                {0, 24, 4, 'l'},
                                                                {0, 0, 0, 'z'},
                                                                {0, 24, 99, 'p'},
                                                                {0, 7, 0, 'o'}})));
  TEngineFile f;
  EngineFileSetName(f, path);
  ASSERT_TRUE(EngineFileOpen(f, true, false));
  BufSetup(L, nullptr);

  std::vector<uint8_t> buf(10);
  int32_t ref = 0;
  uint32_t length = 0;
  // Record 2 does not fit into 10 bytes: its full length is returned, then it is read again.
  ASSERT_EQ(BufReadVarRecord(f, ref, buf.data(), 10, length), TSeqRead::TooLarge);
  EXPECT_EQ(ref, 2);
  EXPECT_EQ(length, 29u);
  buf.resize(length);
  --ref;
  ASSERT_EQ(BufReadVarRecord(f, ref, buf.data(), length, length), TSeqRead::Record);
  EXPECT_EQ(std::string(buf.begin() + 4, buf.begin() + 24), std::string(20, 'a'));
  EXPECT_EQ(std::string(buf.begin() + 24, buf.end()), std::string(5, 'c'));

  struct Expect {
    TSeqRead result;
    int32_t ref;
    int32_t error;
  };
  const Expect rest[] = {{TSeqRead::Bad, 4, kErrVarChainInvalid},
                         {TSeqRead::Bad, 5, kErrVarChainInvalid},
                         {TSeqRead::Bad, 6, kErrShortRead},
                         {TSeqRead::Record, 7, 0},
                         {TSeqRead::End, 7, 0}};
  for (const Expect &e : rest) {
    buf.assign(64, 0);
    const TSeqRead r = BufReadVarRecord(f, ref, buf.data(), 64, length);
    EXPECT_EQ(r, e.result) << "after " << ref;
    EXPECT_EQ(ref, e.ref);
    EXPECT_EQ(EngineError, e.error);
  }
  EngineFileClose(f);
}

TEST_F(SeqIoTest, GivingBackMemoryShrinksTheReadBufferThenTheWriteBuffer) {
  const std::string path = name("GIVE");
  EngineCreateFileBlock(path, 100, 0, TKeyDescriptors{});
  TFileBlockRec *block = nullptr;
  EngineOpenFileBlock(block, path, false, false, false, false);
  ASSERT_TRUE(EngineOk);
  BufSetup(100, block);
  ASSERT_EQ(BufReadState().capacity, 327);
  ASSERT_EQ(BufWriteState().capacity, 327);
  for (int i = 0; i < 5; ++i)
    BufAppend(block, liveRecord(100, "W" + std::to_string(i)).data());

  ASSERT_TRUE(BufGiveBackMemory());
  EXPECT_EQ(BufReadState().capacity, 316); // at least 1024 bytes: 11 records of 100
  int steps = 1;
  while (BufReadState().capacity > 0) {
    ASSERT_TRUE(BufGiveBackMemory());
    ASSERT_LT(++steps, 100);
  }
  // The read buffer is gone; the write buffer is written out before it shrinks.
  EXPECT_EQ(BufWriteState().count, 5);
  ASSERT_TRUE(BufGiveBackMemory());
  EXPECT_EQ(BufWriteState().count, 0);
  EXPECT_EQ(BufWriteState().next, 6);
  EXPECT_EQ(BufWriteState().capacity, 316);
  while (BufWriteState().capacity > 0)
    ASSERT_TRUE(BufGiveBackMemory());
  EXPECT_FALSE(BufGiveBackMemory());

  // Appends now go straight to the file and follow the buffered ones.
  BufAppend(block, liveRecord(100, "W5").data());
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(EngineFileLength(block), 7);
  BufRelease();
  EngineCloseFileBlock(block);
  ASSERT_TRUE(EngineOk);
  const std::string bytes = quivel::test::readFileBytes(path + ".DAT");
  ASSERT_EQ(bytes.size(), 7u * 100);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(recordText(bytes.data() + (i + 1) * 100, 100), "W" + std::to_string(i));
}

} // namespace
} // namespace quivel::recordstore
