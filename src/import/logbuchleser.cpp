#include "import/logbuchleser.h"

#include "editor/labelstore.h"
#include "import/adif.h"
#include "import/dbfspalten.h"
#include "import/fremdformate.h"
#include "import/importassi3.h"
#include "import/spaltenformat.h"
#include "logbook/catalogue.h"
#include "logbook/fnv.h"
#include "logbook/logbuchdef.h"
#include "logbook/logbuchumbau.h"
#include "logbook/rowfields.h"
#include "platform/dienst.h"
#include "recordstore/strings.h"
#include "text/codepages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace quivel::import {

namespace lb = quivel::logbook;

namespace {

int32_t longAt(const uint8_t *p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t wordAt(const uint8_t *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void clearSpalten(Spaltentabelle &spalten) {
  std::memset(static_cast<void *>(spalten.data()), 0, sizeof(lb::TSpaltenDefRec) * spalten.size());
}

void refuse(const std::string &text) {
  platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler", text);
}

std::string satzGroesseText(int size) {
  return "Die Datens\xE4"
         "tze dieser Datei sind " +
         std::to_string(size) +
         " Bytes lang; eingelesen werden k\xF6"
         "nnen h\xF6"
         "chstens 8000 Bytes je Datensatz. Die Datei "
         "wird nicht eingelesen.";
}

constexpr const char *kSwisslog2Text = "Logb\xFC"
                                       "cher von \"SWISSLOG2 (DOS)\" k\xF6"
                                       "nnen nicht eingelesen werden: die L\xE4"
                                       "nge ihrer "
                                       "Datens\xE4"
                                       "tze ist nicht bekannt.";

// Copies fixed-size records from the position on into the import file. `limit` < 0: no limit.
// Records whose first byte is `skipMark` (when not 0, a dBase table) are passed over, and a dBase
// table ends at its end-of-file mark (0x1A) where a record would begin. A cut last record is
// reported. Each record stored is handed to `gespeichert` when given.
// `umbau`, when given, gives the bytes stored for a record (a dBase row in its description's
// layout).
int32_t copyRecords(LogbuchDatei &f, ImportDatei &ziel, std::size_t size, int64_t limit,
                    char skipMark, ImportFortschritt &progress, bool wraps, ImportSchaden &schaden,
                    const std::function<void(std::string_view)> &gespeichert = {},
                    const std::function<std::string(std::string_view)> &umbau = {}) {
  int64_t read = 0;
  while (f.rest() > 0 && (limit < 0 || read < limit)) {
    if (skipMark != 0 && f.daten[f.pos] == 0x1A)
      break;
    if (f.rest() < size) {
      schaden.add("Datensatz " + std::to_string(read + 1) + " (Byte " + std::to_string(f.pos) +
                  ") ist abgeschnitten");
      break;
    }
    const std::string_view rec(f.daten.data() + f.pos, size);
    f.pos += size;
    ++read;
    if (skipMark != 0 && rec[0] == skipMark)
      continue;
    if (umbau) {
      const std::string zeile = umbau(rec);
      if (!ziel.add(zeile, static_cast<int32_t>(zeile.size())))
        break;
    } else if (!ziel.add(rec, static_cast<int32_t>(size))) {
      break;
    }
    if (gespeichert)
      gespeichert(rec);
    const int32_t n = ziel.gespeichert();
    progress.position(wraps ? n % 1000 : n);
  }
  return ziel.gespeichert();
}

} // namespace

int32_t DbfSatzAnzahl(const DbfKopf &kopf) {
  return longAt(kopf.data() + 4);
}
uint16_t DbfKopfGroesse(const DbfKopf &kopf) {
  return wordAt(kopf.data() + 8);
}
uint16_t DbfSatzGroesse(const DbfKopf &kopf) {
  return wordAt(kopf.data() + 10);
}
uint8_t DbfSprache(const LogbuchDatei &f) {
  return f.daten.size() > 29 ? static_cast<uint8_t>(f.daten[29]) : 0;
}

char EffektivesTrennzeichen(char stored) {
  return stored == 8 ? '\t' : stored;
}

bool NaechsteZeile(LogbuchDatei &f, std::string_view &line) {
  const std::size_t size = f.daten.size();
  if (f.pos >= size)
    return false;
  const char *d = f.daten.data();
  std::size_t e = f.pos;
  while (e < size && d[e] != '\r' && d[e] != '\n')
    ++e;
  line = std::string_view(d + f.pos, e - f.pos);
  if (e < size && d[e] == '\r' && e + 1 < size && d[e + 1] == '\n')
    e += 2;
  else if (e < size)
    e += 1;
  f.pos = e;
  return true;
}

int ZaehleTrennzeichen(std::string_view zeile, char c) {
  return static_cast<int>(std::count(zeile.begin(), zeile.end(), c));
}

// ---- dBase ---------------------------------------------------------------------------------

namespace {

// The writers that add a tail after the field list's end (Visual FoxPro's backlink to its
// database container) count it in the header size.
constexpr std::size_t kDbfKopfAnhang = 263;

// The end-of-file mark some writers put after the last record.
constexpr char kDbfDateiEnde = 0x1A;

// "1 Datensatz", "4 Datensätze".
std::string saetzeText(int64_t n) {
  return std::to_string(n) + (n == 1 ? " Datensatz" : " Datens\xE4tze");
}

} // namespace

std::optional<std::size_t> DbfFelderBisEnde(std::string_view anfang, std::size_t kopfGroesse,
                                            bool *aufgefuellt) {
  const auto endeBei = [&](std::size_t ende) {
    return ende >= 32 && (ende - 32) % 32 == 0 && ende < anfang.size() && anfang[ende] == '\x0D';
  };
  if (aufgefuellt != nullptr)
    *aufgefuellt = false;
  if (kopfGroesse >= 33 && endeBei(kopfGroesse - 1))
    return (kopfGroesse - 1 - 32) / 32;
  if (kopfGroesse >= 33 + kDbfKopfAnhang && endeBei(kopfGroesse - 1 - kDbfKopfAnhang))
    return (kopfGroesse - 1 - kDbfKopfAnhang - 32) / 32;
  // The list ends before the header's end, followed by padding the header size counts: its end is
  // the first descriptor place that holds 0x0D.
  for (std::size_t ende = 32; ende + 1 < kopfGroesse && ende < anfang.size(); ende += 32)
    if (anfang[ende] == '\x0D') {
      if (aufgefuellt != nullptr)
        *aufgefuellt = true;
      return (ende - 32) / 32;
    }
  return std::nullopt;
}

std::size_t DbfFeldAnzahl(std::string_view anfang, std::size_t kopfGroesse) {
  if (const std::optional<std::size_t> felder = DbfFelderBisEnde(anfang, kopfGroesse))
    return *felder;
  return kopfGroesse >= 32 ? (kopfGroesse - 32) / 32 : 0;
}

bool IstDbfAnfang(std::string_view anfang) {
  // The version bytes of dBase, FoxBASE, FoxPro, Visual FoxPro, Clipper and Visual Objects
  // tables, with and without memo.
  static constexpr uint8_t kVersionen[] = {0x02, 0x03, 0x04, 0x05, 0x07, 0x30, 0x31,
                                           0x32, 0x43, 0x63, 0x7B, 0x83, 0x87, 0x8B,
                                           0x8E, 0xCB, 0xE5, 0xF5, 0xFB};
  if (anfang.size() < 4)
    return false;
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(anfang[i]); };
  // Some version bytes are digits or letters and a date's bytes may be tabs or line feeds: the
  // NUL bytes of a header's numbers and reserved bytes tell it from a text file's first line.
  return std::find(std::begin(kVersionen), std::end(kVersionen), byte(0)) != std::end(kVersionen) &&
         byte(2) >= 1 && byte(2) <= 12 && byte(3) >= 1 && byte(3) <= 31 &&
         anfang.find('\0', 4) != std::string_view::npos;
}

std::string DbfKopfSchaden(std::string_view anfang, uint64_t dateiGroesse) {
  if (anfang.size() < 12 || dateiGroesse < 12)
    return "sie ist nur " + std::to_string(std::min<uint64_t>(anfang.size(), dateiGroesse)) +
           " Bytes lang und endet mitten in ihrem Dateikopf";
  const auto *d = reinterpret_cast<const uint8_t *>(anfang.data());
  const int32_t anzahl = longAt(d + 4);
  const std::size_t kopfGroesse = wordAt(d + 8);
  const std::size_t satz = wordAt(d + 10);
  const std::string kopfText =
      "ihr Dateikopf ist laut seiner Angabe " + std::to_string(kopfGroesse) + " Bytes lang";
  if (anzahl < 0)
    return "ihr Dateikopf z\xE4hlt " + std::to_string(anzahl) + " Datens\xE4tze";
  if (kopfGroesse < 32)
    return kopfText + ", k\xFCrzer als jeder Dateikopf (32 Bytes)";
  if (kopfGroesse > dateiGroesse || kopfGroesse > anfang.size())
    return kopfText + ", die Datei aber nur " + std::to_string(dateiGroesse) + " Bytes";
  bool aufgefuellt = false;
  const std::optional<std::size_t> felder = DbfFelderBisEnde(anfang, kopfGroesse, &aufgefuellt);
  if (!felder)
    return kopfText + ", die Liste ihrer Spalten endet aber nicht davor";
  if (*felder == 0)
    return "ihr Dateikopf nennt keine Spalte";
  std::size_t breiten = 0;
  for (std::size_t i = 0; i < *felder; ++i) {
    const uint8_t *feld = d + 32 + i * 32;
    if (feld[16] == 0) {
      const auto *nul = static_cast<const uint8_t *>(std::memchr(feld, 0, 11));
      const std::string name(reinterpret_cast<const char *>(feld),
                             nul != nullptr ? static_cast<std::size_t>(nul - feld) : 11);
      return "ihre Spalte " + std::to_string(i + 1) + " (\"" + name +
             "\") hat laut Dateikopf die Breite 0";
    }
    breiten += feld[16];
  }
  if (satz != 1 + breiten)
    return "ihre Datens\xE4tze sind laut Dateikopf " + std::to_string(satz) +
           " Bytes lang, ihre Spalten mit dem L\xF6schkennzeichen aber " +
           std::to_string(1 + breiten);
  const uint64_t daten = dateiGroesse - kopfGroesse;
  if (anzahl == 0 && daten >= satz)
    return "ihr Dateikopf z\xE4hlt keinen Datensatz, sie enth\xE4lt aber welche";
  // Bytes between the list's end and the header size are padding only where the records the
  // header counts lie after them: they fill the rest of the file (an end-of-file mark after
  // them, and whatever a writer left behind the mark, as the reader stops there), and each
  // begins with its deletion mark. A header size that is too large would read every record
  // from the wrong place.
  if (aufgefuellt) {
    const uint64_t gezaehlt = static_cast<uint64_t>(anzahl) * satz;
    const uint64_t ende = kopfGroesse + gezaehlt;
    bool liegen = daten == gezaehlt ||
                  (daten > gezaehlt &&
                   (ende < anfang.size() ? anfang[ende] == kDbfDateiEnde
                                         : daten == gezaehlt + 1 && dateiGroesse > anfang.size()));
    for (uint64_t pos = kopfGroesse; liegen && pos < anfang.size() && pos < kopfGroesse + gezaehlt;
         pos += satz)
      liegen = anfang[pos] == ' ' || anfang[pos] == '*';
    if (!liegen)
      return kopfText + ", die Liste ihrer Spalten endet aber schon bei Byte " +
             std::to_string(32 + *felder * 32) + ", und ihre " + saetzeText(anzahl) + " zu je " +
             std::to_string(satz) + " Bytes liegen nicht dahinter";
  }
  return {};
}

void MeldeDbfKopfSchaden(const std::string &fileName, const std::string &schaden) {
  refuse("Die dBase-Datei \"" + fileName + "\" ist besch\xE4" + "digt: " + schaden +
         ". Sie wird nicht eingelesen.");
}

bool PruefeDbfKopf(const LogbuchDatei &f, const std::string &fileName) {
  const std::string schaden = DbfKopfSchaden(f.daten, f.daten.size());
  if (schaden.empty())
    return true;
  MeldeDbfKopfSchaden(fileName, schaden);
  return false;
}

bool ReadDbfKopf(LogbuchDatei &f, const std::string &fileName, DbfKopf &kopf,
                 Spaltentabelle &spalten) {
  clearSpalten(spalten);
  kopf.fill(0);
  if (!f.laden(fileName))
    return false;
  if (f.daten.size() >= kopf.size()) {
    std::memcpy(kopf.data(), f.daten.data(), kopf.size());
    if (DbfSatzGroesse(kopf) > kMaxImportSatz) {
      refuse(satzGroesseText(DbfSatzGroesse(kopf)));
      return false;
    }
  }
  if (!PruefeDbfKopf(f, fileName))
    return false;
  const std::size_t n = DbfFelderBisEnde(f.daten, DbfKopfGroesse(kopf)).value_or(0);
  for (std::size_t i = 0; i < std::min<std::size_t>(n, spalten.size()); ++i) {
    const auto *d = reinterpret_cast<const uint8_t *>(f.daten.data()) + 32 + i * 32;
    const auto *nul = static_cast<const uint8_t *>(std::memchr(d, 0, 11));
    const std::size_t len = nul != nullptr ? static_cast<std::size_t>(nul - d) : 11;
    lb::TSpaltenDefRec &s = spalten[i];
    s.Name = std::string_view(reinterpret_cast<const char *>(d), len);
    s.Typ = static_cast<char>(d[11]);
    s.Breite = d[16];
    s.Dezimalen = d[17];
  }
  f.pos = 32 + n * 32;
  return true;
}

namespace {

// The whole records the loaded table holds from its header size on, up to its end-of-file mark
// (a record place that begins with it) or the end of the file.
int64_t dbfGehalteneSaetze(const LogbuchDatei &f, std::size_t kopfGroesse, std::size_t satz) {
  if (satz == 0)
    return 0;
  int64_t n = 0;
  for (std::size_t pos = kopfGroesse; pos + satz <= f.daten.size() && f.daten[pos] != kDbfDateiEnde;
       pos += satz)
    ++n;
  return n;
}

// The records a read takes: those the header counts, as far as the file holds them.
int64_t dbfGelesene(const LogbuchDatei &f, const DbfKopf &kopf) {
  return std::min<int64_t>(std::max<int32_t>(DbfSatzAnzahl(kopf), 0),
                           dbfGehalteneSaetze(f, DbfKopfGroesse(kopf), DbfSatzGroesse(kopf)));
}

// The columns the label uses: those its design's placeholders and print conditions name (for the
// current label's own description) and those its field map points at.
std::set<int32_t> genutzteSpalten(const lb::TLogbuchDefRec &def) {
  std::set<int32_t> spalten;
  if (lb::AktLabel != nullptr && &def == &lb::AktLabel->Logbuch)
    spalten = editor::FelderDesDesigns();
  for (const lb::FieldMapSlot &slot : lb::kFieldMap)
    spalten.insert(lb::ReadFieldMap(def, slot));
  return spalten;
}

// The records among the `n` from record place `ab` (0-based) on that are marked as deleted.
int64_t dbfGeloeschte(const LogbuchDatei &f, std::size_t kopfGroesse, std::size_t satz, int64_t ab,
                      int64_t n) {
  int64_t geloescht = 0;
  for (int64_t i = ab; i < ab + n; ++i) {
    const std::size_t pos = kopfGroesse + static_cast<std::size_t>(i) * satz;
    if (pos < f.daten.size() && f.daten[pos] == '*')
      ++geloescht;
  }
  return geloescht;
}

// A count in the header that disagrees with the whole records the file holds: the user is told
// both numbers and which records were read. Of the records after those counted, the ones that
// miss in the logbook are those in use: a deleted one is never read. Empty when they agree.
std::string anzahlText(const std::string &fileName, int64_t gezaehlt, int64_t gehalten,
                       int64_t weitereGeloescht) {
  if (gezaehlt == gehalten)
    return {};
  const std::string datei = "Die dBase-Datei \"" + fileName + "\" enth\xE4lt ";
  if (gezaehlt < gehalten) {
    const int64_t weitere = gehalten - gezaehlt - weitereGeloescht;
    const std::string geloescht =
        weitereGeloescht == 0 ? std::string()
        : weitereGeloescht == 1
            ? std::string(" (ein weiterer ist als gel\xF6scht markiert)")
            : " (" + std::to_string(weitereGeloescht) + " weitere sind als gel\xF6scht markiert)";
    return datei + saetzeText(gehalten) + ", ihr Dateikopf z\xE4hlt aber nur " +
           std::to_string(gezaehlt) + ". Eingelesen " +
           (gezaehlt == 1
                ? std::string("wurde, wie der Dateikopf angibt, der erste")
                : "wurden, wie der Dateikopf angibt, die ersten " + std::to_string(gezaehlt)) +
           (weitere == 0 && weitereGeloescht == 1
                ? std::string("; der weitere Datensatz der Datei ist als gel\xF6scht markiert.")
            : weitere == 0 ? "; die weiteren Datens\xE4tze der Datei sind als gel\xF6scht markiert."
            : weitere == 1
                ? "; der weitere Datensatz der Datei fehlt im Logbuch" + geloescht + "."
                : "; die " + std::to_string(weitere) +
                      " weiteren Datens\xE4tze der Datei fehlen im Logbuch" + geloescht + ".");
  }
  if (gehalten == 0)
    return datei + "keinen Datensatz, ihr Dateikopf z\xE4hlt aber " + std::to_string(gezaehlt) +
           ". Eingelesen wurde nichts.";
  return datei + "nur " + saetzeText(gehalten) + ", ihr Dateikopf z\xE4hlt aber " +
         std::to_string(gezaehlt) + ". Eingelesen " +
         (gehalten == 1 ? std::string("wurde der eine, den sie enth\xE4lt.")
                        : "wurden die " + std::to_string(gehalten) + ", die sie enth\xE4lt.");
}

// The character columns of a dBase record (offset from the deletion mark, width) that lie inside
// a record of `satz` bytes; the other column types hold digits, dates and binary values.
std::vector<std::pair<std::size_t, std::size_t>> textSpalten(const lb::TLogbuchDefRec &def,
                                                             std::size_t satz) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t start = 1;
  for (const lb::TSpaltenDefRec &s : def.Spalten) {
    if (s.Breite == 0)
      break;
    if (s.Typ == 'C' && start + s.Breite <= satz)
      out.emplace_back(start, s.Breite);
    start += s.Breite;
  }
  return out;
}

// A table that names no code page whose texts do not say clearly how it was written: it is read
// as ever, and the user is told so, since some of its letters may print other than they were
// meant; one read in the page its texts show is told where it holds letters that another page
// writes in the same bytes for others, naming them. A table of a program the catalogue knows is
// read as that program writes it, as ever; the user is told where its texts say otherwise or do
// not say, as for other tables.
std::string lesartText(const lb::TLogbuchDefRec &def, const text::DbfOhneCodepage &lesart) {
  const std::string datei = "Die dBase-Datei \"" + def.Datei.str() + "\" nennt keinen Zeichensatz";
  const std::string vielleicht =
      "einige Buchstaben werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind.";
  const std::string programm = def.Programm.str();
  if (!programm.empty()) {
    // Its German letters, and signs no other page reads as letters, are read as the program
    // writes them, whatever else they might be.
    if (!lesart.andererBuchstabeMoeglich() ||
        (!lesart.gemischt() && !lesart.unentschieden() && !lesart.weichtAb()))
      return {};
    const char *grund =
        lesart.gemischt() ? "enthalten aber Buchstaben von DOS und von Windows"
        : lesart.sprache() == text::kDbfDosSprache
            ? "scheinen aber ganz unter DOS geschrieben zu sein"
        : lesart.sprache() == text::kDbfWindowsSprache
            ? "scheinen aber ganz unter Windows geschrieben zu sein"
            : "lassen aber nicht erkennen, ob sie unter DOS oder unter Windows geschrieben wurden";
    return datei + "; sie wird gelesen, wie \"" + programm +
           "\" seine Logb\xFC"
           "cher schreibt: mit \xE4, \xF6, \xFC, \xC4, \xD6, \xDC und \xDF als DOS-Buchstaben und "
           "allen anderen Zeichen als Windows-Text. Ihre Texte " +
           grund + "; " + vielleicht;
  }
  if (!lesart.hinweis())
    return {};
  const std::string zweifel = lesart.zweifelhafteZeichen();
  if (lesart.sprache() != 0) {
    std::string zeichen;
    for (char c : zweifel)
      zeichen += (zeichen.empty() ? "" : ", ") + std::string(1, c);
    return datei + "; sie wird, wie ihre Texte zeigen, als " +
           (lesart.sprache() == text::kDbfDosSprache ? "DOS-Text" : "Windows-Text") + " gelesen. " +
           (zweifel.size() == 1 ? "Das Zeichen " + zeichen + " steht"
                                : "Die Zeichen " + zeichen + " stehen") +
           " aber in anderen Zeichens\xE4tzen f\xFCr andere Buchstaben; " + vielleicht;
  }
  return datei + ", und ihre Texte " +
         (lesart.gemischt() ? "enthalten Buchstaben von DOS und von Windows"
                            : "lassen nicht erkennen, ob sie unter DOS oder unter Windows "
                              "geschrieben wurden") +
         ". Sie wird mit \xE4, \xF6, \xFC, \xC4, \xD6, \xDC und \xDF als DOS-Buchstaben und allen "
         "anderen Zeichen als Windows-Text gelesen; " +
         vielleicht;
}

} // namespace

