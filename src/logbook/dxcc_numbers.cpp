/*
 * Answers questions about DXCC entities from one constant table held in the program, without
 * reading a file. A number is looked up by position, entry n - 1 for entity n, while a text is
 * looked up by comparing it with the entries one after another. The position is the only link
 * between an entity and its number, so an entry put in or taken out in the middle would shift the
 * numbers after it. Nothing here changes at run time, so the functions share no state and may be
 * called in any order.
 */
#include "logbook/dxcc_numbers.h"

#include "platform/runtime.h"

#include <algorithm>

namespace quivel::logbook {

namespace {

// Entity prefixes by DXCC number 1 to 520, blank-padded to five characters; numbers without an
// entity hold five blanks.
constexpr std::array<std::string_view, kDxccNumberCount> kDxccNumbers{{
    "VE   ", "A1   ", "YA   ", "3B6  ", "OH0  ", "KL7  ", "ZA   ", "VQ9A ", // 1-8
    "KH8  ", "FT5Z ", "VU4  ", "VP2E ", "CE9  ", "EK   ", "RA-AS", "ZL9  ", // 9-16
    "YV0  ", "4K   ", "HK0B ", "KH1  ", "EA6  ", "T8   ", "1B   ", "3Y/B ", // 17-24
    "ZC5  ", "VQ6  ", "EU   ", "KZ5  ", "EA8  ", "PK6  ", "T31  ", "EA9  ", // 25-32
    "VQ9  ", "ZL7  ", "VK9X ", "FO/C ", "TI9  ", "VK9C ", "FHC  ", "SV9  ", // 33-40
    "FT5W ", "CR8D ", "KP5  ", "VQ9D ", "SV5  ", "9M6  ", "CE0Y ", "T32  ", // 41-48
    "3C   ", "XE   ", "E3   ", "ES   ", "ET   ", "RA-EU", "VQ9F ", "PY0F ", // 49-56
    "FQ8  ", "FI8  ", "FF   ", "C6   ", "R1FJ ", "8P   ", "FY   ", "VP9  ", // 57-64
    "VP2V ", "V3   ", "FN8  ", "8Z5  ", "ZF   ", "CM   ", "HC8  ", "HI   ", // 65-72
    "     ", "YS   ", "4L   ", "TG   ", "J3   ", "HH   ", "FG   ", "HR   ", // 73-80
    "DLDM ", "6Y   ", "     ", "FM   ", "PJ2- ", "YN   ", "     ", "HP   ", // 81-88
    "VP5  ", "9Y   ", "P4   ", "     ", "1G   ", "V2   ", "J7   ", "VP2M ", // 89-96
    "J6   ", "J8   ", "FR/G ", "LU   ", "CR8G ", "ZD4  ", "KH2  ", "CP   ", // 97-104
    "KG4  ", "GU   ", "3X   ", "PY   ", "J5   ", "KH6  ", "VK0H ", "CE   ", // 105-112
    "EA9I ", "GD   ", "I5   ", "HK   ", "4U1I ", "JX   ", "PK   ", "HC   ", // 113-120
    "     ", "GJ   ", "KH3  ", "FR/J ", "CE0Z ", "RA2  ", "VS9K ", "UN1  ", // 121-128
    "8R   ", "UN   ", "FT5X ", "ZP   ", "ZL8  ", "KH5K ", "EX   ", "OA   ", // 129-136
    "HL   ", "KH7K ", "VS9H ", "PZ   ", "VP8  ", "VU7  ", "XW   ", "CX   ", // 137-144
    "YL   ", "LY   ", "VK9L ", "YV   ", "CU   ", "VK   ", "R1MV ", "XX9  ", // 145-152
    "VK0M ", "4W   ", "VS2  ", "     ", "C2   ", "YJ   ", "8Q   ", "A3   ", // 153-160
    "HK0M ", "FK   ", "P2   ", "C9M  ", "3B8  ", "KH0  ", "OJ0  ", "V7   ", // 161-168
    "FH   ", "ZL   ", "VK9M ", "VP6  ", "V6   ", "KH4  ", "FO/F ", "3D2  ", // 169-176
    "JD1M ", "1M   ", "ER   ", "SV/A ", "C9   ", "KP1  ", "PK5  ", "JZ0  ", // 177-184
    "H4   ", "VO   ", "5U   ", "ZK2  ", "VK9N ", "5W   ", "E5/N ", "JD1O ", // 185-192
    "KR6  ", "7J1  ", "3C0  ", "ZC6  ", "KH5  ", "P2P  ", "3Y/P ", "CR10 ", // 193-200
    "ZS8  ", "KP4  ", "C3   ", "XF4  ", "ZD8  ", "OE   ", "3B9  ", "9U5  ", // 201-208
    "ON   ", "9S4  ", "CY0  ", "LZ   ", "FS   ", "TK   ", "5B   ", "HK0S ", // 209-216
    "CE0X ", "OKOM ", "S9   ", "VS4  ", "OZ   ", "OY   ", "G    ", "OH   ", // 217-224
    "IS0  ", "8Z4  ", "F    ", "HK0SB", "DMY2 ", "DL   ", "AC3  ", "T5   ", // 225-232
    "ZB2  ", "E5/S ", "VP8G ", "SV   ", "OX   ", "VP8O ", "HA   ", "VP8W ", // 233-240
    "VP8S ", "TF   ", "VS9A ", "ST0  ", "EI   ", "1A   ", "1S   ", "I    ", // 241-248
    "V4   ", "ZD7  ", "HB0  ", "CY9  ", "PY0S ", "LX   ", "PJ7- ", "CT3  ", // 249-256
    "9H   ", "PK4  ", "JW   ", "3A   ", "KS4  ", "EY   ", "PA   ", "CN2  ", // 257-264
    "GI   ", "LA   ", "P2T  ", "AC4  ", "SP   ", "ZK3  ", "I1   ", "CT   ", // 265-272
    "PY0T ", "ZD9  ", "YO   ", "FR/T ", "FP   ", "T7   ", "GM   ", "EZ   ", // 273-280
    "EA   ", "T2   ", "ZC4  ", "SM   ", "KP2  ", "5X   ", "HB9  ", "UR   ", // 281-288
    "4U1U ", "     ", "K    ", "UK   ", "3W   ", "GW   ", "HV   ", "YU   ", // 289-296
    "KH9  ", "FW   ", "9M2  ", "     ", "T30  ", "S0   ", "VK9W ", "A9   ", // 297-304
    "S2   ", "A5   ", "VQ1  ", "TI   ", "XZ   ", "     ", "     ", "XU   ", // 305-312
    "     ", "     ", "4S   ", "     ", "     ", "BY   ", "     ", "     ", // 313-320
    "VR2  ", "     ", "     ", "VU   ", "     ", "     ", "YB   ", "     ", // 321-328
    "     ", "EP   ", "     ", "     ", "YI   ", "     ", "     ", "4X   ", // 329-336
    "     ", "     ", "JA   ", "     ", "     ", "JY   ", "     ", "     ", // 337-344
    "V8   ", "     ", "     ", "9K   ", "     ", "     ", "     ", "     ", // 345-352
    "     ", "OD   ", "     ", "     ", "     ", "     ", "     ", "     ", // 353-360
    "     ", "     ", "JT   ", "     ", "     ", "     ", "     ", "     ", // 361-368
    "9N   ", "A4   ", "     ", "AP   ", "     ", "     ", "DU   ", "A7   ", // 369-376
    "     ", "HZ   ", "S7   ", "     ", "9V   ", "J2   ", "     ", "YK   ", // 377-384
    "     ", "BV   ", "HS   ", "     ", "     ", "TA   ", "A6   ", "     ", // 385-392
    "     ", "     ", "     ", "     ", "     ", "     ", "     ", "7X   ", // 393-400
    "D2   ", "A2   ", "     ", "9U   ", "     ", "TJ   ", "     ", "TL   ", // 401-408
    "D4   ", "TT   ", "D6   ", "TN   ", "     ", "9Q   ", "     ", "TY   ", // 409-416
    "     ", "     ", "     ", "TR   ", "     ", "C5   ", "     ", "9G   ", // 417-424
    "     ", "     ", "     ", "TU   ", "     ", "5Z   ", "     ", "7P   ", // 425-432
    "P5   ", "EL   ", "     ", "5A   ", "     ", "5R   ", "     ", "7Q   ", // 433-440
    "     ", "TZ   ", "     ", "5T   ", "     ", "CN   ", "     ", "     ", // 441-448
    "     ", "5N   ", "     ", "Z2   ", "FR   ", "9X   ", "     ", "6W   ", // 449-456
    "     ", "9L   ", "     ", "3D2/R", "     ", "ZS   ", "     ", "V5   ", // 457-464
    "     ", "ST   ", "     ", "3DA  ", "     ", "5H   ", "     ", "     ", // 465-472
    "     ", "3V   ", "     ", "     ", "     ", "SU   ", "     ", "XT   ", // 473-480
    "     ", "9J   ", "5V   ", "     ", "     ", "     ", "     ", "ZS9  ", // 481-488
    "3D2/C", "T33  ", "     ", "7O   ", "ZS0  ", "     ", "     ", "     ", // 489-496
    "9A   ", "     ", "S5   ", "     ", "E7   ", "Z3   ", "OK   ", "OM   ", // 497-504
    "BV9P ", "BS7  ", "H40  ", "FO/A ", "FO/M ", "E4   ", "4W6  ", "TX0  ", // 505-512
    "VP6D ", "4O   ", "KH8S ", "FJ   ", "PJ2  ", "PJ7  ", "PJ5  ", "PJ4  ", // 513-520
}};

// Gives the entry without the blanks that pad it to five characters: "DL   " becomes "DL", and
// "RA-EU", which fills all five places, stays as it is. The parameter is a copy of the view, so
// shortening it leaves the table alone, and the result still points into the table's own text.
std::string_view trimmedEntry(std::string_view entry) {
  // The test for empty has to come first: an entry of five blanks shrinks to nothing, and back()
  // may not be called on an empty view.
  while (!entry.empty() && entry.back() == ' ')
    entry.remove_suffix(1);
  return entry;
}

} // namespace

// Hands out the table itself, not a copy, so the reference and the views in it stay valid for the
// whole run. A caller that indexes it must subtract 1 from the entity number and check the range
// first, as DxccPrefixByNumber does.
const std::array<std::string_view, kDxccNumberCount> &DxccNumberTable() {
  return kDxccNumbers;
}

// Only the table's side is trimmed and neither side is changed in case, so "DL" is found while "DL
// " and "dl" are not. The text must equal a whole entry: "PJ2-" (number 85) and "PJ2" (number 517)
// are two different matches. The answer does not tell which number matched.
bool IsDxccNumberTableEntry(std::string_view text) {
  // The entries are in number order, not sorted by prefix, so the search goes through them from
  // the start and ends at the first match.
  return std::any_of(kDxccNumbers.begin(), kDxccNumbers.end(),
                     [text](std::string_view entry) { return trimmedEntry(entry) == text; });
}

std::string DxccPrefixByNumber(std::string_view numberText) {
  // The whole text must be a decimal number, as the run time's conversion reads it.
  int code = 0;
  const int32_t number = platform::ValInt(numberText, code);
  // The conversion's error code is tested first, so the number counts only when the whole text
  // could be read. The range test must stand before the table access below, since 0 or 521 would
  // index outside the array.
  if (code != 0 || number < 1 || number > static_cast<int32_t>(kDxccNumberCount))
    return {};
  // "1" reads index 0 and gives "VE   ", "520" reads index 519 and gives "PJ4  ". A number in
  // range without an entity, such as "73", gives five blanks and not the empty text, so a caller
  // that tests only for empty takes it for a prefix.
  return std::string(kDxccNumbers[static_cast<size_t>(number - 1)]);
}

} // namespace quivel::logbook
