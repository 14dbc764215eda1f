/*
 * Turns field values into the byte form of the logbook that holds the current QSO and writes them
 * into its record buffer. WriteLogFeld picks the column and adjusts the value, StoreLogFeld
 * chooses the storage routine by the logbook's kind, and that routine converts the value and
 * checks its space before it touches a byte. The buffers belong to the open files and are shared,
 * so the wanted QSO must already be the current record. QSO changes stay in the buffer until the
 * caller stores the record, whereas a callbook column is looked up, changed and stored at once.
 * For tagged items, a changed locator leads back into WriteLogFeld to refresh the distance.
 */
#include "logbook/writefield.h"

#include "logbook/activelogbook.h"
#include "logbook/bands.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/locator.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/rowbytes.h"
#include "logbook/siblingkeys.h"
#include "platform/realcodec.h"
#include "platform/runtime.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quivel::logbook {

namespace {

// Every offset into a row's data is relative to this point. The length stored at byte 8 counts the
// data bytes only, without these 23 bytes.
constexpr std::size_t kData = LogbuchRecFixedSize;                      // 23
constexpr std::size_t kDataSize = LogbuchRecSize - LogbuchRecFixedSize; // 8000
constexpr std::size_t kStoredLength = 8;
// The longest value of a kind-9 item: its length byte counts the two header bytes.
constexpr std::size_t kLongestItemValue = 253;

// The length is copied bytewise because it lies inside a raw byte buffer that promises no
// alignment for an int32_t.
int32_t storedLength(const uint8_t *row) {
  int32_t n = 0;
  std::memcpy(&n, row + kStoredLength, 4);
  return n;
}
void setStoredLength(uint8_t *row, int32_t n) {
  std::memcpy(row + kStoredLength, &n, 4);
}

// A damaged length cannot lead out of the data area: a negative one counts as 0 and one above 8000
// as 8000. The readers and writers of the data start from this value, not from the raw one.
std::size_t boundedLength(const uint8_t *row) {
  return static_cast<std::size_t>(std::clamp<int32_t>(storedLength(row), 0, kDataSize));
}

// A date read with "dd.mm.yyyy"; -1 when it does not parse.
recordstore::DayNumber readDate(std::string_view value) {
  return recordstore::StringToDate("dd.mm.yyyy", value);
}

// A time read as "hh:mm" (or, with seconds, "hh:mm:ss"); -1 for any other text or an invalid
// time.
recordstore::TimeOfDay readTime(std::string_view value) {
  // The picture follows from the length alone, so "9:05" with four characters is refused and not
  // read as 09:05.
  std::string_view picture;
  if (value.size() == 5)
    picture = "hh:mm";
  else if (value.size() == 8)
    picture = "hh:mm:ss";
  else
    return recordstore::kNoTime;
  // Colons must stand at index 2 and, in the long form, at index 5; all other places must be
  // digits. This keeps out signs and blanks before the text reaches the time parser.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const bool colon = i % 3 == 2;
    if (colon ? value[i] != ':' : (value[i] < '0' || value[i] > '9'))
      return recordstore::kNoTime;
  }
  // The parts are range-checked here, so "24:00" and "12:60" give kNoTime.
  int h = 0, m = 0, s = 0;
  if (!recordstore::TimeStringToHMS(picture, value, h, m, s) || h > 23 || m > 59 || s > 59)
    return recordstore::kNoTime;
  return recordstore::StringToTime(picture, value);
}

