/*
 * Composes index keys for fixed-layout data records, reading the fields straight from the raw
 * bytes by offset. The helpers at the top do the reading: text goes through str, which is bounded
 * by the record size, then through padded, which gives it a fixed width, while numbers and dates
 * go through longAt into the store's key form. A builder only picks offsets and widths for the key
 * number and joins the parts, so it keeps no state. Because the parts have fixed widths, joined
 * keys compare part by part without separators. Input forms differ: their fields have no fixed
 * offsets and are found by walking the record in EingabeFeld.
 */
#include "logbook/keys.h"

#include "logbook/records.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <cstring>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

// Record sizes (the fixed parts of the variable-length records): the most a builder reads.
constexpr std::size_t kSheetSize = sizeof(TEtikettenformatRec);
constexpr std::size_t kCardSize = sizeof(TKartenformatRec);
constexpr std::size_t kLabelSize = LabelRecFixedSize;
constexpr std::size_t kSymbolSize = SymbolRecFixedSize;
constexpr std::size_t kQslmSize = 44;
constexpr std::size_t kQsloSize = 98;
constexpr std::size_t kImportDefSize = sizeof(TImportDefRec);
constexpr std::size_t kInputSize = sizeof(TEingabeRec);
constexpr std::size_t kPrintedSize = sizeof(TGedrucktRec);
constexpr std::size_t kSelectionSize = sizeof(TAuswahlRec);
constexpr std::size_t kProfileSize = JQ4ProFixedSize;
constexpr std::size_t kPrefixSize = 181;

const uint8_t *bytes(const void *record) {
  return static_cast<const uint8_t *>(record);
}

// The short string at `offset`; its length byte is trusted only as far as the record reaches.
std::string str(const void *record, std::size_t size, std::size_t offset) {
  // Besides guarding the read of the length byte, this keeps the unsigned size - offset - 1 below
  // from wrapping to a huge number.
  if (offset >= size)
    return {};
  // With size 44 and offset 4, a length byte of 255 is cut to 44 - 4 - 1 = 39 characters.
  const std::size_t n = std::min<std::size_t>(bytes(record)[offset], size - offset - 1);
  return std::string(reinterpret_cast<const char *>(bytes(record) + offset + 1), n);
}

// Copied with memcpy because fields lie at unaligned offsets such as 27 or 3183. There is no size
// check here, so the caller must pass an offset with four bytes of record left after it.
int32_t longAt(const void *record, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes(record) + offset, sizeof v);
  return v;
}

// Like longAt, but eight bytes must remain after the offset.
double doubleAt(const void *record, std::size_t offset) {
  double v;
  std::memcpy(&v, bytes(record) + offset, sizeof v);
  return v;
}

std::string padded(const std::string &s, uint8_t n) {
  return text::PadStr(s, n);
}

std::string longKey(const void *record, std::size_t offset) {
  return rs::LongToKey(longAt(record, offset));
}

std::string dateKey(const void *record, std::size_t offset) {
  return rs::DateToKey(longAt(record, offset));
}

// The raw byte becomes the one-character key part, even when it is zero, so the part always has
// length 1.
std::string charOf(const void *record, std::size_t offset) {
  return std::string(1, static_cast<char>(bytes(record)[offset]));
}

// Group padded to 10 and name padded to 20, the key of formats, labels and symbols.
std::string groupAndName(const void *record, std::size_t size, std::size_t groupAt,
                         std::size_t nameAt) {
  return padded(str(record, size, groupAt), 10) + padded(str(record, size, nameAt), 20);
}

// Only key 1, the record number at offset 4.
void recordNumberKey(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
}

} // namespace

void KeyBuilderKEVASETP(const void *record, uint16_t keyNr, std::string &key) {
  recordNumberKey(record, keyNr, key);
}

