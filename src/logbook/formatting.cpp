#include "logbook/formatting.h"

#include "logbook/bands.h"
#include "logbook/datumzeit.h"
#include "logbook/locator.h"
#include "platform/runtime.h"
#include "platform/shortstring.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace quivel::logbook {

namespace {

constexpr std::string_view kDefaultDatePicture = "dd.mm.yyyy";
constexpr std::string_view kDefaultTimePicture = "hh:mm";

bool contains(std::string_view s, char c) {
  return s.find(c) != std::string_view::npos;
}

int32_t roundToLong(double value) {
  const int64_t r = platform::Round(value);
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The number written in a part of a mask; 0 (outside every valid range) when it is none.
int maskNumber(std::string_view text) {
  int code = 0;
  const int32_t n = platform::ValInt(text, code);
  return code == 0 ? n : 0;
}

bool isNumberMask(std::string_view mask) {
  return std::all_of(mask.begin(), mask.end(),
                     [](char c) { return c == '9' || c == ',' || c == '.'; });
}

// Rules 4 to 8 of the mask language, shared by both variants; `result` is the value so far.
std::string applyMaskRules(std::string_view text, std::string result, std::string_view mask,
                           bool withHhmm) {
  // Distance from a locator to the value's locator.
  const size_t qrb = mask.find("QRB");
  if (qrb != std::string_view::npos) {
    const std::string locator(mask.substr(qrb + 3, 6));
    const std::string other = recordstore::TrimStr(text);
    double km = 0;
    if (LocatorDistance(locator, other, km) && recordstore::TrimStr(locator).size() == 6 &&
        other.size() == 6)
      return recordstore::FormatReal("######", km);
    return {};
  }

  // Cuts.
  const size_t firstDash = mask.find('-');
  if (firstDash != std::string_view::npos) {
    const size_t secondDash = mask.find('-', firstDash + 1);
    if (firstDash == 0 && secondDash == std::string_view::npos) {
      const int n = maskNumber(mask.substr(1));
      if (n >= 1 && n <= 255)
        return static_cast<size_t>(n) <= result.size() ? result.substr(static_cast<size_t>(n - 1))
                                                       : std::string();
    } else if (secondDash != std::string_view::npos) {
      const int n = maskNumber(mask.substr(firstDash + 1, secondDash - firstDash - 1));
      if (n >= 1 && n <= 255)
        return static_cast<size_t>(n) <= result.size()
                   ? std::string(1, result[static_cast<size_t>(n - 1)])
                   : std::string();
    } else {
      const int n = maskNumber(mask.substr(firstDash + 1));
      if (n >= 1 && n <= 255)
        return result.substr(0, static_cast<size_t>(n));
    }
  }

  // Pattern: a blank per blank of the mask, the value's next character for any other.
  if (contains(mask, ' ')) {
    std::string spread;
    size_t k = 0;
    for (char m : mask) {
      if (k >= result.size())
        break;
      spread += (m == ' ') ? ' ' : result[k++];
    }
    return spread;
  }

  if (withHhmm && mask == "hhmm") {
    const size_t colon = result.find(':');
    if (colon != std::string::npos)
      result.erase(colon, 1);
  }
  if (result.size() > mask.size())
    result.resize(mask.size());
  return result;
}

std::string bandOfText(std::string_view text) {
  double value = 0;
  int errorPos = 0;
  text::StrToRealParts(text, value, errorPos);
  return FormatBand(FreqToBand(value));
}

// A date or time is printed by a picture: a mask without a single picture letter of its kind
// would print itself on every label. Such masks are the reading formats ("19990201", "1.2.1999",
// "0123", "01:23") that earlier editors proposed for a column read as a date or time; the value
// prints by the default picture instead.
bool hatBildzeichen(std::string_view mask, std::string_view letters) {
  return std::any_of(mask.begin(), mask.end(), [letters](char c) {
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return contains(letters, lower);
  });
}

constexpr std::string_view kDatumsBildzeichen = "dmynw";
constexpr std::string_view kZeitBildzeichen = "hms";

// A column's reading format that reads times: a picture with hours, one of the assistant's time
// examples, or the numbers of hours and minutes. Any other non-empty reading format reads dates.
bool istZeitformat(std::string_view format) {
  return contains(format, 'h') || contains(format, 'H') || format == "01:23" || format == "1:23" ||
         format == "0123" || format == kZahlZeitFormat;
}

// How a value is read by a time format: the picture and the text it is read from.
struct ZeitLesart {
  std::string picture;
  std::string text;
};

// The reading a column's time format F gives the trimmed value t: a picture with hours reads
// itself, "hhmm" and "hhmmss" each value by its length (a file may give some times with seconds
// and some without); the examples "01:23" ("hh:mm"), "1:23" ("H:mm" for four characters, else
// "HH:mm"; always "HH:mm" for the binary logbooks) and "0123" ("hhmm"); a number of hours and
// minutes (kZahlZeitFormat) of up to four digits, which lost the leading zeros a text keeps, by
// "hhmm" with them put back ("5" as "0005"). None for another F.
std::optional<ZeitLesart> zeitLesart(std::string_view format, const std::string &t, bool basic) {
  if (format == kZahlZeitFormat) {
    if (t.empty() || t.size() > 4 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return ZeitLesart{"hhmm", std::string(4 - t.size(), '0') + t};
  }
  if (contains(format, 'h') || contains(format, 'H')) {
    const bool digits =
        !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if ((format == "hhmm" || format == "hhmmss") && digits && (t.size() == 4 || t.size() == 6))
      return ZeitLesart{t.size() == 4 ? "hhmm" : "hhmmss", t};
    return ZeitLesart{std::string(format), t};
  }
  if (format == "01:23")
    return ZeitLesart{"hh:mm", t};
  if (format == "1:23")
    return ZeitLesart{(!basic && t.size() == 4) ? "H:mm" : "HH:mm", t};
  if (format == "0123")
    return ZeitLesart{"hhmm", t};
  return std::nullopt;
}

// The text has the time picture's shape: its length, a digit at each place of an hour, a minute
// or a second, the picture's own character at each place of no letter. A text of another shape
// would be read place by place into a time it does not write (00:00 for one of another length).
bool hatZeitform(std::string_view picture, std::string_view text) {
  if (picture.size() != text.size())
    return false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char p = picture[i];
    const char lower = (p >= 'A' && p <= 'Z') ? static_cast<char>(p - 'A' + 'a') : p;
    if (lower == 'h' || lower == 'm' || lower == 's') {
      if (text[i] < '0' || text[i] > '9')
        return false;
    } else if (!(lower >= 'a' && lower <= 'z') && text[i] != p) {
      return false;
    }
  }
  return true;
}

struct ColumnInfo {
  char type = '\0';
  uint8_t width = 0;
  std::string format;
};

ColumnInfo columnInfo(const TLogbuchDefRec &logbook, int n) {
  ColumnInfo info;
  if (n < 1 || n > 52)
    return info;
  const TSpaltenDefRec column = logbook.Spalten[n - 1];
  info.type = column.Typ;
  info.width = column.Breite;
  info.format = column.Format.str();
  return info;
}

std::string formatSpalte(std::string_view rawText, int n, uint8_t kind, std::string_view maskIn,
                         SpaltenDatum &date, const TLogbuchDefRec &logbook, bool basic) {
  std::string text(rawText);
  std::string mask(maskIn);
  char type = '\0';
  uint8_t width = 0;
  std::string format;

  if (!basic && kind == laZentrellaLogbuch) {
    if (n == 1) {
      date.isDate = true;
      date.day = recordstore::StringToDate(kDefaultDatePicture, text);
      if (!mask.empty()) {
        type = 'd';
        format = kDefaultDatePicture;
      }
    } else if (n == 44) {
      if (mask.empty() && text.size() == 4 && !contains(text, ':'))
        text = text.substr(0, 2) + ":" + text.substr(2, 2);
      if (!mask.empty()) {
        type = 't';
        format = "hh:mm:ss";
      }
    }
  } else {
    const ColumnInfo info = columnInfo(logbook, n);
    type = info.type;
    width = info.width;
    format = info.format;
  }

  std::string result = basic ? FormatTextBasic(text, mask) : FormatText(text, mask);

  auto datumsMaske = [&mask]() {
    if (!hatBildzeichen(mask, kDatumsBildzeichen))
      mask = kDefaultDatePicture;
    return mask;
  };
  auto zeitMaske = [&mask]() {
    if (!hatBildzeichen(mask, kZeitBildzeichen))
      mask = kDefaultTimePicture;
    return mask;
  };

  if (type == 'D') {
    date.isDate = true;
    if (width == 6 || text.size() == 6 || text.size() == 8) {
      // An ADIF date is read by its own length (a file may mix the two forms); a dBase date by
      // its column's width.
      const bool kurz = kind == laAdif ? text.size() == 6 : width == 6;
      const recordstore::DayNumber day =
          recordstore::StringToDate(kurz ? "YYMMDD" : "YYYYMMDD", text);
      result = recordstore::FormatDate(datumsMaske(), day);
      date.day = day;
    }
    return result;
  }
  if (type == 'd' && format == kDatumZeitFormat && IstZeitMaske(mask)) {
    // A value that holds no time of day prints nothing, as an empty one: the picture's blank
    // places around its ':' are no time the log holds.
    const recordstore::TimeOfDay zeit =
        recordstore::TrimStr(text).empty() ? recordstore::kNoTime : ZeitDerDatumZeit(text);
    return zeit == recordstore::kNoTime ? std::string() : recordstore::FormatTime(mask, zeit);
  }
  if (type == 'd') {
    const recordstore::DayNumber day = DatumNachFormat(format, recordstore::TrimStr(text), !basic);
    result = recordstore::FormatDate(datumsMaske(), day);
    date.isDate = true;
    date.day = day;
    return result;
  }
  const bool zeitTyp = type == 'T' || type == 't';
  if (zeitTyp && mask.empty())
    mask = kDefaultTimePicture;
  if (mask.empty() && format.empty())
    return result;
  const std::string trimmed = recordstore::TrimStr(text);
  // Only a column read as a time reads its values as times: a name "Li:Po" in a text column
  // is no blank time.
  if (zeitTyp || istZeitformat(format)) {
    // No time written prints nothing: a blank time picture (" : ") would be a value the log
    // does not hold.
    if (trimmed.empty())
      return {};
    const recordstore::TimeOfDay zeit = ZeitDesWerts(format, trimmed, basic);
    if (zeit != recordstore::kNoTime)
      return recordstore::FormatTime(zeitMaske(), zeit);
    // A value its column's format reads as no time ("12:60", "2400") prints nothing, as an empty
    // one does (the read told the user): a blank picture (" : ") is no time the log holds. A
    // time column without a format prints a value of no time's shape as it stands.
    if (!format.empty())
      return {};
  }
  if (format.empty())
    return result;

  // A date format chosen in the import assistant marks no type when it has no separators
  // ("990201", "19990201"): it is read by its picture all the same.
  const recordstore::DayNumber day = DatumNachFormat(format, trimmed, !basic);
  date.isDate = true;
  date.day = day;
  return recordstore::FormatDate(datumsMaske(), day);
}

// Inserts a blank before the 1-based position pos.
void insertBlank(std::string &s, size_t pos) {
  s.insert(pos - 1, 1, ' ');
}

// 1-based character access; 0 beyond the end.
char at(const std::string &s, size_t pos) {
  return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0';
}

// Day first with one-digit day and month: a blank before the day when T[2] is the separator,
// then before the month when T[5] is.
void widenDayMonth(std::string &t, char separator) {
  if (at(t, 2) == separator)
    insertBlank(t, 1);
  if (at(t, 5) == separator)
    insertBlank(t, 4);
}

std::string repeatC(size_t n) {
  return std::string(n, 'c');
}

} // namespace

std::string FormatText(std::string_view text, std::string_view mask) {
  std::string result = recordstore::TrimStr(text);
  if (mask.empty())
    return result;
  if (mask == "BAND")
    return bandOfText(text);
  if (isNumberMask(mask)) {
    std::string picture(mask);
    for (char &c : picture)
      c = (c == '9') ? '#' : ',';
    result = recordstore::TrimStr(recordstore::FormatReal(picture, text::StrToRealDe(text)));
  }
  return applyMaskRules(text, std::move(result), mask, true);
}

std::string FormatTextBasic(std::string_view text, std::string_view mask) {
  std::string result = text::TrimControls(text);
  if (mask.empty())
    return result;
  if (mask == "BAND")
    return bandOfText(text);
  return applyMaskRules(text, std::move(result), mask, false);
}

std::string FormatZahl(std::string_view defaultPicture, double value, std::string_view maskIn) {
  if (maskIn.empty()) {
    if (contains(defaultPicture, ',') || contains(defaultPicture, '.'))
      return recordstore::FormatReal(defaultPicture, value);
    return recordstore::FormatLong(defaultPicture, roundToLong(value));
  }
  if (maskIn == "BAND")
    return FormatBand(FreqToBand(value));
  std::string mask(maskIn);
  std::replace(mask.begin(), mask.end(), '9', '#');
  if (contains(mask, ',') || contains(mask, '.'))
    return recordstore::TrimStr(recordstore::FormatReal(mask, value));
  return recordstore::TrimStr(recordstore::FormatLong(mask, roundToLong(value)));
}

std::string DatumPicture(std::string_view mask) {
  return mask.empty() ? std::string(kDefaultDatePicture) : platform::cutTo(mask, 40);
}

std::string ZeitPicture(std::string_view mask) {
  return mask.empty() ? std::string(kDefaultTimePicture) : platform::cutTo(mask, 40);
}

std::string DatumsBeispielPicture(std::string_view example, bool withDayFirstRows) {
  static constexpr DatumsBeispiel kTable[] = {
      {"1.2.99", "dd.mm.yy"},     {"1.2.1999", "dd.mm.yyyy"}, {"01.02.99", "DD.MM.yy"},
      {"01.02.19", "DD.MM.yyyy"}, {"1/2/99", "dd/mm/yy"},     {"1/2/1999", "dd/mm/yyyy"},
      {"01/02/99", "DD/MM/yy"},   {"01/02/19", "DD/MM/yyyy"}, {"99/2/1", "yy/mm/dd"},
      {"1999/2/1", "yyyy/mm/dd"}, {"99/02/01", "yy/MM/DD"},   {"1999/02/", "yyyy/MM/DD"},
      {"010299", "MMDDyy"},       {"310199", "DDMMyy"},       {"01021999", "MMDDyyyy"},
      {"31011999", "DDMMyyyy"},   {"19990201", "yyyyMMDD"},   {"990201", "yyMMDD"},
  };
  for (const DatumsBeispiel &row : kTable) {
    if (row.example != example)
      continue;
    if (!withDayFirstRows && (example == "310199" || example == "31011999"))
      break;
    return std::string(row.picture);
  }
  return std::string(example);
}

std::string DatumsBeispielText(std::string_view example, std::string_view text) {
  std::string t(text);
  if (example == "1.2.99") {
    if (t.size() >= 6)
      widenDayMonth(t, '.');
  } else if (example == "1.2.1999") {
    if (t.size() >= 8)
      widenDayMonth(t, '.');
  } else if (example == "1/2/99") {
    if (t.size() >= 6)
      widenDayMonth(t, '/');
  } else if (example == "1/2/1999") {
    if (t.size() >= 8)
      widenDayMonth(t, '/');
  } else if (example == "99/2/1") {
    if (t.size() >= 6) {
      if (at(t, 5) == '/')
        insertBlank(t, 4);
      if (t.size() == 7)
        insertBlank(t, 7);
    }
  } else if (example == "1999/2/1") {
    if (t.size() >= 8) {
      if (at(t, 7) == '/')
        insertBlank(t, 6);
      if (t.size() == 9)
        insertBlank(t, 9);
    }
  }
  return t;
}

std::string DatumMitNullen(std::string_view picture, std::string_view text) {
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  std::size_t p = 0; // position in the text
  std::size_t i = 0; // position in the picture
  while (i < picture.size()) {
    if (!isLetter(picture[i])) {
      if (p >= text.size() || text[p] != picture[i])
        return std::string(text);
      out += text[p++];
      ++i;
      continue;
    }
    std::size_t places = 0;
    const char letter = picture[i];
    while (i < picture.size() && isLetter(picture[i])) {
      ++places;
      ++i;
    }
    // Only day and month are filled: a year of two digits is no year of four.
    const bool fillable = letter == 'd' || letter == 'D' || letter == 'm' || letter == 'M';
    std::size_t digits = 0;
    while (p + digits < text.size() && text[p + digits] >= '0' && text[p + digits] <= '9')
      ++digits;
    // Without a separator after it a part cannot be told from its neighbour.
    const bool separated = i < picture.size() || p + digits == text.size();
    if (digits == 0 || digits > places || (digits < places && (!separated || !fillable)))
      return std::string(text);
    out.append(places - digits, '0');
    out.append(text.substr(p, digits));
    p += digits;
  }
  return p == text.size() ? out : std::string(text);
}

recordstore::DayNumber DatumNachFormat(std::string_view format, std::string_view text,
                                       bool withDayFirstRows) {
  if (format == kDatumZeitFormat)
    return DatumDerDatumZeit(text);
  const std::string picture = DatumsBeispielPicture(format, withDayFirstRows);
  const std::string t = DatumMitNullen(picture, text);
  return recordstore::StringToDate(picture, DatumsBeispielText(format, t));
}

recordstore::TimeOfDay ZeitNachFormat(std::string_view format, std::string_view value, bool basic) {
  const std::optional<ZeitLesart> lesart = zeitLesart(format, recordstore::TrimStr(value), basic);
  if (!lesart || !hatZeitform(lesart->picture, lesart->text))
    return recordstore::kNoTime;
  return UhrzeitNachBild(lesart->picture, lesart->text);
}

recordstore::TimeOfDay ZeitDesWerts(std::string_view format, std::string_view value, bool basic) {
  const recordstore::TimeOfDay zeit = ZeitNachFormat(format, value, basic);
  if (zeit != recordstore::kNoTime)
    return zeit;
  // The shapes a time cannot be taken for another: hours with or without their leading zero
  // before ':', and digits of three, four or six places (a number that lost its leading zero).
  static constexpr std::string_view kEigeneFormen[] = {"h:mm", "hh:mm", "h:mm:ss", "hh:mm:ss",
                                                       "hmm",  "hhmm",  "hhmmss"};
  const std::string t = recordstore::TrimStr(value);
  for (std::string_view form : kEigeneFormen)
    if (hatZeitform(form, t))
      return UhrzeitNachBild(form, t);
  return recordstore::kNoTime;
}

std::string FormatSpalte(std::string_view text, int n, uint8_t kind, std::string_view mask,
                         SpaltenDatum &date, const TLogbuchDefRec &logbook) {
  return formatSpalte(text, n, kind, mask, date, logbook, false);
}

bool SpalteMitUhrzeit(const TLogbuchDefRec &logbook, int n) {
  if (logbook.Art == laZentrellaLogbuch || logbook.Art == laDatenbank || n < 1 || n > 52)
    return false;
  const TSpaltenDefRec &column = logbook.Spalten[n - 1];
  return column.Typ == 'd' && column.Format.view() == kDatumZeitFormat;
}

bool SpalteNurGetrimmt(const TLogbuchDefRec &logbook, int n) {
  // formatSpalte without a mask returns FormatText's trimmed text unless the type or the reading
  // format asks for more.
  if (n < 1 || n > 52)
    return true;
  const TSpaltenDefRec &column = logbook.Spalten[n - 1];
  const char type = column.Typ;
  return column.Format.view().empty() && type != 'D' && type != 'd' && type != 'T' && type != 't';
}

std::string FormatSpalteBasic(std::string_view text, int n, uint8_t kind, std::string_view mask,
                              SpaltenDatum &date, const TLogbuchDefRec &logbook) {
  return formatSpalte(text, n, kind, mask, date, logbook, true);
}

std::string GetDefaultFeldFormat(uint8_t /*mode*/, int n, const TLogbuchDefRec &logbook) {
  const uint8_t kind = logbook.Art;
  if (n == 100 || kind == laEingabeDatei)
    return {};
  if (kind != laDatenbank && kind != laZentrellaLogbuch) {
    const ColumnInfo info = columnInfo(logbook, n);
    if (info.type == 'D')
      return std::string(kDefaultDatePicture);
    if (kind == laAdif && info.type == 'T')
      return "hh:mm:ss";
    // A column the import reads as a time or a date prints as one, by the default picture: its
    // reading format is the shape of the file, not a picture to print with. The tables of the
    // binary logbooks carry pictures, which print as they are.
    if (kind != laBinaer) {
      // (A dBase 'T' column is a binary date and time, not a time of the import.)
      const bool zeitTyp = kind != laDBase && (info.type == 'T' || info.type == 't');
      if (zeitTyp || istZeitformat(info.format))
        return std::string(kDefaultTimePicture);
      if (info.type == 'd' || !info.format.empty())
        return std::string(kDefaultDatePicture);
    }
    return info.format.empty() ? repeatC(info.width) : info.format;
  }

  const std::string program = logbook.Programm.str();
  if (program == "VOREX98" || program == "VOREX99" || program == "VOREX2000" ||
      program == "ZENTRELLA") {
    switch (n) {
    case 1:
      return repeatC(14);
    case 2:
      return std::string(kDefaultDatePicture);
    case 3:
    case 11:
      return std::string(kDefaultTimePicture);
    case 4:
    case 12:
      return "9999999.9999";
    case 5:
    case 13:
    case 15:
    case 20:
    case 24:
      return repeatC(6);
    case 6:
    case 7:
    case 9:
    case 14:
    case 16:
    case 17:
    case 19:
      return repeatC(10);
    case 8:
    case 21:
      return repeatC(20);
    case 10:
      return repeatC(25);
    case 18:
      return repeatC(program == "VOREX98" || program == "VOREX99" ? 6 : 8);
    case 22:
    case 23:
      return "c";
    default:
      return {};
    }
  }
  if (program == "ZENTRELLA3" || program == "ZENTRELLA4") {
    switch (n) {
    case 1:
      return std::string(kDefaultDatePicture);
    case 2:
      return repeatC(16);
    case 3:
    case 16:
    case 35:
      return repeatC(6);
    case 6:
    case 42:
      return repeatC(7);
    case 7:
      return repeatC(8);
    case 12:
    case 13:
      return "c";
    case 18:
    case 41:
      return "9999999.9999";
    case 19:
    case 20:
      return repeatC(20);
    case 28:
    case 37:
    case 44:
      return std::string(kDefaultTimePicture);
    case 29:
      return repeatC(25);
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 36:
    case 38:
      return repeatC(10);
    default:
      return {};
    }
  }
  return {};
}

std::string ProperCase(std::string_view s) {
  std::string result = recordstore::LowerStr(s);
  bool upperNext = true;
  for (char &c : result) {
    if (upperNext && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    upperNext = (c == ' ' || c == '-' || c == '.' || c == '_');
  }
  return result;
}

std::string FormatCaption(std::string_view caption, uint8_t width, bool dotPadding,
                          bool properCase) {
  if (dotPadding)
    return recordstore::PadRightCh(caption, '.', width);
  if (properCase)
    return ProperCase(caption);
  return std::string(caption);
}

} // namespace quivel::logbook
