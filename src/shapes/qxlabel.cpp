/*
 * Keeps, draws, edits and stores a text whose place, size and turn live in four corner points in
 * millimetres; pixel values are derived from them. The edge setters scale the corners, and the
 * Calc methods then renew PixelBox, the control's bounds, the property bar and the grips. A font
 * change runs through FitBoxToText, which moves the right and bottom edges, while FitTextToBox
 * goes the other way and derives the font from the box. Loading keeps the property bar away from a
 * half-filled element, so whoever builds an empty one must clear it after filling. WriteFields and
 * ReadLabelFields mirror each other field by field.
 */
#include "shapes/qxlabel.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "platform/dienst.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvastext.h"
#include "platform/gui/components.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/dialogtext.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quivel::shapes {

namespace {

// Millimetres left between two opposite edges. A box kept this far from zero extent can still be
// scaled by the edge shifts, which divide by its width or height.
constexpr double kTiny = 0.000001;

// Null when the shape has no sheet or no editor exists, so callers test the result before they
// touch a control.
TMaskenEditorHost *editorFor(const TQxShape &shape) {
  return shape.Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
}

QString q(const std::string &s) {
  return platform::toQString(s);
}

// The text without one trailing '|'.
std::string withoutBar(const std::string &text) {
  if (!text.empty() && text.back() == '|')
    return text.substr(0, text.size() - 1);
  return text;
}

} // namespace

// ---- CreateRotatedFont --------------------------------------------------------------------------

