#include "output/seitenplan.h"

#include <algorithm>

namespace quivel::output {

namespace {

// The cell cursor of a run: the current page, row and column.
class Cursor {
public:
  Cursor(const PlanEingabe &e, Seitenplan &plan)
      : e_(e), plan_(plan), brichtNie_(e.Direkt && e.Endlos) {}

  void neueSeite(uint8_t zeile, int spalte) {
    plan_.Seiten.emplace_back();
    zeile_ = zeile;
    spalte_ = spalte;
  }
  PlanSeite &seite() { return plan_.Seiten.back(); }

  // A row past the sheet that starts a new page (never while printing directly on endless
  // paper, where the page grows instead).
  bool zeileVoll() const { return zeile_ > e_.Zeilen && !brichtNie_; }

  // Steps to the next column, wrapping to the next row past the last column.
  void weiter() {
    if (++spalte_ > e_.Spalten) {
      ++zeile_;
      spalte_ = 1;
    }
  }

  void platziere(int32_t kopie, uint32_t qso) {
    PlanZelle z;
    z.Zeile = static_cast<uint8_t>(std::min(zeile_, 255));
    z.Spalte = static_cast<uint8_t>(spalte_);
    z.Kopie = kopie;
    z.Key = qso;
    seite().Zellen.push_back(z);
    if (e_.EMail)
      seite().EMailKey = qso;
  }

  // The QSO goes into the current page's journal. The QSOs are numbered in walk order and a
  // page journals the ones after the page before it, so its journal is a range.
  void journal(uint32_t qso) {
    PlanSeite &s = seite();
    if (s.JournalVon == s.JournalBis)
      s.JournalVon = qso;
    s.JournalBis = qso + 1;
  }

  // Server mode: the cell after the given one.
  void merkeNaechste(int zeile, int spalte) {
    if (!e_.Server)
      return;
    if (++spalte > e_.Spalten) {
      spalte = 1;
      ++zeile;
    }
    if (zeile > e_.Zeilen && !brichtNie_)
      zeile = spalte = 1;
    plan_.NaechsteZelle =
        std::make_pair(static_cast<uint8_t>(std::min(zeile, 255)), static_cast<uint8_t>(spalte));
  }

  int zeile_ = 1, spalte_ = 0;

private:
  const PlanEingabe &e_;
  Seitenplan &plan_;
  bool brichtNie_;
};

bool ImBereich(const PlanEingabe &e, int32_t t) {
  return e.DruckAlle || (t >= e.DruckVon && t <= e.DruckBis);
}

void NachKopien(const PlanEingabe &e, PlanQuelle &quelle, bool erster, uint8_t startZeile,
                uint8_t startSpalte, int32_t anzahl, Seitenplan &plan) {
  Cursor cur(e, plan);
  const bool tabelle = TabelleErlaubt(e.Programm, e.SortSchluessel);
  for (int32_t c = 1; c <= anzahl; ++c) {
    cur.neueSeite(startZeile, startSpalte - 1);
    bool vorhanden = c == 1 ? erster : quelle.First();
    // Each pass starts with no label on its fresh page: a QSO of the previous pass's last call
    // must not join that pass's label.
    std::string letzterCall;
    bool label = false;
    int32_t ds = 1;
    for (int32_t t = 1; plan.EinDurchgang || vorhanden; ++t) {
      if (plan.EinDurchgang || ImBereich(e, t)) {
        const std::string call = plan.EinDurchgang ? std::string() : quelle.Call();
        const uint32_t qso = plan.EinDurchgang ? kKeinQso : plan.NeuerQso(quelle.Key());
        const bool gleich = !call.empty() && call == letzterCall;
        letzterCall = call;
        // A table line is the QSO after the label's last one: the walk numbers them in turn.
        if (gleich && label && ds < e.MaxDSNummer && tabelle) {
          ++ds;
          ++cur.seite().Zellen.back().Tabelle;
        } else {
          ds = 1;
          cur.weiter();
          if (cur.zeileVoll())
            cur.neueSeite(1, 1);
          cur.platziere(c - 1, qso);
          label = true;
        }
        cur.merkeNaechste(cur.zeile_, cur.spalte_);
        if (e.Direkt && !plan.EinDurchgang)
          cur.journal(qso);
      }
      if (plan.EinDurchgang)
        break;
      vorhanden = quelle.Next();
    }
  }
}

void Hintereinander(const PlanEingabe &e, PlanQuelle &quelle, bool erster, uint8_t startZeile,
                    uint8_t startSpalte, int32_t anzahl, Seitenplan &plan) {
  Cursor cur(e, plan);
  cur.neueSeite(startZeile, startSpalte);
  plan.JournalNurWennNeu = false;
  bool vorhanden = erster;
  for (int32_t t = 1; plan.EinDurchgang || vorhanden; ++t) {
    if (plan.EinDurchgang || ImBereich(e, t)) {
      const uint32_t qso = plan.EinDurchgang ? kKeinQso : plan.NeuerQso(quelle.Key());
      for (int32_t c = 1; c <= anzahl; ++c) {
        if (cur.zeileVoll()) {
          if (plan.EinDurchgang && !e.Direkt)
            break;
          cur.neueSeite(1, 1);
        }
        cur.platziere(c - 1, qso);
        const int zeile = cur.zeile_, spalte = cur.spalte_;
        cur.weiter();
        cur.merkeNaechste(zeile, spalte);
      }
      if (e.Direkt && !plan.EinDurchgang)
        cur.journal(qso);
    }
    if (plan.EinDurchgang)
      break;
    vorhanden = quelle.Next();
  }
}

} // namespace

std::string_view Seitenplan::Key(uint32_t qso) const {
  if (qso >= enden_.size())
    return {};
  const uint32_t anfang = qso == 0 ? 0 : enden_[qso - 1];
  return std::string_view(keys_).substr(anfang, enden_[qso] - anfang);
}

uint32_t Seitenplan::NeuerQso(std::string_view key) {
  keys_.append(key);
  enden_.push_back(static_cast<uint32_t>(keys_.size()));
  return static_cast<uint32_t>(enden_.size() - 1);
}

std::size_t AusgegebeneQsos::size() const {
  std::size_t n = 0;
  fuerJeden([&n](std::string_view, bool) { ++n; });
  return n;
}

bool TabelleErlaubt(const std::string &programm, uint32_t sortSchluessel) {
  if (programm == "VOREX98" || programm == "VOREX99" || programm == "VOREX2000" ||
      programm == "ZENTRELLA")
    return sortSchluessel == 4;
  if (programm == "ZENTRELLA3" || programm == "ZENTRELLA4")
    return sortSchluessel == 4 || sortSchluessel == 16;
  return true;
}

Seitenplan PlaneDruck(const PlanEingabe &e, PlanQuelle &quelle) {
  Seitenplan plan;
  if (e.Spalten == 0 || e.Zeilen == 0)
    return plan;
  const uint8_t startSpalte = e.StartSpalte < 1 || e.StartSpalte > e.Spalten ? 1 : e.StartSpalte;
  const uint8_t startZeile = e.StartZeile < 1 || e.StartZeile > e.Zeilen ? 1 : e.StartZeile;
  const int32_t anzahl = std::max<int32_t>(e.Anzahl, 1);
  const bool erster = quelle.First();
  plan.EinDurchgang = !erster || (e.Hintereinander && e.OhneLogbuch);
  if (e.Hintereinander)
    Hintereinander(e, quelle, erster, startZeile, startSpalte, anzahl, plan);
  else
    NachKopien(e, quelle, erster, startZeile, startSpalte, anzahl, plan);
  return plan;
}

} // namespace quivel::output
