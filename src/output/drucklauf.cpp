// The print run of TDruckvorschau: the plan of the pages, then the pages built from it with the
// label loaded into every cell, the table lines of a label, and the way out to the printer.

#include "controls/mainwindowparts.h"
#include "editor/labelstore.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/platzhalter.h"
#include "output/druckfortschritt.h"
#include "output/druckquelle.h"
#include "output/druckvorschau.h"
#include "output/emailqsl.h"
#include "output/seitenrender.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/printer.h"
#include "recordstore/read_cache.h"
#include "recordstore/strings.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxdetik.h"
#include "shapes/qxlabel.h"
#include "shapes/shapeshooks.h"
#include "shapes/verknuepfung.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace quivel::output {

namespace lb = quivel::logbook;

namespace {

// The blocks of file reads a direct run may hold in memory beyond those held before it.
constexpr std::size_t kLaufLeseBloecke = 64;

bool IstPlatzhalter(const shapes::TQxLabel *t) {
  return t->GetTypeLetter() == 'H';
}

// A placeholder of an older cell no longer takes QSOs.
void PlatzhalterDSZuruecksetzen(shapes::TQxLabel *platzhalter) {
  if (auto *p = qobject_cast<shapekinds::TQxPlatzhalter *>(platzhalter))
    p->DatensatzNr = 0;
}

// The placeholder takes the current QSO when it shows QSO number `nr` of its label.
void PlatzhalterFuellen(shapes::TQxLabel *platzhalter, int32_t nr) {
  if (auto *p = qobject_cast<shapekinds::TQxPlatzhalter *>(platzhalter))
    p->FillFromQSO(nr);
}

} // namespace

// ---- Pages ----------------------------------------------------------------------------------

bool TDruckvorschau::AddSeite() {
  auto *d = new shapes::TQxDEtik(this);
  d->setParent(Blatt);
  // Owned by the form: the label store asks the owner whether to run the print-time prompts.
  platform::setOwner(d, this);
  const int32_t nummer = static_cast<int32_t>(Seiten.size()) + 1;
  try {
    d->setColor(SeitenFarbe);
    d->installEventFilter(this);
    d->NeueAusrichtung = lb::AktLabel != nullptr && lb::AktLabel->NichtKompatibel != 0;
    d->Seite = nummer;
    d->HeightMM = SeitenHoehe * 10;
    d->WidthMM = SeitenBreite * 10;
    Seiten.push_back(SeitenEintrag{d, {}});
    AktSeite = nummer;
    const int versatz = (nummer - 1) * SeitenVersatz;
    d->setGeometry(versatz, versatz, std::max(d->GetWidthPixel(), 1),
                   std::max(d->GetHeightPixel(), 1));
    d->CalcLeftMM();
    d->CalcTopMM();
    d->show();
    // The cell outlines, which only the preview shows (a direct run of printed labels is never
    // seen on the screen).
    for (int z = 1; z <= Zeilen; ++z)
      for (int s = 1; s <= Spalten; ++s) {
        d->Zeile = z;
        d->Spalte = s;
        if (!zellenRahmen_)
          continue;
        auto *r = new shapekinds::TqxRect(d, 0, 0);
        r->SetRightMM(EtikBreite * 10);
        r->SetBottomMM(EtikHoehe * 10);
        r->setTag(ZellenRahmenTag);
        r->Loading = false;
        r->CalcPixels();
      }
    return true;
  } catch (const std::exception &) {
    // A page that could not be filled goes again; the run carries on without it.
    if (!Seiten.empty() && Seiten.back().Seite == d)
      Seiten.pop_back();
    AktSeite = static_cast<int32_t>(Seiten.size());
    delete d;
    return false;
  }
}

// ---- Table lines --------------------------------------------------------------------------

void TDruckvorschau::ResetPlatzhalterDS() {
  for (const QPointer<shapes::TQxLabel> &t : zellTexte_)
    if (t != nullptr && IstPlatzhalter(t))
      PlatzhalterDSZuruecksetzen(t);
}

void TDruckvorschau::ResetTexteDS() {
  for (const QPointer<shapes::TQxLabel> &t : zellTexte_)
    if (t != nullptr && !IstPlatzhalter(t))
      t->DSNummer = 0;
}

