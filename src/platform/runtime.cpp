#include "platform/runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quivel::platform {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Adds one unit in the last place of a decimal text of digits and at most one '.', carrying
// leftwards ("9.99" -> "10.00").
void incrementDecimal(std::string &digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.')
      continue;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |x| in fixed-point notation with `decimals` digits, rounded half away from zero on the
// exact binary value. to_chars rounds correctly, but an exact tie would go to even; a tie is
// only possible when |x| has at most decimals + 1 decimal places, that is when
// |x| * 2^(decimals + 1) is a whole number, and then the text with one more digit is exact
// and can be rounded by hand.
std::string fixedMagnitude(double a, int decimals) {
  // 309 integer digits of the largest double, the point, 65 decimals.
  char buf[400];
  const double scaled = std::ldexp(a, decimals + 1);
  if (scaled == std::trunc(scaled)) {
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals + 1);
    std::string text(buf, r.ptr);
    const char last = text.back();
    text.pop_back();
    if (decimals == 0)
      text.pop_back(); // the '.' before the dropped digit
    if (last >= '5')
      incrementDecimal(text);
    return text;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string padLeft(std::string s, int width) {
  if (width > 0 && s.size() < static_cast<std::size_t>(width))
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

} // namespace

std::string StrFixed(double x, int width, int decimals) {
  decimals = std::clamp(decimals, 0, 64);
  std::string body;
  if (std::isnan(x)) {
    body = "NAN";
  } else if (std::isinf(x)) {
    body = x < 0 ? "-INF" : "INF";
  } else {
    body = fixedMagnitude(std::fabs(x), decimals);
    const bool zero =
        std::all_of(body.begin(), body.end(), [](char c) { return c == '0' || c == '.'; });
    if (std::signbit(x) && !zero)
      body.insert(body.begin(), '-');
  }
  return padLeft(std::move(body), width);
}

std::string StrInt(int64_t n, int width) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return padLeft(std::string(buf, r.ptr), width);
}

double ValReal(std::string_view text, int &code) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  int intDigits = 0; // significant digits before the point (leading zeros skipped)
  int leadingFracZeros = 0;
  bool anyNonZero = false;
  int mantissaDigits = 0;
  while (i < n && isDigit(text[i])) {
    if (text[i] != '0' || anyNonZero) {
      anyNonZero = true;
      ++intDigits;
    }
    ++mantissaDigits;
    ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) {
      if (!anyNonZero) {
        if (text[i] == '0')
          ++leadingFracZeros;
        else
          anyNonZero = true;
      }
      ++mantissaDigits;
      ++i;
    }
  }
  if (mantissaDigits == 0) {
    code = static_cast<int>(i) + 1;
    return 0;
  }
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      expNegative = text[i] == '-';
      ++i;
    }
    int expDigits = 0;
    while (i < n && isDigit(text[i])) {
      exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 100000000);
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) {
      code = static_cast<int>(i) + 1;
      return 0;
    }
    if (expNegative)
      exponent = -exponent;
  }
  if (i != n) {
    code = static_cast<int>(i) + 1;
    return 0;
  }
  code = 0;
  if (!anyNonZero)
    return negative ? -0.0 : 0.0;
  double value = 0;
  const std::string_view number = text.substr(mantissaStart);
  auto r = std::from_chars(number.data(), number.data() + number.size(), value,
                           std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the first significant digit tells overflow from underflow.
    const long long magnitude =
        (intDigits > 0 ? intDigits - 1 : -(leadingFracZeros + 1)) + exponent;
    if (magnitude > 0) {
      code = static_cast<int>(n);
      return 0;
    }
    value = 0;
  } else if (r.ec != std::errc() || r.ptr != number.data() + number.size()) {
    code = static_cast<int>(n);
    return 0;
  }
  return negative ? -value : value;
}

int32_t ValInt(std::string_view text, int &code) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t value = 0;
  int digits = 0;
  while (i < n && isDigit(text[i])) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) {
      code = static_cast<int>(i) + 1;
      return 0;
    }
    ++digits;
    ++i;
  }
  if (digits == 0 || i != n) {
    code = static_cast<int>(i) + 1;
    return 0;
  }
  code = 0;
  return static_cast<int32_t>(negative ? -value : value);
}

namespace {

int64_t clampToInt64(double r) {
  if (std::isnan(r))
    return 0;
  // 2^63 is exactly representable; everything at or above it is out of range.
  if (r >= 9223372036854775808.0)
    return std::numeric_limits<int64_t>::max();
  if (r < -9223372036854775808.0)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

} // namespace

int64_t Round(double x) {
  return clampToInt64(std::nearbyint(x));
}

int64_t Trunc(double x) {
  return clampToInt64(std::trunc(x));
}

} // namespace quivel::platform
