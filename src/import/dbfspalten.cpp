#include "import/dbfspalten.h"

#include "import/logbuchleser.h"
#include "import/spaltenname.h"
#include "logbook/logbuchdef.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <cstring>

namespace quivel::import {

namespace lb = quivel::logbook;

namespace {

uint16_t wordAt(const std::string &d, std::size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, d.data() + at, 2);
  return v;
}

// The number of stored columns: those before the first without a width.
std::size_t gespeicherte(const lb::TLogbuchDefRec &def) {
  std::size_t m = 0;
  while (m < 52 && def.Spalten[m].Breite != 0)
    ++m;
  return m;
}

// The types the program gives a field itself: a date read by its format, a time.
bool eigenerTyp(char t) {
  return t == 'd' || t == 't' || t == 'T';
}

bool typFolgt(char gespeichert, char feld) {
  if (eigenerTyp(gespeichert))
    return feld != 'D';
  return gespeichert == feld;
}

// "N" for a type letter, its code for a byte that is none.
std::string typText(char t) {
  if (t > ' ' && t < 0x7F)
    return std::string(1, t);
  return std::to_string(static_cast<unsigned char>(t));
}

} // namespace

std::vector<DbfFeld> DbfFelder(const LogbuchDatei &f) {
  std::vector<DbfFeld> felder;
  if (f.daten.size() < 12)
    return felder;
  const std::size_t n = DbfFelderBisEnde(f.daten, wordAt(f.daten, 8)).value_or(0);
  std::size_t start = 1;
  for (std::size_t i = 0; i < n && 32 + i * 32 + 32 <= f.daten.size(); ++i) {
    const auto *d = reinterpret_cast<const uint8_t *>(f.daten.data()) + 32 + i * 32;
    const auto *nul = static_cast<const uint8_t *>(std::memchr(d, 0, 11));
    DbfFeld feld;
    feld.name.assign(reinterpret_cast<const char *>(d),
                     nul != nullptr ? static_cast<std::size_t>(nul - d) : 11);
    feld.typ = static_cast<char>(d[11]);
    feld.breite = d[16];
    feld.dezimalen = d[17];
    feld.start = start;
    start += feld.breite;
    felder.push_back(std::move(feld));
  }
  return felder;
}

bool DbfNameGleich(std::string_view gespeichert, std::string_view feld) {
  if (gespeichert == feld)
    return true;
  const std::string gross = recordstore::UpperStr(feld);
  for (const SpaltennameRow &row : SpaltennameTabelle())
    for (std::string_view n : row.names)
      if (n == gross)
        return !row.canonical.empty() && row.canonical == gespeichert;
  return false;
}

DbfSpaltenAbgleich GleicheDbfSpaltenAb(const LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  DbfSpaltenAbgleich a;
  a.feld.fill(-1);
  std::memcpy(static_cast<void *>(a.spalten.data()), def.Spalten, sizeof def.Spalten);
  const std::vector<DbfFeld> felder = DbfFelder(f);
  if (felder.empty())
    return a;
  const std::size_t m = gespeicherte(def);
  // A description without columns has nothing to follow (its table is read by its field list
  // at its first read).
  if (m == 0)
    return a;
  std::vector<bool> genommen(felder.size(), false);
  for (std::size_t i = 0; i < m; ++i) {
    const std::string name = def.Spalten[i].Name.str();
    for (std::size_t j = 0; j < felder.size(); ++j)
      if (!genommen[j] && DbfNameGleich(name, felder[j].name)) {
        genommen[j] = true;
        a.feld[i] = static_cast<int>(j);
        break;
      }
  }
  // The layout as stored: the fields are the stored columns, in their order and widths.
  const std::size_t n = std::min<std::size_t>(felder.size(), 52);
  bool gleich = m == n;
  for (std::size_t i = 0; gleich && i < m; ++i)
    gleich = a.feld[i] == static_cast<int>(i) && felder[i].breite == def.Spalten[i].Breite;
  a.umbauen = !gleich;

  for (std::size_t i = 0; i < m; ++i) {
    lb::TSpaltenDefRec &s = a.spalten[i];
    if (a.feld[i] < 0) {
      if (a.umbauen)
        a.fehlend.push_back(static_cast<int>(i + 1));
      continue;
    }
    const DbfFeld &feld = felder[static_cast<std::size_t>(a.feld[i])];
    if (!typFolgt(s.Typ, feld.typ)) {
      s.Typ = feld.typ;
      s.Format = "";
      a.typGeaendert.push_back(static_cast<int>(i + 1));
    }
    s.Breite = std::max(s.Breite, feld.breite);
    s.Dezimalen = feld.dezimalen;
  }
  std::size_t c = m;
  for (std::size_t j = 0; a.umbauen && j < felder.size() && c < 52; ++j) {
    if (genommen[j])
      continue;
    lb::TSpaltenDefRec &s = a.spalten[c];
    s = lb::TSpaltenDefRec{};
    s.Name = felder[j].name;
    s.Typ = felder[j].typ;
    s.Breite = felder[j].breite;
    s.Dezimalen = felder[j].dezimalen;
    a.feld[c] = static_cast<int>(j);
    ++c;
  }
  a.satz = 1;
  for (std::size_t i = 0; i < c; ++i)
    a.satz += a.spalten[i].Breite;

  // The file's own layout, with the types the stored columns give their fields.
  for (std::size_t j = 0; j < n; ++j) {
    lb::TSpaltenDefRec &s = a.dateiSpalten[j];
    s.Name = felder[j].name;
    s.Typ = felder[j].typ;
    s.Breite = felder[j].breite;
    s.Dezimalen = felder[j].dezimalen;
    for (std::size_t i = 0; i < c; ++i)
      if (a.feld[i] == static_cast<int>(j))
        s.Typ = a.spalten[i].Typ;
  }
  return a;
}

