#pragma once

// TQxShape, the base of every element of a mask except the picture: a TShape (pen, brush, a
// canvas) that keeps its geometry in millimetres and adds line width in mm, a rotation angle,
// a colour gradient, two print-condition lists, a link, the hidden state computed from the
// conditions, grips, a hit test, drawing in three modes, the property bar binding and the
// base element record of the shape stream (TQxShapeRec, shaperec.h).
//
// An element lives on a container (TQxBlatt, TQxDEtik, TGetLabelPanel or a symbol box,
// TElementBox); the container supplies the conversions OnKonvPix2mm / OnKonvmm2Pix, which the
// element copies at construction. The element never converts by itself: every kind converts
// only through Pix2mm and mm2Pix. Only on a TQxBlatt is an element editable (grips,
// selection, property bar, dragging); operations that need the sheet or the editor
// (MaskenEditorqv4) silently do nothing elsewhere.
//
// How a kind builds on it:
// - constructor CreateAt (owner, X, Y): call TQxShape (owner) (which sets Loading for the
//   construction), set its own fields; X = Y = NoPosition builds an empty element for
//   ReadRecord. Register the kind's letter with RegisterElementKind (elementkinds.h).
// - own geometry: override the eight Get/Set...MM (the base returns 0 and ignores setters).
// - DrawKind (frame): the kind's drawing step. TQxShape::Draw is the one drawing frame: it
//   works out the scale (ForPaint = mode != 1), the origin (in mode 0 the own control's
//   top-left, otherwise the label's corner; (x, y) is subtracted from every point) and the
//   pen width in target pixels, calls DrawKind, and then draws the marker dots itself.
// - WriteFields: WriteChar (letter), own fields, then TQxShape::WriteFields (the base record).
//   ReadRecord: own fields, then TQxShape::ReadRecord.
// - CreateCopy: construct the kind on CopyOwner (source, owner), CopyFrom (source), own fields.
// - property bar: call the base's SetupEigenschaften / ShowEigenschaften / ApplyEigenschaften
//   and then set up the kind's own controls.

#include "controls/smallcontrols.h"
#include "logbook/records.h"
#include "platform/gui/graphiccontrol.h"
#include "shapes/element.h"
#include "shapes/shaperec.h"

#include <QList>
#include <QPointer>

#include <array>
#include <string>

namespace quivel::shapes {

class TQxBlatt;
class TQxDEtik;

using controls::TqxKonvmm2PixFunc;
using controls::TqxKonvPix2mmFunc;

// A container that is neither sheet, label area nor preview panel but supplies the two
// conversions: the symbol library's preview box implements it.
class TElementBox {
public:
  virtual ~TElementBox() = default;
  TqxKonvPix2mmFunc OnKonvPix2mm;
  TqxKonvmm2PixFunc OnKonvmm2Pix;
};

// The name of the mask editor's preview panel: elements on it count as on a preview.
inline constexpr const char *LabelblattVorschauName = "LabelblattVorschau";

// The largest pixel value the kinds draw with (over a metre at 4800 dpi). Damaged records can
// hold huge or endless sizes; with every converted value held to this bound, the sums of a few
// of them that the drawing makes stay inside 32 bits, and the painter never rasterises figures
// millions of pixels wide.
inline constexpr int32_t DrawPixelLimit = 1 << 18;

// What the drawing frame works out once for a kind's drawing step.
struct TDrawFrame {
  platform::TCanvas &Canvas;
  int Mode = DrawScreen;
  bool ForPaint = true;   // the screen's scale: every mode but printing
  bool OwnControl = true; // mode 0: drawn on the element's own control, relative to it
  int32_t X = 0, Y = 0;   // subtracted from every point
  // On the own control the element's top-left corner in container pixels, which every
  // absolute point is taken from; 0 in the other modes.
  int32_t OriginX = 0, OriginY = 0;
  int32_t PenWidth = 1; // the element's pen in target pixels, at least one
};

// Pixel bounds as last computed from the mm geometry.
struct TPixelBox {
  int32_t Left = 0, Top = 0, Height = 0, Width = 0;
};

class TQxShape : public platform::TShape, public TQxElement {
  Q_OBJECT
public:
  // Construction by container (see the file comment); the element's parent becomes owner.
  explicit TQxShape(QWidget *owner);
  ~TQxShape() override;

  QWidget *Control() override { return this; }

  // ---- Fields ------------------------------------------------------------------------------
  bool Selected = false;
  double Winkel = 0; // radians, accumulated by the kinds' RotateBy
  TPixelBox PixelBox;
  QPoint Anker;          // sheet pixels while a new element is drawn (ResizeTo)
  bool GripDrag = false; // resized by one of its grips
  double PenWidthMM = 0;
  bool Moving = false;            // inside MoveBy: pixel recomputation does not set bounds
  bool CrossMoving = false;       // moved by its cross or as a member of a dragged frame
  bool Locked = false;            // a member of a symbol: no grips, not selectable
  bool SelectOnce = false;        // the editor allows one selection of a locked element
  bool Loading = false;           // constructed or read: the property bar operations do nothing
  QPointer<TQxShape> OwnerSymbol; // the symbol whose member this is; a hidden one hides it
  bool BedingungenGeprueft = false;
  bool BoxErweitert = false;
  std::string KarteKennz; // String[255]
  platform::TColor FarbverlaufFarbe2 = 0;
  int32_t FarbverlaufReserve1 = 0;
  double FarbverlaufProzent = 0;
  double FarbverlaufReserve2 = 0;
  bool Farbverlauf = false;

