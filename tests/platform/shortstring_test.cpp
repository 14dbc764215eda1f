/*
 * Checks a fixed-capacity string that stores a length byte followed by its characters, above all
 * as a field of a packed record. The tests compare the raw bytes of TestRec as well as the text
 * read back. They cover cutting, a length byte beyond the capacity, and comparison.
 */
#include "platform/shortstring.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

using quivel::platform::ShortString;

#pragma pack(push, 1)
// Packed to one byte the record has 4 + 7 + 1 = 12 bytes, with the length byte at 4, the
// characters at 5 to 10 and flag at 11. The assertions below stop the build if a field shifts.
struct TestRec {
  int32_t link;
  ShortString<6> call;
  uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(TestRec) == 12);
static_assert(offsetof(TestRec, call) == 4);
static_assert(offsetof(TestRec, flag) == 11);

std::string recordBytes(const TestRec &r) {
  return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

TEST(ShortString, StoresLengthByteAndCharactersInsidePackedRecord) {
  TestRec r{};
  // A marker directly behind call: a write past its capacity would change it.
  r.flag = 0xEE;
  r.call = "DL1ABC";
  // The literal is split because D is a hex digit and would otherwise become part of the \x06
  // escape. The size 12 is needed because the text contains zeros.
  EXPECT_EQ(recordBytes(r), std::string("\0\0\0\0\x06"
                                        "DL1ABC\xEE",
                                        12));
  EXPECT_EQ(r.call.str(), "DL1ABC");

  // A shorter text clears the bytes after it, so equal texts give equal records.
  r.call = "K1A";
  EXPECT_EQ(recordBytes(r), std::string("\0\0\0\0\x03K1A\0\0\0\xEE", 12));
}

TEST(ShortString, CutsLongerTextsToCapacity) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The last case shows that a zero is an ordinary character, as the length byte alone ends the
  // text.
  for (const Case &c : {Case{"", ""}, Case{"ABCDEF", "ABCDEF"}, Case{"ABCDEFGH", "ABCDEF"},
                        Case{std::string("A\0B", 3), std::string("A\0B", 3)}}) {
    ShortString<6> s(c.in);
    EXPECT_EQ(s.str(), c.out) << c.in;
    EXPECT_EQ(s.rawLength(), c.out.size());
  }
  ShortString<255> big(std::string(300, 'x'));
  EXPECT_EQ(big.size(), 255u);
}

TEST(ShortString, DamagedLengthByteIsClampedOnEveryRead) {
  TestRec r{};
  r.call = "AB";
  std::memset(reinterpret_cast<char *>(&r) + 4, 200, 1); // length byte 200 in a 6-char field
  EXPECT_EQ(r.call.rawLength(), 200);
  EXPECT_FALSE(r.call.lengthValid());
  EXPECT_EQ(r.call.size(), 6u);
  // Reading stops at the capacity of 6, not at 200. The four zeros are the bytes that the
  // assignment cleared behind "AB".
  EXPECT_EQ(r.call.str(), std::string("AB\0\0\0\0", 6));
}

TEST(ShortString, ComparesByText) {
  ShortString<10> a("ABC");
  ShortString<10> b(std::string("ABC"));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "ABC");
  EXPECT_TRUE(a == std::string("ABC"));
  EXPECT_FALSE(a == "ABCD");
  a.clear();
  EXPECT_TRUE(a.empty());
  // A length byte counts to 255, so the 256th character is cut.
  EXPECT_EQ(quivel::platform::shortStr(std::string(256, 'y')).size(), 255u);
}

} // namespace
