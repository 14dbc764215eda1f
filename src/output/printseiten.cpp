// The way the pages of a direct run go out: the printer output (druckausgabe.h) takes the run's
// pages, drawn element by element at the target's resolution, and reports each page that went
// out (or whose e-mail was sent), which is then journaled.

#include "controls/messagewindows.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/papersizes.h"
#include "logbook/qslflags.h"
#include "output/druckausgabe.h"
#include "output/druckvorschau.h"
#include "output/emailqsl.h"
#include "output/frageww.h"
#include "output/gedruckt.h"
#include "output/journallauf.h"
#include "output/printsettings.h"
#include "output/seitenrender.h"
#include "platform/gui/components.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "shapes/element.h"
#include "shapes/qxdetik.h"
#include "shapes/qximage.h"
#include "shapes/qxshape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

shapes::DruckerMetrik AlsDruckerMetrik(const platform::PrinterMetrics &m) {
  shapes::DruckerMetrik d;
  d.LogPixelsX = m.LogPixelsX;
  d.LogPixelsY = m.LogPixelsY;
  d.PhysicalWidth = m.PhysicalWidth;
  d.PhysicalHeight = m.PhysicalHeight;
  d.PrintableWidth = m.PrintableWidth;
  d.PrintableHeight = m.PrintableHeight;
  d.PhysicalOffsetX = m.PhysicalOffsetX;
  d.PhysicalOffsetY = m.PhysicalOffsetY;
  d.Querformat = m.Orientation == platform::poLandscape;
  return d;
}

// The run's pages as the printer output sees them: the elements of each page in z-order. A
// direct run's pages are built as the output asks for them (TDruckvorschau::AusgabeSeite).
class VorschauSeiten : public AusgabeQuelle {
public:
  explicit VorschauSeiten(TDruckvorschau &form) : form_(form) {}

  int AnzahlSeiten() const override { return form_.SeitenAnzahl(); }
  int Schritte() const override {
    // Every page holds the same design: a run built page by page counts its first page's
    // elements per cell for all its cells rather than building every page to count them.
    if (form_.SeitenAnzahl() == int(form_.Seiten.size()) || form_.Plan.Seiten.empty())
      return AusgabeQuelle::Schritte();
    int erste = 0;
    for (const AusgabeElement &el : Elemente(0))
      erste += el.Zellenrahmen ? 0 : 1;
    std::size_t zellen = 0;
    for (const PlanSeite &s : form_.Plan.Seiten)
      zellen += s.Zellen.size();
    const std::size_t ersteZellen = std::max<std::size_t>(form_.Plan.Seiten[0].Zellen.size(), 1);
    return int(std::size_t(erste) * zellen / ersteZellen);
  }
  std::vector<AusgabeElement> Elemente(int k) const override {
    std::vector<AusgabeElement> out;
    shapes::TQxDEtik *d = seite(k);
    if (d == nullptr)
      return out;
    for (const QPointer<QWidget> &c : elemente(k))
      out.push_back(AusgabeElement{d->Seite, c != nullptr && platform::Tag(c) == ZellenRahmenTag});
    return out;
  }
  void Zeichne(int k, int i, QPainter &painter, const platform::PrinterMetrics &m) override {
    shapes::TQxDEtik *d = seite(k);
    const std::vector<QPointer<QWidget>> &liste = elemente(k);
    if (d == nullptr || i < 0 || i >= int(liste.size()) || liste[std::size_t(i)] == nullptr)
      return;
    ZeichneElement(*d, liste[std::size_t(i)], painter, AlsDruckerMetrik(m));
  }
  bool GedrehtesBild() const override {
    seite(0); // a run built page by page has its first page by now
    for (std::size_t k = 0; k < form_.Seiten.size(); ++k)
      if (shapes::TQxDEtik *d = seite(int(k)))
        for (QWidget *c : platform::Controls(d))
          if (auto *bild = qobject_cast<shapes::TQxImage *>(c); bild != nullptr && bild->Rotated)
            return true;
    return false;
  }

private:
  shapes::TQxDEtik *seite(int k) const { return form_.AusgabeSeite(k); }
  // The elements of page k, listed once while the output draws that page element by element.
  const std::vector<QPointer<QWidget>> &elemente(int k) const {
    if (k != gelistet_) {
      gelistet_ = k;
      shapes::TQxDEtik *d = seite(k);
      liste_ = d != nullptr ? SeitenElemente(*d) : std::vector<QPointer<QWidget>>();
    }
    return liste_;
  }
  TDruckvorschau &form_;
  mutable int gelistet_ = -1;
  mutable std::vector<QPointer<QWidget>> liste_;
};

} // namespace

