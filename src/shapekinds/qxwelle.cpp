#include "shapekinds/qxwelle.h"

#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quivel::shapekinds {

namespace {

// num / den rounded to the nearest integer, halves to the even neighbour (den > 0).
int64_t roundDiv(int64_t num, int64_t den) {
  if (num < 0)
    return -roundDiv(-num, den);
  const int64_t q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1) != 0))
    return q + 1;
  return q;
}

// The inset of ring i on an axis of the given extent.
int64_t inset(int64_t extent, int64_t i, int64_t n) {
  return roundDiv(extent * i, 2 * n);
}

// The first ring after i whose inset on the axis differs from ring i's; n when none does.
// The insets never decrease (or never increase) with i, so a bisection finds it.
int64_t nextChange(int64_t extent, int64_t i, int64_t n) {
  const int64_t v = inset(extent, i, n);
  if (inset(extent, n - 1, n) == v)
    return n;
  int64_t lo = i, hi = n - 1; // inset(lo) == v, inset(hi) != v
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (inset(extent, mid, n) == v)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

} // namespace

void ForEachRing(int32_t n, int32_t w, int32_t h,
                 const std::function<void(int32_t kx, int32_t ky)> &ring) {
  if (n <= 0)
    return;
  // Extents and indices in 64 bits: w * i overflows 32 bits for large counts.
  const int64_t count = n, ew = w, eh = h;
  for (int64_t i = 0; i < count;) {
    ring(static_cast<int32_t>(inset(ew, i, count)), static_cast<int32_t>(inset(eh, i, count)));
    i = std::min(nextChange(ew, i, count), nextChange(eh, i, count));
  }
}

// ---- Construction -------------------------------------------------------------------------------

TqxWelle::TqxWelle(QWidget *owner, int32_t x, int32_t y) : TqxCircle(owner, x, y) {
  Loading = true;
  Kreisanzahl = 5;
  Bogenwinkel1 = 0.63;  // about 36 degrees
  Bogenwinkel2 = 5.495; // about 315 degrees
  Kreisbogen = true;
  Loading = false;
}

shapes::TQxShape *TqxWelle::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TqxWelle(CopyOwner(*this, owner), shapes::NoPosition, shapes::NoPosition);
  copy->Loading = true;
  copy->CopyFrom(*this);
  copy->TopMM = TopMM;
  copy->HeightMM = HeightMM;
  copy->LeftMM = LeftMM;
  copy->WidthMM = WidthMM;
  copy->Bogenwinkel1 = Bogenwinkel1;
  copy->Bogenwinkel2 = Bogenwinkel2;
  copy->Kreisbogen = Kreisbogen;
  copy->Kreis = Kreis;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  copy->Kreisanzahl = Kreisanzahl;
  copy->Invalidate();
  return copy;
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TqxWelle::DrawKind(const shapes::TDrawFrame &frame) {
  const int32_t n = Kreisanzahl;
  if (n == 0)
    return false;
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y;
  const bool fp = frame.ForPaint;
  const bool own = frame.OwnControl;
  const int32_t px = DrawPix(true, fp, false, LeftMM), py = DrawPix(false, fp, false, TopMM);
  const int32_t pw = DrawPix(true, fp, true, WidthMM), ph = DrawPix(false, fp, true, HeightMM);

  const int32_t penWidth = frame.PenWidth;
  if (Pen.Width() != penWidth)
    Pen.setWidth(penWidth);
  SetCanvasPen(frame, Pen.Style());
  const int32_t p = canvas.Pen.Width() / 2;

  if (Vollellipse()) {
    // Every ring is filled with the brush: inner rings paint over the outer ones' middle.
    const int32_t w = own ? Width() : pw, h = own ? Height() : ph;
    ForEachRing(n, w, h, [&](int32_t kx, int32_t ky) {
      if (own)
        canvas.Ellipse(p + kx - x, p + ky - y, Width() - p - kx - x, Height() - p - ky - y);
      else
        canvas.Ellipse(px + kx - x, py + ky - y, px + pw - kx - x, py + ph - ky - y);
    });
  } else {
    // One pair of points on the outer ellipse serves every ring: the canvas takes them only
    // as directions from the common centre.
    QPoint s, e;
    ArcPoints(mode, own ? px : 0, own ? py : 0, s, e);
    s -= QPoint(x, y);
    e -= QPoint(x, y);
    if (!Kreisbogen) {
      // The sector once, without outline and not pulled in: no radius lines appear.
      canvas.Pen.setStyle(platform::psClear);
      canvas.Pen.setWidth(1);
      if (own)
        canvas.Pie(-x, -y, pw - x, ph - y, s.x(), s.y(), e.x(), e.y());
      else
        canvas.Pie(px - x, py - y, px + pw - x, py + ph - y, s.x(), s.y(), e.x(), e.y());
      canvas.Pen.setStyle(Pen.Style());
      canvas.Pen.setWidth(penWidth);
    }
    ForEachRing(n, pw, ph, [&](int32_t kx, int32_t ky) {
      if (own)
        canvas.Arc(p + kx - x, p + ky - y, pw - p - kx - x, ph - p - ky - y, s.x(), s.y(), e.x(),
                   e.y());
      else
        canvas.Arc(px + kx - x, py + ky - y, px + pw - kx - x, py + ph - ky - y, s.x(), s.y(),
                   e.x(), e.y());
    });
  }
  return true;
}

// ---- Record -------------------------------------------------------------------------------------

void TqxWelle::WriteFields(shapes::ShapeWriter &w) {
  if (Kreisanzahl == 0)
    return; // such an element is dropped when the mask is saved
  WriteCircleFields(w);
  w.WriteInt(Kreisanzahl);
  w.WriteInt(15);
}

bool TqxWelle::ReadRecord(shapes::ShapeReader &r) {
  if (!TqxCircle::ReadRecord(r))
    return false;
  int32_t version = 0;
  return r.ReadInt(Kreisanzahl) && r.ReadInt(version);
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxWelle::SetupEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TqxCircle::SetupEigenschaften();
  if (ed->eSpezial3) {
    ed->eSpezial3->setEnabled(!Locked);
    ed->eSpezial3->setVisible(!Locked);
    platform::setHelpContext(ed->eSpezial3, 100010020);
    // The ring count is a whole number.
    ed->eSpezial3->SetPictureMask("########");
  }
  if (ed->lSpezial3)
    ed->lSpezial3->setCaption(QStringLiteral("Kreisanzahl"));
}

void TqxWelle::ShowEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TqxCircle::ShowEigenschaften();
  ed->EigenschaftenFuellen = true;
  shapes::SetEditValue(ed->eSpezial3, Kreisanzahl);
  ed->EigenschaftenFuellen = false;
}

void TqxWelle::ApplyEigenschaften() {
  shapes::TMaskenEditorHost *ed = Blatt() ? shapes::MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // Halves to the even neighbour; a value beyond the Int32 range is held at its end.
  const double typed = static_cast<double>(platform::Round(shapes::GetEditValue(ed->eSpezial3)));
  Kreisanzahl = static_cast<int32_t>(
      std::clamp(typed, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max())));
  TqxCircle::ApplyEigenschaften();
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterWelleKind() {
  shapes::RegisterElementKind('W', [](QWidget *container) -> shapes::TQxElement * {
    auto *e = new TqxWelle(container, shapes::NoPosition, shapes::NoPosition);
    e->Loading = true; // until the loader has read it
    return e;
  });
}

} // namespace quivel::shapekinds
