#include "output/druckgeometrie.h"

#include "controls/edition.h"
#include "logbook/papersizes.h"
#include "output/labelvorschau.h"
#include "platform/runtime.h"

#include <algorithm>

namespace quivel::output {

namespace lb = quivel::logbook;

namespace {

bool geometrieLeer(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

} // namespace

void PapierformatSeite(DruckGeometrie &g) {
  if (g.Papierformat == lb::paEndlos)
    return;
  if (g.Papierformat == lb::paEtikettDrucker) {
    g.SeitenBreite = g.EtikBreite;
    g.SeitenHoehe = g.EtikHoehe;
    return;
  }
  if (g.Papierformat > lb::paEtikettDrucker)
    return; // the endless width already stands in SeitenBreite
  const auto p = lb::PapierFormatGroesse(g.Papierformat, 0, 0);
  g.SeitenBreite = p->BreiteCm;
  g.SeitenHoehe = p->HoeheCm;
}

bool EndlosPapier(DruckGeometrie &g) {
  g.SeitenHoehe = 29.7;
  if (g.SeitenBreite == 0) {
    if (g.Spalten == 0) {
      g.Spalten = 1;
      g.SeitenBreite = g.EtikBreite;
    } else if (g.Spalten == 1) {
      g.SeitenBreite = g.EtikBreite + 2 * g.RandLinks;
    } else {
      g.SeitenBreite = g.AbstandH * (g.Spalten - 1) + g.EtikBreite + 2 * g.RandLinks;
    }
    if (g.EtikBreite == 0)
      return false;
  }
  if (!(g.AbstandV > 0))
    return false;
  const double zeilen = platform::Trunc(29.7 / g.AbstandV + 1);
  g.Zeilen = static_cast<uint8_t>(std::clamp(zeilen, 1.0, 255.0));
  g.SeitenHoehe = g.AbstandV * g.Zeilen;
  return true;
}

bool GeometrieVonBlatt(const lb::TEtikettenformatRec &f, DruckGeometrie &g) {
  g = DruckGeometrie();
  g.EtikBreite = f.Breite;
  g.EtikHoehe = f.Hoehe;
  g.CDInnen = f.Innendurchmesser;
  g.RandOben = f.ObererRand;
  g.RandLinks = f.LinkerRand;
  g.Zeilen = f.AnzSpalte;
  g.Spalten = f.AnzZeile;
  g.AbstandV = std::max(double{f.VertAbstand}, g.EtikHoehe);
  g.AbstandH = std::max(double{f.HorizAbstand}, g.EtikBreite);
  g.Papierformat = f.BlattFormat;
  g.SeitenBreite = f.EndlosBreite;
  if (controls::IsCDEdition()) {
    // The format's paper byte holds the CD kind there; CD sheets are A4.
    g.SeitenBreite = 21.0;
    g.SeitenHoehe = 29.7;
    return true;
  }
  if (g.Papierformat == lb::paEndlos)
    return EndlosPapier(g);
  PapierformatSeite(g);
  return true;
}

bool GeometrieVonLabel(const lb::TLabelRec &label, DruckGeometrie &g) {
  const std::string blatt = label.Etikettenformat.str();
  const std::string karte = label.Kartenformat.str();
  // An e-mail goes out one page at a time, each page to the address of its QSO: a sheet format
  // stored beside the e-mail kind (as the label assistant stored it) would gather several QSOs
  // on a page that only one of them receives.
  if (!geometrieLeer(blatt) && label.EMailArt == lb::emKeine) {
    lb::TEtikettenformatRec f{};
    return LookupEtikettenformat(blatt, f) && GeometrieVonBlatt(f, g);
  }
  g = DruckGeometrie();
  g.Spalten = 1;
  g.Zeilen = 1;
  if (!geometrieLeer(karte)) {
    lb::TKartenformatRec k{};
    if (!LookupKartenformat(karte, k))
      return false;
    g.EtikBreite = k.Breite;
    g.EtikHoehe = k.Hoehe;
  } else if (label.EMailArt == lb::emZweiBilder) {
    g.EtikBreite = 28.0;
    g.EtikHoehe = 9.0;
  } else if (label.EMailArt != lb::emKeine) {
    g.EtikBreite = 14.0;
    g.EtikHoehe = 9.0;
  } else {
    return false;
  }
  g.SeitenBreite = g.EtikBreite;
  g.SeitenHoehe = g.EtikHoehe;
  return true;
}

} // namespace quivel::output
