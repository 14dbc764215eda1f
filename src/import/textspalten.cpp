#include "import/textspalten.h"

#include "import/logbuchleser.h"
#include "import/spaltenname.h"
#include "logbook/eigennamen.h"
#include "logbook/logbuchdef.h"
#include "recordstore/strings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

constexpr std::size_t kSpaltenNamenLaenge = decltype(lb::TSpaltenDefRec::Name)::capacity;

bool hatNamen(const lb::TSpaltenDefRec &s) {
  return !s.Name.view().empty();
}

// Whether the column keeps the name the file gives it (a dBase reader's guess "?" is none).
bool kenntEigennamen(const lb::TSpaltenDefRec &s) {
  static const uint32_t geraten = lb::OwnNameMarkOf("?");
  const uint32_t m = lb::OwnNameMark(s);
  return m != 0 && m != geraten;
}

// The mark of the name the file gives the column: the one it keeps, else its own name's.
uint32_t eigennamensMarke(const lb::TSpaltenDefRec &s) {
  return kenntEigennamen(s) ? lb::OwnNameMark(s) : lb::OwnNameMarkOf(rs::TrimStr(s.Name.view()));
}

// The field recognition makes of the column's name.
std::string erkanntesFeld(const lb::TSpaltenDefRec &s, bool *erkannt = nullptr) {
  return FeldDesNamens(s.Name.view(), erkannt);
}

// The own names recognition reads as a QSO's field (the call, the date) or as the paper QSL's
// flag, though they name the QSL's own field: matched, each is a field of its own, never the
// QSO's. The QSL's date has two spellings.
std::string qslFeld(uint32_t marke) {
  static const std::pair<uint32_t, const char *> kQslFelder[] = {
      {lb::OwnNameMarkOf("QSL_CALL"), "QSL_CALL"},
      {lb::OwnNameMarkOf("QSLDATUM"), "QSL_DATUM"},
      {lb::OwnNameMarkOf("QSL_DATUM"), "QSL_DATUM"},
      {lb::OwnNameMarkOf("EQSL"), "EQSL"}};
  for (const auto &[m, feld] : kQslFelder)
    if (m == marke)
      return feld;
  return {};
}

// The field a column is matched by: the QSL's own where the name the file gives it names one,
// else the one recognition makes of its name (an unknown name is its own field).
std::string abgleichsFeld(const lb::TSpaltenDefRec &s, bool *erkannt = nullptr) {
  if (std::string q = qslFeld(eigennamensMarke(s)); !q.empty()) {
    if (erkannt != nullptr)
      *erkannt = true;
    return q;
  }
  return erkanntesFeld(s, erkannt);
}

// Whether the column's name is one the user typed over the name the file gives it (a name the
// recognition does not make of that own name): it says what the user took the column for, not
// what the file calls it.
bool getipptUeber(const lb::TSpaltenDefRec &s) {
  return kenntEigennamen(s) &&
         lb::OwnNameMark(s) != lb::OwnNameMarkOf(rs::TrimStr(s.Name.view())) &&
         EigenerName(s).empty();
}

} // namespace

bool IstVorgabename(const lb::TSpaltenDefRec &s) {
  const std::string_view n = s.Name.view();
  return n.size() == 6 && n.substr(0, 4) == "Feld" && n[4] >= '0' && n[4] <= '9' && n[5] >= '0' &&
         n[5] <= '9';
}

std::string EigennameDerZelle(const std::vector<std::string> &zellen, std::size_t k) {
  if (k < 1 || k > zellen.size())
    return {};
  return rs::TrimStr(zellen[k - 1]).substr(0, kSpaltenNamenLaenge);
}

