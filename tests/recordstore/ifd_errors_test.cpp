// Error classes, display codes, the error collector and its dump lines.

#include "ifd_fixture.h"
#include "recordstore/engine_file.h"

namespace quivel::recordstore::testing {
namespace {

// From 12288 on, a code's class follows from its block of 4096: code / 4096 - 2. So 12288 gives 3
// - 2 = 1, 24591 gives 6 - 2 = 4 and 32767 gives 7 - 2 = 5, while 32768 lies past the last block
// and gets 99. The pairs 16383/16384 and 32767/32768 pin block edges. The codes around 10000
// follow no such formula and depend on the engine's own table.
TEST(IfdErrorClass, ClassOfCodesFollowsEngineTableAndShellBlocks) {
  struct Case {
    int32_t code;
    int32_t cls;
  } cases[] = {
      {0, 0},     {9903, 1},  {10250, 1}, {10410, 1}, {9900, 2},   {10065, 2},
      {10110, 2}, {10002, 3}, {10070, 4}, {10010, 4}, {10125, 4},  {12288, 1},
      {12289, 1}, {12364, 1}, {16383, 1}, {16384, 2}, {20480, 3},  {24591, 4},
      {24607, 4}, {28682, 5}, {28770, 5}, {32767, 5}, {32768, 99}, {65535, 99},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ErrorClassOf(c.code), c.cls) << c.code;
}

TEST(IfdErrorClass, EveryShellCodeLiesInTheBlockOfItsClass) {
  int count = 0;
  const ShellCodeInfo *table = ShellCodeTable(&count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(ErrorClassOf(table[i].code), table[i].errorClass) << table[i].code;
    if (i > 0) {
      // The strict comparison rejects a code entered twice as well as one out of order.
      EXPECT_LT(table[i - 1].code, table[i].code);
    }
  }
}

// RecordedClassOf may lower what ErrorClassOf says: 24591 and 24607 drop from 4 to 2, 28716 from
// its block's 5 to 2, and 10125 from 4 to 1. The last three codes keep their class, so a general
// lowering would fail here.
TEST(IfdErrorClass, UserDataErrorsAreRecordedAsRefusalsNotAsTheEnd) {
  EXPECT_EQ(RecordedClassOf(24591), 2); // another record length
  EXPECT_EQ(RecordedClassOf(28716), 2); // variable length from a damaged field
  EXPECT_EQ(RecordedClassOf(24607), 2); // object not there
  EXPECT_EQ(RecordedClassOf(10125), 1); // key longer than its index
  EXPECT_EQ(RecordedClassOf(28770), 5);
  EXPECT_EQ(RecordedClassOf(10070), 4);
  EXPECT_EQ(RecordedClassOf(12289), 1);
}

// Shell codes lose the start of their block, for example 28770 - 28672 = 98; engine codes such as
// 10070 are shown whole.
TEST(IfdErrorClass, DisplayCodeIsTheNumberWithinTheBlock) {
  EXPECT_EQ(DisplayCode(28770), 98);
  EXPECT_EQ(DisplayCode(10070), 10070);
  EXPECT_EQ(DisplayCode(28724), 52);
  EXPECT_EQ(DisplayCode(28682), 10);
  EXPECT_EQ(DisplayCode(12288), 0);
}

// The collector under test is a local object, yet AddError and Clear also write the global
// IfdErrorClass, so that is zeroed before each test.
class CollectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ifdGlobals().reset();
    IfdErrorClass = 0;
  }
  void TearDown() override { ifdGlobals().reset(); }
  TIFDErrorHandler c;
};

TEST_F(CollectorTest, FiveErrorsKeepFourEntriesAndTheHighestClass) {
  // ProcId and SubProcId are set before the errors because AddError stamps their current values on
  // each entry.
  c.ProcId = 0x400E;
  c.SubProcId = 163;
  // The arguments are file object, class, step, reference, key number and code; a class of -1 is
  // derived from the code.
  c.AddError(nullptr, -1, 1, 7, 2, 10230); // class 1
  c.AddError(nullptr, 4, 2, 7, 2, 10220);
  c.AddError(nullptr, -1, 3, 0, 0, 28689); // class 5
  c.AddError(nullptr, -1, 4, 0, 0, 12289);
  c.AddError(nullptr, -1, 5, 9, 1, 12357); // overwrites the fourth
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(IfdErrorClass, 5);
  const TIFDErrorEntry fourth = c.GetEntry(4);
  EXPECT_EQ(fourth.Code, 12357);
  EXPECT_EQ(fourth.Step, 5);
  EXPECT_EQ(fourth.Ref, 9);
  EXPECT_EQ(fourth.KeyNr, 1);
  EXPECT_EQ(fourth.ProcId, 0x400E);
  EXPECT_EQ(fourth.SubProcId, 163);
  // Entries count from 1, so the third, of class 5, is the worst; positions 0 and 5 yield an entry
  // with code 0.
  EXPECT_EQ(c.WorstEntry(), 3);
  EXPECT_EQ(c.GetEntry(0).Code, 0);
  EXPECT_EQ(c.GetEntry(5).Code, 0);
}

