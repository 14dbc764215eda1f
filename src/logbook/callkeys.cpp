/*
 * Splits an upper-cased callsign into parts and returns either the call itself or the part written
 * beside it. MakeCallKey cleans the separators, splits, joins an entity suffix to its call and
 * lets chooseBaseCall tell call from other part, by length first and then by
 * IsDxccNumberTableEntry. VorexCallKey goes its own way with other separators, at most three parts
 * and a table of prefix patterns. Nothing is kept between calls.
 */
#include "logbook/callkeys.h"

#include "logbook/dxcc_numbers.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <array>
#include <vector>

namespace quivel::logbook {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isCapital(char c) {
  return c >= 'A' && c <= 'Z';
}
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
bool oneOf(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

// --- MakeCallKey ------------------------------------------------------------------------------

bool isCallSetChar(char c) {
  // Lower-case letters count as separators here, so the text has to be upper-cased before it is
  // cleaned or split.
  return c == '#' || c == '-' || isDigit(c) || isCapital(c);
}

// Deletes, one at a time, the first separator that ends the text or is followed by another
// separator: a trailing separator goes and a run of separators shrinks to its last one.
void cleanSeparators(std::string &s) {
  // "QQ2AB//P/" loses the first slash, then the last, and ends as "QQ2AB/P". A single leading
  // separator stays, which makes the first part of splitParts empty.
  for (;;) {
    size_t found = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
      if (isCallSetChar(s[i]))
        continue;
      if (i + 1 == s.size() || !isCallSetChar(s[i + 1])) {
        found = i;
        break;
      }
    }
    if (found == std::string::npos)
      return;
    s.erase(found, 1);
  }
}

std::vector<std::string> splitParts(const std::string &s) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (isCallSetChar(c))
      parts.back() += c;
    else
      parts.emplace_back();
  }
  return parts;
}

std::string trimCut20(std::string_view s) {
  return text::TrimControls(s).substr(0, 20);
}

// True when the text ends in three or more letters A-Z, or else in three or more digits: such
// a part ("QRP", "100") is no callsign and no prefix.
bool endsInThreeLettersOrDigits(std::string_view s) {
  size_t letters = 0;
  while (letters < s.size() && isCapital(s[s.size() - 1 - letters]))
    ++letters;
  if (letters >= 3)
    return true;
  size_t digits = 0;
  while (digits < s.size() && isDigit(s[s.size() - 1 - digits]))
    ++digits;
  return digits >= 3;
}

// The first digit at position 2 or later (1-based), as a 0-based index; npos when none.
size_t firstDigitFromSecond(std::string_view s) {
  // Starting at the second character skips a leading digit that belongs to the prefix: in "3D2AB"
  // the 2 is found, which leaves "3D" in front of it.
  for (size_t i = 1; i < s.size(); ++i)
    if (isDigit(s[i]))
      return i;
  return std::string_view::npos;
}

// A lone area digit ("QQ2AB/5") becomes the call's prefix with that digit ("QQ5").
void applyAreaDigitRule(std::string &a, std::string &b) {
  if (a.size() == 1 && isDigit(a[0]) && b.size() >= 2) {
    const size_t k = firstDigitFromSecond(b);
    if (k != std::string::npos)
      a = b.substr(0, k) + a;
  } else if (b.size() == 1 && isDigit(b[0]) && a.size() >= 2) {
    const size_t k = firstDigitFromSecond(a);
    if (k != std::string::npos)
      b = a.substr(0, k) + b;
  }
}

// Decides which of two parts is the call (left in a) and which the other part (left in b).
void chooseBaseCall(std::string &a, std::string &b, bool wantBaseCall) {
  // The longer part is taken for the call, and on equal length the second one; if the number table
  // lists the part so chosen, the two change places. "EA8/QQ2AB" has lengths 3 and 5, so "QQ2AB"
  // goes to a and "EA8" to b, provided the table does not list QQ2AB.
  std::string ta = trimCut20(a);
  std::string tb = trimCut20(b);
  if (ta.empty()) {
    a = tb;
    b.clear();
    return;
  }
  if (tb.empty())
    return;
  if (tb.size() < ta.size()) {
    if (endsInThreeLettersOrDigits(tb)) {
      tb.clear();
      b.clear();
    }
    if (ta.size() > tb.size()) {
      if (!wantBaseCall)
        applyAreaDigitRule(a, b);
      if (IsDxccNumberTableEntry(a))
        std::swap(a, b);
    }
    return;
  }
  if (endsInThreeLettersOrDigits(ta)) {
    ta.clear();
    a.clear();
  }
  if (!wantBaseCall)
    applyAreaDigitRule(a, b);
  b = ta;
  a = tb;
  if (IsDxccNumberTableEntry(a)) {
    a = ta;
    b = tb;
  }
}

