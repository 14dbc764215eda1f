#pragma once

// Length-prefixed strings as they are stored in records: one length byte followed by N
// character bytes, N at most 255. The type has alignment 1 and size N + 1, so it can stand
// inside #pragma pack(push, 1) record structs and be copied with memcpy.
//
// The stored length byte is never trusted: a damaged or foreign record may hold a length
// above N, and every read clamps it to N.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quivel::platform {

// The longest text a short string can hold.
inline constexpr std::size_t kShortStringMax = 255;

// The text cut to at most n characters.
inline std::string cutTo(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, std::min(s.size(), n)));
}

// The text cut to the 255 characters of a short string.
inline std::string shortStr(std::string_view s) {
  return cutTo(s, kShortStringMax);
}

template <std::size_t N> struct ShortString {
  static_assert(N >= 1 && N <= kShortStringMax, "a short string holds 1 to 255 characters");

  static constexpr std::size_t capacity = N;

  uint8_t len{};
  char chars[N]{};

  ShortString() = default;
  // The text, cut to N characters.
  ShortString(std::string_view s) { assign(s); }
  ShortString(const char *s) { assign(std::string_view(s)); }
  ShortString(const std::string &s) { assign(std::string_view(s)); }

  // Stores the text cut to N characters; the unused bytes after it are cleared, so equal
  // texts give equal bytes.
  void assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    std::memset(chars, 0, N);
    if (n > 0)
      std::memcpy(chars, s.data(), n);
    len = static_cast<uint8_t>(n);
  }
  ShortString &operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  ShortString &operator=(const char *s) {
    assign(std::string_view(s));
    return *this;
  }
  ShortString &operator=(const std::string &s) {
    assign(std::string_view(s));
    return *this;
  }

  // The number of characters, the stored length byte clamped to N.
  std::size_t size() const { return std::min<std::size_t>(len, N); }
  bool empty() const { return size() == 0; }
  // The stored length byte as it stands (may exceed N in a damaged record).
  uint8_t rawLength() const { return len; }
  // True when the stored length byte lies within N.
  bool lengthValid() const { return len <= N; }

  std::string_view view() const { return std::string_view(chars, size()); }
  std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }

  // Character i (0-based) of the text; i must lie below size().
  char operator[](std::size_t i) const { return chars[i]; }

  void clear() {
    len = 0;
    std::memset(chars, 0, N);
  }

  friend bool operator==(const ShortString &a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString &a, const std::string &b) {
    return a.view() == std::string_view(b);
  }
  friend bool operator==(const ShortString &a, const char *b) {
    return a.view() == std::string_view(b);
  }
  friend bool operator==(const ShortString &a, const ShortString &b) {
    return a.view() == b.view();
  }
};

static_assert(sizeof(ShortString<1>) == 2 && alignof(ShortString<1>) == 1);
static_assert(sizeof(ShortString<255>) == 256);
static_assert(std::is_trivially_copyable_v<ShortString<10>>);
static_assert(std::is_standard_layout_v<ShortString<10>>);

} // namespace quivel::platform
