// TIFDFile record and key operations: every index kept in step, rollbacks, auto-numbers,
// moves along the indexes and in physical order, saved positions, number keys.

#include "ifd_fixture.h"
#include "recordstore/engine_internal.h"

#include <filesystem>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::readFileBytes;

// Spells a key as hex pairs with blanks between, so that a failed comparison shows readable bytes;
// an empty key gives an empty string.
std::string Bytes(const IFDKeyStr &key) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // The loop variable has to be unsigned: where char is signed, a byte of 80 hex or more would
  // turn negative and c >> 4 would index before the digits.
  for (unsigned char c : key) {
    if (!out.empty())
      out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(LongKeys, BytesAndOrder) {
  // In these rows each of the last four bytes carries seven bits with its top bit set, so 128
  // carries into the fourth byte and gives 81 80 80 81 80. The first byte grows from 01 for the
  // lowest value through 71 for -1 and 81 for 0 to F1 for the highest, which puts negative numbers
  // before positive ones.
  struct Case {
    int32_t value;
    const char *bytes;
  } cases[] = {
      {0, "81 80 80 80 80"},          {1, "81 80 80 80 81"},         {-1, "71 FF FF FF FF"},
      {2147483647, "F1 FF FF FF FF"}, {INT32_MIN, "01 80 80 80 80"}, {128, "81 80 80 81 80"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Bytes(LongToKey(c.value)), c.bytes) << c.value;
    EXPECT_EQ(KeyToLong(LongToKey(c.value)), c.value);
  }
  // The list must stay ascending, since only neighbours are compared. It crosses the sign change
  // (-1 to 0) and the carry out of seven bits (127 to 128), where an encoding would lose its order
  // first.
  const int32_t ordered[] = {INT32_MIN, -70000, -129, -1, 0, 1, 127, 128, 70000, INT32_MAX};
  for (size_t i = 1; i < std::size(ordered); ++i)
    EXPECT_LT(LongToKey(ordered[i - 1]), LongToKey(ordered[i])) << ordered[i];
}

// Gives each test one open object with all three keys. Keys 1 and 2 are unique, key 3 allows
// duplicates. The object belongs to files, so f dangles after restart() until the test opens the
// file again.
class RecordsTest : public IfdTest {
protected:
  void SetUp() override {
    IfdTest::SetUp();
    f = open("KEVAREC", 3);
    ASSERT_NE(f, nullptr);
  }
  // Collects the names in the order of one index, cut at the first blank of the padding. The walk
  // overwrites Buffer, moves the current record and leaves IfdErrorClass nonzero. Any nonzero
  // class ends it, so an error shows up as a list that is too short.
  std::vector<std::string> namesBy(uint16_t keyNr) {
    std::vector<std::string> out;
    f->FirstRecord(keyNr);
    while (IfdErrorClass == 0) {
      std::string n = TestRecord::name(f->Buffer);
      out.push_back(n.substr(0, n.find(' ')));
      f->NextRecord(keyNr);
    }
    return out;
  }
  TIFDFile *f = nullptr;
};

TEST_F(RecordsTest, AddReadSearchAndOrderedScans) {
  // The three keys sort these records differently: by number 1, 2, 3 is AA1AA, K1ZZ, DL1ABC, and
  // by date 10, 20, 30 is K1ZZ, DL1ABC, AA1AA. A scan that followed the wrong index would
  // therefore be noticed.
  ASSERT_EQ(add(f, "DL1ABC", 3, 20), 0);
  ASSERT_EQ(add(f, "AA1AA", 1, 30), 0);
  ASSERT_EQ(add(f, "K1ZZ", 2, 10), 0);
  EXPECT_EQ(f->CurRef, 3);
  EXPECT_EQ(f->RecordCount(), 3);
  EXPECT_EQ(f->KeyCount(2), 3);
  EXPECT_EQ(namesBy(1), (std::vector<std::string>{"AA1AA", "DL1ABC", "K1ZZ"}));
  EXPECT_EQ(namesBy(2), (std::vector<std::string>{"AA1AA", "K1ZZ", "DL1ABC"}));
  EXPECT_EQ(namesBy(3), (std::vector<std::string>{"K1ZZ", "DL1ABC", "AA1AA"}));

  f->SearchRecord(2, LongToKey(3));
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::number(f->Buffer), 3);
  // ReadRecord takes a reference, not a key: 2 is the second record added, AA1AA, although its
  // number is 1.
  f->ReadRecord(2);
  EXPECT_EQ(TestRecord::name(f->Buffer).substr(0, 5), "AA1AA");
}

