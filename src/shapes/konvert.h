#pragma once

// Millimetre/pixel conversion of the two containers of this folder, as pure functions of
// their inputs: the editing sheet TQxBlatt and the label area TQxDEtik gather these inputs
// from themselves, their outline, the print preview, the label and the printer, and call
// them from their OnKonvPix2mm / OnKonvmm2Pix handlers.
//
// The flags of every conversion:
//   horiz    true for the X axis, false for Y (each axis has its own resolution and origin);
//   forpaint true for drawing on the screen, false for the printer or an output bitmap;
//   absolut  true for a length (width, height, line width, distance), false for a position,
//            to which origins, alignment and print offsets apply.
//
// Rounding is to the nearest integer with halves to even; truncation is toward zero. No
// double reaches an int unchecked (RoundToInt, TruncToInt): NaN gives 0, huge values clamp.
// A conversion whose resolution, zoom or scale is 0 gives 0 instead of dividing by it.

#include "logbook/records.h"

#include <cstdint>

namespace quivel::shapes {

// A wide value into an int, clamped to the int range.
int32_t ClampToInt(int64_t v);
// Round (halves to even) into an int: NaN 0, values beyond the int range clamp to it.
int32_t RoundToInt(double x);
// Truncation toward zero into an int, with the same guards.
int32_t TruncToInt(double x);

// The printer's device capabilities (GetDeviceCaps), in device pixels.
struct DruckerMetrik {
  int32_t LogPixelsX = 0, LogPixelsY = 0;
  int32_t PhysicalWidth = 0, PhysicalHeight = 0;
  int32_t PrintableWidth = 0, PrintableHeight = 0; // HORZRES, VERTRES
  int32_t PhysicalOffsetX = 0, PhysicalOffsetY = 0;
  bool Querformat = false; // landscape orientation
};

// The printer's paper and margins in millimetres, as the label area and the outline keep them.
struct DruckerPapierMM {
  double DruckerPapierBreite = 0, DruckerPapierHoehe = 0;
  double DruckbereichBreite = 0, DruckbereichHoehe = 0;
  double RandLinks = 0, RandOben = 0, RandRechts = 0, RandUnten = 0;
};

// The metrics converted to mm with the printer's resolution of each axis; right and bottom
// margins are what the printable area leaves of the paper after the left and top offsets.
// All 0 when a resolution is 0.
DruckerPapierMM DruckerPapierInMM(const DruckerMetrik &m);

// The label position bits of TLabelRec.Ausrichtung.
using logbook::eAusrHZentriert;
using logbook::eAusrRechts;
using logbook::eAusrUnten;
using logbook::eAusrVZentriert;

// ---- The editing sheet ----------------------------------------------------------------------

struct BlattKonvParams {
  int32_t UmrissLeft = 0, UmrissTop = 0;            // the outline's position in sheet pixels
  int32_t dpiX = 0, dpiY = 0;                       // the sheet's screen resolution
  int32_t BildschirmDpiX = 96, BildschirmDpiY = 96; // the screen's, when the sheet's is 0
  double Zoom = 0;                                  // percent
  DruckerMetrik Drucker;
  // The test print: the outline's paper sizes and printer margins (mm) and the sheet's
  // alignment flags "horiz.zentriert", "rechtsbündig", "vert.zentriert", "unten".
  DruckerPapierMM Papier;
  double FormatPapierBreite = 0, FormatPapierHoehe = 0;
  bool HorizZentriert = false, Rechtsbuendig = false, VertZentriert = false, Unten = false;
  int32_t DruckVersatzH = 0, DruckVersatzV = 0;
};

double BlattKonvPix2mm(const BlattKonvParams &p, int32_t i, bool horiz, bool forpaint,
                       bool absolut);
int32_t BlattKonvmm2Pix(const BlattKonvParams &p, double e, bool horiz, bool forpaint,
                        bool absolut);

// ---- The label area -------------------------------------------------------------------------

struct DEtikKonvParams {
  // On a print preview (TqxDruckVorschau); otherwise Massstab pixels per mm apply alone.
  bool AufVorschau = false;
  double Massstab = 0;
  // The preview: resolution, zoom, sheet geometry in cm and the first area's size in
  // preview pixels (the version-3 alignment measures the label by it).
  int32_t VorschauDpiX = 0, VorschauDpiY = 0;
  double Zoom = 0;
  double LinkerRand = 0, HorizAbstand = 0, ObererRand = 0, VertAbstand = 0;
  int32_t ErsteBreitePixel = 0, ErsteHoehePixel = 0;
  // The label: TLabelRec.EMailArt, EMailBildGroesse and Ausrichtung; the alignment method.
  uint8_t EMailArt = 0, EMailBildGroesse = 0, Ausrichtung = 0;
  bool NeueAusrichtung = false;
  // The printer and the paper.
  DruckerMetrik Drucker;
  DruckerPapierMM Papier;
  double FormatPapierBreite = 0, FormatPapierHoehe = 0;
  // The label cell of the elements being converted.
  int32_t Zeile = 1, Spalte = 1;
  int32_t DruckVersatzH = 0, DruckVersatzV = 0;
};

// True for the e-mail kinds with pictures (2 and 3).
bool IstEMailBild(uint8_t emailArt);
// The resolution of an e-mail picture: 72, 150 or 300 by EMailBildGroesse 0, 1, other.
int32_t EMailBildDpi(uint8_t emailBildGroesse);

double DEtikKonvPix2mm(const DEtikKonvParams &p, int32_t i, bool horiz, bool forpaint,
                       bool absolut);
int32_t DEtikKonvmm2Pix(const DEtikKonvParams &p, double e, bool horiz, bool forpaint,
                        bool absolut);

} // namespace quivel::shapes