void TDruckvorschau::FillPlatzhalterDS() {
  QWidget *seite = nullptr;
  for (const QPointer<shapes::TQxLabel> &t : zellTexte_)
    if (t != nullptr && IstPlatzhalter(t)) {
      PlatzhalterFuellen(t, DSNummer);
      seite = t->parentWidget();
    }
  if (seite == nullptr)
    return;
  shapes::ApplyVerknuepfungen(seite);
}

void TDruckvorschau::CheckTexteDS() {
  for (const QPointer<shapes::TQxLabel> &t : zellTexte_)
    if (t != nullptr && !IstPlatzhalter(t))
      t->CheckDSNummer(DSNummer);
}

// ---- The run --------------------------------------------------------------------------------

void TDruckvorschau::SelectSortierungLauf() {
  const output::Sortierung s = SelectSortierung(Sortierung);
  SortSchluessel = s.SortSchluessel;
  SortIndex = s.SortIndex;
}

void TDruckvorschau::ladeZelle(const PlanZelle &zelle, const std::string &key,
                               SeitenEintrag &eintrag, int &fortschritt) {
  shapes::TQxDEtik *d = eintrag.Seite.data();
  d->Zeile = zelle.Zeile;
  d->Spalte = zelle.Spalte;
  if (key.empty())
    lb::ClearLogbuchQSO(2, lb::lsAuswahl);
  else
    lb::FindQSOByKey(2, lb::lsAuswahl, key);
  lb::KopieNummer = zelle.Kopie;
  const bool tabelle = !Hintereinander;
  DSNummer = 1;
  if (tabelle) {
    ResetPlatzhalterDS();
    ResetTexteDS();
  }
  // The elements the label store creates are the page's newest children.
  const qsizetype vorher = d->children().size();
  editor::LoadLabel(d);
  zellTexte_.clear();
  const QObjectList &kinder = d->children();
  for (qsizetype i = vorher; i < kinder.size(); ++i)
    if (auto *t = qobject_cast<shapes::TQxLabel *>(kinder[i]))
      zellTexte_.emplace_back(t);
  if (tabelle)
    CheckTexteDS();
  // An e-mail's text reads the page's table of QSO values, which a label's placeholders fill as
  // they fill themselves: a label without any (a text-only e-mail label) has it filled here.
  const bool email = lb::AktLabel != nullptr && lb::AktLabel->EMailArt != lb::emKeine;
  if (email)
    shapekinds::FillTextFeldTabelle(*d, DSNummer);
  ++fortschritt;
  for (uint32_t t = 1; t <= zelle.Tabelle; ++t) {
    lb::FindQSOByKey(2, lb::lsAuswahl, std::string(Plan.Key(zelle.Key + t)));
    ++DSNummer;
    FillPlatzhalterDS();
    CheckTexteDS();
    if (email)
      shapekinds::FillTextFeldTabelle(*d, DSNummer);
    ++fortschritt;
  }
}

bool TDruckvorschau::LaufVorbereiten(bool Direct) {
  // Nothing without a label and a page.
  if (!bereit_ || EtikHoehe == 0 || EtikBreite == 0 || SeitenBreite == 0)
    return false;
  EndlosZeilen(Direct);
  // The start cell within the sheet, at least one copy, and a design that can print.
  if (StartSpalte > Spalten)
    StartSpalte = 1;
  if (StartZeile > Zeilen)
    StartZeile = 1;
  if (Anzahl < 1)
    Anzahl = 1;
  zellenRahmen_ = !Direct || (lb::AktLabel != nullptr && lb::AktLabel->EMailArt != lb::emKeine);
  return editor::DesignDruckbar();
}