std::string chooseResult(std::string a, std::string b, bool wantBaseCall) {
  chooseBaseCall(a, b, wantBaseCall);
  return wantBaseCall ? a : b;
}

// --- VorexCallKey -----------------------------------------------------------------------------

bool isVorexSeparator(char c) {
  // Unlike in isCallSetChar, '#' and '-' separate here: "QQ2AB-7" is one part for MakeCallKey and
  // two for VorexCallKey.
  return !(isDigit(c) || isCapital(c));
}

// The one-character entity suffixes of the older key, and "GM../SH".
bool vorexEntitySuffix(std::string_view s, std::string_view l) {
  if (s.empty())
    return false;
  const char c = s[0];
  if (s.size() == 2)
    return s == "SH" && startsWith(l, "GM");
  if (!oneOf(c, "ABCEGJMRT"))
    return false;
  return (startsWith(l, "SV") && s == "A") || (startsWith(l, "FO") && s == "M") ||
         (startsWith(l, "JW") && s == "B") || (startsWith(l, "FR") && oneOf(c, "BEGJT")) ||
         (startsWith(l, "3D2") && oneOf(c, "CR")) || (startsWith(l, "FO0") && s == "A");
}

// '#' stands for a leading digit, '*' for a capital as second character and '~' for whatever
// second character is left; other characters stand for themselves.
constexpr std::array<std::string_view, 46> kVorexPrefixPatterns{
    "#*", "A",  "B",  "C2", "C3", "C4", "C5", "C6", "C8", "C9", "C*", "D~", "E2", "E3", "E9", "E*",
    "F",  "G",  "H~", "I",  "J2", "J3", "J4", "J5", "J6", "J7", "J8", "J*", "K",  "L~", "M",  "N",
    "O*", "P~", "R",  "S~", "T~", "U~", "V~", "W",  "X5", "X*", "Y~", "Z2", "Z3", "Z*"};

bool inPatternTable(std::string_view p) {
  for (std::string_view entry : kVorexPrefixPatterns)
    if (entry == p)
      return true;
  return false;
}

// Whether p looks like the start of a prefix; x is the character after p's first one in the
// part examined (0 when there is none).
bool vorexPrefixPattern(std::string p, char x) {
  // x tells a lone "M" or "A", which is no prefix, from the first letter of a longer part, for
  // which the table entries "M" and "A" do count.
  if ((p == "M" && x == '\0') || p == "MM" || (p == "A" && x == '\0'))
    return false;
  if (!p.empty() && isDigit(p[0]))
    p[0] = '#';
  if (inPatternTable(p))
    return true;
  if (p.size() < 2)
    return false;
  // The exact entry is tried first, then '*', then '~': "EA" fits "E*" and "D2" fits "D~", while
  // "E5" fits none.
  if (isCapital(p[1])) {
    p[1] = '*';
    if (inPatternTable(p))
      return true;
  }
  p[1] = '~';
  return inPatternTable(p);
}

bool vorexIsPrefix(std::string_view s, std::string_view l) {
  if (s.empty())
    return false;
  // Suffixes go out first because some of their letters are in the pattern table too: without
  // this, the "B" of "JW5AB/B" would pass for a prefix.
  if (vorexEntitySuffix(s, l))
    return false;
  const char x = s.size() >= 2 ? s[1] : '\0';
  if (vorexPrefixPattern(std::string(s.substr(0, 1)), x))
    return true;
  return s.size() >= 2 && vorexPrefixPattern(std::string(s.substr(0, 2)), x);
}

// Whether T joins L as an entity suffix ("SV1AB" + "A", "GM3AB" + "SH").
bool vorexJoins(std::string_view t, std::string_view l) {
  if (t.size() == 1) {
    const char c = t[0];
    if (!oneOf(c, "ABCEGJMRT"))
      return false;
    if ((startsWith(l, "SV") && t == "A") || (startsWith(l, "FO") && t == "M") ||
        (startsWith(l, "JW") && t == "B") || (startsWith(l, "FR") && oneOf(c, "BEGJT")))
      return true;
    return (startsWith(l, "3D2") && oneOf(c, "CR")) || (startsWith(l, "FO0") && t == "A");
  }
  if (t.size() == 2)
    return startsWith(l, "GM") && t == "SH";
  return false;
}

} // namespace