bool TDruckvorschau::SendEMailQSL(const QImage *Picture, const SeitenEintrag &Seite) {
  if (lb::AktLabel == nullptr)
    return false;
  const shapes::TQxDEtik *d = Seite.Seite.data();
  const TabellenZielWert tabelle = [d](int ds, const EMailZiel &z) {
    if (d == nullptr)
      return std::string();
    return z.art == EMailZiel::Spalte ? d->TextLogbuchSpalte(z.nummer, ds)
                                      : d->TextFeld(z.nummer, ds);
  };
  return output::SendEMailQSL(*lb::AktLabel, Picture, Seite.Key, tabelle);
}

bool TDruckvorschau::PrintSeiten() {
  if (lb::AktLabel == nullptr)
    return false;
  const lb::TLabelRec &label = *lb::AktLabel;
  const bool email = label.EMailArt != lb::emKeine;

  AusgabeEinstellungen e;
  e.EinzelBestaetigung = label.Einzel != 0;
  e.RestBestaetigung = label.Einzel1 != 0;
  e.EMailArt = label.EMailArt;
  e.EMailBildgroesse = label.EMailBildGroesse;
  e.Name = label.Name.str();
  e.Etikette = label.Etikettenformat.size() != 0;
  // Endless paper is planned in printer pages (EndlosZeilen): each page is one printer page.
  e.Endlos = false;
  e.Druck90Grad = Druck90Grad;
  e.Kopien = Werte.Kopien;
  // The label's printer set-up: printer, paper, orientation, resolution and source.
  e.Auftrag = platform::Printer().JobOptions();
  if (Papierformat == 9 && platform::Printer().TakesCustomSize())
    e.Auftrag.pageSize = QPageSize(QSizeF(SeitenBreite * 10, SeitenHoehe * 10),
                                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  else if (label.DruckQualitaet == 0 && label.Etikettenformat.size() != 0)
    BlattPapier(e.Auftrag);

  if (!email && ziel_ == nullptr) {
    ziel_ = platform::Printer().CreateTarget();
    if (ziel_ == nullptr) {
      controls::ShowFehler(
          DruckFehlerText(platform::Printer().JobPrinterName(), AusgabeErgebnis(), SeitenAnzahl()));
      return false;
    }
  }

  AusgabeDienste d;
  d.Frage = [this](int k, int n) { return FrageWiederholung(this, k, n); };
  d.SendeEMail = [this](const QImage *bild, int k) {
    emailSeite_ = k;
    return SendEMailQSL(bild, Seiten[std::size_t(k)]);
  };
  d.Ausgegeben = [this](int k) {
    const std::size_t i = std::size_t(k);
    if (stueckweise_ && i < ausgegeben_.size() && !ausgegeben_[i])
      genommenOffen_.push_back(i);
    SeiteAusgegeben(i);
  };
  d.Uebergabe = [this, email](const std::vector<int> &seiten) {
    // An e-mail is handed over only once its address is known (EMailUebergabe): a run killed
    // while it asks for the address has sent nothing of it.
    if (email)
      return;
    const int64_t mit = QsosMitSeiten(seiten);
    MarkiereJournalLauf(mit, mit - int64_t(ausgegebeneQsos_.size()), seiten);
  };
  d.Genommen = [this] {
    // A file that gathers the run goes out at its end, all at once (BeendeAusgabe).
    if (ziel_ != nullptr && ziel_->GathersRun())
      return;
    std::vector<std::size_t> seiten;
    seiten.swap(genommenOffen_);
    UebergabeGenommen(seiten);
  };

  VorschauSeiten quelle(*this);
  platform::PrintTarget *ziel = email ? nullptr : ziel_.get();
  if (ziel) {
    SetzeDruckerCanvas(&ziel->Canvas());
    ziel->setJobNumbered(
        [this](int id, const QString &titel) { return MarkiereAuftrag(id, titel); });
  }
  // A PDF file the label names is marked before its part file is made (MarkiereJournalLauf).
  MarkiereJournalLauf(int64_t(ausgegebeneQsos_.size()));
  // The e-mails that were not sent are named once, at the end.
  std::optional<EMailLaufBericht> bericht;
  if (email) {
    bericht.emplace();
    bericht->VorUebergabe = [this](const std::string &call) { EMailUebergabe(call); };
    bericht->NachUebergabe = [this](const std::string &call, bool genommen,
                                    const QString &ausgang) {
      EMailUebergeben(call, genommen, ausgang);
    };
  }
  const AusgabeErgebnis ergebnis = DruckeSeiten(quelle, ziel, e, d);
  if (ziel)
    ziel->setJobNumbered(nullptr);
  // The mark counted each handover before it came: it says again what went out, before any
  // message waits for the user.
  if (journalMarke_)
    MarkiereJournalLauf(int64_t(ausgegebeneQsos_.size()));
  abgebrochen_ = ergebnis.Abgebrochen;
  SetzeDruckerCanvas(nullptr);
  if (bericht)
    bericht->Melde();
  // A target that gathers the run into one file whose write failed (a full disk) can never hand
  // it over whole: the file ends here, and its end's failure is what the user is told; none of
  // its pages went out.
  if (ergebnis.Fehlgeschlagen && ziel != nullptr && ziel->GathersRun() && !ziel->Finish()) {
    ausgegebeneQsos_.clear();
    std::fill(ausgegeben_.begin(), ausgegeben_.end(), false);
    genommenOffen_.clear();
    if (journalMarke_)
      VergissJournalLauf();
    controls::ShowFehler(
        AbschlussFehlerText(platform::Printer().JobPrinterName(), ziel->ErrorText()));
    return false;
  }
  if (!ergebnis.Fehlgeschlagen) {
    laufAusgegeben_ += int(ergebnis.Seiten.size());
    return true;
  }
  // A run that sends its sheets in several outputs (the CD edition's) counts the sheets that went
  // out before this output as well.
  AusgabeErgebnis gemeldet = ergebnis;
  gemeldet.Seiten.insert(gemeldet.Seiten.begin(), std::size_t(laufAusgegeben_), -1);
  gemeldet.FehlerSeite = std::max(gemeldet.FehlerSeite, 0) + laufAusgegeben_;
  const int seiten = laufSeiten_ > 0 ? laufSeiten_ : SeitenAnzahl();
  // Only a label whose QSOs the journal takes says that those that went out are entered there.
  controls::ShowFehler(DruckFehlerText(platform::Printer().JobPrinterName(), gemeldet, seiten,
                                       !ohneQsos_ && GedrucktEintragbar()));
  return false;
}

void TDruckvorschau::BlattPapier(platform::PrintJobOptions &auftrag) const {
  // A sheet label without a set-up of its own prints on its sheet's paper, as its preview shows
  // it: a standard size as such, a label printer's own size where the printer takes any size.
  const bool standard = Papierformat < lb::paEndlos;
  if (!standard && !(Papierformat == lb::paEtikettDrucker && platform::Printer().TakesCustomSize()))
    return;
  const double b = SeitenBreite * 10, h = SeitenHoehe * 10;
  if (b <= 0 || h <= 0)
    return;
  auftrag.pageSize = QPageSize(QSizeF(std::min(b, h), std::max(b, h)), QPageSize::Millimeter,
                               QString(), standard ? QPageSize::FuzzyMatch : QPageSize::ExactMatch);
  auftrag.orientation = b > h ? platform::poLandscape : platform::poPortrait;
}

bool TDruckvorschau::GehtNochMit(int k) const {
  const std::size_t i = std::size_t(k);
  return k >= 0 && i < Plan.Seiten.size() && i < ausgegeben_.size() && i < gebaut_.size() &&
         !ausgegeben_[i] && gebaut_[i];
}

int64_t TDruckvorschau::QsosMitSeiten(const std::vector<int> &seiten) const {
  int64_t qsos = int64_t(ausgegebeneQsos_.size());
  for (const int k : seiten)
    if (GehtNochMit(k))
      qsos += int64_t(Plan.Seiten[std::size_t(k)].JournalBis) -
              int64_t(Plan.Seiten[std::size_t(k)].JournalVon);
  return qsos;
}

std::vector<std::string>
TDruckvorschau::QsoschluesselMitSeiten(const std::vector<int> &seiten) const {
  std::vector<std::string> keys;
  ausgegebeneQsos_.fuerJeden([&keys](std::string_view key, bool) { keys.emplace_back(key); });
  for (const int k : seiten)
    if (GehtNochMit(k))
      for (uint32_t q = Plan.Seiten[std::size_t(k)].JournalVon;
           q < Plan.Seiten[std::size_t(k)].JournalBis; ++q)
        keys.emplace_back(Plan.Key(q));
  return keys;
}

bool TDruckvorschau::ChecklisteFolgt() const {
  return lb::AktLabel != nullptr && lb::AktLabel->EMailArt == lb::emKeine &&
         lb::FuehrtQSLSent(lb::AktLabel->Logbuch);
}

QStringList TDruckvorschau::SaetzeMitSeiten(const std::vector<int> &seiten,
                                            std::vector<std::string> *schluessel) const {
  QStringList saetze;
  if (!ListeUebergeben)
    return saetze;
  std::set<std::string_view> gesehen;
  const std::vector<int> spalten = lb::QSOLineSpalten(lb::lsAuswahl);
  std::string zeile;
  for (const int k : seiten) {
    const std::size_t i = std::size_t(k);
    if (k < 0 || i >= Plan.Seiten.size() || i >= gebaut_.size() || !gebaut_[i])
      continue;
    for (uint32_t q = Plan.Seiten[i].JournalVon; q < Plan.Seiten[i].JournalBis; ++q) {
      const std::string_view key = Plan.Key(q);
      if (!gesehen.insert(key).second || !lb::FindQSOByKey(2, lb::lsAuswahl, std::string(key)))
        continue;
      lb::FormatQSOLines(2, lb::lsAuswahl, spalten, &zeile, nullptr, {});
      saetze << platform::toQString(zeile).simplified();
      if (schluessel != nullptr)
        schluessel->emplace_back(key);
    }
  }
  rs::IfdErrorClass = 0;
  return saetze;
}

bool TDruckvorschau::LaufMarkeNoetig() const {
  return !ohneQsos_ && lb::AktLabel != nullptr && (GedrucktEintragbar() || ListeUebergeben);
}

bool TDruckvorschau::MarkiereJournalLauf(int64_t qsos, int64_t offen,
                                         const std::vector<int> &seiten) {
  if (ohneQsos_ || lb::AktLabel == nullptr)
    return false;
  // A PDF file the label names: a direct run killed while it draws the file leaves the part file
  // beside it, in a folder that only the mark names at the next start.
  const bool datei = stueckweise_ && ziel_ != nullptr && !ziel_->OutputFile().isEmpty();
  // An e-mail run: it tells what went out message by message, also that nothing did.
  const bool email = stueckweise_ && ziel_ == nullptr && lb::AktLabel->EMailArt != lb::emKeine;
  if (!LaufMarkeNoetig() && !datei)
    return false;
  if (qsos <= 0 && !datei && !email) {
    if (journalMarke_)
      VergissJournalLauf();
    return false;
  }
  JournalLauf lauf;
  if (marke_) {
    lauf = *marke_;
  } else {
    lauf.Journal = GedrucktEintragbar();
    lauf.Liste = bool(ListeUebergeben);
    // The journal's records before the run's: what the next start finds beyond them is the
    // run's.
    if (lauf.Journal) {
      if (!lb::OpenPRINTED())
        return false;
      const int32_t vorher = lb::Dateien.PRINTED.F->RecordCount();
      lb::ClosePRINTED();
      if (vorher < 0)
        return false;
      lauf.Vorher = vorher;
    }
    lauf.Label = platform::toQString(lb::AktLabel->Name.str());
    lauf.Gruppe = platform::toQString(lb::AktLabel->Gruppe.str());
    lauf.NurNeue = Plan.JournalNurWennNeu;
    lauf.EMails = email;
  }
  if (ziel_ == nullptr) {
    lauf.Ausgabeart = JournalLauf::EMail;
    lauf.Ausgabe.clear();
    lauf.Teildatei.clear();
  } else if (!ziel_->OutputFile().isEmpty()) {
    lauf.Ausgabeart = JournalLauf::Datei;
    lauf.Ausgabe = ziel_->OutputFile();
    lauf.Teildatei = ziel_->PartFile();
  } else {
    lauf.Ausgabeart = JournalLauf::Drucker;
    lauf.Ausgabe = platform::Printer().PrinterName();
    lauf.Teildatei.clear();
  }
  lauf.Nummeriert = ziel_ != nullptr && ziel_->NumbersJobs();
  // The day its journal entries are printed on, should the next start enter them.
  lauf.Tag = rs::Today();
  lauf.Qsos = std::max<int64_t>(qsos, 0);
  // A new handover, or none under way: its job is not numbered yet.
  lauf.Offen = std::clamp<int64_t>(offen, 0, lauf.Qsos);
  lauf.Auftrag = 0;
  lauf.AuftragTitel.clear();
  lauf.Schluessel.clear();
  lauf.Datensaetze =
      lauf.Liste && lauf.Offen > 0 ? SaetzeMitSeiten(seiten, &lauf.Schluessel) : QStringList();
  lauf.Unterwegs = lauf.EMails && lauf.Offen > 0 ? emailUnterwegs_ : QString();
  // The mark names the QSOs the run journals, for a start after a kill before the journal was
  // whole to enter those it lacks; where the check list after the run marks them as sent, also
  // to say how many of them the print list still holds.
  lauf.Qsoschluessel.clear();
  lauf.OhneCheckliste = !ChecklisteFolgt();
  if (lauf.Journal)
    lauf.Qsoschluessel = QsoschluesselMitSeiten(seiten);
  if (std::ssize(lauf.Qsoschluessel) != lauf.Qsos)
    lauf.Qsoschluessel.clear();
  if (journalMarke_ && marke_ && *marke_ == lauf)
    return true;
  // A handover to a printer whose jobs the print system numbers sends its document only after
  // the mark with the number is forced to the disk (MarkiereAuftrag): until then a kill must
  // find it, a power loss need not (nothing of the handover went out).
  journalMarke_ = SchreibeJournalLauf(lauf, !(lauf.Offen > 0 && lauf.Nummeriert));
  if (journalMarke_)
    marke_ = lauf;
  return journalMarke_;
}

bool TDruckvorschau::MarkiereAuftrag(int id, const QString &titel) {
  if (!journalMarke_ || !marke_ || marke_->Offen <= 0)
    return true;
  JournalLauf lauf = *marke_;
  lauf.Auftrag = id;
  lauf.AuftragTitel = titel;
  // The job's document goes once this returns: the number is on the disk by then, as the next
  // start reads a handover without a number as one that sent nothing, also after a power loss.
  // This is the job's one forced write (the count before it was written as a kill leaves it).
  if (!SchreibeJournalLaufAuftrag(lauf))
    return false;
  marke_ = lauf;
  return true;
}

void TDruckvorschau::VergissJournalLauf() {
  LoescheJournalLauf();
  journalMarke_ = false;
  marke_.reset();
}

void TDruckvorschau::EMailUebergabe(const std::string &call) {
  // The message's QSOs are counted before it goes, as a printer's job's are.
  const std::vector<int> seiten{emailSeite_};
  const int64_t mit = QsosMitSeiten(seiten);
  emailUnterwegs_ = platform::toQString(call);
  if (mit > int64_t(ausgegebeneQsos_.size()))
    MarkiereJournalLauf(mit, mit - int64_t(ausgegebeneQsos_.size()), seiten);
}

void TDruckvorschau::EMailUebergeben(const std::string &call, bool genommen,
                                     const QString &ausgang) {
  emailUnterwegs_.clear();
  if (!journalMarke_ || !marke_ || !marke_->EMails)
    return;
  JournalLauf lauf = *marke_;
  if (genommen)
    lauf.Nachrichten.push_back(EMailNachricht{platform::toQString(call), QString()});
  else if (!ausgang.isEmpty())
    lauf.Nachrichten.push_back(EMailNachricht{platform::toQString(call), ausgang});
  else if (lauf.Unterwegs.isEmpty())
    return; // nothing went, and the mark said nothing of it
  lauf.Unterwegs.clear();
  if (!genommen) {
    // Not taken: its QSOs are not the run's.
    lauf.Qsos = std::max<int64_t>(lauf.Qsos - lauf.Offen, int64_t(ausgegebeneQsos_.size()));
    lauf.Offen = 0;
    lauf.Datensaetze.clear();
    lauf.Schluessel.clear();
    // The message's QSOs came last.
    if (std::ssize(lauf.Qsoschluessel) > lauf.Qsos)
      lauf.Qsoschluessel.resize(std::size_t(lauf.Qsos));
  } else if (!lauf.Liste) {
    // Taken; the server's list keeps the handover under way until it lost the message's records
    // (UebergabeGenommen).
    lauf.Offen = 0;
  }
  if (SchreibeJournalLauf(lauf))
    marke_ = lauf;
}

void TDruckvorschau::JournalIstEingetragen() {
  if (!journalMarke_ || !marke_)
    return;
  JournalLauf lauf = *marke_;
  lauf.Eingetragen = true;
  // A mark that cannot say so still names the QSOs: the next start finds the journal whole by
  // its count.
  if (SchreibeJournalLauf(lauf))
    marke_ = lauf;
}

void TDruckvorschau::UebergabeGenommen(const std::vector<std::size_t> &seiten) {
  // A run that only journals keeps the mark as it is until its next handover or its end: a
  // kill in between finds the job the scheduler took by its number. The server's list loses
  // the records that went out, and is on the disk before the mark says that no handover is
  // under way.
  if (!ListeUebergeben)
    return;
  if (!seiten.empty()) {
    std::vector<std::string> keys;
    for (const std::size_t k : seiten)
      if (k < Plan.Seiten.size() && k < gebaut_.size() && gebaut_[k])
        for (uint32_t q = Plan.Seiten[k].JournalVon; q < Plan.Seiten[k].JournalBis; ++q)
          keys.emplace_back(Plan.Key(q));
    if (!keys.empty())
      ListeUebergeben(keys);
  }
  if (journalMarke_ && marke_ && marke_->Offen > 0) {
    JournalLauf lauf = *marke_;
    lauf.Qsos = std::max<int64_t>(lauf.Qsos - lauf.Offen, int64_t(ausgegebeneQsos_.size()));
    lauf.Offen = 0;
    lauf.Auftrag = 0;
    lauf.AuftragTitel.clear();
    lauf.Datensaetze.clear();
    lauf.Schluessel.clear();
    if (std::ssize(lauf.Qsoschluessel) > lauf.Qsos)
      lauf.Qsoschluessel.resize(std::size_t(lauf.Qsos));
    if (SchreibeJournalLauf(lauf))
      marke_ = lauf;
  }
}

bool TDruckvorschau::BeendeAusgabe(bool gedruckt) {
  // Before the file is handed over, so that a run killed from here until its journal is on the
  // disk is told at the next start (a printer's jobs were marked before each went out). A file
  // that gathers the run hands all of it over now.
  const bool sammelt = ziel_ != nullptr && ziel_->GathersRun();
  std::vector<int> seiten;
  for (std::size_t k = 0; sammelt && k < ausgegeben_.size(); ++k)
    if (ausgegeben_[k])
      seiten.push_back(int(k));
  const int64_t qsos = int64_t(ausgegebeneQsos_.size());
  const bool markiert = MarkiereJournalLauf(qsos, sammelt ? qsos : 0, seiten);
  std::optional<JournalLauf> marke = markiert ? marke_ : std::nullopt;
  abgeschlossen_ = true;
  if (ziel_ == nullptr) {
    vollstaendig_ = gedruckt && !abgebrochen_;
    return gedruckt;
  }
  const std::unique_ptr<platform::PrintTarget> ziel = std::move(ziel_);
  // A PDF file holds each page once: copies asked of the PDF printer are not made.
  QString zusatz;
  if (Werte.Kopien > 1 && platform::Printer().PrinterName() == platform::Printers::PdfPrinterName())
    zusatz = QStringLiteral(" Der PDF-Drucker macht keine Kopien: jede Seite steht einmal in der "
                            "Datei (eingestellt waren %1 Kopien).")
                 .arg(Werte.Kopien);
  abgeschlossen_ = AusgabeAbschliessen(*ziel, gedruckt, zusatz);
  if (marke && !abgeschlossen_) {
    // Nothing was handed over: nothing is journaled, and there is nothing to tell.
    VergissJournalLauf();
  } else if (marke && marke->Ausgabeart == JournalLauf::Datei &&
             ziel->OutputFile() != marke->Ausgabe) {
    // The file took another free name than the one it was to have (a file of that name
    // appeared meanwhile).
    marke->Ausgabe = ziel->OutputFile();
    marke->Teildatei.clear();
    if (SchreibeJournalLauf(*marke))
      marke_ = marke;
  }
  // The file has its name: what it holds went out.
  if (sammelt && abgeschlossen_) {
    std::vector<std::size_t> genommen(seiten.begin(), seiten.end());
    genommenOffen_.clear();
    UebergabeGenommen(genommen);
  }
  vollstaendig_ = abgeschlossen_ && gedruckt && !abgebrochen_;
  return abgeschlossen_ && gedruckt;
}

void TDruckvorschau::EndlosZeilen(bool Direct) {
  if (!Direct || Papierformat != 9 || platform::Printer().TakesCustomSize() || AbstandV <= 0)
    return;
  // The printer takes no page of the plan's length: a page holds the rows that end within
  // its printable length.
  const platform::PrinterMetrics m = platform::Printer().Metrics();
  const double unten = (m.PhysicalOffsetY + m.PrintableHeight) * 2.54 / std::max(1, m.LogPixelsY);
  const double platz = unten - RandOben - EtikHoehe;
  const int zeilen = platz < 0 ? 1 : int(std::floor(platz / AbstandV + 1e-9)) + 1;
  Zeilen = static_cast<uint8_t>(std::clamp(zeilen, 1, int(Zeilen)));
}

} // namespace quivel::output
