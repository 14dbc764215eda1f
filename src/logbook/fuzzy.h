#pragma once

// Similarity of two texts by shared character groups. The pattern is cut into overlapping
// n-grams of two lengths (3, and 5 for a pattern of six characters or more, else 2); every
// n-gram found in the searched text scores its length, and the similarity is the score as a
// percentage of the n-gram characters taken into account. 14 percent or more is a match.
// Case, punctuation and the case of German umlauts in either code page (OEM and ANSI) are
// normalised away first.

#include <cstddef>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The similarity that makes a match.
inline constexpr double FuzzyMatchPercent = 14.0;

// The normalised text: a-z upper-cased, every code below 48 and : ; < = > ? [ ] turned into a
// blank, the capital umlauts of the OEM (142, 153, 154) and ANSI (196, 214, 220) code pages
// turned into their small letters; every other character unchanged. The result is the length
// of the text plus one, 0 for the empty text.
std::size_t FuzzyNormalize(std::string_view text, std::string &normalized);

// Counts the n-grams of the pattern (patternLengthPlusOne = its length + 1) that occur in the
// searched text. An n-gram whose (n - 1)-th character is a blank after a non-blank first one is
// skipped, and the start moves on by n - 3 more places. `counted` receives n for every n-gram
// taken into account; the result is the number found times n.
int CountNGramHits(std::string_view searched, std::string_view pattern,
                   std::size_t patternLengthPlusOne, int n, int &counted);

// The similarity of the searched text to the pattern in percent, at the precision of a
// six-byte real (0 when no n-gram counts). A searched text of 251 characters or more has 0.
double FuzzySimilarity(std::string_view pattern, std::string_view searched);

// True when the similarity is FuzzyMatchPercent or more.
bool FuzzyMatch(std::string_view pattern, std::string_view searched);

} // namespace quivel::logbook
