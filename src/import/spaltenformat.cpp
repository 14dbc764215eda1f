#include "import/spaltenformat.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logbuchdef.h"
#include "logbook/platzhalter.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"

#include <algorithm>
#include <array>
#include <memory>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// How many non-empty values of a column decide its format.
constexpr std::size_t kProben = 20;

// The formats recognition gives a date column by its name; a column that holds one of them
// got it from the program, not from the operator (the assistant offers only example formats).
constexpr std::array<std::string_view, 4> kErkannteDatumsformate = {"dd.mm.yy", "mm/dd/yy",
                                                                    "ddmmyyyy", "mmddyyyy"};

constexpr std::array<std::string_view, 7> kDatumsformate = {
    "dd.mm.yyyy", "dd.mm.yy", "yyyy-mm-dd", "yyyy/mm/dd", "yyyymmdd", "dd/mm/yyyy", "mm/dd/yyyy"};
constexpr std::array<std::string_view, 4> kZeitformate = {"hhmm", "hhmmss", "hh:mm", "hh:mm:ss"};

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The value has the picture's shape: its length, its separators in their places, digits in
// the letters' places.
bool hatForm(std::string_view picture, std::string_view wert) {
  if (picture.size() != wert.size())
    return false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (isLetter(picture[i]) ? (wert[i] < '0' || wert[i] > '9') : wert[i] != picture[i])
      return false;
  }
  return true;
}

template <std::size_t N, class Liest>
std::string erstesPassendes(const std::array<std::string_view, N> &formate,
                            const std::vector<std::string> &werte, Liest liest) {
  if (werte.empty())
    return {};
  for (std::string_view f : formate)
    if (std::all_of(werte.begin(), werte.end(),
                    [&](const std::string &w) { return hatForm(f, w) && liest(f, w); }))
      return std::string(f);
  return {};
}

enum class Wahl { Keine, Datum, Zeit };

// Whether the program chose column c's format (or left a dBase character column the field map
// names as date or time without one), and so may fit it.
Wahl wahlDerSpalte(const lb::TLogbuchDefRec &def, int c) {
  const lb::TSpaltenDefRec &s = def.Spalten[c - 1];
  const std::string format = s.Format.str();
  if (s.Typ == 'd' && std::find(kErkannteDatumsformate.begin(), kErkannteDatumsformate.end(),
                                format) != kErkannteDatumsformate.end())
    return Wahl::Datum;
  if (def.Art != lb::laDBase || s.Typ != 'C' || !format.empty())
    return Wahl::Keine;
  auto slot = [&](int feld) { return lb::ReadFieldMap(def, *lb::FieldMapSlotOf(feld)); };
  const std::string name = s.Name.str();
  if (slot(lb::lfQsoDate) == c)
    return Wahl::Datum;
  if (slot(lb::lfTimeOn) == c || slot(lb::lfTimeOff) == c || name == "TIME_ON" ||
      name == "TIME_OFF")
    return Wahl::Zeit;
  return Wahl::Keine;
}

// The first non-empty values of column c in the import file, read as plain text.
std::vector<std::string> probenDerSpalte(const lb::TLogbuchDefRec &def, int c) {
  auto roh = std::make_unique<lb::TLogbuchDefRec>(def);
  roh->Spalten[c - 1].Typ = 0;
  roh->Spalten[c - 1].Format = "";
  std::vector<std::string> werte;
  if (!lb::OpenKEVALB())
    return werte;
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0 && werte.size() < kProben; f->NextRecord(1)) {
    bool isDate = false;
    int32_t day = 0;
    std::string w =
        lb::FormatPlatzhalterOf(*roh, c, "", lb::lsLogbuch, isDate, day, lb::Dateien.KEVALB.Buf);
    if (!w.empty())
      werte.push_back(std::move(w));
  }
  rs::IfdErrorClass = 0;
  lb::CloseKEVALB();
  return werte;
}

} // namespace

std::string PassendesDatumsformat(const std::vector<std::string> &werte) {
  return erstesPassendes(kDatumsformate, werte, [](std::string_view f, std::string_view w) {
    return rs::StringToDate(f, w) != rs::kNoDate;
  });
}

std::string PassendesZeitformat(const std::vector<std::string> &werte) {
  // Digits of four and six places may mix: the column is read value by value by its length.
  auto ziffern = [](const std::string &w) {
    return (w.size() == 4 || w.size() == 6) &&
           std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!werte.empty() && std::all_of(werte.begin(), werte.end(), ziffern) &&
      std::all_of(werte.begin(), werte.end(), [](const std::string &w) {
        return rs::StringToTime(w.size() == 4 ? "hhmm" : "hhmmss", w) >= 0;
      }))
    return werte.front().size() == 4 ? "hhmm" : "hhmmss";
  return erstesPassendes(kZeitformate, werte, [](std::string_view f, std::string_view w) {
    return rs::StringToTime(f, w) >= 0;
  });
}

void FitSpaltenformate(lb::TLogbuchDefRec &def) {
  if (def.Art != lb::laDBase && def.Art != lb::laTextGetrennt && def.Art != lb::laTextFest)
    return;
  for (int c = 1; c <= 52; ++c) {
    const Wahl wahl = wahlDerSpalte(def, c);
    if (wahl == Wahl::Keine)
      continue;
    lb::TSpaltenDefRec &s = def.Spalten[c - 1];
    const std::vector<std::string> werte = probenDerSpalte(def, c);
    if (wahl == Wahl::Datum) {
      const std::string f = PassendesDatumsformat(werte);
      if (!f.empty()) {
        s.Typ = 'd';
        s.Format = f;
      } else if (s.Typ == 'C') {
        s.Typ = 'd';
        s.Format = kErkannteDatumsformate[0];
      }
    } else {
      const std::string f = PassendesZeitformat(werte);
      if (!f.empty()) {
        s.Typ = f.size() > 5 ? 'T' : 't';
        s.Format = f;
      }
    }
  }
}

} // namespace quivel::import