TEST_F(RecordsTest, FindLandsOnTheGreaterKeySearchNeedsTheExactOne) {
  add(f, "ALPHA", 10);
  add(f, "GAMMA", 30);
  // No record has number 20. FindRecord goes on to the next greater key, 30, while SearchRecord
  // accepts only an exact match. The key sits in a variable so that the test can see whether the
  // call altered it.
  IFDKeyStr between = LongToKey(20);
  f->FindRecord(2, between);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::number(f->Buffer), 30);
  EXPECT_EQ(between, LongToKey(20)) << "the caller's key stays";
  f->SearchRecord(2, between);
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(TestRecord::number(f->Buffer), 30) << "Buffer unchanged";
  // 31 is above the highest stored key, so there is no greater entry to land on and even
  // FindRecord answers class 1.
  f->FindRecord(2, LongToKey(31));
  EXPECT_EQ(IfdErrorClass, 1);
}

TEST_F(RecordsTest, NextOnAnotherKeyFindsTheCurrentRecordThereFirst) {
  // By number the order is B, A, C and by date it is A, C, B. Each move below uses another key
  // than the one before, so its start must come from the current record's own key in that index,
  // not from a position kept there.
  add(f, "B", 1, 3);
  add(f, "A", 2, 1);
  add(f, "C", 3, 2);
  f->FirstRecord(1); // A (number 2, date 1)
  ASSERT_EQ(TestRecord::name(f->Buffer)[0], 'A');
  f->NextRecord(2); // after number 2 comes number 3
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::name(f->Buffer)[0], 'C');
  f->NextRecord(3); // C has date 2: next by date is B (date 3)
  EXPECT_EQ(TestRecord::name(f->Buffer)[0], 'B');
  f->NextRecord(3);
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(TestRecord::name(f->Buffer)[0], 'B') << "the end leaves the record";
  // The failed move before this left B current, so this one starts at B and not from some place
  // past the end.
  f->PrevRecord(2); // B has number 1: nothing before
  EXPECT_EQ(IfdErrorClass, 1);
}

TEST_F(RecordsTest, MovesWithoutACurrentRecordEndTheProgram) {
  add(f, "A", 1);
  // Mode 0 deletes without moving to another record, which leaves no current record. A relative
  // move then has no start and counts as a severe error; the hook records the exit code, and the
  // test goes on.
  f->DeleteRecord(0);
  ASSERT_EQ(f->CurRef, -1);
  f->NextRecord(1);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28715});
}

TEST_F(RecordsTest, ReadOfADeletedRecordIsClassOneAndKeepsTheBuffer) {
  add(f, "A", 1);
  add(f, "B", 2);
  // DeleteRecord works on the current record, and after the two adds that is B, so A has to be
  // read first.
  f->ReadRecord(1);
  f->DeleteRecord(0);
  ASSERT_EQ(IfdErrorClass, 0);
  // Loads B, so that the failed read afterwards has a known buffer and a known current reference
  // to leave alone.
  f->ReadRecord(2);
  const std::string before(reinterpret_cast<char *>(f->Buffer), kTestRecLen);
  f->ReadRecord(1);
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 12289);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(f->Buffer), kTestRecLen), before);
  EXPECT_EQ(f->CurRef, 2);
}

TEST_F(RecordsTest, DuplicateUniqueKeyRollsTheAddBack) {
  ASSERT_EQ(add(f, "FIRST", 7), 0);
  // Key 1 (SECOND) goes in before key 2 finds number 7 taken, so the add has to take out an entry
  // it already made as well as the record. The failed add also leaves no current record.
  EXPECT_EQ(add(f, "SECOND", 7), 1); // key 2 (number) has no duplicates
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 10230);
  EXPECT_EQ(f->CurRef, -1);
  EXPECT_EQ(f->RecordCount(), 1);
  EXPECT_EQ(f->KeyCount(1), 1) << "key 1 was added and removed again";
  EXPECT_EQ(f->KeyCount(3), 1);
  EXPECT_EQ(namesBy(1), std::vector<std::string>{"FIRST"});
  EXPECT_TRUE(exits.empty());
  // The rolled-back record's place is reused.
  EXPECT_EQ(add(f, "THIRD", 8), 0);
  // FIRST has reference 1. Getting 2 here, and not 3, shows that the refused record's place was
  // given back.
  EXPECT_EQ(f->CurRef, 2);
}

TEST_F(RecordsTest, KeyLongerThanItsIndexIsRefusedNotTheEnd) {
  // Created by hand, because open() always gives key 2 the length 5 that LongToKey needs.
  auto g = TIFDFile::Create({.name = "KEVALONG",
                             .fileName = "KEVALONG",
                             .recordLength = 40,
                             .numKeys = 2,
                             .keyBuilder = TestKeys});
  ASSERT_NE(g, nullptr);
  g->DefineKey(1, 20, false);
  g->DefineKey(2, 4, false); // LongToKey gives 5 characters
  TestRecord::fill(g->Buffer, "X", 1, 0);
  g->AddRecord();
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 10125);
  EXPECT_TRUE(exits.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(g->RecordCount(), 0);
  EXPECT_EQ(g->KeyCount(1), 0);
  // The object joins files only now, so that TearDown destroys it before the environment goes.
  // Until here the local pointer owns it, also when an ASSERT leaves the test early.
  files.push_back(std::move(g));
}

