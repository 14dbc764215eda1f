#pragma once

// The editing sheet TQxBlatt of the mask editor, its backdrop TQxPuli and the label outline
// TQxEtik: their data, defaults and the sheet's millimetre/pixel conversion. The sheet's
// first two controls are the backdrop (whose top-left corner is the origin of the sheet's
// pixels) and the outline; the elements, their grips, guide lines and the selection frame
// follow in z-order.
//
// The sheet's operations (drag over free space, position display, z-order, property bar of
// the defaults, guide lines) and the painting of outline, backdrop and rulers come with the
// editing sheet; what is here is what elements and their tests need.

#include "controls/smallcontrols.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/scrollbox.h"
#include "shapes/konvert.h"

#include <QPointer>

#include <string>

namespace quivel::shapes {

// The backdrop: remembers the bounds of its last paint.
class TQxPuli : public platform::TShape {
  Q_OBJECT
public:
  explicit TQxPuli(QWidget *parent = nullptr);
  int32_t LastLeft = 0, LastTop = 0, LastHeight = 0, LastWidth = 0;
};

// The label outline with the geometry of the label's sheet format and the printer's metrics.
class TQxEtik : public platform::TShape {
  Q_OBJECT
public:
  explicit TQxEtik(QWidget *parent = nullptr);

  bool Gitter = false;
  bool Druckrand = false;
  bool Fadenkreuz = false;
  int32_t DruckerDpiX = 0, DruckerDpiY = 0; // LOGPIXELSX/Y, taken when Druckrand goes on
  double TopMM = 0, LeftMM = 0, WidthMM = 0, HeightMM = 0;
  // The sheet format in mm: margins, pitches, columns and rows.
  double LinkerRand = 0, ObererRand = 0, HorizAbstand = 0, VertAbstand = 0;
  double Spalten = 0, Zeilen = 0;
  uint8_t PapierArt = 0;
  double Gitterabstand = 10.0;
  DruckerPapierMM Papier; // DruckerPapierBreite ... RandUnten
  double FormatPapierBreite = 0, FormatPapierHoehe = 0;
  double RestRechts = 0, RestUnten = 0;
};

class TQxBlatt : public platform::TScrollBox {
  Q_OBJECT
public:
  explicit TQxBlatt(QWidget *parent = nullptr);

  controls::TqxKonvPix2mmFunc OnKonvPix2mm;
  controls::TqxKonvmm2PixFunc OnKonvmm2Pix;
  QPointer<QWidget> LinealOben, LinealLinks; // the rulers
  TQxPuli *Untergrund = nullptr;
  double Zoom = 0; // percent; 0 = not yet set
  TQxEtik *Umriss = nullptr;
  int32_t dpiX = 0, dpiY = 0;
  QPointer<QWidget> LabelX, LabelY; // where the mouse position is shown
  std::string StdSchriftName = "Arial";
  uint8_t StdSchriftStil = 1; // bit 0 bold, bit 1 italic
  double StdSchriftGroesse = 4.0;
  platform::TColor StdSchriftFarbe = 0;
  platform::TBrushStyle StdFuellStil = platform::bsClear;
  platform::TColor StdFuellFarbe = platform::clWhite;
  platform::TColor StdVerlaufFarbe2 = platform::clWhite;
  int32_t StdVerlaufBreite = 0;
  platform::TPenStyle StdLinienStil = platform::psSolid;
  platform::TPenMode StdLinienModus = platform::pmCopy;
  platform::TColor StdLinienFarbe = platform::clBlack;
  double StdLinienBreite = 0.1;
  bool AmGitterAusrichten = false;
  // "Blattausrichtung bei Probedruck".
  bool Linksbuendig = false, HorizZentriert = false, Rechtsbuendig = false;
  bool Oben = false, VertZentriert = false, Unten = false;
  bool HilfsLinienSichtbar = false;
  QPointer<QWidget> VerknuepfungQuelle;

  // The conversions (installed as OnKonvPix2mm / OnKonvmm2Pix).
  double KonvPix2mm(int32_t i, bool horiz, bool forpaint, bool absolut) const;
  int32_t Konvmm2Pix(double e, bool horiz, bool forpaint, bool absolut) const;
  // The inputs of the conversions as they stand.
  BlattKonvParams KonvParams() const;

  // The property bar for the defaults (nothing selected) and the position display; filled
  // in with the editing sheet.
  virtual void SetupEigenschaften() {}
  virtual void ShowEigenschaften() {}
  virtual void ShowPosition(int x, int y) {
    (void)x;
    (void)y;
  }
};

} // namespace quivel::shapes
