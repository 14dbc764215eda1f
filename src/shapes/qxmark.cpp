/*
 * Lets several elements of a sheet be handled as one: a frame starts as a rubber band, collects
 * the elements lying inside it, and then moves, resizes, aligns, copies or restyles them together.
 * Its edges in millimetres are not stored but worked out from the members on each request, while
 * PixelBox carries the pixel position between a change in millimetres and the moment the widget's
 * bounds are set. A mouse drag runs from MarkMouseDown through MarkDragOver and MoveBy to
 * MarkEndDrag. The property bar is shared with the sheet, so the frame has to claim it in
 * SetupEigenschaften before ShowEigenschaften fills it.
 */
#include "shapes/qxmark.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/gui/components.h"
#include "platform/gui/gradient.h"
#include "platform/gui/qtext.h"
#include "platform/gui/scrollbox.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qxgrips.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace quivel::shapes {

namespace {

// The smallest width or height a resize step leaves the frame.
constexpr double kMindestMM = 0.1;
// Start values of a box that grows around what it takes.
constexpr int32_t kBoxStart = 10000;

// A null pointer casts to null as well, so callers may pass the content of a guarded pointer whose
// widget is gone and simply fall through the tests.
TQxShape *asShape(QWidget *c) {
  return qobject_cast<TQxShape *>(c);
}
TQxImage *asImage(QWidget *c) {
  return qobject_cast<TQxImage *>(c);
}

// The member's own Moving flag (a picture's is BoundsSuspended).
void setMemberMoving(QWidget *c, bool on) {
  if (TQxShape *s = asShape(c))
    s->Moving = on;
  else if (TQxImage *i = asImage(c))
    i->BoundsSuspended = on;
}

// Sets a member's near and far edge on one axis; the far one first when the member grows or
// moves forward, so that its width never becomes negative in between.
void setMemberEdges(TQxElement *e, bool horiz, double nah, double fern, bool vorwaerts,
                    bool moving) {
  // Example for the order: a member from 10 to 20 that moves by 15 would have its near edge at 25
  // with the far one still at 20. With the far edge first it goes to 35, then the near one to 25.
  const auto setNah = [&] { horiz ? e->SetLeftMM(nah) : e->SetTopMM(nah); };
  const auto setFern = [&] { horiz ? e->SetRightMM(fern) : e->SetBottomMM(fern); };
  setMemberMoving(e->Control(), moving);
  if (vorwaerts) {
    setFern();
    setNah();
  } else {
    setNah();
    setFern();
  }
  // Cleared after each member even if the frame itself is still moving; the next step on this
  // member sets it again.
  setMemberMoving(e->Control(), false);
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------------

TqxMark::TqxMark(QWidget *owner, int32_t X, int32_t Y) : platform::TShape(owner) {
  platform::setOwner(this, owner);
  SetBounds(X, Y, 0, 0);
  // The corner that stays fixed while ResizeTo stretches the band, in the same coordinates as the
  // frame's bounds.
  Anker = QPoint(X, Y);
  // A rubber band: dashed blue, nothing filled.
  setShape(platform::stRectangle);
  Brush.setStyle(platform::bsClear);
  Pen.setColor(platform::clBlue);
  Pen.setStyle(platform::psDash);
  // During a drag the mouse is often over the frame itself, so the frame has to be a drop target
  // too; MarkDragOver converts the coordinates, which are relative to the frame here.
  OnDragOver = [this](QObject *s, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { MarkDragOver(s, source, x, y, state, accept); };
  // A drag starts only through the BeginDrag in MarkMouseDown.
  setDragMode(platform::dmManual);
  HookMouseDown();
  OnEndDrag = [this](QObject *s, QObject *target, int x, int y) { MarkEndDrag(s, target, x, y); };
}

TqxMark::~TqxMark() {
  // MarkMouseDown switches the auto range off for the length of a drag; a frame that goes before
  // MarkEndDrag runs must not leave the sheet in that state.
  if (auto *box = qobject_cast<platform::TScrollBox *>(parentWidget());
      box != nullptr && qobject_cast<TQxBlatt *>(box) != nullptr)
    box->EnableAutoRange();
  // Only the references go: the members stay on the sheet. FreeElements is the method that deletes
  // them.
  Elemente.clear();
  // The editor must not keep pointing at a frame that is gone.
  if (TMaskenEditorHost *ed = MaskenEditorqv4) {
    if (ed->EigenschaftsElement == this)
      ed->EigenschaftsElement = nullptr;
    if (ed->Markierung == this)
      ed->Markierung = nullptr;
    if (ed->Ablage == this)
      ed->Ablage = nullptr;
  }
  // The grips are components of the frame and go with it.
  platform::freeComponents(this);
}

// Null when the frame lies on something other than a sheet, for example after MoveToParent, so the
// callers test the result.
TQxBlatt *TqxMark::Blatt() const {
  return qobject_cast<TQxBlatt *>(parentWidget());
}

// Copies the frame alone, without members or grips; CopyElements adds both. The given owner counts
// only if the source belongs to a panel or a sheet, otherwise the sheet owns the copy.
TqxMark *TqxMark::CreateCopy(TQxBlatt *sheet, const TqxMark &source, QWidget *owner) {
  QObject *sourceOwner = platform::Owner(&source);
  const bool panelOrSheet = qobject_cast<platform::TPanel *>(sourceOwner) != nullptr ||
                            qobject_cast<TQxBlatt *>(sourceOwner) != nullptr;
  QWidget *copyOwner = owner != nullptr && panelOrSheet ? owner : static_cast<QWidget *>(sheet);
  auto *copy = new TqxMark(copyOwner, source.Left(), source.Top());
  copy->Anker = source.Anker;
  copy->GrabPoint = source.GrabPoint;
  copy->SetBounds(source.Left(), source.Top(), source.Width(), source.Height());
  copy->PixelBox = source.PixelBox;
  copy->setTag(source.Tag());
  copy->OnMouseDown = source.OnMouseDown;
  copy->OnMouseMove = source.OnMouseMove;
  copy->OnMouseUp = source.OnMouseUp;
  return copy;
}

// The handler is bound to this frame. CreateCopy overwrites OnMouseDown with the source's handler,
// and a call of this method binds it to the frame again.
void TqxMark::HookMouseDown() {
  OnMouseDown = [this](QObject *s, platform::TMouseButton b, platform::TShiftState sh, int x,
                       int y) { MarkMouseDown(s, b, sh, x, y); };
}

void TqxMark::CopyElements(const TqxMark &source, bool atPoint, int32_t X, int32_t Y,
                           QWidget *owner) {
  // Left, top, right and bottom, started inside out so that the first copy replaces all four.
  // Copies at (30, 40) sized 50 x 20 and at (100, 10) sized 30 x 30 give 30, 10, 130, 60, hence a
  // frame at (30, 10) sized 100 x 50.
  int32_t box[4] = {kBoxStart, kBoxStart, -kBoxStart, -kBoxStart};
  for (const QPointer<QWidget> &m : source.Elemente) {
    QWidget *copy = nullptr;
    if (TQxShape *s = asShape(m.data())) {
      TQxShape *c = s->CreateCopy(true, s->Left(), s->Top(), owner);
      // A group element (the symbol) brings copies of its members along, at their places.
      if (c != nullptr)
        c->CopyGruppenMitglieder(*s, true, s->Left(), s->Top(), owner);
      copy = c;
    } else if (TQxImage *i = asImage(m.data())) {
      copy = i->CreateCopy(true, i->Left(), i->Top(), owner);
    }
    // Members that are gone, or that yield no copy, are left out and do not widen the box.
    if (copy == nullptr)
      continue;
    Elemente.append(copy);
    box[0] = std::min(box[0], copy->x());
    box[1] = std::min(box[1], copy->y());
    box[2] = std::max(box[2], copy->x() + copy->width());
    box[3] = std::max(box[3], copy->y() + copy->height());
  }
  setBoxBounds(box);
  // From here on the grips show the frame; the dashed band is no longer drawn.
  Pen.setStyle(platform::psClear);
  CreateGrips();
  PlaceGrips();
  // The copies were made at the places of their originals. The shift brings the frame's corner to
  // the given point, or puts the copies 10 pixels beside the originals so that they do not cover
  // them.
  if (atPoint)
    MoveBy(X - Left(), Y - Top());
  else
    MoveBy(10, 10);
}

void TqxMark::setBoxBounds(const int32_t box[4]) {
  SetBounds(box[0], box[1], box[2] - box[0], box[3] - box[1]);
}

// ---- Rubber band and members --------------------------------------------------------------------

void TqxMark::ResizeTo(int32_t X, int32_t Y) {
  // X and Y count from the backdrop's corner, the anchor from the sheet's, so the backdrop's
  // offset is added before the two are compared.
  const TQxBlatt *blatt = Blatt();
  const QWidget *backdrop = blatt != nullptr ? blatt->Untergrund : nullptr;
  const int32_t e = X + (backdrop ? backdrop->x() : 0);
  const int32_t g = Y + (backdrop ? backdrop->y() : 0);
  int left = Left(), top = Top(), width = Width(), height = Height();
  // The band may be drawn in any direction without a negative size: with the anchor at 100 and the
  // mouse at 60, left becomes 60 and the width 40.
  if (Anker.x() < e) {
    width = e - Anker.x();
    left = Anker.x();
  } else if (e < Anker.x()) {
    width = Anker.x() - e;
    left = e;
  }
  if (Anker.y() < g) {
    height = g - Anker.y();
    top = Anker.y();
  } else if (g < Anker.y()) {
    height = Anker.y() - g;
    top = g;
  }
  SetBounds(left, top, width, height);
}

// Touching edges count as inside; a rectangle that sticks out on any side does not.
bool TqxMark::ContainsRect(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) const {
  return ALeft >= Left() && ATop >= Top() && ALeft + AWidth <= Left() + Width() &&
         ATop + AHeight <= Top() + Height();
}

// Makes an element a member and widens the box (left, top, right, bottom) by its bounds. Returns
// false, with the box untouched, for a control that is neither shape nor picture and for an
// element that cannot be selected at present.
bool TqxMark::take(QWidget *c, int32_t box[4]) {
  bool usable = false;
  if (TQxShape *s = asShape(c))
    usable = s->IsSelectable();
  else if (TQxImage *i = asImage(c))
    usable = i->isEnabled();
  else
    return false;
  // Done before the test for usability, so an element that is refused loses its own selection as
  // well.
  AsElement(c)->SetSelected(false);
  if (!usable)
    return false;
  // An element is never a member twice: one already held counts as taken.
  if (!Elemente.contains(QPointer<QWidget>(c)))
    Elemente.append(c);
  // The box also takes in an element that was already a member, since the caller may have started
  // from an empty box.
  box[0] = std::min(box[0], c->x());
  box[1] = std::min(box[1], c->y());
  box[2] = std::max(box[2], c->x() + c->width());
  box[3] = std::max(box[3], c->y() + c->height());
  return true;
}

// Ends the rubber band phase. Returns 2 if the frame already has members and nothing was done, 1
// if it now holds two or more, and 0 if it caught none or just one; a single element is selected
// by itself instead.
int TqxMark::SelectInside() {
  if (!Members().empty())
    return 2;
  int32_t box[4] = {kBoxStart, kBoxStart, -kBoxStart, -kBoxStart};
  int taken = 0;
  QWidget *parent = parentWidget();
  if (parent != nullptr) {
    // Deselecting frees grips: the walk goes over guarded pointers taken beforehand.
    std::vector<QPointer<QWidget>> controls;
    for (QWidget *c : platform::Controls(parent))
      if (AsElement(c) != nullptr)
        controls.emplace_back(c);
    for (const QPointer<QWidget> &c : controls) {
      if (!c)
        continue;
      // Tested against the bounds of the band, which stay as they are until the walk is over;
      // setBoxBounds shrinks the frame only afterwards.
      const bool inside = ContainsRect(c->x(), c->y(), c->width(), c->height());
      if (!inside) {
        AsElement(c)->SetSelected(false);
        continue;
      }
      if (take(c, box))
        ++taken;
    }
  }
  int result = 0;
  if (taken > 0) {
    Pen.setStyle(platform::psClear);
    setBoxBounds(box);
    if (taken == 1) {
      // Out of the list before it is selected, so that the frame and the element do not both hold
      // it.
      QPointer<QWidget> alone = Elemente.takeFirst();
      if (alone)
        AsElement(alone)->SetSelected(true);
    } else {
      result = 1;
    }
  }
  SetupEigenschaften();
  ShowEigenschaften();
  return result;
}

// Takes the element that is selected on the sheet into the frame. With members present the box
// starts from the present bounds, so the frame can only grow.
bool TqxMark::AddSelected() {
  int32_t box[4] = {kBoxStart, kBoxStart, -kBoxStart, -kBoxStart};
  if (!Members().empty()) {
    box[0] = Left();
    box[1] = Top();
    box[2] = Left() + Width();
    box[3] = Top() + Height();
  }
  bool added = false;
  if (QWidget *e = parentWidget() ? TQxBlatt::FindSelectedElement(parentWidget()) : nullptr)
    added = take(e, box);
  if (added) {
    Pen.setStyle(platform::psClear);
    setBoxBounds(box);
  }
  SetupEigenschaften();
  ShowEigenschaften();
  return added;
}

void TqxMark::SetSelected(bool Value) {
  if (!isEnabled())
    return;
  // Comes before the comparison below, so the editor's active control is dropped even if the frame
  // was selected already.
  if (Value && MaskenEditorqv4)
    MaskenEditorqv4->SetActiveControl(nullptr);
  if (Value == Selected)
    return;
  Selected = Value;
  ShowGrips(Value);
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  if (Value) {
    SetupEigenschaften();
    ShowEigenschaften();
  } else {
    // With the frame deselected, the property bar goes back to the sheet.
    blatt->SetupEigenschaften();
    blatt->ShowEigenschaften();
  }
}

// Builds the list anew on each call and leaves out members whose widgets are gone. The pointers in
// it are not guarded: use them at once and do not keep them across a deletion.
std::vector<TQxElement *> TqxMark::Members() {
  std::vector<TQxElement *> out;
  for (const QPointer<QWidget> &m : Elemente)
    if (TQxElement *e = m ? AsElement(m.data()) : nullptr)
      out.push_back(e);
  return out;
}

// ---- Edges --------------------------------------------------------------------------------------

double TqxMark::GetLeftMM() {
  // The four getters work alike: the outermost member edge on their side, or 0 for a frame without
  // members.
  const auto m = Members();
  if (m.empty())
    return 0;
  double v = m.front()->GetLeftMM();
  for (TQxElement *e : m)
    v = std::min(v, e->GetLeftMM());
  return v;
}

double TqxMark::GetTopMM() {
  const auto m = Members();
  if (m.empty())
    return 0;
  double v = m.front()->GetTopMM();
  for (TQxElement *e : m)
    v = std::min(v, e->GetTopMM());
  return v;
}

double TqxMark::GetRightMM() {
  const auto m = Members();
  if (m.empty())
    return 0;
  double v = m.front()->GetRightMM();
  for (TQxElement *e : m)
    v = std::max(v, e->GetRightMM());
  return v;
}

double TqxMark::GetBottomMM() {
  const auto m = Members();
  if (m.empty())
    return 0;
  double v = m.front()->GetBottomMM();
  for (TQxElement *e : m)
    v = std::max(v, e->GetBottomMM());
  return v;
}

// The four setters move one edge and leave the opposite one where it is, so they resize the
// members; a plain move goes through moveMembers.
void TqxMark::SetLeftMM(double Value) {
  setEdge(Kante::Links, Value);
}
void TqxMark::SetTopMM(double Value) {
  setEdge(Kante::Oben, Value);
}
void TqxMark::SetRightMM(double Value) {
  setEdge(Kante::Rechts, Value);
}
void TqxMark::SetBottomMM(double Value) {
  setEdge(Kante::Unten, Value);
}

void TqxMark::setEdge(Kante kante, double value) {
  const bool horiz = kante == Kante::Links || kante == Kante::Rechts;
  const bool nah = kante == Kante::Links || kante == Kante::Oben; // the left or top edge moves
  const double lo = horiz ? GetLeftMM() : GetTopMM();
  const double hi = horiz ? GetRightMM() : GetBottomMM();
  const double w = hi - lo;
  // The signed step of the moving edge, positive to the right or downwards. A left edge pushed 15
  // mm into a frame 10 mm wide is held back to 9.9 mm.
  double d = value - (nah ? lo : hi);
  // The frame keeps at least 0.1 mm; a frame already narrower does not turn the step around.
  if (nah && d > 0 && w < d)
    d = std::max(0.0, w - kMindestMM);
  else if (!nah && d < 0 && w < -d)
    d = -std::max(0.0, w - kMindestMM);
  if (d == 0 || !std::isfinite(d))
    return;
  // Scaled about the opposite edge. A frame without extent on this axis cannot be scaled: the
  // members' edges on the moving side follow the step, the others stay (a move, made of one
  // step on each side, then moves the members).
  const auto neu = [&](double c, bool seiteDerKante) {
    if (!(w > 0))
      return seiteDerKante ? c + d : c;
    // Frame from 0 to 100, right edge to 150: a member from 20 to 40 goes to 30 and 60, 1.5 times
    // as wide. With the left edge to 50 instead, the same member goes to 60 and 70.
    return nah ? c + (hi - c) * d / w : c + (c - lo) * d / w;
  };
  for (TQxElement *e : Members()) {
    QWidget *c = e->Control();
    // Both edges are read before either is set, as the new values must come from the old position.
    const double a = horiz ? e->GetLeftMM() : e->GetTopMM();
    const double b = horiz ? e->GetRightMM() : e->GetBottomMM();
    setMemberEdges(e, horiz, neu(a, nah), neu(b, !nah), d > 0, Moving);
    if (auto *text = qobject_cast<TQxLabel *>(c); text != nullptr && text->FitsTextOnResize())
      text->FitTextToBox();
  }
  // Reads the frame's edges from the members, so it has to follow the loop.
  recomputePixels(horiz);
  // During a move only PixelBox is kept up to date; ApplyPixelBounds sets the widget once both
  // axes are done.
  if (!Moving) {
    if (horiz)
      SetBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
    else
      SetBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
    ShowEigenschaften();
    PlaceGrips();
  }
}

// Brings one axis of PixelBox in line with the members. The last argument of the conversion
// separates a position (false) from a length (true). Without a sheet or its converter the box
// keeps its old values.
void TqxMark::recomputePixels(bool horiz) {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr || !blatt->OnKonvmm2Pix)
    return;
  const double lo = horiz ? GetLeftMM() : GetTopMM();
  const double hi = horiz ? GetRightMM() : GetBottomMM();
  const int32_t pos = blatt->OnKonvmm2Pix(lo, horiz, true, false);
  const int32_t len = blatt->OnKonvmm2Pix(hi - lo, horiz, true, true);
  if (horiz) {
    PixelBox.Left = pos;
    PixelBox.Width = len;
  } else {
    PixelBox.Top = pos;
    PixelBox.Height = len;
  }
}

// Switching on takes stock of all pixel boxes; switching off only drops the flag, and the caller
// then applies the boxes with ApplyPixelBounds.
void TqxMark::SetMoving(bool Value) {
  if (Value) {
    // The box takes the height before the width.
    PixelBox = TPixelBox{Left(), Top(), Height(), Width()};
    // The members' pixel boxes start from where they lie: a step on one axis must not lose the
    // other axis when their bounds are applied at the end.
    for (TQxElement *e : Members()) {
      QWidget *c = e->Control();
      const TPixelBox now{c->x(), c->y(), c->height(), c->width()};
      if (TQxShape *s = asShape(c))
        s->PixelBox = now;
      else if (TQxImage *i = asImage(c))
        i->PixelBox = now;
    }
  }
  Moving = Value;
}

// Shifts the frame and its members by pixels. The order matters: SetMoving records the boxes, each
// axis then updates its half, and ApplyPixelBounds sets the bounds once at the end.
void TqxMark::MoveBy(int32_t DX, int32_t DY) {
  TQxBlatt *blatt = Blatt();
  if ((DX == 0 && DY == 0) || blatt == nullptr || !blatt->OnKonvPix2mm)
    return;
  SetMoving(true);
  MoveMembersX(blatt->OnKonvPix2mm(DX, true, true, true));
  MoveMembersY(blatt->OnKonvPix2mm(DY, false, true, true));
  SetMoving(false);
  ApplyPixelBounds();
}

void TqxMark::MoveMembersX(double Distance) {
  moveMembers(true, Distance);
}

void TqxMark::MoveMembersY(double Distance) {
  moveMembers(false, Distance);
}

// Every member moves by the distance as a moved element does: its size, and a text's font,
// stay. (Only a resize of the frame, setEdge, scales the members and refits their texts.)
void TqxMark::moveMembers(bool horiz, double d) {
  if (d == 0 || !std::isfinite(d))
    return;
  for (TQxElement *e : Members()) {
    const double a = horiz ? e->GetLeftMM() : e->GetTopMM();
    const double b = horiz ? e->GetRightMM() : e->GetBottomMM();
    // A member from 12 to 30 moved by 5 lands at 17 to 35. The direction picks the edge that goes
    // first.
    setMemberEdges(e, horiz, a + d, b + d, d > 0, Moving);
  }
  recomputePixels(horiz);
}

// Needs a PixelBox filled beforehand by SetMoving or recomputePixels; the members use their own
// boxes in the same way.
void TqxMark::ApplyPixelBounds() {
  SetBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
  for (TQxElement *e : Members()) {
    QWidget *c = e->Control();
    if (TQxShape *s = asShape(c))
      s->ApplyPixelBounds();
    else if (TQxImage *i = asImage(c))
      i->ApplyPixelBounds();
  }
}

void TqxMark::ScaleMembersPenWidth(double Factor) {
  for (TQxElement *e : Members())
    if (TQxShape *s = asShape(e->Control()))
      s->ScalePenWidth(Factor);
}

// Kind 1 to 3 aligns left, centred and right, 4 to 6 top, middle and bottom; other values do
// nothing. The members keep their size.
void TqxMark::AlignElements(int Kind) {
  if (Kind < 1 || Kind > 6)
    return;
  // Read once before the loop, because each aligned member could shift the edges that are worked
  // out from the members.
  const double fL = GetLeftMM(), fT = GetTopMM(), fR = GetRightMM(), fB = GetBottomMM();
  for (TQxElement *e : Members()) {
    const bool bild = asImage(e->Control()) != nullptr;
    const double w = e->GetRightMM() - e->GetLeftMM();
    const double h = e->GetBottomMM() - e->GetTopMM();
    switch (Kind) {
    case 1:
      // No member lies left of fL, so it can only move left, and the near edge goes first. For the
      // right and bottom edges the far edge goes first for the same reason.
      e->SetLeftMM(fL);
      e->SetRightMM(fL + w);
      break;
    case 2: {
      // The left edge that centres the member: in a frame from 0 to 100 a width of 20 gives 40.
      const double c = fL + (fR - fL) / 2 - w / 2;
      // A member from 0 to 20 that goes to 40 would pass its own right edge, so the right one is
      // set to 60 first. Pictures always take the other order.
      if (!bild && c >= e->GetRightMM()) {
        e->SetRightMM(c + w);
        e->SetLeftMM(e->GetRightMM() - w);
      } else {
        e->SetLeftMM(c);
        e->SetRightMM(e->GetLeftMM() + w);
      }
      break;
    }
    case 3:
      e->SetRightMM(fR);
      e->SetLeftMM(fR - w);
      break;
    case 4:
      e->SetTopMM(fT);
      e->SetBottomMM(fT + h);
      break;
    case 5: {
      const double m = fT + (fB - fT) / 2 - h / 2;
      if (!bild && m >= e->GetBottomMM()) {
        e->SetBottomMM(m + h);
        e->SetTopMM(e->GetBottomMM() - h);
      } else {
        e->SetTopMM(m);
        e->SetBottomMM(e->GetTopMM() + h);
      }
      break;
    }
    default:
      e->SetBottomMM(fB);
      e->SetTopMM(fB - h);
      break;
    }
  }
  // SetSelected ignores a value that is already set; switching off and on places the grips and
  // fills the property bar anew.
  SetSelected(false);
  SetSelected(true);
}

// ---- Grips and parent ---------------------------------------------------------------------------

void TqxMark::CreateGrips() {
  // The grips are not kept in a field: they belong to the frame, are found again through its
  // components, and are freed with them. Numbers 11 to 14 are made only when there is an editor.
  if (MaskenEditorqv4 != nullptr)
    for (int nr : {11, 12, 13, 14})
      new TQxEcke(this, nr);
  for (int nr = 1; nr <= 8; ++nr)
    new TQxEcke(this, nr);
  new TQxKreuz(this);
  PlaceGrips();
}

void TqxMark::PlaceGrips() {
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxGrip *>(c))
      g->Place();
}

void TqxMark::ShowGrips(bool Value) {
  for (QObject *c : platform::Components(this)) {
    auto *g = qobject_cast<TQxGrip *>(c);
    if (g == nullptr)
      continue;
    g->setEnabled(Value);
    g->setVisible(Value);
    // Hidden grips are not kept in place by this method, so they are placed when they are shown
    // again.
    if (Value)
      g->Place();
  }
}

void TqxMark::MoveToParent(QWidget *NewParent) {
  for (TQxElement *e : Members()) {
    QWidget *c = e->Control();
    if (TQxShape *s = asShape(c))
      s->MoveToParent(NewParent);
    else if (TQxImage *i = asImage(c))
      i->MoveToParent(NewParent);
  }
  // Has to be found before setParent, after which parentWidget would give the new parent.
  QWidget *sheet = MaskenEditorqv4 && MaskenEditorqv4->Blatt
                       ? static_cast<QWidget *>(MaskenEditorqv4->Blatt)
                       : parentWidget();
  setParent(NewParent);
  if (sheet == nullptr)
    return;
  // The frame's grips are controls on the sheet and not children of the frame, so they do not
  // follow it by themselves; they are recognised by their owner.
  for (QWidget *c : platform::Controls(sheet))
    if (platform::Owner(c) == this) {
      if (auto *g = qobject_cast<platform::TGraphicControl *>(c))
        g->setParent(NewParent);
    }
}

void TqxMark::ShowElements(bool Value) {
  for (TQxElement *e : Members()) {
    QWidget *c = e->Control();
    // Disabling matters as well as hiding: a disabled picture is not taken by a rubber band.
    c->setEnabled(Value);
    c->setVisible(Value);
  }
}

// Deletes the members themselves, unlike the destructor. Each leaves the list before its deletion,
// and a shape first frees the members of its own group.
void TqxMark::FreeElements() {
  while (!Elemente.isEmpty()) {
    QPointer<QWidget> m = Elemente.takeFirst();
    if (!m)
      continue;
    if (TQxShape *s = asShape(m.data()))
      s->FreeGruppenMitglieder();
    delete m.data();
  }
}

// ---- Property bar -------------------------------------------------------------------------------

void TqxMark::SetupEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr || Blatt() == nullptr)
    return;
  // These fields make sense for several elements at once; those below that belong to a single kind
  // of element, and the angle, are switched off.
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinks), static_cast<QWidget *>(ed->eOben),
        static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eMPx), static_cast<QWidget *>(ed->eMPy),
        static_cast<QWidget *>(ed->eLinie), ed->btnFarbeUmriss, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse)})
    EnableControl(w, true);
  EnableControl(static_cast<QWidget *>(ed->ewinkel), false);
  EnableControl(ed->btnWinkel, false);
  for (controls::TqxEdit *e : {ed->eSpezial1, ed->eSpezial2, ed->eSpezial3}) {
    EnableControl(e, false);
    ShowControl(e, false);
  }
  for (platform::TLabel *l : {ed->lSpezial1, ed->lSpezial2, ed->lSpezial3})
    if (l) {
      l->setCaption(QString());
      l->setEnabled(false);
      l->setVisible(false);
    }
  for (QCheckBox *c : {ed->checkSpezial, ed->CheckSpezial2})
    if (c) {
      c->setEnabled(false);
      c->setVisible(false);
      c->setText(QString());
    }
  for (QWidget *w : {ed->PanelText, ed->paneltextfeld}) {
    EnableControl(w, false);
    ShowControl(w, false);
  }
  ShowControl(ed->lFeldindex, false);
  ShowControl(ed->eausrichtung, true);
  ed->ResetGeaendert();
  // Claims the bar. ShowEigenschaften does nothing until this is set, which is why it is called
  // after this method.
  ed->EigenschaftsElement = this;
  for (QAction *a : {ed->mmAusschneiden, ed->mmKopieren, ed->mmEinfgen, ed->mmDuplizieren,
                     ed->mmLschen, ed->mmPosition, ed->mmDrehen, ed->mmGroesse, ed->mmNachvorne,
                     ed->mmNachhinten, ed->mmText, ed->mmTextformatieren})
    EnableControl(a, true);
  for (QAction *a : {ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln, ed->mmEinsnachvorne,
                     ed->mmEinsnachhinten, ed->mmOptionen, ed->mmSymbolAufloesen})
    EnableControl(a, false);
  for (QWidget *b :
       {static_cast<QWidget *>(ed->btnoptionennur), static_cast<QWidget *>(ed->btnoptionennicht),
        static_cast<QWidget *>(ed->btnoptionenoptional)})
    EnableControl(b, false);
  for (QWidget *l :
       {static_cast<QWidget *>(ed->loptionennur), static_cast<QWidget *>(ed->loptionennicht),
        static_cast<QWidget *>(ed->loptionenoptional)})
    ShowControl(l, false);
}

