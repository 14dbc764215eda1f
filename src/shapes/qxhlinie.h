#pragma once

// TQxHilfsLinie, a guide line of the mask editor (type letter 'E'): a horizontal or vertical
// help line the operator puts onto the editing sheet to line elements up by eye. It is an
// element so that it can be selected, dragged, deleted and stored with the mask, but it is
// drawn only on its own control on the screen: never in print, preview or exported pictures.
// Its control is 10 pixels thick and spans the sheet's whole backdrop in its direction; the
// visible line lies 5 pixels into the control. It has no grips and never joins a multiple
// selection.
//
// Record: 'E', Richtung byte (1 horizontal, 0 vertical), version Int32 (15), then TQxShapeRec
// with the four edges and the pen.

#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"

namespace quivel::shapes {

// The least width or height an edge setter leaves.
inline constexpr double HilfsLinieMinKante = 0.000001;

// Richtung values.
inline constexpr uint8_t HilfsLinieVertikal = 0;
inline constexpr uint8_t HilfsLinieHorizontal = 1;
inline constexpr uint8_t HilfsLinieUnbestimmt = 255; // until the record is read

class TQxHilfsLinie : public TQxShape, public GuideLine {
  Q_OBJECT
public:
  // CreateAt: on a sheet a horizontal line (richtung 1) lies at the millimetre position of
  // sheet pixel row y and spans the outline's width; a vertical one (0) at pixel column x,
  // spanning the outline's height. X = Y = NoPosition, another container or another richtung
  // give no geometry (the loaders' way: richtung 255, then ReadRecord).
  TQxHilfsLinie(QWidget *owner, int32_t x, int32_t y, uint8_t richtung);

  // ---- Fields ------------------------------------------------------------------------------
  double TopMM = 0, HeightMM = 0, LeftMM = 0, WidthMM = 0;
  uint8_t Richtung = HilfsLinieUnbestimmt;

  bool IsHorizontal() const override { return Richtung == HilfsLinieHorizontal; }

  // ---- TQxShape operations ------------------------------------------------------------------
  // The base operation, then a repaint (red while selected).
  void SetSelected(bool value) override;
  void CreateGrips() override {}
  double GetLeftMM() override { return LeftMM; }
  double GetTopMM() override { return TopMM; }
  double GetRightMM() override { return LeftMM + WidthMM; }
  double GetBottomMM() override { return TopMM + HeightMM; }
  // The opposite edge stays; a width or height that would be 0 or less becomes
  // HilfsLinieMinKante.
  void SetLeftMM(double value) override;
  void SetTopMM(double value) override;
  void SetRightMM(double value) override;
  void SetBottomMM(double value) override;
  // x, y relative to the backdrop: the line goes to that row (horizontal) or column
  // (vertical) and spans the outline.
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  // The pixel box; across the direction of the line the control spans the backdrop, along it
  // the control is 10 pixels and starts 6 pixels before the converted position.
  void CalcHorzPixels() override;
  void CalcVertPixels() override;
  // Only mode 0 (its own control) draws: one pixel wide, red while selected.
  bool ReadRecord(ShapeReader &r) override;
  bool IsSelectable() override { return false; }

protected:
  bool DrawKind(const TDrawFrame &frame) override;
  // A guide line is no part of the label: it has neither print conditions nor links to show.
  bool ShowsMarkerDots() const override { return false; }
  void WriteFields(ShapeWriter &w) override;

private:
  void setCursorByRichtung();
};

// Registers 'E'.
void RegisterGuideLineKind();

// The mask editor's menu "Hilfslinien": "  Anzeigen" shows or hides every guide line of the
// sheet; "  Horizontal" and "  Vertikal" first show hidden guide lines, then add a new line
// at sheet pixel row 20 (column 20). They return the new line.
void mmHilfsLinienAnzeigenClick(TQxBlatt &blatt);
TQxHilfsLinie *mmHilfslinienHorizontalClick(TQxBlatt &blatt);
TQxHilfsLinie *mmHilfslinienVertikalClick(TQxBlatt &blatt);

} // namespace quivel::shapes
