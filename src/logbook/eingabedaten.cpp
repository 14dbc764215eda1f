/*
 * Packs an input form's values into a record as length-prefixed strings and walks them again. The
 * writer and the three readers share one layout, so a change to the length byte or the closing 0
 * must be made in all of them.
 */
#include "logbook/eingabedaten.h"

#include <algorithm>
#include <cstring>

namespace quivel::logbook {

bool SchreibeEingabeWerte(TEingabeDatenRec &rec, const std::vector<std::string> &werte,
                          uint16_t &laenge) {
  // The size is summed before anything is written, so a refusal leaves rec untouched. "AB" and an
  // empty value need 1 + 3 + 2 = 6 bytes.
  std::size_t bytes = 1; // the closing 0
  for (const std::string &w : werte)
    bytes += 1 + std::clamp<std::size_t>(w.size(), 1, 255);
  if (bytes > EingabeWerteSize)
    return false;
  std::size_t p = 0;
  for (const std::string &w : werte) {
    const std::string v = w.empty() ? std::string(" ") : w.substr(0, 255);
    rec.Werte[p++] = static_cast<uint8_t>(v.size());
    std::memcpy(rec.Werte + p, v.data(), v.size());
    p += v.size();
  }
  rec.Werte[p++] = 0;
  laenge = static_cast<uint16_t>(LogbuchRecFixedSize + p);
  return true;
}

std::vector<std::string> LeseEingabeWerte(const uint8_t *record, std::size_t size,
                                          std::size_t anzahl) {
  std::vector<std::string> out;
  out.reserve(anzahl);
  std::size_t p = LogbuchRecFixedSize;
  bool ende = false;
  for (std::size_t i = 0; i < anzahl; ++i) {
    // Once the end is met, the remaining values are filled with empty strings, so the result has
    // anzahl entries.
    if (ende || p >= size || record[p] == 0) {
      ende = true;
      out.emplace_back();
      continue;
    }
    // A length byte that points past the buffer is cut to the bytes left.
    const std::size_t n = std::min<std::size_t>(record[p], size - p - 1);
    out.emplace_back(reinterpret_cast<const char *>(record + p + 1), n);
    p += 1 + record[p];
  }
  return out;
}

std::size_t ZaehleEingabeWerte(const uint8_t *record, std::size_t size) {
  std::size_t n = 0;
  std::size_t p = LogbuchRecFixedSize;
  while (p < size && record[p] != 0) {
    ++n;
    p += 1 + record[p];
  }
  return n;
}

std::size_t EingabeWerteLaenge(const uint8_t *record, std::size_t size) {
  std::size_t p = LogbuchRecFixedSize;
  while (p < size && record[p] != 0)
    p += 1 + record[p];
  return std::min(p + 1, size) - LogbuchRecFixedSize;
}

} // namespace quivel::logbook