void TDruckvorschau::RunDruck(bool Direct) {
  // Every page's label area takes the printer's metrics: the print system is asked once a run.
  const platform::PrinterQueryScope druckerAbfragen;
  if (!LaufVorbereiten(Direct))
    return;
  // A direct run reads its print list in walk order, planning and again building its pages, and
  // the journal's new entries once: a few blocks of those files in memory serve that as well
  // as all of them, which would make a long run's memory grow with its length.
  std::optional<recordstore::ReadCacheGrowthLimit> leseGrenze;
  if (Direct)
    leseGrenze.emplace(kLaufLeseBloecke);
  int fortschritt = 1;
  ausgabeSeite_ = 0;
  // The preview's scroll range waits while the pages are laid out; progress is shown.
  platform::ResetPictureMessages();
  Blatt->DisableAutoRange();
  {
    DruckFortschritt anzeige(QSOAnzahl < 1 ? 100 : QSOAnzahl * Anzahl);
    lb::KopieNummer = 0;
    SelectSortierungLauf();

    // The plan.
    const lb::TLabelRec &label = *lb::AktLabel;
    PlanEingabe e;
    e.Spalten = Spalten;
    e.Zeilen = Zeilen;
    e.StartSpalte = StartSpalte;
    e.StartZeile = StartZeile;
    e.Anzahl = Anzahl;
    e.Hintereinander = Hintereinander;
    e.Direkt = Direct;
    e.Endlos = Papierformat == 9;
    e.EMail = label.EMailArt != lb::emKeine;
    e.Server = Werte.Modus == 2;
    e.MaxDSNummer = label.MaxDSNummer;
    // A mail whose text names one QSO carries that QSO only: each QSO goes in a mail of its own,
    // so that every QSO the run journals went out with its own values. A text with a table
    // block carries all the QSOs of a label.
    if (e.EMail && !EMailTextMitTabelle(label))
      e.MaxDSNummer = 1;
    e.Programm = recordstore::TrimStr(label.Logbuch.Programm.str());
    e.OhneLogbuch = e.Programm.empty() && recordstore::TrimStr(label.Logbuch.Datei.str()).empty();
    e.SortSchluessel = SortSchluessel;
    e.DruckAlle = Werte.DruckAlle;
    e.DruckVon = Werte.DruckVon;
    e.DruckBis = Werte.DruckBis;
    // Endless paper printed directly is planned in pages of the printer (see EndlosZeilen):
    // a label is journaled only on a page that goes out.
    e.Endlos = e.Endlos && !Direct;
    LogbuchPlanQuelle quelle(output::Sortierung{SortSchluessel, SortIndex}, !Hintereinander);
    Plan = PlaneDruck(e, quelle);

    // The pages from the plan. One after another without a logbook shows the first QSO.
    ersterQso_.reset();
    if (Plan.EinDurchgang && Hintereinander && quelle.First())
      ersterQso_ = quelle.Key();
    // A direct run is never shown: its pages are built while they go out and freed after, so
    // that a long run holds a page or two at a time (AusgabeSeite).
    stueckweise_ = Direct;
    ausgegeben_.assign(Direct ? Plan.Seiten.size() : 0, false);
    gebaut_.assign(Direct ? Plan.Seiten.size() : 0, false);
    for (std::size_t k = 0; !Direct && k < Plan.Seiten.size(); ++k)
      BaueSeite(Plan.Seiten[k], fortschritt, &anzeige);
    zellTexte_.clear();
    lb::KopieNummer = 0;

    // The scroll range again; the page buttons as on the last page.
    Blatt->EnableAutoRange();
    btnVSeite->setEnabled(Seiten.size() > 1);
    btnNSeite->setEnabled(false);

    // A direct run prints, offers the check list of printed QSOs and closes.
    if (Direct) {
      // The QSOs of the pages that go out are gathered while the output runs and journaled once
      // it was handed over whole (the file closed, the jobs given to the queue): a run killed
      // halfway, or a file that was not written whole, journals nothing.
      ausgegebeneQsos_ = output::AusgegebeneQsos(Plan);
      abgebrochen_ = abgeschlossen_ = vollstaendig_ = ohneQsos_ = false;
      laufAusgegeben_ = laufSeiten_ = 0;
      marke_.reset();
      journalMarke_ = false;
      genommenOffen_.clear();
      // The journal's mark of the run (journallauf.h) goes once its entries are on the disk, or,
      // where the check list follows, once that is answered: the check list waits for the user,
      // and a run killed there leaves its QSOs in the print list without their QSL-sent mark,
      // which the next start tells. A journal that could not be written keeps the mark, for the
      // next start to tell.
      const bool gedruckt = PrintSeiten();
      const bool abgeschlossen = BeendeAusgabe(gedruckt);
      bool eingetragen = false;
      if (abgeschlossen_)
        eingetragen = JournalEintragen(ausgegebeneQsos_);
      else
        ausgegebeneQsos_.clear();
      const bool checkliste = abgeschlossen && !ausgegebeneQsos_.empty() && ChecklisteFolgt();
      if (eingetragen && journalMarke_) {
        if (checkliste)
          JournalIstEingetragen();
        else
          VergissJournalLauf();
      }
      // A printer that failed leaves nothing to confirm: no check list, and the run does not
      // end as printed.
      if (!abgeschlossen) {
        setModalResult(2);
        done(2);
        return;
      }
      // Only labels that went out move the sheet's start: a preview uses none of them.
      if (Plan.NaechsteZelle)
        platform::Dienst(druckvorschauHooks().NaechsteZelle, "DruckvorschauHooks.NaechsteZelle",
                         Plan.NaechsteZelle->first, Plan.NaechsteZelle->second);
      // The check list proposes the QSOs that went out, and only those: after a cancel, the
      // others stay in the print list unmarked. It opens the logbooks they came from itself, and
      // says which of them cannot be opened: a label's logbook that is gone must not keep its
      // printed QSOs proposed without a word.
      if (checkliste) {
        platform::Dienst(druckvorschauHooks().NachDruckCheckliste,
                         "DruckvorschauHooks.NachDruckCheckliste", *this);
        if (eingetragen && journalMarke_)
          VergissJournalLauf();
      }
      setModalResult(1);
      done(1);
    }
  } // The progress display goes in any case.
}

