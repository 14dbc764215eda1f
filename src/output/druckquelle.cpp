#include "output/druckquelle.h"

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/prefix.h"
#include "output/druckvorschau.h"
#include "output/gedruckt.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_flush.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using text::PadStr;

namespace {

constexpr std::size_t kIndexEintraege = 52;
constexpr uint32_t kDxccSort = 16;
constexpr uint32_t kRecordOrder = 1;
// What the page pool may grow by while a run's journal entries are written.
constexpr int64_t kJournalPoolWachstum = int64_t{1} << 20;

bool IstLeer(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

std::string Feld(uint8_t field) {
  std::string v;
  lb::ReadLogFeld(2, field, lb::lsAuswahl, v);
  return v;
}

} // namespace

Sortierung SelectSortierung(int32_t sortierung) {
  Sortierung s;
  sortierung = std::max<int32_t>(sortierung, 0); // no item chosen counts as the first
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const uint8_t art = def != nullptr ? def->Art : 0;
  switch (sortierung) {
  case 0:
    s.SortSchluessel = 2;
    break;
  case 1:
    s.SortSchluessel = 4;
    break;
  case 2:
    s.SortSchluessel = art == lb::laZentrellaLogbuch ? 8 : 16;
    break;
  case 3:
    if (art == lb::laZentrellaLogbuch)
      s.SortSchluessel = 16;
    break;
  default:
    break;
  }
  s.SortIndex = sortierung + 1;
  if (def == nullptr || def->Datei.empty() || art == lb::laDatenbank ||
      art == lb::laZentrellaLogbuch)
    return s;
  lb::TLogbuchDefRec &d = lb::AktLabel->Logbuch;
  const uint8_t wert = static_cast<uint8_t>(sortierung + 1);
  for (std::size_t i = 1; i <= kIndexEintraege; ++i) {
    const uint8_t eintrag = d.SchluesselAuswahl[i - 1];
    if (eintrag == wert) {
      s.SortIndex = static_cast<int32_t>(i + 1);
      return s;
    }
    if (eintrag == 0) {
      lb::CloseKEVAQSO();
      d.SchluesselAuswahl[i - 1] = wert;
      s.SortIndex = static_cast<int32_t>(i + 1);
      d.AuswahlSchluesselAnzahl = d.AuswahlSchluesselAnzahl + 1;
      lb::StoreAktLabel();
      lb::OpenKEVAQSO();
      return s;
    }
  }
  // Every index entry is taken: an index past the table would overwrite the record after it.
  controls::ShowFehler(SortIndexVoll);
  s.SortIndex = 1;
  return s;
}

// ---- The walk ----------------------------------------------------------------------------------

LogbuchPlanQuelle::LogbuchPlanQuelle(const Sortierung &sort, bool byCopies)
    : sort_(sort), byCopies_(byCopies) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  useDxcc_ =
      def != nullptr && def->Art == lb::laZentrellaLogbuch && sort_.SortSchluessel == kDxccSort;
}

uint8_t LogbuchPlanQuelle::indexNr() const {
  // A print list that was opened before its new index existed (another user keeps it open)
  // walks in record order rather than by a key it does not have.
  const rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (f == nullptr || sort_.SortIndex < 1 || sort_.SortIndex > f->NumKeys)
    return 1;
  return static_cast<uint8_t>(sort_.SortIndex);
}

bool LogbuchPlanQuelle::atDxcc() {
  while (pos_ < dxcc_.size()) {
    const std::size_t semi = dxcc_[pos_].find(';');
    if (lb::FindQSOByKey(2, lb::lsAuswahl, dxcc_[pos_].substr(semi + 1)))
      return true;
    ++pos_; // a QSO that went away since the list was built
  }
  return false;
}

