#include "logbook/fuzzy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace quivel::logbook;

TEST(FuzzyNormalize, CaseBlanksAndUmlautsOfBothCodePages) {
  std::string out;
  EXPECT_EQ(FuzzyNormalize("", out), 0u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(FuzzyNormalize("ab-c.d/9:z;<=>?[]x{}", out), 21u);
  EXPECT_EQ(out, "AB C D 9 Z       X{}");
  // Control characters and every code below '0' become blanks; '@' and '\' stay.
  EXPECT_EQ(FuzzyNormalize(std::string("\x01\t!\"#$%&'()*+,@\\", 16), out), 17u);
  EXPECT_EQ(out, std::string(14, ' ') + "@\\");
  // OEM capitals 142 153 154 and ANSI capitals 196 214 220 become the small letters of the
  // same code page; the small letters and sharp s stay.
  EXPECT_EQ(FuzzyNormalize("\x8E\x99\x9A\xC4\xD6\xDC\x84\x94\x81\xE4\xF6\xFC\xDF", out), 14u);
  EXPECT_EQ(out, "\x84\x94\x81\xE4\xF6\xFC\x84\x94\x81\xE4\xF6\xFC\xDF");
}

TEST(CountNGramHits, SkipsGroupsThatStraddleAWordEnd) {
  int counted = -1;
  // "AB CD": 3-grams "AB ", "B C" (skipped: a blank in the middle after a non-blank), " CD".
  EXPECT_EQ(CountNGramHits(" AB CD", "AB CD", 6, 3, counted), 6);
  EXPECT_EQ(counted, 6);
  EXPECT_EQ(CountNGramHits(" XYZ", "AB CD", 6, 3, counted), 0);
  EXPECT_EQ(counted, 6);
  // Pairs are never skipped.
  EXPECT_EQ(CountNGramHits(" AB CD", "AB CD", 6, 2, counted), 8);
  EXPECT_EQ(counted, 8);
  // 5-grams: "ABC E" is skipped together with the next two starts ("BC EF", "C EFG"); only
  // " EFGH" and "EFGHI" count.
  EXPECT_EQ(CountNGramHits(" EFGHI", "ABC EFGHI", 10, 5, counted), 10);
  EXPECT_EQ(counted, 10);
  // No whole n-gram: nothing counted.
  EXPECT_EQ(CountNGramHits(" AB", "AB", 3, 3, counted), 0);
  EXPECT_EQ(counted, 0);
}

struct MatchCase {
  const char *pattern;
  const char *searched;
  double similarity;
  bool match;
};

TEST(FuzzyMatch, SimilarityAndThreshold) {
  const MatchCase cases[] = {
      // Equal up to case, punctuation and the case of umlauts.
      {"QQ1ABC", "qq1abc", 100.0, true},
      {"M\xDCLLER", "m\xFCller", 100.0, true},
      {"M\x9ALLER", "m\x81ller", 100.0, true},
      {"St.Ulrich", "st-ulrich", 100.0, true},
      // One character and the empty pattern have no n-gram.
      {"A", "A", 0.0, false},
      {"", "ABC", 0.0, false},
      // Five characters: 3-grams and pairs (3 x 3 + 4 x 2 = 17 counted); "ABCDE" in " ABXDE":
      // no 3-gram found, the pairs AB and DE: 4 of 17.
      {"ABCDE", "ABXDE", 4 * 100.0 / 17, true},
      // Six characters: 3-grams and 5-grams (4 x 3 + 2 x 5 = 22): 3-gram "ABC" found alone.
      {"ABCDEF", "ABC", 3 * 100.0 / 22, false},
      // 22 distinct letters: 20 3-grams and 18 5-grams = 150 counted; 7 3-grams found: 14 %.
      {"ABCDEFGHIJKLMNOPQRSTUV", "ABC DEF GHI JKL MNO PQR STU", 14.0, true},
      // 14 letters: 12 x 3 + 10 x 5 = 86; 4 3-grams found: 13.95 %.
      {"ABCDEFGHIJKLMN", "ABC DEF GHI JKL", 1200.0 / 86, false},
      // A pattern whose every 3-gram is skipped and whose pairs are absent.
      {"A B", "XYZ", 0.0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_NEAR(FuzzySimilarity(c.pattern, c.searched), c.similarity, 1e-9);
    EXPECT_EQ(FuzzyMatch(c.pattern, c.searched), c.match);
  }
}

TEST(FuzzyMatch, SearchedTextOf251CharactersNeverMatches) {
  const std::string text250 = "QQ1ABC" + std::string(244, 'X');
  const std::string text251 = text250 + "X";
  EXPECT_TRUE(FuzzyMatch("QQ1ABC", text250));
  EXPECT_FALSE(FuzzyMatch("QQ1ABC", text251));
  EXPECT_EQ(FuzzySimilarity("QQ1ABC", text251), 0.0);
}

} // namespace