// The start of kind-9 item of the field, or the stored length when it has none. False when an
// item reaches beyond the data area.
bool findItem(const uint8_t *row, std::size_t length, uint8_t field, std::size_t &pos,
              bool &found) {
  // Walks from item to item by their length bytes. The caller must pass a length from
  // boundedLength, because the loop reads data[pos] for each position below it. With no match, pos
  // ends at the length, which is where a new item is appended.
  const uint8_t *data = row + kData;
  found = false;
  pos = 0;
  while (pos < length) {
    const std::size_t n = data[pos];
    if (n == 0)
      break;
    // This test comes before the one against the stored length: an item leaving the 8000 bytes is
    // damage and must stop the write, while one that only passes the stored length ends the
    // search.
    if (pos + n > kDataSize)
      return false;
    // A length below 2 cannot cover the item's own two header bytes. Stopping here also guarantees
    // that the value length n - 2 of a found item is never negative.
    if (pos + n > length || n < 2)
      break;
    if (data[pos + 1] == field) {
      found = true;
      return true;
    }
    pos += n;
  }
  pos = length;
  return true;
}

} // namespace

// The date and time cases exclude each other, since the type letters 'T' and 't' are barred from
// the date case. A 'T' column whose format has no hour letter is therefore stored as plain text.
std::optional<std::string> ConvertForColumnDef(std::string_view value,
                                               const TSpaltenDefRec &column) {
  const std::string format = column.Format.str();
  const char typ = column.Typ;
  const bool dateColumn = typ == 'D' || (!format.empty() && typ != 'T' && typ != 't');
  const bool timeColumn =
      (typ == 'T' || typ == 't') && format.find_first_of("hH") != std::string::npos;
  if (!dateColumn && !timeColumn)
    return std::string(value);
  // Must come before the parsing: an empty text does not parse as a time, and clearing a column
  // would otherwise be refused.
  if (value.empty())
    return std::string();
  if (timeColumn) {
    const recordstore::TimeOfDay t = readTime(value);
    if (t == recordstore::kNoTime)
      return std::nullopt;
    return recordstore::FormatTime(format, t);
  }
  const recordstore::DayNumber d = readDate(value);
  if (d == recordstore::kNoDate)
    return std::nullopt;
  // Type 'D' ignores the column's format. Only the width decides: 6 gives the two-digit year,
  // every other width the eight-digit form.
  if (typ == 'D')
    // A dBase date is all digits: the places are zero-filled (an upper-case picture would leave
    // blanks in one-digit days and months, which dBase readers refuse).
    return recordstore::FormatDate(column.Breite == 6 ? "yymmdd" : "yyyymmdd", d);
  return recordstore::FormatDate(format, d);
}

bool StoreDbfSpalte(const TLogbuchDefRec &def, uint8_t *row, int column, std::string_view value) {
  if (column < 1 || column > 52)
    return false;
  // Position 1 of the data is the deletion mark; column 1 starts at position 2.
  std::size_t start = 1;
  // Columns have no separators, so a start is the sum of the widths before it. With widths 6 and
  // 10, column 3 starts at 1 + 6 + 10 = 17, counted from 0.
  for (int c = 1; c < column; ++c)
    start += def.Spalten[c - 1].Breite;
  const std::size_t width = def.Spalten[column - 1].Breite;
  // The space is checked before the conversion and the copy, so a refused column leaves the row as
  // it was.
  if (start + width > kDataSize)
    return false;
  const std::optional<std::string> converted = ConvertForColumnDef(value, def.Spalten[column - 1]);
  if (!converted)
    return false;
  // The copy below takes exactly the column's width from this text, so padding it is what keeps
  // old characters from remaining and the copy within the text.
  const std::string padded = text::PadStr(*converted, static_cast<uint8_t>(width));
  std::memcpy(row + kData + start, padded.data(), width);
  return true;
}

