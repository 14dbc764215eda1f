/*
 * Turns frequencies, band texts and mode texts into bands, names and one-letter codes by walking
 * constant tables until a row fits. A frequency first becomes a wavelength in FreqToBand; names
 * and codes are then looked up by that wavelength through CompareReal, so differences in the last
 * binary digits do not matter. Texts are trimmed, band texts also brought to one letter case, and
 * handed to findSpelling. FormatBand and bandCodeOf each keep a map of earlier answers, the only
 * state here that changes.
 */
#include "logbook/bands.h"

#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>

namespace quivel::logbook {

namespace {

// Because lower is excluded, the rows place it just under the band's first frequency: 6.9999 lets
// 7.0 through as 40 m, and 7.3 still fits while 7.31 does not.
struct BandRow {
  double lower; // excluded
  double upper; // included
  double band;
};

// The band plan, tested in this order.
constexpr std::array<BandRow, 21> kBandTabelle{{
    {0.1356999, 0.1378, 2190.0}, {1.809, 2.0, 160.0},          {3.4999, 3.9, 80.0},
    {6.9999, 7.3, 40.0},         {10.099, 10.2, 30.0},         {13.9999, 14.35, 20.0},
    {18.0679, 18.168, 17.0},     {20.9999, 21.45, 15.0},       {24.889, 25.0, 12.0},
    {27.9999, 29.7, 10.0},       {49.9999, 54.0, 6.0},         {69.7999, 71.0, 4.0},
    {143.9999, 146.0, 2.0},      {429.9999, 440.0, 0.7},       {1239.9999, 1300.0, 0.23},
    {2319.9999, 2450.0, 0.13},   {3399.9999, 3475.0, 0.09},    {5649.9999, 5850.0, 0.06},
    {9999.9999, 10500.0, 0.03},  {23999.9999, 24250.0, 0.012}, {47087.9999, 47088.0, 0.006},
}};

struct BandName {
  double band;
  const char *name;
};

// Each name, apart from its letter case, is also a spelling in kBandToFreqText, kBandTextToFreq
// and kBandTextToCode, so a printed name can be read back; a name changed here needs an entry in
// those three.
constexpr std::array<BandName, 21> kBandNames{{
    {0.006, "0.6cm"},  {0.012, "1.2cm"}, {0.03, "3 cm"}, {0.06, "6 cm"}, {0.09, "9 cm"},
    {0.13, "13 cm"},   {0.23, "23 cm"},  {0.7, "70 cm"}, {2.0, "2 m"},   {4.0, "4 m"},
    {6.0, "6 m"},      {10.0, "10 m"},   {12.0, "12 m"}, {15.0, "15 m"}, {17.0, "17 m"},
    {20.0, "20 m"},    {30.0, "30 m"},   {40.0, "40 m"}, {80.0, "80 m"}, {160.0, "160 m"},
    {2190.0, "2190m"},
}};

// The letters skip 'r', which kBandTextToCode gives to 2190 m, as it gives 't' to 6 mm and 'u' to
// 4 m. So the text "4 m" yields 'u' while the frequency 70.2 yields a blank.
struct BandCode {
  double band;
  char code;
};

// The bands that GetBandCode knows, in the order it tests them (no 2190 m, 4 m or 6 mm).
constexpr std::array<BandCode, 18> kFreqBandCodes{{
    {160.0, 'a'},
    {80.0, 'b'},
    {40.0, 'c'},
    {30.0, 'd'},
    {20.0, 'e'},
    {17.0, 'f'},
    {15.0, 'g'},
    {12.0, 'h'},
    {10.0, 'i'},
    {6.0, 'j'},
    {2.0, 'k'},
    {0.7, 'l'},
    {0.23, 'm'},
    {0.13, 'n'},
    {0.09, 'o'},
    {0.06, 'p'},
    {0.03, 'q'},
    {0.012, 's'},
}};

// An initializer_list only points at an array it does not own. That holds for the tables below
// because they live at namespace scope; a row built inside a function and returned would point at
// a dead array.
template <typename Result> struct SpellingRow {
  std::initializer_list<const char *> spellings;
  Result result;
};

// Leaves result untouched when no spelling fits, so a caller may preload its default and ignore
// the return value, as GetModeCode does.
template <typename Result, size_t N>
bool findSpelling(const std::array<SpellingRow<Result>, N> &rows, std::string_view text,
                  Result &result) {
  for (const auto &row : rows) {
    for (const char *spelling : row.spellings) {
      if (text == spelling) {
        result = row.result;
        return true;
      }
    }
  }
  return false;
}

// Spellings must be lower case here, since BandToFreqText lowers its input first. A bare "6" means
// 6 m in this table, unlike in kBandTextToFreq.
const std::array<SpellingRow<const char *>, 21> kBandToFreqText{{
    {{"0,6cm", "0,6 cm", "6mm", "6 mm", "0.6 cm", "0.6cm"}, "47088"},
    {{"1,2cm", "1,2 cm", "1,25cm", "1,25 cm", "1.2 cm", "1.2cm", "1.25 cm", "1.25cm"}, "24000"},
    {{"3", "3 cm", "3cm"}, "10000"},
    {{"6 cm", "6cm"}, " 5650"},
    {{"9", "9 cm", "9cm"}, " 3400"},
    {{"13", "13 cm", "13cm"}, " 2400"},
    {{"23", "23 cm", "23cm"}, " 1240"},
    {{"70", "70 cm", "70cm"}, " 430,0"},
    {{"2", "2 m", "2m"}, " 144,0"},
    {{"4", "4 m", "4m"}, " 70,00"},
    {{"6", "6 m", "6m"}, " 50,00"},
    {{"10", "10 m", "10m"}, " 28,00"},
    {{"12 m", "12", "12m"}, " 24,89"},
    {{"15 m", "15", "15m"}, " 21,00"},
    {{"17 m", "17", "17m"}, " 18,10"},
    {{"20 m", "20", "20m"}, " 14,00"},
    {{"30 m", "30", "30m"}, " 10,10"},
    {{"40 m", "40", "40m"}, " 7,100"},
    {{"80 m", "80", "80m"}, " 3,500"},
    {{"160 m", "160", "160m"}, " 1,815"},
    {{"2189m", "2190m", "2190 m"}, " 0,137"},
}};

// Spellings must be upper case. Each frequency lies inside its own row of kBandTabelle, so
// FreqToBand leads back to the band: "12M" becomes 24.89, which is above 24.889 and hence 12 m.
const std::array<SpellingRow<double>, 21> kBandTextToFreq{{
    {{"0,6", "0.6", "0.6 CM", "0.6CM", "6MM", "6 MM", "0.6 C", "0.6C", "0,6 CM", "0,6CM", "0,6 C",
      "0,6C"},
     47088.0},
    {{"1,2",    "1.2",   "1.2 CM",  "1.2CM",  "1.2 C",  "1.2C",    "1,2 CM",
      "1,2CM",  "1,2 C", "1,2C",    "1,25",   "1.25",   "1.25 CM", "1.25CM",
      "1.25 C", "1.25C", "1,25 CM", "1,25CM", "1,25 C", "1,25C"},
     24000.0},
    {{"3 CM", "3CM", "3 C", "3C", "3"}, 10000.0},
    {{"6 CM", "6CM", "6 C", "6C", "6"}, 5650.0},
    {{"9 CM", "9CM", "9 C", "9C", "9"}, 3400.0},
    {{"13 CM", "13CM", "13 C", "13C", "13"}, 2400.0},
    {{"23 CM", "23CM", "23 C", "23C", "23"}, 1240.0},
    {{"70 CM", "70CM", "70 C", "70C", "70"}, 430.0},
    {{"2 M", "2M", "2"}, 144.0},
    {{"6 M", "6M"}, 50.0},
    {{"4 M", "4M", "4"}, 70.0},
    {{"10 M", "10M", "10"}, 28.0},
    {{"12 M", "12M", "12"}, 24.89},
    {{"15 M", "15M", "15"}, 21.0},
    {{"17 M", "17M", "17"}, 18.1},
    {{"20 M", "20M", "20"}, 14.0},
    {{"30 M", "30M", "30"}, 10.1},
    {{"40 M", "40M", "40"}, 7.0},
    {{"80 M", "80M", "80"}, 3.5},
    {{"160 M", "160M", "160"}, 1.815},
    {{"2189M", "2189", "2189 M", "2190M", "2190", "2190 M"}, 0.137},
}};

const std::array<SpellingRow<char>, 21> kBandTextToCode{{
    {{"160 M", "160M", "160"}, 'a'},
    {{"80 M", "80M", "80"}, 'b'},
    {{"40 M", "40M", "40"}, 'c'},
    {{"30 M", "30M", "30"}, 'd'},
    {{"20 M", "20M", "20"}, 'e'},
    {{"17 M", "17M", "17"}, 'f'},
    {{"15 M", "15M", "15"}, 'g'},
    {{"12 M", "12M", "12"}, 'h'},
    {{"10 M", "10M", "10"}, 'i'},
    {{"6 M", "6M", "6"}, 'j'},
    {{"4 M", "4M", "4"}, 'u'},
    {{"2 M", "2M", "2"}, 'k'},
    {{"70 CM", "70CM", "70 C", "70C", "70"}, 'l'},
    {{"23 CM", "23CM", "23 C", "23C", "23"}, 'm'},
    {{"13 CM", "13CM", "13 C", "13C", "13"}, 'n'},
    {{"9 CM", "9CM", "9 C", "9C", "9"}, 'o'},
    // The bare "5" of this row is what the stored spellings have always accepted for 6 cm.
    {{"6 CM", "6CM", "6 C", "6C", "5"}, 'p'},
    {{"3 CM", "3CM", "3 C", "3C", "3"}, 'q'},
    {{"2189 M", "2189M", "2189", "2190 M", "2190M", "2190"}, 'r'},
    {{"1.2 CM", "1,2 CM", "1,2 C", "1.2CM", "1,2CM", "1,2C", "1.2", "1,2", "1.25 CM", "1,25 CM",
      "1,25 C", "1.25CM", "1,25CM", "1,25C", "1.25", "1,25"},
     's'},
    {{"0.6 CM", "0,6 CM", "0,6 C", "0.6CM", "6MM", "6 MM", "0,6CM", "0,6C", "0.6", "0,6"}, 't'},
}};

// The long entry with commas is one spelling and fits only a text that holds the whole list; it is
// not split.
const std::array<SpellingRow<char>, 14> kModeCodes{{
    {{"CW", "A1A", "A1"}, 'a'},
    {{"SSB", "USB", "J3E", "LSB"}, 'b'},
    {{"AM", "A3E", "A3"}, 'c'},
    {{"FM", "F3E", "F3"}, 'd'},
    {{"RTTY", "HELL", "MFSK", "FSK", "WSJT", "FSK441", "MT63",
      "RTTY, HELL, MFSK, FSK, WSJT, FSK441, MT63, RY", "RY"},
     'e'},
    {{"TOR"}, 'g'},
    {{"SAT"}, 'k'},
    {{"PSK", "PSK31", "PSK-31"}, 'l'},
    {{"PACKET", "PKT", "PR"}, 'm'},
    {{"AMTOR"}, 'f'},
    {{"PACTOR"}, 'g'},
    {{"FAX"}, 'h'},
    {{"ATV"}, 'i'},
    {{"SSTV"}, 'j'},
}};

const std::array<SpellingRow<char>, 11> kModeCodesBasic{{
    {{"CW", "A1A", "A1"}, 'a'},
    {{"SSB", "USB", "J3E", "LSB"}, 'b'},
    {{"AM", "A3E", "A3"}, 'c'},
    {{"FM", "F3E", "F3"}, 'd'},
    {{"RTTY"}, 'e'},
    {{"AMTOR"}, 'f'},
    {{"PACTOR"}, 'g'},
    {{"FAX"}, 'h'},
    {{"ATV"}, 'i'},
    {{"SSTV"}, 'j'},
    {{"SAT"}, 'k'},
}};

std::string comparisonPicture(uint8_t digits, uint8_t decimals) {
  std::string picture(digits, '@');
  if (decimals > 0) {
    picture += ',';
    picture.append(decimals, '@');
  }
  return picture;
}

} // namespace

double FreqToBand(double frequencyMHz) {
  // The rows do not overlap, so at most one can fit. A frequency in a gap, such as 14.36, falls
  // through to 0, as does NaN, for which both comparisons are false.
  for (const BandRow &row : kBandTabelle) {
    if (frequencyMHz > row.lower && frequencyMHz <= row.upper)
      return row.band;
  }
  return 0.0;
}

double FreqToBand(const platform::Real48 &frequencyMHz) {
  const double f = frequencyMHz.toDouble();
  for (const BandRow &row : kBandTabelle) {
    // A stored 14.35 is not the double 14.35 and could land just above it; against a limit rounded
    // the same way the two are identical and <= holds.
    if (f > AtReal48Precision(row.lower) && f <= AtReal48Precision(row.upper))
      return row.band;
  }
  return 0.0;
}

double AtReal48Precision(double value) {
  return platform::Real48::fromDouble(value).toDouble();
}

namespace {

std::string findBandName(double band) {
  for (const BandName &entry : kBandNames) {
    // 0.7 as a double and 0.7 from a 6-byte real differ in their low bits, but both format as
    // 00000,70000, so either finds "70 cm".
    if (CompareReal(5, 5, '=', band, entry.band))
      return entry.name;
  }
  return {};
}

// What `find` answers for a band, kept by value: each of its comparisons formats both numbers,
// and a print run asks for the same few bands on every label, a QSO list on every line.
template <class T> T remembered(std::map<double, T> &known, double band, T (*find)(double)) {
  // NaN is neither less nor greater than a key, so the map would take it for equal to one it met
  // and return that band's answer.
  if (std::isnan(band))
    return find(band);
  if (auto it = known.find(band); it != known.end())
    return it->second;
  // FormatBand accepts arbitrary doubles, so the map is capped; emptying it costs only new
  // lookups, because an answer depends on the band alone.
  if (known.size() >= 4096)
    known.clear();
  return known.emplace(band, find(band)).first->second;
}

} // namespace

std::string FormatBand(double band) {
  // Allocated once and never destroyed, so a call made while static objects are torn down at exit
  // still finds the map.
  static std::map<double, std::string> &known = *new std::map<double, std::string>();
  return remembered(known, band, findBandName);
}

std::string BandToFreqText(std::string_view bandText) {
  const std::string text = recordstore::LowerStr(text::TrimControls(bandText));
  const char *result = nullptr;
  if (findSpelling(kBandToFreqText, text, result))
    return result;
  return {};
}

double BandTextToFreq(std::string_view bandText) {
  const std::string text = recordstore::UpperStr(text::TrimControls(bandText));
  double result = 0.0;
  if (findSpelling(kBandTextToFreq, text, result))
    return result;
  return 0.0;
}

char BandTextToCode(std::string_view bandText) {
  const std::string text = recordstore::UpperStr(text::TrimControls(bandText));
  char result = '\0';
  if (findSpelling(kBandTextToCode, text, result))
    return result;
  return '\0';
}

namespace {

char findBandCode(double band) {
  for (const BandCode &entry : kFreqBandCodes) {
    if (CompareReal(5, 5, '=', band, entry.band))
      return entry.code;
  }
  return ' ';
}

char bandCodeOf(double band) {
  static std::map<double, char> &known = *new std::map<double, char>();
  return remembered(known, band, findBandCode);
}

} // namespace

char GetBandCode(double frequencyMHz) {
  return bandCodeOf(FreqToBand(frequencyMHz));
}

char GetBandCode(const platform::Real48 &frequencyMHz) {
  return bandCodeOf(FreqToBand(frequencyMHz));
}

char GetModeCode(std::string_view modeText) {
  // The prefix is looked for before trimming, so it must be the very first two characters. Blanks
  // may follow it: "2x SSB" becomes " SSB", then "SSB" and 'b'.
  if (modeText.size() >= 2 && modeText[0] == '2' && (modeText[1] == 'x' || modeText[1] == 'X'))
    modeText.remove_prefix(2);
  char code = ' ';
  findSpelling(kModeCodes, text::TrimControls(modeText), code);
  return code;
}

char ModeTextToCode(std::string_view modeText) {
  return GetModeCode(modeText);
}

// No "2x" is dropped here: "2xCW" gives a blank, where GetModeCode gives 'a'.
char GetModeCodeBasic(std::string_view modeText) {
  char code = ' ';
  findSpelling(kModeCodesBasic, text::TrimControls(modeText), code);
  return code;
}

bool CompareReal(uint8_t digits, uint8_t decimals, char op, double a, double b) {
  // Both texts share one layout, so string order is number order as long as the values are not
  // negative and fit the digits: "00009,00000" sorts before "00010,00000". With one decimal, 0.71
  // and 0.74 are equal.
  const std::string picture = comparisonPicture(digits, decimals);
  const std::string textA = recordstore::FormatReal(picture, a);
  const std::string textB = recordstore::FormatReal(picture, b);
  switch (op) {
  case '=':
    return textA == textB;
  case '!':
    return textA != textB;
  case '<':
    return textA < textB;
  case '>':
    return textA > textB;
  default:
    return false;
  }
}

} // namespace quivel::logbook
