#include "logbook/fuzzy.h"

#include "platform/realcodec.h"

#include <algorithm>
#include <cstdint>

namespace quivel::logbook {

namespace {

// Texts longer than this are never searched: the searched text is held, after its leading
// blank, in a short string.
constexpr std::size_t kLongestSearched = 250;

char normalizeChar(uint8_t c) {
  if (c >= 'a' && c <= 'z')
    c = static_cast<uint8_t>(c - 'a' + 'A');
  if (c < 48)
    return ' ';
  switch (c) {
  case ':':
  case ';':
  case '<':
  case '=':
  case '>':
  case '?':
  case '[':
  case ']':
    return ' ';
  case 142: // OEM capital A umlaut
    return static_cast<char>(132);
  case 153: // OEM capital O umlaut
    return static_cast<char>(148);
  case 154: // OEM capital U umlaut
    return static_cast<char>(129);
  case 196: // ANSI capital A umlaut
    return static_cast<char>(228);
  case 214: // ANSI capital O umlaut
    return static_cast<char>(246);
  case 220: // ANSI capital U umlaut
    return static_cast<char>(252);
  default:
    return static_cast<char>(c);
  }
}

} // namespace

std::size_t FuzzyNormalize(std::string_view text, std::string &normalized) {
  normalized.clear();
  normalized.reserve(text.size());
  for (const char c : text)
    normalized.push_back(normalizeChar(static_cast<uint8_t>(c)));
  return text.empty() ? 0 : text.size() + 1;
}

int CountNGramHits(std::string_view searched, std::string_view pattern,
                   std::size_t patternLengthPlusOne, int n, int &counted) {
  int hits = 0;
  counted = 0;
  if (n < 1)
    return 0;
  const std::size_t un = static_cast<std::size_t>(n);
  // Never look past the pattern, whatever length the caller claims.
  const std::size_t limit = std::min(patternLengthPlusOne, pattern.size() + 1);
  // 1-based start positions p with p < L - n + 1: every whole n-gram.
  for (std::size_t p = 1; p + un < limit + 1; ++p) {
    const std::string_view g = pattern.substr(p - 1, un);
    // A group that would straddle a word end (a blank in its next-to-last place after a
    // non-blank start) says nothing about similarity.
    if (un >= 2 && g[un - 2] == ' ' && g[0] != ' ') {
      p += un >= 3 ? un - 3 : 0;
      continue;
    }
    counted += n;
    if (searched.find(g) != std::string_view::npos)
      ++hits;
  }
  return hits * n;
}

double FuzzySimilarity(std::string_view pattern, std::string_view searched) {
  std::string p;
  const std::size_t l = FuzzyNormalize(pattern, p);
  const int second = l >= 7 ? 5 : 2;
  if (searched.size() > kLongestSearched)
    return 0.0;
  std::string s;
  FuzzyNormalize(searched, s);
  s.insert(s.begin(), ' ');
  int c3 = 0;
  int c2 = 0;
  const int h3 = CountNGramHits(s, p, l, 3, c3);
  const int h2 = CountNGramHits(s, p, l, second, c2);
  if (c3 + c2 <= 0)
    return 0.0;
  const double percent = static_cast<double>(h3 + h2) * 100.0 / static_cast<double>(c3 + c2);
  return platform::Real48::fromDouble(percent).toDouble();
}

bool FuzzyMatch(std::string_view pattern, std::string_view searched) {
  return FuzzySimilarity(pattern, searched) >= FuzzyMatchPercent;
}

} // namespace quivel::logbook