bool StoreEingabeSpalte(const TLogbuchDefRec &def, uint8_t *row, int column,
                        std::string_view value) {
  if (column < 1 || column > 52)
    return false;
  const std::optional<std::string> converted = ConvertForColumnDef(value, def.Spalten[column - 1]);
  if (!converted)
    return false;
  // The length byte in front of the string can express at most 255 characters, hence the
  // short-string form.
  const std::string text = platform::shortStr(*converted);
  const uint8_t *data = row + kData;
  std::size_t start = 0;
  // Nothing records where a column starts, so the walk skips each earlier string by its length
  // byte plus its characters. It is bounded by the data area and not by the stored length: a zero
  // byte after the stored data counts as an empty string, so a column beyond the present end can
  // still be filled.
  for (int c = 1; c < column; ++c) {
    if (start >= kDataSize)
      return false;
    start += 1 + data[start];
  }
  if (start >= kDataSize)
    return false;
  const std::size_t oldEnd = start + 1 + data[start];
  if (oldEnd > kDataSize)
    return false;
  const std::size_t length = boundedLength(row);
  // Nothing follows when the old string ends at or after the stored length; the subtraction would
  // wrap around without this test.
  const std::size_t afterLength = length > oldEnd ? length - oldEnd : 0;
  // Example: with 20 stored bytes and a 6-character string at 5, the old string ends at 12 and 8
  // bytes follow. A 2-character text gives 5 + 1 + 2 + 8 = 16, and the bytes 16 to 19 are cleared
  // below.
  const std::size_t newLength = start + 1 + text.size() + afterLength;
  if (newLength > kDataSize)
    return false;
  // The following strings are saved first, because a longer new text would overwrite them before
  // they are moved.
  std::vector<uint8_t> after(data + oldEnd, data + oldEnd + afterLength);
  uint8_t *out = row + kData;
  out[start] = static_cast<uint8_t>(text.size());
  std::memcpy(out + start + 1, text.data(), text.size());
  if (!after.empty())
    std::memcpy(out + start + 1 + text.size(), after.data(), after.size());
  // Bytes that the shorter data left behind are cleared.
  const std::size_t oldTotal = std::max(length, oldEnd);
  if (newLength < oldTotal)
    std::memset(out + newLength, 0, oldTotal - newLength);
  setStoredLength(row, static_cast<int32_t>(newLength));
  return true;
}

ItemSchreiben StoreKind9Item(uint8_t *row, uint8_t field, std::string_view value) {
  // The cut keeps the length byte in range: 253 + 2 = 255.
  value = value.substr(0, std::min(value.size(), kLongestItemValue));
  const std::size_t length = boundedLength(row);
  std::size_t pos = 0;
  bool found = false;
  if (!findItem(row, length, field, pos, found))
    return ItemSchreiben::Beschaedigt;
  if (!found && value.empty())
    return ItemSchreiben::Unveraendert;
  const uint8_t *data = row + kData;
  // The new list is built in a copy, so that one that turns out too long leaves the row untouched.
  std::vector<uint8_t> list(data, data + length);
  const std::size_t oldItem = found ? data[pos] : 0;
  std::vector<uint8_t> item;
  if (!value.empty()) {
    // "JO51" for field 6 becomes the length 4 + 2 = 6, the field number 6 and the four characters.
    // An empty value leaves the item empty, so that the insertion below adds nothing and only the
    // removal takes effect.
    item.push_back(static_cast<uint8_t>(value.size() + 2));
    item.push_back(field);
    item.insert(item.end(), value.begin(), value.end());
  }
  // For a field without an item oldItem is 0 and nothing is erased. A replaced item goes back to
  // the same position, so the order of the other items is kept.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(pos),
             list.begin() + static_cast<std::ptrdiff_t>(pos + oldItem));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), item.begin(), item.end());
  if (list.size() > kDataSize)
    return ItemSchreiben::ZuLang;
  // Clearing the whole area first leaves zeros after the list, and a zero length byte is also what
  // ends a search.
  std::memset(row + kData, 0, kDataSize);
  std::memcpy(row + kData, list.data(), list.size());
  setStoredLength(row, static_cast<int32_t>(list.size()));
  return ItemSchreiben::Geschrieben;
}