platform::HFONT CreateRotatedFont(const platform::TFont &font, int32_t escapement, int32_t height,
                                  int32_t width) {
  (void)width; // the face's natural width is always taken
  platform::LOGFONT lf;
  // A positive height means cell height in a LOGFONT; a negative one would mean character height
  // and give a different size. Callers that start from DrawPix therefore pass std::abs of it.
  lf.lfHeight = height;
  lf.lfWidth = 0;
  lf.lfEscapement = escapement;
  // Orientation follows the escapement so that the glyphs turn together with the baseline: 900
  // draws the whole text running upwards at 90 degrees.
  lf.lfOrientation = escapement;
  const platform::TFontStyles style = font.Style();
  lf.lfWeight = (style & platform::fsBold) ? platform::FW_BOLD : platform::FW_NORMAL;
  lf.lfItalic = (style & platform::fsItalic) ? 1 : 0;
  lf.lfUnderline = (style & platform::fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = 0;
  lf.lfCharSet = platform::DEFAULT_CHARSET;
  lf.lfOutPrecision = platform::OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = platform::CLIP_DEFAULT_PRECIS;
  lf.lfQuality = platform::DRAFT_QUALITY;
  lf.lfFaceName = platform::fromQString(font.Name());
  if (lf.lfFaceName == "Arial")
    lf.lfPitchAndFamily = platform::VARIABLE_PITCH;
  else
    lf.lfPitchAndFamily = font.Pitch() == platform::fpVariable ? platform::VARIABLE_PITCH
                          : font.Pitch() == platform::fpFixed  ? platform::FIXED_PITCH
                                                               : platform::DEFAULT_PITCH;
  return platform::CreateFontIndirect(lf);
}

// ---- Construction -------------------------------------------------------------------------------

TQxLabel::TQxLabel(QWidget *owner, int32_t x, int32_t y) : TQxShape(owner) {
  // Set before any field changes: the setters below end in ShowEigenschaften, which does nothing
  // while Loading is set.
  Loading = true;
  setShape(platform::stRectangle);
  if (x == NoPosition && y == NoPosition)
    return;

  if (TQxBlatt *blatt = qobject_cast<TQxBlatt *>(owner)) {
    FontName = blatt->StdSchriftName;
    FontSizeMM = blatt->StdSchriftGroesse;
    FontColor = blatt->StdLinienFarbe;
  }
  // Zero stands for no fitted character width yet; FitTextToBox is what computes one.
  CharWidthMM = 0;
  // The lone bar marks the text as still to be entered and gives the measuring below a character,
  // so the new box has an extent.
  SetText("|");

  platform::TCanvas &canvas = Canvas();
  {
    FontScope scope(canvas);
    // The font's name and style must be on the canvas before scope.use, which builds the turned
    // font from them.
    PrepareCanvasFont(canvas);
    scope.use(0, mm2Pix(false, true, true, FontSizeMM), mm2Pix(true, true, true, CharWidthMM));
    const QString t = q(GetText());
    const int32_t tw = canvas.TextWidth(t);
    const int32_t th = canvas.TextHeight(t);
    // Left and top come first because the right and bottom edges are computed from them. With all
    // corners still at 0, these calls also open a box of kTiny, which the next two setters can
    // stretch to the measured size.
    SetLeftMM(Pix2mm(x, true, true, false));
    SetTopMM(Pix2mm(y, false, true, false));
    SetRightMM(GetLeftMM() + Pix2mm(tw, true, true, true));
    SetBottomMM(GetTopMM() + Pix2mm(th, false, true, true));
  }
  Anker = QPoint(Left(), Top());
  Loading = false;
}

TQxLabel::~TQxLabel() = default;

// Conditions and optional texts are copied by value, so later changes to the copy leave the source
// alone. FitWidthMM stays 0 in a fresh copy, so its first FitTextToBox works out the character
// width anew.
void TQxLabel::CopyLabelFrom(const TQxLabel &source) {
  Corners = source.Corners;
  FontColor = source.FontColor;
  FontSizeMM = source.FontSizeMM;
  CharWidthMM = source.CharWidthMM;
  FontName = source.FontName;
  SetText(source.GetText());
  FontStyle = source.FontStyle;
  AskAtPrint = source.AskAtPrint;
  SlashedZero = source.SlashedZero;
  CharSpacingMM = source.CharSpacingMM;
  DSNummer = source.DSNummer;
  OptConditions = source.OptConditions;
  OptTexts = source.OptTexts;
}

TQxShape *TQxLabel::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  // NoPosition skips the default font and the measuring, since the fields are taken from the
  // source.
  auto *copy = new TQxLabel(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->setShape(platform::stRectangle);
  copy->CopyLabelFrom(*this);
  // The fields are complete at this point, so the property bar may deal with the copy from here
  // on.
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// ---- Selection and grips ------------------------------------------------------------------------

void TQxLabel::SetSelected(bool value) {
  TQxShape::SetSelected(value);
  // DrawKind shows the trailing bar of an unfinished text depending on Selected, so a change of
  // selection changes the picture.
  Invalidate();
}

void TQxLabel::CreateGrips() {
  // Without a sheet, or when locked, the element gets no grips at all, not even the frame lines.
  if (Blatt() == nullptr || Locked)
    return;
  // The frame lines belong to the live editor.
  if (MaskenEditorqv4 != nullptr)
    for (int nr : {11, 12, 13, 14})
      new TQxEcke(this, nr);
  // A turned plain text keeps only its frame lines: its edges cannot be dragged along the axes.
  if (!(GetTypeLetter() == 'T' && IsRotated()))
    for (int nr = 1; nr <= 8; ++nr)
      new TQxEcke(this, nr);
  PlaceGrips();
  ShowGrips(true);
}

// ---- Geometry -----------------------------------------------------------------------------------

double TQxLabel::GetLeftMM() {
  // After a turn any of the four corners can be the outermost one, so each edge is searched over
  // all of them instead of being read from a fixed corner.
  return std::min({Corners[0].x, Corners[1].x, Corners[2].x, Corners[3].x});
}
double TQxLabel::GetTopMM() {
  return std::min({Corners[0].y, Corners[1].y, Corners[2].y, Corners[3].y});
}
double TQxLabel::GetRightMM() {
  return std::max({Corners[0].x, Corners[1].x, Corners[2].x, Corners[3].x});
}
double TQxLabel::GetBottomMM() {
  return std::max({Corners[0].y, Corners[1].y, Corners[2].y, Corners[3].y});
}

void TQxLabel::ShiftLeftEdge(double d, double v) {
  const double left = GetLeftMM(), right = GetRightMM();
  const double w = right - left;
  // With edges at 10 and 30, a shift of 25 is cut to 19.999999, so the left edge lands at
  // 29.999999. Without the cut the box would collapse or turn inside out.
  if (d > 0 && w > 0 && d >= w)
    d = w - kTiny; // the left edge stops just before the right one
  if (w > 0) {
    // Each corner moves in proportion to its distance from the right edge. With edges at 10 and 30
    // and d = 5, a corner at 10 goes to 15, one at 20 to 22.5 and one at 30 stays, so a turned box
    // keeps its corners in relation.
    for (TQxPunkt &p : Corners)
      p.x += (right - p.x) * d / w;
  } else if (w == 0) {
    // Must be read before the next line overwrites the corner. An x of 0 in a box without width is
    // taken as not yet placed, and the right pair is then set beside the left one.
    const bool fresh = Corners[0].x == 0;
    Corners[0].x = Corners[3].x = v;
    if (fresh)
      Corners[1].x = Corners[2].x = v + kTiny;
  }
}

void TQxLabel::ShiftRightEdge(double d, double v) {
  (void)v;
  const double left = GetLeftMM(), right = GetRightMM();
  const double w = right - left;
  // The mirror of the limit for the left edge: d is negative here, and the right edge stops kTiny
  // short of the left one.
  if (d < 0 && w > 0 && -d >= w)
    d = -(w - kTiny);
  if (w > 0) {
    // Here the distance from the left edge decides. With edges at 10 and 30 and d = 10, a corner
    // at 30 goes to 40, one at 20 to 25 and one at 10 stays.
    for (TQxPunkt &p : Corners)
      p.x += (p.x - left) * d / w;
  } else if (w == 0) {
    // The box has no width, so there is nothing to scale and the right pair is set directly: from
    // x = 10 with d = 20 it goes to 30.
    if (Corners[0].x != 0) {
      Corners[1].x = Corners[0].x + d;
      Corners[2].x = Corners[3].x + d;
    } else {
      Corners[0].x = Corners[3].x = d - kTiny;
      Corners[1].x = Corners[2].x = d;
    }
  }
}

// The same scheme on the y axis, where corners 0 and 1 are the upper pair and 2 and 3 the lower
// one; y grows downwards.
void TQxLabel::ShiftTopEdge(double d, double v) {
  const double top = GetTopMM(), bottom = GetBottomMM();
  const double h = bottom - top;
  if (d > 0 && h > 0 && d >= h)
    d = h - kTiny;
  if (h > 0) {
    for (TQxPunkt &p : Corners)
      p.y += (bottom - p.y) * d / h;
  } else if (h == 0) {
    const bool fresh = Corners[0].y == 0;
    Corners[0].y = Corners[1].y = v;
    if (fresh)
      Corners[2].y = Corners[3].y = v + kTiny;
  }
}

void TQxLabel::ShiftBottomEdge(double d, double v) {
  (void)v;
  const double top = GetTopMM(), bottom = GetBottomMM();
  const double h = bottom - top;
  // Keeps the lower edge kTiny below the upper one when it is pulled up past it.
  if (d < 0 && h > 0 && -d >= h)
    d = -(h - kTiny);
  if (h > 0) {
    for (TQxPunkt &p : Corners)
      p.y += (p.y - top) * d / h;
  } else if (h == 0) {
    if (Corners[0].y != 0) {
      Corners[2].y = Corners[0].y + d;
      Corners[3].y = Corners[1].y + d;
    } else {
      Corners[0].y = Corners[1].y = d - kTiny;
      Corners[2].y = Corners[3].y = d;
    }
  }
}

void TQxLabel::SetLeftMM(double value) {
  // The shift is taken from the present edge, before any corner moves; the pixel values are
  // renewed afterwards from the new corners.
  ShiftLeftEdge(value - GetLeftMM(), value);
  CalcHorzPixels();
}
void TQxLabel::SetTopMM(double value) {
  ShiftTopEdge(value - GetTopMM(), value);
  CalcVertPixels();
}
void TQxLabel::SetRightMM(double value) {
  ShiftRightEdge(value - GetRightMM(), value);
  CalcHorzPixels();
}
void TQxLabel::SetBottomMM(double value) {
  ShiftBottomEdge(value - GetBottomMM(), value);
  CalcVertPixels();
}

void TQxLabel::CalcHorzPixels() {
  const double left = GetLeftMM();
  const double w = GetRightMM() - left;
  PixelBox.Left = mm2Pix(true, true, false, left);
  // The control is a tenth wider than the box so that overhanging glyphs are not clipped.
  int64_t width = mm2Pix(true, true, true, w * 1.1);
  if (BoxErweitert)
    width += mm2Pix(true, true, true, w / 10);
  PixelBox.Width = static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
  // While Moving is set only PixelBox follows; the control, the property bar and the grips keep
  // their state.
  if (!Moving) {
    // Only the horizontal half is new. Top and height are taken from the control as it stands, and
    // CalcVertPixels does the reverse.
    SetPixelBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

void TQxLabel::CalcVertPixels() {
  const double top = GetTopMM();
  const double h = GetBottomMM() - top;
  PixelBox.Top = mm2Pix(false, true, false, top);
  int64_t height = mm2Pix(false, true, true, h * 1.1);
  if (BoxErweitert)
    height += mm2Pix(false, true, true, h / 10);
  PixelBox.Height = static_cast<int32_t>(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
  if (!Moving) {
    SetPixelBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

void TQxLabel::RotateBy(double angle) {
  Winkel = angle;
  // A virtual call, so a derived kind can turn its corners its own way; the pixel box below is
  // read from whatever corners result.
  RotateCorners();
  const double l = GetLeftMM(), t = GetTopMM();
  PixelBox.Left = mm2Pix(true, true, false, l);
  PixelBox.Top = mm2Pix(false, true, false, t);
  // A control keeps at least one pixel in each direction, even when the turned box is thinner than
  // that.
  PixelBox.Width = std::max(1, mm2Pix(true, true, true, GetRightMM() - l));
  PixelBox.Height = std::max(1, mm2Pix(false, true, true, GetBottomMM() - t));
  if (!Moving)
    SetPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  if (Selected)
    PlaceGrips();
}

void TQxLabel::RotateCorners() {
  DreheEcken(Corners, Winkel);
}

bool TQxLabel::IsSlantedText() {
  // The comparison is exact: even a tiny rounding difference left by a turn counts as slanted.
  return Corners[3].x != Corners[0].x || Corners[1].y != Corners[0].y;
}

bool TQxLabel::IsRotated() const {
  return IstGedreht(Corners[0], Corners[1]);
}

void TQxLabel::ResizeTo(int32_t x, int32_t y) {
  (void)x;
  (void)y;
}

// ---- Fonts --------------------------------------------------------------------------------------

void TQxLabel::PrepareCanvasFont(platform::TCanvas &canvas) const {
  // Sets no size. The size comes with FontScope::use, which reads name, style and pitch from the
  // canvas font, so this has to run before it.
  canvas.Font.setName(q(FontName));
  canvas.Font.setStyle(FontStyle);
  canvas.Font.setColor(FontColor);
}

void TQxLabel::SetFontSize(double sizeMM) {
  FontSizeMM = sizeMM;
  // A character width fitted for the former size no longer applies.
  CharWidthMM = 0;
  FitBoxToText();
}

void TQxLabel::SetFontName(const std::string &name) {
  // Names longer than 255 characters are cut, so one of 300 loses its last 45.
  FontName = name.substr(0, std::min<std::size_t>(name.size(), 255));
  FitBoxToText();
}

void TQxLabel::SetFontStyle(uint8_t style) {
  FontStyle = style;
  FitBoxToText();
}

void TQxLabel::SetFontColor(platform::TColor color) {
  // The colour does not change the text's extent, so the box is not fitted again.
  FontColor = color;
}

void TQxLabel::GetTextExtent(int32_t &width, int32_t &height) {
  platform::TCanvas &canvas = Canvas();
  FontScope scope(canvas);
  PrepareCanvasFont(canvas);
  // Measures the plain text: neither the element's turn nor CharSpacingMM enters the result.
  scope.use(0, mm2Pix(false, true, true, FontSizeMM), mm2Pix(true, true, true, CharWidthMM));
  const QString t = q(GetText());
  width = canvas.TextWidth(t);
  height = canvas.TextHeight(t);
}

void TQxLabel::FitBoxToText() {
  platform::TCanvas &canvas = Canvas();
  const TextWinkel wk = Winkel0();
  const std::string text = GetText();
  int32_t w = 0, h = 0;
  {
    FontScope scope(canvas);
    PrepareCanvasFont(canvas);
    scope.use(wk.Escapement, std::abs(DrawPix(false, true, true, FontSizeMM)),
              mm2Pix(true, true, true, CharWidthMM));
    const QString t = q(text);
    w = canvas.TextWidth(t);
    h = canvas.TextHeight(t);
    // The spacing counts once per character, the last included: 5 characters at 3 pixels add 15.
    // The product is formed in 64 bits and clamped because a stored spacing can be huge.
    if (wk.Theta == 0 && CharSpacingMM != 0)
      w = ClampToInt(int64_t{w} + int64_t{mm2Pix(true, true, true, CharSpacingMM)} *
                                      static_cast<int64_t>(text.size()));
  }
  // Turns the measured text into the upright box around it. At 30 degrees, a text 100 wide and 20
  // high gives a = 17, b = 50, cc = 10 and d = 87, so the box becomes 97 wide and 67 high.
  const double c = std::cos(wk.Theta), s = std::sin(wk.Theta);
  const int32_t a = std::abs(RoundToInt(c * h)), b = std::abs(RoundToInt(s * w));
  const int32_t cc = std::abs(RoundToInt(s * h)), d = std::abs(RoundToInt(c * w));
  // Left and top stay where they are; the box grows or shrinks to the right and downwards.
  SetRightMM(GetLeftMM() + Pix2mm(cc + d, true, true, true));
  SetBottomMM(GetTopMM() + Pix2mm(a + b, false, true, true));
  PlaceGrips();
}

void TQxLabel::FitTextToBox() {
  if (IsRotated())
    return;
  const double l = GetLeftMM(), t = GetTopMM(), b = GetBottomMM(), r = GetRightMM();
  double yL = 0, xT = 0, xB = 0;
  // The edges were picked from these same corner values, so the exact comparison finds a corner
  // each time. The three searches give the corners touching the left, top and bottom edges.
  for (const TQxPunkt &p : Corners)
    if (p.x == l) {
      yL = p.y;
      break;
    }
  for (const TQxPunkt &p : Corners)
    if (p.y == t) {
      xT = p.x;
      break;
    }
  for (const TQxPunkt &p : Corners)
    if (p.y == b) {
      xB = p.x;
      break;
    }
  // For a slanted box the side lengths are distances between touching corners: left to top is the
  // text's height, left to bottom its width.
  double height = std::sqrt((xT - l) * (xT - l) + (t - yL) * (t - yL));
  double width = std::sqrt((xB - l) * (xB - l) + (yL - b) * (yL - b));
  // With upright sides several corners share an edge and the distances above mean nothing, so the
  // plain box extents replace them.
  const bool axisAligned = Corners[0].x == Corners[3].x && Corners[0].y == Corners[1].y;
  if (height == 0 || axisAligned)
    height = b - t;
  if (width == 0 || axisAligned)
    width = r - l;
  FontSizeMM = height;

  const std::string text = GetText();
  const auto n = static_cast<double>(text.size());
  // An empty text has no characters to share the width: only its size follows the box.
  if (text.empty() || width == FitWidthMM) {
    Invalidate();
    return;
  }
  // Remembered so that a later call with the same width changes only the size and leaves the
  // character width alone.
  FitWidthMM = width;
  // A width of 50 mm over 10 characters gives 5 mm each; with 1 mm of spacing the line below makes
  // it (50 - 10) / 10 = 4 mm.
  CharWidthMM = width / n;
  const TextWinkel wk = Winkel0();
  if (wk.Theta == 0 && CharSpacingMM != 0)
    CharWidthMM = (width - CharSpacingMM * n) / n;

  platform::TCanvas &canvas = Canvas();
  {
    FontScope scope(canvas);
    PrepareCanvasFont(canvas);
    const int32_t target = mm2Pix(true, true, true, width);
    const int32_t fontHeight = mm2Pix(false, true, true, FontSizeMM);
    const auto sumOfChars = [&] {
      int64_t sum = 0;
      for (char ch : text)
        sum += canvas.TextWidth(q(std::string(1, ch)));
      return sum;
    };
    scope.use(wk.Escapement, fontHeight, mm2Pix(true, true, true, CharWidthMM));
    int64_t sum = sumOfChars();
    // Zero differs from any width the loop continues with, so the first round is sure to set the
    // font and measure again.
    int32_t last = 0;
    int32_t cur = mm2Pix(true, true, true, CharWidthMM);
    // Each round takes one percent off, as from 5 mm to 4.95 and then 4.9005. The loop ends when
    // the characters fit or the width drops below two pixels, so it also ends when the sum stays
    // above the target.
    while (sum > target && cur >= 2) {
      CharWidthMM -= CharWidthMM / 100;
      cur = mm2Pix(true, true, true, CharWidthMM);
      // Many small steps round to the same pixel width; a new font is made only when that width
      // changes.
      if (cur != last) {
        last = cur;
        scope.use(wk.Escapement, fontHeight, cur);
        sum = sumOfChars();
      }
    }
  }
  Invalidate();
}

// ---- Drawing ------------------------------------------------------------------------------------

void TQxLabel::PrepareTextCanvas(platform::TCanvas &canvas, int mode, std::array<int32_t, 4> &px,
                                 std::array<int32_t, 4> &py, int32_t &xs, int32_t &ys) {
  const double left = GetLeftMM(), top = GetTopMM();
  canvas.Pen.setWidth(1);
  canvas.Pen.setStyle(Pen.Style());
  canvas.Pen.setMode(Pen.Mode());
  canvas.Pen.setColor(Pen.Color());
  canvas.Brush.setColor(Brush.Color());
  canvas.Brush.setStyle(Brush.Style());
  PrepareCanvasFont(canvas);

  if (mode == DrawScreen) {
    const int32_t ox = mm2Pix(true, true, false, left), oy = mm2Pix(false, true, false, top);
    const int32_t maxX = Width() - 1, maxY = Height() - 1;
    for (int i = 0; i < 4; ++i) {
      // Sheet pixels become pixels within the control. With the box starting at 100, a corner at
      // 160 becomes 60, and in a control 50 wide it is held at 49, the last visible column.
      px[i] = std::min(px[i] - ox, maxX);
      py[i] = std::min(py[i] - oy, maxY);
    }
    xs = std::min(xs - ox, maxX);
    ys = std::min(ys - oy, maxY);
  }
}

bool TQxLabel::DrawKind(const TDrawFrame &frame) {
  const std::string original = GetText();
  // The early return also protects the code below, which divides by the text length and cuts off
  // the last character.
  if (original.empty() || DSHidden)
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;

  // The slashed zero is only drawn: text and flag are back when drawing ends.
  std::string text = original;
  if (SlashedZero)
    std::replace(text.begin(), text.end(), '0', SlashedZeroChar);
  const double left = GetLeftMM(), top = GetTopMM(), right = GetRightMM(), bottom = GetBottomMM();
  const auto n = static_cast<double>(text.size());

  std::array<int32_t, 4> px{}, py{};
  for (int i = 0; i < 4; ++i) {
    px[i] = mm2Pix(true, forPaint, false, Corners[i].x);
    py[i] = mm2Pix(false, forPaint, false, Corners[i].y);
  }
  // The start point of the silver copy lies slightly inside the box: for 5 characters in 50 mm it
  // is 50 / (10 * 5) = 1 mm to the right, and a twentieth of the height down.
  int32_t xs = mm2Pix(true, forPaint, false, Corners[0].x + (right - left) / (10 * n));
  int32_t ys = mm2Pix(false, forPaint, false, Corners[0].y + (bottom - top) / 20);

  PrepareTextCanvas(canvas, mode, px, py, xs, ys);

  const TextWinkel wk = Winkel0();
  {
    FontScope scope(canvas);
    scope.use(wk.Escapement, std::abs(DrawPix(false, forPaint, true, FontSizeMM)),
              mm2Pix(true, forPaint, true, CharWidthMM));

    if (BoxErweitert) {
      // Drawn first so that the text itself lies on top of it. Its last character is replaced by a
      // blank.
      canvas.Font.setColor(platform::clSilver);
      canvas.TextOut(xs - x, ys - y, q(text.substr(0, text.size() - 1) + " "));
    }
    canvas.Font.setColor(FontColor);

    // A text still to be entered shows its '|' only while selected.
    std::string shown = text;
    const bool bar = !Selected && !text.empty() && text.back() == '|';
    if (bar)
      shown = text.substr(0, text.size() - 1) + " ";

    // A stored spacing takes precedence. Otherwise the room left in the box is shared among the
    // gaps: 40 mm of box, 32 mm of text and 5 characters give 8 / 4 = 2 mm. A text wider than its
    // box gets a negative value and is drawn closer together. A single character has no gap and is
    // left out, which also avoids dividing by zero.
    double s = CharSpacingMM;
    if (wk.Theta == 0 && s == 0 && shown.size() > 1 && (bar || !EnteredAtPrint))
      s = ((right - left) - Pix2mm(canvas.TextWidth(q(shown)), true, forPaint, true)) /
          static_cast<double>(shown.size() - 1);

    if (s == 0 || wk.Theta != 0) {
      // A turned text takes this path whatever its spacing: it is drawn in one piece from the
      // first corner, and the font carries the angle.
      canvas.TextOut(px[0] - x, py[0] - y, q(shown));
    } else {
      std::vector<QPoint> at;
      std::vector<QString> zeichen;
      const std::vector<int> davor = canvas.PrefixWidths(q(shown));
      // Byte i of the text is paired with prefix width i, so this counts on one byte per
      // character. With s = 2 mm, the third character starts 4 mm plus the widths of the first two
      // after the first corner.
      for (std::size_t i = 0; i < shown.size(); ++i) {
        // Summed wide: a stored spacing may push a character far beyond any canvas.
        const int64_t cx = int64_t{px[0]} - x +
                           mm2Pix(true, forPaint, true, static_cast<double>(i) * s) + davor[i];
        at.emplace_back(ClampToInt(cx), py[0] - y);
        zeichen.push_back(q(std::string(1, shown[i])));
      }
      platform::TextOutEach(canvas, at, zeichen);
    }
  }

  if (frame.OwnControl && !AufVorschau())
    DrawAskAtPrintFrame(canvas, wk, px, py);
  return true;
}

void TQxLabel::DrawAskAtPrintFrame(platform::TCanvas &canvas, const TextWinkel &wk,
                                   const std::array<int32_t, 4> &px,
                                   const std::array<int32_t, 4> &py) {
  if (!AskAtPrint)
    return;
  canvas.Pen.setColor(platform::clRed);
  if (wk.Theta != 0)
    canvas.Polygon(
        {QPoint(px[0], py[0]), QPoint(px[1], py[1]), QPoint(px[2], py[2]), QPoint(px[3], py[3])});
  else
    canvas.Polygon({QPoint(0, 0), QPoint(Width() - 1, 0), QPoint(Width() - 1, Height() - 1),
                    QPoint(0, Height() - 1)});
  // The pen goes back to the element's colour so that the red does not reach later drawing.
  canvas.Pen.setColor(Pen.Color());
}

// ---- Record -------------------------------------------------------------------------------------

void TQxLabel::WriteFields(ShapeWriter &w) {
  // The order of the writes is the stored format, and ReadLabelFields takes the same sequence
  // after the letter. Moving a field makes existing records unreadable.
  const std::string text = GetText();
  if (text.empty())
    return; // an empty text is not stored at all
  w.WriteChar(GetTypeLetter());
  w.WriteInt(static_cast<int32_t>(FontColor));
  w.WriteMM(FontSizeMM);
  w.WriteStr(FontName);
  w.WriteByte(FontStyle);
  w.WriteStr(text);
  w.WriteBool(AskAtPrint);
  for (const TQxPunkt &p : Corners) {
    w.WriteMM(p.x);
    w.WriteMM(p.y);
  }
  for (const auto &list : OptConditions)
    w.WriteBedingungen(list);
  for (const std::string &t : OptTexts)
    w.WriteStr(t);
  // The reader decides by this number which of the following fields exist. A further field belongs
  // after CharSpacingMM, with a higher number here and a matching test in the reader.
  w.WriteInt(15);
  w.WriteMM(CharWidthMM);
  w.WriteBool(SlashedZero);
  w.WriteInt(DSNummer);
  w.WriteMM(CharSpacingMM);
  TQxShape::WriteFields(w);
}

bool TQxLabel::ReadLabelFields(ShapeReader &r) {
  // Fields are filled as they are read, so a failure halfway leaves the earlier ones changed; the
  // caller must go by the result.
  int32_t color = 0;
  if (!r.ReadInt(color))
    return false;
  FontColor = static_cast<platform::TColor>(color);
  if (!r.ReadMM(FontSizeMM) || !r.ReadStr(FontName) || !r.ReadByte(FontStyle))
    return false;
  std::string text;
  if (!r.ReadStr(text))
    return false;
  SetText(text);
  if (!r.ReadBool(AskAtPrint))
    return false;
  for (TQxPunkt &p : Corners)
    if (!r.ReadMM(p.x) || !r.ReadMM(p.y))
      return false;
  for (auto &list : OptConditions) {
    list.clear();
    if (!r.ReadBedingungen(list))
      return false;
  }
  for (std::string &t : OptTexts)
    if (!r.ReadStr(t))
      return false;
  int32_t version = 0;
  if (!r.ReadInt(version))
    return false;
  // A record too old for a field leaves its present value: version 5 supplies CharWidthMM and
  // SlashedZero, while DSNummer and CharSpacingMM stay 0 in a new element.
  if (version > 1 && !r.ReadMM(CharWidthMM))
    return false;
  if (version > 2 && !r.ReadBool(SlashedZero))
    return false;
  if (version > 6 && !r.ReadInt(DSNummer))
    return false;
  if (version > 9 && !r.ReadMM(CharSpacingMM))
    return false;
  return true;
}

bool TQxLabel::ReadRecord(ShapeReader &r) {
  if (!ReadLabelFields(r))
    return false;
  const bool ok = TQxShape::ReadRecord(r);
  // The optional texts can be chosen only after the conditions and texts above have been read.
  if (AufVorschau())
    SelectOptionalText();
  return ok;
}

// ---- Print-time features ------------------------------------------------------------------------

void TQxLabel::CheckDSNummer(int32_t count) {
  // With a count of 3, number 4 is hidden, 3 is shown, and 2 keeps its present state. Number 0 is
  // never hidden. DrawKind draws nothing while DSHidden is set.
  if (DSNummer > count && DSNummer > 0)
    DSHidden = true;
  else if (DSNummer == count)
    DSHidden = false;
}

bool TQxLabel::SelectOptionalText() {
  // Once a text has been chosen it stays, and the conditions are not tested again.
  if (BedingungenGeprueft)
    return true;
  bool result = false;
  // The order of the four lists is their priority, since the search stops at the first that holds.
  for (std::size_t k = 0; k < 4; ++k) {
    if (logbook::CheckBedingungen(2, OptConditions[k], 2, false)) {
      SetText(OptTexts[k]);
      result = true;
      break;
    }
  }
  // Set only on a match, so a call that found nothing lets the next one test again.
  BedingungenGeprueft = result;
  return result;
}

bool TQxLabel::AskText() {
  // Cleared before the dialog opens, so a cancelled prompt is not repeated either.
  AskAtPrint = false; // each text is asked once
  // DrawKind reads this: without an entry bar, such a text keeps its natural character distances
  // instead of being spread over the box.
  EnteredAtPrint = true;
  bool result = false;
  auto dialog = std::make_unique<TDialogText>(parentWidget());
  // May be null when no label is current; the hook then receives empty formats and 0.
  const logbook::TLabelRec *label = logbook::AktLabel;
  platform::Dienst(labelHooks().BuildLabelVorschau, "LabelHooks.BuildLabelVorschau",
                   label ? label->Etikettenformat.str() : std::string(),
                   label ? label->Kartenformat.str() : std::string(), label ? label->EMailArt : 0,
                   dialog->LabelBlatt, dialog->Labeluntergrund, 0, 0, 0, 0);
  platform::Dienst(labelHooks().LoadLabel, "LabelHooks.LoadLabel", dialog->LabelBlatt);
  dialog->eText->SetTextValue(withoutBar(GetText()));
  if (dialog->ShowModal() == platform::mrOk) {
    std::string entered;
    dialog->eText->GetValue(entered);
    SetText(entered);
    result = true;
  } else {
    SetText("|"); // drawn as a single blank: nothing visible is printed
  }
  return result;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxLabel::SetupEigenschaften() {
  // The base prepares the shared controls first, and the changes below then adapt them to a text.
  // Each control may be missing in the host, hence the null tests.
  TQxShape::SetupEigenschaften();
  TMaskenEditorHost *ed = editorFor(*this);
  if (Loading || ed == nullptr)
    return;
  for (QWidget *w :
       {static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eLinie), static_cast<QWidget *>(ed->eStyle)})
    if (w)
      w->setEnabled(false);
  if (ed->PanelText) {
    ed->PanelText->setEnabled(true);
    ed->PanelText->setVisible(true);
  }
  // A shared control relabelled for this kind; for a text it carries SlashedZero, and eSpezial2
  // below carries CharSpacingMM.
  if (ed->checkSpezial) {
    ed->checkSpezial->setText(QStringLiteral("Null durchstreichen"));
    ed->checkSpezial->setEnabled(true);
    ed->checkSpezial->setVisible(true);
    platform::setHelpContext(ed->checkSpezial, 100010024);
  }
  if (ed->eDSNummer) {
    ed->eDSNummer->setVisible(true);
    ed->eDSNummer->setEnabled(true);
  }
  if (ed->lDSNummer)
    ed->lDSNummer->setVisible(true);
  if (ed->lSpezial2) {
    ed->lSpezial2->setCaption(QStringLiteral("Zeichenabstand (mm)"));
    ed->lSpezial2->setVisible(true);
  }
  if (ed->eSpezial2) {
    ed->eSpezial2->setVisible(true);
    ed->eSpezial2->setEnabled(true);
  }
  if (ed->btnoptionenoptional)
    ed->btnoptionenoptional->setEnabled(true);
  if (ed->loptionenoptional)
    ed->loptionenoptional->setVisible(true);
  for (QAction *a : {ed->mmGroesse, ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln})
    if (a)
      a->setEnabled(false);
}

void TQxLabel::ShowEigenschaften() {
  TMaskenEditorHost *ed = editorFor(*this);
  // Another element may own the property bar, and a fill already under way must not start again
  // from within.
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // Writing to the controls can trigger their change handling; while this flag is set,
  // ApplyEigenschaften returns at once and does not take half-filled controls as input.
  ed->EigenschaftenFuellen = true;
  if (ed->eText)
    ed->eText->setText(q(withoutBar(GetText())));
  SetEditValue(ed->eSGroesse, FontSizeMM);
  ed->SelectSchrift(FontName);
  ed->ShowSchrifttyp(FontStyle);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(SlashedZero);
  SetEditValue(ed->eDSNummer, DSNummer);
  SetEditValue(ed->eSpezial2, CharSpacingMM);
  ShowTextColour(FontColor);
  ed->EigenschaftenFuellen = false;
}

void TQxLabel::ApplyEigenschaften() {
  TMaskenEditorHost *ed = editorFor(*this);
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  CharSpacingMM = GetEditValue(ed->eSpezial2);
  const double size = GetEditValue(ed->eSGroesse);
  // The line shows the text without its entry bar: unchanged, the text keeps it.
  if (ed->eText) {
    const std::string neu = platform::fromQString(ed->eText->text());
    if (neu != withoutBar(GetText()))
      SetText(neu);
  }
  // Font, style, zero and colour are read into locals before the base runs, so that the old fields
  // remain for comparison and a refill of the controls in between cannot lose the choices.
  const std::string name = GewaehlteSchrift(*ed, FontName);
  const uint8_t style = GewaehlterSchrifttyp(*ed, FontStyle);
  const bool slashed = ed->checkSpezial && ed->checkSpezial->isChecked();
  DSNummer = RoundToInt(GetEditValue(ed->eDSNummer));
  const platform::TColor color = ChosenTextColour(FontColor);
  const platform::TColor pen = Pen.Color();
  TQxShape::ApplyEigenschaften();
  // With the text colour unchanged, the pen returns to its value from before the base call; with a
  // new colour it keeps what the base has set.
  if (color == FontColor)
    Pen.setColor(pen);

  // Fitting the box below calls ShowEigenschaften through the edge setters. The flag suppresses
  // those refreshes, and one complete refresh follows at the end.
  ed->EigenschaftenFuellen = true;
  SlashedZero = slashed;
  // Only a changed font fits the box to the text again: a box the user sized, or one measured
  // with another machine's fonts, stays as stored.
  const bool schriftNeu = size != FontSizeMM || style != FontStyle || name != FontName;
  if (size != FontSizeMM)
    CharWidthMM = 0;
  FontSizeMM = size;
  FontStyle = style;
  // Size and style are already assigned directly, so this single call fits the box once for all
  // three changes.
  if (schriftNeu)
    SetFontName(name);
  SetFontColor(color);
  ed->EigenschaftenFuellen = false;
  ShowEigenschaften();
  PlaceGrips();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterTextKind() {
  RegisterElementKind('T', [](QWidget *container) -> TQxElement * {
    // The factory yields an empty element with Loading still set, ready to be filled from a
    // record.
    return new TQxLabel(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapes
