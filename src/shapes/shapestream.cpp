/*
 * Serialises element fields into a byte buffer and reads them back, with a position that counts
 * from 1. Each operation first checks that its last byte lies inside the stream limit and the
 * buffer, then copies raw bytes and advances the position. The writer can also run in a counting
 * mode that only advances the position, so the size of a record can be found without touching the
 * buffer. The reader reports failure through its return value, while the writer only raises a
 * flag.
 */
#include "shapes/shapestream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace quivel::shapes {

// Numbers are copied byte for byte without swapping, so another byte order would change the
// format.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

// ---- ShapeWriter ------------------------------------------------------------------------------

ShapeWriter::ShapeWriter(std::span<uint8_t> buffer, int32_t pos, bool countOnly)
    : Pos(pos), CountOnly(countOnly), buffer_(buffer) {}

// lastPos is the position of the field's final byte, not the one after it. A refused field leaves
// Pos unchanged and sets Skipped, which is the only sign the caller gets.
bool ShapeWriter::fits(int64_t lastPos, int32_t limit) {
  const bool ok = Pos >= 1 && lastPos <= limit && lastPos <= static_cast<int64_t>(buffer_.size());
  if (!ok)
    Skipped = true;
  return ok;
}

// Does no checking itself: callers must have passed fits for the same size. Position 1 is buffer
// index 0, hence the subtraction.
void ShapeWriter::put(const void *data, int32_t size) {
  if (size > 0)
    std::memcpy(buffer_.data() + (Pos - 1), data, static_cast<std::size_t>(size));
  Pos += size;
}

void ShapeWriter::WriteChar(char value) {
  WriteByte(static_cast<uint8_t>(value));
}

void ShapeWriter::WriteByte(uint8_t value) {
  if (CountOnly) {
    Pos += 1;
    return;
  }
  // Fixed-size fields keep position 60000 free: Pos + S <= 60000.
  if (fits(static_cast<int64_t>(Pos), MaxStreamPos - 1))
    put(&value, 1);
}

void ShapeWriter::WriteBool(bool value) {
  WriteByte(value ? 0xFF : 0x00);
}

void ShapeWriter::WriteInt(int32_t value) {
  if (CountOnly) {
    Pos += 4;
    return;
  }
  // With the limit of 60000, four bytes starting at 59996 end on 59999 and fit; starting at 59997
  // they would end on 60000 and are refused.
  if (fits(static_cast<int64_t>(Pos) + 3, MaxStreamPos - 1))
    put(&value, 4);
}

void ShapeWriter::WriteReal(double value) {
  if (CountOnly) {
    Pos += 8;
    return;
  }
  if (fits(static_cast<int64_t>(Pos) + 7, MaxStreamPos - 1))
    put(&value, 8);
}

void ShapeWriter::WriteMM(double value) {
  // Notes where the number starts, in counting mode too.
  if (Zahlen != nullptr)
    Zahlen->push_back(Pos);
  // NaN needs its own test because clamp would pass it through. ReadMM rejects non-finite and
  // oversized values, so one written unchanged would make the record unreadable.
  WriteReal(std::isnan(value) ? 0.0 : std::clamp(value, -MaxKoordinateMM, MaxKoordinateMM));
}

void ShapeWriter::WriteStr(std::string_view value) {
  const auto len = static_cast<int32_t>(std::min<std::size_t>(value.size(), 255));
  // The length is stored twice before the characters: "abc" takes 5 bytes (3, 3, a, b, c), while
  // an empty string is a single zero byte.
  const int32_t size = len == 0 ? 1 : len + 2;
  if (CountOnly) {
    Pos += size;
    return;
  }
  // Pos + L + 1 <= 60000: a non-empty string may end on position 60000 itself.
  const int64_t lastPos = static_cast<int64_t>(Pos) + size - 1;
  if (!fits(lastPos, len == 0 ? MaxStreamPos - 1 : MaxStreamPos))
    return;
  uint8_t bytes[257];
  bytes[0] = static_cast<uint8_t>(len);
  if (len > 0) {
    bytes[1] = static_cast<uint8_t>(len);
    std::memcpy(bytes + 2, value.data(), static_cast<std::size_t>(len));
  }
  put(bytes, size);
}

void ShapeWriter::WriteBedingungen(const std::vector<TBedingungRec> &list) {
  const int64_t size =
      4 + static_cast<int64_t>(BedingungRecSize) * static_cast<int64_t>(list.size());
  if (CountOnly) {
    // The sum is formed in 64 bits and held to the largest int32, so a very long list cannot wrap
    // Pos to a negative value.
    Pos = static_cast<int32_t>(std::min<int64_t>(Pos + size, INT32_MAX));
    return;
  }
  // Only as a whole: Pos + 4 + 307 n <= 60000.
  if (!fits(static_cast<int64_t>(Pos) + size - 1, MaxStreamPos - 1))
    return;
  const auto count = static_cast<int32_t>(list.size());
  put(&count, 4);
  for (const TBedingungRec &rec : list)
    put(&rec, BedingungRecSize);
}

