#pragma once

// Decoders of the packed fields in the fixed-size record files of other logging programs
// ("QW", "SWISSLOG (DOS)", "WINLOG 2", "DXLOG 6.8"): dates, times, mode codes, a QSL letter,
// RST values and frequencies. Each one turns the raw field into text and never fails: values
// it does not know give an empty text, impossible dates and times the blanked picture.
//
// Dates come out as "dd.mm.yyyy", times as "hh:mm"; a time is impossible when its hours are
// above 23 or its minutes above 59. Two-digit years 0 to 39 (1900 + y below
// 1940) belong to the 21st century.

#include <cstdint>
#include <string>

namespace quivel::logbook {

// Date stored as the integer yyyymmdd.
std::string DecodeQwDate(int32_t value);
// Time stored as the integer hhmm.
std::string DecodeQwTime(uint16_t value);
std::string DecodeQwMode(uint8_t code);

// Date packed into a word: bits 0-4 day, 5-8 month, 9-15 year since 1900.
std::string DecodeSwissDate(uint16_t value);
// Time packed into a word: high byte hours, low byte minutes.
std::string DecodeSwissTime(uint16_t value);

// For columns a format leaves unread.
std::string DecodeEmpty();

std::string DecodeWinlogMode(uint8_t code);

// The date word of the Swiss layout with its two bytes in the opposite order; b0 is the first
// byte in the record.
std::string DecodeDxlogDate(uint8_t b0, uint8_t b1);
std::string DecodeDxlogTime(uint8_t hours, uint8_t minutes);
// Mode of the low four bits.
std::string DecodeDxlogMode(uint8_t value);
// QSL letter of the high four bits: "R", "S", "B", "N", "-", "X" or empty.
std::string DecodeDxlogFlag(uint8_t value);
// 10 x b0 + b1 when b1 is 1 to 9, else b0; as a number of at most three digits, trimmed.
std::string DecodeDxlogRst(uint8_t b0, uint8_t b1);
// 10000 x b0 + 100 x b1 + b2 in the picture "######.###".
std::string DecodeDxlogFreq(uint8_t b0, uint8_t b1, uint8_t b2);

} // namespace quivel::logbook
