/*
 * Lets the user move and resize a shape, a picture or a selection frame by dragging small grips. A
 * left press records the owner's edges, hides the grips, suspends the automatic scroll range and
 * starts the drag; its end restores the range, applies the last step through DragTo, cleans up in
 * FinishDrag and saves an undo step. DragTo works on the owner's millimetre edges, while Place
 * goes the other way and derives the grip's pixel position from them. OwnerOps gives the resize
 * rules one interface to all three kinds of owner.
 */
#include "shapes/qxgrips.h"

#include "platform/gui/components.h"
#include "platform/gui/scrollbox.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"

#include <cmath>

namespace quivel::shapes {

namespace {

// A grip is a sibling of its owner, so both are positioned in the same parent's pixels. An owner
// that is no widget yields no parent.
QWidget *parentOfOwner(QObject *owner) {
  auto *control = qobject_cast<QWidget *>(owner);
  return control ? control->parentWidget() : nullptr;
}

// The owner's edges and pixel-box operations, whichever kind of owner it is.
struct OwnerOps {
  TQxElement *element = nullptr;
  TQxShape *shape = nullptr;
  TQxImage *image = nullptr;
  SelectionFrame *frame = nullptr;

  explicit OwnerOps(const TQxGrip &grip)
      : shape(grip.OwnerShape()), image(grip.OwnerImage()), frame(grip.OwnerFrame()) {
    // Stays null for a frame. The edge accessors below fall back to frame without a check, so
    // valid() must hold before they are used.
    element = shape != nullptr ? static_cast<TQxElement *>(shape) : image;
  }
  bool valid() const { return element != nullptr || frame != nullptr; }
  double L() const { return element ? element->GetLeftMM() : frame->GetLeftMM(); }
  double T() const { return element ? element->GetTopMM() : frame->GetTopMM(); }
  double R() const { return element ? element->GetRightMM() : frame->GetRightMM(); }
  double B() const { return element ? element->GetBottomMM() : frame->GetBottomMM(); }
  void setL(double v) const { element ? element->SetLeftMM(v) : frame->SetLeftMM(v); }
  void setT(double v) const { element ? element->SetTopMM(v) : frame->SetTopMM(v); }
  void setR(double v) const { element ? element->SetRightMM(v) : frame->SetRightMM(v); }
  void setB(double v) const { element ? element->SetBottomMM(v) : frame->SetBottomMM(v); }
  // Brackets a step that writes several edges. Switching on stores the current pixel box before
  // the flag is raised; DragTo switches off again and then applies the pixel bounds once.
  void setMoving(bool on) const {
    if (shape) {
      // TPixelBox is filled with the height before the width.
      if (on)
        shape->PixelBox = TPixelBox{shape->Left(), shape->Top(), shape->Height(), shape->Width()};
      shape->Moving = on;
    } else if (image) {
      if (on)
        image->PixelBox = TPixelBox{image->Left(), image->Top(), image->Height(), image->Width()};
      image->BoundsSuspended = on;
    } else if (frame) {
      frame->SetMoving(on);
    }
  }
  void applyPixelBounds() const {
    if (shape)
      shape->ApplyPixelBounds();
    else if (image)
      image->ApplyPixelBounds();
    else if (frame)
      frame->ApplyPixelBounds();
  }
  // The frame's members that are shapes.
  std::vector<TQxShape *> memberShapes() const {
    // Empty unless the owner is a frame, so callers can loop without asking. Pictures and null
    // members are left out.
    std::vector<TQxShape *> out;
    if (frame)
      for (TQxElement *m : frame->Members())
        if (auto *s = m ? qobject_cast<TQxShape *>(m->Control()) : nullptr)
          out.push_back(s);
    return out;
  }
};

} // namespace

// ---- The common grip ----------------------------------------------------------------------------

TQxGrip::TQxGrip(QObject *owner) : platform::TShape(parentOfOwner(owner)) {
  platform::setOwner(this, owner);
  // The drag is started by hand because GripMouseDown has to record the edges and hide the grips
  // first.
  setDragMode(platform::dmManual);
  OnMouseDown = [this](QObject *s, platform::TMouseButton b, platform::TShiftState sh, int x,
                       int y) { GripMouseDown(s, b, sh, x, y); };
  OnDragOver = [this](QObject *s, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { GripDragOver(s, source, x, y, state, accept); };
  OnEndDrag = [this](QObject *s, QObject *target, int x, int y) { GripEndDrag(s, target, x, y); };
}

bool TQxGrip::FolgtUeberElement() const {
  return GripArt() != Art::Rundung;
}

bool TQxGrip::FolgtUeberBlatt() const {
  const Art art = GripArt();
  return art == Art::Ecke || art == Art::Eckpunkt || art == Art::Bogen;
}

QWidget *TQxGrip::OwnerControl() const {
  return qobject_cast<QWidget *>(platform::Owner(this));
}

TQxShape *TQxGrip::OwnerShape() const {
  return qobject_cast<TQxShape *>(platform::Owner(this));
}

TQxImage *TQxGrip::OwnerImage() const {
  return qobject_cast<TQxImage *>(platform::Owner(this));
}

SelectionFrame *TQxGrip::OwnerFrame() const {
  return dynamic_cast<SelectionFrame *>(platform::Owner(this));
}

TQxBlatt *TQxGrip::OwnerBlatt() const {
  const QWidget *owner = OwnerControl();
  return owner ? qobject_cast<TQxBlatt *>(owner->parentWidget()) : nullptr;
}

// Shapes and pictures convert for themselves, while a frame needs the sheet's handler. Without one
// the result is 0, which cannot be told from a true zero.
double TQxGrip::OwnerPix2mm(int32_t pixels, bool horiz) const {
  if (TQxShape *s = OwnerShape())
    return s->Pix2mm(pixels, horiz, true, false);
  if (TQxImage *i = OwnerImage())
    return i->Pix2mm(pixels, horiz, true, false);
  TQxBlatt *blatt = OwnerBlatt();
  if (OwnerFrame() != nullptr && blatt != nullptr && blatt->OnKonvPix2mm)
    return blatt->OnKonvPix2mm(pixels, horiz, true, false);
  return 0;
}

int32_t TQxGrip::Ownermm2Pix(double mm, bool horiz) const {
  // The elements take the millimetres last, the sheet's handler takes them first. Numbers and
  // bools convert into each other silently, so a mixed-up order would still compile.
  if (TQxShape *s = OwnerShape())
    return s->mm2Pix(horiz, true, false, mm);
  if (TQxImage *i = OwnerImage())
    return i->mm2Pix(horiz, true, false, mm);
  TQxBlatt *blatt = OwnerBlatt();
  if (OwnerFrame() != nullptr && blatt != nullptr && blatt->OnKonvmm2Pix)
    return blatt->OnKonvmm2Pix(mm, horiz, true, false);
  return 0;
}

// The order is left, right, top, bottom, unlike OwnerState, which puts top second. On false the
// arguments are left untouched.
bool TQxGrip::OwnerPixelBox(int &a, int &b, int &c, int &e) const {
  const OwnerOps o(*this);
  if (!o.valid())
    return false;
  a = Ownermm2Pix(o.L(), true);
  b = Ownermm2Pix(o.R(), true);
  c = Ownermm2Pix(o.T(), false);
  e = Ownermm2Pix(o.B(), false);
  return true;
}

void TQxGrip::ShowOwnerGrips(bool value) const {
  if (TQxShape *s = OwnerShape())
    s->ShowGrips(value);
  else if (TQxImage *i = OwnerImage())
    i->ShowGrips(value);
  else if (SelectionFrame *f = OwnerFrame())
    f->ShowGrips(value);
}

std::vector<double> TQxGrip::OwnerState() const {
  const OwnerOps o(*this);
  if (!o.valid())
    return {};
  return {o.L(), o.T(), o.R(), o.B()};
}

void TQxGrip::GripMouseDown(QObject *Sender, platform::TMouseButton Button,
                            platform::TShiftState Shift, int X, int Y) {
  (void)Sender;
  (void)Shift;
  (void)X;
  (void)Y;
  if (Button != platform::mbLeft)
    return;
  QWidget *owner = OwnerControl();
  if (owner == nullptr)
    return;
  // Must precede the drag: GripEndDrag compares the edges with this state to see whether a refused
  // drop still changed something.
  pressState_ = OwnerState();
  ShowOwnerGrips(false);
  PrepareDrag();
  // Hiding disabled the grip; it stays the (hidden) source of the drag.
  setEnabled(true);
  // Paired with the EnableAutoRange in GripEndDrag, which is reached on each path there while the
  // owner exists.
  if (auto *box = qobject_cast<platform::TScrollBox *>(owner->parentWidget()))
    box->DisableAutoRange();
  BeginDrag(true, -1);
}

void TQxGrip::GripDragOver(QObject *Sender, QObject *Source, int X, int Y,
                           platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)Source;
  (void)X;
  (void)Y;
  (void)State;
  Accept = true;
}

void TQxGrip::GripEndDrag(QObject *Sender, QObject *Target, int X, int Y) {
  (void)Sender;
  QWidget *owner = OwnerControl();
  if (owner == nullptr)
    return;
  auto *box = qobject_cast<platform::TScrollBox *>(owner->parentWidget());
  // Such a grip changes no geometry, so the mask is not marked as changed and no undo step is
  // saved.
  if (OnlyHidesGrips()) {
    if (box)
      box->EnableAutoRange();
    FinishDrag();
    return;
  }
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
  if (box)
    box->EnableAutoRange();
  if (Target == nullptr) {
    // Dropped where nothing accepts: no last step, but the owner is not left half-dragged.
    FinishDrag();
    owner->update();
    // Steps taken during the drag may already have moved the owner. An undo step is saved just
    // when an edge differs from its value at the press.
    if (OwnerState() != pressState_ && MaskenEditorqv4)
      MaskenEditorqv4->SaveUndoStep();
    return;
  }
  // The drop point is relative to the control under the pointer. A point (5, 8) in a control at
  // (100, 40) becomes (105, 48) on the sheet; a drop on the sheet itself needs no shift.
  if (Target != OwnerBlatt())
    if (const auto *t = qobject_cast<QWidget *>(Target)) {
      X += t->x();
      Y += t->y();
    }
  // Before FinishDrag, because the move cross sets CrossMoving again in this step and FinishDrag
  // is what clears it.
  DragTo(X, Y);
  FinishDrag();
  if (MaskenEditorqv4)
    MaskenEditorqv4->SaveUndoStep();
}

void TQxGrip::FinishDrag() {
  ShowOwnerGrips(true);
  if (TQxShape *s = OwnerShape()) {
    s->GripDrag = false;
    s->CrossMoving = false;
  }
  const OwnerOps o(*this);
  // The members of a frame were marked one by one in TQxKreuz::PrepareDrag and are released the
  // same way.
  for (TQxShape *m : o.memberShapes())
    m->CrossMoving = false;
}

// ---- Resize grips -------------------------------------------------------------------------------

TQxEcke::TQxEcke(QObject *owner, int nr) : TQxGrip(owner) {
  // The tag carries the grip's number, which decides its place and its resize rule. It can change
  // during a drag, when the ends of a line cross.
  setTag(nr);
  Brush.setColor(platform::clWhite);
  Brush.setStyle(platform::bsSolid);
  Pen.setColor(0x02FF6600);
  Pen.setStyle(platform::psSolid);
  Pen.setWidth(1);
  SetBounds(0, 0, 7, 7);
  // Grips 9 and 10 move the element: the program's cross cursor.
  const platform::TCursor cursor = nr == 9 || nr == 10
                                       ? static_cast<platform::TCursor>(11)
                                       : platform::GripCursor(nr, platform::crDefault);
  setCursor(cursor);
  setDragCursor(cursor);
}

TQxEcke *TQxEcke::FindEcke(int nr) const {
  for (QObject *c : platform::Components(platform::Owner(this)))
    if (auto *e = qobject_cast<TQxEcke *>(c); e != nullptr && e->Nr() == nr)
      return e;
  return nullptr;
}

// Numbers 11 to 14 are the thin strips along the sides. They hide the grips while pressed, and
// DragTo ignores them.
bool TQxEcke::OnlyHidesGrips() const {
  return Nr() > 10;
}

void TQxEcke::PrepareDrag() {
  if (TQxShape *s = OwnerShape(); s != nullptr && !OnlyHidesGrips())
    s->GripDrag = true;
}

void TQxEcke::FinishDrag() {
  TQxGrip::FinishDrag();
  if (TQxShape *s = OwnerShape(); s != nullptr && s->IsTextOnCircle())
    s->Invalidate();
  if (TQxImage *i = OwnerImage())
    i->SetSelected(true);
}

void TQxEcke::Place() {
  if (OwnerControl() == nullptr || !Enabled())
    return;
  if (OwnerFrame() != nullptr && OwnerBlatt() == nullptr)
    return;
  int a = 0, b = 0, c = 0, e = 0;
  if (!OwnerPixelBox(a, b, c, e))
    return;
  const TQxShape *s = OwnerShape();
  // A diagonal of 0 runs from the top left to the bottom right. Otherwise the left end, grip 9,
  // sits at the bottom and the right end, grip 10, at the top.
  const bool diagonale1 = s != nullptr && s->GetDiagonale() != 0;
  switch (Nr()) {
  case 1:
    // The 7-pixel grip ends 3 pixels short of the box: 10 = 7 + 3. On the right and bottom the
    // offset is just the gap of 3. cornerRule and edgeRule undo the same offsets, so a change here
    // must be made there too.
    SetBounds(a - 10, c - 10, 7, 7);
    break;
  case 2:
    SetBounds(b + 3, c - 10, 7, 7);
    break;
  case 3:
    SetBounds(b + 3, e + 3, 7, 7);
    break;
  case 4:
    SetBounds(a - 10, e + 3, 7, 7);
    break;
  case 5:
    SetBounds(a + GripHalf(b - a) - 3, c - 10, 7, 7);
    break;
  case 6:
    SetBounds(b + 3, c + GripHalf(e - c) - 3, 7, 7);
    break;
  case 7:
    SetBounds(a + GripHalf(b - a) - 3, e + 3, 7, 7);
    break;
  case 8:
    SetBounds(a - 10, c + GripHalf(e - c) - 3, 7, 7);
    break;
  case 9:
    // Line ends carry the grip centred on the end point itself, which is why lineEndRule converts
    // the pointer without an offset.
    SetBounds(a - 3, diagonale1 ? e - 3 : c - 3, 7, 7);
    break;
  case 10:
    SetBounds(b - 3, diagonale1 ? c - 3 : e - 3, 7, 7);
    break;
  case 11:
    // Grips 11 to 14 are one-pixel strips along the top, right, bottom and left, outside the box.
    SetBounds(a - 3, c - 7, b - a + 6, 1);
    break;
  case 12:
    SetBounds(b + 6, c - 3, 1, e - c + 7);
    break;
  case 13:
    SetBounds(a - 3, e + 6, b - a + 6, 1);
    break;
  case 14:
    SetBounds(a - 7, c - 3, 1, e - c + 7);
    break;
  default:
    return;
  }
  // An owner without geometry shows no grips. The dragged grip stays hidden: shown, it
  // would catch the pointer itself.
  if (MaskenEditorqv4 != nullptr && !Dragging())
    setVisible(!(a == 0 && b == 0 && c == 0 && e == 0));
}

void TQxEcke::DragTo(int x, int y) {
  const int nr = Nr();
  if (nr < 1 || nr > 10)
    return;
  const OwnerOps o(*this);
  // Grips 9 and 10 need a shape, as lineEndRule uses it without a check.
  if (!o.valid() || (nr >= 9 && o.shape == nullptr))
    return;
  if (o.image) {
    // From now on the bitmap follows the box.
    o.image->setAutoSize(false);
    o.image->setStretch(true);
  }
  // Corners and line ends write more than one edge, so their steps are bracketed and the pixel
  // bounds are applied at the end.
  const bool severalEdges = nr <= 4 || nr >= 9;
  if (severalEdges)
    o.setMoving(true);
  if (nr <= 4)
    cornerRule(nr, x, y);
  else if (nr <= 8)
    edgeRule(nr, x, y);
  else
    lineEndRule(nr, x, y);
  fitText();
  if (severalEdges) {
    o.setMoving(false);
    o.applyPixelBounds();
  }
}

void TQxEcke::cornerRule(int nr, int x, int y) {
  const OwnerOps o(*this);
  // The edges at the start of the step are kept, since the setters below change what the owner
  // reports.
  const double L = o.L(), T = o.T(), R = o.R(), B = o.B();
  const double W = R - L, H = B - T;
  const bool left = nr == 1 || nr == 4, top = nr == 1 || nr == 2;
  // From the grip to the box corner.
  double nH = OwnerPix2mm(left ? x + 10 : x - 3, true);
  double nV = OwnerPix2mm(top ? y + 10 : y - 3, false);
  // The horizontal and vertical edge that move, and whether the movement grows one side and
  // shrinks the other (the box then stays as it is).
  const double h0 = left ? L : R, v0 = top ? T : B;
  // Corners 1 and 3 grow or shrink when both edges move in the same direction, corners 2 and 4
  // when they move in opposite ones. Any other combination of two movements is mixed.
  const bool mixed = nr == 1 || nr == 3 ? (nH > h0 && nV < v0) || (nH < h0 && nV > v0)
                                        : (nH < h0 && nV < v0) || (nH > h0 && nV > v0);
  if (mixed) {
    nH = h0;
    nV = v0;
  } else if (std::abs(nH - h0) >= std::abs(nV - v0)) {
    // The smaller movement decides; a box without height lets the edge follow the pointer.
    if (H != 0) {
      // Keeps the ratio of the sides. For a 40 by 20 box whose corner 3 moves 10 right and 3 down,
      // d = 3 * 40 / 20 = 6, giving 46 by 23. Corners 2 and 4 subtract d because their edges move
      // in opposite directions.
      const double d = (nV - v0) * W / H;
      nH = nr == 1 || nr == 3 ? h0 + d : h0 - d;
    }
  } else if (W != 0) {
    const double d = (nH - h0) * H / W;
    nV = nr == 1 || nr == 3 ? v0 + d : v0 - d;
  }
  // New size divided by old, so pen widths grow with the box: 23 / 20 = 1.15 in the example above.
  // It stays 1 when the side measured has no length.
  double factor = 1;
  switch (nr) {
  case 1:
    o.setT(nV);
    o.setL(nH);
    if (W != 0)
      factor = (R - nH) / W;
    break;
  case 2:
    o.setR(nH);
    o.setT(nV);
    if (W != 0)
      factor = (nH - L) / W;
    break;
  case 3:
    o.setB(nV);
    o.setR(nH);
    if (H != 0)
      factor = (nV - T) / H;
    break;
  default:
    o.setL(nH);
    o.setB(nV);
    if (H != 0)
      factor = (nV - T) / H;
    break;
  }
  if (o.shape)
    o.shape->ScalePenWidth(factor);
  for (TQxShape *m : o.memberShapes())
    m->ScalePenWidth(factor);
}

void TQxEcke::edgeRule(int nr, int x, int y) {
  const OwnerOps o(*this);
  const double L = o.L(), T = o.T(), R = o.R(), B = o.B();
  const double W = R - L, H = B - T;
  const bool kreis = o.shape != nullptr && o.shape->IsKreis();
  const bool schraeg = o.shape != nullptr && o.shape->IsSlantedText();
  switch (nr) {
  case 5: {
    const double top = OwnerPix2mm(y + 10, false);
    if (kreis && H != 0) {
      // A circle keeps its ratio with the right and bottom edges fixed. For L = 60, R = 100, T =
      // 10, B = 30 and a new top of 0, the left becomes 100 - 30 * 40 / 20 = 40, so 40 by 20 grows
      // to 60 by 30.
      o.setL(R - (B - top) * W / H);
      o.setT(top);
      break;
    }
    // Slanted text keeps the slope of its box. The top is read back after setting it, so the left
    // edge follows the value the owner really holds.
    o.setT(top);
    if (schraeg && H != 0)
      o.setL(L + (o.T() - T) * W / H);
    break;
  }
  case 6: {
    const double right = OwnerPix2mm(x - 3, true);
    // On this side both kinds adjust the top edge and leave the bottom where it is.
    if (kreis && W != 0) {
      o.setT(B - (right - L) * H / W);
      o.setR(right);
      break;
    }
    o.setR(right);
    if (schraeg && W != 0)
      o.setT(T + (R - o.R()) * H / W);
    break;
  }
  // Here the second edge differs: a circle widens to the right, slanted text to the left.
  case 7: {
    const double bottom = OwnerPix2mm(y - 3, false);
    if (kreis && H != 0) {
      o.setR(L + (bottom - T) * W / H);
      o.setB(bottom);
      break;
    }
    o.setB(bottom);
    if (schraeg && H != 0)
      o.setL(L - (o.B() - B) * W / H);
    break;
  }
  // Dragging the left side lengthens a circle downwards, while slanted text moves its top edge.
  default: {
    const double left = OwnerPix2mm(x + 10, true);
    if (kreis && W != 0) {
      o.setL(left);
      o.setB(T + (R - left) * H / W);
      break;
    }
    o.setL(left);
    if (schraeg && W != 0)
      o.setT(T + (o.L() - L) * H / W);
    break;
  }
  }
}

void TQxEcke::lineEndRule(int nr, int x, int y) {
  const OwnerOps o(*this);
  TQxShape *line = o.shape;
  const double nX = OwnerPix2mm(x, true), nY = OwnerPix2mm(y, false);
  // Kept from the start of the step, because the horizontal part may invert the diagonal before
  // the vertical part asks for it.
  const uint8_t d0 = line->GetDiagonale();
  const auto invert = [line] { line->SetDiagonale(line->GetDiagonale() == 0 ? 1 : 0); };
  // The ends crossed: this grip takes the other end's number, and that end's grip this one's.
  const auto swapNumbers = [this](int other) {
    // The other grip must be found and renumbered first; once this grip had taken the number, the
    // search could find this grip itself.
    if (TQxEcke *sibling = FindEcke(other))
      sibling->setTag(Nr());
    setTag(other);
  };
  if (nr == 9) {
    if (nX <= o.R()) {
      o.setL(nX);
    } else {
      swapNumbers(10);
      invert();
      // The left edge takes the old right edge before that is overwritten. With a line from 10 to
      // 50 and grip 9 dragged to 70, the line runs from 50 to 70 and this grip becomes number 10.
      o.setL(o.R());
      o.setR(nX);
    }
  } else if (nX >= o.L()) {
    o.setR(nX);
  } else {
    swapNumbers(9);
    invert();
    o.setR(o.L());
    o.setL(nX);
  }
  // The vertical part follows the row of the diagonal the step started with.
  const bool endAtTop = (nr == 9) == (d0 == 0);
  // Grip 9 is the upper end for a diagonal of 0, grip 10 for the other. Crossing both horizontally
  // and vertically inverts twice, so the diagonal ends as it began.
  if (endAtTop) {
    if (nY <= o.B()) {
      o.setT(nY);
    } else {
      invert();
      o.setT(o.B());
      o.setB(nY);
    }
  } else if (nY >= o.T()) {
    o.setB(nY);
  } else {
    invert();
    o.setB(o.T());
    o.setT(nY);
  }
}

void TQxEcke::fitText() {
  // Null for owners that are no label, which then need no fitting. Rotated labels are left alone
  // as well.
  auto *label = qobject_cast<TQxLabel *>(OwnerControl());
  if (label != nullptr && label->FitsTextOnResize() && !label->IsRotated())
    label->FitTextToBox();
}

// ---- Move cross ---------------------------------------------------------------------------------

TQxKreuz::TQxKreuz(QObject *owner) : TQxGrip(owner) {
  Brush.setColor(platform::clWhite);
  // Brush and pen are clear because Paint draws the cross itself.
  Brush.setStyle(platform::bsClear);
  Pen.setColor(platform::clWhite);
  Pen.setStyle(platform::psClear);
  SetBounds(0, 0, 9, 9);
  setCursor(static_cast<platform::TCursor>(11));
  setDragCursor(static_cast<platform::TCursor>(12));
}

void TQxKreuz::PrepareDrag() {
  // Marks the members of a frame; a single shape gets its mark in DragTo.
  const OwnerOps o(*this);
  for (TQxShape *m : o.memberShapes())
    m->CrossMoving = true;
}

void TQxKreuz::FinishDrag() {
  TQxGrip::FinishDrag();
}

void TQxKreuz::Place() {
  if (OwnerControl() == nullptr || !Enabled())
    return;
  if (OwnerFrame() != nullptr && OwnerBlatt() == nullptr)
    return;
  int a = 0, b = 0, c = 0, e = 0;
  if (!OwnerPixelBox(a, b, c, e))
    return;
  // Subtracting 4 puts the middle pixel of the 9-pixel cross on the owner's centre.
  SetBounds(a + GripHalf(b - a) - 4, c + GripHalf(e - c) - 4, Width(), Height());
  if (MaskenEditorqv4 != nullptr && !Dragging())
    setVisible(!(a == 0 && b == 0 && c == 0 && e == 0));
}

void TQxKreuz::DragTo(int x, int y) {
  int a = 0, b = 0, c = 0, e = 0;
  if (!OwnerPixelBox(a, b, c, e))
    return;
  // The owner's centre follows the pointer.
  const int dx = x - (a + GripHalf(b - a));
  // Measured from the owner's present centre, not from the press, so repeated calls do not add up:
  // once the centre is under the pointer, the next step is 0.
  const int dy = y - (c + GripHalf(e - c));
  if (TQxShape *s = OwnerShape()) {
    s->CrossMoving = true;
    s->MoveBy(dx, dy, true);
  } else if (TQxImage *i = OwnerImage()) {
    i->MoveBy(dx, dy, true);
  } else if (SelectionFrame *f = OwnerFrame()) {
    f->MoveBy(dx, dy);
  }
}

void TQxKreuz::Paint() {
  platform::TCanvas &canvas = Canvas();
  canvas.Pen.setWidth(1);
  canvas.Pen.setStyle(platform::psSolid);
  canvas.Pen.setMode(platform::pmCopy);
  canvas.Pen.setColor(MaskenEditorqv4 != nullptr ? 0x02FF6600 : platform::clBlack);
  const int w = Width(), h = Height();
  const auto line = [&canvas](int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  // Three parallel strokes for each diagonal make the cross thicker. For a size of 9 the first
  // runs to (9, 9), one past the last pixel, so the corner is reached even where a line leaves out
  // its end point.
  line(0, 0, w, h);
  line(0, 1, w, h + 1);
  line(1, 0, w + 1, h);
  line(0, h - 1, w, -1);
  line(0, h - 2, w - 1, -1);
  line(1, h - 1, w, 0);
}

} // namespace quivel::shapes