uint8_t DbfLeseSprache(const LogbuchDatei &f, const lb::TLogbuchDefRec &def,
                       text::DbfOhneCodepage *lesart) {
  const uint8_t sprache = DbfSprache(f);
  if (sprache != 0 || f.daten.size() < 12)
    return sprache;
  DbfKopf kopf{};
  std::memcpy(kopf.data(), f.daten.data(), kopf.size());
  const std::size_t satz = DbfSatzGroesse(kopf);
  if (satz == 0)
    return 0;
  const std::vector<std::pair<std::size_t, std::size_t>> texte = textSpalten(def, satz);
  const int64_t anzahl = dbfGelesene(f, kopf);
  text::DbfOhneCodepage gelesen;
  std::size_t pos = DbfKopfGroesse(kopf);
  for (int64_t i = 0; i < anzahl; ++i, pos += satz) {
    const std::string_view rec(f.daten.data() + pos, satz);
    if (rec[0] == '*')
      continue;
    for (const auto &[start, breite] : texte)
      gelesen.pruefe(rec.substr(start, breite));
  }
  if (lesart != nullptr)
    *lesart = gelesen;
  // A table of a program the program knows (its catalogue of logging programs names it) is read
  // as that program writes it: as ever, whatever bytes its texts hold.
  if (!def.Programm.str().empty())
    return 0;
  return gelesen.sprache();
}

