#include "import/dbfspalten.h"

#include "import/logbuchleser.h"
#include "import/spaltenname.h"
#include "logbook/catalogue.h"
#include "logbook/logbuchdef.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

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
  const std::string gross = recordstore::UpperStr(feld);
  if (recordstore::UpperStr(gespeichert) == gross)
    return true;
  for (const SpaltennameRow &row : SpaltennameTabelle())
    for (std::string_view n : row.names)
      if (n == gross)
        return !row.canonical.empty() && row.canonical == recordstore::UpperStr(gespeichert);
  return false;
}

namespace {

// Whether the description recorded which field each column came from: a read of this version
// stores the number of its rewrite (TLogbuchDefRec::UmbauStand) and gives a column read from a
// field of another name that field's mark. A label stored by the previous version has neither:
// its unmarked "CALL" may have been read from RUFZEICHEN, QSL_CALL or CALLSIGN as well as CALL.
bool herkunftBekannt(const lb::TLogbuchDefRec &def, std::size_t m) {
  uint32_t stand = 0;
  std::memcpy(&stand, def.UmbauStand, sizeof stand);
  if (stand != 0)
    return true;
  for (std::size_t i = 0; i < m; ++i)
    if (OwnNameMark(def.Spalten[i]) != 0)
      return true;
  return false;
}

// Whether the import file's first row is the table's first record in use, byte for byte: the
// table was not written anew in its fields since its last read (QSOs may have been added after
// them). Two fields that the stored columns' names cannot tell apart (two of one recognition row,
// two of one name) are then where they were read.
bool ersteZeileWieGelesen(const LogbuchDatei &f) {
  if (f.daten.size() < 12 || lb::AktLabel == nullptr)
    return false;
  const std::size_t kopf = wordAt(f.daten, 8);
  const std::size_t satz = wordAt(f.daten, 10);
  std::string_view erster;
  for (std::size_t at = kopf; satz > 0 && at + satz <= f.daten.size(); at += satz)
    if (f.daten[at] != '*') {
      erster = std::string_view(f.daten).substr(at, satz);
      break;
    }
  if (erster.empty() || satz > lb::LogbuchRecSize - lb::LogbuchRecFixedSize)
    return false;
  const bool offen = lb::Dateien.KEVALB.isOpen();
  if (!offen && !lb::OpenKEVALB())
    return false;
  bool gleich = false;
  rs::TIFDFile *datei = lb::Dateien.KEVALB.F;
  datei->FirstRecord(1);
  if (rs::IfdErrorClass == 0) {
    int32_t laenge = 0;
    std::memcpy(&laenge, lb::Dateien.KEVALB.Buf + 8, 4);
    gleich =
        laenge == static_cast<int32_t>(satz) &&
        std::memcmp(lb::Dateien.KEVALB.Buf + lb::LogbuchRecFixedSize, erster.data(), satz) == 0;
  }
  rs::IfdErrorClass = 0;
  if (!offen)
    lb::CloseKEVALB();
  return gleich;
}

// The canonical name recognition gives a field's name (upper case); the name itself where no row
// gives one.
std::string kanonischerName(const std::string &gross) {
  for (const SpaltennameRow &row : SpaltennameTabelle())
    for (std::string_view n : row.names)
      if (n == gross)
        return row.canonical.empty() ? gross : std::string(row.canonical);
  return gross;
}

// Whether a field's own name (upper case) marks it as the QSL's: the QSL manager's call, the
// QSL's date.
bool istQslFeldname(const std::string &gross) {
  return gross == "QSL_CALL" || gross == "QSLDATUM" || gross == "QSL_DATUM";
}

// The mark of a column whose field a read could not decide and took the first of its row for: no
// field bears the name "?", so the column looks for none by its mark, and the values the import
// file holds in it, read from the guessed field, never decide it afterwards.
uint32_t geratenMarke() {
  static const uint32_t marke = OwnNameMarkOf("?");
  return marke;
}

// The values of the records the import file and the table have in common, to tell by them which
// field a stored column was last read from: the import file's rows in the stored columns' layout
// (those of another layout hold no record in common) and the table's records in use, both in
// their order, the first with the first.
class GelesenerStand {
public:
  GelesenerStand(const LogbuchDatei &f, const lb::TLogbuchDefRec &def, std::size_t m) {
    std::size_t breite = 1;
    for (std::size_t i = 0; i < m; ++i) {
      start_.push_back(breite);
      breite += def.Spalten[i].Breite;
    }
    if (f.daten.size() < 12 || lb::AktLabel == nullptr)
      return;
    const std::size_t kopf = wordAt(f.daten, 8);
    const std::size_t satz = wordAt(f.daten, 10);
    for (std::size_t at = kopf; satz > 0 && at + satz <= f.daten.size() && f.daten[at] != '\x1A';
         at += satz)
      if (f.daten[at] != '*')
        tabelle_.emplace_back(f.daten.data() + at, satz);
    const bool offen = lb::Dateien.KEVALB.isOpen();
    if (!offen && !lb::OpenKEVALB())
      return;
    rs::TIFDFile *datei = lb::Dateien.KEVALB.F;
    // One row more than the table's records: a QSO deleted since.
    for (datei->FirstRecord(1); rs::IfdErrorClass == 0 && zeilen_.size() <= tabelle_.size();
         datei->NextRecord(1)) {
      int32_t laenge = 0;
      std::memcpy(&laenge, lb::Dateien.KEVALB.Buf + 8, 4);
      if (laenge != static_cast<int32_t>(breite)) {
        zeilen_.clear();
        break;
      }
      zeilen_.emplace_back(
          reinterpret_cast<const char *>(lb::Dateien.KEVALB.Buf) + lb::LogbuchRecFixedSize, breite);
    }
    rs::IfdErrorClass = 0;
    if (!offen)
      lb::CloseKEVALB();
  }

