/*
 * Turns two view angles and a turn count into the pixels of a helix and sets them one by one on
 * the canvas. DrawKind converts the millimetre box to pixels and hands it to SpulenPunkte, which
 * samples the curve and returns a sorted list without repeats. The property bar works on the same
 * three values, with a fill flag that keeps filling the bar from writing back. WriteFields and
 * ReadRecord must keep the same field order.
 */
#include "shapekinds/qxspule.h"

#include "controls/qxedit.h"
#include "platform/gui/canvas.h"
#include "platform/gui/colors.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

void offer(QWidget *w, bool on) {
  if (w != nullptr) {
    w->setEnabled(on);
    w->setVisible(on);
  }
}

} // namespace

// Starts as loading so that the bar methods return early. When both coordinates are NoPosition it
// stays so, and the creator has to clear Loading, as CreateCopy does.
TQxSpule::TQxSpule(QWidget *owner, int32_t x, int32_t y) : TQxBoxShape(owner) {
  Loading = true;
  setShape(platform::stRectangle);
  if (x == NoPosition && y == NoPosition)
    return;
  // The rubber band sizes it while the mouse is dragged; a coil left without size is dropped
  // at mouse-up.
  PlaceAt(x, y, 0, 0);
  Loading = false;
}

TQxShape *TQxSpule::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TQxSpule(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->CopyBoxFrom(*this);
  copy->HorizWinkel = HorizWinkel;
  copy->VertWinkel = VertWinkel;
  copy->Windungen = Windungen;
  copy->Loading = false;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

// ---- Box ----------------------------------------------------------------------------------------

// ---- Drawing ------------------------------------------------------------------------------------

std::vector<QPoint> SpulenPunkte(int32_t w, int32_t h, int32_t penWidth, double horizWinkel,
                                 double vertWinkel, double windungen, int32_t z, int64_t maxRow) {
  std::vector<QPoint> points;
  // Pixel rows per turn: h = 102 and 4 turns give 25, multiplied by z further down to get samples
  // per turn. A height of 2 gives 0 and so no points.
  double pitch = (h - 2) / windungen;
  // No turns would make the pitch endless: such a coil draws nothing, as a flat one.
  if (pitch == 0 || !std::isfinite(pitch) || windungen == 0 || z <= 0)
    return points;
  // A box 100 wide with a 1-pixel pen gives 98 / 2 = 49. A box narrower than the pen can make r
  // negative, hence the abs in the sample limit.
  const double r = (w - (penWidth + 1)) / 2; // integer division, as the radius is in pixels
  const double cosA1 = std::cos(horizWinkel * 2 * std::numbers::pi / 360);
  const double cosA2 = std::cos(vertWinkel * 2 * std::numbers::pi / 360);
  pitch *= z;
  // A sample lands at most r rows below its own row t / z.
  int64_t samples = int64_t{h} * z;
  // The test keeps INT64_MAX, which stands for no limit, out of a sum that would overflow. With
  // maxRow = 200, r = 49 and z = 100 at most 25100 samples are walked, however large h is.
  if (maxRow < INT64_MAX / 2)
    samples = std::min(samples,
                       (std::max<int64_t>(maxRow, -1) + static_cast<int64_t>(std::abs(r)) + 2) * z);
  points.reserve(static_cast<std::size_t>(std::min<int64_t>(samples, 1 << 20)) *
                 static_cast<std::size_t>(penWidth));
  // A sample on the pixel of the one before adds nothing the sort below would keep: it is left
  // out at once, which spares sorting the many repeats.
  int64_t lastX = -1, lastY = -1;
  for (int64_t t = 0; t < samples; ++t) {
    const double q = static_cast<double>(t) / pitch;
    // Only the fraction of a turn counts: at 2500 samples per turn, t = 3125 gives q = 1.25 and
    // phi = pi / 2.
    const double phi = 2 * std::numbers::pi * (q - std::trunc(q));
    const double rs = r * std::sin(phi);
    const int64_t px = platform::Round(r * std::cos(phi) - cosA1 * rs) + w / 2;
    // The row sinks steadily with t, while the sine term tilts the turn by up to r times cosA2:
    // with r = 49 and 45 degrees about 35 rows up or down.
    const int64_t py = platform::Round(static_cast<double>(t) / z + cosA2 * rs);
    if (px < 0 || py < 0 || (px == lastX && py == lastY))
      continue;
    lastX = px;
    lastY = py;
    for (int32_t i = 0; i < penWidth; ++i)
      points.emplace_back(static_cast<int>(px + i), static_cast<int>(py + i));
  }
  // Neighbouring samples mostly hit the same pixel: each pixel is set once.
  std::sort(points.begin(), points.end(), [](const QPoint &a, const QPoint &b) {
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
  });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

bool TQxSpule::DrawKind(const TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;
  const int32_t ox = DrawPix(true, forPaint, false, LeftMM);
  const int32_t oy = DrawPix(false, forPaint, false, TopMM);
  const int32_t w = DrawPix(true, forPaint, true, WidthMM);
  const int32_t h = DrawPix(false, forPaint, true, HeightMM);
  const int32_t pen = frame.PenWidth;
  SetCanvasPen(frame, Pen.Style());
  // The rows the target can show, in the coil's own rows.
  int64_t maxRow = INT64_MAX;
  if (frame.OwnControl)
    maxRow = int64_t{Height()} + y;
  else if (canvas.painter() != nullptr && canvas.painter()->device() != nullptr)
    maxRow = int64_t{canvas.painter()->device()->height()} - oy;
  const std::vector<QPoint> points =
      SpulenPunkte(w, h, pen, HorizWinkel, VertWinkel, Windungen, CrossMoving ? 2 : 100, maxRow);
  if (points.empty())
    return false; // a coil without pitch draws nothing, not even its marks
  QPolygon pixels;
  pixels.reserve(static_cast<qsizetype>(points.size()));
  for (const QPoint &p : points) {
    // The control's canvas starts at (X, Y) within the coil's box, so that is subtracted and
    // negative results are dropped; on other targets the box corner is added instead.
    if (frame.OwnControl) {
      const QPoint c(p.x() - x, p.y() - y);
      if (c.x() >= 0 && c.y() >= 0)
        pixels << c;
    } else {
      pixels << QPoint(ox + p.x(), oy + p.y());
    }
  }
  if (QPainter *painter = canvas.painter(); painter != nullptr && !pixels.isEmpty()) {
    // Pixels are set to the pen colour itself, whatever the pen's mode.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Width 0 is Qt's cosmetic pen, one device pixel per point under any transform; the coil's pen
    // width is already contained in the points.
    painter->setPen(QPen(platform::toQColor(Pen.Color()), 0));
    painter->drawPoints(pixels);
    painter->restore();
  }
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxSpule::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, false);
  EnableControl(ed->mmDrehen, false);
  EnableControl(ed->mmText, false);
  EnableControl(ed->mmTextformatieren, false);
  const bool on = !Locked;
  offer(ed->eSpezial1, on);
  offer(ed->lSpezial1, on);
  offer(ed->eSpezial2, on);
  offer(ed->lSpezial2, on);
  offer(ed->eSpezial3, on);
  offer(ed->lSpezial3, on);
  offer(ed->checkSpezial, on);
  if (ed->lSpezial1 != nullptr)
    ed->lSpezial1->setCaption(QStringLiteral("Windungen:"));
  if (ed->lSpezial2 != nullptr)
    ed->lSpezial2->setCaption(QStringLiteral("Horiz.Winkel:"));
  if (ed->lSpezial3 != nullptr)
    ed->lSpezial3->setCaption(QStringLiteral("Vert.Winkel:"));
  if (ed->checkSpezial != nullptr)
    ed->checkSpezial->setText(QStringLiteral("andere Richtung"));
}

void TQxSpule::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // ApplyEigenschaften returns while this is set, so that filling the fields cannot write
  // half-filled values back into the coil.
  ed->EigenschaftenFuellen = true;
  SetEditValue(ed->eSpezial1, Windungen);
  SetEditValue(ed->eSpezial2, HorizWinkel);
  SetEditValue(ed->eSpezial3, VertWinkel);
  // The direction has no field of its own but is part of VertWinkel, so the box goes back to
  // unchecked.
  if (ed->checkSpezial != nullptr)
    ed->checkSpezial->setChecked(false);
  ed->EigenschaftenFuellen = false;
}

