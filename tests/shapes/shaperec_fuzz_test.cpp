/*
 * Writes one valid record between two strings, then reads every mutated copy until a read fails or
 * the stream is used up, checking that position and list size stay bounded.
 */
#include "shapes/shaperec.h"
#include "stream_fuzz.h"

#include <gtest/gtest.h>

namespace quivel::shapes {
namespace {

TEST(ShapeRecFuzz, EveryReadEndsInsideTheStream) {
  ShapeRecValues v;
  v.NurDruckenWenn.resize(2);
  v.NichtDruckenWenn.resize(1);
  v.KarteKennz = "abc";
  fuzz::Bytes valid(60000, 0);
  ShapeWriter w(valid, 1, false);
  w.WriteStr("vorher");
  WriteShapeRec(w, v);
  w.WriteStr("danach");
  valid.resize(static_cast<std::size_t>(w.Pos - 1));

  const uint32_t seed = fuzz::seed();
  SCOPED_TRACE("QUIVEL_FUZZ_SEED=" + std::to_string(seed));
  int cases = 0;
  fuzz::mutations(valid, seed, 300, [&](const fuzz::Bytes &b, int32_t size) {
    ++cases;
    ShapeReader r(b, 1, size);
    std::string s;
    ShapeRecValues out;
    // Read records until one fails: every read must end and stay inside Size.
    while (r.ReadStr(s) && ReadShapeRec(r, out).ok && r.Pos <= size)
      ;
    // Pos is 1-based: with every byte consumed it is size + 1, and 1 for an empty stream.
    ASSERT_LE(r.Pos, std::max(size, 0) + 1);
    // A damaged count must not outgrow the stream: 195 * 307 = 59865 passes, 196 entries fail.
    ASSERT_LE(out.NurDruckenWenn.size() * 307, 60000u);
  });
  EXPECT_GT(cases, 1000);
}

} // namespace
} // namespace quivel::shapes
