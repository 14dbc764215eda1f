/*
 * Finds one column or field of a record or line and returns it as a copied string, in layouts that
 * differ in how a column's start is found. Fixed-width columns start at a running sum of widths
 * from the column table, separated text is scanned for its separator, and input-form fields are
 * reached by stepping over length bytes. Where a result is optional, nullopt means the column is
 * not there, while an empty string means it is there without content. SplitFelder and JoinFelder
 * are a pair and have to be called with the same separator and qualifier.
 */
#include "logbook/rowfields.h"

#include <algorithm>

namespace quivel::logbook {

// The first view covers just the 23 fixed bytes, because the length must be known before more of
// the buffer may be read. A stored length of 120 gives a view of 143 bytes, and 9000 is cut to
// 8023. A null record reads length 0 and ends as an empty view.
RowBytes RowRecordAsStored(const void *record) {
  const RowBytes fixed(record, kRowDataOffset);
  const int32_t n = fixed.i32(8);
  // A negative length also takes this path, so such a record needs a buffer of the full 8023
  // bytes.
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
  // With widths 10 and 5, column 3 starts at 24 + 15 = 39.
  std::size_t start = kRowDataOffset + 1;
  for (int i = 1; i < c; ++i)
    start += SpaltenBreite(def, i);
  // Both limits are needed: the first is the end of the data area, the second the end of this
  // view, which may be shorter.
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
    // This is tested before the line's end, so a column after the open one is empty text, not
    // absent, however short the line is.
    if (w == 0)
      return std::string(); // after the open last column
    start += w;
  }
  if (start >= line.size())
    return std::nullopt;
  const uint8_t w = SpaltenBreite(def, c);
  // substr clips at the line's end, so a column the line breaks off in comes back shorter than its
  // width.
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

// For "a;b;" field 3 is empty text and field 4 is absent, since start may equal the text's size
// but a missing separator ends the search.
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

namespace {

// A blank (the assistant's "[Kein]" before step 2 sets it) or the separator itself encloses
// nothing.
char wirksamerQualifier(char qualifier, char separator) {
  return qualifier == ' ' || qualifier == separator ? 0 : qualifier;
}

} // namespace

std::vector<std::string> SplitFelder(std::string_view line, char separator, char qualifier,
                                     bool merge) {
  qualifier = wirksamerQualifier(qualifier, separator);
  std::vector<std::string> felder;
  std::size_t p = 0;
  for (;;) {
    std::string feld;
    // The qualifier opens a quoted part only as the first character of a field. With ';' and '"',
    // the line "a;""b""";c gives the fields a;"b" and c. An unclosed qualifier takes the rest of
    // the line.
    if (qualifier != 0 && p < line.size() && line[p] == qualifier) {
      ++p;
      for (; p < line.size(); ++p) {
        if (line[p] != qualifier) {
          feld += line[p];
        } else if (p + 1 < line.size() && line[p + 1] == qualifier) {
          feld += qualifier;
          // Steps onto the second qualifier of the pair; the loop's own increment then passes it,
          // so it is not taken for a closing one.
          ++p;
        } else {
          ++p;
          break;
        }
      }
    }
    // Plain text, or what follows a closing qualifier, runs to the next separator; a stray
    // qualifier in it is dropped.
    const std::size_t end = std::min(line.find(separator, p), line.size());
    for (char c : line.substr(p, end - p))
      if (qualifier == 0 || c != qualifier)
        feld += c;
    felder.push_back(std::move(feld));
    // A separator at the very end does not stop here: p becomes the line's size and one more,
    // empty field follows. An empty line gives one empty field.
    if (end >= line.size())
      break;
    p = end + 1;
    while (merge && p < line.size() && line[p] == separator)
      ++p;
  }
  return felder;
}

std::string JoinFelder(const std::vector<std::string> &felder, char separator, char qualifier) {
  qualifier = wirksamerQualifier(qualifier, separator);
  std::string line;
  for (std::size_t i = 0; i < felder.size(); ++i) {
    if (i > 0)
      line += separator;
    const std::string &f = felder[i];
    // Without an effective qualifier nothing is quoted, so a separator inside a field would be
    // read back as a field break.
    const bool quote = qualifier != 0 && (f.find(separator) != std::string::npos ||
                                          f.find(qualifier) != std::string::npos);
    if (!quote) {
      line += f;
      continue;
    }
    line += qualifier;
    for (char c : f) {
      line += c;
      if (c == qualifier)
        line += qualifier;
    }
    line += qualifier;
  }
  return line;
}

std::optional<std::string> SeparatedField(std::string_view text, char separator, int c,
                                          char qualifier) {
  // Lines without the qualifier (every line stored before values were kept whole) read as ever.
  qualifier = wirksamerQualifier(qualifier, separator);
  if (qualifier == 0 || text.find(qualifier) == std::string_view::npos)
    return SeparatedField(text, separator, c);
  if (c < 1)
    return std::nullopt;
  std::vector<std::string> felder = SplitFelder(text, separator, qualifier);
  if (static_cast<std::size_t>(c) > felder.size())
    return std::nullopt;
  return std::move(felder[static_cast<std::size_t>(c - 1)]);
}

std::optional<std::string> EingabeSpalte(const RowBytes &row, int c) {
  if (c < 1)
    return std::nullopt;
  const std::size_t limit = kRowDataOffset + kRowDataSize;
  std::size_t p = kRowDataOffset; // the length byte of the current field
  for (int i = 1; i < c; ++i) {
    // Checked before the length is read, because u8 gives 0 outside the view and the walk would
    // take that for an empty field.
    if (p >= limit || !row.has(p, 1))
      return std::nullopt;
    p += std::size_t{row.u8(p)} + 1;
  }
  if (p >= limit || !row.has(p, 1))
    return std::nullopt;
  const std::size_t n = row.u8(p);
  // A field cut off by the end is absent here, whereas RowBytes::str would return the shortened
  // text.
  if (p + 1 + n > limit || !row.has(p + 1, n))
    return std::nullopt;
  return row.bytes(p + 1, n);
}

} // namespace quivel::logbook
