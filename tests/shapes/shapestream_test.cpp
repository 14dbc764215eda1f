/*
 * Checks the primitives under the shape records: how each value is encoded, where writing stops
 * and what a failed read leaves behind. Most tests write through a ShapeWriter and inspect the raw
 * bytes, or read them back with a ShapeReader whose Size is the writer's Pos - 1. Positions are
 * 1-based. A write that does not fit leaves Pos where it was and sets Skipped; a failed primitive
 * read also keeps Pos, and the caller's value with it.
 */
#include "shapes/shapestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quivel::shapes {
namespace {

using Bytes = std::vector<uint8_t>;

// A full-size stream buffer.
struct Stream {
  // The 0xEE filler makes bytes that were never written recognisable. The writer works directly on
  // this buffer, so the Stream has to outlive it.
  Bytes buf = Bytes(logbook::MaxShapeStream, 0xEE);
  ShapeWriter writer(int32_t pos = 1) { return ShapeWriter(buf, pos, false); }
  Bytes at(int32_t pos, int32_t n) const {
    return Bytes(buf.begin() + (pos - 1), buf.begin() + (pos - 1 + n));
  }
};

TBedingungRec streamCondition(uint8_t op, const char *value, uint8_t field) {
  TBedingungRec rec{};
  rec.Op = op;
  rec.Wert = value;
  rec.Feld = field;
  return rec;
}

TEST(ShapeStream, PrimitiveEncodings) {
  Stream s;
  ShapeWriter w = s.writer();
  w.WriteStr("");
  w.WriteStr("AB");
  w.WriteBool(true);
  w.WriteBool(false);
  w.WriteReal(0.1);
  w.WriteInt(-2);
  w.WriteChar('L');
  // An empty string is a single zero byte, while "AB" takes two length bytes and two characters.
  // With the two bools, the real, the int and the char that makes 20 bytes, so Pos ends at 21.
  EXPECT_EQ(w.Pos, 1 + 1 + 4 + 2 + 8 + 4 + 1);
  EXPECT_FALSE(w.Skipped);
  EXPECT_EQ(s.at(1, 20), (Bytes{0x00, 0x02, 0x02, 0x41, 0x42, 0xFF, 0x00, 0x9A, 0x99, 0x99,
                                0x99, 0x99, 0x99, 0xB9, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF, 'L'}));

  ShapeReader r(s.buf, 1, w.Pos - 1);
  std::string str;
  bool b = false;
  double d = 0;
  int32_t i = 0;
  char c = 0;
  ASSERT_TRUE(r.ReadStr(str));
  EXPECT_EQ(str, "");
  ASSERT_TRUE(r.ReadStr(str));
  EXPECT_EQ(str, "AB");
  ASSERT_TRUE(r.ReadBool(b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(r.ReadBool(b));
  EXPECT_FALSE(b);
  ASSERT_TRUE(r.ReadReal(d));
  EXPECT_EQ(d, 0.1);
  ASSERT_TRUE(r.ReadInt(i));
  EXPECT_EQ(i, -2);
  ASSERT_TRUE(r.ReadChar(c));
  EXPECT_EQ(c, 'L');
  EXPECT_TRUE(r.atEnd());
}

TEST(ShapeStream, AnyNonZeroByteReadsTrue) {
  const Bytes buf{0x01, 0x80, 0x00};
  ShapeReader r(buf, 1, 3);
  bool b = false;
  ASSERT_TRUE(r.ReadBool(b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(r.ReadBool(b));
  EXPECT_TRUE(b);
  ASSERT_TRUE(r.ReadBool(b));
  EXPECT_FALSE(b);
}

TEST(ShapeStream, FixedFieldsKeepPosition60000Free) {
  struct Case {
    int32_t pos;
    bool written;
  };
  // An int at 59996 covers 59996 to 59999 and fits. At 59997 it would need position 60000, which
  // fixed-size fields may not use.
  for (const Case c : {Case{59996, true}, Case{59997, false}, Case{60000, false}}) {
    SCOPED_TRACE(c.pos);
    Stream s;
    ShapeWriter w = s.writer(c.pos);
    w.WriteInt(0x04030201);
    EXPECT_EQ(w.Pos, c.written ? c.pos + 4 : c.pos);
    EXPECT_EQ(w.Skipped, !c.written);
    if (c.written) {
      EXPECT_EQ(s.at(c.pos, 4), (Bytes{1, 2, 3, 4}));
    }
  }
  // A byte on 59999 fits, on 60000 it does not.
  Stream s;
  ShapeWriter w = s.writer(59999);
  w.WriteByte(7);
  EXPECT_EQ(w.Pos, 60000);
  w.WriteByte(8);
  EXPECT_EQ(w.Pos, 60000);
  EXPECT_TRUE(w.Skipped);
  // Position 60000 still holds the filler, so the refused byte was not stored either.
  EXPECT_EQ(s.buf[59999], 0xEE);
}

TEST(ShapeStream, StringMayEndOnPosition60000) {
  Stream s;
  // Two length bytes and three characters cover 59996 to 60000. Strings may use that last
  // position, so Pos can reach 60001, one further than after a fixed field.
  ShapeWriter w = s.writer(59996);
  w.WriteStr("xyz");
  EXPECT_EQ(w.Pos, 60001);
  EXPECT_FALSE(w.Skipped);
  EXPECT_EQ(s.at(59996, 5), (Bytes{3, 3, 'x', 'y', 'z'}));

  // Starting one later, the string would end on 60001. This writer shares the buffer, so the read
  // below also shows that the skipped write left the earlier string intact.
  ShapeWriter late = s.writer(59997);
  late.WriteStr("xyz");
  EXPECT_EQ(late.Pos, 59997);
  EXPECT_TRUE(late.Skipped);

  // The string just written reads back from the last bytes of the stream.
  ShapeReader r(s.buf, 59996, 60000);
  std::string str;
  ASSERT_TRUE(r.ReadStr(str));
  EXPECT_EQ(str, "xyz");
  EXPECT_EQ(r.Pos, 60001);
}

TEST(ShapeStream, ReadsStopAtSizeWithPositionKept) {
  Bytes buf(64, 0);
  struct Case {
    const char *name;
    int32_t pos, size;
  };
  // In the first case the int needs positions 5 to 8 but Size is 7, so a single missing byte is
  // enough to fail.
  for (const Case c : {Case{"last byte after Size", 5, 7}, Case{"Pos after Size", 9, 8},
                       Case{"Pos 0", 0, 8}, Case{"negative Size", 1, -5}}) {
    SCOPED_TRACE(c.name);
    ShapeReader r(buf, c.pos, c.size);
    int32_t i = 77;
    double d = 0;
    EXPECT_FALSE(r.ReadInt(i));
    EXPECT_FALSE(r.ReadReal(d));
    EXPECT_EQ(i, 77);
    EXPECT_EQ(r.Pos, c.pos);
  }
  // Size beyond the buffer never reads beyond it.
  ShapeReader r(buf, 61, 100000);
  // The buffer has 64 bytes: the first int takes 61 to 64, and the second fails at 65 although
  // Size claims 100000.
  int32_t i = 0;
  EXPECT_TRUE(r.ReadInt(i));
  EXPECT_FALSE(r.ReadInt(i));
  EXPECT_EQ(r.Pos, 65);
}

TEST(ShapeStream, StringEndingAfterSizeFailsInsteadOfReadingEmpty) {
  // "ABC" stored at 1..5, but the stream ends at 4: the string does not belong to it.
  const Bytes buf{3, 3, 'A', 'B', 'C', 0, 0};
  // Size 4 cuts off the last character, size 2 leaves only the length bytes. Both must fail, since
  // an empty result could not be told from a stored empty string.
  for (int32_t size : {4, 2}) {
    ShapeReader r(buf, 1, size);
    std::string str = "keep";
    EXPECT_FALSE(r.ReadStr(str));
    EXPECT_EQ(str, "keep");
    EXPECT_EQ(r.Pos, 1);
  }
  // A length byte past Size, and on position 60000, fail as well.
  ShapeReader past(buf, 6, 5);
  // The byte at position 6 is 0 and would pass for an empty string if Size were not checked before
  // it.
  std::string str;
  EXPECT_FALSE(past.ReadStr(str));
  Bytes full(logbook::MaxShapeStream, 0);
  // Position 60000 lies within Size here, yet a string may only end there, not begin there.
  ShapeReader capped(full, 60000, 60000);
  EXPECT_FALSE(capped.ReadStr(str));
  EXPECT_EQ(capped.Pos, 60000);
}

TEST(ShapeStream, StringCopyLengthAndCapacity) {
  // The repeated length byte claims more than the record holds: only L characters count.
  const Bytes damaged{2, 9, 'A', 'B', 'Z'};
  ShapeReader r(damaged, 1, 5);
  std::string str;
  ASSERT_TRUE(r.ReadStr(str));
  EXPECT_EQ(str, "AB");
  // Two length bytes and two characters were consumed, so the position stops before 'Z'.
  EXPECT_EQ(r.Pos, 5);

  const Bytes buf{5, 5, 'h', 'e', 'l', 'l', 'o'};
  ShapeReader cut(buf, 1, 7);
  // The limit shortens only the result. Pos still moves past all 7 bytes, otherwise the next field
  // would be read from the middle of the text.
  ASSERT_TRUE(cut.ReadStr(str, 3));
  EXPECT_EQ(str, "hel");
  EXPECT_EQ(cut.Pos, 8);
}

TEST(ShapeStream, ConditionListsWholeOrNot) {
  const std::vector<TBedingungRec> two{streamCondition(0, "DL1ABC", 1), streamCondition(5, "", 99)};
  Stream s;
  ShapeWriter w = s.writer();
  w.WriteBedingungen(two);
  ASSERT_EQ(w.Pos, 1 + 4 + 2 * 307);
  EXPECT_EQ(s.at(1, 4), (Bytes{2, 0, 0, 0}));
  // Conditions are stored as their raw 307 bytes, directly after the 4-byte count.
  EXPECT_EQ(0, std::memcmp(&s.buf[4], &two[0], 307));

  std::vector<TBedingungRec> read;
  ShapeReader r(s.buf, 1, w.Pos - 1);
  ASSERT_TRUE(r.ReadBedingungen(read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Wert.str(), "DL1ABC");
  EXPECT_EQ(read[1].Feld, 99);

  // 200 conditions (4 + 61400 = 61404 bytes) never fit: skipped as a whole, yet counted.
  const std::vector<TBedingungRec> many(200, streamCondition(0, "X", 1));
  Stream other;
  ShapeWriter big = other.writer();
  big.WriteInt(1);
  big.WriteBedingungen(many);
  // Pos is still just behind the int: not even the list's count was written, so no count stands
  // without its records.
  EXPECT_EQ(big.Pos, 5);
  EXPECT_TRUE(big.Skipped);
  ShapeWriter count(std::span<uint8_t>(), 5, true);
  count.WriteBedingungen(many);
  EXPECT_EQ(count.Pos, 5 + 61404);

  // A list cut short keeps the records read before the one that does not fit.
  ShapeReader shortR(s.buf, 1, 4 + 307 + 100);
  // Size 411 holds the count, one whole record and 100 bytes of the second.
  read.clear();
  EXPECT_FALSE(shortR.ReadBedingungen(read));
  EXPECT_EQ(read.size(), 1u);
}

TEST(ShapeStream, CountingPassWritesNothingAndChecksNoCap) {
  Bytes buf(16, 0xEE);
  // Starts near the cap on purpose: the 20 bytes counted below end at 60010, past both the stream
  // limit and this 16-byte buffer, and still nothing is skipped.
  ShapeWriter w(buf, 59990, true);
  w.WriteStr("");
  w.WriteStr("abc");
  w.WriteInt(1);
  w.WriteReal(1);
  w.WriteBool(true);
  w.WriteChar('x');
  EXPECT_EQ(w.Pos, 59990 + 1 + 5 + 4 + 8 + 1 + 1);
  EXPECT_FALSE(w.Skipped);
  EXPECT_EQ(buf, Bytes(16, 0xEE));
}

TEST(ShapeStream, ShortBufferIsACapToo) {
  Bytes buf(6, 0);
  ShapeWriter w(buf, 1, false);
  w.WriteInt(1);
  w.WriteInt(2); // would end on position 8
  EXPECT_EQ(w.Pos, 5);
  EXPECT_TRUE(w.Skipped);
  // Cleared by hand so that the next check speaks for the next write alone.
  w.Skipped = false;
  w.WriteStr("a"); // 3 bytes, ends on 7
  EXPECT_TRUE(w.Skipped);
  w.Skipped = false;
  // The two skipped writes left Pos at 5, so the bools fill positions 5 and 6, the last of the
  // buffer.
  w.WriteBool(true);
  w.WriteBool(true);
  EXPECT_EQ(w.Pos, 7);
  EXPECT_FALSE(w.Skipped);
}

} // namespace
} // namespace quivel::shapes