TEST_F(CollectorTest, ClassMinusOneTakesTheClassOfTheCode) {
  c.AddError(nullptr, -1, 1, 0, 0, 12289);
  c.AddError(nullptr, -1, 1, 0, 0, 28770);
  EXPECT_EQ(c.GetEntry(1).Class, 1);
  EXPECT_EQ(c.GetEntry(2).Class, 5);
}

TEST_F(CollectorTest, WorstEntryIsTheFirstOfTheHighestClass) {
  c.AddError(nullptr, 4, 1, 0, 0, 24592);
  c.AddError(nullptr, 5, 1, 0, 0, 28689);
  c.AddError(nullptr, 5, 1, 0, 0, 28690);
  EXPECT_EQ(c.WorstEntry(), 2);
  c.Clear();
  EXPECT_EQ(c.WorstEntry(), 0);
  EXPECT_EQ(IfdErrorClass, 0);
}

// The order matters: the reset clears older failures, the system failure is noted next, and
// AddError then copies it into the entry.
TEST_F(CollectorTest, EntriesKeepTheFirstFailedSystemCall) {
  ResetEngineStatus();
  RecordOsFailure(OsOp::kOpen, 2);
  SetEngineError(9903);
  c.AddError(nullptr, -1, 1, 0, 0, 9903);
  EXPECT_EQ(c.GetEntry(1).OsOperation, 0x6C00);
  EXPECT_EQ(c.GetEntry(1).OsError, 2);
  const std::string dump = c.DumpLines(false);
  EXPECT_NE(dump.find("     - DF: $6C  DS: $00  DE: 2\r\n"), std::string::npos) << dump;
}

class DumpTest : public IfdTest {};

TEST_F(DumpTest, ConstructionErrorDumpLinesAreExact) {
  // The record store's own collector writes the dump when a severe error ends the program.
  SetErrorCollector(nullptr);
  ErrorCollector().SetDumpName(dir.file("IFDErr.Dmp"));
  // A fixed clock makes the date line comparable byte for byte.
  platform::hooks().now = [] {
    platform::LocalDateTime t;
    t.year = 2024;
    t.month = 3;
    t.day = 7;
    t.hour = 9;
    t.minute = 5;
    return t;
  };
  // A record length of 20 is refused with 28682, which the dump shows as its display code and
  // class, 10 (5).
  auto f = TIFDFile::Create({.name = "KEVA1002",
                             .fileName = "KEVA1002",
                             .recordLength = 20,
                             .numKeys = 1,
                             .keyBuilder = TestKeys});
  EXPECT_EQ(f, nullptr);
  ASSERT_EQ(exits, std::vector<int>{1});
  EXPECT_EQ(quivel::test::readFileBytes(dir.file("IFDErr.Dmp")),
            "\r\n"
            "*->  2024: 3: 7   9: 5\r\n"
            "     - Err: 10 (5)  MP: 0/39  [SP: 197  SN: 2]  KN: 0  RN: 0\r\n"
            "     - DF: $00  DS: $00  DE: 0\r\n"
            "     - AA: $\r\n");
}

TEST_F(DumpTest, DumpNamesTheFileBlocksOfItsEntries) {
  TIFDFile *a = open("KEVAA", 1);
  TIFDFile *b = open("KEVAB", 1);
  ASSERT_TRUE(a && b);
  TIFDErrorHandler c;
  // The initial file block comes from CurrentObject and the second from the object given to
  // AddError, hence two different files. Step 3, key 1 and reference 12 reappear as SN, KN and RN.
  c.CurrentObject = a;
  c.ProcId = 0x4008;
  c.AddError(b, 4, 3, 12, 1, 10070);
  const std::string dump = c.DumpLines(false);
  EXPECT_EQ(dump, "\r\n"
                  "     InitialFileblock  " +
                      a->FullName +
                      "\r\n"
                      "     Fileblock  " +
                      b->FullName +
                      "\r\n"
                      "     - Err: 10070 (4)  MP: 0/8  [SP: 0  SN: 3]  KN: 1  RN: 12\r\n"
                      "     - DF: $00  DS: $00  DE: 0\r\n"
                      "     - AA: $\r\n");
}

} // namespace
} // namespace quivel::recordstore::testing
