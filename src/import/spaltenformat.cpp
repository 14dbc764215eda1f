#include "import/spaltenformat.h"

#include "controls/messagewindows.h"
#include "import/importquelle.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/datumzeit.h"
#include "logbook/fields.h"
#include "logbook/formatting.h"
#include "logbook/logbuchdef.h"
#include "logbook/platzhalter.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// The formats recognition gives a date column by its name; a column that holds one of them
// got it from the program, not from the operator (the assistant offers only example formats).
constexpr std::array<std::string_view, 4> kErkannteDatumsformate = {"dd.mm.yy", "mm/dd/yy",
                                                                    "ddmmyyyy", "mmddyyyy"};

// In this order the first that reads every value is taken when the values leave no choice; the
// digit forms of the day and the month first come last, as they are told from the others only by
// the values.
// Last the date with its time of day ("2019-06-09T05:32:31Z").
constexpr std::array<std::string_view, 15> kDatumsformate = {
    "dd.mm.yyyy", "dd.mm.yy",   "yyyy-mm-dd", "yyyy/mm/dd", "yyyymmdd",
    "yymmdd",     "dd/mm/yyyy", "mm/dd/yyyy", "dd/mm/yy",   "mm/dd/yy",
    "ddmmyyyy",   "mmddyyyy",   "ddmmyy",     "mmddyy",     lb::kDatumZeitFormat};
// "1:23" reads hours with and without their leading zero ("9:12", "10:15").
constexpr std::array<std::string_view, 5> kZeitformate = {"hhmm", "hhmmss", "hh:mm", "hh:mm:ss",
                                                          "1:23"};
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

// The day number a value reads by a date format (an example format of the assistant or a
// picture) when it has the format's shape, day and month also without their leading zeros;
// kNoDate otherwise. The read itself takes a value of the picture's length place by place, so
// "08112001" would read as 08.12.2001 under "dd.mm.yy": the shape keeps such values apart.
rs::DayNumber datumDesWerts(std::string_view format, std::string_view wert) {
  if (format == lb::kDatumZeitFormat)
    return lb::DatumDerDatumZeit(wert);
  const std::string picture = lb::DatumsBeispielPicture(format);
  const std::string v = lb::DatumMitNullen(picture, wert);
  return hatForm(picture, v) ? rs::StringToDate(picture, v) : rs::kNoDate;
}

bool liestDatum(std::string_view f, std::string_view w) {
  return datumDesWerts(f, w) != rs::kNoDate;
}

// The value reads as a time by the format in the format's own shape: the format is fitted by it.
bool liestZeit(std::string_view f, std::string_view w) {
  return lb::ZeitNachFormat(f, w) != rs::kNoTime;
}

// For choosing a column's time format the values must have the format's own shape: a colon is
// not put in ("2019" is no "20:19"). The digit formats read digits of four and six places alike,
// each by its length, as the read of the column does.
bool hatZeitform(std::string_view f, std::string_view w) {
  if (f == "1:23")
    return liestZeit(f, w);
  const bool ziffern =
      !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (f == "hhmm" || f == "hhmmss")
    return ziffern && liestZeit(f, w);
  return hatForm(f, w) && lb::UhrzeitNachBild(f, w) != rs::kNoTime;
}

// The first of the formats that reads every value; none when none does (or no value is given).
template <std::size_t N, class Liest>
std::string erstesPassendes(const std::array<std::string_view, N> &formate,
                            const std::vector<std::string> &werte, Liest liest) {
  for (std::string_view f : formate)
    if (!werte.empty() &&
        std::all_of(werte.begin(), werte.end(), [&](const std::string &w) { return liest(f, w); }))
      return std::string(f);
  return {};
}

// One way to read a date column: the format and the day number of every value.
struct Lesart {
  std::string_view format;
  std::vector<rs::DayNumber> tage;
  std::size_t gelesen = 0;
};

