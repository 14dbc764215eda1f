#include "logbook/logfeld.h"

#include "logbook/activelogbook.h"
#include "logbook/bands.h"
#include "logbook/datumzeit.h"
#include "logbook/dxcc_numbers.h"
#include "logbook/eigennamen.h"
#include "logbook/fields.h"
#include "logbook/logbuchdef.h"
#include "logbook/platzhalter.h"
#include "logbook/rowfields.h"
#include "platform/runtime.h"
#include "recordstore/dates.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

// The kinds as this reader tells them apart: by program name first.
enum class Art { Zeilen, Sibling, Zentrella };

Art artOf(const TLogbuchDefRec &def) {
  if (LayoutOf(def) != LogbuchLayout::Zeilen)
    return Art::Sibling;
  const std::string_view program = def.Programm.view();
  if (program == "ZENTRELLA3" || program == "ZENTRELLA4")
    return Art::Zentrella;
  return Art::Zeilen;
}

bool hasDefaults(const TLogbuchDefRec &def) {
  const std::string_view program = def.Programm.view();
  return program == "ZENTRELLA" || program == "VOREX2000";
}

// The column names that take precedence over the field map (kinds with rows of columns).
std::pair<std::string_view, std::string_view> columnNamesOf(int field) {
  switch (field) {
  case lfQslRcvd:
    return {"QSL_RCVD", {}};
  case lfQslSent:
    return {"QSL_SENT", {}};
  case lfExCall:
    return {"EXCALL", {}};
  case lfDig:
    return {"DIG", {}};
  case lfAgcw:
    return {"AGCW", {}};
  case lfMf:
    return {"MF", {}};
  case lfCallComment:
    return {"CALLCOMMENT", {}};
  case lfTimeOnAlt:
    return {"TIME_ON", {}};
  case lfComment:
    return {"COMMENT", {}};
  case lfRstSent:
    return {"RST_SENT", {}};
  case lfRstRcvd:
    return {"RST_RCVD", {}};
  case lfTxPwr:
    return {"TX_PWR", {}};
  case lfOwnAnt:
    return {"OWN_ANT", {}};
  case lfOwnTrx:
    return {"OWN_TRX", {}};
  case lfSatName:
    return {"SAT_NAME", {}};
  case lfQslVia:
    return {"QSL_VIA", {}};
  case lfTimeOff:
    return {"TIME_OFF", {}};
  case lfSpecial:
    return {"SPECIAL", {}};
  case lfBandRx:
    return {"BAND_RX", {}};
  case lfFreqRx:
    return {"FREQ_RX", {}};
  case lfOwnGridsquare:
    return {"OGRIDSQUARE", "OWN_GRIDSQU"};
  case lfTimeOn:
    return {"TIME_ON", {}};
  default:
    return {{}, {}};
  }
}

// The column whose upper-cased name is one of the names: where two fields got one of them, the
// one that bears it (NamensSpalte); 0 when none.
int firstColumnNamedUpper(const TLogbuchDefRec &def, std::string_view a, std::string_view b) {
  return NamensSpalte(def, [a, b](std::string_view n) {
    const std::string name = rs::UpperStr(n);
    return (!a.empty() && name == a) || (!b.empty() && name == b);
  });
}

// The column whose name is exactly one of the names, as above (the last of several that keep
// their own names, as ever); 0 when none.
int lastColumnNamed(const TLogbuchDefRec &def, std::initializer_list<std::string_view> names) {
  return NamensSpalte(
      def,
      [names](std::string_view n) {
        return std::find(names.begin(), names.end(), n) != names.end();
      },
      true);
}

// The column that holds a field (where the reader starts), worked out from the description.
int32_t findColumnOf(const TLogbuchDefRec &def, int field) {
  const Art art = artOf(def);
  if (art == Art::Zentrella) {
    if (field == lfTimeOnAlt)
      return 44;
    if (field == lfModeAlt)
      return 16;
    return field;
  }
  int32_t column = FeldKarteSpalte(def, field);
  if (column == 0 && hasDefaults(def))
    column = GetDefaultSpalte(field);
  if (art == Art::Zeilen) {
    const auto [a, b] = columnNamesOf(field);
    if (!a.empty())
      if (const int c = firstColumnNamedUpper(def, a, b); c != 0)
        column = c;
  }
  return column;
}