std::string Kind9ItemValue(const uint8_t *row, uint8_t field) {
  const std::size_t length = boundedLength(row);
  std::size_t pos = 0;
  bool found = false;
  // A damaged list reads like a missing item here; only StoreKind9Item tells the two apart.
  if (!findItem(row, length, field, pos, found) || !found)
    return {};
  const uint8_t *data = row + kData;
  // The subtraction cannot wrap, as findItem reports only items of length 2 or more.
  return std::string(reinterpret_cast<const char *>(data + pos + 2), data[pos] - 2u);
}

SiblingSpalte SiblingSpalteOf(std::string_view program, int column) {
  using T = SiblingTyp;
  // One row serves all three layouts. A text offset points at the length byte and the width does
  // not count it: in VOREX98 column 5 takes 1 + 6 bytes from 82, and column 6 follows at 89.
  struct Row {
    int column;
    int16_t v98, v99, v2000; // offsets; -1 none; 1000 + n: callbook offset n
    T typ;
    uint8_t l98, l99, l2000;
  };
  // Callbook offsets are marked by adding 1000, which works because every QSO offset in the table
  // is below that. A new QSO offset must stay below it too.
  constexpr int16_t CB = 1000;
  static constexpr Row rows[] = {
      {1, 8, 4, 4, T::Text, 14, 14, 14},
      {2, 51, 40, 40, T::Datum, 0, 0, 0},
      {3, 55, 44, 44, T::Zeit, 0, 0, 0},
      {4, 63, 52, 52, T::Frequenz, 0, 0, 0},
      {5, 82, 71, 71, T::Text, 6, 6, 6},
      {6, 89, 78, 78, T::Text, 10, 10, 10},
      {7, 100, 89, 89, T::Text, 10, 10, 10},
      {8, 111, 100, 100, T::Text, 20, 20, 20},
      {9, 153, CB + 85, CB + 85, T::Text, 10, 10, 10},
      {10, 190, 142, 142, T::Text, 25, 25, 25},
      {11, 59, 48, 48, T::Zeit, 0, 0, 0},
      {12, 69, 58, 58, T::Frequenz, 0, 0, 0},
      {13, 714, 273, 273, T::Text, 6, 6, 6},
      {14, 333, 212, 212, T::Text, 10, 10, 10},
      {15, 23, 26, 26, T::Text, 6, 6, 6},
      {16, 344, 223, 223, T::Text, 10, 15, 15},
      {17, 355, 239, 239, T::Text, 10, 15, 15},
      {18, 37, 19, 281, T::Text, 6, 6, 8},
      {19, 218, 170, 170, T::Text, 10, 10, 10},
      {20, 229, 181, 181, T::Text, 6, 6, 6},
      {21, 132, 121, 121, T::Text, 20, 20, 20},
      {22, 217, 169, 169, T::Zeichen, 0, 0, 0},
      {23, 216, 168, 168, T::Zeichen, 0, 0, 0},
      {24, 255, 196, 196, T::Text, 6, 6, 6},
      {25, 660, -1, -1, T::Text, 25, 0, 0},
      {26, 686, 255, 255, T::Text, 2, 2, 2},
      {27, 30, 64, 64, T::Text, 6, 6, 6},
      {28, 44, 188, 188, T::Text, 6, 7, 7},
      {29, 75, 203, 203, T::Text, 6, 2, 2},
      {30, 236, 206, 206, T::Text, 7, 2, 2},
      {31, 262, 209, 209, T::Text, 2, 2, 2},
      {32, 265, 265, 265, T::Text, 2, 6, 6},
      {33, 330, CB + 22, CB + 22, T::Text, 2, 6, 6},
      {34, 696, CB + 29, CB + 29, T::Text, 6, 6, 6},
      {35, 705, CB + 96, CB + 96, T::Text, 4, 10, 10},
      {36, 366, CB + 107, CB + 107, T::Text, 10, 4, 4},
      {37, -1, CB + 112, CB + 112, T::Text, 0, 120, 120},
      {38, -1, CB + 233, CB + 233, T::Text, 0, 10, 10},
      {39, -1, CB + 244, CB + 244, T::Text, 0, 10, 10},
      {40, -1, CB + 255, CB + 255, T::Text, 0, 10, 10},
      {41, -1, CB + 266, CB + 266, T::Text, 0, 10, 10},
      {42, -1, CB + 277, CB + 277, T::Text, 0, 10, 10},
      {43, -1, CB + 288, CB + 288, T::Text, 0, 10, 10},
      {50, -1, -1, 33, T::Text, 0, 0, 6},
      {51, -1, -1, 272, T::Zeichen, 0, 0, 0},
      {52, -1, -1, 280, T::Zeichen, 0, 0, 0},
      {53, -1, -1, 258, T::Text, 0, 0, 6},
  };
  // The program name must match exactly, including case; VOREX2000 and ZENTRELLA share one layout.
  int layout;
  if (program == "VOREX98")
    layout = 0;
  else if (program == "VOREX99")
    layout = 1;
  else if (program == "VOREX2000" || program == "ZENTRELLA")
    layout = 2;
  else
    return {};
  for (const Row &r : rows) {
    if (r.column != column)
      continue;
    const int16_t at = layout == 0 ? r.v98 : layout == 1 ? r.v99 : r.v2000;
    if (at < 0)
      return {};
    SiblingSpalte s;
    s.vorhanden = true;
    s.callbuch = at >= CB;
    // For column 9 of VOREX99 the table gives 1085, so the value goes to offset 85 of the callbook
    // record.
    s.offset = static_cast<uint16_t>(s.callbuch ? at - CB : at);
    s.typ = r.typ;
    s.laenge = layout == 0 ? r.l98 : layout == 1 ? r.l99 : r.l2000;
    // Callbook texts are OEM except column 9, even for the programs whose QSO texts are not. In
    // the QSO record the last layout has no OEM text, and column 1 is never converted; VOREX99
    // also leaves column 24 as it is.
    if (s.callbuch)
      s.oem = column != 9;
    else
      s.oem = layout != 2 && column != 1 && !(layout == 1 && column == 24);
    // The first two characters are dropped for this column, so "ABCD" is stored as "CD".
    if (layout == 0 && column == 25)
      s.abZeichen = 3;
    return s;
  }
  return {};
}

