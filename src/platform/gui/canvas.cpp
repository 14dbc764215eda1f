#include "platform/gui/canvas.h"

#include "platform/gui/canvastext.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <QScreen>

#include <array>
#include <cmath>
#include <cstdlib>

namespace quivel::platform {

namespace {

constexpr TColor kInvalidColor = 0xFFFFFFFF;

// The dash patterns of a one-pixel GDI pen, in pixels: on, off, on, off ...
std::vector<int> dashPattern(TPenStyle style) {
  switch (style) {
  case psDash:
    return {18, 6};
  case psDot:
    return {3, 3};
  case psDashDot:
    return {9, 6, 3, 6};
  case psDashDotDot:
    return {9, 3, 3, 3, 3, 3};
  default:
    return {};
  }
}

QPainter::CompositionMode compositionOf(TPenMode mode) {
  switch (mode) {
  case pmBlack:
    return QPainter::RasterOp_ClearDestination;
  case pmWhite:
    return QPainter::RasterOp_SetDestination;
  case pmNot:
    return QPainter::RasterOp_NotDestination;
  case pmNotCopy:
    return QPainter::RasterOp_NotSource;
  case pmMergePenNot:
    return QPainter::RasterOp_SourceOrNotDestination;
  case pmMaskPenNot:
    return QPainter::RasterOp_SourceAndNotDestination;
  case pmMergeNotPen:
    return QPainter::RasterOp_NotSourceOrDestination;
  case pmMaskNotPen:
    return QPainter::RasterOp_NotSourceAndDestination;
  case pmMerge:
    return QPainter::RasterOp_SourceOrDestination;
  case pmNotMerge:
    return QPainter::RasterOp_NotSourceAndNotDestination;
  case pmMask:
    return QPainter::RasterOp_SourceAndDestination;
  case pmNotMask:
    return QPainter::RasterOp_NotSourceOrNotDestination;
  case pmXor:
    return QPainter::RasterOp_SourceXorDestination;
  case pmNotXor:
    return QPainter::RasterOp_NotSourceXorDestination;
  default:
    return QPainter::CompositionMode_SourceOver;
  }
}

Qt::BrushStyle qtBrushStyle(TBrushStyle style) {
  switch (style) {
  case bsSolid:
    return Qt::SolidPattern;
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::FDiagPattern;
  case bsBDiagonal:
    return Qt::BDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  default:
    return Qt::NoBrush;
  }
}

// The pixels of a one-pixel line from a to b, b itself left out (Bresenham).
std::vector<QPoint> linePixels(QPoint a, QPoint b) {
  std::vector<QPoint> pixels;
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  pixels.reserve(static_cast<size_t>(std::max(dx, -dy)));
  while (x != b.x() || y != b.y()) {
    pixels.emplace_back(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return pixels;
}

// The parametric angle (degrees, counter-clockwise) at which the ray from the centre towards
// p meets an ellipse with the half axes a and b: Qt's arcs take parametric angles, the
// canvas takes rays.
double parametricAngle(QPointF centre, QPointF p, double a, double b) {
  const double dx = p.x() - centre.x();
  const double dy = centre.y() - p.y();
  if (dx == 0 && dy == 0)
    return 0;
  const double t = std::atan2(dy / std::max(b, 0.5), dx / std::max(a, 0.5));
  return t * 180.0 / M_PI;
}

} // namespace

// ---- TPen / TBrush ---------------------------------------------------------------------

TPen &TPen::operator=(const TPen &other) {
  if (this != &other) {
    copyValues(other);
    changed();
  }
  return *this;
}
void TPen::copyValues(const TPen &other) {
  color_ = other.color_;
  width_ = other.width_;
  style_ = other.style_;
  mode_ = other.mode_;
}
void TPen::setColor(TColor color) {
  color_ = color;
  changed();
}
void TPen::setWidth(int width) {
  width_ = std::max(0, width);
  changed();
}
void TPen::setStyle(TPenStyle style) {
  style_ = style;
  changed();
}
void TPen::setMode(TPenMode mode) {
  mode_ = mode;
  changed();
}
void TPen::changed() {
  if (OnChange)
    OnChange();
}

TBrush &TBrush::operator=(const TBrush &other) {
  if (this != &other) {
    copyValues(other);
    changed();
  }
  return *this;
}
void TBrush::copyValues(const TBrush &other) {
  color_ = other.color_;
  style_ = other.style_;
}
void TBrush::setColor(TColor color) {
  color_ = color;
  changed();
}
void TBrush::setStyle(TBrushStyle style) {
  style_ = style;
  changed();
}
void TBrush::changed() {
  if (OnChange)
    OnChange();
}

// ---- TCanvas ---------------------------------------------------------------------------

TCanvas::TCanvas(const QPaintDevice *device) : device_(device) {}

TCanvas::TCanvas(QPainter *painter) {
  setPainter(painter);
}

TCanvas::TCanvas(QImage *image) {
  ownPainter_ = new QPainter(image);
  setPainter(ownPainter_);
}

TCanvas::~TCanvas() {
  Release();
}

void TCanvas::Release() {
  if (ownPainter_) {
    if (painter_ == ownPainter_)
      painter_ = nullptr;
    ownPainter_->end();
    delete ownPainter_;
    ownPainter_ = nullptr;
  }
}

void TCanvas::setPainter(QPainter *painter) {
  painter_ = painter;
  if (painter_) {
    device_ = painter_->device();
    beginGdiState();
  }
}

void TCanvas::beginGdiState() {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

const QPaintDevice *TCanvas::metricsDevice() const {
  return painter_ ? painter_->device() : device_;
}

int TCanvas::dpiX() const {
  const QPaintDevice *device = metricsDevice();
  return device ? device->logicalDpiX() : 96;
}

int TCanvas::dpiY() const {
  const QPaintDevice *device = metricsDevice();
  return device ? device->logicalDpiY() : 96;
}

QImage *TCanvas::pictureDevice() const {
  if (painter_ && painter_->device() && painter_->device()->devType() == QInternal::Image)
    return static_cast<QImage *>(painter_->device());
  return nullptr;
}

namespace {

bool sameLogFont(const LOGFONT &a, const LOGFONT &b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         a.lfFaceName == b.lfFaceName;
}

// A font and its metrics as one kind of device measures it.
struct FontEntry {
  LOGFONT logFont;
  int devType = -1, dpiX = -1, dpiY = -1;
  QFont font;
  QFontMetrics metrics{QFont()};
  // Extents measured in this font: the same strings (and their beginnings, for text placed
  // character by character) are measured on every label.
  QHash<QString, QSize> extents;
  // The widths of the beginnings of the lines drawn character by character.
  QHash<QString, std::vector<int>> prefixes;
  // The font's own glyphs, for drawing a line as one run (looked up once).
  QRawFont roh;
  bool rohGeprueft = false;
};

// A widget measures by the resolution of its screen. With one screen or none that is the same
// for every widget, and finding a widget's screen took longer than measuring its text.
QPoint logicalDpi(const QPaintDevice *device) {
  if (device == nullptr)
    return {-1, -1};
  if (device->devType() == QInternal::Widget) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
      return {72, 72};
    if (screens.size() == 1)
      return {qRound(screens.front()->logicalDotsPerInchX()),
              qRound(screens.front()->logicalDotsPerInchY())};
  }
  return {device->logicalDpiX(), device->logicalDpiY()};
}

// Text is drawn and measured character by character, so the same few fonts are asked for over
// and over; building a QFont and its metrics each time cost more than the text itself. The
// recently used ones are kept per kind and resolution of device (what the metrics depend on).
FontEntry &fontFor(const LOGFONT &logFont, const QPaintDevice *device) {
  // Kept to the end of the process: fonts must not be destroyed after the application object.
  static std::array<FontEntry, 16> &entries = *new std::array<FontEntry, 16>();
  static std::size_t next = 0;
  const int devType = device ? device->devType() : -1;
  const QPoint dpi = logicalDpi(device);
  const int dpiX = dpi.x(), dpiY = dpi.y();
  for (FontEntry &e : entries)
    if (e.devType == devType && e.dpiX == dpiX && e.dpiY == dpiY && sameLogFont(e.logFont, logFont))
      return e;
  FontEntry &e = entries[next];
  next = (next + 1) % entries.size();
  e.logFont = logFont;
  e.devType = devType;
  e.dpiX = dpiX;
  e.dpiY = dpiY;
  e.font = qFontFromLogFont(logFont, device);
  e.metrics = QFontMetrics(e.font, device);
  e.extents.clear();
  e.prefixes.clear();
  e.roh = QRawFont();
  e.rohGeprueft = false;
  return e;
}

// The extent of a text in the entry's font, measured once per string.
QSize extentIn(FontEntry &entry, const QString &text) {
  if (auto it = entry.extents.constFind(text); it != entry.extents.constEnd())
    return *it;
  if (entry.extents.size() >= 4096)
    entry.extents.clear();
  const QFontMetrics &metrics = entry.metrics;
  return *entry.extents.insert(
      text, QSize(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()));
}

} // namespace

QFont TCanvas::qFont() const {
  return fontFor(Font.logFont(), metricsDevice()).font;
}

bool TCanvas::applyMode() {
  if (Pen.Mode() == pmNop)
    return false;
  // Vector pages (PDF, SVG) have no raster operations: there every mode draws as pmCopy.
  const bool raster =
      painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
  painter_->setCompositionMode(raster ? compositionOf(Pen.Mode())
                                      : QPainter::CompositionMode_SourceOver);
  return true;
}

bool TCanvas::applyPen(bool forOutline) {
  if (Pen.Style() == psClear || !forOutline) {
    painter_->setPen(Qt::NoPen);
    return false;
  }
  QPen pen(toQColor(Pen.Color()));
  if (Pen.Width() > 1) {
    // A geometric GDI pen: solid whatever its style, round ends and joins.
    pen.setWidth(Pen.Width());
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::vector<int> dashes = dashPattern(Pen.Style());
    if (!dashes.empty()) {
      QList<qreal> pattern;
      for (int d : dashes)
        pattern.append(d);
      pen.setDashPattern(pattern);
    }
  }
  painter_->setPen(pen);
  // The gaps of a styled pen take the background: the brush colour under a solid brush.
  if (Brush.Style() == bsSolid) {
    painter_->setBackgroundMode(Qt::OpaqueMode);
    painter_->setBackground(toQColor(Brush.Color()));
  } else {
    painter_->setBackgroundMode(Qt::TransparentMode);
  }
  return true;
}

void TCanvas::applyBrush() {
  const Qt::BrushStyle style = qtBrushStyle(Brush.Style());
  if (style == Qt::NoBrush) {
    painter_->setBrush(Qt::NoBrush);
    return;
  }
  painter_->setBrush(QBrush(toQColor(Brush.Color()), style));
  // Hatch gaps stay transparent.
  painter_->setBackgroundMode(Qt::TransparentMode);
}

void TCanvas::strokeLine(QPoint from, QPoint to) {
  if (Pen.Style() == psClear || from == to)
    return;
  if (Pen.Width() > 1 || !pictureDevice()) {
    // Wide pens have round ends, where the left-out end pixel does not show; vector pages
    // take the line as it is.
    if (!applyPen(true))
      return;
    painter_->setBrush(Qt::NoBrush);
    if (Pen.Width() > 1)
      painter_->drawLine(from, to);
    else
      painter_->drawLine(QLineF(from, to));
    return;
  }
  // One-pixel lines on pictures are set pixel by pixel, so the end pixel and the dash pattern
  // follow the GDI exactly.
  const std::vector<QPoint> pixels = linePixels(from, to);
  const std::vector<int> dashes = dashPattern(Pen.Style());
  int period = 0;
  for (int d : dashes)
    period += d;
  std::vector<QPoint> ink, gap;
  ink.reserve(pixels.size());
  for (const QPoint &p : pixels) {
    bool on = true;
    if (period > 0) {
      int pos = dashPhase_ % period, i = 0;
      while (pos >= dashes[static_cast<size_t>(i)]) {
        pos -= dashes[static_cast<size_t>(i)];
        ++i;
      }
      on = (i % 2) == 0;
    }
    ++dashPhase_;
    (on ? ink : gap).push_back(p);
  }
  painter_->setBrush(Qt::NoBrush);
  QPen pen(toQColor(Pen.Color()), 1);
  pen.setCapStyle(Qt::SquareCap);
  painter_->setPen(pen);
  if (!ink.empty())
    painter_->drawPoints(ink.data(), static_cast<int>(ink.size()));
  if (!gap.empty() && Brush.Style() == bsSolid) {
    pen.setColor(toQColor(Brush.Color()));
    painter_->setPen(pen);
    painter_->drawPoints(gap.data(), static_cast<int>(gap.size()));
  }
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  const QPoint from = penPos_;
  penPos_ = QPoint(x, y);
  if (!painter_)
    return;
  painter_->save();
  if (applyMode()) {
    dashPhase_ = 0;
    strokeLine(from, penPos_);
  }
  painter_->restore();
}

void TCanvas::Polyline(const std::vector<QPoint> &points) {
  if (!painter_ || points.size() < 2)
    return;
  painter_->save();
  if (applyMode()) {
    if (Pen.Width() > 1 || !pictureDevice()) {
      if (applyPen(true)) {
        painter_->setBrush(Qt::NoBrush);
        painter_->drawPolyline(points.data(), static_cast<int>(points.size()));
      }
    } else {
      dashPhase_ = 0;
      for (size_t i = 1; i < points.size(); ++i)
        strokeLine(points[i - 1], points[i]);
    }
  }
  painter_->restore();
}

void TCanvas::fillAndStroke(const QPainterPath &fill, const QPainterPath &outline,
                            bool closedOutline) {
  if (!painter_)
    return;
  painter_->save();
  if (applyMode()) {
    if (!fill.isEmpty() && Brush.Style() != bsClear) {
      painter_->setPen(Qt::NoPen);
      applyBrush();
      painter_->drawPath(fill);
    }
    if (!outline.isEmpty() && applyPen(true)) {
      painter_->setBrush(Qt::NoBrush);
      painter_->drawPath(outline);
    }
  }
  (void)closedOutline;
  painter_->restore();
}

namespace {

// The geometric box of a GDI figure: the pen runs from the left/top pixel to the
// right/bottom pixel that is still inside (right and bottom are the first pixels outside).
// An inside-frame pen wider than one pixel keeps its whole width inside the box. Qt's aliased
// curves reach those pixels symmetrically only from half-pixel positions, so curved outlines
// take the box shifted by half a pixel (Curve); straight ones and all fills take it as it is.
enum class BoxUse { Straight, Curve };
QRectF figureBox(int x1, int y1, int x2, int y2, const TPen &pen, BoxUse use = BoxUse::Straight) {
  if (x2 < x1)
    std::swap(x1, x2);
  if (y2 < y1)
    std::swap(y1, y2);
  QRectF box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
  if (pen.Style() == psInsideFrame && pen.Width() > 1) {
    const double inset = (pen.Width() - 1) / 2.0;
    box.adjust(inset, inset, -inset, -inset);
  }
  if (use == BoxUse::Curve && pen.Width() <= 1)
    box.translate(0.5, 0.5);
  return box;
}

} // namespace

void TCanvas::Polygon(const std::vector<QPoint> &points) {
  if (points.size() < 2)
    return;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.moveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i)
    path.lineTo(points[i]);
  path.closeSubpath();
  fillAndStroke(path, path, true);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  QPainterPath path;
  path.addRect(figureBox(x1, y1, x2, y2, Pen));
  fillAndStroke(path, path, true);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  const double rx = std::abs(x3) / 2.0, ry = std::abs(y3) / 2.0;
  QPainterPath fill, outline;
  fill.addRoundedRect(figureBox(x1, y1, x2, y2, Pen), rx, ry);
  outline.addRoundedRect(figureBox(x1, y1, x2, y2, Pen, BoxUse::Curve), rx, ry);
  fillAndStroke(fill, outline, true);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QPainterPath fill, outline;
  fill.addEllipse(figureBox(x1, y1, x2, y2, Pen));
  outline.addEllipse(figureBox(x1, y1, x2, y2, Pen, BoxUse::Curve));
  fillAndStroke(fill, outline, true);
}

void TCanvas::FillRect(const TRect &r) {
  if (!painter_ || Brush.Style() == bsClear)
    return;
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  applyBrush();
  painter_->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), painter_->brush());
  painter_->restore();
}

