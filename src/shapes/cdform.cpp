#include "shapes/cdform.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quivel::shapes {

namespace {

int rnd(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// The segment of the circle in the box (x1, y1)-(x2, y2) between the chord from p to q and the
// arc running counter-clockwise (as seen on the screen) from p to q, filled with the brush and
// outlined with the pen. The arc is followed in steps of at most one pixel.
void Chord(platform::TCanvas &canvas, int x1, int y1, int x2, int y2, QPoint p, QPoint q) {
  const double cx = (x1 + x2) / 2.0;
  const double cy = (y1 + y2) / 2.0;
  const double r = (x2 - x1) / 2.0;
  // Angles with the y axis pointing up, so that counter-clockwise is increasing.
  const double a0 = std::atan2(cy - p.y(), p.x() - cx);
  double a1 = std::atan2(cy - q.y(), q.x() - cx);
  while (a1 <= a0)
    a1 += 2 * M_PI;
  const int schritte = std::max(8, static_cast<int>(std::ceil((a1 - a0) * std::max(r, 1.0))));
  std::vector<QPoint> punkte;
  punkte.reserve(static_cast<std::size_t>(schritte) + 1);
  punkte.push_back(p);
  for (int i = 1; i < schritte; ++i) {
    const double a = a0 + (a1 - a0) * i / schritte;
    punkte.emplace_back(rnd(cx + r * std::cos(a)), rnd(cy - r * std::sin(a)));
  }
  punkte.push_back(q);
  canvas.Polygon(punkte);
}

} // namespace

double CDKarteHalbeKante(double w, double h) {
  const double q = w * w / 4 - h * h / 4;
  return q > 0 ? std::sqrt(q) : 0;
}

void DrawCDKarteRund(platform::TCanvas &canvas, int x, int y, double w, double h) {
  canvas.Pen.setColor(platform::clWhite);
  // The circle of diameter w centred on the box.
  const int cx1 = x;
  const int cy1 = y + rnd((h - w) / 2);
  const int cx2 = x + rnd(w);
  const int cy2 = y + rnd((h + w) / 2);
  if (!(w > h)) {
    canvas.Ellipse(cx1, cy1, cx2, cy2);
    return;
  }
  const double d = CDKarteHalbeKante(w, h);
  const int links = x + rnd(w / 2 - d);
  const int rechts = x + rnd(w / 2 + d);
  const int oben = y;
  const int unten = y + rnd(h);
  // Counter-clockwise: the left cap from the top end of its chord over the left, the right cap
  // from the bottom end over the right.
  Chord(canvas, cx1, cy1, cx2, cy2, QPoint(links, oben), QPoint(links, unten));
  Chord(canvas, cx1, cy1, cx2, cy2, QPoint(rechts, unten), QPoint(rechts, oben));
  canvas.Rectangle(links, oben, rechts, unten);
}

} // namespace quivel::shapes
