#pragma once

// TQxLabel, the single-line text element of a mask (type letter 'T'): a text in one font in a
// box given by four corners, placed, sized, turned to any angle and stretched over its box. It
// is the base of the placeholder ('H') and the text block ('B'), whose records begin with its
// record. Four features act at print time: the print-time prompt (AskAtPrint, AskText and the
// dialog TDialogText), four optional texts with a condition list each (SelectOptionalText), the
// QSO number within a label (DSNummer, CheckDSNummer) and the slashed zero (every '0' drawn as
// character 216).
//
// A text ending in '|' is still to be entered: the '|' shows only while the element is
// selected; drawing puts a blank in its place.
//
// Record (after the base stream primitives of shapestream.h), nothing at all for an empty text:
//   letter (GetTypeLetter), FontColor Int32, FontSizeMM real, FontName string, FontStyle byte,
//   the text string, AskAtPrint bool, P1.x P1.y .. P4.x P4.y reals, OptConditions 1-4,
//   OptTexts 1-4 strings, version Int32 (15), CharWidthMM real (version > 1), SlashedZero bool
//   (> 2), DSNummer Int32 (> 6), CharSpacingMM real (> 9), then the base record TQxShapeRec.
// The derived kinds append their fields after the base record.
//
// CreateRotatedFont is the one routine through which every text-drawing element makes its
// turned font; every caller keeps a copy of the canvas font, lets the canvas font take the
// handle over, measures or draws, puts the copy back and deletes the handle.

#include "platform/gui/canvas.h"
#include "platform/gui/fonts.h"
#include "shapes/corners.h"
#include "shapes/qxshape.h"

#include <array>
#include <string>
#include <vector>

namespace quivel::shapes {

// A font handle for the font's name, style and pitch at the escapement (tenths of a degree)
// and the cell height in device pixels: weight 700 for bold, else 400; italic and underline
// from the style, never strike-out; DRAFT_QUALITY; variable pitch for exactly "Arial", else the
// font's pitch. The width is accepted and not applied (the face's natural width). The caller
// deletes the handle.
platform::HFONT CreateRotatedFont(const platform::TFont &font, int32_t escapement, int32_t height,
                                  int32_t width);

// Keeps a copy of a canvas font and puts it back (with the copy's handle state) at the end;
// deletes the turned font handle it was given.
class FontScope {
public:
  explicit FontScope(platform::TCanvas &canvas) : canvas_(canvas), saved_(canvas.Font) {}
  ~FontScope() {
    canvas_.Font.Assign(saved_);
    if (handle_ != 0)
      platform::DeleteObject(handle_);
  }
  FontScope(const FontScope &) = delete;
  FontScope &operator=(const FontScope &) = delete;

  // Makes the canvas draw with a new turned font (the previous one made here is deleted).
  void use(int32_t escapement, int32_t height, int32_t width) {
    const platform::HFONT h = CreateRotatedFont(canvas_.Font, escapement, height, width);
    canvas_.Font.setHandle(h);
    if (handle_ != 0)
      platform::DeleteObject(handle_);
    handle_ = h;
  }

private:
  platform::TCanvas &canvas_;
  platform::TFont saved_;
  platform::HFONT handle_ = 0;
};

// The slashed zero as the code page has it.
inline constexpr char SlashedZeroChar = static_cast<char>(216);

class TQxLabel : public TQxShape {
  Q_OBJECT
public:
  // CreateAt: X = Y = NoPosition builds an empty element for ReadRecord (Loading stays set
  // until the loader clears it). Otherwise (X, Y) is the pixel position of a new text "|" on
  // the owner, in the sheet's default font when the owner is a TQxBlatt.
  TQxLabel(QWidget *owner, int32_t x, int32_t y);
  ~TQxLabel() override;

  // ---- Fields, in stored order -------------------------------------------------------------
  double FitWidthMM = 0;       // the width FitTextToBox last fitted for; not stored
  bool EnteredAtPrint = false; // entered in the print-time prompt; not stored
  bool SlashedZero = false;
  double CharSpacingMM = 0;
  uint8_t FontStyle = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  platform::TColor FontColor = 0;
  std::string FontName;
  double FontSizeMM = 0;
  double CharWidthMM = 0;
  TQxEcken Corners{};
  bool AskAtPrint = false;
  std::array<std::vector<logbook::TBedingungRec>, 4> OptConditions;
  std::array<std::string, 4> OptTexts;
  int32_t DSNummer = 0;
  bool DSHidden = false; // not stored