void TqxMark::ShowEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  // The setters called during ApplyEigenschaften end up here; without the Applying test they would
  // overwrite input that has not been read yet.
  if (ed == nullptr || ed->EigenschaftsElement != this || Applying)
    return;
  ed->EigenschaftenFuellen = true;
  const double l = GetLeftMM(), t = GetTopMM(), r = GetRightMM(), b = GetBottomMM();
  ShowPositionUndGroesse(*ed, l, t, r, b);
  // The members may differ in line, colour and style, so neutral values are shown in place of
  // those of any one member.
  SetEditValue(ed->eLinie, 0.0);
  if (ed->PanelFarbeVoll)
    ed->PanelFarbeVoll->setColor(platform::clBtnFace);
  if (ed->gradient) {
    ed->gradient->setStartColor(platform::clBtnFace);
    ed->gradient->setEndColor(platform::clBtnFace);
    if (ed->PanelFarbeVoll)
      ed->gradient->resize(ed->PanelFarbeVoll->width(), ed->gradient->height());
  }
  if (ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(platform::clBtnFace);
  if (ed->checkTransparent)
    ed->checkTransparent->setChecked(true);
  // Entry 4 is psClear in the table of ApplyEigenschaften.
  if (ed->eStyle)
    ed->eStyle->setCurrentIndex(4);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(false);
  ed->EigenschaftenFuellen = false;
  for (platform::TLabel *lbl : {ed->loptionennur, ed->loptionennicht, ed->loptionenoptional})
    if (lbl)
      lbl->setCaption(QString());
}