bool ReadDbfDaten(bool update, lb::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant,
                  const DbfKopf &kopf, const lb::TLogbuchDefRec *bisher) {
  (void)update;
  const uint16_t kopfGroesse = DbfKopfGroesse(kopf);
  const uint16_t satz = DbfSatzGroesse(kopf);
  def.LogbuchAnzahl = 0;
  if (satz > kMaxImportSatz) {
    refuse(satzGroesseText(satz));
    return false;
  }
  if (kopfGroesse > f.daten.size()) {
    refuse("Die dBase-Datei ist k\xFC"
           "rzer als ihr Dateikopf (" +
           std::to_string(kopfGroesse) +
           " Bytes); sie ist besch\xE4"
           "digt und wird nicht eingelesen.");
    return false;
  }
  // The stored columns follow the header's fields by name (dbfspalten.h), before the import
  // file opens: its keys are cut from the rows by the description's columns.
  const DbfSpaltenAbgleich abgleich = GleicheDbfSpaltenAb(f, def);
  if (abgleich.umbauen && abgleich.satz > kMaxImportSatz) {
    refuse(satzGroesseText(static_cast<int>(abgleich.satz)));
    return false;
  }
  // What changed is told against the columns as the label stored them: before a read from
  // scratch, `def` holds the columns built anew, renumbered as stored (a field's type is the
  // file's there).
  const DbfSpaltenAbgleich gespeichert =
      bisher != nullptr ? GleicheDbfSpaltenAb(f, *bisher) : DbfSpaltenAbgleich();
  const DbfSpaltenAbgleich &vergleich = bisher != nullptr ? gespeichert : abgleich;
  std::string spaltenText;
  if (!vergleich.fehlend.empty() || !vergleich.typGeaendert.empty() ||
      !vergleich.unentschieden.empty() || !vergleich.ersetzt.empty())
    spaltenText = DbfSpaltenText(def.Datei.str(), bisher != nullptr ? *bisher : def, vergleich,
                                 genutzteSpalten(def));
  // The file's records as its own fields lay them out, for the looks at their texts below; the
  // columns as stored, should the import file not open.
  const auto dateiDef = std::make_unique<lb::TLogbuchDefRec>(def);
  const auto vorher = std::make_unique<lb::TLogbuchDefRec>(def);
  std::memcpy(static_cast<void *>(def.Spalten), abgleich.spalten.data(), sizeof def.Spalten);
  std::memcpy(static_cast<void *>(dateiDef->Spalten),
              abgleich.umbauen ? abgleich.dateiSpalten.data() : abgleich.spalten.data(),
              sizeof def.Spalten);
  // A time the program reads from a field of numbers reads each number as hours and minutes, also
  // where the field held text when the column was stored (spaltenformat.h).
  const std::vector<DbfFeld> dateiFelder = DbfFelder(f);
  for (std::size_t c = 0; c < 52; ++c)
    if (const int j = abgleich.feld[c];
        j >= 0 && static_cast<std::size_t>(j) < dateiFelder.size()) {
      const DbfFeld &feld = dateiFelder[static_cast<std::size_t>(j)];
      LiesZahlenAlsZeit(def, static_cast<int>(c + 1), feld.typ, feld.breite, feld.dezimalen);
    }
  ImportDatei ziel;
  if (!ziel.ok()) {
    std::memcpy(static_cast<void *>(def.Spalten), vorher->Spalten, sizeof def.Spalten);
    return false;
  }
  const std::vector<DbfFeld> felder = abgleich.umbauen ? DbfFelder(f) : std::vector<DbfFeld>();
  const auto umbau = [&](std::string_view rec) { return BaueDbfZeile(abgleich, felder, rec); };
  // The language byte of the header says the table's code page, from which the placeholders
  // convert the table's letters (a table read again learns it anew); for a table that names none
  // its texts decide.
  text::DbfOhneCodepage lesart;
  def.DbfSprache = DbfLeseSprache(f, *dateiDef, &lesart);
  // The copies of the QSOs (the print list) carry as many bytes of a row as a record holds.
  def.SatzGroesse = static_cast<int16_t>(abgleich.umbauen ? abgleich.satz : satz);
  const int64_t gezaehlt = std::max<int32_t>(DbfSatzAnzahl(kopf), 0);
  const int64_t gehalten = dbfGehalteneSaetze(f, kopfGroesse, satz);
  ImportFortschritt progress(fromAssistant);
  progress.begin(def.KeinLogprogramm != 0 ? "Einlesen Daten" : "Einlesen Logbuch",
                 static_cast<int>(std::min<int64_t>(std::min(gezaehlt, gehalten), INT32_MAX)));
  ImportSchaden schaden;
  // The letters of the text columns that the program's character set lacks print as "?": they
  // are counted and named once after the read, as a text file's are.
  const std::vector<std::pair<std::size_t, std::size_t>> texte = textSpalten(*dateiDef, satz);
  FehlendeZeichen fehlend;
  std::u32string zeichen;
  // The texts beyond ASCII, the letters a code-page message is about.
  std::string buchstaben;
  const auto pruefe = [&](std::string_view rec) {
    for (const auto &[start, breite] : texte) {
      const std::string_view wert = rec.substr(start, breite);
      if (std::any_of(wert.begin(), wert.end(),
                      [](char c) { return static_cast<uint8_t>(c) >= 0x80; })) {
        buchstaben += wert;
        buchstaben += '\0';
      }
      zeichen.clear();
      (void)text::DbfTextToCp1252(def.DbfSprache, rec.substr(start, breite), &zeichen);
      for (char32_t c : zeichen)
        fehlend.add(c);
    }
  };
  f.pos = kopfGroesse;
  if (satz > 0)
    copyRecords(f, ziel, satz, gezaehlt, '*', progress, false, schaden, pruefe,
                abgleich.umbauen ? std::function<std::string(std::string_view)>(umbau) : nullptr);
  def.LogbuchAnzahl = ziel.gespeichert();
  const bool abgebrochen = ziel.abgebrochen();
  ziel.schliessen();
  progress.processNow();
  // A read that stopped short at the import file (its message said so) is no read of the
  // logbook: it fails, and a guarded one is put back whole.
  if (abgebrochen)
    return false;
  const int64_t weitereGeloescht =
      gezaehlt < gehalten ? dbfGeloeschte(f, kopfGroesse, satz, gezaehlt, gehalten - gezaehlt) : 0;
  // A code-page message is told once for the table as it stands (the user can do nothing about
  // it), and again where the table's letters or the message changed.
  std::string lesartMeldung = lesartText(def, lesart);
  uint32_t stand = 0;
  if (!lesartMeldung.empty()) {
    stand = lb::Fnv1a32(buchstaben + '\0' + lesartMeldung);
    if (stand == 0)
      stand = 1;
  }
  uint32_t gemeldet = 0;
  std::memcpy(&gemeldet, (bisher != nullptr ? *bisher : *vorher).LesartGemeldet, sizeof gemeldet);
  if (stand != 0 && stand == gemeldet)
    lesartMeldung.clear();
  std::memcpy(def.LesartGemeldet, &stand, sizeof stand);
  MeldeAmEnde({spaltenText, anzahlText(def.Datei.str(), gezaehlt, gehalten, weitereGeloescht),
               schaden.text(), lesartMeldung, fehlend.text()});
  return true;
}

// ---- Text ----------------------------------------------------------------------------------

bool PrepareTextDatei(LogbuchDatei &f, const std::string &fileName) {
  return f.laden(fileName);
}

namespace {

// The widths of the values of one line; the value after the last separator raises the width of
// its column only when that column's number is below 52.
void measure(const std::vector<std::string> &felder, std::array<uint8_t, 52> &widths) {
  for (std::size_t col = 0; col < felder.size() && col < 52; ++col) {
    if (col + 1 == felder.size() && col > 0 && col + 1 >= 52)
      break;
    widths[col] = std::max<uint8_t>(
        widths[col], static_cast<uint8_t>(std::min<std::size_t>(felder[col].size(), 255)));
  }
}

} // namespace

namespace {

std::optional<std::string_view> ersteZeile(LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  if (def.Art != lb::laTextGetrennt || def.ErsteZeile < 2)
    return std::nullopt;
  const std::size_t pos = f.pos;
  f.pos = 0;
  std::string_view zeile;
  const bool da = NaechsteZeile(f, zeile);
  f.pos = pos;
  if (!da)
    return std::nullopt;
  return zeile;
}

} // namespace

uint32_t KopfzeilenStand(LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  const std::optional<std::string_view> zeile = ersteZeile(f, def);
  if (!zeile)
    return 0;
  const uint32_t stand = lb::Fnv1a32(*zeile);
  return stand != 0 ? stand : 1;
}

std::vector<std::string> KopfzeilenZellen(LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  std::optional<std::string_view> zeile = ersteZeile(f, def);
  if (!zeile)
    return {};
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  if (zeile->substr(0, bom.size()) == bom)
    zeile->remove_prefix(bom.size());
  const std::string text = IstUtf8(f.daten) ? Utf8ToCp1252(*zeile) : std::string(*zeile);
  std::vector<std::string> zellen = lb::SplitFelder(text, EffektivesTrennzeichen(def.Trennzeichen),
                                                    def.Textzeichen, def.TrennzeichenZusammen != 0);
  if (zellen.size() > 52)
    zellen.resize(52);
  return zellen;
}

std::vector<std::string> KopfzeilenNamen(LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  std::vector<std::string> namen = KopfzeilenZellen(f, def);
  for (std::size_t k = 0; k < namen.size(); ++k) {
    // Blanks after the line's separators are no part of the names.
    namen[k] = recordstore::TrimStr(namen[k]);
    if (namen[k].empty())
      namen[k] = FeldName(static_cast<int>(k + 1));
    namen[k] = namen[k].substr(0, decltype(lb::TSpaltenDefRec::Name)::capacity);
  }
  return namen;
}

bool ReadTextDaten(bool update, lb::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant) {
  ImportDatei ziel;
  if (!ziel.ok())
    return false;
  ImportFortschritt progress(fromAssistant);
  progress.begin("Einlesen Logbuch", 1000);
  ImportSchaden schaden;
  const bool getrennt = def.Art == lb::laTextGetrennt;
  const char sep = EffektivesTrennzeichen(def.Trennzeichen);
  const bool zusammen = def.TrennzeichenZusammen != 0;
  const char qualifier = def.Textzeichen;
  std::array<uint8_t, 52> widths{};

  // A UTF-8 file (a byte-order mark, or valid UTF-8 beyond ASCII) is read in the program's code
  // page, as an ADIF file is.
  const bool utf8 = IstUtf8(f.daten);
  FehlendeZeichen fehlend;
  std::string konvertiert;

  f.pos = 0;
  std::string_view raw;
  int64_t zeile = 0;
  const int32_t erste = def.ErsteZeile;
  while (zeile + 1 < erste && NaechsteZeile(f, raw))
    ++zeile;
  if (zeile + 1 < erste) {
    refuse("Die Logbuchdatei hat nur " + std::to_string(zeile) +
           " Zeilen; der Import sollte in Zeile " + std::to_string(erste) +
           " beginnen. Es wurde nichts eingelesen.");
  }
  std::string line;
  while (NaechsteZeile(f, raw)) {
    ++zeile;
    if (utf8) {
      konvertiert = Utf8ToCp1252(raw, &fehlend);
      raw = konvertiert;
    }
    if (raw.empty())
      continue;
    if (raw.size() > 255) {
      schaden.add("Zeile " + std::to_string(zeile) +
                  " ist l\xE4"
                  "nger als 255 Zeichen");
      raw = raw.substr(0, 255);
    }
    line.assign(raw);
    if (getrennt) {
      // A quoted value keeps its separators: the line is stored with its values plain, and
      // quoted again only where a value holds the separator or the qualifier, so that the
      // logbook layer cuts the same values out of it.
      const std::vector<std::string> felder = lb::SplitFelder(line, sep, qualifier, zusammen);
      line = lb::JoinFelder(felder, sep, qualifier);
      measure(felder, widths);
    }
    if (!ziel.addZeile(line))
      break;
    progress.position(ziel.gespeichert() % 1000);
  }
  const bool abgebrochen = ziel.abgebrochen();
  ziel.schliessen();
  // A guarded read that stopped short at the import file (its message said that nothing is taken
  // over) is no read of the logbook: it fails, and its guard puts it back whole. Unguarded, the
  // records before stay, as its message said.
  if (abgebrochen && lb::UmbauLaeuft())
    return false;
  def.LogbuchAnzahl = ziel.gespeichert();
  // Every read takes the widths the values have now: a logbook grows, and a column narrower than
  // its longest value would print it cut (the masks follow, editor::WeiteFeldmaskenAus). A read
  // again widens only the columns the description has.
  if (getrennt)
    for (std::size_t c = 0; c < 52; ++c)
      if (!update || def.Spalten[c].Breite != 0 || !def.Spalten[c].Name.str().empty())
        def.Spalten[c].Breite = std::max<uint8_t>(def.Spalten[c].Breite, widths[c]);
  // The next read again tells by it whether the columns' names may have moved.
  const uint32_t stand = KopfzeilenStand(f, def);
  std::memcpy(def.KopfzeileStand, &stand, sizeof stand);
  progress.processNow();
  MeldeAmEnde({schaden.text(), fehlend.text()});
  return true;
}