namespace {

struct ArcGeometry {
  QRectF box;
  double start = 0;
  double sweep = 360;
};

ArcGeometry arcGeometry(QRectF box, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                        int y4) {
  ArcGeometry g;
  g.box = box;
  // The rays start at the centre of the box the caller gave.
  const QPointF centre((x1 + x2) / 2.0, (y1 + y2) / 2.0);
  const double a = std::abs(x2 - x1) / 2.0, b = std::abs(y2 - y1) / 2.0;
  g.start = parametricAngle(centre, QPointF(x3, y3), a, b);
  const double end = parametricAngle(centre, QPointF(x4, y4), a, b);
  double sweep = end - g.start;
  while (sweep <= 1e-9)
    sweep += 360.0;
  g.sweep = sweep;
  return g;
}

} // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const ArcGeometry g =
      arcGeometry(figureBox(x1, y1, x2, y2, Pen, BoxUse::Curve), x1, y1, x2, y2, x3, y3, x4, y4);
  QPainterPath path;
  path.arcMoveTo(g.box, g.start);
  path.arcTo(g.box, g.start, g.sweep);
  fillAndStroke(QPainterPath(), path, false);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  auto sector = [&](const QRectF &box) {
    const ArcGeometry g = arcGeometry(box, x1, y1, x2, y2, x3, y3, x4, y4);
    QPainterPath path;
    if (g.sweep >= 360.0 - 1e-9) {
      path.addEllipse(g.box);
    } else {
      path.moveTo(g.box.center());
      path.arcTo(g.box, g.start, g.sweep);
      path.closeSubpath();
    }
    return path;
  };
  fillAndStroke(sector(figureBox(x1, y1, x2, y2, Pen)),
                sector(figureBox(x1, y1, x2, y2, Pen, BoxUse::Curve)), true);
}

