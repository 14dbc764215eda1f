#pragma once

// The one interface of every element of a mask. Shapes (TQxShape and its kinds) and the picture
// element (TQxImage, derived from the class library's picture control, not from TQxShape)
// both implement it, so that code walking "any element" of a container (selection, z-order,
// links, the label store, print and preview) is written once against TQxElement.
//
// An element is a control (Control()) on a container: the editing sheet TQxBlatt, the label
// area TQxDEtik, the preview panel TGetLabelPanel or the symbol box (ElementBox). Geometry
// is in millimetres from the top-left corner of the label outline; pixels are derived through
// the container's conversion events and never stored.
//
// Drawing modes of Draw (Canvas, Mode, X, Y); X and Y are subtracted from every point:
//   0  the element's own control on the screen (Paint, HitTest), element coordinates
//   1  the printer's canvas or a label area's output bitmap (Print), absolute label coordinates
//   2  another screen canvas (thumbnails, picture export), absolute label coordinates

#include "controls/smallcontrols.h"
#include "logbook/records.h"
#include "shapes/shapestream.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace quivel::platform {
class TCanvas;
class TControl;
} // namespace quivel::platform

namespace quivel::shapes {

class TQxShape;

// CreateAt (owner, NoPosition, NoPosition) builds an empty element whose geometry comes from
// ReadRecord.
inline constexpr int32_t NoPosition = -1000;

// Draw modes.
inline constexpr int DrawScreen = 0;
inline constexpr int DrawPrint = 1;
inline constexpr int DrawThumbnail = 2;

class TQxElement {
public:
  virtual ~TQxElement() = default;

  // The element as a control.
  virtual QWidget *Control() = 0;
  const QWidget *Control() const { return const_cast<TQxElement *>(this)->Control(); }

  // ---- Container -----------------------------------------------------------------------------
  // The container's conversions, copied when the element is bound to it.
  controls::TqxKonvPix2mmFunc OnKonvPix2mm;
  controls::TqxKonvmm2PixFunc OnKonvmm2Pix;
  std::array<int32_t, 3> VorschauOffset{}; // Seite, Zeile, Spalte of a TQxDEtik at creation
  // The conversions through the container; the element's own label cell is written back into
  // a TQxDEtik first. 0 when the container gave no conversion.
  double Pix2mm(int32_t pixels, bool horiz, bool forPaint, bool absolut);
  int32_t mm2Pix(bool horiz, bool forPaint, bool absolut, double mm);
  // On a label area (TQxDEtik) or the editor's preview panel: there conditions hide elements.
  bool AufVorschau() const;
  // Moves the element and what it owns on the sheet (its grips) to another parent.
  virtual void MoveToParent(QWidget *newParent) = 0;

  // ---- Geometry in mm ------------------------------------------------------------------------
  virtual double GetLeftMM() = 0;
  virtual double GetTopMM() = 0;
  virtual double GetRightMM() = 0;
  virtual double GetBottomMM() = 0;
  virtual void SetLeftMM(double value) = 0;
  virtual void SetTopMM(double value) = 0;
  virtual void SetRightMM(double value) = 0;
  virtual void SetBottomMM(double value) = 0;
  // Moves by pixels of the screen; the far edge moves first so that no extent is ever
  // negative in between. With notify the container's links are applied afterwards.
  virtual void MoveBy(int32_t dx, int32_t dy, bool notify) = 0;

  // ---- Selection and grips (only on an editing sheet) ----------------------------------------
  virtual bool IsSelected() const = 0;
  virtual void SetSelected(bool value) = 0;
  virtual void ShowGrips(bool value) = 0;
  virtual void PlaceGrips() = 0;

  // ---- Editing -------------------------------------------------------------------------------
  // A copy of the element on owner (the source's owner unless that is a panel or a sheet):
  // at the pixel point (left, top) with flag, else 10 pixels right of and below the source.
  virtual TQxElement *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) = 0;
  // Turns by the angle in radians (positive clockwise on the screen); kinds that cannot be
  // turned ignore it.
  virtual void RotateBy(double angle) = 0;
  // Mirrors across the vertical (horizontal) or the horizontal axis; kinds that cannot be
  // mirrored ignore it.
  virtual void Mirror(bool horizontal) = 0;
  // The property bar of the mask editor: its controls set up for the kind, the element's
  // values shown in them, and the values applied to the element. Nothing off an editing sheet.
  virtual void SetupEigenschaften() = 0;
  virtual void ShowEigenschaften() = 0;
  virtual void ApplyEigenschaften() = 0;