// ---- Record files of other programs ----------------------------------------------------------

bool OpenFremdformat(LogbuchDatei &f, const std::string &fileName, const std::string &programm,
                     lb::FieldMapValues &slotWerte, Spaltentabelle &spalten) {
  const int nr = FindFremdformat(programm);
  if (nr == 0)
    return false;
  if (FremdSatzGroesse(programm) == 0) {
    refuse(kSwisslog2Text);
    return false;
  }
  if (!f.laden(fileName))
    return false;
  const TFremdformatRec &format = Fremdformate[static_cast<std::size_t>(nr - 1)];
  const int32_t kopf = format.Kopf;
  f.pos = std::min<std::size_t>(static_cast<std::size_t>(kopf > 0 ? kopf : 0), f.daten.size());
  std::memcpy(static_cast<void *>(spalten.data()), format.Spalten, sizeof format.Spalten);
  for (std::size_t i = 0; i < kFremdformatFelder.size(); ++i) {
    const lb::FieldMapSlot *slot = lb::FieldMapSlotOf(kFremdformatFelder[i]);
    if (slot != nullptr)
      slotWerte[static_cast<std::size_t>(slot - lb::kFieldMap.data())] = format.Felder[i];
  }
  return true;
}

bool ReadFremdDaten(bool update, lb::TLogbuchDefRec &def, LogbuchDatei &f, bool fromAssistant) {
  ImportDatei ziel;
  if (!ziel.ok())
    return false;
  ImportFortschritt progress(fromAssistant);
  progress.begin("Einlesen Logbuch", 1000);
  const std::string programm = def.Programm;
  const int size = FremdSatzGroesse(programm);
  if (size == 0) {
    def.LogbuchAnzahl = 0;
    if (programm == "SWISSLOG2 (DOS)")
      refuse(kSwisslog2Text);
    return false;
  }
  ImportSchaden schaden;
  copyRecords(f, ziel, static_cast<std::size_t>(size), -1, 0, progress, true, schaden);
  const bool abgebrochen = ziel.abgebrochen();
  ziel.schliessen();
  if (abgebrochen && lb::UmbauLaeuft())
    return false;
  if (!update)
    def.SatzGroesse = static_cast<int16_t>(size);
  def.LogbuchAnzahl = ziel.gespeichert();
  progress.processNow();
  schaden.melden();
  return true;
}

} // namespace quivel::import
