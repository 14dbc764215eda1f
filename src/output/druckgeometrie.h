#pragma once

// The geometry of a print run's pages, taken from the current label's sheet format, card format
// or e-mail kind (in that order): label size, margins, pitches, rows and columns, paper format
// and page size, all in centimetres. A pitch smaller than the label along its axis is raised to
// the label's size, so that cells never overlap.

#include "logbook/records.h"

#include <cstdint>

namespace quivel::output {

struct DruckGeometrie {
  uint8_t Spalten = 0, Zeilen = 0;      // labels across and down a sheet
  double EtikBreite = 0, EtikHoehe = 0; // the label (card, e-mail picture)
  double CDInnen = 0;                   // inner diameter of a CD label
  double AbstandV = 0, AbstandH = 0;    // vertical and horizontal pitch
  double RandOben = 0, RandLinks = 0;   // top and left margin
  double SeitenBreite = 0, SeitenHoehe = 0;
  uint8_t Papierformat = 0; // paper format index of the sheet format
};

// The page size of paper format index `papierformat` (0-8 from the paper table, 10 one label,
// above 10 the width from the format's endless width with the height left as it is). Endless
// paper (9) is computed by EndlosPapier.
void PapierformatSeite(DruckGeometrie &g);

// Sizes a page of endless paper: 29.7 cm high unless its rows say otherwise; a width of 0 is
// computed from the columns. False when no page results (no label width, or no vertical
// pitch, which would make the rows infinite).
bool EndlosPapier(DruckGeometrie &g);

// The geometry of a sheet format.
bool GeometrieVonBlatt(const logbook::TEtikettenformatRec &format, DruckGeometrie &g);

// The geometry of the label: its sheet format (looked up exactly, own formats for keys
// beginning "Eigene"; not for an e-mail label, whose pages hold one label each), else its card
// format, else its e-mail kind. False when the label has none of them, a named format is not
// found, or endless paper gives no page.
bool GeometrieVonLabel(const logbook::TLabelRec &label, DruckGeometrie &g);

} // namespace quivel::output