// The columns of a description, worked out once. A label fills a hundred fields per placeholder
// and each lookup upper-cased up to 52 column names; what a lookup finds depends on nothing but
// the description, so the answers are kept while the description's bytes stay the same and are
// dropped as soon as any of them changes.
class ColumnCache {
public:
  const ColumnCache &of(const TLogbuchDefRec &def) {
    if (!valid_ || std::memcmp(bytes_.data(), &def, sizeof def) != 0) {
      std::memcpy(bytes_.data(), &def, sizeof def);
      valid_ = true;
      known_.fill(false);
      comment_ = firstColumnNamedUpper(def, "COMMENT", {});
      timeOnH_ = lastColumnNamed(def, {"TIME_ON_H"});
      timeOnM_ = lastColumnNamed(def, {"TIME_ON_M"});
      timeOffH_ = lastColumnNamed(def, {"TIME_OFF_H"});
      timeOffM_ = lastColumnNamed(def, {"TIME_OFF_M"});
      callPrefix_ = lastColumnNamed(def, {"CALLPREFIX"});
      callSuffix_ = lastColumnNamed(def, {"SUFFIX", "CALLSUFFIX", "BESONDERES"});
    }
    return *this;
  }
  int32_t column(const TLogbuchDefRec &def, uint8_t field) const {
    if (!known_[field]) {
      columns_[field] = findColumnOf(def, field);
      known_[field] = true;
    }
    return columns_[field];
  }
  int comment() const { return comment_; }
  int hourMinute(bool off, bool minute) const {
    return off ? (minute ? timeOffM_ : timeOffH_) : (minute ? timeOnM_ : timeOnH_);
  }
  int callPrefix() const { return callPrefix_; }
  int callSuffix() const { return callSuffix_; }

private:
  std::array<unsigned char, sizeof(TLogbuchDefRec)> bytes_{};
  bool valid_ = false;
  mutable std::array<bool, 256> known_{};
  mutable std::array<int32_t, 256> columns_{};
  int comment_ = 0, timeOnH_ = 0, timeOnM_ = 0, timeOffH_ = 0, timeOffM_ = 0;
  int callPrefix_ = 0, callSuffix_ = 0;
};

const ColumnCache &columnsOf(const TLogbuchDefRec &def) {
  static ColumnCache cache;
  return cache.of(def);
}

int32_t columnOf(const TLogbuchDefRec &def, int field) {
  if (field < 0 || field > 255)
    return findColumnOf(def, field);
  return columnsOf(def).column(def, static_cast<uint8_t>(field));
}

// A column that holds a time: typed as one, given a time format, or a field of a binary record
// file (whose reader formats times by the mask).
bool isTimeColumn(const TLogbuchDefRec &def, int32_t column) {
  if (column < 1 || column > 52)
    return false;
  if (def.Art == laBinaer)
    return true;
  const TSpaltenDefRec &c = def.Spalten[column - 1];
  const std::string format = c.Format.str();
  return c.Typ == 't' || c.Typ == 'T' || format.find_first_of("hH") != std::string::npos ||
         format == "1:23" || format == "01:23" || format == "0123" || format == kDatumZeitFormat;
}

struct Reader {
  const TLogbuchDefRec &def;
  uint8_t mode;
  uint16_t viewFlags;
  const void *record;

  std::string raw(int32_t column, const void *rec, std::string_view mask = {}) const {
    if (column < 1)
      return {};
    bool isDate = false;
    int32_t day = -1;
    return platform::shortStr(FormatPlatzhalterOf(def, column, mask, viewFlags, isDate, day, rec));
  }
  std::string raw(int32_t column) const { return raw(column, record); }
  std::string field(int f) const { return raw(columnOf(def, f)); }
};

std::string bandOfFrequencyText(std::string text) {
  text = rs::TrimStr(text);
  if (text.empty())
    return {};
  if (const auto comma = text.find(','); comma != std::string::npos)
    text[comma] = '.';
  int code = 0;
  const double mhz = platform::ValReal(text, code);
  if (code != 0)
    return {};
  return FormatBand(FreqToBand(mhz));
}

std::string twoDigits(std::string s) {
  s = rs::TrimStr(s);
  return s.size() == 1 ? "0" + s : s;
}

// Hour and minute columns (TIME_ON_H and _M, or TIME_OFF_H and _M) joined as hour ":" minute;
// empty when neither holds a value.
std::string hourMinute(const Reader &r, bool off) {
  const ColumnCache &columns = columnsOf(r.def);
  const int h = columns.hourMinute(off, false);
  const int m = columns.hourMinute(off, true);
  const std::string hour = twoDigits(h != 0 ? r.raw(h) : std::string());
  const std::string minute = twoDigits(m != 0 ? r.raw(m) : std::string());
  if (hour.empty() && minute.empty())
    return {};
  return hour + ":" + minute;
}

// The text after the marker in the remark: trimmed, ending before its first blank and ','.
std::string behindMarker(const std::string &remark, std::size_t pos) {
  std::string s = rs::TrimStr(std::string_view(remark).substr(pos));
  s = s.substr(0, s.find(' '));
  s = s.substr(0, s.find(','));
  return s;
}