void TCanvas::TextOut(int x, int y, const QString &text) {
  if (!painter_ || text.isEmpty())
    return;
  const FontEntry &entry = fontFor(Font.logFont(), painter_->device());
  const QFont font = entry.font;
  const QFontMetrics metrics = entry.metrics;
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->translate(x, y);
  const int escapement = Font.Escapement();
  if (escapement != 0)
    painter_->rotate(-escapement / 10.0);
  if (Brush.Style() == bsSolid)
    painter_->fillRect(
        QRect(0, 0, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()),
        toQColor(Brush.Color()));
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->setFont(font);
  painter_->setPen(toQColor(Font.Color()));
  painter_->drawText(0, metrics.ascent(), text);
  painter_->restore();
}

namespace {

// The glyphs of single-character pieces as drawText picks them from the font itself: empty when
// a piece is not one character the font has (drawText would take it from a fallback font).
QList<quint32> eigeneGlyphen(const QRawFont &font, const std::vector<QString> &pieces) {
  QString text;
  text.reserve(static_cast<qsizetype>(pieces.size()));
  for (const QString &piece : pieces) {
    if (piece.size() != 1 || piece.front().isSurrogate())
      return {};
    text += piece;
  }
  QList<quint32> glyphs = font.glyphIndexesForString(text);
  if (glyphs.size() != text.size() || glyphs.contains(0u))
    return {};
  return glyphs;
}

} // namespace