// The date formats that read the most values (at least one), each with a reading of its own:
// a format that reads every value as an earlier one does is left out.
std::vector<Lesart> besteLesarten(const std::vector<std::string> &werte) {
  std::vector<Lesart> alle;
  std::size_t meiste = 0;
  for (std::string_view f : kDatumsformate) {
    Lesart l{f, {}, 0};
    for (const std::string &w : werte) {
      l.tage.push_back(datumDesWerts(f, w));
      if (l.tage.back() != rs::kNoDate)
        ++l.gelesen;
    }
    meiste = std::max(meiste, l.gelesen);
    alle.push_back(std::move(l));
  }
  std::vector<Lesart> beste;
  if (meiste == 0)
    return beste;
  for (Lesart &l : alle)
    if (l.gelesen == meiste &&
        std::none_of(beste.begin(), beste.end(), [&](const Lesart &b) { return b.tage == l.tage; }))
      beste.push_back(std::move(l));
  return beste;
}

std::string spaltenText(const lb::TLogbuchDefRec &def, int c) {
  const std::string name = def.Spalten[c - 1].Name.str();
  return "Spalte " + std::to_string(c) + (name.empty() ? "" : " (" + name + ")");
}

// The format of a date column whose values more than one format reads, each in its own way
// ("140612": the 14 June 2012 or the 12 June 2014). The format the column's name gives is taken
// when it is one of them; otherwise the operator is asked about a value that tells them apart,
// one reading after the other, until he says yes or one is left.
std::string_view waehleLesart(const lb::TLogbuchDefRec &def, int c,
                              const std::vector<std::string> &werte, std::vector<Lesart> lesarten) {
  const std::string eigenes = def.Spalten[c - 1].Format.str();
  for (const Lesart &l : lesarten)
    if (l.format == eigenes)
      return l.format;
  while (lesarten.size() > 1) {
    const Lesart &erste = lesarten[0];
    const Lesart &andere = lesarten[1];
    std::size_t i = 0;
    while (i + 1 < werte.size() &&
           (erste.tage[i] == rs::kNoDate || erste.tage[i] == andere.tage[i]))
      ++i;
    const std::string frage =
        "Die Daten der " + spaltenText(def, c) + " lassen sich auf mehr als eine Art lesen; \"" +
        werte[i] + "\" etwa als " + rs::FormatDate("dd.mm.yyyy", erste.tage[i]) +
        (andere.tage[i] != rs::kNoDate ? " oder als " + rs::FormatDate("dd.mm.yyyy", andere.tage[i])
                                       : std::string()) +
        ".\r\n\r\nIst \"" + werte[i] + "\" der " + rs::FormatDate("dd.mm.yyyy", erste.tage[i]) +
        "?";
    if (controls::AskJaNein("", "Logbuchimport:", frage, true))
      return erste.format;
    lesarten.erase(lesarten.begin());
  }
  return lesarten.front().format;
}

enum class Wahl { Keine, Datum, Zeit };

bool istZeitFormat(std::string_view f) {
  return f.find_first_of("hH") != std::string_view::npos || f == "1:23" || f == "01:23" ||
         f == "0123" || f == lb::kZahlZeitFormat;
}

// Whether column c holds a time: the field map names it as the start or end time, or its name
// is TIME_ON or TIME_OFF.
bool istZeitSpalte(const lb::TLogbuchDefRec &def, int c) {
  auto slot = [&](int feld) { return lb::ReadFieldMap(def, *lb::FieldMapSlotOf(feld)); };
  const std::string name = def.Spalten[c - 1].Name.str();
  return slot(lb::lfTimeOn) == c || slot(lb::lfTimeOff) == c || name == "TIME_ON" ||
         name == "TIME_OFF";
}

template <std::size_t N>
bool eines(const std::array<std::string_view, N> &formate, std::string_view f) {
  return std::find(formate.begin(), formate.end(), f) != formate.end();
}