void TDruckvorschau::BaueSeite(const PlanSeite &ps, int &fortschritt, DruckFortschritt *anzeige) {
  if (!AddSeite()) {
    // The page is dropped: it prints nothing and journals nothing.
    if (stueckweise_)
      Seiten.push_back(SeitenEintrag{nullptr, {}});
    return;
  }
  SeitenEintrag &eintrag = Seiten.back();
  if (stueckweise_ && Seiten.size() <= gebaut_.size())
    gebaut_[Seiten.size() - 1] = true;
  eintrag.Key = Plan.Key(ps.EMailKey);
  for (const PlanZelle &zelle : ps.Zellen) {
    ladeZelle(zelle, ersterQso_ ? *ersterQso_ : std::string(Plan.Key(zelle.Key)), eintrag,
              fortschritt);
    if (anzeige != nullptr)
      anzeige->setze(fortschritt);
  }
}

shapes::TQxDEtik *TDruckvorschau::AusgabeSeite(int k) {
  if (k < 0)
    return nullptr;
  const std::size_t index = std::size_t(k);
  if (stueckweise_) {
    if (index >= Plan.Seiten.size())
      return nullptr;
    // The output never goes back before the page it asks for: the pages before it are done
    // with, also those that go out only when their job ends.
    if (k > ausgabeSeite_) {
      ausgabeSeite_ = k;
      for (std::size_t j = 0; j < index && j < Seiten.size(); ++j)
        delete Seiten[j].Seite.data();
    }
    int fortschritt = 0;
    while (Seiten.size() <= index) {
      BaueSeite(Plan.Seiten[Seiten.size()], fortschritt, nullptr);
      lb::KopieNummer = 0;
    }
  }
  return index < Seiten.size() ? Seiten[index].Seite.data() : nullptr;
}

int TDruckvorschau::SeitenAnzahl() const {
  return int(stueckweise_ ? Plan.Seiten.size() : Seiten.size());
}

void TDruckvorschau::SeiteAusgegeben(std::size_t index) {
  // Only a direct run journals (its plan alone has journal entries).
  if (!stueckweise_ || index >= Seiten.size() || index >= ausgegeben_.size())
    return;
  // Only the page's number is kept until the output was handed over whole, once however often
  // the page went out; a page that could not be built went out empty and journals nothing.
  if (!ausgegeben_[index] && gebaut_[index])
    ausgegebeneQsos_.add(static_cast<uint32_t>(index));
  ausgegeben_[index] = true;
  // A page the output has left behind goes at once; the current one when the output moves on
  // (a repeated page is drawn again).
  if (int(index) < ausgabeSeite_)
    delete Seiten[index].Seite.data();
}

} // namespace quivel::output