std::string mineRemark(const std::string &remark, int field) {
  if (rs::TrimStr(remark).empty())
    return {};
  const std::string upper = rs::UpperStr(remark);
  auto byMarkers = [&](std::initializer_list<std::string_view> markers) -> std::string {
    for (std::string_view m : markers)
      if (const auto p = upper.find(m); p != std::string::npos)
        return behindMarker(remark, p + m.size());
    return {};
  };
  switch (field) {
  case lfDok:
    return byMarkers({"DOK:"});
  case lfState:
    return byMarkers({"STATE:", "S:"});
  case lfCnty:
    return byMarkers({"COUNTY:"});
  case lfIota: {
    for (std::string_view m : {"IOTA:", "I:", "IOTA"})
      if (upper.find(m) != std::string::npos)
        return byMarkers({m});
    for (std::string_view c : {"NA-", "OC-", "EU-", "SA-", "AF-", "AS-"})
      if (upper.rfind(c, 0) == 0)
        return behindMarker(remark, 0);
    return {};
  }
  case lfExCall:
    return byMarkers({"EXCALL:", "E:"});
  case lfSatName:
    return byMarkers({"SAT:"});
  case lfQslVia:
    return byMarkers({"QSL:", "Q:", "M:", "QSL VIA:", "QSL VIA", "VIA:", "VIA"});
  default:
    return {};
  }
}

bool isWholeNumberIn(std::string_view text, int low, int high, int &value) {
  const std::string t = rs::TrimStr(text);
  if (t.empty())
    return false;
  for (char c : t)
    if (c < '0' || c > '9')
      return false;
  int code = 0;
  value = platform::ValInt(t, code);
  return code == 0 && value >= low && value <= high;
}

} // namespace

int GetDefaultSpalte(int field) {
  static constexpr std::pair<int, int> defaults[] = {
      {1, 2},   {2, 1},   {3, 24},  {4, 29},  {5, 31},  {6, 15},  {7, 18},  {8, 26},
      {9, 25},  {10, 27}, {11, 32}, {12, 22}, {13, 23}, {16, 5},  {18, 4},  {19, 8},
      {20, 21}, {21, 30}, {22, 52}, {28, 3},  {29, 10}, {30, 6},  {31, 7},  {32, 14},
      {33, 16}, {34, 17}, {35, 13}, {36, 9},  {37, 11}, {38, 19}, {40, 12}, {41, 12},
      {42, 20}, {44, 3},  {45, 6},  {46, 46}, {47, 51}, {48, 28}, {49, 50}, {50, 53}};
  for (const auto &[f, c] : defaults)
    if (f == field)
      return c;
  return 0;
}

int32_t FeldKarteSpalte(const TLogbuchDefRec &def, int field) {
  const FieldMapSlot *slot = FieldMapSlotOf(field);
  return slot != nullptr ? ReadFieldMap(def, *slot) : 0;
}

int32_t LogFeldSpalte(const TLogbuchDefRec &def, int field) {
  return columnOf(def, field);
}