void TextOutEach(TCanvas &canvas, const std::vector<QPoint> &at,
                 const std::vector<QString> &pieces) {
  QPainter *painter_ = canvas.painter();
  if (!painter_)
    return;
  const TFont &Font = canvas.Font;
  const TBrush &Brush = canvas.Brush;
  FontEntry &entry = fontFor(Font.logFont(), painter_->device());
  const QFontMetrics &metrics = entry.metrics;
  const int escapement = Font.Escapement();
  const bool fill = Brush.Style() == bsSolid;
  const QColor fillColor = toQColor(Brush.Color());
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setBackgroundMode(Qt::TransparentMode);
  painter_->setFont(entry.font);
  painter_->setPen(toQColor(Font.Color()));
  const QTransform base = painter_->transform();

  // A PDF page takes a glyph as it stands: the characters the font has go without laying each
  // out as a text of its own, and the page holds the same text objects.
  QList<quint32> glyphen;
  const QFont &gemalt = painter_->font();
  const QPaintEngine *engine = painter_->paintEngine();
  if (engine != nullptr && engine->type() == QPaintEngine::Pdf && !gemalt.underline() &&
      !gemalt.strikeOut() && !gemalt.overline()) {
    if (!entry.rohGeprueft) {
      entry.roh = QRawFont::fromFont(gemalt);
      entry.rohGeprueft = true;
    }
    if (entry.roh.isValid())
      glyphen = eigeneGlyphen(entry.roh, pieces);
  }
  QGlyphRun lauf;
  if (!glyphen.isEmpty()) {
    lauf.setRawFont(entry.roh);
    lauf.setPositions({QPointF(0, metrics.ascent())});
  }

  if (!glyphen.isEmpty() && escapement == 0) {
    // Upright on a PDF page: the cells and glyphs go where they went, in the same order, but
    // placed by their own coordinates; a moved origin and a pen saved and restored per
    // character would each write a graphics state of their own into the page.
    const QPen schrift(toQColor(Font.Color()));
    const std::size_t n = std::min(pieces.size(), at.size());
    if (!fill) {
      // Without cell backgrounds nothing comes between the glyphs: the line goes out as one
      // run, each glyph at its own place and in the same order.
      QList<quint32> ids;
      QList<QPointF> orte;
      ids.reserve(static_cast<qsizetype>(n));
      orte.reserve(static_cast<qsizetype>(n));
      for (std::size_t i = 0; i < n; ++i) {
        ids.push_back(glyphen[static_cast<qsizetype>(i)]);
        orte.push_back(QPointF(at[i].x(), at[i].y() + metrics.ascent()));
      }
      lauf.setGlyphIndexes(ids);
      lauf.setPositions(orte);
      painter_->drawGlyphRun(QPointF(0, 0), lauf);
      painter_->restore();
      return;
    }
    // Each cell's background, then its glyph: a glyph's edge reaching into the next cell is
    // covered by that cell's background, as it always was.
    for (std::size_t i = 0; i < n; ++i) {
      painter_->setPen(Qt::NoPen);
      painter_->setBrush(fillColor);
      painter_->drawRect(QRect(at[i], extentIn(entry, pieces[i])));
      painter_->setPen(schrift);
      lauf.setGlyphIndexes({glyphen[static_cast<qsizetype>(i)]});
      painter_->drawGlyphRun(QPointF(at[i]), lauf);
    }
    painter_->restore();
    return;
  }

  for (std::size_t i = 0; i < pieces.size() && i < at.size(); ++i) {
    const QString &text = pieces[i];
    if (text.isEmpty())
      continue;
    painter_->setTransform(base);
    painter_->translate(at[i].x(), at[i].y());
    if (escapement != 0)
      painter_->rotate(-escapement / 10.0);
    if (fill)
      painter_->fillRect(QRect(QPoint(0, 0), extentIn(entry, text)), fillColor);
    if (glyphen.isEmpty()) {
      painter_->drawText(0, metrics.ascent(), text);
    } else {
      lauf.setGlyphIndexes({glyphen[static_cast<qsizetype>(i)]});
      painter_->drawGlyphRun(QPointF(0, 0), lauf);
    }
  }
  painter_->restore();
}