void TQxSpule::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // Read before ShowEigenschaften refills the fields. Zero turns are accepted here; SpulenPunkte
  // then returns no points.
  Windungen = GetEditValue(ed->eSpezial1);
  HorizWinkel = GetEditValue(ed->eSpezial2);
  VertWinkel = GetEditValue(ed->eSpezial3);
  TQxShape::ApplyEigenschaften();
  ShowEigenschaften();
  PlaceGrips();
  Invalidate();
}

void TQxSpule::AndereRichtung() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (ed == nullptr || ed->eSpezial3 == nullptr)
    return;
  // Half a turn negates the cosine that tilts the rows: 45 becomes 225, and a second call brings
  // 225 back to 45. VertWinkel itself is untouched until the bar is applied.
  const double v = GetEditValue(ed->eSpezial3);
  SetEditValueAlsAenderung(ed->eSpezial3, v >= 180 ? v - 180 : v + 180);
}

// ---- Record -------------------------------------------------------------------------------------

void TQxSpule::WriteFields(ShapeWriter &w) {
  // Written here but not read in ReadRecord, because the loader takes the letter first to choose
  // the kind.
  w.WriteChar('S');
  w.WriteMM(HorizWinkel);
  w.WriteMM(VertWinkel);
  w.WriteMM(Windungen);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TQxSpule::ReadRecord(ShapeReader &r) {
  // Read to move past the number; the value is not checked. Fields read before a failure keep
  // their new values.
  int32_t version = 0;
  if (!r.ReadMM(HorizWinkel) || !r.ReadMM(VertWinkel) || !r.ReadMM(Windungen) ||
      !r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterSpuleKind() {
  RegisterElementKind('S', [](QWidget *container) -> TQxElement * {
    return new TQxSpule(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
