/*
 * Pins the byte layout of a shape record and how reading treats older versions, odd style bytes
 * and short input. Records come from the writer, through write(sample()), or are put together by
 * hand from head() and the put helpers, which lets a test choose the version and style bytes
 * itself. Positions count from 1 while the byte vectors count from 0, so a record that starts at 1
 * is Pos - 1 bytes long.
 */
#include "shapes/shaperec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quivel::shapes {
namespace {

using Bytes = std::vector<uint8_t>;

TBedingungRec bedingungAus(uint8_t op, const char *value, uint8_t field) {
  TBedingungRec rec{};
  rec.Op = op;
  rec.Wert = value;
  rec.Feld = field;
  return rec;
}

// The two condition lists differ in length and content, so swapping them would change the bytes.
// Version is not set here, yet the layout test expects 15 in the stream.
ShapeRecValues sample() {
  ShapeRecValues v;
  v.PenWidthMM = 0.3;
  v.BrushColor = 0x00FFFFFF;
  v.PenColor = 0x02FF6600;
  v.BrushStyle = 6;
  v.Winkel = 0.5;
  v.PenStyle = 2;
  v.LeftMM = 10;
  v.TopMM = 20;
  v.RightMM = 30.5;
  v.BottomMM = 40.25;
  v.NurDruckenWenn = {bedingungAus(0, "DL", 1)};
  v.NichtDruckenWenn = {bedingungAus(4, "", 2), bedingungAus(6, "CW", 3)};
  v.BoxErweitert = true;
  v.KarteKennz = "Kennung";
  v.FarbverlaufFarbe2 = 0x0000FF;
  v.FarbverlaufReserve1 = 7;
  v.FarbverlaufProzent = 40;
  v.FarbverlaufReserve2 = 1.5;
  v.Farbverlauf = true;
  v.VerknuepfungIndex = 3;
  return v;
}

Bytes write(const ShapeRecValues &v) {
  // Starts at full stream size because the writer skips fields that do not fit; the unused tail is
  // cut off afterwards.
  Bytes buf(logbook::MaxShapeStream, 0);
  ShapeWriter w(buf, 1, false);
  WriteShapeRec(w, v);
  buf.resize(static_cast<std::size_t>(w.Pos - 1));
  return buf;
}

// Little-endian helpers for hand-made records.
void putInt(Bytes &b, int32_t v) {
  uint8_t x[4];
  std::memcpy(x, &v, 4);
  b.insert(b.end(), x, x + 4);
}
void putReal(Bytes &b, double v) {
  uint8_t x[8];
  std::memcpy(x, &v, 8);
  b.insert(b.end(), x, x + 8);
}

// The fixed head of a record up to the version: pen width 1, colours 2 and 3, brush style 1,
// angle 0, pen style 0, edges 1 2 3 4, no conditions.
Bytes head(int32_t version, uint8_t brushStyle = 1, uint8_t penStyle = 0) {
  // Always 70 bytes: 58 up to the end of the edges, two empty list counts and the version.
  Bytes b;
  putReal(b, 1);
  putInt(b, 2);
  putInt(b, 3);
  b.push_back(brushStyle);
  putReal(b, 0);
  b.push_back(penStyle);
  for (double e : {1.0, 2.0, 3.0, 4.0})
    putReal(b, e);
  putInt(b, 0);
  putInt(b, 0);
  putInt(b, version);
  return b;
}

TEST(ShapeRec, LayoutAndRoundTrip) {
  const ShapeRecValues v = sample();
  const Bytes bytes = write(v);
  // Fixed offsets of the base record.
  double d = 0;
  // Pen width 8, two colours 4 + 4, brush style 1, angle 8 and pen style 1 put the first edge at
  // 26. The brush style is therefore at 16 and the pen style at 25.
  std::memcpy(&d, &bytes[26], 8);
  EXPECT_EQ(d, 10);
  EXPECT_EQ(bytes[16], 6);
  EXPECT_EQ(bytes[25], 2);
  int32_t count = 0;
  std::memcpy(&count, &bytes[58], 4);
  EXPECT_EQ(count, 1);
  const std::size_t afterLists = 58 + 4 + 307 + 4 + 2 * 307;
  int32_t version = 0;
  std::memcpy(&version, &bytes[afterLists], 4);
  EXPECT_EQ(version, 15);
  // After the version come the box flag, KarteKennz (two length bytes and 7 characters), the
  // gradient fields and the link index: 987 + 43 = 1030 bytes.
  EXPECT_EQ(bytes.size(), afterLists + 4 + 1 + 9 + 4 + 4 + 8 + 8 + 1 + 4);

  // Counting gives the same length.
  ShapeWriter count0(std::span<uint8_t>(), 1, true);
  WriteShapeRec(count0, v);
  EXPECT_EQ(count0.Pos - 1, static_cast<int32_t>(bytes.size()));

  ShapeRecValues back;
  ShapeReader r(bytes, 1, static_cast<int32_t>(bytes.size()));
  const ShapeRecRead res = ReadShapeRec(r, back);
  ASSERT_TRUE(res.ok);
  EXPECT_TRUE(r.atEnd());
  // Writing the values back compares all stored fields at once, including the raw condition
  // records.
  EXPECT_EQ(write(back), bytes);
}

TEST(ShapeRec, OldVersionsReadOnlyTheirFields) {
  struct Case {
    int32_t version;
    bool box, kennz, gradient;
  };
  for (const Case c : {Case{3, false, false, false}, Case{5, true, false, false},
                       Case{10, true, true, false}, Case{14, true, true, true}}) {
    SCOPED_TRACE(c.version);
    Bytes b = head(c.version);
    if (c.box)
      b.push_back(0xFF);
    if (c.kennz)
      b.insert(b.end(), {2, 2, 'K', 'Z'});
    if (c.gradient) {
      putInt(b, 0x123456);
      putInt(b, 9);
      putReal(b, 50);
      putReal(b, 2);
      b.push_back(0xFF);
    }
    const std::size_t end = b.size();
    putInt(b, 0x7777); // bytes of the next record, never a link index here
    ShapeRecValues v;
    // Preset so that versions without this field can be seen to leave the old value alone instead
    // of clearing it.
    v.KarteKennz = "alt";
    ShapeReader r(b, 1, static_cast<int32_t>(b.size()));
    ASSERT_TRUE(ReadShapeRec(r, v).ok);
    EXPECT_EQ(static_cast<std::size_t>(r.Pos - 1), end);
    EXPECT_EQ(v.Version, c.version);
    EXPECT_EQ(v.BoxErweitert, c.box);
    EXPECT_EQ(v.KarteKennz, c.kennz ? "KZ" : "alt");
    EXPECT_EQ(v.FarbverlaufFarbe2, c.gradient ? 0x123456 : 0);
    EXPECT_EQ(v.Farbverlauf, c.gradient);
    EXPECT_EQ(v.VerknuepfungIndex, 0);
    EXPECT_EQ(v.RightMM, 3);
  }
}

TEST(ShapeRec, StyleBytesOutsideTheTable) {
  ShapeRecValues v;
  // Differ from both the bytes in the record (9 and 7) and 0, so the checks prove that an unknown
  // style keeps the earlier value.
  v.BrushStyle = 4;
  v.PenStyle = 3;
  const Bytes b = head(3, 9, 7);
  ShapeReader r(b, 1, static_cast<int32_t>(b.size()));
  ASSERT_TRUE(ReadShapeRec(r, v).ok);
  EXPECT_EQ(v.BrushStyle, 4);
  EXPECT_EQ(v.PenStyle, 3);

  // Written as 0.
  ShapeRecValues bad;
  bad.BrushStyle = 12;
  bad.PenStyle = 200;
  const Bytes w = write(bad);
  EXPECT_EQ(w[16], 0);
  EXPECT_EQ(w[25], 0);
}

TEST(ShapeRec, FailedReadKeepsWhatWasRead) {
  const Bytes full = write(sample());
  // Cut inside the second condition list: edges and the first list are there.
  ShapeRecValues v;
  // Size 473 ends 100 bytes into the first of the two records in the second list, so that list
  // stays empty although its count was read.
  ShapeReader r(full, 1, 58 + 4 + 307 + 4 + 100);
  const ShapeRecRead res = ReadShapeRec(r, v);
  EXPECT_FALSE(res.ok);
  EXPECT_TRUE(res.edgesRead);
  EXPECT_EQ(v.BottomMM, 40.25);
  EXPECT_EQ(v.NurDruckenWenn.size(), 1u);
  EXPECT_TRUE(v.NichtDruckenWenn.empty());

  ShapeRecValues early;
  // The edges fill positions 27 to 58. Size 40 cuts the second one, so edgesRead must stay false.
  ShapeReader r2(full, 1, 40);
  EXPECT_FALSE(ReadShapeRec(r2, early).edgesRead);
}

} // namespace
} // namespace quivel::shapes