int TCanvas::TextWidth(const QString &text) const {
  return TextExtent(text).width();
}

int TCanvas::TextHeight(const QString &text) const {
  return TextExtent(text).height();
}

QSize TCanvas::TextExtent(const QString &text) const {
  return extentIn(fontFor(Font.logFont(), metricsDevice()), text);
}

std::vector<int> TCanvas::PrefixWidths(const QString &text) const {
  FontEntry &entry = fontFor(Font.logFont(), metricsDevice());
  if (auto it = entry.prefixes.constFind(text); it != entry.prefixes.constEnd())
    return *it;
  if (entry.prefixes.size() >= 1024)
    entry.prefixes.clear();
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i)
    widths.push_back(extentIn(entry, text.left(i)).width());
  return *entry.prefixes.insert(text, std::move(widths));
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage *image = pictureDevice();
  if (!image || !image->valid(x, y))
    return kInvalidColor;
  return fromQColor(QColor(image->pixel(x, y)));
}

void TCanvas::setPixel(int x, int y, TColor color) {
  if (!painter_)
    return;
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRect(x, y, 1, 1), toQColor(color));
  painter_->restore();
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  QImage *image = pictureDevice();
  if (!image || !image->valid(x, y) || Brush.Style() == bsClear)
    return;
  const QRgb target = toQColor(color).rgb() & 0xFFFFFF;
  auto matches = [&](int px, int py) {
    const bool same = (image->pixel(px, py) & 0xFFFFFF) == target;
    return style == fsSurface ? same : !same;
  };
  if (!matches(x, y))
    return;
  const int w = image->width(), h = image->height();
  // Index 1 is black: the pixels a region built from the bitmap covers.
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.fill(0);
  std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<QPoint> stack{QPoint(x, y)};
  seen[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    mask.setPixel(p, 1);
    const QPoint next[4] = {
        {p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
    for (const QPoint &q : next) {
      if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
        continue;
      uint8_t &flag =
          seen[static_cast<size_t>(q.y()) * static_cast<size_t>(w) + static_cast<size_t>(q.x())];
      if (flag || !matches(q.x(), q.y()))
        continue;
      flag = 1;
      stack.push_back(q);
    }
  }
  const QRegion region(QBitmap::fromImage(mask));
  painter_->save();
  painter_->setClipRegion(region);
  applyBrush();
  painter_->fillRect(region.boundingRect(), painter_->brush());
  painter_->restore();
}

void TCanvas::Draw(int x, int y, const QImage &picture) {
  if (!painter_ || picture.isNull())
    return;
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(QPoint(x, y), picture);
  painter_->restore();
}

void TCanvas::StretchDraw(const TRect &r, const QImage &picture) {
  if (!painter_ || picture.isNull() || r.Width() == 0 || r.Height() == 0)
    return;
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture);
  painter_->restore();
}

} // namespace quivel::platform
