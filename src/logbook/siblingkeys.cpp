/*
 * Builds the index key strings for three QSO record layouts and the callbook records from raw
 * record bytes. A key function reads fields at fixed offsets, pads the texts to fixed widths,
 * joins them with one-character codes for mode and band and with date and time, and cuts the
 * result to the length listed for that key number. KQSO2000 and KEVAQSO9 share most of their keys
 * through sharedQsoKey, while KEVAQSO8 has its own offsets and its own call, mode and band coding.
 * A key number outside a layout's table gives length 0 and an empty key. The length tables and the
 * key functions therefore have to be changed together.
 */
#include "logbook/siblingkeys.h"

#include "logbook/bands.h"
#include "platform/realcodec.h"
#include "recordstore/dates.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quivel::logbook {

namespace {

// --- Bounded field access -----------------------------------------------------------------------

// The short string at `offset` with room for `capacity` characters; its length byte is bounded
// by the capacity and by the record's end.
std::string shortStringAt(std::string_view record, size_t offset, size_t capacity) {
  // This test also keeps the subtraction below from wrapping: with offset inside the record, size
  // - offset - 1 is at least 0.
  if (offset >= record.size())
    return {};
  size_t length = static_cast<unsigned char>(record[offset]);
  length = std::min<size_t>({length, capacity, record.size() - offset - 1});
  return std::string(record.substr(offset + 1, length));
}

char charAt(std::string_view record, size_t offset) {
  return offset < record.size() ? record[offset] : '\0';
}

int32_t int32At(std::string_view record, size_t offset) {
  // A Longint that does not fit wholly inside the record reads as 0, not as a partial value.
  uint8_t bytes[4]{};
  if (offset + 4 <= record.size())
    std::memcpy(bytes, record.data() + offset, 4);
  // The bytes are put together lowest first by shifts, so the result does not depend on the host's
  // byte order.
  return static_cast<int32_t>(
      static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
      static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

platform::Real48 real48At(std::string_view record, size_t offset) {
  platform::Real48 value;
  if (offset + 6 <= record.size())
    std::memcpy(value.bytes, record.data() + offset, 6);
  return value;
}

std::string padded(std::string_view s, uint8_t n) {
  return text::PadStr(s, n);
}

// Shortens but never lengthens: a key that comes out too short stays short, so the fixed widths
// have to come from the padding in the key functions. A length of 0, which the tables give for an
// unknown key number, empties the key.
std::string cutKey(std::string key, int length) {
  if (length <= 0)
    return {};
  if (key.size() > static_cast<size_t>(length))
    key.resize(static_cast<size_t>(length));
  return key;
}

// --- KQSO2000 and KEVAQSO9 -----------------------------------------------------------------------

namespace sib {
// String offsets point at the length byte, with the text starting one byte later. The call thus
// takes bytes 4 to 18, and the next field stands at 19.
constexpr size_t kCall = 4;      // String[14]
constexpr size_t kDok99 = 19;    // String[6], VOREX99
constexpr size_t kLocator = 26;  // String[6]
constexpr size_t kDate = 40;     // Longint day number
constexpr size_t kTime = 44;     // Longint seconds
constexpr size_t kFreq = 52;     // Real48, MHz
constexpr size_t kCol27 = 64;    // String[6]
constexpr size_t kMode = 71;     // String[6]
constexpr size_t kQslRcvd = 169; // character
constexpr size_t kDxcc = 196;    // String[6]
constexpr size_t kCol29 = 203;   // String[2]
constexpr size_t kCol31 = 209;   // String[2]
constexpr size_t kCol26 = 255;   // String[2]
constexpr size_t kCol53 = 258;   // String[6]
constexpr size_t kCol32 = 265;   // String[6]
constexpr size_t kCol51 = 272;   // character
constexpr size_t kDok2000 = 281; // String[8], VOREX2000 and ZENTRELLA
} // namespace sib

struct SiblingQso {
  // A view, not a copy: the caller's record bytes must stay alive while the struct is used.
  std::string_view record;

  std::string str(size_t offset, size_t capacity) const {
    return shortStringAt(record, offset, capacity);
  }
  // The date comes before the time, so keys compare by day first. The length tables allot 8
  // characters to the pair, 4 of them to the date, as key 14 shows with 14 + 4 = 18.
  std::string dateTime() const {
    return recordstore::DateToKey(int32At(record, sib::kDate)) +
           recordstore::TimeToKey(int32At(record, sib::kTime));
  }
  std::string date() const { return recordstore::DateToKey(int32At(record, sib::kDate)); }
  std::string modeText() const { return str(sib::kMode, 6); }
  char mode() const { return GetModeCode(modeText()); }
  char band() const { return GetBandCode(real48At(record, sib::kFreq)); }
  // The braces make a string of these two characters; with parentheses the first would be taken as
  // a repeat count.
  std::string modeBand() const { return std::string{mode(), band()}; }
  // The QSL-received mark, with the English 'Y' counted as the German 'J'.
  char qsl() const {
    const char c = charAt(record, sib::kQslRcvd);
    return c == 'Y' ? 'J' : c;
  }
};

// Entry key - 1 is the sum of the parts of that key. Key 4 is 6 for the text, 2 for mode and band
// and 8 for date and time, so 16; key 15 is 8 + 1 + 1 + 1 + 4 = 15. An entry smaller than its sum
// would cut off the end of the key, where the date or the band stands.
constexpr std::array<int, 16> kKqso2000Lengths{8, 22, 18, 16, 1,  16, 4,  8,
                                               8, 4,  4,  13, 13, 18, 15, 8};
constexpr std::array<int, 14> kKevaqso9Lengths{8, 22, 8, 16, 1, 16, 4, 8, 8, 4, 4, 13, 13, 18};
constexpr std::array<int, 12> kKevaqso8Lengths{8, 22, 8, 8, 16, 4, 4, 1, 1, 16, 4, 8};

template <size_t N> int lengthOf(const std::array<int, N> &lengths, int key) {
  return key >= 1 && key <= static_cast<int>(N) ? lengths[static_cast<size_t>(key - 1)] : 0;
}

// The keys both QSO layouts share (all but key 3, and keys 15 and 16 of KQSO2000).
std::string sharedQsoKey(const SiblingQso &q, int key) {
  switch (key) {
  case 1:
    return q.dateTime();
  case 2:
    // Takes the call as MakeCallKey converts it, whereas key 14 takes it as stored, so a search
    // has to prepare the call differently for the two keys.
    return padded(MakeCallKey(q.str(sib::kCall, 14), true), 14) + q.dateTime();
  case 4:
    return padded(q.str(sib::kDxcc, 6), 6) + q.modeBand() + q.dateTime();
  case 5:
    // One raw character without padding; a record that ends before it gives a zero character, not
    // an empty key.
    return std::string(1, charAt(q.record, sib::kCol51));
  case 6:
    return padded(q.str(sib::kCol32, 6), 6) + q.modeBand() + q.dateTime();
  case 7:
    return padded(q.str(sib::kCol26, 2), 2) + q.modeBand();
  case 8:
    return padded(q.str(sib::kLocator, 6), 6) + q.modeBand();
  case 9:
    return padded(q.str(sib::kCol53, 6), 6) + q.modeBand();
  case 10:
    return padded(q.str(sib::kCol29, 2), 2) + q.modeBand();
  case 11:
    return padded(q.str(sib::kCol31, 2), 2) + q.modeBand();
  case 12:
    // Band stands before mode class here, and key 13 holds the same parts with those two
    // exchanged. The order decides which partial searches an index can serve: key 12 finds a band
    // over all mode classes, key 13 a mode class over all bands.
    return padded(q.str(sib::kDxcc, 6), 6) + q.qsl() + q.band() +
           ModeClassChar(q.modeText(), true) + q.date();
  case 13:
    return padded(q.str(sib::kDxcc, 6), 6) + q.qsl() + ModeClassChar(q.modeText(), true) +
           q.band() + q.date();
  case 14:
    return padded(q.str(sib::kCall, 14), 14) + q.date();
  // KEVAQSO9 passes every key but 3 here, so its keys 15 and 16 end in this branch.
  default:
    return {};
  }
}

// --- KEVAQSO8 --------------------------------------------------------------------------------

namespace v98 {
// The same convention as in sib, but nearly all positions differ, so a SiblingQso must not be laid
// over such a record.
constexpr size_t kCall = 8;       // String[14]
constexpr size_t kLocator = 23;   // String[6]
constexpr size_t kDok = 37;       // String[6]
constexpr size_t kDate = 51;      // Longint
constexpr size_t kTime = 55;      // Longint
constexpr size_t kFreq = 63;      // Real48
constexpr size_t kMode = 82;      // String[6]
constexpr size_t kQslSent = 216;  // character
constexpr size_t kDxcc = 255;     // String[6]
constexpr size_t kCol31 = 262;    // String[2]
constexpr size_t kCol33 = 330;    // String[2]
constexpr size_t kCol26 = 686;    // String[2]
constexpr size_t kField689 = 689; // String[6]
constexpr size_t kCol34 = 696;    // String[6]
constexpr size_t kMark = 703;     // byte, 1 marks the QSO
} // namespace v98

// --- Callbooks -------------------------------------------------------------------------------

namespace cb {
constexpr size_t kCall = 4; // String[17]
} // namespace cb

} // namespace

int Kqso2000KeyLength(int key) {
  return lengthOf(kKqso2000Lengths, key);
}
int Kevaqso9KeyLength(int key) {
  return lengthOf(kKevaqso9Lengths, key);
}
int Kevaqso8KeyLength(int key) {
  return lengthOf(kKevaqso8Lengths, key);
}

int SiblingCallbookKeyLength(int key, bool jqcbuch) {
  static constexpr std::array<int, 13> kLengths{10, 6, 6, 10, 20, 4, 16, 6, 6, 6, 6, 6, 6};
  // Key 7 is the one whose length depends on the callbook kind: 8 + 10 characters with jqcbuch,
  // otherwise 6 + 10. The table's seventh entry just keeps the later keys in their places.
  if (key == 7)
    return jqcbuch ? 18 : 16;
  return lengthOf(kLengths, key);
}

bool SiblingKeyUnique(int key, bool callbook) {
  // One key per record kind is unique: the call in a callbook, and call with date and time in a
  // QSO file. Two QSOs whose call keys, day and time agree therefore share a unique key.
  return callbook ? key == 1 : key == 2;
}

std::string Kqso2000Key(std::string_view record, int key) {
  const SiblingQso q{record};
  std::string result;
  switch (key) {
  case 3:
    // Here the eight-character field is followed by mode, band, date and time, 18 characters in
    // all. Key 3 of KEVAQSO9 reads another offset, is 6 wide and stops after mode and band, so the
    // two are not interchangeable.
    result = padded(q.str(sib::kDok2000, 8), 8) + q.modeBand() + q.dateTime();
    break;
  case 15:
    // Passes false for satellite where keys 12 and 13 pass true, so one QSO can carry a different
    // class character in key 15.
    result = padded(q.str(sib::kDok2000, 8), 8) + q.qsl() + q.band() +
             ModeClassChar(q.modeText(), false) + q.date();
    break;
  case 16:
    result = padded(q.str(sib::kCol27, 6), 6) + q.modeBand();
    break;
  default:
    result = sharedQsoKey(q, key);
  }
  return cutKey(std::move(result), Kqso2000KeyLength(key));
}

std::string Kevaqso9Key(std::string_view record, int key) {
  const SiblingQso q{record};
  std::string result;
  if (key == 3)
    result = padded(q.str(sib::kDok99, 6), 6) + q.modeBand();
  else
    result = sharedQsoKey(q, key);
  return cutKey(std::move(result), Kevaqso9KeyLength(key));
}

std::string Kevaqso8Key(std::string_view record, int key) {
  auto str = [record](size_t offset, size_t capacity) {
    return shortStringAt(record, offset, capacity);
  };
  const std::string dateTime = recordstore::DateToKey(int32At(record, v98::kDate)) +
                               recordstore::TimeToKey(int32At(record, v98::kTime));
  // Mode and band are coded by GetModeCodeBasic and VorexBandCode, not by the functions SiblingQso
  // uses. A search value for these keys must be coded the same way.
  const std::string modeBand{GetModeCodeBasic(str(v98::kMode, 6)),
                             VorexBandCode(real48At(record, v98::kFreq))};
  std::string result;
  switch (key) {
  case 1:
    result = dateTime;
    break;
  case 2:
    result = padded(VorexCallKey(str(v98::kCall, 14), true), 14) + dateTime;
    break;
  case 3:
    result = padded(str(v98::kLocator, 6), 6) + modeBand;
    break;
  case 4:
    result = padded(str(v98::kDok, 6), 6) + modeBand;
    break;
  case 5:
    result = padded(str(v98::kDxcc, 6), 6) + modeBand + dateTime;
    break;
  case 6:
    result = padded(str(v98::kCol31, 2), 2) + modeBand;
    break;
  case 7:
    result = padded(str(v98::kCol33, 2), 2) + modeBand;
    break;
  case 8:
    // The mark is the byte value 1, not the character '1'. Any other value, or a record too short
    // to hold it, gives a blank.
    result = charAt(record, v98::kMark) == 1 ? "1" : " ";
    break;
  case 9:
    // The character goes in unchanged; the change of 'Y' to 'J' made by SiblingQso::qsl does not
    // apply here.
    result = std::string(1, charAt(record, v98::kQslSent));
    break;
  case 10:
    result = padded(str(v98::kCol34, 6), 6) + modeBand + dateTime;
    break;
  case 11:
    result = padded(str(v98::kCol26, 2), 2) + modeBand;
    break;
  case 12:
    result = padded(str(v98::kField689, 6), 6) + modeBand;
    break;
  default:
    break;
  }
  return cutKey(std::move(result), Kevaqso8KeyLength(key));
}

std::string SiblingCallbookKey(std::string_view record, int key, bool jqcbuch) {
  auto str = [record](size_t offset, size_t capacity) {
    return shortStringAt(record, offset, capacity);
  };
  // Up to 17 characters are read, but key 1 keeps no more than 10, so longer calls that agree in
  // their first 10 characters get the same unique key.
  const std::string call = str(cb::kCall, 17);
  std::string result;
  switch (key) {
  case 1:
    result = padded(call, 10);
    break;
  case 2:
    result = padded(str(29, 6), 6);
    break;
  case 3:
    result = padded(str(22, 6), 6);
    break;
  case 4:
    result = padded(str(96, 10), 10);
    break;
  case 5:
    result = padded(str(43, 20), 20);
    break;
  case 6:
    // Filled on the left, unlike the other texts, so short values line up at their right end.
    result = recordstore::PadLeft(str(107, 6), 4);
    break;
  case 7:
    // The leading field is another one in each callbook kind, at 299 with 8 characters or at 36
    // with 6. The jqcbuch flag must match the file, because SiblingCallbookKeyLength chooses the
    // length by the same flag.
    result = jqcbuch ? padded(str(299, 8), 8) + padded(call, 10)
                     : padded(str(36, 6), 6) + padded(call, 10);
    break;
  case 8:
  case 9:
  case 10:
  case 11:
  case 12:
  case 13: {
    // The six fields lie 11 bytes apart, so key 10 reads at 255. The case labels keep the index
    // within 0 to 5.
    static constexpr std::array<size_t, 6> kOffsets{233, 244, 255, 266, 277, 288};
    result = padded(str(kOffsets[static_cast<size_t>(key - 8)], 6), 6);
    break;
  }
  default:
    break;
  }
  return cutKey(std::move(result), SiblingCallbookKeyLength(key, jqcbuch));
}

// Folds the mode codes into a few classes. The satellite flag matters for two codes: 'd' is class
// '1' with it and '4' without, and 'k' is '4' with it and '9' without. Without the flag 'k'
// therefore cannot be told from an unknown mode.
char ModeClassChar(std::string_view modeText, bool satellite) {
  switch (GetModeCode(modeText)) {
  case 'a':
    return '2';
  case 'b':
  case 'c':
    return '1';
  case 'd':
    return satellite ? '1' : '4';
  case 'e':
  case 'f':
  case 'g':
  case 'j':
  case 'l':
    return '3';
  case 'k':
    return satellite ? '4' : '9';
  default:
    return '9';
  }
}

namespace {

struct VorexBandRow {
  // The lower limit is exclusive and the upper inclusive.
  double lower, upper, band;
};

constexpr std::array<VorexBandRow, 17> kVorexBandRows{{
    {1.814, 2.0, 160.0},
    {3.4999, 3.8, 80.0},
    {6.9999, 7.1, 40.0},
    {10.099, 10.2, 30.0},
    {13.9999, 14.35, 20.0},
    {18.0679, 18.168, 17.0},
    {20.9999, 21.45, 15.0},
    {24.889, 25.0, 12.0},
    {27.9999, 29.7, 10.0},
    {49.9999, 54.0, 6.0},
    {143.9999, 146.0, 2.0},
    {429.9999, 440.0, 0.7},
    {1239.9999, 1300.0, 0.23},
    {2319.9999, 2450.0, 0.13},
    {3399.9999, 3475.0, 0.09},
    {5649.9999, 5850.0, 0.06},
    {9999.9999, 10500.0, 0.03},
}};

// The letter is the band's place in this list, so 160 is 'a', 40 is 'c' and 0.03 is 'q'. Inserting
// or moving an entry would change the letters in keys already built. Every band value in
// kVorexBandRows has to occur here too; 0.0, meaning no band, matches nothing and gives a blank.
char vorexCodeOf(double band) {
  static constexpr std::array<double, 17> kBands{160, 80, 40,  30,   20,   17,   15,   12,  10,
                                                 6,   2,  0.7, 0.23, 0.13, 0.09, 0.06, 0.03};
  for (size_t i = 0; i < kBands.size(); ++i)
    if (CompareReal(5, 5, '=', band, kBands[i]))
      return static_cast<char>('a' + i);
  return ' ';
}

} // namespace

double VorexBand(double frequencyMHz) {
  for (const VorexBandRow &row : kVorexBandRows)
    if (frequencyMHz > row.lower && frequencyMHz <= row.upper)
      return row.band;
  return 0.0;
}

double VorexBand(const platform::Real48 &frequencyMHz) {
  // A stored frequency has already been rounded to six bytes, so the limits are brought to the
  // same precision before comparing. Otherwise a value entered exactly at an upper limit, such as
  // 7.1, could fall outside its band through rounding alone.
  const double f = frequencyMHz.toDouble();
  for (const VorexBandRow &row : kVorexBandRows)
    if (f > AtReal48Precision(row.lower) && f <= AtReal48Precision(row.upper))
      return row.band;
  return 0.0;
}

char VorexBandCode(double frequencyMHz) {
  return vorexCodeOf(VorexBand(frequencyMHz));
}

// Kevaqso8Key reaches this overload because it passes the Real48 unconverted. Converting to double
// first would select the other overload, with its unrounded limits, and could change the letter at
// a band edge.
char VorexBandCode(const platform::Real48 &frequencyMHz) {
  return vorexCodeOf(VorexBand(frequencyMHz));
}

} // namespace quivel::logbook