TEST_F(RecordsTest, PutThatChangesKeyTwoTouchesOnlyIndexTwo) {
  // Without the flush after each write, the bytes read from disk below might not yet show what the
  // record store has changed.
  f->SetFlushAfterWrite(true);
  add(f, "AAA", 1, 5);
  add(f, "BBB", 2, 6);
  const std::string ixBefore = readFileBytes(dir.file("KEVAREC.IX"));
  const TKeyState k1 = KeyState(*f->FileBlock(), 1);
  const TKeyState k2 = KeyState(*f->FileBlock(), 2);
  // Key 1 is the full name field, so an exact search needs the padding too: 3 letters and 17
  // blanks make the 20 characters.
  f->SearchRecord(1, IFDKeyStr("AAA").append(17, ' '));
  ASSERT_EQ(IfdErrorClass, 0);
  // Only bytes 24 to 27 change. Key 1 is built from the name and key 3 from date and name, so both
  // come out as before and their indexes need no write.
  int32_t number = 9;
  std::memcpy(f->Buffer + 24, &number, 4);
  f->PutRecord();
  ASSERT_EQ(IfdErrorClass, 0);
  const std::string ixAfter = readFileBytes(dir.file("KEVAREC.IX"));
  const int64_t s = f->FileBlock()->slotSize;
  // Index 1 and 3 keep their bytes in every slot; index 2 changed.
  bool index2Changed = false;
  // The index file is cut into slots of slotSize bytes, and each index has its own stretch at a
  // fixed offset inside every slot; in slot 2, for example, index 2 starts at 2 * s + k2.offset.
  // Both images are read at the same offsets, so the put must not lengthen the file: substr throws
  // for a start past the end.
  for (int64_t slot = 0; slot * s < static_cast<int64_t>(ixAfter.size()); ++slot) {
    const int64_t h1 = slot * s + k1.offset, h2 = slot * s + k2.offset;
    const int64_t h3 = slot * s + KeyState(*f->FileBlock(), 3).offset;
    EXPECT_EQ(ixAfter.substr(h1, k1.size), ixBefore.substr(h1, k1.size));
    EXPECT_EQ(ixAfter.substr(h3, KeyState(*f->FileBlock(), 3).size),
              ixBefore.substr(h3, KeyState(*f->FileBlock(), 3).size));
    // Gathered over all slots, because a change of one key need not touch each of them.
    index2Changed |= ixAfter.substr(h2, k2.size) != ixBefore.substr(h2, k2.size);
  }
  EXPECT_TRUE(index2Changed);
  f->SearchRecord(2, LongToKey(9));
  EXPECT_EQ(IfdErrorClass, 0);
  // The old number must be gone as well: a put that only added the new entry would leave 1
  // pointing at a record that now has number 9.
  f->SearchRecord(2, LongToKey(1));
  EXPECT_EQ(IfdErrorClass, 1);
}

TEST_F(RecordsTest, PutWithAnUnchangedBufferWritesNothingButStillFlushes) {
  add(f, "AAA", 1);
  const std::string dat = readFileBytes(dir.file("KEVAREC.DAT"));
  f->SetFlushAfterWrite(true);
  f->PutRecord();
  EXPECT_EQ(IfdErrorClass, 0);
  // The flush wrote the header back with the in-use byte 0.
  const std::string after = readFileBytes(dir.file("KEVAREC.DAT"));
  EXPECT_EQ(after[20], 0);
  // The header lies within the first 40 bytes and may differ after the flush, so only what follows
  // is compared.
  EXPECT_EQ(after.substr(kTestRecLen), dat.substr(kTestRecLen));
}

TEST_F(RecordsTest, PutThatCollidesOnKeyTwoUndoesTheChangeOfKeyOne) {
  add(f, "AAA", 1);
  add(f, "BBB", 2);
  // Makes BBB the current record. The fill then replaces its contents in Buffer, and PutRecord has
  // to work out from the old and new contents which keys changed.
  f->SearchRecord(1, IFDKeyStr("BBB").append(17, ' '));
  TestRecord::fill(f->Buffer, "CCC", 1, 0); // key 1 changes, key 2 collides with AAA
  f->PutRecord();
  EXPECT_EQ(IfdErrorClass, 1);
  // Key 1 is changed from BBB to CCC before key 2 meets number 1, which AAA holds. Seeing BBB here
  // shows that the first change was taken back.
  EXPECT_EQ(namesBy(1), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_EQ(f->KeyCount(1), 2);
  EXPECT_TRUE(exits.empty());
}

TEST_F(RecordsTest, PutAndDeleteNeedTheirPreconditions) {
  TestRecord::fill(f->Buffer, "A", 1, 0);
  // Nothing has been added or read since the open, so there is no current record to write back.
  f->PutRecord();
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28691});
  restart();
  f = open("KEVAREC", 3);
  add(f, "A", 1);
  // Flips one bit inside the name. Buffer no longer matches the record as stored, and the keys to
  // remove could no longer be trusted to be the ones in the indexes, so the delete ends the
  // program.
  f->Buffer[5] ^= 1;
  f->DeleteRecord(0);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28752});
  restart();
  f = open("KEVAREC", 3);
  TestRecord::fill(f->Buffer, "B", 2, 0);
  // The first four bytes are the link field. An add with FF in all four of them is refused as a
  // severe error.
  std::memset(f->Buffer, 0xFF, 4);
  f->AddRecord();
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28689});
}