bool StoreSiblingSpalte(const SiblingSpalte &spalte, uint8_t *record, std::size_t recordSize,
                        std::string_view value) {
  if (!spalte.vorhanden)
    return false;
  const std::size_t at = spalte.offset;
  switch (spalte.typ) {
  case SiblingTyp::Text: {
    // The extra 1 is the length byte in front of the characters.
    if (at + 1u + spalte.laenge > recordSize)
      return false;
    // A value shorter than the starting character gives an empty text; the limit keeps substr from
    // throwing.
    std::string text(value.substr(std::min<std::size_t>(value.size(), spalte.abZeichen - 1u)));
    if (spalte.oem)
      text = text::AnsiToOemUmlaut(text);
    // The cut comes after the code page conversion, so the width limits the bytes that are really
    // stored.
    text = platform::cutTo(text, spalte.laenge);
    record[at] = static_cast<uint8_t>(text.size());
    // The full width is cleared first, so nothing of a longer old text remains behind the new one.
    std::memset(record + at + 1, 0, spalte.laenge);
    std::memcpy(record + at + 1, text.data(), text.size());
    return true;
  }
  case SiblingTyp::Datum:
  case SiblingTyp::Zeit: {
    if (at + 4 > recordSize)
      return false;
    // Date and time share this path because both are stored as 4-byte integers with a negative
    // value for failure. An empty time is refused as well, so it cannot clear the column.
    const int32_t v = spalte.typ == SiblingTyp::Datum ? readDate(value) : readTime(value);
    if (v < 0)
      return false;
    std::memcpy(record + at, &v, 4);
    return true;
  }
  case SiblingTyp::Frequenz: {
    if (at + 6 > recordSize)
      return false;
    platform::encodeReal48(text::StrToRealDe(value), record + at);
    return true;
  }
  case SiblingTyp::Zeichen:
    if (at + 1 > recordSize)
      return false;
    record[at] = value.empty() ? 0 : static_cast<uint8_t>(value[0]);
    return true;
  }
  return false;
}

