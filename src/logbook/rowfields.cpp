#include "logbook/rowfields.h"

#include <algorithm>

namespace quivel::logbook {

RowBytes RowRecordAsStored(const void *record) {
  const RowBytes fixed(record, kRowDataOffset);
  const int32_t n = fixed.i32(8);
  if (n <= 0)
    return RowRecord(record);
  return RowBytes(record, kRowDataOffset +
                              std::min<std::size_t>(static_cast<std::size_t>(n), kRowDataSize));
}

uint8_t SpaltenBreite(const TLogbuchDefRec &def, int c) {
  if (c < 1 || c > 52)
    return 0;
  return def.Spalten[c - 1].Breite;
}

std::string SpaltenName(const TLogbuchDefRec &def, int c) {
  if (c < 1 || c > 52)
    return {};
  return def.Spalten[c - 1].Name.str();
}

std::optional<std::string> DbfSpalte(const TLogbuchDefRec &def, const RowBytes &row, int c,
                                     std::size_t width) {
  if (c < 1 || c > 52)
    return std::nullopt;
  std::size_t start = kRowDataOffset + 1;
  for (int i = 1; i < c; ++i)
    start += SpaltenBreite(def, i);
  if (start + width > kRowDataOffset + kRowDataSize || !row.has(start, width))
    return std::nullopt;
  return row.bytes(start, width);
}

std::optional<std::string> FesteSpalte(const TLogbuchDefRec &def, std::string_view line, int c) {
  if (c < 1 || c > 52)
    return std::nullopt;
  std::size_t start = 0;
  for (int i = 1; i < c; ++i) {
    const uint8_t w = SpaltenBreite(def, i);
    if (w == 0)
      return std::string(); // after the open last column
    start += w;
  }
  if (start >= line.size())
    return std::nullopt;
  const uint8_t w = SpaltenBreite(def, c);
  return std::string(line.substr(start, w == 0 ? std::string_view::npos : w));
}

std::string RowLine(const RowBytes &row) {
  return row.str(kRowDataOffset);
}

std::size_t RowStoredLength(const RowBytes &row) {
  const int32_t n = row.i32(8);
  if (n <= 0)
    return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(n), kRowDataSize);
}

std::string RowAdifText(const RowBytes &row) {
  return row.bytes(kRowDataOffset, RowStoredLength(row));
}

std::optional<std::string> SeparatedField(std::string_view text, char separator, int c) {
  if (c < 1)
    return std::nullopt;
  std::size_t start = 0;
  for (int i = 1; i < c; ++i) {
    const std::size_t sep = text.find(separator, start);
    if (sep == std::string_view::npos)
      return std::nullopt;
    start = sep + 1;
  }
  const std::size_t end = text.find(separator, start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::optional<std::string> EingabeSpalte(const RowBytes &row, int c) {
  if (c < 1)
    return std::nullopt;
  const std::size_t limit = kRowDataOffset + kRowDataSize;
  std::size_t p = kRowDataOffset; // the length byte of the current field
  for (int i = 1; i < c; ++i) {
    if (p >= limit || !row.has(p, 1))
      return std::nullopt;
    p += std::size_t{row.u8(p)} + 1;
  }
  if (p >= limit || !row.has(p, 1))
    return std::nullopt;
  const std::size_t n = row.u8(p);
  if (p + 1 + n > limit || !row.has(p + 1, n))
    return std::nullopt;
  return row.bytes(p + 1, n);
}

} // namespace quivel::logbook