Textspaltenfolge OrdneTextspalten(const lb::TLogbuchDefRec &vorher, std::size_t lesend,
                                  const lb::TLogbuchDefRec &jetzt) {
  Textspaltenfolge z;
  std::array<bool, 53> belegt{};
  const auto liest = [&](std::size_t c) { return c <= lesend; };
  const auto alt = [&](std::size_t c) -> const lb::TSpaltenDefRec & {
    return vorher.Spalten[c - 1];
  };
  const auto neu = [&](std::size_t k) -> const lb::TSpaltenDefRec & {
    return jetzt.Spalten[k - 1];
  };
  const auto weise = [&](std::size_t c, std::size_t k) {
    z.nummer[c] = static_cast<uint8_t>(k);
    belegt[k] = true;
  };
  // A label stored before it kept the state of the file's line: its names may be the ones
  // recognition gave the columns ("CALL" for a cell QSL_CALL), without the marks of the names the
  // file gave them.
  uint32_t stand = 0;
  std::memcpy(&stand, vorher.KopfzeileStand, sizeof stand);
  const bool frueher = stand == 0;
  std::vector<std::size_t> alte;
  std::vector<std::size_t> neue;
  for (std::size_t c = 1; c <= 52; ++c) {
    if (hatNamen(alt(c)) && liest(c))
      alte.push_back(c);
    if (hatNamen(neu(c)))
      neue.push_back(c);
  }
  // How many of the label's reading columns, and how many columns of the line, a key names.
  const auto zaehle = [](const std::vector<std::size_t> &spalten, const auto &schluessel,
                         const auto &wert) {
    return std::count_if(spalten.begin(), spalten.end(),
                         [&](std::size_t c) { return schluessel(c) == wert; });
  };
  const auto altMarke = [&](std::size_t c) { return eigennamensMarke(alt(c)); };
  const auto neuMarke = [&](std::size_t k) { return eigennamensMarke(neu(k)); };
  const auto altFeld = [&](std::size_t c) { return abgleichsFeld(alt(c)); };
  const auto neuFeld = [&](std::size_t k) { return abgleichsFeld(neu(k)); };
  const auto altErkannt = [&](std::size_t c) { return erkanntesFeld(alt(c)); };
  const auto neuErkannt = [&](std::size_t k) { return erkanntesFeld(neu(k)); };
  // The one column of the line a key names, where it names one only; 0 otherwise.
  const auto einzigeNeue = [&](const auto &schluessel, const auto &wert) -> std::size_t {
    std::size_t gefunden = 0;
    for (const std::size_t k : neue)
      if (schluessel(k) == wert) {
        if (gefunden != 0)
          return 0;
        gefunden = k;
      }
    return gefunden;
  };
  int namentlich = 0;
  int nachFeld = 0;

  // 1. A line that names the columns the label reads as its description does, in the same
  // order, each by the name the file gives it or by the field recognition reads: nothing moved.
  // Not where the name the file gave a column (as the label knows it) is now the name of one
  // other column of the line only: the columns changed places.
  bool gleich = !alte.empty() && alte.size() == neue.size();
  for (std::size_t i = 0; gleich && i < alte.size(); ++i) {
    const std::size_t c = alte[i];
    const std::size_t k = neue[i];
    // Where the label knows the name the file gave the column, the field it is matched by (a
    // QSL's is not the QSO's); where it does not, its name may be the one recognition gave a
    // QSL's field, and the fields recognition reads compare.
    const bool eigenBekannt = frueher ? kenntEigennamen(alt(c)) : true;
    gleich = c == i + 1 && k == i + 1 &&
             (altMarke(c) == neuMarke(k) ||
              (eigenBekannt ? altFeld(c) == neuFeld(k) : altErkannt(c) == neuErkannt(k)));
    if (gleich && eigenBekannt && altMarke(c) != neuMarke(k))
      gleich = einzigeNeue(neuMarke, altMarke(c)) == 0;
  }
  if (gleich) {
    for (const std::size_t c : alte) {
      weise(c, c);
      (altMarke(c) == neuMarke(c) ? namentlich : nachFeld) += 1;
    }
  }

  // 2. By the name the file gives it, where no other column of the label reads a column of that
  // name and the line holds one column of it only.
  for (const std::size_t c : alte) {
    if (z.nummer[c] != 0 || zaehle(alte, altMarke, altMarke(c)) != 1)
      continue;
    if (const std::size_t k = einzigeNeue(neuMarke, altMarke(c)); k != 0 && !belegt[k]) {
      weise(c, k);
      ++namentlich;
    }
  }
  // 3. By the field it is matched by, where it is one column's of the label and of the line: a
  // name the user typed over the file's says nothing of the field the file's name reads.
  const auto nachFeldern = [&] {
    for (const std::size_t c : alte) {
      if (z.nummer[c] != 0 || getipptUeber(alt(c)) || zaehle(alte, altFeld, altFeld(c)) != 1)
        continue;
      if (const std::size_t k = einzigeNeue(neuFeld, altFeld(c)); k != 0 && !belegt[k]) {
        weise(c, k);
        ++nachFeld;
      }
    }
  };

  // 4. By its place: each run of columns not found between two found ones meets the columns not
  // found between where those two stand now, where as many stand there and each may be the
  // other. The line's start bounds a run; its end only where the line has as many columns as the
  // label reads (a column added at its end and one dropped would meet otherwise).
  const bool zeileBenannt =
      std::any_of(neue.begin(), neue.end(), [&](std::size_t k) { return !IstVorgabename(neu(k)); });
  // Whether column c of the run `lauf` may read column k of the cells `frei` in its place.
  const auto ortErlaubt = [&](std::size_t c, std::size_t k, const std::vector<std::size_t> &lauf,
                              const std::vector<std::size_t> &frei) {
    // A cell left empty where the line names its columns is no column of the label's.
    if (IstVorgabename(neu(k)))
      return !zeileBenannt;
    // A field several columns of the label not found read (QSL_CALL and CALL, both named CALL
    // by an earlier version): the place tells which is which only where the run holds them all
    // and as many cells of that field, in their order.
    const std::string erkannt = altErkannt(c);
    std::size_t gruppe = 0;
    bool ganz = true;
    for (const std::size_t a : alte)
      if (z.nummer[a] == 0 && altErkannt(a) == erkannt) {
        ++gruppe;
        ganz = ganz && std::find(lauf.begin(), lauf.end(), a) != lauf.end();
      }
    const auto imLauf = static_cast<std::size_t>(std::count_if(
        frei.begin(), frei.end(), [&](std::size_t n) { return neuErkannt(n) == erkannt; }));
    const bool inFolge = ganz && imLauf == gruppe;
    if (gruppe > 1 && !inFolge)
      return false;
    // Both recognised: as the same field, or as two (a cell MODE where NAME stood is no name; a
    // QSL's field is not the QSO's).
    bool aErkannt = false;
    bool nErkannt = false;
    const std::string aFeld = abgleichsFeld(alt(c), &aErkannt);
    const std::string nFeld = abgleichsFeld(neu(k), &nErkannt);
    if (aErkannt && nErkannt && aFeld != nFeld) {
      // A label stored before: its recognised name may be a QSL's field's, where the label and
      // the line hold as many columns of that name, in their order.
      return frueher && !kenntEigennamen(alt(c)) && erkannt == neuErkannt(k) && inFolge &&
             zaehle(neue, neuErkannt, erkannt) == zaehle(alte, altErkannt, erkannt);
    }
    return true;
  };
  const std::size_t maxNeu = neue.empty() ? 0 : neue.back();
  const bool endeBegrenzt = neue.size() == alte.size();
  const auto nachOrt = [&] {
    for (std::size_t i = 0; i < alte.size();) {
      if (z.nummer[alte[i]] != 0) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < alte.size() && z.nummer[alte[j]] == 0)
        ++j;
      const std::size_t von = i == 0 ? 0 : z.nummer[alte[i - 1]];
      const std::size_t bis = j == alte.size() ? maxNeu + 1 : z.nummer[alte[j]];
      std::vector<std::size_t> frei;
      for (std::size_t k = von + 1; k < bis; ++k)
        if (!belegt[k] && hatNamen(neu(k)))
          frei.push_back(k);
      bool passt = (j < alte.size() || endeBegrenzt) && von < bis && frei.size() == j - i;
      const std::vector<std::size_t> lauf(alte.begin() + static_cast<std::ptrdiff_t>(i),
                                          alte.begin() + static_cast<std::ptrdiff_t>(j));
      for (std::size_t n = 0; passt && n < frei.size(); ++n)
        passt = ortErlaubt(alte[i + n], frei[n], lauf, frei);
      for (std::size_t n = 0; passt && n < frei.size(); ++n)
        weise(alte[i + n], frei[n]);
      i = j;
    }
  };
  // A label stored before may name a column as the user typed it over the file's name ("NAME"
  // over "Op"), which cannot be told from the name recognition gave it: where the place decides,
  // it decides before the field.
  if (frueher)
    nachOrt();
  nachFeldern();
  nachOrt();

  // 5. The columns that read nothing: their field where the file holds it again, else in the
  // column another column reads now where that is the one column of their name or field.
  for (std::size_t c = 1; c <= 52; ++c) {
    if (!hatNamen(alt(c)) || liest(c))
      continue;
    std::size_t k = einzigeNeue(neuMarke, altMarke(c));
    if (k == 0 && !getipptUeber(alt(c)))
      k = einzigeNeue(neuFeld, altFeld(c));
    if (k == 0)
      continue;
    z.nummer[c] = static_cast<uint8_t>(k);
    z.wiedergefunden.push_back(static_cast<int>(c));
    if (belegt[k])
      z.geteilt.push_back(static_cast<int>(c));
    belegt[k] = true;
  }

  for (std::size_t c = 1; c <= 52; ++c) {
    if (!hatNamen(alt(c)))
      continue;
    if (z.nummer[c] != 0) {
      z.umnummeriert = z.umnummeriert || z.nummer[c] != c;
      continue;
    }
    if (!liest(c)) {
      z.weiterhinFehlend.push_back(static_cast<int>(c));
      continue;
    }
    z.fehlend.push_back(static_cast<int>(c));
    // Not found, though the line may hold it: a column left of its name or of the field
    // recognition reads, or another column of the label not found that reads that field.
    const std::string erkannt = altErkannt(c);
    bool moeglich = false;
    for (const std::size_t k : neue)
      moeglich =
          moeglich || (!belegt[k] && (neuMarke(k) == altMarke(c) || neuErkannt(k) == erkannt));
    for (const std::size_t a : alte)
      moeglich = moeglich || (a != c && z.nummer[a] == 0 && altErkannt(a) == erkannt);
    if (moeglich)
      z.unklar.push_back(static_cast<int>(c));
  }
  z.benannt = namentlich > 0 || nachFeld > 1;
  return z;
}