bool LogbuchPlanQuelle::First() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return false;
  if (useDxcc_) {
    if (!dxccBuilt_) {
      dxccBuilt_ = true;
      const bool prefixOffen = lb::OpenQVPREFIX();
      const PrefixSuche suche = [prefixOffen](const std::string &call, std::string &prefix) {
        if (!prefixOffen || lb::FindPrefixForCall(call, rs::Today()) != lb::kPrefixFound)
          return false;
        prefix = lb::Dateien.QVPREFIX.rec<lb::TPrefixRec>()->DxccPrefix.str();
        return true;
      };
      for (lb::FirstLogbuchQSO(2, kRecordOrder, lb::lsAuswahl); rs::IfdErrorClass == 0;
           lb::NextLogbuchQSO(2, kRecordOrder, lb::lsAuswahl)) {
        DxccFelder f;
        f.Call = Feld(lb::lfCall);
        f.Prefix = Feld(lb::lfDxccPfx);
        f.Via = Feld(lb::lfQslVia);
        f.Datum = Feld(lb::lfQsoDate);
        f.Zeit = Feld(lb::lfTimeOn);
        lb::GetQSOKey(2, lb::lsAuswahl, f.Key);
        dxcc_.push_back(DxccSortString(f, byCopies_, suche));
      }
      if (prefixOffen)
        lb::CloseQVPREFIX();
      std::sort(dxcc_.begin(), dxcc_.end());
    }
    pos_ = 0;
    return atDxcc();
  }
  if (def->Art == lb::laDatenbank || def->Art == lb::laZentrellaLogbuch) {
    lb::FirstLogbuchQSO(2, sort_.SortSchluessel, lb::lsAuswahl);
    return rs::IfdErrorClass == 0;
  }
  return lb::FirstLogbuchQSOByKey(2, indexNr(), lb::lsAuswahl);
}

bool LogbuchPlanQuelle::Next() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return false;
  if (useDxcc_) {
    ++pos_;
    return atDxcc();
  }
  if (def->Art == lb::laDatenbank || def->Art == lb::laZentrellaLogbuch) {
    lb::NextLogbuchQSO(2, sort_.SortSchluessel, lb::lsAuswahl);
    return rs::IfdErrorClass == 0;
  }
  return lb::NextLogbuchQSOByKey(2, indexNr(), lb::lsAuswahl);
}

std::string LogbuchPlanQuelle::Call() {
  return Feld(lb::lfCall);
}

std::string LogbuchPlanQuelle::Key() {
  std::string key;
  lb::GetQSOKey(2, lb::lsAuswahl, key);
  return key;
}

std::string DxccSortString(const DxccFelder &f, bool byCopies, const PrefixSuche &suche) {
  std::string p = rs::TrimStr(f.Prefix);
  const std::string k1 = lb::MakeCallKey(f.Call, true);
  std::string found;
  if (byCopies && k1 != lb::MakeCallKey(f.Call, false) && suche && suche(k1, found))
    p = found;
  const std::string via = rs::TrimStr(f.Via);
  if (!via.empty() && suche && suche(via, found))
    p = found;
  std::string v = PadStr(f.Via, 8);
  if (IstLeer(v) && p == "K") {
    const auto digit =
        std::find_if(k1.begin(), k1.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit != k1.end())
      v = PadStr(std::string("K") + *digit, 8);
  }
  const std::string call = byCopies ? k1 : f.Call;
  if (IstLeer(v))
    v = PadStr(call, 8);
  const std::string datum = rs::FormatDate("yyyymmdd", rs::StringToDate("dd.mm.yyyy", f.Datum));
  return PadStr(p, 6) + v + call + datum + f.Zeit + ";" + f.Key;
}

bool JournalEintragen(const AusgegebeneQsos &journal) {
  if (journal.empty())
    return true;
  // Held open over all entries, so that each QSO's test and entry share the open file, and the
  // entries reach the disk together. The new index pages of a long run's entries need not all
  // stay in memory until then: the shared page pool grows by a little at most while they are
  // written and writes its oldest pages back beyond that.
  const bool offen = lb::OpenPRINTED();
  {
    const rs::PoolWachstumsGrenze grenze(kJournalPoolWachstum);
    const platform::OptionalHook<void(std::size_t)> &eintrag = druckvorschauHooks().JournalEintrag;
    std::size_t eingetragen = 0;
    journal.fuerJeden([&eintrag, &eingetragen](std::string_view key, bool nurWennNeu) {
      if (!lb::FindQSOByKey(2, lb::lsAuswahl, std::string(key)))
        return;
      if (!nurWennNeu || !IsQSOGedruckt(true)) {
        AddGedruckt(true);
        if (eintrag)
          eintrag(++eingetragen);
      }
    });
  }
  if (!offen)
    return false;
  rs::FlushIFDFile(*lb::Dateien.PRINTED.F);
  const bool geschrieben = rs::IfdErrorClass == 0;
  lb::ClosePRINTED();
  return geschrieben;
}

} // namespace quivel::output
