#pragma once

// Bands and modes of amateur-radio logbooks: the band plan that turns a frequency into a band,
// the printed band names, the readers of band texts in their many spellings, and the one-letter
// band and mode codes. The code letters stand in the keys of the print journal and of the
// sibling products' QSO files, so they are part of stored data and must never change.
//
// A band is its wavelength in metres (2190, 160, ..., 2, 0.7, ..., 0.006); 0 means no band.
// Frequencies are in MHz; arithmetic is in double, as the stored reals convert to it. Every routine
// here is a pure function of its arguments.

#include "platform/realcodec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The band of a frequency by the band plan: a band holds f when lower < f <= upper. Rows are
// tested from 2190 m up to 6 mm (which holds 47088 MHz alone); 0 outside every row.
double FreqToBand(double frequencyMHz);
// The same for a frequency stored as a 6-byte real: the limits are taken at the precision of
// that format, so a stored 14.35 or 1.814 compares equal to the limit it was typed as.
double FreqToBand(const platform::Real48 &frequencyMHz);

// The value rounded to the precision of a 6-byte real.
double AtReal48Precision(double value);

// The printed name of a band ("20 m", "70 cm", "2190m", "0.6cm", ...), compared to five decimals;
// empty for 0 and every value that is no band.
std::string FormatBand(double band);

// Band texts ("20 m", "70CM", "1,25 cm", "6mm" ...), trimmed first. BandToFreqText compares
// lower-cased spellings and gives the text of a frequency inside the band (" 14,00", "47088";
// empty when unknown). BandTextToFreq compares upper-cased spellings and gives a frequency in
// MHz (0 when unknown); there a bare "6" is 6 cm. BandTextToCode gives the band code letter
// ('a' .. 'u', every band included) or the character 0 when unknown; there a bare "6" is 6 m.
std::string BandToFreqText(std::string_view bandText);
double BandTextToFreq(std::string_view bandText);
char BandTextToCode(std::string_view bandText);

// The band code letter of a frequency: 'a' 160 m ... 'q' 3 cm, 's' 1.2 cm; the blank ' ' for
// 2190 m, 4 m, 6 mm and frequencies outside the band plan.
char GetBandCode(double frequencyMHz);
char GetBandCode(const platform::Real48 &frequencyMHz);

// The mode class letter of a mode text: 'a' CW, 'b' SSB, 'c' AM, 'd' FM, 'e' RTTY and other
// keyboard modes, 'f' AMTOR, 'g' PACTOR/TOR, 'h' FAX, 'i' ATV, 'j' SSTV, 'k' SAT, 'l' PSK,
// 'm' packet; ' ' for any other text. A leading "2x"/"2X" is dropped, the rest trimmed and
// compared exactly (letter case matters).
char GetModeCode(std::string_view modeText);
char ModeTextToCode(std::string_view modeText);

// The short mode list of the older sibling QSO file: 'a' .. 'k' as GetModeCode for CW, SSB, AM,
// FM, RTTY, AMTOR, PACTOR, FAX, ATV, SSTV and SAT (only the plain spellings); ' ' otherwise.
char GetModeCodeBasic(std::string_view modeText);

// Compares a and b through their fixed-width texts: each is formatted with n zero-filled
// digits and, when d > 0, a decimal comma and d zero-filled decimals; then '=' equal,
// '!' different, '<' a's text sorts before b's, '>' after. Any other operator gives false.
bool CompareReal(uint8_t digits, uint8_t decimals, char op, double a, double b);

} // namespace quivel::logbook
