#pragma once

// TQxRotLab, text set character by character along an ellipse (type letter 'O'), as lettering
// around a round QSL design. Each character gets its own turned font so that it stands
// tangential to the ellipse: without Aufrecht the characters hang inside it with their tops
// toward the centre; with "Zeichen aufrecht" they stand on it, tops outward, and the text is
// laid from its last character. The gap between two characters is found by stepping 0.01 rad
// along the ellipse until the next no longer overlaps the previous, plus the user's angle
// ("Zeichenabstand in °"). The pen and brush draw the ellipse itself.
//
// Record: 'O', FontColor Int32, FontSizeMM double, FontName, FontStyle byte, the caption,
// StartWinkel, ZeichenWinkel, EndWinkel (doubles), Aufrecht, Int32 15, then TQxShapeRec.
// Written also for an empty caption.

#include "shapekinds/qxboxshape.h"

#include <cstdint>
#include <string>

namespace quivel::shapekinds {

class TQxRotLab : public TQxBoxShape {
  Q_OBJECT
public:
  // CreateAt: caption "Text", clear pen, an ellipse; at a real position in the sheet's default
  // font and with a box of no size anchored there. NoPosition leaves Loading set.
  TQxRotLab(QWidget *owner, int32_t x, int32_t y);

  platform::TColor FontColor = 0;
  double FontSizeMM = 0;
  std::string FontName;
  uint8_t FontStyle = 0;
  double StartWinkel = 0; // radians, counter-clockwise from the right end of the axis
  double EndWinkel = 0;   // the first character's angle, recorded once
  // EndWinkel is recorded (or read from a record, or written into one): drawing keeps it, so
  // that showing and applying an unchanged element leaves its stored bytes.
  bool EndWinkelFest = false;
  bool Gewachsen = false, Geschrumpft = false; // the pixel box since the previous drawing
  double ZeichenWinkel = 0;                    // extra angle before every character
  bool Aufrecht = false;
  int32_t PixBreite = 0, PixHoehe = 0; // the pixel box at the previous drawing
  bool Gezeichnet = false;

  void SetSelected(bool value) override;
  bool IsTextOnCircle() const override { return true; }
  // Turns the start angle back by the angle, kept in [pi/2, 5 pi/2].
  void RotateBy(double angle) override;
  shapes::TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;
  void SetFontSize(double size) override { FontSizeMM = size; }
  void SetFontName(const std::string &name) override { FontName = name; }
  void SetFontStyle(uint8_t style) override { FontStyle = style; }
  void SetFontColor(platform::TColor color) override { FontColor = color; }

  // A length in pixels as millimetres: through the container on a label preview panel or on
  // screen; else at the output's resolution (an e-mail label's picture: 72, 150 or 300 dpi by
  // its picture size; paper: the printer's).
  double PixToMM(int32_t pixels, bool horizontal, bool forPaint);

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
};

// The resolution of an e-mail label's picture by TLabelRec.EMailBildGroesse.
int EMailBildDpi(uint8_t groesse);

// Registers 'O'.
void RegisterRotLabKind();

} // namespace quivel::shapekinds