lb::TLogbuchDefRec KopfzeilenSpalten(LogbuchDatei &f, const lb::TLogbuchDefRec &def) {
  lb::TLogbuchDefRec kopf{};
  const std::vector<std::string> zellen = KopfzeilenZellen(f, def);
  const std::vector<std::string> namen = KopfzeilenNamen(f, def);
  for (std::size_t k = 1; k <= namen.size() && k <= 52; ++k) {
    lb::TSpaltenDefRec &s = kopf.Spalten[k - 1];
    s.Name = namen[k - 1];
    if (const std::string eigen = EigennameDerZelle(zellen, k); !eigen.empty())
      lb::KeepOwnName(s, eigen);
  }
  kopf.Art = namen.empty() ? 0 : def.Art;
  return kopf;
}

void MerkeKopfzeilenNamen(LogbuchDatei &f, lb::TLogbuchDefRec &def) {
  if (def.Art != lb::laTextGetrennt)
    return;
  const std::vector<std::string> zellen = KopfzeilenZellen(f, def);
  bool nennt = false;
  for (std::size_t k = 1; k <= zellen.size() && !nennt; ++k) {
    const lb::TSpaltenDefRec &s = def.Spalten[k - 1];
    const std::string eigen = EigennameDerZelle(zellen, k);
    nennt = hatNamen(s) && !IstVorgabename(s) && !eigen.empty() &&
            lb::OwnNameMarkOf(eigen) == eigennamensMarke(s);
  }
  if (!nennt)
    return;
  for (std::size_t k = 1; k <= zellen.size(); ++k)
    if (const std::string eigen = EigennameDerZelle(zellen, k);
        hatNamen(def.Spalten[k - 1]) && !eigen.empty())
      lb::KeepOwnName(def.Spalten[k - 1], eigen);
}