bool DieselbeDbfTabelle(const lb::TLogbuchDefRec &alt, const lb::TLogbuchDefRec &neu) {
  return alt.Art == lb::laDBase && neu.Art == lb::laDBase && gespeicherte(alt) != 0 &&
         alt.Datei.str() == neu.Datei.str() && alt.Programm.str() == neu.Programm.str();
}

void BehalteDbfSpaltennummern(const LogbuchDatei &f, const lb::TLogbuchDefRec &alt,
                              lb::TLogbuchDefRec &neu) {
  if (!DieselbeDbfTabelle(alt, neu))
    return;
  const DbfSpaltenAbgleich a = GleicheDbfSpaltenAb(f, alt);
  if (!a.umbauen)
    return;
  // The columns built from scratch are the header's first fields, field j as column j + 1.
  const std::size_t gebaut = gespeicherte(neu);
  std::array<int32_t, 53> nummer{}; // column built from scratch -> its number now; 0: none
  Spaltentabelle spalten{};
  for (std::size_t c = 0; c < 52 && a.spalten[c].Breite != 0; ++c) {
    const int j = a.feld[c];
    if (j >= 0 && static_cast<std::size_t>(j) < gebaut) {
      spalten[c] = neu.Spalten[static_cast<std::size_t>(j)];
      nummer[static_cast<std::size_t>(j) + 1] = static_cast<int32_t>(c + 1);
    } else {
      spalten[c] = a.spalten[c];
    }
  }
  std::memcpy(static_cast<void *>(neu.Spalten), spalten.data(), sizeof neu.Spalten);
  for (const lb::FieldMapSlot &slot : lb::kFieldMap) {
    const int32_t v = lb::ReadFieldMap(neu, slot);
    if (v >= 1 && v <= 52)
      lb::WriteFieldMap(neu, slot, nummer[static_cast<std::size_t>(v)]);
  }
}

std::string BaueDbfZeile(const DbfSpaltenAbgleich &a, const std::vector<DbfFeld> &felder,
                         std::string_view rec) {
  std::string zeile;
  zeile.reserve(a.satz);
  zeile += rec.empty() ? ' ' : rec[0];
  for (std::size_t i = 0; i < 52 && a.spalten[i].Breite != 0; ++i) {
    const std::size_t breite = a.spalten[i].Breite;
    std::string_view wert;
    if (a.feld[i] >= 0) {
      const DbfFeld &feld = felder[static_cast<std::size_t>(a.feld[i])];
      if (feld.start < rec.size())
        wert = rec.substr(feld.start, std::min<std::size_t>(feld.breite, breite));
    }
    zeile += wert;
    zeile.append(breite - wert.size(), ' ');
  }
  return zeile;
}

std::string DbfSpaltenText(const std::string &fileName, const lb::TLogbuchDefRec &alt,
                           const DbfSpaltenAbgleich &a, const std::set<int32_t> &genutzt) {
  std::string text;
  const auto satz = [&text](const std::string &s) { text += (text.empty() ? "" : " ") + s; };
  for (int c : a.fehlend)
    if (genutzt.contains(c))
      satz("Die Spalte \"" + alt.Spalten[c - 1].Name.str() +
           "\", die das Label verwendet, gibt es in der Datei nicht mehr; sie bleibt in den "
           "eingelesenen Datens\xE4tzen leer.");
  for (int c : a.typGeaendert)
    if (genutzt.contains(c))
      satz("Die Spalte \"" + alt.Spalten[c - 1].Name.str() +
           "\", die das Label verwendet, hat in der Datei jetzt den Typ " +
           typText(a.spalten[c - 1].Typ) +
           "; ihre Werte werden gedruckt, wie die Datei sie jetzt enth\xE4lt, vielleicht nicht "
           "so, wie das Label sie zeigen soll.");
  if (text.empty())
    return {};
  return "Die Spalten der dBase-Datei \"" + fileName +
         "\" haben sich ge\xE4ndert, seit sie zuletzt eingelesen wurde. " + text;
}

} // namespace quivel::import
