#pragma once

// Dates that carry their time of day in the same value, as spreadsheets and logging programs
// export them: "2019-06-09T05:32:31Z", "2019-06-09 05:32:31", "2019-06-09 05:32". Such a column
// serves both the date and the start time; it is read by one format, the import assistant's
// example "1999-02-01 01:23", which the column stores cut to its first eight characters as every
// example format is. A placeholder or field asking for a time (a time mask) gets the time, any
// other the date.

#include "recordstore/dates.h"

#include <optional>
#include <string>
#include <string_view>

namespace quivel::logbook {

// The assistant's entry, and the format a column holds when it is read by it.
inline constexpr std::string_view kDatumZeitBeispiel = "1999-02-01 01:23";
inline constexpr std::string_view kDatumZeitFormat = "1999-02-";

struct DatumZeit {
  std::string datum; // "2019-06-09"
  std::string zeit;  // "05:32:31", "05:32" or empty for a date alone
};

// The date and the time of a value (blanks around it do not count): "yyyy-mm-dd", then 'T' or a
// blank and "hh:mm" or "hh:mm:ss", optionally closed by 'Z' (UTC); a date alone too. Nothing
// for a value of any other shape.
std::optional<DatumZeit> TeileDatumZeit(std::string_view text);

// The day number and the time of such a value; kNoDate / kNoTime when the value has no such
// part or it is no valid date or time.
recordstore::DayNumber DatumDerDatumZeit(std::string_view text);
recordstore::TimeOfDay ZeitDerDatumZeit(std::string_view text);

// The time of day a text gives by a time picture (recordstore::StringToTime), where its minute
// and second are those of a clock: the date library takes minute 60 and second 60 ("12:60" as
// 13:00), which no logbook writes for a time; such a text is no time (kNoTime).
recordstore::TimeOfDay UhrzeitNachBild(std::string_view picture, std::string_view text);

// Whether a print mask asks for a time ("hh:mm", "hh:mm:ss"): hours, and neither day, year,
// month name nor weekday.
bool IstZeitMaske(std::string_view mask);

} // namespace quivel::logbook