  // ---- Group members -------------------------------------------------------------------------
  // A group element (the symbol) answers with its members and frees them; the editor copies,
  // deletes and dissolves groups through these without naming the kind. Other elements have
  // none.
  virtual QList<TQxShape *> GruppenMitglieder() const { return {}; }
  virtual void FreeGruppenMitglieder() {}
  // A group element made by CreateCopy takes copies of source's members, owned by owner at
  // their places; then it moves to (x, y) with usePos, else 10 pixels right and down. The
  // clipboard and the selection frame copy groups through it. Other elements have no members
  // and do nothing.
  virtual void CopyGruppenMitglieder(const TQxElement &source, bool usePos, int32_t x, int32_t y,
                                     QWidget *owner) {
    (void)source;
    (void)usePos;
    (void)x;
    (void)y;
    (void)owner;
  }

  // ---- Print conditions ----------------------------------------------------------------------
  std::vector<logbook::TBedingungRec> NurDruckenWenn;   // print only when all hold
  std::vector<logbook::TBedingungRec> NichtDruckenWenn; // do not print when all hold
  // Hidden by its print conditions (only ever set on one instance).
  bool Versteckt = false;
  virtual void EvalBedingungen() = 0;

  // ---- Link (menu "Verknüpfen") --------------------------------------------------------------
  // Stored form: the 1-based position of the linked element among the container's elements
  // (shapes and pictures in control order), 0 = none. Written before saving, resolved after
  // loading by the label store.
  int32_t VerknuepfungIndex = 0;
  QPointer<QWidget> VerknuepftMit; // the element this one follows, or nil
  bool VerknuepfungOffen = false;  // working flag while the links are applied

  // Where the mouse took hold of the element for dragging (element pixels).
  QPoint GrabPoint;

  // ---- Stream --------------------------------------------------------------------------------
  // Writes the element's whole record (type letter, the kind's fields, the base record). In
  // the counting pass only Pos advances. When a primitive had to be skipped at the cap, the
  // element is taken back: Pos returns to where the record began, w.Skipped stays set and
  // the result is false; nothing of the element counts as stored.
  bool WriteRecord(ShapeWriter &w);
  // Reads the record after its type letter (the loader consumes the letter). False when a
  // primitive fails; fields read before stay applied.
  virtual bool ReadRecord(ShapeReader &r) = 0;

  // ---- Output --------------------------------------------------------------------------------
  virtual void Draw(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) = 0;
  // Prints onto the printer's canvas or the label area's output bitmap (mode 1).
  virtual void Print() = 0;

protected:
  // The record's bytes, from the type letter to the end. Kinds write their letter and own
  // fields, then call their base's WriteFields.
  virtual void WriteFields(ShapeWriter &w) = 0;
  // Binds the element (control) to its container owner: the container's conversions and the
  // mouse handlers its kind gives elements (the editor's on a sheet, none on the preview panel,
  // the print preview's on a label area, whose cell it also keeps).
  void BindToContainer(QWidget *owner, platform::TControl &control);
  // The owner a copy is constructed with: owner when given and the source's owner is a panel
  // or a sheet, otherwise the source's owner.
  static QWidget *CopyOwner(const TQxElement &source, QWidget *owner);

private:
  // On a label area, whose conversions depend on the cell being drawn: the element's own cell.
  void ZelleSetzen();
};

// The element behind a control, or nil when the control is none.
TQxElement *AsElement(QObject *control);

// Where a new copy of an element goes: at the pixel point (left, top) when atPoint, else 10
// pixels right of and below its source's place, so that it never hides the source.
template <class Element> void PlaceCopy(Element &copy, bool atPoint, int32_t left, int32_t top) {
  if (atPoint)
    copy.MoveBy(left - copy.Left(), top - copy.Top(), false);
  else
    copy.MoveBy(10, 10, false);
}

} // namespace quivel::shapes
