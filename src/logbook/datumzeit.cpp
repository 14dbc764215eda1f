/*
 * Splits a combined date-and-time text by shape alone, then converts the date or time half through
 * the recordstore routines. Both converters start from TeileDatumZeit and turn its empty result
 * into kNoDate or kNoTime. Digits are not range-checked while splitting, so "2019-99-99" passes
 * there and is left to the conversion.
 */
#include "logbook/datumzeit.h"

#include "recordstore/strings.h"

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

// Digits where the picture has letters, its other characters in their places.
bool hatForm(std::string_view picture, std::string_view text) {
  if (picture.size() != text.size())
    return false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const bool ziffer = text[i] >= '0' && text[i] <= '9';
    if (picture[i] == '9' ? !ziffer : text[i] != picture[i])
      return false;
  }
  return true;
}

} // namespace

std::optional<DatumZeit> TeileDatumZeit(std::string_view text) {
  const std::string t = rs::TrimStr(text);
  // The view points into t, so t must outlive it; the results are copied out as strings.
  std::string_view v = t;
  if (v.size() < 10 || !hatForm("9999-99-99", v.substr(0, 10)))
    return std::nullopt;
  DatumZeit dz{std::string(v.substr(0, 10)), {}};
  if (v.size() == 10)
    return dz;
  if (v[10] != 'T' && v[10] != ' ')
    return std::nullopt;
  v.remove_prefix(11);
  // After "2019-06-09T" nothing remains: the empty test guards back(), and the shape test below
  // rejects the value.
  if (!v.empty() && (v.back() == 'Z' || v.back() == 'z'))
    v.remove_suffix(1);
  if (!hatForm("99:99", v) && !hatForm("99:99:99", v))
    return std::nullopt;
  dz.zeit = std::string(v);
  return dz;
}

rs::DayNumber DatumDerDatumZeit(std::string_view text) {
  const std::optional<DatumZeit> dz = TeileDatumZeit(text);
  return dz ? rs::StringToDate("yyyy-mm-dd", dz->datum) : rs::kNoDate;
}

rs::TimeOfDay ZeitDerDatumZeit(std::string_view text) {
  const std::optional<DatumZeit> dz = TeileDatumZeit(text);
  if (!dz || dz->zeit.empty())
    return rs::kNoTime;
  // Only lengths 5 and 8 get through the split, so length alone picks the picture.
  return UhrzeitNachBild(dz->zeit.size() == 5 ? "hh:mm" : "hh:mm:ss", dz->zeit);
}

rs::TimeOfDay UhrzeitNachBild(std::string_view picture, std::string_view text) {
  int h = 0;
  int m = 0;
  int s = 0;
  if (!rs::TimeStringToHMS(picture, text, h, m, s) || m > 59 || s > 59)
    return rs::kNoTime;
  return rs::HMSToTime(static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s));
}

bool IstZeitMaske(std::string_view mask) {
  // The letter m decides nothing, as it occurs in "hh:mm" and "yyyy-mm-dd" alike.
  return mask.find_first_of("hH") != std::string_view::npos &&
         mask.find_first_of("dDyYnNwW") == std::string_view::npos;
}

} // namespace quivel::logbook
