// The CD edition's print run: copies of the current label design, one after another from the
// start cell, without QSOs, placeholders, journal or after-print checklist.

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "editor/labelstore.h"
#include "logbook/platzhalter.h"
#include "output/druckfortschritt.h"
#include "output/druckvorschau.h"
#include "platform/gui/printer.h"
#include "shapes/qxdetik.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace quivel::output {

namespace lb = quivel::logbook;

void TDruckvorschau::RunDruckCD(bool Direct) {
  // Every page's label area takes the printer's metrics: the print system is asked once a run.
  const platform::PrinterQueryScope druckerAbfragen;
  if (!LaufVorbereiten(Direct))
    return;
  int32_t fortschritt = 1;
  // The preview's scroll range waits while the pages are laid out.
  Blatt->DisableAutoRange();
  int32_t platziert = 0;
  {
    DruckFortschritt anzeige(QSOAnzahl < 1 ? 100 : QSOAnzahl * Anzahl);
    lb::KopieNummer = 0;
    // The first page; without it nothing is run.
    if (!AddSeite()) {
      Blatt->EnableAutoRange();
      return;
    }
    int zeile = StartZeile;
    int spalte = StartSpalte;
    // Only the first QSO of a range is a label here, and the range must hold it.
    const bool imBereich = Werte.DruckAlle || (Werte.DruckVon <= 1 && Werte.DruckBis >= 1);
    // The sheets go out one output at a time: a failure message counts them over the run.
    ohneQsos_ = true;
    laufAusgegeben_ = 0;
    laufSeiten_ = 1;
    for (int32_t c = 1, z = zeile, s = spalte; imBereich && c <= Anzahl; ++c) {
      if (z > Zeilen) {
        ++laufSeiten_;
        z = 1;
        s = 1;
      }
      if (++s > Spalten) {
        ++z;
        s = 1;
      }
    }
    bool gedruckt = true;
    for (int32_t c = 1; imBereich && c <= Anzahl; ++c) {
      lb::KopieNummer = c - 1;
      // Endless paper printed directly breaks into printer pages as well (EndlosZeilen).
      if (zeile > Zeilen) {
        // The page is full: a preview shows no more than it; a direct run prints and frees it.
        if (!Direct)
          break;
        gedruckt = PrintSeiten();
        if (!gedruckt)
          break;
        delete Seiten.back().Seite.data();
        Seiten.pop_back();
        AktSeite = static_cast<int32_t>(Seiten.size());
        if (!AddSeite())
          break;
        zeile = 1;
        spalte = 1;
      }
      shapes::TQxDEtik *d = Seiten.back().Seite.data();
      d->Zeile = zeile;
      d->Spalte = spalte;
      editor::LoadLabel(d);
      ++platziert;
      ++fortschritt;
      if (++spalte > Spalten) {
        ++zeile;
        spalte = 1;
      }
      anzeige.setze(fortschritt);
    }
    lb::KopieNummer = 0;
    // The scroll range again; the page buttons as on the last page.
    Blatt->EnableAutoRange();
    btnVSeite->setEnabled(Seiten.size() > 1);
    btnNSeite->setEnabled(false);
    // An empty sheet is not worth a printer's sheet of labels.
    if (Direct) {
      if (platziert == 0) {
        controls::ShowFehler(KeinLabelGedruckt);
        setModalResult(2);
        done(2);
      } else if (!BeendeAusgabe(gedruckt && PrintSeiten())) {
        setModalResult(2);
        done(2);
      } else {
        setModalResult(1);
        done(1);
      }
    }
  } // The progress display goes in any case.
}

} // namespace quivel::output