// Carries the bar's input over to the members: position and size through the frame's edges, the
// rest only where its Geaendert flag is set, so that untouched differences between the members
// survive.
void TqxMark::ApplyEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr)
    return;
  Applying = true;
  ApplyPositionUndGroesse(*ed, *this);
  const double groesse = GetEditValue(ed->eSGroesse);
  std::string name;
  if (ed->eSchriftbox && ed->eSchriftbox->currentIndex() >= 0)
    name = platform::fromQString(ed->eSchriftbox->itemText(ed->eSchriftbox->currentIndex()));
  const uint8_t stil = ed->GetSchrifttyp();
  const double linie = GetEditValue(ed->eLinie);
  ed->EigenschaftsElement = this;
  for (TQxElement *e : Members()) {
    TQxShape *s = asShape(e->Control());
    if (s == nullptr)
      continue; // pictures take no part
    if (ed->GeaendertFuellfarbe && ed->PanelFarbeVoll)
      s->SetBrushColor(ed->PanelFarbeVoll->Color());
    if (ed->GeaendertStiftfarbe && ed->panelFarbeUmriss)
      s->SetPenColor(ed->panelFarbeUmriss->Color());
    if (ed->GeaendertTransparent && ed->checkTransparent)
      s->SetBrushStyle(ed->checkTransparent->isChecked() ? platform::bsClear : platform::bsSolid);
    if (ed->GeaendertStiftstaerke)
      s->SetPenWidthMM(linie);
    if (ed->GeaendertSchriftgroesse)
      s->SetFontSize(groesse);
    if (ed->GeaendertSchriftart)
      s->SetFontName(name);
    if (ed->GeaendertSchrifttyp)
      s->SetFontStyle(stil);
    // The font takes the colour of the pen, so this has to come after SetPenColor.
    if (ed->GeaendertStiftfarbe)
      s->SetFontColor(s->Pen.Color());
    if (ed->GeaendertStiftstil && ed->eStyle) {
      // In the order of the entries of eStyle; an index outside the table, such as -1 for no
      // choice, changes nothing.
      static const platform::TPenStyle stile[] = {platform::psSolid, platform::psDash,
                                                  platform::psDot, platform::psDashDot,
                                                  platform::psClear};
      const int i = ed->eStyle->currentIndex();
      if (i >= 0 && i < 5)
        s->SetPenStyle(stile[i]);
    }
    s->Invalidate();
  }
  ed->ResetGeaendert();
  // Must be dropped before ShowEigenschaften, which would otherwise return at once.
  Applying = false;
  ShowEigenschaften();
}