// Only the start of p1 is looked at, and the order counts: "FR5AB" with "T" is true, the reverse
// is not. vorexJoins has a shorter list, without 3Y, VQ9 and ZK1, so merging the two would change
// keys.
bool IsEntitySuffix(std::string_view p1, std::string_view p2) {
  if (p2.size() == 1) {
    const char c = p2[0];
    return (startsWith(p1, "SV") && c == 'A') || (startsWith(p1, "JW") && oneOf(c, "BS")) ||
           (startsWith(p1, "3Y") && oneOf(c, "BP")) ||
           (startsWith(p1, "FR") && oneOf(c, "BEGJT")) ||
           (startsWith(p1, "FO") && oneOf(c, "ACFM")) ||
           (startsWith(p1, "3D2") && oneOf(c, "CR")) ||
           (startsWith(p1, "VQ9") && oneOf(c, "ADF")) || (startsWith(p1, "ZK1") && oneOf(c, "NS"));
  }
  if (p2.size() == 2)
    return startsWith(p1, "GM") && (p2 == "SH" || p2 == "SC");
  return false;
}

std::string MakeCallKey(std::string_view call, bool wantBaseCall) {
  std::string s = recordstore::UpperStr(call);
  cleanSeparators(s);
  const std::vector<std::string> parts = splitParts(s);
  switch (parts.size()) {
  case 1:
    // Without a separator there is no other part, so the call comes back even when wantBaseCall is
    // false.
    return s;
  case 2:
    if (IsEntitySuffix(parts[0], parts[1]))
      return parts[0] + "/" + parts[1];
    return chooseResult(parts[0], parts[1], wantBaseCall);
  case 3:
    // The suffix joins the call before the choice, so "FR5AB/T/P" is weighed as "FR5AB/T" against
    // "P"; without an entity suffix the third part is ignored.
    if (IsEntitySuffix(parts[0], parts[1]))
      return chooseResult(parts[0] + "/" + parts[1], parts[2], wantBaseCall);
    return chooseResult(parts[0], parts[1], wantBaseCall);
  case 4:
    if (IsEntitySuffix(parts[0], parts[1]))
      return chooseResult(parts[0] + parts[1], parts[2], wantBaseCall);
    return chooseResult(parts[0], parts[1], wantBaseCall);
  default:
    return chooseResult(parts[0], parts[1], wantBaseCall);
  }
}

std::string VorexCallKey(std::string_view call, bool wantBaseCall) {
  const std::string s = recordstore::UpperStr(call);
  std::string p1, p2, p3;
  size_t first = 0;
  while (first < s.size() && !isVorexSeparator(s[first]))
    ++first;
  if (first == s.size()) {
    p1 = s;
  } else {
    p1 = s.substr(0, first);
    size_t second = first + 1;
    while (second < s.size() && !isVorexSeparator(s[second]))
      ++second;
    p2 = s.substr(first + 1, second - first - 1);
    if (second < s.size()) {
      p3 = s.substr(second + 1);
      if (p3.empty())
        p3 = ' ';
    }
  }
  p1 = p1.substr(0, 20);
  p2 = p2.substr(0, 20);
  p3 = p3.substr(0, 20);
  // Two rounds bring a part from third place to first, as in "//QQ2AB". A gap behind a filled p1
  // is not closed up, so "QQ2AB//P" gives "QQ2AB".
  for (int i = 0; i < 2; ++i) {
    if (p1.empty()) {
      p1 = p2;
      p2 = p3;
      p3.clear();
    }
  }
  if (p2.empty())
    return p1;

  std::string l = p1, sp = p2, t = p3;
  if (sp.size() >= l.size()) {
    l = p2;
    sp = p1;
  }
  // With two parts, a shorter one behind the call counts as a suffix even if it looks like a
  // prefix: "EA8/QQ2AB" keeps "EA8" in sp, but "QQ2AB/EA8" moves it to t. With three, the third
  // part takes over if it alone looks like a prefix.
  if (!sp.empty() && (!vorexIsPrefix(sp, l) || (t.empty() && sp == p2))) {
    if (t.empty()) {
      t = sp;
      sp.clear();
    } else if (vorexIsPrefix(t, l)) {
      std::swap(sp, t);
    }
  }
  if (vorexJoins(t, l)) {
    l = (l + "/" + t).substr(0, 20);
    t.clear();
  }
  // Falls back to the call when no prefix is left, so "QQ2AB/P" gives "QQ2AB" for either value of
  // wantBaseCall.
  return (!wantBaseCall && !sp.empty()) ? sp : l;
}

} // namespace quivel::logbook
