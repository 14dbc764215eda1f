#include "import/spaltenformat.h"

#include "import/importquelle.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/formatting.h"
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

// The formats recognition gives a date column by its name; a column that holds one of them
// got it from the program, not from the operator (the assistant offers only example formats).
constexpr std::array<std::string_view, 4> kErkannteDatumsformate = {"dd.mm.yy", "mm/dd/yy",
                                                                    "ddmmyyyy", "mmddyyyy"};

constexpr std::array<std::string_view, 8> kDatumsformate = {"dd.mm.yyyy", "dd.mm.yy",  "yyyy-mm-dd",
                                                            "yyyy/mm/dd", "yyyymmdd",  "yymmdd",
                                                            "dd/mm/yyyy", "mm/dd/yyyy"};
constexpr std::array<std::string_view, 4> kZeitformate = {"hhmm", "hhmmss", "hh:mm", "hh:mm:ss"};
// The time formats recognition gives a column by its name ("UTC", "ZEIT", ...); the assistant
// offers only its examples ("1:23", "01:23", "0123").
constexpr std::array<std::string_view, 3> kErkannteZeitformate = {"", "hh:mm", "hh:mm:ss"};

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

// The first of the formats that reads every value; without one, the first that reads the most
// of them (none when it reads none). `gelesen` counts the values the result reads.
// Dates may lack leading zeros (`nullen`): they are filled before the value is tried.
template <std::size_t N, class Liest>
std::string bestesFormat(const std::array<std::string_view, N> &formate,
                         const std::vector<std::string> &werte, Liest liest, bool nullen,
                         std::size_t *gelesen = nullptr) {
  std::string best;
  std::size_t bestN = 0;
  for (std::string_view f : formate) {
    const auto n = static_cast<std::size_t>(
        std::count_if(werte.begin(), werte.end(), [&](const std::string &w) {
          const std::string v = nullen ? lb::DatumMitNullen(f, w) : w;
          return hatForm(f, v) && liest(f, v);
        }));
    if (n > bestN) {
      best = std::string(f);
      bestN = n;
    }
    if (n == werte.size())
      break;
  }
  if (gelesen != nullptr)
    *gelesen = bestN;
  return best;
}

template <std::size_t N, class Liest>
std::string erstesPassendes(const std::array<std::string_view, N> &formate,
                            const std::vector<std::string> &werte, Liest liest, bool nullen) {
  std::size_t n = 0;
  std::string f = bestesFormat(formate, werte, liest, nullen, &n);
  return !werte.empty() && n == werte.size() ? f : std::string();
}

bool liestDatum(std::string_view f, std::string_view w) {
  return rs::StringToDate(f, w) != rs::kNoDate;
}

enum class Wahl { Keine, Datum, Zeit };

// Whether the program chose column c's format (or left a date or time column without one), and
// so may fit it: a date column recognised by its name, a column the field map names as the
// date with no format ("Standard" in the assistant), and a time column (by the field map or its
// name TIME_ON / TIME_OFF) with no format or the one its name gave it.
Wahl wahlDerSpalte(const lb::TLogbuchDefRec &def, int c) {
  const lb::TSpaltenDefRec &s = def.Spalten[c - 1];
  const std::string format = s.Format.str();
  if (s.Typ == 'd' && std::find(kErkannteDatumsformate.begin(), kErkannteDatumsformate.end(),
                                format) != kErkannteDatumsformate.end())
    return Wahl::Datum;
  if (def.Art == lb::laDBase && s.Typ != 'C' && s.Typ != 't' && s.Typ != 'T')
    return Wahl::Keine;
  auto slot = [&](int feld) { return lb::ReadFieldMap(def, *lb::FieldMapSlotOf(feld)); };
  if (slot(lb::lfQsoDate) == c)
    return format.empty() && s.Typ != 'D' ? Wahl::Datum : Wahl::Keine;
  const std::string name = s.Name.str();
  const bool zeitFormat = std::find(kErkannteZeitformate.begin(), kErkannteZeitformate.end(),
                                    format) != kErkannteZeitformate.end();
  if (zeitFormat && (slot(lb::lfTimeOn) == c || slot(lb::lfTimeOff) == c || name == "TIME_ON" ||
                     name == "TIME_OFF"))
    return Wahl::Zeit;
  return Wahl::Keine;
}

