#pragma once

// A 32-bit FNV-1a of bytes: a short fingerprint of a name or of a small file's contents, where a
// change must show but nothing is secret.

#include <cstdint>
#include <string_view>

namespace quivel::logbook {

inline uint32_t Fnv1a32(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (const char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

} // namespace quivel::logbook
