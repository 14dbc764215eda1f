#include "platform/codepage.h"

#include <array>

namespace quivel::platform {

namespace {

// 0x80..0x9F of Windows-1252; the rest of the code page equals Latin-1. The unassigned
// bytes keep their own number (C1 controls).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

struct CaseTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
};

constexpr CaseTables makeCaseTables() {
  CaseTables t;
  for (int c = 0; c < 256; ++c) {
    t.upper[c] = static_cast<uint8_t>(c);
    t.lower[c] = static_cast<uint8_t>(c);
  }
  auto pair = [&t](int small, int capital) {
    t.upper[small] = static_cast<uint8_t>(capital);
    t.lower[capital] = static_cast<uint8_t>(small);
  };
  for (int c = 'a'; c <= 'z'; ++c)
    pair(c, c - 32);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) // the division sign has no capital (0xD7 is the multiplication sign)
      pair(c, c - 32);
  pair(0x9A, 0x8A); // š Š
  pair(0x9C, 0x8C); // œ Œ
  pair(0x9E, 0x8E); // ž Ž
  pair(0xFF, 0x9F); // ÿ Ÿ
  return t;
}

constexpr CaseTables kCase = makeCaseTables();

struct OemTables {
  std::array<uint8_t, 256> toAnsi{};
  std::array<uint8_t, 256> toOem{};
};

constexpr OemTables makeOemTables() {
  OemTables t;
  for (int c = 0; c < 256; ++c) {
    t.toAnsi[c] = static_cast<uint8_t>(c);
    t.toOem[c] = static_cast<uint8_t>(c);
  }
  // OEM -> ANSI, with 251 read as 'Y' (that direction only).
  t.toAnsi[132] = 228; // ä
  t.toAnsi[142] = 196; // Ä
  t.toAnsi[148] = 246; // ö
  t.toAnsi[153] = 214; // Ö
  t.toAnsi[154] = 220; // Ü
  t.toAnsi[129] = 252; // ü
  t.toAnsi[225] = 223; // ß
  t.toAnsi[251] = 'Y';
  // ANSI -> OEM: the seven German letters.
  t.toOem[196] = 142;
  t.toOem[214] = 153;
  t.toOem[220] = 154;
  t.toOem[228] = 132;
  t.toOem[246] = 148;
  t.toOem[252] = 129;
  t.toOem[223] = 225;
  return t;
}

constexpr OemTables kOem = makeOemTables();

} // namespace

char32_t cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F)
    return kCp1252High[byte - 0x80];
  return byte;
}

int unicodeToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == codePoint)
      return static_cast<int>(0x80 + i);
  return -1;
}

uint8_t upperCp1252(uint8_t byte) {
  return kCase.upper[byte];
}
uint8_t lowerCp1252(uint8_t byte) {
  return kCase.lower[byte];
}

std::string upperCp1252(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = static_cast<char>(kCase.upper[static_cast<uint8_t>(c)]);
  return out;
}

std::string lowerCp1252(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    c = static_cast<char>(kCase.lower[static_cast<uint8_t>(c)]);
  return out;
}

uint8_t oemUmlautToAnsi(uint8_t byte) {
  return kOem.toAnsi[byte];
}
uint8_t ansiUmlautToOem(uint8_t byte) {
  return kOem.toOem[byte];
}

} // namespace quivel::platform
