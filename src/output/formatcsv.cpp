/*
 * Reads one semicolon-separated line into a label-sheet format record. The line is consumed from
 * the front, field by field, so the order of the reads is the column order. Two text fields come
 * first, then numbers, and an empty or absent number counts as 0. A number that does not parse
 * leaves 0 in its field without stopping the read, and the first such field decides the result.
 */
#include "output/formatcsv.h"

#include <cstring>

namespace quivel::output {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Takes the next field off the line: the text up to the first ";" (the line then keeps what
// follows it), or the whole rest when it holds no ";" (the line is then used up, and every
// further field reads as empty).
std::string_view nextField(std::string_view &line) {
  const std::size_t semi = line.find(';');
  if (semi == std::string_view::npos) {
    const std::string_view field = line;
    line = {};
    return field;
  }
  const std::string_view field = line.substr(0, semi);
  line.remove_prefix(semi + 1);
  return field;
}

bool readInteger(std::string_view text, uint8_t &value) {
  text = trimmed(text);
  if (text.empty()) {
    value = 0;
    return true;
  }
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign has no digits left and fails; at most nine digits, leading zeros included, keep
  // the sum far inside int64_t.
  if (text.empty() || text.size() > 9)
    return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + (c - '0');
  }
  if (negative)
    n = -n;
  // Only the low byte is kept, so 300 gives 44 and -1 gives 255, both reported as read.
  value = static_cast<uint8_t>(n & 0xFF);
  return true;
}

} // namespace

// Comma and point both serve as the decimal mark, but only one may occur: "2,54" gives 2 + 0.5 +
// 0.04, while "1.234,5" fails. On failure value stays 0.
bool LeseDezimalzahl(std::string_view text, double &value) {
  text = trimmed(text);
  value = 0;
  if (text.empty())
    return true;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double whole = 0;
  double fraction = 0;
  double scale = 1;
  bool mark = false;
  bool digits = false;
  for (char c : text) {
    if (c == ',' || c == '.') {
      if (mark)
        return false;
      mark = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (mark) {
        scale /= 10;
        fraction += (c - '0') * scale;
      } else {
        whole = whole * 10 + (c - '0');
      }
    } else {
      return false;
    }
  }
  if (!digits)
    return false;
  value = negative ? -(whole + fraction) : whole + fraction;
  return true;
}

FormatZeile LeseEtikettenformatZeile(std::string_view line, logbook::TEtikettenformatRec &rec,
                                     int *fehlerFeld) {
  // Cleared before the brand is checked, so a skipped line also leaves an all-zero record.
  std::memset(static_cast<void *>(&rec), 0, sizeof rec);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.remove_suffix(1);

  const std::string_view marke = nextField(line).substr(0, 10);
  if (marke.empty())
    return FormatZeile::Uebersprungen;
  rec.Marke = marke;
  rec.Name = nextField(line).substr(0, 55);

  // Fields 1 and 2 are taken; the first field that does not read is remembered.
  int feld = 2;
  int fehler = 0;
  // Counts the field even when it fails, so feld stays the 1-based column number.
  auto real = [&]() {
    double v = 0;
    ++feld;
    if (!LeseDezimalzahl(nextField(line), v) && fehler == 0)
      fehler = feld;
    return v;
  };
  auto byte = [&]() {
    uint8_t v = 0;
    ++feld;
    if (!readInteger(nextField(line), v) && fehler == 0)
      fehler = feld;
    return v;
  };
  // Breite is field 3 and Reserve2 field 15; moving a line here shifts the columns.
  rec.Breite = real();
  rec.Hoehe = real();
  rec.AnzSpalte = byte();
  rec.AnzZeile = byte();
  rec.LinkerRand = real();
  rec.ObererRand = real();
  rec.HorizAbstand = real();
  rec.VertAbstand = real();
  rec.BlattFormat = byte();
  rec.EndlosBreite = real();
  rec.Reserve1 = real();
  rec.Innendurchmesser = real();
  rec.Reserve2 = real();
  if (fehler == 0)
    return FormatZeile::Gelesen;
  if (fehlerFeld != nullptr)
    *fehlerFeld = fehler;
  return FormatZeile::Fehler;
}

} // namespace quivel::output