// ---- The active logbook --------------------------------------------------------------------

namespace {

bool isKind9(const TLogbuchDefRec &def) {
  return def.Art == laZentrellaLogbuch;
}

bool hasDefaultColumns(const TLogbuchDefRec &def) {
  const std::string_view program = def.Programm.view();
  return program == "ZENTRELLA" || program == "VOREX2000";
}

std::string trimmed(const std::string &s) {
  return recordstore::TrimStr(s);
}

std::string readFeld(uint8_t mode, uint8_t field, uint16_t viewFlags) {
  std::string v;
  ReadLogFeld(mode, field, viewFlags, v);
  return v;
}

// The distance in whole kilometres between two locators with the picture "######"; empty when
// either locator cannot be read (a stale distance would be wrong).
std::string distanceText(const std::string &from, const std::string &to) {
  // The locators are trimmed here because stored fields may carry blanks. An empty result, once
  // written, removes the distance item.
  double km = 0.0;
  if (!LocatorDistance(trimmed(from), trimmed(to), km))
    return {};
  return recordstore::FormatLong("######", static_cast<int32_t>(platform::Round(km)));
}

// Keeps the distance (field 68) of a kind-9 QSO in step with the locator just written.
void updateDistance(uint8_t mode, uint8_t field, uint16_t viewFlags, const std::string &value) {
  // Each write below is to lfKm, which is no locator field, so WriteLogFeld does not come back
  // here a second time. The results are ignored: a distance that cannot be written does not undo
  // the locator.
  const std::string v = trimmed(value);
  const std::string own = trimmed(readFeld(mode, lfOwnGridsquare, viewFlags));
  const bool dl = trimmed(readFeld(mode, lfDxccPfx, viewFlags)) == "DL";
  switch (field) {
  case lfGridsquare:
    // Exactly "JO51" is treated like no locator and clears the distance, while a longer one such
    // as "JO51AB" is used. Without an own locator the old distance stays.
    if (v.empty() || v == "JO51")
      WriteLogFeld(mode, lfKm, viewFlags, "");
    else if (!own.empty())
      WriteLogFeld(mode, lfKm, viewFlags, distanceText(own, v));
    break;
  case lfLocPref:
    // This locator is only a substitute: once lfGridsquare has a value, that one determines the
    // distance and a change here has no effect on it.
    if (!trimmed(readFeld(mode, lfGridsquare, viewFlags)).empty())
      break;
    if (v.empty() || v == "JO51")
      WriteLogFeld(mode, lfKm, viewFlags, "");
    else if (!dl && !own.empty())
      WriteLogFeld(mode, lfKm, viewFlags, distanceText(own, v));
    break;
  case lfOwnGridsquare: {
    if (v.empty()) {
      WriteLogFeld(mode, lfKm, viewFlags, "");
      break;
    }
    // The same precedence as above: lfGridsquare first, and lfLocPref only when it is empty.
    std::string partner = trimmed(readFeld(mode, lfGridsquare, viewFlags));
    if (partner.empty())
      partner = trimmed(readFeld(mode, lfLocPref, viewFlags));
    if (!partner.empty() && !dl)
      WriteLogFeld(mode, lfKm, viewFlags, distanceText(v, partner));
    break;
  }
  default:
    break;
  }
}

// Field 0 never matches, even if a table entry carries LogFeld 0.
bool hasFeldDef(int field) {
  for (const TFeldDefRec &d : FeldDefTable)
    if (d.LogFeld == field && field != 0)
      return true;
  return false;
}

// A callbook column: the callbook record of the QSO's call gets the value and is stored.
bool storeCallbuch(const TLogbuchDefRec &def, const SiblingSpalte &spalte, const uint8_t *qso,
                   std::string_view value) {
  // Only the layouts of VOREX99, VOREX2000 and ZENTRELLA have callbook columns, so any program
  // other than VOREX99 here uses the second file.
  const bool vorex = def.Programm.view() == "VOREX99";
  DateiEintrag &e = vorex ? Dateien.VRXCBUCH : Dateien.VRXCBUCHZentrella;
  if (!(vorex ? OpenVRXCBUCH() : OpenVRXCBUCHZentrella()))
    return false;
  bool ok = false;
  // The error class is global. It is remembered so that a search without a hit can put it back,
  // and the caller does not take a missing callbook entry for a file error. Other error classes
  // stay set.
  const int32_t classBefore = recordstore::IfdErrorClass;
  const RowBytes rec(qso, 293);
  // Offset 4 is the call, column 1, in both 293-byte layouts. It must be turned into the padded
  // 10-character form of key 1, or the search would not find the record.
  const std::string key = text::PadStr(MakeCallKey(rec.str(4), true), 10);
  e.F->SearchRecord(1, key);
  if (recordstore::IfdErrorClass == 0) {
    // The record is put back only after the value was accepted; a refused date or time leaves the
    // callbook file alone.
    if (StoreSiblingSpalte(spalte, e.Buf, kSiblingCallbookRecordSize, value)) {
      e.F->PutRecord();
      ok = recordstore::IfdErrorClass == 0;
    }
  } else if (recordstore::IfdErrorClass == 1) {
    // No callbook record for the call: the callbook stays untouched; that is no error.
    recordstore::IfdErrorClass = classBefore;
  }
  // Reached on success and failure alike, so each successful open is matched by its close.
  if (vorex)
    CloseVRXCBUCH();
  else
    CloseVRXCBUCHZentrella();
  return ok;
}

} // namespace