TEST_F(RecordsTest, DeleteModesMoveInKeyOrder) {
  // Records by number 1..4; the current key number is 2 after the search.
  struct Case {
    // Mode 0 moves nowhere, 1 goes to the last record, 2 to the first, 3 to the next and 4 to the
    // previous one. With 1 to 4 stored and 2 deleted, these give none, 4, 1, 3 and 1.
    uint8_t mode;
    int32_t deleted;
    int32_t expected; // number of the new current record, 0 = none
    int32_t cls;
  } cases[] = {
      {0, 2, 0, 0}, {1, 2, 4, 0}, {2, 2, 1, 0}, {3, 2, 3, 0},
      {4, 2, 1, 0}, {3, 4, 0, 1}, {4, 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " deleting " << c.deleted);
    restart();
    f = open("KEVAREC", 3);
    // Empties the file, whatever an earlier case left in it, so that the counts below hold.
    f->DeleteFileBlock();
    // Added out of order so that key order and physical order differ. Number 2 gets reference 4,
    // the last place: mode 3 must reach number 3 at reference 1, where a physical move would find
    // nothing.
    for (int32_t n : {3, 1, 4, 2})
      add(f, "N" + std::to_string(n), n);
    f->SearchRecord(2, LongToKey(c.deleted));
    ASSERT_EQ(IfdErrorClass, 0);
    f->DeleteRecord(c.mode);
    EXPECT_EQ(IfdErrorClass, c.cls);
    if (c.expected == 0) {
      EXPECT_EQ(f->CurRef, -1);
    } else {
      EXPECT_GT(f->CurRef, 0);
      EXPECT_EQ(TestRecord::number(f->Buffer), c.expected);
    }
    // The delete itself holds even when the move after it fails: class 1 then means only that
    // there was no neighbour.
    EXPECT_EQ(f->RecordCount(), 3);
    EXPECT_TRUE(exits.empty());
  }
}

TEST_F(RecordsTest, DeleteModesMoveInPhysicalOrder) {
  struct Case {
    uint8_t mode;
    int32_t deleted;  // reference
    int32_t expected; // reference of the new current record, -1 = none
  } cases[] = {{1, 2, 4}, {2, 2, 1}, {3, 2, 3}, {4, 2, 1}, {3, 4, -1}, {4, 1, -1}, {2, 1, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " deleting " << c.deleted);
    restart();
    f = open("KEVAREC", 3);
    f->DeleteFileBlock();
    for (int32_t n : {1, 2, 3, 4})
      add(f, "N" + std::to_string(n), n);
    f->ReadRecord(c.deleted); // a read leaves no key order: physical moves
    ASSERT_EQ(f->CurKeyNr(), 0);
    f->DeleteRecord(c.mode);
    EXPECT_EQ(f->CurRef, c.expected);
    EXPECT_EQ(IfdErrorClass, c.expected < 0 ? 1 : 0);
  }
}

