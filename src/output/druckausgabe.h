#pragma once

// The printer output of a print run: sends the run's pages to a print target, or, for e-mail
// labels, each page as an e-mail; asks after a page whether to print it again when the label
// wants that; turns pages by 90 degrees; and reports every page that went out so that the run
// journals exactly those.
//
// Pages are drawn by their elements (in z-order) onto the target's canvas, or into one page
// bitmap when a picture is turned, every page is turned, or the e-mail needs pictures. A page
// bitmap at printer resolution is capped at about 64 MB: a larger page is drawn at a lower
// resolution and scaled onto the printer page.

#include "platform/gui/printer.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace quivel::output {

// One element of a page as the output sees it.
struct AusgabeElement {
  int Seite = 1;             // the element's page number
  bool Zellenrahmen = false; // a cell outline (Tag 555): never printed, no progress step
};

// The pages of a run.
class AusgabeQuelle {
public:
  virtual ~AusgabeQuelle();
  virtual int AnzahlSeiten() const = 0;
  // The elements of page k (0-based) in z-order.
  virtual std::vector<AusgabeElement> Elemente(int k) const = 0;
  // Draws element i of page k onto a device of the given metrics (origin: the top-left corner
  // of its printable area).
  virtual void Zeichne(int k, int i, QPainter &painter, const platform::PrinterMetrics &metrik) = 0;
  // The elements that print, over all pages: the steps of the progress display.
  virtual int Schritte() const;
  // Whether some picture element on a page is turned.
  virtual bool GedrehtesBild() const { return false; }
  // The page's reference to the page bitmap while it draws into it (nullptr: none).
  virtual void SetzeSeitenBitmap(int k, QImage *bitmap) {
    (void)k;
    (void)bitmap;
  }
};

// What the output reads of the label, the settings and the main window.
struct AusgabeEinstellungen {
  bool EinzelBestaetigung = false;
  bool RestBestaetigung = false;
  uint8_t EMailArt = 0; // 0 print; 1 text only; 2 one picture; 3 two pictures
  uint8_t EMailBildgroesse = 0;
  std::string Name;     // the label's name
  bool Etikette = true; // a sheet label (else a card)
  bool Endlos = false;  // endless paper (paper format index 9)
  bool Druck90Grad = false;
  int Kopien = 1; // THauptWin.Kopien
  // Every job's paper, orientation, resolution and paper source (title and copies are the
  // output's own): the current printer's set-up.
  platform::PrintJobOptions Auftrag;
};

// The services the output calls.
struct AusgabeDienste {
  // The repeat question after page k (1-based) of n; 1 again, 2 stop, anything else go on.
  std::function<int(int k, int n)> Frage;
  // Sends page k (0-based) as an e-mail with the (turned) page bitmap or none; true when sent.
  std::function<bool(const QImage *bild, int k)> SendeEMail;
  // Page k (0-based) went out or its e-mail was sent: journal its QSOs. Called once per page.
  std::function<void(int k)> Ausgegeben;
  // The pages (0-based) about to be handed over (a job given to the target's end, a page to a
  // target that takes pages one by one, an e-mail to the mail client), before the handover: a
  // run killed from here on has delivered them without journaling them.
  std::function<void(const std::vector<int> &seiten)> Uebergabe;
  // The handover came through: the target took the pages reported (Ausgegeben) since the last
  // handover, together. Called once after each handover that delivered pages.
  std::function<void()> Genommen;
};

// The progress display and the main window around the output. The defaults use the main
// window's progress bar and labels as it lends them; the shell installs the rest.
struct DruckausgabeHooks {
  // Before the first page: footer hidden, progress label "Druck", bar shown with 0..max.
  std::function<void(int max)> FortschrittStart;
  std::function<void(int position)> Fortschritt;
  // After the last page: the server-mode print flag cleared, the main window brought to the front,
  // the progress label cleared and hidden, the bar hidden, the footer shown.
  std::function<void()> Ende;
  // The part of the end that belongs to the main window: its server-mode print flag cleared. The
  // shell installs it.
  std::function<void()> ServerDruckEnde;
  void reset();
};
DruckausgabeHooks &druckausgabeHooks();

// The job title: "Etikette " + name cut together to 29 characters, or "Karte " + name cut to
// 26, then " (n)".
QString DruckTitel(const std::string &name, bool etikette, int n);

// The e-mail picture size of EMailArt 2 or 3 at resolution 0, 1 or 2; empty otherwise.
QSize EMailBildGroesse(uint8_t emailArt, uint8_t bildgroesse);
// The device values of a page bitmap for a printer page: the printable area, at a resolution
// lowered so that the bitmap needs at most maxBytes at 3 bytes a pixel.
platform::PrinterMetrics SeitenBitmapMetrik(const platform::PrinterMetrics &drucker,
                                            qint64 maxBytes = qint64(64) << 20);

// Turns a 24-bit page bitmap by 90 degrees (counter-clockwise) into a new 24-bit bitmap.
QImage RotateSeitenBitmap(const QImage &seite);

struct AusgabeErgebnis {
  bool Abgebrochen = false; // the output stopped early ("Abbrechen", or a failure)
  std::vector<int> Seiten;  // the pages that went out, in order
  int Auftraege = 0;        // print jobs begun
  // The printer failed: no job could begin, or a page could not be printed.
  bool Fehlgeschlagen = false;
  int FehlerSeite = -1; // the page (0-based) that did not go out
  QString Ursache;      // the target's words for the failure
  // The failure came when drawn pages were handed over (a job's end), not when a job or page
  // began.
  bool UebergabeFehlgeschlagen = false;
};

// The message of a failed output on the printer: which page failed (or that nothing could
// begin, or be handed over) and why, and how many pages went out before; with `qsos`, that only
// their QSOs count as printed (a run that journals nothing, as the CD edition's or one of an own
// data file's records, says nothing of a journal).
std::string DruckFehlerText(const QString &drucker, const AusgabeErgebnis &ergebnis, int seiten,
                            bool qsos = true);

// The message of an output whose end failed (a file not written whole): the printer, the cause,
// and that nothing was printed or entered as printed.
std::string AbschlussFehlerText(const QString &drucker, const QString &ursache);

// Ends what the target gathered (the PDF printer closes its file) and, with `nennen`, names the
// file it wrote, followed by `zusatz`. A target that cannot finish (a file not written whole)
// is reported by printer and cause, as an output of which nothing was delivered; false then.
bool AusgabeAbschliessen(platform::PrintTarget &ziel, bool nennen,
                         const QString &zusatz = QString());

// A print of its own on the current printer (a test or calibration print): `druck` draws it on
// a new target. A job that cannot begin or end is reported as a print run's is, naming the
// printer and the cause; the PDF printer's file is named. True when it went out.
bool EinzeldruckAusgeben(std::shared_ptr<platform::PrintTarget> ziel,
                         const std::function<bool(platform::PrintTarget &)> &druck);

// The whole of PrintSeiten, from progress to the end, for the pages of `quelle`. `ziel` is the
// print target (unused and may be nullptr for e-mail labels).
AusgabeErgebnis DruckeSeiten(AusgabeQuelle &quelle, platform::PrintTarget *ziel,
                             const AusgabeEinstellungen &einstellungen,
                             const AusgabeDienste &dienste);

} // namespace quivel::output