// An empty optional means that the value does not parse; a missing logbook or a column out of
// range returns the value itself and is no failure.
std::optional<std::string> ConvertForColumn(std::string_view value, int column) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr || column < 1 || column > 52)
    return std::string(value);
  return ConvertForColumnDef(value, def->Spalten[column - 1]);
}

bool StoreLogFeld(uint8_t mode, int column, uint16_t viewFlags, std::string_view value) {
  (void)mode;
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return false;
  // Applied before the choice of the kind, so all kinds store the same text.
  const std::string v = text::ReplaceChar(std::string(platform::shortStr(value)), ';', ',');
  const bool auswahl = IstAuswahlSicht(viewFlags);
  uint8_t *row = auswahl ? Dateien.KEVAQSO.Buf : Dateien.KEVALB.Buf;
  switch (def->Art) {
  case laDBase:
    return row != nullptr && column > 0 && StoreDbfSpalte(*def, row, column, v);
  case laEingabeDatei:
    return row != nullptr && column > 0 && StoreEingabeSpalte(*def, row, column, v);
  case laZentrellaLogbuch: {
    // The column is the item's field number here and must fit the one byte of its tag. The table
    // check keeps items with undescribed numbers out of the list.
    if (row == nullptr || column < 1 || column > 255 || !hasFeldDef(column))
      return false;
    const ItemSchreiben r = StoreKind9Item(row, static_cast<uint8_t>(column), v);
    // Removing an item that does not exist counts as success, since the field is then empty as
    // asked.
    return r == ItemSchreiben::Geschrieben || r == ItemSchreiben::Unveraendert;
  }
  case laDatenbank: {
    if (column == 0)
      return false;
    // The layout comes from the logbook's program name, and the size below limits every write to
    // the record of that layout.
    const SiblingSpalte spalte = SiblingSpalteOf(def->Programm.view(), column);
    if (!spalte.vorhanden)
      return false;
    recordstore::TIFDFile *f = GetLogbuchFile(2, auswahl ? lsAuswahl : lsLogbuch);
    if (f == nullptr)
      return false;
    uint8_t *qso = static_cast<uint8_t *>(f->RecordBuffer());
    const std::size_t size = SiblingRecordSize(LayoutOf(*def));
    if (qso == nullptr || size == 0)
      return false;
    // The QSO buffer is only read in this case, to find the call; the value goes into the callbook
    // record.
    if (spalte.callbuch)
      return storeCallbuch(*def, spalte, qso, v);
    return StoreSiblingSpalte(spalte, qso, size, v);
  }
  default:
    // Delimited and fixed-width text, other programs' record files and ADIF are never written.
    return false;
  }
}

