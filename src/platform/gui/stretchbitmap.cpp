#include "platform/gui/stretchbitmap.h"

#include "platform/gui/dialoghooks.h"
#include "platform/hookregistry.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace quivel::platform {

namespace {

// One step of an edge: where the next target pixel lies and which source pixel it takes.
struct StepEntry {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t index = 0;
};

// Floor division by 2 (the mapping's midpoints may be negative before clipping).
int64_t floorHalf(int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The step table of the target edge (x0, y0)-(x1, y1) for a source span of s pixels minus 1.
std::vector<StepEntry> buildSteps(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t s) {
  const int64_t dx = x1 >= x0 ? x1 - x0 : x0 - x1;
  const int64_t dy = y1 >= y0 ? y1 - y0 : y0 - y1;
  const int32_t sx = x1 >= x0 ? 1 : -1;
  const int32_t sy = y1 >= y0 ? 1 : -1;
  const int64_t nx = dx + 1, ny = dy + 1;
  const bool majorX = !(nx < ny);
  const int64_t big = majorX ? nx : ny;
  const int64_t small = majorX ? ny : nx;
  std::vector<StepEntry> table(static_cast<std::size_t>(big));

  int64_t acc = small / 2;
  for (int64_t k = 1; k < big; ++k) {
    StepEntry &e = table[static_cast<std::size_t>(k)];
    int32_t minor = 0;
    acc += small;
    if (acc >= big) {
      minor = majorX ? sy : sx;
      acc -= big;
    }
    e.dx = majorX ? sx : minor;
    e.dy = majorX ? minor : sy;
  }

  // Source indices. A single target pixel takes the first source pixel (no steps to share
  // the span over).
  if (big == 1)
    return table;
  int64_t denom = 0, whole = 0, frac = 0, sacc = 0;
  if (s <= big - 1) {
    denom = big;
    frac = s + 1;
    sacc = (s + 1) / 2;
  } else {
    denom = big - 1;
    whole = s / (big - 1);
    frac = s % (big - 1);
    sacc = (big - 1) / 2;
  }
  int64_t sum = 0;
  for (int64_t k = 0; k < big; ++k) {
    table[static_cast<std::size_t>(k)].index = static_cast<int32_t>(sum);
    sum += whole;
    sacc += frac;
    if (sacc >= denom) {
      sum += 1;
      sacc -= denom;
    }
  }
  return table;
}

bool is24Bit(const QImage &image) {
  return image.format() == QImage::Format_RGB888;
}

// True when base + every index of the table lies in [0, limit).
bool indicesInside(const std::vector<StepEntry> &table, int64_t base, int64_t limit) {
  for (const StepEntry &e : table)
    if (base + e.index < 0 || base + e.index >= limit)
      return false;
  return true;
}

// One edge level and the other upright: the positions then form a grid in which every target
// pixel is reached exactly once, so the order of the copies is free.
enum class Grid { None, Rows, Columns };

// Rows: the inner edge is level (a source row stays a target row); Columns: the inner edge is
// upright (a source row becomes a target column).
Grid gridOf(const std::vector<StepEntry> &inner, const std::vector<StepEntry> &outer) {
  bool innerLevel = true, innerUpright = true, outerLevel = true, outerUpright = true;
  for (const StepEntry &e : inner) {
    innerLevel = innerLevel && e.dy == 0;
    innerUpright = innerUpright && e.dx == 0;
  }
  for (const StepEntry &e : outer) {
    outerLevel = outerLevel && e.dy == 0;
    outerUpright = outerUpright && e.dx == 0;
  }
  if (innerLevel && outerUpright)
    return Grid::Rows;
  if (innerUpright && outerLevel)
    return Grid::Columns;
  return Grid::None;
}

inline void copy3(uchar *d, const uchar *s) {
  std::memcpy(d, s, 3);
}

// The positions of the steps of one edge, accumulated from the start (x0, y0).
void accumulate(const std::vector<StepEntry> &table, int64_t x0, int64_t y0,
                std::vector<int64_t> &xs, std::vector<int64_t> &ys) {
  xs.resize(table.size());
  ys.resize(table.size());
  int64_t x = x0, y = y0;
  for (std::size_t k = 0; k < table.size(); ++k) {
    x += table[k].dx;
    y += table[k].dy;
    xs[k] = x;
    ys[k] = y;
  }
}

// The mapping of a grid (see gridOf), every index already known to be inside both bitmaps.
// It runs in tiles of 64 x 64 steps, so that the source rows and target rows of a tile stay
// in the cache whichever way the picture is turned. A row-pointer table per edge replaces all
// address arithmetic but one addition per pixel.
void mapGrid(Grid grid, const std::vector<StepEntry> &inner, const std::vector<StepEntry> &outer,
             int64_t t0x, int64_t t0y, int64_t left, int64_t top,
             const std::vector<const uchar *> &srcRows, const std::vector<uchar *> &dstRows) {
  std::vector<int64_t> ix, iy, ox, oy;
  accumulate(inner, 0, 0, ix, iy);
  accumulate(outer, t0x, t0y, ox, oy);
  const std::size_t ni = inner.size(), no = outer.size();
  // Per outer step: its source row and, with the inner offset added, its target place.
  std::vector<const uchar *> srcOfOuter(no);
  for (std::size_t k = 0; k < no; ++k)
    srcOfOuter[k] = srcRows[static_cast<std::size_t>(top + outer[k].index)];
  std::vector<std::size_t> srcColOfInner(ni);
  for (std::size_t j = 0; j < ni; ++j)
    srcColOfInner[j] = static_cast<std::size_t>(left + inner[j].index) * 3;

  constexpr std::size_t kTile = 64;
  if (grid == Grid::Rows) {
    // Target rows follow the outer steps: each one a run along a row, as in the source.
    for (std::size_t k = 0; k < no; ++k) {
      uchar *d = dstRows[static_cast<std::size_t>(oy[k])] + ox[k] * 3;
      const uchar *s = srcOfOuter[k];
      for (std::size_t j = 0; j < ni; ++j)
        copy3(d + ix[j] * 3, s + srcColOfInner[j]);
    }
    return;
  }
  // Inner steps go up or down the target: a source row becomes a target column. Tiles keep
  // both the source rows and the target rows of a block in the cache. The level outer edge
  // moves one pixel a step, so a target row is walked with a running pointer.
  std::vector<uchar *> dstOfInner(ni);
  for (std::size_t j = 0; j < ni; ++j)
    dstOfInner[j] = dstRows[static_cast<std::size_t>(oy[0] + iy[j])] + ox[0] * 3; // oy is level
  const std::ptrdiff_t step = no > 1 ? outer[1].dx * 3 : 0;
  for (std::size_t kb = 0; kb < no; kb += kTile) {
    const std::size_t ke = std::min(no, kb + kTile);
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(kb) * step;
    for (std::size_t jb = 0; jb < ni; jb += kTile) {
      const std::size_t je = std::min(ni, jb + kTile);
      for (std::size_t j = jb; j < je; ++j) {
        uchar *d = dstOfInner[j] + start;
        const std::size_t c = srcColOfInner[j];
        for (std::size_t k = kb; k < ke; ++k, d += step)
          copy3(d, srcOfOuter[k] + c);
      }
    }
  }
}

// The mapping in the order of the checked loop below (rows of the outer edge, each with the
// gap filling of a diagonal step first), every index already known to be inside.
void mapRows(const std::vector<StepEntry> &inner, const std::vector<StepEntry> &outer, int64_t t0x,
             int64_t t0y, int64_t left, int64_t top, const std::vector<const uchar *> &srcRows,
             const std::vector<uchar *> &dstRows) {
  std::vector<int64_t> ix, iy;
  accumulate(inner, 0, 0, ix, iy);
  const std::size_t ni = inner.size();
  std::vector<std::size_t> srcCol(ni);
  for (std::size_t j = 0; j < ni; ++j)
    srcCol[j] = static_cast<std::size_t>(left + inner[j].index) * 3;
  int64_t ox = t0x, oy = t0y;
  int64_t rowPrev = 0;
  for (const StepEntry &o : outer) {
    ox += o.dx;
    oy += o.dy;
    const int64_t row = o.index;
    if (o.dx != 0 && o.dy != 0) {
      int64_t colPrev = 0;
      const uchar *s = srcRows[static_cast<std::size_t>(top + floorHalf(row + rowPrev))];
      for (std::size_t j = 0; j < ni; ++j) {
        const StepEntry &i = inner[j];
        if (i.dx != 0 && i.dy != 0) {
          const int64_t x = floorHalf(2 * (ox + ix[j]) - o.dx - i.dx);
          const int64_t y = floorHalf(2 * (oy + iy[j]) - o.dy - i.dy);
          copy3(dstRows[static_cast<std::size_t>(y)] + x * 3,
                s + (left + floorHalf(i.index + colPrev)) * 3);
        }
        colPrev = i.index;
      }
    }
    const uchar *s = srcRows[static_cast<std::size_t>(top + row)];
    for (std::size_t j = 0; j < ni; ++j)
      copy3(dstRows[static_cast<std::size_t>(oy + iy[j])] + (ox + ix[j]) * 3, s + srcCol[j]);
    rowPrev = row;
  }
}

} // namespace

void StretchHooks::reset() {
  *this = StretchHooks{};
}

StretchHooks &stretchHooks() {
  static StretchHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("platform/gui", StretchHooks, stretchHooks, message, beep);

TStretchBitmap::TStretchBitmap() {
  QuellEbene.Frei = 0;
  ZielEbene.Frei = 1;
}

bool TStretchBitmap::fail(const char *text) {
  if (stretchHooks().message) {
    stretchHooks().message(text);
  } else {
    QMessageBox box(QMessageBox::Critical, QString(), QString::fromLatin1(text), QMessageBox::Ok);
    execModal(box);
  }
  return false;
}

bool TStretchBitmap::Execute() {
  if (Quelle == nullptr)
    return fail(StretchNoSource);
  if (Ziel == nullptr)
    return fail(StretchNoTarget);
  if (Quelle == Ziel)
    return fail(StretchSameBitmap);
  if (!is24Bit(*Quelle) || (!is24Bit(*Ziel) && !(ZielAnpassen && Ziel->isNull())))
    return fail(StretchNot24Bit);
  QuellEbene.Frei = 0;
  ZielEbene.Frei = 1;
  const TStretchPlane q = QuellEbene;
  if (q.P1y != q.P0y || q.P2x != q.P0x)
    return fail(StretchNotOrthogonal);
  const int32_t sw = Quelle->width(), sh = Quelle->height();
  // Members of the packed plane are copied out, never bound by reference.
  const int32_t px[3] = {int32_t(q.P0x), int32_t(q.P1x), int32_t(q.P2x)};
  const int32_t py[3] = {int32_t(q.P0y), int32_t(q.P1y), int32_t(q.P2y)};
  for (int i = 0; i < 3; ++i)
    if (px[i] < 0 || px[i] >= sw || py[i] < 0 || py[i] >= sh)
      return fail(StretchSourceOutside);

  // Normalise the target parallelogram to start at (0, 0).
  const TStretchPlane z = ZielEbene;
  const int64_t p3x = int64_t{z.P1x} + z.P2x - z.P0x, p3y = int64_t{z.P1y} + z.P2y - z.P0y;
  const int64_t z0x = z.P0x, z0y = z.P0y, z1x = z.P1x, z1y = z.P1y, z2x = z.P2x, z2y = z.P2y;
  const int64_t minX = std::min({z0x, z1x, z2x, p3x});
  const int64_t minY = std::min({z0y, z1y, z2y, p3y});
  const int64_t maxX = std::max({z0x, z1x, z2x, p3x});
  const int64_t maxY = std::max({z0y, z1y, z2y, p3y});
  const int64_t tw = maxX - minX + 1, th = maxY - minY + 1;
  if (tw * th > MaxStretchPixels || tw > INT32_MAX / 4 || th > INT32_MAX / 4)
    return fail(StretchTargetTooLarge);
  const int64_t t0x = z.P0x - minX, t0y = z.P0y - minY;
  const int64_t t1x = z.P1x - minX, t1y = z.P1y - minY;
  const int64_t t2x = z.P2x - minX, t2y = z.P2y - minY;

  if (ZielAnpassen) {
    QImage sized(static_cast<int>(tw), static_cast<int>(th), QImage::Format_RGB888);
    if (sized.isNull())
      return fail(StretchTargetTooLarge);
    *Ziel = sized;
  }

  const int32_t left = q.P0x, top = q.P0y;
  const std::vector<StepEntry> inner = buildSteps(t0x, t0y, t1x, t1y, q.P1x - q.P0x);
  const std::vector<StepEntry> outer = buildSteps(t0x, t0y, t2x, t2y, q.P2y - q.P0y);

  // Every target position lies in the parallelogram's bounding box (0, 0)-(tw - 1, th - 1) by
  // construction of the step tables, and every source index between the first and the last
  // of its table. When both tables stay inside the source plane and the target holds the
  // whole box, no pixel needs a check; otherwise every pixel is checked as it is reached.
  const int32_t zw = Ziel->width(), zh = Ziel->height();
  const bool sourceInside = indicesInside(inner, left, sw) && indicesInside(outer, top, sh);
  const bool targetHoldsBox = zw >= tw && zh >= th;
  const Grid grid = sourceInside && targetHoldsBox ? gridOf(inner, outer) : Grid::None;
  // The background first, also under a grid that covers it all: its sequential pass maps the
  // new target's pages faster than the turned writes would.
  Ziel->fill(toQColor(Hintergrund));

  // Row tables.
  std::vector<const uchar *> srcRows(static_cast<std::size_t>(sh));
  for (int32_t r = 0; r < sh; ++r)
    srcRows[static_cast<std::size_t>(r)] = Quelle->constScanLine(r);
  std::vector<uchar *> dstRows(static_cast<std::size_t>(zh));
  for (int32_t r = 0; r < zh; ++r)
    dstRows[static_cast<std::size_t>(r)] = Ziel->scanLine(r);

  if (sourceInside && targetHoldsBox) {
    if (grid != Grid::None)
      mapGrid(grid, inner, outer, t0x, t0y, left, top, srcRows, dstRows);
    else
      mapRows(inner, outer, t0x, t0y, left, top, srcRows, dstRows);
    FehlerSpalte = 0;
    FehlerZeile = 0;
    return true;
  }

  bool fault = false;
  auto copyPixel = [&](int64_t x, int64_t y, int64_t col, int64_t row) {
    if (col < 0 || col >= sw || row < 0 || row >= sh) {
      fault = true;
      FehlerSpalte = static_cast<int32_t>(col);
      FehlerZeile = static_cast<int32_t>(row);
      return;
    }
    if (x < 0 || y < 0 || x >= zw || y >= zh)
      return;
    const uchar *src = srcRows[static_cast<std::size_t>(row)] + col * 3;
    uchar *d = dstRows[static_cast<std::size_t>(y)] + x * 3;
    d[0] = src[0];
    d[1] = src[1];
    d[2] = src[2];
  };

  int64_t ox = 0, oy = 0;
  int64_t rowPrev = 0;
  for (const StepEntry &o : outer) {
    ox += o.dx;
    oy += o.dy;
    const int64_t row = o.index;
    if (o.dx != 0 && o.dy != 0) {
      // A diagonal outer step leaves gaps between this row and the last: fill them with the
      // pixel between the two.
      int64_t colPrev = 0, ix = 0, iy = 0;
      for (const StepEntry &i : inner) {
        ix += i.dx;
        iy += i.dy;
        const int64_t col = i.index;
        if (i.dx != 0 && i.dy != 0) {
          const int64_t x = floorHalf(2 * (t0x + ox + ix) - o.dx - i.dx);
          const int64_t y = floorHalf(2 * (t0y + oy + iy) - o.dy - i.dy);
          copyPixel(x, y, left + floorHalf(col + colPrev), top + floorHalf(row + rowPrev));
          if (fault)
            break;
        }
        colPrev = col;
      }
    }
    if (!fault) {
      int64_t ix = 0, iy = 0;
      for (const StepEntry &i : inner) {
        ix += i.dx;
        iy += i.dy;
        copyPixel(t0x + ox + ix, t0y + oy + iy, left + i.index, top + row);
        if (fault)
          break;
      }
    }
    if (fault) {
      if (stretchHooks().beep)
        stretchHooks().beep();
      else
        QApplication::beep();
      return false;
    }
    rowPrev = row;
  }
  FehlerSpalte = 0;
  FehlerZeile = 0;
  return true;
}

void TStretchBitmap::Rotate(float angle) {
  const double a = -static_cast<double>(angle) * std::numbers::pi / 180;
  const double s = std::sin(a), c = std::cos(a);
  const int32_t w = Quelle != nullptr ? Quelle->width() : 0;
  const int32_t h = Quelle != nullptr ? Quelle->height() : 0;
  QuellEbene.P0x = 0;
  QuellEbene.P0y = 0;
  QuellEbene.P1x = w - 1;
  QuellEbene.P1y = 0;
  QuellEbene.P2x = 0;
  QuellEbene.P2y = h - 1;
  auto tr = [](double v) { return static_cast<int32_t>(std::trunc(v)); };
  ZielEbene.P0x = 0;
  ZielEbene.P0y = 0;
  ZielEbene.P1x = tr((w - 1) * c + 0.5);
  ZielEbene.P1y = tr((w - 1) * s + 0.5);
  ZielEbene.P2x = -tr((h - 1) * s + 0.5);
  ZielEbene.P2y = tr((h - 1) * c + 0.5);
  Execute();
}

} // namespace quivel::platform