// Whether the program chose column c's format (or left a date or time column without one), and
// so may fit it: a date column recognised by its name, a column the field map names as the
// date with no format ("Standard" in the assistant), and a time column (by the field map or its
// name TIME_ON / TIME_OFF) with no format or the one its name gave it. A dBase table's formats
// are all the program's (no assistant chooses one for it): a format an earlier read fitted is
// fitted again to the values, as a read from scratch fits it. With `behalten` (a text file read
// again, whose copies in the print list were read by its formats) only a column without a format
// is.
Wahl wahlDerSpalte(const lb::TLogbuchDefRec &def, int c, bool behalten) {
  const lb::TSpaltenDefRec &s = def.Spalten[c - 1];
  const std::string format = s.Format.str();
  if (behalten && !format.empty())
    return Wahl::Keine;
  const bool dbf = def.Art == lb::laDBase;
  if (s.Typ == 'd' &&
      (eines(kErkannteDatumsformate, format) || (dbf && eines(kDatumsformate, format))))
    return Wahl::Datum;
  if (def.Art == lb::laDBase && s.Typ != 'C' && s.Typ != 't' && s.Typ != 'T')
    return Wahl::Keine;
  auto slot = [&](int feld) { return lb::ReadFieldMap(def, *lb::FieldMapSlotOf(feld)); };
  if (slot(lb::lfQsoDate) == c)
    return format.empty() && s.Typ != 'D' ? Wahl::Datum : Wahl::Keine;
  const bool zeitFormat =
      eines(kErkannteZeitformate, format) || (dbf && eines(kZeitformate, format));
  if (zeitFormat && istZeitSpalte(def, c))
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

// "1 von 30 Werten ist", "2 von 30 Werten sind".
std::string anzahlText(std::size_t n, std::size_t von, const char *eins, const char *mehr) {
  return std::to_string(n) + " von " + std::to_string(von) + " Werten " + (n == 1 ? eins : mehr);
}

} // namespace

std::string PassendesDatumsformat(const std::vector<std::string> &werte) {
  return erstesPassendes(kDatumsformate, werte, liestDatum);
}

std::string PassendesZeitformat(const std::vector<std::string> &werte) {
  // The format that reads the most values in its own shape, as the date fit takes it: a value of
  // another shape (a header cell "UTC", a typing error) does not cost the others their format.
  // Where several read as many, the first in order.
  std::string_view beste;
  std::size_t meiste = 0;
  for (std::string_view f : kZeitformate) {
    const auto n = static_cast<std::size_t>(std::count_if(
        werte.begin(), werte.end(), [&](const std::string &w) { return hatZeitform(f, w); }));
    if (n > meiste) {
      meiste = n;
      beste = f;
    }
  }
  if (meiste == 0)
    return {};
  // Digits of four and six places read each by its own length under either digit format: the
  // first of them names the format.
  if (beste == "hhmm" || beste == "hhmmss")
    for (const std::string &w : werte)
      if (hatZeitform(beste, w))
        return w.size() == 4 ? "hhmm" : "hhmmss";
  return std::string(beste);
}

void LiesZahlenAlsZeit(lb::TLogbuchDefRec &def, int c, char feldTyp, uint8_t breite,
                       uint8_t dezimalen) {
  // A number of four digits at most is no time with seconds.
  if (c < 1 || c > 52 || (feldTyp != 'N' && feldTyp != 'F') || dezimalen != 0 || breite > 4)
    return;
  lb::TSpaltenDefRec &s = def.Spalten[c - 1];
  const std::string format = s.Format.str();
  // Read as hours and minutes: the fit of a text field's times, the format recognition gives
  // "ZEIT" or "UTC", an example of the assistant, or these numbers already.
  const bool stundenMinuten =
      s.Typ == 't' && (format.empty() || format == "hhmm" || format == "hh:mm" ||
                       format == "0123" || format == "01:23" || format == "1:23");
  // A time column nothing reads as a time yet.
  const bool zeitSpalte = s.Typ == feldTyp && format.empty() && istZeitSpalte(def, c);
  if (!stundenMinuten && !zeitSpalte)
    return;
  s.Typ = 't';
  s.Format = lb::kZahlZeitFormat;
}