bool WriteLogFeld(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string_view value) {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return false;
  std::string v = platform::shortStr(value);
  const bool kind9 = isKind9(*def);
  const std::string_view program = def->Programm.view();

  // The two start-time fields by the value's length.
  if (field == lfTimeOn && v.size() == 5)
    field = lfTimeOnAlt;
  else if (field == lfTimeOnAlt && v.size() == 8)
    field = lfTimeOn;
  // After the step above, a 5-character time arrives here as lfTimeOnAlt even if lfTimeOn was
  // asked for. "12:34" is then written as "12:34:00" to the one start-time field of this kind.
  if (kind9 && field == lfTimeOnAlt) {
    field = lfTimeOn;
    if (v.size() == 5)
      v += ":00";
  }

  int32_t column = 0;
  if (kind9) {
    column = field;
    // A band has no item of its own in this kind, so its frequency text is stored under lfFreq.
    if (field == lfBand) {
      column = lfFreq;
      v = trimmed(BandToFreqText(v));
    }
  } else {
    // The logbook's own field map goes first and the default column only fills a gap. A band that
    // the map gives a column is therefore stored as a band, and only the default way turns it into
    // a frequency.
    column = FeldKarteSpalte(*def, field);
    if (column == 0 && hasDefaultColumns(*def)) {
      if (field == lfBand) {
        column = GetDefaultSpalte(lfFreq);
        v = trimmed(BandToFreqText(v));
      } else {
        column = GetDefaultSpalte(field);
      }
    }
  }

  // Comparing with the shown value avoids a needless change. An equal value returns before the
  // distance update too, so writing the same locator again does not recalculate it.
  if (!(program == "ZENTRELLA" && field == lfQslVia)) {
    bool isDate = false;
    int32_t day = recordstore::kNoDate;
    std::string present;
    FormatPlatzhalter(mode, column, "", viewFlags, isDate, day, nullptr, present);
    if (present == v)
      return true;
  }

  if (!StoreLogFeld(mode, column, viewFlags, v))
    return false;

  // Runs only after the locator was stored, so a refused write leaves the distance as it was.
  if (kind9 && (field == lfGridsquare || field == lfLocPref || field == lfOwnGridsquare))
    updateDistance(mode, field, viewFlags, v);

  if (field == lfTimeOn && def->Art == laDatenbank) {
    const recordstore::TimeOfDay t = recordstore::StringToTime("hh:mm:ss", v);
    if (t < 0 || v.size() != 8)
      return false;
    recordstore::TIFDFile *f = GetLogbuchFile(2, viewFlags == lsLogbuch ? lsLogbuch : lsAuswahl);
    uint8_t *qso = f != nullptr ? static_cast<uint8_t *>(f->RecordBuffer()) : nullptr;
    if (qso == nullptr)
      return false;
    // These are the offsets of column 3 in the SiblingSpalteOf table. The full time with seconds
    // goes there whichever column the field map gave.
    const std::size_t at = LayoutOf(*def) == LogbuchLayout::Vorex98 ? 55 : 44;
    std::memcpy(qso + at, &t, 4);
  }
  return true;
}

} // namespace quivel::logbook
