/*
 * Turns an element by the angle its grip sweeps around the element's centre. Starte readies the
 * sheet and builds the overlay, and the destructor undoes that preparation. Each drag-over lands
 * in DrehungDragOver, which moves the grip, repaints the line and hands the difference of two
 * angles to the element. Grip and target are placed in sheet pixels while drag and paint positions
 * are overlay pixels, so origin() converts between the two.
 */
#include "shapes/qxdrehg.h"

#include "platform/gui/components.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxshape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::shapes {

namespace {

constexpr int GripSize = 6;
constexpr int GripCursor = 11;     // "KREUZ"
constexpr int GripDragCursor = 12; // "KREUZ2"

QPoint centreOf(const QWidget *w) {
  return QPoint(w->x() + w->width() / 2, w->y() + w->height() / 2);
}

void showTargetGrips(QWidget *target, bool value) {
  if (TQxElement *e = AsElement(target))
    e->ShowGrips(value);
}

} // namespace

TqxDrehung::TqxDrehung(TQxBlatt *Sheet, QWidget *Target)
    : platform::TShape(Sheet), sheet_(Sheet), target_(Target) {
  // The whole scrolled client area, as an aligned control of a scroll box lies: from the
  // scrolled origin over the range or the client, whichever is larger.
  if (Sheet != nullptr) {
    const int hpos = Sheet->HorzScrollBar().Position();
    const int vpos = Sheet->VertScrollBar().Position();
    // With the sheet scrolled by 150, a range of 1000 and a client width of 600, the overlay
    // starts at -150 and is 1000 wide.
    SetBounds(-hpos, -vpos, std::max(Sheet->HorzScrollBar().Range(), Sheet->ClientWidth()),
              std::max(Sheet->VertScrollBar().Range(), Sheet->ClientHeight()));
  }
  Brush.setStyle(platform::bsClear);
  Pen.setStyle(platform::psClear);
  OnDragOver = [this](QObject *s, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { DrehungDragOver(s, source, x, y, state, accept); };

  // The grip is a child of the sheet, not of the overlay, so its bounds are sheet pixels. It
  // belongs to the overlay, which deletes it.
  grip_ = new platform::TShape(Sheet);
  platform::setOwner(grip_, this);
  grip_->Brush.setColor(platform::clWhite);
  grip_->Brush.setStyle(platform::bsSolid);
  grip_->Pen.setColor(platform::clBlack);
  grip_->SetBounds(0, 0, GripSize, GripSize);
  grip_->setShape(platform::stCircle);
  grip_->setCursor(static_cast<platform::TCursor>(GripCursor));
  grip_->setDragCursor(static_cast<platform::TCursor>(GripDragCursor));
  grip_->setDragMode(platform::dmAutomatic);
  grip_->OnDragOver = [this](QObject *s, QObject *source, int x, int y, platform::TDragState state,
                             bool &accept) { GripDragOver(s, source, x, y, state, accept); };
  // Needs the overlay's bounds from above, as GripPlace keeps the grip within them.
  if (Target != nullptr) {
    const QPoint c = centreOf(Target);
    const QPoint p = GripPlace(c.x(), c.y(), Left(), Top(), Left() + Width());
    grip_->SetBounds(p.x(), p.y(), GripSize, GripSize);
  }
}

TqxDrehung::~TqxDrehung() {
  delete grip_.data();
  // The sheet or the target may be gone before the overlay; the guarded pointers are then null and
  // that step is skipped.
  if (sheet_)
    sheet_->EnableAutoRange();
  if (target_)
    showTargetGrips(target_, true);
}

TqxDrehung *TqxDrehung::Starte(TQxBlatt *Sheet, QWidget *Target) {
  if (Sheet == nullptr || Target == nullptr)
    return nullptr;
  // The destructor reverses this and the hidden grips. The constructor does neither, so code that
  // calls it directly must do both itself.
  Sheet->DisableAutoRange();
  showTargetGrips(Target, false);
  return new TqxDrehung(Sheet, Target);
}

// Each test corrects the one before, so their order matters. With cx = 200 and right = 240, x goes
// from 270 to 230, which is too near the centre, and then to 130; if left is 150 it ends at 160.
QPoint TqxDrehung::GripPlace(int cx, int cy, int left, int top, int right) {
  int x = cx + 70;
  if (x > right)
    x = right - 10;
  if (x < cx + 50)
    x = cx - 70;
  if (x < left)
    x = left + 10;
  int y = cy - 70;
  if (y < top)
    y = top + 10;
  return QPoint(x, y);
}

// Needs a vector other than (0, 0), whose length would divide by zero. Arccos covers just the
// lower half turn: (0, 10) gives π/2, while (0, -10) is mirrored to 3π/2.
double TqxDrehung::Winkel(int dx, int dy) {
  const double len = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  // Rounding may carry the quotient a hair past ±1, where arccos has no value.
  double a = std::acos(std::clamp(dx / len, -1.0, 1.0));
  if (dy < 0)
    a = 2 * std::numbers::pi - a;
  return a;
}

QPoint TqxDrehung::targetCentre() const {
  return target_ ? centreOf(target_) : QPoint();
}

QPoint TqxDrehung::gripCentre() const {
  return grip_ ? centreOf(grip_) : QPoint();
}

QPoint TqxDrehung::origin() const {
  if (sheet_ && sheet_->Untergrund)
    return QPoint(sheet_->Untergrund->Left(), sheet_->Untergrund->Top());
  return QPoint(Left(), Top());
}

void TqxDrehung::Paint() {
  if (!target_ || !grip_)
    return;
  platform::TCanvas &canvas = Canvas();
  canvas.Pen.setStyle(platform::psSolid);
  canvas.Pen.setMode(platform::pmCopy);
  canvas.Pen.setWidth(1);
  canvas.Pen.setColor(platform::clBlue);
  const QPoint o = origin();
  const QPoint c = targetCentre() - o;
  const QPoint g = gripCentre() - o;
  canvas.MoveTo(c.x(), c.y());
  canvas.LineTo(g.x(), g.y());
}

void TqxDrehung::GripDragOver(QObject *Sender, QObject *Source, int X, int Y,
                              platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)Source;
  (void)X;
  (void)Y;
  (void)State;
  Accept = true;
}

void TqxDrehung::DrehungDragOver(QObject *Sender, QObject *Source, int X, int Y,
                                 platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)State;
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
  Accept = grip_ != nullptr && Source == grip_.data();
  if (!target_ || !grip_)
    return;
  const QPoint c = targetCentre();
  // The old direction must be taken before the grip moves. From (70, 0) to (0, 70) the angles are
  // 0 and π/2, so the target turns a quarter clockwise.
  const QPoint d0 = gripCentre() - c;
  const QPoint o = origin();
  grip_->SetBounds(X - grip_->Width() / 2 + o.x(), Y - grip_->Height() / 2 + o.y(), grip_->Width(),
                   grip_->Height());
  const QPoint d1 = gripCentre() - c;
  // The line follows the grip even when nothing turns.
  update();
  // A grip exactly on the centre has no direction, so this step turns nothing.
  if (d0.isNull() || d1.isNull())
    return;
  const double delta = Winkel(d1.x(), d1.y()) - Winkel(d0.x(), d0.y());
  if (delta != 0)
    rotateTarget(delta);
}

void TqxDrehung::rotateTarget(double delta) {
  if (TQxElement *e = AsElement(target_))
    e->RotateBy(delta);
}

} // namespace quivel::shapes