void FitSpaltenformate(lb::TLogbuchDefRec &def, bool wieder) {
  // An ADIF file gives its times their format itself (by the tag's length): nothing is fitted,
  // but the times a label cannot read are told as a text file's are.
  const bool adif = def.Art == lb::laAdif;
  if (def.Art != lb::laDBase && def.Art != lb::laTextGetrennt && def.Art != lb::laTextFest && !adif)
    return;
  std::string meldung;
  bool leer = false;
  auto melde = [&meldung](const std::string &zeile) {
    meldung += (meldung.empty() ? "" : "\r\n") + zeile;
  };
  const int datumsSpalte = lb::ReadFieldMap(def, *lb::FieldMapSlotOf(lb::lfQsoDate));
  for (int c = 1; c <= 52; ++c) {
    lb::TSpaltenDefRec &s = def.Spalten[c - 1];
    const Wahl wahl = adif ? Wahl::Keine : wahlDerSpalte(def, c, wieder && def.Art != lb::laDBase);
    const bool datum = !adif && (wahl == Wahl::Datum || c == datumsSpalte || s.Typ == 'd');
    const bool zeit = adif ? s.Typ == 't' || s.Typ == 'T' : !datum && istZeitSpalte(def, c);
    if (wahl == Wahl::Keine && !datum && !zeit)
      continue;
    const std::vector<std::string> werte = werteDerSpalte(def, c);
    if (wahl == Wahl::Datum) {
      // Every value decides: month-first dates whose first values also read day-first are told
      // apart by a later one. Where no format reads them all, those that read the most; where
      // they read the values in different ways, the operator says which.
      const std::vector<Lesart> lesarten = besteLesarten(werte);
      if (!lesarten.empty()) {
        s.Typ = 'd';
        s.Format = std::string(lesarten.size() == 1 ? lesarten.front().format
                                                    : waehleLesart(def, c, werte, lesarten));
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
    const std::string format = s.Format.str();
    if (datum && s.Typ != 'D') { // a dBase date column is read by its width, never fitted
      std::size_t keins = 0;
      std::size_t anders = 0;
      for (const std::string &w : werte) {
        if (format.empty() || lb::DatumNachFormat(format, w) == rs::kNoDate)
          ++keins;
        else if (datumDesWerts(format, w) == rs::kNoDate)
          ++anders;
      }
      if (keins != 0) {
        leer = true;
        melde(spaltenText(def, c) + ": " + anzahlText(keins, werte.size(), "ist", "sind") +
              " kein Datum im Format \"" + format + "\".");
      }
      if (anders != 0)
        melde(spaltenText(def, c) + ": " + anzahlText(anders, werte.size(), "hat", "haben") +
              " nicht die Form des Datumsformats \"" + format + "\" und " +
              (anders == 1 ? "ist" : "sind") + " vielleicht falsch gelesen.");
    } else if (zeit && istZeitFormat(format)) {
      // Counted by the reading a label prints by: a value it cannot read prints as a blank time.
      const auto n = static_cast<std::size_t>(
          std::count_if(werte.begin(), werte.end(), [&](const std::string &w) {
            return lb::ZeitDesWerts(format, w) == rs::kNoTime;
          }));
      if (n != 0) {
        leer = true;
        melde(spaltenText(def, c) + ": " + anzahlText(n, werte.size(), "ist", "sind") +
              " keine Uhrzeit im Format \"" + format + "\" und " + (n == 1 ? "wird" : "werden") +
              " nicht richtig gelesen.");
      }
    }
  }
  if (meldung.empty())
    return;
  if (adif)
    MeldeAmEnde({meldung + "\r\nDiese Daten bleiben leer."});
  else
    MeldeAmEnde({meldung + (leer ? "\r\nDiese Daten bleiben leer; b" : "\r\nB") +
                 "itte das Format der Spalte im Import-Assistenten w\xE4hlen."});
}

namespace {

// The day a column reads from a value (trimmed): a dBase date by its width, a date by its format
// in that format's shape; kNoDate for a column of another kind or a value that reads none.
rs::DayNumber tagDerSpalte(const lb::TSpaltenDefRec &s, std::string_view w) {
  if (s.Typ == 'D')
    return s.Breite == 6 || w.size() == 6 ? rs::StringToDate("yymmdd", w)
           : w.size() == 8                ? rs::StringToDate("yyyymmdd", w)
                                          : rs::kNoDate;
  const std::string format = s.Format.str();
  if (s.Typ != 'd' || format.empty())
    return rs::kNoDate;
  return datumDesWerts(format, w);
}

bool zeitSpalte(const lb::TSpaltenDefRec &s) {
  return (s.Typ == 't' || s.Typ == 'T') && istZeitFormat(s.Format.str());
}

// A time written as a column of that time format reads it: the picture of the format, a number
// of hours and minutes for one read as numbers.
std::string zeitText(std::string_view format, rs::TimeOfDay t) {
  if (format == lb::kZahlZeitFormat) {
    uint8_t h = 0, m = 0, sek = 0;
    rs::TimeToHMS(t, h, m, sek);
    return std::to_string(h * 100 + m);
  }
  if (format == "0123")
    return rs::FormatTime("hhmm", t);
  if (format == "01:23" || format == "1:23")
    return rs::FormatTime("hh:mm", t);
  return rs::FormatTime(format, t);
}

} // namespace

KopienWert WertImNeuenFormat(std::string_view wert, const lb::TSpaltenDefRec &alt,
                             const lb::TSpaltenDefRec &neu) {
  KopienWert k;
  const std::string w = rs::TrimStr(wert);
  if (w.empty())
    return k;
  const std::size_t breite = neu.Breite;
  const std::string neuFormat = neu.Format.str();
  // Each read in its own shape: "10.01.2023" is no "dd.mm.yy" date, though that format's places
  // would take "10.01.20" from it. The copy means the day the old column reads.
  if (const rs::DayNumber tag = tagDerSpalte(alt, w); tag != rs::kNoDate) {
    if (neu.Typ != 'D' && neu.Typ != 'd')
      return k; // a column of text now: the copy keeps its text
    if (tagDerSpalte(neu, w) == tag)
      return k;
    std::string text;
    if (neu.Typ == 'D')
      text = rs::FormatDate(breite == 6 ? "yymmdd" : "yyyymmdd", tag);
    else if (!neuFormat.empty() && neuFormat != lb::kDatumZeitFormat)
      text = rs::FormatDate(lb::DatumsBeispielPicture(neuFormat), tag);
    if (text.empty() || text.size() > breite || tagDerSpalte(neu, text) != tag) {
      k.verloren = true;
      return k;
    }
    k.wert = std::move(text);
    return k;
  }
  if (zeitSpalte(alt)) {
    const rs::TimeOfDay t = lb::ZeitDesWerts(alt.Format.str(), w);
    if (t == rs::kNoTime || !zeitSpalte(neu) || lb::ZeitDesWerts(neuFormat, w) == t)
      return k;
    std::string text = zeitText(neuFormat, t);
    if (text.size() > breite || lb::ZeitDesWerts(neuFormat, text) != t) {
      k.verloren = true;
      return k;
    }
    // A number stands right-aligned in its field, as the file writes it.
    if (neuFormat == lb::kZahlZeitFormat)
      text.insert(0, breite - text.size(), ' ');
    k.wert = std::move(text);
  }
  return k;
}

} // namespace quivel::import