// ---- Mouse and drag -----------------------------------------------------------------------------

void TqxMark::MarkMouseDown(QObject *Sender, platform::TMouseButton Button,
                            platform::TShiftState Shift, int X, int Y) {
  (void)Sender;
  (void)Button;
  (void)Shift;
  // The grabbed spot relative to the frame; MarkDragOver keeps it under the mouse.
  GrabPoint = QPoint(X, Y);
  ShowGrips(false);
  if (auto *box = qobject_cast<platform::TScrollBox *>(parentWidget()))
    box->DisableAutoRange();
  // Not immediate: a click without movement does not drag.
  BeginDrag(false, -1);
  // Stays set until MarkEndDrag, which also brings back the grips and the auto range.
  for (TQxElement *e : Members())
    if (TQxShape *s = asShape(e->Control()))
      s->CrossMoving = true;
}

void TqxMark::MarkDragOver(QObject *Sender, QObject *Source, int X, int Y,
                           platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)State;
  Accept = true;
  // From coordinates of the frame to those of its parent.
  const QPoint p(X + Left(), Y + Top());
  if (auto *grip = qobject_cast<TQxGrip *>(Source)) {
    if (grip->GripArt() == TQxGrip::Art::Ecke || grip->GripArt() == TQxGrip::Art::Kreuz)
      grip->DragTo(p.x(), p.y());
  } else if (auto *mark = qobject_cast<TqxMark *>(Source)) {
    // The source may be another frame, so its own position and grab point count. With the frame at
    // 100, grabbed at 10 and the mouse at 125, the step is 15.
    mark->MoveBy(p.x() - mark->GrabPoint.x() - mark->Left(),
                 p.y() - mark->GrabPoint.y() - mark->Top());
  }
  if (TQxBlatt *blatt = Blatt()) {
    // The position is shown relative to the backdrop, the reverse of the conversion in ResizeTo.
    const QWidget *u = blatt->Untergrund;
    blatt->ShowPosition(p.x() - (u ? u->x() : 0), p.y() - (u ? u->y() : 0));
  }
  if (MaskenEditorqv4 != nullptr)
    PlaceGrips();
}

void TqxMark::MarkEndDrag(QObject *Sender, QObject *Target, int X, int Y) {
  (void)Sender;
  (void)Target;
  for (TQxElement *e : Members())
    if (TQxShape *s = asShape(e->Control()))
      s->CrossMoving = false;
  ShowGrips(true);
  if (auto *box = qobject_cast<platform::TScrollBox *>(parentWidget()))
    box->EnableAutoRange();
  if (QPoint(X, Y) != mapToGlobal(GrabPoint) && MaskenEditorqv4)
    MaskenEditorqv4->SaveUndoStep();
}

} // namespace quivel::shapes
