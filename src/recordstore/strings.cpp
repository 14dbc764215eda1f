/*
 * Turns numbers into text by a picture mask and offers small helpers for trimming, casing, padding
 * and paths. FormatReal and FormatLong share one formatter, which scans the mask for its numeric
 * field, has the magnitude written as right-aligned digit text, plants sign and currency in the
 * blanks before it, and copies that text into the mask from right to left. The helpers keep no
 * state between calls, and those that cut their text do so through shortStr.
 */
#include "recordstore/strings.h"

#include "platform/runtime.h"
#include "platform/shortstring.h"

#include <cmath>
#include <cstring>

namespace quivel::recordstore {

using platform::shortStr;

namespace {

bool isMaskChar(char c) {
  switch (c) {
  case '#':
  case '@':
  case '*':
  case '$':
  case '-':
  case '+':
  case ',':
  case '.':
    return true;
  default:
    return false;
  }
}

bool isDigitPlace(char c) {
  return c == '#' || c == '$' || c == '*' || c == '@';
}

// Indexed by fillKind in formatPicture: 0 for plain '#' fields, 1 once a '*' is seen, 2 once an
// '@' is seen.
constexpr char kFillChars[3] = {' ', '*', '0'};

// The numeric picture formatter behind FormatReal and FormatLong. Positions are 1-based
// as in the picture rules; at(s, i) reads character i.
std::string formatPicture(std::string_view maskIn, double value, bool integer) {
  std::string mask = shortStr(maskIn);
  if (mask.empty())
    return mask;

  // An integer is formatted as though a '.' followed the mask, so that every separator the
  // caller wrote in a field at the mask's end is a group separator.
  bool dropLast = false;
  if (integer && mask.size() <= 254) {
    mask.push_back('.');
    dropLast = true;
  }
  // Every return after this point must go through finish, or the '.' added for an integer would
  // show in the result.
  auto finish = [&](std::string result) {
    if (dropLast)
      result.pop_back();
    return result;
  };
  auto at = [](std::string &s, int i) -> char & { return s[static_cast<std::size_t>(i - 1)]; };

  const int len = static_cast<int>(mask.size());
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  int fillKind = 0;
  bool currency = false;
  int decimalPos = 0;
  // Stays true only while the field has no sign place of its own; a '+' or '-' in the mask shows
  // the sign instead.
  bool addMinus = true;

  int fieldStart = 0;
  for (int i = 1; i <= len; ++i)
    if (isMaskChar(at(mask, i))) {
      fieldStart = i;
      break;
    }
  if (fieldStart == 0)
    return finish(mask);

  int fieldEnd = len;
  for (int i = fieldStart; i <= len; ++i) {
    const char c = at(mask, i);
    if (!isMaskChar(c)) {
      fieldEnd = i - 1;
      break;
    }
    switch (c) {
    case '$':
      currency = true;
      break;
    case '*':
      fillKind = 1;
      break;
    case '@':
      fillKind = 2;
      break;
    case '+':
    case '-':
      addMinus = false;
      break;
    case ',':
    case '.':
      // Overwritten by each later separator, so the last one in the field ends up as the decimal
      // point.
      decimalPos = i;
      break;
    default:
      break;
    }
  }

  int digits = 0;
  int places = 0;
  for (int i = fieldStart; i <= fieldEnd; ++i)
    if (isDigitPlace(at(mask, i))) {
      ++digits;
      if (decimalPos > 0 && i > decimalPos)
        ++places;
    }
  if (places > 0)
    ++digits; // the point of the digit text

  if (fillKind == 2)
    currency = false;
  // Counts the blanks that must be free in front of the number, one for '$' and one for a floating
  // minus. From here on addMinus means that the minus really has to be planted in the digit text.
  int extras = currency ? 1 : 0;
  if (negative && addMinus && fillKind == 0)
    ++extras;
  else
    addMinus = false;

  const char fill = kFillChars[fillKind];
  // Formatted without its sign, so the leading blanks show how much room is left. For "$#,###.##"
  // and 12.5 there are 7 digit places plus the point, hence width 8 and "   12.50" with 3 blanks.
  std::string s = platform::StrFixed(magnitude, digits, places);
  const int sLen = static_cast<int>(s.size());
  int firstDigit = 1;
  while (firstDigit <= sLen && at(s, firstDigit) == ' ')
    ++firstDigit;
  int blanks = firstDigit - 1;

  // "##" with -12 ends here: the digits fit, but no blank is left for the minus, so the result is
  // "**".
  if (!std::isfinite(value) || sLen > digits || blanks < extras) {
    // Does not fit: stars in every digit place, the sign places by the sign.
    for (int i = fieldStart; i <= fieldEnd; ++i) {
      char &c = at(mask, i);
      if (isDigitPlace(c))
        c = '*';
      else if (c == '+')
        c = negative ? '-' : '+';
      else if (c == '-')
        c = negative ? '-' : ' ';
    }
    return finish(mask);
  }

  if (blanks > 0) {
    for (int i = 1; i <= blanks; ++i)
      at(s, i) = fill;
    // The currency sign takes the blank next to the first digit and the minus the one before it,
    // giving "-$12.50". The check above guarantees that both positions exist.
    if (currency) {
      at(s, blanks) = '$';
      --blanks;
      --extras;
    }
    if (addMinus)
      at(s, blanks) = '-';
  }

  // k is the next character of the digit text to hand out, counted down from its end; at 0 the
  // text is used up and places get the fill character.
  int k = sLen;
  auto takeDigit = [&](char &place) {
    if (k > 0) {
      place = at(s, k);
      --k;
      if (k > 0 && at(s, k) == '.')
        --k; // the digit text's point: the mask's own separator shows it
    } else {
      place = fill;
    }
  };
  for (int i = fieldEnd; i >= fieldStart; --i) {
    char &c = at(mask, i);
    switch (c) {
    case '#':
    case '$':
    case '*':
    case '@':
      takeDigit(c);
      break;
    case ',':
    case '.':
      // A separator left of the point with no significant digit left for it turns into
      // whatever stands there in the digit text (fill, '$' or '-').
      if (i < decimalPos && k < firstDigit)
        takeDigit(c);
      break;
    case '+':
      c = negative ? '-' : '+';
      break;
    case '-':
      c = negative ? '-' : ' ';
      break;
    default:
      break;
    }
  }
  return finish(mask);
}

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

std::string FormatReal(std::string_view mask, double value) {
  return formatPicture(mask, value, false);
}

std::string FormatLong(std::string_view mask, int32_t value) {
  // A double holds every int32_t exactly, and the magnitude of the smallest one fits as well.
  return formatPicture(mask, static_cast<double>(value), true);
}

std::string FillStr(char ch, uint8_t count) {
  return std::string(count, ch);
}

std::string TrimStr(std::string_view s) {
  // Trimming comes before the cut to 255, so blanks at the ends don't use up the length.
  while (!s.empty() && isBlankOrTab(s.back()))
    s.remove_suffix(1);
  while (!s.empty() && isBlankOrTab(s.front()))
    s.remove_prefix(1);
  return shortStr(s);
}

std::string TrimBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
    s.remove_prefix(1);
  return shortStr(s);
}

std::string UpperStr(std::string_view s) {
  std::string out = shortStr(s);
  for (char &c : out) {
    // Compared as unsigned, since char may be signed and the umlaut codes above 127 would then be
    // negative.
    const auto b = static_cast<uint8_t>(c);
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 32);
    else if (b == 228 || b == 246 || b == 252) // ä ö ü
      c = static_cast<char>(b - 32);
  }
  return out;
}

