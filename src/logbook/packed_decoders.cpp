/*
 * Takes packed numbers and bytes apart into day, month and year, hours and minutes, or a table
 * index, and turns the parts into text. The decoders differ in how they split their input; the
 * shared helpers dateText, timeText and tableName do the rest, so a change to a picture or to the
 * handling of bad values there reaches several record formats at once. Nothing is kept between
 * calls, so they may come in any order.
 */
#include "logbook/packed_decoders.h"

#include "recordstore/dates.h"
#include "recordstore/strings.h"

#include <array>

namespace quivel::logbook {

namespace {

constexpr const char *kPackedDatePicture = "dd.mm.yyyy";
constexpr const char *kTimePicture = "hh:mm";

std::string dateText(int day, int month, int year) {
  return recordstore::FormatDate(kPackedDatePicture, recordstore::DMYToDate(day, month, year));
}

// 1900 + y, moved into the 21st century when it lies below the two-digit-year window's
// start (1940).
int centuryYear(int yearsSince1900) {
  // The packed year has seven bits and reaches 127. Values from 100 up already name their century
  // (103 gives 2003) and must bypass the window, which is meant for two digits.
  return yearsSince1900 < 100 ? recordstore::WindowYear(yearsSince1900) : 1900 + yearsSince1900;
}

// An impossible time (hours above 23, minutes above 59) gives the blanked picture; a stored
// 0xFFFF, the usual mark of a missing time, is one of them.
std::string timeText(int hours, int minutes) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
    return recordstore::FormatTime(kTimePicture, recordstore::kNoTime);
  return recordstore::FormatTime(
      kTimePicture,
      recordstore::HMSToTime(static_cast<uint8_t>(hours), static_cast<uint8_t>(minutes), 0));
}

template <size_t N> std::string tableName(const std::array<const char *, N> &table, unsigned code) {
  // The bound is tested before the table is read, and a null entry marks a code without a name;
  // building a string from a null pointer would be undefined.
  if (code < N && table[code] != nullptr)
    return table[code];
  return {};
}

constexpr std::array<const char *, 14> kQwModes{nullptr, "SSB",   "CW",     "FM",    "RTTY",
                                                "SSTV",  "PR",    "PACTOR", "AMTOR", "CLOVER",
                                                "ATV",   nullptr, "AM",     "FAX"};

constexpr std::array<const char *, 12> kWinlogModes{
    nullptr, "FM", "SSB", "CW", "AM", nullptr, "RTTY", "AMTOR", "SSTV", "ATV", nullptr, "SAT"};

constexpr std::array<const char *, 16> kDxlogModes{
    "FM",    "AM",    "SSB",  "RTTY", "ATV",   nullptr, nullptr, nullptr,
    nullptr, nullptr, "SSTV", "CW",   nullptr, nullptr, nullptr, "FAX"};

} // namespace

std::string DecodeQwDate(int32_t value) {
  // 20240315 splits into day 15, month 315 / 100 = 3 and year 2024, so no century has to be
  // guessed.
  return dateText(value % 100, (value % 10000) / 100, value / 10000);
}

std::string DecodeQwTime(uint16_t value) {
  // 1435 gives 14 and 35; 0xFFFF is 65535 and gives 655 hours, which timeText blanks.
  return timeText(value / 100, value % 100);
}

std::string DecodeQwMode(uint8_t code) {
  return tableName(kQwModes, code);
}

std::string DecodeSwissDate(uint16_t value) {
  // 50799 is 99 * 512 + 3 * 32 + 15, hence 15.03.1999.
  return dateText(value & 31, (value >> 5) & 15, centuryYear(value >> 9));
}

std::string DecodeSwissTime(uint16_t value) {
  return timeText(value >> 8, value & 0xFF);
}

std::string DecodeEmpty() {
  return {};
}

std::string DecodeWinlogMode(uint8_t code) {
  return tableName(kWinlogModes, code);
}

std::string DecodeDxlogDate(uint8_t b0, uint8_t b1) {
  // The month straddles the bytes: its top bit is bit 0 of b0, its lower three are the top of b1.
  // With b0 = 199 and b1 = 79 the month is 8 + 2 = 10, the day 15 and the year 99.
  return dateText(b1 & 31, 8 * (b0 & 1) + (b1 >> 5), centuryYear(b0 >> 1));
}

std::string DecodeDxlogTime(uint8_t hours, uint8_t minutes) {
  return timeText(hours, minutes);
}

std::string DecodeDxlogMode(uint8_t value) {
  return tableName(kDxlogModes, value & 0x0F);
}

std::string DecodeDxlogFlag(uint8_t value) {
  switch (value >> 4) {
  case 1:
    return "R";
  case 2:
    return "S";
  case 3:
    return "B";
  case 4:
    return "N";
  case 6:
    return "-";
  case 15:
    return "X";
  default:
    return {};
  }
}

std::string DecodeDxlogRst(uint8_t b0, uint8_t b1) {
  // 59 and 9 give 599, while 59 and 0 stay the two-digit 59.
  const int32_t rst = (b1 >= 1 && b1 <= 9) ? 10 * b0 + b1 : b0;
  return recordstore::TrimStr(recordstore::FormatLong("###", rst));
}

std::string DecodeDxlogFreq(uint8_t b0, uint8_t b1, uint8_t b2) {
  const double value = 10000.0 * b0 + 100.0 * b1 + b2;
  return recordstore::FormatReal("######.###", value);
}

} // namespace quivel::logbook
