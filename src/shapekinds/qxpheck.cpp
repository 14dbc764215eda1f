/*
 * Provides the grips numbered 1 to 8 that sit around a placeholder's text rather than its box.
 * Place computes the text rectangle from box, text extent and alignment and puts the grip on its
 * corner or side. DragTo goes the other way and derives character width and font size from the
 * pointer, again depending on the alignment. RegisterPHEcke has to run before the placeholder's
 * hook can create these grips.
 */
#include "shapekinds/qxpheck.h"

#include "shapekinds/qxplatzhalter.h"

#include <algorithm>

namespace quivel::shapekinds {

namespace {

// Corners run clockwise from 1 at the top left to 4 at the bottom left; 5 to 8 are the middles of
// the top, right, bottom and left sides.
bool linkerGriff(int nr) {
  return nr == 1 || nr == 4 || nr == 8;
}
bool rechterGriff(int nr) {
  return nr == 2 || nr == 3 || nr == 6;
}
bool obererGriff(int nr) {
  return nr == 1 || nr == 2 || nr == 5;
}
bool untererGriff(int nr) {
  return nr == 3 || nr == 4 || nr == 7;
}

// The sides (low, high) and middle of the text rectangle on one axis: the box from lo to hi,
// the text t pixels long, alignment 0 at lo, 1 centred, 2 at hi.
struct Seiten {
  int lo, hi, mid;
};
// For lo 10, hi 109 and t 40, left gives 10 to 50, centred 40 to 80 and right 69 to 109. Place
// uses it for both axes, so the vertical alignment constants must have the same values as the
// horizontal ones.
Seiten seiten(int lo, int hi, int t, int32_t ausrichtung) {
  const int m = lo + (hi - lo + 1) / 2;
  switch (ausrichtung) {
  case AusrichtungZentriert:
    return {m - t / 2, m + t / 2, m};
  case AusrichtungRechts:
    return {hi - t, hi, hi - t / 2};
  default:
    return {lo, lo + t, lo + t / 2};
  }
}

} // namespace

TQxPHEcke::TQxPHEcke(TQxPlatzhalter *owner, int nr) : TQxGrip(owner) {
  setTag(nr);
  setShape(platform::stCircle);
  Brush.setColor(platform::clBlack);
  Brush.setStyle(platform::bsClear);
  SetBounds(0, 0, 5, 5);
  const platform::TCursor cursor = platform::GripCursor(nr, platform::crSizeWE);
  setCursor(cursor);
  setDragCursor(cursor);
}

TQxPlatzhalter *TQxPHEcke::platzhalter() const {
  return qobject_cast<TQxPlatzhalter *>(OwnerControl());
}

std::vector<double> TQxPHEcke::OwnerState() const {
  std::vector<double> state = TQxGrip::OwnerState();
  if (TQxPlatzhalter *p = platzhalter()) {
    // Both sizes, since a corner grip can change the two in one drag.
    state.push_back(p->FontSizeMM);
    state.push_back(p->CharWidthMM);
  }
  return state;
}

void TQxPHEcke::PrepareDrag() {
  if (TQxPlatzhalter *p = platzhalter())
    p->GripDrag = true;
}

void TQxPHEcke::Place() {
  TQxPlatzhalter *p = platzhalter();
  const int nr = Tag();
  if (p == nullptr || !Enabled() || nr < 1 || nr > 8)
    return;
  if (p->IstBoxGedreht()) {
    setVisible(false);
    return;
  }
  const int l = p->mm2Pix(true, true, false, p->GetLeftMM());
  const int r = p->mm2Pix(true, true, false, p->GetRightMM());
  const int t = p->mm2Pix(false, true, false, p->GetTopMM());
  const int b = p->mm2Pix(false, true, false, p->GetBottomMM());
  int32_t tw = 0, th = 0;
  p->GetTextExtent(tw, th);
  const Seiten x = seiten(l, r, tw, p->HorizAusrichtung());
  const Seiten y = seiten(t, b, th, p->VertAusrichtung());
  QPoint at;
  switch (nr) {
  case 1:
    at = {x.lo, y.lo};
    break;
  case 2:
    // The 5 and 2 used here are the grip's size and half of it; they must match the bounds set in
    // the constructor.
    at = {x.hi - 5, y.lo};
    break;
  case 3:
    at = {x.hi - 5, y.hi - 5};
    break;
  case 4:
    at = {x.lo, y.hi - 5};
    break;
  case 5:
    at = {x.mid - 2, y.lo};
    break;
  case 6:
    at = {x.hi - 5, y.mid - 2};
    break;
  case 7:
    at = {x.mid - 2, y.hi - 5};
    break;
  default:
    at = {x.lo, y.mid - 2};
    break;
  }
  SetBounds(at.x(), at.y(), Width(), Height());
}

void TQxPHEcke::DragTo(int x, int y) {
  TQxPlatzhalter *p = platzhalter();
  const int nr = Tag();
  if (p == nullptr || nr < 1 || nr > 8)
    return;
  if (rechterGriff(nr))
    x -= 2;
  if (untererGriff(nr))
    y -= 2;
  const double x1 = p->Corners[0].x, x2 = p->Corners[1].x;
  const double y1 = p->Corners[0].y, y4 = p->Corners[3].y;
  const bool breite = nr != 5 && nr != 7;
  const bool hoehe = nr != 6 && nr != 8;
  if (breite) {
    double px = p->Pix2mm(x, true, true, false);
    // Outside the box on either side the grip's own edge is used, so the text never gets wider
    // than the box.
    if (px < x1 || px > x2)
      px = linkerGriff(nr) ? x1 : x2;
    // An empty caption has no characters to share the width.
    const auto n = static_cast<double>(p->GetText().size());
    const int32_t h = p->HorizAusrichtung();
    if (n > 0) {
      // Centred text grows both ways, hence the factor 2: with x1 10, x2 50, 8 characters and px
      // 20 the width is (30 - 20) * 2 / 8 = 2.5. A grip on the edge the text is aligned to changes
      // nothing.
      if (linkerGriff(nr)) {
        if (h == AusrichtungZentriert)
          p->CharWidthMM = ((x2 - (x2 - x1) / 2) - px) * 2 / n;
        else if (h == AusrichtungRechts)
          p->CharWidthMM = (x2 - px) / n;
      } else if (h == AusrichtungLinks) {
        p->CharWidthMM = (px - x1) / n;
      } else if (h == AusrichtungZentriert) {
        p->CharWidthMM = ((px - x1) - (x2 - x1) / 2) * 2 / n;
      }
    }
  }
  if (hoehe) {
    double py = p->Pix2mm(y, false, true, false);
    if (py < y1 || py > y4)
      py = obererGriff(nr) ? y1 : y4;
    const int32_t v = p->VertAusrichtung();
    // The same scheme for the height, without a division by the number of characters.
    if (obererGriff(nr)) {
      if (v == AusrichtungMitte)
        p->FontSizeMM = ((y4 - (y4 - y1) / 2) - py) * 2;
      else if (v == AusrichtungUnten)
        p->FontSizeMM = y4 - py;
    } else if (v == AusrichtungOben) {
      p->FontSizeMM = py - y1;
    } else if (v == AusrichtungMitte) {
      p->FontSizeMM = (py - (y4 - y1) / 2 - y1) * 2;
    }
  }
  // Cleared on each drag, even when the alignment left both sizes unchanged.
  p->MitTextAusfuellen = false;
  p->ShowEigenschaften();
  p->Invalidate();
}

void RegisterPHEcke() {
  platzhalterHooks().PHEckeFactory = [](TQxPlatzhalter &owner, int nr) {
    new TQxPHEcke(&owner, nr);
  };
}

} // namespace quivel::shapekinds