// Keys 2 and 3 start with the same ten characters as key 1, so all three orders group the records
// by that text first.
void KeyBuilderKEVA1001(const void *record, uint16_t keyNr, std::string &key) {
  const std::string brand = padded(str(record, kSheetSize, 4), 10);
  switch (keyNr) {
  case 1:
    key = brand + padded(str(record, kSheetSize, 15), 20);
    break;
  case 2:
    key = brand + rs::FormatReal("###,##", doubleAt(record, 71)) +
          rs::FormatReal("###,##", doubleAt(record, 79));
    break;
  // The single byte at 121 ranks the records within the first text, and the name from key 1 then
  // orders those of equal rank.
  case 3:
    key = brand + rs::FormatLong("#", bytes(record)[121]) + padded(str(record, kSheetSize, 15), 20);
    break;
  default:
    break;
  }
}

void KeyBuilderKEVA1002(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = groupAndName(record, kCardSize, 4, 15);
}

// The three parts give 10 + 20 + 5 = 35 characters. A change of width or order here must be made
// in MakeLabelKey too, or searches built there stop finding records.
void KeyBuilderQVLABELS(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = groupAndName(record, kLabelSize, 8, 19) + longKey(record, 3183);
}

std::string MakeLabelKey(std::string_view gruppe, std::string_view name, int32_t folge) {
  return text::PadStr(gruppe, 10) + text::PadStr(name, 20) + rs::LongToKey(folge);
}

void KeyBuilderQVLABELN(const void *record, uint16_t keyNr, std::string &key) {
  recordNumberKey(record, keyNr, key);
}

void KeyBuilderKEVA1004(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = groupAndName(record, kSymbolSize, 4, 15);
}

void KeyBuilderQVSELECT(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
  else if (keyNr == 2)
    key = longKey(record, 8);
}

void KeyBuilderKEVAQSLM(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = padded(str(record, kQslmSize, 4), 12);
  else if (keyNr == 2)
    key = padded(str(record, kQslmSize, 17), 10) + padded(str(record, kQslmSize, 4), 6);
}

void KeyBuilderKEVAQSLO(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = padded(str(record, kQsloSize, 4), 12);
}

void KeyBuilderKEVAIH(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
  else if (keyNr == 2)
    key = padded(str(record, kImportDefSize, 8), 30);
}

// Key 2 puts the number at 8 first, which groups the records sharing it, and the record's own
// number at 4 then tells them apart.
void KeyBuilderKEVAIN(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
  else if (keyNr == 2)
    key = longKey(record, 8) + longKey(record, 4);
}

void KeyBuilderQVINPUT(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
  else if (keyNr == 2)
    key = padded(str(record, kInputSize, 8), 30);
}

void KeyBuilderQVINPUTS(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = longKey(record, 4);
  else if (keyNr == 2)
    key = longKey(record, 8) + longKey(record, 285);
}

// The text at 4 takes a length byte and 20 characters, 4 + 1 + 20 = 25, so the two single
// characters of key 1 follow it directly.
void KeyBuilderPRINTED(const void *record, uint16_t keyNr, std::string &key) {
  const std::string call = padded(str(record, kPrintedSize, 4), 20);
  switch (keyNr) {
  case 1:
    key = call + charOf(record, 25) + charOf(record, 26);
    break;
  case 2:
    key = dateKey(record, 27) + call;
    break;
  case 3:
    key = dateKey(record, 31) + call;
    break;
  case 4:
    key = padded(str(record, kPrintedSize, 35), 30);
    break;
  // Uses the date at 31, the one that leads key 3, here as the second part behind the text at 96.
  case 5:
    key = padded(str(record, kPrintedSize, 96), 20) + dateKey(record, 31);
    break;
  default:
    break;
  }
}

void KeyBuilderQVAUSW(const void *record, uint16_t keyNr, std::string &key) {
  if (keyNr == 1)
    key = padded(str(record, kSelectionSize, 5), 20);
}

