#pragma once

// Bounded readers of record bytes for the logbook readers. A record seen through RowBytes is a
// pointer and the number of bytes that may be read there; every read outside that range gives
// zero, blanks or an empty text, so a damaged or foreign record can never make a reader leave
// its buffer. A RowBytes without a pointer (a file that is not open) reads as empty.

#include "platform/realcodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace quivel::logbook {

struct RowBytes {
  const uint8_t *data = nullptr;
  std::size_t size = 0;

  RowBytes() = default;
  RowBytes(const void *p, std::size_t n)
      : data(static_cast<const uint8_t *>(p)), size(p != nullptr ? n : 0) {}

  bool valid() const { return data != nullptr; }
  // True when the n bytes at offset lie inside.
  bool has(std::size_t offset, std::size_t n) const {
    return data != nullptr && offset <= size && n <= size - offset;
  }
  uint8_t u8(std::size_t offset) const { return has(offset, 1) ? data[offset] : 0; }
  char ch(std::size_t offset) const { return static_cast<char>(u8(offset)); }
  uint16_t u16(std::size_t offset) const {
    uint16_t v = 0;
    if (has(offset, 2))
      std::memcpy(&v, data + offset, 2);
    return v;
  }
  int16_t i16(std::size_t offset) const { return static_cast<int16_t>(u16(offset)); }
  int32_t i32(std::size_t offset) const {
    int32_t v = 0;
    if (has(offset, 4))
      std::memcpy(&v, data + offset, 4);
    return v;
  }
  double real48(std::size_t offset) const {
    return has(offset, 6) ? platform::decodeReal48(data + offset) : 0.0;
  }
  // The short string whose length byte stands at offset; its length is trusted only as far as
  // the bytes reach.
  std::string str(std::size_t offset) const {
    if (!has(offset, 1))
      return {};
    const std::size_t n = std::min<std::size_t>(data[offset], size - offset - 1);
    return std::string(reinterpret_cast<const char *>(data + offset + 1), n);
  }
  // The n raw bytes at offset, or only those that lie inside.
  std::string bytes(std::size_t offset, std::size_t n) const {
    if (data == nullptr || offset >= size)
      return {};
    n = std::min(n, size - offset);
    return std::string(reinterpret_cast<const char *>(data + offset), n);
  }
  // The view of n bytes from offset (clipped to what lies inside).
  RowBytes sub(std::size_t offset, std::size_t n) const {
    if (data == nullptr || offset > size)
      return RowBytes(data == nullptr ? nullptr : data + size, 0);
    return RowBytes(data + offset, std::min(n, size - offset));
  }
};

} // namespace quivel::logbook