void BehalteGegebeneNamen(LogbuchDatei &f, const lb::TLogbuchDefRec &vorher,
                          const Textspaltenfolge &folge, lb::TLogbuchDefRec &def) {
  const std::vector<std::string> zellen = KopfzeilenZellen(f, def);
  for (std::size_t c = 1; c <= 52; ++c) {
    const std::size_t k = folge.nummer[c];
    if (k == 0 || std::find(folge.geteilt.begin(), folge.geteilt.end(), static_cast<int>(c)) !=
                      folge.geteilt.end())
      continue;
    const lb::TSpaltenDefRec &alt = vorher.Spalten[c - 1];
    lb::TSpaltenDefRec &jetzt = def.Spalten[k - 1];
    // Only proposed now: the name by its number, or the one the file's line gives the column.
    const std::string eigen = EigennameDerZelle(zellen, k);
    const bool vorgeschlagen =
        IstVorgabename(jetzt) || (!eigen.empty() && erkanntesFeld(jetzt) == FeldDesNamens(eigen));
    if (!vorgeschlagen || IstVorgabename(alt) || erkanntesFeld(alt) == erkanntesFeld(jetzt))
      continue;
    jetzt.Name = alt.Name;
    if (jetzt.Format.view().empty() && !alt.Format.view().empty()) {
      jetzt.Typ = alt.Typ;
      jetzt.Format = alt.Format;
    }
  }
  for (const lb::FieldMapSlot &slot : lb::kFieldMap) {
    const int32_t war = lb::ReadFieldMap(vorher, slot);
    if (lb::ReadFieldMap(def, slot) < 1 && war >= 1 && war <= 52 &&
        folge.nummer[static_cast<std::size_t>(war)] != 0)
      lb::WriteFieldMap(def, slot, folge.nummer[static_cast<std::size_t>(war)]);
  }
}

} // namespace quivel::import