// A key emptied by deletes answers "not found" (10260, the index is empty) to a move, whatever
// walk went before the deletes and however the last record went; the key is then used again.
TEST_F(RecordsTest, MovesOnAKeyEmptiedByDeletesAreNotFound) {
  // What happens to the position in index 2 before the deletes. The two walks run on until a move
  // fails, so they leave the index at one end with class 1, while the other three stop on a
  // record.
  enum class Before { Search, First, Last, WalkForward, WalkBackward };
  struct After {
    const char *name;
    uint8_t deleteMode; // the last record's delete
    bool thenLast;      // without a move in the delete: LastRecord (else FirstRecord)
  };
  const After afters[] = {{"delete, then last", 0, true},
                          {"delete, then first", 0, false},
                          {"delete moving to the last", 1, false},
                          {"delete moving to the first", 2, false}};
  // With one record the last delete meets the position exactly as the walk left it; with three,
  // two deletes that move come between. Together with five walks and four endings this makes 40
  // runs.
  for (int n : {1, 3}) {
    for (Before before :
         {Before::Search, Before::First, Before::Last, Before::WalkForward, Before::WalkBackward}) {
      for (const After &after : afters) {
        SCOPED_TRACE(::testing::Message()
                     << n << " records, before " << int(before) << ", " << after.name);
        restart();
        f = open("KEVAREC", 3);
        f->DeleteFileBlock();
        for (int i = 1; i <= n; ++i)
          ASSERT_EQ(add(f, "N" + std::to_string(i), i), 0);
        switch (before) {
        case Before::Search:
          f->SearchRecord(2, LongToKey(n));
          break;
        case Before::First:
          f->FirstRecord(2);
          break;
        case Before::Last:
          f->LastRecord(2);
          break;
        case Before::WalkForward:
          for (f->FirstRecord(2); IfdErrorClass == 0;)
            f->NextRecord(2);
          break;
        case Before::WalkBackward:
          for (f->LastRecord(2); IfdErrorClass == 0;)
            f->PrevRecord(2);
          break;
        }
        // Mode 2 moves to the first record left, which gives the next delete its current record.
        // The loop stops at one record, because emptying the key is the job of the delete under
        // test.
        while (f->RecordCount() > 1) {
          f->DeleteRecord(2);
          ASSERT_EQ(IfdErrorClass, 0);
        }
        // In modes 1 and 2 the delete makes the failing move itself, so class 1 is already its own
        // answer. In mode 0 it must succeed, and the separate call after it meets the empty index.
        f->DeleteRecord(after.deleteMode);
        if (after.deleteMode == 0) {
          ASSERT_EQ(IfdErrorClass, 0);
          if (after.thenLast)
            f->LastRecord(2);
          else
            f->FirstRecord(2);
        }
        EXPECT_EQ(IfdErrorClass, 1);
        EXPECT_EQ(ErrorCollector().GetEntry(ErrorCollector().WorstEntry()).Code, kErrNoPrevEntry);
        EXPECT_TRUE(exits.empty());
        EXPECT_EQ(f->RecordCount(), 0);
        // The index must take entries again after being emptied. With AGAIN as its only entry,
        // LastRecord finds it and PrevRecord reports the start with class 1.
        ASSERT_EQ(add(f, "AGAIN", 7), 0);
        f->LastRecord(2);
        EXPECT_EQ(IfdErrorClass, 0);
        EXPECT_EQ(TestRecord::number(f->Buffer), 7);
        f->PrevRecord(2);
        EXPECT_EQ(IfdErrorClass, 1);
        EXPECT_TRUE(exits.empty());
      }
    }
  }
}

TEST_F(RecordsTest, DeleteFileBlockThenAddLeavesOneRecord) {
  add(f, "A", 1);
  add(f, "B", 2);
  f->DeleteFileBlock();
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(add(f, "C", 3), 0);
  EXPECT_EQ(f->RecordCount(), 1);
  // References start again at 1, and the object can be used at once without being opened anew.
  EXPECT_EQ(f->CurRef, 1);
  EXPECT_EQ(namesBy(1), std::vector<std::string>{"C"});
}

TEST_F(RecordsTest, RingClosingKeepsTheCurrentRecordAndMovesOn) {
  add(f, "A", 1);
  add(f, "B", 2);
  add(f, "C", 3);
  f->FirstRecord(2);
  f->NextRecord(2); // B
  // Closes the files under the object, which keeps its current record and key. The next move opens
  // them again by itself and goes on from B to C.
  CloseAllFileBlocks();
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(f->FileBlock(), nullptr);
  f->NextRecord(2);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::number(f->Buffer), 3);
}

// ---- Auto-numbers -------------------------------------------------------------------------------

// Records of 40 bytes: 4 prefix (2 characters at 4), 24 the auto-number.
IFDKeyStr AutoKeys(const void *rec, uint16_t) {
  const auto *p = static_cast<const char *>(rec);
  int32_t n;
  std::memcpy(&n, p + 24, 4);
  // Two characters of prefix and the 5 of LongToKey make the 7 that the key is defined with. With
  // the number last, records of one prefix lie together in ascending order.
  return std::string(p + 4, 2) + LongToKey(n);
}

class AutoNumberTest : public IfdTest {
protected:
  void SetUp() override {
    IfdTest::SetUp();
    auto g = TIFDFile::Create({.name = "KEVAAUTO",
                               .fileName = "KEVAAUTO",
                               .recordLength = 40,
                               .numKeys = 1,
                               .keyBuilder = AutoKeys});
    ASSERT_NE(g, nullptr);
    g->DefineKey(1, 7, false);
    // The pointer is taken before the move, since g is null afterwards. From then on files owns
    // the object.
    f = g.get();
    files.push_back(std::move(g));
  }
  // Returns the number found in Buffer after the add, which is how a test sees a number that the
  // record store filled in. The whole buffer is cleared first, so nothing of the record before is
  // carried over.
  int32_t addWithPrefix(const char *prefix, int32_t number = 0) {
    std::memset(f->Buffer, 0, 40);
    std::memcpy(f->Buffer + 4, prefix, 2);
    std::memcpy(f->Buffer + 24, &number, 4);
    f->AddRecord();
    int32_t n;
    std::memcpy(&n, f->Buffer + 24, 4);
    return n;
  }
  TIFDFile *f = nullptr;
};

