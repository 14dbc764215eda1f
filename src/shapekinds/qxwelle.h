#pragma once

// TqxWelle, concentric ellipses, circles or arcs in one box (type letter 'W'): a TqxCircle
// with a ring count. Ring i (0 = outermost) is the box pulled in by w*i/(2n) horizontally
// and h*i/(2n) vertically (n = Kreisanzahl, w and h the box in pixels), each rounded half to
// even, so the rings shrink in equal steps down to 1/n of the outer size.
//
// The count is taken as typed and stored as read, without a limit. Rings whose insets agree
// on both axes with the ring before cover the same pixels, so only rings that differ are
// drawn: the picture is the same and the work is bounded by the box's pixels, whatever the
// count (a damaged record may hold two thousand million).
//
// Record: nothing at all when Kreisanzahl is 0; otherwise the circle's record with the
// letter 'W', then Kreisanzahl Int32 and a version Int32 (15, read and ignored).

#include "shapekinds/qxcircle.h"

#include <cstdint>
#include <functional>

namespace quivel::shapekinds {

// The insets (kx, ky) of the rings that differ from their predecessor, outermost first,
// for n rings in a box of w x h pixels. Nothing for n <= 0.
void ForEachRing(int32_t n, int32_t w, int32_t h,
                 const std::function<void(int32_t kx, int32_t ky)> &ring);

class TqxWelle : public TqxCircle {
  Q_OBJECT
public:
  // CreateAt: the circle's, then five open arcs from 0.63 to 5.495 radians; Loading is
  // cleared also for NoPosition (a ReadRecord that follows overwrites the defaults).
  TqxWelle(QWidget *owner, int32_t x, int32_t y);

  int32_t Kreisanzahl = 5;

  char GetTypeLetter() const override { return 'W'; }
  TQxShape *CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) override;
  void ApplyEigenschaften() override;
  void ShowEigenschaften() override;
  void SetupEigenschaften() override;
  bool ReadRecord(shapes::ShapeReader &r) override;

protected:
  bool DrawKind(const shapes::TDrawFrame &frame) override;
  void WriteFields(shapes::ShapeWriter &w) override;
};

// Registers 'W'.
void RegisterWelleKind();

} // namespace quivel::shapekinds
