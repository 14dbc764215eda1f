/*
 * Pins down the byte conversions between Windows-1252, Unicode, the OEM code page and QString.
 * Tables of known pairs are checked in both directions, and loops over all 256 byte values show
 * that nothing is lost on the way to Unicode and back. Input without a counterpart has its own
 * rule per function: -1 for a single code point, an unchanged byte for case and OEM mapping, a
 * question mark in text.
 */
#include "platform/codepage.h"
#include "platform/gui/qtext.h"

#include <gtest/gtest.h>

namespace {

using namespace quivel::platform;

TEST(Cp1252, MapsThe80To9FRangeAndRoundTripsEveryByte) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
  };
  // 0x81 and 0x9D have no character in Windows-1252; they map to the control codes of the same
  // number, without which the round trip below would fail.
  const Case cases[] = {{0x41, U'A'},   {0x80, 0x20AC}, {0x8A, 0x0160}, {0x9F, 0x0178},
                        {0x96, 0x2013}, {0xE4, 0x00E4}, {0xDF, 0x00DF}, {0x81, 0x0081},
                        {0x9D, 0x009D}, {0xA0, 0x00A0}, {0xFF, 0x00FF}, {0x00, 0x0000}};
  for (const Case &c : cases) {
    EXPECT_EQ(cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
    EXPECT_EQ(unicodeToCp1252(c.unicode), c.byte) << int(c.byte);
  }
  // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(unicodeToCp1252(cp1252ToUnicode(static_cast<uint8_t>(b))), b);
  EXPECT_EQ(unicodeToCp1252(0x4E2D), -1);
  // The first code point past one byte: cutting it down to its low byte would give 0x00 instead of
  // -1.
  EXPECT_EQ(unicodeToCp1252(0x0100), -1); // A with macron
  EXPECT_EQ(unicodeToCp1252(0x1F600), -1);
}

TEST(Cp1252, FullUpperCasingDiffersFromTheGermanOne) {
  struct Case {
    uint8_t small;
    uint8_t capital;
  };
  // Pairs that upper-case and lower-case into each other.
  const Case pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE4, 0xC4}, {0xF6, 0xD6},
                        {0xFC, 0xDC}, {0xE9, 0xC9}, {0xE0, 0xC0}, {0xFE, 0xDE},
                        {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  // Most pairs lie 0x20 apart, but those in the 0x80 to 0x9F range do not: 0xFF goes with 0x9F and
  // 0x9A with 0x8A.
  for (const Case &c : pairs) {
    EXPECT_EQ(upperCp1252(c.small), c.capital) << int(c.small);
    EXPECT_EQ(lowerCp1252(c.capital), c.small) << int(c.capital);
  }
  // Bytes without a case partner stay.
  for (uint8_t b : {uint8_t{0xDF}, uint8_t{0xB5}, uint8_t{0xF7}, uint8_t{0xD7}, uint8_t{'1'},
                    uint8_t{0x80}, uint8_t{'Z'}})
    EXPECT_EQ(upperCp1252(b), b) << int(b);
  // The multiplication sign stands among the capitals; simply adding 0x20 would turn it into 0xF7,
  // the division sign.
  EXPECT_EQ(lowerCp1252(uint8_t{0xD7}), 0xD7);
  // The literal is split after \xDF because a following e would be read as a further hex digit.
  // Sharp s stays one byte and is not widened to SS.
  EXPECT_EQ(upperCp1252(std::string_view("stra\xDF"
                                         "e \xE9t\xE9 \xF6l")),
            "STRA\xDF"
            "E \xC9T\xC9 \xD6L");
  EXPECT_EQ(lowerCp1252(std::string_view("\xC4RGER \x8A")), "\xE4rger \x9A");
}

TEST(OemCodePage, GermanLettersMapBothWays) {
  struct Case {
    uint8_t oem;
    uint8_t ansi;
  };
  const Case letters[] = {{132, 228}, {142, 196}, {148, 246}, {153, 214},
                          {154, 220}, {129, 252}, {225, 223}};
  for (const Case &c : letters) {
    EXPECT_EQ(oemUmlautToAnsi(c.oem), c.ansi);
    EXPECT_EQ(ansiUmlautToOem(c.ansi), c.oem);
  }
  // One-way: 251 becomes Y, yet Y goes back as itself and not as 251.
  EXPECT_EQ(oemUmlautToAnsi(251), 'Y');
  EXPECT_EQ(ansiUmlautToOem('Y'), 'Y');
  // 0x95 comes right after 148, the o umlaut, and passes through unchanged.
  EXPECT_EQ(oemUmlautToAnsi(0x94 + 1), 0x95);
  EXPECT_EQ(ansiUmlautToOem(0xE9), 0xE9); // e acute has no OEM mapping here
}

TEST(QtEdge, ConvertsWindows1252ToQStringAndBack) {
  const std::string stored("Gr\xFC\xDF"
                           "e \x80 \x84x\x93");
  const QString shown = toQString(stored);
  EXPECT_EQ(shown, QString::fromUtf16(u"Gr\u00FC\u00DFe \u20AC \u201Ex\u201C"));
  EXPECT_EQ(fromQString(shown), stored);
  // A text without the bytes 0x80-0x9F, converted by another road, reads the same.
  EXPECT_EQ(toQString("Gr\xFC\xDF"
                      "e \xA0\xFF~"),
            QString::fromUtf16(u"Gr\u00FC\u00DFe \u00A0\u00FF~"));

  // Holds a zero byte first, so both conversions must go by the string's length and not stop at a
  // terminator.
  std::string every;
  for (int b = 0; b < 256; ++b)
    every.push_back(static_cast<char>(b));
  EXPECT_EQ(fromQString(toQString(every)), every);
}

TEST(QtEdge, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // A CJK character, a character outside the basic plane (one '?' for its surrogate pair)
  // and a lone surrogate.
  const QString text = QString::fromUtf16(u"A\u4E2DB") + QString::fromUcs4(U"\U0001F600") +
                       QChar(0xD800) + QStringLiteral("C");
  // Character by character: A, ? for the CJK one, B, ? for the surrogate pair, ? for the lone
  // surrogate, C.
  EXPECT_EQ(fromQString(text), "A?B??C");
}

} // namespace
