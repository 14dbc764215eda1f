/*
 * Resolves a call by searching the prefix file with ever shorter candidates and then following
 * what the matched record says. ResolveCallPrefix finds a record through MatchPrefixRecord and
 * hands over to ResolvePrefixRecord, which may start either routine again for another prefix. They
 * pass the record along in the file's buffer, so a match must come before ResolvePrefixRecord, and
 * each search replaces what the buffer held. FindPrefixForCall starts each lookup with fresh
 * counters and finally fits the buffer's prefix to the call.
 */
#include "logbook/prefix.h"

#include "platform/shortstring.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

#include <cstring>

namespace quivel::logbook {

namespace {

// Both counters are tested after counting up, so the fifth entry still runs and the sixth gives
// up. They never go back down, which is why a PrefixLookup serves one lookup only.
constexpr uint8_t kBudget = 5;
// A call of 20 characters needs at most one wildcard replacement per position; a prefix file
// whose records keep trading wildcards would otherwise keep the lookup going for ever.
constexpr int kMaxWildcardReplacements = 20;

bool isWildcard(char c) {
  return c == '#' || c == '?' || c == '~';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isCapital(char c) {
  return c >= 'A' && c <= 'Z';
}
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string prefixPadded(std::string_view s, uint8_t n) {
  return text::PadStr(s, n);
}

std::string first(std::string_view s, size_t n) {
  return std::string(s.substr(0, n));
}

// The first wildcard of the prefix: '?', else '#', else '~'; npos when none.
size_t firstWildcard(std::string_view prefix) {
  // The kind decides, not the position: "A#?" gives 2, the place of the '?', although the '#'
  // stands earlier.
  for (char w : {'?', '#', '~'}) {
    const size_t k = prefix.find(w);
    if (k != std::string_view::npos)
      return k;
  }
  return std::string_view::npos;
}

// The character that extends a one- or two-letter prefix for a call: the digit of its area.
// 0 when the call has no such form.
char areaCharacter(std::string_view call) {
  // The tests below read call[2], so shorter calls must leave here.
  if (call.size() <= 2)
    return '\0';
  const auto letter = [](char c) { return isCapital(c); };
  // The order of the tests matters little, as their forms exclude each other: "DL5AB" gives '5',
  // "K1AB" gives '1' and "9A2AB" gives '2'.
  if (letter(call[0]) && letter(call[1]) && isDigit(call[2]))
    return call[2];
  if (letter(call[0]) && isDigit(call[1]))
    return call[1];
  if (isDigit(call[0]) && letter(call[1]) && isDigit(call[2]))
    return call[2];
  return '\0';
}

} // namespace

// Padding keeps the parts of a compound key at fixed places: prefix "AB" with alternative "2"
// gives "AB    2  " for key 3. Other key numbers give an empty key.
recordstore::IFDKeyStr PrefixLookupKey(const TPrefixRec &record, uint16_t keyNr) {
  switch (keyNr) {
  case 1:
    return prefixPadded(record.Prefix.view(), 6);
  case 2:
    return prefixPadded(record.DxccPrefix.view(), 6) + prefixPadded(record.Prefix.view(), 6);
  case 3:
    return prefixPadded(record.Prefix.view(), 6) + prefixPadded(record.AlternativeNr.view(), 3);
  default:
    return {};
  }
}

// Returns a copy, so changes reach the buffer only when written back. Without a buffer the record
// is all zero, which reads as an empty prefix.
TPrefixRec CurrentPrefixRecord(PrefixFile &prefixFile) {
  TPrefixRec record{};
  if (const uint8_t *buffer = prefixFile.RecordBuffer())
    std::memcpy(&record, buffer, sizeof record);
  return record;
}

TPrefixRec PrefixLookup::record() const {
  return CurrentPrefixRecord(file_);
}

void PrefixLookup::store(const TPrefixRec &record) {
  if (uint8_t *buffer = file_.RecordBuffer())
    std::memcpy(buffer, &record, sizeof record);
}

// Replaces the prefix alone; the entity, days and redirection stay those of the record found.
void PrefixLookup::setBufferPrefix(std::string_view prefix) {
  TPrefixRec r = record();
  r.Prefix = prefix.substr(0, 6);
  store(r);
}

bool PrefixLookup::search(uint16_t keyNr, const std::string &key) {
  return file_.SearchRecord(keyNr, key);
}

bool PrefixLookup::find(uint16_t keyNr, const std::string &key) {
  return file_.FindRecord(keyNr, key);
}

bool PrefixLookup::MatchPrefixRecord(std::string_view candidateIn, char &wildcard, bool byDxcc) {
  wildcard = '\0';
  if (candidateIn.empty())
    return false;
  std::string candidate(candidateIn);

  if (byDxcc) {
    std::string d = first(candidate, 6);
    const size_t dash = d.find('-');
    // A trailing dash is dropped from the DXCC half of the key only: "XX-" is searched as "XX"
    // plus "XX-".
    if (dash != std::string::npos && dash + 1 == d.size() && !startsWith(d, "PJ"))
      d.erase(dash, 1);
    std::string p = candidate;
    if (startsWith(p, "FT5"))
      p[2] = '?';
    return search(2, prefixPadded(d, 6) + prefixPadded(p, 6));
  }

  const size_t dash = candidate.find('-');
  bool found = false;
  if (dash == std::string::npos) {
    found = find(1, prefixPadded(candidate, 6));
  } else {
    const std::string s = candidate.substr(dash + 1, 3);
    // A digit after the dash picks one alternative: "AB-2" searches "AB" with number "2". Any
    // other dash belongs to the prefix itself.
    if (!s.empty() && isDigit(s[0])) {
      const std::string before = candidate.substr(0, dash);
      found = search(3, prefixPadded(before, 6) + prefixPadded(s, 3));
      if (found) {
        TPrefixRec r = record();
        // With the number left in, ResolvePrefixRecord would replace the chosen alternative by the
        // default one.
        r.AlternativeNr = "";
        store(r);
      }
      candidate = before;
    } else {
      found = find(1, prefixPadded(candidate, 6));
    }
  }
  if (!found)
    return false;

  const TPrefixRec r = record();
  const std::string prefix = r.Prefix.str();
  if (prefix == candidate)
    return true;

  const size_t length = candidate.size();
  if (prefix.size() == length && length > 0 &&
      prefix.compare(0, length - 1, candidate, 0, length - 1) == 0) {
    const unsigned char last = static_cast<unsigned char>(prefix[length - 1]);
    const unsigned char c = static_cast<unsigned char>(candidate[length - 1]);
    // A range record carries its upper end as its last character and its lower end in RangeStart.
    // Candidate "AB5" lands on "AB9" with RangeStart '0'; '5' lies between them, so it matches and
    // the buffer's prefix becomes "AB5".
    if (last >= c) {
      if (isDigit(r.RangeStart) || isCapital(r.RangeStart)) {
        if (c < static_cast<unsigned char>(r.RangeStart))
          return false;
        std::string extended = prefix;
        extended[length - 1] = static_cast<char>(c);
        setBufferPrefix(extended);
        return true;
      }
      if (isWildcard(static_cast<char>(last))) {
        wildcard = static_cast<char>(last);
        return true;
      }
    }
  }

  // The record found may be longer than the candidate: "AB5" meets "AB?C" and reports '?', so the
  // caller can retry the longer call with the wildcard in place.
  if (length < prefix.size() && length > 0 && isWildcard(prefix[length - 1]) &&
      prefix.compare(0, length - 1, candidate, 0, length - 1) == 0) {
    wildcard = prefix[length - 1];
    return true;
  }
  return false;
}

uint8_t PrefixLookup::ResolveCallPrefix(std::string_view call, recordstore::DayNumber day) {
  if (++callCounter_ > kBudget)
    return kPrefixNotFound;
  std::string c = first(call, 20);
  int replacements = 0;
  // For "AB5XY" and a record "AB?", the candidate shrinks to "AB5", which reports '?'. The call is
  // then restored as "AB?XY" and shrinks again to "AB?", now an exact match. Each restart begins
  // from the original call, so it carries only the newest wildcard.
  while (!c.empty()) {
    char wildcard = '\0';
    if (MatchPrefixRecord(c, wildcard, false)) {
      if (wildcard == '\0')
        return ResolvePrefixRecord(call, call, day, false);
      if (++replacements > kMaxWildcardReplacements)
        return kPrefixNotFound;
      const size_t position = c.size();
      c = first(call, 20);
      if (position >= 1 && position <= c.size())
        c[position - 1] = wildcard;
    } else {
      c.pop_back();
    }
  }
  return kPrefixNotFound;
}

// On success the buffer holds the target's record under the prefix that led to it. Any other
// result of the nested step, including kPrefixNotAtDay, becomes kPrefixNotFound.
uint8_t PrefixLookup::redirectTo(const std::string &target, std::string_view call,
                                 recordstore::DayNumber day) {
  const std::string saved = record().Prefix.str();
  char wildcard = '\0';
  const bool byDxcc = target.find("RA") == std::string::npos;
  if (MatchPrefixRecord(target, wildcard, byDxcc) &&
      ResolvePrefixRecord(target, call, day, true) == kPrefixFound) {
    setBufferPrefix(saved);
    return kPrefixFound;
  }
  return kPrefixNotFound;
}

uint8_t PrefixLookup::ResolvePrefixRecord(std::string_view text, std::string_view call,
                                          recordstore::DayNumber day, bool redirected) {
  if (++recordCounter_ > kBudget)
    return kPrefixNotFound;

  TPrefixRec r = record();
  if (!r.AlternativeNr.empty()) {
    // A prefix of several entities: its default alternative is "-", else "1", else the first.
    const std::string prefix6 = prefixPadded(r.Prefix.view(), 6);
    if (!search(3, prefix6 + "-  ") && !search(3, prefix6 + "1  "))
      find(3, prefix6);
    r = record();
  }

  // A record reached by a day redirection skips this block, since its own day limits would
  // otherwise be applied to a day already used to choose it.
  if (!redirected) {
    if (!r.EarlierPrefix.empty() && day <= r.EarlierPrefixLastDay)
      return redirectTo(r.EarlierPrefix.str(), call, day);
    if (!r.OlderPrefix.empty() && day <= r.OlderPrefixLastDay) {
      std::string target = r.OlderPrefix.str();
      // The call's third character completes the target: "UA3AB" gives "RA3".
      if (target == "RA" && call.size() > 2 && isDigit(call[2]))
        target += call[2];
      return redirectTo(target, call, day);
    }
    if ((day > 0 && day < r.FirstDay) || (r.LastDay > 0 && r.LastDay < day))
      return kPrefixNotAtDay;
  }

  const std::string pattern = r.Redirection.str();
  if (pattern.empty())
    return kPrefixFound;
  const std::string prefix = r.Prefix.str();
  const bool patternHasHash = pattern.find('#') != std::string::npos;

  // This pattern names another record outright; the forms below instead rewrite the call and look
  // it up afresh.
  if ((pattern.size() != prefix.size() || patternHasHash) && pattern.back() != '#') {
    std::string target = pattern;
    const size_t nt = target.find("-NT");
    if (nt != std::string::npos)
      target.resize(nt);
    char wildcard = '\0';
    if (!MatchPrefixRecord(target, wildcard, false))
      return kPrefixNotFound;
    // From here the target's day limits are checked against today instead of the QSO's day.
    if (nt != std::string::npos || redirected)
      day = today_;
    const uint8_t result = ResolvePrefixRecord(target, call, day, false);
    setBufferPrefix(prefix);
    return result;
  }

  std::string head, rest, base;
  // With prefix "AB?", pattern "CD#" and text "AB5XY", head is "CD", rest "5XY" and base "AB", so
  // "CD5XY" is looked up.
  if (pattern.back() == '#') {
    head = pattern.substr(0, pattern.find('#'));
    const size_t k = firstWildcard(prefix);
    if (k != std::string::npos) {
      rest = k < text.size() ? std::string(text.substr(k)) : std::string();
      base = prefix.substr(0, k);
    } else {
      rest = prefix.size() < text.size() ? std::string(text.substr(prefix.size())) : std::string();
      base = prefix;
    }
  } else {
    head = pattern;
    rest = prefix.size() < text.size() ? std::string(text.substr(prefix.size())) : std::string();
    base = prefix;
  }
  const std::string newCall = first(head + rest, 40);
  if (ResolveCallPrefix(newCall, day) != kPrefixFound)
    return kPrefixNotFound;
  const std::string found = record().Prefix.str();
  // Translates the match back to the caller's prefix: "CD5" found under head "CD" becomes "AB5"
  // with base "AB".
  if (startsWith(found, head))
    setBufferPrefix(first(base + found.substr(head.size()), 6));
  return kPrefixFound;
}

uint8_t FindPrefixForCall(PrefixFile &prefixFile, std::string_view call,
                          recordstore::DayNumber day) {
  const recordstore::DayNumber today = recordstore::TodayAtOffset();
  if (day <= 0)
    day = today;
  PrefixLookup lookup(prefixFile, today);
  const uint8_t result = lookup.ResolveCallPrefix(call, day);
  if (result == kPrefixNotAtDay)
    return kPrefixNotAtDay;
  if (result != kPrefixFound)
    return kPrefixNotFound;

  TPrefixRec r = CurrentPrefixRecord(prefixFile);
  std::string prefix = r.Prefix.str();
  if (!prefix.empty() && prefix.back() == '-')
    prefix.pop_back();
  // A wildcard still in the result takes the call's character at that place: "AB?" with "AB5XY"
  // becomes "AB5".
  const size_t k = firstWildcard(prefix);
  if (k != std::string::npos && call.size() > k)
    prefix[k] = call[k];
  const bool oneOrTwoCapitals =
      (prefix.size() == 2 && isCapital(prefix[0]) && isCapital(prefix[1])) ||
      (prefix.size() == 1 && isCapital(prefix[0]));
  // A bare letter prefix gains the call's area digit, so "DL" with "DL5AB" ends as "DL5".
  if (oneOrTwoCapitals) {
    const char area = areaCharacter(call);
    if (area != '\0')
      prefix += area;
  }
  r.Prefix = prefix;
  if (uint8_t *buffer = prefixFile.RecordBuffer())
    std::memcpy(buffer, &r, sizeof r);
  return kPrefixFound;
}

} // namespace quivel::logbook