void ShapeWriter::WriteBytes(std::string_view bytes) {
  const auto size = static_cast<int32_t>(bytes.size());
  if (CountOnly) {
    Pos += size;
    return;
  }
  // Empty input is tested before fits, so it writes nothing and does not set Skipped.
  if (size > 0 && fits(static_cast<int64_t>(Pos) + size - 1, MaxStreamPos - 1))
    put(bytes.data(), size);
}

// ---- ShapeReader ------------------------------------------------------------------------------

ShapeReader::ShapeReader(std::span<const uint8_t> buffer, int32_t pos, int32_t size)
    : Pos(pos), Size(size), buffer_(buffer) {}

bool ShapeReader::fits(int64_t size) const {
  const int64_t lastPos = static_cast<int64_t>(Pos) + size - 1;
  // Pos + S > 60000 or a field ending after Size fails; so does anything outside the buffer.
  return Pos >= 1 && size >= 0 && lastPos <= MaxStreamPos - 1 && lastPos <= Size &&
         lastPos <= static_cast<int64_t>(buffer_.size());
}

void ShapeReader::take(void *data, int32_t size) {
  std::memcpy(data, buffer_.data() + (Pos - 1), static_cast<std::size_t>(size));
  Pos += size;
}

bool ShapeReader::ReadByte(uint8_t &value) {
  if (!fits(1))
    return false;
  take(&value, 1);
  return true;
}

bool ShapeReader::ReadChar(char &value) {
  uint8_t b = 0;
  if (!ReadByte(b))
    return false;
  value = static_cast<char>(b);
  return true;
}

bool ShapeReader::ReadBool(bool &value) {
  uint8_t b = 0;
  if (!ReadByte(b))
    return false;
  value = b != 0;
  return true;
}

bool ShapeReader::ReadInt(int32_t &value) {
  if (!fits(4))
    return false;
  take(&value, 4);
  return true;
}

bool ShapeReader::ReadReal(double &value) {
  if (!fits(8))
    return false;
  take(&value, 8);
  return true;
}

// A rejected number leaves value untouched, but its eight bytes are already consumed.
bool ShapeReader::ReadMM(double &value) {
  double v = 0;
  if (!ReadReal(v) || !std::isfinite(v) || std::fabs(v) > MaxKoordinateMM)
    return false;
  value = v;
  return true;
}

bool ShapeReader::ReadStr(std::string &value, std::size_t capacity) {
  // The length byte: Pos + 1 > 60000 or Pos > Size fails.
  if (Pos < 1 || Pos + 1 > MaxStreamPos || Pos > Size || Pos > static_cast<int64_t>(buffer_.size()))
    return false;
  const uint8_t len = buffer_[static_cast<std::size_t>(Pos - 1)];
  if (len == 0) {
    Pos += 1;
    value.clear();
    return true;
  }
  // The whole string (L, L again, L characters) must lie inside Size and the cap; a string
  // that would end later is a damaged stream, not an empty string.
  const int64_t lastPos = static_cast<int64_t>(Pos) + len + 1;
  if (lastPos > MaxStreamPos || lastPos > Size || lastPos > static_cast<int64_t>(buffer_.size()))
    return false;
  // The repeated copy carries its own length byte; never take more characters than the
  // record holds.
  const uint8_t copyLen = std::min(buffer_[static_cast<std::size_t>(Pos)], len);
  const char *chars = reinterpret_cast<const char *>(buffer_.data()) + (Pos + 1);
  value.assign(chars, std::min<std::size_t>(copyLen, capacity));
  // Advances by the first length byte, whatever was kept: with lengths 5 and 3, three characters
  // are returned and Pos moves by 7 to the next field.
  Pos += len + 2;
  return true;
}

bool ShapeReader::ReadBedingungen(std::vector<TBedingungRec> &list) {
  int32_t count = 0;
  if (!ReadInt(count))
    return false;
  // The count is not used to reserve memory; a huge one simply fails at the first record that does
  // not fit, with the earlier ones already appended. Zero or a negative count adds nothing and
  // succeeds.
  for (int32_t i = 0; i < count; ++i) {
    if (!fits(BedingungRecSize))
      return false;
    TBedingungRec rec;
    take(&rec, BedingungRecSize);
    list.push_back(rec);
  }
  return true;
}

bool ShapeReader::ReadBytes(std::string &value, int32_t size, int32_t keep) {
  if (size < 0 || !fits(size))
    return false;
  const char *chars = reinterpret_cast<const char *>(buffer_.data()) + (Pos - 1);
  // keep limits only what is returned: size 10 with keep 4 gives four characters, yet Pos moves by
  // 10. A negative keep gives an empty string.
  value.assign(chars, static_cast<std::size_t>(std::clamp(keep, 0, size)));
  Pos += size;
  return true;
}

} // namespace quivel::shapes
