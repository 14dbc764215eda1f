#pragma once

// The class library's canvas over any QPainter (a widget, a QImage, a printer page), with the
// drawing rules of the Windows GDI that the drawing code is written against:
// - no antialiasing, for shapes and text alike;
// - a line leaves out its end pixel (MoveTo/LineTo, Polyline);
// - Rectangle, RoundRect and Ellipse leave out the right column and the bottom row of their
//   box; with a clear pen the filled area is one pixel smaller still;
// - Arc, Chord-free Pie: the start and end points are rays from the centre of the box, the arc
//   runs counter-clockwise from the start ray to the end ray; one ray twice is the whole
//   ellipse;
// - polygons fill odd-even (alternate);
// - a pen wider than one pixel draws solid with round ends and joins whatever its style;
//   a one-pixel styled pen draws the GDI dash patterns, its gaps filled with the brush colour
//   under a solid brush and left transparent otherwise;
// - hatch brushes leave their gaps transparent;
// - TextOut's reference point is the top-left corner of the character cell; the cell is filled
//   with the brush colour under a solid brush and left transparent otherwise;
// - pen modes are raster operations. A PDF (or other vector) page cannot combine with what is
//   already there, so on PDF pages every mode draws as pmCopy.
// Colours are TColor values, converted only through toQColor.

#include "platform/gui/colors.h"
#include "platform/gui/fonts.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace quivel::platform {

// Ordinals are those the records store (a byte each).
enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
};

enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor,
};

enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};

enum TFillStyle : uint8_t { fsSurface, fsBorder };

// A rectangle as the class library passes it: right and bottom are the first pixel outside.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect &) const = default;
};
inline TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}

class TPen {
public:
  TPen() = default;
  TPen(const TPen &other) { copyValues(other); }
  TPen &operator=(const TPen &other);
  // Takes the other pen's values and reports the change.
  void Assign(const TPen &other) { *this = other; }

  TColor Color() const { return color_; }
  void setColor(TColor color);
  // Pixels; 0 draws as 1.
  int Width() const { return width_; }
  void setWidth(int width);
  TPenStyle Style() const { return style_; }
  void setStyle(TPenStyle style);
  TPenMode Mode() const { return mode_; }
  void setMode(TPenMode mode);

  std::function<void()> OnChange;

private:
  void copyValues(const TPen &other);
  void changed();

  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

class TBrush {
public:
  TBrush() = default;
  TBrush(const TBrush &other) { copyValues(other); }
  TBrush &operator=(const TBrush &other);
  void Assign(const TBrush &other) { *this = other; }

  TColor Color() const { return color_; }
  void setColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void setStyle(TBrushStyle style);

  std::function<void()> OnChange;

private:
  void copyValues(const TBrush &other);
  void changed();

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

// Drawing with GDI rules onto a painter. A canvas may exist without a painter (a control's
// canvas outside its paint event): it then measures text for its device and draws nothing.
// The pen, brush and font are read at every call, so changes take effect at the next one.
class TCanvas {
public:
  // A canvas that measures for the given device (the screen when null) and draws nothing
  // until a painter is bound.
  explicit TCanvas(const QPaintDevice *device = nullptr);
  // A canvas on an active painter (not owned).
  explicit TCanvas(QPainter *painter);
  // A canvas on a picture: owns a painter on it until destroyed or Release()d.
  explicit TCanvas(QImage *image);
  ~TCanvas();
  TCanvas(const TCanvas &) = delete;
  TCanvas &operator=(const TCanvas &) = delete;

  // Binds a painter (nullptr unbinds); the painter's state is set up for GDI drawing.
  void setPainter(QPainter *painter);
  QPainter *painter() const { return painter_; }
  // Ends an owned painter early (the picture can then be used elsewhere).
  void Release();

  TPen Pen;
  TBrush Brush;
  TFont Font;

  QPoint PenPos() const { return penPos_; }
  void setPenPos(QPoint p) { penPos_ = p; }

  void MoveTo(int x, int y);
  // Draws from the pen position to (x, y) without (x, y) itself; the pen position moves there.
  void LineTo(int x, int y);
  // Lines through the points, the last point left out.
  void Polyline(const std::vector<QPoint> &points);
  // The closed polygon filled odd-even with the brush and outlined with the pen.
  void Polygon(const std::vector<QPoint> &points);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Corners are quarters of an ellipse of width x3 and height y3.
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // The arc of the ellipse in the box from the start ray (towards (x3, y3)) counter-clockwise
  // to the end ray (towards (x4, y4)).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // The sector of the same arc, closed by the two radii and filled with the brush.
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Fills the rectangle with the brush (no outline, right and bottom edge excluded).
  void FillRect(const TRect &r);

  // Text in the font's colour with its top-left cell corner at (x, y); a taken-over rotated
  // font turns it about that point. The pen position is not changed.
  void TextOut(int x, int y, const QString &text);
  // The extent of the text in the current font, unrotated.
  int TextWidth(const QString &text) const;
  int TextHeight(const QString &text) const;
  QSize TextExtent(const QString &text) const;
  // TextWidth of each beginning of the text, from the empty one to all but the last character:
  // where text placed character by character puts each character.
  std::vector<int> PrefixWidths(const QString &text) const;

  // The colour of a pixel of a picture canvas; 0xFFFFFFFF (CLR_INVALID) elsewhere.
  TColor Pixel(int x, int y) const;
  void setPixel(int x, int y, TColor color);

  // Fills with the brush from (x, y): fsSurface the 4-connected area of the given colour,
  // fsBorder everything up to the given colour. Pictures only.
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  // Draws a picture with its top-left corner at (x, y), or stretched into the rectangle
  // (without smoothing).
  void Draw(int x, int y, const QImage &picture);
  void StretchDraw(const TRect &r, const QImage &picture);

  // The device's resolution (the screen's 96 dpi when there is no device).
  int dpiX() const;
  int dpiY() const;

private:
  void beginGdiState();
  bool applyPen(bool forOutline);
  void applyBrush();
  bool applyMode();
  void strokeLine(QPoint from, QPoint to);
  void fillAndStroke(const class QPainterPath &fill, const class QPainterPath &outline,
                     bool closedOutline);
  QImage *pictureDevice() const;
  const QPaintDevice *metricsDevice() const;
  QFont qFont() const;
  int dashPhase_ = 0;

  QPainter *painter_ = nullptr;
  QPainter *ownPainter_ = nullptr;
  const QPaintDevice *device_ = nullptr;
  QPoint penPos_;
};

} // namespace quivel::platform