TEST_F(AutoNumberTest, NextNumberFollowsTheHighestOfTheSamePrefix) {
  addWithPrefix("DL", 1);
  addWithPrefix("DL", 7);
  addWithPrefix("DM", 50);
  ASSERT_EQ(IfdErrorClass, 0);
  // The address must point into the object's own Buffer, at the field the key builder reads. The
  // three records before it were added with numbers of their own.
  f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 24));
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(addWithPrefix("DL"), 8);
  // No record has the prefix DK, so counting starts at 1; the DL entries that follow it in the
  // index must not count.
  EXPECT_EQ(addWithPrefix("DK"), 1);
  EXPECT_EQ(addWithPrefix("DL"), 9);
  EXPECT_EQ(addWithPrefix("DM"), 51);
  EXPECT_EQ(IfdErrorClass, 0);
}

TEST_F(AutoNumberTest, AtTheTopOfTheRangeTheAddEnds) {
  // The highest Longint has no successor, so the next add under DL ends the program and does not
  // wrap round to a negative number.
  addWithPrefix("DL", INT32_MAX);
  f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 24));
  addWithPrefix("DL");
  EXPECT_EQ(exitCodes, std::vector<int32_t>{24592});
}

TEST_F(AutoNumberTest, SetAutoNumberChecksFieldAndBuilder) {
  auto *buffer = reinterpret_cast<int32_t *>(f->Buffer);
  // 38 + 4 is 42, beyond the record length of 40.
  f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 38)); // the Longint would stick out
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28711});
  restart();
  SetUp();
  // Offset 8 lies inside the record, but AutoKeys reads its number at 24, so a change at 8 would
  // never reach the key.
  f->SetAutoNumber(1, reinterpret_cast<int32_t *>(f->Buffer + 8)); // not the field of the key
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28726});
  (void)buffer;
}

// ---- Positions ----------------------------------------------------------------------------------

TEST_F(RecordsTest, GotoPositionModesByKey) {
  for (int32_t n : {10, 20, 30})
    add(f, "N" + std::to_string(n), n);
  f->SearchRecord(2, LongToKey(20));
  TIFDPosRec saved;
  f->GetPosition(2, saved);
  EXPECT_EQ(saved.KeyNr, 2);
  EXPECT_EQ(saved.Key, LongToKey(20));
  EXPECT_EQ(saved.Owner, f);
  // The saved position now names a key that is gone, with 10 and 30 left on either side. Mode 0
  // wants exactly that key, modes 1 and 2 go forwards to 30, and modes 3 and 4 go backwards to 10.
  f->DeleteRecord(0);
  ASSERT_EQ(IfdErrorClass, 0);
  struct Case {
    uint8_t mode;
    int32_t expected; // number, 0 = not found
  } cases[] = {{0, 0}, {1, 30}, {2, 30}, {3, 10}, {4, 10}};
  for (const Case &c : cases) {
    // Each case needs its own copy, because a successful call writes the key it found back into
    // the position.
    TIFDPosRec pos = saved;
    f->GotoPosition(pos, c.mode);
    if (c.expected == 0) {
      EXPECT_EQ(IfdErrorClass, 1);
      EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 12351);
    } else {
      EXPECT_EQ(IfdErrorClass, 0) << int(c.mode);
      EXPECT_EQ(TestRecord::number(f->Buffer), c.expected) << int(c.mode);
      EXPECT_EQ(pos.Key, LongToKey(c.expected));
    }
  }
  // With fallback the other direction is tried: past the end forwards finds the last.
  f->SearchRecord(2, LongToKey(30));
  f->GetPosition(2, saved);
  f->DeleteRecord(0);
  // Only 10 is left, and nothing follows 30. Mode 2 gives up there, while mode 1 turns round and
  // finds 10.
  TIFDPosRec pos = saved;
  f->GotoPosition(pos, 2);
  EXPECT_EQ(IfdErrorClass, 1);
  pos = saved;
  f->GotoPosition(pos, 1);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(TestRecord::number(f->Buffer), 10);
}

TEST_F(RecordsTest, GotoPositionInPhysicalOrderAndEmptyPositions) {
  for (int32_t n : {1, 2, 3, 4})
    add(f, "N" + std::to_string(n), n);
  // Key number 0 means physical order, where the reference and not the key marks the place.
  TIFDPosRec pos{0, 2, "", f};
  f->ReadRecord(2);
  f->DeleteRecord(0);
  struct Case {
    uint8_t mode;
    int32_t from, expected; // references, -1 = none
  } cases[] = {{0, 2, -1}, {0, 3, 3},  {1, 2, 3}, {2, 2, 3}, {3, 2, 1},
               {4, 2, 1},  {2, 4, -1}, {1, 4, 4}, {4, 9, 4}};
  for (const Case &c : cases) {
    pos = TIFDPosRec{0, c.from, "", f};
    f->GotoPosition(pos, c.mode);
    if (c.expected < 0) {
      EXPECT_EQ(IfdErrorClass, 1) << int(c.mode) << " from " << c.from;
    } else {
      EXPECT_EQ(IfdErrorClass, 0) << int(c.mode) << " from " << c.from;
      EXPECT_EQ(f->CurRef, c.expected) << int(c.mode) << " from " << c.from;
      EXPECT_EQ(pos.Ref, c.expected);
    }
  }
  // A position with a key number but reference 0 is no error: it is accepted and leaves the object
  // without a current record, though the last case had made 4 current.
  pos = TIFDPosRec{2, 0, "", f};
  f->GotoPosition(pos, 0);
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(f->CurRef, -1);
  // A position of a destroyed object is refused.
  TIFDFile *other = open("KEVAOTH", 1);
  TIFDPosRec foreign{1, 1, "", other};
  // Done() ends the object's use, but files still holds it, so the owner pointer in the position
  // does not dangle.
  other->Done();
  f->GotoPosition(foreign, 0);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28736});
}

// ---- Variable-length records --------------------------------------------------------------------

IFDKeyStr VarKeys(const void *rec, uint16_t) {
  return std::string(static_cast<const char *>(rec) + 4, 8);
}

// Holds one object with variable-length records, stored in sections of 103 bytes and read through
// a buffer of 400.
class VarRecordsTest : public IfdTest {
protected:
  void SetUp() override {
    IfdTest::SetUp();
    auto g = TIFDFile::Create({.name = "QVLABELN",
                               .fileName = "QVLABELN",
                               .varLength = true,
                               .recordLength = 103,
                               .numKeys = 1,
                               .bufferSize = 400,
                               .keyBuilder = VarKeys});
    ASSERT_NE(g, nullptr);
    g->DefineKey(1, 8, false);
    f = g.get();
    files.push_back(std::move(g));
  }
  void fill(const std::string &key, char content) {
    // The order matters: the content fills the whole buffer, then the link field is zeroed and the
    // key laid over it. The key must have at least 8 characters, since that many are copied.
    std::memset(f->Buffer, content, 400);
    std::memset(f->Buffer, 0, 4);
    std::memcpy(f->Buffer + 4, key.data(), 8);
  }
  TIFDFile *f = nullptr;
};

TEST_F(VarRecordsTest, LengthsTravelWithAddPutAndRead) {
  fill("KEY00001", 'a');
  f->SetVarRecLength(300);
  f->AddRecord();
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(f->VarWriteLength(), 0) << "set anew before each add or put";
  // The count is of sections, not records. Three sections would be 309 bytes, so more than 9 of
  // them must go to something other than the contents.
  EXPECT_EQ(f->RecordCount(), 4) << "300 bytes in sections of 103: four sections";
  // Cleared so that the 'a' at 299 can only come from the file.
  std::memset(f->Buffer, 0, 400);
  f->ReadRecord(f->CurRef);
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(f->BufferLength(), 300);
  EXPECT_EQ(f->Buffer[299], 'a');
  EXPECT_EQ(f->Buffer[300], 0);

  f->Buffer[15] = 'b';
  // The shorter put gives back the sections it no longer needs, from four down to one.
  f->SetVarRecLength(50);
  f->PutRecord();
  ASSERT_EQ(IfdErrorClass, 0);
  EXPECT_EQ(f->RecordCount(), 1);
  // Limits one read only: the search brings in 20 of the 50 bytes, and the limit is then back at
  // 65520.
  f->SetVarReadLength(20);
  f->SearchRecord(1, "KEY00001");
  ASSERT_EQ(IfdErrorClass, 0) << ErrorCollector().GetEntry(1).Code;
  EXPECT_EQ(f->BufferLength(), 20);
  EXPECT_EQ(f->Buffer[15], 'b');
  EXPECT_EQ(f->VarReadLength(), 65520);
}

TEST_F(VarRecordsTest, LengthFromADamagedFieldIsRefusedNotTheEnd) {
  fill("KEY00001", 'a');
  // One byte more than the buffer of 400. This is reported with a message and class 2, and no
  // write length is set, so the caller can go on.
  f->SetVarRecLength(401);
  EXPECT_EQ(IfdErrorClass, 2);
  EXPECT_EQ(ErrorCollector().GetEntry(1).Code, 28716);
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(f->VarWriteLength(), 0);
  // Four bytes would end before the key begins, and this counts as a severe error.
  f->SetVarRecLength(4);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28740});
}

TEST_F(VarRecordsTest, PutWithoutAWriteLengthEnds) {
  fill("KEY00001", 'a');
  f->SetVarRecLength(100);
  f->AddRecord();
  f->Buffer[20] = 'z';
  // The add used up the length of 100, so the put has none, and it does not fall back on the
  // length of the add.
  f->PutRecord();
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28743});
}

// A key whose field lies beyond the end of a short record (a sequence number at 350 of a
// 400-byte buffer, as the label files keep theirs far into the record).
IFDKeyStr SeqKeys(const void *rec, uint16_t) {
  const auto *p = static_cast<const char *>(rec);
  // The bytes at 350 and 351 lie inside the buffer but past the end of a 100-byte record, so
  // whatever Buffer holds there would get into the key.
  return std::string(p + 4, 8) + std::string(p + 350, 2);
}

// The file is opened by the test and not in SetUp, because the test closes it, removes files and
// opens it again.
class ShortRecordTest : public IfdTest {
protected:
  TIFDFile *openLabels() {
    auto g = TIFDFile::Create({.name = "QVSHORT",
                               .fileName = "QVSHORT",
                               .varLength = true,
                               .recordLength = 103,
                               .numKeys = 1,
                               .bufferSize = 400,
                               .keyBuilder = SeqKeys});
    g->DefineKey(1, 10, false);
    files.push_back(std::move(g));
    return files.back().get();
  }
  // Adds a record of `length` bytes from a buffer filled with `content` throughout.
  int32_t addRecord(TIFDFile *f, const std::string &name, char content, uint16_t length) {
    // The content also fills bytes 350 and 351, so a key taken from the raw buffer at the add
    // would end in SS and not in zeros.
    std::memset(f->Buffer, content, 400);
    std::memset(f->Buffer, 0, 4);
    std::memcpy(f->Buffer + 4, name.data(), 8);
    f->SetVarRecLength(length);
    f->AddRecord();
    return f->CurRef;
  }
  std::vector<std::string> walkNames(TIFDFile *f) {
    std::vector<std::string> names;
    for (f->FirstRecord(1); IfdErrorClass == 0; f->NextRecord(1))
      names.emplace_back(reinterpret_cast<const char *>(f->Buffer) + 4, 8);
    return names;
  }
};

// Whatever the buffer held before, a short record's key comes from the record alone: at the
// add, at a read after a longer record, and at a rebuild of the index that reads the records in
// order; so deleting it after a longer one removes its entry.
TEST_F(ShortRecordTest, KeyOfAShortRecordDependsOnTheRecordAlone) {
  for (const bool rebuilt : {false, true}) {
    SCOPED_TRACE(rebuilt ? "index rebuilt from the records" : "index as added");
    files.clear();
    TIFDFile *f = openLabels();
    int32_t longRef = addRecord(f, "LONGREC1", 'L', 400);
    int32_t shortRef = addRecord(f, "SHORTREC", 'S', 100);
    ASSERT_EQ(IfdErrorClass, 0);
    if (rebuilt) {
      // The object has to be closed before its index file is removed. Opening it again without
      // that file makes the record store build the index from the records.
      files.clear();
      std::filesystem::remove(dir.file("QVSHORT.IX"));
      f = openLabels();
      // The rebuild may give the records new references: take them from the index.
      f->FirstRecord(1);
      longRef = f->CurRef;
      f->NextRecord(1);
      shortRef = f->CurRef;
      ASSERT_EQ(IfdErrorClass, 0);
    }
    f->ReadRecord(shortRef);
    IFDKeyStr alone;
    f->GetKey(1, alone);
    // The zeros are given with a count, because a literal would end at the first of them.
    EXPECT_EQ(alone, std::string("SHORTREC") + std::string(2, '\0'));
    // The long record puts LL at 350. If the shorter read left that in place, the key would end in
    // LL and miss its index entry.
    f->ReadRecord(longRef);
    f->ReadRecord(shortRef);
    ASSERT_EQ(IfdErrorClass, 0);
    IFDKeyStr afterLong;
    f->GetKey(1, afterLong);
    EXPECT_EQ(afterLong, alone);
    f->SearchRecord(1, alone);
    EXPECT_EQ(IfdErrorClass, 0) << "the index holds the record under the same key";

    // The same order again right before the delete, which must build the key of the short record
    // to find the entry to remove.
    f->ReadRecord(longRef);
    f->ReadRecord(shortRef);
    f->DeleteRecord(0);
    EXPECT_EQ(IfdErrorClass, 0);
    EXPECT_FALSE(ErrorCollector().MissingKey) << "the entry of the record was found";
    EXPECT_EQ(f->KeyCount(1), 1);
    EXPECT_EQ(walkNames(f), std::vector<std::string>{"LONGREC1"});
    // The key is unique, so this add would be refused if the delete had left the old entry behind.
    EXPECT_EQ(addRecord(f, "SHORTREC", 'S', 100) > 0, true) << "added again";
    EXPECT_EQ(IfdErrorClass, 0);
    // Closed first, then removed, so that the second pass starts with no records.
    files.clear();
    std::filesystem::remove(dir.file("QVSHORT.DAT"));
    std::filesystem::remove(dir.file("QVSHORT.IX"));
  }
  EXPECT_TRUE(exits.empty());
}

} // namespace
} // namespace quivel::recordstore::testing
