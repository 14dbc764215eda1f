#pragma once

// The editing sheet TQxBlatt of the mask editor, its backdrop TQxPuli and the label outline
// TQxEtik: their data, defaults and the sheet's millimetre/pixel conversion. The sheet's
// first two controls are the backdrop (whose top-left corner is the origin of the sheet's
// pixels) and the outline; the elements, their grips, guide lines and the selection frame
// follow in z-order.
//
// The sheet accepts elements and grips dragged across free space, shows the mouse position
// in the status bar and on the rulers (TQxLineal, qxlineal.h), finds the selected element,
// changes its z-order, shows its own defaults in the property bar while nothing is selected
// and switches the guide lines. The outline paints the grid, the printer's unprintable
// margins and the e-mail hints.

#include "controls/smallcontrols.h"
#include "logbook/records.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/scrollbox.h"
#include "shapes/konvert.h"

#include <QPointer>

#include <string>

namespace quivel::platform {
class TScrollBox;
}

namespace quivel::shapes {

// The screen's logical pixels per inch (96 when there is no screen).
int32_t BildschirmDpi(bool horiz);

// The backdrop: remembers the bounds of its last paint.
class TQxPuli : public platform::TShape {
  Q_OBJECT
public:
  explicit TQxPuli(QWidget *parent = nullptr);
  int32_t LastLeft = 0, LastTop = 0, LastHeight = 0, LastWidth = 0;

protected:
  // Paints the shape; when it moved or changed size since the last paint and lies on a
  // sheet, the sheet's rulers are repainted.
  void Paint() override;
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

  // ---- CD labels ----
  // The CD kind plus one (1 "Standard-CD", 2 "Mini-CD", 3 "rechteckige Karten-CD",
  // 4 "halbrunde Karten-CD"); 0 an ordinary label, which is all quivel ever has.
  uint8_t CDArt = 0;
  // The diameter of the centre hole in mm.
  double CDInnendurchmesser = 0;

  // The sheet geometry from a label-sheet format (lengths there in cm). Its AnzSpalte is the
  // number of rows and its AnzZeile the number of columns.
  void SetBlattformat(const logbook::TEtikettenformatRec &format);

  // Store and repaint when the value changes.
  void SetGitter(bool value);
  void SetFadenkreuz(bool value);
  // Nothing when unchanged or for an e-mail label; switched on, it takes the current
  // printer's resolution, paper and margins (AktuelleDruckerMetrik).
  void SetDruckrand(bool value);

  // Positions against the parent sheet's backdrop, dpi and zoom (nothing, or 0, elsewhere).
  void CalcTopMM();
  void CalcLeftMM();
  int32_t GetTopPixel();
  int32_t GetLeftPixel();
  int32_t GetHeightPixel();
  int32_t GetWidthPixel();

protected:
  // The outline, the margin strips, the e-mail divider or hint lines and the grid.
  void Paint() override;

  // The CD label in place of the shape: disc or card by CDArt, then the centre hole in the
  // editing sheet's colour at the sheet's dpi and zoom.
  void PaintCD();

private:
  void paintDruckrand(double zoom, int dpiX, int dpiY, bool aufBlatt);
  void paintGitter(double sx, double sy);
};

class TQxBlatt : public platform::TScrollBox {
  Q_OBJECT
public:
  explicit TQxBlatt(QWidget *parent = nullptr);

  controls::TqxKonvPix2mmFunc OnKonvPix2mm;
  controls::TqxKonvmm2PixFunc OnKonvmm2Pix;
  QPointer<QWidget> LinealOben, LinealLinks; // the rulers (TQxLineal)
  TQxPuli *Untergrund = nullptr;
  double Zoom = 0; // percent; 0 = not yet set
  TQxEtik *Umriss = nullptr;
  int32_t dpiX = 0, dpiY = 0;
  // Where the mouse position is shown: a TLabel, TPanel or QLabel each.
  QPointer<QWidget> LabelX, LabelY;
  std::string StdSchriftName = "Arial";
  uint8_t StdSchriftStil = 1; // bit 0 bold, bit 1 italic
  double StdSchriftGroesse = 4.0;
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

  // The screen resolution the sheet converts with: dpiX/dpiY, the screen's while 0.
  int32_t WirksameDpiX() const;
  int32_t WirksameDpiY() const;

  // ---- Dragging and the position display -----------------------------------------------------
  // The drag-over handler of the sheet (installed here; the editor gives it to the backdrop
  // and the outline too): accepts; moves a dragged resize, vertex or arc grip and a dragged
  // element; shows the position. X, Y in Sender's pixels.
  void BlattDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                     bool &Accept);
  // Repaints both rulers.
  void InvalidateLineale();
  // The mouse at (x, y), pixels relative to the backdrop: the ruler markers (with the
  // outline's Fadenkreuz) and the position in mm in the status labels (while the editor's
  // Statuszeile is shown). Nothing without an outline or while the zoom is not set.
  virtual void ShowPosition(int x, int y);

  // ---- Selection and z-order ---------------------------------------------------------------
  // The first element owned by the container whose selected flag is set, or nil.
  static QWidget *FindSelectedElement(QWidget *Container);
  // The control index of the first selected element among the sheet's controls; -1: none.
  int IndexOfSelected() const;
  // Moves the selected element (or else the editor's selection frame) with its grips onto
  // NewParent; marks the mask changed. Nothing when neither exists.
  void MoveSelectedTo(QWidget *NewParent);
  // Moves every control of Temp back onto the sheet, in order, each on top; marks the mask
  // changed.
  void TakeBackControls(QWidget *Temp);
  // "nach hinten", "nach vorne", "eins nach hinten", "eins nach vorne": the selected element
  // with its grips; backdrop and outline stay at the bottom, locked members are skipped.
  void SendSelectedToBack();
  void BringSelectedToFront();
  void SendSelectedBackward();
  void BringSelectedForward();

  // ---- The property bar for the defaults (nothing selected) --------------------------------
  virtual void SetupEigenschaften();
  virtual void ShowEigenschaften();
  virtual void ApplyEigenschaften();

  // ---- Guide lines -------------------------------------------------------------------------
  // Inverts HilfsLinienSichtbar and shows or hides every guide line the sheet owns.
  void ToggleHilfsLinien();
  // Every guide line the sheet owns recomputes its pixel box.
  void BlattResize(QObject *Sender);
  // crSizeNS / crSizeWE on the guide lines while active, else the default cursor.
  void SetHilfsLinienCursor(bool Active);

private:
  // Puts the sheet's controls into the given order (a permutation of Controls(this)).
  void reorderControls(const QList<QWidget *> &order);
  // The selected element and the controls it owns, as they lie on the sheet.
  QList<QWidget *> selectedGroup(int &index) const;
};

} // namespace quivel::shapes