// The non-empty values of column c in the import file, read as plain text.
std::vector<std::string> werteDerSpalte(const lb::TLogbuchDefRec &def, int c) {
  auto roh = std::make_unique<lb::TLogbuchDefRec>(def);
  roh->Spalten[c - 1].Typ = 0;
  roh->Spalten[c - 1].Format = "";
  std::vector<std::string> werte;
  if (!lb::OpenKEVALB())
    return werte;
  rs::TIFDFile *f = lb::Dateien.KEVALB.F;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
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

// How many values of the date column c read no date by the column's format.
std::size_t ungelesen(const lb::TLogbuchDefRec &def, int c, const std::vector<std::string> &werte) {
  const lb::TSpaltenDefRec &s = def.Spalten[c - 1];
  if (s.Typ == 'D')
    return 0; // a dBase date column: read by its width, never fitted
  const std::string format = s.Format.str();
  return static_cast<std::size_t>(std::count_if(werte.begin(), werte.end(), [&](const auto &w) {
    return format.empty() || lb::DatumNachFormat(format, w) == rs::kNoDate;
  }));
}

std::string spaltenText(const lb::TLogbuchDefRec &def, int c) {
  const std::string name = def.Spalten[c - 1].Name.str();
  return "Spalte " + std::to_string(c) + (name.empty() ? "" : " (" + name + ")");
}

} // namespace

std::string PassendesDatumsformat(const std::vector<std::string> &werte) {
  return erstesPassendes(kDatumsformate, werte, liestDatum, true);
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
  return erstesPassendes(
      kZeitformate, werte,
      [](std::string_view f, std::string_view w) { return rs::StringToTime(f, w) >= 0; }, false);
}

void FitSpaltenformate(lb::TLogbuchDefRec &def) {
  if (def.Art != lb::laDBase && def.Art != lb::laTextGetrennt && def.Art != lb::laTextFest)
    return;
  std::string meldung;
  const int datumsSpalte = lb::ReadFieldMap(def, *lb::FieldMapSlotOf(lb::lfQsoDate));
  for (int c = 1; c <= 52; ++c) {
    const Wahl wahl = wahlDerSpalte(def, c);
    lb::TSpaltenDefRec &s = def.Spalten[c - 1];
    const bool datum = wahl == Wahl::Datum || c == datumsSpalte || s.Typ == 'd';
    if (wahl == Wahl::Keine && !datum)
      continue;
    const std::vector<std::string> werte = werteDerSpalte(def, c);
    if (wahl == Wahl::Datum) {
      // Every value decides: month-first dates whose first values also read day-first are told
      // apart by a later one. Where no format reads them all, the one that reads the most.
      const std::string f = bestesFormat(kDatumsformate, werte, liestDatum, true);
      if (!f.empty()) {
        s.Typ = 'd';
        s.Format = f;
      } else if (s.Typ == 'C') {
        s.Typ = 'd';
        s.Format = kErkannteDatumsformate[0];
      }
    } else if (wahl == Wahl::Zeit) {
      const std::string f = PassendesZeitformat(werte);
      if (!f.empty()) {
        s.Typ = f.size() > 5 ? 'T' : 't';
        s.Format = f;
      }
    }
    if (!datum)
      continue;
    const std::size_t n = ungelesen(def, c, werte);
    if (n == 0)
      continue;
    meldung += (meldung.empty() ? "" : "\r\n") + spaltenText(def, c) + ": " + std::to_string(n) +
               " von " + std::to_string(werte.size()) + " Werten " + (n == 1 ? "ist" : "sind") +
               " kein Datum im Format \"" + s.Format.str() + "\".";
  }
  if (!meldung.empty())
    MeldeAmEnde({meldung + "\r\nDiese Daten bleiben leer; bitte das Datumsformat der Spalte im "
                           "Import-Assistenten w\xE4hlen."});
}

} // namespace quivel::import
