/*
 * Prints or mails the pages an AusgabeQuelle supplies and returns which pages went out, where a
 * failure happened and why. DruckeSeiten walks the pages and their elements and steers a Lauf,
 * which holds the job state: the optional page bitmap, the pages drawn but not yet handed over,
 * and the pages already reported. A page is reported through AusgabeDienste once the target or the
 * mail service has accepted it, not when it is drawn. The other functions word the error messages,
 * finish the target and work out bitmap sizes, and the progress display is reached through
 * replaceable hooks.
 */
#include "output/druckausgabe.h"

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "output/frageww.h"
#include "platform/dienst.h"
#include "platform/gui/qtext.h"
#include "platform/gui/stretchbitmap.h"
#include "platform/hookregistry.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QWidget>

#include <cmath>
#include <optional>
#include <set>

namespace quivel::output {

AusgabeQuelle::~AusgabeQuelle() = default;

// Cell frames are left out just as DruckeSeiten skips them, so this total matches the count it
// passes to the progress hook. If one filter changes, the other must follow.
int AusgabeQuelle::Schritte() const {
  int elemente = 0;
  for (int k = 0; k < AnzahlSeiten(); ++k)
    for (const AusgabeElement &el : Elemente(k))
      elemente += el.Zellenrahmen ? 0 : 1;
  return elemente;
}

void DruckausgabeHooks::reset() {
  ServerDruckEnde = nullptr;
  FortschrittStart = [](int max) {
    const controls::MainWindowParts &parts = controls::mainWindowParts();
    if (parts.noticeLabel)
      parts.noticeLabel->hide();
    if (QLabel *label = controls::GetFortschrittLabel()) {
      label->setText(QStringLiteral("Druck"));
      label->show();
    }
    if (QProgressBar *bar = controls::GetFortschrittBar()) {
      // With nothing to print the range is 0 to 0, which QProgressBar shows as a busy indicator.
      bar->setRange(0, std::max(0, max));
      bar->setValue(0);
      bar->show();
    }
  };
  Fortschritt = [](int position) {
    if (QProgressBar *bar = controls::GetFortschrittBar())
      bar->setValue(position);
  };
  // Counterpart of FortschrittStart: the notice label hidden there comes back here, so the two
  // must run as a pair.
  Ende = [] {
    const controls::MainWindowParts &parts = controls::mainWindowParts();
    if (parts.mainWindow) {
      parts.mainWindow->raise();
      parts.mainWindow->activateWindow();
    }
    if (QLabel *label = controls::GetFortschrittLabel()) {
      label->clear();
      label->hide();
    }
    if (QProgressBar *bar = controls::GetFortschrittBar())
      bar->hide();
    if (parts.noticeLabel)
      parts.noticeLabel->show();
  };
}

DruckausgabeHooks &druckausgabeHooks() {
  // Built on first use with reset() already run, so callers find the default progress hooks
  // without a start-up step.
  static DruckausgabeHooks hooks = [] {
    DruckausgabeHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("output", DruckausgabeHooks, druckausgabeHooks, FortschrittStart, Fortschritt,
                   Ende, ServerDruckEnde);

QString DruckTitel(const std::string &name, bool etikette, int n) {
  const std::string kopf = etikette ? "Etikette " + name : "Karte " + name;
  // Both limits leave 20 bytes for the name: 29 less the 9 of "Etikette ", and 26 less the 6 of
  // "Karte ". The job number is added after the cut and so is never lost.
  const std::size_t max = etikette ? 29 : 26;
  return platform::toQString(kopf.substr(0, max)) + QStringLiteral(" (%1)").arg(n);
}

std::string DruckFehlerText(const QString &drucker, const AusgabeErgebnis &ergebnis, int seiten,
                            bool qsos) {
  const QString ursache = ergebnis.Ursache.isEmpty()
                              ? QStringLiteral("der Drucker meldet einen Fehler")
                              : ergebnis.Ursache;
  // FehlerSeite is 0-based and the message counts from 1: FehlerSeite 2 of 5 with two pages out
  // reads "bei Seite 3 von 5" and "Gedruckt wurden 2". A failure on page 0 with nothing out is
  // worded as a job that did not begin or could not be handed over.
  const int gedruckt = int(ergebnis.Seiten.size());
  QString text;
  if (gedruckt == 0 && ergebnis.FehlerSeite <= 0 && ergebnis.UebergabeFehlgeschlagen)
    text = QStringLiteral("Der Druck auf \"%1\" konnte nicht \u00FCbergeben werden: %2. Es wurde "
                          "nichts gedruckt.")
               .arg(drucker, ursache);
  else if (gedruckt == 0 && ergebnis.FehlerSeite <= 0)
    text =
        QStringLiteral("Der Druck auf \"%1\" konnte nicht beginnen: %2. Es wurde nichts gedruckt.")
            .arg(drucker, ursache);
  else
    text = QStringLiteral("Der Druck auf \"%1\" ist bei Seite %2 von %3 fehlgeschlagen: %4. "
                          "Gedruckt wurden %5 Seite(n)%6")
               .arg(drucker, QString::number(ergebnis.FehlerSeite + 1), QString::number(seiten),
                    ursache, QString::number(gedruckt),
                    qsos ? QStringLiteral("; nur deren QSOs sind als gedruckt eingetragen.")
                         : QStringLiteral("."));
  return platform::fromQString(text);
}

std::string AbschlussFehlerText(const QString &drucker, const QString &ursache) {
  return platform::fromQString(
      QStringLiteral("Der Druck auf \"%1\" konnte nicht abgeschlossen werden: %2. Es wurde "
                     "nichts gedruckt und nichts als gedruckt eingetragen.")
          .arg(drucker,
               ursache.isEmpty() ? QStringLiteral("der Drucker meldet einen Fehler") : ursache));
}

bool AusgabeAbschliessen(platform::PrintTarget &ziel, bool nennen, const QString &zusatz) {
  if (!ziel.Finish()) {
    // Whatever was drawn never became a whole document: nothing counts as printed.
    controls::ShowFehler(
        AbschlussFehlerText(platform::Printer().JobPrinterName(), ziel.ErrorText()));
    return false;
  }
  const QString datei = ziel.OutputFile();
  // zusatz follows the full stop directly, so it has to bring its own leading space. Targets that
  // name no file finish silently.
  if (nennen && !datei.isEmpty())
    controls::ShowHinweis(
        "Drucken", "PDF-Datei",
        platform::fromQString(QStringLiteral("Der Ausdruck steht in der Datei \"%1\".").arg(datei) +
                              zusatz));
  return true;
}

bool EinzeldruckAusgeben(std::shared_ptr<platform::PrintTarget> ziel,
                         const std::function<bool(platform::PrintTarget &)> &druck) {
  AusgabeErgebnis fehler;
  fehler.Fehlgeschlagen = true;
  if (ziel == nullptr) {
    controls::ShowFehler(DruckFehlerText(platform::Printer().JobPrinterName(), fehler, 1));
    return false;
  }
  if (!druck(*ziel)) {
    // The cause is read before Abort, so the message describes the drawing failure whatever Abort
    // does to the target's state.
    fehler.Ursache = ziel->ErrorText();
    if (ziel->Printing())
      ziel->Abort();
    controls::ShowFehler(DruckFehlerText(platform::Printer().JobPrinterName(), fehler, 1));
    return false;
  }
  return AusgabeAbschliessen(*ziel, true);
}

QSize EMailBildGroesse(uint8_t emailArt, uint8_t bildgroesse) {
  // Each row is one physical size at 72, 150 and 300 dpi, the resolutions erzeugeBitmap pairs with
  // it: 397/72, 827/150 and 1654/300 are all about 5.51 inches. The second row is twice as wide
  // for two pictures. Any other kind or size index gives an empty size, which erzeugeBitmap takes
  // as "no bitmap".
  static const QSize eins[] = {{397, 255}, {827, 531}, {1654, 1063}};
  static const QSize zwei[] = {{794, 255}, {1654, 531}, {3307, 1063}};
  if (bildgroesse > 2)
    return {};
  if (emailArt == 2)
    return eins[bildgroesse];
  if (emailArt == 3)
    return zwei[bildgroesse];
  return {};
}

platform::PrinterMetrics SeitenBitmapMetrik(const platform::PrinterMetrics &drucker,
                                            qint64 maxBytes) {
  platform::PrinterMetrics m = drucker;
  // Three bytes per pixel, widened to 64 bits before multiplying. A printable area of 4000 x 6000
  // needs 72,000,000 bytes; with a limit of 18,000,000 the factor is sqrt(0.25) = 0.5, so it
  // becomes 2000 x 3000 and 600 dpi becomes 300.
  const qint64 bytes = qint64(std::max(1, m.PrintableWidth)) * std::max(1, m.PrintableHeight) * 3;
  if (bytes <= maxBytes)
    return m;
  // The same paper at a lower resolution: every length shrinks by the same factor.
  const double f = std::sqrt(double(maxBytes) / double(bytes));
  // Rounding down keeps the scaled area within the limit, and the floor of 1 prevents an empty
  // bitmap or a zero resolution. The offsets below skip that floor because 0 is a valid offset.
  const auto scale = [f](int v) { return std::max(1, int(std::floor(v * f))); };
  m.LogPixelsX = scale(m.LogPixelsX);
  m.LogPixelsY = scale(m.LogPixelsY);
  m.PhysicalWidth = scale(m.PhysicalWidth);
  m.PhysicalHeight = scale(m.PhysicalHeight);
  m.PrintableWidth = scale(m.PrintableWidth);
  m.PrintableHeight = scale(m.PrintableHeight);
  m.PhysicalOffsetX = int(std::floor(m.PhysicalOffsetX * f));
  m.PhysicalOffsetY = int(std::floor(m.PhysicalOffsetY * f));
  return m;
}

QImage RotateSeitenBitmap(const QImage &seite) {
  QImage quelle = seite.format() == QImage::Format_RGB888
                      ? seite
                      : seite.convertToFormat(QImage::Format_RGB888);
  QImage gedreht(quelle.size(), QImage::Format_RGB888);
  // Must come before the corner pixel is read for Hintergrund: a QImage created by size has
  // uninitialised pixels, and the background has to be white.
  gedreht.fill(Qt::white);
  platform::TStretchBitmap stretch;
  stretch.Quelle = &quelle;
  stretch.Ziel = &gedreht;
  stretch.ZielAnpassen = true;
  // A new bitmap's transparent colour is its bottom-left pixel.
  stretch.Hintergrund = platform::fromQColor(QColor(gedreht.pixel(0, gedreht.height() - 1)));
  stretch.Rotate(90);
  return gedreht;
}

namespace {

// A print job that may be running, with the pages drawn into it that have not gone out yet.
class Lauf {
public:
  Lauf(AusgabeQuelle &quelle, platform::PrintTarget *ziel, const AusgabeEinstellungen &e,
       const AusgabeDienste &d)
      : quelle_(quelle), ziel_(ziel), e_(e), d_(d), email_(e.EMailArt != 0) {
    job_ = e.Auftrag;
    // Mails go out once whatever Kopien says, and a count below 1 becomes 1.
    job_.copies = !email_ && e.Kopien > 1 ? e.Kopien : 1;
    // Without a bitmap the elements are drawn straight onto the printer's painter. Turned pages
    // and the two e-mail kinds with pictures need the whole page as an image first.
    bitmapNoetig_ = controls::NeueOberflaeche &&
                    (quelle.GedrehtesBild() || e.Druck90Grad || e.EMailArt == 2 || e.EMailArt == 3);
  }

  AusgabeErgebnis ergebnis;

  bool beginne() {
    if (email_)
      return true;
    job_.title = DruckTitel(e_.Name, e_.Etikette, n_);
    // Counted before BeginDoc, so a job that fails to start is included.
    ++ergebnis.Auftraege;
    return ziel_ != nullptr && ziel_->BeginDoc(job_);
  }
  // Ends the job; its pages went out when the target took the end.
  bool beende() {
    // Nothing to end counts as success. DruckeSeiten relies on this when its final call follows a
    // page whose job has already ended.
    if (email_ || ziel_ == nullptr || !ziel_->Printing())
      return true;
    vorUebergabe(offen_);
    // On failure offen_ keeps its pages, so ersteOffene can still name the first one that was not
    // delivered.
    if (!ziel_->EndDoc()) {
      ergebnis.UebergabeFehlgeschlagen = true;
      return false;
    }
    meldeOffene();
    return true;
  }
  // A new page of the running job. A target that takes pages one by one has taken the pages
  // before it; one that spools the job hands them over only at the job's end.
  bool neueSeite() {
    // ziel_ is used unchecked here: a page change comes only after beginne() succeeded, which
    // rules out null when printing.
    const bool seitenweise = !ziel_->SpoolsJob();
    if (seitenweise)
      vorUebergabe(offen_);
    if (!ziel_->NewPage())
      return false;
    if (seitenweise)
      meldeOffene();
    return true;
  }
  // The printer failed at page k (0-based): the pages finished before it go out when the job
  // can still end; the page itself and those after it never do. A spooled job whose end fails
  // delivered none of its pages: the first of them is the one that failed, and the end's
  // failure is the cause.
  void scheitere(int k) {
    ergebnis.Abgebrochen = true;
    ergebnis.Fehlgeschlagen = true;
    if (ziel_ != nullptr && ergebnis.Ursache.isEmpty())
      ergebnis.Ursache = ziel_->ErrorText();
    // If page 3 fails with pages 1, 2 and 3 open, 1 and 2 stay and are still handed over by the
    // EndDoc below.
    std::erase_if(offen_, [k](int o) { return o >= k; });
    if (!email_ && ziel_ != nullptr && ziel_->Printing()) {
      vorUebergabe(offen_);
      if (ziel_->EndDoc()) {
        meldeOffene();
      } else {
        if (ziel_->SpoolsJob()) {
          if (!ziel_->ErrorText().isEmpty())
            ergebnis.Ursache = ziel_->ErrorText();
          ergebnis.UebergabeFehlgeschlagen = true;
          // With pages 0 to 2 spooled and the failure at page 3, a failing EndDoc moves the
          // reported page back to 0, because none of the three was delivered.
          if (!offen_.empty())
            k = std::min(k, offen_.front());
        }
        ziel_->Abort();
      }
    }
    offen_.clear();
    // The first failure recorded keeps its page number.
    if (ergebnis.FehlerSeite < 0)
      ergebnis.FehlerSeite = k;
  }
  // The first page drawn into the running job that has not gone out yet, else k.
  int ersteOffene(int k) const { return offen_.empty() ? k : offen_.front(); }
  void naechsterTitel() { ++n_; }

  void erzeugeBitmap(int k) {
    bitmap_.reset();
    if (!bitmapNoetig_)
      return;
    if (email_) {
      const QSize s = EMailBildGroesse(e_.EMailArt, e_.EMailBildgroesse);
      if (s.isEmpty())
        return;
      static const int dpi[] = {72, 150, 300};
      metrik_ = platform::PrinterMetrics();
      metrik_.LogPixelsX = metrik_.LogPixelsY = dpi[std::min<int>(e_.EMailBildgroesse, 2)];
      metrik_.PhysicalWidth = metrik_.PrintableWidth = s.width();
      metrik_.PhysicalHeight = metrik_.PrintableHeight = s.height();
      metrik_.PhysicalOffsetX = metrik_.PhysicalOffsetY = 0;
    } else {
      if (ziel_ == nullptr)
        return;
      metrik_ = SeitenBitmapMetrik(ziel_->Metrics());
      if (e_.Druck90Grad) {
        // The page is drawn upright and turned onto the paper: the bitmap holds the paper
        // turned, so the turn fills the printable area exactly.
        std::swap(metrik_.PrintableWidth, metrik_.PrintableHeight);
        std::swap(metrik_.PhysicalWidth, metrik_.PhysicalHeight);
        std::swap(metrik_.PhysicalOffsetX, metrik_.PhysicalOffsetY);
        std::swap(metrik_.LogPixelsX, metrik_.LogPixelsY);
      }
    }
    bitmap_.emplace(metrik_.PrintableWidth, metrik_.PrintableHeight, QImage::Format_RGB888);
    bitmap_->fill(Qt::white);
    bitmapSeite_ = k;
    // The source receives a pointer into bitmap_, so it has to be withdrawn with nullptr, as
    // gibBitmapFrei does, before the bitmap is destroyed or rebuilt.
    quelle_.SetzeSeitenBitmap(k, &*bitmap_);
  }
  void leereBitmap() {
    if (bitmap_)
      bitmap_->fill(Qt::white);
  }
  void gibBitmapFrei() {
    if (bitmap_)
      quelle_.SetzeSeitenBitmap(bitmapSeite_, nullptr);
    bitmap_.reset();
  }
  bool hatBitmap() const { return bitmap_.has_value(); }
  void setzeSeite(int k) {
    // Only the assignment moves to page k; the pixels stay. In a continuous run they still show
    // the previous page, which DruckeSeiten puts out and clears when it meets the new page's first
    // element.
    if (bitmap_ && bitmapSeite_ != k) {
      quelle_.SetzeSeitenBitmap(bitmapSeite_, nullptr);
      bitmapSeite_ = k;
      quelle_.SetzeSeitenBitmap(k, &*bitmap_);
    }
  }

  // Output of the page bitmap (or, for e-mail, of the page without one).
  void gibAus(int k) {
    std::optional<QImage> bild;
    if (bitmap_)
      bild = e_.Druck90Grad ? RotateSeitenBitmap(*bitmap_) : *bitmap_;
    if (email_) {
      vorUebergabe({k});
      // The page counts as out only if the send succeeded, and Genommen follows only the first
      // time. A mail without a bitmap passes nullptr as its picture.
      if (d_.SendeEMail && d_.SendeEMail(bild ? &*bild : nullptr, k) && melde(k) && d_.Genommen)
        d_.Genommen();
      return;
    }
    if (!bild || ziel_ == nullptr || ziel_->painter() == nullptr)
      return;
    // The bitmap's pixels at the printer's resolution (a capped bitmap is scaled up); the turn
    // loses one pixel each way, so the size is taken from the picture itself.
    const platform::PrinterMetrics m = ziel_->Metrics();
    // For a turned page metrik_ holds swapped sides, so they are swapped back to match the turned
    // picture. With a bitmap capped at 2000 pixels for a 4000 pixel wide area, fx is 2 and a
    // picture 1999 wide is drawn 3998 wide.
    const int breite = e_.Druck90Grad ? metrik_.PrintableHeight : metrik_.PrintableWidth;
    const int hoehe = e_.Druck90Grad ? metrik_.PrintableWidth : metrik_.PrintableHeight;
    const double fx = double(m.PrintableWidth) / std::max(1, breite);
    const double fy = double(m.PrintableHeight) / std::max(1, hoehe);
    ziel_->painter()->drawImage(QRectF(0, 0, bild->width() * fx, bild->height() * fy), *bild);
  }

  void zeichne(int k, int i) {
    if (bitmap_) {
      // The painter lives for one element only, so none is active on the image when it is later
      // cleared, turned or sent.
      QPainter p(&*bitmap_);
      quelle_.Zeichne(k, i, p, metrik_);
    } else if (!email_ && ziel_ != nullptr && ziel_->painter() != nullptr) {
      quelle_.Zeichne(k, i, *ziel_->painter(), ziel_->Metrics());
    }
    // A page is entered once, with its first drawn element. A printed page holding nothing but
    // cell frames never gets here and is therefore not reported as out.
    if (!email_ && (offen_.empty() || offen_.back() != k))
      offen_.push_back(k);
  }

private:
  // The pages of `seiten` that have not gone out yet are about to.
  void vorUebergabe(const std::vector<int> &seiten) {
    if (!d_.Uebergabe)
      return;
    // Pages leave this filter only once melde() has recorded them, so after a failed hand-over the
    // same page can be announced again.
    std::vector<int> neu;
    for (int k : seiten)
      if (!gemeldet_.contains(k))
        neu.push_back(k);
    if (!neu.empty())
      d_.Uebergabe(neu);
  }
  void meldeOffene() {
    bool neu = false;
    for (int k : offen_)
      neu = melde(k) || neu;
    offen_.clear();
    if (neu && d_.Genommen)
      d_.Genommen();
  }
  // True when page k went out for the first time.
  bool melde(int k) {
    // A repeated page goes out again but is listed in Seiten and passed to Ausgegeben only once.
    if (!gemeldet_.insert(k).second)
      return false;
    ergebnis.Seiten.push_back(k);
    if (d_.Ausgegeben)
      d_.Ausgegeben(k);
    return true;
  }

  AusgabeQuelle &quelle_;
  platform::PrintTarget *ziel_;
  const AusgabeEinstellungen &e_;
  const AusgabeDienste &d_;
  const bool email_;
  bool bitmapNoetig_ = false;
  platform::PrintJobOptions job_;
  int n_ = 1;
  std::optional<QImage> bitmap_;
  int bitmapSeite_ = 0;
  platform::PrinterMetrics metrik_;
  std::vector<int> offen_;
  std::set<int> gemeldet_;
};

} // namespace

AusgabeErgebnis DruckeSeiten(AusgabeQuelle &quelle, platform::PrintTarget *ziel,
                             const AusgabeEinstellungen &e, const AusgabeDienste &d) {
  DruckausgabeHooks &hooks = druckausgabeHooks();
  const bool email = e.EMailArt != 0;
  const int seiten = quelle.AnzahlSeiten();

  // Progress over every element that prints.
  platform::Dienst(hooks.FortschrittStart, "DruckausgabeHooks.FortschrittStart", quelle.Schritte());

  // Copies, title and the first job, the page bitmap.
  Lauf lauf(quelle, ziel, e, d);
  bool gestoppt = !lauf.beginne();
  if (gestoppt)
    lauf.scheitere(0);
  else
    lauf.erzeugeBitmap(0);

  // Page by page when pages are confirmed or mailed one at a time.
  bool p = e.EinzelBestaetigung || e.RestBestaetigung || email;
  // The element page numbers count from 1, so the first page's elements cause no page change.
  int c = 1;
  int schritte = 0;
  bool ersterNachFrage = false;
  bool letzteAusgegeben = false;
  const auto frage = [&](int k, int n) {
    return d.Frage ? d.Frage(k, n) : FrageWiederholung(nullptr, k, n);
  };

  // The pages.
  for (int k = 0; k < seiten && !gestoppt;) {
    letzteAusgegeben = false;
    lauf.setzeSeite(k);
    const std::vector<AusgabeElement> elems = quelle.Elemente(k);
    for (int i = 0; i < int(elems.size()) && !gestoppt; ++i) {
      const AusgabeElement &el = elems[std::size_t(i)];
      if (el.Zellenrahmen)
        continue;
      ++schritte;
      // A page change is noticed at the next page's first printing element, not at the end of the
      // page before. Endlos suppresses it, and after a question the new job has already supplied a
      // fresh page.
      if (el.Seite != c && !e.Endlos && !ersterNachFrage) {
        // The previous page is finished first.
        int fehlSeite = -1;
        if (lauf.hatBitmap()) {
          lauf.gibAus(k == 0 ? 0 : k - 1);
          lauf.leereBitmap();
          if (!email) {
            // Each bitmap page is a job of its own with the next number in its title. If ending
            // fails, the page just put out is at fault; if the next job cannot begin, it is page
            // k.
            if (!lauf.beende()) {
              fehlSeite = lauf.ersteOffene(std::max(k - 1, 0));
            } else {
              lauf.naechsterTitel();
              if (!lauf.beginne())
                fehlSeite = k;
            }
          }
        } else if (!email && !lauf.neueSeite()) {
          fehlSeite = k;
        }
        if (fehlSeite >= 0) {
          lauf.scheitere(fehlSeite);
          gestoppt = true;
          break;
        }
      }
      ersterNachFrage = false;
      c = el.Seite;
      lauf.zeichne(k, i);
    }
    if (gestoppt)
      break;
    platform::Dienst(hooks.Fortschritt, "DruckausgabeHooks.Fortschritt", schritte);
    if (!p) {
      ++k;
      continue;
    }
    // Only the first page is confirmed on its own; the rest then runs through without stopping.
    // Mails stay page by page.
    if (!email && e.RestBestaetigung && !e.EinzelBestaetigung)
      p = false;
    lauf.gibAus(k);
    lauf.gibBitmapFrei();
    const int offen = lauf.ersteOffene(k);
    const bool beendet = lauf.beende();
    letzteAusgegeben = true;
    int r = 0;
    if (!beendet) {
      lauf.scheitere(offen);
      gestoppt = true;
      break;
    }
    // E-mails ask after the first one only.
    if ((e.EinzelBestaetigung || e.RestBestaetigung) && (!email || k == 0))
      r = frage(k + 1, seiten);
    // A cancel sets Abgebrochen but not Fehlgeschlagen, and pages already out stay in the result.
    if (r == FrageAbbrechen) {
      lauf.ergebnis.Abgebrochen = true;
      gestoppt = true;
      break;
    }
    // To repeat, k stays as it is, and the code below starts a new job and a clean bitmap for the
    // same page.
    if (r != FrageWiederholen)
      ++k;
    if (k < seiten) {
      if (!lauf.beginne()) {
        lauf.scheitere(k);
        gestoppt = true;
        break;
      }
      lauf.erzeugeBitmap(k);
      ersterNachFrage = true;
    }
  }

  // The last page.
  if (!gestoppt) {
    // In a continuous run no further element triggers the output of the last bitmap, so it is done
    // here. A page already put out before its question must not go out twice.
    if (!letzteAusgegeben && lauf.hatBitmap())
      lauf.gibAus(seiten - 1);
    const int offen = lauf.ersteOffene(std::max(seiten - 1, 0));
    if (!lauf.beende())
      lauf.scheitere(offen);
  }
  lauf.gibBitmapFrei();

  // The main window again.
  platform::Dienst(hooks.ServerDruckEnde, "DruckausgabeHooks.ServerDruckEnde");
  platform::Dienst(hooks.Ende, "DruckausgabeHooks.Ende");
  return lauf.ergebnis;
}

} // namespace quivel::output
