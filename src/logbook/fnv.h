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

// A 64-bit FNV-1a: the fingerprint of a large file's contents, where two different contents of
// the same length must practically never agree.
inline uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

} // namespace quivel::logbook