std::string LowerStr(std::string_view s) {
  std::string out = shortStr(s);
  for (char &c : out) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 'A' && b <= 'Z')
      c = static_cast<char>(b + 32);
    else if (b == 196 || b == 214 || b == 220) // Ä Ö Ü
      c = static_cast<char>(b + 32);
  }
  return out;
}

std::string PadRightCh(std::string_view s, char ch, uint8_t length) {
  std::string out = shortStr(s);
  // The test also keeps the unsigned subtraction from wrapping when the text is already longer
  // than length.
  if (out.size() < length)
    out.append(length - out.size(), ch);
  return out;
}

std::string PadLeftCh(std::string_view s, char ch, uint8_t length) {
  std::string out = shortStr(s);
  if (out.size() < length)
    out.insert(0, length - out.size(), ch);
  return out;
}

std::string PadLeft(std::string_view s, uint8_t length) {
  return PadLeftCh(s, ' ', length);
}

std::string AddBackslash(std::string path) {
  if (path.empty())
    return path;
  const char last = path.back();
  // A ':' counts as an end too, so "C:" does not become "C:/".
  if (last == '\0' || last == ':' || last == '\\' || last == '/')
    return path;
  path.push_back('/');
  return path;
}

bool HasFileExtension(std::string_view name, uint16_t &pos) {
  name = name.substr(0, platform::kShortStringMax);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    pos = 0;
    return false;
  }
  // Set before the separator check, so pos can be non-zero although the result is false:
  // "dir.x/file" gives 4 and false.
  pos = static_cast<uint16_t>(dot + 1);
  const std::string_view after = name.substr(dot + 1, 64);
  return after.find_first_of("\\/") == std::string_view::npos;
}

std::string FileExtension(std::string_view name) {
  uint16_t pos = 0;
  if (!HasFileExtension(name, pos))
    return std::string();
  // The 1-based position of the dot is also the 0-based index of the character after it. In
  // "LABEL.DATA" pos is 6, where "DAT" starts; for a name ending in '.' it equals the size and
  // substr yields an empty text.
  return shortStr(name.substr(pos, 3));
}

} // namespace quivel::recordstore