void KeyBuilderJQ4PRO(const void *record, uint16_t keyNr, std::string &key) {
  switch (keyNr) {
  case 1:
    key = longKey(record, 4);
    break;
  case 2:
    key = padded(str(record, kProfileSize, 8), 20);
    break;
  case 3:
    key = padded(str(record, kProfileSize, 29), 8);
    break;
  case 4:
    key = padded(str(record, kProfileSize, 11231), 20);
    break;
  default:
    break;
  }
}

// Many of these keys end with the six characters at 4, which orders records whose leading part is
// equal. A field takes its width plus a length byte: 4 + 1 + 6 = 11 is where the next one starts.
void KeyBuilderQVPREFIX(const void *record, uint16_t keyNr, std::string &key) {
  const auto at = [record](std::size_t offset, uint8_t n) {
    return padded(str(record, kPrefixSize, offset), n);
  };
  switch (keyNr) {
  case 1:
    key = at(4, 6);
    break;
  case 2:
    key = at(11, 6) + at(4, 6);
    break;
  case 3:
    key = at(4, 6) + at(18, 3);
    break;
  case 4:
    key = at(22, 2) + at(4, 6);
    break;
  case 5:
    key = at(25, 2) + at(4, 6);
    break;
  case 6:
    key = at(28, 2) + at(4, 6);
    break;
  case 7:
    // Upper-casing makes this order ignore case, so a search key for key 7 must be upper-cased the
    // same way.
    key = padded(rs::UpperStr(str(record, kPrefixSize, 31)), 30) + at(4, 6);
    break;
  case 8:
    key = at(62, 8) + at(4, 6);
    break;
  case 9:
    key = at(172, 6);
    break;
  case 10: {
    const uint8_t mark = bytes(record)[179];
    // The star has to be tested first: its code 42 is below that of 'J' (74), so the second test
    // alone would put it in class 0. 'N' gives 1, 'A' gives 0.
    const char cls = mark == '*' ? 2 : (mark >= 'J' ? 1 : 0);
    // The class goes in as the byte 0, 1 or 2, not as a digit; a search key must use the same
    // bytes.
    key = std::string(1, cls) + at(4, 6);
    break;
  }
  case 11:
    key = at(110, 6);
    break;
  case 12:
    key = at(96, 6);
    break;
  default:
    break;
  }
}

// Walks the length bytes from the first field, since a field's place depends on the lengths before
// it. With the fields "AB" and "C", byte 23 holds 2, so p goes from 1 to 4 and the second length
// byte is read at 26.
std::string EingabeFeld(const void *record, uint8_t f) {
  const uint8_t *r = bytes(record);
  // p counts from 1 at offset 23: the length byte of the field at p is at 22 + p.
  std::size_t p = 1;
  for (int i = 1; i < f; ++i) {
    // Checked before each length byte is read, because a damaged length can carry p beyond the
    // record.
    if (22 + p >= LogbuchRecSize)
      return {};
    p += r[22 + p] + 1;
  }
  // The last step of the loop may have left the record too, so the check is needed once more
  // before the wanted field.
  if (22 + p >= LogbuchRecSize)
    return {};
  // If the length byte is the record's last byte, the space left is 0 and the text is empty. The
  // source is one byte, so n fits uint8_t.
  const std::size_t n = std::min<std::size_t>(r[22 + p], LogbuchRecSize - (23 + p));
  return text::CopyFixedToStr(r + 23 + p, static_cast<uint8_t>(n));
}

void KeyBuilderEingabeDatei(const void *record, uint16_t keyNr, std::string &key,
                            const uint8_t keyFields[52]) {
  if (keyNr == 1) {
    key = longKey(record, 4);
  } else if (keyNr >= 2 && keyNr <= 53) {
    key = padded(rs::UpperStr(EingabeFeld(record, keyFields[keyNr - 2])), 20);
  }
}

} // namespace quivel::logbook