std::string ReadLogFeldOf(const TLogbuchDefRec &def, uint8_t mode, uint8_t field,
                          uint16_t viewFlags, const void *record) {
  const Reader r{def, mode, viewFlags, record};
  const Art art = artOf(def);
  const std::string_view program = def.Programm.view();

  // The column and its raw text. The start time with seconds reads a time column with its
  // seconds; without a mask a time prints as hours and minutes, the form of field 28.
  // A column of dates with their times gives field 28 its time, too.
  const int32_t zeitSpalte =
      art == Art::Zeilen && (field == lfTimeOn || field == lfTimeOnAlt) ? columnOf(def, field) : 0;
  std::string value = zeitSpalte != 0 && field == lfTimeOn && isTimeColumn(def, zeitSpalte)
                          ? r.raw(zeitSpalte, record, "hh:mm:ss")
                      : zeitSpalte >= 1 && zeitSpalte <= 52 && field == lfTimeOnAlt &&
                              def.Spalten[zeitSpalte - 1].Format.view() == kDatumZeitFormat
                          ? r.raw(zeitSpalte, record, "hh:mm")
                          : r.field(field);

  // A DXCC entity number becomes its prefix.
  if (field == lfDxccPfx && program != "ZENTRELLA" && program != "ZENTRELLA3" &&
      program != "ZENTRELLA4") {
    int number = 0;
    if (isWholeNumberIn(value, 1, 520, number))
      value = rs::TrimStr(DxccPrefixByNumber(std::to_string(number)));
  }

  // Values derived from other columns.
  if (rs::TrimStr(value).empty()) {
    switch (field) {
    case lfBandAlt:
    case lfBand:
      value = bandOfFrequencyText(r.field(lfFreq));
      break;
    case lfBandRx:
      if (program == "ZENTRELLA")
        value = bandOfFrequencyText(r.raw(12, nullptr));
      else if (art == Art::Zentrella)
        value = bandOfFrequencyText(r.field(lfFreqRx));
      break;
    case lfFreq: {
      const std::string band = r.field(lfBand);
      if (!rs::TrimStr(band).empty())
        value = BandToFreqText(band);
      break;
    }
    case lfTimeOnAlt:
    case lfTimeOn:
      if (art == Art::Zentrella) {
        if (field == lfTimeOn)
          value = "00:00:00";
      } else if (art == Art::Zeilen) {
        value = hourMinute(r, false);
        if (field == lfTimeOn && !value.empty())
          value += ":00";
      }
      break;
    case lfTimeOff:
      if (art == Art::Zeilen)
        value = hourMinute(r, true);
      if (rs::TrimStr(value).empty())
        value = "00:00";
      break;
    default:
      break;
    }
    const uint8_t kind = def.Art;
    if (art == Art::Zeilen && rs::TrimStr(value).empty() &&
        (kind == laDBase || kind == laTextGetrennt || kind == laTextFest || kind == laBinaer ||
         kind == laAdif)) {
      const int comment = columnsOf(def).comment();
      value = comment != 0 ? mineRemark(r.raw(comment), field) : std::string();
    }
  }

  // The call completed with its prefix and suffix columns.
  if (field == lfCall && art == Art::Zeilen) {
    const int p = columnsOf(def).callPrefix();
    const int s = columnsOf(def).callSuffix();
    const std::string prefix = rs::TrimStr(p != 0 ? r.raw(p) : std::string());
    const std::string suffix = rs::TrimStr(s != 0 ? r.raw(s) : std::string());
    if (!prefix.empty())
      value = prefix + "/" + rs::TrimStr(value);
    if (!suffix.empty())
      value = rs::TrimStr(value) + "/" + suffix;
  }

  // Trimmed, field 22 excepted.
  if (field != lfFestDxcc)
    value = rs::TrimStr(value);

  // The start time of the sibling layouts, from the record itself.
  if (field == lfTimeOn && (program == "ZENTRELLA" || program == "VOREX2000" ||
                            program == "VOREX99" || program == "VOREX98")) {
    const RowBytes rec =
        LogbuchPufferFuer(def, viewFlags == lsLogbuch ? lsLogbuch : lsAuswahl, nullptr).sibling;
    value = rec.valid() ? rs::FormatTime("hh:mm:ss", rec.i32(program == "VOREX98" ? 55 : 44))
                        : std::string();
  }

  // The newer sibling logbook.
  if (art == Art::Zentrella) {
    if (field == lfTimeOnAlt) {
      std::string t = r.raw(44);
      if (t.size() >= 2 && t[1] == ':')
        t = "0" + t;
      value = t.substr(0, 5);
    } else if (field == lfKm) {
      if (value == "0")
        value.clear();
      value = rs::PadLeft(value, 6);
    } else if (field == lfNummer) {
      const RowBytes row = LogbuchPufferFuer(def, viewFlags, record).row;
      value = row.valid() ? rs::FormatLong("######", row.i32(4)) : std::string();
    }
  }

  // The one-letter codes.
  if (field == lfModeAlt)
    value = std::string(1, GetModeCode(value));
  else if (field == lfBandAlt)
    value = text::CharToStr(BandTextToCode(value));

  return platform::shortStr(value);
}

void ReadLogFeldFrom(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string &value,
                     const void *record) {
  value.clear();
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return;
  value = ReadLogFeldOf(*def, mode, field, viewFlags, record);
}

void ReadLogFeld(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string &value) {
  ReadLogFeldFrom(mode, field, viewFlags, value, nullptr);
}

char QSLFlagOf(uint8_t field, std::string_view text, char c) {
  if (c != 0)
    return text.find(c) != std::string_view::npos ? c : '\0';
  if (field == lfQslRcvd)
    return text.find_first_of(QslReceivedChars) != std::string_view::npos ? 'J' : '\0';
  if (field == lfQslSent)
    return text.find_first_of(QslSentMarks) != std::string_view::npos ? 'J' : '\0';
  return '\0';
}

char HasQSLFlag(uint8_t mode, uint8_t field, uint16_t viewFlags, char c) {
  return HasQSLFlagFrom(mode, field, viewFlags, c, nullptr);
}

char HasQSLFlagFrom(uint8_t mode, uint8_t field, uint16_t viewFlags, char c, const void *record) {
  std::string text;
  ReadLogFeldFrom(mode, field, viewFlags, text, record);
  return QSLFlagOf(field, text, c);
}

} // namespace quivel::logbook