  // ---- Virtual operations, in slot order -----------------------------------------------------
  void SetSelected(bool value) override;
  bool IsSelected() const override { return Selected; }
  virtual void CreateGrips();
  double GetLeftMM() override { return 0; }
  double GetTopMM() override { return 0; }
  double GetRightMM() override { return 0; }
  double GetBottomMM() override { return 0; }
  void SetLeftMM(double) override {}
  void SetTopMM(double) override {}
  void SetRightMM(double) override {}
  void SetBottomMM(double) override {}
  void RotateBy(double angle) override { (void)angle; }
  // A copy of this element (see CopyFrom); flag, left and top are for the kinds.
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void MoveBy(int32_t dx, int32_t dy, bool notify) override;
  void PlaceGrips() override;
  void ShowGrips(bool value) override;
  virtual void ResizeTo(int32_t x, int32_t y);
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  virtual void ApplyPixelBounds();
  virtual void CalcHorzPixels();
  virtual void CalcVertPixels();
  virtual void CalcPixels();
  virtual void SetBoundsMM(double left, double top, double right, double bottom);
  // Whether the element drew the point (x, y), given in element pixels (from its own top-left
  // corner) for every kind, so callers on the sheet subtract the element's position.
  virtual bool HitTest(int32_t x, int32_t y);
  // The one drawing frame of every kind (see the file comment); kinds draw in DrawKind.
  void Draw(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) final;
  void Print() override;
  bool ReadRecord(ShapeReader &r) override;
  void MoveToParent(QWidget *newParent) override;
  virtual void SetBrushColor(platform::TColor color);
  virtual void SetBrushStyle(platform::TBrushStyle style);
  virtual void SetPenColor(platform::TColor color);
  virtual void SetPenWidthMM(double width);
  virtual void SetPenStyle(platform::TPenStyle style);
  virtual void SetFontSize(double size) { (void)size; }
  virtual void SetFontName(const std::string &name) { (void)name; }
  virtual void SetFontStyle(uint8_t style) { (void)style; }
  virtual void SetFontColor(platform::TColor color) { (void)color; }
  virtual void SetKarteKennz(const std::string &kennz);
  virtual void ScalePenWidth(double factor);
  virtual bool IsSelectable();
  void Mirror(bool horizontal) override { (void)horizontal; }
  virtual bool HasBedingungen();

  // ---- What the grips ask of the kinds -------------------------------------------------------
  // A text whose box is slanted: its edges are corrected after one of them moved.
  virtual bool IsSlantedText() { return false; }
  // The text follows its box while a grip resizes it (FitTextToBox after every step).
  virtual bool FitsTextOnResize() { return false; }
  // A circle kept round ("Kreis (Höhe=Breite)"): the edge grips resize it proportionally.
  virtual bool IsKreis() const { return false; }
  // The diagonal of a straight line: 0 top-left to bottom-right, 1 bottom-left to top-right.
  virtual uint8_t GetDiagonale() const { return 0; }
  virtual void SetDiagonale(uint8_t value) { (void)value; }
  // Drawn differently while GripDrag is set: repainted when the grip is dropped.
  virtual bool IsTextOnCircle() const { return false; }

  // ---- Static operations ---------------------------------------------------------------------
  void ShapeDragOver(QObject *Sender, QObject *Source, int X, int Y, platform::TDragState State,
                     bool &Accept);
  void ShapeEndDrag(QObject *Sender, QObject *Target, int X, int Y);
  void EvalBedingungen() override;
  // mm2Pix held to +-DrawPixelLimit: what the kinds draw with.
  int32_t DrawPix(bool horiz, bool forPaint, bool absolut, double mm);
  // Frees every component the element owns (its grips).
  void FreeGrips();
  static void IgnoreMouseDown(QObject *, platform::TMouseButton, platform::TShiftState, int, int) {}
  std::string GetText() const { return text_; }
  void SetText(const std::string &text);

  // The container kinds.
  TQxBlatt *Blatt() const;
  TQxDEtik *DEtik() const;
  // Hidden on a preview by its conditions or its symbol's.
  bool IstVersteckt() const;

  // The values of the base record as the element holds them, and back: the edges are
  // applied with SetBoundsMM only when withEdges is set.
  ShapeRecValues CaptureShapeRec();
  void ApplyShapeRec(const ShapeRecValues &v, bool withEdges);

protected:
  void Paint() override;
  // The kind's drawing step inside the frame. False when the element drew nothing (an empty
  // text, a figure without extent): no marker dots follow then. The base draws nothing.
  virtual bool DrawKind(const TDrawFrame &frame) {
    (void)frame;
    return false;
  }
  // Whether the kind shows the marker dots on the editing sheet at all.
  virtual bool ShowsMarkerDots() const { return true; }
  // The element's pen (width from the frame, the style given, its mode and colour; a locked
  // member of the selected symbol inverts) and brush on the canvas.
  void SetCanvasPen(const TDrawFrame &frame, platform::TPenStyle style);
  // The text kinds show their text colour in the pen-colour panel (ShowTextColour, after the
  // base's show). Their apply takes the panel's colour before the base's apply (which writes it
  // into the pen) and, when it is the text colour as shown, puts the pen back: nothing changed
  // changes nothing, a chosen colour colours pen and text alike.
  void ShowTextColour(platform::TColor fontColor);
  platform::TColor ChosenTextColour(platform::TColor fontColor);
  // SetBounds with the values clamped to what a widget can hold.
  void SetPixelBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Writes TQxShapeRec (kinds write their letter and fields first).
  void WriteFields(ShapeWriter &w) override;
  // The common part of CreateCopy: conditions, pen, brush, angle (through RotateBy), pixel
  // fields, Tag, Locked, gradient, KarteKennz, BoxErweitert, handlers and conversions. Not the
  // link, Selected or Versteckt.
  void CopyFrom(const TQxShape &source);

private:
  std::string text_;
};

} // namespace quivel::shapes
