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

// Whether `alt` may read the column `neu` that stands in its place, where nothing else tells.
bool ortErlaubt(const lb::TSpaltenDefRec &alt, const lb::TSpaltenDefRec &neu) {
  // A column the import assistant named by its number says nothing of its field.
  if (IstVorgabename(neu))
    return true;
  // Both names are recognised: as the same field or as two.
  bool altErkannt = false;
  bool neuErkannt = false;
  const std::string altFeld = erkanntesFeld(alt, &altErkannt);
  const std::string neuFeld = erkanntesFeld(neu, &neuErkannt);
  if (altErkannt && neuErkannt)
    return altFeld == neuFeld;
  // The name the file gave it is known, and the file names this column otherwise; where it is
  // not known (a name the user typed, kept before the columns kept the names the file gives them),
  // the place decides.
  return !kenntEigennamen(alt);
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
  int namentlich = 0;
  int nachFeld = 0;

  // 1. By the name the file gives it; a name the file gives several columns, in their order.
  const auto nachEigennamen = [&](bool lesende) {
    for (std::size_t c = 1; c <= 52; ++c) {
      if (!hatNamen(alt(c)) || liest(c) != lesende || z.nummer[c] != 0)
        continue;
      for (std::size_t k = 1; k <= 52; ++k)
        if (!belegt[k] && hatNamen(neu(k)) &&
            eigennamensMarke(neu(k)) == eigennamensMarke(alt(c))) {
          weise(c, k);
          namentlich += lesende ? 1 : 0;
          break;
        }
    }
  };
  // 2. By the field recognition makes of its name, where as many columns before as now that are
  // not found yet read it: in their order.
  const auto nachFeldern = [&](bool lesende) {
    std::vector<std::string> gesehen;
    for (std::size_t c = 1; c <= 52; ++c) {
      if (!hatNamen(alt(c)) || liest(c) != lesende || z.nummer[c] != 0)
        continue;
      const std::string feld = erkanntesFeld(alt(c));
      if (std::find(gesehen.begin(), gesehen.end(), feld) != gesehen.end())
        continue;
      gesehen.push_back(feld);
      std::vector<std::size_t> alte;
      std::vector<std::size_t> neue;
      for (std::size_t a = c; a <= 52; ++a)
        if (hatNamen(alt(a)) && liest(a) == lesende && z.nummer[a] == 0 &&
            erkanntesFeld(alt(a)) == feld)
          alte.push_back(a);
      for (std::size_t k = 1; k <= 52; ++k)
        if (!belegt[k] && hatNamen(neu(k)) && erkanntesFeld(neu(k)) == feld)
          neue.push_back(k);
      if (alte.size() != neue.size())
        continue;
      for (std::size_t i = 0; i < alte.size(); ++i)
        weise(alte[i], neue[i]);
      nachFeld += lesende ? static_cast<int>(alte.size()) : 0;
    }
  };
  nachEigennamen(true);
  nachFeldern(true);

  // 3. By its place: each run of columns not found between two found ones (or the line's ends)
  // meets the columns not found between where those two stand now, where as many stand there.
  std::size_t maxNeu = 0;
  for (std::size_t k = 1; k <= 52; ++k)
    if (hatNamen(neu(k)))
      maxNeu = k;
  std::vector<std::size_t> lesende;
  for (std::size_t c = 1; c <= 52; ++c)
    if (hatNamen(alt(c)) && liest(c))
      lesende.push_back(c);
  for (std::size_t i = 0; i < lesende.size();) {
    if (z.nummer[lesende[i]] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < lesende.size() && z.nummer[lesende[j]] == 0)
      ++j;
    const std::size_t von = i == 0 ? 0 : z.nummer[lesende[i - 1]];
    const std::size_t bis = j == lesende.size() ? maxNeu + 1 : z.nummer[lesende[j]];
    std::vector<std::size_t> frei;
    for (std::size_t k = von + 1; k < bis; ++k)
      if (!belegt[k] && hatNamen(neu(k)))
        frei.push_back(k);
    if (von < bis && frei.size() == j - i)
      for (std::size_t n = 0; n < frei.size(); ++n)
        if (ortErlaubt(alt(lesende[i + n]), neu(frei[n])))
          weise(lesende[i + n], frei[n]);
    i = j;
  }

  // 4. The columns that read nothing: their field where the file holds it again, else in the
  // column another column reads now where that is the one column of their name or field.
  nachEigennamen(false);
  nachFeldern(false);
  for (std::size_t c = 1; c <= 52; ++c) {
    if (!hatNamen(alt(c)) || liest(c))
      continue;
    if (z.nummer[c] != 0) {
      z.wiedergefunden.push_back(static_cast<int>(c));
      continue;
    }
    const auto einzige = [&](const auto &passt) -> std::size_t {
      std::size_t gefunden = 0;
      for (std::size_t k = 1; k <= 52; ++k)
        if (belegt[k] && hatNamen(neu(k)) && passt(neu(k))) {
          if (gefunden != 0)
            return 0;
          gefunden = k;
        }
      return gefunden;
    };
    std::size_t k = einzige([&](const lb::TSpaltenDefRec &s) {
      return eigennamensMarke(s) == eigennamensMarke(alt(c));
    });
    // By its field only where the name the file gave it is not known: one whose name is known
    // and another (the QSL manager's call beside the call) is not the other column's field.
    if (k == 0 && !kenntEigennamen(alt(c))) {
      const std::string feld = erkanntesFeld(alt(c));
      k = einzige([&](const lb::TSpaltenDefRec &s) { return erkanntesFeld(s) == feld; });
    }
    if (k != 0) {
      z.nummer[c] = static_cast<uint8_t>(k);
      z.wiedergefunden.push_back(static_cast<int>(c));
      z.geteilt.push_back(static_cast<int>(c));
    }
  }

  for (std::size_t c = 1; c <= 52; ++c) {
    if (!hatNamen(alt(c)))
      continue;
    if (z.nummer[c] == 0)
      (liest(c) ? z.fehlend : z.weiterhinFehlend).push_back(static_cast<int>(c));
    else
      z.umnummeriert = z.umnummeriert || z.nummer[c] != c;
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