  // ---- TQxShape operations ------------------------------------------------------------------
  void SetSelected(bool value) override;
  void CreateGrips() override;
  double GetLeftMM() override;
  double GetTopMM() override;
  double GetRightMM() override;
  double GetBottomMM() override;
  void SetLeftMM(double value) override;
  void SetTopMM(double value) override;
  void SetRightMM(double value) override;
  void SetBottomMM(double value) override;
  // Stores the step in Winkel, turns the corners by it and sets the pixel box from the new
  // corners (without the 1.1 margin).
  void RotateBy(double angle) override;
  // A copy on the owner; without flag it lands 10 pixels right of and below its source.
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ResizeTo(int32_t x, int32_t y) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  void CalcHorzPixels() override;
  void CalcVertPixels() override;
  bool ReadRecord(ShapeReader &r) override;
  void SetFontSize(double sizeMM) override;
  void SetFontName(const std::string &name) override;
  void SetFontStyle(uint8_t style) override;
  void SetFontColor(platform::TColor color) override;
  // The x of the fourth corner differs from the first's, or the y of the second.
  bool IsSlantedText() override;
  // Yes for a text; the kinds built on it decide for themselves.
  bool FitsTextOnResize() override { return true; }

  // ---- Own virtual operations ---------------------------------------------------------------
  // Turns the four corners by Winkel about the crossing of the diagonals.
  virtual void RotateCorners();
  virtual char GetTypeLetter() const { return 'T'; }
  // Right and bottom edge from the text's extent at the current angle.
  virtual void FitBoxToText();
  // Font size and character width so that the text fills the box (unrotated texts only).
  virtual void FitTextToBox();

  // ---- Further operations -------------------------------------------------------------------
  // The text's pixel extent in the element's font at escapement 0, on its own canvas.
  void GetTextExtent(int32_t &width, int32_t &height);
  bool IsRotated() const;
  TextWinkel Winkel0() const { return TextWinkelAus(Corners[0], Corners[1]); }
  // Count = the QSOs on the current label: hides when DSNummer > Count, shows when equal.
  void CheckDSNummer(int32_t count);
  // The first optional text whose conditions hold for the current QSO replaces the text.
  bool SelectOptionalText();
  // The print-time prompt (asked once per loaded element); false unless confirmed with OK.
  bool AskText();

  // The edge shifts: scale the corners along one axis by d mm with the opposite edge fixed; v
  // is the new edge (used for a box of zero extent).
  void ShiftLeftEdge(double d, double v);
  void ShiftTopEdge(double d, double v);
  void ShiftRightEdge(double d, double v);
  void ShiftBottomEdge(double d, double v);

protected:
  bool DrawKind(const TDrawFrame &frame) override;
  // Nothing for an empty text; otherwise the letter, the text fields and the base record.
  void WriteFields(ShapeWriter &w) override;
  // The text's own fields after the letter (fields 2-28); false at the first that fails.
  bool ReadLabelFields(ShapeReader &r);
  // Copies the text's fields from the source (not FitWidthMM, EnteredAtPrint, DSHidden).
  void CopyLabelFrom(const TQxLabel &source);
  // Sets the canvas font to the element's name, style and colour.
  void PrepareCanvasFont(platform::TCanvas &canvas) const;
  // Pen, brush and font of the text's drawing; on screen the corner points and the start
  // point (target pixels) become element pixels, none beyond the element's last pixel.
  void PrepareTextCanvas(platform::TCanvas &canvas, int mode, std::array<int32_t, 4> &px,
                         std::array<int32_t, 4> &py, int32_t &xs, int32_t &ys);
  // The red frame of a text asked for at printing, on the editing sheet: through the corner
  // points when the text is turned, else around the control.
  void DrawAskAtPrintFrame(platform::TCanvas &canvas, const TextWinkel &wk,
                           const std::array<int32_t, 4> &px, const std::array<int32_t, 4> &py);
};

// Registers 'T'.
void RegisterTextKind();

} // namespace quivel::shapes