  // Whether the field's values equal, in every record in common, what the import file holds in
  // stored column i; false where they have none in common. Where a QSO was deleted or corrected
  // since, the records no longer pair one by one: the field agrees where the values the import
  // file holds in the column are, but for one in ten (at least one), values the field holds.
  bool gleich(const lb::TLogbuchDefRec &def, std::size_t i, const DbfFeld &feld) const {
    if (zeilen_.empty())
      return false;
    const auto gelesen = [&](std::size_t r) {
      return rs::TrimStr(zeilen_[r].substr(start_[i], def.Spalten[i].Breite));
    };
    const auto wert = [&](std::size_t r) {
      const std::string_view rec = tabelle_[r];
      return feld.start < rec.size() ? rs::TrimStr(rec.substr(feld.start, feld.breite))
                                     : std::string();
    };
    bool paarweise = zeilen_.size() <= tabelle_.size();
    for (std::size_t r = 0; paarweise && r < zeilen_.size(); ++r)
      paarweise = gelesen(r) == wert(r);
    if (paarweise)
      return true;
    std::map<std::string, std::size_t> werte;
    for (std::size_t r = 0; r < tabelle_.size(); ++r)
      if (std::string w = wert(r); !w.empty())
        ++werte[std::move(w)];
    std::size_t belegt = 0, fehlt = 0;
    for (std::size_t r = 0; r < zeilen_.size(); ++r) {
      const std::string g = gelesen(r);
      if (g.empty())
        continue;
      ++belegt;
      const auto it = werte.find(g);
      if (it == werte.end() || it->second == 0)
        ++fehlt;
      else
        --it->second;
    }
    return belegt > fehlt && fehlt <= std::max<std::size_t>(1, belegt / 10);
  }

private:
  std::vector<std::size_t> start_;
  std::vector<std::string_view> tabelle_;
  std::vector<std::string> zeilen_;
};

// Matches the stored columns with the header's fields, by the surest name first: a column that
// keeps its field's own name takes the field of that name; then a column takes the field of its
// stored name; then one field of its recognition row. Each field goes to one column. A column
// whose field cannot be told from another's (two free fields of its row, another column looking
// for the same name, a choice another such column narrowed, or, in a label that did not record
// where its columns came from, a field of its stored name beside another of its row) takes the
// first in the file's order, as ever, and is noted. A column whose own field is gone and that
// reads another field of its row is noted as well. A table whose fields are the stored columns,
// each in its place and width by its name, is the table as it was read: each column keeps its
// field.
void ordneZu(const LogbuchDatei &datei, const lb::TLogbuchDefRec &def, std::size_t m,
             const std::vector<DbfFeld> &felder, DbfSpaltenAbgleich &a,
             std::vector<bool> &genommen) {
  std::vector<uint32_t> marken;
  std::vector<std::string> gross;
  for (const DbfFeld &f : felder) {
    marken.push_back(OwnNameMarkOf(f.name));
    gross.push_back(recordstore::UpperStr(f.name));
  }
  std::vector<std::string> namen(m);
  for (std::size_t i = 0; i < m; ++i)
    namen[i] = recordstore::UpperStr(def.Spalten[i].Name.str());
  const bool bekannt = herkunftBekannt(def, m);
  const auto geraten = [&def](std::size_t i) {
    return OwnNameMark(def.Spalten[i]) == geratenMarke();
  };
  const auto gemerkt = [&](std::size_t i) {
    return OwnNameMark(def.Spalten[i]) != 0 && !geraten(i);
  };
  // Whether column i knows the field it was read from (by its mark, or, unmarked in a label that
  // recorded where its columns came from, by its name).
  const auto weiss = [&](std::size_t i) { return gemerkt(i) || (bekannt && !geraten(i)); };
  // Whether field j is the one column i was read from: the field of its mark, or, unmarked, of
  // its name (where nothing recorded it: of its name or its recognition row).
  const auto seinFeld = [&](std::size_t i, std::size_t j) {
    if (gemerkt(i))
      return marken[j] == OwnNameMark(def.Spalten[i]);
    return weiss(i) ? gross[j] == namen[i] : DbfNameGleich(namen[i], felder[j].name);
  };
  const auto nehmen = [&](std::size_t i, std::size_t j) {
    genommen[j] = true;
    a.feld[i] = static_cast<int>(j);
  };
  // The stored layout, each column in its place by its name, is the table as read where no name
  // could mean another of its fields, or where its first record is still the one read.
  bool wieGelesen = std::min<std::size_t>(felder.size(), 52) == m;
  bool mehrdeutig = false;
  for (std::size_t i = 0; wieGelesen && i < m; ++i) {
    wieGelesen = felder[i].breite == def.Spalten[i].Breite && seinFeld(i, i);
    for (std::size_t j = 0; j < felder.size(); ++j)
      mehrdeutig = mehrdeutig || (j != i && seinFeld(i, j));
  }
  if (wieGelesen && mehrdeutig)
    wieGelesen = ersteZeileWieGelesen(datei);
  if (wieGelesen)
    for (std::size_t i = 0; i < m; ++i)
      nehmen(i, i);
  // Its own name: the one free field that bears it.
  for (std::size_t i = 0; i < m; ++i) {
    const uint32_t mark = OwnNameMark(def.Spalten[i]);
    if (mark == 0 || a.feld[i] >= 0)
      continue;
    std::vector<std::size_t> treffer;
    for (std::size_t j = 0; j < felder.size(); ++j)
      if (!genommen[j] && marken[j] == mark)
        treffer.push_back(j);
    if (treffer.size() == 1)
      nehmen(i, treffer.front());
  }
  // The stored names of the columns still open, and how many of them look for each.
  std::vector<std::size_t> offen;
  for (std::size_t i = 0; i < m; ++i)
    if (a.feld[i] < 0)
      offen.push_back(i);
  std::vector<std::vector<std::size_t>> kandidaten(m);
  for (std::size_t i : offen)
    for (std::size_t j = 0; j < felder.size(); ++j)
      if (!genommen[j] && DbfNameGleich(namen[i], felder[j].name))
        kandidaten[i].push_back(j);
  // A column that keeps its own name looks for that field only: where it is gone, it takes a
  // field of its row after the columns without one, and never one of their names.
  std::stable_partition(offen.begin(), offen.end(), [&](std::size_t i) { return !gemerkt(i); });
  std::vector<std::size_t> suchend(m, 0);
  for (std::size_t i : offen)
    for (std::size_t k : offen)
      suchend[i] += !gemerkt(k) && namen[k] == namen[i] ? 1 : 0;
  // A column of a label that did not record where its columns came from, which may come from
  // more than one field: the field whose values equal, record by record, what the import file
  // holds in the column (it was last read from that field), where that is one field and no other
  // such column's values equal it too. A column whose field a read guessed is not decided so:
  // the import file holds the guessed field's values.
  std::vector<std::vector<std::size_t>> gleiche(m);
  std::vector<std::size_t> gleichFuer(felder.size(), 0);
  std::optional<GelesenerStand> stand;
  for (std::size_t i : offen) {
    if (weiss(i) || geraten(i) || (kandidaten[i].size() < 2 && suchend[i] < 2))
      continue;
    if (!stand)
      stand.emplace(datei, def, m);
    for (std::size_t j : kandidaten[i])
      if (stand->gleich(def, i, felder[j])) {
        gleiche[i].push_back(j);
        ++gleichFuer[j];
      }
  }
  for (std::size_t i : offen)
    if (gleiche[i].size() == 1 && gleichFuer[gleiche[i].front()] == 1)
      nehmen(i, gleiche[i].front());
  // Its stored name: a field of that very name, where no other column looks for it and, in a
  // label that did not record where its columns came from, no other field of its row is free.
  for (std::size_t i : offen)
    for (std::size_t j = 0; a.feld[i] < 0 && !gemerkt(i) && suchend[i] == 1 && j < felder.size();
         ++j)
      if (!genommen[j] && gross[j] == namen[i]) {
        if (weiss(i) || kandidaten[i].size() == 1)
          nehmen(i, j);
        break;
      }
  // Its recognition row (or a name several columns bear): the first free field in the file.
  std::vector<std::size_t> zweifel;                    // columns whose field was not decided
  std::vector<bool> zweifelhaft(felder.size(), false); // fields such a column took
  for (std::size_t i : offen) {
    if (a.feld[i] >= 0)
      continue;
    // Of the free fields: the one of its own (stored) name, else the one of its row's canonical
    // name, else the first a QSL's own name does not mark (QSL_CALL before CALL gives the QSO no
    // manager's call), else the first.
    const auto rang = [&](std::size_t j) {
      if (gross[j] == namen[i])
        return 0;
      if (DbfNameGleich(namen[i], felder[j].name) && gross[j] == kanonischerName(gross[j]))
        return 1;
      return istQslFeldname(gross[j]) ? 3 : 2;
    };
    std::size_t frei = 0, erstes = felder.size();
    bool eingeengt = false;
    for (std::size_t j : kandidaten[i]) {
      eingeengt = eingeengt || zweifelhaft[j];
      if (!genommen[j]) {
        ++frei;
        if (erstes == felder.size() || rang(j) < rang(erstes) ||
            (rang(j) == rang(erstes) && j < erstes))
          erstes = j;
      }
    }
    if (frei == 0)
      continue;
    nehmen(i, erstes);
    // A column that knew its own field, which the table no longer holds, reads another of its
    // row: told as one whose field is gone.
    bool da = false;
    for (std::size_t j = 0; j < felder.size(); ++j)
      da = da || seinFeld(i, j);
    if (weiss(i) && !da) {
      a.ersetzt.push_back(
          {static_cast<int>(i + 1), EigenerName(def.Spalten[i]), felder[erstes].name});
      continue;
    }
    if (frei > 1 || suchend[i] > 1 || eingeengt) {
      zweifel.push_back(i);
      zweifelhaft[erstes] = true;
    }
  }
  // A column whose field a read guessed is told again at every read while the file holds more
  // than one field of its row, also where another column took the other by its own name: the
  // user has not said which it is.
  std::vector<bool> nochGeraten(m, false);
  for (std::size_t i = 0; i < m; ++i) {
    if (!geraten(i) || a.feld[i] < 0 ||
        std::find(zweifel.begin(), zweifel.end(), i) != zweifel.end())
      continue;
    std::size_t reihe = 0;
    for (std::size_t k = 0; k < felder.size(); ++k)
      reihe += DbfNameGleich(namen[i], felder[k].name) ? 1 : 0;
    if (reihe > 1) {
      zweifel.push_back(i);
      nochGeraten[i] = true;
    }
  }
  for (std::size_t i : zweifel) {
    DbfSpaltenAbgleich::Zweifel z;
    z.spalte = static_cast<int>(i + 1);
    z.genommen = felder[static_cast<std::size_t>(a.feld[i])].name;
    for (std::size_t j = 0; j < felder.size(); ++j)
      if (nochGeraten[i]
              ? DbfNameGleich(namen[i], felder[j].name)
              : std::find(kandidaten[i].begin(), kandidaten[i].end(), j) != kandidaten[i].end())
        z.felder.push_back(felder[j].name);
    a.unentschieden.push_back(std::move(z));
  }
  // A column that read a field of another name learns that field's own name, so that the next
  // read knows it even when another field of its row comes beside it. A column whose field was
  // guessed (said above) learns that it was: the next read does not take the guess for known and
  // says it again, until one field of its row is left.
  std::vector<bool> vermutet(m, false);
  for (std::size_t i : zweifel)
    vermutet[i] = true;
  for (std::size_t i = 0; i < m; ++i) {
    if (a.feld[i] < 0)
      continue;
    const auto j = static_cast<std::size_t>(a.feld[i]);
    const uint32_t mark = OwnNameMark(def.Spalten[i]);
    // A guessed column read as before from an unchanged table is still guessed.
    std::size_t reihe = 0;
    for (std::size_t k = 0; geraten(i) && k < felder.size(); ++k)
      reihe += DbfNameGleich(namen[i], felder[k].name) ? 1 : 0;
    if (vermutet[i] || reihe > 1)
      KeepOwnName(a.spalten[i], "?");
    else if (mark != marken[j] && (mark != 0 || gross[j] != namen[i]))
      KeepOwnName(a.spalten[i], felder[j].name);
  }
}

// A stored column that the program read as a date or a time of its own (a time in a field of
// digits) keeps that reading when the table is chosen again, as it does when it is read again:
// the header alone gives the field its dBase type, and one value would print two ways.
void keepOwnTypes(const lb::TLogbuchDefRec &alt, const DbfSpaltenAbgleich &a,
                  lb::TLogbuchDefRec &neu) {
  for (std::size_t c = 0; c < 52 && alt.Spalten[c].Breite != 0; ++c) {
    const lb::TSpaltenDefRec &s = alt.Spalten[c];
    if (a.feld[c] < 0 || !eigenerTyp(s.Typ) || a.spalten[c].Typ != s.Typ)
      continue;
    neu.Spalten[c].Typ = s.Typ;
    neu.Spalten[c].Format = s.Format;
  }
}

} // namespace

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
  ordneZu(f, def, m, felder, a, genommen);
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
    // As wide as the field is now; never narrower than it was, so that the print list's copies
    // keep their values whole.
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
  if (!a.umbauen) {
    keepOwnTypes(alt, a, neu);
    return;
  }
  // The columns built from scratch are the header's first fields, field j as column j + 1.
  const std::size_t gebaut = gespeicherte(neu);
  std::array<int32_t, 53> nummer{}; // column built from scratch -> its number now; 0: none
  Spaltentabelle spalten{};
  for (std::size_t c = 0; c < 52 && a.spalten[c].Breite != 0; ++c) {
    const int j = a.feld[c];
    if (j >= 0 && static_cast<std::size_t>(j) < gebaut) {
      spalten[c] = neu.Spalten[static_cast<std::size_t>(j)];
      // A column whose field was guessed stays so, whatever recognition names its field now.
      if (OwnNameMark(a.spalten[c]) == geratenMarke())
        std::memcpy(spalten[c].OwnNameMark, a.spalten[c].OwnNameMark,
                    sizeof spalten[c].OwnNameMark);
      nummer[static_cast<std::size_t>(j) + 1] = static_cast<int32_t>(c + 1);
    } else {
      spalten[c] = a.spalten[c];
    }
  }
  std::memcpy(static_cast<void *>(neu.Spalten), spalten.data(), sizeof neu.Spalten);
  keepOwnTypes(alt, a, neu);
  // A slot keeps the stored column it named while that column still has its field: a field of
  // the same row the table gained (a later column of a slot wins in recognition) does not take
  // the slot over.
  for (const lb::FieldMapSlot &slot : lb::kFieldMap) {
    const int32_t gespeichert = lb::ReadFieldMap(alt, slot);
    if (gespeichert >= 1 && gespeichert <= 52 &&
        a.feld[static_cast<std::size_t>(gespeichert - 1)] >= 0) {
      lb::WriteFieldMap(neu, slot, gespeichert);
      continue;
    }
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
  // The column by its name, and the field it was read from where that had another name.
  const auto spalte = [&alt](int c) {
    const lb::TSpaltenDefRec &s = alt.Spalten[c - 1];
    const std::string eigen = EigenerName(s);
    return s.Name.str() + (eigen.empty() || eigen == recordstore::UpperStr(s.Name.view())
                               ? ""
                               : " (" + eigen + ")");
  };
  for (int c : a.fehlend)
    if (genutzt.contains(c))
      satz("Die Spalte \"" + spalte(c) +
           "\", die das Label verwendet, gibt es in der Datei nicht mehr; sie bleibt in den "
           "eingelesenen Datens\xE4tzen leer.");
  for (int c : a.typGeaendert)
    if (genutzt.contains(c))
      satz("Die Spalte \"" + spalte(c) +
           "\", die das Label verwendet, hat in der Datei jetzt den Typ " +
           typText(a.spalten[c - 1].Typ) +
           "; ihre Werte werden gedruckt, wie die Datei sie jetzt enth\xE4lt, vielleicht nicht "
           "so, wie das Label sie zeigen soll.");
  for (const DbfSpaltenAbgleich::Ersetzt &e : a.ersetzt) {
    if (!genutzt.contains(e.spalte))
      continue;
    satz("Die Spalte \"" + alt.Spalten[e.spalte - 1].Name.str() +
         "\", die das Label verwendet, wurde aus " +
         (e.eigen.empty() ? std::string("einem Feld") : "dem Feld \"" + e.eigen + "\"") +
         " gelesen, das es in der Datei nicht mehr gibt; sie wird jetzt aus dem Feld \"" +
         e.genommen + "\" gelesen, vielleicht nicht so, wie das Label sie zeigen soll.");
  }
  for (const DbfSpaltenAbgleich::Zweifel &z : a.unentschieden) {
    if (!genutzt.contains(z.spalte))
      continue;
    std::string woher;
    if (z.felder.size() < 2) {
      woher = "tr\xE4gt denselben Namen wie eine andere Spalte";
    } else {
      woher = "kann aus den Feldern ";
      for (std::size_t k = 0; k < z.felder.size(); ++k)
        woher += (k == 0 ? "\"" : k + 1 == z.felder.size() ? "\" und \"" : "\", \"") + z.felder[k];
      woher += "\" stammen";
    }
    satz("Die Spalte \"" + alt.Spalten[z.spalte - 1].Name.str() + "\", die das Label verwendet, " +
         woher +
         "; aus welchem Feld sie zuletzt gelesen wurde, ist nicht zu erkennen. Sie wird jetzt aus "
         "dem Feld \"" +
         z.genommen + "\" gelesen, vielleicht nicht so, wie das Label sie zeigen soll.");
  }
  if (text.empty())
    return {};
  return "Die Spalten der dBase-Datei \"" + fileName +
         "\" haben sich ge\xE4ndert, seit sie zuletzt eingelesen wurde. " + text;
}

} // namespace quivel::import
