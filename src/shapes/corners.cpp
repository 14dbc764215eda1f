#include "shapes/corners.h"

#include "shapes/konvert.h"

#include <cmath>
#include <numbers>

namespace quivel::shapes {

namespace {

constexpr double pi = std::numbers::pi;

// The angle of the top edge as the stored designs have always derived it, with a level edge
// pointing left mended to pi.
double edgeAngle(const TQxPunkt &p1, const TQxPunkt &p2, bool level) {
  const double dy = p2.y - p1.y;
  if (level)
    return p2.x < p1.x ? pi : 0;
  const double base = std::atan((p2.x - p1.x) / dy);
  return p1.y > p2.y ? base + pi / 2 : base + 3 * pi / 2;
}

} // namespace

TextWinkel TextWinkelAus(const TQxPunkt &p1, const TQxPunkt &p2) {
  TextWinkel w;
  w.Theta = edgeAngle(p1, p2, p2.y - p1.y == 0);
  w.Escapement = RoundToInt(w.Theta * 10 * 360 / (2 * pi));
  if (w.Escapement == 3600) {
    w.Theta = 0;
    w.Escapement = 0;
  }
  return w;
}

bool IstGedreht(const TQxPunkt &p1, const TQxPunkt &p2) {
  const double theta = edgeAngle(p1, p2, std::fabs(p2.y - p1.y) < 0.0001);
  if (!std::isfinite(theta))
    return false;
  for (double flat : {0.0, pi, 2 * pi})
    if (std::fabs(theta - flat) <= 0.01)
      return false;
  return true;
}

void DreheEcken(TQxEcken &p, double phi) {
  if (phi == 0 || !std::isfinite(phi))
    return;
  // Diagonals P1 + s (P3 - P1) and P2 + t (P4 - P2).
  const double ax = p[2].x - p[0].x, ay = p[2].y - p[0].y;
  const double bx = p[3].x - p[1].x, by = p[3].y - p[1].y;
  const double denom = ax * by - ay * bx;
  if (denom == 0 || !std::isfinite(denom))
    return;
  const double s = ((p[1].x - p[0].x) * by - (p[1].y - p[0].y) * bx) / denom;
  const double cx = p[0].x + s * ax, cy = p[0].y + s * ay;
  if (!std::isfinite(cx) || !std::isfinite(cy))
    return;
  for (const TQxPunkt &q : p)
    if (std::hypot(q.x - cx, q.y - cy) == 0)
      return;
  const double c = std::cos(phi), sn = std::sin(phi);
  for (TQxPunkt &q : p) {
    const double dx = q.x - cx, dy = q.y - cy;
    q = TQxPunkt{cx + dx * c - dy * sn, cy + dx * sn + dy * c};
  }
}

} // namespace quivel::shapes
